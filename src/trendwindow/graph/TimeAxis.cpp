// The time labels of the trend chart's X axis and the zoom-history push.

#include "trendwindow/graph/TimeAxis.h"
#include "datafiles/TrendSlot.h"

#include "datafiles/WindowTables.h"
#include "foundation/Language.h"
#include "platform/chart/Chart.h"
#include "trendwindow/TimeConversions.h"
#include "trendwindow/frmScrollTime.h"
#include "trendwindow/graph/ViewSupport.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

using namespace platform::chart;
using trendview::RoundToInt;

namespace {

// Multiples of `step` (at least 1) in lo..hi, widened so that there are at most
// kMaxTimeAxisLabels of them. Returns the first multiple, the step used and the count.
struct Multiples {
    int64_t first = 0;
    int64_t step = 1;
    int64_t count = 0;
};

Multiples multiplesIn(int64_t lo, int64_t hi, int64_t step)
{
    Multiples m;
    m.step = std::max<int64_t>(step, 1);
    for (int pass = 0; pass < 2; ++pass) {
        m.first = (lo + m.step - 1) / m.step * m.step; // lo is never negative here
        m.count = m.first > hi ? 0 : (hi - m.first) / m.step + 1;
        if (m.count <= kMaxTimeAxisLabels)
            break;
        m.step *= (m.count + kMaxTimeAxisLabels - 1) / kMaxTimeAxisLabels;
    }
    return m;
}

} // namespace

std::vector<TimeAxisTick> TimeAxisTicks(int64_t first, int64_t last, int64_t dataCount, int64_t step,
                                        int64_t fixedStep, int64_t minorStep)
{
    std::vector<TimeAxisTick> ticks;
    const int64_t lo = std::max<int64_t>(first, 0);
    const int64_t hi = std::min(last, dataCount - 1);
    if (hi < lo)
        return ticks;
    const Multiples major = multiplesIn(lo, hi, fixedStep != 0 ? std::llabs(fixedStep) : step);
    Multiples minor;
    if (fixedStep != 0 && minorStep >= 1)
        minor = multiplesIn(lo, hi, minorStep);
    ticks.reserve(size_t(major.count + minor.count));
    int64_t a = 0, b = 0;
    while (a < major.count || b < minor.count) {
        const int64_t i = a < major.count ? major.first + a * major.step : INT64_MAX;
        const int64_t j = b < minor.count ? minor.first + b * minor.step : INT64_MAX;
        if (i <= j) {
            ticks.push_back({i, true, major.step});
            ++a;
            if (j == i)
                ++b;
        } else {
            if (j % major.step != 0)
                ticks.push_back({j, false, major.step});
            ++b;
        }
    }
    return ticks;
}

void frmScrollTime::X_AxisSet(int16_t keepMode)
{
    Chart& chart = *ui.Chart2D1[0];
    Axis x = chart.axis(AxisId::X);
    if (keepMode == 0)
        x.setAnnotationMethod(AnnotationMethod::ValueLabels);

    const int32_t fixedStep = Slot(mWindowNo).gXLabelStep;
    int64_t s = 1;
    if (fixedStep == 0) {
        const double interval = x.labelInterval();
        if (interval != kHole)
            s = RoundToInt(interval);
    }
    x.clearValueLabels();
    if (s < 2)
        s = 1;

    const bool circular = trendview::IsCircular(chart);
    int64_t first = 0;
    int64_t last = 0;
    if (circular) {
        first = (int64_t(Slot(mWindowNo).gCurPage) - 1) * 360;
        last = first + 359;
    } else {
        first = RoundToInt(x.min());
        last = RoundToInt(x.max());
    }

    const int64_t count = Slot(mWindowNo).gDataCount;
    const vb::Date start = Slot(mWindowNo).gStartTime;
    const int16_t startMsec = Slot(mWindowNo).gStartMsec;
    const int32_t interval = Slot(mWindowNo).gInterval;
    // Each point's texts once (a label's date is compared with both neighbours); the map keeps
    // its entries in place as it grows.
    std::unordered_map<int64_t, IndexTimeTexts> texts;
    auto textsOf = [&](int64_t i) -> const IndexTimeTexts& {
        auto it = texts.find(i);
        if (it == texts.end())
            it = texts.emplace(i, IndexTimeOf(start, startMsec, interval, i)).first;
        return it->second;
    };

    for (const TimeAxisTick& tick : TimeAxisTicks(first, last, count, s, fixedStep, Slot(mWindowNo).gXLabelStep2)) {
        const int64_t i = tick.index;
        QString text;
        if (tick.major) {
            const int64_t next = i + tick.spacing;
            const int64_t previous = i - tick.spacing;
            const bool nextUsable = fixedStep == 0 ? next < count - 1 : i + 1 < count - 1;
            const bool previousUsable = fixedStep == 0 ? previous >= 0 : i >= 1;
            const IndexTimeTexts& own = textsOf(i);
            text = own.axisLabel;
            if ((nextUsable && textsOf(next).date != own.date) || (previousUsable && textsOf(previous).date != own.date)) {
                const vb::Date d = IndexDate(start, startMsec, interval, i);
                text = vb::Format(d, QStringLiteral("mm")) + gDateSeparator + vb::Format(d, QStringLiteral("dd")) +
                       QStringLiteral("\r\n ") + own.axisLabel;
            }
        }
        x.addValueLabel(double(circular ? i % 360 : i), text);
    }

    if (Slot(mWindowNo).gTimeGridOn)
        x.setMajorGridSpacing(double(fixedStep != 0 ? fixedStep : s));
}

void frmScrollTime::ZoomHistoryPush()
{
    mZoom.mZoomLevel = int16_t(std::min(mZoom.mZoomLevel + 1, int(kZoomLevels)));
    const size_t level = size_t(mZoom.mZoomLevel);
    mZoom.mZoomHistory[level][1] = Slot(mWindowNo).gJumpRange[0];
    mZoom.mZoomHistory[level][2] = Slot(mWindowNo).gJumpRange[1];
    const Axis y = ui.Chart2D1[0]->axis(AxisId::Y);
    mZoom.mZoomY[level][1] = y.min();
    mZoom.mZoomY[level][2] = y.max();
    SetZoom(mZoom.mZoomLevel);
}
