// Peak memory of a CSV file opened to a drawn trend window, one file a process, for
// bench/csv_memory_vs_kst.sh, which runs it beside an old build of itself and Kst.
//   bench_csvmemory --write FOLDER [ROWS]: writes FOLDER/six.csv and FOLDER/full.csv, 10 channels
//     x ROWS rows (360,000) of a smooth signal ten rows a second, with the date and time columns
//     of the program's CSV files; six.csv at 6 significant digits ("45.238"), full.csv at full
//     precision (the shortest text that reads back as the double: "45.237955396219824").
//   bench_csvmemory FILE: the program's start (a shown trend window of its working size), the
//     file opened into it as the open command does (LoadFileDataCsv, ending in the graph build),
//     the whole window painted into its backing store on the offscreen platform, then exit;
//     prints "loaded 1", the load's and the paint's times and the process's peak resident memory
//     (VmHWM) in MiB. With PLOTWISE_BENCH_PICTURE set, the window is then also saved as that
//     picture (after the measurement).
//   bench_csvmemory --write-long FOLDER [ROWS]: writes FOLDER/long.csv, 10 channels x ROWS rows
//     (3,599,999: the most a window holds) of numbers of 30 significant digits
//     ("12.3456789012345678901234567890"), ten rows a second: 1.22 GB at the most rows. Written
//     as it is made, a few rows at a time.
//   bench_csvmemory --curves PICTURE: the share of the picture's pixel columns that hold a
//     coloured pixel (a curve; axes, grid and texts are grey and black), to check that a peer's
//     picture shows its curves.
#include "BenchFiles.h"
#include "LoaderBench.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kChannels = 10;
constexpr int kRows = 360000;

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The file of --write-long: each value two whole digits and 28 decimals of a sequence of its own.
bool writeLongFile(const QString& path, int rows)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray header = "Date,Time";
    for (int k = 1; k <= kChannels; ++k)
        header += ",CH" + QByteArray::number(k) + " [V]";
    QByteArray block = header + "\r\n";
    uint64_t state = 0x2545F4914F6CDD1DULL;
    const auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return state >> 33;
    };
    char line[512];
    for (int r = 0; r < rows; ++r) {
        // 2024/01/05 from 12:00:00, ten rows a second.
        const int tenths = r % 10;
        const int64_t seconds = 12 * 3600 + r / 10;
        const int day = 5 + int(seconds / 86400);
        const int64_t inDay = seconds % 86400;
        int n = std::snprintf(line, sizeof line, "2024/01/%02d,%02d:%02d:%02d.%d", day, int(inDay / 3600),
                              int(inDay / 60 % 60), int(inDay % 60), tenths);
        for (int k = 0; k < kChannels; ++k) {
            n += std::snprintf(line + n, sizeof line - size_t(n), ",%02d.%09llu%09llu%010llu", int(next() % 90 + 10),
                               static_cast<unsigned long long>(next() % 1000000000ULL),
                               static_cast<unsigned long long>(next() % 1000000000ULL),
                               static_cast<unsigned long long>(next() % 10000000000ULL));
        }
        block.append(line, n).append("\r\n");
        if (block.size() > (1 << 22) || r + 1 == rows) {
            if (f.write(block) != block.size())
                return false;
            block.clear();
        }
    }
    return f.flush();
}

double curveColumns(const QString& picture)
{
    const QImage image = QImage(picture).convertToFormat(QImage::Format_RGB32);
    if (image.isNull() || image.width() == 0)
        return 0;
    int columns = 0;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QRgb c = image.pixel(x, y);
            if (std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)}) > 60) {
                ++columns;
                break;
            }
        }
    }
    return double(columns) / image.width();
}

} // namespace

// Marks for callgrind (--dump-before): the load starts, the paint starts, the paint ended.
extern "C" __attribute__((noinline)) void benchLoadStarts() { asm volatile(""); }
extern "C" __attribute__((noinline)) void benchPaintStarts() { asm volatile(""); }
extern "C" __attribute__((noinline)) void benchPaintEnded() { asm volatile(""); }

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--write") == 0) {
        const int rows = argc > 3 ? std::max(1, std::atoi(argv[3])) : kRows;
        const QString folder = QString::fromLocal8Bit(argv[2]);
        QDir().mkpath(folder);
        for (const auto& [name, numbers] : {std::pair("six.csv", bench::CsvNumbers::Six), std::pair("full.csv", bench::CsvNumbers::Full)}) {
            if (!writeFile(QDir(folder).filePath(QLatin1String(name)), bench::csvFileOf(kChannels, rows, numbers))) {
                std::fprintf(stderr, "cannot write %s\n", name);
                return 1;
            }
        }
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "--write-long") == 0) {
        const int rows = argc > 3 ? std::max(2, std::atoi(argv[3])) : 3599999;
        const QString folder = QString::fromLocal8Bit(argv[2]);
        QDir().mkpath(folder);
        if (!writeLongFile(QDir(folder).filePath(QStringLiteral("long.csv")), rows)) {
            std::fprintf(stderr, "cannot write long.csv\n");
            return 1;
        }
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "--curves") == 0) {
        QApplication app(bench::offscreen(argc), argv);
        std::printf("%.2f\n", curveColumns(QString::fromLocal8Bit(argv[2])));
        return 0;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE | --write FOLDER [ROWS] | --write-long FOLDER [ROWS] | --curves PICTURE\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    bench::LoaderBench b(argc, argv, "ja_JP"); // the date order of the files
    frmScrollTime window(1);
    gTrendWin[0] = &window;
    window.resize(1200, 700);
    window.show();
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    benchLoadStarts();
    const LoadResult result = window.LoadFileDataCsv(path);
    const qint64 load = timer.restart();
    // The window paints itself into its backing store, as the program's windows do on screen.
    benchPaintStarts();
    QApplication::processEvents();
    window.repaint();
    benchPaintEnded();
    const qint64 paint = timer.elapsed();
    std::printf("loaded %d\nload ms %lld\npaint ms %lld\npeak MiB %.1f\n", result == LoadResult::Loaded ? 1 : 0,
                static_cast<long long>(load), static_cast<long long>(paint), bench::statusKb("VmHWM") / 1024.0);
    // The picture of the painted window, taken after the measurement (PLOTWISE_BENCH_PICTURE).
    if (const QString picture = qEnvironmentVariable("PLOTWISE_BENCH_PICTURE"); !picture.isEmpty())
        window.grab().save(picture);
    return 0;
}
