// Timing of the analysis archive: a QVF file of 3,600,000 channel-points (36 channels x 100,000
// samples) is loaded into a trend window, saved as an archive and loaded into a second window.
// Run: build/release/bin/bench_archive
#include "LoaderBench.h"
#include "app/WindowSlots.h"
#include "fixtures/RecorderFiles.h"
#include "trendwindow/BinaryLoader.h"
#include "trendwindow/frmScrollTime.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <cmath>
#include <cstdio>

int main(int argc, char** argv)
{
    bench::LoaderBench setting(argc, argv, "en_US");
    constexpr int kChannels = 36;
    constexpr int kSamples = 100000;
    fixtures::QvfFile file;
    file.interval = 10;
    for (int c = 0; c < kChannels; ++c)
        file.channels.push_back({.tag = QByteArray("T") + QByteArray::number(c + 1), .scaleHigh = 20000});
    for (int s = 0; s < kSamples; ++s) {
        auto& row = file.samples.emplace_back();
        for (int c = 0; c < kChannels; ++c)
            row.push_back({.code = int16_t(10000 + 8000 * std::sin(s * 0.001 * (c + 1)))});
    }
    const QString path = setting.folder.write(QStringLiteral("big.QVF"), file.build());
    const QString archive = setting.folder.path(QStringLiteral("big.qvb"));

    frmScrollTime window(1);
    gTrendWin[0] = &window; // as the program's own windows, found by their slot
    window.resize(1200, 700);
    window.mFileNames = {path};
    window.mFileCount = 1;
    QElapsedTimer timer;
    timer.start();
    const LoadResult loaded = window.LoadFileData();
    std::printf("data file load: %s in %lld ms\n", loaded == LoadResult::Loaded ? "loaded" : "NOT loaded",
                static_cast<long long>(timer.elapsed()));

    timer.restart();
    const bool saved = window.ArchiveSave(archive);
    std::printf("archive save: %s in %lld ms, %.1f MB\n", saved ? "saved" : "NOT saved", static_cast<long long>(timer.elapsed()),
                QFileInfo(archive).size() / 1e6);

    frmScrollTime other(2);
    gTrendWin[1] = &other;
    other.resize(1200, 700);
    timer.restart();
    const bool restored = other.ArchiveLoad(archive);
    std::printf("archive load: %s in %lld ms\n", restored ? "loaded" : "NOT loaded", static_cast<long long>(timer.elapsed()));
    std::printf("peak resident memory of the whole run: %.1f MB\n", bench::LoaderBench::peakMb());
    return 0;
}
