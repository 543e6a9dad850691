#pragma once
// The switches of a trend window that only its own loads set (a load in progress, a busy
// channel selector), for tests that need the window in that state without running a load.

#include "trendwindow/frmScrollTime.h"

struct TrendWindowTestAccess {
    static bool& loading(frmScrollTime& window) { return window.mLoading; }
    static bool& comboBusy(frmScrollTime& window) { return window.mComboBusy; }
};
