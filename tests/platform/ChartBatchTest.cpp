#include "ChartTestSupport.h"

#include <QPainter>

#include <QApplication>
#include <gtest/gtest.h>

using namespace platform::chart;
using namespace chart_test;

namespace {

constexpr Rgb red = rgb(255, 0, 0);

// A red line of 50 points at 20 on a value axis of 0..100, not shown yet.
std::unique_ptr<Chart> lineAt20()
{
    auto chart = makeChart(QSize(300, 200), {std::vector<double>(50, 20.0)}, {red});
    chart->axis(AxisId::Y).setMin(0);
    chart->axis(AxisId::Y).setMax(100);
    return chart;
}

} // namespace

TEST(ChartBatch, ChangesAreDrawnWhenTheBatchEnds)
{
    auto chart = lineAt20();
    chart->show();
    QApplication::processEvents();
    const QPoint low = pixel(*chart, 25, 20), high = pixel(*chart, 25, 80);
    auto drawn = [&](QPoint p) {
        const QImage shown = chart->grab().toImage();
        return countColor(shown, QRect(p - QPoint(2, 2), QSize(5, 5)), red) > 0;
    };
    ASSERT_TRUE(drawn(low));

    chart->setBatch(true);
    EXPECT_TRUE(chart->isBatched());
    Series s = chart->chartGroup().series(1);
    for (int p = 1; p <= 50; ++p)
        s.setY(p, 80.0);
    QApplication::processEvents();
    EXPECT_TRUE(drawn(low)); // the picture still shows the old line
    EXPECT_FALSE(drawn(high));

    chart->setBatch(false);
    QApplication::processEvents();
    EXPECT_FALSE(drawn(low));
    EXPECT_TRUE(drawn(high));

    // Without a batch a change is drawn at the next pass of the event loop.
    s.setY(26, 20.0);
    s.setValues(std::vector<double>(50, 20.0));
    QApplication::processEvents();
    EXPECT_TRUE(drawn(low));
}

// However many changes come before the next pass of the event loop, the chart draws once (the
// program's overlay painter, called at every drawing, counts them); flushDraw draws at once, and
// a grab shows the current state before the event loop has run.
TEST(ChartBatch, ChangesBeforeTheNextPassAreDrawnOnce)
{
    auto chart = lineAt20();
    int draws = 0;
    chart->setOverlayPainter([&](QPainter&, const OverlayFrame&) { ++draws; });
    chart->show(); // a window of its own: showing it may lay it out and draw it more than once
    QApplication::processEvents();
    ASSERT_GE(draws, 1);
    draws = 0;

    // A zoom step as the trend window takes it: batched changes, labels read on the way and a
    // refresh.
    Series s = chart->chartGroup().series(1);
    chart->setBatch(true);
    chart->axis(AxisId::X).setMin(10);
    chart->axis(AxisId::X).setMax(40);
    chart->setBatch(false);
    ChartLabel label = chart->labels().add();
    label.setText(QStringLiteral("Title"));
    label.setAttachDataCoord(25, 50);
    EXPECT_FALSE(label.location().isEmpty()) << "read as it will be drawn";
    chart->setBatch(true);
    s.setY(25, 30.0);
    chart->setBatch(false);
    chart->refresh();
    EXPECT_EQ(draws, 0) << "nothing is drawn before the event loop runs";
    QApplication::processEvents();
    EXPECT_EQ(draws, 1);
    QApplication::processEvents();
    EXPECT_EQ(draws, 1) << "nothing changed since";

    // A batch that changes nothing draws nothing.
    chart->setBatch(true);
    chart->setBatch(false);
    QApplication::processEvents();
    EXPECT_EQ(draws, 1);

    // flushDraw draws what is queued at once; the queued drawing is then not repeated. While
    // batched it draws nothing.
    s.setY(26, 30.0);
    chart->flushDraw();
    EXPECT_EQ(draws, 2);
    QApplication::processEvents();
    EXPECT_EQ(draws, 2);
    chart->setBatch(true);
    s.setY(27, 30.0);
    chart->flushDraw();
    EXPECT_EQ(draws, 2);
    chart->setBatch(false);
    QApplication::processEvents();
    EXPECT_EQ(draws, 3);

    // A picture of the widget taken before the event loop runs shows the change.
    s.setValues(std::vector<double>(50, 80.0));
    const QImage shown = chart->grab().toImage();
    const QPoint high = pixel(*chart, 25, 80), low = pixel(*chart, 25, 20);
    EXPECT_GT(countColor(shown, QRect(high - QPoint(2, 2), QSize(5, 5)), red), 0);
    EXPECT_EQ(countColor(shown, QRect(low - QPoint(2, 2), QSize(5, 5)), red), 0);
    EXPECT_EQ(draws, 4);

    // Only the cursor line changes in a batch: its end draws the line over the chart, not the
    // chart again.
    const Rgb blue = rgb(0, 0, 255);
    CursorMarker line = chart->marker(QStringLiteral("X"));
    line.setLine({LinePattern::Solid, blue, 1});
    QApplication::processEvents();
    draws = 0;
    chart->setBatch(true);
    line.setShown(true);
    line.setValue(10);
    chart->setBatch(false);
    QApplication::processEvents();
    EXPECT_EQ(draws, 0);
    const QPoint at = pixel(*chart, 10, 50);
    EXPECT_GT(countColor(chart->grab().toImage(), QRect(at - QPoint(1, 2), QSize(3, 5)), blue), 0);
}
