// Timing of the marker view on a window of 3,600,000 channel-points (36 channels x 100,000
// samples), on one Y axis or on multi-scale (each channel drawn in percent of its own scale):
// opening it (the whole-data statistics of every channel), the statistics between two markers
// 80,000 samples apart, one marker step with the automatic calculation on, and the CSV export.
//   build/release/bin/bench_markerview [single|multi [ROUNDS]]
// For instruction counts of the statistics alone (opening the view and the statistics between
// the markers, every thread counted), one round under callgrind, a dump as they begin and one as
// they end (the second dump is theirs):
//   valgrind --tool=callgrind --dump-before='*markerViewStatistics*' --dump-before='*statisticsDone*'
//            build/release/bin/bench_markerview multi 1   (one command)
// bench/markerview_old_new.sh runs an old and a new build of this program in turns.
#include "LoaderBench.h"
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
#include <cstring>
#include <vector>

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

// Called as the statistics are done: callgrind dumps its counts here.
[[gnu::noinline]] void statisticsDone()
{
    asm volatile("");
}

} // namespace

int main(int argc, char** argv)
{
    const bool multi = argc > 1 && std::strcmp(argv[1], "multi") == 0;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    bench::LoaderBench setting(argc, argv, "en_US");
    RegisterTrendCommands();
    const QString path = setting.folder.write(QStringLiteral("big.QVF"), bench::bigWaveQvf());
    const QString exported = setting.folder.path(QStringLiteral("values.csv"));
    clsLibrary::setDialogHook([&](LibraryDialog& d) {
        d.path = exported;
        d.accepted = true;
    });
    platform::shell::setOpenHook([](const QString&) { return true; });

    frmScrollTime window(1);
    bench::shownTimedLoad(window, path, "load with graph build");
    if (multi) {
        // Each channel series in percent of its channel's scale, as the channel settings' multi-scale
        // choice leaves it.
        Slot(1).gMultiScale = -1;
        window.session().refreshChannels();
    }
    std::printf("%s\n", multi ? "multi-scale" : "one Y axis");
    window.session().placeMarker(1, 10000);
    window.session().placeMarker(2, 90000);

    std::vector<double> statistics;
    for (int run = 1; run <= rounds; ++run) {
        qint64 open = 0, range = 0;
        frmMarkerView* view = markerViewStatistics(window, open, range);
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
        window.session().placeMarker(1, 10000);
    }
    std::sort(statistics.begin(), statistics.end());
    std::printf("statistics (open and between the markers): median %.0f ms, fastest %.0f ms\n",
                statistics[statistics.size() / 2], statistics.front());
    clsLibrary::setDialogHook({});
    platform::shell::setOpenHook({});
    return 0;
}
