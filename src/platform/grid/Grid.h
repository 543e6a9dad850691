#pragma once
// Grid: the program's spreadsheet grid control. Every table of the program is one: the A/B
// value list beside the trend chart, the marker view, the sample list (virtual rows, up to
// millions), the channel settings grid, the settings grids of the dialogs, the search
// conditions and results, the comment list, the FTP grids.
//
// ADDRESSING. Columns and rows count from 1 as in the program's layouts. Column 0 is the
// row-header column, row 0 the column-header row: their cells are written and read like the
// others ((c, 0) is the header of column c, (0, r) the header of row r, (0, 0) the corner).
// -1 means "every" (GridRange in GridTypes.h): setBackColor({-1, -1}, c) colours every cell,
// setBackColor({3, -1}, c) column 3, setBackColor({-1, 2}, c) row 2; a block is
// GridRange::block(c1, r1, c2, r2). Writes outside the grid are ignored, reads outside it give
// "" and the defaults.
//
// THE CURRENT-CELL REGISTER. Like the control the program's code was written for, the grid has
// a current column and row (setCol, setRow; 1 and 1 at first) that the parameterless
// operations address: text(), setText(text), foreColor(), setForeColor(color), backColor(),
// setBackColor(color). -1 addresses every column or row as above. The register is not the
// active cell (the cell with the focus frame that the user moves; activeCol(), activeRow(),
// setActiveCell()).
//
// TWO BACKINGS (GridSheet.h holds the details):
// - stored cells (the default): the grid keeps what is written. Small and medium tables.
// - virtual rows (setVirtualMode(true), then setMaxRows(n), setVirtualRowSource(f)): the grid
//   keeps only a buffer of rows (500 unless setVirtualBufferRows). Whenever a row outside the
//   buffer must be shown or read, the buffer moves around it and f(firstRow, lastRow) is
//   called; f writes those rows with setText(col, row, text) and the format setters (real row
//   numbers; row headers are column 0). The grid shows millions of rows this way with
//   uniform row heights and no storage per row in the grid (Qt's header keeps a few bytes per
//   row). f runs while the grid paints or reads: it must not change the row or column count,
//   and it need not switch redraw (the grid does not repaint for what f writes).
//   refreshVirtualRows() drops the buffer so that every row is asked for again.
//
// UNITS. Column widths are counted in characters of the grid's font (the width of "0"), row
// heights in points; colWidthToTwips / rowHeightToTwips convert for printing.
//
// EVENTS are Qt signals (bottom of the class): clicks, double clicks and right clicks (headers
// included), cell changed by the user, text edited, list closed up, button clicked, active
// cell moved, key pressed, mouse moved. The tip of a cell comes from a handler (setTextTipHandler). Text and
// formats written through this API never raise events; only the user's actions do.
//
// KEYS. A key typed into a cell that takes edits starts its edit; into one that takes none
// (locked, or of a kind without an editor) it only beeps: the grid has no search by typing that
// would move to another row.
//
// POSITION, SIZE AND VISIBILITY are those of the QWidget (move, resize, setGeometry,
// setVisible); a grid with autoSize on sizes itself to its cells.
//
// A settings grid, for example (one value column, titles in the row headers):
//     auto* g = new Grid(dialog);
//     g->setMaxCols(1);
//     g->setMaxRows(3);
//     g->setColHeadersShown(false);
//     g->setText(0, 1, GetLangText(57));                               // row title
//     g->setCellType({1, 1}, CellType::comboList(items));              // a list, no typing
//     g->setCellType({1, 2}, CellType::integer(1, 100, true));         // spin buttons
//     g->setCellType({1, 3}, CellType::checkBox());
//     g->setComboIndex(1, 1, 0);
//     connect(g, &Grid::cellChanged, dialog, [g](int col, int row) {
//         g->setForeColor({col, row}, RGB(0, 0, 255));                 // marks the edit
//     });
// A virtual list of samples:
//     g->setVirtualMode(true);
//     g->setMaxCols(channels + 1);
//     g->setMaxRows(samples);
//     g->setLocked(GridRange::all(), true);
//     g->setFrozenCols(1);
//     g->setVirtualRowSource([g](int first, int last) {
//         for (int r = first; r <= last; ++r) {
//             g->setText(0, r, QString::number(r));                    // row header
//             g->setText(1, r, timeText(r));
//             ...                                                      // values, colours
//         }
//     });

#include "platform/grid/GridSheet.h"
#include "platform/grid/GridTypes.h"

#include <QWidget>
#include <functional>
#include <optional>

class QTableView;

namespace platform {

namespace grid_detail {
class GridModel;
class GridTableView;
class GridDelegate;
} // namespace grid_detail

// What the user can select.
enum class GridSelection : uint8_t {
    None,      // nothing (the active cell still moves)
    Single,    // one cell
    Block,     // one block of cells (the default); header clicks do not select
    Rows,      // one whole row
    MultiRows, // several whole rows (with Ctrl and Shift)
};

class Grid : public QWidget {
    Q_OBJECT

public:
    explicit Grid(QWidget* parent = nullptr);
    ~Grid() override;

    // The cells behind the grid, for reading (printing, exports, tests). Write through the grid.
    const GridSheet& sheet() const { return m_sheet; }

    // ---- Redraw --------------------------------------------------------------------------
    // false suspends repainting (many writes then cost nothing on screen); true repaints once.
    void setRedraw(bool on);
    bool redraw() const { return m_redraw; }

    // ---- Shape ---------------------------------------------------------------------------
    // A new grid has 500 columns and 500 rows.
    int maxCols() const { return m_sheet.maxCols(); }
    void setMaxCols(int cols);
    int maxRows() const { return m_sheet.maxRows(); }
    // Growing adds empty rows; shrinking drops the rows beyond. In a virtual grid: the number
    // of virtual rows.
    void setMaxRows(int rows);
    // The number of filled rows: the last row with a text in a data cell (virtual: maxRows()).
    int dataRowCount() const { return m_sheet.dataRowCount(); }
    int dataColCount() const { return m_sheet.dataColCount(); }
    // Back to a new grid's cells: every text, format, size, header and colour setting, the
    // grid font, the print settings and a virtual row source dropped; 500 x 500 stored cells.
    // The widget's font, the selection, resize and tip settings, the tip handler and the
    // signal connections stay.
    void reset();

    // ---- The current-cell register ---------------------------------------------------------
    int col() const { return m_col; }
    int row() const { return m_row; }
    void setCol(int col) { m_col = col; }
    void setRow(int row) { m_row = row; }
    void setCurrentCell(int col, int row)
    {
        m_col = col;
        m_row = row;
    }
    QString text() const { return m_sheet.text(m_col, m_row); }
    void setText(const QString& text) { setText(m_col, m_row, text); }
    OleColor foreColor() const { return m_sheet.foreColor(m_col, m_row); }
    void setForeColor(OleColor color) { setForeColor({m_col, m_row}, color); }
    OleColor backColor() const { return m_sheet.backColor(m_col, m_row); }
    void setBackColor(OleColor color) { setBackColor({m_col, m_row}, color); }

    // ---- Texts and values by address -------------------------------------------------------
    QString text(int col, int row) const { return m_sheet.text(col, row); }
    // True with the text when the cell exists (headers included); false and "" outside.
    bool getText(int col, int row, QString& text) const { return m_sheet.getText(col, row, text); }
    // -1 writes every data cell of the column, row or sheet.
    void setText(int col, int row, const QString& text);
    void clearText(const GridRange& range);
    // Clears the texts of the cells the user has selected (the active cell when none).
    void clearSelectedText();
    // Check box cell: 1 ticked, 0 clear.
    int checkValue(int col, int row) const { return m_sheet.checkValue(col, row); }
    void setCheckValue(int col, int row, int value);
    // List cell: the index of the entry it shows among its items, -1 when none.
    int comboIndex(int col, int row) const { return m_sheet.comboIndex(col, row); }
    void setComboIndex(int col, int row, int index);

    // ---- Formats -------------------------------------------------------------------------
    // Readers take one cell; with -1 they read what was given to the column, row or sheet.
    // Colours are the program's RGB or system-colour values (OleColor.h).
    OleColor foreColor(int col, int row) const { return m_sheet.foreColor(col, row); }
    void setForeColor(const GridRange& range, OleColor color);
    OleColor backColor(int col, int row) const { return m_sheet.backColor(col, row); }
    void setBackColor(const GridRange& range, OleColor color);
    void setFontName(const GridRange& range, const QString& name);
    void setFontSize(const GridRange& range, double points);
    void setFontBold(const GridRange& range, bool on);
    void setFontItalic(const GridRange& range, bool on);
    void setFontUnderline(const GridRange& range, bool on);
    HAlign hAlign(int col, int row) const { return m_sheet.hAlign(col, row); }
    void setHAlign(const GridRange& range, HAlign align);
    void setVAlign(const GridRange& range, VAlign align);
    // Locked cells cannot be changed by the user (no typing, no list, no tick, no button).
    bool isLocked(int col, int row) const { return m_sheet.isLocked(col, row); }
    void setLocked(const GridRange& range, bool locked);
    const CellType& cellType(int col, int row) const { return m_sheet.cellType(col, row); }
    void setCellType(const GridRange& range, const CellType& type);
    void setBorder(const GridRange& range, const CellBorder& border);
    // Everything about one cell as it is painted and printed.
    GridCellInfo cellInfo(int col, int row) const { return m_sheet.cellInfo(col, row); }

    // ---- Headers and grid-wide look --------------------------------------------------------
    // Header texts are the cells of row 0 and column 0; an empty one shows the label of its
    // mode: column headers letters, row headers numbers, unless set otherwise.
    void setColHeaderLabels(HeaderLabels labels);
    void setRowHeaderLabels(HeaderLabels labels);
    // The label a header cell shows (its text or its mode's label).
    QString headerLabel(int col, int row) const { return m_sheet.headerLabel(col, row); }
    bool colHeadersShown() const { return m_sheet.colHeadersShown(); }
    void setColHeadersShown(bool shown);
    bool rowHeadersShown() const { return m_sheet.rowHeadersShown(); }
    void setRowHeadersShown(bool shown);
    // The colour of the header cells (the value list's colour A) and of the area outside the
    // cells (its colour B).
    OleColor headerColor() const { return m_sheet.headerColor(); }
    void setHeaderColor(OleColor color);
    OleColor areaColor() const { return m_sheet.areaColor(); }
    void setAreaColor(OleColor color);
    bool gridLinesShown() const { return m_sheet.gridLinesShown(); }
    void setGridLinesShown(bool shown);
    OleColor gridColor() const { return m_sheet.gridColor(); }
    void setGridColor(OleColor color);
    // The grid's font (cells without a font of their own, headers, the units of widths):
    // name and size in points; "" / 0 keep the widget's font.
    void setGridFont(const QString& name, double points = 0);
    // The grid's font, and the font a cell is drawn in.
    QFont gridFont() const;
    QFont cellFont(const GridCellInfo& info) const;

    // ---- Sizes ---------------------------------------------------------------------------
    // Width of column col in characters (0 the row-header column; -1 every column).
    double colWidth(int col) const { return m_sheet.colWidth(col); }
    void setColWidth(int col, double width);
    // Height of row in points (0 the header row; -1 every row). A virtual grid has one height
    // for all its rows (set it with -1).
    double rowHeight(int row) const;
    void setRowHeight(int row, double height);
    // The width the widest text of the column needs (header included; a virtual grid looks at
    // its buffered rows), and the height the tallest text of a row needs.
    double maxTextColWidth(int col) const;
    double maxTextRowHeight(int row) const;
    // Whether `text` would show whole in cell (col, row) at its column's present width.
    bool textFits(int col, int row, const QString& text) const;
    // What cell (col, row) shows at its column's present width (headers included): its text, or
    // when that does not fit, a shorter form that says it goes on and never reads as another
    // number (GridViewParts.h, fittedText). A decimal or whole-number cell widens its column to
    // the number it is given (by the program or the user), so that it shows whole.
    QString shownText(int col, int row) const;
    // Shorthands: the width (height) becomes the one the texts need.
    void fitColWidthToText(int col) { setColWidth(col, maxTextColWidth(col)); }
    void fitRowHeightToText(int row) { setRowHeight(row, maxTextRowHeight(row)); }
    // Grid units in pixels of the screen and in twips.
    int colWidthToPixels(double width) const;
    int rowHeightToPixels(double height) const;
    int colWidthToTwips(double width) const;
    int rowHeightToTwips(double height) const;
    // The grid sizes itself to its cells (and headers) whenever they change.
    void setAutoSize(bool on);
    // The day and month names of the date cells' drop-down calendar.
    void setCalendarNames(const CalendarNames& names) { m_calendarNames = names; }
    const CalendarNames& calendarNames() const { return m_calendarNames; }
    // The size that shows every column and row with the headers, without scroll bars.
    QSize cellsSize() const;
    // cellsSize within `limit`: where the cells need more room, the scroll bars that then
    // appear are counted in.
    QSize fittingSize(const QSize& limit) const;
    // Widens every shown column (the row-header column too) to its widest text; none narrows.
    void widenColsToText();

    // ---- Hidden and frozen columns and rows ----------------------------------------------------
    bool isColHidden(int col) const { return m_sheet.isColHidden(col); }
    void setColHidden(int col, bool hidden);
    bool isRowHidden(int row) const { return m_sheet.isRowHidden(row); }
    void setRowHidden(int row, bool hidden);
    // Columns 1..count (rows 1..count) stay in view when the grid scrolls.
    int frozenCols() const { return m_sheet.frozenCols(); }
    void setFrozenCols(int count);
    int frozenRows() const { return m_sheet.frozenRows(); }
    void setFrozenRows(int count);

    // ---- User interaction ------------------------------------------------------------------
    void setSelectionPolicy(GridSelection policy);
    GridSelection selectionPolicy() const { return m_selection; }
    // The block the user selected (the bounding block of the selection), or the active cell
    // when nothing is selected; std::nullopt when there is no active cell either.
    std::optional<GridRange> selectedBlock() const;
    // Selects a block (and makes its first cell active).
    void setSelectedBlock(const GridRange& block);
    // The selected rows, ascending (whole-row selection).
    QList<int> selectedRows() const;
    // Nothing selected any more (the active cell stays).
    void clearSelection();
    // Whether the selection stays visible while the grid does not have the focus (default on).
    void setRetainSelection(bool on);
    // The active cell; 0 and 0 when there is none.
    int activeCol() const;
    int activeRow() const;
    void setActiveCell(int col, int row);
    // Whether the user may drag column widths and row heights (default both; never the row
    // heights of a virtual grid).
    void setUserResize(bool columns, bool rows);
    // The texts of a block for the clipboard (tabs between cells, CR LF after each row), and the
    // copy of the selected block to the clipboard.
    QString clipText(const GridRange& block) const { return m_sheet.clipText(block); }
    void copySelectionToClipboard() const;
    // Orders rows by the text of column keyCol (stored grids).
    void sortRows(int keyCol, bool ascending, int firstRow = 1, int lastRow = -1);
    // Shows the rows and columns of a cell (scrolling as needed).
    void showCell(int col, int row);
    // Ends the edit in progress as leaving its cell does: the text typed is judged, and taken or
    // refused (editRefused). False when the text the user last ended an edit with was refused and
    // editRefused is still to come (a dialog's OK whose press ended the edit): what was typed was
    // not taken.
    bool endEdit();

    // ---- Tips --------------------------------------------------------------------------------
    // Asked for the tip of the cell under the resting mouse pointer (headers included).
    using TextTipHandler = std::function<TextTip(int col, int row)>;
    void setTextTipHandler(TextTipHandler handler) { m_tipHandler = std::move(handler); }
    // How long the pointer must rest before the tip is asked for (default 500 ms).
    void setTextTipDelay(int ms);
    int textTipDelay() const { return m_tipDelay; }
    // The tip the handler gives for a cell (none without a handler).
    TextTip textTip(int col, int row) const;

    // ---- Files ---------------------------------------------------------------------------------
    // Tab-separated text (TabFile.h): rows and columns become those of the file.
    bool loadTabFile(const QString& path);
    // The grid file (GridFile.h): whole grid, or only shape and texts with dataOnly.
    bool saveToFile(const QString& path, bool dataOnly = false) const { return m_sheet.saveToFile(path, dataOnly); }
    // False, with the grid unchanged, when the file is missing or damaged. A whole-grid file
    // makes a virtual grid a stored one.
    bool loadFromFile(const QString& path);
    // The same from a device, from where it stands to its end (GridSheet::loadFrom).
    bool loadFrom(QIODevice& device);

    // ---- Virtual rows --------------------------------------------------------------------------
    bool isVirtual() const { return m_sheet.isVirtual(); }
    // Switching drops all rows (the row count stays); see the top of this file.
    void setVirtualMode(bool on);
    void setVirtualRowSource(GridSheet::RowSource source);
    void setVirtualBufferRows(int rows);
    void refreshVirtualRows();

    // ---- Printing ------------------------------------------------------------------------------
    // The print settings the print code and the preview read and write (GridPrint.h lays the
    // grid out on pages).
    GridPrintSettings& printSettings() { return m_print; }
    const GridPrintSettings& printSettings() const { return m_print; }

    // The table view inside (tests and rendering only).
    QTableView* view() const;

signals:
    // A click, double click or right click on a cell (headers included: row 0, column 0, and
    // (0, 0) for the corner).
    void clicked(int col, int row);
    void doubleClicked(int col, int row);
    void rightClicked(int col, int row, QPoint globalPos);
    // The user changed the text of a cell (typed, picked a list entry, ticked a box, cleared
    // it with Delete).
    void cellChanged(int col, int row);
    // The user changed the text being edited in a cell (each keystroke or spin step, before
    // the edit ends and cellChanged follows).
    void editChanged(int col, int row);
    // The user ended the edit of a decimal or whole-number cell (spin buttons or not) with a text
    // it does not take (no number, an exponent, more decimals than it keeps, any in a whole-number
    // cell, beyond its bounds; vb::TypedCellNumber; a decimal cell of any size refuses only what
    // is no number or beyond its bounds): the cell keeps its text. Raised once the edit
    // has ended, for the dialog's message.
    void editRefused(int col, int row);
    // The drop-down list of a list cell closed: the index of the entry the user picked, -1 when
    // the list closed without a pick.
    void comboCloseUp(int col, int row, int newIndex);
    // A button cell was pressed, or a check box cell clicked.
    void buttonClicked(int col, int row);
    // The active cell moved from (col, row) to (newCol, newRow) (-1 and -1 when it left
    // every cell).
    void activeCellChanged(int col, int row, int newCol, int newRow);
    // A key was pressed while the grid had the focus (before the grid acts on it).
    void keyPressed(int key, Qt::KeyboardModifiers modifiers);
    // The mouse moved over the grid.
    void mouseMoved();

private:
    friend class grid_detail::GridModel;
    friend class grid_detail::GridTableView;
    friend class grid_detail::GridDelegate;

    // Repaints (or notes for the next redraw) a block of cells, header cells included.
    void cellsChanged(const GridRange& range);
    // Runs a change of the sheet's shape or whole contents as a model reset, then applies
    // sizes, hidden flags and the look to the view again.
    template <class Fn>
    void reshape(Fn change);
    // Gives a format to the sheet and repaints what it covers.
    template <class V, class A>
    void applyFormat(void (GridSheet::*set)(const GridRange&, V), const GridRange& range, A&& value);
    // Changes a grid-wide setting of the sheet and shows it.
    template <class V>
    void applyLook(void (GridSheet::*set)(V), V value);
    // Applies what the sheet says about sizes, hidden columns and rows, frozen counts, headers
    // and colours to the view.
    void syncView();
    void syncLook();
    void syncColumns();
    void applyAutoSize();
    double charWidth() const;
    int defaultRowPixels() const;
    // The view's section sizes changed by the user: kept in the sheet.
    void userResizedColumn(int section, int pixels);
    void userResizedRow(int section, int pixels);
    void changeEvent(QEvent* event) override;
    // The user's change of a cell's text (from the editors); raises cellChanged.
    void userSetText(int col, int row, const QString& text);
    // Widens the column of a decimal or whole-number cell to its text when that does not fit.
    void widenToNumber(int col, int row);

    GridSheet m_sheet;
    grid_detail::GridModel* m_model = nullptr;
    grid_detail::GridTableView* m_view = nullptr;
    grid_detail::GridDelegate* m_delegate = nullptr;
    GridPrintSettings m_print;
    TextTipHandler m_tipHandler;
    int m_tipDelay = 500;
    int m_col = 1;
    int m_row = 1;
    bool m_redraw = true;
    bool m_dirty = false;
    bool m_fetching = false;
    bool m_syncing = false;
    bool m_autoSize = false;
    bool m_retainSelection = true;
    // Refused edits whose editRefused is still to come.
    int m_refusalsToTell = 0;
    bool m_userResizeCols = true;
    bool m_userResizeRows = true;
    GridSelection m_selection = GridSelection::Block;
    CalendarNames m_calendarNames;
};

} // namespace platform
