#pragma once
// The backup records kept per window slot in the work folder (folder table entry 3) from one
// run of the program to the next: where each window stood ("WindBak" n ".sys"; slot 0 is the
// main window), how a trend window's charts and data list were styled ("TrndBak" n ".sys") and
// its multi-scale ranges ("MultiScaleBak" n ".sys"). Each file holds one record from offset 0.
//
// Every load of a missing file creates it empty, as the fixed-record files always were opened
// for reading and writing: the multi-scale save relies on that to tell a slot that was never
// used. The files are read like any damaged file: one that is not exactly one record long is
// refused (the record left as passed) and emptied, as a slot without a record; a field that holds
// a value out of its range or no number (NaN, infinity) takes its default
// (WindBakUnusable, RepairTrndBak, RepairMultiScaleBak) and the file is written again with the
// repaired record. Nothing a backup holds raises an error.
// Saves write a temporary file and rename it over the old one; false when that failed (the old
// file then stays).

#include "datafiles/RecordFile.h"

#include <QString>
#include <array>
#include <cstdint>

// Window placement, 18 bytes. Geometry in twips.
struct WindBakRecord {
    static constexpr qsizetype RecordBytes = 18;
    int16_t WindowState = 0; // 0 normal, 1 minimised, 2 maximised
    int32_t Top = 0;
    int32_t Left = 0;
    int32_t Height = 0;
    int32_t Width = 0;

    template <class IO, class Self>
    static void fields(IO& io, Self& r)
    {
        io(r.WindowState);
        io(r.Top);
        io(r.Left);
        io(r.Height);
        io(r.Width);
    }
};

// Chart and data-list style of a trend window, 90 bytes. Pairs hold the trend chart first and
// the bar graph second; colours are RGB values (red in the low byte); flags are -1 / 0.
struct TrndBakRecord {
    static constexpr qsizetype RecordBytes = 90;
    int16_t ChartType = 0;     // chart type of the trend chart's first chart group: 1 trend, 9 circle
    int16_t Vertical = 0;      // chart-area orientation flag of the trend chart
    int16_t SidePanelList = 0; // gSidePanelList: the side panel shows the data list
    int16_t SidePanelPos = 0;  // gSidePanelPos: 0 none, 1 to 4
    int16_t BarChartType = 0;
    int16_t BarVertical = 0;
    std::array<int32_t, 2> PlotAreaColor{};
    std::array<int32_t, 2> ChartAreaColor{};
    std::array<int32_t, 2> XAxisColor{};
    std::array<int32_t, 2> YAxisColor{};
    int32_t ListColorA = 0;
    int32_t ListColorB = 0;
    int32_t ListBackColor = 0;
    std::array<int32_t, 2> ChartBackColor{};
    int16_t LegendShown = 0;
    int16_t LegendAnchor = 0;
    int16_t LegendOrientation = 0;
    int16_t LegendBorderType = 0;
    int32_t LegendBackColor = 0;
    int32_t LegendForeColor = 0;
    int16_t LegendBorderWidth = 0;
    int16_t YAxisChannel = 0;  // gYAxisCh, axis Y
    int16_t Y2AxisChannel = 0; // gYAxisCh, axis Y2
    int32_t Y2AxisColor = 0;

    template <class IO, class Self>
    static void fields(IO& io, Self& r)
    {
        io(r.ChartType);
        io(r.Vertical);
        io(r.SidePanelList);
        io(r.SidePanelPos);
        io(r.BarChartType);
        io(r.BarVertical);
        io(r.PlotAreaColor);
        io(r.ChartAreaColor);
        io(r.XAxisColor);
        io(r.YAxisColor);
        io(r.ListColorA);
        io(r.ListColorB);
        io(r.ListBackColor);
        io(r.ChartBackColor);
        io(r.LegendShown);
        io(r.LegendAnchor);
        io(r.LegendOrientation);
        io(r.LegendBorderType);
        io(r.LegendBackColor);
        io(r.LegendForeColor);
        io(r.LegendBorderWidth);
        io(r.YAxisChannel);
        io(r.Y2AxisChannel);
        io(r.Y2AxisColor);
    }
};

// One multi-scale range, 16 bytes.
struct MultiScaleEntry {
    float Low = 0;
    float High = 0;
    int16_t Decimals = 0; // characters after the decimal separator of the low text
    int16_t Style1 = 0;
    int16_t Style2 = 0;
    int16_t Shown = 0;

    template <class IO, class Self>
    static void fields(IO& io, Self& r)
    {
        io(r.Low);
        io(r.High);
        io(r.Decimals);
        io(r.Style1);
        io(r.Style2);
        io(r.Shown);
    }
};

// Multi-scale ranges of a trend window, 2,052 bytes; Entries[k - 1] is entry k (channel k).
struct MultiScaleBakRecord {
    static constexpr qsizetype RecordBytes = 2052;
    int16_t ScaleMode = 0; // 0 one Y axis, 1 Y and Y2 axes, 2 multi-scale
    int16_t ScaleFlag = 0;
    std::array<MultiScaleEntry, 128> Entries{};

    template <class IO, class Self>
    static void fields(IO& io, Self& r)
    {
        io(r.ScaleMode);
        io(r.ScaleFlag);
        io(r.Entries);
    }
};

// The stems of the backup files.
inline const QString kWindBak = QStringLiteral("WindBak");
inline const QString kTrndBak = QStringLiteral("TrndBak");
inline const QString kMultiScaleBak = QStringLiteral("MultiScaleBak");

// The backup file of a slot: work folder, stem, slot number, ".sys" ("WindBak10.sys").
QString BackupFilePath(const QString& stem, int16_t slot);

// True when the record was read; false when the file is empty or was refused.
bool LoadWindBak(int16_t slot, WindBakRecord& record);
bool SaveWindBak(int16_t slot, const WindBakRecord& record);

// status: 0 record read; 1 the file is empty; 2 the file could not be read or is not one record.
void LoadTrndBak(int16_t slot, TrndBakRecord& record, int16_t& status);
bool SaveTrndBak(int16_t slot, const TrndBakRecord& record);

// notFound: 0 record read; 1 the file is empty; 2 the file could not be read or is not one
// record (callers treat every value but 0 as "no record").
void LoadMultiScaleBak(int16_t slot, MultiScaleBakRecord& record, int16_t& notFound);
// When the slot has no file yet, the record is first reset to the default record (the caller's
// record changes); then it is written.
bool SaveMultiScaleBak(int16_t slot, MultiScaleBakRecord& record);
// Scale mode 0, flag 0, every entry -10 to 10 with decimals 1 and styles 4 and 5, entries 1 to 4
// shown and the others not.
void DefaultMultiScaleRecord(MultiScaleBakRecord& record);

// A window placement has no defaults of its own: a record with a state other than 0 to 2 or a
// geometry no screen can hold is unusable, and LoadWindBak takes it as no record (and empties
// the file).
bool WindBakUnusable(const WindBakRecord& record);
// Give every field outside its range its default; true when anything changed.
bool RepairTrndBak(TrndBakRecord& record);
bool RepairMultiScaleBak(MultiScaleBakRecord& record);
// The largest magnitude of a multi-scale end: far beyond any recorder's range, and small enough
// that every span between two ends stays finite.
constexpr float kMultiScaleEndLimit = 1.0e30f;

// The Decimals field of a multi-scale entry: the number of characters after the first decimal
// separator of the low text (the user's or "."), 0 when the text has none (a separator-less text such as "100" has
// no decimals).
int16_t MultiScaleDecimals(const QString& lowText, const QString& decimalSeparator);
