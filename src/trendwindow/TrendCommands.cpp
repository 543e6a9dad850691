// The trend window's two command routers: window commands (clear, open, save, the satellite
// windows and dialogs, print) from Toolbar1, the popup's first group and the File menu, and view
// commands (zoom, pages, marker modes, chart dialogs) from Toolbar2 and the popup's chart groups.
// The dialogs and views are not the window's own: they come from its command table.

#include "trendwindow/frmScrollTime.h"
#include "datafiles/TrendSlot.h"

#include "workspace/OpenFileSet.h"
#include "workspace/WindowSlots.h"
#include "trendwindow/TrendWindowSlot.h"
#include "workspace/dlgSelect.h"
#include "datafiles/WindowTables.h"
#include "datafiles/clsStorage.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/SharedState.h"
#include "foundation/WindowAnimation.h"
#include "platform/chart/Chart.h"
#include "trendwindow/CirclePages.h"
#include "trendwindow/TrendCommandTable.h"
#include "trendwindow/TrendWindowControls.h"
#include "trendwindow/WindowProgress.h"
#include "trendwindow/graph/AlarmSymbols.h"
#include "trendwindow/graph/ViewSupport.h"
#include "trendwindow/interaction/ChartTools.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QScrollBar>
#include <QToolBar>

using namespace platform::chart;
namespace {

// The trend chart's cursor line "X": shown, placement 0, in the given line style (a style of
// negative width, which the line cannot take, leaves its line as it is).
void routerCursorLineSet(Chart& trend, const LineStyle& style)
{
    if (auto cursor = trend.findMarker(QStringLiteral("X"))) {
        cursor->setPlacement(0);
        cursor->setShown(true);
        if (style.width >= 0)
            cursor->setLine(style);
    }
}

// The line style of series s of the trend chart (red, width 2 when there is no such series).
LineStyle routerSeriesLine(Chart& trend, int s)
{
    LineStyle style{LinePattern::Solid, rgb(255, 0, 0), 2};
    if (const auto series = trend.chartGroup().findSeries(s))
        style = series->line();
    return style;
}

} // namespace

QAction* frmScrollTime::ToolbarButton(int toolbar, int button) const
{
    const QToolBar* bar = toolbar == 1 ? ui.Toolbar1 : ui.Toolbar2;
    if (!bar)
        return nullptr;
    const QList<QAction*> actions = bar->actions();
    return button >= 1 && button <= actions.size() ? actions[button - 1] : nullptr;
}

void frmScrollTime::Toolbar1_ButtonClick(int button)
{
    CommandExecute(int16_t(button));
}

void frmScrollTime::topmenu_Click(int index)
{
    CommandExecute(int16_t(index + 1));
}

void frmScrollTime::Trndsaveload_Click(int index)
{
    if (index == 0)
        CommandExecute(3);
    else if (index == 1)
        CommandExecute(2);
}

void frmScrollTime::CommandExecute(int16_t command)
{
    switch (command) {
    case 1:
        WindowDataClear();
        break;
    case 2:
        SelectAndOpen();
        break;
    case 3:
        ArchiveSaveLoad(0, QString());
        break;
    case 9:
        mChartTools->openAddLabel();
        break;
    default: // the dialogs and views beside the window (4 to 8, 10 to 14)
        RunTrendCommand(TrendCommandGroup::Window, command, *this);
        break;
    }
    // Common tail.
    BatchBandDraw();
    ScrollBarLayout();
    MarkerTextRelocate();
}

void frmScrollTime::ChannelsReassigned()
{
    // A new channel assignment or scale mode: every channel shown again, and the zoom history
    // starts over from the new Y range (percent on per-channel scales), which zoom level 0 now
    // holds.
    ChannelComboFill(0);
    const platform::chart::Axis y = ui.Chart2D1[0]->axis(platform::chart::AxisId::Y);
    mZoom.mZoomY[0][1] = y.min();
    mZoom.mZoomY[0][2] = y.max();
    ViewCommandExecute(2);
}

void frmScrollTime::WindowDataClear()
{
    if (ShowMessage(1, GetLangText(550), QString()) != 6)
        return;
    // The marker view and the sample list show the data that goes: they close with it.
    UnloadWindowForms(mWindowNo, true);
    // The data goes only once the user agreed; the window's look is kept for the next load.
    SaveWindowBackups(false);
    ReleaseDataTable();
    spreadReadData();
    Slot(mWindowNo).gCalcLineCh = {0, 0};
    RestoreMarkerLineStyles();
    GraphInit(*this);
    Slot(mWindowNo).gMsgFiles = MsgFileSet{};
    mFiles.mFileCount = 0;
    mFiles.mFileNames.clear();
    mFiles.mFileStart.clear();
    mFiles.mFileStartMsec.clear();
    Slot(mWindowNo).gWindowTitle.clear();
    CaptionAtLoadEnd(true); // the cleared window shows nothing: no caption
    BatchInfoClear();
    ui.PicBatch->clear();
    ui.PicBatch->hide();
    mSession.notifyCleared();
}

void frmScrollTime::Toolbar2_ButtonClick(int button)
{
    ViewCommandExecute(int16_t(button));
    setFocus();
    Form_Resize();
}

void frmScrollTime::B_Menu1_Click(int index)
{
    ViewCommandExecute(int16_t(index + 9));
    Form_Resize();
}

void frmScrollTime::B_Menu2_Click(int index)
{
    ViewCommandExecute(int16_t(index + 19));
    Form_Resize();
}

void frmScrollTime::CirclePageTurn(int32_t page)
{
    Chart& trend = *ui.Chart2D1[0];
    const int32_t from = Slot(mWindowNo).gCurPage;
    ShowProgress(true, mWindowNo, false, 0);
    mCirclePage = page;
    Slot(mWindowNo).gCurPage = page;
    trend.setBatch(true);
    CirclePageShow(page);
    X_AxisSet(1);
    AlarmSymbolDraw(*this, 0);
    MarkerSeriesShowSet();
    // The Y range follows the values of the page.
    MarkerLineFit(*this);
    CalcLineSeriesSet();
    LabelAnchorConvert(from, page, 0);
    trend.setBatch(false);
    ShowProgress(false, mWindowNo, false, 0);
    mSession.notifyPageChanged(page);
}

void frmScrollTime::ViewCommandExecute(int16_t command)
{
    Chart& trend = *ui.Chart2D1[0];
    switch (command) {
    case 1: // zoom back one level
        if (mZoom.mZoomLevel < 1)
            break;
        trend.setBatch(true);
        mZoom.mZoomIdle = false;
        SetZoom(mZoom.mZoomLevel - 1);
        mZoom.mZoomFull = false;
        trend.setBatch(false);
        mZoom.mZoomIdle = true;
        break;
    case 2: // zoom reset
        if (auto cursor = trend.findMarker(QStringLiteral("X")))
            cursor->setShown(false);
        trend.setBatch(true);
        mZoom.mZoomIdle = false;
        SetZoom(0);
        // The levels zoomed in before are gone: the history starts again as after a load.
        for (size_t level = 1; level < mZoom.mZoomHistory.size(); ++level) {
            mZoom.mZoomHistory[level] = {};
            mZoom.mZoomY[level] = {};
        }
        trend.setBatch(false);
        if (auto cursor = trend.findMarker(QStringLiteral("X")))
            cursor->setShown(true);
        mZoom.mZoomFull = false;
        mZoom.mZoomIdle = true;
        ui.vsbTrendGraph->setValue(1);
        ui.hsbTrendGraph->setValue(1);
        break;
    case 3:
    case 4: { // previous or next page of the circular display
        if (trend.chartGroup().chartType() != ChartType::Circle)
            return;
        if (command == 3) {
            if (mCirclePage < 2)
                return;
            CirclePageTurn(mCirclePage - 1);
        } else {
            int32_t pages = 0;
            CirclePageCount(Slot(mWindowNo).gDataCount, pages);
            if (pages <= mCirclePage)
                return;
            CirclePageTurn(mCirclePage + 1);
        }
        break;
    }
    case 6:
    case 7: { // marker A or B placement mode (the toolbar has toggled the clicked button)
        QAction* a = ToolbarButton(2, 6);
        QAction* b = ToolbarButton(2, 7);
        if (!a || !b)
            break;
        QAction* clicked = command == 6 ? a : b;
        QAction* other = command == 6 ? b : a;
        if (clicked->isChecked() && other->isChecked())
            other->setChecked(false);
        const int n = Slot(mWindowNo).gChCount;
        if (a->isChecked()) {
            routerCursorLineSet(trend, routerSeriesLine(trend, n + 1));
            mMouse.mMarkerAMode = true;
            mMouse.mMarkerBMode = false;
        } else if (b->isChecked()) {
            routerCursorLineSet(trend, routerSeriesLine(trend, n + 2));
            mMouse.mMarkerAMode = false;
            mMouse.mMarkerBMode = true;
        } else {
            routerCursorLineSet(trend, LineStyle{LinePattern::Solid, rgb(255, 0, 0), 2});
            mMouse.mMarkerAMode = false;
            mMouse.mMarkerBMode = false;
        }
        MarkerButtonImageSet();
        break;
    }
    case 17:
    case 22: // the mouse-action dialog of the trend chart or of the bar graph
        mChartTools->openGraphAction(command == 22 ? 1 : 0);
        break;
    // 5, 8 and 18 are separators and 23 has nothing of its own; the chart dialogs (9 to 16, 19 to
    // 21) are registered from above.
    default:
        RunTrendCommand(TrendCommandGroup::View, command, *this);
        break;
    }
    BatchBandDraw();
}

void frmScrollTime::Toolbar2ButtonsShow()
{
    Toolbar2CircleButtons(trendview::IsCircular(*ui.Chart2D1[0]));
    const bool bar = Slot(mWindowNo).gSidePanelList != 1 && Slot(mWindowNo).gSidePanelPos != 0;
    for (int i = 19; i <= 23; ++i) {
        if (QAction* a = ToolbarButton(2, i))
            a->setVisible(bar);
    }
}

void frmScrollTime::Toolbar2CircleButtons(bool circle)
{
    for (int i : {1, 2, 12}) {
        if (QAction* a = ToolbarButton(2, i))
            a->setVisible(!circle);
    }
    for (int i : {3, 4}) {
        if (QAction* a = ToolbarButton(2, i))
            a->setVisible(circle);
    }
}

void frmScrollTime::MarkerButtonImageSet()
{
    if (QAction* a = ToolbarButton(2, 6))
        a->setIcon(mToolbar2Images[a->isChecked() ? 3 : 1]);
    if (QAction* b = ToolbarButton(2, 7))
        b->setIcon(mToolbar2Images[b->isChecked() ? 4 : 2]);
}

void frmScrollTime::MarkerButtonsSet()
{
    QAction* a = ToolbarButton(2, 6);
    QAction* b = ToolbarButton(2, 7);
    if (!a || !b)
        return;
    a->setChecked(mMouse.mMarkerAMode);
    b->setChecked(!mMouse.mMarkerAMode && mMouse.mMarkerBMode);
}
