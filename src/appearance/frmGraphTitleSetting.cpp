/*
 * Edits the titles of one chart of the window: axis titles, header and footer, with their fonts,
 * rotation and box style. KeepChartTitles reads the chart into m_kept, then ShowKeptSettings fills
 * the controls and disables those that do not apply to the chart's type, orientation or scale
 * mode. The controls themselves hold the edits: fonts live in the line edits, colours in the back
 * colour of grid cells. applySettings writes all of it to the chart, changed or not, and
 * restoreSettings puts the kept chart back.
 */
#include "appearance/frmGraphTitleSetting.h"

#include "appearance/AppearanceCells.h"
#include "dialogbase/SettingsGridCells.h"
#include "datafiles/TrendSlot.h"
#include "foundation/Language.h"
#include "foundation/ProgramIcons.h"
#include "platform/grid/Grid.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/TrendSession.h"
#include "trendwindow/TrendWindowApi.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

using platform::CellType;
using platform::Grid;
using platform::chart::Axis;
using platform::chart::AxisId;
using platform::chart::Chart;
using platform::chart::Rgb;
using platform::chart::TextArea;
namespace ChartType = platform::chart::ChartType;

namespace appearance {

// Target 1 is the bar graph; any other value falls back to 0, the trend chart.
frmGraphTitleSetting::frmGraphTitleSetting(TrendWindowApi& window, int target, QWidget* parent)
    : SettingsDialog(window, kHelpTopic, CancelRule::AlwaysRestoreOnCancel, parent), m_target(target == 1 ? 1 : 0)
{
    setObjectName(QStringLiteral("frmGraphTitleSetting"));
    setWindowTitle(GetLangText(118));
    fraAxis = new QGroupBox(GetLangText(117) + QLatin1Char(' ') + GetLangText(249), this);
    lblTimeAxis = new QLabel(GetLangText(m_target != 0 ? 295 : 31), fraAxis);
    for (int i = 0; i < 2; ++i) {
        Label1[size_t(i)] = new QLabel(GetLangText(119), fraAxis);
        Label2[size_t(i)] = new QLabel(fraAxis);
        Combo1[size_t(i)] = new QComboBox(fraAxis);
        Combo1[size_t(i)]->addItems({GetLangText(120), GetLangText(121)});
    }
    cmdAxisFont = new QPushButton(fraAxis);
    cmdAxisFont->setIcon(ProgramIcon(QStringLiteral("font")));
    lblAxisFont = new QLabel(GetLangText(191), fraAxis);
    fraHeader = new QGroupBox(GetLangText(137), this);
    fraFooter = new QGroupBox(GetLangText(138), this);
    for (int e : {EntryX, EntryY, EntryY2})
        m_boxes[size_t(e)] = new QLineEdit(fraAxis);
    m_boxes[EntryHeader] = new QLineEdit(fraHeader);
    m_boxes[EntryFooter] = new QLineEdit(fraFooter);
    cmdHeader = new QPushButton(fraHeader);
    cmdFooter = new QPushButton(fraFooter);
    for (QPushButton* b : {cmdHeader, cmdFooter}) {
        b->setIcon(ProgramIcon(QStringLiteral("font")));
        b->setToolTip(GetLangText(191));
    }
    SpreadHeaderStyle = new Grid(fraHeader);
    SpreadFooterStyle = new Grid(fraFooter);
    InitStyleGrid(*SpreadHeaderStyle);
    InitStyleGrid(*SpreadFooterStyle);
    KeepChartTitles();
    ShowKeptSettings();

    // Connected after the controls are filled, so that filling them does not reach
    // StyleCellChanged and mark cells as edited.
    for (Grid* g : {SpreadHeaderStyle, SpreadFooterStyle}) {
        connect(g, &Grid::cellChanged, this, [this, g](int c, int r) { StyleCellChanged(*g, c, r); });
        connect(g, &Grid::clicked, this, [this, g](int c, int r) { StyleCellClicked(*g, c, r); });
    }
    connect(cmdHeader, &QPushButton::clicked, this, [this] { ChooseTextBoxFont(*m_boxes[EntryHeader]); });
    connect(cmdFooter, &QPushButton::clicked, this, [this] { ChooseTextBoxFont(*m_boxes[EntryFooter]); });
    // Y and Y2 take over the font of X only when one is really chosen. Until then each axis box
    // keeps the font read from its own axis.
    connect(cmdAxisFont, &QPushButton::clicked, this, [this] {
        if (!ChooseTextBoxFont(*m_boxes[EntryX]))
            return;
        m_boxes[EntryY]->setFont(m_boxes[EntryX]->font());
        m_boxes[EntryY2]->setFont(m_boxes[EntryX]->font());
    });
    resize(560, 470);
    finishLoad();
}

Chart& frmGraphTitleSetting::chart() const
{
    return m_target == 1 ? m_window.barGraph() : m_window.trendChart();
}

// Header and footer share this layout. The colour rows are locked against typing, since their
// value is the cell's back colour, which a click changes.
void frmGraphTitleSetting::InitStyleGrid(Grid& g)
{
    g.setRedraw(false);
    InitValueGrid(g, {201, 42, 131, 132});
    g.setCellType({1, RowBorder}, CellType::comboList(BorderChoices()));
    g.setCellType({1, RowWidth}, CellType::integer(0, 20, true, 1, false));
    g.setLocked({1, RowBack}, true);
    g.setLocked({1, RowFore}, true);
    SizeValueGrid(g, 11, 11);
    g.setRedraw(true);
}

// The chart is kept in two ways: keepChart serves restoreSettings, while m_kept feeds the controls
// and supplies the rotation when a list has no selection.
void frmGraphTitleSetting::KeepChartTitles()
{
    Chart& c = chart();
    keepChart(c);
    const AxisId axes[3] = {AxisId::X, AxisId::Y, AxisId::Y2};
    const int entries[3] = {EntryX, EntryY, EntryY2};
    for (int i = 0; i < 3; ++i) {
        const Axis a = c.axis(axes[i]);
        Kept& k = m_kept[size_t(entries[i])];
        k.text = a.title();
        k.font = a.titleFont();
        k.rotation = a.titleRotation();
    }
    const TextArea boxes[2] = {c.header(), c.footer()};
    for (int i = 0; i < 2; ++i) {
        // Both boxes are reached as EntryHeader + i, here and in the other loops, so EntryFooter
        // must directly follow EntryHeader.
        Kept& k = m_kept[size_t(EntryHeader + i)];
        k.text = boxes[i].text();
        k.font = boxes[i].font();
        k.border = boxes[i].border();
        k.background = boxes[i].background();
        k.foreground = boxes[i].foreground();
        k.shown = boxes[i].isShown();
    }
}

// Made for a single run on new widgets: it disables controls but never enables them again.
void frmGraphTitleSetting::ShowKeptSettings()
{
    for (int e = 0; e < 5; ++e) {
        m_boxes[size_t(e)]->setText(m_kept[size_t(e)].text);
        m_boxes[size_t(e)]->setFont(m_kept[size_t(e)].font);
    }
    // A rotation without an entry in the list shows none and is written back as it was.
    const auto choice = [](int code) { return code == 1 || code == 2 ? code - 1 : -1; };
    // Rotation 1 selects entry 0 and rotation 2 entry 1. A rotation of 0 gives -1, an empty list,
    // and applySettings then falls back on m_kept.
    Combo1[0]->setCurrentIndex(choice(m_kept[EntryX].rotation));
    Combo1[1]->setCurrentIndex(choice(m_kept[EntryY].rotation));
    Grid* grids[2] = {SpreadHeaderStyle, SpreadFooterStyle};
    for (int i = 0; i < 2; ++i) {
        const Kept& k = m_kept[size_t(EntryHeader + i)];
        Grid& g = *grids[i];
        g.setComboIndex(1, RowBorder, BorderTypeToChoice(k.border.type));
        g.setText(1, RowWidth, QString::number(std::clamp(k.border.width, 0, 20)));
        // The cell needs a real colour, so a box without a background is shown as white.
        g.setBackColor({1, RowBack}, platform::OleColor(k.background == platform::chart::kNoColor ? 0xFFFFFFu : k.background));
        g.setBackColor({1, RowFore}, platform::OleColor(k.foreground));
    }

    Chart& c = chart();
    const bool multi = m_window.session().slot().gScaleSetting.ScaleMode == 2;
    QLineEdit* x = m_boxes[EntryX];
    QLineEdit* y = m_boxes[EntryY];
    QLineEdit* y2 = m_boxes[EntryY2];
    // A circle chart offers no axis settings, only header and footer. The disabled boxes still
    // hold the kept titles, which applySettings writes back unchanged. The return keeps the
    // orientation and scale rules below from running.
    if (c.chartGroup().chartType() == ChartType::Circle) {
        Label2[1]->setText(GetLangText(32) + QLatin1Char(' ') + GetLangText(214));
        Label2[0]->setText(GetLangText(32) + QLatin1Char(' ') + GetLangText(213));
        for (QWidget* w : std::initializer_list<QWidget*>{x, y, y2, Label1[0], Label1[1], Combo1[0], Combo1[1], Label2[0],
                                                          Label2[1], lblTimeAxis, lblAxisFont, cmdAxisFont, fraAxis})
            w->setEnabled(false);
        return;
    }
    // Label2[1] names the Y box and Label2[0] the Y2 box. A chart that is not inverted locks the
    // rotation of X, an inverted one the rotation that Y and Y2 share.
    if (!c.chartArea().isInverted()) {
        Label2[1]->setText(GetLangText(32) + QLatin1Char(' ') + GetLangText(216));
        Label2[0]->setText(GetLangText(32) + QLatin1Char(' ') + GetLangText(215));
        Label1[0]->setEnabled(false);
        Combo1[0]->setEnabled(false);
        // In scale mode 2 this orientation gives up the Y title and the inverted one the Y2 title,
        // so one of the two stays open.
        if (multi) {
            Label2[1]->setEnabled(false);
            y->setEnabled(false);
        }
    } else {
        Label2[1]->setText(GetLangText(32) + QLatin1Char(' ') + GetLangText(214));
        Label2[0]->setText(GetLangText(32) + QLatin1Char(' ') + GetLangText(213));
        Label1[1]->setEnabled(false);
        Combo1[1]->setEnabled(false);
        if (multi) {
            Label2[0]->setEnabled(false);
            y2->setEnabled(false);
        }
    }
    // Scale mode 2 fixes the X rotation at entry 1, so applySettings writes 2 whatever was kept.
    // An inverted chart then has both rotation lists disabled.
    if (multi) {
        Combo1[0]->setCurrentIndex(1);
        Label1[0]->setEnabled(false);
        Combo1[0]->setEnabled(false);
    }
}

void frmGraphTitleSetting::StyleCellChanged(Grid& g, int col, int row)
{
    if (col < 1 || row < 1)
        return;
    channelsettings::MarkCellEdited(g, col, row);
}

void frmGraphTitleSetting::StyleCellClicked(Grid& g, int col, int row)
{
    if (col > 0 && (row == RowBack || row == RowFore))
        channelsettings::PickCellColour(g, col, row, this);
}

// The line edit is where the chosen font is stored until applySettings reads it. The dialog works
// on a copy, so a false result leaves the box as it was.
bool frmGraphTitleSetting::ChooseTextBoxFont(QLineEdit& box)
{
    QFont font = box.font();
    if (!PickFont(font, this))
        return false;
    box.setFont(font);
    return true;
}

void frmGraphTitleSetting::applySettings()
{
    Chart& c = chart();
    const platform::chart::ScopedBatch batch(c);
    const auto rotation = [this](int list, int kept) {
        const int i = Combo1[size_t(list)]->currentIndex();
        return i < 0 ? kept : i + 1;
    };
    const AxisId axes[3] = {AxisId::X, AxisId::Y, AxisId::Y2};
    const int entries[3] = {EntryX, EntryY, EntryY2};
    for (int i = 0; i < 3; ++i) {
        Axis a = c.axis(axes[i]);
        a.setTitle(m_boxes[size_t(entries[i])]->text());
        a.setTitleFont(m_boxes[size_t(entries[i])]->font());
        // Y2 has no list of its own and takes the rotation chosen for Y, or the kept one of Y when
        // nothing is selected.
        a.setTitleRotation(i == 0 ? rotation(0, m_kept[EntryX].rotation) : rotation(1, m_kept[EntryY].rotation));
    }
    TextArea boxes[2] = {c.header(), c.footer()};
    Grid* grids[2] = {SpreadHeaderStyle, SpreadFooterStyle};
    for (int i = 0; i < 2; ++i) {
        // Typing into a hidden footer shows it, while clearing a shown header leaves it shown with
        // an empty text.
        const QString text = m_boxes[size_t(EntryHeader + i)]->text();
        const Grid& g = *grids[i];
        // An empty title takes no room; it keeps the flag a new chart has.
        boxes[i].setShown(!text.isEmpty() || boxes[i].isShown());
        boxes[i].setText(text);
        boxes[i].setFont(m_boxes[size_t(EntryHeader + i)]->font());
        // An empty width cell counts as 0 through Val, and a width of 35 would be cut to 20.
        boxes[i].setBorder({BorderChoiceToType(g.comboIndex(1, RowBorder)),
                            std::clamp<int>(vb::CLng(vb::Val(g.text(1, RowWidth))), 0, 20)});
        boxes[i].setBackground(Rgb(g.backColor(1, RowBack)));
        boxes[i].setForeground(Rgb(g.backColor(1, RowFore)));
    }
}

// applySettings writes only to the chart, so the window's layout is brought up to date here.
void frmGraphTitleSetting::afterPreview()
{
    m_window.relayout();
}

// This is enough because applySettings changes nothing outside the chart that KeepChartTitles
// handed to keepChart.
void frmGraphTitleSetting::restoreSettings()
{
    putBackCharts();
}

void frmGraphTitleSetting::resizeEvent(QResizeEvent* event)
{
    SettingsDialog::resizeEvent(event);
    const int m = 8;
    const int w = width() - 2 * m;
    fraAxis->setGeometry(m, m, w, 170);
    lblTimeAxis->setGeometry(10, 24, 130, 24);
    m_boxes[EntryX]->setGeometry(144, 24, 200, 24);
    Label1[0]->setGeometry(352, 24, 80, 24);
    Combo1[0]->setGeometry(434, 24, w - 444, 24);
    Label2[1]->setGeometry(10, 56, 130, 24);
    m_boxes[EntryY]->setGeometry(144, 56, 200, 24);
    Label1[1]->setGeometry(352, 56, 80, 24);
    Combo1[1]->setGeometry(434, 56, w - 444, 24);
    Label2[0]->setGeometry(10, 88, 130, 24);
    m_boxes[EntryY2]->setGeometry(144, 88, 200, 24);
    lblAxisFont->setGeometry(10, 126, 130, 30);
    cmdAxisFont->setGeometry(144, 124, 30, 30);
    // At the opening width of 560, w is 544 and half is 268: the header box spans 8 to 276 and the
    // footer box 284 to 552, which leaves the margin of 8 at the right.
    const int half = (w - m) / 2;
    fraHeader->setGeometry(m, 186, half, 230);
    fraFooter->setGeometry(2 * m + half, 186, half, 230);
    for (int i = 0; i < 2; ++i) {
        m_boxes[size_t(EntryHeader + i)]->setGeometry(10, 24, half - 60, 24);
        (i == 0 ? cmdHeader : cmdFooter)->setGeometry(half - 44, 22, 30, 30);
        (i == 0 ? SpreadHeaderStyle : SpreadFooterStyle)->setGeometry(10, 60, half - 20, 160);
    }
    // The boxes above have fixed heights and end at 186 + 230 = 416; only the buttons follow the
    // dialog's bottom edge.
    placeButtons(m, height() - m - kButtonHeight, width() - m);
}

} // namespace appearance
