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
using trendview::IgnoreFailure;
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
    IgnoreFailure([&] { chart.setBatch(true); });
    for (QWidget* picture : ui.picMultiScale) {
        if (picture)
            picture->hide();
    }
    IgnoreFailure([&] {
        ChartArea area = chart.chartArea();
        area.setPlotMarginAutomatic(Side::Left, true);
        area.setPlotMarginAutomatic(Side::Top, true);
    });

    switch (Slot(mWindowNo).gScaleSetting.ScaleMode) {
    case 1:
        scaleButtonsEnable(*this, true);
        IgnoreFailure([&] { y.setShown(true); });
        IgnoreFailure([&] { y2.setShown(true); });
        IgnoreFailure([&] { y.setLineColor(Rgb(gAxisLineColor[0])); });
        IgnoreFailure([&] { y2.setLineColor(Rgb(gAxisLineColor[1])); });
        IgnoreFailure([&] { y.setValueLabelColor(Rgb(gAxisLineColor[0])); });
        IgnoreFailure([&] { y2.setValueLabelColor(Rgb(gAxisLineColor[1])); });
        IgnoreFailure([&] { y.setStyleCode(2); });
        IgnoreFailure([&] { y2.setStyleCode(2); });
        IgnoreFailure([&] { mTitleHeight = chart.labels().item(QStringLiteral("Title")).size().height(); });
        break;
    case 2:
        scaleButtonsEnable(*this, false);
        if (!trendview::IsCircular(chart)) {
            // Axis Y not painted out yet: keep its colour for the way back.
            IgnoreFailure([&] {
                if (y.lineColor() != chart.chartArea().background())
                    Slot(mWindowNo).gYAxisColor = int32_t(y.lineColor());
            });
            bool vertical = false;
            IgnoreFailure([&] { vertical = chart.chartArea().isInverted(); });
            if (vertical) {
                IgnoreFailure([&] { y.setShown(true); });
                IgnoreFailure([&] { y2.setShown(false); });
            } else {
                IgnoreFailure([&] { y2.setShown(true); });
            }
            IgnoreFailure([&] { y.setValueLabelColor(Rgb(gScaleLabelColor)); });
            IgnoreFailure([&] { y2.setValueLabelColor(Rgb(gScaleLabelColor)); });
            IgnoreFailure([&] { CallViewHook(mViewHooks.MultiScaleDisp, *this, vertical); });
        } else {
            IgnoreFailure([&] { y.setShown(true); });
            IgnoreFailure([&] { y2.setShown(true); });
            IgnoreFailure([&] { y.setLineColor(Rgb(Slot(mWindowNo).gYAxisColor)); });
            IgnoreFailure([&] { y.setValueLabelColor(Rgb(gAxisLineColor[0])); });
            IgnoreFailure([&] { y.setStyleCode(2); });
        }
        break;
    default:
        scaleButtonsEnable(*this, true);
        IgnoreFailure([&] { y.setShown(true); });
        IgnoreFailure([&] { y.setLineColor(Rgb(Slot(mWindowNo).gYAxisColor)); });
        IgnoreFailure([&] { y.setStyleCode(2); });
        break;
    }
    IgnoreFailure([&] { TitleRolaction(); });
    IgnoreFailure([&] { chart.setBatch(false); });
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
