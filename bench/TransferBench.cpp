// Files fetched and copied, one measure a run (bench/transfers_old_new.sh runs an old and a new
// build of it in turns): a recorder's download of FILES files of BYTES bytes each from the loopback
// FTP server of the tests (tests/ftp/ftp_server.py, Debian's python3-pyftpdlib) into an empty PC
// folder, or a copy of FILES such files into an empty folder by the shell file operation. Prints
// the wall time of the download (GetFile) or of the copy (win32CopyFiles) alone, and exits
// non-zero when not every file arrived whole.
// Usage: bench_transfers download|copy [FILES [PARENT [BYTES]]]
//   PARENT: where the folders are made (default /dev/shm, a memory drive: the files' syncs cost
//   nothing there, so the program's own work shows; a folder on a disk shows what the user waits).
//   BYTES: the size of each file (default 4096: many small files; 52428800 with FILES 1 is one
//   large file).

#include "foundation/clsCommon.h"
#include "foundation/clsConst.h"
#include "foundation/clsLibrary.h"
#include "ftp/FTPFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

qsizetype gFileBytes = 4096;

QByteArray contentOf(int i)
{
    QByteArray bytes(gFileBytes, char('a' + i % 26));
    bytes.replace(0, 8, QByteArray::number(i).rightJustified(8, '0'));
    return bytes;
}

// Writes `count` files T000000.QVF... into `folder`.
bool writeFiles(const QString& folder, int count)
{
    if (!QDir().mkpath(folder))
        return false;
    for (int i = 0; i < count; ++i) {
        QFile file(folder + QStringLiteral("/T%1.QVF").arg(i, 6, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly) || file.write(contentOf(i)) != gFileBytes)
            return false;
    }
    return true;
}

// Whether `folder` holds exactly the `count` files writeFiles made, whole, and nothing else.
bool holdsFiles(const QString& folder, int count)
{
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (names.size() != count)
        return false;
    for (int i = 0; i < count; ++i) {
        QFile file(folder + QStringLiteral("/T%1.QVF").arg(i, 6, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::ReadOnly) || file.readAll() != contentOf(i))
            return false;
    }
    return true;
}

int download(int count, const QString& parent)
{
    QTemporaryDir served(parent + QStringLiteral("/bench-served-XXXXXX"));
    QTemporaryDir pc(parent + QStringLiteral("/bench-pc-XXXXXX"));
    if (!served.isValid() || !pc.isValid() || !writeFiles(served.filePath(QStringLiteral("DATA")), count))
        return 2;
    // The system's Python, which has the server's library (as the tests' server takes it).
    QString python = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(python))
        python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    QProcess server;
    server.start(python, {QStringLiteral(PLOTWISE_SOURCE_DIR "/tests/ftp/ftp_server.py"), served.path(),
                                             QStringLiteral("--lifetime"), QStringLiteral("600")});
    if (!server.waitForStarted(10000) || !server.waitForReadyRead(15000)) {
        std::fprintf(stderr, "no loopback FTP server (python3-pyftpdlib)\n");
        return 2;
    }
    const int port = server.readLine().trimmed().toInt();

    gConst = std::make_unique<clsConst>();
    gCommon = std::make_unique<clsCommon>();
    int result = 0;
    {
        FTPFile engine;
        engine.setTimeouts(10000, 10000, 10000);
        engine.setTransferPauseMs(0);
        DownloadLimits limits;
        limits.minBytesPerSecond = 64 * 1024 * 1024;
        engine.setDownloadLimits(limits);
        engine.settings().Port = port;
        FtpRecorder& recorder = engine.settings().entry(1);
        recorder.Tag = QStringLiteral("REC1");
        recorder.IPAddress = QStringLiteral("127.000.000.001");
        recorder.Password = QStringLiteral("guest");
        recorder.QVDir = QStringLiteral("DATA");
        recorder.PCDir = pc.path();

        QElapsedTimer clock;
        clock.start();
        const int32_t fetched = engine.GetFile(1);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (fetched != 1 || !holdsFiles(pc.path(), count)) {
            std::fprintf(stderr, "the download failed: %s\n", qPrintable(engine.lastOutcome().detail));
            result = 1;
        }
        std::printf("download %d files: %.1f ms\n", count, ms);
    }
    gCommon.reset();
    gConst.reset();
    server.kill();
    server.waitForFinished(5000);
    return result;
}

int copy(int count, const QString& parent)
{
    QTemporaryDir from(parent + QStringLiteral("/bench-from-XXXXXX"));
    QTemporaryDir to(parent + QStringLiteral("/bench-to-XXXXXX"));
    if (!from.isValid() || !to.isValid() || !writeFiles(from.path(), count))
        return 2;
    clsLibrary library;
    QStringList names; // every file of the folder
    QElapsedTimer clock;
    clock.start();
    const int32_t copied = library.win32CopyFiles(nullptr, from.path(), to.path(), names, 0, QStringLiteral("*"));
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    std::printf("copy %d files: %.1f ms\n", count, ms);
    if (copied != 0 || !holdsFiles(to.path(), count)) {
        std::fprintf(stderr, "the copy failed: %d\n", int(copied));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString what = args.value(1);
    const int count = args.size() > 2 ? args[2].toInt() : 3000;
    const QString parent = args.size() > 3 ? args[3] : QStringLiteral("/dev/shm");
    if (args.size() > 4)
        gFileBytes = args[4].toLongLong();
    if (count <= 0 || gFileBytes < 8 || (what != QLatin1String("download") && what != QLatin1String("copy"))) {
        std::fprintf(stderr, "usage: bench_transfers download|copy [FILES [PARENT [BYTES]]]\n");
        return 2;
    }
    return what == QLatin1String("download") ? download(count, parent) : copy(count, parent);
}
