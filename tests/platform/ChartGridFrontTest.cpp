// A grid in front of the series is drawn over them; behind them the series covers it. The saved
// state keeps where the grid stands.

#include "ChartTestSupport.h"


#include <gtest/gtest.h>

using namespace chart_test;

namespace {

TEST(ChartGridFront, InFrontDrawsOverTheSeriesAndIsKept)
{
    // A thick red horizontal line at 5 and a green grid line at 5 on the Y axis.
    auto chart = makeChart({300, 200}, {{5, 5, 5, 5}}, {pc::rgb(255, 0, 0)});
    chart->chartGroup().series(1).setLineWidth(7);
    pc::Axis y = chart->axis(pc::AxisId::Y);
    y.setMin(0);
    y.setMax(10);
    y.setMajorGrid({{pc::LinePattern::Solid, pc::rgb(0, 255, 0), 1}, 5, false, false});
    const QPointF at = *chart->chartGroup().series(1).pixelOf(2);
    const QRect around(int(at.x()) - 10, int(at.y()) - 2, 20, 5);
    EXPECT_EQ(countColor(chart->toImage(), around, pc::rgb(0, 255, 0)), 0) << "behind the series";

    pc::Grid front = y.majorGrid();
    front.inFront = true;
    y.setMajorGrid(front);
    EXPECT_GT(countColor(chart->toImage(), around, pc::rgb(0, 255, 0)), 10) << "in front of it";

    const auto copy = reloaded(*chart);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->axis(pc::AxisId::Y).majorGrid().inFront);
}

} // namespace
