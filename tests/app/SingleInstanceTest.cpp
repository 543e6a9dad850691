// Real starts of the program: a second start hands its files to the running one and ends, several
// second starts at once each get their files opened (or named when no window is free), every file
// name arrives whole, and a named pipe on the command line is refused with a message instead of
// hanging the start.
#include "fixtures/CsvFiles.h"
#include "fixtures/DamagedFiles.h"
#include "fixtures/FileFixtures.h"
#include "fixtures/FoundationFixtures.h"
#include "fixtures/Pictures.h"
#include "fixtures/RecorderFiles.h"
#include "fixtures/StuckDrive.h"
#include "ProgramRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLockFile>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <csignal>
#include <sys/mount.h>
#include <sys/types.h>

namespace {

using fixtures::ProgramRun;
using fixtures::programPath;

class SingleInstance : public fixtures::ProgramStartTest {
protected:
    QString handOffFolder() const { return fixtures::programAnalysisFolder(home.path()); }
    // A second start for each file, all at once; each hands its file over and ends.
    void secondStarts(const QStringList& handed)
    {
        std::vector<std::unique_ptr<ProgramRun>> seconds;
        for (const QString& file : handed)
            seconds.push_back(std::make_unique<ProgramRun>(home.path(), QStringList{file}));
        for (auto& second : seconds) {
            ASSERT_TRUE(second->finished());
            EXPECT_EQ(second->exitCode(), 0) << second->log().toStdString();
        }
    }
    // Whether every hand-off file is taken (within a few seconds).
    bool handOffsTaken() const
    {
        return QTest::qWaitFor(
            [&] {
                return QDir(handOffFolder()).entryList({QStringLiteral("D_Click*")}, QDir::Files | QDir::Hidden).isEmpty();
            },
            5000);
    }

    QTemporaryDir home;
};

} // namespace

TEST_F(SingleInstance, SecondStartHandsItsFilesToTheRunningInstance)
{
    const QString a = qvfFile(QStringLiteral("run a.qvf"), 100);
    const QString b = qvfFile(QStringLiteral("b.qvf"), 200);

    ProgramRun first(home.path(), {});
    ASSERT_TRUE(first.started());
    // The first start opens slot 1 with nothing in it.
    ASSERT_TRUE(first.seen(QStringLiteral("slot 1 opens 0 file(s)"))) << first.log().toStdString();

    ProgramRun second(home.path(), {a, b});
    ASSERT_TRUE(second.finished());
    EXPECT_EQ(second.exitCode(), 0);

    EXPECT_TRUE(first.seen(QStringLiteral("slot 2 opens 2 file(s): %1|%2").arg(a, b))) << first.log().toStdString();
    const QString handOff = handOffFolder() + QStringLiteral("D_Click.ini");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(handOff); }, 5000));
}

TEST_F(SingleInstance, NamedPipeOnTheCommandLineGivesAMessage)
{
    fixtures::NamedPipe pipe(files.path(QStringLiteral("pipe.qvf")), std::chrono::seconds(20));
    ProgramRun run(home.path(), {pipe.path()});
    ASSERT_TRUE(run.started());
    EXPECT_TRUE(run.seen(QStringLiteral("message:"))) << run.log().toStdString();
    EXPECT_TRUE(run.seen(pipe.path(), 1000)) << run.log().toStdString();
    EXPECT_FALSE(pipe.watchdogFired());
}

// Three second starts at one moment: every one's file opens, each in a window of its own, and no
// hand-off file is left.
TEST_F(SingleInstance, SimultaneousSecondStartsAllOpenTheirFiles)
{
    ProgramRun first(home.path(), {});
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(first.seen(QStringLiteral("slot 1 opens 0 file(s)"))) << first.log().toStdString();

    const QStringList handed = {qvfFile(QStringLiteral("x.qvf"), 100), qvfFile(QStringLiteral("y.qvf"), 200),
                                qvfFile(QStringLiteral("z.qvf"), 300)};
    std::array<std::unique_ptr<ProgramRun>, 3> seconds;
    for (size_t i = 0; i < seconds.size(); ++i)
        seconds[i] = std::make_unique<ProgramRun>(home.path(), QStringList{handed[qsizetype(i)]});
    for (auto& second : seconds) {
        ASSERT_TRUE(second->finished());
        EXPECT_EQ(second->exitCode(), 0);
    }
    for (const QString& file : handed)
        EXPECT_TRUE(first.seen(QStringLiteral("opens 1 file(s): ") + file)) << first.log().toStdString();
    for (int slot = 2; slot <= 4; ++slot)
        EXPECT_TRUE(first.log().contains(QStringLiteral("slot %1 opens 1 file(s)").arg(slot))) << slot;
    EXPECT_TRUE(handOffsTaken());
}

// Damaged files named on the command line: the start names each file that cannot be read in one
// message, and the loader names a file whose content is damaged (a start of its own each, all at
// once).
TEST_F(SingleInstance, DamagedFilesOnTheCommandLineAreNamed)
{
    fixtures::DamagedFiles damaged;
    fixtures::QvfFile good;
    good.channels.resize(1);
    QStringList refused;
    for (const auto& row : damaged.unreadable(QStringLiteral(".qvf"), good.build())) {
        if (row.skipped.isEmpty())
            refused << row.path;
        else
            std::printf("[ ROW SKIP ] %s: %s\n", row.name.c_str(), qPrintable(row.skipped));
    }
    ProgramRun all(home.path(), refused);
    std::vector<std::unique_ptr<QTemporaryDir>> homes;
    std::vector<std::unique_ptr<ProgramRun>> runs;
    const std::vector<fixtures::DamagedFile> content = damaged.damagedContent();
    for (const auto& row : content) {
        homes.push_back(std::make_unique<QTemporaryDir>());
        runs.push_back(std::make_unique<ProgramRun>(homes.back()->path(), QStringList{row.path}));
    }
    ASSERT_TRUE(all.started());
    for (const QString& path : refused)
        EXPECT_TRUE(all.seen(path + QStringLiteral(": "))) << all.log().toStdString();
    for (size_t k = 0; k < content.size(); ++k) {
        SCOPED_TRACE(content[k].name);
        ASSERT_TRUE(runs[k]->started());
        EXPECT_TRUE(runs[k]->seen(content[k].path + QStringLiteral(": "))) << runs[k]->log().toStdString();
    }
}

// Five starts at one moment with no instance running (five files opened at once from a file
// manager): one start becomes the program, the others hand their files over, and every file opens,
// each in a window of its own; no hand-off file is left.
TEST_F(SingleInstance, SimultaneousColdStartsLoseNoFile)
{
    QStringList handed;
    for (int i = 0; i < 5; ++i)
        handed << qvfFile(QStringLiteral("cold%1.qvf").arg(i), 100 + 100 * uint32_t(i));
    std::vector<std::unique_ptr<ProgramRun>> runs;
    for (const QString& file : handed)
        runs.push_back(std::make_unique<ProgramRun>(home.path(), QStringList{file}));
    for (auto& run : runs)
        ASSERT_TRUE(run->started());
    // The starts that found the program running end once it has taken their files; the one that
    // is the program stays.
    const std::vector<ProgramRun*> programs = fixtures::programsAmong(runs);
    ASSERT_EQ(programs.size(), 1u) << "starts running as the program";
    ProgramRun* program = programs.front();
    for (auto& run : runs) {
        if (run.get() != program) {
            EXPECT_EQ(run->exitCode(), 0) << run->log().toStdString();
        }
    }
    for (const QString& file : handed)
        EXPECT_TRUE(program->seen(QStringLiteral("opens 1 file(s): ") + file, 10000)) << program->log().toStdString();
    for (int slot = 1; slot <= 5; ++slot)
        EXPECT_TRUE(program->log().contains(QStringLiteral("slot %1 opens 1 file(s)").arg(slot))) << slot;
    EXPECT_TRUE(handOffsTaken());
}

// Starts in a row, each with a CSV file of numbers longer than their cells on its command line,
// each made at once after the program before it ended (its main window closed, or killed, or
// ended by the system) and whatever that program left (its lock, its window backups, a hand-off
// of a second start it never took): every start's file is in its window, and a hand-off the
// program before left opens beside it.
TEST_F(SingleInstance, StartsInARowEachOpenTheirFileHoweverTheProgramBeforeEnded)
{
    // Values as many programs write a double, and 17-digit whole numbers.
    fixtures::CsvFile full;
    full.startTenths = 0;
    full.intervalMs = 100;
    for (int k = 1; k <= 10; ++k)
        full.columns.push_back({QStringLiteral("CH%1").arg(k), QStringLiteral("degC")});
    for (int row = 0; row < 20000; ++row) {
        QStringList cells;
        for (int k = 1; k <= 10; ++k) {
            char text[32];
            const double v = 50 * std::sin(row / 1000.0 * (k + 1) + k) + k;
            cells << QString::fromLatin1(text, std::to_chars(text, text + sizeof text, v).ptr - text);
        }
        full.rows.push_back(cells);
    }
    fixtures::CsvFile digits;
    digits.columns = {{QStringLiteral("A"), QStringLiteral("l/s")}, {QStringLiteral("B"), QStringLiteral("l/s")}};
    for (int row = 0; row < 2000; ++row)
        digits.rows.push_back({QString::number(12345678901234567LL + row * 7919LL), QString::number(98765432109876543LL - row)});
    struct Csv {
        QString path;
        int samples;
        int channels;
    };
    const Csv files[] = {{this->files.write(QStringLiteral("full precision.csv"), full.build()), 20000, 10},
                         {this->files.write(QStringLiteral("17 digits.csv"), digits.build()), 2000, 2}};
    const auto holds = [](const Csv& csv, int slot) {
        return QStringLiteral("slot %1 holds %2 samples of %3 channels: %4\n").arg(slot).arg(csv.samples).arg(csv.channels).arg(csv.path);
    };
    const QString closeAsked = home.path() + QStringLiteral("/close");
    enum class End { Close, Kill, Terminate, KillWithAHandOffWaiting };
    const End ends[] = {End::Close, End::Kill, End::Terminate, End::Close,
                        End::KillWithAHandOffWaiting, End::Close, End::Kill, End::Terminate};
    const Csv* handedBefore = nullptr; // the file of a hand-off the program before left
    for (size_t n = 0; n < std::size(ends); ++n) {
        SCOPED_TRACE(n);
        const Csv& csv = files[n % 2];
        ProgramRun run(home.path(), {csv.path}, {}, {QStringLiteral("PLOTWISE_TEST_CLOSE_FILE=") + closeAsked},
                       fixtures::programForTestsPath());
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.seen(holds(csv, 1), 60000)) << run.log().toStdString();
        if (handedBefore) {
            EXPECT_TRUE(run.seen(holds(*handedBefore, 2), 60000)) << run.log().toStdString();
            handedBefore = nullptr;
        }
        EXPECT_FALSE(run.log().contains(QStringLiteral("message:"))) << run.log().toStdString();
        switch (ends[n]) {
        case End::Close: {
            QFile asked(closeAsked);
            ASSERT_TRUE(asked.open(QIODevice::WriteOnly));
            asked.close();
            ASSERT_TRUE(run.finished(30000));
            EXPECT_EQ(run.exitCode(), 0);
            break;
        }
        case End::KillWithAHandOffWaiting: {
            // The program stands still (as while a dialog of it is open): a second start's files
            // wait for it, and the second start ends saying so; then the program is killed.
            ASSERT_EQ(::kill(pid_t(run.processId()), SIGSTOP), 0);
            const Csv& other = files[(n + 1) % 2];
            ProgramRun second(home.path(), {other.path});
            ASSERT_TRUE(second.finished(30000));
            EXPECT_TRUE(second.log().contains(other.path)) << second.log().toStdString();
            handedBefore = &other;
            [[fallthrough]];
        }
        case End::Kill:
            ASSERT_EQ(::kill(pid_t(run.processId()), SIGKILL), 0);
            ASSERT_TRUE(run.finished(30000));
            break;
        case End::Terminate:
            ASSERT_EQ(::kill(pid_t(run.processId()), SIGTERM), 0);
            ASSERT_TRUE(run.finished(30000));
            break;
        }
    }
}

// A second start whose hand-off cannot be written (the data folder's disk is full) does not claim
// success: it names the file and the cause and exits non-zero. The folder is a small filesystem of
// its own, filled up; the running program is stood in for by holding its lock.
TEST_F(SingleInstance, SecondStartWithAFullDataFolderFailsWithAMessage)
{
    const QString data = home.path() + QStringLiteral("/data");
    ASSERT_TRUE(QDir().mkpath(data));
    const QByteArray mountPoint = QFile::encodeName(data);
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "no small filesystem can be mounted here: " << std::strerror(errno);
    struct Unmount {
        QByteArray point;
        ~Unmount() { ::umount2(point.constData(), MNT_DETACH); }
    } unmount{mountPoint};
    for (const char* folder : {"TrndSet", "TrndZip", "WK"})
        ASSERT_TRUE(QDir().mkpath(handOffFolder() + QLatin1String(folder)));
    QLockFile lock(handOffFolder() + QStringLiteral("plotwise.lock"));
    ASSERT_TRUE(lock.tryLock(0));
    {
        QFile filler(data + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    const QString file = qvfFile(QStringLiteral("handed.qvf"), 100);
    ProgramRun second(home.path(), {file});
    ASSERT_TRUE(second.started());
    ASSERT_TRUE(second.finished());
    EXPECT_NE(second.exitCode(), 0);
    // The cause in the session's language, as the start speaks it.
    const QString cause = [] {
        fixtures::ScopedProgramFolder program;
        fixtures::SessionLanguage language(program);
        return qt_error_string(ENOSPC);
    }();
    EXPECT_TRUE(second.seen(handOffFolder() + QStringLiteral("D_Click.ini: ") + cause, 1000)) << second.log().toStdString();
    EXPECT_TRUE(QDir(handOffFolder()).entryList({QStringLiteral("*D_Click*")}, QDir::Files | QDir::Hidden).isEmpty());
}

// Every name a file manager can hand over reaches the window exactly, on this start's command line
// and handed to the running program: quotes, line breaks, blanks at either end, escapes as text,
// characters beyond ASCII.
TEST_F(SingleInstance, EveryFileNameReachesTheWindowExactly)
{
    const QString own = qvfFile(QStringLiteral("say \"hi\" here.qvf"), 100);
    QStringList handed;
    uint32_t start = 200;
    for (const char* name : {"\"quoted\".qvf", "line\nbreak.qvf", "carriage\rreturn.qvf", "back\\slash 100%25 %41.qvf",
                             "a=b==c.qvf", " leading blank.qvf", "tab\there.qvf", "Grüße 記録.qvf"})
        handed << qvfFile(QString::fromUtf8(name), start += 100);
    // A ZP series file may have any name, blanks at its end included.
    fixtures::ZpFile zp;
    zp.startDigits = "20140305102030";
    zp.channelFields = {" 1"};
    zp.inputs[1] = {.high = "100.0", .low = "0.0", .unit = "degC", .tag = "OVEN", .colour = '4'};
    zp.displays[1] = {.kind = '0'};
    zp.samples = {{100}, {200}};
    handed << files.write(QStringLiteral("trailing blank.z00  "), zp.build());
    ASSERT_EQ(handed.size(), 9); // the nine windows beside the first

    ProgramRun first(home.path(), {own});
    ASSERT_TRUE(first.started());
    EXPECT_TRUE(first.seen(QStringLiteral("slot 1 opens 1 file(s): ") + own + u'\n')) << first.log().toStdString();
    secondStarts(handed);
    for (const QString& file : handed)
        EXPECT_TRUE(first.seen(QStringLiteral(" opens 1 file(s): ") + file + u'\n')) << file.toStdString();
    EXPECT_FALSE(first.log().contains(QStringLiteral("message:"))) << first.log().toStdString();
}

// Second starts that find every window in use: the files that did not open are named in one
// message. The running program is held while they hand over, so that all of them wait at once.
TEST_F(SingleInstance, FilesFindingEveryWindowInUseAreNamed)
{
    ProgramRun first(home.path(), {});
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(first.seen(QStringLiteral("slot 1 opens 0 file(s)"))) << first.log().toStdString();

    QStringList handed;
    for (int i = 0; i < 12; ++i)
        handed << qvfFile(QStringLiteral("full%1.qvf").arg(i, 2, 10, QLatin1Char('0')), 100 + 100 * uint32_t(i));
    const pid_t program = pid_t(first.processId());
    ASSERT_EQ(::kill(program, SIGSTOP), 0);
    struct Resume {
        pid_t pid;
        ~Resume() { ::kill(pid, SIGCONT); }
    } resume{program};
    secondStarts(handed);
    ASSERT_EQ(::kill(program, SIGCONT), 0);

    // Slots 2 to 10 take nine files; the other three are named.
    ASSERT_TRUE(first.seen(QStringLiteral("message:"))) << first.log().toStdString();
    const QString message = first.log().section(QStringLiteral("message:"), 1);
    int opened = 0;
    int named = 0;
    for (const QString& file : handed) {
        const bool open = first.log().contains(QStringLiteral(" opens 1 file(s): ") + file + u'\n');
        const bool inMessage = message.contains(file + u'\r') || message.contains(file + u'\n');
        EXPECT_NE(open, inMessage) << file.toStdString() << "\n" << first.log().toStdString();
        opened += open;
        named += inMessage;
    }
    EXPECT_EQ(opened, 9);
    EXPECT_EQ(named, 3);
    for (int slot = 2; slot <= 10; ++slot)
        EXPECT_TRUE(first.log().contains(QStringLiteral("slot %1 opens 1 file(s)").arg(slot))) << slot;
    // One message for all three, and no hand-off file left. The message holds the poll while it is
    // shown (nothing is taken or named until it is closed): once it is there, the program is ended
    // and its whole output read.
    EXPECT_TRUE(handOffsTaken());
    EXPECT_EQ(first.endedLog().count(QStringLiteral("message:")), 1) << first.log().toStdString();
}

// Settings files a start reads (the group names, the download settings, the main window's place)
// and the lock, each a named pipe nobody writes to or a link to /dev/zero: the start goes on with
// their defaults and its main window opens, without waiting for the pipe.
TEST_F(SingleInstance, SettingsFilesThatAreNoFilesHoldNoStart)
{
    const QString analysis = handOffFolder();
    const QString work = analysis + QStringLiteral("WK/");
    ASSERT_TRUE(QDir().mkpath(work));
    for (const QString& path : {work + QStringLiteral("GName.ini"), work + QStringLiteral("FTPDataSet.ini"),
                                work + QStringLiteral("WindBak0.sys"), analysis + QStringLiteral("plotwise.lock")}) {
        for (const fixtures::NotAFile kind : {fixtures::NotAFile::Pipe, fixtures::NotAFile::ZeroLink}) {
            SCOPED_TRACE(path.toStdString() + (kind == fixtures::NotAFile::Pipe ? " pipe" : " /dev/zero"));
            const fixtures::NotAFileInPlace notAFile(path, kind, std::chrono::seconds(20));
            ProgramRun run(home.path(), {});
            ASSERT_TRUE(run.started());
            EXPECT_TRUE(run.seen(QStringLiteral("slot 1 opens 0 file(s)"), 10000)) << run.log().toStdString();
            EXPECT_FALSE(notAFile.waitedFor());
        }
    }
}

// The lock's place taken by something that is no lock: an empty folder, a file that names no
// owner, or a link to a folder, a device, a file of the user's, a file of the system, to nothing or
// to itself, or to the lock of the program running for another home, is replaced (a link, never
// what it points at): the start runs as the program, opens the file it was given, and
// a later start's file opens in it. A folder with something in it is the user's and stays: a
// start, with a file or without, names it and fails, and hands nothing over that nobody would read.
TEST_F(SingleInstance, ALockThatIsNoFileIsReplacedOrNamed)
{
    QTemporaryDir elsewhere;
    const QString lock = handOffFolder() + QStringLiteral("plotwise.lock");
    const auto link = [&lock](const QString& target) { return QFile::link(target, lock); };
    // A file of the user's that a link in the lock's place points at: it stays byte for byte.
    const QString userFile = elsewhere.filePath(QStringLiteral("notes.txt"));
    const QByteArray userBytes = QByteArrayLiteral("12345 the user's own notes\n");
    {
        QFile f(userFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(userBytes) == userBytes.size());
    }
    struct Case {
        const char* name;
        std::function<bool()> put;
        bool replaced;
        QStringList arguments;
    };
    const QString handed = qvfFile(QStringLiteral("handed.qvf"), 100);
    const QString given = qvfFile(QStringLiteral("given.qvf"), 200);
    // The program running for another home: its lock names a running program.
    QTemporaryDir otherHome;
    ProgramRun other(otherHome.path(), {});
    ASSERT_TRUE(other.seen(QStringLiteral("slot 1 opens 0 file(s)"))) << other.log().toStdString();
    const QString otherLock = fixtures::programAnalysisFolder(otherHome.path()) + QStringLiteral("plotwise.lock");
    const QByteArray otherLockBytes = [&otherLock] {
        QFile f(otherLock);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(otherLockBytes.isEmpty());
    const Case cases[] = {
        {"an empty folder", [&] { return QDir().mkpath(lock); }, true, {}},
        {"a link to a folder", [&] { return link(elsewhere.path()); }, true, {}},
        {"a link to a device", [&] { return link(QStringLiteral("/dev/null")); }, true, {}},
        {"a link to a file of the user's", [&] { return link(userFile); }, true, {}},
        {"a link to a file of the user's, a start given a file", [&] { return link(userFile); }, true, {given}},
        {"a link to a file of the system", [&] { return link(QStringLiteral("/proc/self/status")); }, true, {}},
        {"a link to a file of the system, a start given a file", [&] { return link(QStringLiteral("/proc/self/status")); },
         true, {given}},
        {"a link to the lock of the program running for another home", [&] { return link(otherLock); }, true, {}},
        {"a link to the lock of the program running for another home, a start given a file", [&] { return link(otherLock); },
         true, {given}},
        {"a link to nothing", [&] { return link(lock + QStringLiteral(".gone")); }, true, {}},
        {"a link to nothing, a start given a file", [&] { return link(lock + QStringLiteral(".gone")); }, true, {given}},
        {"a link to itself", [&] { return link(lock); }, true, {}},
        {"an empty file (the machine went off while a start wrote it)", [&] { return QFile(lock).open(QIODevice::WriteOnly); },
         true, {}},
        {"an empty file, a start given a file", [&] { return QFile(lock).open(QIODevice::WriteOnly); }, true, {given}},
        {"a file of other text", [&] { return QFile::copy(userFile, lock); }, true, {}},
        {"a folder holding a file", [&] { return QDir().mkpath(lock) && QFile::copy(handed, lock + QStringLiteral("/kept.qvf")); },
         false, {}},
        {"a folder holding a file, a start given a file",
         [&] { return QDir().mkpath(lock) && QFile::copy(handed, lock + QStringLiteral("/kept.qvf")); }, false, {handed}},
    };
    const auto noHandOff = [this] {
        return QDir(handOffFolder()).entryList({QStringLiteral("*D_Click*")}, QDir::Files | QDir::Hidden).isEmpty();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir().mkpath(handOffFolder()));
        ASSERT_TRUE(c.put());
        {
            ProgramRun run(home.path(), c.arguments);
            ASSERT_TRUE(run.started());
            const QString opened = c.arguments.isEmpty() ? QStringLiteral("slot 1 opens 0 file(s)")
                                                         : QStringLiteral("slot 1 opens 1 file(s): ") + c.arguments.front();
            if (!c.replaced) {
                EXPECT_TRUE(run.finished());
                EXPECT_NE(run.exitCode(), 0);
                EXPECT_TRUE(run.log().contains(lock + QStringLiteral(": "))) << run.log().toStdString();
                EXPECT_TRUE(QFile::exists(lock + QStringLiteral("/kept.qvf")));
                EXPECT_TRUE(noHandOff());
            } else if (run.seen(opened, 5000)) {
                EXPECT_TRUE(QFileInfo(lock).isFile() && !QFileInfo(lock).isSymLink());
                EXPECT_TRUE(noHandOff());
                ProgramRun second(home.path(), {handed});
                EXPECT_TRUE(second.finished());
                EXPECT_EQ(second.exitCode(), 0) << second.log().toStdString();
                EXPECT_TRUE(run.seen(QStringLiteral("slot 2 opens 1 file(s): ") + handed)) << run.log().toStdString();
            } else {
                ADD_FAILURE() << "the start did not run as the program (" << (run.running() ? "still running" : "ended with status ")
                              << (run.running() ? "" : std::to_string(run.exitCode())) << "): " << run.log().toStdString();
                EXPECT_TRUE(noHandOff());
            }
        }
        EXPECT_TRUE(QDir(elsewhere.path()).exists());
        for (const auto& [file, bytes] : {std::pair{userFile, userBytes}, std::pair{otherLock, otherLockBytes}}) {
            QFile kept(file);
            EXPECT_TRUE(!QFileInfo(file).isSymLink() && kept.open(QIODevice::ReadOnly) && kept.readAll() == bytes) << file.toStdString();
        }
        QDir(lock).removeRecursively();
        QFile::remove(lock);
        // Nothing that was moved out of the lock's place is left beside it.
        EXPECT_TRUE(QDir(handOffFolder()).entryList({QStringLiteral(".plotwise.lock*")}, QDir::Files | QDir::Hidden | QDir::System).isEmpty());
    }
}

namespace {

// The program's texts of a language text number, in every language its table has.
QStringList programTexts(int number)
{
    QFile table(QStringLiteral(PLOTWISE_SOURCE_DIR "/resources/langQV.txt"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QStringList fields = QString::fromUtf8(line).trimmed().split(u'\t');
        if (fields.value(0) == QString::number(number))
            return fields.mid(1).filter(QRegularExpression(QStringLiteral(".")));
    }
    return {};
}

} // namespace

// A file on a drive that has stopped answering (a network share whose server is gone): a start
// with it says at once that the file's drive does not answer and runs as the program without it;
// a second start with it says so too and ends, handing nothing over - all while the drive is still
// stopped.
TEST_F(SingleInstance, AFileOnADriveThatDoesNotAnswerIsNamedAtOnce)
{
    fixtures::StuckDrive drive(fixtures::StuckDrive::AnsweringFirst);
    REQUIRE_STUCK_DRIVE(drive);
    const QString file = drive.root() + QStringLiteral("/a.qvf");
    {
        QFile source(qvfFile(QStringLiteral("a.qvf"), 100));
        QFile out(file);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
        const QByteArray bytes = source.readAll();
        ASSERT_EQ(out.write(bytes), bytes.size());
    }
    ASSERT_TRUE(drive.stop()) << drive.reason().toStdString();
    const QStringList notAnswering = programTexts(994);
    ASSERT_FALSE(notAnswering.isEmpty());
    const auto saysSo = [&](ProgramRun& run) {
        if (!run.seen(file + QStringLiteral(": ")))
            return false;
        return std::any_of(notAnswering.begin(), notAnswering.end(),
                           [&](const QString& text) { return run.log().contains(file + QStringLiteral(": ") + text); });
    };
    {
        ProgramRun first(home.path(), {file});
        ASSERT_TRUE(first.started());
        EXPECT_TRUE(saysSo(first)) << first.log().toStdString();
        EXPECT_TRUE(drive.stopped()) << "the start waited on the drive";
    }
    ProgramRun program(home.path(), {});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(program.seen(QStringLiteral("slot 1 opens 0 file(s)"))) << program.log().toStdString();
    ProgramRun second(home.path(), {file}, {}, {QStringLiteral("PLOTWISE_TEST_ANSWER_BOXES=1")}, fixtures::programForTestsPath());
    second.answer(QString()); // the message is closed
    ASSERT_TRUE(second.finished()) << second.log().toStdString();
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(saysSo(second)) << second.log().toStdString();
    EXPECT_TRUE(QDir(handOffFolder()).entryList({QStringLiteral("D_Click*")}, QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_FALSE(program.log().contains(QStringLiteral("slot 2 opens"))) << program.log().toStdString();
    EXPECT_TRUE(drive.stopped()) << "the second start waited on the drive";
}

// The main window closed while a window still loads a large file given on the command line: the
// program neither ends in the middle of the load nor runs on without its main window once the load
// is done (before, it ran on with no main window until its last window was closed). Every window
// and the load's progress stay, and once the load has ended, the file loaded whole, the program
// ends by itself. The program stands still (SIGSTOP) from the load's start until the close is
// asked, so that the close comes in the load's turns.
TEST_F(SingleInstance, TheMainWindowClosedDuringALoadEndsTheProgramOnceTheLoadHasEnded)
{
    const QString csv = files.write(QStringLiteral("large.csv"), fixtures::numericCsv(8, 200000).build());
    const QString closeAsked = home.path() + QStringLiteral("/close");
    ProgramRun run(home.path(), {csv}, {}, {QStringLiteral("PLOTWISE_TEST_CLOSE_FILE=") + closeAsked},
                   fixtures::programForTestsPath());
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.seen(QStringLiteral("slot 1 opens 1 file(s): ") + csv, 60000)) << run.log().toStdString();
    const pid_t pid = pid_t(run.processId());
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    struct Resume {
        pid_t pid;
        ~Resume() { ::kill(pid, SIGCONT); }
    } resume{pid};
    const QString holds = QStringLiteral("slot 1 holds 200000 samples of 8 channels: ") + csv;
    ASSERT_FALSE(run.seen(holds, 300)) << "the load had ended before the close was asked";
    {
        QFile asked(closeAsked);
        ASSERT_TRUE(asked.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::kill(pid, SIGCONT), 0);
    ASSERT_TRUE(run.finished(60000)) << "the program runs on; its close was taken: " << !QFile::exists(closeAsked) << "\n"
                                     << run.log().toStdString();
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(closeAsked)) << "the close was not asked in the program";
    EXPECT_TRUE(run.log().contains(holds)) << run.log().toStdString();
    EXPECT_FALSE(run.log().contains(QStringLiteral("message:"))) << run.log().toStdString();
}
