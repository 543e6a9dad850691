#pragma once
// The record types of the per-window tables of the trend windows (channel information, channel
// settings, ZP spans, pen-stroke scale, scale settings) and the program-wide chart colours. The
// tables themselves are fields of each slot's TrendSlot (datafiles/TrendSlot.h).
//
// The DN channel list of the file being read (gDnHeader) is one for all windows. The loaders fill
// the tables from data-file headers; the archive members convert them to and from their records.
// Entries outside their range raise vb::Error 9. None of them holds widgets.

#include "datafiles/ArchiveRecords.h"
#include "platform/vbrt/Vbrt.h"

#include <QString>

#include <array>
#include <cstdint>

namespace datafiles {

constexpr int kWindowSlots = 10;
constexpr int kChannelEntries = 372;
// The display channels the channel settings offer a window however few channels its data has
// (as many as the older record layouts hold): a window shows at most this many channels or as
// many as its data has, whichever is more.
constexpr int kLeastSettingChannels = 128;

// Raises vb::Error 9 when the index lies outside first..last.
void CheckIndex(int64_t index, int64_t first, int64_t last);

// The index of a window slot (1..10) in the per-window tables; vb::Error 9 outside.
inline size_t SlotIndex(int16_t slot)
{
    CheckIndex(slot, 1, kWindowSlots);
    return size_t(slot - 1);
}

// Per-channel entries 1..372 of a record (entry 0 held only where the record has one).
template <typename Entry, int First>
class ChannelEntries {
public:
    Entry& operator[](int64_t e)
    {
        CheckIndex(e, First, kChannelEntries);
        return m_entries[size_t(e - First)];
    }
    const Entry& operator[](int64_t e) const
    {
        CheckIndex(e, First, kChannelEntries);
        return m_entries[size_t(e - First)];
    }

private:
    std::array<Entry, size_t(kChannelEntries - First + 1)> m_entries{};
};

// A text cut or padded with blanks to exactly `width` characters (fixed-length fields).
QString FixedWidth(const QString& text, int width);

// Channel information of one channel (`FileHeader`).
struct FileHeaderEntry {
    int16_t FormatKind = 0; // 0 fixed decimals, 1..4 exponent form with 0..3 mantissa decimals
    QString Tag;            // exactly 16 characters, no U+0000
    QString Unit;           // exactly 8 characters, no U+0000
    int32_t Color = 0;      // RGB

    // The text up to its first U+0000 (FieldText), cut or padded to the field's width.
    void setTag(const QString& text);
    void setUnit(const QString& text);
};
using FileHeader = ChannelEntries<FileHeaderEntry, 1>;

// Settings of one channel (`ChannelSetting`).
struct ChannelSettingEntry {
    int32_t Shown = 0;
    int16_t SourceCh = 0;
    int16_t Operation = 0;
    int16_t SecondCh = 0;
    double Constant = 0.0;
    QString ScaleLow;  // number text of the user's locale; "1E+308" = not set by any file
    QString ScaleHigh; // number text; "-1E+308" = not set by any file
    int16_t Decimals = 0;
    int32_t FormatKind = 0; // 1 exponent form, other values fixed decimals
};
using ChannelSetting = ChannelEntries<ChannelSettingEntry, 0>;

// Span of one ZP channel (`gCodeSpan`).
struct CodeSpanEntry {
    QString SpanLow;  // engineering value of code -25000, as in the file
    QString SpanHigh; // engineering value of code +25000
    int16_t ExponentForm = 0;
};
using CodeSpan = ChannelEntries<CodeSpanEntry, 1>;

// The scale of the QV pen strokes: the two single-precision values of the window's pen data.
struct PenDataScale {
    float ScaleLow = 0.0f;
    float ScaleHigh = 0.0f;
};

// The DN channel list of the file being read (`DnHeaderRecord`): entries 1..80 of the listed
// channels, groups 1..5, alarm levels 1..4 (index 0 unused everywhere).
struct DnHeader {
    std::array<int16_t, 81> Decimals{};
    std::array<QString, 81> Tag{};
    std::array<int16_t, 81> ChannelNo{};
    std::array<std::array<bool, 5>, 6> GroupFlag{}; // [group][level]
    std::array<int16_t, 6> GroupFlagCount{};
    std::array<int16_t, 6> GroupChannelCount{};
};
constexpr int kDnListEntries = 80;

inline DnHeader gDnHeader;

// The text of 1E308 and of -1E308: scale ends that no file has set.
QString UnsetScaleLow();
QString UnsetScaleHigh();

// Resets the channel entries 1..372 of a window before the first file of a load: tags "CH1" ..
// "CH372", empty units, format kind 0; empty spans; scale low "1E+308", scale high "-1E+308",
// decimals 0.
void ChannelTableReset(int slot);

} // namespace datafiles

// One channel's entry of the scale settings (`ScaleEntry`): its multi-scale range and its scale
// column beside the plot.
struct ScaleEntry {
    QString Low;              // number texts
    QString High;
    int16_t Divisions = 4;    // major divisions of the scale column, 1..10
    int16_t SubDivisions = 5; // minor divisions, 1..10
    int16_t Shown = 0;        // -1: the channel has a scale column (at most four)
    int16_t Reserved = 0;
};

// The scale settings of a window (`ScaleSetting`).
struct ScaleSetting {
    int16_t ScaleMode = 0;  // 0 one Y axis, 1 Y and Y2 axes, 2 multi-scale; other values act as 0
    int16_t KeepScales = 0; // -1: the multi-scale entries stay in force for data loaded later
    std::array<ScaleEntry, 128> Entries{}; // entry c - 1 belongs to channel c
    std::array<QString, 373> MultiLow{};   // per channel 0..372; "1E+308" or "" unset
    std::array<QString, 373> MultiHigh{};
    std::array<int16_t, 373> MultiDecimals{};
};

