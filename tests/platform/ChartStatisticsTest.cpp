#include "platform/chart/Chart.h"

#include "fixtures/ExactStatistics.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <iomanip>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace platform::chart;

TEST(ChartStatistics, FiveStatisticsSkipHoles)
{
    const double H = kHole;
    struct Expected {
        double maximum, minimum, mean, standardDeviation, lowerMedian;
    };
    struct Case {
        const char* name;
        std::vector<double> ys;
        Expected expected;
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

// The mean and the deviation are the exact ones of the decimals the values stand for, each
// rounded at digits of its own: the deviation at its fifteenth significant digit, the mean at its
// fifteenth or, where that would fall on the smallest or the largest value, further; values all
// alike have themselves as their mean. Values of seventeen digits, values that cancel at both
// ends of the double range, values of every magnitude at once: every digit right. Both for values
// the chart keeps as codes and for values it keeps as doubles (statisticsOf), holes skipped, at
// every magnitude, subnormal values included, for odd and even counts; checked against exact
// rational arithmetic.
TEST(ChartStatistics, MeanAndDeviationHoldTheValuesDigitsOnly)
{
    const auto repeated = fixtures::repeatedTexts;
    std::mt19937_64 random(95);
    std::vector<std::string> hundredths; // as many as the exact sums of the test hold
    for (int i = 0; i < 5000; ++i)
        hundredths.push_back(std::to_string(int64_t(random() % 200001) - 100000) + "E-2");
    std::vector<fixtures::ChannelTexts> cases = fixtures::noisyStatisticsChannels();
    cases.push_back({"300,000 values spread far below their size", repeated({"1000000.1", "1000000.2", "1000000.4"}, 300000)});
    cases.push_back({"hundredths of both signs", hundredths});
    cases.push_back({"values far below one", repeated({"1E-300", "3E-300", "2.5E-300"}, 1000)});
    cases.push_back({"values far above one", repeated({"1E+300", "3E+300", "-2.5E+300"}, 1000)});
    cases.push_back({"whole numbers to 2^53 of both signs", repeated({"9007199254740992", "-9007199254740991", "3"}, 30)});
    Chart chart;
    ChartGroup group = chart.chartGroup();
    group.setSeriesCount(1);
    for (const fixtures::ChannelTexts& c : cases) {
        SCOPED_TRACE(c.name);
        // Holes among the values; in a copy NaN and infinities in their place, which count as
        // holes (and keep the values from the compact form).
        std::vector<double> ys;
        for (const std::string& v : c.values) {
            ys.push_back(fixtures::decimalOf(std::string_view(v)).value());
            if (ys.size() % 97 == 0)
                ys.push_back(kHole);
        }
        std::vector<double> odd = ys;
        const double noNumbers[] = {std::nan(""), INFINITY, -INFINITY};
        for (size_t i = 0, k = 0; i < odd.size(); ++i) {
            if (odd[i] == kHole && k++ % 4 != 3)
                odd[i] = noNumbers[k % 3];
        }
        group.series(1).setValues(ys);
        for (const Statistics& s : {group.series(1).statistics(), statisticsOf(ys), statisticsOf(odd)}) {
            const fixtures::Decimal mean = s.meanDigits.known ? fixtures::decimalOfDigits(s.meanDigits.digits, s.meanDigits.exponent)
                                                              : fixtures::decimalOf(std::string_view(c.values.front()));
            ASSERT_TRUE(s.deviationDigits.known);
            const fixtures::Decimal deviation = fixtures::decimalOfDigits(s.deviationDigits.digits, s.deviationDigits.exponent);
            EXPECT_EQ(fixtures::statisticsFault(c.values, mean, deviation), "");
            // The doubles are those nearest to the decimals (the value itself for values all alike).
            EXPECT_EQ(s.mean, fixtures::allAlike(c.values) ? ys.front() : mean.value()) << std::setprecision(17) << s.mean;
            EXPECT_EQ(s.standardDeviation, deviation.value()) << std::setprecision(17) << s.standardDeviation;
        }
    }
    // The ends of the double range: the mean 0; the deviation, the largest double, is shown with
    // seventeen digits (fifteen or sixteen would write a number beyond every double).
    const double top = std::numeric_limits<double>::max();
    const Statistics ends = statisticsOf(std::vector<double>{top, -top, kHole, top, -top});
    EXPECT_EQ(ends.mean, 0.0);
    ASSERT_TRUE(ends.deviationDigits.known);
    const fixtures::Decimal deviation = fixtures::decimalOfDigits(ends.deviationDigits.digits, ends.deviationDigits.exponent);
    EXPECT_EQ(fixtures::statisticsFault({"1.7976931348623157E+308", "-1.7976931348623157E+308"}, {0, 0}, deviation), "");
    EXPECT_EQ(ends.standardDeviation, top);
    EXPECT_EQ(deviation.normal().text(), "17976931348623157E292");
}

// Values written at full precision (the shortest text of a double: 15, 16 and 17 digits, as
// scripts and many programs write them) are summed as those decimals in whole numbers, however
// they mix: random doubles from 0 to 1, of both signs and many magnitudes, long decimals among
// short ones and runs of each after the other, values a last bit apart (whose spread a digit
// read wrong would change), holes among them. The mean and the deviation hold
// every digit of the exact ones of the decimals, the extremes and the median are values of them.
TEST(ChartStatistics, FullPrecisionValuesAreSummedAsTheirDecimals)
{
    std::mt19937_64 random(111);
    const auto unit = [&] { return double(random() >> 11) * 0x1p-53; };
    const auto shortest = [](double v) {
        char text[64];
        return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
    };
    struct Case {
        const char* name;
        std::function<double(int)> value;
    } const cases[] = {
        {"random doubles from 0 to 1", [&](int) { return unit(); }},
        {"of both signs and many magnitudes", [&](int i) { return (i % 3 ? 1 : -1) * unit() * std::pow(10.0, double(int(random() % 13) - 6)); }},
        {"long decimals among short ones", [&](int i) { return i % 5 == 0 ? unit() * 100 : double(int(random() % 2000) - 1000) / 8; }},
        // Runs longer than the stretch read for decimals after a long one, and shorter.
        {"runs of long and of short decimals", [&](int i) { return (i / (i < 5000 ? 300 : 6000)) % 2 ? double(int(random() % 1000)) / 10 : unit(); }},
        {"sensor values at full precision", [&](int i) { return 50 * std::sin(i / 100.0) + 20 + unit() / 1000; }},
        {"last-bit neighbours of 16 and 17 digits", [&](int i) {
             double v = 0.1 + 0.2; // 0.30000000000000004, 0.3000000000000001, 0.30000000000000016, ...
             for (int k = i % 7; k > 0; --k)
                 v = std::nextafter(v, 1.0);
             return v;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> texts;
        std::vector<double> ys;
        for (int i = 0; i < 14000; ++i) {
            const double v = c.value(i);
            texts.push_back(shortest(v));
            ys.push_back(v);
            if (i % 211 == 0)
                ys.push_back(kHole);
        }
        const Statistics s = statisticsOf(ys);
        ASSERT_TRUE(s.meanDigits.known);
        ASSERT_TRUE(s.deviationDigits.known);
        const fixtures::Decimal mean = fixtures::decimalOfDigits(s.meanDigits.digits, s.meanDigits.exponent);
        const fixtures::Decimal deviation = fixtures::decimalOfDigits(s.deviationDigits.digits, s.deviationDigits.exponent);
        EXPECT_EQ(fixtures::statisticsFault(texts, mean, deviation), "");
        std::vector<double> sorted;
        for (const std::string& t : texts)
            sorted.push_back(fixtures::decimalOf(std::string_view(t)).value());
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(s.minimum, sorted.front());
        EXPECT_EQ(s.maximum, sorted.back());
        EXPECT_EQ(s.lowerMedian, sorted[(sorted.size() - 1) / 2]);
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

// The lower median of long series, found without sorting them, against a sort of the values.
TEST(ChartStatistics, LowerMedianOfLongSeriesMatchesASort)
{
    std::mt19937_64 random(7);
    struct Case {
        const char* name;
        std::function<double(int)> value;
    } const cases[] = {
        {"spread over signs and magnitudes", [&](int) { return std::ldexp(double(int64_t(random() % 2000001) - 1000000), int(random() % 40) - 20); }},
        {"narrow sensor readings", [&](int) { return 20.0 + double(random() % 1000) / 100.0; }},
        {"many equal values and zeros of both signs", [&](int i) { return i % 3 == 0 ? -0.0 : i % 3 == 1 ? 0.0 : 1.5; }},
        {"one value repeated", [&](int) { return -3.25; }},
        {"holes, NaN and infinities among the values",
         [&](int i) { return i % 5 == 0 ? kHole : i % 7 == 0 ? std::nan("") : i % 11 == 0 ? INFINITY : double(random() % 50000) - 25000.0; }},
    };
    Chart chart;
    ChartGroup group = chart.chartGroup();
    group.setSeriesCount(1);
    for (const Case& c : cases) {
        for (const int n : {1, 2, 4097, 100001}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(n) + " points");
            std::vector<double> ys(static_cast<size_t>(n));
            std::vector<double> values;
            for (int i = 0; i < n; ++i) {
                ys[size_t(i)] = c.value(i);
                if (!isHole(ys[size_t(i)]))
                    values.push_back(ys[size_t(i)]);
            }
            group.series(1).setValues(ys);
            const Statistics s = group.series(1).statistics();
            if (values.empty()) {
                EXPECT_EQ(s.lowerMedian, kHole);
                continue;
            }
            std::sort(values.begin(), values.end());
            EXPECT_EQ(s.lowerMedian, values[(values.size() - 1) / 2]);
            EXPECT_EQ(s.minimum, values.front());
            EXPECT_EQ(s.maximum, values.back());
        }
    }
}

TEST(ChartStatistics, KeptUntilTheValuesChange)
{
    Chart chart;
    ChartGroup group = chart.chartGroup();
    group.setSeriesCount(2);
    group.series(1).setValues(std::vector<double>{1, 2, 3});
    group.series(2).setValues(std::vector<double>{5, 6});
    group.prepareStatistics();
    EXPECT_EQ(group.series(1).statistics().maximum, 3);
    group.series(1).setY(2, 10);
    EXPECT_EQ(group.series(1).statistics().maximum, 10) << "a changed point";
    group.series(1).setPointCount(1);
    EXPECT_EQ(group.series(1).statistics().maximum, 1) << "a shorter series";
    EXPECT_EQ(group.series(2).statistics().mean, 5.5);
}
