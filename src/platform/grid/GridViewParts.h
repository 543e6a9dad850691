#pragma once
// Inside of Grid: the Qt model over the grid's sheet, the delegate that paints and edits cells,
// the headers and the table view that keep frozen columns and rows in place. Not for other
// users: the rest of the program talks to Grid.
//
// Frozen columns and rows are painted by the one table view itself: after the normal paint,
// the cells of the frozen columns (rows) are painted again at their unscrolled places, over the
// scrolled ones; visualRect and indexAt answer those places, so clicks, editors and the focus
// frame follow. No second view (and no second per-row header) is needed, which keeps a virtual
// grid of millions of rows at one vertical header.

#include "platform/grid/Grid.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFont>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>

#include <array>

class QLabel;

namespace platform::grid_detail {

// The space left and right of a cell's text, in pixels.
inline constexpr int kTextPadX = 3;

// What a single-line text shows in a cell `width` pixels wide in `font`: the text when it fits;
// else a shorter form that says the text goes on and never reads as another number: a number
// keeps its size (cut in its decimals, or in exponent form from its own digits, with an elision
// mark "…" where digits are left out: "1.000001…E+15"), any other text ends in "…". A text of
// several lines is shown as it is.
QString fittedText(const QString& text, const QFont& font, int width);
// The same for one line that has `room` (in the units of `metrics`) to show in.
QString fittedLine(const QString& line, const QFontMetricsF& metrics, double room);
// Whether a text is a plain number (digits with at most one decimal mark, an optional sign
// before them and an optional exponent after them), which fittedText shortens at its size.
bool isNumberText(const QString& text);

// The width of the drop-down button of a list cell of that height.
int comboButtonWidth(int cellHeight);

// Model rows and columns are the grid's from 1, less one: model (r, c) is grid (c + 1, r + 1).
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(Grid* grid);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The grid's own changes.
    void notifyCells(const GridRange& range);
    void notifyAll();
    void beginReshape() { beginResetModel(); }
    void endReshape() { endResetModel(); }
    // Runs change, which takes the row (vertical) or column count from old to count, as an
    // insertion or removal at the end; false when the count stays.
    bool resizeAxis(Qt::Orientation axis, int old, int count, const std::function<void()>& change);

private:
    Grid* m_grid;
};

// A list cell's editor: opens its list when shown, and reports the close-up once the list has
// closed, with the entry picked or -1.
class GridComboEditor : public QComboBox {
    Q_OBJECT
public:
    explicit GridComboEditor(QWidget* parent);
    void hidePopup() override;
    int picked() const { return m_picked; }

signals:
    void closedUp(int picked);

protected:
    void showEvent(QShowEvent* event) override;

private:
    int m_picked = -1;
    bool m_opened = false;
    bool m_closed = false;
};

// The drop-down calendar of a date cell that names its days and months as the grid says
// (CalendarNames) instead of as its locale does.
class NamedCalendar : public QCalendarWidget {
public:
    NamedCalendar(const CalendarNames& names, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    void applyNames();

    CalendarNames m_names;
    std::array<QLabel*, 7> m_days{};
};

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(Grid* grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    // Raises editChanged for the user's changes in an editor.
    void reportEdits(QWidget* editor, int col, int row) const;

    Grid* m_grid;
};

// Paints one header cell (colour, text, edge lines); shared by the headers and the corner.
void paintHeaderCell(QPainter* painter, const QRect& rect, const Grid& grid, int col, int row, const QPalette& palette);

class GridHeaderView : public QHeaderView {
    Q_OBJECT
public:
    GridHeaderView(Qt::Orientation orientation, Grid* grid);
    void setFrozen(int count);
    int frozen() const { return m_frozen; }
    // Pixels the frozen sections take.
    int frozenExtent() const;
    // The section under a viewport position, frozen sections at their unscrolled places.
    int sectionAt(const QPoint& pos) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // The grid's (col, row) of a section.
    std::pair<int, int> cellOf(int section) const;
    bool inFrozenArea(const QPoint& pos) const;
    bool onHandle(const QPoint& pos) const;

    Grid* m_grid;
    int m_frozen = 0;
    int m_pressed = -1;
    QPoint m_pressPos;
};

class GridTableView : public QTableView {
    Q_OBJECT
public:
    explicit GridTableView(Grid* grid);

    void setFrozen(int cols, int rows);
    int frozenWidth() const;
    int frozenHeight() const;

    QModelIndex indexAt(const QPoint& pos) const override;
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void setTipDelay(int ms) { m_tipTimer.setInterval(ms); }
    // Commits and closes the editor of the current cell, if one is open.
    void endEdit();
    // A grid has no search by typing: a key typed into a cell that takes no edit moves to no other
    // cell; it only beeps.
    void keyboardSearch(const QString& search) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    int sizeHintForColumn(int column) const override;
    int sizeHintForRow(int row) const override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A cell's rectangle: frozen columns and rows at their unscrolled places.
    QRect cellRect(int row, int column) const;
    void paintCells(QPainter& painter, const QList<int>& rows, const QList<int>& cols);
    // Rows (columns) in view: the frozen ones, then the scrolled ones.
    QList<int> rowsInView() const;
    QList<int> colsInView() const;
    void showTipAt(const QPoint& viewportPos, const QPoint& globalPos);

    Grid* m_grid;
    GridHeaderView* m_hHeader;
    GridHeaderView* m_vHeader;
    QAbstractButton* m_corner = nullptr;
    QTimer m_tipTimer;
    QPoint m_tipPos;
};

} // namespace platform::grid_detail
