/*
 * Tests the INI class against a real file in a temporary folder, so both the returned values and
 * the exact bytes on disk are checked. The fixture points the object at test.ini, a helper puts
 * raw bytes there, the object reads or edits them, and a second helper fetches the file again for
 * comparison. The object stays the same through a test, so its path, file name, buffer size and
 * file contents carry over from one step to the next. Where a call rewrites the file, the expected
 * bytes end their lines with CR LF even if the input used LF alone.
 */
#include "foundation/clsINI.h"
#include "platform/locale/LocaleInfo.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ClsIniTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ini.setIniPath(dir.path());
        ini.setIniFileName(QStringLiteral("test.ini"));
    }
    void write(const QByteArray& content)
    {
        // WriteOnly truncates, so the content replaces the whole file. A failed ASSERT leaves only
        // this helper, and the calling test runs on.
        QFile f(dir.filePath(QStringLiteral("test.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // The marker text keeps an absent file apart from an existing but empty one.
    QByteArray content() const
    {
        QFile f(dir.filePath(QStringLiteral("test.ini")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
    clsINI ini;
};

} // namespace

TEST_F(ClsIniTest, ReadsWithDefaultsAndWriteBack)
{
    struct Case {
        const char* name;
        QByteArray file; // "" = no file
        QString section, key, def;
        bool noWriteBack;
        QString expected;
        QByteArray fileAfter; // "" = unchanged
    };
    // An empty value and the word vbBlank differ: K= reads as the default 7, while K=vbBlank reads
    // as empty text whatever the default. With write-back on, the vbBlank line survives a read
    // with default 7 but becomes a plain K= when the default is empty.
    const Case cases[] = {
        {"missing file, written back", "", "S", "K", "5", false, "5", "[S]\r\nK=5\r\n"},
        {"missing file, no write-back", "", "S", "K", "5", true, "5", "<missing>"},
        {"missing section", "[A]\r\nx=1\r\n", "S", "K", "5", false, "5", "[A]\r\nx=1\r\n[S]\r\nK=5\r\n"},
        {"missing key keeps blank line between sections", "[S]\r\nx=1\r\n\r\n[T]\r\n", "S", "K", "d", false, "d",
         "[S]\r\nx=1\r\nK=d\r\n\r\n[T]\r\n"},
        {"present value", "[S]\nK= 42 \n", "S", "K", "5", false, "42", ""},
        {"case-insensitive names", "[settings]\nkEy=v\n", "SETTINGS", "KEY", "", false, "v", ""},
        {"first of duplicate keys", "[S]\nK=one\nK=two\n", "S", "K", "", false, "one", ""},
        {"first of duplicate sections", "[S]\nK=one\n[S]\nK=two\n", "S", "K", "", false, "one", ""},
        {"quoted value", "[S]\nK=\" a b \"\n", "S", "K", "", false, " a b ", ""},
        {"empty value reads the default", "[S]\nK=\n", "S", "K", "7", true, "7", ""},
        {"vbBlank is an empty value", "[S]\nK=vbBlank\n", "S", "K", "7", false, "", ""},
        {"vbBlank with blanks", "[S]\nK=  vbBlank  \n", "S", "K", "7", false, "", ""},
        {"vbBlank read with empty default is rewritten", "[S]\nK=vbBlank\n", "S", "K", "", false, "", "[S]\r\nK=\r\n"},
        {"comment lines are not keys", "[S]\n;K=x\nK=y\n", "S", "K", "", false, "y", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file must go before each case, because a default written back by the previous case
        // would otherwise be found as a present value.
        QFile::remove(dir.filePath(QStringLiteral("test.ini")));
        if (!c.file.isEmpty())
            write(c.file);
        EXPECT_EQ(ini.getIniData(c.section, c.key, c.def, c.noWriteBack), c.expected);
        EXPECT_EQ(content(), c.fileAfter.isEmpty() ? (c.file.isEmpty() ? QByteArray("<missing>") : c.file) : c.fileAfter);
    }
}

TEST_F(ClsIniTest, WritesKeepEveryOtherLine)
{
    // A number is written as an English session writes it.
    const platform::ScopedUserLocale english(platform::LocaleInfo::fromName(QStringLiteral("en_US")));
    write("; settings\r\n[A]\r\nkeep=1\r\n\r\n[B]\r\nK=old\r\nother=2\r\n");
    // Section and key are matched without regard to case, but the line takes the caller's spelling
    // of the key: K=old becomes k=new under the unchanged [B].
    ini.putIniData(QStringLiteral("b"), QStringLiteral("k"), QStringLiteral("new"));
    ini.putIniData(QStringLiteral("A"), QStringLiteral("added"), 3);
    // An invalid QVariant writes no line and no section. An empty string does write one, so [C]
    // starts with empty= in the expected file.
    ini.putIniData(QStringLiteral("C"), QStringLiteral("x"), QVariant());  // nothing
    ini.putIniData(QStringLiteral("C"), QStringLiteral("empty"), QString(""));
    ini.putIniData(QStringLiteral("C"), QStringLiteral("flag"), true);
    ini.putIniData(QStringLiteral("C"), QStringLiteral("real"), 0.5);
    EXPECT_EQ(content(), QByteArray("; settings\r\n[A]\r\nkeep=1\r\nadded=3\r\n\r\n[B]\r\nk=new\r\nother=2\r\n"
                                    "[C]\r\nempty=\r\nflag=True\r\nreal=0.5\r\n"));
}

TEST_F(ClsIniTest, LongValuesAreCutToTheBuffer)
{
    write("[S]\nK=abcdefghij\n");
    // The size counts one place more than the text that comes back: 5 gives the four characters
    // abcd. A size of 0 is refused and the 5 stays.
    ini.setBufferSize(5);
    EXPECT_EQ(ini.getIniData(QStringLiteral("S"), QStringLiteral("K"), QString(), true), QStringLiteral("abcd"));
    ini.setBufferSize(0);
    EXPECT_EQ(ini.BufferSize(), 5);
}

TEST_F(ClsIniTest, PathAndNameAreChecked)
{
    const QString before = ini.IniPath();
    ini.setIniPath(dir.path() + QStringLiteral("///"));
    EXPECT_EQ(ini.IniPath(), dir.path() + QLatin1Char('/'));
    // A folder that does not exist is refused, and the path set before it remains in force.
    ini.setIniPath(dir.path() + QStringLiteral("/no-such-folder"));
    EXPECT_EQ(ini.IniPath(), dir.path() + QLatin1Char('/'));
    ini.setIniPath(QString());
    EXPECT_EQ(ini.IniPath(), before);

    for (const char* bad : {"a:b.ini", "a/b.ini", "a*.ini", "a?.ini", "a|b", "a\"b", "a<b", "a>b", "a\\b"}) {
        SCOPED_TRACE(bad);
        ini.setIniFileName(QString::fromLatin1(bad));
        EXPECT_EQ(ini.IniFileName(), QStringLiteral("test.ini"));
    }
    ini.setIniFileName(QString());
    EXPECT_EQ(ini.IniFileName(), QStringLiteral("test.ini"));
}

TEST_F(ClsIniTest, SectionsEnumerateAndClear)
{
    write("[S]\na=1\nb=\nc=3\n[T]\n");
    // The list starts with an entry to show that found lines are appended, and that a section
    // without entries, or a missing one, returns -1 and leaves the list alone.
    QStringList entries{QStringLiteral("kept")};
    EXPECT_EQ(ini.enumSectionString(QStringLiteral("S"), entries), 3);
    EXPECT_EQ(entries, (QStringList{"kept", "a=1", "b=", "c=3"}));
    QStringList none{QStringLiteral("kept")};
    EXPECT_EQ(ini.enumSectionString(QStringLiteral("T"), none), -1);
    EXPECT_EQ(ini.enumSectionString(QStringLiteral("missing"), none), -1);
    EXPECT_EQ(none, QStringList{QStringLiteral("kept")});

    EXPECT_EQ(ini.clearSection(QStringLiteral("S")), 2);
    // Clearing keeps the section and its keys and empties only the values.
    EXPECT_EQ(content(), QByteArray("[S]\r\na=\r\nb=\r\nc=\r\n[T]\r\n"));
}
