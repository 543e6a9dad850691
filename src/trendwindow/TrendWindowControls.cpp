#include "trendwindow/TrendWindowControls.h"
#include "datafiles/TrendSlot.h"

#include "workspace/WindowSlots.h"
#include "datafiles/WindowTables.h"
#include "platform/chart/Chart.h"
#include "platform/grid/Grid.h"
#include "trendwindow/ChannelTableFill.h"
#include "trendwindow/frmScrollTime.h"
#include "foundation/Language.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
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

// A font of the program's user-interface family, keeping the size and style it had.
QFont inProgramFamily(QFont font)
{
    if (!gFontName.isEmpty())
        font.setFamily(gFontName);
    return font;
}

// The time labels of the trend chart stand at this angle.
constexpr double kTimeLabelAngle = 45.0;

} // namespace

void GraphInit(frmScrollTime& window)
{
    frmScrollTime* w = &window;
    GraphInitState(w->slotNumber());
    const TrendWindowWidgets& ui = w->widgets();
    // One Y axis again, as a new window has it: a plain load after a multi-scale one draws raw
    // values with every form, and nothing of the Y axes' look of the data before stays.
    Slot(w->slotNumber()).gScaleSetting.ScaleMode = 0;
    // The horizontal form of a new window (the load applies the stored one): no circle of the data
    // before, whose pages the time labels of the next file would be counted on.
    w->DisplayFormSet(0);
    w->ScaleLookSet();
    for (AxisId id : {AxisId::Y, AxisId::Y2}) {
        Axis axis = ui.Chart2D1[0]->axis(id);
        axis.setTitle(QString());
        axis.clearValueLabels();
        axis.setAnnotationMethod(AnnotationMethod::Values);
    }
    for (Chart* chart : ui.Chart2D1) {
        chart->hide();
        chart->chartGroup().setSeriesCount(0);
        chart->labels().clear();
        Axis x = chart->axis(AxisId::X);
        x.setTitleFont(inProgramFamily(x.titleFont()));
        x.setLabelFont(inProgramFamily(x.labelFont()));
        Axis y = chart->axis(AxisId::Y);
        y.setLabelFont(inProgramFamily(y.labelFont()));
        chart->header().setFont(inProgramFamily(chart->header().font()));
        chart->footer().setFont(inProgramFamily(chart->footer().font()));
        y.setMaxAutomatic(true);
        y.setMinAutomatic(true);
    }
    ui.hsbBarGraph->setRange(0, 32767);
    ui.Chart2D1[0]->axis(AxisId::X).setLabelRotationAngle(kTimeLabelAngle);
    ui.Chart2D1[0]->legend().setFont(inProgramFamily(ui.Chart2D1[0]->legend().font()));

    ui.Commentset->hide();
    ui.Toolbar2->hide();
    setCommandButtonsEnabled(ui.Toolbar1, false);
    // The batch information button shows only for data that has batch texts.
    if (QAction* batch = w->ToolbarButton(1, 13))
        batch->setVisible(false);
    for (QWidget* c : {static_cast<QWidget*>(w->widgets().vsbBarGraph), static_cast<QWidget*>(w->widgets().hsbBarGraph),
                       static_cast<QWidget*>(w->widgets().cbxSelectCH), static_cast<QWidget*>(w->widgets().vaSpread2),
                       static_cast<QWidget*>(w->widgets().vsbTrendGraph), static_cast<QWidget*>(w->widgets().hsbTrendGraph)})
        c->hide();
    ui.menuzoom->setEnabled(false);
    // Nothing to save until data is shown: the menu item follows the toolbar button.
    ui.Trndsaveload[0]->setEnabled(false);
    ui.Form1->setEnabled(true);
    ui.Help1->setEnabled(true);
    w->widgets().lblDateTemp->clear();

    Chart* trend = w->widgets().Chart2D1[0];
    trend->chartGroup().clearPointStyles();
    // Nothing of earlier data stays: no legend entries, no time labels.
    trend->chartGroup().clearSeriesLabels();
    trend->axis(AxisId::X).clearValueLabels();
    trend->legend().setShown(false);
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

void TrendControlsEnable(frmScrollTime& window)
{
    frmScrollTime* w = &window;
    const TrendWindowWidgets& ui = w->widgets();
    ui.Chart2D1[0]->show();
    ui.Toolbar2->show();
    setCommandButtonsEnabled(ui.Toolbar1, true);
    // Playback (button 12) is not offered in the multi-scale display.
    if (Slot(w->slotNumber()).gScaleSetting.ScaleMode == 2) {
        if (QAction* playback = w->ToolbarButton(1, 12))
            playback->setEnabled(false);
    }
    ui.Commentset->show();
    ui.cbxSelectCH->show();
    ui.mnuFile->setEnabled(true);
    ui.Trndsaveload[0]->setEnabled(true);
    ui.menuzoom->setEnabled(true);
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
