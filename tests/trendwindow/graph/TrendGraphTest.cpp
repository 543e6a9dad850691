/*
 * Drives one trend window end to end without a data file: cell texts go into its data table, the
 * build turns them into chart series, and the checks read the values, axis labels, alarm digits
 * and symbols back from the chart and the window. Settings live in the global record returned by
 * Slot(kSlot), so a test changes that record and then calls the window method that carries the
 * change to the chart; the chart does not follow by itself. CH_DataSet followed by
 * ScaleCalculateSet is the usual pair after a change of settings. The record outlives a test,
 * which is why the fixture resets its scale, axis, pen and channel settings before each one.
 * Channels, series and points count from 1, while several of the helper arrays count from 0.
 */
#include "trendwindow/TrendWindowTestAccess.h"
#include "trendwindow/frmScrollTime.h"
#include "datafiles/TrendSlot.h"
#include "trendwindow/graph/AlarmMatrix.h"
#include "trendwindow/graph/AlarmSymbols.h"
#include "trendwindow/ValueTexts.h"
#include "trendwindow/WindowProgress.h"
#include "trendwindow/TrendWindowData.h"

#include "workspace/OpenFileSet.h"
#include "app/OpenWindows.h"
#include "datafiles/BackupRecords.h"
#include "datafiles/WindowTables.h"
#include "datafiles/clsStorage.h"
#include "fixtures/FoundationFixtures.h"
#include "foundation/Language.h"
#include "foundation/MousePointer.h"
#include "foundation/Progress.h"
#include "platform/chart/Chart.h"
#include "platform/grid/Grid.h"
#include "platform/vbrt/Vbrt.h"
#include "workspace/SettingsFiles.h"
#include "platform/locale/LocaleInfo.h"

#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <functional>

using namespace datafiles;
using namespace platform::chart;

namespace {

// Slot() takes this number as it stands, whereas gTrendWin is indexed from zero, so slot 7 is
// entry 6 there.
constexpr int16_t kSlot = 7;
constexpr size_t kIndex = kSlot - 1;

// A trend window whose data table the test fills directly: `columns` holds, per channel, the
// value texts of rows 1..n; `alarms` optionally the alarm texts.
class TrendGraph : public ::testing::Test {
protected:
    // The window member is already constructed when this runs, so texts it read in its constructor
    // do not come from the language table written here. A test that depends on such texts has to
    // unload them first.
    void SetUp() override
    {
        env.program.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(600));
        Slot(kSlot).gScaleSetting = ScaleSetting{};
        Slot(kSlot).gYAxisCh = {0, 0};
        Slot(kSlot).gMultiScale = 0;
        Slot(kSlot).gPenData = PenData{};
        ChannelTableReset(kSlot);
        // The window is made to look as if one CSV file were open, because the tests put cells
        // straight into the table and never open a file.
        window.fileSet().mFileCount = 1;
        window.fileSet().mFileType = DataFileType::CSV;
    }
    void TearDown() override
    {
        // The progress windows hang on a global list and would carry over into the next test.
        // Deleting a null pointer does nothing, so entries without a window need no check.
        for (auto& p : gProgressWin)
            delete p.data();
        ResetMousePointer();
    }

    void fill(const std::vector<std::vector<QString>>& columns, const std::vector<std::vector<QString>>& alarms = {})
    {
        FillTrendData(window, columns, alarms);
    }
    // Reads the values back from the chart, not from the data table, so a comparison covers the
    // whole path from cell text to plotted point. A hole comes back as kNoValue.
    std::vector<double> ys(int s)
    {
        Series series = window.widgets().Chart2D1[0]->chartGroup().series(s);
        std::vector<double> v;
        for (int p = 1; p <= series.pointCount(); ++p)
            v.push_back(series.y(p));
        return v;
    }
    // Changes the channel's settings only. The plotted values and axis labels stay as they are
    // until ScaleCalculateSet or Y_AxisSet runs.
    void scale(int c, const QString& low, const QString& high, int decimals = 0)
    {
        Slot(kSlot).gChannelTable[c].ScaleLow = low;
        Slot(kSlot).gChannelTable[c].ScaleHigh = high;
        Slot(kSlot).gChannelTable[c].Decimals = int16_t(decimals);
    }
    // Value labels of an axis as "position:text" pairs.
    static std::vector<std::pair<double, QString>> labels(const Axis& axis)
    {
        std::vector<std::pair<double, QString>> out;
        for (const ValueLabel& l : axis.valueLabels())
            out.emplace_back(l.position, l.text);
        // Sorting by position keeps the comparison independent of the order in which the labels
        // were added, for instance numbered labels first and blank ticks afterwards.
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return out;
    }

    // Members are constructed in this order and destroyed in reverse, so the services exist before
    // the window is built and are still there while it is torn down.
    TrendWindowServices env;
    frmScrollTime window{kSlot};
};

// Short name for a hole, to keep the expected value lists readable.
constexpr double H = kNoValue;

TEST_F(TrendGraph, BuildFillsChannelsWithHolesAndOverlaySeries)
{
    // Besides the plain numbers, the cells hold the three sorts of text that must become holes:
    // status words, an empty cell and the out-of-range number 1E+308.
    fill({{"1.5", "OVER", "", "2.5"}, {"10", "1E+308", "N.DATA", "-3"}});
    Slot(kSlot).gWindowTitle = QStringLiteral("data.csv");
    ASSERT_TRUE(window.BuildTrendGraph());
    ChartGroup group = window.widgets().Chart2D1[0]->chartGroup();
    // The two channels come first and fourteen further series follow them. Marker A's line is
    // therefore at channel count + 1, here 3, and marker B's at 4; with another number of channels
    // both would move.
    EXPECT_EQ(group.seriesCount(), 2 + 14);
    EXPECT_EQ(ys(1), (std::vector<double>{1.5, H, H, 2.5}));
    EXPECT_EQ(ys(2), (std::vector<double>{10, H, H, -3}));
    // x starts at 0 while points start at 1, so point 4 lies at x = 3.
    EXPECT_EQ(group.series(2).x(4), 3.0);
    EXPECT_EQ(group.series(3).line().color, rgb(0, 0, 255)) << "marker A line";
    EXPECT_EQ(group.series(4).line().color, rgb(255, 0, 255)) << "marker B line";
    EXPECT_EQ(window.windowTitle(), QStringLiteral("data.csv"));
    // Entry 0 stands for all channels, so two channels give three entries and the entry index
    // equals the channel number.
    EXPECT_EQ(window.widgets().cbxSelectCH->count(), 3);
    EXPECT_EQ(window.widgets().cbxSelectCH->itemText(1), QStringLiteral("CH1").leftJustified(16));
    EXPECT_EQ(window.widgets().hsbTrendGraph->minimum(), 1);
    EXPECT_EQ(Slot(kSlot).gChannelTable[2].SourceCh, 2);
    EXPECT_TRUE(window.HasTitleLabel());
    EXPECT_TRUE(window.HasOnBarLabel());
    // The first entry of the zoom history spans the whole data, from point 1 to point 4.
    EXPECT_EQ(window.zoom().mZoomHistory[0][1], 1);
    EXPECT_EQ(window.zoom().mZoomHistory[0][2], 4);
    // A flag left set after the build would make later refills of the channel list leave the chart
    // alone.
    EXPECT_FALSE(window.comboBusy());
    EXPECT_FALSE(window.widgets().Chart2D1[0]->axis(AxisId::Y2).isShown());
}

TEST_F(TrendGraph, PointLimitRefusesWithoutTouchingTheChart)
{
    fill({{"1", "2"}});
    // A first successful build gives the chart two points, so that the refused build below has
    // something it could wrongly have changed.
    ASSERT_TRUE(window.BuildTrendGraph());
    Slot(kSlot).gWindowTitle = QStringLiteral("big.qvf");
    // The limit is exclusive: 3600000 points are refused and 3599999 are still accepted. A refusal
    // also clears the title, both in the slot and on the window.
    Slot(kSlot).gDataCount = 3600000;
    EXPECT_FALSE(window.BuildTrendGraph());
    EXPECT_TRUE(window.loadRefused());
    EXPECT_TRUE(Slot(kSlot).gWindowTitle.isEmpty());
    EXPECT_TRUE(window.windowTitle().isEmpty());
    EXPECT_EQ(window.widgets().Chart2D1[0]->chartGroup().series(1).pointCount(), 2) << "the chart is untouched";

    Slot(kSlot).gDataCount = 3599999; // accepted: a table shorter than the count leaves holes
    EXPECT_TRUE(window.BuildTrendGraph());
    EXPECT_FALSE(window.loadRefused());
    EXPECT_EQ(window.widgets().Chart2D1[0]->chartGroup().series(1).pointCount(), 3599999);
    // Only rows 1 and 2 were filled, so point 3 is the first one beyond the table.
    EXPECT_EQ(window.widgets().Chart2D1[0]->chartGroup().series(1).y(3), H);
}

TEST_F(TrendGraph, SeriesValuesFollowTheChannelSettings)
{
    fill({{"1", "2", "3"}, {"10", "20", "30"}, {"100", "BURN", ""}});
    ASSERT_TRUE(window.BuildTrendGraph());
    // Operation 1 adds and 0 subtracts, for the constant as well as for the second channel; a
    // second channel of 0 means none. In "minus a status word" the first point is 10 - 100 = -90,
    // while BURN and the empty cell subtract nothing and leave 20 and 30. A hole in the source
    // itself cannot be filled by the second channel: 100 + 1 = 101, then two holes.
    struct Case {
        const char* name;
        int16_t source, second, operation;
        double constant;
        int32_t shown;
        std::vector<double> expected;
    } cases[] = {
        {"plain", 2, 0, 0, 0.0, 1, {10, 20, 30}},
        {"plus constant", 2, 0, 1, 2.5, 1, {12.5, 22.5, 32.5}},
        {"minus constant", 2, 0, 0, 2.5, 1, {7.5, 17.5, 27.5}},
        {"plus channel", 1, 2, 1, 0.0, 1, {11, 22, 33}},
        {"minus a status word or empty cell gives the source", 2, 3, 0, 0.0, 1, {-90, 20, 30}},
        {"status word source is a hole", 3, 1, 1, 0.0, 1, {101, H, H}},
        {"not shown", 2, 0, 0, 0.0, 0, {H, H, H}},
        {"no source", 0, 1, 1, 5.0, 1, {H, H, H}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases reuse channel 1 and so set each of the five fields again; a field left out
        // would keep its value from the case before.
        ChannelSettingEntry& e = Slot(kSlot).gChannelTable[1];
        e.SourceCh = c.source;
        e.SecondCh = c.second;
        e.Operation = c.operation;
        e.Constant = c.constant;
        e.Shown = c.shown;
        window.CH_DataSet();
        window.ScaleCalculateSet();
        EXPECT_EQ(ys(1), c.expected);
    }
    // The last case left channel 1 without a source, which is what the empty first name below
    // rests on.
    window.SeriesLabelSet();
    const QStringList names = window.widgets().Chart2D1[0]->chartGroup().seriesLabels();
    ASSERT_EQ(names.size(), 3);
    EXPECT_EQ(names[0], QString()) << "a channel without source has no name";
    EXPECT_EQ(names[1], QStringLiteral("CH2")) << "the tag without the blanks it is stored with";
}

// The series are rewritten only when what they are made of changed: a cell, a setting, the
// scale or the point count.
TEST_F(TrendGraph, SeriesFollowChangedCellsAfterARefill)
{
    fill({{"1", "2", "3"}, {"10", "20", "30"}});
    ASSERT_TRUE(window.BuildTrendGraph());
    window.CH_DataSet();
    window.ScaleCalculateSet();
    EXPECT_EQ(ys(1), (std::vector<double>{1, 2, 3}));
    // Channel 1 is column 2 of the table, and the second argument is the row, which equals the
    // point number.
    window.spreadReadData().SetText(2, 2, QStringLiteral("7"));
    window.CH_DataSet();
    window.ScaleCalculateSet();
    EXPECT_EQ(ys(1), (std::vector<double>{1, 7, 3})) << "a changed cell";
    // Once the numbers are released the cell texts are all that is left to work from. CH_DataSet
    // is left out on purpose here, so ScaleCalculateSet alone has to notice the new text.
    window.spreadReadData().ReleaseNumbers();
    window.spreadReadData().SetText(2, 3, QStringLiteral("BURN"));
    window.ScaleCalculateSet();
    EXPECT_EQ(ys(1), (std::vector<double>{1, 7, H})) << "a changed cell after the numbers were released";
    // On a scale of 0 to 10 the values 1 and 7 become 10 and 70 percent. With 0 to 1 further down
    // they become 100 and 700: percentages are not clipped to the axis range.
    scale(1, QStringLiteral("0"), QStringLiteral("10"));
    Slot(kSlot).gMultiScale = -1;
    window.CH_DataSet();
    window.ScaleCalculateSet();
    EXPECT_EQ(ys(1), (std::vector<double>{10, 70, H})) << "percentages";
    scale(1, QStringLiteral("0"), QStringLiteral("1"));
    window.ScaleCalculateSet();
    EXPECT_EQ(ys(1), (std::vector<double>{100, 700, H})) << "another scale";
    // Writes past the window, straight into the chart. No cell, setting or scale has changed, so
    // the rewrite can only come from noticing that the chart no longer holds what was last
    // written.
    window.widgets().Chart2D1[0]->chartGroup().series(1).setY(1, 50);
    window.ScaleCalculateSet();
    EXPECT_EQ(ys(1), (std::vector<double>{100, 700, H})) << "a point changed in the chart is written again";
}

TEST_F(TrendGraph, PercentOfTheChannelScale)
{
    fill({{"50", "0", "-100", "200"}, {"10", "10", "12", "8"}, {"5", "6", "7", "8"}});
    ASSERT_TRUE(window.BuildTrendGraph());
    // The percentage is (value - low) / (high - low) * 100: on 0 to 200, 50 gives 25 and -100
    // gives -50.
    scale(1, QStringLiteral("0"), QStringLiteral("200"));
    // With equal ends the formula would divide by zero. Instead, a value above the scale gives 100
    // (12 here) and one at or below it gives 0 (10 and 8).
    scale(2, QStringLiteral("10"), QStringLiteral("10"));
    // Low at 1E+308 and high at -1E+308 is how a scale that was never set looks, and the channel
    // then stays in its own units even in percentage mode.
    scale(3, QStringLiteral("1E+308"), QStringLiteral("-1E+308"));
    Slot(kSlot).gMultiScale = -1;
    window.CH_DataSet();
    window.ScaleCalculateSet();
    EXPECT_EQ(ys(1), (std::vector<double>{25, 0, -50, 100}));
    EXPECT_EQ(ys(2), (std::vector<double>{0, 0, 100, 0})) << "a scale without a span";
    EXPECT_EQ(ys(3), (std::vector<double>{5, 6, 7, 8})) << "an unset scale plots the raw values";
    const Axis y = window.widgets().Chart2D1[0]->axis(AxisId::Y);
    EXPECT_EQ(y.min(), 0);
    EXPECT_EQ(y.max(), 100);
}

TEST_F(TrendGraph, AlarmMatrixDigitsPerLevel)
{
    fill({{"1", "1", "1", "1", "1", "1", "1"}, {"1", "1", "1", "1", "1", "1", "1"}, {"1", "1", "1", "1", "1", "1", "1"}},
         {{"0300", "12", "", "00A0", "000010", "1 2", "7"}, {"1111"}, {"9999"}});
    Slot(kSlot).gDataChCount = 3;
    ASSERT_TRUE(window.BuildTrendGraph());
    const AlarmMatrix& m = window.alarms();
    // Each character is the digit of one level, from the left, and missing characters count as 0:
    // "12" gives 1, 2, 0, 0. A blank or a letter gives 0 without shifting the rest, so "1 2" is 1,
    // 0, 2, 0. Characters after the fourth are ignored, which is why "000010" shows no alarm at
    // all.
    const std::array<std::array<int, 4>, 7> expected{{{0, 3, 0, 0}, {1, 2, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
                                                      {0, 0, 0, 0}, {1, 0, 2, 0}, {7, 0, 0, 0}}};
    for (int p = 1; p <= 7; ++p)
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(m.At(1, p, k), expected[size_t(p - 1)][size_t(k - 1)]) << "point " << p << " level " << k;
    EXPECT_EQ(m.At(2, 1, 4), 1);
    // Channel 2 has an alarm text for its first row only; rows without a text read as no alarm.
    EXPECT_EQ(m.At(2, 2, 1), 0);

    Slot(kSlot).gChCount = 2; // two series over three data-table channels
    window.CH_DataSet();
    window.ScaleCalculateSet();
    EXPECT_EQ(window.alarms().Channels(), 2);
    // A channel outside the matrix reads as 0, so a caller asking for one too many sees no alarm.
    EXPECT_EQ(window.alarms().At(3, 1, 1), 0) << "outside the matrix";

    // A negative size is refused and leaves the matrix empty, with no channels to read.
    AlarmMatrix huge;
    EXPECT_FALSE(huge.Allocate(-1, 5));
    EXPECT_EQ(huge.Channels(), 0);
}

// A load that ends without its file says why, naming the file, unless the user chose it: the
// alarm matrix that cannot be had stops the build with its cause, a step that refuses without a
// cause has the file named all the same, and a Cancel says nothing.
TEST_F(TrendGraph, ALoadThatEndsWithoutItsFileSaysWhyUnlessTheUserChoseIt)
{
    // A language table that holds every text named; the window read its first texts before it was
    // written: read it again.
    env.program.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(900));
    TrMdiForm::unload();
    // The expected messages below come from the same lookup. Without this check a text missing
    // from the table would simply match another missing text.
    ASSERT_EQ(GetLangText(kTextDataNotOpened), QStringLiteral("en:%1").arg(kTextDataNotOpened));
    const QString file = QStringLiteral("/data/line 3 oven.csv");
    struct Case {
        const char* name;
        std::function<LoadResult()> read;
        LoadResult result;
        QStringList message; // its lines; none for no message
    };
    const Case cases[] = {
        {"the alarm matrix cannot be had",
         [this] {
             fill({{"1", "2", "3"}, {"4", "5", "6"}});
             Slot(kSlot).gDataChCount = -1; // a size the matrix refuses, as when its memory cannot be had
             // The read step itself reports success. The refusal expected for this case comes from
             // the build that follows it.
             return LoadResult::Loaded;
         },
         LoadResult::Refused, {GetLangText(591), file}},
        {"a step refuses without a cause", [] { return LoadResult::Refused; }, LoadResult::Refused,
         {GetLangText(kTextDataNotOpened), file}},
        {"the user cancelled", [] { return LoadResult::Cancelled; }, LoadResult::Cancelled, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadSteps steps;
        steps.files = {file};
        steps.read = c.read;
        // A new recorder for each case, so that the message counted belongs to this case alone.
        fixtures::MessageRecorder messages;
        EXPECT_EQ(TrendWindowTestAccess::runLoad(window, steps), c.result);
        EXPECT_FALSE(window.loading());
        EXPECT_EQ(window.alarms().Channels(), 0);
        if (c.message.isEmpty()) {
            // The text after << is evaluated only when the check fails, so front() is never called
            // on an empty list.
            EXPECT_TRUE(messages.shown().empty()) << messages.shown().front().text.toStdString();
            continue;
        }
        ASSERT_EQ(messages.shown().size(), 1u);
        // The message puts the cause on its first line and the file on the second; the pattern
        // accepts either form of line break.
        EXPECT_EQ(messages.shown().front().text.split(QRegularExpression(QStringLiteral("\\r?\\n"))), c.message);
        EXPECT_EQ(messages.shown().front().icon, 0) << "critical";
    }
}

TEST_F(TrendGraph, AxisLabelsOfTheChannelScale)
{
    fill({{"0", "50"}, {"10", "110"}, {"12.5", "20"}});
    ASSERT_TRUE(window.BuildTrendGraph());
    Slot(kSlot).gMultiScale = -1;
    Slot(kSlot).gScaleSetting.ScaleMode = 1;
    Axis y = window.widgets().Chart2D1[0]->axis(AxisId::Y);
    y.setMin(0);
    y.setMax(100);
    const auto P = [](double p, const char* t) { return std::pair<double, QString>(p, QString::fromLatin1(t)); };
    struct Case {
        const char* name;
        int16_t channel;
        QString low, high;
        // decimals is the least number of places: a step of 0.25 with decimals 0 is still written
        // 0.25, and with decimals 2 a step of 0.5 gives 0.50. Kind 1 selects exponent form, 12.5
        // becoming 1.25E+1.
        int decimals, kind;
        // These three are in axis units, which are percent of the channel's scale. On 0 to 50 an
        // interval of 20 is a step of 10 in the channel's values, and a sub-grid of 10 is a tick
        // every 5.
        double interval, subGrid, minimum;
        // Positions are percentages, texts are channel values, and a tick between two labels has
        // an empty text. Labels fall on multiples of the step, not on the scale's low end: for 10
        // to 110 with a step of 25 the first is 25, at (25 - 10) / 100 * 100 = 15.
        std::vector<std::pair<double, QString>> expected;
        int16_t axis = 1; // Y or Y2
    } cases[] = {
        {"ticks every 5, labels every 10", 1, "0", "50", 0, 0, 20, 10, 0,
         {P(0, "0"), P(10, ""), P(20, "10"), P(30, ""), P(40, "20"), P(50, ""), P(60, "30"), P(70, ""), P(80, "40"),
          P(90, ""), P(100, "50")}},
        {"walks start at the axis minimum below the low", 2, "10", "110", 0, 0, 25, 0, 0,
         {P(15, "25"), P(40, "50"), P(65, "75"), P(90, "100")}},
        {"zoomed: nothing below the minimum", 1, "0", "50", 0, 0, 20, 0, 30,
         {P(40, "20"), P(60, "30"), P(80, "40"), P(100, "50")}},
        {"decimals", 1, "0", "1", 2, 0, 50, 0, 0, {P(0, "0.00"), P(50, "0.50"), P(100, "1.00")}},
        {"exponent form", 3, "0", "12.5", 2, 1, 100, 0, 0, {P(0, "0.00E+0"), P(100, "1.25E+1")}},
        {"no span: no labels", 1, "5", "5", 0, 0, 20, 10, 0, {}},
        // A step finer than the channel's decimals: every number at its line's value.
        {"a quarter step on Y", 1, "0", "1", 0, 0, 25, 0, 0,
         {P(0, "0.00"), P(25, "0.25"), P(50, "0.50"), P(75, "0.75"), P(100, "1.00")}},
        {"a quarter step on Y2", 1, "0", "1", 1, 0, 25, 0, 0,
         {P(0, "0.00"), P(25, "0.25"), P(50, "0.50"), P(75, "0.75"), P(100, "1.00")}, 2},
        {"a step of 2.5 on Y2", 1, "0", "10", 0, 0, 25, 0, 0,
         {P(0, "0.0"), P(25, "2.5"), P(50, "5.0"), P(75, "7.5"), P(100, "10.0")}, 2},
        {"an eighth step", 1, "0", "1", 2, 0, 12.5, 0, 0,
         {P(0, "0.000"), P(12.5, "0.125"), P(25, "0.250"), P(37.5, "0.375"), P(50, "0.500"), P(62.5, "0.625"),
          P(75, "0.750"), P(87.5, "0.875"), P(100, "1.000")}},
    };
    Axis y2 = window.widgets().Chart2D1[0]->axis(AxisId::Y2);
    y2.setMin(0);
    y2.setMax(100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scale(c.channel, c.low, c.high, c.decimals);
        Slot(kSlot).gChannelTable[c.channel].FormatKind = c.kind;
        Axis& a = c.axis == 1 ? y : y2;
        a.setLabelInterval(c.interval);
        // The axes are shared by all the cases, so the sub-grid has to go back to 0 or an earlier
        // case would add its ticks here.
        if (c.subGrid > 0)
            a.setSubGridInterval(c.subGrid);
        else
            a.setSubGridInterval(0);
        // The minimum must be in place before Y_AxisSet, which lays out the labels from it: at 30
        // the label for 10, at position 20, is dropped.
        a.setMin(c.minimum);
        window.Y_AxisSet(1, c.channel, c.axis);
        EXPECT_EQ(labels(a), c.expected);
        EXPECT_EQ(Slot(kSlot).gYAxisCh[size_t(c.axis - 1)], c.channel);
    }
}

TEST_F(TrendGraph, AxisTitlesAndHiddenAxes)
{
    fill({{"1"}, {"2"}});
    ASSERT_TRUE(window.BuildTrendGraph());
    Slot(kSlot).gMultiScale = -1;
    Slot(kSlot).gFileHeader[1].setTag(QStringLiteral("T1"));
    Slot(kSlot).gFileHeader[1].setUnit(QStringLiteral("V"));
    Slot(kSlot).gFileHeader[2].setTag(QStringLiteral("Flow"));
    // Without a unit the title is the tag alone, with no empty brackets after it.
    Slot(kSlot).gFileHeader[2].setUnit(QString());
    scale(1, QStringLiteral("0"), QStringLiteral("10"));
    scale(2, QStringLiteral("0"), QStringLiteral("10"));
    Chart* trend = window.widgets().Chart2D1[0];
    window.Y_AxisSet(0, 1, 1);
    window.Y_AxisSet(0, 2, 2);
    EXPECT_EQ(trend->axis(AxisId::Y).title(), QStringLiteral("T1[V]"));
    EXPECT_EQ(trend->axis(AxisId::Y2).title(), QStringLiteral("Flow"));
    EXPECT_TRUE(trend->axis(AxisId::Y2).isShown());
    EXPECT_EQ(trend->axis(AxisId::Y).numberFormat(), 12);

    // Channel 0 means no channel: the axis is hidden and the slot remembers 0 for it.
    window.Y_AxisSet(0, 0, 2);
    EXPECT_FALSE(trend->axis(AxisId::Y2).isShown());
    EXPECT_EQ(Slot(kSlot).gYAxisCh[1], 0);

    Slot(kSlot).gScaleSetting.ScaleMode = 2; // multi-scale: labels hidden in the background colour
    // An empty title is replaced by a single blank, whereas a title already there is kept: further
    // down "Flow" stays, although channel 1 is tagged T1.
    trend->axis(AxisId::Y).setTitle(QString());
    window.Y_AxisSet(1, 1, 1);
    EXPECT_EQ(trend->axis(AxisId::Y).title(), QStringLiteral(" "));
    EXPECT_EQ(trend->axis(AxisId::Y).valueLabelColor(), Rgb(Slot(kSlot).gChartAreaBackColor));
    trend->axis(AxisId::Y).setTitle(QStringLiteral("Flow"));
    window.Y_AxisSet(1, 1, 1);
    EXPECT_EQ(trend->axis(AxisId::Y).title(), QStringLiteral("Flow"));
}

TEST_F(TrendGraph, AxisChannelsRepairedForPercentages)
{
    // With five channels {7, 0} falls back to the first two, {1, 2}. With a single channel there
    // is no second one to offer, so both axes take channel 1.
    struct Case {
        std::array<int16_t, 2> before;
        int16_t channels;
        std::array<int16_t, 2> after;
    } cases[] = {
        {{7, 0}, 5, {1, 2}}, {{3, 9}, 5, {3, 9}}, {{0, 0}, 1, {1, 1}}, {{1, 4}, 1, {1, 1}},
    };
    fill({{"1"}});
    for (const Case& c : cases) {
        Slot(kSlot).gYAxisCh = c.before;
        window.Y_Axis_Mode_change(-1, c.channels);
        EXPECT_EQ(Slot(kSlot).gYAxisCh, c.after);
    }
    // Outside percentage mode one axis is enough, so Y2 is hidden.
    window.Y_Axis_Mode_change(0, 5);
    EXPECT_TRUE(window.widgets().Chart2D1[0]->axis(AxisId::Y).isShown());
    EXPECT_FALSE(window.widgets().Chart2D1[0]->axis(AxisId::Y2).isShown());
}

TEST_F(TrendGraph, UnknownScalesTakeThePlottedRange)
{
    fill({{"", "OVER"}, {"5", "-2.5"}, {"3", "4"}, {"1", "2"}});
    ASSERT_TRUE(window.BuildTrendGraph());
    scale(1, QStringLiteral("1E+308"), QStringLiteral("-1E+308")); // all holes
    scale(2, QStringLiteral("1E+308"), QStringLiteral("-1E+308"));
    scale(3, QStringLiteral("5"), QStringLiteral("5"));              // the same text
    scale(4, QStringLiteral("0"), QStringLiteral("10"));             // known
    window.AutoScaleFromData();
    const auto ends = [](int c) { return std::pair(Slot(kSlot).gChannelTable[c].ScaleLow, Slot(kSlot).gChannelTable[c].ScaleHigh); };
    // With nothing but holes there is no range to take, so the scale falls back to 0 to 1000.
    EXPECT_EQ(ends(1), std::pair(QStringLiteral("0"), QStringLiteral("1000")));
    // The ends are the smallest and largest plotted values as they are, without rounding out to
    // even numbers.
    EXPECT_EQ(ends(2), std::pair(QStringLiteral("-2.5"), QStringLiteral("5")));
    EXPECT_EQ(ends(3), std::pair(QStringLiteral("3"), QStringLiteral("4")));
    // A scale that is already known stays at 0 to 10, even though the data only reach from 1 to 2.
    EXPECT_EQ(ends(4), std::pair(QStringLiteral("0"), QStringLiteral("10")));
}

TEST_F(TrendGraph, ScaleModeFromTheBackupAndPenData)
{
    fill({{"0", "100"}, {"50", "60"}});
    ASSERT_TRUE(window.BuildTrendGraph());
    scale(1, QStringLiteral("0"), QStringLiteral("200"));
    scale(2, QStringLiteral("0"), QStringLiteral("100"));

    window.RefreshScaleMode(); // no backup: plain values
    EXPECT_EQ(Slot(kSlot).gMultiScale, 0);
    EXPECT_EQ(ys(1), (std::vector<double>{0, 100}));

    MultiScaleBakRecord backup{};
    backup.ScaleFlag = -1;
    backup.Entries[1].Low = 40; // channel 2: 40..60; channel 1 (0 and 0) keeps its own scale
    backup.Entries[1].High = 60;
    // The refresh reads the stored backup, so the checks below mean nothing unless the save
    // worked.
    ASSERT_TRUE(SaveMultiScaleBak(kSlot, backup));
    window.RefreshScaleMode();
    EXPECT_EQ(Slot(kSlot).gScaleSetting.ScaleMode, 2);
    EXPECT_NE(Slot(kSlot).gMultiScale, 0);
    // Channel 1 on its own 0 to 200 puts 100 at 50 percent; channel 2 on the backup's 40 to 60
    // puts 50 at 50 and 60 at 100.
    EXPECT_EQ(ys(1), (std::vector<double>{0, 50}));
    EXPECT_EQ(ys(2), (std::vector<double>{50, 100}));

    Slot(kSlot).gPenData.HasPenData = -1; // pen data wins over the backup: percentages on Y and Y2
    window.RefreshScaleMode();
    EXPECT_EQ(Slot(kSlot).gScaleSetting.ScaleMode, 1);
    EXPECT_NE(Slot(kSlot).gMultiScale, 0);
    // The entries start at 0 and the channel table at 1, so entry 1 belongs to channel 2.
    EXPECT_EQ(Slot(kSlot).gScaleSetting.Entries[1].Low, Slot(kSlot).gChannelTable[2].ScaleLow);
    EXPECT_EQ(Slot(kSlot).gScaleSetting.Entries[0].Shown, -1);
}

TEST_F(TrendGraph, ChannelSelectorShowsOneOrAll)
{
    fill({{"1"}, {"2"}, {"3"}});
    ASSERT_TRUE(window.BuildTrendGraph());
    ChartGroup group = window.widgets().Chart2D1[0]->chartGroup();
    // The user picks a channel in the list: its own signal runs the handler.
    window.widgets().cbxSelectCH->setCurrentIndex(2);
    EXPECT_EQ(group.series(1).displayState(), 3);
    EXPECT_EQ(group.series(2).displayState(), 1);
    EXPECT_EQ(group.series(3).displayState(), 3);
    // Choosing all channels still gives channel 3 display state 1. A channel that is not shown
    // disappears because its points become holes, not through the display state.
    Slot(kSlot).gChannelTable[3].Shown = 0;
    window.widgets().cbxSelectCH->setCurrentIndex(0);
    for (int s = 1; s <= 3; ++s)
        EXPECT_EQ(group.series(s).displayState(), 1);

    TrendWindowTestAccess::comboBusy(window) = true; // refills while busy leave the chart alone
    // The selector sets states 1 and 3, so a 2 that survives proves that nothing was written.
    group.series(1).setDisplayState(2);
    window.ChannelComboFill(1);
    EXPECT_EQ(group.series(1).displayState(), 2);
}

} // namespace

namespace {

TEST_F(TrendGraph, AlarmSymbolsAtAlarmedSamples)
{
    fill({{"1", "2", "OVER", "4"}, {"1", "2", "3", "4"}, {"1", "2", "3", "4"}},
         {{"0000", "0100", "1000", "0"}, {"21", "", "", ""}, {"1", "1", "1", "1"}});
    Slot(kSlot).gWinUsed = true;
    // The window is entered in the global list by hand and taken out again at the end, since the
    // list would otherwise point to a window destroyed with the fixture.
    gTrendWin[kIndex] = &window;
    ASSERT_TRUE(window.BuildTrendGraph());
    // The defaults are loaded before single shapes are changed, because loading them afterwards
    // would undo the changes.
    window.AlmStyleDefaultSet();
    AlmStyle& style = Slot(kSlot).gAlmStyle;
    style.SymbolShape[AlmStyle::index(2, 2)] = SymbolShape::None; // level 2 of channel 2 shows nothing
    ChartGroup group = window.widgets().Chart2D1[0]->chartGroup();
    group.series(3).setLinePattern(LinePattern::None); // channel 3 drawn with neither line nor symbol
    group.series(3).setSymbolShape(SymbolShape::None);

    // What remains is point 2 of channel 1 and point 1 of channel 2. The latter is alarmed on two
    // levels ("21") but counts once.
    EXPECT_EQ(AlarmPointCount(window), 2) << "the alarmed hole and the invisible channel do not count";
    Slot(kSlot).gAlarmSymbolOn = true;
    AlarmSymbolDraw(window, 0);
    EXPECT_EQ(group.series(1).pointStyle(2).symbolShape, 3) << "level 2 default shape";
    EXPECT_EQ(group.series(1).pointStyle(2).symbolSize, 4);
    EXPECT_TRUE(group.series(1).pointStyle(3).isEmpty()) << "a hole gets no symbol";
    EXPECT_EQ(group.series(2).pointStyle(1).symbolShape, 2) << "level 1 decides before level 2";
    EXPECT_TRUE(group.series(3).pointStyle(1).isEmpty());

    style.SymbolShape[AlmStyle::index(1, 2)] = SymbolShape::None; // now level 2 (also none) is set last
    AlarmSymbolDraw(window, 0);
    EXPECT_EQ(group.series(2).pointStyle(1).symbolShape, SymbolShape::None);

    // Changing the switch does not touch the chart; the symbols disappear only with the next
    // AlarmSymbolDraw.
    Slot(kSlot).gAlarmSymbolOn = false;
    AlarmSymbolDraw(window, 0);
    EXPECT_TRUE(group.series(1).pointStyle(2).isEmpty()) << "switched off: symbols removed";
    gTrendWin[kIndex] = nullptr;
    Slot(kSlot).gWinUsed = false;
}

} // namespace

namespace {

TEST_F(TrendGraph, AlarmTipOfARedValueAtAMarker)
{
    fill({{"1", "2", "3"}, {"1", "2", "3"}}, {{"", "13", ""}, {"", "", ""}});
    ASSERT_TRUE(window.BuildTrendGraph());
    platform::Grid& list = *window.widgets().vaSpread2;
    list.setMaxCols(3);
    list.setMaxRows(4);
    // Marker A is on point 2, where channel 1 has the alarm text "13", and marker B on point 3,
    // which has none. In the list, column 1 belongs to A and column 2 to B, and row 3 is channel
    // 1, below the date and time rows.
    Slot(kSlot).gMarkerIndex = {2, 3};
    EXPECT_FALSE(window.vaSpread2_TextTipFetch(1, 3).show) << "a cell that is not red";
    list.setForeColor({1, 3}, platform::RGB(255, 0, 0));
    list.setForeColor({2, 3}, platform::RGB(255, 0, 0));
    const platform::TextTip a = window.vaSpread2_TextTipFetch(1, 3);
    ASSERT_TRUE(a.show);
    // A heading for the marker, then one line for each alarmed level: "13" is kind 1 on level 1
    // and kind 3 on level 2. Levels 3 and 4 have no digit and get no line.
    EXPECT_EQ(a.text, vb::Trim(GetLangText(8) + QStringLiteral("\r\n") + GetLangText(229) + QStringLiteral("1 ") +
                               AlarmKindText(1) + QStringLiteral("\r\n") + GetLangText(229) + QStringLiteral("2 ") +
                               AlarmKindText(3)));
    EXPECT_EQ(window.vaSpread2_TextTipFetch(2, 3).text, vb::Trim(GetLangText(9))) << "marker B: no alarm there";
    EXPECT_FALSE(window.vaSpread2_TextTipFetch(3, 3).show) << "only the columns of A and B";
    EXPECT_FALSE(window.vaSpread2_TextTipFetch(1, 2).show) << "not the date and time rows";
}

} // namespace
