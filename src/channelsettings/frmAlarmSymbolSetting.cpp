/*
 * Lets the user edit alarm symbols in a grid with one row per channel and three columns per alarm
 * level. The window's session slot holds the live values. The constructor keeps copies of them and
 * of the chart, then builds the grid and fills it from the slot. Edits stay in the grid cells
 * until Preview or OK, when they are written to the slot and the symbols are redrawn from there.
 * Restoring puts the kept copies back into the slot before the kept chart returns.
 */
#include "channelsettings/frmAlarmSymbolSetting.h"

#include "dialogbase/SettingsGridCells.h"
#include "datafiles/WindowTables.h"
#include "foundation/DialogFit.h"
#include "foundation/Language.h"
#include "foundation/clsCommon.h"
#include "platform/chart/Chart.h"
#include "platform/grid/Grid.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/TrendSession.h"
#include "trendwindow/TrendWindowApi.h"
#include "trendwindow/graph/AlarmSymbols.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

using platform::CellType;
using platform::Grid;
using platform::GridRange;

namespace {

// Symbol code of each list entry, and the language text of the entry.
constexpr int kShapeCodes[10] = {1, 2, 3, 4, 5, 6, 10, 11, 14, 15};
// Runs parallel to kShapeCodes: both arrays must keep the same order and length, since a list
// position is turned into a code by index alone. Entry 6, for example, shows text 156 and stands
// for code 10.
constexpr int kShapeTexts[10] = {22, 151, 152, 153, 154, 155, 156, 157, 158, 159};

// Levels count from 1, so level 2 has columns 4, 5 and 6. The handlers below rely on the remainder
// this gives: col % 3 is 1 for a shape, 2 for a colour and 0 for a size.
int shapeCol(int level) { return 3 * level - 2; }
int colourCol(int level) { return 3 * level - 1; }
int sizeCol(int level) { return 3 * level; }

} // namespace

// Code 14 gives entry 8. A code outside the list shows as entry 0, so applying the grid stores
// code 1 in its place.
int frmAlarmSymbolSetting::ShapeToIndex(int code)
{
    const auto it = std::find(std::begin(kShapeCodes), std::end(kShapeCodes), code);
    return it == std::end(kShapeCodes) ? 0 : int(it - std::begin(kShapeCodes));
}

// The range test keeps an index outside the list from reading past the array.
int frmAlarmSymbolSetting::IndexToShape(int index)
{
    return index >= 0 && index < 10 ? kShapeCodes[index] : 1;
}

frmAlarmSymbolSetting::frmAlarmSymbolSetting(TrendWindowApi& window, QWidget* parent)
    : SettingsDialog(window, kHelpTopic, CancelRule::RestoreAfterPreview, parent), m_w(window.session().slotNumber())
{
    setObjectName(QStringLiteral("frmAlarmSymbolSetting"));
    const TrendSlot& slot = m_window.session().slot();
    // The count bounds the grid rows and each later loop over channels, so it is limited to the
    // entries the channel table has. Zero leaves only the header row.
    m_channels = std::clamp<int>(slot.gChCount, 0, datafiles::kChannelEntries);
    // The chart, styles and switch must be kept here, before a Preview can overwrite them.
    keepChart(window.trendChart());
    m_keptStyle = slot.gAlmStyle;
    m_keptShow = slot.gAlarmSymbolOn;

    SpreadAlarm = new Grid(this);
    chkShow = new QCheckBox(this);
    Frame6 = new QFrame(this);
    Frame6->setObjectName(QStringLiteral("Frame6"));
    Frame6->setFrameShape(QFrame::Box);
    Frame6->setAutoFillBackground(true);
    Label1 = new QLabel(Frame6);
    ProgressBar1 = new QProgressBar(Frame6);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));

    connect(chkShow, &QCheckBox::clicked, this, &frmAlarmSymbolSetting::ShowClick);
    connect(SpreadAlarm, &Grid::cellChanged, this, &frmAlarmSymbolSetting::CellChanged);
    connect(SpreadAlarm, &Grid::clicked, this, &frmAlarmSymbolSetting::CellClicked);

    SetCaptions();
    SpreadAlarm->setRedraw(false);
    GridSetup();
    GridFill();
    SpreadAlarm->setRedraw(true);
    Frame6->hide();
    chkShow->setChecked(slot.gAlarmSymbolOn);
    // setChecked does not emit clicked, so the handler is called directly to bring the grid's
    // enabled state in line with the box.
    ShowClick();

    // As large as the grid's cells (within the screen) and the row of controls above it need.
    const QSize grid = SpreadAlarm->fittingSize(ScreenRoom(*this) - QSize(0, 44));
    // The sum 8 + 210 + 4 * 102 + 2 = 628 is the room the check box and four buttons take in
    // resizeEvent, and 44 is the grid's top there. Change them together.
    resize(std::max({grid.width(), 8 + 210 + 4 * 102 + 2, TitleBarWidth(*this)}), grid.height() + 44);
    finishLoad();
}

void frmAlarmSymbolSetting::SetCaptions()
{
    setWindowTitle(GetLangText(228));
    chkShow->setText(GetLangText(127));
    Label1->setText(GetLangText(96));
}

void frmAlarmSymbolSetting::GridSetup()
{
    Grid& g = *SpreadAlarm;
    g.setMaxCols(3 * kLevels);
    g.setMaxRows(m_channels);
    g.setSelectionPolicy(platform::GridSelection::Single);
    g.setUserResize(true, false);
    QStringList shapes;
    for (int text : kShapeTexts)
        shapes << GetLangText(text);
    const QString br = QStringLiteral("\r\n");
    for (int level = 1; level <= kLevels; ++level) {
        const QString alarm = GetLangText(229) + QString::number(level) + br;
        g.setText(shapeCol(level), 0, alarm + GetLangText(201));
        g.setText(colourCol(level), 0, alarm + GetLangText(28));
        g.setText(sizeCol(level), 0, alarm + GetLangText(149));
        // Without channels the headers are still written, but a block from row 1 to row 0 must not
        // be formed.
        if (m_channels < 1)
            continue;
        g.setCellType(GridRange::block(shapeCol(level), 1, shapeCol(level), m_channels), CellType::comboList(shapes));
        // A colour cell holds its value as background colour, not text, so typing is locked and
        // CellClicked changes it.
        g.setLocked(GridRange::block(colourCol(level), 1, colourCol(level), m_channels), true);
        g.setCellType(GridRange::block(sizeCol(level), 1, sizeCol(level), m_channels), CellType::integer(0, 20, true, 1, false));
    }
    const TrendSlot& slot = m_window.session().slot();
    for (int c = 1; c <= m_channels; ++c)
        g.setText(0, c, vb::Trim(slot.gFileHeader[c].Tag));
    g.setColWidth(0, 20);
    // As wide as the header, and a shape column as wide as its longest entry and the list button.
    qsizetype longest = 0;
    for (const QString& shape : shapes)
        longest = std::max(longest, shape.size());
    // A longest entry of 12 characters gives the shape columns a width of at least 16.
    for (int col = 1; col <= 3 * kLevels; ++col) {
        g.fitColWidthToText(col);
        if (col % 3 == 1)
            g.setColWidth(col, std::max(g.colWidth(col), double(longest + 4)));
    }
    g.fitRowHeightToText(0);
    if (m_channels > 0)
        g.setBorder(GridRange::block(1, 1, 3 * kLevels, m_channels), {platform::CellBorder::AllSides, 0});
}

void frmAlarmSymbolSetting::GridFill()
{
    Grid& g = *SpreadAlarm;
    const AlmStyle& style = m_window.session().slot().gAlmStyle;
    for (int c = 1; c <= m_channels; ++c) {
        for (int level = 1; level <= kLevels; ++level) {
            const size_t i = AlmStyle::index(level, c);
            g.setComboIndex(shapeCol(level), c, ShapeToIndex(style.SymbolShape[i]));
            g.setBackColor({colourCol(level), c}, platform::OleColor(style.SymbolColor[i]));
            g.setText(sizeCol(level), c, QString::number(style.SymbolSize[i]));
        }
    }
}

// The reverse of GridFill. It reads the cells even while the grid is disabled, so switching
// symbols off does not lose edited styles.
void frmAlarmSymbolSetting::GridToStyles()
{
    const Grid& g = *SpreadAlarm;
    TrendSlot& slot = m_window.session().slot();
    AlmStyle& style = slot.gAlmStyle;
    for (int c = 1; c <= m_channels; ++c) {
        for (int level = 1; level <= kLevels; ++level) {
            const size_t i = AlmStyle::index(level, c);
            style.SymbolShape[i] = int16_t(IndexToShape(g.comboIndex(shapeCol(level), c)));
            style.SymbolColor[i] = int32_t(g.backColor(colourCol(level), c));
            const QString size = g.text(sizeCol(level), c);
            // Text that is not a number, such as an empty cell, is stored as 0 and never reaches
            // CInt; 25 would be stored as 20.
            style.SymbolSize[i] = vb::IsNumeric(size) ? int16_t(std::clamp<int>(vb::CInt(size), 0, 20)) : int16_t(0);
        }
    }
    slot.gAlarmSymbolOn = chkShow->isChecked();
}

void frmAlarmSymbolSetting::Redraw()
{
    platform::chart::Chart& trend = m_window.trendChart();
    // The batch lives until the method returns, so it spans the whole symbol drawing.
    const platform::chart::ScopedBatch batch(trend);
    AlarmSymbolDraw(m_window, 1);
}

void frmAlarmSymbolSetting::ShowClick()
{
    SpreadAlarm->setEnabled(chkShow->isChecked());
    chkShow->setText(GetLangText(127));
}

void frmAlarmSymbolSetting::CellChanged(int col, int row)
{
    // Row 0 and column 0 hold headers and channel tags, not settings.
    if (row < 1 || col < 1)
        return;
    Grid& g = *SpreadAlarm;
    channelsettings::RefillEmptiedCell(g, col, row);
    if (col % 3 == 0)
        g.setForeColor({col, row}, channelsettings::kChangedText);
}

void frmAlarmSymbolSetting::CellClicked(int col, int row)
{
    if (row >= 1 && row <= m_channels && col >= 1 && col % 3 == 2)
        channelsettings::PickCellColour(*SpreadAlarm, col, row, this);
}

void frmAlarmSymbolSetting::applySettings()
{
    // The slot must be written first: the drawing call receives the window, not the grid.
    GridToStyles();
    Redraw();
}

void frmAlarmSymbolSetting::restoreSettings()
{
    TrendSlot& slot = m_window.session().slot();
    slot.gAlmStyle = m_keptStyle;
    slot.gAlarmSymbolOn = m_keptShow;
    // The kept chart holds the symbols as they were drawn before the dialog.
    putBackCharts();
}

void frmAlarmSymbolSetting::resizeEvent(QResizeEvent* event)
{
    SettingsDialog::resizeEvent(event);
    const int margin = 8;
    const int buttonWidth = 96;
    chkShow->setGeometry(margin, margin, 200, 28);
    // Right-aligns the buttons: at width 800 they start at 384. At width 500 the result would be
    // 84, so 218 applies and they run past the edge rather than cover the check box.
    int bx = std::max(margin + 210, width() - margin - 4 * (buttonWidth + 6));
    for (QPushButton* b : {&previewButton(), &okButton(), &cancelButton(), &helpButton()}) {
        b->setGeometry(bx, margin, buttonWidth, 28);
        bx += buttonWidth + 6;
    }
    const int top = margin + 36;
    // The inner limits keep the size from going negative when the dialog is lower than the
    // controls row.
    SpreadAlarm->setGeometry(QRect(QPoint(0, top), SpreadAlarm->fittingSize(QSize(std::max(width(), 0), std::max(height() - top, 0)))));
    Frame6->setGeometry((width() - 320) / 2, (height() - 80) / 2, 320, 80);
    Label1->setGeometry(10, 8, 300, 30);
    ProgressBar1->setGeometry(10, 44, 300, 22);
    Frame6->raise();
}
