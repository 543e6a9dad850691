// The scale type of the trend chart (one Y axis, Y and Y2, multi-scale) and the Y range of a
// zoom level.

#include "datafiles/WindowTables.h"
#include "datafiles/TrendSlot.h"
#include "platform/chart/Chart.h"
#include "trendwindow/TrendWindowControls.h"
#include "trendwindow/frmScrollTime.h"
#include "trendwindow/graph/ViewHooks.h"
#include "trendwindow/graph/ViewSupport.h"

#include <QWidget>

#include <algorithm>

using namespace platform::chart;
using trendview::SetToolbarButtonEnabled;

namespace {

// The jump button of the main toolbar and the Y-axis and mouse-action buttons of the second.
void scaleButtonsEnable(frmScrollTime& window, bool enabled)
{
    SetToolbarButtonEnabled(window.widgets().Toolbar1, 12, enabled);
    SetToolbarButtonEnabled(window.widgets().Toolbar2, 11, enabled);
    SetToolbarButtonEnabled(window.widgets().Toolbar2, 17, enabled);
}

} // namespace

void frmScrollTime::ScaleTypeInit()
{
    Chart& chart = *ui.Chart2D1[0];
    Axis y = chart.axis(AxisId::Y);
    Axis y2 = chart.axis(AxisId::Y2);
    chart.setBatch(true);
    for (QWidget* picture : ui.picMultiScale) {
        if (picture)
            picture->hide();
    }
    ChartArea area = chart.chartArea();
    area.setPlotMarginAutomatic(Side::Left, true);
    area.setPlotMarginAutomatic(Side::Top, true);

    // Out of the multi-scale display the grid of axis Y is spaced as before it.
    if (mYGridKept && Slot(mWindowNo).gScaleSetting.ScaleMode != 2) {
        platform::chart::Grid grid = y.majorGrid();
        grid.spacing = mYGridKept->first;
        grid.spacingAutomatic = mYGridKept->second;
        y.setMajorGrid(grid);
        mYGridKept.reset();
    }
    switch (Slot(mWindowNo).gScaleSetting.ScaleMode) {
    case 1:
        scaleButtonsEnable(*this, true);
        y.setShown(true);
        y2.setShown(true);
        y.setLineColor(Rgb(Slot(mWindowNo).gAxisLineColor[0]));
        y2.setLineColor(Rgb(Slot(mWindowNo).gAxisLineColor[1]));
        y.setValueLabelColor(Rgb(Slot(mWindowNo).gAxisLineColor[0]));
        y2.setValueLabelColor(Rgb(Slot(mWindowNo).gAxisLineColor[1]));
        y.setStyleCode(2);
        y2.setStyleCode(2);
        if (const auto title = chart.labels().find(QStringLiteral("Title")))
            mTitleHeight = title->size().height();
        break;
    case 2:
        scaleButtonsEnable(*this, false);
        if (!trendview::IsCircular(chart)) {
            // Axis Y not painted out yet: keep its colour for the way back.
            if (y.lineColor() != area.background())
                Slot(mWindowNo).gYAxisColor = int32_t(y.lineColor());
            const bool vertical = area.isInverted();
            // The columns give every scale: no percent axis of its own beside them.
            if (vertical)
                y.setShown(true);
            y2.setShown(false);
            y.setValueLabelColor(Rgb(Slot(mWindowNo).gScaleLabelColor));
            y2.setValueLabelColor(Rgb(Slot(mWindowNo).gScaleLabelColor));
            CallViewHook(mViewHooks.MultiScaleDisp, *this, vertical);
        } else {
            y.setShown(true);
            y2.setShown(true);
            y.setLineColor(Rgb(Slot(mWindowNo).gYAxisColor));
            y.setValueLabelColor(Rgb(Slot(mWindowNo).gAxisLineColor[0]));
            y.setStyleCode(2);
        }
        break;
    default:
        scaleButtonsEnable(*this, true);
        y.setShown(true);
        y.setLineColor(Rgb(Slot(mWindowNo).gYAxisColor));
        // The numbers the multi-scale columns stood in for come back in the axis colour.
        if (y.valueLabelColor() == kNoColor)
            y.setValueLabelColor(Rgb(Slot(mWindowNo).gYAxisColor));
        y.setStyleCode(2);
        break;
    }
    TitleRolaction();
    chart.setBatch(false);
}

void frmScrollTime::YRangeSet(double a, double b, int32_t level)
{
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    Axis y = ui.Chart2D1[0]->axis(AxisId::Y);
    y.setMax(hi);
    y.setMin(lo);
    // Unzoomed, the chart scales Y to the data again, except in the multi-scale display.
    if (level == 0 && Slot(mWindowNo).gMultiScale == 0) {
        y.setMaxAutomatic(true);
        y.setMinAutomatic(true);
    }
    for (int16_t k = 1; k <= 2; ++k)
        Y_AxisSet(int16_t(level), Slot(mWindowNo).gYAxisCh[size_t(k - 1)], k);
    MarkerLineFit(*this);
}
