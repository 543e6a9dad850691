/*
 * Checks the file side of the library class on a Linux file system: splitting and validating
 * names, creating folders, drive and size queries, listings, special folders, and copying, moving,
 * deleting and trashing. Paths with a drive letter or backslashes serve as input that must be
 * refused or taken as ordinary characters. Most tests build their files in a temporary folder,
 * call the library and then look at the disk themselves instead of relying on the result alone.
 * The file operations return 0 for success and an error number otherwise, and accept several paths
 * in one string separated by NUL characters.
 */
#include "foundation/clsLibrary.h"

#include "fixtures/FoundationFixtures.h"
#include "fixtures/StuckDrive.h"
#include "platform/codepage/CodePage.h"
#include "platform/files/AtomicFile.h"
#include "platform/locale/LocaleInfo.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Keeps each logged line in memory so that a test can check both the text and how many lines were
// written.
struct RecordingLogger : LibraryLogger {
    QStringList lines;
    void LogWrite(const QString& text) override { lines << text; }
};

// A failed ASSERT ends this helper, not the test that called it; the streamed path tells which
// file could not be opened.
void writeFile(const QString& path, const QByteArray& content = "x")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

// The marker makes a file that is absent or cannot be opened differ from an empty one in a
// comparison.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(ClsLibraryFiles, NameSplitters)
{
    struct Case {
        const char* path;
        const char* title;
        const char* dir;
        const char* ext;
        const char* titleEx;
    };
    // The folder part loses its closing slash, so a file directly under the root has an empty
    // folder. A path without any slash comes back whole as both title and folder. Only the last
    // dot starts the extension: file.name.qvf splits into file.name and qvf.
    const Case cases[] = {
        {"/data/file.name.qvf", "file.name.qvf", "/data", "qvf", "file.name"},
        {"/data/README", "README", "/data", "", "README"},
        {"/b.txt", "b.txt", "", "txt", "b"},
        {"abc", "abc", "abc", "", "abc"},
        {"/data/", "", "/data", "", ""},
        // "\" is a character of a Linux file name, no separator.
        {"/data/back\\slash.QVF", "back\\slash.QVF", "/data", "QVF", "back\\slash"},
        {"C:\\a\\b.txt", "C:\\a\\b.txt", "C:\\a\\b.txt", "txt", "C:\\a\\b"},
    };
    clsLibrary lib;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const QString path = QString::fromLatin1(c.path);
        EXPECT_EQ(lib.getFileTitle(path), QLatin1String(c.title));
        EXPECT_EQ(lib.getDirName(path), QLatin1String(c.dir));
        // The extension is taken from the title, not the path, so only dots in the last path part
        // can count.
        EXPECT_EQ(lib.getFileExt(lib.getFileTitle(path)), QLatin1String(c.ext));
        EXPECT_EQ(lib.getFileTitleEx(path), QLatin1String(c.titleEx));
    }
}

TEST(ClsLibraryFiles, PathAndFileNameRules)
{
    clsLibrary lib;
    struct PathCase {
        QString path;
        bool ok;
    };
    // The limit applies to the whole path with its leading slash: 1 + 249 characters pass, 1 + 250
    // do not. Relative paths and surrounding blanks are accepted, but blanks alone are not, nor is
    // a path that begins with a digit or a dot.
    const PathCase paths[] = {
        {u'/' + QString(249, u'a'), true},  // 250 bytes
        {u'/' + QString(250, u'a'), false}, // 251 bytes
        {"/home/user/data", true},
        {"  /home/user  ", true},
        {"rel/dir", true},
        {"", false},
        {"   ", false},
        {"1data", false},
        {"./data", false},
        {"C:\\data", false},
        {"C:a:b", false},
        {"/a*b", false},
        {"/a?b", false},
        {"/a\"b", false},
        {"/a<b", false},
        {"/a>b", false},
        {"/a|b", false},
    };
    for (const PathCase& c : paths) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(lib.checkPathName(c.path), c.ok);
    }

    struct NameCase {
        const char* name;
        int16_t mode;
        bool ok;
    };
    // Inner blanks are refused in both modes, while blanks around the name are accepted in mode 0.
    // Mode 1 also refuses xfccounter.dat, which mode 0 lets through.
    const NameCase names[] = {
        {"a b.txt", 0, false}, {"a b.txt", 1, false},         {"xfccounter.dat", 1, false},
        {"xfccounter.dat", 0, true}, {"ok.txt", 1, true},      {"  ok.txt  ", 0, true},
        {"", 0, false},        {"a/b", 0, false},              {"a\\b", 0, false},
        {"a:b", 0, false},     {"a*b", 0, false},              {"a|b", 0, false},
    };
    for (const NameCase& c : names) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lib.checkFileName(QString::fromLatin1(c.name), c.mode), c.ok);
    }

    const fixtures::ScopedAnsiCodePage japanese(932);
    const QString name = QStringLiteral("データ.txt"); // 6 + 4 bytes in Shift-JIS
    // The limit counts bytes in the ANSI code page, not characters: the name has 7 characters but
    // needs 10 bytes, so 10 passes and 9 fails. A limit of 0 switches off the length check only;
    // the other name rules still apply, as the last line shows.
    EXPECT_TRUE(lib.checkFileNameWithLen(name, 0, 10));
    EXPECT_FALSE(lib.checkFileNameWithLen(name, 0, 9));
    EXPECT_TRUE(lib.checkFileNameWithLen(name, 0, 0));
    EXPECT_FALSE(lib.checkFileNameWithLen(QStringLiteral("a b"), 0, 0));
}

TEST(ClsLibraryFiles, MakeDirCreatesMissingLevels)
{
    fixtures::ScopedProgramFolder program;
    QTemporaryDir dir;
    clsLibrary lib;
    // The test keeps its own shared pointer to the logger so it can read the lines after handing
    // it to the library.
    auto log = std::make_shared<RecordingLogger>();
    lib.setLogs(log, nullptr);

    // A relative path is created below the program's folder, which the scoped fixture supplies,
    // and not below the temporary folder used further on.
    EXPECT_TRUE(lib.makeDir(QStringLiteral("sub/dir")));
    EXPECT_TRUE(QFileInfo(program.file(QStringLiteral("sub/dir"))).isDir());

    const QString nested = dir.path() + QStringLiteral("/a/b/c/");
    EXPECT_TRUE(lib.makeDir(nested));
    EXPECT_TRUE(QFileInfo(dir.path() + QStringLiteral("/a/b/c")).isDir());
    // A folder that already exists counts as success and logs nothing, so the call can be
    // repeated.
    EXPECT_TRUE(lib.makeDir(nested));
    EXPECT_TRUE(log->lines.isEmpty());

    struct Refused {
        QString path;
        const char* why;
    };
    const Refused refused[] = {
        {"/", "the root"},
        {"//server/share/x", "a network path"},
        {dir.path() + QStringLiteral("//x"), "a doubled separator"},
        {"C:\\a\\b", "a Windows path"},
        {dir.path() + QStringLiteral("/a*b"), "a refused character"},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.why);
        // Earlier lines must go first, since the comparison below expects exactly one logged line
        // for each refusal.
        log->lines.clear();
        EXPECT_FALSE(lib.makeDir(c.path));
        EXPECT_EQ(log->lines, QStringList{QStringLiteral("[LibraryError]パス名が正しくありません。")});
    }
    // The path with the doubled separator must really be refused, not tidied to a single slash and
    // created.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/x")));

    // A level that exists as a file cannot become a folder.
    writeFile(dir.path() + QStringLiteral("/file"));
    log->lines.clear();
    EXPECT_FALSE(lib.makeDir(dir.path() + QStringLiteral("/file/sub")));
    ASSERT_EQ(log->lines.size(), 1);
    // Only the prefix is compared here, unlike the fixed message of the refused paths above.
    EXPECT_TRUE(log->lines[0].startsWith(QStringLiteral("[LibraryError]")));

    // Each check answers for its own kind only: a folder is not a file, a file is not a folder,
    // and an empty path is no folder.
    EXPECT_TRUE(lib.DirExists(dir.path()));
    EXPECT_FALSE(lib.FileExists(dir.path()));
    EXPECT_TRUE(lib.FileExists(dir.path() + QStringLiteral("/file")));
    EXPECT_FALSE(lib.DirExists(dir.path() + QStringLiteral("/file")));
    EXPECT_FALSE(lib.DirExists(QString()));
}

TEST(ClsLibraryFiles, FileSystemsStandWhereDrivesStood)
{
    QTemporaryDir dir;
    clsLibrary lib;
    EXPECT_EQ(lib.checkDriveType(dir.path()), 3);
    // A path that does not exist yet gets the same answer as the existing folder above it, so a
    // target can be checked before it is created.
    EXPECT_EQ(lib.checkDriveType(dir.path() + QStringLiteral("/not/yet/there")), 3);
    EXPECT_EQ(lib.checkDriveType(QStringLiteral("C:\\")), 1);
    EXPECT_EQ(lib.checkDriveType(QString()), 1);
    EXPECT_TRUE(lib.checkDrive(dir.path()));
    EXPECT_FALSE(lib.checkDrive(QStringLiteral("C:\\data")));

    // Starting from -1 makes a value that was never filled in fail the comparisons below.
    int32_t total = -1;
    int32_t free = -1;
    EXPECT_TRUE(lib.getDiskFreeSP(dir.path(), total, free));
    EXPECT_GT(total, 0);
    EXPECT_GE(total, free);
    EXPECT_GE(free, 0);
    // A failed query must leave both outputs untouched; -7 is a value that no real size could
    // have.
    total = free = -7;
    EXPECT_FALSE(lib.getDiskFreeSP(QStringLiteral("C:\\"), total, free));
    EXPECT_EQ(total, -7);
    EXPECT_EQ(free, -7);
}

TEST(ClsLibraryFiles, FileSizeWithDigitGrouping)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("size.bin"));
    // Four digits are just enough to need one grouping sign, which makes the effect of the setting
    // visible.
    writeFile(path, QByteArray(3840, 'x'));
    clsLibrary lib;
    struct Case {
        const char* locale;
        int32_t grouping;
        const char* expected;
    };
    // Grouping 0 writes bare digits in any of these locales, while a negative setting uses the
    // locale's own sign: 3,840 in English and 3.840 in German.
    const Case cases[] = {
        {"en_US", 0, "3840"}, {"en_US", -1, "3,840"}, {"en_US", -2, "3,840"},
        {"de_DE", -1, "3.840"}, {"de_DE", 0, "3840"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.grouping));
        platform::ScopedUserLocale locale(platform::LocaleInfo::fromName(QString::fromLatin1(c.locale)));
        EXPECT_EQ(lib.getFileSize(path, c.grouping), QLatin1String(c.expected));
    }
    // A missing file and a folder both give the text 0 instead of an error.
    EXPECT_EQ(lib.getFileSize(dir.filePath(QStringLiteral("missing")), 0), QLatin1String("0"));
    EXPECT_EQ(lib.getFileSize(dir.path(), 0), QLatin1String("0"));
}

TEST(ClsLibraryFiles, ListingsKeepOneEmptyNameForNothing)
{
    QTemporaryDir dir;
    // The names mix upper and lower case, one has no extension and one is hidden, so the cases
    // below can show how each is matched and sorted.
    for (const char* name : {"b.qvf", "a.QVF", "c.dnf", "README", ".hidden"})
        writeFile(dir.filePath(QString::fromLatin1(name)));
    QDir(dir.path()).mkdir(QStringLiteral("sub2"));
    QDir(dir.path()).mkdir(QStringLiteral("sub1"));
    const QString empty = dir.filePath(QStringLiteral("empty"));
    QDir(dir.path()).mkdir(QStringLiteral("empty"));
    const QString missing = dir.filePath(QStringLiteral("missing"));

    clsLibrary lib;
    // Nothing found is a list with one empty string, not an empty list, so the size of a result
    // alone does not tell whether there was a match.
    const QStringList none{QString()};
    struct Case {
        QString folder;
        QString pattern;
        QStringList expected;
    };
    // Patterns ignore case, so *.qvf also finds a.QVF. *.* and an empty pattern take README too,
    // though it has no dot, but neither takes the hidden file or the folders. Sorting ignores case
    // as well, which puts README after c.dnf.
    const Case cases[] = {
        {missing, "*.qvf", none},
        {dir.path(), "*.zzz", none},
        {dir.path(), "*.qvf", {"a.QVF", "b.qvf"}},
        {dir.path(), "*.*", {"a.QVF", "b.qvf", "c.dnf", "README"}},
        {dir.path(), "", {"a.QVF", "b.qvf", "c.dnf", "README"}},
        {empty, "*", none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.folder + u' ' + c.pattern).toStdString());
        EXPECT_EQ(lib.getFileList(c.folder, c.pattern), c.expected);
    }

    const QChar nul(u'\0');
    // Results follow the order of the patterns first and the names second, so c.dnf precedes
    // a.QVF. The closing NUL adds no further pattern.
    EXPECT_EQ(lib.getFileListEx(dir.path(), QStringLiteral("*.dnf") + nul + QStringLiteral("*.qvf") + nul),
              (QStringList{"c.dnf", "a.QVF", "b.qvf"}));
    EXPECT_EQ(lib.getFileListEx(dir.path(), QStringLiteral("*.x") + nul + QStringLiteral("*.y")), none);
    EXPECT_EQ(lib.getFileListEx(missing, QStringLiteral("*.qvf")), none);

    // Only folders are returned, in name order. A folder without subfolders and a missing folder
    // give the same one-empty-name list as the file listings.
    EXPECT_EQ(lib.getFolderList(dir.path()), (QStringList{"empty", "sub1", "sub2"}));
    EXPECT_EQ(lib.getFolderList(empty), none);
    EXPECT_EQ(lib.getFolderList(missing), none);
}

TEST(ClsLibraryFiles, SpecialFolders)
{
    clsLibrary lib;
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    EXPECT_EQ(lib.getSPFolder(26), appData);
    EXPECT_FALSE(lib.getSPFolder(26).endsWith(u'/'));
    // The extra bit 0x8000 does not change which folder is returned.
    EXPECT_EQ(lib.getSPFolder(0x8000 | 26), appData);
    EXPECT_EQ(lib.getSPFolder(40), QDir::homePath());
    EXPECT_EQ(lib.getSPFolder(0x24), QString()); // the Windows folder: none here
}

namespace {

// A source and a target folder for the file operations.
class FileOperations : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(src);
        QDir().mkpath(dst);
    }
    QTemporaryDir dir;
    // These paths are built from the temporary folder, and members are initialised in the order of
    // declaration, so dir must stay declared before them. The folders themselves are created in
    // SetUp.
    const QString src = dir.filePath(QStringLiteral("src"));
    const QString dst = dir.filePath(QStringLiteral("dst"));
    clsLibrary lib;
};

} // namespace

TEST_F(FileOperations, CopyMoveAndDelete)
{
    writeFile(src + QStringLiteral("/a.txt"), "A");
    writeFile(src + QStringLiteral("/b.txt"), "B");

    // Copy over an existing file replaces it; a target folder takes the file under its name.
    writeFile(dst + QStringLiteral("/a.txt"), "old");
    EXPECT_EQ(lib.win32CopyFile(nullptr, src + QStringLiteral("/a.txt"), dst + QStringLiteral("/a.txt"), 0), 0);
    EXPECT_EQ(readFile(dst + QStringLiteral("/a.txt")), "A");
    EXPECT_EQ(lib.win32CopyFile(nullptr, src + QStringLiteral("/b.txt"), dst, 0), 0);
    EXPECT_EQ(readFile(dst + QStringLiteral("/b.txt")), "B");
    EXPECT_EQ(readFile(src + QStringLiteral("/b.txt")), "B");
    // A source that does not exist yields 2; deleting a file that is already gone, at the end of
    // this test, yields the same number.
    EXPECT_EQ(lib.win32CopyFile(nullptr, src + QStringLiteral("/none.txt"), dst + QStringLiteral("/n.txt"), 0), 2);

    // Two sources with two targets, NUL-separated.
    const QChar nul(u'\0');
    // Sources and targets are paired by position: a.txt goes to a2.txt and b.txt to b2.txt.
    EXPECT_EQ(lib.win32CopyFile(nullptr, src + QStringLiteral("/a.txt") + nul + src + QStringLiteral("/b.txt"),
                                dst + QStringLiteral("/a2.txt") + nul + dst + QStringLiteral("/b2.txt"), 0),
              0);
    EXPECT_EQ(readFile(dst + QStringLiteral("/b2.txt")), "B");
    // Two sources with a single target name that is not a folder cannot be paired, so the call
    // fails with 0x7C.
    EXPECT_EQ(lib.win32CopyFile(nullptr, src + QStringLiteral("/a.txt") + nul + src + QStringLiteral("/b.txt"),
                                dst + QStringLiteral("/a3.txt"), 0),
              0x7C);

    EXPECT_EQ(lib.win32MoveFile(nullptr, dst + QStringLiteral("/a2.txt"), dst + QStringLiteral("/moved.txt"), 0), 0);
    EXPECT_FALSE(QFileInfo::exists(dst + QStringLiteral("/a2.txt")));
    EXPECT_EQ(readFile(dst + QStringLiteral("/moved.txt")), "A");

    EXPECT_EQ(lib.win32DeleteFile(nullptr, dst + QStringLiteral("/moved.txt"), QString(), 0), 0);
    EXPECT_FALSE(QFileInfo::exists(dst + QStringLiteral("/moved.txt")));
    EXPECT_EQ(lib.win32DeleteFile(nullptr, dst + QStringLiteral("/moved.txt"), QString(), 0), 2);
}

TEST_F(FileOperations, CopyFilesTakesOnlyTheNamesThatExist)
{
    writeFile(src + QStringLiteral("/one.qvf"), "1");
    writeFile(src + QStringLiteral("/two.dnf"), "2");

    // A listed name without a file is skipped, and the call still succeeds; only one.qvf arrives.
    QStringList names{"one.qvf", "gone.qvf"};
    EXPECT_EQ(lib.win32CopyFiles(nullptr, src, dst, names, 0, QString()), 0);
    EXPECT_EQ(QDir(dst).entryList(QDir::Files), QStringList{"one.qvf"});

    // With an empty list the pattern selects the files, and the list is filled with their names
    // for the caller. The target folder may be given with a closing slash.
    QStringList byPattern;
    EXPECT_EQ(lib.win32CopyFiles(nullptr, src, dst + QStringLiteral("/"), byPattern, 0, QStringLiteral("*.dnf")), 0);
    EXPECT_EQ(byPattern, QStringList{"two.dnf"});
    EXPECT_EQ(readFile(dst + QStringLiteral("/two.dnf")), "2");

    QStringList nothing;
    EXPECT_EQ(lib.win32CopyFiles(nullptr, src, dst, nothing, 0, QStringLiteral("*.zzz")), 0);
    // When the pattern matches nothing the call still returns 0, and the list holds the single
    // empty name that the listings use.
    EXPECT_EQ(nothing, QStringList{QString()});

    QStringList any{"one.qvf"};
    EXPECT_NE(lib.win32CopyFiles(nullptr, src, dir.filePath(QStringLiteral("missing")), any, 0, QString()), 0);
}

// A copy or a move onto or from a drive that stops answering (a network drive whose server went
// away) fails within seconds with code 121, its failure naming the file whose drive does not
// answer, while the caller's event loop goes on; once the drive answers again nothing of the
// operations is left on it or beside their targets, and the moved file is still at its source.
// What programs that ended during a save left in a copy's target folder (temporary files of ours
// whose program no longer runs) goes at the copy; what one leaves there afterwards goes at the
// next copy, though the folder was cleaned before.
TEST_F(FileOperations, EachCopyRemovesWhatProgramsThatEndedLeftInItsTargetFolder)
{
    writeFile(src + QStringLiteral("/a.txt"), "A");
    writeFile(src + QStringLiteral("/b.txt"), "B");
    const std::string copied = "a.txt b.txt";
    // The counts show the state before each copy. The first finds only the two files just left
    // behind; the second finds those two and the two copies made in the first round, so 4.
    const struct {
        const char* copy;
        int before; // the files in the folder before it, those left included
    } copies[] = {{"the first copy", 2}, {"the next copy", 4}};
    for (const auto& [copy, before] : copies) {
        SCOPED_TRACE(copy);
        QProcess ended;
        // The shell puts its own process number into the names through $$ and receives the target
        // folder as $0. Once it has ended, the number belongs to a program that no longer runs,
        // which is what marks the files as removable.
        ended.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("touch \"$0/.a.txt.~pw$$-a1\" \"$0/.c.txt.~pw$$-c3\""), dst});
        ASSERT_TRUE(ended.waitForFinished(10000));
        ASSERT_EQ(ended.exitCode(), 0);
        // Hidden files have to be counted, since the names begin with a dot; this proves that the
        // leftovers exist before the copy is judged.
        ASSERT_EQ(QDir(dst).entryList(QDir::Files | QDir::Hidden).size(), before);
        QStringList names;
        EXPECT_EQ(lib.win32CopyFiles(nullptr, src, dst, names, 0, QStringLiteral("*")), 0);
        // The listing includes hidden entries and folders, so any remaining leftover would break
        // the match with the two copied names.
        EXPECT_EQ(QDir(dst).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name).join(u' ').toStdString(), copied);
    }
}

TEST_F(FileOperations, CopyAndMoveWithADriveThatStopsAnsweringFailWithTheCause)
{
    // The drive has to answer at first so that held.txt can be placed on it; it is stopped only
    // after both source files are written.
    fixtures::StuckDrive drive(fixtures::StuckDrive::AnsweringFirst);
    REQUIRE_STUCK_DRIVE(drive);
    const QString held = drive.root() + QStringLiteral("/held.txt");
    writeFile(held, "held");
    const QString local = src + QStringLiteral("/local.txt");
    writeFile(local, "local");
    ASSERT_TRUE(drive.stop());
    const struct Case {
        const char* what;
        bool move;
        QString from;
        QString to;
    } cases[] = {
        {"a copy onto the drive", false, local, drive.root() + QStringLiteral("/copy.txt")},
        {"a copy from the drive", false, held, dst + QStringLiteral("/copy.txt")},
        {"a move onto the drive", true, local, drive.root() + QStringLiteral("/moved.txt")},
    };
    // Counts passes of the event loop. Comparing the count before and after an operation shows
    // whether the loop kept running during the wait.
    const fixtures::EventLoopTurns turns;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last failure is kept outside the library object, so it is cleared first; what is
        // read after the call then belongs to this case.
        platform::clearLastWriteFailure();
        const int before = turns.count();
        const int32_t result = c.move ? lib.win32MoveFile(nullptr, c.from, c.to, 0) : lib.win32CopyFile(nullptr, c.from, c.to, 0);
        EXPECT_EQ(result, 121);
        const platform::WriteFailure failure = platform::lastWriteFailure();
        EXPECT_TRUE(failure.notAnswering);
        // The failure must name whichever end lies on the drive: the target for the copy and the
        // move onto it, the source for the copy from it.
        EXPECT_EQ(failure.path.toStdString(), (c.to.startsWith(drive.root()) ? c.to : c.from).toStdString());
        EXPECT_GT(turns.count(), before) << "the event loop stood still while the operation waited";
        // The drive must still be stopped here. Otherwise the call could have returned because the
        // drive answered, and not because it gave up waiting.
        EXPECT_TRUE(drive.stopped()) << "the operation waited on the drive";
    }
    // Work still pending on the drive can go on only once it answers, so its end is awaited before
    // the folders are listed; an earlier look could miss a file that appears late.
    drive.answer();
    ASSERT_TRUE(fixtures::DriveWorkersEnd());
    EXPECT_EQ(QDir(drive.root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"held.txt"});
    EXPECT_TRUE(QDir(dst).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    // The move onto the drive failed, so its source must still be there with its content.
    EXPECT_EQ(readFile(local), "local");
}

TEST(ClsLibraryFiles, TrashMovesToTheDesktopTrash)
{
    // Test mode moves the standard locations away from the user's own data, so it must be on
    // before the data folder is looked up and off again at the end.
    QStandardPaths::setTestModeEnabled(true);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QDir().mkpath(data);
    {
        // The file lies under the same data folder as the trash, normally on one file system. By
        // the desktop trash rules, a file on another one could end up in a trash folder of that
        // file system instead.
        QTemporaryDir dir(data + QStringLiteral("/trash-test-XXXXXX"));
        // The process number keeps the name apart from those of other runs; a name already taken
        // in the trash would be stored under a different one, and the check below would miss it.
        const QString name = QStringLiteral("to-trash-%1.txt").arg(QCoreApplication::applicationPid());
        const QString path = dir.filePath(name);
        writeFile(path, "T");
        clsLibrary lib;
        EXPECT_EQ(lib.win32TrashFile(nullptr, path, QString(), 0), 0);
        EXPECT_FALSE(QFileInfo::exists(path));
        const QString trash = data + QStringLiteral("/Trash");
        EXPECT_TRUE(QFileInfo::exists(trash + QStringLiteral("/files/") + name));
        // The trash keeps the file and a .trashinfo record of the same name. Both lie outside the
        // temporary folder, so its own clean-up does not reach them and they are removed here.
        QFile::remove(trash + QStringLiteral("/files/") + name);
        QFile::remove(trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"));
    }
    QStandardPaths::setTestModeEnabled(false);
}
