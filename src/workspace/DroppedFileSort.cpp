#include "workspace/DroppedFileSort.h"

#include "datafiles/FileKind.h"
#include "datafiles/TrendSlot.h"
#include "foundation/SharedState.h"
#include "workspace/frmfileList.h"

#include <QLabel>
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

DataFileType DroppedFileSort::fileType(int kind)
{
    static const DataFileType types[Kinds] = {DataFileType::QVF, DataFileType::ZP, DataFileType::DNF,
                                              DataFileType::Y7F, DataFileType::WZM};
    return kind >= 0 && kind < Kinds ? types[kind] : DataFileType::QVF;
}

DroppedFileSort SortDroppedFiles(const QStringList& paths, bool jx, MsgFileSet& msgFiles)
{
    DroppedFileSort sorted;
    auto& lists = sorted.lists;
    for (const QString& path : paths) {
        const QString ext = datafiles::FileExtension(path);
        if (jx) {
            if (ext == QLatin1String("QVB"))
                sorted.archives << path;
            else if (ext == QLatin1String("P8F") && datafiles::CheckFileKind(path, 34))
                lists[DroppedFileSort::Y7F] << path;
            continue;
        }
        if (ext == QLatin1String("QVB")) {
            sorted.archives << path;
        } else if (ext == QLatin1String("CSV")) {
            sorted.csv = path;
        } else if (ext == QLatin1String("MSG")) {
            if (datafiles::CheckFileKind(path, 99)) {
                msgFiles.names << path;
                msgFiles.count = static_cast<int32_t>(msgFiles.names.size());
            }
        } else {
            int kind;
            int16_t check;
            if (ext == QLatin1String("QVF")) {
                kind = DroppedFileSort::QVF;
                check = 0;
            } else if (ext == QLatin1String("DNF")) {
                kind = DroppedFileSort::DNF;
                check = 2;
            } else if (ext == QLatin1String("Y7F")) {
                kind = DroppedFileSort::Y7F;
                check = 4;
            } else if (ext == QLatin1String("WZM")) {
                kind = DroppedFileSort::WZM;
                check = 6;
            } else {
                kind = DroppedFileSort::ZP;
                check = 3;
            }
            if (datafiles::CheckFileKind(path, check))
                lists[size_t(kind)] << path;
        }
    }
    return sorted;
}

QString ChooseDroppedArchive(int16_t slot, QLabel* answer, const QStringList& archives)
{
    gCurWindow = slot;
    answer->clear();
    frmfileList chooser(answer);
    chooser.List1->addItems(archives);
    chooser.showModal();
    return answer->text();
}
