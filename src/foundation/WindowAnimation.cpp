/*
 * Draws a moving rectangle outline between a click point and a window's frame. Opening stores the
 * point as a property on the window, and closing reads it back to run the same path in reverse.
 * Each animation gets its own outline window, which deletes itself at the end, so nothing waits
 * for it.
 */
#include "foundation/WindowAnimation.h"

#include <QGuiApplication>
#include <QPainter>
#include <QVariantAnimation>
#include <QWidget>

namespace {

// A frameless, click-through window that draws one rectangle outline and animates it.
class OutlineWindow : public QWidget {
public:
    OutlineWindow()
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowTransparentForInput)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_DeleteOnClose);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        // Inset by one pixel so that the two-pixel pen stays inside the window and is not cut off
        // at its edges.
        p.drawRect(rect().adjusted(1, 1, -1, -1));
    }
};

constexpr int kDurationMs = 180;
// The point a window was opened from, kept on the window for its close.
constexpr const char* kClickPointProperty = "plotwise.clickPoint";

} // namespace

bool clsWindowAnimation::enabled()
{
    return QGuiApplication::platformName() != QLatin1String("offscreen") &&
           QGuiApplication::platformName() != QLatin1String("minimal");
}

void clsWindowAnimation::OpenAnimation(QWidget* window, QPoint clickPoint)
{
    if (!window)
        return;
    // Stored before animate checks whether animations are enabled, so the point is kept even when
    // nothing is drawn.
    window->setProperty(kClickPointProperty, clickPoint);
    m_rect = window->frameGeometry();
    animate(PointToRect(clickPoint), m_rect);
}

void clsWindowAnimation::CloseAnimation(QWidget* window)
{
    if (!window)
        return;
    m_rect = window->frameGeometry();
    // Without a stored point the property is invalid and toPoint gives (0, 0), so the outline
    // shrinks to that corner.
    animate(m_rect, PointToRect(window->property(kClickPointProperty).toPoint()));
}

void clsWindowAnimation::animate(const QRect& from, const QRect& to)
{
    if (!enabled())
        return;
    auto* outline = new OutlineWindow();
    // As a child of the outline, the animation cannot outlive the window that its handlers move
    // and close.
    auto* animation = new QVariantAnimation(outline);
    animation->setDuration(kDurationMs);
    // One pixel is added on each side: a click point, a 1 x 1 rectangle, starts as 3 x 3.
    animation->setStartValue(from.adjusted(-1, -1, 1, 1));
    animation->setEndValue(to.adjusted(-1, -1, 1, 1));
    QObject::connect(animation, &QVariantAnimation::valueChanged, outline,
                     [outline](const QVariant& v) { outline->setGeometry(v.toRect().normalized()); });
    // Closing also frees the outline, through its WA_DeleteOnClose attribute.
    QObject::connect(animation, &QVariantAnimation::finished, outline, &QWidget::close);
    // Placed before it is shown, so that it does not first appear at a default position.
    outline->setGeometry(from.adjusted(-1, -1, 1, 1).normalized());
    outline->show();
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

clsWindowAnimation& gAnim()
{
    static clsWindowAnimation anim;
    return anim;
}
