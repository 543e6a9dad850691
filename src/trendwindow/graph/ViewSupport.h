#pragma once
// Small helpers shared by the trend chart's axis, zoom, scroll-bar, scale-type and label code.

#include "platform/chart/Chart.h"
#include "platform/vbrt/Vbrt.h"

#include <QAction>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace trendview {

// Runs one step whose failure (vb::Error) is to be ignored, so that the next step still runs.
// Only for routines that can really fail on the window's settings (the visible range, the Y
// range of a zoom level); chart setters that cannot fail are called plainly, and a lookup that
// may miss uses the chart's find lookups.
template <typename Step>
void IgnoreFailure(Step&& step)
{
    try {
        step();
    } catch (const vb::Error&) {
    }
}

// A double rounded to the nearest whole number, halves to even, held within 64 bits
// (non-finite values give 0).
inline int64_t RoundToInt(double v)
{
    if (!std::isfinite(v))
        return 0;
    constexpr double limit = 9.0e18;
    return int64_t(std::nearbyint(std::clamp(v, -limit, limit)));
}

// The same for 32-bit results.
inline int32_t RoundToInt32(double v)
{
    return int32_t(std::clamp<int64_t>(RoundToInt(v), std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

inline bool IsCircular(platform::chart::Chart& chart)
{
    return chart.chartGroup().chartType() == platform::chart::ChartType::Circle;
}

// Enables button `button` (from 1) of a toolbar; nothing when the toolbar has no such button.
inline void SetToolbarButtonEnabled(QToolBar* bar, int button, bool enabled)
{
    if (!bar)
        return;
    const QList<QAction*> actions = bar->actions();
    if (button >= 1 && button <= actions.size())
        actions[button - 1]->setEnabled(enabled);
}

// The bar graph shows this many bars at a time; more are reached with its scroll bars.
constexpr int kVisibleBars = 6;

// Shows bars first .. first + 5 of a bar graph whole, half a position of room on either side, so
// that no bar is cut at an edge (the bars stand at X = channel number).
inline void ShowBarsFrom(platform::chart::Chart& bar, int first)
{
    platform::chart::Axis x = bar.axis(platform::chart::AxisId::X);
    x.setMin(first - 0.5);
    x.setMax(first + kVisibleBars - 0.5);
}

} // namespace trendview
