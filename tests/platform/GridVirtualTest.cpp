// Virtual rows: a grid of millions of rows that keeps only a buffer of them.
#include "platform/grid/Grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <fstream>
#include <string>
#include <gtest/gtest.h>

using namespace platform;

namespace {

constexpr int kRows = 3'600'000;

// Resident memory of the process in KiB.
long residentKib()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

struct Fetch {
    int first;
    int last;
};

// The sample list's way: every buffered row gets its number, a text per column and a colour.
template <class Target>
void attachSource(Target& target, std::vector<Fetch>& fetches)
{
    target.setVirtualRowSource([&target, &fetches](int first, int last) {
        fetches.push_back({first, last});
        for (int r = first; r <= last; ++r) {
            target.setText(0, r, QString::number(r));
            target.setText(1, r, QStringLiteral("row %1").arg(r));
            if (r % 7 == 0)
                target.setForeColor(GridRange(2, r), RGB(255, 0, 0));
        }
    });
}

} // namespace

TEST(GridVirtual, AMillionsOfRowsSheetKeepsOnlyItsBuffer)
{
    const long before = residentKib();
    GridSheet s;
    s.setMaxCols(3);
    s.setVirtualMode(true);
    s.setMaxRows(kRows);
    std::vector<Fetch> fetches;
    attachSource(s, fetches);

    const int rows[] = {1, kRows / 2, kRows, 250, kRows - 1, 777'777};
    for (int r : rows) {
        SCOPED_TRACE(r);
        EXPECT_EQ(s.text(1, r), QStringLiteral("row %1").arg(r));
        EXPECT_EQ(s.headerLabel(0, r), QString::number(r));
        EXPECT_EQ(s.foreColor(2, r), r % 7 == 0 ? RGB(255, 0, 0) : syscolor::WindowText);
        EXPECT_LE(s.storedRowCount(), s.virtualBufferRows());
    }
    for (const Fetch& f : fetches) {
        EXPECT_GE(f.first, 1);
        EXPECT_LE(f.last, kRows);
        EXPECT_LE(f.last - f.first + 1, s.virtualBufferRows());
    }
    // Rows near each other come from one fetch.
    const size_t count = fetches.size();
    EXPECT_EQ(s.text(1, 777'800), QStringLiteral("row 777800"));
    EXPECT_EQ(fetches.size(), count);
    EXPECT_LT(residentKib() - before, 16 * 1024);

    // Writes outside the buffer are dropped; a refresh asks again.
    s.setText(1, 5, QStringLiteral("lost"));
    EXPECT_EQ(s.text(1, 5), QStringLiteral("row 5"));
    s.setText(1, 5, QStringLiteral("kept while buffered"));
    EXPECT_EQ(s.text(1, 5), QStringLiteral("kept while buffered"));
    s.refreshVirtualRows();
    EXPECT_EQ(s.text(1, 5), QStringLiteral("row 5"));
    EXPECT_EQ(s.dataRowCount(), kRows);
}

TEST(GridVirtual, TheGridShowsAndScrollsMillionsOfRows)
{
    Grid g;
    g.resize(400, 300);
    g.setMaxCols(3);
    g.setVirtualMode(true);
    g.setMaxRows(kRows);
    g.setFrozenCols(1);
    std::vector<Fetch> fetches;
    attachSource(g, fetches);
    g.show();
    QApplication::processEvents();

    EXPECT_EQ(g.view()->model()->rowCount(), kRows);
    EXPECT_EQ(g.view()->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    const QImage top = g.grab().toImage();
    ASSERT_FALSE(fetches.empty());
    EXPECT_EQ(fetches.back().first, 1);

    g.view()->verticalScrollBar()->setValue(g.view()->verticalScrollBar()->maximum());
    QApplication::processEvents();
    const QImage bottom = g.grab().toImage();
    EXPECT_EQ(fetches.back().last, kRows);
    EXPECT_NE(top, bottom);
    EXPECT_LE(g.sheet().storedRowCount(), g.sheet().virtualBufferRows());

    // The active cell moves to the last row; the text there is the source's.
    g.setActiveCell(1, kRows);
    EXPECT_EQ(g.activeRow(), kRows);
    EXPECT_EQ(g.text(1, kRows), QStringLiteral("row %1").arg(kRows));
}
