// The drives of the folder dialogs: the mount table read as the kernel writes it, the system's own
// mounts left out, the drive of a path; and a drive that does not answer (a FAT drive whose FUSE
// process is stopped), which is listed as not answering and told of within the bound, while
// every other drive and folder answers.
#include "platform/files/Drives.h"
#include "fixtures/StuckDrive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace {

using namespace std::chrono_literals;

// The pointer leads into the vector passed in, so it holds only while that vector lives unchanged.
// A root that is not listed gives nullptr, which callers must check before they read the drive.
const platform::Drive* findDrive(const std::vector<platform::Drive>& drives, const QString& root)
{
    const auto it = std::find_if(drives.begin(), drives.end(), [&root](const platform::Drive& d) { return d.root == root; });
    return it == drives.end() ? nullptr : &*it;
}

} // namespace

TEST(MountTable, ReadsEachMountWithItsRootTypeAndSource)
{
    struct Case {
        const char* name;
        QByteArray table;
        std::vector<platform::MountEntry> mounts;
    };
    // The mount point is the fifth field; the type and the source are the first two after the lone
    // "-", however many optional fields stand before it. An escape is a back slash and three octal
    // digits that fit a byte: \040 is 32, a blank, and \134 is 92, a back slash. In the case of
    // kept back slashes, 9 is no octal digit, \400 would be 256, and \04 is a digit short.
    const Case cases[] = {
        {"a mount with optional fields",
         "36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 shared:7 - ext3 /dev/root rw,errors=continue\n",
         {{QStringLiteral("/mnt/parent"), "ext3", "/dev/root"}}},
        {"the root, no optional fields, no line end", "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw",
         {{QStringLiteral("/"), "ext4", "/dev/vda"}}},
        {"blanks, tabs, line breaks and back slashes written as octal escapes",
         "40 27 0:40 / /media/my\\040disk rw - fuse.sshfs me@host:/a\\040b rw\n"
         "41 27 0:41 / /mnt/t\\011a\\012b\\134c rw - nfs4 server:/x rw\n",
         {{QStringLiteral("/media/my disk"), "fuse.sshfs", "me@host:/a b"},
          {QStringLiteral("/mnt/t\ta\nb\\c"), "nfs4", "server:/x"}}},
        {"a back slash that starts no escape is kept", "42 27 0:42 / /mnt/a\\9b\\400\\04 rw - tmpfs tmpfs rw\n",
         {{QStringLiteral("/mnt/a\\9b\\400\\04"), "tmpfs", "tmpfs"}}},
        {"a name in UTF-8", "43 27 0:43 / /media/d\xc3\xa4ten rw - vfat /dev/sdb1 rw\n",
         {{QStringLiteral("/media/d\u00e4ten"), "vfat", "/dev/sdb1"}}},
        {"lines without the fields of a mount are passed over",
         "\n"
         "garbage\n"
         "44 27 0:44 / /mnt/x rw master:1\n"                    // no separator
         "45 27 0:45 / /mnt/y rw - ext4\n"                      // no source
         "46 27 0:46 / relative rw - ext4 /dev/sdc rw\n"        // a mount point not from the root
         "1 2 3 / /mnt/z - ext4 /dev/sdd rw\n"                  // the separator where the options belong
         "47 27 0:47 / /mnt/good rw - xfs /dev/sde rw\n",
         {{QStringLiteral("/mnt/good"), "xfs", "/dev/sde"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<platform::MountEntry> mounts = platform::parseMountTable(c.table);
        // The counts must agree before the loop, which uses one index for both vectors. This also
        // shows that a passed-over line leaves no empty entry behind.
        ASSERT_EQ(mounts.size(), c.mounts.size());
        for (size_t i = 0; i < mounts.size(); ++i) {
            EXPECT_EQ(mounts[i].root, c.mounts[i].root);
            EXPECT_EQ(mounts[i].type, c.mounts[i].type);
            EXPECT_EQ(mounts[i].source, c.mounts[i].source);
        }
    }
}

TEST(MountTable, SystemMountsAreNoDrivesAndAPathLiesOnItsLongestRoot)
{
    // Neither the type nor the path decides alone: tmpfs is a drive at /tmp but a system mount at
    // /dev/shm, while autofs at /misc is one by its type. /devices stays a drive, since it only
    // shares its first letters with /dev.
    const struct {
        const char* root;
        const char* type;
        bool system;
    } mounts[] = {
        {"/", "ext4", false},          {"/home", "ext4", false},        {"/tmp", "tmpfs", false},
        {"/media/usb", "vfat", false}, {"/net/share", "nfs4", false},   {"/run/user/1000/gvfs", "fuse.gvfsd-fuse", false},
        {"/dev/shm", "tmpfs", true},   {"/proc", "proc", true},         {"/sys/fs/cgroup", "cgroup2", true},
        {"/var/run/x", "tmpfs", true}, {"/var/lock", "tmpfs", true},    {"/devices", "ext4", false},
        {"/misc", "autofs", true},     {"/mnt/q", "mqueue", true},      {"/x", "binfmt_misc", true},
    };
    for (const auto& m : mounts) {
        SCOPED_TRACE(m.root);
        EXPECT_EQ(platform::isSystemMount({QString::fromLatin1(m.root), m.type, "src"}), m.system);
    }

    const std::vector<QString> roots{QStringLiteral("/"), QStringLiteral("/media"), QStringLiteral("/media/usb"),
                                     QStringLiteral("/mnt/a b")};
    // A root matches only where a name of the path ends, and the longest match wins. /media/usb2
    // therefore lies on /media rather than /media/usb, and /mnt/a falls back to / because "/mnt/a
    // b" is another name.
    const struct {
        const char* path;
        const char* drive;
    } paths[] = {
        {"/", "/"},
        {"/home/me", "/"},
        {"/media", "/media"},
        {"/media/usb", "/media/usb"},
        {"/media/usb/data/x.qvf", "/media/usb"},
        {"/media/usb2", "/media"},
        {"/mnt/a b/c", "/mnt/a b"},
        {"/mnt/a", "/"},
    };
    for (const auto& p : paths) {
        SCOPED_TRACE(p.path);
        EXPECT_EQ(platform::driveOfPath(roots, QString::fromLatin1(p.path)), QString::fromLatin1(p.drive));
    }
    // Without / among the roots a path may lie on none of them, and the answer is then an empty
    // string.
    EXPECT_EQ(platform::driveOfPath({QStringLiteral("/media")}, QStringLiteral("/home")), QString());
}

TEST(Drives, FoldersAnswerWhatTheyAre)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Opening it for writing creates the empty file, which gives the cases a path that exists
    // without being a folder. Nothing named "gone" is made.
    QFile file(folder.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const struct {
        QString path;
        bool isFolder;
    } cases[] = {
        {folder.path(), true},
        {QStringLiteral("/"), true},
        {folder.filePath(QStringLiteral("file")), false},
        {folder.filePath(QStringLiteral("gone")), false},
        {QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const platform::FolderAnswer answer = platform::askFolder(c.path, 800ms);
        // Being answered is separate from being a folder: a file, a missing path and an empty path
        // are answered too, with a no. Only a drive that stays silent leaves this false.
        EXPECT_TRUE(answer.answered);
        EXPECT_EQ(answer.isFolder, c.isFolder);
        EXPECT_EQ(answer.readable, c.isFolder);
        EXPECT_EQ(answer.enterable, c.isFolder);
    }
    const std::vector<platform::Drive> drives = platform::listDrives(800ms);
    ASSERT_FALSE(drives.empty());
    // The root comes first in the list, whatever else is mounted on the machine.
    EXPECT_EQ(drives.front().root, QStringLiteral("/"));
    EXPECT_TRUE(drives.front().answering);
    for (const platform::Drive& drive : drives) {
        // The mounts of the machine that runs the test are not known beforehand, so the real list
        // is checked only for what it must leave out.
        EXPECT_FALSE(drive.root.startsWith(QLatin1String("/proc")) || drive.root.startsWith(QLatin1String("/sys")) ||
                     drive.root.startsWith(QLatin1String("/dev")))
            << drive.root.toStdString();
    }
}

TEST(Drives, ADriveThatDoesNotAnswerIsListedSoAndToldOfWithinTheBound)
{
    fixtures::StuckDrive drive;
    REQUIRE_STUCK_DRIVE(drive);
    QTemporaryDir answering;
    ASSERT_TRUE(answering.isValid());

    // The bound is short because this drive will use it up: the listing has to give up on it and
    // still return the others.
    const std::vector<platform::Drive> drives = platform::listDrives(300ms);
    const platform::Drive* stuck = findDrive(drives, drive.root());
    ASSERT_NE(stuck, nullptr) << "the drive is not listed";
    EXPECT_FALSE(stuck->answering);
    ASSERT_NE(findDrive(drives, QStringLiteral("/")), nullptr);
    EXPECT_TRUE(findDrive(drives, QStringLiteral("/"))->answering);
    // The drive is still stopped, so the listing returned without its help and not because it had
    // begun to answer.
    EXPECT_TRUE(drive.stopped());

    // Its root, asked again, is known not to answer; so is a folder on it, asked anew.
    for (const QString& path : {drive.root(), drive.root() + QStringLiteral("/sub")}) {
        // The folder "sub" is never created. That makes no difference, since a stopped drive
        // cannot even say that it is missing, and the result is no answer rather than a no.
        SCOPED_TRACE(path.toStdString());
        const platform::FolderAnswer answer = platform::askFolder(path, 300ms);
        EXPECT_FALSE(answer.answered);
        EXPECT_FALSE(answer.isFolder);
        EXPECT_TRUE(drive.stopped());
    }
    // Every other folder answers meanwhile, the one that holds the drive too.
    for (const QString& path : {answering.path(), drive.folder()}) {
        // The folder holding the drive lies outside it, so asking about that folder must not touch
        // the mount inside.
        SCOPED_TRACE(path.toStdString());
        const platform::FolderAnswer answer = platform::askFolder(path, 800ms);
        EXPECT_TRUE(answer.answered);
        EXPECT_TRUE(answer.isFolder);
    }
    // Checked once more at the end, so that the answers above are known to have come while the
    // drive was silent.
    EXPECT_TRUE(drive.stopped());
}
