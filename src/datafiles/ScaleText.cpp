#include "datafiles/ScaleText.h"

#include "platform/chart/AxisRange.h"
#include "platform/vbrt/Vbrt.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>


namespace datafiles {

std::optional<double> ScaleTextNumber(const QString& text)
{
    return vb::StoredNumber(text); // nothing beyond the range of a double
}

double FileScaleEnd(const QString& text)
{
    const std::optional<double> v = ScaleTextNumber(text);
    if (!v)
        throw vb::Error(13);
    return *v;
}

bool ScaleEndsNumbered(double low, double high)
{
    using namespace platform::chart;
    constexpr double kUnset = 1.0E308;
    if (std::fabs(low) == kUnset || std::fabs(high) == kUnset)
        return true;
    // NaN, an infinity, and ends beyond what the axis places, equal or not.
    if (!std::isfinite(low) || !std::isfinite(high))
        return false;
    const double lo = std::min(low, high);
    const double hi = std::max(low, high);
    const double size = std::max(std::fabs(lo), std::fabs(hi));
    if (size > kAxisMostValue)
        return false;
    // Equal ends, and ends too near to tell apart at their size, stand for no range: the axis
    // widens them as any range too narrow for it.
    if (lo == hi || hi - lo < size * kAxisLeastRelativeSpan)
        return true;
    return IsShownAxisRange(lo, hi);
}

std::pair<double, double> ScaleEndsOfValues(double low, double high)
{
    if (ScaleEndsNumbered(low, high))
        return {low, high};
    return platform::chart::ShownAxisRange(low, high);
}

namespace {

// The double nearest `units` times 10^power; `fallback` where the text cannot be made.
double unitsTimesPower(double units, int power, double fallback)
{
    // No decimal mark in the text: the same in every session.
    char text[64];
    const int length = std::snprintf(text, sizeof text, "%.0fe%d", units, power);
    double back = fallback;
    if (length <= 0 || length >= int(sizeof text) || std::from_chars(text, text + length, back).ec != std::errc())
        return fallback;
    return back;
}

// `value` taken down (or up) to a whole number of units of 10^power, as the double nearest that
// decimal, so that it is written with the units' digits alone.
double wholeUnitsOf(double value, int power, bool up)
{
    double units = std::floor(value / std::pow(10.0, power));
    double back = unitsTimesPower(units, power, value);
    // The quotient is rounded: one unit more (or less) where it fell on the wrong side.
    for (int step = 0; step < 2 && (up ? back < value : back > value); ++step)
        back = unitsTimesPower(units += up ? 1 : -1, power, value);
    return back;
}

} // namespace

std::pair<double, double> ScaleEndsProposed(double low, double high)
{
    using namespace platform::chart;
    if (IsShownAxisRange(low, high))
        return {low, high};
    const double lo = std::min(low, high);
    const double hi = std::max(low, high);
    const auto [from, to] = ShownAxisRange(lo, hi);
    // Ends only cut at the axis's reach (or merely in the other order) stand as they are.
    const auto within = [](double v) { return std::clamp(v, -kAxisMostValue, kAxisMostValue); };
    if (from == within(lo) && to == within(hi))
        return {from, to};
    // Ends widened about their middle are taken outward to the fewest digits that keep them a
    // range the axis divides: 0.0999999999999 .. 0.1000000000002, not last-bit neighbours of 17
    // digits.
    const int first = int(std::floor(std::log10(to - from)));
    for (int more = 0; more <= 3; ++more) {
        const double a = wholeUnitsOf(from, first - more, false);
        const double b = wholeUnitsOf(to, first - more, true);
        if (a <= from && b >= to && IsShownAxisRange(a, b))
            return {a, b};
    }
    return {from, to};
}

void LowerScaleEnd(QString& low, double value, const QString& text)
{
    const std::optional<double> now = ScaleTextNumber(low);
    if (!now || value < *now)
        low = text;
}

void RaiseScaleEnd(QString& high, double value, const QString& text)
{
    const std::optional<double> now = ScaleTextNumber(high);
    if (!now || value > *now)
        high = text;
}

} // namespace datafiles
