#include "platform/ftp/FtpConnection.h"

#include "platform/codepage/CodePage.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/DriveCall.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <curl/curl.h>

#include <dlfcn.h>

#include <algorithm>
#include <cerrno>

namespace platform::ftp {

namespace {

// libcurl is opened with the first connection that logs in, not at the program's start: a
// session that never speaks FTP does not load it and the libraries it stands on (TLS, Kerberos,
// LDAP, SSH), which cost the start-up several milliseconds and megabytes. Thread-safe; loaded
// once for the program's life.
struct CurlApi {
    CURLcode (*global_init)(long) = nullptr;
    CURL* (*easy_init)() = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
    void (*easy_reset)(CURL*) = nullptr;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
    CURLcode (*easy_perform)(CURL*) = nullptr;
    const char* (*easy_strerror)(CURLcode) = nullptr;
    curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
    void (*slist_free_all)(curl_slist*) = nullptr;
    QString failure; // why the library cannot be used; empty when it can
};

template <typename F>
bool resolve(void* library, const char* name, F& function)
{
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

const CurlApi& curlApi()
{
    static const CurlApi api = [] {
        CurlApi a;
        // The library's ABI name, the one the header is made for.
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            a.failure = QStringLiteral("libcurl cannot be loaded: ") + QString::fromLocal8Bit(dlerror());
            return a;
        }
        const bool all = resolve(library, "curl_global_init", a.global_init) && resolve(library, "curl_easy_init", a.easy_init) &&
                         resolve(library, "curl_easy_cleanup", a.easy_cleanup) && resolve(library, "curl_easy_reset", a.easy_reset) &&
                         resolve(library, "curl_easy_setopt", a.easy_setopt) &&
                         resolve(library, "curl_easy_getinfo", a.easy_getinfo) &&
                         resolve(library, "curl_easy_perform", a.easy_perform) &&
                         resolve(library, "curl_easy_strerror", a.easy_strerror) &&
                         resolve(library, "curl_slist_append", a.slist_append) &&
                         resolve(library, "curl_slist_free_all", a.slist_free_all);
        if (!all) {
            a.failure = QStringLiteral("libcurl lacks a function this program uses");
            return a;
        }
        const CURLcode init = a.global_init(CURL_GLOBAL_DEFAULT);
        if (init != CURLE_OK)
            a.failure = QStringLiteral("libcurl could not start: ") + QString::fromUtf8(a.easy_strerror(init));
        return a;
    }();
    return api;
}

int monthOf(const QString& token)
{
    static const char* const kMonths[12] = {"jan", "feb", "mar", "apr", "may", "jun",
                                            "jul", "aug", "sep", "oct", "nov", "dec"};
    if (token.size() != 3)
        return 0;
    const QString lower = token.toLower();
    for (int m = 0; m < 12; ++m) {
        if (lower == QLatin1String(kMonths[m]))
            return m + 1;
    }
    return 0;
}

bool allDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (!c.isDigit())
            return false;
    }
    return true;
}

struct Token {
    QString text;
    qsizetype end = 0; // index just past the token in the line
};

// Blanks between the fields of a line: only the ASCII ones, so that a byte of a name read as
// Latin-1 (0x85, 0xA0) never splits it.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

std::vector<Token> tokensOf(const QString& line)
{
    std::vector<Token> tokens;
    qsizetype i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        const qsizetype start = i;
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        if (i > start)
            tokens.push_back({line.mid(start, i - start), i});
    }
    return tokens;
}

// "drwxr-xr-x 2 owner group 4096 Jan  5 12:00 name" and its variants (no group, a year instead
// of the time, symbolic links shown as "name -> target").
std::optional<RemoteEntry> parseUnixLine(const QString& line, const QDateTime& now)
{
    static const QString kTypes = QStringLiteral("-dlbcps");
    if (line.size() < 10 || !kTypes.contains(line[0]))
        return std::nullopt;
    const std::vector<Token> tokens = tokensOf(line);
    for (size_t m = 2; m + 3 < tokens.size(); ++m) {
        const int month = monthOf(tokens[m].text);
        if (month == 0 || !allDigits(tokens[m - 1].text) || !allDigits(tokens[m + 1].text))
            continue;
        const int day = tokens[m + 1].text.toInt();
        const QString& when = tokens[m + 2].text;
        int year = 0;
        QTime time(0, 0);
        if (allDigits(when) && when.size() == 4) {
            year = when.toInt();
        } else {
            time = QTime::fromString(when.size() == 4 ? u'0' + when : when, QStringLiteral("HH:mm"));
            if (!time.isValid())
                continue;
            year = now.date().year();
            const QDate date(year, month, day);
            if (date.isValid() && QDateTime(date, time) > now.addDays(1))
                --year;
        }
        RemoteEntry entry;
        bool sizeOk = false;
        entry.size = tokens[m - 1].text.toLongLong(&sizeOk);
        if (!sizeOk)
            continue;
        const qsizetype nameStart = tokens[m + 2].end + 1;
        if (nameStart >= line.size())
            return std::nullopt;
        entry.name = line.mid(nameStart);
        if (line[0] == u'l') {
            const qsizetype arrow = entry.name.indexOf(QStringLiteral(" -> "));
            if (arrow > 0)
                entry.name.truncate(arrow);
        }
        entry.folder = line[0] == u'd';
        const QDate date(year, month, day);
        if (date.isValid())
            entry.modified = QDateTime(date, time);
        return entry;
    }
    return std::nullopt;
}

// "01-31-24  10:05AM       <DIR>          name" or "01-31-2024  22:05  12345 name".
std::optional<RemoteEntry> parseDosLine(const QString& line)
{
    static const QRegularExpression kDos(QStringLiteral(
        R"(^(\d{2})-(\d{2})-(\d{2}|\d{4})\s+(\d{1,2}):(\d{2})\s*([AaPp][Mm])?\s+(<DIR>|\d+)\s+(.+)$)"));
    const QRegularExpressionMatch match = kDos.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    int year = match.captured(3).toInt();
    if (match.captured(3).size() == 2)
        year += year < 70 ? 2000 : 1900;
    int hour = match.captured(4).toInt();
    const QString half = match.captured(6).toUpper();
    if (half == QLatin1String("PM") && hour < 12)
        hour += 12;
    if (half == QLatin1String("AM") && hour == 12)
        hour = 0;
    RemoteEntry entry;
    entry.name = match.captured(8);
    entry.folder = match.captured(7) == QLatin1String("<DIR>");
    if (!entry.folder)
        entry.size = match.captured(7).toLongLong();
    const QDate date(year, match.captured(1).toInt(), match.captured(2).toInt());
    const QTime time(hour, match.captured(5).toInt());
    if (date.isValid() && time.isValid())
        entry.modified = QDateTime(date, time);
    return entry;
}

// Every byte but the unreserved characters of a URL as %XX, so the server gets the bytes back.
QByteArray percentEncoded(const QByteArray& bytes)
{
    static const char kHex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == '-' ||
            byte == '.' || byte == '_' || byte == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

// The cause a local file's failure names when its drive gave no answer.
const QString kDriveNotAnswering = QStringLiteral("the drive does not answer");

bool validHost(const QString& host)
{
    if (host.isEmpty() || host.size() > 253)
        return false;
    for (QChar c : host) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.' && c != u'-')
            return false;
    }
    return true;
}

} // namespace

std::optional<RemoteEntry> parseListLine(const QString& rawLine, const QDateTime& now)
{
    QString line = rawLine;
    while (line.endsWith(u'\r') || line.endsWith(u'\n'))
        line.chop(1);
    if (line.trimmed().isEmpty())
        return std::nullopt;
    std::optional<RemoteEntry> entry = parseUnixLine(line, now);
    if (!entry)
        entry = parseDosLine(line);
    return entry;
}

std::vector<RemoteEntry> parseListing(const QByteArray& reply, const QDateTime& now)
{
    std::vector<RemoteEntry> entries;
    qsizetype start = 0;
    while (start < reply.size()) {
        qsizetype end = reply.indexOf('\n', start);
        if (end < 0)
            end = reply.size();
        // Latin-1 keeps one character per byte: the name's bytes come back exactly.
        std::optional<RemoteEntry> entry = parseListLine(QString::fromLatin1(reply.constData() + start, end - start), now);
        start = end + 1;
        if (!entry)
            continue;
        QByteArray raw = entry->name.toLatin1();
        const qsizetype nul = raw.indexOf('\0');
        if (nul >= 0)
            raw.truncate(nul);
        if (raw.isEmpty() || raw == "." || raw == "..")
            continue;
        entry->name = decodeTextFile(raw);
        entry->rawName = std::move(raw);
        entries.push_back(std::move(*entry));
    }
    return entries;
}

bool isPlainRawName(const QByteArray& name)
{
    if (name.isEmpty() || name == "." || name == "..")
        return false;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '/' || byte < 0x20 || byte == 0x7f)
            return false;
    }
    return true;
}

bool isPlainName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name) {
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

QString normalizedIPv4(const QString& text)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return QString();
    QStringList octets;
    for (const QString& part : parts) {
        const QString digits = part.trimmed();
        if (!allDigits(digits) || digits.size() > 3)
            return QString();
        const int value = digits.toInt();
        if (value > 255)
            return QString();
        octets << QString::number(value);
    }
    return octets.join(u'.');
}

struct Connection::Impl {
    CURL* curl = nullptr;
    ConnectionOptions options;
    ListingLimits limits;
    std::optional<QDeadlineTimer> deadline;
    QList<QByteArray> entryPath;
    QList<QByteArray> levels; // the current folder, as levels below "/", in the bytes sent
    int code = 0;
    QString text;
    Failure failure = Failure::None;
    // The last reply of the server to the request under way.
    QString lastReply;
    // Why the local file of the request under way could not be written or read, and what that
    // failure was.
    QString localError;
    Failure localFailure = Failure::LocalFile;
    // The login is under way: no connection was made before it.
    bool opening = false;
    std::function<bool()> cancelled;
    bool cancelSeen = false;
    // The workers that look at and write the local files, kept from file to file.
    platform::DriveWorkers workers;
    // The file of the download under way, asked by the transfer's progress.
    platform::DriveStream* localFile = nullptr;

    ~Impl() { closeHandle(); }

    void closeHandle()
    {
        if (curl)
            curlApi().easy_cleanup(curl);
        curl = nullptr;
    }

    static Failure failureOf(int errorCode)
    {
        switch (errorCode) {
        case kCancelled: return Failure::Cancelled;
        case kTimeout: return Failure::TimedOut;
        case kNameNotResolved:
        case kCannotConnect: return Failure::NotReached;
        case kConnectionAborted: return Failure::ConnectionLost;
        case kServerError: return Failure::ServerRefused;
        case kLocalFile:
        case kFileExists: return Failure::LocalFile;
        case kListingTooLarge: return Failure::ListingTooLarge;
        default: return Failure::Other;
        }
    }

    bool fail(int errorCode, const QString& errorText, std::optional<Failure> kind = std::nullopt)
    {
        code = errorCode;
        text = errorText;
        failure = kind.value_or(failureOf(errorCode));
        return false;
    }

    QString hostForUrl() const { return options.host; }

    // The URL of a folder given as levels below "/" (ending in "/"), with `name` appended; every
    // byte of a level or name goes out as it is (percent-encoded).
    QByteArray urlOf(const QList<QByteArray>& folder, const QByteArray& name = QByteArray()) const
    {
        QByteArray url = "ftp://" + hostForUrl().toLatin1() + ':' + QByteArray::number(options.port) + '/';
        // Paths are absolute: the first level "%2F" makes the server start at its root.
        const bool belowEntry = folder.mid(0, entryPath.size()) == entryPath;
        const QList<QByteArray> relative = belowEntry ? folder.mid(entryPath.size()) : folder;
        if (!belowEntry)
            url += "%2F";
        for (const QByteArray& level : relative)
            url += percentEncoded(level) + '/';
        if (!name.isEmpty())
            url += percentEncoded(name);
        return url;
    }

    QByteArray absolutePath(const QByteArray& name) const
    {
        QByteArray path;
        for (const QByteArray& level : levels)
            path += '/' + level;
        return path + '/' + name;
    }

    static int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* user)
    {
        if (type != CURLINFO_HEADER_IN)
            return 0;
        auto* self = static_cast<Impl*>(user);
        QString reply = decodeTextFile(QByteArray(data, qsizetype(size))).trimmed();
        if (!reply.isEmpty())
            self->lastReply = reply;
        return 0;
    }

    static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        auto* self = static_cast<Impl*>(user);
        if (self->cancelled && self->cancelled()) {
            self->cancelSeen = true;
            return 1;
        }
        // A download's file whose drive gave no answer, or whose worker failed, ends the transfer.
        if (self->localFile && !self->localFile->answering()) {
            self->localError = QStringLiteral("the file was not written");
            return 1;
        }
        return 0;
    }

    // Every request starts from the same settings; the connection itself stays open between them.
    void prepare(const QByteArray& url)
    {
        curlApi().easy_reset(curl);
        urlBytes = url;
        curlApi().easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
        curlApi().easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
        curlApi().easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curlApi().easy_setopt(curl, CURLOPT_PROXY, "");
        const QByteArray user = encodeAnsi(options.user.isEmpty() ? QStringLiteral("anonymous") : options.user);
        const QByteArray password = encodeAnsi(options.password);
        curlApi().easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curlApi().easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        curlApi().easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 0L);
        curlApi().easy_setopt(curl, CURLOPT_FTP_USE_EPRT, 0L);
        curlApi().easy_setopt(curl, CURLOPT_FTP_SKIP_PASV_IP, 1L);
        curlApi().easy_setopt(curl, CURLOPT_FTPPORT, options.passive ? nullptr : "-");
        curlApi().easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_MULTICWD));
        curlApi().easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(options.connectTimeoutMs));
        curlApi().easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, long(options.responseTimeoutMs));
        curlApi().easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(std::max(1, options.responseTimeoutMs / 1000)));
        curlApi().easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curlApi().easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(std::max(1, options.stallTimeoutMs / 1000)));
        // However slowly a server keeps sending, the operation ends at its deadline.
        if (deadline && !deadline->isForever())
            curlApi().easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(std::max<qint64>(1, deadline->remainingTime())));
        curlApi().easy_setopt(curl, CURLOPT_VERBOSE, 1L);
        curlApi().easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &Impl::onDebug);
        curlApi().easy_setopt(curl, CURLOPT_DEBUGDATA, this);
        curlApi().easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curlApi().easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Impl::onProgress);
        curlApi().easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        lastReply.clear();
        localError.clear();
        localFailure = Failure::LocalFile;
        cancelSeen = false;
    }

    // Runs the prepared request. A failure is named from its result code and the server's reply
    // to it: the library's error buffer is not read, as it keeps the first message of a request
    // (an active-mode data connection notes a harmless address error while it listens) rather than
    // the one that ended it.
    bool perform()
    {
        if (deadline && deadline->hasExpired())
            return fail(kTimeout, QStringLiteral("the time given for it ran out"), Failure::DeadlinePassed);
        const CURLcode rc = curlApi().easy_perform(curl);
        if (rc == CURLE_OK) {
            code = 0;
            text.clear();
            failure = Failure::None;
            return true;
        }
        long response = 0;
        curlApi().easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response);
        const QString said = QString::fromLatin1(curlApi().easy_strerror(rc));
        const QString reply = lastReply.isEmpty() ? said : lastReply;
        // A local file that could not be written or read ended the request (a read ends it as an
        // abort).
        if (!localError.isEmpty() && (rc == CURLE_WRITE_ERROR || rc == CURLE_READ_ERROR || rc == CURLE_ABORTED_BY_CALLBACK))
            return fail(kLocalFile, localError, localFailure);
        if (cancelSeen || rc == CURLE_ABORTED_BY_CALLBACK)
            return fail(kCancelled, QStringLiteral("stopped"));
        switch (rc) {
        case CURLE_COULDNT_RESOLVE_HOST: return fail(kNameNotResolved, said + QStringLiteral(": ") + options.host);
        case CURLE_COULDNT_CONNECT: return fail(kCannotConnect, said);
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_FTP_ACCEPT_TIMEOUT: return timedOut();
        case CURLE_WRITE_ERROR:
        case CURLE_READ_ERROR: return fail(kLocalFile, localError.isEmpty() ? said : localError);
        case CURLE_LOGIN_DENIED: return fail(kServerError, reply, Failure::LoginRefused);
        default: break;
        }
        if (response == 530)
            return fail(kServerError, reply, Failure::LoginRefused);
        if (response >= 400)
            return fail(kServerError, reply);
        switch (rc) {
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_FTP_WEIRD_PASV_REPLY:
        case CURLE_FTP_WEIRD_227_FORMAT:
        case CURLE_FTP_CANT_GET_HOST:
        case CURLE_FTP_ACCEPT_FAILED:
        case CURLE_FTP_PORT_FAILED: return fail(kConnectionAborted, said);
        default: return fail(kInternalError, said);
        }
    }

    // A request that ran out of time: its deadline, the connect timeout of the login (no
    // connection was made), or the response or stall timeout.
    bool timedOut()
    {
        if (deadline && deadline->hasExpired())
            return fail(kTimeout, QStringLiteral("the time given for it ran out"), Failure::DeadlinePassed);
        curl_off_t connectedAfter = 0;
        curlApi().easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connectedAfter);
        if (opening && connectedAfter == 0 && lastReply.isEmpty())
            return fail(kTimeout, QStringLiteral("no connection within %1 ms").arg(options.connectTimeoutMs), Failure::NotReached);
        curl_off_t received = 0;
        curlApi().easy_getinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &received);
        if (received > 0)
            return fail(kTimeout, QStringLiteral("the transfer stalled after %1 bytes: no byte for %2 ms")
                                      .arg(qint64(received))
                                      .arg(options.stallTimeoutMs));
        return fail(kTimeout, QStringLiteral("no answer within %1 ms").arg(std::max(options.responseTimeoutMs, options.stallTimeoutMs)));
    }

    bool requireOpen()
    {
        return curl ? true : fail(kNotConnected, QStringLiteral("not connected"));
    }

    // Runs FTP commands (with absolute paths) on the open connection.
    bool commands(const QList<QByteArray>& lines)
    {
        if (!requireOpen())
            return false;
        prepare(urlOf({}));
        curl_slist* list = nullptr;
        for (const QByteArray& line : lines)
            list = curlApi().slist_append(list, line.constData());
        curlApi().easy_setopt(curl, CURLOPT_NOBODY, 1L);
        curlApi().easy_setopt(curl, CURLOPT_QUOTE, list);
        const bool ok = perform();
        curlApi().slist_free_all(list);
        return ok;
    }

    bool checkName(const QString& name)
    {
        return isPlainName(name) ? true : fail(kInvalidName, QStringLiteral("not a plain file name: ") + name);
    }

    bool checkRawName(const QByteArray& name)
    {
        return isPlainRawName(name) ? true : fail(kInvalidName, QStringLiteral("not a plain file name: ") + decodeTextFile(name));
    }

    // Changes to the folder `target` (levels below "/").
    bool enter(const QList<QByteArray>& target)
    {
        prepare(urlOf(target));
        curlApi().easy_setopt(curl, CURLOPT_NOBODY, 1L);
        if (!perform())
            return false;
        levels = target;
        return true;
    }

    QByteArray urlBytes;
};

Connection::Connection() : d(std::make_unique<Impl>()) {}

Connection::~Connection() = default;

void Connection::setCancelCheck(std::function<bool()> cancelled)
{
    d->cancelled = std::move(cancelled);
}

void Connection::setDeadline(std::optional<QDeadlineTimer> deadline)
{
    d->deadline = deadline;
}

void Connection::setListingLimits(const ListingLimits& limits)
{
    d->limits = limits;
}

bool Connection::open(const ConnectionOptions& options)
{
    close();
    d->options = options;
    const QString ipv4 = normalizedIPv4(options.host);
    if (!ipv4.isEmpty())
        d->options.host = ipv4;
    if (!validHost(d->options.host))
        return d->fail(kNameNotResolved, QStringLiteral("not a host name or address: ") + options.host);
    if (options.port < 1 || options.port > 65535)
        return d->fail(kCannotConnect, QStringLiteral("not a port: ") + QString::number(options.port));
    if (!curlApi().failure.isEmpty())
        return d->fail(kInternalError, curlApi().failure);
    d->curl = curlApi().easy_init();
    if (!d->curl)
        return d->fail(kInternalError, QStringLiteral("out of memory"));
    d->entryPath.clear();
    d->levels.clear();
    // The login: the request names the login folder itself and transfers nothing.
    d->prepare(d->urlOf({}));
    curlApi().easy_setopt(d->curl, CURLOPT_NOBODY, 1L);
    d->opening = true;
    const bool loggedIn = d->perform();
    d->opening = false;
    if (!loggedIn) {
        d->closeHandle();
        return false;
    }
    char* entry = nullptr;
    if (curlApi().easy_getinfo(d->curl, CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry && entry[0] == '/')
        d->entryPath = QByteArray(entry).split('/');
    d->entryPath.removeAll(QByteArray());
    d->levels = d->entryPath;
    return true;
}

void Connection::close()
{
    d->closeHandle();
}

bool Connection::isOpen() const
{
    return d->curl != nullptr;
}

QString Connection::currentFolder() const
{
    QStringList shown;
    for (const QByteArray& level : d->levels)
        shown << decodeTextFile(level);
    return u'/' + shown.join(u'/');
}

bool Connection::changeFolder(const QString& relative)
{
    if (!d->requireOpen())
        return false;
    QList<QByteArray> target = d->levels;
    for (const QString& level : relative.split(u'/', Qt::SkipEmptyParts)) {
        if (level == QLatin1String("."))
            continue;
        if (level == QLatin1String("..")) {
            if (!target.isEmpty())
                target.removeLast();
            continue;
        }
        if (!d->checkName(level))
            return false;
        target << level.toUtf8();
    }
    return d->enter(target);
}

bool Connection::enterFolder(const QByteArray& rawName)
{
    if (!d->requireOpen() || !d->checkRawName(rawName))
        return false;
    return d->enter(d->levels + QList<QByteArray>{rawName});
}

bool Connection::list(std::vector<RemoteEntry>& entries)
{
    entries.clear();
    if (!d->requireOpen())
        return false;
    d->prepare(d->urlOf(d->levels));
    // The reply is taken in up to the limits: a server that never ends its listing is cut off.
    struct Reply {
        QByteArray bytes;
        ListingLimits limits;
        qint64 lines = 0;
        bool tooLarge = false;
    } reply{QByteArray(), d->limits, 0, false};
    curlApi().easy_setopt(d->curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* user) -> size_t {
        auto* r = static_cast<Reply*>(user);
        const qint64 n = qint64(size * count);
        r->lines += std::count(data, data + n, '\n');
        // A few lines are no entries ("total"), so the line count has some room.
        if (r->bytes.size() + n > r->limits.maxBytes || r->lines > r->limits.maxEntries + 16) {
            r->tooLarge = true;
            return 0;
        }
        r->bytes.append(data, qsizetype(n));
        return size * count;
    });
    curlApi().easy_setopt(d->curl, CURLOPT_WRITEDATA, &reply);
    const auto tooLarge = [this] {
        return d->fail(kListingTooLarge, QStringLiteral("the listing holds more than %1 bytes or %2 entries")
                                             .arg(d->limits.maxBytes)
                                             .arg(d->limits.maxEntries));
    };
    if (!d->perform())
        return reply.tooLarge ? tooLarge() : false;
    entries = parseListing(reply.bytes, QDateTime::currentDateTime());
    if (qint64(entries.size()) > d->limits.maxEntries) {
        entries.clear();
        return tooLarge();
    }
    return true;
}

bool Connection::download(const QString& name, const QString& localPath, bool failIfExists, bool ascii)
{
    return d->checkName(name) && download(name.toUtf8(), localPath, failIfExists, ascii);
}

bool Connection::download(const QByteArray& name, const QString& localPath, bool failIfExists, bool ascii)
{
    if (!d->requireOpen() || !d->checkRawName(name))
        return false;
    const QString cannotWrite = QStringLiteral("cannot write ") + localPath + QStringLiteral(": ");
    // Whether the local file is there is asked on the connection's workers, watched within the
    // bound of platform/files/DriveWrite.h (its bytes: below).
    platform::DriveWait onDrive;
    onDrive.workers = &d->workers;
    if (failIfExists) {
        const std::optional<bool> exists = platform::askOnDrive<bool>(
            {localPath}, [localPath](platform::DriveCall&) { return QFileInfo::exists(localPath); }, onDrive);
        if (!exists)
            return d->fail(kLocalFile, cannotWrite + kDriveNotAnswering, Failure::DriveNotAnswering);
        if (*exists)
            return d->fail(kFileExists, QStringLiteral("the file exists: ") + localPath);
    }
    // On a disk of this machine this thread writes the bytes beside the target itself and renames
    // the file into place. On a drive that may stop answering (a network share, a program's drive)
    // they go to a worker that does, in pieces of a megabyte (a small file whole, in one hand-over),
    // and the transfer's progress asks whether the drive still answers (its bytes may come slowly).
    // Either makes its temporary file while the request goes out.
    platform::clearLastWriteFailure();
    onDrive.turn = [cancelled = d->cancelled](double) { return !(cancelled && cancelled()); };
    onDrive.hereOnLocalDisk = true;
    platform::DriveStream file(localPath, onDrive);
    bool refused = false; // the file took no more bytes: its drive, or its worker, failed
    d->prepare(d->urlOf(d->levels, name));
    d->localFile = &file;
    struct Sink {
        platform::DriveStream* file;
        bool* refused;
        QString* failure;
    } sink{&file, &refused, &d->localError};
    curlApi().easy_setopt(d->curl, CURLOPT_TRANSFERTEXT, ascii ? 1L : 0L);
    curlApi().easy_setopt(d->curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* user) -> size_t {
        auto* out = static_cast<Sink*>(user);
        if (out->file->write(data, qint64(size * count)) == qint64(size * count))
            return size * count;
        *out->refused = true;
        *out->failure = QStringLiteral("the file was not written");
        return 0;
    });
    curlApi().easy_setopt(d->curl, CURLOPT_WRITEDATA, &sink);
    const bool transferred = d->perform();
    d->localFile = nullptr;
    if (transferred && file.finish())
        return true;
    // A worker that failed before the transfer did (its temporary file could not be made) names
    // the cause.
    refused = refused || file.failed() || (!transferred && !file.answering());
    const platform::WriteFailure failure = platform::lastWriteFailure();
    // Nothing of the file is left beside it once the download has ended, unless its drive gives
    // no answer (its worker removes it once the drive answers).
    file.giveUp(!failure.notAnswering);
    // The file could not be made, or not be completed and put in its place; or the cancel check
    // stopped its writing.
    if (failure.error == ECANCELED && !failure.notAnswering && d->cancelled && d->cancelled())
        return d->fail(kCancelled, QStringLiteral("stopped"));
    if (transferred || refused)
        return d->fail(kLocalFile, cannotWrite + (failure.notAnswering ? kDriveNotAnswering : failure.reason),
                       failure.notAnswering ? Failure::DriveNotAnswering : Failure::LocalFile);
    return false;
}

bool Connection::upload(const QString& localPath, const QString& name, bool ascii)
{
    if (!d->requireOpen() || !d->checkName(name))
        return false;
    // The file is read a piece ahead on a thread of its own.
    platform::DriveFileReader file(localPath);
    const std::function<bool()> goOn = [this] { return !(d->cancelled && d->cancelled()); };
    const QString cannotRead = QStringLiteral("cannot read ") + localPath + QStringLiteral(": ");
    const auto cause = [&file] { return file.notAnswering() ? kDriveNotAnswering : qt_error_string(file.error()); };
    const qint64 size = file.open(goOn);
    if (size < 0) {
        if (file.error() == ECANCELED)
            return d->fail(kCancelled, QStringLiteral("stopped"));
        return d->fail(kLocalFile, cannotRead + cause(), file.notAnswering() ? Failure::DriveNotAnswering : Failure::LocalFile);
    }
    d->prepare(d->urlOf(d->levels, name.toUtf8()));
    struct Source {
        platform::DriveFileReader* file;
        const std::function<bool()>* goOn;
        Impl* d;
        QString cannotRead;
        std::function<QString()> cause;
    } source{&file, &goOn, d.get(), cannotRead, cause};
    curlApi().easy_setopt(d->curl, CURLOPT_UPLOAD, 1L);
    curlApi().easy_setopt(d->curl, CURLOPT_TRANSFERTEXT, ascii ? 1L : 0L);
    curlApi().easy_setopt(d->curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(size));
    curlApi().easy_setopt(d->curl, CURLOPT_READFUNCTION, +[](char* data, size_t size, size_t count, void* user) -> size_t {
        auto* in = static_cast<Source*>(user);
        const qint64 got = in->file->read(data, qint64(size * count), *in->goOn);
        if (got >= 0)
            return size_t(got);
        if (in->file->error() == ECANCELED && !in->file->notAnswering()) {
            in->d->cancelSeen = true;
        } else {
            in->d->localError = in->cannotRead + in->cause();
            in->d->localFailure = in->file->notAnswering() ? Failure::DriveNotAnswering : Failure::LocalFile;
        }
        return CURL_READFUNC_ABORT;
    });
    curlApi().easy_setopt(d->curl, CURLOPT_READDATA, &source);
    return d->perform();
}

bool Connection::rename(const QString& from, const QString& to)
{
    return d->checkName(from) && rename(encodeAnsi(from), to);
}

bool Connection::rename(const QByteArray& from, const QString& to)
{
    if (!d->checkRawName(from) || !d->checkName(to))
        return false;
    return d->commands({"RNFR " + d->absolutePath(from), "RNTO " + d->absolutePath(encodeAnsi(to))});
}

bool Connection::removeFile(const QString& name)
{
    return d->checkName(name) && removeFile(encodeAnsi(name));
}

bool Connection::removeFile(const QByteArray& name)
{
    return d->checkRawName(name) && d->commands({"DELE " + d->absolutePath(name)});
}

bool Connection::makeFolder(const QString& name)
{
    return d->checkName(name) && d->commands({"MKD " + d->absolutePath(encodeAnsi(name))});
}

bool Connection::removeFolder(const QString& name)
{
    return d->checkName(name) && removeFolder(encodeAnsi(name));
}

bool Connection::removeFolder(const QByteArray& name)
{
    return d->checkRawName(name) && d->commands({"RMD " + d->absolutePath(name)});
}

int Connection::errorCode() const
{
    return d->code;
}

QString Connection::errorText() const
{
    return d->text;
}

Failure Connection::failure() const
{
    return d->failure;
}

} // namespace platform::ftp
