#pragma once
// The one rule of the value axes for the ranges they show as they are and the form of their
// numbers: the chart draws by it, and the Y-axis dialog, a zoom, an archive's value range and the
// readers of a file's scale ends take or refuse limits by it. Header only, without the chart: the
// readers of data files stand on it alone. Nothing here fails; every value, NaN and infinities
// included, has an answer.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace platform::chart {

// The limits of an axis the chart shows as they are: ends at most kAxisMostValue from zero (the
// plot under the chart places no farther ones), at least a trillionth of the larger end apart
// (nearer ends are one number for the numbers of that size, written with fifteen digits, and for
// the pixels) and at least kAxisLeastSpan apart (the plot divides no range narrower than 1E-280;
// no measurement comes nearer zero). Values of any size in between fill their axis as values of
// size 1 do.
inline constexpr double kAxisMostValue = 1.0E249;
inline constexpr double kAxisLeastSpan = 1.0E-249;
inline constexpr double kAxisLeastRelativeSpan = 1.0E-12;

namespace detail {

// The least width the chart divides at ends of the given size.
inline double leastSpanAt(double magnitude)
{
    return std::max(kAxisLeastSpan, magnitude * kAxisLeastRelativeSpan);
}

} // namespace detail

// The range an axis shows for the limits lo and hi (in their order): the limits themselves where
// the chart can divide them; for nearer limits twice the least range it divides, about their
// middle; ends beyond kAxisMostValue (or infinite) cut there, a NaN end read as 0.
inline std::pair<double, double> ShownAxisRange(double lo, double hi)
{
    const auto within = [](double v) { return std::isnan(v) ? 0.0 : std::clamp(v, -kAxisMostValue, kAxisMostValue); };
    double a = within(lo);
    double b = within(hi);
    const bool reversed = a > b;
    if (reversed)
        std::swap(a, b);
    if (!(b - a >= detail::leastSpanAt(std::max(std::fabs(a), std::fabs(b))))) {
        // Twice the least width about the middle (once might fall short by a rounding of the
        // ends), inside the ends the chart takes.
        const double middle = a / 2 + b / 2;
        const double half = detail::leastSpanAt(std::fabs(middle));
        a = std::clamp(middle - half, -kAxisMostValue, kAxisMostValue - 2 * half);
        b = std::min(a + 2 * half, kAxisMostValue);
    }
    return reversed ? std::pair(b, a) : std::pair(a, b);
}

// Whether lo..hi (lo below hi) is shown as it is.
inline bool IsShownAxisRange(double lo, double hi)
{
    return lo < hi && ShownAxisRange(lo, hi) == std::pair(lo, hi);
}

// A logarithmic axis divides its range by the ratio of its ends, not by their difference: it
// reaches every positive double, from the least (kLogAxisLeastValue, a subnormal one) to the
// largest, with ends at least a trillionth of the larger apart (kAxisLeastRelativeSpan; among the
// subnormal values, where fewer digits tell values apart, at least kLogAxisLeastSpan apart).
inline constexpr double kLogAxisLeastValue = std::numeric_limits<double>::denorm_min();
inline constexpr double kLogAxisMostValue = std::numeric_limits<double>::max();
inline constexpr double kLogAxisLeastSpan = std::numeric_limits<double>::min() * kAxisLeastRelativeSpan;

// The range a logarithmic axis shows for the limits lo and hi (in their order): the limits
// themselves where it divides them; ends beyond its reach (or infinite) cut there; an end at or
// below zero (or NaN) a tenth of the other (both: 1 .. 10); nearer limits twice the least range
// about their middle.
inline std::pair<double, double> ShownLogAxisRange(double lo, double hi)
{
    const auto positive = [](double v) { return v > 0; };
    double a = lo, b = hi;
    const bool reversed = a > b;
    if (reversed)
        std::swap(a, b);
    if (!positive(b)) {
        a = 1.0;
        b = 10.0;
    } else if (!positive(a)) {
        a = std::min(b, kLogAxisMostValue) / 10;
    }
    a = std::clamp(a, kLogAxisLeastValue, kLogAxisMostValue);
    b = std::clamp(b, kLogAxisLeastValue, kLogAxisMostValue);
    const auto least = [](double magnitude) { return std::max(kLogAxisLeastSpan, magnitude * kAxisLeastRelativeSpan); };
    if (!(b - a >= least(b))) {
        const double middle = a / 2 + b / 2;
        const double half = least(middle);
        a = std::clamp(middle - half, kLogAxisLeastValue, kLogAxisMostValue - 2 * half);
        b = std::min(a + 2 * half, kLogAxisMostValue);
    }
    return reversed ? std::pair(b, a) : std::pair(a, b);
}

// The range an axis shows, logarithmic or linear.
inline std::pair<double, double> ShownAxisRange(double lo, double hi, bool logarithmic)
{
    return logarithmic ? ShownLogAxisRange(lo, hi) : ShownAxisRange(lo, hi);
}

// Whether lo..hi (lo below hi) is shown as it is on an axis logarithmic or linear.
inline bool IsShownAxisRange(double lo, double hi, bool logarithmic)
{
    return lo < hi && ShownAxisRange(lo, hi, logarithmic) == std::pair(lo, hi);
}

// How a value axis writes its numbers, the chart's own and the value labels the program puts on
// a channel's scale alike: in fixed form, or in exponent form ("2.5E-12") where fixed form cannot
// write them at their size: numbers of a range reaching kPlainNumbersBelow (written out, their
// digits past the fifteenth would be those of the binary double), numbers all nearer zero than
// kPlainNumbersFrom (fixed form would be mostly leading zeros), and numbers `step` apart that take
// more decimals than `decimals` (the most fixed form writes, or the precision an axis has), which
// fixed form would write as one number or as 0.
inline constexpr double kPlainNumbersBelow = 1e15;
inline constexpr double kPlainNumbersFrom = 1e-4;
inline constexpr int kMostFixedDecimals = 15;

// The power of ten of the last digit of `step` written with the fewest significant digits (at most
// fifteen) that give it back within its own hundred-trillionth: multiples of 2.5E-13 differ from
// the 14th decimal place on (-14), of 0.25 from the 2nd (-2), of 500 from the hundreds (2). 0
// for no step.
inline int LastDigitOfStep(double step)
{
    step = std::fabs(step);
    if (!(step > 0) || !std::isfinite(step))
        return 0;
    char text[64];
    for (int digits = 1; digits <= 15; ++digits) {
        std::snprintf(text, sizeof text, "%.*e", digits - 1, step);
        const double back = std::strtod(text, nullptr);
        if (digits == 15 || std::fabs(back - step) <= step * 1e-14) {
            const char* e = std::strchr(text, 'e');
            return (e ? std::atoi(e + 1) : 0) - (digits - 1);
        }
    }
    return 0;
}

// The decimals that write numbers `step` apart at their size in fixed form: down to the last
// digit of the step (0.25: 2, 2.5: 1, 0.1: 1), at most two past its first one (a third: 3,
// 0.333); 0 for a step of whole numbers or no step.
inline int DecimalsOfStep(double step)
{
    step = std::fabs(step);
    if (!(step > 0) || !std::isfinite(step))
        return 0;
    const int first = int(std::floor(std::log10(step)));
    return std::clamp(-LastDigitOfStep(step), 0, std::max(0, 2 - first));
}

inline bool AxisNumbersInExponentForm(double lo, double hi, double step, int decimals = kMostFixedDecimals)
{
    const double largest = std::max(std::fabs(lo), std::fabs(hi));
    return !(largest < kPlainNumbersBelow) || largest < kPlainNumbersFrom || DecimalsOfStep(step) > decimals;
}

} // namespace platform::chart
