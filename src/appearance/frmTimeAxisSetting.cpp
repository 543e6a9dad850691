/*
 * Lets the user choose a stretch of the recorded data, either by two times or by a start and a
 * length, and turns it into a pair of sample numbers. The constructor fills the date grids from
 * the range the chart's X axis shows, and the mode and unit buttons enable only the controls that
 * count. On OK, validateInput parses the grids with the same patterns that wrote them, checks the
 * times against the data and leaves the result in m_range. applySettings then only copies m_range
 * to the slot, so it depends on a successful validation before it.
 */
#include "appearance/frmTimeAxisSetting.h"

#include "appearance/AppearanceCells.h"
#include "dialogbase/SettingsGridCells.h"
#include "datafiles/TrendSlot.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/clsCommon.h"
#include "foundation/clsConst.h"
#include "platform/chart/Chart.h"
#include "platform/grid/Grid.h"
#include "trendwindow/TimeConversions.h"
#include "trendwindow/TrendSession.h"
#include "trendwindow/TrendWindowApi.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFrame>
#include <QDate>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTime>

#include <cmath>

using platform::CellType;
using platform::Grid;
using platform::chart::AxisId;
using platform::chart::Chart;

namespace appearance {

namespace {

// Highest number accepted for seconds, minutes, hours and days; the lowest is 1. Both tables share
// their index with the unit buttons and number boxes, so their order must stay the same.
constexpr int kLimits[4] = {59, 59, 23, 31};
// Interval codes for vb::DateAdd, where "n" is minutes because "m" means months.
const char* const kUnits[4] = {"s", "n", "h", "d"};

// A number box of the period: it takes every key but Enter, so nothing typed is dropped to make
// another number of the rest ("1.5" as 15, "60" as 6); pasting does nothing. OK judges the whole
// text.
class PeriodBox : public QLineEdit {
public:
    // Without a context menu there is no Paste entry to get round the key filter.
    explicit PeriodBox(QWidget* parent) : QLineEdit(parent) { setContextMenuPolicy(Qt::NoContextMenu); }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Returning without calling the base leaves the event accepted, so Enter does not travel
        // on to the dialog and press its default button. Shift+Insert is tested separately as the
        // second paste shortcut.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->matches(QKeySequence::Paste) ||
            (event->key() == Qt::Key_Insert && event->modifiers() & Qt::ShiftModifier))
            return;
        QLineEdit::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        // The base class runs first so that its own focus handling cannot undo the selection. With
        // all text selected, the next digit replaces the old number.
        QLineEdit::focusInEvent(event);
        selectAll();
    }
};

QChar dateSeparator()
{
    // Only the first character of the configured separator is used, with a slash when there is
    // none.
    return gDateSeparator.isEmpty() ? QLatin1Char('/') : gDateSeparator[0];
}

QString timeSeparator()
{
    return gConst && !gConst->TimeSeparator().isEmpty() ? gConst->TimeSeparator() : QStringLiteral(":");
}

// Whole seconds of a time (its sub-second part dropped).
int64_t wholeSeconds(vb::Date d)
{
    // A serial counts days, so 0.5 gives 43200. The small addition keeps a product such as
    // 43199.9999999 from falling to the second before, and floor rounds times before day zero
    // downwards too.
    return int64_t(std::floor(d.serial * 86400.0 + 1e-6));
}

} // namespace

// Used both to write the date cells and to parse them, so FillDateGrid and GridTime stay in step.
// Order 2 puts the day first and 3 the year; anything else, or no gCommon, puts the month first.
// With a dot as separator, order 2 gives dd.MM.yyyy.
QString frmTimeAxisSetting::DatePattern()
{
    const QChar s = dateSeparator();
    const int order = gCommon ? gCommon->getShortDateDisplayOrder() : 1;
    switch (order) {
    case 2: return QStringLiteral("dd%1MM%1yyyy").arg(s);
    case 3: return QStringLiteral("yyyy%1MM%1dd").arg(s);
    default: return QStringLiteral("MM%1dd%1yyyy").arg(s);
    }
}

QString frmTimeAxisSetting::TimePattern()
{
    return QStringLiteral("HH%1mm%1ss").arg(timeSeparator());
}

frmTimeAxisSetting::frmTimeAxisSetting(TrendWindowApi& window, QWidget* parent)
    : SettingsDialog(window, kHelpTopic, CancelRule::RestoreAfterPreview, parent)
{
    setObjectName(QStringLiteral("frmTimeAxisSetting"));
    setWindowTitle(GetLangText(31));
    // There is no preview here, so Cancel has nothing to undo and restoreSettings is empty.
    previewButton().setVisible(false);
    Frame2 = new QGroupBox(GetLangText(184), this);
    lblDateMin = new QLabel(Frame2);
    lblDateTo = new QLabel(GetLangText(90), Frame2);
    lblDateMax = new QLabel(Frame2);
    for (int i = 0; i < 2; ++i) {
        Frame1[size_t(i)] = new QGroupBox(this);
        Option1[size_t(i)] = new QRadioButton(GetLangText(i == 0 ? 185 : 89), Frame1[size_t(i)]);
        connect(Option1[size_t(i)], &QRadioButton::clicked, this, &frmTimeAxisSetting::ModeClicked);
    }
    // The two modes and the four units are two separate choices.
    auto* modes = new QButtonGroup(this);
    auto* units = new QButtonGroup(this);
    // Explicit groups are needed because Qt otherwise links radio buttons by their parent: the two
    // modes sit in different boxes, and the first one shares its box with the four units.
    modes->addButton(Option1[0]);
    modes->addButton(Option1[1]);
    for (int i = 0; i < 4; ++i) {
        optTimeUnit[size_t(i)] = new QRadioButton(Frame1[0]);
        units->addButton(optTimeUnit[size_t(i)]);
        txtNumeric[size_t(i)] = new PeriodBox(Frame1[0]);
        Label1[size_t(i)] = new QLabel(GetLangText(180 + i), Frame1[0]);
        connect(optTimeUnit[size_t(i)], &QRadioButton::clicked, this, [this, i] { UnitClicked(i); });
        connect(txtNumeric[size_t(i)], &QLineEdit::textChanged, this, [this, i] { NumberChanged(i); });
    }
    Label1[4] = new QLabel(GetLangText(186), Frame1[0]);
    Label1[5] = new QLabel(GetLangText(90), Frame1[1]);
    for (int g = 0; g < 3; ++g) {
        // Grid 2 belongs to the start-plus-length box, grids 0 and 1 to the from-to box.
        // FocusMoved relies on this split when it picks a frame.
        Grid* grid = new Grid(Frame1[g == 2 ? 0 : 1]);
        SpreadDate[size_t(g)] = grid;
        grid->setMaxCols(1);
        grid->setMaxRows(2);
        grid->setColHeadersShown(false);
        grid->setRowHeadersShown(false);
        grid->setUserResize(false, false);
        grid->setSelectionPolicy(platform::GridSelection::Single);
        grid->setCalendarNames(LanguageCalendarNames());
        grid->setCellType({1, 1}, CellType::date(DatePattern()));
        grid->setCellType({1, 2}, CellType::time(TimePattern()));
        grid->setColWidth(1, 14);
        grid->setAreaColor(platform::OleColor(platform::chart::toRgb(palette().color(QPalette::Window))));
        connect(grid, &Grid::cellChanged, this,
                [grid](int c, int r) { grid->setForeColor({c, r}, channelsettings::kChangedText); });
    }
    for (int i = 0; i < 2; ++i) {
        // A dotted outline laid over the control that has the focus; clicks pass through it.
        auto* frame = new QFrame(Frame1[size_t(i == 0 ? 0 : 1)]);
        frame->setObjectName(QStringLiteral("shapeFocus%1").arg(i));
        frame->setAttribute(Qt::WA_TransparentForMouseEvents);
        frame->setStyleSheet(QStringLiteral("QFrame { border: 2px dotted palette(highlight); background: transparent; }"));
        frame->hide();
        shapeFocus[size_t(i)] = frame;
    }
    // The signal covers the whole application, so FocusMoved has to sort out widgets of other
    // windows.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusMoved(now); });
    optTimeUnit[0]->setChecked(true);
    // Checking a button in code does not emit clicked, hence the direct call; ModeClicked below is
    // called for the same reason.
    UnitClicked(0);

    // The data's first and last samples, and the range shown now.
    const TrendSlot& slot = m_window.session().slot();
    // With no samples this stays 0, not -1, so the lookups below get a valid lower bound.
    const int32_t last = std::max<int32_t>(slot.gDataCount - 1, 0);
    const IndexTimeTexts first = GetIndexTime(0, m_window.session().slotNumber());
    const IndexTimeTexts end = GetIndexTime(last, m_window.session().slotNumber());
    lblDateMin->setText(first.date + QStringLiteral("\r\n") + first.time);
    lblDateMax->setText(end.date + QStringLiteral("\r\n") + end.time);
    const platform::chart::Axis x = m_window.trendChart().axis(AxisId::X);
    const auto indexOf = [last](double v) {
        // Axis limits are taken as sample indexes, rounded and held within the data: with last at
        // 99, 41.6 becomes 42 and 120.4 becomes 99. A limit that is not finite or is a hole gives
        // 0.
        return std::isfinite(v) && !platform::chart::isHole(v) ? int32_t(std::clamp<double>(std::lround(v), 0, last)) : 0;
    };
    // Both modes begin at the same start, the left end of the visible range.
    FillDateGrid(2, indexOf(x.min()));
    FillDateGrid(0, indexOf(x.min()));
    FillDateGrid(1, indexOf(x.max()));
    Option1[1]->setChecked(true);
    ModeClicked();
    resize(520, 330);
    finishLoad();
    // A third of the free width from the left.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Only the horizontal position changes. On a screen 1920 wide, a 520 wide dialog lands at
        // 466 from its left edge.
        move(area.left() + (area.width() - width()) / 3, y());
    }
}

// Shows the time of one sample in a grid, dropping its fraction of a second. GridInData compares
// in whole seconds to match.
void frmTimeAxisSetting::FillDateGrid(int grid, int32_t index)
{
    const TrendSlot& slot = m_window.session().slot();
    const vb::Date d = IndexDate(slot.gStartTime, slot.gStartMsec, slot.gInterval, index);
    const int64_t s = wholeSeconds(d);
    // Rounds the day downwards for negative values as well, so the rest is always a time of day
    // from 0 to 86399. For example, 90061 gives day 1 and 01:01:01, and -1 gives day -1 and
    // 23:59:59. Plain division would give day 0 and a negative time.
    const int64_t day = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
    const QDate date = QDate(1899, 12, 30).addDays(day);
    const QTime time = QTime(0, 0).addSecs(int(s - day * 86400));
    Grid& g = *SpreadDate[size_t(grid)];
    g.setText(1, 1, date.toString(DatePattern()));
    g.setText(1, 2, time.toString(TimePattern()));
}

// Returns nothing both for an empty grid and for text that does not parse; validateInput looks at
// the cells itself to tell the two apart. One empty half is accepted here, and GridFilled catches
// it later.
std::optional<vb::Date> frmTimeAxisSetting::GridTime(int grid) const
{
    const Grid& g = *SpreadDate[size_t(grid)];
    const QString dateText = g.text(1, 1).trimmed();
    const QString timeText = g.text(1, 2).trimmed();
    if (dateText.isEmpty() && timeText.isEmpty())
        return std::nullopt;
    // A time without a date lies on day zero, before all data; a date without a time is midnight.
    QDate date(1899, 12, 30);
    QTime time(0, 0);
    if (!dateText.isEmpty()) {
        date = QDate::fromString(dateText, DatePattern());
        if (!date.isValid())
            return std::nullopt;
    }
    if (!timeText.isEmpty()) {
        time = QTime::fromString(timeText, TimePattern());
        if (!time.isValid())
            return std::nullopt;
    }
    // Days since 30 December 1899 plus the fraction of the day, so 06:00 adds 0.25.
    return vb::Date(double(QDate(1899, 12, 30).daysTo(date)) + time.msecsSinceStartOfDay() / 86400000.0);
}

bool frmTimeAxisSetting::GridInData(int grid) const
{
    const std::optional<vb::Date> t = GridTime(grid);
    if (!t)
        return false;
    const TrendSlot& slot = m_window.session().slot();
    const vb::Date first = IndexDate(slot.gStartTime, slot.gStartMsec, slot.gInterval, 0);
    const vb::Date last = IndexDate(slot.gStartTime, slot.gStartMsec, slot.gInterval, std::max(slot.gDataCount - 1, 0));
    const int64_t s = wholeSeconds(*t);
    // Both ends count as inside. Comparing whole seconds matters because the grid shows no
    // fractions: a first sample at 10:00:00.500 appears as 10:00:00 and would otherwise lie before
    // the data when left unchanged.
    return s >= wholeSeconds(first) && s <= wholeSeconds(last);
}

bool frmTimeAxisSetting::GridFilled(int grid) const
{
    const Grid& g = *SpreadDate[size_t(grid)];
    return !g.text(1, 1).trimmed().isEmpty() && !g.text(1, 2).trimmed().isEmpty();
}

// The result is not limited to the samples that exist; callers clamp it or test it for a negative
// value.
int32_t frmTimeAxisSetting::IndexOf(vb::Date time) const
{
    const TrendSlot& slot = m_window.session().slot();
    return TimeToIndexOf(slot.gStartTime, slot.gStartMsec, slot.gInterval, time, 0);
}

void frmTimeAxisSetting::ModeClicked()
{
    const bool length = Option1[0]->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{SpreadDate[2], Label1[4], optTimeUnit[0], optTimeUnit[1],
                                                      optTimeUnit[2], optTimeUnit[3]})
        w->setEnabled(length);
    for (int i = 0; i < 4; ++i) {
        txtNumeric[size_t(i)]->setEnabled(length);
        Label1[size_t(i)]->setEnabled(length);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{SpreadDate[0], SpreadDate[1], Label1[5]})
        w->setEnabled(!length);
    // The loop above has enabled all four number boxes, so this must come after it to leave only
    // the checked unit's box usable.
    if (length) {
        for (int i = 0; i < 4; ++i) {
            if (optTimeUnit[size_t(i)]->isChecked())
                UnitClicked(i);
        }
    }
}

void frmTimeAxisSetting::FocusMoved(QWidget* now)
{
    // When the application loses focus or another window takes it, the frames stay where they
    // were.
    if (!now || now->window() != this)
        return;
    // A child counts as well, since the focus may be on a widget inside the grid rather than on
    // the grid itself.
    const auto within = [now](QWidget* w) { return w == now || w->isAncestorOf(now); };
    const auto cover = [this](int frame, QWidget* w) {
        shapeFocus[size_t(1 - frame)]->hide();
        QFrame* f = shapeFocus[size_t(frame)];
        // The geometry is relative to the parent, so this works only because each frame shares its
        // group box with the controls it marks. The frame is two pixels larger on every side: a
        // box at 34,107 sized 50 by 20 gets one at 32,105 sized 54 by 24.
        f->setGeometry(w->geometry().adjusted(-2, -2, 2, 2));
        f->raise();
        f->show();
    };
    for (int g = 0; g < 3; ++g) {
        if (within(SpreadDate[size_t(g)])) {
            cover(g == 2 ? 0 : 1, SpreadDate[size_t(g)]);
            return;
        }
    }
    for (QLineEdit* box : txtNumeric) {
        if (within(box)) {
            cover(0, box);
            return;
        }
    }
    // A radio button gets no frame, so both are hidden. Any other control, such as OK or Cancel,
    // matches none of the loops and leaves the last frame in place.
    for (QRadioButton* option : {Option1[0], Option1[1], optTimeUnit[0], optTimeUnit[1], optTimeUnit[2], optTimeUnit[3]}) {
        if (within(option)) {
            shapeFocus[0]->hide();
            shapeFocus[1]->hide();
            return;
        }
    }
}

// Leaves one number box and its caption enabled. The texts in the other boxes are kept, but
// validateInput reads only the checked unit's box.
void frmTimeAxisSetting::UnitClicked(int i)
{
    for (int k = 0; k < 4; ++k) {
        txtNumeric[size_t(k)]->setEnabled(k == i);
        Label1[size_t(k)]->setEnabled(k == i);
    }
}

void frmTimeAxisSetting::NumberChanged(int i)
{
    // Whatever was typed stays as typed, for OK to judge.
    MarkTyped(*txtNumeric[size_t(i)], BoxNumber(*txtNumeric[size_t(i)], 1, kLimits[i], true).has_value());
}

// Always returns false, so a check can show its message and end the validation in one statement.
bool frmTimeAxisSetting::refuse(int text)
{
    ShowMessage(2, GetLangText(text), QString());
    return false;
}

// Checks run from empty, through unreadable or outside the data, to half filled, and the first
// failure decides the message. m_range is written only on success and counts samples from 1, while
// the indexes here count from 0.
bool frmTimeAxisSetting::validateInput()
{
    const int32_t last = std::max<int32_t>(m_window.session().slot().gDataCount - 1, 0);
    if (Option1[1]->isChecked()) {
        for (int g : {0, 1}) {
            // The cell texts are tested too because GridTime also returns nothing for unreadable
            // text; that case goes on to GridInData and gets the other message.
            if (!GridTime(g) && SpreadDate[size_t(g)]->text(1, 1).trimmed().isEmpty() &&
                SpreadDate[size_t(g)]->text(1, 2).trimmed().isEmpty())
                return refuse(557);
            if (!GridInData(g))
                return refuse(559);
        }
        int32_t index[2] = {0, 0};
        for (int g : {0, 1}) {
            if (!GridFilled(g))
                return refuse(557);
            // GridInData has already succeeded, so GridTime holds a value here.
            index[g] = std::clamp(IndexOf(*GridTime(g)), 0, last);
        }
        // Both ends are compared as samples, so two different times that fall on the same sample
        // are refused as well.
        if (index[0] >= index[1])
            return refuse(557);
        // Indexes 0 and 99 become the range 1 to 100.
        m_range = {index[0] + 1, index[1] + 1};
        return true;
    }
    if (!GridTime(2) && SpreadDate[2]->text(1, 1).trimmed().isEmpty() && SpreadDate[2]->text(1, 2).trimmed().isEmpty())
        return refuse(557);
    if (!GridInData(2))
        return refuse(559);
    if (!GridFilled(2))
        return refuse(557);
    const vb::Date start = *GridTime(2);
    const int32_t first = std::max(IndexOf(start), 0);
    int unit = 0;
    for (int i = 0; i < 4; ++i) {
        if (optTimeUnit[size_t(i)]->isChecked())
            unit = i;
    }
    QLineEdit& box = *txtNumeric[size_t(unit)];
    if (box.text().trimmed().isEmpty())
        return refuse(557);
    // A whole number of the unit, as the session means the text: never "1.5" as 15 nor "12a" as 12.
    const std::optional<double> amount = BoxNumber(box, 1, kLimits[unit], true);
    if (!amount)
        return RefuseBox(box, 1, kLimits[unit], true);
    // The end is worked out as a time, not as a number of samples: 2 hours from 10:00 gives 12:00,
    // whatever the sampling interval.
    const vb::Date endTime = vb::DateAdd(QString::fromLatin1(kUnits[unit]), *amount, start);
    int32_t end = IndexOf(endTime);
    if (end < 0)
        return refuse(559);
    // A length that runs past the data is cut at the last sample, not refused. With last at 99, a
    // start at 90 and an end at 150 give the range 91 to 100.
    end = std::min(end, last);
    // This happens, for instance, when the start is the last sample itself, because the end has
    // just been cut back to it.
    if (first == end)
        return refuse(558);
    m_range = {first + 1, end + 1};
    return true;
}

void frmTimeAxisSetting::applySettings()
{
    // Only the request is stored here; this method does not touch the chart.
    m_window.session().slot().gJumpRange = m_range;
}

void frmTimeAxisSetting::resizeEvent(QResizeEvent* event)
{
    SettingsDialog::resizeEvent(event);
    const int m = 8;
    Frame2->setGeometry(m, m, width() - 2 * m, 60);
    lblDateMin->setGeometry(10, 18, 160, 36);
    lblDateTo->setGeometry(180, 18, 40, 36);
    lblDateMax->setGeometry(230, 18, 160, 36);
    // Two equal boxes with three margins: at a width of 520 each is 248 wide and the second starts
    // at 264.
    const int half = (width() - 3 * m) / 2;
    Frame1[0]->setGeometry(m, 76, half, 200);
    Frame1[1]->setGeometry(2 * m + half, 76, half, 200);
    Option1[0]->setGeometry(10, 8, half - 20, 22);
    Option1[1]->setGeometry(10, 8, half - 20, 22);
    Label1[4]->setGeometry(10, 34, half - 20, 20);
    SpreadDate[2]->setGeometry(10, 54, half - 20, 48);
    for (int i = 0; i < 4; ++i) {
        // The unit rows are 22 pixels apart, with button, number box and caption sharing the index
        // i.
        optTimeUnit[size_t(i)]->setGeometry(10, 108 + 22 * i, 20, 20);
        txtNumeric[size_t(i)]->setGeometry(34, 107 + 22 * i, 50, 20);
        Label1[size_t(i)]->setGeometry(90, 108 + 22 * i, half - 100, 20);
    }
    SpreadDate[0]->setGeometry(10, 54, half - 20, 48);
    Label1[5]->setGeometry(10, 106, half - 20, 20);
    SpreadDate[1]->setGeometry(10, 128, half - 20, 48);
    placeButtons(m, height() - m - kButtonHeight, width() - m);
    // The focus frame copies its control's geometry, so it has to be placed again once the
    // controls have moved.
    FocusMoved(QApplication::focusWidget());
}

} // namespace appearance
