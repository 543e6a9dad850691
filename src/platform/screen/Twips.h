#pragma once
// Window geometry in twips (1/1440 inch) as the program's layouts are given, converted to
// device-independent pixels of the screen (15 twips a pixel at 96 dpi).

#include <QPoint>
#include <QRect>
#include <QSize>

namespace platform {

// Twips per pixel of the primary screen (1440 / logical dpi); 15 when there is no screen.
int twipsPerPixel();

inline int twipsToPixels(int twips)
{
    const int t = twipsPerPixel();
    return (twips + (twips >= 0 ? t / 2 : -t / 2)) / t;
}
inline int pixelsToTwips(int pixels) { return pixels * twipsPerPixel(); }

inline QRect twipsRect(int left, int top, int width, int height)
{
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

} // namespace platform
