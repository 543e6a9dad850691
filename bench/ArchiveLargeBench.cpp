// A window larger than 4 GiB once its archive is unpacked, saved and opened again: a QVF file of
// CHANNELS channels x 3,599,999 samples (the most points a window shows) is loaded into a trend
// window and saved as an archive; a second run of this program opens that archive in a new window.
// Each run prints its time, the peak resident memory it took and what the archive states; the
// runs are apart so that each one's peak is its own.
// Run: build/release/bin/bench_archive_large save CHANNELS archive.qvb
//      build/release/bin/bench_archive_large load archive.qvb
#include "LoaderBench.h"
#include "platform/zip/Zip.h"
#include "trendwindow/frmScrollTime.h"
#include "workspace/WindowSlots.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kSamples = 3599999;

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
        std::fprintf(stderr, "usage: %s save CHANNELS archive.qvb | load archive.qvb\n", argv[0]);
        return 2;
    }
    const bool save = std::strcmp(argv[1], "save") == 0;
    const QString archive = QString::fromLocal8Bit(argv[save ? 3 : 2]);
    const int channels = save ? std::atoi(argv[2]) : 0;
    bench::LoaderBench setting(argc, argv, "en_US");
    frmScrollTime window(1);
    if (save) {
        QString path;
        {
            const fixtures::QvfFile file = bench::qvfFile(channels, kSamples);
            path = setting.folder.write(QStringLiteral("large.QVF"), file.build());
        }
        if (bench::timedLoad(window, path, "data file load") != LoadResult::Loaded)
            return 1;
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
