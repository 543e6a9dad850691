#include "app/DroppedFiles.h"
#include "datafiles/TrendSlot.h"

#include "app/OpenFileSet.h"
#include "app/WindowSlots.h"
#include "app/frmfileList.h"
#include "datafiles/DataFileHeader.h"
#include "datafiles/FileKind.h"
#include "datafiles/WindowTables.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/SharedState.h"
#include "foundation/clsCommon.h"
#include "trendwindow/frmScrollTime.h"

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

int16_t DroppedFileSort::fileType(int kind)
{
    static const int16_t types[Kinds] = {0, 3, 2, 4, 6};
    return kind >= 0 && kind < Kinds ? types[kind] : int16_t(0);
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
    frmfileList chooser;
    chooser.List1->addItems(archives);
    chooser.showModal();
    return answer->text();
}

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
    if (!sorted.any()) {
        ShowMessage(2, GetLangText(553), GetLangText(217));
        return false;
    }

    if (!sorted.archives.isEmpty()) {
        QString archive = sorted.archives.first();
        if (sorted.archives.size() > 1) {
            // Several archives: the user picks the one to open.
            archive = ChooseDroppedArchive(slot, TrendWindow(slot)->widgets().Label1, sorted.archives);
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
    FillOpenFileSet(sorted.lists[size_t(kind)], DroppedFileSort::fileType(kind), jx);
    StoreFileSet(slot);
    return true;
}
