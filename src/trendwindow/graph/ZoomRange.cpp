// The visible time range of the trend chart and the levels of its zoom history.

#include "trendwindow/graph/ZoomRange.h"
#include "datafiles/TrendSlot.h"

#include "datafiles/WindowTables.h"
#include "foundation/Language.h"
#include "platform/chart/Chart.h"
#include "trendwindow/TimeConversions.h"
#include "trendwindow/frmScrollTime.h"
#include "trendwindow/TrendWindowControls.h"
#include "trendwindow/graph/ScrollBars.h"
#include "trendwindow/graph/ViewHooks.h"
#include "trendwindow/graph/ViewSupport.h"

#include <QScrollBar>

#include <algorithm>

using namespace platform::chart;
using trendview::IgnoreFailure;
using trendview::RoundToInt;

TrendScrollState TrendScrollFor(int64_t first, int64_t last, int64_t count, int32_t scale)
{
    TrendScrollState bar;
    if (count <= 0 || scale <= 0)
        return bar;
    const double page = double(last - first + 1) / double(count) * double(scale);
    bar.largeChange = page <= 1.0 ? 1 : int32_t(std::min<int64_t>(RoundToInt(page), INT16_MAX));
    bar.smallChange = bar.largeChange >= 5 ? int32_t(RoundToInt(bar.largeChange / 5.0)) : 1;
    bar.max = std::max(scale - bar.largeChange, bar.min);
    const double position = double(first) / double(count) * double(scale);
    if (position <= 1.0)
        bar.value = 1;
    else if (position >= double(bar.max))
        bar.value = bar.max;
    else
        bar.value = int32_t(RoundToInt(position));
    return bar;
}

std::pair<int32_t, int32_t> TrendRangeAt(const TrendScrollState& bar, int64_t width, int64_t count, int32_t scale,
                                         int64_t limit)
{
    width = std::max<int64_t>(width, 1);
    int64_t first = 1;
    if (bar.value > bar.min && scale > 0)
        first = RoundToInt(double(bar.value) / double(scale) * double(count));
    int64_t last = first + width - 1;
    if (bar.value >= bar.max || last > limit) {
        last = limit;
        first = last - width + 1;
    }
    first = std::max<int64_t>(first, 1);
    last = std::max(last, first);
    return {int32_t(std::min<int64_t>(first, INT32_MAX)), int32_t(std::min<int64_t>(last, INT32_MAX))};
}

void frmScrollTime::SetDataRange(int32_t first, int32_t last)
{
    if (first < 0)
        return;
    last = std::max(last, first);
    mZoom.mRangeBusy = true;
    // The scroll bar's change handler stays quiet until the range is set, also when a step fails.
    struct Quiet {
        bool& busy;
        ~Quiet() { busy = false; }
    } quiet{mZoom.mRangeBusy};

    const QString between = GetLangText(90);
    mZoom.mRangeStart = first;
    mZoom.mRangeEnd = last;
    Chart& chart = *ui.Chart2D1[0];
    Axis x = chart.axis(AxisId::X);
    x.setMin(double(first) - 1.0);
    x.setMax(double(last) - 1.0);

    const TrendScrollState bar = TrendScrollFor(first, last, Slot(mWindowNo).gDataCount, Slot(mWindowNo).gScrollMax);
    ui.hsbTrendGraph->setRange(bar.min, bar.max);
    ui.hsbTrendGraph->setPageStep(bar.largeChange);
    ui.hsbTrendGraph->setSingleStep(bar.smallChange);
    ui.hsbTrendGraph->setValue(bar.value);

    const QString from = GetIndexTime(trendview::RoundToInt32(x.min()), mWindowNo).date;
    const QString to = GetIndexTime(trendview::RoundToInt32(x.max()), mWindowNo).date;
    const QString title = from == to ? from : from + QLatin1Char(' ') + between + QLatin1Char(' ') + to;
    if (!HasTitleLabel())
        SetTitleLabel();
    ChartLabel label = chart.labels().item(QStringLiteral("Title"));
    label.setBatched(true);
    label.setText(title);
    label.setAnchor(Anchor::North);
    label.setAttachMethod(AttachMethod::Pixel);
    label.setBatched(false);
    TitleRolaction();
    X_AxisSet(1);
    ScrollBarSync();
    mSession.notifyRangeChanged(first, last);
}

void frmScrollTime::SetZoom(int32_t level)
{
    level = std::clamp<int32_t>(level, 0, kZoomLevels);
    const auto& range = mZoom.mZoomHistory[size_t(level)];
    const auto& yRange = mZoom.mZoomY[size_t(level)];
    Chart& chart = *ui.Chart2D1[0];
    if (!mGraphBuilding)
        chart.setBatch(true);
    // Either step may fail on the window's settings (a negative label step, a marker line
    // without points); the zoom still goes on to the next one.
    IgnoreFailure([&] { SetDataRange(range[1], range[2]); });
    IgnoreFailure([&] { YRangeSet(yRange[1], yRange[2], level); });
    mZoom.mZoomLevel = int16_t(level);

    const bool zoomed = level != 0;
    trendview::SetToolbarButtonEnabled(ui.Toolbar2, 2, zoomed);
    trendview::SetToolbarButtonEnabled(ui.Toolbar2, 1, zoomed);
    const bool vertical = chart.chartArea().isInverted();
    QScrollBar* bar = vertical ? ui.vsbTrendGraph : ui.hsbTrendGraph;
    const bool wholeRange = range[1] == mZoom.mZoomHistory[0][1] && range[2] == mZoom.mZoomHistory[0][2];
    bar->setEnabled(zoomed && bar->maximum() != bar->minimum() && !wholeRange);

    if (level == 0) {
        // A range that is the data's own stays automatic, as a load leaves it (YRangeSet made it
        // so); any other (the multi-scale display's percent, a view restored from an archive)
        // is fixed.
        Axis y = chart.axis(AxisId::Y);
        const auto [low, high] = platform::chart::ShownAxisRange(std::min(yRange[1], yRange[2]), std::max(yRange[1], yRange[2]),
                                                                 y.isLogarithmic());
        const bool dataRange = Slot(mWindowNo).gMultiScale == 0 && y.isMinAutomatic() && y.isMaxAutomatic() &&
                               y.min() == low && y.max() == high;
        if (!dataRange) {
            y.setMin(low);
            y.setMax(high);
        }
        // The marker lines were fitted to the automatic range on the way; they take the range
        // the axis ends with.
        MarkerLineFit(*this);
    }
    if (Slot(mWindowNo).gScaleSetting.ScaleMode == 2)
        chart.axis(AxisId::Y2).setShown(false);
    TrendScrollBarsPlace(*this);
    if (!mGraphBuilding)
        chart.setBatch(false);
}

void frmScrollTime::hsbTrendGraph_Change()
{
    if (mZoom.mRangeBusy)
        return;
    TrendScrollState bar;
    bar.min = ui.hsbTrendGraph->minimum();
    bar.max = ui.hsbTrendGraph->maximum();
    bar.value = ui.hsbTrendGraph->value();
    bar.largeChange = ui.hsbTrendGraph->pageStep();
    // Scrolling keeps the number of points shown.
    const int64_t width = int64_t(mZoom.mRangeEnd) - mZoom.mRangeStart + 1;
    const int64_t limit = int64_t(mZoom.mPointFactor) * Slot(mWindowNo).gDataCount;
    const auto [first, last] = TrendRangeAt(bar, width, Slot(mWindowNo).gDataCount, Slot(mWindowNo).gScrollMax, limit);
    Chart& chart = *ui.Chart2D1[0];
    chart.setBatch(true);
    // The range may fail on the window's settings; the chart is drawn and the overlays follow.
    IgnoreFailure([&] { SetDataRange(first, last); });
    chart.setBatch(false);
    if (Slot(mWindowNo).gScaleSetting.ScaleMode == 2)
        CallViewHook(mViewHooks.MultiScaleDispResize, *this);
    CallViewHook(mViewHooks.MarkerTextRelocate, *this);
    CallViewHook(mViewHooks.RedrawPenStrokes, *this);
}
