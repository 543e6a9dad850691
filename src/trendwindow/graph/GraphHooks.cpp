/*
 * Looks up a trend window by number and resets point styles on its chart.
 */
#include "trendwindow/graph/GraphHooks.h"

#include "app/WindowSlots.h"
#include "platform/chart/Chart.h"
#include "trendwindow/frmScrollTime.h"

void AlarmSymbolDraw(int16_t n, int16_t /*mode*/)
{
    // A null lookup result makes the call do nothing; Chart2D1[1] keeps its point styles.
    if (frmScrollTime* w = TrendWindow(n))
        w->Chart2D1[0]->chartGroup().clearPointStyles();
}

void MarkerTextRelocate() {}

void MultiScaleDisp(frmScrollTime&, bool) {}

void ScaleTextSeparatorFix(frmScrollTime&, MultiScaleBakRecord&) {}

