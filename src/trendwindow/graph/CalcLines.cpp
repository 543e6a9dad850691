// The overlay series of the trend chart and the calculation lines: horizontal lines at a
// statistic of one channel, over all of its plotted data (group 1) or between the markers
// (group 2), drawn as two-point lines or, in the circular form, over the positions of the page.

#include "workspace/WindowSlots.h"
#include "trendwindow/CirclePages.h"
#include "datafiles/TrendSlot.h"
#include "datafiles/WindowTables.h"
#include "platform/parallel/ParallelFor.h"
#include "trendwindow/ValueTexts.h"
#include "trendwindow/frmScrollTime.h"
#include "trendwindow/graph/Overlays.h"
#include "trendwindow/graph/ViewSupport.h"

#include <algorithm>
#include <vector>

using namespace platform::chart;

namespace {

constexpr int kKinds[5] = {3, 4, 5, 6, 8};

// The statistics of a series of the chart; all 1E308 when there is no such series.
Statistics seriesStatistics(const ChartGroup& group, int s)
{
    if (s < 1 || s > group.seriesCount())
        return {};
    return group.series(s).statistics();
}

// Writes a calculation line at value v. Group 1 spans the data (the first to the last data
// index; in the circular form the positions of the page that hold data), group 2 the marker
// range gStatRange (in the circular form its positions on the page; the others stay holes).
void writeCalcLine(Series line, int group, double v, int16_t slot, bool circular)
{
    if (circular) {
        std::vector<double> xs(kCirclePagePoints), ys(kCirclePagePoints, kHole);
        const int64_t pageStart = int64_t(Slot(slot).gCurPage - 1) * kCirclePagePoints;
        int32_t first = 1, last = kCirclePagePoints;
        if (group == 2) {
            first = std::max(Slot(slot).gStatRange[0] + 1, 1);
            last = std::min(Slot(slot).gStatRange[1] + 1, kCirclePagePoints);
        }
        for (int32_t p = 1; p <= kCirclePagePoints; ++p) {
            xs[size_t(p - 1)] = p - 1;
            const bool inData = group == 2 || pageStart + p <= Slot(slot).gDataCount;
            if (p >= first && p <= last && inData)
                ys[size_t(p - 1)] = v;
        }
        line.setValues(xs, ys);
        return;
    }
    const double x1 = group == 1 ? 0.0 : Slot(slot).gStatRange[0];
    const double x2 = group == 1 ? std::max(Slot(slot).gDataCount - 1, 0) : Slot(slot).gStatRange[1];
    const double xs[2] = {x1, x2};
    const double ys[2] = {v, v};
    line.setValues(xs, ys);
}

// The channel of a group when it names a channel series of the window; 0 otherwise.
int16_t groupChannel(int16_t slot, int group)
{
    const int16_t c = Slot(slot).gCalcLineCh[size_t(group - 1)];
    return c >= 1 && c <= Slot(slot).gChCount ? c : int16_t(0);
}

// The statistics a group's lines show: of the channel series, or of its range series.
Statistics groupStatistics(const ChartGroup& group, int16_t slot, int g, int16_t c)
{
    const int n = Slot(slot).gChCount;
    return seriesStatistics(group, g == 1 ? c : n + 14 + c);
}

} // namespace

int32_t PagePoint(int32_t index)
{
    return index < 1 ? 0 : (index - 1) % kCirclePagePoints + 1;
}

bool IsCircularForm(const frmScrollTime& window)
{
    return trendview::IsCircular(*window.widgets().Chart2D1[0]);
}

double StatisticValue(const Statistics& st, int kind)
{
    switch (kind) {
    case 3: return st.maximum;
    case 4: return st.minimum;
    case 5: return st.mean;
    case 8: return st.lowerMedian;
    case 6:
    case 7:
        if (isHole(st.mean) || isHole(st.standardDeviation))
            return kHole;
        return kind == 6 ? st.mean + st.standardDeviation : st.mean - st.standardDeviation;
    default: return 0.0;
    }
}

double CalcLineValue(TrendWindowApi& window, int16_t s, int16_t kind)
{
    return StatisticValue(seriesStatistics(window.trendChart().chartGroup(), s), kind);
}

double RangeStatValue(TrendWindowApi& window, int16_t offset, int16_t kind)
{
    return CalcLineValue(window, int16_t(window.session().slot().gChCount + offset), kind);
}

void SetStatRange(TrendWindowApi& window, int32_t a, int32_t b)
{
    const int16_t slot = window.session().slotNumber();
    Chart* trend = &window.trendChart();
    if (trendview::IsCircular(*trend)) {
        // The point on the page, 1..360: the last point of a page is a point like the others.
        a = PagePoint(a);
        b = PagePoint(b);
    }
    int32_t lo = std::min(a, b);
    int32_t hi = std::max(a, b);
    const bool valid = lo >= 1;
    if (!valid)
        lo = hi = 1;

    const platform::chart::ScopedBatch batch(*trend);
    ChartGroup group = trend->chartGroup();
    const int n = Slot(slot).gChCount;
    const int base = n + 14;
    if (group.seriesCount() != base)
        group.setSeriesCount(base);
    group.setSeriesCount(base + n);
    // The ranges of every channel at once, copied and made ready on several threads (their
    // memory taken here, where the chart keeps it).
    std::vector<ChartGroup::SeriesValues> ranges(size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        ranges[size_t(i)].index = base + i + 1;
        ranges[size_t(i)].ys.assign(size_t(hi - lo + 1), kHole);
    }
    platform::parallelFor(n, [&](int i) {
        platform::LargeVector<double>& ys = ranges[size_t(i)].ys;
        if (valid) {
            const Series source = group.series(i + 1);
            const int last = std::min(hi, source.pointCount());
            if (last >= lo)
                source.yInto(lo, last - lo + 1, ys.data());
        }
    });
    group.setSeriesValues(std::move(ranges), 0.0, 1.0);
    for (int c = 1; c <= n; ++c)
        group.series(base + c).setDisplayState(DisplayState::Excluded);
    Slot(slot).gStatRange = {lo - 1, hi - 1};
}

void CalcLineRedraw(TrendWindowApi& window)
{
    const int16_t slot = window.session().slotNumber();
    const int16_t c = groupChannel(slot, 2);
    if (c == 0)
        return;
    ChartGroup group = window.trendChart().chartGroup();
    const int n = Slot(slot).gChCount;
    if (group.seriesCount() < n + 14)
        return;
    const Statistics st = groupStatistics(group, slot, 2, c);
    const bool circular = trendview::IsCircular(window.trendChart());
    for (int k = 3; k <= 8; ++k)
        writeCalcLine(group.series(n + 6 + k), 2, StatisticValue(st, k), slot, circular);
}

void frmScrollTime::MakerLineSet2()
{
    ChartGroup group = ui.Chart2D1[0]->chartGroup();
    const int n = Slot(mWindowNo).gChCount;
    group.setDataLayout(DataLayout::OwnX);
    group.setSeriesCount(n + 14);
    group.series(n + 1).setLineWidth(2);
    group.series(n + 2).setLineWidth(2);
    for (int k = 3; k <= 8; ++k) {
        if (Slot(mWindowNo).gCalcLineCh[0] == 0)
            group.series(n + k).setLineWidth(2);
        if (Slot(mWindowNo).gCalcLineCh[1] == 0)
            group.series(n + 6 + k).setLineWidth(2);
    }
    // The marker lines stand over the Y range and must not widen it; a series that was a
    // marker line before the channel count changed counts again.
    for (int s = 1; s <= n + 14; ++s)
        group.series(s).setCountsForAxes(s != n + 1 && s != n + 2);
    for (int k = 1; k <= 14; ++k) {
        Series series = group.series(n + k);
        series.setPointCount(0);
        series.setPointCount(2); // two holes
        series.setSymbolShape(SymbolShape::None);
    }
    group.series(n + 1).setLineColor(rgb(0, 0, 255));
    group.series(n + 2).setLineColor(rgb(255, 0, 255));
    group.series(n + 1).setDisplayState(DisplayState::Excluded);
    group.series(n + 2).setDisplayState(DisplayState::Excluded);
}

void frmScrollTime::CalcLineSeriesSet()
{
    const int16_t slot = mWindowNo;
    Chart* trend = ui.Chart2D1[0];
    ChartGroup group = trend->chartGroup();
    const int n = Slot(slot).gChCount;
    if (group.seriesCount() < n + 14)
        return;
    const bool circular = IsCircularForm(*this);
    const platform::chart::ScopedBatch batch(*trend);
    for (int g = 1; g <= 2; ++g) {
        const int16_t c = groupChannel(slot, g);
        if (c == 0)
            continue;
        const int first = n + 6 * (g - 1);
        if (g == 2) {
            if (group.series(n + 1).displayState() != DisplayState::Shown ||
                group.series(n + 2).displayState() != DisplayState::Shown) {
                for (int k = 3; k <= 8; ++k)
                    group.series(first + k).setPointCount(0);
                continue;
            }
            SetStatRange(*this, Slot(slot).gMarkerIndex[0], Slot(slot).gMarkerIndex[1]);
        }
        const Statistics st = groupStatistics(group, slot, g, c);
        for (int k : kKinds) {
            Series line = group.series(first + k);
            if (line.line().pattern == LinePattern::None) {
                if (k == 6)
                    group.series(first + 7).setLinePattern(LinePattern::None);
                continue;
            }
            writeCalcLine(line, g, StatisticValue(st, k), slot, circular);
            if (k == 6)
                writeCalcLine(group.series(first + 7), g, StatisticValue(st, 7), slot, circular);
        }
    }
}

void ApplyCalcLines(frmScrollTime& window, const CalcLineGroupChoice& group1, const CalcLineGroupChoice& group2)
{
    const int16_t slot = window.slotNumber();
    Chart* trend = window.widgets().Chart2D1[0];
    ChartGroup group = trend->chartGroup();
    const int n = Slot(slot).gChCount;
    if (group.seriesCount() < n + 14)
        window.MakerLineSet2();
    SetStatRange(window, Slot(slot).gMarkerIndex[0], Slot(slot).gMarkerIndex[1]);
    const bool circular = IsCircularForm(window);
    const platform::chart::ScopedBatch batch(*trend);
    const CalcLineGroupChoice* choices[2] = {&group1, &group2};
    for (int g = 1; g <= 2; ++g) {
        const CalcLineGroupChoice& choice = *choices[g - 1];
        Slot(slot).gCalcLineCh[size_t(g - 1)] = choice.channel;
        const int16_t c = groupChannel(slot, g);
        const Statistics st = c == 0 ? Statistics{} : groupStatistics(group, slot, g, c);
        const int first = n + 6 * (g - 1);
        for (size_t column = 0; column < 5; ++column) {
            const CalcLineColumn& style = choice.columns[column];
            const int k = kKinds[column];
            // The deviation band of group 2 is in percent of the scale in modes 1 and 2.
            const bool band2Off = g == 2 && k == 6 && Slot(slot).gScaleSetting.ScaleMode != 0;
            const bool shown = style.shown && c != 0 && !band2Off;
            const int lines = k == 6 ? 2 : 1;
            for (int i = 0; i < lines; ++i) {
                Series line = group.series(first + k + i);
                if (!shown) {
                    line.setLinePattern(LinePattern::None);
                    continue;
                }
                writeCalcLine(line, g, StatisticValue(st, k + i), slot, circular);
                line.setLineColor(style.color);
                line.setLinePattern(style.lineType >= 0 && style.lineType <= 2 ? 2 + 2 * style.lineType : 2);
                line.setLineWidth(std::max(style.width, 1));
            }
        }
    }
    // Without lines the range series between the markers go, as a load has none.
    if (group1.channel == 0 && group2.channel == 0 && group.seriesCount() > n + 14) {
        group.setSeriesCount(n + 14);
        Slot(slot).gStatRange = {};
    }
}

void frmScrollTime::applyCalcLines(const CalcLineGroupChoice& group1, const CalcLineGroupChoice& group2)
{
    ApplyCalcLines(*this, group1, group2);
}
