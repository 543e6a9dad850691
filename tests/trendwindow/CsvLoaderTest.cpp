#include "trendwindow/BinaryLoader.h"
#include "datafiles/TrendSlot.h"
#include "trendwindow/WindowProgress.h"
#include "trendwindow/frmScrollTime.h"

#include "workspace/OpenFileSet.h"
#include "app/OpenWindows.h"
#include "datafiles/BackupRecords.h"
#include "datafiles/WindowTables.h"
#include "datafiles/clsStorage.h"
#include "fixtures/CsvFiles.h"
#include "fixtures/FoundationFixtures.h"
#include "fixtures/RecorderFiles.h"
#include "LoaderTestSupport.h"
#include "trendwindow/graph/DisplayStyle.h"
#include "platform/chart/Chart.h"
#include "foundation/Language.h"
#include "foundation/MousePointer.h"
#include "foundation/Progress.h"
#include "platform/locale/LocaleInfo.h"
#include "workspace/UnreadableFiles.h"

#include <QApplication>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace datafiles;
using fixtures::CsvColumn;
using fixtures::CsvFile;

namespace chart = platform::chart;

namespace {

constexpr int16_t kSlot = 4;
constexpr size_t kIndex = kSlot - 1;
const vb::Date Noon(45296.5); // 2024-01-05 12:00:00

QString S(const char* text) { return QString::fromUtf8(text); }

// The alarm text of row i of the alarm fixture: level L has kind (i + L - 1) mod 5 + 1, so five
// rows use every token of every level.
QString alarmText(int i)
{
    QStringList tokens;
    for (int level = 1; level <= 4; ++level)
        tokens << CsvFile::alarmToken(level, (i + level - 1) % 5 + 1);
    return tokens.join(QLatin1Char(' '));
}

// A small valid file: two channels, three rows.
CsvFile smallFile()
{
    CsvFile f;
    f.columns = {{S("A"), S("V")}, {S("B"), S("mA")}};
    f.rows = {{S("1"), S("2")}, {S("3"), S("4")}, {S("5"), S("6")}};
    return f;
}

// What a window shows of a load, one "name=value" entry each, to tell whether a later load
// changed it.
std::vector<std::string> windowState(frmScrollTime& w)
{
    const auto text = [](const QString& name, const QString& value) { return (name + u'=' + value).toStdString(); };
    const clsStorage& t = w.spreadReadData();
    return {text(S("caption"), w.windowTitle()),
            text(S("title"), Slot(kSlot).gWindowTitle),
            text(S("start"), QString::number(Slot(kSlot).gStartTime.serial, 'f', 6)),
            text(S("interval"), QString::number(Slot(kSlot).gInterval)),
            text(S("points"), QString::number(Slot(kSlot).gDataCount)),
            text(S("channels"), QString::number(Slot(kSlot).gChCount)),
            text(S("table"), QStringLiteral("%1 x %2").arg(t.MaxRows()).arg(t.MaxCols())),
            text(S("first cell"), cell(t, 2, 1)),
            text(S("tag"), Slot(kSlot).gFileHeader[1].Tag),
            text(S("low"), Slot(kSlot).gChannelTable[1].ScaleLow),
            text(S("comments"), QString::number(TrMdiForm::instance().MessageSet.rowCount()))};
}

class CsvLoader : public ::testing::Test {
protected:
    void TearDown() override
    {
        ResetLoaderState();
    }
    LoadResult load(const QByteArray& bytes, const QString& name = S("data.csv"))
    {
        return window.LoadFileDataCsv(folder.write(name, bytes));
    }
    // The message of a refusal of the file load() reads: its text, then the file.
    QString refusedText(int text, const QString& name = S("data.csv")) const
    {
        return GetLangText(text) + u'\n' + folder.path(name);
    }
    // Loads a valid file first, then (after `between`) the given one, which must leave the
    // window as it was.
    void expectUnchanged(const QByteArray& bytes, LoadResult result, const QString& message,
                         const std::function<void()>& between = {})
    {
        ASSERT_EQ(load(smallFile().build(), S("before.csv")), LoadResult::Loaded);
        const auto before = windowState(window);
        if (between)
            between();
        const size_t shown = messages.shown().size();
        EXPECT_EQ(load(bytes), result);
        EXPECT_EQ(windowState(window), before);
        if (message.isEmpty()) {
            EXPECT_EQ(messages.shown().size(), shown);
        } else {
            ASSERT_EQ(messages.shown().size(), shown + 1);
            EXPECT_EQ(messages.shown().back().text, message);
        }
        EXPECT_TRUE(window.uiEnabled());
        EXPECT_FALSE(window.loading());
        EXPECT_EQ(window.hourGlassCount(), 0);
    }

    fixtures::ScopedProgramFolder program;
    // The language table is in place before the window reads its first text.
    bool languageTable = (program.writeFile(S("langQV.txt"), fixtures::tagLanguageTable(700)), true);
    fixtures::ServicesUnder services;
    fixtures::ScopedWorkFolders work;
    fixtures::RecorderFolder folder;
    fixtures::MessageRecorder messages;
    frmScrollTime window{kSlot};
};

TEST_F(CsvLoader, CellsTagsUnitsScalesAlarmsAndComments)
{
    CsvFile f;
    f.columns = {{S("TI-1"), S("degC")}, {S("FI-2"), {}}, {S("TX"), S("")}, {S("TI-1"), {}, true}};
    f.startTenths = 2;
    f.intervalMs = 500;
    f.rows = {{S("1.5"), S("3"), S("x"), alarmText(0)},   {S("2.25"), S(""), S("7"), alarmText(1)},
              {S("-3"), S("7.25"), S("-2"), alarmText(2)}, {S("0.125"), S("-1"), S("1.5"), alarmText(3)},
              {S("123456789"), S("2"), S("3"), alarmText(4)}, {S("1"), S("2"), S("3"), S("")}};
    f.comments = {{Noon, 5, S("start")}, {vb::DateAdd(S("s"), 2, Noon), -1, S("later")}};
    f.lineEnd = "\n";
    ASSERT_EQ(load(f.build(), S("plant.csv")), LoadResult::Loaded);
    EXPECT_TRUE(messages.shown().empty());

    const clsStorage& t = window.spreadReadData();
    EXPECT_EQ(t.MaxRows(), 6);
    EXPECT_EQ(t.MaxCols(), 6); // the alarm column after the last value column is not a channel
    EXPECT_EQ(Slot(kSlot).gChCount, 3);
    EXPECT_EQ(Slot(kSlot).gDataChCount, 3);
    EXPECT_EQ(Slot(kSlot).gDataCount, 6);
    EXPECT_EQ(Slot(kSlot).gInterval, 500);
    EXPECT_EQ(Slot(kSlot).gStartTime, Noon);
    EXPECT_EQ(Slot(kSlot).gStartMsec, 200);
    EXPECT_EQ(Slot(kSlot).gWindowTitle, S("plant.csv"));
    EXPECT_EQ(window.windowTitle(), S("plant.csv"));
    EXPECT_EQ(window.fileSet().mFileType, DataFileType::CSV);

    struct Cell {
        int col, row;
        const char* text;
    } cells[] = {{2, 1, "1.5"},  {4, 2, ""},       {6, 1, "x"},    {2, 5, "123456789"}, {2, 4, "0.125"},
                 {1, 1, "1234"}, {1, 2, "2345"},   {1, 3, "3451"}, {1, 4, "4512"},     {1, 5, "5123"},
                 {1, 6, "0000"}, {3, 1, "0000"},   {5, 3, "0000"}};
    for (const Cell& c : cells) {
        SCOPED_TRACE(testing::Message() << "column " << c.col << " row " << c.row);
        EXPECT_EQ(cell(t, c.col, c.row), S(c.text));
    }

    struct Channel {
        int k;
        const char *tag, *unit, *low, *high;
        int decimals;
    } channels[] = {
        {1, "TI-1", "degC", "-3", "123456789", 3},
        {2, "FI-2", "", "-1", "100", 2}, // the blank cell set 0 to 100 before
        {3, "TX", "", "-2", "100", 1},    // "x" set 0 to 100 with 1 decimal
    };
    for (const Channel& c : channels) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(Slot(kSlot).gFileHeader[c.k].Tag, FixedWidth(S(c.tag), 16));
        EXPECT_EQ(Slot(kSlot).gFileHeader[c.k].Unit, FixedWidth(S(c.unit), 8));
        EXPECT_EQ(Slot(kSlot).gChannelTable[c.k].ScaleLow, S(c.low));
        EXPECT_EQ(Slot(kSlot).gChannelTable[c.k].ScaleHigh, S(c.high));
        EXPECT_EQ(Slot(kSlot).gChannelTable[c.k].Decimals, c.decimals);
    }
    EXPECT_EQ(Slot(kSlot).gChannelTable[4].ScaleLow, UnsetScaleLow());

    const TextTable& comments = TrMdiForm::instance().MessageSet;
    ASSERT_EQ(comments.rowCount(), 2);
    EXPECT_EQ(comments.cell(1, 1), S("2024/01/05 12:00:00")); // kept as a stored date text
    EXPECT_EQ(comments.cell(1, 2), S("500"));
    EXPECT_EQ(comments.cell(1, 3), S("start"));
    EXPECT_EQ(comments.cell(1, 4), S("5"));
    EXPECT_EQ(comments.cell(2, 1), S("2024/01/05 12:00:02"));
    EXPECT_EQ(comments.cell(2, 2), S("0"));
}

TEST_F(CsvLoader, ScaleEndsAndCommentsOfLargeFilesOutliveTheFileBytes)
{
    // The ends lie in the middle of chunks that are read quickly, whose bytes are given back
    // while later chunks are still read; the last chunk's bytes go back up to the comments.
    constexpr int rows = 60000;
    QByteArray bytes = "Date,Time,A [V]\r\n";
    const QByteArray date = CsvFile::dateText(Noon).toLatin1();
    for (int r = 1; r <= rows; ++r) {
        const QByteArray a = r == 8000 ? "-3.25" : r == 24000 ? "9.75" : "1";
        bytes += date + (r == 1 ? ",12:00:00," : ",12:00:01,") + a + "\r\n";
    }
    // Comments over several pages of the file.
    bytes += "\r\nComment\r\nDate,Time,Text\r\n";
    constexpr int notes = 300;
    for (int n = 1; n <= notes; ++n)
        bytes += date + ",12:00:02.5,note " + QByteArray::number(n) + "\r\n";
    ASSERT_EQ(load(bytes), LoadResult::Loaded);
    EXPECT_EQ(Slot(kSlot).gChannelTable[1].ScaleLow, S("-3.25"));
    EXPECT_EQ(Slot(kSlot).gChannelTable[1].ScaleHigh, S("9.75"));
    EXPECT_EQ(cell(window.spreadReadData(), 2, 8000), S("-3.25"));
    EXPECT_EQ(cell(window.spreadReadData(), 2, 60000), S("1"));
    const TextTable& comments = TrMdiForm::instance().MessageSet;
    ASSERT_EQ(comments.rowCount(), notes);
    for (int n = 1; n <= notes; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(comments.cell(n, 1), S("2024/01/05 12:00:02"));
        EXPECT_EQ(comments.cell(n, 2), S("500"));
        EXPECT_EQ(comments.cell(n, 3), S("note %1").arg(n));
    }
}

TEST_F(CsvLoader, LargeFilesGiveWhatSmallOnesGive)
{
    // Enough rows for several chunks of work; the rare cells lie in different chunks. The chunk
    // of "x" has given bytes of the file back before it (C makes the rows long enough).
    constexpr int rows = 40000;
    QByteArray bytes = "Date,Time,A [V],B [V],C [V],A AL\r\n";
    const QByteArray date = CsvFile::dateText(Noon).toLatin1();
    const QByteArray alarm = CsvFile::alarmToken(1, 2).toLatin1();
    for (int r = 1; r <= rows; ++r) {
        const QByteArray a = r == 5 ? "-7" : r == 32000 ? "x" : r == 33000 ? "250.25" : r == 35000 ? "-0.5" : "1.5";
        const QByteArray b = r == 39999 ? "1.23456789012" : "3";
        bytes += date + (r == 1 ? ",12:00:00," : ",12:00:01,") + a + ',' + b + ",-1000.125," +
                 (r == 36000 ? alarm : QByteArray()) + "\r\n";
    }
    ASSERT_EQ(load(bytes), LoadResult::Loaded);
    const clsStorage& t = window.spreadReadData();
    EXPECT_EQ(t.MaxRows(), rows);
    struct Cell {
        int col, row;
        const char* text;
    } cells[] = {{2, 5, "-7"}, {2, 32000, "x"}, {2, 40000, "1.5"}, {4, 39999, "1.23456789012"},
                 {1, 36000, "2000"}, {1, 35999, "0000"}, {3, 36000, "0000"},
                 // Rows of the chunk of "x" before it: read quickly (their bytes given back), then
                 // read again in full from the file.
                 {2, 16385, "1.5"}, {4, 31999, "3"}, {6, 17000, "-1000.125"}};
    for (const Cell& c : cells) {
        SCOPED_TRACE(testing::Message() << "column " << c.col << " row " << c.row);
        EXPECT_EQ(cell(t, c.col, c.row), S(c.text));
    }
    // "x" set 0 to 100 and forgot -7; later numbers widen from there.
    EXPECT_EQ(Slot(kSlot).gChannelTable[1].ScaleLow, S("-0.5"));
    EXPECT_EQ(Slot(kSlot).gChannelTable[1].ScaleHigh, S("250.25"));
    EXPECT_EQ(Slot(kSlot).gChannelTable[1].Decimals, 2);
    EXPECT_EQ(Slot(kSlot).gChannelTable[2].ScaleLow, S("1.23456789012"));
    EXPECT_EQ(Slot(kSlot).gChannelTable[2].ScaleHigh, S("3"));
    EXPECT_EQ(Slot(kSlot).gChannelTable[2].Decimals, 4);

    // The chart shows what the cells hold, in the chunks read quickly as in those read in full
    // (the file's longer number whole; a hole for "x").
    const platform::chart::ChartGroup group = window.widgets().Chart2D1[0]->chartGroup();
    for (int s = 1; s <= 2; ++s) {
        SCOPED_TRACE(testing::Message() << "series " << s);
        ASSERT_EQ(group.series(s).pointCount(), rows);
        int wrong = 0;
        for (int r = 1; r <= rows; ++r) {
            double v = 0;
            const double expected = t.GetNumber(2 * s, r, v) ? v : platform::chart::kHole;
            if (group.series(s).y(r) != expected && ++wrong <= 3)
                ADD_FAILURE() << "row " << r << ": " << group.series(s).y(r) << " instead of " << expected;
        }
    }
    EXPECT_EQ(group.series(2).y(39999), 1.23456789012);
    EXPECT_EQ(group.series(1).y(32000), platform::chart::kHole);
}

TEST_F(CsvLoader, ChannelsReplaceThoseOfTheLoadBefore)
{
    CsvFile many = fixtures::numericCsv(13, 3);
    ASSERT_EQ(load(many.build()), LoadResult::Loaded);
    EXPECT_EQ(Slot(kSlot).gChCount, 13);
    EXPECT_EQ(Slot(kSlot).gFileHeader[13].Color, Slot(kSlot).gFileHeader[1].Color);
    EXPECT_NE(Slot(kSlot).gFileHeader[2].Color, Slot(kSlot).gFileHeader[1].Color);
    ASSERT_EQ(load(smallFile().build()), LoadResult::Loaded);
    EXPECT_EQ(Slot(kSlot).gChCount, 2);
    EXPECT_EQ(window.spreadReadData().MaxCols(), 4);
    EXPECT_EQ(Slot(kSlot).gChannelTable[3].ScaleLow, UnsetScaleLow());
    EXPECT_EQ(TrMdiForm::instance().MessageSet.rowCount(), 0);
}

TEST_F(CsvLoader, DatesInTheUserLocaleOrder)
{
    struct Case {
        const char* locale;
        const char* date;
        const char* lineEnd;
    } cases[] = {{"ja_JP", "2024/01/05", "\r\n"}, {"de_DE", "05.01.2024", "\n"},
                 {"en_US", "01/05/2024", "\r\n"},   {"en_GB", "05/01/2024", "\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        platform::ScopedUserLocale locale(platform::LocaleInfo::fromName(S(c.locale)));
        const QString date = S(c.date);
        const QByteArray bytes = (S("Date,Time,A [V]") + S(c.lineEnd) + date + S(",12:00:00.3,10") + S(c.lineEnd) + date
                                  + S(",12:00:02.3,20") + S(c.lineEnd) + date + S(",12:00:04.3,30") + S(c.lineEnd))
                                     .toLatin1();
        ASSERT_EQ(load(bytes), LoadResult::Loaded);
        EXPECT_EQ(Slot(kSlot).gStartTime, Noon);
        EXPECT_EQ(Slot(kSlot).gStartMsec, 300);
        EXPECT_EQ(Slot(kSlot).gInterval, 2000);
        EXPECT_EQ(Slot(kSlot).gDataCount, 3);
        EXPECT_EQ(cell(window.spreadReadData(), 2, 3), S("30"));
    }
}

// The recorders write "." as their decimal point whatever the user's settings: the chart plots
// what the file holds, and the cells and scale ends are number texts of the user's settings (as
// they are read back), also where the scales label the axis.
TEST_F(CsvLoader, FileDecimalPointUnderAnyLocale)
{
    for (const char* name : {"en_US", "de_DE", "fr_FR", "de_CH"}) {
        SCOPED_TRACE(name);
        platform::ScopedUserLocale locale(platform::LocaleInfo::fromName(S(name)));
        const auto local = [](const char* text) { return S(text).replace(u'.', platform::userLocale().decimalSeparator); };
        CsvFile f;
        f.columns = {{S("TI"), S("degC")}, {S("P"), S("bar")}};
        f.rows = {{S("100.1"), S("1.5E+01")}, {S("220"), S("-0.25")}, {S("150.25"), S("12.3456789")}};
        ASSERT_EQ(load(f.build()), LoadResult::Loaded);
        EXPECT_TRUE(messages.shown().empty());

        const clsStorage& t = window.spreadReadData();
        struct Cell {
            int col, row;
            const char* text;
            double value;
        } cells[] = {{2, 1, "100.1", 100.1},    {2, 2, "220", 220},     {2, 3, "150.25", 150.25},
                     {4, 1, "1.5E+01", 15},      {4, 2, "-0.25", -0.25}, {4, 3, "12.3456789", 12.3456789}};
        const chart::ChartGroup group = window.widgets().Chart2D1[0]->chartGroup();
        for (const Cell& c : cells) {
            SCOPED_TRACE(testing::Message() << "column " << c.col << " row " << c.row);
            EXPECT_EQ(cell(t, c.col, c.row), local(c.text));
            EXPECT_EQ(group.series(c.col / 2).y(c.row), c.value);
        }
        struct Scale {
            int k;
            const char *low, *high;
            double lowValue, highValue;
        } scales[] = {{1, "100.1", "220", 100.1, 220}, {2, "-0.25", "1.5E+01", -0.25, 15}};
        for (const Scale& c : scales) {
            SCOPED_TRACE(c.k);
            EXPECT_EQ(Slot(kSlot).gChannelTable[c.k].ScaleLow, local(c.low));
            EXPECT_EQ(Slot(kSlot).gChannelTable[c.k].ScaleHigh, local(c.high));
            EXPECT_EQ(vb::CDbl(Slot(kSlot).gChannelTable[c.k].ScaleLow), c.lowValue);
            EXPECT_EQ(vb::CDbl(Slot(kSlot).gChannelTable[c.k].ScaleHigh), c.highValue);
        }

        // With the slot's scales on, the series hold percent of the channel's scale and the Y
        // axis is labelled in the channel's values.
        MultiScaleBakRecord multi;
        multi.ScaleFlag = -1;
        multi.ScaleMode = 2;
        ASSERT_TRUE(SaveMultiScaleBak(kSlot, multi));
        ASSERT_EQ(load(f.build()), LoadResult::Loaded);
        EXPECT_EQ(Slot(kSlot).gScaleSetting.ScaleMode, 2);
        EXPECT_NEAR(group.series(1).y(1), 0.0, 1e-4);
        EXPECT_NEAR(group.series(1).y(2), 100.0, 1e-4);
        const std::vector<chart::ValueLabel> labels = window.widgets().Chart2D1[0]->axis(chart::AxisId::Y).valueLabels();
        ASSERT_FALSE(labels.empty());
        for (const chart::ValueLabel& label : labels) {
            SCOPED_TRACE(label.text.toStdString());
            const double value = vb::CDbl(label.text);
            EXPECT_GE(value, 100.0);
            EXPECT_LE(value, 220.0);
            EXPECT_NEAR(label.position, (value - 100.1) / (220 - 100.1) * 100, 0.5);
        }
        multi = MultiScaleBakRecord{};
        ASSERT_TRUE(SaveMultiScaleBak(kSlot, multi));
        Slot(kSlot).gScaleSetting = ScaleSetting{};
    }
}

TEST_F(CsvLoader, MalformedFilesLeaveTheWindowAsItWas)
{
    const QString row1 = CsvFile::dateText(Noon) + S(",12:00:00,");
    const QString row2 = CsvFile::dateText(Noon) + S(",12:00:01,");
    const auto lines = [](const QStringList& l) { return (l.join(S("\r\n")) + S("\r\n")).toLatin1(); };
    CsvFile ragged = smallFile();
    ragged.rows[2] = {S("5")};
    CsvFile closeRows = smallFile();
    closeRows.startTenths = 0;
    closeRows.intervalMs = 0;
    CsvFile backwards = smallFile();
    backwards.intervalMs = -1000;

    struct Case {
        const char* name;
        QByteArray bytes;
        int text;
    } cases[] = {
        {"no header", lines({row1 + S("1"), row2 + S("2")}), 491},
        {"header only", lines({S("Date,Time,A [V]")}), 491},
        {"a single row", lines({S("Date,Time,A [V]"), row1 + S("1")}), 491},
        {"no value column", lines({S("Date,Time,A AL"), row1 + S("1"), row2 + S("2")}), 491},
        {"time not a time", lines({S("Date,Time,A [V]"), CsvFile::dateText(Noon) + S(",noon,1"), row2 + S("2")}), 491},
        {"date not a date", lines({S("Date,Time,A [V]"), S("someday,12:00:00,1"), row2 + S("2")}), 491},
        {"ragged row", ragged.build(), 491},
        {"same time twice", closeRows.build(), 491},
        {"rows going back", backwards.build(), 491},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectUnchanged(c.bytes, LoadResult::Refused, refusedText(c.text));
    }
    // Files that cannot be read are named with the reason.
    expectUnchanged(QByteArray(), LoadResult::Refused,
                    GetLangText(unreadable::kOneFile) + u'\n' + folder.path(S("data.csv")) + QStringLiteral(": ")
                        + GetLangText(unreadable::kEmpty));
    SCOPED_TRACE("missing file");
    ASSERT_EQ(load(smallFile().build(), S("before.csv")), LoadResult::Loaded);
    const auto before = windowState(window);
    EXPECT_EQ(window.LoadFileDataCsv(folder.path(S("none.csv"))), LoadResult::Refused);
    EXPECT_EQ(windowState(window), before);
    EXPECT_EQ(messages.shown().back().text, GetLangText(unreadable::kOneFile) + u'\n' + folder.path(S("none.csv"))
                                                + QStringLiteral(": ") + GetLangText(unreadable::kMissing));
}

// The program's export quotes a tag or a comment that holds a line break: the quoted field runs
// across the line end, whether the file's lines end in CR LF or LF, in the "," and the ";" form.
TEST_F(CsvLoader, QuotedTagsAndCommentsRunAcrossLineEnds)
{
    struct Case {
        const char* name;
        const char* lineEnd;
        const char* inside; // the line break inside the quotes
        char separator;
    } cases[] = {{"CR LF", "\r\n", "\r\n", ','}, {"LF", "\n", "\n", ','}, {"LF inside CR LF", "\r\n", "\n", ','},
                 {"semicolons", "\r\n", "\r\n", ';'}, {"semicolons, LF", "\n", "\n", ';'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString br = S(c.inside);
        const QStringList lines = {
            S(",Time,\"TE%1MP [degC]\",FLOW").arg(br),
            S("2024/01/05,12:00:00,1.5,2"),
            S("2024/01/05,12:00:01,2.5,3"),
            S("2024/01/05,12:00:02,3.5,4"),
            QString(),
            S("[Comments]"),
            S("Date,Time,Comment"),
            S("2024/01/05,12:00:01,\"one%1two\"").arg(br),
            S("2024/01/05,12:00:02,\"say \"\"hi\"\",%1then go\"").arg(br),
        };
        QString text = lines.join(S(c.lineEnd)) + S(c.lineEnd);
        if (c.separator == ';') {
            // The ";" form: fields by ";", decimal commas; the commas inside quotes stay.
            text.replace(S(","), S(";")).replace(S("1;5"), S("1,5")).replace(S("2;5"), S("2,5")).replace(S("3;5"), S("3,5"));
            text.replace(S("hi\"\";"), S("hi\"\","));
        }
        ASSERT_EQ(load(text.toUtf8()), LoadResult::Loaded) << messages.shown().back().text.toStdString();
        EXPECT_EQ(Slot(kSlot).gChCount, 2);
        EXPECT_EQ(Slot(kSlot).gDataCount, 3);
        EXPECT_EQ(Slot(kSlot).gStartTime, Noon);
        EXPECT_EQ(Slot(kSlot).gFileHeader[1].Tag, FixedWidth(S("TE%1MP [degC]").arg(br), 16));
        EXPECT_EQ(Slot(kSlot).gFileHeader[2].Tag, FixedWidth(S("FLOW"), 16));
        double value = 0;
        EXPECT_TRUE(window.spreadReadData().GetNumber(2, 3, value));
        EXPECT_EQ(value, 3.5);
        EXPECT_TRUE(window.spreadReadData().GetNumber(4, 3, value));
        EXPECT_EQ(value, 4.0);
        const TextTable& comments = TrMdiForm::instance().MessageSet;
        ASSERT_EQ(comments.rowCount(), 2);
        EXPECT_EQ(comments.cell(1, 1), S("2024/01/05 12:00:01"));
        EXPECT_EQ(comments.cell(1, 3), S("one%1two").arg(br));
        EXPECT_EQ(comments.cell(2, 1), S("2024/01/05 12:00:02"));
        EXPECT_EQ(comments.cell(2, 3), S("say \"hi\",%1then go").arg(br));
    }
}

TEST_F(CsvLoader, OnlyTheSamplesPerChannelAreLimited)
{
    const QByteArray date = CsvFile::dateText(Noon).toLatin1();
    // 3 channels x 1,200,001 rows: more channel-points than the limit in total, and they load.
    QByteArray bytes = "Date,Time,A [V],B [V],C [V]\r\n";
    bytes += date + ",12:00:00,1,2,3\r\n";
    const QByteArray row = date + ",12:00:01,1,2,3\r\n";
    bytes.reserve(bytes.size() + row.size() * 1200000);
    for (int r = 1; r < 1200001; ++r)
        bytes += row;
    ASSERT_EQ(load(bytes), LoadResult::Loaded);
    EXPECT_EQ(Slot(kSlot).gDataCount, 1200001);
    EXPECT_EQ(Slot(kSlot).gChCount, 3);
    bytes.clear();
    bytes.squeeze();

    // One channel of 3,600,000 rows is refused before a value is read: rows that hold no sample
    // at all would give another message if they were.
    QByteArray one = "Date,Time,A [V]\r\n" + date + ",12:00:00,1\r\n" + date + ",12:00:01,2\r\n";
    one += QByteArray("x\r\n").repeated(3600000 - 2);
    expectUnchanged(one, LoadResult::Refused, refusedText(578));
}

TEST_F(CsvLoader, MoreThan128ChannelsAsks)
{
    CsvFile wide = fixtures::numericCsv(130, 2);
    const QString question = GetLangText(492) + S("\n\n") + GetLangText(490);
    messages.press(1); // No
    expectUnchanged(wide.build(), LoadResult::Cancelled, question);

    messages.press(0); // Yes
    ASSERT_EQ(load(wide.build()), LoadResult::Loaded);
    EXPECT_EQ(messages.shown().back().title, GetLangText(268));
    EXPECT_EQ(Slot(kSlot).gChCount, 128);
    EXPECT_EQ(window.spreadReadData().MaxCols(), 256);
}

TEST_F(CsvLoader, CancelConfirmedLeavesTheWindowAsItWas)
{
    Slot(kSlot).gLoadCancel = true;
    messages.press(1); // Cancel: go on
    ASSERT_EQ(load(smallFile().build(), S("first.csv")), LoadResult::Loaded);
    EXPECT_EQ(messages.shown().back().text, GetLangText(574));

    expectUnchanged(fixtures::numericCsv(3, 4).build(), LoadResult::Cancelled, GetLangText(574), [this] {
        Slot(kSlot).gLoadCancel = true;
        messages.press(0); // OK: stop
    });
}

TEST_F(CsvLoader, SavedDisplayStyleOrTheDefault)
{
    ASSERT_EQ(load(smallFile().build()), LoadResult::Loaded);
    // No record yet: the default style, not a zero record (a black chart).
    EXPECT_EQ(window.widgets().Chart2D1[0]->chartArea().plotBackground(), chart::rgb(255, 255, 255));
    TrndBakRecord saved = DefaultTrndBak();
    saved.PlotAreaColor = {0xC0C0C0, 0xFFFFFF};
    ASSERT_TRUE(SaveTrndBak(kSlot, saved));
    ASSERT_EQ(load(smallFile().build()), LoadResult::Loaded);
    EXPECT_EQ(window.widgets().Chart2D1[0]->chartArea().plotBackground(), chart::Rgb(0xC0C0C0));
}

TEST_F(CsvLoader, HandedOverCsvIsLoadedWhenTheWindowShows)
{
    window.handOver(HandOverFor(SingleFileSet(folder.write(S("handed.csv"), smallFile().build()), DataFileType::CSV), false));
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(Slot(kSlot).gDataCount, 3);
    EXPECT_EQ(cell(window.spreadReadData(), 4, 3), S("6"));
    EXPECT_EQ(Slot(kSlot).gWindowTitle, S("handed.csv"));
    window.close();
}

} // namespace
