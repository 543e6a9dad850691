#pragma once
// What the trend chart draws over the channel series, and the values shown at the markers.
//
// Series of the trend chart after the n channel series: n + 1 and n + 2 the lines of markers A
// and B, n + 3 .. n + 8 calculation-line group 1 (statistics of one channel over all of its
// plotted data, series n + k shows kind k), n + 9 .. n + 14 group 2 (the same statistics between
// the markers, series n + 6 + k), n + 15 .. 2n + 14 the values of each channel between the
// markers (series n + 14 + c for channel c, never drawn).
//
// Statistic kinds: 3 maximum, 4 minimum, 5 mean, 6 mean + standard deviation, 7 mean - standard
// deviation, 8 lower median; 1E308 when the series holds no value, 0 for any other kind. All of
// them come from the chart's own series statistics (holes skipped), in the chart's units: the
// lines are drawn on the percentages of the multi-scale display (the lists show the statistics of
// the values themselves, ValueStatistics.h).

#include "platform/chart/Chart.h"
#include "trendwindow/CirclePages.h"

#include <QString>
#include <array>
#include <cstdint>

class frmScrollTime;
class TrendWindowApi;
namespace platform {
class Grid;
}

// The point (1..360) of data point `index` (from 1) within its page; 0 for an index below 1.
int32_t PagePoint(int32_t index);
// Whether the trend chart shows the circular form.
bool IsCircularForm(const frmScrollTime& window);

// A statistic kind of a series' statistics.
double StatisticValue(const platform::chart::Statistics& statistics, int kind);
// Statistic `kind` of trend-chart series s of the window; 1E308 when the series is missing.
double CalcLineValue(TrendWindowApi& window, int16_t s, int16_t kind);
// The same for series gChCount + offset (offset 14 + c: channel c between the markers).
double RangeStatValue(TrendWindowApi& window, int16_t offset, int16_t kind);
// Copies every channel's values between the markers a and b (data points from 1) into its range
// series and records the range in gStatRange (0-based). In the circular form the markers count
// as their points on the page shown. A marker not placed leaves one hole in each range series
// and gStatRange (0, 0).
void SetStatRange(TrendWindowApi& window, int32_t a, int32_t b);
// Recomputes the group-2 lines from the range series; nothing while group 2 has no channel.
void CalcLineRedraw(TrendWindowApi& window);

// What the calculation-line dialog chooses for one group: the channel (0 none) and, per
// statistic column (kinds 3, 4, 5, 6 with 7, 8), whether its line is drawn and how.
struct CalcLineColumn {
    bool shown = false;
    platform::chart::Rgb color = 0;
    int lineType = 0; // 0, 1, 2: solid, dotted, long-short-long; other values solid
    int width = 2;
};
struct CalcLineGroupChoice {
    int16_t channel = 0;
    std::array<CalcLineColumn, 5> columns{};
};
// Stores both groups' channels and draws their lines. Group 2 takes the range between the
// window's markers. In scale modes 1 and 2 the mean +/- deviation lines of group 2 stay off.
void ApplyCalcLines(frmScrollTime& window, const CalcLineGroupChoice& group1, const CalcLineGroupChoice& group2);
