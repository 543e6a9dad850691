#pragma once
// Excel workbooks (.xlsx) written in one pass: worksheets of text and number cells (numbers with
// an Excel number format) and embedded line charts over ranges of those cells. The workbook's
// parts (styles, sheets, charts) are libxlsxwriter's; this is the only file that knows the
// library. The cells are written here: gathered a row at a time (rows of a worksheet in order)
// into a file as they come, so the workbook of millions of cells takes little memory, and put into
// the worksheets by close(). A number cell holds the shortest digits that read back as the
// double itself (17 significant digits where it needs them); numbers in the workbook's XML have a
// decimal point in every session, whatever the locale of the process (a German one has a comma).
//
// Failure: the workbook is made in the work folder on a local disk and put in its place whole
// only when close() has written everything, on a worker (platform/files/DriveWrite.h: a drive
// that does not answer fails it with that cause); a failed step (a cell, a chart, the file) or a
// stop asked for makes close() answer false and leaves an old file of that path as it was, and
// nothing beside it. Text is always a string cell, never a formula.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::xlsx {

// Colours as the program keeps them: red in the low byte, then green, then blue.
using Rgb = uint32_t;
inline constexpr Rgb kNoColor = 0xFFFFFFFFu;

struct Font {
    QString name;         // "" the default
    double size = 0;      // points; 0 the default
    bool bold = false;
    bool italic = false;
    Rgb color = kNoColor;
    int rotation = 0;     // degrees -90..90 (axis numbers)
};

enum class Dash { Keep, Solid, RoundDot, DashDot };

struct LineFormat {
    bool none = false;    // no line
    Dash dash = Dash::Keep;
    double width = 0;     // points; 0 keeps the default
    Rgb color = kNoColor;
};

enum class Marker { Automatic, None, Square, Diamond, Triangle, Star, Circle };

struct MarkerFormat {
    Marker type = Marker::Automatic;
    int size = 0;         // 2..72; 0 keeps the default
    Rgb line = kNoColor;  // border colour
    Rgb fill = kNoColor;
    bool hollow = false;  // no fill
};

// A block of cells of a worksheet (rows and columns from 0).
struct CellRange {
    QString sheet;
    int firstRow = 0, firstCol = 0, lastRow = 0, lastCol = 0;
};

struct ChartSeries {
    CellRange name;       // one cell: the series' name
    CellRange categories;
    CellRange values;
    LineFormat line;
    MarkerFormat marker;
};

struct ChartAxis {
    std::optional<QString> title;      // no title when empty
    std::optional<double> min, max;    // automatic when not set
    bool reverse = false;
    std::optional<double> crossing;    // where the other axis crosses this one
    std::optional<int> labelInterval;  // category axis: every n-th label
    std::optional<int> tickInterval;   // category axis: a tick every n categories
    bool noLabels = false;
    std::optional<int> labelRotation;  // degrees
};

enum class LegendPosition { Keep, None, Right, Left, Top, Bottom };

struct LineChart {
    std::vector<ChartSeries> series;
    std::optional<QString> title;      // no title when not set
    Font titleFont;
    ChartAxis category;
    ChartAxis value;
    LegendPosition legend = LegendPosition::Keep;
    Font legendFont;
    Rgb plotAreaFill = kNoColor;
    Rgb chartAreaFill = kNoColor;
    bool blanksAsGaps = true;          // empty cells are not plotted
    // Place and size on the worksheet, in pixels from the top left of cell A1.
    int left = 0, top = 0, width = 480, height = 288;
};

class Workbook {
public:
    // A new workbook for `path` (written on close()). Check isOpen().
    explicit Workbook(const QString& path);
    // A workbook that was not closed is dropped (its temporary file removed).
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    bool isOpen() const;
    // Appends a worksheet; "" takes Excel's default name ("Sheet1", ...). The index (from 0), or
    // -1 when it cannot be added (an invalid or repeated name).
    int addWorksheet(const QString& name);
    // Cells (rows and columns from 0); within a worksheet, rows in ascending order.
    bool writeString(int sheet, int row, int col, const QString& text);
    // A number, shown with the Excel number format ("" the general format).
    bool writeNumber(int sheet, int row, int col, double value, const QString& numberFormat = QString());
    // Embeds a line chart with markers into the worksheet.
    bool insertLineChart(int sheet, const LineChart& chart);
    // Writes the file and puts it in place; false when this or any earlier step failed.
    // `proceed`, when given, hears the part of the writing done (0..1) now and then; false from it
    // stops the writing.
    bool close(const std::function<bool(double)>& proceed = {});

    // The longest worksheet name Excel takes, and a valid name made from `base` and a suffix:
    // the characters []:*?/\ become "_", the base is shortened so that base and suffix fit in
    // 31 characters, and an empty name becomes "Sheet".
    static constexpr int kMaxSheetName = 31;
    static QString validSheetName(const QString& base, const QString& suffix = QString());

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform::xlsx
