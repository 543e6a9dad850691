/*
 * Measures a grid's columns and rows in twips and cuts them into the bands and row pages of a
 * GridPageLayout. layoutGridPages fills the size lists first, since a size of 0 is what leaves a
 * hidden or unwanted line out of the later steps; it then collects the repeated parts and splits
 * the rest over the room they leave. columnsOf and rowsOf turn a page number back into placed
 * slots from that stored result, without the grid.
 */
#include "platform/grid/GridPrint.h"

#include "platform/grid/Grid.h"
#include "platform/grid/GridViewParts.h"

namespace platform {

namespace {

// Splits items first..last into runs whose sizes fit into room (an item larger than room
// stands alone).
std::vector<GridPageLayout::Span> split(int first, int last, const std::vector<int>& size, int room)
{
    std::vector<GridPageLayout::Span> spans;
    // An empty span until an item joins it. With first > last the loop never runs and this one
    // empty span is still returned, so each axis yields at least one page.
    GridPageLayout::Span current{first, first - 1};
    int used = 0;
    for (int i = first; i <= last; ++i) {
        if (size[i] == 0) {
            current.last = i;
            continue;
        }
        // With room 10 and sizes 4, 4, 4 the third item would reach 12, so the spans are 1..2 and
        // 3..3. Testing used > 0 keeps an oversized item from leaving an empty span before it.
        if (used > 0 && used + size[i] > room) {
            spans.push_back(current);
            current = {i, i - 1};
            used = 0;
        }
        used += size[i];
        current.last = i;
    }
    if (current.last >= current.first || spans.empty())
        spans.push_back(current);
    return spans;
}

std::vector<GridPageLayout::Slot> place(const std::vector<int>& fixed, const GridPageLayout::Span& span,
                                        const std::vector<int>& size)
{
    std::vector<GridPageLayout::Slot> placed;
    int offset = 0;
    auto add = [&](int i) {
        if (size[i] == 0)
            return;
        placed.push_back({i, offset, size[i]});
        offset += size[i];
    };
    for (int i : fixed)
        add(i);
    for (int i = span.first; i <= span.last; ++i)
        add(i);
    return placed;
}

} // namespace

std::vector<GridPageLayout::Slot> GridPageLayout::columnsOf(int page) const
{
    if (page < 1 || page > pageCount())
        return {};
    return place(fixedCols, bands[bandOf(page)], colSize);
}

std::vector<GridPageLayout::Slot> GridPageLayout::rowsOf(int page) const
{
    if (page < 1 || page > pageCount())
        return {};
    return place(fixedRows, rowPages[rowPageOf(page)], rowSize);
}

GridPageLayout layoutGridPages(const Grid& grid, const GridRange& range, int width, int height, bool colHeaders,
                               bool rowHeaders, const std::vector<int>& colWidths)
{
    GridPageLayout out;
    const int c1 = range.allColumns() ? 1 : std::max(range.col1, 1);
    const int c2 = range.allColumns() ? grid.maxCols() : std::min(range.col2, grid.maxCols());
    const int r1 = range.allRows() ? 1 : std::max(range.row1, 1);
    const int r2 = range.allRows() ? grid.dataRowCount() : std::min(range.row2, grid.maxRows());

    // Frozen columns past c2 are still placed, so the list has to reach the larger of the two;
    // entry 0 is the header.
    out.colSize.resize(static_cast<size_t>(std::max(c2, grid.frozenCols())) + 1);
    for (int c = 0; c < static_cast<int>(out.colSize.size()); ++c) {
        const bool given = c < static_cast<int>(colWidths.size()) && colWidths[c] > 0;
        out.colSize[c] = grid.isColHidden(c) ? 0 : given ? colWidths[c] : grid.colWidthToTwips(grid.colWidth(c));
    }
    out.rowSize.resize(static_cast<size_t>(std::max(r2, grid.frozenRows())) + 1);
    for (int r = 0; r < static_cast<int>(out.rowSize.size()); ++r)
        out.rowSize[r] = grid.isRowHidden(r) ? 0 : grid.rowHeightToTwips(grid.rowHeight(r));
    if (!rowHeaders || !grid.rowHeadersShown())
        out.colSize[0] = 0;
    if (!colHeaders || !grid.colHeadersShown())
        out.rowSize[0] = 0;

    int fixedWidth = 0;
    for (int c = 0; c <= grid.frozenCols(); ++c)
        if (out.colSize[c] > 0) {
            out.fixedCols.push_back(c);
            fixedWidth += out.colSize[c];
        }
    int fixedHeight = 0;
    for (int r = 0; r <= grid.frozenRows(); ++r)
        if (out.rowSize[r] > 0) {
            out.fixedRows.push_back(r);
            fixedHeight += out.rowSize[r];
        }

    // Starting past the frozen columns keeps them from being printed twice. A range wholly inside
    // them gives one empty band, which still shows the fixed parts.
    out.bands = split(std::max(c1, grid.frozenCols() + 1), c2, out.colSize, width - fixedWidth);
    out.rowPages = split(std::max(r1, grid.frozenRows() + 1), r2, out.rowSize, height - fixedHeight);
    return out;
}

bool isNumberText(const QString& text)
{
    return grid_detail::isNumberText(text);
}

QString printedCellText(const QString& text, const QFontMetricsF& metrics, double room)
{
    QString line = text;
    while (line.endsWith(u'\n') || line.endsWith(u'\r'))
        line.chop(1);
    // The pair goes first so that it becomes one space: "a\r\nb\r\n" prints as "a b", the trailing
    // break having been cut above.
    line.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\n', u' ');
    return grid_detail::fittedLine(line, metrics, room);
}

} // namespace platform
