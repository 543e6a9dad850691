/*
 * Checks the progress window and the window animation against real Qt widgets. The fixture puts a
 * language table of numbered tags into a scoped program folder under an English locale, so a
 * caption such as en:96 shows which entry a widget took. The progress tests then drive a
 * frmProgress through its button, its value and its showing; the animation test needs no language
 * table and stands outside the fixture.
 */
#include "fixtures/FoundationFixtures.h"
#include "foundation/Progress.h"
#include "foundation/SharedState.h"
#include "foundation/WindowAnimation.h"
#include "platform/locale/LocaleInfo.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(100));
    }
    // An English session: the texts come from the table's English column.
    const platform::ScopedUserLocale english{platform::LocaleInfo::fromName(QStringLiteral("en_US"))};
    // Declared after the locale, so it is destroyed first and the session is still English while
    // the folder goes.
    fixtures::ScopedProgramFolder folder;
};

} // namespace

TEST_F(ProgressTest, CancelMarksTheSlotTheWindowWasMadeFor)
{
    frmProgress progress(3);
    EXPECT_EQ(progress.lblMessage->text(), QStringLiteral("en:96"));
    EXPECT_EQ(progress.btnCancel->text(), QStringLiteral("en:47"));
    EXPECT_EQ(progress.windowSlot(), 3);
    QSignalSpy pressed(&progress, &frmProgress::cancelPressed);
    progress.btnCancel->click();
    ASSERT_EQ(pressed.size(), 1);
    EXPECT_EQ(pressed.at(0).at(0).value<int16_t>(), 3);
}

TEST_F(ProgressTest, RepaintsAtMostEvery50Milliseconds)
{
    frmProgress progress(1);
    progress.SetRange(0, std::numeric_limits<int>::max());
    progress.show();
    QElapsedTimer clock;
    clock.start();
    int value = 0;
    while (clock.elapsed() < 300)
        progress.SetValue(++value);
    const qint64 elapsed = clock.elapsed();
    // One repaint per full interval plus the one that may come at once: with 50 ms, 300 ms allow
    // 300 / 50 + 1 = 7.
    EXPECT_LE(progress.repaintCount(), elapsed / frmProgress::kRepaintIntervalMs + 1);
    EXPECT_GE(progress.repaintCount(), 2);
    // The newest value shows once the interval is up.
    EXPECT_TRUE(QTest::qWaitFor([&] { return progress.pbProgress->value() == value; }, 1000));
}

TEST(WindowAnimation, RemembersTheFrameAndIsOffWithoutAScreen)
{
    QWidget window;
    window.setGeometry(100, 120, 300, 200);
    gAnim().OpenAnimation(&window, QPoint(5, 6));
    EXPECT_EQ(gAnim().lastWindowRect(), window.frameGeometry());
    EXPECT_FALSE(clsWindowAnimation::enabled());
    // QRect counts both corners as inside, so equal corners give a rectangle of 1 by 1 pixel, not
    // an empty one.
    EXPECT_EQ(clsWindowAnimation::PointToRect(QPoint(5, 6)), QRect(QPoint(5, 6), QPoint(5, 6)));
}

// A progress window is drawn by the time showDrawn returns, before the work that follows holds the
// thread: the window system has put it up and it has painted its text and bar.
TEST_F(ProgressTest, TheWindowIsDrawnWhenItShows)
{
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint;
            // False passes the event on, so the widgets still paint while they are counted.
            return false;
        }
    } counted;
    frmProgress progress(3);
    progress.lblMessage->installEventFilter(&counted);
    progress.pbProgress->installEventFilter(&counted);
    progress.showDrawn();
    ASSERT_NE(progress.windowHandle(), nullptr);
    EXPECT_TRUE(progress.windowHandle()->isExposed());
    EXPECT_GE(counted.paints, 2) << "the text and the bar";
    progress.hide();
}
