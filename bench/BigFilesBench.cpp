// Large files end to end: QVF and CSV files of 36 channels x 100,000, x 400,000 and x 1,000,000
// samples (3.6, 14.4 and 36 million channel-points). Each file is loaded in a fresh process, which reports
// beside the time `cat` takes to read the same file: load and first draw of the trend chart, the
// memory the load added at its peak and kept after it (bytes per channel-point), the three display
// forms (each switch with its draw), and the analysis archive's save and load. Where kst2 and
// xvfb-run are installed, the general plotting program Kst draws the same numbers for
// comparison (its time from start to a written picture, and its peak memory): a plain table of
// the CSV file's values with one numeric time column, since Kst draws the recorder CSV, with its
// date and time columns, as an empty plot. Kst's picture is checked to hold the curves.
//
// Run: cmake --build build/dev --target bench_bigfiles && build/dev/bin/bench_bigfiles [folder [name]]
// The files are generated into `folder` (default: a temporary folder) unless they are there
// already, so that later runs can reuse them; with a name (w3m6.QVF, w3m6.csv, w14m.QVF,
// w14m.csv, w36m.QVF, w36m.csv) only that file is run.
//
// Side by side with Kst: bench_bigfiles --peer [ROUNDS [folder [name...]]] runs whole processes in
// interleaved rounds (default 5): per round and file the Plotwise process (start, window, load,
// first draw, exit) and then Kst on the same numbers (start to written picture), each under
// /usr/bin/time; it prints every round's wall time, processor time and peak memory with the
// Plotwise/Kst ratios of time and memory, then their medians. Files: c10x360k.csv (10 channels
// x 360,000 rows), w36m.csv and w36m.QVF (36 x 1,000,000; the QVF file beside Kst's table of the
// CSV file's numbers). The load average is printed with each round.
//
// bench_bigfiles --write FOLDER NAME... only writes the named files; bench_bigfiles --run FILE
// --load --whole is one whole process (start, window, load, first draw, exit), as
// bench/memory_cpu_old_new.sh runs it beside an older build.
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
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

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
int runOne(const QString& path, bool loadOnly, bool wholeProcess = false)
{
    fixtures::ScopedProgramFolder program;
    program.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(600));
    fixtures::ServicesUnder services(path.endsWith(u".csv") ? "ja_JP" : "en_US");
    fixtures::ScopedWorkFolders work;
    QTemporaryDir scratch;
    const bool csv = path.endsWith(u".csv");

    if (!wholeProcess) {
        std::printf("cat %.1f\n", catMs(path));
        std::printf("catAgain %.1f\n", catMs(path));
    }
    frmScrollTime window(1);
    gTrendWin[0] = &window;
    window.resize(1200, 700);
    window.show();
    QApplication::processEvents();
    bench::resetPeak();
    const long before = bench::statusKb("VmRSS");
    QElapsedTimer t;
    t.start();
    const LoadResult result = bench::loadInto(window, path, csv);
    const double load = msSince(t);
    platform::chart::Chart* trend = window.widgets().Chart2D1[0];
    const QImage first = trend->toImage(QSize(1000, 560));
    const double draw = msSince(t);
    if (const QString picture = qEnvironmentVariable("PLOTWISE_BENCH_PICTURE"); !picture.isEmpty())
        first.save(picture);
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

// Wall time, processor time and peak resident memory of one process, as /usr/bin/time -v reports
// them in `out`; -1 where a figure is missing.
struct ProcessFigures {
    double wallMs = -1;
    double cpuMs = -1;
    double peakBytes = -1;
    QString output;
};

ProcessFigures timedProcess(const QString& program, const QStringList& args)
{
    ProcessFigures figures;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    p.waitForFinished(-1);
    figures.output = QString::fromLocal8Bit(p.readAll());
    const auto field = [&](const char* pattern) {
        const QRegularExpressionMatch m = QRegularExpression(QString::fromLatin1(pattern)).match(figures.output);
        return m.hasMatch() ? m.captured(1) : QString();
    };
    const QString wall = field(R"(Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): ([0-9:.]+))");
    const QString rss = field(R"(Maximum resident set size \(kbytes\): (\d+))");
    const QString user = field(R"(User time \(seconds\): ([0-9.]+))");
    const QString system = field(R"(System time \(seconds\): ([0-9.]+))");
    if (!wall.isEmpty()) {
        double seconds = 0;
        for (const QString& part : wall.split(u':'))
            seconds = seconds * 60 + part.toDouble();
        figures.wallMs = seconds * 1000.0;
    }
    if (!rss.isEmpty())
        figures.peakBytes = rss.toDouble() * 1024.0;
    if (!user.isEmpty() && !system.isEmpty())
        figures.cpuMs = (user.toDouble() + system.toDouble()) * 1000.0;
    return figures;
}

bool kstInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("kst2")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty() && QFile::exists(QStringLiteral("/usr/bin/time"));
}

// The share of the picture's pixel columns that hold a curve: a coloured pixel (Kst draws its
// axes, grid and texts in grey and black, the curves of many channels in colours). An empty plot
// gives 0; 0 also when the picture cannot be read.
double curveColumns(const QString& picture)
{
    const QImage image(picture);
    if (image.isNull() || image.width() == 0)
        return 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int columns = 0;
    for (int x = 0; x < rgb.width(); ++x) {
        for (int y = 0; y < rgb.height(); ++y) {
            const QRgb c = rgb.pixel(x, y);
            const int hi = std::max({qRed(c), qGreen(c), qBlue(c)});
            const int lo = std::min({qRed(c), qGreen(c), qBlue(c)});
            if (hi - lo > 60) {
                ++columns;
                break;
            }
        }
    }
    return double(columns) / rgb.width();
}

// Kst drawing every value column of the plain table (column 1 its time) into one plot of a
// picture under a virtual X display: the figures of kst2 alone; wallMs -1 when it cannot be run,
// wrote no picture, or the picture holds no curves.
ProcessFigures kstRun(const QString& table, int channels, const QString& picture)
{
    if (!kstInstalled())
        return {};
    QFile::remove(picture);
    QStringList args{QStringLiteral("-a"), QStringLiteral("/usr/bin/time"), QStringLiteral("-v"),
                     QStandardPaths::findExecutable(QStringLiteral("kst2")), table, QStringLiteral("-x"), QStringLiteral("1"),
                     QStringLiteral("-P"), QStringLiteral("all")};
    for (int k = 2; k < 2 + channels; ++k)
        args << QStringLiteral("-y") << QString::number(k);
    args << QStringLiteral("--png") << picture;
    ProcessFigures figures = timedProcess(QStandardPaths::findExecutable(QStringLiteral("xvfb-run")), args);
    if (!QFile::exists(picture)) {
        figures.wallMs = -1;
    } else if (const double share = curveColumns(picture); share < 0.3) {
        std::printf("  Kst's picture %s holds no curves (%.0f %% of its columns)\n", qPrintable(picture), share * 100);
        figures.wallMs = -1;
    }
    return figures;
}

// Writes a generated file unless it is there already; false when it cannot be written.
bool ensureFile(const QString& path, const std::function<QByteArray()>& bytes)
{
    if (QFile::exists(path))
        return true;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes()) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() >= 3 ? QString::fromLatin1(parts[0] + ' ' + parts[1] + ' ' + parts[2]) : QStringLiteral("?");
}

// Whole processes side by side with Kst, in interleaved rounds; see the head of this file.
int peerRounds(int rounds, const QString& folder, const QStringList& only)
{
    struct Peer {
        QString name;  // Plotwise's file
        QString table; // Kst's plain table of the same numbers
        int channels;
        int rows;
        bool csv;
    };
    const Peer peers[] = {{QStringLiteral("c10x360k.csv"), QStringLiteral("c10x360k.txt"), 10, 360000, true},
                          {QStringLiteral("w36m.csv"), QStringLiteral("w36m.txt"), kChannels, 1000000, true},
                          {QStringLiteral("w36m.QVF"), QStringLiteral("w36m.txt"), kChannels, 1000000, false}};
    std::vector<const Peer*> chosen;
    for (const Peer& peer : peers) {
        if (!only.isEmpty() && !only.contains(peer.name))
            continue;
        const QString path = QDir(folder).filePath(peer.name);
        const bool made = peer.csv ? ensureFile(path, [&] { return bench::csvFile(peer.channels, peer.rows); })
                                   : ensureFile(path, [&] { return waveQvf(peer.rows); });
        if (!made || !ensureFile(QDir(folder).filePath(peer.table), [&] { return bench::plainTable(peer.channels, peer.rows); }))
            return 1;
        chosen.push_back(&peer);
    }
    const bool kst = kstInstalled();
    if (!kst)
        std::printf("Kst is not installed (kst2, xvfb-run, /usr/bin/time): Plotwise alone\n");
    std::printf("%d rounds, whole processes; Plotwise on the offscreen platform, Kst under xvfb-run\n", rounds);
    struct Figures {
        std::vector<double> wall, cpu, peak, kstWall, kstCpu, kstPeak, timeRatio, memoryRatio;
    };
    std::map<QString, Figures> all;
    for (int round = 1; round <= rounds; ++round) {
        std::printf("round %d (load average %s)\n", round, qPrintable(loadAverage()));
        for (const Peer* peer : chosen) {
            const QString path = QDir(folder).filePath(peer->name);
            const ProcessFigures mine = timedProcess(QStringLiteral("/usr/bin/time"),
                                                     {QStringLiteral("-v"), QCoreApplication::applicationFilePath(),
                                                      QStringLiteral("--run"), path, QStringLiteral("--load"),
                                                      QStringLiteral("--whole")});
            if (!mine.output.contains(QStringLiteral("loaded 1")) || mine.wallMs < 0) {
                std::printf("  %-14s Plotwise did not load the file\n", qPrintable(peer->name));
                continue;
            }
            Figures& f = all[peer->name];
            f.wall.push_back(mine.wallMs);
            f.cpu.push_back(mine.cpuMs);
            f.peak.push_back(mine.peakBytes);
            std::printf("  %-14s Plotwise %7.0f ms (cpu %7.0f ms) %6.1f MiB", qPrintable(peer->name), mine.wallMs, mine.cpuMs,
                        mine.peakBytes / 1048576.0);
            if (kst) {
                const ProcessFigures theirs = kstRun(QDir(folder).filePath(peer->table), peer->channels,
                                                     QDir(folder).filePath(peer->table + QStringLiteral(".png")));
                if (theirs.wallMs < 0 || theirs.peakBytes <= 0) {
                    std::printf(" | Kst failed\n");
                    continue;
                }
                f.kstWall.push_back(theirs.wallMs);
                f.kstCpu.push_back(theirs.cpuMs);
                f.kstPeak.push_back(theirs.peakBytes);
                f.timeRatio.push_back(mine.wallMs / theirs.wallMs);
                f.memoryRatio.push_back(mine.peakBytes / theirs.peakBytes);
                std::printf(" | Kst %7.0f ms (cpu %7.0f ms) %6.1f MiB | ratio time %.2f memory %.2f", theirs.wallMs,
                            theirs.cpuMs, theirs.peakBytes / 1048576.0, f.timeRatio.back(), f.memoryRatio.back());
            }
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    std::printf("medians (min-max) over the rounds, load average now %s\n", qPrintable(loadAverage()));
    for (const Peer* peer : chosen) {
        const Figures& f = all[peer->name];
        const auto range = [](const std::vector<double>& v, double scale) {
            if (v.empty())
                return QStringLiteral("-");
            return QStringLiteral("%1 (%2-%3)")
                .arg(median(v) / scale, 0, 'f', 2)
                .arg(*std::min_element(v.begin(), v.end()) / scale, 0, 'f', 2)
                .arg(*std::max_element(v.begin(), v.end()) / scale, 0, 'f', 2);
        };
        std::printf("  %s\n    Plotwise: wall s %s, cpu s %s, peak MiB %s\n", qPrintable(peer->name),
                    qPrintable(range(f.wall, 1000)), qPrintable(range(f.cpu, 1000)), qPrintable(range(f.peak, 1048576)));
        if (!f.kstWall.empty())
            std::printf("    Kst:      wall s %s, cpu s %s, peak MiB %s\n    ratio Plotwise/Kst: time %s, memory %s\n",
                        qPrintable(range(f.kstWall, 1000)), qPrintable(range(f.kstCpu, 1000)),
                        qPrintable(range(f.kstPeak, 1048576)), qPrintable(range(f.timeRatio, 1)),
                        qPrintable(range(f.memoryRatio, 1)));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(bench::offscreen(argc), argv);
    bench::printMessageBoxes();
    const QStringList args = app.arguments();
    // --run <file> [--load]: one file in this process (with --load only its load and draw).
    if (args.size() >= 3 && args[1] == u"--run")
        return runOne(args[2], args.contains(QStringLiteral("--load")), args.contains(QStringLiteral("--whole")));
    QTemporaryDir temporary;
    if (args.size() >= 2 && args[1] == u"--peer") {
        const int rounds = args.size() >= 3 ? std::max(1, args[2].toInt()) : 5;
        const QString folder = args.size() >= 4 ? args[3] : temporary.path();
        QDir().mkpath(folder);
        return peerRounds(rounds, folder, args.mid(4));
    }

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
    const auto write = [&](const QString& folder, const Input& in) {
        return ensureFile(QDir(folder).filePath(in.name),
                          [&] { return in.csv ? bench::csvFile(kChannels, in.samples) : waveQvf(in.samples); });
    };
    // --write <folder> <name>...: only writes the named files (for bench/memory_cpu_old_new.sh).
    if (args.size() >= 3 && args[1] == u"--write") {
        QDir().mkpath(args[2]);
        for (const Input& in : inputs) {
            if (args.mid(3).contains(in.name) && !write(args[2], in))
                return 1;
        }
        return 0;
    }

    const QString folder = args.size() >= 2 ? args[1] : temporary.path();
    QDir().mkpath(folder);
    for (const Input& in : inputs) {
        if (args.size() >= 3 && args[2] != in.name)
            continue;
        const QString path = QDir(folder).filePath(in.name);
        if (!write(folder, in))
            return 1;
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
            const QString table = QDir(folder).filePath(QString(in.name).replace(QStringLiteral(".csv"), QStringLiteral(".txt")));
            if (!ensureFile(table, [&] { return bench::plainTable(kChannels, in.samples); }))
                return 1;
            const ProcessFigures kst = kstRun(table, kChannels, table + QStringLiteral(".png"));
            if (kst.wallMs < 0 || kst.peakBytes <= 0) {
                std::printf("  Kst: not run (kst2, xvfb-run or /usr/bin/time missing, or no picture with curves)\n");
            } else {
                const double points = v[QStringLiteral("points")];
                std::printf("  Kst (its table of the same numbers): %.1f ms (%.1f x cat), peak %.0f MB = %.1f bytes per channel-point\n",
                            kst.wallMs, kst.wallMs / cat, kst.peakBytes / 1048576.0, kst.peakBytes / points);
                std::printf("  ratios to Kst: load and draw %.2f, peak memory %.2f (in-process figures; --peer compares whole processes)\n",
                            v[QStringLiteral("loadDraw")] / kst.wallMs, v[QStringLiteral("loadPeakMB")] * 1048576.0 / kst.peakBytes);
            }
        }
        std::fflush(stdout);
    }
    return 0;
}
