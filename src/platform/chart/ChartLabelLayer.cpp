#include "platform/chart/ChartLabelLayer.h"

#include "platform/chart/ChartPaint.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace platform::chart::detail {

namespace {

// The padding of a label's text inside its border, as textBoxSize leaves it.
constexpr double kTextPadX = 3.0;
constexpr double kTextPadY = 1.0;

QFont resolvedFont(const QFont& font, const QFont& chartFont)
{
    return font.family().isEmpty() ? chartFont : font;
}

bool unrotated(int rotation)
{
    return rotation != Rotation::Rotate90 && rotation != Rotation::Rotate270 && rotation != Rotation::Rotate180 &&
           rotation != Rotation::Stacked;
}

// Characters whose glyph is their own (no shaping joins or moves them), so that the ink of a
// text of them lies within the ink of its characters set side by side: Latin, the mark of a
// comment, CJK and Hangul.
bool plainCharacter(char16_t c)
{
    return c == u'\t' || (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0x24F) || c == 0x25BC ||
           (c >= 0x3000 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

// Where the ink of a character lies from its origin on the baseline (y downwards).
struct CharInk {
    double left = 0, right = 0, top = 0, bottom = 0, advance = 0;
};

class FontInk {
public:
    explicit FontInk(const QFont& font) : m_metrics(font) {}
    double ascent() const { return m_metrics.ascent(); }
    const CharInk& of(char16_t c)
    {
        if (c == u'\t')
            c = u' '; // drawn as a blank
        if (c < m_ascii.size()) {
            if (!m_asciiKnown[c]) {
                m_ascii[c] = measure(c);
                m_asciiKnown[c] = true;
            }
            return m_ascii[c];
        }
        auto it = m_other.find(c);
        if (it == m_other.end())
            it = m_other.insert(c, measure(c));
        return *it;
    }

private:
    CharInk measure(char16_t c) const
    {
        const QRectF ink = m_metrics.boundingRect(QChar(c));
        return {ink.left(), ink.right(), ink.top(), ink.bottom(), m_metrics.horizontalAdvance(QChar(c))};
    }
    QFontMetricsF m_metrics;
    std::array<CharInk, 128> m_ascii{};
    std::array<bool, 128> m_asciiKnown{};
    QHash<char16_t, CharInk> m_other;
};

// The ink of the characters of the fonts labels were measured in (the user-interface thread
// measures them all). Kept for the run of the program, never torn down with it, so that no font
// outlives the application object that fonts need.
FontInk& fontInk(const QFont& font)
{
    static auto* fonts = new QHash<QFont, std::shared_ptr<FontInk>>;
    auto it = fonts->find(font);
    if (it != fonts->end())
        return **it;
    if (fonts->size() >= 64)
        fonts->clear();
    return **fonts->insert(font, std::make_shared<FontInk>(font));
}

// How far beyond the box the ink of an unrotated single line of plain characters may reach:
// the line stands centred in the box with the padding at each side (its width rounded up), each
// character's ink around its place, with a pixel to spare each way and two more at the right for
// kerning. Nothing is known of other texts.
void findInk(const LabelModel& l, const QFont& font, LabelMeasure& m)
{
    m.inkKnown = false;
    m.ink = {};
    if (!unrotated(l.rotation))
        return;
    const QString text = normalisedLines(l.text);
    if (text.isEmpty()) {
        m.inkKnown = true;
        return;
    }
    FontInk& metrics = fontInk(font);
    double left = 0, overRight = 0, top = 0, bottom = 0;
    for (const QChar ch : text) {
        if (!plainCharacter(ch.unicode()))
            return;
        const CharInk& c = metrics.of(ch.unicode());
        left = std::min(left, c.left);
        overRight = std::max(overRight, c.right - c.advance);
        top = std::min(top, c.top);
        bottom = std::max(bottom, c.bottom);
    }
    const int b = borderThickness(l.border);
    QRectF inner = QRectF(0, 0, m.size.width(), m.size.height()).adjusted(b, b, -b, -b);
    if (l.border.type == BorderType::Shadow)
        inner.adjust(0, 0, -(b - 1), -(b - 1));
    const double baseline = inner.top() + kTextPadY + metrics.ascent();
    const double inkLeft = inner.left() + kTextPadX + left - 1.0;
    const double inkRight = inner.right() - kTextPadX + overRight + 3.0;
    const double inkTop = baseline + top - 1.0;
    const double inkBottom = baseline + 0.5 + bottom + 1.0;
    m.ink = QMargins(std::max(0, int(std::ceil(-inkLeft))), std::max(0, int(std::ceil(-inkTop))),
                     std::max(0, int(std::ceil(inkRight)) - m.size.width()),
                     std::max(0, int(std::ceil(inkBottom)) - m.size.height()));
    m.textInk = QRect(QPoint(int(std::floor(inkLeft)), int(std::floor(inkTop))),
                      QPoint(int(std::ceil(inkRight)) - 1, int(std::ceil(inkBottom)) - 1));
    m.inkKnown = true;
}

// A line of text wider than any plot shows: an unrotated single line of plain characters of
// more than kLongLineChars characters whose advances add up to kLongLinePixels and more. A
// comment may hold thousands of characters, and measuring them as a line is laid out costs a
// millisecond a label: such a line's width is the sum of its characters' advances (what the
// line's layout would add or take between some of them lies far beyond any plot), its height
// that of its first characters as a line, and it is drawn from the start of its box as far as
// the surface reaches.
constexpr qsizetype kLongLineChars = 256;
constexpr double kLongLinePixels = 4096.0;
constexpr qsizetype kLongLineMeasured = 64;

// The box size of a long line (see above); nothing for another text.
std::optional<QSize> longLineSize(const LabelModel& l, const QString& text, const QFont& font)
{
    if (!unrotated(l.rotation) || text.size() <= kLongLineChars)
        return std::nullopt;
    FontInk& metrics = fontInk(font);
    double width = 0;
    for (const QChar c : text) {
        if (!plainCharacter(c.unicode()))
            return std::nullopt;
        width += metrics.of(c.unicode()).advance;
    }
    if (width < kLongLinePixels)
        return std::nullopt; // not that wide: measured as any text
    const QSize start = textBoxSize(text.left(kLongLineMeasured), font, l.rotation, l.border);
    const int b = borderThickness(l.border);
    return QSize(int(std::ceil(width)) + 2 * int(kTextPadX) + 2 * b, start.height());
}

// The looks measured last, so that the many labels of one look (the marks of a window's notes)
// are measured once. Kept for the run of the program, never torn down with it (as fontInk).
class RecentLooks {
public:
    static RecentLooks& instance()
    {
        static auto* looks = new RecentLooks;
        return *looks;
    }
    const LabelMeasure* find(const LabelModel& l, const QFont& font) const
    {
        for (const Look& r : m_looks) {
            if (r.measure.size.isValid() && r.text == l.text && r.rotation == l.rotation && r.border == l.border &&
                r.font == font)
                return &r.measure;
        }
        return nullptr;
    }
    void keep(const LabelModel& l, const QFont& font, const LabelMeasure& m)
    {
        m_looks[m_next] = {l.text, font, l.rotation, l.border, m};
        m_next = (m_next + 1) % m_looks.size();
    }

private:
    struct Look {
        QString text;
        QFont font;
        int rotation = 0;
        Border border;
        LabelMeasure measure;
    };
    std::array<Look, 8> m_looks;
    size_t m_next = 0;
};

// The label's measure: kept in the label when it names its own font.
LabelMeasure measureOf(const LabelModel& l, const QFont& font)
{
    if (l.measured.size.isValid())
        return l.measured;
    if (const LabelMeasure* known = RecentLooks::instance().find(l, font)) {
        if (!l.font.family().isEmpty())
            l.measured = *known;
        return *known;
    }
    LabelMeasure m;
    const QString text = normalisedLines(l.text);
    if (const std::optional<QSize> size = longLineSize(l, text, font)) {
        m.size = *size;
        m.longLine = true;
    } else {
        m.size = textBoxSize(l.text, font, l.rotation, l.border);
    }
    findInk(l, font, m);
    m.lookKey = qHashMulti(0, l.text, font, l.rotation, l.border.type, l.border.width);
    RecentLooks::instance().keep(l, font, m);
    if (!l.font.family().isEmpty())
        l.measured = m;
    return m;
}

// The point a label of data stands on, in data coordinates; nothing when it has none.
std::optional<QPointF> dataPoint(const Model& m, const LabelModel& l)
{
    double x = l.attachX, y = l.attachY;
    if (l.attachMethod == AttachMethod::DataIndex) {
        const int s = l.attachSeries - 1, i = l.attachPoint - 1;
        if (s < 0 || s >= int(m.group.series.size()) || i < 0 || i >= m.group.series[size_t(s)].data.count())
            return std::nullopt;
        x = pointX(m, s, i);
        y = m.group.series[size_t(s)].data.y(i);
    }
    if (isHole(x) || isHole(y))
        return std::nullopt;
    return QPointF(x, y);
}

} // namespace

// Pixels of a surface that later drawing paints over opaquely, row by row.
class LabelCoverage {
public:
    // Starts over with nothing covered on `area` (the memory of the last use is kept).
    void reset(const QRect& area)
    {
        m_area = area;
        m_words = (std::max(area.width(), 0) + 63) / 64;
        m_bits.assign(size_t(m_words) * size_t(std::max(area.height(), 0)), 0);
    }

    // Whether every pixel of r that lies on the surface is covered (pixels off it never show).
    bool covers(const QRect& r) const
    {
        const QRect v = r.intersected(m_area);
        if (v.isEmpty())
            return true;
        const int x0 = v.left() - m_area.left(), x1 = v.right() - m_area.left();
        for (int y = v.top(); y <= v.bottom(); ++y) {
            const std::uint64_t* row = m_bits.data() + size_t(y - m_area.top()) * size_t(m_words);
            for (int w = x0 / 64; w <= x1 / 64; ++w) {
                const std::uint64_t mask = wordMask(w, x0, x1);
                if ((row[w] & mask) != mask)
                    return false;
            }
        }
        return true;
    }

    // The bounding rectangle of the pixels of r on the surface that are not covered; empty when
    // there are none.
    QRect uncovered(const QRect& r) const
    {
        const QRect v = r.intersected(m_area);
        if (v.isEmpty())
            return {};
        const Words span(v, m_area);
        const auto row = [&](int y) { return m_bits.data() + size_t(y - m_area.top()) * size_t(m_words); };
        // Whether the row has a pixel that is not covered, and its first and last.
        int first = 0, last = 0;
        const auto open = [&](const std::uint64_t* bits) {
            int w = span.first;
            std::uint64_t free = ~bits[w] & span.mask(w);
            while (!free && w < span.last) {
                ++w;
                free = ~bits[w] & span.mask(w);
            }
            if (!free)
                return false;
            first = w * 64 + std::countr_zero(free);
            w = span.last;
            free = ~bits[w] & span.mask(w);
            while (!free) {
                --w;
                free = ~bits[w] & span.mask(w);
            }
            last = w * 64 + 63 - std::countl_zero(free);
            return true;
        };
        int left = span.x1 + 1, right = -1, top = -1, bottom = -1;
        for (int y = v.top(); y <= v.bottom(); ++y) {
            if (!open(row(y)))
                continue;
            left = std::min(left, first);
            right = std::max(right, last);
            if (top < 0)
                top = y;
            bottom = y;
            if (left == span.x0 && right == span.x1) {
                // As wide as it can be: only its last row is left to find.
                for (int b = v.bottom(); b > y; --b) {
                    if (open(row(b))) {
                        bottom = b;
                        break;
                    }
                }
                break;
            }
        }
        if (top < 0)
            return {};
        return QRect(QPoint(left + m_area.left(), top), QPoint(right + m_area.left(), bottom));
    }

    void add(const QRect& r)
    {
        const QRect v = r.intersected(m_area);
        if (v.isEmpty())
            return;
        const Words span(v, m_area);
        std::uint64_t* bits = m_bits.data() + size_t(v.top() - m_area.top()) * size_t(m_words);
        for (int y = v.top(); y <= v.bottom(); ++y, bits += m_words) {
            for (int w = span.first; w <= span.last; ++w)
                bits[w] |= span.mask(w);
        }
    }

private:
    // The bits of word w that lie in x0..x1.
    static std::uint64_t wordMask(int w, int x0, int x1)
    {
        const int lo = std::max(x0 - w * 64, 0), hi = std::min(x1 - w * 64, 63);
        const std::uint64_t upTo = hi == 63 ? ~std::uint64_t(0) : ((std::uint64_t(1) << (hi + 1)) - 1);
        return upTo & ~((std::uint64_t(1) << lo) - 1);
    }

    // The columns x0..x1 of a part of the surface (from its left), the words of a row they take
    // and the bits of those words, the same in every row.
    struct Words {
        Words(const QRect& part, const QRect& area)
            : x0(part.left() - area.left()), x1(part.right() - area.left()), first(x0 / 64), last(x1 / 64),
              firstBits(wordMask(first, x0, x1)), lastBits(wordMask(last, x0, x1))
        {
        }
        std::uint64_t mask(int w) const
        {
            return w == first ? firstBits : w == last ? lastBits : ~std::uint64_t(0);
        }
        int x0, x1, first, last;
        std::uint64_t firstBits, lastBits;
    };

    QRect m_area;
    int m_words = 0;
    std::vector<std::uint64_t> m_bits;
};

namespace {

// The pixels of its box that a label paints opaquely whatever lies under it: its background, and
// the frame of a plain, raised or lowered border (its lines are whole pixels in opaque colours).
void addOpaque(LabelCoverage& coverage, const LabelModel& l, const QRect& box)
{
    if (l.background != kNoColor && l.border.type != BorderType::Shadow)
        coverage.add(box);
    switch (l.border.type) {
    case BorderType::Plain:
    case BorderType::Raised:
    case BorderType::Lowered: {
        // The rings of the frame, from the outside in, while they are not empty.
        const int w = std::clamp(l.border.width, 1, 100);
        int depth = 0;
        while (depth < w && box.width() - 2 * depth > 0 && box.height() - 2 * depth > 0)
            ++depth;
        coverage.add(QRect(box.left(), box.top(), box.width(), depth));
        coverage.add(QRect(box.left(), box.bottom() - depth + 1, box.width(), depth));
        coverage.add(QRect(box.left(), box.top(), depth, box.height()));
        coverage.add(QRect(box.right() - depth + 1, box.top(), depth, box.height()));
        break;
    }
    default: break;
    }
}

} // namespace

namespace {

// Draws an unrotated label with no border or a plain, raised or lowered one on a pixel-exact
// surface, pixel for pixel as drawTextBox draws it, with fewer changes of the painter's state:
// the frame's lines are filled rectangles (the very pixels the lines cover), the font and pen are
// set only when they change (the caller keeps the painter's font and pen and gives them back),
// and a laid-out text is put where drawTextBox would draw it without moving the painter. Without
// its text where the caller clips the text away, and from its text laid out where the caller
// gives that. Where the caller gives the part of it that shows (`shows`: what it paints elsewhere
// is painted over), only that part of its background and frame is filled and only the glyphs of
// its laid-out text that may reach into it are drawn. `glyphs`, when given, counts the glyphs of
// the laid-out text handed to the painter. False for other labels.
bool drawPlainLabel(QPainter& painter, const QRect& box, const LabelModel& l, const QFont& font, bool withText,
                    const LaidOutText* laidOut = nullptr, const QRect* shows = nullptr, std::int64_t* glyphs = nullptr)
{
    QColor topLeft, bottomRight;
    switch (l.border.type) {
    case BorderType::None: break;
    case BorderType::Plain: topLeft = bottomRight = QColor(0, 0, 0); break;
    case BorderType::Raised: topLeft = QColor(255, 255, 255), bottomRight = QColor(96, 96, 96); break;
    case BorderType::Lowered: topLeft = QColor(96, 96, 96), bottomRight = QColor(255, 255, 255); break;
    default: return false;
    }
    if (!unrotated(l.rotation) || box.isEmpty())
        return false;
    const auto fill = [&](const QRect& r, const QColor& colour) {
        const QRect part = shows ? r & *shows : r;
        if (!part.isEmpty())
            painter.fillRect(part, colour);
    };
    if (l.background != kNoColor)
        fill(box, toQColor(l.background));
    if (l.border.type != BorderType::None) {
        const int w = std::clamp(l.border.width, 1, 100);
        for (int i = 0; i < w; ++i) {
            const QRect r = box.adjusted(i, i, -i, -i);
            if (r.width() <= 0 || r.height() <= 0)
                break;
            fill(QRect(r.left(), r.top(), r.width(), 1), topLeft);
            fill(QRect(r.left(), r.top(), 1, r.height()), topLeft);
            fill(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
            fill(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
        }
    }
    if (!withText || l.text.isEmpty())
        return true;
    const int b = borderThickness(l.border);
    const QRect inner = box.adjusted(b, b, -b, -b);
    const QColor ink = toQColor(l.foreground == kNoColor ? 0 : l.foreground);
    if (painter.pen().color() != ink || painter.pen().style() != Qt::SolidLine)
        painter.setPen(ink);
    // Centred as drawTextBox centres it: in the inner box about its centre.
    const QPointF centre = QRectF(inner).center();
    const QSizeF size = inner.size();
    const QRectF area(-size.width() / 2, -size.height() / 2, size.width(), size.height());
    if (laidOut) {
        const std::size_t drawn = laidOut->draw(painter, area, Qt::AlignHCenter, centre, shows);
        if (glyphs)
            *glyphs += std::int64_t(drawn);
    } else {
        if (painter.font() != font)
            painter.setFont(font);
        const QTransform at = painter.worldTransform();
        painter.translate(centre);
        painter.drawText(area, Qt::AlignCenter | Qt::TextDontClip, normalisedLines(l.text));
        painter.setWorldTransform(at);
    }
    return true;
}

// The inside of a long line's box, where its text is drawn.
QRect longLineInner(const QRect& box, const LabelModel& l)
{
    const int b = borderThickness(l.border);
    QRect inner = box.adjusted(b, b, -b, -b);
    if (l.border.type == BorderType::Shadow)
        inner.adjust(0, 0, -(b - 1), -(b - 1));
    return inner;
}

// How many characters of a long line's text (see longLineSize) are drawn: from the start of its
// box (the padding in) as far as `right`, the surface's right edge, and a little beyond. What
// lies beyond them no surface shows, so that drawing more of the text gives the same pixels.
qsizetype longLineShown(const QRect& box, const LabelModel& l, const QString& text, const QFont& font, double right)
{
    FontInk& metrics = fontInk(font);
    const double reach = right + 2 * QFontMetricsF(font).height();
    double x = longLineInner(box, l).x() + kTextPadX;
    qsizetype n = 0;
    while (n < text.size() && x <= reach)
        x += metrics.of(text[n++].unicode()).advance;
    return std::min(text.size(), n + 16);
}

// Draws a long line's label: its box as drawTextBox draws it, and the first `shown` characters
// of its text from the start of the box, or its text as far as `laidOut` holds it (at least as
// many characters); the glyphs of `laidOut` it handed to the painter.
std::size_t drawLongLine(QPainter& painter, const QRect& box, const LabelModel& l, const QFont& font, const QString& text,
                         qsizetype shown, const LaidOutText* laidOut)
{
    std::size_t glyphs = 0;
    drawBox(painter, box, l.border, l.background);
    const QRect inner = longLineInner(box, l);
    const QRectF area(inner.x() + kTextPadX, inner.y(), 1.0e7, inner.height());
    painter.save();
    painter.setPen(toQColor(l.foreground == kNoColor ? 0 : l.foreground));
    if (laidOut) {
        glyphs = laidOut->draw(painter, area, Qt::AlignLeft);
    } else {
        painter.setFont(font);
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, text.left(shown));
    }
    painter.restore();
    return glyphs;
}

} // namespace

// A look of a label: everything its pixels in its box depend on.
struct LabelLook {
    std::size_t key = 0; // LabelMeasure::lookKey
    QString text;
    QFont font;
    int rotation = 0;
    Border border;
    Rgb foreground = 0, background = 0;
    QSize size;
    // Labels of one look mostly share their text and font, which are then compared at no cost.
    friend bool operator==(const LabelLook& a, const LabelLook& b)
    {
        return a.key == b.key && a.rotation == b.rotation && a.border == b.border && a.foreground == b.foreground &&
               a.background == b.background && a.size == b.size &&
               ((a.text.constData() == b.text.constData() && a.text.size() == b.text.size()) || a.text == b.text) &&
               (a.font.isCopyOf(b.font) || a.font == b.font);
    }
};

struct LabelLookHash {
    size_t operator()(const LabelLook& k) const
    {
        return qHashMulti(k.key, k.foreground, k.background, k.size.width(), k.size.height());
    }
};

struct LabelLookPicture {
    QImage image;  // the box with the ink's margins around it; none where it would not give the very pixels
    QPoint offset; // where the box's top left lies in it
    std::uint64_t lastPass = 0;
};

namespace {

// The pixel a drawn label stands at: its pixel, or its data point's while that lies on the plot;
// nothing for a label that is not drawn.
std::optional<QPointF> standsAt(const Model& m, const LabelModel& l, const Projection& proj)
{
    if (!l.shown || l.batched)
        return std::nullopt;
    if (l.attachMethod == AttachMethod::Pixel)
        return QPointF(l.attachPixel);
    const std::optional<QPointF> point = dataPoint(m, l);
    if (!point)
        return std::nullopt;
    const QPointF at = proj.toPixel(point->x(), point->y());
    if (!proj.plot.adjusted(-0.5, -0.5, 1.5, 1.5).contains(at))
        return std::nullopt;
    return at;
}

// The box of a label of this size standing at `at`.
QRect placedBox(const LabelModel& l, QPointF at, QSize size, const Projection& proj)
{
    int anchor = l.anchor;
    const int off = std::clamp(l.offset, -10000, 10000);
    auto place = [&](int a) {
        double left = at.x() - size.width() / 2.0, top = at.y() - size.height() / 2.0;
        if (a & Anchor::East)
            left = at.x() + off;
        else if (a & Anchor::West)
            left = at.x() - off - size.width();
        if (a & Anchor::North)
            top = at.y() - off - size.height();
        else if (a & Anchor::South)
            top = at.y() + off;
        return QRect(QPoint(int(std::lround(left)), int(std::lround(top))), size);
    };
    if (anchor == Anchor::Automatic) {
        anchor = Anchor::NorthEast;
        QRect r = place(anchor);
        if (r.right() > proj.plot.right())
            anchor = (anchor & ~Anchor::East) | Anchor::West;
        if (r.top() < proj.plot.top())
            anchor = (anchor & ~Anchor::North) | Anchor::South;
    }
    QRect box = place(anchor);
    if (l.attachMethod != AttachMethod::Pixel) {
        // A label of a data point stays inside the plot: near an edge it moves in as far as it
        // must (a label larger than the plot keeps its left or top edge on the plot's).
        const QRect plot = proj.plot.toAlignedRect();
        box.moveLeft(std::max(std::min(box.left(), plot.right() - box.width() + 1), plot.left()));
        box.moveTop(std::max(std::min(box.top(), plot.bottom() - box.height() + 1), plot.top()));
    }
    return box;
}

} // namespace

QSize labelBoxSize(const LabelModel& label, const QFont& font)
{
    return measureOf(label, font).size;
}

QRect labelBox(const Model& m, const LabelModel& l, const Projection& proj, const QFont& chartFont, QSize* sizeOut)
{
    // The text is measured only for a label that is drawn or whose size is asked, and then kept:
    // a chart of many labels measures those in its plot, each once.
    const std::optional<QPointF> at = standsAt(m, l, proj);
    if (!at && !sizeOut)
        return {};
    const QSize size = labelBoxSize(l, resolvedFont(l.font, chartFont));
    if (sizeOut)
        *sizeOut = size;
    return at ? placedBox(l, *at, size, proj) : QRect();
}

// ---------------------------------------------------------------------------------------------

namespace {

std::function<std::int64_t()>& turnClock()
{
    static auto* clock = new std::function<std::int64_t()>;
    return *clock;
}

// The time the turns of a drawing read, in nanoseconds.
std::int64_t turnClockNow()
{
    if (const std::function<std::int64_t()>& clock = turnClock())
        return clock();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The stamp of the data of series s (0-based); 0 for a series the model does not hold.
std::uint64_t stampOf(const Model& m, int s)
{
    return s >= 0 && size_t(s) < m.group.series.size() ? m.group.series[size_t(s)].data.stamp() : 0;
}

} // namespace

struct LabelLayer::Private {
    // One label to draw: its box, how far its ink reaches (nothing known: anywhere), the line
    // that joins it to its point.
    struct Item {
        const LabelModel* label;
        const QFont* font;
        QRect box;
        std::optional<QMargins> ink;
        std::optional<QLine> joint;
        bool shows = true;
        QRect uncovered; // the part of it that shows, where only that is drawn
        bool longLine = false;
        std::size_t lookKey = 0;
        QRect textInk; // where its text's ink may lie, from its box's top left
    };

    // Pictures of looks, up to kPictureBytes in all; a look that finds no room is drawn directly.
    // Room is made from the pictures that neither this drawing nor the one before used, so that
    // looks that do not all find room keep the pictures they have instead of taking them from
    // one another at every drawing.
    static constexpr qint64 kPictureBytes = 64 * 1024 * 1024;
    std::unordered_map<LabelLook, LabelLookPicture, LabelLookHash> pictures;
    qint64 pictureBytes = 0;
    std::uint64_t pass = 0;
    std::uint64_t sweptPass = 0; // the drawing that last made room
    std::int64_t drawn = 0; // labels drawn, one by one or from a picture, since the layer was made
    std::int64_t glyphsDrawn = 0; // glyphs of kept texts handed to the painter since the layer was made

    // The texts of the labels drawn one by one, laid out (LaidOutText), found by the key of their
    // look and kept up to kTextBytes in all (the texts of the 120,000 and more comments a window
    // of the most comments draws, at about 600 bytes a text); room is made as for the pictures. A
    // text that finds no room is laid out for the one drawing.
    static constexpr qint64 kTextBytes = 96 * 1024 * 1024;
    struct KeptText {
        QString text; // the label's text
        QFont font;
        int rotation = 0;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        qsizetype length = -1; // the characters laid out, of a long line; -1: all
        std::shared_ptr<const LaidOutText> laidOut;
        qint64 bytes = 0;
        std::uint64_t lastPass = 0;
    };
    std::unordered_multimap<std::size_t, KeptText> texts;
    qint64 textBytes = 0;
    std::uint64_t textsSweptPass = 0;
    std::shared_ptr<const LaidOutText> unkept; // laid out for the one drawing
    std::int64_t laidOutCount = 0; // texts laid out since the layer was made

    // The kept layer and what it showed.
    struct Shown {
        std::uint64_t revision = 0;
        Projection proj;
        QSize surface;
        qreal ratio = 1;
        int dpiX = 0, dpiY = 0;
        QFont chartFont;
        QPainter::RenderHints hints;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        int dataLayout = 0;
        std::vector<std::pair<int, std::uint64_t>> stamps; // the series labels stand on
        QFont painterFont; // the font of the painter the drawing began on
    };
    QImage kept;
    std::optional<Shown> shown;

    // What a drawing works with, kept from one to the next.
    std::vector<Item> items;
    LabelCoverage coverage;

    // The drawing of the kept layer, which may take several turns of the event loop: its labels
    // (pointing into the model's labels, which it was made of, and to keptChartFont), whether its
    // surface is pixel-exact, and the next of them to draw (items done: the layer is whole).
    std::vector<Item> keptItems;
    bool keptExact = false;
    std::size_t keptNext = 0;
    std::int64_t keptPutAt = 0; // when the kept layer was last put back while drawn in part
    const LabelModel* keptLabels = nullptr;
    std::size_t keptLabelCount = 0;
    QFont keptChartFont;

    // A turn draws labels until it has taken kTurnNs (or drawn kLabelsPerTurn), at least one: the
    // window answers its user between the turns, whatever its labels cost to draw. The clock is
    // read after every `clockStride` labels drawn, a stride that grows while the labels drawn
    // between two readings take less than kReadingNs and shrinks while they take more, so that a
    // turn of labels of a few microseconds reads it seldom and one of labels of a millisecond
    // after each. Every turn starts reading it after its first label.
    // The first turn of a drawing shares its turn of the event loop with the drawing of the rest
    // of the chart, and has a quarter of the time (the gathering of the labels counted).
    static constexpr std::int64_t kLabelsPerTurn = 40000;
    static constexpr std::int64_t kTurnNs = 100'000'000;
    static constexpr std::int64_t kFirstTurnNs = kTurnNs / 4;
    static constexpr std::int64_t kReadingNs = 2'000'000;
    static constexpr std::int64_t kMostStride = 64;
    // The turns of a drawing in part put the kept layer on the screen once this time has passed
    // since they last did.
    static constexpr std::int64_t kShowNs = 250'000'000;

    void draw(QPainter& painter, const Model& m, const Projection& proj, const QFont& chartFont,
              std::vector<int>* seriesUsed);
    // The labels of the model to draw on the painter's surface, in list order, and, on a
    // pixel-exact surface, what of each shows under the ones after it. Whether it is pixel-exact.
    bool gather(std::vector<Item>& out, QPainter& painter, const Model& m, const Projection& proj, const QFont& chartFont,
                std::vector<int>* seriesUsed);
    // Draws the items from `from` on: all of them, or those of one turn when the turn's start is
    // given (turnClockNow); the index of the first item left to draw.
    std::size_t drawItems(QPainter& painter, const std::vector<Item>& items, bool exact, std::size_t from,
                          std::optional<std::int64_t> turnStarted, std::int64_t turnNs = kTurnNs);
    // Whether the kept layer was drawn for the labels, projection, fonts, surface and series
    // of `now`.
    bool keptFor(const Model& m, const Shown& now) const;
    // A painter on the kept layer, set as the painter the drawing began on.
    void beginOnKept(QPainter& keptPainter, const Shown& began);
    // What a drawing on the painter's surface shows, the series labels stand on left out.
    static Shown shownOn(QPainter& painter, const Model& m, const Projection& proj, const QFont& chartFont,
                         std::uint64_t revision, QSize surface);
    const LabelLookPicture* pictureOf(const Item& item, QPainter& painter);
    const LaidOutText* laidOutOf(const Item& item, Qt::LayoutDirection direction, const QString& text, qsizetype length);
};

bool sameProjection(const Projection& a, const Projection& b)
{
    return a.polar == b.polar && a.inverted == b.inverted && a.plot == b.plot && a.kLo == b.kLo && a.kHi == b.kHi &&
           a.vLo == b.vLo && a.vHi == b.vHi && a.kReversed == b.kReversed && a.vReversed == b.vReversed &&
           a.kLog == b.kLog && a.vLog == b.vLog && a.centre == b.centre && a.radius == b.radius &&
           a.startAngle == b.startAngle && a.clockwise == b.clockwise;
}

namespace {

// Whether pixels drawn with this painter land one for one on its surface's pixels, so that what
// paints over what can be told pixel by pixel and a picture of a look gives the pixels drawing
// gives: a raster surface at its own scale, moved by whole pixels at most, fonts at the
// resolution they are measured at.
bool pixelExact(QPainter& painter)
{
    const QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = painter.device();
    if (!engine || engine->type() != QPaintEngine::Raster || !device || device->devicePixelRatioF() != 1.0 ||
        !painter.deviceTransform().isIdentity())
        return false;
    const QTransform t = painter.combinedTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
        return false;
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0)
        return false;
    QFont probe;
    probe.setPointSizeF(72);
    return QFontMetricsF(probe, device).height() == QFontMetricsF(probe).height();
}

} // namespace

const LabelLookPicture* LabelLayer::Private::pictureOf(const Item& item, QPainter& painter)
{
    const LabelModel& l = *item.label;
    LabelLook look{item.lookKey, l.text, *item.font, l.rotation, l.border, l.foreground, l.background, item.box.size()};
    auto it = pictures.find(look);
    if (it == pictures.end()) {
        const QMargins ink = *item.ink;
        const QSize size = item.box.size().grownBy(ink);
        const qint64 bytes = qint64(size.width()) * size.height() * 4 + 256;
        if (bytes > kPictureBytes / 8)
            return nullptr;
        if (pictureBytes + bytes > kPictureBytes) {
            // Room is made once a drawing from the looks neither it nor the one before used;
            // when that is not enough, its other new looks are drawn directly.
            if (sweptPass == pass)
                return nullptr;
            sweptPass = pass;
            for (auto p = pictures.begin(); p != pictures.end();) {
                if (p->second.lastPass + 1 < pass) {
                    pictureBytes -= qint64(p->second.image.sizeInBytes()) + 256;
                    p = pictures.erase(p);
                } else {
                    ++p;
                }
            }
            if (pictureBytes + bytes > kPictureBytes)
                return nullptr;
        }
        LabelLookPicture picture;
        picture.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        if (picture.image.isNull())
            return nullptr;
        picture.image.fill(Qt::transparent);
        // Fonts take the resolution of the surface they are drawn on.
        const QPaintDevice* device = painter.device();
        picture.image.setDotsPerMeterX(qRound(device->logicalDpiX() / 0.0254));
        picture.image.setDotsPerMeterY(qRound(device->logicalDpiY() / 0.0254));
        picture.offset = QPoint(ink.left(), ink.top());
        const auto drawLook = [&](QImage& on) {
            QPainter p(&on);
            p.setRenderHints(painter.renderHints());
            p.setLayoutDirection(painter.layoutDirection());
            drawTextBox(p, QRect(picture.offset, item.box.size()), l.text, *item.font, l.rotation, l.border, l.foreground,
                        l.background);
        };
        drawLook(picture.image);
        // The picture put on a surface gives the pixels drawing gives where its glyph is laid on
        // the surface as on the clear picture. Most fonts lay their glyphs so on whatever lies
        // under them; a font that blends them otherwise with what is opaque (as the font of a
        // Japanese window does) gets no picture, and its labels are drawn one by one. Tried on
        // two opaque grounds.
        for (const QColor ground : {QColor(96, 96, 96), QColor(255, 255, 255)}) {
            QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
            drawn.setDotsPerMeterX(picture.image.dotsPerMeterX());
            drawn.setDotsPerMeterY(picture.image.dotsPerMeterY());
            drawn.fill(ground);
            QImage put = drawn.copy();
            drawLook(drawn);
            QPainter(&put).drawImage(0, 0, picture.image);
            if (drawn != put) {
                picture.image = QImage();
                break;
            }
        }
        pictureBytes += qint64(picture.image.sizeInBytes()) + 256;
        it = pictures.emplace(std::move(look), std::move(picture)).first;
    }
    it->second.lastPass = pass;
    return it->second.image.isNull() ? nullptr : &it->second;
}

const LaidOutText* LabelLayer::Private::laidOutOf(const Item& item, Qt::LayoutDirection direction, const QString& text,
                                                  qsizetype length)
{
    const LabelModel& l = *item.label;
    const auto sameText = [](const QString& a, const QString& b) {
        return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
    };
    auto [first, last] = texts.equal_range(item.lookKey);
    auto found = texts.end();
    for (auto it = first; it != last; ++it) {
        const KeptText& k = it->second;
        if (k.rotation == l.rotation && k.direction == direction && (k.length < 0) == (length < 0) &&
            sameText(k.text, l.text) && (k.font.isCopyOf(*item.font) || k.font == *item.font)) {
            found = it;
            break;
        }
    }
    if (found != texts.end() && found->second.length >= length) {
        found->second.lastPass = pass;
        return found->second.laidOut.get();
    }
    if (found != texts.end()) {
        textBytes -= found->second.bytes;
        texts.erase(found);
    }
    // A long line is laid out somewhat further than this drawing needs, so that the next ones
    // find it as long as they draw about as much of it.
    const qsizetype laidLength = length < 0 ? -1 : std::min(text.size(), length + length / 2 + 64);
    // A text that finds no room is drawn directly: laid out for the one drawing, it would cost
    // more than that. Room is judged from the least a text of its length takes.
    const qint64 least = qint64(laidLength < 0 ? l.text.size() : laidLength) * qint64(sizeof(quint32) + 2 * sizeof(std::int32_t)) +
                         qint64(sizeof(KeptText)) + 64;
    if (textBytes + least > kTextBytes && textsSweptPass != pass) {
        textsSweptPass = pass;
        for (auto k = texts.begin(); k != texts.end();) {
            if (k->second.lastPass + 1 < pass) {
                textBytes -= k->second.bytes;
                k = texts.erase(k);
            } else {
                ++k;
            }
        }
    }
    if (textBytes + least > kTextBytes)
        return nullptr;
    std::shared_ptr<const LaidOutText> laidOut =
        LaidOutText::make(length < 0 ? l.text : text.left(laidLength), *item.font, length < 0 ? l.rotation : Rotation::None,
                          direction);
    if (!laidOut)
        return nullptr;
    ++laidOutCount;
    const qint64 bytes = qint64(laidOut->bytes()) + qint64(sizeof(KeptText)) + 64;
    if (textBytes + bytes > kTextBytes) {
        unkept = std::move(laidOut);
        return unkept.get();
    }
    textBytes += bytes;
    KeptText& kept = texts.emplace(item.lookKey, KeptText{l.text, *item.font, l.rotation, direction, laidLength,
                                                          std::move(laidOut), bytes, pass})
                         ->second;
    return kept.laidOut.get();
}

void LabelLayer::Private::draw(QPainter& painter, const Model& m, const Projection& proj, const QFont& chartFont,
                               std::vector<int>* seriesUsed)
{
    const bool exact = gather(items, painter, m, proj, chartFont, seriesUsed);
    drawItems(painter, items, exact, 0, std::nullopt);
}

bool LabelLayer::Private::gather(std::vector<Item>& items, QPainter& painter, const Model& m, const Projection& proj,
                                 const QFont& chartFont, std::vector<int>* seriesUsed)
{
    ++pass;
    items.clear();
    for (const LabelModel& l : m.labels) {
        if (seriesUsed && l.attachMethod == AttachMethod::DataIndex && l.shown && !l.batched &&
            std::find(seriesUsed->begin(), seriesUsed->end(), l.attachSeries - 1) == seriesUsed->end())
            seriesUsed->push_back(l.attachSeries - 1);
        const std::optional<QPointF> at = standsAt(m, l, proj);
        if (!at)
            continue;
        const QFont& font = l.font.family().isEmpty() ? chartFont : l.font;
        const LabelMeasure measure = measureOf(l, font);
        const QRect box = placedBox(l, *at, measure.size, proj);
        if (box.isEmpty())
            continue;
        Item& item = items.emplace_back(
            Item{&l, &font, box, std::nullopt, std::nullopt, true, QRect(), measure.longLine, measure.lookKey, measure.textInk});
        if (measure.inkKnown)
            item.ink = measure.ink;
        if (l.connected && l.attachMethod != AttachMethod::Pixel) {
            const QPointF edge(std::clamp(at->x(), double(box.left()), double(box.right())),
                               std::clamp(at->y(), double(box.top()), double(box.bottom())));
            item.joint = QLineF(*at, edge).toLine();
        }
    }
    const bool exact = pixelExact(painter);
    if (exact && !items.empty()) {
        // From the last label back: a label whose pixels the labels after it paint over shows
        // nothing of its own.
        const QTransform t = painter.combinedTransform();
        QRect surface(0, 0, painter.device()->width(), painter.device()->height());
        surface.translate(-int(t.dx()), -int(t.dy()));
        if (painter.hasClipping())
            surface &= painter.clipBoundingRect().toAlignedRect();
        coverage.reset(surface);
        for (auto item = items.rbegin(); item != items.rend(); ++item) {
            if (item->ink) {
                QRect reach = item->box.marginsAdded(*item->ink);
                if (item->joint)
                    reach |= QRect(item->joint->p1(), item->joint->p2()).normalized().adjusted(-1, -1, 1, 1);
                item->uncovered = coverage.uncovered(reach);
                if (item->uncovered.isEmpty()) {
                    item->shows = false;
                    continue;
                }
                // Where much of it is painted over, only the rest is drawn.
                if (qint64(item->uncovered.width()) * item->uncovered.height() * 4 >
                    qint64(reach.width()) * reach.height() * 3)
                    item->uncovered = QRect();
            }
            addOpaque(coverage, *item->label, item->box);
        }
    }
    return exact;
}

std::size_t LabelLayer::Private::drawItems(QPainter& painter, const std::vector<Item>& items, bool exact,
                                           std::size_t from, std::optional<std::int64_t> turnStarted,
                                           std::int64_t turnNs)
{
    if (from >= items.size())
        return items.size();
    const bool turn = turnStarted.has_value();
    const std::int64_t started = turnStarted.value_or(0);
    std::int64_t lastReading = turn ? turnClockNow() : 0;
    std::int64_t drawnThisTurn = 0, sinceReading = 0, clockStride = 1;
    const double surfaceRight = painter.hasClipping() ? painter.clipBoundingRect().right() : painter.window().right();
    const QFont fontBefore = painter.font();
    const QPen penBefore = painter.pen();
    std::size_t next = from;
    for (; next < items.size(); ++next) {
        const Item& item = items[next];
        if (!item.shows)
            continue;
        if (turn && drawnThisTurn > 0) {
            if (drawnThisTurn >= kLabelsPerTurn)
                break;
            if (sinceReading >= clockStride) {
                const std::int64_t now = turnClockNow();
                if (now - started >= turnNs)
                    break;
                if (now - lastReading < kReadingNs / 2)
                    clockStride = std::min(clockStride * 2, kMostStride);
                else if (now - lastReading > kReadingNs)
                    clockStride = std::max<std::int64_t>(clockStride / 2, 1);
                lastReading = now;
                sinceReading = 0;
            }
        }
        const LabelModel& l = *item.label;
        ++drawn;
        ++drawnThisTurn;
        ++sinceReading;
        // Of a label the labels after it paint over in part (on a pixel-exact surface), what it
        // paints outside the part that shows is painted over: it is drawn whole, or clipped to
        // that part where clipping spares much drawing (a long line, a text drawn directly). A
        // clip costs the painter a setting-up as large as the surface, more than a label of a few
        // glyphs costs to draw; a label's laid-out text leaves out the glyphs that lie wholly
        // outside the part that shows instead.
        const QRect* shows = item.uncovered.isNull() ? nullptr : &item.uncovered;
        bool clipped = false;
        const auto clip = [&] {
            if (shows && !clipped) {
                painter.save();
                painter.setClipRect(*shows, Qt::IntersectClip);
                clipped = true;
            }
        };
        if (item.joint) {
            painter.setPen(QPen(toQColor(l.foreground == kNoColor ? 0 : l.foreground), 1));
            if (painter.testRenderHint(QPainter::Antialiasing))
                painter.drawLine(QLineF(*item.joint));
            else
                painter.drawLine(*item.joint);
        }
        // Where only a part of its frame shows, its text is not drawn at all.
        const bool textShows = !shows || !item.ink || shows->intersects(item.textInk.translated(item.box.topLeft()));
        // On a pixel-exact surface a text is drawn from its kept layout (the very pixels drawing
        // it gives).
        const Qt::LayoutDirection direction = painter.layoutDirection();
        if (item.longLine) {
            clip();
            const QString text = normalisedLines(l.text);
            const qsizetype shown = longLineShown(item.box, l, text, *item.font, surfaceRight);
            // Aligned left only on a surface laid out from the left.
            const bool keep = exact && direction == Qt::LeftToRight;
            glyphsDrawn += std::int64_t(drawLongLine(painter, item.box, l, *item.font, text, shown,
                                                     keep ? laidOutOf(item, direction, text, shown) : nullptr));
        } else if (exact && !textShows && drawPlainLabel(painter, item.box, l, *item.font, false, nullptr, shows)) {
        } else if (!exact) {
            drawTextBox(painter, item.box, l.text, *item.font, l.rotation, l.border, l.foreground, l.background);
        } else {
            const bool turned =
                l.rotation == Rotation::Rotate90 || l.rotation == Rotation::Rotate270 || l.rotation == Rotation::Rotate180;
            const LaidOutText* laidOut = turned ? nullptr : laidOutOf(item, direction, l.text, -1);
            // A picture gives the very pixels drawing gives only where no two glyphs of the look
            // meet (drawn, each is laid over the surface; in a picture, over the other first):
            // looks of a mark of one glyph, as the marks of a file's notes, and boxes without
            // text are put on the surface from their pictures, other labels are drawn from their
            // kept texts.
            const bool pictured = item.ink && (laidOut ? laidOut->glyphCount() <= 1 : normalisedLines(l.text).isEmpty());
            if (const LabelLookPicture* picture = pictured ? pictureOf(item, painter) : nullptr) {
                painter.drawImage(item.box.topLeft() - picture->offset, picture->image);
            } else if (laidOut && drawPlainLabel(painter, item.box, l, *item.font, true, laidOut, shows, &glyphsDrawn)) {
            } else {
                clip();
                if (!drawPlainLabel(painter, item.box, l, *item.font, true, laidOut))
                    drawTextBox(painter, item.box, l.text, *item.font, l.rotation, l.border, l.foreground, l.background,
                                laidOut);
            }
        }
        if (clipped)
            painter.restore();
    }
    painter.setFont(fontBefore);
    painter.setPen(penBefore);
    return next;
}

void LabelLayer::setTurnClock(std::function<std::int64_t()> clock) { turnClock() = std::move(clock); }

LabelLayer::LabelLayer() : p(std::make_unique<Private>()) {}
LabelLayer::~LabelLayer() = default;

std::int64_t LabelLayer::drawnCount() const { return p->drawn; }
std::int64_t LabelLayer::laidOutCount() const { return p->laidOutCount; }
std::int64_t LabelLayer::glyphDrawCount() const { return p->glyphsDrawn; }

void LabelLayer::draw(QPainter& painter, const Model& m, const Projection& proj, const QFont& chartFont)
{
    p->draw(painter, m, proj, chartFont, nullptr);
}

bool LabelLayer::Private::keptFor(const Model& m, const Shown& now) const
{
    if (!shown || kept.isNull())
        return false;
    const Shown& was = *shown;
    bool same = was.revision == now.revision && sameProjection(was.proj, now.proj) && was.surface == now.surface &&
                was.ratio == now.ratio && was.dpiX == now.dpiX && was.dpiY == now.dpiY &&
                was.chartFont == now.chartFont && was.hints == now.hints && was.direction == now.direction &&
                was.dataLayout == now.dataLayout && keptLabels == m.labels.data() && keptLabelCount == m.labels.size();
    for (const auto& [s, stamp] : was.stamps)
        same = same && stampOf(m, s) == stamp;
    return same;
}

void LabelLayer::Private::beginOnKept(QPainter& keptPainter, const Shown& began)
{
    keptPainter.setRenderHints(began.hints);
    keptPainter.setLayoutDirection(began.direction);
    keptPainter.setFont(began.painterFont);
}

LabelLayer::Private::Shown LabelLayer::Private::shownOn(QPainter& painter, const Model& m, const Projection& proj,
                                                        const QFont& chartFont, std::uint64_t revision, QSize surface)
{
    QPaintDevice* device = painter.device();
    Shown now;
    now.revision = revision;
    now.proj = proj;
    now.surface = surface;
    now.ratio = device ? device->devicePixelRatioF() : 1.0;
    now.dpiX = device ? device->logicalDpiX() : 0;
    now.dpiY = device ? device->logicalDpiY() : 0;
    now.chartFont = chartFont;
    now.hints = painter.renderHints();
    now.direction = painter.layoutDirection();
    now.dataLayout = m.group.dataLayout;
    now.painterFont = painter.font();
    return now;
}

bool LabelLayer::drawKept(QPainter& painter, const Model& m, const Projection& proj, const QFont& chartFont,
                          std::uint64_t revision, QSize surface, bool whole)
{
    Private::Shown now = Private::shownOn(painter, m, proj, chartFont, revision, surface);
    if (p->keptFor(m, now)) {
        // A drawing under way goes on at its turns (drawTurn); a picture of the layer draws
        // every label left now.
        if (whole && p->keptNext < p->keptItems.size()) {
            QPainter keptPainter(&p->kept);
            p->beginOnKept(keptPainter, *p->shown);
            p->keptNext = p->drawItems(keptPainter, p->keptItems, p->keptExact, p->keptNext, std::nullopt);
        }
        painter.drawImage(QPointF(0, 0), p->kept);
        return p->keptNext >= p->keptItems.size();
    }
    p->shown.reset();
    p->keptItems.clear();
    p->keptNext = 0;
    const QSize pixels = (QSizeF(surface) * now.ratio).toSize();
    if (p->kept.size() != pixels)
        p->kept = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    if (p->kept.isNull()) {
        p->draw(painter, m, proj, chartFont, nullptr);
        return true;
    }
    p->kept.setDevicePixelRatio(now.ratio);
    p->kept.setDotsPerMeterX(qRound(now.dpiX / 0.0254));
    p->kept.setDotsPerMeterY(qRound(now.dpiY / 0.0254));
    p->kept.fill(Qt::transparent);
    p->keptChartFont = chartFont;
    p->keptLabels = m.labels.data();
    p->keptLabelCount = m.labels.size();
    std::vector<int> seriesUsed;
    {
        QPainter keptPainter(&p->kept);
        p->beginOnKept(keptPainter, now);
        // The turn counts the gathering of the labels too.
        const std::int64_t started = turnClockNow();
        p->keptPutAt = started;
        p->keptExact = p->gather(p->keptItems, keptPainter, m, proj, p->keptChartFont, &seriesUsed);
        p->keptNext = p->drawItems(keptPainter, p->keptItems, p->keptExact, 0,
                                   whole ? std::nullopt : std::optional<std::int64_t>(started), Private::kFirstTurnNs);
    }
    // The shared X of the first series places the points of every series.
    if (m.group.dataLayout == DataLayout::SharedX)
        seriesUsed.push_back(0);
    for (int s : seriesUsed)
        now.stamps.emplace_back(s, stampOf(m, s));
    p->shown = std::move(now);
    painter.drawImage(QPointF(0, 0), p->kept);
    return p->keptNext >= p->keptItems.size();
}

LabelLayer::Turn LabelLayer::drawTurn(const Model& m, const Projection& proj, const QFont& chartFont,
                                      std::uint64_t revision, QSize surface)
{
    if (!p->shown || p->kept.isNull() || p->keptNext >= p->keptItems.size())
        return Turn::Idle;
    Private::Shown now = *p->shown;
    now.revision = revision;
    now.proj = proj;
    now.surface = surface;
    now.chartFont = chartFont;
    now.dataLayout = m.group.dataLayout;
    if (!p->keptFor(m, now))
        return Turn::Stale;
    const std::int64_t started = turnClockNow();
    {
        QPainter keptPainter(&p->kept);
        p->beginOnKept(keptPainter, *p->shown);
        p->keptNext = p->drawItems(keptPainter, p->keptItems, p->keptExact, p->keptNext, started);
    }
    if (p->keptNext >= p->keptItems.size())
        return Turn::Finished;
    if (started - p->keptPutAt < Private::kShowNs)
        return Turn::Left;
    p->keptPutAt = started;
    return Turn::ShowLeft;
}

std::pair<std::size_t, std::size_t> LabelLayer::keptProgress() const
{
    return {std::min(p->keptNext, p->keptItems.size()), p->keptItems.size()};
}

LabelLayer::Kept LabelLayer::putKept(QPainter& painter, const Model& m, const Projection& proj, const QFont& chartFont,
                                     std::uint64_t revision, QSize surface)
{
    if (!p->keptFor(m, Private::shownOn(painter, m, proj, chartFont, revision, surface)))
        return Kept::Other;
    if (p->keptNext < p->keptItems.size())
        return Kept::Left;
    painter.drawImage(QPointF(0, 0), p->kept);
    return Kept::Put;
}

// The labels of a drawing apart and what it was begun for.
struct LabelLayer::Apart::State {
    std::vector<Private::Item> items;
    bool exact = false;
    std::size_t next = 0;
    std::uint64_t revision = 0;
    const LabelModel* labels = nullptr;
    std::size_t labelCount = 0;
    QFont chartFont; // the font the items of labels without their own point at
    int dataLayout = 0;
    std::vector<std::pair<int, std::uint64_t>> stamps; // the series labels stand on
};

LabelLayer::Apart::Apart() = default;
LabelLayer::Apart::~Apart() = default;

std::pair<std::size_t, std::size_t> LabelLayer::Apart::progress() const
{
    if (!s)
        return {0, 0};
    return {std::min(s->next, s->items.size()), s->items.size()};
}

void LabelLayer::beginApart(Apart& apart, QPainter& painter, const Model& m, const Projection& proj,
                            const QFont& chartFont, std::uint64_t revision)
{
    apart.s = std::make_unique<Apart::State>();
    Apart::State& s = *apart.s;
    s.revision = revision;
    s.labels = m.labels.data();
    s.labelCount = m.labels.size();
    s.chartFont = chartFont;
    s.dataLayout = m.group.dataLayout;
    std::vector<int> seriesUsed;
    s.exact = p->gather(s.items, painter, m, proj, s.chartFont, &seriesUsed);
    // The shared X of the first series places the points of every series.
    if (m.group.dataLayout == DataLayout::SharedX)
        seriesUsed.push_back(0);
    for (int series : seriesUsed)
        s.stamps.emplace_back(series, stampOf(m, series));
}

LabelLayer::Turn LabelLayer::drawApartTurn(Apart& apart, QPainter& painter, const Model& m, const QFont& chartFont,
                                           std::uint64_t revision)
{
    if (!apart.s || apart.s->next >= apart.s->items.size())
        return Turn::Idle;
    Apart::State& s = *apart.s;
    bool same = s.revision == revision && s.labels == m.labels.data() && s.labelCount == m.labels.size() &&
                s.chartFont == chartFont && s.dataLayout == m.group.dataLayout;
    for (const auto& [series, stamp] : s.stamps)
        same = same && stampOf(m, series) == stamp;
    if (!same)
        return Turn::Stale;
    s.next = p->drawItems(painter, s.items, s.exact, s.next, turnClockNow());
    return s.next >= s.items.size() ? Turn::Finished : Turn::Left;
}

} // namespace platform::chart::detail
