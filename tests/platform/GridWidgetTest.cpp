// The grid widget: what the user sees and does, and what the grid tells the program.
#include "fixtures/GridActions.h"
#include "platform/grid/Grid.h"
#include "platform/locale/LocaleInfo.h"
#include "platform/screen/Twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLocale>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <cmath>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// The sample sheet sets this green nowhere, so a green pixel found after column 1 is painted with
// it can only come from column 1.
constexpr OleColor kGreen = RGB(0, 255, 0);
constexpr OleColor kBlue = RGB(0, 0, 255);

// A sheet like the program's lists: headers, a frozen date column, a check box, a list cell,
// a button, coloured and bordered cells.
void buildSample(Grid& g)
{
    g.setGridFont(QStringLiteral("DejaVu Sans"), 9);
    g.setMaxCols(6);
    g.setMaxRows(8);
    // Columns and rows count from 1. Row 0 is the column header, column 0 the row header, and (0,
    // 0) the corner between them.
    g.setText(1, 0, QStringLiteral("Date/Time"));
    g.setText(2, 0, QStringLiteral("Shown"));
    g.setText(3, 0, QStringLiteral("A\nChannel"));
    g.setText(4, 0, QStringLiteral("TEMP [°C]"));
    g.setText(5, 0, QStringLiteral("FLOW [l/min]"));
    g.setText(6, 0, QStringLiteral("Button"));
    g.setText(0, 0, QStringLiteral("CH"));
    g.setRowHeight(0, 28);
    g.setColWidth(0, 6);
    g.setColWidth(3, 10);
    g.setColWidth(4, 12);
    g.setColWidth(5, 14);
    // A row of -1 means the whole column, so one call gives every data cell of column 2 a check
    // box. A column of -1 addresses a whole row in the same way, as the yellow row 6 does below.
    g.setCellType({2, -1}, CellType::checkBox());
    g.setCellType({3, -1}, CellType::comboList(QStringLiteral("---\tNo1\tNo2\tNo3")));
    g.setCellType({6, -1}, CellType::button(QStringLiteral("Set")));
    for (int r = 1; r <= 8; ++r) {
        g.setText(1, r, QStringLiteral("2024/05/0%1 12:00:0%1").arg(r));
        // Odd rows start ticked and even rows clear. The list index counts from 0 and wraps after
        // four entries: row 2 shows No2, row 3 No3, row 4 the dashes again. The event tests rely
        // on these starting values.
        g.setCheckValue(2, r, r % 2);
        g.setComboIndex(3, r, r % 4);
        g.setText(4, r, QString::number(20.5 + r, 'f', 1));
        g.setText(5, r, QString::number(100 * r));
        g.setText(0, r, QStringLiteral("No%1").arg(r));
    }
    // The width is measured from the texts already in the column, so this has to follow the loop
    // that writes them.
    g.fitColWidthToText(1);
    g.setFrozenCols(1);
    g.setForeColor({4, 3}, RGB(255, 0, 0));
    g.setForeColor({0, 2}, kBlue);
    // The block is given as column, row, column, row: column 5 from row 2 to row 4.
    g.setBackColor(GridRange::block(5, 2, 5, 4), RGB(192, 255, 255));
    g.setBorder(GridRange::block(5, 2, 5, 4), {CellBorder::AllSides, RGB(128, 128, 128)});
    g.setBackColor({-1, 6}, RGB(255, 255, 128));
    // Locking the whole date column gives the Delete test a cell whose text the user cannot
    // remove.
    g.setLocked({1, -1}, true);
    g.setHeaderColor(RGB(224, 224, 240));
}

// Events are processed before returning so that layout and painting have happened. Cell positions
// and grabbed pixels read earlier could be those of an unfinished window.
void show(Grid& g)
{
    g.show();
    QApplication::processEvents();
}

// The position is in viewport coordinates, as visualRect gives them. A point outside the picture
// is reported with EXPECT and not ASSERT, because ASSERT returns without a value and cannot be
// used in a function that returns one.
QRgb pixelAt(const Grid& g, QPoint viewportPos)
{
    const QImage image = g.view()->viewport()->grab().toImage();
    EXPECT_TRUE(image.rect().contains(viewportPos));
    return image.pixel(viewportPos);
}

// The palette matters for system colours such as AppWorkspace, which have no fixed RGB value.
// Those are compared using the grid's own palette, plain RGB colours with the default one.
QRgb rgbOf(OleColor color, const QPalette& palette = QPalette())
{
    return toQColor(color, palette).rgb();
}

// GoogleTest builds a new fixture for each test, so one test's clicks and edits never reach the
// next. The sheet is filled and shown in the constructor, before a test attaches its signal spies,
// so the filling is not counted.
class SampleGrid : public testing::Test {
protected:
    SampleGrid()
    {
        g.resize(560, 260);
        buildSample(g);
        show(g);
    }
    Grid g;
};

} // namespace

TEST_F(SampleGrid, RendersHeadersFrozenColumnCheckBoxListAndColours)
{
    const QImage shot = g.grab().toImage();
    if (!qEnvironmentVariableIsEmpty("PLOTWISE_GRID_PNG"))
        shot.save(qEnvironmentVariable("PLOTWISE_GRID_PNG"));

    // The cells show their own colours; the area below the last row the area colour.
    EXPECT_EQ(pixelAt(g, fixtures::cellCentre(g, 5, 3) + QPoint(-20, 0)), rgbOf(RGB(192, 255, 255)));
    // The probe points lie beside the cell's centre, so that they meet the background and not the
    // text or the check box.
    EXPECT_EQ(pixelAt(g, fixtures::cellCentre(g, 2, 6) + QPoint(15, 0)), rgbOf(RGB(255, 255, 128)));
    // The view's model counts from 0 with the row first, so index(7, 1) is column 2 of row 8, the
    // last row. Ten pixels below its bottom edge there is no cell.
    const QRect last = g.view()->visualRect(g.view()->model()->index(7, 1));
    EXPECT_EQ(pixelAt(g, QPoint(last.center().x(), last.bottom() + 10)), rgbOf(syscolor::AppWorkspace, g.palette()));

    // Scrolled sideways, column 1 stays at the left, and a click there is a click on column 1.
    g.setBackColor({1, -1}, kGreen);
    g.setColWidth(6, 40); // wide enough to scroll column 1 out of view
    QScrollBar* bar = g.view()->horizontalScrollBar();
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    // Without real scrolling column 1 would be at the left anyway, and the checks below would pass
    // with no frozen column at all.
    ASSERT_GT(bar->value(), 0);
    // Only the height is taken from the cell. The x of 4 is just inside the left edge of the
    // viewport, where the frozen column must be whatever the scroll position.
    const QPoint frozenCell(4, fixtures::cellCentre(g, 1, 2).y());
    EXPECT_EQ(pixelAt(g, frozenCell), rgbOf(kGreen));
    QSignalSpy clicks(&g, &Grid::clicked);
    QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, frozenCell);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0), (QVariantList{1, 2}));
    if (!qEnvironmentVariableIsEmpty("PLOTWISE_GRID_PNG"))
        g.grab().toImage().save(
            qEnvironmentVariable("PLOTWISE_GRID_PNG").replace(QLatin1String(".png"), QLatin1String("-scrolled.png")));

    // Moving the active cell to column 2 brings it into view beside the frozen column, not
    // under it.
    g.setActiveCell(2, 1);
    QApplication::processEvents();
    // Column 2 has to begin exactly where the frozen column ends. A left edge smaller than the
    // width of column 1 would mean that it is partly covered.
    const QRect column2 = g.view()->visualRect(g.view()->model()->index(0, 1));
    EXPECT_EQ(column2.left(), g.view()->columnWidth(0));

    // Without the frozen column the same place shows another column.
    bar->setValue(bar->maximum());
    // Activating column 2 scrolled back, so the bar goes to its end again before the column is
    // released. Column 1 then leaves the view, and the same point falls on a column that is not
    // green.
    g.setFrozenCols(0);
    QApplication::processEvents();
    EXPECT_NE(pixelAt(g, frozenCell), rgbOf(kGreen));
}

TEST(GridWidget, FrozenRowsStayAtTheTop)
{
    Grid g;
    g.resize(300, 150);
    g.setMaxCols(3);
    g.setMaxRows(40);
    g.setBackColor({-1, 1}, kBlue);
    g.setFrozenRows(1);
    show(g);
    // Forty rows do not fit in 150 pixels, so at the end of the bar row 1 is visible only because
    // it is frozen.
    g.view()->verticalScrollBar()->setValue(g.view()->verticalScrollBar()->maximum());
    QApplication::processEvents();
    const QPoint top(fixtures::cellCentre(g, 2, 1));
    EXPECT_EQ(top.y(), fixtures::cellCentre(g, 2, 1).y());
    EXPECT_EQ(pixelAt(g, top), rgbOf(kBlue));
    // Two row heights further down the blue must be gone, which shows that only the frozen row is
    // held at the top and ordinary rows scroll beneath it.
    EXPECT_NE(pixelAt(g, top + QPoint(0, 2 * g.view()->rowHeight(0))), rgbOf(kBlue));
    g.setFrozenRows(0);
    QApplication::processEvents();
    EXPECT_NE(pixelAt(g, top), rgbOf(kBlue));
}

TEST(GridWidget, CurrentCellRegisterAddressesOneCellOrEveryCell)
{
    Grid g;
    g.setMaxCols(3);
    g.setMaxRows(3);
    // This sets the cell that the calls without a position read and write. It neither selects nor
    // activates anything.
    g.setCurrentCell(2, 3);
    g.setText(QStringLiteral("x"));
    g.setForeColor(RGB(255, 0, 0));
    EXPECT_EQ(g.text(2, 3), QStringLiteral("x"));
    EXPECT_EQ(g.text(), QStringLiteral("x"));
    EXPECT_EQ(g.foreColor(2, 3), RGB(255, 0, 0));
    EXPECT_EQ(g.foreColor(1, 3), syscolor::WindowText);
    EXPECT_EQ(g.activeCol(), 0); // the register is not the active cell

    // With -1 in both parts the register addresses all data cells. Headers are not included: the
    // row header keeps ButtonFace below.
    g.setCol(-1);
    g.setRow(-1);
    g.setBackColor(RGB(1, 2, 3));
    EXPECT_EQ(g.backColor(), RGB(1, 2, 3));
    EXPECT_EQ(g.backColor(3, 1), RGB(1, 2, 3));
    EXPECT_EQ(g.backColor(0, 1), syscolor::ButtonFace);
    // A write to every cell also replaces what a single cell had of its own, so the red given to
    // (2, 3) above is gone.
    g.setForeColor(syscolor::WindowText);
    EXPECT_EQ(g.foreColor(2, 3), syscolor::WindowText);

    g.setHeaderColor(RGB(10, 10, 10));
    g.setAreaColor(RGB(20, 20, 20));
    EXPECT_EQ(g.headerColor(), RGB(10, 10, 10));
    EXPECT_EQ(g.areaColor(), RGB(20, 20, 20));
    EXPECT_EQ(g.backColor(2, 0), RGB(10, 10, 10));
}

TEST(GridWidget, RowAndColumnCountsAndHiddenColumnsReachTheView)
{
    Grid g;
    g.setMaxCols(4);
    g.setMaxRows(10);
    g.setText(2, 10, QStringLiteral("last"));
    QTableView* v = g.view();
    EXPECT_EQ(v->model()->rowCount(), 10);
    // Row 10 held the only text, so cutting the sheet to 3 rows leaves no row with data. Growing
    // to 12 rows later brings back an empty row 10, not the old text.
    g.setMaxRows(3);
    EXPECT_EQ(v->model()->rowCount(), 3);
    EXPECT_EQ(g.dataRowCount(), 0);
    g.setMaxRows(12);
    EXPECT_EQ(v->model()->rowCount(), 12);
    EXPECT_EQ(g.text(2, 10), QString());
    g.setMaxCols(2);
    EXPECT_EQ(v->model()->columnCount(), 2);
    g.setColHidden(2, true);
    // The view's sections count from 0: column 2 of the grid is section 1, and row 5 is section 4.
    EXPECT_TRUE(v->isColumnHidden(1));
    g.setRowHidden(5, true);
    EXPECT_TRUE(v->isRowHidden(4));

    // Widths the user drags are the grid's; hiding and showing a column keeps its width.
    g.setMaxCols(3);
    g.setColWidth(3, 12);
    g.setColHidden(3, true);
    g.setColHidden(3, false);
    EXPECT_EQ(g.colWidth(3), 12);
    // Resizing the header section stands for the user's drag. The result is compared in pixels
    // because widths that differ by a fraction of a digit can give the same whole number of
    // pixels.
    v->horizontalHeader()->resizeSection(2, g.colWidthToPixels(20));
    EXPECT_EQ(g.colWidthToPixels(g.colWidth(3)), g.colWidthToPixels(20));
}

TEST(GridWidget, ALoadedGridShowsItsSizesHiddenColumnsAndFrozenParts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sprd2.ss2"));
    {
        Grid saved;
        saved.setMaxCols(4);
        saved.setMaxRows(5);
        saved.setColWidth(1, 20);
        saved.setColHidden(3, true);
        saved.setRowHeight(2, 30);
        saved.setFrozenCols(1);
        saved.setText(2, 2, QStringLiteral("kept"));
        ASSERT_TRUE(saved.saveToFile(path));
    }
    Grid g;
    // A width that differs from the saved one shows that loading replaces the grid's own sizes and
    // does not just fill in missing ones.
    g.setColWidth(1, 5);
    ASSERT_TRUE(g.loadFromFile(path));
    QTableView* v = g.view();
    EXPECT_EQ(v->model()->columnCount(), 4);
    EXPECT_EQ(v->columnWidth(0), g.colWidthToPixels(20));
    EXPECT_TRUE(v->isColumnHidden(2));
    EXPECT_EQ(v->rowHeight(1), g.rowHeightToPixels(30));
    EXPECT_EQ(g.frozenCols(), 1);
    EXPECT_EQ(v->model()->index(1, 1).data().toString(), QStringLiteral("kept"));
    // A failed load must leave the sheet as it was, so the text loaded before is still there.
    EXPECT_FALSE(g.loadFromFile(dir.filePath(QStringLiteral("missing.ss2"))));
    EXPECT_EQ(g.text(2, 2), QStringLiteral("kept"));
}

TEST(GridWidget, RedrawOffHoldsBackRepaintsUntilSwitchedOn)
{
    Grid g;
    g.setMaxCols(3);
    g.setMaxRows(3);
    // The model's dataChanged signal stands for a repaint request. The four writes made while
    // redraw is off send none, switching it on sends one for all of them, and after that a single
    // write sends its own again.
    QSignalSpy repaints(g.view()->model(), &QAbstractItemModel::dataChanged);
    g.setRedraw(false);
    for (int r = 1; r <= 3; ++r)
        g.setText(1, r, QStringLiteral("x"));
    g.setBackColor(GridRange::all(), RGB(1, 1, 1));
    EXPECT_EQ(repaints.count(), 0);
    EXPECT_FALSE(g.updatesEnabled());
    g.setRedraw(true);
    EXPECT_EQ(repaints.count(), 1);
    EXPECT_TRUE(g.updatesEnabled());
    g.setText(2, 2, QStringLiteral("y"));
    EXPECT_EQ(repaints.count(), 2);
}

TEST(GridWidget, ColumnFitsItsWidestTextAndConvertsToTwips)
{
    Grid g;
    g.setGridFont(QStringLiteral("DejaVu Sans"), 9);
    g.setMaxCols(2);
    g.setMaxRows(3);
    const QString wide = QStringLiteral("2024/05/01 12:34:56.789");
    g.setText(1, 2, wide);
    g.setText(1, 0, QStringLiteral("Time\nand a longer header line"));
    g.setText(2, 1, QStringLiteral("1"));
    const QFontMetrics fm(g.gridFont());

    g.fitColWidthToText(1);
    const int pixels = g.colWidthToPixels(g.colWidth(1));
    EXPECT_GE(pixels, fm.horizontalAdvance(wide));
    EXPECT_GE(pixels, fm.horizontalAdvance(QStringLiteral("and a longer header line")));
    // The upper bound keeps the fit tight: less than four digits of room beyond the date text. A
    // header with line breaks counts by its longest line, not by the length of all its lines
    // together.
    EXPECT_LT(pixels, fm.horizontalAdvance(wide) + 4 * fm.horizontalAdvance(u'0'));
    EXPECT_EQ(g.view()->columnWidth(0), pixels);
    // The twips come from the column's whole pixels, not from its width in characters, so they
    // agree with what is on the screen.
    EXPECT_EQ(g.colWidthToTwips(g.colWidth(1)), pixels * twipsPerPixel());

    // A narrow column grows to its text; the header's two lines make the header row taller.
    EXPECT_LT(g.maxTextColWidth(2), g.maxTextColWidth(1));
    EXPECT_GT(g.maxTextRowHeight(0), g.maxTextRowHeight(1));
    g.fitRowHeightToText(0);
    EXPECT_GE(g.view()->horizontalHeader()->height(), 2 * fm.lineSpacing());
}

TEST_F(SampleGrid, TheUsersChangesRaiseEventsAndTheProgramsWritesDoNot)
{
    QSignalSpy changed(&g, &Grid::cellChanged);
    QSignalSpy buttons(&g, &Grid::buttonClicked);

    g.setText(4, 1, QStringLiteral("program"));
    g.setCheckValue(2, 1, 0);
    EXPECT_EQ(changed.count(), 0);

    // A click on a check box ticks it.
    QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, fixtures::cellCentre(g, 2, 2));
    EXPECT_EQ(g.checkValue(2, 2), 1);
    ASSERT_EQ(changed.count(), 1);
    // takeFirst also removes the entry, so each later count starts from zero.
    EXPECT_EQ(changed.takeFirst(), (QVariantList{2, 2}));
    // A click on a check box raises buttonClicked as well as cellChanged.
    EXPECT_EQ(buttons.count(), 1);
    // Not when it is locked.
    g.setLocked({2, 3}, true);
    QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, fixtures::cellCentre(g, 2, 3));
    // Row 3 started ticked, so a value still at 1 means that the click did nothing.
    EXPECT_EQ(g.checkValue(2, 3), 1);
    EXPECT_EQ(changed.count(), 0);

    // Delete empties an unlocked cell, not a locked one.
    g.setActiveCell(4, 2);
    QTest::keyClick(g.view(), Qt::Key_Delete);
    EXPECT_EQ(g.text(4, 2), QString());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.takeFirst(), (QVariantList{4, 2}));
    g.setActiveCell(1, 2);
    QTest::keyClick(g.view(), Qt::Key_Delete);
    EXPECT_FALSE(g.text(1, 2).isEmpty());

    // Typing replaces the text of a number cell; it is kept with its decimals and the user's
    // decimal separator.
    const ScopedUserLocale german(LocaleInfo::fromName(QStringLiteral("de_DE")));
    g.setCellType({5, 1}, CellType::number(-300000, 300000, 2));
    QSignalSpy edits(&g, &Grid::editChanged);
    g.setActiveCell(5, 1);
    // The first key goes to the view, which opens the editor with that character in it. The rest
    // must go to the widget that then has the focus. Together they make "12,5", which Return
    // stores as "12,50" because the cell has two decimals.
    QTest::keyClick(g.view(), Qt::Key_1);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("2,5"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(g.text(5, 1), QStringLiteral("12,50"));
    // One editChanged for each character typed: 1, 2, the comma and 5. The zero added on Return is
    // not an edit, and cellChanged comes just once, for the finished text.
    EXPECT_EQ(edits.count(), 4);
    EXPECT_EQ(edits.first(), (QVariantList{5, 1}));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.takeFirst(), (QVariantList{5, 1}));
}

TEST_F(SampleGrid, AListCellReportsThePickWhenItCloses)
{
    QSignalSpy closeUps(&g, &Grid::comboCloseUp);
    QSignalSpy changed(&g, &Grid::cellChanged);

    // One click opens the list, and the combo box exists as a child of the viewport while the cell
    // is edited. It is looked up anew for each cell, since a pointer from an earlier edit may no
    // longer be valid.
    auto openList = [&](int row) {
        QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, fixtures::cellCentre(g, 3, row));
        QApplication::processEvents();
        return g.view()->viewport()->findChild<QComboBox*>();
    };
    QComboBox* combo = openList(2);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentIndex(), 2);
    combo->setCurrentIndex(3);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test
    // emits it itself. It has to come before the popup closes, because the close event reports the
    // pick.
    emit combo->activated(3);
    combo->hidePopup();
    QApplication::processEvents();
    EXPECT_EQ(g.text(3, 2), QStringLiteral("No3"));
    EXPECT_EQ(g.comboIndex(3, 2), 3);
    ASSERT_EQ(closeUps.count(), 1);
    EXPECT_EQ(closeUps.takeFirst(), (QVariantList{3, 2, 3}));
    EXPECT_EQ(changed.count(), 1);

    // Closed without a pick: -1 and the cell unchanged.
    combo = openList(4);
    ASSERT_NE(combo, nullptr);
    combo->hidePopup();
    QApplication::processEvents();
    ASSERT_EQ(closeUps.count(), 1);
    // Row 4 started at index 0, a valid entry, so "no pick" needs a value of its own. The count of
    // cellChanged stays at the 1 from the first list.
    EXPECT_EQ(closeUps.takeFirst(), (QVariantList{3, 4, -1}));
    EXPECT_EQ(g.comboIndex(3, 4), 0);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(SampleGrid, TipsComeFromTheHandlerForTheCellUnderThePointer)
{
    QList<QPair<int, int>> asked;
    // The handler is asked for every hovered cell and decides with the second member whether the
    // tip appears. Only red cells of column 4 say yes, which in the sample is just (4, 3).
    g.setTextTipHandler([&](int col, int row) {
        asked.append({col, row});
        return TextTip{QStringLiteral("Alarm L%1").arg(row), col == 4 && g.foreColor(col, row) == RGB(255, 0, 0)};
    });
    auto hover = [&](QWidget* target, QPoint pos) {
        // The help event is sent directly, so the test does not wait for the tip delay.
        QHelpEvent help(QEvent::ToolTip, pos, target->mapToGlobal(pos));
        QApplication::sendEvent(target, &help);
    };

    hover(g.view()->viewport(), fixtures::cellCentre(g, 4, 2)); // black: no tip
    EXPECT_FALSE(QToolTip::isVisible());
    hover(g.view()->viewport(), fixtures::cellCentre(g, 4, 3)); // red
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Alarm L3"));
    QHeaderView* header = g.view()->horizontalHeader();
    hover(header->viewport(), QPoint(header->sectionViewportPosition(4) + 5, header->height() / 2));
    // All three hovers reached the handler, including the two that showed nothing. The header's
    // section 4 is reported as column 5, row 0.
    EXPECT_EQ(asked, (QList<QPair<int, int>>{{4, 2}, {4, 3}, {5, 0}}));
    EXPECT_EQ(g.textTip(4, 3).text, QStringLiteral("Alarm L3"));
    EXPECT_EQ(g.textTipDelay(), 500);
}

TEST_F(SampleGrid, HeaderAndCornerClicksAreCellClicks)
{
    QSignalSpy clicks(&g, &Grid::clicked);
    QSignalSpy doubles(&g, &Grid::doubleClicked);
    QHeaderView* h = g.view()->horizontalHeader();
    const QPoint onColumn3(h->sectionViewportPosition(2) + h->sectionSize(2) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, onColumn3);
    QTest::mouseDClick(h->viewport(), Qt::LeftButton, {}, onColumn3);
    QHeaderView* v = g.view()->verticalHeader();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, QPoint(v->width() / 2, v->sectionViewportPosition(4) + v->sectionSize(4) / 2));
    // The corner is the button that QTableView places where its two headers meet. It belongs to
    // neither header, yet its double click must arrive as cell (0, 0).
    auto* corner = g.view()->findChild<QAbstractButton*>();
    ASSERT_NE(corner, nullptr);
    QTest::mouseDClick(corner, Qt::LeftButton);
    // The lists are searched, not counted, because a simulated double click also contains single
    // presses that may be reported as clicks.
    EXPECT_TRUE(clicks.contains(QVariantList{3, 0}));
    EXPECT_TRUE(clicks.contains(QVariantList{0, 5}));
    EXPECT_TRUE(doubles.contains(QVariantList{3, 0}));
    EXPECT_TRUE(doubles.contains(QVariantList{0, 0}));
    // Clicking headers selects nothing in block selection.
    EXPECT_TRUE(g.view()->selectionModel()->selection().isEmpty());
}

TEST(GridWidget, SelectionGivesItsBlockAndClearsItsTexts)
{
    Grid g;
    g.setMaxCols(4);
    g.setMaxRows(4);
    g.setText(-1, -1, QStringLiteral("t"));
    EXPECT_FALSE(g.selectedBlock().has_value());
    // The corners are given with the columns reversed, 3 before 2. The block comes back in order
    // as (2, 2) to (3, 3), and its left column becomes the active one.
    g.setSelectedBlock(GridRange::block(3, 2, 2, 3));
    ASSERT_TRUE(g.selectedBlock().has_value());
    EXPECT_EQ(*g.selectedBlock(), GridRange::block(2, 2, 3, 3));
    EXPECT_EQ(g.activeCol(), 2);
    // Tabs separate the columns and every row ends in CR LF, the last one too.
    EXPECT_EQ(g.clipText(*g.selectedBlock()), QStringLiteral("t\tt\r\nt\tt\r\n"));
    g.clearSelectedText();
    EXPECT_EQ(g.text(2, 2), QString());
    EXPECT_EQ(g.text(3, 3), QString());
    EXPECT_EQ(g.text(4, 3), QStringLiteral("t"));
    EXPECT_EQ(g.text(2, 1), QStringLiteral("t"));

    g.setSelectionPolicy(GridSelection::MultiRows);
    g.setSelectedBlock(GridRange::block(1, 3, 4, 4));
    EXPECT_EQ(g.selectedRows(), (QList<int>{3, 4}));
}

// A text wider than its cell: a number keeps its size in a shorter form with an elision mark
// where digits are left out (never a part that reads as another number, as the right-aligned
// text cut on its left read "0108772644E+15" for 1.00000108772644E+15), any other text ends in
// the mark; a number typed into a decimal cell, or written there, widens the column and shows
// whole.
TEST(GridWidget, ACellShowsItsNumberWholeOrAShorterFormAtItsSize)
{
    // The cases are written with a point and converted to the user's separator, so the test holds
    // in any locale.
    const QString sep = platform::userLocale().decimalSeparator;
    const auto inForm = [&](const char* text) { return QString::fromUtf8(text).replace(u'.', sep); };
    Grid g;
    g.setGridFont(QStringLiteral("DejaVu Sans"), 9);
    g.setMaxCols(2);
    g.setMaxRows(2);
    g.setHAlign({1, 1}, HAlign::Right);
    g.resize(400, 120);
    show(g);
    const QFontMetricsF fm(g.gridFont());
    const double digit = fm.horizontalAdvance(u'0');
    const struct {
        const char *text, *shown;
    } cases[] = {
        {"1.00000108772644E+15", "1.000001…E+15"}, {"9.9996821064E+14", "9.99…E+14"},
        {"1203636163289062", "1.2036…E+15"},       {"-0.000000000003", "-3E-12"},
        {"12.345678", "12.34…"},                  {"0.000123456", "0.0001…"},
        {"3.000E-12", "3E-12"},                    {"12.5000000000", "12.5"},
        {"Temperature of oven 3", "Temperat…"},
    };
    for (const auto& c : cases) {
        const QString text = inForm(c.text);
        const QString shown = inForm(c.shown);
        SCOPED_TRACE(text.toStdString());
        g.setText(1, 1, text);
        // The column just wide enough for the shown form.
        const int pixels = int(std::ceil(fm.horizontalAdvance(shown))) + 3;
        // The width is counted in digits of the grid font. The extra 0.4 keeps the conversion back
        // from landing one pixel short: with 60 pixels and a digit of 7.5, 60.4 / 7.5 * 7.5 gives
        // 60.4, which is 60 whether cut or rounded.
        g.setColWidth(1, (pixels + 0.4) / digit);
        ASSERT_EQ(g.view()->columnWidth(0), pixels);
        // The whole text must be too wide here, otherwise the cell would have no reason to choose
        // a shorter form.
        ASSERT_FALSE(g.textFits(1, 1, text));
        EXPECT_EQ(g.shownText(1, 1), shown);
    }
    // With PLOTWISE_SHOTS set, a picture of the value cut to its first column width.
    if (const QString folder = qEnvironmentVariable("PLOTWISE_SHOTS"); !folder.isEmpty()) {
        g.setText(1, 1, inForm("1.00000108772644E+15"));
        g.setColWidth(1, 15);
        QApplication::processEvents();
        QDir().mkpath(folder);
        g.grab().save(folder + QStringLiteral("/GridCellAtItsSize_") + QLocale::system().name().left(2) + QStringLiteral(".png"));
    }
    g.setText(1, 1, QStringLiteral("1203636163289062"));
    g.setColWidth(1, 1);
    EXPECT_EQ(g.shownText(1, 1), QStringLiteral("…")) << "no form fits: the mark alone";

    // Typed into a decimal cell of any size, and written into one: the column widens.
    g.setCellType({2, -1}, CellType::anySizeNumber(-1e300, 1e300, 0));
    // Six digits are too narrow for both numbers. The first has 14 characters and the second 21,
    // so the column has to widen again for the second even after it has grown for the first.
    g.setColWidth(2, 6);
    for (const auto& [row, text] : {std::pair{1, inForm("1.23456789E-13")}, std::pair{2, inForm("-1.00000108772644E+15")}}) {
        SCOPED_TRACE(text.toStdString());
        if (row == 1)
            fixtures::typeInCell(g, 2, row, text);
        else
            g.setText(2, row, text);
        // The stored text stays as it was entered, with all its digits, and the column gives way
        // instead.
        EXPECT_EQ(g.text(2, row), text);
        EXPECT_EQ(g.shownText(2, row), text);
        EXPECT_TRUE(g.textFits(2, row, text));
    }
}
