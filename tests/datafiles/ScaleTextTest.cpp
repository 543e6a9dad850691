// The one reader of scale-end texts: the numbers it takes in each form the settings and the files
// write, and what it refuses; the display side gets nothing, a data file's reader an error.

#include "datafiles/ScaleText.h"
#include "platform/locale/LocaleInfo.h"
#include "platform/vbrt/Vbrt.h"

#include <gtest/gtest.h>

#include <optional>

using namespace datafiles;

TEST(ScaleText, NumbersInEachFormAndEverythingElse)
{
    struct Case {
        const char* locale;
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"en_US", "0", 0.0},
        {"en_US", "200", 200.0},
        {"en_US", "-1.5", -1.5},
        {"en_US", "+7", 7.0},
        {"en_US", ".25", 0.25},
        {"en_US", "1E+3", 1000.0},
        {"en_US", "2.5e-3", 0.0025},
        {"en_US", "  42  ", 42.0},
        {"en_US", "1E+308", 1.0E308},   // the unset low mark
        {"en_US", "-1E+308", -1.0E308}, // the unset high mark
        {"de_DE", "-1,5", -1.5},        // the user's decimal separator
        {"de_DE", "1,5E+2", 150.0},
        {"en_US", "", std::nullopt},
        {"en_US", "   ", std::nullopt},
        {"en_US", "abc", std::nullopt},
        {"en_US", "12abc", std::nullopt},
        {"en_US", "OVER", std::nullopt},
        {"en_US", "1.2.3", std::nullopt},
        {"en_US", "NaN", std::nullopt},
        {"en_US", "nan", std::nullopt},
        {"en_US", "inf", std::nullopt},
        {"en_US", "-Infinity", std::nullopt},
        {"en_US", "1E+400", std::nullopt},  // beyond the range of a double
        {"en_US", "-1E+999", std::nullopt},
        {"en_US", "1.8E+308", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " \"" + c.text + "\"");
        platform::ScopedUserLocale locale(platform::LocaleInfo::fromName(QString::fromLatin1(c.locale)));
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(ScaleTextNumber(text), c.value);
        if (c.value) {
            EXPECT_EQ(FileScaleEnd(text), *c.value);
        } else {
            try {
                FileScaleEnd(text);
                ADD_FAILURE() << "a file's scale text that is no number was taken";
            } catch (const vb::Error& e) {
                EXPECT_EQ(e.number(), 13);
            }
        }
    }
}

TEST(ScaleText, MergeWidensAndReplacesWhatIsNoNumber)
{
    platform::ScopedUserLocale locale(platform::LocaleInfo::fromName(QStringLiteral("en_US")));
    QString low = QStringLiteral("1E+308"), high = QStringLiteral("-1E+308");
    LowerScaleEnd(low, 5, QStringLiteral("5"));
    RaiseScaleEnd(high, 50, QStringLiteral("50"));
    LowerScaleEnd(low, 10, QStringLiteral("10"));
    RaiseScaleEnd(high, 40, QStringLiteral("40"));
    EXPECT_EQ(low, QStringLiteral("5"));
    EXPECT_EQ(high, QStringLiteral("50"));
    low = QStringLiteral("junk");
    high = QString();
    LowerScaleEnd(low, 10, QStringLiteral("10"));
    RaiseScaleEnd(high, 40, QStringLiteral("40"));
    EXPECT_EQ(low, QStringLiteral("10"));
    EXPECT_EQ(high, QStringLiteral("40"));
}
