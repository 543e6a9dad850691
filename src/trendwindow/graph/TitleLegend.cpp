// The chart label "Title" over the trend chart and the legend texts of its channels.

#include "trendwindow/graph/TitleLegend.h"
#include "datafiles/TrendSlot.h"

#include "datafiles/WindowTables.h"
#include "foundation/Language.h"
#include "platform/chart/Chart.h"
#include "platform/screen/Twips.h"
#include "trendwindow/frmScrollTime.h"
#include "trendwindow/graph/ViewSupport.h"

#include <algorithm>

using namespace platform::chart;

QPoint TitleAttachPoint(const TitlePlacement& p)
{
    QPoint at;
    if (p.circular)
        at.setX(p.areaLeft + p.labelWidth);
    else
        at.setX(std::max(trendview::RoundToInt32(double(p.chartWidthTwips) / (2.0 * double(p.twipsPerPixel))),
                         p.clearOfLeft > 0 ? p.clearOfLeft + (p.labelWidth + 1) / 2 : 0));
    if (p.scaleMode == 1 || p.scaleMode == 2)
        // The label stands above its point: never so high that the chart's top edge cuts it.
        at.setY(std::max(trendview::RoundToInt32(double(p.titleHeight) / 2.0 + double(p.areaTop)), p.titleHeight));
    else
        at.setY(p.areaTop + p.plotTopMargin);
    return at;
}

void frmScrollTime::SetTitleLabel()
{
    ChartLabel label = ui.Chart2D1[0]->labels().add();
    label.setBatched(true);
    label.setName(QStringLiteral("Title"));
    QFont font = label.font();
    font.setFamily(gFontName);
    label.setFont(font);
    label.setText(QString());
    label.setBorder(Border{BorderType::Shadow, 2});
    label.setBackground(rgb(240, 255, 255));
    // TitleRolaction places it by a pixel of the chart.
    label.setAttachMethod(AttachMethod::Pixel);
    label.setBatched(false);
}

void frmScrollTime::TitleRolaction()
{
    Chart& chart = *ui.Chart2D1[0];
    if (!HasTitleLabel())
        SetTitleLabel();
    ChartLabel label = chart.labels().item(QStringLiteral("Title"));
    const ChartArea area = chart.chartArea();
    const QRect location = area.location();
    TitlePlacement p;
    p.circular = trendview::IsCircular(chart);
    p.scaleMode = Slot(mWindowNo).gScaleSetting.ScaleMode;
    p.chartWidthTwips = platform::pixelsToTwips(chart.width());
    p.twipsPerPixel = platform::twipsPerPixel();
    p.areaLeft = location.left();
    p.areaTop = location.top();
    p.plotTopMargin = area.plotMargin(Side::Top);
    p.labelWidth = label.size().width();
    p.titleHeight = mTitleHeight;
    // Over the scale columns of the multi-scale display the title would hide their captions: it
    // stays a little right of them (they end one pixel into the plot).
    if (p.scaleMode == 2 && !p.circular && !area.isInverted() && ui.picMultiScale[0] && !ui.picMultiScale[0]->isHidden())
        p.clearOfLeft = location.left() + area.plotMargin(Side::Left) + 3;
    label.setAttachPixel(TitleAttachPoint(p));
}

void frmScrollTime::LegendTextSet()
{
    const int16_t slot = mWindowNo;
    ChartGroup group = ui.Chart2D1[0]->chartGroup();
    group.clearSeriesLabels();
    for (int c = 1; c <= Slot(slot).gChCount; ++c) {
        datafiles::FileHeaderEntry& header = Slot(slot).gFileHeader[c];
        const QString tag = vb::Trim(header.Tag);
        header.setTag(tag);
        const datafiles::ChannelSettingEntry& setting = Slot(slot).gChannelTable[c];
        // A channel without a source or not shown keeps its place with an empty text.
        group.addSeriesLabel(setting.SourceCh == 0 || setting.Shown == 0 ? QString() : tag);
    }
    Legend legend = ui.Chart2D1[0]->legend();
    legend.setAnchor(Anchor::East);
    legend.setBorder(Border{BorderType::Etched, legend.border().width});
    legend.setOrientation(Orientation::Vertical);
    ui.Chart2D1[0]->setPassThrough(QStringLiteral("LegendFlag"), 1.0);
    legend.setShown(false);
}
