#include "datafiles/ScaleText.h"

#include "platform/chart/AxisRange.h"
#include "platform/vbrt/Vbrt.h"

#include <algorithm>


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
    constexpr double kUnset = 1.0E308;
    if (std::fabs(low) == kUnset || std::fabs(high) == kUnset || low == high)
        return true;
    return platform::chart::IsShownAxisRange(std::min(low, high), std::max(low, high));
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
