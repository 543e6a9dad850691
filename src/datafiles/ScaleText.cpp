#include "datafiles/ScaleText.h"

#include "platform/chart/AxisRange.h"
#include "platform/vbrt/Vbrt.h"

#include <algorithm>
#include <cmath>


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
