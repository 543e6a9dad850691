#include "platform/chart/Chart.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace platform::chart;

TEST(ChartStatistics, FiveStatisticsSkipHoles)
{
    const double H = kHole;
    struct Case {
        const char* name;
        std::vector<double> ys;
        Statistics expected;
    } const cases[] = {
        {"values and holes", {4, H, 1, 3, H, 2, 5}, {5, 1, 3, std::sqrt(2.0), 3}},
        {"an even count takes the lower middle value", {10, 40, H, 20, 30}, {40, 10, 25, std::sqrt(125.0), 20}},
        {"one value", {H, 7.5, H}, {7.5, 7.5, 7.5, 0, 7.5}},
        {"negative values", {-2, -8, H, -5}, {-2, -8, -5, std::sqrt(6.0), -5}},
        {"only holes", {H, H}, {H, H, H, H, H}},
        {"no points", {}, {H, H, H, H, H}},
    };
    Chart chart;
    ChartGroup group = chart.chartGroup();
    group.setSeriesCount(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        group.series(1).setValues(c.ys);
        const Statistics s = group.series(1).statistics();
        EXPECT_DOUBLE_EQ(s.maximum, c.expected.maximum);
        EXPECT_DOUBLE_EQ(s.minimum, c.expected.minimum);
        EXPECT_DOUBLE_EQ(s.mean, c.expected.mean);
        EXPECT_NEAR(s.standardDeviation, c.expected.standardDeviation, 1e-12);
        EXPECT_DOUBLE_EQ(s.lowerMedian, c.expected.lowerMedian);
    }
}

TEST(ChartStatistics, PointsAddedByTheCountAreHoles)
{
    Chart chart;
    ChartGroup group = chart.chartGroup();
    group.setSeriesCount(1);
    Series s = group.series(1);
    s.setPointCount(3);
    s.setY(2, 6.0);
    s.setPointCount(360); // raised: the new points stay empty
    EXPECT_EQ(s.y(1), kHole);
    EXPECT_EQ(s.y(360), kHole);
    EXPECT_EQ(s.x(360), 359);
    const Statistics st = s.statistics();
    EXPECT_EQ(st.mean, 6.0);
    EXPECT_EQ(st.standardDeviation, 0.0);
}
