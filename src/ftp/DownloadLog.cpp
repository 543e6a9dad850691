#include "ftp/DownloadLog.h"

#include "foundation/SharedState.h"
#include "platform/files/TextFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cstdio>
#include <optional>

Q_LOGGING_CATEGORY(lcDownload, "plotwise.download")

QString DownloadLogPath()
{
    return gPath[4].isEmpty() ? QString() : gPath[4] + QStringLiteral("download.log");
}

QString DownloadLogBackupPath()
{
    const QString path = DownloadLogPath();
    return path.isEmpty() ? QString() : path + QStringLiteral(".1");
}

void LogDownload(const QString& line)
{
    // One entry a line, whatever a server's reply held.
    QString text = line;
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    qCWarning(lcDownload).noquote() << text;
    const QString path = DownloadLogPath();
    if (path.isEmpty())
        return;
    const QByteArray entry =
        (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u' ' + text + u'\n').toUtf8();
    const QFileInfo info(path);
    // The rename replaces the older log in one step.
    if (info.exists() && info.size() + entry.size() > kDownloadLogLimit)
        std::rename(QFile::encodeName(path).constData(), QFile::encodeName(DownloadLogBackupPath()).constData());
    const qint64 before = QFileInfo(path).size();
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(entry) == entry.size() && file.flush())
        return;
    file.close();
    // A drive that takes a file only in one pass from its start (the FAT driver of FUSE) refuses
    // a line added to it: the log is written anew, with the line, in one pass.
    if (const std::optional<QByteArray> log = platform::readFileUpTo(path, kDownloadLogLimit))
        platform::writeFileAtomic(path, log->left(before) + entry);
}
