// The real starts the tests make end with the test program that made them, however it ends: a
// test program killed with a start of the program running leaves no program behind.
#include "ProgramRun.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

// What tells a process apart from a later one of the same number: its start, in clock ticks after
// the boot (the 22nd field of /proc/PID/stat); nothing once it has ended (gone, or a zombie).
std::optional<QByteArray> runningSince(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The fields after the name, which is in parentheses and may hold spaces: the state is the
    // first of them (the 3rd field), the start the 20th (the 22nd field).
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20 || fields[0] == "Z" || fields[0] == "X")
        return std::nullopt;
    return fields[19];
}

class ProgramRunEnds : public fixtures::ProgramStartTest {};

} // namespace

// This test program, run once more with this test alone as a helper, starts the program and is
// killed (SIGKILL: no destructor of its runs): the program it started ends within seconds.
TEST_F(ProgramRunEnds, AStartEndsWhenItsTestProgramIsKilled)
{
    const char* helperHome = "PLOTWISE_PROGRAM_RUN_HELPER_HOME";
    if (const QString home = qEnvironmentVariable(helperHome); !home.isEmpty()) {
        fixtures::ProgramRun run(home, {});
        ASSERT_TRUE(run.started());
        std::printf("program %lld started\n", run.processId());
        std::fflush(stdout);
        for (;;)
            ::pause(); // until killed
    }

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The killed test program cannot remove its temporary folders: they go in one of this test's.
    QTemporaryDir helperTemp;
    ASSERT_TRUE(helperTemp.isValid());
    QProcess helper;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(helperHome), home.path());
    env.insert(QStringLiteral("TMPDIR"), helperTemp.path());
    helper.setProcessEnvironment(env);
    helper.setProcessChannelMode(QProcess::MergedChannels);
    fixtures::endWithThisProgram(helper);
    helper.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=ProgramRunEnds.AStartEndsWhenItsTestProgramIsKilled")});
    QString log;
    static const QRegularExpression started(QStringLiteral("program (\\d+) started\n"));
    QRegularExpressionMatch said;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            helper.waitForReadyRead(50);
            log += QString::fromLocal8Bit(helper.readAll());
            said = started.match(log);
            return said.hasMatch() || helper.state() == QProcess::NotRunning;
        },
        60000));
    ASSERT_TRUE(said.hasMatch()) << log.toStdString();
    const qint64 program = said.captured(1).toLongLong();
    const std::optional<QByteArray> since = runningSince(program);
    ASSERT_TRUE(since) << "the program ended before its test program was killed: " << log.toStdString();

    ASSERT_EQ(::kill(pid_t(helper.processId()), SIGKILL), 0);
    ASSERT_TRUE(helper.waitForFinished(30000));
    const bool ended = QTest::qWaitFor([&] { return runningSince(program) != since; }, 20000);
    EXPECT_TRUE(ended) << "the program still runs after its test program was killed";
    if (!ended)
        ::kill(pid_t(program), SIGKILL);
}
