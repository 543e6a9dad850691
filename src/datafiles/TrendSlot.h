#pragma once
// The state of one trend-window slot (1..10): every per-window table the loaders, the graph, the
// archive members and the window's dialogs share, as fields of one value. A slot is reached only
// through Slot(n), which raises vb::Error 9 for a number outside 1..10. Because the whole state is
// one value, a dialog keeps a copy (`TrendSlot kept = Slot(n);`) and a Cancel after Preview puts
// it back (`Slot(n) = kept;`); ResetSlot(n) gives a slot the state of a fresh program.
//
// Field names are those the tables have always had, so they stay traceable. Nothing here holds
// widgets: the windows of a slot are kept by the slot registry and by the trend window itself.

#include "datafiles/ArchiveRecords.h"
#include "datafiles/WindowTables.h"
#include "platform/vbrt/Vbrt.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

// ZP message files chosen with the data files of a slot.
struct MsgFileSet {
    int32_t count = 0;
    QStringList names; // names[0] is file 1
};

struct TrendSlot {
    // Channel tables, entries by channel number.
    datafiles::FileHeader gFileHeader;       // tag, unit, pen colour, value format kind
    datafiles::ChannelSetting gChannelTable; // source, operation, scale ends as texts, decimals
    datafiles::CodeSpan gCodeSpan;           // span texts of ZP channels
    datafiles::PenDataScale gPenDataScale;   // the scale in which the QV pen strokes are drawn

    // Counts, times and markers.
    int32_t gDataCount = 0;                 // data points of the window
    std::array<int32_t, 2> gStatRange{};    // first and last index of the statistics range
    std::array<int32_t, 2> gMarkerIndex{};  // markers A and B
    bool gCalcOn = false;                   // calculation lines on
    std::array<int16_t, 2> gCalcLineCh{};   // channel of calculation-line groups 1 and 2
    int16_t gChCount = 0;                   // displayed channels
    int16_t gDataChCount = 0;               // channels of the data table
    int32_t gInterval = 0;                  // ms
    vb::Date gStartTime{};                  // date and time of the first data point
    int16_t gStartMsec = 0;                 // its milliseconds
    int32_t gXLabelStep = 0;                // time-axis label steps (0 automatic)
    int32_t gXLabelStep2 = 0;

    // View state.
    bool gWinUsed = false;                  // the slot is open
    int16_t gSidePanelPos = 0;              // side panel 0 none, 1 top, 2 right, 3 bottom, 4 left
    int16_t gSidePanelList = 0;             // non-zero: the side panel shows the value list, 0 the bar graph
    bool gWinBusy = false;
    bool gTimeGridOn = false;               // time-axis grid on
    bool gMarkerViewOpen = false;           // the marker-value window is open
    bool gItiranOpen = false;               // the data-list window is open
    int32_t gPageCount = 0;                 // 360-point pages of the circular display
    int32_t gCurPage = 0;                   // current page
    std::array<int32_t, 2> gJumpRange{};    // requested display range (first, last + 1; 0 none)
    int16_t gScrollMax = 0;                 // range of the trend scroll bar
    std::array<int16_t, 2> gYAxisCh{};      // channels on the Y and Y2 axes
    int16_t gMultiScale = 0;
    PenData gPenData{};                     // pen strokes of QV-series files
    bool gAlarmSymbolOn = false;            // alarm symbols drawn on the trend chart
    bool gGraphActionOn = false;            // a chart action chosen in the action dialog is active
    int32_t gShowPoints = 0;                // points shown at once when the window closed
    ScaleSetting gScaleSetting{};           // scale type and multi-scale ranges
    int32_t gYAxisColor = 0;                // RGB line colour of axis Y, kept while the multi-scale display paints it out
    std::array<int32_t, 2> gAxisLineColor{}; // RGB colours of axes Y and Y2 in scale type 1
    int32_t gScaleLabelColor = 0;           // RGB text colour of the Y and Y2 value labels in the multi-scale type
    int32_t gChartAreaBackColor = 0xFFFFFF; // RGB chart-area background of the trend chart
    AlmStyle gAlmStyle{};                   // alarm symbol styles

    // The slot's group and files.
    QString gGroupName;                     // group name of the slot
    QString gWindowTitle;                   // file title of the first data file of the slot
    MsgFileSet gMsgFiles;                   // ZP message files chosen with the data files

    // Cancel was pressed in the slot's progress window; stays set until the running operation
    // takes it (TakeLoadCancel).
    bool gLoadCancel = false;
};

// The state of slot n (1..10); vb::Error 9 outside.
TrendSlot& Slot(int n);
// Gives slot n (1..10) the state of a fresh program; vb::Error 9 outside.
void ResetSlot(int n);
// Takes the Cancel press of slot n: true when it was pressed since the last call; false for a
// number outside 1..10.
bool TakeLoadCancel(int n);
