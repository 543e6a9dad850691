/*
 * Checks that a locale name yields the expected language id, separators and date order, and that a
 * locale put in force for a scope gives way to the one before it. The first test runs a table
 * through fromName. The second nests two ScopedUserLocale guards and reads userLocale after each
 * step; the guards share that one current locale, so they must end in the reverse order of their
 * making, as block scope ensures.
 */
#include "platform/locale/LocaleInfo.h"

#include <gtest/gtest.h>

TEST(LocaleInfo, FromSystemLocales)
{
    struct Case {
        const char* name;
        uint16_t id;
        const char* code;
        const char* decimal;
        const char* date;
        const char* time;
        // 0 puts the month first, 1 the day, 2 the year.
        int order;
    };
    const Case cases[] = {
        {"C", 0x0409, "09", ".", "/", ":", 0},      {"en_US", 0x0409, "09", ".", "/", ":", 0},
        {"en_GB", 0x0809, "09", ".", "/", ":", 1},  {"de_DE", 0x0407, "07", ",", ".", ":", 1},
        {"de_CH", 0x0807, "07", ".", ".", ":", 1},  {"ja_JP", 0x0411, "11", ".", "/", ":", 2},
        {"zh_CN", 0x0804, "04", ".", "/", ":", 2},  {"zh_TW", 0x0404, "04", ".", "/", ":", 2},
        {"ko_KR", 0x0412, "12", ".", ".", ":", 2},  {"it_IT", 0x0410, "10", ",", "/", ":", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto info = platform::LocaleInfo::fromName(QString::fromLatin1(c.name));
        EXPECT_EQ(info.languageId, c.id);
        // The code is the id's last two hex digits: 0x0411 gives "11".
        EXPECT_EQ(info.primaryLanguageCode(), QString::fromLatin1(c.code));
        EXPECT_EQ(info.decimalSeparator, QString::fromLatin1(c.decimal));
        EXPECT_EQ(info.dateSeparator, QString::fromLatin1(c.date));
        EXPECT_EQ(info.timeSeparator, QString::fromLatin1(c.time));
        EXPECT_EQ(info.dateOrder, c.order);
    }
}

TEST(LocaleInfo, InjectedLocaleIsRestored)
{
    const uint16_t before = platform::userLocale().languageId;
    {
        platform::LocaleInfo de = platform::LocaleInfo::fromName(QStringLiteral("de_DE"));
        platform::ScopedUserLocale guard(de);
        EXPECT_EQ(platform::userLocale().languageId, 0x0407);
        {
            platform::ScopedUserLocale inner(platform::LocaleInfo::fromName(QStringLiteral("ja_JP")));
            EXPECT_EQ(platform::userLocale().languageId, 0x0411);
        }
        EXPECT_EQ(platform::userLocale().languageId, 0x0407);
    }
    EXPECT_EQ(platform::userLocale().languageId, before);
}
