/*
 * Fills a window's channel entries, which count from 1, with tags, units and pen colours from one
 * recorder file's header. SetupChannelsFromHeader picks a routine by header kind; that routine
 * finds the channel records, reads their texts and asks the caller's maps for the default colours.
 * DN files work in two steps through the shared gDnHeader: DnChannelMapSet builds the channel list
 * from the header masks, and must run before SetupChannelsFromHeader copies that list into the
 * window.
 */
#include "datafiles/ChannelSetup.h"
#include "datafiles/TrendSlot.h"

#include "datafiles/RecorderText.h"
#include "datafiles/WindowTables.h"
#include "foundation/Language.h"

namespace datafiles {

namespace {

int32_t colourOf(const std::function<int32_t(int)>& map, int number)
{
    return map ? map(number) : 0;
}

QString modelCode(const QString& headerCode)
{
    return headerCode.left(3);
}

// Blank, or blank up to its first zero character.
bool isBlank(const QString& text)
{
    return FieldText(text).isEmpty();
}

// "-AVE", "-MAX", "-MIN" for files of averages, maxima and minima.
QString dataKindSuffix(int32_t dataKind)
{
    switch (dataKind) {
    case 1: return QStringLiteral("-AVE");
    case 2: return QStringLiteral("-MAX");
    case 3: return QStringLiteral("-MIN");
    default: return {};
    }
}

// A tag of at most 12 characters takes the suffix; a longer one stays as it is.
QString withSuffix(const QString& tag, const QString& suffix)
{
    // The suffix has four characters, so 12 + 4 keeps the result within the 16 characters of a tag
    // field.
    return tag.size() <= 12 ? tag + suffix : tag;
}

// With data kind 4 a channel takes two neighbouring entries, the minimum first and then the
// maximum. With offset 10, channel 3 fills entries 15 and 16; for other kinds it fills entry 13.
void setupQvChannels(const HeaderFields& file, const ChannelTarget& target, int32_t count, int32_t dataKind,
                     int32_t offset, int32_t tagBase, int32_t unitBase, int32_t colorBase)
{
    FileHeader& header = Slot(target.slot).gFileHeader;
    const bool pairs = dataKind == 4;
    for (int32_t i = 1; i <= count; ++i) {
        const int64_t last = pairs ? int64_t(offset) + 2 * i : int64_t(offset) + i;
        // Channels that no longer fit in the table are dropped quietly; the YQ routine raises an
        // error instead.
        if (last > kChannelEntries)
            return;
        const int64_t first = pairs ? last - 1 : last;
        const QString label = ReadChannelLabel(file, int16_t(i), 0, tagBase, unitBase);
        // The byte holds a number counted from 0: a stored 4 gives "No5".
        const QString numbered = QStringLiteral("No") + QString::number(file.ReadByte(44 + (i - 1)) + 1);
        if (pairs) {
            const QString tag = vb::Trim(FieldText(label, numbered));
            header[first].setTag(withSuffix(tag, QStringLiteral("-MIN")));
            header[last].setTag(withSuffix(tag, QStringLiteral("-MAX")));
        } else if (isBlank(label)) {
            header[last].setTag(numbered + dataKindSuffix(dataKind));
        } else {
            header[last].setTag(withSuffix(label, dataKindSuffix(dataKind)));
        }
        const QString unit = ReadChannelLabel(file, int16_t(i), 1, tagBase, unitBase);
        // The colour index is byte 13 of the channel's 16-byte record: with base 1188, channel 2
        // reads offset 1188 + 16 + 13 = 1217.
        const int32_t colour =
            GetPenColorQV(target.colors, file.mHeaderCode, file.ReadByte(colorBase + 16 * int64_t(i - 1) + 13));
        for (int64_t e = first; e <= last; ++e) {
            // A blank unit leaves the entry's present unit in place.
            if (!isBlank(unit))
                header[e].setUnit(unit);
            header[e].Color = colour;
        }
    }
}

// Copies the list in gDnHeader, so entry i is the i-th recorded channel and not recorder channel
// i. Units are left alone.
void setupDnChannels(const HeaderFields& file, const ChannelTarget& target, int32_t count)
{
    FileHeader& header = Slot(target.slot).gFileHeader;
    for (int32_t i = 1; i <= count; ++i) {
        CheckIndex(i, 1, kDnListEntries);
        header[i].setTag(gDnHeader.Tag[size_t(i)]);
        // The colour follows the place in the list: places 1 to 11 use indices 1 to 11, place 12
        // uses 0 and place 13 uses 1 again.
        header[i].Color = GetPenColorQV(target.colors, file.mHeaderCode, i % 12);
    }
}

void setupYqChannels(const HeaderFields& file, const ChannelTarget& target, int32_t count, int32_t offset)
{
    FileHeader& header = Slot(target.slot).gFileHeader;
    const YqChannelTable table = YqChannelTableOf(file, target.operationMode);
    for (int32_t i = 1; i <= count; ++i) {
        const int64_t e = int64_t(offset) + i;
        CheckIndex(e, 1, kChannelEntries);
        const int64_t r = table.record(i);
        const QString tag = file.ReadFixedText(r + 4, 12);
        header[e].setTag(FieldText(tag, QStringLiteral("No") + QString::number(file.ReadUInt16BigEndian(r + 2))));
        const QString unit = file.ReadFixedText(r + 16, 12);
        if (!isBlank(unit))
            header[e].setUnit(unit);
        const int number = file.ReadUInt16BigEndian(r + 50);
        header[e].Color = target.operationMode == kJxOperationMode ? GetPenColorJX(target.colors, number)
                                                                    : GetPenColorYQ(target.colors, number);
    }
}

// Writes the span texts beside the names. With data kind 4, channel 3 takes entries 5 (min) and 6
// (max), and both get the same span, unit and colour.
void setupZpChannels(const HeaderFields& file, const ChannelTarget& target, int32_t count, int32_t dataKind,
                     int16_t headerKind)
{
    FileHeader& header = Slot(target.slot).gFileHeader;
    CodeSpan& spans = Slot(target.slot).gCodeSpan;
    const bool pairs = dataKind == 4;
    for (int32_t i = 1; i <= count; ++i) {
        const ZpChannelRecord rec = ZpChannelRecordOf(file, headerKind, i);
        const QString high = file.ReadByteArrayText(rec.span, 6);
        const QString low = file.ReadByteArrayText(rec.span + 6, 6);
        const QString tag = file.ReadFixedText(rec.tag, 10);
        const QString unit = file.ReadMappedText(rec.unit, 6);
        const int32_t colour = GetPenColorZP(target.colors, vb::CInt(file.ReadFixedText(rec.colour, 1)));
        const QString number = QString::number(rec.number);
        const int64_t first = pairs ? 2 * int64_t(i) - 1 : i;
        const int64_t last = pairs ? 2 * int64_t(i) : i;
        if (pairs) {
            const QString base = vb::Trim(FieldText(tag, QStringLiteral("No") + number));
            header[first].setTag(base + QStringLiteral(" -min"));
            header[last].setTag(base + QStringLiteral(" -max"));
        } else {
            header[i].setTag(FieldText(tag, QStringLiteral("CH") + number));
        }
        for (int64_t e = first; e <= last; ++e) {
            spans[e].SpanLow = low;
            spans[e].SpanHigh = high;
            spans[e].ExponentForm = rec.exponentForm() ? -1 : 0;
            if (!isBlank(unit))
                header[e].setUnit(unit);
            header[e].Color = colour;
        }
    }
}

} // namespace

int32_t GetPenColorQV(const PenColorMaps& maps, const QString& headerCode, int number)
{
    const QString model = modelCode(headerCode);
    return colourOf(model == u"Q2S" || model == u"Q3S" ? maps.QVS : maps.QV, number);
}

int32_t GetPenColorZP(const PenColorMaps& maps, int number)
{
    return colourOf(maps.ZP, number);
}

int32_t GetPenColorYQ(const PenColorMaps& maps, int number)
{
    return colourOf(maps.YQ, number);
}

int32_t GetPenColorJX(const PenColorMaps& maps, int number)
{
    return colourOf(maps.JX, number);
}

// The bases leave room for equal numbers of 16-byte tags and 9-byte units: (996 - 100) / 16 =
// (1500 - 996) / 9 = 56 in the first set, and 44 in the second.
QvTableBases QvTableBasesOf(const QString& headerCode)
{
    const QString model = modelCode(headerCode);
    if (model == u"VU3" || model == u"Q3S")
        return {100, 996, 1500};
    return {88, 792, 1188};
}

YqChannelTable YqChannelTableOf(const HeaderFields& file, int32_t operationMode)
{
    const int64_t position = file.ReadUInt32BigEndian(4);
    int64_t length;
    if (operationMode == kJxOperationMode)
        length = 80;
    else if (file.ReadUInt16BigEndian(2226) < 3)
        length = 52;
    else
        length = file.ReadUInt16BigEndian(position + 14);
    // The records start 16 bytes after the table's position, and a length given by the file stands
    // in the two bytes just before them. With position 3000 and length 52, channel 2 is at 3016 +
    // 52 = 3068.
    return {position + 16, length};
}

ZpChannelRecord ZpChannelRecordOf(const HeaderFields& file, int16_t headerKind, int32_t position)
{
    CheckIndex(position, 1, 30);
    const int16_t n = file.mZpChannelNo[size_t(position)];
    CheckIndex(n, 1, 30);
    // Channel n has an 84-byte display record and a 60-byte input record. For n = 2 in a ZP6 file
    // they start at 528 + 84 = 612 and 182 + 60 = 242.
    const int64_t display = (headerKind == HeaderKindZP6 ? 528 : 888) + 84 * int64_t(n - 1);
    const int64_t input = 182 + 60 * int64_t(n - 1);
    ZpChannelRecord rec;
    rec.number = n;
    rec.kind = file.ReadFixedText(display, 1);
    const bool measured = rec.kind == u"0";
    // headerKind serves here as a number: the last list position whose span can come from the
    // input record. A measured channel further down takes its span from the display record, but
    // its tag, unit and colour still from the input record.
    rec.span = (position <= headerKind && measured) ? input : display + 2;
    rec.tag = measured ? input + 30 : display + 36;
    rec.unit = measured ? input + 24 : display + 30;
    rec.colour = measured ? input + 42 : display + 48;
    return rec;
}

QString ReadChannelLabel(const HeaderFields& file, int16_t channel, int16_t field, int32_t tagBase, int32_t unitBase)
{
    int64_t position;
    int64_t length;
    if (field == 0) {
        position = tagBase + 16 * (int64_t(channel) - 1);
        length = 16;
    } else {
        const QString model = modelCode(file.mHeaderCode);
        // Units lie 9 bytes apart for every model, though only the four listed below use the ninth
        // byte; channel 3 with base 792 reads from 810.
        position = unitBase + 9 * (int64_t(channel) - 1);
        length = (model == u"QV2" || model == u"VU3" || model == u"Q2S" || model == u"Q3S") ? 9 : 8;
    }
    if (!file.mFileBytes.contains(position, length))
        return {};
    // An 8-byte unit is read as recorder text even in this language.
    if (gLangIndex == kUtf8LanguageIndex && (field == 0 || length == 9))
        return vb::Trim(file.ReadUtf8Text(position, length));
    return vb::Trim(file.RecorderText(position, length, {.recorderCodes = false, .zeroEnds = false}));
}

void SetupChannelsFromHeader(const HeaderFields& file, const ChannelTarget& target, int32_t channelCount,
                             int32_t dataKind, int16_t headerKind, int32_t channelOffset, int32_t tagBase,
                             int32_t unitBase, int32_t colorBase)
{
    switch (headerKind) {
    case HeaderKindQV:
        setupQvChannels(file, target, channelCount, dataKind, channelOffset, tagBase, unitBase, colorBase);
        break;
    case HeaderKindDN:
        setupDnChannels(file, target, channelCount);
        break;
    case HeaderKindYQ:
        setupYqChannels(file, target, channelCount, channelOffset);
        break;
    case HeaderKindZP6:
    case HeaderKindZP12:
        setupZpChannels(file, target, channelCount, dataKind, headerKind);
        break;
    default:
        break;
    }
}

// Replaces the whole record. DnChannelMapSet overwrites just the entries it lists, so a shorter
// list would otherwise keep the tail of the one before.
void DnHeaderRecordClear()
{
    gDnHeader = DnHeader{};
}

namespace {

// Group 1..5 and place 1..12 in the group of recorder channel 1..60.
struct DnPlace {
    int group;
    int place;
};
DnPlace dnPlaceOf(int channel)
{
    // Subtracting 1 first keeps channel 12 in group 1 (place 12); channel 25 gives group 3, place
    // 1.
    const int group = (channel - 1) / 12 + 1;
    return {group, channel - 12 * (group - 1)};
}

} // namespace

// Reads five 16-bit masks, one per group of 12 channels: bits 0 to 11 mark the listed channels and
// bits 12 to 15 are the four group flags. A first mask of 0x1005 sets flag 1 and lists channels 1
// and 3.
void DnChannelMapSet(const HeaderFields& file)
{
    std::array<int32_t, 6> mask{};
    for (int g = 1; g <= 5; ++g)
        mask[size_t(g)] = file.ReadInt16BigEndian(36 + 2 * (g - 1));
    for (int g = 1; g <= 5; ++g) {
        int16_t flags = 0;
        for (int k = 1; k <= 4; ++k) {
            const bool set = (mask[size_t(g)] >> (11 + k)) & 1;
            gDnHeader.GroupFlag[size_t(g)][size_t(k)] = set;
            flags += set ? 1 : 0;
        }
        gDnHeader.GroupFlagCount[size_t(g)] = flags;
        int16_t channels = 0;
        for (int b = 0; b < 12; ++b)
            channels += (mask[size_t(g)] >> b) & 1;
        gDnHeader.GroupChannelCount[size_t(g)] = channels;
    }
    // n numbers the listed channels without gaps: with channels 1, 3 and 13 marked, entry 3 is
    // "CH13".
    int n = 0;
    for (int c = 1; c <= 60; ++c) {
        const DnPlace at = dnPlaceOf(c);
        if (!((mask[size_t(at.group)] >> (at.place - 1)) & 1))
            continue;
        ++n;
        gDnHeader.Tag[size_t(n)] = QStringLiteral("CH") + QString::number(c);
        gDnHeader.ChannelNo[size_t(n)] = int16_t(c);
        gDnHeader.Decimals[size_t(n)] = DnChannelGroupRead(file, int16_t(c));
    }
}

// A group has 32 bytes, the first from offset 48, with two bytes per channel. Channel 14 is group
// 2, place 2, so it reads at 48 + 32 + 2 = 82.
int16_t DnChannelGroupRead(const HeaderFields& file, int16_t channel)
{
    const DnPlace at = dnPlaceOf(channel);
    return int16_t(file.ReadInt16BigEndian(48 + 32 * (at.group - 1) + 2 * (at.place - 1)));
}

} // namespace datafiles
