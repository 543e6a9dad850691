/*
 * Lets the user choose, channel by channel, how the trend chart draws its series, in a grid with
 * one row per channel. Opening runs in a fixed order: InitStyleGrid sets the rows, KeepSettings
 * copies the series' styles into m_kept, ShowSettings fills the cells from there, and the grid's
 * signals are connected last. Edits then wait in the cells, with colours held as cell backgrounds.
 * applySettings carries them to the chart through StyleWrite, while restoreSettings puts back the
 * chart handed to keepChart. Lists are read by entry index, so their order must match the
 * functions that translate them.
 */
#include "appearance/frmTrndStyleSet.h"

#include "appearance/AppearanceCells.h"
#include "dialogbase/SettingsGridCells.h"
#include "datafiles/TrendSlot.h"
#include "foundation/DialogFit.h"
#include "foundation/Language.h"
#include "foundation/SharedState.h"
#include "platform/grid/Grid.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/TrendSession.h"
#include "trendwindow/TrendWindowApi.h"
#include "trendwindow/graph/AlarmSymbols.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>

using platform::CellType;
using platform::Grid;
using platform::chart::Chart;
using platform::chart::ChartGroup;
using platform::chart::Series;
namespace LinePattern = platform::chart::LinePattern;
namespace SymbolShape = platform::chart::SymbolShape;

namespace appearance {

namespace {

// The dialog's height, its least width, the gap at its edges and the row of the progress bar.
constexpr int kHeight = 420;
constexpr int kMinimumWidth = 820;
constexpr int kMargin = 8;
constexpr int kProgressHeight = 30;

// Symbol codes of the shape list's entries 1..9 after "none".
constexpr int kShapes[] = {2, 3, 4, 5, 6, 10, 11, 14, 15};

// Adds 1 for a line and 2 for a symbol, so 0 is nothing, 1 line, 2 symbol and 3 both. The sum is
// used directly as the entry of the ColShow list.
int showKindOf(int pattern, int shape)
{
    const bool line = pattern != LinePattern::None;
    const bool symbol = shape != SymbolShape::None;
    return (line ? 1 : 0) + (symbol ? 2 : 0);
}

} // namespace

// Inverse of IndexToShape for the codes in kShapes and the picture: code 4 gives entry 3, and
// kShapes[2] is 4 again; code 14 gives entry 8, and kShapes[7] is 14. Code 1 and codes not listed
// give entry 0, none.
int frmTrndStyleSet::ShapeToIndex(int shape)
{
    if (shape >= 1 && shape <= 6)
        return shape - 1;
    switch (shape) {
    case 10: return 6;
    case 11: return 7;
    case 14: return 8;
    case 15: return 9;
    case kPictureShape: return 10;
    default: return 0;
    }
}

// Takes a list entry as the grid reports it; an index outside 1..10, such as a negative one for no
// choice, gives None.
int frmTrndStyleSet::IndexToShape(int index)
{
    if (index >= 1 && index <= 9)
        return kShapes[index - 1];
    if (index == 10)
        return kPictureShape;
    return SymbolShape::None;
}

frmTrndStyleSet::frmTrndStyleSet(TrendWindowApi& window, QWidget* parent)
    : SettingsDialog(window, kHelpTopic, CancelRule::RestoreAfterPreview, parent)
{
    setObjectName(QStringLiteral("frmTrndStyleSet"));
    setWindowTitle(GetLangText(14));
    vaSpread1 = new Grid(this);
    vaSpread1->setAreaColor(kDialogArea);
    Frame6 = new QFrame(this);
    Frame6->setObjectName(QStringLiteral("Frame6"));
    Label1 = new QLabel(GetLangText(96), Frame6);
    ProgressBar1 = new QProgressBar(Frame6);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    Frame6->setVisible(false);

    // KeepSettings sizes m_kept by the row count set here, and ShowSettings reads one m_kept entry
    // per row, so these three calls cannot change places.
    InitStyleGrid();
    KeepSettings();
    ShowSettings();
    for (int r = 0; r <= vaSpread1->maxRows(); ++r)
        vaSpread1->fitRowHeightToText(r);
    // Connected after the cells are filled; otherwise CellChanged would take the filling for edits
    // and colour the text as changed.
    connect(vaSpread1, &Grid::cellChanged, this, &frmTrndStyleSet::CellChanged);
    connect(vaSpread1, &Grid::clicked, this, &frmTrndStyleSet::CellClicked);
    // As wide as the grid's columns in the UI font (which sets their widths) with the scroll bar
    // its rows may need, within the screen.
    ApplyFormFont(this);
    const int room = ScreenRoom(*this).width();
    // The same height that resizeEvent leaves for the grid at kHeight; keep the two in step, or
    // the width is worked out for a wrong number of visible rows.
    const int gridHeight = kHeight - 2 * kMargin - kButtonHeight - kProgressHeight;
    const int gridWidth = vaSpread1->fittingSize(QSize(room, gridHeight)).width();
    // The lower bound falls to the room on a narrow screen, because std::clamp needs its low bound
    // at or below its high one: with room 700 the width is 700, with room 1200 it lies in
    // 820..1200.
    resize(std::clamp(gridWidth, std::min(kMinimumWidth, room), room), kHeight);
    finishLoad();
}

void frmTrndStyleSet::InitStyleGrid()
{
    Grid& g = *vaSpread1;
    const TrendSlot& slot = m_window.session().slot();
    // Limits the rows to the entries of the channel table, since each row r reads gFileHeader[r]
    // below.
    const int n = std::clamp<int>(slot.gChCount, 0, datafiles::kChannelEntries);
    g.setRedraw(false);
    g.setMaxCols(7);
    g.setMaxRows(n);
    g.setSelectionPolicy(platform::GridSelection::Single);
    g.setFontSize({-1, -1}, 11);
    g.setText(0, 0, GetLangText(234));
    const int headers[7] = {57, 144, 42, 39, 146, 149, 148};
    for (int c = 1; c <= 7; ++c)
        g.setText(c, 0, GetLangText(headers[c - 1]));
    for (int r = 1; r <= n; ++r)
        g.setText(0, r, slot.gFileHeader[r].Tag.trimmed());
    // The order is that of showKindOf: entry 0 nothing, 1 line, 2 symbol, 3 both. StyleWrite tests
    // these numbers too.
    const QStringList kinds = {GetLangText(22), GetLangText(141), GetLangText(142), GetLangText(143)};
    g.setCellType({ColShow, -1}, CellType::comboList(kinds));
    // Colour cells take no typing; a click opens the colour choice in CellClicked.
    g.setLocked({ColLineColour, -1}, true);
    // ShowSettings and applySettings clamp to this same range of 1..20; the symbol size likewise
    // shares 0..20 with both.
    g.setCellType({ColLineWidth, -1}, CellType::integer(1, 20, true, 1, false));
    g.setCellType({ColLineType, -1}, CellType::comboList(channelsettings::LineTypeItems()));
    g.setLocked({ColSymbolColour, -1}, true);
    g.setCellType({ColSymbolSize, -1}, CellType::integer(0, 20, true, 1, false));
    // Entry 0 is none, texts 151 to 159 make entries 1..9 and "bmp" is entry 10, as ShapeToIndex
    // and IndexToShape count them.
    QStringList shapes{GetLangText(22)};
    for (int t = 151; t <= 159; ++t)
        shapes << GetLangText(t);
    shapes << QStringLiteral("bmp");
    g.setCellType({ColShape, -1}, CellType::comboList(shapes));
    g.setColWidth(0, 20);
    g.setColWidth(ColShow, 14);
    g.setColWidth(ColLineType, 16);
    g.setColWidth(ColShape, 16);
    FitTitleColumn(g);
    FitColumn(g, ColShow, kinds);
    FitColumn(g, ColLineType, channelsettings::LineTypeItems());
    FitColumn(g, ColShape, shapes);
    for (int c : {ColLineColour, ColLineWidth, ColSymbolColour, ColSymbolSize})
        FitColumn(g, c);
    g.setRedraw(true);
}

// Keeps the styles twice: the chart as a whole for restoreSettings, and m_kept for filling the
// grid. A channel without a series on the chart keeps the default Kept, so each row still has an
// entry to show.
void frmTrndStyleSet::KeepSettings()
{
    keepChart(m_window.trendChart());
    const ChartGroup group = m_window.trendChart().chartGroup();
    const int n = vaSpread1->maxRows();
    m_kept.assign(size_t(n), Kept{});
    // Channels and series count from 1, m_kept from 0. The loop ends at the shorter of the two
    // counts.
    for (int c = 1; c <= n && c <= group.seriesCount(); ++c) {
        const Series s = group.series(c);
        Kept& k = m_kept[size_t(c - 1)];
        k.line = s.line();
        k.symbol = s.symbol();
        k.showKind = showKindOf(k.line.pattern, k.symbol.shape);
    }
}

void frmTrndStyleSet::ShowSettings()
{
    Grid& g = *vaSpread1;
    g.setRedraw(false);
    for (int c = 1; c <= g.maxRows(); ++c) {
        const Kept& k = m_kept[size_t(c - 1)];
        g.setComboIndex(ColShow, c, k.showKind);
        g.setBackColor({ColLineColour, c}, platform::OleColor(k.line.color));
        // A width outside the cell's range shows as the nearest bound, so 0 appears as 1 and 25 as
        // 20; OK then applies the number shown if the line is on.
        g.setText(ColLineWidth, c, QString::number(std::clamp(k.line.width, 1, 20)));
        g.setComboIndex(ColLineType, c, channelsettings::LineTypeOfPattern(k.line.pattern));
        g.setBackColor({ColSymbolColour, c}, platform::OleColor(k.symbol.color));
        g.setText(ColSymbolSize, c, QString::number(std::clamp(k.symbol.size, 0, 20)));
        g.setComboIndex(ColShape, c, ShapeToIndex(k.symbol.shape));
    }
    g.setRedraw(true);
}

// Answers an edit in the grid alone; the chart stays untouched until applySettings.
void frmTrndStyleSet::CellChanged(int col, int row)
{
    Grid& g = *vaSpread1;
    if (col < 1 || row < 1)
        return;
    channelsettings::RefillEmptiedCell(g, col, row, true);
    // Columns 1..6 get the changed colour; ColShape, the last column, keeps its text colour.
    if (col <= ColSymbolSize)
        g.setForeColor({col, row}, channelsettings::kChangedText);
    // A kind with a symbol (2 or 3) would draw none while the shape is still entry 0, so the first
    // real shape is chosen.
    if (col == ColShow && g.comboIndex(ColShow, row) >= 2 && g.comboIndex(ColShape, row) <= 0)
        g.setComboIndex(ColShape, row, 1);
}

// Row 0 is the header, so a click there opens no colour choice. The picked colour is stored as the
// cell's background, where applySettings reads it.
void frmTrndStyleSet::CellClicked(int col, int row)
{
    if (row >= 1 && (col == ColLineColour || col == ColSymbolColour))
        channelsettings::PickCellColour(*vaSpread1, col, row, this);
}

// Writes both parts each time, with None for the part that the kind leaves out: kind 2 with shape
// 4 clears the line pattern and sets symbol 4, whatever line type the row names.
void frmTrndStyleSet::StyleWrite(int channel, int showKind, int pattern, int shape)
{
    Series s = m_window.trendChart().chartGroup().series(channel);
    s.setLinePattern(showKind == 1 || showKind == 3 ? pattern : int(LinePattern::None));
    s.setSymbolShape(showKind >= 2 ? shape : int(SymbolShape::None));
}

// Takes the rows that have a series on the chart and writes each style in full. The batch lives to
// the end of the method, so the alarm symbols are drawn within it as well.
void frmTrndStyleSet::applySettings()
{
    Chart& chart = m_window.trendChart();
    const platform::chart::ScopedBatch batch(chart);
    const Grid& g = *vaSpread1;
    const int series = chart.chartGroup().seriesCount();
    for (int c = 1; c <= g.maxRows() && c <= series; ++c) {
        // A row with no entry chosen counts as kind 0, nothing shown.
        const int kind = std::max(g.comboIndex(ColShow, c), 0);
        StyleWrite(c, kind, channelsettings::PatternOfLineType(g.comboIndex(ColLineType, c)),
                   IndexToShape(g.comboIndex(ColShape, c)));
        // Taken after StyleWrite, because the picture test below reads the shape just written: a
        // row with "bmp" chosen but kind 1 has shape None here and loads no picture.
        Series s = chart.chartGroup().series(c);
        // The picture symbol is the picture beside the program.
        if (s.symbol().shape == kPictureShape)
            s.setSymbolPicture(gPath[0] + QStringLiteral("image.bmp"));
        // Colour and width are written only for a line that is shown; a hidden line keeps the
        // values the chart has. The symbol below follows the same rule.
        if (kind == 1 || kind == 3) {
            s.setLineColor(platform::chart::Rgb(g.backColor(ColLineColour, c)));
            s.setLineWidth(std::clamp<int>(vb::CLng(vb::Val(g.text(ColLineWidth, c))), 1, 20));
        }
        if (kind >= 2) {
            s.setSymbolColor(platform::chart::Rgb(g.backColor(ColSymbolColour, c)));
            s.setSymbolSize(std::clamp<int>(vb::CLng(vb::Val(g.text(ColSymbolSize, c))), 0, 20));
        }
    }
    // Comes after the loop, when the channels' own styles are settled.
    AlarmSymbolDraw(m_window, 3);
}

// Relies on the keepChart call in KeepSettings; m_kept plays no part here.
void frmTrndStyleSet::restoreSettings()
{
    // The kept chart holds the alarm symbols too; the dialog leaves their styles as they were.
    putBackCharts();
}

// Lays out from the bottom up: buttons, progress row, then the grid in whatever height is left.
// The std::max calls keep sizes from going negative in a very small window.
void frmTrndStyleSet::resizeEvent(QResizeEvent* event)
{
    SettingsDialog::resizeEvent(event);
    const int m = kMargin;
    const int bottom = height() - m - kButtonHeight;
    vaSpread1->setGeometry(0, 0, width(), std::max(bottom - m - kProgressHeight, 0));
    Frame6->setGeometry(m, bottom - kProgressHeight, std::max(width() - 2 * m, 0), kProgressHeight - 4);
    Label1->setGeometry(0, 2, 120, 22);
    // The 128 is the bar's left edge at 124 plus a gap of 4 at the right.
    ProgressBar1->setGeometry(124, 4, std::max(Frame6->width() - 128, 0), 18);
    placeButtons(m, bottom, width() - m);
}

} // namespace appearance
