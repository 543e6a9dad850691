// Real starts of the program: a second start hands its files to the running one and ends, several
// second starts at once each get their files opened, and a named pipe on the command line is
// refused with a message instead of hanging the start.
#include "fixtures/DamagedFiles.h"
#include "fixtures/FileFixtures.h"
#include "fixtures/RecorderFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <QLockFile>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/mount.h>

namespace {

QString programPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/plotwise");
}

// The program's folders under a temporary home; the slot and message logs on.
QProcessEnvironment programEnvironment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"),
               QStringLiteral("plotwise.slots.info=true\nplotwise.messages.info=true"));
    return env;
}

// One start of the program, its output collected; ended when the test ends.
class ProgramRun {
public:
    ProgramRun(const QString& home, const QStringList& args)
    {
        m_process.setProcessEnvironment(programEnvironment(home));
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(programPath(), args);
    }
    ~ProgramRun()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool started() { return m_process.waitForStarted(10000); }
    bool finished(int ms = 15000) { return m_process.waitForFinished(ms); }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    int exitCode() const { return m_process.exitCode(); }
    // Whether the output shows the text within the time.
    bool seen(const QString& text, int ms = 15000)
    {
        return QTest::qWaitFor(
            [&] {
                m_process.waitForReadyRead(50);
                m_log += QString::fromLocal8Bit(m_process.readAll());
                return m_log.contains(text);
            },
            ms);
    }
    const QString& log() const { return m_log; }

private:
    QProcess m_process;
    QString m_log;
};

class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFile::exists(programPath()))
            GTEST_SKIP() << "the program is not built beside the tests";
    }
    QString qvfFile(const QString& name, uint32_t start)
    {
        fixtures::QvfFile qvf;
        qvf.channels.resize(1);
        qvf.start = start;
        return files.write(name, qvf.build());
    }
    QString handOffFolder() const { return home.path() + QStringLiteral("/data/Plotwise/Plotwise/analysis/"); }

    QTemporaryDir home;
    fixtures::RecorderFolder files;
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
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return QDir(handOffFolder()).entryList({QStringLiteral("D_Click*")}, QDir::Files | QDir::Hidden).isEmpty();
        },
        5000));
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
    // The starts that found the program running end; the one that is the program stays.
    ProgramRun* program = nullptr;
    for (auto& run : runs) {
        if (run->finished(program ? 15000 : 3000)) {
            EXPECT_EQ(run->exitCode(), 0) << run->log().toStdString();
        } else {
            ASSERT_EQ(program, nullptr) << "two starts run as the program";
            program = run.get();
        }
    }
    ASSERT_NE(program, nullptr);
    for (const QString& file : handed)
        EXPECT_TRUE(program->seen(QStringLiteral("opens 1 file(s): ") + file, 10000)) << program->log().toStdString();
    for (int slot = 1; slot <= 5; ++slot)
        EXPECT_TRUE(program->log().contains(QStringLiteral("slot %1 opens 1 file(s)").arg(slot))) << slot;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return QDir(handOffFolder()).entryList({QStringLiteral("D_Click*")}, QDir::Files | QDir::Hidden).isEmpty();
        },
        5000));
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
    EXPECT_TRUE(second.seen(handOffFolder() + QStringLiteral("D_Click.ini: ") + qt_error_string(ENOSPC), 1000))
        << second.log().toStdString();
    EXPECT_TRUE(QDir(handOffFolder()).entryList({QStringLiteral("*D_Click*")}, QDir::Files | QDir::Hidden).isEmpty());
}
