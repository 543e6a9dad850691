/*
 * Sets the scale, intervals, label angles, direction and origin of the value axes Y and Y2, on the
 * trend chart or the bar graph according to m_target. KeepSettings reads the axes and the slot,
 * ShowSettings turns them into cells, checks and options, and the user's edits wait there.
 * validateInput judges the cells' texts as a whole before applySettings writes them to both axes.
 * With several scales on the trend chart the dialog opens wide: limits are percentages and a
 * second grid assigns one channel to each axis. Both grids must be set up before anything fills
 * them.
 */
#include "appearance/frmYAxesStyle.h"

#include "appearance/AppearanceCells.h"
#include "dialogbase/SettingsGridCells.h"
#include "datafiles/TrendSlot.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "platform/chart/Chart.h"
#include "platform/grid/Grid.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/TrendSession.h"
#include "trendwindow/TrendWindowApi.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <limits>

using platform::CellType;
using platform::Grid;
using platform::GridRange;
using platform::chart::Axis;
using platform::chart::AxisId;
using platform::chart::Chart;
namespace ChartType = platform::chart::ChartType;

namespace appearance {

namespace {

// The mark of a chosen channel in the channel grid.
const QString kMark = QStringLiteral("\u25CF");
// Codes handed to setNumberFormat: applySettings gives both axes the first with a logarithmic
// scale and the second otherwise.
constexpr int kLogFormat = 9;
constexpr int kPlainFormat = 1;
// The rows that hold a number: OK and Preview need a number in each of them.
constexpr int kNumberRows[] = {frmYAxesStyle::RowMax, frmYAxesStyle::RowMin, frmYAxesStyle::RowLabelInterval,
                               frmYAxesStyle::RowSubGrid, frmYAxesStyle::RowLabelInterval2, frmYAxesStyle::RowSubGrid2};

} // namespace

// Any target other than 1 counts as 0, the trend chart. The channel grid is empty when the kept
// channels are clicked into it, which matters because ChannelClicked toggles.
frmYAxesStyle::frmYAxesStyle(TrendWindowApi& window, int target, QWidget* parent)
    : SettingsDialog(window, kHelpTopic, CancelRule::RestoreAfterPreview, parent), m_target(target == 1 ? 1 : 0)
{
    setObjectName(QStringLiteral("frmYAxesStyle"));
    setWindowTitle(GetLangText(32));
    SetDialogBackground(this);
    vaSpread1 = new Grid(this);
    vaSpread2 = new Grid(this);
    vaSpread2->setAreaColor(kDialogArea);
    Line1 = new QFrame(this);
    Line1->setFrameShape(QFrame::HLine);
    Line2 = new QFrame(this);
    Line2->setFrameShape(QFrame::VLine);
    const int checkTexts[3] = {125, 126, 165};
    for (int i = 0; i < 3; ++i)
        Check1[size_t(i)] = new QCheckBox(GetLangText(checkTexts[i]), this);
    Frame1 = new QGroupBox(GetLangText(m_target == 0 ? 187 : 294), this);
    // The same condition as for the percent limits in InitAxisGrid; here the first origin option
    // is named by a text instead of "0".
    const bool percentOrigin = m_target == 0 && multiScale();
    Option1[0] = new QRadioButton(percentOrigin ? GetLangText(112) : QStringLiteral("0"), Frame1);
    Option1[1] = new QRadioButton(GetLangText(72), Frame1);
    Option1[2] = new QRadioButton(GetLangText(71), Frame1);
    Label1 = new QLabel(QStringLiteral("CH"), this);
    Label2 = new QLabel(GetLangText(32), this);

    InitAxisGrid();
    InitChannelGrid();
    KeepSettings();
    // The channels the axes show at open.
    if (mChannelY > 0)
        ChannelClicked(1, mChannelY);
    if (mChannelY2 > 0)
        ChannelClicked(2, mChannelY2);
    ShowSettings();

    // Connected after ShowSettings, since CellChanged takes a number in a limit row as a wish for
    // fixed limits and would switch an automatic scale over while the cells are being filled.
    connect(vaSpread1, &Grid::cellChanged, this, &frmYAxesStyle::CellChanged);
    // A percent limit typed that is no whole number within its bounds is not taken: the cell
    // keeps its limit and the user is told.
    channelsettings::TellRefusedNumbers(*vaSpread1);
    connect(vaSpread2, &Grid::clicked, this, &frmYAxesStyle::ChannelClicked);

    // The wide form locks the scale mode and hides the logarithmic check, so validateInput judges
    // its limits as linear ones.
    m_wide = m_target == 0 && multiScale();
    if (m_wide) {
        Check1[0]->setVisible(false);
        vaSpread1->setLocked({1, RowScaleMode}, true);
    } else if (m_target == 1 && chartType() == ChartType::StackingBar) {
        // Stacked bars allow the first origin only, so this overrides what ShowSettings chose from
        // the axis, and applySettings then writes placement 1.
        Option1[0]->setChecked(true);
        Option1[1]->setEnabled(false);
        Option1[2]->setEnabled(false);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{Line2, Label1, Label2, vaSpread2})
        w->setVisible(m_wide);
    // The channel grid starts at x 384, beyond the narrow width of 373; at 611 it is 219 wide with
    // a gap of 8 at its right.
    resize(m_wide ? 611 : 373, 380);
    finishLoad();
}

// The one place that turns m_target into a chart; the other methods reach the axes through it.
Chart& frmYAxesStyle::chart() const
{
    return m_target == 1 ? m_window.barGraph() : m_window.trendChart();
}

bool frmYAxesStyle::circular() const
{
    return chartType() == ChartType::Circle;
}

// Describes the session's slot and not the target, so callers that mean the percent form also test
// m_target == 0.
bool frmYAxesStyle::multiScale() const
{
    return m_window.session().slot().gMultiScale != 0;
}

int frmYAxesStyle::chartType() const
{
    return chart().chartGroup().chartType();
}

// Builds the ten rows that the Row constants address; the titles stand in row order, titles[0] for
// row 1.
void frmYAxesStyle::InitAxisGrid()
{
    Grid& g = *vaSpread1;
    const bool percent = m_target == 0 && multiScale();
    g.setRedraw(false);
    InitValueGrid(g, 10);
    const QString suffix = percent ? QStringLiteral("(%)") : QString();
    const QString second = QStringLiteral("(2)");
    const QString titles[10] = {GetLangText(107),          GetLangText(71) + suffix, GetLangText(72) + suffix,
                                GetLangText(114),          GetLangText(163),         GetLangText(164),
                                GetLangText(116),          GetLangText(163) + second, GetLangText(164) + second,
                                GetLangText(116) + second};
    for (int r = 1; r <= 10; ++r)
        g.setText(0, r, titles[r - 1]);
    const QStringList modes = {GetLangText(113), GetLangText(111)};
    g.setCellType({1, RowScaleMode}, CellType::comboList(modes));
    g.setCellType({1, RowIntervalMode}, CellType::comboList(modes));
    // Plain text cells let the user type freely, so CellChanged and validateInput have to judge
    // whether the text is a number.
    for (int r : {RowMax, RowMin, RowLabelInterval, RowSubGrid, RowLabelInterval2, RowSubGrid2})
        g.setCellType({1, r}, CellType::text());
    // Replaces the text type just set for the two limits: percentages are whole numbers within
    // each cell's own bounds.
    if (percent) {
        g.setCellType({1, RowMax}, CellType::integer(-1000000, 100));
        g.setCellType({1, RowMin}, CellType::integer(0, 1000000));
    }
    for (int r : {RowRotation, RowRotation2})
        g.setCellType({1, r}, CellType::integer(0, 360, true, 1, false));
    g.setHAlign({1, -1}, platform::HAlign::Right);
    g.setVAlign({-1, -1}, platform::VAlign::Center);
    g.setFontSize({-1, -1}, 10);
    g.setColWidth(0, 25);
    g.setColWidth(1, 15);
    FitTitleColumn(g);
    g.setRowHeight(-1, 13);
    g.setRedraw(true);
}

// One row per channel and one column per axis, column 1 for Y and column 2 for Y2. The cells are
// locked, so marks come from ChannelClicked alone.
void frmYAxesStyle::InitChannelGrid()
{
    Grid& g = *vaSpread2;
    const TrendSlot& slot = m_window.session().slot();
    // On an inverted chart the axes change sides, so the column titles change too; the meaning of
    // the columns stays.
    const bool swapped = chart().chartArea().isInverted();
    g.setRedraw(false);
    g.setMaxCols(2);
    g.setMaxRows(std::max<int>(slot.gChCount, 0));
    g.setSelectionPolicy(platform::GridSelection::Single);
    g.setUserResize(false, false);
    g.setText(0, 0, QStringLiteral("No."));
    g.setText(1, 0, GetLangText(swapped ? 214 : 216));
    g.setText(2, 0, GetLangText(swapped ? 213 : 215));
    // The circular display has a single value axis to assign, so the second column is hidden and
    // the first gets a neutral title.
    if (circular()) {
        g.setText(1, 0, GetLangText(32));
        g.setColHidden(2, true);
    }
    for (int r = 1; r <= g.maxRows(); ++r)
        g.setText(0, r, QString::number(r));
    g.setHAlign({-1, -1}, platform::HAlign::Center);
    g.setVAlign({-1, -1}, platform::VAlign::Center);
    g.setLocked({1, -1}, true);
    g.setLocked({2, -1}, true);
    g.setFontSize({-1, -1}, 11);
    g.setColWidth(0, 4);
    g.setColWidth(1, 10);
    g.setColWidth(2, 10);
    for (int r = 0; r <= g.maxRows(); ++r)
        g.fitRowHeightToText(r);
    g.setRedraw(true);
}

// keepChart holds what restoreSettings puts back, and the members hold what the dialog shows. The
// channel choice comes from the slot, so it is kept apart from the chart.
void frmYAxesStyle::KeepSettings()
{
    Chart& c = chart();
    // With the points of the marker lines (the two series after the channels).
    const int n = m_window.session().slot().gChCount;
    if (m_target == 0)
        keepChart(c, n + 1, n + 2);
    else
        keepChart(c);
    const Axis y = c.axis(AxisId::Y);
    const Axis y2 = c.axis(AxisId::Y2);
    mReversed = y.isReversed();
    mLogarithmic = y.isLogarithmic();
    mLabelFormatKind = y.numberFormat();
    mLabelPrecisionAutomatic = y.isPrecisionAutomatic();
    mPrecision = y.precision();
    mPercent = y.isPercent();
    mRotation = y.labelRotationAngle();
    mMax = y.max();
    mMin = y.min();
    // The scale mode shown at open follows the minimum's flag alone; applySettings later switches
    // both limits together.
    mScaleAuto = y.isMinAutomatic();
    mMaxAuto = y.isMaxAutomatic();
    mIntervalMode = y.intervalMode();
    mLabelInterval = y.labelInterval();
    mLabelIntervalAuto = y.isLabelIntervalAutomatic();
    mSubGridInterval = y.subGridInterval();
    mSubGridAuto = y.isSubGridIntervalAutomatic();
    mOriginPlacement = y.originPlacement();
    mMajorGridSpacing = y.majorGrid().spacing;
    mMajorGridAuto = y.majorGrid().spacingAutomatic;
    mLabelInterval2 = y2.labelInterval();
    mLabelInterval2Auto = y2.isLabelIntervalAutomatic();
    mSubGridInterval2 = y2.subGridInterval();
    mSubGrid2Auto = y2.isSubGridIntervalAutomatic();
    mRotation2 = y2.labelRotationAngle();
    mPrecision2 = y2.precision();
    mPrecision2Automatic = y2.isPrecisionAutomatic();
    mY2Shown = y2.isShown();
    // Entry 0 belongs to Y and entry 1 to Y2; a value of 0 or less leaves the column without a
    // mark at open.
    mChannelY = m_window.session().slot().gYAxisCh[0];
    mChannelY2 = m_window.session().slot().gYAxisCh[1];
}

// Turns the kept values into cells, checks and options. Entry 0 of both mode lists means fixed and
// entry 1 automatic.
void frmYAxesStyle::ShowSettings()
{
    Grid& g = *vaSpread1;
    Check1[0]->setChecked(mLogarithmic);
    Check1[1]->setChecked(mReversed);
    Check1[2]->setChecked(mPercent);
    // A number shows whole in its cell: as its text, or where that is wider than the cell, in
    // its exponent form (the same number, in fewer characters). One whose fifteen digits would
    // name a number beyond every double (the largest ones) takes the digits that read back as
    // it, so that OK takes what the axis has.
    const auto number = [&g](int row, double v) {
        // A hole stands for no value and leaves the cell empty.
        if (platform::chart::isHole(v))
            return QString();
        const bool fifteen = vb::CStrValue(v).has_value();
        const QString text = fifteen ? vb::CStr(v) : vb::CStrWhole(v);
        if (g.textFits(1, row, text))
            return text;
        const QString exponent = fifteen ? platform::chart::AxisExponentText(v) : platform::chart::AxisExponentTextWhole(v);
        // The exponent form is taken only if it is really shorter; otherwise the plain text stays,
        // even where it is wider than the cell.
        return exponent.size() < text.size() ? exponent : text;
    };
    g.setComboIndex(1, RowScaleMode, mScaleAuto ? 1 : 0);
    const bool percent = m_target == 0 && multiScale();
    // Percent cells take whole numbers, so the limit is rounded, halves to the even one: 12.5
    // shows as 12.
    g.setText(1, RowMax, percent ? QString::number(vb::CLng(mMax)) : number(RowMax, mMax));
    g.setText(1, RowMin, percent ? QString::number(vb::CLng(mMin)) : number(RowMin, mMin));
    // The chart numbers the axis at its own distance while the label interval is automatic.
    g.setComboIndex(1, RowIntervalMode, mLabelIntervalAuto ? 1 : 0);
    g.setText(1, RowLabelInterval, number(RowLabelInterval, mLabelInterval));
    g.setText(1, RowRotation, QString::number(RotationToDialog(mRotation)));
    g.setText(1, RowSubGrid, number(RowSubGrid, mSubGridInterval));
    g.setText(1, RowLabelInterval2, number(RowLabelInterval2, mLabelInterval2));
    g.setText(1, RowRotation2, QString::number(RotationToDialog(mRotation2)));
    g.setText(1, RowSubGrid2, number(RowSubGrid2, mSubGridInterval2));
    // Placements count from 1 and the options from 0: 1 or less selects option 0, 2 option 1 and
    // anything higher option 2. applySettings writes the option plus 1 back.
    const int origin = mOriginPlacement <= 1 ? 0 : mOriginPlacement == 2 ? 1 : 2;
    Option1[size_t(origin)]->setChecked(true);
    // The percent check concerns stacked bars only, and the origin has no meaning in the circular
    // display.
    Check1[2]->setVisible(chartType() == ChartType::StackingBar);
    Frame1->setVisible(!circular());
}

// Brings the modes and buttons in line with the cell just edited. It reaches no further than the
// dialog; the axes wait for applySettings.
void frmYAxesStyle::CellChanged(int col, int row)
{
    Grid& g = *vaSpread1;
    if (col != 1 || row < 1)
        return;
    channelsettings::RefillEmptiedCell(g, col, row);
    const bool isNumber = channelsettings::TakeTypedNumber(g, col, row).has_value();
    // Typing a limit means it should hold, so the scale turns to fixed; a typed Y interval does
    // the same for the interval mode below.
    if ((row == RowMax || row == RowMin) && isNumber)
        g.setComboIndex(1, RowScaleMode, 0);
    if ((row == RowLabelInterval || row == RowSubGrid) && isNumber)
        g.setComboIndex(1, RowIntervalMode, 0);
    const bool numberRow = std::ranges::find(kNumberRows, row) != std::end(kNumberRows) && RowChecked(row);
    // The buttons follow the row just edited and not the other rows, which is why validateInput
    // goes through all number rows again.
    const bool enable = !numberRow || isNumber;
    okButton().setEnabled(enable);
    previewButton().setEnabled(enable);
    g.setForeColor({col, row}, channelsettings::kChangedText);
}

// Works as a switch with at most one mark per column: with row 2 marked, a click on row 5 clears
// the column and marks 5, and another click on row 5 leaves none. The constructor calls it too,
// and a kept channel beyond the last row is ignored.
void frmYAxesStyle::ChannelClicked(int col, int row)
{
    Grid& g = *vaSpread2;
    if (row < 1 || row > g.maxRows() || col < 1 || col > 2)
        return;
    g.setRedraw(false);
    if (g.text(col, row).trimmed().isEmpty()) {
        g.clearText(GridRange::column(col));
        g.setText(col, row, kMark);
    } else {
        g.setText(col, row, QString());
    }
    g.setRedraw(true);
}

// True for every row except the label and sub-grid intervals of Y2, which count only while the
// chart shows that axis.
bool frmYAxesStyle::RowChecked(int row) const
{
    // The rows of a hidden Y2 axis ask nothing of the user.
    return (row != RowLabelInterval2 && row != RowSubGrid2) || chart().axis(AxisId::Y2).isShown();
}

// Returns the row, which is the channel number, or 0 when the column has no mark; applySettings
// passes that 0 on as no channel.
int frmYAxesStyle::MarkedChannel(int column) const
{
    const Grid& g = *vaSpread2;
    for (int r = 1; r <= g.maxRows(); ++r) {
        if (!g.text(column, r).trimmed().isEmpty())
            return r;
    }
    return 0;
}

// Empty when the text is not a number. Callers that fall back to 0.0 rely on validateInput having
// refused such a text first.
std::optional<double> frmYAxesStyle::cellNumber(int row) const
{
    return vb::TypedNumber(vaSpread1->text(1, row));
}

// Checks from the general to the particular, and the first failure shows its message and ends the
// check. Nothing is written here, so a refusal leaves the chart as it was.
bool frmYAxesStyle::validateInput()
{
    const Grid& g = *vaSpread1;
    const auto refuse = [](int text) {
        ShowMessage(2, GetLangText(text), QString());
        return false;
    };
    // Must come first: the later checks read cells with a fallback of 0.0, which would otherwise
    // pass off a text like "abc" as a zero.
    for (int r : kNumberRows) {
        if (RowChecked(r) && !cellNumber(r))
            return refuse(557);
    }
    const bool fixedLimits = g.comboIndex(1, RowScaleMode) == 0;
    const double max = cellNumber(RowMax).value_or(0.0);
    const double min = cellNumber(RowMin).value_or(0.0);
    // Equal limits are refused as well: 5 and 5 enclose no range. With an automatic scale the two
    // cells are not compared.
    if (fixedLimits && !(min < max))
        return refuse(567);
    // Limits the chart cannot divide (too near for numbers of their size, or too large) are named
    // as typed: an axis over them would show another range.
    const bool logarithmic = Check1[0]->isVisible() && Check1[0]->isChecked();
    // A logarithmic scale with a minimum of zero or less is let past this test, so that it gets
    // its own message at the end.
    if (fixedLimits && !(logarithmic && min <= 0) && !platform::chart::IsShownAxisRange(min, max, logarithmic)) {
        const QString limits = GetLangText(72) + QStringLiteral(": ") + g.text(1, RowMin).trimmed() + QStringLiteral("\r\n") +
                               GetLangText(71) + QStringLiteral(": ") + g.text(1, RowMax).trimmed();
        ShowMessage(2, GetLangText(770) + QStringLiteral("\r\n") + limits, QString());
        return false;
    }
    // A fixed label interval of zero or less would number the axis without end; a sub-grid
    // interval of 0 draws no sub-grid (as the dialog shows it when the axis has none).
    if (g.comboIndex(1, RowIntervalMode) == 0) {
        for (int r : {RowLabelInterval, RowSubGrid, RowLabelInterval2, RowSubGrid2}) {
            if (!RowChecked(r))
                continue;
            const double v = cellNumber(r).value_or(0.0);
            const bool subGrid = r == RowSubGrid || r == RowSubGrid2;
            // Label intervals must be above 0, sub-grid intervals may be 0: a 0 in
            // RowLabelInterval is refused, in RowSubGrid it passes, and -1 fails in both. The
            // negated form would refuse a NaN too.
            if (!(subGrid ? v >= 0 : v > 0))
                return refuse(880);
        }
    }
    // A logarithmic scale has no place for zero or below.
    if (fixedLimits && logarithmic && min <= 0)
        return refuse(881);
    return true;
}

// Writes scale, format and direction to both axes alike, then the intervals and label angles axis
// by axis. It expects texts that validateInput has accepted. The named batch spans the whole
// method, the window calls at the end included.
void frmYAxesStyle::applySettings()
{
    Grid& g = *vaSpread1;
    Chart& c = chart();
    const platform::chart::ScopedBatch batch(c);
    const bool log = Check1[0]->isChecked();
    const bool fixedLimits = g.comboIndex(1, RowScaleMode) == 0;
    // Unlike a plain comparison with the entry, this makes anything but entry 0 automatic, so the
    // axes receive only 0 or 1.
    const int intervalMode = g.comboIndex(1, RowIntervalMode) == 0 ? 0 : 1;
    for (AxisId id : {AxisId::Y, AxisId::Y2}) {
        Axis a = c.axis(id);
        a.setLogarithmic(log);
        a.setNumberFormat(log ? kLogFormat : kPlainFormat);
        if (log)
            a.setPrecisionAutomatic(true);
        a.setReversed(Check1[1]->isChecked());
        a.setPercent(Check1[2]->isChecked());
        // Both axes take the same two limits, also where only one of them is shown.
        if (fixedLimits) {
            a.setMax(cellNumber(RowMax).value_or(0.0));
            a.setMin(cellNumber(RowMin).value_or(0.0));
        } else {
            a.setMinAutomatic(true);
            a.setMaxAutomatic(true);
            // A percent axis keeps an automatic minimum but ends at 100. The maximum is set after
            // the automatic flag, so that the number is what remains.
            if (a.isPercent())
                a.setMax(100);
        }
        a.setIntervalMode(intervalMode);
    }
    Axis y = c.axis(AxisId::Y);
    Axis y2 = c.axis(AxisId::Y2);
    // Automatic intervals leave the interval cells unread, whatever they hold; only the fixed mode
    // below uses them.
    if (intervalMode == 1) {
        for (Axis* a : {&y, &y2}) {
            a->setLabelIntervalAutomatic(true);
            a->setSubGridIntervalAutomatic(true);
        }
    } else {
        const double label = cellNumber(RowLabelInterval).value_or(0.0);
        const double subGrid = cellNumber(RowSubGrid).value_or(0.0);
        y.setLabelInterval(label);
        y.setSubGridInterval(subGrid);
        // The major grid takes the sub-grid's distance, so a single cell moves both.
        y.setMajorGridSpacing(subGrid);
        y.setPrecision(DecimalsOf(label));
        // A hidden Y2 axis takes what its rows can give and keeps the rest.
        const std::optional<double> label2 = cellNumber(RowLabelInterval2);
        const std::optional<double> subGrid2 = cellNumber(RowSubGrid2);
        // The limits are those of validateInput, applied here per cell because the rows of a
        // hidden Y2 axis skipped that check: an empty or negative cell leaves the axis value
        // alone.
        if (label2 && *label2 > 0) {
            y2.setLabelInterval(*label2);
            y2.setPrecision(DecimalsOf(*label2));
        }
        if (subGrid2 && *subGrid2 >= 0)
            y2.setSubGridInterval(*subGrid2);
    }
    // The angles apply in both interval modes. RotationToChart undoes the RotationToDialog used
    // when the cells were filled.
    y.setLabelRotationAngle(RotationToChart(vb::CLng(g.text(1, RowRotation))));
    y2.setLabelRotationAngle(RotationToChart(vb::CLng(g.text(1, RowRotation2))));
    for (int i = 0; i < 3; ++i) {
        if (Option1[size_t(i)]->isChecked()) {
            // Option 0 writes placement 1, option 1 writes 2 and option 2 writes 3, matching the
            // way ShowSettings reads them.
            y.setOriginPlacement(i + 1);
            break;
        }
    }
    // Marker lines and axis channels belong to the trend chart. These calls follow the axis
    // settings, so the marker lines are fitted to the new limits.
    if (m_target == 0) {
        m_window.markerLinesFit();
        // In the narrow form the channel grid is hidden but still holds the marks set at open, so
        // the channels are passed on as they were.
        m_window.yAxisChannelSet(1, int16_t(MarkedChannel(1)));
        m_window.yAxisChannelSet(2, int16_t(MarkedChannel(2)));
        m_window.channelsBeyondAxisName();
    }
}

// The channels go back first and the kept chart after them, so that the chart's kept axis settings
// stand over whatever the channel change did to them. The names of channels beyond the axis come
// last, when the axes are final.
void frmYAxesStyle::restoreSettings()
{
    const platform::chart::ScopedBatch batch(chart());
    if (m_target == 0) {
        m_window.yAxisChannelSet(1, mChannelY);
        m_window.yAxisChannelSet(2, mChannelY2);
    }
    putBackCharts();
    if (m_target == 0)
        m_window.channelsBeyondAxisName();
}

// The left part has fixed places, with an edge at 365 that the grid, the line and the buttons
// share. Only the channel grid grows with the window.
void frmYAxesStyle::resizeEvent(QResizeEvent* event)
{
    SettingsDialog::resizeEvent(event);
    const int m = 8;
    vaSpread1->setGeometry(m, m, 357, 200);
    Line1->setGeometry(m, 214, 357, 4);
    for (int i = 0; i < 3; ++i)
        Check1[size_t(i)]->setGeometry(16, 228 + 30 * i, 170, 24);
    Frame1->setGeometry(192, 222, 170, 100);
    for (int i = 0; i < 3; ++i)
        Option1[size_t(i)]->setGeometry(12, 22 + 24 * i, 150, 22);
    placeButtons(m, 336, 365);
    Line2->setGeometry(368, m, 4, 360);
    Label1->setGeometry(388, m, 40, 18);
    Label2->setGeometry(440, m, 150, 18);
    // In the narrow form 373 - 392 is negative, so the hidden grid gets width 0.
    vaSpread2->setGeometry(384, 28, std::max(width() - 392, 0), std::max(height() - 36, 0));
}

} // namespace appearance
