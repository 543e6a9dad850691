#pragma once
// Laying a grid out on printed pages: the part of the grid's printing and preview that does not
// depend on the printer. Columns are split into bands across and rows into row pages down; the
// row-header column and the frozen columns repeat at the left of every band, the header row and
// the frozen rows at the top of every row page. Pages run down first: band 1 with row pages 1,
// 2, ..., then band 2, as the grid prints. Lengths are twips; hidden columns and rows take no
// room and are left out.

#include "platform/grid/GridTypes.h"

#include <QFontMetricsF>
#include <QString>

#include <vector>

namespace platform {

class Grid;

struct GridPageLayout {
    // One column (row) as placed on a page: its number (0 the header), its distance from the
    // left (top) edge of the printed grid, and its width (height).
    struct Slot {
        int index = 0;
        int offset = 0;
        int size = 0;
    };
    struct Span {
        int first = 0;
        int last = -1; // inclusive; last < first for an empty span
    };

    // The columns of each band and the rows of each row page, frozen ones and headers not
    // counted (they are on every page).
    std::vector<Span> bands;
    std::vector<Span> rowPages;
    // The repeated parts: the header column/row (when printed) and the frozen columns/rows.
    std::vector<int> fixedCols;
    std::vector<int> fixedRows;
    // Sizes of every column 0..maxCols and row 0..last printed row, twips (0 when hidden).
    std::vector<int> colSize;
    std::vector<int> rowSize;

    int pageCount() const { return static_cast<int>(bands.size() * rowPages.size()); }
    // Band and row page (0-based) of page n (1-based).
    int bandOf(int page) const { return rowPages.empty() ? 0 : (page - 1) / static_cast<int>(rowPages.size()); }
    int rowPageOf(int page) const { return rowPages.empty() ? 0 : (page - 1) % static_cast<int>(rowPages.size()); }
    // The columns (rows) printed on page n, in order, with their places.
    std::vector<Slot> columnsOf(int page) const;
    std::vector<Slot> rowsOf(int page) const;
};

// Lays out the cells of range (-1: every column / every row up to the filled rows) on pages
// whose printable area is width x height twips, with the grid's column widths and row heights
// and its frozen columns and rows. The header column and row are placed when asked for. A
// column (row) larger than a page gets a page of its own. `colWidths` (twips, by column from 0)
// replaces the grid's widths of the columns it holds a width above 0 for.
GridPageLayout layoutGridPages(const Grid& grid, const GridRange& range, int width, int height, bool colHeaders,
                               bool rowHeaders, const std::vector<int>& colWidths = {});

// What a cell text prints as on one line with `room` (the units of `metrics`, twips on a page):
// the text when it fits, else the shorter form the grid shows on screen, which says the text
// goes on and never reads as another number (Grid::shownText). Line breaks print as spaces.
QString printedCellText(const QString& text, const QFontMetricsF& metrics, double room);
// Whether a cell text is a plain number, which printedCellText shortens at its size.
bool isNumberText(const QString& text);

} // namespace platform
