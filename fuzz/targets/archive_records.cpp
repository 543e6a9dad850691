// The fixed records of an analysis archive read into a window's tables: the first input byte
// picks the member ("TrndParaSet.sys", "FileHeader.sys", "PenData.sys", "BatchInfo.sys",
// "ViewShown.ini"), the rest is its content in the extraction folder.
#include "FuzzSupport.h"

#include "datafiles/ArchiveMembers.h"
#include "datafiles/ArchiveRecords.h"
#include "foundation/SharedState.h"
#include "datafiles/clsBatchInfo.h"
#include "trendwindow/ArchiveShown.h"

#include <QFile>

FUZZ_TARGET(archive_records)
{
    if (size < 1)
        return 0;
    static const char* const kMembers[] = {"TrndParaSet.sys", "FileHeader.sys", "PenData.sys", "BatchInfo.sys",
                                           "ViewShown.ini"};
    const int which = data[0] % 5;
    const QString path = gPath[2] + QLatin1String(kMembers[which]);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    f.close();
    switch (which) {
    case 0:
        LoadTrndParaSet(fuzz::kSlot);
        break;
    case 1:
        LoadFileHeader(fuzz::kSlot);
        break;
    case 2:
        LoadPenData(fuzz::kSlot, PenDataMostBytes(2));
        break;
    case 4:
        ArchiveShownRead(path);
        break;
    default: {
        clsBatchInfo batch;
        batch.Load();
        break;
    }
    }
    QFile::remove(path);
    fuzz::resetSlot();
    return 0;
}
