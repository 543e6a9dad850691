// Files, folders, paths, file systems and file operations.

#include "foundation/clsLibrary.h"

#include "foundation/clsLibraryDetail.h"
#include "foundation/SmallModules.h"
#include "platform/codepage/CodePage.h"
#include "platform/files/DriveCall.h"
#include "platform/files/DriveWrite.h"
#include "platform/locale/LocaleInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

using library_detail::joinPath;
using library_detail::programFolder;

namespace {

enum DriveType : int16_t {
    kDriveUnknown = 0,
    kDriveNoRoot = 1,
    kDriveRemovable = 2,
    kDriveFixed = 3,
    kDriveRemote = 4,
    kDriveOptical = 5,
};

// Return codes of the file operations.
constexpr int32_t kOpOk = 0;
constexpr int32_t kOpNotFound = 2;
constexpr int32_t kOpDenied = 5;
constexpr int32_t kOpInvalid = 0x7C;
// A drive gave no answer within about a second (the system's code of a network path that stops
// answering: the semaphore timeout period has expired).
constexpr int32_t kOpNotAnswering = 121;

constexpr int32_t kOpMove = 1;
constexpr int32_t kOpCopy = 2;
constexpr int32_t kOpDelete = 3;
constexpr int32_t kFlagMultiDest = 1;
constexpr int32_t kFlagAllowUndo = 64;
// The bytes a copy reads and writes at a time.
constexpr qint64 kCopyPiece = qint64(256) << 10;

const QString kPathError = QStringLiteral("パス名が正しくありません。");

// The nearest folder that exists on the way up from an absolute path.
QString existingAncestor(const QString& path)
{
    QString p = QDir::cleanPath(path);
    while (!QFileInfo(p).exists()) {
        const qsizetype cut = p.lastIndexOf(u'/');
        if (cut <= 0)
            return QStringLiteral("/");
        p.truncate(cut);
    }
    return p;
}

bool isRemovableDevice(const QByteArray& device)
{
    if (!device.startsWith("/dev/"))
        return false;
    // A partition's folder lies inside its disk's folder, which tells whether the medium is
    // removable.
    const QString block = QFileInfo(QStringLiteral("/sys/class/block/") + QString::fromLocal8Bit(device.mid(5)))
                              .canonicalFilePath();
    if (block.isEmpty())
        return false;
    for (const QString& dir : {block, QFileInfo(block).path()}) {
        QFile f(dir + QStringLiteral("/removable"));
        if (f.open(QIODevice::ReadOnly))
            return f.read(1) == "1";
    }
    return false;
}

int16_t driveTypeOf(const QString& path)
{
    if (!path.startsWith(u'/'))
        return kDriveNoRoot;
    const QStorageInfo storage(existingAncestor(path));
    if (!storage.isValid())
        return kDriveNoRoot;
    static const QList<QByteArray> network = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "9p",
                                              "fuse.sshfs", "sshfs", "davfs", "fuse.davfs2", "glusterfs",
                                              "fuse.glusterfs", "ceph", "fuse.rclone"};
    static const QList<QByteArray> optical = {"iso9660", "udf"};
    const QByteArray type = storage.fileSystemType();
    if (network.contains(type))
        return kDriveRemote;
    if (optical.contains(type))
        return kDriveOptical;
    return isRemovableDevice(storage.device()) ? kDriveRemovable : kDriveFixed;
}

QStringList splitNulList(const QString& list)
{
    QStringList parts = list.split(QChar(u'\0'));
    parts.removeAll(QString());
    return parts;
}

// A source whose name holds * or ? stands for the matching files of its folder.
QStringList expandSources(const QStringList& sources)
{
    QStringList out;
    for (const QString& s : sources) {
        const QFileInfo info(s);
        const QString name = info.fileName();
        if (!name.contains(u'*') && !name.contains(u'?')) {
            out << s;
            continue;
        }
        const QDir dir = info.dir();
        for (const QString& match : dir.entryList({name}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            out << dir.filePath(match);
    }
    return out;
}

// Copies a file over target through a temporary file beside it, written and renamed on the
// operation's thread (platform/files/DriveCall.h CallWrites), so a failed copy leaves the old
// target as it was and nothing half-written beside it; the copy gets the source's permissions. A
// drive that stops answering fails the operation with that cause (its caller watches the drives);
// nothing goes into place once the operation's caller gave up.
bool copyFileReplacing(const QString& source, const QString& target, platform::DriveCall& call,
                       platform::CallWrites& writes)
{
    if (call.givenUp())
        return false;
    const QByteArray name = QFile::encodeName(source);
    const bool copied = writes.place(
        target,
        [name, givenUp = call.givenUpFlag()](QIODevice& out) {
            const int in = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
            if (in < 0)
                return false;
            QByteArray piece(kCopyPiece, Qt::Uninitialized);
            bool done = false;
            for (;;) {
                const ssize_t n = ::read(in, piece.data(), size_t(piece.size()));
                if (n < 0 && errno == EINTR)
                    continue;
                done = n == 0;
                if (n <= 0 || out.write(piece.constData(), n) != n)
                    break;
            }
            ::close(in);
            // Nothing goes into place once the operation's caller has given up.
            return done && !*givenUp;
        });
    if (copied)
        QFile::setPermissions(target, QFile::permissions(source));
    return copied;
}

bool copyTree(const QString& source, const QString& target, platform::DriveCall& call, platform::CallWrites& writes)
{
    if (!QFileInfo(source).isDir())
        return copyFileReplacing(source, target, call, writes);
    if (!QDir().mkpath(target))
        return false;
    const QDir dir(source);
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (call.givenUp() || !copyTree(dir.filePath(name), joinPath(target, name), call, writes))
            return false;
    }
    return true;
}

bool removeTree(const QString& path)
{
    return QFileInfo(path).isDir() && !QFileInfo(path).isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path);
}

// A shell file operation (a copy, a move or a delete of the sources) as it runs on the thread of
// its call: its result code, a copy that failed leaving the cause as the thread's last write
// failure.
int32_t fileOperation(int32_t code, const QStringList& from, const QStringList& targets, int32_t flags, platform::DriveCall& call)
{
    const QStringList sources = expandSources(from);
    if (sources.isEmpty())
        return kOpInvalid;
    for (const QString& s : sources) {
        if (!QFileInfo(s).exists() && !QFileInfo(s).isSymLink())
            return kOpNotFound;
    }
    if (code == kOpDelete) {
        for (const QString& s : sources) {
            if (!call.mayFinish())
                return kOpDenied;
            const bool done = (flags & kFlagAllowUndo) ? QFile::moveToTrash(s) : removeTree(s);
            if (!done)
                return kOpDenied;
        }
        return kOpOk;
    }
    if (code != kOpMove && code != kOpCopy)
        return kOpInvalid;

    // With several targets each source has its own; one target without them is a folder for
    // several sources.
    const bool pairwise = (flags & kFlagMultiDest) != 0;
    if (pairwise ? targets.size() != sources.size() : targets.size() != 1)
        return kOpInvalid;
    // The operation's files are written on its own thread, one after another.
    platform::CallWrites writes(call);
    for (qsizetype i = 0; i < sources.size(); ++i) {
        const QString& source = sources[i];
        QString target = pairwise ? targets[i] : targets[0];
        // Into a folder: the target names an existing folder, or one target takes several sources.
        if ((QFileInfo(target).isDir() && !QFileInfo(source).isDir()) || (!pairwise && sources.size() > 1)) {
            if (!QDir().mkpath(target))
                return kOpDenied;
            target = joinPath(target, QFileInfo(source).fileName());
        }
        if (QFileInfo(source).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
            return kOpInvalid;
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            return kOpDenied;
        bool done = false;
        if (code == kOpCopy) {
            done = copyTree(source, target, call, writes);
        } else if (call.mayFinish()) {
            // A file replaces a file in one step; between drives it is copied and then removed.
            const bool renamed = std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0;
            done = renamed || (!call.givenUp() && copyTree(source, target, call, writes) && call.mayFinish() && removeTree(source));
        }
        if (!done)
            return platform::lastWriteFailure().notAnswering ? kOpNotAnswering : kOpDenied;
    }
    return kOpOk;
}

// The names of the files of `folder` matching the pattern, sorted by name; one empty name when
// there is none or the folder is missing.
QStringList fileNamesIn(const QString& folder, const QString& pattern)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {QString()};
    const QString filter = (pattern.isEmpty() || pattern == QLatin1String("*.*")) ? QStringLiteral("*") : pattern;
    const QStringList names = QDir(folder).entryList({filter}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    return names.isEmpty() ? QStringList{QString()} : names;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Existence, names and rules

bool clsLibrary::FileExists(const QString& path) const
{
    return File::Exists(path);
}

bool clsLibrary::DirExists(const QString& path) const
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString clsLibrary::getFileTitle(const QString& path) const
{
    return Path::GetFileName(path);
}

QString clsLibrary::getDirName(const QString& path) const
{
    const QString title = getFileTitle(path);
    return title.size() == path.size() ? path : path.left(path.size() - title.size() - 1);
}

QString clsLibrary::getFileExt(const QString& name) const
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString clsLibrary::getFileTitleEx(const QString& path) const
{
    const QString title = getFileTitle(path);
    const qsizetype dot = title.lastIndexOf(u'.');
    return dot < 0 ? title : title.left(dot);
}

// Absolute paths ("/...") stand where "X:\..." paths stood; a relative path must begin with a
// letter. "\" (a Windows path names no folder here), ":" and * ? " < > | are refused.
bool clsLibrary::checkPathName(const QString& path) const
{
    const QString p = vb::Trim(path);
    if (p.isEmpty() || platform::encodeAnsi(p).size() > 250)
        return false;
    const QChar first = p.at(0);
    const bool letter = (first >= u'a' && first <= u'z') || (first >= u'A' && first <= u'Z');
    if (!letter && first != u'/')
        return false;
    static const QString refused = QStringLiteral("\\:*?\"<>|");
    return std::none_of(p.begin(), p.end(), [](QChar c) { return refused.contains(c); });
}

bool clsLibrary::checkFileName(const QString& name, int16_t mode) const
{
    const QString n = vb::Trim(name);
    if (n.isEmpty())
        return false;
    static const QString refused = QStringLiteral("\\/:*?\"<>| ");
    if (std::any_of(n.begin(), n.end(), [](QChar c) { return refused.contains(c); }))
        return false;
    return !(mode == 1 && n.contains(QStringLiteral("FCCOUNTER"), Qt::CaseInsensitive));
}

bool clsLibrary::checkFileNameWithLen(const QString& name, int16_t mode, int32_t maxLen) const
{
    if (!checkFileName(name, mode))
        return false;
    return maxLen == 0 || platform::encodeAnsi(getFileTitle(name)).size() <= maxLen;
}

// ---------------------------------------------------------------------------------------------
// File systems

int16_t clsLibrary::checkDriveType(const QString& rootPath) const
{
    return driveTypeOf(rootPath);
}

bool clsLibrary::checkDrive(const QString& path) const
{
    const int16_t type = checkDriveType(path);
    return type == kDriveRemovable || type == kDriveFixed;
}

bool clsLibrary::getDiskFreeSP(const QString& rootPath, int32_t& total, int32_t& freeSpace) const
{
    if (!rootPath.startsWith(u'/'))
        return false;
    const QStorageInfo storage(existingAncestor(rootPath));
    if (!storage.isValid())
        return false;
    // Units of 10,000 bytes, rounded; a file system too large for the count gives the largest.
    const auto units = [](qint64 bytes) {
        return static_cast<int32_t>(std::min<double>(std::round(double(bytes) / 10000.0), 2147483647.0));
    };
    total = units(storage.bytesTotal());
    freeSpace = units(storage.bytesAvailable());
    return true;
}

// Creates the folder level by level: from the path down to the first folder that exists, then
// the next missing level, until the whole path exists.
bool clsLibrary::makeDir(const QString& path)
{
    QString full = path.startsWith(u'/') ? path : joinPath(programFolder(), path);
    const auto pathError = [this] {
        WriteErrorLog(kPathError);
        return false;
    };
    if (!checkPathName(full) || !checkDrive(full))
        return pathError();
    full = vb::Trim(full);
    if (full.contains(QStringLiteral("//")))
        return pathError();
    while (full.endsWith(u'/'))
        full.chop(1);
    if (full.isEmpty())
        return pathError(); // the root, as a drive root was
    for (qsizetype guard = full.size(); guard >= 0; --guard) {
        QString probe = full;
        QString missing;
        while (!DirExists(probe)) {
            const qsizetype cut = probe.lastIndexOf(u'/');
            if (cut < 0)
                return pathError();
            missing = probe;
            probe = cut == 0 ? QStringLiteral("/") : probe.left(cut);
        }
        if (probe == full)
            return true;
        if (!QDir().mkdir(missing)) {
            WriteErrorLog(QStringLiteral("フォルダを作成できません: ") + missing);
            return false;
        }
    }
    return DirExists(full);
}

QString clsLibrary::getFileSize(const QString& path, int32_t groupDigits) const
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("0");
    const bool group = groupDigits == -1 || (groupDigits != 0 && !platform::userLocale().thousandSeparator.isEmpty());
    return vb::Format(static_cast<double>(f.size()), group ? QStringLiteral("#,##0") : QStringLiteral("0"));
}

QStringList clsLibrary::getFileList(const QString& folder, const QString& pattern) const
{
    return fileNamesIn(folder, pattern);
}

QStringList clsLibrary::getFileListEx(const QString& folder, const QString& patterns) const
{
    QStringList all;
    for (const QString& pattern : splitNulList(patterns)) {
        const QStringList names = getFileList(folder, pattern);
        if (!names.first().isEmpty())
            all << names;
    }
    return all.isEmpty() ? QStringList{QString()} : all;
}

QStringList clsLibrary::getFolderList(const QString& folder) const
{
    if (!DirExists(folder))
        return {QString()};
    const QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    return names.isEmpty() ? QStringList{QString()} : names;
}

// Special folder numbers of the old shell, by their nearest standard location.
QString clsLibrary::getSPFolder(int32_t csidl) const
{
    struct Entry {
        int32_t csidl;
        QStandardPaths::StandardLocation location;
    };
    static const Entry table[] = {
        {0x00, QStandardPaths::DesktopLocation},   {0x05, QStandardPaths::DocumentsLocation},
        {0x0C, QStandardPaths::DocumentsLocation}, {0x0D, QStandardPaths::MusicLocation},
        {0x0E, QStandardPaths::MoviesLocation},    {0x10, QStandardPaths::DesktopLocation},
        {0x14, QStandardPaths::FontsLocation},     {0x1A, QStandardPaths::AppDataLocation},
        {0x1C, QStandardPaths::AppLocalDataLocation}, {0x20, QStandardPaths::CacheLocation},
        {0x27, QStandardPaths::PicturesLocation},  {0x28, QStandardPaths::HomeLocation},
    };
    const int32_t id = csidl & 0xFF; // the creation and option flags above have no use here
    for (const Entry& e : table) {
        if (e.csidl == id) {
            QString folder = QStandardPaths::writableLocation(e.location);
            while (folder.size() > 1 && folder.endsWith(u'/'))
                folder.chop(1);
            return folder;
        }
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// File operations

// The operation runs on a thread of its own and this thread waits for it (the event loop without
// the user's input runs meanwhile): every look at a file, and every file written, may reach a
// drive that does not answer.
int32_t clsLibrary::ShellFileOperation(QWidget* /*owner*/, int32_t code, const QString& from, const QString& to,
                                       int32_t flags)
{
    const QStringList sources = splitNulList(from);
    const QStringList targets = splitNulList(to);
    return runOperation(sources + targets, [code, sources, targets, flags](platform::DriveCall& call) {
        return fileOperation(code, sources, targets, flags, call);
    });
}

int32_t clsLibrary::runOperation(const QStringList& paths, std::function<int32_t(platform::DriveCall&)> operation) const
{
    struct Outcome {
        int32_t result = kOpOk;
        platform::WriteFailure failure;
    };
    // The program's end waits for the operation, as for a save.
    const platform::SaveUnderway running;
    platform::clearLastWriteFailure();
    const std::optional<Outcome> outcome =
        platform::askOnDrive<Outcome>(paths, [operation = std::move(operation)](platform::DriveCall& call) {
            platform::clearLastWriteFailure();
            const int32_t result = operation(call);
            return Outcome{result, platform::lastWriteFailure()};
        });
    if (outcome)
        platform::keepWriteFailure(outcome->failure);
    const int32_t result = outcome ? outcome->result : kOpNotAnswering;
    const platform::WriteFailure failure = platform::lastWriteFailure();
    if (result != kOpOk && (failure.notAnswering || failure.error != 0))
        WriteErrorLog(failure.path + QStringLiteral(": ") +
                      (failure.notAnswering ? QStringLiteral("the drive does not answer") : failure.reason));
    return result;
}

int32_t clsLibrary::win32CopyFile(QWidget* owner, const QString& from, const QString& to, int32_t flags)
{
    return ShellFileOperation(owner, kOpCopy, from, to, flags | kFlagMultiDest);
}

int32_t clsLibrary::win32MoveFile(QWidget* owner, const QString& from, const QString& to, int32_t flags)
{
    return ShellFileOperation(owner, kOpMove, from, to, flags | kFlagMultiDest);
}

int32_t clsLibrary::win32DeleteFile(QWidget* owner, const QString& from, const QString& to, int32_t flags)
{
    return ShellFileOperation(owner, kOpDelete, from, to, flags | kFlagMultiDest);
}

int32_t clsLibrary::win32TrashFile(QWidget* owner, const QString& from, const QString& to, int32_t flags)
{
    return ShellFileOperation(owner, kOpDelete, from, to, flags | kFlagMultiDest | kFlagAllowUndo);
}

int32_t clsLibrary::win32CopyFiles(QWidget* /*owner*/, const QString& fromFolder, const QString& toFolder,
                                   QStringList& names, int32_t flags, const QString& pattern)
{
    // The names, the folders and the files are looked at on the operation's thread too.
    auto listed = std::make_shared<QStringList>(names);
    const int32_t result = runOperation({fromFolder, toFolder}, [=](platform::DriveCall& call) {
        if (listed->isEmpty())
            *listed = fileNamesIn(fromFolder, pattern);
        const auto isFolder = [](const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); };
        if (!isFolder(fromFolder) || !isFolder(toFolder))
            return kOpInvalid;
        if (listed->first().isEmpty())
            return kOpOk;
        QStringList sources;
        QStringList targets;
        for (const QString& name : std::as_const(*listed)) {
            if (name.isEmpty() || !File::Exists(joinPath(fromFolder, name)))
                continue;
            sources << joinPath(fromFolder, name);
            targets << joinPath(toFolder, name);
        }
        return fileOperation(kOpCopy, sources, targets, flags | kFlagMultiDest, call);
    });
    // The names were given or listed, unless the folder's drive did not answer first.
    if (names.isEmpty() && result != kOpNotAnswering)
        names = *listed;
    return result;
}
