#include "trendwindow/ValueTexts.h"
#include "datafiles/ScaleText.h"
#include "datafiles/TrendSlot.h"

#include "workspace/WindowSlots.h"
#include "datafiles/WindowTables.h"
#include "datafiles/clsStorage.h"
#include "foundation/Language.h"
#include "foundation/clsConst.h"
#include "platform/locale/LocaleInfo.h"
#include "platform/chart/AxisRange.h"
#include "platform/chart/Chart.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/frmScrollTime.h"
#include "trendwindow/graph/DisplayStyle.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {

const datafiles::ChannelSettingEntry& settingOf(int16_t c, int16_t n)
{
    return Slot(n).gChannelTable[c];
}

const QString kExponentPatterns[] = {QStringLiteral("0E+00"), QStringLiteral("0.0E+00"), QStringLiteral("0.00E+00"),
                                     QStringLiteral("0.000E+00")};

// Kind 0 below 1: a leading zero and as many decimals as the number text shows.
QString formatBelowOne(double v, const QString& text)
{
    const qsizetype q = text.lastIndexOf(UserDecimalSeparator());
    const qsizetype decimals = q < 0 ? 0 : text.size() - q - UserDecimalSeparator().size();
    if (decimals <= 0)
        return vb::Format(v, clsConst::FixedPattern(0));
    return vb::Format(v, QStringLiteral("###0.") + QString(decimals, QLatin1Char('0')));
}

// The text the value format writes for v where it reads back as v; else the number text with the
// digits v holds (exponent form for the tiny and the huge): a value never reads as another one.
QString wholeOr(double v, const QString& text)
{
    const std::optional<double> back = vb::NumericValue(text);
    return back && *back == v ? text : vb::CStrWhole(v);
}

// v in exponent form of kind 1..4. Where the form's rounding would carry v past the largest
// double (1.6E+308 as "2E+308"), a text that reads as no number, the value's own digits instead.
QString exponentText(double v, int32_t kind)
{
    const QString text = vb::Format(v, kExponentPatterns[kind - 1]);
    // Only a value from 1E+308 on can round past the largest double: the rest is not read back.
    return std::fabs(v) < 1E308 || vb::NumericValue(text) ? text : vb::CStrWhole(v);
}

// The scale ends of a channel as numbers; a scale whose texts are no numbers counts as unset.
using Scale = ScaleEnds;

Scale scaleOf(int16_t c, int16_t n)
{
    return ReadScaleEnds(settingOf(c, n)).value_or(Scale{kNoValue, kNoValue});
}

} // namespace

QString UserDecimalSeparator()
{
    // The separator of the regional settings in force: the one vb::CStr and vb::Format write
    // the number texts with and vb::CDbl reads them with, never a copy taken earlier.
    return platform::userLocale().decimalSeparator;
}

QString GetDataStatusText(const clsStorage& table, int16_t n, int32_t p, int16_t c)
{
    QString text;
    table.GetText(2 * settingOf(c, n).SourceCh, p, text);
    return vb::IsNumeric(text) ? QString() : vb::Trim(text);
}

QString ChannelValueText(const clsStorage& table, int16_t n, int16_t c, double v, int32_t p)
{
    if (v != kNoValue && std::isfinite(v))
        return FormatValueText(v, Slot(n).gFileHeader[c].FormatKind);
    const QString status = GetDataStatusText(table, n, p, c);
    return status.isEmpty() ? vb::Trim(GetLangText(179)) : status;
}

QString FormatValueText(const QString& value, int32_t kind)
{
    if (kind < 0 || kind > 4)
        return vb::CStr(vb::Val(value));
    const std::optional<double> number = vb::NumericValue(value);
    if (!number)
        return value;
    const double v = *number;
    if (kind > 0)
        return exponentText(v, kind);
    return std::fabs(v) >= 1 ? value : wholeOr(v, formatBelowOne(v, value));
}

QString FormatValueText(double value, int32_t kind)
{
    if (kind == 0 && std::isfinite(value)) {
        if (std::fabs(value) < 1)
            return wholeOr(value, formatBelowOne(value, vb::CStr(value)));
        // A value of magnitude 1 or more whose 15 digits hold it keeps CStr's text: checked
        // without a text (lists and exports format millions of values).
        return vb::CStrValue(value) == value ? vb::CStr(value) : vb::CStrWhole(value);
    }
    // The value itself, never its 15-digit text, which may read as no number (the largest double).
    if (kind >= 1 && kind <= 4 && std::isfinite(value))
        return exponentText(value, kind);
    return FormatValueText(vb::CStr(value), kind);
}

QString FormatComputedText(double value, int32_t kind)
{
    return FormatValueText(vb::CStrValue(value).value_or(value), kind);
}

platform::decimal::Decimal ValueDifference(double a, double b)
{
    return platform::decimal::roundedDifference(a, b);
}

QString ExponentPattern(int32_t kind)
{
    return kExponentPatterns[std::clamp(kind, 1, 4) - 1];
}

QString StatisticText(const platform::chart::Statistics& s, int statistic, int16_t c, int16_t n)
{
    const double values[] = {s.maximum, s.minimum, s.mean, s.standardDeviation, s.lowerMedian};
    const double v = values[std::clamp(statistic, 0, int(std::size(values)) - 1)];
    if (v == kNoValue || !std::isfinite(v))
        return GetLangText(179);
    if (statistic != kStatisticMean && statistic != kStatisticDeviation)
        return FormatValueText(v, Slot(n).gFileHeader[c].FormatKind);
    const platform::chart::StatisticDigits& digits = statistic == kStatisticMean ? s.meanDigits : s.deviationDigits;
    return digits.known ? vb::CStrDecimal(digits.digits, digits.exponent) : FormatValueText(v, 0);
}

std::optional<ScaleEnds> ReadScaleEnds(const datafiles::ChannelSettingEntry& setting)
{
    const std::optional<double> low = datafiles::ScaleTextNumber(setting.ScaleLow);
    const std::optional<double> high = datafiles::ScaleTextNumber(setting.ScaleHigh);
    if (!low || !high)
        return std::nullopt;
    return ScaleEnds{*low, *high};
}

bool ChannelScaleNumbers(int16_t n, int16_t c, double& low, double& high)
{
    const std::optional<ScaleEnds> ends = ReadScaleEnds(settingOf(c, n));
    if (!ends)
        return false;
    low = ends->low;
    high = ends->high;
    return low != kNoValue && high != kNoValue;
}

double PercentOfScale(double v, double low, double high)
{
    if (v == kNoValue || low == kNoValue || high == kNoValue)
        return v;
    const double a = v - low;
    const double b = high - low;
    if (b == 0)
        return a > 0 ? 100.0 : 0.0;
    return a / b * 100;
}

double PercentThroughTexts(double v, double low, double high)
{
    const std::optional<double> value = vb::CStrValue(v);
    if (!value)
        return kNoValue;
    if (*value == kNoValue || low == kNoValue || high == kNoValue)
        return *value;
    if (high == low)
        return PercentOfScale(*value, low, high);
    const std::optional<double> ratio = vb::CStrValue((*value - low) / (high - low));
    if (!ratio)
        return kNoValue;
    return vb::CStrValue(*ratio * 100).value_or(kNoValue);
}

QString ValueToPercent(const QString& value, int16_t c, int16_t n)
{
    const Scale scale = scaleOf(c, n);
    if (scale.high == kNoValue || scale.low == kNoValue)
        return value;
    const double v = vb::CDbl(value);
    if (v == kNoValue)
        return value;
    if (scale.high == scale.low)
        return vb::CStr(PercentOfScale(v, scale.low, scale.high));
    // The ratio goes through its text, as the percentage texts have always been computed.
    return vb::CStr(vb::CDbl(vb::CStr((v - scale.low) / (scale.high - scale.low))) * 100);
}

bool ChartHoldsValues(int16_t n)
{
    datafiles::CheckIndex(n, 1, datafiles::kWindowSlots);
    return Slot(n).gMultiScale == 0;
}

double PercentToSpan(double x, int16_t c, int16_t n)
{
    if (x == kNoValue)
        return x;
    const Scale scale = scaleOf(c, n);
    const double y = (scale.high - scale.low) * x / 100;
    // A span the fixed form of values cannot write (a scale of 2E-12 .. 8E-12 or of 1E+20) keeps
    // its fifteen digits: rounded to 4 decimals it would be none, or carry the double's noise.
    if (platform::chart::AxisNumbersInExponentForm(y, y, y, 4))
        return vb::CDbl(vb::CStr(y));
    return vb::CDbl(vb::Format(y, clsConst::FixedPattern(4)));
}
