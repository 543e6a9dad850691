#include "workspace/WindowSlots.h"
#include "datafiles/TrendSlot.h"

#include "datafiles/BackupRecords.h"
#include "platform/screen/Twips.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// The loads of trend windows that run now.
int g_loadsRunning = 0;

QList<QPointer<QWidget>>& analysisWindows()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

// The edges the window manager's frame adds around a window (none before it framed the window,
// and none on platforms without frames).
QMargins frameEdges(const QWidget& window)
{
    const QRect inner = window.geometry();
    const QRect frame = window.frameGeometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

// The frame rectangle moved, and cut where it is larger, to lie wholly in the free area of the
// screen it is mostly on (the primary screen when it is on none, as after a screen was removed).
QRect onScreen(QRect frame)
{
    const QScreen* best = QGuiApplication::primaryScreen();
    qint64 bestArea = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->availableGeometry().intersected(frame);
        const qint64 area = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    if (!best)
        return frame;
    const QRect free = best->availableGeometry();
    frame.setSize(frame.size().boundedTo(free.size()).expandedTo(QSize(1, 1)));
    frame.moveLeft(std::clamp(frame.left(), free.left(), std::max(free.left(), free.right() + 1 - frame.width())));
    frame.moveTop(std::clamp(frame.top(), free.top(), std::max(free.top(), free.bottom() + 1 - frame.height())));
    return frame;
}

// Holds a restored window's frame at the rectangle restored: the frame's edges are known only
// once the window manager has framed the shown window, and the window's own area is the frame
// less those edges. Corrects the window whenever the edges it knows change, until it has been
// placed with a real frame or is hidden; the window's own moves and resizes are left alone.
class FramePlacement : public QObject {
public:
    static constexpr QLatin1StringView kName{"FramePlacement"};

    FramePlacement(QWidget& window, const QRect& frame) : QObject(&window), m_window(window), m_frame(frame)
    {
        setObjectName(kName);
        window.installEventFilter(this);
        place();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_window)
            return false;
        switch (event->type()) {
        case QEvent::Hide:
        case QEvent::Close:
            finish();
            break;
        // A window manager frames the window around its own area, which neither moves nor
        // resizes: the first paint or activation after that is the first moment the edges are
        // known.
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Paint:
        case QEvent::WindowActivate:
            place();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void place()
    {
        if (m_window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
            return;
        const QMargins edges = frameEdges(m_window);
        if (m_placed && edges == m_edges)
            return;
        m_placed = true;
        m_edges = edges;
        m_window.setGeometry(m_frame.marginsRemoved(edges));
        if (!edges.isNull())
            finish();
    }
    void finish()
    {
        m_window.removeEventFilter(this);
        deleteLater();
    }

    QWidget& m_window;
    QRect m_frame;
    QMargins m_edges;
    bool m_placed = false;
};

} // namespace

void RestoreWindowPlacement(QWidget& window, const WindBakRecord& record)
{
    // A placement still waiting for the frame gives way to this one.
    for (QObject* earlier : window.findChildren<QObject*>(FramePlacement::kName, Qt::FindDirectChildrenOnly))
        delete earlier;
    const QRect frame(platform::twipsToPixels(record.Left), platform::twipsToPixels(record.Top),
                      platform::twipsToPixels(record.Width), platform::twipsToPixels(record.Height));
    window.setWindowState(Qt::WindowNoState);
    new FramePlacement(window, onScreen(frame));
    if (record.WindowState == 2)
        window.setWindowState(Qt::WindowMaximized);
}

bool AnyWindowLoads()
{
    return g_loadsRunning > 0;
}

WindowLoadRuns::WindowLoadRuns()
{
    ++g_loadsRunning;
}

WindowLoadRuns::~WindowLoadRuns()
{
    --g_loadsRunning;
}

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
        w->setGeometry(r.marginsRemoved(frameEdges(*w)));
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
