/*
 * A settings dialog for the background of one chart, the trend chart or the bar graph: area and
 * axis colours, major grid lines and a background picture. The constructor builds the controls,
 * fills them from the chart and the window's slot, keeps the starting state and only then connects
 * the signals. Edits stay in the controls until applySettings() writes them to chart and slot;
 * restoreSettings() goes back to the kept state. Colours have no text: the background of a grid
 * cell is the value, both when filling and when applying.
 */
#include "appearance/frmBackStyleSetting.h"

#include "appearance/AppearanceCells.h"
#include "dialogbase/SettingsGridCells.h"
#include "datafiles/TrendSlot.h"
#include "datafiles/WindowTables.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/ProgramIcons.h"
#include "foundation/clsLibrary.h"
#include "platform/grid/Grid.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/TrendSession.h"
#include "trendwindow/TrendWindowApi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QImageReader>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

using platform::CellType;
using platform::Grid;
using platform::GridRange;
using platform::chart::Axis;
using platform::chart::AxisId;
using platform::chart::Chart;
using platform::chart::Rgb;
namespace ChartType = platform::chart::ChartType;
namespace LinePattern = platform::chart::LinePattern;

namespace appearance {

namespace {

// Line patterns of the grid-line list: none, solid, dotted, dash-dot.
constexpr int kPatterns[4] = {LinePattern::None, LinePattern::Solid, LinePattern::Dotted, LinePattern::DashDot};
// Picture placements of the list (centred, tiled, stretched) as the chart's layout codes.
constexpr int kLayouts[3] = {0, 2, 1};

// The list entry for a chart pattern. The search starts at 1 because 0 is also the answer for a
// pattern the list does not offer.
int patternChoice(int pattern)
{
    for (int i = 1; i < 4; ++i) {
        if (kPatterns[i] == pattern)
            return i;
    }
    return 0;
}

// The entry for a layout code, the inverse of kLayouts: code 2 gives entry 1, code 1 gives entry
// 2. An unknown code keeps the entry already chosen.
int layoutChoice(int layout, int current)
{
    for (int i = 0; i < 3; ++i) {
        if (kLayouts[i] == layout)
            return i;
    }
    return current;
}

// The same index, 0 for X and 1 for Y, runs through Frame5, Check1 and SpreadAxis.
AxisId gridAxis(int index)
{
    return index == 0 ? AxisId::X : AxisId::Y;
}

} // namespace

// For example "Grid.Y.Automatic". Reading and writing both build the name here, so they cannot
// drift apart.
QString frmBackStyleSetting::GridFlagKey(const QString& axis, const QString& flag)
{
    return QStringLiteral("Grid.%1.%2").arg(axis, flag);
}

// The order of the steps matters: both axis grids exist before either is filled, the filling runs
// before the signals are connected, and the state is kept before the user can change anything. A
// `target` other than 1 means the trend chart.
frmBackStyleSetting::frmBackStyleSetting(TrendWindowApi& window, int target, QWidget* parent)
    : SettingsDialog(window, kHelpTopic, CancelRule::AlwaysRestoreOnCancel, parent), m_target(target == 1 ? 1 : 0)
{
    setObjectName(QStringLiteral("frmBackStyleSetting"));
    setWindowTitle(GetLangText(271));
    SetDialogBackground(this);
    Frame4 = new QGroupBox(GetLangText(28), this);
    SpreadColor = new Grid(Frame4);
    Frame2 = new QGroupBox(GetLangText(33), this);
    Option1[0] = new QRadioButton(GetLangText(49), Frame2);
    Option1[1] = new QRadioButton(GetLangText(48), Frame2);
    btnFileOpen = new QPushButton(Frame2);
    btnFileOpen->setIcon(ProgramIcon(QStringLiteral("open")));
    btnFileOpen->setToolTip(GetLangText(99));
    Frame3 = new QGroupBox(GetLangText(34), Frame2);
    Combo1 = new QComboBox(Frame3);
    Combo1->addItems({GetLangText(35), GetLangText(36), GetLangText(37)});
    Combo1->setCurrentIndex(0);
    Frame1 = new QGroupBox(GetLangText(38), this);
    Frame5[0] = new QGroupBox(GetLangText(m_target == 0 ? 31 : 295), Frame1);
    Frame5[1] = new QGroupBox(GetLangText(32), Frame1);
    Check1[0] = new QCheckBox(GetLangText(188), Frame5[0]);
    Check1[1] = new QCheckBox(GetLangText(111), Frame5[1]);
    for (int i = 0; i < 2; ++i)
        SpreadAxis[size_t(i)] = new Grid(Frame5[size_t(i)]);

    FillColorGrid();
    for (int i = 0; i < 2; ++i) {
        InitGridLineSheet(i);
        FillGridLineSheet(i);
    }
    ShowPictureState();
    KeepBackStyle();

    // Column 0 and row 0 hold titles and headers; only value cells open the colour choice.
    connect(SpreadColor, &Grid::clicked, this, [this](int c, int r) {
        if (c >= 1 && r >= 1)
            channelsettings::PickCellColour(*SpreadColor, c, r, this);
    });
    for (int i = 0; i < 2; ++i) {
        connect(SpreadAxis[size_t(i)], &Grid::cellChanged, this, [this, i](int c, int r) { AxisCellChanged(i, c, r); });
        connect(SpreadAxis[size_t(i)], &Grid::clicked, this, [this, i](int c, int r) { AxisCellClicked(i, c, r); });
        // `clicked` comes from the user and not from setChecked(), so code that switches an option
        // has to call PictureOptionClicked() itself.
        connect(Option1[size_t(i)], &QRadioButton::clicked, this, [this, i] { PictureOptionClicked(i); });
    }
    connect(btnFileOpen, &QPushButton::clicked, this, &frmBackStyleSetting::ChooseFile);
    // From here on AxisCellChanged() marks edited cells; during the filling above, its direct call
    // must not mark any.
    m_loading = false;
    resize(600, 520);
    finishLoad();
}

// The single place that turns the target into a chart; filling, keeping and applying all go
// through it.
Chart& frmBackStyleSetting::chart() const
{
    return m_target == 1 ? m_window.barGraph() : m_window.trendChart();
}

void frmBackStyleSetting::FillColorGrid()
{
    Grid& g = *SpreadColor;
    Chart& c = chart();
    const TrendSlot& slot = m_window.session().slot();
    g.setRedraw(false);
    InitValueGrid(g, 6);
    g.setText(0, RowPlot, GetLangText(29));
    g.setText(0, RowChartArea, GetLangText(30));
    g.setText(0, RowAxisX, GetLangText(31));
    g.setText(0, RowAxisY, GetLangText(32));
    g.setText(0, RowAxisY2, GetLangText(32) + QStringLiteral(" (2)"));
    g.setText(0, RowControl, GetLangText(494));
    g.setLocked({1, -1}, true);
    // In scale mode 2 applySettings() may paint axis Y in the chart area's colour, so the axis no
    // longer tells the user's choice. The slot's gYAxisColor does, and is shown instead.
    const bool multiColumns = trendTarget() && slot.gScaleSetting.ScaleMode == 2;
    // Entry r - 1 belongs to row r, so this order has to match the rows of the grid.
    const Rgb colours[6] = {c.chartArea().plotBackground(),
                            c.chartArea().background(),
                            c.axis(AxisId::X).lineColor(),
                            multiColumns ? Rgb(uint32_t(slot.gYAxisColor)) : c.axis(AxisId::Y).lineColor(),
                            c.axis(AxisId::Y2).lineColor(),
                            c.backgroundColor()};
    for (int r = 1; r <= 6; ++r)
        g.setBackColor({1, r}, platform::OleColor(colours[r - 1] == platform::chart::kNoColor ? 0xFFFFFFu : colours[r - 1]));
    SizeValueGrid(g, 14, 6);
    // Has to follow SizeValueGrid(), which fits every row's height and would overwrite this one.
    if (gLangIndex == 1)
        g.setRowHeight(RowControl, 25.5);
    // The row is only hidden. It still holds the Y2 colour, which applySettings() reads for the
    // trend chart in every scale mode.
    g.setRowHidden(RowAxisY2, !trendTarget() || slot.gScaleSetting.ScaleMode == 2 || slot.gMultiScale == 0);
    g.setRedraw(true);
}

// Sets up titles, cell types and the check box; FillGridLineSheet() puts in the values afterwards,
// when the lists and ranges exist.
void frmBackStyleSetting::InitGridLineSheet(int index)
{
    Grid& g = *SpreadAxis[size_t(index)];
    Chart& c = chart();
    g.setRedraw(false);
    InitValueGrid(g, {39, 28, 42, 43, 44});
    g.setCellType({1, RowPattern}, CellType::comboList({GetLangText(22), GetLangText(40), GetLangText(41), GetLangText(67)}));
    g.setLocked({1, RowColour}, true);
    g.setCellType({1, RowWidth}, CellType::integer(0, 10, true, 1, false));
    // The axis maximum bounds the spacing: a maximum of 60 allows 0 to 60. One that is infinite, a
    // hole or negative gives a bound of 0, which keeps the range valid. It is read once, when the
    // dialog opens.
    double top = c.axis(gridAxis(index)).max();
    if (!std::isfinite(top) || platform::chart::isHole(top) || top < 0)
        top = 0;
    g.setCellType({1, RowSpacing}, CellType::number(0, top, 1));
    g.setCellType({1, RowFront}, CellType::comboList({GetLangText(97), GetLangText(98)}));
    SizeValueGrid(g, 11, 10);
    g.setRedraw(true);
    const TrendSlot& slot = m_window.session().slot();
    // The two boxes have different homes: the time grid's state is in the window's slot, the Y
    // grid's in the chart under its GridFlagKey() name. applySettings() writes them to the same
    // places.
    if (index == 0)
        Check1[0]->setChecked(slot.gTimeGridOn);
    else
        Check1[1]->setChecked(c.passThrough(GridFlagKey(QStringLiteral("Y"), QStringLiteral("Automatic")), 1) != 0);
}

void frmBackStyleSetting::FillGridLineSheet(int index)
{
    Grid& g = *SpreadAxis[size_t(index)];
    Chart& c = chart();
    const platform::chart::Grid grid = c.axis(gridAxis(index)).majorGrid();
    g.setComboIndex(1, RowPattern, patternChoice(grid.line.pattern));
    // The signals are not connected yet, so the handler is called by hand; it locks the rows below
    // when the pattern is none.
    AxisCellChanged(index, 1, RowPattern);
    g.setBackColor({1, RowColour}, platform::OleColor(grid.line.color));
    g.setText(1, RowWidth, QString::number(std::clamp(grid.line.width, 0, 10)));
    g.setText(1, RowSpacing, channelsettings::FixedNumberText(grid.spacing, 1));
    g.setComboIndex(1, RowFront, grid.inFront ? 0 : 1);
}

// A picture counts only while its file exists on disk; otherwise the dialog opens with the first
// option, as for a chart without one.
void frmBackStyleSetting::ShowPictureState()
{
    const platform::chart::ChartArea area = chart().chartArea();
    const QString file = area.pictureFile();
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        m_picturePath = file;
        Option1[1]->setChecked(true);
        Combo1->setCurrentIndex(layoutChoice(area.pictureLayout(), Combo1->currentIndex()));
        // The path is set before this call. With an empty one PictureOptionClicked() would open
        // the file dialog while the window is still being built.
        PictureOptionClicked(1);
    } else {
        m_picturePath.clear();
        Option1[0]->setChecked(true);
        PictureOptionClicked(0);
    }
}

// Must run before the first applySettings(), since restoreSettings() returns to exactly these
// values.
void frmBackStyleSetting::KeepBackStyle()
{
    keepChart(chart());
    const TrendSlot& slot = m_window.session().slot();
    m_keptTimeGrid = slot.gTimeGridOn;
    m_keptAxisLineColours = slot.gAxisLineColor;
    m_keptChartAreaColour = slot.gChartAreaBackColor;
    m_keptMultiScaleColour = slot.gYAxisColor;
}

// Choosing the picture option without a path asks for a file at once. If none comes of it, the
// first option is checked again, so the option does not stay on without a picture. The button, the
// placement list and its frame are enabled only with a picture.
void frmBackStyleSetting::PictureOptionClicked(int index)
{
    bool enabled = false;
    if (index == 1) {
        enabled = true;
        if (m_picturePath.isEmpty())
            ChooseFile();
        if (m_picturePath.isEmpty()) {
            Option1[0]->setChecked(true);
            enabled = false;
        }
    }
    btnFileOpen->setEnabled(enabled);
    Frame3->setEnabled(enabled);
    Combo1->setEnabled(enabled);
}

// Leaves its result in m_picturePath: the chosen file, nothing after a cancelled dialog, or the
// earlier path when the chosen file cannot be read as a picture.
void frmBackStyleSetting::ChooseFile()
{
    const QString chosen = gLib().showFileOpen(this, GetLangText(99),
                                               QStringLiteral("(*.BMP)|*.BMP;*.bmp|(*.WMF)|*.WMF;*.wmf|(*.*)|*.*"),
                                               QFileInfo(m_picturePath).absolutePath(), 0);
    if (chosen.isEmpty()) {
        m_picturePath.clear();
        return;
    }
    // Only a picture the chart can draw is taken; the choice before it stays.
    if (QImageReader(chosen).canRead() == false) {
        ShowMessage(3, chosen + QStringLiteral("\r\n") + GetLangText(882), QString());
        return;
    }
    m_picturePath = chosen;
}

// Brings a changed cell back to a usable value first and then acts on it, so the steps for the
// pattern and front rows see a valid list entry.
void frmBackStyleSetting::AxisCellChanged(int index, int col, int row)
{
    Grid& g = *SpreadAxis[size_t(index)];
    if (col != 1 || row < 1)
        return;
    channelsettings::RefillEmptiedCell(g, col, row);
    // A list without a selection reports -1; entry 0 takes its place, because the rows below
    // compare against real entries.
    if (g.cellType(col, row).kind == platform::CellKind::ComboList && g.comboIndex(col, row) < 0)
        g.setComboIndex(col, row, 0);
    // Without grid lines, colour, width, spacing and placement have no effect, so all four rows
    // are locked together.
    if (row == RowPattern)
        g.setLocked(GridRange::block(1, RowColour, 1, RowFront), g.comboIndex(1, RowPattern) == 0);
    // Both axes share one choice of in front or behind: a change in one sheet is copied to the
    // other, and applySettings() can then read each sheet by itself.
    if (row == RowFront) {
        Grid& other = *SpreadAxis[size_t(1 - index)];
        other.setComboIndex(1, RowFront, g.comboIndex(1, RowFront));
    }
    if (!m_loading)
        g.setForeColor({col, row}, channelsettings::kChangedText);
}

// With pattern entry 0 there is no line to colour, and the click is ignored.
void frmBackStyleSetting::AxisCellClicked(int index, int col, int row)
{
    Grid& g = *SpreadAxis[size_t(index)];
    if (col > 0 && row == RowColour && g.comboIndex(1, RowPattern) != 0)
        channelsettings::PickCellColour(g, col, row, this);
}

// Reads the controls and writes chart and slot without closing anything. The batch lasts to the
// end of the method, so it spans all the changes to the chart.
void frmBackStyleSetting::applySettings()
{
    Chart& c = chart();
    TrendSlot& slot = m_window.session().slot();
    const platform::chart::ScopedBatch batch(c);
    platform::chart::ChartArea area = c.chartArea();
    // With the picture option on but no path, neither branch runs and the chart's picture stays as
    // it is.
    if (Option1[0]->isChecked()) {
        area.setPictureFile(QString());
        area.setPictureShown(false);
    } else if (!m_picturePath.isEmpty()) {
        area.setPictureFile(m_picturePath);
        area.setPictureLayout(kLayouts[std::clamp(Combo1->currentIndex(), 0, 2)]);
        area.setPictureShown(true);
    }
    const Grid& colours = *SpreadColor;
    const auto colour = [&](int row) { return Rgb(colours.backColor(1, row)); };
    area.setPlotBackground(colour(RowPlot));
    area.setBackground(colour(RowChartArea));
    c.axis(AxisId::X).setLineColor(colour(RowAxisX));
    Axis y = c.axis(AxisId::Y);
    Axis y2 = c.axis(AxisId::Y2);
    if (trendTarget()) {
        // The window's colours of its trend chart axes; the bar graph has none of its own.
        slot.gChartAreaBackColor = int32_t(colour(RowChartArea));
        slot.gAxisLineColor = {int32_t(colour(RowAxisY)), int32_t(colour(RowAxisY2))};
        slot.gYAxisColor = int32_t(colour(RowAxisY));
        // One scale or two: the value labels take the colour of their own axis line.
        if (slot.gScaleSetting.ScaleMode != 2) {
            y.setLineColor(colour(RowAxisY));
            y.setValueLabelColor(colour(RowAxisY));
            y2.setValueLabelColor(colour(RowAxisY2));
        } else if (c.chartGroup().chartType() == ChartType::Circle) {
            y.setLineColor(colour(RowAxisY));
            y.setValueLabelColor(colour(RowAxisY));
        } else {
            // Axis Y vanishes into the chart area; the scale columns take its colour.
            y.setLineColor(colour(RowChartArea));
            y.setValueLabelColor(colour(RowChartArea));
            y2.setValueLabelColor(colour(RowChartArea));
            // Comes after gYAxisColor is stored above, so the overlays are drawn with the new
            // colour in place.
            m_window.redrawChartOverlays();
        }
        y2.setLineColor(colour(RowAxisY2));
    } else {
        y.setLineColor(colour(RowAxisY));
    }
    c.setBackgroundColor(colour(RowControl));

    for (int i = 0; i < 2; ++i) {
        const Grid& g = *SpreadAxis[size_t(i)];
        Axis axis = c.axis(gridAxis(i));
        platform::chart::Grid grid = axis.majorGrid();
        grid.line.pattern = kPatterns[std::clamp(g.comboIndex(1, RowPattern), 0, 3)];
        grid.line.color = Rgb(g.backColor(1, RowColour));
        // Clamped again, whatever the cell's text: "12" gives 10. This is the range
        // FillGridLineSheet() shows.
        grid.line.width = std::clamp<int>(vb::CLng(vb::Val(g.text(1, RowWidth))), 0, 10);
        const double spacing = vb::TypedNumber(g.text(1, RowSpacing)).value_or(0.0);
        if (i == 0) {
            slot.gTimeGridOn = Check1[0]->isChecked();
            const double labels = axis.labelInterval();
            // With the box checked the label interval wins over the typed spacing: labels every 10
            // and a cell of 5 give 10. Unchecked, or when the interval is a hole, the cell's 5 is
            // used.
            grid.spacing = slot.gTimeGridOn && !platform::chart::isHole(labels) ? labels : spacing;
            // The trend chart's time grid follows its time labels wherever they stand.
            grid.spacingAutomatic = slot.gTimeGridOn && trendTarget() && c.chartGroup().chartType() != ChartType::Circle;
            c.setPassThrough(GridFlagKey(QStringLiteral("X"), QStringLiteral("Automatic")), 0);
        } else {
            const bool automatic = Check1[1]->isChecked();
            // Stored twice: the pass-through value is what InitGridLineSheet() reads for the check
            // box, while spacingAutomatic goes to the grid itself.
            c.setPassThrough(GridFlagKey(QStringLiteral("Y"), QStringLiteral("Automatic")), automatic ? 1 : 0);
            grid.spacing = spacing;
            grid.spacingAutomatic = automatic;
        }
        grid.inFront = g.comboIndex(1, RowFront) == 0;
        axis.setMajorGrid(grid);
    }
}

// The chart goes back first, then the slot's values. The overlays of scale mode 2 are redrawn
// last, when gYAxisColor holds the kept colour again.
void frmBackStyleSetting::restoreSettings()
{
    putBackCharts();
    if (trendTarget()) {
        TrendSlot& slot = m_window.session().slot();
        slot.gTimeGridOn = m_keptTimeGrid;
        slot.gAxisLineColor = m_keptAxisLineColours;
        slot.gChartAreaBackColor = m_keptChartAreaColour;
        slot.gYAxisColor = m_keptMultiScaleColour;
        if (slot.gScaleSetting.ScaleMode == 2)
            m_window.redrawChartOverlays();
    }
}

// Places everything by hand, so the constructor must have created all the controls before this
// runs. At a width of 600, `half` is (600 - 24) / 2 = 288; heights are fixed, and only the buttons
// follow the lower edge.
void frmBackStyleSetting::resizeEvent(QResizeEvent* event)
{
    SettingsDialog::resizeEvent(event);
    const int m = 8;
    const int half = (width() - 3 * m) / 2;
    Frame4->setGeometry(m, m, half, 200);
    SpreadColor->setGeometry(10, 22, half - 20, 168);
    Frame2->setGeometry(2 * m + half, m, half, 200);
    Option1[0]->setGeometry(10, 24, half - 20, 24);
    Option1[1]->setGeometry(10, 54, half - 60, 24);
    btnFileOpen->setGeometry(half - 44, 50, 32, 32);
    Frame3->setGeometry(10, 100, half - 20, 60);
    Combo1->setGeometry(10, 24, half - 40, 26);
    Frame1->setGeometry(m, 216, width() - 2 * m, 250);
    for (int i = 0; i < 2; ++i) {
        // Two equal frames with 10 pixels left, between and right: a Frame1 of 584 gives 277 each,
        // at 10 and at 297.
        const int fw = (Frame1->width() - 30) / 2;
        Frame5[size_t(i)]->setGeometry(10 + i * (fw + 10), 22, fw, 220);
        Check1[size_t(i)]->setGeometry(10, 22, fw - 20, 24);
        SpreadAxis[size_t(i)]->setGeometry(10, 50, fw - 20, 160);
    }
    placeButtons(m, height() - m - kButtonHeight, width() - m);
}

} // namespace appearance
