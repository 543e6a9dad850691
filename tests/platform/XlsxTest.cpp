// The workbook layer writes the numbers of its XML with a decimal point on any thread, whatever
// the locale of that thread or of the process, and leaves the thread's locale as it found it.
#include "platform/xlsx/Xlsx.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <locale.h>
#include <string>
#include <thread>

namespace {

using namespace platform::xlsx;

// 1.25 as the C library of the calling thread prints it.
std::string printedOnThisThread()
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", 1.25);
    return text;
}

// Every XML part of a workbook, one after the other (python3's zipfile reads them).
QString workbookXml(const QString& path)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return QString();
    QProcess p;
    p.start(python, {QStringLiteral("-c"),
                     QStringLiteral("import sys, zipfile\n"
                                    "z = zipfile.ZipFile(sys.argv[1])\n"
                                    "sys.stdout.write('\\n'.join(z.read(n).decode() for n in z.namelist() "
                                    "if n.endswith('.xml')))\n"),
                     path});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(XlsxWorkbook, NumbersHaveAPointOnAThreadOfAGermanSession)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("zahlen.xlsx"));
    const locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", locale_t(nullptr));
    ASSERT_NE(german, locale_t(nullptr)) << "the locale de_DE.UTF-8 is not installed (scripts/install-deps generates it)";
    const std::string processBefore = std::setlocale(LC_NUMERIC, nullptr);

    std::string before, after;
    bool closed = false;
    std::thread worker([&] {
        uselocale(german);
        before = printedOnThisThread();
        {
            Workbook book(path);
            const int sheet = book.addWorksheet(QStringLiteral("Werte"));
            book.writeString(sheet, 0, 1, QStringLiteral("Durchfluss"));
            book.writeNumber(sheet, 1, 1, 839.8, QStringLiteral("0.0"));
            book.writeNumber(sheet, 2, 1, 1.534, QStringLiteral("0.000"));
            book.writeNumber(sheet, 3, 1, -0.25);
            LineChart chart;
            ChartSeries s;
            s.name = {QStringLiteral("Werte"), 0, 1, 0, 1};
            s.categories = {QStringLiteral("Werte"), 1, 0, 3, 0};
            s.values = {QStringLiteral("Werte"), 1, 1, 3, 1};
            chart.series.push_back(s);
            chart.value.min = -20.5;
            chart.value.max = 1534.25;
            chart.value.crossing = -20.5;
            book.insertLineChart(sheet, chart);
            closed = book.close();
        }
        after = printedOnThisThread();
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
    const QRegularExpressionMatch comma = QRegularExpression(QStringLiteral("[0-9],[0-9]")).match(xml);
    EXPECT_FALSE(comma.hasMatch()) << "a decimal comma in the XML: "
                                   << xml.mid(std::max<qsizetype>(0, comma.capturedStart() - 40), 80).toStdString();
}
