#pragma once
// The short outline animation between the point of the last click and a dialog, when the
// dialog opens and when it closes.

#include <QPoint>
#include <QRect>

class QWidget;

// Where the user last clicked before a dialog was opened (screen pixels); the toolbar, menu and
// chart click handlers set it.
inline QPoint gLastClickPoint;

class clsWindowAnimation {
public:
    // Animates an outline from the last click point to the window's frame.
    void OpenAnimation(QWidget* window);
    // Animates the window's frame back to the last click point.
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
