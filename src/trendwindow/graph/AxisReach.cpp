// The channels of a trend window with values a linear value axis cannot draw: values beyond its
// reach (±1E+249, platform::chart::kAxisMostValue), such as those near the largest double in a
// CSV channel, drawn nowhere on one Y axis, on Y and Y2 or in the multi-scale display (the
// channel's other values are drawn). They are named when the window opens, and after the channel
// settings or the Y-axis dialog when the scale mode, the kind of value axis or those channels
// changed: never a gap in a trace in silence. A logarithmic axis reaches positive values of any
// size and names none.

#include "datafiles/TrendSlot.h"
#include "datafiles/WindowTables.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "platform/chart/AxisRange.h"
#include "platform/chart/Chart.h"
#include "platform/parallel/ParallelFor.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/ChannelValues.h"
#include "trendwindow/frmScrollTime.h"

#include <algorithm>
#include <cmath>

using namespace platform::chart;

namespace {

// "Values beyond ±1E+249 in these channels are not drawn, out of a linear value axis's reach
// (their other values are drawn; ...):"
constexpr int32_t kTextChannelsBeyondAxis = 802;

bool beyondAxisReach(double v)
{
    return v != ChannelValues::kNone && !(std::fabs(v) <= kAxisMostValue);
}

} // namespace

std::vector<int16_t> frmScrollTime::ChannelsBeyondAxis() const
{
    std::vector<int16_t> channels;
    Chart& trend = *ui.Chart2D1[0];
    if (trend.axis(AxisId::Y).isLogarithmic())
        return channels;
    const ChartGroup group = trend.chartGroup();
    const TrendSlot& slot = Slot(mWindowNo);
    const clsStorage* table = mSession.dataTableIfMade();
    // One Y axis draws the values themselves, all of them unless the display is circular (a page
    // of them): the range the chart keeps of its series tells. Else the values are read from the
    // table, a run of rows at a time.
    const bool plotsAllValues = slot.gMultiScale == 0 && group.chartType() != ChartType::Circle;
    const int count = std::min<int>({slot.gChCount, group.seriesCount(), datafiles::kChannelEntries});
    std::vector<char> beyond(size_t(std::max(count, 0)) + 1, 0);
    for (int16_t c = 1; c <= count; ++c) {
        double lo = 0.0;
        double hi = 0.0;
        if (plotsAllValues && group.series(c).yRange(lo, hi))
            beyond[size_t(c)] = beyondAxisReach(lo) || beyondAxisReach(hi);
    }
    if (!plotsAllValues && table) {
        // The channels side by side, each on a thread of its own.
        platform::parallelFor(count, [&](int i) {
            const datafiles::ChannelSettingEntry& setting = slot.gChannelTable[i + 1];
            ForEachChannelValue(*table, setting, slot.gDataCount,
                                [&](double v) { beyond[size_t(i + 1)] |= char(beyondAxisReach(v)); });
        });
    }
    for (int16_t c = 1; c <= count; ++c) {
        const datafiles::ChannelSettingEntry& setting = slot.gChannelTable[c];
        if (beyond[size_t(c)] && setting.Shown == 1 && setting.SourceCh != 0)
            channels.push_back(c);
    }
    return channels;
}

void frmScrollTime::ChannelsBeyondAxisName(bool opened)
{
    // A load names them once it has shown the window, not on the way.
    if (mLoading && !opened)
        return;
    const AxisReachShown shown{ChannelsBeyondAxis(), Slot(mWindowNo).gScaleSetting.ScaleMode,
                               ui.Chart2D1[0]->axis(AxisId::Y).isLogarithmic()};
    if (!opened && shown == mReachNamed)
        return;
    mReachNamed = shown;
    if (shown.channels.empty())
        return;
    QString text = GetLangText(kTextChannelsBeyondAxis);
    for (const int16_t c : shown.channels)
        text += QStringLiteral("\r\nNo%1 ").arg(c) + vb::Trim(Slot(mWindowNo).gFileHeader[c].Tag);
    ShowMessage(2, text, QString());
}
