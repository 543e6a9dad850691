// The bar graph of the side panel: one bar position per channel ("No.1", "No.2", ...), bar
// series 1 the values at marker A, series 2 (hatched) the values at marker B, each bar in the
// colour of its channel's line. With more than six channels six positions show at a time and a
// scroll bar moves through them. Bars are named by number and channel tag.

#include "datafiles/WindowTables.h"
#include "datafiles/TrendSlot.h"
#include "foundation/Language.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/ChannelValues.h"
#include "trendwindow/ValueTexts.h"
#include "trendwindow/frmScrollTime.h"
#include "trendwindow/graph/Overlays.h"
#include "trendwindow/graph/ViewSupport.h"

#include <QScrollBar>

#include <algorithm>

using namespace platform::chart;

namespace {

using trendview::kVisibleBars;
constexpr int kMarkerBFill = FillPattern::Diagonal;

} // namespace

void frmScrollTime::MakerGraphSet()
{
    const int n = std::max<int>(Slot(mWindowNo).gChCount, 0);
    Chart* bar = ui.Chart2D1[1];
    const bool batched = bar->isBatched();
    bar->setBatch(true);
    ChartGroup group = bar->chartGroup();
    group.setDataLayout(DataLayout::SharedX);
    group.setSeriesCount(2);
    for (int s = 1; s <= 2; ++s) {
        group.series(s).setPointCount(0);
        group.series(s).setPointCount(n);
    }
    Series a = group.series(1);
    Series b = group.series(2);
    for (int i = 1; i <= n; ++i) {
        a.removePointStyle(i);
        b.removePointStyle(i);
        a.setX(i, i);
        a.setY(i, kHole);
        b.setY(i, kHole);
        b.setPointFillPattern(i, kMarkerBFill);
    }
    Axis x = bar->axis(AxisId::X);
    x.setMinAutomatic(true);
    x.setMaxAutomatic(true);
    x.setAnnotationMethod(AnnotationMethod::ValueLabels);
    x.clearValueLabels();
    // Each bar is named by its number and, below it, its channel's tag.
    for (int i = 1; i <= n; ++i) {
        const QString tag = i <= datafiles::kChannelEntries ? vb::Trim(Slot(mWindowNo).gFileHeader[i].Tag) : QString();
        x.addValueLabel(i, QStringLiteral("No.") + QString::number(i) + (tag.isEmpty() ? QString() : u'\n' + tag));
    }

    connect(ui.hsbBarGraph, &QScrollBar::valueChanged, this, &frmScrollTime::hsbBarGraph_Change, Qt::UniqueConnection);
    connect(ui.vsbBarGraph, &QScrollBar::valueChanged, this, &frmScrollTime::vsbBarGraph_Change, Qt::UniqueConnection);
    if (n > kVisibleBars) {
        const QSignalBlocker block(ui.hsbBarGraph);
        ui.hsbBarGraph->setRange(1, n - (kVisibleBars - 1));
        hsbBarGraph_Change();
        ui.hsbBarGraph->setSingleStep(1);
        // About a tenth of the range, never below one step.
        const int t = vb::CInt((ui.hsbBarGraph->maximum() - ui.hsbBarGraph->minimum()) * 10 / 100.0);
        ui.hsbBarGraph->setPageStep(std::max(t, ui.hsbBarGraph->singleStep()));
        // The vertical bar runs the other way: its top shows the last bars.
        const QSignalBlocker blockV(ui.vsbBarGraph);
        ui.vsbBarGraph->setInvertedAppearance(true);
        ui.vsbBarGraph->setInvertedControls(true);
        ui.vsbBarGraph->setRange(ui.hsbBarGraph->minimum(), ui.hsbBarGraph->maximum());
        ui.vsbBarGraph->setSingleStep(ui.hsbBarGraph->singleStep());
        ui.vsbBarGraph->setPageStep(ui.hsbBarGraph->pageStep());
        ui.vsbBarGraph->setValue(ui.hsbBarGraph->value());
        // The scroll bars belong to the bar graph; the value list in the side panel has none.
        if (Slot(mWindowNo).gSidePanelPos != 0 && Slot(mWindowNo).gSidePanelList == 0) {
            const bool horizontalBars = bar->chartArea().isInverted();
            SetBarScrollBarsVisible(horizontalBars, !horizontalBars);
        } else {
            SetBarScrollBarsVisible(false, false);
        }
    } else {
        SetBarScrollBarsVisible(false, false);
    }
    bar->setBatch(batched);
    DataListBuild();
}

void frmScrollTime::UpdateBarGraphMarker(int16_t kind, int16_t /*unused*/, int32_t index)
{
    const int16_t slot = mWindowNo;
    Chart* bar = ui.Chart2D1[1];
    ChartGroup barGroup = bar->chartGroup();
    const ChartGroup trendGroup = ui.Chart2D1[0]->chartGroup();
    if (kind < 1 || kind > 2 || barGroup.seriesCount() < kind)
        return;
    const platform::chart::ScopedBatch batch(*bar);
    Series bars = barGroup.series(kind);
    const int n = std::min<int>({Slot(slot).gChCount, trendGroup.seriesCount(), bars.pointCount(), datafiles::kChannelEntries});
    // The sample's values themselves (the value shown over a bar is its value): on per-channel
    // scales the chart holds percentages, and the values are read from the data table.
    const bool fromChart = ChartHoldsValues(slot);
    const int32_t point = IsCircularForm(*this) ? PagePoint(index) : index;
    for (int i = 1; i <= n; ++i) {
        const Series channel = trendGroup.series(i);
        double v = kHole;
        if (fromChart && point >= 1 && point <= channel.pointCount())
            v = channel.y(point);
        else if (!fromChart && index >= 1)
            v = ChannelValueAt(spreadReadData(), Slot(slot).gChannelTable[i], index);
        bars.setX(i, i);
        bars.setY(i, v);
        bars.setPointLineColor(i, channel.line().color);
    }
}

void frmScrollTime::SetBarScrollBarsVisible(bool vertical, bool horizontal)
{
    ui.vsbBarGraph->setVisible(vertical);
    ui.hsbBarGraph->setVisible(horizontal);
}

void frmScrollTime::hsbBarGraph_Change()
{
    trendview::ShowBarsFrom(*ui.Chart2D1[1], ui.hsbBarGraph->value());
}

void frmScrollTime::vsbBarGraph_Change()
{
    ui.hsbBarGraph->setValue(ui.vsbBarGraph->value());
}

void frmScrollTime::OnBarLabelSet()
{
    ChartLabels labels = ui.Chart2D1[1]->labels();
    // One "OnBar" label: a second load or a call from the mouse handling keeps the one there is.
    std::optional<ChartLabel> found = labels.find(QStringLiteral("OnBar"));
    ChartLabel label = found ? *found : labels.add();
    label.setBatched(true);
    label.setName(QStringLiteral("OnBar"));
    QFont font = label.font();
    font.setFamily(gFontName);
    label.setFont(font);
    label.setText(QString());
    label.setAttachMethod(AttachMethod::DataIndex);
    label.setAttachDataIndex(1, 1);
    label.setOffset(0);
    label.setConnected(false);
    label.setBatched(false);
    mBarLabelReady = true;
}
