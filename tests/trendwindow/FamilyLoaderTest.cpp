// Loading DN, ZP and YQ-layout files (Y7F, and P8F in JX mode) into a trend window.

#include "fixtures/SlotFixtures.h"
#include "trendwindow/BinaryLoader.h"
#include "datafiles/TrendSlot.h"
#include "trendwindow/frmScrollTime.h"

#include "app/MainSUB.h"
#include "app/OpenWindows.h"
#include "datafiles/ColorMaps.h"
#include "datafiles/QvSeriesFile.h"
#include "datafiles/ScaleText.h"
#include "datafiles/WindowTables.h"
#include "datafiles/clsStorage.h"
#include "fixtures/FoundationFixtures.h"
#include "fixtures/RecorderFiles.h"
#include "foundation/Language.h"
#include "foundation/MousePointer.h"
#include "foundation/Progress.h"
#include "foundation/clsLibrary.h"
#include "platform/chart/Chart.h"
#include "trendwindow/WindowProgress.h"

#include <QApplication>
#include "platform/vbrt/Vbrt.h"

#include "LoaderTestSupport.h"
#include "fixtures/DamagedFiles.h"
#include "workspace/UnreadableFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

using namespace datafiles;

namespace {

constexpr int16_t kSlot = 7;
constexpr size_t kIndex = kSlot - 1;
constexpr uint32_t kStart = 447330030; // 2014-03-05 10:20:30
// kStart counts seconds from 2000-01-01, and 946684800 is the number of seconds from 1970-01-01 to
// that day. Both constants therefore name the same moment: 447330030 + 946684800 = 1394014830. The
// DN builder takes the first count, the YQ builder the second.
constexpr uint32_t kStart1970 = kStart + 946684800u;

// DN30: channels 1, 2 (alarm level 1 monitored) and 13; values 10 + sample, 20 + sample, 30 + sample.
fixtures::DnfFile dnf(uint32_t start = kStart, int samples = 4)
{
    fixtures::DnfFile f;
    // Bits 0, 1 and 12 of 0x1003 select channels 1, 2 and 13. The second mask belongs to alarm
    // level 1, whose status word the records below carry.
    f.masks = {0x1003, 0x0001, 0, 0, 0};
    // decimals[0][0] belongs to channel 1 and decimals[1][0] to channel 13, so a stored 10 reads
    // 1.0 and a stored 30 reads 0.30. Channel 2 has no decimals: 23 stays 23.
    f.decimals[0][0] = 1;
    f.decimals[1][0] = 2;
    f.interval = 1000;
    f.start = start;
    // A record holds channel 1, channel 2, the status word and channel 13, in that order. 0x0002
    // sets the bit of channel 2 alone, so the DN test expects 9000 there and 0000 for the other
    // two.
    for (int16_t s = 0; s < samples; ++s)
        f.records.push_back({int16_t(10 + s), int16_t(20 + s), 0x0002, int16_t(30 + s)});
    return f;
}

// ZP00 of channels 1 (measured input), 2 (own settings) and 3 (exponent codes); the codes of
// channel 2 are `mark` + sample.
fixtures::ZpFile zp(const QByteArray& start = "20140305102030", int samples = 6, int16_t mark = 0)
{
    fixtures::ZpFile f;
    f.startDigits = start;
    f.channelFields = {" 1", " 2", " 3"};
    // Channel 1 has display kind '0' and so takes range, unit, tag and colour from this input
    // entry. Channel 2 brings its own in displays[2]. Channel 3 names neither tag nor unit, so CH3
    // and an empty unit are expected for it.
    f.inputs[1] = {.high = "100.0", .low = "0.0", .unit = "degC", .tag = "OVEN", .colour = '4'};
    f.displays[1] = {.kind = '0'};
    f.displays[2] = {.kind = '1', .high = "1000", .low = "0", .unit = "mV", .tag = "SIGNAL", .colour = '5'};
    f.displays[3] = {.kind = '6', .colour = '6'};
    // Codes run from -25000 at the bottom of a span to 25000 at the top. Code 0 on channel 1 is
    // thus the middle of 0.0 .. 100.0, which is 50.0. On channel 2 one unit of 0 .. 1000 is 50000
    // / 1000 = 50 codes, so the code reads back as mark + s.
    for (int16_t s = 0; s < samples; ++s)
        f.samples.push_back({0, int16_t(-25000 + 50 * (mark + s)), 3202});
    return f;
}

// YQ5 (or a JX code with 80-byte channel entries), layout version 3, two channels, records a
// second apart.
fixtures::YqFile yq(const QByteArray& code = "YQ5 ", uint32_t start1970 = kStart1970, int samples = 4)
{
    fixtures::YqFile f;
    f.code = code;
    // The comparison includes the trailing blank of the four-character code; "YQ5" without it
    // would get the 80-byte entries.
    f.jxEntries = code != "YQ5 ";
    f.version = 3;
    f.entrySize = f.jxEntries ? 80 : 52;
    // Counted in tenths of a second: 10 is expected back as a gInterval of 1000 milliseconds,
    // which fits records one second apart.
    f.interval = 10;
    // Limits are raw integers shifted by scaleDecimals: -100 and 900 become -10 and 90. Samples
    // are shifted by decimals, so 101 becomes 10.1. The second channel has no tag and no decimals
    // and is expected as "No7" with whole numbers.
    f.channels = {
        {.channelNo = 1, .tag = "FLOW", .unit = "m3/h", .decimals = 1, .low16 = -100, .high16 = 900,
         .scaleDecimals = 1, .colour = 2},
        {.channelNo = 7, .colour = 4},
    };
    for (uint32_t s = 0; s < uint32_t(samples); ++s)
        f.records.push_back({start1970 + s, {{.code = int16_t(100 + s), .status2 = 0x01}, {.code = 200}}});
    return f;
}

// One window serves all the loads of a test. Results are read back from its spread table and from
// the header and channel tables of its slot. In the spread table channel e has its status in
// column 2e - 1 and its value in column 2e, so the third channel uses columns 5 and 6.
class FamilyLoader : public ::testing::Test {
protected:
    // The window member is already constructed when this runs. The table reaches texts 560 and
    // 587, which the refused loads need; the test that expects text 800 writes a longer one.
    void SetUp() override { program.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(700)); }
    void TearDown() override
    {
        // Progress windows, mouse pointer and slots are global and outlive the fixture, so
        // leftovers would reach the next test. Deleting a null pointer does nothing, so entries
        // without a window need no check.
        for (auto& p : gProgressWin)
            delete p.data();
        ResetMousePointer();
        fixtures::ResetAllSlots();
        Slot(kSlot).gMsgFiles = MsgFileSet{};
    }
    // Hands the files (name, bytes) to the window as its file set and loads it.
    LoadResult load(const std::vector<std::pair<QString, QByteArray>>& files)
    {
        // Names of an earlier load are dropped first, which lets a test load repeatedly into the
        // same window. The order of the arguments becomes the order of the files, and the count
        // has to be set along with the list.
        window.fileSet().mFileNames.clear();
        for (const auto& [name, bytes] : files)
            window.fileSet().mFileNames << folder.write(name, bytes);
        window.fileSet().mFileCount = int32_t(files.size());
        return window.LoadFileData(window.fileSet());
    }
    const clsStorage& table() { return window.spreadReadData(); }
    // Entries count from one. Trailing blanks are cut so that a padded field compares equal to the
    // plain text, and an all-blank field to an empty string.
    static QString tag(int e) { return vb::RTrim(Slot(kSlot).gFileHeader[e].Tag); }
    static QString unit(int e) { return vb::RTrim(Slot(kSlot).gFileHeader[e].Unit); }
    static int32_t colour(int e) { return Slot(kSlot).gFileHeader[e].Color; }

    fixtures::ScopedProgramFolder program;
    fixtures::ServicesUnder services;
    fixtures::ScopedWorkFolders work;
    fixtures::RecorderFolder folder;
    fixtures::MessageRecorder messages;
    // Declared last, so it is built after the folders, services and message recorder above and
    // destroyed before them.
    frmScrollTime window{kSlot};
};

TEST_F(FamilyLoader, DnFilesLoadIntoTheirCellsAndChannels)
{
    // The first file fills seconds 0 to 3 and the second starts at second 5 with two samples. That
    // gives rows 1 to 4, an empty row 5, and rows 6 and 7: a count of 7.
    ASSERT_EQ(load({{"A.DNF", dnf().build()}, {"B.DNF", dnf(kStart + 5, 2).build()}}), LoadResult::Loaded);
    const ColorMapOfQVSeries qv;
    EXPECT_EQ(Slot(kSlot).gDataCount, 7);
    EXPECT_EQ(Slot(kSlot).gChCount, 3);
    EXPECT_EQ(Slot(kSlot).gInterval, 1000);
    EXPECT_EQ(Slot(kSlot).gStartMsec, 0);
    EXPECT_EQ(cell(table(), 2, 1), QStringLiteral("1.0"));
    // cell() takes the column before the row: column 4, row 4 is the fourth sample of channel 2,
    // 20 + 3 = 23.
    EXPECT_EQ(cell(table(), 4, 4), QStringLiteral("23"));
    EXPECT_EQ(cell(table(), 6, 6), QStringLiteral("0.30")); // second file, channel 13
    EXPECT_EQ(cell(table(), 2, 5), QString());              // the gap between the files
    EXPECT_EQ(cell(table(), 3, 1), QStringLiteral("9000"));
    EXPECT_EQ(cell(table(), 1, 1), QStringLiteral("0000"));
    EXPECT_EQ(cell(table(), 5, 1), QStringLiteral("0000"));
    const QString tags[] = {"CH1", "CH2", "CH13"};
    for (int e = 1; e <= 3; ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(tag(e), tags[e - 1]);
        EXPECT_EQ(unit(e), QString());
        // Colours go by position in the window, not by channel number: channel 13 stands third and
        // takes entry 3 % 12 = 3, not 13 % 12 = 1.
        EXPECT_EQ(colour(e), qv.GetColor(e % 12));
    }
    EXPECT_EQ(Slot(kSlot).gChannelTable[3].Decimals, 2);
    // DN files carry no scales: the channel takes the range of its plotted values.
    EXPECT_NE(Slot(kSlot).gChannelTable[1].ScaleLow, UnsetScaleLow());
    EXPECT_LE(vb::CDbl(Slot(kSlot).gChannelTable[1].ScaleLow), vb::CDbl(Slot(kSlot).gChannelTable[1].ScaleHigh));
    EXPECT_EQ(TrMdiForm::instance().MessageSet.rowCount(), 0);
    EXPECT_TRUE(window.uiEnabled());
    EXPECT_FALSE(window.exponentUsed());
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(FamilyLoader, ZpFilesLoadWithTheirMessageFiles)
{
    fixtures::ZpMessageFile first;
    // The empty record in the middle gives no comment row, so the two files together make three
    // rows, not four.
    first.records = {"140305102031Door open", "", "140305102033Door shut"};
    fixtures::ZpMessageFile second;
    second.code = "ZP1M";
    second.records = {"140305102034Alarm reset"};
    // Message files belong to the slot and not to the window's file set, so they have to be in
    // place before load() runs.
    Slot(kSlot).gMsgFiles = {2, {folder.write("M1.MSG", first.build()), folder.write("M2.MSG", second.build())}};
    ASSERT_EQ(load({{"Z1.ZP0", zp().build()}}), LoadResult::Loaded);
    const ColorMapOfZPSeries map;
    EXPECT_EQ(Slot(kSlot).gDataCount, 6);
    EXPECT_EQ(Slot(kSlot).gChCount, 3);
    EXPECT_EQ(cell(table(), 2, 1), QStringLiteral("50.0"));
    EXPECT_EQ(cell(table(), 4, 3), QStringLiteral("2"));
    EXPECT_EQ(cell(table(), 6, 1), QStringLiteral("1.00E+2"));
    EXPECT_EQ(cell(table(), 5, 1), QStringLiteral("0000"));
    const QString tags[] = {"OVEN", "SIGNAL", "CH3"};
    const QString units[] = {"degC", "mV", ""};
    for (int e = 1; e <= 3; ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(tag(e), tags[e - 1]);
        EXPECT_EQ(unit(e), units[e - 1]);
        // The builder gives the channels the colour digits '4', '5' and '6', hence 3 + e.
        EXPECT_EQ(colour(e), map.GetColor(3 + e));
    }
    // The span texts "0.0" and "100.0" are kept without their trailing zeros, while their one
    // decimal place survives in Decimals.
    EXPECT_EQ(Slot(kSlot).gChannelTable[1].ScaleLow, QStringLiteral("0"));
    EXPECT_EQ(Slot(kSlot).gChannelTable[1].ScaleHigh, QStringLiteral("100"));
    EXPECT_EQ(Slot(kSlot).gChannelTable[1].Decimals, 1);
    EXPECT_EQ(Slot(kSlot).gFileHeader[3].FormatKind, 3);
    EXPECT_TRUE(window.exponentUsed());

    const TextTable& comments = TrMdiForm::instance().MessageSet;
    ASSERT_EQ(comments.rowCount(), 3);
    // This table takes the row first, unlike cell() on the spread table. Column 1 holds the time,
    // column 3 the text and column 4 the slot number.
    EXPECT_EQ(comments.cell(1, 3), QStringLiteral("Door open"));
    EXPECT_EQ(comments.cell(2, 3), QStringLiteral("Door shut"));
    EXPECT_EQ(comments.cell(3, 3), QStringLiteral("Alarm reset"));
    EXPECT_EQ(comments.cell(3, 1), QStringLiteral("2014/03/05 10:20:34")); // kept as a stored date text
    EXPECT_EQ(comments.cell(3, 4), QStringLiteral("7"));
}

TEST_F(FamilyLoader, ZpChannelsOfOneSpanShareTheirTextsAndOthersKeepTheirOwn)
{
    fixtures::ZpFile f;
    f.startDigits = "20140305102030";
    f.channelFields = {" 1", " 2", " 3"};
    // Channels 1 and 3 have the same span; channel 2 between them has a tenth of it and one
    // decimal more. If a text made for one span were reused for another, code 0 would show 500 on
    // channel 2 in place of 50.0.
    f.displays[1] = {.kind = '1', .high = "1000", .low = "0", .tag = "A"};
    f.displays[2] = {.kind = '1', .high = "100.0", .low = "0.0", .tag = "B"};
    f.displays[3] = {.kind = '1', .high = "1000", .low = "0", .tag = "C"};
    // Middle, top and bottom of the span, in that order; every channel gets the same code, so only
    // the spans can make the texts differ.
    for (int16_t code : {0, 25000, -25000})
        f.samples.push_back({code, code, code});
    ASSERT_EQ(load({{"Z1.ZP0", f.build()}}), LoadResult::Loaded);
    const char* expected[3][3] = {{"500", "50.0", "500"}, {"1000", "100.0", "1000"}, {"0", "0.0", "0"}};
    for (int row = 1; row <= 3; ++row)
        for (int c = 1; c <= 3; ++c)
            EXPECT_EQ(cell(table(), 2 * c, row), QString::fromLatin1(expected[row - 1][c - 1])) << row << " " << c;
}

TEST_F(FamilyLoader, ZpFilesJoinAfterShortGapsAndSmallOverlaps)
{
    struct Case {
        const char* name;
        QByteArray start; // of the second file; the first holds samples 10:20:30 .. 10:20:35
        int firstRow;     // row of its first sample
    };
    // The first file ends at 10:20:35, so its next row would be 10:20:36. A start at :38 misses
    // two seconds and joins at row 7. A start at :39 misses three, which keep rows 7 to 9, so its
    // data begin at row 10. A start at :31 shares five rows and is still appended at row 7, while
    // :30 shares all six and writes from row 1.
    const Case cases[] = {
        {"gap of two seconds closed", "20140305102038", 7},
        {"gap of three seconds kept", "20140305102039", 10},
        {"overlap of five rows appended", "20140305102031", 7},
        {"overlap of six rows overwritten", "20140305102030", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(load({{"Z1.ZP0", zp().build()}, {"Z2.ZP0", zp(c.start, 3, 500).build()}}), LoadResult::Loaded);
        // The mark of 500 tells the files apart: channel 2 of the first file reads only 0 to 5.
        EXPECT_EQ(cell(table(), 4, c.firstRow), QStringLiteral("500"));
        // The second file has three samples and ends at firstRow + 2. When it overwrites rows 1 to
        // 3, the six rows of the first file still set the count.
        EXPECT_EQ(Slot(kSlot).gDataCount, std::max(6, c.firstRow + 2));
    }
}

// A later ZP file whose data width is neither "0" nor "1" is read with the records of the file
// before it: minimum and maximum per channel after a file of pairs, one value after a file of one.
TEST_F(FamilyLoader, ZpFileOfAnotherDataWidthKeepsTheRecordsOfTheFileBefore)
{
    // One channel over 0..1000: the code -25000 + 50 k reads k.
    const auto file = [](const QByteArray& start, char width, const std::vector<std::vector<int>>& values) {
        fixtures::ZpFile f;
        f.startDigits = start;
        f.width = width;
        f.channelFields = {" 1"};
        f.displays[1] = {.kind = '1', .high = "1000", .low = "0", .tag = "LEVEL"};
        // One inner vector is one record. With pairs it holds two codes for the single channel,
        // the minimum before the maximum.
        for (const std::vector<int>& record : values) {
            std::vector<int16_t> codes;
            for (const int k : record)
                codes.push_back(int16_t(-25000 + 50 * k));
            f.samples.push_back(codes);
        }
        return f.build();
    };
    struct Case {
        const char* name;
        char firstWidth;
        char laterWidth;
        std::vector<std::vector<int>> later; // the later file's records
        std::vector<std::vector<QString>> rows; // the cells of rows 4 to 6, column by column
    };
    const Case cases[] = {
        {"pairs, then a width of \"2\"", '1', '2', {{10, 110}, {11, 111}, {12, 112}},
         {{"10", "110"}, {"11", "111"}, {"12", "112"}}},
        {"pairs, then a blank width", '1', ' ', {{10, 110}, {11, 111}, {12, 112}},
         {{"10", "110"}, {"11", "111"}, {"12", "112"}}},
        {"one value, then a width of \"2\"", '0', '2', {{10}, {11}, {12}}, {{"10"}, {"11"}, {"12"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool pairs = c.firstWidth == '1';
        const std::vector<std::vector<int>> first =
            pairs ? std::vector<std::vector<int>>{{1, 101}, {2, 102}, {3, 103}} : std::vector<std::vector<int>>{{1}, {2}, {3}};
        // The later file starts where the first ends (10:20:30 .. 10:20:32).
        ASSERT_EQ(load({{"Z1.ZP0", file("20140305102030", c.firstWidth, first)},
                        {"Z2.ZP0", file("20140305102033", c.laterWidth, c.later)}}),
                  LoadResult::Loaded);
        EXPECT_EQ(Slot(kSlot).gDataCount, 6);
        // A channel recorded as pairs counts as two in the window, one for the minimum and one for
        // the maximum.
        EXPECT_EQ(Slot(kSlot).gChCount, pairs ? 2 : 1);
        EXPECT_EQ(cell(table(), 2, 1), QStringLiteral("1"));
        // Rows 1 to 3 come from the first file. If the pairs of the later file were read as single
        // values, 110 would land in row 5, where 11 is expected.
        for (int row = 4; row <= 6; ++row) {
            const std::vector<QString>& cells = c.rows[size_t(row - 4)];
            for (size_t column = 0; column < cells.size(); ++column)
                EXPECT_EQ(cell(table(), 2 * int(column + 1), row), cells[column]) << "row " << row;
        }
        if (pairs) {
            EXPECT_EQ(tag(1), QStringLiteral("LEVEL -min"));
            EXPECT_EQ(tag(2), QStringLiteral("LEVEL -max"));
        }
        EXPECT_TRUE(messages.shown().empty());
    }
}

TEST_F(FamilyLoader, YqLayoutFollowsTheJxMode)
{
    // InitJxMode works on program-wide state that the fixture does not restore, so these values
    // are kept here and put back after the last case.
    const QString iniFile = gIniFile;
    const QString iniFolder = gIniFolder;
    const QString suffix = gProgramTitle.suffix;
    const QString jxTitle = gProgramTitle.jxTitle;
    struct Case {
        bool jxMode;
        QByteArray code;
        bool yq; // read in the YQ layout (else as a QV-series file)
    };
    // The code alone does not decide the layout: "RT4 " is read in it only in JX mode, and "YQ5 "
    // only outside that mode.
    const Case cases[] = {{false, "YQ5 ", true}, {false, "RT4 ", false}, {true, "RT4 ", true},
                          {true, "RV4 ", true},
                          {true, "WT4 ", true}, {true, "WV4 ", true}, {true, "YQ5 ", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString() + (c.jxMode ? " in JX mode" : ""));
        // A case before this one may have left the file behind. It has to be removed or written
        // before InitJxMode is called, since the mode follows from it.
        QFile::remove(program.file("JXmode.ini"));
        if (c.jxMode)
            program.writeFile("JXmode.ini", "[frmMain]\nTitle=JX#JX#JX#JX#JX#JX#JX#JX\n");
        InitJxMode();
        const LoadResult result = load({{"Y1." + QString(c.jxMode ? "P8F" : "Y7F"), yq(c.code).build()}});
        if (!c.yq) {
            // Bytes laid out for YQ may be refused by the other reader or may load as something
            // else. Either outcome passes, as long as the tag FLOW is not found.
            EXPECT_TRUE(result != LoadResult::Loaded || tag(1) != u"FLOW");
            continue;
        }
        ASSERT_EQ(result, LoadResult::Loaded);
        // The file stores colour number 2 in both modes, but each mode looks it up in its own
        // colour map.
        const int32_t colour1 = c.jxMode ? ColorMapOfJXSeries().GetColor(2) : ColorMapOfYQSeries().GetColor(2);
        EXPECT_EQ(tag(1), QStringLiteral("FLOW"));
        EXPECT_EQ(tag(2), QStringLiteral("No7"));
        EXPECT_EQ(unit(1), QStringLiteral("m3/h"));
        EXPECT_EQ(colour(1), colour1);
        EXPECT_EQ(Slot(kSlot).gChannelTable[1].ScaleLow, QStringLiteral("-10"));
        EXPECT_EQ(Slot(kSlot).gChannelTable[1].ScaleHigh, QStringLiteral("90"));
        EXPECT_EQ(cell(table(), 2, 2), QStringLiteral("10.1"));
        EXPECT_EQ(cell(table(), 1, 2), QStringLiteral("9000"));
        EXPECT_EQ(cell(table(), 4, 4), QStringLiteral("200"));
        EXPECT_EQ(Slot(kSlot).gDataCount, 4);
        EXPECT_EQ(Slot(kSlot).gInterval, 1000);
    }
    QFile::remove(program.file("JXmode.ini"));
    InitJxMode();
    gIniFile = iniFile;
    gIniFolder = iniFolder;
    gProgramTitle.suffix = suffix;
    gProgramTitle.jxTitle = jxTitle;
}

// A ZP file whose span texts give channel 2 a scale the value axis does not number (1e-300 ..
// 2e-300, narrower than 1E-249, up to the smallest denormal) opens: the channel takes the range
// of its values, and a message names the file. A scale of small or large numbers the axis numbers
// (0 .. 1E-11, -1E+30 .. 1E+30) is kept without a word. (Spans beyond the single-precision values
// of the file are damaged, as before.)
TEST_F(FamilyLoader, ZpScaleTheValueAxisDoesNotNumberIsLeftOutAndTheFileNamed)
{
    // Texts up to the loader's own.
    program.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(1000));
    TrMdiForm::unload();
    struct Case {
        QByteArray low, high;
        bool leftOut;
    };
    const Case cases[] = {
        {"1E-300", "2E-300", true},
        {"1E-260", "1E-259", true},
        {"0", "5E-324", true},
        {"0", "1E-11", false},
        {"-1E30", "1E+30", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.low + " .. " + c.high).toStdString());
        fixtures::ZpFile f = zp();
        f.displays[2].low = c.low;
        f.displays[2].high = c.high;
        // The recorder still holds the messages of earlier cases, so each case counts from this
        // point.
        const size_t before = messages.shown().size();
        ASSERT_EQ(load({{"GAUGE.ZP", f.build()}}), LoadResult::Loaded);
        const std::optional<double> low = ScaleTextNumber(Slot(kSlot).gChannelTable[2].ScaleLow);
        const std::optional<double> high = ScaleTextNumber(Slot(kSlot).gChannelTable[2].ScaleHigh);
        ASSERT_TRUE(low && high);
        if (!c.leftOut) {
            EXPECT_EQ(messages.shown().size(), before);
            // A kept scale has to equal the number in the file exactly; no rounding is allowed
            // for.
            EXPECT_EQ(*low, *ScaleTextNumber(QString::fromLatin1(c.low)));
            EXPECT_EQ(*high, *ScaleTextNumber(QString::fromLatin1(c.high)));
            continue;
        }
        ASSERT_EQ(messages.shown().size(), before + 1);
        const QString message = messages.shown().back().text;
        EXPECT_TRUE(message.startsWith(GetLangText(800))) << message.toStdString();
        EXPECT_TRUE(message.contains(folder.path(QStringLiteral("GAUGE.ZP")))) << message.toStdString();
        // The range of the values the window holds.
        const platform::chart::Series values = window.widgets().Chart2D1[0]->chartGroup().series(2);
        double least = values.y(1), most = values.y(1);
        for (int p = 1; p <= values.pointCount(); ++p) {
            least = std::min(least, values.y(p));
            most = std::max(most, values.y(p));
        }
        // The tolerance is relative to the value. A fixed 1e-12 would let any limit near 1e-300
        // pass, whatever it was. For a value of 0 the tolerance is 0 and the match must be exact.
        EXPECT_NEAR(*low, least, std::fabs(least) * 1e-12);
        EXPECT_NEAR(*high, most, std::fabs(most) * 1e-12);
    }
}

TEST_F(FamilyLoader, BadFilesLeaveTheWindowEmptyWithTheirMessage)
{
    // Each message names the later file (%1).
    const QString noChannels = GetLangText(587) + QStringLiteral("\n%1: CHCount = 0");
    // Only a marker in the case table. The real text contains the path of the file and is built
    // when the case is checked.
    const QString unreadable = QStringLiteral("damaged"); // named with its reason, below
    // These variants start right where the good file ends: four DN or YQ samples give start + 4,
    // six ZP samples give 10:20:36. Their place in time is therefore no reason to refuse them, and
    // the damage is what counts.
    auto dnDecimals = dnf(kStart + 4);
    dnDecimals.decimals[0][1] = 5;
    auto zpBlank = zp("20140305102036");
    zpBlank.channelFields = {"  "};
    auto zpChannel = zp("20140305102036");
    zpChannel.channelFields = {" 1", "31"};
    auto zpSpan = zp("20140305102036");
    zpSpan.displays[2].high = "abc";
    auto y7fNone = yq("YQ5 ", kStart1970 + 4);
    y7fNone.version = 2;
    y7fNone.channelBytesField = 0;
    const QByteArray y7fCut = yq("YQ5 ", kStart1970 + 4).build().left(2300);
    struct Case {
        const char* name;
        QString first, second; // file names
        QByteArray firstBytes, secondBytes;
        QString message;
    };
    const Case cases[] = {
        {"DN masks cut", "A.DNF", "B.DNF", dnf().build(), dnf(kStart + 4).build().left(37), unreadable},
        {"DN start cut", "A.DNF", "B.DNF", dnf().build(), dnf(kStart + 4).build().left(200), unreadable},
        {"DN decimals beyond 4", "A.DNF", "B.DNF", dnf().build(), dnDecimals.build(), unreadable},
        {"DN file before the first", "A.DNF", "B.DNF", dnf().build(), dnf(kStart - 2).build(),
         GetLangText(560) + QStringLiteral("\n%1")},
        {"ZP without channels", "A.ZP", "B.ZP", zp().build(), zpBlank.build(), noChannels},
        {"ZP channel number 31", "A.ZP", "B.ZP", zp().build(), zpChannel.build(), unreadable},
        {"ZP range not a number", "A.ZP", "B.ZP", zp().build(), zpSpan.build(), unreadable},
        {"ZP start not digits", "A.ZP", "B.ZP", zp().build(), zp("2014030510203x").build(), unreadable},
        {"Y7F without channels", "A.Y7F", "B.Y7F", yq().build(), y7fNone.build(), noChannels},
        {"Y7F first record cut", "A.Y7F", "B.Y7F", yq().build(), y7fCut, unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = messages.shown().size();
        // The first file is good in each case, so a fault in the second must undo what was already
        // read and leave no partial data behind.
        EXPECT_EQ(load({{c.first, c.firstBytes}, {c.second, c.secondBytes}}), LoadResult::Refused);
        ASSERT_EQ(messages.shown().size(), before + 1);
        const fixtures::DamagedFile named{c.name, folder.path(c.second), unreadable::kDamaged, {}};
        // Damaged files are compared with the text that the fixture builds from path and reason;
        // the other messages only have %1 replaced by the path.
        EXPECT_EQ(messages.shown().back().text,
                  c.message == unreadable ? fixtures::UnreadableText({named}) : c.message.arg(named.path));
        EXPECT_EQ(table().MaxRows(), 0);
        EXPECT_EQ(Slot(kSlot).gDataCount, 0);
        // A refused load also clears the window's file set, although load() had just set its count
        // to 2.
        EXPECT_EQ(window.fileSet().mFileCount, 0);
        EXPECT_TRUE(window.uiEnabled());
        EXPECT_EQ(window.hourGlassCount(), 0);
    }
}

} // namespace
