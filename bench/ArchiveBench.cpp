// Timing of the analysis archive: a QVF file of 3,600,000 channel-points (36 channels x 100,000
// samples) is loaded into a trend window, saved as an archive and loaded into a second window;
// then copies of that archive that lie about their window are refused, each timed with the bytes
// it unpacked and its peak memory (a window record of other samples than its table, one showing
// more channels than a window over its table shows, a table stating more than its stored bytes
// unpack to); then the same save and load in the circular form, whose archive holds the
// pages of the circular display too.
//
// With "cjk-comments": the window of the most comments at their longest, in Japanese: four
// recorder files of 65,535 comments of 4,096 Japanese characters each (Shift-JIS), loaded into one
// window (some 3.2 GB of comment table in UTF-8), saved as an archive: the time and peak resident
// memory of the load and of the save, what the save said, and, when it saved, what opening the
// archive in a second window gives. It takes several GB: run it alone.
//
// With "floats" or "wide": the window of a Y7F file of 3,600,000 float samples (bench::floatY7f),
// whose values fit their cells, or are every one longer than its cell (kept beside it); with
// "csv-six" or "csv-full": the window of a CSV file of 10 channels x 80,000 rows of the same
// values at 6 digits or at full precision (bench::csvFileOf). Each is saved as an archive and
// opened in a second window: the time and processor time of each, and the archive's size (kept
// where a path follows the form; saved SAVES times where a count follows that).
// Run: build/release/bin/bench_archive [archive.qvb | cjk-comments | (floats | wide | csv-six | csv-full) [archive.qvb [SAVES]]]
#include "BenchFiles.h"
#include "LoaderBench.h"
#include "fixtures/ArchiveLies.h"
#include "fixtures/ZipFixtures.h"
#include "platform/zip/Zip.h"
#include "datafiles/clsStorage.h"
#include "foundation/Language.h"
#include "workspace/WindowSlots.h"
#include "fixtures/RecorderFiles.h"
#include "trendwindow/BinaryLoader.h"
#include "trendwindow/frmScrollTime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Copies of `archive` (a window of 36 channels and 100,000 samples) that lie about their window,
// each loaded into `window` and timed, with the bytes it unpacked and the peak resident memory it
// took. Each is refused at once.
void timedRefusals(bench::LoaderBench& setting, const QString& archive, frmScrollTime& window)
{
    QTemporaryDir staging;
    const QStringList names = platform::zip::memberNames(archive);
    const platform::zip::ExtractResult taken = platform::zip::extractMembers(archive, names, staging.path(), int64_t(1) << 30);
    QMap<QString, QByteArray> parts;
    for (const QString& name : taken.written) {
        QFile member(staging.filePath(name));
        if (member.open(QIODevice::ReadOnly))
            parts[name] = member.readAll();
    }
    const QString recordName = QStringLiteral("TrndParaSet.sys");
    const QByteArray record = parts.value(recordName);
    const auto claiming = [&](int32_t samples, int16_t shown, int16_t data) {
        return fixtures::storedBlock(fixtures::windowRecordClaiming(record, samples, shown, data));
    };
    // The archive's members with `member` holding `bytes`.
    struct Lie {
        const char* what;
        QMap<QString, QByteArray> members;
        QString member;
        fixtures::DeflatedMember bytes;
    };
    std::vector<Lie> lies;
    lies.push_back({"a record of 3,599,999 samples over a table of 100,000", parts, recordName, claiming(3599999, 36, 36)});
    lies.push_back({"a record of 372 channels shown over 36", parts, recordName, claiming(100000, 372, 36)});
    // A table of 3,599,999 rows of 74 channels (4.29 GB of zeros deflated to a thousandth) that
    // states a hundred emptied column slots more than it holds, with pen strokes of 16 MiB before it.
    fixtures::DeflatedMember overstated = fixtures::emptyDataTable(3599999, 148);
    overstated.size += 100 * (10 + 8 * uint64_t(3599999 + 1));
    Lie together{"a table stating more than its stored bytes unpack to", parts, QStringLiteral("sprd1.ss2"), overstated};
    together.members[recordName] = fixtures::windowRecordClaiming(record, 3599999, 74, 74);
    together.members[QStringLiteral("PenData.sys")] = QByteArray(16 << 20, '\0');
    lies.push_back(together);
    for (const Lie& lie : lies) {
        const QString path = setting.folder.path(QStringLiteral("lie.qvb"));
        QFile::remove(path);
        if (!fixtures::writeArchiveWithMember(path, lie.members, lie.member, lie.bytes)) {
            std::printf("refusal of %s: NOT written\n", lie.what);
            continue;
        }
        const bool peakReset = bench::resetPeak();
        const long before = bench::statusKb("VmRSS");
        const int64_t unpacked = platform::zip::unpackedBytes();
        QElapsedTimer timer;
        timer.start();
        const bool opened = window.ArchiveLoad(path);
        std::printf("refusal of %s: %s in %lld ms, %.1f kB unpacked", lie.what, opened ? "NOT refused" : "refused",
                    static_cast<long long>(timer.elapsed()), double(platform::zip::unpackedBytes() - unpacked) / 1e3);
        if (peakReset)
            std::printf(", peak %.1f MB above the %.1f MB resident before",
                        std::max(bench::statusKb("VmHWM") - before, 0L) / 1024.0, before / 1024.0);
        std::printf("\n");
    }
}

// The window of four recorder files of 65,535 comments of 4,096 Japanese characters, saved and,
// when it was saved, opened again.
int mostJapaneseComments(bench::LoaderBench& setting)
{
    gLangIndex = 0; // the recorder's texts in Shift-JIS
    // The program's own texts, for what the save says (printed in English).
    QFile table(QCoreApplication::applicationDirPath() + QStringLiteral("/langQV.txt"));
    if (table.open(QIODevice::ReadOnly))
        setting.program.writeFile(QStringLiteral("langQV.txt"), table.readAll());
    TrMdiForm::unload();
    constexpr int kFiles = 4;
    constexpr int kComments = 65535;
    constexpr int kTextBytes = 2 * 4096;
    const QByteArray kanji = QByteArray::fromHex("93fa967b8cea"); // three characters of two bytes
    frmScrollTime window(1);
    gTrendWin[0] = &window;
    window.resize(1200, 700);
    TrendFileSet set;
    for (int f = 0; f < kFiles; ++f) {
        fixtures::QvfFile file = bench::qvfFile(4, 3600);
        file.start = 447330030u + uint32_t(f) * 3600u;
        file.commentBlockSize = uint32_t(kTextBytes + 12);
        for (int c = 0; c < kComments; ++c) {
            // Each text its own: its number (8 digits), then 1,364 times the three characters.
            QByteArray text = QByteArray::number(f * kComments + c).rightJustified(8, '0');
            while (text.size() + kanji.size() <= kTextBytes)
                text += kanji;
            file.commentBlocks.push_back(fixtures::qvfCommentBlock(file.commentBlockSize,
                                                                   file.start + uint32_t(int64_t(c) * 3600 / kComments),
                                                                   uint32_t(c % 10), text, 7));
        }
        set.mFileNames << setting.folder.write(QStringLiteral("J%1.QVF").arg(f + 1), file.build());
    }
    set.mFileCount = kFiles;
    QElapsedTimer timer;
    timer.start();
    const LoadResult loaded = window.LoadFileData(set);
    std::printf("load of 4 files: %s in %lld ms, %zu comments of %lld characters first; peak %.1f MB\n",
                loaded == LoadResult::Loaded ? "loaded" : "NOT loaded", static_cast<long long>(timer.elapsed()),
                window.comments().size(), window.comments().empty() ? 0LL : static_cast<long long>(window.comments()[0][2].size()),
                bench::LoaderBench::peakMb());
    std::fflush(stdout);
    if (loaded != LoadResult::Loaded)
        return 1;
    const QString archive = setting.folder.path(QStringLiteral("japanese.qvb"));
    const bool peakReset = bench::resetPeak();
    const long before = bench::statusKb("VmRSS");
    gLangIndex = 1;
    timer.restart();
    const bool saved = window.ArchiveSave(archive);
    std::printf("archive save: %s in %lld ms, %.1f MB; resident %.1f MB before, peak %.1f MB during%s\n",
                saved ? "saved" : "NOT saved", static_cast<long long>(timer.elapsed()), QFileInfo(archive).size() / 1e6,
                before / 1024.0, bench::statusKb("VmHWM") / 1024.0, peakReset ? "" : " (of the whole run)");
    std::printf("files beside the archive: %s\n",
                qPrintable(QDir(QFileInfo(archive).absolutePath()).entryList({QStringLiteral("japanese*")}, QDir::Files | QDir::Hidden)
                               .join(QStringLiteral(", "))));
    std::printf("comments the window holds after the save: %zu\n", window.comments().size());
    std::fflush(stdout);
    if (!saved)
        return 0;
    frmScrollTime other(2);
    gTrendWin[1] = &other;
    other.resize(1200, 700);
    bench::resetPeak();
    timer.restart();
    const bool opened = other.ArchiveLoad(archive);
    std::printf("archive load: %s in %lld ms, %zu comments; peak %.1f MB\n", opened ? "loaded" : "NOT loaded",
                static_cast<long long>(timer.elapsed()), other.comments().size(), bench::statusKb("VmHWM") / 1024.0);
    return 0;
}

// The window of a file whose numbers are of one form, saved and opened again.
int numberForms(bench::LoaderBench& setting, const QString& form, const QString& kept, int saves)
{
    const bool csv = form.startsWith(u"csv-");
    const QString path =
        csv ? setting.folder.write(QStringLiteral("forms.csv"),
                                   bench::csvFileOf(10, 80000, form == u"csv-full" ? bench::CsvNumbers::Full : bench::CsvNumbers::Six))
            : setting.folder.write(QStringLiteral("forms.Y7F"), bench::floatY7f(form == u"wide"));
    frmScrollTime window(1);
    gTrendWin[0] = &window;
    window.resize(1200, 700);
    QElapsedTimer timer;
    timer.start();
    const LoadResult loaded = bench::loadInto(window, path, csv);
    std::printf("data file load (%s): %s in %lld ms, %zu numbers kept beside their cells\n", qPrintable(form),
                loaded == LoadResult::Loaded ? "loaded" : "NOT loaded", static_cast<long long>(timer.elapsed()),
                window.spreadReadData().WideNumberCount());
    if (loaded != LoadResult::Loaded)
        return 1;
    const QString archive = kept.isEmpty() ? setting.folder.path(QStringLiteral("forms.qvb")) : kept;
    double cpu = 0.0;
    bool saved = true;
    for (int save = 1; saved && save <= saves; ++save) {
        cpu = bench::processCpuMs();
        timer.restart();
        saved = window.ArchiveSave(archive);
        std::printf("archive save: %s in %lld ms (processor %.0f ms), %.2f MB\n", saved ? "saved" : "NOT saved",
                    static_cast<long long>(timer.elapsed()), bench::processCpuMs() - cpu, QFileInfo(archive).size() / 1e6);
    }
    frmScrollTime other(2);
    gTrendWin[1] = &other;
    other.resize(1200, 700);
    cpu = bench::processCpuMs();
    timer.restart();
    const bool opened = other.ArchiveLoad(archive);
    std::printf("archive load: %s in %lld ms (processor %.0f ms), %zu numbers kept beside their cells\n",
                opened ? "loaded" : "NOT loaded", static_cast<long long>(timer.elapsed()), bench::processCpuMs() - cpu,
                other.spreadReadData().WideNumberCount());
    return saved && opened ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // A CSV file's dates are in the year-first order of its locale.
    const bool csv = argc > 1 && std::strncmp(argv[1], "csv-", 4) == 0;
    bench::LoaderBench setting(argc, argv, csv ? "ja_JP" : "en_US");
    if (argc > 1 && std::strcmp(argv[1], "cjk-comments") == 0)
        return mostJapaneseComments(setting);
    for (const char* form : {"floats", "wide", "csv-six", "csv-full"}) {
        if (argc > 1 && std::strcmp(argv[1], form) == 0)
            return numberForms(setting, QString::fromLatin1(form), argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString(),
                               argc > 3 ? std::max(1, std::atoi(argv[3])) : 1);
    }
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
    timedRefusals(setting, archive, other);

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
