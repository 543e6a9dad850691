/*
 * Sorts a drop into one list per kind and then answers what can be opened. SortDroppedFiles comes
 * first and fills the struct; DroppedFilesUsable then reports its refusals, and firstKind picks a
 * list by the order of the Kind enumerators. Message files go both into the result and into the
 * caller's MsgFileSet.
 */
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
    // Message files do not count, so a drop of nothing else gives false.
    return !archives.isEmpty() || !csv.isEmpty() || firstKind() != Kinds;
}

int DroppedFileSort::firstKind() const
{
    // The enumerator order is the precedence: with ZP and DNF files but no QVF, the loop stops at
    // 1, ZP. Kinds is tested before the list is indexed.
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
    // Message files alone: nothing for them to join.
    if (sorted.refused.isEmpty())
        ShowMessage(2, NamedRefusal(GetLangText(refusal::kNotOfKind), sorted.messageFiles), GetLangText(217));
    return false;
}

DataFileType DroppedFileSort::fileType(int kind)
{
    // The order must match the Kind enumerators. An index outside the table, such as the Kinds
    // that firstKind gives for empty lists, yields QVF.
    static const DataFileType types[Kinds] = {DataFileType::QVF, DataFileType::ZP, DataFileType::DNF,
                                              DataFileType::Y7F, DataFileType::WZM};
    return kind >= 0 && kind < Kinds ? types[kind] : DataFileType::QVF;
}

DroppedFileSort SortDroppedFiles(const QStringList& paths, bool jx, MsgFileSet& msgFiles)
{
    DroppedFileSort sorted;
    for (const QString& path : paths) {
        // Pipes and devices are never opened; files that cannot be read are named with the reason.
        const int32_t why = UnreadableReason(path);
        if (why != 0 && why != unreadable::kMissing) {
            sorted.refused.add(path, why);
            continue;
        }
        // A file that is not of the kind its name gives (a header code of no recorder, a file cut
        // inside its code) is named as such.
        if (!jx && datafiles::FileExtension(path) == QLatin1String("MSG")) {
            if (datafiles::CheckFileKind(path, datafiles::FileTypeZPMessage)) {
                msgFiles.names << path;
                // The set may already hold names: two from before and one added here make 3.
                msgFiles.count = static_cast<int32_t>(msgFiles.names.size());
                sorted.messageFiles << path;
            } else if (why != unreadable::kMissing) {
                sorted.refused.leftOut << UnreadableFile{path, refusal::kNotOfKind};
            }
            // Without this, KindByName would take the MSG extension for a ZP data file.
            continue;
        }
        // Outside operation mode 34 an unknown extension counts as ZP and is left to the header
        // check in CanAdd. The set passed there is empty, so each file is judged alone, not by the
        // kind or interval of the others.
        const DataFileType type = KindByName(path);
        if (type == DataFileType::QVB) {
            sorted.archives << path;
        } else if (type == DataFileType::CSV) {
            sorted.csv = path;
        } else if (const int32_t refused = type == DataFileType::None
                       ? refusal::kNotOfKind
                       : CanAdd(FileSet{}, Candidate{FileSetEntry{path}, type}, AddMode::Drop);
                   refused != refusal::kNone) {
            // A file gone since the drop is passed over.
            if (refused > 0 && why != unreadable::kMissing)
                sorted.refused.leftOut << UnreadableFile{path, refused};
        } else {
            for (int kind = 0; kind < DroppedFileSort::Kinds; ++kind) {
                // The table holds each kind once, so a path lands in one list.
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
