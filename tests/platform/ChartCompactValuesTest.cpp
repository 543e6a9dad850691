// Series values of a few decimal places are kept in a compact form: every value must read back
// bit for bit, whatever mix of values a series holds, and keep doing so through changes.
#include "platform/chart/Chart.h"

#include "platform/vbrt/Vbrt.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

using namespace platform::chart;

namespace {

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Each value of the series, bit for bit.
void expectValues(const Series& series, const std::vector<double>& ys, const char* name)
{
    ASSERT_EQ(series.pointCount(), int(ys.size())) << name;
    for (size_t i = 0; i < ys.size(); ++i)
        EXPECT_TRUE(sameBits(series.y(int(i) + 1), ys[i])) << name << " point " << i + 1 << ": " << series.y(int(i) + 1);
}

// Many points (so that the values are taken in several pieces) from a short pattern.
std::vector<double> repeated(const std::vector<double>& pattern, size_t count)
{
    std::vector<double> ys(count);
    for (size_t i = 0; i < count; ++i)
        ys[i] = pattern[i % pattern.size()];
    return ys;
}

} // namespace

TEST(ChartCompactValues, EveryValueReadsBackBitForBit)
{
    const double H = kHole;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<double> ys;
    } const cases[] = {
        {"two decimals and holes", {12.34, -49.87, H, 0.01, 199.99, -0.1}},
        {"whole numbers", {0, 1, -32768, 32767, 2147483647.0, -2147483647.0}},
        {"seven decimals", {0.1234567, -0.0000001, 123.4567891}},
        {"negative zero", {1.5, -0.0, 2.5}},
        {"a third", {1.0, 1.0 / 3.0, 2.0}},
        {"beyond the code range", {1.0, 5e9, -1e308}},
        {"not a number", {1.25, nan, 2.5}},
        {"eight decimals", {0.5, 0.12345678}},
        {"only holes", {H, H}},
    };
    Chart chart;
    ChartGroup group = chart.chartGroup();
    group.setSeriesCount(2);
    for (const Case& c : cases) {
        Series series = group.series(1);
        series.setValues(c.ys);
        expectValues(series, c.ys, c.name);
        // The same values in many pieces, the odd value far from the first.
        const std::vector<double> many = repeated(c.ys, 700001);
        series.setValues(platform::LargeVector<double>(many.begin(), many.end()), 0.0, 1.0);
        expectValues(series, many, c.name);
        // The values handed out again are the same numbers, with the room asked for.
        const platform::LargeVector<double> taken = series.takeValues(many.size() + 359);
        EXPECT_EQ(series.pointCount(), 0) << c.name;
        ASSERT_EQ(taken.size(), many.size()) << c.name;
        EXPECT_GE(taken.capacity(), many.size() + 359) << c.name;
        for (size_t i = 0; i < many.size(); i += 99991)
            EXPECT_TRUE(sameBits(taken[i], many[i])) << c.name;
    }
}

TEST(ChartCompactValues, ChangesAndStatisticsKeepTheValues)
{
    Chart chart;
    ChartGroup group = chart.chartGroup();
    group.setSeriesCount(1);
    Series series = group.series(1);
    std::vector<double> ys = repeated({1.5, -2.25, 3.75, kHole, 10.0}, 100000);
    series.setValues(ys);
    // A value of the same places, then one that fits no code: both read back, the others stay.
    series.setY(7, 4.5);
    ys[6] = 4.5;
    series.setY(8, 1.0 / 7.0);
    ys[7] = 1.0 / 7.0;
    series.setY(9, kHole);
    ys[8] = kHole;
    expectValues(series, ys, "after changes");
    const Statistics s = series.statistics();
    EXPECT_EQ(s.maximum, 10.0);
    EXPECT_EQ(s.minimum, -2.25);
    // Statistics of values kept in the compact form are those of the values themselves.
    std::vector<double> decimals = repeated({12.34, -0.07, 5.5, kHole, 99.99, 0.01, -3.21}, 100003);
    decimals[5000] = 7.77;
    series.setValues(decimals);
    const Statistics packed = series.statistics();
    const Statistics plain = statisticsOf(decimals);
    EXPECT_TRUE(sameBits(packed.maximum, plain.maximum));
    EXPECT_TRUE(sameBits(packed.minimum, plain.minimum));
    EXPECT_TRUE(sameBits(packed.mean, plain.mean));
    EXPECT_TRUE(sameBits(packed.standardDeviation, plain.standardDeviation));
    EXPECT_TRUE(sameBits(packed.lowerMedian, plain.lowerMedian));
    series.setValues(ys);
    // Points added by the count are holes, and the rest stays.
    series.setPointCount(100002);
    ys.push_back(kHole);
    ys.push_back(kHole);
    expectValues(series, ys, "after growing");
}

// The lower median of values kept as codes is the one of the values themselves, however the
// codes fall: negative and positive, far apart or all alike, few or many, with holes between.
TEST(ChartCompactValues, LowerMedianOfTheCodesIsTheValuesOwn)
{
    Chart chart;
    chart.chartGroup().setSeriesCount(1);
    Series series = chart.chartGroup().series(1);
    std::mt19937 random(49);
    const int64_t spans[] = {3, 2048, 1 << 21, 1000000000};
    for (int round = 0; round < 200; ++round) {
        const int64_t span = spans[round % 4];
        const size_t count = round < 100 ? size_t(round % 9) + 1 : size_t(random() % 20000) + 1;
        std::vector<double> ys(count);
        for (double& y : ys)
            y = random() % 7 == 0 ? kHole : double(int64_t(random() % uint64_t(2 * span + 1)) - span) / 100.0;
        series.setValues(ys);
        const Statistics packed = series.statistics();
        const Statistics plain = statisticsOf(ys);
        ASSERT_TRUE(sameBits(packed.lowerMedian, plain.lowerMedian)) << "round " << round << ", " << count << " values";
        ASSERT_TRUE(sameBits(packed.mean, plain.mean)) << "round " << round;
    }
}

// Several series set at once (on several threads) hold what each would hold set alone: every
// value bit for bit (read one by one and a run at a time), its name of the values and its
// statistics; an index beyond the count changes nothing.
TEST(ChartCompactValues, SeriesSetTogetherHoldWhatEachHoldsAlone)
{
    const std::vector<std::vector<double>> patterns = {
        {12.34, -49.87, kHole, 0.01}, {1.0, 1.0 / 3.0, 2.0}, {0, 1, -32768, 32767}, {kHole}, {0.5, 0.12345678, -7.25}};
    Chart together, alone;
    together.chartGroup().setSeriesCount(int(patterns.size()));
    alone.chartGroup().setSeriesCount(int(patterns.size()));
    std::vector<ChartGroup::SeriesValues> values;
    for (size_t k = 0; k < patterns.size(); ++k) {
        const std::vector<double> ys = repeated(patterns[k], 100000 + 7 * k);
        alone.chartGroup().series(int(k) + 1).setValues(platform::LargeVector<double>(ys.begin(), ys.end()), 0.0, 1.0,
                                                       "key" + std::to_string(k));
        values.push_back({int(k) + 1, platform::LargeVector<double>(ys.begin(), ys.end()), "key" + std::to_string(k)});
    }
    together.chartGroup().setSeriesValues(std::move(values));
    for (int s = 1; s <= int(patterns.size()); ++s) {
        const Series a = together.chartGroup().series(s), b = alone.chartGroup().series(s);
        ASSERT_EQ(a.pointCount(), b.pointCount()) << s;
        EXPECT_EQ(a.valuesKey(), b.valuesKey()) << s;
        for (int i = 1; i <= a.pointCount(); ++i)
            ASSERT_TRUE(sameBits(a.y(i), b.y(i))) << "series " << s << " point " << i;
        // A run of points read at once reads as each point alone.
        std::vector<double> run(1000);
        a.yInto(a.pointCount() - 999, 1000, run.data());
        for (int i = 0; i < 1000; ++i)
            ASSERT_TRUE(sameBits(run[size_t(i)], b.y(b.pointCount() - 999 + i))) << "series " << s << " run " << i;
        EXPECT_THROW(a.yInto(a.pointCount() - 998, 1000, run.data()), vb::Error);
        const Statistics x = a.statistics(), y = b.statistics();
        EXPECT_TRUE(sameBits(x.mean, y.mean)) << s;
        EXPECT_TRUE(sameBits(x.standardDeviation, y.standardDeviation)) << s;
        EXPECT_TRUE(sameBits(x.lowerMedian, y.lowerMedian)) << s;
    }
    std::vector<ChartGroup::SeriesValues> wrong;
    wrong.push_back({1, platform::LargeVector<double>(3, 1.0), {}});
    wrong.push_back({int(patterns.size()) + 1, platform::LargeVector<double>(3, 1.0), {}});
    EXPECT_THROW(together.chartGroup().setSeriesValues(std::move(wrong)), vb::Error);
    EXPECT_EQ(together.chartGroup().series(1).pointCount(), 100000);
}

// Values lent by their owner (the first of its array, set with the others at once) read as the
// series' own: every value bit for bit, their statistics, their name. A change of the series
// changes its values only, never the owner's array, which it no longer reads.
TEST(ChartCompactValues, LentValuesReadAsTheSeriesOwnAndItsChangesLeaveTheOwnersAlone)
{
    Chart chart;
    ChartGroup group = chart.chartGroup();
    group.setSeriesCount(2);
    std::vector<double> ys = repeated({45.237955396219824, -1.0 / 3.0, 1e-300, 7.5}, 100003);
    auto owner = std::make_shared<platform::LargeVector<double>>(ys.begin(), ys.end());
    owner->push_back(99.0); // past the values lent
    std::vector<ChartGroup::SeriesValues> values;
    values.push_back({1, {}, "lent", {}, 0.0, owner, ys.size()});
    values.push_back({2, platform::LargeVector<double>(ys.begin(), ys.end()), "own"});
    group.setSeriesValues(std::move(values));
    Series lent = group.series(1);
    const Series own = group.series(2);
    expectValues(lent, ys, "lent");
    EXPECT_EQ(lent.valuesKey(), "lent");
    const Statistics a = lent.statistics(), b = own.statistics();
    EXPECT_TRUE(sameBits(a.mean, b.mean));
    EXPECT_TRUE(sameBits(a.standardDeviation, b.standardDeviation));
    EXPECT_TRUE(sameBits(a.lowerMedian, b.lowerMedian));
    EXPECT_TRUE(sameBits(a.maximum, b.maximum));

    lent.setY(3, 2.5);
    ys[2] = 2.5;
    expectValues(lent, ys, "after a change");
    EXPECT_TRUE(sameBits((*owner)[2], 1e-300));
    lent.setPointCount(5);
    ys.resize(5);
    expectValues(lent, ys, "after a new count");
    EXPECT_EQ(owner->size(), 100004u);
}
