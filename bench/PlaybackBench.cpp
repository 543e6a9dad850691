// Timing of the continuous playback of a 3,600,000-point window: a QVF file of 36 channels x
// 100,000 samples is loaded into a shown trend window, the playback window opens on it with its
// window at 100 % of the data, the fastest speed and 500 samples a tick, and ticks are timed one
// by one until they have drawn (the chart draws at the next pass of the event loop, as on
// screen): filling ticks, the ticks that jump the full window on, and the same in the circular
// display. Run: build/dev/bin/bench_playback [linear|circular]
#include "LoaderBench.h"
#include "app/TrendWindowCommands.h"
#include "datafiles/TrendSlot.h"
#include "trendwindow/PlaybackEngine.h"
#include "views/frmRenzokuForm.h"

#include <QRadioButton>
#include <QSlider>
#include <QTimerEvent>

#include <algorithm>
#include <vector>

namespace {

// Runs `ticks` ticks of the playback window and prints the mean and the slowest of them, with
// and without the jumps of the full window.
void timeTicks(frmRenzokuForm& form, int ticks, const char* what)
{
    std::vector<qint64> all;
    std::vector<qint64> jumps;
    qint64 tickOnly = 0;
    for (int i = 0; i < ticks && form.timer().isActive(); ++i) {
        const PlaybackEngine& e = form.engine();
        const bool full = e.circular() ? e.CircleStep == 360 : e.drawnCount() >= e.WindowPoints && e.FedCount > 0;
        QElapsedTimer step;
        step.start();
        QTimerEvent event(form.timer().timerId());
        QCoreApplication::sendEvent(const_cast<QTimer*>(&form.timer()), &event);
        tickOnly += step.elapsed();
        QApplication::processEvents();
        const qint64 ms = step.elapsed();
        (full ? jumps : all).push_back(ms);
    }
    const auto report = [&](const char* kind, const std::vector<qint64>& times) {
        if (times.empty())
            return;
        std::vector<qint64> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        qint64 sum = 0;
        for (qint64 t : sorted)
            sum += t;
        const auto over = std::count_if(sorted.begin(), sorted.end(), [](qint64 t) { return t >= 50; });
        std::printf("%s, %s: %zu ticks, mean %.1f ms, median %lld ms, 95th percentile %lld ms, slowest %lld ms, "
                    "%lld of 50 ms or more\n",
                    what, kind, sorted.size(), double(sum) / double(sorted.size()),
                    static_cast<long long>(sorted[sorted.size() / 2]),
                    static_cast<long long>(sorted[sorted.size() * 95 / 100]), static_cast<long long>(sorted.back()),
                    static_cast<long long>(over));
    };
    std::printf("%s: the ticks without their redraw %lld ms in all\n", what, static_cast<long long>(tickOnly));
    report("filling", all);
    report("jumping on", jumps);
}

} // namespace

int main(int argc, char** argv)
{
    bench::LoaderBench setting(argc, argv, "en_US");
    // The window's commands reach the playback window through the command table.
    RegisterTrendCommands();
    const QString path = setting.folder.write(QStringLiteral("big.QVF"), bench::bigWaveQvf());

    frmScrollTime window(1);
    if (bench::shownTimedLoad(window, path, "load with graph build") != LoadResult::Loaded)
        return 1;
    Slot(1).gSidePanelPos = 2;
    window.Form_Resize();
    QApplication::processEvents();

    // "linear" or "circular" as the argument times that display form alone.
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    for (const bool circle : {false, true}) {
        if (only == (circle ? QLatin1String("linear") : QLatin1String("circular")))
            continue;
        if (circle)
            window.formChange_Click(2);
        ShellDialog::setModalHook([&](ShellDialog& dialog) {
            auto& form = static_cast<frmRenzokuForm&>(dialog);
            form.resize(1200, 700);
            form.show();
            QApplication::processEvents();
            form.speedSlider().setValue(100);
            if (!circle) {
                QElapsedTimer size;
                size.start();
                form.sizeSlider().setValue(100);
                form.pointsSlider().setValue(500);
                std::printf("window of %d samples x 36 channels set in %lld ms\n", form.engine().WindowPoints,
                            static_cast<long long>(size.elapsed()));
                form.jumpSlider().setValue(10);
            }
            form.startButton().click();
            timeTicks(form, circle ? 720 : 400, circle ? "circular display" : "linear display");
            // The same ticks with the charts hidden: the playback's own work without the drawing.
            form.chart().hide();
            form.barGraph().hide();
            timeTicks(form, circle ? 720 : 400, circle ? "circular display, not drawn" : "linear display, not drawn");
            form.reject();
        });
        QElapsedTimer open;
        open.start();
        window.CommandExecute(12);
        std::printf("%s: playback window open to close %lld ms\n", circle ? "circular" : "linear",
                    static_cast<long long>(open.elapsed()));
    }
    ShellDialog::setModalHook(nullptr);
    std::printf("peak memory %.0f MB\n", bench::LoaderBench::peakMb());
    return 0;
}
