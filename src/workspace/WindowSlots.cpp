#include "workspace/WindowSlots.h"
#include "datafiles/TrendSlot.h"

#include "datafiles/BackupRecords.h"
#include "platform/screen/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

QList<QPointer<QWidget>>& analysisWindows()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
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
        w->setGeometry(r.marginsRemoved(frame));
    }
}

void RegisterAnalysisWindow(QWidget* window)
{
    auto& list = analysisWindows();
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

void StoreWindowPlacement(const QWidget& window, WindBakRecord& record)
{
    const Qt::WindowStates state = window.windowState();
    if (state & (Qt::WindowMinimized | Qt::WindowMaximized)) {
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
