/*
 * These tests check what a trend window and its slot keep, reset and write to disk as the window
 * is shown, locked, closed and opened again. Much of the state they look at lives outside the
 * window, in the slot entries, the progress windows, the application's override cursor and the
 * saved placement record, so it outlives the window object. Several tests therefore plant values
 * first, run one transition and compare what is left. The later tests build a second window in a
 * used slot to see what comes back from the record. The fixture clears the shared state after a
 * test so that the next one starts level.
 */
#include "fixtures/SlotFixtures.h"
#include "trendwindow/ChannelTableFill.h"
#include "datafiles/TrendSlot.h"
#include "trendwindow/WindowProgress.h"
#include "trendwindow/frmScrollTime.h"

#include "datafiles/BackupRecords.h"
#include "datafiles/WindowTables.h"
#include "datafiles/clsStorage.h"
#include "fixtures/FoundationFixtures.h"
#include "foundation/Language.h"
#include "foundation/MousePointer.h"
#include "foundation/Progress.h"
#include "foundation/SharedState.h"
#include "platform/screen/Twips.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class TrendWindowState : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(600));
    }
    // The cursor reset matters because the hourglass test ends with the override cursor still set.
    // Deleting a null progress pointer does nothing, so slots that never showed one need no check.
    void TearDown() override
    {
        for (auto& p : gProgressWin)
            delete p.data();
        ResetMousePointer();
        fixtures::ResetAllSlots();
    }
    fixtures::ScopedProgramFolder folder;
    fixtures::ServicesUnder services;
    fixtures::ScopedWorkFolders work;
};

// Shows a window and lets the window system place it: a window manager frames it only once it
// is on the screen.
void showPlaced(QWidget& window)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Exposure can come before the frame has its final position. The wait keeps events running so
    // that later frameGeometry() reads are settled. A failed assertion above returns from this
    // helper only, and the calling test goes on.
    QTest::qWait(100);
}

} // namespace

TEST_F(TrendWindowState, ChannelTableResetKeepsScales)
{
    auto& table = Slot(2).gChannelTable;
    // The planted values differ from what the reset should write, for example source channel 9, so
    // a field left alone cannot pass for one that was reset.
    for (int c = 0; c <= datafiles::kChannelEntries; ++c) {
        table[c].ScaleLow = QStringLiteral("-5");
        table[c].ScaleHigh = QStringLiteral("5");
        table[c].Decimals = 2;
        table[c].Shown = 1;
        table[c].SourceCh = 9;
        table[c].Operation = 1;
        table[c].SecondCh = 4;
        table[c].Constant = 1.5;
    }
    Slot(2).gChCount = 3;
    ChannelTableSet(2, false);
    // With a channel count of 3, entries 1 to 3 get their own number as source and are shown.
    // Entries 0 and 4 are the neighbours on both sides, and 372 stands for the far end of the
    // table.
    for (int c : {0, 1, 2, 3, 4, 372}) {
        SCOPED_TRACE(c);
        const bool shown = c >= 1 && c <= 3;
        EXPECT_EQ(table[c].SourceCh, shown ? c : 0);
        EXPECT_EQ(table[c].Shown, shown ? 1 : 0);
        EXPECT_EQ(table[c].Operation, 0);
        EXPECT_EQ(table[c].SecondCh, 0);
        EXPECT_EQ(table[c].Constant, 0.0);
        EXPECT_EQ(table[c].ScaleLow, QStringLiteral("-5"));
        EXPECT_EQ(table[c].ScaleHigh, QStringLiteral("5"));
        EXPECT_EQ(table[c].Decimals, 2);
    }
    Slot(2).gChCount = 0;
    table = {};
}

TEST_F(TrendWindowState, ChannelTableCopiesGridRows)
{
    auto& table = Slot(2).gChannelTable;
    table[2].ScaleLow = QStringLiteral("-1");
    // Grid rows count from 0 and table entries from 1, so rows[0] lands in table[1].
    std::vector<ChannelGridRow> rows(2);
    rows[0] = {QStringLiteral("1"), 3, 1, 2, QStringLiteral("2.5"), QStringLiteral("0"), QStringLiteral("100"), QStringLiteral("1")};
    // A constant that is not a number reads as 0. The missing lower limit makes the whole scale of
    // the row unreadable, so its upper limit of 9 is not taken either.
    rows[1] = {QStringLiteral("0"), 4, 0, 0, QStringLiteral("abc"), std::nullopt, QStringLiteral("9"), QStringLiteral("3")};
    ChannelTableSet(2, true, rows);
    EXPECT_EQ(table[1].Shown, 1);
    EXPECT_EQ(table[1].SourceCh, 3);
    EXPECT_EQ(table[1].Operation, 1);
    EXPECT_EQ(table[1].SecondCh, 2);
    EXPECT_EQ(table[1].Constant, 2.5);
    EXPECT_EQ(table[1].ScaleHigh, QStringLiteral("100"));
    EXPECT_EQ(table[1].Decimals, 1);
    EXPECT_EQ(table[2].Constant, 0.0);
    EXPECT_EQ(table[2].ScaleLow, QStringLiteral("-1")); // the unreadable row keeps its scale
    EXPECT_EQ(table[2].ScaleHigh, QString());
    // Index 372 is still a valid entry, so 373 rows are one too many and raise an error.
    EXPECT_THROW(ChannelTableSet(2, true, std::vector<ChannelGridRow>(373)), vb::Error);
    table = {};
}

TEST_F(TrendWindowState, NestedHourGlassRestoresAtTheOutermostRelease)
{
    frmScrollTime window(4);
    window.ShowHourGlass();
    window.ShowHourGlass();
    window.ReleaseHourGlass();
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    window.ReleaseHourGlass();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // An unmatched release leaves the count below zero but takes nobody else's hourglass.
    SetHourGlass();
    // This hourglass was taken outside the window, whose own count is 0 by now. The release brings
    // that count to -1 while the shared depth stays at 1.
    window.ReleaseHourGlass();
    EXPECT_EQ(window.hourGlassCount(), -1);
    EXPECT_EQ(HourGlassDepth(), 1);
    ::ReleaseHourGlass();
    // A count that starts below zero must not stop the next hourglass from appearing.
    window.ShowHourGlass();
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(window.GetGroup(), 4);
}

TEST_F(TrendWindowState, LoadAndCloseKeepTheSlotState)
{
    frmScrollTime window(5);
    EXPECT_EQ(window.fixedFormats()[2], QStringLiteral("####0.00"));
    EXPECT_EQ(window.expFormats()[3], QStringLiteral("0.000E+0"));
    EXPECT_EQ(window.hintTexts().value(QStringLiteral("13")), GetLangText(420));
    // Set after construction and before show(), so the zeros checked below come from showing the
    // window and not from its constructor.
    Slot(5).gMarkerIndex = {7, 9};
    Slot(5).gSidePanelPos = 2;
    window.show();
    EXPECT_TRUE(Slot(5).gWinUsed);
    EXPECT_TRUE(window.comboBusy());
    EXPECT_FALSE(window.loading());
    EXPECT_EQ(Slot(5).gMarkerIndex[0], 0);
    EXPECT_EQ(Slot(5).gSidePanelPos, 0);
    EXPECT_EQ(window.pos(), QPoint(0, 0)); // no placement record yet

    // Closing while a load runs is refused silently.
    window.UiLockSet(false);
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    // Without this the close further down would be refused as well.
    window.UiLockSet(true);

    window.spreadReadData().setMaxRows(10);
    window.zoom().mZoomLevel = 1;
    // The zoomed range runs from 11 to 60 with both ends counted, which gives the 50 points
    // expected after the close (60 - 11 + 1).
    window.zoom().mZoomHistory[1] = {0, 11, 60};
    Slot(5).gCalcLineCh = {3, 4};
    window.setGeometry(30, 40, 500, 300);
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(Slot(5).gWinUsed);
    EXPECT_EQ(Slot(5).gShowPoints, 50);
    EXPECT_EQ(Slot(5).gCalcLineCh[0], 0);
    EXPECT_EQ(window.spreadReadData().MaxRows(), 0); // released: a new empty table

    WindBakRecord record;
    ASSERT_TRUE(LoadWindBak(5, record));
    EXPECT_EQ(record.WindowState, 0);
    // The record holds the outer frame in twips, whereas setGeometry() above set the inner area.
    // The reopened window must still come out at an inner size of 500 by 300.
    EXPECT_EQ(record.Left, platform::pixelsToTwips(window.frameGeometry().left()));
    EXPECT_EQ(record.Width, platform::pixelsToTwips(window.frameGeometry().width()));

    frmScrollTime again(5);
    again.show();
    EXPECT_EQ(again.size(), QSize(500, 300));
    again.close();
    Slot(5).gShowPoints = 0;
}

TEST_F(TrendWindowState, ProgressWindowSizesAndSatellites)
{
    // Heights are in twips. At 15 twips to the pixel, 2955 makes 197 pixels, 2475 makes 165 and
    // 1635 makes 109.
    struct Case {
        bool withBar;
        int16_t kind;
        int height;
        bool cancel;
    };
    const Case cases[] = {{true, 1, 2955, true}, {true, 2, 2475, false}, {false, 1, 1635, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        ShowProgress(true, 6, c.withBar, c.kind);
        // Slot numbers count from 1 and this array from 0, so slot 6 is found at index 5.
        frmProgress* progress = gProgressWin[5];
        ASSERT_NE(progress, nullptr);
        EXPECT_TRUE(progress->isVisible());
        EXPECT_EQ(progress->height(), platform::twipsToPixels(c.height));
        EXPECT_EQ(progress->btnCancel->isVisible(), c.cancel);
        EXPECT_EQ(progress->windowSlot(), 6);
        EXPECT_EQ(QApplication::topLevelWidgets().count(progress), 1);
    }
    frmScrollTime window(6); // the window of slot 6 keeps its marker view
    QWidget markerView;
    window.satellites().markerView = &markerView;
    markerView.show();
    // With true the marker view goes and the progress window stays; with false the progress window
    // goes too. Both are only hidden: the marker view is a local object here, and the progress
    // pointer is used again below.
    UnloadWindowForms(6, true);
    EXPECT_FALSE(markerView.isVisible());
    EXPECT_TRUE(gProgressWin[5]->isVisible());
    UnloadWindowForms(6, false);
    EXPECT_FALSE(gProgressWin[5]->isVisible());
    ShowProgress(true, 6, true, 1);
    ShowProgress(false, 6, true, 1);
    EXPECT_FALSE(gProgressWin[5]->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_THROW(ShowProgress(true, 0, true, 1), vb::Error);
}

// A window closed and opened again in its slot stands where it stood in the size it had, however
// often that is done; a record that does not lie on the screen brings the window back onto it.
TEST_F(TrendWindowState, PlacementComesBackAsStoredAndOnTheScreen)
{
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    {
        frmScrollTime first(6);
        showPlaced(first);
        first.setGeometry(free.left() + 40, free.top() + 30, free.width() / 2, free.height() / 2);
        ASSERT_TRUE(first.close());
    }
    // Later rounds are compared with this first record and not with the round before, so a shift
    // of one pixel per reopening would add up and show.
    WindBakRecord stored;
    ASSERT_TRUE(LoadWindBak(6, stored));
    for (int restart = 1; restart <= 3; ++restart) {
        SCOPED_TRACE(restart);
        frmScrollTime again(6);
        showPlaced(again);
        const QRect frame = again.frameGeometry();
        EXPECT_EQ(platform::pixelsToTwips(frame.left()), stored.Left);
        EXPECT_EQ(platform::pixelsToTwips(frame.top()), stored.Top);
        EXPECT_EQ(platform::pixelsToTwips(frame.width()), stored.Width);
        EXPECT_EQ(platform::pixelsToTwips(frame.height()), stored.Height);
        ASSERT_TRUE(again.close());
        WindBakRecord now;
        ASSERT_TRUE(LoadWindBak(6, now));
        // Comparing the encoded form also covers the fields not checked one by one above.
        EXPECT_EQ(records::encodeRecord(now), records::encodeRecord(stored));
    }

    struct Case {
        const char* what;
        QRect frame;
    } cases[] = {
        {"beyond the right and lower edges", QRect(free.right() + 2000, free.bottom() + 1000, 400, 300)},
        {"beyond the left and upper edges", QRect(free.left() - 5000, free.top() - 3000, 400, 300)},
        {"partly beyond the right edge", QRect(free.right() - 100, free.top() + 10, 400, 300)},
        {"larger than the screen", QRect(free.left(), free.top(), free.width() + 500, free.height() + 400)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written afresh in each round, because closing the window at the end of a round stores
        // its corrected placement in the same slot.
        WindBakRecord record;
        record.Left = platform::pixelsToTwips(c.frame.left());
        record.Top = platform::pixelsToTwips(c.frame.top());
        record.Width = platform::pixelsToTwips(c.frame.width());
        record.Height = platform::pixelsToTwips(c.frame.height());
        ASSERT_TRUE(SaveWindBak(6, record));
        frmScrollTime window(6);
        showPlaced(window);
        EXPECT_TRUE(free.contains(window.frameGeometry())) << window.frameGeometry().x() << "," << window.frameGeometry().y();
        // Only a side longer than the free area is cut. On a free area of 1920 by 1040 the last
        // case asks for 2420 by 1440 and gets 1920 by 1040, while a 400 by 300 frame is moved and
        // keeps its size.
        EXPECT_EQ(window.frameGeometry().size(), c.frame.size().boundedTo(free.size()));
        ASSERT_TRUE(window.close());
    }
}
