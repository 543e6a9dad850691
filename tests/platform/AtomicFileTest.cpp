// Atomic whole-file writes: a failure at any step leaves the old file and no temporary file and
// is reported; saved files take the mode a plain new file gets (one that holds passwords its
// owner's only, from its temporary file's creation); temporary files left by a killed
// process are removed at the next save of the same file and by the folder sweep at start.
#include "fixtures/ScopedHook.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/TextFile.h"
#include "platform/zip/Zip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/stat.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writePlain(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QStringList entries(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

unsigned modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

// The id of a process that has ended.
qint64 endedProcessId()
{
    QProcess p;
    p.start(QStringLiteral("true"), {});
    p.waitForFinished(10000);
    return p.processId() > 0 ? p.processId() : 999999;
}

// Makes the step fail for the scope.
struct FailingStep {
    explicit FailingStep(platform::WriteStep step) { platform::injectWriteFailure(step); }
    ~FailingStep() { platform::clearWriteFailure(); }
};

} // namespace

TEST(AtomicFile, AFailedStepKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("GName.ini"));
    writePlain(path, "old\r\n");
    const QString archive = dir.filePath(QStringLiteral("a.qvb"));
    writePlain(archive, "old archive");
    QTemporaryDir source;
    writePlain(source.filePath(QStringLiteral("m.sys")), QByteArray(2000, 'm'));
    const QStringList before = entries(dir.path());

    using platform::WriteStep;
    for (const WriteStep step : {WriteStep::Create, WriteStep::Write, WriteStep::Flush, WriteStep::Sync, WriteStep::Rename}) {
        SCOPED_TRACE(int(step));
        FailingStep failing(step);
        EXPECT_FALSE(platform::writeTextLines(path, {QStringLiteral("new")}));
        EXPECT_EQ(readAll(path), "old\r\n");
        EXPECT_EQ(entries(dir.path()), before);
    }
    {
        FailingStep failing(WriteStep::Create);
        EXPECT_FALSE(platform::zip::zipFolder(source.path(), archive));
        EXPECT_EQ(readAll(archive), "old archive");
        EXPECT_EQ(entries(dir.path()), before);
    }
    // Without a failure the same writes go through.
    EXPECT_TRUE(platform::writeTextLines(path, {QStringLiteral("new")}));
    EXPECT_EQ(readAll(path), "new\r\n");
    EXPECT_EQ(entries(dir.path()), before);
}

TEST(AtomicFile, SavedFilesTakeTheUsualModeOfANewFile)
{
    QTemporaryDir dir;
    QTemporaryDir source;
    writePlain(source.filePath(QStringLiteral("m.sys")), "member");
    const QString text = dir.filePath(QStringLiteral("settings.ini"));
    const QString archive = dir.filePath(QStringLiteral("a.qvb"));
    const QString madeOnDisk = dir.filePath(QStringLiteral("b.xlsx"));
    for (const mode_t mask : {mode_t(022), mode_t(027)}) {
        SCOPED_TRACE(mask);
        const fixtures::ScopedUmask umask(mask);
        // Replaced files too: an old file of another mode is written anew.
        for (const QString& path : {text, archive, madeOnDisk})
            ::chmod(QFile::encodeName(path).constData(), 0600);
        ASSERT_TRUE(platform::writeTextLines(text, {QStringLiteral("x")}));
        ASSERT_TRUE(platform::zip::zipFolder(source.path(), archive));
        platform::zip::ArchiveWriter onDisk(madeOnDisk, dir.path());
        ASSERT_TRUE(onDisk.add(QStringLiteral("m.sys"), [](QIODevice& out) { return out.write("member") == 6; }));
        ASSERT_TRUE(onDisk.finish());
        EXPECT_EQ(modeOf(text), 0666u & ~unsigned(mask));
        EXPECT_EQ(modeOf(archive), 0666u & ~unsigned(mask));
        EXPECT_EQ(modeOf(madeOnDisk), 0666u & ~unsigned(mask));
    }
    // A file that holds passwords is its owner's only from the creation of its temporary file, so
    // nobody else has it open when the content goes in.
    const fixtures::ScopedUmask open(0);
    const QString temporary = platform::createTemporaryBeside(dir.filePath(QStringLiteral("FTPDataSet.ini")), 0600);
    EXPECT_EQ(modeOf(temporary), 0600u);
    QFile::remove(temporary);
    platform::AtomicWriteOptions ownerOnly;
    ownerOnly.mode = 0600;
    ASSERT_TRUE(platform::writeFileAtomic(text, [](QIODevice& device) { return device.write("Password=x\r\n") > 0; }, ownerOnly));
    EXPECT_EQ(modeOf(text), 0600u);
}

// The tests' scoped hook and umask go when a step of the test throws: a save after the scope no
// longer reaches the hook and takes the mode of the umask in force before.
TEST(AtomicFile, ATestsHookAndUmaskAreGoneAfterAStepThrows)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("settings.ini"));
    const fixtures::ScopedUmask usual(022);
    QStringList made;
    try {
        const fixtures::ScopedUmask ownerOnly(077);
        const fixtures::ScopedHook<&platform::setTemporaryCreatedHook> watch(
            [&made](const QString& temporary) { made << temporary; });
        ASSERT_TRUE(platform::writeTextLines(text, {QStringLiteral("x")}));
        throw std::runtime_error("a step of the test fails");
    } catch (const std::runtime_error&) {
    }
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(modeOf(text), 0600u);
    ASSERT_TRUE(platform::writeTextLines(text, {QStringLiteral("y")}));
    EXPECT_EQ(made.size(), 1) << "the hook is gone";
    EXPECT_EQ(modeOf(text), 0644u) << "the umask before is back";
}

TEST(AtomicFile, TemporaryFilesOfEndedProcessesAreRemoved)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("a b.qvb"));
    const QString settings = dir.filePath(QStringLiteral("GName.ini"));
    QTemporaryDir source;
    writePlain(source.filePath(QStringLiteral("m.sys")), "member");
    const QString ended = QString::number(endedProcessId());
    // What a killed save leaves: its temporary file, and libzip's own beside it.
    const QString staleArchive = QStringLiteral(".a b.qvb.~pw") + ended + QStringLiteral("-k2j3");
    const QString staleZip = staleArchive + QStringLiteral(".Ab12Cd");
    const QString staleSettings = QStringLiteral(".GName.ini.~pw") + ended + QStringLiteral("-x");
    const QString staleFolder = QStringLiteral(".plotwise-archive.~pw") + ended + QStringLiteral("-f");
    // A save running now in this process, and files that merely look alike, stay.
    const QString running = platform::temporaryPrefix(QStringLiteral("a b.qvb")) + QStringLiteral("r");
    const QString foreign = QStringLiteral(".a b.qvb.XXXX12");
    for (const QString& name : {staleArchive, staleZip, staleSettings, running, foreign})
        writePlain(dir.filePath(name), "partial");
    ASSERT_TRUE(QDir(dir.path()).mkpath(staleFolder + QStringLiteral("/inner")));
    writePlain(dir.filePath(staleFolder + QStringLiteral("/inner/sprd1.ss2")), "x");

    // The next write of the program's own settings removes what belongs to them.
    ASSERT_TRUE(platform::writeFileAtomic(settings, [](QIODevice& out) { return out.write("[x]\r\n") == 5; }));
    QStringList left{foreign, running, staleArchive, staleZip, staleFolder, QStringLiteral("GName.ini")};
    left.sort();
    EXPECT_EQ(entries(dir.path()), left);
    // The next save of a file the user asked for removes every one of them beside it.
    ASSERT_TRUE(platform::zip::zipFolder(source.path(), archive));
    left = QStringList{foreign, running, QStringLiteral("GName.ini"), QStringLiteral("a b.qvb")};
    left.sort();
    EXPECT_EQ(entries(dir.path()), left);
    // The sweep at start removes them as well.
    for (const QString& name : {staleArchive, staleSettings})
        writePlain(dir.filePath(name), "partial");
    platform::removeStaleTemporariesIn(dir.path());
    EXPECT_EQ(entries(dir.path()), left);
}
