#include "platform/chart/MeanAndDeviation.h"

#include "platform/chart/DecimalCodes.h"
#include "platform/decimal/Decimals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::chart::detail {

namespace {

using decimal::Decimal;
using decimal::ExactMagnitude;
using decimal::WholeNumber;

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

void take(const Decimal& d, StatisticDigits& digits, double& value)
{
    digits = {d.digits, d.exponent, true};
    value = decimal::valueOf(d);
}

// Sets the mean and the deviation of s from the exact sums of the decimals the values stand for:
// `count` values whose sum is sum x 10^tens and whose sum of squares is squares x 10^(2 x tens).
// The mean is rounded half to even at its fifteenth significant digit, or at its sixteenth or
// seventeenth where fewer would fall on or beyond the smallest or the largest value; the
// deviation (divisor n) at its fifteenth, or further where that would pass the double range.
// s.minimum and s.maximum hold the smallest and the largest value, which differ.
void finish(Statistics& s, int64_t count, const WholeNumber& sum, const WholeNumber& squares, int tens)
{
    const Decimal low = decimal::shortestDecimal(s.minimum), high = decimal::shortestDecimal(s.maximum);
    const uint64_t n = uint64_t(count);

    const ExactMagnitude mean(sum, tens, 1, n);
    Decimal meanDigits;
    if (!mean.isZero()) {
        const int first = mean.firstPlace();
        for (const int digits : {15, 16, 17}) {
            const int place = first - digits + 1;
            const int64_t digitsThere = mean.roundedAt(place);
            const Decimal d = decimal::normalised({sum.sign() < 0 ? -digitsThere : digitsThere, place});
            meanDigits = d;
            if (decimal::compare(low, d) < 0 && decimal::compare(d, high) < 0)
                break;
        }
    }
    take(meanDigits, s.meanDigits, s.mean);

    // n^2 times the spread of the values about their mean: n x (sum of squares) - sum^2, which is
    // more than 0 where values differ, so their deviation never rounds to 0.
    WholeNumber spread = squares * n;
    spread -= sum * sum;
    const ExactMagnitude deviation(spread, 2 * tens, 2, n);
    const int first = deviation.firstPlace();
    for (const int digits : {15, 16, 17}) {
        const int place = first - digits + 1;
        take(decimal::normalised({deviation.roundedAt(place), place}), s.deviationDigits, s.standardDeviation);
        if (std::isfinite(s.standardDeviation))
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// Summing the decimals of doubles

// Values read under one power of ten 10^-tens while they have a code there: value = code x
// 10^-tens with at most fifteen digits in the code (or a whole number up to 2^53 under 10^0),
// the one decimal of so few digits that reads back as the value, so the shortest one. Tested
// without a text: the code is the value times the power (or over it) rounded, and it is the
// value's code when the correctly rounded quotient (product) of the two exact numbers gives the
// value back. Powers up to 10^22 are exact doubles; values that need others take their shortest
// decimal one by one, and so do values written at full precision (sixteen or seventeen digits,
// more than a code holds): those in whole-number steps (decimal::quickShortest), each summed on
// the power of its decimal's last digit.
constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kExactPowers = 22;
constexpr double kMostWhole = 0x1p53;
constexpr double kMostCode = 999999999999999.0;

// The whole number nearest to t (|t| at most 2^53), halves to even.
int64_t nearestWhole(double t)
{
#if defined(__SSE2__)
    return _mm_cvtsd_si64(_mm_set_sd(t)); // the default rounding: to nearest, halves to even
#else
    return int64_t(std::nearbyint(t));
#endif
}

// The sums of a run of codes read under one power of ten: of the codes, and of their squares as
// squaresHigh x 2^128 + squares.
struct Run {
    Int128 sum = 0;
    UInt128 squares = 0;
    uint64_t squaresHigh = 0;

    void addSquares(UInt128 v)
    {
        squares += v;
        squaresHigh += squares < v ? 1 : 0;
    }
    void add(int64_t code)
    {
        sum += code;
        const uint64_t magnitude = code < 0 ? 0 - uint64_t(code) : uint64_t(code);
        addSquares(UInt128(magnitude) * magnitude);
    }
    bool empty() const { return sum == 0 && squares == 0 && squaresHigh == 0; }
};

#if defined(__SSE2__)

// The sums of codes below 2^51 as two lanes keep them, each lane in 64 bits: the codes (signed,
// wrapping) and their squares in three parts, the code being high x 2^26 + low: high^2, high x
// low and low^2. 2048 steps of a lane fit them all; then they go into a Run.
struct Lanes {
    __m128i sum = _mm_setzero_si128();
    __m128i high = _mm_setzero_si128();
    __m128i middle = _mm_setzero_si128();
    __m128i low = _mm_setzero_si128();

    static constexpr int kSteps = 2048;

    void add(__m128i code, __m128i negative)
    {
        sum = _mm_add_epi64(sum, code);
        const __m128i magnitude = _mm_sub_epi64(_mm_xor_si128(code, negative), negative);
        const __m128i h = _mm_srli_epi64(magnitude, 26);
        const __m128i l = _mm_and_si128(magnitude, _mm_set1_epi64x((int64_t(1) << 26) - 1));
        high = _mm_add_epi64(high, _mm_mul_epu32(h, h));
        middle = _mm_add_epi64(middle, _mm_mul_epu32(h, l));
        low = _mm_add_epi64(low, _mm_mul_epu32(l, l));
    }
    void into(Run& run)
    {
        uint64_t s[2], h[2], m[2], l[2];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(s), sum);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(h), high);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(m), middle);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(l), low);
        run.sum += Int128(int64_t(s[0])) + Int128(int64_t(s[1]));
        run.addSquares((UInt128(h[0]) + h[1]) << 52);
        run.addSquares((UInt128(m[0]) + m[1]) << 27);
        run.addSquares(UInt128(l[0]) + l[1]);
        *this = {};
    }
};

// Values read two at a time under one power of ten 10^-tens (the factor), the codes below
// `most` into the lanes, the extremes and the pairs read kept as the lanes keep them.
struct Pairs {
    __m128d factor, most, lo, hi;
    Lanes lanes;
    int64_t count = 0;

    // Pairs of values from y[i] to y[end - 1] (end - i even) while both have codes; yields the
    // index of the first pair that has not (end when every one has). The codes are the rounded
    // quotients made in the lanes: t + 1.5 x 2^52 rounds t below 2^51 to a whole number, whose
    // binary digits are then the code's. A hole, NaN and the infinities pass `most` or compare
    // as no number. Called apart from the reading of single values, so that all it keeps stays
    // in registers.
    template <bool Up>
    [[gnu::noinline]] int read(const double* y, int i, int end)
    {
        const __m128d magic = _mm_set1_pd(0x1.8p52);
        const __m128d sign = _mm_castsi128_pd(_mm_set1_epi64x(int64_t(0x8000000000000000ULL)));
        const __m128d f = factor, m = most;
        __m128d low = lo, high = hi;
        Lanes sums = lanes;
        const int first = i;
        for (; i < end; i += 2) {
            const __m128d v = _mm_loadu_pd(y + i);
            const __m128d t = Up ? _mm_mul_pd(v, f) : _mm_div_pd(v, f);
            const __m128d r = _mm_add_pd(t, magic);
            const __m128d whole = _mm_sub_pd(r, magic);
            const __m128d back = Up ? _mm_div_pd(whole, f) : _mm_mul_pd(whole, f);
            const __m128d coded = _mm_and_pd(_mm_cmpeq_pd(back, v), _mm_cmple_pd(_mm_andnot_pd(sign, t), m));
            if (_mm_movemask_pd(coded) != 3)
                break;
            low = _mm_min_pd(v, low);
            high = _mm_max_pd(v, high);
            sums.add(_mm_sub_epi64(_mm_castpd_si128(r), _mm_castpd_si128(magic)), _mm_castpd_si128(_mm_cmplt_pd(v, _mm_setzero_pd())));
        }
        lo = low;
        hi = high;
        lanes = sums;
        count += (i - first) / 2;
        return i;
    }
};

#endif

class Summing {
public:
    explicit Summing(ValueSums& sums) : m_sums(sums) {}

    void read(const double* y, int n)
    {
        for (int i = 0; i < n;)
            i = m_tens >= 0 ? readRun<true>(y, i, n) : readRun<false>(y, i, n);
        flush();
        for (int tens = 0; tens <= decimal::kMostQuickTens; ++tens) {
            if (!m_quick[size_t(tens)].empty())
                add(-tens, m_quick[size_t(tens)]);
        }
    }

private:
    // After a value of a long decimal (sixteen digits or more: a double written at full
    // precision) this many values are read one at a time for their decimals
    // (decimal::quickShortest), then codes are tried again.
    static constexpr int kLongStretch = 4096;
    static constexpr int64_t kShortMost = 1000000000000000; // 10^15: sixteen digits from here

    // Values from y[i] on while the power stays; yields the index of the first value read under
    // another one (n at the end). Two at a time where the processor has two-double registers
    // (Pairs); a pair that is not two values with codes there (a hole, no number, a value of other
    // digits) goes one value at a time, and so do the values after a long decimal.
    template <bool Up>
    int readRun(const double* y, int i, int n)
    {
#if defined(__SSE2__)
        Pairs pairs;
        pairs.factor = _mm_set1_pd(kPowers[std::abs(m_tens)]);
        pairs.most = _mm_set1_pd(std::min(m_tens == 0 ? kMostWhole : kMostCode, 0x1p51));
        pairs.lo = _mm_set1_pd(m_sums.lo);
        pairs.hi = _mm_set1_pd(m_sums.hi);
        bool changed = false;
        while (i + 2 <= n && !changed) {
            if (m_longLeft > 0) {
                i = readLong(y, i, n);
                continue;
            }
            const int end = i + 2 * std::min(Lanes::kSteps, (n - i) / 2);
            i = pairs.read<Up>(y, i, end);
            pairs.lanes.into(m_run);
            if (i == end)
                continue;
            for (int k = i; k < i + 2; ++k)
                changed = sumOne(y[k]) || changed;
            i += 2;
        }
        double l[2], h[2];
        _mm_storeu_pd(l, pairs.lo);
        _mm_storeu_pd(h, pairs.hi);
        m_sums.lo = std::min({m_sums.lo, l[0], l[1]});
        m_sums.hi = std::max({m_sums.hi, h[0], h[1]});
        m_sums.count += 2 * pairs.count;
        if (changed)
            return i;
#endif
        // One value at a time: the last of an odd count, and every value elsewhere.
        for (; i < n; ++i) {
            if (m_longLeft > 0)
                i = readLong(y, i, n) - 1;
            else if (sumOne(y[i]))
                return i + 1;
        }
        return i;
    }

    // Values from y[i] on after a long decimal, each summed as its shortest decimal, on the power
    // of its own, kLongStretch of them (or to the end); yields the index after the last value
    // read.
    int readLong(const double* y, int i, int n)
    {
        double lo = std::numeric_limits<double>::infinity(), hi = -lo;
        int64_t count = 0;
        const int end = n - i > m_longLeft ? i + m_longLeft : n;
        m_longLeft = 0;
        for (; i < end; ++i) {
            const double v = y[i];
            // quickShortest finds no decimal of a hole (1E308), an infinity or NaN.
            const decimal::QuickDecimal quick = decimal::quickShortest(v);
            if (quick.found()) {
                m_quick[size_t(quick.tens)].add(quick.digits);
            } else if (!isHole(v)) {
                const Decimal d = decimal::shortestDecimal(v);
                Run one;
                one.add(d.digits);
                add(d.exponent, one);
            } else {
                continue;
            }
            lo = v < lo ? v : lo;
            hi = v > hi ? v : hi;
            ++count;
        }
        m_sums.lo = std::min(m_sums.lo, lo);
        m_sums.hi = std::max(m_sums.hi, hi);
        m_sums.count += count;
        return i;
    }

    // One value (or a hole: nothing) into the count, the extremes and the sums: its code under
    // the power where it has one, else its shortest decimal on a power of its own (other); true
    // where the values after it are read otherwise (under another power, or for their decimals).
    bool sumOne(double v)
    {
        if (isHole(v))
            return false;
        m_sums.lo = std::min(m_sums.lo, v);
        m_sums.hi = std::max(m_sums.hi, v);
        ++m_sums.count;
        const double power = kPowers[std::abs(m_tens)];
        const double t = m_tens >= 0 ? v * power : v / power;
        if (std::fabs(t) <= (m_tens == 0 ? kMostWhole : kMostCode)) {
            const int64_t code = nearestWhole(t);
            if ((m_tens >= 0 ? double(code) / power : double(code) * power) == v) {
                m_run.add(code);
                return false;
            }
        }
        return other(v);
    }

    // A value without a code under the power: its shortest decimal is summed on its own power of
    // ten; where that decimal has a code of its own under a finer power than the run's (or the
    // run has none yet), the run goes on under that one (true); where it is a long one, the
    // values after it are read for their decimals (readLong, true).
    bool other(double v)
    {
        const decimal::QuickDecimal quick = decimal::quickShortest(v);
        Decimal d;
        if (quick.found()) {
            m_quick[size_t(quick.tens)].add(quick.digits);
            // Its digits may end in zeros the decimal does not have.
            d = quick.digits % 10 == 0 ? decimal::normalised({quick.digits, -quick.tens}) : Decimal{quick.digits, -quick.tens};
            if (d.digits >= kShortMost || d.digits <= -kShortMost) {
                // A long decimal: the values after it are read for theirs (readLong).
                m_longLeft = kLongStretch;
                return true;
            }
        } else {
            d = decimal::shortestDecimal(v);
            Run one;
            one.add(d.digits);
            add(d.exponent, one);
        }
        const int tens = -d.exponent;
        const bool codes = std::abs(tens) <= kExactPowers && std::fabs(double(d.digits)) <= (tens == 0 ? kMostWhole : kMostCode);
        if (!codes || (tens <= m_tens && (m_used || !m_run.empty())))
            return false;
        // The run so far keeps its power; the values from here on are read under the new one.
        flush();
        m_tens = tens;
        return true;
    }

    void flush()
    {
        m_used = m_used || !m_run.empty();
        if (!m_run.empty())
            add(-m_tens, m_run);
        m_run = {};
    }

    void add(int exponent, const Run& run)
    {
        std::vector<ValueSums::Power>& powers = m_sums.powers;
        auto at = std::find_if(powers.begin(), powers.end(), [exponent](const ValueSums::Power& p) { return p.exponent == exponent; });
        if (at == powers.end())
            at = powers.insert(powers.end(), ValueSums::Power{exponent});
        at->sum += run.sum;
        at->squares += run.squares;
        at->squaresHigh += run.squaresHigh + (at->squares < run.squares ? 1 : 0);
    }

    ValueSums& m_sums;
    Run m_run;
    int m_tens = 0;
    bool m_used = false; // a code read under an earlier power
    // The decimals quickShortest found, by their power 10^-tens, and the values still to be read
    // for theirs after a long one.
    std::array<Run, decimal::kMostQuickTens + 1> m_quick{};
    int m_longLeft = 0;
};

} // namespace

void setMeanAndDeviation(Statistics& s, int64_t count, int64_t sum, Int128 squares, double scale)
{
    if (allAlike(s))
        return;
    finish(s, count, WholeNumber(sum), WholeNumber(squares), -int(std::lround(std::log10(scale))));
}

ValueSums sumValues(const double* y, int n)
{
    ValueSums sums;
    sums.lo = std::numeric_limits<double>::infinity();
    sums.hi = -sums.lo;
    Summing(sums).read(y, n);
    return sums;
}

DecimalSums sumDecimals(std::span<const std::int32_t> decimals)
{
    // The codes of each number of decimals summed apart (a sum of at most 2^36 codes below 2^27
    // fits 64 bits, their squares 128), with their extremes: the smallest and the largest value
    // are among the extremes' values, one double made of each.
    constexpr int kPlaces = kMostPackedDecimals + 1;
    int64_t sum[kPlaces] = {}, count[kPlaces] = {};
    UInt128 squares[kPlaces] = {};
    std::int32_t lo[kPlaces], hi[kPlaces];
    std::fill(std::begin(lo), std::end(lo), std::numeric_limits<std::int32_t>::max());
    std::fill(std::begin(hi), std::end(hi), std::numeric_limits<std::int32_t>::min());
    for (const std::int32_t p : decimals) {
        if (p == kHoleCode)
            continue;
        const std::int32_t code = p >> 4;
        const int d = p & 15;
        lo[d] = std::min(lo[d], code);
        hi[d] = std::max(hi[d], code);
        ++count[d];
        sum[d] += code;
        squares[d] += UInt128(uint64_t(int64_t(code) * code));
    }
    DecimalSums out;
    ValueSums& sums = out.sums;
    sums.lo = std::numeric_limits<double>::infinity();
    sums.hi = -sums.lo;
    out.fewest = kPlaces;
    out.most = -1;
    for (int d = 0; d < kPlaces; ++d) {
        if (count[d] == 0)
            continue;
        sums.count += count[d];
        out.fewest = std::min(out.fewest, d);
        out.most = std::max(out.most, d);
        sums.lo = std::min(sums.lo, double(lo[d]) / kPackedPowers[d]);
        sums.hi = std::max(sums.hi, double(hi[d]) / kPackedPowers[d]);
        if (sum[d] != 0 || squares[d] != 0)
            sums.powers.push_back({-d, sum[d], squares[d], 0});
    }
    if (sums.count == 0 || out.most - out.fewest > kMostDecimalsApart)
        return out;
    out.low = std::numeric_limits<int64_t>::max();
    out.high = std::numeric_limits<int64_t>::min();
    for (int d = out.fewest; d <= out.most; ++d) {
        if (count[d] == 0)
            continue;
        out.low = std::min(out.low, lo[d] * kWholePowers[out.most - d]);
        out.high = std::max(out.high, hi[d] * kWholePowers[out.most - d]);
    }
    return out;
}

void setMeanAndDeviation(Statistics& s, const ValueSums& sums)
{
    if (allAlike(s))
        return;
    // Every power's sums on the least power of ten among them.
    int least = std::numeric_limits<int>::max();
    for (const ValueSums::Power& p : sums.powers)
        least = std::min(least, p.exponent);
    WholeNumber sum, squares;
    for (const ValueSums::Power& p : sums.powers) {
        sum += WholeNumber(p.sum).timesPowerOfTen(p.exponent - least);
        squares += WholeNumber::ofWords(p.squares, p.squaresHigh).timesPowerOfTen(2 * (p.exponent - least));
    }
    finish(s, sums.count, sum, squares, least);
}

} // namespace platform::chart::detail
