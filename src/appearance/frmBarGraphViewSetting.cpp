/*
 * Lets the user choose what stands beside the trend chart, bars or a value list, on which side,
 * and how it looks. The constructor copies the window's present state into members, fills the
 * controls from them and only then connects the signals, so filling marks no cell as edited. Later
 * changes end in ListChanged, which adapts rows, pictures and dialog width but leaves the window
 * alone. The controls hold the choice until applySettings writes it to the slot, the bar graph and
 * the list; restoreSettings goes back to the copies and the kept charts.
 */
#include "appearance/frmBarGraphViewSetting.h"

#include "appearance/AppearanceCells.h"
#include "dialogbase/SettingsGridCells.h"
#include "datafiles/TrendSlot.h"
#include "foundation/Language.h"
#include "foundation/ProgramIcons.h"
#include "platform/chart/Chart.h"
#include "platform/grid/Grid.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/TrendSession.h"
#include "trendwindow/TrendWindowApi.h"

#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QTransform>

#include <algorithm>

using platform::CellType;
using platform::Grid;
using platform::chart::AxisId;
using platform::chart::Chart;
namespace ChartType = platform::chart::ChartType;

namespace appearance {

namespace {
// A side panel of bars needs scroll bars from this many channels on.
constexpr int kScrolledChannels = 7;

QLabel* picture(QWidget* parent, const QString& icon, int turn = 0)
{
    auto* label = new QLabel(parent);
    QPixmap pixmap = ProgramIcon(icon).pixmap(32, 32);
    if (turn != 0)
        pixmap = pixmap.transformed(QTransform().rotate(turn));
    label->setPixmap(pixmap);
    return label;
}
} // namespace

frmBarGraphViewSetting::frmBarGraphViewSetting(TrendWindowApi& window, QWidget* parent)
    : SettingsDialog(window, kHelpTopic, CancelRule::AlwaysRestoreOnCancel, parent)
{
    setObjectName(QStringLiteral("frmBarGraphViewSetting"));
    setWindowTitle(GetLangText(262));
    SpreadSetting = new Grid(this);
    Line1 = new QFrame(this);
    Line1->setFrameShape(QFrame::VLine);
    Label1 = new QLabel(GetLangText(34), this);
    Image1 = picture(this, QStringLiteral("trendwindow"));
    // Index 0 of these arrays stays null, so that an index equals the side panel position 1 to 4;
    // loops over them must start at 1.
    for (int i = 1; i <= 4; ++i) {
        Option1[size_t(i)] = new QRadioButton(this);
        Image2[size_t(i)] = picture(this, QStringLiteral("bargraph"));
        Image3[size_t(i)] = picture(this, QStringLiteral("bargraph"), 90);
        Image4[size_t(i)] = picture(this, QStringLiteral("datalist"));
    }

    // What the window shows now.
    const TrendSlot& slot = m_window.session().slot();
    Chart& bar = m_window.barGraph();
    Grid& list = m_window.valueList();
    keepChart(bar);
    keepChart(m_window.trendChart());
    m_chartType = bar.chartGroup().chartType();
    m_inverted = bar.chartArea().isInverted();
    m_overlap = bar.chartArea().clusterOverlap();
    m_width = bar.chartArea().clusterWidth();
    m_position = slot.gSidePanelPos;
    m_vertical = m_window.barScrollBarShown(true);
    m_horizontal = m_window.barScrollBarShown(false);
    // A value list on view beside the chart counts as content 1 whatever the slot says; with
    // position 0 or a hidden list the slot's own value is taken.
    m_content = slot.gSidePanelPos != 0 && !list.isHidden() ? int16_t(1) : slot.gSidePanelList;
    m_headerColour = list.headerColor();
    m_outsideColour = list.areaColor();
    m_cellColour = list.backColor(1, 1);

    FillGrid();
    if (m_position >= 1 && m_position <= 4)
        Option1[size_t(m_position)]->setChecked(true);
    connect(SpreadSetting, &Grid::comboCloseUp, this, [this](int, int row, int index) { ListChanged(row, index); });
    connect(SpreadSetting, &Grid::cellChanged, this, &frmBarGraphViewSetting::CellChanged);
    connect(SpreadSetting, &Grid::clicked, this, &frmBarGraphViewSetting::CellClicked);
    resize(m_position == 0 ? narrowWidth() : wideWidth(), 230);
    finishLoad();
}

void frmBarGraphViewSetting::FillGrid()
{
    Grid& g = *SpreadSetting;
    g.setRedraw(false);
    InitValueGrid(g, {173, 57, 60, 63, 42, 136, 281, 131});
    g.setCellType({1, RowPanel}, CellType::comboList({GetLangText(127), GetLangText(128)}));
    g.setCellType({1, RowKind}, CellType::comboList({GetLangText(58), GetLangText(59), GetLangText(200)}));
    g.setCellType({1, RowOrientation}, CellType::comboList({GetLangText(62), GetLangText(61)}));
    g.setCellType({1, RowOverlap}, CellType::integer(-100, 100, true, 1, false));
    g.setCellType({1, RowWidth}, CellType::integer(1, 100, true, 1, false));
    for (int r : {RowHeaderColour, RowCellColour, RowOutsideColour})
        g.setLocked({1, r}, true);
    SizeValueGrid(g, 15, 15);

    g.setComboIndex(1, RowPanel, m_position == 0 ? 1 : 0);
    ListChanged(RowPanel, g.comboIndex(1, RowPanel));
    // The value list wins over the chart type: content 1 gives entry 2 even if the bar graph holds
    // clustered bars.
    g.setComboIndex(1, RowKind, m_content == 1 ? 2 : m_chartType == ChartType::Bar ? 0 : 1);
    g.setComboIndex(1, RowOrientation, m_inverted ? 1 : 0);
    // Has to follow the orientation above, because for bars ListChanged reads that cell to choose
    // between the upright and the lying pictures.
    ListChanged(RowKind, g.comboIndex(1, RowKind));
    g.setText(1, RowOverlap, QString::number(std::clamp(m_overlap, -100, 100)));
    g.setText(1, RowWidth, QString::number(std::clamp(m_width, 1, 100)));
    g.setBackColor({1, RowHeaderColour}, m_headerColour);
    g.setBackColor({1, RowCellColour}, m_cellColour);
    g.setBackColor({1, RowOutsideColour}, m_outsideColour);
    g.setRedraw(true);
}

// The first picture speaks for its set, as ListChanged switches all four together. isHidden reads
// the widget's own flag, so the answer does not depend on the dialog being on screen.
bool frmBarGraphViewSetting::picturesShown(int kind) const
{
    const auto& set = kind == 2 ? Image2 : kind == 3 ? Image3 : Image4;
    return !set[1]->isHidden();
}

// Also called by hand from FillGrid, before the signals exist. A list without a selection gives a
// negative index and changes nothing.
void frmBarGraphViewSetting::ListChanged(int row, int index)
{
    Grid& g = *SpreadSetting;
    if (index < 0)
        return;
    const auto show = [](const std::array<QLabel*, 5>& set, bool on) {
        for (int i = 1; i <= 4; ++i)
            set[size_t(i)]->setHidden(!on);
    };
    g.setRedraw(false);
    switch (row) {
    case RowPanel:
        for (int i = 1; i <= 4; ++i)
            Option1[size_t(i)]->setEnabled(index == 0);
        // Turning the panel on with no button checked picks 4, left, so that applySettings finds a
        // position. A side chosen earlier stays checked while the buttons are disabled.
        if (index == 0 && selectedPosition() == 0)
            Option1[4]->setChecked(true);
        resize(index == 0 ? wideWidth() : narrowWidth(), std::max(height(), 230));
        break;
    case RowKind:
        if (index <= 1) {
            for (int r : {RowOrientation, RowOverlap, RowWidth})
                g.setRowHidden(r, false);
            for (int r : {RowHeaderColour, RowCellColour, RowOutsideColour})
                g.setRowHidden(r, true);
            show(Image4, false);
            ListChanged(RowOrientation, g.comboIndex(1, RowOrientation));
        } else {
            for (int r : {RowOrientation, RowOverlap, RowWidth})
                g.setRowHidden(r, true);
            for (int r : {RowHeaderColour, RowCellColour, RowOutsideColour})
                g.setRowHidden(r, false);
            show(Image2, false);
            show(Image3, false);
            show(Image4, true);
        }
        break;
    case RowOrientation:
        if (g.comboIndex(1, RowKind) == 2) {
            show(Image2, false);
            show(Image3, false);
            show(Image4, true);
        } else {
            show(Image3, index == 1);
            show(Image2, index != 1);
        }
        break;
    default:
        break;
    }
    g.setRedraw(true);
}

// When MarkCellEdited returns true, the list is treated as standing on entry 0 and the cell is not
// asked for its index.
void frmBarGraphViewSetting::CellChanged(int col, int row)
{
    Grid& g = *SpreadSetting;
    if (col != 1 || row < 1)
        return;
    const bool refilled = channelsettings::MarkCellEdited(g, col, row);
    if (g.cellType(col, row).kind == platform::CellKind::ComboList)
        ListChanged(row, refilled ? 0 : g.comboIndex(col, row));
}

// The range test relies on the three colour rows standing next to each other in the Row enum.
void frmBarGraphViewSetting::CellClicked(int col, int row)
{
    if (col == 1 && row >= RowHeaderColour && row <= RowOutsideColour)
        channelsettings::PickCellColour(*SpreadSetting, col, row, this);
}

// A result of 0 means that no button is checked, not that the panel is to be hidden; the first
// list of the grid decides that.
int frmBarGraphViewSetting::selectedPosition() const
{
    for (int i = 1; i <= 4; ++i) {
        if (Option1[size_t(i)]->isChecked())
            return i;
    }
    return 0;
}

void frmBarGraphViewSetting::applySettings()
{
    const Grid& g = *SpreadSetting;
    TrendSlot& slot = m_window.session().slot();
    Chart& trend = m_window.trendChart();
    Chart& bar = m_window.barGraph();
    Grid& list = m_window.valueList();
    // The batch states are remembered and put back at the end, so a batch that a caller had
    // already begun is not ended here.
    const bool trendBatched = trend.isBatched();
    const bool barBatched = bar.isBatched();
    trend.setBatch(true);
    bar.setBatch(true);
    list.setRedraw(false);
    // The position must be settled before the kind, because the last case below reads it. If a
    // panel is wanted but no button is checked, the slot keeps the position it had.
    if (g.comboIndex(1, RowPanel) == 1)
        slot.gSidePanelPos = 0;
    else if (const int p = selectedPosition(); p != 0)
        slot.gSidePanelPos = int16_t(p);
    slot.gSidePanelList = 0;
    switch (g.comboIndex(1, RowKind)) {
    case 0:
        bar.chartGroup().setChartType(ChartType::Bar);
        // Clustered bars have no percent scale.
        bar.axis(AxisId::Y).setPercent(false);
        bar.axis(AxisId::Y2).setPercent(false);
        break;
    case 1:
        bar.chartGroup().setChartType(ChartType::StackingBar);
        break;
    default:
        // Without a side panel there is no value list beside the chart.
        slot.gSidePanelList = slot.gSidePanelPos != 0 ? 1 : 0;
        break;
    }
    // Hidden rows keep their values, so orientation, overlap and width are written even when the
    // value list is chosen, and the list colours even when bars are.
    const bool lying = g.comboIndex(1, RowOrientation) == 1;
    bar.chartArea().setInverted(lying);
    // The first argument is the vertical scroll bar: 8 channels with lying bars give (true,
    // false). Below 7 channels both scroll bars stay as they are.
    if (slot.gChCount >= kScrolledChannels)
        m_window.setBarScrollBarsShown(lying, !lying);
    // Val gives 0 for a text without a number, so an empty overlap cell means 0, while an empty
    // width cell is raised to 1 by its clamp.
    bar.chartArea().setClusterOverlap(std::clamp<int>(vb::CLng(vb::Val(g.text(1, RowOverlap))), -100, 100));
    bar.chartArea().setClusterWidth(std::clamp<int>(vb::CLng(vb::Val(g.text(1, RowWidth))), 1, 100));
    list.setHeaderColor(g.backColor(1, RowHeaderColour));
    list.setBackColor({-1, -1}, g.backColor(1, RowCellColour));
    list.setAreaColor(g.backColor(1, RowOutsideColour));
    m_window.relayout();
    bar.setBatch(barBatched);
    trend.setBatch(trendBatched);
    list.setRedraw(true);
}

// Only the slot, the scroll bars and the list colours are written from the members. Chart type,
// orientation, overlap and width come back with the charts in putBackCharts.
void frmBarGraphViewSetting::restoreSettings()
{
    TrendSlot& slot = m_window.session().slot();
    Chart& bar = m_window.barGraph();
    Grid& list = m_window.valueList();
    const platform::chart::ScopedBatch barBatch(bar);
    list.setRedraw(false);
    slot.gSidePanelPos = m_position;
    slot.gSidePanelList = m_content;
    m_window.setBarScrollBarsShown(m_vertical, m_horizontal);
    list.setHeaderColor(m_headerColour);
    list.setAreaColor(m_outsideColour);
    list.setBackColor({-1, -1}, m_cellColour);
    m_window.relayout();
    // After the layout, which places the charts as they were.
    putBackCharts();
    list.setRedraw(true);
}

// The minimum of 330 covers the settings grid, whose right edge lies at 16 + 310 = 326. A button
// row of 400 gives 416 instead, and the position area moves right with it.
int frmBarGraphViewSetting::settingsWidth() const
{
    return std::max(330, 8 + buttonRowWidth() + 8);
}

void frmBarGraphViewSetting::resizeEvent(QResizeEvent* event)
{
    SettingsDialog::resizeEvent(event);
    const int m = 8;
    const int right = settingsWidth();
    SpreadSetting->setGeometry(16, 24, 310, 140);
    placeButtons(m, 176, right);
    Line1->setGeometry(right + 6, m, 4, 200);
    Label1->setGeometry(right + 22, m, 120, 20);
    const QPoint centre(right + 122, 100);
    Image1->setGeometry(centre.x() - 16, centre.y() - 16, 32, 32);
    // Above, right, below, left of the trend chart picture: the button near it, the pictures beyond.
    const QPoint step[5] = {{0, 0}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    // With right at 330 the centre is (452, 100). For i = 2 the button goes to x = 452 + 34 - 9 =
    // 477 and the pictures to x = 452 + 74 - 16 = 510. The three pictures can share one place
    // because ListChanged shows one set at a time.
    for (int i = 1; i <= 4; ++i) {
        const QPoint d = step[i];
        Option1[size_t(i)]->setGeometry(centre.x() + d.x() * 34 - 9, centre.y() + d.y() * 30 - 9, 20, 20);
        const QRect at(centre.x() + d.x() * 74 - 16, centre.y() + d.y() * 62 - 16, 32, 32);
        for (QLabel* l : {Image2[size_t(i)], Image3[size_t(i)], Image4[size_t(i)]})
            l->setGeometry(at);
    }
}

} // namespace appearance
