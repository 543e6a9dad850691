/*
 * Derives the twips-to-pixel ratio from Qt's current logical dpi on every call.
 */
#include "platform/screen/Twips.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

int twipsPerPixel()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 15;
    const double dpi = screen->logicalDotsPerInch();
    if (dpi <= 0)
        return 15;
    const int t = static_cast<int>(1440.0 / dpi + 0.5);
    // Above 2880 dpi the rounding yields 0, which twipsToPixels would divide by.
    return t > 0 ? t : 15;
}

} // namespace platform
