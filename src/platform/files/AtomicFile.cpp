#include "platform/files/AtomicFile.h"

#include "platform/files/FileNames.h"
#include "platform/files/PlaceNewFile.h"
#include "platform/files/WriteSeams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <optional>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace platform {

namespace detail {

// A step that a test makes fail, and with what.
struct InjectedFailure {
    WriteStep step;
    int error;
};

} // namespace detail

using detail::InjectedFailure;

namespace {

const QLatin1String kMark(".~pw");

std::optional<InjectedFailure>& injectedFailure()
{
    static std::optional<InjectedFailure> failure;
    return failure;
}

TemporaryCreatedHook& temporaryCreatedHook()
{
    static TemporaryCreatedHook hook;
    return hook;
}

RenameAskedHook& renameAskedHook()
{
    static RenameAskedHook hook;
    return hook;
}

FolderNameRulesHook& rulesHook()
{
    static FolderNameRulesHook hook;
    return hook;
}

} // namespace

// The test seams a write that another thread makes for this one takes along.
struct detail::WriteSeams {
    std::optional<InjectedFailure> failure;
    TemporaryCreatedHook created;
    FolderNameRulesHook rules;
    RenameAskedHook renameAsked;
};

namespace {

thread_local const detail::WriteSeams* tSeams = nullptr;

const std::optional<InjectedFailure>& failureInForce()
{
    return tSeams ? tSeams->failure : injectedFailure();
}

const TemporaryCreatedHook& createdHookInForce()
{
    return tSeams ? tSeams->created : temporaryCreatedHook();
}

const FolderNameRulesHook& rulesHookInForce()
{
    return tSeams ? tSeams->rules : rulesHook();
}

const RenameAskedHook& renameAskedHookInForce()
{
    return tSeams ? tSeams->renameAsked : renameAskedHook();
}

// An injected failure looks like a full disk to the caller, a refused mode like a failing disk,
// unless the test names the error.
bool injected(WriteStep step)
{
    const std::optional<InjectedFailure>& failure = failureInForce();
    if (!failure || failure->step != step)
        return false;
    errno = failure->error ? failure->error : step == WriteStep::Mode ? EIO : ENOSPC;
    return true;
}

thread_local WriteFailure tLastFailure;

// Keeps the cause of a failed write (errno as the failing call left it).
bool failed(const QString& path, int error)
{
    const int cause = error ? error : EIO;
    tLastFailure = WriteFailure{};
    tLastFailure.path = path;
    tLastFailure.reason = qt_error_string(cause);
    tLastFailure.error = cause;
    return false;
}

// The process id a temporary name carries; 0 when the name is not one of ours.
qint64 ownerOf(const QString& name)
{
    if (!name.startsWith(u'.'))
        return 0;
    const qsizetype mark = name.lastIndexOf(kMark);
    if (mark <= 0)
        return 0;
    const qsizetype dash = name.indexOf(u'-', mark + kMark.size());
    if (dash < 0 || dash + 1 >= name.size())
        return 0;
    bool ok = false;
    const qint64 pid = name.mid(mark + kMark.size(), dash - mark - kMark.size()).toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

bool processGone(qint64 pid)
{
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

void removeEntry(const QFileInfo& info)
{
    if (info.isDir() && !info.isSymLink())
        QDir(info.filePath()).removeRecursively();
    else
        QFile::remove(info.filePath());
}

std::optional<FolderNameRules> hookedRules(const QString& folder)
{
    const FolderNameRulesHook& hook = rulesHookInForce();
    return hook ? hook(folder) : std::nullopt;
}

// The start of our temporary names for `name` in a folder whose names take at most `longest`
// bytes: "." and the name, cut (between characters) so that a whole temporary name, with the
// mark, a process id and a random part, is still a file name there.
QString temporaryStem(const QString& name, qsizetype longest = NAME_MAX)
{
    const qsizetype room = longest - (1 + 4 + 10 + 1 + 7);
    // Bytes of the name that are not UTF-8 are not carried over: the temporary name is one the
    // toolkit's own file calls reach too.
    QString cut = shownName(name);
    while (!cut.isEmpty() && fileNameBytes(cut).size() > room) {
        cut.chop(1);
        if (!cut.isEmpty() && cut.back().isHighSurrogate())
            cut.chop(1);
    }
    return u'.' + cut;
}

} // namespace

QString temporaryPrefix(const QString& name)
{
    return temporaryStem(name) + kMark + QString::number(::getpid()) + u'-';
}

bool isStaleTemporaryName(const QString& name)
{
    const qint64 pid = ownerOf(name);
    return pid > 0 && processGone(pid);
}

unsigned newFileMode()
{
    // The umask can only be read by setting it; it is put back at once.
    const mode_t mask = ::umask(0022);
    ::umask(mask);
    return 0666u & ~unsigned(mask);
}

qsizetype longestNameIn(const QString& folder)
{
    if (const std::optional<FolderNameRules> rules = hookedRules(folder))
        return rules->longestName;
    const long most = ::pathconf(fileNameBytes(folder).constData(), _PC_NAME_MAX);
    return most > 0 ? qsizetype(most) : qsizetype(NAME_MAX);
}

bool ignoresCaseIn(const QString& folder)
{
    if (const std::optional<FolderNameRules> rules = hookedRules(folder))
        return rules->ignoresCase;
    // A probe of our temporary naming: its name has lower-case letters only, so the folder ignores
    // case when the same name in upper case finds it.
    const QString probe = createTemporaryBeside(folder + QStringLiteral("/case-probe"));
    if (probe.isEmpty())
        return false;
    const QFileInfo info(probe);
    const bool ignores = QFileInfo::exists(info.absolutePath() + u'/' + info.fileName().toUpper());
    QFile::remove(probe);
    return ignores;
}

namespace {

// Whether `folder` takes a new file whose name holds `text`.
bool takesName(const QString& folder, const QString& text)
{
    const QString probe = createTemporaryBeside(folder + QStringLiteral("/name-probe") + text);
    if (probe.isEmpty())
        return false;
    QFile::remove(probe);
    return true;
}

} // namespace

QString refusedNameCharactersIn(const QString& folder, const QString& asked)
{
    const QList<uint> codes = asked.toUcs4();
    // A few characters at a time, so that no probe name is cut to fit the folder's limit.
    constexpr qsizetype kAtOnce = 16;
    QString refused;
    std::optional<bool> writable;
    for (qsizetype start = 0; start < codes.size(); start += kAtOnce) {
        const qsizetype count = std::min(kAtOnce, codes.size() - start);
        if (takesName(folder, QString::fromUcs4(reinterpret_cast<const char32_t*>(codes.constData() + start), count)))
            continue;
        // A folder that takes no new file at all refuses no character in particular.
        if (!writable)
            writable = takesName(folder, QString());
        if (!*writable)
            return QString();
        for (qsizetype i = start; i < start + count; ++i) {
            const QString character = QString::fromUcs4(reinterpret_cast<const char32_t*>(codes.constData() + i), 1);
            if (!takesName(folder, character))
                refused += character;
        }
    }
    return refused;
}

void setFolderNameRulesHook(FolderNameRulesHook hook)
{
    rulesHook() = std::move(hook);
}

QString createTemporaryBeside(const QString& path, unsigned mode)
{
    if (injected(WriteStep::Create))
        return QString();
    const QFileInfo target(path);
    const qsizetype longest = longestNameIn(target.absolutePath());
    const QString stem = temporaryStem(target.fileName(), longest) + kMark + QString::number(::getpid()) + u'-';
    const QString prefix = target.absolutePath() + u'/' + stem;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString random = QString::number(QRandomGenerator::global()->generate(), 36);
        // A folder that stands in for another file system refuses a name too long for it, or one
        // holding a character it does not take, as that file system would.
        if (const std::optional<FolderNameRules> rules = hookedRules(target.absolutePath())) {
            if (fileNameBytes(stem + random).size() > longest) {
                errno = ENAMETOOLONG;
                return QString();
            }
            const QString name = stem + random;
            if (std::any_of(name.cbegin(), name.cend(), [&rules](QChar c) { return rules->refusedCharacters.contains(c); })) {
                errno = EINVAL;
                return QString();
            }
        }
        const QString candidate = prefix + random;
        const int fd = ::open(fileNameBytes(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(mode));
        if (fd >= 0) {
            if (const TemporaryCreatedHook& hook = createdHookInForce())
                hook(candidate);
            ::close(fd);
            return candidate;
        }
        if (errno != EEXIST)
            return QString();
    }
    return QString();
}

void removeStaleTemporaries(const QString& path)
{
    const QFileInfo target(path);
    const QString start = temporaryStem(target.fileName(), longestNameIn(target.absolutePath())) + kMark;
    // The names are compared as they stand: a name filter would take the file's own "[", "?" or
    // "*" as wildcards, and it costs a pattern compiled on every write.
    const QString folder = target.absolutePath();
    const QByteArray startBytes = fileNameBytes(start);
    DIR* dir = ::opendir(fileNameBytes(folder).constData());
    if (!dir)
        return;
    QStringList stale;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, startBytes.constData(), size_t(startBytes.size())) != 0)
            continue;
        const QString name = fileNameText(entry->d_name);
        if (name.startsWith(start) && isStaleTemporaryName(name))
            stale.append(name);
    }
    ::closedir(dir);
    for (const QString& name : stale)
        removeEntry(QFileInfo(folder + u'/' + name));
}

bool clearNonFileAt(const QString& path)
{
    const QByteArray name = fileNameBytes(path);
    const auto freeOrFileOrFolder = [&name] {
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0)
            return errno == ENOENT;
        return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode);
    };
    struct stat seen {};
    if (::lstat(name.constData(), &seen) != 0 || S_ISREG(seen.st_mode) || S_ISDIR(seen.st_mode))
        return freeOrFileOrFolder();
    const QString aside = createTemporaryBeside(path);
    if (aside.isEmpty())
        return false;
    const QByteArray asideName = fileNameBytes(aside);
    // A rename moves the entry itself, never what a link points at.
    if (::rename(name.constData(), asideName.constData()) == 0) {
        struct stat moved {};
        const bool same = ::lstat(asideName.constData(), &moved) == 0 && moved.st_dev == seen.st_dev && moved.st_ino == seen.st_ino;
        // A regular file another process put in the place after it was looked at goes back, unless
        // the place is taken again (placing never replaces what stands there).
        if (!same && S_ISREG(moved.st_mode))
            placeNewFile(aside, path);
    }
    ::unlink(asideName.constData());
    return freeOrFileOrFolder();
}

void removeStaleTemporariesIn(const QString& folder)
{
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList({QStringLiteral(".*") + kMark + u'*'},
                                                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : entries) {
        if (isStaleTemporaryName(info.fileName()))
            removeEntry(info);
    }
}

namespace {

// Whether a file's mode was refused because its file system keeps none (FAT and exFAT drives): one
// mounted through FUSE has no way to set it (ENOSYS, EOPNOTSUPP), one the system mounts refuses a
// mode its mount's mask does not give (EPERM). Any other refusal, and EPERM on a file system that
// keeps modes, is an error.
bool keepsNoModes(int fd, int error)
{
    if (error == ENOSYS || error == EOPNOTSUPP)
        return true;
    struct statfs drive {};
    return error == EPERM && ::fstatfs(fd, &drive) == 0 &&
           (drive.f_type == MSDOS_SUPER_MAGIC || drive.f_type == EXFAT_SUPER_MAGIC);
}

// Gives the open file `mode` before anything is written into it; where the drive keeps no modes
// the file stays as the drive makes it (nothing can make it more private there). False with errno
// set when the mode is refused otherwise.
bool setMode(int fd, mode_t mode)
{
    // An injected failure stands in for the drive's answer; the drive is still asked what it keeps.
    if (!injected(WriteStep::Mode) && ::fchmod(fd, mode) == 0)
        return true;
    const int error = errno;
    if (keepsNoModes(fd, error))
        return true;
    errno = error;
    return false;
}

// The content written, flushed and synced into a new temporary file beside path, which is then
// renamed over path (replace) or placed at path when no file has that name (placeNewFile).
bool writeAndPlace(const QString& path, const std::function<bool(QIODevice&)>& write, bool replace,
                   std::optional<unsigned> mode = std::nullopt)
{
    removeStaleTemporaries(path);
    errno = 0;
    // A file of its own mode has no more from its creation: nobody else opens it before the mode is
    // set and the content written.
    const QString temp = createTemporaryBeside(path, mode.value_or(0666));
    if (temp.isEmpty())
        return failed(path, errno);
    const QByteArray tempName = fileNameBytes(temp);
    bool ok = false;
    int error = 0;
    {
        const int fd = ::open(tempName.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        error = fd < 0 ? errno : 0;
        QFile file;
        if (fd >= 0 && mode && !setMode(fd, mode_t(*mode))) {
            error = errno;
            ::close(fd);
        } else if (fd >= 0 && file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            errno = 0;
            ok = write(file) && !injected(WriteStep::Write) && file.error() == QFileDevice::NoError;
            ok = ok && file.flush() && !injected(WriteStep::Flush);
            ok = ok && ::fsync(fd) == 0 && !injected(WriteStep::Sync);
            error = ok ? 0 : errno;
            file.close();
            if (ok && file.error() != QFileDevice::NoError) {
                ok = false;
                error = errno;
            }
        } else if (fd >= 0) {
            ::close(fd);
        }
    }
    if (ok) {
        ok = !injected(WriteStep::Rename) &&
             (replace ? std::rename(tempName.constData(), fileNameBytes(path).constData()) == 0 : placeNewFile(temp, path));
        error = ok ? 0 : errno;
    }
    if (!ok) {
        ::unlink(tempName.constData());
        return failed(path, error);
    }
    // The rename is made durable with the folder's entry.
    const int dirFd = ::open(fileNameBytes(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

} // namespace

bool writeFileAtomic(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    return writeAndPlace(path, write, true);
}

bool writeFileAtomic(const QString& path, const std::function<bool(QIODevice&)>& write, const AtomicWriteOptions& options)
{
    return writeAndPlace(path, write, true, options.mode);
}

bool writeNewFileAtomic(const QString& path, const QByteArray& bytes)
{
    return writeAndPlace(path, [&bytes](QIODevice& device) { return device.write(bytes) == bytes.size(); }, false);
}

WriteFailure lastWriteFailure()
{
    return tLastFailure;
}

void clearLastWriteFailure()
{
    tLastFailure = {};
}

void noteWriteFailure(const QString& path, int error, const QString& madeIn)
{
    failed(path, error);
    tLastFailure.madeIn = madeIn;
}

namespace detail {

std::shared_ptr<const WriteSeams> takeWriteSeams()
{
    return std::make_shared<const WriteSeams>(
        WriteSeams{failureInForce(), createdHookInForce(), rulesHookInForce(), renameAskedHookInForce()});
}

WriteSeamsInForce::WriteSeamsInForce(std::shared_ptr<const WriteSeams> seams) : m_seams(std::move(seams)), m_before(tSeams)
{
    tSeams = m_seams.get();
}

WriteSeamsInForce::~WriteSeamsInForce()
{
    tSeams = m_before;
}

bool injectedFailure(WriteStep step)
{
    return injected(step);
}

void noteFailure(const QString& path, int error, bool notAnswering, bool renameAsked)
{
    failed(path, error);
    tLastFailure.notAnswering = notAnswering;
    tLastFailure.renameAsked = renameAsked;
}

void tellRenameAsked(const QString& path)
{
    if (const RenameAskedHook& hook = renameAskedHookInForce())
        hook(path);
}

} // namespace detail

void injectWriteFailure(WriteStep step, int error)
{
    injectedFailure() = InjectedFailure{step, error};
}

void setTemporaryCreatedHook(TemporaryCreatedHook hook)
{
    temporaryCreatedHook() = std::move(hook);
}

void setRenameAskedHook(RenameAskedHook hook)
{
    renameAskedHook() = std::move(hook);
}

void clearWriteFailure()
{
    injectedFailure().reset();
}

} // namespace platform
