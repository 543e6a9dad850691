/*
 * Keeps a sheet of cells and a Qt table view in step. A setter changes m_sheet first, then either
 * notifies the model of the touched cells or pushes sizes, hidden flags, fonts and colours into
 * the view, so the sheet stays the source the view is rebuilt from. Columns and rows count from 1
 * here, with 0 for the headers, while the view and model count from 0, hence the many +1 and -1.
 * m_syncing marks size changes made by this code, so that the headers' resize signals are not
 * written back as the user's. m_redraw, m_dirty and m_fetching decide whether a cell change is
 * notified now, later or not at all.
 */
#include "platform/grid/Grid.h"

#include "platform/grid/GridViewParts.h"
#include "platform/screen/Twips.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

namespace platform {

using namespace grid_detail;

namespace {

// Pixels between a text and the edges of its cell, on both sides together.
constexpr int kTextMarginX = 8;
// Pixels added to the height of the text, so a font 16 pixels high gives a default row of 20.
constexpr int kTextMarginY = 4;

} // namespace

// The model and delegate are in place before the view is set up, and syncView() comes last because
// it reads the model, the sheet and the view's headers together.
Grid::Grid(QWidget* parent) : QWidget(parent)
{
    m_model = new GridModel(this);
    m_delegate = new GridDelegate(this);
    m_view = new GridTableView(this);
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // Focus given to the grid goes on to the view, which handles the keys.
    setFocusProxy(m_view);

    connect(m_view, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { emit clicked(i.column() + 1, i.row() + 1); });
    connect(m_view, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { emit doubleClicked(i.column() + 1, i.row() + 1); });
    // The header sends this signal for resizes made by code as well; userResizedColumn() and
    // userResizedRow() sort those out through m_syncing.
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) { userResizedColumn(section, size); });
    connect(m_view->verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) { userResizedRow(section, size); });
    setSelectionPolicy(GridSelection::Block);
    syncView();
}

// Left to Qt, the children would be deleted in the base class destructor, after the grid's own
// members are gone, so they are deleted by hand here.
Grid::~Grid()
{
    // The view reads the sheet until it is gone; it must go before the sheet does.
    delete m_view;
    delete m_delegate;
    delete m_model;
}

QTableView* Grid::view() const { return m_view; }

// ---- Redraw and notifications ----------------------------------------------------------------

void Grid::setRedraw(bool on)
{
    if (on == m_redraw)
        return;
    m_redraw = on;
    setUpdatesEnabled(on);
    // However many cells changed while redraw was off, one notification for the whole grid makes
    // up for them.
    if (on && m_dirty) {
        m_dirty = false;
        m_model->notifyAll();
    }
}

// Each change of cell content or format ends here, after the sheet has the new value, because a
// notified view reads the cells again.
void Grid::cellsChanged(const GridRange& range)
{
    if (m_fetching)
        return; // the rows being fetched are painted right after
    if (!m_redraw) {
        // The range need not be kept: setRedraw(true) notifies all cells.
        m_dirty = true;
        return;
    }
    m_model->notifyCells(range);
}

// Runs a change that can touch any part of the sheet between the model's begin and end calls.
// Sizes, hidden flags and frozen counts are then applied anew by syncView(), which must wait until
// the model has its final shape.
template <class Fn>
void Grid::reshape(Fn change)
{
    m_model->beginReshape();
    change();
    m_model->endReshape();
    syncView();
}

// ---- Shape ---------------------------------------------------------------------------------------

void Grid::setMaxCols(int cols)
{
    // A count out of range is clamped, not refused: -5 becomes 0.
    cols = std::clamp(cols, 0, GridSheet::kMaxCols);
    // The sheet is changed inside the function handed to the model, along with the old and the new
    // count, so the model can surround the change with its own steps. When it answers false, the
    // view is left as it is.
    if (!m_model->resizeAxis(Qt::Horizontal, maxCols(), cols, [&] { m_sheet.setMaxCols(cols); }))
        return;
    // Added columns start with the header's default width, so stored widths and hidden flags have
    // to be applied again.
    syncColumns();
    m_view->setFrozen(frozenCols(), frozenRows());
    applyAutoSize();
}

void Grid::setMaxRows(int rows)
{
    rows = std::clamp(rows, 0, GridSheet::kMaxRows);
    if (!m_model->resizeAxis(Qt::Vertical, maxRows(), rows, [&] { m_sheet.setMaxRows(rows); }))
        return;
    m_view->setFrozen(frozenCols(), frozenRows());
    applyAutoSize();
}

void Grid::reset()
{
    // The sheet's reset does not reach the members of the grid itself; those below are put back
    // one by one.
    reshape([this] { m_sheet.reset(); });
    m_print = {};
    m_col = 1;
    m_row = 1;
}

// ---- Texts and values -----------------------------------------------------------------------------

void Grid::setText(int col, int row, const QString& text)
{
    m_sheet.setText(col, row, text);
    // Must follow the store, since it measures the text the sheet now holds, and precede the
    // notification, so the cell is painted at its final width.
    widenToNumber(col, row);
    cellsChanged({col, row});
}

// Widens a column until a number in it is shown whole; it never narrows one. Header cells, virtual
// grids, cells of other kinds and texts with line breaks are left alone.
void Grid::widenToNumber(int col, int row)
{
    if (col < 1 || row < 1 || col > maxCols() || row > maxRows() || isVirtual())
        return;
    const CellKind kind = cellType(col, row).kind;
    if (kind != CellKind::Number && kind != CellKind::Integer)
        return;
    const QString text = m_sheet.text(col, row);
    if (text.contains(u'\n') || textFits(col, row, text))
        return;
    // One pixel more than textFits() asks for absorbs rounding. A text of 60 pixels gives 60 + 8 +
    // 1 = 69; with a character width of 7 that is stored as about 9.86 and comes back as 69
    // pixels, enough for the 68 needed.
    const int pixels = QFontMetrics(cellFont(cellInfo(col, row))).horizontalAdvance(text) + kTextMarginX + 1;
    setColWidth(col, pixels / charWidth());
}

void Grid::clearText(const GridRange& range)
{
    m_sheet.clearText(range);
    cellsChanged(range);
}

// Without a selection the current cell is cleared instead; without a current cell nothing happens.
// A selection may consist of several ranges, and each is cleared by itself.
void Grid::clearSelectedText()
{
    const QItemSelection selection = m_view->selectionModel()->selection();
    if (selection.isEmpty()) {
        if (activeCol() > 0)
            clearText({activeCol(), activeRow()});
        return;
    }
    for (const QItemSelectionRange& r : selection)
        clearText(GridRange::block(r.left() + 1, r.top() + 1, r.right() + 1, r.bottom() + 1));
}

void Grid::setCheckValue(int col, int row, int value)
{
    m_sheet.setCheckValue(col, row, value);
    cellsChanged({col, row});
}

void Grid::setComboIndex(int col, int row, int index)
{
    m_sheet.setComboIndex(col, row, index);
    cellsChanged({col, row});
}

// Unlike setText(), this reports the change with cellChanged, and only when the text really
// differs. The signal comes last, so a receiver finds the new text and column width in place.
void Grid::userSetText(int col, int row, const QString& text)
{
    if (m_sheet.text(col, row) == text)
        return;
    m_sheet.setText(col, row, text);
    widenToNumber(col, row);
    cellsChanged({col, row});
    emit cellChanged(col, row);
}

// ---- Formats ---------------------------------------------------------------------------------------

template <class V, class A>
void Grid::applyFormat(void (GridSheet::*set)(const GridRange&, V), const GridRange& range, A&& value)
{
    (m_sheet.*set)(range, std::forward<A>(value));
    cellsChanged(range);
}

// None of these setters adjusts a column width or row height. A larger font may need a call of
// setRowHeight(), and a change to a number type does not widen the column for a text already
// there.
void Grid::setForeColor(const GridRange& range, OleColor color) { applyFormat(&GridSheet::setForeColor, range, color); }
void Grid::setBackColor(const GridRange& range, OleColor color) { applyFormat(&GridSheet::setBackColor, range, color); }
void Grid::setFontName(const GridRange& range, const QString& name) { applyFormat(&GridSheet::setFontName, range, name); }
void Grid::setFontSize(const GridRange& range, double points) { applyFormat(&GridSheet::setFontSize, range, points); }
void Grid::setFontBold(const GridRange& range, bool on) { applyFormat(&GridSheet::setFontBold, range, on); }
void Grid::setFontItalic(const GridRange& range, bool on) { applyFormat(&GridSheet::setFontItalic, range, on); }
void Grid::setFontUnderline(const GridRange& range, bool on) { applyFormat(&GridSheet::setFontUnderline, range, on); }
void Grid::setHAlign(const GridRange& range, HAlign align) { applyFormat(&GridSheet::setHAlign, range, align); }
void Grid::setVAlign(const GridRange& range, VAlign align) { applyFormat(&GridSheet::setVAlign, range, align); }
void Grid::setLocked(const GridRange& range, bool locked) { applyFormat(&GridSheet::setLocked, range, locked); }
void Grid::setCellType(const GridRange& range, const CellType& type) { applyFormat(&GridSheet::setCellType, range, type); }
void Grid::setBorder(const GridRange& range, const CellBorder& border) { applyFormat(&GridSheet::setBorder, range, border); }

// ---- Headers and look -----------------------------------------------------------------------------

void Grid::setColHeaderLabels(HeaderLabels labels)
{
    m_sheet.setColHeaderLabels(labels);
    cellsChanged(GridRange::row(0));
}

void Grid::setRowHeaderLabels(HeaderLabels labels)
{
    m_sheet.setRowHeaderLabels(labels);
    cellsChanged(GridRange::column(0));
}

// Settings of the whole grid rather than of cells: they bypass cellsChanged() and m_dirty, and
// syncLook() applies them to the view at once.
template <class V>
void Grid::applyLook(void (GridSheet::*set)(V), V value)
{
    (m_sheet.*set)(value);
    syncLook();
}

void Grid::setColHeadersShown(bool shown) { applyLook(&GridSheet::setColHeadersShown, shown); }
void Grid::setRowHeadersShown(bool shown) { applyLook(&GridSheet::setRowHeadersShown, shown); }
void Grid::setHeaderColor(OleColor color) { applyLook(&GridSheet::setHeaderColor, color); }
void Grid::setAreaColor(OleColor color) { applyLook(&GridSheet::setAreaColor, color); }
void Grid::setGridLinesShown(bool shown) { applyLook(&GridSheet::setGridLinesShown, shown); }
void Grid::setGridColor(OleColor color) { applyLook(&GridSheet::setGridColor, color); }

void Grid::setGridFont(const QString& name, double points)
{
    m_sheet.setFont(name, points);
    // Column widths are counted in characters of this font and the default row height comes from
    // it, so all sizes are worked out again. A width of 10 is 70 pixels with a "0" of 7 pixels and
    // 90 with one of 9.
    syncView();
}

// Starts from the widget's own font; an empty name or a size of 0 or less in the sheet leaves that
// part as the widget has it.
QFont Grid::gridFont() const
{
    QFont f = font();
    if (!m_sheet.fontName().isEmpty())
        f.setFamily(m_sheet.fontName());
    if (m_sheet.fontSize() > 0)
        f.setPointSizeF(m_sheet.fontSize());
    return f;
}

// Name and size fall back to the grid's font when the cell has none, but bold, italic and
// underline always come from the cell, so a cell without them is plain even if the grid's font is
// bold.
QFont Grid::cellFont(const GridCellInfo& info) const
{
    QFont f = gridFont();
    if (!info.fontName.isEmpty())
        f.setFamily(info.fontName);
    if (info.fontSize > 0)
        f.setPointSizeF(info.fontSize);
    f.setBold(info.bold);
    f.setItalic(info.italic);
    f.setUnderline(info.underline);
    return f;
}

// The grid's font falls back to the widget's, and sheet colours are resolved against its palette,
// so a change of either alters what the view must show.
void Grid::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        syncView();
}

// ---- Sizes -------------------------------------------------------------------------------------------

double Grid::charWidth() const
{
    // The unit of column widths: the advance of "0" in the grid's font. The fallback keeps the
    // divisions by it from dividing by zero.
    const double w = QFontMetricsF(gridFont()).horizontalAdvance(u'0');
    return w > 0 ? w : 7.0;
}

int Grid::defaultRowPixels() const { return QFontMetrics(gridFont()).height() + kTextMarginY; }

int Grid::colWidthToPixels(double width) const { return static_cast<int>(std::lround(width * charWidth())); }

// Heights are in points, so 15 points at 96 dpi give 20 pixels. A negative height means none was
// set and gives the default; 0 is a real height of no pixels.
int Grid::rowHeightToPixels(double height) const
{
    if (height < 0)
        return defaultRowPixels();
    return static_cast<int>(std::lround(height * logicalDpiY() / 72.0));
}

// Rounded to whole pixels before the conversion, so the result matches what is on screen and is a
// multiple of twipsPerPixel().
int Grid::colWidthToTwips(double width) const { return colWidthToPixels(width) * twipsPerPixel(); }
int Grid::rowHeightToTwips(double height) const { return rowHeightToPixels(height) * twipsPerPixel(); }

// Never hands out the sheet's negative "not set" value: the default is converted back to points,
// 20 pixels at 96 dpi becoming 15.
double Grid::rowHeight(int row) const
{
    const double h = m_sheet.rowHeight(row);
    return h >= 0 ? h : defaultRowPixels() * 72.0 / logicalDpiY();
}

// Column -1 stands for the default width and 0 for the row headers; other numbers outside the grid
// are ignored.
void Grid::setColWidth(int col, double width)
{
    if (col < -1 || col > maxCols())
        return;
    m_sheet.setColWidth(col, width);
    // The default affects all columns without a width of their own, and the row header's width is
    // set in syncLook(), so both need the wider update.
    if (col == -1 || col == 0)
        syncColumns();
    else {
        // Without the flag the resize signal would store the rounded width over the exact one:
        // 8.43 at 7 pixels a character is 59 pixels, which would come back as about 8.4286.
        m_syncing = true;
        m_view->horizontalHeader()->resizeSection(col - 1, colWidthToPixels(m_sheet.colWidth(col)));
        m_syncing = false;
    }
    applyAutoSize();
}

// Row -1 stands for the default height and 0 for the column headers. In a virtual grid the height
// of a single row reaches the sheet but not the view, whose rows stay uniform.
void Grid::setRowHeight(int row, double height)
{
    if (row < -1 || row > maxRows())
        return;
    m_sheet.setRowHeight(row, height);
    m_syncing = true;
    if (row == -1) {
        m_view->verticalHeader()->setDefaultSectionSize(rowHeightToPixels(m_sheet.defaultRowHeight()));
    } else if (row == 0) {
        m_view->horizontalHeader()->setFixedHeight(rowHeightToPixels(height));
    } else if (!isVirtual()) {
        m_view->verticalHeader()->resizeSection(row - 1, rowHeightToPixels(height));
    }
    m_syncing = false;
    applyAutoSize();
}

// The widest line decides, and an exact fit counts: 60 pixels of text fit a column of 68.
bool Grid::textFits(int col, int row, const QString& text) const
{
    const QFontMetrics fm(cellFont(cellInfo(col, row)));
    int w = 0;
    for (const QString& line : text.split(u'\n'))
        w = std::max(w, fm.horizontalAdvance(line));
    return w + kTextMarginX <= colWidthToPixels(colWidth(col));
}

QString Grid::shownText(int col, int row) const
{
    if (col < 0 || row < 0 || col > maxCols() || row > maxRows())
        return {};
    const GridCellInfo info = cellInfo(col, row);
    const bool header = col == 0 || row == 0;
    const QString text = header ? headerLabel(col, row) : info.displayText();
    // Column 0 has no section in the horizontal header, so its width is that of the vertical
    // header itself.
    int width = col == 0 ? m_view->verticalHeader()->width() : m_view->horizontalHeader()->sectionSize(col - 1);
    // The button of a list cell takes its room from the text. Only body cells get here, so row - 1
    // is a valid section.
    if (!header && info.kind() == CellKind::ComboList)
        width -= comboButtonWidth(m_view->verticalHeader()->sectionSize(row - 1));
    return fittedText(text, cellFont(info), width);
}

// Gives the width in characters of the grid's font. Only the header and the rows stored in the
// sheet are measured, which spares a walk over all rows; a column without any content gives 0.
double Grid::maxTextColWidth(int col) const
{
    if (col < 0 || col > maxCols())
        return 0;
    int widest = 0;
    auto measure = [&](int row) {
        const GridCellInfo info = cellInfo(col, row);
        const QString shown = row == 0 || col == 0 ? headerLabel(col, row) : info.displayText();
        const QFontMetrics fm(cellFont(info));
        int w = 0;
        for (const QString& line : shown.split(u'\n'))
            w = std::max(w, fm.horizontalAdvance(line));
        // The extra counts even without text: an empty check box cell needs 0 + 16 + 8 = 24
        // pixels. A picture is not added to the text's width; the wider of the two decides.
        switch (info.kind()) {
        case CellKind::ComboList: w += 16; break;
        case CellKind::CheckBox: w += 16; break;
        case CellKind::Picture: w = std::max(w, info.type->image.width()); break;
        default: break;
        }
        // An empty cell adds no margin, so an empty column stays at 0 instead of 8 pixels.
        if (w > 0)
            widest = std::max(widest, w + kTextMarginX);
    };
    measure(0);
    if (col == 0) {
        m_sheet.forEachStoredRow(measure);
        // Row numbers shown for rows without a header text of their own.
        if (m_sheet.rowHeaderLabels() == HeaderLabels::Numbers)
            widest = std::max(widest, QFontMetrics(gridFont()).horizontalAdvance(QString::number(maxRows())) + kTextMarginX);
    } else {
        m_sheet.forEachStoredRow(measure);
    }
    return widest / charWidth();
}

// Unlike the width, the height has a floor: an empty row gives the default height. The row header
// in column 0 is measured along with the cells.
double Grid::maxTextRowHeight(int row) const
{
    if (row < 0 || row > maxRows())
        return 0;
    int tallest = defaultRowPixels();
    for (int c = 0; c <= maxCols(); ++c) {
        const GridCellInfo info = cellInfo(c, row);
        const QString shown = row == 0 || c == 0 ? headerLabel(c, row) : info.displayText();
        const QFontMetrics fm(cellFont(info));
        // A text with one line break has two lines; with a line spacing of 16 that makes 2 * 16 +
        // 4 = 36 pixels, or 27 points at 96 dpi.
        const int lines = static_cast<int>(shown.count(u'\n')) + 1;
        tallest = std::max(tallest, lines * fm.lineSpacing() + kTextMarginY);
        if (info.kind() == CellKind::Picture)
            tallest = std::max(tallest, info.type->image.height() + 2);
    }
    return tallest * 72.0 / logicalDpiY();
}

void Grid::setAutoSize(bool on)
{
    m_autoSize = on;
    applyAutoSize();
}

// The size at which all cells show without scrolling. length() sums the sections, including those
// scrolled out of sight, and a hidden one adds nothing.
QSize Grid::cellsSize() const
{
    const QHeaderView* h = m_view->horizontalHeader();
    const QHeaderView* v = m_view->verticalHeader();
    const int frame = 2 * m_view->frameWidth();
    // isVisible() is false as long as the grid itself is not on screen, so the sheet's setting is
    // asked too.
    const int w = frame + (v->isVisible() || rowHeadersShown() ? v->width() : 0) + h->length();
    const int hh = frame + (colHeadersShown() ? h->height() : 0) + v->length();
    return {w, hh};
}

QSize Grid::fittingSize(const QSize& limit) const
{
    QSize size = cellsSize();
    const int bar = m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_view);
    bool wide = false;
    bool tall = false;
    // A scroll bar in one direction takes room from the other, which may need one then too.
    for (int pass = 0; pass < 2; ++pass) {
        // The flags let each bar count once. Cells of 195 x 300 in a limit of 200 x 200 with bars
        // of 16 overflow only in height at first; the vertical bar makes the width 211, and the
        // second pass then finds that too wide.
        if (!wide && size.width() > limit.width()) {
            wide = true;
            size.rheight() += bar;
        }
        if (!tall && size.height() > limit.height()) {
            tall = true;
            size.rwidth() += bar;
        }
    }
    return size.boundedTo(limit);
}

// Starts at the row headers and never narrows a column. Hidden columns keep their stored width.
void Grid::widenColsToText()
{
    for (int c = 0; c <= maxCols(); ++c) {
        if (!isColHidden(c))
            setColWidth(c, std::max(colWidth(c), maxTextColWidth(c)));
    }
}

// Has to run after the view has its new sizes, because cellsSize() reads them from the headers. No
// limit applies here, unlike in fittingSize().
void Grid::applyAutoSize()
{
    if (m_autoSize)
        resize(cellsSize());
}

// Only records the width, as the view already shows it: 70 pixels at 7 a character are stored as
// 10.
void Grid::userResizedColumn(int section, int pixels)
{
    // Hiding a column reports a size of 0; that is no width of the column.
    if (!m_syncing && pixels > 0 && !m_view->isColumnHidden(section))
        m_sheet.setColWidth(section + 1, pixels / charWidth());
}

void Grid::userResizedRow(int section, int pixels)
{
    // Virtual rows share one height, so none is stored for them.
    if (!m_syncing && pixels > 0 && !isVirtual() && !m_view->isRowHidden(section))
        m_sheet.setRowHeight(section + 1, pixels * 72.0 / logicalDpiY());
}

// ---- Hidden and frozen -------------------------------------------------------------------------------

void Grid::setColHidden(int col, bool hidden)
{
    m_sheet.setColHidden(col, hidden);
    // Hiding and showing change section sizes, and the signals for that must not reach the stored
    // widths.
    m_syncing = true;
    // Column 0 is the vertical header, whose visibility syncLook() sets.
    if (col == 0)
        syncLook();
    else if (col >= 1 && col <= maxCols())
        m_view->setColumnHidden(col - 1, hidden);
    m_syncing = false;
    applyAutoSize();
}

void Grid::setRowHidden(int row, bool hidden)
{
    m_sheet.setRowHidden(row, hidden);
    m_syncing = true;
    // The view follows the sheet's answer rather than the argument, so the two cannot disagree.
    if (row >= 1 && row <= maxRows() && !isVirtual())
        m_view->setRowHidden(row - 1, m_sheet.isRowHidden(row));
    m_syncing = false;
    applyAutoSize();
}

void Grid::setFrozenCols(int count)
{
    m_sheet.setFrozenCols(count);
    m_view->setFrozen(frozenCols(), frozenRows());
}

void Grid::setFrozenRows(int count)
{
    m_sheet.setFrozenRows(count);
    m_view->setFrozen(frozenCols(), frozenRows());
}

// ---- Applying the sheet to the view ---------------------------------------------------------------------

void Grid::syncLook()
{
    QPalette pal = m_view->palette();
    pal.setColor(QPalette::Base, toQColor(m_sheet.areaColor(), palette()));
    m_view->setPalette(pal);
    const QFont f = gridFont();
    m_view->setFont(f);
    m_view->horizontalHeader()->setFont(f);
    m_view->verticalHeader()->setFont(f);
    m_view->horizontalHeader()->setVisible(m_sheet.colHeadersShown());
    // The row headers can go in two ways, by their own setting or by hiding column 0.
    m_view->verticalHeader()->setVisible(m_sheet.rowHeadersShown() && !m_sheet.isColHidden(0));

    QHeaderView* v = m_view->verticalHeader();
    // A fixed width sets both minimum and maximum, so without a stored width both bounds must be
    // released or an earlier fixed width would stay. The header height below works the same way.
    if (m_sheet.hasColWidth(0)) {
        v->setFixedWidth(colWidthToPixels(m_sheet.colWidth(0)));
    } else {
        v->setMinimumWidth(0);
        v->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    QHeaderView* h = m_view->horizontalHeader();
    if (m_sheet.rowHeight(0) >= 0) {
        h->setFixedHeight(rowHeightToPixels(m_sheet.rowHeight(0)));
    } else {
        h->setMinimumHeight(0);
        h->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    h->setSectionResizeMode(m_userResizeCols ? QHeaderView::Interactive : QHeaderView::Fixed);
    v->setSectionResizeMode(m_userResizeRows && !isVirtual() ? QHeaderView::Interactive : QHeaderView::Fixed);
    // Clicks on row headers are taken only where whole rows can be selected.
    v->setSectionsClickable(m_selection == GridSelection::Rows || m_selection == GridSelection::MultiRows);
    // Grid lines and header colours are kept in the sheet, where the view does not notice a
    // change, so all three areas are repainted explicitly.
    m_view->viewport()->update();
    h->viewport()->update();
    v->viewport()->update();
}

void Grid::syncColumns()
{
    m_syncing = true;
    QHeaderView* h = m_view->horizontalHeader();
    // Comes before the loop because it resizes the columns, including those with a width of their
    // own, which the loop then restores.
    h->setDefaultSectionSize(colWidthToPixels(m_sheet.colWidth(-1)));
    for (int c = 1; c <= maxCols(); ++c) {
        if (m_sheet.hasColWidth(c))
            h->resizeSection(c - 1, colWidthToPixels(m_sheet.colWidth(c)));
        m_view->setColumnHidden(c - 1, m_sheet.isColHidden(c));
    }
    m_syncing = false;
    syncLook();
}

void Grid::syncView()
{
    syncColumns();
    // Set again because syncColumns() has cleared it on return.
    m_syncing = true;
    QHeaderView* v = m_view->verticalHeader();
    // Setting the default size resizes every row, which a virtual grid of millions of rows
    // feels; the rows' own heights are set again below.
    const int rowPixels = rowHeightToPixels(m_sheet.defaultRowHeight());
    if (v->defaultSectionSize() != rowPixels)
        v->setDefaultSectionSize(rowPixels);
    if (!isVirtual()) {
        m_sheet.forEachStoredRow([&](int r) {
            if (m_sheet.rowHeight(r) >= 0)
                v->resizeSection(r - 1, rowHeightToPixels(m_sheet.rowHeight(r)));
            if (m_sheet.isRowHidden(r))
                m_view->setRowHidden(r - 1, true);
        });
    }
    m_syncing = false;
    m_view->setFrozen(frozenCols(), frozenRows());
    applyAutoSize();
}

// ---- User interaction ---------------------------------------------------------------------------------

void Grid::setSelectionPolicy(GridSelection policy)
{
    // Stored first, since syncLook() at the end reads it to decide whether row headers can be
    // clicked.
    m_selection = policy;
    switch (policy) {
    case GridSelection::None: m_view->setSelectionMode(QAbstractItemView::NoSelection); break;
    case GridSelection::Single: m_view->setSelectionMode(QAbstractItemView::SingleSelection); break;
    case GridSelection::Block: m_view->setSelectionMode(QAbstractItemView::ContiguousSelection); break;
    case GridSelection::Rows: m_view->setSelectionMode(QAbstractItemView::SingleSelection); break;
    case GridSelection::MultiRows: m_view->setSelectionMode(QAbstractItemView::ExtendedSelection); break;
    }
    // Single and Rows share the single selection mode; only this behaviour makes a click take the
    // whole row.
    const bool rows = policy == GridSelection::Rows || policy == GridSelection::MultiRows;
    m_view->setSelectionBehavior(rows ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    syncLook();
}

// The smallest block around everything selected, or the current cell when nothing is. With rows 2
// and 5 selected in a grid of 4 columns it spans columns 1 to 4 and rows 2 to 5, rows 3 and 4
// included.
std::optional<GridRange> Grid::selectedBlock() const
{
    const QItemSelection selection = m_view->selectionModel()->selection();
    if (selection.isEmpty()) {
        if (activeCol() <= 0)
            return std::nullopt;
        return GridRange(activeCol(), activeRow());
    }
    int left = selection.first().left(), right = selection.first().right();
    int top = selection.first().top(), bottom = selection.first().bottom();
    for (const QItemSelectionRange& r : selection) {
        left = std::min(left, r.left());
        right = std::max(right, r.right());
        top = std::min(top, r.top());
        bottom = std::max(bottom, r.bottom());
    }
    return GridRange::block(left + 1, top + 1, right + 1, bottom + 1);
}

void Grid::setSelectedBlock(const GridRange& block)
{
    const int c1 = block.allColumns() ? 1 : block.col1;
    const int c2 = block.allColumns() ? maxCols() : block.col2;
    const int r1 = block.allRows() ? 1 : block.row1;
    const int r2 = block.allRows() ? maxRows() : block.row2;
    const QModelIndex tl = m_model->index(r1 - 1, c1 - 1);
    const QModelIndex br = m_model->index(r2 - 1, c2 - 1);
    // A block reaching outside the grid, or any block in an empty one, has an invalid corner and
    // leaves the selection unchanged.
    if (!tl.isValid() || !br.isValid())
        return;
    // Moving the current cell first, without touching the selection, lets the next call replace
    // the old selection in a single step.
    m_view->selectionModel()->setCurrentIndex(tl, QItemSelectionModel::NoUpdate);
    m_view->selectionModel()->select(QItemSelection(tl, br), QItemSelectionModel::ClearAndSelect);
}

QList<int> Grid::selectedRows() const
{
    QList<int> rows;
    for (const QItemSelectionRange& r : m_view->selectionModel()->selection())
        for (int row = r.top(); row <= r.bottom(); ++row)
            rows.append(row + 1);
    // Ranges side by side list the same row more than once, and unique() drops only neighbouring
    // duplicates, so the sort has to come first: 3, 2, 3 becomes 2, 3.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void Grid::clearSelection()
{
    m_view->selectionModel()->clearSelection();
}

void Grid::setRetainSelection(bool on)
{
    m_retainSelection = on;
    m_view->viewport()->update();
}

// 0 means there is no current cell; real columns start at 1.
int Grid::activeCol() const
{
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.column() + 1 : 0;
}

int Grid::activeRow() const
{
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

void Grid::setActiveCell(int col, int row)
{
    const QModelIndex i = m_model->index(row - 1, col - 1);
    if (!i.isValid())
        return;
    // Goes through the view, so the selection follows as the selection mode lays down.
    m_view->setCurrentIndex(i);
    m_view->scrollTo(i);
}

bool Grid::endEdit()
{
    m_view->endEdit();
    // Read only after the view has ended the edit; the answer is true just when no refusal is
    // counted.
    return m_refusalsToTell == 0;
}

void Grid::setUserResize(bool columns, bool rows)
{
    m_userResizeCols = columns;
    m_userResizeRows = rows;
    syncLook();
}

// Copies the surrounding block, so unselected rows between selected ones go along. With neither
// selection nor current cell the clipboard keeps its content.
void Grid::copySelectionToClipboard() const
{
    if (const std::optional<GridRange> block = selectedBlock())
        QGuiApplication::clipboard()->setText(clipText(*block));
}

void Grid::sortRows(int keyCol, bool ascending, int firstRow, int lastRow)
{
    reshape([&] { m_sheet.sortRows(keyCol, ascending, firstRow, lastRow); });
}

// Scrolls without moving the current cell. Header positions count as the first column or row, so
// column 0, row 20 shows column 1 of row 20.
void Grid::showCell(int col, int row)
{
    const QModelIndex i = m_model->index(std::max(row, 1) - 1, std::max(col, 1) - 1);
    if (i.isValid())
        m_view->scrollTo(i);
}

// ---- Tips ------------------------------------------------------------------------------------------------

void Grid::setTextTipDelay(int ms)
{
    m_tipDelay = std::max(ms, 0);
    m_view->setTipDelay(m_tipDelay);
}

TextTip Grid::textTip(int col, int row) const { return m_tipHandler ? m_tipHandler(col, row) : TextTip{}; }

// ---- Files ------------------------------------------------------------------------------------------------

bool Grid::loadTabFile(const QString& path)
{
    // The view is rebuilt whether or not the load succeeds, since the result is known only inside
    // the reshape.
    bool ok = false;
    reshape([&] { ok = m_sheet.loadTabFile(path); });
    return ok;
}

bool Grid::loadFromFile(const QString& path)
{
    bool ok = false;
    reshape([&] { ok = m_sheet.loadFromFile(path); });
    return ok;
}

bool Grid::loadFrom(QIODevice& device)
{
    bool ok = false;
    reshape([&] { ok = m_sheet.loadFrom(device); });
    return ok;
}

// ---- Virtual rows ------------------------------------------------------------------------------------------

void Grid::setVirtualMode(bool on)
{
    if (on == isVirtual())
        return;
    reshape([&] { m_sheet.setVirtualMode(on); });
}

void Grid::setVirtualRowSource(GridSheet::RowSource source)
{
    if (!source) {
        // An empty source is passed on as empty; wrapped in the function below it would look like
        // a usable one and fail when called.
        m_sheet.setVirtualRowSource({});
    } else {
        m_sheet.setVirtualRowSource([this, source = std::move(source)](int first, int last) {
            // While the source runs, the texts it sets must not notify the view, which is what
            // m_fetching tells cellsChanged(). The earlier value is kept so that a nested fetch
            // does not clear the flag for the outer one.
            const bool outer = m_fetching;
            m_fetching = true;
            // A destructor puts the flag back, so it is restored even if the source throws.
            struct Restore {
                bool& flag;
                bool value;
                ~Restore() { flag = value; }
            } restore{m_fetching, outer};
            source(first, last);
        });
    }
    refreshVirtualRows();
}

void Grid::setVirtualBufferRows(int rows)
{
    m_sheet.setVirtualBufferRows(rows);
    refreshVirtualRows();
}

// The row headers are a separate area and may show labels of the fetched rows, so they are
// repainted along with the cells.
void Grid::refreshVirtualRows()
{
    m_sheet.refreshVirtualRows();
    m_view->viewport()->update();
    m_view->verticalHeader()->viewport()->update();
}

} // namespace platform
