/*
 * Lays a grid out as ruled pages and draws them through a print job. Print_Spread fixes the rows
 * and columns to print and gives RunPrintJob two callbacks: layout() turns the page area into
 * column edges, row tops, bands and row pages, and drawPage() reads these members back for one
 * page at a time. So layout() has to run before a page is drawn or counted. Bands share one array
 * of column edges and row pages one array of row tops, both in twips and starting again at the
 * frozen edge, which is why a band or row page stores its own end.
 */
#include "printing/clsSpreadPrint.h"

#include "foundation/Language.h"
#include "platform/color/OleColor.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridPrint.h"
#include "platform/print/Printer.h"
#include "printing/PrintRun.h"
#include "printing/PrintSettings.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

// The first row of the range is kept, then one row in every step. With a skip count of 2 the step
// is 3, and the 1st, 4th and 7th rows give n % 3 == 1. A step of 1 needs its own test because n %
// 1 is 0. The 64-bit sums keep a very large skip count from overflowing.
bool clsSpreadPrint::kept(int row) const
{
    if (row < m_firstRow)
        return false;
    const int64_t step = int64_t(m_skip) + 1;
    const int64_t n = int64_t(row) - m_firstRow + 1;
    return step <= 1 || n % step == 1;
}

// Row 0 and column 0 are answered here without asking the cell source, so a source only has to
// know list rows and columns from 1 up. A row number is the list's offset plus the row: with an
// offset of 100, row 1 prints as 101.
QString clsSpreadPrint::cellText(int col, int row) const
{
    const platform::Grid& g = *m_grid;
    if (row == 0) {
        const QString text = g.text(col, 0);
        return text.isEmpty() ? g.headerLabel(col, 0) : text;
    }
    if (col == 0)
        return QString::number(int64_t(m_rowStart) + row);
    return m_source ? m_source(col, row).text : g.text(col, row);
}

// Only rows that will be printed count, so a long text in a row left out by the skip count does
// not widen the column. The header counts only when it is printed.
double clsSpreadPrint::columnWidth(int col, double room) const
{
    const QFontMetricsF metrics(m_cellFont);
    double need = 0;
    const auto measure = [&](int row) {
        if (row == 0 || kept(row))
            need = std::max(need, metrics.horizontalAdvance(cellText(col, row)));
    };
    if (m_firstLayoutRow == 0)
        measure(0);
    for (int r : MeasuredRows(m_firstRow, m_lastRow))
        measure(r);
    return PrintedColumnWidth(need, metrics, m_cellPadX, room);
}

void clsSpreadPrint::layout(double width, double height)
{
    const platform::Grid& g = *m_grid;
    const double u = kTwipsPerMillimetre;
    const int frozenCols = g.frozenCols();
    const int frozenRows = g.frozenRows();

    // Columns: bands across the page, each column as wide as its header and texts need.
    const double room = width - RightMargin * u - LeftMargin * u;
    // Entry c is the left edge of column c and also the right edge of column c - 1. The entry
    // after the last column holds its right edge, hence two more entries than m_lastCol.
    m_columnLeft.assign(static_cast<size_t>(m_lastCol) + 2, 0.0);
    m_bands.assign(1, Band{LeftMargin * u, 0});
    m_columnLeft[0] = LeftMargin * u;
    for (int c = 1; c <= m_lastCol + 1; ++c) {
        const int col = c - 1;
        // A column that is not printed keeps its entry with width 0, so the indexes stay the
        // grid's own column numbers.
        const bool shown = !g.isColHidden(col) && g.colWidth(col) != 0 && (col > 0 || m_firstLayoutCol == 0);
        const double w = shown ? columnWidth(col, room) : 0;
        const double right = m_columnLeft[c - 1] + w;
        if (right > width - RightMargin * u && col > frozenCols) {
            // The column moves to a new band, right of the frozen columns. With the frozen edge at
            // 1000, a limit of 9000 and columns 3000 wide, two columns end at 7000; the third
            // would end at 10000, so it gets the edges 1000 and 4000. This overwrites the 7000 in
            // the array, which survives only as the earlier band's right.
            const double start = m_columnLeft[static_cast<size_t>(frozenCols) + 1];
            m_columnLeft[c - 1] = start;
            m_columnLeft[c] = start + w;
            m_bands.push_back({m_columnLeft[c], col});
        } else {
            m_columnLeft[c] = right;
            m_bands.back() = {right, col};
        }
    }

    // Rows: row pages down the page; rows left out by the skip count take no room.
    m_rowTop.assign(static_cast<size_t>(m_lastRow) + 2, 0.0);
    m_rowTop[0] = TopMargin * u;
    m_rowTop[1] = m_rowTop[0] + (g.colHeadersShown() ? g.rowHeightToTwips(g.rowHeight(0)) : 0);
    m_rowPages.assign(1, RowPage{m_rowTop[1], 0});
    // A virtual grid's rows all take the height of row 1, so it is looked up once instead of for
    // each row.
    const double rowTwips = g.rowHeightToTwips(g.rowHeight(1));
    const bool uniform = g.isVirtual();
    for (int r = 2; r <= m_lastRow + 1; ++r) {
        const int row = r - 1;
        if (!kept(row)) {
            m_rowTop[r] = m_rowTop[r - 1];
            // A left-out row still belongs to the page before the break. Breaks happen only at
            // kept rows, so the row after a page's lastRow is the kept row that opens the next
            // page; drawPage relies on this.
            if (row >= m_firstRow)
                m_rowPages.back().lastRow = row;
            continue;
        }
        const double h = g.isRowHidden(row) ? 0 : uniform ? rowTwips : g.rowHeightToTwips(g.rowHeight(row));
        const double bottom = m_rowTop[r - 1] + h;
        // The last condition keeps the first page open until it holds a row of the range, so a
        // range starting far down the list cannot leave an empty page in front.
        if (bottom > height - BottomMargin * u && row > frozenRows + 1 && m_rowPages.back().lastRow >= m_firstRow) {
            const double start = m_rowTop[static_cast<size_t>(frozenRows) + 1];
            m_rowTop[r - 1] = start;
            m_rowTop[r] = start + h;
            m_rowPages.push_back({m_rowTop[r], row});
        } else {
            m_rowTop[r] = bottom;
            m_rowPages.back() = {bottom, row};
        }
    }
}

void clsSpreadPrint::Print_Spread(int16_t GrpNo, int32_t RowStartNo)
{
    if (!m_grid)
        return;
    const platform::Grid& g = *m_grid;
    m_rowStart = RowStartNo;
    if (!ApplyPrinterSettings(gPrintSettings)) {
        ShowPrintFailure(3, kErrInvalidProperty, GetLangText(845));
        return;
    }
    const auto& ps = g.printSettings();
    // The selected cells (print type 1) narrow the rows and columns; every other type lays out
    // the whole list, and a page range then prints some of its pages.
    if (ps.printType != 1 || !g.selectedBlock()) {
        m_firstRow = 1;
        m_lastCol = g.maxCols();
        m_lastRow = g.maxRows();
    } else {
        const platform::GridRange block = *g.selectedBlock();
        // The header row cannot be part of the range, so a block from row 0 starts at 1. A
        // negative end means up to the grid's last column or row.
        m_firstRow = std::max(block.row1, 1);
        m_lastCol = std::min(block.col2 < 0 ? g.maxCols() : block.col2, g.maxCols());
        m_lastRow = std::min(block.row2 < 0 ? g.maxRows() : block.row2, g.maxRows());
    }
    m_firstLayoutRow = g.colHeadersShown() && ps.colHeaders ? 0 : 1;
    m_firstLayoutCol = g.rowHeadersShown() && ps.rowHeaders ? 0 : 1;
    // Taken once for the job, so the header and footer carry the same time on each page.
    m_printDate = vb::Now();
    m_cellPadX = 0.5 * kTwipsPerMillimetre;
    m_cellPadY = 0.2 * kTwipsPerMillimetre;
    m_headerTokens = ParseHeaderFooterText(PrintHeader);
    m_footerTokens = ParseHeaderFooterText(PrintFooter);
    // Needed before the job starts, because layout() measures the column texts in this font.
    m_cellFont = platform::printFont(gFontName, 12);

    RunPrintJob(
        {GetLangText(207), GrpNo, 3, m_dataFile},
        [&](QSizeF area) {
            layout(area.width(), area.height());
            return PagesOfPrintType(ps.printType, ps.pageStart, ps.pageEnd, pageCount());
        },
        [&](int page, PageCanvas& canvas) {
            const int rowPages = static_cast<int>(m_rowPages.size());
            // Pages count from 1, down the rows first. With 3 row pages, page 5 gives 4 / 3 = 1
            // and 4 % 3 = 1: the second band and its second row page.
            drawPage((page - 1) / rowPages, (page - 1) % rowPages, page, canvas);
        });
}

void clsSpreadPrint::drawPage(int band, int rowPage, int page, PageCanvas& canvas)
{
    const platform::Grid& g = *m_grid;
    const double u = kTwipsPerMillimetre;
    const int F = g.frozenCols();
    const int G = g.frozenRows();
    const Band& b = m_bands[static_cast<size_t>(band)];
    const RowPage& v = m_rowPages[static_cast<size_t>(rowPage)];

    // The page's font: the UI font at 12 points, then what the header and footer leave.
    canvas.font = platform::printFont(gFontName, 12);
    QFont cellFont = canvas.font;
    const int count = pageCount();
    if (!PrintHeader.isEmpty()) {
        RenderHeaderFooterPass(canvas, {PrintHeader, &m_headerTokens, false, HeaderMargin * u, 20 * kTwipsPerMillimetre,
                                        page, count, m_printDate});
        cellFont = canvas.font;
    }
    if (!PrintFooter.isEmpty()) {
        RenderHeaderFooterPass(canvas, {PrintFooter, &m_footerTokens, true, FooterMargin * u, 20 * kTwipsPerMillimetre,
                                        page, count, m_printDate});
        cellFont = canvas.font;
    }
    canvas.font = cellFont;

    QPainter* p = canvas.painter;
    // A band stores only its last column, so its first is the one after the previous band's last;
    // the first band begins after the frozen columns. Rows work the same way.
    const int firstBandCol = band == 0 ? F + 1 : m_bands[static_cast<size_t>(band) - 1].lastCol + 1;
    const int firstPageRow = rowPage == 0 ? m_firstRow : m_rowPages[static_cast<size_t>(rowPage) - 1].lastRow + 1;
    const double left = LeftMargin * u;
    const double top = TopMargin * u;
    // Without a painter the rules are left out, while the texts below still go through the canvas.
    if (p) {
        auto line = [p](double x1, double y1, double x2, double y2, int pixels) {
            p->setPen(QPen(Qt::black, pixels * platform::kTwipsPerPrinterPixel));
            p->drawLine(QPointF(x1, y1), QPointF(x2, y2));
        };
        line(left, top, b.right, top, 4);
        line(b.right, top, b.right, v.bottom, 4);
        line(b.right, v.bottom, left, v.bottom, 4);
        line(left, v.bottom, left, top, 4);
        for (int i = m_firstLayoutCol; i <= F; ++i)
            line(m_columnLeft[i], top, m_columnLeft[i], v.bottom, i == 1 ? 4 : 2);
        for (int i = firstBandCol; i <= b.lastCol; ++i)
            line(m_columnLeft[i], top, m_columnLeft[i], v.bottom, i == firstBandCol ? 4 : 2);
        for (int i = m_firstLayoutRow; i <= G; ++i)
            line(left, m_rowTop[i], b.right, m_rowTop[i], i == 1 ? 4 : 2);
        for (int i = firstPageRow; i <= v.lastRow; ++i)
            if (kept(i))
                line(left, m_rowTop[i], b.right, m_rowTop[i], i == firstPageRow ? 4 : 2);
    }

    auto columns = [&](auto&& each) {
        // Starts at column 1 at the earliest: the corner above the row numbers stays blank.
        for (int c = std::max(m_firstLayoutCol, 1); c <= F; ++c)
            each(c);
        for (int c = firstBandCol; c <= b.lastCol; ++c)
            each(c);
    };
    if (m_firstLayoutRow == 0) {
        columns([&](int c) { PrintCellText(canvas, c, 0, m_columnLeft[c], m_rowTop[0], b.right, cellText(c, 0), false); });
    }
    for (int r = firstPageRow; r <= v.lastRow; ++r) {
        if (!kept(r))
            continue;
        for (int c = m_firstLayoutCol; c <= F; ++c)
            PrintCellText(canvas, c, r, m_columnLeft[c], m_rowTop[r], b.right, cellText(c, r), false);
        for (int c = firstBandCol; c <= b.lastCol; ++c) {
            Cell cell;
            // One call gives both the text and the alarm mark of a cell.
            if (m_source) {
                cell = m_source(c, r);
            } else {
                cell.text = g.text(c, r);
                cell.alarm = g.foreColor(c, r) == platform::RGB(255, 0, 0);
            }
            PrintCellText(canvas, c, r, m_columnLeft[c], m_rowTop[r], b.right, cell.text, cell.alarm);
        }
    }
}

void clsSpreadPrint::PrintCellText(PageCanvas& canvas, int col, int row, double x, double y, double limit, QString text,
                                   bool alarm)
{
    const platform::Grid& g = *m_grid;
    if (g.colWidth(col) == 0 || g.isColHidden(col))
        return;
    const double left = m_columnLeft[static_cast<size_t>(col)];
    const double next = m_columnLeft[static_cast<size_t>(col) + 1];
    // When the next column opened a new band, its left edge was set back to the frozen edge and
    // lies left of this column. The cell then ends at the band's right edge, passed in as `limit`.
    const double right = left <= next ? next : limit;
    const platform::HAlign align = row == 0 ? platform::HAlign::Center : g.hAlign(col, row);
    // A number wider than its cell takes the grid's shorter form at its size: cut at either
    // end it would read as another number. Other texts lose characters at the end they are
    // not aligned to.
    if (canvas.textWidth(text) > right - x && platform::isNumberText(text))
        text = platform::printedCellText(text, QFontMetricsF(canvas.font), right - x - 2 * m_cellPadX);
    while (!text.isEmpty() && canvas.textWidth(text) > right - x) {
        if (align == platform::HAlign::Right)
            text.remove(0, 1);
        else
            text.chop(1);
    }
    const double width = canvas.textWidth(text);
    // A centred text splits the spare width: 400 wide in a cell of 1000, it starts 300 in. One
    // that fills the cell starts at its left edge.
    double at = x + m_cellPadX;
    if (align == platform::HAlign::Right)
        at = right - width - m_cellPadX;
    else if (align == platform::HAlign::Center)
        at = width < right - left ? x + (right - left - width) / 2 : x;
    canvas.PrintClippedText(at, y + m_cellPadY, text, alarm);
}

void PrintSampleList(platform::Grid& grid, int16_t slot, int32_t rowStart, int32_t skip, clsSpreadPrint::CellSource source,
                     const QString& dataFile)
{
    clsSpreadPrint print;
    print.setSpread(&grid);
    print.setCellSource(std::move(source));
    print.setSkipCount(skip);
    print.setDataFile(dataFile);
    // The margins and footer are read during the print, so they must be set before Print_Spread.
    // PrintHeader stays empty, which makes drawPage skip the header.
    print.RightMargin = 0;
    print.TopMargin = 30;
    print.PrintFooter = QStringLiteral("/fz\"12\"/c/p///pa");
    print.Print_Spread(slot, rowStart);
}
