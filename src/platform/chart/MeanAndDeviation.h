#pragma once
// The mean and the standard deviation of a series' values, made so that every digit shown of
// them is right: from sums exact enough that the rounding of the arithmetic never reaches the
// digits shown, of the decimals the values stand for (codes and values with a decimal code under
// one power of ten exactly; other doubles to half a unit of their last binary place), each then
// rounded at digits of its own that are decided (see Statistics in Chart.h). Plain arithmetic on
// what the caller counted; nothing fails: a caller hands over at least one value.

#include "platform/chart/Chart.h"

#include <cstdint>

namespace platform::chart::detail {

using Int128 = __int128;

// Sets s.mean and s.standardDeviation of `count` codes (count >= 1) whose sum and sum of squares
// are exact, each code standing for code / scale (scale a power of ten, at most 1E7). s.minimum
// and s.maximum hold the smallest and largest value already.
void setMeanAndDeviation(Statistics& s, int64_t count, int64_t sum, Int128 squares, double scale);

// What one reading of the values of y[0..n-1] that are no holes gives: how many there are, the
// smallest and the largest (infinities when there are none), and their sum as sum + error (the
// running sum and the errors of its additions, each kept exactly).
struct ValueSums {
    int64_t count = 0;
    double lo = 0.0, hi = 0.0;
    double sum = 0.0, error = 0.0;
};
ValueSums sumValues(const double* y, int n);

// Sets s.mean and s.standardDeviation of the values of y[0..n-1] that are no holes, whose
// sumValues are `sums` (count >= 1). s.minimum and s.maximum hold the smallest and largest value
// already. Reads y once more unless the values are all one number.
void setMeanAndDeviation(Statistics& s, const double* y, int n, const ValueSums& sums);

} // namespace platform::chart::detail
