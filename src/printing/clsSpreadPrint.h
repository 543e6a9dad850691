#pragma once
// Printing the sample list of a trend window as ruled pages: a frame, grid lines, the column
// headers, the row-number and date-and-time columns repeated on every page, channel values in
// red where an alarm is active, and the page header and footer in the code language of
// HeaderFooter.h. The list's grid gives the layout (column widths, row heights, headers, frozen
// columns, alignment, print type with its page range, and selected block); the cell texts come
// from a cell source (by default the grid's own texts, with red text as the alarm mark). Columns
// split into bands across, rows into row pages down; pages run down the rows first, then across.
// A page range prints those pages of the whole list, numbered as in the whole list.
//
// Lengths of the properties are in millimetres.
//
// Failures: without a grid nothing happens. A paper the printer refuses (a paper index outside
// the table among them), a printer error or a size code that cannot be used ends the print
// with one message (kind 3, number and description); the pages drawn so far are printed. The
// slot's progress window has a Cancel button that stops the print between pages.

#include "printing/HeaderFooter.h"

#include <QFont>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {
class Grid;
}

class clsSpreadPrint {
public:
    // The text of one cell of the list and whether it is an alarm value.
    struct Cell {
        QString text;
        bool alarm = false;
    };
    using CellSource = std::function<Cell(int col, int row)>;

    void setSpread(platform::Grid* grid) { m_grid = grid; }
    // Where the texts of list rows come from (col 1 the date and time, 2.. the channels).
    void setCellSource(CellSource source) { m_source = std::move(source); }
    // Rows left out between two printed rows (0 every row).
    void setSkipCount(int32_t skip) { m_skip = skip; }
    // The window's first data file: the PDF file dialog starts beside it with its name.
    void setDataFile(const QString& file) { m_dataFile = file; }

    float LeftMargin = 10;
    float RightMargin = 20;
    float TopMargin = 20;
    float BottomMargin = 20;
    float HeaderMargin = 10;
    float FooterMargin = 10;
    QString PrintHeader;
    QString PrintFooter;

    // Prints the grid for trend-window slot GrpNo; RowStartNo is the list's first-row offset.
    void Print_Spread(int16_t GrpNo, int32_t RowStartNo);

    // After a print: the pages it had and the column bands and row pages.
    int pageCount() const { return int(m_bands.size() * m_rowPages.size()); }
    int bandCount() const { return int(m_bands.size()); }

private:
    struct Band {
        double right = 0;
        int lastCol = 0;
    };
    struct RowPage {
        double bottom = 0;
        int lastRow = 0;
    };
    void layout(double width, double height);
    // The width column `col` needs on paper (twips): its header and its texts in the cell font
    // on one line with room at the sides, at most `room`.
    double columnWidth(int col, double room) const;
    // The text of a cell as the page prints it.
    QString cellText(int col, int row) const;
    void drawPage(int band, int rowPage, int page, PageCanvas& canvas);
    void PrintCellText(PageCanvas& canvas, int col, int row, double x, double y, double limit, QString text, bool alarm);
    bool kept(int row) const;

    platform::Grid* m_grid = nullptr;
    CellSource m_source;
    int32_t m_skip = 0;
    QString m_dataFile;

    // One print job's state.
    int32_t m_rowStart = 0;
    int m_firstRow = 1;
    int m_lastCol = 0;
    int m_lastRow = 0;
    int m_firstLayoutRow = 0;
    int m_firstLayoutCol = 0;
    std::vector<double> m_columnLeft;
    std::vector<double> m_rowTop;
    std::vector<Band> m_bands;
    std::vector<RowPage> m_rowPages;
    HeaderFooterTokens m_headerTokens{};
    HeaderFooterTokens m_footerTokens{};
    vb::Date m_printDate;
    double m_cellPadX = 0;
    double m_cellPadY = 0;
    QFont m_cellFont; // the font the cells print in
};

// The sample list's print (the caller has checked for a printer): the list's grid with no
// right margin, a 30 mm top margin and a footer of the page number and the page count, centred
// in 12-point type. `source` (may be empty) gives the cell texts, `skip` the rows left out
// between two printed rows, `dataFile` the window's first data file (for the PDF file dialog).
void PrintSampleList(platform::Grid& grid, int16_t slot, int32_t rowStart, int32_t skip,
                     clsSpreadPrint::CellSource source = {}, const QString& dataFile = {});
