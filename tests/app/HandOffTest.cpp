// Files a second start hands to the running program: this process is the running program (it
// holds the lock in the folder the start hands over into, and its main window takes the hand-off),
// and the second start is the program itself, started for real.

#include "AppTestSupport.h"
#include "ProgramRun.h"
#include "app/MainSUB.h"
#include "app/frmMain.h"
#include "datafiles/TrendSlot.h"
#include "fixtures/CsvFiles.h"
#include "fixtures/DamagedFiles.h"
#include "fixtures/DropFiles.h"
#include "fixtures/FileFixtures.h"
#include "fixtures/Pictures.h"
#include "fixtures/RecorderFiles.h"
#include "fixtures/ScopedHook.h"
#include "foundation/Language.h"
#include "foundation/Progress.h"
#include "platform/chart/Chart.h"
#include "workspace/OpenFileSet.h"
#include "workspace/WindowSlots.h"
#include "workspace/dlgSelect.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace {

class HandOff : public ShellTestBase {
protected:
    void SetUp() override
    {
        ShellTestBase::SetUp();
        if (!QFile::exists(fixtures::programPath()))
            GTEST_SKIP() << "the program is not built beside the tests";
        analysis = fixtures::programAnalysisFolder(home.path());
        ASSERT_TRUE(QDir().mkpath(analysis));
        root.emplace(analysis);
        lock.emplace(analysis + QStringLiteral("plotwise.lock"));
        ASSERT_TRUE(lock->tryLock(0));
    }
    // A QVF file of one channel and a few samples; `cut`: its last bytes cut off (its header
    // passes, its samples do not load).
    QString qvf(const QString& name, uint32_t start, bool cut = false)
    {
        fixtures::QvfFile f;
        f.channels.resize(1);
        f.samples = {{{.code = 1}}, {{.code = 2}}, {{.code = 3}}};
        f.start = start;
        const QByteArray bytes = f.build();
        return files.write(name, cut ? bytes.left(bytes.size() - 3) : bytes);
    }
    // A CSV file of two channels and 60 rows with two comments, `comment` followed by 1 and 2.
    QString commentedCsv(const QString& name, const QString& comment)
    {
        fixtures::CsvFile file;
        file.columns = {{QStringLiteral("TEMP"), QStringLiteral("degC")}, {QStringLiteral("FLOW"), QStringLiteral("l/s")}};
        for (int row = 0; row < 60; ++row)
            file.rows.push_back({QString::number(20 + row % 7), QString::number(row)});
        for (int k = 1; k <= 2; ++k)
            file.comments.push_back({vb::DateAdd(QStringLiteral("s"), 20 * k, file.start), -1, comment + QString::number(k)});
        return files.write(name, file.build());
    }
    // A second start with these arguments, in `folder` (this process's when empty); it hands
    // them over and ends.
    void secondStart(const QStringList& arguments, const QString& folder = {})
    {
        fixtures::ProgramRun second(home.path(), arguments, folder);
        ASSERT_TRUE(second.finished(60000));
        EXPECT_EQ(second.exitCode(), 0) << second.log().toStdString();
    }
    // Whether the main window took every hand-off waiting (within a few seconds).
    static bool handOffsTaken()
    {
        return QTest::qWaitFor([] { return PendingHandOffs().isEmpty(); }, 10000);
    }

    // The analysis root of this test's folders, while the test runs.
    struct Root {
        QString saved = gPath[4];
        explicit Root(const QString& folder) { gPath[4] = folder; }
        ~Root() { gPath[4] = saved; }
    };
    QTemporaryDir home;
    QString analysis;
    std::optional<Root> root;
    std::optional<QLockFile> lock;
};

} // namespace

// Handed-over files none of which opens: the window opened for them goes again, as after Cancel,
// and nothing but the message names them; a window opened later in that slot starts its
// selection from nothing.
TEST_F(HandOff, AWindowForFilesThatDoNotOpenGoesAgain)
{
    const QString cut = qvf(QStringLiteral("CUT.QVF"), 100, true);
    const QString cut2 = qvf(QStringLiteral("CUT2.QVF"), 200, true);
    struct Case {
        const char* name;
        QStringList handed;
        QString named; // the file the message names
    };
    const Case cases[] = {
        {"one file", {cut}, cut},
        {"two files, confirmed in the selection dialog", {cut, cut2}, cut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmMain main;
        int dialogs = 0;
        fixtures::ScopedHook<&ShellDialog::setModalHook> modal([&dialogs](ShellDialog& d) {
            ++dialogs;
            auto* select = qobject_cast<dlgSelect*>(&d);
            ASSERT_NE(select, nullptr);
            select->btnRegisterClick();
        });
        fixtures::MessageRecorder rec;
        secondStart(c.handed);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !rec.shown().empty(); }, 10000));
        EXPECT_TRUE(handOffsTaken());
        EXPECT_EQ(dialogs, c.handed.size() > 1 ? 1 : 0);
        ASSERT_EQ(rec.shown().size(), 1u);
        EXPECT_EQ(rec.shown()[0].text, fixtures::UnreadableText({{"", c.named, unreadable::kDamaged, {}}}));
        frmScrollTime* window = gTrendWin[0];
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(Slot(1).gWinUsed);
        EXPECT_TRUE(window->fileSet().mFileNames.isEmpty());
        for (int slot = 2; slot <= 10; ++slot)
            EXPECT_FALSE(gTrendWin[size_t(slot - 1)] && gTrendWin[size_t(slot - 1)]->isVisible()) << slot;

        // The main window's first button opens a window in the free slot with its selection.
        QStringList offered{QStringLiteral("none yet")};
        modal.set([&offered](ShellDialog& d) {
            auto* select = qobject_cast<dlgSelect*>(&d);
            ASSERT_NE(select, nullptr);
            offered.clear();
            for (const FileSetEntry& file : select->fileSet().files)
                offered << file.path;
            select->btnCancelClick();
        });
        main.buttons[0]->trigger();
        EXPECT_EQ(offered, QStringList());
        modal.reset();
        for (auto& w : gTrendWin)
            delete w.data();
        fixtures::ResetAllSlots();
    }
}

// A second start hands over the names as its own folder gives them: a relative name opens the
// file of that name in the second start's folder, never one of the running program's folder.
// A hand-off that names a file without its folder is refused and named.
TEST_F(HandOff, ARelativeNameOpensTheSecondStartsFile)
{
    QTemporaryDir own;   // the running program's folder
    QTemporaryDir other; // the folder the second start was typed in
    const auto write = [this](const QString& folder, uint32_t start) {
        fixtures::QvfFile f;
        f.channels.resize(1);
        f.samples = {{{.code = 1}}, {{.code = 2}}};
        f.start = start;
        QFile file(folder + QStringLiteral("/f.qvf"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f.build());
        return file.fileName();
    };
    write(own.path(), 100);
    const QString typed = write(other.path(), 200);
    const QString saved = QDir::currentPath();
    struct Back {
        QString folder;
        ~Back() { QDir::setCurrent(folder); }
    } back{saved};
    ASSERT_TRUE(QDir::setCurrent(own.path()));

    frmMain main;
    fixtures::MessageRecorder rec;
    secondStart({QStringLiteral("f.qvf")}, other.path());
    ASSERT_TRUE(QTest::qWaitFor([] { return gTrendWin[0] && Slot(1).gDataCount > 0; }, 10000));
    EXPECT_TRUE(handOffsTaken());
    EXPECT_EQ(gTrendWin[0]->fileSet().mFileNames, QStringList{typed});
    EXPECT_EQ(gTrendWin[0]->fileSet().mFileStart, std::vector<int64_t>{200});
    EXPECT_TRUE(rec.shown().empty()) << rec.shown().front().text.toStdString();
    delete gTrendWin[0].data();
    fixtures::ResetAllSlots();

    // A hand-off that names the file without its folder (as a start of an earlier version wrote
    // it) opens nothing: the name is refused and named.
    QFile handOff(DClickPath());
    ASSERT_TRUE(handOff.open(QIODevice::WriteOnly));
    handOff.write("FILECOUNT=1\r\nFILETYPE=0\r\nINTVAL=1000\r\nNAME=f.qvf\r\nSTART=100\r\nSTARTMSEC=0\r\n");
    handOff.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rec.shown().empty(); }, 10000));
    EXPECT_TRUE(handOffsTaken());
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("en:%1\nf.qvf").arg(refusal::kNoFolder));
    EXPECT_FALSE(gTrendWin[0] && gTrendWin[0]->isVisible());
}

// A second start with more files than a hand-off ever held before (a year and a half of hourly
// files): the running program takes them all, as a start of its own would, into its selection
// dialog.
TEST_F(HandOff, ASecondStartWithTenThousandAndOneFilesHandsThemAllOver)
{
    constexpr int kFiles = 10001;
    QStringList handed;
    handed.reserve(kFiles);
    for (int i = 0; i < kFiles; ++i)
        handed << qvf(QStringLiteral("h%1.qvf").arg(i, 5, 10, QLatin1Char('0')), 100 + 3600 * uint32_t(i));
    frmMain main;
    qsizetype offered = 0;
    ShellDialog::setModalHook([&offered](ShellDialog& d) {
        auto* select = qobject_cast<dlgSelect*>(&d);
        ASSERT_NE(select, nullptr);
        offered = select->fileSet().files.size();
        select->btnCancelClick();
    });
    fixtures::MessageRecorder rec;
    secondStart(handed);
    EXPECT_TRUE(QTest::qWaitFor([&] { return offered > 0; }, 60000));
    EXPECT_TRUE(handOffsTaken());
    EXPECT_EQ(offered, kFiles);
    EXPECT_TRUE(rec.shown().empty()) << rec.shown().front().text.toStdString();
}

// Hand-off files the running program cannot take (no start writes them: damaged or hostile) are
// not dropped in silence: one message says so and names every file the hand-off named that could
// be read; nothing opens.
TEST_F(HandOff, AHandOffThatCannotBeReadIsReported)
{
    const QString a = qvf(QStringLiteral("a.qvf"), 100);
    const QString b = qvf(QStringLiteral("b.qvf"), 200);
    const QByteArray head = "FILETYPE=0\r\nINTVAL=1000\r\n";
    const auto name = [](const QString& path) { return "NAME=" + path.toUtf8() + "\r\nSTART=100\r\nSTARTMSEC=0\r\n"; };
    const QByteArray folder = files.path(QString()).toUtf8() + '/';
    struct Case {
        const char* name;
        QByteArray content;
        qint64 size; // the file's size: grown (sparse) beyond its content when larger
        QStringList named;
    };
    const Case cases[] = {
        {"an escape of a NUL", "FILECOUNT=2\r\n" + head + name(a) + "NAME*=" + folder + "x%00.qvf\r\n", 0, {a}},
        {"an escape that is no hex", "FILECOUNT=2\r\n" + head + "NAME*=" + folder + "x%G1.qvf\r\n" + name(b), 0, {b}},
        {"more names than counted", "FILECOUNT=1\r\n" + head + name(a) + name(b), 0, {a, b}},
        {"fewer names than counted", "FILECOUNT=3\r\n" + head + name(a) + name(b), 0, {a, b}},
        {"the count twice", "FILECOUNT=1\r\n" + head + name(a) + "FILECOUNT=2\r\n" + name(b), 0, {a, b}},
        {"a name before the count", head + name(a) + "FILECOUNT=1\r\n", 0, {a}},
        {"an empty name", "FILECOUNT=2\r\n" + head + name(a) + "NAME=\r\n", 0, {a}},
        {"a start that is no number", "FILECOUNT=1\r\n" + head + "NAME=" + a.toUtf8() + "\r\nSTART=x\r\n", 0, {a}},
        {"no count", head + name(a), 0, {a}},
        {"empty", "", 0, {}},
        {"far larger than any start writes", "FILECOUNT=1\r\n" + head + name(a), qint64(100) << 20, {}},
    };
    frmMain main;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::MessageRecorder rec;
        fixtures::writeSparseFile(DClickPath(), c.content, std::max<qint64>(c.size, c.content.size()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !rec.shown().empty(); }, 10000));
        EXPECT_TRUE(handOffsTaken());
        ASSERT_EQ(rec.shown().size(), 1u);
        QStringList lines{QStringLiteral("en:%1").arg(unreadable::kHandOffUnread)};
        lines << c.named;
        EXPECT_EQ(rec.shown()[0].text, lines.join(u'\n'));
        EXPECT_FALSE(gTrendWin[0] && gTrendWin[0]->isVisible());
    }
}

// However many files a message names (a hand-off of a million names, a drop of thousands), it names
// a screenful of them, in their order, and says how many more there are: the refusals of a
// hand-off, a hand-off that cannot be read, the files finding every window in use and those of a
// drop that do not open. The message comes soon, in a box that fits the screen.
TEST_F(HandOff, EveryMessageNamingFilesNamesAScreenfulAndCountsTheRest)
{
    const fixtures::SessionLanguage language(folder);
    const QString sound = qvf(QStringLiteral("sound.qvf"), 100);
    const auto gone = [this](qsizetype i) { return files.path(QStringLiteral("gone%1.qvf").arg(i)); };
    const auto relative = [](qsizetype i) { return QStringLiteral("f%1.qvf").arg(i, 7, 10, QLatin1Char('0')); };
    const auto device = [](qsizetype) { return QStringLiteral("/dev/null"); };
    const auto same = [&sound](qsizetype) { return sound; };
    // Empty files: each is named with its reason.
    const auto empty = [this](qsizetype i) { return files.path(QStringLiteral("empty%1.qvf").arg(i)); };
    for (qsizetype i = 0; i < 5000; ++i)
        files.write(QFileInfo(empty(i)).fileName(), QByteArray());
    // A hand-off as a second start writes it, of `count` names (a name more counted when damaged).
    const auto handOff = [](qsizetype count, const std::function<QString(qsizetype)>& name, bool damaged = false) {
        QByteArray text = "FILECOUNT=" + QByteArray::number(count + (damaged ? 1 : 0)) + "\r\nFILETYPE=0\r\nINTVAL=1000\r\n";
        text.reserve(count * 24);
        for (qsizetype i = 0; i < count; ++i)
            text += "NAME=" + name(i).toUtf8() + "\r\n";
        fixtures::writeSparseFile(DClickPath(), text, text.size());
    };
    const auto names = [](qsizetype count, const std::function<QString(qsizetype)>& name) {
        QStringList all;
        for (qsizetype i = 0; i < count; ++i)
            all << name(i);
        return all;
    };
    struct Case {
        const char* name;
        qsizetype count;
        std::function<QString(qsizetype)> file;
        std::function<void(frmMain&)> act;
        bool everyWindowInUse = false;
    };
    const Case cases[] = {
        {"a hand-off of a million names without their folder", 1000000, relative,
         [&](frmMain&) { handOff(1000000, relative); }},
        {"a hand-off of files that are gone", 20000, gone, [&](frmMain&) { handOff(20000, gone); }},
        {"a hand-off of devices", 20000, device, [&](frmMain&) { handOff(20000, device); }},
        {"a hand-off that cannot be read", 20000, gone, [&](frmMain&) { handOff(20000, gone, true); }},
        {"a hand-off finding every window in use", 20000, same, [&](frmMain&) { handOff(20000, same); }, true},
        {"a drop of empty files", 5000, empty, [&](frmMain& main) { fixtures::DropFiles(main, names(5000, empty)); }},
        {"a drop finding every window in use", 20000, same,
         [&](frmMain& main) { fixtures::DropFiles(main, names(20000, same)); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmMain main;
        for (int16_t slot = 1; slot <= 10; ++slot)
            Slot(slot).gWinUsed = c.everyWindowInUse;
        fixtures::MessageRecorder rec;
        c.act(main);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !rec.shown().empty(); }, 60000));
        EXPECT_TRUE(handOffsTaken());
        ASSERT_EQ(rec.shown().size(), 1u);
        const QStringList lines = rec.shown()[0].text.split(u'\n');
        // A heading, a screenful of files in their order, and the count of the others.
        EXPECT_EQ(lines.size(), NamedFileList::kMostFiles + 2) << rec.shown()[0].text.left(2000).toStdString();
        for (qsizetype i = 0; i < std::min(NamedFileList::kMostFiles, lines.size() - 1); ++i)
            EXPECT_TRUE(lines[i + 1] == c.file(i) || lines[i + 1].startsWith(c.file(i) + QStringLiteral(": "))) << lines[i + 1].toStdString();
        EXPECT_EQ(lines.last(),
                  GetLangText(755).replace(QStringLiteral("%1"), QString::number(c.count - NamedFileList::kMostFiles)));
        EXPECT_LE(rec.shown()[0].size.height(), 700);
        EXPECT_FALSE(gTrendWin[0] && gTrendWin[0]->isVisible());
        for (int16_t slot = 1; slot <= 10; ++slot)
            Slot(slot).gWinUsed = false;
    }
}

namespace {

// Calls `seen` for every event the application delivers while it lives.
class EventWatch : public QObject {
public:
    explicit EventWatch(std::function<void(QObject*, QEvent*)> seen) : m_seen(std::move(seen))
    {
        qApp->installEventFilter(this);
    }
    ~EventWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        m_seen(watched, event);
        return false;
    }

private:
    std::function<void(QObject*, QEvent*)> m_seen;
};

// The comment texts a window's trend chart labels.
QStringList commentLabels(frmScrollTime& window)
{
    QStringList texts;
    platform::chart::ChartLabels labels = window.trendChart().labels();
    for (int i = 1; i <= labels.count(); ++i) {
        if (labels.item(i).name() == u"MarkerText")
            texts << labels.item(i).text().section(u' ', 1); // after the time
    }
    return texts;
}

} // namespace

// Files a second start hands over, or dropped on the main window, while the window of this start's
// own file loads it (in the load's first turn of the event loop, or in a turn after the window took
// the file's data and comments) open once that load has ended, in the next window: each window
// holds its own file and is labelled with its own comments.
TEST_F(HandOff, FilesArrivingWhileAWindowLoadsOpenOnceItsLoadHasEnded)
{
    const QString own = commentedCsv(QStringLiteral("own.csv"), QStringLiteral("own-"));
    const QString other = commentedCsv(QStringLiteral("other.csv"), QStringLiteral("other-"));
    enum class Arrives { HandOff, Drop, WaitingAtTheStart };
    enum class Turn { First, AfterTheData, BeforeTheLoad };
    struct Case {
        const char* name;
        Arrives arrives;
        Turn turn;
    };
    const Case cases[] = {
        // The poll looks once the window of this start's file has been shown, its load not yet
        // begun.
        {"a hand-off waiting at the start", Arrives::WaitingAtTheStart, Turn::BeforeTheLoad},
        {"a hand-off in the load's first turn", Arrives::HandOff, Turn::First},
        {"a hand-off in a turn after the window took its data", Arrives::HandOff, Turn::AfterTheData},
        {"a drop in the load's first turn", Arrives::Drop, Turn::First},
        {"a drop in a turn after the window took its data", Arrives::Drop, Turn::AfterTheData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This start's own file, opened as the main window first shows.
        frmMain main(TakeCommandLine({own}));
        int ticks = 0;
        QObject::connect(&main.timDoubleClick, &QTimer::timeout, [&ticks] { ++ticks; });
        bool arrived = false;
        bool otherBeganInTheLoad = false;
        const auto arrive = [&] {
            arrived = true;
            if (c.arrives == Arrives::HandOff)
                EXPECT_TRUE(WriteDClick(TakeCommandLine({other}))); // as a second start writes it
            else
                EXPECT_TRUE(fixtures::DropFiles(main, {other}));
            // The turn goes on until the hand-off poll has had a look.
            const int from = ticks;
            EXPECT_TRUE(QTest::qWaitFor([&] { return ticks > from; }, 30000));
        };
        if (c.arrives == Arrives::WaitingAtTheStart) {
            ASSERT_TRUE(WriteDClick(TakeCommandLine({other})));
        }
        const EventWatch watch([&](QObject* watched, QEvent* event) {
            frmScrollTime* first = gTrendWin[0];
            if (event->type() == QEvent::ShowToParent && watched == first && c.turn == Turn::BeforeTheLoad && !arrived) {
                // The first window is up and its load posted: the poll is due by the time the
                // showing has ended (where the event loop runs timers before what was posted, it
                // looks before the load begins).
                arrived = true;
                QThread::msleep(2 * main.timDoubleClick.interval());
            } else if (event->type() == QEvent::Show) {
                if (const auto* progress = qobject_cast<frmProgress*>(watched)) {
                    if (progress->windowSlot() == 2)
                        otherBeganInTheLoad = otherBeganInTheLoad || (first && first->loading());
                    else if (progress->windowSlot() == 1 && c.turn == Turn::First && !arrived)
                        arrive();
                }
            } else if (event->type() == QEvent::WindowTitleChange && watched == first && c.turn == Turn::AfterTheData &&
                       !arrived && first->loading() && TrMdiForm::instance().MessageSet.rowCount() == 2 &&
                       TrMdiForm::instance().MessageSet.cell(1, 3) == u"own-1") {
                arrive();
            }
        });
        main.show();
        ASSERT_TRUE(QTest::qWaitFor([] { return gTrendWin[1] && gTrendWin[1]->isVisible() && Slot(2).gDataCount == 60 &&
                                                !gTrendWin[1]->loading(); },
                                    30000));
        EXPECT_TRUE(arrived);
        EXPECT_FALSE(otherBeganInTheLoad);
        EXPECT_TRUE(PendingHandOffs().isEmpty());
        frmScrollTime* first = gTrendWin[0];
        frmScrollTime* second = gTrendWin[1];
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(Slot(1).gDataCount, 60);
        EXPECT_EQ(first->fileSet().mFileNames, QStringList{own});
        EXPECT_EQ(second->fileSet().mFileNames, QStringList{other});
        EXPECT_EQ(commentLabels(*first).join(u',').toStdString(), "own-1,own-2");
        EXPECT_EQ(commentLabels(*second).join(u',').toStdString(), "other-1,other-2");
        for (auto& w : gTrendWin)
            delete w.data();
        fixtures::ResetAllSlots();
    }
}

// Files dropped on a trend window while another window loads its file (in that load's first turn)
// open in the window they were dropped on once that load has ended: each window holds its own
// file and is labelled with its own comments.
TEST_F(HandOff, FilesDroppedOnAWindowWhileAnotherLoadsOpenOnceItsLoadHasEnded)
{
    const QString before = commentedCsv(QStringLiteral("before.csv"), QStringLiteral("before-"));
    const QString loading = commentedCsv(QStringLiteral("loading.csv"), QStringLiteral("loading-"));
    const QString dropped = commentedCsv(QStringLiteral("dropped.csv"), QStringLiteral("dropped-"));
    frmMain main(TakeCommandLine({before}));
    main.show();
    ASSERT_TRUE(QTest::qWaitFor([] { return gTrendWin[0] && Slot(1).gDataCount == 60 && !gTrendWin[0]->loading(); }, 30000));
    frmScrollTime* first = gTrendWin[0];

    bool arrived = false;
    bool droppedBeganInTheLoad = false;
    const EventWatch watch([&](QObject* watched, QEvent* event) {
        if (event->type() != QEvent::Show)
            return;
        const auto* progress = qobject_cast<frmProgress*>(watched);
        if (!progress)
            return;
        frmScrollTime* second = gTrendWin[1];
        if (progress->windowSlot() == 1) {
            droppedBeganInTheLoad = droppedBeganInTheLoad || (second && second->loading());
        } else if (progress->windowSlot() == 2 && !arrived) {
            arrived = true;
            EXPECT_TRUE(fixtures::DropFiles(*first, {dropped}));
            QTest::qWait(3 * main.timDoubleClick.interval());
        }
    });
    ASSERT_TRUE(fixtures::DropFiles(main, {loading}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return gTrendWin[1] && Slot(2).gDataCount == 60 && !gTrendWin[1]->loading() &&
                                              first->fileSet().mFileNames == QStringList{dropped} && !first->loading(); },
                                30000));
    EXPECT_TRUE(arrived);
    EXPECT_FALSE(droppedBeganInTheLoad);
    frmScrollTime* second = gTrendWin[1];
    EXPECT_EQ(second->fileSet().mFileNames, QStringList{loading});
    EXPECT_EQ(commentLabels(*first).join(u',').toStdString(), "dropped-1,dropped-2");
    EXPECT_EQ(commentLabels(*second).join(u',').toStdString(), "loading-1,loading-2");
    for (auto& w : gTrendWin)
        delete w.data();
    fixtures::ResetAllSlots();
}
