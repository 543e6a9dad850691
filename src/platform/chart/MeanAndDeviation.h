#pragma once
// The mean and the standard deviation of a series' values, made so that every digit shown of
// them is right: from sums exact enough that the rounding of the arithmetic never reaches the
// values' own digits, then rounded at the fifteenth significant digit of the largest magnitude
// among the values (see Statistics in Chart.h). Plain arithmetic on what the caller counted;
// nothing fails: a caller hands over at least one value.

#include "platform/chart/Chart.h"

#include <cstdint>

namespace platform::chart::detail {

using Int128 = __int128;

// Sets s.mean and s.standardDeviation of `count` codes (count >= 1) whose sum and sum of squares
// are exact, each code standing for code / scale (scale a power of ten, at most 1E7). s.minimum
// and s.maximum hold the smallest and largest value already.
void setMeanAndDeviation(Statistics& s, int64_t count, int64_t sum, Int128 squares, double scale);

// Sets s.mean and s.standardDeviation of the values of y[0..n-1] that are no holes: `count`
// (>= 1) of them, whose sum is sum + error (the running sum and the errors of its additions).
// s.minimum and s.maximum hold the smallest and largest of them already. Reads y once more unless
// the values are all one number.
void setMeanAndDeviation(Statistics& s, const double* y, int n, int64_t count, double sum, double error);

} // namespace platform::chart::detail
