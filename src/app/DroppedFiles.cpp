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


std::optional<FileSet> ReadDroppedFiles(const QStringList& paths)
{
    const int16_t slot = FirstFreeWindowSlot();
    if (slot == 0)
        return std::nullopt;
    MsgFileSet& msgFiles = Slot(slot).gMsgFiles;
    msgFiles = MsgFileSet{};

    const bool jx = gCommon && gCommon->OperationMode() == 34;
    DroppedFileSort sorted = SortDroppedFiles(paths, jx, msgFiles);
    // The main window takes no archive in operation mode 34.
    if (jx)
        sorted.archives.clear();
    if (!DroppedFilesUsable(sorted))
        return std::nullopt;

    if (!sorted.archives.isEmpty()) {
        QString archive = sorted.archives.first();
        if (sorted.archives.size() > 1) {
            // Several archives: the user picks the one to open.
            archive = ChooseDroppedArchive(slot, sorted.archives);
            if (archive.isEmpty()) {
                Slot(slot).gWinUsed = false;
                return std::nullopt;
            }
        }
        return SingleFileSet(archive, DataFileType::QVB);
    }
    if (!sorted.csv.isEmpty())
        return SingleFileSet(sorted.csv, DataFileType::CSV);

    // The first kind present in this order is opened: QVF, ZP, DNF, Y7F/P8F, WZM.
    const int kind = sorted.firstKind();
    FileSet set = DroppedFileSet(sorted.lists[size_t(kind)], DroppedFileSort::fileType(kind));
    if (!set.files.isEmpty())
        Slot(slot).gInterval = set.files.first().interval;
    return set;
}
