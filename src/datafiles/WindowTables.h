#pragma once
// The per-window tables of the trend windows that the archive members are filled from and
// restored into: module-level tables indexed by window slot minus 1 (slot 1 to 10), as every
// trend window and its loaders address them (gDataCount[w - 1], gStatRange[w - 1][0] ...).
// The trend window owns their meaning; they live here because the data input and the archive
// members are their first users.

#include "datafiles/ArchiveRecords.h"
#include "platform/vbrt/Vbrt.h"

#include <QString>
#include <array>
#include <cstdint>

// The channel settings of one trend window: entry c is display channel c (1 to 372); entry 0 is
// not used.
struct ChannelSetting {
    std::array<int16_t, 373> SourceCh{};  // data-table channel the entry shows, 0 none
    std::array<int16_t, 373> Operation{}; // 0 subtract, other values add
    std::array<int16_t, 373> SecondCh{};  // channel added or subtracted, 0 = use the constant
    std::array<double, 373> Constant{};
    std::array<QString, 373> ScaleLow;    // number texts; "1E+308" = not set
    std::array<QString, 373> ScaleHigh;   // number texts; the text of -1E308 = not set
    std::array<int16_t, 373> Decimals{};
    std::array<int32_t, 373> FormatKind{}; // 1 exponent form, other values fixed decimals
    std::array<int32_t, 373> Shown{};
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
inline PerWindow<int16_t> gSidePanelPos{};       // side-panel position 0 to 4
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
inline PerWindow<ChannelSetting> gChannelTable{};
inline PerWindow<FileHeader> gFileHeader{};      // channel information (tag, unit, colour, format)
inline PerWindow<PenData> gPenData{};            // pen strokes of QV-series files
