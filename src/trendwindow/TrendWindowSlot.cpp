/*
 * Makes a slot's trend window on first use, and runs the file selection, which looks the window up
 * without making one.
 */
#include "trendwindow/TrendWindowSlot.h"

#include "trendwindow/frmScrollTime.h"
#include "workspace/WindowSlots.h"
#include "workspace/dlgSelect.h"

frmScrollTime* TrendWindow(int16_t slot)
{
    QPointer<frmScrollTime>& w = gTrendWin[static_cast<size_t>(slot - 1)];
    // A QPointer turns null once its window is destroyed, so the slot then gets a new one.
    if (!w)
        w = new frmScrollTime(slot);
    return w;
}

std::optional<FileSet> RunSelectDialog(int16_t slot)
{
    if (slot < 1 || slot > 10)
        return std::nullopt;
    const frmScrollTime* window = gTrendWin[static_cast<size_t>(slot - 1)];
    return window ? SelectFilesForSlot(slot, window->fileSet().mFileNames, window->fileSet().mFileType)
                  : SelectFilesForSlot(slot, {}, DataFileType::None);
}
