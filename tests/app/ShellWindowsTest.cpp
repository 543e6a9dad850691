/*
 * Checks how files reach trend windows: by OpenInWindow directly, by a drop, and by the hand-off
 * file of a second start. A drop or a hand-off becomes a FileSet, a free slot is looked up, and
 * the window of that slot holds the set. Slots count from 1 and gTrendWin from 0; slot number 0
 * means that none is free. Several tests mark slots as used through the shared flags without
 * making windows. The main window's hand-off tick is called by hand, so these tests do not wait
 * for its timer.
 */
#include "fixtures/SlotFixtures.h"
#include "AppTestSupport.h"
#include "fixtures/DropFiles.h"
#include "fixtures/FileFixtures.h"
#include "datafiles/TrendSlot.h"
#include "app/DroppedFiles.h"
#include "workspace/OpenFileSet.h"
#include "workspace/WindowSlots.h"
#include "app/OpenWindows.h"
#include "app/frmMain.h"
#include "datafiles/WindowTables.h"
#include "fixtures/FoundationFixtures.h"
#include "fixtures/Pictures.h"
#include "fixtures/RecorderFiles.h"
#include "fixtures/ScopedHook.h"
#include "foundation/SharedState.h"
#include "foundation/clsCommon.h"
#include "foundation/clsConst.h"
#include "platform/locale/LocaleInfo.h"
#include "trendwindow/frmScrollTime.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

class ShellWindowsTest : public ShellTestBase {
protected:
    // The defaults match: 10 tenths of a second here are the 1000 ms of dnf().
    QString qvf(const QString& name, uint32_t start, uint32_t intervalTenths = 10)
    {
        return fixtures::writeSmallQvf(files, name, start, intervalTenths);
    }
    QString dnf(const QString& name, uint32_t start, uint32_t intervalMs = 1000)
    {
        return fixtures::writeSmallDnf(files, name, start, intervalMs);
    }
    // No set and a set without files both give an empty list, so has_value() is checked apart from
    // it.
    static QStringList list(const std::optional<FileSet>& set)
    {
        QStringList names;
        if (set) {
            for (const FileSetEntry& file : set->files)
                names << file.path;
        }
        return names;
    }
    // Fills in the paths alone; a test that writes a hand-off adds the type itself.
    static FileSet setOf(const QStringList& paths)
    {
        FileSet set;
        for (const QString& path : paths)
            set.files.push_back({path});
        return set;
    }
};

} // namespace

TEST_F(ShellWindowsTest, SlotsAndHandOverCaptions)
{
    EXPECT_EQ(FirstFreeWindowSlot(), 1);
    Slot(1).gWinUsed = Slot(2).gWinUsed = true;
    EXPECT_EQ(FirstFreeWindowSlot(), 3);
    // The lowest free slot wins: with slot 2 still used, freeing slot 1 gives 1 again, not 3.
    Slot(1).gWinUsed = false;
    EXPECT_EQ(FirstFreeWindowSlot(), 1);
    fixtures::SetAllSlotsUsed(true);
    EXPECT_EQ(FirstFreeWindowSlot(), 0);
    fixtures::SetAllSlotsUsed(false);

    struct Case {
        QStringList files;
        DataFileType kind;
        QString archive;
    };
    const QString archive = QStringLiteral("/data/run.QVB");
    // The kind follows the extension, whatever its letter case, but CSV is given for a single
    // file: two CSV files go out as QVF, as does a .wzm file. The archive path is filled for the
    // QVB case alone. The window holds these paths although no such files were written.
    const Case cases[] = {
        {{QStringLiteral("/data/a.Csv")}, DataFileType::CSV, {}},
        {{archive}, DataFileType::QVB, archive},
        {{QStringLiteral("/data/a.csv"), QStringLiteral("/data/b.csv")}, DataFileType::QVF, {}},
        {{QStringLiteral("/data/a.wzm")}, DataFileType::QVF, {}},
        {{}, DataFileType::None, {}},
    };
    // The main window is asked to bring each opened window to the front.
    static int16_t broughtToFront = 0;
    SetBringToFrontRequest([](int16_t opened) { broughtToFront = opened; });
    int16_t slot = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.join(QLatin1Char(' ')).toStdString());
        OpenInWindow(slot, setOf(c.files));
        frmScrollTime* w = gTrendWin[static_cast<size_t>(slot - 1)];
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->lastHandOver().kind, c.kind);
        EXPECT_EQ(w->lastHandOver().archive, c.archive);
        EXPECT_EQ(w->fileSet().mFileNames, c.files) << "the window holds the set it was handed";
        EXPECT_EQ(broughtToFront, slot);
        // The default group name is text 204 followed by the slot number: slot 3 gets en:2043.
        EXPECT_EQ(Slot(slot).gGroupName, QStringLiteral("en:204%1").arg(slot));
        EXPECT_TRUE(Slot(slot).gWinUsed);
        ++slot;
    }
    SetBringToFrontRequest(nullptr);
    // Slot 0 is what FirstFreeWindowSlot gives when none is free, so passing it on must do
    // nothing.
    OpenInWindow(0, setOf({archive})); // nothing at all
    // Closing gives the slot back: slot 1 is the first free one again while slots 2 to 5 stay
    // open.
    gTrendWin[0]->close();
    EXPECT_FALSE(Slot(1).gWinUsed);
    EXPECT_EQ(FirstFreeWindowSlot(), 1);
}

TEST_F(ShellWindowsTest, TilingRestoresAndArranges)
{
    TileTrendWindows(2); // nothing open: nothing happens
    OpenInWindow(1, {});
    OpenInWindow(2, {});
    frmScrollTime* a = gTrendWin[0];
    frmScrollTime* b = gTrendWin[1];
    a->showMaximized();
    TileTrendWindows(2);
    EXPECT_FALSE(a->isMaximized());
    // Mode 2 sets the windows side by side, mode 3 one above the other. right() is the last column
    // inside a window: left 0 and width 100 give 99, so a neighbour starts at 100. The check also
    // lets through one shared column.
    EXPECT_LT(a->geometry().right(), b->geometry().left() + 1);
    EXPECT_EQ(a->geometry().top(), b->geometry().top());
    TileTrendWindows(3);
    EXPECT_LT(a->geometry().bottom(), b->geometry().top() + 1);
    EXPECT_EQ(a->geometry().left(), b->geometry().left());
}

TEST_F(ShellWindowsTest, DroppedFiles)
{
    const QString q1 = qvf(QStringLiteral("1.qvf"), 100);
    const QString q2 = qvf(QStringLiteral("2.qvf"), 200);
    const QString q3 = qvf(QStringLiteral("3.qvf"), 300);
    const QString d1 = dnf(QStringLiteral("1.dnf"), 100);
    const QString d2 = dnf(QStringLiteral("2.dnf"), 200, 500);
    const QString d3 = dnf(QStringLiteral("3.dnf"), 300);
    const QString d4 = dnf(QStringLiteral("4.dnf"), 100);
    const QString archive = files.write(QStringLiteral("a.qvb"), "PK");
    const QString csv1 = files.write(QStringLiteral("1.csv"), "x");
    const QString csv2 = files.write(QStringLiteral("2.csv"), "x");
    fixtures::ZpMessageFile message;
    const QString msg = files.write(QStringLiteral("m.msg"), message.build());

    struct Case {
        const char* name;
        QStringList dropped;
        bool opens;
        QStringList expected;
    };
    // An archive or a CSV file goes before data files, and QVF before DNF, wherever it stands in
    // the drop. Among the DNF files, d2 falls out for its 500 ms against the 1000 ms of d1 and d3,
    // and d4 for having the same start as d1. Files left out this way bring no message.
    const Case cases[] = {
        {"an archive wins over data files", {q1, archive, q2, q3}, true, {archive}},
        {"the last CSV file", {csv1, csv2}, true, {csv2}},
        {"a CSV file wins over data files", {q1, csv1, q2}, true, {csv1}},
        {"QVF before DNF", {d1, q1}, true, {q1}},
        {"intervals 1000, 500, 1000", {d1, d2, d3}, true, {d1, d3}},
        {"two DNF files with one start", {d1, d4}, true, {d1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::MessageRecorder rec;
        const std::optional<FileSet> set = ReadDroppedFiles(c.dropped);
        EXPECT_EQ(set.has_value(), c.opens);
        EXPECT_EQ(list(set), c.expected);
        EXPECT_TRUE(rec.shown().empty());
    }
    // The interval of the set is left in the slot before any window opens; the last case was d1
    // with its 1000 ms.
    EXPECT_EQ(Slot(1).gInterval, 1000);

    // Message files alone: the message naming them, and the files stay with the slot.
    {
        fixtures::MessageRecorder rec;
        EXPECT_FALSE(ReadDroppedFiles({msg}));
        ASSERT_EQ(rec.shown().size(), 1u);
        EXPECT_EQ(rec.shown()[0].text, QStringLiteral("en:553\n") + msg);
        EXPECT_EQ(rec.shown()[0].title, QStringLiteral("en:217"));
        EXPECT_EQ(Slot(1).gMsgFiles.names, QStringList{msg});
    }
    // Named pipes (also under an archive's name) are named in one message and never opened;
    // what else was dropped opens.
    {
        // Opening a pipe for reading blocks until somebody opens it for writing. The time limit
        // below and the watchdog both show whether the call waited on one.
        fixtures::NamedPipe pipe(files.path(QStringLiteral("pipe.qvf")));
        fixtures::NamedPipe archivePipe(files.path(QStringLiteral("pipe.qvb")));
        const struct {
            QStringList dropped;
            bool opens;
            QStringList named;
        } drops[] = {
            {{pipe.path(), archivePipe.path(), q1}, true, {pipe.path(), archivePipe.path()}},
            {{pipe.path()}, false, {pipe.path()}},
        };
        for (const auto& d : drops) {
            fixtures::MessageRecorder rec;
            QElapsedTimer clock;
            clock.start();
            const std::optional<FileSet> set = ReadDroppedFiles(d.dropped);
            EXPECT_EQ(set.has_value(), d.opens);
            EXPECT_LT(clock.elapsed(), 1000);
            ASSERT_EQ(rec.shown().size(), 1u);
            EXPECT_EQ(rec.shown()[0].text, QStringLiteral("en:592\n") + d.named.join(u'\n'));
            EXPECT_EQ(list(set), d.opens ? QStringList{q1} : QStringList{});
        }
        EXPECT_FALSE(pipe.watchdogFired());
        EXPECT_FALSE(archivePipe.watchdogFired());
    }
    // No free slot: nothing at all.
    fixtures::SetAllSlotsUsed(true);
    // ReadDroppedFiles itself stays silent here; a drop on the main window does name the files in
    // this situation.
    fixtures::MessageRecorder rec;
    EXPECT_FALSE(ReadDroppedFiles({q1}));
    EXPECT_TRUE(rec.shown().empty());
}

TEST_F(ShellWindowsTest, MainWindowTextsAndHandOffPoll)
{
    // Sizes 10, 12 and 15 give 25 times the size; 8 gives 170 and not 200, so it does not follow
    // that factor.
    EXPECT_EQ(frmMain::StatusBarHeight(15), 375);
    EXPECT_EQ(frmMain::StatusBarHeight(10), 250);
    EXPECT_EQ(frmMain::StatusBarHeight(12), 300);
    EXPECT_EQ(frmMain::StatusBarHeight(8), 170);

    frmMain main;
    EXPECT_EQ(main.windowTitle(), QStringLiteral("en:4"));
    EXPECT_EQ(main.buttons[0]->toolTip(), QStringLiteral("en:450"));
    EXPECT_EQ(main.buttons[7]->toolTip(), QStringLiteral("en:455"));
    EXPECT_TRUE(main.buttons[5]->isSeparator());
    // Index 5 is left out because it is the separator. The buttons show an icon without text, so
    // their names are in the tooltips.
    for (int i : {0, 1, 2, 3, 4, 6, 7}) {
        EXPECT_FALSE(main.buttons[i]->icon().isNull()) << i;
        EXPECT_TRUE(main.buttons[i]->text().isEmpty()) << i;
    }

    // A second start's hand-off opens in the first free slot and the file goes away.
    const QString q1 = qvf(QStringLiteral("1.qvf"), 100);
    FileSet handed = setOf({q1});
    handed.type = DataFileType::QVF;
    handed.files[0].interval = 1000;
    ASSERT_TRUE(WriteDClick(handed));
    // With slot 1 marked used, the first free slot is 2 and the file lands in gTrendWin[1].
    Slot(1).gWinUsed = true;
    // A tick during a busy dialog leaves the file on disk, so the hand-off is not lost but taken
    // by a later tick.
    gDialogBusy = true;
    main.timDoubleClickTick(); // waits while a dialog is busy
    EXPECT_TRUE(QFile::exists(DClickPath()));
    gDialogBusy = false;
    main.timDoubleClickTick();
    EXPECT_FALSE(QFile::exists(DClickPath()));
    ASSERT_NE(gTrendWin[1], nullptr);
    EXPECT_EQ(gTrendWin[1]->fileSet().mFileNames, QStringList{q1});
}

// A hand-off whose files changed or went between the second start and the poll: the files still
// sound open, the others are named with what is wrong with them. A hand-off left with no sound
// file opens no window but still names them.
TEST_F(ShellWindowsTest, HandedOverFilesChangedSinceTheirStartAreNamed)
{
    frmMain main;
    const QString q1 = qvf(QStringLiteral("1.qvf"), 100);
    const QString q2 = qvf(QStringLiteral("2.qvf"), 200);
    const QString q3 = qvf(QStringLiteral("3.qvf"), 300);
    FileSet handed = setOf({q1, q2, q3});
    handed.type = DataFileType::QVF;
    ASSERT_TRUE(WriteDClick(handed));
    // Both files are spoiled after the hand-off was written, so the poll has to check them itself:
    // q2 is there but unreadable, q3 is gone.
    files.write(QStringLiteral("2.qvf"), "not a recorder file");
    ASSERT_TRUE(QFile::remove(q3));

    fixtures::MessageRecorder rec;
    main.timDoubleClickTick();
    // Each kind of trouble has its own message: first the missing file with its cause, then the
    // one that is no recorder file.
    ASSERT_EQ(rec.shown().size(), 2u);
    EXPECT_EQ(rec.shown()[0].text.split(QRegularExpression(QStringLiteral("\\r?\\n"))),
              QStringList({QStringLiteral("en:595"), q3 + QStringLiteral(": en:605")}));
    EXPECT_EQ(rec.shown()[1].text, QStringLiteral("en:553\n") + q2);
    EXPECT_FALSE(QFile::exists(DClickPath()));
    ASSERT_NE(gTrendWin[0], nullptr);
    EXPECT_EQ(gTrendWin[0]->fileSet().mFileNames, QStringList{q1});
    // The next hand-off is taken once the window's load has ended (whatever it said).
    ASSERT_TRUE(QTest::qWaitFor([] { return !AnyWindowLoads(); }, 10000));
    // The load may have added messages of its own, so the next check counts from here.
    const size_t shown = rec.shown().size();

    handed = setOf({q2});
    handed.type = DataFileType::QVF;
    ASSERT_TRUE(WriteDClick(handed));
    main.timDoubleClickTick();
    ASSERT_EQ(rec.shown().size(), shown + 1);
    EXPECT_EQ(rec.shown().back().text, QStringLiteral("en:553\n") + q2);
    // With no sound file left, no window is made. The hand-off file goes all the same, or a later
    // tick would name q2 again.
    EXPECT_EQ(gTrendWin[1], nullptr);
    EXPECT_FALSE(QFile::exists(DClickPath()));
}

// Files dropped on the main window while every window is in use open nothing: one message names
// them, as for the files a second start hands over then.
TEST_F(ShellWindowsTest, DropWithEveryWindowInUseNamesTheFiles)
{
    frmMain main;
    const QString q1 = qvf(QStringLiteral("1.qvf"), 100);
    const QString q2 = qvf(QStringLiteral("2.qvf"), 200);
    fixtures::SetAllSlotsUsed(true);
    fixtures::MessageRecorder rec;
    EXPECT_TRUE(fixtures::DropFiles(main, {q1, q2}));
    QApplication::processEvents();
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("en:765\n") + q1 + u'\n' + q2);
    // The slots were marked used without windows, so a visible window here would have been opened
    // by the drop.
    for (const auto& w : gTrendWin)
        EXPECT_FALSE(w && w->isVisible());
    EXPECT_FALSE(gDialogBusy);
}

// A picture of the message that names files no window was free for, in the session's language.
TEST_F(ShellWindowsTest, PicturesOfTheFilesNoWindowTook)
{
    if (fixtures::picturesFolder().isEmpty())
        GTEST_SKIP() << "PLOTWISE_SHOTS not set";
    fixtures::SessionLanguage session(folder);
    frmMain main;
    QStringList dropped;
    for (const char* name : {"line 3 boiler house 2024-11-03.qvf", "line 3 boiler house 2024-11-04.qvf", "feed.qvf"})
        dropped << qvf(QString::fromLatin1(name), 100);
    fixtures::SetAllSlotsUsed(true);
    bool saved = false;
    // The hook takes the user's place: it saves the picture and then rejects the box to close it.
    fixtures::ScopedMessageBoxHook boxes([&saved](frmMessageBox& box) {
        saved = fixtures::SessionLanguage::save(box, QStringLiteral("no_free_window"));
        box.reject();
    });
    fixtures::DropFiles(main, dropped);
    boxes.reset();
    EXPECT_TRUE(saved);
}

// A window opened with a hand-off is brought to the front half a second later; gone by then, no
// other window opens in its place.
TEST_F(ShellWindowsTest, AWindowGoneBeforeItsBringToFrontOpensNoOther)
{
    // The main window has to exist before the open, which starts its timWindow.
    frmMain main;
    const QString q1 = qvf(QStringLiteral("1.qvf"), 100);
    FileSet handed = setOf({q1});
    handed.type = DataFileType::QVF;
    handed.files[0].interval = 1000;
    OpenInWindow(3, handed);
    ASSERT_NE(gTrendWin[2], nullptr);
    ASSERT_TRUE(main.timWindow.isActive());
    delete gTrendWin[2].data();
    // Once the timer has stopped, its handler has had its turn; 5 s is well above the half second
    // it needs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !main.timWindow.isActive(); }, 5000));
    QApplication::processEvents();
    // TrendWindow() makes a window where there is none, so bringing to front through it would
    // leave a new one here.
    EXPECT_EQ(gTrendWin[2], nullptr);
}
