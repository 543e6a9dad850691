// The recorder download against a real FTP server on the loopback interface: what is fetched,
// failures, retries, Stop, and the daily schedule.

#include "foundation/clsCommon.h"
#include "foundation/clsConst.h"
#include "fixtures/FoundationFixtures.h"
#include "ftp/DownloadLog.h"
#include "ftp/FTPFile.h"
#include "fixtures/FatDrive.h"
#include "ftp/FolderOfOtherRules.h"
#include "ftp/LoopbackFtpServer.h"
#include "ftp/RecorderDownload.h"
#include "platform/codepage/CodePage.h"
#include "platform/files/AtomicFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <iterator>
#include <map>
#include <optional>

#include <gtest/gtest.h>

namespace {

ino_t inodeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// The lines the recorder download logs while the object lives.
class DownloadLog {
public:
    DownloadLog()
    {
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler(&DownloadLog::handle);
    }
    ~DownloadLog()
    {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    DownloadLog(const DownloadLog&) = delete;
    DownloadLog& operator=(const DownloadLog&) = delete;
    const QStringList& lines() const { return m_lines; }
    QString text() const { return m_lines.join(u'\n'); }

private:
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& text)
    {
        if (s_lines && context.category && QByteArrayView(context.category) == "plotwise.download")
            s_lines->append(text);
    }
    static inline QStringList* s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

// `count` files of 21 bytes in the remote folder `remote` of `server`.
void addSmallFiles(LoopbackFtpServer& server, const QString& remote, int count)
{
    for (int i = 0; i < count; ++i)
        server.addFile(remote + QStringLiteral("/T%1.QVF").arg(i, 6, 10, QLatin1Char('0')), QByteArray("trend data of 21 byte"));
}

// A temporary folder in memory where the machine has one: each fetched file is synced to its
// drive, which a disk takes milliseconds for, so thousands of files take seconds there.
QString memoryFolderPattern()
{
    const QString shm = QStringLiteral("/dev/shm");
    const QString parent = QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() ? shm : QDir::tempPath();
    return parent + QStringLiteral("/plotwise-test-XXXXXX");
}

// The files of `folder` that are not ours (temporary files and probes left behind).
QStringList leftBehind(const QString& folder)
{
    QStringList left;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (name.startsWith(u'.'))
            left << name;
    return left;
}

} // namespace

class RecorderDownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gConst = std::make_unique<clsConst>();
        gCommon = std::make_unique<clsCommon>();
        engine.setTimeouts(3000, 3000, 3000);
    }
    void TearDown() override
    {
        gCommon.reset();
        gConst.reset();
    }
    // Recorder `row` on the loopback server, remote folder `remote`, PC folder pc/<row>.
    void configure(int row, const QString& remote)
    {
        engine.settings().Port = server.port();
        FtpRecorder& recorder = engine.settings().entry(row);
        recorder.Tag = QStringLiteral("REC%1").arg(row);
        recorder.IPAddress = QStringLiteral("127.000.000.001");
        recorder.Password = QStringLiteral("guest");
        recorder.QVDir = remote;
        recorder.PCDir = pcFolder(row);
    }
    QString pcFolder(int row) const { return pc.filePath(QString::number(row)); }
    // The names of the files in the PC folder of recorder `row`, by their content.
    std::map<QByteArray, QString> localFilesByContent(int row) const { return filesByContent(pcFolder(row)); }
    static std::map<QByteArray, QString> filesByContent(const QString& folder)
    {
        std::map<QByteArray, QString> byContent;
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
            QFile file(folder + u'/' + name);
            if (file.open(QIODevice::ReadOnly))
                byContent[file.readAll()] = name;
        }
        return byContent;
    }
    // The files of `folder` with their contents, each content replaced by as many "=": a file
    // fetched again afterwards shows by its bytes (as inodes do not on every file system).
    static std::map<QString, QByteArray> blankFiles(const QString& folder)
    {
        std::map<QString, QByteArray> blanked;
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
            QFile file(folder + u'/' + name);
            if (!file.open(QIODevice::ReadWrite))
                continue;
            const QByteArray blank(file.size(), '=');
            file.write(blank);
            blanked[name] = blank;
        }
        return blanked;
    }
    static std::map<QString, QByteArray> filesIn(const QString& folder)
    {
        std::map<QString, QByteArray> files;
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
            QFile file(folder + u'/' + name);
            files[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
        }
        return files;
    }

    // Remote names with characters a PC drive refuses in names (the remote folder `remote`),
    // downloaded by recorder `row` into `folder`: every file arrives, in a folder that takes
    // those characters under its own name, else under the name with each of them replaced by "_"
    // and a mark before the extension, beside a file whose name is that replaced name; the
    // plain file after them arrives too; the next run fetches nothing, the names stay.
    void expectNamesWithRefusedCharactersFetched(int row, const QString& remote, const QString& folder, bool refuses)
    {
        const std::pair<QString, QByteArray> remotes[] = {
            {QStringLiteral("a:b.QVF"), "colon"},
            {QStringLiteral("what?.QVF"), "question mark"},
            {QStringLiteral("s*\"<>|.DNF"), "the others"},
            {QStringLiteral("a_b.QVF"), "underscore"},
            {QStringLiteral("zz.QVF"), "after them"},
        };
        for (const auto& [name, content] : remotes)
            server.addFile(remote + u'/' + name, content);
        configure(row, remote);
        engine.settings().entry(row).PCDir = folder;
        engine.settings().Retry = 0;
        RecorderDownload run(engine);
        ASSERT_TRUE(run.downloadOne(row));
        EXPECT_EQ(engine.settings().entry(row).Status, RecorderDownload::kStatusDone);
        EXPECT_TRUE(engine.settings().entry(row).Skipped.isEmpty()) << engine.settings().entry(row).Skipped.join(u'|').toStdString();
        const std::map<QByteArray, QString> fetched = filesByContent(folder);
        EXPECT_EQ(fetched.size(), std::size(remotes));
        for (const auto& [name, content] : remotes) {
            const auto it = fetched.find(content);
            ASSERT_NE(it, fetched.end()) << "not fetched: " << name.toStdString();
            QString taken = name;
            for (const QChar c : kPcRefusedCharacters)
                taken.replace(c, u'_');
            if (!refuses || taken == name) {
                EXPECT_EQ(it->second.toStdString(), name.toStdString());
            } else {
                const qsizetype dot = taken.lastIndexOf(u'.');
                const QRegularExpression marked(u'^' + QRegularExpression::escape(taken.left(dot)) + QStringLiteral("~[0-9a-f]{8}") +
                                                QRegularExpression::escape(taken.mid(dot)) + u'$');
                EXPECT_TRUE(marked.match(it->second).hasMatch()) << name.toStdString() << " fetched as " << it->second.toStdString();
            }
        }
        const std::map<QString, QByteArray> blanked = blankFiles(folder);
        ASSERT_TRUE(run.downloadOne(row));
        EXPECT_EQ(engine.settings().entry(row).Status, RecorderDownload::kStatusDone);
        EXPECT_EQ(filesIn(folder), blanked) << "fetched again, or under other names";
    }

    // A PC folder that holds "rec001.QVF" from an earlier run and "Old.QVF", the copy of a file
    // the recorder no longer has (the remote folder `remote`); the recorder now lists
    // "REC001.QVF" and "OLD.QVF" of the same sizes beside it. In a folder that ignores case
    // neither is taken for a file fetched before: each arrives under a name of its own (marked),
    // the earlier copies stay as they are; in one that tells case apart each keeps its name. The
    // next run fetches nothing.
    void expectFilesFetchedBeforeToHideNoNameEqualButForCase(int row, const QString& remote, const QString& folder, bool ignoresCase)
    {
        server.addFile(remote + QStringLiteral("/rec001.QVF"), "lower");
        configure(row, remote);
        engine.settings().entry(row).PCDir = folder;
        engine.settings().Retry = 0;
        QDir().mkpath(folder);
        {
            QFile old(folder + QStringLiteral("/Old.QVF"));
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("kept!");
        }
        RecorderDownload run(engine);
        ASSERT_TRUE(run.downloadOne(row));
        ASSERT_EQ(filesByContent(folder).count("lower"), 1u);
        ASSERT_EQ(filesByContent(folder).at("lower").toStdString(), "rec001.QVF");

        server.addFile(remote + QStringLiteral("/REC001.QVF"), "UPPER");
        server.addFile(remote + QStringLiteral("/OLD.QVF"), "fresh");
        ASSERT_TRUE(run.downloadOne(row));
        EXPECT_EQ(engine.settings().entry(row).Status, RecorderDownload::kStatusDone);
        EXPECT_TRUE(engine.settings().entry(row).Skipped.isEmpty());
        const std::map<QByteArray, QString> fetched = filesByContent(folder);
        const auto nameOf = [&fetched](const QByteArray& content) {
            const auto it = fetched.find(content);
            return it == fetched.end() ? QStringLiteral("<not fetched>") : it->second;
        };
        EXPECT_EQ(fetched.size(), 4u);
        EXPECT_EQ(nameOf("lower").toStdString(), "rec001.QVF");
        EXPECT_EQ(nameOf("kept!").toStdString(), "Old.QVF");
        if (ignoresCase) {
            EXPECT_TRUE(nameOf("UPPER").startsWith(QStringLiteral("REC001~"))) << nameOf("UPPER").toStdString();
            EXPECT_TRUE(nameOf("fresh").startsWith(QStringLiteral("OLD~"))) << nameOf("fresh").toStdString();
        } else {
            EXPECT_EQ(nameOf("UPPER").toStdString(), "REC001.QVF");
            EXPECT_EQ(nameOf("fresh").toStdString(), "OLD.QVF");
        }
        const std::map<QString, QByteArray> blanked = blankFiles(folder);
        ASSERT_TRUE(run.downloadOne(row));
        EXPECT_EQ(engine.settings().entry(row).Status, RecorderDownload::kStatusDone);
        EXPECT_EQ(filesIn(folder), blanked) << "fetched again, or under other names";
    }

    // Recorder 1 of `files` small files (remote folder MANY) into a PC folder in `memory`, one
    // attempt, no pause before each fetch; its PC folder (empty when `memory` cannot be made).
    QString configureManySmallFiles(int files, const QTemporaryDir& memory)
    {
        addSmallFiles(server, QStringLiteral("MANY"), files);
        configure(1, QStringLiteral("MANY"));
        engine.settings().Retry = 0;
        engine.setTransferPauseMs(0);
        if (!memory.isValid())
            return QString();
        engine.settings().entry(1).PCDir = memory.filePath(QStringLiteral("REC1"));
        return engine.settings().entry(1).PCDir;
    }
    // The next run of recorder 1 (into `folder`) after one that stopped with the files `blanked`
    // fetched (their contents since blanked): it is done and fetches only the others.
    void expectTheNextRunToGoOn(RecorderDownload& run, const QString& folder, int files,
                                const std::map<QString, QByteArray>& blanked)
    {
        ASSERT_TRUE(run.downloadOne(1));
        EXPECT_EQ(engine.settings().entry(1).Status, RecorderDownload::kStatusDone);
        EXPECT_EQ(engine.settings().entry(1).Cause, 0);
        EXPECT_EQ(engine.lastOutcome().fetched, files - int(blanked.size()));
        const std::map<QString, QByteArray> after = filesIn(folder);
        EXPECT_EQ(after.size(), size_t(files));
        for (const auto& [name, blank] : blanked)
            EXPECT_EQ(after.at(name), blank) << name.toStdString() << " fetched again";
    }

    // One attempt of recorder 1, which fails for the cause `cause` shows: the line it logs.
    QString failedAttemptOfRecorder1(int32_t cause)
    {
        engine.settings().Retry = 0;
        DownloadLog log;
        RecorderDownload run(engine);
        EXPECT_TRUE(run.downloadOne(1));
        EXPECT_EQ(engine.settings().entry(1).Status, RecorderDownload::kStatusFailed);
        EXPECT_EQ(engine.settings().entry(1).Cause, cause);
        EXPECT_EQ(log.lines().size(), 1) << log.text().toStdString();
        return log.lines().value(0);
    }

    LoopbackFtpServer server;
    QTemporaryDir pc;
    FTPFile engine;
};

TEST_F(RecorderDownloadTest, FetchesExactlyTheFilesWhoseSizesDifferAndNothingTheSecondTime)
{
    REQUIRE_FTP_SERVER(server);
    server.addFile(QStringLiteral("DATA/LOG/same.qvf"), QByteArray(100, 's'));
    server.addFile(QStringLiteral("DATA/LOG/grown.qvf"), QByteArray(300, 'g'));
    server.addFile(QStringLiteral("DATA/LOG/new.dnf"), QByteArray(50, 'n'));
    server.addFile(QStringLiteral("DATA/LOG/empty.csv"), QByteArray());
    server.addFolder(QStringLiteral("DATA/LOG/SUB"));
    configure(1, QStringLiteral("DATA/LOG"));
    QDir().mkpath(pcFolder(1));
    const auto writeLocal = [this](const QString& name, const QByteArray& bytes) {
        QFile file(pcFolder(1) + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    writeLocal(QStringLiteral("same.qvf"), QByteArray(100, 'x')); // same size, other bytes: kept
    writeLocal(QStringLiteral("grown.qvf"), QByteArray(10, 'x'));
    const ino_t sameBefore = inodeOf(pcFolder(1) + QStringLiteral("/same.qvf"));

    EXPECT_EQ(engine.GetFile(1), 1);
    const auto read = [this](const QString& name) {
        QFile file(pcFolder(1) + u'/' + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    EXPECT_EQ(read(QStringLiteral("same.qvf")), QByteArray(100, 'x'));
    EXPECT_EQ(read(QStringLiteral("grown.qvf")), QByteArray(300, 'g'));
    EXPECT_EQ(read(QStringLiteral("new.dnf")), QByteArray(50, 'n'));
    // A remote file of size 0 without a local copy counts as present; folders are not fetched.
    EXPECT_FALSE(QFile::exists(pcFolder(1) + QStringLiteral("/empty.csv")));
    EXPECT_FALSE(QFile::exists(pcFolder(1) + QStringLiteral("/SUB")));
    EXPECT_EQ(inodeOf(pcFolder(1) + QStringLiteral("/same.qvf")), sameBefore);

    const ino_t grown = inodeOf(pcFolder(1) + QStringLiteral("/grown.qvf"));
    const ino_t fresh = inodeOf(pcFolder(1) + QStringLiteral("/new.dnf"));
    EXPECT_EQ(engine.GetFile(1), 1);
    // Nothing was written again (a fetch replaces the file, which gives it a new inode).
    EXPECT_EQ(inodeOf(pcFolder(1) + QStringLiteral("/grown.qvf")), grown);
    EXPECT_EQ(inodeOf(pcFolder(1) + QStringLiteral("/new.dnf")), fresh);
    EXPECT_EQ(QDir(pcFolder(1)).entryList(QDir::Files | QDir::Hidden).size(), 3); // no temporary left
}

TEST_F(RecorderDownloadTest, FailuresMarkTheRecorderFailedAndKeepItsLastSuccess)
{
    REQUIRE_FTP_SERVER(server);
    server.addFile(QStringLiteral("DATA/a.qvf"), "abc");
    server.addFolder(QStringLiteral("EMPTY"));
    configure(1, QStringLiteral("NOPE"));   // a remote folder that does not exist
    configure(2, QStringLiteral("EMPTY"));  // an empty remote folder
    configure(3, QStringLiteral("/DATA/")); // leading and trailing slashes
    configure(4, QStringLiteral("DATA"));
    engine.settings().entry(4).IPAddress = QStringLiteral("   .   .   .   "); // no address
    for (int row = 1; row <= 4; ++row)
        engine.settings().entry(row).Time = QStringLiteral("earlier");
    RecorderDownload run(engine);
    QSignalSpy changes(&run, &RecorderDownload::rowChanged);
    ASSERT_TRUE(run.downloadAll(false));
    EXPECT_EQ(engine.settings().entry(1).Status, RecorderDownload::kStatusFailed);
    EXPECT_EQ(engine.settings().entry(2).Status, RecorderDownload::kStatusFailed);
    EXPECT_EQ(engine.settings().entry(3).Status, RecorderDownload::kStatusDone);
    EXPECT_EQ(engine.settings().entry(4).Status, RecorderDownload::kStatusFailed);
    EXPECT_EQ(engine.settings().entry(1).Time, QStringLiteral("earlier"));
    EXPECT_NE(engine.settings().entry(3).Time, QStringLiteral("earlier"));
    EXPECT_FALSE(engine.settings().entry(3).Time.isEmpty());
    EXPECT_TRUE(QFile::exists(pcFolder(3) + QStringLiteral("/a.qvf")));
    EXPECT_EQ(changes.count(), 8); // running, then the outcome, for each configured recorder
    EXPECT_EQ(engine.busy(), 0);

    // The server goes away: the recorder fails with its status text.
    server.stop();
    engine.settings().Retry = 0;
    ASSERT_TRUE(run.downloadOne(3));
    EXPECT_EQ(engine.settings().entry(3).Status, RecorderDownload::kStatusFailed);
}

TEST_F(RecorderDownloadTest, RetriesAsConfiguredWithTheirPause)
{
    REQUIRE_FTP_SERVER(server);
    configure(1, QStringLiteral("NOPE"));
    engine.settings().Retry = 1; // two attempts
    engine.settings().Wait = 0;  // a second between them
    RecorderDownload run(engine);
    QSignalSpy attempts(&run, &RecorderDownload::attemptStarted);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(run.downloadOne(1));
    EXPECT_EQ(attempts.count(), 2);
    EXPECT_GE(clock.elapsed(), 1000); // one pause: none after the last attempt of a single recorder
    EXPECT_EQ(engine.settings().entry(1).Status, RecorderDownload::kStatusFailed);

    // The unattended run makes one attempt per recorder.
    attempts.clear();
    ASSERT_TRUE(run.downloadAll(false));
    EXPECT_EQ(attempts.count(), 1);
}

TEST_F(RecorderDownloadTest, StopEndsTheRecorderInProgressAndTheRun)
{
    REQUIRE_FTP_SERVER(server);
    for (int i = 0; i < 5; ++i)
        server.addFile(QStringLiteral("DATA/f%1.qvf").arg(i), QByteArray(10 + i, 'f'));
    configure(1, QStringLiteral("DATA"));
    configure(2, QStringLiteral("DATA"));
    RecorderDownload run(engine);
    // Stop is pressed as soon as the first recorder starts.
    QObject::connect(&run, &RecorderDownload::rowChanged, &run, [&run, this](int row) {
        if (row == 1 && engine.settings().entry(1).Status == RecorderDownload::kStatusRunning)
            run.stop();
    });
    ASSERT_TRUE(run.downloadAll(true));
    EXPECT_EQ(engine.settings().entry(1).Status, RecorderDownload::kStatusFailed);
    EXPECT_EQ(engine.settings().entry(1).Cause, RecorderDownload::kCauseStopped);
    EXPECT_EQ(engine.settings().entry(2).Status, 0); // never started
    EXPECT_FALSE(QFile::exists(pcFolder(2)));
    EXPECT_FALSE(engine.stopRequested());
    EXPECT_EQ(engine.busy(), 0);
    // A run cannot start while another runs.
    engine.setBusy(5);
    EXPECT_FALSE(run.downloadAll(false));
    EXPECT_FALSE(run.downloadOne(1));
    engine.setBusy(0);
}

TEST(RecorderDownloadSchedule, DailyRunOnceInItsMinuteOnlyWhenSwitchedOn)
{
    FtpSettings settings;
    settings.RegularH = 0;
    settings.RegularM = 0;
    settings.FileReadFlg = 1;
    const QDate day(2026, 12, 14);
    const QDateTime midnight(day, QTime(0, 0, 0));
    struct Case {
        QDateTime now;
        QDateTime lastRun;
        int32_t switchedOn;
        bool due;
    } cases[] = {
        {midnight, {}, 1, true},
        {QDateTime(day, QTime(0, 0, 37)), {}, 1, true},               // a tick that missed second 0
        {QDateTime(day, QTime(0, 0, 38)), QDateTime(day, QTime(0, 0, 37)), 1, false}, // once a minute
        {QDateTime(day.addDays(1), QTime(0, 0, 1)), midnight, 1, true},  // the next day again
        {QDateTime(day, QTime(0, 1, 0)), {}, 1, false},
        {QDateTime(day, QTime(12, 0, 0)), {}, 1, false},
        {midnight, {}, 0, false},                                     // the daily download is off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now.toString().toStdString());
        settings.FileReadFlg = c.switchedOn;
        EXPECT_EQ(RecorderDownload::dailyRunDue(c.now, settings, c.lastRun), c.due);
    }
}

// Hostile servers: a listing without end and servers that trickle cannot hold a run; the
// recorders after them are downloaded.
TEST_F(RecorderDownloadTest, EndlessListingFailsOnlyItsRecorder)
{
    LoopbackFtpServer endless(QString(), QString(), endlessListingServer(QStringLiteral("ENDLESS")));
    REQUIRE_FTP_SERVER(endless);
    endless.addFolder(QStringLiteral("ENDLESS"));
    endless.addFile(QStringLiteral("DATA/a.qvf"), "abc");
    DownloadLimits limits;
    limits.listing = {64 * 1024, 500};
    engine.setDownloadLimits(limits);
    engine.settings().Port = endless.port();
    configure(1, QStringLiteral("ENDLESS"));
    configure(2, QStringLiteral("DATA"));
    engine.settings().Port = endless.port();
    RecorderDownload run(engine);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(run.downloadAll(false));
    EXPECT_LT(clock.elapsed(), 15000);
    EXPECT_EQ(engine.settings().entry(1).Status, RecorderDownload::kStatusFailed);
    EXPECT_EQ(engine.settings().entry(2).Status, RecorderDownload::kStatusDone);
    EXPECT_TRUE(QFile::exists(pcFolder(2) + QStringLiteral("/a.qvf")));
    EXPECT_TRUE(QDir(pcFolder(1)).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(RecorderDownloadTest, TricklingServersCannotHoldTheRun)
{
    // Recorder 1 trickles a file (its short listing passes), recorder 2 trickles its listing,
    // recorder 3 is sound; all three on the same port at three loopback addresses.
    LoopbackFtpServer trickle(QString(), QString(), tricklingServer(64, QStringLiteral("127.0.0.2"), server.port()));
    LoopbackFtpServer slowList(QString(), QString(), tricklingServer(4, QStringLiteral("127.0.0.3"), server.port()));
    REQUIRE_FTP_SERVER(server);
    REQUIRE_FTP_SERVER(trickle);
    REQUIRE_FTP_SERVER(slowList);
    trickle.addFile(QStringLiteral("DATA/slow.qvf"), QByteArray(4000, 's'));
    slowList.addFile(QStringLiteral("DATA/never.qvf"), QByteArray(10, 'n'));
    server.addFile(QStringLiteral("DATA/a.qvf"), "abc");
    DownloadLimits limits;
    limits.fileFloorMs = 2500;
    limits.recorderFloorMs = 4000;
    limits.minBytesPerSecond = 1024 * 1024;
    engine.setDownloadLimits(limits);
    configure(1, QStringLiteral("DATA"));
    configure(2, QStringLiteral("DATA"));
    configure(3, QStringLiteral("DATA"));
    engine.settings().entry(1).IPAddress = QStringLiteral("127.0.0.2");
    engine.settings().entry(2).IPAddress = QStringLiteral("127.0.0.3");
    RecorderDownload run(engine);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(run.downloadAll(false));
    // Each trickling recorder ends at its deadline (4000 bytes at 64 a second would take a minute).
    EXPECT_LT(clock.elapsed(), 12000);
    EXPECT_EQ(engine.settings().entry(1).Status, RecorderDownload::kStatusFailed);
    EXPECT_EQ(engine.settings().entry(2).Status, RecorderDownload::kStatusFailed);
    EXPECT_EQ(engine.settings().entry(3).Status, RecorderDownload::kStatusDone);
    EXPECT_FALSE(QFile::exists(pcFolder(1) + QStringLiteral("/slow.qvf")));
    // No partial file is left behind.
    EXPECT_TRUE(QDir(pcFolder(1)).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(QFile::exists(pcFolder(3) + QStringLiteral("/a.qvf")));
}

TEST_F(RecorderDownloadTest, NamesAreFetchedByTheBytesTheServerListed)
{
    REQUIRE_FTP_SERVER(server);
    // "表データ.QVF" in Shift-JIS (its second byte is 0x5C), then a plain file after it.
    const QByteArray shiftJis("\x95\x5C\x83\x66\x81\x5B\x83\x5E.QVF");
    server.addFileBytes("DATA/" + shiftJis, "shift-jis name");
    server.addFile(QStringLiteral("DATA/z.qvf"), "later");
    configure(1, QStringLiteral("DATA"));
    // A Japanese user: names that are not UTF-8 are shown in code page 932.
    const fixtures::ScopedAnsiCodePage japanese(932);
    ASSERT_EQ(engine.GetFile(1), 1);
    EXPECT_TRUE(QFile::exists(pcFolder(1) + QStringLiteral("/\u8868\u30c7\u30fc\u30bf.QVF")));
    const QStringList local = QDir(pcFolder(1)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    EXPECT_EQ(local.size(), 2) << local.join(u',').toStdString();
    EXPECT_TRUE(QFile::exists(pcFolder(1) + QStringLiteral("/z.qvf")));
    // The local copy carries the name as shown (the ANSI code page of the language, or the bytes'
    // own decoding), with the content of the file listed.
    bool found = false;
    for (const QString& name : local) {
        QFile file(pcFolder(1) + u'/' + name);
        if (name != QLatin1String("z.qvf") && file.open(QIODevice::ReadOnly))
            found = file.readAll() == "shift-jis name";
    }
    EXPECT_TRUE(found);
}

// Remote names in another encoding can be shown alike under a Japanese code page: each remote
// file keeps a local file of its own, named the same on every run, so that nothing is overwritten
// and the next run fetches nothing. A name whose listed bytes are the shown name keeps it.
TEST_F(RecorderDownloadTest, RemoteFilesShownByOneNameKeepLocalFilesOfTheirOwn)
{
    REQUIRE_FTP_SERVER(server);
    struct Remote {
        QByteArray name;
        QByteArray content;
    };
    const Remote remotes[] = {
        {"x\xff\xfe.QVF", "first"},
        {"x\xfd\xfc.QVF", "second file"},
        {"\xe8\xa1\xa8.QVF", "utf-8 name"}, // "表.QVF" in UTF-8 ...
        {"\x95\x5c.QVF", "shift-jis"},        // ... and in Shift-JIS
        {"after.QVF", "after"},
    };
    for (const Remote& r : remotes)
        server.addFileBytes("DATA/" + r.name, r.content);
    configure(1, QStringLiteral("DATA"));
    const fixtures::ScopedAnsiCodePage japanese(932);
    const auto shown = [](const QByteArray& name) { return platform::decodeTextFile(name); };
    const bool alike = shown(remotes[0].name) == shown(remotes[1].name) && shown(remotes[2].name) == shown(remotes[3].name);
    RecorderDownload run(engine);
    const auto local = [this] { return localFilesByContent(1); };
    ASSERT_TRUE(run.downloadOne(1));
    const std::map<QByteArray, QString> first = local();
    std::map<QByteArray, ino_t> inodes;
    for (const auto& [content, name] : first)
        inodes[content] = inodeOf(pcFolder(1) + u'/' + name);
    ASSERT_TRUE(run.downloadOne(1));
    const std::map<QByteArray, QString> second = local();

    ASSERT_TRUE(alike);
    EXPECT_EQ(engine.settings().entry(1).Status, RecorderDownload::kStatusDone);
    EXPECT_TRUE(engine.settings().entry(1).Skipped.isEmpty());
    EXPECT_EQ(first.size(), std::size(remotes));
    const auto nameOf = [&first](const QByteArray& content) {
        const auto it = first.find(content);
        return it == first.end() ? QStringLiteral("<missing>") : it->second;
    };
    EXPECT_EQ(nameOf("utf-8 name"), QStringLiteral("\u8868.QVF"));
    EXPECT_EQ(nameOf("after"), QStringLiteral("after.QVF"));
    EXPECT_EQ(second, first);
    for (const auto& [content, name] : second)
        EXPECT_EQ(inodeOf(pcFolder(1) + u'/' + name), inodes[content]) << name.toStdString();
}

TEST_F(RecorderDownloadTest, PartialFilesOfAKilledDownloadAreRemovedAtTheNextOne)
{
    REQUIRE_FTP_SERVER(server);
    server.addFile(QStringLiteral("DATA/a.qvf"), "abc");
    configure(1, QStringLiteral("DATA"));
    QDir().mkpath(pcFolder(1));
    // The temporary file of a download whose process is gone (no process has id 0x7ffffff0), of
    // a file that is no longer on the recorder.
    const QString stale = pcFolder(1) + QStringLiteral("/.gone.qvf.~pw2147483632-abcdef");
    QFile partial(stale);
    ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
    partial.write("half");
    partial.close();
    ASSERT_TRUE(platform::isStaleTemporaryName(QFileInfo(stale).fileName()));
    ASSERT_EQ(engine.GetFile(1), 1);
    EXPECT_EQ(QDir(pcFolder(1)).entryList(QDir::Files | QDir::Hidden), QStringList{"a.qvf"});
}

namespace {

QByteArray readLocal(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// A PC folder whose names take at most 143 bytes: a name that fits is fetched (its temporary file
// fits too), a name one byte longer is passed over and named, and the files after them are
// fetched.
TEST_F(RecorderDownloadTest, NamesThatFitAShortNameLimitAreFetchedWithTheOthers)
{
    REQUIRE_FTP_SERVER(server);
    const QString fits = QString(126, u'N') + QStringLiteral(".QVF");    // 130 bytes
    const QString longest = QString(139, u'M') + QStringLiteral(".QVF"); // 143 bytes
    const QString over = QString(140, u'O') + QStringLiteral(".QVF");    // 144 bytes
    server.addFile(QStringLiteral("DATA/") + fits, "fits");
    server.addFile(QStringLiteral("DATA/") + longest, "longest");
    server.addFile(QStringLiteral("DATA/") + over, "over");
    server.addFile(QStringLiteral("DATA/zz.QVF"), "after");
    configure(1, QStringLiteral("DATA"));
    engine.settings().Retry = 0;
    QDir().mkpath(pcFolder(1));
    const FolderOfOtherRules encrypted(pcFolder(1), {143, false, {}});
    RecorderDownload run(engine);
    ASSERT_TRUE(run.downloadOne(1));
    EXPECT_EQ(engine.settings().entry(1).Status, RecorderDownload::kStatusDone);
    EXPECT_EQ(engine.settings().entry(1).Skipped, QStringList{over});
    EXPECT_EQ(readLocal(pcFolder(1) + u'/' + fits), "fits");
    EXPECT_EQ(readLocal(pcFolder(1) + u'/' + longest), "longest");
    EXPECT_EQ(readLocal(pcFolder(1) + QStringLiteral("/zz.QVF")), "after");
    EXPECT_EQ(QDir(pcFolder(1)).entryList(QDir::Files | QDir::Hidden).size(), 3); // no temporary left
}

// Remote names equal but for case: in a folder that ignores case each gets a local file of its
// own (the first in code order keeps its name, the other one is marked as names shown alike are),
// the same on every run, so the next run fetches nothing; in a folder that tells case apart
// (asked of the file system itself) both keep their names.
TEST_F(RecorderDownloadTest, NamesEqualButForCaseKeepFilesOfTheirOwnWhereCaseIsIgnored)
{
    REQUIRE_FTP_SERVER(server);
    server.addFile(QStringLiteral("DATA/rec001.QVF"), "lower case");
    server.addFile(QStringLiteral("DATA/REC001.QVF"), "upper case");
    server.addFile(QStringLiteral("DATA/Rec001.qvf"), "mixed");
    server.addFile(QStringLiteral("DATA/other.QVF"), "other");
    configure(1, QStringLiteral("DATA"));
    const auto local = [this] { return localFilesByContent(1); };
    for (const bool ignoresCase : {true, false}) {
        SCOPED_TRACE(ignoresCase ? "ignores case" : "tells case apart");
        QDir(pcFolder(1)).removeRecursively();
        QDir().mkpath(pcFolder(1));
        std::optional<FolderOfOtherRules> fat;
        if (ignoresCase)
            fat.emplace(pcFolder(1), platform::FolderNameRules{255, true, {}});
        RecorderDownload run(engine);
        ASSERT_TRUE(run.downloadOne(1));
        EXPECT_EQ(engine.settings().entry(1).Status, RecorderDownload::kStatusDone);
        EXPECT_TRUE(engine.settings().entry(1).Skipped.isEmpty());
        const std::map<QByteArray, QString> first = local();
        ASSERT_EQ(first.size(), 4u);
        EXPECT_EQ(first.at("upper case"), QStringLiteral("REC001.QVF"));
        EXPECT_EQ(first.at("other"), QStringLiteral("other.QVF"));
        if (ignoresCase) {
            QStringList folded;
            for (const auto& [content, name] : first)
                folded << name.toCaseFolded();
            folded.removeDuplicates();
            EXPECT_EQ(folded.size(), 4) << "every local name apart but for case";
            EXPECT_TRUE(first.at("lower case").startsWith(QStringLiteral("rec001~"))) << first.at("lower case").toStdString();
            EXPECT_TRUE(first.at("mixed").startsWith(QStringLiteral("Rec001~"))) << first.at("mixed").toStdString();
        } else {
            EXPECT_EQ(first.at("lower case"), QStringLiteral("rec001.QVF"));
            EXPECT_EQ(first.at("mixed"), QStringLiteral("Rec001.qvf"));
        }
        std::map<QByteArray, ino_t> inodes;
        for (const auto& [content, name] : first)
            inodes[content] = inodeOf(pcFolder(1) + u'/' + name);
        ASSERT_TRUE(run.downloadOne(1));
        EXPECT_EQ(local(), first);
        for (const auto& [content, name] : first)
            EXPECT_EQ(inodeOf(pcFolder(1) + u'/' + name), inodes[content]) << "fetched again: " << name.toStdString();
    }
}

// A PC folder on a FAT, exFAT or NTFS drive or an SMB share refuses ":", "?" and the like in names,
// which a plain Linux folder takes (each asked of the folder itself): a remote name holding them
// neither stops the download nor is lost.
TEST_F(RecorderDownloadTest, NamesAPcFolderRefusesAreFetchedUnderNamesItTakes)
{
    REQUIRE_FTP_SERVER(server);
    {
        SCOPED_TRACE("a plain folder");
        expectNamesWithRefusedCharactersFetched(1, QStringLiteral("PLAIN"), pcFolder(1), false);
    }
    {
        SCOPED_TRACE("a folder of a PC drive's rules");
        QDir().mkpath(pcFolder(2));
        const FolderOfOtherRules drive(pcFolder(2), pcDriveRules());
        expectNamesWithRefusedCharactersFetched(2, QStringLiteral("DRIVE"), pcFolder(2), true);
    }
}

TEST_F(RecorderDownloadTest, AFileFetchedBeforeHidesNoNameEqualButForCase)
{
    REQUIRE_FTP_SERVER(server);
    {
        SCOPED_TRACE("a folder that tells case apart");
        expectFilesFetchedBeforeToHideNoNameEqualButForCase(1, QStringLiteral("PLAIN"), pcFolder(1), false);
    }
    {
        SCOPED_TRACE("a folder that ignores case");
        QDir().mkpath(pcFolder(2));
        const FolderOfOtherRules drive(pcFolder(2), pcDriveRules());
        expectFilesFetchedBeforeToHideNoNameEqualButForCase(2, QStringLiteral("DRIVE"), pcFolder(2), true);
    }
}

// The same on a real FAT drive (a memory card, a USB drive), which answers for itself.
TEST_F(RecorderDownloadTest, OnAFatDriveRefusedNamesAndNamesEqualButForCaseAreFetched)
{
    REQUIRE_FTP_SERVER(server);
    const FatDrive drive;
    REQUIRE_FAT_DRIVE(drive);
    {
        SCOPED_TRACE("refused characters");
        expectNamesWithRefusedCharactersFetched(1, QStringLiteral("MARKS"), drive.root() + QStringLiteral("/marks"), true);
    }
    {
        SCOPED_TRACE("case");
        expectFilesFetchedBeforeToHideNoNameEqualButForCase(2, QStringLiteral("CASE"), drive.root() + QStringLiteral("/case"), true);
    }
}

// A recorder of thousands of small files gets its time for each file as well as for its bytes:
// with the base allowance shrunk to a second and the bytes' allowance to almost nothing, all
// 3,000 files arrive in one run.
TEST_F(RecorderDownloadTest, ARecorderOfThousandsOfSmallFilesIsFetchedInOneRun)
{
    REQUIRE_FTP_SERVER(server);
    constexpr int kFiles = 3000;
    QTemporaryDir memory(memoryFolderPattern());
    const QString folder = configureManySmallFiles(kFiles, memory);
    ASSERT_FALSE(folder.isEmpty());
    DownloadLimits limits;
    limits.recorderFloorMs = 1000;
    limits.minBytesPerSecond = 64 * 1024 * 1024;
    engine.setDownloadLimits(limits);
    DownloadLog log;
    RecorderDownload run(engine);
    ASSERT_TRUE(run.downloadOne(1));
    EXPECT_EQ(engine.settings().entry(1).Status, RecorderDownload::kStatusDone) << log.text().toStdString();
    EXPECT_EQ(engine.lastOutcome().fetched, kFiles);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), kFiles);
    EXPECT_TRUE(log.lines().isEmpty()) << log.text().toStdString();
}

// A recorder whose time runs out shows the cause after its status and is logged with its files
// fetched of those wanted; the files fetched stay, and the next run goes on where it stopped:
// it fetches only the others.
TEST_F(RecorderDownloadTest, ARecorderWhoseTimeRunsOutIsNamedAndTheNextRunGoesOn)
{
    REQUIRE_FTP_SERVER(server);
    constexpr int kFiles = 3000;
    QTemporaryDir memory(memoryFolderPattern());
    const QString folder = configureManySmallFiles(kFiles, memory);
    ASSERT_FALSE(folder.isEmpty());
    engine.settings().entry(1).Tag = QStringLiteral("Boiler %1");
    DownloadLimits shortTime;
    shortTime.recorderFloorMs = 1500;
    shortTime.minBytesPerSecond = 64 * 1024 * 1024;
    shortTime.perFileMs = 0;
    engine.setDownloadLimits(shortTime);
    RecorderDownload run(engine);
    {
        DownloadLog log;
        ASSERT_TRUE(run.downloadOne(1));
        const FtpRecorder& recorder = engine.settings().entry(1);
        EXPECT_EQ(recorder.Status, RecorderDownload::kStatusFailed);
        EXPECT_EQ(recorder.Cause, RecorderDownload::kCauseTimeRanOut);
        const int fetched = engine.lastOutcome().fetched;
        EXPECT_GT(fetched, 0);
        EXPECT_LT(fetched, kFiles);
        ASSERT_EQ(log.lines().size(), 1);
        const QString line = log.lines().front();
        EXPECT_TRUE(line.startsWith(QStringLiteral("recorder 1 (Boiler %1, 127.000.000.001 into ") + folder + u')'))
            << line.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral("its time ran out; %1 of %2 files fetched").arg(fetched).arg(kFiles)))
            << line.toStdString();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), fetched);
        EXPECT_TRUE(leftBehind(folder).isEmpty()) << leftBehind(folder).join(u' ').toStdString();
    }
    const std::map<QString, QByteArray> blanked = blankFiles(folder);
    engine.setDownloadLimits({});
    expectTheNextRunToGoOn(run, folder, kFiles, blanked);
}

// A PC folder that cannot be written (a file stands where a folder of its path should be)
// fails the recorder at its first file, shown and logged as such.
TEST_F(RecorderDownloadTest, APcFolderThatCannotBeWrittenIsNamed)
{
    REQUIRE_FTP_SERVER(server);
    addSmallFiles(server, QStringLiteral("DATA"), 3);
    configure(1, QStringLiteral("DATA"));
    QFile blocker(pc.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    engine.settings().entry(1).PCDir = blocker.fileName() + QStringLiteral("/REC1");
    const QString line = failedAttemptOfRecorder1(RecorderDownload::kCauseFolderNotWritable);
    EXPECT_TRUE(line.contains(QStringLiteral("the PC folder cannot be written; 0 of 3 files fetched"))) << line.toStdString();
}

// A full FAT drive (a memory card, a USB drive) fails the recorder at the first file that does
// not fit, shown and logged as a full drive, with nothing half written left behind; the files
// that fitted stay, and once there is room the next run fetches only the others.
TEST_F(RecorderDownloadTest, OnAFullFatDriveTheRecorderIsNamedAndTheNextRunGoesOn)
{
    REQUIRE_FTP_SERVER(server);
    const FatDrive drive;
    REQUIRE_FAT_DRIVE(drive);
    constexpr int kFiles = 6;
    constexpr qint64 kSize = 64 * 1024;
    for (int i = 0; i < kFiles; ++i)
        server.addFile(QStringLiteral("DATA/F%1.QVF").arg(i), QByteArray(kSize, char('a' + i)));
    const QString folder = drive.root() + QStringLiteral("/rec");
    ASSERT_TRUE(QDir().mkpath(folder));
    configure(1, QStringLiteral("DATA"));
    engine.settings().entry(1).PCDir = folder;
    engine.settings().Retry = 0;
    // The drive filled but for room for three and a half files: three fit, the fourth does not.
    const QString filler = drive.root() + QStringLiteral("/filler");
    {
        const qint64 free = QStorageInfo(drive.root()).bytesAvailable();
        ASSERT_GT(free, 4 * kSize);
        QFile file(filler);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(QByteArray(free - 3 * kSize - kSize / 2, 'f')), free - 3 * kSize - kSize / 2);
    }
    RecorderDownload run(engine);
    {
        DownloadLog log;
        ASSERT_TRUE(run.downloadOne(1));
        EXPECT_EQ(engine.settings().entry(1).Status, RecorderDownload::kStatusFailed);
        EXPECT_EQ(engine.settings().entry(1).Cause, RecorderDownload::kCauseDriveFull);
        EXPECT_EQ(engine.lastOutcome().fetched, 3);
        ASSERT_EQ(log.lines().size(), 1);
        // The cause, and the write error that ended the fourth file as the last answer.
        EXPECT_TRUE(log.lines().front().contains(QStringLiteral("the PC drive is full; 3 of 6 files fetched; fetch of F3.QVF (65536 bytes, ")))
            << log.text().toStdString();
        EXPECT_TRUE(log.lines().front().contains(QStringLiteral(": 5 cannot write ") + folder + QStringLiteral("/F3.QVF: ")))
            << log.text().toStdString();
        EXPECT_EQ(filesIn(folder).size(), 3u);
        EXPECT_TRUE(leftBehind(folder).isEmpty()) << leftBehind(folder).join(u' ').toStdString();
    }
    const std::map<QString, QByteArray> blanked = blankFiles(folder);
    ASSERT_TRUE(QFile::remove(filler));
    expectTheNextRunToGoOn(run, folder, kFiles, blanked);
}

// A FAT drive ignores case: a file it holds under the name a remote file is given but in another
// case is not that remote file's copy, even of the same size. Of "REC001.QVF" and "rec001.QVF" the
// second is given a marked name; a file of that name in upper case (of the same size) is there
// already: the remote file is fetched all the same (the drive then keeps it under the name
// given), and the next run fetches nothing.
TEST_F(RecorderDownloadTest, OnAFatDriveAFileHeldInAnotherCaseOfTheNameGivenIsNoCopy)
{
    REQUIRE_FTP_SERVER(server);
    const FatDrive drive;
    REQUIRE_FAT_DRIVE(drive);
    server.addFile(QStringLiteral("CASE/REC001.QVF"), "UPPER");
    server.addFile(QStringLiteral("CASE/rec001.QVF"), "lower");
    const QString given = QStringLiteral("rec001~") +
                          QString::fromLatin1(QCryptographicHash::hash("rec001.QVF", QCryptographicHash::Sha1).toHex().left(8)) +
                          QStringLiteral(".QVF");
    const QString folder = drive.root() + QStringLiteral("/case");
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile other(folder + u'/' + given.toUpper());
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("other");
    }
    configure(1, QStringLiteral("CASE"));
    engine.settings().entry(1).PCDir = folder;
    engine.settings().Retry = 0;
    RecorderDownload run(engine);
    ASSERT_TRUE(run.downloadOne(1));
    EXPECT_EQ(engine.settings().entry(1).Status, RecorderDownload::kStatusDone);
    const std::map<QByteArray, QString> fetched = filesByContent(folder);
    const auto nameOf = [&fetched](const QByteArray& content) {
        const auto it = fetched.find(content);
        return it == fetched.end() ? QStringLiteral("<not fetched>") : it->second;
    };
    EXPECT_EQ(nameOf("UPPER").toStdString(), "REC001.QVF");
    EXPECT_EQ(nameOf("lower").toStdString(), given.toStdString());
    EXPECT_EQ(fetched.size(), 2u);
    const std::map<QString, QByteArray> blanked = blankFiles(folder);
    ASSERT_TRUE(run.downloadOne(1));
    EXPECT_EQ(engine.settings().entry(1).Status, RecorderDownload::kStatusDone);
    EXPECT_EQ(filesIn(folder), blanked) << "fetched again, or under other names";
}

// A recorder that stops sending in the middle of a file, its connections left open, is given up
// once it has sent no byte for the time a transfer may stall (long before the file's own time),
// shown as answering too slowly and logged with the bytes it sent.
TEST_F(RecorderDownloadTest, ARecorderThatHangsInTheMiddleOfAFileIsNamedTooSlow)
{
    LoopbackFtpOptions options;
    options.stallAfter = 1000;
    LoopbackFtpServer hanging(QString(), QString(), options);
    REQUIRE_FTP_SERVER(hanging);
    hanging.addFile(QStringLiteral("DATA/file.qvf"), QByteArray(4000, 'f'));
    configure(1, QStringLiteral("DATA"));
    engine.settings().Port = hanging.port();
    engine.setTimeouts(3000, 3000, 1000);
    DownloadLimits limits;
    limits.fileFloorMs = 60000;
    engine.setDownloadLimits(limits);
    const QString line = failedAttemptOfRecorder1(RecorderDownload::kCauseTooSlow);
    EXPECT_TRUE(line.contains(QStringLiteral("the recorder answers too slowly; 0 of 1 files fetched; fetch of file.qvf (4000 bytes, ")))
        << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("12002 the transfer stalled after 1000 bytes"))) << line.toStdString();
    EXPECT_TRUE(leftBehind(pcFolder(1)).isEmpty());
}

// The download log is kept in the analysis folder; a line that would take it past its limit
// first moves it to download.log.1 (replacing the one before), so the two stay bounded and the
// newest lines are in download.log.
TEST_F(RecorderDownloadTest, TheDownloadLogIsBegunAnewAtItsLimit)
{
    const fixtures::ScopedWorkFolders work;
    configure(1, QStringLiteral("DATA"));
    engine.settings().Port = 1; // nothing listens there: the recorder cannot be reached
    engine.settings().Retry = 0;
    RecorderDownload run(engine);
    const QString path = work.path() + QStringLiteral("download.log");
    ASSERT_EQ(DownloadLogPath(), path);
    const auto read = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    const auto write = [](const QString& file, const QByteArray& content) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    };
    // The first failure makes the log.
    ASSERT_TRUE(run.downloadOne(1));
    const QByteArray first = read(path);
    EXPECT_EQ(first.count('\n'), 1);
    EXPECT_TRUE(first.contains("recorder 1 (REC1, 127.000.000.001 into ")) << first.toStdString();
    EXPECT_TRUE(first.contains("the recorder cannot be reached")) << first.toStdString();
    EXPECT_FALSE(QFile::exists(DownloadLogBackupPath()));
    // A log that has room for one line more but not two: the next line is added.
    const qint64 line = first.size();
    QByteArray nearlyFull = first;
    nearlyFull += QByteArray(kDownloadLogLimit - line - line / 2 - nearlyFull.size() - 1, 'x') + '\n';
    write(path, nearlyFull);
    write(DownloadLogBackupPath(), "an older log\n");
    ASSERT_TRUE(run.downloadOne(1));
    const QByteArray added = read(path);
    EXPECT_TRUE(added.startsWith(nearlyFull));
    EXPECT_EQ(added.count('\n'), nearlyFull.count('\n') + 1);
    EXPECT_EQ(read(DownloadLogBackupPath()), "an older log\n");
    // The next would pass it: the log moves aside whole and begins anew with that line.
    ASSERT_TRUE(run.downloadOne(1));
    EXPECT_EQ(read(DownloadLogBackupPath()), added);
    const QByteArray begun = read(path);
    EXPECT_EQ(begun.count('\n'), 1);
    EXPECT_TRUE(begun.contains("the recorder cannot be reached")) << begun.toStdString();
    EXPECT_LE(QFileInfo(DownloadLogBackupPath()).size(), kDownloadLogLimit);
}
