/*
 * Exercises clsLibrary's text handling: separators and date formats taken from the user's locale,
 * number and time formatting, splitting and cleaning of strings, pattern search and the message
 * box. All tests but the last run tables of cases, with SCOPED_TRACE naming the row that fails.
 * Two outside influences are pinned: the locale by a ScopedUserLocale that must be alive when the
 * library object is built, and the clock by FixedClock, which sets it for the class as a whole.
 */
#include "foundation/clsLibrary.h"

#include "fixtures/FoundationFixtures.h"
#include "platform/locale/LocaleInfo.h"

#include <gtest/gtest.h>

namespace {

// A fixed clock for the time stamps.
struct FixedClock {
    explicit FixedClock(const QDateTime& t)
    {
        clsLibrary::setClock([t] { return t; });
    }
    // The clock is shared by the whole class, so it is reset here to keep the fixed time out of
    // later tests.
    ~FixedClock() { clsLibrary::setClock(nullptr); }
};

} // namespace

TEST(ClsLibraryText, LocaleMeasuredAtCreation)
{
    // Only two fields differ from en_US, so the last case still expects "/", month first and "09".
    platform::LocaleInfo commaDot = platform::LocaleInfo::fromName(QStringLiteral("en_US"));
    commaDot.decimalSeparator = QStringLiteral(",");
    commaDot.timeSeparator = QStringLiteral(".");
    struct Case {
        const char* name;
        platform::LocaleInfo locale;
        const char* decimal;
        const char* time;
        const char* date;
        const char* longFormat;
        const char* shortFormat;
        const char* id;
    };
    const Case cases[] = {
        {"en_US", platform::LocaleInfo::fromName(QStringLiteral("en_US")), ".", ":", "/", "MM/DD/YYYY", "MM/DD/YY", "09"},
        {"de_DE", platform::LocaleInfo::fromName(QStringLiteral("de_DE")), ",", ":", ".", "DD/MM/YYYY", "DD/MM/YY", "07"},
        {"ja_JP", platform::LocaleInfo::fromName(QStringLiteral("ja_JP")), ".", ":", "/", "YYYY/MM/DD", "YY/MM/DD", "11"},
        {"comma point, dot time", commaDot, ",", ".", "/", "MM/DD/YYYY", "MM/DD/YY", "09"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared outside the block so that the object outlives the scoped locale: the getters
        // run after it has ended and must still give what was read at construction.
        std::unique_ptr<clsLibrary> lib;
        {
            platform::ScopedUserLocale locale(c.locale);
            lib = std::make_unique<clsLibrary>();
        }
        EXPECT_EQ(lib->getNDecPointStr(), QLatin1String(c.decimal));
        EXPECT_EQ(lib->getNTimeSeparateStr(), QLatin1String(c.time));
        EXPECT_EQ(lib->getNDateSeparateStr(), QLatin1String(c.date));
        // The format strings keep "/" whatever the locale's date separator: de_DE gives
        // "DD/MM/YYYY" although its separator is ".".
        EXPECT_EQ(lib->getNDatefmtStr(true), QLatin1String(c.longFormat));
        EXPECT_EQ(lib->getNDatefmtStr(false), QLatin1String(c.shortFormat));
        EXPECT_EQ(lib->getNLocaleID(), QLatin1String(c.id));
    }
}

TEST(ClsLibraryText, FormatsAndTimeStamps)
{
    platform::ScopedUserLocale locale(platform::LocaleInfo::fromName(QStringLiteral("en_US")));
    clsLibrary lib;
    FixedClock clock(QDateTime(QDate(2024, 2, 3), QTime(12, 34, 56, 45)));

    int16_t ms = 0;
    const vb::Date now = lib.NowEx(ms);
    EXPECT_EQ(ms, 45);
    EXPECT_EQ(now, vb::Date::fromDateAndTime(QDate(2024, 2, 3), QTime(12, 34, 56)));

    struct Stamp {
        const char* format;
        const char* prefix;
        const char* suffix;
        const char* expected;
    };
    // bbb pads the milliseconds to three digits (045), b writes them plain (45). Prefix and suffix
    // are added as they stand: the letters b in "bob " are not taken for milliseconds.
    const Stamp stamps[] = {
        {"hh:nn:ss.bbb", "", "", "12:34:56.045"},
        {"hh:nn:ss", "abc", "", "abc12:34:56"},
        {"hh:nn:ss.b", "[", "]", "[12:34:56.45]"},
        {"hh:nn:ss.bbb", "bob ", " b", "bob 12:34:56.045 b"},
        {"mmm d bbb", "", "", "Feb 3 045"},
        {"yyyy/mm/dd", "", "", "2024/02/03"},
    };
    for (const Stamp& c : stamps) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(lib.formatNowEx(QString::fromLatin1(c.format), QString::fromLatin1(c.prefix), QString::fromLatin1(c.suffix)),
                  QLatin1String(c.expected));
    }

    std::unique_ptr<clsLibrary> german;
    {
        platform::ScopedUserLocale de(platform::LocaleInfo::fromName(QStringLiteral("de_DE")));
        german = std::make_unique<clsLibrary>();
        EXPECT_EQ(german->MltLngFormat(vb::DateSerial(2024, 1, 5), QStringLiteral("yyyy/mm/dd")), QLatin1String("2024.01.05"));
        EXPECT_EQ(german->MltLngFormat(1.5, QStringLiteral("0.00")), QLatin1String("1,50"));
    }
    // lib was built under en_US, so it still writes "/" after a German object was made and used.
    EXPECT_EQ(lib.MltLngFormat(vb::DateSerial(2024, 1, 5), QStringLiteral("dd/mm/yyyy")), QLatin1String("05/01/2024"));
    EXPECT_EQ(lib.MltLngFormat(QStringLiteral("abc"), QStringLiteral(">")), QLatin1String("ABC"));

    struct Real {
        const char* name;
        QVariant value;
        int32_t intDigits, decDigits, decWidth;
        const char* expected;
    };
    // A number fills intDigits + 1 + decWidth characters, 4 + 1 + 3 = 8 in the first row. The
    // integer part is set right, a minus sign counting in its width; decimals are rounded to
    // decDigits and filled with blanks up to decWidth. Integers get blanks for point and decimals,
    // and text gives an empty string even when it reads as a number.
    const Real reals[] = {
        {"16-bit", QVariant::fromValue<int16_t>(12), 4, 2, 3, "  12    "},
        {"32-bit cut to its last digits", 123456, 4, 2, 3, "3456    "},
        {"double", 3.14159, 4, 2, 3, "   3.14 "},
        {"double without decimals", 2.5, 4, 0, 0, "   3 "},
        {"single", 1.5f, 2, 1, 1, " 1.5"},
        {"negative double", -0.125, 3, 3, 3, " -0.125"},
        {"text", QStringLiteral("1.5"), 4, 2, 3, ""},
    };
    for (const Real& c : reals) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lib.formatRealNum(c.value, c.intDigits, c.decDigits, c.decWidth), QLatin1String(c.expected));
    }

    struct Fill {
        int32_t value, width;
        bool cut;
        const char* expected;
    };
    // The width is a minimum unless cut is set: 12345 at width 3 stays whole, or keeps its last
    // digits 345. Width 0 cuts nothing, so 7 stays "7".
    const Fill fills[] = {
        {12345, 3, false, "12345"}, {12345, 3, true, "345"}, {7, 3, false, "007"}, {7, 0, true, "7"}, {45, 3, true, "045"},
    };
    for (const Fill& c : fills) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(lib.get0FillStr(c.value, c.width, c.cut), QLatin1String(c.expected));
    }
}

TEST(ClsLibraryText, TextUtilities)
{
    clsLibrary lib;
    struct Token {
        const char* text;
        const char* separator;
        const char* key;
        const char* data;
    };
    // The split is at the first separator, so "a=b=c" gives "a" and "b=c". Both calls return the
    // whole text when it has no separator or is nothing but the separator.
    const Token tokens[] = {
        {"key=value", "=", "key", "value"}, {"keyvalue", "=", "keyvalue", "keyvalue"}, {"=", "=", "=", "="},
        {"a=>b", "=>", "a", "b"},           {"a=b=c", "=", "a", "b=c"},                {"a=", "=", "a", ""},
    };
    for (const Token& c : tokens) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lib.getKeyToken(QString::fromLatin1(c.text), QString::fromLatin1(c.separator)), QLatin1String(c.key));
        EXPECT_EQ(lib.getDataToken(QString::fromLatin1(c.text), QString::fromLatin1(c.separator)), QLatin1String(c.data));
    }

    struct Switch {
        const char* line;
        const char* sw;
        bool caseSensitive;
        const char* expected;
    };
    // A value runs up to the next switch, blanks included, hence "123 " with its trailing space; a
    // switch not found gives an empty string.
    const Switch switches[] = {
        {"/A123 /B456", "/B", true, "456"}, {"/A123 /B456", "/a", false, "123 "}, {"/A123 /b456", "/b", false, "456"},
        {"/A123 /B456", "/b", true, ""},    {"/A123", "/C", false, ""},
    };
    for (const Switch& c : switches) {
        SCOPED_TRACE(c.sw);
        EXPECT_EQ(lib.getCommandLine(QString::fromLatin1(c.line), QString::fromLatin1(c.sw), c.caseSensitive),
                  QLatin1String(c.expected));
    }

    EXPECT_EQ(lib.toCtrStr(QStringLiteral("A\r\n")), QLatin1String("A[CR][LF]"));
    EXPECT_EQ(lib.toCtrStr(QString(QChar(0)) + QChar(12) + QChar(31) + QChar(127) + u'x'),
              QLatin1String("[NUL][NP][US][DEL]x"));
    // The null inside becomes a space, while the nulls at both ends and the leading blank are
    // dropped.
    EXPECT_EQ(lib.NullTrimPlace(QString(QChar(0)) + QStringLiteral(" a") + QChar(0) + u'b' + QChar(0)), QLatin1String("a b"));

    // Each match gives a line: its offset from 0, a tab, the text found and CR LF. Case is
    // ignored, so ABC is found at 4.
    EXPECT_EQ(lib.matchingPattern(QStringLiteral("a.c"), QStringLiteral("abc ABC")),
              QLatin1String("0\tabc\r\n4\tABC\r\n"));
    EXPECT_EQ(lib.matchingPattern(QStringLiteral("x+"), QStringLiteral("abc")), QString());
    try {
        lib.matchingPattern(QStringLiteral("(a"), QStringLiteral("abc"));
        ADD_FAILURE() << "an invalid expression was accepted";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number(), 5017);
    }
}

TEST(ClsLibraryText, MessageBoxWithButtonStyle)
{
    fixtures::MessageRecorder messages;
    clsLibrary lib;
    // The answer is set before the call that needs it, by the button's place: 0 is Yes, 1 is No.
    // In Visual Basic's box styles 4 asks for these two buttons and 32 for the question icon.
    messages.press(0);
    EXPECT_EQ(lib.showMessage(QStringLiteral("Go on?"), 4 + 32, QStringLiteral("Question")), vbYes);
    messages.press(1);
    EXPECT_EQ(lib.showMessage(QStringLiteral("Go on?"), 4 + 32, QStringLiteral("Question")), vbNo);
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[0].title, QLatin1String("Question"));
    EXPECT_EQ(messages.shown()[0].text, QLatin1String("Go on?"));
    EXPECT_EQ(messages.shown()[0].buttons.size(), 2);
    EXPECT_EQ(messages.shown()[0].icon, 1);
}
