#pragma once
// The language table and text lookup: every caption, tooltip and message of the program is a
// number into "langQV.txt" in the program folder, one column per language. A table larger than
// any sound one (4 MB) is damaged and not read: the program then has no texts, as without it.

#include "platform/grid/GridSheet.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>

class QWidget;

// The language state, written once when the table is loaded and read everywhere.
inline int16_t gLangIndex = 1;   // 0 Japanese, 1 English, 3 Korean, 4 Chinese, 6 Italian, 7 German
inline int32_t gLangBaseRow = 0; // the marker row "<<QV>>"; 0 when there is none
inline QString gFontName;        // the UI font
inline QString gDecimalSep;      // first character of the locale's decimal separator
inline QString gDateSeparator;   // the locale's date separator, whole

// A table of text cells addressed (row, column) from row 1 and column 1, loaded from a
// tab-separated file (platform::readTabFile: one line a row; a cell holding the two characters
// "\n" holds a line break). It is a grid sheet, so everything of GridSheet works on it too
// (headers in row 0, saving and loading grid files); it starts with no rows and no columns, and
// setCell grows it as needed.
class TextTable : public platform::GridSheet {
public:
    TextTable();
    // Empties the table, then loads the file; false (and empty) when it cannot be read, is no
    // regular file or holds more than `maxBytes` (when not negative).
    bool loadTabFile(const QString& path, qint64 maxBytes = -1);
    // No rows.
    void clear() { setMaxRows(0); }
    int rowCount() const { return maxRows(); }
    // "" outside the table.
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    void setRowCount(int rows) { setMaxRows(rows); }
};

// The hidden holder of the program-wide tables: the language table and the staging table of
// graph comments that the loaders fill.
class TrMdiForm : public QObject {
    Q_OBJECT
public:
    // The one holder, created and loaded on first use.
    static TrMdiForm& instance();
    // Drops the holder so the next use loads the table again (the locale, the program folder or
    // the table file changed; tests).
    static void unload();

    TextTable lngset;
    // Comments staged by the loaders: columns time, milliseconds, text, display position, whose
    // texts (MessageSetHeaders: "時刻", "ミリ秒", "テキスト", "表示位置") stand in its header row
    // (row 0) from the holder's creation on; emptying the rows keeps them.
    TextTable MessageSet;
    QStringList MessageSetHeaders;
    // Writes MessageSetHeaders into the header row of MessageSet (columns 1 to 4).
    void MessageSetHeadersWrite();
    // Writes MessageSetHeaders into the header row of another comment table (a saved copy).
    void CommentHeadersWrite(TextTable& table) const;

private:
    TrMdiForm() = default;
    void Load();
    void FindLanguageBaseRow();
    void InitLanguage();
    int16_t GetLanguageIndex(const QString& code);
    void InitDateSeparator();
};

// The text of number id in the current language; "" when the cell is empty or outside the table.
QString GetLangText(int32_t id);
// True exactly when the language is German.
bool IsGerman();
// A menu caption with its access key the way the language shows it: Japanese appends it
// ("ファイル(&F)"); the others mark a letter of the text ("&File"), one not in `taken` (the keys
// of the menu's other items, which the chosen one joins): the key's letter starting a word, else
// the first letter of a word, else the key's letter inside a word, else any letter. A "&" of the
// text itself stays a "&".
QString MenuCaption(const QString& text, QChar key, QString* taken = nullptr);
// Applies the UI font name to a window and all its controls.
void ApplyFormFont(QWidget* window);
// The day and month names of the date cells' calendars in the current language (texts 500 to
// 537: short and long day names from Sunday, short and long month names from January).
platform::CalendarNames LanguageCalendarNames();

// Locale identifiers built the platform's way: MAKELANGID(primary, sub) = primary | sub << 10,
// MAKELCID(langId) = the identifier itself with sort 0.
constexpr int32_t MAKELANGID(int32_t primary, int32_t sub) { return primary | (sub << 10); }
constexpr int32_t MAKELCID(int16_t langId) { return static_cast<int32_t>(langId); }
