#pragma once
// Colours as the program's records and settings hold them: a 32-bit value 0x00BBGGRR (red in
// the low byte), or a system colour 0x800000nn that names a colour of the desktop's palette by
// its platform index nn (15 the face of buttons, 5 the background of windows, ...). Controls keep
// a colour as it was given, system colours included, so that a value read back can be stored
// again unchanged; they turn it into a QColor only to paint.

#include <QColor>
#include <QPalette>
#include <cstdint>

namespace platform {

using OleColor = uint32_t;

// RGB(r, g, b) as the records write it: red in the low byte.
constexpr OleColor RGB(int r, int g, int b)
{
    return static_cast<OleColor>(r & 0xFF) | (static_cast<OleColor>(g & 0xFF) << 8) |
           (static_cast<OleColor>(b & 0xFF) << 16);
}

constexpr bool isSystemColor(OleColor c) { return (c & 0xFF000000u) == 0x80000000u; }

// The system colours the program uses by name.
namespace syscolor {
inline constexpr OleColor ScrollBar = 0x80000000u;
inline constexpr OleColor Menu = 0x80000004u;
inline constexpr OleColor Window = 0x80000005u;
inline constexpr OleColor WindowText = 0x80000008u;
inline constexpr OleColor AppWorkspace = 0x8000000Cu;
inline constexpr OleColor Highlight = 0x8000000Du;
inline constexpr OleColor HighlightText = 0x8000000Eu;
inline constexpr OleColor ButtonFace = 0x8000000Fu;
inline constexpr OleColor ButtonShadow = 0x80000010u;
inline constexpr OleColor GrayText = 0x80000011u;
inline constexpr OleColor ButtonText = 0x80000012u;
inline constexpr OleColor ButtonHighlight = 0x80000014u;
inline constexpr OleColor InfoText = 0x80000017u;
inline constexpr OleColor InfoBackground = 0x80000018u;
} // namespace syscolor

// The colour to paint with: RGB values as they are (the high byte ignored unless it marks a
// system colour); system colours from the palette's matching role (an unknown index gives the
// window colour).
QColor toQColor(OleColor color, const QPalette& palette = QPalette());

// The RGB value of a colour (alpha dropped).
inline OleColor fromQColor(const QColor& color) { return RGB(color.red(), color.green(), color.blue()); }

} // namespace platform
