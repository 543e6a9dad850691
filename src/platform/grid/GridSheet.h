#pragma once
// The cell store behind every grid: texts, formats, headers, sizes, hidden and frozen columns
// and rows, with no widget. A Grid (Grid.h) shows one; a hidden table of the program (the
// comment table of the hidden holder window, the language table) is one on its own.
//
// Addressing is that of the grid: (column, row), both from 1; column 0 holds the row headers,
// row 0 the column headers, (0, 0) is the corner; -1 addresses every column or row (GridRange).
// Reads outside the sheet give "" and defaults; writes outside it are ignored.
//
// Formats (colours, font, alignment, locking, cell type, border) can be given to a cell, a whole
// row, a whole column or the whole sheet. What a cell shows is, property by property, the value
// given last among those four (so a colour given to every cell after a row was coloured
// replaces the row's colour, and a row coloured afterwards shows its colour again).
//
// Two backings:
// - stored (the default): every row that was written is kept; rows never written cost one
//   pointer each.
// - virtual: the sheet holds only a window of rows (the row buffer, 500 rows unless set). Its
//   row count is just a number. When a row outside the buffer is read, the buffer moves to a
//   window around that row and the virtual row source is asked to fill it: the source writes
//   the window's cells with setText and the format setters, addressing them by their real row
//   numbers. Writes to rows outside the buffer are dropped; row heights are uniform; row
//   formats and the cells' own formats live only as long as their row stays in the buffer.
//   Sorting and hidden rows are not offered for virtual sheets.

#include "platform/grid/GridTypes.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;

namespace platform {

namespace grid_detail {
struct SheetData;
}

class GridSheet {
public:
    // A new sheet, and a sheet after reset(), has 500 columns and 500 rows, like the grid
    // control the program's layouts were made for.
    static constexpr int kDefaultCols = 500;
    static constexpr int kDefaultRows = 500;
    // Limits of the row and column counts; larger counts are cut to them.
    static constexpr int kMaxCols = 16384;
    static constexpr int kMaxRows = 10'000'000;
    // Width of a column and height of a row that were never set, in grid units (column widths
    // count characters of the grid's font, row heights are points); a height of -1 means
    // "as high as one line of the grid's font".
    static constexpr double kDefaultColWidth = 9.0;

    GridSheet();
    ~GridSheet();
    GridSheet(GridSheet&&) noexcept;
    GridSheet& operator=(GridSheet&&) noexcept;
    GridSheet(const GridSheet&) = delete;
    GridSheet& operator=(const GridSheet&) = delete;

    // Back to a new sheet: no texts, no formats, 500 x 500, no virtual rows, defaults for every
    // header, size and colour setting.
    void reset();

    // ---- Shape ---------------------------------------------------------------------------
    int maxCols() const;
    // A smaller count drops the columns beyond it with their texts and formats.
    void setMaxCols(int cols);
    int maxRows() const;
    // A smaller count drops the rows beyond it; rows added later start empty.
    void setMaxRows(int rows);
    // The number of filled rows: the last row with text in a data cell (0 when none). In a
    // virtual sheet the row count.
    int dataRowCount() const;
    // The last column with text in a data cell (0 when none); in a virtual sheet maxCols().
    int dataColCount() const;

    // ---- Texts ---------------------------------------------------------------------------
    QString text(int col, int row) const;
    // The text of a cell that exists (headers included); false and "" outside the sheet.
    bool getText(int col, int row, QString& text) const;
    // col or row -1 writes every data cell of the column, row or sheet.
    void setText(int col, int row, const QString& text);
    void clearText(const GridRange& range);
    // A check box cell's value: 1 when its text is a non-zero number, else 0.
    int checkValue(int col, int row) const;
    void setCheckValue(int col, int row, int value);
    // The entry a list cell shows: the index of its text among the cell type's items, -1 when
    // it is none of them. Setting an index outside the items clears the text.
    int comboIndex(int col, int row) const;
    void setComboIndex(int col, int row, int index);

    // ---- Formats (see the top of this file for how they combine) --------------------------
    // The readers take one cell; with -1 they read the format given to the whole column, row or
    // sheet (the sheet's when none, else the default).
    OleColor foreColor(int col, int row) const;
    void setForeColor(const GridRange& range, OleColor color);
    OleColor backColor(int col, int row) const;
    void setBackColor(const GridRange& range, OleColor color);
    void setFontName(const GridRange& range, const QString& name);
    void setFontSize(const GridRange& range, double points);
    void setFontBold(const GridRange& range, bool on);
    void setFontItalic(const GridRange& range, bool on);
    void setFontUnderline(const GridRange& range, bool on);
    HAlign hAlign(int col, int row) const;
    void setHAlign(const GridRange& range, HAlign align);
    void setVAlign(const GridRange& range, VAlign align);
    // A locked cell cannot be changed by the user (its text, tick or entry).
    bool isLocked(int col, int row) const;
    void setLocked(const GridRange& range, bool locked);
    const CellType& cellType(int col, int row) const;
    void setCellType(const GridRange& range, const CellType& type);
    void setBorder(const GridRange& range, const CellBorder& border);
    // Everything about one cell (col and row 0 or more), as the grid paints and prints it.
    GridCellInfo cellInfo(int col, int row) const;

    // ---- Headers and grid-wide look --------------------------------------------------------
    HeaderLabels colHeaderLabels() const; // default Letters
    void setColHeaderLabels(HeaderLabels labels);
    HeaderLabels rowHeaderLabels() const; // default Numbers
    void setRowHeaderLabels(HeaderLabels labels);
    // The label a header cell shows: its text, or when that is empty the label of the header
    // mode ((c, 0) and (0, r); the corner shows its text only).
    QString headerLabel(int col, int row) const;
    bool colHeadersShown() const;
    void setColHeadersShown(bool shown);
    bool rowHeadersShown() const;
    void setRowHeadersShown(bool shown);
    // The colour of the header cells (default the button face) and of the area outside the
    // cells (default the application workspace colour). Header cells with a colour of their own
    // keep it.
    OleColor headerColor() const;
    void setHeaderColor(OleColor color);
    OleColor areaColor() const;
    void setAreaColor(OleColor color);
    // Grid lines between the cells: shown (default) and their colour (default RGB 192,192,192).
    bool gridLinesShown() const;
    void setGridLinesShown(bool shown);
    OleColor gridColor() const;
    void setGridColor(OleColor color);
    // The grid's font: name and size in points ("" and 0: the font of the widget showing it).
    QString fontName() const;
    double fontSize() const;
    void setFont(const QString& name, double points);

    // ---- Sizes, hidden and frozen columns and rows ----------------------------------------
    // Column widths in characters of the grid's font, row heights in points. col 0 is the row
    // header column, row 0 the header row; -1 sets every column (or row) and the width (height)
    // of columns (rows) added later.
    double colWidth(int col) const;
    void setColWidth(int col, double width);
    // Whether column col has a width of its own (else it takes the default).
    bool hasColWidth(int col) const;
    // -1 when the row keeps the default height (one line of the grid's font).
    double rowHeight(int row) const;
    void setRowHeight(int row, double height);
    double defaultRowHeight() const;
    bool isColHidden(int col) const;
    void setColHidden(int col, bool hidden);
    bool isRowHidden(int row) const;
    void setRowHidden(int row, bool hidden);
    // Columns 1..n (rows 1..n) stay in view when the grid scrolls.
    int frozenCols() const;
    void setFrozenCols(int count);
    int frozenRows() const;
    void setFrozenRows(int count);

    // ---- Whole-sheet operations ------------------------------------------------------------
    // Orders rows firstRow..lastRow (-1: the last row) by the text of column keyCol, as text,
    // keeping the order of equal keys; each row keeps its cells, row header and formats.
    void sortRows(int keyCol, bool ascending, int firstRow = 1, int lastRow = -1);
    // The texts of a block as the clipboard carries them: cells separated by tabs, every row
    // ended by CR LF. -1 in the range takes 1..maxCols / 1..maxRows.
    QString clipText(const GridRange& range) const;
    // Loads a tab-separated text file (readTabFile, TabFile.h): the row count becomes the number
    // of lines, the column count the most cells of a line (never less than before), and the
    // cells take the file's texts; every other data text is cleared. False (sheet unchanged)
    // when the file cannot be read, is no regular file or holds more than `maxBytes` (when not
    // negative).
    bool loadTabFile(const QString& path, qint64 maxBytes = -1);
    // Saves the sheet to a grid file (format in GridFile.h): everything, or with dataOnly only
    // the shape and the texts. Written to a temporary file and renamed over the old one on a
    // worker (platform/files/DriveWrite.h); false when it cannot be written. A virtual sheet saves
    // its buffered rows only.
    bool saveToFile(const QString& path, bool dataOnly = false) const;
    // The bytes saveToFile writes; none when its file cannot be written (more than 4 GiB of
    // cells: gridFileBytes, GridFile.h).
    QByteArray fileBytes(bool dataOnly = false) const;
    // Replaces the sheet by a grid file; false, with the sheet unchanged, when the file is
    // missing, not a grid file, of a newer major version, or damaged (any size or count that
    // does not fit the file). A whole-grid file makes a virtual sheet a stored one; a file
    // saved data-only replaces shape and texts and keeps the sheet's formats and sizes.
    bool loadFromFile(const QString& path);
    // The same from a device, from where it stands to its end, record by record.
    bool loadFrom(QIODevice& device);

    // ---- Virtual rows -------------------------------------------------------------------------
    bool isVirtual() const;
    // Switching drops every row (and the buffer); the row count stays.
    void setVirtualMode(bool on);
    // Called with the first and last row (inclusive) of the window the buffer now holds.
    using RowSource = std::function<void(int firstRow, int lastRow)>;
    void setVirtualRowSource(RowSource source);
    int virtualBufferRows() const;
    // At least 100 rows.
    void setVirtualBufferRows(int rows);
    // Empties the buffer: every row is asked for again when next read.
    void refreshVirtualRows();
    // Rows that hold storage now: written rows of a stored sheet, buffered rows of a virtual one.
    int storedRowCount() const;
    // Calls fn(row) for every row that holds storage, ascending: the rows of a stored sheet
    // that were ever written or formatted, the buffered rows of a virtual one.
    void forEachStoredRow(const std::function<void(int row)>& fn) const;
    bool isRowBuffered(int row) const;

private:
    friend bool saveGridFile(const GridSheet& sheet, const QString& path, bool dataOnly);
    friend QByteArray gridFileBytes(const GridSheet& sheet, bool dataOnly);
    friend std::optional<qint64> gridFileSize(const GridSheet& sheet, bool dataOnly);
    friend bool writeGridFile(QIODevice& out, int32_t cols, int32_t rows, const std::function<QString(int32_t, int32_t)>& text);
    friend bool loadGridFile(GridSheet& sheet, const QString& path);
    friend bool loadGridFile(GridSheet& sheet, QIODevice& device);
    std::unique_ptr<grid_detail::SheetData> d;
};

} // namespace platform
