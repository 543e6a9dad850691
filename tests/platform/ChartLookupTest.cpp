/*
 * Exercises the chart's lookups in both directions: data to pixel and back, pixel to nearest point
 * or region, and name or number to axis, series and marker. Each test builds its own chart with
 * makeChart and derives mouse positions from data through pixel(), or from the layout rectangles,
 * so few coordinates are fixed. Axis, Series and ChartGroup objects act as handles: a change made
 * through one shows up in later lookups on the chart. Series and points are numbered from 1, while
 * the default X values start at 0, so x = 20 is point 21.
 */
#include "ChartTestSupport.h"
#include "platform/vbrt/Vbrt.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <cmath>

using namespace platform::chart;
using namespace chart_test;

namespace {

// Without explicit X values point i + 1 sits at x = i, so the series is the line y = scale * x. n
// must not be negative, as the cast to size_t would turn it into a huge size.
std::vector<double> ramp(int n, double scale)
{
    std::vector<double> ys(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        ys[size_t(i)] = i * scale;
    return ys;
}

} // namespace

TEST(ChartLookup, PixelAndDataConvertBothWays)
{
    struct Case {
        const char* name;
        int chartType;
        bool inverted, reversedX, logY;
    } const cases[] = {
        {"horizontal", ChartType::Plot, false, false, false},
        {"vertical", ChartType::Plot, true, false, false},
        {"reversed X", ChartType::Plot, false, true, false},
        {"logarithmic Y", ChartType::Plot, false, false, true},
        {"circle", ChartType::Circle, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto chart = makeChart(QSize(500, 400), {ramp(360, 1.0)});
        chart->chartGroup().setChartType(c.chartType);
        chart->chartArea().setInverted(c.inverted);
        chart->axis(AxisId::X).setReversed(c.reversedX);
        Axis y = chart->axis(AxisId::Y);
        y.setLogarithmic(c.logY);
        // A logarithmic axis cannot start at 0, so that case begins at 1 and spans three decades.
        y.setMin(c.logY ? 1 : 0);
        y.setMax(1000);
        for (const auto& [x, v] : std::vector<std::pair<double, double>>{{10, 900}, {200, 500}, {300, 700}}) {
            const QPoint p = pixel(*chart, x, v);
            const DataCoord back = chart->pixelToData(p);
            EXPECT_EQ(back.region, Region::ChartArea);
            // Within the data that one pixel spans.
            const QPoint q = pixel(*chart, back.x, back.y);
            EXPECT_LE((q - p).manhattanLength(), 2) << x << " " << v;
            EXPECT_NEAR(back.x, x, 2.0);
            // On the linear axis 1000 units share at most 500 pixels, so one pixel is worth 2
            // units or more and 6 allows for rounding. On the logarithmic axis a pixel is a
            // constant factor, at least 10^(3/400) or about 1.7 percent, so the tolerance has to
            // grow with the value: 45 at 900.
            EXPECT_NEAR(back.y, v, c.logY ? v * 0.05 : 6.0);
        }
        // Outside the chart area there are no data coordinates.
        const DataCoord outside = chart->pixelToData(QPoint(1, 1));
        // The exact comparison works because kHole is an ordinary number that equals itself; a NaN
        // would fail here.
        EXPECT_EQ(outside.x, kHole);
        EXPECT_EQ(outside.y, kHole);
    }
}

TEST(ChartLookup, NearestPointSkipsHolesAndHiddenSeries)
{
    std::vector<double> a = ramp(101, 0.5); // y = x / 2
    std::vector<double> b(101, 80.0);       // a flat line at 80
    // Removes x = 45 to 55, that is points 46 to 56, leaving points 45 and 57 as the edges of the
    // gap.
    for (int i = 45; i <= 55; ++i)
        a[size_t(i)] = kHole;
    auto chart = makeChart(QSize(600, 400), {a, b});
    Axis x = chart->axis(AxisId::X);
    Axis y = chart->axis(AxisId::Y);
    x.setMin(0);
    x.setMax(100);
    y.setMin(0);
    y.setMax(100);

    // In the last case the pointer at (50, 26) is 6 units in x from both edges of the gap, but
    // point 57 at y = 28 is 2 units away in height and point 45 at y = 22 is 4, so 57 wins. In the
    // Y case the ramp ends at 50, so only the line at 80 is close.
    struct Case {
        const char* name;
        double x, y;
        int focus;
        int series, point;
    } const cases[] = {
        {"on a point of the ramp", 20, 10, Focus::XY, 1, 21},
        {"near the flat line", 30, 78, Focus::XY, 2, 31},
        {"X focus, ties go to the lower series", 70, 0, Focus::X, 1, 71},
        {"X focus over a hole of series 1 finds series 2", 50, 25, Focus::X, 2, 51},
        {"Y focus finds the value nearest in height", 0, 79, Focus::Y, 2, 1},
        {"both directions near the hole", 50, 26, Focus::XY, 1, 57},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DataIndexHit hit = chart->dataIndexAt(pixel(*chart, c.x, c.y), c.focus);
        EXPECT_EQ(hit.series, c.series);
        EXPECT_EQ(hit.point, c.point);
        EXPECT_EQ(hit.region, Region::ChartArea);
    }
    const DataIndexHit exact = chart->dataIndexAt(pixel(*chart, 20, 10), Focus::XY);
    // The distance may be 1 rather than 0 because pixel() yields whole pixels.
    EXPECT_LE(exact.distance, 1);

    // A hidden series is not found; its own lookup still works.
    chart->chartGroup().series(2).setDisplayState(DisplayState::Hidden);
    EXPECT_EQ(chart->dataIndexAt(pixel(*chart, 30, 78), Focus::XY).series, 1);
    EXPECT_EQ(chart->chartGroup().series(2).nearestPoint(pixel(*chart, 30, 78), Focus::XY).point, 31);
}

TEST(ChartLookup, PointRangesAndNearestXAreFoundInLargeAndUnorderedSeries)
{
    auto chart = makeChart(QSize(400, 300), {std::vector<double>(1000000, 1.0), {}});
    ChartGroup group = chart->chartGroup();
    Series big = group.series(1);
    // 1000.5 excludes x = 1000, so the range starts at x = 1001, point 1002; the upper bound is
    // inclusive, giving point 2001.
    EXPECT_EQ(big.pointRange(1000.5, 2000), std::make_pair(1002, 2001));
    // No point is numbered 0, so the pair (0, 0) means an empty range.
    EXPECT_EQ(big.pointRange(-5, -1), std::make_pair(0, 0));
    EXPECT_EQ(big.nearestPoint(123456.4), 123457);
    // 5e9 does not fit in a 32-bit int, yet the answer must still be the last point.
    EXPECT_EQ(big.nearestPoint(5e9), 1000000);

    Series odd = group.series(2);
    odd.setValues(std::vector<double>{5, 1, 9, 3}, std::vector<double>{0, 0, 0, 0});
    // The X values 5 and 3 match, at points 1 and 4. Points 2 and 3 lie between them although
    // their X values, 1 and 9, are out of range, so callers still have to check each point.
    EXPECT_EQ(odd.pointRange(2, 6), std::make_pair(1, 4)); // first and last point in range
    EXPECT_EQ(odd.nearestPoint(8.6), 3);
}

TEST(ChartLookup, RegionsOfTheChart)
{
    auto chart = makeChart(QSize(600, 400), {ramp(10, 1.0)});
    chart->header().setText(QStringLiteral("Header"));
    chart->footer().setText(QStringLiteral("Footer"));
    chart->chartGroup().series(1).setLabel(QStringLiteral("Channel 1"));
    chart->legend().setShown(true);
    EXPECT_EQ(chart->regionAt(chart->header().location().center()), Region::Header);
    EXPECT_EQ(chart->regionAt(chart->footer().location().center()), Region::Footer);
    EXPECT_EQ(chart->regionAt(chart->legend().location().center()), Region::Legend);
    EXPECT_EQ(chart->regionAt(chart->chartArea().plotRect().center()), Region::ChartArea);
    EXPECT_EQ(chart->regionAt(QPoint(599, 399)), Region::None);
    EXPECT_GT(chart->legend().location().left(), chart->chartArea().location().right());
}

TEST(ChartLookup, ZoomBoxActionAndViewReset)
{
    auto chart = makeChart(QSize(500, 400), {ramp(101, 1.0)});
    QSignalSpy started(chart.get(), &Chart::modifyStarted);
    QSignalSpy ended(chart.get(), &Chart::modifyEnded);
    Axis x = chart->axis(AxisId::X);
    // Both corners are converted before the zoom, since the new axis limits change the mapping.
    const QPoint from = pixel(*chart, 20, 80), to = pixel(*chart, 60, 30);
    chart->callAction(Action::ZoomStart, from.x(), from.y());
    chart->callAction(Action::ZoomUpdate, to.x(), to.y());
    chart->callAction(Action::ZoomEnd, to.x(), to.y());
    // The whole drag counts as one modification, however many updates it contains.
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(x.isMinAutomatic());
    EXPECT_NEAR(x.min(), 20, 1);
    EXPECT_NEAR(x.max(), 60, 1);
    // The drag runs downwards from 80 to 30, so the lower Y limit comes from its end point.
    EXPECT_NEAR(chart->axis(AxisId::Y).min(), 30, 1);

    chart->callAction(Action::Reset, 0, 0);
    EXPECT_TRUE(x.isMinAutomatic());
    EXPECT_TRUE(x.isMaxAutomatic());
    EXPECT_EQ(x.max(), 100);
}

TEST(ChartLookup, FindLookupsAnswerNothingWhereTheThrowingFormsRaise)
{
    auto chart = makeChart(QSize(300, 200), {ramp(5, 1.0), ramp(5, 2.0)});
    ChartGroup group = chart->chartGroup();
    // ASSERT ends the test here if the series is absent, because the next line dereferences the
    // optional.
    ASSERT_TRUE(group.findSeries(2).has_value());
    EXPECT_EQ(group.findSeries(2)->y(3), 4.0);
    EXPECT_FALSE(group.findSeries(0).has_value());
    EXPECT_FALSE(group.findSeries(3).has_value());
    EXPECT_THROW(group.series(3), vb::Error);

    struct Case {
        const char* name;
        std::optional<AxisId> axis;
        bool marker;
    } const cases[] = {
        {"x", AxisId::X, true}, {" Y ", AxisId::Y, true}, {"y2", AxisId::Y2, false}, {"Z", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        const std::optional<Axis> axis = chart->findAxis(name);
        EXPECT_EQ(axis.has_value(), c.axis.has_value());
        // Both optionals must hold a value before either is dereferenced.
        if (axis && c.axis)
            EXPECT_EQ(axis->id(), *c.axis);
        else
            EXPECT_THROW(chart->axis(name), vb::Error);
        EXPECT_EQ(chart->findMarker(name).has_value(), c.marker);
        if (!c.marker) {
            EXPECT_THROW(chart->marker(name), vb::Error);
        }
    }
    // The value is set through a temporary handle and read back under another spelling, which
    // shows that both reach the same marker.
    chart->findMarker(QStringLiteral("X"))->setValue(2.0);
    EXPECT_EQ(chart->marker(QStringLiteral("x")).value(), 2.0);
}
