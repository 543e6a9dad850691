// The mouse on a trend window's charts, driven as a user drives it: presses, moves and releases
// on the chart widget, the zoom buttons and the trend scroll bar.

#include "trendwindow/ChartWindowFixture.h"

#include "app/OpenWindows.h"
#include "datafiles/TrendSlot.h"
#include "datafiles/WindowTables.h"
#include "fixtures/CsvFiles.h"
#include "fixtures/DropFiles.h"
#include "fixtures/Pictures.h"
#include "fixtures/ProgressWatch.h"
#include "fixtures/RecorderFiles.h"
#include "fixtures/SlotFixtures.h"
#include "foundation/Language.h"
#include "foundation/MousePointer.h"
#include "foundation/Progress.h"
#include "platform/chart/Chart.h"
#include "platform/locale/LocaleInfo.h"
#include "trendwindow/BinaryLoader.h"
#include "trendwindow/ScaleModeChoice.h"
#include "trendwindow/TimeConversions.h"
#include "trendwindow/WindowProgress.h"
#include "trendwindow/frmScrollTime.h"
#include "trendwindow/interaction/ChartMouse.h"
#include "trendwindow/interaction/ValueTipBox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineF>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <set>

using namespace platform::chart;

namespace {

using chartwindow::kIndex;
using chartwindow::kPoints;
using chartwindow::kSlot;
using chartwindow::plotOf;

// One scroll case: the window zoomed to first..last (as the jump window asks), the trend scroll
// bar it then shows, and the range each user action on the bar shows from there.
struct ScrollCase {
    const char* name;
    int32_t first, last;
    int largeChange, smallChange, max, value;
    std::pair<int32_t, int32_t> end, home, step, page;
};

void checkScrollCases(frmScrollTime& window, std::initializer_list<ScrollCase> cases)
{
    QScrollBar* bar = window.widgets().hsbTrendGraph;
    QAction* reset = window.widgets().Toolbar2->actions().value(1);
    const auto zoomTo = [&](const ScrollCase& c) {
        reset->trigger();
        Slot(window.slotNumber()).gJumpRange = {c.first, c.last};
        window.pushZoomHistory();
    };
    const auto shown = [&] { return std::pair(window.zoom().mRangeStart, window.zoom().mRangeEnd); };
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(c.name);
        zoomTo(c);
        EXPECT_EQ(bar->pageStep(), c.largeChange);
        EXPECT_EQ(bar->singleStep(), c.smallChange);
        EXPECT_EQ(bar->maximum(), c.max);
        EXPECT_EQ(bar->value(), c.value);
        EXPECT_TRUE(bar->isEnabled());
        QTest::keyClick(bar, Qt::Key_End);
        EXPECT_EQ(shown(), c.end) << "the end of the data";
        zoomTo(c);
        QTest::keyClick(bar, Qt::Key_Home);
        EXPECT_EQ(shown(), c.home) << "the start of the data";
        zoomTo(c);
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_EQ(shown(), c.step) << "one arrow step";
        zoomTo(c);
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        EXPECT_EQ(shown(), c.page) << "one page";
        EXPECT_EQ(window.zoom().mZoomLevel, 1) << "scrolling adds no level";
    }
    reset->trigger();
    EXPECT_FALSE(bar->isEnabled()) << "the whole data needs no scrolling";
}

class ChartMouseTest : public chartwindow::ChartWindowTest {};

TEST_F(ChartMouseTest, TimeBandZoomsInAndTheHistoryStepsBackToLevelZero)
{
    load();
    struct Case {
        const char* name;
        int form;
        int from, to;
        int level;
        int first, last;
        int slack; // points per pixel of the time axis
    } const cases[] = {
        {"left to right", 0, 201, 401, 1, 201, 401, 0},
        {"right to left", 0, 401, 201, 1, 201, 401, 0},
        {"vertical display", 1, 201, 401, 1, 201, 401, 1},
        {"two points are refused", 0, 300, 301, 0, 1, kPoints, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form(c.form);
        drag(Qt::LeftButton, pixelOf(c.from), pixelOf(c.to));
        EXPECT_EQ(zoom().mZoomLevel, c.level);
        EXPECT_NEAR(zoom().mRangeStart, c.first, c.slack);
        EXPECT_NEAR(zoom().mRangeEnd, c.last, c.slack);
        EXPECT_EQ(trend().axis(AxisId::X).min(), zoom().mRangeStart - 1);
        const int first = zoom().mRangeStart;
        EXPECT_TRUE(trend().rubberBand().isEmpty()) << "the band is gone after the release";
        EXPECT_EQ(window.mouse().mDragButton, 0);
        if (c.level > 0) {
            // A second band inside the first, then back through the history.
            drag(Qt::LeftButton, pixelOf(first + 50), pixelOf(first + 100));
            EXPECT_EQ(zoom().mZoomLevel, 2);
            EXPECT_EQ(zoom().mRangeStart, first + 50);
            EXPECT_EQ(zoom().mRangeEnd, first + 100);
            EXPECT_TRUE(window.widgets().hsbTrendGraph->isVisible() || window.widgets().vsbTrendGraph->isVisible());
            button(1)->trigger();
            EXPECT_EQ(zoom().mZoomLevel, 1);
            EXPECT_EQ(zoom().mRangeStart, first);
            button(1)->trigger();
        }
        EXPECT_EQ(zoom().mZoomLevel, 0);
        EXPECT_EQ(zoom().mRangeStart, 1);
        EXPECT_EQ(zoom().mRangeEnd, kPoints);
        EXPECT_FALSE(button(1)->isEnabled());
        EXPECT_FALSE(button(2)->isEnabled());
    }
}

TEST_F(ChartMouseTest, BandIsDrawnOverTheChartWhileDragging)
{
    load();
    const QPoint a = pixelOf(201), b = pixelOf(401);
    press(Qt::LeftButton, a);
    moveTo(b);
    const QRect band = trend().rubberBand();
    const QRect area = trend().chartArea().plotRect();
    EXPECT_EQ(band.left(), a.x());
    EXPECT_EQ(band.right(), b.x());
    EXPECT_EQ(band.top(), area.top() + 1) << "the full plot height";
    EXPECT_EQ(band.bottom(), area.bottom() - 1);
    EXPECT_FALSE(trend().marker(QStringLiteral("X")).isShown()) << "no cursor line under the band";
    release(Qt::LeftButton, b);
    EXPECT_TRUE(trend().rubberBand().isEmpty());
    EXPECT_TRUE(trend().marker(QStringLiteral("X")).isShown());
}

TEST_F(ChartMouseTest, ValueBandZoomsTheValueAxis)
{
    load();
    const Axis y = trend().axis(AxisId::Y);
    const QRect area = trend().chartArea().plotRect();
    const int x = area.center().x();
    // Snapped to the traces nearest along the value axis: 50 and 10.
    const QPoint from(x, trend().dataToPixel(400, 48)->toPoint().y());
    const QPoint to(x, trend().dataToPixel(400, 12)->toPoint().y());
    drag(Qt::RightButton, from, to);
    EXPECT_EQ(zoom().mZoomLevel, 1);
    EXPECT_EQ(y.min(), 10);
    EXPECT_EQ(y.max(), 50);
    EXPECT_EQ(zoom().mRangeStart, 1) << "the time range stays";
    EXPECT_EQ(zoom().mRangeEnd, kPoints);
    button(2)->trigger();
    EXPECT_EQ(zoom().mZoomLevel, 0);
}

TEST_F(ChartMouseTest, PressesThatStartNoBand)
{
    load();
    const QRect area = trend().chartArea().plotRect();
    // Outside the plot (on the axis labels beside it) and, when the chart has such a place,
    // outside every area of the chart.
    std::vector<QPoint> outside{QPoint(area.left() - 3, area.center().y())};
    for (int x = 1; x < trend().width(); x += 4) {
        for (int y = 1; y < trend().height(); y += 4) {
            if (trend().regionAt({x, y}) == Region::None) {
                outside.emplace_back(x, y);
                x = trend().width();
                break;
            }
        }
    }
    for (const QPoint& p : outside) {
        SCOPED_TRACE(p.x());
        press(Qt::LeftButton, p);
        EXPECT_EQ(window.mouse().mDragButton, 0) << "no drag state";
        EXPECT_EQ(window.mouse().mRubberBand[0], -1);
        EXPECT_EQ(zoom().mZoomLevel, 0);
        moveTo(pixelOf(500));
        release(Qt::LeftButton, pixelOf(500));
        EXPECT_EQ(zoom().mZoomLevel, 0);
        EXPECT_TRUE(trend().rubberBand().isEmpty());
    }

    // A full history refuses the band with a beep.
    window.zoom().mZoomHistory[99] = {0, 1, kPoints};
    window.zoom().mZoomY[99] = {0, 0, 100};
    window.showZoomLevel(99);
    press(Qt::LeftButton, pixelOf(100));
    EXPECT_TRUE(zoom().mZoomFull);
    EXPECT_EQ(window.mouse().mDragButton, 0);
    moveTo(pixelOf(300));
    release(Qt::LeftButton, pixelOf(300));
    EXPECT_EQ(zoom().mZoomLevel, 99);
    button(2)->trigger();
    EXPECT_EQ(zoom().mZoomLevel, 0);
    EXPECT_FALSE(zoom().mZoomFull);

    // While a marker is being placed a drag zooms nothing.
    button(6)->trigger();
    drag(Qt::LeftButton, pixelOf(200), pixelOf(400));
    EXPECT_EQ(zoom().mZoomLevel, 0);
}

// The calculation lines of group 2 (over the A-B range) follow a marker moved by a click only
// while the automatic calculation is on; otherwise they stay over the range they were made for.
TEST_F(ChartMouseTest, RangeCalculationLinesFollowClicksOnlyWithAutomaticCalculation)
{
    load();
    const int n = Slot(kSlot).gChCount;
    const auto rangeLine = [&] {
        const Series max = trend().chartGroup().series(n + 9); // group 2's maximum
        return std::vector<double>{max.x(1), max.x(2), max.y(1)};
    };
    for (const bool automatic : {false, true}) {
        SCOPED_TRACE(automatic ? "automatic calculation on" : "automatic calculation off");
        // Markers at points 2 and 500, group 2 on channel 3: its maximum is 100 (point 2).
        Slot(kSlot).gCalcOn = false;
        window.MarkerPlace(1, 2);
        window.MarkerPlace(2, 500);
        Slot(kSlot).gCalcLineCh = {0, 3};
        window.CalcLineSeriesSet();
        ASSERT_EQ(rangeLine(), (std::vector<double>{1, 499, 100}));
        Slot(kSlot).gCalcOn = automatic;

        button(6)->trigger();
        ASSERT_TRUE(window.mouse().mMarkerAMode);
        bool progressShown = false;
        {
            fixtures::ProgressWindowWatch watch;
            click(pixelOf(300));
            progressShown = watch.shown();
        }
        button(6)->trigger();
        ASSERT_EQ(Slot(kSlot).gMarkerIndex[0], 300);
        EXPECT_EQ(progressShown, automatic) << "the small progress window while the lines are redrawn";
        const std::vector<double> line = automatic ? std::vector<double>{299, 499, 10} : std::vector<double>{1, 499, 100};
        const std::array<int32_t, 2> range = automatic ? std::array<int32_t, 2>{299, 499} : std::array<int32_t, 2>{1, 499};
        EXPECT_EQ(rangeLine(), line);
        EXPECT_EQ(Slot(kSlot).gStatRange, range);
        Slot(kSlot).gCalcLineCh = {0, 0};
        Slot(kSlot).gMarkerIndex = {0, 0};
    }
}

TEST_F(ChartMouseTest, MarkersByClickInEveryDisplayForm)
{
    load();
    struct Case {
        const char* name;
        int form;
        bool nextPage;
        int pointA, pointB; // chart points clicked
        int indexA, indexB; // marker indices expected
    } const cases[] = {
        {"horizontal", 0, false, 120, 480, 120, 480},
        {"vertical", 1, false, 250, 600, 250, 600},
        {"circular, page 2", 2, true, 10, 300, 370, 660},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form(c.form);
        if (c.nextPage)
            button(4)->trigger();
        button(6)->trigger();
        ASSERT_TRUE(window.mouse().mMarkerAMode);
        click(pixelOf(c.pointA));
        EXPECT_EQ(Slot(kSlot).gMarkerIndex[0], c.indexA);
        button(7)->trigger();
        ASSERT_TRUE(window.mouse().mMarkerBMode);
        // Off the trace in the value direction: the nearest point along the time axis counts.
        const QPoint onTrace = pixelOf(c.pointB);
        const QPoint centre = trend().chartArea().plotRect().center();
        const QPoint b = onTrace + (c.form == 0 ? QPoint(0, 12) : c.form == 1 ? QPoint(-12, 0) : (centre - onTrace) / 6);
        // Where points share a pixel (the vertical form draws 1000 points on some 650), the click
        // takes the point drawn nearest the whole pixel clicked, which may be a neighbour.
        int pointB = c.pointB;
        double nearest = std::numeric_limits<double>::max();
        for (int p = c.pointB - 3; p <= c.pointB + 3; ++p) {
            const std::optional<QPointF> at = trend().chartGroup().series(1).pixelOf(p);
            ASSERT_TRUE(at.has_value());
            const double distance = QLineF(*at, QPointF(onTrace)).length();
            if (distance < nearest) {
                nearest = distance;
                pointB = p;
            }
        }
        ASSERT_LE(std::abs(pointB - c.pointB), 1) << "the point clicked is at most a neighbour";
        click(b);
        EXPECT_EQ(Slot(kSlot).gMarkerIndex[1], c.indexB + (pointB - c.pointB));
        EXPECT_EQ(Slot(kSlot).gMarkerIndex[0], c.indexA) << "A stays";
        const Series lineB = trend().chartGroup().series(Slot(kSlot).gChCount + 2);
        EXPECT_EQ(lineB.displayState(), DisplayState::Shown);
        EXPECT_EQ(lineB.x(1), pointB - 1);
        const Series barB = window.widgets().Chart2D1[1]->chartGroup().series(2);
        EXPECT_EQ(barB.y(1), 50) << "the bar graph shows the values at B";
        button(7)->trigger();
        EXPECT_FALSE(window.mouse().mMarkerBMode);
        // Without a placing mode a click places nothing.
        click(pixelOf(c.pointA + 5));
        EXPECT_EQ(Slot(kSlot).gMarkerIndex[0], c.indexA);
        Slot(kSlot).gMarkerIndex = {0, 0};
    }
}

TEST_F(ChartMouseTest, ValueTooltipAfterThePointerRests)
{
    load();
    struct Case {
        const char* name;
        int form;
        int point;
        bool alarm;
    } const cases[] = {
        {"horizontal", 0, 300, false},
        {"horizontal, channel 2 in alarm", 0, 700, true},
        {"vertical", 1, 700, true},
        {"circular", 2, 20, false},
    };
    const QString expected = QStringLiteral("CH1 \n50 V\nCH2 \n50 V");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form(c.form);
        const QPoint at = pixelOf(c.point);
        moveTo(at + QPoint(40, 40));
        moveTo(at);
        EXPECT_FALSE(tip().isVisible()) << "not before the delay";
        const int under = window.mouse().mTipPoint; // the point under the pointer (one pixel may hold two)
        EXPECT_NEAR(under, c.point, 1);
        EXPECT_EQ(window.widgets().lblDateTemp->text(),
                  GetIndexTime(under - 1, kSlot).date + QLatin1Char(' ') + GetIndexTime(under - 1, kSlot).time);
        rest();
        ASSERT_TRUE(tip().isVisible());
        EXPECT_EQ(tip().text(), expected) << "two channels pass the pointer, channel 3 does not";
        const QColor back = tip().palette().color(QPalette::Window);
        EXPECT_EQ(back, c.alarm ? QColor(255, 128, 128) : QColor(128, 255, 128));
        const QPoint corner = tip().pos() - trend().geometry().topLeft();
        EXPECT_EQ(corner, at + QPoint(13, -20));

        // Within 5 pixels the box stays; 6 pixels away it goes.
        moveTo(at + QPoint(5, 5));
        EXPECT_TRUE(tip().isVisible());
        moveTo(at + QPoint(11, 0));
        EXPECT_FALSE(tip().isVisible());
    }

    // With the selector on channel 3 nothing qualifies at the traces of channels 1 and 2.
    form(0);
    window.widgets().cbxSelectCH->setCurrentIndex(3);
    moveTo(pixelOf(300) + QPoint(40, 40));
    moveTo(pixelOf(300));
    rest();
    EXPECT_FALSE(tip().isVisible());
}

// A CSV file of one channel rising from 0 through a value to twice it, dropped on the window: the
// pointer moved onto the trace at that value and left to rest shows the value as the data list
// writes it, at its size and in the session's form, on one Y axis and on the multi-scale display
// (where the trace is a percentage of the scale): never a single's seven digits cut at the
// channel's decimals (123456789 and 1203636163289062 read "1", 3E-12 "3E-12.000"), never rounded
// to the decimals (0.00012 read "0.0001").
TEST_F(ChartMouseTest, TheTipShowsTheValueUnderThePointerAtItsSize)
{
    const struct {
        const char* value;
        const char* twice;
        const char* shown; // with "." for the session's decimal mark
    } cases[] = {
        {"123456789", "246913578", "123456789"},
        {"1203636163289062", "2407272326578124", "1.203636163289062E+15"},
        {"3.000E-12", "6.000E-12", "3E-12"},
        {"0.00012", "0.00024", "0.00012"},
        {"12.3456", "24.6912", "12.3456"},
    };
    window.resize(1200, 800);
    window.show();
    for (const char* session : {"en_US", "de_DE"}) {
        // With PLOTWISE_SHOTS, pictures of the tips in the session's language.
        const fixtures::PicturedSession inSession(env.program, session);
        for (const auto& c : cases) {
            for (const int mode : {0, 2}) {
                SCOPED_TRACE(std::string(session) + " " + c.value + (mode == 2 ? " multi-scale" : " one Y axis"));
                fixtures::CsvFile file;
                file.columns = {{QStringLiteral("Flow"), QStringLiteral("l/s")}};
                file.rows = {{QStringLiteral("0")}, {QString::fromLatin1(c.value)}, {QString::fromLatin1(c.twice)}};
                env.program.writeFile(QStringLiteral("flow.csv"), file.build());
                ASSERT_TRUE(fixtures::DropFiles(window, {env.program.file(QStringLiteral("flow.csv"))}));
                QApplication::processEvents();
                ASSERT_EQ(Slot(kSlot).gDataCount, 3);
                if (Slot(kSlot).gScaleSetting.ScaleMode != mode)
                    ChooseScaleMode(window, mode);
                ASSERT_EQ(Slot(kSlot).gScaleSetting.ScaleMode, mode);
                EXPECT_TRUE(env.messages.shown().empty());
                const QPoint at = pixelOf(2);
                moveTo(at + QPoint(40, 40));
                moveTo(at);
                ASSERT_NO_FATAL_FAILURE(rest());
                ASSERT_TRUE(tip().isVisible());
                const QString shown = QString::fromLatin1(c.shown).replace(u'.', platform::userLocale().decimalSeparator);
                EXPECT_EQ(tip().text().toStdString(), (QStringLiteral("Flow \n") + shown + QStringLiteral(" l/s")).toStdString());
                if (inSession.pictures()) {
                    EXPECT_TRUE(fixtures::SessionLanguage::save(
                        window, QStringLiteral("Tip-%1-%2-%3").arg(QLatin1String(session), QLatin1String(c.value)).arg(mode)));
                }
                moveTo(at + QPoint(40, 40));
                EXPECT_FALSE(tip().isVisible());
            }
        }
    }
}

// CSV files dropped on the window and the pointer left to rest where traces pass at the bottom
// edge of the plot or near its right edge: the tip shows every line whole inside the window. The
// four channels of the five-channel file that lie at the bottom stand beside the pointer, moved up
// as far as the window's bottom edge needs (no longer cut below it, the last channel unreadable);
// near the right edge the box stands left of the pointer; 17 channels in a window of the size a
// new window opens at, and 40 in a larger one, are taller than the window and stand in columns
// where they need to; where even the window's width cannot take every column, the channels that
// fit show whole and the last line says how many more pass there.
TEST_F(ChartMouseTest, TheTipShowsWholeInsideTheWindowAtItsEdges)
{
    // `channels` channels named `tag`1, 2, ... whose values are `high` but for `low` at row
    // `lowRow` (from 1) of `rows`.
    const auto file = [](int channels, const char* tag, int rows, int lowRow, const char* low = "0",
                         const char* high = "100") {
        fixtures::CsvFile f;
        for (int c = 1; c <= channels; ++c)
            f.columns.push_back({QString::fromLatin1(tag) + QString::number(c), QStringLiteral("m3/h")});
        for (int r = 1; r <= rows; ++r)
            f.rows.push_back(QStringList(qsizetype(channels), QString::fromLatin1(r == lowRow ? low : high)));
        return f;
    };
    fixtures::CsvFile five;
    five.columns = {{QStringLiteral("Pico"), QStringLiteral("u")}, {QStringLiteral("One"), QStringLiteral("u")},
                    {QStringLiteral("Mega"), QStringLiteral("u")}, {QStringLiteral("Peta"), QStringLiteral("u")},
                    {QStringLiteral("NegPico"), QStringLiteral("u")}};
    five.rows = {{QStringLiteral("3.000E-12"), QStringLiteral("1.20"), QStringLiteral("1200000"), QStringLiteral("1203636163289062"), QStringLiteral("-3.000E-12")},
                 {QStringLiteral("4.5E-13"), QStringLiteral("0.25"), QStringLiteral("12.3456"), QStringLiteral("1.5E+15"), QStringLiteral("-1E-05")},
                 {QStringLiteral("1E-05"), QStringLiteral("0.00012"), QStringLiteral("-0.5"), QStringLiteral("999999999999999"), QStringLiteral("0")}};
    enum class Columns { One, Several, Either };
    const struct Case {
        const char* name;
        fixtures::CsvFile file;
        int point;  // the point of channel 1 the pointer rests on
        int listed; // channels passing there
        QSize window;
        Columns columns;
        bool leftOfPointer; // the box stands left of the pointer
        bool leftOut;       // channels the window cannot take
    } cases[] = {
        {"five channels, bottom edge", five, 2, 4, {1200, 800}, Columns::One, false, false},
        {"17 channels, bottom edge", file(17, "Tank", 3, 2), 2, 17, {900, 600}, Columns::Either, false, false},
        {"40 channels, bottom edge", file(40, "Tank", 3, 2), 2, 40, {1200, 800}, Columns::Several, false, false},
        {"16-digit values near the right edge", file(3, "Cooling water ", 20, 19, "1203636163289062", "2407272326578124"), 19, 3, {800, 600}, Columns::One, true, false},
        {"128 channels in a small window", file(128, "Tank", 3, 2), 2, 128, {560, 420}, Columns::Several, false, true},
    };
    window.show();
    for (const char* session : {"en_US", "de_DE"}) {
        // The session's language (the shipped table) and regional settings.
        const fixtures::ScopedSession inSession(session);
        const fixtures::SessionLanguage language(env.program, platform::LocaleInfo::fromName(QString::fromLatin1(session)));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(session) + " " + c.name);
            window.resize(c.window);
            env.program.writeFile(QStringLiteral("edge.csv"), c.file.build());
            ASSERT_TRUE(fixtures::DropFiles(window, {env.program.file(QStringLiteral("edge.csv"))}));
            QApplication::processEvents();
            ASSERT_EQ(Slot(kSlot).gDataCount, int(c.file.rows.size()));
            const QPoint at = pixelOf(c.point);
            const QRect plotArea = trend().chartArea().plotRect();
            ASSERT_GT(at.y(), plotArea.bottom() - 3) << "the traces at the plot's bottom edge";
            moveTo(at - QPoint(40, 40));
            moveTo(at);
            ASSERT_NO_FATAL_FAILURE(rest());
            ASSERT_TRUE(tip().isVisible());
            const QStringList lines = tip().text().split(u'\n');
            EXPECT_EQ(lines.size(), 2 * c.listed) << "every channel passing there is listed";

            // The box inside the window's surface, every line it draws whole inside the box.
            const QRect box = tip().geometry();
            const QWidget* holder = tip().parentWidget();
            EXPECT_TRUE(holder->rect().contains(box)) << "box at " << box.x() << "," << box.y() << ", " << box.width()
                                                      << " x " << box.height() << " in " << holder->width() << " x "
                                                      << holder->height();
            const auto& drawn = static_cast<ValueTipBox&>(tip()).drawnLines();
            const QFontMetrics fm(tip().font());
            std::set<int> columnsAt;
            QStringList shownLines;
            for (size_t i = 0; i < drawn.size(); ++i) {
                const QRect r = drawn[i].rect;
                const std::string text = drawn[i].text.toStdString();
                EXPECT_TRUE(tip().contentsRect().contains(r)) << text;
                EXPECT_GE(r.width(), fm.horizontalAdvance(drawn[i].text)) << text;
                EXPECT_GE(r.height(), fm.height()) << text;
                for (size_t j = 0; j < i; ++j)
                    EXPECT_FALSE(r.intersects(drawn[j].rect)) << text << " over " << drawn[j].text.toStdString();
                columnsAt.insert(r.left());
                shownLines << drawn[i].text;
            }
            if (c.columns != Columns::Either) {
                EXPECT_EQ(columnsAt.size() > 1, c.columns == Columns::Several);
            }
            const QPoint pointer = trend().geometry().topLeft() + at;
            if (columnsAt.size() == 1) {
                EXPECT_FALSE(box.contains(pointer)) << "beside the pointer";
            }
            if (c.leftOfPointer) {
                EXPECT_LT(box.right(), pointer.x());
            }
            const int leftOut = static_cast<ValueTipBox&>(tip()).channelsLeftOut();
            if (!c.leftOut) {
                EXPECT_EQ(leftOut, 0);
                EXPECT_EQ(shownLines, lines) << "every line drawn, in order";
            } else {
                ASSERT_GT(leftOut, 0);
                ASSERT_EQ(shownLines.size(), lines.size() - 2 * leftOut + 1);
                EXPECT_EQ(shownLines.mid(0, shownLines.size() - 1), lines.mid(0, shownLines.size() - 1));
                EXPECT_EQ(shownLines.last(), GetLangText(809).replace(QStringLiteral("%1"), QString::number(leftOut)));
                EXPECT_TRUE(shownLines.last().contains(QString::number(leftOut)));
            }
            if (!fixtures::picturesFolder().isEmpty()) {
                EXPECT_TRUE(fixtures::SessionLanguage::save(
                    window, QStringLiteral("TipAtTheEdge-%1-%2").arg(QLatin1String(session)).arg(c.listed)));
            }
            moveTo(at - QPoint(40, 40));
            EXPECT_FALSE(tip().isVisible());
        }
    }
}

TEST_F(ChartMouseTest, TheChartsOwnZoomBoxAddsALevel)
{
    load();
    // A mouse-action mode of the chart: left drags run the chart's own zoom box and the window's
    // band stays out of the way.
    trend().addActionMap({Message::LeftDown, Modifier::None, 0, Action::ZoomStart});
    trend().addActionMap({Message::MouseMove, Modifier::LeftButton, 0, Action::ZoomUpdate});
    trend().addActionMap({Message::LeftUp, Modifier::None, 0, Action::ZoomEnd});
    Slot(kSlot).gWinBusy = true;
    const QRect area = trend().chartArea().plotRect();
    drag(Qt::LeftButton, QPoint(pixelOf(300).x(), area.top() + 20), QPoint(pixelOf(500).x(), area.bottom() - 20));
    EXPECT_EQ(zoom().mZoomLevel, 1);
    EXPECT_NEAR(zoom().mZoomHistory[1][1], 300, 1);
    EXPECT_NEAR(zoom().mZoomHistory[1][2], 500, 1);
    EXPECT_TRUE(button(1)->isEnabled());
    EXPECT_FALSE(window.mouse().mChartModifying);
    // At the whole data, a box from before the first point goes back to it instead of adding a level.
    button(1)->trigger();
    drag(Qt::LeftButton, QPoint(area.left() - 5, area.top() + 20), QPoint(area.center().x(), area.bottom() - 20));
    EXPECT_EQ(zoom().mZoomLevel, 0);
    EXPECT_EQ(zoom().mRangeEnd, kPoints);
    Slot(kSlot).gWinBusy = false;
}

TEST_F(ChartMouseTest, BarGraphShowsTheValueUnderThePointerAndTakesStylesByClick)
{
    load(2);
    button(6)->trigger();
    click(pixelOf(100));
    button(6)->trigger();
    Chart& bars = *window.widgets().Chart2D1[1];
    ASSERT_TRUE(bars.isVisible());
    QWidget* barPlot = plotOf(bars);
    const QPoint onBar = bars.chartGroup().series(1).pixelOf(2)->toPoint() + QPoint(0, 3);
    QMouseEvent move(QEvent::MouseMove, QPointF(onBar), barPlot->mapToGlobal(QPointF(onBar)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(barPlot, &move);
    const std::optional<ChartLabel> label = bars.labels().find(QStringLiteral("OnBar"));
    ASSERT_TRUE(label.has_value());
    EXPECT_EQ(label->text(), QStringLiteral("50"));
    EXPECT_EQ(label->attachPoint(), 2);

    QTest::mouseClick(barPlot, Qt::LeftButton, {}, onBar);
    const std::optional<int> fill = bars.chartGroup().series(1).pointStyle(2).fillPattern;
    ASSERT_TRUE(fill.has_value());
    EXPECT_GE(*fill, 1);
    EXPECT_LE(*fill, 17);
    QTest::mouseClick(barPlot, Qt::RightButton, {}, onBar);
    EXPECT_EQ(bars.chartGroup().series(1).pointStyle(2).fillPattern, FillPattern::Solid) << "marker A's own style";
}

TEST_F(ChartMouseTest, ScrollingAFileOfFewerPointsThanScrollSteps)
{
    load();
    checkScrollCases(window, {{"a tenth of the data", 101, 200, 100, 20, 900, 101, {901, 1000}, {1, 100}, {121, 220}, {201, 300}}});
}

TEST(ChartMouseTexts, TooltipUnitTexts)
{
    EXPECT_EQ(TrimNulls(QStringLiteral("mV") + QChar(0) + QChar(0) + QStringLiteral("  ")), QStringLiteral("mV"));
}

} // namespace

namespace {

// A window with a recorder file of 3,600,000 channel-points: 36 channels of 100,000 samples.
class ChartMouseBigFile : public ::testing::Test {
protected:
    static constexpr int kChannels = 36;
    static constexpr int kSamples = 100000;

    void SetUp() override
    {
        env.program.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(600));
        gTrendWin[kIndex] = &window;
        window.resize(1200, 800);
        window.show();
        fixtures::QvfFile f;
        for (int c = 0; c < kChannels; ++c)
            f.channels.push_back({.tag = QByteArray("T") + QByteArray::number(c + 1), .scaleHigh = 20000});
        for (int s = 0; s < kSamples; ++s) {
            auto& row = f.samples.emplace_back();
            for (int c = 0; c < kChannels; ++c)
                row.push_back({.code = int16_t((s + 100 * c) % 20000)});
        }
        window.fileSet().mFileNames = {folder.write(QStringLiteral("BIG.QVF"), f.build())};
        window.fileSet().mFileCount = 1;
        ASSERT_EQ(window.LoadFileData(window.fileSet()), LoadResult::Loaded);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        gTrendWin[kIndex] = nullptr;
        for (auto& p : gProgressWin)
            delete p.data();
        ResetMousePointer();
        fixtures::ResetAllSlots();
    }
    Chart& trend() { return *window.widgets().Chart2D1[0]; }
    // A rubber band drawn with the left button from 1/part of the plot's width, `pixels` long.
    void bandOverTheTimeAxis(int part, int pixels)
    {
        QWidget* plot = plotOf(trend());
        const QRect area = trend().chartArea().plotRect();
        const QPoint from(area.left() + area.width() / part, area.center().y()), to(from.x() + pixels, from.y());
        QTest::mousePress(plot, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), plot->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(plot, &move);
        QTest::mouseRelease(plot, Qt::LeftButton, {}, to);
    }

    TrendWindowServices env;
    fixtures::RecorderFolder folder;
    frmScrollTime window{kSlot};
};

TEST_F(ChartMouseBigFile, BandZoomAndTheScrollBarReachTheLastPoint)
{
    ASSERT_EQ(Slot(kSlot).gDataCount, kSamples);
    bandOverTheTimeAxis(2, 6);
    ASSERT_EQ(window.zoom().mZoomLevel, 1);
    const int width = window.zoom().mRangeEnd - window.zoom().mRangeStart + 1;
    EXPECT_GT(width, 3);
    EXPECT_LT(width, kSamples / 50);

    QScrollBar* bar = window.widgets().hsbTrendGraph;
    ASSERT_TRUE(bar->isVisible());
    ASSERT_TRUE(bar->isEnabled());
    QTest::keyClick(bar, Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(window.zoom().mRangeEnd, kSamples) << "the last point is reachable";
    EXPECT_EQ(window.zoom().mRangeEnd - window.zoom().mRangeStart + 1, width) << "scrolling keeps the width";
    EXPECT_EQ(trend().axis(AxisId::X).max(), kSamples - 1);
    EXPECT_EQ(window.zoom().mZoomLevel, 1) << "scrolling adds no level";
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub); // the arrow at its left end
    EXPECT_LT(window.zoom().mRangeEnd, kSamples);
    QTest::keyClick(bar, Qt::Key_Home);
    EXPECT_EQ(window.zoom().mRangeStart, 1);

    window.widgets().Toolbar2->actions().value(0)->trigger();
    EXPECT_EQ(window.zoom().mZoomLevel, 0);
    EXPECT_EQ(window.zoom().mRangeEnd, kSamples);

    // Each of the 32,767 steps stands for 100,000 / 32,767 points.
    checkScrollCases(window, {
        {"1,000 points in the middle", 50001, 51000, 328, 66, 32439, 16384, {99001, 100000}, {1, 1000}, {50203, 51202}, {51003, 52002}},
        {"11 points, a page of 3.6 steps", 1000, 1010, 4, 1, 32763, 328, {99990, 100000}, {1, 11}, {1004, 1014}, {1013, 1023}},
        // 16,383.5 steps round half to even; a page from the start runs into the end of the bar.
        {"half the data from the start", 1, 50000, 16384, 3277, 16383, 1, {50001, 100000}, {1, 50000}, {10004, 60003}, {50001, 100000}},
        // Less than a step: the page and the arrow are one step each.
        {"3 points, less than a step", 5000, 5002, 1, 1, 32766, 1638, {99998, 100000}, {1, 3}, {5002, 5004}, {5002, 5004}},
    });
}

// The user drags the scroll bar's thumb to the right end of the bar: the chart follows it on
// the bar's own signal and shows the last point; dragging it back to the left end shows the
// first.
TEST_F(ChartMouseBigFile, DraggingTheThumbToTheEndShowsTheLastPoint)
{
    bandOverTheTimeAxis(3, 10);
    ASSERT_EQ(window.zoom().mZoomLevel, 1);
    const int width = window.zoom().mRangeEnd - window.zoom().mRangeStart + 1;
    QScrollBar* bar = window.widgets().hsbTrendGraph;
    ASSERT_TRUE(bar->isVisible());
    ASSERT_TRUE(bar->isEnabled());
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = Qt::Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    const QPoint thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar).center();
    const auto drag = [&](QPoint from, QPoint to) {
        QTest::mousePress(bar, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 4; ++step) {
            const QPoint at = from + (to - from) * step / 4;
            QMouseEvent move(QEvent::MouseMove, QPointF(at), bar->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(bar, &move);
        }
        QTest::mouseRelease(bar, Qt::LeftButton, {}, to);
    };
    drag(thumb, QPoint(bar->width() + 50, thumb.y()));
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(window.zoom().mRangeEnd, kSamples) << "the last point is reachable";
    EXPECT_EQ(window.zoom().mRangeEnd - window.zoom().mRangeStart + 1, width) << "scrolling keeps the width";
    EXPECT_EQ(trend().axis(AxisId::X).max(), kSamples - 1);
    EXPECT_EQ(window.zoom().mZoomLevel, 1) << "scrolling adds no level";

    option.sliderPosition = option.sliderValue = bar->value();
    const QPoint end = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar).center();
    drag(end, QPoint(-50, end.y()));
    EXPECT_EQ(bar->value(), bar->minimum());
    EXPECT_EQ(window.zoom().mRangeStart, 1);
    EXPECT_EQ(window.zoom().mRangeEnd, width);
}

} // namespace
