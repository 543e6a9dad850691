/*
 * Checks the stopwatch and a few small helpers for paths, colours, float bytes and files. The
 * stopwatch tests set the tick counter by hand through FakeTicks, so elapsed times are exact and
 * no test waits. The helper tests compare fixed inputs with known results, and the file test works
 * in a temporary folder that goes with the test.
 */
#include "fixtures/FoundationFixtures.h"
#include "foundation/SmallModules.h"
#include "foundation/Stopwatch.h"
#include "platform/vbrt/Vbrt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(StopwatchTest, PausesCountAndReadsGrowWhileRunning)
{
    fixtures::FakeTicks ticks;
    Stopwatch sw;
    sw.Start();
    ticks.now += 100;
    EXPECT_EQ(sw.ElapsedMillSeconds(), 100);
    ticks.now += 50;
    EXPECT_EQ(sw.ElapsedMillSeconds(), 150);
    sw.Stop_();
    ticks.now += 1000;
    EXPECT_EQ(sw.ElapsedMillSeconds(), 150);
    EXPECT_FALSE(sw.IsRunning());
    sw.Start(); // keeps the first start tick: the pause counts
    ticks.now += 10;
    sw.Stop_();
    // Counted from the first start tick: 100 + 50 running, 1000 paused, 10 running again.
    EXPECT_EQ(sw.ElapsedMillSeconds(), 1160);
    sw.Restart();
    ticks.now += 7;
    EXPECT_EQ(sw.ElapsedMillSeconds(), 7);
    sw.Reset();
    EXPECT_EQ(sw.ElapsedMillSeconds(), 0);
}

TEST(StopwatchTest, SurvivesTheCounterWrapping)
{
    fixtures::FakeTicks ticks;
    ticks.now = 0xFFFFFF00u;
    Stopwatch sw;
    sw.Start();
    ticks.now = 0x00000100u;
    // The counter runs 0x100 ticks up to zero and 0x100 after it, so the difference modulo 2^32 is
    // 0x200, or 512.
    EXPECT_EQ(sw.ElapsedMillSeconds(), 0x200);
}

TEST(SmallModules, FileNamesColoursAndFloats)
{
    struct NameCase {
        const char* path;
        const char* name;
    };
    for (const NameCase& c : {NameCase{"name.qvf", "name.qvf"}, NameCase{"/data/run/name.qvf", "name.qvf"},
                              // "\" is a character of a Linux file name, no separator.
                              NameCase{"/data/back\\slash.qvf", "back\\slash.qvf"},
                              NameCase{"C:\\data\\name.qvf", "C:\\data\\name.qvf"}, NameCase{"/data/", ""}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Path::GetFileName(QString::fromLatin1(c.path)), QString::fromLatin1(c.name));
    }

    EXPECT_EQ(Color::R(0x123456), 0x56);
    EXPECT_EQ(Color::G(0x123456), 0x34);
    EXPECT_EQ(Color::B(0x123456), 0x12);

    // Lowest byte first: these four make 0x3F800000, which is 1.0. The length is given because the
    // data begins with zero bytes, where a C string would end.
    EXPECT_EQ(ms2ieee::BytesToSingle(QByteArray("\x00\x00\x80\x3F", 4)), 1.0f);
    // Bytes past the fourth are ignored: 0xC1200000 is -10.0 and the 0xFF plays no part.
    EXPECT_EQ(ms2ieee::BytesToSingle(QByteArray("\x00\x00\x20\xC1\xFF", 5)), -10.0f);
    try {
        ms2ieee::BytesToSingle(QByteArray("\x00\x00\x80", 3));
        ADD_FAILURE() << "three bytes accepted";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number(), 9);
    }

    EXPECT_FALSE(Environment::UserName().isEmpty());
}

TEST(SmallModules, FileExistsOnlyForFiles)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(File::Exists(dir.filePath(QStringLiteral("a.txt"))));
    EXPECT_FALSE(File::Exists(dir.path()));
    EXPECT_FALSE(File::Exists(dir.filePath(QStringLiteral("missing.txt"))));
    EXPECT_FALSE(File::Exists(QString()));
}
