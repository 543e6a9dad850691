#include "trendwindow/graph/GraphHooks.h"

#include "app/WindowSlots.h"
#include "platform/chart/Chart.h"
#include "trendwindow/frmScrollTime.h"

void AlarmSymbolDraw(int16_t n, int16_t /*mode*/)
{
    if (frmScrollTime* w = TrendWindow(n))
        w->Chart2D1[0]->chartGroup().clearPointStyles();
}

void MarkerTextRelocate(frmScrollTime& window)
{
    window.MarkerTextRelocate();
}

void MultiScaleDisp(frmScrollTime& window, bool isHorizontal)
{
    window.MultiScaleDisp(isHorizontal);
}

void ScaleTextSeparatorFix(frmScrollTime& window, MultiScaleBakRecord& record)
{
    window.ScaleTextSeparatorFix(record);
}

void frmScrollTime::MakerGraphSet() {}
