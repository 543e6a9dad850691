// What the charts' tool dialogs ask of the trend window (its TrendWindowApi side).

#include "trendwindow/frmScrollTime.h"

#include "trendwindow/graph/ViewSupport.h"
#include "trendwindow/TrendWindowControls.h"

#include <QAction>
#include <QScrollBar>

void frmScrollTime::setWindowCommandEnabled(int16_t command, bool enabled)
{
    // A button in the group of commands still to come stays disabled: the group keeps it so.
    if (QAction* button = ToolbarButton(1, command))
        button->setEnabled(enabled);
}

void frmScrollTime::timeLabelsRebuild()
{
    trendview::IgnoreFailure([&] { X_AxisSet(1); });
}

void frmScrollTime::yAxisChannelSet(int16_t axis, int16_t channel)
{
    Y_AxisSet(1, channel, axis);
}

void frmScrollTime::markerLinesFit()
{
    MarkerLineFit(*this);
}

const QScrollBar& frmScrollTime::barScrollBar(bool vertical) const
{
    return vertical ? *ui.vsbBarGraph : *ui.hsbBarGraph;
}

bool frmScrollTime::barScrollBarShown(bool vertical) const
{
    const QWidget* bar = vertical ? static_cast<const QWidget*>(ui.vsbBarGraph) : static_cast<const QWidget*>(ui.hsbBarGraph);
    return bar && !bar->isHidden();
}
