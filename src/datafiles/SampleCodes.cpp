/*
 * Turns raw sample codes into the texts of the data table, one decoder per sample form. The value
 * decoders sort out the reserved codes as status words and scale what remains with decimals, an
 * exponent or the channel's span. Number texts from the file get the user's decimal separator
 * before they are converted. The ZP span converter reads the window's code-span record when it is
 * built, so that record must be filled first.
 */
#include "datafiles/SampleCodes.h"
#include "datafiles/TrendSlot.h"
#include "foundation/clsConst.h"

#include "datafiles/WindowTables.h"
#include "platform/locale/LocaleInfo.h"
#include "platform/vbrt/Vbrt.h"

#include <cmath>
#include <cstdlib>

namespace datafiles {

double Pow10(int exponent)
{
    return std::pow(10.0, exponent);
}

namespace {

// The status words shared by both ZP converters; no value for a code that is a value.
std::optional<QString> zpStatusWord(int32_t code)
{
    switch (code) {
    case 32700: return status::Over;
    case 32767: return status::Burn;
    case -32700: return status::Under;
    case -32768: return status::NoData;
    case -32701: return status::Fail;
    default: return std::nullopt;
    }
}

} // namespace

QString PointToDecimalSeparator(QString text)
{
    const qsizetype point = text.indexOf(u'.');
    if (point >= 0)
        text.replace(point, 1, platform::userLocale().decimalSeparator);
    return text;
}

QString FixedFormat(int decimals)
{
    return clsConst::FixedPattern(decimals);
}

QString FormatDecimals(int16_t& decimals, const QString& value)
{
    // The correction is written back through the reference, so the caller goes on with the
    // decimals really used.
    if (decimals < 0 || decimals > 4)
        decimals = 0;
    return vb::Format(value, FixedFormat(decimals));
}

int16_t CountDecimals(QString& text)
{
    text = vb::Trim(text);
    const qsizetype point = text.indexOf(u'.');
    // "12.50" gives 5 - 2 - 1 = 2, and a text that ends in its point gives 0.
    return point < 0 ? 0 : int16_t(text.size() - point - 1);
}

QString ValueCodeToText(int32_t code, int32_t decimals)
{
    // Code 1234 with 2 decimals gives 12.34. The codes beyond this range that the switch does not
    // list, such as 32761 or -32764, become the blank text.
    if (code >= -32760 && code <= 32760) {
        const float value = static_cast<float>(code / Pow10(decimals));
        return vb::Format(double(value), FixedFormat(decimals));
    }
    switch (code) {
    case -32768: return status::Overflow;
    case -32767: return status::Under;
    case -32766:
    case -32765: return status::NoData;
    case 32764: return status::CalErr;
    case 32765: return status::RjErr;
    case 32766: return status::Burn;
    case 32767: return status::Over;
    default: return status::Blank;
    }
}

QString StatusTextOfValue(const ByteReader& fileBytes, int64_t pos, int32_t decimals)
{
    const auto word = fileBytes.u16le(pos);
    if (!word)
        return {};
    // Bits 5..14 hold the mantissa, bit 4 the sign of the exponent and bits 0..3 its size; bit 15
    // is not read.
    const int mantissa = (*word >> 5) & 0x3FF;
    const int exponent = *word & 0x0F;
    const bool negativeExponent = (*word & 0x10) != 0;
    switch (mantissa) {
    case 1017: return status::NoData;
    case 1018: return status::EtcErr;
    case 1019: return status::CalErr;
    case 1020: return status::Burn;
    case 1021: return status::RjErr;
    case 1022: return status::Under;
    case 1023: return status::Over;
    default: break;
    }
    // With 2 decimals the word 8001 has mantissa 250 and exponent 1, so 2.5 * 10 gives 25.
    double v = mantissa / Pow10(decimals);
    v = negativeExponent ? v / Pow10(exponent) : v * Pow10(exponent);
    return vb::CStr(v);
}

QString SentinelToStatusText(float value)
{
    // The sentinels are matched by their text, so a value counts as one when its general number
    // form reads the same.
    const QString text = vb::CStrSingle(value);
    if (text == u"100000")
        return status::Over;
    if (text == u"200000")
        return status::Burn;
    if (text == u"-100000")
        return status::Under;
    if (text == u"-200000")
        return status::NoData;
    return text;
}

QString ChannelStatusText(int32_t code, int32_t channel, int slot)
{
    // Reads and converts the span texts for this one code; a loop over samples should build the
    // converter once with ChannelStatusTexts.
    return ChannelStatusTexts(channel, slot)(code);
}

std::function<QString(int32_t code)> ChannelStatusTexts(int32_t channel, int slot)
{
    const CodeSpanEntry& span = Slot(slot).gCodeSpan[channel];
    // An empty text could not be converted to a number, so the channel gets a converter that
    // answers each code with the same word.
    if (span.SpanLow.isEmpty() || span.SpanHigh.isEmpty())
        return [](int32_t) { return status::NoData; };
    const float lowValue = vb::CSng(vb::CDbl(PointToDecimalSeparator(span.SpanLow)));
    const float highValue = vb::CSng(vb::CDbl(PointToDecimalSeparator(span.SpanHigh)));
    // CountDecimals trims its argument in place, so it works on a copy and the window's record
    // stays as it is. It looks for ".", hence the text before the separator change.
    QString stored = span.SpanHigh;
    int16_t decimals = CountDecimals(stored);
    if (decimals < 0 || decimals > 4)
        decimals = 0;
    const QString pattern = FixedFormat(decimals);
    // Limits and pattern are captured by value, so the converter outlives this call and does not
    // follow later changes of the span record.
    return [=](int32_t code) {
        if (const auto word = zpStatusWord(code))
            return *word;
        // Code -25000 maps to the low end and 25000 to the high end; code 0 on a span of 0 to 100
        // gives 50. Codes outside that range are extended along the same line, not clamped.
        const float value = static_cast<float>((code + 25000.0) * (double(highValue) - lowValue) / 50000.0 + lowValue);
        return vb::Format(vb::CStrSingle(value), pattern);
    };
}

QString ValueCodeStatusText(int32_t code)
{
    if (const auto word = zpStatusWord(code))
        return *word;
    // The low five bits carry the exponent, with remainders above 10 standing for negative ones:
    // 3230 leaves 30, so -2, and its mantissa 100 gives 1.00E-2.
    int32_t exponent = code % 32;
    if (exponent > 10)
        exponent -= 32;
    const int32_t mantissa = code / 32;
    return vb::Format(mantissa / 100.0, QStringLiteral("#######0.00")) + u'E' + (exponent < 0 ? u'-' : u'+')
        + QString::number(std::abs(exponent));
}

QString DecodeAlarmByte(const ByteReader& fileBytes, int64_t pos)
{
    const auto b = fileBytes.u8(pos);
    if (!b)
        return QStringLiteral("00");
    QString text = QStringLiteral("00");
    // Byte 0x07 gives "30": bit 0 enables the first digit and bits 1..3 hold 3. Byte 0x50 gives
    // "02" in the same way from bit 4 and bits 5..7.
    if (*b & 0x01)
        text[0] = QChar(u'0' + ((*b >> 1) & 7));
    if (*b & 0x10)
        text[1] = QChar(u'0' + ((*b >> 5) & 7));
    return text;
}

} // namespace datafiles
