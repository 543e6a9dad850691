/*
 * Builds record files in memory, writes them to a folder, loads them through a scroll window and
 * checks the value table, the slot's shared state, the chart and the messages. Most tests go from
 * load to loadBytes, which stores the files, fills the window's file set and calls the loader; the
 * last one also enters by hand-over and by the general load call. Slot 7 and the form's comment
 * table lie outside the window, so tests read results there as well as in the window. Loads that
 * are refused or cancelled must pass one common check for an empty, usable window.
 */
#include "LoaderTestSupport.h"
#include "datafiles/TrendSlot.h"
#include "trendwindow/frmScrollTime.h"

#include "workspace/OpenFileSet.h"
#include "datafiles/ColorMaps.h"
#include "foundation/Language.h"
#include "platform/chart/Chart.h"
#include "workspace/UnreadableFiles.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace datafiles;
namespace chart = platform::chart;

namespace {

constexpr int16_t kSlot = 7;
constexpr size_t kIndex = kSlot - 1;
const QDateTime kFirst(QDate(2014, 3, 5), QTime(10, 20, 30));

// `channels` channels "TAG1".. with unit "mm", scale 0..100.0 and one decimal; `records` records
// `step` seconds apart from `first`; value of record k, channel c: 100 x file + k + c / 10.
fixtures::WzmFile wzm(int file, const QDateTime& first, int records, int channels = 2, int step = 1)
{
    // The value tells where a cell came from, with records and channels counted from 0: 202.2 is
    // file 2, record 2, channel 2. Scale end 1000 with one decimal is 100.0.
    fixtures::WzmFile f;
    for (int c = 0; c < channels; ++c)
        f.channels.push_back({QByteArray("TAG") + QByteArray::number(c + 1), "mm", 0, 1000, 1});
    f.addRecords(first, step, records, [file](int k, int c) { return float(100 * file + k) + float(c) / 10; });
    return f;
}

using loader_test::cell;

class RecordLoader : public loader_test::LoaderTest {
protected:
    // Names files by their place in the set, R1.WZM first. The refusal test rebuilds the same
    // names for its expected messages.
    QStringList write(const std::vector<QByteArray>& files)
    {
        QStringList paths;
        for (size_t i = 0; i < files.size(); ++i)
            paths << folder.write(QStringLiteral("R%1.WZM").arg(i + 1), files[i]);
        return paths;
    }
    // Hands the files to the window as its file set and loads it.
    LoadResult load(const std::vector<fixtures::WzmFile>& files)
    {
        std::vector<QByteArray> bytes;
        for (const auto& f : files)
            bytes.push_back(f.build());
        return loadBytes(bytes);
    }
    // Sets names and count anew for every load. Both are needed, because a refused load leaves the
    // count at 0.
    LoadResult loadBytes(const std::vector<QByteArray>& files)
    {
        window.fileSet().mFileNames = write(files);
        window.fileSet().mFileCount = int32_t(files.size());
        return window.LoadFileDataQVB(window.fileSet());
    }
    // State expected after a load that did not finish: no rows, points, channels or files, and
    // every lock released. The wait cursor is counted, so each early way out of the loader has to
    // balance it, and the chart must have left its batch mode.
    void expectEmptyAndUnlocked()
    {
        EXPECT_EQ(window.spreadReadData().MaxRows(), 0);
        EXPECT_EQ(Slot(kSlot).gDataCount, 0);
        EXPECT_EQ(Slot(kSlot).gChCount, 0);
        EXPECT_EQ(window.fileSet().mFileCount, 0);
        EXPECT_TRUE(window.uiEnabled());
        EXPECT_FALSE(window.comboBusy());
        EXPECT_EQ(window.hourGlassCount(), 0);
        EXPECT_FALSE(window.widgets().Chart2D1[0]->isBatched());
    }

    frmScrollTime window{kSlot};
};

// Three channels with differing scale and decimals, ten records 2 seconds apart. The third channel
// has no decimals, which makes the rounding of halves visible: 12.5 is shown as 12 and 13.5 as 14.
TEST_F(RecordLoader, OneFileFillsTheTables)
{
    fixtures::WzmFile f = wzm(1, kFirst, 10, 3, 2);
    f.channels[0] = {"LEVEL-01", "m3/h", -50, 1500, 1};
    f.channels[2] = {"T", "degC", 0, 100, 0};
    f.records[3].values[2] = 12.5f; // halves go to even
    f.records[4].values[2] = 13.5f;
    TrMdiForm::instance().MessageSet.setRowCount(3); // left from an earlier load
    ASSERT_EQ(load({f}), LoadResult::Loaded);

    const clsStorage& t = window.spreadReadData();
    EXPECT_EQ(t.MaxRows(), 10);
    // Two storage columns per channel, alarm text before value text. Column 4 is therefore the
    // second channel's value, and its tenth record is 100 + 9 + 0.1 = 109.1.
    EXPECT_EQ(t.MaxCols(), 6);
    EXPECT_EQ(cell(t, 1, 1), QStringLiteral("0000"));
    EXPECT_EQ(cell(t, 2, 1), QStringLiteral("100.0"));
    EXPECT_EQ(cell(t, 4, 10), QStringLiteral("109.1"));
    EXPECT_EQ(cell(t, 6, 4), QStringLiteral("12"));
    EXPECT_EQ(cell(t, 6, 5), QStringLiteral("14"));
    EXPECT_EQ(Slot(kSlot).gStartTime, vb::Date::fromQDateTime(kFirst));
    EXPECT_EQ(Slot(kSlot).gStartMsec, 0);
    EXPECT_EQ(Slot(kSlot).gInterval, 2000);
    EXPECT_EQ(Slot(kSlot).gDataCount, 10);
    EXPECT_EQ(Slot(kSlot).gChCount, 3);
    EXPECT_EQ(Slot(kSlot).gDataChCount, 3);
    EXPECT_EQ(Slot(kSlot).gScrollMax, 10);
    EXPECT_EQ(window.fileSet().mFileType, DataFileType::WZM);
    EXPECT_EQ(Slot(kSlot).gWindowTitle, QStringLiteral("R1.WZM"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("R1.WZM"));

    const ColorMapOfQVSeries qv;
    struct Channel {
        QString tag, unit, low, high;
        int16_t decimals;
    };
    const Channel channels[] = {
        {"LEVEL-01", "m3/h", "-5", "150", 1}, {"TAG2", "mm", "0", "100", 1}, {"T", "degC", "0", "100", 0}};
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const Channel& c = channels[i - 1];
        EXPECT_EQ(Slot(kSlot).gFileHeader[i].Tag.trimmed(), c.tag);
        EXPECT_EQ(Slot(kSlot).gFileHeader[i].Unit.trimmed(), c.unit);
        // Colour numbers wrap after twelve channels: channel 12 takes number 0 and channel 13 the
        // same number 1 as channel 1.
        EXPECT_EQ(Slot(kSlot).gFileHeader[i].Color, qv.GetColor(i % 12));
        EXPECT_EQ(Slot(kSlot).gChannelTable[i].ScaleLow, c.low);
        EXPECT_EQ(Slot(kSlot).gChannelTable[i].ScaleHigh, c.high);
        EXPECT_EQ(Slot(kSlot).gChannelTable[i].Decimals, c.decimals);
    }
    // The entry behind the last channel must hold the unset scale, not a leftover of an earlier
    // load.
    EXPECT_EQ(Slot(kSlot).gChannelTable[4].ScaleLow, UnsetScaleLow());
    EXPECT_EQ(TrMdiForm::instance().MessageSet.rowCount(), 0); // record files carry no comments
    EXPECT_TRUE(window.uiEnabled());
    EXPECT_TRUE(window.dataOpened());
    EXPECT_EQ(window.hourGlassCount(), 0);
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(RecordLoader, JoinedFilesStandAtTheirOwnFirstStamps)
{
    struct Case {
        const char* name;
        int secondsAfterFirstFile; // start of file 2 after the start of file 1 (5 records)
        int rows;
        int secondFileRow; // row of file 2's first record
    };
    // With one record per second, file 2 begins at row seconds + 1 and fills three rows; the total
    // is the larger of 5 and its last row. At 9 seconds it fills rows 10 to 12 and leaves 6 to 9
    // empty; at 2 seconds it overwrites rows 3 to 5 and the total stays 5.
    const Case cases[] = {
        {"one interval after the last record", 5, 8, 6},
        {"on the last record, which it replaces", 4, 7, 5},
        {"after a gap", 9, 12, 10},
        {"within the first file", 2, 5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // File 2 has three channels against two in file 1, so the joined table must take the
        // larger number.
        ASSERT_EQ(load({wzm(1, kFirst, 5), wzm(2, kFirst.addSecs(c.secondsAfterFirstFile), 3, 3)}), LoadResult::Loaded);
        const clsStorage& t = window.spreadReadData();
        EXPECT_EQ(t.MaxRows(), c.rows);
        EXPECT_EQ(Slot(kSlot).gDataCount, c.rows);
        EXPECT_EQ(Slot(kSlot).gChCount, 3);
        // Looks at the row just before file 2. Up to row 5 it still holds file 1, as row 4 holds
        // 103.0; beyond that it lies in the gap and must be empty.
        EXPECT_EQ(cell(t, 2, c.secondFileRow - 1), c.secondFileRow - 1 <= 5 ? QString::number(100 + c.secondFileRow - 2) + ".0" : QString());
        EXPECT_EQ(cell(t, 2, c.secondFileRow), QStringLiteral("200.0"));
        EXPECT_EQ(cell(t, 6, c.secondFileRow + 2), QStringLiteral("202.2"));
        EXPECT_EQ(cell(t, 6, 1), QString()); // file 1 has no third channel
        EXPECT_TRUE(messages.shown().empty());
    }
}

TEST_F(RecordLoader, RefusedLoadsShowTheirMessageAndLeaveTheWindowEmpty)
{
    const QByteArray good = wzm(1, kFirst, 6).build();
    auto noChannels = wzm(1, kFirst, 6);
    noChannels.channelCountField = 0;
    auto badDecimals = wzm(1, kFirst, 6);
    badDecimals.channels[1].decimals = 7;
    auto broken = wzm(2, kFirst.addSecs(6), 9);
    // The seventh record moves from 6 to 8 seconds after the file's start, which breaks the
    // one-second interval.
    broken.records[6].stamp = fixtures::wzmStamp(kFirst.addSecs(6 + 8));
    auto badStamp = wzm(2, kFirst.addSecs(6), 9);
    // Month 13 makes a stamp that is no date.
    badStamp.records[3].stamp = fixtures::wzmStamp(2014, 13, 1, 0, 0, 0);
    // Each message names the files it refuses (by their place in the set) and, where the file is
    // damaged, says so.
    struct Case {
        const char* name;
        std::vector<QByteArray> files;
        int text;
        std::vector<int> named;
        int32_t reason = 0;
    };
    constexpr int32_t kDamaged = unreadable::kDamaged;
    // In a two-channel file 128 bytes stand before the records and a record takes 16. So 70 bytes
    // end inside the header, 160 leave two records, too few for a first file, and 128 leave none.
    // The set with too many points starts its second file 3600000 seconds later, and as the fault
    // lies in the sum, both files are named.
    const Case cases[] = {
        {"cut inside the header", {good.left(70)}, 560, {1}, kDamaged},
        {"two records in the first file", {good.left(64 + 64 + 2 * 16)}, 560, {1}, kDamaged},
        {"no channels", {noChannels.build()}, 560, {1}, kDamaged},
        {"decimals outside 0..4", {badDecimals.build()}, 560, {1}, kDamaged},
        {"interval break in the second file", {good, broken.build()}, 493, {2}},
        {"second file before the first", {good, wzm(2, kFirst.addSecs(-10), 3).build()}, 560, {2}},
        {"second file without records", {good, good.left(128)}, 560, {2}, kDamaged},
        {"stamp of no date in the second file", {good, badStamp.build()}, 560, {2}, kDamaged},
        {"more points than a window takes", {good, wzm(2, kFirst.addSecs(3600000), 3).build()}, 578, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = messages.shown().size();
        EXPECT_EQ(loadBytes(c.files), LoadResult::Refused);
        ASSERT_EQ(messages.shown().size(), before + 1);
        QString expected = GetLangText(c.text);
        // One line per named file, then the reason. Adding the reason once at the end is right
        // only because each case with a reason names a single file.
        for (const int k : c.named)
            expected += u'\n' + folder.path(QStringLiteral("R%1.WZM").arg(k));
        if (c.reason != 0)
            expected += QStringLiteral(": ") + GetLangText(c.reason);
        EXPECT_EQ(messages.shown().back().text, expected);
        expectEmptyAndUnlocked();
    }
    // Fills the file set by hand, since loadBytes would create the file.
    const QString missing = folder.path(QStringLiteral("missing.WZM"));
    window.fileSet().mFileNames = {missing};
    window.fileSet().mFileCount = 1;
    EXPECT_EQ(window.LoadFileDataQVB(window.fileSet()), LoadResult::Refused);
    EXPECT_EQ(messages.shown().back().text,
              GetLangText(560) + u'\n' + missing + QStringLiteral(": ") + GetLangText(unreadable::kMissing));
    expectEmptyAndUnlocked();
}

TEST_F(RecordLoader, OnlyMoreThan128ChannelsAreCut)
{
    struct Case {
        int channels;
        bool told;
    };
    // 128 channels are the limit and load silently; the 129th is dropped with one message, and the
    // load still succeeds.
    for (const Case c : {Case{128, false}, Case{129, true}}) {
        SCOPED_TRACE(c.channels);
        const size_t before = messages.shown().size();
        ASSERT_EQ(load({wzm(1, kFirst, 3, c.channels)}), LoadResult::Loaded);
        EXPECT_EQ(Slot(kSlot).gChCount, 128);
        EXPECT_EQ(window.spreadReadData().MaxCols(), 256);
        // Column 256 is the value of channel 128, the last one kept.
        EXPECT_EQ(cell(window.spreadReadData(), 256, 3), QStringLiteral("114.7")); // 100 + 2 + 127 / 10
        EXPECT_EQ(messages.shown().size(), before + (c.told ? 1 : 0));
        if (c.told) {
            EXPECT_EQ(messages.shown().back().text, GetLangText(492));
        }
    }
}

TEST_F(RecordLoader, CancelAsksAndStopsOnlyWhenConfirmed)
{
    // The flag is set and the answer prepared before the load, because the question comes up
    // inside the loader, where the test has no chance to act.
    Slot(kSlot).gLoadCancel = true;
    messages.press(1); // Cancel: go on
    EXPECT_EQ(load({wzm(1, kFirst, 4)}), LoadResult::Loaded);
    EXPECT_EQ(Slot(kSlot).gDataCount, 4);
    // One question for the whole load: after the answer to go on, it must not come back.
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, GetLangText(574));

    Slot(kSlot).gLoadCancel = true;
    messages.press(0); // OK: stop
    // The result differs from Refused, and the four points of the load before must be gone as
    // well.
    EXPECT_EQ(load({wzm(1, kFirst, 4)}), LoadResult::Cancelled);
    expectEmptyAndUnlocked();
}

TEST_F(RecordLoader, GraphBuildAndChannelLines)
{
    // The build makes the channel series; the loader styles them: a colour already used by an
    // earlier channel is drawn dash-dot.
    ASSERT_EQ(load({wzm(1, kFirst, 3, 4)}), LoadResult::Loaded);
    chart::ChartGroup group = window.widgets().Chart2D1[0]->chartGroup();
    // The four channel series come first, followed by 14 others, so channel s is series s.
    ASSERT_EQ(group.seriesCount(), 4 + 14);
    for (int s = 1; s <= 4; ++s) {
        SCOPED_TRACE(s);
        const chart::Series series = group.series(s);
        // Works out from the loaded colours which channels repeat an earlier one, so the check
        // does not depend on the colour map.
        bool repeated = false;
        for (int e = 1; e < s; ++e)
            repeated = repeated || Slot(kSlot).gFileHeader[e].Color == Slot(kSlot).gFileHeader[s].Color;
        EXPECT_EQ(series.line().pattern, repeated ? chart::LinePattern::LongShortLong : chart::LinePattern::Solid);
        EXPECT_EQ(series.line().color, chart::Rgb(Slot(kSlot).gFileHeader[s].Color));
        EXPECT_EQ(series.line().width, 2);
        EXPECT_EQ(series.symbol().shape, chart::SymbolShape::None);
        // Point 2 is the second record, 100 + 1 plus a tenth per channel. The raw float for 101.1
        // would fail this comparison, so the series has to hold the value rounded to its decimals.
        EXPECT_DOUBLE_EQ(series.y(2), 101 + 0.1 * (s - 1));
    }
    EXPECT_TRUE(window.widgets().Chart2D1[0]->legend().isShown()); // the slot has no trend backup record
    EXPECT_FALSE(window.widgets().Chart2D1[0]->isBatched());
}

TEST_F(RecordLoader, TagsOfZeroBytesShowTheChannelNameInTheLegend)
{
    fixtures::WzmFile f = wzm(1, kFirst, 3, 3);
    f.channels[0].tag = QByteArray(8, '\0');
    // The length is passed because QByteArray would otherwise stop at the first zero byte and the
    // test would lose the bytes behind it.
    f.channels[1].tag = QByteArray("AB\0\0CD\0\0", 8); // ends at its first zero byte
    // Starts with a zero byte, so the tag counts as empty in spite of the text behind it and the
    // channel name CH3 takes its place.
    f.channels[2].tag = QByteArray("\0\0\0\0", 4) + "TAIL";
    f.channels[1].unit = QByteArray("m\0\0\0\0\0", 6);
    ASSERT_EQ(load({f}), LoadResult::Loaded);
    EXPECT_EQ(window.widgets().Chart2D1[0]->chartGroup().seriesLabels(),
              (QStringList{QStringLiteral("CH1"), QStringLiteral("AB"), QStringLiteral("CH3")}));
    // The text ends at the zero byte as well, and the stored unit is padded with spaces.
    EXPECT_EQ(Slot(kSlot).gFileHeader[2].Unit, QStringLiteral("m       "));
    for (int c = 1; c <= 3; ++c)
        EXPECT_FALSE(Slot(kSlot).gFileHeader[c].Tag.contains(QChar(u'\0'))) << c;
}

TEST_F(RecordLoader, HandedOverAndDataFileLoadsReachTheRecordLoader)
{
    // No load function is called here: handing the set over, showing the window and one round of
    // events must be enough to fill the slot.
    window.handOver(HandOverFor(
        SingleFileSet(folder.write(QStringLiteral("A.WZM"), wzm(1, kFirst, 4).build()), DataFileType::WZM), true));
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(Slot(kSlot).gDataCount, 4);
    EXPECT_EQ(cell(window.spreadReadData(), 2, 4), QStringLiteral("103.0"));

    window.fileSet().mFileNames = write({wzm(1, kFirst, 3).build(), wzm(2, kFirst.addSecs(3), 3).build()});
    window.fileSet().mFileCount = 2;
    // Goes through the general entry point, which has to pass the set on to the record loader. The
    // two files follow without a gap, 3 + 3 = 6 points, and replace the four loaded before.
    EXPECT_EQ(window.LoadFileData(window.fileSet()), LoadResult::Loaded);
    EXPECT_EQ(Slot(kSlot).gDataCount, 6);
    window.close();
}

} // namespace
