/*
 * Checks where a trend window puts its charts, side panel and scroll bars, and how its controls
 * and marker lines react to changes of state. The window is real and shown, but no file is loaded:
 * each test writes the state it needs straight into the slot, the zoom history or the chart. It
 * then calls the function under test and reads widget geometry, visibility or series values back.
 * Slot values and gTrendWin are global, so they have to be put back before the next test runs.
 */
#include "trendwindow/TrendWindowTestAccess.h"
#include "fixtures/SlotFixtures.h"
#include "datafiles/WindowTables.h"
#include "datafiles/TrendSlot.h"
#include "fixtures/FoundationFixtures.h"
#include "foundation/Language.h"
#include "foundation/SharedState.h"
#include "platform/chart/Chart.h"
#include "platform/grid/Grid.h"
#include "platform/screen/Twips.h"
#include "trendwindow/TrendWindowControls.h"
#include "trendwindow/frmScrollTime.h"
#include "app/OpenWindows.h"

#include <QComboBox>

#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

constexpr int16_t kSlot = 6;

class TrendLayout : public ::testing::Test {
protected:
    // The language table is written before the window is constructed. The window needs a fixed
    // size and has to be shown, because the tests compare positions and hidden states.
    void SetUp() override
    {
        folder.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(600));
        window = std::make_unique<frmScrollTime>(kSlot);
        window->resize(1200, 800);
        window->show();
    }
    void TearDown() override
    {
        // The window goes first, while the slot values it works with are still in place.
        window.reset();
        Slot(kSlot).gSidePanelPos = 0;
        Slot(kSlot).gSidePanelList = 0;
        Slot(kSlot).gShowPoints = 0;
        Slot(kSlot).gDataCount = 0;
        fixtures::ResetAllSlots();
    }
    // pos is 0 for no side panel, then 1 above, 2 right, 3 below and 4 left of the trend chart.
    // list picks the table instead of the bar chart. Both only take effect through Form_Resize.
    void layout(int16_t pos, int16_t list)
    {
        Slot(kSlot).gSidePanelPos = pos;
        Slot(kSlot).gSidePanelList = list;
        window->Form_Resize();
    }
    QWidget* client() const { return window->centralWidget(); }
    // The first pixel row under the comment set. QRect::bottom() is the last row inside the
    // rectangle, hence the + 1.
    int T0() const { return window->widgets().Commentset->geometry().bottom() + 1; }

    fixtures::ScopedProgramFolder folder;
    fixtures::ServicesUnder services;
    fixtures::ScopedWorkFolders work;
    std::unique_ptr<frmScrollTime> window;
};

} // namespace

TEST_F(TrendLayout, SidePanelOnEachSide)
{
    const int SW = client()->width();
    const int SH = client()->height();
    const int HH = window->widgets().hsbTrendGraph->height();
    const int tol = 2; // twips rounding

    layout(0, 0);
    const QRect trend = window->widgets().Chart2D1[0]->geometry();
    EXPECT_NEAR(trend.top(), T0(), tol);
    EXPECT_NEAR(trend.width(), SW, tol);
    // The chart ends one scroll bar height above the bottom of the client area, which leaves room
    // for the time scroll bar.
    EXPECT_NEAR(trend.bottom() + 1, SH - HH, tol);
    EXPECT_TRUE(window->widgets().Chart2D1[1]->isHidden());
    EXPECT_TRUE(window->widgets().vaSpread2->isHidden());
    EXPECT_TRUE(window->widgets().hsbBarGraph->isHidden());

    struct Case {
        int16_t pos;
        const char* where; // where the panel stands relative to the trend chart
    };
    // The panel takes a third of the client area and the chart the rest: a client 1200 pixels wide
    // gives 400 and 800. Bar chart and table share the same place, so exactly one of them may be
    // visible.
    for (const Case& c : {Case{1, "above"}, Case{2, "right"}, Case{3, "below"}, Case{4, "left"}}) {
        SCOPED_TRACE(c.where);
        for (int16_t list : {0, 1}) {
            layout(c.pos, list);
            QWidget* panel = list ? static_cast<QWidget*>(window->widgets().vaSpread2) : window->widgets().Chart2D1[1];
            QWidget* other = list ? window->widgets().Chart2D1[1] : static_cast<QWidget*>(window->widgets().vaSpread2);
            EXPECT_FALSE(panel->isHidden());
            EXPECT_TRUE(other->isHidden());
            const QRect t = window->widgets().Chart2D1[0]->geometry();
            const QRect p = panel->geometry();
            switch (c.pos) {
            case 1: EXPECT_LE(p.top(), t.top()); EXPECT_NEAR(t.top(), SH / 3, tol); break;
            case 2: EXPECT_NEAR(p.left(), t.right() + 1, tol); EXPECT_NEAR(t.width(), SW - SW / 3, tol); break;
            case 3:
                // Below the chart the scroll bar comes first and the panel after it, so the panel
                // starts HH further down.
                EXPECT_NEAR(p.top(), t.bottom() + 1 + HH, tol);
                // The time scroll bar stands right under the chart.
                EXPECT_NEAR(window->widgets().hsbTrendGraph->y(), t.bottom() + 1, tol);
                break;
            case 4: EXPECT_NEAR(t.left(), SW / 3, tol); EXPECT_NEAR(p.right() + 1, t.left(), tol); break;
            }
            if (list) {
                EXPECT_TRUE(window->widgets().hsbBarGraph->isHidden());
                EXPECT_TRUE(window->widgets().vsbBarGraph->isHidden());
            }
        }
    }
    // Panel on top: the list is 255 twips shorter than the panel.
    layout(1, 0);
    const int barHeight = window->widgets().Chart2D1[1]->height();
    layout(1, 1);
    // At 96 dpi a pixel is 15 twips, so 255 twips are 17 pixels.
    EXPECT_NEAR(window->widgets().vaSpread2->height(), barHeight - platform::twipsToPixels(255), tol);
}

TEST_F(TrendLayout, TimeScrollBarFollowsZoomAndPointsShown)
{
    window->fileSet().mFileCount = 1;
    Slot(kSlot).gDataCount = 1000;
    Slot(kSlot).gShowPoints = 1000;
    // The zoom range 1 .. 1000 covers all the points, so there is nothing to scroll and the bar
    // stays hidden. Level 1 below narrows it to 100 .. 400, which brings the bar up.
    window->zoom().mZoomHistory[0] = {0, 1, 1000};
    window->zoom().mZoomLevel = 0;
    layout(0, 0);
    EXPECT_TRUE(window->widgets().hsbTrendGraph->isHidden());
    window->zoom().mZoomHistory[1] = {0, 100, 400};
    window->zoom().mZoomLevel = 1;
    layout(0, 0);
    EXPECT_FALSE(window->widgets().hsbTrendGraph->isHidden());
    EXPECT_TRUE(window->widgets().vsbTrendGraph->isHidden());
    // Vertical display: the time axis runs down the window.
    window->widgets().Chart2D1[0]->chartArea().setInverted(true);
    layout(0, 0);
    EXPECT_TRUE(window->widgets().hsbTrendGraph->isHidden());
    EXPECT_FALSE(window->widgets().vsbTrendGraph->isHidden());
    // Circular display: no trend scroll bars at all.
    window->widgets().Chart2D1[0]->chartGroup().setChartType(platform::chart::ChartType::Circle);
    layout(0, 0);
    EXPECT_TRUE(window->widgets().hsbTrendGraph->isHidden());
    EXPECT_TRUE(window->widgets().vsbTrendGraph->isHidden());
}

TEST_F(TrendLayout, NothingMovesWhileLoadingAndThePlotRectIsMeasured)
{
    layout(0, 0);
    const QRect before = window->widgets().Chart2D1[0]->geometry();
    TrendWindowTestAccess::loading(*window) = true;
    // Set directly and not through layout(), so that a resize without the loading flag would
    // visibly move the chart to make room for a panel on the right.
    Slot(kSlot).gSidePanelPos = 2;
    window->Form_Resize();
    EXPECT_EQ(window->widgets().Chart2D1[0]->geometry(), before);
    TrendWindowTestAccess::loading(*window) = false;

    window->PlotRectGet();
    // The rectangle is stored as left, top, right, bottom; the test asks only that it has a
    // positive width and height.
    EXPECT_GT(window->plotRect()[2], window->plotRect()[0]);
    EXPECT_GT(window->plotRect()[3], window->plotRect()[1]);
}

TEST_F(TrendLayout, EmptyWindowAndEnabledControls)
{
    using namespace platform::chart;
    gTrendWin[kSlot - 1] = window.get();
    Chart* trend = window->widgets().Chart2D1[0];
    // Series, label, panel position and marker indexes all get non-empty values first, so that the
    // zeros expected after GraphInit prove a real reset.
    trend->chartGroup().setSeriesCount(3);
    trend->labels().add().setText(QStringLiteral("comment"));
    Slot(kSlot).gSidePanelPos = 2;
    Slot(kSlot).gMarkerIndex = {5, 9};

    GraphInit(*window);
    EXPECT_EQ(trend->chartGroup().seriesCount(), 0);
    EXPECT_EQ(trend->labels().count(), 0);
    EXPECT_TRUE(trend->isHidden());
    EXPECT_TRUE(window->widgets().Toolbar2->isHidden());
    EXPECT_TRUE(window->widgets().cbxSelectCH->isHidden());
    EXPECT_EQ(Slot(kSlot).gSidePanelPos, 0);
    EXPECT_EQ(Slot(kSlot).gMarkerIndex[0], 0);
    EXPECT_EQ(Slot(kSlot).gMarkerIndex[1], 0);
    EXPECT_TRUE(trend->marker(QStringLiteral("X")).isShown());
    EXPECT_EQ(trend->marker(QStringLiteral("X")).line().color, 0x0000FFu);

    TrendControlsEnable(*window);
    EXPECT_FALSE(trend->isHidden());
    EXPECT_FALSE(window->widgets().Toolbar2->isHidden());
    EXPECT_FALSE(window->widgets().cbxSelectCH->isHidden());
    // TearDown destroys the window, and the global entry would then point to a dead object.
    gTrendWin[kSlot - 1] = nullptr;
}

TEST_F(TrendLayout, MarkerLinesSpanTheYRange)
{
    using namespace platform::chart;
    gTrendWin[kSlot - 1] = window.get();
    // With one channel, series 1 is the data and series 2 and 3 are the marker lines that
    // MarkerLineFit has to stretch.
    Slot(kSlot).gChCount = 1;
    Chart* trend = window->widgets().Chart2D1[0];
    ChartGroup group = trend->chartGroup();
    group.setSeriesCount(3);
    for (int s = 2; s <= 3; ++s) {
        group.series(s).setPointCount(2);
        group.series(s).setX(1, 10 * s);
        group.series(s).setX(2, 10 * s);
    }
    trend->axis(AxisId::Y).setMin(-50);
    trend->axis(AxisId::Y).setMax(50);
    MarkerLineFit(*window);
    for (int s = 2; s <= 3; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(group.series(s).y(1), -50);
        EXPECT_EQ(group.series(s).y(2), 50);
        // Only the ends in Y may change; the line has to stay at its X position, 20 or 30.
        EXPECT_EQ(group.series(s).x(1), 10 * s);
    }
    // Circular display: a line with values and one without both run from the centre to the rim
    // of the new range, from the X axis's minimum.
    group.setChartType(ChartType::Circle);
    group.series(2).setY(1, 7);
    group.series(2).setY(2, 8);
    group.series(3).setY(1, kHole);
    group.series(3).setY(2, kHole);
    trend->axis(AxisId::X).setMin(5);
    trend->axis(AxisId::Y).setMin(0);
    trend->axis(AxisId::Y).setMax(100);
    MarkerLineFit(*window);
    for (int s = 2; s <= 3; ++s) {
        SCOPED_TRACE(s);
        // The first point moves to the X minimum of 5, while the second keeps its own X of 20 or
        // 30.
        EXPECT_EQ(group.series(s).x(1), 5);
        EXPECT_EQ(group.series(s).x(2), 10 * s);
        EXPECT_EQ(group.series(s).y(1), 0);
        EXPECT_EQ(group.series(s).y(2), 100);
    }
    Slot(kSlot).gChCount = 0;
    gTrendWin[kSlot - 1] = nullptr;
}
