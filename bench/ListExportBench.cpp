// The sample list's exports of a window of 3,600,000 channel-points (36 channels x 100,000
// samples): the CSV writer alone and the whole toolbar command (save dialog answered, progress
// window, message), best of three; then the Excel workbook with the memory it added at its peak;
// last a list of 3,599,999 rows (the most a window takes) opened and scrolled from end to end.
// With `workbook [qvf|full]` the workbook command alone, in a process of its own, of that window
// or of a CSV file of 10 channels x 360,000 rows at full precision (as many programs write a
// double); under `valgrind --tool=callgrind --instr-atstart=no` only the command is counted, on
// every thread (bench/listexport_old_new.sh compares two builds so).
//
// Run: cmake --build build/dev --target bench_listexport && build/dev/bin/bench_listexport
#include "BenchFiles.h"
#include "LoaderBench.h"
#include "foundation/clsLibrary.h"
#include "platform/files/AtomicFile.h"
#include "platform/shell/Shell.h"
#include "platform/grid/Grid.h"
#include "views/ListExport.h"
#include "views/ListWorkbook.h"
#include "views/SampleListRows.h"
#include "views/frmItiran.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QToolBar>
#include <algorithm>
#include <cstring>
#include <functional>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#endif

namespace {

// Under callgrind started with --instr-atstart=no: counts the instructions of every thread from
// here (without valgrind's header, or outside valgrind, nothing).
void startCounting()
{
#if __has_include(<valgrind/callgrind.h>)
    CALLGRIND_START_INSTRUMENTATION;
#endif
}
void stopCounting()
{
#if __has_include(<valgrind/callgrind.h>)
    CALLGRIND_STOP_INSTRUMENTATION;
#endif
}

// The workbook export alone: the window loaded, its list opened, the export run (unless `none`).
int workbookAlone(bench::LoaderBench& b, bool full)
{
    frmScrollTime window(1);
    window.show();
    if (full) {
        gTrendWin[0] = &window;
        window.resize(1200, 700);
        const QString path = b.folder.write(QStringLiteral("full.csv"), bench::csvFileOf(10, 360000, bench::CsvNumbers::Full));
        if (window.LoadFileDataCsv(path) != LoadResult::Loaded)
            return 1;
    } else if (bench::timedLoad(window, b.folder.write(QStringLiteral("big.QVF"), bench::bigWaveQvf()), "load") !=
               LoadResult::Loaded) {
        return 1;
    }
    QTemporaryDir out;
    const QString book = out.filePath(QStringLiteral("list.xlsx"));
    clsLibrary::setDialogHook([&](LibraryDialog& d) {
        d.path = book;
        d.accepted = true;
    });
    platform::shell::setOpenHook([](const QString&) { return true; });
    bench::printMessageBoxes();
    frmItiran* list = frmItiran::ShowFor(window);
    std::printf("list: %d rows x %d channels\n", list->rowCount(), int(Slot(1).gChCount));
    const bool reset = bench::resetPeak();
    const long before = bench::statusKb("VmRSS");
    QElapsedTimer t;
    t.start();
    startCounting();
    list->Toolbar1->actions().at(8)->trigger();
    stopCounting();
    std::printf("workbook: %lld ms, %.1f MB file, added %.1f MB at its peak%s\n", static_cast<long long>(t.elapsed()),
                QFileInfo(book).size() / 1e6, (bench::statusKb("VmHWM") - before) / 1024.0,
                reset ? "" : " (peak could not be reset)");
    delete list;
    window.close();
    clsLibrary::setDialogHook({});
    platform::shell::setOpenHook({});
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "workbook") == 0) {
        const bool full = argc > 2 && std::strcmp(argv[2], "full") == 0;
        bench::LoaderBench b(argc, argv, full ? "ja_JP" : "en_US"); // the CSV file's date order
        return workbookAlone(b, full);
    }
    bench::LoaderBench b(argc, argv, "en_US");
    frmScrollTime window(1);
    window.show();
    if (bench::timedLoad(window, b.folder.write(QStringLiteral("big.QVF"), bench::bigWaveQvf()), "load") !=
        LoadResult::Loaded)
        return 1;
    QTemporaryDir out;
    const QString csv = out.filePath(QStringLiteral("list.csv"));
    clsLibrary::setDialogHook([&](LibraryDialog& d) {
        d.path = d.filter.contains(QStringLiteral("xlsx")) ? out.filePath(QStringLiteral("list.xlsx")) : csv;
        d.accepted = true;
    });
    platform::shell::setOpenHook([](const QString&) { return true; });
    bench::printMessageBoxes();

    frmItiran* list = frmItiran::ShowFor(window);
    const int32_t rows = list->rowCount();
    const int channels = Slot(1).gChCount;
    std::printf("list: %d rows x %d channels = %lld channel-points\n", rows, channels, (long long)rows * channels);

    // The writer alone.
    views::SampleListRows sampleRows(window, list->RowStartNo);
    views::ListTextJob job;
    job.rows = &sampleRows;
    job.rowCount = rows;
    job.columns.timeHeader = QStringLiteral("Time");
    for (int16_t c = 1; c <= channels; ++c) {
        job.columns.channels.push_back(c);
        job.columns.headers << QStringLiteral("T%1").arg(c);
    }
    const double writer = bench::best(3, [&] {
        platform::writeFileAtomic(csv, [&](QIODevice& dev) { return views::WriteListText(dev, job, {}); });
    });
    std::printf("CSV writer: %.0f ms (%.1f MB)\n", writer, QFileInfo(csv).size() / 1e6);

    // The whole command: toolbar button 8 of the list.
    QAction* exportText = list->Toolbar1->actions().at(7);
    const double command = bench::best(3, [&] { exportText->trigger(); });
    std::printf("CSV export command: %.0f ms (%.1f MB; target below 1500 ms)\n", command, QFileInfo(csv).size() / 1e6);

    // The workbook: time and the memory it adds at its peak.
    QAction* exportBook = list->Toolbar1->actions().at(8);
    const bool reset = bench::resetPeak();
    const long before = bench::statusKb("VmRSS");
    QElapsedTimer t;
    t.start();
    exportBook->trigger();
    const qint64 ms = t.elapsed();
    std::printf("workbook: %lld ms, %.1f MB file, added %.1f MB at its peak%s (target below 100 MB)\n",
                static_cast<long long>(ms), QFileInfo(out.filePath(QStringLiteral("list.xlsx"))).size() / 1e6,
                (bench::statusKb("VmHWM") - before) / 1024.0, reset ? "" : " (peak could not be reset)");
    delete list;
    window.close();

    // A list of 3,599,999 rows (the most samples a window takes): opening it and moving through it.
    frmScrollTime tall(2);
    tall.show();
    fixtures::QvfFile file;
    file.interval = 10;
    file.channels.push_back({.tag = "T1"});
    for (int s = 0; s < 3599999; ++s) // the most a window takes
        file.samples.push_back({fixtures::QvfValue{int16_t(s % 20000 - 10000), 0, 0, 0}});
    if (bench::timedLoad(tall, b.folder.write(QStringLiteral("tall.QVF"), file.build()), "load of 3,599,999 samples") !=
        LoadResult::Loaded)
        return 1;
    QElapsedTimer open;
    open.start();
    frmItiran* longList = frmItiran::ShowFor(tall);
    longList->resize(800, 600);
    QCoreApplication::processEvents();
    std::printf("list of %d rows opened and drawn in %lld ms\n", longList->rowCount(), static_cast<long long>(open.elapsed()));
    const double jumps = bench::best(3, [&] {
        for (int row : {longList->rowCount(), 1, longList->rowCount() / 2, longList->rowCount() - 1000}) {
            longList->vaSpread1->showCell(1, row);
            longList->vaSpread1->repaint();
        }
    });
    std::printf("four jumps through the list, each drawn: %.1f ms; last row: %s\n", jumps,
                qPrintable(longList->vaSpread1->text(1, longList->rowCount())));
    delete longList;
    clsLibrary::setDialogHook({});
    platform::shell::setOpenHook({});
    return 0;
}
