// The marker view: its window, sheet, statistics columns, menus, cell tips and hint label.

#include "views/frmMarkerView.h"

#include "datafiles/TrendSlot.h"
#include "foundation/Language.h"
#include "foundation/MousePointer.h"
#include "foundation/ProgramIcons.h"
#include "foundation/SharedState.h"
#include "foundation/WindowAnimation.h"
#include "foundation/clsCommon.h"
#include "platform/chart/Chart.h"
#include "platform/grid/Grid.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/SatelliteWindows.h"
#include "trendwindow/TrendSession.h"
#include "trendwindow/TrendWindowApi.h"
#include "trendwindow/TimeConversions.h"
#include "trendwindow/ValueTexts.h"
#include "trendwindow/graph/MarkerCells.h"
#include "trendwindow/graph/ValueStatistics.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace platform;
using namespace platform::chart;

namespace {

// Besides painting, this value is a signal: vaSpread1_TextTipFetch takes a marker value to be in
// alarm when its text has exactly this colour. A cell written in another shade of red would get no
// alarm tip.
constexpr OleColor kRed = RGB(255, 0, 0);
constexpr OleColor kBlack = RGB(0, 0, 0);
constexpr OleColor kBorderColor = RGB(192, 192, 192);
constexpr OleColor kWholeColor = RGB(192, 255, 255);
constexpr OleColor kRangeColor = RGB(192, 255, 192);
// Lower limit for the fitted widths, so a column with short or empty texts still has a width to
// see and drag.
constexpr double kMinColumnWidth = 10;
constexpr double kRowHeaderWidth = 20;

// Pictures of buttons 1..15 ("" for a separator).
const char* const kButtonIcons[frmMarkerView::kButtons] = {
    "markerview_a_back", "markerview_a_forward", "", "markerview_b_back", "markerview_b_forward", "",
    "markerview_calclines", "markerview_range", "", "markerview_pagesetup", "markerview_preview", "print",
    "markerview_export", "", "help"};

// Separators count as buttons, so button i is action i - 1 of the toolbar and entry i - 1 of
// kButtonIcons. Moving one means changing this test and the picture table together, otherwise
// pictures, hints and commands shift against each other.
bool isSeparatorButton(int button)
{
    return button == 3 || button == 6 || button == 9 || button == 14;
}

// The hint of button i under the pointer.
QString buttonHint(int button)
{
    // The hint texts run parallel to the buttons: button 1 has text 400 and button 15 text 414.
    // The numbers that fall on separators, such as 402 for button 3, are not asked for, because
    // both callers skip separators first.
    QString hint = GetLangText(399 + button);
    return hint;
}

} // namespace

frmMarkerView::frmMarkerView(TrendWindowApi& window)
    : QMainWindow(&window.windowWidget(), Qt::Window), m_window(window), m_slot(window.session().slotNumber())
{
    // Closing deletes the view, but only once control is back in the event loop. Until then
    // session signals can still reach it, which is why the handlers below test m_unloaded.
    setAttribute(Qt::WA_DeleteOnClose);
    ResetMousePointer();
    // Open from the start, so that the window writes the marker columns while the view loads.
    Slot(m_slot).gMarkerViewOpen = true;
    // The steps from here on depend on their order. The controls must exist before captions and
    // cells are written, BuildMarkerSheet sets the number of rows before statistics and marker
    // values go into them, and the channel rows are hidden last.
    createControls();

    m_window.satellites().markerView = this;
    TrendSession& session = m_window.session();
    // The view is the context object of these connections, so Qt drops them when it is deleted and
    // no handler runs on a dead view.
    connect(&session, &TrendSession::markerMoved, this, [this](int16_t kind, int32_t index) {
        if (!m_unloaded)
            MarkerColumnSet(kind, index);
    });
    // The whole-data statistics describe the page shown.
    connect(&session, &TrendSession::pageChanged, this, [this] {
        if (!m_unloaded)
            All_Cal_Set();
    });
    // New channel settings: the rows, values and statistics follow them.
    connect(&session, &TrendSession::channelsChanged, this, [this] {
        if (!m_unloaded)
            ChannelsRebuild();
    });
    // The values go with the window's data.
    connect(&session, &TrendSession::cleared, this, &QWidget::close);
    connect(&session, &TrendSession::closing, this, &QWidget::close);

    ApplyFormFont(this);
    ApplyMarkerViewLanguage();
    BuildMarkerSheet();
    All_Cal_Set();
    // setChecked does not emit triggered, so CAl_1_Click does not run here. The tick only takes
    // over the slot's setting, which MarkerColumnSet reads directly from the slot.
    ui.CAl_1->setChecked(Slot(m_slot).gCalcOn);
    FillMarkerValues();
    ApplyChannelVisibility();
    ui.vaSpread1->setTextTipDelay(500);

    // Wide enough for the whole sheet where the screen allows, centred on the screen.
    int sheetWidth = 0;
    // Starts at 0 so that the row header column is part of the width.
    for (int k = 0; k <= kColumns; ++k)
        sheetWidth += ui.vaSpread1->colWidthToPixels(ui.vaSpread1->colWidth(k));
    resize(sheetWidth + 40, 420);
    if (const QScreen* screen = window.windowWidget().screen()) {
        const QRect area = screen->availableGeometry();
        // Limits the width to nine tenths of the usable area, for instance 1728 of 1920 pixels;
        // the height is kept.
        resize(std::min(width(), area.width() * 9 / 10), height());
        // The area's own origin is added because a second screen does not start at 0. With an area
        // 1920 wide that begins at x = 1920, a view 1000 wide goes to 1920 + 460 = 2380.
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

frmMarkerView::~frmMarkerView()
{
    // The trend window may be going away itself: only the slot's table is touched here.
    unload();
}

frmMarkerView* frmMarkerView::ShowFor(TrendWindowApi& window)
{
    // A view that was closed but is not deleted yet does not count.
    auto* view = qobject_cast<frmMarkerView*>(window.satellites().markerView.data());
    if (view && !view->m_unloaded) {
        if (view->isMinimized())
            view->showNormal();
        view->raise();
        view->activateWindow();
        return view;
    }
    // The constructor registers the view in satellites(), so nothing has to be stored here for the
    // next call to find it.
    view = new frmMarkerView(window);
    view->show();
    gAnim().OpenAnimation(view);
    return view;
}

void frmMarkerView::createControls()
{
    ui.gamen = menuBar()->addMenu(QString());
    ui.gamen_1 = ui.gamen->addAction(QString());
    ui.gamen_1->setCheckable(true);
    connect(ui.gamen_1, &QAction::triggered, this, &frmMarkerView::gamen_1_Click);
    ui.disp = menuBar()->addMenu(QString());
    ui.disp_1 = ui.disp->addAction(QString());
    ui.disp_2 = ui.disp->addAction(QString());
    for (int item = 1; item <= 2; ++item) {
        QAction* a = item == 1 ? ui.disp_1 : ui.disp_2;
        a->setCheckable(true);
        // The ticks start set to match the sheet, whose statistics columns are visible at first.
        // Connecting to triggered means that only a user's choice, not this call, runs disp_Click.
        a->setChecked(true);
        connect(a, &QAction::triggered, this, [this, item] { disp_Click(item); });
    }
    ui.CAl = menuBar()->addMenu(QString());
    ui.CAl_1 = ui.CAl->addAction(QString());
    ui.CAl_1->setCheckable(true);
    connect(ui.CAl_1, &QAction::triggered, this, &frmMarkerView::CAl_1_Click);

    ui.Toolbar1 = addToolBar(QString());
    ui.Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    ui.Toolbar1->setMovable(false);
    // Keeps a right click from reaching the main window, whose standard popup menu would let the
    // user hide the toolbar.
    ui.Toolbar1->setContextMenuPolicy(Qt::PreventContextMenu);
    for (int i = 1; i <= kButtons; ++i) {
        if (isSeparatorButton(i)) {
            ui.Toolbar1->addSeparator();
            continue;
        }
        QAction* a = ui.Toolbar1->addAction(ProgramIcon(QString::fromLatin1(kButtonIcons[i - 1])), QString());
        connect(a, &QAction::triggered, this, [this, i] {
            ToolbarSet(int16_t(i));
        });
    }
    // The hint follows the pointer over every button, disabled ones included.
    ui.Toolbar1->setMouseTracking(true);
    ui.Toolbar1->installEventFilter(this);
    // Qt sends moves without a pressed button only to widgets that track the mouse, and a button
    // receives the moves over itself, so the toolbar's own filter would miss them. This must
    // follow the loop above, since findChildren sees only buttons that already exist.
    for (QToolButton* button : ui.Toolbar1->findChildren<QToolButton*>()) {
        button->setMouseTracking(true);
        button->installEventFilter(this);
    }

    auto* central = new QWidget(this);
    central->setMouseTracking(true);
    central->installEventFilter(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ui.Label1 = new QLabel(central);
    ui.Label1->setObjectName(QStringLiteral("Label1"));
    ui.Label1->setMouseTracking(true);
    ui.Label1->installEventFilter(this);
    ui.Label1->setMinimumHeight(ui.Label1->fontMetrics().height() + 6);
    ui.Label1->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(ui.Label1);
    ui.vaSpread1 = new platform::Grid(central);
    ui.vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    layout->addWidget(ui.vaSpread1, 1);
    setCentralWidget(central);

    // The grid reports the pointer by its own signal, so the hint is cleared here and not in
    // eventFilter.
    connect(ui.vaSpread1, &platform::Grid::mouseMoved, this, [this] {
        ResetMousePointer();
        ui.Label1->clear();
    });
    connect(ui.vaSpread1, &platform::Grid::doubleClicked, this, &frmMarkerView::vaSpread1_DblClick);
    connect(ui.vaSpread1, &platform::Grid::rightClicked, this, &frmMarkerView::vaSpread1_RightClick);
    ui.vaSpread1->setTextTipHandler([this](int col, int row) { return vaSpread1_TextTipFetch(col, row); });

    ui.pop1 = new QMenu(this);
    ui.pop1_1 = ui.pop1->addAction(QString());
    connect(ui.pop1_1, &QAction::triggered, this, &frmMarkerView::pop1_1_Click);
}

void frmMarkerView::ApplyMarkerViewLanguage()
{
    setWindowTitle(GetLangText(78));
    ui.gamen->setTitle(MenuCaption(GetLangText(19), u'S'));
    ui.gamen_1->setText(GetLangText(20));
    ui.disp->setTitle(MenuCaption(GetLangText(127), u'D'));
    ui.disp_1->setText(GetLangText(65));
    ui.disp_2->setText(GetLangText(66));
    ui.CAl->setTitle(MenuCaption(GetLangText(161), u'A'));
    ui.CAl_1->setText(GetLangText(161));
    ui.pop1_1->setText(GetLangText(209));
    const QList<QAction*> buttons = ui.Toolbar1->actions();
    for (int i = 1; i <= kButtons && i <= buttons.size(); ++i) {
        if (!isSeparatorButton(i))
            buttons[i - 1]->setText(buttonHint(i));
    }
}

void frmMarkerView::BuildMarkerSheet()
{
    platform::Grid& g = *ui.vaSpread1;
    const int n = Slot(m_slot).gChCount;
    g.setRedraw(false);
    g.setMaxCols(kColumns);
    // Row 1 holds the marker times and channel c is in row c + 1: with 4 channels there are 5
    // rows, and channel 4 is in row 5.
    g.setMaxRows(n + 1);
    g.setColHeaderLabels(HeaderLabels::Blank);
    g.setRowHeaderLabels(HeaderLabels::Blank);
    g.setText(1, 0, GetLangText(8));
    g.setText(2, 0, GetLangText(9));
    g.setText(3, 0, QStringLiteral("A-B"));
    g.setText(0, 1, GetLangText(77));
    g.setLocked(GridRange::all(), true);

    const datafiles::FileHeader& header = Slot(m_slot).gFileHeader;
    for (int c = 1; c <= n; ++c) {
        const QString tag = vb::Trim(header[c].Tag);
        const QString unit = vb::Trim(header[c].Unit);
        g.setText(0, c + 1, unit.isEmpty() ? tag : tag + u'\n' + u'[' + unit + u']');
    }
    for (int k = kFirstWholeColumn; k <= kColumns; ++k) {
        const bool whole = k < kFirstRangeColumn;
        // Both groups share the same five captions under different first lines: columns 4..8 give
        // 67 + k = 71..75, and columns 9..13 give 62 + k = 71..75 again.
        g.setText(k, 0, GetLangText(whole ? 230 : 78) + u'\n' + GetLangText(whole ? 67 + k : 62 + k));
    }

    g.setColWidth(0, kRowHeaderWidth);
    for (int k = 1; k <= kColumns; ++k)
        g.setColWidth(k, std::max(g.maxTextColWidth(k), kMinColumnWidth));
    // Includes row 0, whose statistics headers have two lines. The heights are fitted after the
    // texts are set, since they depend on them.
    for (int r = 0; r <= n + 1; ++r)
        g.fitRowHeightToText(r);

    if (n > 0) {
        const CellBorder border{CellBorder::AllSides, kBorderColor};
        const GridRange whole = GridRange::block(kFirstWholeColumn, 1, kFirstRangeColumn - 1, n + 1);
        const GridRange range = GridRange::block(kFirstRangeColumn, 1, kColumns, n + 1);
        g.setBorder(whole, border);
        g.setBackColor(whole, kWholeColor);
        g.setBorder(range, border);
        g.setBackColor(range, kRangeColor);
    }
    g.setRetainSelection(false);
    g.setSelectionPolicy(GridSelection::Block);
    g.setUserResize(true, true);
    g.setFrozenRows(1);
    g.setRedraw(true);
}

void frmMarkerView::FillStatistics(int firstColumn, StatisticsSpan span)
{
    platform::Grid& g = *ui.vaSpread1;
    // Every channel's statistics at once, on several threads.
    const std::vector<Statistics> statistics = ValueStatistics(m_window, span);
    const int16_t n = Slot(m_slot).gChCount;
    g.setRedraw(false);
    // The results are counted from 0 and the channels from 1, so channel 1 is element 0 and goes
    // to row 2. The second limit guards against fewer results than channels; rows without a result
    // keep their text.
    for (int16_t c = 1; c <= n && c <= int16_t(statistics.size()); ++c) {
        for (int k = 0; k < 5; ++k)
            g.setText(firstColumn + k, c + 1, StatisticText(statistics[size_t(c - 1)], k, c, m_slot));
    }
    // Every number shows whole.
    for (int k = firstColumn; k < firstColumn + 5; ++k)
        g.setColWidth(k, std::max(g.maxTextColWidth(k), kMinColumnWidth));
    g.setRedraw(true);
}

void frmMarkerView::All_Cal_Set()
{
    FillStatistics(kFirstWholeColumn, StatisticsSpan::Whole);
}

void frmMarkerView::FillIntervalStats()
{
    FillStatistics(kFirstRangeColumn, StatisticsSpan::BetweenMarkers);
}

void frmMarkerView::FillMarkerValues()
{
    platform::Grid& g = *ui.vaSpread1;
    const int16_t n = Slot(m_slot).gChCount;
    const ChartGroup group = m_window.trendChart().chartGroup();
    g.setRedraw(false);
    bool missing = false;
    for (int16_t m = 1; m <= 2; ++m) {
        // The marker lines follow the channel series in the chart group: with 4 channels, marker A
        // is series 5 and marker B series 6. A marker counts as placed only if its line is shown
        // and its index is above 0.
        const auto line = group.findSeries(n + m);
        const int32_t index = Slot(m_slot).gMarkerIndex[size_t(m - 1)];
        if (line && line->displayState() == DisplayState::Shown && index > 0) {
            MarkerColumnSet(m, index);
            // MarkerColumnSet switches redrawing on again before it returns, so it is switched off
            // once more for the rest of this fill.
            g.setRedraw(false);
            continue;
        }
        g.clearText(GridRange::block(m, 1, m, n + 1));
        g.setForeColor(GridRange::block(m, 1, m, n + 1), kBlack);
        missing = true;
    }
    // Done after both markers, because MarkerColumnSet may have written A - B for one marker while
    // the other column still held old texts. A difference needs both, so one missing marker
    // replaces the whole column.
    if (missing) {
        for (int r = 1; r <= n + 1; ++r)
            g.setText(3, r, GetLangText(179));
        g.setForeColor(GridRange::block(3, 1, 3, n + 1), kBlack);
    }
    for (int k = 1; k <= kColumns; ++k)
        g.setColWidth(k, std::max(g.maxTextColWidth(k), kMinColumnWidth));
    g.setRedraw(true);
}

void frmMarkerView::MarkerColumnSet(int16_t kind, int32_t index)
{
    if (index <= 0 || kind < 1 || kind > 2)
        return;
    const TrendSlot& slot = Slot(m_slot);
    platform::Grid& sheet = *ui.vaSpread1;
    sheet.setRedraw(false);
    const IndexTimeTexts time = GetIndexTime(MarkerDataIndex(m_window, index), m_slot);
    sheet.setText(kind, 1, time.date + QLatin1Char(' ') + time.time);
    // A time in the other marker's column shows that this marker has been filled in, so a distance
    // makes sense. It is computed from the slot's two indexes and not from the argument, so the
    // slot must already hold the new position when this runs. Indexes 120 and 100 give a distance
    // of 20 points, which the interval turns into a text.
    if (!sheet.text(kind == 1 ? 2 : 1, 1).isEmpty())
        sheet.setText(3, 1, MarkerDistanceText(int64_t(slot.gMarkerIndex[0]) - slot.gMarkerIndex[1], slot.gInterval));
    WriteMarkerValues(m_window, sheet, 1, kind, index);
    sheet.fitColWidthToText(kind);
    sheet.fitColWidthToText(3);
    sheet.setRedraw(true);
    // Button 8 computes the statistics between the markers. When FillMarkerValues fills both
    // columns with the automatic calculation on, this runs once for each marker.
    if (slot.gCalcOn && slot.gMarkerIndex[0] > 0 && slot.gMarkerIndex[1] > 0)
        ToolbarSet(8);
}

void frmMarkerView::ChannelsRebuild()
{
    platform::Grid& g = *ui.vaSpread1;
    // The statistics between the markers, when shown, are computed again on the new series.
    const bool rangeShown = !g.text(kFirstRangeColumn, 2).isEmpty();
    g.setRedraw(false);
    g.clearText(GridRange::all());
    // ApplyChannelVisibility only hides rows and never shows one, so a channel that has become
    // visible again needs its row restored here first.
    for (int r = 1; r <= g.maxRows(); ++r)
        g.setRowHidden(r, false);
    BuildMarkerSheet();
    All_Cal_Set();
    FillMarkerValues();
    ApplyChannelVisibility();
    if (rangeShown)
        RangeStatistics();
}

void frmMarkerView::ApplyChannelVisibility()
{
    const ChartGroup group = m_window.trendChart().chartGroup();
    const int16_t n = Slot(m_slot).gChCount;
    for (int c = 1; c <= n; ++c) {
        const auto series = group.findSeries(c);
        // A channel counts as hidden when its series draws neither a line nor symbols. If the
        // series is not found, the row stays visible.
        if (series && series->line().pattern == LinePattern::None && series->symbol().shape == SymbolShape::None)
            ui.vaSpread1->setRowHidden(c + 1, true);
    }
}

TextTip frmMarkerView::vaSpread1_TextTipFetch(int col, int row) const
{
    // Only marker values can have a tip: row 1 holds times, and the columns from 3 on are
    // differences and statistics. The column number is also the marker number, and row - 1 is the
    // channel.
    if ((col != 1 && col != 2) || row <= 1 || ui.vaSpread1->foreColor(col, row) != kRed)
        return {};
    const int32_t index = Slot(m_slot).gMarkerIndex[size_t(col - 1)];
    return {MarkerAlarmTip(m_window.session().alarms(), int16_t(col), int16_t(row - 1), index), true};
}

void frmMarkerView::vaSpread1_DblClick(int col, int row)
{
    if (row == 0)
        ui.vaSpread1->fitColWidthToText(col);
}

void frmMarkerView::vaSpread1_RightClick(int /*col*/, int /*row*/, QPoint globalPos)
{
    ui.pop1->popup(globalPos);
}

void frmMarkerView::pop1_1_Click()
{
    if (const std::optional<GridRange> block = ui.vaSpread1->selectedBlock())
        ui.vaSpread1->setSelectedBlock(*block);
    ui.vaSpread1->copySelectionToClipboard();
}

void frmMarkerView::gamen_1_Click()
{
    // -1 keeps the window in front of others, -2 returns it to the normal order. Qt has already
    // flipped the tick when triggered arrives, so isChecked gives the new state.
    clsCommon::SetWindowPosition(this, ui.gamen_1->isChecked() ? -1 : -2);
}

void frmMarkerView::disp_Click(int item)
{
    const bool shown = (item == 1 ? ui.disp_1 : ui.disp_2)->isChecked();
    const int first = item == 1 ? kFirstWholeColumn : kFirstRangeColumn;
    platform::Grid& g = *ui.vaSpread1;
    g.setRedraw(false);
    for (int k = first; k < first + 5; ++k)
        g.setColHidden(k, !shown);
    g.setRedraw(true);
}

void frmMarkerView::CAl_1_Click()
{
    // Only stores the setting. Nothing is computed now; it takes effect the next time
    // MarkerColumnSet runs.
    Slot(m_slot).gCalcOn = ui.CAl_1->isChecked();
}

void frmMarkerView::ToolbarHintShow(int x, int y)
{
    const QList<QAction*> buttons = ui.Toolbar1->actions();
    for (int i = 1; i <= kButtons && i <= buttons.size(); ++i) {
        QWidget* button = ui.Toolbar1->widgetForAction(buttons[i - 1]);
        // A button that does not fit in the toolbar is not visible, and its geometry must not be
        // matched against the pointer.
        if (isSeparatorButton(i) || !button || !button->isVisible())
            continue;
        const QRect r = button->geometry();
        // Horizontally the button's own extent counts, vertically the whole toolbar, so the strips
        // above and below a button give its hint too. A button at x = 30 that is 24 wide answers
        // for 31..54. Over a gap or separator the previous hint stays.
        if (x > r.left() && x <= r.left() + r.width() && y > 0 && y <= ui.Toolbar1->height()) {
            ui.Label1->setText(buttonHint(i));
            return;
        }
    }
}

bool frmMarkerView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        auto* widget = qobject_cast<QWidget*>(watched);
        ResetMousePointer();
        if (widget && (widget == ui.Toolbar1 || widget->parentWidget() == ui.Toolbar1)) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // A button reports positions relative to itself, while ToolbarHintShow compares with
            // button positions inside the toolbar.
            const QPoint p = widget->mapTo(ui.Toolbar1, mouse->position().toPoint());
            ToolbarHintShow(p.x(), p.y());
        } else if (widget == centralWidget() || widget == ui.Label1) {
            ui.Label1->clear();
        }
    }
    // The move is only observed: it is passed on, so the buttons still get their hover and press
    // handling.
    return QMainWindow::eventFilter(watched, event);
}

void frmMarkerView::changeEvent(QEvent* event)
{
    // The pointer is tested because a change event may arrive before createControls has made the
    // menu.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && ui.gamen_1 && ui.gamen_1->isChecked())
        clsCommon::SetWindowPosition(this, -1);
    QMainWindow::changeEvent(event);
}

void frmMarkerView::closeEvent(QCloseEvent* event)
{
    // Comes before the animation, so that session signals arriving from now on are ignored and
    // ShowFor opens a new view instead of raising this one.
    unload();
    gAnim().CloseAnimation(this);
    event->accept();
}

void frmMarkerView::unload()
{
    // Runs from closeEvent and again from the destructor, which also covers a view deleted by its
    // parent without being closed. The early return matters: if a new view of the same slot was
    // opened before this one is deleted, a second pass would mark the new view as closed.
    if (m_unloaded)
        return;
    m_unloaded = true;
    Slot(m_slot).gMarkerViewOpen = false;
}
