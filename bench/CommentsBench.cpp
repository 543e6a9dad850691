// Timing of the comments of a window: the same file loaded without comments and with a recorder
// file's most (65,535), for the program's own CSV export and for a QVF file, each into a fresh
// trend window (offscreen), then drawn once and its comments gathered as the list's export
// gathers them, round by round side by side. What the comments add should grow with their
// number, not with its square.
//
// Run: cmake --build build --target bench_comments && build/bin/bench_comments [ROUNDS] [COMMENTS]
#include "LoaderBench.h"
#include "fixtures/CsvFiles.h"
#include "fixtures/RecorderFiles.h"
#include "platform/chart/Chart.h"
#include "trendwindow/BinaryLoader.h"
#include "trendwindow/frmScrollTime.h"
#include "views/ListExport.h"
#include "workspace/WindowSlots.h"

#include <QElapsedTimer>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kChannels = 10;
constexpr int kSamples = 36000; // ten hours at one sample a second

// A comment text as a recorder writes it.
QByteArray commentText(int i) { return "Comment " + QByteArray::number(i + 1) + " batch A"; }

// The program's CSV form: the samples of numericCsv at one a second, then `comments` comments
// spread over them, a few a second apart by their tenths.
QByteArray csvFile(int comments)
{
    fixtures::CsvFile file = fixtures::numericCsv(kChannels, kSamples);
    file.intervalMs = 1000;
    for (int i = 0; i < comments; ++i) {
        const int64_t tenth = int64_t(i) * kSamples * 10 / std::max(comments, 1);
        file.comments.push_back({vb::Date(file.start.serial + double(tenth / 10) / 86400.0), int(tenth % 10), QString::fromLatin1(commentText(i))});
    }
    return file.build();
}

// A QVF file of the same shape: one sample a second, `comments` comment blocks of 44 bytes.
QByteArray qvfFile(int comments)
{
    fixtures::QvfFile file = bench::qvfFile(kChannels, kSamples);
    for (int i = 0; i < comments; ++i) {
        const int64_t tenth = int64_t(i) * kSamples * 10 / std::max(comments, 1);
        file.commentBlocks.push_back(fixtures::qvfCommentBlock(44, uint32_t(tenth / 10), uint32_t(tenth % 10), commentText(i), 7));
    }
    return file.build();
}

struct Timing {
    qint64 load = 0;
    qint64 draw = 0;
    qint64 listed = 0; // the comments gathered for the list's export
    int labels = 0;
    bool loaded = false;
};

// One load of `path` into a fresh window and its first drawing.
Timing loadAndDraw(const QString& path, bool csv)
{
    frmScrollTime window(1);
    gTrendWin[0] = &window; // as the program's own windows, found by their slot
    Timing t;
    QElapsedTimer timer;
    timer.start();
    const LoadResult result = bench::loadInto(window, path, csv);
    t.load = timer.restart();
    const QImage picture = window.widgets().Chart2D1[0]->toImage(QSize(1000, 560));
    t.draw = timer.restart();
    const std::vector<views::ListComment> comments = views::TrendComments(window);
    t.listed = timer.elapsed();
    t.labels = window.widgets().Chart2D1[0]->labels().count();
    t.loaded = result == LoadResult::Loaded && !picture.isNull();
    gTrendWin[0] = nullptr;
    return t;
}

void print(const char* family, const Timing& without, const Timing& with)
{
    std::printf("  %-4s without: %s %6lld ms + draw %5lld ms | with: %s %6lld ms + draw %5lld ms + list %4lld ms (%d labels)\n",
                family, without.loaded ? "loaded" : "FAILED", static_cast<long long>(without.load),
                static_cast<long long>(without.draw), with.loaded ? "loaded" : "FAILED",
                static_cast<long long>(with.load), static_cast<long long>(with.draw), static_cast<long long>(with.listed),
                with.labels);
}

} // namespace

int main(int argc, char** argv)
{
    bench::LoaderBench b(argc, argv, "en_US");
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int comments = argc > 2 ? std::clamp(std::atoi(argv[2]), 0, 65535) : 65535;

    const QString csvPlain = b.folder.write(QStringLiteral("plain.csv"), csvFile(0));
    const QString csvComments = b.folder.write(QStringLiteral("comments.csv"), csvFile(comments));
    const QString qvfPlain = b.folder.write(QStringLiteral("plain.QVF"), qvfFile(0));
    const QString qvfComments = b.folder.write(QStringLiteral("comments.QVF"), qvfFile(comments));
    std::printf("files: %d channels x %d samples, without comments and with %d\n", kChannels, kSamples, comments);
    std::fflush(stdout);

    for (int round = 1; round <= rounds; ++round) {
        std::printf("round %d:\n", round);
        const Timing csv = loadAndDraw(csvPlain, true);
        const Timing csvWith = loadAndDraw(csvComments, true);
        print("CSV", csv, csvWith);
        const Timing qvf = loadAndDraw(qvfPlain, false);
        const Timing qvfWith = loadAndDraw(qvfComments, false);
        print("QVF", qvf, qvfWith);
        std::fflush(stdout);
    }
    std::printf("peak resident memory of the whole run: %.1f MB\n", bench::LoaderBench::peakMb());
    return 0;
}
