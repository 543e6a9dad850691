// The Excel workbook export of the sample list, read back with openpyxl: sheets, cells, number
// formats, the comment section and the chart's series; the rows per worksheet and sheet names; a
// workbook saved onto a FAT drive; cells of every double a file holds, read back exactly.
#include "SampleListSupport.h"

#include "channelsettings/frmRECSUB.h"
#include "fixtures/CsvFiles.h"
#include "fixtures/FatDrive.h"
#include "fixtures/GridActions.h"
#include "fixtures/ScopedHook.h"
#include "platform/chart/Chart.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/DriveWrite.h"
#include "platform/xlsx/Xlsx.h"
#include "platform/zip/Zip.h"
#include "views/ListWorkbook.h"

#include <cerrno>
#include <QJsonArray>
#include <QPushButton>
#include <QSemaphore>
#include <QThread>
#include <QJsonDocument>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <atomic>
#include <map>
#include <memory>
#include <random>

using namespace views_test;

namespace {

// Prints what a test compares: per sheet its name, its cells (value and number format) and its
// charts' series references, title and axes.
const char* const kDump = R"PY(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = []
for ws in wb.worksheets:
    cells = []
    for row in ws.iter_rows():
        for c in row:
            if c.value is not None:
                cells.append([c.coordinate, c.value, c.number_format])
    charts = []
    for ch in ws._charts:
        series = []
        for s in ch.series:
            series.append([s.tx.strRef.f, s.cat.strRef.f if s.cat.strRef else s.cat.numRef.f, s.val.numRef.f,
                           s.marker.symbol if s.marker else None])
        title = None
        if ch.title and ch.title.tx and ch.title.tx.rich:
            title = "".join(r.t for p in ch.title.tx.rich.p for r in (p.r or []))
        charts.append({"series": series, "title": title, "ymin": ch.y_axis.scaling.min, "ymax": ch.y_axis.scaling.max,
                       "blanks": ch.display_blanks})
    out.append({"name": ws.title, "cells": cells, "charts": charts})
print(json.dumps(out))
)PY";

// Prints the look of the first worksheet's chart.
const char* const kChartLook = R"PY(
import json, sys, openpyxl
ch = openpyxl.load_workbook(sys.argv[1]).worksheets[0]._charts[0]
def col(c):
    if c is None: return None
    return c.srgbClr if isinstance(c.srgbClr, str) else (c.srgbClr.val if c.srgbClr is not None else None)
def text(t):
    if t is None or t.tx is None or t.tx.rich is None: return None
    return "".join(r.t for p in t.tx.rich.p for r in (p.r or []))
series = []
for s in ch.series:
    ln = s.spPr.ln if s.spPr is not None else None
    m = s.marker
    mp = m.spPr if m else None
    series.append({"noLine": bool(ln is not None and ln.noFill), "width": ln.w if ln is not None else None,
                   "dash": ln.prstDash if ln is not None else None,
                   "color": col(ln.solidFill) if ln is not None and ln.solidFill is not None else None,
                   "symbol": m.symbol if m else None, "size": m.size if m else None,
                   "hollow": bool(mp is not None and mp.noFill),
                   "markerLine": col(mp.ln.solidFill) if mp is not None and mp.ln is not None and mp.ln.solidFill is not None else None})
print(json.dumps({"series": series, "title": text(ch.title), "xTitle": text(ch.x_axis.title), "yTitle": text(ch.y_axis.title),
                  "crossesAt": ch.x_axis.crossesAt, "legend": ch.legend.position if ch.legend is not None else None,
                  "ymin": ch.y_axis.scaling.min, "ymax": ch.y_axis.scaling.max, "y": ch.y_axis.scaling.orientation,
                  "labelSkip": ch.x_axis.tickLblSkip, "markSkip": ch.x_axis.tickMarkSkip, "labelPos": ch.x_axis.tickLblPos},
                 sort_keys=True))
)PY";

// Prints per column of the first worksheet: its letter, its width (null: the default width) and
// the length of its longest text (a number as the cell's format shows it).
const char* const kColumnWidths = R"PY(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
def shown(c):
    v = c.value
    if isinstance(v, (int, float)) and not isinstance(v, bool):
        f = c.number_format
        if f.startswith("0.") and set(f[2:]) == {"0"}:
            return ("%." + str(len(f) - 2) + "f") % v
        return repr(v) if isinstance(v, float) else str(v)
    return str(v)
longest = {}
for row in ws.iter_rows():
    for c in row:
        if c.value is not None:
            longest[c.column_letter] = max(longest.get(c.column_letter, 0), len(shown(c)))
out = []
for letter in sorted(longest):
    d = ws.column_dimensions.get(letter)
    out.append([letter, d.width if d is not None and d.customWidth else None, longest[letter]])
print(json.dumps(out))
)PY";

} // namespace

TEST(ListWorkbookRows, RowsPerSheetKeepCellsPerSheetBounded)
{
    struct Case {
        int32_t rows, channels, perSheet;
    };
    const Case cases[] = {{32000, 8, 32000},  {32001, 7, 32000}, {25601, 10, 20000}, {256000, 1, 32000},
                          {300000, 12, 20000}, {300000, 13, 10000}, {300000, 26, 5000}, {300000, 52, 2500},
                          {300000, 103, 1250}, {300000, 253, 625},  {10, 0, 32000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.channels));
        EXPECT_EQ(views::WorkbookRowsPerSheet(c.rows, c.channels), c.perSheet);
    }
    EXPECT_EQ(views::ExportedRowCount(10, 4), 2);
    EXPECT_EQ(views::ExportedRowCount(10, 9), 1);
    EXPECT_EQ(views::ExportedRowCount(0, 3), 0);
}

TEST(ListWorkbookRows, SheetNamesAreMadeValid)
{
    using platform::xlsx::Workbook;
    EXPECT_EQ(Workbook::validSheetName(QStringLiteral("run 3"), QStringLiteral("-2")), QStringLiteral("run 3-2"));
    EXPECT_EQ(Workbook::validSheetName(QStringLiteral("a[b]:c*d?e/f\\g")), QStringLiteral("a_b__c_d_e_f_g"));
    EXPECT_EQ(Workbook::validSheetName(QString(40, u'x'), QStringLiteral("-12")), QString(28, u'x') + QStringLiteral("-12"));
    EXPECT_EQ(Workbook::validSheetName(QString()), QStringLiteral("Sheet"));
}

TEST_F(SampleListTest, WorkbookReadsBackWithSheetsCellsFormatsAndChart)
{
    load();
    window->trendChart().header().setText(QStringLiteral("  run 3 "));
    frmItiran* l = openList();
    ASSERT_NE(l, nullptr);
    const QString path = out.filePath(QStringLiteral("book.xlsx"));
    exportTo(9, path);
    ASSERT_TRUE(QFile::exists(path));
    ASSERT_FALSE(messages.shown().empty());
    EXPECT_EQ(messages.shown().back().text, QStringLiteral("The operation completed successfully."));
    EXPECT_EQ(opened.last(), path);
    const auto dump = python(QString::fromLatin1(kDump), {path}, QStringLiteral("openpyxl"));
    if (!dump)
        GTEST_SKIP() << "python3 with openpyxl is not installed (scripts/install-deps installs it)";
    const QString expected = QStringLiteral(
        R"([{"name": "run 3", "cells": [["B1", "Time", "General"], ["C1", "TEMP [degC]", "General"], )"
        R"(["D1", "FLOW,A", "General"], ["A2", "03/05/2014", "General"], ["B2", "10:20:30", "General"], )"
        R"(["C2", 20, "0"], ["D2", 0, "0"], ["A3", "03/05/2014", "General"], ["B3", "10:20:31", "General"], )"
        R"(["C3", 21.5, "0.0"], ["D3", 10, "0"], ["A4", "03/05/2014", "General"], ["B4", "10:20:32", "General"], )"
        R"(["D4", 20, "0"], )");
    ASSERT_TRUE(dump->startsWith(expected)) << dump->toStdString();
    const QString tail = QStringLiteral(
        R"(["A11", "03/05/2014", "General"], ["B11", "10:20:39", "General"], ["C11", 33.5, "0.0"], ["D11", 90, "0"], )"
        R"(["A13", "[Comments]", "General"], ["A14", "Date", "General"], ["B14", "Time", "General"], )"
        R"(["C14", "Comment", "General"], ["A15", "03/05/2014", "General"], ["B15", "10:20:32", "General"], )"
        R"(["C15", "first, here", "General"], ["A16", "03/05/2014", "General"], ["B16", "10:20:35", "General"], )"
        R"(["C16", "later \"one\"", "General"]], "charts": [{"series": [["'run 3'!$C$1", "'run 3'!$B$2:$B$11", )"
        R"("'run 3'!$C$2:$C$11", )");
    EXPECT_TRUE(dump->contains(tail)) << dump->toStdString();
    EXPECT_TRUE(dump->contains(QStringLiteral(R"(["'run 3'!$D$1", "'run 3'!$B$2:$B$11", "'run 3'!$D$2:$D$11", )")))
        << dump->toStdString();
    EXPECT_TRUE(dump->contains(QStringLiteral(R"("title": "run 3")"))) << dump->toStdString();
    EXPECT_TRUE(dump->contains(QStringLiteral(R"("blanks": "gap")"))) << dump->toStdString();
}

TEST_F(SampleListTest, WorkbookColumnsAreAsWideAsTheirTexts)
{
    load();
    window->trendChart().header().setText(QStringLiteral("run 3"));
    ASSERT_NE(openList(), nullptr);
    const QString path = out.filePath(QStringLiteral("widths.xlsx"));
    exportTo(9, path);
    ASSERT_TRUE(QFile::exists(path));
    const auto dump = python(QString::fromLatin1(kColumnWidths), {path}, QStringLiteral("openpyxl"));
    if (!dump)
        GTEST_SKIP() << "python3 with openpyxl is not installed (scripts/install-deps installs it)";
    const QJsonArray columns = QJsonDocument::fromJson(dump->toUtf8()).array();
    ASSERT_EQ(columns.size(), 4) << dump->toStdString(); // date, time, two channels
    for (const QJsonValue& v : columns) {
        const QJsonArray c = v.toArray();
        SCOPED_TRACE(c[0].toString().toStdString());
        ASSERT_TRUE(c[1].isDouble()) << "a width of its own: " << dump->toStdString();
        const double width = c[1].toDouble();
        const double longest = c[2].toDouble();
        EXPECT_GE(width, longest) << "the longest text fits";
        EXPECT_LE(width, longest + 4) << "and little more";
    }
}

TEST_F(SampleListTest, WorkbookOfALogarithmicChartHasNoChartAndNoValuesBelowZero)
{
    load();
    window->trendChart().axis(platform::chart::AxisId::Y).setLogarithmic(true);
    window->trendChart().header().setText(QStringLiteral("run"));
    ASSERT_NE(openList(), nullptr);
    const QString path = out.filePath(QStringLiteral("log.xlsx"));
    exportTo(9, path);
    const auto dump = python(QString::fromLatin1(kDump), {path}, QStringLiteral("openpyxl"));
    if (!dump)
        GTEST_SKIP() << "python3 with openpyxl is not installed (scripts/install-deps installs it)";
    EXPECT_TRUE(dump->startsWith(QStringLiteral(R"([{"name": "Sheet1", )"))) << dump->toStdString();
    EXPECT_FALSE(dump->contains(QStringLiteral(R"(["D2", )"))) << dump->toStdString(); // the 0 of FLOW
    EXPECT_TRUE(dump->contains(QStringLiteral(R"(["D3", 10, "0"])"))) << dump->toStdString();
    EXPECT_TRUE(dump->contains(QStringLiteral(R"("charts": []}])"))) << dump->toStdString();
}

TEST_F(SampleListTest, WorkbookThatCannotBeWrittenKeepsTheOldFile)
{
    load();
    ASSERT_NE(openList(), nullptr);
    const QString path = out.filePath(QStringLiteral("missing/book.xlsx"));
    exportTo(9, path);
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown().back().text, path + QStringLiteral("\nThe file could not be saved.\n") + qt_error_string(ENOENT));
}

TEST_F(SampleListTest, WorkbookChartCopiesTheTrendChartsLook)
{
    using namespace platform::chart;
    load();
    Chart& trend = window->trendChart();
    trend.header().setText(QStringLiteral("run 3"));
    trend.chartGroup().series(1).setLine({LinePattern::Dotted, rgb(255, 0, 0), 7});
    trend.chartGroup().series(1).setSymbol({SymbolShape::Circle, rgb(0, 0, 255), 0});
    trend.chartGroup().series(2).setLine({LinePattern::None, rgb(0, 0, 0), 1});
    trend.chartGroup().series(2).setSymbol({SymbolShape::Triangle, rgb(0, 128, 0), 6});
    trend.legend().setShown(true);
    trend.legend().setAnchor(16);
    Axis y = trend.axis(AxisId::Y);
    y.setMin(-10);
    y.setMax(100);
    y.setReversed(true);
    y.setOriginPlacement(2);
    y.setTitle(QStringLiteral("   "));
    trend.axis(AxisId::X).setTitle(QStringLiteral("  time"));
    Slot(kSlot).gXLabelStep2 = 5;
    ASSERT_NE(openList(), nullptr);
    const QString path = out.filePath(QStringLiteral("look.xlsx"));
    exportTo(9, path);
    const auto look = python(QString::fromLatin1(kChartLook), {path}, QStringLiteral("openpyxl"));
    if (!look)
        GTEST_SKIP() << "python3 with openpyxl is not installed (scripts/install-deps installs it)";
    // Dotted width 7: dotted medium line; circle of size 0: hollow circle of the smallest size;
    // no line with a triangle: markers only; legend on top; the category axis crosses at the Y
    // minimum; a blank Y title gives none, the X title keeps its blanks.
    const QString expected = QStringLiteral(
        R"({"crossesAt": -10.0, "labelPos": "nextTo", "labelSkip": 1, "legend": "t", "markSkip": 5, )"
        R"("series": [{"color": "FF0000", "dash": "sysDot", "hollow": true, "markerLine": "0000FF", "noLine": false, )"
        R"("size": 2.0, "symbol": "circle", "width": 19050.0}, {"color": null, "dash": "solid", "hollow": false, )"
        R"("markerLine": "008000", "noLine": true, "size": 6.0, "symbol": "triangle", "width": null}], )"
        R"("title": "run 3", "xTitle": "  time", "y": "maxMin", "yTitle": null, "ymax": 100.0, "ymin": -10.0})");
    EXPECT_EQ(look->trimmed(), expected);
}

TEST_F(SampleListTest, WorkbookSpreadsLongListsOverNamedSheets)
{
    fixtures::QvfFile file = sampleFile();
    file.samples.clear();
    for (int s = 0; s < 32001; ++s)
        file.samples.push_back({fixtures::QvfValue{int16_t(s % 1000), 0, 0, 0}, fixtures::QvfValue{int16_t(s % 100), 0, 0, 0}});
    load(file);
    window->trendChart().header().setText(QStringLiteral("run 3"));
    ASSERT_NE(openList(), nullptr);
    const QString path = out.filePath(QStringLiteral("long.xlsx"));
    exportTo(9, path);
    const auto dump = python(QStringLiteral(R"PY(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = []
for ws in wb.worksheets:
    out.append([ws.title, ws.max_row, ws["A2"].value, ws["B2"].value, ws["C2"].value, ws["A4"].value, ws["C6"].value,
                [s.val.numRef.f for ch in ws._charts for s in ch.series]])
print(json.dumps(out))
)PY"),
                             {path}, QStringLiteral("openpyxl"));
    if (!dump)
        GTEST_SKIP() << "python3 with openpyxl is not installed (scripts/install-deps installs it)";
    // 32,000 rows on the first sheet, the last row on the second; each with the comments below.
    const QString expected = QStringLiteral(
        R"([["run 3-1", 32006, "03/05/2014", "10:20:30", 0, "03/05/2014", 0.4, )"
        R"(["'run 3-1'!$C$2:$C$32001", "'run 3-1'!$D$2:$D$32001"]], )"
        R"(["run 3-2", 7, "03/05/2014", "19:13:50", 0, "[Comments]", "first, here", ["'run 3-2'!$C$2", "'run 3-2'!$D$2"]]])"
        "\n");
    EXPECT_EQ(*dump, expected) << dump->toStdString();
}

TEST_F(SampleListTest, WorkbookNameWithoutExtensionGetsItAndAsksBeforeReplacing)
{
    load();
    ASSERT_NE(openList(), nullptr);
    const QString book = out.filePath(QStringLiteral("book.xlsx"));
    fixtures::writeFile(book, "old content");
    messages.press(1); // No
    exportTo(9, out.filePath(QStringLiteral("book")));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, book + QStringLiteral(" already exists. Do you want to replace it?"));
    EXPECT_EQ(read(book), QByteArray("old content"));
    messages.press(0); // Yes
    exportTo(9, out.filePath(QStringLiteral("book")));
    EXPECT_TRUE(read(book).startsWith("PK"));
    EXPECT_EQ(opened.last(), book);
}

// A German session: the list shows "21,5", the C library of the process writes "21,5" for 21.5
// (CTest runs this program under de_DE.UTF-8 too). The workbook's XML holds its numbers with a
// point all the same: the cells, the chart's scale and crossing, the column widths.
TEST_F(SampleListTest, WorkbookOfAGermanSessionHoldsNumbersASpreadsheetReads)
{
    fixtures::ServicesUnder german{"de_DE"};
    load();
    platform::chart::Chart& trend = window->trendChart();
    trend.header().setText(QStringLiteral("Lauf 3"));
    platform::chart::Axis y = trend.axis(platform::chart::AxisId::Y);
    y.setMin(-20.5);
    y.setMax(50.25);
    y.setOriginPlacement(2);
    ASSERT_NE(openList(), nullptr);
    const QString path = out.filePath(QStringLiteral("zahlen.xlsx"));
    exportTo(9, path);
    ASSERT_TRUE(QFile::exists(path));
    const auto dump = python(QStringLiteral(R"PY(
import json, re, sys, zipfile, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
cells = [[c.coordinate, c.value, type(c.value).__name__] for row in ws.iter_rows(min_row=2, max_row=5, min_col=3, max_col=4)
         for c in row if c.value is not None]
ch = ws._charts[0]
widths = [type(d.width).__name__ for d in ws.column_dimensions.values() if d.customWidth]
with zipfile.ZipFile(sys.argv[1]) as z:
    commas = [m for n in z.namelist() if n.endswith(".xml") for m in re.findall(r"[0-9],[0-9]", z.read(n).decode())]
print(json.dumps({"cells": cells, "ymin": ch.y_axis.scaling.min, "ymax": ch.y_axis.scaling.max,
                  "crossesAt": ch.x_axis.crossesAt, "widths": widths, "commas": commas}, sort_keys=True))
)PY"),
                             {path}, QStringLiteral("openpyxl"));
    if (!dump)
        GTEST_SKIP() << "python3 with openpyxl is not installed (scripts/install-deps installs it)";
    EXPECT_EQ(dump->trimmed().toStdString(),
              R"({"cells": [["C2", 20, "int"], ["D2", 0, "int"], ["C3", 21.5, "float"], ["D3", 10, "int"], )"
              R"(["D4", 20, "int"], ["C5", 24.5, "float"], ["D5", 30, "int"]], "commas": [], )"
              R"("crossesAt": -20.5, "widths": ["float", "float", "float", "float"], "ymax": 50.25, )"
              R"("ymin": -20.5})");
}

// A workbook saved onto a FAT drive mounted through FUSE, whose driver takes a file only in one
// pass from its start: it is saved whole and reads back, and nothing is left beside it or in the
// system's temporary folder.
TEST_F(SampleListTest, WorkbookIsSavedOntoAFatDrive)
{
    const FatDrive drive;
    REQUIRE_FAT_DRIVE(drive);
    load();
    ASSERT_NE(openList(), nullptr);
    const QString path = drive.root() + QStringLiteral("/book.xlsx");
    exportTo(9, path);
    ASSERT_FALSE(messages.shown().empty());
    EXPECT_EQ(messages.shown().back().text.toStdString(), "The operation completed successfully.");
    EXPECT_EQ(QDir(drive.root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(u' ').toStdString(), "book.xlsx");
    const QStringList madeHere = QDir::temp().entryList({platform::temporaryPrefix(QStringLiteral("book.xlsx")) + u'*'}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(madeHere.isEmpty()) << madeHere.join(u' ').toStdString();
    const auto cell = python(QStringLiteral("import sys, openpyxl\n"
                                            "print(openpyxl.load_workbook(sys.argv[1]).worksheets[0]['C3'].value)\n"),
                             {path}, QStringLiteral("openpyxl"));
    if (!cell)
        GTEST_SKIP() << "python3 with openpyxl is not installed (scripts/install-deps installs it)";
    EXPECT_EQ(*cell, QStringLiteral("21.5\n"));
}

// Cancel pressed in the workbook's last tenth, its progress at 99: once its parts are deflated,
// as they are gathered into the workbook's file, and while a worker copies the finished workbook
// beside its place on a FAT drive. Nothing is written: the old file stays whole, nothing is left
// beside it, and no message comes. The worker waits at its copy until the export has ended.
TEST_F(SampleListTest, CancelInTheWorkbooksLastTenthKeepsTheOldFile)
{
    load();
    frmItiran* l = openList();
    ASSERT_NE(l, nullptr);
    const FatDrive drive;
    struct Moment {
        const char* what;
        bool placing; // while the workbook is placed on the FAT drive, else as it is gathered
    };
    for (const Moment& moment : {Moment{"its parts gathered", false}, Moment{"it is placed", true}}) {
        SCOPED_TRACE(moment.what);
        if (moment.placing && !drive.mounted()) {
            GTEST_SKIP() << "no FAT drive can be mounted here: " << drive.reason().toStdString();
        }
        const QString folder = moment.placing ? drive.root() : out.path();
        const QString path = folder + QStringLiteral("/keep.xlsx");
        fixtures::writeFile(path, "old content");
        // What the hook shares with the worker, which may still be in it when the export returns.
        struct Press {
            std::atomic<bool> done{false};
            QSemaphore taken;
        };
        const auto press = std::make_shared<Press>();
        const auto clickCancel = [] {
            if (frmProgress* progress = gProgressWin[kSlot - 1])
                progress->btnCancel->click();
        };
        QThread* const userInterface = QThread::currentThread();
        const fixtures::ScopedHook<&platform::setTemporaryCreatedHook> cancel([press, clickCancel, userInterface,
                                                                                placing = moment.placing](const QString&) {
            if (press->done)
                return;
            if (QThread::currentThread() == userInterface) {
                // The file the deflated parts are gathered into, made at 99.
                const frmProgress* progress = gProgressWin[kSlot - 1];
                if (!placing && progress && progress->value() >= 99) {
                    press->done = true;
                    clickCancel();
                }
            } else if (placing) {
                // The copy beside the workbook's place, made by the worker, which goes on only once
                // the export has ended (so the Cancel is seen before the worker could place it).
                press->done = true;
                QMetaObject::invokeMethod(qApp, clickCancel, Qt::QueuedConnection);
                press->taken.tryAcquire(1, 20000);
            }
        });
        exportTo(9, path);
        press->taken.release();
        EXPECT_TRUE(press->done);
        EXPECT_TRUE(QTest::qWaitFor([] { return platform::driveWritesUnderway() == 0; }, 20000));
        EXPECT_EQ(read(path), QByteArray("old content"));
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(u' ').toStdString(),
                  "keep.xlsx");
        EXPECT_TRUE(messages.shown().empty());
        EXPECT_FALSE(l->exporting());
    }
}

// A channel shown in the exponent form of one decimal (chosen in the channel settings): its cells
// hold the values themselves, only shown in that form; the list's text "2.2E+01" is not the value
// of 21.5.
TEST_F(SampleListTest, WorkbookCellsHoldTheValuesThatTheirFormShowsRounded)
{
    load();
    fixtures::ScopedHook<&ShellDialog::setModalHook> modal([](ShellDialog& d) {
        auto* settings = dynamic_cast<frmRECSUB*>(&d);
        ASSERT_NE(settings, nullptr);
        d.show();
        fixtures::pickEntry(settings->grid(), frmRECSUB::ColFormat, 1, 2);
        fixtures::ClickButton(settings->okButton());
    });
    click(window->widgets().Toolbar1, 4);
    modal.reset();
    frmItiran* l = openList();
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->vaSpread1->text(2, 2), QStringLiteral("2.2E+01"));
    const QString path = out.filePath(QStringLiteral("kind.xlsx"));
    exportTo(9, path);
    ASSERT_TRUE(QFile::exists(path));
    const auto dump = python(QStringLiteral("import sys, openpyxl\n"
                                            "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                                            "print(' '.join('%r %s' % (c.value, c.number_format) for c in ws['C'][1:4]))\n"),
                             {path}, QStringLiteral("openpyxl"));
    if (!dump)
        GTEST_SKIP() << "python3 with openpyxl is not installed (scripts/install-deps installs it)";
    EXPECT_EQ(dump->trimmed().toStdString(), "20 0.0E+00 21.5 0.0E+00 None General");
}

namespace {

// The number cells of a worksheet's XML: each cell's reference and the text of its value.
std::map<QString, QString> numberCells(const QByteArray& xml)
{
    std::map<QString, QString> cells;
    static const QRegularExpression cell(
        QString::fromLatin1(R"re(<c r="([A-Z]+[0-9]+)"((?: [a-z]+="[^"]*")*)>(?:<v>([^<]*)</v>)?)re"));
    const QString text = QString::fromUtf8(xml);
    for (auto it = cell.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(2).contains(QStringLiteral(" t=\"")))
            cells[m.captured(1)] = m.captured(3);
    }
    return cells;
}

// The double a text spells, read as any C program reads it (no locale; a number beyond the
// largest double is infinite); nullopt when it is none.
std::optional<double> spelled(const QString& text)
{
    const std::string s = text.toStdString();
    double value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (end != s.data() + s.size() || (error != std::errc() && error != std::errc::result_out_of_range))
        return std::nullopt;
    if (error == std::errc::result_out_of_range && s.find_first_of("Ee") != std::string::npos &&
        s[s.find_first_of("Ee") + 1] != '-')
        return s.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    return value;
}

} // namespace

// A CSV file of values as many programs write doubles (17 significant digits where a double needs
// them), with the largest doubles of either sign, the smallest subnormal, 0.30000000000000004 and
// a negative zero, opened in an English and a German session: the list's workbook holds each as
// the file's double, read cell by cell from the worksheet's XML itself (a point, never a comma)
// and by openpyxl; none is infinite.
TEST_F(SampleListTest, WorkbookCellsHoldEveryDoubleOfTheFileExactly)
{
    constexpr int kChannels = 6;
    const std::vector<QStringList> special = {
        {"46.021572534602285", "1.0000000000000002", "0.30000000000000004", "1.7976931348623157E308",
         "-1.7976931348623157E308", "5E-324"},
        {"-0.0", "-5E-324", "2.2250738585072014E-308", "1203636163289062", "1.2345678901234568E+20", "0.1"},
        {"9007199254740993", "-46.021572534602285", "4.9406564584124654E-324", "1.7976931348623155E308",
         "123456.78901234567", "-0.30000000000000004"},
    };
    fixtures::CsvFile file;
    for (int c = 0; c < kChannels; ++c)
        file.columns.push_back({QStringLiteral("CH%1").arg(c + 1), QStringLiteral("u")});
    file.rows = special;
    // Doubles of every size, written with 17 significant digits: a third of them need all 17.
    std::mt19937_64 random(20240105);
    std::uniform_real_distribution<double> ordinary(-1000.0, 1000.0);
    std::uniform_int_distribution<int> exponent(-300, 300);
    for (int r = 0; r < 150; ++r) {
        QStringList row;
        for (int c = 0; c < kChannels; ++c) {
            const double v = c % 2 == 0 ? ordinary(random) : ordinary(random) * std::pow(10.0, exponent(random));
            row << QString::asprintf("%.17G", v);
        }
        file.rows.push_back(row);
    }
    const int rows = int(file.rows.size());

    for (const char* name : {"en_US", "de_DE"}) {
        SCOPED_TRACE(name);
        const fixtures::ScopedSession user(name);
        ASSERT_EQ(window->LoadFileDataCsv(files.write(QStringLiteral("full.csv"), file.build())), LoadResult::Loaded);
        frmItiran* l = openList();
        ASSERT_NE(l, nullptr);
        ASSERT_EQ(l->rowCount(), rows);
        const QString path = out.filePath(QStringLiteral("full_%1.xlsx").arg(QString::fromLatin1(name)));
        exportTo(9, path);
        ASSERT_TRUE(QFile::exists(path));
        EXPECT_EQ(messages.shown().back().text, QStringLiteral("The operation completed successfully."));

        const auto expected = [&](int r, int c) { return *spelled(file.rows[size_t(r)][c]); };
        const auto reference = [](int r, int c) { return QString(QChar(u'C' + c)) + QString::number(r + 2); };

        // The worksheet's XML.
        platform::zip::MemberReader sheet(path, QStringLiteral("xl/worksheets/sheet1.xml"));
        ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
        const std::map<QString, QString> cells = numberCells(sheet.readAll());
        int differ = 0;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < kChannels; ++c) {
                const auto it = cells.find(reference(r, c));
                ASSERT_NE(it, cells.end()) << "no number cell " << reference(r, c).toStdString();
                const std::optional<double> value = spelled(it->second);
                ASSERT_TRUE(value) << reference(r, c).toStdString() << " holds " << it->second.toStdString();
                EXPECT_TRUE(std::isfinite(*value)) << reference(r, c).toStdString() << ": " << it->second.toStdString();
                if (*value != expected(r, c) && ++differ <= 10)
                    ADD_FAILURE() << reference(r, c).toStdString() << " holds " << it->second.toStdString() << " for "
                                  << file.rows[size_t(r)][c].toStdString();
            }
        }
        EXPECT_EQ(differ, 0) << "cells of another number, of " << rows * kChannels;

        // openpyxl: every number cell as Python reads it (repr: the shortest digits of its double).
        const auto dump = python(QStringLiteral(R"PY(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
for row in ws.iter_rows(min_row=2, min_col=3):
    for c in row:
        if isinstance(c.value, (int, float)):
            print(c.coordinate, repr(float(c.value)))
)PY"),
                                 {path}, QStringLiteral("openpyxl"));
        ASSERT_TRUE(dump) << "python3 with openpyxl is not installed (scripts/install-deps installs it)";
        std::map<QString, double> read;
        for (const QString& line : dump->split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList fields = line.split(u' ');
            ASSERT_EQ(fields.size(), 2) << line.toStdString();
            const std::optional<double> value = spelled(fields[1]);
            ASSERT_TRUE(value) << line.toStdString();
            read[fields[0]] = *value;
        }
        ASSERT_EQ(int(read.size()), rows * kChannels) << dump->left(2000).toStdString();
        int differInPython = 0;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < kChannels; ++c) {
                const double value = read[reference(r, c)];
                EXPECT_TRUE(std::isfinite(value)) << reference(r, c).toStdString();
                if (value != expected(r, c) && ++differInPython <= 10)
                    ADD_FAILURE() << "openpyxl reads " << reference(r, c).toStdString() << " as "
                                  << QString::asprintf("%.17g", value).toStdString() << " for "
                                  << file.rows[size_t(r)][c].toStdString();
            }
        }
        EXPECT_EQ(differInPython, 0) << "cells openpyxl reads as another number, of " << rows * kChannels;
        delete l;
    }
}
