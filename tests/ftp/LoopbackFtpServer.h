#pragma once
// A real FTP server on the loopback interface for the tests (Debian's python3-pyftpdlib, run by
// tests/ftp/ftp_server.py): it serves a temporary folder at a free port, lets the anonymous user
// read and an optional named user write. Names are served as their bytes on disk. Options make a
// hostile server: one that trickles every listing and file, lists a folder without end, hangs or
// breaks off in the middle of every file, or refuses every login.
// Stopped (killed) when the object goes; it stops by itself after a few minutes in any case.

#include "fixtures/ChildEnds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <filesystem>
#include <system_error>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

struct LoopbackFtpOptions {
    QString host = QStringLiteral("127.0.0.1"); // a loopback address
    int port = 0;                               // 0: a free one
    int writeLimit = 0;                         // bytes a second of every transfer; 0: no limit
    QString endlessFolder;                      // folders of this name list without end
    QByteArray listedOnly;                      // every folder lists a file of this name first,
                                                // which is not on disk
    int stallAfter = -1;                        // every file stops after this many bytes, its
                                                // connections left open
    int dropAfter = -1;                         // every file's connections close after this many bytes
    bool refuseLogin = false;                   // every login is refused, the reply quoting the
                                                // password given
};

// A server on `host` (at `port`) with the given hostile behaviour.
inline LoopbackFtpOptions serverAt(const QString& host, int port, LoopbackFtpOptions options = {})
{
    options.host = host;
    options.port = port;
    return options;
}

// A server that sends every listing and file at about `bytesPerSecond`.
inline LoopbackFtpOptions tricklingServer(int bytesPerSecond, const QString& host = QStringLiteral("127.0.0.1"), int port = 0)
{
    LoopbackFtpOptions options;
    options.host = host;
    options.port = port;
    options.writeLimit = bytesPerSecond;
    return options;
}

// A server whose folders named `folder` list without end.
inline LoopbackFtpOptions endlessListingServer(const QString& folder)
{
    LoopbackFtpOptions options;
    options.endlessFolder = folder;
    return options;
}

class LoopbackFtpServer {
public:
    explicit LoopbackFtpServer(const QString& user = QString(), const QString& password = QString(),
                               const LoopbackFtpOptions& options = {})
    {
        QString python = QStringLiteral("/usr/bin/python3");
        if (!QFile::exists(python))
            python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        QStringList arguments = {QStringLiteral(PLOTWISE_SOURCE_DIR "/tests/ftp/ftp_server.py"), m_root.path()};
        if (!user.isEmpty())
            arguments << user << password;
        arguments << QStringLiteral("--host") << options.host << QStringLiteral("--port") << QString::number(options.port)
                  << QStringLiteral("--lifetime") << QStringLiteral("240");
        if (options.writeLimit > 0)
            arguments << QStringLiteral("--write-limit") << QString::number(options.writeLimit);
        if (!options.endlessFolder.isEmpty())
            arguments << QStringLiteral("--endless") << options.endlessFolder;
        if (!options.listedOnly.isEmpty())
            arguments << QStringLiteral("--listed") << QFile::decodeName(options.listedOnly);
        if (options.stallAfter >= 0)
            arguments << QStringLiteral("--stall-after") << QString::number(options.stallAfter);
        if (options.dropAfter >= 0)
            arguments << QStringLiteral("--drop-after") << QString::number(options.dropAfter);
        if (options.refuseLogin)
            arguments << QStringLiteral("--refuse-login");
        m_process.setProgram(python);
        m_process.setArguments(arguments);
        fixtures::endWithThisProgram(m_process);
        m_process.start();
        if (m_process.waitForStarted(10000) && m_process.waitForReadyRead(15000))
            m_port = m_process.readLine().trimmed().toInt();
    }
    ~LoopbackFtpServer()
    {
        stop();
        // The served folder may hold names in another encoding, which QTemporaryDir cannot name:
        // it goes by its bytes.
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(m_root.path()).toStdString()), ignored);
    }

    // Whether the server runs (scripts/install-deps installs python3-pyftpdlib).
    bool running() const { return m_port > 0; }
    QString failure() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }
    int port() const { return m_port; }
    // The folder it serves.
    QString root() const { return m_root.path(); }
    // Writes a file of `size` bytes (or the given content) under the served folder.
    void addFile(const QString& relative, const QByteArray& content)
    {
        addFileBytes(QFile::encodeName(relative), content);
    }
    // The same with the name as raw bytes (a name in any encoding; its folders must be UTF-8).
    void addFileBytes(const QByteArray& relative, const QByteArray& content)
    {
        const QByteArray path = QFile::encodeName(m_root.path()) + '/' + relative;
        QDir().mkpath(QFile::decodeName(path.left(path.lastIndexOf('/'))));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::write(fd, content.constData(), size_t(content.size())), ssize_t(content.size()));
        ::close(fd);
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
