// Alarm symbols on the trend chart: every alarmed sample of a visible channel gets the symbol
// that the window's alarm style gives its channel and level, as a per-point style of the chart.

#include "workspace/SettingsFiles.h"
#include "datafiles/TrendSlot.h"
#include "trendwindow/CirclePages.h"
#include "workspace/WindowSlots.h"
#include "datafiles/WindowTables.h"
#include "foundation/Language.h"
#include "foundation/Progress.h"
#include "platform/chart/Chart.h"
#include "platform/color/OleColor.h"
#include "platform/grid/Grid.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/ValueTexts.h"
#include "trendwindow/WindowProgress.h"
#include "trendwindow/frmScrollTime.h"
#include "trendwindow/graph/AlarmMatrix.h"
#include "trendwindow/graph/AlarmSymbols.h"
#include "trendwindow/graph/MarkerCells.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>

#include <functional>

using namespace platform::chart;

namespace {

// A channel drawn with neither line nor symbol shows no alarm symbols.
bool seriesVisible(const Series& series)
{
    return !(series.line().pattern == LinePattern::None && series.symbol().shape == SymbolShape::None);
}

// Calls visit(channel, point in the series, sample) for every sample of a visible channel that
// the alarm symbols consider: every sample that is not a hole, or in the circular display the
// samples of the current page. Channels without any alarm are passed over.
void forEachSample(TrendWindowApi& window, const std::function<void(int, int, int32_t)>& visit)
{
    const int16_t n = window.session().slotNumber();
    Chart* trend = &window.trendChart();
    ChartGroup group = trend->chartGroup();
    const int channels = std::min<int>(Slot(n).gChCount, group.seriesCount());
    const int32_t samples = Slot(n).gDataCount;
    const bool circular = group.chartType() == ChartType::Circle;
    const AlarmMatrix& matrix = window.session().alarms();
    for (int c = 1; c <= channels; ++c) {
        const Series series = group.series(c);
        if (!matrix.ChannelMayHaveAlarms(c) || !seriesVisible(series))
            continue;
        if (circular) {
            for (int k = 1; k <= kCirclePagePoints; ++k) {
                const int64_t p = int64_t(std::max(Slot(n).gCurPage, 1) - 1) * kCirclePagePoints + k;
                if (p >= samples)
                    break;
                visit(c, k, int32_t(p));
            }
        } else {
            for (int p = 1, points = std::min(series.pointCount(), samples); p <= points; ++p) {
                if (series.y(p) != kNoValue)
                    visit(c, p, p);
            }
        }
    }
}

// The progress bar of a settings dialog (modes 1..3) inside its frame "Frame6", when the dialog is open.
struct DialogProgress {
    QWidget* frame = nullptr;
    QProgressBar* bar = nullptr;
};

DialogProgress dialogProgress(int16_t mode)
{
    static const char* const dialogs[] = {"frmAlarmSymbolSetting", "frmRECSUB", "frmTrndStyleSet"};
    if (mode < 1 || mode > 3)
        return {};
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() != QLatin1String(dialogs[mode - 1]))
            continue;
        DialogProgress progress{top->findChild<QWidget*>(QStringLiteral("Frame6")),
                                top->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))};
        if (progress.frame && progress.bar)
            return progress;
    }
    return {};
}

} // namespace

int64_t AlarmPointCount(TrendWindowApi& window)
{
    const AlarmMatrix& matrix = window.session().alarms();
    int64_t count = 0;
    forEachSample(window, [&](int c, int, int32_t p) {
        if (matrix.Any(c, p))
            ++count;
    });
    return count;
}

namespace {

// Draws the symbols; `started` runs once there is something to draw (it shows the progress, which
// holds the window), `progress` is told the share drawn (percent) at most every 50 ms, with the
// event loop served.
void drawAlarmSymbols(TrendWindowApi& window, const std::function<void()>& started,
                      const std::function<void(int)>& progress)
{
    const int16_t n = window.session().slotNumber();
    ChartGroup group = window.trendChart().chartGroup();
    const int64_t total = AlarmPointCount(window);
    group.clearPointStyles();
    if (total == 0 || !Slot(n).gAlarmSymbolOn)
        return;
    started();
    progress(0);

    const AlarmMatrix& matrix = window.session().alarms();
    const AlmStyle& style = Slot(n).gAlmStyle;
    int64_t drawn = 0;
    // The window and the bar are repainted while symbols are set, at most every 50 ms.
    QElapsedTimer sinceUpdate;
    sinceUpdate.start();
    forEachSample(window, [&](int c, int point, int32_t p) {
        if (!matrix.Any(c, p))
            return;
        ++drawn;
        Series series = group.series(c);
        for (int level = 1; level <= AlarmMatrix::kLevels; ++level) {
            if (matrix.At(c, p, level) == 0)
                continue;
            const size_t i = AlmStyle::index(level, std::min(c, datafiles::kChannelEntries));
            series.setPointSymbolSize(point, style.SymbolSize[i]);
            series.setPointSymbolShape(point, style.SymbolShape[i]);
            series.setPointSymbolColor(point, Rgb(style.SymbolColor[i]));
            if (style.SymbolShape[i] != SymbolShape::None)
                break;
        }
        if (sinceUpdate.elapsed() >= frmProgress::kRepaintIntervalMs) {
            sinceUpdate.restart();
            progress(int(float(drawn) / float(total) * 100));
            QApplication::processEvents();
        }
    });
    progress(100);
}

} // namespace

void AlarmSymbolDraw(TrendWindowApi& window, int16_t mode)
{
    const int16_t n = window.session().slotNumber();
    const size_t w = size_t(n - 1);
    QProgressBar* bar = nullptr;
    DialogProgress dialog;
    bool shown = false;
    drawAlarmSymbols(
        window,
        [&] {
            shown = true;
            if (mode == 0) {
                ShowProgress(true, n, true, 0);
                if (gProgressWin[w])
                    bar = gProgressWin[w]->pbProgress;
            } else {
                dialog = dialogProgress(mode);
                if (dialog.frame)
                    dialog.frame->setVisible(true);
                bar = dialog.bar;
            }
            if (bar)
                bar->setRange(0, 100);
        },
        [&](int percent) {
            if (bar)
                bar->setValue(percent);
        });
    if (!shown)
        return;
    if (mode == 0)
        ShowProgress(false, n, false, 0);
    else if (dialog.frame)
        dialog.frame->setVisible(false);
}

void AlarmSymbolDraw(TrendWindowApi& window, const std::function<void(int)>& progress)
{
    if (!progress) {
        AlarmSymbolDraw(window, int16_t(0));
        return;
    }
    drawAlarmSymbols(window, [] {}, progress);
}

QString MarkerAlarmTip(const AlarmMatrix& alarms, int16_t kind, int16_t c, int32_t index)
{
    return vb::Trim(GetLangText(kind == 1 ? 8 : 9) + AlarmLevelLines(alarms, c, index));
}

platform::TextTip frmScrollTime::vaSpread2_TextTipFetch(int col, int row) const
{
    if ((col != 1 && col != 2) || row <= 2 || !ui.vaSpread2)
        return {};
    if (ui.vaSpread2->foreColor(col, row) != platform::RGB(255, 0, 0))
        return {};
    const int32_t index = Slot(mWindowNo).gMarkerIndex[size_t(col - 1)];
    return {MarkerAlarmTip(mAlarmMatrix, int16_t(col), int16_t(row - 2), index), true};
}

QString AlarmLevelLines(const AlarmMatrix& matrix, int32_t s, int32_t p)
{
    QString text;
    for (int level = 1; level <= AlarmMatrix::kLevels; ++level) {
        const int kind = matrix.At(s, p, level);
        if (kind != 0)
            text += QStringLiteral("\r\n") + GetLangText(229) + QString::number(level) + QLatin1Char(' ') +
                    AlarmKindText(kind);
    }
    return text;
}
