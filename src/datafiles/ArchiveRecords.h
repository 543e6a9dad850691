#pragma once
// The parameter records that an analysis archive carries as member files, in the current layout
// (372 channels) and in the older one (128 channels):
//   "TrndParaSet.sys"  TrndParaSet       13,514 bytes   (older TrndParaSetOld, 4,214)
//   "FileHeader.sys"   FileHeader        11,160 bytes   (older FileHeaderOld, 3,840)
//   "AlmStyle.sys"     AlmStyle          17,856 bytes   (older AlmStyleOld, 6,144)
//   "SaveParaData.sys" SaveParaData       3,732 bytes   (older SaveParaDataOld, 3,742)
//   "PenData.sys"      PenData           variable length
// Each record's fields() lists its fields in file order (see RecordFile.h).

#include "datafiles/RecordFile.h"

#include <QString>

class QIODevice;
#include <array>
#include <cstdint>
#include <vector>

// ------------------------------------------------------------------------------------------------
// "TrndParaSet.sys": counts, times, markers and display flags of a trend window, then its channel
// table with one entry per channel 0..(N - 1) (entry 0 unused). Flags are -1 / 0.

// The 78 bytes before the channel arrays.
struct TrndParaHead {
    int32_t DataCount = 0;                  // gDataCount
    std::array<int32_t, 2> StatRange{};     // gStatRange: first, last index of the statistics range
    std::array<int32_t, 2> MarkerIndex{};   // gMarkerIndex: A, B
    int16_t CalcOn = 0;                     // gCalcOn
    std::array<int16_t, 2> CalcLineCh{};    // gCalcLineCh: group 1, group 2
    int16_t ChCount = 0;                    // gChCount: displayed channels
    int16_t DataChCount = 0;                // gDataChCount: channels of the data table
    int32_t Interval = 0;                   // gInterval, ms
    double StartTime = 0;                   // gStartTime, serial date
    int16_t StartMsec = 0;                  // gStartMsec
    int32_t XLabelStep = 0;                 // gXLabelStep
    int32_t XLabelStep2 = 0;                // gXLabelStep2
    int16_t WinUsed = 0;                    // gWinUsed
    int16_t SidePanelPos = 0;               // gSidePanelPos
    int16_t WinBusy = 0;                    // gWinBusy
    int16_t TimeGridOn = 0;                 // gTimeGridOn
    int16_t MarkerViewOpen = 0;             // gMarkerViewOpen
    int32_t PageCount = 0;                  // gPageCount
    int32_t CurPage = 0;                    // gCurPage
    std::array<int32_t, 2> JumpRange{};     // gJumpRange

    template <class IO, class Self>
    static void fields(IO& io, Self& r)
    {
        io(r.DataCount);
        io(r.StatRange);
        io(r.MarkerIndex);
        io(r.CalcOn);
        io(r.CalcLineCh);
        io(r.ChCount);
        io(r.DataChCount);
        io(r.Interval);
        io(r.StartTime);
        io(r.StartMsec);
        io(r.XLabelStep);
        io(r.XLabelStep2);
        io(r.WinUsed);
        io(r.SidePanelPos);
        io(r.WinBusy);
        io(r.TimeGridOn);
        io(r.MarkerViewOpen);
        io(r.PageCount);
        io(r.CurPage);
        io(r.JumpRange);
    }
};

// The 8 bytes after the channel arrays.
struct TrndParaTail {
    int16_t ScrollMax = 0;               // gScrollMax
    std::array<int16_t, 2> YAxisCh{};    // gYAxisCh: Y, Y2
    int16_t MultiScale = 0;              // gMultiScale

    template <class IO, class Self>
    static void fields(IO& io, Self& r)
    {
        io(r.ScrollMax);
        io(r.YAxisCh);
        io(r.MultiScale);
    }
};

// The seven channel arrays both layouts share.
template <size_t N>
struct TrndParaChannels {
    std::array<int16_t, N> SourceCh{};
    std::array<int16_t, N> Operation{}; // 0 minus, else plus
    std::array<int16_t, N> SecondCh{};  // 0 = use the constant
    std::array<double, N> Constant{};
    std::array<double, N> ScaleLow{};   // 1.0E308 = not set
    std::array<double, N> ScaleHigh{};  // 1.0E308 = not set
    std::array<int16_t, N> Decimals{};

    template <class IO, class Self>
    static void fields(IO& io, Self& r)
    {
        io(r.SourceCh);
        io(r.Operation);
        io(r.SecondCh);
        io(r.Constant);
        io(r.ScaleLow);
        io(r.ScaleHigh);
        io(r.Decimals);
    }
};

struct TrndParaSet {
    static constexpr qsizetype RecordBytes = 13514;
    TrndParaHead Head;
    std::array<int32_t, 373> Shown{};
    TrndParaChannels<373> Channels;
    TrndParaTail Tail;

    template <class IO, class Self>
    static void fields(IO& io, Self& r)
    {
        io(r.Head);
        io(r.Shown);
        io(r.Channels);
        io(r.Tail);
    }
};

// The 128-channel generation: no shown flags.
struct TrndParaSetOld {
    static constexpr qsizetype RecordBytes = 4214;
    TrndParaHead Head;
    TrndParaChannels<129> Channels;
    TrndParaTail Tail;

    template <class IO, class Self>
    static void fields(IO& io, Self& r)
    {
        io(r.Head);
        io(r.Channels);
        io(r.Tail);
    }
};

// ------------------------------------------------------------------------------------------------
// "FileHeader.sys": the channel information of a trend window (gFileHeader). Element c - 1 of
// each array is channel c.
template <size_t N>
struct FileHeaderRecord {
    static constexpr qsizetype RecordBytes = 30 * qsizetype(N);
    std::array<int16_t, N> FormatKind{};            // 0 fixed, 1 to 4 exponent forms
    std::array<records::AnsiText<16>, N> Tag{};
    std::array<records::AnsiText<8>, N> Unit{};
    std::array<int32_t, N> Color{};                 // RGB

    template <class IO, class Self>
    static void fields(IO& io, Self& r)
    {
        io(r.FormatKind);
        io(r.Tag);
        io(r.Unit);
        io(r.Color);
    }
};
using FileHeaderSys = FileHeaderRecord<372>;
using FileHeaderSysOld = FileHeaderRecord<128>;

// ------------------------------------------------------------------------------------------------
// "AlmStyle.sys": the alarm symbol styles of a trend window for 6 alarm levels and N channels.
template <size_t N>
struct AlmStyleRecord {
    static constexpr qsizetype RecordBytes = 8 * 6 * qsizetype(N);
    // The entry of alarm level k (1 to 6) and channel c (1 to N).
    static constexpr size_t index(int level, int channel) { return N * size_t(level - 1) + size_t(channel - 1); }
    std::array<int16_t, 6 * N> SymbolShape{}; // a symbol code of the chart
    std::array<int32_t, 6 * N> SymbolColor{}; // RGB
    std::array<int16_t, 6 * N> SymbolSize{};

    template <class IO, class Self>
    static void fields(IO& io, Self& r)
    {
        io(r.SymbolShape);
        io(r.SymbolColor);
        io(r.SymbolSize);
    }
};
using AlmStyle = AlmStyleRecord<372>;
using AlmStyleOld = AlmStyleRecord<128>;

// ------------------------------------------------------------------------------------------------
// "SaveParaData.sys": the view state of a trend window. Flags are -1 / 0. The zoom histories hold
// entry (level n, k) at n + 101 k, n = 0..100, k = 0..2 (k = 1 first / minimum, k = 2 last /
// maximum). Wide is the integer type of the five fields that the older generation held in 32 bits.

// A scroll bar as saved: 16-bit properties stored sign-extended in 32 bits.
struct ScrollBarState {
    int32_t Max = 0;
    int32_t Min = 0;
    int32_t LargeChange = 0;
    int32_t SmallChange = 0;
    int32_t Value = 0;
    int16_t Visible = 0;

    template <class IO, class Self>
    static void fields(IO& io, Self& r)
    {
        io(r.Max);
        io(r.Min);
        io(r.LargeChange);
        io(r.SmallChange);
        io(r.Value);
        io(r.Visible);
    }
};

template <class Wide>
struct SaveParaDataRecord {
    static constexpr qsizetype RecordBytes = 3732 + 5 * (qsizetype(sizeof(Wide)) - 2);
    static constexpr size_t zoomIndex(int level, int k) { return size_t(level + 101 * k); }
    int16_t ZoomFull = 0;                    // a new zoom band was refused: the history is full
    std::array<int32_t, 303> ZoomRange{};    // first and last point of each level
    Wide ZoomLevel = 0;                      // current zoom level 0..100
    int16_t DoubleClicked = 0;
    int32_t RangeFactor = 0;                 // point-count multiplier of the scroll and mouse handlers
    int16_t Carried1 = 0;                    // a window value carried without further use
    int16_t GraphBuilt = 0;
    int16_t ComboRefill = 0;
    int32_t RangeFirst = 0;                  // displayed range as last set by SetDataRange
    int32_t RangeLast = 0;
    Wide Carried2 = 0;                       // a window value carried without further use
    int16_t MarkerAPlacing = 0;
    int16_t MarkerBPlacing = 0;
    int16_t ChartModify = 0;
    std::array<double, 303> ZoomValue{};     // Y axis minimum and maximum of each level
    Wide RubberBand = 0;                     // always written as 0
    int32_t CirclePage = 0;
    ScrollBarState TrendH;                   // hsbTrendGraph
    int16_t TrendVVisible = 0;               // vsbTrendGraph
    ScrollBarState BarH;                     // hsbBarGraph
    int16_t BarVVisible = 0;                 // vsbBarGraph
    Wide BarGraphType = 0;
    int16_t ZoomBackEnabled = 0;             // Toolbar2 button 1
    int16_t ZoomResetEnabled = 0;            // Toolbar2 button 2
    Wide ChannelComboIndex = 0;              // cbxSelectCH list index, 0 = all channels
    int16_t ZoomReady = 0;

    template <class IO, class Self>
    static void fields(IO& io, Self& r)
    {
        io(r.ZoomFull);
        io(r.ZoomRange);
        io(r.ZoomLevel);
        io(r.DoubleClicked);
        io(r.RangeFactor);
        io(r.Carried1);
        io(r.GraphBuilt);
        io(r.ComboRefill);
        io(r.RangeFirst);
        io(r.RangeLast);
        io(r.Carried2);
        io(r.MarkerAPlacing);
        io(r.MarkerBPlacing);
        io(r.ChartModify);
        io(r.ZoomValue);
        io(r.RubberBand);
        io(r.CirclePage);
        io(r.TrendH);
        io(r.TrendVVisible);
        io(r.BarH);
        io(r.BarVVisible);
        io(r.BarGraphType);
        io(r.ZoomBackEnabled);
        io(r.ZoomResetEnabled);
        io(r.ChannelComboIndex);
        io(r.ZoomReady);
    }
};
using SaveParaData = SaveParaDataRecord<int16_t>;
using SaveParaDataOld = SaveParaDataRecord<int32_t>;

// ------------------------------------------------------------------------------------------------
// "PenData.sys": the pen strokes recorded on QV-series devices (gPenData). Files[i] belongs to
// file i of the window's file set; entry 0 stays empty.
struct PenPoint {
    QString PosText1;   // point 0: the time as a date-time text; else a signed step in intervals
    QString PosText2;   // point 0: milliseconds; else the value at offset 4
    QString ValueText;  // place across the value axis in thousandths
    int32_t StrokeMode = 0; // 0 ends the stroke
    int32_t PenCode = 0;
    int32_t PenWidth = 0;
    int32_t ColorCode = 0;  // index into the recorder palette
    QString ExtraText;

    friend bool operator==(const PenPoint&, const PenPoint&) = default;
};

struct PenStroke {
    std::vector<PenPoint> Points;
    friend bool operator==(const PenStroke&, const PenStroke&) = default;
};

struct PenFile {
    std::vector<PenStroke> Strokes;
    friend bool operator==(const PenFile&, const PenFile&) = default;
};

struct PenData {
    std::vector<PenFile> Files;
    float PenScaleHigh = 0;    // the value scale the strokes belong to (channel 1's)
    float PenScaleLow = 0;
    int32_t PenRecordCount = 0; // pen records of all files of the set; 0 = nothing to draw
    int32_t FileCount = 0;      // files of the set, set when any file had pen records
    int16_t HasPenData = 0;     // -1 when any file contributed strokes

    friend bool operator==(const PenData&, const PenData&) = default;
};

// A window of files with pen strokes shows at least this many points, however few samples its
// files hold (its data table then holds fewer rows than the window has points).
constexpr int32_t kPenWindowLeastPoints = 300;

// What the pen data of a window holds: the pen records of each file of its set, at most
// kMostPenRecords of one file (as many as a file's count field can count), from files at places
// 1 to kMostPenFiles of the set.
constexpr int32_t kMostPenRecords = 65535;
constexpr int32_t kMostPenFiles = 65535;
// The most bytes "PenData.sys" takes for a window of `files` files (0 to kMostPenFiles): the
// array descriptors of every file place and of a stroke per record, and per record a point of
// four 32-bit values and four texts (a date and time, and numbers of at most 12 digits). A member
// larger than this for its window is damaged.
constexpr int64_t PenDataMostBytes(int64_t files)
{
    constexpr int64_t descriptor = 10;
    constexpr int64_t textsOfAPoint = (2 + 64) + (2 + 12) + (2 + 5) + (2 + 5);
    constexpr int64_t point = 4 * 4 + textsOfAPoint;
    files = files < 0 ? 0 : files > kMostPenFiles ? kMostPenFiles : files;
    const int64_t places = files + 1;
    // The files' array; per place its strokes' array and a first stroke (place 0: with one empty
    // point); per record its point and the stroke it may end; the five values at the end.
    return descriptor + places * 2 * descriptor + (4 * 4 + 4 * 2) +
           files * int64_t(kMostPenRecords) * (point + descriptor) + 4 + 4 + 4 + 4 + 2;
}

// The bytes of "PenData.sys". False when a text is longer than 65,535 bytes in the ANSI code page
// (the file format cannot hold it).
bool EncodePenData(const PenData& pen, QByteArray& bytes);
// Reads "PenData.sys" bytes. Refused (false, pen unchanged) when a descriptor is not a
// one-dimensional array from 0, claims more elements than the bytes can hold, a field runs past
// the end, or bytes are left over.
bool DecodePenData(QByteArrayView bytes, PenData& pen);
// The same from a device as it is read (a member of an archive read in place), from where it
// stands to its end, for a window of at most `mostFiles` files: refused at the first field that
// does not fit, without reading further; no file place past `mostFiles` and no file of more
// strokes or points than kMostPenRecords pen records make.
bool DecodePenData(QIODevice& device, PenData& pen, int64_t mostFiles);
