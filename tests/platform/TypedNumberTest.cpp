// Numbers as users type them in German, English and Japanese sessions: the session's own form
// with its grouping means what the session says, the other mark is the decimal where the
// session's form cannot read the text, and anything else is refused; the grid's decimal cells
// take the same texts from the keyboard and show the user's form.

#include "fixtures/GridActions.h"
#include "fixtures/TypedNumbers.h"
#include "platform/grid/Grid.h"
#include "platform/locale/LocaleInfo.h"
#include "platform/vbrt/Vbrt.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

using fixtures::kTypedNumberSessions;
using platform::CellType;
using platform::Grid;
using platform::LocaleInfo;
using platform::ScopedUserLocale;

namespace {

const char* const kSessions[] = {"de_DE", "en_US", "ja_JP"};

void expectNumber(const std::optional<double>& v, const std::optional<double>& expected)
{
    ASSERT_EQ(v.has_value(), expected.has_value()) << (v ? *v : 0.0);
    if (v) {
        EXPECT_DOUBLE_EQ(*v, *expected);
    }
}

TEST(TypedNumbers, TheSessionsOwnFormThenTheOtherMark)
{
    for (const char* session : kTypedNumberSessions) {
        const ScopedUserLocale locale(LocaleInfo::fromName(QString::fromLatin1(session)));
        for (const fixtures::TypedNumberCase& c : fixtures::typedNumberCases()) {
            SCOPED_TRACE(fixtures::typedNumberTrace(session, c));
            expectNumber(vb::TypedNumber(QString::fromLatin1(c.typed)), c.meant(session));
        }
    }
}

TEST(TypedNumbers, SignsExponentsAndBlanksInEverySession)
{
    const struct {
        const char* text;
        std::optional<double> german;
        std::optional<double> english;
    } cases[] = {
        {"-0,25", -0.25, -0.25},      {"+12", 12.0, 12.0},         {" 7,5 ", 7.5, 7.5},
        {".5", 0.5, 0.5},             {"5,", 5.0, 5.0},            {"5.", 5.0, 5.0},
        {"1,5E+03", 1500.0, 1500.0},  {"2.5e-3", 0.0025, 0.0025},  {"-0", 0.0, 0.0},
        {"839.8", 839.8, 839.8},      {"0,0", 0.0, 0.0},           {"1.534", 1534.0, 1.534},
        {"1,000E3", 1000.0, 1e6},     {"12.34", 12.34, 12.34},     {"1234.567", 1234.567, 1234.567},
        {"0.125", 0.125, 0.125},      {"1.000,", 1000.0, {}},      {"1.00", 1.0, 1.0},
        {"-1.234.567,5", -1234567.5, {}},
        {"-1,234,567.5", {}, -1234567.5},
        // Refused: grouping in the wrong place, blanks inside, signs alone, words, beyond a double.
        {"1 000", {}, {}},            {".500,5", {}, {}},          {",500.5", {}, {}},
        {"1.000.", {}, {}},           {"1,000,", {}, {}},          {"", {}, {}},
        {"-", {}, {}},                {",", {}, {}},               {"E5", {}, {}},
        {"1e", {}, {}},               {"abc", {}, {}},             {"12abc", {}, {}},
        {"&H10", {}, {}},             {"inf", {}, {}},             {"1e400", {}, {}},
        {"5.5.E+03", {}, {}},         {"--1", {}, {}},
    };
    for (const char* session : kSessions) {
        const ScopedUserLocale locale(LocaleInfo::fromName(QString::fromLatin1(session)));
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(session) + " \"" + c.text + "\"");
            expectNumber(vb::TypedNumber(QString::fromLatin1(c.text)), std::string(session) == "de_DE" ? c.german : c.english);
        }
    }
}

// Stored numbers never read grouping: what a file keeps reads the same in every session.
TEST(TypedNumbers, StoredNumbersReadNoGrouping)
{
    for (const char* session : kSessions) {
        SCOPED_TRACE(session);
        const ScopedUserLocale locale(LocaleInfo::fromName(QString::fromLatin1(session)));
        EXPECT_EQ(vb::StoredNumber(QStringLiteral("1.000")), 1.0);
        EXPECT_EQ(vb::StoredNumber(QStringLiteral("1,000")), 1.0);
        EXPECT_EQ(vb::StoredNumber(QStringLiteral("1.800,5")), std::nullopt);
        EXPECT_EQ(vb::StoredNumber(QStringLiteral("1,800.5")), std::nullopt);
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
        {"de_DE", "800.5", "800,5"},       {"de_DE", "800,50", "800,50"},   {"de_DE", " 12 ", "12"},
        {"en_US", "1,5", "1.5"},           {"en_US", "1.5E+03", "1.5E+03"}, {"ja_JP", "1,5e-3", "1.5e-3"},
        {"de_DE", "1.800,5", "1800,5"},    {"de_DE", "1.000", "1000"},      {"en_US", "1,000", "1000"},
        {"ja_JP", "-2,345.60", "-2345.60"}, {"de_DE", "1,500", "1,500"},     {"en_US", "1.500", "1.500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.session) + " " + c.typed);
        const ScopedUserLocale locale(LocaleInfo::fromName(QString::fromLatin1(c.session)));
        EXPECT_EQ(vb::TypedNumberText(QString::fromLatin1(c.typed)), QString::fromLatin1(c.shown));
    }
    const ScopedUserLocale german(LocaleInfo::fromName(QStringLiteral("de_DE")));
    EXPECT_EQ(vb::TypedNumberText(QStringLiteral("1,234.5")), std::nullopt);
}

// A decimal cell of a grid, and a whole-number cell with spin buttons and without (as one of no
// decimals), typed key by key in each session: every key is taken, and when the edit
// ends the cell keeps the number the whole text means (its own grouping, else the other mark as
// the decimal), shown in the user's form. A text the cell does not take (no number, an exponent,
// more decimals than it keeps, a sign or a value beyond its bounds) is refused whole, once the
// edit has ended: the cell keeps its text, never a part of the text nor the text cut to a bound.
TEST(TypedNumbers, GridDecimalCellTakesTheSessionsFormFromTheKeyboard)
{
    const struct {
        const char* typed;
        int decimals;
        double minimum;
        // In C form; nullptr: the edit is refused and the cell keeps its text.
        const char* german;
        const char* english;
    } cases[] = {
        {"800.5", 1, -300000, "800.5", "800.5"},      {"800,5", 1, -300000, "800.5", "800.5"},
        {"-0.25", 2, -300000, "-0.25", "-0.25"},      {"1,5.5", 2, -300000, nullptr, nullptr},
        {"1.000", 3, -300000, "1000.000", "1.000"},   {"1,000", 3, -300000, "1.000", "1000.000"},
        {"2.555", 2, -300000, "2555.00", nullptr},    {"1.800,5", 1, -300000, "1800.5", nullptr},
        {"1,800.5", 1, -300000, nullptr, "1800.5"},   {"1.234,5", 3, -300000, "1234.500", nullptr},
        {"1,234.5", 3, -300000, nullptr, "1234.500"}, {"1.2.3", 3, -300000, nullptr, nullptr},
        {"7.500", 0, 0, "7500", nullptr},             {"7,500", 0, 0, nullptr, "7500"},
        {"7.5", 0, 0, nullptr, nullptr},              {"-3,5", 1, 0, nullptr, nullptr},
        {"500.0", 1, -300000, "500.0", "500.0"},      {"1e3", 1, -300000, nullptr, nullptr},
        {"12a", 1, -300000, nullptr, nullptr},        {"2.550", 2, -300000, "2550.00", "2.55"},
        {"7,0", 0, 0, "7", "7"},
        // The cell's bounds hold the value typed, never cut it.
        {"300000", 0, -300000, "300000", "300000"},   {"300001", 0, -300000, nullptr, nullptr},
        {"-300000,5", 1, -300000, nullptr, nullptr},  {"500.000", 0, -300000, nullptr, "500"},
        // Whole numbers: a decimal mark is never dropped ("1.5" as 15), the session's grouping is.
        {"1.5", 0, -300000, nullptr, nullptr},        {"1,5", 0, -300000, nullptr, nullptr},
        {"1.000", 0, -300000, "1000", "1"},           {"1,000", 0, -300000, "1", "1000"},
        {"12a", 0, -300000, nullptr, nullptr},        {"-300001", 0, -300000, nullptr, nullptr},
        {"-300.000", 0, -300000, "-300000", "-300"},
    };
    for (const char* session : kSessions) {
        const ScopedUserLocale locale(LocaleInfo::fromName(QString::fromLatin1(session)));
        const QString mark = platform::userLocale().decimalSeparator;
        // A cell of no decimals is typed as a decimal cell and as a whole-number cell, with spin
        // buttons and without.
        const char* const forms[] = {"decimal", "whole", "whole spin"};
        for (const auto& c : cases) {
            for (int form = 0; form < 3; ++form) {
                if (form > 0 && c.decimals != 0)
                    continue;
                SCOPED_TRACE(std::string(session) + " typed " + c.typed + " in a " + forms[form] + " cell");
                Grid g;
                g.setMaxCols(1);
                g.setMaxRows(1);
                g.setCellType({1, 1}, form > 0 ? CellType::integer(int(c.minimum), 300000, form == 2)
                                               : CellType::number(c.minimum, 300000, c.decimals));
                g.setText(1, 1, QStringLiteral("0"));
                g.resize(300, 120);
                g.show();
                QApplication::processEvents();
                QSignalSpy changed(&g, &Grid::cellChanged);
                QSignalSpy refused(&g, &Grid::editRefused);
                const QString typed = QString::fromLatin1(c.typed);
                EXPECT_EQ(fixtures::typeInCellAndEnd(g, 1, 1, typed, Qt::Key_Return), typed) << "every key is taken";
                const char* value = std::string(session) == "de_DE" ? c.german : c.english;
                EXPECT_EQ(changed.count(), value ? 1 : 0);
                EXPECT_EQ(refused.count(), value ? 0 : 1);
                EXPECT_EQ(g.text(1, 1), value ? QString::fromLatin1(value).replace(u'.', mark) : QStringLiteral("0"));
                EXPECT_EQ(QApplication::focusWidget(), g.view()) << "the edit has ended";
            }
        }
    }
}

} // namespace
