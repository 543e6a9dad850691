#include "platform/files/ProgramLock.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/PlaceNewFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// A note on the kernel locks: on a network file system the kernel stands in for flock() with the
// locks of fcntl(), which a process loses on closing any descriptor of the file. So a process
// never opens a lock file it holds a second time: the program never looks at its own lock, and a
// start that holds another owner's file only compares the place's identity (stat) until it is
// replaced.

namespace platform {

namespace {

// The longest lock file read: the lines of an owner take a few hundred bytes.
constexpr qsizetype kMostLockBytes = 4096;

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

QString programFileName()
{
    QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe).fileName();
}

QByteArray ownerBytes(const LockOwner& owner)
{
    return QByteArray::number(owner.pid) + '\n' + owner.program.toUtf8() + '\n' + owner.computer.toUtf8() + '\n' +
           owner.machineId + '\n' + owner.bootId + '\n';
}

// The owner the bytes of a lock file name: a process id on the first line, the program and the
// computer on the next two (the machine and boot ids after them where the writer gave them).
std::optional<LockOwner> ownerOf(const QByteArray& bytes)
{
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 3)
        return std::nullopt;
    bool ok = false;
    LockOwner owner;
    owner.pid = lines.at(0).trimmed().toLongLong(&ok);
    if (!ok || owner.pid <= 0)
        return std::nullopt;
    owner.program = QString::fromUtf8(lines.at(1));
    owner.computer = QString::fromUtf8(lines.at(2));
    if (lines.size() > 3)
        owner.machineId = lines.at(3).trimmed();
    if (lines.size() > 4)
        owner.bootId = lines.at(4).trimmed();
    return owner;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// The test seam: a start held between making its lock and writing its owner.
std::atomic<int> lockStallMs{0};

void stallWhereTestsAsk()
{
    if (const int ms = lockStallMs.load(); ms > 0)
        ::usleep(useconds_t(ms) * 1000);
}

// The first kMostLockBytes of the lock file open at fd, as the file system holds them: read
// directly where the file was opened so (`direct`). Through the page cache a FUSE drive (a FAT
// drive by fusefat) may give a reader a page of zeros in place of the file's lines while other
// processes open and read the same file, as starts at one moment all look at the lock; a lock of
// another computer would then read as one naming no owner, and be taken. Where the file system
// refuses the direct read, the ordinary one serves.
QByteArray lockBytes(int fd, bool direct)
{
    static_assert(kMostLockBytes % 4096 == 0, "a direct read takes whole blocks");
    struct FreeBuffer {
        void operator()(void* p) const { std::free(p); }
    };
    const std::unique_ptr<void, FreeBuffer> buffer(std::aligned_alloc(4096, kMostLockBytes));
    if (!buffer)
        return {};
    char* const data = static_cast<char*>(buffer.get());
    qsizetype size = 0;
    while (size < kMostLockBytes) {
        const ssize_t n = ::pread(fd, data + size, size_t(kMostLockBytes - size), off_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EINVAL && direct) {
            direct = false;
            const int flags = ::fcntl(fd, F_GETFL);
            if (flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_DIRECT) == 0)
                continue;
        }
        if (n <= 0)
            break;
        size += n;
        // A direct read stops short only at the file's end.
        if (direct)
            break;
    }
    return QByteArray(data, size);
}

bool sameFile(const struct stat& st, uint64_t device, uint64_t inode)
{
    return uint64_t(st.st_dev) == device && uint64_t(st.st_ino) == inode;
}

// Whether the place holds the file of this device and inode.
bool placeHolds(const QString& path, uint64_t device, uint64_t inode)
{
    struct stat st {};
    return ::lstat(encoded(path).constData(), &st) == 0 && sameFile(st, device, inode);
}

} // namespace

void setLockStall(int ms)
{
    lockStallMs.store(ms);
}

LockOwner thisProcessOwner()
{
    LockOwner owner;
    owner.pid = ::getpid();
    owner.program = programFileName();
    owner.computer = QSysInfo::machineHostName();
    owner.machineId = QSysInfo::machineUniqueId();
    owner.bootId = QSysInfo::bootUniqueId();
    return owner;
}

bool namesThisComputer(const LockOwner& owner)
{
    const QByteArray machine = QSysInfo::machineUniqueId();
    if (!owner.machineId.isEmpty() && !machine.isEmpty())
        return owner.machineId == machine;
    return owner.computer.isEmpty() || owner.computer == QSysInfo::machineHostName();
}

bool ownerRuns(const LockOwner& owner)
{
    if (!owner.bootId.isEmpty() && owner.bootId != QSysInfo::bootUniqueId())
        return false;
    // A lock naming this very process is left from an earlier one that had its number.
    if (owner.pid == ::getpid() || (::kill(pid_t(owner.pid), 0) != 0 && errno == ESRCH))
        return false;
    QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(owner.pid));
    if (exe.endsWith(QLatin1String(" (deleted)")))
        exe.chop(10);
    return exe.isEmpty() || owner.program.isEmpty() || QFileInfo(exe).fileName() == owner.program;
}

LockFileHold::~LockFileHold()
{
    release();
}

void LockFileHold::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

ProgramLock::ProgramLock(QString path) : m_path(std::move(path)) {}

ProgramLock::~ProgramLock()
{
    if (m_fd < 0)
        return;
    struct stat mine {};
    if (::fstat(m_fd, &mine) == 0 && placeHolds(m_path, uint64_t(mine.st_dev), uint64_t(mine.st_ino)))
        ::unlink(encoded(m_path).constData());
    ::close(m_fd);
}

LockHolder ProgramLock::look() const
{
    LockHolder holder;
    const QByteArray name = encoded(m_path);
    constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    bool direct = true;
    int fd = ::open(name.constData(), kFlags | O_DIRECT);
    if (fd < 0 && errno == EINVAL) {
        direct = false;
        fd = ::open(name.constData(), kFlags);
    }
    if (fd < 0) {
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0)
            return holder;
        // Something that cannot be opened (a link, a file this user may not read): it names no
        // owner, and whether anyone holds it cannot be told.
        holder.hold = LockHolder::Hold::Unknown;
        holder.device = uint64_t(st.st_dev);
        holder.inode = uint64_t(st.st_ino);
        return holder;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        holder.hold = LockHolder::Hold::Unknown;
        return holder;
    }
    holder.device = uint64_t(st.st_dev);
    holder.inode = uint64_t(st.st_ino);
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
        holder.hold = LockHolder::Hold::Free;
        ::flock(fd, LOCK_UN);
    } else {
        holder.hold = errno == EWOULDBLOCK ? LockHolder::Hold::Held : LockHolder::Hold::Unknown;
    }
    if (S_ISREG(st.st_mode))
        holder.owner = ownerOf(lockBytes(fd, direct));
    ::close(fd);
    return holder;
}

ProgramLock::Outcome ProgramLock::failed(int error)
{
    m_error = error ? error : EIO;
    return Outcome::Failed;
}

bool ProgramLock::prepare(QString& temporary, int& fd)
{
    errno = 0;
    temporary = createTemporaryBeside(m_path);
    if (temporary.isEmpty()) {
        failed(errno);
        return false;
    }
    const QByteArray name = encoded(temporary);
    fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        failed(errno);
        ::unlink(name.constData());
        return false;
    }
    // Held before anyone can see it. A file system without kernel locks still gets the file:
    // a lock there is judged by its owner's lines alone.
    ::flock(fd, LOCK_EX | LOCK_NB);
    stallWhereTestsAsk();
    if (!writeAll(fd, ownerBytes(thisProcessOwner())) || ::fsync(fd) != 0) {
        failed(errno);
        ::close(fd);
        ::unlink(name.constData());
        return false;
    }
    return true;
}

ProgramLock::Outcome ProgramLock::claim()
{
    if (m_fd >= 0)
        return Outcome::Taken;
    QString temporary;
    int fd = -1;
    if (!prepare(temporary, fd))
        return Outcome::Failed;
    if (!placeNewFile(temporary, m_path)) {
        const int error = errno;
        ::close(fd);
        return error == EEXIST ? Outcome::Occupied : failed(error);
    }
    m_fd = fd;
    return Outcome::Taken;
}

ProgramLock::Outcome ProgramLock::hold(const LockHolder& seen, LockFileHold& hold)
{
    hold.release();
    const QByteArray name = encoded(m_path);
    // Written to, so that a network file system grants the exclusive lock.
    int fd = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EROFS))
        fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ELOOP ? Outcome::Occupied : failed(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !sameFile(st, seen.device, seen.inode)) {
        ::close(fd);
        return Outcome::Occupied;
    }
    int error = 0;
    if (!lockExclusively(fd, error) && error == EWOULDBLOCK) {
        ::close(fd);
        return Outcome::Busy;
    }
    // Held now (or on a file system without kernel locks, as far as it goes): the file must still
    // be the one in the place, else another process replaced it before.
    if (!placeHolds(m_path, seen.device, seen.inode)) {
        ::close(fd);
        return Outcome::Occupied;
    }
    hold.m_fd = fd;
    hold.m_device = seen.device;
    hold.m_inode = seen.inode;
    return Outcome::Taken;
}

ProgramLock::Outcome ProgramLock::replace(LockFileHold& hold)
{
    if (!hold.isHeld())
        return Outcome::Occupied;
    QString temporary;
    int fd = -1;
    if (!prepare(temporary, fd))
        return Outcome::Failed;
    const QByteArray from = encoded(temporary);
    // While the old file is held nobody else replaces it; it is still checked to be in place.
    if (!placeHolds(m_path, hold.m_device, hold.m_inode)) {
        ::close(fd);
        ::unlink(from.constData());
        hold.release();
        return Outcome::Occupied;
    }
    if (::rename(from.constData(), encoded(m_path).constData()) != 0) {
        const int cause = errno;
        ::close(fd);
        ::unlink(from.constData());
        return failed(cause);
    }
    hold.release();
    m_fd = fd;
    return Outcome::Taken;
}

ProgramLock::Outcome ProgramLock::takeOver(const LockHolder& seen)
{
    LockFileHold held;
    const Outcome outcome = hold(seen, held);
    return outcome == Outcome::Taken ? replace(held) : outcome;
}

} // namespace platform
