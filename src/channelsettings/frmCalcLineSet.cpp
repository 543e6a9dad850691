/*
 * Shows the styles of the calculation line series in two grids and hands the user's choices to the
 * trend window. The constructor first keeps what a Preview can alter, then prepares each grid with
 * GridSetup and loads it with GridFill, which reads the chart's own series. Edits stay in the
 * cells until Apply collects both grids through Choice and passes them on in one call. Restore
 * goes the other way, from the kept charts and slot fields. The channel list governs its group:
 * without a channel the check boxes are cleared and locked.
 */
#include "channelsettings/frmCalcLineSet.h"

#include "dialogbase/SettingsGridCells.h"
#include "datafiles/TrendSlot.h"
#include "foundation/DialogFit.h"
#include "foundation/Language.h"
#include "platform/grid/Grid.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/TrendSession.h"
#include "trendwindow/TrendWindowApi.h"
#include "trendwindow/graph/Overlays.h"

#include <QGroupBox>
#include <QPushButton>

#include <algorithm>

using platform::CellType;
using platform::Grid;
using platform::GridRange;
using platform::chart::Chart;
using platform::chart::ChartGroup;
using platform::chart::LineStyle;
using platform::chart::Series;
namespace LinePattern = platform::chart::LinePattern;

namespace {

// The first of the series a statistic column draws: entry k is series gChCount + k.
int keptEntry(int group, int col)
{
    // The two marker lines are series gChCount + 1 and + 2, so the lowest entry here is 3. With 4
    // channels, column 4 of grid 1 gives k = 5, then 5 + 6 = 11, and GridFill looks up series 15.
    const int k = col == 6 ? 8 : col + 1; // columns 2..5 kinds 3..6, column 6 kind 8
    return k + (group == 1 ? 6 : 0);
}

} // namespace

frmCalcLineSet::frmCalcLineSet(TrendWindowApi& window, QWidget* parent)
    : SettingsDialog(window, 0, CancelRule::RestoreAfterPreview, parent)
{
    setObjectName(QStringLiteral("frmCalcLineSet"));
    const TrendSlot& slot = m_window.session().slot();
    m_channels = std::max<int>(slot.gChCount, 0);

    // Everything a Preview may change, as it is now.
    // With the points of the calculation lines and the marker range series.
    keepChart(m_window.trendChart(), m_channels + 3);
    // Copies, not references: applying the lines may change the slot, and Restore needs the values
    // from before.
    m_keptGroupCh = slot.gCalcLineCh;
    m_keptStatRange = slot.gStatRange;

    for (int i = 0; i < 2; ++i) {
        Frame1[size_t(i)] = new QGroupBox(this);
        vaSpread1[size_t(i)] = new Grid(Frame1[size_t(i)]);
        Grid* g = vaSpread1[size_t(i)];
        connect(g, &Grid::cellChanged, this, [this, i](int col, int row) { CellChanged(i, col, row); });
        connect(g, &Grid::clicked, this, [this, i](int col, int row) { CellClicked(i, col, row); });
        connect(g, &Grid::comboCloseUp, this, [this, i](int col, int row, int newIndex) {
            // The line type cells are combo lists too, so only the channel cell may lock or unlock
            // the group; -1 is no entry and leaves the group as it is.
            if (newIndex != -1 && col == 1 && row == RowShown)
                ChannelPicked(i, newIndex);
        });
    }
    // No help page of its own.
    helpButton().setVisible(false);

    setWindowTitle(GetLangText(160));
    Frame1[0]->setTitle(GetLangText(65));
    Frame1[1]->setTitle(GetLangText(66));
    for (int i = 0; i < 2; ++i) {
        vaSpread1[size_t(i)]->setRedraw(false);
        // GridSetup has to come first: GridFill ends by reading the channel index that GridSetup
        // selects.
        GridSetup(i);
        GridFill(i);
        vaSpread1[size_t(i)]->widenColsToText();
        vaSpread1[size_t(i)]->setRedraw(true);
    }
    // As large as the two grids' cells (within the screen), the buttons and the title need.
    const int margin = 8;
    const QSize room = ScreenRoom(*this) - QSize(2 * margin + 16, 36 + 3 * margin + 2 * 30);
    QSize grid;
    for (const Grid* g : vaSpread1)
        grid = grid.expandedTo(g->fittingSize(QSize(room.width(), room.height() / 2)));
    // resizeEvent takes this size apart again, so the two must change together. Per frame 30 goes
    // to the space around the grid, 36 to the button strip, and 3 * 102 - 6 = 300 is three buttons
    // of 96 with two gaps of 6.
    resize(std::max({grid.width() + 2 * margin + 16, 2 * margin + 3 * 102 - 6, TitleBarWidth(*this)}),
           2 * (grid.height() + 30) + 3 * margin + 36);
    finishLoad();
}

void frmCalcLineSet::GridSetup(int index)
{
    Grid& g = *vaSpread1[size_t(index)];
    const TrendSlot& slot = m_window.session().slot();
    g.setMaxCols(kLastStatCol);
    g.setMaxRows(4);
    g.setSelectionPolicy(platform::GridSelection::Single);
    g.setText(1, 0, GetLangText(127));
    for (int col = kFirstStatCol; col <= kLastStatCol; ++col)
        g.setText(col, 0, GetLangText(69 + col));
    g.setText(1, RowColour, GetLangText(28));
    g.setText(1, RowType, GetLangText(39));
    g.setText(1, RowWidth, GetLangText(42));
    // Entry 0 stands for no channel, so the list index equals the channel number and Choice can
    // use it directly.
    QStringList channels{GetLangText(22)};
    for (int c = 1; c <= m_channels; ++c)
        channels << vb::Trim(slot.gFileHeader[c].Tag);
    g.setCellType({1, RowShown}, CellType::comboList(channels));
    // A stored channel above the channel count selects the last one: 7 with 4 channels becomes 4.
    g.setComboIndex(1, RowShown, std::clamp<int>(slot.gCalcLineCh[size_t(index)], 0, m_channels));
    const GridRange stats = GridRange::block(kFirstStatCol, RowShown, kLastStatCol, RowShown);
    g.setCellType(stats, CellType::checkBox());
    g.setHAlign(stats, platform::HAlign::Center);
    g.setCellType(GridRange::block(kFirstStatCol, RowType, kLastStatCol, RowType), CellType::comboList(channelsettings::LineTypeItems()));
    g.setCellType(GridRange::block(kFirstStatCol, RowWidth, kLastStatCol, RowWidth), CellType::integer(0, 20, true, 1, false));
    // The colour cells take no typing; they change through CellClicked.
    g.setLocked(GridRange::row(RowColour), true);
    g.setLocked(GridRange::block(1, RowColour, 1, RowWidth), true);
    for (int col = 1; col <= kLastStatCol; ++col)
        g.setColWidth(col, 10);
    g.fitRowHeightToText(0);
    // The deviation lines are in percent of a scale on per-channel scales: no column for them.
    g.setColHidden(5, slot.gMultiScale != 0);
}

// Loads the statistic columns from the chart. A column whose series does not exist is skipped and
// keeps the cells GridSetup left.
void frmCalcLineSet::GridFill(int index)
{
    Grid& g = *vaSpread1[size_t(index)];
    const ChartGroup group = m_window.trendChart().chartGroup();
    for (int col = kFirstStatCol; col <= kLastStatCol; ++col) {
        const auto series = group.findSeries(m_channels + keptEntry(index, col));
        if (!series)
            continue;
        const LineStyle line = series->line();
        // Whether a line is drawn is told by its pattern alone. A line with pattern None has no
        // type to show, so its list falls back to entry 0.
        const bool drawn = line.pattern != LinePattern::None;
        g.setCheckValue(col, RowShown, drawn ? 1 : 0);
        g.setBackColor({col, RowColour}, line.color);
        g.setComboIndex(col, RowType, drawn ? channelsettings::LineTypeOfPattern(line.pattern) : 0);
        g.setText(col, RowWidth, QString::number(std::clamp(line.width, 0, 20)));
    }
    // Comes after the loop because a group without a channel must lose the check marks just read
    // from the chart.
    ChannelPicked(index, g.comboIndex(1, RowShown));
}

// Picking a channel only unlocks the boxes. Marks cleared by an earlier change to no channel do
// not come back by themselves.
void frmCalcLineSet::ChannelPicked(int index, int channel)
{
    Grid& g = *vaSpread1[size_t(index)];
    const GridRange boxes = GridRange::block(kFirstStatCol, RowShown, kLastStatCol, RowShown);
    if (channel <= 0) {
        for (int col = kFirstStatCol; col <= kLastStatCol; ++col)
            g.setCheckValue(col, RowShown, 0);
        g.setLocked(boxes, true);
    } else {
        g.setLocked(boxes, false);
    }
}

// Reads one grid into the form applyCalcLines takes. Column 2 goes to columns[0] and column 6 to
// columns[4]; a hidden column 5 is read like the others.
CalcLineGroupChoice frmCalcLineSet::Choice(int index) const
{
    const Grid& g = *vaSpread1[size_t(index)];
    CalcLineGroupChoice choice;
    // A list without a selection (-1) counts as no channel.
    choice.channel = int16_t(std::max(g.comboIndex(1, RowShown), 0));
    for (int col = kFirstStatCol; col <= kLastStatCol; ++col) {
        CalcLineColumn& c = choice.columns[size_t(col - kFirstStatCol)];
        c.shown = g.checkValue(col, RowShown) == 1;
        c.color = g.backColor(col, RowColour);
        c.lineType = g.comboIndex(col, RowType);
        c.width = channelsettings::LineWidthOfCell(g, col, RowWidth, 0);
    }
    return choice;
}

void frmCalcLineSet::Apply()
{
    m_window.applyCalcLines(Choice(0), Choice(1));
}

void frmCalcLineSet::Restore()
{
    // The charts and the slot go back together, so that the lines drawn again match the channels
    // and range stored for them.
    putBackCharts();
    TrendSlot& slot = m_window.session().slot();
    slot.gCalcLineCh = m_keptGroupCh;
    slot.gStatRange = m_keptStatRange;
}

void frmCalcLineSet::CellChanged(int index, int col, int row)
{
    if (row < 1 || col < 1)
        return;
    Grid& g = *vaSpread1[size_t(index)];
    // When MarkCellEdited returns true for the channel cell, the group is handled as having no
    // channel: its boxes are cleared and locked.
    if (channelsettings::MarkCellEdited(g, col, row) && col == 1 && row == RowShown)
        ChannelPicked(index, 0);
}

void frmCalcLineSet::CellClicked(int index, int col, int row)
{
    if (col >= kFirstStatCol && row == RowColour)
        channelsettings::PickCellColour(*vaSpread1[size_t(index)], col, row, this);
}

void frmCalcLineSet::resizeEvent(QResizeEvent* event)
{
    SettingsDialog::resizeEvent(event);
    const int margin = 8;
    const int buttons = 36;
    // The lower bound of 0 here and below keeps a very small window from giving negative sizes.
    const int frameHeight = std::max((height() - buttons - 3 * margin) / 2, 0);
    for (int i = 0; i < 2; ++i) {
        Frame1[size_t(i)]->setGeometry(margin, margin + i * (frameHeight + margin), std::max(width() - 2 * margin, 0), frameHeight);
        const QSize room(std::max(Frame1[size_t(i)]->width() - 16, 0), std::max(frameHeight - 30, 0));
        vaSpread1[size_t(i)]->setGeometry(QRect(QPoint(8, 22), vaSpread1[size_t(i)]->fittingSize(room)));
    }
    // Matches the constructor's smallest width: at 316 the right-aligned start would be 2, so the
    // margin of 8 wins and the last button ends at 308.
    int bx = std::max(margin, width() - margin - 3 * (96 + 6));
    for (QPushButton* b : {&previewButton(), &okButton(), &cancelButton()}) {
        b->setGeometry(bx, height() - margin - 28, 96, 28);
        bx += 96 + 6;
    }
}
