// An axis of any limits and steps is drawn with a bounded number of numbers, grid lines and
// sub-ticks: limits one double apart, far beyond what a pixel or a number can part, or so large
// that their distance overflows, and steps below what numbers of that size can tell apart. A
// step that gives more numbers than the axis has room for numbers every n-th of its multiples,
// none over another; a logarithmic axis takes any positive limits as they are.

#include "ChartTestSupport.h"
#include "fixtures/AxisTexts.h"
#include "platform/chart/ChartModel.h"
#include "platform/locale/LocaleInfo.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>
#include <gtest/gtest.h>

using namespace platform::chart;
using namespace chart_test;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kDenormal = std::numeric_limits<double>::denorm_min();

double after(double v)
{
    return std::nextafter(v, kInf);
}

} // namespace

TEST(ChartAxisRange, LimitsAndStepsOfAnySizeAreNumberedWithFewDistinctNumbers)
{
    const platform::ScopedUserLocale locale(platform::LocaleInfo::fromName(QStringLiteral("en_US")));
    struct Case {
        const char* name;
        double min, max;
        double interval = 0; // of the numbers, the sub-grid and the grid; 0 automatic, no sub-grid
        bool logarithmic = false;
        int fewest = 2;  // numbers the axis shows at least
        int most = 30;   // and at most
        bool keptAsSet = false; // the limits shown as they are
        bool inView = true;     // limits within kAxisMostValue lie in the plot
        int height = 300;       // of the chart
    };
    const Case cases[] = {
        {"one double apart near 1e16", 1e16, after(1e16)},
        {"one double apart near 1e16 on a tall axis", 1e16, after(1e16), 0, false, 2, 80, false, true, 2400},
        {"one double apart near -1e16", -after(1e16), -1e16},
        {"one double apart near 1e16, steps of a half", 1e16, after(1e16), 0.5, false, 2, 30},
        {"two doubles apart near 2e16", 2e16, after(after(2e16))},
        {"near the largest double", std::nextafter(DBL_MAX, 0), DBL_MAX},
        {"a width that overflows", -1.7e308, 1.7e308},
        {"infinite", -kInf, kInf},
        {"near 1e-300", 1e-300, 2e-300},
        {"the smallest denormals", kDenormal, 2 * kDenormal},
        {"equal", 5, 5},
        {"a NaN limit", kNaN, 10, 0, false, 2, 30},
        {"a trillionth apart", 1e6, 1e6 + 1e-6, 0, false, 2, 30, true},
        {"values of a pressure gauge", 2e-12, 8e-12, 0, false, 2, 30, true},
        {"a trillionth apart near 1e-200", 1e-200, 1e-200 + 1e-212, 0, false, 2, 30, true},
        {"logarithmic over small values", 1e-12, 1e-8, 0, true, 5, 5, true},
        {"logarithmic below 1e-15", 1e-20, 1e-16, 0, true, 5, 5, true},
        {"a step of the smallest denormal: numbered at a round step of its lines", 0, 1, kDenormal, false, 2, 30, true},
        {"a step giving more numbers than an axis draws", 1e15, 1e15 + 2e3, 0.5, false, 2, 30, true},
        {"a step giving more numbers than an axis has room for", 0, 2e15, 1e13, false, 2, 30, true},
        {"logarithmic up to the largest double", 1, DBL_MAX, 0, true, 2, 30, true},
        {"logarithmic from the smallest denormal", kDenormal, 1, 0, true, 2, 30, true},
        {"logarithmic over 1e295 .. 1e300", 1e295, 1e300, 0, true, 6, 6, true},
        {"logarithmic over 1e-300 .. 1e-290", 1e-300, 1e-290, 0, true, 6, 11, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto chart = makeChart(QSize(400, c.height), {{1e16, 0, -1e16}});
        Axis y = chart->axis(AxisId::Y);
        y.setLogarithmic(c.logarithmic);
        y.setMin(c.min);
        y.setMax(c.max);
        Grid grid = y.majorGrid();
        grid.line = {LinePattern::Solid, rgb(0, 0, 255), 1};
        if (c.interval > 0) {
            y.setLabelInterval(c.interval);
            y.setSubGridInterval(c.interval);
            grid.spacing = c.interval;
            grid.spacingAutomatic = false;
        }
        y.setMajorGrid(grid);

        EXPECT_TRUE(fixtures::AxisNumbersReadable(*chart, AxisId::Y, c.fewest, c.most));
        // Numbers next to each other stand apart.
        const std::vector<QRect> boxes = fixtures::AxisTextBoxes(*chart, AxisId::Y, Side::Left);
        for (size_t i = 1; i < boxes.size(); ++i)
            EXPECT_FALSE(boxes[i].intersects(boxes[i - 1])) << "numbers " << i - 1 << " and " << i << " overlap";
        // Limits the chart can take lie in the plot, at its edges where it shows them as set.
        const QRect plot = chart->chartArea().plotRect();
        for (const double limit : {c.min, c.max}) {
            if (!c.inView || !(c.logarithmic ? limit > 0 : std::fabs(limit) <= kAxisMostValue))
                continue;
            const std::optional<QPointF> at = chart->dataToPixel(0, limit);
            ASSERT_TRUE(at.has_value());
            EXPECT_GE(at->y(), plot.top() - 1) << limit;
            EXPECT_LE(at->y(), plot.bottom() + 1) << limit;
            if (c.keptAsSet) {
                EXPECT_NEAR(at->y(), limit == c.min ? plot.bottom() : plot.top(), 1.5) << limit;
            }
        }
    }
}

// The walks along an axis stop at their bound whatever range and step they are given, also where
// the chart would not give them (a caller of its own): neighbouring multiples that are one number
// are given once.
TEST(ChartAxisRange, WalksAlongAnAxisCountWholeStepsToABound)
{
    using detail::multiplesIn;
    struct Case {
        const char* name;
        double lo, hi, step;
        std::vector<double> multiples;
    };
    const Case cases[] = {
        {"a plain range", 0, 1, 0.25, {0, 0.25, 0.5, 0.75, 1}},
        {"reversed", 1, 0, 0.5, {0, 0.5, 1}},
        {"halves where a double holds only even numbers", 1e16, after(1e16), 0.5, {1e16, after(1e16)}},
        {"ones where a double holds only every fourth", 2e16, 2e16 + 8, 1, {2e16, 2e16 + 4, 2e16 + 8}},
        {"a step too small for the range", 0, 1, 1e-4, {}},
        {"a denormal step", 0, 1e-320, kDenormal, {}},
        {"a width that overflows", -DBL_MAX, DBL_MAX, std::ldexp(1.0, 1023), {-std::ldexp(1.0, 1023), 0, std::ldexp(1.0, 1023)}},
        {"a hole for a step", 0, 1, kHole, {}},
        {"a step of zero", 0, 1, 0, {}},
        {"an infinite limit", 0, kInf, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(multiplesIn(c.lo, c.hi, c.step, 100), c.multiples);
    }
    // The logarithmic numbers up to the largest double: one a decade.
    detail::AxisModel axis;
    axis.logarithmic = true;
    EXPECT_EQ(detail::axisTicks(axis, {1, DBL_MAX}, kHole).size(), 309u);
    axis.logarithmic = false;
    axis.subGridIntervalAuto = false;
    axis.subGridInterval = 0.5;
    EXPECT_EQ(detail::subTicks(axis, {1e16, after(1e16)}), (std::vector<double>{1e16, after(1e16)}));
    EXPECT_EQ(detail::axisTicks(axis, {-after(1e16), -1e16}, 0.5).size(), 2u);
}

// Numbers at a fixed interval take the digits down to the interval's last one: the numbers of the
// lines 2.5E-13 apart read 2.25E-12, 2.75E-12, those 0.25 apart 2.25, 2.75, where the precision
// the axis was given has fewer (the Y-axis dialog gives one decimal for 2.5E-13).
TEST(ChartAxisRange, NumbersAtAFixedIntervalCarryTheDigitsOfTheInterval)
{
    const platform::ScopedUserLocale locale(platform::LocaleInfo::fromName(QStringLiteral("en_US")));
    struct Case {
        double step;
        int lastDigit;
        double value;
        bool exponent;
        const char* text;
    };
    const Case cases[] = {
        {2.5e-13, -14, 2.25e-12, true, "2.25E-12"},
        {2.5e-13, -14, 3 * 2.5e-13 + 2.5e-13 * 10, true, "3.25E-12"},
        {0.25, -2, 2.75, false, "2.75"},
        {0.1 * 3, -1, 0.9, false, "0.9"},
        {500, 2, 1500, false, "1500"},
        {1e13, 13, 2.1e14, true, "2.1E+14"},
        {1.23456789e-13, -21, 1.23456789e-12, true, "1.23456789E-12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LastDigitOfStep(c.step), c.lastDigit);
        detail::AxisModel axis;
        axis.precisionAuto = false;
        axis.precision = c.exponent ? 1 : 0;
        EXPECT_EQ(detail::axisNumberText(axis, c.value, c.step, c.exponent), QString::fromLatin1(c.text));
    }
}
