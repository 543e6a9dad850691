#include "ChartTestSupport.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace platform::chart;
using namespace chart_test;

TEST(ChartBatch, ChangesAreDrawnWhenTheBatchEnds)
{
    const Rgb red = rgb(255, 0, 0);
    auto chart = makeChart(QSize(300, 200), {std::vector<double>(50, 20.0)}, {red});
    Axis y = chart->axis(AxisId::Y);
    y.setMin(0);
    y.setMax(100);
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
