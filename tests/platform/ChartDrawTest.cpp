#include "ChartTestSupport.h"
#include "platform/chart/ChartModel.h"
#include "platform/locale/LocaleInfo.h"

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
    axis.precision = 0;
    EXPECT_EQ(texts(axis, 0, 3000, 1500), (QStringList{"0E+00", "2E+03", "3E+03"}));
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
