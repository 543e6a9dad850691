// Timing of the binary loader: a QVF set of 3,600,000 channel-points (36 channels x 100,000
// samples) read into a trend window's data table. Run: build/release/bin/bench_load
#include "fixtures/FoundationFixtures.h"
#include "fixtures/RecorderFiles.h"
#include "foundation/Message.h"
#include "trendwindow/BinaryLoader.h"
#include "trendwindow/frmScrollTime.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <cstdio>
#include <sys/resource.h>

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
    fixtures::ServicesUnder services;
    fixtures::ScopedWorkFolders work;
    fixtures::RecorderFolder folder;

    constexpr int kChannels = 36;
    constexpr int kSamples = 100000;
    fixtures::QvfFile file;
    file.interval = 10;
    for (int c = 0; c < kChannels; ++c)
        file.channels.push_back({.tag = QByteArray("T") + QByteArray::number(c + 1)});
    for (int s = 0; s < kSamples; ++s) {
        auto& row = file.samples.emplace_back();
        for (int c = 0; c < kChannels; ++c)
            row.push_back({.code = int16_t((s * 7 + c * 13) % 20000 - 10000)});
    }
    const QString path = folder.write(QStringLiteral("big.QVF"), file.build());

    for (int run = 1; run <= 3; ++run) {
        frmScrollTime window(1);
        window.mFileNames = {path};
        window.mFileCount = 1;
        QElapsedTimer timer;
        timer.start();
        const LoadResult result = window.LoadFileData();
        std::printf("load %d: %s in %lld ms\n", run, result == LoadResult::Loaded ? "loaded" : "NOT loaded",
                    static_cast<long long>(timer.elapsed()));
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory of the whole run: %.1f MB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
