// The files the program keeps and reads back (the analysis archive with its data, pen strokes and
// comments, the sample list's CSV export, the multi-scale backup, the graph profile, the download
// settings) written in one session and read in another, German against English and Japanese:
// the same values, times and dates. Files as earlier builds wrote them (the writing session's
// decimal mark and date order) read the recorded values and times too.
#include "SampleListSupport.h"

#include "appearance/Profile.h"
#include "channelsettings/frmMultiScaleSet.h"
#include "datafiles/BackupRecords.h"
#include "datafiles/ScaleText.h"
#include "datafiles/clsStorage.h"
#include "ftp/FtpSettings.h"
#include "ftp/RecorderDownload.h"
#include "platform/chart/Chart.h"
#include "platform/grid/Grid.h"

#include <QDateTime>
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
    // English where a day above 12 tells the order; English dates that never tell are refused.
    struct Export {
        const char* bytes;
        std::optional<QDateTime> start; // nothing: refused with the reason
    };
    const QDateTime march13(QDate(2014, 3, 13), QTime(23, 59, 58), QTimeZone::utc());
    const QDateTime march5(QDate(2014, 3, 5), QTime(10, 20, 30), QTimeZone::utc());
    const Export exports[] = {
        {";Time;TEMP [degC]\r\n05.03.2014;10:20:30;20,0\r\n05.03.2014;10:20:31;21,5\r\n", march5},
        {",Time,TEMP [degC]\r\n2014/03/05,10:20:30,20.0\r\n2014/03/05,10:20:31,21.5\r\n", march5},
        {",Time,TEMP [degC]\r\n03/13/2014,23:59:58,20.0\r\n03/13/2014,23:59:59,21.5\r\n", march13},
        {",Time,TEMP [degC]\r\n13/03/2014,23:59:58,20.0\r\n13/03/2014,23:59:59,21.5\r\n", march13},
        {",Time,TEMP [degC]\r\n03/05/2014,10:20:30,20.0\r\n03/05/2014,10:20:31,21.5\r\n", std::nullopt},
    };
    for (const char* reader : {"en_US", "de_DE", "ja_JP"}) {
        fixtures::ServicesUnder session{reader};
        for (const Export& x : exports) {
            SCOPED_TRACE(std::string(reader) + " " + x.bytes);
            const QString path = files.write(S("earlier.csv"), QByteArray(x.bytes));
            const size_t shownBefore = messages.shown().size();
            if (!x.start) {
                EXPECT_EQ(window->LoadFileDataCsv(path), LoadResult::Refused);
                ASSERT_GT(messages.shown().size(), shownBefore);
                EXPECT_TRUE(messages.shown().back().text.contains(GetLangText(641))) << messages.shown().back().text.toStdString();
                continue;
            }
            ASSERT_EQ(window->LoadFileDataCsv(path), LoadResult::Loaded);
            EXPECT_EQ(Slot(kSlot).gStartTime.toQDateTime(), *x.start);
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
