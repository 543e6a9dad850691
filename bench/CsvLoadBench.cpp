// Timing of the CSV loader: a file of 10 channels x 360,000 rows (3,600,000 channel-points,
// about 30 MB) loaded into a trend window (offscreen) with LoadFileDataCsv (which ends in the graph
// build), then the trend chart drawn once. Peak resident memory is that of
// the whole run. Run: cmake --build build --target bench_csvload && build/bin/bench_csvload [LOADS]
// [FORM [ROWS]]: FORM "full" writes the values of a smooth signal at full precision (as many
// programs write a double), "six" the same values at 6 digits, "random" random doubles from 0 to 1
// at full precision (as a script writes them); ROWS another count of rows.
// For instruction counts of the loads and first draws alone (every thread counted; the file is
// written first, uncounted), under callgrind with the instrumentation off at the start:
//   valgrind --tool=callgrind --instr-atstart=no build/release/bin/bench_csvload 1 random 80000
#include "BenchFiles.h"
#include "LoaderBench.h"
#include "workspace/WindowSlots.h"
#include "platform/chart/Chart.h"
#include "trendwindow/BinaryLoader.h"
#include "trendwindow/frmScrollTime.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#endif

namespace {

constexpr int kChannels = 10;
constexpr int kDefaultRows = 360000;

// Processor time of the process so far (user and system), in ms.
double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

} // namespace

int main(int argc, char** argv)
{
    bench::LoaderBench b(argc, argv, "ja_JP"); // the date order of the file

    const bench::CsvNumbers numbers = bench::csvNumbersNamed(argc > 2 ? argv[2] : nullptr);
    const int rows = argc > 3 ? std::max(1, std::atoi(argv[3])) : kDefaultRows;
    QString path;
    {
        const QByteArray bytes = bench::csvFileOf(kChannels, rows, numbers);
        path = b.folder.write(QStringLiteral("big.csv"), bytes);
        std::printf("file: %d channels x %d rows, values at %s, %.1f MB\n", kChannels, rows, bench::csvNumbersName(numbers),
                    bytes.size() / 1e6);
    }
    std::printf("peak resident memory before the loads: %.1f MB\n", bench::LoaderBench::peakMb());

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    for (int run = 1; run <= runs; ++run) {
        frmScrollTime window(1);
        gTrendWin[0] = &window; // as the program's own windows, found by their slot
        QElapsedTimer timer;
        const double cpu = cpuMs();
        timer.start();
#if __has_include(<valgrind/callgrind.h>)
        CALLGRIND_START_INSTRUMENTATION;
#endif
        const LoadResult result = window.LoadFileDataCsv(path);
        const qint64 load = timer.elapsed();
        std::printf("load %d: %s in %lld ms (processor time %.0f ms)", run,
                    result == LoadResult::Loaded ? "loaded" : "NOT loaded", static_cast<long long>(load), cpuMs() - cpu);
        timer.restart();
        const QImage picture = window.widgets().Chart2D1[0]->toImage(QSize(1000, 560));
        const qint64 draw = timer.elapsed();
#if __has_include(<valgrind/callgrind.h>)
        CALLGRIND_STOP_INSTRUMENTATION;
#endif
        std::printf(", first draw %lld ms, load and draw %lld ms, peak so far %.1f MB", static_cast<long long>(draw),
                    static_cast<long long>(load + draw), bench::LoaderBench::peakMb());
        std::printf("\n");
    }
    std::printf("peak resident memory of the whole run: %.1f MB\n", bench::LoaderBench::peakMb());
    return 0;
}
