#include "trendwindow/TimeConversions.h"
#include "datafiles/TrendSlot.h"

#include "datafiles/WindowTables.h"
#include "foundation/clsCommon.h"
#include "trendwindow/ValueTexts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr int64_t kMinuteMs = 60000;
constexpr int64_t kHourMs = 3600000;
constexpr int64_t kDayMs = 86400000;

int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

int64_t unitMs(TimeUnit unit)
{
    switch (unit) {
    case TimeUnit::Minute:
        return kMinuteMs;
    case TimeUnit::Hour:
        return kHourMs;
    default:
        return kDayMs;
    }
}

vb::Date addMs(vb::Date date, int64_t ms)
{
    return vb::Date::fromQDateTime(date.toQDateTime().addMSecs(ms));
}

// Milliseconds of a naive calendar time on one continuous scale (no time zone, no DST).
int64_t msOf(vb::Date date)
{
    return date.toQDateTime().toMSecsSinceEpoch();
}

// The fraction digits of ms (0..999) as the decimal text of ms / 1000 shows them after its
// separator, cut or padded to the digits the interval resolves.
QString fractionDigits(int32_t fractionMs, int32_t intervalMs)
{
    QString digits = QStringLiteral("%1").arg(fractionMs, 3, 10, QLatin1Char('0'));
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    const int width = intervalMs < 10 ? 3 : intervalMs < 100 ? 2 : 0;
    if (width > 0)
        digits = digits.leftJustified(width, QLatin1Char('0'), true);
    return digits;
}

} // namespace

TimeUnit TimeUnitOf(int32_t intervalMs)
{
    if (intervalMs >= 1 && intervalMs < kMinuteMs)
        return TimeUnit::Second;
    if (intervalMs >= kMinuteMs && intervalMs < kHourMs)
        return TimeUnit::Minute;
    if (intervalMs >= kHourMs && intervalMs < kDayMs)
        return TimeUnit::Hour;
    return TimeUnit::Day;
}

vb::Date IndexDate(vb::Date start, int16_t startMsec, int32_t intervalMs, int64_t index, int32_t* fractionMs)
{
    if (fractionMs)
        *fractionMs = 0;
    if (intervalMs <= 0)
        return start;
    const int64_t offset = int64_t(intervalMs) * index;
    if (TimeUnitOf(intervalMs) != TimeUnit::Second)
        return addMs(start, offset);
    const int64_t total = offset + startMsec;
    if (intervalMs < 1000) {
        const int64_t seconds = floorDiv(total, 1000);
        if (fractionMs)
            *fractionMs = int32_t(total - seconds * 1000);
        return addMs(start, seconds * 1000);
    }
    // Whole seconds only: the shown second is rounded, halves to even.
    const double seconds = std::nearbyint(double(total) / 1000.0);
    return addMs(start, int64_t(seconds) * 1000);
}

namespace {

// The texts of an index; with a cache, the date text of the day it holds is not made again.
IndexTimeTexts indexTimeTexts(vb::Date start, int16_t startMsec, int32_t intervalMs, int64_t index,
                              IndexTimeTexter::DayText* cache)
{
    const TimeUnit unit = TimeUnitOf(intervalMs);
    int32_t fraction = 0;
    const vb::Date d = IndexDate(start, startMsec, intervalMs, index, &fraction);
    IndexTimeTexts texts;
    // The whole days of a date serial (its fraction is the time of day, also below zero).
    const double day = std::trunc(d.serial);
    if (cache && cache->valid && cache->day == day) {
        texts.date = cache->text;
    } else {
        texts.date = vb::Format(d, gCommon->GetLongDateFormat(-1));
        if (cache)
            *cache = {true, day, texts.date};
    }
    texts.longTime = vb::Format(d, gCommon->GetTimeFormat(4));
    texts.timePlain = unit == TimeUnit::Second ? texts.longTime : vb::Format(d, gCommon->GetTimeFormat(1));
    texts.time = texts.timePlain;
    if (unit == TimeUnit::Second && intervalMs < 1000)
        texts.time += UserDecimalSeparator() + fractionDigits(fraction, intervalMs);
    texts.axisLabel = unit == TimeUnit::Day ? vb::Format(d, gCommon->GetShortDateFormat(-1)) : texts.time;
    return texts;
}

} // namespace

IndexTimeTexts IndexTimeOf(vb::Date start, int16_t startMsec, int32_t intervalMs, int64_t index)
{
    return indexTimeTexts(start, startMsec, intervalMs, index, nullptr);
}

IndexTimeTexter::IndexTimeTexter(int16_t window)
{
    datafiles::CheckIndex(window, 1, datafiles::kWindowSlots);
    m_start = Slot(window).gStartTime;
    m_startMsec = Slot(window).gStartMsec;
    m_interval = Slot(window).gInterval;
}

IndexTimeTexts IndexTimeTexter::operator()(int64_t index)
{
    return indexTimeTexts(m_start, m_startMsec, m_interval, index, &m_day);
}

IndexTimeTexts GetIndexTime(int32_t index, int16_t window)
{
    datafiles::CheckIndex(window, 1, datafiles::kWindowSlots);
    return IndexTimeOf(Slot(window).gStartTime, Slot(window).gStartMsec, Slot(window).gInterval, index);
}

namespace {

// The index of a time on a time axis; nothing when the interval is 0 or less or the index does
// not fit in 32 bits.
std::optional<int32_t> indexAt(vb::Date start, int16_t startMsec, int32_t intervalMs, vb::Date time, int32_t msec)
{
    if (intervalMs <= 0)
        return std::nullopt;
    double index = 0.0;
    const TimeUnit unit = TimeUnitOf(intervalMs);
    if (unit == TimeUnit::Second) {
        const int64_t seconds = vb::DateDiff(QStringLiteral("s"), start, time);
        index = std::nearbyint(double(seconds * 1000 - startMsec + msec) / double(intervalMs));
    } else {
        // The time names a whole minute, hour or day: the result is the last index whose time,
        // truncated to that unit, does not lie after it (so a shown label reads back to its index).
        const int64_t unitLength = unitMs(unit);
        const int64_t named = floorDiv(msOf(time), unitLength) * unitLength;
        index = double(floorDiv(named + unitLength - msOf(start) - 1, intervalMs));
    }
    if (index < std::numeric_limits<int32_t>::min() || index > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int32_t(index);
}

std::optional<int32_t> indexOfTexts(const QString& dateText, const QString& timeText, int32_t msec, int16_t window)
{
    try {
        datafiles::CheckIndex(window, 1, datafiles::kWindowSlots);
        const vb::Date time = vb::CDate(dateText + QLatin1Char(' ') + timeText);
        return indexAt(Slot(window).gStartTime, Slot(window).gStartMsec, Slot(window).gInterval, time, msec);
    } catch (const vb::Error&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<vb::Date> RecordedTime(const QString& text, vb::Date start, int32_t intervalMs, int64_t count)
{
    const double days = double(std::max<int64_t>(count, 0)) * double(std::max(intervalMs, 0)) / 86400000.0;
    return vb::StoredDate(text, vb::Date(start.serial - 1.0), vb::Date(start.serial + days + 1.0));
}

int32_t TimeToIndexOf(vb::Date start, int16_t startMsec, int32_t intervalMs, vb::Date time, int32_t msec)
{
    return indexAt(start, startMsec, intervalMs, time, msec).value_or(-1);
}

int32_t TimeToIndex(const QString& dateText, const QString& timeText, int32_t msec, int16_t window)
{
    return indexOfTexts(dateText, timeText, msec, window).value_or(-1);
}

int32_t TimeToPoint(const QString& dateText, const QString& timeText, int32_t tenths, int16_t window)
{
    const std::optional<int32_t> index = indexOfTexts(dateText, timeText, tenths * 100, window);
    return index ? *index + 1 : -1;
}
