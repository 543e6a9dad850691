// Numbers as users type them in German, English and Japanese sessions: either decimal mark is
// the decimal, never a thousands separator, and a text that is no plain number is refused; the
// grid's decimal cells take either mark from the keyboard and show the user's.

#include "fixtures/GridActions.h"
#include "platform/grid/Grid.h"
#include "platform/locale/LocaleInfo.h"
#include "platform/vbrt/Vbrt.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

using platform::CellType;
using platform::Grid;
using platform::LocaleInfo;
using platform::ScopedUserLocale;

namespace {

const char* const kSessions[] = {"de_DE", "en_US", "ja_JP"};

TEST(TypedNumbers, EitherMarkIsTheDecimalInEverySession)
{
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"800.5", 800.5},   {"800,5", 800.5},     {"1.000", 1.0},      {"1,000", 1.0},     {"1.534", 1.534},
        {"-0,25", -0.25},   {"+12", 12.0},        {" 7,5 ", 7.5},      {".5", 0.5},        {"5,", 5.0},
        {"1,5E+03", 1500.0}, {"2.5e-3", 0.0025},  {"-0", 0.0},         {"839.8", 839.8},   {"0,0", 0.0},
        // Refused: grouping, two marks, blanks inside, signs alone, words, beyond a double.
        {"1.234,5", {}},    {"1,234.5", {}},      {"1.2.3", {}},       {"1,2,3", {}},      {"1 000", {}},
        {"", {}},           {"-", {}},            {",", {}},           {"E5", {}},         {"1e", {}},
        {"abc", {}},        {"12abc", {}},        {"&H10", {}},        {"inf", {}},        {"1e400", {}},
        {"5.5.E+03", {}},   {"--1", {}},
    };
    for (const char* session : kSessions) {
        const ScopedUserLocale locale(LocaleInfo::fromName(QString::fromLatin1(session)));
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(session) + " \"" + c.text + "\"");
            const std::optional<double> v = vb::TypedNumber(QString::fromLatin1(c.text));
            ASSERT_EQ(v.has_value(), c.value.has_value());
            if (v) {
                EXPECT_DOUBLE_EQ(*v, *c.value);
            }
        }
    }
}

// The typed text as the user's session shows it: the user's mark, the digits as typed.
TEST(TypedNumbers, TextInTheUsersForm)
{
    const struct {
        const char* session;
        const char* typed;
        const char* shown;
    } cases[] = {
        {"de_DE", "800.5", "800,5"}, {"de_DE", "800,50", "800,50"}, {"de_DE", " 12 ", "12"},
        {"en_US", "1,5", "1.5"},     {"en_US", "1.5E+03", "1.5E+03"}, {"ja_JP", "1,5e-3", "1.5e-3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.session) + " " + c.typed);
        const ScopedUserLocale locale(LocaleInfo::fromName(QString::fromLatin1(c.session)));
        EXPECT_EQ(vb::TypedNumberText(QString::fromLatin1(c.typed)), QString::fromLatin1(c.shown));
    }
    const ScopedUserLocale german(LocaleInfo::fromName(QStringLiteral("de_DE")));
    EXPECT_EQ(vb::TypedNumberText(QStringLiteral("1.234,5")), std::nullopt);
}

// A decimal cell of a grid typed key by key, with each mark in each session: the cell keeps the
// decimal the user meant, shown with the user's mark; a second mark or a decimal beyond the cell's
// is not taken; a sign only where the cell allows values below zero.
TEST(TypedNumbers, GridDecimalCellTakesEitherMarkFromTheKeyboard)
{
    const struct {
        const char* typed;
        int decimals;
        double minimum;
        const char* value; // in C form; "" the cell keeps its text
    } cases[] = {
        {"800.5", 1, -300000, "800.5"}, {"800,5", 1, -300000, "800.5"}, {"-0.25", 2, -300000, "-0.25"},
        {"1.000", 3, -300000, "1.000"}, {"1,5.5", 2, -300000, "1.55"},  {"2.555", 2, -300000, "2.55"},
        {"7.5", 0, 0, "75"},            {"-3,5", 1, 0, "3.5"},          {"500.0", 1, -300000, "500.0"},
    };
    for (const char* session : kSessions) {
        const ScopedUserLocale locale(LocaleInfo::fromName(QString::fromLatin1(session)));
        const QString mark = platform::userLocale().decimalSeparator;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(session) + " typed " + c.typed);
            Grid g;
            g.setMaxCols(1);
            g.setMaxRows(1);
            g.setCellType({1, 1}, CellType::number(c.minimum, 300000, c.decimals));
            g.setText(1, 1, QStringLiteral("0"));
            g.resize(300, 120);
            g.show();
            QApplication::processEvents();
            QSignalSpy changed(&g, &Grid::cellChanged);
            fixtures::typeInCell(g, 1, 1, QString::fromLatin1(c.typed));
            EXPECT_EQ(changed.count(), 1);
            EXPECT_EQ(g.text(1, 1), QString::fromLatin1(c.value).replace(u'.', mark));
        }
    }
}

} // namespace
