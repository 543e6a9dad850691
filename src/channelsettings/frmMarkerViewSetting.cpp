/*
 * Edits the styles of the two marker lines through a copy, m_styles, that stands between the
 * charts and the grid. At open ReadLineStyles fills the copy from the trend chart and GridSetup
 * shows it. OK runs the way back in a fixed order: GridToStyles, ApplyLineStyles, then
 * RefreshMarkerValues, each using what the one before has set. The bar graph follows only in
 * whether a marker is shown, and on a circular chart a marker outside the current page is hidden
 * whatever its style says.
 */
#include "channelsettings/frmMarkerViewSetting.h"

#include "dialogbase/SettingsGridCells.h"
#include "dialogbase/TypedEntryHold.h"
#include "datafiles/TrendSlot.h"
#include "foundation/DialogFit.h"
#include "foundation/Language.h"
#include "foundation/clsCommon.h"
#include "platform/chart/Chart.h"
#include "platform/grid/Grid.h"
#include "trendwindow/CirclePages.h"
#include "trendwindow/TrendSession.h"
#include "trendwindow/TrendWindowApi.h"
#include "trendwindow/graph/ViewSupport.h"

#include <QPushButton>

#include <algorithm>

using platform::CellType;
using platform::Grid;
using platform::GridRange;
using platform::chart::Chart;
using platform::chart::ChartGroup;
using platform::chart::LineStyle;
using platform::chart::Series;
namespace DisplayState = platform::chart::DisplayState;

namespace {

enum Row { RowShown = 1, RowColour = 2, RowType = 3, RowWidth = 4 };

} // namespace

frmMarkerViewSetting::frmMarkerViewSetting(TrendWindowApi& window, QWidget* parent)
    : ShellDialog(kHelpTopic, parent), m_window(window)
{
    setObjectName(QStringLiteral("frmMarkerViewSetting"));
    SpreadMarker = new Grid(this);
    btnOK = new QPushButton(this);
    btnCancel = new QPushButton(this);
    btnHelp = new QPushButton(this);

    // A width typed that its cell refuses holds OK: the user is told and can type it again.
    channelsettings::HoldForTypedEntries(*btnOK);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        // An entry refused at this press leaves the dialog open with nothing written.
        if (!channelsettings::TypedEntriesTaken(*btnOK))
            return;
        // The order matters: ApplyLineStyles draws from m_styles, and RefreshMarkerValues asks the
        // chart for the display states that ApplyLineStyles has just set.
        GridToStyles();
        ApplyLineStyles();
        RefreshMarkerValues();
        done(QDialog::Accepted);
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(btnHelp, &QPushButton::clicked, this, [this] {
        if (gCommon)
            gCommon->ShowHelp(this);
    });
    connect(SpreadMarker, &Grid::cellChanged, this, &frmMarkerViewSetting::CellChanged);
    connect(SpreadMarker, &Grid::clicked, this, &frmMarkerViewSetting::CellClicked);

    setWindowTitle(GetLangText(78));
    btnOK->setText(GetLangText(46));
    btnCancel->setText(GetLangText(47));
    btnHelp->setText(GetLangText(240));
    // Must run before GridSetup, which fills the cells from m_styles.
    ReadLineStyles();
    GridSetup();
    // As large as the grid's cells (within the screen), the buttons and the title need.
    SpreadMarker->widenColsToText();
    const int margin = 8;
    const QSize grid = SpreadMarker->fittingSize(ScreenRoom(*this) - QSize(2 * margin, 3 * margin + 28));
    resize(std::max({grid.width() + 2 * margin, 2 * margin + 3 * 102 - 6, TitleBarWidth(*this)}), grid.height() + 3 * margin + 28);
    finishLoad();
}

// The marker lines follow the channel series, so with 4 channels they are series 5 and 6. A marker
// whose series does not exist keeps the defaults of MarkerLineStyle.
void frmMarkerViewSetting::ReadLineStyles()
{
    ChartGroup group = m_window.trendChart().chartGroup();
    const int n = m_window.session().slot().gChCount;
    for (int k = 1; k <= 2; ++k) {
        if (n + k > group.seriesCount())
            continue;
        const Series s = group.series(n + k);
        const LineStyle line = s.line();
        m_styles[size_t(k - 1)] = {s.displayState(), line.pattern, line.color, line.width};
    }
}

void frmMarkerViewSetting::GridSetup()
{
    Grid& g = *SpreadMarker;
    g.setRedraw(false);
    g.setMaxCols(2);
    g.setMaxRows(4);
    g.setSelectionPolicy(platform::GridSelection::Single);
    g.setUserResize(false, false);
    g.setText(1, 0, GetLangText(8));
    g.setText(2, 0, GetLangText(9));
    g.setText(0, RowShown, GetLangText(127));
    g.setText(0, RowColour, GetLangText(28));
    g.setText(0, RowType, GetLangText(39));
    g.setText(0, RowWidth, GetLangText(42));
    g.setCellType(GridRange::row(RowShown), CellType::checkBox());
    g.setHAlign(GridRange::row(RowShown), platform::HAlign::Center);
    g.setLocked(GridRange::row(RowColour), true);
    g.setCellType(GridRange::row(RowType), CellType::comboList(channelsettings::LineTypeItems()));
    // The width starts at 1 here. The clamp below brings a stored width into the same range, so 0
    // shows as 1 and 25 as 20.
    g.setCellType(GridRange::row(RowWidth), CellType::integer(1, 20, true, 1, false));
    for (int c = 0; c <= 2; ++c)
        g.setColWidth(c, 12);
    // The values follow the cell types, as the check boxes and lists must exist before they can be
    // set.
    for (int k = 1; k <= 2; ++k) {
        const MarkerLineStyle& st = m_styles[size_t(k - 1)];
        g.setCheckValue(k, RowShown, st.Display == 1 ? 1 : 0);
        g.setBackColor({k, RowColour}, st.Colour);
        g.setComboIndex(k, RowType, channelsettings::LineTypeOfPattern(st.Pattern));
        g.setText(k, RowWidth, QString::number(std::clamp(st.Width, 1, 20)));
    }
    for (int r = 0; r <= 4; ++r)
        g.fitRowHeightToText(r);
    g.setRedraw(true);
}

// Takes the cells back into m_styles; the charts are not touched yet. The line type list is turned
// into a pattern by the counterpart of the call GridSetup used to select its entry.
void frmMarkerViewSetting::GridToStyles()
{
    const Grid& g = *SpreadMarker;
    for (int k = 1; k <= 2; ++k) {
        MarkerLineStyle& st = m_styles[size_t(k - 1)];
        // An unticked marker becomes Excluded; Hidden is kept for a marker off the page, which
        // PageDisplay decides.
        st.Display = g.checkValue(k, RowShown) == 1 ? DisplayState::Shown : DisplayState::Excluded;
        st.Colour = g.backColor(k, RowColour);
        st.Pattern = channelsettings::PatternOfLineType(g.comboIndex(k, RowType));
        st.Width = channelsettings::LineWidthOfCell(g, k, RowWidth, 1);
    }
}

int frmMarkerViewSetting::PageDisplay(int display, int32_t index, bool circular) const
{
    if (!circular)
        return display;
    // Every point of the page shown counts, its first and last included.
    const int64_t page = m_window.session().slot().gCurPage;
    // Pages and points both count from 1: page 1 covers 1 to kCirclePagePoints, and page 2 starts
    // at kCirclePagePoints + 1. The 64-bit page keeps the products from overflowing at high page
    // numbers.
    const int64_t first = (page - 1) * kCirclePagePoints + 1;
    const int64_t last = page * kCirclePagePoints;
    // Off the page the result is Hidden for an Excluded marker as well.
    return index >= first && index <= last ? display : int(DisplayState::Hidden);
}

void frmMarkerViewSetting::ApplyLineStyles()
{
    Chart& trend = m_window.trendChart();
    Chart& bar = m_window.barGraph();
    // Both batches last until the function returns, so the changes to the two charts fall inside
    // them.
    const platform::chart::ScopedBatch trendBatch(trend);
    const platform::chart::ScopedBatch barBatch(bar);
    ChartGroup group = trend.chartGroup();
    ChartGroup bars = bar.chartGroup();
    const TrendSlot& slot = m_window.session().slot();
    const int n = slot.gChCount;
    for (int k = 1; k <= 2; ++k) {
        const MarkerLineStyle& st = m_styles[size_t(k - 1)];
        const int32_t index = slot.gMarkerIndex[size_t(k - 1)];
        // A chart without this marker's series is passed over, and the other chart is still
        // updated.
        if (n + k <= group.seriesCount()) {
            Series s = group.series(n + k);
            s.setLineColor(st.Colour);
            s.setLinePattern(st.Pattern);
            s.setLineWidth(st.Width);
            s.setDisplayState(PageDisplay(st.Display, index, trendview::IsCircular(trend)));
        }
        // On the bar graph the markers are series 1 and 2, with no channel series before them.
        // Each chart is asked for its own circular form, so the same marker can be shown on one
        // and hidden on the other.
        if (k <= bars.seriesCount())
            bars.series(k).setDisplayState(PageDisplay(st.Display, index, trendview::IsCircular(bar)));
    }
}

// Brings the value list in line with the markers now on the chart. Column k belongs to marker k: a
// shown marker has its values written by the session, any other has its column emptied.
void frmMarkerViewSetting::RefreshMarkerValues()
{
    Grid& list = m_window.valueList();
    ChartGroup group = m_window.trendChart().chartGroup();
    const TrendSlot& slot = m_window.session().slot();
    const int n = slot.gChCount;
    list.setRedraw(false);
    bool hidden = false;
    for (int k = 1; k <= 2; ++k) {
        // The state comes from the chart and not from m_styles, so a ticked marker that lies off
        // the current page counts as not shown here.
        const bool shown = n + k <= group.seriesCount() && group.series(n + k).displayState() == DisplayState::Shown;
        if (shown) {
            m_window.session().showMarkerValues(int16_t(k));
            continue;
        }
        hidden = true;
        // An empty list would give a block from row 1 to row 0.
        if (list.maxRows() >= 1) {
            list.clearText(GridRange::block(k, 1, k, list.maxRows()));
            list.setForeColor(GridRange::block(k, 1, k, list.maxRows()), platform::RGB(0, 0, 0));
        }
    }
    // Column 3 needs both markers: one that is not shown is enough to put the same text in all its
    // rows.
    if (hidden) {
        for (int r = 1; r <= list.maxRows(); ++r)
            list.setText(3, r, GetLangText(179));
        if (list.maxRows() >= 1)
            list.setForeColor(GridRange::block(3, 1, 3, list.maxRows()), platform::RGB(0, 0, 0));
    }
    // Columns grow to fit their texts; none is narrowed.
    for (int c = 0; c <= list.maxCols(); ++c)
        list.setColWidth(c, std::max(list.colWidth(c), list.maxTextColWidth(c)));
    list.setRedraw(true);
}

void frmMarkerViewSetting::CellChanged(int col, int row)
{
    if (row < 1 || col < 1)
        return;
    channelsettings::MarkCellEdited(*SpreadMarker, col, row);
}

void frmMarkerViewSetting::CellClicked(int col, int row)
{
    // The colour cells are locked, so a click is the way to change them; the row names in column 0
    // are left out.
    if (row == RowColour && (col == 1 || col == 2))
        channelsettings::PickCellColour(*SpreadMarker, col, row, this);
}

void frmMarkerViewSetting::resizeEvent(QResizeEvent* event)
{
    ShellDialog::resizeEvent(event);
    const int margin = 8;
    const int buttonWidth = 96;
    // Undoes the constructor's sum: a grid 100 high gives a dialog of 152, the buttons start at
    // 116, and 116 - 16 leaves the grid its 100.
    const int top = height() - margin - 28;
    // The grid as large as its cells: no empty area around them.
    SpreadMarker->setGeometry(QRect(QPoint(margin, margin), SpreadMarker->fittingSize(QSize(std::max(width() - 2 * margin, 0), std::max(top - 2 * margin, 0)))));
    int bx = std::max(margin, width() - margin - 3 * (buttonWidth + 6));
    for (QPushButton* b : {btnOK, btnCancel, btnHelp}) {
        b->setGeometry(bx, top, buttonWidth, 28);
        bx += buttonWidth + 6;
    }
}
