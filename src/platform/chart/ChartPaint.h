#pragma once
// Drawing helpers shared by every part of the chart: pens, fills, symbols, borders and boxed
// texts, in the chart's codes.

#include "platform/chart/Chart.h"

#include <QBrush>
#include <QPen>

class QPainter;

namespace platform::chart::detail {

// A pen for a line style; Qt::NoPen for pattern 1 or width 0.
QPen linePen(const LineStyle& line);
// A brush for a fill pattern code in a colour; Qt::NoBrush for pattern 1.
QBrush fillBrush(int pattern, Rgb color);
// A symbol of the given shape code centred on a point; nothing for shape 1.
void drawSymbol(QPainter& painter, int shape, QPointF centre, int size, Rgb color);

// Width of the frame that a border of this kind draws (0 for none).
int borderThickness(const Border& border);
// Background (unless kNoColor) and border of a box.
void drawBox(QPainter& painter, const QRect& box, const Border& border, Rgb background);

// A boxed text: its outer size with padding and border, and its drawing. The text may hold
// several lines; rotation is a rotation code.
QSize textBoxSize(const QString& text, const QFont& font, int rotation, const Border& border);
void drawTextBox(QPainter& painter, const QRect& box, const QString& text, const QFont& font,
                 int rotation, const Border& border, Rgb foreground, Rgb background);

// Text with "\r\n" or "\r" line breaks turned into "\n".
QString normalisedLines(const QString& text);

} // namespace platform::chart::detail
