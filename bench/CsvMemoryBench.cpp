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
    if (argc >= 3 && std::strcmp(argv[1], "--curves") == 0) {
        QApplication app(bench::offscreen(argc), argv);
        std::printf("%.2f\n", curveColumns(QString::fromLocal8Bit(argv[2])));
        return 0;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE | --write FOLDER [ROWS] | --curves PICTURE\n", argv[0]);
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
