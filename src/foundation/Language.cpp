/*
 * Looks up the program's texts by number in a table loaded on first use, and chooses the language,
 * font and code page that go with it. GetLangText reaches the table through TrMdiForm::instance(),
 * whose first call runs Load; this fills the shared globals such as gLangIndex and gLangBaseRow,
 * which later lookups read. gPath[0] must therefore be set before the first lookup. IsGerman,
 * MenuCaption and ApplyFormFont read the globals without loading, so before that first call they
 * see the initial values.
 */
#include "foundation/Language.h"

#include "foundation/SharedState.h"
#include "foundation/ToolkitLanguage.h"
#include "platform/codepage/CodePage.h"
#include "platform/locale/LocaleInfo.h"

#include <QFileInfo>
#include <functional>
#include <QWidget>
#include <memory>

namespace {

std::unique_ptr<TrMdiForm>& holder()
{
    static std::unique_ptr<TrMdiForm> form;
    return form;
}

const QString kMarker = QStringLiteral("<<QV>>");
// The language table holds about a thousand rows of a few languages; a file this large is not
// one and is not read (the program then has no texts, as without the file).
constexpr qint64 kLanguageTableMostBytes = 4 * 1024 * 1024;

} // namespace

TextTable::TextTable()
{
    setMaxRows(0);
    setMaxCols(0);
}

bool TextTable::loadTabFile(const QString& path, qint64 maxBytes)
{
    clear();
    return GridSheet::loadTabFile(path, maxBytes);
}

QString TextTable::cell(int row, int column) const
{
    // The sheet beneath takes the column first, so the arguments swap here. Row 0, the header row,
    // reads as empty this way; headers go through setText.
    return row < 1 || column < 1 ? QString() : text(column, row);
}

void TextTable::setCell(int row, int column, const QString& text)
{
    if (row < 1 || column < 1)
        return;
    // The sheet grows before the write, so a cell past the edge gets its place first.
    if (row > maxRows())
        setMaxRows(row);
    if (column > maxCols())
        setMaxCols(column);
    setText(column, row, text);
}

TrMdiForm& TrMdiForm::instance()
{
    auto& form = holder();
    if (!form) {
        // The holder owns the form before Load runs, so a call of instance() during loading gets
        // this object and starts no second one.
        form.reset(new TrMdiForm());
        form->Load();
    }
    return *form;
}

void TrMdiForm::unload()
{
    // References taken from instance() end here. The language globals keep their old values until
    // the next instance() loads again.
    holder().reset();
    DropToolkitLanguage();
}

void TrMdiForm::Load()
{
    // Reset on a reload too: FindLanguageBaseRow leaves the row untouched when it finds no marker,
    // and a stale one would shift the lookups.
    gLangIndex = 1;
    gLangBaseRow = 0;
    const QString table = gPath[0] + QStringLiteral("langQV.txt");
    lngset.loadTabFile(table, kLanguageTableMostBytes);
    // Must precede InitLanguage, which reads font names relative to the marker row.
    FindLanguageBaseRow();
    InitLanguage();
    InitDateSeparator();
    MessageSetHeaders = {QStringLiteral("時刻"), QStringLiteral("ミリ秒"), QStringLiteral("テキスト"),
                         QStringLiteral("表示位置")};
    MessageSetHeadersWrite();
}

void TrMdiForm::MessageSetHeadersWrite() { CommentHeadersWrite(MessageSet); }

void TrMdiForm::CommentHeadersWrite(TextTable& table) const
{
    const int columns = int(MessageSetHeaders.size());
    if (table.maxCols() < columns)
        table.setMaxCols(columns);
    for (int c = 1; c <= columns; ++c)
        table.setText(c, 0, MessageSetHeaders[c - 1]);
}

void TrMdiForm::FindLanguageBaseRow()
{
    for (int row = 1; row <= lngset.rowCount(); ++row) {
        if (lngset.cell(row, 1) == kMarker) {
            gLangBaseRow = row;
            return;
        }
    }
}

void TrMdiForm::InitLanguage()
{
    const platform::LocaleInfo& locale = platform::userLocale();
    gLangIndex = GetLanguageIndex(locale.primaryLanguageCode());
    platform::setCurrentAnsiCodePage(platform::ansiCodePageForLanguage(gLangIndex));
    gDecimalSep = locale.decimalSeparator.left(1);
    // The font name is text 2 of the language's column: with the marker in row 10 and English (1),
    // row 12, column 3.
    const QString font = lngset.cell(gLangBaseRow + 2, gLangIndex + 2);
    gFontName = font.isEmpty() ? QStringLiteral("Ms Sans Serif") : font;
    UseToolkitLanguage(gLangIndex);
}

int16_t TrMdiForm::GetLanguageIndex(const QString& code)
{
    // This file's presence decides for Chinese before the locale is looked at, and without the
    // font check below.
    if (QFileInfo(gPath[0] + QStringLiteral("zh-CN.ini")).isFile())
        return 4;
    int16_t index;
    if (code == QLatin1String("11"))
        index = 0;
    else if (code == QLatin1String("12"))
        index = 3;
    else if (code == QLatin1String("04"))
        index = 4;
    else if (code == QLatin1String("10"))
        index = 6;
    else if (code == QLatin1String("07"))
        index = 7;
    else
        return 1;
    // A language whose column does not name its font is not in the table.
    if (lngset.cell(gLangBaseRow + 2, index + 2).isEmpty())
        return 1;
    return index;
}

void TrMdiForm::InitDateSeparator()
{
    gDateSeparator = platform::userLocale().dateSeparator;
}

QString GetLangText(int32_t id)
{
    // instance() is evaluated before the arguments, so a first call loads the table before the
    // globals are read. With the marker in row 10, text 500 in English is row 510, column 3.
    return TrMdiForm::instance().lngset.cell(gLangBaseRow + id, gLangIndex + 2);
}

bool IsGerman()
{
    return gLangIndex == 7;
}

platform::CalendarNames LanguageCalendarNames()
{
    const auto texts = [](int32_t first, int count) {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list.push_back(GetLangText(first + i));
        return list;
    };
    // The four ranges adjoin (500 + 7 = 507, 507 + 7 = 514, 514 + 12 = 526) and are passed by
    // position, so their order matters.
    return platform::CalendarNames{texts(500, 7), texts(507, 7), texts(514, 12), texts(526, 12)};
}

void ApplyFormFont(QWidget* window)
{
    if (!window)
        return;
    auto apply = [](QWidget* w) {
        // Starts from the widget's own font, so its size and weight stay and only the family
        // changes.
        QFont f = w->font();
        f.setFamily(gFontName);
        w->setFont(f);
    };
    apply(window);
    const auto children = window->findChildren<QWidget*>();
    for (QWidget* child : children)
        apply(child);
}

QString MenuCaption(const QString& text, QChar key, QString* taken)
{
    QString escaped = text;
    // Doubled before a position is chosen, since the index found below counts in the escaped text.
    escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
    const auto take = [taken](QChar c) {
        if (taken)
            *taken += c.toUpper();
    };
    // The key is appended even when `taken` already holds it.
    if (gLangIndex == 0) {
        take(key);
        return escaped + QStringLiteral("(&") + key.toUpper() + QLatin1Char(')');
    }
    // Compared in upper case, as `take` stores them; a "&" is no letter, so it is not chosen.
    const auto free = [taken](QChar c) { return c.isLetterOrNumber() && (!taken || !taken->contains(c.toUpper())); };
    const auto wordStart = [&escaped](qsizetype i) { return i == 0 || !escaped[i - 1].isLetterOrNumber(); };
    const auto isKey = [key](QChar c) { return c.toUpper() == key.toUpper(); };
    // In this order: the key starting a word, any word's first letter, the key inside a word,
    // any letter.
    const std::function<bool(qsizetype)> choices[] = {
        [&](qsizetype i) { return wordStart(i) && isKey(escaped[i]); },
        [&](qsizetype i) { return wordStart(i); },
        [&](qsizetype i) { return isKey(escaped[i]); },
        [&](qsizetype) { return true; },
    };
    qsizetype at = -1;
    // The first hit ends the search, as `at` then stops the later passes. "Save As" with key A
    // gives "Save &As"; with A taken, "&Save As"; with A and S taken, "Sa&ve As".
    for (const auto& choice : choices)
        for (qsizetype i = 0; i < escaped.size() && at < 0; ++i)
            if (free(escaped[i]) && choice(i))
                at = i;
    if (at < 0)
        return escaped; // no letter left: no access key
    take(escaped[at]);
    return escaped.left(at) + QLatin1Char('&') + escaped.mid(at);
}
