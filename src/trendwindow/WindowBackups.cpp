// What a trend window keeps of itself for the next use of its slot: the look of its charts and
// data list ("TrndBak" n ".sys") and its multi-scale ranges ("MultiScaleBak" n ".sys"), written
// when the window closes or is cleared and applied again after the next load.

#include "datafiles/BackupRecords.h"
#include "datafiles/TrendSlot.h"
#include "datafiles/WindowTables.h"
#include "foundation/Message.h"
#include "platform/chart/Chart.h"
#include "platform/grid/Grid.h"
#include "trendwindow/ValueTexts.h"
#include "trendwindow/frmScrollTime.h"
#include "trendwindow/graph/DisplayStyle.h"
#include "workspace/WindowSlots.h"

#include <QToolBar>

using namespace platform::chart;

namespace {

// A scale end text as the single the record holds; nothing when it is no number or one a single
// cannot hold at its size.
std::optional<float> backupScaleEnd(const QString& text)
{
    const std::optional<double> v = NumberOfText(text);
    if (!v || !SingleHoldsScaleEnd(*v))
        return std::nullopt;
    return float(*v);
}

int16_t backupFlag(bool on)
{
    return on ? -1 : 0;
}

} // namespace

bool frmScrollTime::HoldsData() const
{
    // Hidden while the window is empty, shown by a load (the window itself may be hidden).
    return ui.Toolbar2 && !ui.Toolbar2->isHidden();
}

bool frmScrollTime::SaveTrendSettings()
{
    if (!HoldsData())
        return true;
    Chart* trend = ui.Chart2D1[0];
    Chart* bar = ui.Chart2D1[1];
    trend->axis(AxisId::Y).setLineColor(Rgb(uint32_t(Slot(mWindowNo).gYAxisColor)));

    TrndBakRecord r;
    r.ChartType = int16_t(trend->chartGroup().chartType());
    r.Vertical = backupFlag(trend->chartArea().isInverted());
    // The strokes of pen data give their window its form, not the user: the slot's next file
    // opens in the form kept for it before.
    if (Slot(mWindowNo).gPenData.HasPenData != 0) {
        TrndBakRecord kept = DefaultTrndBak();
        int16_t status = 0;
        LoadTrndBak(mWindowNo, kept, status);
        r.ChartType = status == 0 ? kept.ChartType : int16_t(ChartType::Plot);
        r.Vertical = status == 0 ? kept.Vertical : int16_t(0);
    }
    r.SidePanelList = Slot(mWindowNo).gSidePanelList;
    r.SidePanelPos = Slot(mWindowNo).gSidePanelPos;
    for (size_t i = 0; i < 2; ++i) {
        Chart* chart = ui.Chart2D1[i];
        r.ChartBackColor[i] = int32_t(chart->backgroundColor());
        r.PlotAreaColor[i] = int32_t(chart->chartArea().plotBackground());
        r.ChartAreaColor[i] = int32_t(chart->chartArea().background());
        r.XAxisColor[i] = int32_t(chart->axis(AxisId::X).lineColor());
        r.YAxisColor[i] = int32_t(chart->axis(AxisId::Y).lineColor());
    }
    r.ListColorB = int32_t(ui.vaSpread2->areaColor());
    r.ListBackColor = int32_t(ui.vaSpread2->backColor(-1, -1));
    r.ListColorA = int32_t(ui.vaSpread2->headerColor());
    r.BarChartType = int16_t(bar->chartGroup().chartType());
    r.BarVertical = backupFlag(bar->chartArea().isInverted());
    const Legend legend = trend->legend();
    r.LegendAnchor = int16_t(legend.anchor());
    r.LegendBackColor = int32_t(legend.background());
    r.LegendBorderType = int16_t(legend.border().type);
    r.LegendBorderWidth = int16_t(legend.border().width);
    r.LegendForeColor = int32_t(legend.foreground());
    r.LegendShown = backupFlag(legend.isShown());
    r.LegendOrientation = int16_t(legend.orientation());
    r.YAxisChannel = Slot(mWindowNo).gYAxisCh[0];
    r.Y2AxisChannel = Slot(mWindowNo).gYAxisCh[1];
    r.Y2AxisColor = int32_t(trend->axis(AxisId::Y2).lineColor());
    return SaveTrndBak(mWindowNo, r);
}

bool frmScrollTime::SaveMultiScaleSettings()
{
    // A window that never held data has no ranges of its own: the saved ones stay.
    if (!HoldsData())
        return true;
    const ScaleSetting& s = Slot(mWindowNo).gScaleSetting;
    MultiScaleBakRecord r;
    if (!s.Entries[0].Low.isEmpty()) {
        r.ScaleMode = s.ScaleMode;
        r.ScaleFlag = s.KeepScales;
        const QString separator = UserDecimalSeparator();
        for (size_t k = 0; k < r.Entries.size(); ++k) {
            const ScaleEntry& e = s.Entries[k];
            MultiScaleEntry& m = r.Entries[k];
            if (const auto low = backupScaleEnd(e.Low))
                m.Low = *low;
            if (const auto high = backupScaleEnd(e.High))
                m.High = *high;
            // Ends a single cannot hold at their size (-1E+200 .. 1E+200) are kept as the record
            // keeps "the channel's own scale", 0 and 0: the next load gives the channel the scale
            // of its data, never a scale the range did not have.
            const auto beyondSingle = [](const QString& text) {
                const std::optional<double> v = NumberOfText(text);
                return v && !SingleHoldsScaleEnd(*v);
            };
            if (beyondSingle(e.Low) || beyondSingle(e.High)) {
                m.Low = 0.0f;
                m.High = 0.0f;
            } else if (m.Low == m.High) {
                m.Low = 0.0f;
                m.High = 1000.0f;
            }
            m.Decimals = MultiScaleDecimals(e.Low, separator);
            m.Style1 = e.Divisions;
            m.Style2 = e.SubDivisions;
            m.Shown = e.Shown;
        }
    }
    return SaveMultiScaleBak(mWindowNo, r);
}

void frmScrollTime::SaveWindowBackups(bool placement)
{
    QStringList unsaved;
    if (placement) {
        StoreWindowPlacement(*this, mWindBak);
        if (!SaveWindBak(mWindowNo, mWindBak))
            unsaved << BackupFilePath(kWindBak, mWindowNo);
    }
    if (!SaveTrendSettings())
        unsaved << BackupFilePath(kTrndBak, mWindowNo);
    if (!SaveMultiScaleSettings())
        unsaved << BackupFilePath(kMultiScaleBak, mWindowNo);
    ReportUnsavedFiles(unsaved);
}
