// Timing of the binary loader: a QVF set of 3,600,000 channel-points (36 channels x 100,000
// samples) read into a trend window's data table. Run: build/release/bin/bench_load
#include "LoaderBench.h"
#include "fixtures/RecorderFiles.h"
#include "trendwindow/BinaryLoader.h"
#include "trendwindow/frmScrollTime.h"

#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    bench::LoaderBench b(argc, argv, "en_US");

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
    const QString path = b.folder.write(QStringLiteral("big.QVF"), file.build());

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
    std::printf("peak resident memory of the whole run: %.1f MB\n", bench::LoaderBench::peakMb());
    return 0;
}
