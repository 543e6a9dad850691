// "FTPDataSet.ini": the defaults' layout, round trips, the reading rules and the file's mode.

#include "ftp/FtpSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so callers notice only
// through their comparisons: splitting it at LF yields one piece, not 217.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A fatal assertion needs a void function and returns from this helper only; the calling test
    // runs on. WriteOnly truncates, so each write replaces the previous content.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class FtpSettingsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Built from dir, so it must stay declared after it: members are initialized in declaration
    // order.
    QString path = dir.filePath(QStringLiteral("FTPDataSet.ini"));
};

TEST_F(FtpSettingsTest, DefaultsWriteTheFullLayoutOwnerOnlyAndReadBackByteForByte)
{
    FtpSettings settings;
    FTPDataInit(settings);
    ASSERT_TRUE(FTPDataFo(settings, path));
    const QByteArray bytes = readAll(path);
    const QList<QByteArray> lines = bytes.split('\n');
    // Six general lines plus 30 entries of seven lines make 216; the 217th piece is the empty rest
    // after the last LF. Entry k starts at index 6 + 7 * (k - 1), so entry 30 starts at 209 and
    // its last line is 215. Splitting at LF leaves the CR on each piece.
    ASSERT_EQ(lines.size(), 217); // 216 lines, each ended by CR LF
    EXPECT_TRUE(lines.last().isEmpty());
    EXPECT_EQ(lines[0], "FileReadFlg=0\r");
    EXPECT_EQ(lines[2], "Retry=3\r");
    EXPECT_EQ(lines[3], "Wait=1\r");
    EXPECT_EQ(lines[6], "[FTPData]=1\r");
    EXPECT_EQ(lines[8], "IPAddress=   .   .   .   \r");
    EXPECT_EQ(lines[209], "[FTPData]=30\r");
    EXPECT_EQ(lines[215], "Time=\r");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // The mask drops the file type bits, leaving the permissions: read and write for the owner,
    // nothing for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    FtpSettings again;
    ASSERT_TRUE(FTPDataFi(again, path));
    ASSERT_TRUE(FTPDataFo(again, path));
    EXPECT_EQ(readAll(path), bytes);
}

TEST_F(FtpSettingsTest, ReadingRules)
{
    // The section numbers 5, 9 and 2 are deliberately out of order. "tag" differs from "Tag" only
    // in case and must not replace "first", and the password must be cut at its first "=" only.
    writeAll(path, "FileReadFlg=1\r\nAutoReadFlg=1\r\nRetry=2\r\nWait=0\r\nRegularH=9\r\nRegularM=5\r\n"
                   "[FTPData]=5\r\nTag=first\r\nIPAddress=192.168.001.010\r\nPassword=a=b=c\r\n"
                   "tag=ignored\r\nUnknown=ignored\r\n"
                   "[FTPData]=9\r\nTag=second\r\nQVDir=DATA/LOG\r\nPCDir=/data/rec2\r\n"
                   "[FTPData]=2\r\nTag=third\r\nTime=2026/12/14 10:00\r\n");
    FtpSettings settings;
    // A marker on an entry the file does not mention: reading sets the status of the three entries
    // it finds to 496 and must leave this 13 alone.
    settings.entry(4).Status = 13;
    ASSERT_TRUE(FTPDataFi(settings, path));
    EXPECT_EQ(settings.FileReadFlg, 1);
    EXPECT_EQ(settings.AutoReadFlg, 1);
    EXPECT_EQ(settings.Retry, 2);
    EXPECT_EQ(settings.Wait, 0);
    EXPECT_EQ(settings.RegularH, 9);
    EXPECT_EQ(settings.RegularM, 5);
    // Entries are numbered by the order of their section lines, not by the numbers written.
    EXPECT_EQ(settings.entry(1).Tag, QStringLiteral("first"));
    EXPECT_EQ(settings.entry(1).Password, QStringLiteral("a=b=c"));
    EXPECT_EQ(settings.entry(1).IPAddress, QStringLiteral("192.168.001.010"));
    EXPECT_EQ(settings.entry(2).Tag, QStringLiteral("second"));
    EXPECT_EQ(settings.entry(2).QVDir, QStringLiteral("DATA/LOG"));
    EXPECT_EQ(settings.entry(3).Tag, QStringLiteral("third"));
    EXPECT_EQ(settings.entry(3).Time, QStringLiteral("2026/12/14 10:00"));
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(settings.entry(k).Status, 496) << k;
    EXPECT_EQ(settings.entry(4).Status, 13);

    // A line that cannot be taken in is passed over; the lines after it are read.
    struct Case {
        const char* content;
        int32_t retry;
        const char* tag1;
    } cases[] = {
        {"Retry=5\r\n\r\nRetry=7\r\n", 7, ""},                          // an empty line
        {"Retry=5\r\nRetry\r\nRetry=7\r\n", 7, ""},                     // a known key without "="
        {"Retry=5\r\nWait=x\r\nRetry=7\r\n", 7, ""},                    // a number that is none
        {"Retry=5\r\nTag=early\r\n[FTPData]=1\r\nTag=t\r\n", 5, "t"},   // an entry key before any entry
        {"Retry=99\r\n[FTPData]=1\r\nTag=t\r\n", 20, "t"},              // out of range: clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        writeAll(path, c.content);
        // New settings for each case, with Retry starting at 3, so an expected 5, 7 or 20 can only
        // come from this case's file.
        FtpSettings fresh;
        FTPDataInit(fresh);
        // Reading still reports success when lines were passed over or a value was clamped, as
        // with Retry=99 becoming 20.
        ASSERT_TRUE(FTPDataFi(fresh, path));
        EXPECT_EQ(fresh.Retry, c.retry);
        EXPECT_EQ(fresh.entry(1).Tag, QString::fromUtf8(c.tag1));
    }
    FtpSettings untouched;
    EXPECT_FALSE(FTPDataFi(untouched, dir.filePath(QStringLiteral("missing.ini"))));
    // A missing file makes the read fail and leaves the constructed default in place.
    EXPECT_EQ(untouched.Retry, 3);
}

TEST_F(FtpSettingsTest, PortIsWrittenOnlyWhenNotTheDefault)
{
    FtpSettings settings;
    settings.Port = 2121;
    settings.entry(1).Password = QStringLiteral("pa=ss");
    ASSERT_TRUE(FTPDataFo(settings, path));
    // The surrounding line ends pin the place as well as the text: a whole line directly before
    // the first section. With the default port that line is absent, which is why the first section
    // sits at index 6 in the layout test.
    EXPECT_TRUE(readAll(path).contains("\r\nPort=2121\r\n[FTPData]=1\r\n"));
    FtpSettings back;
    ASSERT_TRUE(FTPDataFi(back, path));
    EXPECT_EQ(back.Port, 2121);
    EXPECT_EQ(back.entry(1).Password, QStringLiteral("pa=ss"));
}
