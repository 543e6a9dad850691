#include "foundation/WindowHold.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Whether an event is the user asking a window for something: a click, a drag, a key, the wheel,
// a menu, files dragged over it or dropped, its close. (A release ends what a press began before.)
bool isUserRequest(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
        return true;
    default:
        return false;
    }
}

// Holds back the user's requests to the held windows.
class HeldWindows : public QObject {
public:
    using QObject::QObject;
    struct Held {
        const WindowHold* hold = nullptr;
        QPointer<QWidget> window;
        bool refusesClose = false;
    };
    std::vector<Held> held;
    std::function<bool(const QWidget& window)> rule;
    // Called once no shown window is held against its close.
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> waiting;

    bool closeRefused() const
    {
        if (std::any_of(held.begin(), held.end(), [](const Held& h) { return h.refusesClose && h.window && h.window->isVisible(); }))
            return true;
        if (!rule)
            return false;
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(), [this](const QWidget* w) { return w->isVisible() && rule(*w); });
    }
    // A hold went or a window hid (a progress window, which the rule follows): those waiting are
    // called in the next turn when nothing refuses a close by then.
    void lookAgain()
    {
        if (waiting.empty() || m_looking)
            return;
        m_looking = true;
        QTimer::singleShot(0, this, [this] {
            m_looking = false;
            if (waiting.empty() || closeRefused())
                return;
            auto due = std::exchange(waiting, {});
            for (auto& [context, then] : due) {
                if (context)
                    then();
            }
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && !waiting.empty() && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow())
            lookAgain();
        if (!watched->isWidgetType() || !isUserRequest(event->type()))
            return false;
        const QWidget* window = static_cast<QWidget*>(watched)->window();
        const bool close = event->type() == QEvent::Close;
        const bool refused = (rule && rule(*window)) || std::any_of(held.begin(), held.end(), [&](const Held& h) {
                                 return h.window == window && (!close || h.refusesClose);
                             });
        if (!refused)
            return false;
        // Taken and refused: a close does not close, a key that would run a shortcut runs none.
        if (event->type() == QEvent::ShortcutOverride)
            event->accept();
        else
            event->ignore();
        return true;
    }

private:
    bool m_looking = false;
};

HeldWindows& heldWindows()
{
    static QPointer<HeldWindows> held;
    if (!held) {
        held = new HeldWindows(qApp);
        qApp->installEventFilter(held);
    }
    return *held;
}

} // namespace

WindowHold::WindowHold(QWidget& window, Close close)
{
    heldWindows().held.push_back({this, &window, close == Close::Refused});
}

WindowHold::~WindowHold()
{
    HeldWindows& windows = heldWindows();
    std::erase_if(windows.held, [this](const HeldWindows::Held& h) { return h.hold == this; });
    windows.lookAgain();
}

void HoldWindowsWhile(std::function<bool(const QWidget& window)> held)
{
    heldWindows().rule = std::move(held);
}

bool WindowCloseRefused()
{
    return heldWindows().closeRefused();
}

void WhenNoCloseIsRefused(QObject* context, std::function<void()> then)
{
    HeldWindows& windows = heldWindows();
    windows.waiting.emplace_back(context, std::move(then));
    windows.lookAgain();
}
