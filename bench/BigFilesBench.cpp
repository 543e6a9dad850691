// Large files end to end: QVF and CSV files of 36 channels x 100,000, x 400,000 and x 1,000,000
// samples (3.6, 14.4 and 36 million channel-points). Each file is loaded in a fresh process, which reports
// beside the time `cat` takes to read the same file: load and first draw of the trend chart, the
// memory the load added at its peak and kept after it (bytes per channel-point), the three display
// forms (each switch with its draw), and the analysis archive's save and load. Where kst2 and
// xvfb-run are installed, the general plotting program Kst draws the same CSV file for
// comparison (its time from start to a written picture, and its peak memory).
//
// Run: cmake --build build/dev --target bench_bigfiles && build/dev/bin/bench_bigfiles [folder [name]]
// The files are generated into `folder` (default: a temporary folder) unless they are there
// already, so that later runs can reuse them; with a name (w3m6.QVF, w3m6.csv, w14m.QVF,
// w14m.csv, w36m.QVF, w36m.csv) only that file is run.
#include "BenchFiles.h"
#include "LoaderBench.h"
#include "platform/chart/Chart.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

constexpr int kChannels = 36;


// Milliseconds `cat` takes to read the file to /dev/null.
double catMs(const QString& path)
{
    QProcess cat;
    cat.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    cat.start(QStringLiteral("cat"), {path});
    cat.waitForFinished(-1);
    return double(t.nsecsElapsed()) / 1e6;
}

// A QVF file of 36 channels, one sine wave of its own frequency a channel.
QByteArray waveQvf(int samples)
{
    fixtures::QvfFile file;
    file.interval = 10;
    for (int c = 0; c < kChannels; ++c)
        file.channels.push_back({.tag = QByteArray("T") + QByteArray::number(c + 1), .scaleHigh = 20000});
    file.samples.reserve(size_t(samples));
    for (int s = 0; s < samples; ++s) {
        auto& row = file.samples.emplace_back();
        row.reserve(kChannels);
        for (int c = 0; c < kChannels; ++c)
            row.push_back({.code = int16_t(10000 + 8000 * std::sin(s * 0.0001 * (c + 1)))});
    }
    return file.build();
}

double msSince(QElapsedTimer& t)
{
    const double ms = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    return ms;
}

// One file in this process; prints "key value" lines for the parent.
int runOne(const QString& path, bool loadOnly)
{
    fixtures::ScopedProgramFolder program;
    program.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(600));
    fixtures::ServicesUnder services(path.endsWith(u".csv") ? "ja_JP" : "en_US");
    fixtures::ScopedWorkFolders work;
    QTemporaryDir scratch;
    const bool csv = path.endsWith(u".csv");

    std::printf("cat %.1f\n", catMs(path));
    std::printf("catAgain %.1f\n", catMs(path));
    frmScrollTime window(1);
    gTrendWin[0] = &window;
    window.resize(1200, 700);
    window.show();
    QApplication::processEvents();
    bench::resetPeak();
    const long before = bench::statusKb("VmRSS");
    QElapsedTimer t;
    t.start();
    LoadResult result;
    if (csv) {
        result = window.LoadFileDataCsv(path);
    } else {
        window.fileSet().mFileNames = {path};
        window.fileSet().mFileCount = 1;
        result = window.LoadFileData();
    }
    const double load = msSince(t);
    platform::chart::Chart* trend = window.widgets().Chart2D1[0];
    const QImage first = trend->toImage(QSize(1000, 560));
    const double draw = msSince(t);
    const double points = double(Slot(1).gDataCount) * Slot(1).gChCount;
    std::printf("loaded %d\npoints %.0f\nload %.1f\ndraw %.1f\n", result == LoadResult::Loaded ? 1 : 0, points, load, draw);
    std::printf("loadPeakMB %.1f\n", bench::statusKb("VmHWM") / 1024.0);
    std::printf("peakBytes %.1f\nkeptBytes %.1f\n", (bench::statusKb("VmHWM") - before) * 1024.0 / std::max(points, 1.0),
                (bench::statusKb("VmRSS") - before) * 1024.0 / std::max(points, 1.0));
    std::fflush(stdout);
    if (result != LoadResult::Loaded || loadOnly)
        return 0;

    // The display forms: vertical, circular, back to horizontal; each with its draw.
    const std::pair<const char*, int> forms[] = {{"vertical", 1}, {"circular", 2}, {"horizontal", 0}};
    for (const auto& [name, index] : forms) {
        t.restart();
        window.formChange_Click(index);
        const QImage picture = trend->toImage(QSize(1000, 560));
        std::printf("form_%s %.1f\n", name, msSince(t));
    }

    const QString archive = scratch.filePath(QStringLiteral("big.qvb"));
    t.restart();
    const bool saved = window.ArchiveSave(archive);
    std::printf("archiveSave %.1f\narchiveSaved %d\narchiveMB %.1f\n", msSince(t), saved ? 1 : 0,
                QFileInfo(archive).size() / 1e6);
    std::fflush(stdout);
    frmScrollTime other(2);
    gTrendWin[1] = &other;
    other.resize(1200, 700);
    t.restart();
    const bool restored = other.ArchiveLoad(archive);
    std::printf("archiveLoad %.1f\narchiveLoaded %d\n", msSince(t), restored ? 1 : 0);
    std::printf("processPeakMB %.1f\n", bench::statusKb("VmHWM") / 1024.0);
    return 0;
}

std::map<QString, double> parse(const QByteArray& out)
{
    std::map<QString, double> values;
    for (const QByteArray& line : out.split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() == 2)
            values[QString::fromLatin1(parts[0])] = parts[1].toDouble();
    }
    return values;
}

// Kst drawing every channel of the CSV file into a picture under a virtual X display: wall time
// and peak resident memory (of kst2 alone); both -1 when it cannot be run.
std::pair<double, double> kstRun(const QString& csv, const QString& picture)
{
    const QString kst = QStandardPaths::findExecutable(QStringLiteral("kst2"));
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (kst.isEmpty() || xvfb.isEmpty() || !QFile::exists(QStringLiteral("/usr/bin/time")))
        return {-1, -1};
    QStringList args{QStringLiteral("-a"), QStringLiteral("/usr/bin/time"), QStringLiteral("-v"), kst, csv,
                     QStringLiteral("-P"), QStringLiteral("all")};
    for (int k = 3; k < 3 + kChannels; ++k)
        args << QStringLiteral("-y") << QString::number(k);
    args << QStringLiteral("--png") << picture;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(xvfb, args);
    p.waitForFinished(-1);
    const QString out = QString::fromLocal8Bit(p.readAll());
    const auto field = [&](const char* pattern) {
        const QRegularExpressionMatch m = QRegularExpression(QString::fromLatin1(pattern)).match(out);
        return m.hasMatch() ? m.captured(1) : QString();
    };
    const QString wall = field(R"(Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): ([0-9:.]+))");
    const QString rss = field(R"(Maximum resident set size \(kbytes\): (\d+))");
    if (wall.isEmpty() || rss.isEmpty() || !QFile::exists(picture))
        return {-1, -1};
    double seconds = 0;
    for (const QString& part : wall.split(u':'))
        seconds = seconds * 60 + part.toDouble();
    return {seconds * 1000.0, rss.toDouble() * 1024.0};
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(bench::offscreen(argc), argv);
    bench::printMessageBoxes();
    const QStringList args = app.arguments();
    // --run <file> [--load]: one file in this process (with --load only its load and draw).
    if (args.size() >= 3 && args[1] == u"--run")
        return runOne(args[2], args.size() >= 4 && args[3] == u"--load");

    QTemporaryDir temporary;
    const QString folder = args.size() >= 2 ? args[1] : temporary.path();
    QDir().mkpath(folder);
    struct Input {
        QString name;
        int samples;
        bool csv;
    };
    const Input inputs[] = {{QStringLiteral("w3m6.QVF"), 100000, false},
                            {QStringLiteral("w3m6.csv"), 100000, true},
                            {QStringLiteral("w14m.QVF"), 400000, false},
                            {QStringLiteral("w14m.csv"), 400000, true},
                            {QStringLiteral("w36m.QVF"), 1000000, false},
                            {QStringLiteral("w36m.csv"), 1000000, true}};
    for (const Input& in : inputs) {
        if (args.size() >= 3 && args[2] != in.name)
            continue;
        const QString path = QDir(folder).filePath(in.name);
        if (!QFile::exists(path)) {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(in.csv ? bench::csvFile(kChannels, in.samples) : waveQvf(in.samples)) < 0) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
        std::printf("%s: %d channels x %d samples, %.1f MB\n", qPrintable(in.name), kChannels, in.samples,
                    QFileInfo(path).size() / 1e6);
        std::fflush(stdout);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--run"), path});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            std::fprintf(stderr, "the load process failed\n");
            return 1;
        }
        auto v = parse(child.readAllStandardOutput());
        const double cat = std::max(v[QStringLiteral("catAgain")], 0.1);
        const auto line = [&](const char* what, const QString& key) {
            std::printf("  %-24s %9.1f ms  %7.1f x cat\n", what, v[key], v[key] / cat);
        };
        std::printf("  %-24s %9.1f ms (first read %.1f ms)\n", "cat of the file", cat, v[QStringLiteral("cat")]);
        if (v[QStringLiteral("loaded")] != 1) {
            std::printf("  NOT loaded\n");
            continue;
        }
        v[QStringLiteral("loadDraw")] = v[QStringLiteral("load")] + v[QStringLiteral("draw")];
        line("load", QStringLiteral("load"));
        line("first draw", QStringLiteral("draw"));
        line("load and first draw", QStringLiteral("loadDraw"));
        std::printf("  %-24s %9.1f bytes per channel-point added at the peak, %.1f kept\n", "memory",
                    v[QStringLiteral("peakBytes")], v[QStringLiteral("keptBytes")]);
        std::printf("  %-24s %9.0f MB after load and draw (%.1f bytes per channel-point), %.0f MB with the archive\n",
                    "process peak", v[QStringLiteral("loadPeakMB")],
                    v[QStringLiteral("loadPeakMB")] * 1048576.0 / v[QStringLiteral("points")], v[QStringLiteral("processPeakMB")]);
        line("form vertical", QStringLiteral("form_vertical"));
        line("form circular", QStringLiteral("form_circular"));
        line("form horizontal", QStringLiteral("form_horizontal"));
        line("archive save", QStringLiteral("archiveSave"));
        line("archive load", QStringLiteral("archiveLoad"));
        std::printf("  archive %.1f MB, saved %d, loaded %d\n", v[QStringLiteral("archiveMB")],
                    int(v[QStringLiteral("archiveSaved")]), int(v[QStringLiteral("archiveLoaded")]));
        if (in.csv) {
            const auto [kstMs, kstBytes] = kstRun(path, QDir(folder).filePath(in.name + QStringLiteral(".png")));
            if (kstMs < 0) {
                std::printf("  Kst: not run (kst2, xvfb-run or /usr/bin/time missing, or no picture written)\n");
            } else {
                const double points = v[QStringLiteral("points")];
                std::printf("  Kst: %.1f ms (%.1f x cat), peak %.0f MB = %.1f bytes per channel-point\n", kstMs, kstMs / cat,
                            kstBytes / 1048576.0, kstBytes / points);
                std::printf("  ratios to Kst: load and draw %.2f, peak memory %.2f\n", v[QStringLiteral("loadDraw")] / kstMs,
                            v[QStringLiteral("loadPeakMB")] * 1048576.0 / kstBytes);
            }
        }
        std::fflush(stdout);
    }
    return 0;
}
