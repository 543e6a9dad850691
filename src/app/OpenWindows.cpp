/*
 * Takes a trend window from the choice of its slot to being shown with its files. Both ways of
 * opening meet in showSlot, which hands the files over before the window appears, after
 * ensureGroupName has seen to the slot's name. Only OpenInWindow then passes the slot to the
 * registered request that brings the window forward.
 */
#include "app/OpenWindows.h"
#include "datafiles/TrendSlot.h"

#include "workspace/OpenFileSet.h"
#include "workspace/dlgSelect.h"
#include "app/frmGroupNameDialog.h"
#include "datafiles/WindowTables.h"
#include "foundation/Language.h"
#include "foundation/SharedState.h"
#include "trendwindow/TrendWindowSlot.h"
#include "trendwindow/frmScrollTime.h"

#include <QLoggingCategory>
#include <QWidget>

// Which slot opened what (off by default: QT_LOGGING_RULES="plotwise.slots.info=true").
Q_LOGGING_CATEGORY(lcSlots, "plotwise.slots", QtWarningMsg)

namespace {

BringToFrontRequest g_bringToFront = nullptr;

void ensureGroupName(int16_t slot)
{
    // A reference, so the default is stored in the slot itself and a name already there stays:
    // slot 3 without a name gets text 204 followed by "3".
    QString& name = Slot(slot).gGroupName;
    if (name.isEmpty())
        name = GetLangText(204) + QString::number(slot);
}

void showSlot(int16_t slot, const HandOver& handOver)
{
    QStringList names;
    for (const FileSetEntry& e : handOver.files.files)
        names << e.path;
    qCInfo(lcSlots, "slot %d opens %lld file(s): %s", slot, static_cast<long long>(names.size()),
           qPrintable(names.join(QLatin1Char('|'))));
    frmScrollTime* w = TrendWindow(slot);
    w->handOver(handOver);
    w->show();
    w->raise();
}

} // namespace

void OpenInWindow(int16_t slot, const FileSet& set, bool confirmed)
{
    if (slot < 1 || slot > 10)
        return;
    HandOver handOver = HandOverFor(set, false);
    handOver.confirmed = confirmed;
    // The window opens for these files: when the user declines them, it goes again.
    handOver.closesWhenDeclined = true;
    ensureGroupName(slot);
    showSlot(slot, handOver);
    if (g_bringToFront)
        g_bringToFront(slot);
}

int16_t ChooseTrendSlot()
{
    bool anyOpen = false;
    // A window that exists but is hidden does not count as open; the pointer test skips slots that
    // have no window.
    for (const QPointer<frmScrollTime>& w : gTrendWin)
        anyOpen = anyOpen || (w && w->isVisible());
    if (!anyOpen) {
        // Slot 1 is named here already, so it keeps the default name even when a selection dialog
        // that follows is cancelled.
        ensureGroupName(1);
        return 1;
    }
    // The user picks a free slot; a cancelled or closed dialog opens nothing.
    frmGroupNameDialog dialog;
    if (dialog.showModal() != QDialog::Accepted)
        return 0;
    const int16_t slot = dialog.chosenSlot();
    // A number outside 1 to 10 becomes 0, the same answer as a cancel, so callers test only for at
    // least 1.
    return slot >= 1 && slot <= 10 ? slot : int16_t(0);
}

void OpenTrendWindow(const HandOver& handOver)
{
    const int16_t slot = ChooseTrendSlot();
    if (slot >= 1) {
        ensureGroupName(slot);
        showSlot(slot, handOver);
    }
}

void OpenTrendWindowWithSelection()
{
    const int16_t slot = ChooseTrendSlot();
    if (slot < 1)
        return;
    if (const std::optional<FileSet> chosen = RunSelectDialog(slot))
        OpenInWindow(slot, *chosen, true);
}

void SetBringToFrontRequest(BringToFrontRequest request)
{
    // Replaces any earlier request; null switches the call in OpenInWindow off.
    g_bringToFront = request;
}

