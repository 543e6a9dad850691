#pragma once
// The compact form in which the chart keeps Y values that are decimal numbers of a few places
// (recorder values: a code and its decimals): 32-bit codes under one power of ten, each code
// divided by the power giving back exactly the double it stands for (a correctly rounded division
// of two exact numbers). A loader that reads such numbers may keep them in this form and hand them
// to the chart as they are. Plain arithmetic, no failure: a value without a code is reported.
// Values of several numbers of decimals may be kept as packed decimals instead (packDecimal).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

namespace platform::chart {

// The powers of ten a code may stand under, by index.
inline constexpr double kCodeScales[] = {1.0, 10.0, 100.0, 1e3, 1e4, 1e5, 1e6, 1e7};
inline constexpr int kCodeScaleCount = int(std::size(kCodeScales));
// The code that stands for a point without a value.
inline constexpr std::int32_t kHoleCode = std::numeric_limits<std::int32_t>::min();

// The code of v under the scale when v / scale gives v back bit for bit; `hole` (the chart's
// value of a point without a value) takes the hole code.
inline bool codeOf(double v, double scale, double hole, std::int32_t& code)
{
    if (v == hole) {
        code = kHoleCode;
        return true;
    }
    const double r = std::nearbyint(v * scale);
    if (!(std::fabs(r) <= 2147483647.0))
        return false;
    code = std::int32_t(r);
    if (code == kHoleCode)
        return false;
    const double back = double(code) / scale;
    return std::memcmp(&back, &v, sizeof v) == 0;
}

// Writes the codes of v[0..n-1] under the first scale from index `from` that gives every value a
// code and yields its index: kCodeScaleCount when there is none. A value that needs a larger
// scale starts the run again under that one.
inline int encodeFrom(const double* v, size_t n, int from, double hole, std::int32_t* codes)
{
    int s = from;
    for (size_t k = 0; k < n && s < kCodeScaleCount;) {
        if (codeOf(v[k], kCodeScales[s], hole, codes[k])) {
            ++k;
            continue;
        }
        // The first scale that fits this value; the values before it are coded again.
        while (++s < kCodeScaleCount && !codeOf(v[k], kCodeScales[s], hole, codes[k])) {
        }
        k = 0;
    }
    return s;
}

// The code of the same value under a scale 10^steps times larger: the same number, so its
// division gives the same double. False when it leaves the 32-bit range (or meets the hole code).
inline bool rescaledCode(std::int32_t code, int steps, std::int32_t& out)
{
    if (code == kHoleCode) {
        out = code;
        return true;
    }
    std::int64_t c = code;
    for (int i = 0; i < steps; ++i)
        c *= 10;
    if (c <= std::int64_t(kHoleCode) || c > std::numeric_limits<std::int32_t>::max())
        return false;
    out = std::int32_t(c);
    return true;
}

// A decimal number of fewer than 2^27 in its digits (eight digits: every plain cell of a data
// table) held in one 32-bit word with a power of ten of its own: code x 10^-decimals as code x 16
// + decimals (decimals 0..15). Values of several numbers of decimals are so kept at 4 bytes each.
inline constexpr int kMostPackedDecimals = 15;
inline constexpr double kPackedPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The packed word of code x 10^-decimals; false where the code or the decimals do not fit (or the
// word would be the hole code).
inline bool packDecimal(std::int64_t code, int decimals, std::int32_t& packed)
{
    if (decimals < 0 || decimals > kMostPackedDecimals || code <= -(std::int64_t(1) << 27) || code >= (std::int64_t(1) << 27))
        return false;
    packed = std::int32_t(code * 16 + decimals);
    return packed != kHoleCode;
}

// The value of a packed word: the correctly rounded quotient of two exact numbers, the double
// nearest to the decimal (the value it was packed from, or the one a text of it reads as).
inline double packedValue(std::int32_t packed)
{
    return double(packed >> 4) / kPackedPowers[packed & 15];
}

// The packed word of the value v, the decimal of fewest decimals (at most fifteen) that gives v
// back; false where there is none of fewer than 2^27 in its digits.
inline bool packedOf(double v, std::int32_t& packed)
{
    if (!(std::fabs(v) < 134217728.0))
        return false;
    for (int d = 0; d <= kMostPackedDecimals; ++d) {
        const double c = std::nearbyint(v * kPackedPowers[d]);
        if (!(std::fabs(c) < 134217728.0))
            return false;
        if (c / kPackedPowers[d] == v)
            return packDecimal(std::int64_t(c), d, packed);
    }
    return false;
}

} // namespace platform::chart
