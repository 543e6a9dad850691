#include "app/DroppedFiles.h"
#include "datafiles/TrendSlot.h"

#include "workspace/OpenFileSet.h"
#include "app/OpenWindows.h"
#include "workspace/DroppedFileSort.h"
#include "datafiles/WindowTables.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/SharedState.h"
#include "foundation/clsCommon.h"


void StoreFileSet(int16_t slot)
{
    if (slot >= 1 && slot <= 10)
        Slot(slot).gInterval = gOpenInterval;
}

bool ReadDroppedFiles(const QStringList& paths)
{
    const int16_t slot = FirstFreeWindowSlot();
    if (slot == 0)
        return false;
    MsgFileSet& msgFiles = Slot(slot).gMsgFiles;
    msgFiles = MsgFileSet{};

    const bool jx = gCommon && gCommon->OperationMode() == 34;
    DroppedFileSort sorted = SortDroppedFiles(paths, jx, msgFiles);
    // The main window takes no archive in operation mode 34.
    if (jx)
        sorted.archives.clear();
    if (!sorted.csv.isEmpty())
        gOpenFileCount = 1;
    if (!DroppedFilesUsable(sorted))
        return false;

    if (!sorted.archives.isEmpty()) {
        QString archive = sorted.archives.first();
        if (sorted.archives.size() > 1) {
            // Several archives: the user picks the one to open.
            archive = ChooseDroppedArchive(slot, sorted.archives);
            if (archive.isEmpty()) {
                Slot(slot).gWinUsed = false;
                return false;
            }
        }
        ResizeOpenFileSet(1);
        gOpenFileCount = 1;
        gOpenFileName[1] = archive;
        return true;
    }
    if (!sorted.csv.isEmpty()) {
        ResizeOpenFileSet(1);
        gOpenFileCount = 1;
        gOpenFileName[1] = sorted.csv;
        gCurWindow = slot;
        return true;
    }

    // The first kind present in this order is opened: QVF, ZP, DNF, Y7F/P8F, WZM.
    const int kind = sorted.firstKind();
    FillOpenFileSet(sorted.lists[size_t(kind)], DroppedFileSort::fileType(kind));
    StoreFileSet(slot);
    return true;
}
