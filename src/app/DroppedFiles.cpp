#include "app/DroppedFiles.h"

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

namespace {

enum DropKind { kDropQVF, kDropZP, kDropDNF, kDropY7F, kDropWZM, kDropKinds };

int16_t fileTypeOf(int kind)
{
    static const int16_t types[kDropKinds] = {0, 3, 2, 4, 6};
    return types[kind];
}

} // namespace

void StoreFileSet(int16_t slot)
{
    if (slot >= 1 && slot <= 10)
        gInterval[static_cast<size_t>(slot - 1)] = gOpenInterval;
}

bool ReadDroppedFiles(const QStringList& paths)
{
    const int16_t slot = FirstFreeWindowSlot();
    if (slot == 0)
        return false;
    MsgFileSet& msgFiles = gMsgFiles[static_cast<size_t>(slot - 1)];
    msgFiles = MsgFileSet{};

    const bool jx = gCommon && gCommon->OperationMode() == 34;
    QStringList archives;
    QString csv;
    QStringList lists[kDropKinds];
    for (const QString& path : paths) {
        const QString ext = datafiles::FileExtension(path);
        if (jx) {
            if (ext == QLatin1String("P8F") && datafiles::CheckFileKind(path, 34))
                lists[kDropY7F] << path;
            continue;
        }
        if (ext == QLatin1String("QVB")) {
            archives << path;
        } else if (ext == QLatin1String("CSV")) {
            csv = path;
            gOpenFileCount = 1;
        } else if (ext == QLatin1String("MSG")) {
            if (datafiles::CheckFileKind(path, 99)) {
                msgFiles.names << path;
                msgFiles.count = static_cast<int32_t>(msgFiles.names.size());
            }
        } else {
            int kind;
            int16_t check;
            if (ext == QLatin1String("QVF")) {
                kind = kDropQVF;
                check = 0;
            } else if (ext == QLatin1String("DNF")) {
                kind = kDropDNF;
                check = 2;
            } else if (ext == QLatin1String("Y7F")) {
                kind = kDropY7F;
                check = 4;
            } else if (ext == QLatin1String("WZM")) {
                kind = kDropWZM;
                check = 6;
            } else {
                kind = kDropZP;
                check = 3;
            }
            if (datafiles::CheckFileKind(path, check))
                lists[kind] << path;
        }
    }

    bool anyData = false;
    for (const QStringList& l : lists)
        anyData = anyData || !l.isEmpty();
    if (archives.isEmpty() && !anyData && csv.isEmpty()) {
        ShowMessage(2, GetLangText(553), GetLangText(217));
        return false;
    }

    if (!archives.isEmpty()) {
        QString archive = archives.first();
        if (archives.size() > 1) {
            // Several archives: the user picks the one to open.
            gCurWindow = slot;
            frmScrollTime* window = TrendWindow(slot);
            window->Label1->clear();
            frmfileList chooser;
            chooser.List1->addItems(archives);
            chooser.showModal();
            archive = window->Label1->text();
            if (archive.isEmpty()) {
                gWinUsed[static_cast<size_t>(slot - 1)] = false;
                return false;
            }
        }
        ResizeOpenFileSet(1);
        gOpenFileCount = 1;
        gOpenFileName[1] = archive;
        return true;
    }
    if (!csv.isEmpty()) {
        ResizeOpenFileSet(1);
        gOpenFileCount = 1;
        gOpenFileName[1] = csv;
        gCurWindow = slot;
        return true;
    }

    // The first kind present in this order is opened: QVF, ZP, DNF, Y7F/P8F, WZM.
    int kind = 0;
    while (lists[kind].isEmpty())
        ++kind;
    FillOpenFileSet(lists[kind], fileTypeOf(kind), jx);
    StoreFileSet(slot);
    return true;
}
