// How a loaded trend window looks at its usual sizes: the legend shows every channel, the bar
// graph every bar, the channel selector keeps clear of the buttons, and the marker lines span
// the Y axis after a zoom reset.

#include "trendwindow/LoaderTestSupport.h"
#include "datafiles/TrendSlot.h"
#include "fixtures/RecorderFiles.h"
#include "platform/chart/Chart.h"
#include "trendwindow/frmScrollTime.h"
#include "trendwindow/graph/DisplayStyle.h"
#include "datafiles/BackupRecords.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace platform::chart;

namespace {

constexpr int16_t kSlot = 4;

// A QV file of `channels` channels (tags "TAG-1", ...) and `samples` samples.
fixtures::QvfFile channelFile(int channels, int samples)
{
    fixtures::QvfFile f;
    f.start = 700000000;
    for (int c = 0; c < channels; ++c)
        f.channels.push_back({.tag = "TAG-" + QByteArray::number(c + 1), .unit = "degC", .colour = uint8_t(c % 16)});
    for (int i = 0; i < samples; ++i) {
        std::vector<fixtures::QvfValue> row;
        for (int c = 0; c < channels; ++c)
            row.push_back({.code = int16_t(100 + 10 * c + i)});
        f.samples.push_back(row);
    }
    return f;
}

class TrendLook : public LoaderWindowTest {
protected:
    TrendLook() : LoaderWindowTest(kSlot) {}
    void TearDown() override
    {
        Slot(kSlot).gSidePanelPos = 0;
        Slot(kSlot).gSidePanelList = 0;
        LoaderWindowTest::TearDown();
    }
    // Shows the window at its usual size and loads the file into it as the user's open does.
    void open(int channels, int samples = 20)
    {
        window.resize(900, 600);
        window.show();
        QApplication::processEvents();
        ASSERT_EQ(load({channelFile(channels, samples)}), LoadResult::Loaded);
        QApplication::processEvents();
    }
    Chart& trend() { return *window.widgets().Chart2D1[0]; }
};

} // namespace

TEST_F(TrendLook, LegendShowsEveryChannel)
{
    open(36);
    for (const QSize size : {QSize(900, 600), QSize(700, 450), QSize(1600, 1000)}) {
        SCOPED_TRACE(size.width());
        window.resize(size);
        QApplication::processEvents();
        const QRect legend = trend().legend().location();
        ASSERT_FALSE(legend.isEmpty());
        EXPECT_TRUE(QRect(QPoint(0, 0), trend().size()).contains(legend))
            << "the legend with its 36 entries fits inside the chart";
        EXPECT_GT(trend().chartArea().location().width(), trend().width() / 3) << "and leaves room for the plot";
    }
}

TEST_F(TrendLook, ChannelSelectorStandsAfterTheVisibleButtons)
{
    open(8, 400);
    const auto clearOfButtons = [&] {
        const QRect selector = window.widgets().cbxSelectCH->geometry();
        const QToolBar* bar = window.widgets().Toolbar2;
        for (QAction* a : bar->actions()) {
            const QWidget* b = bar->widgetForAction(a);
            if (!b || !a->isVisible() || b->isHidden())
                continue;
            const QRect button(b->mapTo(window.centralWidget(), QPoint(0, 0)), b->size());
            EXPECT_FALSE(selector.intersects(button)) << "button " << bar->actions().indexOf(a) + 1;
        }
    };
    // The display forms through the Trend menu: circular, then vertical (the zoom buttons return).
    for (int form : {2, 1, 0}) {
        SCOPED_TRACE(form);
        window.widgets().formChange[size_t(form)]->trigger();
        QApplication::processEvents();
        clearOfButtons();
    }
    // The bar graph in the side panel brings its buttons.
    Slot(kSlot).gSidePanelPos = 2;
    window.resize(1000, 650);
    QApplication::processEvents();
    ASSERT_TRUE(window.ToolbarButton(2, 19)->isVisible());
    clearOfButtons();
}

// The bar graph names every bar by number and tag, shows six whole bars, and its scroll bar
// stands below the names.
TEST_F(TrendLook, BarGraphNamesItsBarsAndCutsNone)
{
    // The window's saved look puts the bar graph on the right.
    TrndBakRecord look = DefaultTrndBak();
    look.SidePanelPos = 2;
    look.SidePanelList = 0;
    ASSERT_TRUE(SaveTrndBak(kSlot, look));
    open(8);
    window.resize(1000, 650);
    QApplication::processEvents();
    Chart& bars = *window.widgets().Chart2D1[1];
    const std::vector<ValueLabel> labels = bars.axis(AxisId::X).valueLabels();
    ASSERT_EQ(labels.size(), 8u);
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(labels[size_t(i - 1)].text, QStringLiteral("No.%1\nTAG-%1").arg(i));
    const QScrollBar* scroll = window.widgets().hsbBarGraph;
    ASSERT_TRUE(scroll->isVisibleTo(&window));
    for (int v : {1, 3}) {
        SCOPED_TRACE(v);
        window.widgets().hsbBarGraph->setValue(v);
        EXPECT_EQ(bars.axis(AxisId::X).min(), v - 0.5);
        EXPECT_EQ(bars.axis(AxisId::X).max(), v + 5.5);
    }
    EXPECT_GE(scroll->geometry().top(), bars.geometry().bottom());
}

// The multi-scale columns name their channels, and axis Y's own numbers, which the columns stand
// in for, do not run into the fourth column.
TEST_F(TrendLook, MultiScaleColumnsNameTheirChannels)
{
    MultiScaleBakRecord m;
    for (int i = 0; i < 2; ++i) { // the first save of a slot writes the defaults
        DefaultMultiScaleRecord(m);
        m.ScaleMode = 2;
        m.ScaleFlag = -1;
        ASSERT_TRUE(SaveMultiScaleBak(kSlot, m));
    }
    open(6);
    ASSERT_EQ(Slot(kSlot).gScaleSetting.ScaleMode, 2);
    const QRect plot = trend().chartArea().plotRect().translated(trend().pos());
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        const auto* column = static_cast<const MultiScaleColumn*>(window.widgets().picMultiScale[size_t(k - 1)]);
        ASSERT_TRUE(column->isVisibleTo(&window));
        EXPECT_EQ(column->tag(), QStringLiteral("TAG-%1").arg(k));
        EXPECT_LE(column->geometry().right(), plot.left() + 1);
    }
    EXPECT_EQ(trend().axis(AxisId::Y).valueLabelColor(), kNoColor);
    Slot(kSlot).gScaleSetting.ScaleMode = 0;
    window.ScaleTypeInit();
    EXPECT_NE(trend().axis(AxisId::Y).valueLabelColor(), kNoColor) << "the numbers come back with one axis";
}

TEST_F(TrendLook, MarkerLinesSpanTheAxisAfterAZoomReset)
{
    open(3, 200);
    // Markers A and B placed as a click on the chart in either placing mode does.
    window.MarkerPlace(1, 50);
    window.MarkerPlace(2, 150);
    Chart& chart = trend();
    const auto spansAxis = [&] {
        const Axis y = chart.axis(AxisId::Y);
        ChartGroup group = chart.chartGroup();
        for (int k = 1; k <= 2; ++k) {
            const Series line = group.series(Slot(kSlot).gChCount + k);
            EXPECT_DOUBLE_EQ(std::min(line.y(1), line.y(2)), y.min()) << "marker line " << k;
            EXPECT_DOUBLE_EQ(std::max(line.y(1), line.y(2)), y.max()) << "marker line " << k;
        }
    };
    spansAxis();
    // A zoom into a stretch of the first samples (as the time-axis dialog sets one); the whole
    // view's Y range is wider than the data (as a restored view state keeps it): the zoom reset
    // button widens the axis past the data again.
    Slot(kSlot).gJumpRange = {1, 20};
    window.ZoomHistoryPush();
    spansAxis();
    auto& whole = window.zoom().mZoomY[0];
    whole = {0, whole[1] - 100, whole[2] + 100};
    const double narrowMax = chart.axis(AxisId::Y).max();
    window.ToolbarButton(2, 2)->trigger();
    QApplication::processEvents();
    EXPECT_GT(chart.axis(AxisId::Y).max(), narrowMax);
    spansAxis();
}
