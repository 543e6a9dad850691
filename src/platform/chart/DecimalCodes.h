#pragma once
// The compact form in which the chart keeps Y values that are decimal numbers of a few places
// (recorder values: a code and its decimals): 32-bit codes under one power of ten, each code
// divided by the power giving back exactly the double it stands for (a correctly rounded division
// of two exact numbers). A loader that reads such numbers may keep them in this form and hand them
// to the chart as they are. Plain arithmetic, no failure: a value without a code is reported.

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

} // namespace platform::chart
