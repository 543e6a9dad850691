#include "datafiles/NumberText.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace datafiles {

namespace {

constexpr double kExactPowers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

using U128 = unsigned __int128;

int bitLength(U128 n)
{
    const auto high = uint64_t(n >> 64);
    return high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(uint64_t(n));
}

// 2^e for the exponents met here (well inside the normal range).
double powerOfTwo(int e)
{
    return std::bit_cast<double>(uint64_t(1023 + e) << 52);
}

// The double nearest to n x 2^-shift (ties to even), `sticky` telling whether the true value
// lies a little above n x 2^-shift.
double nearestOfScaled(U128 n, int shift, bool sticky)
{
    const int bits = bitLength(n);
    if (bits <= 53 && !sticky)
        return double(uint64_t(n)) * powerOfTwo(-shift);
    const int drop = bits - 53;
    auto mantissa = uint64_t(n >> drop);
    const U128 rest = n & ((U128(1) << drop) - 1);
    const U128 half = U128(1) << (drop - 1);
    if (rest > half || (rest == half && (sticky || (mantissa & 1))))
        ++mantissa;
    return double(mantissa) * powerOfTwo(drop - shift);
}

// The double nearest to digits x 10^exponent for digits < 2^64 and |exponent| <= 19, by exact
// integer arithmetic.
double nearestOfDecimal(uint64_t digits, int exponent)
{
    if (exponent >= 0)
        return nearestOfScaled(U128(digits) * kPowersOfTen[exponent], 0, false);
    // digits / 10^-exponent, its quotient taken to 64 bits or more.
    const uint64_t divisor = kPowersOfTen[-exponent];
    const int shift = 64 + (64 - std::countl_zero(divisor)) - (64 - std::countl_zero(digits));
    const U128 scaled = U128(digits) << shift;
    return nearestOfScaled(scaled / divisor, shift, scaled % divisor != 0);
}

// The magnitude of a plain number's text of more digits or a larger exponent than the
// quick ways take, by the library's reader, which rounds on every digit however many there are:
// the text itself where its separator is ".", else a copy with "." for it. Kept apart from the
// quick ways, which read nearly every number.
[[gnu::noinline, gnu::cold]] bool generalNumber(const char* from, const char* end, char decimal, double& v)
{
    if (from < end && (*from == '-' || *from == '+'))
        ++from;
    std::string copy;
    if (decimal != '.' && std::find(from, end, decimal) != end) {
        copy.assign(from, end);
        std::replace(copy.begin(), copy.end(), decimal, '.');
        from = copy.data();
        end = from + copy.size();
    }
    const auto result = std::from_chars(from, end, v);
    return result.ec == std::errc() && result.ptr == end;
}

} // namespace

double DecimalNumber(uint64_t digits, int exponent)
{
    if (digits == 0)
        return 0.0;
    // Both exact doubles: the one operation rounds correctly, as a full conversion would.
    if (digits < (uint64_t(1) << 53) && exponent >= -22 && exponent <= 22)
        return exponent >= 0 ? double(digits) * kExactPowers[exponent] : double(digits) / kExactPowers[-exponent];
    if (exponent >= -19 && exponent <= 19)
        return nearestOfDecimal(digits, exponent);
    char text[48];
    char* end = std::to_chars(text, text + 24, digits).ptr;
    *end++ = 'e';
    end = std::to_chars(end, text + sizeof text, exponent).ptr;
    double value = 0.0;
    const auto result = std::from_chars(text, end, value);
    // Beyond the range of doubles: the nearest end (0 or the largest finite magnitude's
    // neighbour, infinity).
    if (result.ec == std::errc::result_out_of_range)
        return exponent < 0 ? 0.0 : HUGE_VAL;
    return value;
}

bool PlainNumber(QByteArrayView text, char decimal, double& value, PlainDecimal* read)
{
    const char* p = text.data();
    const char* end = p + text.size();
    const char* q = p < end && (*p == '-' || *p == '+') ? p + 1 : p;
    // Every digit goes into the mantissa; more than 19 significant ones (past what it holds) are
    // read by the general reader.
    uint64_t mantissa = 0;
    const char* wholeFrom = q;
    while (q < end && *q == '0')
        ++q;
    const char* significantFrom = q;
    for (unsigned digit = 0; q < end && (digit = unsigned(*q - '0')) < 10; ++q)
        mantissa = mantissa * 10 + digit;
    int significant = int(q - significantFrom); // from the first digit that is not 0
    int digits = int(q - wholeFrom);
    int written = 0; // digits after the point
    if (q < end && decimal != 0 && *q == decimal) {
        const char* fractionFrom = ++q;
        if (significant == 0) {
            while (q < end && *q == '0')
                ++q;
        }
        const char* fractionSignificant = q;
        for (unsigned digit = 0; q < end && (digit = unsigned(*q - '0')) < 10; ++q)
            mantissa = mantissa * 10 + digit;
        written = int(q - fractionFrom);
        significant += int(q - fractionSignificant);
        digits += written;
    }
    const bool cut = significant > 19;
    if (digits == 0)
        return false;
    bool exponentForm = false;
    int exponent = 0;
    int exponentDigits = 0;
    if (q < end && (*q == 'E' || *q == 'e')) {
        ++q;
        const bool minus = q < end && *q == '-';
        if (q < end && (*q == '-' || *q == '+'))
            ++q;
        const char* first = q;
        for (; q < end && unsigned(*q - '0') < 10; ++q) {
            if (exponent < 100000)
                exponent = exponent * 10 + (*q - '0');
        }
        exponentDigits = int(q - first);
        if (exponentDigits == 0)
            return false;
        exponent = minus ? -exponent : exponent;
        exponentForm = true;
    }
    if (q != end)
        return false;

    const bool negative = *p == '-';
    const bool bigExponent = exponent >= 100000 || exponent <= -100000;
    const int scale = exponent - written;
    double v = 0.0;
    if (!exponentForm && digits <= 15) {
        v = double(mantissa) / kExactPowers[written];
    } else if (!cut && !bigExponent) {
        v = DecimalNumber(mantissa, scale);
        if (!std::isfinite(v) || (v == 0.0 && mantissa != 0))
            return false; // beyond the range of doubles
    } else if (!generalNumber(p, end, decimal, v)) {
        return false;
    }
    value = negative ? -v : v;
    if (read)
        *read = PlainDecimal{negative, mantissa, scale, !cut && !bigExponent, written, significant, exponentDigits};
    return true;
}

} // namespace datafiles
