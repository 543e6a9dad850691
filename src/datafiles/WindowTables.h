#pragma once
// The per-window tables of the trend windows, indexed by window slot 1..10.
//
// Channel tables (namespace datafiles, addressed by slot and channel: gChannelTable[w][c]):
//   gFileHeader    channel information (tag, unit, pen colour, value format kind) per channel
//   gChannelTable  channel settings (scale ends as texts, decimals, format kind, ...) per channel
//   gCodeSpan      the span texts of ZP channels (engineering values of codes -25000 / +25000)
//   gPenDataScale  the scale in which the QV pen strokes are drawn
// and the DN channel list of the file being read (gDnHeader, one for all windows). The loaders
// fill them from data-file headers; the archive members convert them to and from their records.
//
// The other tables (global, addressed by slot - 1: gDataCount[w - 1], gStatRange[w - 1][0] ...)
// hold counts, times, markers and view state that the loaders, the archive members and the trend
// window share. None of them holds widgets.

#include "datafiles/ArchiveRecords.h"
#include "platform/vbrt/Vbrt.h"

#include <QString>

#include <array>
#include <cstdint>

namespace datafiles {

constexpr int kWindowSlots = 10;
constexpr int kChannelEntries = 372;

// Raises vb::Error 9 when the index lies outside first..last.
void CheckIndex(int64_t index, int64_t first, int64_t last);

// The index of a window slot (1..10) in the per-window tables; vb::Error 9 outside.
inline size_t SlotIndex(int16_t slot)
{
    CheckIndex(slot, 1, kWindowSlots);
    return size_t(slot - 1);
}

// One record per window slot 1..10.
template <typename T>
class SlotTable {
public:
    T& operator[](int slot)
    {
        CheckIndex(slot, 1, kWindowSlots);
        return m_slots[size_t(slot - 1)];
    }
    const T& operator[](int slot) const
    {
        CheckIndex(slot, 1, kWindowSlots);
        return m_slots[size_t(slot - 1)];
    }

private:
    std::array<T, kWindowSlots> m_slots{};
};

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
    QString Tag;            // exactly 16 characters
    QString Unit;           // exactly 8 characters
    int32_t Color = 0;      // RGB

    void setTag(const QString& text) { Tag = FixedWidth(text, 16); }
    void setUnit(const QString& text) { Unit = FixedWidth(text, 8); }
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

inline SlotTable<FileHeader> gFileHeader;
inline SlotTable<ChannelSetting> gChannelTable;
inline SlotTable<CodeSpan> gCodeSpan;
inline SlotTable<PenDataScale> gPenDataScale;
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

template <class T>
using PerWindow = std::array<T, 10>;
template <class T>
using PerWindowPair = std::array<std::array<T, 2>, 10>;

inline PerWindow<int32_t> gDataCount{};          // data points of the window
inline PerWindowPair<int32_t> gStatRange{};      // first and last index of the statistics range
inline PerWindowPair<int32_t> gMarkerIndex{};    // markers A and B
inline PerWindow<bool> gCalcOn{};                // calculation lines on
inline PerWindowPair<int16_t> gCalcLineCh{};     // channel of calculation-line groups 1 and 2
inline PerWindow<int16_t> gChCount{};            // displayed channels
inline PerWindow<int16_t> gDataChCount{};        // channels of the data table
inline PerWindow<int32_t> gInterval{};           // ms
inline PerWindow<vb::Date> gStartTime{};         // date and time of the first data point
inline PerWindow<int16_t> gStartMsec{};          // its milliseconds
inline PerWindow<int32_t> gXLabelStep{};         // time-axis label steps (0 automatic)
inline PerWindow<int32_t> gXLabelStep2{};
inline PerWindow<bool> gWinUsed{};               // the slot is open
inline PerWindow<int16_t> gSidePanelPos{};       // side-panel position 0 none, 1 top, 2 right, 3 bottom, 4 left
inline PerWindow<int16_t> gSidePanelList{};      // non-zero: the side panel shows the value list, 0 the bar graph
inline PerWindow<bool> gWinBusy{};
inline PerWindow<bool> gTimeGridOn{};            // time-axis grid on
inline PerWindow<bool> gMarkerViewOpen{};        // the marker-value window is open
inline PerWindow<bool> gItiranOpen{};            // the data-list window is open
inline PerWindow<int32_t> gPageCount{};          // 360-point pages of the circular display
inline PerWindow<int32_t> gCurPage{};            // current page
inline PerWindowPair<int32_t> gJumpRange{};      // requested display range (first, last + 1; 0 none)
inline PerWindow<int16_t> gScrollMax{};          // range of the trend scroll bar
inline PerWindowPair<int16_t> gYAxisCh{};        // channels on the Y and Y2 axes
inline PerWindow<int16_t> gMultiScale{};
inline PerWindow<PenData> gPenData{};            // pen strokes of QV-series files
inline PerWindow<bool> gAlarmSymbolOn{};         // alarm symbols drawn on the trend chart
inline PerWindow<bool> gGraphActionOn{};         // a chart action chosen in the action dialog is active
inline PerWindow<int32_t> gShowPoints{};         // points shown at once when the window closed
inline PerWindow<ScaleSetting> gScaleSetting{};  // scale type and multi-scale ranges
inline PerWindow<int32_t> gYAxisColor{};         // RGB line colour of axis Y, kept while the multi-scale display paints it out
inline std::array<int32_t, 2> gAxisLineColor{};  // RGB colours of axes Y and Y2 in scale type 1 (all windows)
inline int32_t gScaleLabelColor = 0;             // RGB text colour of the Y and Y2 value labels in the multi-scale type
inline PerWindow<AlmStyle> gAlmStyle{};             // alarm symbol styles
inline int32_t gChartAreaBackColor = 0xFFFFFF;       // chart-area background of the trend charts (RGB)
inline int16_t gDialogTarget = 0;                    // chart the axis dialogs work on: 0 trend chart, 1 bar graph
