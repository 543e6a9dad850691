// CSV reader timings on a file of 10 channels x 360,000 rows (3,600,000 values, about 30 MB):
// reading the file into memory, start and interval, and one pass over every line split into
// fields, with and without converting each value cell to a number (clsCSV::cellNumber).
//   cmake --build build --target bench_csv && build/bin/bench_csv

#include "BenchFiles.h"
#include "datafiles/clsCSV.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Writes one generated CSV to a temporary folder, then times a single clsCSV over it in stages and
// prints the figures. The stages share csv and row and depend on their order: the first leaves the
// file open for the next three, which each start with Rewind, while the last closes and loads it
// again to time the whole path.
constexpr int kChannels = 10;
constexpr int kRows = 360000;


using bench::best;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.csv"));
    const QByteArray bytes = bench::csvFile(kChannels, kRows);
    {
        // The block ends the life of f, which flushes and closes the file before csv opens it.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return 1;
    }
    std::printf("file: %d channels x %d rows, %.1f MB\n", kChannels, kRows, bytes.size() / 1e6);

    clsCSV csv;
    csv.SetFileName(path);
    const double open = best(5, [&] { csv.FileOpenCSV(); });
    const double start = best(5, [&] {
        csv.Rewind();
        csv.GetSTimeCSV();
        csv.GetIntervalCSV();
    });

    long long fields = 0;
    // Kept outside the loops so its storage can be reused from line to line; the views in it do
    // not own their bytes.
    std::vector<QByteArrayView> row;
    const double split = best(5, [&] {
        // The lambda may run several times, so the count restarts; otherwise it would add up over
        // the runs.
        fields = 0;
        csv.Rewind();
        QByteArrayView line;
        // An empty line ends the pass just as the end of the file does.
        while (csv.nextLine(line) && !line.isEmpty()) {
            clsCSV::splitFields(line, row);
            fields += qsizetype(row.size());
        }
    });

    double sum = 0;
    long long values = 0;
    const double convert = best(5, [&] {
        sum = 0;
        values = 0;
        csv.Rewind();
        QByteArrayView line;
        csv.nextLine(line); // header
        while (csv.nextLine(line) && !line.isEmpty()) {
            clsCSV::splitFields(line, row);
            // Starts past the two leading fields: a row of 12 fields gives 10 cells, k = 2 to 11.
            for (size_t k = 2; k < row.size(); ++k) {
                double v = 0;
                // Cells that do not convert are left out of both sum and values.
                if (clsCSV::cellNumber(row[k], v)) {
                    sum += v;
                    ++values;
                }
            }
        }
    });

    const double whole = best(5, [&] {
        csv.FileCloseCSV();
        csv.FileOpenCSV();
        csv.GetSTimeCSV();
        csv.GetIntervalCSV();
        csv.Rewind();
        QByteArrayView line;
        csv.nextLine(line);
        while (csv.nextLine(line) && !line.isEmpty())
            clsCSV::splitFields(line, row);
    });

    std::printf("open (read whole file, encoding check): %8.1f ms\n", open);
    std::printf("start time and interval:                 %8.3f ms\n", start);
    std::printf("all lines split into fields:             %8.1f ms  (%lld fields)\n", split, fields);
    std::printf("split and every value cell to a number:  %8.1f ms  (%lld values, sum %.1f)\n", convert, values, sum);
    std::printf("open, start, interval, split (one load): %8.1f ms\n", whole);
    return 0;
}
