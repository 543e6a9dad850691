#include "trendwindow/TrendWindowControls.h"
#include "datafiles/TrendSlot.h"

#include "workspace/WindowSlots.h"
#include "trendwindow/TrendWindowSlot.h"
#include "datafiles/WindowTables.h"
#include "platform/chart/Chart.h"
#include "platform/grid/Grid.h"
#include "trendwindow/ChannelTableFill.h"
#include "trendwindow/frmScrollTime.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QToolBar>

using namespace platform::chart;

namespace {

// Main toolbar buttons from the third on.
void setCommandButtonsEnabled(QToolBar* bar, bool enabled)
{
    const QList<QAction*> actions = bar->actions();
    for (int i = 2; i < actions.size(); ++i)
        actions[i]->setEnabled(enabled);
}

} // namespace

void GraphInit(int16_t n)
{
    GraphInit(*TrendWindow(n));
}

void GraphInit(frmScrollTime& window)
{
    frmScrollTime* w = &window;
    GraphInitState(w->slotNumber());
    for (Chart* chart : w->widgets().Chart2D1) {
        chart->hide();
        chart->chartGroup().setSeriesCount(0);
        chart->labels().clear();
        chart->axis(AxisId::Y).setMaxAutomatic(true);
        chart->axis(AxisId::Y).setMinAutomatic(true);
    }
    w->widgets().hsbBarGraph->setRange(0, 32767);

    w->widgets().Commentset->hide();
    w->widgets().Toolbar2->hide();
    setCommandButtonsEnabled(w->widgets().Toolbar1, false);
    for (QWidget* c : {static_cast<QWidget*>(w->widgets().vsbBarGraph), static_cast<QWidget*>(w->widgets().hsbBarGraph),
                       static_cast<QWidget*>(w->widgets().cbxSelectCH), static_cast<QWidget*>(w->widgets().vaSpread2),
                       static_cast<QWidget*>(w->widgets().vsbTrendGraph), static_cast<QWidget*>(w->widgets().hsbTrendGraph)})
        c->hide();
    w->widgets().lblDateTemp->clear();

    Chart* trend = w->widgets().Chart2D1[0];
    trend->chartGroup().clearPointStyles();
    CursorMarker cursor = trend->marker(QStringLiteral("X"));
    cursor.setPlacement(0);
    cursor.setShown(true);
    cursor.setLine(LineStyle{LinePattern::Solid, 0x0000FF, 1});
    w->widgets().vaSpread2->clearSelectedText();
    for (Chart* chart : w->widgets().Chart2D1) {
        ChartArea area = chart->chartArea();
        for (Side side : {Side::Top, Side::Bottom, Side::Left, Side::Right})
            area.setPlotMarginAutomatic(side, true);
    }
    w->widgets().vaSpread2->clearText(platform::GridRange::all());
    for (QWidget* column : w->widgets().picMultiScale) {
        if (column)
            column->hide();
    }
}

void TrendControlsEnable(int16_t n)
{
    TrendControlsEnable(*TrendWindow(n));
}

void TrendControlsEnable(frmScrollTime& window)
{
    frmScrollTime* w = &window;
    w->widgets().Chart2D1[0]->show();
    w->widgets().Toolbar2->show();
    setCommandButtonsEnabled(w->widgets().Toolbar1, true);
    w->widgets().Commentset->show();
    w->widgets().cbxSelectCH->show();
}

void MarkerLineFit(int16_t n)
{
    MarkerLineFit(*TrendWindow(n));
}

void MarkerLineFit(frmScrollTime& window)
{
    const int16_t n = window.slotNumber();
    Chart* trend = window.widgets().Chart2D1[0];
    ChartGroup group = trend->chartGroup();
    const Axis y = trend->axis(AxisId::Y);
    const bool circular = group.chartType() == ChartType::Circle;
    for (int k = 1; k <= 2; ++k) {
        const int s = Slot(n).gChCount + k;
        if (s < 1 || s > group.seriesCount())
            continue;
        Series line = group.series(s);
        // The line spans the range and is not part of it (a chart state of an older save may
        // still count it): each fit would widen the automatic range further.
        line.setCountsForAxes(false);
        if (line.pointCount() < 2)
            line.setPointCount(2);
        // In the circular form the line runs from the centre to the rim: it takes the new range
        // there too, or it would stand past the rim or stop short of it.
        if (circular)
            line.setX(1, trend->axis(AxisId::X).min());
        line.setY(1, y.min());
        line.setY(2, y.max());
    }
}
