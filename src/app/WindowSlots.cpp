/*
 * Opens trend windows in ten numbered slots and keeps a list of the analysis windows that can be
 * tiled. Opening runs in a fixed order: a slot is chosen, its group name filled in, the hand-over
 * caption set where files were selected, and the window shown last. The chosen slot travels
 * through the shared gCurWindow, while the tiling list is separate from the slots and filled by
 * registration.
 */
#include "app/WindowSlots.h"
#include "datafiles/TrendSlot.h"

#include "app/OpenFileSet.h"
#include "app/dlgSelect.h"
#include "app/frmGroupNameDialog.h"
#include "datafiles/BackupRecords.h"
#include "platform/screen/Twips.h"
#include "datafiles/WindowTables.h"
#include "foundation/Language.h"
#include "foundation/SharedState.h"
#include "trendwindow/frmScrollTime.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <QWidget>

// Which slot opened what (off by default: QT_LOGGING_RULES="plotwise.slots.info=true").
Q_LOGGING_CATEGORY(lcSlots, "plotwise.slots", QtWarningMsg)

namespace {

// Entries are QPointers, so a destroyed window turns into a null entry instead of a dangling one;
// readers have to skip nulls.
QList<QPointer<QWidget>>& analysisWindows()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

BringToFrontRequest g_bringToFront = nullptr;

// A name already there is kept; otherwise slot 3 gets language text 204 followed by "3".
void ensureGroupName(int16_t slot)
{
    QString& name = Slot(slot).gGroupName;
    if (name.isEmpty())
        name = GetLangText(204) + QString::number(slot);
}

void showSlot(int16_t slot)
{
    // With no caption nothing is handed over, so the log counts 0 files even if the open-file list
    // still holds names. That list is read from index 1.
    const int32_t count = gHandOverCaption.isEmpty() ? 0 : gOpenFileCount;
    qCInfo(lcSlots, "slot %d opens %d file(s): %s", slot, count,
           qPrintable(gOpenFileName.mid(1, count).join(QLatin1Char('|'))));
    frmScrollTime* w = TrendWindow(slot);
    w->show();
    w->raise();
}

} // namespace

int16_t FirstFreeWindowSlot()
{
    for (int16_t slot = 1; slot <= 10; ++slot) {
        if (!Slot(slot).gWinUsed)
            return slot;
    }
    return 0;
}

frmScrollTime* TrendWindow(int16_t slot)
{
    // Slots count from 1 and the array from 0, so the caller must pass 1 to 10; there is no check
    // here.
    QPointer<frmScrollTime>& w = gTrendWin[static_cast<size_t>(slot - 1)];
    if (!w)
        w = new frmScrollTime(slot);
    return w;
}

void OpenInWindow(int16_t slot)
{
    if (slot < 1 || slot > 10)
        return;
    // Set before showSlot, because the window takes the caption when it is shown.
    gHandOverCaption = HandOverCaption(false);
    gCurWindow = slot;
    ensureGroupName(slot);
    showSlot(slot);
    if (g_bringToFront)
        g_bringToFront();
}

int16_t ChooseTrendSlot()
{
    bool anyOpen = false;
    // A window that exists but is hidden does not count as open, so slot 1 can be chosen again and
    // its window reused.
    for (const QPointer<frmScrollTime>& w : gTrendWin)
        anyOpen = anyOpen || (w && w->isVisible());
    if (!anyOpen) {
        gCurWindow = 1;
        ensureGroupName(1);
        return 1;
    }
    // The user picks a free slot; a cancelled or closed dialog opens nothing.
    frmGroupNameDialog dialog;
    if (dialog.showModal() != QDialog::Accepted)
        return 0;
    // The pick is read back from gCurWindow; a value outside 1 to 10 counts as no choice.
    return gCurWindow >= 1 && gCurWindow <= 10 ? gCurWindow : int16_t(0);
}

void OpenTrendWindow()
{
    const int16_t slot = ChooseTrendSlot();
    if (slot >= 1) {
        ensureGroupName(slot);
        showSlot(slot);
    }
}

void OpenTrendWindowWithSelection()
{
    const int16_t slot = ChooseTrendSlot();
    if (slot >= 1 && RunSelectDialog(slot))
        OpenInWindow(slot);
}

void TileTrendWindows(int16_t index)
{
    const QList<QWidget*> windows = AnalysisWindows();
    if (windows.isEmpty())
        return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const int n = static_cast<int>(windows.size());
    // One window, or side by side for button 2; one above the other for button 3.
    const bool sideBySide = n == 1 ? false : index == 2;
    for (int i = 0; i < n; ++i) {
        QWidget* w = windows[i];
        if (w->isMaximized() || w->isMinimized())
            w->showNormal();
        QRect r;
        if (sideBySide) {
            // Whole-pixel division: 1000 pixels for 3 windows gives 333 each and leaves 1 pixel
            // unused at the edge.
            const int width = area.width() / n;
            r = QRect(area.left() + i * width, area.top(), width, area.height());
        } else {
            const int height = area.height() / n;
            r = QRect(area.left(), area.top() + i * height, area.width(), height);
        }
        // The frame around the window counts into its share.
        const QMargins frame(w->geometry().left() - w->frameGeometry().left(),
                             w->geometry().top() - w->frameGeometry().top(),
                             w->frameGeometry().right() - w->geometry().right(),
                             w->frameGeometry().bottom() - w->geometry().bottom());
        // setGeometry places the area inside the frame. For a share with top 0 and height 500, a
        // 30-pixel title bar and 1-pixel lower border give top 30 and height 469.
        w->setGeometry(r.marginsRemoved(frame));
    }
}

void RegisterAnalysisWindow(QWidget* window)
{
    auto& list = analysisWindows();
    // Drops the entries of destroyed windows; a null argument does only this.
    list.removeAll(nullptr);
    if (window && !list.contains(window))
        list.append(window);
}

QList<QWidget*> AnalysisWindows()
{
    QList<QWidget*> open;
    for (const QPointer<QWidget>& w : analysisWindows()) {
        if (w && w->isVisible())
            open.append(w.data());
    }
    return open;
}

void SetBringToFrontRequest(BringToFrontRequest request)
{
    g_bringToFront = request;
}

void StoreWindowPlacement(const QWidget& window, WindBakRecord& record)
{
    const Qt::WindowStates state = window.windowState();
    if (state & (Qt::WindowMinimized | Qt::WindowMaximized)) {
        // Minimised is tested first, so a maximised window that was then minimised is stored as 1.
        record.WindowState = (state & Qt::WindowMinimized) ? 1 : 2;
        return;
    }
    const QRect g = window.frameGeometry();
    record.WindowState = 0;
    record.Top = platform::pixelsToTwips(g.top());
    record.Left = platform::pixelsToTwips(g.left());
    record.Height = platform::pixelsToTwips(g.height());
    record.Width = platform::pixelsToTwips(g.width());
}
