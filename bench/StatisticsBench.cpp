// The five statistics of the trend chart's series over 3,600,000 samples (10 channels x 360,000,
// a few holes in each): of values the chart keeps as codes (recorder values of one decimal), of
// values it keeps as doubles (values of no few decimals) and of values of six significant digits
// as CSV files hold them ("45.2381", "-0.00123457", doubles too). Each round sets the values
// again (not timed) and makes the statistics of every series one after the other on this thread.
//   cmake --build build/release --target bench_statistics
//   build/release/bin/bench_statistics [ROUNDS [codes|doubles|six|both]]   (both: all three)
// For instruction counts, one round of one form under callgrind, counting only the statistics:
//   valgrind --tool=callgrind --toggle-collect='*statisticsOfEverySeries*'
//            build/release/bin/bench_statistics 1 codes   (one command)
// bench/statistics_old_new.sh runs an old and a new build of this program in turns.

#include "BenchFiles.h"

#include "platform/chart/Chart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace platform::chart;

namespace {

constexpr int kChannels = 10;
constexpr int kPoints = 360000;

// How the values are written: at full precision, with one decimal, with six significant digits.
enum class Digits { Full, OneDecimal, Six };

// Slow waves with noise, a run of holes in each channel, of the digits asked for.
std::vector<std::vector<double>> channelValues(Digits digits)
{
    std::vector<std::vector<double>> data;
    for (int c = 0; c < kChannels; ++c) {
        data.push_back(bench::waveValues(c, kPoints));
        for (double& v : data.back()) {
            if (digits == Digits::OneDecimal) {
                v = std::round(v * 10.0) / 10.0;
            } else if (digits == Digits::Six) {
                char text[32];
                std::snprintf(text, sizeof text, "%.6g", v);
                v = std::strtod(text, nullptr);
            }
        }
        for (int i = 1000 * (c + 1); i < 1000 * (c + 1) + 50; ++i)
            data[size_t(c)][size_t(i)] = kHole;
    }
    return data;
}

// What is measured: the statistics of series 1..kChannels, made one after the other.
[[gnu::noinline]] double statisticsOfEverySeries(const ChartGroup& group)
{
    double check = 0.0;
    for (int c = 1; c <= kChannels; ++c) {
        const Statistics s = group.series(c).statistics();
        check += s.maximum + s.minimum + s.mean + s.standardDeviation + s.lowerMedian;
    }
    return check;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string form = argc > 2 ? argv[2] : "both";

    struct Form {
        const char* name;
        std::vector<std::vector<double>> data;
        std::vector<double> ms;
    };
    std::vector<Form> forms;
    if (form == "codes" || form == "both")
        forms.push_back({"codes", channelValues(Digits::OneDecimal), {}});
    if (form == "doubles" || form == "both")
        forms.push_back({"doubles", channelValues(Digits::Full), {}});
    if (form == "six" || form == "both")
        forms.push_back({"six", channelValues(Digits::Six), {}});

    Chart chart;
    ChartGroup group = chart.chartGroup();
    group.setSeriesCount(kChannels);
    double check = 0.0;
    for (int r = 0; r < rounds; ++r) {
        for (Form& f : forms) {
            for (int c = 1; c <= kChannels; ++c)
                group.series(c).setValues(f.data[size_t(c - 1)]);
            QElapsedTimer t;
            t.start();
            check += statisticsOfEverySeries(group);
            f.ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }
    std::printf("statistics of %d series x %d points, %d rounds\n", kChannels, kPoints, rounds);
    for (Form& f : forms) {
        std::vector<double> sorted = f.ms;
        std::sort(sorted.begin(), sorted.end());
        std::printf("%-8s median %8.2f ms, fastest %8.2f ms, rounds:", f.name, sorted[sorted.size() / 2], sorted.front());
        for (const double ms : f.ms)
            std::printf(" %.2f", ms);
        std::printf("\n");
    }
    std::printf("check %.17g\n", check);
    return 0;
}
