#include "ftp/FTPFile.h"

#include "ftp/OffInterface.h"
#include "platform/ftp/FtpConnection.h"

#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <cmath>
#include <thread>

namespace {

const QString kAnonymous = QStringLiteral("anonymous");

} // namespace

FTPFile::FTPFile(QObject* parent) : QObject(parent)
{
    FTPDataInit();
}

FTPFile::~FTPFile() = default;

void FTPFile::setTimeouts(int connectMs, int responseMs, int stallMs)
{
    m_connectMs = connectMs;
    m_responseMs = responseMs;
    m_stallMs = stallMs;
    if (m_client)
        m_client->setTimeouts(connectMs, responseMs, stallMs);
}

McWinFTP& FTPFile::client()
{
    if (!m_client) {
        m_client = std::make_unique<McWinFTP>();
        m_client->setTimeouts(m_connectMs, m_responseMs, m_stallMs);
        m_client->setCancelCheck([this] { return m_cancel.load(); });
    }
    return *m_client;
}

int32_t FTPFile::GetFile(int row, bool failExists, int32_t transfer)
{
    if (row < 1 || row > FtpSettings::kRecorders)
        return 0;
    client(); // made on this thread, used by the worker
    return ftpwork::runOffInterface([&] { return downloadRecorder(row, failExists, transfer); });
}

int32_t FTPFile::downloadRecorder(int row, bool failExists, int32_t transfer)
{
    const FtpRecorder& recorder = m_settings.entry(row);
    McWinFTP& ftp = client();
    const QString address = platform::ftp::normalizedIPv4(recorder.IPAddress);
    if (address.isEmpty())
        return 0;
    ftp.setRemoteHost(address);
    ftp.setRemotePort(m_settings.Port);
    ftp.setUser(kAnonymous);
    ftp.setPassword(recorder.Password);
    ftp.setPassiveFlag(false);
    ftp.OpenSession();
    if (!ftp.connected()) {
        m_cancel = false;
        return 0;
    }
    const auto giveUp = [&ftp] {
        ftp.CloseSession();
        return int32_t(0);
    };
    // The remote folder, level by level; a level that cannot be entered fails the recorder.
    for (const QString& level : recorder.QVDir.split(u'/', Qt::SkipEmptyParts)) {
        ftp.setCurDir(level);
        if (ftp.lastError() != 0)
            return giveUp();
    }
    const QString folder = recorder.PCDir.endsWith(u'/') ? recorder.PCDir : recorder.PCDir + u'/';
    QDir().mkpath(folder);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    ftp.FindFile(QStringLiteral("*.*"));
    if (ftp.RemoteFile().SearchEnd && ftp.lastError() != McWinFTP::kNoMoreFiles)
        return giveUp();
    int32_t result = 0;
    while (!ftp.RemoteFile().SearchEnd) {
        const FtpDirEntry entry = ftp.RemoteFile();
        // Only plain files are fetched: folders, and names that would reach outside the PC
        // folder, are passed over.
        if (entry.FileType != 16 && platform::ftp::isPlainName(entry.FileName)) {
            const QString local = folder + entry.FileName;
            const QFileInfo info(local);
            const qint64 localSize = info.exists() && info.isFile() ? info.size() : 0;
            if (double(localSize) == entry.FileSize) {
                result = 1;
            } else {
                if (m_cancel.exchange(false))
                    return giveUp();
                result = ftp.GetFile(entry.FileName, local, failExists, transfer) != 0 ? 1 : 0;
                if (result == 0) {
                    m_cancel = false;
                    break;
                }
            }
        }
        ftp.NextFile();
    }
    ftp.CloseSession();
    return result;
}

bool FTPFile::FTPConectTEST(const QString& address, const QString& password)
{
    client();
    return ftpwork::runOffInterface([&] {
        McWinFTP& ftp = client();
        const QString normalized = platform::ftp::normalizedIPv4(address);
        ftp.setRemoteHost(normalized.isEmpty() ? address.trimmed() : normalized);
        ftp.setRemotePort(m_settings.Port);
        ftp.setUser(kAnonymous);
        ftp.setPassword(password);
        ftp.setPassiveFlag(false);
        ftp.OpenSession();
        return ftp.connected();
    });
}

std::vector<FtpDirEntry> FTPFile::remoteListing(bool* atRoot)
{
    client();
    return ftpwork::runOffInterface([&] { return client().ListFolder(atRoot); });
}

QString FTPFile::CurDir()
{
    return ftpwork::runOffInterface([&] { return client().CurDir(); });
}

void FTPFile::setCurDir(const QString& folder)
{
    client();
    ftpwork::runOffInterface([&] {
        client().setCurDir(folder);
        return 0;
    });
}

void FTPFile::FTPConectClose()
{
    if (m_client)
        m_client->CloseSession();
    m_client.reset();
}

void FTPFile::FTPConect(int row)
{
    if (row < 1 || row > FtpSettings::kRecorders)
        return;
    client();
    ftpwork::runOffInterface([&] {
        McWinFTP& ftp = client();
        ftp.setRemoteHost(platform::ftp::normalizedIPv4(m_settings.entry(row).IPAddress));
        ftp.setRemotePort(m_settings.Port);
        ftp.setUser(kAnonymous);
        ftp.setPassword(m_settings.entry(row).Password);
        ftp.OpenSession();
        ftp.CloseSession();
        return 0;
    });
}

void FTPFile::FTPDataInit()
{
    ::FTPDataInit(m_settings);
}

void FTPFile::FTPDataFi()
{
    ::FTPDataFi(m_settings, FtpSettingsPath());
}

void FTPFile::FTPDataFo()
{
    ::FTPDataFo(m_settings, FtpSettingsPath());
}
