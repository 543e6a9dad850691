// Laying a grid out on printed pages.
#include "platform/grid/Grid.h"
#include "platform/grid/GridPrint.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

std::vector<int> indexes(const std::vector<GridPageLayout::Slot>& placed)
{
    std::vector<int> out;
    for (const auto& s : placed)
        out.push_back(s.index);
    return out;
}

} // namespace

TEST(GridPrint, BandsAcrossAndRowPagesDownRepeatHeadersAndFrozenParts)
{
    Grid g;
    g.setMaxCols(8);
    g.setMaxRows(30);
    g.setColWidth(-1, 10);
    g.setRowHeight(-1, 12);
    g.setFrozenCols(1);
    g.setFrozenRows(1);
    g.setColHidden(5, true);
    for (int r = 1; r <= 20; ++r)
        g.setText(2, r, QStringLiteral("v"));
    const int w = g.colWidthToTwips(10);
    const int h = g.rowHeightToTwips(12);
    const int w0 = g.colWidthToTwips(g.colWidth(0));
    const int h0 = g.rowHeightToTwips(g.rowHeight(0));

    // Room for the header column, the frozen column and three more; for the header row, the
    // frozen row and eight more.
    const GridPageLayout layout = layoutGridPages(g, GridRange::all(), w0 + 4 * w + w / 2, h0 + 9 * h + h / 2, true, true);
    ASSERT_EQ(layout.bands.size(), 2u);    // columns 2..4, then 5 (hidden) .. 8
    ASSERT_EQ(layout.rowPages.size(), 3u); // rows 2..9, 10..17, 18..20 (the filled rows)
    EXPECT_EQ(layout.pageCount(), 6);
    EXPECT_EQ(layout.fixedCols, (std::vector<int>{0, 1}));
    EXPECT_EQ(layout.fixedRows, (std::vector<int>{0, 1}));

    struct Page {
        int page;
        std::vector<int> cols;
        int firstRow, lastRow;
    };
    const Page pages[] = {
        {1, {0, 1, 2, 3, 4}, 2, 9},
        {3, {0, 1, 2, 3, 4}, 18, 20},
        {4, {0, 1, 6, 7, 8}, 2, 9}, // the second band begins behind the frozen column
        {6, {0, 1, 6, 7, 8}, 18, 20},
    };
    for (const Page& p : pages) {
        SCOPED_TRACE(p.page);
        const auto cols = layout.columnsOf(p.page);
        EXPECT_EQ(indexes(cols), p.cols);
        EXPECT_EQ(cols[0].offset, 0);
        EXPECT_EQ(cols[1].offset, w0);
        EXPECT_EQ(cols[2].offset, w0 + w);
        const auto rows = layout.rowsOf(p.page);
        ASSERT_GE(rows.size(), 3u);
        EXPECT_EQ(rows[0].index, 0);
        EXPECT_EQ(rows[1].index, 1);
        EXPECT_EQ(rows[2].index, p.firstRow);
        EXPECT_EQ(rows[2].offset, h0 + h);
        EXPECT_EQ(rows.back().index, p.lastRow);
    }

    // Without headers, and for a block: only the block's cells and the frozen ones.
    const GridPageLayout block = layoutGridPages(g, GridRange::block(3, 4, 4, 6), 100000, 100000, false, false);
    ASSERT_EQ(block.pageCount(), 1);
    EXPECT_EQ(indexes(block.columnsOf(1)), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(indexes(block.rowsOf(1)), (std::vector<int>{1, 4, 5, 6}));
    EXPECT_TRUE(block.columnsOf(2).empty());
}

TEST(GridPrint, AColumnWiderThanThePageGetsABandOfItsOwn)
{
    Grid g;
    g.setMaxCols(3);
    g.setMaxRows(1);
    g.setText(1, 1, QStringLiteral("x"));
    g.setColWidth(2, 200);
    const GridPageLayout layout = layoutGridPages(g, GridRange::all(), g.colWidthToTwips(50), 100000, true, true);
    ASSERT_EQ(layout.bands.size(), 3u);
    EXPECT_EQ(layout.bands[1].first, 2);
    EXPECT_EQ(layout.bands[1].last, 2);
}
