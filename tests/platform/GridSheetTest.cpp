// The grid's cell store: addressing, formats, shape, values, headers, sorting, tab files.
#include "fixtures/FileFixtures.h"
#include "platform/grid/GridSheet.h"
#include "platform/grid/TabFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Every test sets its own small bounds, so that the first column or row past the edge is easy to
// name: in a 3 by 4 sheet, column 4 and row 5 are outside.
GridSheet smallSheet(int cols, int rows)
{
    GridSheet s;
    s.setMaxCols(cols);
    s.setMaxRows(rows);
    return s;
}

} // namespace

TEST(GridSheet, AddressesCellsHeadersAndEveryCellWithMinusOne)
{
    GridSheet s;
    EXPECT_EQ(s.maxCols(), 500);
    EXPECT_EQ(s.maxRows(), 500);
    s = smallSheet(3, 4);

    // The order of these three writes matters, because the last one to cover a cell wins. Cell (2,
    // 3) is covered by all of them and reads "row3", while (2, 1) reads "col2".
    s.setText(-1, -1, QStringLiteral("all"));
    s.setText(2, -1, QStringLiteral("col2"));
    s.setText(-1, 3, QStringLiteral("row3"));
    s.setText(1, 0, QStringLiteral("Head"));
    s.setText(0, 2, QStringLiteral("R2"));
    // Writes past the edge are dropped without growing the sheet; both cells are read back below
    // as missing.
    s.setText(4, 1, QStringLiteral("outside"));
    s.setText(1, 5, QStringLiteral("outside"));

    struct Case {
        int col, row;
        QString text;
        bool exists;
    };
    // Header (2, 0) exists but stays empty although column 2 was written with row -1, so -1 covers
    // data rows only. When reading a text, -1 names no cell.
    const Case cases[] = {
        {1, 1, "all", true},   {3, 4, "all", true},  {2, 1, "col2", true}, {2, 4, "col2", true},
        {1, 3, "row3", true},  {2, 3, "row3", true}, {1, 0, "Head", true}, {2, 0, "", true},
        {0, 2, "R2", true},    {0, 0, "", true},     {4, 1, "", false},    {1, 5, "", false},
        {-1, 1, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
        // Filled beforehand so that the check also proves getText empties the text when it returns
        // false.
        QString text = QStringLiteral("stale");
        EXPECT_EQ(s.getText(c.col, c.row, text), c.exists);
        EXPECT_EQ(text, c.text);
    }

    // Clearing also has to beat texts given through -1: (1, 1) held "all" and (2, 2) held "col2",
    // yet both read empty afterwards.
    s.clearText(GridRange::block(1, 1, 2, 2));
    EXPECT_EQ(s.text(1, 1), QString());
    EXPECT_EQ(s.text(2, 2), QString());
    EXPECT_EQ(s.text(3, 1), QStringLiteral("all"));
    EXPECT_EQ(s.text(1, 0), QStringLiteral("Head")); // headers are not data cells
}

TEST(GridSheet, TheFormatGivenLastWinsWhateverItCovered)
{
    GridSheet s = smallSheet(4, 4);
    const OleColor white = RGB(255, 255, 255), yellow = RGB(255, 255, 128), red = RGB(255, 0, 0),
                   blue = RGB(0, 0, 255);
    struct Step {
        GridRange range;
        OleColor color;
    };
    // The comment list's highlight: every cell white, then the chosen row yellow, again and again;
    // mixed with a column and a single cell.
    const Step steps[] = {
        {GridRange::all(), white}, {GridRange::row(2), yellow},  {GridRange::all(), white},
        {GridRange::row(3), yellow}, {GridRange::column(4), red}, {GridRange(4, 1), blue},
    };
    // Cell (1, 2) turns yellow in the second step and white again in the third. Cell (4, 3) gets
    // row 3's yellow, then column 4's red, so a column beats a row here only because it came
    // later.
    for (const Step& step : steps)
        s.setBackColor(step.range, step.color);

    struct Expect {
        int col, row;
        OleColor color;
    };
    const Expect expected[] = {
        {1, 1, white}, {1, 2, white}, {1, 3, yellow}, {3, 3, yellow}, {4, 3, red},
        {4, 1, blue},  {4, 4, red},
        // Header cells keep the header colour.
        {1, 0, syscolor::ButtonFace}, {0, 3, syscolor::ButtonFace},
        // Reads with -1 give what was given to the sheet, a column, a row.
        {-1, -1, white}, {4, -1, red}, {-1, 3, yellow}, {-1, 2, white},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(testing::Message() << e.col << "," << e.row);
        EXPECT_EQ(s.backColor(e.col, e.row), e.color);
    }
    // A row added later takes the sheet's and the column's formats.
    s.setMaxRows(5);
    // Row 5 did not exist when the colours were given, so sheet and column formats must hold for
    // rows to come, not just for the cells present at the time.
    EXPECT_EQ(s.backColor(1, 5), white);
    EXPECT_EQ(s.backColor(4, 5), red);

    // Other formats resolve the same way, and reach the cell's whole description.
    s.setLocked(GridRange::all(), true);
    // Given after the whole sheet was locked, so column 2 is unlocked and (1, 2) stays locked. In
    // the opposite order the lock would cover column 2 as well.
    s.setLocked(GridRange::column(2), false);
    s.setFontBold(GridRange(2, 2), true);
    s.setHAlign(GridRange::row(1), HAlign::Center);
    // The description gathers formats from different ranges: unlocked comes from column 2, bold
    // from the cell itself.
    const GridCellInfo info = s.cellInfo(2, 2);
    EXPECT_FALSE(info.locked);
    EXPECT_TRUE(info.bold);
    EXPECT_TRUE(s.isLocked(1, 2));
    EXPECT_EQ(s.hAlign(3, 1), HAlign::Center);
    EXPECT_EQ(s.hAlign(3, 2), HAlign::Left);
    // No alignment was ever given to (3, 2), so it follows the cell type: Left before this call,
    // Right after it.
    s.setCellType(GridRange::column(3), CellType::integer(0, 10));
    EXPECT_EQ(s.hAlign(3, 2), HAlign::Right); // number cells lean right unless told
}

TEST(GridSheet, RowCountGrowsAndShrinksAndFilledRowsFollowTheTexts)
{
    GridSheet s = smallSheet(3, 10);
    EXPECT_EQ(s.dataRowCount(), 0);
    s.setText(2, 7, QStringLiteral("x"));
    s.setText(1, 3, QStringLiteral("y"));
    s.setForeColor(GridRange(1, 9), RGB(255, 0, 0)); // a format is no data
    s.setText(0, 10, QStringLiteral("header")); // nor is a row header
    // The count is the number of the last row holding a text, not how many rows are filled: rows 3
    // and 7 give 7. Columns work the same way.
    EXPECT_EQ(s.dataRowCount(), 7);
    EXPECT_EQ(s.dataColCount(), 2);

    // Shrinking discards what lies beyond the new edge for good. After growing back to 10 rows,
    // the text of row 7 and the colour of row 9 are gone, while row 3 is untouched.
    s.setMaxRows(5);
    EXPECT_EQ(s.dataRowCount(), 3);
    EXPECT_EQ(s.text(2, 7), QString());
    s.setMaxRows(10);
    EXPECT_EQ(s.text(2, 7), QString());
    EXPECT_EQ(s.foreColor(1, 9), syscolor::WindowText);
    EXPECT_EQ(s.text(1, 3), QStringLiteral("y"));

    // With no columns left every data text goes, even though the rows remain, and adding columns
    // again does not restore them.
    s.setMaxCols(0);
    EXPECT_EQ(s.dataRowCount(), 0);
    s.setMaxCols(3);
    EXPECT_EQ(s.text(1, 3), QString());

    // Counts out of range are brought to the nearest limit, 0 or kMaxRows, rather than refused.
    s.setMaxRows(-5);
    EXPECT_EQ(s.maxRows(), 0);
    s.setMaxRows(GridSheet::kMaxRows + 1);
    EXPECT_EQ(s.maxRows(), GridSheet::kMaxRows);
}

TEST(GridSheet, CheckBoxAndListValuesAreTheCellTexts)
{
    GridSheet s = smallSheet(3, 3);
    s.setCellType(GridRange::column(1), CellType::checkBox());
    // Entries are parted by tabs and counted from 0, so "No1" is 1 and "No2" is 2.
    s.setCellType(GridRange::column(2), CellType::comboList(QStringLiteral("---\tNo1\tNo2")));

    s.setCheckValue(1, 1, 1);
    s.setCheckValue(1, 2, 0);
    // A text that is no check value reads as unchecked.
    s.setText(1, 3, QStringLiteral("abc"));
    EXPECT_EQ(s.text(1, 1), QStringLiteral("1"));
    EXPECT_EQ(s.checkValue(1, 1), 1);
    EXPECT_EQ(s.checkValue(1, 2), 0);
    EXPECT_EQ(s.checkValue(1, 3), 0);

    // The index is not kept beside the text: choosing 2 writes "No2", and reading the index looks
    // the cell's text up in the list. A text set directly therefore has an index too, or -1 when
    // no entry matches.
    s.setComboIndex(2, 1, 2);
    EXPECT_EQ(s.text(2, 1), QStringLiteral("No2"));
    EXPECT_EQ(s.comboIndex(2, 1), 2);
    s.setText(2, 2, QStringLiteral("No1"));
    EXPECT_EQ(s.comboIndex(2, 2), 1);
    s.setText(2, 3, QStringLiteral("typed"));
    EXPECT_EQ(s.comboIndex(2, 3), -1);
    s.setComboIndex(2, 1, 3); // no such entry
    EXPECT_EQ(s.text(2, 1), QString());
    EXPECT_EQ(s.comboIndex(3, 1), -1); // not a list cell
    s.setComboIndex(3, 1, 0);
    EXPECT_EQ(s.text(3, 1), QString());
}

TEST(GridSheet, HeaderLabelsFollowTheirModeUnlessGivenAText)
{
    GridSheet s = smallSheet(800, 3);
    struct Case {
        int col;
        QString letters;
    };
    // The letters have no zero digit, so Z (26) is followed by AA (27), and ZZ (26 * 26 + 26 =
    // 702) by AAA. The sheet has 800 columns to reach that third letter.
    const Case cases[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {702, "ZZ"}, {703, "AAA"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.col);
        EXPECT_EQ(s.headerLabel(c.col, 0), c.letters);
    }
    // Row headers show numbers by default, where column headers show letters.
    EXPECT_EQ(s.headerLabel(0, 2), QStringLiteral("2"));
    s.setText(3, 0, QStringLiteral("Tag"));
    s.setText(0, 1, QStringLiteral("No1"));
    EXPECT_EQ(s.headerLabel(3, 0), QStringLiteral("Tag"));
    EXPECT_EQ(s.headerLabel(0, 1), QStringLiteral("No1"));
    s.setColHeaderLabels(HeaderLabels::Numbers);
    s.setRowHeaderLabels(HeaderLabels::Blank);
    EXPECT_EQ(s.headerLabel(5, 0), QStringLiteral("5"));
    EXPECT_EQ(s.headerLabel(0, 2), QString());
    EXPECT_EQ(s.headerLabel(0, 0), QString());
}

TEST(GridSheet, SortKeepsEachRowWholeAndEqualKeysInOrder)
{
    GridSheet s = smallSheet(3, 5);
    const char* keys[] = {"2024/03", "2024/01", "", "2024/01", "2024/02"};
    for (int r = 1; r <= 5; ++r) {
        s.setText(2, r, QString::fromLatin1(keys[r - 1]));
        // Column 3 records the row's number before the sort, so the checks can tell which row went
        // where.
        s.setText(4 - 1, r, QString::number(r));
        s.setText(0, r, QStringLiteral("h%1").arg(r));
    }
    s.setBackColor(GridRange::row(1), RGB(1, 2, 3));
    s.sortRows(2, true);
    // The empty key of row 3 comes first. Rows 2 and 4 share "2024/01" and keep their order, then
    // come row 5 and row 1.
    const int order[] = {3, 2, 4, 5, 1};
    for (int r = 1; r <= 5; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(s.text(3, r), QString::number(order[r - 1]));
        EXPECT_EQ(s.text(0, r), QStringLiteral("h%1").arg(order[r - 1]));
    }
    // The colour given to row 1 travels with it to row 5.
    EXPECT_EQ(s.backColor(1, 5), RGB(1, 2, 3));
    // Only rows 2 to 4 take part. Column 3 reads 3, 2, 4, 5, 1 at this point and becomes 3, 5, 4,
    // 2, 1.
    s.sortRows(3, false, 2, 4);
    EXPECT_EQ(s.text(3, 2), QStringLiteral("5"));
    EXPECT_EQ(s.text(3, 4), QStringLiteral("2"));
    EXPECT_EQ(s.text(3, 1), QStringLiteral("3"));
}

TEST(GridSheet, SortCountsRowsNeverWrittenAsEmptyRows)
{
    struct Case {
        bool ascending;
        const char* keys[6]; // column 1 after the sort; "x" marks the row with an empty key
    };
    // Rows 2, 3 and 5 have empty keys and stay in that order in both directions; descending moves
    // them to the end but does not reverse them.
    const Case cases[] = {
        {true, {"", "x", "", "a", "b", "c"}},
        {false, {"c", "b", "a", "", "x", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ascending);
        GridSheet s = smallSheet(2, 6); // rows 2 and 5 are never written
        s.setText(1, 1, QStringLiteral("b"));
        s.setText(2, 3, QStringLiteral("x"));
        s.setText(1, 4, QStringLiteral("a"));
        s.setText(1, 6, QStringLiteral("c"));
        s.sortRows(1, c.ascending);
        for (int r = 1; r <= 6; ++r) {
            SCOPED_TRACE(r);
            const QString expected = QString::fromLatin1(c.keys[r - 1]);
            // The marked row is empty in column 1, so it is recognised by the "x" in column 2.
            EXPECT_EQ(expected == QLatin1String("x") ? s.text(2, r) : s.text(1, r), expected);
        }
        // Rows 1, 3, 4 and 6 were written. Sorting must move the unwritten ones about without
        // creating storage for them.
        EXPECT_EQ(s.storedRowCount(), 4);
    }
}

TEST(GridSheet, ClipTextIsTabsAndCrLf)
{
    GridSheet s = smallSheet(3, 3);
    s.setText(1, 1, QStringLiteral("a"));
    s.setText(3, 1, QStringLiteral("c"));
    s.setText(2, 2, QStringLiteral("e"));
    // Each row ends in CR LF, the last one too, and empty cells keep their tabs, so every line has
    // the same number of cells.
    EXPECT_EQ(s.clipText(GridRange::block(1, 1, 3, 2)), QStringLiteral("a\t\tc\r\n\te\t\r\n"));
    EXPECT_EQ(s.clipText(GridRange(2, 2)), QStringLiteral("e\r\n"));
}

TEST(GridSheet, LoadsTabFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.txt"));
    // The doubled backslash puts a backslash and an n into the file, which loading turns into a
    // line break inside the cell. The real line ends are mixed, CR LF and a bare LF.
    fixtures::writeFileBytes(path, QStringLiteral("a\tb\tc\r\nline\\nbreak\r\n\tÄ°C\n").toUtf8());
    GridSheet s = smallSheet(5, 5);
    s.setText(4, 4, QStringLiteral("old"));
    s.setBackColor(GridRange(1, 1), RGB(9, 9, 9));
    ASSERT_TRUE(s.loadTabFile(path));
    // Loading fits the sheet to the file: three lines, and as many columns as the longest line has
    // cells. Shorter lines leave the rest empty.
    EXPECT_EQ(s.maxRows(), 3);
    EXPECT_EQ(s.maxCols(), 3);
    EXPECT_EQ(s.text(3, 1), QStringLiteral("c"));
    EXPECT_EQ(s.text(1, 2), QStringLiteral("line\nbreak"));
    EXPECT_EQ(s.text(2, 2), QString());
    EXPECT_EQ(s.text(2, 3), QStringLiteral("Ä°C"));
    // Loading replaces texts but keeps the formats of cells that remain.
    EXPECT_EQ(s.backColor(1, 1), RGB(9, 9, 9));

    // A file that cannot be read leaves the sheet as it was.
    EXPECT_FALSE(s.loadTabFile(dir.filePath(QStringLiteral("missing.txt"))));
    EXPECT_EQ(s.text(3, 1), QStringLiteral("c"));
}

TEST(GridSheet, ColumnWidthsAndRowHeights)
{
    GridSheet s = smallSheet(4, 4);
    EXPECT_EQ(s.colWidth(2), GridSheet::kDefaultColWidth);
    EXPECT_FALSE(s.hasColWidth(2));
    s.setColWidth(2, 15);
    s.setColWidth(0, 10);
    EXPECT_EQ(s.colWidth(2), 15);
    EXPECT_TRUE(s.hasColWidth(0));
    // The header column is not among them: column 0 keeps its 10. Column 6, added later, starts
    // with the new default.
    s.setColWidth(-1, 12); // every column and the default
    EXPECT_EQ(s.colWidth(2), 12);
    EXPECT_EQ(s.colWidth(0), 10);
    s.setMaxCols(6);
    EXPECT_EQ(s.colWidth(6), 12);

    // A row without a height of its own answers -1.
    EXPECT_EQ(s.rowHeight(3), -1);
    s.setRowHeight(3, 20);
    s.setRowHeight(0, 24);
    EXPECT_EQ(s.rowHeight(3), 20);
    s.setRowHeight(-1, 12);
    EXPECT_EQ(s.rowHeight(3), 12);
    EXPECT_EQ(s.rowHeight(0), 24);
}

// The rows and cells of a tab file for the line and cell ends that split differently: an empty
// last line, a last line of only CR, empty cells inside and at the end, escapes, a byte-order mark
// and a file that is not UTF-8. The sheet holds exactly these texts.
TEST(GridSheet, TabFileLinesAndCells)
{
    struct Case {
        QByteArray bytes;
        QVector<QStringList> rows;
    };
    // A line end closes a row and does not open another, so "\n" is one row with one empty cell. A
    // backslash not followed by n stays as it is, before a tab or at the end.
    const QVector<Case> cases = {
        {"", {}},
        {"\n", {{""}}},
        {"\r", {{""}}},
        {"a\n\r", {{"a"}, {""}}},
        {"a\n\n", {{"a"}, {""}}},
        {"a\r\nb", {{"a"}, {"b"}}},
        {"\t\tc\t\n\t\n", {{"", "", "c", ""}, {"", ""}}},
        {"x\\n\\ny\\\tz\\", {{"x\n\ny\\", "z\\"}}},
        {"\xEF\xBB\xBF\xC3\x84\t\xE2\x82\xAC\r\n", {{QStringLiteral("Ä"), QStringLiteral("€")}}},
        {"caf\xE9\t\xC4", {{QStringLiteral("café"), QStringLiteral("Ä")}}},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.txt"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        fixtures::writeFileBytes(path, c.bytes);
        // An empty file must give a present but empty list; a missing value would not compare
        // equal.
        EXPECT_EQ(platform::readTabFile(path), std::optional(c.rows));
        GridSheet s = smallSheet(6, 6);
        ASSERT_TRUE(s.loadTabFile(path));
        int cols = 0;
        for (const QStringList& row : c.rows)
            cols = std::max(cols, int(row.size()));
        EXPECT_EQ(s.maxRows(), int(c.rows.size()));
        EXPECT_EQ(s.maxCols(), cols);
        // QStringList::value gives an empty string past the end of a short row, which is what the
        // sheet must hold there.
        for (int r = 1; r <= s.maxRows(); ++r)
            for (int col = 1; col <= cols; ++col)
                EXPECT_EQ(s.text(col, r), c.rows[r - 1].value(col - 1)) << r << "," << col;
    }
}
