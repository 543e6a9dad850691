// Display forms of a trend window (horizontal, vertical, circular pages of 360 points) and the
// circle pages the circular form shows one at a time.

#include "trendwindow/CirclePages.h"
#include "datafiles/TrendSlot.h"

#include "datafiles/WindowTables.h"
#include "platform/chart/Chart.h"
#include "trendwindow/TrendWindowControls.h"
#include "trendwindow/WindowProgress.h"
#include "trendwindow/frmScrollTime.h"
#include "trendwindow/graph/AlarmSymbols.h"
#include "trendwindow/graph/Overlays.h"
#include "trendwindow/graph/ViewSupport.h"

#include <QAction>
#include <QScrollBar>

#include <algorithm>
#include <limits>
#include <new>
#include <span>

using namespace platform::chart;

int32_t CirclePageCount(int64_t n)
{
    if (n <= 0)
        return 0;
    const int64_t pages = n / kCirclePagePoints + (n % kCirclePagePoints > 0 ? 1 : 0);
    return int32_t(std::min<int64_t>(pages, std::numeric_limits<int32_t>::max()));
}

bool CirclePageArray::create(int32_t channels, int32_t pages)
{
    clear();
    if (channels < 1 || pages < 1)
        return true;
    const uint64_t count = uint64_t(pages) * kCirclePagePoints;
    try {
        m_values.resize(size_t(channels));
        for (auto& channel : m_values) {
            if (count > channel.max_size())
                throw std::bad_alloc();
            channel.assign(size_t(count), 0.0);
        }
    } catch (const std::bad_alloc&) {
        clear();
        return false;
    }
    m_channels = channels;
    m_pages = pages;
    return true;
}

bool CirclePageArray::adopt(std::vector<platform::LargeVector<double>>& values, int64_t count)
{
    const int32_t pages = CirclePageCount(count);
    const uint64_t room = uint64_t(pages) * kCirclePagePoints;
    // Room first (each array keeps its values if it cannot grow), then no step can fail.
    try {
        for (auto& channel : values) {
            if (room > channel.max_size())
                return false;
            channel.reserve(size_t(room));
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    clear();
    for (auto& channel : values) {
        channel.resize(std::min(channel.size(), size_t(std::max<int64_t>(count, 0))));
        channel.resize(size_t(room), kHole);
    }
    m_values = std::move(values);
    values.clear();
    m_channels = int32_t(m_values.size());
    m_pages = m_channels > 0 ? pages : 0;
    return true;
}

platform::LargeVector<double> CirclePageArray::release(int32_t c, int64_t count)
{
    if (c < 1 || c > m_channels)
        return {};
    platform::LargeVector<double> values = std::move(m_values[size_t(c - 1)]);
    m_values[size_t(c - 1)] = {};
    values.resize(size_t(std::max<int64_t>(count, 0)), kHole);
    return values;
}

void CirclePageArray::clear()
{
    m_values.clear();
    m_values.shrink_to_fit();
    m_channels = 0;
    m_pages = 0;
}

double CirclePageArray::at(int32_t c, int32_t p, int32_t k) const
{
    return inside(c, p, k) ? m_values[size_t(c - 1)][offset(p, k)] : kHole;
}

void CirclePageArray::set(int32_t c, int32_t p, int32_t k, double value)
{
    if (inside(c, p, k))
        m_values[size_t(c - 1)][offset(p, k)] = value;
}

const double* CirclePageArray::page(int32_t c, int32_t p) const
{
    return inside(c, p, 1) ? m_values[size_t(c - 1)].data() + offset(p, 1) : nullptr;
}

// ---------------------------------------------------------------------------------------------

void frmScrollTime::formChange_Click(int Index)
{
    const int16_t slot = mWindowNo;
    Chart* trend = ui.Chart2D1[0];
    ChartGroup group = trend->chartGroup();
    Axis xAxis = trend->axis(AxisId::X);
    Axis yAxis = trend->axis(AxisId::Y);
    const double yMin = yAxis.min();
    const double yMax = yAxis.max();
    bool changed = false;

    ShowProgress(true, slot, false, 0);
    trend->setBatch(true);
    const auto finish = [&] {
        trend->setBatch(false);
        ShowProgress(false, slot, false, 0);
    };

    if (Index == 2) {
        if (group.chartType() == ChartType::Circle) {
            finish();
            return;
        }
        // Nothing to cut into pages: the window stays as it is.
        if (!HoldsData() || Slot(slot).gDataCount < 1 || Slot(slot).gChCount < 1) {
            finish();
            return;
        }
        trend->callAction(10, 0, 0);
        changed = true;
        UnloadWindowForms(slot, true);
        CirclePageDataMake();
        if (mPageData.empty()) {
            finish();
            return;
        }
        const bool yAutomatic = yAxis.isMinAutomatic() && yAxis.isMaxAutomatic();
        group.setChartType(ChartType::Circle);
        // The circle has no vertical form: a chart area left inverted would widen its radial scale.
        trend->chartArea().setInverted(false);
        // Position 0 at the top, the positions running clockwise.
        xAxis.setReversed(true);
        xAxis.setStartAngle(90.0);
        trend->setPassThrough(QStringLiteral("CircleArea"), 1.0);
        ui.hsbTrendGraph->hide();
        ui.vsbTrendGraph->hide();
        if (!yAutomatic) {
            yAxis.setMin(yMin);
            yAxis.setMax(yMax);
            yAxis.setMinAutomatic(false);
            yAxis.setMaxAutomatic(false);
        }
        X_AxisSet(1);
        AlarmSymbolDraw(*this, 0);
        MarkerSeriesShowSet();
        LabelAnchorConvert(0, Slot(slot).gCurPage, 1);
        MarkerLineFit(*this);
    } else if (Index == 0 || Index == 1) {
        if (group.chartType() == ChartType::Circle) {
            CirclePageDataRemake();
            UnloadWindowForms(slot, true);
            trend->callAction(10, 0, 0);
            LabelAnchorConvert(Slot(slot).gCurPage, 0, 2);
            // No page any more: the continuous data has none.
            Slot(slot).gCurPage = 0;
            Slot(slot).gPageCount = 0;
            mCirclePage = 0;
            changed = true;
        }
        if (group.chartType() != ChartType::Plot)
            group.setChartType(ChartType::Plot);
        // Back from the circle the time axis shows the range it showed before (a zoom, a
        // scrolled view, the first points of a window of pen strokes), as the zoom level, its
        // buttons and the scroll bar still say.
        if (changed)
            SetDataRange(mZoom.mRangeStart, mZoom.mRangeEnd);
        const size_t level = size_t(std::clamp<int>(mZoom.mZoomLevel, 0, kZoomLevels));
        const bool zoomed =
            mZoom.mZoomHistory[level][1] != mZoom.mZoomHistory[0][1] || mZoom.mZoomHistory[level][2] != mZoom.mZoomHistory[0][2];
        const bool multiScale = Slot(slot).gScaleSetting.ScaleMode == 2;
        if (Index == 0) {
            if (multiScale)
                xAxis.setTitleRotation(Rotation::None);
            trend->chartArea().setInverted(false);
            ui.hsbTrendGraph->setVisible(zoomed);
            ui.vsbTrendGraph->hide();
        } else {
            if (multiScale)
                xAxis.setTitleRotation(Rotation::Rotate90);
            trend->chartArea().setInverted(true);
            ui.vsbTrendGraph->setVisible(zoomed);
            ui.hsbTrendGraph->hide();
        }
        // The scale columns take their room before the time labels are spaced along the plot.
        ScaleLookSet();
        AlarmSymbolDraw(*this, 0);
        X_AxisSet(1);
        MarkerLineSeriesSet();
        // The marker range of the statistics over the continuous data again.
        if (changed && group.seriesCount() > Slot(slot).gChCount + 14)
            SetStatRange(*this, Slot(slot).gMarkerIndex[0], Slot(slot).gMarkerIndex[1]);
        MarkerTextRelocate();
        xAxis.setReversed(false);
    }

    if (changed && (Slot(slot).gCalcLineCh[0] != 0 || Slot(slot).gCalcLineCh[1] != 0))
        CalcLineSeriesSet();
    ScaleTypeInit();
    trend->setBatch(false);
    Form_Resize();
    ShowProgress(false, slot, false, 0);
    mNewDataLoaded = false;
}

void frmScrollTime::menuzoom_Click()
{
    if (!ui.formChange[0])
        return;
    for (QAction* item : ui.formChange)
        item->setEnabled(true);
    if (Slot(mWindowNo).gScaleSetting.ScaleMode == 2)
        ui.formChange[2]->setEnabled(false);
    Chart* trend = ui.Chart2D1[0];
    if (trend->chartGroup().chartType() == ChartType::Circle)
        ui.formChange[2]->setEnabled(false);
    else
        ui.formChange[trend->chartArea().isInverted() ? 1 : 0]->setEnabled(false);
}

void frmScrollTime::CirclePageDataMake()
{
    Chart* trend = ui.Chart2D1[0];
    ChartGroup group = trend->chartGroup();
    const int32_t count = Slot(mWindowNo).gDataCount;
    const int32_t channels = std::min<int32_t>(Slot(mWindowNo).gChCount, group.seriesCount());
    // Every page of the data, however many: a short count would lose the rest when the form is left.
    const int32_t pages = CirclePageCount(count);
    Slot(mWindowNo).gPageCount = pages;
    // The page shown first holds the start of the time axis as it is now.
    const int64_t m = trendview::RoundToInt(trend->axis(AxisId::X).min());
    const int32_t first = std::max<int32_t>(1, CirclePageCount(m));
    // The channel series give their values over to the pages (each then shows one page).
    // Each array comes with the room of the whole pages, so that the pages take it over in place.
    std::vector<platform::LargeVector<double>> values;
    if (pages >= 1) {
        const size_t room = size_t(pages) * kCirclePagePoints;
        for (int32_t c = 1; c <= channels; ++c)
            values.push_back(group.series(c).takeValues(room));
    }
    if (!mPageData.adopt(values, count)) {
        // Without room for the pages the window stays in its form, its series as they were.
        for (int32_t c = 1; c <= int32_t(values.size()); ++c)
            group.series(c).setValues(std::move(values[size_t(c - 1)]), 0.0, 1.0);
        Slot(mWindowNo).gPageCount = 0;
        return;
    }

    for (int s = 1; s <= group.seriesCount(); ++s) {
        Series series = group.series(s);
        series.setPointCount(0);
        series.setPointCount(kCirclePagePoints);
    }
    const int n = Slot(mWindowNo).gChCount;
    for (int k = 1; k <= 2; ++k) {
        if (n + k <= group.seriesCount())
            group.series(n + k).setX(2, double(Slot(mWindowNo).gMarkerIndex[size_t(k - 1)] - 1));
    }
    CirclePageShow(std::min(first, std::max(pages, 1)));
}

void frmScrollTime::CirclePageShow(int32_t page)
{
    // Only pages of the array can be shown.
    if (page < 1 || page > mPageData.pages())
        return;
    ChartGroup group = ui.Chart2D1[0]->chartGroup();
    std::vector<double> xs(kCirclePagePoints);
    for (int32_t k = 0; k < kCirclePagePoints; ++k)
        xs[size_t(k)] = k;
    const int32_t channels = std::min(mPageData.channels(), int32_t(group.seriesCount()));
    for (int32_t c = 1; c <= channels; ++c) {
        const double* values = mPageData.page(c, page);
        group.series(c).setValues(xs, std::span<const double>(values, kCirclePagePoints));
    }
    mCirclePage = page;
    Slot(mWindowNo).gCurPage = page;
}

void frmScrollTime::CirclePageDataRemake()
{
    Chart* trend = ui.Chart2D1[0];
    ChartGroup group = trend->chartGroup();
    const int32_t count = Slot(mWindowNo).gDataCount;
    const int32_t pages = CirclePageCount(count);
    // Data loaded while the circular form was shown is already in the channel series: the page
    // array of the data before it must not overwrite it.
    const bool stale = mNewDataLoaded || mPageData.channels() != std::min<int32_t>(Slot(mWindowNo).gChCount, group.seriesCount())
                       || mPageData.pages() != pages;
    mNewDataLoaded = false;
    if (!stale) {
        // The pages of a channel follow each other: they go back to its series as they are.
        std::vector<ChartGroup::SeriesValues> values;
        for (int32_t c = 1; c <= mPageData.channels(); ++c) {
            group.series(c).setPointCount(0);
            values.push_back({c, mPageData.release(c, count), {}});
        }
        group.setSeriesValues(std::move(values), 0.0, 1.0);
    }
    Axis x = trend->axis(AxisId::X);
    x.setMin(0);
    x.setMax(double(count) - 1);
    mPageData.clear();
    // The lines over the channels go back to the two holes a load gives them (the form redraws
    // the ones in use).
    const int n = Slot(mWindowNo).gChCount;
    for (int s = n + 1; s <= std::min(n + 14, group.seriesCount()); ++s) {
        Series series = group.series(s);
        series.setPointCount(0);
        series.setPointCount(2);
    }
}
