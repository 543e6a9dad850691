// The trend window's toolbars, menus and popup menu: each usable command run through its action,
// the commands whose windows are still to come disabled, and the hint line.

#include "fixtures/Pictures.h"
#include "fixtures/SlotFixtures.h"
#include "LoaderTestSupport.h"
#include "datafiles/TrendSlot.h"
#include "TrendWindowData.h"
#include "workspace/ShellDialog.h"
#include "channelsettings/frmAlarmSymbolSetting.h"
#include "app/OpenWindows.h"
#include "workspace/dlgSelect.h"
#include "fixtures/CsvFiles.h"
#include "fixtures/DropFiles.h"
#include "fixtures/RecorderFiles.h"
#include "fixtures/ScopedHook.h"
#include "datafiles/WindowTables.h"
#include "datafiles/clsStorage.h"
#include "foundation/Language.h"
#include "platform/chart/Chart.h"
#include "trendwindow/TrendWindowControls.h"
#include "trendwindow/frmScrollTime.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QCheckBox>
#include <QPushButton>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace platform::chart;

namespace {

constexpr int16_t kSlot = 6;
// Window numbers count from one, gTrendWin from zero: window 6 is entry 5.
constexpr size_t kIndex = kSlot - 1;

// Each test gets window 6 newly shown with a data table of eight rows from a.csv. The tests work
// it through its actions and then look at the window, its charts and the shared slot. The window
// is a member after the services, so it would be destroyed before them even without TearDown.
class TrendCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Written before the window is made, so that its captions and hints come from this table.
        env.program.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(600));
        TrMdiForm::unload();
        window = ShownTrendWindow(kSlot);
        Slot(kSlot).gSidePanelPos = 2; // the bar graph on the right
        Slot(kSlot).gSidePanelList = 0;
        // The panel settings were put into the slot directly; the resize handler is what lays the
        // window out by them.
        window->Form_Resize();
        QApplication::processEvents(); // the toolbars lay their buttons out
    }
    // The window goes first, while its slot is still filled; then its table entry is emptied, so
    // that it does not name a window that is gone. The slot outlives the test, so the settings
    // changed here are put back by hand.
    void TearDown() override
    {
        window.reset();
        gTrendWin[kIndex] = nullptr;
        Slot(kSlot).gAlarmSymbolOn = false;
        Slot(kSlot).gSidePanelPos = 0;
        Slot(kSlot).gSidePanelList = 0;
        fixtures::ResetAllSlots();
    }
    // Buttons count from one and separators count too: on toolbar 2, numbers 5, 8 and 18 are
    // separators.
    QAction* button(int toolbar, int i) { return window->ToolbarButton(toolbar, i); }
    // Adds a zoom level for points first..last as the time-axis dialog does.
    void zoomTo(int32_t first, int32_t last)
    {
        // ZoomHistoryPush takes the new level's range from here, so it must be set before the
        // call.
        Slot(kSlot).gJumpRange = {first, last};
        window->ZoomHistoryPush();
    }
    // Entry 0 of Chart2D1 is the trend chart; entry 1 is the bar graph.
    Chart& trend() { return *window->widgets().Chart2D1[0]; }
    LineStyle cursor() { return trend().marker(QStringLiteral("X")).line(); }

    TrendWindowServices env;
    std::unique_ptr<frmScrollTime> window;
};

TEST_F(TrendCommands, CommandsStillToComeStayDisabled)
{
    // Enabling passes of the window (after a load, scale type, zoom) do not wake them up.
    window->ScaleTypeInit();
    window->SetZoom(0);
    // Button numbers expected to be disabled. No button has the number 0, so the loop below
    // demands that each of the buttons 1 to 14 except 13 is enabled.
    const int windowOff[] = {0};
    const int viewOff[] = {3, 4};
    for (int i = 1; i <= 14; ++i) {
        SCOPED_TRACE(i);
        if (i == 13)
            continue; // the batch command follows the window's batch information
        const bool off = std::find(std::begin(windowOff), std::end(windowOff), i) != std::end(windowOff);
        EXPECT_EQ(button(1, i)->isEnabled(), !off);
        // The popup's items run parallel to the toolbar, counted from zero: button 1 is
        // topmenu[0], button 13 is topmenu[12]. Button 14 has no item there.
        if (i <= 13) {
            EXPECT_EQ(window->widgets().topmenu[size_t(i - 1)]->isEnabled(), !off);
        }
    }
    for (int i : viewOff) {
        SCOPED_TRACE(100 + i);
        EXPECT_FALSE(button(2, i)->isEnabled());
        // View buttons 9 to 17 belong to B_Menu1[0] to [8], those from 19 on to B_Menu2[0]
        // onwards.
        if (i >= 9 && i <= 17) {
            EXPECT_FALSE(window->widgets().B_Menu1[size_t(i - 9)]->isEnabled());
        }
        if (i >= 19) {
            EXPECT_FALSE(window->widgets().B_Menu2[size_t(i - 19)]->isEnabled());
        }
    }
    // Buttons 1 and 2 are left out because they follow the zoom level, which ZoomBackAndReset
    // checks.
    for (int i : {6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21, 22, 23})
        EXPECT_TRUE(button(2, i)->isEnabled()) << i;
    for (int i : {5, 8, 18})
        EXPECT_TRUE(button(2, i)->isSeparator()) << i;
    EXPECT_EQ(window->widgets().Toolbar1->actions().size(), 14);
    EXPECT_EQ(window->widgets().Toolbar2->actions().size(), 23);
    EXPECT_TRUE(window->widgets().Trndsaveload[0]->isEnabled()) << "the archive save";
    EXPECT_TRUE(window->widgets().Trndsaveload[1]->isEnabled());
}

TEST_F(TrendCommands, TrendMenuAndPopupSwitchTheDisplayForm)
{
    // The form change shows in the chart itself: form 1 swaps the axes, and form 0, chosen from
    // the popup further down, swaps them back.
    window->widgets().formChange[1]->trigger();
    EXPECT_TRUE(window->widgets().Chart2D1[0]->chartArea().isInverted());
    // The menu sets its items' states just before it opens; emitting the signal runs that step
    // without opening a menu that would wait for the user.
    emit window->widgets().menuzoom->aboutToShow();
    EXPECT_FALSE(window->widgets().formChange[1]->isEnabled()) << "the current form";
    EXPECT_TRUE(window->widgets().formChange[0]->isEnabled());
    window->widgets().menubar1[0]->trigger();
    EXPECT_FALSE(window->widgets().Chart2D1[0]->chartArea().isInverted());
}

TEST_F(TrendCommands, ZoomBackAndReset)
{
    EXPECT_FALSE(button(2, 1)->isEnabled()) << "nothing to go back to at level 0";
    zoomTo(2, 6);
    zoomTo(3, 4);
    // Going back drops one level, from 2 to 1, and must bring back that level's own range: its
    // first point is 2, from zoomTo(2, 6), not 3.
    ASSERT_EQ(window->zoom().mZoomLevel, 2);
    EXPECT_TRUE(button(2, 1)->isEnabled());
    button(2, 1)->trigger();
    EXPECT_EQ(window->zoom().mZoomLevel, 1);
    EXPECT_EQ(window->zoom().mZoomHistory[1][1], 2);
    EXPECT_TRUE(window->zoom().mZoomIdle);

    zoomTo(4, 5);
    // Set by hand so that the reset has something to clear. The reset drops all levels at once,
    // after which both zoom buttons have nothing left to do.
    window->zoom().mZoomFull = true;
    button(2, 2)->trigger();
    EXPECT_EQ(window->zoom().mZoomLevel, 0);
    EXPECT_FALSE(window->zoom().mZoomFull);
    EXPECT_TRUE(trend().marker(QStringLiteral("X")).isShown());
    EXPECT_FALSE(button(2, 1)->isEnabled());
    EXPECT_FALSE(button(2, 2)->isEnabled());
}

TEST_F(TrendCommands, MarkerPlacementModes)
{
    // The markers' series follow those of the channels: A is series n + 1, B is n + 2, counted
    // from one.
    const int n = Slot(kSlot).gChCount;
    ChartGroup group = trend().chartGroup();
    const LineStyle styleA{LinePattern::Dotted, rgb(0, 128, 0), 3};
    const LineStyle styleB{LinePattern::LongDash, rgb(0, 0, 200), 1};
    group.series(n + 1).setLine(styleA);
    group.series(n + 2).setLine(styleB);
    // The X cursor's line while neither marker is being placed; in a placement mode it takes the
    // line of that marker's series.
    const LineStyle red{LinePattern::Solid, rgb(255, 0, 0), 2};

    // The steps build on each other: each press starts from the state the step before it left, so
    // their order matters.
    struct Step {
        int button;
        bool a, b;
        LineStyle line;
    } steps[] = {
        {7, false, true, styleB},
        {6, true, false, styleA}, // pressing A releases B
        {6, false, false, red},   // releasing A leaves no mode
        {7, false, true, styleB},
        {7, false, false, red},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.button);
        button(2, s.button)->trigger();
        EXPECT_EQ(window->mouse().mMarkerAMode, s.a);
        EXPECT_EQ(window->mouse().mMarkerBMode, s.b);
        EXPECT_EQ(button(2, 6)->isChecked(), s.a);
        EXPECT_EQ(button(2, 7)->isChecked(), s.b);
        EXPECT_EQ(cursor(), s.line);
        // Copies of one icon share a cacheKey, so it tells which picture a button carries: entries
        // 1 and 2 are A and B released, 3 and 4 are A and B pressed.
        EXPECT_EQ(button(2, 6)->icon().cacheKey(), window->toolbar2Images()[s.a ? 3 : 1].cacheKey());
        EXPECT_EQ(button(2, 7)->icon().cacheKey(), window->toolbar2Images()[s.b ? 4 : 2].cacheKey());
    }

    // The other direction: the modes are changed behind the buttons' back, and MarkerButtonsSet
    // must bring the checks in line with them.
    window->mouse().mMarkerAMode = false;
    window->mouse().mMarkerBMode = true;
    window->MarkerButtonsSet();
    EXPECT_FALSE(button(2, 6)->isChecked());
    EXPECT_TRUE(button(2, 7)->isChecked());
}

// Starts with marker A pressed. The load must end the mode and also release the button and its
// picture; a mode ended alone would leave the button looking pressed.
TEST_F(TrendCommands, LoadReleasesTheMarkerButtons)
{
    button(2, 6)->trigger();
    ASSERT_TRUE(button(2, 6)->isChecked());
    const QByteArray date = fixtures::CsvFile::dateText(Slot(kSlot).gStartTime).toLatin1();
    env.program.writeFile(QStringLiteral("m.csv"),
                          "Date,Time,A [V]\r\n" + date + ",12:00:00,1\r\n" + date + ",12:00:01,2\r\n");
    ASSERT_EQ(window->LoadFileDataCsv(env.program.path() + QStringLiteral("m.csv")), LoadResult::Loaded);
    EXPECT_FALSE(window->mouse().mMarkerAMode);
    EXPECT_FALSE(button(2, 6)->isChecked());
    EXPECT_EQ(button(2, 6)->icon().cacheKey(), window->toolbar2Images()[1].cacheKey());
    ResetLoaderState();
}

TEST_F(TrendCommands, ClearOnlyAfterYes)
{
    Slot(kSlot).gWindowTitle = QStringLiteral("a.csv");
    // The answer is set before the command runs, because the question is asked and answered inside
    // trigger().
    env.messages.press(1); // No
    button(1, 1)->trigger();
    ASSERT_EQ(env.messages.shown().size(), 1u);
    EXPECT_EQ(env.messages.shown()[0].text, GetLangText(550));
    EXPECT_EQ(window->spreadReadData().MaxRows(), 8) << "No keeps the data table";
    EXPECT_EQ(window->fileSet().mFileCount, 1);

    env.messages.press(0); // Yes, from the popup this time
    // The popup's first item stands for button 1 of the window toolbar and asks the same question.
    window->widgets().topmenu[0]->trigger();
    EXPECT_EQ(window->spreadReadData().MaxRows(), 0);
    EXPECT_EQ(window->fileSet().mFileCount, 0);
    EXPECT_TRUE(window->windowTitle().isEmpty());
    EXPECT_TRUE(Slot(kSlot).gWindowTitle.isEmpty());
    EXPECT_FALSE(button(1, 11)->isEnabled()) << "the empty window's commands are off again";
}

// A cleared window is the empty window of a new one: no batch button, no Trend menu, one Y axis,
// time labels at an angle; a plain file dropped on it afterwards offers every display form.
TEST_F(TrendCommands, ClearedWindowStartsOverWithOneYAxis)
{
    Slot(kSlot).gScaleSetting.ScaleMode = 2; // left by a multi-scale display
    env.messages.press(0);                   // Yes
    button(1, 1)->trigger();
    // The scale mode lives in the slot, not in the window's controls, so clearing has to reset it
    // as well; a mode left over would carry into the next file.
    EXPECT_EQ(Slot(kSlot).gScaleSetting.ScaleMode, 0);
    EXPECT_FALSE(button(1, 13)->isVisible());
    EXPECT_FALSE(window->widgets().menuzoom->menuAction()->isEnabled());
    const Axis x = trend().axis(AxisId::X);
    EXPECT_EQ(x.labelRotationAngle(), 45.0);
    EXPECT_EQ(x.labelFont().family(), gFontName);
    EXPECT_EQ(trend().axis(AxisId::Y).labelFont().family(), gFontName);

    fixtures::RecorderFolder folder;
    const QString csv = folder.write(QStringLiteral("plain.csv"), fixtures::numericCsv(2, 3).build());
    // Two channels of three samples each; the data count is the number of samples, 3, not of
    // values, 6.
    EXPECT_TRUE(fixtures::DropFiles(*window, {csv}));
    EXPECT_EQ(Slot(kSlot).gDataCount, 3);
    EXPECT_TRUE(window->widgets().menuzoom->menuAction()->isEnabled());
    // The states of the form items are worked out when the menu is about to show, so the signal
    // comes before the check.
    emit window->widgets().menuzoom->aboutToShow();
    EXPECT_TRUE(window->widgets().formChange[2]->isEnabled()) << "the circular form";
}

TEST_F(TrendCommands, AlarmSymbolsOnAndOffThroughTheirDialog)
{
    ChartGroup group = trend().chartGroup();
    // The dialog's show box, ticked or cleared, then OK.
    fixtures::ScopedHook<&ShellDialog::setModalHook> modal([](ShellDialog& d) {
        // The one hook serves both openings below. The click flips the box, so the first opening,
        // with the symbols off, ticks it and the second clears it.
        auto* dialog = dynamic_cast<frmAlarmSymbolSetting*>(&d);
        ASSERT_NE(dialog, nullptr);
        dialog->show();
        // Aimed at the mark near the left edge: the box may be wider than its mark and text, and a
        // click in the empty part would not switch it.
        QTest::mouseClick(&dialog->showBox(), Qt::LeftButton, {}, QPoint(4, dialog->showBox().height() / 2));
        QTest::mouseClick(&dialog->okButton(), Qt::LeftButton);
    });
    button(1, 11)->trigger();
    EXPECT_TRUE(Slot(kSlot).gAlarmSymbolOn);
    EXPECT_FALSE(group.series(1).pointStyle(2).isEmpty()) << "the alarmed sample has its symbol";
    // Item 10 of the popup is the same command as button 11, so the symbols go off by the other
    // way in.
    window->widgets().topmenu[10]->trigger();
    modal.reset();
    EXPECT_FALSE(Slot(kSlot).gAlarmSymbolOn);
    EXPECT_TRUE(group.series(1).pointStyle(2).isEmpty());
}

// The bar-graph buttons show only when the side panel has a place (not 0) and holds the graph
// instead of the list (list 0). The popup's items must follow the same rule.
TEST_F(TrendCommands, ViewButtonsByFormAndSidePanel)
{
    struct Case {
        int16_t pos, list;
        bool barButtons;
    } cases[] = {{2, 0, true}, {2, 1, false}, {0, 0, false}, {3, 0, true}};
    for (const Case& c : cases) {
        // Names the case by two digits, position then list: 21 is position 2 with the list.
        SCOPED_TRACE(c.pos * 10 + c.list);
        Slot(kSlot).gSidePanelPos = c.pos;
        Slot(kSlot).gSidePanelList = c.list;
        window->Form_Resize();
        for (int i = 19; i <= 23; ++i)
            EXPECT_EQ(button(2, i)->isVisible(), c.barButtons) << i;
        // The argument chooses the chart whose popup is prepared: 0 the trend chart, 1 the bar
        // graph.
        window->PopupMenuPrepare(1);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(window->widgets().B_Menu2[size_t(i)]->isVisible(), c.barButtons) << i;
    }
    // The circular form swaps buttons: 1, 2 and 12 make way for 3 and 4. It ends with false, which
    // puts the usual set back.
    for (bool circle : {true, false}) {
        window->Toolbar2CircleButtons(circle);
        for (int i : {1, 2, 12})
            EXPECT_EQ(button(2, i)->isVisible(), !circle) << i;
        for (int i : {3, 4})
            EXPECT_EQ(button(2, i)->isVisible(), circle) << i;
    }
}

TEST_F(TrendCommands, PopupItemsFollowTheToolbars)
{
    window->PopupMenuPrepare(0);
    EXPECT_TRUE(window->widgets().menubar[0]->isVisible());
    EXPECT_TRUE(window->widgets().topmenu[1]->isEnabled());
    EXPECT_TRUE(window->widgets().topmenu[10]->isEnabled());
    for (const QAction* a : window->widgets().B_Menu2)
        EXPECT_FALSE(a->isVisible());

    // False locks the window's commands, true gives them back. The popup is prepared again after
    // locking, since its items take their states at that moment.
    window->UiLockSet(false); // a load holds the window
    window->PopupMenuPrepare(0);
    for (size_t i = 0; i < 13; ++i)
        EXPECT_FALSE(window->widgets().topmenu[i]->isEnabled()) << i;
    window->UiLockSet(true);

    // A right click on the bar graph opens its popup.
    bool barPopup = false;
    // Queued before the press, because the popup holds up the emit below until it is closed. The
    // timer fires inside the popup's own event loop, notes which menu is open and closes it.
    QTimer::singleShot(0, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            barPopup = popup == window->widgets().Rmenu;
            popup->close();
        }
    });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    // The signal is raised directly on the bar graph (entry 1); the event lives on the stack and
    // is needed only during the call.
    emit window->widgets().Chart2D1[1]->mousePressed(&press);
    EXPECT_TRUE(barPopup);
    for (const QAction* a : window->widgets().menubar)
        EXPECT_FALSE(a->isVisible());
    for (size_t i = 0; i < 9; ++i)
        EXPECT_FALSE(window->widgets().B_Menu1[i]->isVisible());
    EXPECT_TRUE(window->widgets().B_Menu1[9]->isVisible()) << "the bar-graph popup begins with a separator";
    EXPECT_FALSE(window->widgets().topmenu[0]->isVisible());
}

TEST_F(TrendCommands, Captions)
{
    // An empty text would equal an empty caption and let the comparisons below pass without proof.
    ASSERT_FALSE(GetLangText(105).isEmpty());
    // The texts with one letter marked as the access key (the language here is not Japanese).
    ASSERT_NE(gLangIndex, 0);
    // The access key is marked with an ampersand, which the table's text does not have.
    const auto plain = [](QString caption) { return caption.remove(QLatin1Char('&')); };
    EXPECT_EQ(plain(window->widgets().mnuFile->title()), GetLangText(105));
    EXPECT_EQ(plain(window->widgets().Trndsaveload[1]->text()), GetLangText(104));
    EXPECT_EQ(plain(window->widgets().menubar1[2]->text()), GetLangText(17));
    EXPECT_EQ(window->widgets().mnuFile->title().count(QLatin1Char('&')), 1);
    EXPECT_EQ(window->widgets().menubar1[2]->text(), window->widgets().formChange[2]->text());
    // Two texts joined, the second in square brackets.
    EXPECT_EQ(window->widgets().topmenu[9]->text(), GetLangText(6) + QStringLiteral("[") + GetLangText(7) + QStringLiteral("]"));
    EXPECT_EQ(window->widgets().B_Menu2[3]->text(), GetLangText(21));
    EXPECT_EQ(window->widgets().Commentset->font().pointSize(), 11);
}

TEST_F(TrendCommands, Hints)
{
    // Centre of a button in its toolbar's coordinates, the ones ToolbarHintShow expects. It needs
    // the toolbar laid out, which SetUp's processEvents saw to.
    const auto centre = [&](int toolbar, int i) {
        const QToolBar* bar = toolbar == 1 ? window->widgets().Toolbar1 : window->widgets().Toolbar2;
        return bar->widgetForAction(button(toolbar, i))->geometry().center();
    };
    struct Case {
        int toolbar, button;
        QString hint;
    } cases[] = {
        {1, 1, GetLangText(300)},
        {1, 5, GetLangText(304)},
        {1, 6, QString()}, // disabled below
        {1, 11, GetLangText(310)},
        {2, 6, GetLangText(335)},
        {2, 23, GetLangText(352)},
        {2, 5, QString()}, // separator
    };
    ASSERT_FALSE(GetLangText(335).isEmpty());
    // A disabled button has no hint in the line, just like a separator.
    button(1, 6)->setEnabled(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toolbar * 100 + c.button);
        // An old text is put in first, so that an expected empty hint proves the line was cleared
        // and not merely left empty.
        window->widgets().Commentset->setText(QStringLiteral("old"));
        const QPoint p = centre(c.toolbar, c.button);
        window->ToolbarHintShow(c.toolbar, p.x(), p.y());
        EXPECT_EQ(window->widgets().Commentset->text(), c.hint);
    }
    // The pointer moving over a button of the view toolbar.
    QWidget* b6 = window->widgets().Toolbar2->widgetForAction(button(2, 6));
    // Sent to the button's own widget, in its own coordinates and with no mouse button held: plain
    // hovering, as opposed to the direct calls above.
    QMouseEvent move(QEvent::MouseMove, QPointF(b6->rect().center()), b6->mapToGlobal(QPointF(b6->rect().center())),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(b6, &move);
    EXPECT_EQ(window->widgets().Commentset->text(), GetLangText(335));
    window->ToolbarHintShow(2, -5, 3);
    EXPECT_TRUE(window->widgets().Commentset->text().isEmpty()) << "outside every button";
    // The hint line sits right under the lower visible toolbar; with the view toolbar hidden it
    // moves up below the window toolbar.
    EXPECT_EQ(window->widgets().Commentset->y(), window->widgets().Toolbar2->y() + window->widgets().Toolbar2->height());
    window->widgets().Toolbar2->hide();
    const QPoint p = centre(1, 1);
    window->ToolbarHintShow(1, p.x(), p.y());
    EXPECT_EQ(window->widgets().Commentset->y(), window->widgets().Toolbar1->y() + window->widgets().Toolbar1->height());
}

// A toolbar hint lasts while the pointer rests on its button: it goes when the pointer leaves
// the button, and when a press starts the button's command (before the command's dialog opens).
TEST_F(TrendCommands, HintGoesWhenThePointerLeavesOrTheCommandStarts)
{
    // Moves the pointer over the middle of a button without pressing, which brings up its hint.
    const auto hover = [&](QWidget* b) {
        QMouseEvent move(QEvent::MouseMove, QPointF(b->rect().center()), b->mapToGlobal(QPointF(b->rect().center())),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(b, &move);
    };
    const auto shown = [&] { return window->widgets().Commentset->text(); };
    QWidget* alarmSymbols = window->widgets().Toolbar1->widgetForAction(button(1, 11));
    QWidget* markerA = window->widgets().Toolbar2->widgetForAction(button(2, 6));
    // With an empty text, a shown hint could not be told from a cleared one.
    ASSERT_FALSE(GetLangText(310).isEmpty());

    const struct {
        const char* name;
        QWidget* button;
        QString hint;
    } leaves[] = {{"window toolbar", alarmSymbols, GetLangText(310)}, {"view toolbar", markerA, GetLangText(335)}};
    // Both toolbars are tried, since each has buttons and hints of its own.
    for (const auto& c : leaves) {
        SCOPED_TRACE(c.name);
        hover(c.button);
        EXPECT_EQ(shown(), c.hint);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(c.button, &leave);
        EXPECT_EQ(shown(), QString()) << "the pointer left the button";
    }

    // The press that opens the alarm-symbol dialog: the hint is gone while the dialog is open and
    // after it closed.
    hover(alarmSymbols);
    ASSERT_EQ(shown(), GetLangText(310));
    // Stays as it is when no dialog opens, so the comparison with the empty text fails then
    // instead of passing by chance.
    QString duringDialog = QStringLiteral("no dialog");
    // Runs while the click is still being handled, which is the moment to see whether the hint
    // went before the dialog came up. Rejecting the dialog lets the click finish.
    fixtures::ScopedHook<&ShellDialog::setModalHook> modal([&](ShellDialog& d) {
        duringDialog = shown();
        d.reject();
    });
    QTest::mouseClick(alarmSymbols, Qt::LeftButton);
    modal.reset();
    EXPECT_EQ(duringDialog, QString());
    EXPECT_EQ(shown(), QString());
    // A picture for the eye, saved only when a pictures folder is set; it reaches 40 pixels below
    // the hint line.
    if (const QString out = fixtures::picturesFolder(); !out.isEmpty())
        window->grab(QRect(0, 0, window->width(), window->widgets().Commentset->geometry().bottom() + 40))
            .save(out + QStringLiteral("/hint_after_command.png"));
}

TEST_F(TrendCommands, ButtonsHavePicturesAndHints)
{
    // Every button of both toolbars and every item of the menu bar shows a drawn picture, carries
    // no text, and has its hint as tooltip, a disabled one as well.
    int disabled = 0;
    for (int toolbar : {1, 2}) {
        const QToolBar* bar = toolbar == 1 ? window->widgets().Toolbar1 : window->widgets().Toolbar2;
        for (QAction* a : bar->actions()) {
            if (a->isSeparator() || !bar->widgetForAction(a))
                continue;
            // Numbered from one with separators included, the same count that button() uses.
            const int i = int(bar->actions().indexOf(a)) + 1;
            SCOPED_TRACE(toolbar * 100 + i);
            EXPECT_FALSE(a->icon().isNull());
            // An icon can exist and still draw nothing, so the pixels that are not fully
            // transparent are counted.
            const QImage image = a->icon().pixmap(16, 16).toImage();
            int drawn = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    drawn += image.pixelColor(x, y).alpha() > 0 ? 1 : 0;
            EXPECT_GT(drawn, 20) << "a drawing at 16 pixels";
            EXPECT_TRUE(a->text().isEmpty());
            EXPECT_FALSE(a->toolTip().isEmpty());
            // The window toolbar's hints are looked up by the button number as text; those of the
            // view toolbar are language texts from 330 on, so button 6 has 335 and button 23 has
            // 352.
            EXPECT_EQ(a->toolTip(), toolbar == 1 ? window->hintTexts().value(QString::number(i)) : GetLangText(329 + i));
            // Counted so that the check after the loops shows that disabled buttons were among
            // those examined.
            disabled += a->isEnabled() ? 0 : 1;
        }
    }
    EXPECT_GT(disabled, 0) << "the commands still to come are disabled and keep their hints";
    for (QAction* menu : window->menuBar()->actions()) {
        for (QAction* item : menu->menu()->actions()) {
            if (!item->isSeparator()) {
                EXPECT_FALSE(item->icon().isNull()) << item->text().toStdString();
            }
        }
    }
    // Pressing marker A shows its pressed picture.
    button(2, 6)->trigger();
    EXPECT_EQ(button(2, 6)->icon().cacheKey(), window->toolbar2Images()[3].cacheKey());
    // Two empty icons would also have equal keys, so the pressed picture must be shown to exist.
    EXPECT_FALSE(window->toolbar2Images()[3].isNull());
}

TEST_F(TrendCommands, OpenCancelledAndVersionDialog)
{
    // Each dialog is closed as soon as it shows; a cancelled selection leaves the window alone.
    QString shown;
    // To be called before the command: the modal dialog holds up trigger(), and the timer runs in
    // the dialog's event loop, notes its class name and closes it.
    const auto closeDialog = [&] {
        QTimer::singleShot(0, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                shown = QString::fromLatin1(modal->metaObject()->className());
                modal->close();
            }
        });
    };
    closeDialog();
    window->widgets().Trndsaveload[1]->trigger();
    EXPECT_EQ(shown, QStringLiteral("dlgSelect"));
    EXPECT_EQ(window->fileSet().mFileNames, QStringList{QStringLiteral("a.csv")});
    EXPECT_EQ(window->spreadReadData().MaxRows(), 8);

    // Emptied so that a second dialog that does not open cannot leave the first one's name behind.
    shown.clear();
    closeDialog();
    window->widgets().menubar3[1]->trigger();
    EXPECT_EQ(shown, QStringLiteral("frmVersion"));
}

// The open command loads what the dialog selected by its file type: a CSV file with the CSV
// loader, recorder data files with the binary loader.
TEST_F(TrendCommands, OpenLoadsTheSelectionByItsType)
{
    fixtures::RecorderFolder folder;
    const QString csv = folder.write(QStringLiteral("three.csv"), fixtures::numericCsv(2, 3).build());
    // One channel with four samples, against three samples in the CSV file, so the two loads give
    // different data.
    fixtures::QvfFile recorder;
    recorder.start = 100000;
    recorder.channels.resize(1);
    recorder.samples = {{{10}}, {{20}}, {{30}}, {{40}}};
    const QString qvf = folder.write(QStringLiteral("four.qvf"), recorder.build());
    struct Case {
        const char* name;
        int16_t type;
        QString file;
        DataFileType fileType;
    } const cases[] = {
        {"CSV", datafiles::FileTypeCSV, csv, DataFileType::CSV},
        {"QVF", datafiles::FileTypeQVF, qvf, DataFileType::QVF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::ScopedHook<&ShellDialog::setModalHook> modal([&](ShellDialog& d) {
            auto& select = static_cast<dlgSelect&>(d);
            // The window's own file set comes first; it is replaced.
            select.listFocused(1);
            // List 1 holds the files chosen so far, list 0 those of the folder. Without emptying
            // list 1 the new file would be added to the old set.
            select.highlightRows(1, select.rowNames(1));
            select.btnUnSelectClick();
            select.setDirPath(folder.path(QString()));
            // The type is clicked only when it is not the one shown already.
            if (select.shownType() != c.type)
                select.optionClick(c.type);
            // The list shows bare names, so the path is cut off; the file set checked below holds
            // the full path again.
            select.highlightRows(0, {QFileInfo(c.file).fileName()});
            select.btnSelectClick();
            select.btnRegisterClick();
        });
        fixtures::MessageRecorder messages;
        window->widgets().Trndsaveload[1]->trigger();
        modal.reset();
        // The load should go through without a word, so each message box it raised counts as a
        // failure and its text is reported.
        for (const auto& m : messages.shown())
            ADD_FAILURE() << "message: " << m.text.toStdString();
        EXPECT_EQ(window->fileSet().mFileType, c.fileType);
        EXPECT_EQ(window->fileSet().mFileNames, QStringList{c.file});
        EXPECT_GT(Slot(kSlot).gDataCount, 0);
        // The data table must have one row per sample, with no rows left from the file loaded
        // before.
        EXPECT_EQ(window->spreadReadData().MaxRows(), Slot(kSlot).gDataCount);
    }
}

TEST_F(TrendCommands, TileFromTheWindowMenu)
{
    // Tiling works on the registered windows; this one was made by the test and has to be entered
    // first.
    RegisterAnalysisWindow(window.get());
    window->widgets().Form1_1[0]->trigger(); // one window: one above the other, the whole screen
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    // Compared with the frame included, because tiling fills the screen's free area with whole
    // windows, borders and all.
    EXPECT_EQ(window->frameGeometry().width(), area.width());
}

} // namespace

namespace {

// The time labels of a two-hour CSV file of one-second samples (dropped on the window) are those
// of one rule, whatever led to the range: the load or a resize, a zoom and its reset, or a zoom
// back; at another width the rule gives that width's steps, again the same after a zoom and its
// reset.
TEST_F(TrendCommands, TimeStepsAfterZoomResetAreThoseOfTheLoad)
{
    fixtures::RecorderFolder folder;
    // 7201 samples one second apart span 7200 seconds, two full hours with both ends.
    const QString csv = folder.write(QStringLiteral("twohours.csv"), fixtures::numericCsv(2, 7201).build());
    ASSERT_TRUE(fixtures::DropFiles(*window, {csv}));
    QApplication::processEvents();
    Chart& trend = *window->widgets().Chart2D1[0];
    // Each label as position and text, so that both a shifted step and a changed wording show up;
    // simplified() turns line breaks within a label into spaces.
    const auto labels = [&] {
        QStringList shown;
        for (const ValueLabel& l : trend.axis(AxisId::X).valueLabels())
            shown << QString::number(l.position) + u'=' + l.text.simplified();
        return shown;
    };
    // The chart's first direct child is the widget that takes the mouse; value(0) gives null
    // instead of failing when there is none.
    QWidget* plot = trend.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).value(0);
    ASSERT_NE(plot, nullptr);
    // Draws a band over the middle third: in a plot starting at 60 and 900 wide it runs from 360
    // to 660. The move goes by way of the midpoint, with the left button reported as held, so that
    // it counts as a drag.
    const auto zoomIn = [&] {
        const QRect area = trend.chartArea().plotRect();
        const QPoint from(area.left() + area.width() / 3, area.center().y());
        const QPoint to(area.left() + 2 * area.width() / 3, area.center().y());
        QTest::mousePress(plot, Qt::LeftButton, {}, from);
        for (const QPoint at : {(from + to) / 2, to}) {
            QMouseEvent move(QEvent::MouseMove, QPointF(at), plot->mapToGlobal(QPointF(at)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(plot, &move);
        }
        QTest::mouseRelease(plot, Qt::LeftButton, {}, to);
        QApplication::processEvents();
    };
    for (const int width : {1100, 700}) {
        SCOPED_TRACE(width);
        window->resize(width, 700);
        QApplication::processEvents();
        // Taken anew after each resize, since the steps depend on the width; this is the measure
        // for both ways back.
        const QStringList whole = labels();
        ASSERT_GE(whole.size(), 3);
        EXPECT_EQ(Slot(kSlot).gInterval, 1000) << "the file's interval, whatever the open-file list holds";
        zoomIn();
        // Without a real zoom the labels would not have changed, and the comparison after the
        // reset would prove nothing.
        ASSERT_EQ(window->zoom().mZoomLevel, 1);
        window->widgets().Toolbar2->actions().value(1)->trigger(); // zoom reset
        QApplication::processEvents();
        EXPECT_EQ(labels(), whole) << "after zoom reset";
        zoomIn();
        // Only one level was added, so going back one step also returns to the whole range.
        window->widgets().Toolbar2->actions().value(0)->trigger(); // zoom back
        QApplication::processEvents();
        EXPECT_EQ(labels(), whole) << "after zoom back";
    }
}

} // namespace
