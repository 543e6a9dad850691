#pragma once
// A real FTP server on the loopback interface for the tests (Debian's python3-pyftpdlib, run by
// tests/ftp/ftp_server.py): it serves a temporary folder at a free port, lets the anonymous user
// read and an optional named user write. Stopped (killed) when the object goes.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class LoopbackFtpServer {
public:
    explicit LoopbackFtpServer(const QString& user = QString(), const QString& password = QString())
    {
        QString python = QStringLiteral("/usr/bin/python3");
        if (!QFile::exists(python))
            python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        QStringList arguments = {QStringLiteral(PLOTWISE_SOURCE_DIR "/tests/ftp/ftp_server.py"), m_root.path()};
        if (!user.isEmpty())
            arguments << user << password;
        m_process.setProgram(python);
        m_process.setArguments(arguments);
        m_process.start();
        if (m_process.waitForStarted(10000) && m_process.waitForReadyRead(15000))
            m_port = m_process.readLine().trimmed().toInt();
    }
    ~LoopbackFtpServer() { stop(); }

    // Whether the server runs (scripts/install-deps installs python3-pyftpdlib).
    bool running() const { return m_port > 0; }
    QString failure() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }
    int port() const { return m_port; }
    // The folder it serves.
    QString root() const { return m_root.path(); }
    // Writes a file of `size` bytes (or the given content) under the served folder.
    void addFile(const QString& relative, const QByteArray& content)
    {
        const QString path = m_root.path() + u'/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    void addFolder(const QString& relative) { QDir().mkpath(m_root.path() + u'/' + relative); }
    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

private:
    QTemporaryDir m_root;
    QProcess m_process;
    int m_port = 0;
};

#define REQUIRE_FTP_SERVER(server)                                                                                     \
    ASSERT_TRUE((server).running()) << "no loopback FTP server (python3-pyftpdlib): " << (server).failure().toStdString()
