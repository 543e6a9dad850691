#include "platform/files/PlaceNewFile.h"

#include "platform/files/FileNames.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

PlacingWay& firstWay()
{
    static PlacingWay way = PlacingWay::Link;
    return way;
}

// Whether the test seam stands in for a file system without this way (errno set as it would).
bool refusedHere(PlacingWay way, int error)
{
    if (way >= firstWay())
        return false;
    errno = error;
    return true;
}

// Whether the place holds the file `st` describes.
bool holds(const QByteArray& place, const struct stat& st)
{
    struct stat now {};
    return ::lstat(place.constData(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino;
}

// Over a network a link can be made while its answer is lost (or comes back as EEXIST on a retry):
// the temporary file then has two names, the other one the place's.
bool linkStands(const QByteArray& from, const QByteArray& to)
{
    struct stat st {};
    return ::lstat(from.constData(), &st) == 0 && st.st_nlink == 2 && holds(to, st);
}

enum class Claimed { Placed, Taken, Failed, Again };

// The place claimed by an empty file made only where none is, held, and the complete file renamed
// over it. Again when the claim was removed before it was held (as a claim of a killed process).
Claimed claimAndRename(const QByteArray& from, const QByteArray& to)
{
    // Written to, so that a network file system grants the exclusive lock.
    const int fd = ::open(to.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EEXIST ? Claimed::Taken : Claimed::Failed;
    int error = 0;
    if (!lockExclusively(fd, error) && error == EWOULDBLOCK) {
        // Another process holds it (to take it over, or to remove it): it is theirs now.
        ::close(fd);
        errno = EEXIST;
        return Claimed::Taken;
    }
    struct stat claim {};
    if (::fstat(fd, &claim) != 0 || !holds(to, claim)) {
        ::close(fd);
        return Claimed::Again;
    }
    // While the claim is held nobody else replaces or removes it.
    if (::rename(from.constData(), to.constData()) != 0) {
        error = errno;
        if (holds(to, claim))
            ::unlink(to.constData());
        ::close(fd);
        errno = error;
        return Claimed::Failed;
    }
    ::close(fd);
    return Claimed::Placed;
}

} // namespace

bool lockExclusively(int fd, int& error)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        error = errno;
        if (error != EWOULDBLOCK)
            return false;
        ::usleep(2000);
    }
    return false;
}

bool placeNewFile(const QString& temporary, const QString& path)
{
    const QByteArray from = fileNameBytes(temporary);
    const QByteArray to = fileNameBytes(path);
    bool placed = !refusedHere(PlacingWay::Link, EPERM) && ::link(from.constData(), to.constData()) == 0;
    int error = placed ? 0 : errno;
    placed = placed || linkStands(from, to);
    // Any refusal but a file in the place leads to the next way: file systems without links answer
    // EPERM, EOPNOTSUPP, ENOSYS or EIO alike.
    if (!placed && error != EEXIST) {
        if (!refusedHere(PlacingWay::RenameNoReplace, EINVAL) &&
            ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
            return true;
        error = errno;
        if (error != EEXIST) {
            Claimed claimed = Claimed::Again;
            for (int attempt = 0; attempt < 3 && claimed == Claimed::Again; ++attempt)
                claimed = claimAndRename(from, to);
            if (claimed == Claimed::Placed)
                return true;
            error = claimed == Claimed::Again ? EEXIST : errno;
        }
    }
    ::unlink(from.constData());
    errno = placed ? 0 : error;
    return placed;
}

bool isBeingPlaced(const QString& path)
{
    const int fd = ::open(fileNameBytes(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool placing = false;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) {
        // Asked with a shared hold for an instant, which a placing process waits out.
        if (::flock(fd, LOCK_SH | LOCK_NB) == 0)
            ::flock(fd, LOCK_UN);
        else
            placing = errno == EWOULDBLOCK;
    }
    ::close(fd);
    return placing;
}

void startPlacingWith(PlacingWay way)
{
    firstWay() = way;
}

void clearPlacingWay()
{
    firstWay() = PlacingWay::Link;
}

} // namespace platform
