#include "platform/chart/MeanAndDeviation.h"

#include "platform/vbrt/Vbrt.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::chart::detail {

namespace {

// A number as the sum of two doubles, the second far below the last digit of the first: about
// 106 binary digits, enough that the rounding of a quotient or a root of such numbers stays far
// below the digits a statistic shows.
struct Pair {
    double hi;
    double lo;
};

// a + b and the error of its rounding, exactly.
Pair twoSum(double a, double b)
{
    const double s = a + b;
    const double z = s - a;
    return {s, (a - (s - z)) + (b - z)};
}

// a x b and the error of its rounding, exactly.
Pair twoProduct(double a, double b)
{
    const double p = a * b;
    return {p, std::fma(a, b, -p)};
}

Pair quotient(Pair a, Pair b)
{
    const double q = a.hi / b.hi;
    const Pair p = twoProduct(q, b.hi);
    // What is left of a after q x b, and its share of b.
    const double rest = (((a.hi - p.hi) - p.lo) + a.lo) - q * b.lo;
    return twoSum(q, rest / b.hi);
}

// The root of a > 0.
Pair squareRoot(Pair a)
{
    const double r = std::sqrt(a.hi);
    const Pair p = twoProduct(r, r);
    const double rest = ((a.hi - p.hi) - p.lo) + a.lo;
    return twoSum(r, rest / (2.0 * r));
}

Pair exactly(Int128 v)
{
    const double hi = double(v);
    return {hi, double(v - Int128(hi))};
}

// All values are one number: that number is their mean, and they do not spread.
bool allAlike(Statistics& s)
{
    if (s.minimum != s.maximum)
        return false;
    s.mean = s.minimum + 0.0; // -0 and 0 are one number: 0
    s.standardDeviation = 0.0;
    return true;
}

// The mean and the deviation as the statistics give them: at the precision of the values.
void finish(Statistics& s, double mean, double deviation)
{
    const double largest = std::max(std::fabs(s.minimum), std::fabs(s.maximum));
    s.mean = vb::RoundAtDigitsOf(mean, largest);
    s.standardDeviation = vb::RoundAtDigitsOf(deviation, largest);
}

// Values whose largest magnitude lies beyond 2^±kFarExponent are summed as their multiples by a
// power of two that brings the largest near 1: a sum of up to 2^31 such values, or a square, then
// neither leaves the double range nor loses the digits of a spread of a 2^-60th of the largest.
constexpr int kFarExponent = 400;

Pair scaledSum(const double* y, int n, double scale)
{
    double sum = 0.0, error = 0.0;
    for (int i = 0; i < n; ++i) {
        if (isHole(y[i]))
            continue;
        const Pair p = twoSum(sum, y[i] * scale);
        sum = p.hi;
        error += p.lo;
    }
    return {sum, error};
}

// The values are read two at a time where the processor has two-double registers: every step
// below is done on both at once, each lane keeping sums of its own, joined at the end. A hole
// counts as 0 in a sum (which adds nothing, exactly), as +inf to the smallest and -inf to the
// largest. The last value of an odd count, and every value elsewhere, goes one at a time.

// One value into the sums of sumValues.
void addValue(ValueSums& sums, double v)
{
    if (isHole(v))
        return;
    sums.lo = std::min(sums.lo, v);
    sums.hi = std::max(sums.hi, v);
    const Pair p = twoSum(sums.sum, v);
    sums.sum = p.hi;
    sums.error += p.lo;
    ++sums.count;
}

// The square of one value's distance (times scale) from `mean` into total + error.
void addSquare(Pair& total, double v, double mean, double scale)
{
    if (isHole(v))
        return;
    const double d = v * scale - mean;
    const Pair p = twoSum(total.hi, d * d);
    total.hi = p.hi;
    total.lo += p.lo;
}

#if defined(__SSE2__)

// Lanes that hold a value: no hole, not NaN, not infinite.
__m128d valueLanes(__m128d v)
{
    const __m128d magnitude = _mm_and_pd(v, _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF)));
    return _mm_and_pd(_mm_cmpneq_pd(v, _mm_set1_pd(kHole)),
                      _mm_cmple_pd(magnitude, _mm_set1_pd(std::numeric_limits<double>::max())));
}

// sum + a and the rounding error of each lane's addition, added to error.
void addLanes(__m128d& sum, __m128d& error, __m128d a)
{
    const __m128d t = _mm_add_pd(sum, a);
    const __m128d z = _mm_sub_pd(t, sum);
    error = _mm_add_pd(error, _mm_add_pd(_mm_sub_pd(sum, _mm_sub_pd(t, z)), _mm_sub_pd(a, z)));
    sum = t;
}

// The two lanes' sums (each with its error) as one.
Pair joined(__m128d sum, __m128d error)
{
    double s[2], e[2];
    _mm_storeu_pd(s, sum);
    _mm_storeu_pd(e, error);
    const Pair p = twoSum(s[0], s[1]);
    return {p.hi, e[0] + e[1] + p.lo};
}

#endif

// The sum of the squares of the distances of the values (times scale) from `mean`, with the
// error of every addition kept apart; right to a few units of its last digit.
template <bool Scaled>
double squaresAbout(const double* y, int n, double mean, double scale)
{
    int i = 0;
    Pair total{0.0, 0.0};
#if defined(__SSE2__)
    const __m128d m = _mm_set1_pd(mean), factor = _mm_set1_pd(scale);
    __m128d sum = _mm_setzero_pd(), error = _mm_setzero_pd();
    for (; i + 2 <= n; i += 2) {
        const __m128d v = _mm_loadu_pd(y + i);
        const __m128d d = _mm_and_pd(_mm_sub_pd(Scaled ? _mm_mul_pd(v, factor) : v, m), valueLanes(v));
        addLanes(sum, error, _mm_mul_pd(d, d));
    }
    total = joined(sum, error);
#endif
    for (; i < n; ++i)
        addSquare(total, y[i], mean, Scaled ? scale : 1.0);
    return total.hi + total.lo;
}

} // namespace

void setMeanAndDeviation(Statistics& s, int64_t count, int64_t sum, Int128 squares, double scale)
{
    if (allAlike(s))
        return;
    // The values are the codes over count x scale; n x (sum of squares) - sum^2 is n^2 times the
    // spread of the codes about their mean.
    const Pair denominator = exactly(Int128(count) * int64_t(scale));
    const Pair mean = quotient(exactly(sum), denominator);
    const Int128 spread = Int128(count) * squares - Int128(sum) * sum;
    const Pair deviation = quotient(squareRoot(exactly(spread)), denominator);
    finish(s, mean.hi, deviation.hi);
}

ValueSums sumValues(const double* y, int n)
{
    ValueSums sums;
    sums.lo = std::numeric_limits<double>::infinity();
    sums.hi = -sums.lo;
    int i = 0;
#if defined(__SSE2__)
    const __m128d noLow = _mm_set1_pd(sums.lo), noHigh = _mm_set1_pd(sums.hi);
    __m128d lo = noLow, hi = noHigh, sum = _mm_setzero_pd(), error = _mm_setzero_pd();
    __m128i count = _mm_setzero_si128();
    for (; i + 2 <= n; i += 2) {
        const __m128d v = _mm_loadu_pd(y + i);
        const __m128d value = valueLanes(v);
        const __m128d a = _mm_and_pd(v, value);
        // As std::min(lo, v) and std::max(hi, v): the kept one where they are equal.
        lo = _mm_min_pd(_mm_or_pd(a, _mm_andnot_pd(value, noLow)), lo);
        hi = _mm_max_pd(_mm_or_pd(a, _mm_andnot_pd(value, noHigh)), hi);
        addLanes(sum, error, a);
        count = _mm_sub_epi64(count, _mm_castpd_si128(value)); // a value lane is all ones: -1
    }
    double l[2], h[2];
    int64_t c[2];
    _mm_storeu_pd(l, lo);
    _mm_storeu_pd(h, hi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(c), count);
    sums.lo = std::min(l[0], l[1]);
    sums.hi = std::max(h[0], h[1]);
    sums.count = c[0] + c[1];
    const Pair total = joined(sum, error);
    sums.sum = total.hi;
    sums.error = total.lo;
#endif
    for (; i < n; ++i)
        addValue(sums, y[i]);
    return sums;
}

void setMeanAndDeviation(Statistics& s, const double* y, int n, const ValueSums& sums)
{
    if (allAlike(s))
        return;
    const int64_t count = sums.count;
    double sum = sums.sum, error = sums.error;
    const int exponent = std::ilogb(std::max(std::fabs(s.minimum), std::fabs(s.maximum)));
    const bool far = exponent > kFarExponent || exponent < -kFarExponent;
    const double scale = far ? std::ldexp(1.0, -exponent) : 1.0;
    if (far) {
        const Pair p = scaledSum(y, n, scale);
        sum = p.hi;
        error = p.lo;
    }
    const Pair mean = quotient(twoSum(sum, error), {double(count), 0.0});
    // The squares about mean.hi exceed those about the mean by count x mean.lo^2.
    const double squares = far ? squaresAbout<true>(y, n, mean.hi, scale) : squaresAbout<false>(y, n, mean.hi, 1.0);
    const double variance = std::max(squares / double(count) - mean.lo * mean.lo, 0.0);
    finish(s, mean.hi / scale, std::sqrt(variance) / scale);
}

} // namespace platform::chart::detail
