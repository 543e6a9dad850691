// The display style record of a trend window: its display form, side panel, chart and data-list
// colours, bar graph, legend and Y/Y2 channels; and the multi-scale backup taken into the
// window's scale settings.

#include "datafiles/BackupRecords.h"
#include "datafiles/TrendSlot.h"
#include "datafiles/WindowTables.h"
#include "platform/chart/Chart.h"
#include "platform/color/OleColor.h"
#include "platform/grid/Grid.h"
#include "platform/locale/LocaleInfo.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/frmScrollTime.h"
#include "trendwindow/graph/DisplayStyle.h"

#include <algorithm>

using namespace platform::chart;

namespace {

constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kTeal = 0x808000; // RGB(0, 128, 128)

// A stored colour for the chart: system colours (0x800000nn) resolved, -1 left transparent.
Rgb chartColor(int32_t stored)
{
    const auto ole = platform::OleColor(uint32_t(stored));
    return platform::isSystemColor(ole) ? toRgb(platform::toQColor(ole)) : Rgb(uint32_t(stored));
}

template <class T, class U>
void keepWithin(T& value, std::initializer_list<U> allowed, T fallback)
{
    if (std::find(allowed.begin(), allowed.end(), U(value)) == allowed.end())
        value = fallback;
}

template <class T>
void keepBetween(T& value, T low, T high, T fallback)
{
    if (value < low || value > high)
        value = fallback;
}

// Fields outside what the window can show take their defaults.
void rangeFix(TrndBakRecord& r, int16_t channels)
{
    const TrndBakRecord d = DefaultTrndBak();
    keepBetween<int16_t>(r.SidePanelPos, 0, 4, d.SidePanelPos);
    keepWithin(r.BarChartType, {ChartType::Plot, ChartType::Bar, ChartType::StackingBar}, d.BarChartType);
    keepWithin(r.LegendAnchor, {Anchor::East, Anchor::West, Anchor::North, Anchor::South}, d.LegendAnchor);
    keepWithin(r.LegendOrientation, {Orientation::Vertical, Orientation::Horizontal}, d.LegendOrientation);
    keepBetween<int16_t>(r.LegendBorderType, BorderType::None, BorderType::Shadow, d.LegendBorderType);
    keepBetween<int16_t>(r.LegendBorderWidth, 0, 20, d.LegendBorderWidth);
    // An axis shows one of the window's channels or none (0).
    const auto channelOr = [channels](int16_t& ch, int16_t fallback) {
        if (ch < 0 || ch > channels)
            ch = fallback <= channels ? fallback : 0;
    };
    channelOr(r.YAxisChannel, d.YAxisChannel);
    channelOr(r.Y2AxisChannel, d.Y2AxisChannel);
}

} // namespace

TrndBakRecord DefaultTrndBak()
{
    TrndBakRecord r;
    r.ChartType = ChartType::Plot;
    r.Vertical = 0;
    r.SidePanelList = 0;
    r.SidePanelPos = 0;
    r.BarChartType = ChartType::Bar;
    r.BarVertical = 0;
    r.PlotAreaColor = {kWhite, kWhite};
    r.ChartAreaColor = {kWhite, kWhite};
    r.XAxisColor = {0, 0};
    r.YAxisColor = {0, 0};
    r.ListColorA = int32_t(platform::syscolor::ButtonFace);
    r.ListColorB = kTeal;
    r.ListBackColor = kWhite;
    r.ChartBackColor = {kTeal, kTeal};
    r.LegendShown = -1;
    r.LegendAnchor = Anchor::East;
    r.LegendOrientation = Orientation::Vertical;
    r.LegendBorderType = BorderType::None;
    r.LegendBackColor = kWhite;
    r.LegendForeColor = -1;
    r.LegendBorderWidth = 2;
    r.YAxisChannel = 1;
    r.Y2AxisChannel = 2;
    r.Y2AxisColor = 0;
    return r;
}

void frmScrollTime::ApplyGraphStyle(TrndBakRecord& r)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        rangeFix(r, Slot(mWindowNo).gChCount);
        try {
            DisplayFormSet(r.ChartType == ChartType::Plot && r.Vertical != 0 ? 1 : 0);
            Slot(mWindowNo).gSidePanelList = r.SidePanelList;
            Slot(mWindowNo).gSidePanelPos = r.SidePanelPos;
            for (size_t i = 0; i < 2; ++i) {
                Chart* chart = ui.Chart2D1[i];
                const platform::chart::ScopedBatch batch(*chart);
                chart->setBackgroundColor(chartColor(r.ChartBackColor[i]));
                ChartArea area = chart->chartArea();
                area.setPlotBackground(chartColor(r.PlotAreaColor[i]));
                area.setBackground(chartColor(r.ChartAreaColor[i]));
                chart->axis(AxisId::X).setLineColor(chartColor(r.XAxisColor[i]));
                chart->axis(AxisId::Y).setLineColor(chartColor(r.YAxisColor[i]));
            }
            ui.Chart2D1[0]->axis(AxisId::Y2).setLineColor(chartColor(r.Y2AxisColor));
            Slot(mWindowNo).gYAxisColor = r.YAxisColor[0];

            ui.vaSpread2->setAreaColor(platform::OleColor(uint32_t(r.ListColorB)));
            ui.vaSpread2->setHeaderColor(platform::OleColor(uint32_t(r.ListColorA)));
            ui.vaSpread2->setBackColor({-1, -1}, platform::OleColor(uint32_t(r.ListBackColor)));

            ui.Chart2D1[1]->chartGroup().setChartType(r.BarChartType);
            ui.Chart2D1[1]->chartArea().setInverted(r.BarVertical != 0);

            Legend legend = ui.Chart2D1[0]->legend();
            legend.setAnchor(r.LegendAnchor);
            legend.setBackground(chartColor(r.LegendBackColor));
            legend.setBorder({r.LegendBorderType, r.LegendBorderWidth});
            // -1 is the control's default text colour: black.
            legend.setForeground(r.LegendForeColor == -1 ? Rgb(0) : chartColor(r.LegendForeColor));
            legend.setShown(r.LegendShown != 0);
            legend.setOrientation(r.LegendOrientation);

            Slot(mWindowNo).gYAxisCh[0] = r.YAxisChannel;
            Slot(mWindowNo).gYAxisCh[1] = r.Y2AxisChannel;
            return;
        } catch (const vb::Error&) {
            // The charts refused a value: the defaults, once. Should they be refused as well, the
            // window keeps what was applied so far.
            if (attempt == 0)
                DisplayFormApply(r);
        }
    }
}

void frmScrollTime::DisplayFormApply(TrndBakRecord& r)
{
    DisplayFormSet(r.ChartType == ChartType::Circle ? 2 : (r.ChartType == ChartType::Plot && r.Vertical != 0 ? 1 : 0));
    TrndBakRecord d = DefaultTrndBak();
    d.ChartType = r.ChartType;
    d.Vertical = r.Vertical;
    r = d;
}

void frmScrollTime::ApplyStoredGraphStyle()
{
    TrndBakRecord r = DefaultTrndBak();
    int16_t status = 0;
    LoadTrndBak(mWindowNo, r, status);
    if (status != 0)
        r = DefaultTrndBak();
    // Pen data: the pen kind of the first pen record decides the orientation of the chart area,
    // whether the record was read or not: kind 1 horizontal, any other kind vertical.
    if (Slot(mWindowNo).gPenData.HasPenData != 0)
        r.Vertical = mPenKind == 1 ? 0 : -1;
    Slot(mWindowNo).gChartAreaBackColor = r.ChartAreaColor[0];
    ApplyGraphStyle(r);
}

void frmScrollTime::DisplayFormSet(int16_t index)
{
    // The circular form needs its pages loaded: the display-form command enters it.
    if (index != 0 && index != 1)
        return;
    Chart* trend = ui.Chart2D1[0];
    ChartGroup group = trend->chartGroup();
    const bool wasCircle = group.chartType() == ChartType::Circle;
    const bool changed = wasCircle || trend->chartArea().isInverted() != (index == 1);
    if (wasCircle) {
        // The series hold what the last load put there; the pages of the data before it go.
        group.setChartType(ChartType::Plot);
        trend->axis(AxisId::X).setReversed(false);
        mPageData.clear();
    }
    trend->chartArea().setInverted(index == 1);
    if (!changed)
        return;
    if (Slot(mWindowNo).gScaleSetting.ScaleMode == 2)
        ScaleTypeInit();
    MarkerTextRelocate();
}

QString ScaleEndText(float value, int decimals)
{
    const QString sep = platform::userLocale().decimalSeparator;
    QString t = vb::CStrSingle(value);
    // An exponent form ("1E-05", "2.5E+20") keeps its own digits: decimals after it would make
    // it no number.
    if (t.contains(u'E'))
        return t;
    const qsizetype at = t.indexOf(sep);
    if (decimals <= 0)
        return at < 0 ? t : t.left(at);
    if (at < 0)
        t += sep;
    t += QStringLiteral("000");
    const qsizetype dot = t.indexOf(sep);
    return t.left(dot + sep.size() + decimals);
}

void frmScrollTime::ScaleTextSeparatorFix(const MultiScaleBakRecord& m)
{
    ScaleSetting& s = Slot(mWindowNo).gScaleSetting;
    s.KeepScales = m.ScaleFlag;
    s.ScaleMode = m.ScaleFlag != 0 && m.ScaleMode >= 0 && m.ScaleMode <= 2 ? m.ScaleMode : 0;
    const ScaleEntry defaults;
    for (size_t k = 0; k < m.Entries.size(); ++k) {
        const MultiScaleEntry& e = m.Entries[k];
        ScaleEntry& t = s.Entries[k];
        t.Low = ScaleEndText(e.Low, e.Decimals);
        t.High = ScaleEndText(e.High, e.Decimals);
        t.Divisions = e.Style1 >= 1 && e.Style1 <= 10 ? e.Style1 : defaults.Divisions;
        t.SubDivisions = e.Style2 >= 1 && e.Style2 <= 10 ? e.Style2 : defaults.SubDivisions;
        t.Shown = e.Shown != 0 ? -1 : 0;
    }
}
