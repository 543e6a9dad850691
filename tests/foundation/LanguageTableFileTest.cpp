// Checks the language table that ships beside the program against the code that reads it.
#include "fixtures/FoundationFixtures.h"
#include "foundation/Language.h"
#include "platform/locale/LocaleInfo.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

const QString kSourceDir = QStringLiteral(PLOTWISE_SOURCE_DIR);

// Text numbers that the code reaches through tables rather than a literal GetLangText(n) call.
// Code that looks texts up from a table of numbers adds its numbers here.
const int kTableDrivenTexts[] = {
    46, 47, 263, 264, 265, 266, 267, 268, 269, 360, 561, 563, 577, // message box buttons, titles, defaults
};

// Scans the .cpp and .h files below src, subfolders included, and gathers the arguments of
// GetLangText calls written as plain decimal numbers. The set starts from kTableDrivenTexts, since
// a number that reaches the call through a variable leaves no digits to match. Repeated numbers
// collapse into one entry.
QSet<int> textNumbersUsedByTheCode()
{
    QSet<int> used(std::begin(kTableDrivenTexts), std::end(kTableDrivenTexts));
    // The closing bracket must follow the digits, so GetLangText(46) counts but GetLangText(46 +
    // i) does not.
    static const QRegularExpression call(QStringLiteral(R"(GetLangText\(\s*(\d+)\s*\))"));
    QDirIterator it(kSourceDir + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = call.globalMatch(text); m.hasNext();)
            used.insert(m.next().captured(1).toInt());
    }
    return used;
}

TextTable shippedTable()
{
    TextTable table;
    EXPECT_TRUE(table.loadTabFile(kSourceDir + QStringLiteral("/resources/langQV.txt")));
    return table;
}

} // namespace

TEST(ShippedLanguageTable, EveryTextTheCodeAsksForHasEnglishJapaneseAndGerman)
{
    const TextTable table = shippedTable();
    // The marker must stand in row 1, because the checks below find text n in row 1 + n: text 46
    // is read from row 47.
    ASSERT_EQ(table.cell(1, 1), QStringLiteral("<<QV>>"));
    const QSet<int> used = textNumbersUsedByTheCode();
    // With an empty set the loop would check nothing and the test would still pass.
    ASSERT_FALSE(used.isEmpty());
    for (int n : used) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(table.cell(1 + n, 3).isEmpty()) << "no English text for text " << n;
        EXPECT_FALSE(table.cell(1 + n, 2).isEmpty()) << "no Japanese text for text " << n;
        EXPECT_FALSE(table.cell(1 + n, 9).isEmpty()) << "no German text for text " << n;
    }
}

TEST(ShippedLanguageTable, RowsAreNumberedAndLanguagesComplete)
{
    const TextTable table = shippedTable();
    // One marker row and at least 587 text rows.
    ASSERT_GE(table.rowCount(), 1 + 587);
    // The bound takes in the last row: with 588 rows, n runs from 1 to 587.
    for (int n = 1; n + 1 <= table.rowCount(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(table.cell(1 + n, 1), QString::number(n));
        // A text is given in all three languages or in none.
        const bool en = !table.cell(1 + n, 3).isEmpty();
        EXPECT_EQ(!table.cell(1 + n, 2).isEmpty(), en);
        EXPECT_EQ(!table.cell(1 + n, 9).isEmpty(), en);
    }
}

TEST(ShippedLanguageTable, EachLanguageIsChosenWithItsFont)
{
    struct Case {
        uint16_t languageId;
        int index;
    };
    // The column of a language is its index plus 2, so German, index 7, is column 9. Korean is
    // expected to end at English, index 1, with this table, although the same locale gives index 3
    // in LanguageTest.cpp, where the table has a Korean column.
    for (const Case& c : {Case{0x0411, 0}, Case{0x0409, 1}, Case{0x0407, 7}, Case{0x0412, 1}}) {
        SCOPED_TRACE(c.languageId);
        fixtures::ScopedProgramFolder folder;
        QFile::copy(kSourceDir + QStringLiteral("/resources/langQV.txt"), folder.file(QStringLiteral("langQV.txt")));
        platform::LocaleInfo info;
        info.languageId = c.languageId;
        platform::ScopedUserLocale locale(info);
        // This lookup has to come first: the language index and font name checked below are read
        // as it leaves them.
        EXPECT_FALSE(GetLangText(47).isEmpty());
        EXPECT_EQ(gLangIndex, c.index);
        EXPECT_FALSE(gFontName.isEmpty());
        // This is the name that stays in place when the table supplies no font, so a different one
        // shows that the font came from the table.
        EXPECT_NE(gFontName, QStringLiteral("Ms Sans Serif"));
    }
}
