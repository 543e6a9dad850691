// What the chart's mouse handling asks of the trend window (its TrendWindowApi side).

#include "datafiles/TrendSlot.h"
#include "datafiles/WindowTables.h"
#include "foundation/WindowAnimation.h"
#include "trendwindow/frmScrollTime.h"
#include "trendwindow/interaction/ChartMouse.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QCursor>
#include <QLabel>

#include <algorithm>

void frmScrollTime::requestViewCommand(int16_t command)
{
    // A command whose window is not in the program yet stays off, as its button does.
    const QAction* button = ToolbarButton(2, command);
    if (button && ui.mUnavailableCommands && button->actionGroup() == ui.mUnavailableCommands)
        return;
    ViewCommandExecute(command);
}

void frmScrollTime::redrawChartOverlays()
{
    RedrawPenStrokes();
    if (Slot(mWindowNo).gScaleSetting.ScaleMode == 2)
        MultiScaleDispResize();
}

void frmScrollTime::setCursorTimeText(const QString& text)
{
    ui.lblDateTemp->setText(text);
    if (text.isEmpty())
        ui.Commentset->clear();
}

void frmScrollTime::clearHintText()
{
    ui.Commentset->clear();
}

int frmScrollTime::selectedChannel() const
{
    return std::max(ui.cbxSelectCH->currentIndex(), 0);
}

void frmScrollTime::barLabelEnsure()
{
    if (!HasOnBarLabel())
        OnBarLabelSet();
}
