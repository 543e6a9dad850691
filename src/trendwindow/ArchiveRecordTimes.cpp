#include "trendwindow/ArchiveRecordTimes.h"

#include "datafiles/ArchiveRecords.h"
#include "platform/vbrt/Vbrt.h"

#include <cmath>

bool ArchiveRecordTimesShown(const TrndParaHead& head)
{
    static const double firstDay = vb::DateSerial(100, 1, 1).serial;
    static const double lastDay = vb::DateSerial(9999, 12, 31).serial;
    // The day of a serial date is its whole part, before day 0 too (its fraction still counts
    // the time of day forward). NaN and infinities are on no day.
    const double day = std::trunc(head.StartTime);
    const bool startShown = std::isfinite(day) && day >= firstDay && day <= lastDay;
    return startShown && head.Interval >= 1 && head.XLabelStep >= 0 && head.XLabelStep2 >= 0;
}
