#include "platform/chart/MeanAndDeviation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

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

Pair added(Pair a, Pair b)
{
    const Pair s = twoSum(a.hi, b.hi);
    return twoSum(s.hi, s.lo + a.lo + b.lo);
}

Pair product(Pair a, Pair b)
{
    const Pair p = twoProduct(a.hi, b.hi);
    return twoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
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
    s.deviationDigits = {0, 0, true};
    return true;
}

// ---------------------------------------------------------------------------------------------
// Rounding a statistic at decimal digits that are right

// (hi + lo) x 2^twos x 10^tens.
struct Number {
    Pair x{0.0, 0.0};
    int twos = 0;
    int tens = 0;
};

// The same number with hi between 0.5 and 1 in magnitude.
Number normalised(const Number& a)
{
    if (a.x.hi == 0)
        return a;
    int e = 0;
    std::frexp(a.x.hi, &e);
    return {{std::ldexp(a.x.hi, -e), std::ldexp(a.x.lo, -e)}, a.twos + e, a.tens};
}

// 10^q (as a number of twos only), to about 100 binary digits.
Number powerOfTen(int q)
{
    Number r{{1.0, 0.0}};
    Number base = normalised({{10.0, 0.0}});
    for (unsigned k = unsigned(std::abs(q)); k != 0; k >>= 1) {
        if (k & 1u)
            r = normalised({product(r.x, base.x), r.twos + base.twos});
        base = normalised({product(base.x, base.x), 2 * base.twos});
    }
    if (q < 0)
        r = normalised({quotient({1.0, 0.0}, r.x), -r.twos});
    return r;
}

// The magnitude of a in units of 10^place, and what one unit of a's pair is in those units.
struct Shifted {
    Pair t;
    double unit;
};

Shifted shifted(const Number& number, int place)
{
    // Multiplied as numbers near 1: a subnormal factor would lose its digits.
    const Number a = normalised(number);
    const Number f = powerOfTen(a.tens - place);
    const Pair m = product(a.x.hi < 0 ? Pair{-a.x.hi, -a.x.lo} : a.x, f.x);
    const int twos = a.twos + f.twos;
    return {{std::ldexp(m.hi, twos), std::ldexp(m.lo, twos)}, std::ldexp(f.x.hi, number.twos + f.twos)};
}

// a rounded half to even at 10^place, where every number within `error` of a (error x 2^twos x
// 10^tens) rounds there alike, or `always`; none where they do not, or where it would take more
// than 18 digits.
std::optional<StatisticDigits> roundedAt(const Number& a, double error, int place, bool always = false)
{
    if (a.x.hi == 0)
        return StatisticDigits{0, 0, true};
    const Shifted s = shifted(a, place);
    if (!(s.t.hi < 1e18))
        return std::nullopt;
    // Past 2^53 the whole number lies between hi's neighbours: lo says where.
    const double whole = std::nearbyint(s.t.hi);
    double rest = (s.t.hi - whole) + s.t.lo;
    const double step = std::nearbyint(rest);
    int64_t digits = int64_t(whole) + int64_t(step);
    rest -= step;
    if (rest > 0.5 || (rest == 0.5 && digits % 2 != 0)) {
        ++digits;
        rest -= 1.0;
    } else if (rest < -0.5 || (rest == -0.5 && digits % 2 != 0)) {
        --digits;
        rest += 1.0;
    }
    // How far the number may lie from a: the error given, and that of this arithmetic.
    const double margin = error * s.unit + s.t.hi * 0x1p-96;
    if (!always && !(std::fabs(rest) + margin < 0.5))
        return std::nullopt;
    int exponent = place;
    while (digits != 0 && digits % 10 == 0) {
        digits /= 10;
        ++exponent;
    }
    return StatisticDigits{a.x.hi < 0 ? -digits : digits, digits == 0 ? 0 : exponent, true};
}

// The place (a power of ten) of a's first significant digit; a is not 0.
int firstPlace(const Number& a)
{
    int first = int(std::floor(std::log10(std::fabs(a.x.hi)) + a.twos * std::log10(2.0))) + a.tens;
    // The logarithm may be a step off next to a power of ten.
    const Pair t = shifted(a, first).t;
    if (t.hi + t.lo >= 10.0)
        ++first;
    else if (t.hi + t.lo < 1.0)
        --first;
    return first;
}

// a rounded at its `digits`-th significant digit (see roundedAt).
std::optional<StatisticDigits> roundedToDigits(const Number& a, double error, int digits, bool always = false)
{
    if (a.x.hi == 0)
        return StatisticDigits{0, 0, true};
    return roundedAt(a, error, firstPlace(a) - digits + 1, always);
}

// The double nearest to d; none beyond the double range.
std::optional<double> valueOf(const StatisticDigits& d)
{
    char text[64];
    auto end = std::to_chars(text, text + 30, d.digits).ptr;
    *end++ = 'e';
    end = std::to_chars(end, text + 62, d.exponent).ptr;
    *end = '\0';
    // Digits and an exponent only: no decimal mark for the locale to read.
    const double v = std::strtod(text, nullptr);
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

// The fewest decimal digits that read back as v (finite).
StatisticDigits shortestDigits(double v)
{
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, v, std::chars_format::scientific);
    const char* p = text;
    const bool negative = *p == '-';
    p += negative ? 1 : 0;
    int64_t digits = 0;
    int count = 0;
    for (; p < written.ptr && *p != 'e'; ++p) {
        if (*p != '.') {
            digits = digits * 10 + (*p - '0');
            ++count;
        }
    }
    int exponent = 0;
    if (p < written.ptr) {
        ++p;
        p += p < written.ptr && *p == '+' ? 1 : 0;
        std::from_chars(p, written.ptr, exponent);
    }
    StatisticDigits d{negative ? -digits : digits, exponent - (count - 1), true};
    while (d.digits != 0 && d.digits % 10 == 0) {
        d.digits /= 10;
        ++d.exponent;
    }
    return d;
}

// -1, 0 or 1 as a is below, equal to or above b.
int compared(const StatisticDigits& a, const StatisticDigits& b)
{
    const int sa = (a.digits > 0) - (a.digits < 0);
    const int sb = (b.digits > 0) - (b.digits < 0);
    if (sa != sb)
        return sa < sb ? -1 : 1;
    if (sa == 0)
        return 0;
    const auto magnitude = [](int64_t v) { return Int128(v < 0 ? -v : v); };
    const auto lead = [&](const StatisticDigits& d) {
        int n = 0;
        for (Int128 v = magnitude(d.digits); v != 0; v /= 10)
            ++n;
        return d.exponent + n - 1;
    };
    const int la = lead(a), lb = lead(b);
    int order = 0;
    if (la != lb) {
        order = la < lb ? -1 : 1;
    } else {
        // The same first place: at most 18 digits below it each.
        Int128 x = magnitude(a.digits), y = magnitude(b.digits);
        for (int i = std::min(a.exponent, b.exponent); i < a.exponent; ++i)
            x *= 10;
        for (int i = std::min(a.exponent, b.exponent); i < b.exponent; ++i)
            y *= 10;
        order = x < y ? -1 : x > y ? 1 : 0;
    }
    return sa > 0 ? order : -order;
}

// The decimal exponent of error x 2^twos x 10^tens (error > 0).
int placeOfError(const Number& a, double error)
{
    return int(std::floor(std::log10(error) + a.twos * std::log10(2.0))) + a.tens;
}

// Sets the mean and the deviation of s from `mean` and `deviation`, each known to lie within its
// error (in its own units) of the statistic of the decimals the values stand for: each is
// rounded at digits of its own that every number within its error rounds to alike. s.minimum
// and s.maximum hold the smallest and the largest value, which differ.
void finish(Statistics& s, const Number& mean, double meanError, const Number& deviation, double deviationError)
{
    const StatisticDigits low = shortestDigits(s.minimum), high = shortestDigits(s.maximum);
    const auto take = [](const std::optional<StatisticDigits>& d, StatisticDigits& digits, double& value) {
        const std::optional<double> v = d ? valueOf(*d) : std::nullopt;
        if (v) {
            digits = *d;
            value = *v;
        }
        return v.has_value();
    };

    // The mean at fifteen digits of its own, or at sixteen or seventeen where fewer would fall on
    // or beyond the smallest or the largest value; where the values do not decide those digits,
    // at the finest place they do.
    const auto inside = [&](const std::optional<StatisticDigits>& d, bool strictly) {
        if (!d)
            return false;
        const int a = compared(low, *d), b = compared(*d, high);
        return strictly ? a < 0 && b < 0 : a <= 0 && b <= 0;
    };
    bool done = false;
    for (const int digits : {15, 16, 17}) {
        const std::optional<StatisticDigits> d = roundedToDigits(mean, meanError, digits);
        if (inside(d, true) && (done = take(d, s.meanDigits, s.mean)))
            break;
    }
    if (!done && mean.x.hi != 0) {
        int place = firstPlace(mean) - 13;
        if (meanError > 0)
            place = std::max(place, placeOfError(mean, meanError));
        for (const int last = place + 40; !done && place < last; ++place) {
            const std::optional<StatisticDigits> d = roundedAt(mean, meanError, place);
            done = inside(d, false) && take(d, s.meanDigits, s.mean);
        }
    }
    if (!done)
        take(roundedToDigits(mean, 0.0, 17, true), s.meanDigits, s.mean);

    // The deviation at fifteen digits of its own (at sixteen or seventeen where fifteen is not
    // decided or would pass the double range), never 0: values that differ spread.
    done = false;
    for (const int digits : {15, 16, 17}) {
        if ((done = take(roundedToDigits(deviation, deviationError, digits), s.deviationDigits, s.standardDeviation)))
            break;
    }
    if (!done && deviation.x.hi != 0) {
        int place = firstPlace(deviation) - 13;
        for (const int last = place + 40; !done && place < last; ++place) {
            const std::optional<StatisticDigits> d = roundedAt(deviation, deviationError, place);
            if (d && d->digits == 0)
                break;
            done = take(d, s.deviationDigits, s.standardDeviation);
        }
    }
    if (!done)
        take(roundedToDigits(deviation, 0.0, 15, true), s.deviationDigits, s.standardDeviation);
}

// ---------------------------------------------------------------------------------------------
// Values as decimal codes

// Values that are decimals of at most fifteen significant digits under one power of ten (or whole
// numbers up to 2^53) are worked out exactly as the decimals they stand for: value = code x
// 10^-tens, the one decimal of so few digits that reads back as the value.
constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kExactPowers = 22;
constexpr double kMostWhole = 0x1p53;
constexpr double kMostCode = 999999999999999.0;

bool isValue(double v)
{
    return !isHole(v) && std::isfinite(v);
}

// The codes of values under 10^-tens.
class DecimalCodes {
public:
    explicit DecimalCodes(int tens) : m_tens(tens)
    {
        if (std::abs(tens) > kExactPowers) {
            m_up = powerOfTen(tens);
            m_down = powerOfTen(-tens);
        }
    }

    // The code of v (finite), when it has one.
    bool code(double v, int64_t& code) const
    {
        double c = 0.0;
        if (m_tens >= 0 && m_tens <= kExactPowers) {
            // Both exact: the division is the double nearest to the decimal.
            c = std::nearbyint(v * kPowers[m_tens]);
            if (!(std::fabs(c) <= (m_tens == 0 ? kMostWhole : kMostCode)) || c / kPowers[m_tens] != v)
                return false;
        } else if (m_tens < 0 && m_tens >= -kExactPowers) {
            c = std::nearbyint(v / kPowers[-m_tens]);
            if (!(std::fabs(c) <= kMostCode) || c * kPowers[-m_tens] != v)
                return false;
        } else if (std::fabs(v) < std::numeric_limits<double>::min()) {
            // A subnormal value has fewer digits than fifteen that read back as it: it stands
            // for the shortest of them.
            const StatisticDigits d = shortestDigits(v);
            if (d.exponent < -m_tens || m_tens + d.exponent > 15)
                return false;
            c = double(d.digits);
            for (int k = 0; k < m_tens + d.exponent; ++k)
                c *= 10.0;
            if (!(std::fabs(c) <= kMostCode))
                return false;
        } else {
            c = nearest(v);
            if (!(std::fabs(c) <= kMostCode) || !readsBack(c, v))
                return false;
        }
        code = int64_t(c);
        return true;
    }

    // The whole number nearest to v x 10^tens (at most about 2^53 in magnitude).
    double nearest(double v) const
    {
        if (std::abs(m_tens) <= kExactPowers)
            return std::nearbyint(m_tens >= 0 ? v * kPowers[m_tens] : v / kPowers[-m_tens]);
        int e = 0;
        const double m = std::frexp(v, &e);
        const Pair p = product({m, 0.0}, m_up.x);
        const Pair t{std::ldexp(p.hi, m_up.twos + e), std::ldexp(p.lo, m_up.twos + e)};
        if (!(std::fabs(t.hi) < 1e17))
            return t.hi;
        // Past 2^53 the whole number lies between hi's neighbours: lo says where.
        const double whole = std::nearbyint(t.hi);
        return whole + std::nearbyint((t.hi - whole) + t.lo);
    }

    int tens() const { return m_tens; }

private:
    // Whether the decimal c x 10^-tens reads back as v: it lies nearer to v than half a unit of
    // v's last binary place (worked out where c x 10^-tens is near c).
    bool readsBack(double c, double v) const
    {
        const Pair back = product({c, 0.0}, m_down.x);
        const Pair off = added(back, {-std::ldexp(v, -m_down.twos), 0.0});
        const double half = std::ldexp(1.0, std::max(std::ilogb(v), -1022) - 53 - m_down.twos);
        return v == 0 ? c == 0 : std::fabs(off.hi + off.lo) < half * (1.0 - 0x1p-40);
    }

    int m_tens;
    Number m_up, m_down;
};

// The decimal exponent of the first digit of v > 0.
int firstPlaceOf(double v)
{
    return firstPlace({{v, 0.0}});
}

// Sets s.mean and s.standardDeviation exactly from the values' decimal codes, when they have
// them under one power of ten; false otherwise (s untouched).
bool decimalStatistics(Statistics& s, const double* y, int n, const ValueSums& sums)
{
    const double largest = std::max(std::fabs(s.minimum), std::fabs(s.maximum));
    // The least power of ten every value has a code under (it only grows: a code under one is one
    // under the next, unless it grows too long, which the second reading finds), from the one
    // that gives the largest value one digit; at most the one that gives it fifteen (or whole
    // numbers their codes).
    const int top = firstPlaceOf(largest);
    const int most = std::max(14 - top, 0);
    DecimalCodes codes(largest >= 1 && largest <= kMostWhole ? 0 : -top);
    int64_t code = 0;
    for (int i = 0; i < n; ++i) {
        if (!isValue(y[i]))
            continue;
        while (!codes.code(y[i], code)) {
            if (codes.tens() >= most)
                return false;
            codes = DecimalCodes(codes.tens() + 1);
        }
    }
    // The codes' sum and sum of squares about a code near their mean, exactly.
    const int64_t centre = int64_t(codes.nearest((sums.sum + sums.error) / double(sums.count)));
    Int128 first = 0, second = 0;
    for (int i = 0; i < n; ++i) {
        if (!isValue(y[i]))
            continue;
        if (!codes.code(y[i], code))
            return false;
        const int64_t d = code - centre;
        first += d;
        if (__builtin_add_overflow(second, Int128(d) * d, &second))
            return false;
    }
    const Pair count{double(sums.count), 0.0};
    const Pair shift = quotient(exactly(first), count);
    const Pair variance = added(quotient(exactly(second), count), product(shift, Pair{-shift.hi, -shift.lo}));
    if (!(variance.hi > 0))
        return false;
    const Number mean{added({double(centre), 0.0}, shift), 0, -codes.tens()};
    const Number deviation{squareRoot(variance), 0, -codes.tens()};
    finish(s, mean, std::fabs(mean.x.hi) * 0x1p-90, deviation, deviation.x.hi * 0x1p-70);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Values as doubles

// Values whose largest magnitude lies beyond 2^±kFarExponent are summed as their multiples by a
// power of two that brings the largest near 1 (subnormal values, whose power would pass the
// double range, as far as it reaches): a sum of up to 2^31 such values, or a square, then neither
// leaves the double range nor loses the digits of a spread of a 2^-60th of the largest.
constexpr int kFarExponent = 400;
constexpr int kMostScaling = 1000;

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
    // The values are the codes over scale, a power of ten; n x (sum of squares) - sum^2 is n^2
    // times the spread of the codes about their mean. All exact but the quotient and the root.
    const int tens = -int(std::lround(std::log10(scale)));
    const Pair n{double(count), 0.0};
    const Number mean{quotient(exactly(sum), n), 0, tens};
    const Int128 spread = Int128(count) * squares - Int128(sum) * sum;
    const Number deviation{quotient(squareRoot(exactly(spread)), n), 0, tens};
    finish(s, mean, std::fabs(mean.x.hi) * 0x1p-90, deviation, deviation.x.hi * 0x1p-90);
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
    if (allAlike(s) || decimalStatistics(s, y, n, sums))
        return;
    // Values without decimal codes: worked out from the doubles, which stand for their decimals
    // to half a unit of their last binary place; the statistics of the decimals lie within that
    // of the statistics of the doubles.
    const int64_t count = sums.count;
    double sum = sums.sum, error = sums.error;
    const double largest = std::max(std::fabs(s.minimum), std::fabs(s.maximum));
    const int exponent = std::max(std::ilogb(largest), -kMostScaling);
    const bool far = exponent > kFarExponent || exponent < -kFarExponent;
    const double scale = far ? std::ldexp(1.0, -exponent) : 1.0;
    const int twos = far ? exponent : 0;
    if (far) {
        const Pair p = scaledSum(y, n, scale);
        sum = p.hi;
        error = p.lo;
    }
    const Pair mean = quotient(twoSum(sum, error), {double(count), 0.0});
    // The squares about mean.hi exceed those about the mean by count x mean.lo^2.
    const double squares = far ? squaresAbout<true>(y, n, mean.hi, scale) : squaresAbout<false>(y, n, mean.hi, 1.0);
    const double variance = std::max(squares / double(count) - mean.lo * mean.lo, 0.0);
    const double deviation = std::sqrt(variance);
    // Half a unit of the last binary place of the largest value, in the scaled units; the sums'
    // own errors (each addition's kept, their sum's far below) and the deviation's.
    const double half = std::ldexp(1.0, std::max(std::ilogb(largest), -1022) - 53 - twos);
    const double sumsError = largest * scale * double(count) * 0x1p-100;
    finish(s, {mean, twos, 0}, half + sumsError, {{deviation, 0.0}, twos, 0}, half + sumsError + deviation * 0x1p-48);
}

} // namespace platform::chart::detail
