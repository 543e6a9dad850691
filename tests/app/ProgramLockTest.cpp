// Real starts against the program's lock: a lock of another computer is named and the start asks
// whether to run as the program here (answered through the box); a lock of this computer whose
// program is gone is taken at once, whatever lies beside it; a start learns that the running
// program took its files, or names them when it has not; slow starts never both run as the
// program, and every start's files open in the one that does. A start's files wait for a program of
// another computer once, also while another start asks (told by a clock of the start's own).
#include "app/SingleInstance.h"
#include "fixtures/FatDrive.h"
#include "fixtures/FoundationFixtures.h"
#include "fixtures/Pictures.h"
#include "fixtures/RecorderFiles.h"
#include "fixtures/ScopedHook.h"
#include "foundation/Message.h"
#include "foundation/SharedState.h"
#include "ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <memory>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace {

using fixtures::ProgramRun;
using fixtures::programsAmong;

// The start answers its boxes from its standard input (as a user with a screen would): a start of
// the program built for the tests (fixtures::programForTestsPath) with this in its environment.
const QString kAnswerBoxes = QStringLiteral("PLOTWISE_TEST_ANSWER_BOXES=1");
// In this process, while it lives: a start's boxes count as answered (by the test's hook), as on a
// screen.
struct StartBoxesAnswered {
    StartBoxesAnswered() { SetStartBoxesAnswered(true); }
    ~StartBoxesAnswered() { SetStartBoxesAnswered(false); }
    StartBoxesAnswered(const StartBoxesAnswered&) = delete;
    StartBoxesAnswered& operator=(const StartBoxesAnswered&) = delete;
};

// Button places in a Yes/No box.
constexpr int kYes = 0;
constexpr int kNo = 1;

// The folders of one home, its lock and its hand-offs.
struct Home {
    QTemporaryDir dir;
    QString path() const { return dir.path(); }
    QString analysis() const { return fixtures::programAnalysisFolder(dir.path()); }
    QString lock() const { return analysis() + QStringLiteral("plotwise.lock"); }
    bool put(const QString& file, const QByteArray& bytes) const
    {
        QFile f(file);
        return QDir().mkpath(analysis()) && f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    QByteArray lockBytes() const
    {
        QFile f(lock());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList handOffs() const
    {
        return QDir(analysis()).entryList({QStringLiteral("*D_Click*")}, QDir::Files | QDir::Hidden);
    }
};

// The lines a lock writes: the process, the program, the computer and, in the longer form, the
// machine and boot ids.
QByteArray lockOf(qint64 pid, const QString& computer, const QByteArray& machineId = {}, const QByteArray& bootId = {})
{
    QByteArray bytes = QByteArray::number(pid) + "\nplotwise\n" + computer.toUtf8() + '\n';
    if (!machineId.isEmpty())
        bytes += machineId + '\n' + bootId + '\n';
    return bytes;
}

const QString kOtherComputer = QStringLiteral("other-pc");
const QByteArray kOtherMachine = QByteArrayLiteral("0123456789abcdef0123456789abcdef");
const QByteArray kOtherBoot = QByteArrayLiteral("11111111-2222-3333-4444-555555555555");

// The number of a process that has ended.
qint64 endedProcess()
{
    QProcess process;
    process.start(QStringLiteral("true"), {});
    process.waitForStarted();
    const qint64 pid = process.processId();
    process.waitForFinished();
    return pid;
}

// Presses a button of the box the start shows, by the text the box gives that button.
::testing::AssertionResult press(ProgramRun& run, int button)
{
    if (!run.seen(QStringLiteral("box: "), 30000))
        return ::testing::AssertionFailure() << "no box: " << run.log().toStdString();
    const QString buttons = run.log().section(QStringLiteral("box: "), -1).section(u'\n', 0, 0);
    run.answer(buttons.split(u'|').value(button));
    return ::testing::AssertionSuccess();
}

// The text before the start's box: the message it shows.
QString boxMessage(ProgramRun& run)
{
    return run.log().section(QStringLiteral("box: "), 0, 0).section(QStringLiteral("message:"), -1);
}

class ProgramLock : public fixtures::ProgramStartTest {
protected:
    // A later start with a file: it ends once the program took it, and the file opens there.
    void laterStartOpensIn(const Home& home, ProgramRun& program, const QString& file, int slot)
    {
        ProgramRun later(home.path(), {file});
        ASSERT_TRUE(later.finished());
        EXPECT_EQ(later.exitCode(), 0) << later.log().toStdString();
        EXPECT_TRUE(later.log().contains(QStringLiteral("taken:"))) << later.log().toStdString();
        EXPECT_TRUE(program.seen(QStringLiteral("slot %1 opens 1 file(s): ").arg(slot) + file)) << program.log().toStdString();
    }
};

} // namespace

// A lock naming another computer (as a copied data folder, a shared home folder or a renamed
// computer leaves it): a start hands its files over, and when no program takes them it names the
// lock and the computer and asks whether to run here. Yes runs it as the program with its files;
// No, or no screen to ask on, ends it with status 1 naming the files, the lock left as it was and
// no hand-off left behind. Each case in a home of its own, all at once.
TEST_F(ProgramLock, ALockOfAnotherComputerIsNamedAndTheStartAsksWhetherToRunHere)
{
    struct Case {
        const char* name;
        QByteArray lock;
        bool withFile;
        bool screen;
        int answer; // the button pressed; the start runs as the program on Yes
    };
    const Case cases[] = {
        {"the three lines of a lock, Yes", lockOf(4242, kOtherComputer), true, true, kYes},
        {"the five lines of a lock, Yes", lockOf(4242, kOtherComputer, kOtherMachine, kOtherBoot), true, true, kYes},
        {"No", lockOf(4242, kOtherComputer, kOtherMachine, kOtherBoot), true, true, kNo},
        {"no screen to ask on", lockOf(4242, kOtherComputer), true, false, kNo},
        {"a start without files, Yes", lockOf(4242, kOtherComputer), false, true, kYes},
        {"a start without files, no screen to ask on", lockOf(4242, kOtherComputer), false, false, kNo},
    };
    std::vector<std::unique_ptr<Home>> homes;
    std::vector<QString> given;
    std::vector<std::unique_ptr<ProgramRun>> runs;
    for (const Case& c : cases) {
        homes.push_back(std::make_unique<Home>());
        ASSERT_TRUE(homes.back()->put(homes.back()->lock(), c.lock));
        given.push_back(c.withFile ? qvfFile(QStringLiteral("given %1.qvf").arg(runs.size()), 100) : QString());
        runs.push_back(std::make_unique<ProgramRun>(homes.back()->path(), c.withFile ? QStringList{given.back()} : QStringList{},
                                                    QString(), c.screen ? QStringList{kAnswerBoxes} : QStringList{},
                                                    c.screen ? fixtures::programForTestsPath() : fixtures::programPath()));
    }
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.name);
        const Home& home = *homes[k];
        ProgramRun& run = *runs[k];
        if (c.screen) {
            ASSERT_TRUE(press(run, c.answer));
            const QString message = boxMessage(run);
            for (const QString& named : {home.lock(), kOtherComputer, QStringLiteral("4242")})
                EXPECT_TRUE(message.contains(named)) << named.toStdString() << "\n" << run.log().toStdString();
            // The files waited to be taken before the start asked.
            EXPECT_EQ(run.log().section(QStringLiteral("message:"), 0, 0).contains(QStringLiteral("handed over:")), c.withFile)
                << run.log().toStdString();
        }
        if (c.answer == kYes) {
            const QString opened = c.withFile ? QStringLiteral("slot 1 opens 1 file(s): ") + given[k] : QStringLiteral("slot 1 opens 0 file(s)");
            ASSERT_TRUE(run.seen(opened)) << run.log().toStdString();
            const QList<QByteArray> owner = home.lockBytes().split('\n');
            ASSERT_GE(owner.size(), 3);
            EXPECT_EQ(owner[0].toLongLong(), run.processId());
            EXPECT_EQ(QString::fromUtf8(owner[2]), QSysInfo::machineHostName());
            EXPECT_TRUE(home.handOffs().isEmpty());
            laterStartOpensIn(home, run, qvfFile(QStringLiteral("later %1.qvf").arg(k), 200), 2);
        } else {
            ASSERT_TRUE(run.finished());
            EXPECT_EQ(run.exitCode(), 1) << run.log().toStdString();
            if (c.withFile) {
                EXPECT_TRUE(run.log().contains(given[k])) << run.log().toStdString();
            }
            if (!c.screen) {
                EXPECT_FALSE(run.log().contains(QStringLiteral("box: "))) << run.log().toStdString();
                for (const QString& named : {home.lock(), kOtherComputer})
                    EXPECT_TRUE(run.log().contains(named)) << named.toStdString() << "\n" << run.log().toStdString();
            }
            EXPECT_EQ(home.lockBytes(), c.lock);
            EXPECT_TRUE(home.handOffs().isEmpty()) << home.handOffs().join(u' ').toStdString();
        }
    }
}

// Two starts at once against a lock of another computer: one asks, the other keeps its files
// handed over and waits for the answer. Yes: the files of both open in the one program. No: that
// start ends naming its file, and the other one asks next.
TEST_F(ProgramLock, StartsAgainstALockOfAnotherComputerAskOneAtATime)
{
    for (const bool firstSaysYes : {true, false}) {
        SCOPED_TRACE(firstSaysYes ? "Yes" : "No, then Yes");
        Home home;
        ASSERT_TRUE(home.put(home.lock(), lockOf(4242, kOtherComputer, kOtherMachine, kOtherBoot)));
        const QStringList given = {qvfFile(QStringLiteral("first.qvf"), 100), qvfFile(QStringLiteral("second.qvf"), 200)};
        std::vector<std::unique_ptr<ProgramRun>> runs;
        for (const QString& file : given)
            runs.push_back(std::make_unique<ProgramRun>(home.path(), QStringList{file}, QString(), QStringList{kAnswerBoxes},
                                                        fixtures::programForTestsPath()));
        size_t asker = 0;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (size_t k = 0; k < runs.size(); ++k) {
                if (runs[k]->seen(QStringLiteral("box: "), 0)) {
                    asker = k;
                    return true;
                }
            }
            return false;
        }, 30000));
        ProgramRun& first = *runs[asker];
        ProgramRun& other = *runs[1 - asker];
        EXPECT_FALSE(other.log().contains(QStringLiteral("box: "))) << other.log().toStdString();
        if (firstSaysYes) {
            ASSERT_TRUE(press(first, kYes));
            EXPECT_TRUE(first.seen(QStringLiteral("slot 1 opens 1 file(s): ") + given[qsizetype(asker)])) << first.log().toStdString();
            ASSERT_TRUE(other.finished());
            EXPECT_EQ(other.exitCode(), 0) << other.log().toStdString();
            EXPECT_FALSE(other.log().contains(QStringLiteral("box: "))) << other.log().toStdString();
            EXPECT_TRUE(other.log().contains(QStringLiteral("taken:"))) << other.log().toStdString();
            EXPECT_TRUE(first.seen(QStringLiteral("slot 2 opens 1 file(s): ") + given[qsizetype(1 - asker)])) << first.log().toStdString();
        } else {
            ASSERT_TRUE(press(first, kNo));
            ASSERT_TRUE(first.finished());
            EXPECT_EQ(first.exitCode(), 1);
            EXPECT_TRUE(first.log().contains(given[qsizetype(asker)])) << first.log().toStdString();
            ASSERT_TRUE(press(other, kYes));
            EXPECT_TRUE(other.seen(QStringLiteral("slot 1 opens 1 file(s): ") + given[qsizetype(1 - asker)])) << other.log().toStdString();
            EXPECT_FALSE(other.seen(given[qsizetype(asker)], 1000)) << other.log().toStdString();
        }
        EXPECT_TRUE(home.handOffs().isEmpty()) << home.handOffs().join(u' ').toStdString();
    }
}

// A lock of this computer whose program is gone (no process holds it) is taken at once, without a
// question: by its name, by the machine it names after the computer was renamed and restarted, with
// an empty ".rmlock" of an earlier build's removal beside it, and a lock that names no owner.
TEST_F(ProgramLock, ALockOfThisComputerWhoseProgramIsGoneIsTakenAtOnce)
{
    const QString here = QSysInfo::machineHostName();
    const QByteArray machine = QSysInfo::machineUniqueId();
    const QByteArray boot = QSysInfo::bootUniqueId();
    const qint64 ended = endedProcess();
    struct Case {
        const char* name;
        QByteArray lock;
        bool removalBeside;
    };
    const Case cases[] = {
        {"its program ended", lockOf(ended, here, machine, boot), false},
        {"its program ended, the three lines of a lock", lockOf(ended, here), false},
        {"its number now a process of another program", lockOf(QCoreApplication::applicationPid(), here, machine, boot), false},
        {"the computer renamed and restarted since", lockOf(ended, QStringLiteral("old-name"), machine, kOtherBoot), false},
        {"its program ended, an empty .rmlock beside", lockOf(ended, here, machine, boot), true},
        {"naming no owner, an empty .rmlock beside", QByteArray(), true},
    };
    std::vector<std::unique_ptr<Home>> homes;
    std::vector<QString> given;
    std::vector<std::unique_ptr<ProgramRun>> runs;
    for (const Case& c : cases) {
        homes.push_back(std::make_unique<Home>());
        const Home& home = *homes.back();
        ASSERT_TRUE(home.put(home.lock(), c.lock));
        if (c.removalBeside) {
            ASSERT_TRUE(home.put(home.lock() + QStringLiteral(".rmlock"), QByteArray()));
        }
        given.push_back(qvfFile(QStringLiteral("gone %1.qvf").arg(runs.size()), 100));
        runs.push_back(std::make_unique<ProgramRun>(home.path(), QStringList{given.back()}, QString(), QStringList{kAnswerBoxes},
                                                    fixtures::programForTestsPath()));
    }
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].name);
        ProgramRun& run = *runs[k];
        EXPECT_TRUE(run.seen(QStringLiteral("slot 1 opens 1 file(s): ") + given[k])) << run.log().toStdString();
        EXPECT_FALSE(run.log().contains(QStringLiteral("handed over:"))) << run.log().toStdString();
        EXPECT_FALSE(run.log().contains(QStringLiteral("message:"))) << run.log().toStdString();
        EXPECT_EQ(homes[k]->lockBytes().split('\n').value(0).toLongLong(), run.processId());
        laterStartOpensIn(*homes[k], run, qvfFile(QStringLiteral("later gone %1.qvf").arg(k), 200), 2);
    }
}

// A second start ends once the running program has taken its files. While the program does not
// take them (it is stopped here, as a busy one would be), the start names them and the program's
// process and ends, its hand-off left: in a message where there is a screen, on its error output
// where there is none. The program opens them once it goes on.
TEST_F(ProgramLock, ASecondStartLearnsThatItsFilesWereTakenOrNamesThem)
{
    Home home;
    ProgramRun program(home.path(), {});
    ASSERT_TRUE(program.seen(QStringLiteral("slot 1 opens 0 file(s)"))) << program.log().toStdString();
    laterStartOpensIn(home, program, qvfFile(QStringLiteral("taken.qvf"), 100), 2);

    const pid_t pid = pid_t(program.processId());
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    struct Resume {
        pid_t pid;
        ~Resume() { ::kill(pid, SIGCONT); }
    } resume{pid};
    const QString waiting = qvfFile(QStringLiteral("waiting.qvf"), 200);
    const QString shown = qvfFile(QStringLiteral("shown.qvf"), 300);
    ProgramRun quiet(home.path(), {waiting});
    ProgramRun withScreen(home.path(), {shown}, QString(), {kAnswerBoxes}, fixtures::programForTestsPath());
    ASSERT_TRUE(quiet.finished());
    EXPECT_EQ(quiet.exitCode(), 0);
    ASSERT_TRUE(press(withScreen, 0));
    ASSERT_TRUE(withScreen.finished());
    EXPECT_EQ(withScreen.exitCode(), 0);
    for (auto [run, file] : {std::pair{&quiet, waiting}, std::pair{&withScreen, shown}}) {
        const QString said = run->log().section(QStringLiteral("handed over:"), 1);
        EXPECT_TRUE(said.contains(file) && said.contains(QString::number(pid))) << run->log().toStdString();
        EXPECT_FALSE(run->log().contains(QStringLiteral("taken:"))) << run->log().toStdString();
    }
    EXPECT_TRUE(boxMessage(withScreen).contains(shown)) << withScreen.log().toStdString();
    EXPECT_EQ(home.handOffs().size(), 2);

    ASSERT_EQ(::kill(pid, SIGCONT), 0);
    for (const QString& file : {waiting, shown})
        EXPECT_TRUE(program.seen(QStringLiteral(" opens 1 file(s): ") + file)) << program.log().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return home.handOffs().isEmpty(); }, 5000));
}

// Starts held between making their lock and writing its owner (as on a loaded machine), and quick
// starts made while they are held, with no lock there or with the lock of a program that is gone:
// exactly one runs as the program, every other ends once that one has taken its files, and every
// file opens.
TEST_F(ProgramLock, SlowStartsNeverBothRunAsTheProgram)
{
    struct Case {
        const char* name;
        int slow;  // starts held this long between making their lock and writing it
        int quick; // starts made once a slow one has made its lock
        bool goneLock;
    };
    constexpr int kStallMs = 3000;
    const Case cases[] = {
        {"a slow start and a quick one", 1, 1, false},
        {"two slow starts", 2, 0, false},
        {"two slow starts and a quick one", 2, 1, false},
        {"a slow start and a quick one over the lock of a program that is gone", 1, 1, true},
        {"two slow starts over the lock of a program that is gone", 2, 0, true},
    };
    const qint64 ended = endedProcess();
    std::vector<std::unique_ptr<Home>> homes;
    std::vector<QStringList> given;
    std::vector<std::vector<std::unique_ptr<ProgramRun>>> runs;
    const auto start = [&](int stallMs) {
        given.back() << qvfFile(QStringLiteral("slow %1-%2.qvf").arg(homes.size()).arg(given.back().size()),
                                100 + 100 * uint32_t(given.back().size()));
        runs.back().push_back(std::make_unique<ProgramRun>(homes.back()->path(), QStringList{given.back().back()}, QString(),
                                                           QStringList{QStringLiteral("PLOTWISE_TEST_LOCK_STALL_MS=%1").arg(stallMs)},
                                                           fixtures::programForTestsPath()));
    };
    // What a start's lock-making leaves in the folder: the lock, or a file on its way there.
    const auto lockFiles = [](const Home& home) {
        return QDir(home.analysis()).entryList({QStringLiteral("*plotwise.lock*")}, QDir::Files | QDir::Hidden | QDir::System).size();
    };
    for (const Case& c : cases) {
        homes.push_back(std::make_unique<Home>());
        const Home& home = *homes.back();
        if (c.goneLock) {
            ASSERT_TRUE(home.put(home.lock(), lockOf(ended, QSysInfo::machineHostName(), QSysInfo::machineUniqueId(),
                                                     QSysInfo::bootUniqueId())));
        }
        given.emplace_back();
        runs.emplace_back();
        const qsizetype before = lockFiles(home);
        for (int i = 0; i < c.slow; ++i)
            start(kStallMs);
        if (c.quick > 0) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return lockFiles(home) > before; }, 20000)) << c.name;
            for (int i = 0; i < c.quick; ++i)
                start(0);
        }
    }
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].name);
        const std::vector<ProgramRun*> programs = programsAmong(runs[k]);
        EXPECT_EQ(programs.size(), 1u) << "starts running as the program";
        if (programs.empty())
            continue;
        ProgramRun& program = *programs.front();
        for (const auto& run : runs[k]) {
            if (std::find(programs.begin(), programs.end(), run.get()) != programs.end())
                continue;
            EXPECT_EQ(run->exitCode(), 0) << run->log().toStdString();
            EXPECT_TRUE(run->log().contains(QStringLiteral("taken:"))) << run->log().toStdString();
        }
        for (const QString& file : given[k])
            EXPECT_TRUE(program.seen(QStringLiteral(" opens 1 file(s): ") + file)) << program.log().toStdString();
        EXPECT_EQ(homes[k]->lockBytes().split('\n').value(0).toLongLong(), program.processId());
        EXPECT_TRUE(QTest::qWaitFor([&] { return homes[k]->handOffs().isEmpty(); }, 5000));
    }
}

// The data folder on a FAT drive, which makes neither hard links nor renames that never replace
// (a memory card, a USB drive): the lock and the hand-offs are placed all the same. Three starts
// given a file each, one after another and all at one moment: one runs as the program, the others
// end once it has taken their files, and every file opens there; nothing is left beside the lock.
TEST_F(ProgramLock, OnAFatDriveEveryStartsFilesOpenInTheOneProgram)
{
    for (const bool atOneMoment : {false, true}) {
        SCOPED_TRACE(atOneMoment ? "at one moment" : "one after another");
        const FatDrive drive;
        REQUIRE_FAT_DRIVE(drive);
        const QTemporaryDir home;
        const QStringList onTheDrive = {QStringLiteral("XDG_DATA_HOME=") + drive.root()};
        const QString analysis = drive.root() + QStringLiteral("/Plotwise/Plotwise/analysis/");
        QStringList given;
        std::vector<std::unique_ptr<ProgramRun>> runs;
        for (int i = 0; i < 3; ++i) {
            given << qvfFile(QStringLiteral("fat %1-%2.qvf").arg(int(atOneMoment)).arg(i), 100 + 100 * uint32_t(i));
            runs.push_back(std::make_unique<ProgramRun>(home.path(), QStringList{given.back()}, QString(), onTheDrive));
            // The first one is the program before the others start.
            if (i == 0 && !atOneMoment) {
                ASSERT_TRUE(runs.front()->seen(QStringLiteral("slot 1 opens 1 file(s): ") + given.front())) << runs.front()->log().toStdString();
            }
        }
        const std::vector<ProgramRun*> programs = programsAmong(runs);
        ASSERT_EQ(programs.size(), 1u) << "starts running as the program";
        ProgramRun& program = *programs.front();
        for (const auto& run : runs) {
            if (run.get() == &program)
                continue;
            EXPECT_EQ(run->exitCode(), 0) << run->log().toStdString();
            EXPECT_TRUE(run->log().contains(QStringLiteral("taken:"))) << run->log().toStdString();
        }
        for (const QString& file : given)
            EXPECT_TRUE(program.seen(QStringLiteral(" opens 1 file(s): ") + file)) << program.log().toStdString();
        QFile lock(analysis + QStringLiteral("plotwise.lock"));
        ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
        EXPECT_EQ(lock.readAll().split('\n').value(0).toLongLong(), program.processId());
        const auto beside = [&analysis] {
            return QDir(analysis).entryList({QStringLiteral("*D_Click*"), QStringLiteral("*plotwise.lock?*"), QStringLiteral(".fuse_hidden*")},
                                            QDir::Files | QDir::Hidden | QDir::System);
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return beside().isEmpty(); }, 5000)) << beside().join(u' ').toStdString();
    }
}

// A lock of another computer in a data folder on a FAT drive: a start given a file hands it over
// there, and when no program takes it the start names the lock and asks whether to run here; on
// Yes it runs as the program with its file, and a later start's file opens there too.
TEST_F(ProgramLock, OnAFatDriveALockOfAnotherComputerIsNamedAndTheStartAsks)
{
    const FatDrive drive;
    REQUIRE_FAT_DRIVE(drive);
    const QTemporaryDir home;
    const QStringList onTheDrive = {QStringLiteral("XDG_DATA_HOME=") + drive.root()};
    const QString analysis = drive.root() + QStringLiteral("/Plotwise/Plotwise/analysis/");
    const QString lockPath = analysis + QStringLiteral("plotwise.lock");
    ASSERT_TRUE(QDir().mkpath(analysis));
    {
        QFile lock(lockPath);
        const QByteArray other = lockOf(4242, kOtherComputer, kOtherMachine, kOtherBoot);
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly) && lock.write(other) == other.size());
    }
    const QString given = qvfFile(QStringLiteral("fat asks.qvf"), 100);
    ProgramRun run(home.path(), {given}, QString(), QStringList{kAnswerBoxes} + onTheDrive, fixtures::programForTestsPath());
    ASSERT_TRUE(press(run, kYes));
    const QString message = boxMessage(run);
    for (const QString& named : {lockPath, kOtherComputer, QStringLiteral("4242")})
        EXPECT_TRUE(message.contains(named)) << named.toStdString() << "\n" << run.log().toStdString();
    EXPECT_TRUE(run.log().section(QStringLiteral("message:"), 0, 0).contains(QStringLiteral("handed over:"))) << run.log().toStdString();
    ASSERT_TRUE(run.seen(QStringLiteral("slot 1 opens 1 file(s): ") + given)) << run.log().toStdString();

    const QString later = qvfFile(QStringLiteral("fat later.qvf"), 200);
    ProgramRun second(home.path(), {later}, QString(), onTheDrive);
    ASSERT_TRUE(second.finished());
    EXPECT_EQ(second.exitCode(), 0) << second.log().toStdString();
    EXPECT_TRUE(second.log().contains(QStringLiteral("taken:"))) << second.log().toStdString();
    EXPECT_TRUE(run.seen(QStringLiteral("slot 2 opens 1 file(s): ") + later)) << run.log().toStdString();
    QFile lock(lockPath);
    ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
    EXPECT_EQ(lock.readAll().split('\n').value(0).toLongLong(), run.processId());
}

// Starts at one moment against a lock of another computer in a data folder on a FAT drive (where a
// start that reads the lock while the others do may be given a page of zeros for its lines): every
// one names the lock and the computer, none runs as the program or takes the lock, and no hand-off
// is left. Two starts with no screen to ask on say so and end; five that can ask ask one at a time,
// each answered No, each once its file has waited for a program there (not again while the others
// asked). Each case on a drive of its own, all at once.
TEST_F(ProgramLock, OnAFatDriveStartsAtOneMomentEachNameALockOfAnotherComputer)
{
    struct Case {
        const char* name;
        int starts;
        bool screen;
    };
    const Case cases[] = {
        {"two starts, no screen to ask on", 2, false},
        {"five starts, each asked and answering No", 5, true},
    };
    const QByteArray other = lockOf(4242, kOtherComputer, kOtherMachine, kOtherBoot);
    const QTemporaryDir home;
    std::vector<std::unique_ptr<FatDrive>> drives;
    std::vector<QString> locks;
    std::vector<QStringList> given;
    std::vector<std::vector<std::unique_ptr<ProgramRun>>> runs;
    for (const Case& c : cases) {
        drives.push_back(std::make_unique<FatDrive>());
        REQUIRE_FAT_DRIVE(*drives.back());
        const QString analysis = drives.back()->root() + QStringLiteral("/Plotwise/Plotwise/analysis/");
        locks.push_back(analysis + QStringLiteral("plotwise.lock"));
        QFile lock(locks.back());
        ASSERT_TRUE(QDir().mkpath(analysis) && lock.open(QIODevice::WriteOnly) && lock.write(other) == other.size());
        lock.close();
        QStringList environment = {QStringLiteral("XDG_DATA_HOME=") + drives.back()->root()};
        if (c.screen)
            environment << kAnswerBoxes;
        given.emplace_back();
        runs.emplace_back();
        for (int i = 0; i < c.starts; ++i) {
            given.back() << qvfFile(QStringLiteral("fat at once %1-%2.qvf").arg(runs.size()).arg(i), 100 + 100 * uint32_t(i));
            runs.back().push_back(std::make_unique<ProgramRun>(home.path(), QStringList{given.back().back()}, QString(), environment,
                                                               c.screen ? fixtures::programForTestsPath() : fixtures::programPath()));
        }
    }
    // Each box is answered No as it comes; a start that runs as the program ends the wait. Whether
    // each start handed its file over and whether it asked, as the output shows them. (That a start
    // asks at once when the start before it is answered, its files having waited meanwhile, is
    // AStartCountsTheTimeItsFilesAlreadyWaitedOnTheSameLock's, by a clock of the start's own.)
    std::map<ProgramRun*, std::pair<bool, bool>> handedAndAsked;
    (void)QTest::qWaitFor(
        [&] {
            bool ended = true;
            for (size_t k = 0; k < std::size(cases); ++k) {
                for (const auto& run : runs[k]) {
                    const QString& output = run->log();
                    if (output.contains(QStringLiteral("slot 1 opens ")))
                        return true;
                    auto& [handed, asked] = handedAndAsked.try_emplace(run.get(), false, false).first->second;
                    handed = handed || output.contains(QStringLiteral("handed over:"));
                    if (cases[k].screen && !asked && output.contains(QStringLiteral("box: "))) {
                        asked = true;
                        EXPECT_TRUE(press(*run, kNo));
                    }
                    ended = ended && !run->running();
                }
            }
            return ended;
        },
        60000);
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].name);
        for (size_t i = 0; i < runs[k].size(); ++i) {
            ProgramRun& run = *runs[k][i];
            EXPECT_FALSE(run.log().contains(QStringLiteral("slot 1 opens "))) << "it runs as the program: "
                                                                              << run.log().toStdString();
            ASSERT_TRUE(run.finished(0)) << "it has not ended: " << run.log().toStdString();
            EXPECT_EQ(run.exitCode(), 1) << run.log().toStdString();
            const QString said = cases[k].screen ? boxMessage(run) : run.log();
            for (const QString& named : {locks[k], kOtherComputer, QStringLiteral("4242")})
                EXPECT_TRUE(said.contains(named)) << named.toStdString() << "\n" << run.log().toStdString();
            EXPECT_TRUE(run.log().contains(given[k][qsizetype(i)])) << run.log().toStdString();
            // Its file waited for a program there, and it asked.
            if (cases[k].screen) {
                const auto [handed, asked] = handedAndAsked[&run];
                EXPECT_TRUE(handed && asked) << "handed over: " << handed << ", asked: " << asked;
            }
        }
        QFile lock(locks[k]);
        EXPECT_TRUE(lock.open(QIODevice::ReadOnly) && lock.readAll() == other);
        EXPECT_TRUE(QDir(QFileInfo(locks[k]).path()).entryList({QStringLiteral("*D_Click*")}, QDir::Files | QDir::Hidden).isEmpty());
    }
}

// A start given a file against a lock of another computer, in this process, its waits going by a
// clock that moves only as the start pauses between its looks at the lock (so the verdict is the
// start's own count of its waits, never a wall clock). Alone, its file waits the whole time for a
// program there before it asks. While another start asks about the lock (holding it) the file
// waits as well, and when that start is answered No after the whole time, this one asks at once
// instead of waiting the whole time again. Each question is answered No: the start ends with 1.
TEST(ProgramLockWaits, AStartCountsTheTimeItsFilesAlreadyWaitedOnTheSameLock)
{
    fixtures::ScopedProgramFolder program;
    fixtures::ScopedWorkFolders folders;
    const StartBoxesAnswered answered;
    const MessageBoxHook boxesBefore = messageBoxHook();
    struct Restore {
        MessageBoxHook boxes;
        ~Restore()
        {
            SetStartClock({});
            setMessageBoxHook(boxes);
        }
    } restore{boxesBefore};
    FileSet files;
    files.type = DataFileType::QVF;
    files.files = {{.path = QStringLiteral("/home/user/records/line 1.qvf"), .interval = 1000}};
    const QString lockPath = gPath[4] + QStringLiteral("plotwise.lock");
    const QString handOffs = gPath[4];
    // The start before it answered after the files had waited the whole time, and more.
    constexpr qint64 kAnswered = kHandOffTakenWithinMs + 1000;
    for (const bool anotherAsks : {false, true}) {
        SCOPED_TRACE(anotherAsks ? "another start asks first" : "alone");
        {
            QFile lock(lockPath);
            const QByteArray other = lockOf(4242, kOtherComputer, kOtherMachine, kOtherBoot);
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate) && lock.write(other) == other.size());
        }
        // The other start holds the lock while it asks.
        const int asking = ::open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(asking, 0);
        if (anotherAsks) {
            ASSERT_EQ(::flock(asking, LOCK_EX | LOCK_NB), 0);
        }
        qint64 now = 0;
        qint64 answered = -1;
        qint64 asked = -1;
        bool handedOverMeanwhile = false;
        SetStartClock({[&now] { return now; }, [&](int ms) {
                           now += ms;
                           if (anotherAsks && answered < 0 && now >= kAnswered) {
                               handedOverMeanwhile = !QDir(handOffs).entryList({QStringLiteral("*D_Click*")}, QDir::Files | QDir::Hidden).isEmpty();
                               ::flock(asking, LOCK_UN);
                               answered = now;
                           }
                       }});
        QString shown;
        setMessageBoxHook([&](frmMessageBox& box) {
            asked = now;
            shown = box.message();
            box.reject();
        });
        {
            platform::ProgramLock lock(lockPath);
            EXPECT_EQ(TakeProgramLock(lock, files).exitCode, 1);
        }
        ::close(asking);
        EXPECT_TRUE(shown.contains(lockPath)) << shown.toStdString();
        if (anotherAsks) {
            EXPECT_TRUE(handedOverMeanwhile) << "its file waited while the other start asked";
            ASSERT_GE(answered, 0);
            EXPECT_GE(asked, answered);
            EXPECT_LE(asked - answered, 100) << "asked " << asked - answered << " ms after the other start was answered";
        } else {
            EXPECT_GE(asked, kHandOffTakenWithinMs);
            EXPECT_LE(asked, kHandOffTakenWithinMs + 100);
        }
        EXPECT_TRUE(QDir(handOffs).entryList({QStringLiteral("*D_Click*")}, QDir::Files | QDir::Hidden).isEmpty());
        QFile kept(lockPath);
        EXPECT_TRUE(kept.open(QIODevice::ReadOnly) && kept.readAll() == lockOf(4242, kOtherComputer, kOtherMachine, kOtherBoot))
            << "the lock kept";
    }
}

// Pictures (PLOTWISE_SHOTS) of what a start shows in the session's language: the question about a
// lock of another computer that did not take its files, and the note of files a busy program of
// this computer has not taken yet.
TEST(ProgramLockPictures, TheQuestionAboutALockOfAnotherComputerAndTheNoteOfFilesNotTaken)
{
    if (fixtures::picturesFolder().isEmpty())
        GTEST_SKIP() << "PLOTWISE_SHOTS is not set";
    fixtures::ScopedProgramFolder program;
    fixtures::SessionLanguage language(program);
    fixtures::ScopedWorkFolders folders;
    const StartBoxesAnswered answered;
    QString picture;
    QString shown;
    fixtures::ScopedMessageBoxHook boxes([&](frmMessageBox& box) {
        shown = box.message();
        EXPECT_TRUE(fixtures::SessionLanguage::save(box, picture));
        box.reject();
    });
    FileSet files;
    files.type = DataFileType::QVF;
    files.files = {{.path = QStringLiteral("/home/user/records/line 1.qvf"), .interval = 1000},
                   {.path = QStringLiteral("/home/user/records/line 2.qvf"), .interval = 1000}};
    const QString lockPath = gPath[4] + QStringLiteral("plotwise.lock");
    {
        QFile lock(lockPath);
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly) && lock.write(lockOf(4242, kOtherComputer, kOtherMachine, kOtherBoot)) > 0);
    }
    {
        picture = QStringLiteral("lock_of_another_computer");
        platform::ProgramLock lock(lockPath);
        EXPECT_EQ(TakeProgramLock(lock, files).exitCode, 1);
        EXPECT_TRUE(shown.contains(lockPath) && shown.contains(kOtherComputer)) << shown.toStdString();
    }
    QFile::remove(lockPath);
    {
        picture = QStringLiteral("lock_files_not_taken");
        QLockFile running(lockPath);
        ASSERT_TRUE(running.tryLock(0));
        platform::ProgramLock lock(lockPath);
        EXPECT_EQ(TakeProgramLock(lock, files).exitCode, 0);
        EXPECT_TRUE(shown.contains(files.files[1].path)) << shown.toStdString();
    }
    boxes.reset();
}
