/*
 * Splits a second count into whole days and time of day, and back through DateDiff.
 */
#include "datafiles/Sec2000.h"

#include <QDate>
#include <QTime>

namespace datafiles {

namespace {
const QDate kBaseDay(2000, 1, 1);
}

vb::Date Sec2000ToDate(int64_t seconds)
{
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    // Division truncates toward zero: -1 gives day 0, rest -1, turned here into day -1, rest 86399
    // (1999-12-31 23:59:59).
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    return vb::Date::fromDateAndTime(kBaseDay.addDays(days), QTime::fromMSecsSinceStartOfDay(int(rest * 1000)));
}

int64_t DateToSec2000(vb::Date date)
{
    return vb::DateDiff(QStringLiteral("s"), vb::Date::fromDateAndTime(kBaseDay, QTime(0, 0)), date);
}

} // namespace datafiles
