#include "foundation/WindowHold.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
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
    std::erase_if(heldWindows().held, [this](const HeldWindows::Held& h) { return h.hold == this; });
}

void HoldWindowsWhile(std::function<bool(const QWidget& window)> held)
{
    heldWindows().rule = std::move(held);
}
