/*
 * Checks how a text number becomes a text: the user locale and the files in the program folder
 * decide the language, and the table then supplies the text and the font name. The lookup tests
 * first write langQV.txt into a temporary program folder and set a locale, then call GetLangText,
 * and only then read globals such as gLangIndex, gLangBaseRow and gFontName. That order matters,
 * because the globals are examined as results of the lookup. The remaining tests cover applying
 * the font to a window, the locale identifier helpers, the table as a file of its own, and the
 * access keys of menu captions.
 */
#include "fixtures/FoundationFixtures.h"
#include "foundation/Language.h"
#include "platform/codepage/CodePage.h"
#include "platform/locale/LocaleInfo.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using fixtures::ScopedProgramFolder;

namespace {

platform::LocaleInfo localeWithId(uint16_t id)
{
    platform::LocaleInfo info;
    info.languageId = id;
    return info;
}

} // namespace

// Runs each case in a program folder of its own, so a marker file or a table with gaps from one
// case cannot affect the next.
TEST(LanguageChoice, ByLocaleAndTable)
{
    struct Case {
        const char* name;
        uint16_t languageId;
        std::vector<int> missingColumns; // language indexes whose column is empty
        bool zhMarker;
        int expectedIndex;
        const char* expectedFont;
        const char* expectedText5;
    };
    // The low ten bits of the identifier name the language and the higher bits the region: 0x0407
    // and 0x0807 both give 7, German, and 0x0804 and 0x0404 both give 4, Chinese. A language
    // picked by locale falls back to English, index 1, when its column is empty. One picked by the
    // marker file keeps index 4 even then, which leaves the default font and an empty text
    // although English is present.
    const Case cases[] = {
        {"English", 0x0409, {}, false, 1, "Font-en", "en:5"},
        {"Japanese", 0x0411, {}, false, 0, "Font-ja", "ja:5"},
        {"Korean", 0x0412, {}, false, 3, "Font-ko", "ko:5"},
        {"Chinese PRC", 0x0804, {}, false, 4, "Font-zh", "zh:5"},
        {"Chinese Taiwan", 0x0404, {}, false, 4, "Font-zh", "zh:5"},
        {"Italian", 0x0410, {}, false, 6, "Font-it", "it:5"},
        {"German", 0x0407, {}, false, 7, "Font-de", "de:5"},
        {"Swiss German", 0x0807, {}, false, 7, "Font-de", "de:5"},
        {"French is not offered", 0x040C, {}, false, 1, "Font-en", "en:5"},
        {"German without its column", 0x0407, {7}, false, 1, "Font-en", "en:5"},
        {"Japanese without its column", 0x0411, {0}, false, 1, "Font-en", "en:5"},
        {"zh-CN marker wins over the locale", 0x0407, {}, true, 4, "Font-zh", "zh:5"},
        {"zh-CN marker with no Chinese column", 0x0409, {4}, true, 4, "Ms Sans Serif", ""},
        {"no English column either", 0x0407, {1, 7}, false, 1, "Ms Sans Serif", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedProgramFolder folder;
        folder.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(10, c.missingColumns));
        // The marker file counts by its presence alone, so it is written empty. It must exist
        // before the first lookup below.
        if (c.zhMarker)
            folder.writeFile(QStringLiteral("zh-CN.ini"), "");
        platform::ScopedUserLocale locale(localeWithId(c.languageId));
        EXPECT_EQ(GetLangText(5), QString::fromUtf8(c.expectedText5));
        EXPECT_EQ(gLangIndex, c.expectedIndex);
        EXPECT_EQ(gFontName, QString::fromUtf8(c.expectedFont));
        // German follows the index finally chosen, not the locale: a German locale whose column is
        // missing must answer false.
        EXPECT_EQ(IsGerman(), c.expectedIndex == 7);
    }
}

TEST(LanguageChoice, AnsiCodePageFollowsTheLanguage)
{
    ScopedProgramFolder folder;
    folder.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(3));
    platform::ScopedUserLocale locale(localeWithId(0x0411));
    // The text itself is ignored; the call is made for its side effect of setting the code page,
    // 932 for Japanese here and 1252 for English below.
    GetLangText(2);
    EXPECT_EQ(platform::currentAnsiCodePage(), 932);
    // Unloading between the two lookups lets the second one choose the language again under the
    // new locale.
    TrMdiForm::unload();
    platform::ScopedUserLocale english(localeWithId(0x0409));
    GetLangText(2);
    EXPECT_EQ(platform::currentAnsiCodePage(), 1252);
}

// No table is written here. Despite the German locale the index must end at 1, with base row 0 and
// the default font name.
TEST(LanguageTable, MissingFileGivesEmptyTextsAndDefaults)
{
    ScopedProgramFolder folder;
    platform::ScopedUserLocale locale(localeWithId(0x0407));
    EXPECT_EQ(GetLangText(46), QString());
    EXPECT_EQ(gLangBaseRow, 0);
    EXPECT_EQ(gLangIndex, 1);
    EXPECT_EQ(gFontName, QStringLiteral("Ms Sans Serif"));
}

TEST(LanguageTable, MarkerRowAddressing)
{
    ScopedProgramFolder folder;
    platform::ScopedUserLocale locale(localeWithId(0x0409));

    // Rows above the marker belong to other programs; the first marker is the base.
    QByteArray table = fixtures::languageTable({{"j1", "e1"}, {"jf", "Sans"}, {"j3", "three"}}, 4);
    table += "<<QV>>\tsecond\tmarker\n";
    folder.writeFile(QStringLiteral("langQV.txt"), table);
    EXPECT_EQ(GetLangText(3), QStringLiteral("three"));
    EXPECT_EQ(gLangBaseRow, 4);
    // Row 1004 lies past the end of the table, and such a number gives an empty text rather than a
    // failure.
    EXPECT_EQ(GetLangText(1000), QString());
    EXPECT_EQ(GetLangText(4), QStringLiteral("marker")); // a later marker row is just text 4
}

TEST(LanguageTable, WithoutMarkerTextNIsRowN)
{
    ScopedProgramFolder folder;
    platform::ScopedUserLocale locale(localeWithId(0x0409));
    // Base row 0 makes text 3 the third line. The font name is text 2 of the chosen language, so
    // it comes from the second line here.
    folder.writeFile(QStringLiteral("langQV.txt"), "r1\tj\tfirst\nr2\tj\tFontName\nr3\tj\tthird\n");
    EXPECT_EQ(GetLangText(3), QStringLiteral("third"));
    EXPECT_EQ(gLangBaseRow, 0);
    EXPECT_EQ(gFontName, QStringLiteral("FontName"));
}

TEST(LanguageTable, CellsKeepLineBreaksAndTrailingBlanks)
{
    ScopedProgramFolder folder;
    platform::ScopedUserLocale locale(localeWithId(0x0409));
    // In the file the first text holds a backslash followed by the letter n, which must be read as
    // a line break. The CR LF at the end of a row must go, while the blank before it in the third
    // text must stay.
    folder.writeFile(QStringLiteral("langQV.txt"), "<<QV>>\r\n1\tj\tone\\ntwo\r\n2\tj\tSans\r\n3\tj\tNo \r\n");
    EXPECT_EQ(GetLangText(1), QStringLiteral("one\ntwo"));
    EXPECT_EQ(GetLangText(3), QStringLiteral("No "));
}

TEST(LanguageTable, SeparatorsFromTheLocale)
{
    ScopedProgramFolder folder;
    folder.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(3));
    platform::LocaleInfo info = localeWithId(0x0409);
    // Only the first character of the decimal separator is kept, so ",." becomes ",". The date
    // separator is kept whole, with its trailing blank.
    info.decimalSeparator = QStringLiteral(",.");
    info.dateSeparator = QStringLiteral(". ");
    platform::ScopedUserLocale locale(info);
    GetLangText(1);
    EXPECT_EQ(gDecimalSep, QStringLiteral(","));
    EXPECT_EQ(gDateSeparator, QStringLiteral(". "));
}

TEST(LanguageTable, ApplyFormFontReachesEveryControl)
{
    ScopedProgramFolder folder;
    folder.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(3));
    platform::ScopedUserLocale locale(localeWithId(0x0409));
    // Fills gFontName from the table, which has to happen before the font is applied to the
    // window.
    GetLangText(1);
    QWidget window;
    auto* label = new QLabel(&window);
    auto* inner = new QWidget(&window);
    // The button sits one level deeper than the label, so the font has to reach nested controls
    // and not just direct children.
    auto* button = new QPushButton(inner);
    QFont big = button->font();
    big.setPointSize(20);
    // A font set on the control itself would not simply follow the window's, so this button shows
    // that its family is replaced while its own size of 20 stays.
    button->setFont(big);
    ApplyFormFont(&window);
    EXPECT_EQ(window.font().family(), QStringLiteral("Font-en"));
    EXPECT_EQ(label->font().family(), QStringLiteral("Font-en"));
    EXPECT_EQ(button->font().family(), QStringLiteral("Font-en"));
    EXPECT_EQ(button->font().pointSize(), 20); // only the name changes
}

TEST(LanguageTable, LocaleIdentifierHelpers)
{
    // The region goes above the ten bits of the language: 1 shifted left by ten is 0x0400, and
    // region 2 with language 0x07 gives 0x0800 + 0x07 = 0x0807.
    EXPECT_EQ(MAKELCID(static_cast<int16_t>(MAKELANGID(0, 1))), 0x0400);
    EXPECT_EQ(MAKELANGID(0x07, 2), 0x0807);
}

TEST(TextTable, GrowsByRowAndColumnAndSavesAsAGridFile)
{
    // The comment table: filled by (row, column), headers in row 0, kept as "Message.ss2".
    TextTable comments;
    EXPECT_EQ(comments.rowCount(), 0);
    comments.setCell(3, 4, QStringLiteral("5"));
    comments.setCell(1, 3, QStringLiteral("Start"));
    comments.setText(3, 0, QStringLiteral("テキスト"));
    // The count is the highest row written, not the number of filled rows: rows 1 and 3 are set,
    // and row 2 between them counts too. Row 0 is not included.
    EXPECT_EQ(comments.rowCount(), 3);
    EXPECT_EQ(comments.maxCols(), 4);
    EXPECT_EQ(comments.cell(0, 3), QString());
    EXPECT_EQ(comments.dataRowCount(), 3);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Message.ss2"));
    ASSERT_TRUE(comments.saveToFile(path));
    TextTable loaded;
    ASSERT_TRUE(loaded.loadFromFile(path));
    EXPECT_EQ(loaded.cell(1, 3), QStringLiteral("Start"));
    EXPECT_EQ(loaded.cell(3, 4), QStringLiteral("5"));
    EXPECT_EQ(loaded.text(3, 0), QStringLiteral("テキスト"));
    // Cutting the table to one row discards the cells of row 3, so reading one afterwards gives an
    // empty string.
    comments.setRowCount(1);
    EXPECT_EQ(comments.cell(3, 4), QString());
}

TEST(MenuCaption, AccessKeysTheWayEachLanguageShowsThem)
{
    struct Case {
        int16_t language;
        const char* text;
        char key;
        const char* taken; // keys of the menu's earlier items
        const char* caption;
    };
    // For languages other than Japanese the key is marked inside the text, and letters in taken
    // are passed over: "Horizontal" with H taken moves on to its o. For index 0 the key is
    // appended in brackets instead, even to a Latin text, and is used although taken already
    // contains it.
    const Case cases[] = {
        {1, "File", 'F', "", "&File"},
        {1, "Trend display", 'T', "F", "&Trend display"},
        {1, "Load analysis file", 'L', "S", "&Load analysis file"},
        {1, "Exit", 'X', "SL", "&Exit"},                   // no word starts with X
        {1, "Open data files", 'L', "S", "&Open data files"},
        {1, "Exit", 'X', "SLE", "E&xit"},                  // E taken: the key inside the word
        {1, "About", 'A', "H", "&About"},
        {7, "Datei", 'F', "", "&Datei"},                   // no F: the first free letter
        {7, "Hilfe", 'H', "DTF", "&Hilfe"},
        {7, "Horizontal", 'H', "H", "H&orizontal"},       // H taken by an earlier item
        {1, "Save & load", 'S', "", "&Save && load"},     // the text's own ampersand stays one
        {0, "\u30D5\u30A1\u30A4\u30EB", 'F', "", "\u30D5\u30A1\u30A4\u30EB(&F)"},
        {0, "Help", 'H', "H", "Help(&H)"},
    };
    // The cases set the global language index directly, without loading a table, so the earlier
    // value is put back at the end for the tests that follow.
    const int16_t kept = gLangIndex;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        gLangIndex = c.language;
        QString taken = QString::fromLatin1(c.taken);
        EXPECT_EQ(MenuCaption(QString::fromUtf8(c.text), QLatin1Char(c.key), &taken), QString::fromUtf8(c.caption));
    }
    gLangIndex = kept;
}
