/*
 * Prints a grid as pages: print settings are copied into the grid, a page job measures and lays
 * out the sheet from them, and the print run asks that job for its page range and then for one
 * page at a time. Header and footer heights are measured first, because the cells get only the
 * space left between them. The job keeps a reference to the grid and rereads its print settings
 * while drawing, so the grid must outlive the job and those settings must stay unchanged until the
 * last page.
 */
#include "printing/SheetPrint.h"

#include "foundation/Language.h"
#include "foundation/Message.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridPrint.h"
#include "platform/print/Printer.h"
#include "printing/PrintRun.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

using platform::Grid;
using platform::GridPageLayout;
using platform::GridRange;

namespace {

// Pen width in page units (twips) that comes out as one printer pixel.
constexpr double kThinLine = 1.0 * platform::kTwipsPerPrinterPixel;

QRectF inset(const QRectF& r, double dx)
{
    return r.adjusted(dx, 0, -dx, 0);
}

// The font a cell (or header cell) prints in: the grid's font for it, at its size on paper.
QFont cellPrintFont(const Grid& grid, const platform::GridCellInfo& info)
{
    const QFont screen = grid.cellFont(info);
    // pointSizeF() is -1 for a font sized in pixels; 9 points stands in for it.
    return platform::printFont(screen.family(), screen.pointSizeF() > 0 ? screen.pointSizeF() : 9, screen.bold(),
                               screen.italic(), screen.underline());
}

// The text a cell prints: a header's label, else the cell's shown text.
QString cellPrintText(const Grid& grid, int col, int row, const platform::GridCellInfo& info)
{
    return col == 0 || row == 0 ? grid.headerLabel(col, row) : info.displayText();
}

// Room a printed text keeps at each side of its cell.
constexpr double kCellPadding = 0.5 * kTwipsPerMillimetre;

// The width every column of the block needs on paper (twips, by column from 0): its header and
// its values in their print fonts on one line, with room at the sides, at most `room` (a page).
// A long list is measured on its first and last rows, where its texts take their widths.
std::vector<int> printedColumnWidths(const Grid& grid, const GridRange& block, int room)
{
    std::vector<int> rows{0};
    for (int r = 1; r <= grid.frozenRows(); ++r)
        rows.push_back(r);
    // Starts below the frozen rows already listed, so none is measured twice: with 2 frozen rows
    // and a block of rows 1 to 50, the list is 0, 1, 2 and then rows picked from 3 to 50.
    const std::vector<int> listed = MeasuredRows(std::max(block.row1, grid.frozenRows() + 1), block.row2);
    rows.insert(rows.end(), listed.begin(), listed.end());
    // Cells mostly share a few fonts: the metrics of the last one are kept.
    QFont font;
    std::optional<QFontMetricsF> metrics;
    // The returned reference holds only until a call with another font, which rebuilds the metrics
    // in place; use it at once.
    const auto metricsOf = [&](const QFont& cellFont) -> const QFontMetricsF& {
        if (!metrics || cellFont != font) {
            font = cellFont;
            metrics.emplace(font);
        }
        return *metrics;
    };
    std::vector<int> widths(static_cast<size_t>(std::max(block.col2, grid.frozenCols())) + 1, 0);
    for (int c = 0; c < static_cast<int>(widths.size()); ++c) {
        // Frozen columns are measured even outside the block because they repeat on each page.
        // With 1 frozen column and a block of columns 5 to 8, columns 0, 1 and 5 to 8 are
        // measured, while 2 to 4 keep width 0.
        if (grid.isColHidden(c) || grid.colWidth(c) == 0 || (c > grid.frozenCols() && c < block.col1))
            continue; // not printed
        double need = 0;
        for (int r : rows) {
            if (grid.isRowHidden(r))
                continue;
            const platform::GridCellInfo info = grid.cellInfo(c, r);
            QString text = cellPrintText(grid, c, r, info);
            if (text.isEmpty())
                continue;
            // Cells are drawn on a single line, so line breaks count as spaces. The CR LF pair
            // goes first; otherwise its CR would stay in the text and be measured.
            text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\n', u' ');
            need = std::max(need, metricsOf(cellPrintFont(grid, info)).horizontalAdvance(text));
        }
        widths[size_t(c)] = static_cast<int>(
            PrintedColumnWidth(need, metricsOf(cellPrintFont(grid, grid.cellInfo(c, 0))), kCellPadding, room));
    }
    return widths;
}

// The cell block the grid prints.
GridRange printBlock(const Grid& grid)
{
    const auto& ps = grid.printSettings();
    GridRange block = ps.block;
    if (block.allColumns()) {
        block.col1 = 1;
        block.col2 = grid.maxCols();
    }
    if (block.allRows()) {
        block.row1 = 1;
        block.row2 = grid.dataRowCount();
    }
    return block;
}

} // namespace

void ApplySheetPrintSettings(Grid& grid, const PrintSettings& s)
{
    auto& ps = grid.printSettings();
    // An empty grid still gets row 1, so the block never ends before it starts.
    ps.block = GridRange::block(1, 1, grid.maxCols(), std::max(grid.dataRowCount(), 1));
    ps.orientation = s.Orientation;
    ps.marginBottom = s.MarginBottom;
    ps.marginLeft = s.MarginLeft;
    ps.marginRight = s.MarginRight;
    ps.marginTop = s.MarginTop;
    ps.printType = s.PrintRange;
    ps.abortMessage = GetLangText(96);
    ps.color = true;
    // Type 1 without a selection keeps the whole-sheet block set above. The page limits are
    // written for type 3 only, in rising order: from 5 to 2 becomes 2 to 5.
    if (ps.printType == 1) {
        if (const auto selected = grid.selectedBlock())
            ps.block = *selected;
    } else if (ps.printType == 3) {
        ps.pageStart = std::min(s.FromPage, s.ToPage);
        ps.pageEnd = std::max(s.FromPage, s.ToPage);
    }
    ps.gridLines = true;
    ps.header = HeaderCodeString(s);
    ps.footer = FooterCodeString(s);
}

SheetPageJob::SheetPageJob(const Grid& grid, const QSizeF& area) : m_grid(grid), m_area(area)
{
    const auto& ps = grid.printSettings();
    m_header = ParseHeaderFooterText(ps.header);
    m_footer = ParseHeaderFooterText(ps.footer);
    // Taken once, so that every page of the job carries the same date and time.
    m_printDate = vb::Now();
    // The header and footer take their room from the margins inwards; the cells get the rest.
    PageCanvas measure{nullptr, area.width(), area.height(), {}};
    // The pass runs without a painter, just to learn where the header ends. It is given page 1 of
    // 1, since the real page count comes from the layout, which itself needs this height.
    m_headerBottom = ps.header.isEmpty()
                         ? ps.marginTop
                         : RenderHeaderFooterPass(measure, {ps.header, &m_header, false, double(ps.marginTop),
                                                            double(ps.marginLeft), 1, 1, m_printDate});
    double footerHeight = 0;
    if (!ps.footer.isEmpty()) {
        // The footer is measured at a trial position 10000 twips above the bottom edge; only the
        // difference between its end and its start is used.
        const double top = area.height() - 10000.0;
        const double bottom =
            RenderHeaderFooterPass(measure, {ps.footer, &m_footer, true, 10000.0, double(ps.marginLeft), 1, 1, m_printDate});
        footerHeight = bottom - top;
    }
    // With an area 16000 high, a bottom margin of 567 and a footer of 240, the cells must end at
    // 15193.
    m_footerTop = area.height() - ps.marginBottom - footerHeight;
    const int width = static_cast<int>(area.width() - ps.marginLeft - ps.marginRight);
    const int height = static_cast<int>(m_footerTop - m_headerBottom);
    // Columns as wide as their texts need on paper, whatever their width on screen.
    const GridRange block = printBlock(grid);
    // Margins that use up the area would give a zero or negative size; the layout gets at least 1
    // twip each way.
    m_layout = std::make_unique<GridPageLayout>(platform::layoutGridPages(
        grid, block, std::max(width, 1), std::max(height, 1), ps.colHeaders, ps.rowHeaders,
        printedColumnWidths(grid, block, std::max(width, 1))));
}

// Defined here because the header only forward-declares GridPageLayout, and unique_ptr needs the
// complete type to delete it.
SheetPageJob::~SheetPageJob() = default;

int SheetPageJob::pageCount() const
{
    return m_layout->pageCount();
}

PrintPageRange SheetPageJob::printedPages() const
{
    const auto& ps = m_grid.printSettings();
    return PagesOfPrintType(ps.printType, ps.pageStart, ps.pageEnd, pageCount());
}

void SheetPageJob::drawPage(int page, PageCanvas& canvas) const
{
    const auto& ps = m_grid.printSettings();
    canvas.width = m_area.width();
    canvas.height = m_area.height();
    RenderHeaderFooterPass(canvas, {ps.header, &m_header, false, double(ps.marginTop), double(ps.marginLeft), page,
                                    pageCount(), m_printDate});
    // Distance from the bottom edge up to the footer's top, so margin plus footer height: 567 +
    // 240 = 807 in twips. This puts the footer right below the space reserved for cells.
    const double footerMargin = m_area.height() - m_footerTop;
    RenderHeaderFooterPass(canvas, {ps.footer, &m_footer, true, footerMargin, double(ps.marginLeft), page, pageCount(),
                                    m_printDate});
    QPainter* p = canvas.painter;
    // A canvas without a painter gets the header and footer passes only; no cells are drawn.
    if (!p)
        return;
    const auto cols = m_layout->columnsOf(page);
    const auto rows = m_layout->rowsOf(page);
    const double x0 = ps.marginLeft;
    const double y0 = m_headerBottom;
    p->save();
    for (const auto& r : rows) {
        for (const auto& c : cols) {
            const QRectF cell(x0 + c.offset, y0 + r.offset, c.size, r.size);
            const bool header = c.index == 0 || r.index == 0;
            const platform::GridCellInfo info = m_grid.cellInfo(c.index, r.index);
            QColor back = header ? platform::toQColor(m_grid.headerColor()) : platform::toQColor(info.backColor);
            // Without colour, cell backgrounds are dropped: headers turn light grey, the rest
            // white, and all text is black.
            if (!ps.color)
                back = header ? QColor(230, 230, 230) : QColor(Qt::white);
            p->fillRect(cell, back);
            const QFont font = cellPrintFont(m_grid, info);
            // A text wider than its cell prints in the grid's shorter form: a number cut at
            // either edge would read as another number.
            const QString text = platform::printedCellText(cellPrintText(m_grid, c.index, r.index, info),
                                                           QFontMetricsF(font), c.size - 2 * kCellPadding);
            if (!text.isEmpty()) {
                p->setFont(font);
                p->setPen(ps.color && !header ? platform::toQColor(info.foreColor) : QColor(Qt::black));
                int flags = Qt::AlignVCenter | Qt::TextSingleLine;
                flags |= header || info.hAlign == platform::HAlign::Center ? Qt::AlignHCenter
                         : info.hAlign == platform::HAlign::Right       ? Qt::AlignRight
                                                                         : Qt::AlignLeft;
                // The clip keeps text inside its cell and is undone before the grid line, whose
                // outer half lies beyond the cell's edge and would be cut off.
                p->save();
                p->setClipRect(cell);
                p->drawText(inset(cell, kCellPadding), flags, text);
                p->restore();
            }
            // Drawn after the fill and text of the cell. A neighbour's later fill covers half of
            // the shared edge, but that neighbour then draws the edge again with its own frame.
            if (ps.gridLines) {
                p->setPen(QPen(QColor(0, 0, 0), kThinLine));
                p->drawRect(cell);
            }
        }
    }
    p->restore();
}

bool PrintListSheet(Grid& grid, int16_t slot, const PrintSettings& settings, const QString& dataFile)
{
    // Comes first, so a refused paper or orientation leaves the grid's print settings untouched
    // and the page area is that of the accepted choice.
    if (!ApplyPrinterSettings(settings)) {
        ShowMessage(2, GetLangText(566), QString());
        return false;
    }
    ApplySheetPrintSettings(grid, settings);
    std::unique_ptr<SheetPageJob> job;
    const PrintOutcome outcome = RunPrintJob(
        {grid.windowTitle().isEmpty() ? GetLangText(207) : grid.windowTitle(), slot, 2, dataFile},
        [&](QSizeF area) {
            // The job can be built only here, once the printable area is known; the page callback
            // below relies on this one having run before it.
            job = std::make_unique<SheetPageJob>(grid, area);
            return job->printedPages();
        },
        [&](int page, PageCanvas& canvas) { job->drawPage(page, canvas); });
    return outcome == PrintOutcome::Printed;
}
