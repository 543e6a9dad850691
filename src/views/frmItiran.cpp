/*
 * Shows the samples behind a trend window as a table, a row per sample with its time and a column
 * per channel, and prints it or exports it as text or workbook. The grid is virtual: it asks for
 * row texts when it needs them, and they are made from two shared values, RowStartNo (how many
 * samples lie before row 1) and m_rows. Whatever changes the range must set both and then refresh
 * the grid. Picking a row moves the chart's X cursor to that sample. While open, the list is
 * registered with its trend window and flagged in its slot, and closing undoes both. A running
 * export refuses to close.
 */
#include "views/frmItiran.h"

#include "datafiles/TrendSlot.h"
#include "foundation/DriveList.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/MousePointer.h"
#include "foundation/ProgramIcons.h"
#include "foundation/Progress.h"
#include "foundation/WindowAnimation.h"
#include "foundation/clsCommon.h"
#include "foundation/clsLibrary.h"
#include "platform/chart/Chart.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/DriveWrite.h"
#include "platform/grid/Grid.h"
#include "trendwindow/CirclePages.h"
#include "trendwindow/SatelliteWindows.h"
#include "trendwindow/TrendFileSet.h"
#include "trendwindow/TrendSession.h"
#include "trendwindow/TimeConversions.h"
#include "trendwindow/TrendWindowApi.h"
#include "trendwindow/ValueTexts.h"
#include "trendwindow/WindowProgress.h"
#include "trendwindow/graph/AlarmMatrix.h"
#include "trendwindow/graph/AlarmSymbols.h"
#include "views/ListExport.h"
#include "views/ListWorkbook.h"
#include "views/SampleListRows.h"
#include "views/frmSkipSet.h"
#include "printing/PrintSettings.h"
#include "printing/SPRDprint.h"
#include "printing/SheetPrint.h"
#include "printing/clsSpreadPrint.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>


namespace {

// This red is more than a colour: alarmTip() compares a cell's text colour with it to learn
// whether the sample is in alarm, so both places must use this constant.
constexpr platform::OleColor kAlarmText = platform::RGB(255, 0, 0);
constexpr platform::OleColor kPlainText = platform::RGB(0, 0, 0);

// Pictures of the toolbar buttons 1..11 ("" for a separator).
const char* const kButtonIcons[11] = {"list_all", "list_markers", "list_shown", "",           "pagesetup", "",
                                      "print",    "export_text",  "export_excel", "",         "help"};

// The header of channel c's column: the tag, with the unit in brackets when there is one.
QString channelHeader(const TrendSlot& slot, int16_t c)
{
    const QString tag = slot.gFileHeader[c].Tag.trimmed();
    const QString unit = slot.gFileHeader[c].Unit.trimmed();
    return unit.isEmpty() ? tag : tag + QStringLiteral(" [") + unit + u']';
}

} // namespace

// The order matters: the controls must exist before their texts are set, RowStartNo must be right
// before BuildList() lets the grid ask for rows, and the columns must exist before
// ApplyChannelVisibility() can hide some of them.
frmItiran::frmItiran(TrendWindowApi& window, QWidget* parent) : QMainWindow(parent), m_window(window)
{
    setWindowFlag(Qt::Window, true);
    setAttribute(Qt::WA_DeleteOnClose, true);
    SetHelpTopic(this, 2006);
    // Kept as a member so that the destructor can reach the slot without asking m_window.
    GrpNo = window.session().slotNumber();
    RowStartNo = 0;
    ResetMousePointer();
    CreateControls();

    ShowProgress(true, GrpNo, false, 0);
    ApplyFormFont(this);
    ApplyListLanguage();
    const bool circular = window.trendChart().chartGroup().chartType() == platform::chart::ChartType::Circle;
    // In the circular display the list starts with the current page. With 360 points to a page,
    // page 3 gives RowStartNo = 720, so row 1 is the 721st sample.
    if (circular)
        RowStartNo = (window.session().slot().gCurPage - 1) * kCirclePagePoints;
    BuildList();
    ApplyChannelVisibility();
    ShowProgress(false, GrpNo, false, 0);

    vaSpread1->setTextTipDelay(500);
    vaSpread1->setTextTipHandler([this](int col, int row) { return alarmTip(col, row); });
    window.session().slot().gItiranOpen = true;
    TopMostEnabled = true;
    // The third command takes its range from the X axis, which SetListRange() ignores for a
    // circular chart, so its button is hidden there.
    toolbarButton(3)->setVisible(!circular);

    resize(860, 560);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    // ShowFor() finds the open list through this entry; closeEvent() takes it out again.
    window.satellites().sampleList = this;
    // The list describes the page and the channel settings it was opened with, and goes with its
    // window and its data.
    TrendSession& session = window.session();
    // Closing deletes the window later, not at once, so a session signal can still arrive in
    // between. m_closed keeps such a signal from closing the list a second time.
    const auto closeList = [this] {
        if (!m_closed)
            close();
    };
    connect(&session, &TrendSession::pageChanged, this, closeList);
    connect(&session, &TrendSession::cleared, this, closeList);
    connect(&session, &TrendSession::channelsChanged, this, closeList);
    connect(&session, &TrendSession::closing, this, &QWidget::close);
}

frmItiran::~frmItiran()
{
    // Gone without being closed (its trend window went first): the slot's flag goes with it. The
    // trend window itself may be half destroyed here, so it is not asked.
    if (!m_closed)
        Slot(GrpNo).gItiranOpen = false;
}

// Keeps one list per trend window: an open one is restored if minimized and brought to the front,
// otherwise a new one is made. The list deletes itself when closed, so callers must not delete it
// or keep the pointer beyond that.
frmItiran* frmItiran::ShowFor(TrendWindowApi& window)
{
    if (auto* open = qobject_cast<frmItiran*>(window.satellites().sampleList.data())) {
        if (open->isMinimized())
            open->showNormal();
        open->raise();
        open->activateWindow();
        return open;
    }
    auto* list = new frmItiran(window, &window.windowWidget());
    list->show();
    return list;
}

void frmItiran::CreateControls()
{
    Toolbar1 = addToolBar(QString());
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setContextMenuPolicy(Qt::PreventContextMenu);
    Toolbar1->setIconSize(QSize(24, 24));
    // The number i is at once the place in kButtonIcons, the command passed to
    // ListToolbarCommand() and the place in the toolbar's action list. Separators use up a number
    // too; leaving one out would shift the commands and hints behind it.
    for (int i = 1; i <= 11; ++i) {
        const QString icon = QString::fromLatin1(kButtonIcons[i - 1]);
        if (icon.isEmpty()) {
            Toolbar1->addSeparator();
            continue;
        }
        QAction* a = Toolbar1->addAction(ProgramIcon(icon), QString());
        connect(a, &QAction::triggered, this, [this, i] {
            ListToolbarCommand(int16_t(i));
        });
    }
    Toolbar1->setMouseTracking(true);
    Toolbar1->installEventFilter(this);
    // The buttons are child widgets that receive the mouse moves themselves, so the filter on the
    // toolbar alone would miss them. They exist once their actions are added, hence this loop
    // comes after the one above.
    for (QToolButton* b : Toolbar1->findChildren<QToolButton*>()) {
        b->setMouseTracking(true);
        b->installEventFilter(this);
    }

    gamen = menuBar()->addMenu(QString());
    gamen_1 = gamen->addAction(QString());
    gamen_1->setCheckable(true);
    // Qt changes the check mark before it emits triggered, so Activate() already sees the new
    // state. A setChecked() from code does not emit triggered and therefore does not come through
    // here.
    connect(gamen_1, &QAction::triggered, this, [this](bool on) {
        if (on)
            Activate();
        else
            clsCommon::SetWindowPosition(this, -2);
    });
    skipset = menuBar()->addAction(QString());
    connect(skipset, &QAction::triggered, this, [this] {
        frmSkipSet dialog(this);
        dialog.showModal();
    });
    pop1 = new QMenu(this);
    pop1_1 = pop1->addAction(QString());
    connect(pop1_1, &QAction::triggered, this, [this] { vaSpread1->copySelectionToClipboard(); });

    auto* central = new QWidget(this);
    central->setMouseTracking(true);
    central->installEventFilter(this);
    Label1 = new QLabel(central);
    Label1->setMouseTracking(true);
    Label1->installEventFilter(this);
    // Reserves the height of one text line, so that the grid below does not jump when a hint
    // appears or is cleared.
    Label1->setMinimumHeight(Label1->fontMetrics().height() + 4);
    vaSpread1 = new platform::Grid(central);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Label1);
    layout->addWidget(vaSpread1, 1);
    setCentralWidget(central);

    // Row 0 and column 0 are headers and stand for no sample, so clicks there leave the chart's
    // cursor alone.
    connect(vaSpread1, &platform::Grid::clicked, this, [this](int col, int row) {
        Activate();
        if (col > 0 && row > 0)
            SyncGraphToRow(row);
    });
    connect(vaSpread1, &platform::Grid::activeCellChanged, this, [this](int, int, int col, int row) {
        if (col > 0 && row > 0)
            SyncGraphToRow(row);
    });
    // A double click on a column header fits that column, one on the corner cell fits all of them.
    connect(vaSpread1, &platform::Grid::doubleClicked, this, [this](int col, int row) {
        if (row == 0 && col > 0)
            vaSpread1->fitColWidthToText(col);
        else if (row == 0 && col == 0)
            FitAllColumns();
    });
    connect(vaSpread1, &platform::Grid::rightClicked, this, [this](int, int, QPoint at) { pop1->popup(at); });
    // The event filter is not installed on the grid, so this signal clears the toolbar hint once
    // the mouse has moved down onto the list.
    connect(vaSpread1, &platform::Grid::mouseMoved, this, [this] {
        Label1->clear();
        ResetMousePointer();
    });
}

// Buttons are numbered from 1 with separators counted, as in CreateControls(); a number outside
// the toolbar gives nullptr.
QAction* frmItiran::toolbarButton(int button) const
{
    const QList<QAction*> actions = Toolbar1->actions();
    return button >= 1 && button <= actions.size() ? actions[button - 1] : nullptr;
}

// The toolbar actions get no text here: ToolbarHint() looks their texts up when the mouse is over
// them.
void frmItiran::ApplyListLanguage()
{
    setWindowTitle(GetLangText(174));
    gamen->setTitle(MenuCaption(GetLangText(19), u'D'));
    gamen_1->setText(GetLangText(20));
    pop1_1->setText(GetLangText(209));
    skipset->setText(MenuCaption(GetLangText(285), u'S'));
}

// The rows of the unrestricted list: all samples, or in the circular display those of the current
// page. With 800 samples and 360 points to a page, page 2 is full (720 <= 800) and gives 360 rows,
// while page 3 gives 800 - 720 = 80. A page beyond the data gives 0. The product is taken in 64
// bits so that a high page number cannot overflow it.
int32_t frmItiran::fullRowCount() const
{
    const TrendSlot& s = m_window.session().slot();
    if (m_window.trendChart().chartGroup().chartType() == platform::chart::ChartType::Circle) {
        if (int64_t(s.gCurPage) * kCirclePagePoints <= s.gDataCount)
            return kCirclePagePoints;
        return std::max<int32_t>(0, s.gDataCount - (s.gCurPage - 1) * kCirclePagePoints);
    }
    return std::max<int32_t>(0, s.gDataCount);
}

// The rows of the range now listed, which differs from fullRowCount() after the list was limited
// to the markers or the visible part of the chart.
int32_t frmItiran::rowCount() const
{
    return m_rows;
}

// Sets the grid up once, for the full range. SetListRange() later changes just the row count and
// refreshes, so the columns, widths and row source set here stay in force.
void frmItiran::BuildList()
{
    platform::Grid* g = vaSpread1;
    const TrendSlot& s = m_window.session().slot();
    g->setRedraw(false);
    g->setVirtualMode(true);
    g->setVirtualBufferRows(500);
    m_rows = fullRowCount();
    // Column 1 holds the time and channel c sits in column c + 1; the code that converts between
    // column and channel relies on this offset.
    g->setMaxCols(s.gChCount + 1);
    g->setMaxRows(m_rows);
    g->setVirtualRowSource([this](int first, int last) { FillListRows(first, last); });
    g->refreshVirtualRows();
    g->setText(1, 0, GetLangText(77));
    for (int16_t c = 1; c <= s.gChCount; ++c)
        g->setText(c + 1, 0, channelHeader(s, c));
    g->setLocked(platform::GridRange::all(), true);
    g->setRowHeight(-1, 12);
    g->setColWidth(-1, 16);
    // Must come before the fixed widths: it also fits column 1, whose width is then replaced by
    // 18. Column 0 is not fitted at all.
    FitAllColumns();
    g->setColWidth(0, 10);
    g->setColWidth(1, 18);
    g->setSelectionPolicy(platform::GridSelection::Block);
    g->setFrozenCols(1);
    g->setRetainSelection(false);
    g->setUserResize(true, false);
    g->setRedraw(true);
}

void frmItiran::FitAllColumns()
{
    platform::Grid* g = vaSpread1;
    // Restores the state it found instead of switching drawing on, because BuildList() calls this
    // while drawing is still held back.
    const bool redraw = g->redraw();
    g->setRedraw(false);
    // The widths look at the buffered rows: read the first row so that the buffer holds some.
    if (m_rows > 0)
        (void)g->text(1, 1);
    // The width of 8 is a lower limit, so a channel with very short texts or none keeps a usable
    // column.
    for (int col = 1; col <= g->maxCols(); ++col)
        g->setColWidth(col, std::max(8.0, g->maxTextColWidth(col)));
    g->setRedraw(redraw);
}

// The grid calls this for the rows it needs. A row is turned into a chart point and that into a
// data index counted from 0. The limits keep the header row 0 from being overwritten and drop rows
// beyond the current range.
void frmItiran::FillListRows(int first, int last)
{
    const views::SampleListRows rows(m_window, RowStartNo);
    platform::Grid* g = vaSpread1;
    last = std::min(last, m_rows);
    IndexTimeTexter times(GrpNo);
    for (int r = std::max(1, first); r <= last; ++r) {
        const int32_t p = rows.pointOfRow(r);
        const int32_t i = rows.dataIndexOfPoint(p);
        const IndexTimeTexts t = times(i);
        // The sample number counted from 1, so data index 0 shows "1". alarmTip() reads this text
        // back as a number, so it must stay plain digits.
        g->setText(0, r, QString::number(int64_t(i) + 1));
        g->setText(1, r, t.date + u' ' + t.time);
        for (int16_t c = 1; c <= rows.channelCount(); ++c) {
            g->setText(c + 1, r, rows.channelText(c, p, i));
            // Sets the colour in both cases, so a cell filled again for another sample cannot keep
            // an earlier alarm colour.
            g->setForeColor({c + 1, r}, rows.alarmAt(c, i) ? kAlarmText : kPlainText);
        }
    }
}

// Hides columns but does not show any again. That is enough because a change of the channels
// closes the list, and the next one starts with all columns. Hidden columns are also left out of
// the exports.
void frmItiran::ApplyChannelVisibility()
{
    platform::chart::Chart& chart = m_window.trendChart();
    for (int16_t c = 1; c <= m_window.session().slot().gChCount; ++c)
        if (!views::SeriesDrawn(chart, c))
            vaSpread1->setColHidden(c + 1, true);
}

// Mode 1 lists everything (or the current circular page), 2 the samples between the two markers, 3
// the part of the chart visible along X. The local start counts from 1, whereas RowStartNo counts
// from 0.
void frmItiran::SetListRange(int16_t mode)
{
    ShowProgress(true, GrpNo, false, 0);
    platform::Grid* g = vaSpread1;
    g->setRedraw(false);
    const TrendSlot& s = m_window.session().slot();
    platform::chart::Chart& chart = m_window.trendChart();
    const bool circular = chart.chartGroup().chartType() == platform::chart::ChartType::Circle;
    // Starts from the present range, so a mode that does not apply ends up with the same rows as
    // before.
    int32_t rows = m_rows;
    int32_t start = RowStartNo + 1;
    if (mode == 1) {
        rows = fullRowCount();
        start = circular ? (s.gCurPage - 1) * kCirclePagePoints + 1 : 1;
    } else if (mode == 2) {
        const auto shown = [&](int series) {
            const auto line = chart.chartGroup().findSeries(series);
            return line && line->displayState() == platform::chart::DisplayState::Shown;
        };
        // Without both marker lines on the chart the list stays as it is.
        if (shown(s.gChCount + 1) && shown(s.gChCount + 2) && s.gMarkerIndex[0] > 0 && s.gMarkerIndex[1] > 0) {
            // The markers may stand in either order, and both ends are included: markers at 120
            // and 40 give start 40 and 81 rows.
            start = std::min(s.gMarkerIndex[0], s.gMarkerIndex[1]);
            rows = std::max(s.gMarkerIndex[0], s.gMarkerIndex[1]) - start + 1;
        }
    } else if (mode == 3 && !circular) {
        const platform::chart::Axis x = chart.axis(platform::chart::AxisId::X);
        // Axis values count from 0 and samples from 1, hence the + 1. An axis from 99.6 to 199.2
        // gives 101 and 200 after rounding, so 100 rows starting at sample 101.
        const double lo = std::nearbyint(x.min() + 1);
        const double hi = std::nearbyint(x.max() + 1);
        // Limited while still a double, because converting a value outside the int range is
        // undefined. Without data, first becomes 1 and last 0, which makes 0 rows.
        const int32_t first = int32_t(std::clamp(lo, 1.0, double(std::max(1, s.gDataCount))));
        const int32_t last = int32_t(std::clamp(hi, 0.0, double(s.gDataCount)));
        start = first;
        rows = std::max(0, last - first + 1);
    }
    // Both values must be in place before the refresh, since FillListRows() works from them.
    RowStartNo = std::max(0, start - 1);
    m_rows = std::max(0, rows);
    g->setMaxRows(m_rows);
    g->refreshVirtualRows();
    g->setRedraw(true);
    ShowProgress(false, GrpNo, false, 0);
}

// Puts the chart's X cursor on the sample of a row and shows its time in the trend window. The
// position comes from the first series; if that is missing or has no such point, nothing changes.
void frmItiran::SyncGraphToRow(int32_t row)
{
    const views::SampleListRows rows(m_window, RowStartNo);
    const int32_t p = rows.pointOfRow(row);
    platform::chart::Chart& chart = m_window.trendChart();
    const auto first = chart.chartGroup().findSeries(1);
    if (!first || p < 1 || p > first->pointCount())
        return;
    if (auto cursor = chart.findMarker(QStringLiteral("X"))) {
        cursor->setValue(first->x(p));
        cursor->setShown(true);
    }
    m_window.setCursorTimeText(vaSpread1->text(1, row));
}

// The tip for a cell in alarm: the channel's tag followed by its alarm levels at that sample.
// Other cells, headers and the time column get an empty tip.
platform::TextTip frmItiran::alarmTip(int col, int row) const
{
    if (col <= 1 || row <= 0 || vaSpread1->foreColor(col, row) != kAlarmText)
        return {};
    const int16_t c = int16_t(col - 1);
    bool numeric = false;
    // The sample number is read from the row header, so it is right for any listed range without
    // using RowStartNo.
    int32_t sample = vaSpread1->text(0, row).toInt(&numeric);
    if (!numeric)
        sample = 1;
    const QString text = (m_window.session().slot().gFileHeader[c].Tag.trimmed() +
                          AlarmLevelLines(m_window.session().alarms(), c, sample)).trimmed();
    return {text, !text.isEmpty()};
}

// Takes toolbar coordinates. The text number follows from the button's place with separators
// counted: button 1 uses text 380 and button 11 text 390. Separators and gaps clear the hint.
void frmItiran::ToolbarHint(int x, int y)
{
    QAction* a = Toolbar1->actionAt(x, y);
    const int index = a ? int(Toolbar1->actions().indexOf(a)) + 1 : 0;
    if (!a || a->isSeparator() || !a->isVisible() || index < 1) {
        Label1->clear();
        return;
    }
    Label1->setText(GetLangText(379 + index));
}

// Watches the toolbar, its buttons, the hint label and the central widget, and passes each event
// on, so that no control loses its input.
bool frmItiran::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    auto* widget = qobject_cast<QWidget*>(watched);
    if (type == QEvent::MouseMove && widget) {
        if (widget == Toolbar1 || widget->parentWidget() == Toolbar1) {
            // A button reports positions relative to itself; they are converted because
            // ToolbarHint() searches the whole toolbar.
            const QPoint p = widget->mapTo(Toolbar1, static_cast<QMouseEvent*>(event)->position().toPoint());
            ToolbarHint(p.x(), p.y());
        } else {
            Label1->clear();
            if (widget != Label1)
                ResetMousePointer();
        }
    } else if (type == QEvent::MouseButtonPress && widget && widget != Label1 &&
               (widget == centralWidget() || widget == Toolbar1)) {
        Activate();
    } else if (type == QEvent::MouseButtonDblClick && widget == Label1) {
        Activate();
    }
    return QMainWindow::eventFilter(watched, event);
}

// Applies the window position chosen in the menu again. During an export TopMostEnabled is false,
// so clicks and activation changes handled meanwhile leave the position alone.
void frmItiran::Activate()
{
    if (TopMostEnabled && gamen_1->isChecked())
        clsCommon::SetWindowPosition(this, -1);
}

void frmItiran::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Qt sends this event when the window loses activation too, hence the second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Activate();
}

void frmItiran::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A window can be shown several times, for example when it is restored; the opening animation
    // belongs to the first time.
    if (!m_animated) {
        m_animated = true;
        gAnim().OpenAnimation(this);
    }
}

void frmItiran::closeEvent(QCloseEvent* event)
{
    // A running export finishes (or is cancelled) first.
    if (m_exporting) {
        event->ignore();
        return;
    }
    Slot(GrpNo).gItiranOpen = false;
    // The trend window forgets the list at once; a new list may open before this one is deleted.
    if (m_window.satellites().sampleList == this)
        m_window.satellites().sampleList = nullptr;
    // Tells the destructor that the slot's flag is already cleared. Clearing it there again could
    // hit the flag of a new list opened for the same slot in the meantime.
    m_closed = true;
    gAnim().CloseAnimation(this);
    event->accept();
}

// Takes the button numbers of CreateControls(); 4, 6 and 10 are separators and have no command.
void frmItiran::ListToolbarCommand(int16_t button)
{
    switch (button) {
    case 1:
    case 2:
    case 3:
        SetListRange(button);
        break;
    case 5:
        SetupListPrintPage();
        break;
    case 7:
        PrintList();
        break;
    case 8:
    case 9:
        // The menu entry stays checked, so Activate() sets the position again once the export is
        // over.
        if (gamen_1->isChecked())
            clsCommon::SetWindowPosition(this, -2);
        if (button == 8)
            ExportListText();
        else
            ExportListExcel();
        break;
    case 11:
        if (gCommon)
            gCommon->ShowHelp(this);
        else
            clsCommon::SetWindowPosition(this, -2);
        // Unlike for the exports, the choice itself is dropped here and stays off until the user
        // checks the entry again.
        gamen_1->setChecked(false);
        break;
    default:
        break;
    }
}

void frmItiran::SetupListPrintPage()
{
    // The list's grid keeps the settings (print range and pages among them) until the next page
    // set-up that ends with OK; the print takes them from the grid.
    if (etc::CheckPrinterInstalled() && SPRDprint::ShowPageSetup(this, true))
        ApplySheetPrintSettings(*vaSpread1, gPrintSettings);
}

void frmItiran::PrintList()
{
    if (!etc::CheckPrinterInstalled())
        return;
    // Keeps the user from starting another command or changing the list while it is being printed.
    setEnabled(false);
    // Every SkipCount() + 1-th row of the list, page by page, from the list's first sample.
    PrintSampleList(*vaSpread1, GrpNo, RowStartNo, views::SkipCount(), {}, m_window.session().fileSet().mFileNames.value(0));
    setEnabled(true);
}

// Collects the visible channels up to the given grid column, with channels and headers in step. If
// column 3 of 5 is hidden, the channels are 1, 3 and 4. Hidden columns still count towards the
// limit, since it is a column number and not a count of channels.
views::ListColumns frmItiran::ExportColumns(int lastListColumn) const
{
    views::ListColumns columns;
    columns.timeHeader = vaSpread1->text(1, 0);
    const int last = std::min(lastListColumn, vaSpread1->maxCols());
    for (int col = 2; col <= last; ++col) {
        if (vaSpread1->isColHidden(col))
            continue;
        columns.channels.push_back(int16_t(col - 1));
        columns.headers << vaSpread1->text(col, 0);
    }
    return columns;
}

// Exports are offered next to the first data file; without a file the folder is left empty.
QString frmItiran::ExportFolder() const
{
    const QStringList& files = m_window.session().fileSet().mFileNames;
    return files.isEmpty() ? QString() : QFileInfo(files.first()).absolutePath();
}

QString frmItiran::MakeExportFileName() const
{
    return gLib().getFileTitleEx(m_window.windowWidget().windowTitle());
}

// Runs one export with progress window and cancelling. The write function must call the callback
// it is given with a percentage and stop when that returns false. A cancel request left from
// earlier is discarded before the start. On return, cancelled tells a stop by the user apart from
// a failure.
bool frmItiran::RunExport(const std::function<bool(const std::function<bool(int)>&)>& write, bool& cancelled)
{
    cancelled = false;
    // From here until the reset below closeEvent() refuses to close. Events are processed during
    // the export, and closing would delete the window while its data is still being written.
    m_exporting = true;
    platform::clearLastWriteFailure();
    // The trend window is held while the progress window shows.
    centralWidget()->setEnabled(false);
    Toolbar1->setEnabled(false);
    menuBar()->setEnabled(false);
    (void)TakeLoadCancel(GrpNo);
    ShowProgress(true, GrpNo, true, 1);
    // Slots count from 1 and the array from 0. Without a progress window the export still runs,
    // just without a bar.
    frmProgress* progress = gProgressWin[size_t(GrpNo - 1)];
    if (progress)
        progress->SetRange(0, 100);
    QElapsedTimer sinceEvents;
    const auto step = [&](int percent) {
        if (progress)
            progress->SetValue(percent);
        // The window stays responsive: events run at the first step and then every 50 ms.
        if (!sinceEvents.isValid() || sinceEvents.elapsed() >= frmProgress::kRepaintIntervalMs) {
            QApplication::processEvents();
            sinceEvents.restart();
        }
        // Asked after the events were processed, so that a cancel click handled just now already
        // counts. Once set, cancelled stays set and all later steps return false.
        if (TakeLoadCancel(GrpNo))
            cancelled = true;
        return !cancelled;
    };
    // A cancel that arrives at the last step still counts, even if the writer reports success.
    const bool ok = write(step) && !cancelled;
    ShowProgress(false, GrpNo, false, 0);
    menuBar()->setEnabled(true);
    Toolbar1->setEnabled(true);
    centralWidget()->setEnabled(true);
    m_exporting = false;
    return ok;
}

void frmItiran::ExportListText()
{
    const bool decimalComma = UserDecimalSeparator() == QStringLiteral(",");
    const QString path =
        gLib().showFileSave(this, QString(), views::TextExportFilter(decimalComma), ExportFolder(), MakeExportFileName(), 2);
    if (path.isEmpty())
        return;
    // The program's end waits for the export, its progress and its message shown.
    const platform::SaveUnderway save;
    platform::clearLastWriteFailure();
    // Each way out after this line has to set it to true again, or Activate() would stay without
    // effect for the rest of the window's life.
    TopMostEnabled = false;
    // The format is decided by the last three characters of the path, whatever filter was chosen:
    // "data.csv" gives CSV, while a bare "list" gives "IST" and is reported as a failed export.
    const QString kind = path.right(3).toUpper();
    if (kind != u"CSV" && kind != u"TXT") {
        views::ReportExportResult(false, false, path);
        TopMostEnabled = true;
        return;
    }
    views::ListTextJob job;
    // The job keeps just a pointer to these rows, so they must live until RunExport() has
    // returned.
    const views::SampleListRows rows(m_window, RowStartNo);
    job.rows = &rows;
    job.rowCount = m_rows;
    job.skip = views::SkipCount();
    // A comma is the decimal separator there: fields are separated by semicolons.
    job.separator = kind == u"TXT" ? QChar(u'\t') : decimalComma ? QChar(u';') : QChar(u',');
    // A CSV file is read back by the program, in any session: its dates are written year-first.
    job.storedTimes = kind == u"CSV";
    job.columns = ExportColumns(vaSpread1->maxCols());
    job.withComments = views::CommentSectionWanted(m_window);
    if (job.withComments)
        job.comments = views::TrendComments(m_window);
    bool cancelled = false;
    // The text goes to a worker as it is made, which writes it beside the file and puts it in
    // place (the file's drive may stop answering meanwhile): the bar shows the rows made, its last
    // hundredth the placing, and stays where it is while the making waits for the drive.
    const bool ok = RunExport(
        [&](const std::function<bool(int)>& progress) {
            // Remembers the last percentage, so that a wait without progress of its own can repeat
            // it and still have events and cancelling handled.
            int shown = 0;
            const auto step = [&progress, &shown](int percent) {
                shown = percent;
                return progress(percent);
            };
            platform::DriveWait wait;
            // A negative value means no progress to report and repeats the last percentage.
            // Otherwise the bar stands at 99 until done reaches 1, which gives 100. The rows fill
            // the part before: 50 percent of them shows as 50 * 99 / 100 = 49.
            wait.turn = [&step, &shown](double done) { return step(done < 0 ? shown : 99 + int(done)); };
            return platform::writeFileOnDrive(
                path, [&](QIODevice& out) { return views::WriteListText(out, job, [&step](int percent) { return step(percent * 99 / 100); }); },
                wait);
        },
        cancelled);
    views::ReportExportResult(ok, cancelled, path);
    TopMostEnabled = true;
}

void frmItiran::ExportListExcel()
{
    const QString filter = GetLangText(701).trimmed() + QStringLiteral("(*.xlsx)|*.xlsx|");
    QString path = gLib().showFileSave(this, QString(), filter, ExportFolder(), MakeExportFileName(), 2);
    if (path.isEmpty())
        return;
    // The extension is completed before anything is written, and any answer but Yes to the
    // question about an existing file ends the export with nothing changed.
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) {
        // The dialog asked about the name as typed; a workbook of the full name is asked about here.
        path += QStringLiteral(".xlsx");
        if (StandsThere(path) && ShowMessage(1, GetLangText(702).arg(path), QString()) != vbYes)
            return;
    }
    const platform::SaveUnderway save;
    TopMostEnabled = false;
    views::ListWorkbookJob job;
    // Must outlive RunExport(), as the job refers to it by address.
    const views::SampleListRows rows(m_window, RowStartNo);
    job.rows = &rows;
    job.window = &m_window;
    job.rowCount = m_rows;
    job.skip = views::SkipCount();
    // At most 253 channel columns go to a worksheet.
    job.columns = ExportColumns(views::kWorkbookListColumns);
    job.withComments = views::CommentSectionWanted(m_window);
    if (job.withComments)
        job.comments = views::TrendComments(m_window);
    bool cancelled = false;
    const bool ok = RunExport(
        [&](const std::function<bool(int)>& progress) { return views::WriteListWorkbook(path, job, progress); },
        cancelled);
    views::ReportExportResult(ok, cancelled, path);
    TopMostEnabled = true;
}
