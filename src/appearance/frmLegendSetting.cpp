/*
 * Loads the trend chart's legend into a check box, a two-column grid, a title box and a sample
 * label, and writes them back when the settings are applied. The constructor reads the chart into
 * the member fields, builds the controls and fills them from those fields. After that the controls
 * themselves hold the edits: the colour cells carry the colours as their background and the sample
 * label carries the chosen font, and applySettings reads them from there. Restoring does not use
 * the fields but the chart state kept by the base dialog.
 */
#include "appearance/frmLegendSetting.h"

#include "appearance/AppearanceCells.h"
#include "dialogbase/SettingsGridCells.h"
#include "datafiles/TrendSlot.h"
#include "foundation/Language.h"
#include "foundation/ProgramIcons.h"
#include "foundation/SharedState.h"
#include "platform/grid/Grid.h"
#include "trendwindow/TrendSession.h"
#include "trendwindow/TrendWindowApi.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using platform::CellType;
using platform::Grid;
using platform::chart::Chart;
using platform::chart::Legend;
using platform::chart::Rgb;

namespace appearance {

namespace {
constexpr Rgb kWhite = platform::chart::rgb(255, 255, 255);
// A colour the chart keeps as "transparent" or a system colour shows as the given default.
Rgb shownColour(Rgb colour, Rgb fallback)
{
    return (colour & 0x80000000u) != 0 ? fallback : colour;
}
} // namespace

// Turns a position of the side list into the chart's anchor value. An index outside 0 to 3, such
// as -1 for no selection, gives 1.
int frmLegendSetting::IndexToAnchor(int index)
{
    switch (index) {
    case 0: return 16;
    case 1: return 32;
    case 2: return 1;
    case 3: return 2;
    default: return 1;
    }
}

// Inverse of IndexToAnchor for the four listed sides. Anchor 16 has no case of its own and reaches
// index 0 through the default, as does any anchor the list does not offer.
int frmLegendSetting::AnchorToIndex(int anchor)
{
    switch (anchor) {
    case 32: return 1;
    case 1: return 2;
    case 2: return 3;
    default: return 0;
    }
}

// Only entry 0 means orientation 1; every other index gives 2. OrientationToIndex mirrors this, so
// the values 1 and 2 survive a round trip.
int frmLegendSetting::IndexToOrientation(int index)
{
    return index == 0 ? 1 : 2;
}

int frmLegendSetting::OrientationToIndex(int orientation)
{
    return orientation == 1 ? 0 : 1;
}

// The border conversions go through the shared helpers, which have to agree with the order of
// BorderChoices() in the grid's list.
int frmLegendSetting::IndexToBorderType(int index)
{
    return BorderChoiceToType(index);
}

int frmLegendSetting::BorderTypeToIndex(int type)
{
    return BorderTypeToChoice(type);
}

frmLegendSetting::frmLegendSetting(TrendWindowApi& window, QWidget* parent)
    : SettingsDialog(window, kHelpTopic, CancelRule::AlwaysRestoreOnCancel, parent)
{
    setObjectName(QStringLiteral("frmLegendSetting"));
    SetDialogBackground(this);
    chkShow = new QCheckBox(this);
    fraStyle = new QGroupBox(this);
    SpreadLegend = new Grid(fraStyle);
    fraTitle = new QGroupBox(this);
    txtTitle = new QLineEdit(fraTitle);
    btnFont = new QPushButton(fraTitle);
    btnFont->setIcon(ProgramIcon(QStringLiteral("font")));
    lblResult = new QLabel(fraTitle);
    lblResult->setAlignment(Qt::AlignCenter);
    lblResult->setFrameShape(QFrame::Panel);

    // The order matters: ShowSettings reads the fields KeepSettings fills, and it selects entries
    // in lists that InitLegendGrid creates. The signals are connected afterwards, so filling the
    // grid cannot mark its cells as edited.
    KeepSettings();
    SetCaptions();
    InitLegendGrid();
    ShowSettings();

    connect(chkShow, &QCheckBox::clicked, this, &frmLegendSetting::ShowClicked);
    connect(txtTitle, &QLineEdit::textChanged, lblResult, &QLabel::setText);
    // The picked font is stored nowhere but in the sample label, from which applySettings takes
    // it.
    connect(btnFont, &QPushButton::clicked, this, [this] { PickLabelFont(*lblResult, this); });
    connect(SpreadLegend, &Grid::cellChanged, this, &frmLegendSetting::CellChanged);
    connect(SpreadLegend, &Grid::clicked, this, &frmLegendSetting::CellClicked);
    resize(380, 430);
    finishLoad();
}

void frmLegendSetting::SetCaptions()
{
    setWindowTitle(GetLangText(211));
    chkShow->setText(gLangIndex == 0 ? GetLangText(127) + QStringLiteral("あり") : GetLangText(127));
    fraStyle->setTitle(GetLangText(201));
    fraTitle->setTitle(GetLangText(118));
    btnFont->setToolTip(GetLangText(191));
}

void frmLegendSetting::InitLegendGrid()
{
    Grid& g = *SpreadLegend;
    g.setRedraw(false);
    // The lists and colour cells in the grid's font, as the titles beside them.
    InitValueGrid(g, {212, 60, 136, 131, 132});
    // The entries must stay in the order IndexToAnchor expects: the first stands for anchor 16,
    // the second for 32, then 1 and 2.
    g.setCellType({1, RowPosition},
                  CellType::comboList({GetLangText(213), GetLangText(214), GetLangText(215), GetLangText(216)}));
    g.setCellType({1, RowOrientation}, CellType::comboList({GetLangText(62), GetLangText(61)}));
    g.setCellType({1, RowBorder}, CellType::comboList(BorderChoices()));
    // The colour cells take no typed text; CellClicked opens the colour picker for them instead.
    g.setLocked({1, RowBackground}, true);
    g.setLocked({1, RowText}, true);
    SizeValueGrid(g, 12, 12);
    g.setRedraw(true);
}

void frmLegendSetting::KeepSettings()
{
    // This copy of the chart is what restoreSettings puts back; the fields below only serve to
    // fill the controls.
    keepChart(m_window.trendChart());
    const Legend legend = m_window.trendChart().legend();
    m_shown = legend.isShown();
    m_title = legend.text();
    m_anchor = legend.anchor();
    m_orientation = legend.orientation();
    m_border = legend.border();
    m_background = legend.background();
    m_foreground = legend.foreground();
    m_font = legend.font();
}

void frmLegendSetting::ShowSettings()
{
    Grid& g = *SpreadLegend;
    chkShow->setChecked(m_shown);
    // setChecked does not emit clicked, so the enabled state has to be brought in line by hand.
    ShowClicked();
    g.setComboIndex(1, RowPosition, AnchorToIndex(m_anchor));
    g.setComboIndex(1, RowOrientation, OrientationToIndex(m_orientation));
    g.setComboIndex(1, RowBorder, BorderTypeToIndex(m_border.type));
    g.setBackColor({1, RowBackground}, platform::OleColor(shownColour(m_background, kWhite)));
    g.setBackColor({1, RowText}, platform::OleColor(shownColour(m_foreground, 0)));
    txtTitle->setText(m_title);
    lblResult->setText(m_title.trimmed().isEmpty() ? QStringLiteral("No.1") : m_title);
    lblResult->setFont(m_font);
    SetLabelColour(*lblResult, shownColour(m_foreground, 0));
}

void frmLegendSetting::ShowClicked()
{
    const bool on = chkShow->isChecked();
    fraStyle->setEnabled(on);
    fraTitle->setEnabled(on);
    SpreadLegend->setEnabled(on);
}

void frmLegendSetting::CellChanged(int col, int row)
{
    Grid& g = *SpreadLegend;
    // Row and column 0 are the headers, which are never marked as edited.
    if (col < 1 || row < 1)
        return;
    channelsettings::MarkCellEdited(g, col, row);
}

void frmLegendSetting::CellClicked(int col, int row)
{
    if (col != 1 || (row != RowBackground && row != RowText))
        return;
    // The picker returns false when nothing was chosen. Only the text colour is repeated on the
    // sample; the background colour shows in its cell alone.
    if (channelsettings::PickCellColour(*SpreadLegend, col, row, this) && row == RowText)
        SetLabelColour(*lblResult, Rgb(SpreadLegend->backColor(col, row)));
}

void frmLegendSetting::applySettings()
{
    Chart& chart = m_window.trendChart();
    Legend legend = chart.legend();
    // With the box off, only the visibility is written; edits to the style, title and font stay in
    // the dialog and do not reach the chart.
    if (!chkShow->isChecked()) {
        legend.setShown(false);
        return;
    }
    const Grid& g = *SpreadLegend;
    legend.setShown(true);
    // The batch object lives until the function returns, so all the writes below and the relayout
    // happen inside it.
    const platform::chart::ScopedBatch batch(chart);
    legend.setAnchor(IndexToAnchor(g.comboIndex(1, RowPosition)));
    legend.setOrientation(IndexToOrientation(g.comboIndex(1, RowOrientation)));
    const int type = IndexToBorderType(g.comboIndex(1, RowBorder));
    // The grid has no row for the second border value; it follows from the type, 2 for type 1 and
    // 4 for every other type.
    legend.setBorder({type, type == 1 ? 2 : 4});
    legend.setBackground(Rgb(g.backColor(1, RowBackground)));
    legend.setForeground(Rgb(g.backColor(1, RowText)));
    legend.setText(txtTitle->text());
    legend.setFont(lblResult->font());
    legend.setShown(true);
    m_window.relayout();
}

void frmLegendSetting::afterPreview()
{
    m_window.titlePlace();
    // The overlays are redrawn only in scale mode 2; in other modes placing the titles is enough
    // here.
    if (m_window.session().slot().gScaleSetting.ScaleMode == 2)
        m_window.redrawChartOverlays();
}

void frmLegendSetting::restoreSettings()
{
    putBackCharts();
}

void frmLegendSetting::resizeEvent(QResizeEvent* event)
{
    SettingsDialog::resizeEvent(event);
    const int m = 8;
    // Inner width between the margins: a 380 wide dialog gives 364, so the title box ends at 314
    // and the font button starts at 322. The buttons alone follow the dialog's height.
    const int w = width() - 2 * m;
    chkShow->setGeometry(m, m, w, 24);
    fraStyle->setGeometry(m, 38, w, 170);
    SpreadLegend->setGeometry(10, 22, w - 20, 138);
    fraTitle->setGeometry(m, 216, w, 150);
    txtTitle->setGeometry(10, 24, w - 60, 26);
    btnFont->setGeometry(w - 42, 22, 30, 30);
    lblResult->setGeometry(10, 60, w - 20, 80);
    placeButtons(m, height() - m - kButtonHeight, width() - m);
}

} // namespace appearance
