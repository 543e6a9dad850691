#include "ChartTestSupport.h"
#include "platform/chart/ChartModel.h"
#include "platform/locale/LocaleInfo.h"

#include <QApplication>
#include <QPainter>
#include <cmath>
#include <random>
#include <span>
#include <gtest/gtest.h>

using namespace platform::chart;
using namespace chart_test;

namespace {

constexpr Rgb kRed = rgb(255, 0, 0);

} // namespace

TEST(ChartDraw, HoleBreaksTheLine)
{
    struct Case {
        const char* name;
        int points;
        int holeFirst, holeLast; // 0-based
        bool inverted;
    };
    const Case cases[] = {
        {"few points", 100, 40, 59, false},
        {"a pixel column holds many points", 200000, 80000, 119999, false},
        {"many points, swapped axes", 200000, 80000, 119999, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> ys(size_t(c.points), 50.0);
        for (int i = c.holeFirst; i <= c.holeLast; ++i)
            ys[size_t(i)] = kHole;
        auto chart = makeChart(QSize(400, 300), {ys}, {kRed});
        chart->chartArea().setInverted(c.inverted);
        const QImage image = chart->toImage();

        // The line runs along one row (or column) of pixels on both sides of the hole ...
        const QPoint before = pixel(*chart, c.holeFirst - 1, 50.0);
        const QPoint after = pixel(*chart, c.holeLast + 1, 50.0);
        const QPoint start = pixel(*chart, 0, 50.0);
        const QPoint end = pixel(*chart, c.points - 1, 50.0);
        auto band = [&](QPoint a, QPoint b) {
            return c.inverted ? QRect(QPoint(a.x() - 1, std::min(a.y(), b.y())), QPoint(a.x() + 1, std::max(a.y(), b.y())))
                              : QRect(QPoint(std::min(a.x(), b.x()), a.y() - 1), QPoint(std::max(a.x(), b.x()), a.y() + 1));
        };
        const QRect left = band(start, before), right = band(after, end);
        const int lengthLeft = c.inverted ? left.height() : left.width();
        const int lengthRight = c.inverted ? right.height() : right.width();
        EXPECT_GE(countColor(image, left, kRed), lengthLeft - 3);
        EXPECT_GE(countColor(image, right, kRed), lengthRight - 3);

        // ... and not across it.
        QRect gap = band(before, after);
        gap = c.inverted ? gap.adjusted(-20, 2, 20, -2) : gap.adjusted(2, -20, -2, 20);
        ASSERT_GT(c.inverted ? gap.height() : gap.width(), 20);
        EXPECT_EQ(countColor(image, gap, kRed), 0);
    }
}

TEST(ChartDraw, ValueLabelsReplaceTheNumbersOfAnAxis)
{
    std::vector<double> ys(101);
    for (int i = 0; i <= 100; ++i)
        ys[size_t(i)] = i % 10;
    auto chart = makeChart(QSize(500, 300), {ys}, {kRed});
    Axis x = chart->axis(AxisId::X);
    x.setAnnotationMethod(AnnotationMethod::ValueLabels);
    x.addValueLabel(25, QStringLiteral("One"));
    x.addValueLabel(75, QStringLiteral("Two\r\n lines"));
    x.addValueLabel(500, QStringLiteral("Beyond the range"));
    const QImage image = chart->toImage();

    const QRect plot = chart->chartArea().plotRect();
    auto textBelow = [&](double position) {
        const int px = pixel(*chart, position, 0).x();
        return QRect(px - 12, plot.bottom() + 8, 25, image.height() - plot.bottom() - 8);
    };
    auto inkRows = [&](const QRect& r) {
        int top = -1, bottom = -1;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            if (countInk(image, QRect(r.left(), y, r.width(), 1)) > 0) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        }
        return bottom - top + 1;
    };
    EXPECT_GT(countInk(image, textBelow(25)), 10);
    EXPECT_GT(countInk(image, textBelow(75)), 10);
    EXPECT_EQ(countInk(image, textBelow(50)), 0); // where the axis's own number would stand
    EXPECT_GT(inkRows(textBelow(75)), inkRows(textBelow(25)) * 3 / 2); // two lines of text

    // Back to the chart's own numbers: 50 is numbered again.
    x.setAnnotationMethod(AnnotationMethod::Values);
    const QImage numbered = chart->toImage();
    EXPECT_GT(countInk(numbered, textBelow(50)), 10);
}

// The exponent-label switch writes the axis's own numbers in exponent form, with the mantissa
// digits the interval needs, in the user's decimal separator; a Format pattern still wins, and
// value labels are not touched.
TEST(ChartDraw, ExponentLabelsNumberTheAxisInExponentForm)
{
    using platform::chart::detail::AxisModel;
    using platform::chart::detail::axisTicks;
    const auto texts = [](const AxisModel& axis, double lo, double hi, double interval) {
        QStringList out;
        for (const auto& tick : axisTicks(axis, {lo, hi}, interval))
            out << tick.text;
        return out;
    };
    platform::ScopedUserLocale locale(platform::LocaleInfo::fromName(QStringLiteral("en_US")));
    AxisModel axis;
    EXPECT_EQ(texts(axis, 0, 2000, 500), (QStringList{"0", "500", "1000", "1500", "2000"}));
    axis.exponentLabels = true;
    EXPECT_EQ(texts(axis, 0, 2000, 500), (QStringList{"0E+00", "5E+02", "1E+03", "1.5E+03", "2E+03"}));
    EXPECT_EQ(texts(axis, -0.0004, 0.0004, 0.0002),
              (QStringList{"-4E-04", "-2E-04", "0E+00", "2E-04", "4E-04"}));
    EXPECT_EQ(texts(axis, 120000, 125000, 2500), (QStringList{"1.2E+05", "1.225E+05", "1.25E+05"}));
    axis.precisionAuto = false;
    axis.precision = 1;
    EXPECT_EQ(texts(axis, 0, 3000, 1500), (QStringList{"0E+00", "1.5E+03", "3E+03"}));
    // A precision of fewer digits than the interval's: the line at 1500 still reads 1.5E+03.
    axis.precision = 0;
    EXPECT_EQ(texts(axis, 0, 3000, 1500), (QStringList{"0E+00", "1.5E+03", "3E+03"}));
    axis.precisionAuto = true;
    {
        platform::ScopedUserLocale german(platform::LocaleInfo::fromName(QStringLiteral("de_DE")));
        EXPECT_EQ(texts(axis, 1000, 2000, 500), (QStringList{"1E+03", "1,5E+03", "2E+03"}));
    }
    axis.numberFormat = platform::chart::NumberFormat::FormatText;
    axis.formatText = QStringLiteral("0.0");
    EXPECT_EQ(texts(axis, 0, 1, 0.5), (QStringList{"0.0", "0.5", "1.0"}));
    axis.annotationMethod = platform::chart::AnnotationMethod::ValueLabels;
    axis.valueLabels = {{0.5, QStringLiteral("half")}};
    EXPECT_EQ(texts(axis, 0, 1, 0.5), (QStringList{"half"}));

    // Through the chart: the switch is the axis's, and a redraw numbers the axis anew.
    auto chart = makeChart(QSize(400, 300), {{0, 1500, 3000}}, {kRed});
    Axis y = chart->axis(AxisId::Y);
    EXPECT_FALSE(y.isExponentLabels());
    const QImage plain = chart->toImage();
    y.setExponentLabels(true);
    EXPECT_TRUE(y.isExponentLabels());
    EXPECT_NE(chart->toImage(), plain);
    y.setExponentLabels(false);
    EXPECT_EQ(chart->toImage(), plain);
}

TEST(ChartDraw, BarsTakeTheColourOfTheirPointStyle)
{
    auto chart = makeChart(QSize(400, 300), {{5, 8, 3}, {4, 6, 2}});
    ChartGroup group = chart->chartGroup();
    group.setChartType(ChartType::Bar);
    group.setDataLayout(DataLayout::SharedX);
    for (int i = 1; i <= 3; ++i)
        group.series(1).setX(i, i);
    group.series(1).setPointLineColor(2, rgb(0, 0, 255));
    group.series(2).setPointFillPattern(2, FillPattern::Diagonal);
    group.series(2).setPointLineColor(2, group.series(2).line().color);
    EXPECT_EQ(group.series(2).pointStyle(2).fillPattern, FillPattern::Diagonal); // kept
    const QImage image = chart->toImage();

    // Bars stand at X = 1, 2, 3, the two series side by side around each position.
    const QPoint b1 = pixel(*chart, 2, 4.0);
    const QPoint b2 = pixel(*chart, 2, 3.0);
    const QRect leftBar(b1.x() - 20, b1.y(), 16, 10);
    EXPECT_GT(countColor(image, leftBar, rgb(0, 0, 255)), 100);
    const QRect rightBar(b2.x() + 4, b2.y(), 16, 10);
    const Rgb second = group.series(2).line().color;
    const int filled = countColor(image, rightBar, second);
    EXPECT_GT(filled, 10);
    EXPECT_LT(filled, 160 * 3 / 4); // hatched, not solid
}

TEST(ChartDraw, CircularFormDrawsAngleAndRadius)
{
    // One point at X = 90 (a quarter turn), Y at the rim, drawn as a big symbol.
    auto chart = makeChart(QSize(400, 400), {{0.0, 10.0}});
    ChartGroup group = chart->chartGroup();
    Series s = group.series(1);
    s.setX(1, 0);
    s.setX(2, 90);
    s.setLinePattern(LinePattern::None);
    s.setSymbol({SymbolShape::Box, kRed, 9});
    group.setChartType(ChartType::Circle);
    Axis y = chart->axis(AxisId::Y);
    y.setMin(0);
    y.setMax(10);
    Axis x = chart->axis(AxisId::X);

    struct Case {
        double startAngle;
        bool reversed;
        int dx, dy; // where X = 90 lies from the centre
    } const cases[] = {{0, false, 0, -1}, {90, true, 1, 0}, {90, false, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startAngle);
        x.setStartAngle(c.startAngle);
        x.setReversed(c.reversed);
        const QImage image = chart->toImage();
        const QRect plot = chart->chartArea().plotRect();
        const QPoint centre = plot.center();
        const int r = std::min(plot.width(), plot.height()) / 2 - 1;
        const QPoint expected = centre + QPoint(c.dx * r, c.dy * r);
        EXPECT_GT(countColor(image, QRect(expected - QPoint(3, 3), QSize(7, 7)), kRed), 20);
        EXPECT_LE((pixel(*chart, 90, 10) - expected).manhattanLength(), 2);
    }
}

// The extremes of a stretch of values come from the summary of the series as a walk over the
// values would find them, holes (and values that may be holes) reported, over stretches within
// a block, across blocks and across every level of the summary; a change of the values is seen.
TEST(ChartDraw, SummaryOfTheValuesAnswersAsAWalkWould)
{
    using platform::chart::detail::SeriesData;
    using platform::chart::detail::valueRange;
    std::mt19937 random(7);
    std::vector<double> ys(70000);
    for (double& v : ys)
        v = double(int(random() % 20001) - 10000) / 7.0;
    ys[40000] = kHole;
    SeriesData data;
    data.assign(std::span<const double>(ys), 0.0, 1.0);
    const auto check = [&](int from, int to) {
        double lo = 0, hi = 0, wantLo = 0, wantHi = 0;
        const bool want = valueRange(ys.data() + from, to - from, wantLo, wantHi);
        ASSERT_EQ(data.yRangeOf(from, to, lo, hi), want) << from << ".." << to;
        if (want) {
            EXPECT_EQ(lo, wantLo) << from << ".." << to;
            EXPECT_EQ(hi, wantHi) << from << ".." << to;
        }
    };
    const std::pair<int, int> edges[] = {{0, 1}, {0, 32}, {31, 33}, {0, 1024}, {1, 1023}, {0, 39999}, {1000, 40000},
                                         {39000, 40001}, {40001, 70000}, {0, 70000}, {69990, 70000}, {32768, 65536}};
    for (const auto& [from, to] : edges)
        check(from, to);
    for (int k = 0; k < 2000; ++k) {
        const int from = int(random() % 70000);
        const int length = 1 + int(random() % (k % 2 ? 300 : 70000));
        check(from, std::min(70000, from + length));
    }
    ys[10] = 1.0e6;
    data.setY(10, 1.0e6);
    check(0, 1024);
}

// A line over many points a pixel column covers each column from its lowest to its highest
// value, as wide as its pen, in both forms; where the X values leap, a straight line joins the
// points on both sides (with X values that do not follow a rule, found column by column by a
// binary search).
TEST(ChartDraw, LineOverManyPointsCoversEachColumnsSpan)
{
    for (const bool inverted : {false, true}) {
        SCOPED_TRACE(inverted ? "swapped axes" : "plain axes");
        std::vector<double> ys(200000);
        for (size_t i = 0; i < ys.size(); ++i)
            ys[i] = i % 2 ? 80.0 : 20.0;
        auto chart = makeChart(QSize(400, 300), {ys}, {kRed});
        chart->chartGroup().series(1).setLineWidth(2);
        chart->axis(AxisId::Y).setMin(0);
        chart->axis(AxisId::Y).setMax(100);
        chart->chartArea().setInverted(inverted);
        const QImage image = chart->toImage();
        for (const double x : {20000.0, 100000.0, 180000.0}) {
            const QPoint low = pixel(*chart, x, 20), high = pixel(*chart, x, 80);
            // Every pixel between the two values, in this column and its neighbours.
            const QRect span = QRect(low, high).normalized();
            const QRect across = inverted ? QRect(span.left(), low.y(), span.width(), 1)
                                          : QRect(low.x(), span.top(), 1, span.height());
            EXPECT_GE(countColor(image, across, kRed), (inverted ? span.width() : span.height()) - 1);
            const QRect along = inverted ? QRect(span.center().x(), low.y() - 4, 1, 9)
                                         : QRect(low.x() - 4, span.center().y(), 9, 1);
            EXPECT_EQ(countColor(image, along, kRed), 9) << "neighbouring columns are covered too";
        }
        const QRect plot = chart->chartArea().plotRect();
        const QPoint above = pixel(*chart, 100000, 90);
        const QRect beyond = inverted ? QRect(above.x(), plot.top(), 1, plot.height())
                                      : QRect(plot.left(), above.y(), plot.width(), 1);
        EXPECT_EQ(countColor(image, beyond, kRed), 0) << "nothing beyond the highest value";
    }

    // X values that leap from 100,000 to 300,000: the line goes straight across the gap.
    std::vector<double> xs(200000), flat(200000, 50.0);
    for (size_t i = 0; i < xs.size(); ++i)
        xs[i] = i < 100000 ? double(i) : double(i) + 200000.0 + 0.5 * double(i % 2);
    auto chart = makeChart(QSize(400, 300), {{}}, {kRed});
    Series s = chart->chartGroup().series(1);
    s.setValues(xs, flat);
    s.setLine({LinePattern::Solid, kRed, 1});
    chart->axis(AxisId::Y).setMin(0);
    chart->axis(AxisId::Y).setMax(100);
    const QImage image = chart->toImage();
    const QPoint gapStart = pixel(*chart, 110000, 50), gapEnd = pixel(*chart, 290000, 50);
    ASSERT_GT(gapEnd.x() - gapStart.x(), 100);
    EXPECT_GE(countColor(image, QRect(gapStart.x(), gapStart.y() - 1, gapEnd.x() - gapStart.x(), 3), kRed),
              gapEnd.x() - gapStart.x() - 1);
}

// The chart drawn on the screen and into pictures (its line spans collected in one canvas) and
// into a printer's picture (each span a rectangle of the painter) gives the same pixels.
TEST(ChartDraw, LineOverManyPointsDrawsAlikeOnEverySurface)
{
    for (const bool inverted : {false, true}) {
        SCOPED_TRACE(inverted ? "swapped axes" : "plain axes");
        std::vector<double> wave(150000), other(150000);
        for (size_t i = 0; i < wave.size(); ++i) {
            wave[i] = 50.0 + 40.0 * std::sin(double(i) * 0.0007) + double(i % 7);
            other[i] = i >= 60000 && i < 61000 ? kHole : 30.0 + 20.0 * std::sin(double(i) * 0.003);
        }
        auto chart = makeChart(QSize(500, 300), {wave, other, {10, 90}}, {kRed, rgb(0, 0, 255), rgb(0, 160, 0)});
        chart->chartGroup().series(1).setLineWidth(2);
        chart->chartGroup().series(3).setValues(std::vector<double>{0.0, 150000.0}, std::vector<double>{10.0, 90.0});
        chart->chartArea().setInverted(inverted);
        chart->show();
        QApplication::processEvents();
        const QImage direct = chart->toImage();
        QImage printed(chart->size(), QImage::Format_ARGB32_Premultiplied);
        printed.fill(Qt::white);
        {
            QPainter painter(&printed);
            chart->render(painter, QRectF(QPointF(0, 0), QSizeF(chart->size())));
        }
        const QRect plot = chart->chartArea().plotRect().adjusted(-2, -2, 2, 2);
        int differ = 0;
        for (int y = plot.top(); y <= plot.bottom(); ++y)
            for (int x = plot.left(); x <= plot.right(); ++x)
                differ += (direct.pixel(x, y) & 0xFFFFFF) != (printed.pixel(x, y) & 0xFFFFFF);
        EXPECT_EQ(differ, 0);
        EXPECT_GT(countColor(direct, plot, kRed), 1000);
        EXPECT_GT(countColor(direct, plot, rgb(0, 0, 255)), 1000);
        EXPECT_GT(countColor(direct, plot, rgb(0, 160, 0)), 100) << "the sparse line over the dense ones";
    }
}

// Symbols of a series with many points a pixel column: one in every column that holds a value,
// none where the values are holes.
TEST(ChartDraw, SymbolsOverManyPointsStandInEveryColumnWithAValue)
{
    constexpr Rgb kBlue = rgb(0, 0, 255);
    std::vector<double> ys(200000, 50.0);
    std::fill(ys.begin() + 80000, ys.begin() + 120000, kHole);
    auto chart = makeChart(QSize(400, 300), {ys}, {kBlue});
    Series s = chart->chartGroup().series(1);
    s.setLinePattern(LinePattern::None);
    s.setSymbol({SymbolShape::Dot, kBlue, 3});
    chart->axis(AxisId::Y).setMin(0);
    chart->axis(AxisId::Y).setMax(100);
    const QImage image = chart->toImage();
    const QPoint start = pixel(*chart, 0, 50), holeFrom = pixel(*chart, 80000, 50), holeTo = pixel(*chart, 120000, 50),
                 end = pixel(*chart, 199999, 50);
    EXPECT_GE(countColor(image, QRect(start.x() + 1, start.y(), holeFrom.x() - start.x() - 2, 1), kBlue),
              holeFrom.x() - start.x() - 2);
    EXPECT_GE(countColor(image, QRect(holeTo.x() + 2, end.y(), end.x() - holeTo.x() - 3, 1), kBlue),
              end.x() - holeTo.x() - 3);
    EXPECT_EQ(countColor(image, QRect(holeFrom.x() + 3, start.y() - 3, holeTo.x() - holeFrom.x() - 6, 7), kBlue), 0);
}

// A lone spike among many points a pixel column is as wide as the line's pen, in both forms.
TEST(ChartDraw, SpikeOverManyPointsIsAsWideAsThePen)
{
    for (const bool inverted : {false, true}) {
        for (const int width : {1, 2, 3}) {
            SCOPED_TRACE(std::string(inverted ? "swapped axes" : "plain axes") + ", width " + std::to_string(width));
            auto chart = makeChart(QSize(400, 300), {std::vector<double>(200000, 20.0)}, {kRed});
            Series s = chart->chartGroup().series(1);
            s.setLineWidth(width);
            chart->axis(AxisId::Y).setMin(0);
            chart->axis(AxisId::Y).setMax(100);
            chart->chartArea().setInverted(inverted);
            // The spike stands in the middle of its pixel column (a spike at the first point of
            // a column is joined to the column before, which then rises with it).
            int at = 100000;
            const auto keyOf = [&](int point) {
                const QPointF p = *chart->dataToPixel(point, 50);
                return inverted ? p.y() : p.x();
            };
            while (std::fabs(keyOf(at) - std::floor(keyOf(at)) - 0.5) > 0.2)
                ++at;
            s.setY(at + 1, 80.0);
            const QImage image = chart->toImage();
            const QPoint mid = pixel(*chart, at, 50);
            const QRect across = inverted ? QRect(mid.x(), mid.y() - 10, 1, 21) : QRect(mid.x() - 10, mid.y(), 21, 1);
            EXPECT_EQ(countColor(image, across, kRed), width);
        }
    }
}
