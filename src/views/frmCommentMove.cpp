// The comment list of a trend window and the moving of its comments.

#include "views/frmCommentMove.h"

#include "datafiles/CommentText.h"
#include "datafiles/TrendSlot.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/MousePointer.h"
#include "foundation/WindowAnimation.h"
#include "foundation/clsCommon.h"
#include "platform/chart/Chart.h"
#include "platform/grid/Grid.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/CirclePages.h"
#include "trendwindow/SatelliteWindows.h"
#include "trendwindow/TimeConversions.h"
#include "trendwindow/TrendSession.h"
#include "trendwindow/TrendWindowApi.h"
#include "trendwindow/graph/ViewSupport.h"
#include "views/ListExport.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

using namespace platform::chart;
using platform::GridRange;
using platform::OleColor;
using platform::RGB;

namespace {

// Label names tell the kinds apart. A "Dropped" label hangs on a series and a data point; a
// "MarkerText" label stands at axis coordinates and may have its "pos" mark directly before it in
// the label order.
const QString kDropped = QStringLiteral("Dropped");
const QString kMarkerText = QStringLiteral("MarkerText");
const QString kPos = QStringLiteral("pos");

constexpr OleColor kWhite = RGB(255, 255, 255);
constexpr OleColor kHighlight = RGB(255, 255, 128);
constexpr double kMinColWidth = 12.0;
constexpr int kTextMarginX = 8; // pixels the grid leaves beside a text
constexpr int kFirstRepeatMs = 200;
constexpr int kRepeatStepMs = 20;

// The values double as indices of btnMove, of the position and arrow arrays in the constructor and
// of kInverted in MoveComment, so their order must stay the same in all of them.
enum Step { Right = 0, Left = 1, Up = 2, Down = 3 };

// A text as a whole number (halves to even), 0 when it is no number.
int32_t wholeNumber(const QString& text)
{
    if (!vb::IsNumeric(text))
        return 0;
    try {
        const double v = vb::CDbl(text);
        // The range is tested before the cast, since converting a double that does not fit into
        // int32_t is undefined. Infinite values and NaN end here as 0 too.
        if (!std::isfinite(v) || std::fabs(v) > 2147483647.0)
            return 0;
        // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
        return int32_t(std::nearbyint(v));
    } catch (const vb::Error&) {
        return 0;
    }
}


// The label before a "MarkerText" label when it is its "pos" mark.
std::optional<ChartLabel> posLabelBefore(const ChartLabels& labels, int position)
{
    std::optional<ChartLabel> before = labels.find(position - 1);
    if (before && before->name() == kPos)
        return before;
    return std::nullopt;
}

// Point 3 of series 1 reads "No3-A"; a series other than 1 is written as B.
QString barRowText(const ChartLabel& label)
{
    return QStringLiteral("No") + QString::number(label.attachPoint()) +
           (label.attachSeries() == 1 ? QStringLiteral("-A") : QStringLiteral("-B"));
}

} // namespace

// Builds and connects the widgets only. Captions, the list and the chart choice come with Load()
// at the first show, which is why menus and actions start with empty texts here.
frmCommentMove::frmCommentMove(TrendWindowApi& window)
    : QMainWindow(&window.windowWidget(), Qt::Window), m_window(window), mWindowNo(window.session().slotNumber())
{
    setObjectName(QStringLiteral("frmCommentMove"));

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    SpreadComment = new platform::Grid(client);
    // The comment column takes the rest of the list's width: no empty area beside the texts.
    SpreadComment->view()->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(SpreadComment, 1);

    auto* bottom = new QHBoxLayout;
    Frame1 = new QGroupBox(client);
    // The four arrows form a cross: right, left, up, down.
    const std::array<QPoint, 4> places{QPoint(56, 40), QPoint(8, 40), QPoint(32, 16), QPoint(32, 64)};
    const std::array<Qt::ArrowType, 4> arrows{Qt::RightArrow, Qt::LeftArrow, Qt::UpArrow, Qt::DownArrow};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QToolButton(Frame1);
        button->setArrowType(arrows[size_t(i)]);
        button->setGeometry(QRect(places[size_t(i)], QSize(25, 25)));
        // The filter sees press and release for the repeat of a held arrow, while the click makes
        // the single step. It runs before the button handles the release itself, so ButtonUp() has
        // ended the batch before the click's step.
        button->installEventFilter(this);
        connect(button, &QToolButton::clicked, this, [this, i] { MoveComment(i); });
        btnMove[size_t(i)] = button;
    }
    Frame1->setFixedSize(90, 96);
    bottom->addWidget(Frame1);
    chkPreview = new QCheckBox(client);
    bottom->addWidget(chkPreview, 0, Qt::AlignBottom);
    bottom->addStretch(1);
    layout->addLayout(bottom);
    setCentralWidget(client);

    mnuDisplay = menuBar()->addMenu(QString());
    mnuTopMost = mnuDisplay->addAction(QString());
    mnuTopMost->setCheckable(true);
    // triggered comes from a choice of the user and not from setChecked(), so TopMostSet() and
    // GraphSelect() can set the check marks without being called again.
    connect(mnuTopMost, &QAction::triggered, this, [this](bool on) { TopMostSet(on); });
    mnuView = menuBar()->addMenu(QString());
    for (int i = 0; i < 2; ++i) {
        mnuGraphSelect[size_t(i)] = mnuView->addAction(QString());
        mnuGraphSelect[size_t(i)]->setCheckable(true);
        connect(mnuGraphSelect[size_t(i)], &QAction::triggered, this, [this, i] { GraphSelect(i); });
    }
    mnuHelp = menuBar()->addAction(QString());
    connect(mnuHelp, &QAction::triggered, this, [this] { HelpClick(); });
    mnuRightPopMenu = new QMenu(this);
    mnuDelete = mnuRightPopMenu->addAction(QString());
    // The action just leaves a flag; RightClicked() reads it once the menu has closed and asks
    // there before deleting.
    connect(mnuDelete, &QAction::triggered, this, [this] { mDeleteChosen = true; });

    // A click and a move of the active cell both end in SelectRow(). Running it twice for the same
    // row gives the same result, so it does not matter if one action raises both.
    connect(SpreadComment, &platform::Grid::clicked, this, [this](int, int row) { SelectRow(row); });
    connect(SpreadComment, &platform::Grid::activeCellChanged, this, [this](int, int, int, int row) { SelectRow(row); });
    connect(SpreadComment, &platform::Grid::cellChanged, this, [this](int col, int row) { CellChanged(col, row); });
    connect(SpreadComment, &platform::Grid::rightClicked, this,
            [this](int col, int row, QPoint at) { RightClicked(col, row, at); });

    LongPressTimer.setInterval(kFirstRepeatMs);
    connect(&LongPressTimer, &QTimer::timeout, this, [this] { LongPressTick(); });

    // The list follows the labels of the window's data: a load brings other comments, a page of
    // the circular form shows its own.
    TrendSession& session = window.session();
    // Signals before the first show are ignored, as Load() fills the list itself. The chart chosen
    // stays chosen, and the view menu is decided again because other data may bring or lose bar
    // graph comments.
    const auto refill = [this] {
        if (!mLoaded)
            return;
        FillCommentList();
        mnuView->menuAction()->setVisible(HasBarGraphComments());
    };
    connect(&session, &TrendSession::loaded, this, refill);
    connect(&session, &TrendSession::cleared, this, refill);
    connect(&session, &TrendSession::pageChanged, this, refill);
    connect(&session, &TrendSession::closing, this, &QWidget::close);

    resize(420, 380);
}

frmCommentMove::~frmCommentMove()
{
    // A chart left batched by a press that never saw its release draws again (unless it is
    // gone with its window).
    if (mButtonDown && m_heldChart)
        m_heldChart->setBatch(false);
}

QAction& frmCommentMove::viewMenuAction() const { return *mnuView->menuAction(); }

void frmCommentMove::showEvent(QShowEvent* event)
{
    if (!mLoaded)
        Load();
    QMainWindow::showEvent(event);
}

void frmCommentMove::closeEvent(QCloseEvent* event)
{
    gAnim().CloseAnimation(this);
    // The base class decides first whether the window closes. After a refused close the list stays
    // registered and alive.
    QMainWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    // The next command opens a fresh list.
    if (m_window.satellites().commentList == this)
        m_window.satellites().commentList = nullptr;
    // Deleting at once would destroy the object inside its own event handler; deleteLater() waits
    // until control is back in the event loop.
    deleteLater();
}

void frmCommentMove::Load()
{
    mLoaded = true;
    m_window.satellites().commentList = this;
    // Centres on the whole screen, counted from its own origin so that a second screen works too:
    // a list 420 wide on a screen of 1920 starts 750 from the left edge.
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    ResetMousePointer();
    mWindowNo = m_window.session().slotNumber();
    ApplyFormFont(this);
    SetCaptions();
    // Decided here only: a comment dropped on the bar graph later does not show the menu.
    mnuView->menuAction()->setVisible(HasBarGraphComments());
    mnuGraphSelect[0]->setChecked(false);
    mnuGraphSelect[1]->setChecked(false);
    mnuTopMost->setChecked(false);
    // Makes the GraphSelect(0) below do the full switch. With the flag set and index 0 current it
    // would return early and leave the list unfilled.
    mGraphChosen = false;
    GraphSelect(0);
    TopMostSet(true);
    gAnim().OpenAnimation(this);
}

void frmCommentMove::SetCaptions()
{
    setWindowTitle(GetLangText(6));
    Frame1->setTitle(GetLangText(23));
    mnuDisplay->setTitle(MenuCaption(GetLangText(19), u'S'));
    mnuTopMost->setText(GetLangText(20));
    mnuView->setTitle(MenuCaption(GetLangText(173), u'G'));
    mnuGraphSelect[0]->setText(MenuCaption(GetLangText(210), u'T'));
    mnuGraphSelect[1]->setText(MenuCaption(GetLangText(262), u'B'));
    mnuHelp->setText(MenuCaption(GetLangText(241), u'H'));
    mnuDelete->setText(GetLangText(51));
    chkPreview->setText(GetLangText(287));
}

// Filling, moving and deleting go through this one choice, so mGraphIndex must be set before any
// of them runs.
Chart& frmCommentMove::shownChart() const
{
    return mGraphIndex == 0 ? m_window.trendChart() : m_window.barGraph();
}

// Positions count from 0 within the page shown, pages from 1. In the circular form position 5 on
// page 3 is data index 2 * kCirclePagePoints + 5; in the other forms position and index are the
// same.
int32_t frmCommentMove::ToDataIndex(int32_t position) const
{
    if (trendview::IsCircular(shownChart()))
        return (Slot(mWindowNo).gCurPage - 1) * kCirclePagePoints + position;
    return position;
}

// The text for the time column. With an interval of 250 a fraction of 50 is padded to three digits
// and written ".050"; from an interval of 1000 on, the seconds end the text.
QString frmCommentMove::listTimeText(int32_t dataIndex) const
{
    const TrendSlot& slot = Slot(mWindowNo);
    int32_t fraction = 0;
    const vb::Date time = IndexDate(slot.gStartTime, slot.gStartMsec, slot.gInterval, dataIndex, &fraction);
    QString text = GetIndexTime(dataIndex, mWindowNo).date + QLatin1Char(' ') + vb::Format(time, QStringLiteral("hh:nn:ss"));
    // Recordings faster than one sample a second tell their samples apart by the milliseconds.
    if (slot.gInterval > 0 && slot.gInterval < 1000)
        text += QLatin1Char('.') + QString::number(fraction).rightJustified(3, QLatin1Char('0'));
    return text;
}

// Hours and minutes as they stand before a trend comment in its label. CellChanged() and
// MoveComment() write this form and WriteRows() hands it to StripTimePrefix(), so a change of the
// format has to suit all three.
QString frmCommentMove::prefixTimeText(int32_t dataIndex) const
{
    const TrendSlot& slot = Slot(mWindowNo);
    return vb::Format(IndexDate(slot.gStartTime, slot.gStartMsec, slot.gInterval, dataIndex), QStringLiteral("hh:nn"));
}

QString frmCommentMove::StripTimePrefix(const QString& text, const QString& timeText)
{
    const qsizetype start = views::CommentTextStart(text, timeText);
    return start == 0 ? text : text.mid(start);
}

// Rebuilds the rows from the labels of the shown chart. Called after a load, a page change, a
// deletion and a change of chart; a moved comment keeps its row until the next call sorts again.
void frmCommentMove::FillCommentList()
{
    Chart& chart = shownChart();
    const bool trend = mGraphIndex == 0;
    // The rows: each comment's label and its place in the order, nothing else; the texts of a
    // row are made from its label when the row is shown or read.
    mRows.clear();
    const ChartLabels labels = chart.labels();
    for (int i = 1; i <= labels.count(); ++i) {
        const ChartLabel label = labels.item(i);
        const QString name = label.name();
        const bool dropped = name == kDropped;
        // Hidden labels and those of other names, the "pos" marks among them, get no row.
        if ((!dropped && name != kMarkerText) || !label.isShown())
            continue;
        // On the trend chart the sort key is the data index. On the bar graph it is twice the
        // point, plus one for marker B: point 3 gives 6 for A and 7 for B, and point 4 goes on
        // with 8.
        if (trend)
            mRows.push_back({ToDataIndex(labelPosition(label)), label.id()});
        else if (dropped) // marker texts have no place in the list of the bar graph
            mRows.push_back({int64_t(label.attachPoint()) * 2 + (label.attachSeries() == 1 ? 0 : 1), label.id()});
    }
    // Ordered by data index (bar graph: by channel, marker A first); equal ones in label order.
    std::stable_sort(mRows.begin(), mRows.end(), [](const ListRow& a, const ListRow& b) { return a.key < b.key; });

    // The list is written in the window's own font size (a comment with a font of its own keeps
    // its size).
    mListFontSize = font().pointSizeF() > 0 ? font().pointSizeF() : 9.0;
    platform::Grid& g = *SpreadComment;
    g.setRedraw(false);
    g.setVirtualMode(true);
    g.setMaxCols(4);
    g.setMaxRows(int(mRows.size()));
    g.clearText(GridRange::all());
    g.setText(ColTime, 0, trend ? GetLangText(77) : QStringLiteral("No"));
    g.setText(ColText, 0, GetLangText(79));
    g.setText(ColLabel, 0, QStringLiteral("SeqNo"));
    g.setFontSize({ColPosition, -1}, mListFontSize);
    g.setFontSize({ColTime, -1}, mListFontSize);
    g.setFontSize({ColText, -1}, mListFontSize);
    g.setFontSize({-1, 0}, mListFontSize);
    // From here on reading a cell can call WriteRows(), so mRows has to be complete and sorted by
    // now. FitColumns() below depends on the source being in place.
    g.setVirtualRowSource([this](int first, int last) { WriteRows(first, last); });
    // Hidden but needed: positionOfRow() reads the position back from this column.
    g.setColHidden(ColPosition, true);
    g.setColHidden(ColLabel, true);
    g.setRowHeadersShown(false);
    FitColumns();
    // Unlocks everything and then locks the time column, in that order. Of the two visible columns
    // this leaves the comment text open to typing.
    g.setLocked(GridRange::all(), false);
    g.setLocked({ColTime, -1}, true);
    g.setSelectionPolicy(platform::GridSelection::Single);
    g.setRedraw(true);
}

// The position from 0 on the shown page. Attach points count from 1, so a dropped comment at point
// 1 has position 0; a marker text carries an x coordinate instead.
int32_t frmCommentMove::labelPosition(const ChartLabel& label)
{
    if (label.name() == kDropped)
        return label.attachPoint() - 1;
    // The position as the list writes it, taken back as a whole number.
    const double x = label.attachX();
    // The usual whole coordinate skips the way through text. A fractional one takes it and is
    // rounded, 12.5 to 12.
    if (x == std::trunc(x) && std::fabs(x) <= 2147483647.0)
        return int32_t(x);
    return wholeNumber(vb::CStr(x));
}

void frmCommentMove::WriteRows(int first, int last)
{
    platform::Grid& g = *SpreadComment;
    const bool trend = mGraphIndex == 0;
    const ChartLabels labels = shownChart().labels();
    // The range asked for is cut to the existing rows, so an empty list writes nothing.
    for (int r = std::max(first, 1); r <= last && r <= int(mRows.size()); ++r) {
        const int id = mRows[size_t(r - 1)].labelId;
        g.setText(ColLabel, r, QString::number(id));
        // SelectRow() colours the grid at the moment of the choice; a row written later gets its
        // highlight here from mMarkedRow.
        if (r == mMarkedRow)
            g.setBackColor({-1, r}, kHighlight);
        const std::optional<ChartLabel> label = labels.findById(id);
        if (!label)
            continue; // removed elsewhere: a row of no comment
        const bool dropped = label->name() == kDropped;
        // A marker text's coordinate is stored unrounded; positionOfRow() makes it whole when it
        // is read.
        g.setText(ColPosition, r, dropped ? QString::number(label->attachPoint() - 1) : vb::CStr(label->attachX()));
        if (trend) {
            const int32_t index = ToDataIndex(labelPosition(*label));
            g.setText(ColTime, r, listTimeText(index));
            g.setText(ColText, r, StripTimePrefix(label->text(), prefixTimeText(index)));
        } else {
            g.setText(ColTime, r, barRowText(*label));
            g.setText(ColText, r, label->text());
        }
        if (dropped) {
            // Dropped comments show the font and colour they have on the chart. A font sized in
            // pixels reports a point size of -1, and the list's own size is taken then.
            const QFont font = label->font();
            const GridRange cell{ColText, r};
            g.setFontName(cell, font.family());
            g.setFontItalic(cell, font.italic());
            g.setFontBold(cell, font.bold());
            g.setFontSize(cell, font.pointSizeF() > 0 ? font.pointSizeF() : mListFontSize);
            g.setForeColor(cell, OleColor(label->foreground()));
        }
    }
}

void frmCommentMove::FitColumns()
{
    platform::Grid& g = *SpreadComment;
    // The time column: its texts are of one form; the first rows and the last one tell its width.
    if (!mRows.empty()) {
        g.text(ColTime, int(mRows.size()));
        g.text(ColTime, 1);
    }
    g.setColWidth(ColTime, std::max(kMinColWidth, g.maxTextColWidth(ColTime)));
    // The comment column: the comments that look widest by their characters' advances are
    // measured whole (measuring every comment of a list of hundreds of thousands would stall it).
    const double perChar = g.colWidthToPixels(1000.0) / 1000.0;
    // perChar is pixels per unit of column width, taken over 1000 units so that any rounding of
    // the pixel figure hardly counts. widest is kept in pixels and divided back at the end.
    double widest = g.maxTextColWidth(ColText) * perChar;
    const ChartLabels labels = shownChart().labels();
    QFont listFont = g.gridFont();
    listFont.setPointSizeF(mListFontSize);
    const QFontMetricsF metrics(listFont);
    // Advances of the 128 ASCII characters are measured once; other characters are measured as
    // they occur in estimate().
    std::array<double, 128> ascii{};
    for (int c = 0; c < 128; ++c)
        ascii[size_t(c)] = metrics.horizontalAdvance(QChar(c));
    const auto estimate = [&](const QString& text) {
        // The first characters' advances, and as many more of their mean width for the rest.
        constexpr qsizetype kCounted = 512;
        double w = 0;
        const qsizetype n = std::min(text.size(), kCounted);
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = text[i].unicode();
            w += c < 128 ? ascii[c] : metrics.horizontalAdvance(text[i]);
        }
        // A text of 2000 characters whose first 512 take 4096 pixels is estimated at 4096 * 2000 /
        // 512 = 16000. Line breaks are not considered here, and on the trend chart the time prefix
        // is counted in; the exact measuring below works on the cell's own text, line by line.
        return n > 0 ? w * double(text.size()) / double(n) : 0.0;
    };
    constexpr size_t kMeasured = 8;
    std::vector<std::pair<double, int>> candidates; // estimated width, row
    for (size_t r = 0; r < mRows.size(); ++r) {
        const std::optional<ChartLabel> label = labels.findById(mRows[r].labelId);
        if (!label)
            continue;
        candidates.emplace_back(estimate(label->text()), int(r) + 1);
        // Keeps the eight widest so far without sorting the whole list: at the 33rd entry
        // nth_element brings the largest eight to the front and the rest is dropped.
        if (candidates.size() > 4 * kMeasured) {
            std::nth_element(candidates.begin(), candidates.begin() + kMeasured, candidates.end(), std::greater<>());
            candidates.resize(kMeasured);
        }
    }
    std::sort(candidates.begin(), candidates.end(), std::greater<>());
    candidates.resize(std::min(candidates.size(), kMeasured));
    for (const auto& [width, row] : candidates) {
        // The text is read before the font, because reading the cell has its row written, and
        // WriteRows() gives a dropped comment its own font.
        const QString text = g.text(ColText, row);
        const QFontMetrics fm(g.cellFont(g.cellInfo(ColText, row)));
        int w = 0;
        for (const QString& line : text.split(u'\n'))
            w = std::max(w, fm.horizontalAdvance(line));
        widest = std::max(widest, double(w + kTextMarginX));
    }
    g.setColWidth(ColText, std::max(kMinColWidth, widest / perChar));
}

// Goes by label id and not by label position, since positions shift when a label is removed. No
// label comes back for a header row, a row beyond the list or a comment that has gone meanwhile.
std::optional<ChartLabel> frmCommentMove::labelOfRow(int row) const
{
    if (row < 1 || row > int(mRows.size()))
        return std::nullopt;
    return shownChart().labels().findById(mRows[size_t(row - 1)].labelId);
}

int frmCommentMove::CurrentLabelId() const
{
    const std::optional<ChartLabel> label = labelOfRow(SpreadComment->activeRow());
    return label ? label->id() : 0;
}

// Reads the cell and not the label, so whoever moves a label must write the cell too, as
// MoveComment() does. A cell without a number counts as position 0.
int32_t frmCommentMove::positionOfRow(int row) const
{
    return wholeNumber(SpreadComment->text(ColPosition, row));
}

void frmCommentMove::SelectRow(int row)
{
    if (row <= 0 || row > SpreadComment->maxRows())
        return;
    platform::Grid& g = *SpreadComment;
    g.setRedraw(false);
    // Set before colouring, so that a row written from now on already knows the new choice.
    mMarkedRow = row;
    // Whitening everything first removes the old highlight, wherever it was; the chosen row must
    // therefore be coloured after it.
    g.setBackColor(GridRange::all(), kWhite);
    g.setBackColor({-1, row}, kHighlight);
    g.setRedraw(true);
    // The trend cursor follows the choice while the trend chart is listed; a bar graph comment has
    // no time to jump to.
    if (mnuGraphSelect[0]->isChecked())
        JumpToComment(row);
}

void frmCommentMove::JumpToComment(int row)
{
    // The cursor takes the position on the shown page as it is, while the time text needs the data
    // index across all pages.
    const int32_t position = positionOfRow(row);
    Chart& trend = m_window.trendChart();
    CursorMarker marker = trend.marker(QStringLiteral("X"));
    marker.setShown(true);
    marker.setValue(double(position));
    // In the circular display the time is that of the position on the current page.
    const IndexTimeTexts texts = GetIndexTime(ToDataIndex(position), mWindowNo);
    m_window.setCursorTimeText(texts.date + QLatin1Char(' ') + texts.time);
}

void frmCommentMove::CellChanged(int col, int row)
{
    if (col != ColText)
        return;
    std::optional<ChartLabel> label = labelOfRow(row);
    if (!label)
        return;
    // A comment keeps no longer a text than any reader of comments takes.
    const QString text = SpreadComment->text(ColText, row).left(datafiles::kCommentTextMost);
    // Bar graph comments are stored as typed; they carry no time prefix.
    if (mGraphIndex != 0) {
        label->setText(text);
        return;
    }
    // The list shows the text without its time, so the time is put back: "pump on" at 09:30
    // becomes "09:30 pump on". The length limit was applied to the typed text, and the label is
    // six characters longer.
    label->setText(prefixTimeText(ToDataIndex(positionOfRow(row))) + QLatin1Char(' ') + text);
}

void frmCommentMove::RightClicked(int col, int row, QPoint globalPos)
{
    if (row <= 0)
        return;
    // The row under the pointer becomes the active one, so the deletion takes the comment the
    // user pointed at.
    if (SpreadComment->activeRow() != row)
        SpreadComment->setActiveCell(col > 0 ? col : ColText, row);
    SelectRow(row);
    // Cleared before the menu opens. Otherwise a choice made earlier would still count when the
    // user closes the menu without choosing.
    mDeleteChosen = false;
    mnuRightPopMenu->exec(globalPos);
    if (!mDeleteChosen)
        return;
    if (ShowMessage(5, GetLangText(573), QString()) == vbOK)
        DeleteComment();
}

// The number, from 1, of a marker text among the marker texts of the trend chart, counting the
// label at the position itself. With labels pos, MarkerText, Dropped, pos, MarkerText the one at
// position 5 is number 2.
int frmCommentMove::markerTextOrdinal(int position) const
{
    const ChartLabels labels = m_window.trendChart().labels();
    int ordinal = 0;
    for (int i = 1; i <= position && i <= labels.count(); ++i) {
        if (labels.item(i).name() == kMarkerText)
            ++ordinal;
    }
    return ordinal;
}

void frmCommentMove::DeleteComment()
{
    Chart& chart = shownChart();
    const std::optional<ChartLabel> label = labelOfRow(SpreadComment->activeRow());
    if (!label)
        return;
    // Begun after the early return, so every path that starts the batch also ends it. The removals
    // and the refilling fall within one batch.
    chart.setBatch(true);
    ChartLabels labels = chart.labels();
    // Position and name are copied now, as the label is gone when they are last needed.
    const int k = label->position();
    const QString name = label->name();
    if (name == kMarkerText) {
        // The window is told before the removal, because the ordinal is counted with the label
        // still in place.
        if (mGraphIndex == 0)
            m_window.markerTextRemoved(markerTextOrdinal(k));
        const bool withPos = posLabelBefore(labels, k).has_value();
        // The later label goes first: removing k leaves k - 1 where it is, while the other order
        // would shift the marker text down by one.
        labels.remove(k);
        if (withPos)
            labels.remove(k - 1);
    } else if (name == kDropped) {
        labels.remove(k);
    }
    FillCommentList();
    chart.setBatch(false);
}

// Decides whether the view menu is offered. Only dropped comments count, matching what
// FillCommentList() lists for the bar graph; with gSidePanelPos 0 the bar graph is not looked at.
bool frmCommentMove::HasBarGraphComments() const
{
    if (Slot(mWindowNo).gSidePanelPos == 0)
        return false;
    const ChartLabels labels = m_window.barGraph().labels();
    for (int i = 1; i <= labels.count(); ++i) {
        if (labels.item(i).name() == kDropped)
            return true;
    }
    return false;
}

void frmCommentMove::GraphSelect(int index)
{
    // The chart already shown keeps its check mark and its list.
    if (mGraphChosen && index == mGraphIndex) {
        // Choosing a checkable action that is already checked clears its mark, so the mark is set
        // again.
        mnuGraphSelect[size_t(index)]->setChecked(true);
        return;
    }
    mGraphChosen = true;
    mnuGraphSelect[size_t(index)]->setChecked(true);
    mnuGraphSelect[size_t(1 - index)]->setChecked(false);
    mGraphIndex = index;
    // A row number of the other chart's list means nothing here. Rows count from 1, so 0
    // highlights none.
    mMarkedRow = 0;
    SpreadComment->setRedraw(false);
    SpreadComment->reset();
    SpreadComment->setGridFont(gFontName);
    FillCommentList();
    SpreadComment->setRedraw(true);
}

void frmCommentMove::TopMostSet(bool on)
{
    mnuTopMost->setChecked(on);
    clsCommon::SetWindowPosition(this, on ? -1 : -2);
}

void frmCommentMove::HelpClick()
{
    if (gCommon)
        gCommon->ShowHelp(this);
    mnuTopMost->setChecked(false);
}

// ---------------------------------------------------------------------------------------------
// Moving a comment

void frmCommentMove::StepLabel(Chart& chart, int labelId, int step)
{
    ChartLabels labels = chart.labels();
    std::optional<ChartLabel> label = labels.findById(labelId);
    if (!label)
        return;
    const TrendSlot& slot = Slot(mWindowNo);
    const bool trend = mGraphIndex == 0;
    // The number of places along the x direction, which limits a step to the right: samples on the
    // trend chart, channels on the bar graph.
    int32_t points = slot.gDataCount;
    if (!trend) {
        points = slot.gChCount;
    } else if (trendview::IsCircular(chart)) {
        // The last page may be partly filled. With 360 points a page, 800 samples on 3 pages leave
        // 800 - 720 = 80 for it; a step past them would leave the data.
        points = slot.gCurPage == slot.gPageCount ? slot.gDataCount - kCirclePagePoints * (slot.gPageCount - 1)
                                                  : kCirclePagePoints;
    }
    const int series = trend ? slot.gChCount : chart.chartGroup().seriesCount();

    if (label->name() == kMarkerText) {
        const int k = label->position();
        std::optional<ChartLabel> pos = posLabelBefore(labels, k);
        const Axis y = chart.axis(AxisId::Y);
        const double yMin = y.min();
        const double yMax = y.max();
        // A vertical step is a hundredth of the visible axis, so it looks the same at any scale:
        // 0.5 on an axis from 0 to 50.
        const double dy = (yMax - yMin) / 100.0;
        // The text and its "pos" mark take the same step, each held within 0 to points - 1 and
        // within the axis limits.
        for (std::optional<ChartLabel> each : {label, pos}) {
            if (!each)
                continue;
            switch (step) {
            case Right: each->setAttachX(std::min(each->attachX() + 1.0, double(points - 1))); break;
            case Left: each->setAttachX(std::max(each->attachX() - 1.0, 0.0)); break;
            case Up: each->setAttachY(std::min(each->attachY() + dy, yMax)); break;
            default: each->setAttachY(std::max(each->attachY() - dy, yMin)); break;
            }
        }
        // Reported after the step, so the window receives the new height. Sideways steps do not
        // change it.
        if (trend && (step == Up || step == Down))
            m_window.markerTextHeightSet(markerTextOrdinal(k), label->attachY());
        return;
    }
    // A dropped comment moves between data points and series, both counted from 1. Up goes to the
    // lower series number; the inner max keeps the limit at 1 when there is no series.
    switch (step) {
    case Right: label->setAttachPoint(std::min(label->attachPoint() + 1, points)); break;
    case Left: label->setAttachPoint(std::max(label->attachPoint() - 1, 1)); break;
    case Up: label->setAttachSeries(std::max(label->attachSeries() - 1, 1)); break;
    default: label->setAttachSeries(std::min(label->attachSeries() + 1, std::max(series, 1))); break;
    }
}

// Makes one step for a click or for a tick of the held arrow: turns the arrow into a direction in
// the data, moves the label, then brings the row and the stored text up to date. The row keeps its
// place even when its time passes a neighbour's, as the list is not sorted again here.
void frmCommentMove::MoveComment(int buttonIndex)
{
    Chart& chart = shownChart();
    const int row = SpreadComment->activeRow();
    std::optional<ChartLabel> label = labelOfRow(row);
    if (!label || buttonIndex < 0 || buttonIndex > 3)
        return;
    int step = buttonIndex;
    if (trendview::IsCircular(chart)) {
        // When the X axis is not reversed, right and left change places: 1 - 0 is 1 and 1 - 1 is
        // 0. Up and down keep their meaning.
        if (!chart.axis(AxisId::X).isReversed() && buttonIndex <= 1)
            step = 1 - buttonIndex;
    } else if (chart.chartArea().isInverted()) {
        // With the axes exchanged, the right arrow has to raise the value and the up arrow has to
        // advance in time. The range check on buttonIndex above keeps this lookup inside the
        // table.
        static constexpr int kInverted[] = {Up, Down, Right, Left};
        step = kInverted[buttonIndex];
    }
    // With the preview on, every step closes a batch of its own. With it off, the steps of a held
    // arrow stay under the batch that ButtonDown() began until ButtonUp() ends it.
    const bool preview = chkPreview->isChecked();
    if (preview)
        chart.setBatch(true);
    StepLabel(chart, label->id(), step);

    const bool marker = label->name() == kMarkerText;
    const QString position = marker ? vb::CStr(label->attachX()) : QString::number(label->attachPoint() - 1);
    // Keeps the hidden cell in step with the label; JumpToComment() and CellChanged() work out the
    // time from it.
    SpreadComment->setText(ColPosition, row, position);
    int32_t p = wholeNumber(position);
    if (trendview::IsCircular(chart)) {
        // The end of the circle is its beginning, so a position equal to the page size is timed as
        // position 0 of the same page.
        if (p == kCirclePagePoints)
            p = 0;
        p = (Slot(mWindowNo).gCurPage - 1) * kCirclePagePoints + p;
    }
    const QString comment = SpreadComment->text(ColText, row);
    if (mGraphIndex == 0) {
        const IndexTimeTexts texts = GetIndexTime(p, mWindowNo);
        SpreadComment->setText(ColTime, row, texts.date + QLatin1Char(' ') + texts.time);
        // The prefix follows the move: "09:59 pump on" one minute later is stored as "10:00 pump
        // on". The cell's text has no prefix, so none is doubled.
        label->setText(prefixTimeText(p) + QLatin1Char(' ') + comment);
    } else {
        SpreadComment->setText(ColTime, row, barRowText(*label));
        label->setText(comment);
    }
    if (preview)
        chart.setBatch(false);
}

// Watches the arrow buttons without consuming anything: the event goes on to the button, which
// still raises its click. The place in btnMove is the arrow's number.
bool frmCommentMove::eventFilter(QObject* watched, QEvent* event)
{
    const auto it = std::find(btnMove.begin(), btnMove.end(), watched);
    if (it != btnMove.end()) {
        if (event->type() == QEvent::MouseButtonPress)
            ButtonDown(int(it - btnMove.begin()));
        else if (event->type() == QEvent::MouseButtonRelease)
            ButtonUp();
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmCommentMove::ButtonDown(int index)
{
    // On the bar graph a held arrow moves once, at its click.
    if (mGraphIndex == 1)
        return;
    mButtonDown = true;
    mButtonIndex = index;
    // Back to the slow start, since the previous hold may have left a short interval. A press
    // released before the first tick moves by its click alone.
    LongPressTimer.setInterval(kFirstRepeatMs);
    LongPressTimer.start();
    // Remembered so that the release ends the batch on the chart where it began, even if the other
    // chart is shown by then.
    m_heldChart = &shownChart();
    m_heldChart->setBatch(true);
}

void frmCommentMove::ButtonUp()
{
    // A release without a recorded press has no batch to end.
    if (mGraphIndex == 1 || !mButtonDown)
        return;
    mButtonDown = false;
    mButtonIndex = -1;
    LongPressTimer.stop();
    if (m_heldChart)
        m_heldChart->setBatch(false);
}

void frmCommentMove::LongPressTick()
{
    if (mButtonDown && mButtonIndex >= 0)
        MoveComment(mButtonIndex);
    // The repeat speeds up with each tick: 200, 180, 160 and so on down to 40 and then 20
    // milliseconds, where it stays because 20 is below the limit of 30.
    if (LongPressTimer.interval() >= kRepeatStepMs + 10)
        LongPressTimer.setInterval(LongPressTimer.interval() - kRepeatStepMs);
}

// One list per trend window: an open one is brought to the front, otherwise a new one is made. The
// new list enters itself in the window's satellites while show() loads it, and its close takes it
// out again and deletes it.
frmCommentMove& ShowCommentList(TrendWindowApi& window)
{
    auto* list = qobject_cast<frmCommentMove*>(window.satellites().commentList.data());
    if (!list)
        list = new frmCommentMove(window);
    list->show();
    list->raise();
    return *list;
}
