#pragma once
// A shown trend window (slot 6) loaded with three channels of 1000 points, and the mouse on its
// charts as a user drives it: presses, moves and releases on the chart's plot widget, clicks
// and the display forms. Everything it sets is put back afterwards.

#include "TrendWindowData.h"

#include "app/OpenWindows.h"
#include "datafiles/TrendSlot.h"
#include "datafiles/WindowTables.h"
#include "fixtures/SlotFixtures.h"
#include "foundation/Language.h"
#include "foundation/MousePointer.h"
#include "foundation/Progress.h"
#include "platform/chart/Chart.h"
#include "trendwindow/WindowProgress.h"
#include "trendwindow/frmScrollTime.h"
#include "trendwindow/interaction/ChartMouse.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <optional>

namespace chartwindow {

inline constexpr int16_t kSlot = 6;
inline constexpr size_t kIndex = kSlot - 1;
inline constexpr int kPoints = 1000;

// The plot widget inside a chart: where the mouse events of the chart arrive.
inline QWidget* plotOf(platform::chart::Chart& chart)
{
    return chart.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).value(0);
}

class ChartWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.program.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(600));
        TrMdiForm::unload();
        Slot(kSlot).gScaleSetting = ScaleSetting{};
        Slot(kSlot).gMultiScale = 0;
        Slot(kSlot).gMarkerIndex = {0, 0};
        Slot(kSlot).gCalcLineCh = {0, 0};
        Slot(kSlot).gInterval = 1000;
        Slot(kSlot).gStartTime = vb::Date(vb::DateSerial(2024, 3, 5).serial + vb::TimeSerial(10, 0, 0).serial);
        Slot(kSlot).gStartMsec = 0;
        datafiles::ChannelTableReset(kSlot);
        gTrendWin[kIndex] = &window;
    }
    void TearDown() override
    {
        gTrendWin[kIndex] = nullptr;
        for (auto& p : gProgressWin)
            delete p.data();
        ResetMousePointer();
        fixtures::ResetAllSlots();
    }

    // Channels 1 and 2 run at 50, channel 3 at 10 after a first 0 and a second 100 (the value
    // axis spans 0..100); channel 2 is in alarm (level 1) at points 699..701.
    // sidePanel: where the bar graph stands (0 none: the trend chart takes the whole width).
    void load(int16_t sidePanel = 0)
    {
        window.resize(1200, 800);
        window.show(); // the first show sets the window up empty
        window.fileSet().mFileCount = 1;
        window.fileSet().mFileType = DataFileType::CSV;
        Slot(kSlot).gSidePanelPos = sidePanel;
        Slot(kSlot).gSidePanelList = 0;
        std::vector<QString> fifty(kPoints, QStringLiteral("50")), ten(kPoints, QStringLiteral("10"));
        ten[0] = QStringLiteral("0");
        ten[1] = QStringLiteral("100");
        std::vector<QString> alarm(701);
        alarm[698] = alarm[699] = alarm[700] = QStringLiteral("1000");
        FillTrendData(window, {fifty, fifty, ten}, {{}, alarm});
        ASSERT_TRUE(window.BuildTrendGraph());
        window.RefreshScaleMode();
        window.widgets().Toolbar2->show(); // as a load shows it
        window.Form_Resize();
        QApplication::processEvents();
    }
    platform::chart::Chart& trend() { return *window.widgets().Chart2D1[0]; }
    QWidget* plot() { return plotOf(trend()); }
    QAction* button(int b) { return window.widgets().Toolbar2->actions().value(b - 1); }
    // Pixel of point p of channel series s as the chart draws it now.
    QPoint pixelOf(int p, int s = 1)
    {
        const std::optional<QPointF> at = trend().chartGroup().series(s).pixelOf(p);
        EXPECT_TRUE(at.has_value());
        return at ? at->toPoint() : QPoint();
    }
    void form(int index)
    {
        window.widgets().formChange[size_t(index)]->trigger();
        QApplication::processEvents();
    }
    void drag(Qt::MouseButton b, QPoint from, QPoint to)
    {
        press(b, from);
        moveTo((from + to) / 2);
        moveTo(to);
        release(b, to);
    }
    // The pointer's move over the chart, with the buttons the test holds.
    void moveTo(QPoint at)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), plot()->mapToGlobal(QPointF(at)), Qt::NoButton, held,
                         Qt::NoModifier);
        QApplication::sendEvent(plot(), &move);
    }
    void press(Qt::MouseButton b, QPoint at)
    {
        QTest::mousePress(plot(), b, {}, at);
        held |= b;
    }
    void release(Qt::MouseButton b, QPoint at)
    {
        QTest::mouseRelease(plot(), b, {}, at);
        held &= ~b;
    }
    void click(QPoint at)
    {
        moveTo(at);
        QTest::mouseClick(plot(), Qt::LeftButton, {}, at);
    }
    const ZoomState& zoom() { return window.zoom(); }
    QLabel& tip() { return *window.findChild<QLabel*>(QStringLiteral("txtToolTip")); }
    // The pointer left to rest where the last move put it: the tooltip's delay, started by that
    // move, runs out. Waits until its timer has fired, however busy the machine, not for a time.
    void rest()
    {
        QTimer* delay = window.findChild<QTimer*>(QStringLiteral("Timer1"));
        ASSERT_NE(delay, nullptr);
        ASSERT_TRUE(delay->isActive()) << "a move over the chart starts the delay";
        EXPECT_EQ(delay->interval(), ChartMouse::kTipDelayMs);
        EXPECT_TRUE(delay->isSingleShot());
        while (delay->isActive())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    TrendWindowServices env;
    frmScrollTime window{kSlot};
    Qt::MouseButtons held;
};

} // namespace chartwindow
