// The one reader of scale-end texts: the numbers it takes in each form the settings and the files
// write, and what it refuses; the display side gets nothing, a data file's reader an error.

#include "datafiles/ScaleText.h"
#include "platform/chart/AxisRange.h"
#include "platform/locale/LocaleInfo.h"
#include "platform/vbrt/Vbrt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string>

using namespace datafiles;

TEST(ScaleText, NumbersInEachFormAndEverythingElse)
{
    struct Case {
        const char* locale;
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"en_US", "0", 0.0},
        {"en_US", "200", 200.0},
        {"en_US", "-1.5", -1.5},
        {"en_US", "+7", 7.0},
        {"en_US", ".25", 0.25},
        {"en_US", "1E+3", 1000.0},
        {"en_US", "2.5e-3", 0.0025},
        {"en_US", "  42  ", 42.0},
        {"en_US", "1E+308", 1.0E308},   // the unset low mark
        {"en_US", "-1E+308", -1.0E308}, // the unset high mark
        {"de_DE", "-1,5", -1.5},        // the user's decimal separator
        {"de_DE", "1,5E+2", 150.0},
        {"en_US", "", std::nullopt},
        {"en_US", "   ", std::nullopt},
        {"en_US", "abc", std::nullopt},
        {"en_US", "12abc", std::nullopt},
        {"en_US", "OVER", std::nullopt},
        {"en_US", "1.2.3", std::nullopt},
        {"en_US", "NaN", std::nullopt},
        {"en_US", "nan", std::nullopt},
        {"en_US", "inf", std::nullopt},
        {"en_US", "-Infinity", std::nullopt},
        {"en_US", "1E+400", std::nullopt},  // beyond the range of a double
        {"en_US", "-1E+999", std::nullopt},
        {"en_US", "1.8E+308", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " \"" + c.text + "\"");
        platform::ScopedUserLocale locale(platform::LocaleInfo::fromName(QString::fromLatin1(c.locale)));
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(ScaleTextNumber(text), c.value);
        if (c.value) {
            EXPECT_EQ(FileScaleEnd(text), *c.value);
        } else {
            try {
                FileScaleEnd(text);
                ADD_FAILURE() << "a file's scale text that is no number was taken";
            } catch (const vb::Error& e) {
                EXPECT_EQ(e.number(), 13);
            }
        }
    }
}

TEST(ScaleText, MergeWidensAndReplacesWhatIsNoNumber)
{
    platform::ScopedUserLocale locale(platform::LocaleInfo::fromName(QStringLiteral("en_US")));
    QString low = QStringLiteral("1E+308"), high = QStringLiteral("-1E+308");
    LowerScaleEnd(low, 5, QStringLiteral("5"));
    RaiseScaleEnd(high, 50, QStringLiteral("50"));
    LowerScaleEnd(low, 10, QStringLiteral("10"));
    RaiseScaleEnd(high, 40, QStringLiteral("40"));
    EXPECT_EQ(low, QStringLiteral("5"));
    EXPECT_EQ(high, QStringLiteral("50"));
    low = QStringLiteral("junk");
    high = QString();
    LowerScaleEnd(low, 10, QStringLiteral("10"));
    RaiseScaleEnd(high, 40, QStringLiteral("40"));
    EXPECT_EQ(low, QStringLiteral("10"));
    EXPECT_EQ(high, QStringLiteral("40"));
}

// The scale of a channel's values: values that are a scale keep their ends; others take what the
// value axis shows of them, which stays a scale as a window writes its ends (fifteen digits) and
// reads them back.
TEST(ScaleText, ValuesTakeTheScaleTheAxisShowsOfThem)
{
    constexpr double kDenormal = std::numeric_limits<double>::denorm_min();
    struct Case {
        double low, high;
        bool kept;
    };
    const Case cases[] = {
        {-2.5, 7.5, true},
        {0.3, 0.30000000000000004, true}, // too near to tell apart: no range
        {5, 5, true},
        {0, 0, true},
        {1.0E308, -1.0E308, true}, // not set
        {-1e249, 1e249, true},
        {0, 1e300, false},
        {-1e300, 5, false},
        {1e260, 1e300, false},
        {1e300, 1e300, false}, // equal, but beyond the axis's reach
        {-1e250, 1e250, false},
        {1e-300, 2e-300, false},
        {0, kDenormal, false},
        {1e-240, 1e-240 + 5e-250, false},
        {-1e-238, -1e-238 + 3e-250, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << " .. " << c.high);
        EXPECT_EQ(ScaleEndsNumbered(c.low, c.high), c.kept);
        const auto [low, high] = ScaleEndsOfValues(c.low, c.high);
        if (c.kept) {
            EXPECT_EQ(std::pair(low, high), std::pair(c.low, c.high));
            continue;
        }
        EXPECT_LT(low, high);
        EXPECT_LE(low, std::max(c.low, -1e249));
        EXPECT_GE(high, std::min(c.high, 1e249));
        const std::optional<double> lowRead = ScaleTextNumber(vb::CStr(low));
        const std::optional<double> highRead = ScaleTextNumber(vb::CStr(high));
        ASSERT_TRUE(lowRead && highRead);
        EXPECT_TRUE(ScaleEndsNumbered(*lowRead, *highRead)) << vb::CStr(low).toStdString() << " .. " << vb::CStr(high).toStdString();
    }
}

// The scale proposed for a display of each channel's own scale: the channel's scale where the axis
// divides it, else what the axis shows of it, taken outward to few digits, and always a range the
// axis divides as written at its size (the shortest digits that read back as each end).
TEST(ScaleText, ProposedScalesAreRangesTheAxisDividesInFewDigits)
{
    struct Case {
        double low, high;
        const char* proposedLow;
        const char* proposedHigh;
    };
    const Case cases[] = {
        {-2.5, 7.5, "-2.5", "7.5"},
        {0.1, 0.10000000000000002, "0.0999999999999", "0.1000000000002"},
        {0.3, 0.30000000000000004, "0.2999999999997", "0.3000000000004"},
        {5, 5, "4.99999999999", "5.00000000001"},
        {-5, -5, "-5.00000000001", "-4.99999999999"},
        {0, 0, "-1e-249", "1e-249"},
        {7.5, -2.5, "-2.5", "7.5"}, // in order
        {0, 1.7976931348623157e308, "0", "1e+249"},
        {-1e300, 5, "-1e+249", "5"},
        {1e-300, 2e-300, "-1e-249", "1e-249"},
        {1e16, 1.0000000000000002e16, "9999999999990000", "10000000000010000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << " .. " << c.high);
        const auto [low, high] = ScaleEndsProposed(c.low, c.high);
        const auto shortest = [](double v) {
            char text[32];
            const auto end = std::to_chars(text, text + sizeof text, v).ptr;
            return std::string(text, end);
        };
        EXPECT_EQ(shortest(low), c.proposedLow);
        EXPECT_EQ(shortest(high), c.proposedHigh);
        EXPECT_TRUE(platform::chart::IsShownAxisRange(low, high));
        EXPECT_LE(low, std::max(std::min(c.low, c.high), -1e249));
        EXPECT_GE(high, std::min(std::max(c.low, c.high), 1e249));
    }
}
