#include "foundation/DialogFit.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
// The window icon, the close, minimise and maximise buttons and the gaps of a title bar.
constexpr int kTitleBarAllowance = 128;
} // namespace

int TitleBarWidth(const QWidget& window)
{
    QFont font = window.font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(window.windowTitle()) + kTitleBarAllowance;
}

QSize ScreenRoom(const QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const QSize available = screen ? screen->availableGeometry().size() : QSize(1024, 768);
    // The frame and title bar around the client area.
    return (available - QSize(16, 48)).expandedTo(QSize(200, 150));
}
