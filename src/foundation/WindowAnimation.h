#pragma once
// The short outline animation between the point the user clicked to open a window and the window,
// when it opens and when it closes.

#include <QCursor>
#include <QPoint>
#include <QRect>

class QWidget;

class clsWindowAnimation {
public:
    // Animates an outline from the click point (screen pixels; by default where the pointer is
    // as the window opens, the click that opened it) to the window's frame; the window keeps the
    // point for its close.
    void OpenAnimation(QWidget* window, QPoint clickPoint = QCursor::pos());
    // Animates the window's frame back to the point it was opened from.
    void CloseAnimation(QWidget* window);

    // The frame of the last animated window (screen pixels).
    QRect lastWindowRect() const { return m_rect; }
    // Whether animations are drawn (never on the offscreen platform).
    static bool enabled();
    static QRect PointToRect(const QPoint& point) { return {point, point}; }

private:
    void animate(const QRect& from, const QRect& to);

    QRect m_rect;
};

// The shared instance.
clsWindowAnimation& gAnim();
