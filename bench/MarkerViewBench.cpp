// Timing of the marker view on a window of 3,600,000 channel-points (36 channels x 100,000
// samples): opening it (the whole-data statistics of every channel), the statistics between two
// markers 80,000 samples apart, one marker step with the automatic calculation on, and the
// CSV export. Run: build/release/bin/bench_markerview
#include "LoaderBench.h"
#include "app/TrendWindowCommands.h"
#include "datafiles/TrendSlot.h"
#include "foundation/clsLibrary.h"
#include "platform/shell/Shell.h"
#include "trendwindow/frmScrollTime.h"
#include "views/frmMarkerView.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QToolBar>
#include <cstdio>

int main(int argc, char** argv)
{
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
    window.session().placeMarker(1, 10000);
    window.session().placeMarker(2, 90000);

    for (int run = 1; run <= 3; ++run) {
        QElapsedTimer step;
        step.start();
        window.widgets().Toolbar1->actions().value(5)->trigger();
        auto* view = qobject_cast<frmMarkerView*>(window.satellites().markerView.data());
        if (!view) {
            std::printf("the marker view did not open\n");
            return 1;
        }
        const qint64 open = step.restart();
        const QList<QAction*> buttons = view->widgets().Toolbar1->actions();
        buttons.value(7)->trigger();
        const qint64 range = step.restart();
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
    clsLibrary::setDialogHook({});
    platform::shell::setOpenHook({});
    return 0;
}
