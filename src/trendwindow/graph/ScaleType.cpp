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

// Ticks of a Y axis that numbers its own scale (pixels).
constexpr int kAxisTickLength = 5;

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
    chart.setBatch(true);
    ScaleLookSet();
    TitleRolaction();
    chart.setBatch(false);
}

void frmScrollTime::ScaleLookSet()
{
    Chart& chart = *ui.Chart2D1[0];
    TrendSlot& slot = Slot(mWindowNo);
    Axis y = chart.axis(AxisId::Y);
    Axis y2 = chart.axis(AxisId::Y2);
    const platform::chart::ScopedBatch batch(chart);
    for (QWidget* picture : ui.picMultiScale) {
        if (picture)
            picture->hide();
    }
    ChartArea area = chart.chartArea();
    area.setPlotMarginAutomatic(Side::Left, true);
    area.setPlotMarginAutomatic(Side::Top, true);

    const int16_t mode = slot.gScaleSetting.ScaleMode;
    // Out of the multi-scale display the grid of axis Y is spaced as before it.
    if (mYGridKept && mode != 2) {
        platform::chart::Grid grid = y.majorGrid();
        grid.spacing = mYGridKept->first;
        grid.spacingAutomatic = mYGridKept->second;
        y.setMajorGrid(grid);
        mYGridKept.reset();
    }
    const bool columns = mode == 2 && !trendview::IsCircular(chart);
    const bool vertical = area.isInverted();
    // Each mode sets every part of the Y axes' look that any mode changes, so that nothing of the
    // mode before it stays. Titles the user typed in the one-axis display stay there; the titles
    // of the other modes are their own.
    const int16_t before = mLookMode;
    if (mode != 1 && mode != 2 && (before == 1 || before == 2)) {
        y.setTitle(QString());
        y2.setTitle(QString());
    }
    mLookMode = mode;
    scaleButtonsEnable(*this, mode != 2);
    y.setShown(true);
    y.setStyleCode(2);
    y2.setStyleCode(2);
    if (columns) {
        // Axis Y not painted out yet: keep its colour for the way back. A chart that comes
        // painted out already (an archive's, saved in this display) gives no colour: the slot's
        // stays, or the columns and the way back would be drawn in the chart area's colour.
        if (before != 2 && y.lineColor() != area.background())
            slot.gYAxisColor = int32_t(y.lineColor());
        // The columns give every scale: no numbers, ticks or title of a percent axis beside them
        // (MultiScaleDisp paints out what stands where the columns do).
        y2.setShown(false);
        y.setTickLength(0);
        if (!vertical)
            y2.setTickLength(0);
        y.setTitle(QStringLiteral(" "));
        y2.setTitle(QStringLiteral(" "));
        y2.setValueLabelColor(Rgb(slot.gChartAreaBackColor));
        // Below the rows of the vertical form the numbers vanish into the chart area.
        y.setValueLabelColor(Rgb(vertical ? slot.gChartAreaBackColor : slot.gScaleLabelColor));
        CallViewHook(mViewHooks.MultiScaleDisp, *this, vertical);
        return;
    }
    y.setTickLength(kAxisTickLength);
    y2.setTickLength(kAxisTickLength);
    if (mode != 1 && mode != 2) {
        // One Y axis (any other type acts alike). Axis Y2 rests: without the labels of another mode's channel.
        y2.setShown(false);
        y2.clearValueLabels();
        y2.setAnnotationMethod(AnnotationMethod::Values);
        y2.setValueLabelColor(Rgb(slot.gAxisLineColor[1]));
        y.setLineColor(Rgb(slot.gYAxisColor));
        y.setValueLabelColor(Rgb(slot.gYAxisColor));
        return;
    }
    y2.setShown(true);
    if (mode == 1) {
        y.setLineColor(Rgb(slot.gAxisLineColor[0]));
        y2.setLineColor(Rgb(slot.gAxisLineColor[1]));
        y.setValueLabelColor(Rgb(slot.gAxisLineColor[0]));
        y2.setValueLabelColor(Rgb(slot.gAxisLineColor[1]));
        if (const auto title = chart.labels().find(QStringLiteral("Title")))
            mTitleHeight = title->size().height();
    } else {
        // The circular form has no room for columns: its axes number the percent of the scales.
        y.setLineColor(Rgb(slot.gYAxisColor));
        y.setValueLabelColor(Rgb(slot.gAxisLineColor[0]));
    }
}

void frmScrollTime::YRangeSet(double a, double b, int32_t level)
{
    // A zoom between values nearer than the chart divides shows the least range it does about
    // them (the values of a file may lie one double apart).
    Axis y = ui.Chart2D1[0]->axis(AxisId::Y);
    const auto [lo, hi] = platform::chart::ShownAxisRange(std::min(a, b), std::max(a, b), y.isLogarithmic());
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
