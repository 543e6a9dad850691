#include "platform/decimal/Decimals.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform::decimal {

namespace {

using quick::kFiveBits;
using quick::kFives;

// What the decimal of 10^-k nearest to a = m x 2^q (a normal double, m from 2^52 to 2^53 - 1) is:
// whether it reads back as a, whether it is the only decimal of 10^-k that can (the reading range
// of a is narrower than 10^-k), and its digits. Unsure where a lies halfway between two such
// decimals or the steps pass their bounds.
struct Probe {
    enum Reading { No, Yes, Unsure } reads = Unsure;
    bool only = false;
    uint64_t digits = 0;
};

Probe probe(uint64_t m, int q, int k)
{
    constexpr uint64_t kLeastMantissa = uint64_t(1) << 52;
    // a x 10^k = m x 5^k x 2^-t exactly.
    const UInt128 p = UInt128(m) * kFives[size_t(k)];
    const int t = -(k + q);
    Probe r;
    if (t <= 0) {
        // A whole number: the decimal is a itself.
        if (t < -10 || (p >> (63 + t)) != 0)
            return r;
        r.reads = Probe::Yes;
        r.digits = uint64_t(p << -t);
        return r;
    }
    if (t > 120)
        return r;
    const UInt128 unit = UInt128(1) << t;
    const UInt128 rest = p & (unit - 1);
    const UInt128 half = unit >> 1;
    UInt128 digits = p >> t;
    UInt128 off = rest;
    const bool below = rest < half;
    if (rest == half)
        return r;
    if (!below) {
        ++digits;
        off = unit - rest;
    }
    if ((digits >> 63) != 0)
        return r;
    // The decimal lies off / 2^t units of 10^-k from a, which reads back as a within half a unit of
    // a's last binary place: 5^k / 2^(t + 1) units (half that below a power of two), the ends
    // included where m is even (a halfway text reads as the even neighbour).
    const UInt128 far = off << (below && m == kLeastMantissa ? 2 : 1);
    const UInt128 five = kFives[size_t(k)];
    r.reads = far < five || (far == five && (m & 1) == 0) ? Probe::Yes : Probe::No;
    r.only = t > kFiveBits[size_t(k)];
    r.digits = uint64_t(digits);
    return r;
}

} // namespace

QuickDecimal quick::longShortest(double v)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    const int biased = int((bits >> 52) & 0x7FF);
    if (biased == 0 || biased == 0x7FF)
        return {};
    const uint64_t m = (bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1) << 52);
    const int q = biased - 1075;
    // k gives the decimal sixteen significant digits, or seventeen (78913 / 2^18 is log10 2 to
    // within 2^-20: the decimal exponent of |v| or one less).
    int k = 15 - (((q + 52) * 78913) >> 18);
    if (k < 1 || k > kMostQuickTens)
        return {};
    Probe at = probe(m, q, k);
    if (at.reads == Probe::Unsure)
        return {};
    if (at.reads == Probe::Yes) {
        // The fewest digits: a decimal of 10^-(k - 1) that reads back is one of 10^-k too, so
        // where a's is the only one of 10^-k, that is it.
        while (!at.only) {
            if (k == 0)
                return {};
            const Probe shorter = probe(m, q, k - 1);
            if (shorter.reads == Probe::Unsure)
                return {};
            if (shorter.reads == Probe::No)
                break;
            at = shorter;
            --k;
        }
    } else {
        // More digits, the nearest of the first place that has one that reads back.
        for (;;) {
            if (++k > kMostQuickTens)
                return {};
            at = probe(m, q, k);
            if (at.reads == Probe::Unsure)
                return {};
            if (at.reads == Probe::Yes)
                break;
        }
    }
    return {(bits >> 63) != 0 ? -int64_t(at.digits) : int64_t(at.digits), k};
}

Decimal normalised(Decimal d)
{
    if (d.digits == 0)
        return {};
    while (d.digits % 10 == 0) {
        d.digits /= 10;
        ++d.exponent;
    }
    return d;
}

Decimal shortestDecimal(double v)
{
    const QuickDecimal quick = quickShortest(v);
    if (quick.found())
        return normalised({quick.digits, -quick.tens});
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
    return normalised({negative ? -digits : digits, exponent - (count - 1)});
}

double valueOf(Decimal d)
{
    char text[64];
    auto end = std::to_chars(text, text + 30, d.digits).ptr;
    *end++ = 'e';
    end = std::to_chars(end, text + 62, d.exponent).ptr;
    *end = '\0';
    // Digits and an exponent only: no decimal mark for the locale to read.
    return std::strtod(text, nullptr);
}

int firstPlace(Decimal d)
{
    int n = 0;
    for (Int128 v = d.digits < 0 ? -Int128(d.digits) : Int128(d.digits); v != 0; v /= 10)
        ++n;
    return d.exponent + n - 1;
}

int compare(Decimal a, Decimal b)
{
    const int sa = (a.digits > 0) - (a.digits < 0);
    const int sb = (b.digits > 0) - (b.digits < 0);
    if (sa != sb)
        return sa < sb ? -1 : 1;
    if (sa == 0)
        return 0;
    const auto magnitude = [](int64_t v) { return Int128(v < 0 ? -Int128(v) : Int128(v)); };
    const int la = firstPlace(a), lb = firstPlace(b);
    int order = 0;
    if (la != lb) {
        order = la < lb ? -1 : 1;
    } else {
        // The same first place: at most 19 digits below it each.
        Int128 x = magnitude(a.digits), y = magnitude(b.digits);
        for (int i = std::min(a.exponent, b.exponent); i < a.exponent; ++i)
            x *= 10;
        for (int i = std::min(a.exponent, b.exponent); i < b.exponent; ++i)
            y *= 10;
        order = x < y ? -1 : x > y ? 1 : 0;
    }
    return sa > 0 ? order : -order;
}

// ---------------------------------------------------------------------------------------------

ExactMagnitude::ExactMagnitude(WholeNumber m, int tens, int root, uint64_t divisor)
    : m_m(m.magnitude()), m_tens(tens), m_root(root), m_divisor(std::max<uint64_t>(divisor, 1))
{
}

int ExactMagnitude::compareWithHalves(UInt128 k, int place) const
{
    // x against k/2 x 10^place: m x 10^tens x 2^root against (k x divisor)^root x 10^(root x place).
    WholeNumber left = m_m * (m_root == 2 ? 4u : 2u);
    const WholeNumber factor = WholeNumber::ofMagnitude(k) * WholeNumber::ofMagnitude(m_divisor);
    WholeNumber right = m_root == 2 ? factor * factor : factor;
    const int rightTens = m_root * place;
    const int least = std::min(m_tens, rightTens);
    left.timesPowerOfTen(m_tens - least);
    right.timesPowerOfTen(rightTens - least);
    return compare(left, right);
}

long double ExactMagnitude::approximately(int place) const
{
    const WholeNumber::Leading top = m_m.leading();
    // (m x 10^(tens - root x place))^(1/root) / divisor; every factor within the range of a
    // long double (m holds at most a few thousand binary digits).
    long double y = std::ldexp(static_cast<long double>(top.top), top.shift) *
                    std::pow(10.0L, static_cast<long double>(m_tens - m_root * place));
    if (m_root == 2)
        y = std::sqrt(y);
    return y / static_cast<long double>(m_divisor);
}

int ExactMagnitude::firstPlace() const
{
    // 0 has no first digit (the search below would never end): its place is taken as 10^0,
    // where it rounds to 0 at every number of digits.
    if (isZero())
        return 0;
    int place = int(std::floor(std::log10(approximately(0))));
    // The logarithm may be a step off next to a power of ten: settled exactly.
    while (compareWithHalves(2, place) < 0)
        --place;
    while (compareWithHalves(2, place + 1) >= 0)
        ++place;
    return place;
}

int64_t ExactMagnitude::roundedAt(int place) const
{
    const long double t = approximately(place);
    int64_t q = t < 0.5L ? 0 : int64_t(std::min(t + 0.5L, 0x1p62L));
    // The candidate lies within a unit of the rounded number: settled by exact comparisons with
    // q - 1/2 and q + 1/2, a tie going to the even one.
    for (;;) {
        const int up = compareWithHalves(2 * UInt128(q) + 1, place);
        if (up > 0) {
            ++q;
            continue;
        }
        const int down = q > 0 ? compareWithHalves(2 * UInt128(q) - 1, place) : 1;
        if (down < 0) {
            --q;
            continue;
        }
        if (up == 0 && q % 2 != 0)
            ++q;
        else if (down == 0 && q % 2 != 0)
            --q;
        return q;
    }
}

Decimal ExactMagnitude::roundedToDigits(int digits) const
{
    if (isZero())
        return {};
    const int place = firstPlace() - digits + 1;
    return normalised({roundedAt(place), place});
}

// ---------------------------------------------------------------------------------------------

Decimal roundedDifference(double a, double b)
{
    const Decimal x = shortestDecimal(a), y = shortestDecimal(b);
    const int least = std::min(x.exponent, y.exponent);
    WholeNumber difference = WholeNumber(x.digits).timesPowerOfTen(x.exponent - least);
    difference -= WholeNumber(y.digits).timesPowerOfTen(y.exponent - least);
    const Decimal d = ExactMagnitude(difference, least, 1, 1).roundedToDigits(17);
    return {difference.sign() < 0 ? -d.digits : d.digits, d.exponent};
}

} // namespace platform::decimal
