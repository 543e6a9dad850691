// Timing of the marker view on a window of a recorder file of 3,600,000 channel-points (36
// channels x 100,000 samples) or of a CSV file of 10 channels x 360,000 rows (or ROWS rows): of six
// significant digits ("45.2381", "-0.0123457", as many programs write measurements), of the same
// signal at full precision ("45.237955396219824"), or of random doubles from 0 to 1 at full
// precision ("0.8444218515250481", as a script writes them); on one Y axis or on multi-scale (each
// channel drawn in percent of its own scale): opening it (the whole-data statistics of every
// channel), the statistics between two markers a tenth of the data from each end, one marker step
// with the automatic calculation on, and the CSV export.
//   build/release/bin/bench_markerview [single|multi [ROUNDS [qvf|csv|full|random [ROWS]]]]
// For instruction counts of the statistics alone (opening the view and the statistics between
// the markers, every thread counted), one round under callgrind with the instrumentation off
// until they begin (it is switched on for them and off again as they end; the load runs at
// native speed):
//   valgrind --tool=callgrind --instr-atstart=no build/release/bin/bench_markerview multi 1 csv
// With PLOTWISE_BENCH_COUNT=choice in the environment the multi-scale choice is counted instead
// (the channel settings' multi-scale and its scale dialog answered OK, as a user chooses it).
// bench/markerview_old_new.sh runs an old and a new build of this program in turns. The source
// builds against older trees too (it writes its CSV file itself, bench/BenchFiles.h).
#include "BenchFiles.h"
#include "LoaderBench.h"
#include "trendwindow/ScaleModeChoice.h"
#include "app/TrendWindowCommands.h"
#include "datafiles/TrendSlot.h"
#include "foundation/clsLibrary.h"
#include "platform/shell/Shell.h"
#include "trendwindow/TrendSession.h"
#include "trendwindow/frmScrollTime.h"
#include "views/frmMarkerView.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QToolBar>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <vector>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#endif

namespace {

// What is measured: the marker view opened from the toolbar (the whole-data statistics) and its
// statistics between the markers; the view it opened, or none.
[[gnu::noinline]] frmMarkerView* markerViewStatistics(frmScrollTime& window, qint64& openMs, qint64& rangeMs)
{
    QElapsedTimer step;
    step.start();
    window.widgets().Toolbar1->actions().value(5)->trigger();
    auto* view = qobject_cast<frmMarkerView*>(window.satellites().markerView.data());
    openMs = step.restart();
    if (view)
        view->widgets().Toolbar1->actions().value(7)->trigger();
    rangeMs = step.elapsed();
    return view;
}

// Under callgrind started with --instr-atstart=no: counts the instructions of every thread from
// here to statisticsDone (without valgrind's header, or outside valgrind, nothing).
void startCounting()
{
#if __has_include(<valgrind/callgrind.h>)
    CALLGRIND_START_INSTRUMENTATION;
#endif
}

// Called as what is counted is done.
[[gnu::noinline]] void statisticsDone()
{
#if __has_include(<valgrind/callgrind.h>)
    CALLGRIND_STOP_INSTRUMENTATION;
#endif
    asm volatile("");
}

} // namespace

int main(int argc, char** argv)
{
    const bool multi = argc > 1 && std::strcmp(argv[1], "multi") == 0;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const char* form = argc > 3 ? argv[3] : "qvf";
    const bool csv = std::strcmp(form, "qvf") != 0;
    // "csv" is the six-digit file; "full" and "random" the full-precision ones.
    const bench::CsvNumbers numbers = bench::csvNumbersNamed(std::strcmp(form, "csv") == 0 ? "six" : form);
    const int rows = argc > 4 ? std::max(1, std::atoi(argv[4])) : 360000;
    bench::LoaderBench setting(argc, argv, "en_US");
    RegisterTrendCommands();
    const QString path = csv ? setting.folder.write(QStringLiteral("values.csv"), bench::csvFileOf(10, rows, numbers))
                             : setting.folder.write(QStringLiteral("big.QVF"), bench::bigWaveQvf());
    const QString exported = setting.folder.path(QStringLiteral("values.csv"));
    clsLibrary::setDialogHook([&](LibraryDialog& d) {
        d.path = exported;
        d.accepted = true;
    });
    platform::shell::setOpenHook([](const QString&) { return true; });

    frmScrollTime window(1);
    if (csv) {
        window.resize(1200, 700);
        window.show();
        QApplication::processEvents();
        gTrendWin[size_t(window.slotNumber() - 1)] = &window;
        QElapsedTimer load;
        load.start();
        const bool loaded = bench::loadInto(window, path, true) == LoadResult::Loaded;
        std::printf("load of the CSV file: %s in %lld ms\n", loaded ? "loaded" : "NOT loaded", static_cast<long long>(load.elapsed()));
    } else {
        bench::shownTimedLoad(window, path, "load with graph build");
    }
    const bool countChoice = qgetenv("PLOTWISE_BENCH_COUNT") == "choice";
    if (multi) {
        // Each channel series in percent of its channel's scale, chosen as a user does.
        QElapsedTimer choice;
        choice.start();
        if (countChoice)
            startCounting();
        ChooseScaleMode(window, 2);
        if (countChoice)
            statisticsDone();
        std::printf("multi-scale chosen in %lld ms%s\n", static_cast<long long>(choice.elapsed()),
                    Slot(1).gMultiScale != 0 ? "" : " (NOT chosen)");
    }
    const int32_t samples = Slot(1).gDataCount;
    std::printf("%s, %s, %d samples\n", csv ? bench::csvNumbersName(numbers) : "recorder file", multi ? "multi-scale" : "one Y axis",
                int(samples));
    const int32_t markerA = samples / 10, markerB = samples - samples / 10;
    window.session().placeMarker(1, markerA);
    window.session().placeMarker(2, markerB);

    std::vector<double> statistics;
    for (int run = 1; run <= rounds; ++run) {
        qint64 open = 0, range = 0;
        if (!countChoice)
            startCounting();
        frmMarkerView* view = markerViewStatistics(window, open, range);
        if (!countChoice)
            statisticsDone();
        if (!view) {
            std::printf("the marker view did not open\n");
            return 1;
        }
        statistics.push_back(double(open + range));
        QElapsedTimer step;
        step.start();
        const QList<QAction*> buttons = view->widgets().Toolbar1->actions();
        view->widgets().CAl_1->trigger();
        step.restart();
        buttons.value(1)->trigger();
        const qint64 stepped = step.restart();
        view->widgets().CAl_1->trigger();
        buttons.value(12)->trigger();
        const qint64 exportMs = step.restart();
        std::printf("run %d: open %lld ms, statistics between the markers %lld ms, marker step with automatic "
                    "calculation %lld ms, CSV export %lld ms\n",
                    run, open, range, stepped, exportMs);
        view->close();
        QApplication::processEvents();
        window.session().placeMarker(1, markerA);
    }
    std::sort(statistics.begin(), statistics.end());
    std::printf("statistics (open and between the markers): median %.0f ms, fastest %.0f ms\n",
                statistics[statistics.size() / 2], statistics.front());
    clsLibrary::setDialogHook({});
    platform::shell::setOpenHook({});
    return 0;
}
