/*
 * Wraps one platform::ftp::Connection and turns its results into return values, a remembered last
 * error and the FTPFrr signal. OpenSession builds a new connection from the stored options, cancel
 * check, deadline and listing limits. File operations run through remoteOperation or getFile,
 * which end in either clearError or raiseConnectionError. A listing is fetched whole by FindFile,
 * filtered into m_listing and then handed out one entry at a time in m_entry, with m_next as the
 * index of the entry that follows.
 */
#include "ftp/McWinFTP.h"

#include <QRegularExpression>

#include <chrono>
#include <thread>

namespace {

constexpr int kGetAttempts = 5;

// The texts of the two failures the client names itself.
const QString& nameNotResolvedText()
{
    static const QString text = QStringLiteral("サーバー名を解決できませんでした。");
    return text;
}

const QString& genericErrorText()
{
    static const QString text = QStringLiteral("エラーが発生しています。");
    return text;
}

bool matchesPattern(const QString& name, const QString& pattern)
{
    // "*.*" has to be caught here, because as a real wildcard it demands a dot and would leave out
    // a name such as README. Other patterns must fit the whole name: "*.txt" takes A.TXT but not
    // a.txt.bak.
    if (pattern.isEmpty() || pattern == QLatin1String("*") || pattern == QLatin1String("*.*"))
        return true;
    const QRegularExpression expression(QRegularExpression::wildcardToRegularExpression(pattern),
                                        QRegularExpression::CaseInsensitiveOption);
    return expression.match(name).hasMatch();
}

} // namespace

McWinFTP::McWinFTP() = default;

McWinFTP::~McWinFTP()
{
    CloseSession();
}

bool McWinFTP::connected() const
{
    return m_connection && m_connection->isOpen();
}

// Like the deadline and the listing limits below, the check is both stored and passed on: the open
// connection takes it at once, and OpenSession gives it to the next one.
void McWinFTP::setCancelCheck(std::function<bool()> cancelled)
{
    m_cancelled = std::move(cancelled);
    if (m_connection)
        m_connection->setCancelCheck(m_cancelled);
}

void McWinFTP::setDeadline(std::optional<QDeadlineTimer> deadline)
{
    m_deadline = deadline;
    if (m_connection)
        m_connection->setDeadline(deadline);
}

void McWinFTP::setListingLimits(const platform::ftp::ListingLimits& limits)
{
    m_limits = limits;
    if (m_connection)
        m_connection->setListingLimits(limits);
}

// These go into the options only, which are read by open(), so a change takes effect at the next
// OpenSession.
void McWinFTP::setTimeouts(int connectMs, int responseMs, int stallMs)
{
    m_options.connectTimeoutMs = connectMs;
    m_options.responseTimeoutMs = responseMs;
    m_options.stallTimeoutMs = stallMs;
}

// The error is stored before the signal goes out, so a slot can already read lastError(). The end
// of a listing only sets SearchEnd and returns, leaving 18 as the last error. The signal's text is
// cut to 255 characters, while lastErrorText() keeps the full one.
void McWinFTP::raiseError(int32_t code, const QString& text, platform::ftp::Failure failure)
{
    m_lastError = code;
    m_lastFailure = failure;
    m_lastErrorText = text;
    if (code == kNoMoreFiles) {
        m_entry.SearchEnd = true;
        return;
    }
    QString message = code == kNameNotResolved ? nameNotResolvedText() : text.left(255);
    if (message.isEmpty())
        message = genericErrorText();
    emit FTPFrr(code, message);
}

void McWinFTP::clearError()
{
    m_lastError = 0;
    m_lastFailure = platform::ftp::Failure::None;
    m_lastErrorText.clear();
}

void McWinFTP::raiseConnectionError()
{
    if (m_connection)
        raiseError(m_connection->errorCode(), m_connection->errorText(), m_connection->failure());
    else
        raiseError(platform::ftp::kNotConnected, QString(), platform::ftp::Failure::Other);
}

void McWinFTP::OpenSession()
{
    clearError();
    m_connection = std::make_unique<platform::ftp::Connection>();
    m_connection->setCancelCheck(m_cancelled);
    m_connection->setDeadline(m_deadline);
    m_connection->setListingLimits(m_limits);
    if (!m_connection->open(m_options)) {
        // The error is read from the connection, so this must come before the reset.
        raiseConnectionError();
        m_connection.reset();
    }
}

// Can be called without a session, as the destructor may do. The last error and m_entry are left
// as they are.
void McWinFTP::CloseSession()
{
    m_listing.clear();
    m_next = 0;
    if (m_connection)
        m_connection->close();
    m_connection.reset();
}

QString McWinFTP::CurDir()
{
    if (!connected()) {
        raiseConnectionError();
        return QString();
    }
    return m_connection->currentFolder();
}

void McWinFTP::setCurDir(const QString& folder)
{
    // "\DATA\LOG" becomes "DATA/LOG". Only one leading separator is dropped, so a second one would
    // remain.
    QString relative = folder;
    if (relative.startsWith(u'/') || relative.startsWith(u'\\'))
        relative.remove(0, 1);
    relative.replace(u'\\', u'/');
    if (!connected()) {
        raiseConnectionError();
        return;
    }
    if (m_connection->changeFolder(relative))
        clearError();
    else
        raiseConnectionError();
}

int32_t McWinFTP::PutFile(const QString& localFile, const QString& remoteFile, int32_t nTransfer)
{
    return remoteOperation([&](platform::ftp::Connection& c) { return c.upload(localFile, remoteFile, nTransfer == 1); });
}

int32_t McWinFTP::GetFile(const QString& remoteFile, const QString& localFile, bool failExists, int32_t nTransfer)
{
    return getFile([&](platform::ftp::Connection& c) { return c.download(remoteFile, localFile, failExists, nTransfer == 1); });
}

int32_t McWinFTP::GetFile(const FtpDirEntry& remoteFile, const QString& localFile, bool failExists, int32_t nTransfer)
{
    return getFile([&](platform::ftp::Connection& c) {
        return c.download(remoteFile.FileNameBytes, localFile, failExists, nTransfer == 1);
    });
}

int32_t McWinFTP::getFile(const std::function<bool(platform::ftp::Connection&)>& download)
{
    // The pause is made once for each call and not between the attempts below.
    std::this_thread::sleep_for(std::chrono::milliseconds(m_transferPauseMs));
    if (!connected()) {
        raiseConnectionError();
        return 0;
    }
    for (int attempt = 1; attempt <= kGetAttempts; ++attempt) {
        if (download(*m_connection)) {
            clearError();
            return 1;
        }
        // Only an error reply from the server is worth asking again; a timeout, a cancel or a
        // local failure ends the loop at once. The error is raised after the loop, so five failed
        // attempts give one event.
        if (m_connection->errorCode() != kServerError)
            break;
    }
    raiseConnectionError();
    return 0;
}

int32_t McWinFTP::remoteOperation(const std::function<bool(platform::ftp::Connection&)>& operation)
{
    // connected() comes first, so the pointer is not followed when it is null. A missing
    // connection and a failed operation then take the same way out.
    if (connected() && operation(*m_connection)) {
        clearError();
        return 1;
    }
    raiseConnectionError();
    return 0;
}

int32_t McWinFTP::RenameFile(const QString& existing, const QString& newName)
{
    return remoteOperation([&](platform::ftp::Connection& c) { return c.rename(existing, newName); });
}

int32_t McWinFTP::RenameFile(const FtpDirEntry& existing, const QString& newName)
{
    return remoteOperation([&](platform::ftp::Connection& c) { return c.rename(existing.FileNameBytes, newName); });
}

int32_t McWinFTP::DeleteFile(const QString& remoteFile)
{
    return remoteOperation([&](platform::ftp::Connection& c) { return c.removeFile(remoteFile); });
}

int32_t McWinFTP::DeleteFile(const FtpDirEntry& remoteFile)
{
    return remoteOperation([&](platform::ftp::Connection& c) { return c.removeFile(remoteFile.FileNameBytes); });
}

int32_t McWinFTP::RemoveDir(const FtpDirEntry& remoteDir)
{
    return remoteOperation([&](platform::ftp::Connection& c) { return c.removeFolder(remoteDir.FileNameBytes); });
}

void McWinFTP::EnterDir(const FtpDirEntry& folder)
{
    // The result is dropped; a caller learns of a failure through FTPFrr or lastError().
    remoteOperation([&](platform::ftp::Connection& c) { return c.enterFolder(folder.FileNameBytes); });
}

int32_t McWinFTP::CreateDir(const QString& remoteDir)
{
    return remoteOperation([&](platform::ftp::Connection& c) { return c.makeFolder(remoteDir); });
}

int32_t McWinFTP::RemoveDir(const QString& remoteDir)
{
    return remoteOperation([&](platform::ftp::Connection& c) { return c.removeFolder(remoteDir); });
}

void McWinFTP::fillEntry()
{
    // The caller must have made sure that m_next is below the size of m_listing.
    const platform::ftp::RemoteEntry& entry = m_listing[m_next++];
    m_entry.SearchEnd = false;
    // The shown name ends at the first null character, while FileNameBytes keeps all the bytes for
    // later operations.
    m_entry.FileName = entry.name.section(QChar(0), 0, 0);
    m_entry.FileNameBytes = entry.rawName;
    m_entry.FileSize = double(entry.size);
    m_entry.FileDate = entry.modified;
    m_entry.FileType = entry.folder ? 16 : 0;
}

void McWinFTP::FindFile(const QString& pattern)
{
    m_entry = FtpDirEntry{};
    m_entry.SearchEnd = false;
    m_listing.clear();
    m_next = 0;
    std::vector<platform::ftp::RemoteEntry> all;
    if (!connected() || !m_connection->list(all)) {
        raiseConnectionError();
        // Needed because raiseError sets SearchEnd only for the end-of-listing code. Without it
        // the loop in ListFolder would go on after a failed listing.
        m_entry.SearchEnd = true;
        return;
    }
    clearError();
    for (platform::ftp::RemoteEntry& entry : all) {
        if (matchesPattern(entry.name, pattern))
            m_listing.push_back(std::move(entry));
    }
    // An empty result leaves 18 as the last error and a failed listing the connection's code, so
    // the two can be told apart.
    if (m_listing.empty()) {
        raiseError(kNoMoreFiles, QString(), platform::ftp::Failure::None);
        return;
    }
    fillEntry();
}

void McWinFTP::NextFile()
{
    // Calls after the end do nothing. The last entry's fields stay in m_entry; only SearchEnd has
    // changed.
    if (m_entry.SearchEnd)
        return;
    if (m_next >= m_listing.size()) {
        raiseError(kNoMoreFiles, QString(), platform::ftp::Failure::None);
        return;
    }
    fillEntry();
}

std::vector<FtpDirEntry> McWinFTP::ListFolder(bool* atRoot)
{
    // connected() is tested first so that CurDir does not raise an event of its own; without a
    // connection FindFile below raises the only one.
    if (atRoot)
        *atRoot = connected() && CurDir() == QLatin1String("/");
    std::vector<FtpDirEntry> entries;
    // With two entries FindFile gives the first, NextFile the second, and the next call sets
    // SearchEnd and ends the loop. After a complete listing lastError() is therefore 18 and not 0.
    for (FindFile(QStringLiteral("*.*")); !m_entry.SearchEnd; NextFile())
        entries.push_back(m_entry);
    return entries;
}
