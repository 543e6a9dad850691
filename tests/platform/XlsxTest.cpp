// The workbook layer writes the numbers of its XML with a decimal point on any thread, whatever
// the locale of that thread or of the process, and leaves the thread's locale as it found it; its
// cells as a spreadsheet reads them; a stop while its file is written keeps the old file.
#include "platform/xlsx/Xlsx.h"

#include "platform/zip/Zip.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstring>
#include <functional>
#include <cstdio>
#include <locale.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace platform::xlsx;

// 1.25 as the C library of the calling thread prints it.
std::string printedOnThisThread()
{
    // snprintf takes its decimal sign from the calling thread's locale, so the text is "1,25"
    // under a German locale and "1.25" under "C". 1.25 is exact in binary, so no rounding blurs
    // the result.
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", 1.25);
    return text;
}

// Every XML part of a workbook, one after the other (python3's zipfile reads them).
QString workbookXml(const QString& path)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    // Without python3 the result is empty. The caller asserts that it is not, so its test fails
    // there instead of passing on nothing.
    if (python.isEmpty())
        return QString();
    QProcess p;
    // The path goes in as sys.argv[1], not inside the script text, so it needs no quoting. Parts
    // with other endings, such as the .rels ones, are left out.
    p.start(python, {QStringLiteral("-c"),
                     QStringLiteral("import sys, zipfile\n"
                                    "z = zipfile.ZipFile(sys.argv[1])\n"
                                    "sys.stdout.write('\\n'.join(z.read(n).decode() for n in z.namelist() "
                                    "if n.endswith('.xml')))\n"),
                     path});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A part of a workbook as it stands in the file.
QByteArray part(const QString& path, const QString& name)
{
    // A part that does not open gives an empty array, which then fails the caller's comparison
    // with the text it expects.
    platform::zip::MemberReader reader(path, name);
    return reader.open(QIODevice::ReadOnly) ? reader.readAll() : QByteArray();
}

} // namespace

TEST(XlsxWorkbook, NumbersHaveAPointOnAThreadOfAGermanSession)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("zahlen.xlsx"));
    // newlocale returns null for a locale the system does not have, hence the check before the
    // worker starts.
    const locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", locale_t(nullptr));
    ASSERT_NE(german, locale_t(nullptr)) << "the locale de_DE.UTF-8 is not installed (scripts/install-deps generates it)";
    // With a null second argument setlocale only asks. The answer is copied into a string because
    // a later setlocale call may overwrite the storage it points to.
    const std::string processBefore = std::setlocale(LC_NUMERIC, nullptr);

    // The worker fills these through references; the join below orders its writes before the
    // checks read them.
    std::string before, after;
    bool closed = false;
    std::thread worker([&] {
        // uselocale switches the calling thread alone, so the main thread and the process keep
        // their own locale.
        uselocale(german);
        // Proof that the German locale is in force while the workbook is made. Without it, points
        // in the XML would show nothing.
        before = printedOnThisThread();
        {
            // The inner block destroys the workbook before the locale is printed again, so what
            // its destructor does is covered as well.
            Workbook book(path);
            const int sheet = book.addWorksheet(QStringLiteral("Werte"));
            book.writeString(sheet, 0, 1, QStringLiteral("Durchfluss"));
            book.writeNumber(sheet, 1, 1, 839.8, QStringLiteral("0.0"));
            book.writeNumber(sheet, 2, 1, 1.534, QStringLiteral("0.000"));
            book.writeNumber(sheet, 3, 1, -0.25);
            LineChart chart;
            ChartSeries s;
            // The ranges read as sheet, first row, first column, last row, last column, counted
            // from zero. The name is the header in row 0, column 1, and the values are the three
            // numbers in rows 1 to 3 below it.
            s.name = {QStringLiteral("Werte"), 0, 1, 0, 1};
            s.categories = {QStringLiteral("Werte"), 1, 0, 3, 0};
            s.values = {QStringLiteral("Werte"), 1, 1, 3, 1};
            chart.series.push_back(s);
            // Axis limits with a fraction, so that a decimal comma would show in the chart's XML
            // too and not just in the cells.
            chart.value.min = -20.5;
            chart.value.max = 1534.25;
            chart.value.crossing = -20.5;
            book.insertLineChart(sheet, chart);
            closed = book.close();
        }
        after = printedOnThisThread();
        // The thread goes back to the global locale before the German one is freed: freeing a
        // locale still in use by a thread is undefined.
        uselocale(LC_GLOBAL_LOCALE);
    });
    worker.join();
    freelocale(german);

    EXPECT_EQ(before, "1,25");
    EXPECT_EQ(after, "1,25") << "the thread's own locale comes back";
    EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), processBefore) << "the process locale is left alone";
    ASSERT_TRUE(closed);
    const QString xml = workbookXml(path);
    ASSERT_FALSE(xml.isEmpty()) << "python3 reads the workbook's parts";
    for (const char* part : {"<v>839.8</v>", "<v>1.534</v>", "<v>-0.25</v>", "<c:min val=\"-20.5\"/>",
                             "<c:max val=\"1534.25\"/>", "<c:crossesAt val=\"-20.5\"/>"}) {
        EXPECT_TRUE(xml.contains(QLatin1String(part))) << part;
    }
    // A comma between two digits anywhere in the parts counts as a decimal comma. A text or number
    // format added to this workbook must therefore not hold one.
    const QRegularExpressionMatch comma = QRegularExpression(QStringLiteral("[0-9],[0-9]")).match(xml);
    // Without a match capturedStart() is -1, and the max keeps the excerpt's start from going
    // negative. With one, the excerpt begins up to 40 characters before it.
    EXPECT_FALSE(comma.hasMatch()) << "a decimal comma in the XML: "
                                   << xml.mid(std::max<qsizetype>(0, comma.capturedStart() - 40), 80).toStdString();
}

// Cells as the worksheet's XML holds them: texts with markup characters and characters XML cannot
// hold, blanks at their ends, a row's cells written out of column order and a cell written twice
// (the last kept), numbers at their shortest exact digits with their styles, and the range the
// cells take. A row above the one being written, a cell outside the sheet, an over-long text and
// an infinite number fail the workbook.
TEST(XlsxWorkbook, CellsAreWrittenAsASpreadsheetReadsThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("cells.xlsx"));
    {
        Workbook book(path);
        const int first = book.addWorksheet(QStringLiteral("One"));
        const int second = book.addWorksheet(QString());
        // The columns of row 1 come in the order 3, 1, 2, 2, and the XML must hold them as B2, C2,
        // D2. U+FFFF is no XML character and is escaped, while U+FF11 is an ordinary one and stays
        // as its UTF-8 bytes EF BC 91.
        EXPECT_TRUE(book.writeString(first, 1, 3, QStringLiteral("a<b>&c\r\x01\td") + QChar(0xFFFF) + QChar(0xFF11)));
        EXPECT_TRUE(book.writeString(first, 1, 1, QStringLiteral(" lead")));
        // The sum is not the double nearest 0.3, so it takes 17 digits to read back exactly:
        // 0.30000000000000004. Row 4 here followed by row 1 of the first sheet shows that the row
        // order is kept for each sheet by itself.
        EXPECT_TRUE(book.writeNumber(second, 4, 2, 0.1 + 0.2, QStringLiteral("0.0")));
        EXPECT_TRUE(book.writeString(first, 1, 2, QStringLiteral("first")));
        EXPECT_TRUE(book.writeString(first, 1, 2, QStringLiteral("last")));
        // An empty text succeeds but makes no cell: there is no A2 below, and the range starts at
        // column B.
        EXPECT_TRUE(book.writeString(first, 1, 0, QString())); // no cell
        // Column 27 is AB, written before column 26, AA. The negative zero comes out as a plain 0.
        EXPECT_TRUE(book.writeNumber(first, 2, 27, -0.0));
        EXPECT_TRUE(book.writeNumber(first, 2, 26, 5e-324, QStringLiteral("0.0")));
        EXPECT_TRUE(book.writeNumber(first, 3, 1, 1e21, QStringLiteral("0.00")));
        EXPECT_TRUE(book.writeNumber(second, 5, 2, -1.7976931348623157e308));
        ASSERT_TRUE(book.close());
    }
    const QString first = QString::fromUtf8(part(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    const QString second = QString::fromUtf8(part(path, QStringLiteral("xl/worksheets/sheet2.xml")));
    // The text from the first `from` through the next `to`, both included. It is empty if either
    // is missing, so a lost element shows as a failed comparison.
    const auto between = [](const QString& xml, const char* from, const char* to) {
        const qsizetype a = xml.indexOf(QLatin1String(from));
        const qsizetype b = xml.indexOf(QLatin1String(to), a);
        return a < 0 || b < 0 ? QString() : xml.mid(a, b + qsizetype(std::strlen(to)) - a);
    };
    EXPECT_EQ(between(first, "<dimension", "/>").toStdString(), R"(<dimension ref="B2:AB4"/>)");
    // A cell without a number format has no s attribute; "0.0" becomes style 1 and "0.00" style 2.
    // The D2 line is an ordinary literal, unlike its raw neighbours, because its tab and UTF-8
    // bytes are written as escapes.
    EXPECT_EQ(between(first, "<sheetData>", "</sheetData>").toStdString(),
              R"(<sheetData><row r="2"><c r="B2" t="inlineStr"><is><t xml:space="preserve"> lead</t></is></c>)"
              R"(<c r="C2" t="inlineStr"><is><t>last</t></is></c>)"
              "<c r=\"D2\" t=\"inlineStr\"><is><t>a&lt;b&gt;&amp;c_x000D__x0001_\td_xFFFF_\xEF\xBC\x91</t></is></c></row>"
              R"(<row r="3"><c r="AA3" s="1"><v>5E-324</v></c><c r="AB3"><v>0</v></c></row>)"
              R"(<row r="4"><c r="B4" s="2"><v>1E+21</v></c></row></sheetData>)");
    EXPECT_EQ(between(second, "<dimension", "/>").toStdString(), R"(<dimension ref="C5:C6"/>)");
    EXPECT_EQ(between(second, "<sheetData>", "</sheetData>").toStdString(),
              R"(<sheetData><row r="5"><c r="C5" s="1"><v>0.30000000000000004</v></c></row>)"
              R"(<row r="6"><c r="C6"><v>-1.7976931348623157E+308</v></c></row></sheetData>)");
    const QString styles = QString::fromUtf8(part(path, QStringLiteral("xl/styles.xml")));
    // Three formats: the default and the two used here. "0.0" occurs on both sheets and is counted
    // once.
    EXPECT_TRUE(styles.contains(QStringLiteral(R"(<cellXfs count="3">)"))) << styles.toStdString();
    // A spreadsheet reader takes the workbook: openpyxl in the first python3 that has it (on the
    // PATH, then Debian's).
    QString python;
    for (const QString& exe : {QStandardPaths::findExecutable(QStringLiteral("python3")), QStringLiteral("/usr/bin/python3")}) {
        QProcess check;
        if (!exe.isEmpty() && QFile::exists(exe)) {
            check.start(exe, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
            // An exit code means something only after a normal exit, so a crashed interpreter is
            // ruled out first.
            if (check.waitForFinished(60000) && check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0) {
                python = exe;
                break;
            }
        }
    }
    if (python.isEmpty())
        GTEST_SKIP() << "python3 with openpyxl is not installed (scripts/install-deps installs it)";
    QProcess p;
    // Unpacking into a, b raises an error unless the workbook has exactly two sheets.
    p.start(python, {QStringLiteral("-c"),
                     QStringLiteral("import sys, openpyxl\n"
                                    "wb = openpyxl.load_workbook(sys.argv[1])\n"
                                    "a, b = wb.worksheets\n"
                                    "print(repr([a['B2'].value, a['C2'].value, a['AA3'].value, a['AA3'].number_format, "
                                    "a['AB3'].value, a['B4'].value, b['C5'].value, b['C6'].value]))\n"),
                     path});
    p.waitForFinished(60000);
    // Standard error is added so that a Python traceback appears in the failed comparison.
    const QString read = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
    EXPECT_EQ(read.toStdString(), "[' lead', 'last', 5e-324, '0.0', 0, 1e+21, 0.30000000000000004, -1.7976931348623157e+308]");

    struct Failing {
        const char* what;
        // True when the workbook behaved as expected, which means the offending call was refused.
        // The cases therefore negate its result.
        std::function<bool(Workbook&, int)> write;
    };
    // Each case lies just past its limit: rows run from 0 to 1048575, columns from 0 to 16383, and
    // a text holds up to 32767 characters. The first case also needs its write to row 3 to
    // succeed, or the refusal of row 2 would prove nothing.
    const std::vector<Failing> failing = {
        {"a row above the one being written",
         [](Workbook& b, int s) { return b.writeNumber(s, 3, 0, 1.0) && !b.writeNumber(s, 2, 0, 1.0); }},
        {"a row beyond the sheet", [](Workbook& b, int s) { return !b.writeNumber(s, 1048576, 0, 1.0); }},
        {"a column beyond the sheet", [](Workbook& b, int s) { return !b.writeString(s, 0, 16384, QStringLiteral("x")); }},
        {"a text of 32768 characters", [](Workbook& b, int s) { return !b.writeString(s, 0, 0, QString(32768, u'x')); }},
        {"an infinite number", [](Workbook& b, int s) { return !b.writeNumber(s, 0, 0, HUGE_VAL); }},
    };
    for (const Failing& f : failing) {
        SCOPED_TRACE(f.what);
        const QString bad = dir.filePath(QStringLiteral("bad.xlsx"));
        // A new workbook for each case, since one refused write closes it for good: close() then
        // fails and no file appears.
        Workbook book(bad);
        EXPECT_TRUE(f.write(book, book.addWorksheet(QString())));
        EXPECT_FALSE(book.isOpen());
        EXPECT_FALSE(book.close());
        EXPECT_FALSE(QFile::exists(bad));
    }
}

// Worksheets of more rows than wait in memory, written in turns: each reads back whole. A stop
// asked for while the file is written keeps the old file, and nothing is left beside it.
TEST(XlsxWorkbook, LongSheetsReadBackAndAStopKeepsTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("long.xlsx"));
    constexpr int kRows = 30000;
    const auto write = [&](Workbook& book) {
        const int a = book.addWorksheet(QStringLiteral("A"));
        const int b = book.addWorksheet(QStringLiteral("B"));
        for (int r = 0; r < kRows; ++r) {
            // The sheets take turns row by row, while the rows of each one still ascend.
            for (int sheet : {a, b}) {
                book.writeString(sheet, r, 0, QStringLiteral("row %1").arg(r));
                // The sheet index is part of each number, so rows that ended up in the wrong sheet
                // would change the values checked at the end.
                for (int c = 1; c <= 4; ++c)
                    book.writeNumber(sheet, r, c, r * 0.1 + c + sheet, QStringLiteral("0.0"));
            }
        }
    };
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("old content") == 11);
    }
    {
        Workbook book(path);
        write(book);
        std::vector<double> heard;
        // The callback lets the work go on at 0 and stops it at the first progress above 0, so the
        // stop falls after writing has begun. The check on heard.back() confirms that this point
        // was reached.
        EXPECT_FALSE(book.close([&](double done) {
            heard.push_back(done);
            return done <= 0;
        }));
        ASSERT_FALSE(heard.empty());
        EXPECT_GT(heard.back(), 0.0);
    }
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old content"));
    kept.close();
    // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString(), "long.xlsx");

    {
        Workbook book(path);
        write(book);
        std::vector<double> heard;
        ASSERT_TRUE(book.close([&](double done) {
            heard.push_back(done);
            return true;
        }));
        EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));
        EXPECT_EQ(heard.back(), 1.0);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString(), "long.xlsx");
    for (const char* name : {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"}) {
        SCOPED_TRACE(name);
        const QByteArray xml = part(path, QString::fromLatin1(name));
        // The space after the tag name keeps longer names such as <cols> out of the count. A row
        // has one text and four numbers, five cells in all.
        EXPECT_EQ(xml.count("<row "), kRows);
        EXPECT_EQ(xml.count("<c "), 5 * kRows);
        // Character 19 is the digit in the part's name: '1' gives 0 and '2' gives 1, the indexes
        // the numbers were made with.
        const int sheet = name[19] - '1';
        // The last cell is row 29999, column 4: 2999.9 + 4 is about 3003.9 on the first sheet and
        // 3004.9 on the second. The terms are added in the same order as in the writing loop, so
        // both round to the same double and print the same digits.
        const QByteArray last = QByteArrayLiteral("<c r=\"E30000\" s=\"1\"><v>") +
                                QByteArray::number((kRows - 1) * 0.1 + 4 + sheet, 'g', QLocale::FloatingPointShortest) + "</v></c></row></sheetData>";
        EXPECT_TRUE(xml.contains(last)) << xml.right(200).toStdString();
    }
}
