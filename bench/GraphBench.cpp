// Timing of the trend graph build: a QVF file of 3,600,000 channel-points (36 channels x 100,000
// samples) is loaded into a trend window, then the steps from the filled data table to the drawn
// chart are timed one by one, then the refill of the channel series in percent of their scales
// (the multi-scale display) and back to plain values, then the steps a user takes on the shown
// window (display forms, pages, zoom, scroll, mouse), each until it is drawn. With a path
// argument the generated file is also written there (to start the program with it).
// Run: build/release/bin/bench_graph [file.qvf]
#include "LoaderBench.h"
#include "datafiles/TrendSlot.h"
#include "workspace/WindowSlots.h"
#include "fixtures/FoundationFixtures.h"
#include "fixtures/RecorderFiles.h"
#include "foundation/Message.h"
#include "datafiles/WindowTables.h"
#include "platform/chart/Chart.h"
#include "trendwindow/BinaryLoader.h"
#include "trendwindow/frmScrollTime.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QLabel>
#include <QMouseEvent>
#include <cmath>
#include <cstdio>
#include <sys/resource.h>

int main(int argc, char** argv)
{
    bench::LoaderBench setting(argc, argv, "en_US");
    fixtures::RecorderFolder& folder = setting.folder;

    const QByteArray bytes = bench::bigWaveQvf();
    const QString path = folder.write(QStringLiteral("big.QVF"), bytes);
    if (argc > 1) {
        QFile out(QString::fromLocal8Bit(argv[1]));
        if (out.open(QIODevice::WriteOnly))
            out.write(bytes);
    }

    frmScrollTime window(1);
    bench::shownTimedLoad(window, path, "load with graph build");

    for (int run = 1; run <= 3; ++run) {
        QElapsedTimer step;
        step.start();
        window.BuildTrendGraph();
        const qint64 build = step.restart();
        window.AutoScaleFromData();
        const qint64 autoScale = step.restart();
        window.RefreshScaleMode();
        const qint64 refresh = step.restart();
        const QImage image = window.widgets().Chart2D1[0]->toImage(QSize(1000, 560));
        const qint64 draw = step.restart();
        std::printf("run %d: build %lld ms, scales from data %lld ms, series values %lld ms, first draw %lld ms, "
                    "total %lld ms\n",
                    run, build, autoScale, refresh, draw, build + autoScale + refresh + draw);
    }

    // The per-channel scale display: every channel series is filled again in percent of its
    // channel's scale (each value through the 15-digit conversions of the percentage), then with
    // its plain values again.
    for (int run = 1; run <= 3; ++run) {
        QElapsedTimer step;
        step.start();
        Slot(1).gMultiScale = -1;
        window.session().refreshChannels();
        const qint64 percent = step.restart();
        Slot(1).gMultiScale = 0;
        window.session().refreshChannels();
        const qint64 plain = step.restart();
        std::printf("run %d: series values in percent of the channel scales %lld ms, plain values again %lld ms\n", run,
                    percent, plain);
    }

    // The steps a user takes on the shown window, each timed until the window has drawn it (the
    // chart draws its changes at the next pass of the event loop, as on screen): the display
    // forms and the pages of the circular form, zoom and scroll steps through the commands, the
    // mouse on the chart and the scroll bar, a rubber band over a stretch of the time axis and
    // the band alone while it is dragged, a hover, zoom back and zoom reset.
    platform::chart::Chart& trend = *window.widgets().Chart2D1[0];
    QWidget* plot = trend.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).value(0);
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(at), plot->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(plot, &e);
    };
    const auto shown = [&](const char* what, const auto& action) {
        QApplication::processEvents();
        QElapsedTimer step;
        step.start();
        action();
        const qint64 act = step.elapsed();
        QApplication::processEvents();
        // Anything the pass queued for the next one (the paint of the drawn chart) is part of it.
        QApplication::processEvents();
        std::printf("%-52s %4lld ms with the redraw (the step itself %lld ms; points %d..%d, level %d)\n", what,
                    static_cast<long long>(step.elapsed()), static_cast<long long>(act), window.zoom().mRangeStart,
                    window.zoom().mRangeEnd, window.zoom().mZoomLevel);
    };
    QScrollBar* bar = window.widgets().hsbTrendGraph;
    for (int run = 1; run <= 3; ++run) {
        std::printf("-- run %d\n", run);
        shown("vertical form", [&] { window.formChange_Click(1); });
        shown("circular form", [&] { window.formChange_Click(2); });
        shown("circular form: next page", [&] { window.ViewCommandExecute(4); });
        shown("circular form: previous page", [&] { window.ViewCommandExecute(3); });
        shown("horizontal form", [&] { window.formChange_Click(0); });
        shown("zoom to 10,000 points", [&] {
            Slot(1).gJumpRange = {50000, 60000};
            window.ZoomHistoryPush();
        });
        shown("vertical form, zoomed", [&] { window.formChange_Click(1); });
        shown("horizontal form, zoomed", [&] { window.formChange_Click(0); });
        shown("marker A", [&] { window.MarkerPlace(1, 55000); });
        shown("zoom reset", [&] { window.ViewCommandExecute(2); });

        const QRect area = trend.chartArea().plotRect();
        const QPoint from(area.left() + area.width() / 3, area.center().y());
        const QPoint to(from.x() + area.width() / 4, from.y());
        shown("zoom step: rubber band over a quarter of the plot", [&] {
            send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
            send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
            send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        });
        shown("band drawn while dragging", [&] {
            send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
            send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        });
        send(QEvent::MouseButtonRelease, from, Qt::LeftButton, Qt::NoButton);
        shown("scroll step: one arrow step", [&] { bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); });
        shown("scroll step: one page", [&] { bar->triggerAction(QAbstractSlider::SliderPageStepAdd); });
        shown("scroll step: one page back", [&] { bar->triggerAction(QAbstractSlider::SliderPageStepSub); });
        shown("scroll to the end", [&] { bar->triggerAction(QAbstractSlider::SliderToMaximum); });
        shown("hover with the cursor line", [&] { send(QEvent::MouseMove, to, Qt::NoButton, Qt::NoButton); });
        shown("zoom back to the whole data", [&] { window.ViewCommandExecute(1); });
    }

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory of the whole run: %.1f MB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
