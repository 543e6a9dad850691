#pragma once
// The program's FTP client: one connection to one server at a time, the current remote folder,
// a listing read entry by entry, single-file transfers both ways, rename, delete, make and remove
// folder. The recorder download engine owns one and the FTP file manager another.
//
// Failures: no operation throws. Every failure raises FTPFrr(code, text) inside the failing call
// and gives a result of 0 (transfers and file operations), an empty CurDir, no connection after
// OpenSession, or SearchEnd from a listing. The codes: 12003 the server answered with an error
// reply (the text is that reply), 12007 the server name was not resolved, 18 the end of a listing
// (never raised), others as platform/ftp/FtpConnection.h lists them. The end of a listing never
// raises the event.
//
// Names: every entry of a listing carries the bytes the server listed (FileNameBytes); the
// operations that take an entry send those bytes back, whatever their encoding, while FileName is
// only for showing. Operations taking a text name are for names the user typed.
//
// Limits: a listing larger than its limits fails (platform::ftp::kListingTooLarge); a deadline,
// when set, ends every operation that runs past it (platform::ftp::kTimeout).
//
// One object is used by one thread at a time (the engine runs its downloads on a worker thread);
// FTPFrr is emitted on the thread that made the call.

#include "platform/ftp/FtpConnection.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One entry of a remote listing as the client hands it out.
struct FtpDirEntry {
    QString FileName;          // as shown
    QByteArray FileNameBytes;  // as listed; what the operations on this entry send
    double FileSize = 0; // bytes
    QDateTime FileDate;  // as listed, without time-zone conversion
    int32_t FileType = 0; // 16 for a folder, else 0
    bool SearchEnd = true;
};

class McWinFTP : public QObject {
    Q_OBJECT
public:
    // The reply of a server error and the end-of-listing code.
    static constexpr int32_t kServerError = 12003;
    static constexpr int32_t kNameNotResolved = 12007;
    static constexpr int32_t kNoMoreFiles = 18;

    McWinFTP();
    ~McWinFTP() override;

    QString RemoteHost() const { return m_options.host; }
    void setRemoteHost(const QString& host) { m_options.host = host; }
    int32_t RemotePort() const { return m_options.port; }
    void setRemotePort(int32_t port) { m_options.port = port; }
    QString User() const { return m_options.user; }
    void setUser(const QString& user) { m_options.user = user; }
    QString Password() const { return m_options.password; }
    void setPassword(const QString& password) { m_options.password = password; }
    bool PassiveFlag() const { return m_options.passive; }
    void setPassiveFlag(bool passive) { m_options.passive = passive; }
    QString ClassName() const { return QStringLiteral("McWinFTP Class Module"); }
    QString Version() const { return QStringLiteral("0.9 b"); }

    // Whether a connection is open (the connection handle is not 0).
    bool connected() const;
    // The current remote folder ("/" at the root); empty (with the event) when none is open.
    QString CurDir();
    // Changes the remote folder, relative to the current one: one leading "/" or "\" is dropped;
    // ".." goes up. A failure raises the event and leaves the folder unchanged.
    void setCurDir(const QString& folder);

    const FtpDirEntry& RemoteFile() const { return m_entry; }

    void OpenSession();
    void CloseSession();
    // Transfers: nTransfer 1 ASCII, anything else binary. Nonzero on success.
    int32_t PutFile(const QString& localFile, const QString& remoteFile, int32_t nTransfer);
    // Waits 50 ms (transferPauseMs), then fetches; a server error reply is tried again, five
    // attempts in all.
    int32_t GetFile(const QString& remoteFile, const QString& localFile, bool failExists, int32_t nTransfer);
    int32_t GetFile(const FtpDirEntry& remoteFile, const QString& localFile, bool failExists, int32_t nTransfer);
    int32_t RenameFile(const QString& existing, const QString& newName);
    int32_t RenameFile(const FtpDirEntry& existing, const QString& newName);
    int32_t DeleteFile(const QString& remoteFile);
    int32_t DeleteFile(const FtpDirEntry& remoteFile);
    int32_t CreateDir(const QString& remoteDir);
    int32_t RemoveDir(const QString& remoteDir);
    int32_t RemoveDir(const FtpDirEntry& remoteDir);
    // Enters the listed folder `folder` of the current folder; a failure raises the event and
    // leaves the folder unchanged.
    void EnterDir(const FtpDirEntry& folder);
    // Starts a listing of the current folder ("*.*" or "*" every entry, else a case-insensitive
    // wildcard pattern) and fills RemoteFile with its first entry.
    void FindFile(const QString& pattern);
    void NextFile();
    // The whole current folder, read with FindFile("*.*") and NextFile to its end, in the
    // server's order: a listing that fails or breaks off gives what was read until then.
    // `atRoot` tells whether the folder is "/" (false without a connection).
    std::vector<FtpDirEntry> ListFolder(bool* atRoot = nullptr);

    // The code of the last failure of this object (0 after a success), for callers that judge by
    // results but must tell a failed listing from an empty one.
    int32_t lastError() const { return m_lastError; }
    // What the last failure was (a refused login, a timeout, a lost connection ...; None after a
    // success and at the end of a listing) and its text as the connection gave it (the server's
    // reply, the system's reason a local file could not be written), for the download's log.
    platform::ftp::Failure lastFailure() const { return m_lastFailure; }
    const QString& lastErrorText() const { return m_lastErrorText; }
    // Asked while waiting for the server and between blocks of a transfer: true stops the
    // operation (it fails with the cancel code).
    void setCancelCheck(std::function<bool()> cancelled);
    // The connection's timeouts (milliseconds); tests shorten them.
    void setTimeouts(int connectMs, int responseMs, int stallMs);
    // The pause before each fetch (50 ms); tests of many files shorten it.
    void setTransferPauseMs(int ms) { m_transferPauseMs = ms; }
    int transferPauseMs() const { return m_transferPauseMs; }
    // The time by which every following operation must end (none: only the timeouts hold).
    void setDeadline(std::optional<QDeadlineTimer> deadline);
    void setListingLimits(const platform::ftp::ListingLimits& limits);

signals:
    void FTPFrr(int32_t ErrNumber, const QString& ErrString);

private:
    // Runs one operation on the open connection: 1, or 0 with the event.
    int32_t remoteOperation(const std::function<bool(platform::ftp::Connection&)>& operation);
    void raiseError(int32_t code, const QString& text, platform::ftp::Failure failure);
    void raiseConnectionError();
    void clearError();
    void fillEntry();
    int32_t getFile(const std::function<bool(platform::ftp::Connection&)>& download);

    std::unique_ptr<platform::ftp::Connection> m_connection;
    // Address, login, mode and timeouts of the next OpenSession.
    platform::ftp::ConnectionOptions m_options;
    FtpDirEntry m_entry;
    std::vector<platform::ftp::RemoteEntry> m_listing;
    size_t m_next = 0;
    int32_t m_lastError = 0;
    platform::ftp::Failure m_lastFailure = platform::ftp::Failure::None;
    QString m_lastErrorText;
    std::function<bool()> m_cancelled;
    std::optional<QDeadlineTimer> m_deadline;
    platform::ftp::ListingLimits m_limits;
    int m_transferPauseMs = 50;
};
