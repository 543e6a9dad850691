/*
 * Checks the conversions between dates, second counts, sample indices and the time texts shown for
 * them, in both directions. The index tests put a time axis (start, milliseconds, interval) into
 * slot 3, which the conversions find by window number, and clear it when the case ends. They
 * choose a locale first, since the date order and decimal sign of the texts follow it. Texts made
 * from indices are also read back, so a change made to one direction alone shows up here.
 */
#include "trendwindow/TimeConversions.h"
#include "datafiles/TrendSlot.h"

#include "datafiles/WindowTables.h"

#include "fixtures/FoundationFixtures.h"

#include <gtest/gtest.h>

namespace {

// The serial counts days with the time of day as their fraction, so the two parts add up: noon of
// 2024-01-05 is that day's serial plus 0.5.
vb::Date at(int y, int m, int d, int h, int n, int s)
{
    return vb::Date(vb::DateSerial(y, m, d).serial + vb::TimeSerial(h, n, s).serial);
}

// Sets the time axis of window 3 for the test and clears it after.
struct AxisOfWindow3 {
    // Writes straight into the shared slot, so only one axis may be alive at a time; a second
    // would overwrite the first and clear it on leaving.
    AxisOfWindow3(vb::Date start, int16_t msec, int32_t interval)
    {
        Slot(3).gStartTime = start;
        Slot(3).gStartMsec = msec;
        Slot(3).gInterval = interval;
    }
    ~AxisOfWindow3()
    {
        Slot(3).gStartTime = vb::Date();
        Slot(3).gStartMsec = 0;
        Slot(3).gInterval = 0;
    }
};

} // namespace

TEST(Sec2000, SecondCountsBothWays)
{
    struct Case {
        vb::Date date;
        int64_t seconds;
    };
    // Zero is 2000-01-01 0:00:00 and earlier dates are negative: 1999-12-30 22:00 lies 26 hours
    // before, 26 * 3600 = 93600. The 2024 case spans leap days: 8825 * 86400 + 45296 = 762525296.
    const Case cases[] = {
        {at(2000, 1, 1, 0, 1, 0), 60},
        {at(1999, 12, 31, 23, 59, 59), -1},
        {at(2000, 1, 2, 0, 0, 0), 86400},
        {at(1999, 12, 30, 22, 0, 0), -93600},
        {at(2024, 2, 29, 12, 34, 56), 762525296},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(DateToSec2000(c.date), c.seconds);
        // Compared as text to the whole second, so a tiny difference in the serial's fraction does
        // not count.
        EXPECT_EQ(vb::Format(Sec2000ToDate(c.seconds), QStringLiteral("yyyy-mm-dd hh:nn:ss")),
                  vb::Format(c.date, QStringLiteral("yyyy-mm-dd hh:nn:ss")));
    }
}

// The offset is the start milliseconds plus index times interval: 500 + 3 * 250 = 1250 ms gives
// 12:00:01.25. Intervals below a second show the decimals they need, which the plain text cuts
// off. At 1500 ms halves go to the even second: 1.5 to 2, 4.5 to 4. From a minute on only the long
// time keeps seconds; from a day on the axis label is the date.
TEST(GetIndexTime, TextsByInterval)
{
    fixtures::ServicesUnder services("en_US");
    struct Case {
        int32_t interval;
        int16_t startMsec;
        int32_t index;
        const char* date;
        const char* time;
        const char* axis;
        const char* plain;
        const char* longTime;
    };
    // Start 2024-01-05 12:00:00 (month-day-year order, "." as the decimal separator).
    const Case cases[] = {
        {100, 0, 25, "01/05/2024", "12:00:02.5", "12:00:02.5", "12:00:02", "12:00:02"},
        {100, 0, 0, "01/05/2024", "12:00:00.0", "12:00:00.0", "12:00:00", "12:00:00"},
        {10, 0, 3, "01/05/2024", "12:00:00.03", "12:00:00.03", "12:00:00", "12:00:00"},
        {5, 0, 1, "01/05/2024", "12:00:00.005", "12:00:00.005", "12:00:00", "12:00:00"},
        {250, 500, 3, "01/05/2024", "12:00:01.25", "12:00:01.25", "12:00:01", "12:00:01"},
        {100, 0, -3, "01/05/2024", "11:59:59.7", "11:59:59.7", "11:59:59", "11:59:59"},
        {1500, 0, 1, "01/05/2024", "12:00:02", "12:00:02", "12:00:02", "12:00:02"},
        {1500, 0, 3, "01/05/2024", "12:00:04", "12:00:04", "12:00:04", "12:00:04"},
        {1000, 0, 43200, "01/06/2024", "0:00:00", "0:00:00", "0:00:00", "0:00:00"},
        {60000, 0, 10, "01/05/2024", "12:10", "12:10", "12:10", "12:10:00"},
        // 90 s is one and a half minutes per index, not one minute.
        {90000, 0, 10, "01/05/2024", "12:15", "12:15", "12:15", "12:15:00"},
        {90000, 0, 1, "01/05/2024", "12:01", "12:01", "12:01", "12:01:30"},
        {5400000, 0, 3, "01/05/2024", "16:30", "16:30", "16:30", "16:30:00"},
        {86400000, 0, 2, "01/07/2024", "12:00", "01/07/24", "12:00", "12:00:00"},
        {129600000, 0, 1, "01/07/2024", "0:00", "01/07/24", "0:00", "0:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << " ms, index " << c.index);
        AxisOfWindow3 axis(at(2024, 1, 5, 12, 0, 0), c.startMsec, c.interval);
        const IndexTimeTexts t = GetIndexTime(c.index, 3);
        EXPECT_EQ(t.date, QString::fromLatin1(c.date));
        EXPECT_EQ(t.time, QString::fromLatin1(c.time));
        EXPECT_EQ(t.axisLabel, QString::fromLatin1(c.axis));
        EXPECT_EQ(t.timePlain, QString::fromLatin1(c.plain));
        EXPECT_EQ(t.longTime, QString::fromLatin1(c.longTime));
    }
}

TEST(GetIndexTime, UserSeparatorsAndIndicesBeyond32BitMilliseconds)
{
    fixtures::ServicesUnder services("de_DE");
    AxisOfWindow3 axis(at(2024, 1, 5, 12, 0, 0), 0, 250);
    EXPECT_EQ(GetIndexTime(2, 3).time, QStringLiteral("12:00:00,5"));
    EXPECT_EQ(GetIndexTime(2, 3).date, QStringLiteral("05.01.2024"));
    // 200,000 hours in milliseconds lie far beyond 32 bits.
    Slot(3).gInterval = 3600000;
    EXPECT_EQ(GetIndexTime(200000, 3).date, QStringLiteral("29.10.2046"));
    // A window number out of range raises an error here, while TimeToPoint answers -1 for one.
    EXPECT_THROW(GetIndexTime(0, 11), vb::Error);
}

// A result of -1 is either the index just before the start (9:59:59) or a refusal: an unreadable
// time, an interval of 0, an index beyond 32 bits. Minute intervals count clock minutes, not
// elapsed time: from 10:00:59, the text 10:01:00 is already index 1.
TEST(TimeToIndex, TextsBackToIndices)
{
    fixtures::ServicesUnder services("en_US");
    struct Case {
        vb::Date start;
        int16_t startMsec;
        int32_t interval;
        const char* date;
        const char* time;
        int32_t msec;
        int32_t index;
    };
    const Case cases[] = {
        {at(2024, 1, 5, 10, 0, 0), 0, 1000, "01/05/2024", "10:00:05", 0, 5},
        {at(2024, 1, 5, 10, 0, 0), 0, 1000, "01/05/2024", "9:59:59", 0, -1},
        {at(2024, 1, 5, 10, 0, 0), 0, 100, "01/05/2024", "10:00:02", 500, 25},
        {at(2024, 1, 5, 10, 0, 0), 500, 250, "01/05/2024", "10:00:01", 250, 3},
        {at(2024, 1, 5, 10, 0, 0), 0, 1500, "01/05/2024", "10:00:03", 0, 2},
        {at(2024, 1, 5, 10, 0, 59), 0, 60000, "01/05/2024", "10:01:00", 0, 1},
        {at(2024, 1, 5, 10, 0, 0), 0, 60000, "01/05/2024", "10:00:30", 0, 0},
        {at(2024, 1, 5, 10, 0, 0), 0, 120000, "01/05/2024", "10:03", 0, 1},
        {at(2024, 1, 5, 10, 0, 0), 0, 60000, "01/05/2024", "9:59", 0, -1},
        // 90 s: the labels 10:01 and 10:04 belong to indices 1 (10:01:30) and 3 (10:04:30).
        {at(2024, 1, 5, 10, 0, 0), 0, 90000, "01/05/2024", "10:01", 0, 1},
        {at(2024, 1, 5, 10, 0, 0), 0, 90000, "01/05/2024", "10:04", 0, 3},
        {at(2024, 1, 5, 10, 0, 0), 0, 90000, "01/05/2024", "10:15", 0, 10},
        {at(2024, 1, 5, 10, 0, 0), 0, 86400000, "01/08/2024", "0:00", 0, 3},
        {at(2024, 1, 5, 10, 0, 0), 0, 1000, "01/05/2024", "no time", 0, -1},
        {at(2024, 1, 5, 10, 0, 0), 0, 0, "01/05/2024", "10:00:00", 0, -1},
        // 30 years of 1 ms samples do not fit into an index.
        {at(2024, 1, 5, 10, 0, 0), 0, 1, "01/05/2054", "10:00:00", 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << " ms, " << c.time);
        AxisOfWindow3 axis(c.start, c.startMsec, c.interval);
        EXPECT_EQ(TimeToIndex(QString::fromLatin1(c.date), QString::fromLatin1(c.time), c.msec, 3), c.index);
    }
}

TEST(TimeToIndex, ShownLabelsReadBackToTheirIndex)
{
    fixtures::ServicesUnder services("en_US");
    const int32_t intervals[] = {1000, 1500, 60000, 90000, 150000, 3600000, 5400000, 86400000};
    for (int32_t interval : intervals) {
        // Minute labels drop the seconds, so starts late in a minute are where reading back could
        // slip by one.
        for (int seconds : {0, 30, 59}) {
            AxisOfWindow3 axis(at(2024, 1, 5, 10, 0, seconds), 0, interval);
            for (int32_t index = 0; index < 50; ++index) {
                SCOPED_TRACE(testing::Message() << interval << " ms from :" << seconds << ", index " << index);
                const IndexTimeTexts t = GetIndexTime(index, 3);
                // Rounded seconds (1500 ms) may name the neighbour; all other units read back exactly.
                const int32_t back = TimeToIndex(t.date, t.time, 0, 3);
                if (interval == 1500)
                    EXPECT_LE(std::abs(back - index), 1);
                else
                    EXPECT_EQ(back, index);
            }
        }
    }
}

// A point is the index plus one, and the third argument counts tenths of a second, not
// milliseconds: 1 s and 3 tenths at 100 ms are index 13, point 14. An impossible date or window
// number gives -1.
TEST(TimeToPoint, PointsCountFromOne)
{
    fixtures::ServicesUnder services("en_US");
    AxisOfWindow3 axis(at(2024, 1, 5, 10, 0, 0), 0, 100);
    EXPECT_EQ(TimeToPoint(QStringLiteral("01/05/2024"), QStringLiteral("10:00:00"), 0, 3), 1);
    EXPECT_EQ(TimeToPoint(QStringLiteral("01/05/2024"), QStringLiteral("10:00:01"), 3, 3), 14);
    // Tenths beyond 327 are read as they are.
    EXPECT_EQ(TimeToPoint(QStringLiteral("01/05/2024"), QStringLiteral("10:00:00"), 400, 3), 401);
    EXPECT_EQ(TimeToPoint(QStringLiteral("13/45/2024"), QStringLiteral("10:00:00"), 0, 3), -1);
    EXPECT_EQ(TimeToPoint(QStringLiteral("01/05/2024"), QStringLiteral("10:00:00"), 0, 12), -1);
}
