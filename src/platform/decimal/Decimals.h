#pragma once
// The decimal numbers values stand for, and exact arithmetic on them: a double stands for the
// shortest decimal that reads back as it (0.1 for 0.1000000000000000055511151231257827, 1E-17
// and not 1.00000000000000007154e-17), and numbers made from such decimals (a mean, a deviation,
// a difference) are worked out exactly and rounded half to even at a chosen digit, every
// rounding decided by exact comparison in whole numbers of any size. Plain arithmetic; nothing
// fails but an allocation (std::bad_alloc).

#include "platform/decimal/WholeNumber.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace platform::decimal {

// digits x 10^exponent.
struct Decimal {
    int64_t digits = 0;
    int exponent = 0;
};

// The same number without trailing zeros in its digits (0 as {0, 0}).
Decimal normalised(Decimal d);
// The fewest decimal digits that read back as v (finite), at most seventeen, normalised; of
// several such decimals the one nearest to v.
Decimal shortestDecimal(double v);
// The same number as shortestDecimal(v), as digits x 10^-tens with tens 0..kMostQuickTens and
// digits below 2^63 in magnitude, worked out in a few whole-number steps (no text), trailing zeros
// in the digits possible; not found where these steps cannot settle it (v not a normal double, a
// decimal of another place, a tie between two decimals), for shortestDecimal to find. Inline
// below: it is made for every full-precision value a statistic sums.
inline constexpr int kMostQuickTens = 27;
struct QuickDecimal {
    int64_t digits = 0;
    int tens = -1; // -1: not found
    bool found() const { return tens >= 0; }
};
inline QuickDecimal quickShortest(double v);
// The double nearest to d: an infinity beyond the double range.
double valueOf(Decimal d);
// -1, 0 or 1 as a is below, equal to or above b.
int compare(Decimal a, Decimal b);
// The place (a power of ten) of the first significant digit of d (not 0).
int firstPlace(Decimal d);

// A number >= 0 made of whole numbers: (m x 10^tens)^(1/root) / divisor, with m >= 0, root 1 (a
// quotient: a mean, a difference) or 2 (a root: a standard deviation), divisor >= 1.
class ExactMagnitude {
public:
    ExactMagnitude(WholeNumber m, int tens, int root, uint64_t divisor);

    bool isZero() const { return m_m.isZero(); }
    // The place of the first significant digit: 10^place <= x < 10^(place + 1); 0 for x = 0
    // (which rounds to 0 at any place).
    int firstPlace() const;
    // x / 10^place rounded half to even to a whole number (which must lie below 2^62).
    int64_t roundedAt(int place) const;
    // x rounded half to even at its `digits`-th significant digit (at most 18), normalised.
    Decimal roundedToDigits(int digits) const;

private:
    // -1, 0 or 1 as x is below, equal to or above k/2 x 10^place (k >= 0).
    int compareWithHalves(UInt128 k, int place) const;
    // x / 10^place, to about 60 binary digits.
    long double approximately(int place) const;

    WholeNumber m_m;
    int m_tens;
    int m_root;
    uint64_t m_divisor;
};

// a - b (finite) of the decimals they stand for, exactly, rounded half to even at its
// seventeenth significant digit; normalised.
Decimal roundedDifference(double a, double b);

// ---------------------------------------------------------------------------------------------

namespace quick {

// 5^k for k = 0..kMostQuickTens (each below 2^63), and the binary digits of each less one.
inline constexpr std::array<uint64_t, kMostQuickTens + 1> kFives = [] {
    std::array<uint64_t, kMostQuickTens + 1> f{};
    f[0] = 1;
    for (size_t k = 1; k < f.size(); ++k)
        f[k] = f[k - 1] * 5;
    return f;
}();
inline constexpr std::array<int, kMostQuickTens + 1> kFiveBits = [] {
    std::array<int, kMostQuickTens + 1> b{};
    for (size_t k = 0; k < b.size(); ++k)
        b[k] = int(std::bit_width(kFives[k])) - 1;
    return b;
}();

// The usual doubles a = m x 2^q (q = biased exponent - 1075, from about 1E-8 up to 1E+15), by
// their biased exponent: the place 10^-k of the sixteenth significant digit (or of the
// seventeenth: k = 15 less the decimal exponent of a or one less), t such that a x 10^k is
// m x 5^k / 2^t (whole numbers below 2^60 about it, 2^t at most 2^52), and how many places above
// it a shorter decimal may lie on: those up to the first whose unit is wider than the reading
// range of a, where at most one decimal reads back as a; as k | t << 8 | tries << 16, 0 where
// there are more than 3 or the bounds are passed (such doubles take the long way).
inline constexpr std::array<uint32_t, 2048> kPlaces = [] {
    std::array<uint32_t, 2048> places{};
    for (int biased = 1; biased < 2047; ++biased) {
        const int q = biased - 1075;
        const int e10 = ((q + 52) * 78913) >> 18; // 78913 / 2^18: log10 2 to within 2^-20
        const int k = 15 - e10;
        const int t = -(k + q);
        if (k < 3 || k + 1 > kMostQuickTens || t < 2 || t > 52)
            continue;
        int tries = 0;
        while (tries <= 3 && t + tries <= kFiveBits[size_t(k - tries)])
            ++tries;
        if (tries <= 3)
            places[size_t(biased)] = uint32_t(k) | uint32_t(t) << 8 | uint32_t(tries) << 16;
    }
    return places;
}();

// quickShortest of the doubles kPlaces leaves out, and of ties, by a product a place.
[[gnu::cold]] QuickDecimal longShortest(double v);

} // namespace quick

inline QuickDecimal quickShortest(double v)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    const uint32_t place = quick::kPlaces[size_t((bits >> 52) & 0x7FF)];
    const uint64_t m = (bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1) << 52);
    // A power of two has a reading range half as wide below it.
    if (place == 0 || m == uint64_t(1) << 52)
        return quick::longShortest(v);
    const int k = int(place & 0xFF), t = int((place >> 8) & 0xFF), tries = int(place >> 16);
    // x = a x 10^k = m x 5^k / 2^t = c + delta / 2^t: c, the nearest whole number, is the
    // decimal of the place nearest to a.
    const UInt128 p = UInt128(m) * quick::kFives[size_t(k)];
    const uint64_t low = uint64_t(p), high = uint64_t(p >> 64);
    uint64_t c = (low >> t) | (high << (64 - t));
    const uint64_t unit = uint64_t(1) << t;
    const uint64_t rest = low & (unit - 1);
    int64_t delta = int64_t(rest);
    if (rest >= unit / 2) {
        if (rest == unit / 2)
            return quick::longShortest(v);
        ++c;
        delta -= int64_t(unit);
    }
    // A decimal at D / 2^t from x reads back as a where 2D < 5^k, or 2D = 5^k and m is even (a
    // text halfway between two doubles reads as the even one).
    const uint64_t even = (m & 1) ^ 1;
    const uint64_t limit = quick::kFives[size_t(k)] + even;
    const bool negative = (bits >> 63) != 0;
    if (2 * uint64_t(delta < 0 ? -delta : delta) >= limit) {
        // No decimal of this place reads back as a: the nearest of the next one does (10x =
        // 10c + j + rest / 2^t, every double read back by seventeen digits).
        const int64_t tenths = 10 * delta;
        const int64_t j = (tenths + (int64_t(1) << (t - 1))) >> t;
        const int64_t rest10 = tenths - (j << t);
        if (rest10 == -(int64_t(1) << (t - 1)) || uint64_t(rest10 < 0 ? -rest10 : rest10) >= quick::kFives[size_t(k + 1)])
            return quick::longShortest(v);
        const uint64_t next = 10 * c + uint64_t(j);
        return {negative ? -int64_t(next) : int64_t(next), k + 1};
    }
    // The fewest digits: the nearest decimal of each place above, while it reads back and the
    // place may hold more than one that does: the nearest multiple of `divisor` to x where it
    // reads back (1); 0 where it does not; -1 where x lies halfway between two.
    uint64_t found = c;
    const auto nearest = [&](auto divisor) {
        constexpr uint64_t d = decltype(divisor)::value;
        const uint64_t r = c % d;
        const int64_t up = (int64_t(r) << t) + delta; // x less the multiple below c
        const int64_t half = int64_t(d) << (t - 1);
        if (up == half)
            return -1;
        const bool lower = up < half;
        const uint64_t far = lower ? uint64_t(up < 0 ? -up : up) : uint64_t(2 * half - up);
        if (2 * far >= limit)
            return 0;
        found = c - r + (lower ? 0 : d);
        return 1;
    };
    if (tries > 0) {
        int reads = nearest(std::integral_constant<uint64_t, 10>());
        if (reads > 0 && tries > 1) {
            reads = nearest(std::integral_constant<uint64_t, 100>());
            if (reads > 0 && tries > 2)
                reads = nearest(std::integral_constant<uint64_t, 1000>());
        }
        if (reads < 0)
            return quick::longShortest(v);
    }
    // found x 10^-k: the nearest decimal of the last place where one read back.
    return {negative ? -int64_t(found) : int64_t(found), k};
}

} // namespace platform::decimal
