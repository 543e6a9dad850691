/*
 * Lists ten slot names in a one-column grid and reports through m_chosen which slot the user
 * picked. The constructor builds the widgets, marks the slots in use with a grey cell and fills in
 * the names. From then on that cell colour, not the slot data, tells an open slot from a free one.
 * OK and a double-click share one path, which saves every name before it looks at the active row.
 * Cancel skips that save.
 */
#include "app/frmGroupNameDialog.h"
#include "datafiles/TrendSlot.h"

#include "workspace/SettingsFiles.h"
#include "app/OpenWindows.h"
#include "datafiles/WindowTables.h"
#include "foundation/Language.h"
#include "foundation/SharedState.h"
#include "platform/grid/Grid.h"
#include "platform/screen/Twips.h"
#include "trendwindow/frmScrollTime.h"

#include <QPalette>
#include <QPushButton>
#include <QHeaderView>
#include <QTableView>

using platform::Grid;
using platform::GridRange;
using platform::twipsToPixels;

namespace {
constexpr platform::OleColor kOpenSlotBack = 0xC0C0C0;
// OLE colours keep blue in the high byte, so this is blue, not red.
constexpr platform::OleColor kEditedText = 0xFF0000;
constexpr platform::OleColor kNormalText = 0;
} // namespace

frmGroupNameDialog::frmGroupNameDialog(QWidget* parent) : ShellDialog(0, parent)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, platform::toQColor(0xE1FFFF));
    setPalette(pal);
    setAutoFillBackground(true);

    SpreadGroupName = new Grid(this);
    btnOK = new QPushButton(this);
    btnCancel = new QPushButton(this);
    connect(btnOK, &QPushButton::clicked, this, &frmGroupNameDialog::okClick);
    connect(btnCancel, &QPushButton::clicked, this, &frmGroupNameDialog::cancelClick);
    // Row 0 and column 0 are headings, so a double-click there picks nothing.
    connect(SpreadGroupName, &Grid::doubleClicked, this, [this](int col, int row) {
        if (col >= 1 && row >= 1)
            okClick();
    });
    connect(SpreadGroupName, &Grid::cellChanged, this, &frmGroupNameDialog::cellChanged);
    connect(SpreadGroupName, &Grid::editChanged, this, &frmGroupNameDialog::editChanged);

    SetDialogTexts();
    InitGroupGrid();
    FillGroupNames();
    // Tall enough for the ten rows, the header and the buttons below.
    const QTableView* view = SpreadGroupName->view();
    const int gridHeight = view->horizontalHeader()->sizeHint().height() + 10 * view->verticalHeader()->defaultSectionSize() +
                           2 * view->frameWidth() + 2;
    // The twips repeat the vertical layout of resizeEvent: 60 above the grid, 120 below it, 450
    // for the buttons and 120 under them. At 15 twips per pixel that is 4 + 8 + 30 + 8 = 50
    // pixels, which leaves the grid exactly gridHeight. Change both places together.
    resize(twipsToPixels(6000), twipsToPixels(60 + 120 + 450 + 120) + gridHeight);
    finishLoad();
}

void frmGroupNameDialog::SetDialogTexts()
{
    setWindowTitle(GetLangText(202));
    btnOK->setText(GetLangText(46));
    btnCancel->setText(GetLangText(47));
}

void frmGroupNameDialog::InitGroupGrid()
{
    Grid* g = SpreadGroupName;
    g->setMaxCols(1);
    g->setMaxRows(10);
    g->setText(1, 0, GetLangText(203));
    g->setColWidth(1, 40);
    g->setCellType({1, -1}, platform::CellType::text(kMaxNameLength));
    g->setActiveCell(1, kInitialRow);
    g->showCell(1, kInitialRow);
    for (int slot = 1; slot <= 10; ++slot) {
        if (Slot(slot).gWinUsed)
            g->setBackColor({1, slot}, kOpenSlotBack);
    }
}

void frmGroupNameDialog::FillGroupNames()
{
    for (int slot = 1; slot <= 10; ++slot) {
        const QString& title = Slot(slot).gWindowTitle;
        // A slot without a title of its own shows its group name. StoreGroupNames then writes the
        // shown text back as the title, and a cell left empty brings the group name back next
        // time.
        SpreadGroupName->setText(1, slot, title.isEmpty() ? Slot(slot).gGroupName : title);
    }
}

void frmGroupNameDialog::StoreGroupNames()
{
    for (int slot = 1; slot <= 10; ++slot)
        Slot(slot).gWindowTitle = SpreadGroupName->text(1, slot);
    SaveGroupNames(1);
}

bool frmGroupNameDialog::isOpenSlotRow(int row) const
{
    // Works only while nothing else recolours the cells' background; edits change just the text
    // colour.
    return SpreadGroupName->sheet().backColor(1, row) == kOpenSlotBack;
}

void frmGroupNameDialog::okClick()
{
    // Cleared first, so a refused row leaves 0 and not an earlier pick. The names are already
    // saved when an open slot's row is refused and the dialog stays up.
    m_chosen = 0;
    StoreGroupNames();
    const int row = SpreadGroupName->activeRow();
    if (row < 1 || row > 10 || isOpenSlotRow(row))
        return;
    m_chosen = static_cast<int16_t>(row);
    accept();
}

void frmGroupNameDialog::cancelClick()
{
    m_chosen = kInitialRow;
    reject();
}

void frmGroupNameDialog::cellChanged(int col, int row)
{
    SpreadGroupName->setForeColor({col, row}, kNormalText);
}

void frmGroupNameDialog::editChanged(int col, int row)
{
    if (row >= 1 && row <= 10 && isOpenSlotRow(row)) {
        // Rows count from 1 and gTrendWin from 0, so row 10 is entry 9. The range check above must
        // come first, and the entry may be null.
        if (frmScrollTime* w = gTrendWin[static_cast<size_t>(row - 1)])
            w->setWindowTitle(SpreadGroupName->text(col, row));
    }
    SpreadGroupName->setForeColor({col, row}, kEditedText);
}

void frmGroupNameDialog::resizeEvent(QResizeEvent* event)
{
    ShellDialog::resizeEvent(event);
    const int margin = twipsToPixels(120);
    const QSize button(twipsToPixels(1200), twipsToPixels(450));
    btnCancel->setGeometry(width() - margin - button.width(), height() - margin - button.height(), button.width(),
                           button.height());
    btnOK->setGeometry(btnCancel->x() - margin - button.width(), btnCancel->y(), button.width(), button.height());
    // At 15 twips per pixel a 400-pixel dialog leaves 384 between the margins; the cap of 360 wins
    // and the grid starts at x = 20.
    const int gridWidth = qMin(width() - 2 * margin, twipsToPixels(5400));
    const int top = twipsToPixels(60);
    SpreadGroupName->setGeometry((width() - gridWidth) / 2, top, gridWidth, btnCancel->y() - margin - top);
    // The one column fills the grid beside the row numbers.
    const int rowHeaders = SpreadGroupName->view()->verticalHeader()->sizeHint().width();
    // Column widths are set in characters, so pixels are divided by one character's width, held at
    // 1 or more to avoid dividing by zero.
    const int charPixels = qMax(1, SpreadGroupName->colWidthToPixels(1.0));
    SpreadGroupName->setColWidth(1, double(gridWidth - rowHeaders - 4 * SpreadGroupName->view()->frameWidth()) / charPixels);
}
