// The Y and Y2 axes of the trend chart. With per-channel scales on, every series holds percent of
// its own channel's scale, so the axes are labelled by the program: value labels at the
// percentage positions of engineering values of one chosen channel, titled with its tag and unit,
// written as the value axis writes its own numbers (platform::chart::AxisNumbersInExponentForm).

#include "datafiles/SampleCodes.h"
#include "datafiles/ScaleText.h"
#include "datafiles/TrendSlot.h"
#include "datafiles/WindowTables.h"
#include "platform/chart/Chart.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/ValueTexts.h"
#include "trendwindow/frmScrollTime.h"
#include "trendwindow/graph/ViewHooks.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace platform::chart;

namespace {

// No axis gets more labels than this from one walk: a step far too small for the range ends the
// walk instead of running it for ever.
constexpr int kMaxWalkSteps = 2000;
// The most decimals a channel's values are written with in fixed form (FormatDecimals).
constexpr int kMostValueDecimals = 4;

// The value as carried between the rounds of a walk: through its general text form.
double carried(double x)
{
    return vb::CDbl(vb::CStr(x));
}

// Walks x = start, start + step, ... while x <= high and hands every x whose percentage position
// lies within minimum..100 to place(x, percent). Starts at the first step that can reach the
// axis minimum rather than walking up to it.
template <class Place>
void walk(int16_t n, int16_t c, double start, double step, double low, double high, double minimum, Place place)
{
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(start))
        return;
    double x = start;
    if (high > low) {
        const double lowest = low + (high - low) * minimum / 100;
        const double skip = std::floor((lowest - start) / step);
        if (skip > 1 && skip < 1e15)
            x = carried(start + (skip - 1) * step);
    }
    for (int i = 0; i < kMaxWalkSteps && x <= high; ++i) {
        double p = kNoValue;
        try {
            p = vb::CDbl(ValueToPercent(vb::CStr(x), c, n));
        } catch (const vb::Error&) {
            return;
        }
        if (minimum <= p && p <= 100)
            place(x, p);
        const double next = carried(x + step);
        if (!(next > x))
            return; // the step no longer changes x
        x = next;
    }
}

} // namespace

void frmScrollTime::Y_Axis_Mode_change(int16_t flag, int16_t channelCount)
{
    std::array<int16_t, 2>& axes = Slot(mWindowNo).gYAxisCh;
    if (flag != 0) {
        if (axes[0] == 0 || axes[0] > channelCount)
            axes[0] = 1;
        if (axes[1] == 0)
            axes[1] = channelCount == 1 ? 1 : 2;
        if (channelCount == 1)
            axes[1] = 1;
        return;
    }
    Chart* trend = ui.Chart2D1[0];
    trend->axis(AxisId::Y).setAnnotationMethod(0);
    trend->axis(AxisId::Y).setShown(true);
    trend->axis(AxisId::Y2).setShown(false);
}

void frmScrollTime::Y_AxisSet(int16_t formatFlag, int16_t channel, int16_t axisNumber)
{
    if (axisNumber != 1 && axisNumber != 2)
        return;
    const int16_t n = mWindowNo;
    CallViewHook(mViewHooks.MarkerTextRelocate, *this);
    if (Slot(n).gMultiScale == 0) {
        Axis y = ui.Chart2D1[0]->axis(AxisId::Y);
        if (y.isLogarithmic()) {
            y.setNumberFormat(9);
            y.setPrecision(std::clamp<int>(Slot(n).gChannelTable[1].Decimals, 0, 4));
            y.setPrecisionAutomatic(false);
        }
        return;
    }

    Chart* trend = ui.Chart2D1[0];
    Axis axis = trend->axis(axisNumber == 1 ? AxisId::Y : AxisId::Y2);
    Slot(n).gYAxisCh[size_t(axisNumber - 1)] = channel;
    if (channel < 1 || channel > datafiles::kChannelEntries) {
        axis.setAnnotationMethod(2);
        axis.setShown(false);
        return;
    }
    const datafiles::ChannelSettingEntry& setting = Slot(n).gChannelTable[channel];
    int16_t decimals = std::clamp<int16_t>(setting.Decimals, 0, 4);
    const QString exponentFormat = mExpFormat[size_t(std::min<int16_t>(decimals, 3))];
    axis.setAnnotationMethod(2);
    if (formatFlag == 0) {
        axis.setNumberFormat(12);
        axis.setFormatText(exponentFormat);
    }
    axis.setShown(true);

    const double subGrid = axis.subGridInterval();
    const double interval = axis.labelInterval();
    const double minimum = axis.min();
    std::vector<ValueLabel> labels;
    double low = 0;
    double high = 0;
    if (ChannelScaleNumbers(n, channel, low, high)) {
        const double start = low <= minimum ? low : minimum;
        try {
            walk(n, channel, start, PercentToSpan(subGrid, channel, n), low, high, minimum,
                 [&](double, double p) { labels.push_back({p, QString()}); });
            // The numbers of the scale take the form the value axis gives its own: exponent form
            // where the fixed form of a channel's values (at most 4 decimals) cannot write them
            // at their size, each with the digits that tell the numbers a step apart (more
            // decimals than the channel's where the step needs them), none with the noise of the
            // walk's sums.
            const double step = PercentToSpan(interval, channel, n);
            const bool exponent = AxisNumbersInExponentForm(low, high, step, kMostValueDecimals);
            int16_t stepDecimals = int16_t(std::max<int>(decimals, DecimalsOfStep(step)));
            walk(n, channel, start, step, low, high, minimum, [&](double x, double p) {
                const auto tick = std::find_if(labels.begin(), labels.end(), [&](const ValueLabel& l) { return l.position == p; });
                if (tick != labels.end())
                    labels.erase(tick);
                const QString text = setting.FormatKind == 1 ? vb::Format(x, exponentFormat)
                                     : exponent              ? AxisExponentText(x, step)
                                                             : datafiles::FormatDecimals(stepDecimals, vb::CStr(x));
                labels.push_back({p, text});
            });
        } catch (const vb::Error&) {
            // A scale the conversions cannot take: the axis keeps the labels placed so far.
        }
    }
    axis.clearValueLabels();
    for (const ValueLabel& label : labels)
        axis.addValueLabel(label.position, label.text);
    const bool multiScale = Slot(n).gScaleSetting.ScaleMode == 2;
    // Numbers the scale columns stand in for stay unpainted; the others vanish into the chart area.
    if (multiScale && axis.valueLabelColor() != kNoColor)
        axis.setValueLabelColor(Rgb(Slot(n).gChartAreaBackColor));

    if (multiScale) {
        if (axis.title().isEmpty() || axis.title() == u" ")
            axis.setTitle(QStringLiteral(" "));
        return;
    }
    const QString unit = vb::Trim(Slot(n).gFileHeader[channel].Unit);
    axis.setTitle(vb::Trim(Slot(n).gFileHeader[channel].Tag) +
                  (unit.isEmpty() ? QString() : QStringLiteral("[") + unit + QStringLiteral("]")));
}

void frmScrollTime::AutoScaleFromData()
{
    const int16_t n = mWindowNo;
    ChartGroup group = ui.Chart2D1[0]->chartGroup();
    const auto assign = [&](int16_t c) {
        if (c > group.seriesCount())
            return;
        const Series series = group.series(c);
        double lo = kNoValue;
        double hi = kNoValue;
        for (int p = 1, count = series.pointCount(); p <= count; ++p) {
            const double y = series.y(p);
            if (y == kNoValue || std::isnan(y))
                continue;
            if (lo == kNoValue || y < lo)
                lo = y;
            if (hi == kNoValue || y > hi)
                hi = y;
        }
        datafiles::ChannelSettingEntry& e = Slot(n).gChannelTable[c];
        if (hi == kNoValue) {
            e.ScaleHigh = QStringLiteral("1000");
            e.ScaleLow = QStringLiteral("0");
            return;
        }
        // Values the value axis cannot number as they are take what it shows of them.
        const auto [low, high] = datafiles::ScaleEndsOfValues(lo, hi);
        e.ScaleHigh = vb::CStr(high);
        e.ScaleLow = vb::CStr(low);
    };
    for (int16_t c = 1; c <= std::min<int16_t>(Slot(n).gChCount, datafiles::kChannelEntries); ++c) {
        datafiles::ChannelSettingEntry& e = Slot(n).gChannelTable[c];
        const std::optional<ScaleEnds> ends = ReadScaleEnds(e);
        if (ends && ends->low == 1.0E308 && ends->high == -1.0E308)
            assign(c);
        if (e.ScaleLow == e.ScaleHigh)
            assign(c);
    }
}
