// What a window made a pixel wider or narrower costs, comment labels and all, for a count of
// instructions: a shown trend window (offscreen, 1200 x 700) with every comment in view, loaded
// and drawn, made a pixel wider or narrower a few times first (the texts and pictures the labels
// keep are then made), then RESIZES times more, each in measuredResize: the resize posted and the
// event loop run until its labels are all drawn (the count of labels drawn changed and then stays
// the same over three passes). Each measured resize prints its processor time, the labels it
// drew and, where the build counts them, the label texts it laid out and the times it put the
// label layer on the screen.
//
// Windows: everyday, a CSV file of 2,000 comments of 20 characters; japanese, a CSV file of
// 65,535 comments of 120 Japanese characters (each label wider than the plot's half); most, four
// QVF files of 65,535 comments each (262,140, the most a window keeps). 10 channels x 36,000
// samples each.
//
// It builds against older versions of the program too (what they lack is left out), so that one
// source measures them side by side. Instructions by callgrind, of the measured resizes alone:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*measuredResize*'
//       build/release/bin/bench_labelresize everyday 1   (one command)
//   callgrind_annotate --inclusive=yes callgrind.out.PID | grep -E 'PROGRAM TOTALS|LabelLayer::draw'
// A drawing of very many labels is cut into turns by a clock: under callgrind, which runs the
// program some fifty times slower, PLOTWISE_BENCH_SLOW_CLOCK=50 lets the clock of the turns run
// that much slower (where the build has one), so that the turns cut the work as they do in a run
// of its own.
//
// Run: cmake --build build/release --target bench_labelresize &&
//      build/release/bin/bench_labelresize [everyday|japanese|most] [RESIZES]
#include "BenchFiles.h"
#include "CommentFiles.h"
#include "LoaderBench.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartLabelLayer.h"
#include "trendwindow/frmScrollTime.h"
#include "workspace/WindowSlots.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using namespace bench::comments;

// The times the chart put its label layer on the screen, and the glyphs of label texts it
// handed to its painter (0 where the build counts none).
template <class C>
std::int64_t layerShows(const C& chart)
{
    if constexpr (requires { chart.labelLayerShowCount(); })
        return chart.labelLayerShowCount();
    else
        return 0;
}
template <class C>
std::int64_t glyphsDrawn(const C& chart)
{
    if constexpr (requires { chart.labelGlyphDrawCount(); })
        return chart.labelGlyphDrawCount();
    else
        return 0;
}

// The clock of the turns of a label drawing, `factor` times slower than the steady clock, in a
// build whose label layer has one.
template <class Layer>
void slowTurnClock(double factor)
{
    if constexpr (requires { Layer::setTurnClock(std::function<std::int64_t()>()); }) {
        Layer::setTurnClock([factor] {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            return std::int64_t(double(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) / factor);
        });
    }
}

// Runs the event loop until the labels are drawn: their count changed from `before` (or a bound
// of passes went by) and then stays the same over three passes.
void settle(platform::chart::Chart& chart, std::int64_t before)
{
    std::int64_t count = before;
    bool changed = false;
    for (int still = 0, passes = 0; still < 3 && passes < 1000000; ++passes) {
        QApplication::processEvents();
        const std::int64_t now = chart.labelDrawCount();
        changed = changed || now != before;
        still = changed && now == count ? still + 1 : (passes > 10000 ? still + 1 : 0);
        count = now;
    }
}

// The window made `width` pixels wide, and its labels all drawn: what callgrind counts.
[[gnu::noinline]] void measuredResize(frmScrollTime& window, platform::chart::Chart& chart, int width)
{
    const std::int64_t before = chart.labelDrawCount();
    window.resize(width, 700);
    settle(chart, before);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "everyday";
    const int resizes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    if (mode != "everyday" && mode != "japanese" && mode != "most") {
        std::fprintf(stderr, "usage: bench_labelresize [everyday|japanese|most] [RESIZES]\n");
        return 2;
    }
    bench::LoaderBench b(argc, argv, "en_US");
    if (const double slow = qEnvironmentVariable("PLOTWISE_BENCH_SLOW_CLOCK").toDouble(); slow > 1)
        slowTurnClock<platform::chart::detail::LabelLayer>(slow);

    frmScrollTime window(1);
    gTrendWin[0] = &window;
    window.resize(1200, 700);
    window.show();
    QApplication::processEvents();
    LoadResult result = LoadResult::Refused;
    if (mode == "most") {
        window.fileSet().mFileNames.clear();
        for (int f = 0; f < 4; ++f) {
            const int samples = kSamples / 4;
            window.fileSet().mFileNames << b.folder.write(QStringLiteral("M%1.QVF").arg(f + 1),
                                                          qvfFile(uint32_t(f * samples), samples, kComments, 20));
        }
        window.fileSet().mFileCount = 4;
        result = window.LoadFileData(window.fileSet());
    } else {
        const QByteArray csv = mode == "everyday"
                                   ? csvFile(kSamples, 2000, [](int i) { return QString::fromLatin1(commentText(i, 20)); })
                                   : csvFile(kSamples, kComments, [](int i) { return bench::japaneseText(i, 120); });
        result = bench::loadInto(window, b.folder.write(QStringLiteral("comments.csv"), csv), true);
    }
    if (result != LoadResult::Loaded) {
        std::printf("NOT loaded\n");
        gTrendWin[0] = nullptr;
        return 1;
    }
    platform::chart::Chart& trend = window.trendChart();
    settle(trend, -1);
    std::printf("%s: %d chart labels\n", mode.c_str(), trend.labels().count());
    // The labels' texts and pictures made, as after the first resizes of a window.
    for (int r = 0; r < 2; ++r) {
        const std::int64_t before = trend.labelDrawCount();
        window.resize(r % 2 ? 1200 : 1201, 700);
        settle(trend, before);
    }
    for (int r = 0; r < resizes; ++r) {
        const std::int64_t drawn = trend.labelDrawCount(), laidOut = textsLaidOut(trend), shows = layerShows(trend),
                           glyphs = glyphsDrawn(trend);
        const double c0 = bench::processCpuMs();
        measuredResize(window, trend, r % 2 ? 1200 : 1201);
        const double cpu = bench::processCpuMs() - c0;
        std::printf("  resize %d: %8.1f ms cpu, %lld labels drawn, %lld glyphs drawn, %lld texts laid out, layer shown "
                    "%lld times\n",
                    r + 1, cpu, static_cast<long long>(trend.labelDrawCount() - drawn),
                    static_cast<long long>(glyphsDrawn(trend) - glyphs), static_cast<long long>(textsLaidOut(trend) - laidOut),
                    static_cast<long long>(layerShows(trend) - shows));
        std::fflush(stdout);
    }
    window.close();
    QApplication::processEvents();
    gTrendWin[0] = nullptr;
    return 0;
}
