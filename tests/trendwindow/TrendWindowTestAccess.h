#pragma once
// The switches of a trend window that only its own loads set (a load in progress, a busy
// channel selector) and the comments they leave, for tests that need the window in that state
// without running a load; and the load sequence itself, run with a test's own steps.

#include "trendwindow/LoadSequence.h"
#include "trendwindow/frmScrollTime.h"

struct TrendWindowTestAccess {
    static bool& loading(frmScrollTime& window) { return window.mLoading; }
    static bool& comboBusy(frmScrollTime& window) { return window.mComboBusy; }
    // The comments the window holds (as its loads leave them).
    static std::vector<std::array<QString, 4>>& comments(frmScrollTime& window) { return window.mComments; }
    static LoadResult runLoad(frmScrollTime& window, const LoadSteps& steps) { return window.RunLoad(steps); }
};
