/*
 * Checks the markers A and B of a trend window: the texts of their list, the bars of their values,
 * their lines in the trend chart and the calculation lines drawn over the whole data or between
 * them. Two groups of tests call free text functions directly; the rest share a fixture that
 * resets slot 8, fills the data table, builds the graph and then drives the window's own methods.
 * The window, its charts and the list get their state from that slot, so a test may set a slot
 * value by hand and call one method to see its effect. Points and markers count from 1, while
 * chart x values and statistic ranges count from 0.
 */
#include "trendwindow/frmScrollTime.h"
#include "datafiles/TrendSlot.h"
#include "trendwindow/CirclePages.h"
#include "trendwindow/TimeConversions.h"
#include "trendwindow/TrendWindowControls.h"
#include "trendwindow/ValueTexts.h"
#include "trendwindow/WindowProgress.h"
#include "trendwindow/graph/MarkerCells.h"
#include "trendwindow/graph/Overlays.h"
#include "trendwindow/TrendWindowData.h"

#include "app/OpenWindows.h"
#include "datafiles/BackupRecords.h"
#include "datafiles/WindowTables.h"
#include "datafiles/clsStorage.h"
#include "fixtures/ExactStatistics.h"
#include "fixtures/FoundationFixtures.h"
#include "foundation/Language.h"
#include "foundation/MousePointer.h"
#include "foundation/Progress.h"
#include "platform/chart/Chart.h"
#include "platform/grid/Grid.h"
#include "platform/locale/LocaleInfo.h"

#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace datafiles;
using namespace platform::chart;

namespace {

constexpr int16_t kSlot = 8;
// Slots count from 1 and the window table from 0, so slot 8 is entry 7.
constexpr size_t kIndex = kSlot - 1;
constexpr double H = kNoValue;
constexpr platform::OleColor kRed = platform::RGB(255, 0, 0);
constexpr platform::OleColor kBlack = platform::RGB(0, 0, 0);

// A loaded trend window in slot 8: the test writes the data table, builds the graph and places
// markers as the chart's click handling does.
class Markers : public ::testing::Test {
protected:
    // The slot's state is not a member of the fixture, so each value a test may change is put back
    // here. The tests rely on two of these values in their expected texts: the interval of 500 ms
    // and a marker index of 0, which means not placed.
    void SetUp() override
    {
        env.program.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(600));
        TrMdiForm::unload();
        Slot(kSlot).gScaleSetting = ScaleSetting{};
        Slot(kSlot).gYAxisCh = {0, 0};
        Slot(kSlot).gMultiScale = 0;
        Slot(kSlot).gPenData = PenData{};
        Slot(kSlot).gMarkerIndex = {0, 0};
        Slot(kSlot).gCalcLineCh = {0, 0};
        Slot(kSlot).gCalcOn = false;
        Slot(kSlot).gMarkerViewOpen = false;
        Slot(kSlot).gSidePanelPos = 2;
        Slot(kSlot).gSidePanelList = 1;
        Slot(kSlot).gInterval = 500;
        Slot(kSlot).gStartTime = vb::Date(vb::DateSerial(2024, 3, 5).serial + vb::TimeSerial(10, 0, 0).serial);
        Slot(kSlot).gStartMsec = 0;
        ChannelTableReset(kSlot);
        window.fileSet().mFileCount = 1;
        window.fileSet().mFileType = DataFileType::CSV;
        gTrendWin[kIndex] = &window;
    }
    void TearDown() override
    {
        // Deleting a null pointer does nothing, so entries without a progress window need no
        // check.
        for (auto& p : gProgressWin)
            delete p.data();
        ResetMousePointer();
    }

    // Channels as value texts of rows 1..n, with optional alarm texts; then the graph as a load
    // builds it.
    void load(const std::vector<std::vector<QString>>& columns, const std::vector<std::vector<QString>>& alarms = {})
    {
        // columns[0] holds channel 1, and a channel's alarm texts stand at the same position in
        // alarms. The table must be filled before the graph is built from it. The assertion below
        // ends only this helper when it fails, not the calling test.
        FillTrendData(window, columns, alarms);
        // Only channel 1 keeps its unit. The list headings show both cases: "CH1\n[V]" with a unit
        // and "CH2" without.
        for (size_t c = 2; c <= columns.size(); ++c)
            Slot(kSlot).gFileHeader[int(c)].setUnit(QString());
        ASSERT_TRUE(window.BuildTrendGraph());
        window.RefreshScaleMode();
    }
    // The trend chart holds the n channels first, then the lines of markers A and B as n+1 and
    // n+2, then calculation group 1 as n+3 to n+8 and group 2 as n+9 to n+14. Within a group the
    // order is maximum, minimum, mean, mean plus deviation, mean minus deviation, median.
    Series series(int s) { return window.widgets().Chart2D1[0]->chartGroup().series(s); }
    Series bar(int s) { return window.widgets().Chart2D1[1]->chartGroup().series(s); }
    // The overlay series are addressed relative to this count, so it is of use only after load has
    // set up the channels.
    int n() const { return Slot(kSlot).gChCount; }
    platform::Grid& list() { return *window.widgets().vaSpread2; }
    static std::vector<std::pair<double, double>> points(const Series& s)
    {
        std::vector<std::pair<double, double>> out;
        for (int p = 1; p <= s.pointCount(); ++p)
            out.emplace_back(s.x(p), s.y(p));
        return out;
    }
    QString t179() const { return GetLangText(179); }
    // Calculation lines of one channel: the statistic columns `shown` (0..4) drawn alike.
    static CalcLineGroupChoice calcLines(int16_t channel, std::initializer_list<size_t> shown, Rgb color, int lineType,
                                         int width)
    {
        CalcLineGroupChoice choice;
        choice.channel = channel;
        // Column 0 is the maximum, 1 the minimum, 2 the mean, 3 the deviation and 4 the median.
        // Column 3 stands for two lines, so from there on column numbers and series offsets drift
        // apart: column 4 is series n+8 in group 1. Columns not listed keep their defaults.
        for (size_t k : shown)
            choice.columns[k] = {true, color, lineType, width};
        return choice;
    }

    // Members are constructed in this order and destroyed in reverse, so the services exist before
    // the window is made and until after it is gone.
    TrendWindowServices env;
    frmScrollTime window{kSlot};
};

// The distance is points times interval in milliseconds, split into days, hours, minutes and
// seconds without leading zeros, and days appear only when there are some. For example 7385 points
// of 500 ms are 3692.5 s, which is 1 h, 1 min and 32.5 s. A negative count gives the same text as
// a positive one, so the order of the markers does not matter.
TEST(MarkerTexts, DistanceBetweenMarkers)
{
    fixtures::ServicesUnder services;
    // The word for days comes from the language table, so the expected texts hold whatever that
    // table contains.
    const QString days = GetLangText(183) + QLatin1Char(' ');
    struct Case {
        int64_t points;
        int32_t interval;
        QString expected;
    } cases[] = {
        {7385, 500, QStringLiteral("1:1:32.5")},
        {100000, 60000, QStringLiteral("69") + days + QStringLiteral("10:40:0")},
        {5, 1000, QStringLiteral("0:0:5")},
        {1, 1500, QStringLiteral("0:0:1.5")}, // the interval is not rounded to whole seconds
        {1, 2500, QStringLiteral("0:0:2.5")},
        {90, 100, QStringLiteral("0:0:9")},
        {12, 250, QStringLiteral("0:0:3")},
        {7, 250, QStringLiteral("0:0:1.75")},
        {-7, 250, QStringLiteral("0:0:1.75")},
        {1, 5, QStringLiteral("0:0:0.005")},
        {100000, 1000, QStringLiteral("1") + days + QStringLiteral("3:46:40")},
        {45, 2000, QStringLiteral("0:1:30")},
        {3000000, 999, QStringLiteral("34") + days + QStringLiteral("16:30:0")}, // beyond 32 bits of ms
        {0, 500, QStringLiteral("0:0:0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(MarkerDistanceText(c.points, c.interval), c.expected);
    }
}

// Kind 0 writes the difference with the decimals of the value that has more of them, at most four:
// 12.25 - 10.25 gives "2.00" and 1.23456 - 1 gives "0.2346". Kinds 1 to 4 use the exponent form
// with one decimal fewer than the kind, so kind 3 writes "2.50E+00". If either value is a hole,
// the text is language text 179.
TEST(MarkerTexts, DifferenceOfTheValuesInTheirFormat)
{
    fixtures::ServicesUnder services;
    const QString none = GetLangText(179);
    struct Case {
        double a, b;
        int32_t kind;
        QString text;
        bool red;
    } cases[] = {
        {12.5, 10.25, 0, QStringLiteral("2.25"), false},
        {12.5, 10, 0, QStringLiteral("2.5"), false},
        {10, 12, 0, QStringLiteral("-2"), true},
        {5, 5, 0, QStringLiteral("0"), false},
        {0.3, 0.1, 0, QStringLiteral("0.2"), false},
        {1.23456, 1, 0, QStringLiteral("0.2346"), false},
        {12.5, 10, 3, QStringLiteral("2.50E+00"), false},
        // Differences the decimals of the values cannot write: never 0, never short of digits.
        {3E-12, 8E-12, 0, QStringLiteral("-5E-12"), true},
        {0.00012, 0.0001, 0, QStringLiteral("2E-05"), false},
        {1.5E+15, 1, 0, QStringLiteral("1.499999999999999E+15"), false},
        {3E-12, 8E-12, 2, QStringLiteral("-5.0E-12"), true},
        // The difference of the values, then written in the exponent form: not that of the
        // values' texts in it (1.00E+15 - 1.20E+15, 1E+00 - 1E+00).
        {999999999999999, 1203636163289062, 3, QStringLiteral("-2.04E+14"), true},
        {1.1, 1.2, 1, QStringLiteral("-1E-01"), true},
        {1.6E308, 1.79E308, 1, QStringLiteral("-2E+307"), true},
        {1.7976931348623157E308, 1.7976931348623157E308, 3, QStringLiteral("0.00E+00"), false},
        {1.7976931348623157E308, 1.7976931348623157E308, 0, QStringLiteral("0"), false},
        // The difference of the decimals the values stand for, with its own digits only: not the
        // doubles' 5.55E-17 rounded at the values' last digit (6E-17), nor a fixed text of 293
        // digits; an exponent form's decimals are the form's.
        {0.30000000000000004, 0.3, 0, QStringLiteral("4E-17"), false},
        {0.30000000000000004, 0.3, 3, QStringLiteral("4.00E-17"), false},
        {0.3, 0.30000000000000004, 4, QStringLiteral("-4.000E-17"), true},
        {1.7976931348623157E308, 1.7976931348623155E308, 0, QStringLiteral("2E+292"), false},
        {1.7976931348623155E308, 1.7976931348623157E308, 3, QStringLiteral("-2.00E+292"), true},
        {1E16, 1, 0, QStringLiteral("9.999999999999999E+15"), false},
        {12.25, 10.25, 0, QStringLiteral("2.00"), false},
        {kNoValue, 1, 0, none, false},
        {1, kNoValue, 3, none, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " - " << c.b << " kind " << c.kind);
        const MarkerCell cell = MarkerDifferenceCell(c.a, c.b, c.kind);
        EXPECT_EQ(cell.text.toStdString(), c.text.toStdString());
        // The cell's alarm flag, which colours a measured value in the list, marks a negative
        // difference here.
        EXPECT_EQ(cell.alarm, c.red);
    }
    // Each format is eight characters long, and the decimals take their places from the leading #
    // signs. The text with more decimals decides, up to four: "2.125" asks for three, while the
    // seven of "2.1234567" are cut to four.
    EXPECT_EQ(frmScrollTime::DecimalTextFormat(QStringLiteral("1.5"), QStringLiteral("2.125")).toStdString(), "###0.000");
    EXPECT_EQ(frmScrollTime::DecimalTextFormat(QStringLiteral("1"), QStringLiteral("2.1234567")).toStdString(), "##0.0000");
    // An exponent form shows the places its digits reach.
    EXPECT_EQ(frmScrollTime::DecimalTextFormat(QStringLiteral("1.79769313486232E+308"), QStringLiteral("1.6E+308")).toStdString(),
              "#######0");
    // 1.5E-05 is 0.000015 and reaches the sixth decimal, so the limit of four applies. 1.25E+01
    // below is 12.5 and needs one decimal, although its text shows two.
    EXPECT_EQ(frmScrollTime::DecimalTextFormat(QStringLiteral("1.5E-05"), QStringLiteral("2")).toStdString(), "##0.0000");
    EXPECT_EQ(frmScrollTime::DecimalTextFormat(QStringLiteral("1.25E+01"), QStringLiteral("2")).toStdString(), "#####0.0");
}

// In the list, column 1 belongs to marker A, column 2 to B and column 3 to the difference. Row 1
// holds the date, row 2 the time and channel c stands in row c + 2.
TEST_F(Markers, PlacedMarkersFillTheListTheBarsAndTheLines)
{
    // Channel 1 in alarm at point 3 on level 3 only; channel 2 "OVER" at point 8; channel 3 empty
    // at point 3 (a hole without a status word).
    load({{"1", "2", "12.5", "4", "5", "6", "7", "10.25", "9", "10"},
          {"10", "20", "30", "40", "50", "60", "70", "OVER", "90", "100"},
          {"5", "5", "", "5", "5", "5", "5", "8", "5", "5"}},
         {{"", "", "0010"}});
    window.MarkerPlace(1, 3);

    // GetIndexTime counts from 0, so marker point 3 is index 2.
    const IndexTimeTexts a = GetIndexTime(2, kSlot);
    EXPECT_EQ(list().text(1, 1), a.date);
    EXPECT_EQ(list().text(1, 2), a.time);
    EXPECT_TRUE(list().text(3, 2).isEmpty()) << "no distance while B is not placed";
    EXPECT_EQ(list().text(1, 3), QStringLiteral("12.5"));
    EXPECT_EQ(list().foreColor(1, 3), kRed) << "alarm on level 3";
    // A value cell without a value shows text 179 trimmed, while the difference cell holds it as
    // stored. The comparisons must keep that distinction.
    EXPECT_EQ(list().text(1, 5), vb::Trim(t179()));
    EXPECT_EQ(list().text(3, 3), t179());

    window.MarkerPlace(2, 8);
    EXPECT_EQ(list().text(2, 2), GetIndexTime(7, kSlot).time);
    // Markers at points 3 and 8 are five intervals of 500 ms apart, which makes 2.5 s.
    EXPECT_EQ(list().text(3, 2), QStringLiteral("0:0:2.5"));
    // A status word such as OVER is shown as it is but cannot be subtracted, so its row has no
    // difference. An alarm reddens the value of marker A but not the difference, which here is
    // positive and stays black.
    struct Row {
        int row;
        QString a, b, diff;
        platform::OleColor aColor, diffColor;
    } rows[] = {
        {3, QStringLiteral("12.5"), QStringLiteral("10.25"), QStringLiteral("2.25"), kRed, kBlack},
        {4, QStringLiteral("30"), QStringLiteral("OVER"), t179(), kBlack, kBlack},
        {5, vb::Trim(t179()), QStringLiteral("8"), t179(), kBlack, kBlack},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(list().text(1, r.row), r.a);
        EXPECT_EQ(list().text(2, r.row), r.b);
        EXPECT_EQ(list().text(3, r.row), r.diff);
        EXPECT_EQ(list().foreColor(1, r.row), r.aColor);
        EXPECT_EQ(list().foreColor(3, r.row), r.diffColor);
    }

    // Both bar series, holes where the trend chart has none, in the channels' colours.
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(bar(1).x(i), i);
    // Bar series 1 belongs to marker A and series 2 to B, with one bar for each channel at x =
    // channel number. An empty cell and a status word both end up as a hole.
    EXPECT_EQ(bar(1).y(1), 12.5);
    EXPECT_EQ(bar(1).y(2), 30);
    EXPECT_EQ(bar(1).y(3), H);
    EXPECT_EQ(bar(2).y(1), 10.25);
    EXPECT_EQ(bar(2).y(2), H);
    EXPECT_EQ(bar(2).y(3), 8);
    EXPECT_EQ(bar(2).pointStyle(3).lineColor, series(3).line().color);
    EXPECT_EQ(bar(2).pointStyle(1).fillPattern, FillPattern::Diagonal);
    const std::vector<ValueLabel> names = window.widgets().Chart2D1[1]->axis(AxisId::X).valueLabels();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[2].text, QStringLiteral("No.3\nCH3"));

    // The lines stand at the markers over the Y range.
    const Axis y = window.widgets().Chart2D1[0]->axis(AxisId::Y);
    // A marker line is two points with the same x at the bottom and the top of the Y axis. Point 3
    // has x 2.
    EXPECT_EQ(points(series(n() + 1)), (std::vector<std::pair<double, double>>{{2, y.min()}, {2, y.max()}}));
    EXPECT_EQ(points(series(n() + 2)), (std::vector<std::pair<double, double>>{{7, y.min()}, {7, y.max()}}));
    EXPECT_EQ(series(n() + 1).displayState(), DisplayState::Shown);

    // Removing a marker takes its line away and keeps the list.
    window.MarkerPlace(2, 0);
    EXPECT_EQ(Slot(kSlot).gMarkerIndex[1], 0);
    EXPECT_EQ(series(n() + 2).displayState(), DisplayState::Excluded);
    EXPECT_EQ(list().text(2, 3), QStringLiteral("10.25"));
}

// A placement is reported with the marker number and the index that was really stored. Index 9
// lies beyond the four points, so it is stored and reported as 0, whereas marker number 3 causes
// no signal at all.
TEST_F(Markers, EveryPlacementIsToldToTheSession)
{
    load({{"1", "2", "3", "4"}, {"4", "3", "2", "1"}});
    // The spy records only what is emitted after its creation, so signals from the load are not
    // counted.
    QSignalSpy moved(&window.session(), &TrendSession::markerMoved);

    window.MarkerPlace(1, 1);
    EXPECT_EQ(list().text(1, 3), QStringLiteral("1"));
    window.MarkerPlace(2, 4);
    window.MarkerPlace(2, 9); // past the data: removed
    window.MarkerPlace(3, 2); // no such marker: nothing
    // The count must hold before the signals are read by position below.
    ASSERT_EQ(moved.size(), 3);
    const std::pair<int, int> told[] = {{1, 1}, {2, 4}, {2, 0}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(moved[i][0].value<int16_t>(), told[i].first);
        EXPECT_EQ(moved[i][1].value<int32_t>(), told[i].second);
    }
    EXPECT_EQ(window.session().markerIndex(1), 1);
    EXPECT_EQ(window.session().markerIndex(2), 0);
}

TEST_F(Markers, StatisticsOfTheListAndTheCalculationLines)
{
    load({{"1", "4", "2", "8", "", "OVER", "5", "3"}, {"10", "10", "10", "10", "10", "10", "10", "10"}});
    // Channel 1 holds 1 4 2 8 5 3: max 8, min 1, mean 23/6, standard deviation (divisor n),
    // lower median 3. Between points 2 and 5: 4 2 8 -> mean 14/3, lower median 4. The mean and
    // the deviation at the fifteenth digit of the largest value (8: 1E-14), the lines with them.
    const std::vector<std::string> whole{"1", "4", "2", "8", "5", "3"}, between{"4", "2", "8"};
    const double mean = fixtures::exactMean(whole, -14).value();
    const double sd = fixtures::exactDeviation(whole, -14).value();
    const double rangeMean = fixtures::exactMean(between, -14).value();
    const double rangeSd = fixtures::exactDeviation(between, -14).value();
    ASSERT_EQ(mean, 3.83333333333333);
    ASSERT_EQ(rangeMean, 4.66666666666667);

    // Columns 4 to 8 hold maximum, minimum, mean, deviation and median over all points of the
    // channel. The hole and the status word are left out, so six of the eight points count.
    EXPECT_EQ(list().text(4, 3), QStringLiteral("8"));
    EXPECT_EQ(list().text(5, 3), QStringLiteral("1"));
    EXPECT_EQ(list().text(6, 3), vb::CStr(mean));
    EXPECT_EQ(list().text(7, 3), vb::CStr(sd));
    EXPECT_EQ(list().text(8, 3), QStringLiteral("3"));
    EXPECT_EQ(list().text(7, 4), QStringLiteral("0"));

    // A is placed after B on purpose of the range check below: the range is sorted and counted
    // from 0, so markers 5 and 2 give {1, 4}.
    window.MarkerPlace(1, 5);
    window.MarkerPlace(2, 2);
    CalcLineGroupChoice all = calcLines(1, {0, 1, 2, 3, 4}, rgb(0, 128, 0), 0, 3);
    const CalcLineGroupChoice range = calcLines(1, {0, 1, 2, 3, 4}, rgb(128, 0, 0), 0, 1);
    // Line type 0 draws solid and 1 dotted. A type outside the list, such as 7, falls back to
    // solid instead of leaving the line undrawn.
    all.columns[1].lineType = 1;
    all.columns[4].lineType = 7; // no list entry chosen: solid
    ApplyCalcLines(window, all, range);
    EXPECT_EQ(Slot(kSlot).gCalcLineCh, (std::array<int16_t, 2>{1, 1}));
    EXPECT_EQ(Slot(kSlot).gStatRange, (std::array<int32_t, 2>{1, 4}));

    // Lines of group 1 run over all eight points, x 0 to 7, and those of group 2 from marker to
    // marker, x 1 to 4. Points 2 to 5 hold 4, 2, 8 and a hole, so the minimum of group 2 is 2
    // where group 1 has 1.
    struct Case {
        int offset; // series n + offset
        double value;
        double x1, x2;
    } cases[] = {
        {3, 8, 0, 7}, {4, 1, 0, 7}, {5, mean, 0, 7}, {6, mean + sd, 0, 7}, {7, mean - sd, 0, 7}, {8, 3, 0, 7},
        {9, 8, 1, 4}, {10, 2, 1, 4}, {11, rangeMean, 1, 4}, {12, rangeMean + rangeSd, 1, 4},
        {13, rangeMean - rangeSd, 1, 4}, {14, 4, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        const auto p = points(series(n() + c.offset));
        ASSERT_EQ(p.size(), 2u);
        // The sums of mean and deviation are compared with a tolerance of a few units in the last
        // place, because the order of rounding may differ.
        EXPECT_DOUBLE_EQ(p[0].second, c.value);
        EXPECT_DOUBLE_EQ(p[1].second, c.value);
        EXPECT_EQ(p[0].first, c.x1);
        EXPECT_EQ(p[1].first, c.x2);
    }
    EXPECT_EQ(series(n() + 3).line(), (LineStyle{LinePattern::Solid, rgb(0, 128, 0), 3}));
    EXPECT_EQ(series(n() + 4).line().pattern, LinePattern::Dotted);
    EXPECT_EQ(series(n() + 6).line(), series(n() + 7).line()) << "the band's two lines alike";
    EXPECT_EQ(series(n() + 8).line().pattern, LinePattern::Solid);

    // Moving marker B redraws group 2 over the new range: points 5..8 hold 5 3 (and two holes).
    window.MarkerPlace(2, 8);
    EXPECT_EQ(Slot(kSlot).gStatRange, (std::array<int32_t, 2>{4, 7}));
    // Of the values 5 and 3, the maximum is 5 and the lower median is 3. Both ends of the line
    // move to the new range without another call of ApplyCalcLines.
    EXPECT_EQ(points(series(n() + 9)), (std::vector<std::pair<double, double>>{{4, 5}, {7, 5}}));
    EXPECT_EQ(series(n() + 14).y(1), 3);

    // A channel-settings apply rebuilds the overlays: markers excluded, group 2 emptied, group 1 kept.
    window.MakerLineSet2();
    window.CalcLineSeriesSet();
    EXPECT_EQ(series(n() + 9).pointCount(), 0);
    EXPECT_EQ(series(n() + 3).y(2), 8);
    EXPECT_EQ(series(n() + 3).line().width, 3) << "a group with a channel keeps its widths";

    // With group 1 switched off, its lines stay off; kind 6 off takes kind 7 with it.
    window.MarkerLineSeriesSet();
    all.columns[3].shown = false;
    // The choice for group 2 still asks for the deviation band, so it is the scale mode that
    // switches it off. The mean line n+11 stays solid, which shows that the rest of the group is
    // still drawn.
    Slot(kSlot).gScaleSetting.ScaleMode = 1;
    ApplyCalcLines(window, all, range);
    EXPECT_EQ(series(n() + 6).line().pattern, LinePattern::None);
    EXPECT_EQ(series(n() + 7).line().pattern, LinePattern::None);
    EXPECT_EQ(series(n() + 12).line().pattern, LinePattern::None) << "scale mode 1: no band in group 2";
    EXPECT_EQ(series(n() + 13).line().pattern, LinePattern::None);
    EXPECT_EQ(series(n() + 11).line().pattern, LinePattern::Solid);
}

// The range needs both markers. Their order does not matter and both may stand on one point: {2,
// 2} gives the range {1, 1} and the mean 2. With either marker at 0 the range falls back to {0, 0}
// and the mean is a hole.
TEST_F(Markers, RangeStatisticsWithoutBothMarkers)
{
    load({{"1", "2", "3"}});
    struct Case {
        int32_t a, b;
        std::array<int32_t, 2> range;
        double mean;
    } cases[] = {
        {3, 1, {0, 2}, 2}, {1, 3, {0, 2}, 2}, {2, 2, {1, 1}, 2}, {0, 3, {0, 0}, H}, {2, 0, {0, 0}, H},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << "-" << c.b);
        SetStatRange(window, c.a, c.b);
        EXPECT_EQ(Slot(kSlot).gStatRange, c.range);
        EXPECT_EQ(window.widgets().Chart2D1[0]->chartGroup().seriesCount(), 2 * n() + 14);
        // Kind 5 returns the mean of the range. Kind 6 is a hole exactly when the mean is, and
        // kind 9 returns 0 in each of these cases.
        EXPECT_EQ(RangeStatValue(window, 15, 5), c.mean);
        EXPECT_EQ(RangeStatValue(window, 15, 6) == H, c.mean == H);
        EXPECT_EQ(RangeStatValue(window, 15, 9), 0);
    }
}

// In the circular form the chart holds one page of 360 positions instead of the whole data, so
// marker indices, ranges and lines have to be converted to positions on the page.
TEST_F(Markers, CircularPagesOfTheCalculationLines)
{
    std::vector<QString> values;
    for (int i = 1; i <= 820; ++i)
        values.push_back(QString::number(i % 7));
    load({values});
    ChartGroup group = window.widgets().Chart2D1[0]->chartGroup();
    // The circular form as the display-form switch leaves it: page 3 (data points 721..820).
    group.setChartType(ChartType::Circle);
    Slot(kSlot).gCurPage = 3;
    // The last page has 100 of its 360 positions filled. The others start as holes and must stay
    // so in the lines drawn over them.
    std::vector<double> page(kCirclePagePoints, H);
    for (int k = 1; k <= 100; ++k)
        page[size_t(k - 1)] = (720 + k) % 7;
    group.series(1).setValues(page);

    Slot(kSlot).gMarkerIndex = {730, 720}; // page points 10 and 360 (the last point of page 2)
    // The position is (index - 1) modulo 360: 730 gives 9 and 720 gives 359. Taking the modulo of
    // the index itself would turn 720 into 0, which means not placed.
    SetStatRange(window, Slot(kSlot).gMarkerIndex[0], Slot(kSlot).gMarkerIndex[1]);
    EXPECT_EQ(Slot(kSlot).gStatRange, (std::array<int32_t, 2>{9, 359})) << "the last point of a page counts";

    Slot(kSlot).gMarkerIndex = {731, 761}; // page points 11 and 41
    // With one channel, series 2 and 3 are the marker lines. They are switched on by hand because
    // this test writes the marker indices directly instead of calling MarkerPlace.
    group.series(2).setDisplayState(DisplayState::Shown);
    group.series(3).setDisplayState(DisplayState::Shown);
    group.series(1 + 3).setLinePattern(LinePattern::Solid); // group 1 maximum
    group.series(1 + 9).setLinePattern(LinePattern::Solid); // group 2 maximum
    Slot(kSlot).gCalcLineCh = {1, 1};
    window.CalcLineSeriesSet();
    const Series all = group.series(1 + 3);
    // Unlike the two end points of the horizontal form, a line here has a point for each position
    // of the page. Positions outside the data or outside the marker range are holes: group 2
    // covers points 11 to 41 and nothing beside them.
    ASSERT_EQ(all.pointCount(), kCirclePagePoints);
    EXPECT_EQ(all.y(100), 6);
    EXPECT_EQ(all.y(101), H) << "positions after the end of the data";
    EXPECT_EQ(all.x(360), 359);
    const Series range = group.series(1 + 9);
    ASSERT_EQ(range.pointCount(), kCirclePagePoints);
    EXPECT_EQ(range.y(10), H);
    EXPECT_EQ(range.x(11), 10);
    EXPECT_EQ(range.y(11), 6);
    EXPECT_EQ(range.y(41), 6);
    EXPECT_EQ(range.y(42), H);

    // A marker at data point 725 stands on point 5 of page 3.
    window.MarkerPlace(1, 725);
    // The time is looked up with the index in the whole data, 724, while the marker line uses the
    // position on the page, 724 - 720 = 4. The value is also 4, since 725 modulo 7 is 4.
    EXPECT_EQ(list().text(1, 2), GetIndexTime(724, kSlot).time);
    EXPECT_EQ(list().text(1, 3), QStringLiteral("4"));
    EXPECT_EQ(series(2).x(1), 4);
    EXPECT_EQ(bar(1).y(1), 4);
}

// Page 2 covers points 361 to 720, both ends included. The marker line is shown on its own page
// and hidden on the others, and a marker at 0 is hidden as well.
TEST_F(Markers, MarkerLinesFollowThePages)
{
    load({{"1", "2"}});
    Slot(kSlot).gCurPage = 2;
    struct Case {
        int32_t index;
        int state;
    } cases[] = {
        {365, DisplayState::Shown}, {362, DisplayState::Shown}, {718, DisplayState::Shown},
        {361, DisplayState::Shown}, {719, DisplayState::Shown}, {720, DisplayState::Shown}, // first and last points
        {360, DisplayState::Hidden}, {721, DisplayState::Hidden}, {0, DisplayState::Hidden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // The index is written to the slot directly, because MarkerPlace would remove a marker
        // beyond the two loaded points.
        Slot(kSlot).gMarkerIndex = {c.index, 0};
        window.MarkerSeriesShowSet();
        EXPECT_EQ(series(n() + 1).displayState(), c.state);
        EXPECT_EQ(series(n() + 2).displayState(), DisplayState::Hidden);
    }

    // Horizontal and vertical forms: a marker that is not placed has no line.
    Slot(kSlot).gMarkerIndex = {2, 0};
    // This method takes the line of an unplaced marker out of the chart rather than hiding it.
    // Marker 2 is shown although the current page is still 2, so the page plays no part in these
    // forms.
    window.MarkerLineSeriesSet();
    EXPECT_EQ(series(n() + 1).displayState(), DisplayState::Shown);
    EXPECT_EQ(series(n() + 1).x(2), 1);
    EXPECT_EQ(series(n() + 2).displayState(), DisplayState::Excluded);
}

TEST_F(Markers, LabelsFollowThePages)
{
    load({{"1", "2"}});
    ChartLabels labels = window.widgets().Chart2D1[0]->labels();
    labels.clear();
    // A note is a pair of labels, the mark "pos" followed directly by its text. Only the text gets
    // a coordinate here, and the mark is expected to share its visibility.
    const auto note = [&](double x) {
        labels.add().setName(QStringLiteral("pos"));
        ChartLabel text = labels.add();
        text.setName(QStringLiteral("MarkerText"));
        text.setAttachDataCoord(x, 5);
    };
    note(100); // point 101
    note(500); // point 501
    // This label is attached to a series and point instead of a coordinate. Its point number stays
    // 50 throughout, and only its visibility follows the page.
    ChartLabel dropped = labels.add();
    dropped.setName(QStringLiteral("Dropped"));
    dropped.setAttachDataIndex(1, 50);
    ChartLabel other = labels.add();
    other.setName(QStringLiteral("Title"));
    // Starting hidden, this label would reveal any step that switches on labels it does not own.
    other.setShown(false);

    // Mode 1 enters the circular form, 0 changes the page and 2 leaves it. Coordinates are moved
    // for the notes of the page shown: x 500 becomes 500 - 360 = 140 on page 2 and turns back into
    // 500 on leaving. The steps build on each other, and going from page 2 to page 2 shows that
    // nothing is shifted twice.
    struct Step {
        const char* name;
        int32_t from, to;
        int16_t mode;
        double x1, x2;
        bool shown1, shown2;
        int droppedPoint;
        bool droppedShown;
    } steps[] = {
        {"enter on page 1", 0, 1, 1, 100, 500, true, false, 50, true},
        {"page 1 to 2", 1, 2, 0, 100, 140, false, true, 50, false},
        {"page 2 to 2", 2, 2, 0, 100, 140, false, true, 50, false},
        {"leave on page 2", 2, 0, 2, 100, 500, true, true, 50, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        window.LabelAnchorConvert(s.from, s.to, s.mode);
        EXPECT_EQ(labels.item(2).attachX(), s.x1);
        EXPECT_EQ(labels.item(4).attachX(), s.x2);
        EXPECT_EQ(labels.item(2).isShown(), s.shown1);
        EXPECT_EQ(labels.item(1).isShown(), s.shown1) << "the mark follows its text";
        EXPECT_EQ(labels.item(4).isShown(), s.shown2);
        EXPECT_EQ(labels.item(3).isShown(), s.shown2);
        EXPECT_EQ(labels.item(5).attachPoint(), s.droppedPoint);
        EXPECT_EQ(labels.item(5).isShown(), s.droppedShown);
        EXPECT_FALSE(labels.item(6).isShown()) << "other labels are left alone";
    }
}

// Six bars fit into the view. With more channels the scroll position is the first bar shown, so
// its maximum is the channel count minus 5, for example 372 - 5 = 367. Horizontal bars use the
// vertical scroll bar, and side panel position 0 shows neither.
TEST_F(Markers, BarGraphScrollRange)
{
    struct Case {
        int channels;
        int16_t sidePanel;
        bool horizontalBars;
        int max, page;
        bool hsb, vsb;
    } cases[] = {
        {6, 2, false, 0, 0, false, false},
        {7, 2, false, 2, 1, true, false},
        {372, 2, false, 367, 37, true, false},
        {20, 0, false, 15, 1, false, false},
        {20, 2, true, 15, 1, false, true},
    };
    Slot(kSlot).gSidePanelList = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        // The panel position and the bar direction are set before the load, which decides from
        // them which scroll bar appears.
        Slot(kSlot).gSidePanelPos = c.sidePanel;
        window.widgets().Chart2D1[1]->chartArea().setInverted(c.horizontalBars);
        load(std::vector<std::vector<QString>>(size_t(c.channels), {QStringLiteral("1")}));
        // The window is never shown in this test, so isVisible would be false in each case.
        // isVisibleTo tells whether the bar would appear together with the window.
        EXPECT_EQ(window.widgets().hsbBarGraph->isVisibleTo(&window), c.hsb);
        EXPECT_EQ(window.widgets().vsbBarGraph->isVisibleTo(&window), c.vsb);
        EXPECT_EQ(window.widgets().Chart2D1[1]->chartGroup().series(2).pointCount(), c.channels);
        // With all bars in view there is nothing to scroll and the axis finds its own limits.
        if (c.channels <= 6) {
            EXPECT_TRUE(window.widgets().Chart2D1[1]->axis(AxisId::X).isMinAutomatic());
            continue;
        }
        EXPECT_EQ(window.widgets().hsbBarGraph->minimum(), 1);
        EXPECT_EQ(window.widgets().hsbBarGraph->maximum(), c.max);
        EXPECT_EQ(window.widgets().hsbBarGraph->pageStep(), c.page);
        EXPECT_EQ(window.widgets().vsbBarGraph->maximum(), c.max);
        EXPECT_TRUE(window.widgets().vsbBarGraph->invertedAppearance()) << "its top shows the last bars";
        // Both scroll bars stand for one position, so moving the vertical one must carry the
        // horizontal one along. The value 2 is within the range of each scrolling case, as the
        // smallest maximum is 2.
        window.widgets().vsbBarGraph->setValue(2);
        EXPECT_EQ(window.widgets().hsbBarGraph->value(), 2);
        // Bars 2..7 whole on the axis, none cut at an edge.
        EXPECT_EQ(window.widgets().Chart2D1[1]->axis(AxisId::X).min(), 1.5);
        EXPECT_EQ(window.widgets().Chart2D1[1]->axis(AxisId::X).max(), 7.5);
    }
}

TEST_F(Markers, ListRowsAndColumnsFollowTheSeries)
{
    load({{"1"}, {"2"}});
    EXPECT_EQ(list().text(0, 3), QStringLiteral("CH1\n[V]"));
    EXPECT_EQ(list().text(0, 4), QStringLiteral("CH2"));
    EXPECT_EQ(list().text(3, 0), QStringLiteral("A-B"));
    EXPECT_EQ(list().text(4, 0), GetLangText(230) + QLatin1Char('\n') + GetLangText(71));
    EXPECT_TRUE(list().isLocked(2, 3));
    // A channel drawn with neither line nor symbol is invisible in the chart, and its row in the
    // list is hidden with it.
    series(2).setLinePattern(LinePattern::None);
    series(2).setSymbolShape(SymbolShape::None);
    window.DataListRowHide();
    EXPECT_FALSE(list().isRowHidden(3));
    EXPECT_TRUE(list().isRowHidden(4));
    EXPECT_FALSE(list().isColHidden(7));
    Slot(kSlot).gMultiScale = -1;
    window.DataList_disp_check();
    EXPECT_FALSE(list().isColHidden(7)) << "the deviation is in the channel's units on per-channel scales too";
}

// On per-channel scales the chart plots percentages of the scale, while list and bars keep the
// measured values. The difference of 150 and 100 must therefore read 50, not the 25 between the
// plotted points.
TEST_F(Markers, MultiScaleShowsEngineeringValues)
{
    load({{"50", "150", "100"}, {"7", "8", "9"}});
    Slot(kSlot).gChannelTable[1].ScaleLow = QStringLiteral("0");
    Slot(kSlot).gChannelTable[1].ScaleHigh = QStringLiteral("200");
    Slot(kSlot).gChannelTable[1].Decimals = 1;
    Slot(kSlot).gMultiScale = -1; // channel 1 plots 25 75 50 %; channel 2 has no scale and plots its values
    // The load plotted the plain values, so the series have to be filled again and the scales
    // recalculated after the change of the slot.
    window.CH_DataSet();
    window.ScaleCalculateSet();
    // 150 on a scale of 0 to 200 is 75 percent. Without this conversion the checks below would
    // pass without proving anything.
    ASSERT_EQ(series(1).y(2), 75);
    window.MarkerPlace(1, 2);
    window.MarkerPlace(2, 3);
    EXPECT_EQ(list().text(1, 3), QStringLiteral("150"));
    EXPECT_EQ(list().text(3, 3), QStringLiteral("50"));
    EXPECT_EQ(list().text(1, 4), QStringLiteral("8"));
    EXPECT_EQ(list().text(4, 3), QStringLiteral("150")) << "maximum";
    EXPECT_EQ(list().text(6, 3), QStringLiteral("100")) << "mean";
    EXPECT_EQ(bar(1).y(1), 150);
    EXPECT_EQ(bar(2).y(2), 9);
}

TEST_F(Markers, ClearPutsBackTheCalculationLinesOfTheLoad)
{
    load({{"1", "2"}, {"3", "4"}});
    ChartGroup group = window.widgets().Chart2D1[0]->chartGroup();
    // Each line gets its own colour and width, so a style put back on the wrong series would show.
    for (int k = 3; k <= 14; ++k)
        group.series(n() + k).setLine({LinePattern::Dotted, rgb(k, 0, 0), k});
    Slot(kSlot).gCalcLineCh = {0, 2};
    window.SaveMarkerLineStyles();

    // The second pass changes the lines again and restores from the same saved styles, so
    // restoring must not use them up.
    for (int pass = 0; pass < 2; ++pass) { // a second clear changes nothing more
        SCOPED_TRACE(pass);
        for (int k = 3; k <= 14; ++k)
            group.series(n() + k).setLine({LinePattern::DashDot, rgb(0, 0, 255), 1});
        Slot(kSlot).gCalcLineCh = {0, 0};
        window.RestoreMarkerLineStyles();
        for (int k = 3; k <= 14; ++k) {
            SCOPED_TRACE(k);
            const LineStyle line = group.series(n() + k).line();
            const int pattern = k <= 8 ? LinePattern::None : k >= 13 ? LinePattern::Dotted : LinePattern::DashDot;
            EXPECT_EQ(line, (LineStyle{pattern, rgb(k, 0, 0), k}));
        }
        EXPECT_EQ(Slot(kSlot).gCalcLineCh, (std::array<int16_t, 2>{0, 2}));
    }

    // This window uses the same slot, whose channels are {0, 2} at this point, so the zeros below
    // come from the restore.
    frmScrollTime fresh(kSlot); // never loaded: every line off, the rest skipped
    fresh.RestoreMarkerLineStyles();
    EXPECT_EQ(Slot(kSlot).gCalcLineCh, (std::array<int16_t, 2>{0, 0}));
}

// Pictures of a loaded window for a look by eye: PLOTWISE_SHOTS=<folder> writes them there.
TEST_F(Markers, Pictures)
{
    const QString folder = qEnvironmentVariable("PLOTWISE_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "PLOTWISE_SHOTS not set";
    std::vector<std::vector<QString>> columns(8);
    for (int p = 0; p < 600; ++p) {
        // Each channel is a sine wave with its own period, lifted by 5 per channel so that the
        // curves stay apart, and rounded to one decimal.
        for (size_t c = 0; c < columns.size(); ++c)
            columns[c].push_back(vb::CStr(std::round((50 + 30 * std::sin(p / (20.0 + 7 * double(c))) + 5 * double(c)) * 10) / 10));
    }
    window.resize(1200, 700);
    window.show();
    QApplication::processEvents(); // the window opens empty
    window.fileSet().mFileCount = 1;
    load(columns, {{}, {}, {QString(), "1000"}});
    Slot(kSlot).gSidePanelPos = 2;
    Slot(kSlot).gSidePanelList = 1;
    TrendControlsEnable(window);
    window.MarkerPlace(1, 120);
    window.MarkerPlace(2, 400);
    // Channel 1 gets dotted lines for maximum and minimum over the whole data, channel 3 solid
    // ones for mean and deviation between the markers.
    const CalcLineGroupChoice all = calcLines(1, {0, 1}, rgb(0, 160, 0), 1, 1);
    const CalcLineGroupChoice range = calcLines(3, {2, 3}, rgb(200, 100, 0), 0, 2);
    ApplyCalcLines(window, all, range);
    // Layout and pending events are finished before the picture is taken. The folder has to exist,
    // since saving does not create it and the check then fails.
    const auto shoot = [&](const QString& name) {
        window.Form_Resize();
        QApplication::processEvents();
        EXPECT_TRUE(window.grab().save(QDir(folder).filePath(name)));
    };
    shoot(QStringLiteral("markers_list.png"));
    Slot(kSlot).gSidePanelList = 0;
    Slot(kSlot).gSidePanelPos = 3;
    // Panel list 0 shows the bars instead of the list. The bar graph is set up for the new panel,
    // and the markers are placed again afterwards.
    window.MakerGraphSet();
    window.MarkerPlace(1, 120);
    window.MarkerPlace(2, 400);
    shoot(QStringLiteral("markers_bars.png"));
    window.formChange_Click(1);
    shoot(QStringLiteral("markers_vertical.png"));
    window.formChange_Click(2);
    shoot(QStringLiteral("markers_circular.png"));
    window.close();
}

} // namespace

namespace {

// Takes two markers through the horizontal, vertical and circular forms and back. The 1000 points
// make three circular pages, with A at 120 on page 1 and B at 400 on page 2, so one line at a time
// is visible there.
TEST_F(Markers, MarkersThroughTheThreeDisplayForms)
{
    std::vector<QString> values;
    for (int p = 1; p <= 1000; ++p)
        values.push_back(QString::number(p % 97));
    load({values});
    window.MarkerPlace(1, 120);
    window.MarkerPlace(2, 400);
    ASSERT_EQ(series(n() + 1).displayState(), DisplayState::Shown);
    EXPECT_EQ(series(n() + 1).x(1), 119);
    EXPECT_EQ(series(n() + 2).x(1), 399);

    window.formChange_Click(1); // vertical: the same lines across the inverted chart
    EXPECT_TRUE(window.widgets().Chart2D1[0]->chartArea().isInverted());
    EXPECT_EQ(series(n() + 1).displayState(), DisplayState::Shown);
    EXPECT_EQ(series(n() + 2).displayState(), DisplayState::Shown);

    window.formChange_Click(2); // circular, page 1: A stands on it, B on page 2
    ASSERT_EQ(window.widgets().Chart2D1[0]->chartGroup().chartType(), ChartType::Circle);
    EXPECT_EQ(Slot(kSlot).gCurPage, 1);
    EXPECT_EQ(series(n() + 1).displayState(), DisplayState::Shown);
    EXPECT_EQ(series(n() + 2).displayState(), DisplayState::Hidden);
    // Changing the page must swap the visible marker line without the markers being placed again.
    window.ViewCommandExecute(4); // next page
    EXPECT_EQ(Slot(kSlot).gCurPage, 2);
    EXPECT_EQ(series(n() + 1).displayState(), DisplayState::Hidden);
    EXPECT_EQ(series(n() + 2).displayState(), DisplayState::Shown);
    // Position 40 of page 2 is data point 360 + 40 = 400, the point of marker B.
    EXPECT_EQ(series(1).y(40), 400 % 97) << "page 2 holds points 361..720";

    // Leaving the circular form has to put the whole data back into the series, 1000 points
    // instead of one page, and return B from its position on the page to x 399.
    window.formChange_Click(0); // back to horizontal: both lines at their points again
    EXPECT_FALSE(window.widgets().Chart2D1[0]->chartArea().isInverted());
    EXPECT_EQ(series(n() + 1).displayState(), DisplayState::Shown);
    EXPECT_EQ(series(n() + 2).displayState(), DisplayState::Shown);
    EXPECT_EQ(series(n() + 2).x(1), 399);
    EXPECT_EQ(series(1).pointCount(), 1000);
}

} // namespace
