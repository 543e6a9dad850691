// Timing of the CSV loader: a file of 10 channels x 360,000 rows (3,600,000 channel-points,
// about 30 MB) loaded into a trend window (offscreen) with LoadFileDataCsv; when the graph build
// is in place (gBuildTrendGraph) the window is also drawn once. Peak resident memory is that of
// the whole run. Run: cmake --build build --target bench_csvload && build/bin/bench_csvload
#include "fixtures/FoundationFixtures.h"
#include "fixtures/RecorderFiles.h"
#include "foundation/Message.h"
#include "trendwindow/BinaryLoader.h"
#include "trendwindow/frmScrollTime.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPixmap>
#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int kChannels = 10;
constexpr int kRows = 360000;

QByteArray makeFile()
{
    QByteArray bytes;
    bytes.reserve(40 * 1024 * 1024);
    bytes += "Date,Time";
    for (int k = 1; k <= kChannels; ++k)
        bytes += ",CH" + QByteArray::number(k) + " [degC]";
    bytes += "\r\n";
    char buf[64];
    for (int r = 0; r < kRows; ++r) {
        const int s = r / 10;
        bytes += QByteArray::fromRawData(buf, std::snprintf(buf, sizeof buf, "2024/01/%02d,%02d:%02d:%02d.%d", 1 + s / 86400,
                                                              s / 3600 % 24, s / 60 % 60, s % 60, r % 10));
        for (int k = 1; k <= kChannels; ++k)
            bytes += QByteArray::fromRawData(buf, std::snprintf(buf, sizeof buf, ",%.2f", ((r * 7 + k * 13) % 20000) / 100.0 - 50.0));
        bytes += "\r\n";
    }
    return bytes;
}

// Processor time of the process so far (user and system), in ms.
double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setMessageBoxHook([](frmMessageBox& box) {
        std::fprintf(stderr, "message: %s\n", qPrintable(box.lblMessage->text()));
        box.reject();
    });
    fixtures::ScopedProgramFolder program;
    program.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(600));
    fixtures::ServicesUnder services("ja_JP"); // the date order of the file
    fixtures::ScopedWorkFolders work;
    fixtures::RecorderFolder folder;

    QString path;
    {
        const QByteArray bytes = makeFile();
        path = folder.write(QStringLiteral("big.csv"), bytes);
        std::printf("file: %d channels x %d rows, %.1f MB\n", kChannels, kRows, bytes.size() / 1e6);
    }
    std::printf("peak resident memory before the loads: %.1f MB\n", peakMb());

    for (int run = 1; run <= 5; ++run) {
        frmScrollTime window(1);
        QElapsedTimer timer;
        const double cpu = cpuMs();
        timer.start();
        const LoadResult result = window.LoadFileDataCsv(path);
        const qint64 load = timer.elapsed();
        std::printf("load %d: %s in %lld ms (processor time %.0f ms)", run,
                    result == LoadResult::Loaded ? "loaded" : "NOT loaded", static_cast<long long>(load), cpuMs() - cpu);
        if (gBuildTrendGraph) {
            timer.restart();
            const QPixmap picture = window.grab();
            std::printf(", drawn in %lld ms", static_cast<long long>(timer.elapsed()));
        }
        std::printf("\n");
    }
    std::printf("peak resident memory of the whole run: %.1f MB\n", peakMb());
    return 0;
}
