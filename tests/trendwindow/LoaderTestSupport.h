#pragma once
// What a loader test leaves behind and takes back after each test: the progress windows, the
// mouse pointer, the slots in use and the Cancel presses.

#include "datafiles/WindowTables.h"
#include "foundation/MousePointer.h"
#include "foundation/Progress.h"
#include "trendwindow/WindowProgress.h"

inline void ResetLoaderState()
{
    for (auto& p : gProgressWin)
        delete p.data();
    ResetMousePointer();
    gWinUsed.fill(false);
    gLoadCancel.fill(false);
}
