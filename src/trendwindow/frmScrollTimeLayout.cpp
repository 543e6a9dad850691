// The trend window's own layout: toolbars, hint line, batch band, trend chart, side panel and
// scroll bars, placed in twips as the window's geometry is given.

#include "trendwindow/frmScrollTime.h"
#include "datafiles/TrendSlot.h"
#include "trendwindow/ScrollTM.h"
#include "trendwindow/graph/TimeAxis.h"
#include "trendwindow/graph/ViewSupport.h"

#include "datafiles/WindowTables.h"
#include "foundation/Language.h"
#include "platform/chart/Chart.h"
#include "platform/grid/Grid.h"
#include "platform/screen/Twips.h"

#include <QComboBox>
#include <QLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolBar>

using platform::chart::Side;

namespace {

constexpr int kToolbarHeightPx = 30;
constexpr int kHintHeightPx = 20;
constexpr int kScrollBarPx = 17;
constexpr int kBatchBandWidth = 16950; // twips
constexpr int kBatchBandHeight = 3000;

int px(double twips) { return platform::twipsToPixels(static_cast<int>(std::lround(twips))); }
double tw(int pixels) { return platform::pixelsToTwips(pixels); }

// Places a control given in twips.
void place(QWidget* w, double left, double top, double width, double height)
{
    w->setGeometry(px(left), px(top), std::max(0, px(width)), std::max(0, px(height)));
}

} // namespace

void frmScrollTime::createControls()
{
    m_client = new QWidget(this);
    setCentralWidget(m_client);
    // The pointer over the window's own surface (not a control) empties the hint line.
    m_client->setMouseTracking(true);
    m_client->installEventFilter(this);

    ui.Toolbar1 = new QToolBar(m_client);
    ui.Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    ui.Toolbar1->setFixedHeight(kToolbarHeightPx);
    ui.Toolbar2 = new QToolBar(m_client);
    ui.Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    ui.Toolbar2->setFixedHeight(kToolbarHeightPx);
    ui.cbxSelectCH = new QComboBox(m_client);
    ui.cbxSelectCH->setObjectName(QStringLiteral("cbxSelectCH"));
    ui.cbxSelectCH->setMinimumWidth(180);
    // A channel chosen in the list (or set by the program) is the one the chart shows.
    connect(ui.cbxSelectCH, &QComboBox::currentIndexChanged, this, [this] { cbxSelectCH_Click(); });
    ui.Commentset = new QLabel(m_client);
    ui.Commentset->setObjectName(QStringLiteral("Commentset"));
    ui.Commentset->setFixedHeight(kHintHeightPx);
    ui.lblDateTemp = new QLabel(m_client);
    ui.lblDateTemp->setObjectName(QStringLiteral("lblDateTemp"));
    ui.lblDateTemp->setFixedHeight(kHintHeightPx);
    ui.lblDateTemp->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui.PicBatch = new QLabel(m_client);
    ui.PicBatch->setObjectName(QStringLiteral("PicBatch"));
    ui.PicBatch->hide();
    for (int i = 0; i < 2; ++i) {
        ui.Chart2D1[static_cast<size_t>(i)] = new platform::chart::Chart(m_client);
        ui.Chart2D1[static_cast<size_t>(i)]->setObjectName(QStringLiteral("Chart2D1_%1").arg(i));
    }
    // The time labels' step follows the trend chart's size (see eventFilter).
    ui.Chart2D1[0]->installEventFilter(this);
    ui.Chart2D1[1]->hide();
    ui.Chart2D1[1]->chartGroup().setChartType(platform::chart::ChartType::Bar);
    ui.vaSpread2 = new platform::Grid(m_client);
    ui.vaSpread2->setObjectName(QStringLiteral("vaSpread2"));
    ui.vaSpread2->hide();
    ui.vaSpread2->setTextTipHandler([this](int col, int row) { return vaSpread2_TextTipFetch(col, row); });
    ui.hsbTrendGraph = new QScrollBar(Qt::Horizontal, m_client);
    ui.vsbTrendGraph = new QScrollBar(Qt::Vertical, m_client);
    ui.hsbBarGraph = new QScrollBar(Qt::Horizontal, m_client);
    ui.vsbBarGraph = new QScrollBar(Qt::Vertical, m_client);
    for (QScrollBar* bar : {ui.hsbTrendGraph, ui.vsbTrendGraph, ui.hsbBarGraph, ui.vsbBarGraph}) {
        bar->setFixedSize(bar->orientation() == Qt::Horizontal ? QSize(100, kScrollBarPx) : QSize(kScrollBarPx, 100));
        bar->setMinimumSize(0, 0);
        bar->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        bar->hide();
    }
    ui.hsbTrendGraph->setFixedHeight(kScrollBarPx);
    ui.vsbTrendGraph->setFixedWidth(kScrollBarPx);
    ui.hsbBarGraph->setFixedHeight(kScrollBarPx);
    ui.vsbBarGraph->setFixedWidth(kScrollBarPx);
    BatchBandStyleSet();
    OverlaysCreate();
}

void frmScrollTime::BatchBandStyleSet()
{
    ui.PicBatch->setAutoFillBackground(true);
    QPalette pal = ui.PicBatch->palette();
    pal.setColor(QPalette::Window, Qt::white);
    ui.PicBatch->setPalette(pal);
    ui.PicBatch->setEnabled(true);
    place(ui.PicBatch, 0, tw(ui.PicBatch->y()), kBatchBandWidth, kBatchBandHeight);
}

bool frmScrollTime::BatchBandInUse() const
{
    return IsGerman() && mHasBatchInfo;
}

void frmScrollTime::UpdateSidePanel()
{
    const bool list = Slot(mWindowNo).gSidePanelList != 0;
    ui.Chart2D1[1]->setVisible(!list);
    ui.vaSpread2->setVisible(list);
}

void frmScrollTime::PlotRectGet()
{
    platform::chart::ChartArea area = ui.Chart2D1[0]->chartArea();
    const QRect loc = area.location();
    const int border = area.border().width;
    mPlotRect[0] = loc.left() + area.plotMargin(Side::Left);
    mPlotRect[1] = loc.top() + area.plotMargin(Side::Top);
    mPlotRect[2] = loc.left() + loc.width() - area.plotMargin(Side::Right) - border;
    mPlotRect[3] = loc.top() + loc.height() - area.plotMargin(Side::Bottom) - border;
}

bool frmScrollTime::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_client && event->type() == QEvent::MouseMove)
        ui.Commentset->clear();
    // One rule for the time labels: the step an automatic axis takes is that of the visible
    // range and the chart's size now, so a chart that changed size labels its range anew (as a
    // load, a zoom or its reset at that size would).
    if (watched == ui.Chart2D1[0] && event->type() == QEvent::Resize && HoldsData() && Slot(mWindowNo).gXLabelStep == 0)
        timeLabelsRebuild();
    return QMainWindow::eventFilter(watched, event);
}

void frmScrollTime::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void frmScrollTime::Form_Resize()
{
    if (mLoading || !m_client)
        return;
    const double SW = tw(m_client->width());
    const double SH = tw(m_client->height());
    const double FW = tw(frameGeometry().width());
    const double HH = tw(ui.hsbTrendGraph->height());
    const bool band = BatchBandInUse();

    // Toolbars, channel selector and hint line.
    Toolbar2ButtonsShow();
    place(ui.Toolbar1, 0, 0, SW, tw(ui.Toolbar1->height()));
    place(ui.Toolbar2, 0, tw(ui.Toolbar1->height()), SW, tw(ui.Toolbar2->height()));
    // The toolbar lays its buttons out later by itself; the buttons just shown or hidden must
    // stand where they will be before the selector is placed after them.
    if (QLayout* buttons = ui.Toolbar2->layout())
        buttons->activate();
    double W = 0;
    for (QAction* a : ui.Toolbar2->actions()) {
        // The right edge of the last button shown (the toolbar's margins and spacing count too).
        if (QWidget* b = ui.Toolbar2->widgetForAction(a); b && a->isVisible() && !b->isHidden())
            W = std::max(W, std::round(tw(b->x() + b->width())));
    }
    ui.cbxSelectCH->move(px(W + 200), px(tw(ui.Toolbar1->height()) + (tw(ui.Toolbar2->height()) - tw(ui.cbxSelectCH->height())) / 2));
    ui.cbxSelectCH->raise();
    const double toolbar2Top = tw(ui.Toolbar1->height());
    const double hintTop = toolbar2Top + tw(ui.Toolbar2->height());
    const double dateWidth = 2600;
    place(ui.Commentset, 100, hintTop, FW, tw(ui.Commentset->height()));
    place(ui.lblDateTemp, FW - dateWidth - 100, hintTop, dateWidth, tw(ui.lblDateTemp->height()));
    ui.lblDateTemp->raise();
    if (band) {
        // Centred in a wide window; in a narrower one the band starts at the left edge, so its
        // heading and first texts stay in view.
        place(ui.PicBatch, std::max(0.0, (SW - kBatchBandWidth) / 2), hintTop + tw(ui.Commentset->height()),
              kBatchBandWidth, kBatchBandHeight);
    }
    ui.PicBatch->setVisible(band);
    // The band's page is drawn for its size: right after a load it has none yet, and a new
    // width needs it drawn again.
    if (band && ui.PicBatch->pixmap().size() != ui.PicBatch->size())
        BatchBandDraw();
    const double T0 = std::round(hintTop + tw(ui.Commentset->height()));

    // Suspend repainting while everything moves.
    ui.Chart2D1[0]->setBatch(true);
    ui.Chart2D1[1]->setBatch(true);
    ui.vaSpread2->setRedraw(false);

    struct Rect {
        double top = 0, height = 0, left = 0, width = 0;
    };
    Rect r[2];
    const int16_t pos = Slot(mWindowNo).gSidePanelPos;
    switch (pos) {
    case 0:
        r[0] = {T0, SH - T0 - HH, 0, SW};
        ui.Chart2D1[1]->hide();
        ui.vaSpread2->hide();
        break;
    case 1:
        r[0] = {SH / 3, SH - SH / 3 - HH, 0, SW};
        UpdateSidePanel();
        r[1] = {T0, SH - T0 - r[0].height, 0, SW};
        break;
    case 2:
        r[0] = {T0, SH - T0 - HH, 0, SW - SW / 3};
        UpdateSidePanel();
        r[1] = {T0, r[0].height + HH, SW - SW / 3, SW - (SW - SW / 3)};
        break;
    case 3:
        r[0] = {T0, SH - SH / 3 - HH, 0, SW};
        UpdateSidePanel();
        r[1].top = T0 + r[0].height + HH;
        r[1] = {r[1].top, SH - r[1].top, 0, SW};
        break;
    case 4:
        r[0] = {T0, SH - T0 - HH, SW / 3, SW - SW / 3};
        UpdateSidePanel();
        r[1] = {T0, r[0].height + HH, 0, SW - r[0].width};
        break;
    default: break;
    }
    const double bandHeight = band ? kBatchBandHeight : 0;
    // The bar graph's horizontal scroll bar stands below the bar graph, not over its labels.
    const bool barScrollBelow = pos != 0 && Slot(mWindowNo).gSidePanelList == 0 && !ui.hsbBarGraph->isHidden();
    const double barScrollHeight = barScrollBelow ? tw(ui.hsbBarGraph->height()) : 0;
    for (int i = 0; i < 2; ++i)
        place(ui.Chart2D1[static_cast<size_t>(i)], r[i].left, r[i].top + bandHeight, r[i].width,
              r[i].height - bandHeight - (i == 1 ? barScrollHeight : 0));
    if (pos == 1)
        place(ui.vaSpread2, r[1].left, r[1].top, r[1].width, r[1].height - 255);
    else
        place(ui.vaSpread2, r[1].left, r[1].top + bandHeight, r[1].width, r[1].height - bandHeight);

    // Trend scroll bars: the one along the time axis shows while the window is zoomed or shows
    // fewer points than it holds.
    ScrollBarLayout();

    // Bar-graph scroll bars follow the bar graph's own plot area.
    if (pos == 0) {
        ui.hsbBarGraph->hide();
        ui.vsbBarGraph->hide();
    } else {
        if (Slot(mWindowNo).gSidePanelList != 0) {
            ui.hsbBarGraph->hide();
            ui.vsbBarGraph->hide();
        }
        const platform::chart::ChartArea area1 = ui.Chart2D1[1]->chartArea();
        const QRect loc1 = area1.location();
        const double barTop = r[1].top + bandHeight;
        const double barHeight = r[1].height - bandHeight;
        place(ui.hsbBarGraph, r[1].left + tw(loc1.left()), barTop + barHeight - tw(ui.hsbBarGraph->height()),
              tw(loc1.width()), tw(ui.hsbBarGraph->height()));
        place(ui.vsbBarGraph, r[1].left + r[1].width - tw(ui.vsbBarGraph->width()),
              barTop + tw(area1.plotMargin(Side::Top)), tw(ui.vsbBarGraph->width()),
              barHeight - tw(area1.plotMargin(Side::Top) + area1.plotMargin(Side::Bottom)));
    }
    for (QScrollBar* bar : {ui.hsbTrendGraph, ui.vsbTrendGraph, ui.hsbBarGraph, ui.vsbBarGraph})
        bar->raise();

    // The chart title stays centred over the plot at every size.
    TitleRolaction();
    PlotRectGet();
    if (Slot(mWindowNo).gScaleSetting.ScaleMode == 2)
        MultiScaleDispResize();
    // The time labels were spaced for the plot as it was: a plot of another length (the window
    // resized, axes or columns come or go beside it) gets them spaced for its own.
    if (HoldsData() && !mGraphBuilding && !trendview::IsCircular(*ui.Chart2D1[0]) &&
        TimeAxisLength(*ui.Chart2D1[0]) != mTimeLabelsLength)
        X_AxisSet(1);

    ui.Chart2D1[0]->setBatch(false);
    ui.Chart2D1[1]->setBatch(false);
    ui.vaSpread2->setRedraw(true);
    RedrawPenStrokes();
    ScrollTM::MarkerTextRelocate(*this);
}
