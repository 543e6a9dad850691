/*
 * Fills a hook set with lambdas that forward to the same-named member function of the window
 * passed in.
 */
#include "trendwindow/graph/ViewHooks.h"

#include "trendwindow/frmScrollTime.h"

TrendViewHooks DefaultTrendViewHooks()
{
    TrendViewHooks hooks;
    // The lambdas capture nothing, so the set is tied to no window's lifetime and can be copied
    // freely.
    hooks.MultiScaleDisp = [](frmScrollTime& w, bool vertical) { w.MultiScaleDisp(vertical); };
    hooks.MultiScaleDispResize = [](frmScrollTime& w) { w.MultiScaleDispResize(); };
    hooks.RedrawPenStrokes = [](frmScrollTime& w) { w.RedrawPenStrokes(); };
    hooks.MarkerTextRelocate = [](frmScrollTime& w) { w.MarkerTextRelocate(); };
    return hooks;
}
