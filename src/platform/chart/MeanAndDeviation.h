#pragma once
// The mean and the standard deviation of a series' values, exact: every value stands for its
// decimal (a code c x 10^-k as a code does; any other double the shortest decimal that reads
// back as it), those decimals are summed, and their squares, in whole numbers of any size on a
// common power of ten, and the mean and the deviation (divisor n) of them are rounded half to
// even at digits of their own (see Statistics in Chart.h), each rounding decided exactly. Plain
// arithmetic on what the caller counted; nothing fails but an allocation: a caller hands over at
// least one value.

#include "platform/chart/Chart.h"

#include <cstdint>
#include <span>
#include <vector>

namespace platform::chart::detail {

using Int128 = __int128;
using UInt128 = unsigned __int128;

// Sets s.mean and s.standardDeviation of `count` codes (count >= 1) whose sum and sum of squares
// are exact, each code standing for code / scale (scale a power of ten, at most 1E7). s.minimum
// and s.maximum hold the smallest and largest value already.
void setMeanAndDeviation(Statistics& s, int64_t count, int64_t sum, Int128 squares, double scale);

// What one reading of the values of y[0..n-1] that are no holes gives: how many there are, the
// smallest and the largest (infinities when there are none), and the exact sums of the decimals
// they stand for and of their squares, per power of ten.
struct ValueSums {
    // Decimals digits x 10^exponent of one exponent: the sum of their digits, and of the digits'
    // squares as squaresHigh x 2^128 + squares.
    struct Power {
        int exponent = 0;
        Int128 sum = 0;
        UInt128 squares = 0;
        uint64_t squaresHigh = 0;
    };
    int64_t count = 0;
    double lo = 0.0, hi = 0.0;
    std::vector<Power> powers;
};
ValueSums sumValues(const double* y, int n);

// The same of packed decimals (DecimalCodes.h, packDecimal; kHoleCode for none), read without a
// double made of each: the numbers of decimals among them, fewest and most, and where those lie
// at most kMostDecimalsApart apart (every value a whole number of 10^-most in 64 bits: codes below
// 2^27 times at most 10^10) the smallest and the largest value as such whole numbers.
inline constexpr int kMostDecimalsApart = 10;
inline constexpr int64_t kWholePowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000, 10000000000};
struct DecimalSums {
    ValueSums sums;
    int fewest = 0, most = 0;
    int64_t low = 0, high = 0;
};
DecimalSums sumDecimals(std::span<const std::int32_t> decimals);

// Sets s.mean and s.standardDeviation of the values whose sumValues are `sums` (count >= 1).
// s.minimum and s.maximum hold the smallest and largest value already.
void setMeanAndDeviation(Statistics& s, const ValueSums& sums);

} // namespace platform::chart::detail
