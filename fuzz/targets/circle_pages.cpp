// The circular display's pages of an archive ("crlData.sys") read for a window: bytes 0 and 1
// give the window's channel count (1 to 16) and data points (0 to 4095), the rest is the member
// in the extraction folder.
#include "FuzzSupport.h"

#include "datafiles/TrendSlot.h"
#include "foundation/SharedState.h"
#include "trendwindow/CircleArchive.h"

#include <QFile>

FUZZ_TARGET(circle_pages)
{
    if (size < 2)
        return 0;
    TrendSlot& slot = Slot(fuzz::kSlot);
    slot.gChCount = int16_t(1 + data[0] % 16);
    slot.gDataCount = int32_t(data[1]) * 16 + data[0] / 16;
    slot.gPageCount = (slot.gDataCount + 359) / 360;
    const QString path = gPath[2] + kCrlDataMember;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char*>(data + 2), qint64(size - 2));
    f.close();
    CirclePageArray pages;
    LoadCrlData(fuzz::kSlot, pages);
    QFile::remove(path);
    fuzz::resetSlot();
    return 0;
}
