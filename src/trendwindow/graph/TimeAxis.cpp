// The time labels of the trend chart's X axis and the zoom-history push.

#include "trendwindow/graph/TimeAxis.h"
#include "datafiles/TrendSlot.h"

#include "datafiles/WindowTables.h"
#include "foundation/Language.h"
#include "platform/chart/Chart.h"
#include "trendwindow/CirclePages.h"
#include "trendwindow/TimeConversions.h"
#include "trendwindow/frmScrollTime.h"
#include "trendwindow/graph/ViewSupport.h"

#include <algorithm>
#include <cmath>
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

Multiples multiplesIn(int64_t lo, int64_t hi, int64_t step, int64_t origin = 0)
{
    Multiples m;
    m.step = std::max<int64_t>(step, 1);
    for (int pass = 0; pass < 2; ++pass) {
        const int64_t o = origin % m.step;
        // lo is never negative here
        m.first = lo <= o ? o : o + (lo - o + m.step - 1) / m.step * m.step;
        m.count = m.first > hi ? 0 : (hi - m.first) / m.step + 1;
        if (m.count <= kMaxTimeAxisLabels)
            break;
        m.step *= (m.count + kMaxTimeAxisLabels - 1) / kMaxTimeAxisLabels;
    }
    return m;
}

// The least of 1, 2 and 5 times a power of ten that is at least n.
int64_t roundPoints(int64_t n)
{
    for (int64_t power = 1; power <= INT64_MAX / 10; power *= 10) {
        for (const int64_t m : {1, 2, 5}) {
            if (m * power >= n)
                return m * power;
        }
    }
    return n;
}

} // namespace

std::vector<TimeAxisTick> TimeAxisTicks(int64_t first, int64_t last, int64_t dataCount, int64_t step,
                                        int64_t fixedStep, int64_t minorStep, int64_t origin)
{
    std::vector<TimeAxisTick> ticks;
    const int64_t lo = std::max<int64_t>(first, 0);
    const int64_t hi = std::min(last, dataCount - 1);
    if (hi < lo)
        return ticks;
    const Multiples major = multiplesIn(lo, hi, fixedStep != 0 ? std::llabs(fixedStep) : step, fixedStep != 0 ? 0 : origin);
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
            if ((j - major.first) % major.step != 0)
                ticks.push_back({j, false, major.step});
            ++b;
        }
    }
    return ticks;
}

ClockStep TimeAxisClockStep(int64_t chartStep, int32_t intervalMs, int64_t startMsOfDay)
{
    ClockStep kept;
    kept.points = std::max<int64_t>(chartStep, 1);
    if (intervalMs <= 0)
        return kept;
    constexpr int64_t kSecond = 1000, kMinute = 60 * kSecond, kHour = 60 * kMinute, kDay = 24 * kHour;
    static constexpr int64_t kSteps[] = {
        10,           20,           50,           100,          200,          500,
        kSecond,      2 * kSecond,  5 * kSecond,  10 * kSecond, 15 * kSecond, 30 * kSecond,
        kMinute,      2 * kMinute,  5 * kMinute,  10 * kMinute, 15 * kMinute, 30 * kMinute,
        kHour,        2 * kHour,    3 * kHour,    6 * kHour,    12 * kHour};
    const int64_t wanted = kept.points * intervalMs;
    auto fits = [&](int64_t ms) { return ms >= wanted && ms % intervalMs == 0; };
    int64_t ms = 0;
    for (const int64_t candidate : kSteps) {
        if (fits(candidate)) {
            ms = candidate;
            break;
        }
    }
    // Days: 1, 2, 5, 10, 20, 50...
    for (int64_t decade = 1; ms == 0 && decade <= 100'000; decade *= 10)
        for (const int64_t k : {1, 2, 5})
            if (ms == 0 && fits(k * decade * kDay))
                ms = k * decade * kDay;
    if (ms == 0)
        return kept;
    ClockStep step;
    step.ms = ms;
    step.points = ms / intervalMs;
    // The first point on a multiple of the step: steps of a day or less divide the day; longer
    // steps start at the first midnight.
    const int64_t cycle = std::min(ms, kDay);
    const int64_t into = ((startMsOfDay % cycle) + cycle) % cycle;
    const int64_t toNext = (cycle - into) % cycle;
    // A start between two points of a round time labels the first point after it.
    step.origin = ((toNext + intervalMs - 1) / intervalMs) % step.points;
    return step;
}

int64_t TimeAxisChartStep(const Axis& x)
{
    if (!x.isLabelIntervalAutomatic())
        return std::max<int64_t>(RoundToInt(x.labelInterval()), 1);
    const double least = x.leastLabelInterval();
    if (least == kHole || !(least >= 1.0))
        return 1;
    return least >= 4.0e18 ? int64_t(4.0e18) : int64_t(std::ceil(least - 1e-9));
}

int64_t SetTimeAxisLabels(Axis& x, int16_t slot, int64_t first, int64_t last, int64_t s, bool circular)
{
    const int32_t fixedStep = Slot(slot).gXLabelStep;
    const int64_t count = Slot(slot).gDataCount;
    const vb::Date start = Slot(slot).gStartTime;
    const int16_t startMsec = Slot(slot).gStartMsec;
    const int32_t interval = Slot(slot).gInterval;
    // An automatic step becomes a step of the clock that falls on round times; a step below 2
    // still labels every point, and the circle keeps the chart's division of its 360 points.
    int64_t origin = 0;
    bool wholeSeconds = false;
    if (fixedStep == 0 && s >= 2 && !circular) {
        const int64_t startMsOfDay =
            ((int64_t(vb::Hour(start)) * 60 + vb::Minute(start)) * 60 + vb::Second(start)) * 1000 + startMsec;
        const ClockStep clock = TimeAxisClockStep(s, interval, startMsOfDay);
        // An automatic step that is no step of the clock is a round number of points.
        s = clock.ms != 0 || !x.isLabelIntervalAutomatic() ? clock.points : roundPoints(clock.points);
        origin = clock.origin;
        // Labels on whole seconds need no fraction digits.
        wholeSeconds = clock.ms % 1000 == 0 && (startMsOfDay + origin * interval) % 1000 == 0;
    }
    // Each point's texts once (a label's date is compared with both neighbours); the map keeps
    // its entries in place as it grows.
    std::unordered_map<int64_t, IndexTimeTexts> texts;
    auto textsOf = [&](int64_t i) -> const IndexTimeTexts& {
        auto it = texts.find(i);
        if (it == texts.end())
            it = texts.emplace(i, IndexTimeOf(start, startMsec, interval, i)).first;
        return it->second;
    };

    for (const TimeAxisTick& tick :
         TimeAxisTicks(first, last, count, s, fixedStep, Slot(slot).gXLabelStep2, origin)) {
        const int64_t i = tick.index;
        QString text;
        if (tick.major) {
            const int64_t next = i + tick.spacing;
            const int64_t previous = i - tick.spacing;
            const bool nextUsable = fixedStep == 0 ? next < count - 1 : i + 1 < count - 1;
            const bool previousUsable = fixedStep == 0 ? previous >= 0 : i >= 1;
            const IndexTimeTexts& own = textsOf(i);
            const QString label = wholeSeconds && TimeUnitOf(interval) == TimeUnit::Second ? own.timePlain : own.axisLabel;
            text = label;
            if ((nextUsable && textsOf(next).date != own.date) || (previousUsable && textsOf(previous).date != own.date)) {
                const vb::Date d = IndexDate(start, startMsec, interval, i);
                text = vb::Format(d, QStringLiteral("mm")) + gDateSeparator + vb::Format(d, QStringLiteral("dd")) +
                       QStringLiteral("\r\n ") + label;
            }
        }
        x.addValueLabel(double(circular ? i % kCirclePagePoints : i), text);
    }

    // The vertical grid stands at the labels with a text, wherever the clock puts them; the
    // circle draws its spokes at its own division.
    if (Slot(slot).gTimeGridOn && !circular) {
        platform::chart::Grid grid = x.majorGrid();
        grid.spacingAutomatic = true;
        x.setMajorGrid(grid);
    }
    return s;
}

int TimeAxisLength(Chart& chart)
{
    const QRect plot = chart.chartArea().plotRect();
    return chart.chartArea().isInverted() ? plot.height() : plot.width();
}

void frmScrollTime::X_AxisSet(int16_t keepMode)
{
    Chart& chart = *ui.Chart2D1[0];
    Axis x = chart.axis(AxisId::X);
    if (keepMode == 0)
        x.setAnnotationMethod(AnnotationMethod::ValueLabels);

    const int32_t fixedStep = Slot(mWindowNo).gXLabelStep;
    const bool circular = trendview::IsCircular(chart);
    int64_t s = 1;
    if (fixedStep == 0) {
        if (!circular) {
            s = TimeAxisChartStep(x);
        } else {
            // The circle keeps the chart's division of its 360 points.
            const double interval = x.labelInterval();
            if (interval != kHole)
                s = RoundToInt(interval);
        }
    }
    x.clearValueLabels();
    if (s < 2)
        s = 1;

    int64_t first = 0;
    int64_t last = 0;
    if (circular) {
        first = (int64_t(Slot(mWindowNo).gCurPage) - 1) * kCirclePagePoints;
        last = first + 359;
    } else {
        first = RoundToInt(x.min());
        last = RoundToInt(x.max());
    }

    s = SetTimeAxisLabels(x, mWindowNo, first, last, s, circular);
    mTimeLabelsLength = TimeAxisLength(chart);

    if (Slot(mWindowNo).gTimeGridOn && circular)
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
