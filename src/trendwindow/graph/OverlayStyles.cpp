// The window's copy of its calculation-line styles and group channels: taken after each load,
// put back when the window is cleared. Style writes the chart refuses (a series that does not
// exist, a width of 0) are skipped one by one.

#include "datafiles/WindowTables.h"
#include "datafiles/TrendSlot.h"
#include "platform/chart/Chart.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/frmScrollTime.h"

#include <functional>

using namespace platform::chart;

namespace {

// Runs one chart operation; a refused one is skipped.
void tryChart(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const vb::Error&) {
    }
}

} // namespace

void frmScrollTime::SaveMarkerLineStyles()
{
    const int n = Slot(mWindowNo).gChCount;
    const ChartGroup group = ui.Chart2D1[0]->chartGroup();
    for (size_t k = 3; k <= 14; ++k) {
        tryChart([&] {
            const LineStyle line = group.series(n + int(k)).line();
            mSavedLinePattern[k] = int16_t(line.pattern);
            mSavedLineColor[k] = line.color;
            mSavedLineWidth[k] = int16_t(line.width);
        });
    }
    mSavedCalcLineCh = Slot(mWindowNo).gCalcLineCh;
}

void frmScrollTime::RestoreMarkerLineStyles()
{
    const int n = Slot(mWindowNo).gChCount;
    Chart* trend = ui.Chart2D1[0];
    const ChartGroup group = trend->chartGroup();
    const platform::chart::ScopedBatch batch(*trend);
    for (size_t k = 3; k <= 14; ++k) {
        const bool groupOff = mSavedCalcLineCh[k <= 8 ? 0 : 1] == 0;
        // Of the saved patterns only the last two lines of group 2 come back; the others keep
        // theirs unless their group was off.
        if (k >= 13)
            tryChart([&] { group.series(n + int(k)).setLinePattern(mSavedLinePattern[k]); });
        if (groupOff)
            tryChart([&] { group.series(n + int(k)).setLinePattern(LinePattern::None); });
        tryChart([&] { group.series(n + int(k)).setLineColor(mSavedLineColor[k]); });
        tryChart([&] { group.series(n + int(k)).setLineWidth(mSavedLineWidth[k]); });
    }
    Slot(mWindowNo).gCalcLineCh = mSavedCalcLineCh;
}
