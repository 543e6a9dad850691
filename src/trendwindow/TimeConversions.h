#pragma once
// The regular time axis of a trend window: data index 0 is the window's start time
// (gStartTime with its milliseconds gStartMsec) and each further index one recording interval
// gInterval (ms) later. These routines turn indices into the texts the axis labels, markers,
// lists and exports show, and times typed or read back into indices.
//
// Offsets are index x interval in 64-bit milliseconds, never rounded to whole units; the second
// counts since 2000-01-01 are the ones of datafiles/Sec2000.h.

#include "datafiles/Sec2000.h"
#include "platform/vbrt/Vbrt.h"

#include <QString>
#include <cstdint>
#include <optional>

using datafiles::DateToSec2000;
using datafiles::Sec2000ToDate;

// The unit in which a window's times are shown, by its interval: second (1 .. 59999 ms),
// minute (up to one hour), hour (up to one day), day (a day and more, and 0 or less).
enum class TimeUnit { Second, Minute, Hour, Day };
TimeUnit TimeUnitOf(int32_t intervalMs);

// The texts of one data index.
struct IndexTimeTexts {
    QString date;      // the user's long date order, four-digit year
    QString time;      // "h:nn:ss" (second unit, with the fraction below 1 s intervals) or "h:nn"
    QString axisLabel; // the time text; for the day unit the short date
    QString timePlain; // the time text without the fraction
    QString longTime;  // "h:nn:ss"
};

// The date and time of data index i of a time axis (start + i x interval; below 1000 ms the
// sub-second part travels in fractionMs, 0..999).
vb::Date IndexDate(vb::Date start, int16_t startMsec, int32_t intervalMs, int64_t index, int32_t* fractionMs = nullptr);

// The texts of data index i of window w (1..10; vb::Error 9 outside).
IndexTimeTexts GetIndexTime(int32_t index, int16_t window);
// The same for a given time axis.
IndexTimeTexts IndexTimeOf(vb::Date start, int16_t startMsec, int32_t intervalMs, int64_t index);

// The texts of many indices of window w (1..10; vb::Error 9 outside) one after the other, as
// GetIndexTime gives them, with the date text of each day made once (lists and exports). Make one
// for each run over the indices: it keeps the window's time axis and formats of its creation.
class IndexTimeTexter {
public:
    explicit IndexTimeTexter(int16_t window);
    IndexTimeTexts operator()(int64_t index);

    struct DayText {
        bool valid = false;
        double day = 0;
        QString text;
    };

private:
    vb::Date m_start{};
    int16_t m_startMsec = 0;
    int32_t m_interval = 0;
    DayText m_day;
};

// The 0-based index of the time given by a date text and a time text (the user's formats) plus
// milliseconds, in window w; -1 when the texts are no date or time or the result does not fit.
int32_t TimeToIndex(const QString& dateText, const QString& timeText, int32_t msec, int16_t window);
int32_t TimeToIndexOf(vb::Date start, int16_t startMsec, int32_t intervalMs, vb::Date time, int32_t msec);
// A time the window's data keeps as a stored date text (a comment's time, a pen stroke's first
// point; vb::StoredDate), earlier sessions' forms included: a slashed date that could be read
// day-first or month-first is the reading within a day of the recording of this start, interval
// and sample count. Nothing when the text is no date or cannot be told.
std::optional<vb::Date> RecordedTime(const QString& text, vb::Date start, int32_t intervalMs, int64_t count);
// The 1-based point number of the time with tenths of a second; -1 as above.
int32_t TimeToPoint(const QString& dateText, const QString& timeText, int32_t tenths, int16_t window);
