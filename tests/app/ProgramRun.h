#pragma once
// Real starts of the program built beside the tests: each start runs with its folders under a
// temporary home, on the offscreen platform, with the slot, message and hand-off logs on and the
// log of what a window holds once its files were opened, and its output is collected. A start
// still running when the test ends is ended, and one still running when the test program ends
// (killed, crashed or at its time limit) is killed with it (fixtures/ChildEnds.h).

#include "fixtures/ChildEnds.h"
#include "fixtures/RecorderFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace fixtures {

inline QString programPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/plotwise");
}

// The program built for the tests beside it (tests/programs/ProgramForTests.cpp): the program as
// shipped with the seams the variables PLOTWISE_TEST_* of its environment ask for (its main window
// closed once a file appears, its message boxes answered from its standard input, its lock made
// slowly); the shipped program reads none of them.
inline QString programForTestsPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/plotwise_for_tests");
}

// The program's folders under a temporary home; the slot, message, hand-off and holds logs on.
inline QProcessEnvironment programEnvironment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"),
               QStringLiteral("plotwise.slots.info=true\nplotwise.messages.info=true\nplotwise.handoff.info=true\n"
                              "plotwise.holds.info=true"));
    return env;
}

// The analysis folder (hand-off files, the lock) of a start under this home.
inline QString programAnalysisFolder(const QString& home)
{
    return home + QStringLiteral("/data/Plotwise/Plotwise/analysis/");
}

// One start of the program, its output collected; ended when the test ends.
class ProgramRun {
public:
    // `folder`: the start's working folder (this process's when empty); `environment`: more
    // variables, each "NAME=value"; `program`: the program started.
    ProgramRun(const QString& home, const QStringList& args, const QString& folder = {}, const QStringList& environment = {},
               const QString& program = programPath())
    {
        QProcessEnvironment env = programEnvironment(home);
        for (const QString& variable : environment)
            env.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
        m_process.setProcessEnvironment(env);
        if (!folder.isEmpty())
            m_process.setWorkingDirectory(folder);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        endWithThisProgram(m_process);
        m_process.start(program, args);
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
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Whether the start began (also when it has ended since).
    bool started()
    {
        return m_process.waitForStarted(10000) ||
               (m_process.state() == QProcess::NotRunning && m_process.error() != QProcess::FailedToStart);
    }
    // Whether the start has ended within the time (also when it had ended before).
    bool finished(int ms = 15000)
    {
        return m_process.waitForFinished(ms) ||
               (m_process.state() == QProcess::NotRunning && m_process.error() != QProcess::FailedToStart);
    }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    int exitCode() const { return m_process.exitCode(); }
    qint64 processId() const { return m_process.processId(); }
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
    // Ends the start (as a signal from the system does, without a word to the program) and gives
    // its whole output.
    const QString& endedLog()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
        return log();
    }
    // A line to the start's standard input.
    void answer(const QString& line) { m_process.write((line + u'\n').toLocal8Bit()); }
    // The output so far.
    const QString& log()
    {
        m_log += QString::fromLocal8Bit(m_process.readAll());
        return m_log;
    }

private:
    QProcess m_process;
    QString m_log;
};

// Waits until each start has either ended or runs as the program (its first window has opened),
// and gives those that run as the program, and those still running when the time is up.
inline std::vector<ProgramRun*> programsAmong(const std::vector<std::unique_ptr<ProgramRun>>& runs, int ms = 60000)
{
    const QString opened = QStringLiteral("slot 1 opens ");
    std::vector<ProgramRun*> programs;
    (void)QTest::qWaitFor(
        [&] {
            programs.clear();
            bool decided = true;
            for (const auto& run : runs) {
                const bool program = run->seen(opened, 0);
                if (!program && run->running())
                    decided = false;
                if (program || run->running())
                    programs.push_back(run.get());
            }
            return decided;
        },
        ms);
    return programs;
}

// Tests of real starts: skipped where the program is not built beside them; they hand the starts
// small recorder files.
class ProgramStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFile::exists(programPath()))
            GTEST_SKIP() << "the program is not built beside the tests";
    }
    // A QVF file of one channel and two samples.
    QString qvfFile(const QString& name, uint32_t start)
    {
        QvfFile qvf;
        qvf.channels.resize(1);
        qvf.samples = {{{.code = 1}}, {{.code = 2}}};
        qvf.start = start;
        return files.write(name, qvf.build());
    }

    RecorderFolder files;
};

} // namespace fixtures
