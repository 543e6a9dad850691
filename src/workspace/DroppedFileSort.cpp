#include "workspace/DroppedFileSort.h"

#include "datafiles/FileKind.h"
#include "datafiles/TrendSlot.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/SharedState.h"
#include "platform/files/PathChecks.h"
#include "workspace/FileSetRules.h"
#include "workspace/UnreadableFiles.h"
#include "workspace/frmfileList.h"

#include <QListWidget>

bool DroppedFileSort::any() const
{
    return !archives.isEmpty() || !csv.isEmpty() || firstKind() != Kinds;
}

int DroppedFileSort::firstKind() const
{
    int kind = 0;
    while (kind < Kinds && lists[size_t(kind)].isEmpty())
        ++kind;
    return kind;
}

bool DroppedFilesUsable(const DroppedFileSort& sorted)
{
    ReportRefusedFiles(sorted.refused);
    if (sorted.any())
        return true;
    if (sorted.refused.isEmpty())
        ShowMessage(2, GetLangText(553), GetLangText(217));
    return false;
}

DataFileType DroppedFileSort::fileType(int kind)
{
    static const DataFileType types[Kinds] = {DataFileType::QVF, DataFileType::ZP, DataFileType::DNF,
                                              DataFileType::Y7F, DataFileType::WZM};
    return kind >= 0 && kind < Kinds ? types[kind] : DataFileType::QVF;
}

DroppedFileSort SortDroppedFiles(const QStringList& paths, bool jx, MsgFileSet& msgFiles)
{
    DroppedFileSort sorted;
    for (const QString& path : paths) {
        // Pipes and devices are never opened; files that cannot be read are named with the reason.
        if (const int32_t why = UnreadableReason(path); why != 0 && why != unreadable::kMissing) {
            sorted.refused.add(path, why);
            continue;
        }
        if (!jx && datafiles::FileExtension(path) == QLatin1String("MSG")) {
            if (datafiles::CheckFileKind(path, datafiles::FileTypeZPMessage)) {
                msgFiles.names << path;
                msgFiles.count = static_cast<int32_t>(msgFiles.names.size());
            }
            continue;
        }
        const DataFileType type = KindByName(path);
        if (type == DataFileType::QVB) {
            sorted.archives << path;
        } else if (type == DataFileType::CSV) {
            sorted.csv = path;
        } else if (type != DataFileType::None &&
                   CanAdd(FileSet{}, Candidate{FileSetEntry{path}, type}, AddMode::Drop) == refusal::kNone) {
            for (int kind = 0; kind < DroppedFileSort::Kinds; ++kind) {
                if (DroppedFileSort::fileType(kind) == type)
                    sorted.lists[size_t(kind)] << path;
            }
        }
    }
    return sorted;
}

QString ChooseDroppedArchive(int16_t slot, const QStringList& archives)
{
    frmfileList chooser;
    chooser.List1->addItems(archives);
    chooser.showModal();
    return chooser.choice();
}
