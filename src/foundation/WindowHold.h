#pragma once
// A window held while a step that runs the event loop works for it (a load, a save, a print, a
// picture drawn over turns, a search, a transfer): from the step's first turn to its end the
// user's clicks, keys, wheel turns, menus and files dragged over it or dropped do not reach the
// window, so nothing the user does leaves the step working for a window that changed meanwhile.
// The window still repaints, and the other windows answer. Its close is refused too where the
// hold says so; otherwise whether it closes is the window's own to decide (one that stops the
// step and closes after it).
//
// Failures: none. A window that goes while it is held is let go.

#include <functional>

class QObject;
class QWidget;

class WindowHold {
public:
    enum class Close { Its, Refused };
    explicit WindowHold(QWidget& window, Close close = Close::Its);
    ~WindowHold();
    WindowHold(const WindowHold&) = delete;
    WindowHold& operator=(const WindowHold&) = delete;
};

// A rule by which more windows are held, their close refused too, asked at each request of the
// user (the trend windows whose progress window shows); one rule, set once.
void HoldWindowsWhile(std::function<bool(const QWidget& window)> held);

// Whether a shown window is held against its close now (by a hold that refuses it, or the rule).
bool WindowCloseRefused();
// Calls `then` on the user-interface thread, in a later turn of the event loop, once no shown
// window is held against its close (in the next turn when none is); not when `context` went
// meanwhile. A step that holds a window anew after that is the caller's to ask about again.
void WhenNoCloseIsRefused(QObject* context, std::function<void()> then);
