#pragma once
// Inside of GridSheet, shared by the sheet and its file reader and writer. Not for other users.

#include "platform/grid/GridSheet.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace platform::grid_detail {

// A format value with the moment it was given (0: never given). The latest one wins.
template <class T>
struct Stamped {
    T value{};
    uint32_t stamp = 0;
};

// The rarer formats of a layer, allocated when the first of them is given.
struct Style {
    Stamped<QString> fontName;
    Stamped<double> fontSize;
    Stamped<bool> bold;
    Stamped<bool> italic;
    Stamped<bool> underline;
    Stamped<HAlign> hAlign;
    Stamped<VAlign> vAlign;
    Stamped<bool> locked;
    Stamped<std::shared_ptr<const CellType>> type;
    Stamped<CellBorder> border;
};

// The formats given to one cell, row, column or the sheet.
struct Layer {
    Stamped<OleColor> fore;
    Stamped<OleColor> back;
    std::unique_ptr<Style> style;

    Layer() = default;
    Layer(Layer&&) noexcept = default;
    Layer& operator=(Layer&&) noexcept = default;
    bool empty() const { return !fore.stamp && !back.stamp && !style; }
};

struct Cell {
    QString text;
    Layer fmt;
};

struct RowData {
    std::vector<Cell> cells; // index = column (0 the row header); grown when written
    Layer fmt;
    double height = -1; // points; -1 the default
    bool hidden = false;

    const Cell* cell(int col) const { return col >= 0 && col < static_cast<int>(cells.size()) ? &cells[col] : nullptr; }
    Cell& touch(int col)
    {
        if (col >= static_cast<int>(cells.size()))
            cells.resize(col + 1);
        return cells[col];
    }
};

struct ColumnData {
    Layer fmt;
    double width = -1; // characters; -1 the sheet's default
    bool hidden = false;
};

struct SheetData {
    int maxCols = GridSheet::kDefaultCols;
    int maxRows = GridSheet::kDefaultRows;
    uint32_t nextStamp = 1;

    Layer sheetFmt;
    std::vector<ColumnData> columns = std::vector<ColumnData>(GridSheet::kDefaultCols + 1); // 0..maxCols
    RowData headerRow;                                  // row 0
    std::map<int, std::unique_ptr<RowData>> rows;       // the rows of 1..maxRows ever written

    HeaderLabels colLabels = HeaderLabels::Letters;
    HeaderLabels rowLabels = HeaderLabels::Numbers;
    bool colHeadersShown = true;
    bool rowHeadersShown = true;
    OleColor headerColor = syscolor::ButtonFace;
    OleColor areaColor = syscolor::AppWorkspace;
    bool gridLines = true;
    OleColor gridColor = RGB(192, 192, 192);
    QString fontName;
    double fontSize = 0;
    double defaultColWidth = GridSheet::kDefaultColWidth;
    double defaultRowHeight = -1;
    int frozenCols = 0;
    int frozenRows = 0;

    // Virtual rows.
    bool isVirtual = false;
    GridSheet::RowSource source;
    int bufferRows = 500;
    int bufferFirst = 1;
    std::vector<std::unique_ptr<RowData>> buffer; // rows bufferFirst .. bufferFirst + size - 1
    bool filling = false;

    uint32_t stamp() { return nextStamp++; }

    // Row r (1..maxRows) or nullptr; a virtual sheet brings r into its buffer first.
    const RowData* findRow(int r);
    // Row r, created when missing; nullptr for a virtual row outside the buffer.
    RowData* touchRow(int r);
    // The same, quicker for a row after every row that holds storage (rows filled in order).
    RowData* touchRowAtEnd(int r);
    // Moves the buffer to a window around r and has the source fill it.
    void bufferAround(int r);
    // Calls fn(row number, row) for every row that holds storage, ascending.
    template <class Fn>
    void forEachRow(Fn fn) const
    {
        if (!isVirtual) {
            for (const auto& [r, row] : rows)
                fn(r, *row);
            return;
        }
        for (size_t i = 0; i < buffer.size(); ++i)
            if (buffer[i])
                fn(bufferFirst + static_cast<int>(i), *buffer[i]);
    }
};

} // namespace platform::grid_detail
