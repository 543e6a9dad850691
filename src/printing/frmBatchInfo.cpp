/*
 * Builds a small window around a fixed grid of batch data and prints that grid on request. The
 * constructor makes the grid, its headings and the window's size once; ShowModeless then replaces
 * only the record's texts and brings the window up, so it can be called again for another record.
 * The data file name it stores is used later by PrintBatchGrid. Mouse events of the toolbar, its
 * buttons and the label pass through one event filter, which keeps the label's hint in step with
 * the pointer.
 */
#include "printing/frmBatchInfo.h"

#include "foundation/Language.h"
#include "foundation/ProgramIcons.h"
#include "foundation/WindowAnimation.h"
#include "foundation/clsCommon.h"
#include "platform/color/OleColor.h"
#include "platform/grid/Grid.h"
#include "printing/PrintSettings.h"
#include "printing/SPRDprint.h"
#include "printing/SheetPrint.h"
#include "datafiles/clsBatchInfo.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Row 1 heads the name and lot number in row 2, and row 3 heads the batch texts in rows 4 to 13,
// which leaves room for ten.
constexpr int kRows = 13;
constexpr int kCols = 3;
} // namespace

frmBatchInfo::frmBatchInfo(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(GetLangText(420));
    // Closing only hides the window, so the same object, with its top-most choice, can be shown
    // again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menuBar = new QMenuBar(this);
    QMenu* display = menuBar->addMenu(MenuCaption(GetLangText(19), u'D'));
    mnuTopMost = display->addAction(GetLangText(20));
    mnuTopMost->setCheckable(true);
    mnuTopMost->setChecked(true);
    // setChecked does not emit triggered, so the initial tick has no effect here; showEvent
    // applies it once the window appears.
    connect(mnuTopMost, &QAction::triggered, this, [this](bool on) { setTopMost(on); });
    layout->setMenuBar(menuBar);

    stbMain = new QToolBar(this);
    stbMain->setIconSize(QSize(24, 24));
    printButton = stbMain->addAction(ProgramIcon(QStringLiteral("print")), GetLangText(386));
    connect(printButton, &QAction::triggered, this, &frmBatchInfo::PrintBatchGrid);
    stbMain->setMouseTracking(true);
    stbMain->installEventFilter(this);
    // The tool buttons exist only after the action was added, so this has to follow addAction.
    // Without mouse tracking, moves would arrive only while a mouse button is held down.
    for (QToolButton* b : stbMain->findChildren<QToolButton*>()) {
        b->setMouseTracking(true);
        b->installEventFilter(this);
    }
    layout->addWidget(stbMain);
    Label1 = new QLabel(this);
    Label1->setMouseTracking(true);
    Label1->installEventFilter(this);
    layout->addWidget(Label1);

    spdBatchInfo = new platform::Grid(this);
    spdBatchInfo->setMaxCols(kCols);
    spdBatchInfo->setMaxRows(kRows);
    spdBatchInfo->setLocked(platform::GridRange::all(), true);
    spdBatchInfo->setColWidth(1, 4);
    spdBatchInfo->setColWidth(2, 20);
    spdBatchInfo->setColWidth(3, 20);
    // Rows 1 and 3 head the columns and column 1 numbers the texts: the grid's own letters and
    // row numbers would only repeat them (on screen and on paper).
    spdBatchInfo->setColHeadersShown(false);
    spdBatchInfo->setRowHeadersShown(false);
    for (int r = 4; r <= kRows; ++r)
        spdBatchInfo->setText(1, r, QString::number(r - 3));
    layout->addWidget(spdBatchInfo, 1);
    setMouseTracking(true);

    ApplyFormFont(this);
    spdBatchInfo->setText(2, 1, GetLangText(421));
    spdBatchInfo->setText(3, 1, GetLangText(422));
    spdBatchInfo->setText(2, 3, GetLangText(118));
    spdBatchInfo->setText(3, 3, GetLangText(423));
    const platform::OleColor face = platform::syscolor::ButtonFace;
    spdBatchInfo->setBackColor(platform::GridRange::block(1, 1, 1, kRows), face);
    spdBatchInfo->setBackColor(platform::GridRange::block(1, 1, kCols, 1), face);
    spdBatchInfo->setBackColor(platform::GridRange::block(1, 3, kCols, 3), face);
    // The window fits the grid's cells.
    int cellsWidth = 0;
    for (int c = 1; c <= kCols; ++c)
        cellsWidth += spdBatchInfo->colWidthToPixels(spdBatchInfo->colWidth(c));
    int cellsHeight = 0;
    for (int r = 1; r <= kRows; ++r)
        cellsHeight += spdBatchInfo->rowHeightToPixels(spdBatchInfo->rowHeight(r));
    constexpr int kFrame = 4;
    // At least 300 pixels wide, so narrow columns do not squeeze the window; the height adds up
    // the parts stacked in the layout.
    resize(std::max(cellsWidth + kFrame, 300), menuBar->sizeHint().height() + stbMain->sizeHint().height() +
                                                   Label1->sizeHint().height() + cellsHeight + kFrame);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The screen's own left and top are added because the primary screen need not start at 0.
        // On a screen 1920 wide, a window of 400 starts 760 from the left.
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
}

void frmBatchInfo::ShowModeless(const clsBatchInfo& info, const QString& dataFile)
{
    m_dataFile = dataFile;
    // Rows of an earlier, longer record would otherwise still show their texts.
    spdBatchInfo->clearText(platform::GridRange::block(2, 2, 3, 2));
    spdBatchInfo->clearText(platform::GridRange::block(2, 4, 3, kRows));
    spdBatchInfo->setText(2, 2, info.BatchName());
    spdBatchInfo->setText(3, 2, info.LotNumber());
    // Text i goes to row 4 + i, beside its number i + 1 in column 1. An eleventh text would need
    // row 14 and is left out.
    for (int i = 0; i < info.BatchTextCount() && 4 + i <= kRows; ++i) {
        spdBatchInfo->setText(2, 4 + i, info.GetBatchTextTitle(i));
        spdBatchInfo->setText(3, 4 + i, info.GetBatchTextContext(i));
    }
    show();
    // show() does nothing for a window that is already visible, so raise() brings it forward.
    raise();
}

void frmBatchInfo::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (mnuTopMost->isChecked())
        clsCommon::SetWindowPosition(this, -1);
    gAnim().OpenAnimation(this);
}

// The animation comes first, while the window is still visible; the base class then lets the close
// go on.
void frmBatchInfo::closeEvent(QCloseEvent* event)
{
    gAnim().CloseAnimation(this);
    QWidget::closeEvent(event);
}

void frmBatchInfo::setTopMost(bool on)
{
    // -1 keeps the window above the others, -2 puts it back among them.
    clsCommon::SetWindowPosition(this, on ? -1 : -2);
}

// Only watches: each event goes on to the base class, so buttons still work normally.
bool frmBatchInfo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        if (auto* button = qobject_cast<QToolButton*>(watched))
            Label1->setText(button->defaultAction() == printButton ? GetLangText(386) : QString());
        else if (watched == stbMain) {
            const auto* move = dynamic_cast<QMouseEvent*>(event);
            // A move that a button does not take travels on to the toolbar; clearing then would
            // wipe the hint the button has just set. An Enter event is no mouse event, so `under`
            // stays null and the label is cleared.
            QWidget* under = move ? stbMain->childAt(move->position().toPoint()) : nullptr;
            if (!qobject_cast<QToolButton*>(under))
                Label1->clear();
        } else if (watched == Label1) {
            Label1->clear();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmBatchInfo::PrintBatchGrid()
{
    if (!SPRDprint::ShowPageSetup(this, false))
        return;
    // The range choice is hidden in the page set-up: the whole grid is printed.
    PrintSettings settings = gPrintSettings;
    settings.PrintRange = 0;
    PrintListSheet(*spdBatchInfo, 0, settings, m_dataFile);
}
