// The circular display's pages of an archive ("crlData.sys") read for a window: bytes 0 and 1
// give the window's channel count (1 to 16) and data points (0 to 4095), the rest is the member
// as it is read in place from the archive.
#include "FuzzSupport.h"

#include "datafiles/TrendSlot.h"
#include "foundation/SharedState.h"
#include "trendwindow/CircleArchive.h"

#include <QBuffer>

FUZZ_TARGET(circle_pages)
{
    if (size < 2)
        return 0;
    TrendSlot& slot = Slot(fuzz::kSlot);
    slot.gChCount = int16_t(1 + data[0] % 16);
    slot.gDataCount = int32_t(data[1]) * 16 + data[0] / 16;
    slot.gPageCount = (slot.gDataCount + 359) / 360;
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    QBuffer member(&bytes);
    if (member.open(QIODevice::ReadOnly)) {
        CirclePageArray pages;
        LoadCrlData(fuzz::kSlot, member, pages);
    }
    fuzz::resetSlot();
    return 0;
}
