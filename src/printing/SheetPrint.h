#pragma once
// Printing a grid sheet (the marker-value sheet, the sample list through its grid) with the
// program's print settings: the settings go into the grid's print settings, and one page
// layout serves both the printer and the preview, so the preview shows exactly the pages the
// printer gets. Pages carry the header and footer code strings of the settings, the column
// headers and frozen columns on every page, grid lines and cell colours.
//
// Failures: a paper or orientation the printer refuses gives one message (text 566, kind 2;
// kind 5 in the preview); any other failure one message with its number and description. A
// print of many pages shows the progress window of the slot and stops at its Cancel button
// (the pages drawn so far are printed).

#include "printing/HeaderFooter.h"
#include "printing/PrintRun.h"
#include "printing/PrintSettings.h"

#include <QSizeF>
#include <memory>

namespace platform {
class Grid;
struct GridPageLayout;
} // namespace platform

// Puts the settings into the grid's print settings as the sheet printing does: the cell block
// (every column, the rows holding data; the selected block for print range 1), orientation,
// margins, print range and pages, colour, grid lines, header and footer code strings.
void ApplySheetPrintSettings(platform::Grid& grid, const PrintSettings& settings);

// The pages of a grid under its print settings on a printable area (twips).
class SheetPageJob {
public:
    SheetPageJob(const platform::Grid& grid, const QSizeF& area);
    ~SheetPageJob();

    // Pages of the whole sheet, and the pages a print takes (the page range of print type 3,
    // ordered and held inside the sheet).
    int pageCount() const;
    PrintPageRange printedPages() const;
    // Draws page n (1-based) of the sheet on the canvas.
    void drawPage(int page, PageCanvas& canvas) const;

private:
    const platform::Grid& m_grid;
    QSizeF m_area;
    HeaderFooterTokens m_header{};
    HeaderFooterTokens m_footer{};
    double m_headerBottom = 0;
    double m_footerTop = 0;
    vb::Date m_printDate;
    std::unique_ptr<platform::GridPageLayout> m_layout;
};

// Prints the grid with print settings (the grid's own print action): applies the settings to
// the printer and the grid, then prints. `slot` is the trend window whose progress window shows
// the pages (0: none); `dataFile` is the window's first data file, beside which the PDF file
// dialog starts with its name (empty: none). True when every page was printed.
bool PrintListSheet(platform::Grid& grid, int16_t slot, const PrintSettings& settings = gPrintSettings,
                    const QString& dataFile = {});
