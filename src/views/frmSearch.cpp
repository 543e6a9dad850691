/*
 * Builds the search window that belongs to one trend window, runs a search over that window's data
 * and moves the chart to the hit the user picks. The item chosen in the condition grid decides
 * which options and inputs are visible; cmdSearch_Click has runSearch read them and call the
 * search engine, and the hits go to the result list, whose chosen row comes back to JumpToResult.
 * The search runs on the GUI thread and handles events from its progress callback, so m_searching,
 * m_cancel and m_closeAfterSearch carry a cancel or a close into the running search. Data is
 * reached through WindowSlot, which has to be set before the grids and lists are filled.
 */
#include "views/frmSearch.h"

#include "datafiles/TrendSlot.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/MousePointer.h"
#include "foundation/Progress.h"
#include "foundation/WindowAnimation.h"
#include "foundation/clsCommon.h"
#include "foundation/clsConst.h"
#include "platform/chart/Chart.h"
#include "platform/grid/Grid.h"
#include "trendwindow/CirclePages.h"
#include "trendwindow/SatelliteWindows.h"
#include "trendwindow/TimeConversions.h"
#include "trendwindow/TrendSession.h"
#include "trendwindow/TrendWindowApi.h"
#include "trendwindow/WindowProgress.h"
#include "trendwindow/graph/AlarmMatrix.h"
#include "trendwindow/graph/Overlays.h"
#include "trendwindow/graph/ViewSupport.h"
#include "views/SearchResultList.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLayout>
#include <QLocale>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>
#include <vector>

using namespace search;
using platform::CellType;
using platform::Grid;
using platform::GridRange;
namespace chart = platform::chart;

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int kWidth = 590;
// The input area under the condition grid: options, inputs and the lists placed per item.
constexpr int kInputTop = 58;
constexpr int kOptionLeft = 300;
constexpr int kOptionStep = 360 / kTwipsPerPixel;
constexpr int kResultTop = 176;

// Whole pixels, the remainder dropped: 360 twips give 24 and 4440 give 296.
int px(int twips)
{
    return twips / kTwipsPerPixel;
}

// Channels count from 1 here: the callers run c from 1 to gChCount.
QString tagOf(int16_t slot, int c)
{
    return Slot(slot).gFileHeader[c].Tag.trimmed();
}

// The date pattern of the period cells: the locale's order of day, month and a four-digit year,
// with its date separator.
QString datePattern()
{
    const QString sep = gDateSeparator.isEmpty() ? QStringLiteral("/") : gDateSeparator;
    // Without gConst the order 2 is taken, which falls to the default branch, year first.
    switch (gConst ? gConst->DateDisplayOrder() : 2) {
    case 0:
        return QStringLiteral("MM") + sep + QStringLiteral("dd") + sep + QStringLiteral("yyyy");
    case 1:
        return QStringLiteral("dd") + sep + QStringLiteral("MM") + sep + QStringLiteral("yyyy");
    default:
        return QStringLiteral("yyyy") + sep + QStringLiteral("MM") + sep + QStringLiteral("dd");
    }
}

// PeriodFromChart writes the time cells with this pattern and periodIndex parses them with it, so
// both have to go on using the same function.
QString timePattern()
{
    const QString sep = gConst && !gConst->TimeSeparator().isEmpty() ? gConst->TimeSeparator() : QStringLiteral(":");
    return QStringLiteral("HH") + sep + QStringLiteral("mm") + sep + QStringLiteral("ss");
}

// The data index of a date and a time as the period cells show them; -1 when they are no date
// or time or the index does not fit.
int32_t periodIndex(int16_t slot, const QString& dateText, const QString& timeText)
{
    // The text must fit the pattern exactly, or the date is invalid and the result is -1.
    const QDate date = QDate::fromString(dateText, datePattern());
    const QTime time = QTime::fromString(timeText, timePattern());
    if (!date.isValid() || !time.isValid())
        return -1;
    const vb::Date moment = vb::Date::fromQDateTime(QDateTime(date, time));
    return TimeToIndexOf(Slot(slot).gStartTime, Slot(slot).gStartMsec, Slot(slot).gInterval, moment, 0);
}

// The locale of the program's language: the calendars of the period cells name their days and
// months in it.
QLocale languageLocale()
{
    // Language indexes without a case of their own, such as 1, 2 and 5, take US English.
    switch (gLangIndex) {
    case 0:
        return QLocale(QLocale::Japanese, QLocale::Japan);
    case 3:
        return QLocale(QLocale::Korean, QLocale::SouthKorea);
    case 4:
        return QLocale(QLocale::Chinese, QLocale::China);
    case 6:
        return QLocale(QLocale::Italian, QLocale::Italy);
    case 7:
        return QLocale(QLocale::German, QLocale::Germany);
    default:
        return QLocale(QLocale::English, QLocale::UnitedStates);
    }
}

} // namespace

// Keeps one search window per trend window. The link is a QPointer, so it turns null once a closed
// search has been deleted, and the next call builds a new one; otherwise the existing window is
// shown again and brought to the front.
frmSearch* frmSearch::Open(TrendWindowApi& window)
{
    QPointer<QWidget>& link = window.satellites().search;
    auto* search = qobject_cast<frmSearch*>(link.data());
    if (!search) {
        search = new frmSearch(window);
        link = search;
        search->show();
        clsWindowAnimation().OpenAnimation(search);
    } else {
        search->show();
    }
    search->raise();
    search->activateWindow();
    return search;
}

// The order of the steps matters: the controls must exist before the list wraps vaSpread1 and
// before the captions are set, and WindowSlot must be set before InitSearchGrids and ItemChosen,
// which read the slot's channels, start time and interval.
frmSearch::frmSearch(TrendWindowApi& window)
    : QMainWindow(&window.windowWidget(), Qt::Window), m_window(window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    m_list = new SearchResultList(*vaSpread1, window, this);
    connect(m_list, &SearchResultList::rowChosen, this, &frmSearch::JumpToResult);

    // Load: centred, captions, always on top, the grids, item 0, the compact height.
    setHeightTwips(kCompactHeight);
    // Centring uses width() and height(), so it has to follow the call that fixes the compact
    // size.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    ResetMousePointer();
    ApplyFormFont(this);
    SetCaptions();
    WindowSlot = window.session().slotNumber();
    // Always on top from the start, with the mark on its menu item.
    gamen_1->setChecked(true);
    // setChecked does not emit triggered, so the handler is called by hand to put the window on
    // top.
    gamen_1_Click();
    InitSearchGrids();
    ItemChosen(0);

    // New data in the window: the hits of the data before go, the period is the new data's.
    TrendSession& session = window.session();
    connect(&session, &TrendSession::loaded, this, [this] {
        m_list->clear();
        PeriodFromChart();
    });
    // The window emptied: the hits go with its data.
    connect(&session, &TrendSession::cleared, this, [this] {
        m_list->clear();
        setHeightTwips(kCompactHeight);
    });
    // This goes through closeEvent, so a search that is still running is cancelled first and the
    // window closes after it.
    connect(&session, &TrendSession::closing, this, &QWidget::close);
}

frmSearch::~frmSearch() = default;

// Creates the controls without texts, which SetCaptions and the item handlers supply. Text1 and
// the first vaSpread3 grid share the same place, so only one of them may be visible at a time;
// ShowValueInputs sees to that.
void frmSearch::buildControls()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);

    gamen = menuBar()->addMenu(QString());
    gamen_1 = gamen->addAction(QString());
    gamen_1->setCheckable(true);
    connect(gamen_1, &QAction::triggered, this, [this] { gamen_1_Click(); });
    help = menuBar()->addAction(QString());
    connect(help, &QAction::triggered, this, [this] { help_Click(); });

    SpreadConditions = new Grid(central);
    SpreadConditions->setObjectName(QStringLiteral("SpreadConditions"));
    SpreadConditions->setGeometry(8, 8, 284, 46);
    connect(SpreadConditions, &Grid::comboCloseUp, this, [this](int col, int row, int index) {
        // Row 0 holds the column headings, and a negative index means that no entry was chosen.
        if (row >= 1 && index >= 0)
            ConditionChosen(col, index);
    });
    // A cell the user emptied takes its first entry again.
    connect(SpreadConditions, &Grid::cellChanged, this, [this](int col, int row) {
        if (row < 1 || !SpreadConditions->text(col, row).isEmpty())
            return;
        // The inputs below depend on the chosen entry, so they are brought in line with entry 0
        // here as well.
        SpreadConditions->setComboIndex(col, row, 0);
        ConditionChosen(col, 0);
    });

    Label16 = new QLabel(central);
    Label16->setGeometry(kOptionLeft, 8, 160, 18);

    auto* inputs = new QWidget(central);
    inputs->setGeometry(8, kInputTop, 460, kResultTop - kInputTop);
    // The radio buttons get a parent of their own, which makes Qt treat the four as one exclusive
    // group.
    m_optionFrame = new QWidget(inputs);
    m_optionFrame->setGeometry(kOptionLeft - 8, 0, 160, 4 * kOptionStep);
    for (int i = 0; i < 4; ++i) {
        Option1[size_t(i)] = new QRadioButton(m_optionFrame);
        Option1[size_t(i)]->setGeometry(0, i * kOptionStep, 160, kOptionStep);
        // clicked comes from the user's click and not from setChecked. Code that selects option 0
        // itself therefore has to leave the inputs in the matching state, which ShowValueInputs
        // does.
        connect(Option1[size_t(i)], &QRadioButton::clicked, this, [this, i] { OptionClicked(i); });
    }
    Label1 = new QLabel(inputs);
    Label1->setGeometry(0, 0, 130, 16);
    Text1 = new QLineEdit(inputs);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(0, 16, 130, 24);
    Label2 = new QLabel(inputs);
    Label2->setGeometry(140, 0, 130, 16);
    Text2 = new QLineEdit(inputs);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(140, 16, 130, 24);
    for (int i = 0; i < 2; ++i) {
        vaSpread3[size_t(i)] = new Grid(inputs);
        vaSpread3[size_t(i)]->setGeometry(i * 140, 16, 130, 48);
    }
    // Label3 and Combo1 get only a size here; ItemChosen and MarkerChoiceChanged place them, as
    // alarms and marker statistics use different spots.
    Label3 = new QLabel(inputs);
    Label3->resize(140, 16);
    Combo1 = new QComboBox(inputs);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->resize(150, 24);

    cmdSearch = new QPushButton(central);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch->setGeometry(kWidth - 112, 8, 104, 28);
    connect(cmdSearch, &QPushButton::clicked, this, &frmSearch::cmdSearch_Click);
    cmdClose = new QPushButton(central);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(kWidth - 112, 42, 104, 28);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);

    vaSpread1 = new Grid(central);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    vaSpread1->hide();

    Frame6 = new QFrame(central);
    Frame6->setFrameShape(QFrame::StyledPanel);
    Frame6->setAutoFillBackground(true);
    // The progress frame lies across the top of the window, over the condition grid and the Search
    // and Close buttons, while a search runs.
    Frame6->setGeometry(0, 0, kWidth, 44);
    Pbar1 = new QProgressBar(Frame6);
    Pbar1->setGeometry(8, 10, kWidth - 128, 24);
    cmdCancel = new QPushButton(Frame6);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(kWidth - 112, 8, 104, 28);
    // Cancel only sets the flag; the search learns of it from the return value of progress().
    connect(cmdCancel, &QPushButton::clicked, this, [this] { m_cancel = true; });
    Frame6->hide();
}

// The height is that of the central area; the menu bar's height is added on top. The list takes
// what is left below kResultTop: 6000 twips are 400 pixels and leave it 400 - 176 - 8 = 216. The
// lower bound of 0 avoids a negative height when the window is compact.
void frmSearch::setHeightTwips(int twips)
{
    const int central = px(twips);
    vaSpread1->setGeometry(8, kResultTop, kWidth - 16, std::max(central - kResultTop - 8, 0));
    centralWidget()->setFixedSize(kWidth, central);
    setFixedSize(kWidth, central + menuBar()->sizeHint().height());
    // Applies the new fixed sizes at once instead of waiting for the next layout event.
    if (QLayout* frame = layout())
        frame->activate();
}

void frmSearch::SetCaptions()
{
    setWindowTitle(GetLangText(68));
    cmdSearch->setText(GetLangText(68));
    gamen->setTitle(MenuCaption(GetLangText(19), u'S'));
    gamen_1->setText(GetLangText(20));
    cmdClose->setText(GetLangText(18));
    cmdCancel->setText(GetLangText(47).trimmed());
    Label2->setText(GetLangText(90));
    Label16->setText(GetLangText(95));
    Label3->setText(GetLangText(83));
    help->setText(MenuCaption(GetLangText(241), u'H'));
    QFont font = Combo1->font();
    font.setPointSize(11);
    Combo1->setFont(font);
}

void frmSearch::InitSearchGrids()
{
    Grid& g = *SpreadConditions;
    g.setMaxCols(2);
    g.setMaxRows(1);
    g.setText(1, 0, GetLangText(69));
    g.setText(2, 0, GetLangText(70));
    QStringList items;
    // The position of a text in this list is the item number that item() returns and that
    // ItemChosen and runSearch branch on, so the order must stay in step with the Item constants.
    for (int id : {71, 72, 73, 74, 75, 76, 77, 78, 79, 228})
        items << GetLangText(id);
    g.setCellType({1, 1}, CellType::comboList(items));
    g.setComboIndex(1, 1, 0);
    // The item column takes the items in the cells' larger font with the list's arrow; the two
    // columns keep their width together, so the grid stays clear of the options beside it.
    g.setColWidth(1, 17);
    g.setColWidth(2, 15);
    g.setFontSize(GridRange::all(), 11);
    // The row height is measured from the text, so the font size has to be set before it.
    g.setRowHeight(1, g.maxTextRowHeight(1));
    g.setSelectionPolicy(platform::GridSelection::Single);
    g.setRowHeadersShown(false);
    g.setAutoSize(true);
    PeriodFromChart();
    FillAlarmLevelList();
}

// Fills the two period grids with the date and time of the left and right end of the visible x
// axis. It sets up the cells too, so it serves both the first display and each later load of data.
void frmSearch::PeriodFromChart()
{
    chart::Chart& trend = m_window.trendChart();
    const chart::Axis x = trend.axis(chart::AxisId::X);
    // In the circular display the axis counts within one page, so the pages before it are added:
    // on page 3 the offset is 2 * kCirclePagePoints.
    const int32_t offset = trendview::IsCircular(trend) ? (Slot(WindowSlot).gCurPage - 1) * kCirclePagePoints : 0;
    const std::array<int32_t, 2> ends{trendview::RoundToInt32(x.min()) + offset, trendview::RoundToInt32(x.max()) + offset};
    for (size_t i = 0; i < 2; ++i) {
        Grid& cell = *vaSpread3[i];
        cell.setMaxCols(1);
        cell.setMaxRows(2);
        cell.setColHeadersShown(false);
        cell.setRowHeadersShown(false);
        cell.setColWidth(1, 14);
        cell.setAutoSize(true);
        cell.setLocale(languageLocale());
        cell.setCalendarNames(LanguageCalendarNames());
        cell.setCellType({1, 1}, CellType::date(datePattern()));
        cell.setCellType({1, 2}, CellType::time(timePattern()));
        // An axis that starts below zero would give a negative index, so the first index, 0, is
        // used instead. The cells show whole seconds; a fraction of a second is not carried into a
        // search.
        const vb::Date d = IndexDate(Slot(WindowSlot).gStartTime, Slot(WindowSlot).gStartMsec, Slot(WindowSlot).gInterval,
                                     std::max(ends[i], 0));
        const QDateTime when = d.toQDateTime();
        cell.setText(1, 1, when.date().toString(datePattern()));
        cell.setText(1, 2, when.time().toString(timePattern()));
    }
}

// Puts one general entry at index 0 and level n at index n, so runSearch can pass the combo index
// on as the level without converting it.
void frmSearch::FillAlarmLevelList()
{
    Combo1->clear();
    Combo1->addItem(GetLangText(91));
    const int levels = gConst ? gConst->MaximumAlarmLevel() : AlarmMatrix::kLevels;
    for (int level = 1; level <= levels; ++level)
        Combo1->addItem(GetLangText(229) + QString::number(level));
    Combo1->setCurrentIndex(0);
}

// A choice in the second column changes the inputs only for the marker item, where it selects a
// marker or a statistic. For the other items that column is simply read when the search starts.
void frmSearch::ConditionChosen(int col, int index)
{
    if (col == 1)
        ItemChosen(index);
    else if (col == 2 && item() == ItemMarker)
        MarkerChoiceChanged(index);
}

// Sets up the second column, the options and the inputs for item k, always from the same starting
// state, so nothing stays visible from the item before. The first test relies on the statistics
// items having numbers below ItemValue.
void frmSearch::ItemChosen(int k)
{
    Grid& g = *SpreadConditions;
    if (k <= ItemValue || k == ItemAlarm) {
        QStringList channels;
        for (int c = 1; c <= Slot(WindowSlot).gChCount; ++c)
            channels << tagOf(WindowSlot, c);
        // The entry for all channels must stay last, because channelsOf recognises it by its
        // position.
        channels << GetLangText(91);
        g.setText(2, 0, GetLangText(70));
        g.setCellType({2, 1}, CellType::comboList(channels));
        g.setComboIndex(2, 1, 0);
        g.setLocked({2, 1}, false);
        g.setColHidden(2, false);
    } else if (k == ItemMarker) {
        QStringList choices;
        // The first two entries are the markers themselves. The other five use the same texts, in
        // the same order, as the first five items of column 1, so an index less 2 is the item
        // number of the statistic.
        for (int id : {8, 9, 71, 72, 73, 74, 75})
            choices << GetLangText(id);
        g.setText(2, 0, GetLangText(231));
        g.setCellType({2, 1}, CellType::comboList(choices));
        g.setComboIndex(2, 1, 0);
        g.setLocked({2, 1}, false);
        g.setColHidden(2, false);
    } else {
        // Period and comment searches do not depend on a channel.
        g.setColHidden(2, true);
    }
    SetOptionCaptions(k);
    ShowValueInputs(k);
    // Both are hidden first; the alarm branch below shows them again, and for the marker item
    // MarkerChoiceChanged does so once a statistic is chosen.
    Combo1->hide();
    Label3->hide();
    if (k == ItemValue || k == ItemPeriod || k == ItemComment) {
        ShowOptions(true);
        if (k == ItemComment) {
            // Option 1 does not apply to comments, so options 2 and 3 move up by one step of 24
            // pixels each. Their indexes stay 2 and 3 for the match test, and ShowOptions puts
            // them back in place for the next item.
            Option1[1]->hide();
            Option1[2]->move(0, px(360));
            Option1[3]->move(0, px(720));
        }
        Option1[0]->setChecked(true);
    } else if (k == ItemAlarm) {
        Label3->setText(GetLangText(83));
        FillAlarmLevelList();
        ShowOptions(false);
        Label3->move(px(4440), 0);
        Combo1->move(Label3->x(), Label3->y() + Label3->height());
        Label3->show();
        Combo1->show();
    } else {
        OptionsForKind(k);
    }
}

// The options of the statistics items 0..4: two for the band, three for the mean and the median,
// none for the maximum and minimum; option 0 selected.
void frmSearch::OptionsForKind(int kind)
{
    if (kind == ItemStatD) {
        ShowFirstOptions(1);
        Option1[0]->setChecked(true);
    } else if (kind == ItemStatC || kind == ItemStatE) {
        ShowFirstOptions(0);
        Option1[0]->setChecked(true);
    } else {
        ShowOptions(false);
    }
}

// Entries 0 and 1 search for a marker itself and need no further input. From entry 2 on a
// statistic between the markers is searched, which needs a channel and the options of that
// statistic: entry 4 gives item 2.
void frmSearch::MarkerChoiceChanged(int index)
{
    if (index <= 1) {
        Label3->hide();
        Combo1->hide();
        ShowOptions(false);
        return;
    }
    Label3->setText(GetLangText(70));
    Label3->move(px(360), px(840));
    Label3->show();
    Combo1->move(Label3->x(), Label3->y() + Label3->height());
    // Combo1 holds alarm levels for the alarm item and channels here, with the entry for all
    // channels last, as channelsOf expects.
    Combo1->clear();
    for (int c = 1; c <= Slot(WindowSlot).gChCount; ++c)
        Combo1->addItem(tagOf(WindowSlot, c));
    Combo1->addItem(GetLangText(91));
    Combo1->setCurrentIndex(0);
    Combo1->show();
    const int kind = index - 2;
    SetOptionCaptions(kind);
    ShowValueInputs(kind);
    OptionsForKind(kind);
}

void frmSearch::SetOptionCaptions(int kind)
{
    // An id of 0 leaves the caption as it is; for the band those are the options that
    // ShowFirstOptions hides.
    std::array<int, 4> ids{};
    switch (kind) {
    case ItemStatC:
    case ItemStatE:
    case ItemValue:
    case ItemPeriod:
        ids = {84, 85, 86, 89};
        break;
    case ItemStatD:
        ids = {87, 88, 0, 0};
        break;
    case ItemComment:
        ids = {91, 92, 93, 94};
        break;
    default:
        return;
    }
    for (size_t i = 0; i < 4; ++i) {
        if (ids[i] != 0)
            Option1[i]->setText(GetLangText(ids[i]));
    }
}

void frmSearch::ShowOptions(bool visible)
{
    for (int i = 0; i < 4; ++i) {
        Option1[size_t(i)]->move(0, i * kOptionStep);
        Option1[size_t(i)]->setVisible(visible);
    }
}

// Mode 0 shows three options and mode 1 shows two; another mode only restores the positions and
// leaves the visibility alone.
void frmSearch::ShowFirstOptions(int16_t mode)
{
    const int shown = mode == 0 ? 3 : mode == 1 ? 2 : -1;
    for (int i = 0; i < 4; ++i) {
        Option1[size_t(i)]->move(0, i * kOptionStep);
        if (shown >= 0)
            Option1[size_t(i)]->setVisible(i < shown);
    }
}

// Shows the first input that fits the kind and always hides the second one. That matches option 0,
// which the callers select; OptionClicked brings the second input in for a range.
void frmSearch::ShowValueInputs(int kind)
{
    const bool value = kind == ItemValue;
    const bool period = kind == ItemPeriod;
    const bool comment = kind == ItemComment;
    Label1->setVisible(value || period || comment);
    Label1->setText(GetLangText(value ? 80 : period ? 82 : comment ? 81 : 80));
    Text1->setVisible(value || comment);
    Label2->hide();
    Text2->hide();
    vaSpread3[0]->setVisible(period);
    vaSpread3[1]->hide();
}

// Option 3 is a range and needs a second bound: Text2 for values, the second grid for periods.
// Other items have no second input, so a click changes nothing for them.
void frmSearch::OptionClicked(int index)
{
    const int16_t k = item();
    const bool range = index == 3;
    if (k == ItemValue) {
        Label1->setText(GetLangText(range ? 83 : 80));
        Label2->setVisible(range);
        Text2->setVisible(range);
    } else if (k == ItemPeriod) {
        Label1->setText(GetLangText(range ? 83 : 82));
        vaSpread3[1]->setVisible(range);
        Label2->setVisible(range);
    }
}

void frmSearch::gamen_1_Click()
{
    // -1 places the window above all others, -2 returns it to the normal order.
    clsCommon::SetWindowPosition(this, gamen_1->isChecked() ? -1 : -2);
}

void frmSearch::help_Click()
{
    if (gCommon)
        gCommon->ShowHelp(this);
    else
        clsCommon::SetWindowPosition(this, -2);
    // Only the mark is cleared here: setChecked does not emit triggered, so gamen_1_Click does not
    // run.
    gamen_1->setChecked(false);
}

void frmSearch::closeEvent(QCloseEvent* event)
{
    m_cancel = true;
    // A running search reads the window's data until it sees the cancel: the search goes out of
    // sight now and closes once it has returned.
    if (m_searching) {
        // Ignoring the event also keeps WA_DeleteOnClose from deleting the window while runSearch
        // is still on the call stack. cmdSearch_Click calls close() again when the search has
        // returned.
        m_closeAfterSearch = true;
        hide();
        event->ignore();
        return;
    }
    clsWindowAnimation().CloseAnimation(this);
    QMainWindow::closeEvent(event);
}

// ---------------------------------------------------------------------------------------------
// The match tests and the progress frame

int16_t frmSearch::item() const
{
    return int16_t(SpreadConditions->comboIndex(1, 1));
}

// Reads the check state and not the visibility, and returns -1 when no option is checked. Comments
// can give 0, 2 or 3.
int frmSearch::selectedOption() const
{
    for (int i = 0; i < 4; ++i) {
        if (Option1[size_t(i)]->isChecked())
            return i;
    }
    return -1;
}

// Copies the option and both texts. runSearch takes one copy at its start, so typing into the
// inputs during a search does not change its conditions.
MatchTest frmSearch::matchTest() const
{
    return MatchTest{selectedOption(), Text1->text(), Text2->text()};
}

bool frmSearch::ValueMatches(double value, double target) const
{
    return search::ValueMatches(matchTest(), value, target);
}

bool frmSearch::BandMatches(double value) const
{
    return search::BandMatches(matchTest(), value);
}

bool frmSearch::CommentMatches(const QString& text) const
{
    return search::CommentMatches(matchTest(), text);
}

// State 0 shows the frame with an empty bar, any other state hides it. The events are handled at
// once so that the frame is painted before the search occupies the thread; m_searching must
// already be set by then.
void frmSearch::ShowSearchProgress(int16_t state)
{
    if (state == 0) {
        Pbar1->setRange(0, 100);
        Pbar1->setValue(0);
        Frame6->move(0, 0);
        Frame6->show();
        Frame6->raise();
        cmdCancel->setFocus();
        QApplication::processEvents();
    } else {
        Frame6->hide();
    }
}

// The argument says whether the search could be run at all: false stands for unusable input, true
// for a search that ended without a hit. The window is back in its compact state before the
// message appears.
void frmSearch::EndSearchWithoutHits(bool found)
{
    m_list->clear();
    vaSpread1->setRedraw(true);
    ShowSearchProgress(1);
    setHeightTwips(kCompactHeight);
    ShowMessage(found ? 4 : 2, GetLangText(found ? 101 : 102), GetLangText(68));
}

const SearchResults& frmSearch::results() const
{
    return m_list->results();
}

// Called by the engine during a search; false tells it to stop. The bar is updated and events are
// handled at most once per repaint interval, and at 100 percent in any case. Clicks on Cancel and
// requests to close arrive in processEvents, so without it m_cancel could not change during a
// search.
bool frmSearch::progress(int percent)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - m_lastProgress >= frmProgress::kRepaintIntervalMs || percent >= 100) {
        m_lastProgress = now;
        Pbar1->setValue(percent);
        QApplication::processEvents();
    }
    return !m_cancel;
}

// ---------------------------------------------------------------------------------------------
// The search

ChannelSpan frmSearch::channelsOf(int index, int count) const
{
    // Turns a list index into a span of channels counted from 1. No choice gives 1 to 0, an empty
    // span. With four channels the list has five entries: index 2 gives channel 3 alone, and the
    // last index, 4, gives channels 1 to 4.
    if (index < 0 || count <= 0)
        return ChannelSpan{1, 0};
    if (index + 1 == count)
        return ChannelSpan{1, int16_t(count - 1)};
    return ChannelSpan{int16_t(index + 1), int16_t(index + 1)};
}

// The samples to search, counted from 1. The circular display is limited to the page on show, so
// page 2 covers kCirclePagePoints + 1 to 2 * kCirclePagePoints; otherwise all the data is searched
// and the page is 0.
SampleFrame frmSearch::frame() const
{
    const TrendSlot& slot = Slot(WindowSlot);
    if (trendview::IsCircular(m_window.trendChart())) {
        const int32_t page = std::max(slot.gCurPage, 1);
        return SampleFrame{(page - 1) * kCirclePagePoints + 1, page * kCirclePagePoints, page};
    }
    return SampleFrame{1, slot.gDataCount, 0};
}

// Reads the inputs that belong to the item and calls the matching search of the engine. For a
// statistic between the markers, kind and out.kind change from the marker item to that statistic,
// so the hits are described as such.
SearchStatus frmSearch::runSearch(int16_t& kind, SearchEngine& engine, SearchResults& out)
{
    TrendSlot& slot = Slot(WindowSlot);
    const MatchTest test = matchTest();
    const int channelIndex = SpreadConditions->comboIndex(2, 1);
    const int channelCount = int(SpreadConditions->cellType(2, 1).items.size());
    switch (kind) {
    case ItemStatA:
    case ItemStatB:
    case ItemStatC:
    case ItemStatD:
    case ItemStatE:
    case ItemValue: {
        const SearchStatus status = engine.searchValues(kind, channelsOf(channelIndex, channelCount), frame(), test, out);
        // The limits of the band are put into the text fields, where matchTest() picks them up for
        // later band tests.
        if (out.band) {
            Text1->setText(out.band->first);
            Text2->setText(out.band->second);
        }
        return status;
    }
    case ItemAlarm:
        return engine.searchAlarms(channelsOf(channelIndex, channelCount), frame(), int16_t(std::max(Combo1->currentIndex(), 0)),
                                   out);
    case ItemPeriod: {
        const QString date1 = vaSpread3[0]->text(1, 1).trimmed();
        const QString time1 = vaSpread3[0]->text(1, 2).trimmed();
        const int option = test.option;
        // A missing date, time or option ends the search without hits, which the caller reports as
        // nothing found.
        if (date1.isEmpty() || time1.isEmpty() || option < 0)
            return SearchStatus::Done;
        const int32_t index1 = periodIndex(WindowSlot, date1, time1);
        int32_t index2 = -1;
        // The second period is read only for a range; for the other options index2 stays -1.
        if (option == 3)
            index2 = periodIndex(WindowSlot, vaSpread3[1]->text(1, 1).trimmed(), vaSpread3[1]->text(1, 2).trimmed());
        return engine.searchPeriod(option, index1, index2, slot.gDataCount, frame(), out);
    }
    case ItemMarker: {
        chart::ChartGroup group = m_window.trendChart().chartGroup();
        // A marker's line is shown where it is placed, and in the circular display on this page.
        const auto lineShown = [&](int k) {
            // The marker lines follow the channels among the series: with 8 channels, marker 1 is
            // series 9. Here k counts from 1, while gMarkerIndex counts from 0.
            const auto series = group.findSeries(slot.gChCount + k);
            return series && series->displayState() == chart::DisplayState::Shown;
        };
        if (channelIndex == 0 || channelIndex == 1) {
            out.kind = ItemMarker;
            const int32_t sample = slot.gMarkerIndex[size_t(channelIndex)];
            // A marker whose line is not shown, or that has no sample yet, is passed on as sample
            // 0.
            return engine.searchMarker(lineShown(channelIndex + 1) && sample >= 1 ? sample : 0, out);
        }
        const int16_t statistic = int16_t(channelIndex - 2);
        kind = statistic;
        out.kind = statistic;
        if (!lineShown(1) || !lineShown(2))
            return SearchStatus::Done;
        const int32_t a = slot.gMarkerIndex[0];
        const int32_t b = slot.gMarkerIndex[1];
        // gStatRange counts from 0 and the markers from 1, and the markers may stand in either
        // order: markers at 120 and 40 match a stored range of 39 and 119. The statistics are
        // measured again only when the range differs.
        if (slot.gStatRange[0] + 1 != std::min(a, b) || slot.gStatRange[1] + 1 != std::max(a, b)) {
            if (a <= 0 || b <= 0) {
                // The range cannot be measured without both markers: say so instead of "no hits".
                ShowMessage(2, GetLangText(565), QString());
                return SearchStatus::Refused;
            }
            ShowProgress(true, WindowSlot, false, 0);
            SetStatRange(m_window, a, b);
            ShowProgress(false, WindowSlot, false, 0);
        }
        const SearchStatus status = engine.searchRange(statistic, channelsOf(Combo1->currentIndex(), Combo1->count()), a, b,
                                                       test, out);
        if (out.band) {
            Text1->setText(out.band->first);
            Text2->setText(out.band->second);
        }
        return status;
    }
    case ItemComment: {
        chart::ChartLabels labels = m_window.trendChart().labels();
        // Labels in the circular display are placed within the page, so the pages before it are
        // added to get the data index.
        const int32_t offset = trendview::IsCircular(m_window.trendChart()) ? (std::max(slot.gCurPage, 1) - 1) * kCirclePagePoints : 0;
        std::vector<CommentLabel> comments;
        for (int i = 1; i <= labels.count(); ++i) {
            const chart::ChartLabel label = labels.item(i);
            const QString name = label.name();
            // Only these two kinds of label count as comments. The first gives its point index
            // directly; the second gives an x position, which is raised by 1, so that 99 becomes
            // 100.
            if (name == u"Dropped")
                comments.push_back({label.text(), label.attachPoint() + offset});
            else if (name == u"MarkerText")
                comments.push_back({label.text(), trendview::RoundToInt32(label.attachX() + 1) + offset});
        }
        return engine.searchComments(comments, test, out);
    }
    default:
        return SearchStatus::Done;
    }
}

// Runs one search from start to end. Events are handled while it runs, so the flags are set and
// the trend window is held before the first progress step, and the state is checked again once
// runSearch returns.
void frmSearch::cmdSearch_Click()
{
    if (m_searching)
        return;
    int16_t kind = item();
    setHeightTwips(kCompactHeight);
    m_list->clear();
    m_cancel = false;
    m_searching = true;
    cmdSearch->setEnabled(false);
    // The trend window stays still while the search reads its data between progress steps:
    // its controls take no input until the search ends.
    std::vector<QPointer<QWidget>> stilled;
    // Only controls that are enabled now are noted, so those that were disabled before stay so
    // afterwards. Child windows are skipped; this search window is one of them and must keep
    // taking the click on Cancel.
    for (QWidget* child : m_window.windowWidget().findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && child->isEnabled()) {
            child->setEnabled(false);
            stilled.emplace_back(child);
        }
    }
    // The destructor enables the controls again on every way out of the method. The QPointers skip
    // a control that was deleted while events were handled.
    struct Wake {
        std::vector<QPointer<QWidget>>& widgets;
        ~Wake()
        {
            for (const QPointer<QWidget>& w : widgets) {
                if (w)
                    w->setEnabled(true);
            }
        }
    } wake{stilled};
    // Nor does the window itself take a key or a dropped file meanwhile.
    const WindowHold hold(m_window.windowWidget());

    ShowSearchProgress(0);
    // Handling events may lead to the deletion of this window. After runSearch no member may be
    // touched until this pointer has been checked.
    QPointer<frmSearch> self(this);

    SearchEngine engine(WindowSlot, m_window.session().dataTable(), &m_window.session().alarms());
    engine.setProgress([this](int percent) { return progress(percent); });
    SearchResults found;
    const SearchStatus status = runSearch(kind, engine, found);
    if (!self)
        return;
    // This has to be cleared before close() below, or closeEvent would only put the closing off
    // again.
    m_searching = false;
    cmdSearch->setEnabled(true);
    if (m_closeAfterSearch) {
        close();
        return;
    }

    if (status == SearchStatus::BadInput) {
        EndSearchWithoutHits(false);
        return;
    }
    // The reason was already shown by runSearch, so only the progress frame goes.
    if (status == SearchStatus::Refused) {
        ShowSearchProgress(1);
        return;
    }
    // A cancelled search without hits ends silently. One that already had hits when it was
    // cancelled goes on below and shows them.
    if (found.hits.empty()) {
        if (status == SearchStatus::Cancelled)
            ShowSearchProgress(1);
        else
            EndSearchWithoutHits(true);
        return;
    }
    // The full height comes first: it gives the list its whole place, which then bounds the fitted
    // size.
    setHeightTwips(kResultsHeight);
    m_list->present(std::move(found));
    // The list as large as its cells, within its place: no empty area beside or below them.
    vaSpread1->resize(vaSpread1->fittingSize(vaSpread1->size()));
    ShowSearchProgress(1);
}

// ---------------------------------------------------------------------------------------------
// Jump to a hit

void frmSearch::JumpToResult(int32_t row)
{
    // The hit's data index, as the list's hidden first column shows it.
    const std::vector<SearchHit>& hits = m_list->results().hits;
    // Rows count from 1 and the hits from 0; a row outside the list is ignored.
    if (row < 1 || row > int32_t(hits.size()))
        return;
    const int32_t idx = hits[size_t(row - 1)].index;
    chart::Chart& trend = m_window.trendChart();
    const chart::ScopedBatch batch(trend);
    const TrendSlot& slot = Slot(WindowSlot);
    double cursor = idx;
    if (trendview::IsCircular(trend)) {
        // The page that holds the hit, with the cursor at its place on the page.
        const int32_t page = idx / kCirclePagePoints + 1;
        // With N points per page, index 2N + 5 lies on page 3 at position 5. The page is changed
        // only when it differs from the one on show and exists.
        if (page != slot.gCurPage && page >= 1 && page <= slot.gPageCount)
            m_window.session().showPage(page);
        cursor = idx % kCirclePagePoints;
    } else {
        const chart::Axis x = trend.axis(chart::AxisId::X);
        const int64_t width = std::max<int64_t>(trendview::RoundToInt32(x.max() - x.min()), 0);
        const int64_t count = slot.gDataCount;
        // The axis shows width + 1 points; when all the data is already visible there is nothing
        // to scroll.
        if (width + 1 < count) {
            // The same number of points, the hit in the middle.
            int64_t first = int64_t(trendview::RoundToInt32(double(idx) - double(width) / 2.0)) + 1;
            // Keeps the range within the data. With a width of 100 and 1000 points, hit 500 gives
            // 451 to 551, while hit 990 would start at 941 and is held at 900 to 1000.
            first = std::clamp<int64_t>(first, 1, std::max<int64_t>(count - width, 1));
            m_window.session().showRange(int32_t(first), int32_t(first + width));
            m_window.redrawChartOverlays();
        }
    }
    if (auto marker = trend.findMarker(QStringLiteral("X"))) {
        marker->setValue(cursor);
        marker->setShown(true);
    }
    // The time comes from the data index and not from the cursor, which in the circular display is
    // only the position within the page.
    const IndexTimeTexts time = GetIndexTime(idx, WindowSlot);
    m_window.setCursorTimeText(time.date + QLatin1Char(' ') + time.time);
}
