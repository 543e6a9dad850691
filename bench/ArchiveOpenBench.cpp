// The opening of a saved window's analysis archive alone, to compare builds on one archive each:
// a CSV file of 10 channels at full precision (bench::csvFileOf, 16 or 17 digits a value) is
// written once; each build loads it into a window and saves the window's archive once; then each
// build opens its own archive in a new window a number of times, printing the wall and processor
// time of each opening and the numbers the window keeps beside their cells.
// Under callgrind, the opening alone is counted with
//   --dump-before='frmScrollTime::ArchiveLoad*' --dump-before='openingEnded*'
// (every thread's instructions between the two dumps: the second dump's file).
// Run: build/release/bin/bench_archive_open csv ROWS FILE.csv [six]
//      build/release/bin/bench_archive_open save FILE.csv ARCHIVE.qvb
//      build/release/bin/bench_archive_open open ARCHIVE.qvb [OPENINGS]
#include "BenchFiles.h"
#include "LoaderBench.h"
#include "datafiles/clsStorage.h"
#include "trendwindow/frmScrollTime.h"
#include "workspace/WindowSlots.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

// Called when an opening has ended: a place for callgrind to dump its counts at.
__attribute__((noinline)) void openingEnded()
{
    asm volatile("" ::: "memory");
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s csv ROWS FILE.csv [six] | save FILE.csv ARCHIVE.qvb | open ARCHIVE.qvb [OPENINGS]\n",
                     argv[0]);
        return 2;
    }
    const QByteArray mode = argv[1];
    // A CSV file's dates are in the year-first order of its locale.
    bench::LoaderBench setting(argc, argv, "ja_JP");
    if (mode == "csv" && argc >= 4) {
        const int rows = std::max(1, std::atoi(argv[2]));
        const bool six = argc > 4 && std::strcmp(argv[4], "six") == 0;
        QFile file(QString::fromLocal8Bit(argv[3]));
        const QByteArray bytes = bench::csvFileOf(10, rows, six ? bench::CsvNumbers::Six : bench::CsvNumbers::Full);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
        std::printf("CSV file of 10 channels x %d rows (%s): %.1f MB\n", rows, six ? "6 digits" : "full precision",
                    bytes.size() / 1e6);
        return 0;
    }
    frmScrollTime window(1);
    gTrendWin[0] = &window;
    window.resize(1200, 700);
    if (mode == "save" && argc >= 4) {
        const QString archive = QString::fromLocal8Bit(argv[3]);
        QElapsedTimer timer;
        timer.start();
        const bool loaded = window.LoadFileDataCsv(QString::fromLocal8Bit(argv[2])) == LoadResult::Loaded;
        std::printf("CSV load: %s in %lld ms, %zu numbers kept beside their cells\n", loaded ? "loaded" : "NOT loaded",
                    static_cast<long long>(timer.elapsed()), window.spreadReadData().WideNumberCount());
        if (!loaded)
            return 1;
        timer.restart();
        const bool saved = window.ArchiveSave(archive);
        std::printf("archive save: %s in %lld ms, %.2f MB\n", saved ? "saved" : "NOT saved", static_cast<long long>(timer.elapsed()),
                    QFileInfo(archive).size() / 1e6);
        return saved ? 0 : 1;
    }
    if (mode == "open") {
        const QString archive = QString::fromLocal8Bit(argv[2]);
        const int openings = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
        bool opened = true;
        for (int n = 1; opened && n <= openings; ++n) {
            // A new window each time, as the program opens an archive in a window of its own.
            auto other = std::make_unique<frmScrollTime>(2);
            gTrendWin[1] = other.get();
            other->resize(1200, 700);
            const double cpu = bench::processCpuMs();
            QElapsedTimer timer;
            timer.start();
            opened = other->ArchiveLoad(archive);
            openingEnded();
            std::printf("archive opening %d: %s in %lld ms (processor %.0f ms), %zu numbers kept beside their cells\n", n,
                        opened ? "opened" : "NOT opened", static_cast<long long>(timer.elapsed()), bench::processCpuMs() - cpu,
                        other->spreadReadData().WideNumberCount());
            std::fflush(stdout);
            gTrendWin[1] = nullptr;
        }
        return opened ? 0 : 1;
    }
    std::fprintf(stderr, "unknown mode %s\n", argv[1]);
    return 2;
}
