// The FTP layer and client: listing lines of both server styles, names and addresses, and the
// client's folder, listing and transfer rules against a real server on the loopback interface.

#include "ftp/LoopbackFtpServer.h"
#include "ftp/McWinFTP.h"
#include "platform/ftp/FtpConnection.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::ftp::parseListLine;

// Parses each line against one fixed clock and compares every field. The table mixes lines with
// and without a group column, a name holding a space, both DOS year widths and a trailing carriage
// return that must not end up in the name.
TEST(FtpListLines, UnixAndDosStyles)
{
    // Unix lines without a year get theirs from this moment, so it is fixed rather than read from
    // the clock. Dec 14 12:05 lies before 16:00 that day and stays in 2026, Dec 20 is six days
    // ahead and becomes 2025, and Mar 1 stays in 2026.
    const QDateTime now(QDate(2026, 12, 14), QTime(16, 0));
    struct Case {
        const char* line;
        const char* name;
        // Needs 64 bits: 5368709120 is more than 32 bits can hold, and 3221225472 would turn
        // negative in a signed 32-bit number. A DOS folder line has <DIR> in place of a number and
        // gives 0.
        qint64 size;
        // A link counts as a file here, and its name ends before the arrow: "last -> DATA" gives
        // "last".
        bool folder;
        // Two-digit DOS years fall in either century: 24 is 2024 and 99 is 1999. On the 12-hour
        // clock 12:00AM is 00:00 and 10:05PM is 22:05.
        QDateTime modified;
    } cases[] = {
        {"-rw-r--r--   1 owner group     1234 Dec 14 12:05 DATA0001.QVF", "DATA0001.QVF", 1234, false,
         QDateTime(QDate(2026, 12, 14), QTime(12, 5))},
        {"drwxr-xr-x   2 owner group     4096 Jan 02  2024 LOG", "LOG", 4096, true, QDateTime(QDate(2024, 1, 2), QTime(0, 0))},
        // A date without a year more than a day ahead of now is last year's.
        {"-rw-r--r-- 1 owner group 10 Dec 20 08:00 late.dnf", "late.dnf", 10, false,
         QDateTime(QDate(2025, 12, 20), QTime(8, 0))},
        {"-rw-r--r-- 1 owner 5368709120 Mar  1 9:30 big file.qvf", "big file.qvf", 5368709120LL, false,
         QDateTime(QDate(2026, 3, 1), QTime(9, 30))},
        {"lrwxrwxrwx 1 owner group 7 Feb 3 10:00 last -> DATA", "last", 7, false, QDateTime(QDate(2026, 2, 3), QTime(10, 0))},
        {"12-31-24  10:05PM       <DIR>          ARCHIVE", "ARCHIVE", 0, true, QDateTime(QDate(2024, 12, 31), QTime(22, 5))},
        {"01-02-2025  12:00AM            3221225472 BIG.QVF", "BIG.QVF", 3221225472LL, false,
         QDateTime(QDate(2025, 1, 2), QTime(0, 0))},
        {"06-30-99  09:15                 512 OLD.PRM\r", "OLD.PRM", 512, false, QDateTime(QDate(1999, 6, 30), QTime(9, 15))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto entry = parseListLine(QString::fromUtf8(c.line), now);
        // Must stop the test on failure, since the lines below dereference the entry.
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(entry->name, QString::fromUtf8(c.name));
        EXPECT_EQ(entry->size, c.size);
        EXPECT_EQ(entry->folder, c.folder);
        EXPECT_EQ(entry->modified, c.modified);
    }
    // Lines that are no entry give no value instead of a half-filled one. The last has the shape
    // of a Unix line but holds "x" where the size belongs.
    for (const char* junk : {"total 24", "", "   ", "hello world", "-rw-r--r-- 1 a b x Dec 14 12:05 name"})
        EXPECT_FALSE(parseListLine(QString::fromUtf8(junk), now).has_value()) << junk;
}

TEST(FtpNames, PlainNamesAndAddresses)
{
    // Only the exact names "." and ".." are refused for their dots, so "..hidden" passes.
    for (const char* good : {"DATA0001.QVF", "a b.csv", "..hidden", "x"})
        EXPECT_TRUE(platform::ftp::isPlainName(QString::fromUtf8(good))) << good;
    // Both kinds of slash are refused, and control characters too: a CR LF ends an FTP command
    // line, so the rest of "a\r\nDELE b" would be read as a command of its own.
    for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "a\r\nDELE b", "tab\there"})
        EXPECT_FALSE(platform::ftp::isPlainName(QString::fromUtf8(bad))) << bad;

    // An empty normalized text means the address is refused. Parts are read as decimal despite
    // leading zeros, so "010" gives 10 and not the octal 8, and blanks around a part are dropped.
    struct Case {
        const char* text;
        const char* normalized;
    } cases[] = {{"192.168.001.010", "192.168.1.10"}, {" 10. 0. 0. 1", "10.0.0.1"}, {"010.000.000.008", "10.0.0.8"},
                 {"127.0.0.1", "127.0.0.1"},       {"   .   .   .   ", ""},       {"256.1.1.1", ""},
                 {"1.2.3", ""},                    {"1.2.3.4.5", ""},             {"1.2.3.x", ""},
                 {"1234.1.1.1", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(platform::ftp::normalizedIPv4(QString::fromUtf8(c.text)), QString::fromUtf8(c.normalized)) << c.text;
}

// GoogleTest builds this fixture anew for each test, so files put on the server or in the local
// folder by one test are not there for the next.
class FtpClientTest : public ::testing::Test {
protected:
    // Hands over all settings before opening the session. It returns nothing, so callers look at
    // connected() and at the error events.
    static void connect(McWinFTP& ftp, int port, const QString& user, const QString& password, bool passive)
    {
        ftp.setRemoteHost(QStringLiteral("127.0.0.1"));
        ftp.setRemotePort(port);
        ftp.setUser(user);
        ftp.setPassword(password);
        ftp.setPassiveFlag(passive);
        ftp.setTimeouts(5000, 5000, 5000);
        ftp.OpenSession();
    }
    // Logs in to the fixture's own server as the anonymous user, in active mode unless told
    // otherwise.
    void connect(McWinFTP& ftp, bool passive = false)
    {
        connect(ftp, server.port(), QStringLiteral("anonymous"), QStringLiteral("guest"), passive);
    }
    LoopbackFtpServer server;
    QTemporaryDir local;
};

TEST_F(FtpClientTest, FoldersListingsAndDownloadsInBothModes)
{
    REQUIRE_FTP_SERVER(server);
    server.addFile(QStringLiteral("DATA/LOG/a.qvf"), QByteArray(1500, 'a'));
    server.addFile(QStringLiteral("DATA/LOG/b.dnf"), "bb");
    server.addFolder(QStringLiteral("DATA/LOG/SUB"));
    server.addFolder(QStringLiteral("EMPTY"));
    for (bool passive : {false, true}) {
        SCOPED_TRACE(passive ? "passive" : "active");
        // A new client and spy for each mode, so the error counts start at zero. The spy is
        // attached before connecting to catch login errors too.
        McWinFTP ftp;
        QSignalSpy errors(&ftp, &McWinFTP::FTPFrr);
        connect(ftp, passive);
        ASSERT_TRUE(ftp.connected());
        EXPECT_EQ(ftp.CurDir(), QStringLiteral("/"));
        // One leading slash or backslash, or none, reach the same folder.
        for (const char* folder : {"DATA", "/DATA", "\\DATA"}) {
            ftp.setCurDir(QString::fromUtf8(folder));
            EXPECT_EQ(ftp.CurDir(), QStringLiteral("/DATA")) << folder;
            ftp.setCurDir(QStringLiteral("../"));
            EXPECT_EQ(ftp.CurDir(), QStringLiteral("/"));
        }
        // Two relative steps: the second is taken from /DATA, not from the root.
        ftp.setCurDir(QStringLiteral("DATA"));
        ftp.setCurDir(QStringLiteral("LOG"));
        EXPECT_EQ(ftp.CurDir(), QStringLiteral("/DATA/LOG"));
        EXPECT_EQ(errors.count(), 0);

        // A folder that does not exist: one event with the server's reply, the folder unchanged.
        ftp.setCurDir(QStringLiteral("NOPE"));
        ASSERT_EQ(errors.count(), 1);
        EXPECT_EQ(errors.at(0).at(0).toInt(), McWinFTP::kServerError);
        EXPECT_TRUE(errors.at(0).at(1).toString().startsWith(QStringLiteral("550"))) << errors.at(0).at(1).toString().toStdString();
        EXPECT_EQ(ftp.CurDir(), QStringLiteral("/DATA/LOG"));

        // The map sorts by name, so the server's order does not matter; capitals sort before small
        // letters, which puts SUB first. A name listed twice would merge here, and the count from
        // ListFolder below would then differ.
        QMap<QString, FtpDirEntry> listed;
        for (ftp.FindFile(QStringLiteral("*.*")); !ftp.RemoteFile().SearchEnd; ftp.NextFile())
            listed.insert(ftp.RemoteFile().FileName, ftp.RemoteFile());
        EXPECT_EQ(listed.keys(), (QStringList{QStringLiteral("SUB"), QStringLiteral("a.qvf"), QStringLiteral("b.dnf")}));
        EXPECT_EQ(listed[QStringLiteral("a.qvf")].FileSize, 1500.0);
        EXPECT_EQ(listed[QStringLiteral("a.qvf")].FileType, 0);
        EXPECT_EQ(listed[QStringLiteral("SUB")].FileType, 16);
        EXPECT_TRUE(listed[QStringLiteral("a.qvf")].FileDate.isValid());
        // The whole folder at once: the same entries; this folder is not the root.
        bool atRoot = true;
        // atRoot starts as true, so the check after this call passes only if the call has set it
        // to false.
        EXPECT_EQ(ftp.ListFolder(&atRoot).size(), size_t(listed.size()));
        EXPECT_FALSE(atRoot);

        const QString target = local.filePath(QStringLiteral("a.qvf"));
        // The second pass finds the file of the first one still there; without this the size check
        // could pass on the old copy.
        QFile::remove(target);
        EXPECT_EQ(ftp.GetFile(QStringLiteral("a.qvf"), target, false, 0), 1);
        EXPECT_EQ(QFileInfo(target).size(), 1500);
        // Fail-if-exists keeps the local file.
        EXPECT_EQ(ftp.GetFile(QStringLiteral("a.qvf"), target, true, 0), 0);
        EXPECT_EQ(errors.last().at(0).toInt(), platform::ftp::kFileExists);
        // A remote file that is missing: the server's error reply, one event, the old file kept.
        const int before = int(errors.count());
        EXPECT_EQ(ftp.GetFile(QStringLiteral("missing.qvf"), target, false, 0), 0);
        // Counted from the number just before, as earlier steps have already raised events.
        EXPECT_EQ(errors.count(), before + 1);
        EXPECT_EQ(errors.last().at(0).toInt(), McWinFTP::kServerError);
        EXPECT_EQ(QFileInfo(target).size(), 1500);
        // Names with folder parts never reach the server or the local disk.
        EXPECT_EQ(ftp.GetFile(QStringLiteral("../../etc/passwd"), local.filePath(QStringLiteral("x")), false, 0), 0);
        EXPECT_FALSE(QFile::exists(local.filePath(QStringLiteral("x"))));

        // An empty folder ends the listing at once, without an event.
        ftp.setCurDir(QStringLiteral("../../EMPTY"));
        // Reached from /DATA/LOG: two steps up to the root, then down into EMPTY.
        EXPECT_EQ(ftp.CurDir(), QStringLiteral("/EMPTY"));
        const int quiet = int(errors.count());
        ftp.FindFile(QStringLiteral("*.*"));
        EXPECT_TRUE(ftp.RemoteFile().SearchEnd);
        EXPECT_EQ(errors.count(), quiet);
        ftp.CloseSession();
        EXPECT_FALSE(ftp.connected());
    }
}

TEST_F(FtpClientTest, RefusedLoginAndUnreachableServer)
{
    REQUIRE_FTP_SERVER(server);
    McWinFTP ftp;
    QSignalSpy errors(&ftp, &McWinFTP::FTPFrr);
    connect(ftp, server.port(), QStringLiteral("nobody"), QStringLiteral("wrong"), false);
    EXPECT_FALSE(ftp.connected());
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.at(0).at(0).toInt(), McWinFTP::kServerError);
    EXPECT_TRUE(errors.at(0).at(1).toString().startsWith(QStringLiteral("530")));

    server.stop();
    // Uses the same client again after its refused login. With the server stopped no reply can
    // come, so the code is the layer's own and not kServerError.
    connect(ftp);
    EXPECT_FALSE(ftp.connected());
    EXPECT_EQ(errors.last().at(0).toInt(), platform::ftp::kCannotConnect);
    EXPECT_FALSE(errors.last().at(1).toString().isEmpty());
}

TEST_F(FtpClientTest, FileManagerOperations)
{
    // A server with a named account, used for the changes; the results are checked on its disk
    // below root() as well as by return values.
    LoopbackFtpServer writable(QStringLiteral("engineer"), QStringLiteral("secret"));
    REQUIRE_FTP_SERVER(writable);
    McWinFTP ftp;
    QSignalSpy errors(&ftp, &McWinFTP::FTPFrr);
    connect(ftp, writable.port(), QStringLiteral("engineer"), QStringLiteral("secret"), true);
    ASSERT_TRUE(ftp.connected());
    const QString source = local.filePath(QStringLiteral("up.csv"));
    {
        // The inner block closes the file, so all its bytes are on disk before PutFile reads it.
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("a,b\r\n1,2\r\n");
    }
    EXPECT_EQ(ftp.CreateDir(QStringLiteral("NEW")), 1);
    ftp.setCurDir(QStringLiteral("NEW"));
    EXPECT_EQ(ftp.PutFile(source, QStringLiteral("up.csv"), 0), 1);
    EXPECT_EQ(ftp.RenameFile(QStringLiteral("up.csv"), QStringLiteral("moved.csv")), 1);
    EXPECT_TRUE(QFile::exists(writable.root() + QStringLiteral("/NEW/moved.csv")));
    EXPECT_EQ(ftp.DeleteFile(QStringLiteral("moved.csv")), 1);
    EXPECT_FALSE(QFile::exists(writable.root() + QStringLiteral("/NEW/moved.csv")));
    // The order matters: NEW has been emptied and is no longer the current folder when it is
    // removed.
    ftp.setCurDir(QStringLiteral(".."));
    EXPECT_EQ(ftp.RemoveDir(QStringLiteral("NEW")), 1);
    EXPECT_FALSE(QFileInfo::exists(writable.root() + QStringLiteral("/NEW")));
    EXPECT_EQ(errors.count(), 0);
    // A name that would smuggle a second command is refused before anything is sent.
    EXPECT_EQ(ftp.DeleteFile(QStringLiteral("x\r\nRMD /")), 0);
    // kInvalidName rather than kServerError shows that the refusal came from the client's side.
    EXPECT_EQ(errors.last().at(0).toInt(), platform::ftp::kInvalidName);
}
