// Chart timings: 10 channels x 360,000 points set into the chart and drawn offscreen at
// 1200 x 600, redraws after scrolling the X range, and the memory the chart adds.
//   cmake --build build --target bench && build/bin/bench

#include "BenchFiles.h"

#include "platform/chart/Chart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

using namespace platform::chart;

namespace {

constexpr int kChannels = 10;
constexpr int kPoints = 360000;
const QSize kSize(1200, 600);

// Resident memory of the process in bytes.
long long residentBytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLongLong() * 4096 : 0;
}

double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

struct Stats {
    double first = 0, avg = 0, worst = 0;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // The recorder's values: slow waves with noise and a few holes, one array per channel.
    std::vector<std::vector<double>> data;
    for (int c = 0; c < kChannels; ++c) {
        data.push_back(bench::waveValues(c, kPoints));
        for (int i = 1000 * (c + 1); i < 1000 * (c + 1) + 50; ++i)
            data[size_t(c)][size_t(i)] = kHole;
    }

    // The program has drawn texts before it draws a chart: load the fonts outside the timing.
    {
        Chart warmUp;
        warmUp.resize(kSize);
        warmUp.toImage(kSize);
    }

    const long long rssBefore = residentBytes();
    Chart chart;
    chart.resize(kSize);
    ChartGroup group = chart.chartGroup();

    // Filling the way the trend window does: point count, then X and Y of every point.
    QElapsedTimer t;
    t.start();
    chart.setBatch(true);
    group.setSeriesCount(kChannels + 14);
    for (int c = 1; c <= kChannels; ++c) {
        Series s = group.series(c);
        s.setPointCount(0);
        s.setPointCount(kPoints);
        for (int p = 1; p <= kPoints; ++p) {
            s.setX(p, p - 1);
            s.setY(p, data[size_t(c - 1)][size_t(p - 1)]);
        }
    }
    chart.setBatch(false);
    const double fillMs = ms(t);

    t.restart();
    for (int c = 1; c <= kChannels; ++c)
        group.series(c).setValues(data[size_t(c - 1)]);
    const double bulkMs = ms(t);
    const long long rssAfterData = residentBytes();

    // First draw of the whole data.
    t.restart();
    QImage image = chart.toImage(kSize);
    const double firstDraw = ms(t);

    // Redraw of the whole data (nothing changed but the picture is drawn again).
    auto timed = [&](int runs, const std::function<void(int)>& before, const std::function<void()>& draw) {
        Stats stats;
        for (int k = 0; k < runs; ++k) {
            before(k);
            t.restart();
            draw();
            const double e = ms(t);
            stats.avg += e / runs;
            stats.worst = std::max(stats.worst, e);
        }
        return stats;
    };
    auto picture = [&] { image = chart.toImage(kSize); };
    const Stats full = timed(10, [](int) {}, picture);

    // Scrolling: a window of 36,000 points moved along the data, and a window of half the data.
    Axis x = chart.axis(AxisId::X);
    auto window = [&](double step, double width) {
        return [&x, step, width](int k) {
            x.setMin(k * step);
            x.setMax(k * step + width - 1.0);
        };
    };
    const Stats scroll = timed(20, window(15000.0, 36000.0), picture);
    const Stats half = timed(10, window(18000.0, 180000.0), picture);

    // The widget's own drawing (shown offscreen, nearly the whole data).
    chart.show();
    const Stats widget = timed(10, window(1000.0, kPoints - 9000.0), [&] { chart.refresh(); });

    const double points = double(kChannels) * kPoints;
    std::printf("chart: %d channels x %d points, drawn at %d x %d\n", kChannels, kPoints, kSize.width(), kSize.height());
    std::printf("fill point by point (setPointCount, setX, setY): %8.1f ms\n", fillMs);
    std::printf("fill whole series (setValues):                  %8.1f ms\n", bulkMs);
    std::printf("first draw:                                     %8.1f ms\n", firstDraw);
    std::printf("redraw, whole data:               avg %6.1f ms, worst %6.1f ms\n", full.avg, full.worst);
    std::printf("redraw after scroll, 36,000 wide: avg %6.1f ms, worst %6.1f ms\n", scroll.avg, scroll.worst);
    std::printf("redraw after scroll, 180,000 wide:avg %6.1f ms, worst %6.1f ms\n", half.avg, half.worst);
    std::printf("widget replot after X change:     avg %6.1f ms, worst %6.1f ms\n", widget.avg, widget.worst);
    std::printf("chart's copy of the data: %lld bytes, %.2f bytes a point\n", (long long)group.dataBytes(),
                double(group.dataBytes()) / points);
    std::printf("resident memory added by the chart with its data: %.1f MB (%.2f bytes a point)\n",
                double(rssAfterData - rssBefore) / 1048576.0, double(rssAfterData - rssBefore) / points);
    return 0;
}
