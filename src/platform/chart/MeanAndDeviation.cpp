#include "platform/chart/MeanAndDeviation.h"

#include "platform/vbrt/Vbrt.h"

#include <algorithm>
#include <cmath>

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

// The sum of the squares of the distances of the values (times scale) from `mean`; the error of
// each addition carried into the next (all terms are positive, so the sum is right to a few
// units of its last digit).
template <bool Scaled>
double squaresAbout(const double* y, int n, double mean, double scale)
{
    double total = 0.0, lost = 0.0;
    for (int i = 0; i < n; ++i) {
        const double v = y[i];
        if (isHole(v))
            continue;
        const double d = (Scaled ? v * scale : v) - mean;
        const double term = d * d - lost;
        const double t = total + term;
        lost = (t - total) - term;
        total = t;
    }
    return total - lost;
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

void setMeanAndDeviation(Statistics& s, const double* y, int n, int64_t count, double sum, double error)
{
    if (allAlike(s))
        return;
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
