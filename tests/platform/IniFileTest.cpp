#include "fixtures/FileFixtures.h"
#include "fixtures/FoundationFixtures.h"
#include "platform/codepage/CodePage.h"
#include "platform/ini/IniFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace ini = platform::ini;

using fixtures::readFileBytes;
using fixtures::writeFileBytes;

TEST(IniFile, RemovesKeysAndSectionsAndListsSections)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    writeFileBytes(path, "[One]\nx=1\ny=2\n[Two]\nz=3\n[Three]\n");
    EXPECT_EQ(ini::sectionNames(path), (QStringList{"One", "Two", "Three"}));
    EXPECT_TRUE(ini::removeKey(path, QStringLiteral("one"), QStringLiteral("X")));
    EXPECT_TRUE(ini::removeSection(path, QStringLiteral("TWO")));
    EXPECT_EQ(readFileBytes(path), QByteArray("[One]\r\ny=2\r\n[Three]\r\n"));
    EXPECT_FALSE(ini::readValue(path, QStringLiteral("Two"), QStringLiteral("z")).has_value());
    EXPECT_FALSE(ini::readSection(dir.filePath(QStringLiteral("none.ini")), QStringLiteral("One")).has_value());
}

TEST(IniFile, KeepsTheFilesEncoding)
{
    QTemporaryDir dir;
    const fixtures::ScopedAnsiCodePage japanese(932);

    // A Shift-JIS file written by another tool stays Shift-JIS.
    const QString sjis = dir.filePath(QStringLiteral("sjis.ini"));
    writeFileBytes(sjis, platform::encodeCodePage(QStringLiteral("[G]\nName1=温度\n"), 932));
    EXPECT_EQ(ini::readValue(sjis, QStringLiteral("G"), QStringLiteral("Name1")), QStringLiteral("温度"));
    ASSERT_TRUE(ini::writeValue(sjis, QStringLiteral("G"), QStringLiteral("Name2"), QStringLiteral("圧力")));
    EXPECT_EQ(readFileBytes(sjis), platform::encodeCodePage(QStringLiteral("[G]\r\nName1=温度\r\nName2=圧力\r\n"), 932));

    // A UTF-8 file stays UTF-8.
    const QString utf8 = dir.filePath(QStringLiteral("utf8.ini"));
    writeFileBytes(utf8, QStringLiteral("[G]\nName1=Druck ü\n").toUtf8());
    ASSERT_TRUE(ini::writeValue(utf8, QStringLiteral("G"), QStringLiteral("Name2"), QStringLiteral("温度")));
    EXPECT_EQ(readFileBytes(utf8), QStringLiteral("[G]\r\nName1=Druck ü\r\nName2=温度\r\n").toUtf8());

    // Text the code page cannot hold is not lost: the file becomes UTF-8.
    platform::setCurrentAnsiCodePage(1252);
    const QString fresh = dir.filePath(QStringLiteral("fresh.ini"));
    ASSERT_TRUE(ini::writeValue(fresh, QStringLiteral("G"), QStringLiteral("Name"), QStringLiteral("温度")));
    EXPECT_EQ(ini::readValue(fresh, QStringLiteral("G"), QStringLiteral("Name")), QStringLiteral("温度"));
}

TEST(IniFile, UnwritableFileReportsFailure)
{
    EXPECT_FALSE(ini::writeValue(QStringLiteral("/proc/no-such-dir/a.ini"), QStringLiteral("S"), QStringLiteral("K"),
                                 QStringLiteral("V")));
}

TEST(CodePage, RoundTripsAndMarksWhatItCannotHold)
{
    struct Case {
        int codePage;
        QString text;
    };
    const Case cases[] = {
        {932, QStringLiteral("温度ｱｲｳ℃")}, {949, QStringLiteral("온도")}, {936, QStringLiteral("温度")},
        {1252, QStringLiteral("Grüße €")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        bool lossless = false;
        const QByteArray bytes = platform::encodeCodePage(c.text, c.codePage, &lossless);
        EXPECT_TRUE(lossless);
        EXPECT_EQ(platform::decodeCodePage(bytes, c.codePage), c.text);
    }
    bool lossless = true;
    EXPECT_EQ(platform::encodeCodePage(QStringLiteral("a温b"), 1252, &lossless), QByteArray("a?b"));
    EXPECT_FALSE(lossless);
    // A lone lead byte at the end decodes to a replacement, not a crash.
    EXPECT_EQ(platform::decodeCodePage(QByteArray("a\x82", 2), 932), QStringLiteral("a\uFFFD"));
    // ASCII is read directly; through the code page it reads the same.
    QByteArray ascii;
    for (int b = 0; b < 0x80; ++b)
        ascii += char(b);
    for (const int codePage : {932, 949, 936, 1252}) {
        SCOPED_TRACE(codePage);
        const QString direct = platform::decodeCodePage(ascii, codePage);
        EXPECT_EQ(direct, QString::fromLatin1(ascii));
        const QString converted = platform::decodeCodePage(ascii + QByteArray("\xA4"), codePage);
        EXPECT_EQ(converted.left(0x80), direct);
        EXPECT_EQ(converted.size(), 0x81);
        // Again on the same thread (the conversion is reused, and starts afresh).
        EXPECT_EQ(platform::decodeCodePage(ascii + QByteArray("\xA4"), codePage), converted);
    }
    EXPECT_EQ(platform::ansiCodePageForLanguage(0), 932);
    EXPECT_EQ(platform::ansiCodePageForLanguage(7), 1252);
}

// Texts of several code pages decoded in turn, each straight after one that ended in the middle of
// a character or held a byte its code page cannot map, and on several threads at once: every text
// decodes as it does alone.
TEST(CodePage, EachTextDecodesAsAloneWhateverCameBefore)
{
    struct Case {
        int codePage;
        QByteArray bytes;
        QString text;
    };
    const std::vector<Case> cases = {
        {932, QByteArray("\x89\xB7\x93\x78"), QStringLiteral("温度")},
        {932, QByteArray("a\x82", 2), QStringLiteral("a\uFFFD")},
        {932, QByteArray("@"), QStringLiteral("@")},
        {949, QByteArray("\xBF\xC2\xB5\xB5"), QStringLiteral("온도")},
        {949, QByteArray("\xBF", 1), QStringLiteral("\uFFFD")},
        {936, QByteArray("\xCE\xC2\xB6\xC8"), QStringLiteral("温度")},
        {1252, QByteArray("Gr\xFC\xDF" "e \x80"), QStringLiteral("Grüße €")},
        {1252, QByteArray("\x81x"), QStringLiteral("\uFFFDx")},
        {932, QByteArray("x\0y", 3), QStringLiteral("x") + QChar(0) + QStringLiteral("y")},
    };
    const auto decodeAll = [&cases] {
        int wrong = 0;
        for (int round = 0; round < 50; ++round) {
            for (const Case& c : cases)
                wrong += platform::decodeCodePage(c.bytes, c.codePage) != c.text;
        }
        return wrong;
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::decodeCodePage(c.bytes, c.codePage), c.text) << c.codePage;
    std::vector<int> wrong(4, -1);
    std::vector<std::thread> threads;
    for (int& w : wrong)
        threads.emplace_back([&w, &decodeAll] { w = decodeAll(); });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

// Reads see the lines as a write keeps them: CR LF and LF ends, an empty last line (or one of
// only CR) not counted, blanks around names and values dropped, quotes removed once.
TEST(IniFile, ReadsLinesAsTheWritesKeepThem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.ini"));
    writeFileBytes(path, QByteArray(" [ One ] \r\n k = \"v w\" \n\r\n;c=1\nplain text\r\n[Two]\nk=\"\"\"\n[Three\n\r"));
    EXPECT_EQ(ini::sectionNames(path), QStringList({"One", "Two", "Three"}));
    EXPECT_EQ(ini::readValue(path, QStringLiteral("one"), QStringLiteral("K")), QStringLiteral("v w"));
    EXPECT_EQ(ini::readValue(path, QStringLiteral("Two"), QStringLiteral("k")), QStringLiteral("\""));
    EXPECT_EQ(ini::readValue(path, QStringLiteral("One"), QStringLiteral("c")), std::nullopt);
    EXPECT_EQ(ini::readSection(path, QStringLiteral("One")), std::optional(QStringList({"k = \"v w\"", "plain text"})));
    EXPECT_EQ(ini::readSection(path, QStringLiteral("Three")), std::optional(QStringList()));
    ASSERT_TRUE(ini::writeValue(path, QStringLiteral("Three"), QStringLiteral("n"), QStringLiteral("1")));
    EXPECT_EQ(readFileBytes(path).toStdString(), std::string(" [ One ] \r\n k = \"v w\" \r\n\r\n;c=1\r\nplain text\r\n[Two]\r\nk=\"\"\"\r\n"
                                              "[Three\r\nn=1\r\n"));
}

// A read takes what the file holds, whatever its kind's limit: a limit far beyond any memory
// reads a small file as any other, and the limit itself still holds to the byte.
TEST(IniFile, ReadsWhatTheFileHoldsWhateverTheLimit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.ini"));
    const QByteArray bytes("[One]\r\nk=v\r\n");
    writeFileBytes(path, bytes);
    const qint64 beyondMemory = qint64(1) << 44;
    EXPECT_EQ(ini::readValue(path, QStringLiteral("One"), QStringLiteral("k"), beyondMemory), QStringLiteral("v"));
    EXPECT_EQ(ini::sectionNames(path, beyondMemory), QStringList{QStringLiteral("One")});
    EXPECT_EQ(ini::readValue(path, QStringLiteral("One"), QStringLiteral("k"), bytes.size()), QStringLiteral("v"));
    EXPECT_EQ(ini::readValue(path, QStringLiteral("One"), QStringLiteral("k"), bytes.size() - 1), std::nullopt);
}
