#pragma once
// Routines of the trend window that the axis, zoom, scroll-bar and scale-type code calls but
// that other parts of the window provide. Each window holds its own set (viewHooks()); the
// defaults call the window's own procedures, tests put their own in to see the calls. An empty
// one is skipped.

#include <cstdint>
#include <functional>

class frmScrollTime;

struct TrendViewHooks {
    // Draws the multi-scale columns beside the plot (above it when vertical) and paints axis Y out.
    std::function<void(frmScrollTime&, bool vertical)> MultiScaleDisp;
    // Redraws the multi-scale columns after a size or range change.
    std::function<void(frmScrollTime&)> MultiScaleDispResize;
    // Draws the window's pen strokes over the trend chart.
    std::function<void(frmScrollTime&)> RedrawPenStrokes;
    // Keeps the "MarkerText" labels inside the plot area after the visible range changed.
    std::function<void(frmScrollTime&)> MarkerTextRelocate;
};

// The window's own procedures.
TrendViewHooks DefaultTrendViewHooks();

// Runs a hook when it is set.
template <typename Hook, typename... Args>
void CallViewHook(const Hook& hook, Args&&... args)
{
    if (hook)
        hook(std::forward<Args>(args)...);
}
