#pragma once
// The trend scroll bar's arithmetic: it works on a scale of at most 32,767 steps (gScrollMax),
// each step standing for count / scale data points.

#include <cstdint>
#include <utility>

// Range, steps and position of the trend scroll bar. Qt keeps Max at or above Min, so a bar
// whose page covers the whole scale gets Max = Min = 1.
struct TrendScrollState {
    int32_t min = 1;
    int32_t max = 1;
    int32_t largeChange = 1;
    int32_t smallChange = 1;
    int32_t value = 1;
    friend bool operator==(const TrendScrollState&, const TrendScrollState&) = default;
};

// The bar for points first..last (from 1) of `count` points on the scale `scale`: the page is
// the visible share of the scale (at least 1, halves to even), a small step a fifth of it (1
// below a page of 5), Max = scale - page, the value the first point on the scale (1 at or below
// 1, Max at or above Max). With no points or no scale the bar stands still at 1.
TrendScrollState TrendScrollFor(int64_t first, int64_t last, int64_t count, int32_t scale);

// The points (from 1) shown at bar position `value`: `width` points from the point the
// position stands for; at the bar's minimum from point 1, at its maximum up to `limit` (the last
// point the window can show). Never before point 1 or after limit.
std::pair<int32_t, int32_t> TrendRangeAt(const TrendScrollState& bar, int64_t width, int64_t count, int32_t scale,
                                         int64_t limit);
