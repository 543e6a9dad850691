#include "workspace/OpenFileSet.h"
#include "fixtures/SlotFixtures.h"
#include "fixtures/FileFixtures.h"
#include "fixtures/FoundationFixtures.h"
#include "fixtures/RecorderFiles.h"
#include "foundation/SharedState.h"
#include "foundation/clsCommon.h"
#include "foundation/clsConst.h"

#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

using fixtures::RecorderFolder;

namespace {

// Small recorder files to build command lines from.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gConst = std::make_unique<clsConst>();
        gCommon = std::make_unique<clsCommon>();
        savedRoot = gPath[4];
        gPath[4] = files.path(QString()) ;
        resetList();
    }
    void TearDown() override
    {
        gPath[4] = savedRoot;
        gCommon.reset();
        gConst.reset();
    }
    static void resetList() { fixtures::ResetOpenFileList(); }
    QString qvf(const QString& name, uint32_t start, uint32_t intervalTenths = 10)
    {
        return fixtures::writeSmallQvf(files, name, start, intervalTenths);
    }
    QString dnf(const QString& name, uint32_t start, uint32_t intervalMs = 1000)
    {
        return fixtures::writeSmallDnf(files, name, start, intervalMs);
    }
    QString zp(const QString& name, const char* startDigits)
    {
        fixtures::ZpFile f;
        f.startDigits = startDigits;
        return files.write(name, f.build());
    }
    QString p8f(const QString& name)
    {
        fixtures::YqFile f;
        f.code = "RT4 ";
        return files.write(name, f.build());
    }
    static QStringList list()
    {
        QStringList names;
        for (int i = 1; i <= gOpenFileCount; ++i)
            names << gOpenFileName[i];
        return names;
    }

    RecorderFolder files;
    QString savedRoot;
};

QString q(const QString& path) { return u'"' + path + u'"'; }

} // namespace

TEST_F(CommandLineTest, KeepsOneKindWithOneInterval)
{
    const QString a = qvf(QStringLiteral("run a.qvf"), 100);
    const QString b = qvf(QStringLiteral("b.qvf"), 200);
    const QString c = qvf(QStringLiteral("c.QVF"), 300, 5);
    const QString d = qvf(QStringLiteral("d.qvf"), 400);
    const QString same = qvf(QStringLiteral("same.qvf"), 100);
    const QString dn1 = dnf(QStringLiteral("x.dnf"), 100);
    const QString dn2 = dnf(QStringLiteral("y.dnf"), 100);
    const QString z1 = zp(QStringLiteral("z1.z00"), "20140305102030");
    const QString z2 = zp(QStringLiteral("z2.z00"), "20140305102030");
    const QString bad = files.write(QStringLiteral("bad.qvf"), "XXXX");
    const QString archive = files.write(QStringLiteral("saved.qvb"), "PK");

    struct Case {
        const char* name;
        QString cmd;
        QStringList expected;
        int type;
        int interval;
    };
    const Case cases[] = {
        {"one quoted path with blanks", q(a), {a}, 0, 1000},
        {"unquoted path with blanks is split and rejected", a, {}, -1, -1},
        {"QVF, DNF, QVF keeps the QVF files", q(b) + u' ' + q(dn1) + u' ' + q(d), {b, d}, 0, 1000},
        {"a DNF first keeps the DNF only", q(dn1) + u' ' + q(b), {dn1}, 2, 1000},
        {"intervals 1000, 500, 1000 keep the first and third", q(b) + u' ' + q(c) + u' ' + q(d), {b, d}, 0, 1000},
        {"two QVF files with one start are both kept", q(a) + u' ' + q(same), {a, same}, 0, 1000},
        {"two DNF files with one start keep the first", q(dn1) + u' ' + q(dn2), {dn1}, 2, 1000},
        {"two ZP files with one start keep the first", q(z1) + u' ' + q(z2), {z1}, 3, 1000},
        {"an archive among data files replaces them", q(b) + u' ' + q(archive) + u' ' + q(d), {archive}, 1, -1},
        {"a file that fails its header is dropped", q(bad) + u' ' + q(b), {b}, 0, 1000},
        {"blank-separated form", b + u' ' + d, {b, d}, 0, 1000},
        {"a rejected quoted name, then an unquoted path", q(bad) + u' ' + b, {b}, 0, 1000},
        {"an unclosed quote at the end fails", q(bad) + QStringLiteral(" \"") + b, {}, -1, -1},
        {"a single quote is no name", QStringLiteral("\"") + b, {}, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetList();
        ParseCommandLine(c.cmd);
        EXPECT_EQ(list(), c.expected);
        EXPECT_EQ(TypeCode(gOpenFileType), c.type);
        EXPECT_EQ(gOpenInterval, c.interval);
    }
}

TEST_F(CommandLineTest, JxModeTakesOnlyArchivesAndP8F)
{
    gCommon->setOperationMode(34);
    const QString p = p8f(QStringLiteral("jx.p8f"));
    const QString v = qvf(QStringLiteral("v.qvf"), 100);
    ParseCommandLine(q(v) + u' ' + q(p));
    EXPECT_EQ(list(), QStringList{p});
    EXPECT_EQ(gOpenFileType, DataFileType::Y7F);
}

TEST_F(CommandLineTest, HandOffFileRoundTrips)
{
    const QString b = qvf(QStringLiteral("b.qvf"), 200);
    const QString d = qvf(QStringLiteral("d.qvf"), 400);
    ParseCommandLine(q(b) + u' ' + q(d));
    ASSERT_TRUE(WriteDClick());
    QFile f(DClickPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QStringLiteral("FILECOUNT=2\r\nFILETYPE=0\r\nINTVAL=1000\r\nNAME=%1\r\nSTART=200\r\n"
                                          "STARTMSEC=0\r\nNAME=%2\r\nSTART=400\r\nSTARTMSEC=0\r\n")
                              .arg(b, d)
                              .toUtf8());
    f.close();
    resetList();
    ASSERT_TRUE(ReadDClick());
    EXPECT_EQ(list(), (QStringList{b, d}));
    EXPECT_EQ(gOpenFileStart[2], 400);
    EXPECT_EQ(gOpenInterval, 1000);
    EXPECT_EQ(gOpenFileType, DataFileType::QVF);

    // An archive has no start lines. While the first hand-off still waits, the next one gets a
    // file of its own, taken after it; neither replaces the other.
    const QString archive = files.write(QStringLiteral("s.qvb"), "PK");
    ParseCommandLine(q(archive));
    ASSERT_TRUE(WriteDClick());
    const QStringList waiting = PendingHandOffs();
    ASSERT_EQ(waiting.size(), 2);
    EXPECT_EQ(waiting.first(), DClickPath());
    resetList();
    ASSERT_TRUE(ReadDClick(waiting.first()));
    EXPECT_EQ(list(), (QStringList{b, d}));
    resetList();
    ASSERT_TRUE(ReadDClick(waiting.last()));
    EXPECT_EQ(list(), QStringList{archive});
    EXPECT_EQ(gOpenFileStart[1], 0);
}

TEST_F(CommandLineTest, IncompleteHandOffOpensNothing)
{
    const QString b = qvf(QStringLiteral("b.qvf"), 200);
    const QString bad = files.write(QStringLiteral("bad.qvf"), "XXXX");
    const QByteArray cases[] = {
        "",
        "FILECOUNT=0\r\n",
        "FILECOUNT=2\r\nFILETYPE=0\r\nINTVAL=1000\r\nNAME=" + b.toUtf8() + "\r\n",  // half written
        "FILECOUNT=1\r\nFILETYPE=0\r\nINTVAL=1000\r\nNAME=" + bad.toUtf8() + "\r\n", // header fails
        "FILECOUNT=x\r\n",
    };
    for (const QByteArray& content : cases) {
        SCOPED_TRACE(content.toStdString());
        QFile f(DClickPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        resetList();
        EXPECT_FALSE(ReadDClick());
        EXPECT_EQ(gOpenFileCount, 0);
    }
}

// Named pipes are refused before they are opened (opening one waits for a writer): they are
// returned for the message, and the other files still form the set.
TEST_F(CommandLineTest, NamedPipesAreLeftOutWithoutBeingOpened)
{
    const QString b = qvf(QStringLiteral("b.qvf"), 200);
    fixtures::NamedPipe data(files.path(QStringLiteral("pipe.qvf")));
    fixtures::NamedPipe archive(files.path(QStringLiteral("pipe.qvb")));
    struct Case {
        const char* name;
        QString cmd;
        QStringList refused;
        QStringList expected;
    };
    const Case cases[] = {
        {"a pipe among data files", q(data.path()) + u' ' + q(b), {data.path()}, {b}},
        {"a pipe named as an archive", q(archive.path()) + u' ' + q(b), {archive.path()}, {b}},
        {"a pipe alone, unquoted", data.path(), {data.path()}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetList();
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(ParseCommandLine(c.cmd).notRegular, c.refused);
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_EQ(list(), c.expected);
    }
    EXPECT_FALSE(data.watchdogFired());
    EXPECT_FALSE(archive.watchdogFired());
}
