/*
 * Exercises the group-name and data-folder settings files, the number and path text helpers, and
 * the building of the folder table. The loaders and savers find their files through the global
 * gPath table and keep group names in global slots, so each fixture test runs with gPath[3] aimed
 * at a temporary folder and with the slots reset. Tests write raw bytes, call a loader, then
 * compare the slots, the returned folder or the bytes left on disk. Whatever a test changes in
 * gPath has to be put back, since later tests in the process share it.
 */
#include "fixtures/SlotFixtures.h"
#include "app/MainSUB.h"
#include "datafiles/TrendSlot.h"
#include "workspace/SettingsFiles.h"
#include "app/OpenWindows.h"
#include "fixtures/FileFixtures.h"
#include "fixtures/FoundationFixtures.h"
#include "fixtures/ProcessCounters.h"
#include "foundation/SharedState.h"
#include "platform/locale/LocaleInfo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SettingsFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(600));
        saved = gPath[3];
        // File names are appended directly to gPath entries, so the trailing slash is required.
        gPath[3] = work.path() + QLatin1Char('/');
        fixtures::ResetAllSlots();
    }
    void TearDown() override
    {
        // Runs before the members are destroyed, so gPath[3] no longer names the temporary folder
        // when that is deleted.
        gPath[3] = saved;
        fixtures::ResetAllSlots();
    }
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile f(gPath[3] + name);
        // ASSERT_TRUE needs a void function and leaves only this helper: the calling test records
        // the failure and carries on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read(const QString& name)
    {
        QFile f(gPath[3] + name);
        // A missing file and an empty one both give an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    fixtures::ScopedProgramFolder folder;
    platform::ScopedUserLocale locale{platform::LocaleInfo{}};
    QTemporaryDir work;
    QString saved;
};

} // namespace

TEST_F(SettingsFilesTest, GroupNames)
{
    // Missing file: created with the ten defaults.
    LoadGroupNames();
    EXPECT_EQ(Slot(1).gGroupName, QStringLiteral("en:2041"));
    // The default is the text "en:204" followed by the slot number, so slot 10 gives "en:20410",
    // not 2041 plus nine.
    EXPECT_EQ(Slot(10).gGroupName, QStringLiteral("en:20410"));
    EXPECT_TRUE(read(QStringLiteral("GName.ini")).startsWith("en:2041\r\nen:2042\r\n"));

    // Three lines: names 1 to 3, a line of blanks is an empty name, the rest keep their value.
    fixtures::ResetAllSlots();
    write(QStringLiteral("GName.ini"), "Boiler\r\n   \r\n  Press 2 \r\n");
    LoadGroupNames();
    EXPECT_EQ(Slot(1).gGroupName, QStringLiteral("Boiler"));
    EXPECT_EQ(Slot(2).gGroupName, QString());
    EXPECT_EQ(Slot(3).gGroupName, QStringLiteral("Press 2"));
    // Empty because of the reset: a short file does not bring in the default "en:2044".
    EXPECT_EQ(Slot(4).gGroupName, QString());

    // Names the ANSI code page cannot hold survive a save.
    Slot(5).gGroupName = QStringLiteral("ボイラー");
    SaveGroupNames(1);
    // Clears the slots so that the names checked next can only come from the saved file.
    fixtures::ResetAllSlots();
    LoadGroupNames();
    EXPECT_EQ(Slot(5).gGroupName, QStringLiteral("ボイラー"));
    EXPECT_EQ(Slot(1).gGroupName, QStringLiteral("Boiler"));
}

TEST_F(SettingsFilesTest, DataFolder)
{
    EXPECT_EQ(LoadDataFolder(), gPath[0]);
    write(QStringLiteral("DPASS.ini"), "");
    EXPECT_EQ(LoadDataFolder(), gPath[0]);
    write(QStringLiteral("DPASS.ini"), "/old\r\n  /data/run 2  \r\n");
    // The second line wins over "/old"; its outer blanks are trimmed and the one inside the name
    // stays.
    EXPECT_EQ(LoadDataFolder(), QStringLiteral("/data/run 2"));
    ASSERT_TRUE(SaveDataFolder(QStringLiteral("/data/new")));
    EXPECT_EQ(read(QStringLiteral("DPASS.ini")), QByteArray("/data/new\r\n"));
    // Nothing can be created under /proc, so the save must fail; TearDown restores the entry.
    gPath[3] = QStringLiteral("/proc/no-such-folder/");
    fixtures::MessageRecorder rec;
    EXPECT_FALSE(SaveDataFolder(QStringLiteral("/x")));
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_TRUE(rec.shown()[0].text.contains(QStringLiteral("/proc/no-such-folder/DPASS.ini")));
}

// "GName.ini" and "DPASS.ini" of 100 MB (sparse: sound lines, then zeros) are far larger than
// any sound one: each reads as damaged (the default names, written over it; the program folder)
// without being read.
TEST_F(SettingsFilesTest, FilesFarLargerThanAnySoundOneAreReadAsDamaged)
{
    constexpr qint64 kSize = qint64(100) << 20;
    fixtures::writeSparseFile(gPath[3] + QStringLiteral("GName.ini"), "Boiler\r\nPress\r\n", kSize);
    fixtures::writeSparseFile(gPath[3] + QStringLiteral("DPASS.ini"), "/data/run\r\n", kSize);

    fixtures::ProcessIo io = fixtures::processIo();
    LoadGroupNames();
    // The limit is 1,048,576 bytes, about one percent of the file, which leaves room for small
    // unrelated reads.
    EXPECT_LT(fixtures::processIo().readBytes - io.readBytes, 1 << 20);
    EXPECT_EQ(Slot(1).gGroupName, QStringLiteral("en:2041"));
    EXPECT_EQ(Slot(10).gGroupName, QStringLiteral("en:20410"));
    EXPECT_TRUE(read(QStringLiteral("GName.ini")).startsWith("en:2041\r\nen:2042\r\n"));

    // The counters are taken afresh because read() above added bytes of its own.
    io = fixtures::processIo();
    EXPECT_EQ(LoadDataFolder(), gPath[0]);
    EXPECT_LT(fixtures::processIo().readBytes - io.readBytes, 1 << 20);
}

TEST_F(SettingsFilesTest, FormattingRoutines)
{
    struct KindCase {
        int kind;
        const char* text;
    };
    // Kinds 7 and -1 both give the general text "ON", while 0 gives an empty one.
    for (const KindCase& c : {KindCase{0, ""}, KindCase{1, "en:277"}, KindCase{4, "en:280"}, KindCase{5, "en:269"},
                              KindCase{7, "ON"}, KindCase{-1, "ON"}}) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(AlarmKindText(c.kind), QString::fromLatin1(c.text));
    }

    int16_t decimals = 6;
    EXPECT_EQ(FormatDecimals(decimals, QStringLiteral("3.6")), QStringLiteral("4"));
    // The count is passed by reference: 6 is replaced by 0, which is why "3.6" was rounded to "4".
    EXPECT_EQ(decimals, 0);
    decimals = 2;
    EXPECT_EQ(FormatDecimals(decimals, QStringLiteral("3.14159")), QStringLiteral("3.14"));
    {
        // The comma is both read and written as the decimal sign while this locale is in force;
        // decimals is still 2 here.
        platform::ScopedUserLocale german(platform::LocaleInfo::fromName(QStringLiteral("de_DE")));
        EXPECT_EQ(FormatDecimals(decimals, QStringLiteral("3,14159")), QStringLiteral("3,14"));
    }

    struct CountCase {
        const char* text;
        int count;
        const char* trimmed;
    };
    // Digits are counted from the first point, trailing zeros included: "1.2.3" gives 3 for "2.3",
    // where the last point would give 1.
    for (const CountCase& c : {CountCase{"  12.500  ", 3, "12.500"}, CountCase{"12", 0, "12"}, CountCase{"1.2.3", 3, "1.2.3"}}) {
        SCOPED_TRACE(c.text);
        // CountDecimals trims its argument in place, so it needs a named string that can be
        // checked afterwards.
        QString t = QString::fromLatin1(c.text);
        EXPECT_EQ(CountDecimals(t), c.count);
        EXPECT_EQ(t, QString::fromLatin1(c.trimmed));
    }
}

TEST(MainSUBTest, PathRoutines)
{
    struct SplitCase {
        const char* path;
        const char* folder;
        const char* file;
        const char* base;
    };
    // The base name loses only what follows the last dot of the file name: "a.b.c" gives "a.b", a
    // dot in the folder is ignored, and a final dot as in "name." stays. A backslash is an
    // ordinary character.
    const SplitCase cases[] = {
        {"/dir/file.txt", "/dir/", "file.txt", "file"}, {"/dir/", "/dir/", "", ""},
        {"/d.x/file", "/d.x/", "file", "file"},         {"/dir/a.b.c", "/dir/", "a.b.c", "a.b"},
        {"/dir/name.", "/dir/", "name.", "name."},      {"plain.qvf", "", "plain.qvf", "plain"},
        {"/d/back\\slash.QVF", "/d/", "back\\slash.QVF", "back\\slash"},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.path);
        QString base, file;
        EXPECT_EQ(SplitPathName(QString::fromLatin1(c.path), base, file), QString::fromLatin1(c.folder));
        EXPECT_EQ(file, QString::fromLatin1(c.file));
        EXPECT_EQ(base, QString::fromLatin1(c.base));
    }

    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("a.qvf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(FileExistsEx(dir.filePath(QStringLiteral("a.qvf"))));
    // A slash after a file's name is tolerated, yet a folder is refused with or without one.
    EXPECT_TRUE(FileExistsEx(dir.filePath(QStringLiteral("a.qvf/"))));
    EXPECT_FALSE(FileExistsEx(dir.path()));
    EXPECT_FALSE(FileExistsEx(dir.path() + QLatin1Char('/')));
    // The pattern is taken literally, although a.qvf would match it.
    EXPECT_FALSE(FileExistsEx(dir.filePath(QStringLiteral("*.qvf"))));
    EXPECT_TRUE(DirExistsEx(dir.path()));
    EXPECT_FALSE(DirExistsEx(dir.filePath(QStringLiteral("none"))));
    // Qt treats an empty QDir path as the current folder, so this case has to be refused
    // explicitly.
    EXPECT_FALSE(DirExistsEx(QString()));
}

TEST(MainSUBTest, FolderTableIsBuiltFromTheRootDown)
{
    QTemporaryDir appData;
    // A copy of the whole table, as BuildFolderTable rewrites several entries. The checks below
    // use EXPECT so that a failure still reaches the restore at the end.
    const auto saved = gPath;
    // An empty result means success; otherwise it is the path that failed.
    EXPECT_EQ(BuildFolderTable(appData.path()), QString());
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(QDir(gPath[i]).exists()) << i;
    EXPECT_EQ(gPath[4], appData.path() + QStringLiteral("/analysis/"));
    EXPECT_EQ(gPath[3], appData.path() + QStringLiteral("/analysis/WK/"));
    // A folder that cannot be made is named.
    EXPECT_EQ(BuildFolderTable(QStringLiteral("/proc/none")), QStringLiteral("/proc/none/analysis/"));
    gPath = saved;
}
