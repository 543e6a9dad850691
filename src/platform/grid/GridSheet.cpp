/*
 * Keeps the cells, formats and sizes of one sheet in a SheetData that the GridSheet methods work
 * on. Rows live either in an ordered map of the rows that were touched or, on a virtual sheet, in
 * a window of rows that a source callback fills when a read falls outside it. Formats are written
 * by apply into the coarsest layer that fits the range, each with a stamp, and read by latest,
 * which takes the highest stamp among the layers reaching a cell. Reading a virtual row can run
 * the source and replace the window, which ends pointers to its rows.
 */
#include "platform/grid/GridSheet.h"

#include "platform/grid/GridSheetData.h"
#include "platform/grid/TabFile.h"

#include <algorithm>

namespace platform {

using namespace grid_detail;

// ---------------------------------------------------------------------------------------------
// Rows of the two backings.

namespace grid_detail {

// Looks a row up without creating it; null means out of range or nothing stored. On a virtual
// sheet a miss runs the source through bufferAround, which destroys the rows held before, so a
// pointer from an earlier call may not be kept across this one.
const RowData* SheetData::findRow(int r)
{
    if (r < 1 || r > maxRows)
        return nullptr;
    if (!isVirtual) {
        const auto it = rows.find(r);
        return it != rows.end() ? it->second.get() : nullptr;
    }
    if (r < bufferFirst || r >= bufferFirst + static_cast<int>(buffer.size()))
        bufferAround(r);
    // Computed after the fill, because bufferAround moves bufferFirst. The bounds are tested again
    // since no fill happens without a source or while one is already running.
    const int i = r - bufferFirst;
    return i >= 0 && i < static_cast<int>(buffer.size()) ? buffer[i].get() : nullptr;
}

// Creates the row's storage on demand. On a virtual sheet it never fetches: a row outside the
// window gives null, which callers have to expect.
RowData* SheetData::touchRow(int r)
{
    if (r < 1 || r > maxRows)
        return nullptr;
    std::unique_ptr<RowData>* slot = nullptr;
    if (!isVirtual) {
        slot = &rows[r];
    } else {
        const int i = r - bufferFirst;
        if (i < 0 || i >= static_cast<int>(buffer.size()))
            return nullptr;
        slot = &buffer[i];
    }
    if (!*slot)
        *slot = std::make_unique<RowData>();
    return slot->get();
}

RowData* SheetData::touchRowAtEnd(int r)
{
    if (isVirtual || r < 1 || r > maxRows)
        return touchRow(r);
    // Appending is right only when r lies past the last stored row; another r may already exist
    // and has to go through the lookup. With the end as hint, rows added in ascending order avoid
    // a search each.
    if (!rows.empty() && rows.rbegin()->first >= r)
        return touchRow(r);
    return rows.emplace_hint(rows.end(), r, std::make_unique<RowData>())->second.get();
}

void SheetData::bufferAround(int r)
{
    // A read the source makes outside the window would come back here; the flag stops that from
    // restarting the fill and clearing the rows in progress.
    if (filling || !source)
        return;
    // Half the window goes before r, then the window slides back when it hits the last row. With r
    // 500, 100 buffer rows and 520 rows in all: first is 450, last 520, and first then 421, so 100
    // rows are still held.
    int first = std::max(1, r - bufferRows / 2);
    const int last = std::min(maxRows, first + bufferRows - 1);
    first = std::max(1, last - bufferRows + 1);
    buffer.clear();
    buffer.resize(std::max(0, last - first + 1));
    // Window and slots must be in place before the source runs, since writes to a virtual sheet
    // reach only rows inside the window.
    bufferFirst = first;
    filling = true;
    // The source may throw; the buffer then keeps what it wrote.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{filling};
    source(first, last);
}

} // namespace grid_detail

namespace {

// ---------------------------------------------------------------------------------------------
// Format properties: the colours sit in every layer, the others in its Style.

template <class T>
const Stamped<T>* get(const Layer& l, Stamped<T> Layer::*m)
{
    return &(l.*m);
}
template <class T>
const Stamped<T>* get(const Layer& l, Stamped<T> Style::*m)
{
    // A layer without a Style has none of these properties set; null lets latest pass it by
    // without allocating one.
    return l.style ? &(l.style.get()->*m) : nullptr;
}
template <class T>
Stamped<T>& put(Layer& l, Stamped<T> Layer::*m)
{
    return l.*m;
}
template <class T>
Stamped<T>& put(Layer& l, Stamped<T> Style::*m)
{
    if (!l.style)
        l.style = std::make_unique<Style>();
    return l.style.get()->*m;
}

// The layers that reach one cell, coarsest first. Data cells: sheet, column, row, cell; a row
// header: column 0 and the cell; a column header: row 0 and the cell; the corner: the cell.
struct CellLayers {
    // Four places suffice: a data cell has the most layers, one each for sheet, column, row and
    // cell. A null layer is not added, so latest can dereference each entry.
    const Layer* list[4] = {};
    int count = 0;
    void add(const Layer* l)
    {
        if (l)
            list[count++] = l;
    }
};

// An address outside the sheet, -1 included, gives an empty list and so the fallbacks. The
// pointers lead into the sheet's own storage and have to be used before another row is read or the
// sheet is changed.
CellLayers layersOf(SheetData& d, int c, int r)
{
    CellLayers out;
    if (c < 0 || r < 0 || c > d.maxCols || r > d.maxRows)
        return out;
    const RowData* row = r == 0 ? &d.headerRow : d.findRow(r);
    if (c >= 1 && r >= 1) {
        out.add(&d.sheetFmt);
        out.add(&d.columns[c].fmt);
        out.add(row ? &row->fmt : nullptr);
    } else if (c == 0 && r >= 1) {
        out.add(&d.columns[0].fmt);
    } else if (c >= 1) {
        out.add(&d.headerRow.fmt);
    }
    if (row)
        if (const Cell* cell = row->cell(c))
            out.add(&cell->fmt);
    return out;
}

// The layers a -1 address reads: the sheet's and that of the one column or row named.
CellLayers layersOfAddress(SheetData& d, int c, int r)
{
    if (c >= 0 && r >= 0)
        return layersOf(d, c, r);
    CellLayers out;
    out.add(&d.sheetFmt);
    if (c >= 1 && c <= d.maxCols)
        out.add(&d.columns[c].fmt);
    if (r >= 1)
        if (const RowData* row = d.findRow(r))
            out.add(&row->fmt);
    return out;
}

// The newest setting wins, not the finest: a cell made red at stamp 5 turns blue when its column
// is made blue at stamp 6, though the red stays stored. Stamp 0 marks a property never set and is
// skipped; when no layer has one, the fallback is returned.
template <class T, class M>
T latest(const CellLayers& layers, M member, const T& fallback)
{
    const Stamped<T>* best = nullptr;
    for (int i = 0; i < layers.count; ++i) {
        const Stamped<T>* s = get(*layers.list[i], member);
        if (s && s->stamp && (!best || s->stamp > best->stamp))
            best = s;
    }
    return best ? best->value : fallback;
}

// Calls fn(row number, row) for the rows a range covers, ascending: -1 is rows 1..maxRows, else
// the rows named, 0 being the header row. Only rows that hold storage are visited unless create;
// a virtual sheet visits its buffered rows only.
template <class Fn>
void forRows(SheetData& d, const GridRange& g, bool create, Fn fn)
{
    // All rows starts at 1, so the header row is reached only by a range that names row 0.
    const int first = g.allRows() ? 1 : std::max(g.row1, 0);
    const int last = g.allRows() ? d.maxRows : std::min(g.row2, d.maxRows);
    if (first == 0 && last >= 0)
        fn(0, d.headerRow);
    const int from = std::max(first, 1);
    if (from > last)
        return;
    if (d.isVirtual) {
        const int to = std::min(last, d.bufferFirst + static_cast<int>(d.buffer.size()) - 1);
        for (int r = std::max(from, d.bufferFirst); r <= to; ++r) {
            std::unique_ptr<RowData>& slot = d.buffer[r - d.bufferFirst];
            if (!slot && create)
                slot = std::make_unique<RowData>();
            if (slot)
                fn(r, *slot);
        }
    } else if (create) {
        for (int r = from; r <= last; ++r)
            fn(r, *d.touchRow(r));
    } else {
        for (auto it = d.rows.lower_bound(from); it != d.rows.end() && it->first <= last; ++it)
            fn(it->first, *it->second);
    }
}

// First and last column a range covers: -1 is 1..maxCols.
std::pair<int, int> columnSpan(const SheetData& d, const GridRange& g)
{
    if (g.allColumns())
        return {1, d.maxCols};
    return {std::max(g.col1, 0), std::min(g.col2, d.maxCols)};
}

// Writes one value to the coarsest layer that fits: the sheet, whole columns, whole rows or single
// cells. The writes share one stamp drawn at the start, so the call ranks as a single step against
// other calls. Whole-sheet and whole-column settings touch no row, which keeps them cheap on a
// long sheet and lets them hold for virtual rows not yet loaded.
template <class T, class M>
void apply(SheetData& d, const GridRange& g, M member, const T& value)
{
    const uint32_t stamp = d.stamp();
    auto write = [&](Layer& l) {
        Stamped<T>& s = put(l, member);
        s.value = value;
        s.stamp = stamp;
    };
    if (g.allColumns() && g.allRows()) {
        write(d.sheetFmt);
        return;
    }
    const auto [c1, c2] = columnSpan(d, g);
    if (g.allRows()) {
        for (int c = c1; c <= c2; ++c)
            write(d.columns[c].fmt);
        return;
    }
    // Here and below, rows get storage even when they had none. On a virtual sheet just the
    // buffered rows are written, and these formats go when the window is replaced.
    if (g.allColumns()) {
        forRows(d, g, true, [&](int, RowData& row) { write(row.fmt); });
        return;
    }
    forRows(d, g, true, [&](int, RowData& row) {
        for (int c = c1; c <= c2; ++c)
            write(row.touch(c).fmt);
    });
}

HAlign defaultHAlign(CellKind kind, bool header, bool hasCaption)
{
    if (header)
        return HAlign::Center;
    switch (kind) {
    case CellKind::Integer:
    case CellKind::Number: return HAlign::Right;
    case CellKind::CheckBox: return hasCaption ? HAlign::Left : HAlign::Center;
    case CellKind::Button:
    case CellKind::Picture: return HAlign::Center;
    default: return HAlign::Left;
    }
}

// One shared object, kept alive by the static, so that the reference cellType returns for a cell
// without a type stays valid.
const std::shared_ptr<const CellType>& defaultType()
{
    static const std::shared_ptr<const CellType> type = std::make_shared<const CellType>();
    return type;
}

bool rowHasText(const RowData& row, int maxCols)
{
    // Column 0, the row header, does not count as data. A row without cells gives n = -1 and the
    // loop does not run.
    const int n = std::min(static_cast<int>(row.cells.size()) - 1, maxCols);
    for (int c = 1; c <= n; ++c)
        if (!row.cells[c].text.isEmpty())
            return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------

GridSheet::GridSheet() : d(std::make_unique<SheetData>()) {}
GridSheet::~GridSheet() = default;
// A moved-from sheet has a null d, which the other members dereference; give it new data by
// assignment or reset() before using it again.
GridSheet::GridSheet(GridSheet&&) noexcept = default;
GridSheet& GridSheet::operator=(GridSheet&&) noexcept = default;

void GridSheet::reset()
{
    d = std::make_unique<SheetData>();
}

int GridSheet::maxCols() const { return d->maxCols; }

void GridSheet::setMaxCols(int cols)
{
    cols = std::clamp(cols, 0, kMaxCols);
    if (cols < d->maxCols) {
        // Index 0 is the header column, so a row keeps up to cols + 1 cells. Cutting the stored
        // cells matters beyond memory: their texts would show up again if the sheet were widened
        // later.
        auto cut = [cols](RowData& row) {
            if (static_cast<int>(row.cells.size()) > cols + 1)
                row.cells.resize(cols + 1);
        };
        cut(d->headerRow);
        for (auto& [r, row] : d->rows)
            cut(*row);
        for (auto& row : d->buffer)
            if (row)
                cut(*row);
    }
    // Kept at maxCols + 1 entries, which the other methods rely on when they check a column
    // against maxCols and then index this list. Rows may hold fewer cells than that.
    d->columns.resize(cols + 1);
    d->maxCols = cols;
    d->frozenCols = std::min(d->frozenCols, cols);
}

int GridSheet::maxRows() const { return d->maxRows; }

void GridSheet::setMaxRows(int rows)
{
    rows = std::clamp(rows, 0, kMaxRows);
    if (d->isVirtual) {
        // Buffered rows up to the new last row stay: with bufferFirst 421, 100 slots and rows 450
        // that is 30. When the sheet grows, the clamp leaves the window as it is.
        const int keep = std::clamp(rows - d->bufferFirst + 1, 0, static_cast<int>(d->buffer.size()));
        d->buffer.resize(keep);
    } else {
        d->rows.erase(d->rows.upper_bound(rows), d->rows.end());
    }
    d->maxRows = rows;
    d->frozenRows = std::min(d->frozenRows, rows);
}

int GridSheet::dataRowCount() const
{
    if (d->isVirtual)
        return d->maxRows;
    // Walks back from the last stored row, as a row can be stored for its format, height or hidden
    // flag alone and then has no text.
    for (auto it = d->rows.rbegin(); it != d->rows.rend(); ++it)
        if (rowHasText(*it->second, d->maxCols))
            return it->first;
    return 0;
}

int GridSheet::dataColCount() const
{
    if (d->isVirtual)
        return d->maxCols;
    int last = 0;
    for (const auto& [r, row] : d->rows) {
        for (int c = std::min(static_cast<int>(row->cells.size()) - 1, d->maxCols); c > last; --c)
            if (!row->cells[c].text.isEmpty()) {
                last = c;
                break;
            }
    }
    return last;
}

// ---- Texts ------------------------------------------------------------------------------------

QString GridSheet::text(int col, int row) const
{
    QString out;
    getText(col, row, out);
    return out;
}

bool GridSheet::getText(int col, int row, QString& text) const
{
    // Cleared first, so a reused string never keeps an earlier cell's text. True with an empty
    // text is a cell of the sheet without text; false is an address outside it.
    text.clear();
    if (col < 0 || row < 0 || col > d->maxCols || row > d->maxRows)
        return false;
    const RowData* r = row == 0 ? &d->headerRow : d->findRow(row);
    if (r)
        if (const Cell* cell = r->cell(col))
            text = cell->text;
    return true;
}

void GridSheet::setText(int col, int row, const QString& text)
{
    if (col > d->maxCols || row > d->maxRows || col < -1 || row < -1)
        return;
    // A -1 stands for all columns or all rows. An empty text creates no rows, because a missing
    // row already reads as empty.
    const GridRange g(col, row);
    const auto [c1, c2] = columnSpan(*d, g);
    forRows(*d, g, !text.isEmpty(), [&](int, RowData& r) {
        for (int c = c1; c <= c2; ++c) {
            // This cell and those after it are not stored and already read as empty; touching them
            // would only grow the row.
            if (text.isEmpty() && c >= static_cast<int>(r.cells.size()))
                break;
            r.touch(c).text = text;
        }
    });
}

void GridSheet::clearText(const GridRange& range)
{
    // Only stored cells are visited, and their formats stay. For the whole sheet the span starts
    // at column 1 and row 1, so header texts survive as well.
    const auto [c1, c2] = columnSpan(*d, range);
    forRows(*d, range, false, [&](int, RowData& r) {
        const int last = std::min(c2, static_cast<int>(r.cells.size()) - 1);
        for (int c = c1; c <= last; ++c)
            r.cells[c].text.clear();
    });
}

int GridSheet::checkValue(int col, int row) const
{
    bool ok = false;
    // Text that is no number counts as unchecked: " 2 " gives 1, "0.0" and "yes" give 0.
    const double v = text(col, row).trimmed().toDouble(&ok);
    return ok && v != 0 ? 1 : 0;
}

void GridSheet::setCheckValue(int col, int row, int value)
{
    setText(col, row, value ? QStringLiteral("1") : QStringLiteral("0"));
}

int GridSheet::comboIndex(int col, int row) const
{
    const CellType& type = cellType(col, row);
    if (type.kind != CellKind::ComboList)
        return -1;
    return static_cast<int>(type.items.indexOf(text(col, row)));
}

void GridSheet::setComboIndex(int col, int row, int index)
{
    const CellType& type = cellType(col, row);
    if (type.kind != CellKind::ComboList)
        return;
    // An index outside the list empties the cell, so comboIndex then gives -1 unless the list has
    // an empty item.
    setText(col, row, index >= 0 && index < type.items.size() ? type.items[index] : QString());
}

// ---- Formats ------------------------------------------------------------------------------------

OleColor GridSheet::foreColor(int col, int row) const
{
    const bool header = col == 0 || row == 0;
    return latest(layersOfAddress(*d, col, row), &Layer::fore, header ? syscolor::ButtonText : syscolor::WindowText);
}

void GridSheet::setForeColor(const GridRange& range, OleColor color) { apply(*d, range, &Layer::fore, color); }

OleColor GridSheet::backColor(int col, int row) const
{
    const bool header = col == 0 || row == 0;
    return latest(layersOfAddress(*d, col, row), &Layer::back, header ? d->headerColor : syscolor::Window);
}

void GridSheet::setBackColor(const GridRange& range, OleColor color) { apply(*d, range, &Layer::back, color); }
void GridSheet::setFontName(const GridRange& range, const QString& name) { apply(*d, range, &Style::fontName, name); }
void GridSheet::setFontSize(const GridRange& range, double points) { apply(*d, range, &Style::fontSize, points); }
void GridSheet::setFontBold(const GridRange& range, bool on) { apply(*d, range, &Style::bold, on); }
void GridSheet::setFontItalic(const GridRange& range, bool on) { apply(*d, range, &Style::italic, on); }
void GridSheet::setFontUnderline(const GridRange& range, bool on) { apply(*d, range, &Style::underline, on); }

HAlign GridSheet::hAlign(int col, int row) const
{
    const CellType& type = cellType(col, row);
    const HAlign fallback = defaultHAlign(type.kind, col == 0 || row == 0, !type.caption.isEmpty());
    return latest(layersOfAddress(*d, col, row), &Style::hAlign, fallback);
}

void GridSheet::setHAlign(const GridRange& range, HAlign align) { apply(*d, range, &Style::hAlign, align); }
void GridSheet::setVAlign(const GridRange& range, VAlign align) { apply(*d, range, &Style::vAlign, align); }

bool GridSheet::isLocked(int col, int row) const { return latest(layersOfAddress(*d, col, row), &Style::locked, false); }
void GridSheet::setLocked(const GridRange& range, bool locked) { apply(*d, range, &Style::locked, locked); }

const CellType& GridSheet::cellType(int col, int row) const
{
    // latest returns a shared pointer by value; the object outlives it because a layer or
    // defaultType still holds it. The reference can end when that layer gets another type or is
    // removed, so it should not be kept.
    return *latest(layersOfAddress(*d, col, row), &Style::type, defaultType());
}

void GridSheet::setCellType(const GridRange& range, const CellType& type)
{
    // The type is copied once and shared by the layers written, const so that no cell can change
    // it for the others.
    apply(*d, range, &Style::type, std::shared_ptr<const CellType>(std::make_shared<const CellType>(type)));
}

void GridSheet::setBorder(const GridRange& range, const CellBorder& border) { apply(*d, range, &Style::border, border); }

GridCellInfo GridSheet::cellInfo(int col, int row) const
{
    GridCellInfo info;
    // Gathered once for the properties below. As this is layersOf and not layersOfAddress, a -1
    // address yields the plain defaults. Reading the text of the same row afterwards does not move
    // a window that already holds it.
    const CellLayers layers = layersOf(*d, col, row);
    const bool header = col == 0 || row == 0;
    getText(col, row, info.text);
    info.type = latest(layers, &Style::type, defaultType());
    info.foreColor = latest(layers, &Layer::fore, header ? syscolor::ButtonText : syscolor::WindowText);
    info.backColor = latest(layers, &Layer::back, header ? d->headerColor : syscolor::Window);
    info.fontName = latest(layers, &Style::fontName, d->fontName);
    info.fontSize = latest(layers, &Style::fontSize, d->fontSize);
    info.bold = latest(layers, &Style::bold, false);
    info.italic = latest(layers, &Style::italic, false);
    info.underline = latest(layers, &Style::underline, false);
    info.hAlign = latest(layers, &Style::hAlign, defaultHAlign(info.type->kind, header, !info.type->caption.isEmpty()));
    info.vAlign = latest(layers, &Style::vAlign, VAlign::Center);
    info.locked = latest(layers, &Style::locked, false);
    info.border = latest(layers, &Style::border, CellBorder{});
    info.hidden = isColHidden(col) || isRowHidden(row);
    return info;
}

// ---- Headers and grid-wide look ----------------------------------------------------------------

HeaderLabels GridSheet::colHeaderLabels() const { return d->colLabels; }
void GridSheet::setColHeaderLabels(HeaderLabels labels) { d->colLabels = labels; }
HeaderLabels GridSheet::rowHeaderLabels() const { return d->rowLabels; }
void GridSheet::setRowHeaderLabels(HeaderLabels labels) { d->rowLabels = labels; }

QString GridSheet::headerLabel(int col, int row) const
{
    const QString own = text(col, row);
    // A text of the cell's own replaces the automatic label; the corner and the data cells have no
    // automatic label.
    if (!own.isEmpty() || (col == 0 && row == 0) || (col != 0 && row != 0))
        return own;
    const HeaderLabels labels = row == 0 ? d->colLabels : d->rowLabels;
    const int n = row == 0 ? col : row;
    switch (labels) {
    case HeaderLabels::Numbers: return QString::number(n);
    case HeaderLabels::Letters: return columnLetters(n);
    case HeaderLabels::Blank: break;
    }
    return {};
}

bool GridSheet::colHeadersShown() const { return d->colHeadersShown; }
void GridSheet::setColHeadersShown(bool shown) { d->colHeadersShown = shown; }
bool GridSheet::rowHeadersShown() const { return d->rowHeadersShown; }
void GridSheet::setRowHeadersShown(bool shown) { d->rowHeadersShown = shown; }
OleColor GridSheet::headerColor() const { return d->headerColor; }
void GridSheet::setHeaderColor(OleColor color) { d->headerColor = color; }
OleColor GridSheet::areaColor() const { return d->areaColor; }
void GridSheet::setAreaColor(OleColor color) { d->areaColor = color; }
bool GridSheet::gridLinesShown() const { return d->gridLines; }
void GridSheet::setGridLinesShown(bool shown) { d->gridLines = shown; }
OleColor GridSheet::gridColor() const { return d->gridColor; }
void GridSheet::setGridColor(OleColor color) { d->gridColor = color; }
QString GridSheet::fontName() const { return d->fontName; }
double GridSheet::fontSize() const { return d->fontSize; }

void GridSheet::setFont(const QString& name, double points)
{
    d->fontName = name;
    d->fontSize = points > 0 ? points : 0;
}

// ---- Sizes, hidden and frozen ---------------------------------------------------------------

double GridSheet::colWidth(int col) const
{
    if (col < 0 || col > d->maxCols)
        return d->defaultColWidth;
    const double w = d->columns[col].width;
    // A negative width marks a column without its own; 0 is a real width.
    return w >= 0 ? w : d->defaultColWidth;
}

bool GridSheet::hasColWidth(int col) const
{
    return col >= 0 && col <= d->maxCols && d->columns[col].width >= 0;
}

void GridSheet::setColWidth(int col, double width)
{
    width = std::max(0.0, width);
    if (col == -1) {
        // Setting the default also drops the own widths of columns 1 and up, which would otherwise
        // hide it; column 0 keeps its width.
        d->defaultColWidth = width;
        for (int c = 1; c <= d->maxCols; ++c)
            d->columns[c].width = -1;
    } else if (col >= 0 && col <= d->maxCols) {
        d->columns[col].width = width;
    }
}

double GridSheet::rowHeight(int row) const
{
    if (row < 0 || row > d->maxRows)
        return d->defaultRowHeight;
    // Virtual rows share the default height, and testing isVirtual first keeps a height query from
    // running the source.
    const RowData* r = row == 0 ? &d->headerRow : d->isVirtual ? nullptr : d->findRow(row);
    return r && r->height >= 0 ? r->height : d->defaultRowHeight;
}

void GridSheet::setRowHeight(int row, double height)
{
    height = std::max(0.0, height);
    if (row == -1) {
        d->defaultRowHeight = height;
        for (auto& [r, data] : d->rows)
            data->height = -1;
    } else if (row == 0) {
        d->headerRow.height = height;
    } else if (!d->isVirtual) {
        if (RowData* r = d->touchRow(row))
            r->height = height;
    }
}

double GridSheet::defaultRowHeight() const { return d->defaultRowHeight; }

bool GridSheet::isColHidden(int col) const { return col >= 0 && col <= d->maxCols && d->columns[col].hidden; }

void GridSheet::setColHidden(int col, bool hidden)
{
    if (col >= 0 && col <= d->maxCols)
        d->columns[col].hidden = hidden;
}

bool GridSheet::isRowHidden(int row) const
{
    if (row < 1 || row > d->maxRows || d->isVirtual)
        return false;
    const RowData* r = d->findRow(row);
    return r && r->hidden;
}

void GridSheet::setRowHidden(int row, bool hidden)
{
    // Unhiding a row without storage returns early, since such a row is visible already and
    // touchRow would store it for nothing. The other tests make sure that touchRow gives a row
    // below.
    if (d->isVirtual || row < 1 || row > d->maxRows || (!hidden && !d->findRow(row)))
        return;
    d->touchRow(row)->hidden = hidden;
}

int GridSheet::frozenCols() const { return d->frozenCols; }
void GridSheet::setFrozenCols(int count) { d->frozenCols = std::clamp(count, 0, d->maxCols); }
int GridSheet::frozenRows() const { return d->frozenRows; }
void GridSheet::setFrozenRows(int count) { d->frozenRows = std::clamp(count, 0, d->maxRows); }

// ---- Whole-sheet operations ----------------------------------------------------------------------

void GridSheet::sortRows(int keyCol, bool ascending, int firstRow, int lastRow)
{
    if (d->isVirtual || keyCol < 0 || keyCol > d->maxCols)
        return;
    if (lastRow < 0 || lastRow > d->maxRows)
        lastRow = d->maxRows;
    firstRow = std::max(firstRow, 1);
    if (firstRow >= lastRow)
        return;
    // A stable sort of every row of the range, where rows never written are empty rows with an
    // empty key. Rows with an empty key keep their order among themselves and come first
    // (ascending) or last (descending); only the rows that exist are moved.
    using Entry = std::pair<int, std::unique_ptr<RowData>>;
    std::vector<Entry> keyed; // (row, data) of rows with a key
    std::vector<Entry> blank; // (place among the empty-key rows, data)
    // Returns a view into the cell's text. It stays valid through the sort, as moving an Entry
    // moves the pointer and not the RowData.
    auto keyOf = [keyCol](const RowData& row) {
        const Cell* cell = row.cell(keyCol);
        return cell ? QStringView(cell->text) : QStringView();
    };
    for (auto it = d->rows.lower_bound(firstRow); it != d->rows.end() && it->first <= lastRow;) {
        // The place counts the empty-key rows before this one, rows never written included. Take
        // rows 1..4 with "b" in 1, nothing stored in 2, a stored row without key in 3 and "a" in
        // 4: row 3 gets 3 - 1 - 1 = 1.
        if (keyOf(*it->second).isEmpty())
            blank.emplace_back(it->first - firstRow - static_cast<int>(keyed.size()), std::move(it->second));
        else
            keyed.emplace_back(it->first, std::move(it->second));
        it = d->rows.erase(it);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [&](const Entry& a, const Entry& b) {
        // Keys compare as text, so "10" comes before "9". Descending asks for > 0 and does not
        // reverse the result, which keeps rows with equal keys in their old order.
        const int cmp = keyOf(*a.second).compare(keyOf(*b.second));
        return ascending ? cmp < 0 : cmp > 0;
    });
    const int blanks = lastRow - firstRow + 1 - static_cast<int>(keyed.size());
    // In the example above, ascending, blanks is 4 - 2 = 2, blankBase 1 and keyedBase 3: the row
    // without key lands in 2, "a" in 3 and "b" in 4.
    const int blankBase = ascending ? firstRow : firstRow + static_cast<int>(keyed.size());
    const int keyedBase = ascending ? firstRow + blanks : firstRow;
    // The range was emptied above and the two groups get separate numbers, so no row is
    // overwritten. Format, height and hidden flag travel with the row.
    for (Entry& e : blank)
        d->rows[blankBase + e.first] = std::move(e.second);
    for (size_t i = 0; i < keyed.size(); ++i)
        d->rows[keyedBase + static_cast<int>(i)] = std::move(keyed[i].second);
}

QString GridSheet::clipText(const GridRange& range) const
{
    const int r1 = range.allRows() ? 1 : std::max(range.row1, 0);
    // All rows means up to maxRows, filled or not, so empty rows add lines too. On a virtual sheet
    // the reads below run the source as the window is passed.
    const int r2 = range.allRows() ? d->maxRows : std::min(range.row2, d->maxRows);
    const auto [c1, c2] = columnSpan(*d, range);
    QString out;
    for (int r = r1; r <= r2; ++r) {
        for (int c = c1; c <= c2; ++c) {
            if (c > c1)
                out += u'\t';
            out += text(c, r);
        }
        out += QLatin1String("\r\n");
    }
    return out;
}

bool GridSheet::loadTabFile(const QString& path, qint64 maxBytes)
{
    // Read before anything is changed, so a file that cannot be read leaves the sheet as it was.
    const std::optional<TabText> table = readTabText(path, maxBytes);
    if (!table)
        return false;
    int cols = 0;
    for (size_t r = 0; r < table->rowCount(); ++r)
        cols = std::max(cols, static_cast<int>(table->row(r).size()));
    // Formats and header texts stay. The old texts must go, since rows and columns that remain
    // after resizing would still show them where the file has none.
    clearText(GridRange::all());
    setMaxRows(static_cast<int>(table->rowCount()));
    setMaxCols(cols);
    // setMaxRows may limit maxRows to less than the line count but never raises it above, so each
    // r has a line r - 1.
    for (int r = 1; r <= d->maxRows; ++r) {
        const std::span<const QStringView> line = table->row(size_t(r - 1));
        const int count = std::min(static_cast<int>(line.size()), d->maxCols);
        int last = count;
        // Empty cells at the end are not stored: "a", "", "" gives last = 1.
        while (last > 0 && line[size_t(last - 1)].isEmpty())
            --last;
        if (last == 0)
            continue; // no text: the row is not touched
        // The row as setText leaves it cell by cell, with its cells grown once.
        RowData* row = d->isVirtual ? nullptr : d->touchRowAtEnd(r);
        if (!row) {
            for (int c = 1; c <= last; ++c)
                if (!line[size_t(c - 1)].isEmpty())
                    setText(c, r, tabCellText(line[size_t(c - 1)]));
            continue;
        }
        row->touch(last);
        for (int c = 1; c <= last; ++c)
            if (!line[size_t(c - 1)].isEmpty())
                row->cells[size_t(c)].text = tabCellText(line[size_t(c - 1)]);
    }
    return true;
}

// ---- Virtual rows ------------------------------------------------------------------------------

bool GridSheet::isVirtual() const { return d->isVirtual; }

void GridSheet::setVirtualMode(bool on)
{
    // Switching drops the rows of both backings with their formats and heights, while column,
    // sheet and header-row settings stay. Setting the mode already in use returns here and keeps
    // the rows.
    if (on == d->isVirtual)
        return;
    d->isVirtual = on;
    d->buffer.clear();
    d->bufferFirst = 1;
    d->rows.clear();
}

void GridSheet::setVirtualRowSource(RowSource source)
{
    d->source = std::move(source);
    // With the buffer empty, the next read of a row calls the new source.
    d->buffer.clear();
}

int GridSheet::virtualBufferRows() const { return d->bufferRows; }

void GridSheet::setVirtualBufferRows(int rows)
{
    d->bufferRows = std::max(rows, 100);
    d->buffer.clear();
}

// Loads nothing by itself: the next read refills the window, and what was written to buffered rows
// since the last fill is lost unless the source supplies it again.
void GridSheet::refreshVirtualRows() { d->buffer.clear(); }

int GridSheet::storedRowCount() const
{
    // Counts the slots of the window, including those the source left empty.
    if (d->isVirtual)
        return static_cast<int>(d->buffer.size());
    return static_cast<int>(d->rows.size());
}

void GridSheet::forEachStoredRow(const std::function<void(int row)>& fn) const
{
    d->forEachRow([&fn](int r, const RowData&) { fn(r); });
}

bool GridSheet::isRowBuffered(int row) const
{
    // Answers without loading. True says that the row lies in the window, not that the source
    // wrote to it.
    return d->isVirtual && row >= d->bufferFirst && row < d->bufferFirst + static_cast<int>(d->buffer.size());
}

} // namespace platform
