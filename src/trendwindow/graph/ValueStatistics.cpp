#include "trendwindow/graph/ValueStatistics.h"

#include "datafiles/TrendSlot.h"
#include "datafiles/clsStorage.h"
#include "platform/parallel/ParallelFor.h"
#include "trendwindow/ChannelValues.h"
#include "trendwindow/CirclePages.h"
#include "trendwindow/TrendSession.h"
#include "trendwindow/TrendWindowApi.h"
#include "trendwindow/ValueTexts.h"
#include "trendwindow/graph/ViewSupport.h"

#include <algorithm>
#include <cstdint>

using namespace platform::chart;

namespace {

// Points read at a time.
constexpr int kRun = 4096;

// The statistics of the channel's values at the data-table rows of the points of `series` that
// hold a value: point k stands for row firstRow + k - 1.
Statistics tableStatistics(const clsStorage& table, const datafiles::ChannelSettingEntry& setting, const Series& series,
                           int64_t firstRow)
{
    if (setting.SourceCh == 0 || setting.Shown == 0)
        return {};
    const int count = series.pointCount();
    std::vector<double> values;
    values.reserve(size_t(std::max(count, 0)));
    std::vector<double> ys(kRun), first(kRun), second(kRun, ChannelValues::kNone);
    for (int p = 1; p <= count; p += kRun) {
        const int len = std::min(kRun, count - p + 1);
        series.yInto(p, len, ys.data());
        // A row outside the table reads as no number (NaN): no value.
        const int32_t row = int32_t(std::clamp<int64_t>(firstRow + p - 1, 0, INT32_MAX - kRun));
        table.ColumnNumbersInto(2 * int32_t(setting.SourceCh), row, row + len - 1, first.data());
        if (setting.SecondCh != 0)
            table.ColumnNumbersInto(2 * int32_t(setting.SecondCh), row, row + len - 1, second.data());
        for (int k = 0; k < len; ++k) {
            if (!isHole(ys[size_t(k)]))
                values.push_back(ChannelValues::of(setting, first[size_t(k)], second[size_t(k)]));
        }
    }
    return statisticsOf(values);
}

} // namespace

std::vector<Statistics> ValueStatistics(TrendWindowApi& window, StatisticsSpan span)
{
    const TrendSession& session = window.session();
    const TrendSlot& slot = session.slot();
    const int n = std::clamp<int>(slot.gChCount, 0, datafiles::kChannelEntries);
    std::vector<Statistics> out(static_cast<size_t>(n));
    const ChartGroup group = window.trendChart().chartGroup();
    const int offset = span == StatisticsSpan::Whole ? 0 : slot.gChCount + 14;
    const clsStorage* table = session.dataTableIfMade();
    if (ChartHoldsValues(session.slotNumber()) || !table) {
        // Every series' statistics at once, on several threads (those still valid are kept).
        group.prepareStatistics();
        for (int c = 1; c <= n; ++c) {
            if (const auto series = group.findSeries(offset + c))
                out[size_t(c - 1)] = series->statistics();
        }
        return out;
    }
    // The data-table row of point 1 of the series: chart point 1 is the first sample (of the page
    // shown in the circular form); the range series begins at the range's first point.
    const int64_t pageStart = trendview::IsCircular(window.trendChart()) ? int64_t(slot.gCurPage - 1) * kCirclePagePoints : 0;
    const int64_t firstRow = pageStart + 1 + (span == StatisticsSpan::Whole ? 0 : slot.gStatRange[0]);
    platform::parallelFor(n, [&](int i) {
        if (const auto series = group.findSeries(offset + i + 1))
            out[size_t(i)] = tableStatistics(*table, slot.gChannelTable[i + 1], *series, firstRow);
    });
    return out;
}
