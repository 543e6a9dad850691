#include "ftp/FTPFile.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/DriveCall.h"
#include "platform/ftp/FtpConnection.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStorageInfo>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include <climits>
#include <unistd.h>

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

void FTPFile::setTransferPauseMs(int ms)
{
    m_transferPauseMs = ms;
    for (McWinFTP* ftp : {m_client.get(), m_browser.get()}) {
        if (ftp)
            ftp->setTransferPauseMs(ms);
    }
}

std::unique_ptr<McWinFTP> FTPFile::makeClient()
{
    auto ftp = std::make_unique<McWinFTP>();
    ftp->setTimeouts(m_connectMs, m_responseMs, m_stallMs);
    ftp->setTransferPauseMs(m_transferPauseMs);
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
    m_lastSkipped.clear();
    m_lastOutcome = {DownloadFailure::Failed, 0, 0, QString(), QString()};
    if (row < 1 || row > FtpSettings::kRecorders)
        return 0;
    // The worker gets its own copy: the settings may change while it runs.
    const FtpRecorder recorder = m_settings.entry(row);
    const int port = m_settings.Port;
    client(); // made on this thread, used by the worker
    QStringList skipped;
    DownloadOutcome outcome;
    const int32_t result = ftpwork::runOffInterface(
        [&] { return downloadRecorder(recorder, port, failExists, transfer, skipped, outcome); }, &m_downloadWorkers);
    m_lastSkipped = skipped;
    m_lastOutcome = outcome;
    return result;
}

namespace {

// The time `bytes` take at the least rate (ms).
qint64 transferMs(qint64 bytes, qint64 bytesPerSecond)
{
    const qint64 rate = std::max<qint64>(1, bytesPerSecond);
    return std::min<qint64>(bytes, std::numeric_limits<qint64>::max() / 2000) * 1000 / rate;
}

QDeadlineTimer earlier(const QDeadlineTimer& a, const QDeadlineTimer& b)
{
    return a.deadlineNSecs() < b.deadlineNSecs() ? a : b;
}

// The name given to a remote file whose shown name another remote file of the folder has too:
// the shown name with a mark of its listed bytes before the extension ("x?.QVF" becomes
// "x?~1b2c3d4e.QVF"), the same on every run.
QString distinctName(const QString& name, const QByteArray& listed)
{
    const QString mark = u'~' + QString::fromLatin1(QCryptographicHash::hash(listed, QCryptographicHash::Sha1).toHex().left(8));
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) + mark + name.mid(dot) : name + mark;
}

// The characters of `names` a folder may refuse: all but ASCII letters, digits and the ".", "-"
// and "~" of our own temporary names (which a folder we can write at all takes), leaving out those
// no file name holds ("/", "\", control characters).
QString askedCharacters(const QStringList& names)
{
    QSet<char32_t> seen;
    QString asked;
    for (const QString& name : names) {
        for (const char32_t code : name.toUcs4()) {
            const bool plain = (code >= U'a' && code <= U'z') || (code >= U'A' && code <= U'Z') ||
                               (code >= U'0' && code <= U'9') || code == U'.' || code == U'-' || code == U'~';
            const bool never = code < 0x20 || code == 0x7f || code == U'/' || code == U'\\';
            if (!plain && !never && !seen.contains(code)) {
                seen.insert(code);
                asked += QString::fromUcs4(&code, 1);
            }
        }
    }
    return asked;
}

// `name` with each character of `refused` replaced by "_"; `changed` tells whether one was.
QString withoutRefused(const QString& name, const QString& refused, bool* changed)
{
    const QList<uint> codes = refused.toUcs4();
    const QSet<uint> refusedCodes(codes.cbegin(), codes.cend());
    QString taken;
    *changed = false;
    for (const uint code : name.toUcs4()) {
        const bool replace = refusedCodes.contains(code);
        *changed = *changed || replace;
        taken += replace ? QString(u'_') : QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
    }
    return taken;
}

// `name` (of the remote file listed as `listed`) as a file of a folder that refuses the characters
// `refused`: those replaced by "_", and the name marked by its listed bytes unless it is already
// (`marked`), so that names that differ only in those characters keep files of their own.
QString takenName(const QString& name, const QByteArray& listed, const QString& refused, bool marked)
{
    bool changed = false;
    const QString taken = withoutRefused(name, refused, &changed);
    return changed && !marked ? distinctName(taken, listed) : taken;
}

} // namespace

QStringList FetchedFileNames(const std::vector<FtpDirEntry>& files, const QString& folder)
{
    QStringList names;
    for (const FtpDirEntry& file : files)
        names << file.FileName;
    const QString refused = platform::refusedNameCharactersIn(folder, askedCharacters(names));
    if (refused.isEmpty())
        return names;
    for (qsizetype i = 0; i < names.size(); ++i)
        names[i] = takenName(names[i], files[size_t(i)].FileNameBytes, refused, false);
    return names;
}

std::vector<LocalFileName> LocalFileNames(const std::vector<FtpDirEntry>& listing, const QString& folder,
                                          QStringList& skipped)
{
    const qsizetype longest = platform::longestNameIn(folder);
    std::vector<LocalFileName> files;
    for (const FtpDirEntry& entry : listing) {
        if (entry.FileType == 16)
            continue;
        if (platform::ftp::isPlainName(entry.FileName) && QFile::encodeName(entry.FileName).size() <= longest)
            files.push_back({&entry, entry.FileName});
        else
            skipped << SkippedName(entry);
    }
    // Remote files shown by one name (names in another encoding, decoded in the code page): the
    // one whose listed bytes are the local name keeps it, every other one gets a name of its own.
    QHash<QString, int> shown;
    for (const LocalFileName& file : files)
        ++shown[file.name];
    for (LocalFileName& file : files) {
        if (shown.value(file.name) > 1 && file.entry->FileNameBytes != QFile::encodeName(file.name))
            file.name = distinctName(file.name, file.entry->FileNameBytes);
    }
    // Characters the folder refuses are replaced; the folder is asked only about those the names
    // hold beyond plain letters and digits.
    QStringList names;
    for (const LocalFileName& file : files)
        names << file.name;
    const QString refused = platform::refusedNameCharactersIn(folder, askedCharacters(names));
    if (!refused.isEmpty()) {
        for (LocalFileName& file : files)
            file.name = takenName(file.name, file.entry->FileNameBytes, refused, file.name != file.entry->FileName);
    }
    // A folder that ignores case keeps names equal but for case in one file, whether two remote
    // files have them or a remote file and one the folder holds. Of each such set the name the
    // folder holds as it is keeps it (the copy fetched before); when the folder holds none of
    // them in any case, the first in code order does; every other one gets a name of its own. The
    // folder is asked only when there are such names.
    QSet<QString> held;
    {
        const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
        held = QSet<QString>(entries.cbegin(), entries.cend());
    }
    QHash<QString, QSet<QString>> listedByFold;
    for (const LocalFileName& file : files)
        listedByFold[file.name.toCaseFolded()].insert(file.name);
    QHash<QString, QStringList> heldByFold;
    for (const QString& name : std::as_const(held)) {
        const QString folded = name.toCaseFolded();
        if (listedByFold.contains(folded))
            heldByFold[folded] << name;
    }
    bool caseAlike = false;
    for (auto it = listedByFold.cbegin(); it != listedByFold.cend() && !caseAlike; ++it) {
        const QStringList& heldAlike = heldByFold.value(it.key());
        caseAlike = it->size() > 1 ||
                    std::any_of(heldAlike.cbegin(), heldAlike.cend(), [&it](const QString& name) { return !it->contains(name); });
    }
    const bool ignoresCase = caseAlike && platform::ignoresCaseIn(folder);
    if (ignoresCase) {
        QHash<QString, QString> keeper;
        for (auto it = listedByFold.cbegin(); it != listedByFold.cend(); ++it) {
            QStringList listed(it->cbegin(), it->cend());
            QStringList keptBefore;
            bool heldInOtherCase = false;
            for (const QString& name : heldByFold.value(it.key())) {
                if (it->contains(name))
                    keptBefore << name;
                else
                    heldInOtherCase = true;
            }
            std::sort(listed.begin(), listed.end());
            std::sort(keptBefore.begin(), keptBefore.end());
            if (!keptBefore.isEmpty())
                keeper[it.key()] = keptBefore.front();
            else if (!heldInOtherCase)
                keeper[it.key()] = listed.front();
        }
        for (LocalFileName& file : files) {
            if (keeper.value(file.name.toCaseFolded()) != file.name)
                file.name = distinctName(file.name, file.entry->FileNameBytes);
        }
    }
    // A name so given that is too long, or that another remote file has, is not fetched.
    const auto key = [ignoresCase](const QString& name) { return ignoresCase ? name.toCaseFolded() : name; };
    QHash<QString, int> given;
    for (const LocalFileName& file : files)
        ++given[key(file.name)];
    std::vector<LocalFileName> kept;
    for (const LocalFileName& file : files) {
        if (file.name != file.entry->FileName &&
            (QFile::encodeName(file.name).size() > longest || given.value(key(file.name)) > 1))
            skipped << SkippedName(*file.entry);
        else
            kept.push_back({file.entry, file.name, held.contains(file.name)});
    }
    return kept;
}

QString SkippedName(const FtpDirEntry& entry)
{
    const auto escaped = [](unsigned code) { return QStringLiteral("\\x") + QString::number(code, 16).rightJustified(2, u'0').toUpper(); };
    const auto control = [](unsigned code) { return code < 0x20 || code == 0x7f; };
    QString text;
    if (!entry.FileName.contains(QChar::ReplacementCharacter)) {
        for (const QChar c : entry.FileName)
            text += control(c.unicode()) ? escaped(c.unicode()) : QString(c);
        return text;
    }
    // Bytes that do not decode show as "?" in every name alike: the name is told by its bytes.
    for (const char byte : entry.FileNameBytes) {
        const auto b = static_cast<unsigned char>(byte);
        text += control(b) || b >= 0x80 || b == '\\' ? escaped(b) : QString(QLatin1Char(byte));
    }
    return text;
}

namespace {

// `text` with the password `secret` masked wherever it stands, in any case: a server may quote
// the password it was given in its reply, and neither the log nor the status window shows it.
QString withoutSecret(QString text, const QString& secret)
{
    if (!secret.isEmpty())
        text.replace(secret, QStringLiteral("********"), Qt::CaseInsensitive);
    return text;
}

// Why the step of a recorder's download that failed ended it, from the client's failure; the
// recorder's time being `recorderDeadline`. A local file of `bytes` that could not be written in
// `folder` is a full drive when the drive has no room for it, else a folder that refuses it.
DownloadFailure failureOf(const McWinFTP& ftp, const QString& folder, qint64 bytes, const QDeadlineTimer& recorderDeadline)
{
    using platform::ftp::Failure;
    switch (ftp.lastFailure()) {
    case Failure::Cancelled: return DownloadFailure::Stopped;
    case Failure::DeadlinePassed:
        return recorderDeadline.hasExpired() ? DownloadFailure::TimeRanOut : DownloadFailure::TooSlow;
    case Failure::TimedOut: return DownloadFailure::TooSlow;
    case Failure::NotReached: return DownloadFailure::NotReached;
    case Failure::LoginRefused: return DownloadFailure::LoginRefused;
    case Failure::ConnectionLost: return DownloadFailure::ConnectionLost;
    case Failure::ServerRefused: return DownloadFailure::ServerRefused;
    case Failure::ListingTooLarge: return DownloadFailure::ListingTooLarge;
    case Failure::DriveNotAnswering: return DownloadFailure::DriveNotAnswering;
    case Failure::LocalFile: break;
    case Failure::None:
    case Failure::Other: return DownloadFailure::Failed;
    }
    // A drive whose room is less than the file (and a block) is full; any other refusal is the
    // folder's. The drive is asked on a thread of its own: it may have stopped answering since.
    const std::optional<bool> full = platform::askOnDrive<bool>({folder}, [folder, bytes](platform::DriveCall&) {
        QStorageInfo drive(folder);
        drive.refresh();
        const qint64 room = drive.isValid() ? drive.bytesAvailable() : -1;
        return room >= 0 && room < bytes + std::max<qint64>(drive.blockSize(), 4096);
    });
    if (!full)
        return DownloadFailure::DriveNotAnswering;
    return *full ? DownloadFailure::DriveFull : DownloadFailure::FolderNotWritable;
}

// The files of a listing a recorder's download fetches into `folder` (made when missing, the
// temporary files a killed download left there removed): those whose local copy is missing or
// differs in size, with their local names, and the names passed over.
struct PcFolderFiles {
    std::vector<LocalFileName> wanted;
    qint64 wantedBytes = 0;
    bool anyFile = false;
    QStringList skipped;
};
PcFolderFiles filesToFetch(const std::vector<FtpDirEntry>& listing, const QString& folder)
{
    PcFolderFiles files;
    // Only files are fetched, each into a file of the PC folder of its own: names that cannot be
    // one are passed over and named to the caller. A file whose local copy has the listed size
    // is not fetched again.
    const std::vector<LocalFileName> named = LocalFileNames(listing, folder, files.skipped);
    files.anyFile = !named.empty();
    for (const LocalFileName& file : named) {
        // Only the file of exactly this name is this remote file's copy (a folder that ignores
        // case finds another file under it too).
        const QFileInfo info(folder + file.name);
        const qint64 localSize = file.held && info.isFile() ? info.size() : 0;
        if (double(localSize) != file.entry->FileSize) {
            files.wanted.push_back(file);
            files.wantedBytes += qint64(std::max(0.0, file.entry->FileSize));
        }
    }
    return files;
}

} // namespace

int32_t FTPFile::downloadRecorder(const FtpRecorder& recorder, int port, bool failExists, int32_t transfer,
                                  QStringList& skipped, DownloadOutcome& outcome)
{
    McWinFTP& ftp = client();
    outcome = {DownloadFailure::Failed, 0, 0, QString(), QString()};
    const QString address = platform::ftp::normalizedIPv4(recorder.IPAddress);
    if (address.isEmpty()) {
        outcome.failure = DownloadFailure::NotReached;
        outcome.detail = QStringLiteral("no address is set");
        return 0;
    }
    const DownloadLimits limits = m_limits;
    QDeadlineTimer recorderDeadline(limits.recorderFloorMs);
    QString folder;
    // The recorder ends with `failure`; a stop request is consumed with it.
    const auto end = [&](DownloadFailure failure, const QString& detail) {
        ftp.CloseSession();
        m_cancel = false;
        outcome.failure = failure;
        outcome.detail = detail;
        return int32_t(0);
    };
    // The recorder ends at `step`, which failed (of a file of `bytes`), for the cause its failure
    // names.
    const auto giveUp = [&](const QString& step, qint64 bytes = 0) {
        const QString said = withoutSecret(ftp.lastErrorText(), recorder.Password);
        const DownloadFailure failure = failureOf(ftp, folder, bytes, recorderDeadline);
        if (failure == DownloadFailure::ServerRefused)
            outcome.reply = said;
        return end(failure, QStringLiteral("%1: %2 %3").arg(step, QString::number(ftp.lastError()), said));
    };
    ftp.setListingLimits(limits.listing);
    ftp.setDeadline(recorderDeadline);
    ftp.setRemoteHost(address);
    ftp.setRemotePort(port);
    ftp.setUser(kAnonymous);
    ftp.setPassword(recorder.Password);
    ftp.setPassiveFlag(false);
    ftp.OpenSession();
    if (!ftp.connected())
        return giveUp(QStringLiteral("login"));
    // The remote folder, level by level; a level that cannot be entered fails the recorder.
    for (const QString& level : recorder.QVDir.split(u'/', Qt::SkipEmptyParts)) {
        ftp.setCurDir(level);
        if (ftp.lastError() != 0)
            return giveUp(QStringLiteral("remote folder ") + level);
    }
    folder = recorder.PCDir.endsWith(u'/') ? recorder.PCDir : recorder.PCDir + u'/';
    // Every look at the PC folder is made on a thread of its own, its drive asked when it takes
    // long (it may not answer); Stop ends the wait.
    platform::DriveWait onPcDrive;
    onPcDrive.turn = [this](double) { return !m_cancel.load(); };
    const auto pcDriveSilent = [&] {
        return m_cancel.load() ? end(DownloadFailure::Stopped, QStringLiteral("stopped in the PC folder ") + folder)
                               : end(DownloadFailure::DriveNotAnswering, QStringLiteral("PC folder %1: the drive does not answer").arg(folder));
    };
    const bool folderReady = platform::callOnDrive(
        {folder},
        [folder](platform::DriveCall&) {
            QDir().mkpath(folder);
            // Partial files of a download that was killed are of no use.
            platform::removeStaleTemporariesIn(folder);
        },
        onPcDrive);
    if (!folderReady)
        return pcDriveSilent();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    ftp.setDeadline(earlier(recorderDeadline, QDeadlineTimer(limits.fileFloorMs)));
    // The worker that looks at the PC folder holds the listing with this thread (the names it
    // gives point into it).
    const auto listing = std::make_shared<const std::vector<FtpDirEntry>>(ftp.ListFolder());
    if (ftp.lastError() != McWinFTP::kNoMoreFiles)
        return giveUp(QStringLiteral("listing (%1 s allowed)").arg(double(limits.fileFloorMs) / 1000.0));
    const QString noFile = QStringLiteral("listing: the remote folder lists no file");
    if (listing->empty())
        return end(DownloadFailure::NoFiles, noFile);
    const std::optional<PcFolderFiles> local = platform::askOnDrive<PcFolderFiles>(
        {folder}, [listing, folder](platform::DriveCall&) { return filesToFetch(*listing, folder); }, onPcDrive);
    if (!local)
        return pcDriveSilent();
    skipped = local->skipped;
    const std::vector<LocalFileName>& wanted = local->wanted;
    const qint64 wantedBytes = local->wantedBytes;
    // The recorder's floor counts from its start (connecting and listing included), its files'
    // bytes at the least rate and their number at the allowance for each come on top.
    outcome.wanted = int(wanted.size());
    recorderDeadline += transferMs(wantedBytes, limits.minBytesPerSecond) + qint64(wanted.size()) * std::max(0, limits.perFileMs);
    for (const LocalFileName& file : wanted) {
        const QString name = file.entry->FileName;
        if (m_cancel.load())
            return end(DownloadFailure::Stopped, QStringLiteral("stopped before the fetch of ") + name);
        const qint64 size = qint64(std::max(0.0, file.entry->FileSize));
        const qint64 fileMs = qint64(limits.fileFloorMs) + transferMs(size, limits.minBytesPerSecond);
        ftp.setDeadline(earlier(recorderDeadline, QDeadlineTimer(fileMs)));
        if (ftp.GetFile(*file.entry, folder + file.name, failExists, transfer) == 0) {
            const QString step = QStringLiteral("fetch of %1 (%2 bytes, %3 s allowed)")
                                     .arg(name, QString::number(size), QString::number(double(fileMs) / 1000.0));
            return giveUp(step, size);
        }
        ++outcome.fetched;
    }
    ftp.CloseSession();
    if (!local->anyFile)
        return end(DownloadFailure::NoFiles, noFile);
    outcome.failure = DownloadFailure::None;
    return 1;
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
