/*
 * Reads the scale ends and decimals of a file's channels and merges them into the channel table of
 * a trend window. ReadScaleInfo picks the reader by header kind; the QV, YQ and ZP readers build a
 * ChannelScale per channel and pass it to mergeInto, while the DN reader raises decimals only.
 * Merging widens what the entries already hold, so files loaded one after another into the same
 * entries end up with a common scale. DN decimals come from the global DN header, which must
 * therefore hold the current file's channel list.
 */
#include "datafiles/ScaleInfo.h"
#include "datafiles/TrendSlot.h"

#include "datafiles/SampleCodes.h"
#include "datafiles/ScaleText.h"
#include "datafiles/WindowTables.h"
#include "platform/vbrt/Vbrt.h"

#include <algorithm>
#include <cmath>

namespace datafiles {

namespace {

double scaled(int64_t raw, int decimals)
{
    return double(raw) / std::pow(10.0, decimals);
}

// The merge rules: the lowest low, the highest high (ScaleText.h) and the largest decimals win.

// The most decimals a value is shown with: the value formats end there. A scale of more decimals
// (a QV scale end of 0.000001) is shown with these.
constexpr int32_t kShownDecimals = 4;

int16_t shownDecimals(int32_t decimals)
{
    // Negative decimals become 0, and the limit also keeps the result within int16_t.
    return int16_t(std::clamp(decimals, 0, kShownDecimals));
}

void decimalsRule(ChannelSettingEntry& entry, int32_t decimals)
{
    // Used for DN channels, whose scale ends stay untouched here.
    entry.Decimals = std::max(entry.Decimals, shownDecimals(decimals));
}

// Low and high of one channel applied to its entries first..last (a pair shares one scale;
// the decimals of the pair follow its first entry).
struct ChannelScale {
    // An end without a value leaves that end of the table entry unchanged, while the other end can
    // still be merged.
    std::optional<double> low, high;
    QString lowText, highText;
    int32_t decimals = 0;
};

// A pair of ends that is no scale is left out (ScaleText.h): counted in `leftOut`.
void mergeInto(ChannelSetting& table, int64_t first, int64_t last, ChannelScale scale, int32_t& leftOut)
{
    // The test needs both ends; one end alone is merged without it. A refused pair loses both ends
    // together, yet its decimals still take part below.
    if (scale.low && scale.high && !ScaleEndsNumbered(*scale.low, *scale.high)) {
        scale.low.reset();
        scale.high.reset();
        ++leftOut;
    }
    for (int64_t e = first; e <= last; ++e) {
        if (scale.low)
            LowerScaleEnd(table[e].ScaleLow, *scale.low, scale.lowText);
        if (scale.high)
            RaiseScaleEnd(table[e].ScaleHigh, *scale.high, scale.highText);
    }
    const int16_t decimals = shownDecimals(scale.decimals);
    // The first entry is compared once, before the loop, and decides for the whole pair: if it
    // holds 1 and the channel brings 2, both entries get 2.
    if (table[first].Decimals < decimals)
        for (int64_t e = first; e <= last; ++e)
            table[e].Decimals = decimals;
}

ChannelScale plainScale(double low, double high, int32_t decimals)
{
    return {low, high, vb::CStr(low), vb::CStr(high), decimals};
}

void readQvScales(const HeaderFields& file, const ChannelTarget& target, const QString& headerCode, int32_t count,
                  int32_t dataKind, int32_t offset, int32_t& leftOut)
{
    ChannelSetting& table = Slot(target.slot).gChannelTable;
    const int64_t base = QvTableBasesOf(headerCode).color;
    for (int32_t i = 1; i <= count; ++i) {
        // One 16-byte record per channel: format kind at 0, low end at 4 with its decimals at 6,
        // high end at 8 with its decimals at 10.
        const int64_t r = base + 16 * int64_t(i - 1);
        const int32_t rawLow = file.ReadInt16(r + 4);
        const int32_t rawHigh = file.ReadInt16(r + 8);
        const int lowDecimals = file.ReadByte(r + 6);
        const int highDecimals = file.ReadByte(r + 10);
        if (dataKind == 4) {
            // Two columns share each channel's scale: channel 3 at offset 10 fills entries 15 and
            // 16. Channels beyond the table end the reading quietly, where the other families'
            // readers use CheckIndex.
            const int64_t last = int64_t(offset) + 2 * i;
            if (last > kChannelEntries)
                return;
            mergeInto(table, last - 1, last,
                      plainScale(scaled(rawLow, lowDecimals), scaled(rawHigh, highDecimals), highDecimals), leftOut);
            continue;
        }
        const int64_t e = int64_t(offset) + i;
        if (e > kChannelEntries)
            return;
        // The format kind is not merged: the file read last sets it.
        table[e].FormatKind = file.ReadByte(r);
        // In the packed form the raw word holds mantissa and exponent, so it is first written out
        // as text; the numeric ends for merging are then taken from the texts in both forms.
        const bool packed = table[e].FormatKind == 1;
        ChannelScale scale;
        scale.lowText = packed ? PackedScaleText(rawLow, lowDecimals) : vb::CStr(scaled(rawLow, lowDecimals));
        scale.highText = packed ? PackedScaleText(rawHigh, highDecimals) : vb::CStr(scaled(rawHigh, highDecimals));
        scale.low = FileScaleEnd(scale.lowText);
        scale.high = FileScaleEnd(scale.highText);
        // The high end's decimals stand for the channel; those of the low end serve only to scale
        // the low end itself.
        scale.decimals = highDecimals;
        mergeInto(table, e, e, scale, leftOut);
        // The pen scale follows table entry 1 whatever the offset, so a file placed further along
        // still copies the scale of the first entry. It is taken after the merge to get the
        // widened ends.
        PenDataScale& pen = Slot(target.slot).gPenDataScale;
        pen.ScaleLow = static_cast<float>(vb::CDbl(table[1].ScaleLow));
        pen.ScaleHigh = static_cast<float>(vb::CDbl(table[1].ScaleHigh));
    }
}

void readDnScales(const ChannelTarget& target, int32_t count, int32_t offset)
{
    ChannelSetting& table = Slot(target.slot).gChannelTable;
    for (int32_t i = 1; i <= count; ++i) {
        // Both indexes are checked before use: i against the DN channel list and e against the
        // window's table.
        CheckIndex(i, 1, kDnListEntries);
        const int64_t e = int64_t(offset) + i;
        CheckIndex(e, 1, kChannelEntries);
        decimalsRule(table[e], gDnHeader.Decimals[size_t(i)]);
    }
}

void readYqScales(const HeaderFields& file, const ChannelTarget& target, int32_t count, int32_t offset, int32_t& leftOut)
{
    ChannelSetting& table = Slot(target.slot).gChannelTable;
    const YqChannelTable channels = YqChannelTableOf(file, target.operationMode);
    // The big-endian word at offset 12 selects the record form: for 2 the ends are 32-bit values
    // at 56 and 60 with decimals at 48, otherwise 16-bit values at 38 and 40 with decimals at 42.
    const bool wide = file.ReadUInt32BigEndian(12) == 2;
    for (int32_t i = 1; i <= count; ++i) {
        const int64_t e = int64_t(offset) + i;
        CheckIndex(e, 1, kChannelEntries);
        const int64_t r = channels.record(i);
        const int32_t d = file.ReadUInt16BigEndian(wide ? r + 48 : r + 42);
        const int64_t low = wide ? file.ReadInt32BigEndian(r + 56) : file.ReadInt16BigEndian(r + 38);
        const int64_t high = wide ? file.ReadInt32BigEndian(r + 60) : file.ReadInt16BigEndian(r + 40);
        // One decimals field serves both ends: a raw low of -5000 with 2 decimals becomes -50.
        mergeInto(table, e, e, plainScale(scaled(low, d), scaled(high, d), d), leftOut);
    }
}

// A ZP span text ("." as the decimal point) as a number; nothing for a blank field or a text that
// is no number, which leave the channel's scale as it was.
std::optional<double> spanNumber(const QString& text)
{
    return ScaleTextNumber(PointToDecimalSeparator(text));
}

void readZpScales(const HeaderFields& file, const ChannelTarget& target, int32_t count, int32_t dataKind,
                  int16_t headerKind, int32_t offset, int32_t& leftOut)
{
    ChannelSetting& table = Slot(target.slot).gChannelTable;
    for (int32_t i = 1; i <= count; ++i) {
        const ZpChannelRecord rec = ZpChannelRecordOf(file, headerKind, i);
        // The span field holds the high text in its first six bytes and the low text in the next
        // six.
        const QString highText = file.ReadByteArrayText(rec.span, 6);
        const QString lowText = file.ReadByteArrayText(rec.span + 6, 6);
        const qsizetype point = lowText.indexOf(u'.');
        ChannelScale scale;
        scale.low = spanNumber(lowText);
        scale.high = spanNumber(highText);
        // The text is written anew from the number, so the table gets the user's number form
        // instead of the file's with its point.
        if (scale.low)
            scale.lowText = vb::CStr(*scale.low);
        if (scale.high)
            scale.highText = vb::CStr(*scale.high);
        // Counted in the file's own low text, where the decimal point is still ".": "0.00" gives 4
        // - 1 - 1 = 2.
        scale.decimals = point < 0 ? 0 : int32_t(lowText.size() - point - 1);
        // Data kind 4 gives a channel two neighbouring entries: channel 2 at offset 0 takes
        // entries 3 and 4, otherwise entry 2 alone.
        const int64_t last = dataKind == 4 ? int64_t(offset) + 2 * i : int64_t(offset) + i;
        const int64_t first = dataKind == 4 ? last - 1 : last;
        CheckIndex(last, 1, kChannelEntries);
        mergeInto(table, first, last, scale, leftOut);
    }
}

} // namespace

// Returns the lowest bit of x and halves x in place: 13 returns 1 and leaves 6. Repeated calls
// thus deliver the bits of a non-negative number from the lowest up.
double ShiftRightBit(double& x)
{
    const int32_t n = vb::CLng(x);
    x = double(n / 2);
    return double(n % 2);
}

QString PackedScaleText(int32_t raw, int32_t decimals)
{
    // Bits 0..3 the exponent, bit 4 its sign, bits 5..14 the mantissa.
    double rest = raw & 0x7FFF;
    int32_t exponent = 0;
    int32_t mantissa = 0;
    bool negative = false;
    // Each call removes one bit from `rest`, so k is the position of the bit in the word, and all
    // fifteen must be taken in this order.
    for (int k = 0; k < 15; ++k) {
        const int32_t bit = int32_t(ShiftRightBit(rest));
        if (k < 4)
            exponent |= bit << k;
        else if (k == 4)
            negative = bit != 0;
        else
            mantissa |= bit << (k - 5);
    }
    // Checked before the format is chosen, and narrower than FixedFormat's own range: 4 decimals
    // are refused here.
    CheckIndex(decimals, 0, 3);
    // Raw 8002 with 2 decimals has mantissa 250 and exponent 2 and gives "2.50E+2".
    return vb::Format(mantissa / std::pow(10.0, decimals), FixedFormat(decimals))
        + (negative ? QStringLiteral("E-") : QStringLiteral("E+")) + QString::number(exponent);
}

int32_t ReadScaleInfo(const HeaderFields& file, const ChannelTarget& target, const QString& headerCode,
                      int32_t channelCount, int32_t dataKind, int16_t headerKind, int32_t channelOffset)
{
    // Counts the channels whose pair of ends was refused; it stays 0 for DN files, which bring no
    // ends, and for header kinds not listed, which change nothing.
    int32_t leftOut = 0;
    switch (headerKind) {
    case HeaderKindQV:
        readQvScales(file, target, headerCode, channelCount, dataKind, channelOffset, leftOut);
        break;
    case HeaderKindDN:
        readDnScales(target, channelCount, channelOffset);
        break;
    case HeaderKindYQ:
        readYqScales(file, target, channelCount, channelOffset, leftOut);
        break;
    case HeaderKindZP6:
    case HeaderKindZP12:
        readZpScales(file, target, channelCount, dataKind, headerKind, channelOffset, leftOut);
        break;
    default:
        break;
    }
    return leftOut;
}

} // namespace datafiles
