#pragma once
// Real starts of the program built beside the tests: each start runs with its folders under a
// temporary home, on the offscreen platform, with the slot and message logs on, and its output is
// collected. A start still running when the test ends is ended.

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTest>

namespace fixtures {

inline QString programPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/plotwise");
}

// The program's folders under a temporary home; the slot and message logs on.
inline QProcessEnvironment programEnvironment(const QString& home)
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

// The analysis folder (hand-off files, the lock) of a start under this home.
inline QString programAnalysisFolder(const QString& home)
{
    return home + QStringLiteral("/data/Plotwise/Plotwise/analysis/");
}

// One start of the program, its output collected; ended when the test ends.
class ProgramRun {
public:
    // `folder`: the start's working folder (this process's when empty).
    ProgramRun(const QString& home, const QStringList& args, const QString& folder = {})
    {
        m_process.setProcessEnvironment(programEnvironment(home));
        if (!folder.isEmpty())
            m_process.setWorkingDirectory(folder);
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
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool started() { return m_process.waitForStarted(10000); }
    bool finished(int ms = 15000) { return m_process.waitForFinished(ms); }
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

} // namespace fixtures
