// The two trend scroll bars: hsbTrendGraph carries the scroll state, vsbTrendGraph (the vertical
// display form) mirrors it and hands the user's position back.

#include "trendwindow/graph/ScrollBars.h"
#include "datafiles/TrendSlot.h"

#include "datafiles/WindowTables.h"
#include "platform/chart/Chart.h"
#include "trendwindow/frmScrollTime.h"
#include "trendwindow/graph/ViewSupport.h"

#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

using namespace platform::chart;

// Positions are given in twips as pixels times the twips per pixel, so they are worked out in
// pixels of the window's client area directly.
void TrendScrollBarsPlace(frmScrollTime& window)
{
    Chart& chart = *window.widgets().Chart2D1[0];
    const QRect c = chart.geometry();
    const ChartArea area = chart.chartArea();
    const QRect loc = area.location();
    const int border = area.border().width;
    const int left = area.plotMargin(Side::Left);
    const int right = area.plotMargin(Side::Right);
    const int top = area.plotMargin(Side::Top);
    const int bottom = area.plotMargin(Side::Bottom);

    QScrollBar* h = window.widgets().hsbTrendGraph;
    const int clientHeight = h->parentWidget() ? h->parentWidget()->height() : window.height();
    const bool below = Slot(window.slotNumber()).gSidePanelPos == 3;
    h->setGeometry(c.x() + left, below ? c.y() + c.height() : clientHeight - h->height(),
                   std::max(0, c.width() - (left + right)), h->height());

    QScrollBar* v = window.widgets().vsbTrendGraph;
    v->setGeometry(c.x() - 2 * v->width() + loc.left() + loc.width() + border, c.y() + loc.top() + top, v->width(),
                   std::max(0, loc.height() - top - bottom - border));
}

void frmScrollTime::ScrollBarLayout()
{
    Chart& chart = *ui.Chart2D1[0];
    if (trendview::IsCircular(chart)) {
        ui.hsbTrendGraph->hide();
        ui.vsbTrendGraph->hide();
    } else if (Slot(mWindowNo).gShowPoints != 0 && mFiles.mFileCount != 0) {
        const auto& level = mZoom.mZoomHistory[size_t(std::clamp<int>(mZoom.mZoomLevel, 0, kZoomLevels))];
        const bool zoomed = level[1] != mZoom.mZoomHistory[0][1] || level[2] != mZoom.mZoomHistory[0][2];
        const bool timeBar = zoomed || Slot(mWindowNo).gShowPoints < Slot(mWindowNo).gDataCount;
        const bool vertical = chart.chartArea().isInverted();
        ui.hsbTrendGraph->setVisible(timeBar && !vertical);
        ui.vsbTrendGraph->setVisible(timeBar && vertical);
    }
    TrendScrollBarsPlace(*this);
}

void frmScrollTime::ScrollBarSync()
{
    // The vertical bar runs the other way: its top end stands for the end of the data. Its own
    // handler stays out of the copy (a range change alone would move the value in between).
    const QSignalBlocker quiet(ui.vsbTrendGraph);
    ui.vsbTrendGraph->setInvertedAppearance(true);
    ui.vsbTrendGraph->setInvertedControls(true);
    ui.vsbTrendGraph->setRange(ui.hsbTrendGraph->minimum(), ui.hsbTrendGraph->maximum());
    ui.vsbTrendGraph->setPageStep(ui.hsbTrendGraph->pageStep());
    ui.vsbTrendGraph->setSingleStep(ui.hsbTrendGraph->singleStep());
    ui.vsbTrendGraph->setValue(ui.hsbTrendGraph->value());
}

void frmScrollTime::vsbTrendGraph_Change()
{
    ui.hsbTrendGraph->setValue(ui.vsbTrendGraph->value());
}

void frmScrollTime::TrendScrollBarsConnect()
{
    connect(ui.hsbTrendGraph, &QScrollBar::valueChanged, this, [this] { hsbTrendGraph_Change(); });
    connect(ui.vsbTrendGraph, &QScrollBar::valueChanged, this, [this] { vsbTrendGraph_Change(); });
}
