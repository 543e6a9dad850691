// Timing and memory of the binary loader: a QVF set of 3,600,000 channel-points (36 channels x
// 100,000 samples) read into a trend window's data table.
//
// Run: build/release/bin/bench_load [processes [FILE]]: FILE "floats" loads a Y7F file of as many
// float samples instead, "wide" the same file whose every value is longer than its cell (kept
// beside it, bench::floatY7f).
// It writes the file once, then loads it in several fresh processes (the first load of a process
// is the one a user waits for), three loads each, and prints per process the time of each load,
// the memory the first load added at its peak and kept after it, and the process's peak.
#include "LoaderBench.h"
#include "workspace/WindowSlots.h"
#include "fixtures/FoundationFixtures.h"
#include "fixtures/RecorderFiles.h"
#include "foundation/Message.h"
#include "trendwindow/BinaryLoader.h"
#include "trendwindow/frmScrollTime.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

using bench::resetPeak;
using bench::statusKb;

// Processor time (user and system) in ms and page faults of the process so far.
struct Usage {
    double cpuMs;
    long faults;
};
Usage usageNow()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return {ms(u.ru_utime) + ms(u.ru_stime), u.ru_minflt + u.ru_majflt};
}

QByteArray bigFile()
{
    constexpr int kChannels = 36;
    constexpr int kSamples = 100000;
    return bench::qvfFile(kChannels, kSamples).build();
}

// Loads the file three times in this process.
int loadRuns(const QString& path)
{
    fixtures::ScopedProgramFolder program;
    program.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(600));
    fixtures::ServicesUnder services;
    fixtures::ScopedWorkFolders work;
    for (int run = 1; run <= 3; ++run) {
        frmScrollTime window(1);
        gTrendWin[0] = &window; // as the program's own windows, found by their slot
        window.fileSet().mFileNames = {path};
        window.fileSet().mFileCount = 1;
        const bool peakReset = run == 1 && bench::resetPeak();
        const long before = bench::statusKb("VmRSS");
        const Usage start = usageNow();
        QElapsedTimer timer;
        timer.start();
        const LoadResult result = window.LoadFileData(window.fileSet());
        const qint64 ms = timer.elapsed();
        const Usage end = usageNow();
        std::printf("  load %d: %s in %lld ms (processor %.0f ms, %ld page faults)",
                    run, result == LoadResult::Loaded ? "loaded" : "NOT loaded", static_cast<long long>(ms),
                    end.cpuMs - start.cpuMs, end.faults - start.faults);
        if (peakReset)
            std::printf(" (added %.1f MB at its peak, %.1f MB kept)", (bench::statusKb("VmHWM") - before) / 1024.0,
                        (bench::statusKb("VmRSS") - before) / 1024.0);
        std::printf("\n");
    }
    std::printf("  peak resident memory of the process: %.1f MB\n", bench::statusKb("VmHWM") / 1024.0);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(bench::offscreen(argc), argv);
    bench::printMessageBoxes();
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == u"--load")
        return loadRuns(args[2]);

    const int processes = args.size() >= 2 ? std::max(1, args[1].toInt()) : 5;
    const QString kind = args.value(2);
    fixtures::RecorderFolder folder;
    const QString path = kind == u"floats" || kind == u"wide"
                             ? folder.write(QStringLiteral("big.Y7F"), bench::floatY7f(kind == u"wide"))
                             : folder.write(QStringLiteral("big.QVF"), bigFile());
    std::printf("file: %s\n", kind == u"wide" ? "Y7F floats, every value wider than its cell"
                              : kind == u"floats" ? "Y7F floats that fit their cells" : "QVF codes");
    for (int p = 1; p <= processes; ++p) {
        std::printf("process %d:\n", p);
        std::fflush(stdout);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--load"), path});
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            std::fprintf(stderr, "the load process failed\n");
            return 1;
        }
    }
    return 0;
}
