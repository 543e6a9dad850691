// Timing of the analysis archive: a QVF file of 3,600,000 channel-points (36 channels x 100,000
// samples) is loaded into a trend window, saved as an archive and loaded into a second window;
// then the same in the circular form, whose archive holds the pages of the circular display too.
// Run: build/release/bin/bench_archive [archive.qvb]
#include "LoaderBench.h"
#include "workspace/WindowSlots.h"
#include "fixtures/RecorderFiles.h"
#include "trendwindow/BinaryLoader.h"
#include "trendwindow/frmScrollTime.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    bench::LoaderBench setting(argc, argv, "en_US");
    const QString path = setting.folder.write(QStringLiteral("big.QVF"), bench::bigWaveQvf());
    // With a path argument the archive is written there (to open it in the program).
    const QString archive = argc > 1 ? QString::fromLocal8Bit(argv[1]) : setting.folder.path(QStringLiteral("big.qvb"));

    frmScrollTime window(1);
    bench::timedLoad(window, path, "data file load");

    // The peak resident memory of the save alone: the kernel's mark is reset before it.
    const auto residentMb = [](const char* field) {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0.0;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith(field))
                return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
        return 0.0;
    };
    const auto resetPeak = [] {
        QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
        return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
    };
    const bool peakReset = resetPeak();
    const double before = residentMb("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    const bool saved = window.ArchiveSave(archive);
    std::printf("archive save: %s in %lld ms, %.1f MB\n", saved ? "saved" : "NOT saved", static_cast<long long>(timer.elapsed()),
                QFileInfo(archive).size() / 1e6);
    if (peakReset)
        std::printf("archive save: resident %.1f MB before, peak %.1f MB during\n", before, residentMb("VmHWM:"));

    frmScrollTime other(2);
    gTrendWin[1] = &other;
    other.resize(1200, 700);
    timer.restart();
    const bool restored = other.ArchiveLoad(archive);
    std::printf("archive load: %s in %lld ms\n", restored ? "loaded" : "NOT loaded", static_cast<long long>(timer.elapsed()));

    // The circular form: its archive holds every page, which its load reads back.
    window.formChange_Click(2);
    const QString circular = setting.folder.path(QStringLiteral("circular.qvb"));
    const bool circlePeakReset = resetPeak();
    const double circleBefore = residentMb("VmRSS:");
    timer.restart();
    const bool circleSaved = window.ArchiveSave(circular);
    std::printf("circular archive save: %s in %lld ms, %.1f MB\n", circleSaved ? "saved" : "NOT saved",
                static_cast<long long>(timer.elapsed()), QFileInfo(circular).size() / 1e6);
    if (circlePeakReset)
        std::printf("circular archive save: resident %.1f MB before, peak %.1f MB during\n", circleBefore,
                    residentMb("VmHWM:"));
    frmScrollTime third(3);
    gTrendWin[2] = &third;
    third.resize(1200, 700);
    timer.restart();
    const bool circleRestored = third.ArchiveLoad(circular);
    std::printf("circular archive load: %s in %lld ms\n", circleRestored ? "loaded" : "NOT loaded",
                static_cast<long long>(timer.elapsed()));
    // The pages come back as they were saved (a message above names them when they were reset).
    const CirclePageArray& shownPages = window.circlePages();
    const CirclePageArray& readPages = third.circlePages();
    bool same = shownPages.channels() == readPages.channels() && shownPages.pages() == readPages.pages();
    for (int32_t c = 1; same && c <= shownPages.channels(); ++c) {
        for (int32_t p = 1; same && p <= shownPages.pages(); ++p)
            same = std::memcmp(shownPages.page(c, p), readPages.page(c, p), sizeof(double) * kCirclePagePoints) == 0;
    }
    std::printf("circular archive load: %d channels x %d pages, %s\n", readPages.channels(), readPages.pages(),
                same ? "as saved" : "NOT as saved");
    std::printf("peak resident memory of the whole run: %.1f MB\n", bench::LoaderBench::peakMb());
    return 0;
}
