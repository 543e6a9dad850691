/*
 * Checks how channel values, status words, scale ends and UTF-8 bytes turn into the texts and
 * numbers a trend window works with. The tests walk tables of inputs with expected results and
 * name the running row through SCOPED_TRACE, so a new rule is mostly a new row. Number texts
 * depend on the locale of the ServicesUnder object in scope, which has to exist before the
 * function under test is called. Scales and source channels are not passed as arguments but read
 * from slot 4, which outlives a test, so whatever a test writes there is put back before it ends.
 */
#include "trendwindow/ValueTexts.h"
#include "datafiles/TrendSlot.h"

#include "datafiles/WindowTables.h"
#include "datafiles/clsStorage.h"

#include "fixtures/FoundationFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>

namespace {

// Channel 5 of window 4 with the given scale, cleared after.
struct ScaleOfChannel5 {
    // Stores the ends as texts, unchecked, so that a test can plant damaged ones such as "OVER" or
    // an empty low end.
    ScaleOfChannel5(const char* low, const char* high, int16_t decimals, int16_t multiScale = 1)
    {
        auto& e = Slot(4).gChannelTable[5];
        e.ScaleLow = QString::fromLatin1(low);
        e.ScaleHigh = QString::fromLatin1(high);
        e.Decimals = decimals;
        Slot(4).gMultiScale = multiScale;
    }
    // Runs at the end of each loop pass, so no row sees the scale of the row before, even when an
    // ASSERT leaves the test early.
    ~ScaleOfChannel5()
    {
        Slot(4).gChannelTable[5] = {};
        Slot(4).gMultiScale = 0;
    }
};

} // namespace

// Kinds 1 to 4 give the exponent form with that many significant digits: 12345 at kind 3 becomes
// 1.23E+04. Words such as OVER or N.DATA pass through at kinds 0 and 2, while kinds 7 and -1 take
// the leading number of the text, so "12.5abc" gives 12.5 and "abc" gives 0.
TEST(FormatValueText, KindsAndLocales)
{
    struct Case {
        const char* locale;
        const char* value;
        int32_t kind;
        const char* text;
    };
    const Case cases[] = {
        {"en_US", "12.3456", 0, "12.3456"},
        {"en_US", "OVER", 0, "OVER"},
        {"en_US", "0.25", 0, "0.25"},
        {"en_US", "-0.5", 0, "-0.5"},
        {"en_US", "0", 0, "0"},
        {"en_US", "1.2E-04", 0, "0.00012"},
        {"en_US", "1E-05", 0, "1E-05"},
        {"en_US", ".5", 0, "0.5"},
        {"en_US", "-12", 0, "-12"},
        {"de_DE", "0,25", 0, "0,25"},
        {"de_DE", "12,5", 0, "12,5"},
        {"en_US", "12345", 3, "1.23E+04"},
        {"en_US", "0.000123", 1, "1E-04"},
        {"en_US", "-2.5", 2, "-2.5E+00"},
        {"en_US", "0.00098765", 4, "9.877E-04"},
        {"en_US", "N.DATA", 2, "N.DATA"},
        {"en_US", "12.5abc", 7, "12.5"},
        {"en_US", "abc", -1, "0"},
        {"de_DE", "12.5abc", 7, "12,5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << " " << c.value << " kind " << c.kind);
        // Built anew for each row, since the locale changes between rows; it also decides the mark
        // written, so "12.5abc" comes out as 12,5 under de_DE.
        fixtures::ServicesUnder services(c.locale);
        EXPECT_EQ(FormatValueText(QString::fromLatin1(c.value), c.kind), QString::fromLatin1(c.text));
    }
    fixtures::ServicesUnder services("en_US");
    EXPECT_EQ(FormatValueText(0.00012, 0), QStringLiteral("0.00012"));
    EXPECT_EQ(FormatValueText(0.25, 0), QStringLiteral("0.25"));
    EXPECT_EQ(FormatValueText(12345.0, 3), QStringLiteral("1.23E+04"));
    // Rounding 1.6E+308 to one digit would give 2E+308, beyond the largest double (about
    // 1.798E+308), so the text keeps its own digits.
    EXPECT_EQ(FormatValueText(QStringLiteral("1.6E+308"), 1), QStringLiteral("1.6E+308"));
}

// A value is never written as another one: kind 0 keeps its form where that form reads back as
// the value, else writes the digits the value holds (exponent form below 1E-04 and from 1E+15).
TEST(FormatValueText, EveryValueAtItsSizeWithItsDigits)
{
    struct Case {
        const char* locale;
        double value;
        int32_t kind;
        const char* text;
    };
    const Case cases[] = {
        {"en_US", 12.3456, 0, "12.3456"},
        {"en_US", 0.25, 0, "0.25"},
        {"de_DE", 0.25, 0, "0,25"},
        {"en_US", 0.00012, 0, "0.00012"},
        {"en_US", 1.2, 0, "1.2"},
        {"en_US", 0.0, 0, "0"},
        {"en_US", 3E-12, 0, "3E-12"},
        {"en_US", -3E-12, 0, "-3E-12"},
        {"de_DE", 4.5E-13, 0, "4,5E-13"},
        {"en_US", 1E-05, 0, "1E-05"},
        {"en_US", 0.12345678901234566, 0, "0.12345678901234566"},
        {"en_US", 1203636163289062.0, 0, "1.203636163289062E+15"},
        {"de_DE", 1203636163289062.0, 0, "1,203636163289062E+15"},
        {"en_US", 999999999999999.0, 0, "999999999999999"},
        {"en_US", 1.5E+15, 0, "1.5E+15"},
        {"en_US", 3E-12, 2, "3.0E-12"},
        {"en_US", 1203636163289062.0, 4, "1.204E+15"},
        // An exponent form whose rounding would pass the largest double writes the value's own
        // digits; one that stays within it rounds as ever.
        {"en_US", 1.7976931348623157E308, 3, "1.7976931348623157E+308"},
        {"de_DE", 1.7976931348623157E308, 4, "1,7976931348623157E+308"},
        {"en_US", -1.7976931348623157E308, 1, "-1.7976931348623157E+308"},
        {"en_US", 1.6E308, 1, "1.6E+308"},
        {"en_US", 1.79E308, 2, "1.79E+308"},
        {"de_DE", 1.79E308, 2, "1,79E+308"},
        {"en_US", 1.4E308, 1, "1E+308"},
        {"en_US", 1.79E308, 3, "1.79E+308"},
        {"en_US", 1.7976931348623157E308, 0, "1.7976931348623157E+308"},
    };
    // Takes the overload for doubles, where no source text exists to fall back on, so the digits
    // have to come from the value itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << " " << c.value << " kind " << c.kind);
        fixtures::ServicesUnder services(c.locale);
        EXPECT_EQ(FormatValueText(c.value, c.kind), QString::fromLatin1(c.text));
    }
    fixtures::ServicesUnder services("en_US");
    // Computed values (a mean, a deviation) at CStr's 15 digits, never 0 either.
    EXPECT_EQ(FormatComputedText(0.1 + 0.2, 0), QStringLiteral("0.3"));
    EXPECT_EQ(FormatComputedText(42.5E-12 / 8, 0), QStringLiteral("5.3125E-12"));
    // The root is 1.4142135623730951; at fifteen digits it ends in a zero (1.41421356237310),
    // which is dropped, leaving fourteen.
    EXPECT_EQ(FormatComputedText(std::sqrt(2.0), 0), QStringLiteral("1.4142135623731"));
    // Differences of the decimals the operands stand for, exact, at most seventeen digits.
    const struct {
        double a, b;
        // The expected result is digits times ten to the exponent, with trailing zeros moved into
        // the exponent: 1.2 - 1.1 is 1 and -1, exactly 0.1, where subtracting the doubles leaves
        // slightly less. The last row gives 35953862697246314 and 292, about 3.6E+308, which a
        // double could not hold.
        int64_t digits;
        int exponent;
    } differences[] = {
        {1.2, 1.1, 1, -1},
        {3E-12, 8E-12, -5, -12},
        {1203636163289062.0, 1200000.0, 1203636162089062, 0},
        {2.5, 6.5, -4, 0},
        {0.12345, 0.1, 2345, -5},
        {0.30000000000000004, 0.3, 4, -17},
        {1.7976931348623157E308, 1.7976931348623155E308, 2, 292},
        {1E16, -1, 10000000000000001, 0},
        {1E17, -3, 1, 17}, // 100000000000000003 at its seventeenth digit
        {1E17, -5, 1, 17}, // a tie: the even one
        {1E17, -15, 10000000000000002, 1}, // a tie: the even one
        {5E-324, 1E-323, -5, -324},
        {1.7976931348623157E308, -1.7976931348623157E308, 35953862697246314, 292},
    };
    for (const auto& d : differences) {
        // Seventeen digits tell neighbouring doubles apart; at the stream's default of six, both
        // operands of the 1.797...E308 row would print alike.
        SCOPED_TRACE(testing::Message() << std::setprecision(17) << d.a << " - " << d.b);
        const platform::decimal::Decimal difference = ValueDifference(d.a, d.b);
        EXPECT_EQ(difference.digits, d.digits);
        EXPECT_EQ(difference.exponent, d.exponent);
    }
}

TEST(GetDataStatusText, StatusWordsOnly)
{
    clsStorage table;
    table.setMaxCols(8);
    table.setMaxRows(4);
    // Column 6 is where the lookup finds data channel 3. The four rows hold a number, a status
    // word, blanks only and a status word with a space inside.
    table.SetText(6, 1, QStringLiteral("12.5"));
    table.SetText(6, 2, QStringLiteral("OVER"));
    table.SetText(6, 3, QStringLiteral("        "));
    table.SetText(6, 4, QStringLiteral("RJ ERR"));
    Slot(4).gChannelTable[2].SourceCh = 3; // display channel 2 shows data channel 3
    struct Case {
        int32_t row;
        const char* text;
    };
    // Numbers and blanks give an empty text, and so do rows outside the table: 5 lies past its
    // four rows, and -1 before them.
    const Case cases[] = {{1, ""}, {2, "OVER"}, {3, ""}, {4, "RJ ERR"}, {5, ""}, {-1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(GetDataStatusText(table, 4, c.row, 2), QString::fromLatin1(c.text));
    }
    Slot(4).gChannelTable[2].SourceCh = 9; // a column the table lacks
    EXPECT_EQ(GetDataStatusText(table, 4, 2, 2), QString());
    // Undoes the source channel by hand, as no guard object covers channel 2 here.
    Slot(4).gChannelTable[2] = {};
}

TEST(ScalePercentages, BothWays)
{
    fixtures::ServicesUnder services("en_US");
    struct Case {
        const char* low;
        const char* high;
        const char* value;
        const char* percent;
    };
    // The plain rows follow (value - low) / (high - low) * 100, so 50 on 0..200 is 25. A low end
    // of 1E+308 leaves the value as it is; the formula would have turned 50 into 100. A value of
    // 1E+308 also passes unchanged. With equal ends, a value above them gives 100, and one at or
    // below them 0.
    const Case toPercent[] = {
        {"0", "200", "50", "25"},
        {"-10", "10", "0", "50"},
        {"1E+308", "100", "50", "50"},
        {"0", "100", "1E+308", "1E+308"},
        {"0", "3", "1", "33.3333333333333"},
        // A scale without a span: no division, no NaN.
        {"5", "5", "5", "0"},
        {"5", "5", "7", "100"},
        {"5", "5", "3", "0"},
    };
    for (const Case& c : toPercent) {
        SCOPED_TRACE(testing::Message() << c.low << ".." << c.high << " " << c.value);
        ScaleOfChannel5 scale(c.low, c.high, 0);
        EXPECT_EQ(ValueToPercent(QString::fromLatin1(c.value), 5, 4), QString::fromLatin1(c.percent));
    }

    struct Back {
        const char* low;
        const char* high;
        int16_t decimals;
        int16_t multiScale;
        double x;
        double span;
    };
    // The result is a distance, not a position, so the low end is not added: 33.333 percent of
    // -10..10 is 20 * 0.33333 = 6.6666. A percentage of 1.0E308 comes back unchanged, and equal
    // ends give a span of 0. The rows with multiScale 0 show that the conversion does not depend
    // on per-channel scales being on.
    const Back back[] = {
        {"0", "200", 1, 1, 25, 50},
        {"-10", "10", 2, 1, 33.333, 6.6666},
        {"0", "1", 4, 1, 33.33333, 0.3333},
        {"0", "150", 0, 0, 10, 15},
        {"0", "200", 1, 0, 1.0E308, 1.0E308},
        {"0", "200", 1, 1, 1.0E308, 1.0E308},
        {"7", "7", 2, 1, 40, 0},
        {"0", "10", 0, 1, 25, 2.5},
        // More decimals than the value formats hold: spans of four.
        {"0", "1", 5, 1, 12.345678, 0.1235},
        {"0", "1", 9, 1, 12.345678, 0.1235},
        // Scales the fixed form of the decimals cannot write: their spans at fifteen digits.
        {"2E-12", "8E-12", 4, 1, 50, 3E-12},
        {"-3E-12", "3E-12", 4, 1, 25, 1.5E-12},
        {"0", "1E+20", 2, 1, 12.5, 1.25E+19},
    };
    for (const Back& c : back) {
        SCOPED_TRACE(testing::Message() << c.low << ".." << c.high << " " << c.x);
        ScaleOfChannel5 scale(c.low, c.high, c.decimals, c.multiScale);
        // Compares within a few units in the last place, because the span comes out of
        // floating-point arithmetic.
        EXPECT_DOUBLE_EQ(PercentToSpan(c.x, 5, 4), c.span);
    }

    ScaleOfChannel5 scale("0", "10", 5);
    // With a sound scale, a status word as the value throws, so callers have to sort such words
    // out first. With a damaged scale the value is returned untouched instead.
    EXPECT_THROW(ValueToPercent(QStringLiteral("OVER"), 5, 4), vb::Error);
}

// Every reader of the scale texts has one rule: both ends numbers, else no scale, never a throw.
TEST(ScaleEnds, OneRuleForDamagedTexts)
{
    fixtures::ServicesUnder services("en_US");
    struct Case {
        const char* low;
        const char* high;
        bool read;
        double lowValue;
        double highValue;
    };
    // Only readability counts, not order: 1E+308 down to -1E+308 is accepted. One bad end discards
    // both, and 1E+400 is bad because it overflows a double.
    const Case cases[] = {
        {"0", "200", true, 0, 200},
        {"-1.5", "1E+3", true, -1.5, 1000},
        {"1E+308", "-1E+308", true, 1.0E308, -1.0E308},
        {"", "100", false, 0, 0},
        {"0", "OVER", false, 0, 0},
        {"abc", "def", false, 0, 0},
        {"1E+400", "5", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << ".." << c.high);
        ScaleOfChannel5 scale(c.low, c.high, 0);
        const std::optional<ScaleEnds> ends = ReadScaleEnds(Slot(4).gChannelTable[5]);
        // Has to be an ASSERT, as the lines below dereference the optional when the row expects a
        // scale.
        ASSERT_EQ(ends.has_value(), c.read);
        if (c.read) {
            EXPECT_EQ(ends->low, c.lowValue);
            EXPECT_EQ(ends->high, c.highValue);
        } else {
            // A damaged scale counts as unset: the values stay as they are.
            EXPECT_EQ(ValueToPercent(QStringLiteral("50"), 5, 4), QStringLiteral("50"));
            double low = 0, high = 0;
            EXPECT_FALSE(ChannelScaleNumbers(4, 5, low, high));
        }
    }
}

TEST(Utf8ToStr, SequencesAndInvalidBytes)
{
    struct Case {
        QByteArray bytes;
        const char* replacement;
        QString text;
    };
    const Case cases[] = {
        {QByteArray("\x41\xC3\xA9"), "", QStringLiteral(u"A\u00E9")},
        {QByteArray("\xE3\x81\x82"), "", QStringLiteral(u"\u3042")},
        {QByteArray("\x41\xC3"), "", QStringLiteral("A")},
        {QByteArray("\xC3\x41"), "", QStringLiteral("A")},
        {QByteArray("\xF0\x9F\x98\x80"), "", QString()},
        {QByteArray("\xC3\x41"), "?", QStringLiteral("?A")},
        {QByteArray("\xF0\x9F\x98\x80"), "?", QStringLiteral("????")},
        {QByteArray("\xE3\x81"), "<>", QStringLiteral("<><>")},
        {QByteArray("\xC0\x80"), "", QString()},
        {QByteArray(), "?", QString()},
        {QByteArray("A\0B", 3), "", QString(reinterpret_cast<const QChar*>(u"A\0B"), 3)},
    };
    for (const Case& c : cases) {
        // Traced as hex, because several of the inputs are not valid text.
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(Utf8ToStr(c.bytes, QString::fromLatin1(c.replacement)), c.text);
    }
    // The explicit length of 4 carries the null and the C behind it into the string, so the cut
    // has something to remove.
    EXPECT_EQ(CutAtNull(QString(reinterpret_cast<const QChar*>(u"AB\0C"), 4)), QStringLiteral("AB"));
    EXPECT_EQ(CutAtNull(QStringLiteral("ABC")), QStringLiteral("ABC"));
    EXPECT_EQ(CutAtNull(QString()), QString());
}
