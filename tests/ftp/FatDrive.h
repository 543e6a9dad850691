#pragma once
// A real FAT file system for the tests, as a memory card or a USB drive gives one: a small image
// made by mkfs.vfat (Debian's dosfstools) in a temporary folder, mounted through FUSE by fusefat
// (no kernel module needed; scripts/install-deps installs both). It refuses ":", "?", "*", '"',
// "<", ">" and "|" in names and ignores case, as such drives do. Where the machine allows no
// mount (no /dev/fuse, a container without the right, a missing program) mounted() is false and
// reason() tells why, for the test to skip with.
//
// The drive is unmounted and its image removed when the object goes; the FUSE process also goes
// (and so unmounts) when the test program dies.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

class FatDrive {
public:
    FatDrive()
    {
        const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (fuse < 0) {
            m_reason = QStringLiteral("/dev/fuse cannot be opened: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        ::close(fuse);
        const QStringList system = {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin")};
        const QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.vfat"), system);
        const QString fusefat = QStandardPaths::findExecutable(QStringLiteral("fusefat"), system);
        m_fusermount = QStandardPaths::findExecutable(QStringLiteral("fusermount"), system);
        if (mkfs.isEmpty() || fusefat.isEmpty() || m_fusermount.isEmpty()) {
            m_reason = QStringLiteral("mkfs.vfat, fusefat or fusermount is missing (dosfstools, fusefat)");
            return;
        }
        const QString image = m_folder.filePath(QStringLiteral("drive.img"));
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(16 * 1024 * 1024)) {
            m_reason = QStringLiteral("the image cannot be made in ") + m_folder.path();
            return;
        }
        file.close();
        QProcess format;
        // No volume label: fusefat would list it as a file of the root folder.
        format.start(mkfs, {image});
        if (!format.waitForFinished(30000) || format.exitCode() != 0) {
            m_reason = QStringLiteral("mkfs.vfat failed: ") + QString::fromLocal8Bit(format.readAllStandardError());
            return;
        }
        m_mountPoint = m_folder.filePath(QStringLiteral("drive"));
        QDir().mkpath(m_mountPoint);
        struct stat before {};
        ::stat(QFile::encodeName(m_mountPoint).constData(), &before);
        // In the foreground, single-threaded, writable; it ends (and so unmounts) with the test
        // program however that ends.
        m_process.setProgram(fusefat);
        m_process.setArguments({QStringLiteral("-f"), QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("rw+"), image, m_mountPoint});
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        // fusefat traces every request: into a file, for a pipe nobody reads while a test waits on
        // the drive would stop fusefat and the test with it.
        const QString trace = m_folder.filePath(QStringLiteral("fusefat.log"));
        m_process.setStandardOutputFile(trace);
        m_process.setStandardErrorFile(trace, QIODevice::Append);
        m_process.start();
        if (!m_process.waitForStarted(10000)) {
            m_reason = QStringLiteral("fusefat does not start: ") + m_process.errorString();
            return;
        }
        // The mount is there when the folder lies on another device; fusefat ends when it cannot
        // mount.
        for (int wait = 0; wait < 3000 && m_process.state() == QProcess::Running; ++wait) {
            struct stat now {};
            if (::stat(QFile::encodeName(m_mountPoint).constData(), &now) == 0 && now.st_dev != before.st_dev) {
                m_mounted = true;
                return;
            }
            QThread::msleep(10);
        }
        QFile log(trace);
        m_reason = QStringLiteral("fusefat did not mount the image: ") +
                   QString::fromLocal8Bit(log.open(QIODevice::ReadOnly) ? log.read(4096) : QByteArray());
    }
    ~FatDrive()
    {
        if (m_mounted) {
            if (QProcess::execute(m_fusermount, {QStringLiteral("-u"), m_mountPoint}) != 0)
                QProcess::execute(m_fusermount, {QStringLiteral("-u"), QStringLiteral("-z"), m_mountPoint});
        }
        if (m_process.state() != QProcess::NotRunning) {
            if (!m_mounted || !m_process.waitForFinished(10000)) {
                m_process.terminate();
                if (!m_process.waitForFinished(5000))
                    m_process.kill();
                m_process.waitForFinished(5000);
            }
        }
    }
    FatDrive(const FatDrive&) = delete;
    FatDrive& operator=(const FatDrive&) = delete;

    bool mounted() const { return m_mounted; }
    QString reason() const { return m_reason; }
    // The root folder of the drive.
    QString root() const { return m_mountPoint; }

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    QString m_fusermount;
    QString m_mountPoint;
    QString m_reason;
    bool m_mounted = false;
};

#define REQUIRE_FAT_DRIVE(drive)                                                                                       \
    if (!(drive).mounted())                                                                                            \
    GTEST_SKIP() << "no FAT drive can be mounted here: " << (drive).reason().toStdString()
