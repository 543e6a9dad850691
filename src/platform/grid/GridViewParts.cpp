/*
 * Shows and edits the cells of a Grid through Qt's table view. Cells and headers are drawn from
 * the grid's cellInfo and headerLabel, and a text too wide for its cell is shortened by shared
 * helpers that keep a number recognisable as one. An edit goes from the delegate's editor through
 * setModelData and GridModel::setData into Grid::userSetText, while notifyCells, notifyAll and
 * resizeAxis tell the views what changed. Qt's indexes start at 0 and the grid's columns and rows
 * at 1, with 0 for the header line, so 1 is added or taken wherever the two meet. The frozen
 * counts live in the two header views; the table view reads them there for hit testing, cell
 * geometry and the strips it paints over scrolled cells.
 */
#include "platform/grid/GridViewParts.h"

#include "platform/locale/LocaleInfo.h"
#include "platform/vbrt/Vbrt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QDateEdit>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace platform::grid_detail {

namespace {

// A number text taken apart: its sign as written, its digits without the separator, how many of
// them stand before the separator, the separator, and the power of ten written after them
// ("E+15").
struct NumberParts {
    QString sign;
    QString digits;
    QString separator;
    // Equals digits.size() when the text has no separator, and is 0 for a text such as ".5".
    qsizetype whole = 0;
    // Carries its own sign: "E-3" is kept as -3.
    int exponent = 0;
    bool hasExponent = false;
};

// The parts of `text` when it is a plain number: digits with at most one separator (the
// session's or "."), an optional sign before them and an optional exponent after them.
std::optional<NumberParts> numberParts(const QString& text)
{
    const QString separator = platform::userLocale().decimalSeparator;
    // "." counts in any session. A session separator that is not exactly one character long never
    // matches here, which leaves "." alone.
    const auto isSeparator = [&](QChar ch) { return ch == u'.' || (separator.size() == 1 && ch == separator[0]); };
    // ASCII digits alone, unlike QChar::isDigit, which also takes the digits of other scripts.
    const auto isDigit = [](QChar ch) { return ch >= u'0' && ch <= u'9'; };
    NumberParts p;
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        p.sign = text[i++];
    // Negative means no separator seen yet. A second separator therefore ends the loop below, and
    // the check for leftover characters then refuses the text.
    qsizetype separatorAt = -1;
    for (; i < n; ++i) {
        if (isDigit(text[i]))
            p.digits += text[i];
        else if (isSeparator(text[i]) && separatorAt < 0) {
            // The digits gathered so far are those before the separator: "12.50" gives 2 here and
            // ends with the digits "1250".
            separatorAt = p.digits.size();
            p.separator = text[i];
        }
        else
            break;
    }
    // Refuses an empty text, a lone sign and a lone separator.
    if (p.digits.isEmpty())
        return std::nullopt;
    // A text without a separator may still need one when fittedNumber writes it in exponent form,
    // as 1234567 becoming 1.234567E+6.
    if (p.separator.isEmpty())
        p.separator = separator;
    p.whole = separatorAt < 0 ? p.digits.size() : separatorAt;
    if (i < n && (text[i] == u'E' || text[i] == u'e')) {
        ++i;
        bool negative = false;
        if (i < n && (text[i] == u'-' || text[i] == u'+'))
            negative = text[i++] == u'-';
        const qsizetype start = i;
        // At most six exponent digits are read, so toInt below cannot overflow. A seventh digit
        // stays unread and has the text refused at the end.
        while (i < n && isDigit(text[i]) && i - start < 6)
            ++i;
        // An "E" with no digit after it, as in "5E" or "5E+", is no number.
        if (i == start)
            return std::nullopt;
        p.exponent = text.mid(start, i - start).toInt() * (negative ? -1 : 1);
        p.hasExponent = true;
    }
    // Anything left over, a trailing space included, makes the whole text no number; a valid
    // beginning is not enough.
    if (i != n)
        return std::nullopt;
    return p;
}

// A shorter form of a number text that does not fit, at its size: cut in its decimals when
// all its whole digits and its first significant digit stay, else in exponent form from its own
// digits; an elision mark wherever a nonzero digit is left out. Empty when no such form fits.
QString fittedNumber(const QString& text, const NumberParts& p, const std::function<bool(const QString&)>& fits)
{
    // Index in `digits` of the first nonzero digit, or -1 when all are zero.
    const qsizetype first = [&] {
        for (qsizetype k = 0; k < p.digits.size(); ++k)
            if (p.digits[k] != u'0')
                return k;
        return qsizetype(-1);
    }();
    // A zero has no significant digit to keep: "-0.000" is shortened to "0" with no elision mark,
    // since no nonzero digit is lost.
    if (first < 0) {
        const QString zero = QStringLiteral("0");
        return fits(zero) ? zero : QString();
    }
    const auto nonzeroIn = [](const QString& part) {
        return std::any_of(part.begin(), part.end(), [](QChar ch) { return ch >= u'1' && ch <= u'9'; });
    };
    // The first attempt: drop decimals from the right. It needs decimals to drop, and it leaves
    // out texts with an exponent, whose end is the exponent and not a decimal.
    if (!p.hasExponent && p.whole < p.digits.size()) {
        // The text position just after the last character that must stay.
        const qsizetype leastEnd = p.sign.size() + (first < p.whole ? p.whole : first + 2);
        // Goes from the longest form to the shortest, so the first candidate that fits shows the
        // most digits. It starts one character short because the caller has found that the full
        // text does not fit.
        for (qsizetype end = text.size() - 1; end >= leastEnd; --end) {
            QString head = text.left(end);
            // Dropping zeros alone leaves the value as it was, so "12.500" may show as "12.5"
            // without a mark, while "12.5" cut to its whole digits shows as "12" with one.
            const bool cut = nonzeroIn(text.mid(end));
            if (!head.back().isDigit())
                head.chop(1); // "12." reads as 12
            const QString candidate = cut ? head + QChar(0x2026) : head;
            if (fits(candidate))
                return candidate;
        }
    }
    // The exponent form needs neither leading nor trailing zeros; `power` makes up for them.
    // 1200000 leaves "12" and 0.00123 leaves "123".
    QString significant = p.digits.mid(first);
    while (significant.size() > 1 && significant.endsWith(u'0'))
        significant.chop(1);
    // The power of ten of the first significant digit, which will stand alone before the
    // separator. 1234567 gives 0 + 7 - 1 - 0 = 6, 0.00123 gives 0 + 1 - 1 - 3 = -3, and 12.5E+3
    // gives 3 + 2 - 1 - 0 = 4.
    const qsizetype power = p.exponent + p.whole - 1 - first;
    const QString tail = (power < 0 ? QStringLiteral("E-") : QStringLiteral("E+")) + QString::number(std::abs(power));
    // Gives up one significant digit per round, down to a single one. The mark goes before the
    // exponent, so the size of the number stays in view: 1234567 with three digits kept reads
    // 1.23, the mark, then E+6.
    for (qsizetype m = significant.size(); m >= 1; --m) {
        QString candidate = p.sign + significant.left(1);
        if (m > 1)
            candidate += p.separator + significant.mid(1, m - 1);
        if (m < significant.size())
            candidate += QChar(0x2026);
        candidate += tail;
        if (fits(candidate))
            return candidate;
    }
    return {};
}

} // namespace

// Two pixels less than the cell is high, held between 8 and 16: a height of 14 gives 12, 30 gives
// 16 and 6 gives 8.
int comboButtonWidth(int cellHeight) { return std::min(16, std::max(cellHeight - 2, 8)); }

// Follows the same rule that fittedLine uses to choose the number forms. A text with spaces around
// it or with group separators is not a number here.
bool isNumberText(const QString& text)
{
    return numberParts(text).has_value();
}

// Returns the line unchanged when its advance is at most `room`. `room` may be zero or negative in
// a very narrow cell; then a number is reduced to the elision mark.
QString fittedLine(const QString& line, const QFontMetricsF& metrics, double room)
{
    const auto fits = [&](const QString& t) { return metrics.horizontalAdvance(t) <= room; };
    if (line.isEmpty() || fits(line))
        return line;
    // A number must not go through the plain right-hand elision below: 1234567 cut after three
    // digits would look like a number in the hundreds. When no number form fits, the mark alone is
    // shown.
    if (const std::optional<NumberParts> parts = numberParts(line)) {
        const QString number = fittedNumber(line, *parts, fits);
        return number.isEmpty() ? QString(QChar(0x2026)) : number;
    }
    return metrics.elidedText(line, Qt::ElideRight, room);
}

QString fittedText(const QString& text, const QFont& font, int width)
{
    // A line break that ends the text starts no line of its own on screen (the cell keeps it).
    QString shown = text;
    while (shown.endsWith(u'\n') || shown.endsWith(u'\r'))
        shown.chop(1);
    // A text of several lines is not shortened at all; drawText clips it to the cell.
    if (shown.isEmpty() || shown.contains(u'\n'))
        return shown;
    // The text is drawn within the cell's margins and may run into the one it is not aligned to:
    // it shows whole while it is no wider than the cell less one margin.
    return fittedLine(shown, QFontMetricsF(font), width - kTextPadX);
}

namespace {

// `shown` must be the text that will be drawn, after fittedText, because trailing line breaks are
// gone by then. "abc" followed by a break therefore still counts as a single line.
int alignmentFlags(const GridCellInfo& info, const QString& shown)
{
    int flags = 0;
    switch (info.hAlign) {
    case HAlign::Left: flags |= Qt::AlignLeft; break;
    case HAlign::Right: flags |= Qt::AlignRight; break;
    case HAlign::Center: flags |= Qt::AlignHCenter; break;
    }
    switch (info.vAlign) {
    case VAlign::Top: flags |= Qt::AlignTop; break;
    case VAlign::Bottom: flags |= Qt::AlignBottom; break;
    case VAlign::Center: flags |= Qt::AlignVCenter; break;
    }
    // With a line break inside, the flag must stay off, or Qt would draw the lines as one.
    if (!shown.contains(u'\n'))
        flags |= Qt::TextSingleLine;
    return flags;
}

// Inner margins of a cell's text.
constexpr int kPadX = kTextPadX;
constexpr int kPadY = 1;

// Draws one text for cells, check box captions, list cells and headers alike. The painter is left
// as it was found, and an empty text touches nothing.
void drawText(QPainter* p, const QRect& rect, const QString& text, const GridCellInfo& info, const QFont& font,
              const QColor& color)
{
    const QString shown = fittedText(text, font, rect.width());
    if (shown.isEmpty())
        return;
    p->save();
    // Intersecting keeps a clip the caller has set. GridTableView::paintEvent relies on this when
    // it draws the frozen strips; replacing the clip would let text out of the strip.
    p->setClipRect(rect, Qt::IntersectClip);
    p->setFont(font);
    p->setPen(color);
    p->drawText(rect.adjusted(kPadX, kPadY, -kPadX, -kPadY), alignmentFlags(info, shown), shown);
    p->restore();
}


// QString::number writes "." and no group separators whatever the locale, so swapping that one
// character is enough: 1234.5 with two decimals becomes "1234.50", or "1234,50" where the
// separator is a comma.
QString formatNumber(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    return text.replace(u'.', platform::userLocale().decimalSeparator);
}

// The number a cell of any size takes from the whole text typed into it: what vb::TypedNumber
// reads, within the cell's bounds.
std::optional<double> anySizeNumber(const QString& text, double minimum, double maximum)
{
    // Both bounds belong to the range. An unreadable text and a number out of bounds give the same
    // empty result, which setModelData treats as a refusal.
    const std::optional<double> v = vb::TypedNumber(text);
    return v && *v >= minimum && *v <= maximum ? v : std::nullopt;
}

// The spin editor of a whole-number cell takes every key, as the text editors do, and steps from
// a number the cell takes: a key refused on the way would leave a part of the text ("1.5" as 15,
// "25" as 2). The cell judges the text the edit ended with (setModelData).
class WholeNumberSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;
    // The text the user ended the edit with: Return has the box put its last value in place of a
    // text it cannot take before the cell asks.
    QString typedText() const { return m_ended ? m_endText : cleanText(); }

protected:
    QValidator::State validate(QString& text, int&) const override
    {
        // Never Invalid: the base class drops a key that makes the text Invalid, while
        // Intermediate lets it into the box.
        return taken(text) ? QValidator::Acceptable : QValidator::Intermediate;
    }
    int valueFromText(const QString& text) const override
    {
        // While the text is not a number the box takes, the last value stands, so the arrows step
        // from there.
        const std::optional<double> v = taken(text);
        return v ? static_cast<int>(std::llround(*v)) : value();
    }
    // No mending of a text the box cannot take (the default drops group separators: "1,5" as 15).
    void fixup(QString&) const override {}
    void keyPressEvent(QKeyEvent* event) override
    {
        // The text has to be saved before the base class sees the key, since its handling of
        // Return may overwrite it. An edit that ends in another way has no saved text, and
        // typedText then reads the box as it is.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            m_endText = cleanText();
            m_ended = true;
        }
        QSpinBox::keyPressEvent(event);
    }

private:
    // The one rule behind validate and valueFromText: a number with 0 decimals within the box's
    // range. setModelData makes the same call with the cell's own bounds.
    std::optional<double> taken(const QString& text) const
    {
        return vb::TypedCellNumber(text, 0, minimum(), maximum());
    }
    // Meaningful while m_ended is set; an empty string here may also be a text the user emptied
    // before Return.
    QString m_endText;
    bool m_ended = false;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Model

GridModel::GridModel(Grid* grid) : QAbstractTableModel(grid), m_grid(grid) {}

// A table's cells have no children, so a valid parent has no rows. The header line, row 0 of the
// grid, is not counted.
int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_grid->maxRows(); }
int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_grid->maxCols(); }

// The display role gives the text as cellInfo shows it, the edit role the grid's own text for the
// cell. Roles for colour, font and alignment stay empty, because the delegate takes those from
// cellInfo itself.
QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int c = index.column() + 1;
    const int r = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole: return m_grid->cellInfo(c, r).displayText();
    case Qt::EditRole: return m_grid->text(c, r);
    case Qt::CheckStateRole:
        if (m_grid->cellType(c, r).kind == CellKind::CheckBox)
            return m_grid->checkValue(c, r) ? Qt::Checked : Qt::Unchecked;
        // An empty answer tells Qt that the cell has no check state, which differs from being
        // unchecked.
        return {};
    default: return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Row 0 of the grid holds the labels of the columns, and column 0 those of the rows.
    if (orientation == Qt::Horizontal)
        return m_grid->headerLabel(section + 1, 0);
    // Sizing asks for rows anywhere; a virtual row that is not buffered shows its number rather
    // than moving the buffer.
    const int r = section + 1;
    if (m_grid->isVirtual() && !m_grid->sheet().isRowBuffered(r))
        return QString::number(r);
    return m_grid->headerLabel(0, r);
}

// Besides Qt, the table view's Delete key and its click on a list cell go by the editable flag
// found here.
Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int c = index.column() + 1;
    const int r = index.row() + 1;
    // A locked cell stays enabled and selectable, so the user can still move to it and select it.
    if (m_grid->isLocked(c, r))
        return f;
    // The kinds made editable here are the ones createEditor builds an editor for. A new kind has
    // to be added in both places, or the view asks for an editor and gets none.
    switch (m_grid->cellType(c, r).kind) {
    case CellKind::Text:
    case CellKind::Integer:
    case CellKind::Number:
    case CellKind::ComboList:
    case CellKind::Date:
    case CellKind::Time: return f | Qt::ItemIsEditable;
    case CellKind::CheckBox: return f | Qt::ItemIsUserCheckable;
    default: return f;
    }
}

// The way in for the user's changes: finished editors, toggled check boxes and the Delete key. The
// result says that the text was handed to the grid, not that it differs from the old one, and no
// dataChanged is emitted in this method.
bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || (role != Qt::EditRole && role != Qt::CheckStateRole))
        return false;
    // A check state is stored as text, "1" for checked and "0" for any other state.
    const QString text = role == Qt::CheckStateRole
                             ? (value.toInt() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"))
                             : value.toString();
    m_grid->userSetText(index.column() + 1, index.row() + 1, text);
    return true;
}

// Takes a range in grid coordinates, where 0 is the header line, and splits it into the signals Qt
// needs. Columns 0 to 3 and rows 0 to 2 of a larger grid give column headers 0 to 2, row headers 0
// to 1, and the cells from (0, 0) to row 1, column 2. A range over all rows or all columns starts
// at 1 and so leaves out that header line.
void GridModel::notifyCells(const GridRange& g)
{
    const int rows = m_grid->maxRows();
    const int cols = m_grid->maxCols();
    int r1 = g.allRows() ? 1 : std::max(g.row1, 0);
    const int r2 = g.allRows() ? rows : std::min(g.row2, rows);
    int c1 = g.allColumns() ? 1 : std::max(g.col1, 0);
    const int c2 = g.allColumns() ? cols : std::min(g.col2, cols);
    // The range is empty once held to the grid's size, for example when it lies wholly beyond the
    // last row.
    if (r1 > r2 || c1 > c2)
        return;
    if (r1 == 0) {
        // With c2 at 0 the range covers no column header but the corner, which is no section of
        // either header, so there is nothing to announce.
        if (c2 >= 1)
            emit headerDataChanged(Qt::Horizontal, std::max(c1, 1) - 1, c2 - 1);
        r1 = 1;
    }
    if (c1 == 0) {
        if (r2 >= r1)
            emit headerDataChanged(Qt::Vertical, r1 - 1, r2 - 1);
        c1 = 1;
    }
    if (r1 <= r2 && c1 <= c2)
        emit dataChanged(index(r1 - 1, c1 - 1), index(r2 - 1, c2 - 1));
}

// Wraps a change of the row or column count in the begin and end calls Qt demands. From 5 to 8 it
// announces the insertion of 5 to 7, from 8 to 5 the removal of 5 to 7. Returns false, without
// running `change`, when the count stays the same.
bool GridModel::resizeAxis(Qt::Orientation axis, int old, int count, const std::function<void()>& change)
{
    if (count == old)
        return false;
    const bool rows = axis == Qt::Vertical;
    const int first = std::min(old, count);
    const int last = std::max(old, count) - 1;
    if (count > old)
        rows ? beginInsertRows({}, first, last) : beginInsertColumns({}, first, last);
    else
        rows ? beginRemoveRows({}, first, last) : beginRemoveColumns({}, first, last);
    // The new count must take effect inside this call: Qt expects the old count up to the begin
    // call and the new one by the end call.
    change();
    if (count > old)
        rows ? endInsertRows() : endInsertColumns();
    else
        rows ? endRemoveRows() : endRemoveColumns();
    return true;
}

// Tells the views that all contents may have changed while the size stayed the same; a changed
// size goes through resizeAxis.
void GridModel::notifyAll()
{
    // In a grid without rows or columns index(0, 0) is invalid, and dataChanged needs valid
    // corners.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    if (rowCount() > 0)
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

// ---------------------------------------------------------------------------------------------
// List editor

GridComboEditor::GridComboEditor(QWidget* parent) : QComboBox(parent)
{
    // Qt emits activated when the user chooses an item, not when setEditorData sets the index, so
    // m_picked changes through a real choice alone.
    connect(this, &QComboBox::activated, this, [this](int i) { m_picked = i; });
}

void GridComboEditor::showEvent(QShowEvent* event)
{
    QComboBox::showEvent(event);
    // The widget may be shown again during one edit; the list opens by itself the first time.
    if (!m_opened) {
        m_opened = true;
        // Opens the list from the event loop, once the current show handling is over. With `this`
        // as context, the call is dropped if the editor is destroyed before then.
        QTimer::singleShot(0, this, [this] { showPopup(); });
    }
}

// Qt may call this more than once for a single closing. m_closed sees to it that closedUp goes out
// once, because the delegate ends the edit on it.
void GridComboEditor::hidePopup()
{
    QComboBox::hidePopup();
    if (m_closed)
        return;
    m_closed = true;
    // The pick is reported after the list hides; wait for it before closing up.
    QTimer::singleShot(0, this, [this] { emit closedUp(m_picked); });
}

// ---------------------------------------------------------------------------------------------
// Delegate

NamedCalendar::NamedCalendar(const CalendarNames& names, QWidget* parent) : QCalendarWidget(parent), m_names(names)
{
    setObjectName(QStringLiteral("NamedCalendar"));
    if (m_names.hasDays()) {
        // The calendar's own heading row speaks its locale: it gives way to a row of our names,
        // one under each column of days (no week numbers beside them to shift the columns).
        setHorizontalHeaderFormat(QCalendarWidget::NoHorizontalHeader);
        setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("calendarDayNames"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 2, 0, 2);
        h->setSpacing(0);
        // Equal stretch and zero spacing share the width evenly among the labels, so they line up
        // with the columns of days.
        for (QLabel*& day : m_days) {
            day = new QLabel(row);
            day->setAlignment(Qt::AlignCenter);
            h->addWidget(day, 1);
        }
        // Position 1 lies between the navigation bar and the table of days.
        if (auto* box = qobject_cast<QBoxLayout*>(layout()))
            box->insertWidget(1, row);
    }
    // On a change of page the calendar writes the month name of its own locale on its button, so
    // ours has to be put back.
    connect(this, &QCalendarWidget::currentPageChanged, this, [this] { applyNames(); });
    applyNames();
}

bool NamedCalendar::event(QEvent* event)
{
    // The base class goes first: names set before it ran would be overwritten by the locale's.
    const bool done = QCalendarWidget::event(event);
    // The calendar writes its locale's names again when the locale changes or it is shown.
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::Show || event->type() == QEvent::Polish)
        applyNames();
    return done;
}

// May run at any time and any number of times; it writes the names afresh from the calendar's
// present state. Days and months are independent, and where one set of names is missing the
// calendar keeps its own.
void NamedCalendar::applyNames()
{
    if (m_names.hasDays()) {
        const int first = int(firstDayOfWeek()); // 1 Monday .. 7 Sunday
        for (int i = 0; i < 7; ++i) {
            // The weekday under column i, counted from the first day of the week. With Sunday
            // first (7), column 0 gives (7 - 1 + 0) % 7 + 1 = 7 and column 1 gives 7 % 7 + 1 = 1,
            // Monday.
            const int day = (first - 1 + i) % 7 + 1;
            QLabel* label = m_days[size_t(i)];
            // The name lists start with Sunday, so day 7 becomes index 0 while Monday to Saturday
            // keep 1 to 6.
            label->setText(m_names.shortDays[day % 7]);
            label->setToolTip(m_names.longDays[day % 7]);
            // Takes over the colour the calendar gives that weekday, so that a specially coloured
            // day has a heading to match. Without a brush the label keeps its own text colour.
            const QBrush ink = weekdayTextFormat(Qt::DayOfWeek(day)).foreground();
            QPalette p = label->palette();
            if (ink.style() != Qt::NoBrush)
                p.setColor(QPalette::WindowText, ink.color());
            label->setPalette(p);
        }
    }
    if (m_names.hasMonths()) {
        // The button is found by the object name Qt gives it. If there is no such child, the month
        // names are left as they are.
        if (auto* month = findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"))) {
            // Keeps the index into the month names within 0 to 11.
            const int m = std::clamp(monthShown(), 1, 12);
            month->setText(m_names.longMonths[m - 1]);
            if (QMenu* menu = month->menu()) {
                const QList<QAction*> entries = menu->actions();
                // The menu's entries are in the order of the months. The upper limit of 12 keeps
                // the index within the names should the menu hold more.
                for (int i = 0; i < std::min<int>(int(entries.size()), 12); ++i)
                    entries[i]->setText(m_names.longMonths[i]);
            }
        }
    }
}

GridDelegate::GridDelegate(Grid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

// An editor's changes count as the user's once setEditorData has filled it.
static const char* const kFilled = "gridEditorFilled";

// Called from createEditor, before the editor has its text. The editor is the context of each
// connection, so the reports end when it is destroyed.
void GridDelegate::reportEdits(QWidget* editor, int col, int row) const
{
    Grid* grid = m_grid;
    auto report = [grid, editor, col, row] {
        // The property is unset or false until setEditorData has finished. Without this test,
        // filling a spin box, list or date editor would pass for typing, as their signals also
        // fire on changes made by the program.
        if (editor->property(kFilled).toBool())
            emit grid->editChanged(col, row);
    };
    // textEdited, unlike textChanged, leaves out changes made through setText.
    if (auto* e = qobject_cast<QLineEdit*>(editor))
        connect(e, &QLineEdit::textEdited, editor, report);
    else if (auto* s = qobject_cast<QSpinBox*>(editor))
        connect(s, &QSpinBox::valueChanged, editor, report);
    else if (auto* combo = qobject_cast<QComboBox*>(editor))
        connect(combo, &QComboBox::editTextChanged, editor, report);
    else if (auto* dt = qobject_cast<QDateTimeEdit*>(editor))
        connect(dt, &QDateTimeEdit::dateTimeChanged, editor, report);
}

// Draws a cell from the bottom up: background, contents by kind, the cell's border, grid lines,
// focus frame. The order matters, since later parts lie on top of earlier ones. Qt calls it for
// the ordinary cells, and GridTableView::paintCells for those in the frozen strips.
void GridDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int c = index.column() + 1;
    const int r = index.row() + 1;
    const GridCellInfo info = m_grid->cellInfo(c, r);
    const QPalette& pal = m_grid->palette();
    const QWidget* view = option.widget;
    const bool focused = view && view->hasFocus();
    // Without the focus the selection is hidden, unless the grid is set to retain it. The view
    // repaints on gaining and losing focus for this reason.
    const bool selected = (option.state & QStyle::State_Selected) && (m_grid->m_retainSelection || focused);
    const QRect rect = option.rect;
    QStyle* style = view ? view->style() : QApplication::style();

    p->save();
    p->fillRect(rect, selected ? pal.color(QPalette::Highlight) : toQColor(info.backColor, pal));
    const QColor fore = selected ? pal.color(QPalette::HighlightedText) : toQColor(info.foreColor, pal);
    const QFont font = m_grid->cellFont(info);
    const CellType& type = *info.type;

    switch (type.kind) {
    case CellKind::CheckBox: {
        QStyleOptionButton box;
        box.state = QStyle::State_Enabled | (m_grid->checkValue(c, r) ? QStyle::State_On : QStyle::State_Off);
        if (info.locked)
            box.state &= ~QStyle::State_Enabled;
        const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &box, view);
        const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &box, view);
        // The box is centred when the cell is centred and has no caption. A centred cell with a
        // caption gets its box at the left margin, like a left-aligned one, to leave room for the
        // text.
        const int x = info.hAlign == HAlign::Center && type.caption.isEmpty() ? rect.x() + (rect.width() - w) / 2
                      : info.hAlign == HAlign::Right                          ? rect.right() - w - kPadX
                                                                              : rect.x() + kPadX;
        box.rect = QRect(x, rect.y() + (rect.height() - h) / 2, w, h);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p, view);
        if (!type.caption.isEmpty()) {
            // The caption starts right after the box, whatever the alignment of the cell, so it is
            // drawn from a copy of the cell's info set to the left.
            GridCellInfo left = info;
            left.hAlign = HAlign::Left;
            drawText(p, rect.adjusted(w + kPadX + 2, 0, 0, 0), type.caption, left, font, fore);
        }
        break;
    }
    case CellKind::Button: {
        QStyleOptionButton button;
        button.rect = rect.adjusted(1, 1, -1, -1);
        button.text = type.caption;
        button.state = QStyle::State_Raised | (info.locked ? QStyle::State_None : QStyle::State_Enabled);
        button.palette = pal;
        p->setFont(font);
        button.fontMetrics = QFontMetrics(font);
        style->drawControl(QStyle::CE_PushButton, &button, p, view);
        break;
    }
    case CellKind::Picture: {
        if (!type.image.isNull()) {
            QSize size = type.image.size();
            // Pictures are made smaller but never larger. One of 100 by 50 in a cell of 42 by 42
            // is drawn at 40 by 20, which keeps its proportions and leaves a pixel free on either
            // side.
            if (size.width() > rect.width() - 2 || size.height() > rect.height() - 2)
                size.scale(rect.size() - QSize(2, 2), Qt::KeepAspectRatio);
            // `centred` governs the horizontal place alone; vertically the picture is always in
            // the middle.
            const int x = type.centred ? rect.x() + (rect.width() - size.width()) / 2 : rect.x() + kPadX;
            const QRect target(x, rect.y() + (rect.height() - size.height()) / 2, size.width(), size.height());
            p->drawImage(target, type.image);
        }
        break;
    }
    case CellKind::ComboList: {
        const int bw = comboButtonWidth(rect.height());
        const QRect button(rect.right() - bw, rect.y() + 1, bw, rect.height() - 2);
        // The text gives up the button's width, so a long entry is shortened before it reaches the
        // button. This holds even when no button is drawn.
        drawText(p, rect.adjusted(0, 0, -bw, 0), info.displayText(), info, font, fore);
        // A locked cell still shows its button as long as it has items; one that is locked and has
        // none shows plain text.
        if (!info.locked || !type.items.isEmpty()) {
            QStyleOptionButton panel;
            panel.rect = button;
            panel.state = QStyle::State_Raised | QStyle::State_Enabled;
            panel.palette = pal;
            style->drawPrimitive(QStyle::PE_PanelButtonBevel, &panel, p, view);
            QStyleOption arrow;
            arrow.rect = button.adjusted(3, 3, -3, -3);
            arrow.state = QStyle::State_Enabled;
            arrow.palette = pal;
            style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, p, view);
        }
        break;
    }
    default: drawText(p, rect, info.displayText(), info, font, fore); break;
    }

    if (info.border.sides) {
        p->setPen(QPen(toQColor(info.border.color, pal), 1));
        // One pixel in from the right and bottom, because the grid lines run along those edges and
        // would be drawn over the border.
        const QRect b = rect.adjusted(0, 0, -1, -1);
        if (info.border.sides & CellBorder::Left)
            p->drawLine(b.topLeft(), b.bottomLeft());
        if (info.border.sides & CellBorder::Right)
            p->drawLine(b.topRight(), b.bottomRight());
        if (info.border.sides & CellBorder::Top)
            p->drawLine(b.topLeft(), b.topRight());
        if (info.border.sides & CellBorder::Bottom)
            p->drawLine(b.bottomLeft(), b.bottomRight());
    }
    if (m_grid->gridLinesShown()) {
        p->setPen(QPen(toQColor(m_grid->gridColor(), pal), 1));
        // Each cell draws its right and bottom line. The lines at its left and top belong to the
        // neighbours or the headers.
        p->drawLine(rect.topRight(), rect.bottomRight());
        p->drawLine(rect.bottomLeft(), rect.bottomRight());
    }
    if (option.state & QStyle::State_HasFocus) {
        // The pen is two pixels wide, so the frame is drawn one pixel further in to stay inside
        // the cell.
        p->setPen(QPen(pal.color(QPalette::WindowText), 2));
        p->setBrush(Qt::NoBrush);
        p->drawRect(rect.adjusted(1, 1, -1, -1));
    }
    p->restore();
}

// The size comes from the grid's column widths and row heights, not from the cell's contents;
// sizeHintForColumn and sizeHintForRow deal with contents.
QSize GridDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const int c = index.column() + 1;
    const int r = index.row() + 1;
    return {m_grid->colWidthToPixels(m_grid->colWidth(c)), m_grid->rowHeightToPixels(m_grid->rowHeight(r))};
}

// Builds and connects the editor but leaves it without the cell's text: the view calls
// setEditorData afterwards. `type` is where limits, format and items come from, and a null result
// means that the cell is not edited.
QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const int c = index.column() + 1;
    const int r = index.row() + 1;
    const CellType& type = m_grid->cellType(c, r);
    QWidget* editor = nullptr;
    switch (type.kind) {
    case CellKind::Text: {
        auto* e = new QLineEdit(parent);
        if (type.maxLength > 0)
            e->setMaxLength(type.maxLength);
        if (type.password)
            e->setEchoMode(QLineEdit::Password);
        editor = e;
        break;
    }
    case CellKind::Integer:
        if (type.spin) {
            auto* s = new WholeNumberSpinBox(parent);
            // The cell's bounds are doubles and may lie far outside int, where the cast would be
            // undefined. They are therefore held to what an int can store first.
            s->setRange(static_cast<int>(std::clamp(type.minimum, -2147483647.0, 2147483647.0)),
                        static_cast<int>(std::clamp(type.maximum, -2147483647.0, 2147483647.0)));
            // The cast drops decimals, so a step of 0.5 would become 0 and the arrows would do
            // nothing; 1 is the least.
            s->setSingleStep(std::max(1, static_cast<int>(type.step)));
            s->setWrapping(type.wrap);
            s->setAlignment(Qt::AlignRight);
            editor = s;
            break;
        }
        [[fallthrough]]; // a whole-number cell without spin buttons: a text editor like a decimal's
    case CellKind::Number: {
        // The whole text is typed as the user means it and judged when the edit ends
        // (setModelData): a key refused on the way would leave a part of it, another number
        // ("1.5" as 15 in a whole-number cell).
        auto* e = new QLineEdit(parent);
        e->setAlignment(Qt::AlignRight);
        editor = e;
        break;
    }
    case CellKind::ComboList: {
        auto* combo = new GridComboEditor(parent);
        combo->addItems(type.items);
        combo->setEditable(type.editable);
        // The list closes later, from the event loop. By then rows may have moved, which the
        // persistent index follows, and the editor may be gone, which the guarded pointer shows.
        const QPersistentModelIndex where(index);
        QPointer<GridComboEditor> guard(combo);
        Grid* grid = m_grid;
        // createEditor is const, but the delegate's signals are not, and the handler has to emit
        // them.
        auto* self = const_cast<GridDelegate*>(this);
        connect(combo, &GridComboEditor::closedUp, self, [self, grid, guard, where](int picked) {
            if (!guard)
                return;
            // The order counts: the pick is committed while the editor still exists, then the
            // editor is closed, and comboCloseUp comes last, when the edit is over. A negative
            // `picked` means that the list was closed without a choice, and nothing is committed.
            if (picked >= 0)
                emit self->commitData(guard);
            emit self->closeEditor(guard, QAbstractItemDelegate::NoHint);
            if (where.isValid())
                emit grid->comboCloseUp(where.column() + 1, where.row() + 1, picked);
        });
        editor = combo;
        break;
    }
    case CellKind::Date: {
        auto* e = new QDateEdit(parent);
        e->setDisplayFormat(type.format);
        e->setCalendarPopup(true);
        const CalendarNames& names = m_grid->calendarNames();
        // Qt accepts a calendar of one's own once the popup is switched on and the format has a
        // date part, so this follows both calls. Without names to show, Qt's own calendar is used.
        if (names.hasDays() || names.hasMonths())
            e->setCalendarWidget(new NamedCalendar(names));
        editor = e;
        break;
    }
    case CellKind::Time: {
        auto* e = new QTimeEdit(parent);
        e->setDisplayFormat(type.format);
        editor = e;
        break;
    }
    default: return nullptr;
    }
    editor->setFont(m_grid->cellFont(m_grid->cellInfo(c, r)));
    // The editor lies over the painted cell, whose text would otherwise show through.
    editor->setAutoFillBackground(true);
    reportEdits(editor, c, r);
    return editor;
}

// The view may call this again while the editor is open, when the cell's data changes. The flag is
// lowered each time, so that a refill is not reported as typing either.
void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const int c = index.column() + 1;
    const int r = index.row() + 1;
    const CellType& type = m_grid->cellType(c, r);
    const QString text = m_grid->text(c, r);
    editor->setProperty(kFilled, false);
    struct Filled {
        QWidget* editor;
        // The destructor raises the flag at the end of the method whichever branch ran, so a new
        // kind of editor needs no line of its own for it.
        ~Filled() { editor->setProperty(kFilled, true); }
    } filled{editor};
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        e->setText(text);
    } else if (auto* s = qobject_cast<QSpinBox*>(editor)) {
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        // An empty cell, or one whose text is not a whole number, starts at the lowest value.
        s->setValue(ok ? v : s->minimum());
    } else if (auto* combo = qobject_cast<GridComboEditor*>(editor)) {
        // A text that is not among the items gives -1, which leaves the list without a current
        // item. An editable list still shows that text, through the line below.
        combo->setCurrentIndex(static_cast<int>(type.items.indexOf(text)));
        if (combo->isEditable())
            combo->setEditText(text);
    } else if (auto* time = qobject_cast<QTimeEdit*>(editor)) {
        const QTime t = QTime::fromString(text, type.format);
        // With no readable time in the cell the editor keeps the time it was created with.
        if (t.isValid())
            time->setTime(t);
    } else if (auto* date = qobject_cast<QDateEdit*>(editor)) {
        const QDate d = QDate::fromString(text, type.format);
        // An empty or unreadable date opens at today's date.
        date->setDate(d.isValid() ? d : QDate::currentDate());
    }
}

// Turns the editor's contents into the cell's text and passes it to the model. For number cells
// the typed text is judged here and nowhere earlier: it is either stored in a uniform form or
// refused as a whole.
void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const int c = index.column() + 1;
    const int r = index.row() + 1;
    const CellType& type = m_grid->cellType(c, r);
    QString text;
    const auto* line = qobject_cast<const QLineEdit*>(editor);
    // WholeNumberSpinBox has no Q_OBJECT, so qobject_cast cannot tell it from a QSpinBox, and
    // dynamic_cast is used.
    const auto* spin = dynamic_cast<const WholeNumberSpinBox*>(editor);
    if (line || spin) {
        text = line ? line->text() : spin->typedText();
        const bool whole = type.kind == CellKind::Integer;
        // A blank text skips the check and is stored as it is, which is how a user empties a
        // number cell.
        if ((type.kind == CellKind::Number || whole) && !text.trimmed().isEmpty()) {
            // Three readings: a whole-number cell takes 0 decimals, even when marked anySize; an
            // anySize cell takes any number within the bounds; any other takes its own count of
            // decimals.
            const std::optional<double> v = type.anySize && !whole ? anySizeNumber(text, type.minimum, type.maximum)
                                                                   : vb::TypedCellNumber(text, whole ? 0 : type.decimals, type.minimum, type.maximum);
            if (!v) {
                // Not a number the cell takes: the cell keeps its text, and the user is told once
                // the edit has ended.
                QApplication::beep();
                Grid* grid = m_grid;
                // Counts refusals that are noted but not yet told. It goes up at once and down
                // when the queued call runs, so in between the grid can see that a report is still
                // on its way.
                ++grid->m_refusalsToTell;
                QMetaObject::invokeMethod(
                    grid,
                    [grid, c, r] {
                        --grid->m_refusalsToTell;
                        emit grid->editRefused(c, r);
                    },
                    Qt::QueuedConnection);
                return;
            }
            // The stored text is written anew from the number: 3.5 in a cell with two decimals
            // becomes "3.50". A cell of any size has its text rewritten by vb::TypedNumberText
            // instead, and keeps it as typed when that gives nothing.
            if (whole)
                text = QString::number(std::llround(*v));
            else
                text = type.anySize ? vb::TypedNumberText(text).value_or(text) : formatNumber(*v, type.decimals);
        }
    } else if (auto* combo = qobject_cast<GridComboEditor*>(editor)) {
        if (combo->isEditable())
            text = combo->currentText();
        else if (combo->currentIndex() >= 0 && combo->currentIndex() < type.items.size())
            text = type.items[combo->currentIndex()];
    } else if (auto* time = qobject_cast<QTimeEdit*>(editor)) {
        text = time->time().toString(type.format);
    } else if (auto* date = qobject_cast<QDateEdit*>(editor)) {
        text = date->date().toString(type.format);
    } else {
        return;
    }
    // GridModel::setData hands the text to Grid::userSetText, the same way a toggled check box
    // takes.
    model->setData(index, text, Qt::EditRole);
}

void GridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

// Handles cells that react without an editor. True tells the view that the event is used up; false
// leaves it to the view, as happens for every other kind of cell.
bool GridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                               const QModelIndex& index)
{
    const int c = index.column() + 1;
    const int r = index.row() + 1;
    const CellKind kind = m_grid->cellType(c, r).kind;
    if (kind != CellKind::CheckBox && kind != CellKind::Button)
        return false;
    bool hit = false;
    // The click counts on release and inside the cell, so dragging off the cell before letting go
    // cancels it.
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* me = static_cast<QMouseEvent*>(event);
        hit = me->button() == Qt::LeftButton && option.rect.contains(me->position().toPoint());
    } else if (event->type() == QEvent::KeyPress) {
        hit = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
    }
    // Locked cells neither toggle nor report a click.
    if (!hit || m_grid->isLocked(c, r))
        return false;
    // The new state is stored before buttonClicked goes out, so a handler that asks the grid finds
    // the changed value. A Button cell stores nothing and just reports.
    if (kind == CellKind::CheckBox)
        model->setData(index, m_grid->checkValue(c, r) ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    emit m_grid->buttonClicked(c, r);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Headers

void paintHeaderCell(QPainter* p, const QRect& rect, const Grid& grid, int col, int row, const QPalette& pal)
{
    const GridCellInfo info = grid.cellInfo(col, row);
    QString label = grid.headerLabel(col, row);
    // The pair has to go first: with single returns replaced before it, each "\r\n" would end up
    // as two line breaks.
    label.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    label.replace(u'\r', u'\n');
    p->save();
    p->fillRect(rect, toQColor(info.backColor, pal));
    p->setPen(pal.color(QPalette::Dark));
    p->drawLine(rect.topRight(), rect.bottomRight());
    p->drawLine(rect.bottomLeft(), rect.bottomRight());
    p->restore();
    drawText(p, rect, label, info, grid.cellFont(info), toQColor(info.foreColor, pal));
}

GridHeaderView::GridHeaderView(Qt::Orientation orientation, Grid* grid) : QHeaderView(orientation), m_grid(grid)
{
    // The header's own click handling is off; GridHeaderView emits the grid's clicked signal
    // itself on release.
    setSectionsClickable(false);
    setHighlightSections(false);
    // Move events must also arrive with no button down, for mouseMoved and for the cursor over the
    // resize handles.
    setMouseTracking(true);
}

void GridHeaderView::setFrozen(int count)
{
    m_frozen = count;
    viewport()->update();
}

// The frozen sections' total size in pixels. Hidden ones add nothing, and a frozen count beyond
// the number of sections is cut off by the loop.
int GridHeaderView::frozenExtent() const
{
    int extent = 0;
    for (int i = 0; i < m_frozen && i < count(); ++i)
        if (!isSectionHidden(i))
            extent += sectionSize(i);
    return extent;
}

// Finds the section the user sees at a point. With two frozen columns of 50 and 70 pixels and the
// grid scrolled, x = 60 gives section 1, since 60 is not below 50 but is below 120; logicalIndexAt
// would name the scrolled column beneath. Returns -1 where there is none.
int GridHeaderView::sectionAt(const QPoint& pos) const
{
    const int p = orientation() == Qt::Horizontal ? pos.x() : pos.y();
    if (!inFrozenArea(pos))
        return logicalIndexAt(p);
    int edge = 0;
    for (int i = 0; i < m_frozen && i < count(); ++i) {
        if (isSectionHidden(i))
            continue;
        edge += sectionSize(i);
        if (p < edge)
            return i;
    }
    return -1;
}

std::pair<int, int> GridHeaderView::cellOf(int section) const
{
    // A section of -1 becomes 0, the corner's number, so callers test the section before using the
    // result.
    return orientation() == Qt::Horizontal ? std::pair{section + 1, 0} : std::pair{0, section + 1};
}

// True while frozen sections cover scrolled ones. With nothing scrolled the frozen sections are
// where Qt expects them, and its own handling is right for them.
bool GridHeaderView::inFrozenArea(const QPoint& pos) const
{
    const int p = orientation() == Qt::Horizontal ? pos.x() : pos.y();
    return m_frozen > 0 && offset() > 0 && p < frozenExtent();
}

// Tells whether a press here starts a resize rather than a click. Near its end a section resizes
// itself, near its start the one before it. With a grip of 4 and a section from 100 to 150, those
// are 146 to 149 and 100 to 103.
bool GridHeaderView::onHandle(const QPoint& pos) const
{
    const int p = orientation() == Qt::Horizontal ? pos.x() : pos.y();
    const int s = logicalIndexAt(p);
    if (s < 0 || inFrozenArea(pos))
        return false;
    const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    const int start = sectionViewportPosition(s);
    const int end = start + sectionSize(s);
    const bool nearEnd = end - p <= grip && sectionResizeMode(s) == Interactive;
    // The neighbour is the one before it on screen, which need not have the next lower logical
    // index. The first section has none and so no handle at its start.
    const int before = visualIndex(s) > 0 ? logicalIndex(visualIndex(s) - 1) : -1;
    const bool nearStart = p - start < grip && before >= 0 && sectionResizeMode(before) == Interactive;
    return nearEnd || nearStart;
}

void GridHeaderView::paintSection(QPainter* p, const QRect& rect, int logicalIndex) const
{
    const auto [c, r] = cellOf(logicalIndex);
    paintHeaderCell(p, rect, *m_grid, c, r, m_grid->palette());
}

void GridHeaderView::paintEvent(QPaintEvent* event)
{
    QHeaderView::paintEvent(event);
    QPainter p(viewport());
    // Beyond the last section lies the area outside the cells.
    const int end = length() - offset();
    const QRect beyond = orientation() == Qt::Horizontal
                             ? QRect(end, 0, viewport()->width() - end, viewport()->height())
                             : QRect(0, end, viewport()->width(), viewport()->height() - end);
    if (beyond.isValid())
        p.fillRect(beyond, toQColor(m_grid->areaColor(), m_grid->palette()));
    if (m_frozen <= 0)
        return;
    const int extent = frozenExtent();
    // The base class has painted the frozen sections at their scrolled places, so they are painted
    // again from 0 on, over whatever lies there. With nothing scrolled they are already in place.
    if (offset() > 0) {
        int pos = 0;
        for (int i = 0; i < m_frozen && i < count(); ++i) {
            if (isSectionHidden(i))
                continue;
            const int size = sectionSize(i);
            const QRect r = orientation() == Qt::Horizontal ? QRect(pos, 0, size, viewport()->height())
                                                            : QRect(0, pos, viewport()->width(), size);
            paintSection(&p, r, i);
            pos += size;
        }
    }
    p.setPen(QPen(m_grid->palette().color(QPalette::Shadow), 1));
    if (orientation() == Qt::Horizontal)
        p.drawLine(extent - 1, 0, extent - 1, viewport()->height());
    else
        p.drawLine(0, extent - 1, viewport()->width(), extent - 1);
}

void GridHeaderView::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // Remembered with the position until release, where the two decide whether this was a click.
    m_pressed = sectionAt(pos);
    m_pressPos = pos;
    // The base class does not see a right click, so it cannot begin a resize or a press of a
    // section.
    if (event->button() == Qt::RightButton) {
        if (m_pressed >= 0) {
            const auto [c, r] = cellOf(m_pressed);
            emit m_grid->rightClicked(c, r, event->globalPosition().toPoint());
        }
        return;
    }
    // A frozen section is painted over a scrolled one; the header's own handling would act on
    // the scrolled one.
    if (!inFrozenArea(pos))
        QHeaderView::mousePressEvent(event);
}

void GridHeaderView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (!inFrozenArea(pos))
        QHeaderView::mouseReleaseEvent(event);
    // A click needs the same section at press and release, little movement in between, and a press
    // that was not on a resize handle; otherwise resizing a column would also count as clicking
    // it.
    if (event->button() == Qt::LeftButton && m_pressed >= 0 && sectionAt(pos) == m_pressed &&
        (pos - m_pressPos).manhattanLength() < QApplication::startDragDistance() && !onHandle(m_pressPos)) {
        const auto [c, r] = cellOf(m_pressed);
        emit m_grid->clicked(c, r);
    }
    // Forgotten after each release, so that a later release without a press of its own is not
    // taken for a click.
    m_pressed = -1;
}

void GridHeaderView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (onHandle(pos)) {
        QHeaderView::mouseDoubleClickEvent(event); // fits the section to its texts
        return;
    }
    const int s = sectionAt(pos);
    if (s >= 0 && event->button() == Qt::LeftButton) {
        const auto [c, r] = cellOf(s);
        emit m_grid->doubleClicked(c, r);
    }
}

void GridHeaderView::mouseMoveEvent(QMouseEvent* event)
{
    emit m_grid->mouseMoved();
    // The base class would show the resize cursor for the edge of a section hidden beneath the
    // frozen ones. With a button down the move goes on to it, so a resize that has begun continues
    // across the frozen area.
    if (inFrozenArea(event->position().toPoint()) && event->buttons() == Qt::NoButton) {
        viewport()->unsetCursor();
        return;
    }
    QHeaderView::mouseMoveEvent(event);
}

bool GridHeaderView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int s = sectionAt(help->pos());
        const auto [c, r] = cellOf(s);
        // The grid is asked for a tip when the point lies on a section; elsewhere the empty tip
        // hides one still showing.
        const TextTip tip = s >= 0 ? m_grid->textTip(c, r) : TextTip{};
        if (tip.show && !tip.text.isEmpty())
            QToolTip::showText(help->globalPos(), tip.text, viewport());
        else
            QToolTip::hideText();
        return true;
    }
    return QHeaderView::viewportEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Table view

GridTableView::GridTableView(Grid* grid)
    : QTableView(grid), m_grid(grid), m_hHeader(new GridHeaderView(Qt::Horizontal, grid)),
      m_vHeader(new GridHeaderView(Qt::Vertical, grid))
{
    setHorizontalHeader(m_hHeader);
    setVerticalHeader(m_vHeader);
    // scrollTo corrects the scroll bars by distances in pixels, which is right only while their
    // values are pixels too.
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    // The delegate draws the grid lines, in the grid's own colour; Qt's would come on top.
    setShowGrid(false);
    setWordWrap(false);
    setMouseTracking(true);
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed | SelectedClicked);
    // Qt's corner button is a plain child of the view. eventFilter takes over its painting and its
    // clicks.
    m_corner = findChild<QAbstractButton*>();
    if (m_corner)
        m_corner->installEventFilter(this);
    // Single shot and started again on each move, so the tip appears after the pointer has rested
    // for 500 ms.
    m_tipTimer.setSingleShot(true);
    m_tipTimer.setInterval(500);
    connect(&m_tipTimer, &QTimer::timeout, this,
            [this] { showTipAt(m_tipPos, viewport()->mapToGlobal(m_tipPos)); });
}

void GridTableView::setFrozen(int cols, int rows)
{
    m_hHeader->setFrozen(cols);
    m_vHeader->setFrozen(rows);
    viewport()->update();
}

int GridTableView::frozenWidth() const { return m_hHeader->frozenExtent(); }
int GridTableView::frozenHeight() const { return m_vHeader->frozenExtent(); }

// Where a cell is on screen. A frozen cell uses its position in the contents, as if nothing were
// scrolled; another one uses its scrolled position. A frozen column that begins at 50 stays at x =
// 50 when the grid is scrolled by 100, while sectionViewportPosition would give -50.
QRect GridTableView::cellRect(int row, int column) const
{
    const int x = column < m_hHeader->frozen() ? m_hHeader->sectionPosition(column)
                                               : m_hHeader->sectionViewportPosition(column);
    const int y = row < m_vHeader->frozen() ? m_vHeader->sectionPosition(row) : m_vHeader->sectionViewportPosition(row);
    return {x, y, m_hHeader->sectionSize(column), m_vHeader->sectionSize(row)};
}

// Asks the headers, so a point over a frozen strip gives the frozen cell painted there and not the
// scrolled one under it.
QModelIndex GridTableView::indexAt(const QPoint& pos) const
{
    const int col = m_hHeader->sectionAt(QPoint(pos.x(), 0));
    const int row = m_vHeader->sectionAt(QPoint(0, pos.y()));
    if (col < 0 || row < 0 || !model())
        return {};
    return model()->index(row, col);
}

// Qt uses this rectangle to place editors, so the editor of a frozen cell opens where the cell is
// seen. Hidden cells give an empty one.
QRect GridTableView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || isRowHidden(index.row()) || isColumnHidden(index.column()))
        return {};
    return cellRect(index.row(), index.column());
}

void GridTableView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    // The base class knows nothing of frozen cells and may scroll to one that is in view anyway;
    // these values undo that, separately for each direction.
    const int h0 = horizontalScrollBar()->value();
    const int v0 = verticalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    // A frozen cell is always in view; a scrolled one must not end under the frozen ones.
    if (index.column() < m_hHeader->frozen()) {
        horizontalScrollBar()->setValue(h0);
    } else if (m_hHeader->frozen() > 0) {
        const int x = columnViewportPosition(index.column());
        // With a frozen width of 120 and the cell starting at 90, the view scrolls back by 30,
        // which puts the cell's start at the edge of the frozen columns.
        if (x < frozenWidth())
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (frozenWidth() - x));
    }
    if (index.row() < m_vHeader->frozen()) {
        verticalScrollBar()->setValue(v0);
    } else if (m_vHeader->frozen() > 0) {
        const int y = rowViewportPosition(index.row());
        if (y < frozenHeight())
            verticalScrollBar()->setValue(verticalScrollBar()->value() - (frozenHeight() - y));
    }
}

// The rows to paint, as indexes from 0: first the frozen ones, then the scrolled ones from the
// lower edge of the frozen strip to the bottom. Hidden rows may be among them; paintCells leaves
// those out.
QList<int> GridTableView::rowsInView() const
{
    QList<int> out;
    const int frozen = std::min(m_vHeader->frozen(), model() ? model()->rowCount() : 0);
    for (int r = 0; r < frozen; ++r)
        out.append(r);
    int first = rowAt(frozenHeight());
    if (first < 0)
        return out;
    int last = rowAt(viewport()->height() - 1);
    // No row at the bottom edge means that the rows end above it, so the list runs to the last
    // one.
    if (last < 0)
        last = model()->rowCount() - 1;
    // Starting no earlier than `frozen` keeps a frozen row from being listed twice when the grid
    // is not scrolled.
    for (int r = std::max(first, frozen); r <= last; ++r)
        out.append(r);
    return out;
}

// Works as rowsInView does, along the other axis.
QList<int> GridTableView::colsInView() const
{
    QList<int> out;
    const int frozen = std::min(m_hHeader->frozen(), model() ? model()->columnCount() : 0);
    for (int c = 0; c < frozen; ++c)
        out.append(c);
    int first = columnAt(frozenWidth());
    if (first < 0)
        return out;
    int last = columnAt(viewport()->width() - 1);
    if (last < 0)
        last = model()->columnCount() - 1;
    for (int c = std::max(first, frozen); c <= last; ++c)
        out.append(c);
    return out;
}

// Paints cells at the places cellRect gives, which the base class cannot do for frozen ones. The
// caller must have set a clip: cells at the edge of the strip may reach beyond it, and cells
// outside the clip are skipped.
void GridTableView::paintCells(QPainter& painter, const QList<int>& rows, const QList<int>& cols)
{
    const QRect clip = painter.clipBoundingRect().toAlignedRect();
    const QModelIndex current = currentIndex();
    const bool focus = hasFocus();
    for (int r : rows) {
        if (isRowHidden(r))
            continue;
        for (int c : cols) {
            if (isColumnHidden(c))
                continue;
            const QRect rect = cellRect(r, c);
            if (!rect.intersects(clip))
                continue;
            const QModelIndex index = model()->index(r, c);
            QStyleOptionViewItem option;
            initViewItemOption(&option);
            option.rect = rect;
            // The selection and focus states have to be set by hand here, as the delegate reads
            // both from the option.
            if (selectionModel() && selectionModel()->isSelected(index))
                option.state |= QStyle::State_Selected;
            if (focus && index == current)
                option.state |= QStyle::State_HasFocus;
            itemDelegateForIndex(index)->paint(&painter, option, index);
        }
    }
}

// The base class paints all cells at their scrolled places first. The frozen columns and rows are
// then painted over them, each just when the grid is scrolled in its direction, since otherwise
// they are already right.
void GridTableView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    const int fw = frozenWidth();
    const int fh = frozenHeight();
    if (fw == 0 && fh == 0)
        return;
    QPainter p(viewport());
    const QColor area = toQColor(m_grid->areaColor(), m_grid->palette());
    if (fw > 0 && horizontalOffset() > 0) {
        const QRect strip(0, 0, fw, viewport()->height());
        p.save();
        p.setClipRect(strip);
        // Covers the scrolled cells first, including where the strip reaches beyond the last row
        // and no frozen cell will be painted.
        p.fillRect(strip, area);
        QList<int> frozenCols;
        for (int c = 0; c < m_hHeader->frozen() && c < model()->columnCount(); ++c)
            frozenCols.append(c);
        paintCells(p, rowsInView(), frozenCols);
        p.restore();
    }
    if (fh > 0 && verticalOffset() > 0) {
        const QRect strip(0, 0, viewport()->width(), fh);
        p.save();
        p.setClipRect(strip);
        p.fillRect(strip, area);
        QList<int> frozenRows;
        for (int r = 0; r < m_vHeader->frozen() && r < model()->rowCount(); ++r)
            frozenRows.append(r);
        paintCells(p, frozenRows, colsInView());
        p.restore();
    }
    // The edge of the frozen area.
    p.setPen(QPen(m_grid->palette().color(QPalette::Shadow), 1));
    // The line stops where the rows end, so it does not run on into the empty area below them.
    if (fw > 0)
        p.drawLine(fw - 1, 0, fw - 1, std::min(viewport()->height(), m_vHeader->length() - verticalOffset()));
    if (fh > 0)
        p.drawLine(0, fh - 1, std::min(viewport()->width(), m_hHeader->length() - horizontalOffset()), fh - 1);
}

void GridTableView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Scrolling moves the painted pixels; the frozen parts must stay, so paint afresh.
    if (m_hHeader->frozen() > 0 || m_vHeader->frozen() > 0) {
        viewport()->update();
        m_hHeader->viewport()->update();
        m_vHeader->viewport()->update();
    }
}

// Qt asks this when fitting a column to its contents, as on a double click on its handle. The grid
// measures the texts itself.
int GridTableView::sizeHintForColumn(int column) const
{
    return m_grid->colWidthToPixels(m_grid->maxTextColWidth(column + 1));
}

int GridTableView::sizeHintForRow(int row) const
{
    return m_grid->rowHeightToPixels(m_grid->maxTextRowHeight(row + 1));
}

// The base class works out the region from scrolled positions and would miss the frozen cells on
// screen, so with anything frozen the whole viewport is repainted.
QRegion GridTableView::visualRegionForSelection(const QItemSelection& selection) const
{
    if (m_hHeader->frozen() > 0 || m_vHeader->frozen() > 0)
        return QRegion(viewport()->rect());
    return QTableView::visualRegionForSelection(selection);
}

void GridTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // The grid's numbers start at 1, and -1 stands for no cell, as when the first cell becomes
    // current.
    const int oc = previous.isValid() ? previous.column() + 1 : -1;
    const int orow = previous.isValid() ? previous.row() + 1 : -1;
    const int nc = current.isValid() ? current.column() + 1 : -1;
    const int nr = current.isValid() ? current.row() + 1 : -1;
    // The focus frame may enter or leave a frozen strip, which the base class does not repaint at
    // its place on screen.
    if (m_hHeader->frozen() > 0 || m_vHeader->frozen() > 0)
        viewport()->update();
    emit m_grid->activeCellChanged(oc, orow, nc, nr);
}

void GridTableView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Sent before the base class handles the press, so the current cell is still the old one when
    // handlers run.
    if (event->button() == Qt::RightButton && index.isValid())
        emit m_grid->rightClicked(index.column() + 1, index.row() + 1, event->globalPosition().toPoint());
    QTableView::mousePressEvent(event);
    // A click on a list cell opens its list.
    if (event->button() == Qt::LeftButton && index.isValid() && state() != EditingState &&
        (model()->flags(index) & Qt::ItemIsEditable) &&
        m_grid->cellType(index.column() + 1, index.row() + 1).kind == CellKind::ComboList)
        edit(index);
}

void GridTableView::mouseMoveEvent(QMouseEvent* event)
{
    emit m_grid->mouseMoved();
    const QPoint pos = event->position().toPoint();
    // A tip belongs to one cell and goes as soon as the pointer is over another. The comparison
    // needs the old position, so m_tipPos is updated after it.
    if (indexAt(pos) != indexAt(m_tipPos))
        QToolTip::hideText();
    m_tipPos = pos;
    // Without a handler no timed tip is started; Qt's own ToolTip event still reaches showTipAt.
    if (m_grid->m_tipHandler)
        m_tipTimer.start();
    QTableView::mouseMoveEvent(event);
}

void GridTableView::keyPressEvent(QKeyEvent* event)
{
    // Reported first, so listeners also learn of keys that the Delete branch uses up.
    emit m_grid->keyPressed(event->key(), event->modifiers());
    const QModelIndex index = currentIndex();
    // Delete empties the cell without opening an editor. Locked cells and kinds without an editor
    // lack the editable flag and are left alone.
    if (event->key() == Qt::Key_Delete && state() != EditingState && index.isValid() &&
        (model()->flags(index) & Qt::ItemIsEditable)) {
        model()->setData(index, QString(), Qt::EditRole);
        return;
    }
    QTableView::keyPressEvent(event);
}

// Ends a running edit as if the user had finished it: commit first, while the editor exists, then
// close. The editor closes even when setModelData refuses the text. Does nothing when no edit is
// running.
void GridTableView::endEdit()
{
    QWidget* editor = state() == EditingState ? indexWidget(currentIndex()) : nullptr;
    if (editor == nullptr)
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void GridTableView::keyboardSearch(const QString&)
{
    // The views' search would move to the next row whose text starts with the key, and the keys
    // after it would edit that row's cell.
    QApplication::beep();
}

void GridTableView::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    // The selection colour and the focus frame depend on the focus, so cells drawn before the
    // change are out of date.
    viewport()->update();
}

void GridTableView::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
}

// Serves both the tip timer and Qt's ToolTip event. Passing the cell's rectangle lets Qt take the
// tip away once the pointer leaves the cell.
void GridTableView::showTipAt(const QPoint& viewportPos, const QPoint& globalPos)
{
    const QModelIndex index = indexAt(viewportPos);
    const TextTip tip = index.isValid() ? m_grid->textTip(index.column() + 1, index.row() + 1) : TextTip{};
    if (tip.show && !tip.text.isEmpty())
        QToolTip::showText(globalPos, tip.text, viewport(), visualRect(index));
    else
        QToolTip::hideText();
}

bool GridTableView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        const auto* help = static_cast<QHelpEvent*>(event);
        showTipAt(help->pos(), help->globalPos());
        return true;
    }
    // Otherwise a pending timer would show a tip after the pointer has left the view.
    case QEvent::Leave: m_tipTimer.stop(); break;
    default: break;
    }
    return QTableView::viewportEvent(event);
}

bool GridTableView::eventFilter(QObject* watched, QEvent* event)
{
    // The base class filters events of other objects too, so those must be passed on.
    if (watched != m_corner)
        return QTableView::eventFilter(watched, event);
    // The corner is the header cell (0, 0): painted like the headers, clicked like a cell, and
    // never the "select all" button.
    switch (event->type()) {
    case QEvent::Paint: {
        QPainter p(m_corner);
        paintHeaderCell(&p, m_corner->rect(), *m_grid, 0, 0, m_grid->palette());
        return true;
    }
    case QEvent::MouseButtonPress: {
        const auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::RightButton)
            emit m_grid->rightClicked(0, 0, me->globalPosition().toPoint());
        // True keeps the press from the button, which would otherwise go down and select all
        // cells.
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            emit m_grid->clicked(0, 0);
        return true;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            emit m_grid->doubleClicked(0, 0);
        return true;
    default: return QTableView::eventFilter(watched, event);
    }
}

} // namespace platform::grid_detail
