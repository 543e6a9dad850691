#pragma once
// Drawing helpers shared by every part of the chart: pens, fills, symbols, borders and boxed
// texts, in the chart's codes, and texts laid out once to be drawn again. Nothing here fails: a
// text that cannot be laid out so is drawn with drawText.

#include "platform/chart/Chart.h"

#include <QBrush>
#include <QPen>
#include <QRawFont>

#include <cstdint>
#include <memory>
#include <vector>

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

// A text laid out once in a font, as QPainter::drawText lays out a text it aligns in a
// rectangle each time it draws it: its lines, and the glyphs of each line with their places.
// Drawing it again only puts the glyphs on the surface, the very pixels drawText gives, where
// the painter only moves (a rotated or scaled painter draws the text with drawText). Fonts with
// a line under, over or through their text are not laid out (make gives nothing), nor texts
// drawText would take for several texts of different lengths.
class LaidOutText {
public:
    // The text as drawTextBox draws it with this rotation code (several lines for a stacked
    // one), for a painter of this layout direction.
    static std::shared_ptr<const LaidOutText> make(const QString& text, const QFont& font, int rotation,
                                                   Qt::LayoutDirection direction);
    // Draws it as drawText(area, Qt::AlignVCenter | Qt::TextDontClip | horizontal) does, with
    // `horizontal` Qt::AlignHCenter, or Qt::AlignLeft on a painter laid out left to right, in the
    // painter's pen; with `moved`, as drawText does on the painter moved by it (the painter itself
    // is not moved). With `within` (a rectangle of the painter's coordinates), only the glyphs
    // whose ink may reach into it are drawn, each whole, for a caller that shows nothing of the
    // text elsewhere; the glyphs drawn give the very pixels they give in a drawing of them all.
    // How many glyphs it handed to the painter.
    std::size_t draw(QPainter& painter, const QRectF& area, Qt::Alignment horizontal, QPointF moved = {},
                     const QRect* within = nullptr) const;
    // The memory it holds.
    std::size_t bytes() const;
    // How many glyphs it draws.
    std::size_t glyphCount() const { return m_glyphs.size(); }

private:
    // Glyphs of one font, one after the other: their places along the line, and across it
    // either one for all (ys 0) or each its own (from `ys`, in m_ys); and where the ink of any of
    // them may lie around its place (whole pixels: left, top, right, bottom).
    struct Run {
        QRawFont font;
        std::uint32_t first, count;
        std::int32_t y;
        std::uint32_t ys;
        std::int16_t ink[4];
    };
    struct Line {
        double advance;
        std::uint32_t firstRun, runs;
    };
    std::vector<quint32> m_glyphs;      // glyph indexes, line by line, run by run
    std::vector<std::int32_t> m_places; // x of each glyph, in 64ths of a pixel from the top left
    std::vector<std::int32_t> m_ys;     // y of the glyphs of runs whose glyphs stand at several
    std::vector<Run> m_runs;
    std::vector<Line> m_lines;
    double m_height = 0;
};

// A boxed text: its outer size with padding and border, and its drawing. The text may hold
// several lines; rotation is a rotation code. `laidOut`, when given, is the text laid out in
// the font with the rotation, for the painter's layout direction (LaidOutText::make).
QSize textBoxSize(const QString& text, const QFont& font, int rotation, const Border& border);
void drawTextBox(QPainter& painter, const QRect& box, const QString& text, const QFont& font,
                 int rotation, const Border& border, Rgb foreground, Rgb background,
                 const LaidOutText* laidOut = nullptr);

// Text with "\r\n" or "\r" line breaks turned into "\n".
QString normalisedLines(const QString& text);

} // namespace platform::chart::detail
