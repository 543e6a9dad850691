#pragma once
// The small value types of the grid layer: cell addresses and ranges, cell types, alignment,
// borders, the resolved look of one cell, tips and print settings. See Grid.h for the grid
// itself and GridSheet.h for its cell store.

#include "platform/color/OleColor.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

namespace platform {

// ---------------------------------------------------------------------------------------------
// Addressing. Columns and rows count from 1; column 0 is the row-header column and row 0 the
// column-header row. -1 stands for "every": (-1, -1) is every cell, (c, -1) every cell of
// column c, (-1, r) every cell of row r. "Every" covers the data cells 1..maxCols, 1..maxRows,
// never the headers, and a format given to every cell of a column, a row or the sheet also
// holds for cells that come later (rows added by a larger row count).
struct GridRange {
    int col1 = -1;
    int row1 = -1;
    int col2 = -1;
    int row2 = -1;

    constexpr GridRange() = default;
    // One cell, or with -1 a whole column, row or sheet.
    constexpr GridRange(int col, int row) : col1(col), row1(row), col2(col), row2(row) {}
    // A block of cells from (c1, r1) to (c2, r2), in either order.
    static constexpr GridRange block(int c1, int r1, int c2, int r2)
    {
        GridRange g;
        g.col1 = c1 < c2 ? c1 : c2;
        g.col2 = c1 < c2 ? c2 : c1;
        g.row1 = r1 < r2 ? r1 : r2;
        g.row2 = r1 < r2 ? r2 : r1;
        return g;
    }
    static constexpr GridRange all() { return {-1, -1}; }
    static constexpr GridRange column(int c) { return {c, -1}; }
    static constexpr GridRange row(int r) { return {-1, r}; }

    constexpr bool allColumns() const { return col1 < 0; }
    constexpr bool allRows() const { return row1 < 0; }
    friend constexpr bool operator==(const GridRange&, const GridRange&) = default;
};

// ---------------------------------------------------------------------------------------------
// Cell types. A cell's text is its value for every type: a check box holds "1" (ticked) or "0"
// / "" (clear); a list cell holds the text of its chosen entry; number cells hold the number as
// shown, with the user's decimal separator. What the user types into an Integer or Number cell
// is taken when its whole text is a number the cell holds (within the range, a Number with no
// more than its decimal places, an Integer with none); any other text is refused whole and the
// cell keeps its value (Grid::editRefused), never a part of the text nor the text cut to the
// range; a spin editor likewise takes every key and is judged when its edit ends. An emptied
// cell stays empty (the program refills it as it sees fit). Texts the program writes are
// kept as written.
enum class CellKind : uint8_t {
    Text = 0,       // free text (optionally limited in length, masked as a password)
    Integer = 1,    // whole number in [minimum, maximum], optionally with spin buttons
    Number = 2,     // decimal number in [minimum, maximum] with `decimals` places
    CheckBox = 3,   // a tick box, optionally with a caption beside it
    ComboList = 4,  // a drop-down list of `items`; typing only when `editable`
    Button = 5,     // a push button showing `caption`
    StaticText = 6, // text that cannot be edited
    Picture = 7,    // a picture, centred or at the left
    Date = 8,       // a date shown and typed in `format` (a Qt date pattern such as "yyyy/MM/dd")
    Time = 9,       // a time shown and typed in `format` ("HH:mm:ss")
};

struct CellType {
    CellKind kind = CellKind::Text;
    // Text: the most characters that can be typed (0: no limit); shown as bullets when
    // `password`.
    int maxLength = 0;
    bool password = false;
    // Integer and Number: the allowed range (a typed value beyond it is refused), the decimal
    // places of a Number cell, spin buttons with their step and whether they wrap round.
    double minimum = -99999999.0;
    double maximum = 99999999.0;
    int decimals = 0;
    // Number of any size (anySizeNumber): the cell takes every number vb::TypedNumber reads
    // within its bounds, in exponent form and with more decimals than `decimals` too, and keeps it
    // as typed in the user's form (vb::TypedNumberText); its owner writes it in the form it shows
    // such numbers. Not kept by the grid file (GridFile.h): a cell read from one takes numbers of
    // `decimals` decimals.
    bool anySize = false;
    bool spin = false;
    double step = 1.0;
    bool wrap = false;
    // ComboList: the entries; `editable` lets the user type a text that is no entry.
    QStringList items{};
    bool editable = false;
    // CheckBox and Button: the caption shown.
    QString caption{};
    // Picture: the image and whether it is centred (else at the left, vertically centred).
    QImage image{};
    bool centred = true;
    // Date and Time: the pattern of the shown text.
    QString format{};

    static CellType text(int maxLength = 0, bool password = false);
    static CellType integer(int minimum, int maximum, bool spin = false, int step = 1, bool wrap = false);
    static CellType number(double minimum, double maximum, int decimals);
    static CellType anySizeNumber(double minimum, double maximum, int decimals);
    static CellType checkBox(const QString& caption = {});
    static CellType comboList(const QStringList& items, bool editable = false);
    // Entries separated by tab characters, as the dialogs write their lists.
    static CellType comboList(const QString& tabSeparatedItems, bool editable = false);
    static CellType button(const QString& caption);
    static CellType staticText();
    static CellType picture(const QImage& picture, bool centred = true);
    static CellType date(const QString& format);
    static CellType time(const QString& format);

    bool operator==(const CellType& other) const;
};

// The names the drop-down calendar of a date cell shows instead of its locale's: day names from
// Sunday, month names from January. Lists of the wrong length are ignored (the locale's names
// stay).
struct CalendarNames {
    QStringList shortDays{};   // 7: the column headings
    QStringList longDays{};    // 7: the headings' tips
    QStringList shortMonths{}; // 12
    QStringList longMonths{};  // 12: the month button and its menu
    bool hasDays() const { return shortDays.size() == 7 && longDays.size() == 7; }
    bool hasMonths() const { return shortMonths.size() == 12 && longMonths.size() == 12; }
    bool operator==(const CalendarNames&) const = default;
};

// Horizontal alignment; the numbers are those the print code reads (0 left, 1 right, 2 centre).
// A cell without its own alignment is right-aligned when it is a number cell, centred when it
// is a check box without caption, a button or a picture, else left-aligned.
enum class HAlign : uint8_t { Left = 0, Right = 1, Center = 2 };
enum class VAlign : uint8_t { Top = 0, Bottom = 1, Center = 2 };

// Lines drawn along the sides of a cell, inside it.
struct CellBorder {
    enum Side : uint8_t { Left = 1, Right = 2, Top = 4, Bottom = 8, AllSides = 15 };
    uint8_t sides = 0;
    OleColor color = 0;
    friend bool operator==(const CellBorder&, const CellBorder&) = default;
};

// How a cell looks and behaves after every format that reaches it has been applied (the
// cell's own, its row's, its column's and the sheet's, the latest one given winning).
struct GridCellInfo {
    QString text;
    OleColor foreColor = syscolor::WindowText;
    OleColor backColor = syscolor::Window;
    QString fontName;   // empty: the grid's font
    double fontSize = 0; // points; 0: the grid's font
    bool bold = false;
    bool italic = false;
    bool underline = false;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Center;
    bool locked = false;
    bool hidden = false; // its column or row is hidden
    CellBorder border;
    std::shared_ptr<const CellType> type; // never null

    CellKind kind() const { return type->kind; }
    // The text as the cell shows it: bullets for a password cell, the caption of a check box
    // or button, nothing for a picture; CR LF and CR become line breaks.
    QString displayText() const;
};

// What the tip handler answers for a cell: the text and whether to show it.
struct TextTip {
    QString text;
    bool show = false;
};

// How column headers (row 0) and row headers (column 0) label a header cell whose text is
// empty: nothing, the number of the column or row, or column letters ("A".."Z", "AA"...).
enum class HeaderLabels : uint8_t { Blank = 0, Numbers = 1, Letters = 2 };

// Spreadsheet letters of a column: 1 "A", 26 "Z", 27 "AA", 702 "ZZ", 703 "AAA".
QString columnLetters(int column);

// The print settings a grid carries for its printing and preview (kept by the grid, used by
// the print code; nothing here prints).
struct GridPrintSettings {
    // 0 the whole sheet, 1 the cell block `block`, 2 the current page, 3 pages pageStart..pageEnd.
    int printType = 0;
    GridRange block{1, 1};
    int pageStart = 1;
    int pageEnd = 1;
    // 0 the printer's default, 1 portrait, 2 landscape.
    int orientation = 0;
    // Margins in twips.
    int marginLeft = 0;
    int marginTop = 0;
    int marginRight = 0;
    int marginBottom = 0;
    // Header and footer in the header/footer code language of the print code.
    QString header;
    QString footer;
    bool gridLines = true;
    bool colHeaders = true;
    bool rowHeaders = true;
    bool color = true;
    // The text of the dialog that lets the user stop a running print.
    QString abortMessage;
    // A grid-specific option the print code may pass through (kept, not interpreted here).
    int option = 0;
};

} // namespace platform
