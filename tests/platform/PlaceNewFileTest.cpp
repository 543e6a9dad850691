// Files placed only where no file stands, by each way a file system allows (a hard link, a rename
// that never replaces, a held claim renamed over), and on a real FAT drive: the complete file
// appears, a file already there is never replaced, no temporary file is left; the program's lock
// and new files written whole go the same way. Where renames never replace, no empty claim stands.
#include "platform/files/AtomicFile.h"
#include "platform/files/PlaceNewFile.h"
#include "platform/files/ProgramLock.h"
#include "fixtures/FatDrive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace {

using platform::PlacingWay;

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writePlain(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QStringList entries(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// The first way placing tries, for the scope.
struct ScopedPlacingWay {
    explicit ScopedPlacingWay(PlacingWay way) { platform::startPlacingWith(way); }
    ~ScopedPlacingWay() { platform::clearPlacingWay(); }
};

// A file held with a kernel lock, as another process holds its claim.
struct HeldFile {
    explicit HeldFile(const QString& path) : fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC))
    {
        if (fd >= 0)
            ::flock(fd, LOCK_EX | LOCK_NB);
    }
    ~HeldFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int fd;
};

// The folders placed into: one for each way a file system may take (stood in for by the seam),
// and a real FAT drive, which makes neither hard links nor renames that never replace.
struct Place {
    const char* name;
    std::optional<PlacingWay> way; // nothing: the FAT drive as it is
};
const Place kPlaces[] = {
    {"a folder that makes hard links", PlacingWay::Link},
    {"a folder without hard links", PlacingWay::RenameNoReplace},
    {"a folder without hard links and renames that never replace", PlacingWay::Claim},
    {"a FAT drive", std::nullopt},
};

// The folder of a place for the scope, and the seam set for it; empty when it cannot be had here.
class PlaceFolder {
public:
    explicit PlaceFolder(const Place& place)
    {
        if (place.way) {
            m_way.emplace(*place.way);
            m_path = m_temporary.path();
            return;
        }
        m_drive = std::make_unique<FatDrive>();
        if (m_drive->mounted())
            m_path = m_drive->root();
        else
            m_reason = m_drive->reason();
    }
    const QString& path() const { return m_path; }
    const QString& reason() const { return m_reason; }
    QString file(const QString& name) const { return m_path + u'/' + name; }

private:
    QTemporaryDir m_temporary;
    std::unique_ptr<FatDrive> m_drive;
    std::optional<ScopedPlacingWay> m_way;
    QString m_path;
    QString m_reason;
};

// Runs the check in the folder of each place that can be had here, the others named as skipped.
void forEachPlace(const std::function<void(const PlaceFolder&)>& check)
{
    for (const Place& place : kPlaces) {
        SCOPED_TRACE(place.name);
        const PlaceFolder folder(place);
        if (folder.path().isEmpty())
            std::printf("[ ROW SKIP ] %s: %s\n", place.name, qPrintable(folder.reason()));
        else
            check(folder);
    }
}

} // namespace

// A complete file is placed where no file stands; a file, an empty one or a claim another process
// holds, is never replaced; either way the temporary file goes.
TEST(PlaceNewFile, AFileIsPlacedOnlyWhereNoneStandsByEveryWay)
{
    forEachPlace([](const PlaceFolder& folder) {
        const QString temporary = folder.file(QStringLiteral(".D_Click.ini.~pw1-a"));
        const QString target = folder.file(QStringLiteral("D_Click.ini"));
        ASSERT_TRUE(writePlain(temporary, "FILECOUNT=1\r\n"));
        EXPECT_TRUE(platform::placeNewFile(temporary, target)) << std::strerror(errno);
        EXPECT_EQ(readAll(target), "FILECOUNT=1\r\n");
        EXPECT_EQ(entries(folder.path()), QStringList{QStringLiteral("D_Click.ini")});

        for (const QByteArray& standing : {QByteArray("FILECOUNT=2\r\n"), QByteArray()}) {
            SCOPED_TRACE(standing.isEmpty() ? "an empty file standing" : "a file standing");
            ASSERT_TRUE(writePlain(target, standing));
            const HeldFile claim(target);
            EXPECT_EQ(platform::isBeingPlaced(target), standing.isEmpty());
            ASSERT_TRUE(writePlain(temporary, "FILECOUNT=3\r\n"));
            errno = 0;
            EXPECT_FALSE(platform::placeNewFile(temporary, target));
            EXPECT_EQ(errno, EEXIST);
            EXPECT_EQ(readAll(target), standing);
            EXPECT_EQ(entries(folder.path()), QStringList{QStringLiteral("D_Click.ini")});
        }
        // Nobody holds it now: an empty file left by a killed start is nothing being placed.
        EXPECT_FALSE(platform::isBeingPlaced(target));
        ASSERT_TRUE(QFile::remove(target));
    });
}

// New files written whole and the program's lock go the same way: the hand-off appears whole or a
// file already there is named by EEXIST; the lock is made, held and named with its owner, and a
// second lock finds the place taken. Nothing is left beside them.
TEST(PlaceNewFile, NewFilesAndTheLockArePlacedByEveryWay)
{
    forEachPlace([](const PlaceFolder& folder) {
        const QString handOff = folder.file(QStringLiteral("D_Click.ini"));
        EXPECT_TRUE(platform::writeNewFileAtomic(handOff, "FILECOUNT=1\r\n")) << platform::lastWriteFailure().reason.toStdString();
        EXPECT_FALSE(platform::writeNewFileAtomic(handOff, "FILECOUNT=2\r\n"));
        EXPECT_EQ(platform::lastWriteFailure().error, EEXIST);
        EXPECT_EQ(readAll(handOff), "FILECOUNT=1\r\n");

        const QString lockPath = folder.file(QStringLiteral("plotwise.lock"));
        {
            platform::ProgramLock lock(lockPath);
            ASSERT_EQ(lock.claim(), platform::ProgramLock::Outcome::Taken) << std::strerror(lock.lastError());
            platform::ProgramLock second(lockPath);
            const platform::LockHolder seen = second.look();
            EXPECT_EQ(seen.hold, platform::LockHolder::Hold::Held);
            ASSERT_TRUE(seen.owner.has_value());
            EXPECT_EQ(seen.owner->pid, qint64(::getpid()));
            EXPECT_EQ(second.claim(), platform::ProgramLock::Outcome::Occupied);
            EXPECT_EQ(entries(folder.path()), (QStringList{QStringLiteral("D_Click.ini"), QStringLiteral("plotwise.lock")}));
        }
        EXPECT_EQ(entries(folder.path()), QStringList{QStringLiteral("D_Click.ini")});
    });
}

// A drive that makes no hard links but renames without replacing (a FAT or exFAT drive the system
// mounts; stood in for by the seam on a folder that renames so): a hand-off appears in its place
// in one step, whole, and no empty claim ever stands there for the running program to wait out.
TEST(PlaceNewFile, WithoutHardLinksAFileAppearsInOneStepWhereRenamesNeverReplace)
{
    QTemporaryDir folder;
    {
        const QByteArray probe = QFile::encodeName(folder.filePath(QStringLiteral("probe")));
        ASSERT_TRUE(writePlain(folder.filePath(QStringLiteral("probe")), "x"));
        const int renamed = ::renameat2(AT_FDCWD, probe.constData(), AT_FDCWD, (probe + "2").constData(), RENAME_NOREPLACE) == 0 ? 0 : errno;
        ::unlink(probe.constData());
        ::unlink((probe + "2").constData());
        if (renamed != 0)
            GTEST_SKIP() << "the temporary folder does not rename without replacing: " << std::strerror(renamed);
    }
    const ScopedPlacingWay way(PlacingWay::RenameNoReplace);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0) << std::strerror(errno);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(folder.path()).constData(), IN_CREATE | IN_MOVED_TO), 0);
    const QString handOff = folder.filePath(QStringLiteral("D_Click.ini"));
    EXPECT_TRUE(platform::writeNewFileAtomic(handOff, "FILECOUNT=1\r\n")) << platform::lastWriteFailure().reason.toStdString();
    EXPECT_EQ(readAll(handOff), "FILECOUNT=1\r\n");
    // What the folder saw of the place: a file moved in, nothing made there before.
    std::vector<uint32_t> seen;
    alignas(inotify_event) char events[4096];
    for (ssize_t got; (got = ::read(watch, events, sizeof events)) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if (event->len > 0 && QByteArray(event->name) == "D_Click.ini")
                seen.push_back(event->mask);
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);
    EXPECT_EQ(seen, std::vector<uint32_t>{IN_MOVED_TO});
    EXPECT_EQ(entries(folder.path()), QStringList{QStringLiteral("D_Click.ini")});
}
