// A window larger than 4 GiB once its archive is unpacked, saved and opened again: recorder files
// of CHANNELS channels and 3,599,999 samples together (the most points a window shows) are loaded
// into a trend window and saved as an archive; a second run of this program opens that archive in
// a new window.
// Each run prints its time, the peak resident memory it took and what the archive states; the
// runs are apart so that each one's peak is its own.
// Run: build/release/bin/bench_archive_large save CHANNELS archive.qvb [FILES [wide]]
//      build/release/bin/bench_archive_large load archive.qvb
// With FILES the samples come from that many files of a window's set, one after the other; with
// "wide" they are float samples whose every value is longer than its cell of the data table (kept
// beside it).
#include "LoaderBench.h"
#include "platform/zip/Zip.h"
#include "trendwindow/frmScrollTime.h"
#include "workspace/WindowSlots.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kSamples = 3599999;
// The first file's first sample, seconds since 1970 (one a second from there on).
constexpr uint32_t kStart = 1400000000;

// A recorder file of `channels` channels (up to as many as a window shows) and `samples`
// samples a second apart from `first`, each channel's values changing from sample to sample; with
// `wideValues` float samples of seven digits below 1 ("0.5234567"), each longer than its cell.
QByteArray wideFile(int channels, uint32_t first, int samples, bool wideValues)
{
    fixtures::YqFile file;
    file.version = 3;
    if (wideValues) {
        file.entrySize = 64;
        file.dataType = 2;
    }
    for (int c = 1; c <= channels; ++c)
        file.channels.push_back({.channelNo = uint16_t(c), .tag = "T" + QByteArray::number(c)});
    file.records.reserve(size_t(samples));
    for (int s = 0; s < samples; ++s) {
        fixtures::YqRecord& record = file.records.emplace_back();
        record.stamp = first + uint32_t(s);
        record.columns.reserve(size_t(channels));
        for (int c = 1; c <= channels; ++c) {
            if (wideValues)
                record.columns.push_back({.value = float(0.5 + 0.4 * std::sin((int64_t(first) + s) * 0.001 * c + c))});
            else
                record.columns.push_back({.code = int16_t((s * 7 + c * 13) % 20000 - 10000)});
        }
    }
    return file.build();
}

// The bytes the archive's members state together once unpacked.
int64_t statedBytes(const QString& archive)
{
    int64_t total = 0;
    for (const QString& name : platform::zip::memberNames(archive)) {
        platform::zip::MemberReader member(archive, name);
        if (member.open(QIODevice::ReadOnly))
            total += member.size();
    }
    return total;
}

void printPeak(const char* what, long beforeKb)
{
    std::printf("%s: resident %.1f MB before, peak %.1f MB\n", what, beforeKb / 1024.0, bench::statusKb("VmHWM") / 1024.0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || (std::strcmp(argv[1], "save") != 0 && std::strcmp(argv[1], "load") != 0) ||
        (std::strcmp(argv[1], "save") == 0 && argc < 4)) {
        std::fprintf(stderr, "usage: %s save CHANNELS archive.qvb [FILES [wide]] | load archive.qvb\n", argv[0]);
        return 2;
    }
    const bool save = std::strcmp(argv[1], "save") == 0;
    const QString archive = QString::fromLocal8Bit(argv[save ? 3 : 2]);
    const int channels = save ? std::atoi(argv[2]) : 0;
    bench::LoaderBench setting(argc, argv, "en_US");
    frmScrollTime window(1);
    if (save) {
        const int files = std::max(argc > 4 ? std::atoi(argv[4]) : 1, 1);
        const bool wideValues = argc > 5 && std::strcmp(argv[5], "wide") == 0;
        QStringList paths;
        for (int f = 0; f < files; ++f) {
            const int samples = kSamples / files + (f == 0 ? kSamples % files : 0);
            const uint32_t first = kStart + uint32_t(f == 0 ? 0 : kSamples % files + f * (kSamples / files));
            paths << setting.folder.write(QStringLiteral("large%1.Y7F").arg(f + 1), wideFile(channels, first, samples, wideValues));
        }
        gTrendWin[0] = &window;
        window.resize(1200, 700);
        window.fileSet().mFileNames = paths;
        window.fileSet().mFileCount = int16_t(files);
        QElapsedTimer loadTimer;
        loadTimer.start();
        const LoadResult loaded = window.LoadFileData(window.fileSet());
        std::printf("data file load: %s in %lld ms: %d samples of %d channels\n",
                    loaded == LoadResult::Loaded ? "loaded" : "NOT loaded", static_cast<long long>(loadTimer.elapsed()),
                    Slot(1).gDataCount, int(Slot(1).gChCount));
        if (loaded != LoadResult::Loaded)
            return 1;
        for (const QString& path : paths)
            QFile::remove(path);
        bench::resetPeak();
        const long before = bench::statusKb("VmRSS");
        QElapsedTimer timer;
        timer.start();
        const bool saved = window.ArchiveSave(archive);
        std::printf("archive save: %s in %lld ms, %.1f MB on disk, %.1f MB stated unpacked\n", saved ? "saved" : "NOT saved",
                    static_cast<long long>(timer.elapsed()), QFileInfo(archive).size() / 1e6, statedBytes(archive) / 1e6);
        printPeak("archive save", before);
        return saved ? 0 : 1;
    }
    gTrendWin[0] = &window;
    window.resize(1200, 700);
    const long before = bench::statusKb("VmRSS");
    QElapsedTimer timer;
    timer.start();
    const bool opened = window.ArchiveLoad(archive);
    std::printf("archive load: %s in %lld ms (%.1f MB stated unpacked): %d samples of %d channels\n",
                opened ? "loaded" : "NOT loaded", static_cast<long long>(timer.elapsed()), statedBytes(archive) / 1e6,
                Slot(1).gDataCount, int(Slot(1).gChCount));
    printPeak("archive load", before);
    return opened ? 0 : 1;
}
