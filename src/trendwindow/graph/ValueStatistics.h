#pragma once
// The statistics the lists show of a trend window's channels (the value list beside the chart
// and the marker view): maximum, minimum, mean, standard deviation and lower median of each
// channel's values at the samples its chart series holds, over the whole series (the page shown
// in the circular form) or between the markers (the range series, Overlays.h). They are
// statistics of the values the data table holds, in every display: where the chart plots
// percentages of per-channel scales (the multi-scale and the Y/Y2 display) they are made from the
// table's values at the series' points (the percentages are for drawing), which are kept with
// each channel series (as codes or packed decimals, 4 bytes a point, where they have them) while
// its values stay, so that the statistics between the markers are those of a stretch of them,
// made without the table; on one Y axis the
// chart holds those values themselves and its own statistics (kept while its values stay) are
// theirs. A point the chart holds as a hole has no value here either.
//
// Failure: a channel without a series, or whose series holds no value, has every statistic
// 1E308; nothing here throws.

#include "platform/chart/Chart.h"

#include <vector>

class TrendWindowApi;

enum class StatisticsSpan {
    Whole,          // the channel series (in the circular form its page shown)
    BetweenMarkers, // the range series of SetStatRange (Overlays.h)
};

// The statistics of channels 1..gChCount of the window (element c - 1 for channel c), made on
// several threads.
std::vector<platform::chart::Statistics> ValueStatistics(TrendWindowApi& window, StatisticsSpan span);
