// Printing grids to PDF: the sample list's ruled pages (bands, row pages, footer with page
// number and count, alarm values in red, skipped rows, Cancel of a very long list), the sheet
// printing of a marker-value sheet with the header and footer of the print settings, a paper
// the printer refuses, and the preview stepping through the same pages.
#include "PrintTestSupport.h"

#include "fixtures/FoundationFixtures.h"
#include "foundation/Language.h"
#include "foundation/Progress.h"
#include "platform/grid/Grid.h"
#include "platform/locale/LocaleInfo.h"
#include "printing/SheetPrint.h"
#include "printing/clsSpreadPrint.h"
#include "printing/sumPrev.h"
#include "trendwindow/WindowProgress.h"
#include "datafiles/TrendSlot.h"

#include <QFile>
#include <QRegularExpression>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using platform::Grid;
using platform::GridRange;
using printtest::PrintEnv;
using printtest::pdfPages;
using printtest::pdfText;

// A sample list as the list window shows it: row numbers, the date-and-time column (frozen)
// and `channels` value columns over `rows` virtual rows.
void makeList(Grid& g, int rows, int channels, double channelWidth = 10)
{
    g.setVirtualMode(true);
    g.setMaxCols(channels + 1);
    g.setMaxRows(rows);
    g.setFrozenCols(1);
    g.setColWidth(0, 6);
    g.setColWidth(1, 16);
    for (int c = 2; c <= channels + 1; ++c) {
        g.setColWidth(c, channelWidth);
        g.setText(c, 0, QStringLiteral("CH%1 rate [m3/h]").arg(c - 1));
        g.setHAlign(GridRange::column(c), platform::HAlign::Right);
    }
    g.setText(1, 0, QStringLiteral("Date Time"));
    g.setVirtualRowSource([&g, channels](int first, int last) {
        for (int r = first; r <= last; ++r) {
            g.setText(1, r, QStringLiteral("2026/12/14 %1").arg(r, 6, 10, QLatin1Char('0')));
            for (int c = 2; c <= channels + 1; ++c)
                g.setText(c, r, QStringLiteral("v%1.%2").arg(r).arg(c - 1));
        }
    });
}

// The words of a PDF with their boxes (points from the page's top-left corner).
struct PdfWord {
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
std::vector<PdfWord> pdfWords(const QString& pdf)
{
    const QString bbox = printtest::run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re"));
    std::vector<PdfWord> words;
    for (auto it = word.globalMatch(bbox); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                         m.captured(4).toDouble()});
    }
    return words;
}

// A printed number `shown` of the cell text `text` (value `value`) reads at its size: it is the
// text whole, or its leading digits with its power of ten and an elision mark.
void ExpectPrintedAtItsSize(const QString& shown, const QString& text, double value)
{
    SCOPED_TRACE(text.toStdString() + " printed as " + shown.toStdString());
    const QString separator = platform::userLocale().decimalSeparator;
    if (!shown.contains(QChar(0x2026))) {
        EXPECT_EQ(shown, text);
        return;
    }
    QString read = shown;
    read.remove(QChar(0x2026)).replace(separator, QStringLiteral("."));
    bool ok = false;
    const double number = read.toDouble(&ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(std::floor(std::log10(std::abs(number))), std::floor(std::log10(std::abs(value))));
    EXPECT_EQ(number < 0, value < 0);
    const auto digits = [&](QString t) {
        t.replace(separator, QStringLiteral("."));
        return t.left(t.indexOf(u'E')).remove(u'-').remove(u'.').remove(QRegularExpression(QStringLiteral("^0+")));
    };
    EXPECT_TRUE(digits(text).startsWith(digits(read))) << "leading digits of the value";
}

TEST(SampleListPrint, PagesRunDownThenAcrossWithPageNumberAndCount)
{
    PrintEnv env;
    Grid g;
    makeList(g, 120, 12, 14); // too wide for one landscape A4 page: its headers need the room
    PrintSampleList(g, 1, 0, 0);
    const int pages = pdfPages(env.pdf());
    ASSERT_GE(pages, 4);
    ASSERT_EQ(pages % 2, 0) << "two bands of equal row pages";
    const int rowPages = pages / 2;
    const QString total = QString::number(pages);
    for (int p = 1; p <= pages; ++p)
        EXPECT_TRUE(pdfText(env.pdf(), p).contains(QStringLiteral("%1/%2").arg(p).arg(total))) << p;
    // Band 1, first row page: row 1 with its date and the first channel; band 2 repeats the
    // date column and starts with a later channel.
    const QString first = pdfText(env.pdf(), 1);
    EXPECT_TRUE(first.contains(QStringLiteral("2026/12/14 000001")));
    EXPECT_TRUE(first.contains(QStringLiteral("CH1")));
    EXPECT_TRUE(first.contains(QStringLiteral("v1.1")));
    EXPECT_FALSE(first.contains(QStringLiteral("CH12")));
    EXPECT_TRUE(first.contains(QStringLiteral("CH1 rate [m3/h]"))) << "headers whole";
    const QString secondRowPage = pdfText(env.pdf(), 2);
    EXPECT_FALSE(secondRowPage.contains(QStringLiteral("2026/12/14 000001")));
    EXPECT_TRUE(secondRowPage.contains(QStringLiteral("Date Time")));
    const QString band2 = pdfText(env.pdf(), rowPages + 1);
    EXPECT_TRUE(band2.contains(QStringLiteral("2026/12/14 000001")));
    EXPECT_TRUE(band2.contains(QStringLiteral("CH12")));
    EXPECT_FALSE(band2.contains(QStringLiteral("v1.1 ")));
}

TEST(SampleListPrint, AlarmValuesAreRedAndSkippedRowsAreLeftOut)
{
    PrintEnv env;
    Grid g;
    g.setMaxCols(3);
    g.setMaxRows(10);
    g.setFrozenCols(1);
    for (int r = 1; r <= 10; ++r) {
        g.setText(1, r, QStringLiteral("T%1").arg(r));
        g.setText(2, r, QStringLiteral("A%1").arg(r));
        g.setText(3, r, QStringLiteral("B%1").arg(r));
    }
    clsSpreadPrint::CellSource source = [&g](int col, int row) {
        return clsSpreadPrint::Cell{g.text(col, row), col == 2 && row == 4};
    };
    PrintSampleList(g, 1, 100, 2, source);
    ASSERT_EQ(pdfPages(env.pdf()), 1);
    const QString text = pdfText(env.pdf());
    for (int r : {1, 4, 7, 10})
        EXPECT_TRUE(text.contains(QStringLiteral("T%1 ").arg(r)) || text.contains(QStringLiteral("T%1\n").arg(r))) << r;
    for (int r : {2, 3, 5, 6, 8, 9})
        EXPECT_FALSE(text.contains(QStringLiteral("A%1 ").arg(r)) || text.contains(QStringLiteral("A%1\n").arg(r))) << r;
    EXPECT_TRUE(text.contains(QStringLiteral("104"))) << "row numbers count from the list's offset";
    EXPECT_GT(printtest::redPixels(printtest::pdfImage(env.pdf(), 1, 100)), 5);

    // Without an alarm nothing is red.
    PrintSampleList(g, 1, 0, 0);
    EXPECT_EQ(printtest::redPixels(printtest::pdfImage(env.pdf(), 1, 100)), 0);
}

// A number wider than its printed column (a row of a long list its widths are not measured on)
// prints in the grid's shorter form at its size: cut at its start it would read as another
// number.
TEST(SampleListPrint, ANumberWiderThanItsColumnPrintsAtItsSize)
{
    PrintEnv env;
    const QString separator = platform::userLocale().decimalSeparator;
    const QString wide = QStringLiteral("1.00000108772644E+15").replace(u'.', separator);
    constexpr int kRows = 1010; // the first and last 500 rows measured
    Grid g;
    g.setMaxCols(2);
    g.setMaxRows(kRows);
    g.setFrozenCols(1);
    g.setHAlign(GridRange::column(2), platform::HAlign::Right);
    g.setText(2, 0, QStringLiteral("CH1 rate [m3/h]"));
    for (int r = 1; r <= kRows; ++r) {
        g.setText(1, r, QStringLiteral("T%1").arg(r));
        g.setText(2, r, r == 505 ? wide : QStringLiteral("1") + separator + QStringLiteral("5"));
    }
    PrintSampleList(g, 1, 0, 0);
    QStringList printed;
    for (const PdfWord& w : pdfWords(env.pdf()))
        if (w.text.contains(QStringLiteral("E+")))
            printed << w.text;
    ASSERT_EQ(printed.size(), 1) << printed.join(u' ').toStdString();
    ExpectPrintedAtItsSize(printed[0], wide, 1.00000108772644E+15);
}

TEST(SampleListPrint, CancelStopsAVeryLongListBetweenPages)
{
    PrintEnv env;
    Grid g;
    makeList(g, 3'600'000, 4);
    // The user presses Cancel in the progress window after the first pages.
    QTimer watch;
    watch.setInterval(0);
    int ticks = 0; // one a page: the job lets events run before each page
    QObject::connect(&watch, &QTimer::timeout, [&watch, &ticks] {
        if (frmProgress* progress = gProgressWin[0]; progress && progress->isVisible() && ++ticks == 3) {
            QTest::mouseClick(progress->btnCancel, Qt::LeftButton);
            watch.stop();
        }
    });
    watch.start();
    PrintSampleList(g, 1, 0, 0);
    const int pages = pdfPages(env.pdf());
    EXPECT_GE(pages, 1);
    EXPECT_LE(pages, 3);
    EXPECT_TRUE(pdfText(env.pdf(), 1).contains(QStringLiteral("2026/12/14 000001")));
    EXPECT_FALSE(Slot(1).gLoadCancel);
    EXPECT_TRUE(!gProgressWin[0] || !gProgressWin[0]->isVisible());
}

TEST(SampleListPrint, PaperOutsideTheTableEndsWithOneMessage)
{
    PrintEnv env;
    gPrintSettings.PaperIndex = 9;
    Grid g;
    makeList(g, 50, 3);
    fixtures::MessageRecorder messages;
    PrintSampleList(g, 1, 0, 0);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("380:") + GetLangText(845));
    EXPECT_FALSE(QFile::exists(env.pdf()));
}

// A marker-value sheet: channels down, values across.
void makeSheet(Grid& g, int rows)
{
    g.setMaxCols(4);
    g.setMaxRows(rows);
    g.setFrozenCols(1);
    for (int r = 1; r <= rows; ++r) {
        g.setText(1, r, QStringLiteral("Tag%1").arg(r));
        g.setText(2, r, QStringLiteral("%1.5").arg(r));
        g.setText(3, r, QStringLiteral("%1.25").arg(r * 2));
        g.setText(4, r, QStringLiteral("deg C"));
    }
}

TEST(SheetPrint, HeaderFooterAndPageOfTheSettings)
{
    PrintEnv env;
    gPrintSettings.HeaderLeft = QStringLiteral("/fz\"big\"Plant A"); // a size that is no number is ignored
    gPrintSettings.HeaderRight = QStringLiteral("Line 7");
    gPrintSettings.FooterCenter = QStringLiteral("Page /p of /pa");
    Grid g;
    makeSheet(g, 20);
    ASSERT_TRUE(PrintListSheet(g, 1));
    ASSERT_EQ(pdfPages(env.pdf()), 1);
    const QString text = pdfText(env.pdf());
    EXPECT_TRUE(text.contains(QStringLiteral("Plant A")));
    EXPECT_TRUE(text.contains(QStringLiteral("Line 7")));
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of 1")));
    EXPECT_TRUE(text.contains(QStringLiteral("Tag20")));
    const QSizeF size = printtest::pdfPageSize(env.pdf());
    EXPECT_NEAR(size.width(), 842, 2); // A4 landscape
    EXPECT_NEAR(size.height(), 595, 2);

    // Portrait Letter, pages 2..3 of a longer sheet (range given backwards).
    gPrintSettings.Orientation = 1;
    gPrintSettings.PaperIndex = 6;
    gPrintSettings.PrintRange = 3;
    gPrintSettings.FromPage = 3;
    gPrintSettings.ToPage = 2;
    makeSheet(g, 200);
    ASSERT_TRUE(PrintListSheet(g, 1));
    ASSERT_EQ(pdfPages(env.pdf()), 2);
    EXPECT_TRUE(pdfText(env.pdf(), 1).contains(QStringLiteral("Page 2 of")));
    EXPECT_NEAR(printtest::pdfPageSize(env.pdf()).width(), 612, 2);
}

// A size code beyond what the settings can hold prints as the largest they can (32767 points),
// whatever the number: it never wraps round to some other size.
TEST(SheetPrint, HugeHeaderFontSizePrintsAsTheLargest)
{
    PrintEnv env;
    Grid g;
    makeSheet(g, 5);
    const auto printed = [&](const QString& size) {
        gPrintSettings.HeaderLeft = QStringLiteral("/fz\"%1\"Plant A").arg(size);
        EXPECT_TRUE(PrintListSheet(g, 1));
        return pdfText(env.pdf());
    };
    const QString largest = printed(QStringLiteral("32767"));
    for (const char* size : {"1e12", "4294967296.05", "1e300", "inf"}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(printed(QString::fromLatin1(size)), largest);
    }
    EXPECT_NE(printed(QStringLiteral("10")), largest);
}

TEST(SheetPrint, RefusedPaperGivesOneMessageAndNoPrint)
{
    PrintEnv env(QList<platform::FakePrinter>{{QStringLiteral("Office laser"), {9}}});
    gPrintSettings.PrinterIndex = 0;
    gPrintSettings.PaperIndex = 6; // Letter
    Grid g;
    makeSheet(g, 5);
    fixtures::MessageRecorder messages;
    EXPECT_FALSE(PrintListSheet(g, 1));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, GetLangText(566));
    EXPECT_FALSE(QFile::exists(env.pdf()));
}

// The x of every vertical line of page 1 (points) that runs from y1 to y2 without a break.
std::vector<double> verticalLines(const QString& pdf, double y1, double y2)
{
    constexpr int kDpi = 288;
    constexpr double kScale = kDpi / 72.0;
    const QImage page = printtest::pdfImage(pdf, 1, kDpi);
    std::vector<double> lines;
    for (int x = 0; x < page.width(); ++x) {
        bool through = true;
        for (int y = int(y1 * kScale); y <= int(y2 * kScale) && y < page.height() && through; ++y)
            through = qGray(page.pixel(x, y)) < 200;
        if (through && (lines.empty() || x / kScale - lines.back() > 1))
            lines.push_back(x / kScale);
    }
    return lines;
}

// A number wider than its printed cell (the page leaves no room to widen its column) prints
// whole when it fits, else in the grid's shorter form at its size, inside its cell: never cut
// at an edge, where it would read as another number.
TEST(SheetPrint, ANumberWiderThanItsCellPrintsAtItsSizeInsideIt)
{
    PrintEnv env;
    gPrintSettings.MarginLeft = 5000; // a narrow page
    gPrintSettings.MarginRight = 5000;
    const QString separator = platform::userLocale().decimalSeparator;
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"1.00000108772644E+15", 1.00000108772644E+15},
        {"-123456789012345678", -123456789012345678.0},
        {"0.000012345678901234567", 0.000012345678901234567},
        {"98765.4321098765", 98765.4321098765},
        {"12.5", 12.5},
    };
    const int rows = int(std::size(cases));
    Grid g;
    g.setMaxCols(1);
    g.setMaxRows(rows);
    g.setHAlign(GridRange::column(1), platform::HAlign::Right);
    g.setFontSize(GridRange::block(1, 1, 1, rows), 36);
    for (int r = 1; r <= rows; ++r) {
        g.setText(1, r, QString::fromLatin1(cases[r - 1].text).replace(u'.', separator));
        g.fitRowHeightToText(r);
    }
    ASSERT_TRUE(PrintListSheet(g, 1));
    ASSERT_EQ(pdfPages(env.pdf()), 1);
    std::vector<PdfWord> printed;
    for (const PdfWord& w : pdfWords(env.pdf()))
        if (w.yMax - w.yMin > 20) // the numbers in their large font, not the row numbers
            printed.push_back(w);
    ASSERT_EQ(printed.size(), std::size(cases));
    const std::vector<double> lines = verticalLines(env.pdf(), printed.front().yMin, printed.back().yMax);
    ASSERT_EQ(lines.size(), 3u) << "the row-number column and the value column";
    for (int r = 0; r < rows; ++r) {
        const Case& c = cases[r];
        const PdfWord& w = printed[size_t(r)];
        SCOPED_TRACE(c.text);
        EXPECT_GE(w.xMin, lines[1]) << "inside its cell";
        EXPECT_LE(w.xMax, lines[2]);
        ExpectPrintedAtItsSize(w.text, QString::fromLatin1(c.text).replace(u'.', separator), c.value);
    }
}

TEST(SheetPreview, PageButtonsStepThroughTheSheet)
{
    PrintEnv env;
    Grid g;
    makeSheet(g, 300);
    gPrintSettings.PaperIndex = 2; // A5: many pages
    std::vector<printtest::PreviewLook> seen;
    int pages = 0;
    ShellDialog::setModalHook([&](ShellDialog& d) {
        auto* prev = dynamic_cast<sumPrev*>(&d);
        ASSERT_NE(prev, nullptr);
        pages = prev->pageCount();
        auto look = [&] { seen.push_back(printtest::LookAt(*prev)); };
        look();
        QTest::mouseClick(prev->back[1], Qt::LeftButton);
        look();
        while (prev->back[1]->isEnabled())
            QTest::mouseClick(prev->back[1], Qt::LeftButton);
        look();
        QTest::mouseClick(prev->back[0], Qt::LeftButton);
        look();
        QTest::mouseClick(prev->cmdClose, Qt::LeftButton);
    });
    sumPrev::ShowPreview(g, 1, 1, nullptr);
    ASSERT_GE(pages, 3);
    const QString page = GetLangText(252);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].label, page + QStringLiteral("1"));
    EXPECT_FALSE(seen[0].prev);
    EXPECT_TRUE(seen[0].next);
    EXPECT_EQ(seen[1].label, page + QStringLiteral("2"));
    EXPECT_TRUE(seen[1].prev);
    EXPECT_EQ(seen[2].label, page + QString::number(pages));
    EXPECT_TRUE(seen[2].prev);
    EXPECT_FALSE(seen[2].next);
    EXPECT_EQ(seen[3].label, page + QString::number(pages - 1));

    // Page range 5 to 2: the buttons stop at pages 2 and 5; a one-page sheet has none.
    gPrintSettings.PrintRange = 3;
    gPrintSettings.FromPage = 5;
    gPrintSettings.ToPage = 2;
    seen.clear();
    ShellDialog::setModalHook([&](ShellDialog& d) {
        auto* prev = dynamic_cast<sumPrev*>(&d);
        seen.push_back(printtest::LookAt(*prev));
        while (prev->back[1]->isEnabled())
            QTest::mouseClick(prev->back[1], Qt::LeftButton);
        seen.push_back(printtest::LookAt(*prev));
    });
    sumPrev::ShowPreview(g, 1, 1, nullptr);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].label, page + QStringLiteral("2"));
    EXPECT_FALSE(seen[0].prev);
    EXPECT_EQ(seen[1].label, page + QStringLiteral("5"));
    EXPECT_FALSE(seen[1].next);

    Grid small;
    makeSheet(small, 3);
    gPrintSettings.PrintRange = 0;
    seen.clear();
    ShellDialog::setModalHook([&](ShellDialog& d) {
        auto* prev = dynamic_cast<sumPrev*>(&d);
        seen.push_back(printtest::LookAt(*prev));
    });
    sumPrev::ShowPreview(small, 1, 1, nullptr);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].prev);
    EXPECT_FALSE(seen[0].next);
}

TEST(SheetPreview, RefusedPaperAsksWhetherToClose)
{
    PrintEnv env(QList<platform::FakePrinter>{{QStringLiteral("Office laser"), {9}}});
    gPrintSettings.PrinterIndex = 0;
    gPrintSettings.PaperIndex = 6; // Letter
    Grid g;
    makeSheet(g, 5);
    int shown = 0;
    ShellDialog::setModalHook([&](ShellDialog&) { ++shown; });
    fixtures::MessageRecorder messages;
    messages.press(0); // OK: the preview closes
    sumPrev::ShowPreview(g, 1, 1, nullptr);
    EXPECT_EQ(shown, 0);
    messages.press(1); // Cancel: it stays open
    sumPrev::ShowPreview(g, 1, 1, nullptr);
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[0].text, GetLangText(566));
    EXPECT_EQ(messages.shown()[0].buttons.size(), 2);
}

TEST(SheetPreview, PrintButtonPrintsWhatThePreviewShows)
{
    PrintEnv env;
    Grid g;
    makeSheet(g, 300);
    int shownPages = 0;
    ShellDialog::setModalHook([&](ShellDialog& d) {
        auto* prev = dynamic_cast<sumPrev*>(&d);
        shownPages = prev->pageCount();
        QTest::mouseClick(prev->cmdPrint, Qt::LeftButton);
        EXPECT_FALSE(prev->unloaded()) << "the preview stays open after printing";
    });
    sumPrev::ShowPreview(g, 1, 1, nullptr);
    EXPECT_EQ(pdfPages(env.pdf()), shownPages);
}

} // namespace
