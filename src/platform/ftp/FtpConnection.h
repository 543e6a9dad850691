#pragma once
// One FTP connection to one server, over libcurl (the only place that includes it): log in,
// change the remote folder, list it, fetch and send single files, rename, delete, make and
// remove folders. The current remote folder is tracked here as a path below the folder the login
// lands in; every request walks to it level by level (CWD per level), which old recorders
// understand. Recorders are old servers: EPSV and EPRT are never tried, the address a server
// gives in its passive reply is ignored (its control address is used), no proxy is used, and
// every step has a connect, response and stall timeout.
//
// Failures: every operation answers false and leaves an error code and text (error()). The codes
// are those the callers know from the original platform: kServerError (12003, the server answered
// with an error reply; the text is that reply), kNameNotResolved (12007), kCannotConnect (12029),
// kTimeout (12002), kConnectionAborted (12030), kCancelled (12017), kFileExists (80),
// kInvalidName (123, a name with folder parts, control characters or "."/".."), kInternalError
// (12004, libcurl could not be loaded, or had no memory for a connection), kLocalFile (5, the
// local file could not be read or written), kListingTooLarge (8, a listing past its limits). A
// listing is read up to a limit of bytes and entries; an operation may be given a deadline, after
// which it ends with kTimeout however slowly the server keeps sending. Each failure is also named
// by what it was (failure(): the deadline, a timeout, a refused login, a lost connection ...),
// taken from the result of the request that failed and its server's reply; the error text says
// it in words (a write error with the system's reason, the server's reply), never a message the
// library left from an earlier, harmless step of the same request. Nothing is ever logged; the
// password is kept only in memory.
//
// Local files: a download's bytes go into a temporary file beside the target, which is renamed
// over the target once whole, so a failed or cancelled download leaves the old file as it was
// (the stale temporary files of a folder are removed at the connection's first download into it).
// On a disk of this machine the transfer writes them itself; on a drive that may stop answering
// (a network share, a program's drive through FUSE) they are handed to a worker thread of the
// connection's (kept from file to file, platform/files/DriveWrite.h DriveWorkers) that writes
// them; an upload's local file is read a piece ahead on a thread of its own
// (platform/files/DriveCall.h). So a local drive that stops answering fails the transfer within
// about a second (Failure::DriveNotAnswering, the text naming the file) and never holds the
// connection's thread; what waits on the drive goes on alone until the drive answers, writing
// nothing more (a later download has another worker).
//
// Remote names: a listing keeps each name as the bytes the server sent (`rawName`) beside the
// text shown (`name`, decoded as UTF-8 when valid, else in the ANSI code page). Operations on a
// listed entry take those bytes and send them back unchanged; names typed by the user go out as
// UTF-8 in paths of requests and in the ANSI code page in commands.
//
// One object must not be used from two threads at once; it may be used from any one thread.

#include <QByteArray>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::ftp {

inline constexpr int kFileExists = 80;
inline constexpr int kInvalidName = 123;
inline constexpr int kLocalFile = 5;
inline constexpr int kListingTooLarge = 8;
inline constexpr int kTimeout = 12002;
inline constexpr int kServerError = 12003;
inline constexpr int kInternalError = 12004;
inline constexpr int kNameNotResolved = 12007;
inline constexpr int kCancelled = 12017;
inline constexpr int kCannotConnect = 12029;
inline constexpr int kConnectionAborted = 12030;
inline constexpr int kNotConnected = 12031;

// One entry of a remote folder listing.
struct RemoteEntry {
    QString name;       // as shown
    QByteArray rawName; // as the server listed it
    int64_t size = 0;
    QDateTime modified; // as the listing gives it, no time-zone conversion; invalid when unknown
    bool folder = false;
};

// One line of a LIST reply (Unix "ls -l" style or DOS/IIS style) as an entry; nothing for lines
// that are no entry ("total 12", blank lines). `now` settles the year of Unix dates given without
// one (the latest such date not more than a day ahead of now).
std::optional<RemoteEntry> parseListLine(const QString& line, const QDateTime& now);

// A whole LIST reply as entries, in the server's order (lines that are no entry, "." and ".."
// left out). The names keep the listed bytes; the structure of a line is read byte by byte, so a
// name in any encoding survives unchanged.
std::vector<RemoteEntry> parseListing(const QByteArray& reply, const QDateTime& now);

// Whether `name` is a plain remote file or folder name: not empty, no "/" or "\", no control
// characters, not "." or "..".
bool isPlainName(const QString& name);
// The same for the bytes of a listed name (a byte 0x5C may be part of a double-byte character).
bool isPlainRawName(const QByteArray& name);

// A dotted IPv4 address with each octet as a plain decimal number ("192.168.001.010" and
// " 10. 0. 0. 1" give "192.168.1.10" and "10.0.0.1"); empty when the text is not four octets of
// 0..255. Octets are always read as decimal, never as octal.
QString normalizedIPv4(const QString& text);

// What a failure was.
enum class Failure {
    None,
    Cancelled,       // the cancel check asked to stop
    DeadlinePassed,  // the deadline of setDeadline passed
    TimedOut,        // the server sent no reply or no byte within the response or stall timeout
    NotReached,      // no connection: the name is not resolved, the server refuses it or does not
                     // answer it within the connect timeout
    LoginRefused,    // the server refused the user or the password
    ConnectionLost,  // the connection broke off
    ServerRefused,   // the server answered a request with an error reply (the error text)
    LocalFile,       // the local file could not be read or written (the error text says why)
    DriveNotAnswering, // the local file's drive gave no answer within the bound of
                       // platform/files/DriveWrite.h (the error text names the file)
    ListingTooLarge, // the listing passed its limits
    Other,           // a name that is no plain name, no connection open, the library unusable
};

struct ConnectionOptions {
    QString host; // host name or dotted IPv4 address
    int port = 21;
    QString user;
    QString password;
    bool passive = false;
    int connectTimeoutMs = 10000;
    int responseTimeoutMs = 30000;
    // A transfer that moves no byte for this long is given up.
    int stallTimeoutMs = 30000;
};

// The most a listing may hold; a larger one fails with kListingTooLarge.
struct ListingLimits {
    qint64 maxBytes = 16 * 1024 * 1024;
    qint64 maxEntries = 100000;
};

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Asked between blocks of every transfer and while waiting for the server; true ends the
    // operation with kCancelled.
    void setCancelCheck(std::function<bool()> cancelled);
    // The time by which every following operation must end (none: only the timeouts hold).
    void setDeadline(std::optional<QDeadlineTimer> deadline);
    void setListingLimits(const ListingLimits& limits);

    // Connects and logs in; false when the server cannot be reached or refuses the login. The
    // remote folder starts at the folder the login lands in.
    bool open(const ConnectionOptions& options);
    void close();
    bool isOpen() const;

    // The current remote folder as an absolute path ("/" at the server's root).
    QString currentFolder() const;
    // Changes the remote folder: a relative path of "/"-separated levels ("DATA", "DATA/LOG",
    // "..", "../"); false (folder unchanged) when a level does not exist.
    bool changeFolder(const QString& relative);
    // Enters the listed folder `rawName` of the current folder.
    bool enterFolder(const QByteArray& rawName);

    // Lists the current remote folder ("." and ".." are left out).
    bool list(std::vector<RemoteEntry>& entries);

    // Fetches the file `name` of the current remote folder to `localPath`. failIfExists: an
    // existing local file fails the transfer (kFileExists). ascii: ASCII transfer type.
    bool download(const QString& name, const QString& localPath, bool failIfExists, bool ascii);
    bool download(const QByteArray& rawName, const QString& localPath, bool failIfExists, bool ascii);
    // Sends `localPath` as `name` into the current remote folder.
    bool upload(const QString& localPath, const QString& name, bool ascii);
    bool rename(const QString& from, const QString& to);
    bool rename(const QByteArray& rawFrom, const QString& to);
    bool removeFile(const QString& name);
    bool removeFile(const QByteArray& rawName);
    bool makeFolder(const QString& name);
    bool removeFolder(const QString& name);
    bool removeFolder(const QByteArray& rawName);

    int errorCode() const;
    QString errorText() const;
    Failure failure() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform::ftp
