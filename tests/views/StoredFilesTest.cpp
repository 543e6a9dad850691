// The files the program keeps and reads back (the analysis archive with its data, pen strokes and
// comments, the sample list's CSV export, the multi-scale backup, the graph profile, the download
// settings) written in one session and read in another, German against English and Japanese:
// the same values, times and dates. Files as earlier builds wrote them (the writing session's
// decimal mark and date order) read the recorded values and times too.
#include "SampleListSupport.h"

#include "fixtures/CsvFiles.h"
#include "fixtures/DropFiles.h"
#include "fixtures/Pictures.h"
#include "fixtures/ScopedHook.h"

#include "appearance/Profile.h"
#include "channelsettings/frmMultiScaleSet.h"
#include "datafiles/BackupRecords.h"
#include "datafiles/ScaleText.h"
#include "datafiles/CommentText.h"
#include "datafiles/clsStorage.h"
#include "ftp/FtpSettings.h"
#include "ftp/RecorderDownload.h"
#include "platform/chart/Chart.h"
#include "platform/grid/Grid.h"

#include <QDateTime>
#include <QDir>
#include <QPushButton>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace views_test;

namespace {

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// The sample file of the list tests from a pen recorder: one pen line starting at sample 4.
fixtures::QvfFile penFile()
{
    fixtures::QvfFile f = sampleFile();
    f.code = "VU3 ";
    f.penRecords = {fixtures::qvfPenRecord(kStart + 4, 0, 500, 0x10, 0, 0),
                    fixtures::qvfPenRecord(1, 0, 600, 0x10, 0, 0), fixtures::qvfPenRecord(1, 0, 700, 0x00, 0, 0)};
    return f;
}

// The values of the first channel's cells, NaN where a cell holds no number.
std::vector<double> channelValues(const clsStorage& table)
{
    std::vector<double> values;
    for (int row = 1; row <= table.MaxRows(); ++row) {
        double v = NAN;
        if (!table.GetNumber(2, row, v))
            v = NAN;
        values.push_back(v);
    }
    return values;
}

// Equal value lists, NaN equal to NaN.
bool sameValues(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::isnan(a[i]) != std::isnan(b[i]) || (!std::isnan(a[i]) && a[i] != b[i]))
            return false;
    }
    return true;
}

// The data indices the comment labels of the trend chart stand at.
std::vector<double> commentPlaces(platform::chart::Chart& chart)
{
    std::vector<double> places;
    platform::chart::ChartLabels labels = chart.labels();
    for (int i = 1; i <= labels.count(); ++i) {
        if (labels.item(i).name() == u"MarkerText")
            places.push_back(labels.item(i).attachX());
    }
    std::sort(places.begin(), places.end());
    return places;
}

// A CSV file of three samples of TEMP (20, 21.5, 23) from 2014/03/05 10:20:30 whose comment
// section holds `commentLines` (each with its line end), from line 8 on.
QByteArray threeSamplesCsv(const QByteArray& commentLines)
{
    return ",Time,TEMP [degC]\r\n"
           "2014/03/05,10:20:30,20\r\n"
           "2014/03/05,10:20:31,21.5\r\n"
           "2014/03/05,10:20:32,23\r\n"
           "\r\n"
           "[Comments]\r\n"
           "Date,Time,Comment\r\n" +
           commentLines;
}

QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void writeText(const QString& path, const QString& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// The last-download time 2026-12-05 10:07 as the status shows it in each session.
QString shownDownloadTime(const char* locale)
{
    const QString name = S(locale);
    if (name == u"de_DE")
        return S("05.12.2026 10:07");
    if (name == u"ja_JP")
        return S("2026/12/05 10:07");
    return S("12/05/2026 10:07");
}

class StoredFiles : public SampleListTest {
protected:
    void SetUp() override
    {
        SampleListTest::SetUp();
        frmScrollTime::setArchiveDialogHook([this](bool) { return archiveAnswer; });
    }
    void TearDown() override
    {
        frmScrollTime::setArchiveDialogHook({});
        SampleListTest::TearDown();
    }
    // Saves the window's archive through its save command.
    void saveArchive(const QString& path)
    {
        archiveAnswer = path;
        window->widgets().Trndsaveload[0]->trigger();
        ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
    }
    // Drops the CSV file of threeSamplesCsv with these comment lines on the window, which opens
    // its data; answers the file's path.
    QString dropThreeSamples(const QByteArray& commentLines)
    {
        const QString path = files.write(QStringLiteral("comments.csv"), threeSamplesCsv(commentLines));
        fixtures::DropFiles(*window, {path});
        EXPECT_EQ(window->fileSet().mFileType, DataFileType::CSV);
        EXPECT_EQ(channelValues(window->spreadReadData()), (std::vector<double>{20, 21.5, 23}));
        return path;
    }
    // The multi-scale ranges of channel 1 typed into the ranges dialog as the session shows
    // numbers (kept for the next load), then the window's backups written as when it closes.
    void keepRanges(const QString& low, const QString& high)
    {
        ScaleSetting ranges = Slot(kSlot).gScaleSetting;
        frmMultiScaleSet dialog(ranges, window.get());
        dialog.grid().setText(frmMultiScaleSet::ColLow, 1, low);
        dialog.grid().setText(frmMultiScaleSet::ColHigh, 1, high);
        dialog.okButton().click();
        ranges.KeepScales = -1;
        Slot(kSlot).gScaleSetting = ranges;
        window->SaveWindowBackups(false);
    }
    // The first pen line's start on the window's time axis.
    int32_t penLineStart() const
    {
        const PenData& pen = Slot(kSlot).gPenData;
        if (pen.Files.size() < 2 || pen.Files[1].Strokes.empty() || pen.Files[1].Strokes[0].Points.empty())
            return -2;
        return window->PenStrokeStartIndex(pen.Files[1].Strokes[0].Points[0]);
    }

    QString archiveAnswer;
};

} // namespace

TEST_F(StoredFiles, WrittenInOneSessionReadTheSameInAnother)
{
    struct Case {
        const char* writer;
        const char* reader;
    };
    const Case cases[] = {{"de_DE", "en_US"}, {"de_DE", "ja_JP"}, {"en_US", "de_DE"}, {"ja_JP", "de_DE"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.writer) + " -> " + c.reader);
        const QString archive = out.filePath(S("%1.qvb").arg(S(c.writer)));
        const QString csv = out.filePath(S("%1.csv").arg(S(c.writer)));
        const QString profile = out.filePath(S("%1.prf").arg(S(c.writer)));
        const QString ftp = out.filePath(S("%1.ini").arg(S(c.writer)));
        std::optional<fixtures::ServicesUnder> session;

        session.emplace(c.writer);
        const QString mark = platform::userLocale().decimalSeparator;
        // Opened as a recorder file (the CSV opened before is not this window's kind any more).
        window->fileSet().mFileType = DataFileType::QVF;
        load(penFile());
        const std::vector<double> values = channelValues(window->spreadReadData());
        ASSERT_EQ(values.size(), 10u);
        ASSERT_EQ(values[1], 21.5);
        const QDateTime start = Slot(kSlot).gStartTime.toQDateTime();
        const std::vector<double> comments = commentPlaces(window->trendChart());
        ASSERT_EQ(comments, (std::vector<double>{2, 5}));
        ASSERT_EQ(penLineStart(), 4);
        saveArchive(archive);
        ASSERT_NE(openList(), nullptr);
        exportTo(8, csv);
        ASSERT_TRUE(QFile::exists(csv));
        delete list();
        keepRanges(S("0") + mark + S("0"), S("500") + mark + S("0"));
        window->trendChart().axis(platform::chart::AxisId::Y).setMax(900.5);
        ASSERT_TRUE(appearance::Profile(profile).Save(*window));
        FtpSettings downloads;
        downloads.entry(1).Tag = S("rec");
        downloads.entry(1).Time = RecorderDownload::successTimeText(QDateTime(QDate(2026, 12, 5), QTime(10, 7, 41)));
        ASSERT_TRUE(FTPDataFo(downloads, ftp));

        session.emplace(c.reader);
        // The archive, opened as the window's open command opens it.
        ASSERT_TRUE(window->ArchiveSaveLoad(1, archive));
        EXPECT_TRUE(sameValues(channelValues(window->spreadReadData()), values));
        EXPECT_EQ(commentPlaces(window->trendChart()), comments);
        EXPECT_EQ(penLineStart(), 4);
        // The CSV export, opened by the program's CSV loader.
        ASSERT_EQ(window->LoadFileDataCsv(csv), LoadResult::Loaded) << messages.shown().back().text.toStdString();
        // The list of a pen recorder's window runs on past the samples ("---"): those are compared.
        std::vector<double> exported = channelValues(window->spreadReadData());
        exported.resize(std::min(exported.size(), values.size()));
        EXPECT_TRUE(sameValues(exported, values));
        EXPECT_EQ(Slot(kSlot).gStartTime.toQDateTime(), start);
        EXPECT_EQ(commentPlaces(window->trendChart()), comments);
        // The multi-scale backup: the range typed, not ten times it.
        MultiScaleBakRecord kept{};
        int16_t notFound = 1;
        LoadMultiScaleBak(kSlot, kept, notFound);
        ASSERT_EQ(notFound, 0);
        EXPECT_EQ(kept.Entries[0].Low, 0.0f);
        EXPECT_EQ(kept.Entries[0].High, 500.0f);
        load(sampleFile());
        EXPECT_EQ(datafiles::ScaleTextNumber(Slot(kSlot).gScaleSetting.Entries[0].High), 500.0);
        // The profile's axis limit.
        window->trendChart().axis(platform::chart::AxisId::Y).setMax(100);
        ASSERT_TRUE(appearance::Profile(profile).Load(*window));
        EXPECT_EQ(window->trendChart().axis(platform::chart::AxisId::Y).max(), 900.5);
        // The last download, shown in the reading session's order.
        FtpSettings read;
        ASSERT_TRUE(FTPDataFi(read, ftp));
        EXPECT_EQ(RecorderDownload::shownTimeText(read.entry(1).Time), shownDownloadTime(c.reader));
    }
}

// Archives, exports, profiles and download settings as earlier builds wrote them: numbers in the
// writing session's mark, dates in its order. Each reads the recorded values and times in every
// session; a CSV export whose dates could be day-first or month-first is refused with the reason.
TEST_F(StoredFiles, EarlierBuildsFilesReadTheRecordedValuesAndTimes)
{
    // An archive of an earlier German session: the cells with a decimal comma, the pen line's and
    // the comments' times as German dates; of an English one, the times month-first.
    struct Earlier {
        const char* cellMark;
        const char* penTime;
        const char* commentTime;
    };
    const Earlier earlier[] = {{",", "05.03.2014 10:20:34", "05.03.2014 10:20:32"},
                               {".", "03/05/2014 10:20:34", "03/05/2014 10:20:32"},
                               {".", "2014/03/05 10:20:34", "2014/03/05 10:20:32"}};
    for (const Earlier& e : earlier) {
        SCOPED_TRACE(e.penTime);
        const QString archive = out.filePath(S("earlier.qvb"));
        {
            fixtures::ServicesUnder english{"en_US"};
            load(penFile());
            clsStorage& table = window->spreadReadData();
            for (int row = 1; row <= table.MaxRows(); ++row) {
                QString text;
                table.GetText(2, row, text);
                table.SetText(2, row, text.replace(u'.', S(e.cellMark)));
            }
            Slot(kSlot).gPenData.Files[1].Strokes[0].Points[0].PosText1 = S(e.penTime);
            TextTable& rows = TrMdiForm::instance().MessageSet;
            for (int row = 1; row <= rows.rowCount(); ++row) {
                if (rows.cell(row, 3) == u"first, here")
                    rows.setCell(row, 1, S(e.commentTime));
            }
            window->CommentsKeep();
            saveArchive(archive);
        }
        for (const char* reader : {"en_US", "de_DE", "ja_JP"}) {
            SCOPED_TRACE(reader);
            fixtures::ServicesUnder session{reader};
            ASSERT_TRUE(window->ArchiveSaveLoad(1, archive));
            const std::vector<double> values = channelValues(window->spreadReadData());
            EXPECT_EQ(values[0], 20.0);
            EXPECT_EQ(values[1], 21.5);
            EXPECT_TRUE(std::isnan(values[2]));
            EXPECT_EQ(values[3], 24.5);
            EXPECT_EQ(penLineStart(), 4);
            EXPECT_EQ(commentPlaces(window->trendChart()), (std::vector<double>{2, 5}));
        }
    }

    // CSV exports of earlier builds: German (";", decimal commas, dotted dates), Japanese, and
    // English where a day above 12 tells the order (English dates that never tell: below).
    struct Export {
        const char* bytes;
        QDateTime start;
    };
    const QDateTime march13(QDate(2014, 3, 13), QTime(23, 59, 58), QTimeZone::utc());
    const QDateTime march5(QDate(2014, 3, 5), QTime(10, 20, 30), QTimeZone::utc());
    const Export exports[] = {
        {";Time;TEMP [degC]\r\n05.03.2014;10:20:30;20,0\r\n05.03.2014;10:20:31;21,5\r\n", march5},
        {",Time,TEMP [degC]\r\n2014/03/05,10:20:30,20.0\r\n2014/03/05,10:20:31,21.5\r\n", march5},
        {",Time,TEMP [degC]\r\n03/13/2014,23:59:58,20.0\r\n03/13/2014,23:59:59,21.5\r\n", march13},
        {",Time,TEMP [degC]\r\n13/03/2014,23:59:58,20.0\r\n13/03/2014,23:59:59,21.5\r\n", march13},
    };
    for (const char* reader : {"en_US", "de_DE", "ja_JP"}) {
        fixtures::ServicesUnder session{reader};
        for (const Export& x : exports) {
            SCOPED_TRACE(std::string(reader) + " " + x.bytes);
            const QString path = files.write(S("earlier.csv"), QByteArray(x.bytes));
            ASSERT_EQ(window->LoadFileDataCsv(path), LoadResult::Loaded);
            EXPECT_EQ(Slot(kSlot).gStartTime.toQDateTime(), x.start);
            const std::vector<double> values = channelValues(window->spreadReadData());
            EXPECT_EQ(values, (std::vector<double>{20.0, 21.5}));
        }
    }

    // A profile of an earlier German session, and download times as each session showed them.
    for (const char* reader : {"en_US", "de_DE", "ja_JP"}) {
        SCOPED_TRACE(reader);
        fixtures::ServicesUnder session{reader};
        load(sampleFile());
        const QString profile = out.filePath(S("earlier.prf"));
        window->trendChart().axis(platform::chart::AxisId::Y).setMax(900.5);
        ASSERT_TRUE(appearance::Profile(profile).Save(*window));
        QString text = readText(profile);
        ASSERT_TRUE(text.contains(S("Max=900.5")));
        writeText(profile, text.replace(S("Max=900.5"), S("Max=900,5")));
        window->trendChart().axis(platform::chart::AxisId::Y).setMax(100);
        ASSERT_TRUE(appearance::Profile(profile).Load(*window));
        EXPECT_EQ(window->trendChart().axis(platform::chart::AxisId::Y).max(), 900.5);

        for (const char* shown : {"05.12.2026 10:07", "2026/12/05 10:07", "12/05/2026 10:07"}) {
            SCOPED_TRACE(shown);
            const QString ftp = out.filePath(S("earlier.ini"));
            writeText(ftp, S("[FTPData]=1\r\nTag=rec\r\nTime=%1\r\n").arg(S(shown)));
            FtpSettings read;
            ASSERT_TRUE(FTPDataFi(read, ftp));
            // An English time that does not tell day from month shows as it was kept.
            const QString expected = S(shown).startsWith(u'1') ? S(shown) : shownDownloadTime(reader);
            EXPECT_EQ(RecorderDownload::shownTimeText(read.entry(1).Time), expected);
        }
    }
}

// An English export of an earlier build, whose slashed dates (every day of the file 12 or less)
// could be day-first or month-first, dropped on the window: a session that writes slashed dates
// reads them in its own order (the English one month-first, the British one day-first), the
// comments too; a session whose dates have another form refuses the file, naming it.
TEST_F(StoredFiles, EarlierEnglishExportOpensInTheSessionsOwnOrder)
{
    const QByteArray earlier = ",Time,TEMP [degC],\"FLOW,A\"\r\n"
                               "03/05/2014,10:20:30,20,0\r\n"
                               "03/05/2014,10:20:31,21.5,10\r\n"
                               "03/05/2014,10:20:32,OVER,20\r\n"
                               "03/05/2014,10:20:33,24.5,30\r\n"
                               "\r\n"
                               "[Comments]\r\n"
                               "Date,Time,Comment\r\n"
                               "03/05/2014,10:20:32,\"first, here\"\r\n";
    const QString path = files.write(S("RUN01.csv"), earlier);
    struct Case {
        const char* session;
        std::optional<QDate> day; // nothing: refused
    } cases[] = {{"en_US", QDate(2014, 3, 5)}, {"en_GB", QDate(2014, 5, 3)}, {"de_DE", std::nullopt}, {"ja_JP", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.session);
        fixtures::ServicesUnder session{c.session};
        load();
        const QDateTime before = Slot(kSlot).gStartTime.toQDateTime();
        const size_t shown = messages.shown().size();
        fixtures::DropFiles(*window, {path});
        if (!c.day) {
            ASSERT_EQ(messages.shown().size(), shown + 1);
            const QString message = messages.shown().back().text;
            EXPECT_TRUE(message.contains(GetLangText(641))) << message.toStdString();
            EXPECT_TRUE(message.contains(path)) << message.toStdString();
            EXPECT_EQ(Slot(kSlot).gStartTime.toQDateTime(), before);
            continue;
        }
        EXPECT_EQ(messages.shown().size(), shown);
        EXPECT_EQ(window->fileSet().mFileType, DataFileType::CSV);
        EXPECT_EQ(Slot(kSlot).gStartTime.toQDateTime(), QDateTime(*c.day, QTime(10, 20, 30), QTimeZone::utc()));
        const std::vector<double> values = channelValues(window->spreadReadData());
        ASSERT_EQ(values.size(), 4u);
        EXPECT_EQ(values[1], 21.5);
        EXPECT_EQ(values[3], 24.5);
        EXPECT_EQ(commentPlaces(window->trendChart()), (std::vector<double>{2}));
        EXPECT_EQ(TrMdiForm::instance().MessageSet.cell(1, 3), S("first, here"));
    }
}

// The sample list's CSV export of a window whose comment or channel tag holds a line break (LF or
// CR LF), in the "," form of an English session and the ";" form of a German one, dropped on the
// window: the file opens with the values, the tag and the comments it was written with.
TEST_F(StoredFiles, ExportWithALineBreakInACommentOrATagOpensAgain)
{
    struct Case {
        const char* session;
        const char* what;
        QByteArray comment;
        QByteArray tag;
    } cases[] = {
        {"en_US", "comment, LF", "first\nhere", "TEMP"},
        {"en_US", "comment, CR LF", "first\r\nhere", "TEMP"},
        {"en_US", "tag", "first, here", "TE\nMP"},
        {"de_DE", "comment, LF", "first\nhere", "TEMP"},
        {"de_DE", "comment, CR LF", "first;\r\nhere", "TEMP"},
        {"de_DE", "tag", "first, here", "TE\r\nMP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.session) + " " + c.what);
        fixtures::ServicesUnder session{c.session};
        fixtures::QvfFile file = sampleFile();
        file.channels[0].tag = c.tag;
        file.commentBlocks[1] = fixtures::qvfCommentBlock(44, kStart + 2, 0, c.comment, 3);
        load(file);
        const QString tag = window->fileSet().mFileNames.isEmpty() ? QString() : Slot(kSlot).gFileHeader[1].Tag.trimmed();
        ASSERT_EQ(tag, QString::fromLatin1(c.tag));
        const std::vector<double> values = channelValues(window->spreadReadData());
        const std::vector<double> comments = commentPlaces(window->trendChart());
        ASSERT_EQ(comments, (std::vector<double>{2, 5}));

        const QString csv = out.filePath(S("export.csv"));
        ASSERT_NE(openList(), nullptr);
        exportTo(8, csv);
        delete list();
        const QByteArray bytes = read(csv);
        // The line break stands inside the quotes of the field.
        ASSERT_TRUE(bytes.contains("\"" + (c.tag == "TEMP" ? c.comment : c.tag))) << bytes.toStdString();

        const size_t shown = messages.shown().size();
        fixtures::DropFiles(*window, {csv});
        EXPECT_EQ(messages.shown().size(), shown) << messages.shown().back().text.toStdString();
        ASSERT_EQ(window->fileSet().mFileType, DataFileType::CSV);
        EXPECT_TRUE(sameValues(channelValues(window->spreadReadData()), values));
        EXPECT_EQ(window->trendChart().chartGroup().series(1).y(2), 21.5);
        EXPECT_EQ(window->trendChart().chartGroup().series(2).y(3), 20.0);
        EXPECT_TRUE(Slot(kSlot).gFileHeader[1].Tag.startsWith(QString::fromLatin1(c.tag)))
            << Slot(kSlot).gFileHeader[1].Tag.toStdString();
        EXPECT_EQ(commentPlaces(window->trendChart()), comments);
        const TextTable& kept = TrMdiForm::instance().MessageSet;
        ASSERT_EQ(kept.rowCount(), 2);
        EXPECT_EQ(kept.cell(1, 3), QString::fromLatin1(c.comment));
        EXPECT_EQ(kept.cell(2, 3), S("later \"one\""));
        // Opened as a recorder file again for the next case.
        window->fileSet().mFileType = DataFileType::QVF;
    }
}

// A comment line of a CSV file that cannot be read (no text, a date that is no date) is left out
// and named in a message with its line, the first ten of them; the data and the other comments
// open.
TEST_F(StoredFiles, CommentsThatCannotBeReadAreLeftOutAndNamed)
{
    QByteArray lines = "2014/03/05,10:20:31,fine\r\n"
                       "2014/03/05,10:20:32\r\n"
                       "someday,10:20:32,\"two\r\nlines\"\r\n"
                       "2014/03/05,10:20:32,\"also fine\"\r\n";
    QString named;
    // The comment of lines 10 and 11 counts as both: these start at line 13.
    for (int line = 13; line <= 22; ++line) {
        lines += "bad\r\n";
        if (line <= 20)
            named += S("\nLine %1: bad").arg(line);
    }
    const QString path = dropThreeSamples(lines);
    const TextTable& kept = TrMdiForm::instance().MessageSet;
    ASSERT_EQ(kept.rowCount(), 2);
    EXPECT_EQ(kept.cell(1, 3), S("fine"));
    EXPECT_EQ(kept.cell(2, 3), S("also fine"));
    EXPECT_EQ(commentPlaces(window->trendChart()), (std::vector<double>{1, 2}));
    ASSERT_FALSE(messages.shown().empty());
    EXPECT_EQ(messages.shown().back().text.toStdString(),
              (S("Comment lines of this file that could not be read were left out; the data was opened.\n") + path
                  + S("\nLine 9: 2014/03/05,10:20:32\nLine 10: someday,10:20:32,\"two lines\"") + named
               + S("\nand 2 more lines")).toStdString());
}

// A comment keeps a text up to the longest a window keeps: a recorder file's comment as long as
// that opens whole, a longer one is cut to it, and the list's export of either opens again with
// the same text and without a message.
TEST_F(StoredFiles, CommentsOfRecorderFilesKeepTheLongestTextAWindowKeepsThroughTheExport)
{
    const qsizetype most = datafiles::kCommentTextMost;
    struct Case {
        const char* what;
        qsizetype length;
    } cases[] = {{"as long as a window keeps", most}, {"one character longer", most + 1}, {"far longer", 20 * most}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray text(c.length, 'x');
        for (qsizetype i = 0; i < c.length; i += 7)
            text[i] = char('a' + i % 26); // a text of its own, not one character over and over
        const QString expected = QString::fromLatin1(text.left(most));
        fixtures::QvfFile file = sampleFile();
        file.commentBlockSize = uint32_t(12 + c.length);
        file.commentBlocks = {fixtures::qvfCommentBlock(file.commentBlockSize, kStart + 2, 0, text, 3),
                              fixtures::qvfCommentBlock(file.commentBlockSize, kStart + 5, 0, "later", 7)};
        load(file);
        const TextTable& kept = TrMdiForm::instance().MessageSet;
        ASSERT_EQ(kept.rowCount(), 2);
        EXPECT_EQ(kept.cell(1, 3), expected);
        EXPECT_EQ(commentPlaces(window->trendChart()), (std::vector<double>{2, 5}));

        const QString csv = out.filePath(S("export.csv"));
        ASSERT_NE(openList(), nullptr);
        exportTo(8, csv);
        delete list();
        const size_t shown = messages.shown().size();
        fixtures::DropFiles(*window, {csv});
        EXPECT_EQ(messages.shown().size(), shown) << messages.shown().back().text.toStdString();
        ASSERT_EQ(window->fileSet().mFileType, DataFileType::CSV);
        ASSERT_EQ(kept.rowCount(), 2);
        EXPECT_EQ(kept.cell(1, 3), expected);
        EXPECT_EQ(kept.cell(2, 3), S("later"));
        EXPECT_EQ(commentPlaces(window->trendChart()), (std::vector<double>{2, 5}));
        window->fileSet().mFileType = DataFileType::QVF;
    }
}

// A CSV comment line whose text is longer than a window keeps (by one character, or a quoted
// text of megabytes) is left out and named with its line, as a line that cannot be read; one as
// long as a window keeps, quotes and all, opens whole.
TEST_F(StoredFiles, CsvCommentsLongerThanAWindowKeepsAreLeftOutAndNamed)
{
    const qsizetype most = datafiles::kCommentTextMost;
    QByteArray longest(most, 'y');
    for (qsizetype i = 0; i < most; i += 9)
        longest[i] = '"';
    QByteArray quoted = longest;
    quoted.replace("\"", "\"\"");
    const QByteArray overByOne(most + 1, 'z');
    const QByteArray huge = "\"" + QByteArray(8 << 20, 'w') + "\"\"\"";
    const QString path = dropThreeSamples("2014/03/05,10:20:31,\"" + quoted + "\"\r\n"
                                          "2014/03/05,10:20:32," + overByOne + "\r\n"
                                          "2014/03/05,10:20:32," + huge + "\r\n"
                                          "2014/03/05,10:20:32,fine\r\n");
    const TextTable& kept = TrMdiForm::instance().MessageSet;
    ASSERT_EQ(kept.rowCount(), 2);
    EXPECT_EQ(kept.cell(1, 3), QString::fromLatin1(longest));
    EXPECT_EQ(kept.cell(2, 3), S("fine"));
    EXPECT_EQ(commentPlaces(window->trendChart()), (std::vector<double>{1, 2}));
    ASSERT_FALSE(messages.shown().empty());
    const QString start = S("2014/03/05,10:20:32,");
    EXPECT_EQ(messages.shown().back().text.toStdString(),
              (S("Comment lines of this file that could not be read were left out; the data was opened.\n") + path
               + S("\nLine 9: ") + start + QString(80 - start.size(), u'z') + S("\nLine 10: ") + start + u'"'
               + QString(80 - start.size() - 1, u'w'))
                  .toStdString());
}

// The window with the export of a window whose tag and comment hold a line break, opened again,
// and the message that names the comment lines left out, as the user sees them in the session's
// language.
TEST_F(StoredFiles, PicturesOfExportsWithLineBreaksOpenedAgain)
{
    if (fixtures::picturesFolder().isEmpty())
        GTEST_SKIP() << "PLOTWISE_SHOTS not set";
    const QByteArray locale = QLocale::system().name().toLatin1();
    fixtures::ServicesUnder session{locale.constData()};
    fixtures::SessionLanguage language(program);
    fixtures::QvfFile file = sampleFile();
    file.channels[0].tag = "TE\nMP";
    file.commentBlocks[1] = fixtures::qvfCommentBlock(44, kStart + 2, 0, "first\nhere", 3);
    load(file);
    const QString csv = out.filePath(S("export.csv"));
    ASSERT_NE(openList(), nullptr);
    exportTo(8, csv);
    delete list();
    fixtures::DropFiles(*window, {csv});
    ASSERT_EQ(window->fileSet().mFileType, DataFileType::CSV);
    QApplication::processEvents();
    EXPECT_TRUE(fixtures::SessionLanguage::save(*window, S("csv_line_breaks_opened")));

    const QByteArray bytes = ",Time,TEMP [degC]\r\n"
                             "2014/03/05,10:20:30,20\r\n"
                             "2014/03/05,10:20:31,21.5\r\n"
                             "\r\n"
                             "[Comments]\r\n"
                             "Date,Time,Comment\r\n"
                             "2014/03/05,10:20:31\r\n"
                             "someday,10:20:32,\"two\r\nlines\"\r\n";
    int taken = 0;
    fixtures::ScopedMessageBoxHook boxes([&](frmMessageBox& box) {
        EXPECT_TRUE(fixtures::SessionLanguage::save(box, S("csv_comments_left_out")));
        ++taken;
        box.reject();
    });
    fixtures::DropFiles(*window, {files.write(S("comments.csv"), bytes)});
    boxes.reset();
    EXPECT_EQ(taken, 1);
}

// Numbers longer than a cell of the data table (16 digits, many decimals, a long mantissa), read
// from a CSV file in an English session and saved in the window's archive, open in a German one
// with every digit: in the data list and in the table's texts, in the German mark.
TEST_F(StoredFiles, NumbersLongerThanACellKeepEveryDigitFromAnEnglishArchiveInAGermanList)
{
    const char* const file[][6] = {
        {"1203636163289062", "-123.4567", "12345.6789", "0.123456789012", "1.234567890123E-13", "1.5"},
        {"2.5", "-1", "100", "0.5", "1E-13", "999999999999999"},
    };
    // The table's texts and the list's, in the German session.
    const char* const texts[][6] = {
        {"1203636163289062", "-123,4567", "12345,6789", "0,123456789012", "1,234567890123E-13", "1,5"},
        {"2,5", "-1", "100", "0,5", "1E-13", "999999999999999"},
    };
    const char* const listed[][6] = {
        {"1,203636163289062E+15", "-123,4567", "12345,6789", "0,123456789012", "1,234567890123E-13", "1,5"},
        {"2,5", "-1", "100", "0,5", "1E-13", "999999999999999"},
    };
    const QString archive = out.filePath(S("wide.qvb"));
    {
        const fixtures::ScopedSession english("en_US");
        fixtures::CsvFile csv;
        for (const char* tag : {"Peta", "Neg", "Mid", "Small", "Tiny", "Plain"})
            csv.columns.push_back({S(tag), S("u")});
        for (const auto& row : file) {
            QStringList cells;
            for (const char* cell : row)
                cells << S(cell);
            csv.rows.push_back(cells);
        }
        ASSERT_EQ(window->LoadFileDataCsv(files.write(S("wide.csv"), csv.build())), LoadResult::Loaded);
        saveArchive(archive);
    }
    const fixtures::ScopedSession german("de_DE");
    ASSERT_TRUE(window->ArchiveSaveLoad(1, archive));
    frmItiran* l = openList();
    ASSERT_NE(l, nullptr);
    const platform::Grid& g = *l->vaSpread1;
    ASSERT_EQ(g.maxRows(), 2);
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 6; ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r + 1 << " channel " << c + 1);
            QString text;
            EXPECT_TRUE(window->spreadReadData().GetText(2 * (c + 1), r + 1, text));
            EXPECT_EQ(text.toStdString(), texts[r][c]);
            EXPECT_EQ(g.text(c + 2, r + 1).toStdString(), listed[r][c]);
            EXPECT_EQ(window->trendChart().chartGroup().series(c + 1).y(r + 1), vb::StoredNumber(S(file[r][c])).value_or(-1));
        }
    }
    if (!fixtures::picturesFolder().isEmpty()) {
        l->resize(1000, 200);
        QApplication::processEvents();
        EXPECT_TRUE(l->grab().save(QDir(fixtures::picturesFolder()).filePath(S("data_list_wide_numbers.png"))));
    }
    delete l;
}
