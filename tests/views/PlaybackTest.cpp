// The continuous playback of a loaded recorder file, opened with the trend window's jump button:
// the samples, axis ranges and bar values tick by tick, pause and start again, the window size,
// the end of the data, and the range or page handed back to the trend window.

#include "trendwindow/LoaderTestSupport.h"

#include "datafiles/TrendSlot.h"
#include "foundation/Language.h"
#include "platform/chart/Chart.h"
#include "platform/locale/LocaleInfo.h"
#include "trendwindow/CirclePages.h"
#include "trendwindow/PlaybackEngine.h"
#include "views/frmRenzokuForm.h"
#include "fixtures/AxisTexts.h"
#include "fixtures/CsvFiles.h"
#include "fixtures/DropFiles.h"
#include "fixtures/Pictures.h"
#include "trendwindow/ScaleModeChoice.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QTimerEvent>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>

using namespace platform::chart;

namespace {

constexpr int16_t kSlot = 3;
constexpr uint32_t kStart = 447330030; // 2014-03-05 10:20:30

// Two channels, `count` samples a second apart: channel 1 holds the sample's index modulo 100,
// channel 2 holds 100 minus it.
fixtures::QvfFile rampFile(int count)
{
    fixtures::QvfFile f;
    f.start = kStart;
    f.interval = 10;
    f.channels = {{.tag = "UP", .unit = "V", .scaleLow = 0, .scaleHigh = 100, .colour = 3},
                  {.tag = "DOWN", .unit = "V", .scaleLow = 0, .scaleHigh = 100, .colour = 6}};
    for (int s = 0; s < count; ++s)
        f.samples.push_back({fixtures::QvfValue{int16_t(s % 100), 0, 0, 0}, fixtures::QvfValue{int16_t(100 - s % 100), 0, 0, 0}});
    return f;
}

// `channels` channels of `count` samples a second apart from 10:20:30; channel c holds c.
fixtures::QvfFile channelsFile(int channels, int count)
{
    fixtures::QvfFile f;
    f.start = kStart;
    f.interval = 10;
    for (int c = 1; c <= channels; ++c)
        f.channels.push_back({.tag = "CH" + QByteArray::number(c), .unit = "V", .scaleLow = 0, .scaleHigh = 100,
                              .colour = uint8_t(c % 8)});
    for (int s = 0; s < count; ++s) {
        std::vector<fixtures::QvfValue> row;
        for (int c = 1; c <= channels; ++c)
            row.push_back(fixtures::QvfValue{int16_t(c), 0, 0, 0});
        f.samples.push_back(row);
    }
    return f;
}

// Four channels of 0..1000 from 23:50:00, 2000 samples a second apart, values between 100 and
// 900.
fixtures::QvfFile numbersOverMidnight()
{
    fixtures::QvfFile f = channelsFile(4, 2000);
    f.start = 447378600; // 2014-03-05 23:50:00
    for (auto& channel : f.channels)
        channel.scaleHigh = 1000;
    for (int s = 0; s < 2000; ++s) {
        for (int c = 0; c < 4; ++c)
            f.samples[size_t(s)][size_t(c)].code = int16_t(100 + (s * 7 + c * 200) % 800);
    }
    return f;
}

class Playback : public LoaderWindowTest {
protected:
    Playback() : LoaderWindowTest(kSlot) {}
    void SetUp() override
    {
        LoaderWindowTest::SetUp();
        TrMdiForm::unload();
        window.resize(1000, 640);
        window.show();
    }
    void TearDown() override
    {
        ShellDialog::setModalHook(nullptr);
        TrMdiForm::unload();
        LoaderWindowTest::TearDown();
    }
    void loadRamp(int count)
    {
        ASSERT_EQ(load({rampFile(count)}), LoadResult::Loaded);
        Slot(kSlot).gSidePanelPos = 2; // the bar graph on the right
        Slot(kSlot).gSidePanelList = 0;
        window.Form_Resize();
        QApplication::processEvents();
    }
    // Clicks the jump button; `drive` works the playback window while it is open.
    void play(const std::function<void(frmRenzokuForm&)>& drive)
    {
        bool ran = false;
        ShellDialog::setModalHook([&](ShellDialog& dialog) {
            auto& form = static_cast<frmRenzokuForm&>(dialog);
            form.show();
            QApplication::processEvents();
            drive(form);
            ran = true;
        });
        QAction* command = window.ToolbarButton(1, 12);
        ASSERT_TRUE(command->isEnabled());
        QTest::mouseClick(window.widgets().Toolbar1->widgetForAction(command), Qt::LeftButton);
        EXPECT_TRUE(ran);
    }
    static void tick(frmRenzokuForm& form)
    {
        ASSERT_TRUE(form.timer().isActive());
        QTimerEvent event(form.timer().timerId());
        QCoreApplication::sendEvent(const_cast<QTimer*>(&form.timer()), &event);
    }
    Chart& trend() { return *window.widgets().Chart2D1[0]; }

    fixtures::ScopedLanguageIndex language{1};
    platform::ScopedUserLocale locale{platform::LocaleInfo::fromName(QStringLiteral("en_US"))};
};

} // namespace

TEST_F(Playback, SpeedSetsTheTickInterval)
{
    loadRamp(50);
    play([](frmRenzokuForm& form) {
        EXPECT_FALSE(form.startButton().isChecked());
        EXPECT_FALSE(form.stopButton().isChecked());
        EXPECT_FALSE(form.rangeButton().isEnabled());
        EXPECT_FALSE(form.timer().isActive()) << "the playback waits for Start";
        const std::pair<int, int> speeds[] = {{10, 100}, {1, 1000}, {7, 142}, {100, 10}};
        for (const auto& [speed, interval] : speeds) {
            form.speedSlider().setValue(speed);
            EXPECT_EQ(form.timer().interval(), interval) << speed;
        }
    });
}

TEST_F(Playback, TicksFeedTheWindowAndJumpOn)
{
    loadRamp(50);
    play([this](frmRenzokuForm& form) {
        PlaybackEngine& e = form.engine();
        form.sizeSlider().setValue(20); // 10 of 50 samples
        EXPECT_EQ(form.sizeLabel().text(), QStringLiteral("10"));
        EXPECT_EQ(e.WindowPoints, 10);
        form.jumpSlider().setValue(30); // jumps on by 3, keeps 7
        EXPECT_EQ(e.KeptPoints, 7);
        form.pointsSlider().setValue(500); // no more than the window
        EXPECT_EQ(form.pointsSlider().value(), 10);
        form.pointsSlider().setValue(4);
        EXPECT_EQ(e.PointsPerTick, 4);
        e.Loop = false;
        form.repeatAction().trigger();
        EXPECT_FALSE(form.repeatAction().isChecked());
        QTest::mouseClick(&form.startButton(), Qt::LeftButton);
        EXPECT_TRUE(form.timer().isActive());
        EXPECT_TRUE(form.rangeButton().isEnabled());

        struct Tick {
            double xMin, xMax;
            int drawn, fed;
            double firstY, lastY;
            double barA, barB; // channel 1 on bar series 1 and 2
        };
        const Tick ticks[] = {
            {0, 9, 4, 4, 0, 3, 0, kHole},    // the first samples; bar A the first of the window
            {0, 9, 8, 8, 0, 7, 0, kHole},
            {0, 9, 10, 10, 0, 9, 0, kHole},  // only to the end of the window
            {3, 12, 10, 13, 3, 12, 3, 12},   // full: 7 kept, bars at the window's ends
            {6, 15, 10, 16, 6, 15, 6, 15},
        };
        const Series up = form.chart().chartGroup().series(1);
        const Series barA = form.barGraph().chartGroup().series(1);
        const Series barB = form.barGraph().chartGroup().series(2);
        for (size_t i = 0; i < std::size(ticks); ++i) {
            SCOPED_TRACE(testing::Message() << "tick " << i + 1);
            const Tick& t = ticks[i];
            tick(form);
            const Axis x = form.chart().axis(AxisId::X);
            EXPECT_EQ(x.min(), t.xMin);
            EXPECT_EQ(x.max(), t.xMax);
            ASSERT_EQ(e.drawnCount(), t.drawn);
            EXPECT_EQ(up.pointCount(), t.drawn) << "only the samples written are drawn";
            EXPECT_EQ(e.FedCount, t.fed);
            EXPECT_EQ(up.y(1), t.firstY);
            EXPECT_EQ(up.x(1), t.xMin) << "X is the data index";
            EXPECT_EQ(up.y(t.drawn), t.lastY);
            EXPECT_EQ(up.x(t.drawn), t.xMin + t.drawn - 1);
            EXPECT_EQ(form.chart().chartGroup().series(2).y(t.drawn), 100 - t.lastY);
            EXPECT_EQ(barA.y(1), t.barA);
            if (t.barB != kHole) {
                EXPECT_EQ(barB.y(1), t.barB);
            }
        }

        // Stop pauses; Start goes on with the next sample.
        QTest::mouseClick(&form.stopButton(), Qt::LeftButton);
        EXPECT_FALSE(form.timer().isActive());
        QTest::mouseClick(&form.startButton(), Qt::LeftButton);
        tick(form);
        EXPECT_EQ(e.FedCount, 19);
        EXPECT_EQ(up.y(e.drawnCount()), 18.0);

        // To the end of the data: the playback stops there.
        for (int i = 0; i < 40 && form.timer().isActive(); ++i)
            tick(form);
        EXPECT_EQ(e.FedCount, 50);
        EXPECT_FALSE(form.timer().isActive());
        EXPECT_TRUE(form.stopButton().isChecked());
        EXPECT_EQ(up.y(e.drawnCount()), 49.0);
        // Start again begins with the first sample.
        QTest::mouseClick(&form.startButton(), Qt::LeftButton);
        tick(form);
        EXPECT_EQ(form.chart().axis(AxisId::X).min(), 0.0);
        EXPECT_EQ(e.drawnCount(), 4);
        EXPECT_EQ(up.y(1), 0.0);
        (void)this;
    });
}

TEST_F(Playback, RepeatStartsAgainAndANewWindowSizeRestarts)
{
    loadRamp(30);
    play([](frmRenzokuForm& form) {
        PlaybackEngine& e = form.engine();
        EXPECT_TRUE(form.repeatAction().isChecked());
        form.sizeSlider().setValue(50); // 15 samples
        form.pointsSlider().setValue(15);
        form.jumpSlider().setValue(100); // nothing kept
        EXPECT_EQ(e.KeptPoints, 0);
        QTest::mouseClick(&form.startButton(), Qt::LeftButton);
        tick(form);
        tick(form); // a whole new window
        EXPECT_EQ(form.chart().axis(AxisId::X).min(), 15.0);
        EXPECT_EQ(e.drawnCount(), 15);
        EXPECT_EQ(e.FedCount, 30) << "the data ended: its last samples stay in view";
        EXPECT_TRUE(form.timer().isActive());
        tick(form);
        EXPECT_EQ(e.FedCount, 15);
        EXPECT_EQ(form.chart().axis(AxisId::X).min(), 0.0);

        // A new window size while running starts from the first sample.
        form.sizeSlider().setValue(20); // 6 samples
        EXPECT_TRUE(form.timer().isActive());
        EXPECT_EQ(e.FedCount, 0);
        EXPECT_EQ(e.drawnCount(), 0);
        EXPECT_EQ(form.chart().axis(AxisId::X).max(), 5.0);
    });
}

TEST_F(Playback, TheRangeShownIsHandedBackToTheTrendWindow)
{
    loadRamp(50);
    const int32_t levelBefore = window.zoom().mZoomLevel;
    play([](frmRenzokuForm& form) {
        form.sizeSlider().setValue(20);
        form.pointsSlider().setValue(10);
        QTest::mouseClick(&form.startButton(), Qt::LeftButton);
        tick(form);
        tick(form); // jumps to 1..10 -> 2..11
        QTest::mouseClick(&form.rangeButton(), Qt::LeftButton);
        EXPECT_TRUE(form.unloaded());
    });
    EXPECT_EQ(Slot(kSlot).gJumpRange, (std::array<int32_t, 2>{2, 11}));
    EXPECT_EQ(window.zoom().mZoomLevel, levelBefore + 1);
    EXPECT_EQ(trend().axis(AxisId::X).min(), 1.0);
    EXPECT_EQ(trend().axis(AxisId::X).max(), 10.0);
}

TEST_F(Playback, ClosingWithoutARangeLeavesTheTrendWindowWhereItWas)
{
    loadRamp(50);
    const double xMax = trend().axis(AxisId::X).max();
    play([](frmRenzokuForm& form) {
        QTest::mouseClick(&form.startButton(), Qt::LeftButton);
        tick(form);
        form.closeAction().trigger();
        EXPECT_TRUE(form.unloaded());
    });
    EXPECT_EQ(Slot(kSlot).gJumpRange, (std::array<int32_t, 2>{0, 0}));
    EXPECT_EQ(trend().axis(AxisId::X).max(), xMax);
}

TEST_F(Playback, ARangeOfOneSampleIsRefused)
{
    loadRamp(50);
    play([this](frmRenzokuForm& form) {
        form.sizeSlider().setValue(1); // 0.5 samples: rounded to 0, raised to 1
        EXPECT_EQ(form.sizeLabel().text(), QStringLiteral("0"));
        EXPECT_EQ(form.engine().WindowPoints, 1);
        QTest::mouseClick(&form.startButton(), Qt::LeftButton);
        tick(form);
        QTest::mouseClick(&form.rangeButton(), Qt::LeftButton);
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, QStringLiteral("en:558"));
        EXPECT_FALSE(form.unloaded());
    });
    EXPECT_EQ(Slot(kSlot).gJumpRange, (std::array<int32_t, 2>{0, 0}));
}

TEST_F(Playback, CommentsShowOnlyWhileTheirSampleIsInTheWindow)
{
    loadRamp(50);
    ChartLabel comment = trend().labels().add();
    comment.setName(QStringLiteral("Dropped"));
    comment.setAttachMethod(AttachMethod::DataIndex);
    comment.setAttachDataIndex(1, 15); // sample 15
    comment.setText(QStringLiteral("10:20 here"));
    play([](frmRenzokuForm& form) {
        const auto label = form.chart().labels().find(QStringLiteral("Dropped"));
        ASSERT_TRUE(label);
        form.sizeSlider().setValue(20); // 10 samples
        EXPECT_FALSE(label->isShown());
        form.jumpSlider().setValue(50);
        form.pointsSlider().setValue(10);
        QTest::mouseClick(&form.startButton(), Qt::LeftButton);
        tick(form);
        tick(form); // 5..14: sample 15 is index 14
        EXPECT_EQ(form.chart().axis(AxisId::X).min(), 5.0);
        EXPECT_TRUE(label->isShown());
        EXPECT_EQ(label->attachPoint(), 10);
        tick(form); // 10..19
        EXPECT_EQ(label->attachPoint(), 5);
        tick(form); // 15..24: before the window
        EXPECT_FALSE(label->isShown());
    });
}

TEST_F(Playback, CircularPlaybackDrawsPageByPageAndHandsBackAValidPage)
{
    loadRamp(800); // pages of 360, 360 and 80 samples
    window.formChange_Click(2);
    ASSERT_EQ(Slot(kSlot).gPageCount, 3);
    window.CirclePageTurn(2);
    play([](frmRenzokuForm& form) {
        PlaybackEngine& e = form.engine();
        EXPECT_TRUE(e.circular());
        EXPECT_FALSE(form.sizeSlider().isVisible());
        EXPECT_EQ(e.CirclePage, 2);
        form.repeatAction().trigger(); // no repeat
        QTest::mouseClick(&form.startButton(), Qt::LeftButton);
        EXPECT_EQ(form.timer().interval(), 91) << "101 - speed";
        const Series up = form.chart().chartGroup().series(1);
        tick(form);
        EXPECT_EQ(e.drawnCount(), 1);
        EXPECT_EQ(up.y(1), double(360 % 100));
        EXPECT_EQ(form.chart().marker(QStringLiteral("X")).value(), 1.0);
        tick(form);
        EXPECT_EQ(up.y(2), double(361 % 100));
        EXPECT_EQ(form.barGraph().chartGroup().series(2).y(1), double(361 % 100));
        EXPECT_EQ(form.barGraph().chartGroup().series(1).y(1), double(360 % 100));
        for (int i = 2; i < 360; ++i)
            tick(form);
        EXPECT_EQ(e.CirclePage, 3);
        EXPECT_EQ(e.drawnCount(), 0) << "the new page starts empty";
        EXPECT_EQ(up.pointCount(), 1);
        EXPECT_TRUE(isHole(up.y(1)));
        for (int i = 0; i < 360; ++i)
            tick(form);
        EXPECT_FALSE(form.timer().isActive());
        EXPECT_TRUE(form.stopButton().isChecked());
        EXPECT_EQ(e.CirclePage, 4);
        EXPECT_EQ(up.y(80), double(799 % 100));
        EXPECT_TRUE(isHole(up.y(81)));
        QTest::mouseClick(&form.rangeButton(), Qt::LeftButton);
    });
    EXPECT_EQ(Slot(kSlot).gJumpRange, (std::array<int32_t, 2>{3, 0}));
    EXPECT_EQ(Slot(kSlot).gCurPage, 3);
}

TEST_F(Playback, TimeLabelsFollowTheLabelStepsOfTheTrendWindow)
{
    loadRamp(50);
    Slot(kSlot).gXLabelStep = 10;
    Slot(kSlot).gXLabelStep2 = 5;
    play([](frmRenzokuForm& form) {
        form.sizeSlider().setValue(60); // samples 0..29
        std::vector<std::pair<double, bool>> labels; // position, with a text
        for (const ValueLabel& label : form.chart().axis(AxisId::X).valueLabels())
            labels.emplace_back(label.position, !label.text.isEmpty());
        EXPECT_EQ(labels, (std::vector<std::pair<double, bool>>{{0, true}, {5, false}, {10, true}, {15, false},
                                                               {20, true}, {25, false}}));
    });
}

TEST_F(Playback, TheBarGraphFollowsTheSidePanelOfTheTrendWindow)
{
    loadRamp(50);
    struct Case {
        int16_t position, list;
        bool bars;
    };
    for (const Case c : {Case{0, 0, false}, Case{2, 0, true}, Case{4, 0, true}, Case{2, 1, false}}) {
        SCOPED_TRACE(testing::Message() << "side panel " << c.position << ", list " << c.list);
        Slot(kSlot).gSidePanelPos = c.position;
        Slot(kSlot).gSidePanelList = c.list;
        play([&c](frmRenzokuForm& form) {
            EXPECT_EQ(form.barGraph().isVisible(), c.bars);
            const QRect play = form.chart().geometry();
            if (c.bars) {
                EXPECT_FALSE(play.intersects(form.barGraph().geometry()));
            }
            if (c.position == 4 && c.bars) {
                EXPECT_GT(play.left(), form.barGraph().geometry().left());
            }
        });
    }
}

TEST_F(Playback, AlarmSymbolsStandOnTheAlarmsOfTheVisibleWindow)
{
    fixtures::QvfFile file = rampFile(50);
    file.samples[2][0].alarm12 = 0x03; // sample 3 of channel 1: an alarm of level 1
    ASSERT_EQ(load({file}), LoadResult::Loaded);
    ASSERT_NE(window.alarms().At(1, 3, 1) + window.alarms().At(1, 3, 2), 0);
    Slot(kSlot).gAlarmSymbolOn = true;
    play([](frmRenzokuForm& form) {
        form.sizeSlider().setValue(20); // samples 0..9
        form.jumpSlider().setValue(50);
        form.pointsSlider().setValue(10);
        const Series up = form.chart().chartGroup().series(1);
        EXPECT_TRUE(up.pointStyle(3).symbolShape.has_value()) << "sample 3 at position 3";
        EXPECT_FALSE(up.pointStyle(2).symbolShape.has_value());
        EXPECT_FALSE(form.chart().chartGroup().series(2).pointStyle(3).symbolShape.has_value());
        QTest::mouseClick(&form.startButton(), Qt::LeftButton);
        tick(form);
        tick(form); // the window jumps on to 5..14: sample 3 is out of it
        EXPECT_EQ(form.chart().axis(AxisId::X).min(), 5.0);
        EXPECT_FALSE(form.chart().chartGroup().hasPointStyles());
    });
    Slot(kSlot).gAlarmSymbolOn = false;
}

TEST_F(Playback, TheBarGraphStartsWhereTheTrendWindowsStandsWithItsScrollBars)
{
    ASSERT_EQ(load({channelsFile(10, 30)}), LoadResult::Loaded);
    Slot(kSlot).gSidePanelPos = 3; // the bar graph below the trend chart
    Slot(kSlot).gSidePanelList = 0;
    window.Form_Resize();
    QApplication::processEvents();
    Chart& trendBars = *window.widgets().Chart2D1[1];
    struct Case {
        const char* what;
        bool lying; // the bars on their side: the vertical scroll bar
        int value;
    };
    for (const Case c : {Case{"upright, scrolled to bar 3", false, 3}, Case{"lying, scrolled to bar 5", true, 5}}) {
        SCOPED_TRACE(c.what);
        trendBars.chartArea().setInverted(c.lying);
        window.setBarScrollBarsShown(c.lying, !c.lying);
        window.Form_Resize();
        QScrollBar& trendScroll = *(c.lying ? window.widgets().vsbBarGraph : window.widgets().hsbBarGraph);
        trendScroll.setValue(c.value); // the user scrolls the trend window's bar graph
        ASSERT_EQ(window.widgets().hsbBarGraph->value(), c.value);
        const Axis trendX = trendBars.axis(AxisId::X);
        play([&](frmRenzokuForm& form) {
            const QScrollBar& across = form.barScrollBar();
            const QScrollBar& down = form.barScrollBarVertical();
            EXPECT_EQ(across.value(), c.value);
            EXPECT_EQ(down.value(), window.widgets().vsbBarGraph->value());
            EXPECT_EQ(across.maximum(), window.widgets().hsbBarGraph->maximum());
            EXPECT_EQ(down.invertedAppearance(), window.widgets().vsbBarGraph->invertedAppearance());
            EXPECT_EQ(across.isVisible(), !c.lying);
            EXPECT_EQ(down.isVisible(), c.lying);
            // The same bars whole in view, under the same names.
            const Axis x = form.barGraph().axis(AxisId::X);
            EXPECT_EQ(x.min(), trendX.min());
            EXPECT_EQ(x.max(), trendX.max());
            EXPECT_EQ(x.min(), c.value - 0.5);
            EXPECT_EQ(x.max(), c.value + 5.5);
            std::vector<QString> names, trendNames;
            for (const ValueLabel& label : x.valueLabels())
                names.push_back(label.text);
            for (const ValueLabel& label : trendX.valueLabels())
                trendNames.push_back(label.text);
            EXPECT_EQ(names, trendNames);
            ASSERT_EQ(names.size(), 10u);
            // The horizontal scroll bar stands below the graph, not over the bars' names; the
            // vertical one along its right edge.
            const QRect bars = form.barGraph().geometry();
            if (!c.lying) {
                EXPECT_GE(across.geometry().top(), bars.bottom() + 1);
                EXPECT_TRUE(form.barGraph().parentWidget()->rect().contains(across.geometry()));
            } else {
                EXPECT_EQ(down.geometry().right(), bars.right());
            }
            // Scrolling on moves whole bars.
            QScrollBar& moved = const_cast<QScrollBar&>(c.lying ? down : across);
            moved.setValue(c.value - 1);
            EXPECT_EQ(x.min(), c.value - 1.5);
            EXPECT_EQ(x.max(), c.value + 4.5);
        });
    }
}

TEST_F(Playback, TimeLabelsFallOnRoundTimesAsInTheTrendWindow)
{
    ASSERT_EQ(load({rampFile(2000)}), LoadResult::Loaded);
    play([](frmRenzokuForm& form) {
        form.sizeSlider().setValue(100); // the whole data: 10:20:30 .. 10:53:49
        const Axis x = form.chart().axis(AxisId::X);
        std::vector<int64_t> labelled;
        for (const ValueLabel& label : x.valueLabels()) {
            if (!label.text.isEmpty())
                labelled.push_back(int64_t(label.position));
        }
        ASSERT_GE(labelled.size(), 3u);
        const int64_t step = labelled[1] - labelled[0];
        // A step of the clock (seconds a sample here): 1, 2, 5, 10, 15 or 30 minutes, or seconds.
        const std::vector<int64_t> clock{1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600};
        EXPECT_NE(std::find(clock.begin(), clock.end(), step), clock.end()) << step;
        const int64_t startOfDay = (10 * 60 + 20) * 60 + 30;
        for (size_t i = 0; i < labelled.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ((startOfDay + labelled[i]) % step, 0) << "a label on a round time";
            if (i > 0) {
                EXPECT_EQ(labelled[i] - labelled[i - 1], step);
            }
        }
    });
}

// Pictures of the playback beside its trend window, the bar graph below and on the right.
TEST_F(Playback, Pictures)
{
    if (fixtures::picturesFolder().isEmpty())
        GTEST_SKIP() << "PLOTWISE_SHOTS not set";
    fixtures::SessionLanguage session(program);
    ASSERT_EQ(load({channelsFile(10, 2000)}), LoadResult::Loaded);
    window.resize(1200, 760);
    for (const int16_t side : {int16_t(3), int16_t(2)}) {
        Slot(kSlot).gSidePanelPos = side;
        Slot(kSlot).gSidePanelList = 0;
        window.MakerGraphSet();
        window.session().placeMarker(1, 100);
        window.Form_Resize();
        window.widgets().hsbBarGraph->setValue(3);
        QApplication::processEvents();
        const QString where = side == 3 ? QStringLiteral("below") : QStringLiteral("right");
        fixtures::SessionLanguage::save(window, QStringLiteral("trend_bars_") + where);
        play([&](frmRenzokuForm& form) {
            form.resize(1200, 760);
            form.sizeSlider().setValue(50);
            QApplication::processEvents();
            fixtures::SessionLanguage::save(form, QStringLiteral("playback_opened_") + where);
            QTest::mouseClick(&form.startButton(), Qt::LeftButton);
            for (int i = 0; i < 5; ++i)
                tick(form);
            QApplication::processEvents();
            fixtures::SessionLanguage::save(form, QStringLiteral("playback_") + where);
        });
    }
    // Numbers of three and four digits, and times over midnight.
    ASSERT_EQ(load({numbersOverMidnight()}), LoadResult::Loaded);
    window.Form_Resize();
    QApplication::processEvents();
    play([&](frmRenzokuForm& form) {
        form.resize(1000, 640);
        form.sizeSlider().setValue(30);
        form.jumpSlider().setValue(50);
        form.pointsSlider().setValue(300);
        QApplication::processEvents();
        fixtures::SessionLanguage::save(form, QStringLiteral("playback_numbers_opened"));
        QTest::mouseClick(&form.startButton(), Qt::LeftButton);
        for (int i = 0; i < 3; ++i)
            tick(form);
        QApplication::processEvents();
        fixtures::SessionLanguage::save(form, QStringLiteral("playback_numbers_midnight"));
    });
}

// The time axis is labelled from the moment the playback opens, before Start.
TEST_F(Playback, TimeLabelsShowBeforeStart)
{
    ASSERT_EQ(load({channelsFile(4, 2000)}), LoadResult::Loaded);
    play([&](frmRenzokuForm& form) {
        const Axis x = form.chart().axis(AxisId::X);
        ASSERT_FALSE(form.timer().isActive()) << "not started";
        // Labels over the shown range at the chart's own step, each with its clock time.
        const std::vector<platform::chart::ValueLabel> labels = x.valueLabels();
        ASSERT_GE(labels.size(), 2u);
        for (const auto& label : labels) {
            EXPECT_GE(label.position, x.min());
            EXPECT_LE(label.position, x.max());
        }
        EXPECT_FALSE(labels.front().text.isEmpty());
        // A larger form: the labels follow the new size at once.
        form.resize(form.width() + 300, form.height());
        QApplication::processEvents();
        EXPECT_FALSE(form.chart().axis(AxisId::X).valueLabels().empty());
    });
}

// Every text around the playback chart shows whole, in English and German: the numbers of its Y
// axis (three and four digits) and the times under it, when it opens, while it plays over
// midnight (a time with its date) and after the form changes size. The playback starts from the
// trend chart's look, whose plot area fits the texts that chart shows: where the trend window
// shows the minutes before midnight, its times have no date, and the playback's plot area makes
// room for the dated times it comes to.
TEST_F(Playback, EveryNumberAndTimeAroundThePlaybackChartShowsWhole)
{
    struct Case {
        const char* locale;
        int16_t language;
        int32_t trendLast; // the last sample the trend window shows (from the first)
    };
    for (const Case& c : {Case{"en_US", 1, 1999}, Case{"de_DE", 7, 1999}, Case{"en_US", 1, 400}, Case{"de_DE", 7, 400}}) {
        SCOPED_TRACE(std::string(c.locale) + ", the trend window to sample " + std::to_string(c.trendLast));
        fixtures::ScopedLanguageIndex chosen{c.language};
        platform::ScopedUserLocale regional{platform::LocaleInfo::fromName(QString::fromLatin1(c.locale))};
        ASSERT_EQ(load({numbersOverMidnight()}), LoadResult::Loaded);
        window.Form_Resize();
        window.session().showRange(0, c.trendLast);
        QApplication::processEvents();
        play([&](frmRenzokuForm& form) {
            const auto expectWhole = [&](const char* when) {
                SCOPED_TRACE(when);
                QApplication::processEvents();
                EXPECT_GE(form.chart().axis(AxisId::Y).texts().size(), 3u);
                EXPECT_GE(form.chart().axis(AxisId::X).texts().size(), 2u);
                fixtures::ExpectAxisTextsWhole(form.chart(), AxisId::Y, Side::Left);
                fixtures::ExpectAxisTextsWhole(form.chart(), AxisId::X, Side::Bottom);
            };
            expectWhole("opened");
            form.sizeSlider().setValue(30); // 600 samples: the window reaches midnight at its first jump
            form.jumpSlider().setValue(50);
            form.pointsSlider().setValue(300);
            QTest::mouseClick(&form.startButton(), Qt::LeftButton);
            for (int i = 0; i < 3; ++i)
                tick(form);
            ASSERT_GT(form.chart().axis(AxisId::X).max(), 600.0);
            bool dated = false;
            for (const ValueLabel& label : form.chart().axis(AxisId::X).valueLabels())
                dated = dated || label.text.contains(u'\n');
            EXPECT_TRUE(dated) << "a time at midnight shows its date";
            expectWhole("over midnight");
            for (const QSize size : {QSize(form.width() + 300, form.height() + 100), QSize(760, 520)}) {
                form.resize(size);
                expectWhole("resized");
            }
        });
        TrMdiForm::unload();
    }
}

// The bars show the samples' values of the file in every display: on one Y axis, and on the
// per-channel scales of the Y/Y2 display (chosen in the channel settings), where the charts draw
// percentages of the channels' scales, in the linear and the circular form, in English and German.
TEST_F(Playback, TheBarsShowTheSamplesValuesOfTheFileOnEveryScale)
{
    constexpr int kSamples = 400; // the circular form's pages: 360 and 40 samples
    const auto one = [](int k) { return QString::asprintf("1.%07d", (k * 7919) % 10000000); };
    const auto peta = [](int k) { return QString::asprintf("1203636163%06d", (k * 7919) % 1000000); };
    fixtures::CsvFile f;
    f.columns = {{QStringLiteral("One"), QStringLiteral("u")}, {QStringLiteral("Peta"), QStringLiteral("u")}};
    for (int k = 0; k < kSamples; ++k)
        f.rows.push_back({one(k), peta(k)});
    // The value of channel c at sample s (from 1) as the file writes it.
    const auto value = [&](int c, int32_t s) {
        return vb::StoredNumber(c == 1 ? one(s - 1) : peta(s - 1)).value_or(-1);
    };
    const auto expectBars = [&](frmRenzokuForm& form, int bars, int32_t sample, const char* what) {
        const Series series = form.barGraph().chartGroup().series(bars);
        for (int c = 1; c <= 2; ++c) {
            EXPECT_EQ(series.y(c), value(c, sample))
                << what << ": bar series " << bars << ", channel " << c << ", sample " << sample;
        }
    };
    struct Case {
        const char* locale;
        int16_t language;
        int scaleMode; // the channel settings' mode button: 0 one Y axis, 1 the Y/Y2 display
        bool circular;
    };
    for (const Case& c : {Case{"en_US", 1, 0, false}, Case{"en_US", 1, 1, false}, Case{"de_DE", 7, 1, false},
                          Case{"en_US", 1, 1, true}, Case{"de_DE", 7, 1, true}}) {
        SCOPED_TRACE(testing::Message() << c.locale << ", scale mode " << c.scaleMode << (c.circular ? ", circular" : ""));
        fixtures::ScopedLanguageIndex chosen{c.language};
        platform::ScopedUserLocale regional{platform::LocaleInfo::fromName(QString::fromLatin1(c.locale))};
        ASSERT_TRUE(fixtures::DropFiles(window, {folder.write(QStringLiteral("levels.csv"), f.build())}));
        QApplication::processEvents();
        ASSERT_EQ(Slot(kSlot).gDataCount, kSamples);
        if (c.scaleMode != Slot(kSlot).gScaleSetting.ScaleMode)
            ChooseScaleMode(window, c.scaleMode);
        ASSERT_EQ(Slot(kSlot).gMultiScale != 0, c.scaleMode != 0) << "the chart draws percentages of the scales";
        Slot(kSlot).gSidePanelPos = 2; // the bar graph on the right
        Slot(kSlot).gSidePanelList = 0;
        window.Form_Resize();
        if (c.circular)
            window.widgets().formChange[2]->trigger();
        QApplication::processEvents();
        play([&](frmRenzokuForm& form) {
            PlaybackEngine& e = form.engine();
            ASSERT_EQ(e.circular(), c.circular);
            if (!c.circular) {
                form.sizeSlider().setValue(20); // 80 of the 400 samples
                form.pointsSlider().setValue(40);
            }
            QTest::mouseClick(&form.startButton(), Qt::LeftButton);
            if (c.circular) {
                const int32_t first = (e.CirclePage - 1) * kCirclePagePoints;
                tick(form);
                tick(form);
                expectBars(form, 1, first + 1, "the page's first sample");
                expectBars(form, 2, first + 2, "the newest sample");
                return;
            }
            tick(form);
            expectBars(form, 1, 1, "the window's first sample");
            // On until the window jumps on: the bars at its first and last sample.
            for (int i = 0; i < 100 && form.chart().axis(AxisId::X).min() == 0; ++i)
                tick(form);
            const Axis x = form.chart().axis(AxisId::X);
            ASSERT_GT(x.min(), 0) << "the window jumped on";
            expectBars(form, 1, int32_t(x.min()) + 1, "the window's first sample");
            expectBars(form, 2, int32_t(x.max()) + 1, "the window's last sample");
        });
        if (c.circular)
            window.widgets().formChange[0]->trigger();
        TrMdiForm::unload();
    }
}
