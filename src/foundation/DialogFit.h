#pragma once
// Sizes that make a window show its texts whole: the width its title needs in a title bar (the
// title in a bold form of the window's font, the window icon and the frame's buttons beside it),
// and the room a window may take on its screen.
//
// Failure: nothing here fails.

#include <QSize>

class QWidget;

// The width at which the window's title shows whole in its title bar.
int TitleBarWidth(const QWidget& window);

// The room for a window's client area on its screen (the screen's available area less a frame).
QSize ScreenRoom(const QWidget& window);
