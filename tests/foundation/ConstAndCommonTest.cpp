/*
 * Checks the shared gConst and gCommon objects under a chosen locale, which supplies their
 * separators and date order; a test that reads these globals first builds a ServicesUnder. One
 * part covers limits and format strings, another compares pairs of times through the static
 * IsReadable, which needs no services. The last follows a help request from a window's topic
 * number to the page opened or the message shown.
 */
#include "fixtures/FoundationFixtures.h"
#include "foundation/clsCommon.h"
#include "foundation/clsConst.h"
#include "platform/locale/LocaleInfo.h"
#include "platform/vbrt/Vbrt.h"

#include <gtest/gtest.h>

namespace {

using fixtures::ServicesUnder;

// A date serial counts days and a time serial is a fraction of a day, so their sum is that time on
// 5 January 2024.
vb::Date at(int h, int n, int s) { return vb::Date(vb::DateSerial(2024, 1, 5).serial + vb::TimeSerial(h, n, s).serial); }

} // namespace

TEST(ClsConst, LimitsAndRegionalValues)
{
    struct Case {
        const char* locale;
        const char* decimal;
        const char* date;
        const char* time;
        int order;
    };
    // The last column is the date order: 0 month first, 1 day first, 2 year first.
    const Case cases[] = {
        {"en_US", ".", "/", ":", 0},
        {"de_DE", ",", ".", ":", 1},
        {"ja_JP", ".", "/", ":", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        ServicesUnder services(platform::LocaleInfo::fromName(QString::fromLatin1(c.locale)));
        EXPECT_EQ(gConst->DecimalSeparator(), QString::fromLatin1(c.decimal));
        EXPECT_EQ(gConst->DateSeparator(), QString::fromLatin1(c.date));
        EXPECT_EQ(gConst->TimeSeparator(), QString::fromLatin1(c.time));
        EXPECT_EQ(gConst->DateDisplayOrder(), c.order);
    }
    ServicesUnder services{platform::LocaleInfo{}};
    EXPECT_EQ(gConst->MaximumDisplayCount(), 10);
    EXPECT_EQ(gConst->MaximumAlarmCount(), 3600000);
    EXPECT_EQ(gConst->MaximumAlarmLevel(), 4);
    EXPECT_EQ(gConst->BackGroundColor(), 0xE1FFFF);
    // The index is the number of decimals. Both formats are 8 characters long, so decimals take
    // the place of leading digits.
    EXPECT_EQ(gConst->DecimalFormat(0), QStringLiteral("#######0"));
    EXPECT_EQ(gConst->DecimalFormat(4), QStringLiteral("##0.0000"));
    try {
        gConst->DecimalFormat(5);
        ADD_FAILURE() << "index 5 accepted";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number(), 9);
    }
}

TEST(ClsCommon, FormatsFollowTheSeparatorsAndDateOrder)
{
    platform::LocaleInfo custom;
    custom.timeSeparator = QStringLiteral(".");
    custom.dateSeparator = QStringLiteral("-");
    custom.dateOrder = 2;
    {
        ServicesUnder services(custom);
        const char* times[] = {"h.nn", "hh.nn", "h.n.s", "h.nn.ss", "hh.nn.ss"};
        for (int p = 1; p <= 5; ++p)
            EXPECT_EQ(gCommon->GetTimeFormat(p), QString::fromLatin1(times[p - 1]));
        // -1 asks for the locale's own order. Explicit orders count from 1, one above LocaleInfo's
        // dateOrder: 1 is month first, 2 day first, and the locale's 2 is reported as 3 below.
        EXPECT_EQ(gCommon->GetLongDateFormat(-1), QStringLiteral("yyyy-mm-dd"));
        EXPECT_EQ(gCommon->GetShortDateFormat(-1), QStringLiteral("yy-mm-dd"));
        EXPECT_EQ(gCommon->GetLongDateFormat(1), QStringLiteral("mm-dd-yyyy"));
        EXPECT_EQ(gCommon->GetShortDateFormat(2), QStringLiteral("dd-mm-yy"));
        EXPECT_EQ(gCommon->getShortDateDisplayOrder(), 3);
        EXPECT_EQ(gCommon->GetFormattedTime(5, 7, 4, 9), QStringLiteral("07.04.09"));
        EXPECT_EQ(gCommon->GetFormattedTime(3, 7, 4, 9), QStringLiteral("7.4.9"));
        for (int bad : {0, 6, -2}) {
            SCOPED_TRACE(bad);
            EXPECT_THROW(gCommon->GetTimeFormat(bad), vb::Error);
        }
        EXPECT_THROW(gCommon->GetLongDateFormat(4), vb::Error);
    }
    // The block above has ended the first services, so the two sets are never alive together.
    ServicesUnder colon(platform::LocaleInfo::fromName(QStringLiteral("en_US")));
    EXPECT_EQ(gCommon->GetTimeFormat(1), QStringLiteral("h:nn"));
    EXPECT_EQ(gCommon->GetLongDateFormat(-1), QStringLiteral("mm/dd/yyyy"));
}

TEST(ClsCommon, IsReadableComparesOnTheIntervalGrid)
{
    struct Case {
        int interval;
        vb::Date t1, t2;
        int ms1, ms2;
        bool readable;
    };
    // Two times are readable together when they leave the same remainder on the interval. At 2000
    // ms, seconds 1 and 3 both leave 1, but 1 and 2 leave 1 and 0. Below a second the milliseconds
    // count: at 500, 100 and 600 both leave 100, while 700 leaves 200. Intervals in between are
    // rounded to whole seconds, halves to the even number.
    const Case cases[] = {
        {2000, at(10, 0, 1), at(10, 0, 3), 0, 0, true},
        {2000, at(10, 0, 1), at(10, 0, 2), 0, 0, false},
        {1500, at(10, 0, 1), at(10, 0, 3), 0, 0, true},  // 1.5 rounds to 2
        {2500, at(10, 0, 1), at(10, 0, 4), 0, 0, false}, // 2.5 rounds to 2: 1 vs 0
        {1000, at(10, 0, 1), at(10, 0, 2), 0, 0, true},
        {60000, at(10, 1, 0), at(10, 2, 0), 0, 0, true},
        {120000, at(10, 1, 0), at(10, 2, 0), 0, 0, false},
        {120000, at(10, 1, 0), at(10, 3, 0), 0, 0, true},
        {3600000, at(10, 0, 0), at(11, 0, 0), 0, 0, true},
        {7200000, at(10, 0, 0), at(11, 0, 0), 0, 0, false},
        {500, at(10, 0, 0), at(10, 0, 1), 0, 0, true},
        {500, at(10, 0, 0), at(10, 0, 0), 100, 600, true},
        {500, at(10, 0, 0), at(10, 0, 0), 100, 700, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << " " << c.ms1 << " " << c.ms2);
        EXPECT_EQ(clsCommon::IsReadable(c.interval, c.t1, c.t2, c.ms1, c.ms2), c.readable);
    }
    try {
        // Interval 0 has no grid to compare on and must raise an error, not return false.
        clsCommon::IsReadable(0, at(0, 0, 0), at(0, 0, 0), 0, 0);
        ADD_FAILURE() << "interval 0 accepted";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number(), 5);
    }
}

#include "fixtures/FoundationFixtures.h"
#include "fixtures/ScopedHook.h"
#include "foundation/Language.h"
#include "platform/shell/Shell.h"

#include <QDir>
#include <QWidget>

TEST(ClsCommon, ShowHelpOpensTheTopicPageOrSaysHelpIsMissing)
{
    fixtures::ScopedProgramFolder folder;
    folder.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(600));
    ServicesUnder services{platform::LocaleInfo{}};
    QStringList opened;
    // The hook records the path and reports success. It holds the list by reference, so the list
    // is declared first and outlives it.
    const fixtures::ScopedHook<&platform::shell::setOpenHook> opening([&](const QString& path) {
        opened << path;
        return true;
    });
    QWidget window;
    SetHelpTopic(&window, 2004);

    {
        // The help page does not exist yet, so the call must open nothing and show text 588 of the
        // language table instead.
        fixtures::MessageRecorder rec;
        gCommon->ShowHelp(&window);
        EXPECT_TRUE(opened.isEmpty());
        ASSERT_EQ(rec.shown().size(), 1u);
        EXPECT_EQ(rec.shown()[0].text, QStringLiteral("en:588"));
    }

    QDir(folder.path()).mkdir(QStringLiteral("help"));
    folder.writeFile(QStringLiteral("help/2004.html"), "<html></html>");
    gCommon->ShowHelp(&window);
    EXPECT_EQ(opened, QStringList{folder.file(QStringLiteral("help/2004.html"))});

    // Chinese in JX mode has no help at all.
    opened.clear();
    gCommon->setOperationMode(34);
    // The language index is a global and is put back below for later tests. The page for topic
    // 2004 still exists, so only the mode and the language can keep it from opening, and no
    // message may appear either.
    const int16_t saved = gLangIndex;
    gLangIndex = 4;
    {
        fixtures::MessageRecorder rec;
        gCommon->ShowHelp(&window);
        EXPECT_TRUE(rec.shown().empty());
    }
    gLangIndex = saved;
    EXPECT_TRUE(opened.isEmpty());
}
