#include "ftp/FTPFile.h"

#include "platform/files/AtomicFile.h"
#include "platform/ftp/FtpConnection.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <limits>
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
    for (McWinFTP* ftp : {m_client.get(), m_browser.get()}) {
        if (ftp)
            ftp->setTimeouts(connectMs, responseMs, stallMs);
    }
}

std::unique_ptr<McWinFTP> FTPFile::makeClient()
{
    auto ftp = std::make_unique<McWinFTP>();
    ftp->setTimeouts(m_connectMs, m_responseMs, m_stallMs);
    ftp->setCancelCheck([this] { return m_cancel.load(); });
    return ftp;
}

McWinFTP& FTPFile::client()
{
    if (!m_client)
        m_client = makeClient();
    return *m_client;
}

McWinFTP& FTPFile::browser()
{
    if (!m_browser) {
        m_browser = makeClient();
        // Stop is the downloads': the browser's requests end by their timeouts.
        m_browser->setCancelCheck(nullptr);
    }
    return *m_browser;
}

bool FTPFile::stopAndWait(int ms)
{
    requestStop();
    const QDeadlineTimer deadline(ms);
    const bool downloads = m_downloadWorkers.waitIdle(int(deadline.remainingTime()));
    return m_browseWorkers.waitIdle(int(deadline.remainingTime())) && downloads;
}

int32_t FTPFile::GetFile(int row, bool failExists, int32_t transfer)
{
    if (row < 1 || row > FtpSettings::kRecorders)
        return 0;
    // The worker gets its own copy: the settings may change while it runs.
    const FtpRecorder recorder = m_settings.entry(row);
    const int port = m_settings.Port;
    client(); // made on this thread, used by the worker
    return ftpwork::runOffInterface([&] { return downloadRecorder(recorder, port, failExists, transfer); }, &m_downloadWorkers);
}

namespace {

// The time `bytes` take at the least rate (ms).
qint64 transferMs(qint64 bytes, qint64 bytesPerSecond)
{
    const qint64 rate = std::max<qint64>(1, bytesPerSecond);
    return std::min<qint64>(bytes, std::numeric_limits<qint64>::max() / 2000) * 1000 / rate;
}

// The deadline of `bytes` at the least rate, after a floor.
QDeadlineTimer deadlineFor(int floorMs, qint64 bytes, qint64 bytesPerSecond)
{
    return QDeadlineTimer(qint64(floorMs) + transferMs(bytes, bytesPerSecond));
}

QDeadlineTimer earlier(const QDeadlineTimer& a, const QDeadlineTimer& b)
{
    return a.deadlineNSecs() < b.deadlineNSecs() ? a : b;
}

} // namespace

int32_t FTPFile::downloadRecorder(const FtpRecorder& recorder, int port, bool failExists, int32_t transfer)
{
    McWinFTP& ftp = client();
    const QString address = platform::ftp::normalizedIPv4(recorder.IPAddress);
    if (address.isEmpty())
        return 0;
    const DownloadLimits limits = m_limits;
    QDeadlineTimer recorderDeadline(limits.recorderFloorMs);
    ftp.setListingLimits(limits.listing);
    ftp.setDeadline(recorderDeadline);
    ftp.setRemoteHost(address);
    ftp.setRemotePort(port);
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
    // Partial files of a download that was killed are of no use.
    platform::removeStaleTemporariesIn(folder);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    ftp.setDeadline(earlier(recorderDeadline, QDeadlineTimer(limits.fileFloorMs)));
    const std::vector<FtpDirEntry> listing = ftp.ListFolder();
    if (listing.empty() || ftp.lastError() != McWinFTP::kNoMoreFiles)
        return giveUp();
    // Only plain files are fetched: folders, and names that would reach outside the PC folder,
    // are passed over. A file whose local copy has the listed size is not fetched again.
    std::vector<const FtpDirEntry*> wanted;
    qint64 wantedBytes = 0;
    bool anyFile = false;
    for (const FtpDirEntry& entry : listing) {
        if (entry.FileType == 16 || !platform::ftp::isPlainName(entry.FileName))
            continue;
        anyFile = true;
        const QFileInfo info(folder + entry.FileName);
        const qint64 localSize = info.exists() && info.isFile() ? info.size() : 0;
        if (double(localSize) != entry.FileSize) {
            wanted.push_back(&entry);
            wantedBytes += qint64(std::max(0.0, entry.FileSize));
        }
    }
    // The recorder's floor counts from its start (connecting and listing included), its files'
    // bytes at the least rate come on top.
    recorderDeadline += transferMs(wantedBytes, limits.minBytesPerSecond);
    for (const FtpDirEntry* entry : wanted) {
        if (m_cancel.exchange(false))
            return giveUp();
        const qint64 size = qint64(std::max(0.0, entry->FileSize));
        ftp.setDeadline(earlier(recorderDeadline, deadlineFor(limits.fileFloorMs, size, limits.minBytesPerSecond)));
        if (ftp.GetFile(*entry, folder + entry->FileName, failExists, transfer) == 0) {
            m_cancel = false;
            return giveUp();
        }
    }
    ftp.CloseSession();
    return anyFile ? 1 : 0;
}

bool FTPFile::FTPConectTEST(const QString& address, const QString& password)
{
    browser();
    // What the worker reads is copied first: the settings may change while it runs.
    const int port = m_settings.Port;
    const auto listing = m_limits.listing;
    return ftpwork::runOffInterface(
        [&] {
            McWinFTP& ftp = browser();
            const QString normalized = platform::ftp::normalizedIPv4(address);
            ftp.setRemoteHost(normalized.isEmpty() ? address.trimmed() : normalized);
            ftp.setRemotePort(port);
            ftp.setUser(kAnonymous);
            ftp.setPassword(password);
            ftp.setPassiveFlag(false);
            ftp.setListingLimits(listing);
            ftp.OpenSession();
            return ftp.connected();
        },
        &m_browseWorkers);
}

std::vector<FtpDirEntry> FTPFile::remoteListing(bool* atRoot)
{
    browser();
    return ftpwork::runOffInterface([&] { return browser().ListFolder(atRoot); }, &m_browseWorkers);
}

QString FTPFile::CurDir()
{
    browser();
    return ftpwork::runOffInterface([&] { return browser().CurDir(); }, &m_browseWorkers);
}

void FTPFile::setCurDir(const QString& folder)
{
    browser();
    ftpwork::runOffInterface(
        [&] {
            browser().setCurDir(folder);
            return 0;
        },
        &m_browseWorkers);
}

void FTPFile::closeDownloadConnection()
{
    // A client a worker still uses stays: that worker closes its own connection.
    if (m_client && !m_downloadWorkers.busy()) {
        m_client->CloseSession();
        m_client.reset();
    }
}

void FTPFile::closeBrowseConnection()
{
    if (m_browser && !m_browseWorkers.busy()) {
        m_browser->CloseSession();
        m_browser.reset();
    }
}

void FTPFile::FTPConectClose()
{
    closeDownloadConnection();
    closeBrowseConnection();
}

void FTPFile::FTPConect(int row)
{
    if (row < 1 || row > FtpSettings::kRecorders)
        return;
    const FtpRecorder recorder = m_settings.entry(row);
    const int port = m_settings.Port;
    const int floorMs = m_limits.fileFloorMs;
    client();
    ftpwork::runOffInterface(
        [&] {
            McWinFTP& ftp = client();
            ftp.setRemoteHost(platform::ftp::normalizedIPv4(recorder.IPAddress));
            ftp.setRemotePort(port);
            ftp.setUser(kAnonymous);
            ftp.setPassword(recorder.Password);
            ftp.setDeadline(QDeadlineTimer(floorMs));
            ftp.OpenSession();
            ftp.CloseSession();
            return 0;
        },
        &m_downloadWorkers);
}

void FTPFile::FTPDataInit()
{
    ::FTPDataInit(m_settings);
}

void FTPFile::FTPDataFi()
{
    const QString path = FtpSettingsPath();
    m_fileUnread = !::FTPDataFi(m_settings, path) && QFileInfo::exists(path);
}

bool FTPFile::FTPDataFo()
{
    // A file that could not be read is not replaced by what the program holds without it.
    if (m_fileUnread)
        return false;
    return ::FTPDataFo(m_settings, FtpSettingsPath());
}
