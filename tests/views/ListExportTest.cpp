// The sample list's text export: the file laid out byte for byte, the skip setting, quoting,
// the decimal-comma locale, failures that keep the old file, Cancel (its button, Escape or the
// progress window's close button), and the windows that take no close (nor the trend window a
// dropped file) while it runs.
#include "SampleListSupport.h"

#include "fixtures/ProgressStops.h"
#include "fixtures/CsvFiles.h"
#include "fixtures/DropFiles.h"
#include "platform/chart/Chart.h"
#include "platform/codepage/CodePage.h"
#include "platform/files/AtomicFile.h"
#include "platform/grid/Grid.h"
#include "views/frmSkipSet.h"

#include <cerrno>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace views_test;

namespace {

const QByteArray kCsv =
    ",Time,TEMP [degC],\"FLOW,A\"\r\n"
    "2014/03/05,10:20:30,20,0\r\n"
    "2014/03/05,10:20:31,21.5,10\r\n"
    "2014/03/05,10:20:32,OVER,20\r\n"
    "2014/03/05,10:20:33,24.5,30\r\n"
    "2014/03/05,10:20:34,26,40\r\n"
    "2014/03/05,10:20:35,27.5,50\r\n"
    "2014/03/05,10:20:36,29,60\r\n"
    "2014/03/05,10:20:37,30.5,70\r\n"
    "2014/03/05,10:20:38,32,80\r\n"
    "2014/03/05,10:20:39,33.5,90\r\n"
    "\r\n"
    "[Comments]\r\n"
    "Date,Time,Comment\r\n"
    "2014/03/05,10:20:32,\"first, here\"\r\n"
    "2014/03/05,10:20:35,\"later \"\"one\"\"\"\r\n";

const QByteArray kTxt =
    "\tTime\tTEMP [degC]\tFLOW,A\r\n"
    "03/05/2014\t10:20:30\t20\t0\r\n"
    "03/05/2014\t10:20:31\t21.5\t10\r\n"
    "03/05/2014\t10:20:32\tOVER\t20\r\n"
    "03/05/2014\t10:20:33\t24.5\t30\r\n"
    "03/05/2014\t10:20:34\t26\t40\r\n"
    "03/05/2014\t10:20:35\t27.5\t50\r\n"
    "03/05/2014\t10:20:36\t29\t60\r\n"
    "03/05/2014\t10:20:37\t30.5\t70\r\n"
    "03/05/2014\t10:20:38\t32\t80\r\n"
    "03/05/2014\t10:20:39\t33.5\t90\r\n"
    "\r\n"
    "[Comments]\r\n"
    "Date\tTime\tComment\r\n"
    "03/05/2014\t10:20:32\tfirst, here\r\n"
    "03/05/2014\t10:20:35\t\"later \"\"one\"\"\"\r\n";

// The times of the sample lines of an export.
QStringList sampleTimes(const QByteArray& file)
{
    QStringList times;
    for (const QByteArray& line : file.split('\n')) {
        if (line == "\r")
            break; // the comment section
        const QList<QByteArray> fields = line.split(',');
        if (fields.size() == 4 && fields[0].startsWith("2014/"))
            times << QString::fromLatin1(fields[1]);
    }
    return times;
}

} // namespace

TEST_F(SampleListTest, TextExportsAreLaidOutByteForByte)
{
    load();
    ASSERT_NE(openList(), nullptr);
    struct Case {
        const char* name;
        const QByteArray& bytes;
    };
    for (const Case& c : {Case{"run.csv", kCsv}, Case{"RUN.TXT", kTxt}, Case{"lower.Csv", kCsv}}) {
        SCOPED_TRACE(c.name);
        const QString path = out.filePath(QString::fromLatin1(c.name));
        exportTo(8, path);
        EXPECT_EQ(read(path), c.bytes);
        ASSERT_FALSE(messages.shown().empty());
        EXPECT_EQ(messages.shown().back().text, QStringLiteral("The operation completed successfully."));
        EXPECT_EQ(opened.last(), path);
    }
    // The save dialog proposed the data file's name and offered both kinds.
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs.front().fileName, QStringLiteral("RUN01"));
    EXPECT_EQ(dialogs.front().folder, QFileInfo(window->fileSet().mFileNames.first()).absolutePath());
    EXPECT_TRUE(dialogs.front().filter.contains(QStringLiteral("*.csv")));
    EXPECT_TRUE(dialogs.front().filter.contains(QStringLiteral("*.txt")));
    EXPECT_TRUE(list()->TopMostEnabled);
}

// The name the dialog proposes ("RUN01"), or any name typed without an extension, is saved with
// the extension of the filter chosen, in the layout of that kind.
TEST_F(SampleListTest, NameWithoutExtensionTakesTheChosenFiltersExtension)
{
    const struct {
        const char* locale;
        int filter; // -1: the one the dialog shows first
        const char* file;
        const char* firstLine;
    } cases[] = {
        {"en_US", -1, "RUN01.csv", ",Time,TEMP [degC],\"FLOW,A\"\r"},
        {"en_US", 1, "RUN01.txt", "\tTime\tTEMP [degC]\tFLOW,A\r"},
        {"de_DE", -1, "RUN01.txt", "\tTime\tTEMP [degC]\tFLOW,A\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.file);
        fixtures::ServicesUnder session{c.locale};
        load();
        ASSERT_NE(openList(), nullptr);
        QDir(out.path()).removeRecursively();
        QDir().mkpath(out.path());
        const size_t shownBefore = messages.shown().size();
        saveFilter = c.filter;
        exportTo(8, out.filePath(QStringLiteral("RUN01")));
        const QString written = out.filePath(QString::fromLatin1(c.file));
        EXPECT_EQ(read(written).split('\n').value(0), QByteArray(c.firstLine));
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QString::fromLatin1(c.file)});
        ASSERT_EQ(messages.shown().size(), shownBefore + 1);
        EXPECT_EQ(messages.shown().back().text, QStringLiteral("The operation completed successfully."));
        EXPECT_EQ(opened.value(opened.size() - 1), written);
        delete list();
    }
}

TEST_F(SampleListTest, SkipDialogThinsTheExport)
{
    load();
    frmItiran* l = openList();
    ASSERT_NE(l, nullptr);
    struct Case {
        QString typed; // "" chooses every row
        QStringList times;
    };
    const Case cases[] = {
        {QStringLiteral("2"), {"10:20:30", "10:20:33", "10:20:36", "10:20:39"}},
        {QStringLiteral("1"), {"10:20:30", "10:20:32", "10:20:34", "10:20:36", "10:20:38"}},
        {QStringLiteral("25"), {"10:20:30"}},
        {QString(), {"10:20:30", "10:20:31", "10:20:32", "10:20:33", "10:20:34", "10:20:35", "10:20:36", "10:20:37",
                     "10:20:38", "10:20:39"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ShellDialog::setModalHook([&](ShellDialog& d) {
            auto& dialog = static_cast<frmSkipSet&>(d);
            if (c.typed.isEmpty()) {
                dialog.Option1[0]->click();
                EXPECT_FALSE(dialog.Text1->isEnabled());
            } else {
                dialog.Option1[1]->click();
                dialog.Text1->clear();
                // Letters and a minus sign are not taken.
                QTest::keyClicks(dialog.Text1, QStringLiteral("-x") + c.typed + QStringLiteral("a"));
                EXPECT_EQ(dialog.Text1->text(), c.typed);
            }
            dialog.Command2[0]->click();
        });
        l->skipset->trigger();
        const QString path = out.filePath(QStringLiteral("skip.csv"));
        exportTo(8, path);
        EXPECT_EQ(sampleTimes(read(path)), c.times);
    }
    // Opened again with a count set, the dialog shows it; Cancel keeps it.
    views::SetSkipCount(5);
    ShellDialog::setModalHook([](ShellDialog& d) {
        auto& dialog = static_cast<frmSkipSet&>(d);
        EXPECT_TRUE(dialog.Option1[1]->isChecked());
        EXPECT_EQ(dialog.Text1->text(), QStringLiteral("5"));
        EXPECT_TRUE(dialog.Text1->isEnabled());
        EXPECT_EQ(dialog.Frame1->title(), QStringLiteral("Print / CSV / TXT / Excel"));
        dialog.Option1[0]->click();
        dialog.Command2[1]->click();
    });
    l->skipset->trigger();
    EXPECT_EQ(views::SkipCount(), 5);
}

TEST_F(SampleListTest, PythonReadsTheCsvBack)
{
    load();
    ASSERT_NE(openList(), nullptr);
    const QString path = out.filePath(QStringLiteral("back.csv"));
    exportTo(8, path);
    const auto result = python(QStringLiteral("import csv, json, sys\n"
                                              "with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
                                              "    print(json.dumps(list(csv.reader(f))))\n"),
                               {path}, QStringLiteral("csv"));
    if (!result)
        GTEST_SKIP() << "python3 is not installed";
    const QString expected = QStringLiteral(
        R"([["", "Time", "TEMP [degC]", "FLOW,A"], ["2014/03/05", "10:20:30", "20", "0"], )"
        R"(["2014/03/05", "10:20:31", "21.5", "10"], ["2014/03/05", "10:20:32", "OVER", "20"], )"
        R"(["2014/03/05", "10:20:33", "24.5", "30"], ["2014/03/05", "10:20:34", "26", "40"], )"
        R"(["2014/03/05", "10:20:35", "27.5", "50"], ["2014/03/05", "10:20:36", "29", "60"], )"
        R"(["2014/03/05", "10:20:37", "30.5", "70"], ["2014/03/05", "10:20:38", "32", "80"], )"
        R"(["2014/03/05", "10:20:39", "33.5", "90"], [], ["[Comments]"], ["Date", "Time", "Comment"], )"
        R"(["2014/03/05", "10:20:32", "first, here"], ["2014/03/05", "10:20:35", "later \"one\""]])"
        "\n");
    EXPECT_EQ(*result, expected);
}

TEST_F(SampleListTest, MarkerRangeAndHiddenChannelExport)
{
    load();
    auto series = window->trendChart().chartGroup().series(1);
    series.setLinePattern(platform::chart::LinePattern::None);
    series.setSymbolShape(platform::chart::SymbolShape::None);
    frmItiran* l = openList();
    ASSERT_NE(l, nullptr);
    window->session().placeMarker(1, 8);
    window->session().placeMarker(2, 9);
    click(l->Toolbar1, 2);
    window->fileSet().mFileType = DataFileType::CSV; // a CSV set has no comment section
    const QString path = out.filePath(QStringLiteral("range.csv"));
    exportTo(8, path);
    EXPECT_EQ(read(path), QByteArray(",Time,\"FLOW,A\"\r\n2014/03/05,10:20:37,70\r\n2014/03/05,10:20:38,80\r\n"));
}

TEST_F(SampleListTest, DecimalCommaUsesSemicolonsInCsv)
{
    fixtures::ServicesUnder german{"de_DE"};
    load();
    ASSERT_NE(openList(), nullptr);
    const QString path = out.filePath(QStringLiteral("komma.csv"));
    exportTo(8, path);
    ASSERT_FALSE(dialogs.empty());
    EXPECT_FALSE(dialogs.back().filter.contains(QStringLiteral("*.csv")));
    EXPECT_TRUE(dialogs.back().filter.contains(QStringLiteral("*.txt")));
    const QList<QByteArray> lines = read(path).split('\n');
    ASSERT_GT(lines.size(), 3);
    EXPECT_EQ(lines[0], QByteArray(";Time;TEMP [degC];FLOW,A\r"));
    EXPECT_TRUE(lines[2].endsWith(";21,5;10\r")) << lines[2].toStdString();

    // The workbook holds the numbers themselves.
    const QString book = out.filePath(QStringLiteral("komma.xlsx"));
    exportTo(9, book);
    const auto cell = python(QStringLiteral("import sys, openpyxl\n"
                                            "c = openpyxl.load_workbook(sys.argv[1]).worksheets[0]['C3']\n"
                                            "print(c.value, c.number_format)\n"),
                             {book}, QStringLiteral("openpyxl"));
    if (!cell)
        GTEST_SKIP() << "python3 with openpyxl is not installed (scripts/install-deps installs it)";
    EXPECT_EQ(*cell, QStringLiteral("21.5 0.0\n"));
}

TEST_F(SampleListTest, FailedExportsKeepTheOldFileAndSaySo)
{
    load();
    ASSERT_NE(openList(), nullptr);
    const QString path = out.filePath(QStringLiteral("old.csv"));
    fixtures::writeFile(path, "old content");

    // An extension that is neither CSV nor TXT writes nothing.
    const QString other = out.filePath(QStringLiteral("data.dat"));
    exportTo(8, other);
    EXPECT_FALSE(QFile::exists(other));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown().back().text, other + QStringLiteral("\nThe file could not be saved."));

    // A write that fails on the way leaves the old file.
    platform::injectWriteFailure(platform::WriteStep::Rename);
    exportTo(8, path);
    platform::clearWriteFailure();
    EXPECT_EQ(read(path), QByteArray("old content"));
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown().back().text, path + QStringLiteral("\nThe file could not be saved.\n") + qt_error_string(ENOSPC));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary left

    // The dialog cancelled: nothing happens.
    exportTo(8, QString());
    EXPECT_EQ(messages.shown().size(), 2u);
}

// In the export's first turn of the event loop the user stops it on its progress window: with its
// Cancel button, with Escape, or with the window's close button. The progress window stays up
// until the export has ended, so the trend window stays held meanwhile: neither it nor the list
// closes, and the trend window takes no dropped file; the export stops, leaving the old file.
TEST_F(SampleListTest, CancelEscapeOrTheCloseButtonStopTheExportAndNothingClosesMeanwhile)
{
    load();
    frmItiran* l = openList();
    ASSERT_NE(l, nullptr);
    const QString path = out.filePath(QStringLiteral("keep.csv"));
    fixtures::CsvFile csv;
    csv.columns = {{QStringLiteral("Level"), QStringLiteral("m")}};
    csv.rows = {{QStringLiteral("1")}, {QStringLiteral("2")}};
    const QString dropped = files.write(QStringLiteral("dropped.csv"), csv.build());
    for (const fixtures::ProgressStop& way : fixtures::ProgressStops()) {
        SCOPED_TRACE(way.way);
        fixtures::writeFile(path, "old content");
        bool listClosed = true;
        bool trendClosed = true;
        bool trendTookDrop = true;
        bool exporting = false;
        bool progressStayed = false;
        QTimer::singleShot(0, l, [&] {
            exporting = l->exporting();
            const QPointer<frmProgress> progress = gProgressWin[kSlot - 1];
            ASSERT_TRUE(progress && progress->isVisible() && progress->btnCancel->isVisible());
            way.stop(*progress);
            progressStayed = progress && progress->isVisible();
            listClosed = l->close();
            trendClosed = window->close();
            trendTookDrop = fixtures::DropFiles(*window, {dropped});
        });
        exportTo(8, path);
        EXPECT_TRUE(exporting);
        EXPECT_TRUE(progressStayed);
        EXPECT_FALSE(listClosed);
        EXPECT_FALSE(trendClosed);
        EXPECT_FALSE(trendTookDrop);
        EXPECT_TRUE(l->isVisible());
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->isEnabled());
        EXPECT_FALSE(l->exporting());
        EXPECT_FALSE(gProgressWin[kSlot - 1] && gProgressWin[kSlot - 1]->isVisible()) << "after the export";
        EXPECT_EQ(read(path), QByteArray("old content"));
        EXPECT_TRUE(messages.shown().empty());
        EXPECT_TRUE(opened.isEmpty());
        if (!window->isVisible() || !l->isVisible())
            break;
    }
}

TEST_F(SampleListTest, TextExportIsInTheAnsiCodePage)
{
    fixtures::ScopedLanguageIndex japanese{0};
    const fixtures::ScopedAnsiCodePage codePage(932);
    fixtures::QvfFile file = sampleFile();
    file.channels[0].tag = QByteArray("\x89\xb7\x93\x78"); // a two-character tag in Shift-JIS
    file.commentBlocks.clear();
    load(file);
    frmItiran* l = openList();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->vaSpread1->text(2, 0), QString::fromUtf8("\xe6\xb8\xa9\xe5\xba\xa6 [degC]"));
    const QString path = out.filePath(QStringLiteral("ansi.txt"));
    exportTo(8, path);
    const QByteArray first = read(path).split('\n').value(0);
    EXPECT_EQ(first, QByteArray("\t\x8e\x9e\x8d\x8f\t\x89\xb7\x93\x78 [degC]\tFLOW,A\r")) << first.toHex().toStdString();
}

// A comment section of many long comments is written as it is made, a few lines at a time, and
// whole: the export holds neither all its lines nor copies of the comments at once (a window may
// hold hundreds of megabytes of them).
TEST_F(SampleListTest, ManyLongCommentsAreWrittenAsTheyGo)
{
    fixtures::QvfFile file = sampleFile();
    file.commentBlockSize = 12 + 4000;
    file.commentBlocks.clear();
    for (int i = 0; i < 300; ++i) {
        QByteArray text(4000, char('a' + i % 26));
        text.replace(0, 8, "Comment ");
        file.commentBlocks.push_back(fixtures::qvfCommentBlock(file.commentBlockSize, kStart + uint32_t(i % 10), 0, text, 5));
    }
    load(file);
    views::ListTextJob job;
    job.withComments = true;
    job.comments = views::TrendComments(*window);
    ASSERT_EQ(job.comments.size(), 300u);

    // Keeps what is written and the most written at once.
    struct Recorder : QIODevice {
        QByteArray bytes;
        qint64 most = 0;
        qint64 readData(char*, qint64) override { return -1; }
        qint64 writeData(const char* data, qint64 size) override
        {
            bytes.append(data, size);
            most = std::max(most, size);
            return size;
        }
    } recorder;
    recorder.open(QIODevice::WriteOnly);
    ASSERT_TRUE(views::WriteListText(recorder, job, {}));
    EXPECT_LT(recorder.most, 256 * 1024);
    const QList<QByteArray> lines = recorder.bytes.split('\n');
    ASSERT_EQ(lines.size(), 1 + 3 + 300 + 1);
    for (int i = 0; i < 300; ++i) {
        const QList<QByteArray> fields = lines[4 + i].split(',');
        ASSERT_EQ(fields.size(), 3);
        EXPECT_EQ(fields[2].size(), 4001); // the text and the CR
        EXPECT_TRUE(fields[2].startsWith("Comment "));
    }
}
