// The runtime conversions, family by family, under explicit regional settings.
#include "fixtures/FoundationFixtures.h"
#include "platform/locale/LocaleInfo.h"
#include "platform/vbrt/Vbrt.h"

#include <QTimeZone>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <iomanip>
#include <limits>
#include <optional>
#include <random>
#include <vector>

namespace {

using platform::LocaleInfo;
using platform::ScopedUserLocale;

// The session most tables here assume: a decimal point, commas for grouping, the month first in
// dates.
LocaleInfo us()
{
    return LocaleInfo::fromName(QStringLiteral("en_US"));
}

// The counterpart with the marks swapped: a decimal comma, points for grouping and in dates, the
// day first.
LocaleInfo german()
{
    return LocaleInfo::fromName(QStringLiteral("de_DE"));
}

LocaleInfo japanese()
{
    return LocaleInfo::fromName(QStringLiteral("ja_JP"));
}

// A date from calendar parts. QDate takes the year as written and carries nothing over, so at(100,
// 1, 1) is the year 100, and a month 13 would be an invalid date here where DateSerial moves on to
// the next year.
vb::Date at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return vb::Date::fromDateAndTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

using fixtures::errorOf;

// Results become std::string so that a failed check prints readable text and a comparison with a
// literal goes by content.
std::string text(const QString& s)
{
    return s.toStdString();
}

// ---------------------------------------------------------------------------------------------

TEST(VbrtCStr, Doubles)
{
    // CStr takes its decimal mark from the session in force, so the guard has to live as long as
    // the checks do.
    ScopedUserLocale guard(us());
    // At most 15 significant digits are shown and trailing zeros go: 0.1 + 0.2 is
    // 0.30000000000000004 as a double and reads 0.3. Fixed notation covers 0.0001 up to below
    // 1E+15; outside it the exponent carries a sign and at least two digits. Negative zero shows
    // no minus sign.
    struct Case {
        double value;
        const char* expected;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1e15, "1E+15"},
        {123456789012345.0, "123456789012345"},
        {999999999999999.9, "1E+15"}, // the exponent is taken after rounding to 15 digits
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {-1.5e-7, "-1.5E-07"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {-123.45, "-123.45"},
        {1234567.891, "1234567.891"},
        {1e100, "1E+100"},
        {1.7976931348623157e308, "1.79769313486232E+308"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(text(vb::CStr(c.value)), c.expected);
    }
}

// CStrValue is CDbl(CStr(v)) without the text: checked value by value, bit for bit, against the
// text round trip itself on a table of hand-picked cases (ties at the 16th digit, the edges of
// its integer path, values that CDbl refuses) and on sweeps of values of every kind the charts
// meet, in two regions.
TEST(VbrtCStrValue, EqualsTheTextRoundTrip)
{
    // The slow reference route. An error from CDbl becomes an empty optional, so a refusal is
    // compared like any other outcome and CStrValue has to refuse the same values.
    const auto throughText = [](double v) -> std::optional<double> {
        try {
            return vb::CDbl(vb::CStr(v));
        } catch (const vb::Error&) {
            return std::nullopt;
        }
    };
    // Comparing bits is stricter than ==, which takes -0.0 and 0.0 for equal. Copying with memcpy
    // reads the representation without breaking the aliasing rules.
    const auto bits = [](double v) {
        uint64_t b = 0;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    // nextafter gives the neighbouring double, on both sides of 1E-8 and just below 1E15, so a
    // limit misplaced by a single double shows up.
    std::vector<double> values = {
        0.0, -0.0, 3.0 / 7.0, 300.0 / 7.0, 0.428571428571429 * 100, 42.857142857142854, 0.1 + 0.2, 1.0 / 3.0,
        2.0 / 3.0, -2.0 / 3.0,
        // Ties: the exact value ends in 5 at the 16th digit (rounded half to even).
        123456789012345.5, 123456789012344.5, 12345678901234.25, 12345678901234.75, 0.5, 2.5e-7,
        // Edges of the integer path (1E-8 .. 1E15) and its decimal exponents.
        1e-8, std::nextafter(1e-8, 0.0), std::nextafter(1e-8, 1.0), 1e15, std::nextafter(1e15, 0.0), 999999999999999.9,
        99999999999999.99, 9999999999999.999, 0.09999999999999999, 0.1, 1.0, 10.0, 100.0, 1e14, 1e-7,
        // Outside it: the text path.
        1e15 + 2, 9007199254740993.0, 1e22, 1e100, 1.5e-9, 1e-300, 5e-324, -5e-324, 2.2250738585072014e-308,
        1.7976931348623157e308, 1.7976931348623150e308, -1.7976931348623157e308, 1e308,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN()};
    // Ratios of whole numbers as the percentages make them, their percentages, and their sums.
    for (int d = 1; d <= 200; ++d) {
        // The range reaches below zero and, for the smaller d, well past a ratio of 1, so negative
        // percentages and ones above 100 are covered too.
        for (int n = -20; n <= 220; ++n) {
            const double ratio = double(n) / d;
            values.push_back(ratio);
            values.push_back(ratio * 100);
            // Multiples of 0.1 and 0.01 bring binary noise along: n = 40 and d = 50 give
            // 0.5999999999999996, which the 15-digit rounding has to turn into 0.6.
            values.push_back((n * 0.1 - 3.7) / (d * 0.01));
        }
    }
    // Doubles of random bits over the exponents the values and percentages take, and beyond.
    std::mt19937_64 random(20240105);
    // The fixed seed gives each run the same doubles. The stored exponent lies between 983 and
    // 1082, so none of them is zero, subnormal, infinite or NaN; those kinds come from the table
    // above.
    for (int i = 0; i < 200000; ++i) {
        const uint64_t mantissa = random() & ((uint64_t(1) << 52) - 1);
        const uint64_t exponent = uint64_t(1023 - 40 + int(random() % 100)); // 2^-40 .. 2^59
        const uint64_t sign = random() & 1;
        // The layout of an IEEE double: the sign in bit 63, eleven exponent bits from bit 52, the
        // fraction below. The mask on the mantissa keeps it out of the exponent's bits.
        const uint64_t b = sign << 63 | exponent << 52 | mantissa;
        double v = 0.0;
        std::memcpy(&v, &b, sizeof v);
        values.push_back(v);
    }
    // The text route writes and reads the session's decimal mark, while the number must come out
    // the same under a point and under a comma.
    for (const LocaleInfo& locale : {us(), german()}) {
        ScopedUserLocale guard(locale);
        int compared = 0;
        for (const double v : values) {
            const std::optional<double> expected = throughText(v);
            const std::optional<double> fast = vb::CStrValue(v);
            // ASSERT ends the test at the first difference; with EXPECT one mistake could print
            // hundreds of thousands of lines. Seventeen digits are enough to tell any two doubles
            // apart in the message.
            ASSERT_EQ(fast.has_value(), expected.has_value()) << std::setprecision(17) << v;
            if (expected) {
                ASSERT_EQ(bits(*fast), bits(*expected)) << std::setprecision(17) << v << " gives " << *fast
                                                        << " instead of " << *expected;
                ++compared;
            }
        }
        // The sweeps alone make 200 * 241 * 3 = 144,600 and 200,000 values. Asking for more than
        // 250,000 real comparisons keeps the test from passing merely because both routes refuse
        // nearly everything.
        EXPECT_GT(compared, 250000);
    }
    ScopedUserLocale guard(us());
    // 300 / 7 is 42.857142857142854 as a double; the next check reaches the same 15-digit value by
    // way of a rounded ratio times 100. The inequality after them proves that the rounded and the
    // unrounded literal are different doubles, so a value left as it was would be noticed.
    EXPECT_EQ(*vb::CStrValue(300.0 / 7.0), 42.8571428571429);
    EXPECT_EQ(*vb::CStrValue(*vb::CStrValue(3.0 / 7.0) * 100), 42.8571428571429);
    EXPECT_NE(42.8571428571429, 42.857142857142854);
    // An exact half goes to the even digit: ...345.5 rises to ...346, while ...344.5 falls to
    // ...344.
    EXPECT_EQ(*vb::CStrValue(123456789012345.5), 123456789012346.0);
    EXPECT_EQ(*vb::CStrValue(123456789012344.5), 123456789012344.0);
    // An equality check would accept -0.0 here, so the sign bit is looked at directly.
    EXPECT_FALSE(std::signbit(*vb::CStrValue(-0.0)));
    // Cut to 15 digits the largest double becomes 1.79769313486232E+308, which is more than a
    // double can hold, so there is no value to return.
    EXPECT_FALSE(vb::CStrValue(1.7976931348623157e308));
    EXPECT_FALSE(vb::CStrValue(std::numeric_limits<double>::quiet_NaN()));
}

// A number made from values is rounded at the precision of the largest of them, from its exact
// decimal value, half to even; where it or the largest is 0 or not finite it stays as it is.
TEST(VbrtRoundAtDigitsOf, RoundsAtTheFifteenthDigitOfTheLargest)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The last place kept is 10^(e - digits + 1), where e is the decimal exponent of the largest.
    // With 15 digits, 25.3 gives 1E-13, 1.2 gives 1E-14 and 1e16 gives 100. Beside 1e16, then,
    // 50.5 becomes 100 and 49.5 becomes 0, while the exact halves 150 and 250 both end at the even
    // multiple, 200.
    struct Case {
        const char* name;
        double v, largest;
        int digits;
        double expected;
    } const cases[] = {
        {"the noise of a mean", 25.299999999999997, 25.3, 15, 25.3},
        {"a deviation of 1.1 and 1.2 as doubles", 0.049999999999999933, 1.2, 15, 0.05},
        {"digits beyond the largest's cut", 1.234567890123456, 10.0, 15, 1.2345678901235},
        {"half a unit of the last place and more goes up", 6e-15, 1.2, 15, 1e-14},
        {"less than half of it is 0", 4e-15, 1.2, 15, 0.0},
        {"a negative number that rounds to 0 is 0", -4e-15, 1.2, 15, 0.0},
        {"whole numbers at thousands", 123456789012345678.0, 1e17, 15, 123456789012346000.0},
        {"the fraction decides past the place", 50.5, 1e16, 15, 100.0},
        {"below half the place", 49.5, 1e16, 15, 0.0},
        {"an exact half goes to the even digit, up", 150.0, 1e16, 15, 200.0},
        {"an exact half goes to the even digit, down", 250.0, 1e16, 15, 200.0},
        {"nines carry into a new digit", 9.999999999999998, 9.0, 15, 10.0},
        {"three digits", 2.71828, 3.0, 3, 2.72},
        {"far below one", 2.0000000000000004e-300, 3e-300, 15, 2e-300},
        {"far above one", 2.0000000000000004e+300, 3e+300, 15, 2e+300},
        {"past the double range stays", 1.7976931348623157e308, 1.7976931348623157e308, 15, 1.7976931348623157e308},
        {"0", 0.0, 5.0, 15, 0.0},
        {"the largest 0", 1.23, 0.0, 15, 1.23},
        {"not finite", inf, 5.0, 15, inf},
    };
    for (const Case& c : cases) {
        const double got = vb::RoundAtDigitsOf(c.v, c.largest, c.digits);
        // The comparison is exact on purpose: the result has to be the very double that the
        // decimal literal stands for, not one next to it.
        EXPECT_EQ(got, c.expected) << c.name << std::setprecision(17) << ": " << got;
        // Needed beside the equality because -0.0 equals 0.0: -4e-15 has to come out as a zero
        // without a sign.
        EXPECT_EQ(std::signbit(got), std::signbit(c.expected)) << c.name;
    }
    // NaN is unequal even to itself, so this case cannot be a row of the table.
    EXPECT_TRUE(std::isnan(vb::RoundAtDigitsOf(std::nan(""), 1.0)));
    EXPECT_EQ(vb::RoundAtDigitsOf(0.3333333333333333, std::nan("")), 0.3333333333333333);
}

TEST(VbrtCStr, SinglesAndWholeNumbers)
{
    ScopedUserLocale guard(us());
    // A Single shows at most 7 digits. 12345678 has eight, so it is rounded to 1.234568 and moves
    // to exponent form, although a Double of that size would still be written in full.
    struct Case {
        float value;
        const char* expected;
    } cases[] = {
        {1234567.0f, "1234567"},
        {12345678.0f, "1.234568E+07"},
        {0.1f, "0.1"},
        {1.0f / 3.0f, "0.3333333"},
        {-0.00001f, "-1E-05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(text(vb::CStrSingle(c.value)), c.expected);
    }
    // This is -(2^53 + 1), which no double can hold. A whole number sent through the double
    // overload would come out with another last digit.
    EXPECT_EQ(text(vb::CStr(int64_t(-9007199254740993))), "-9007199254740993");
    EXPECT_EQ(text(vb::CStr(5)), "5");
}

// A decimal written in CStr's form with every digit it holds, in the session's decimal mark:
// fixed below 1E+15 and down to 1E-04, exponent form beyond; trailing zeros dropped.
TEST(VbrtCStr, DecimalsWithEveryDigit)
{
    // The value is digits * 10^exponent: 1234 with -7 is 0.0001234 and stays fixed, with -8 it is
    // 1.234E-05. All 17 digits of the first row survive, where CStr of a double would stop at 15.
    // The rows at -325 lie at or near the bottom of the double range, so a detour through a double
    // would lose digits there.
    struct Case {
        int64_t digits;
        int exponent;
        const char* expected; // in the English form
    } const cases[] = {
        {12036361632890625, -1, "1.2036361632890625E+15"},
        {9999999999999985, -1, "999999999999998.5"},
        {5, -2, "0.05"},
        {115, -2, "1.15"},
        {-75, -325, "-7.5E-324"},
        {816496580927726, -325, "8.16496580927726E-311"},
        {166111122910055, 0, "166111122910055"},
        {1150908518019880, 0, "1.15090851801988E+15"},
        {1234, -7, "0.0001234"},
        {1234, -8, "1.234E-05"},
        {25300, -3, "25.3"},
        {0, 0, "0"},
        {-3, 2, "-300"},
    };
    for (const LocaleInfo& locale : {us(), german()}) {
        ScopedUserLocale guard(locale);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.expected);
            QString expected = QString::fromLatin1(c.expected);
            // One table serves both sessions: no row has grouping, so the decimal mark is the only
            // character that differs.
            expected.replace(u'.', locale.decimalSeparator);
            EXPECT_EQ(vb::CStrDecimal(c.digits, c.exponent), expected);
        }
    }
}

TEST(VbrtCStr, StrAndRegionalSeparator)
{
    ScopedUserLocale guard(german());
    // The German session sets the two functions apart. CStr uses the regional comma; Str keeps the
    // point, puts a blank where a minus sign would stand and drops a lone zero before the point.
    // So 0.5 gives "0,5" and " .5", and -0.25 gives "-0,25" and "-.25".
    struct Case {
        double value;
        const char* cstr;
        const char* str;
    } cases[] = {
        {5.0, "5", " 5"},
        {-5.0, "-5", "-5"},
        {0.0, "0", " 0"},
        {1.5, "1,5", " 1.5"},
        {0.5, "0,5", " .5"},
        {-0.25, "-0,25", "-.25"},
        {1234.5, "1234,5", " 1234.5"},
        {1.5e-7, "1,5E-07", " 1.5E-07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cstr);
        EXPECT_EQ(text(vb::CStr(c.value)), c.cstr);
        EXPECT_EQ(text(vb::Str(c.value)), c.str);
    }
}

// ---------------------------------------------------------------------------------------------

struct NumberCase {
    double value;
    const char* pattern;
    const char* expected;
};

// Runs the rows under the session the caller has in force, so the caller must hold a
// ScopedUserLocale during the call. Begin and end pointers let tables of different lengths share
// it. The trace shows six decimals, so a value such as 1.5e-10 reads 0.000000 there and the
// pattern tells the rows apart.
void expectNumbers(const NumberCase* begin, const NumberCase* end)
{
    for (const NumberCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(std::string(c->pattern) + " <- " + std::to_string(c->value));
        EXPECT_EQ(text(vb::Format(c->value, QString::fromUtf8(c->pattern))), c->expected);
    }
}

TEST(VbrtFormatNumber, ProgramPatterns)
{
    ScopedUserLocale guard(us());
    // Halves go away from zero, 5.25 to 5.3 and -5.25 to -5.3, unlike the half-to-even of
    // CStrValue. A result of nothing but zeros loses its minus sign. Placeholders set a minimum of
    // integer digits, never a limit, so a nine-digit number passes whole through eight places.
    // Rounding can also raise the exponent: -9.9996 with three decimals becomes -10.000 and is
    // written -1.000E+1.
    const NumberCase cases[] = {
        {5, "#######0", "5"},
        {0, "#######0", "0"},
        {-5, "#######0", "-5"},
        {12345678.4, "#######0", "12345678"},
        {123456789, "#######0", "123456789"},
        {-5.25, "#####0.0", "-5.3"},
        {5.25, "#####0.0", "5.3"},
        {-0.04, "#####0.0", "0.0"},
        {1234567.891, "####0.00", "1234567.89"},
        {0.005, "####0.00", "0.01"},
        {0.125, "###0.000", "0.125"},
        {-0.0005, "###0.000", "-0.001"},
        {0.05, "##0.0000", "0.0500"},
        {99.99995, "##0.0000", "100.0000"},
        {12345, "0E+00", "1E+04"},
        {12345, "0.0E+00", "1.2E+04"},
        {0.00012345, "0.00E+00", "1.23E-04"},
        {123456, "0.000E+00", "1.235E+05"},
        {-12345, "0E+0", "-1E+4"},
        {0.5, "0.0E+0", "5.0E-1"},
        {1.5e-10, "0.00E+0", "1.50E-10"},
        {-9.9996, "0.000E+0", "-1.000E+1"},
        {9.96, "0.0E+00", "1.0E+01"},
        {1e100, "0.0E+00", "1.0E+100"},
        {0, "0.0E+00", "0.0E+00"},
        {0, "0E+0", "0E+0"},
    };
    expectNumbers(std::begin(cases), std::end(cases));
}

// Sections parted by semicolons serve positive, negative and zero values. A negative section
// prints no minus of its own, so -5 under "0;(0)" is "(5)"; left empty, it hands the value back to
// the first section and the minus returns. The section is chosen by the value, not by the rounded
// text: 0.001 is not zero, so it takes the first section and shows "0".
TEST(VbrtFormatNumber, PatternLanguage)
{
    ScopedUserLocale guard(us());
    // 1.005 lies slightly below its decimal as a double and still gives 1.01, because the rounding
    // works on the decimal digits. A comma after the last digit place divides by a thousand, so
    // 1234567 becomes 1234.567 and then 1,235; a percent sign multiplies by a hundred. Digits fill
    // the places from the right around literal characters: 1234 in "00-00" is "12-34".
    const NumberCase cases[] = {
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {0.125, "0.00", "0.13"},
        {1.005, "0.00", "1.01"},
        {-0.001, "0.00", "0.00"},
        {1e20, "0", "100000000000000000000"},
        {1234567.5, "#,##0.00", "1,234,567.50"},
        {-1234.5, "#,##0.00", "-1,234.50"},
        {999.999, "#,##0.00", "1,000.00"},
        {12, "#,##0", "12"},
        {1234567, "#,##0,", "1,235"},
        {0.256, "0%", "26%"},
        {0.07, "0.0%", "7.0%"},
        {5, "00", "05"},
        {123, "00", "123"},
        {5, "#.##", "5."},
        {0.5, "#.##", ".5"},
        {1.5, ".00", "1.50"},
        {5, "0 \"kg\"", "5 kg"},
        {5, "\\#0", "#5"},
        {-5, "$0.00", "-$5.00"},
        {1234, "00-00", "12-34"},
        {-5, "0;(0)", "(5)"},
        {-5, "0;;\"zero\"", "-5"},
        {0, "0;(0);\"zero\"", "zero"},
        {0.001, "0;(0);\"zero\"", "0"},
        {1.5, "", "1.5"},
        {1234.5, "Standard", "1,234.50"},
        {1234.5, "Fixed", "1234.50"},
        {0.5, "Percent", "50.00%"},
        {12345, "Scientific", "1.23E+04"},
        {1234.5, "General Number", "1234.5"},
        {0, "Yes/No", "No"},
        {-1, "True/False", "True"},
    };
    expectNumbers(std::begin(cases), std::end(cases));
}

TEST(VbrtFormatNumber, GermanSeparators)
{
    ScopedUserLocale guard(german());
    // Patterns are written alike in every session: their point marks the decimals and their comma
    // the grouping. Only the output takes the regional marks, so "#,##0.00" yields 1.234,50.
    const NumberCase cases[] = {
        {1234.5, "#,##0.00", "1.234,50"},
        {-5.25, "#####0.0", "-5,3"},
        {0.05, "##0.0000", "0,0500"},
        {1234567.891, "####0.00", "1234567,89"},
        {12345, "0.0E+00", "1,2E+04"},
        {1.5, "", "1,5"},
    };
    expectNumbers(std::begin(cases), std::end(cases));
}

// The readers' number patterns (digit placeholders alone) take a short way; a pattern with an empty
// quoted text after it goes the general way, and both give the same text for every value.
TEST(VbrtFormatNumber, PlainPatternsAsTheGeneralWay)
{
    // The spot checks further down address patterns and values by position. A new entry belongs at
    // the end of its table; put anywhere else, it shifts the indices and those checks look at
    // other texts.
    const char* const patterns[] = {"#######0", "#####0.0", "####0.00", "###0.000", "##0.0000", "0",
                                    "0.00",     "00",       "000.0",    "#",        "#.00",     "#0.",
                                    "#######0.00", "0.00E+00", "0E+00",    "##0.0E+0", "0.000e-00", "#0.0E+000"};
    const double values[] = {0.0, -0.0, 0.5, -0.5, 1.5, 2.5, -2.5, 0.05, 0.25, 0.125, 1.005, -0.004, -0.005,
                             0.0049999, 0.00005, -0.00005, 99.99995, 9.5, 99.5, 999.95, 12345678.4, 123456789,
                             -123456789.125, 1e15, 1e20, -1e20, 1.7976931348623157e308, -1e300, 4.9e-324, 1e-300,
                             3.4028234663852886e38, 0.1 + 0.2, 1.0 / 3.0, -2.0 / 3.0, 32760, -32768, 1e-5, 0.99995};
    // Checks each pair of pattern and value under one session and returns the texts pattern by
    // pattern. The guard ends with the call, so the English and the German run do not overlap.
    const auto forms = [&](const LocaleInfo& locale) {
        ScopedUserLocale guard(locale);
        std::vector<std::string> texts;
        for (const char* pattern : patterns)
            for (const double value : values) {
                const QString plain = QString::fromLatin1(pattern);
                const std::string fast = text(vb::Format(value, plain));
                const std::string general = text(vb::Format(value, plain + QStringLiteral("\"\"")));
                EXPECT_EQ(fast, general) << pattern << " <- " << std::setprecision(17) << value;
                texts.push_back(fast);
            }
        return texts;
    };
    const std::vector<std::string> us_ = forms(us());
    const std::vector<std::string> de = forms(german());
    // Some texts as they stand, under both decimal separators.
    const auto at = [&](const std::vector<std::string>& texts, size_t pattern, size_t value) -> std::string {
        // With 38 values to a pattern, value 3 of pattern 1 sits at 1 * 38 + 3 = 41: -0.5 under
        // "#####0.0".
        return texts[pattern * std::size(values) + value];
    };
    EXPECT_EQ(at(us_, 0, 1), "0");            // -0
    EXPECT_EQ(at(us_, 1, 3), "-0.5");
    EXPECT_EQ(at(us_, 0, 6), "-3");           // half away from zero
    EXPECT_EQ(at(us_, 3, 11), "-0.004");
    EXPECT_EQ(at(us_, 2, 12), "-0.01");
    EXPECT_EQ(at(us_, 2, 11), "0.00");        // no minus sign before zeros
    EXPECT_EQ(at(us_, 4, 16), "100.0000");
    EXPECT_EQ(at(de, 4, 16), "100,0000");
    EXPECT_EQ(at(de, 1, 21), "123456789,0");
    EXPECT_EQ(at(us_, 0, 24), "100000000000000000000");
    EXPECT_EQ(at(us_, 4, 29), "0.0000");      // 1e-300
    EXPECT_EQ(at(us_, 9, 0), "");             // "#" shows no digit for zero
    // "#" stands for no digit when the integer part is zero, so the text starts with the decimal
    // mark; a "0" in that place would force a digit.
    EXPECT_EQ(at(de, 10, 2), ",50");
    // The mark written in the pattern stays even though no decimals follow it: 0.05 rounds to 0
    // and keeps the point.
    EXPECT_EQ(at(us_, 11, 7), "0.");
    EXPECT_EQ(at(us_, 8, 5), "002.5");
    EXPECT_EQ(at(us_, 12, 22), "-123456789.13");
    EXPECT_EQ(at(us_, 13, 24), "1.00E+20");
    EXPECT_EQ(at(us_, 13, 1), "0.00E+00");
    EXPECT_EQ(at(de, 13, 29), "1,00E-300");
    EXPECT_EQ(at(us_, 14, 12), "-5E-03");
    // Three integer places first make 999.9995E-1 of the value. Rounded to one decimal that is
    // 1000.0, a digit too many, so the exponent moves up and the text is 100.0E+0.
    EXPECT_EQ(at(us_, 15, 16), "100.0E+0");  // 99.99995: three integer places
    // "e-" writes a sign for negative exponents only, where "E+" always writes one; the letter
    // keeps its case.
    EXPECT_EQ(at(us_, 16, 20), "1.235e07");
    // The smallest double, with the digits of the decimal it stands for (5E-324), never those of
    // its binary value (4.94065645841247E-324).
    EXPECT_EQ(at(de, 17, 28), "50,0E-325");
    // A random walk over magnitudes and digits.
    std::mt19937_64 random(48);
    ScopedUserLocale guard(german());
    for (int i = 0; i < 20000; ++i) {
        // The mantissa and the power of ten are drawn in separate statements, which fixes the
        // order of the draws. The engine's numbers are the same everywhere; what the distributions
        // make of them can differ between standard libraries, so no exact texts are expected here,
        // only that both ways agree.
        const double mantissa = std::uniform_real_distribution<double>(-10.0, 10.0)(random);
        const double value = mantissa * std::pow(10.0, std::uniform_int_distribution<int>(-8, 12)(random));
        // Cycling through the 18 patterns gives each of them over 1,100 of the 20,000 values.
        const QString pattern = QString::fromLatin1(patterns[size_t(i) % std::size(patterns)]);
        ASSERT_EQ(text(vb::Format(value, pattern)), text(vb::Format(value, pattern + QStringLiteral("\"\""))))
            << text(pattern) << " <- " << std::setprecision(17) << value;
    }
}

// ---------------------------------------------------------------------------------------------

struct DateCase {
    vb::Date date;
    const char* pattern;
    const char* expected;
};

// The date counterpart of expectNumbers, under the same condition: separators, month names and the
// order of the default form come from the session the caller holds.
void expectDates(const DateCase* begin, const DateCase* end)
{
    for (const DateCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(std::string(c->pattern) + " <- " + std::to_string(c->date.serial));
        EXPECT_EQ(text(vb::Format(c->date, QString::fromUtf8(c->pattern))), c->expected);
    }
}

// "m" has two meanings: it is the minute when it follows an hour and the month otherwise, so
// "yyyy-mm-dd hh:mm" uses both, while "n" is the minute wherever it stands. In "w ww q y" the
// Friday is day 6 of a week that starts on Sunday, in week 1, quarter 1 and on day 5 of the year.
TEST(VbrtFormatDate, Patterns)
{
    ScopedUserLocale guard(us());
    const vb::Date d = at(2024, 1, 5, 14, 7, 9); // a Friday
    // Times are rounded to the nearest second before they are taken apart, so 23:59:59.600 carries
    // into the next day and changes the date as well. The empty pattern leaves out a time of
    // midnight and leaves out the date on day 0; at serial 0.0, where both apply, the time is
    // shown. A number pattern formats the serial itself: 14:07:09 is 0.588 of a day, hence
    // 45296.59.
    const DateCase cases[] = {
        {d, "hh:nn:ss", "14:07:09"},
        {d, "h:n:s", "14:7:9"},
        {d, "yyyy/mm/dd", "2024/01/05"},
        {d, "mm/dd/yyyy", "01/05/2024"},
        {d, "dd.mm.yy", "05.01.24"},
        {d, "m/d/yy", "1/5/24"},
        {d, "yyyy/mm/dd hh:nn:ss", "2024/01/05 14:07:09"},
        {d, "hh:mm", "14:07"},
        {d, "yyyy-mm-dd hh:mm", "2024-01-05 14:07"},
        {d, "HH:MM:SS", "14:07:09"},
        {d, "h:mm AM/PM", "2:07 PM"},
        {d, "hh:nn a/p", "02:07 p"},
        {at(2024, 1, 5, 0, 30), "h:nn AM/PM", "12:30 AM"},
        {d, "mmm d, yyyy", "Jan 5, 2024"},
        {d, "dddd mmmm", "Friday January"},
        {d, "ddd", "Fri"},
        {d, "w ww q y", "6 1 1 5"},
        {at(2024, 12, 31), "y ww", "366 53"},
        {d, "\"at\" hh\\h", "at 14h"},
        {d, "", "01/05/2024 14:07:09"},
        {d, "c", "01/05/2024 14:07:09"},
        {at(2024, 1, 5), "", "01/05/2024"},
        {vb::TimeSerial(10, 20, 30), "", "10:20:30"},
        {vb::Date(0.0), "", "00:00:00"},
        {d, "Short Date", "01/05/2024"},
        {d, "Medium Date", "05-Jan-24"},
        {d, "Short Time", "14:07"},
        {at(2024, 1, 5, 10, 0, 0, 600), "hh:nn:ss", "10:00:01"},
        {at(2024, 1, 5, 23, 59, 59, 600), "yyyy/mm/dd hh:nn:ss", "2024/01/06 00:00:00"},
        {vb::Date(-1.25), "yyyy/mm/dd hh:nn", "1899/12/29 06:00"},
        {vb::Date(-0.5), "", "12:00:00"},
        {d, "0.00", "45296.59"},
    };
    expectDates(std::begin(cases), std::end(cases));
}

TEST(VbrtFormatDate, RegionalSeparatorsAndNames)
{
    const vb::Date d = at(2024, 1, 5, 14, 7, 9);
    {
        ScopedUserLocale guard(german());
        // The slash in a pattern stands for the session's date separator, so "yyyy/mm/dd" comes
        // out with points. The empty pattern takes the day-first order from the locale too.
        const DateCase cases[] = {
            {d, "yyyy/mm/dd", "2024.01.05"},
            {d, "", "05.01.2024 14:07:09"},
            {d, "dddd, d. mmmm", "Freitag, 5. Januar"},
            // Abbreviated names carry no full stop of their own: the pattern's dots stand alone.
            {at(2026, 12, 14), "dd.mmm.yyyy", "14.Dez.2026"},
            {d, "ddd, dd.mmm", "Fr, 05.Jan"},
        };
        expectDates(std::begin(cases), std::end(cases));
    }
    {
        ScopedUserLocale guard(japanese());
        const DateCase cases[] = {{d, "", "2024/01/05 14:07:09"}};
        expectDates(std::begin(cases), std::end(cases));
    }
    {
        // A locale put together by hand shows that the separators and the order are read from the
        // fields themselves: the slash gives "-", the colon gives "." and order 2 puts the year
        // first, in patterns and in the default form alike.
        LocaleInfo own;
        own.dateSeparator = QStringLiteral("-");
        own.timeSeparator = QStringLiteral(".");
        own.dateOrder = 2;
        ScopedUserLocale guard(own);
        const DateCase cases[] = {
            {d, "yyyy/mm/dd hh:nn", "2024-01-05 14.07"},
            {d, "", "2024-01-05 14.07.09"},
        };
        expectDates(std::begin(cases), std::end(cases));
    }
}

TEST(VbrtFormatText, NumbersDatesAndText)
{
    ScopedUserLocale guard(us());
    // Text that reads as a number or a date is formatted as one; other text passes unchanged
    // through a number pattern. "@" pads with blanks and "&" does not. Characters fill the places
    // from the right, or from the left after "!". With more characters than places the surplus
    // goes in front: "abcdef" has two more than "@@-@@" takes, which gives "abcd-ef".
    struct Case {
        const char* value;
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"1234.5", "#,##0.00", "1,234.50"},
        {" -2.5 ", "0", "-3"},
        {"2024-01-05", "yyyy/mm/dd", "2024/01/05"},
        {"abc", "0.00", "abc"},
        {"A", "000", "A"},
        {"abc", "@@@@@", "  abc"},
        {"abc", "!@@@@@", "abc  "},
        {"abcdef", "@@-@@", "abcd-ef"},
        {"ab", "&&&&", "ab"},
        {"abc", ">", "ABC"},
        {"12", "@@@@", "  12"},
        {"1.50", "", "1.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " <- " + c.value);
        EXPECT_EQ(text(vb::Format(QString::fromUtf8(c.value), QString::fromUtf8(c.pattern))), c.expected);
    }
    // This guard lies over the English one and ends before it. The same "1,5" would be 15 in the
    // English session, where the comma is grouping.
    ScopedUserLocale de(german());
    EXPECT_EQ(text(vb::Format(QStringLiteral("1,5"), QStringLiteral("0.00"))), "1,50");
}

// ---------------------------------------------------------------------------------------------

TEST(VbrtParse, Val)
{
    ScopedUserLocale guard(german()); // Val never follows the region
    // Blanks, tabs and line breaks are skipped even between digits, and reading stops at the first
    // character that does not fit. Hex of up to four digits is a signed 16-bit number, so &HFFFF
    // is -1; a trailing "&" makes it a 32-bit one, 65535. "d" marks an exponent as "e" does, and a
    // value too small for a double becomes 0.
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {" 1 2 3", 123},     {"12abc", 12},       {"1.5e3", 1500},      {"&HFF", 255},
        {"&HFFFF", -1},      {"&H8000", -32768},  {"&HFFFF&", 65535},   {"&H10000", 65536},
        {"&HFFFFFFFF", -1},  {"&O17", 15},        {"abc", 0},           {"", 0},
        {"-.5", -0.5},       {"1,5", 1},          {"1.5", 1.5},         {"\t-1\n2.5", -12.5},
        {"1.2.3", 1.2},      {"1e", 1},           {"2d2", 200},         {"--5", 0},
        {"1e-400", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(vb::Val(QString::fromUtf8(c.text)), c.expected);
    }
    // Too large is an error where too small is not: 1e400 exceeds a double, and nine hex digits
    // with a leading 1 need 33 bits.
    EXPECT_EQ(errorOf([] { vb::Val(QStringLiteral("1e400")); }), 6);
    EXPECT_EQ(errorOf([] { vb::Val(QStringLiteral("&H100000000")); }), 6);
}

TEST(VbrtParse, IsNumericAndCDbl)
{
    // The value is read only where numeric is true. In the English table the other rows must make
    // CDbl raise error 13, so the two functions have to agree on what a number is.
    struct Case {
        const char* text;
        bool numeric;
        double value;
    };
    {
        ScopedUserLocale guard(us());
        // The width of digit groups is not checked: a comma between integer digits is passed over,
        // so "1,5" is 15. A comma at the start or the end is refused.
        const Case cases[] = {
            {"12", true, 12},       {" -1.5 ", true, -1.5}, {"1e5", true, 1e5},     {"1,000", true, 1000},
            {"1,234.5", true, 1234.5}, {"&H1F", true, 31},  {"&HFFFF", true, -1},   {"+.5", true, 0.5},
            {"5.", true, 5},        {"1E-3", true, 0.001},  {"", false, 0},         {" ", false, 0},
            {"abc", false, 0},      {"1.2.3", false, 0},    {"--1", false, 0},      {"1,", false, 0},
            {",5", false, 0},       {"1e", false, 0},       {"12abc", false, 0},    {".", false, 0},
            {"1,5", true, 15},      {"1/5/2024", false, 0},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            const QString t = QString::fromUtf8(c.text);
            EXPECT_EQ(vb::IsNumeric(t), c.numeric);
            if (c.numeric) {
                EXPECT_EQ(vb::CDbl(t), c.value);
            } else {
                EXPECT_EQ(errorOf([&] { vb::CDbl(t); }), 13);
            }
        }
        // The text has the form of a number and only its size is wrong, so the error is 6 for
        // overflow, not 13 for a type mismatch.
        EXPECT_EQ(errorOf([] { vb::CDbl(QStringLiteral("1e400")); }), 6);
    }
    {
        ScopedUserLocale guard(german());
        // The roles of the marks are swapped: "1.5" is 15, as the point is grouping here, and a
        // second decimal comma makes the text no number at all.
        const Case cases[] = {
            {"1,5", true, 1.5}, {"1.234,5", true, 1234.5}, {"-0,25", true, -0.25},
            {"1,2,3", false, 0}, {"1.5", true, 15},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            const QString t = QString::fromUtf8(c.text);
            EXPECT_EQ(vb::IsNumeric(t), c.numeric);
            if (c.numeric) {
                EXPECT_EQ(vb::CDbl(t), c.value);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------

TEST(VbrtWholeNumbers, RoundingAndRange)
{
    // The texts of an English session.
    const ScopedUserLocale english(us());
    // Rounding goes half to even and comes before the range check. So CInt takes -32768.5, which
    // becomes -32768, but refuses 32767.5, which becomes 32768; CByte takes -0.5 as 0 and refuses
    // -0.6 as -1. Mod rounds its operands first: 5.5 Mod 2 is 6 Mod 2, and a divisor of 0.4
    // becomes 0 and raises error 11. Its result has the sign of the dividend.
    struct Case {
        const char* name;
        // Converting each result to double lets functions of different return types share one
        // table; the whole numbers used here fit a double exactly.
        std::function<double()> call;
        double expected; // ignored when an error is expected
        int error;
    } cases[] = {
        {"CInt(2.5)", [] { return double(vb::CInt(2.5)); }, 2, 0},
        {"CInt(3.5)", [] { return double(vb::CInt(3.5)); }, 4, 0},
        {"CInt(-2.5)", [] { return double(vb::CInt(-2.5)); }, -2, 0},
        {"CInt(-3.5)", [] { return double(vb::CInt(-3.5)); }, -4, 0},
        {"CInt(32767.4)", [] { return double(vb::CInt(32767.4)); }, 32767, 0},
        {"CInt(-32768.5)", [] { return double(vb::CInt(-32768.5)); }, -32768, 0},
        {"CInt(32767.5)", [] { return double(vb::CInt(32767.5)); }, 0, 6},
        {"CInt(-32769)", [] { return double(vb::CInt(-32769.0)); }, 0, 6},
        {"CInt(\"2.5\")", [] { return double(vb::CInt(QStringLiteral("2.5"))); }, 2, 0},
        {"CInt(\"x\")", [] { return double(vb::CInt(QStringLiteral("x"))); }, 0, 13},
        {"CLng(2147483647.4)", [] { return double(vb::CLng(2147483647.4)); }, 2147483647, 0},
        {"CLng(2147483647.5)", [] { return double(vb::CLng(2147483647.5)); }, 0, 6},
        {"CLng(\"-1,000\")", [] { return double(vb::CLng(QStringLiteral("-1,000"))); }, -1000, 0},
        {"CByte(255.4)", [] { return double(vb::CByte(255.4)); }, 255, 0},
        {"CByte(255.5)", [] { return double(vb::CByte(255.5)); }, 0, 6},
        {"CByte(-0.5)", [] { return double(vb::CByte(-0.5)); }, 0, 0},
        {"CByte(-0.6)", [] { return double(vb::CByte(-0.6)); }, 0, 6},
        {"CSng(1.5)", [] { return double(vb::CSng(1.5)); }, 1.5, 0},
        {"CSng(1e39)", [] { return double(vb::CSng(1e39)); }, 0, 6},
        {"Int(-1.5)", [] { return vb::Int(-1.5); }, -2, 0},
        {"Fix(-1.5)", [] { return vb::Fix(-1.5); }, -1, 0},
        {"Int(1.5)", [] { return vb::Int(1.5); }, 1, 0},
        {"Round(2.5)", [] { return vb::Round(2.5); }, 2, 0},
        {"Round(3.5)", [] { return vb::Round(3.5); }, 4, 0},
        {"Round(-2.5)", [] { return vb::Round(-2.5); }, -2, 0},
        {"Round(0.125,2)", [] { return vb::Round(0.125, 2); }, 0.12, 0},
        {"Round(0.375,2)", [] { return vb::Round(0.375, 2); }, 0.38, 0},
        {"Round(2.675,2)", [] { return vb::Round(2.675, 2); }, 2.67, 0}, // 2.67499999...
        {"Round(1.23456,3)", [] { return vb::Round(1.23456, 3); }, 1.235, 0},
        {"Round(1,23)", [] { return vb::Round(1.0, 23); }, 0, 5},
        {"Round(1,-1)", [] { return vb::Round(1.0, -1); }, 0, 5},
        {"5.5 Mod 2", [] { return double(vb::Mod(5.5, 2)); }, 0, 0},
        {"-7 Mod 3", [] { return double(vb::Mod(-7, 3)); }, -1, 0},
        {"7 Mod -3", [] { return double(vb::Mod(7, -3)); }, 1, 0},
        {"5 Mod 0.4", [] { return double(vb::Mod(5, 0.4)); }, 0, 11},
        {"5 Mod 0", [] { return double(vb::Mod(5, 0)); }, 0, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.error != 0) {
            EXPECT_EQ(errorOf([&] { c.call(); }), c.error);
        } else {
            double value = 0;
            // The call runs inside errorOf so that an unexpected error is reported as its number,
            // next to the name of the row.
            EXPECT_EQ(errorOf([&] { value = c.call(); }), 0);
            EXPECT_EQ(value, c.expected);
        }
    }
}

TEST(VbrtWholeNumbers, HexOctAndTrim)
{
    // Negative numbers are written as 32-bit two's complement: -1 is eight F's in hex and, as 32
    // bits are ten groups of three and two bits more, a 3 and ten 7's in octal.
    struct Case {
        int64_t value;
        const char* hex;
        const char* oct;
    } cases[] = {
        {255, "FF", "377"},
        {0, "0", "0"},
        {-1, "FFFFFFFF", "37777777777"},
        {-2147483648LL, "80000000", "20000000000"},
        {8, "8", "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(text(vb::Hex(c.value)), c.hex);
        EXPECT_EQ(text(vb::Oct(c.value)), c.oct);
    }
    EXPECT_EQ(text(vb::Trim(QStringLiteral("  a b  "))), "a b");
    // Only blanks are trimmed; a tab counts as text and stays.
    EXPECT_EQ(text(vb::Trim(QStringLiteral("\ta\t"))), "\ta\t");
    EXPECT_EQ(text(vb::LTrim(QStringLiteral("  a  "))), "a  ");
    EXPECT_EQ(text(vb::RTrim(QStringLiteral("  a  "))), "  a");
}

// ---------------------------------------------------------------------------------------------

TEST(VbrtDates, SerialsAndParts)
{
    // Serials count days from 1899-12-30, which is day 0; earlier dates are negative.
    EXPECT_EQ(vb::DateSerial(2024, 1, 5).serial, 45296.0);
    EXPECT_EQ(vb::DateSerial(1899, 12, 30).serial, 0.0);
    EXPECT_EQ(vb::DateSerial(1899, 12, 29).serial, -1.0);
    // Parts out of range carry over. Day 0 is the last day of the month before, so March 0 of 2024
    // is February 29. Month 0 with day -1 starts from December 2023 and goes back past November 30
    // to November 29.
    EXPECT_EQ(vb::DateSerial(2024, 13, 1), vb::DateSerial(2025, 1, 1));
    EXPECT_EQ(vb::DateSerial(2024, 3, 0), vb::DateSerial(2024, 2, 29));
    EXPECT_EQ(vb::DateSerial(2024, 0, -1), vb::DateSerial(2023, 11, 29));
    // Two-digit years up to 29 belong to the 2000s and those from 30 to the 1900s. The century is
    // settled before the carry: 99 with month 13 is 1999 first and then January 2000.
    EXPECT_EQ(vb::DateSerial(29, 1, 1), vb::DateSerial(2029, 1, 1));
    EXPECT_EQ(vb::DateSerial(30, 1, 1), vb::DateSerial(1930, 1, 1));
    EXPECT_EQ(vb::DateSerial(99, 13, 1), vb::DateSerial(2000, 1, 1));
    // Dates run from year 100 to year 9999. The limit applies to the result after the carry: the
    // year 100 is allowed, but its January 0 falls in the year 99.
    EXPECT_EQ(errorOf([] { vb::DateSerial(10000, 1, 1); }), 5);
    EXPECT_EQ(errorOf([] { vb::DateSerial(100, 1, 0); }), 5);

    EXPECT_EQ(vb::TimeSerial(12, 0, 0).serial, 0.5);
    // 1/24 has no exact binary form, so this check allows the last bits to differ, unlike the half
    // day above.
    EXPECT_DOUBLE_EQ(vb::TimeSerial(25, 0, 0).serial, 1.0 + 1.0 / 24.0);
    EXPECT_EQ(vb::TimeSerial(0, 90, 0), vb::TimeSerial(1, 30, 0));
    // Back from day 0: one minute before 1899-12-30 00:00.
    const vb::Date early = vb::TimeSerial(0, -1, 0);
    // Below zero the whole part still names the day and the fraction still counts forward from its
    // midnight. 23:59 on day -1 is therefore about -1.9993, not the -0.0007 that plain arithmetic
    // would give.
    EXPECT_EQ(vb::Day(early), 29);
    EXPECT_EQ(vb::Hour(early), 23);
    EXPECT_EQ(vb::Minute(early), 59);

    // Weekdays count from Sunday as 1, so a Friday is 6 and day 0, a Saturday, is 7. The parts are
    // taken after rounding to the second: half a second before midnight on February 29 already
    // belongs to March 1. -0.5 is noon of day 0, the same moment as 0.5.
    struct Case {
        vb::Date date;
        int year, month, day, hour, minute, second, weekday;
    } cases[] = {
        {at(2024, 1, 5, 14, 7, 9), 2024, 1, 5, 14, 7, 9, 6},
        {vb::Date(-1.25), 1899, 12, 29, 6, 0, 0, 6},
        {vb::Date(-0.5), 1899, 12, 30, 12, 0, 0, 7},
        {vb::Date(0.0), 1899, 12, 30, 0, 0, 0, 7},
        {at(2024, 1, 5, 10, 0, 0, 600), 2024, 1, 5, 10, 0, 1, 6},
        {at(2024, 2, 29, 23, 59, 59, 500), 2024, 3, 1, 0, 0, 0, 6},
        {at(100, 1, 1), 100, 1, 1, 0, 0, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.serial);
        EXPECT_EQ(vb::Year(c.date), c.year);
        EXPECT_EQ(vb::Month(c.date), c.month);
        EXPECT_EQ(vb::Day(c.date), c.day);
        EXPECT_EQ(vb::Hour(c.date), c.hour);
        EXPECT_EQ(vb::Minute(c.date), c.minute);
        EXPECT_EQ(vb::Second(c.date), c.second);
        EXPECT_EQ(vb::Weekday(c.date), c.weekday);
    }
    // With Monday as the first day the same Friday is 5 instead of 6. First days outside the valid
    // range, such as 8, raise error 5.
    EXPECT_EQ(vb::Weekday(at(2024, 1, 5), 2), 5); // Monday first
    EXPECT_EQ(errorOf([] { vb::Weekday(vb::Date(0.0), 8); }), 5);
}

TEST(VbrtDates, QtConversions)
{
    const vb::Date d = at(2024, 1, 5, 10, 20, 30, 123);
    EXPECT_EQ(d.date(), QDate(2024, 1, 5));
    // time() keeps the milliseconds, where Hour, Minute and Second round to the whole second.
    EXPECT_EQ(d.time(), QTime(10, 20, 30, 123));
    // A serial knows no time zone. UTC keeps the clock time as it is, with no hour missing or
    // doubled by a change to summer time.
    EXPECT_EQ(d.toQDateTime(), QDateTime(QDate(2024, 1, 5), QTime(10, 20, 30, 123), QTimeZone::utc()));
    EXPECT_EQ(vb::Date::fromQDateTime(d.toQDateTime()), d);

    // One millisecond later makes this serial smaller, not larger: before day 0 the fraction is
    // added to the size of a negative number. Serials of such dates therefore cannot be ordered by
    // comparing them directly.
    const vb::Date early = at(1899, 12, 29, 6, 0, 0, 1);
    EXPECT_LT(early.serial, -1.25);
    EXPECT_GT(early.serial, -1.2501);
    EXPECT_EQ(early.date(), QDate(1899, 12, 29));
    EXPECT_EQ(early.time(), QTime(6, 0, 0, 1));
    EXPECT_EQ(vb::Date(-1.25).date(), QDate(1899, 12, 29));
    EXPECT_EQ(vb::Date(-1.25).time(), QTime(6, 0));

    const vb::Date now = vb::Now();
    const QDateTime local = QDateTime::currentDateTime();
    EXPECT_EQ(now.time().msec(), 0);
    // The local clock time is labelled as UTC to match toQDateTime; otherwise the zone's offset
    // would enter the difference. Two seconds allow for the clock moving on between the two
    // readings and for Now giving whole seconds.
    EXPECT_LE(std::abs(now.toQDateTime().secsTo(QDateTime(local.date(), local.time(), QTimeZone::utc()))), 2);
}

TEST(VbrtDates, DateAdd)
{
    // Steps by month, quarter and year keep the day where they can and otherwise fall back to the
    // last day of the target month: January 31 plus a month is February 29, and February 29 plus a
    // year is February 28. "d", "y" and "w" all add days; only "ww" adds weeks. The case of the
    // interval does not matter.
    struct Case {
        const char* interval;
        double number;
        vb::Date from;
        vb::Date expected;
    } cases[] = {
        {"m", 1, at(2024, 1, 31), at(2024, 2, 29)},
        {"m", -1, at(2024, 3, 31, 10, 30), at(2024, 2, 29, 10, 30)},
        {"M", 13, at(2023, 12, 15), at(2025, 1, 15)},
        {"yyyy", 1, at(2024, 2, 29), at(2025, 2, 28)},
        {"q", -1, at(2024, 5, 31), at(2024, 2, 29)},
        {"d", -1, vb::Date(0.0), vb::Date(-1.0)},
        {"y", 1, at(2024, 12, 31), at(2025, 1, 1)},
        {"w", 2, at(2024, 1, 5), at(2024, 1, 7)},
        {"ww", 1, at(2024, 1, 5), at(2024, 1, 12)},
        {"h", 1, vb::Date(-1.25), at(1899, 12, 29, 7)},
        {"h", 25, at(2024, 1, 5, 23), at(2024, 1, 7, 0)},
        {"n", 90, at(2024, 1, 5, 10), at(2024, 1, 5, 11, 30)},
        {"s", -1, at(2024, 1, 1), at(2023, 12, 31, 23, 59, 59)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.interval) + " " + std::to_string(c.number));
        // Serials are compared exactly, so an hour added must give the same double as building the
        // later time from its parts, with no error left over from adding fractions of a day.
        EXPECT_EQ(vb::DateAdd(QString::fromUtf8(c.interval), c.number, c.from).serial, c.expected.serial);
    }
    EXPECT_EQ(errorOf([] { vb::DateAdd(QStringLiteral("x"), 1, vb::Date(0.0)); }), 5);
    // Both ends of the date range are guarded: a step to the year 10000 or to the day before
    // January 1 of the year 100 raises error 5, as an unknown interval does.
    EXPECT_EQ(errorOf([] { vb::DateAdd(QStringLiteral("yyyy"), 1, at(9999, 6, 1)); }), 5);
    EXPECT_EQ(errorOf([] { vb::DateAdd(QStringLiteral("d"), -1, at(100, 1, 1)); }), 5);
}

TEST(VbrtDates, DateDiff)
{
    // Most intervals count the boundaries crossed, not the time passed: one day from December 31
    // to January 1 is a whole year, while 10:00 to 10:59:59 is no hour. "ww" counts the Sundays
    // reached, but "w" counts full weeks, so 13 days make 1. From -1.25 to -1.5 is forward in
    // time, 6:00 to 12:00, hence 21600 seconds. Going backward gives a negative count.
    struct Case {
        const char* interval;
        vb::Date from;
        vb::Date to;
        int64_t expected;
    } cases[] = {
        {"yyyy", at(2023, 12, 31), at(2024, 1, 1), 1},
        {"yyyy", at(2024, 1, 1), at(2024, 12, 31), 0},
        {"q", at(2024, 3, 31), at(2024, 4, 1), 1},
        {"m", at(2024, 1, 31), at(2024, 2, 1), 1},
        {"m", at(2024, 2, 1), at(2024, 1, 31), -1},
        {"d", at(2024, 1, 5, 23), at(2024, 1, 6, 1), 1},
        {"d", at(2024, 1, 5, 1), at(2024, 1, 5, 23), 0},
        {"d", vb::Date(-1.25), vb::Date(0.5), 1},
        {"w", at(2024, 1, 1), at(2024, 1, 14), 1},
        {"ww", at(2024, 1, 6), at(2024, 1, 7), 1}, // Saturday to Sunday
        {"ww", at(2024, 1, 7), at(2024, 1, 13), 0},
        {"h", at(2024, 1, 5, 10, 59), at(2024, 1, 5, 11, 0), 1},
        {"h", at(2024, 1, 5, 10), at(2024, 1, 5, 10, 59, 59), 0},
        {"n", at(2024, 1, 5, 10, 0, 59), at(2024, 1, 5, 10, 1, 0), 1},
        {"s", at(2024, 1, 5, 10), at(2024, 1, 5, 10, 1, 30), 90},
        {"s", vb::Date(-1.25), vb::Date(-1.5), 21600},
        {"s", at(2024, 1, 6), at(2024, 1, 5, 23, 59, 59), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.interval) + " " + std::to_string(c.from.serial) + " " + std::to_string(c.to.serial));
        EXPECT_EQ(vb::DateDiff(QString::fromUtf8(c.interval), c.from, c.to), c.expected);
    }
    EXPECT_EQ(errorOf([] { vb::DateDiff(QStringLiteral("x"), vb::Date(), vb::Date()); }), 5);
}

TEST(VbrtDates, CDateAndIsDate)
{
    struct Case {
        const char* text;
        const char* expected; // yyyy-mm-dd hh:nn:ss, or nullptr for no date
    };
    // Holds IsDate and CDate to the same answer: a text is either a date for both, or refused by
    // the one and error 13 from the other. The result is formatted under the caller's session, so
    // the colons of the pattern turn into that session's time separator.
    auto check = [](const Case* begin, const Case* end) {
        for (const Case* c = begin; c != end; ++c) {
            SCOPED_TRACE(c->text);
            const QString t = QString::fromUtf8(c->text);
            EXPECT_EQ(vb::IsDate(t), c->expected != nullptr);
            if (c->expected) {
                EXPECT_EQ(text(vb::Format(vb::CDate(t), QStringLiteral("yyyy-mm-dd hh:nn:ss"))), c->expected);
            } else {
                EXPECT_EQ(errorOf([&] { vb::CDate(t); }), 13);
            }
        }
    };
    {
        ScopedUserLocale guard(us());
        // Day and month are never swapped to rescue a text: "13/1/2024" is refused, as month 13
        // does not exist. A time alone falls on day 0, and 12:15 am is a quarter past midnight. A
        // date needs its year, so "1/5" is refused, and so is a single number.
        const Case cases[] = {
            {"1/5/2024", "2024-01-05 00:00:00"},
            {" 01/05/2024 10:20 ", "2024-01-05 10:20:00"},
            {"1/5/2024 10:20:30 PM", "2024-01-05 22:20:30"},
            {"12:15 am", "1899-12-30 00:15:00"},
            {"1/5/24", "2024-01-05 00:00:00"},
            {"2024-01-05", "2024-01-05 00:00:00"},
            {"2024-01-05 10:20:30", "2024-01-05 10:20:30"},
            {"5-Jan-2024", "2024-01-05 00:00:00"},
            {"January 5, 2024", "2024-01-05 00:00:00"},
            {"10:20", "1899-12-30 10:20:00"},
            {"2/29/2024", "2024-02-29 00:00:00"},
            {"2024/02/30", nullptr},
            {"2/29/2023", nullptr},
            {"13/1/2024", nullptr},
            {"25:00", nullptr},
            {"10:60", nullptr},
            {"1/5", nullptr},
            {"abc", nullptr},
            {"12", nullptr},
            {"", nullptr},
        };
        check(std::begin(cases), std::end(cases));
        // Compared as dates, not as text, so a difference smaller than the second shown by the
        // pattern would be found here.
        EXPECT_EQ(vb::CDate(QStringLiteral("10:20")), vb::TimeSerial(10, 20, 0));
        EXPECT_EQ(vb::CDate(QStringLiteral("1/5/2024")), vb::DateSerial(2024, 1, 5));
    }
    {
        ScopedUserLocale guard(german());
        // Day first: "05/13/2024" would need a month 13 and is refused, although the same text is
        // valid in an English session. A year-first text and the German month name are read as
        // well.
        const Case cases[] = {
            {"05.01.2024", "2024-01-05 00:00:00"},
            {"5.1.24 10:20:30", "2024-01-05 10:20:30"},
            {"2024-01-05", "2024-01-05 00:00:00"},
            {"5. Januar 2024", "2024-01-05 00:00:00"},
            {"31.02.2024", nullptr},
            {"05/13/2024", nullptr},
        };
        check(std::begin(cases), std::end(cases));
    }
    {
        ScopedUserLocale guard(japanese());
        const Case cases[] = {
            {"2024/01/05 10:20:30", "2024-01-05 10:20:30"},
            {"24/1/5", "2024-01-05 00:00:00"},
            {"2024/02/30", nullptr},
        };
        check(std::begin(cases), std::end(cases));
    }
    {
        // Dates and times that share their separator.
        LocaleInfo own;
        // With the same point in both roles only the number of parts tells them apart: three
        // numbers are a date, two are a time. The expected texts have points in the time because
        // the colons of the checking pattern take this separator, while its hyphens stay as
        // written.
        own.decimalSeparator = QStringLiteral(",");
        own.thousandSeparator = QStringLiteral(" ");
        own.dateSeparator = QStringLiteral(".");
        own.timeSeparator = QStringLiteral(".");
        own.dateOrder = 1;
        ScopedUserLocale guard(own);
        const Case cases[] = {
            {"5.1.2024 10.20", "2024-01-05 10.20.00"},
            {"10.20", "1899-12-30 10.20.00"},
            {"5.1.2024", "2024-01-05 00.00.00"},
        };
        check(std::begin(cases), std::end(cases));
    }
}

} // namespace

// Stored numbers and dates read the same in every session: both decimal marks, never grouping,
// the date forms of every session, and no value where a text does not tell day from month.
TEST(VbrtStored, NumbersAndDatesAsFilesKeepThem)
{
    // The session changes, but the expected results do not: each table below is the same for all
    // three.
    for (const char* locale : {"en_US", "de_DE", "ja_JP"}) {
        SCOPED_TRACE(locale);
        ScopedUserLocale session(LocaleInfo::fromName(QString::fromLatin1(locale)));
        struct Number {
            const char* text;
            std::optional<double> value;
        };
        // A single comma or point is the decimal mark, so "1,534" is 1.534 even in the English
        // session, where CDbl would read 1534. Two different marks could only mean grouping, so
        // such a text gives no value. Neither does a number beyond a double: the answer is an
        // empty optional, not an error.
        const Number numbers[] = {
            {"839.8", 839.8},      {"839,8", 839.8},       {"1,534", 1.534},     {" -0.25 ", -0.25},
            {".5", 0.5},           {"1,5E-05", 1.5e-05},   {"1E+308", 1e308},    {"5000", 5000.0},
            {"1.234,5", std::nullopt}, {"1,234.5", std::nullopt}, {"1 000", std::nullopt}, {"", std::nullopt},
            {"OVER", std::nullopt}, {"1E+400", std::nullopt}, {"nan", std::nullopt}, {"1E", std::nullopt},
        };
        for (const Number& n : numbers)
            EXPECT_EQ(vb::StoredNumber(QString::fromLatin1(n.text)), n.value) << n.text;
        for (const double v : {839.8, -0.25, 0.5, 1.5e-05, 1e20, 123456789012345.0, 0.0}) {
            const QString text = vb::StoredText(v);
            EXPECT_FALSE(text.contains(u',')) << text.toStdString();
            // The number expected back is the one CStr's digits hold, which need not be v bit for
            // bit; hence the comparison with CStrValue.
            EXPECT_EQ(vb::StoredNumber(text), vb::CStrValue(v)) << text.toStdString();
        }

        // In March 5 both numbers could be the month, in March 13 only one can. May 3 is the other
        // reading of the text "03/05/2024".
        const vb::Date march5 = vb::Date::fromDateAndTime(QDate(2024, 3, 5), QTime(10, 20, 30));
        const vb::Date march13 = vb::Date::fromDateAndTime(QDate(2024, 3, 13), QTime(10, 20, 30));
        const vb::Date may3 = vb::Date::fromDateAndTime(QDate(2024, 5, 3), QTime(10, 20, 30));
        // The stored form has the year first and slashes in every session; a German Format with
        // the same pattern would write points.
        EXPECT_EQ(vb::StoredDateText(march5), QStringLiteral("2024/03/05 10:20:30"));
        struct Dated {
            const char* text;
            std::optional<vb::Date> date;
        };
        // A year in front settles the order, and points mean day first. With slashes and the year
        // last, a number above 12 has to decide: 03/13 and 13/03 are both March 13, while 03/05
        // stays open and gives no date. Impossible days or hours and month names give none either.
        const Dated dates[] = {
            {"2024/03/05 10:20:30", march5},  {"2024-03-05 10:20:30", march5}, {"05.03.2024 10:20:30", march5},
            {"03/13/2024 10:20:30", march13}, {"13/03/2024 10:20:30", march13},
            {"03/05/2024 10:20:30", std::nullopt}, {"2024/02/30 10:20:30", std::nullopt},
            {"2024/03/05 25:00:00", std::nullopt}, {"5 March 2024", std::nullopt}, {"", std::nullopt},
        };
        for (const Dated& d : dates)
            EXPECT_EQ(vb::StoredDate(QString::fromLatin1(d.text)), d.date) << d.text;
        // Within a recording the undecided reading is the one that falls there.
        EXPECT_EQ(vb::StoredDate(QStringLiteral("03/05/2024 10:20:30"), vb::Date(march5.serial - 1), vb::Date(march5.serial + 1)),
                  march5);
        // The same text as before, now with limits one day either side of May 3: March 5 lies
        // outside them, so the day-first reading is taken.
        EXPECT_EQ(vb::StoredDate(QStringLiteral("03/05/2024 10:20:30"), vb::Date(may3.serial - 1), vb::Date(may3.serial + 1)), may3);
        // Limits that run from one reading to the other favour neither, so the text stays
        // undecided.
        EXPECT_EQ(vb::StoredDate(QStringLiteral("03/05/2024 10:20:30"), march5, may3), std::nullopt);
    }
}
