/*
 * Sets how often the trend chart's time axis carries labels and grid marks, and how those labels
 * look. The steps live in the session's slot, while font, colour and angles live on the chart's X
 * axis, so keeping, applying and restoring each handle both places. Until OK or Preview the choice
 * waits in the controls, with Label4 holding the chosen font and colour. Typed text is judged in
 * one place, BoxValue within BoxRange, which marking, checking and applying all share. The
 * circular display swaps the angle box for two lists and changes the ranges.
 */
#include "appearance/frmXlblSet.h"

#include "appearance/AppearanceCells.h"
#include "dialogbase/SettingsGridCells.h"
#include "datafiles/TrendSlot.h"
#include "foundation/Language.h"
#include "foundation/ProgramIcons.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/TimeConversions.h"
#include "trendwindow/TrendSession.h"
#include "trendwindow/TrendWindowApi.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

using platform::chart::Axis;
using platform::chart::AxisId;
using platform::chart::Chart;
namespace ChartType = platform::chart::ChartType;

namespace appearance {

// Signals are connected before the controls are filled, so m_opening guards the filling.
// SetCaptions must precede ShowSettings, which selects entries in the lists that SetCaptions
// fills.
frmXlblSet::frmXlblSet(TrendWindowApi& window, QWidget* parent)
    : SettingsDialog(window, kHelpTopic, CancelRule::RestoreAfterPreview, parent)
{
    setObjectName(QStringLiteral("frmXlblSet"));
    SetDialogBackground(this);
    Frame1[0] = new QGroupBox(this);
    Frame1[1] = new QGroupBox(this);
    Frame2 = new QGroupBox(this);
    // Radio buttons with the same parent exclude one another, so 0 and 1 form one choice and 5 and
    // 6 another. The unused indexes of these arrays stay null.
    Option2[0] = new QRadioButton(Frame1[0]);
    Option2[1] = new QRadioButton(Frame1[0]);
    Option2[5] = new QRadioButton(Frame1[1]);
    Option2[6] = new QRadioButton(Frame1[1]);
    for (int i : {1, 6}) {
        Text1[size_t(i)] = new QLineEdit(Frame1[i == 1 ? 0 : 1]); // a step is a whole count of samples
        Label1[size_t(i)] = new QLabel(Frame1[i == 1 ? 0 : 1]);
    }
    Label3 = new QLabel(Frame2);
    Command3 = new QPushButton(Frame2);
    Command3->setIcon(ProgramIcon(QStringLiteral("font")));
    Command4 = new QPushButton(Frame2);
    Command4->setIcon(ProgramIcon(QStringLiteral("textcolor")));
    Label4 = new QLabel(Frame2);
    Label4->setAlignment(Qt::AlignCenter);
    Label4->setFrameShape(QFrame::Panel);
    Label2 = new QLabel(Frame2);
    Text1[10] = new QLineEdit(Frame2); // degrees, applied rounded to whole ones
    Combo1 = new QComboBox(Frame2);
    Label5 = new QLabel(Frame2);
    Combo2 = new QComboBox(Frame2);
    for (int i : {0, 1, 5, 6})
        connect(Option2[size_t(i)], &QRadioButton::clicked, this, [this, i] { OptionClicked(i); });
    for (int i : {1, 6, 10})
        connect(Text1[size_t(i)], &QLineEdit::textChanged, this, [this, i] { TextChanged(i); });
    // The font goes to the sample label only; applySettings reads it from there, as it does the
    // colour.
    connect(Command3, &QPushButton::clicked, this, [this] { PickLabelFont(*Label4, this); });
    connect(Command4, &QPushButton::clicked, this, [this] {
        platform::chart::Rgb colour = LabelColour(*Label4);
        if (PickColour(colour, this))
            SetLabelColour(*Label4, colour);
    });

    SetCaptions();
    KeepSettings();
    ShowSettings();
    // From here on TextChanged marks what is typed; while ShowSettings set the boxes, it left them
    // unmarked.
    m_opening = false;
    resize(440, 330);
    finishLoad();
}

// Takes 0, 1, 5 or 6; no other index has a button behind its pointer.
QRadioButton& frmXlblSet::option(int i) const
{
    return *Option2[size_t(i)];
}

// Takes 1, 6 or 10; the other entries of Text1 are null.
QLineEdit& frmXlblSet::box(int i) const
{
    return *Text1[size_t(i)];
}

// Asks the chart each time instead of keeping an answer. Captions, ranges and applying all depend
// on it.
bool frmXlblSet::circular() const
{
    return m_window.trendChart().chartGroup().chartType() == ChartType::Circle;
}

// Picks the quarter turn after rounding to whole degrees: 89.6 gives 1 and 180 gives 2, while 45
// or 360 falls back to 0. A value that is not finite is caught first, because std::lround has no
// defined result for it.
int frmXlblSet::AngleToIndex(double angle)
{
    if (!std::isfinite(angle))
        return 0;
    switch (int(std::lround(angle))) {
    case 90: return 1;
    case 180: return 2;
    case 270: return 3;
    default: return 0;
    }
}

// Entry 2 gives 180; an index outside 1..3, including -1 for an empty list, gives 0.
int frmXlblSet::IndexToAngle(int index)
{
    return index >= 1 && index <= 3 ? 90 * index : 0;
}

void frmXlblSet::SetCaptions()
{
    setWindowTitle(GetLangText(189));
    Frame1[0]->setTitle(GetLangText(189));
    Option2[0]->setText(GetLangText(112));
    Label1[1]->setText(GetLangText(200));
    Frame1[1]->setTitle(GetLangText(116));
    Option2[5]->setText(GetLangText(22));
    Label1[6]->setText(GetLangText(200));
    Frame2->setTitle(GetLangText(193));
    Label3->setText(GetLangText(201));
    Command3->setToolTip(GetLangText(191));
    Command4->setToolTip(GetLangText(28));
    const bool circle = circular();
    // The angle box and Combo1 share one place in the layout, so exactly one of them may be
    // visible, and Label2 names whichever it is.
    Label2->setText(GetLangText(circle ? 233 : 119));
    Text1[10]->setVisible(!circle);
    Combo1->clear();
    Combo2->clear();
    if (circle) {
        // Entry i stands for 90 * i degrees, as AngleToIndex and IndexToAngle assume.
        Combo1->addItems({GetLangText(120), GetLangText(121), GetLangText(129), GetLangText(122)});
        Label5->setText(GetLangText(60));
        // Entry 0 is the reversed direction; ShowSettings and applySettings both count on this
        // order.
        Combo2->addItems({GetLangText(290), GetLangText(291)});
    }
    Combo1->setVisible(circle);
    Label5->setVisible(circle);
    Combo2->setVisible(circle);
}

// The two steps belong to the slot, which keepChart is not given, so restoreSettings needs
// m_keptStep and m_keptGridStep. The other kept values serve to fill the dialog.
void frmXlblSet::KeepSettings()
{
    keepChart(m_window.trendChart());
    const TrendSlot& slot = m_window.session().slot();
    const Axis x = m_window.trendChart().axis(AxisId::X);
    m_keptFont = x.labelFont();
    m_keptColour = x.valueLabelColor();
    m_keptAutomatic = x.isLabelIntervalAutomatic();
    m_keptRotation = x.labelRotationAngle();
    m_keptInterval = x.labelInterval();
    m_keptStep = slot.gXLabelStep;
    m_keptGridStep = slot.gXLabelStep2;
    m_keptStartAngle = x.startAngle();
    m_keptReversed = x.isReversed();
}

// Fills the controls from the kept values. setChecked does not emit clicked, so each choice is
// followed by a direct OptionClicked call that enables or disables the boxes belonging to it.
void frmXlblSet::ShowSettings()
{
    Chart& chart = m_window.trendChart();
    const auto series = chart.chartGroup().findSeries(1);
    // The sample shows the time of the first point of series 1; without a point it stays empty.
    if (series && series->pointCount() >= 1) {
        const double first = series->x(1);
        // The bound of 2.0e9 lies below the largest int32_t, 2147483647, so the conversion cannot
        // overflow.
        if (std::isfinite(first) && std::fabs(first) < 2.0e9)
            Label4->setText(GetIndexTime(int32_t(std::lround(first)), m_window.session().slotNumber()).axisLabel);
    }
    Label4->setFont(m_keptFont);
    // An axis without time labels shows its sample in black.
    SetLabelColour(*Label4, chart.axis(AxisId::X).valueLabels().empty() ? 0 : m_keptColour);
    Text1[10]->setText(QString::number(RotationToDialog(m_keptRotation)));
    if (!m_keptAutomatic) {
        Option2[1]->setChecked(true);
        OptionClicked(1);
        Text1[1]->setText(QString::number(m_keptStep));
        // A grid step of 0 means no grid marks. The disabled box then offers the label step as a
        // starting value for a later choice of option 6.
        if (m_keptGridStep != 0) {
            Option2[6]->setChecked(true);
            OptionClicked(6);
            Text1[6]->setText(QString::number(m_keptGridStep));
        } else {
            Option2[5]->setChecked(true);
            OptionClicked(5);
            Text1[6]->setText(QString::number(m_keptStep));
        }
    } else {
        Option2[0]->setChecked(true);
        OptionClicked(0);
        // In automatic mode both boxes show the interval the chart holds, rounded to a whole
        // number, or nothing when it is a hole.
        const QString interval =
            platform::chart::isHole(m_keptInterval) ? QString() : QString::number(std::llround(m_keptInterval));
        Text1[1]->setText(interval);
        Text1[6]->setText(interval);
    }
    if (circular()) {
        Combo1->setCurrentIndex(AngleToIndex(m_keptStartAngle));
        Combo2->setCurrentIndex(m_keptReversed ? 0 : 1);
    }
}

// Keeps the controls consistent with the chosen option. Grid marks at a step of their own need a
// label step, so option 0 also switches to option 5 and blocks option 6.
void frmXlblSet::OptionClicked(int i)
{
    switch (i) {
    case 0:
        Text1[1]->setEnabled(false);
        Label1[1]->setEnabled(false);
        Option2[5]->setChecked(true);
        // Called by hand because setChecked emits no clicked signal; case 5 calls nothing further,
        // so the nesting ends there.
        OptionClicked(5);
        Option2[6]->setEnabled(false);
        Text1[6]->setEnabled(false);
        Label1[6]->setEnabled(false);
        break;
    case 1:
        Text1[1]->setEnabled(true);
        Label1[1]->setEnabled(true);
        // Only the option becomes available again; its box stays disabled until option 6 is
        // clicked.
        Option2[6]->setEnabled(true);
        break;
    case 5:
        Text1[6]->setEnabled(false);
        Label1[6]->setEnabled(false);
        break;
    case 6:
        Label1[6]->setEnabled(true);
        Text1[6]->setEnabled(true);
        break;
    default:
        break;
    }
}

// The circular display gives 1..360 for every box, the hidden angle box included. Otherwise the
// angle runs 0..359 and a step 1 to the number of points, so with 8 points a step of 8 passes and
// 9 does not.
std::pair<double, double> frmXlblSet::BoxRange(int i) const
{
    if (circular())
        return {1, 360};
    if (i == 10)
        return {0, 359};
    return {1, double(m_window.session().slot().gDataCount)};
}

std::optional<double> frmXlblSet::BoxValue(int i) const
{
    const auto [low, high] = BoxRange(i);
    // The last argument is true for the step boxes, which need a whole number; the angle may have
    // a fraction, which applySettings rounds away.
    return BoxNumber(*Text1[size_t(i)], low, high, i != 10);
}

void frmXlblSet::TextChanged(int i)
{
    // Whatever was typed stays as typed, for OK and Preview to judge; an empty step box means no step.
    if (!m_opening)
        MarkTyped(*Text1[size_t(i)], BoxValue(i) || (i != 10 && Text1[size_t(i)]->text().trimmed().isEmpty()));
}

bool frmXlblSet::validateInput()
{
    // A step box that is used and holds text must hold a whole number of points in its range (an
    // empty one means no step); the angle box, where it is shown, a number of degrees. Nothing
    // typed is taken as another number or as 0.
    const auto used = [this](int i) {
        if (i == 10)
            return !circular();
        return Option2[size_t(i)]->isChecked() && !Text1[size_t(i)]->text().trimmed().isEmpty();
    };
    // The boxes are tried in the order 1, 6, 10 and the first bad one ends the check, so the
    // message concerns one box at a time.
    for (int i : {1, 6, 10}) {
        if (used(i) && !BoxValue(i)) {
            const auto [low, high] = BoxRange(i);
            return RefuseBox(*Text1[size_t(i)], low, high, i != 10);
        }
    }
    return true;
}

// Writes the steps to the slot first, then has the labels rebuilt, then sets the look of the axis.
// The whole runs inside one batch on the chart.
void frmXlblSet::applySettings()
{
    TrendSlot& slot = m_window.session().slot();
    Chart& chart = m_window.trendChart();
    const platform::chart::ScopedBatch batch(chart);
    Axis x = chart.axis(AxisId::X);
    const std::optional<double> step = BoxValue(1);
    // Option 0 wins over any text in the box, which may still show the chart's automatic interval.
    // The slot records automatic as step 0.
    if (Option2[0]->isChecked() || !step) {
        slot.gXLabelStep = 0;
        x.setLabelIntervalAutomatic(true);
    } else {
        slot.gXLabelStep = vb::CLng(*step);
        x.setLabelIntervalAutomatic(false);
    }
    const std::optional<double> gridStep = BoxValue(6);
    // The condition covers both tests before the ?, so option 5 or an empty box gives 0 and
    // otherwise the typed step is stored.
    slot.gXLabelStep2 = Option2[5]->isChecked() || !gridStep ? 0 : vb::CLng(*gridStep);
    // Needs both steps already in the slot; called earlier, it would rebuild the labels from the
    // old ones.
    m_window.timeLabelsRebuild();
    x.setLabelFont(Label4->font());
    if (circular()) {
        x.setStartAngle(IndexToAngle(Combo1->currentIndex()));
        x.setReversed(Combo2->currentIndex() == 0);
    }
    x.setValueLabelColor(LabelColour(*Label4));
    // The angle rounded to whole degrees, halves to the even one ("2.5" is 2). Only the hidden box
    // of the circular display can hold no angle it takes here (0 lies outside its 1..360): it
    // leaves the angle as it is.
    if (const std::optional<double> angle = BoxValue(10)) {
        const int32_t a = vb::CLng(*angle);
        // The circular range lets 360 through BoxValue, so this test keeps the applied angle
        // within 0..359.
        if (a >= 0 && a < 360)
            x.setLabelRotationAngle(RotationToChart(a));
    }
    m_window.relayout();
}

// The steps must be back in the slot before the rebuild. The kept chart follows the rebuild, so it
// has the last word over anything the rebuild set on the axis, and the new layout comes last.
void frmXlblSet::restoreSettings()
{
    TrendSlot& slot = m_window.session().slot();
    slot.gXLabelStep = m_keptStep;
    slot.gXLabelStep2 = m_keptGridStep;
    m_window.timeLabelsRebuild();
    putBackCharts();
    m_window.relayout();
}

void frmXlblSet::resizeEvent(QResizeEvent* event)
{
    SettingsDialog::resizeEvent(event);
    const int m = 8;
    // Two equal frames with three gaps of 8: at the opening width of 440 each is 208 wide, the
    // second starts at 224 and ends at 432.
    const int half = (width() - 3 * m) / 2;
    Frame1[0]->setGeometry(m, m, half, 90);
    Frame1[1]->setGeometry(2 * m + half, m, half, 90);
    // Both frames are laid out alike, k = 0 with options 0 and 1 and box 1, k = 1 with options 5
    // and 6 and box 6. The lower option has no text of its own, so the box and label beside it
    // serve as its caption.
    for (int k = 0; k < 2; ++k) {
        QRadioButton* top = Option2[size_t(k == 0 ? 0 : 5)];
        QRadioButton* bare = Option2[size_t(k == 0 ? 1 : 6)];
        const int i = k == 0 ? 1 : 6;
        top->setGeometry(10, 22, half - 20, 22);
        bare->setGeometry(10, 54, 22, 22);
        Text1[size_t(i)]->setGeometry(34, 52, 70, 24);
        Label1[size_t(i)]->setGeometry(110, 54, half - 118, 22);
    }
    Frame2->setGeometry(m, 106, width() - 2 * m, 170);
    Label3->setGeometry(10, 26, 80, 22);
    Command3->setGeometry(94, 22, 30, 30);
    Command4->setGeometry(128, 22, 30, 30);
    Label4->setGeometry(166, 22, Frame2->width() - 176, 60);
    Label2->setGeometry(10, 96, 140, 22);
    Text1[10]->setGeometry(166, 94, 70, 24);
    Combo1->setGeometry(166, 94, 100, 24);
    Label5->setGeometry(10, 130, 140, 22);
    Combo2->setGeometry(166, 128, 160, 24);
    placeButtons(m, height() - m - kButtonHeight, width() - m);
}

} // namespace appearance
