// The time axis, the zoom history, the visible range and the trend scroll bars.

#include "trendwindow/TrendViewFixture.h"
#include "datafiles/TrendSlot.h"

#include "trendwindow/graph/TimeAxis.h"
#include "trendwindow/graph/ZoomRange.h"

#include <QAction>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolBar>

using namespace platform::chart;

namespace {

// The filter keeps the order of the ticks, so comparing its result with an expected list also
// checks that the ticks come in rising order and without repeats.
std::vector<int64_t> indicesOf(const std::vector<TimeAxisTick>& ticks, bool major)
{
    std::vector<int64_t> out;
    for (const TimeAxisTick& t : ticks)
        if (t.major == major)
            out.push_back(t.index);
    return out;
}

} // namespace

// Each case gives a visible range, the number of points and the steps, and lists which point
// indices must come back as labelled (major) and unlabelled (minor) ticks. Both ends of the range
// belong to it, which is why 130 is a minor tick in the range 0 to 130.
TEST(TimeAxisTicks, WhichPointsGetALabel)
{
    using V = std::vector<int64_t>;
    // The fields up to minor follow the argument order of TimeAxisTicks. A fixed step of 0 leaves
    // step in charge; a fixed step above 0 replaces it, so step 1 with fixed 60 labels 0, 60 and
    // 120. A minor step of 0 gives no minor ticks.
    struct Case {
        const char* name;
        int64_t first, last, count, step, fixed, minor;
        V majors;
        V minors;
    };
    // Majors and minors both count from point 0. A minor step of 25 beside a fixed step of 60
    // therefore gives 75 and 100, and does not start again at 60 with 85 and 110. Where a minor
    // step meets a major one, as 10 does at 60, the point is listed as major alone.
    const Case cases[] = {
        {"steps count from 0, not from the first visible point", 150, 450, 1000, 100, 0, 0, {200, 300, 400}, {}},
        {"a visible range between two steps", 150, 199, 1000, 100, 0, 0, {}, {}},
        {"a step of 1 labels every point, not beyond the data", 0, 10, 3, 1, 0, 0, {0, 1, 2}, {}},
        {"no data", 0, 10, 0, 1, 0, 0, {}, {}},
        {"a range before the data", -50, -1, 100, 1, 0, 0, {}, {}},
        {"a range reaching before the data", -5, 2, 100, 1, 0, 0, {0, 1, 2}, {}},
        {"fixed step with a second step", 0, 130, 1000, 1, 60, 10, {0, 60, 120},
         {10, 20, 30, 40, 50, 70, 80, 90, 100, 110, 130}},
        {"fixed step without a second step", 0, 130, 1000, 1, 60, 0, {0, 60, 120}, {}},
        {"a second step that is not a divisor", 0, 130, 1000, 1, 60, 25, {0, 60, 120}, {25, 50, 75, 100, 125}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ticks = TimeAxisTicks(c.first, c.last, c.count, c.step, c.fixed, c.minor);
        EXPECT_EQ(indicesOf(ticks, true), c.majors);
        EXPECT_EQ(indicesOf(ticks, false), c.minors);
    }
}

// Steps this small would ask for up to 3,600,000 labels. The result must stay within the limit by
// widening the spacing, not by cutting the list short or leaving the multiples of the step.
TEST(TimeAxisTicks, TheCountIsBoundedOnLongRangesWithTinySteps)
{
    struct Case {
        int64_t step, fixed, minor;
    };
    for (const Case& c : {Case{1, 0, 0}, Case{2, 0, 0}, Case{1, 1, 0}, Case{1, 7, 1}}) {
        SCOPED_TRACE(testing::Message() << c.step << " " << c.fixed << " " << c.minor);
        const auto ticks = TimeAxisTicks(0, 3599999, 3600000, c.step, c.fixed, c.minor);
        const auto majors = indicesOf(ticks, true);
        EXPECT_LE(int64_t(majors.size()), kMaxTimeAxisLabels);
        // Majors and minors together may reach twice the label limit, because a minor step adds
        // its own ticks between the labels.
        EXPECT_LE(int64_t(ticks.size()), 2 * kMaxTimeAxisLabels);
        // This has to be an ASSERT, since the spacing below reads the first two elements.
        ASSERT_GE(majors.size(), 2u);
        EXPECT_EQ(majors.front(), 0);
        // Still on multiples of the step asked for, evenly spaced, in order.
        const int64_t spacing = majors[1] - majors[0];
        // The larger of the two is the step in force: 2 for {2, 0, 0}, where fixed is off, and 7
        // for {1, 7, 1}. It also keeps the divisor from being 0 when fixed is 0.
        EXPECT_EQ(spacing % std::max(c.fixed, c.step), 0);
        // The strict comparison runs over majors and minors together, so it also fails if one
        // point is returned both as a major and as a minor tick.
        for (size_t i = 1; i < ticks.size(); ++i)
            EXPECT_LT(ticks[i - 1].index, ticks[i].index);
    }
}

// X_AxisSet(0) takes the label interval as it is set on the axis, without rounding it. The texts
// then depend on the sample interval: tenths are dropped on whole seconds, seconds are dropped
// from 1 min upwards, and the labels on both sides of midnight gain a date line.
TEST_F(TrendView, TimeLabelsByIntervalAndChangeOfDay)
{
    struct Case {
        const char* name;
        vb::Date start;
        int32_t interval;
        int32_t count;
        double labelInterval;
        std::vector<ValueLabel> expected; // the first labels, in order
    };
    // A date line is month and day, a line break and a space in front of the time. With a start at
    // 23:59:00 and 1 s per point, point 30 is the last label of 01/05 and point 60 falls on
    // midnight, so these two carry it and point 90 does not.
    const QString day2 = QStringLiteral("01/06\r\n ");
    const QString day1 = QStringLiteral("01/05\r\n ");
    const Case cases[] = {
        {"100 ms, labels on whole seconds without a fraction", at(2024, 1, 5, 12, 0, 0), 100, 50, 10,
         {{0, "12:00:00"}, {10, "12:00:01"}, {20, "12:00:02"}}},
        {"1 s across midnight", at(2024, 1, 5, 23, 59, 0), 1000, 180, 30,
         {{0, "23:59:00"}, {30, day1 + "23:59:30"}, {60, day2 + "0:00:00"}, {90, "0:00:30"}}},
        {"1 min, both labels around the change of day carry the date", at(2024, 1, 5, 23, 0, 0), 60000, 240, 30,
         {{0, "23:00"}, {30, day1 + "23:30"}, {60, day2 + "0:00"}, {90, "0:30"}}},
        {"1 h", at(2024, 1, 5, 0, 0, 0), 3600000, 48, 6,
         {{0, "0:00"}, {6, "6:00"}, {12, "12:00"}, {18, day1 + "18:00"}, {24, day2 + "0:00"}, {30, "6:00"}}},
        {"1 day: short dates, each with its date line", at(2024, 1, 5, 0, 0, 0), 86400000, 10, 1,
         {{0, day1 + "01/05/24"}, {1, day2 + "01/06/24"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setAxis(c.start, c.interval, c.count);
        // The Axis object works as a handle on the chart's axis: limits set through it are seen by
        // X_AxisSet, and the labels made there are read back through the same object.
        Axis x = axis(AxisId::X);
        x.setMin(0);
        x.setMax(c.count - 1);
        x.setLabelInterval(c.labelInterval);
        window->X_AxisSet(0);
        EXPECT_EQ(x.annotationMethod(), AnnotationMethod::ValueLabels);
        const std::vector<ValueLabel> labels = x.valueLabels();
        ASSERT_GE(labels.size(), c.expected.size());
        EXPECT_EQ(std::vector<ValueLabel>(labels.begin(), labels.begin() + long(c.expected.size())), c.expected);
        // One label at point 0 and one for each whole step up to the last point: 50 points with a
        // step of 10 give 49 / 10 + 1 = 5 labels, at 0, 10, 20, 30 and 40.
        EXPECT_EQ(int64_t(labels.size()), (c.count - 1) / int64_t(c.labelInterval) + 1);
    }
}

// X_AxisSet(1) turns the chart's own step into time and raises it to the next round one: 200
// points of 1 s become 300 s. The first label is then the first point at or after a round time:
// from 10:20:30 to 10:25:00 are 270 s, so point 270.
TEST_F(TrendView, AutomaticStepsFallOnRoundTimes)
{
    struct Case {
        const char* name;
        vb::Date start;
        int32_t interval;   // ms
        double chartStep;   // points, as the chart numbers the axis
        int64_t firstLabel; // point
        int64_t spacing;    // points
        const char* firstText;
    };
    // Two cases have no exact fit. From 8:07:30 to 12:00 are 232.5 minutes, so the label goes to
    // point 233, half a minute late, and still reads 12:00. With 7 s per point, a round step such
    // as 300 s is no whole number of points, so the chart's 20 points stay.
    const Case cases[] = {
        {"1 s, a chart step of 1000 s gives 30 min", at(2024, 1, 5, 0, 0, 0), 1000, 1000, 0, 1800, "0:00:00"},
        {"1 s, 200 s gives 5 min from the first round time", at(2024, 1, 5, 10, 20, 30), 1000, 200, 270, 300,
         "10:25:00"},
        {"1 s, 7 s gives 10 s", at(2024, 1, 5, 10, 20, 33), 1000, 7, 7, 10, "10:20:40"},
        {"1 s, 40 s gives 1 min", at(2024, 1, 5, 10, 20, 30), 1000, 40, 30, 60, "10:21:00"},
        {"100 ms, 2.5 s gives 5 s without tenths", at(2024, 1, 5, 12, 0, 0), 100, 25, 0, 50, "12:00:00"},
        {"2 s, 8 s gives 10 s", at(2024, 1, 5, 12, 0, 0), 2000, 4, 0, 5, "12:00:00"},
        {"1 min, 100 min gives 2 h", at(2024, 1, 5, 9, 30, 0), 60000, 100, 30, 120, "10:00"},
        {"1 h, 5 h gives 6 h", at(2024, 1, 5, 1, 0, 0), 3600000, 5, 5, 6, "6:00"},
        {"1 h, 20 h gives a day from midnight", at(2024, 1, 5, 13, 0, 0), 3600000, 20, 11, 24, "01/06\r\n 0:00"},
        {"1 min from half a minute: the first point after each round time", at(2024, 1, 5, 8, 7, 30), 60000, 500,
         233, 720, "12:00"},
        {"an interval of 7 s keeps the chart's step", at(2024, 1, 5, 12, 0, 0), 7000, 20, 0, 20, "12:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setAxis(c.start, c.interval, 20000);
        Axis x = axis(AxisId::X);
        x.setMin(0);
        x.setMax(19999);
        // The chart's step has to be on the axis before X_AxisSet runs, which reads it from there.
        x.setLabelInterval(c.chartStep);
        window->X_AxisSet(1);
        const std::vector<ValueLabel> labels = x.valueLabels();
        ASSERT_GE(labels.size(), 3u);
        EXPECT_EQ(labels[0].position, double(c.firstLabel));
        EXPECT_EQ(labels[1].position - labels[0].position, double(c.spacing));
        EXPECT_EQ(labels[2].position - labels[1].position, double(c.spacing));
        // Comparing the end of the text leaves out a possible date line in front, as on a 12:00
        // label whose next label is at midnight.
        EXPECT_EQ(labels[0].text.right(QString::fromLatin1(c.firstText).size()), QString::fromLatin1(c.firstText));
    }
}

// The axis spans 3,599,999 points of 100 ms. The intervals run from one point over 600 points (one
// minute) to 360,000 points (ten hours), and the label count must stay within the limit for each.
TEST_F(TrendView, TimeLabelsOverTheWholeLimitStayBounded)
{
    setAxis(at(2024, 1, 5, 0, 0, 0), 100, 3599999);
    Axis x = axis(AxisId::X);
    x.setMin(0);
    x.setMax(3599998);
    struct Case {
        double interval;
        const char* first; // a label on every point keeps its tenths
    };
    for (const Case& c : {Case{1.0, "0:00:00.0"}, Case{600.0, "0:00:00"}, Case{360000.0, "0:00:00"}}) {
        SCOPED_TRACE(c.interval);
        x.setLabelInterval(c.interval);
        window->X_AxisSet(1);
        const auto labels = x.valueLabels();
        EXPECT_LE(int64_t(labels.size()), kMaxTimeAxisLabels);
        ASSERT_FALSE(labels.empty());
        EXPECT_EQ(labels.front().text, QString::fromLatin1(c.first));
    }
}

// One axis goes through three states in turn, so each part also checks that X_AxisSet clears what
// the part before left behind: fixed steps, then a circular page, then no data.
TEST_F(TrendView, FixedStepsCircularPagesGridAndNoData)
{
    setAxis(at(2024, 1, 5, 12, 0, 0), 1000, 1000);
    Axis x = axis(AxisId::X);
    x.setMin(0);
    x.setMax(130);
    Slot(kSlot).gXLabelStep = 60;
    Slot(kSlot).gXLabelStep2 = 10;
    Slot(kSlot).gTimeGridOn = true;
    window->X_AxisSet(1);
    auto labels = x.valueLabels();
    // Steps of 10 over positions 0 to 130 give 14 entries. The minor ones are kept as labels with
    // an empty text, so the grid can stand at them as well.
    ASSERT_EQ(labels.size(), 14u);
    EXPECT_EQ(labels[0], (ValueLabel{0, "12:00:00"}));
    EXPECT_EQ(labels[1], (ValueLabel{10, ""}));
    EXPECT_EQ(labels[6], (ValueLabel{60, "12:01:00"}));
    EXPECT_TRUE(x.majorGrid().spacingAutomatic) << "the grid stands at the labels";

    // Circular display, page 3: points 720..1079 at positions 0..359.
    Slot(kSlot).gXLabelStep = 0;
    // Setting both fixed steps back to 0 gives the step back to the axis's label interval.
    Slot(kSlot).gXLabelStep2 = 0;
    setAxis(at(2024, 1, 5, 12, 0, 0), 1000, 1440);
    trend().chartGroup().setChartType(ChartType::Circle);
    Slot(kSlot).gCurPage = 3;
    x.setLabelInterval(90);
    window->X_AxisSet(1);
    labels = x.valueLabels();
    // A page holds 360 points, so the labels stand at 0, 90, 180 and 270 and none at 360. Page 3
    // begins 720 s after 12:00:00, at 12:12:00, and position 270 is point 990, at 12:16:30. The 90
    // points are kept here and not raised to a rounder step.
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_EQ(labels[0], (ValueLabel{0, "12:12:00"}));
    EXPECT_EQ(labels[3], (ValueLabel{270, "12:16:30"}));
    // In the circular display the grid spacing is set outright to the label step, unlike the plain
    // plot, where it stays automatic.
    EXPECT_EQ(x.majorGridSpacing(), 90);

    // No data: no labels, and the grid follows them again.
    trend().chartGroup().setChartType(ChartType::Plot);
    setAxis(at(2024, 1, 5, 12, 0, 0), 1000, 0);
    x.setLabelInterval(5);
    window->X_AxisSet(1);
    EXPECT_TRUE(x.valueLabels().empty());
    EXPECT_TRUE(x.majorGrid().spacingAutomatic);
}

// The points are mapped onto a bar of limited scale. The page is the visible share of the scale:
// 36,000 of 3,600,000 points at 32,767 is 327.67, so 328. The maximum is the scale less the page,
// 32,439, and the small step is a fifth of the page, 66.
TEST(TrendScroll, BarForAVisibleRange)
{
    struct Case {
        const char* name;
        int64_t first, last, count;
        int32_t scale;
        // The bar's values are minimum, maximum, page, small step and position, in this order.
        TrendScrollState bar;
    };
    // Halves round to the even number, so a page of 2.5 units becomes 2 and one of 3.5 becomes 4.
    // No value falls below 1: 11 of 3,600,000 points would be a page of 0.1, and a full view would
    // leave a maximum of 0.
    const Case cases[] = {
        {"all points of a short file", 1, 1000, 1000, 1000, {1, 1, 1000, 200, 1}},
        {"a page of 2.5 units", 1, 5, 2000, 1000, {1, 998, 2, 1, 1}},
        {"a page of 3.5 units", 1, 7, 2000, 1000, {1, 996, 4, 1, 1}},
        {"page 7 gives a small step of 1", 101, 107, 1000, 1000, {1, 993, 7, 1, 101}},
        {"page 12 gives a small step of 2", 101, 112, 1000, 1000, {1, 988, 12, 2, 101}},
        {"narrow view of many points", 1000, 1010, 3600000, 32767, {1, 32766, 1, 1, 9}},
        {"more points than the scale", 1800001, 1836000, 3600000, 32767, {1, 32439, 328, 66, 16384}},
        {"the end of the data", 3564001, 3600000, 3600000, 32767, {1, 32439, 328, 66, 32439}},
        {"no data", 1, 10, 0, 0, {1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TrendScrollFor(c.first, c.last, c.count, c.scale), c.bar);
    }
}

// This is the way back from a bar position to points. Position 16384 gives 16384 * 3600000 /
// 32767, rounded to 1800055, and the width fixes the last point. The two ends are treated apart:
// scaling alone would turn position 1 into point 110 and the maximum into 3563964, so point 1 and
// the last point could not be reached.
TEST(TrendScroll, RangeAtAPosition)
{
    struct Case {
        const char* name;
        TrendScrollState bar;
        int64_t width, count;
        int32_t scale;
        int64_t limit;
        int32_t first, last;
    };
    const Case cases[] = {
        {"each unit one point", {1, 900, 100, 20, 250}, 100, 1000, 1000, 1000, 250, 349},
        {"the minimum shows the first point", {1, 32439, 328, 66, 1}, 36000, 3600000, 32767, 3600000, 1, 36000},
        {"the maximum shows the last point", {1, 32439, 328, 66, 32439}, 36000, 3600000, 32767, 3600000, 3564001, 3600000},
        {"the middle of many points", {1, 32439, 328, 66, 16384}, 36000, 3600000, 32767, 3600000, 1800055, 1836054},
        {"the last point of a short file", {1, 900, 100, 20, 900}, 100, 1000, 1000, 1000, 901, 1000},
        {"a width beyond the limit", {1, 1, 1, 1, 1}, 50, 10, 10, 10, 1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [first, last] = TrendRangeAt(c.bar, c.width, c.count, c.scale, c.limit);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
}

// Ranges count points from 1, while the axis counts from 0, so 1800001 to 1836000 becomes 1800000
// to 1835999 on the axis.
TEST_F(TrendView, SetDataRangeSetsAxisBarTitleAndMirror)
{
    setAxis(at(2024, 1, 5, 0, 0, 0), 100, 3600000);
    window->SetDataRange(1800001, 1836000);
    EXPECT_EQ(axis(AxisId::X).min(), 1800000);
    EXPECT_EQ(axis(AxisId::X).max(), 1835999);
    QScrollBar* h = window->widgets().hsbTrendGraph;
    EXPECT_EQ(h->minimum(), 1);
    EXPECT_EQ(h->maximum(), 32439);
    EXPECT_EQ(h->pageStep(), 328);
    EXPECT_EQ(h->singleStep(), 66);
    EXPECT_EQ(h->value(), 16384);
    // The bar's position is coarser than the range: 16384 read back would give 1800055. The exact
    // start must survive, so setting the bar here must not feed its position back into the range.
    EXPECT_EQ(window->zoom().mRangeStart, 1800001);
    EXPECT_EQ(window->zoom().mRangeEnd, 1836000);
    EXPECT_FALSE(window->zoom().mRangeBusy);
    QScrollBar* v = window->widgets().vsbTrendGraph;
    EXPECT_EQ(v->minimum(), 1);
    EXPECT_EQ(v->maximum(), 32439);
    EXPECT_EQ(v->value(), 16384);
    EXPECT_TRUE(v->invertedAppearance());
    // Points 1,800,001 .. 1,836,000 at 100 ms lie on 01/07 (two days from the start).
    const auto title = trend().labels().find(QStringLiteral("Title"));
    ASSERT_TRUE(title);
    // 1,800,000 points of 100 ms are 50 hours, which leads from midnight on 01/05 to 02:00 on
    // 01/07. The range is one hour long, so a single date is enough.
    EXPECT_EQ(title->text(), QStringLiteral("01/07/2024"));
    EXPECT_EQ(title->attachMethod(), AttachMethod::Pixel);
    EXPECT_FALSE(axis(AxisId::X).valueLabels().empty());

    // Across days: the first date, text 90 and the last date.
    window->SetDataRange(1, 3600000);
    // The whole recording lasts 100 hours and so ends on 01/09. The label found earlier shows the
    // new text, and the count below stays at 1, because the title is rewritten and not added a
    // second time.
    EXPECT_EQ(title->text(), QStringLiteral("01/05/2024 en:90 01/09/2024"));
    EXPECT_EQ(trend().labels().count(), 1);

    // A negative start changes nothing; an end before the start shows one point.
    window->SetDataRange(-1, 10);
    EXPECT_EQ(window->zoom().mRangeStart, 1);
    EXPECT_EQ(axis(AxisId::X).max(), 3599999);
    window->SetDataRange(50, 20);
    EXPECT_EQ(axis(AxisId::X).min(), 49);
    EXPECT_EQ(axis(AxisId::X).max(), 49);
}

// The history and the Y limits are written straight into the zoom state, with the values at index
// 1 and 2 of each entry. SetZoom then applies a level to the axes, the scroll bar and the toolbar.
TEST_F(TrendView, ZoomLevelsPushClampAndScrollBar)
{
    setAxis(at(2024, 1, 5, 0, 0, 0), 1000, 100000);
    // The toolbar buttons are addressed by position, so they must exist before SetZoom is called.
    for (int i = 0; i < 17; ++i)
        window->widgets().Toolbar2->addAction(QStringLiteral("b%1").arg(i + 1));
    window->zoom().mZoomHistory[0] = {0, 1, 100000};
    window->zoom().mZoomY[0] = {0, 50, -50};
    window->SetZoom(0);
    EXPECT_EQ(window->zoom().mZoomLevel, 0);
    EXPECT_FALSE(window->widgets().hsbTrendGraph->isEnabled());
    EXPECT_FALSE(window->widgets().Toolbar2->actions()[0]->isEnabled());
    // Level 0 stores 50 before -50, yet the axis gets the lower value as its minimum.
    EXPECT_EQ(axis(AxisId::Y).min(), -50);
    EXPECT_EQ(axis(AxisId::Y).max(), 50);

    // A jump pushes level 1 with the Y range in force.
    Slot(kSlot).gJumpRange = {1001, 2000};
    window->ZoomHistoryPush();
    EXPECT_EQ(window->zoom().mZoomLevel, 1);
    EXPECT_EQ(window->zoom().mZoomHistory[1][1], 1001);
    EXPECT_EQ(window->zoom().mZoomHistory[1][2], 2000);
    EXPECT_EQ(window->zoom().mZoomY[1][1], -50);
    EXPECT_EQ(window->zoom().mZoomY[1][2], 50);
    EXPECT_EQ(axis(AxisId::X).min(), 1000);
    EXPECT_TRUE(window->widgets().hsbTrendGraph->isEnabled());
    EXPECT_TRUE(window->widgets().Toolbar2->actions()[0]->isEnabled());
    EXPECT_TRUE(window->widgets().Toolbar2->actions()[1]->isEnabled());
    EXPECT_FALSE(axis(AxisId::Y).isMinAutomatic());

    // The history holds levels 0..100: a push at 100 replaces level 100 only.
    window->zoom().mZoomLevel = 99;
    window->zoom().mZoomHistory[99] = {0, 5, 6};
    Slot(kSlot).gJumpRange = {11, 20};
    window->ZoomHistoryPush();
    EXPECT_EQ(window->zoom().mZoomLevel, 100);
    Slot(kSlot).gJumpRange = {21, 30};
    window->ZoomHistoryPush();
    EXPECT_EQ(window->zoom().mZoomLevel, 100);
    EXPECT_EQ(window->zoom().mZoomHistory[100][1], 21);
    EXPECT_EQ(window->zoom().mZoomHistory[99][1], 5);

    // Levels outside the history are held to its ends.
    window->SetZoom(250);
    EXPECT_EQ(window->zoom().mZoomLevel, 100);
    EXPECT_EQ(window->zoom().mRangeStart, 21);
    window->SetZoom(-4);
    EXPECT_EQ(window->zoom().mZoomLevel, 0);
    EXPECT_EQ(window->zoom().mRangeEnd, 100000);

    // A level with level 0's range leaves the bar disabled; multi-scale keeps Y2 hidden.
    window->zoom().mZoomHistory[2] = window->zoom().mZoomHistory[0];
    // Y2 is switched on first, so that the check fails unless SetZoom itself hides it.
    Slot(kSlot).gScaleSetting.ScaleMode = 2;
    axis(AxisId::Y2).setShown(true);
    window->SetZoom(2);
    EXPECT_FALSE(window->widgets().hsbTrendGraph->isEnabled());
    EXPECT_FALSE(axis(AxisId::Y2).isShown());
}

// The bar's change handler does the work: setValue emits its signal at once, so the range can be
// read on the next line. Qt emits nothing when the value stays the same, so each step here moves
// to a new position.
TEST_F(TrendView, ScrollingMovesTheRangeAndKeepsItsWidth)
{
    setAxis(at(2024, 1, 5, 0, 0, 0), 100, 3600000);
    window->zoom().mZoomHistory[0] = {0, 1, 3600000};
    window->zoom().mZoomHistory[1] = {0, 1000001, 1036000};
    window->SetZoom(1);
    QScrollBar* h = window->widgets().hsbTrendGraph;
    h->setValue(h->maximum());
    EXPECT_EQ(window->zoom().mRangeEnd, 3600000);
    EXPECT_EQ(window->zoom().mRangeStart, 3564001);
    h->setValue(h->minimum());
    EXPECT_EQ(window->zoom().mRangeStart, 1);
    EXPECT_EQ(window->zoom().mRangeEnd, 36000);
    // The vertical bar hands its position to the horizontal one.
    window->widgets().vsbTrendGraph->setValue(16384);
    EXPECT_EQ(h->value(), 16384);
    EXPECT_EQ(window->zoom().mRangeStart, 1800055);
    EXPECT_EQ(window->zoom().mRangeEnd - window->zoom().mRangeStart + 1, 36000);
    EXPECT_EQ(window->zoom().mZoomLevel, 1);

    // The multi-scale columns, marker texts and pen strokes follow each scroll.
    int calls = 0;
    // The hooks add 100, 10 and 1, so one sum tells which of them ran and how often.
    window->viewHooks().MultiScaleDispResize = [&](frmScrollTime&) { calls += 100; };
    window->viewHooks().MarkerTextRelocate = [&](frmScrollTime&) { calls += 10; };
    window->viewHooks().RedrawPenStrokes = [&](frmScrollTime&) { calls += 1; };
    h->setValue(200);
    // 11 means marker texts and pen strokes once each, and no columns while the multi-scale mode
    // is off.
    EXPECT_EQ(calls, 11);
    Slot(kSlot).gScaleSetting.ScaleMode = 2;
    h->setValue(300);
    // With the mode on, a scroll adds 111 to the 11 from before.
    EXPECT_EQ(calls, 122);
}

// The checks use isHidden because it reports the bar's own state, while isVisible would also
// depend on its parent windows being shown.
TEST_F(TrendView, ScrollBarLayoutByDisplayFormAndZoom)
{
    setAxis(at(2024, 1, 5, 0, 0, 0), 1000, 1000);
    Slot(kSlot).gShowPoints = 1000;
    window->fileSet().mFileCount = 1;
    window->zoom().mZoomHistory[0] = {0, 1, 1000};
    window->zoom().mZoomLevel = 0;
    window->ScrollBarLayout();
    EXPECT_TRUE(window->widgets().hsbTrendGraph->isHidden());
    // Level 1 shows 400 of the 1000 points, so there is something to scroll and the bar appears.
    window->zoom().mZoomHistory[1] = {0, 1, 400};
    window->zoom().mZoomLevel = 1;
    window->ScrollBarLayout();
    EXPECT_FALSE(window->widgets().hsbTrendGraph->isHidden());
    // The bar starts under the left edge of the plot.
    const QRect chart = trend().geometry();
    EXPECT_EQ(window->widgets().hsbTrendGraph->x(), chart.x() + trend().chartArea().plotMargin(Side::Left));
    // Side panel below: directly under the chart.
    Slot(kSlot).gSidePanelPos = 3;
    window->ScrollBarLayout();
    EXPECT_EQ(window->widgets().hsbTrendGraph->y(), chart.y() + chart.height());
    // No file: visibility untouched.
    window->fileSet().mFileCount = 0;
    // Level 0 hid the bar at the start of this test. With a file count of 0 the same level leaves
    // it as it was, here shown.
    window->zoom().mZoomLevel = 0;
    window->ScrollBarLayout();
    EXPECT_FALSE(window->widgets().hsbTrendGraph->isHidden());
    // Circular display: both hidden.
    trend().chartGroup().setChartType(ChartType::Circle);
    window->ScrollBarLayout();
    EXPECT_TRUE(window->widgets().hsbTrendGraph->isHidden());
    EXPECT_TRUE(window->widgets().vsbTrendGraph->isHidden());
}

TEST_F(TrendView, VerticalBarMirrorsTheHorizontalOne)
{
    QScrollBar* h = window->widgets().hsbTrendGraph;
    QScrollBar* v = window->widgets().vsbTrendGraph;
    {
        // The blocker lasts to the end of this block. Without it the change handler would react to
        // each setting, and ScrollBarSync below would no longer be what brings the vertical bar
        // into line.
        const QSignalBlocker quiet(h); // set up without the change handler
        h->setRange(1, 500);
        h->setPageStep(50);
        h->setSingleStep(10);
        h->setValue(40);
    }
    window->ScrollBarSync();
    // Same range, running the other way: the top end stands for the horizontal bar's Max.
    EXPECT_EQ(v->minimum(), 1);
    EXPECT_EQ(v->maximum(), 500);
    EXPECT_TRUE(v->invertedAppearance());
    EXPECT_EQ(v->value(), 40);
    EXPECT_EQ(v->pageStep(), 50);
    EXPECT_EQ(v->singleStep(), 10);
    // Copying goes one way here: the horizontal bar must not be moved by the vertical bar's new
    // value.
    EXPECT_EQ(h->value(), 40);

    // In the vertical display form SetZoom enables the vertical bar.
    setAxis(at(2024, 1, 5, 0, 0, 0), 1000, 100000);
    // Inverting the chart area makes the display vertical, so it must come before SetZoom, which
    // enables the bar for the form in force.
    trend().chartArea().setInverted(true);
    window->zoom().mZoomHistory[0] = {0, 1, 100000};
    window->zoom().mZoomHistory[1] = {0, 501, 1500};
    window->SetZoom(1);
    EXPECT_TRUE(v->isEnabled());
    EXPECT_EQ(v->value(), h->value());
    // The vertical bar's maximum passes through the horizontal bar to the range, so the view ends
    // exactly on the last point.
    v->setValue(v->maximum());
    EXPECT_EQ(window->zoom().mRangeEnd, 100000);
}
