// The sample list window opened from its trend window: rows, texts, colours and tips, ranges,
// the link to the chart, hints and the copy popup.
#include "SampleListSupport.h"

#include "printing/PrintTestSupport.h"

#include "fixtures/GridActions.h"
#include "platform/chart/Chart.h"
#include "platform/grid/Grid.h"
#include "platform/print/Printer.h"
#include "printing/PrintSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QAbstractButton>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>
#include <QProcess>
#include <QTemporaryDir>

using namespace views_test;
using platform::Grid;

namespace {

// Reads columns 0 to maxCols inclusive. Column 0 holds the sample number and row 0 the headings,
// so the two-channel file gives four cells a row. Grid cells are addressed column first, then row.
QStringList rowTexts(const Grid& g, int row)
{
    QStringList cells;
    for (int c = 0; c <= g.maxCols(); ++c)
        cells << g.text(c, row);
    return cells;
}

// Presses the list's print button with the PDF printer writing into `pdf`.
void printInto(frmItiran& list, const QString& pdf)
{
    // The output path and the print settings are global, so both are put back afterwards and the
    // next print starts fresh. A choice made in the page set-up has to be in place before this is
    // called and has to outlast InitPrintDefaults; it serves one print.
    platform::setPdfOutputPath(pdf);
    etc::InitPrintDefaults();
    list.toolbarButton(7)->trigger();
    platform::setPdfOutputPath(QString());
    gPrintSettings = PrintSettings{};
}

// sendEvent delivers the move before it returns, so a hint can be read straight afterwards. The
// real pointer stays where it is.
void moveOver(QWidget* widget, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

} // namespace

TEST_F(SampleListTest, CommandFiveOpensTheListOnceWithEverySample)
{
    load();
    frmItiran* l = openList();
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->isVisible());
    EXPECT_TRUE(Slot(kSlot).gItiranOpen);
    EXPECT_EQ(l->windowTitle(), QStringLiteral("Data list"));
    const Grid& g = *l->vaSpread1;
    EXPECT_EQ(l->rowCount(), 10);
    EXPECT_EQ(g.maxRows(), 10);
    // A channel without a unit gets its bare tag as heading, with no empty brackets.
    EXPECT_EQ(rowTexts(g, 0), (QStringList{"", "Time", "TEMP [degC]", "FLOW,A"}));
    // Raw 200 with one decimal is 20.0 and is listed as "20": the trailing zero is dropped.
    EXPECT_EQ(rowTexts(g, 1), (QStringList{"1", "03/05/2014 10:20:30", "20", "0"}));
    // Row 3 is sample 3, two seconds after the start. Its raw TEMP value of 32767 is listed as a
    // word, not as 3276.7.
    EXPECT_EQ(rowTexts(g, 3), (QStringList{"3", "03/05/2014 10:20:32", "OVER", "20"}));
    // Sample 10 has raw TEMP 200 + 15 * 9 = 335, listed as 33.5, and FLOW,A 10 * 9 = 90, at 30 + 9
    // = 39 seconds.
    EXPECT_EQ(rowTexts(g, 10), (QStringList{"10", "03/05/2014 10:20:39", "33.5", "90"}));
    EXPECT_TRUE(g.isLocked(2, 5));
    EXPECT_EQ(g.frozenCols(), 1);
    EXPECT_EQ(g.colWidth(1), 18);

    // The alarm of sample 2 shows red with its levels in the tip; other cells are black, no tip.
    EXPECT_EQ(g.foreColor(2, 2), platform::RGB(255, 0, 0));
    EXPECT_EQ(g.foreColor(3, 2), platform::RGB(0, 0, 0));
    EXPECT_EQ(g.foreColor(2, 1), platform::RGB(0, 0, 0));
    const platform::TextTip tip = g.textTip(2, 2);
    EXPECT_TRUE(tip.show);
    EXPECT_EQ(tip.text, QStringLiteral("TEMP\r\nAlarm4 Low"));
    // Colour and tip belong to the single cell: the other channel and the time in the same row
    // have none.
    EXPECT_FALSE(g.textTip(3, 2).show);
    EXPECT_FALSE(g.textTip(1, 2).show);

    // The command again brings the same window back.
    l->showMinimized();
    // The same pointer shows that the command reuses the open window and builds no second one.
    EXPECT_EQ(openList(), l);
    EXPECT_FALSE(l->isMinimized());

    // Closed by the user: the slot knows it and the trend window forgets it.
    l->close();
    // Deferred deletes wait for the event loop, which does not run by itself in a test. Without
    // this call the closed list could still be found by list().
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(Slot(kSlot).gItiranOpen);
    EXPECT_EQ(list(), nullptr);
}

TEST_F(SampleListTest, RangeButtonsListAllMarkersAndTheDisplayedRange)
{
    load();
    frmItiran* l = openList();
    ASSERT_NE(l, nullptr);
    const Grid& g = *l->vaSpread1;

    // Only marker A placed: the marker range leaves the list as it is.
    window->session().placeMarker(1, 7);
    // With marker B missing there is no range to take, so all ten rows have to stay.
    click(l->Toolbar1, 2);
    EXPECT_EQ(l->rowCount(), 10);
    EXPECT_EQ(g.text(0, 1), QStringLiteral("1"));

    // A after B: the rows run from B to A.
    window->session().placeMarker(2, 4);
    click(l->Toolbar1, 2);
    // Markers at 7 and 4 give samples 4 to 7, both ends included: 7 - 4 + 1 = 4 rows.
    EXPECT_EQ(l->rowCount(), 4);
    // RowStartNo counts from zero, so a row shows sample RowStartNo + row: row 1 is sample 4 and
    // row 4 is sample 7.
    EXPECT_EQ(l->RowStartNo, 3);
    EXPECT_EQ(rowTexts(g, 1).mid(0, 2), (QStringList{"4", "03/05/2014 10:20:33"}));
    EXPECT_EQ(g.text(0, 4), QStringLiteral("7"));

    // Both ends count here too, giving 8 - 3 + 1 = 6 rows. The markers are still at 7 and 4, so
    // this also shows that button 3 does not use them.
    window->session().showRange(3, 8);
    click(l->Toolbar1, 3);
    EXPECT_EQ(l->rowCount(), 6);
    EXPECT_EQ(g.text(0, 1), QStringLiteral("3"));
    EXPECT_EQ(g.text(0, 6), QStringLiteral("8"));

    click(l->Toolbar1, 1);
    EXPECT_EQ(l->rowCount(), 10);
    EXPECT_EQ(l->RowStartNo, 0);
    EXPECT_EQ(g.text(0, 10), QStringLiteral("10"));
}

TEST_F(SampleListTest, ClickOnARowMarksItsSampleOnTheChart)
{
    load();
    frmItiran* l = openList();
    ASSERT_NE(l, nullptr);
    fixtures::clickCell(*l->vaSpread1, 2, 5);
    // The same cursor object is read again after the key press below, so it has to follow the live
    // marker and not hold a copy of its first position.
    auto cursor = window->trendChart().findMarker(QStringLiteral("X"));
    ASSERT_TRUE(cursor.has_value());
    EXPECT_TRUE(cursor->isShown());
    // Row 5 is sample 5, four one-second steps after the start: 4.0 on the chart and 10:20:34 in
    // the label.
    EXPECT_DOUBLE_EQ(cursor->value(), 4.0);
    EXPECT_EQ(window->widgets().lblDateTemp->text(), QStringLiteral("03/05/2014 10:20:34"));
    // The arrow keys move the active cell, and the chart follows.
    QTest::keyClick(l->vaSpread1->view(), Qt::Key_Down);
    EXPECT_DOUBLE_EQ(cursor->value(), 5.0);
    EXPECT_EQ(window->widgets().lblDateTemp->text(), QStringLiteral("03/05/2014 10:20:35"));
}

TEST_F(SampleListTest, DoubleClickOnAHeaderFitsTheColumn)
{
    load();
    frmItiran* l = openList();
    ASSERT_NE(l, nullptr);
    Grid& g = *l->vaSpread1;
    // Both columns start far from their fitted width, so a fit that wrongly touched column 3 would
    // show.
    g.setColWidth(2, 30);
    g.setColWidth(3, 30);
    fixtures::doubleClickHeader(g, 2);
    EXPECT_DOUBLE_EQ(g.colWidth(2), g.maxTextColWidth(2));
    EXPECT_DOUBLE_EQ(g.colWidth(3), 30);
    // The corner fits every column.
    g.setColWidth(2, 30);
    // The corner button of a Qt table view has no public accessor, so it is found as a button
    // among the view's children.
    QWidget* corner = g.view()->findChild<QAbstractButton*>();
    ASSERT_NE(corner, nullptr);
    QTest::mouseDClick(corner, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(g.colWidth(2), g.maxTextColWidth(2));
    // The corner fit keeps a minimum width of 8 for a column with short texts, hence the larger of
    // the two values.
    EXPECT_DOUBLE_EQ(g.colWidth(3), std::max(8.0, g.maxTextColWidth(3)));
}

TEST_F(SampleListTest, HiddenChannelHasNoColumn)
{
    load();
    // Series 2 is FLOW,A, which has grid column 3 because the time takes column 1. It counts as
    // hidden with neither line nor symbol, and this is set before the list is opened.
    auto series = window->trendChart().chartGroup().series(2);
    series.setLinePattern(platform::chart::LinePattern::None);
    series.setSymbolShape(platform::chart::SymbolShape::None);
    frmItiran* l = openList();
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->vaSpread1->isColHidden(3));
    EXPECT_FALSE(l->vaSpread1->isColHidden(2));
    EXPECT_EQ(l->vaSpread1->text(3, 2), QStringLiteral("10")); // still filled
}

TEST_F(SampleListTest, ToolbarHintsAndPrinting)
{
    load();
    frmItiran* l = openList();
    ASSERT_NE(l, nullptr);
    l->resize(900, 500);
    // Lets the resize and the toolbar layout take effect, because the button positions are used
    // below.
    QCoreApplication::processEvents();
    const auto over = [&](int button) {
        QWidget* b = l->Toolbar1->widgetForAction(l->toolbarButton(button));
        moveOver(b, b->rect().center());
        return l->Label1->text();
    };
    EXPECT_EQ(over(1), QStringLiteral("Show all data"));
    EXPECT_EQ(over(8), QStringLiteral("Export to CSV/TXT"));
    EXPECT_EQ(over(9), QStringLiteral("Export to Excel"));
    EXPECT_TRUE(l->toolbarButton(5)->isEnabled());
    EXPECT_TRUE(l->toolbarButton(7)->isEnabled());
    EXPECT_EQ(over(7), QStringLiteral("Print"));
    EXPECT_EQ(over(5), QStringLiteral("Page setup"));
    // From a button onto the grid: the hint goes.
    over(1);
    moveOver(l->vaSpread1->view()->viewport(), {5, 5});
    EXPECT_EQ(l->Label1->text(), QString());
    // Separators take a number as well, so the buttons after one are counted past it.
    EXPECT_TRUE(l->toolbarButton(4)->isSeparator());
}

TEST_F(SampleListTest, PrintButtonPrintsTheListWithItsPageNumbers)
{
    load();
    frmItiran* l = openList();
    ASSERT_NE(l, nullptr);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    printInto(*l, pdf);
    QProcess text;
    // The "-" sends the text to standard output, and -layout keeps the columns side by side. If
    // pdftotext cannot be started the wait fails, and so does the test.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QStringLiteral("03/05/2014 10:20:30"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("TEMP")));
    EXPECT_TRUE(printed.contains(QStringLiteral("1/1")));
    EXPECT_TRUE(l->isEnabled());
}

// A page range set in the list's page set-up prints those pages of the list and no others, a
// range given backwards the same pages; each page keeps its number and the page count of the
// whole list. "All pages" prints the whole list again.
TEST_F(SampleListTest, PageRangeOfThePageSetupPrintsThosePages)
{
    fixtures::QvfFile f = sampleFile();
    // Brings the file to 200 samples, enough for the list to run over several pages.
    for (int s = 10; s < 200; ++s)
        f.samples.push_back({fixtures::QvfValue{int16_t(200 + s), 0, 0, 0}, fixtures::QvfValue{int16_t(s % 100), 0, 0, 0}});
    load(f);
    frmItiran* l = openList();
    ASSERT_NE(l, nullptr);
    const QString whole = out.filePath(QStringLiteral("whole.pdf"));
    printInto(*l, whole);
    const int count = printtest::pdfPages(whole);
    // With four pages or more, pages 2 to 3 leave out both the first and the last page.
    ASSERT_GE(count, 4);
    // The page number is the last printed line, so lines of nothing but white space are dropped
    // from the end first.
    const auto lastLine = [](const QString& text) {
        QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
            lines.removeLast();
        return lines.isEmpty() ? QString() : lines.last().trimmed();
    };
    // From the page set-up (toolbar button 5), with the range chosen by its option buttons.
    const auto setUp = [&](const std::function<void(SPRDprint&)>& choose) {
        etc::InitPrintDefaults();
        printtest::RunPageSetUp([&] { click(l->Toolbar1, 5); }, choose);
    };
    // The numbers entered in the dialog, then the pages expected in list order: 3 to 2 has to
    // print 2 and 3.
    struct Range {
        int from, to, first, last;
    };
    for (const Range r : {Range{2, 3, 2, 3}, Range{3, 2, 2, 3}, Range{count, count, count, count}}) {
        SCOPED_TRACE(QStringLiteral("pages %1 to %2").arg(r.from).arg(r.to).toStdString());
        setUp([&](SPRDprint& d) { printtest::SetPageRange(d, r.from, r.to); });
        const QString pdf = out.filePath(QStringLiteral("range.pdf"));
        printInto(*l, pdf);
        ASSERT_EQ(printtest::pdfPages(pdf), r.last - r.first + 1);
        for (int page = r.first; page <= r.last; ++page) {
            // The range PDF counts its own pages from 1: for pages 2 to 3, list page 3 is PDF page
            // 3 - 2 + 1 = 2.
            const QString text = printtest::pdfText(pdf, page - r.first + 1);
            EXPECT_EQ(lastLine(text), QStringLiteral("%1/%2").arg(page).arg(count));
            EXPECT_EQ(text, printtest::pdfText(whole, page)) << "page " << page;
        }
        // When the variable names a folder, the PDF of the backward range is kept there for
        // viewing. QFile::copy does not overwrite, so an older copy stays until it is removed.
        const QString shots = qEnvironmentVariable("PLOTWISE_SHOTS");
        if (!shots.isEmpty() && r.from > r.to)
            QFile::copy(pdf, QDir(shots).filePath(QStringLiteral("sample_list_pages_3_to_2.pdf")));
    }
    setUp([](SPRDprint& d) { fixtures::ClickOnMark(*d.Option1[0]); });
    const QString again = out.filePath(QStringLiteral("again.pdf"));
    printInto(*l, again);
    EXPECT_EQ(printtest::pdfPages(again), count);
}

// "Selected cells" in the list's page set-up prints the rows and columns of the cells the user
// selected, and only those.
TEST_F(SampleListTest, SelectedCellsOfThePageSetupPrintOnlyThoseRows)
{
    load();
    frmItiran* l = openList();
    ASSERT_NE(l, nullptr);
    Grid& g = *l->vaSpread1;
    fixtures::clickCell(g, 1, 5);
    // The shift click extends the selection from column 1, row 5 to column 2, row 8: time and TEMP
    // of samples 5 to 8.
    fixtures::clickCell(g, 2, 8, Qt::ShiftModifier);
    ASSERT_TRUE(g.selectedBlock());
    etc::InitPrintDefaults();
    printtest::RunPageSetUp([&] { click(l->Toolbar1, 5); }, [](SPRDprint& d) { fixtures::ClickOnMark(*d.Option1[1]); });
    const QString pdf = out.filePath(QStringLiteral("selected.pdf"));
    printInto(*l, pdf);
    ASSERT_EQ(printtest::pdfPages(pdf), 1);
    const QString text = printtest::pdfText(pdf);
    for (int second = 30; second <= 39; ++second) {
        // Row 5 is 30 + 4 = 34 seconds and row 8 is 37; the other six times must be missing.
        const bool selected = second >= 34 && second <= 37;
        EXPECT_EQ(text.contains(QStringLiteral("10:20:%1").arg(second)), selected) << second << "\n" << text.toStdString();
    }
    // The heading is printed although the selection starts at row 5.
    EXPECT_TRUE(text.contains(QStringLiteral("TEMP")));
    EXPECT_FALSE(text.contains(QStringLiteral("FLOW"))) << "the columns of the selection only";
}

TEST_F(SampleListTest, CopyPopupCopiesTheSelectedBlock)
{
    load();
    frmItiran* l = openList();
    ASSERT_NE(l, nullptr);
    Grid& g = *l->vaSpread1;
    g.setSelectedBlock(platform::GridRange::block(1, 2, 3, 4));
    // The right click lands inside the block and must leave the selection as it is, or the copy
    // would hold something else.
    fixtures::clickCell(g, 2, 3, {}, Qt::RightButton);
    ASSERT_TRUE(l->pop1->isVisible());
    l->pop1_1->trigger();
    // Triggering the action from code does not close the menu, so it is hidden by hand.
    l->pop1->hide();
    EXPECT_EQ(QApplication::clipboard()->text(), g.clipText(platform::GridRange::block(1, 2, 3, 4)));
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("03/05/2014 10:20:31\t21.5\t10")));
}

TEST_F(SampleListTest, KeepInFrontAndHelpTakesItAway)
{
    load();
    frmItiran* l = openList();
    ASSERT_NE(l, nullptr);
    l->gamen_1->trigger();
    EXPECT_TRUE(l->gamen_1->isChecked());
    EXPECT_TRUE(l->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    // An export takes the window out of the front while it runs; the tick stays.
    bool inFrontDuringExport = true;
    // The timer fires once events are processed, which has to happen during the export. If it did
    // not, the flag would keep its initial true and the check below would fail.
    QTimer::singleShot(0, l, [&] { inFrontDuringExport = l->windowFlags().testFlag(Qt::WindowStaysOnTopHint); });
    exportTo(9, out.filePath(QStringLiteral("front.xlsx")));
    EXPECT_FALSE(inFrontDuringExport);
    EXPECT_TRUE(l->gamen_1->isChecked());
    EXPECT_TRUE(l->TopMostEnabled);

    click(l->Toolbar1, 11);
    messages.shown(); // the help may tell that it is not installed
    EXPECT_FALSE(l->gamen_1->isChecked());
    EXPECT_FALSE(l->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(SampleListTest, CircularDisplayListsTheCurrentPage)
{
    fixtures::QvfFile file = sampleFile();
    file.commentBlocks.clear();
    file.samples.clear();
    for (int s = 0; s < 800; ++s)
        file.samples.push_back({fixtures::QvfValue{int16_t(s), 0, 0, 0}, fixtures::QvfValue{int16_t(s % 100), 0, 0, 0}});
    load(file);
    window->widgets().formChange[2]->trigger();
    ASSERT_EQ(window->trendChart().chartGroup().chartType(), platform::chart::ChartType::Circle);
    click(window->widgets().Toolbar2, 4); // next page
    ASSERT_EQ(Slot(kSlot).gCurPage, 2);

    frmItiran* l = openList();
    ASSERT_NE(l, nullptr);
    EXPECT_FALSE(l->toolbarButton(3)->isVisible());
    // A page holds 360 samples, so page 2 is samples 361 to 720. Sample 361 lies 360 seconds after
    // 10:20:30, at 10:26:30, with raw value 360 listed as 36.
    EXPECT_EQ(l->rowCount(), 360);
    EXPECT_EQ(l->vaSpread1->text(0, 1), QStringLiteral("361"));
    EXPECT_EQ(l->vaSpread1->text(0, 360), QStringLiteral("720"));
    EXPECT_EQ(l->vaSpread1->text(1, 1), QStringLiteral("03/05/2014 10:26:30"));
    EXPECT_EQ(l->vaSpread1->text(2, 1), QStringLiteral("36"));
    // All data keeps to the page.
    click(l->Toolbar1, 1);
    EXPECT_EQ(l->vaSpread1->text(0, 1), QStringLiteral("361"));

    // Turning the page closes the list; opened again it lists the rest of the samples.
    click(window->widgets().Toolbar2, 4);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(list(), nullptr);
    l = openList();
    ASSERT_NE(l, nullptr);
    // Page 3 has the remaining 800 - 720 = 80 samples; the last has raw value 799, listed as 79.9.
    EXPECT_EQ(l->rowCount(), 80);
    EXPECT_EQ(l->vaSpread1->text(0, 1), QStringLiteral("721"));
    EXPECT_EQ(l->vaSpread1->text(0, 80), QStringLiteral("800"));
    EXPECT_EQ(l->vaSpread1->text(2, 80), QStringLiteral("79.9"));
}

TEST_F(SampleListTest, ClearingTheTrendWindowClosesTheList)
{
    load();
    // QPointer becomes null when the window is deleted, so it can be checked afterwards without
    // touching freed memory.
    QPointer<frmItiran> l = openList();
    ASSERT_FALSE(l.isNull());
    // The answer is set before the command, because the question comes up while the command runs.
    messages.press(0); // Yes: the data goes
    window->ToolbarButton(1, 1)->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(l.isNull() || !l->isVisible());
    EXPECT_FALSE(Slot(kSlot).gItiranOpen);
}

TEST_F(SampleListTest, ClosingTheTrendWindowTakesTheListAlong)
{
    load();
    QPointer<frmItiran> l = openList();
    ASSERT_FALSE(l.isNull());
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(Slot(kSlot).gItiranOpen);
    // The table holds a plain pointer to the window, so it is cleared before the window is
    // destroyed.
    gTrendWin[kSlot - 1] = nullptr;
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(l.isNull());
    EXPECT_FALSE(Slot(kSlot).gItiranOpen);
}

// Eight channels with tags and units: the printed list shows every header whole, each column
// as wide as its header and values need, and its pages take as many columns as the page holds.
TEST_F(SampleListTest, PrintedColumnsHoldTheirHeadersAndFillThePage)
{
    fixtures::QvfFile f = sampleFile();
    f.channels.clear();
    for (int c = 1; c <= 8; ++c)
        f.channels.push_back({.tag = "TAG-" + QByteArray::number(c), .unit = "degC", .channelNo = uint8_t(c - 1),
                              .scaleLow = -2000, .lowDecimals = 1, .scaleHigh = 5000, .highDecimals = 1,
                              .colour = uint8_t(c % 8), .decimals = 1});
    // Each sample needs one value per channel, so the two-value rows are rebuilt with eight.
    // Channel 1 has raw 1235, printed as 123.5.
    for (auto& row : f.samples) {
        row.clear();
        for (int c = 1; c <= 8; ++c)
            row.push_back(fixtures::QvfValue{int16_t(1234 + c), 0, 0, 0});
    }
    load(f);
    frmItiran* l = openList();
    ASSERT_NE(l, nullptr);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    printInto(*l, pdf);
    ASSERT_EQ(printtest::pdfPages(pdf), 2) << "the channels that do not fit go on to a second band";
    const QString all = printtest::pdfText(pdf, 1) + printtest::pdfText(pdf, 2);
    for (int c = 1; c <= 8; ++c) {
        // Exactly one match means that the heading is neither cut short nor repeated on the other
        // band.
        EXPECT_EQ(all.count(QStringLiteral("TAG-%1 [degC]").arg(c)), 1) << c << "\n" << all.toStdString();
    }
    EXPECT_EQ(all.count(QStringLiteral("03/05/2014 10:20:30")), 2) << "the time on every band";
    EXPECT_TRUE(all.contains(QStringLiteral("123.5")));
    // The first band fills the page across: its right edge beyond three quarters of the page.
    const QImage first = printtest::pdfImage(pdf, 1);
    ASSERT_FALSE(first.isNull());
    int right = 0;
    // Only the upper half is searched, so the page number at the foot cannot count as the right
    // edge of the table.
    for (int y = 0; y < first.height() / 2; ++y) {
        for (int x = 0; x < first.width(); ++x) {
            if (qGray(first.pixel(x, y)) < 128)
                right = std::max(right, x);
        }
    }
    EXPECT_GT(right, first.width() * 3 / 4);
    const QString shots = qEnvironmentVariable("PLOTWISE_SHOTS");
    if (!shots.isEmpty())
        QFile::copy(pdf, QDir(shots).filePath(QStringLiteral("sample_list_print.pdf")));
}
