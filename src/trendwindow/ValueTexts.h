#pragma once
// Texts of a trend window's values: the status word a sample holds in place of a value, values
// in the value format kinds of the channels, and the percentages the multi-scale display plots
// (each channel's scale low .. high mapped onto 0 .. 100).
//
// Number texts are those of vb::CStr in the user's locale (with 16 or 17 digits where a value
// holds more than CStr's fifteen, vb::CStrWhole) and are read back with vb::CDbl; a scale end
// that no file has set reads as 1E308 (low) or -1E308 (high).

#include "datafiles/RecorderText.h"
#include "datafiles/ScaleInfo.h"
#include "platform/decimal/Decimals.h"

#include <QString>
#include <cstdint>
#include <optional>

class clsStorage;
namespace platform::chart {
struct Statistics;
}
namespace datafiles {
struct ChannelSettingEntry;
}

using datafiles::CutAtNull;
using datafiles::ShiftRightBit;
using datafiles::Utf8ToStr;

// The user's decimal separator: that of the regional settings in force, which the number texts
// of vb::CStr and vb::Format show and vb::CDbl reads.
QString UserDecimalSeparator();

// The no-value marker of samples and scale ends, compared exactly.
constexpr double kNoValue = 1.0E308;

// The status word ("OVER", "BURN", ...) that data table `table` holds in row p for display
// channel c of window n, or "" when the cell holds a value, is blank or does not exist.
QString GetDataStatusText(const clsStorage& table, int16_t n, int32_t p, int16_t c);

// The text of value v of display channel c of window n at sample p (from 1), as the lists show
// it: v in the channel's value format kind, or for no value (1E308) the status word data table
// `table` holds there, else the no-value text (language text 179). v is the data table's value
// of the sample (trendwindow/ChannelValues.h; on one Y axis the chart holds it, ChartHoldsValues),
// never one taken back from the percentages the chart draws on per-channel scales.
QString ChannelValueText(const clsStorage& table, int16_t n, int16_t c, double v, int32_t p);

// A value in a value format kind: 0 as its number text (values below 1 with a leading zero and
// the decimals their text shows), 1..4 exponent form with 0..3 decimals, any other kind the
// leading number of the text. A text that is no number comes back unchanged.
// Kind 0 never writes a value as another one: where that form would not read back as the value
// (1E-05 as "0", 1203636163289062 cut to 15 digits) the value is written with the digits it holds,
// 15 to 17, in exponent form below 1E-04 and from 1E+15 ("1E-05", "1.203636163289062E+15").
// Every table, tip, label and export writes sample values through this.
QString FormatValueText(const QString& value, int32_t kind);
QString FormatValueText(double value, int32_t kind);
// A value computed from samples (a mean, a deviation) in a value format kind: as FormatValueText
// of the value at CStr's 15 significant digits (those past them are the arithmetic's noise).
QString FormatComputedText(double value, int32_t kind);
// a - b (finite) of the decimals the two values stand for, their shortest texts (1.2 - 1.1 is
// 0.1, 0.30000000000000004 - 0.3 is 4E-17, not the binary difference's 5.55E-17), exactly, then
// rounded half to even at its seventeenth significant digit.
platform::decimal::Decimal ValueDifference(double a, double b);
// The pattern of exponent form kind 1..4: "0E+00" .. "0.000E+00".
QString ExponentPattern(int32_t kind);

// The statistics of a channel's plotted series as the lists show them (maximum, minimum, mean,
// standard deviation, lower median).
enum : int {
    kStatisticMaximum = 0,
    kStatisticMinimum = 1,
    kStatisticMean = 2,
    kStatisticDeviation = 3,
    kStatisticMedian = 4,
};
// The text of statistic `statistic` of channel c of window n, of the statistics s of the
// channel's values (trendwindow/graph/ValueStatistics.h, in every display): the no-value text
// (language text 179) for a hole; the extremes and the median, which are values of the channel,
// as the lists write its values (FormatValueText in its value format kind); the mean and the
// deviation in kind 0 with the digits that are right of them (platform::chart::Statistics), a
// mean of values all alike as that value.
QString StatisticText(const platform::chart::Statistics& s, int statistic, int16_t c, int16_t n);

// The scale ends of a channel setting as numbers: the display side's reading of the settings the
// program wrote (datafiles/ScaleText.h, ScaleTextNumber): both texts must be finite numbers,
// else there are no ends and the caller falls back; it never throws. An unset end reads as its
// mark (1E308, -1E308).
struct ScaleEnds {
    double low;
    double high;
};
std::optional<ScaleEnds> ReadScaleEnds(const datafiles::ChannelSettingEntry& setting);

// The percentage of the value text on the scale of display channel c of window n, as a number
// text; the value text itself when it or a scale end is unset (1E308). On a scale whose ends are
// equal, a value at or below them is 0 and a value above them 100.
QString ValueToPercent(const QString& value, int16_t c, int16_t n);
// The scale ends of channel c of window n as numbers (ReadScaleEnds); false when there are none
// or one is the mark of a scale no file set (1E308).
bool ChannelScaleNumbers(int16_t n, int16_t c, double& low, double& high);
// The percentage of v on the scale low..high; v unchanged when it or an end is 1E308. A scale
// without a span has no percentages: its ends count as 0, anything above as 100.
double PercentOfScale(double v, double low, double high);
// What the multi-scale display plots for the value v on the scale low..high: the number of
// ValueToPercent of the text of v, the same value bit for bit, made without the texts (every
// text of that path is a 15-significant-digit CStr read back, vb::CStrValue): v through its text
// when it or an end is unset (1E308, or an end kNoValue for a scale that is no number), 0 or 100
// on a scale without a span, else 100 x the ratio through its text, through its text. kNoValue
// where a text of the path would not read back as a number (the path raises there).
double PercentThroughTexts(double v, double low, double high);
// Whether the trend chart of window n holds its channels' values themselves (one Y axis: each
// channel series was filled with the data table's values, trendwindow/ChannelValues.h), so that
// a value shown may be read back from it. On per-channel scales (the multi-scale and the Y/Y2
// display) it holds percentages of the channels' scales, for drawing, and every value shown or
// written is read from the data table instead.
bool ChartHoldsValues(int16_t n);
// The span that a percentage covers on the channel's scale, rounded to 4 decimals where the fixed
// form of values writes it (platform::chart::AxisNumbersInExponentForm), else to 15 digits.
double PercentToSpan(double x, int16_t c, int16_t n);
