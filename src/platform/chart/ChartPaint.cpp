#include "platform/chart/ChartPaint.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace platform::chart::detail {

namespace {

// Widths and sizes beyond these are drawn at these (a saved state may hold anything).
constexpr int kMaxWidth = 100;
constexpr int kMaxSymbol = 1000;

} // namespace

QPen linePen(const LineStyle& line)
{
    if (line.pattern == LinePattern::None || line.width <= 0)
        return QPen(Qt::NoPen);
    QPen pen(toQColor(line.color));
    pen.setWidth(std::min(line.width, kMaxWidth));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    switch (line.pattern) {
    case LinePattern::LongDash: pen.setDashPattern({8, 4}); break;
    case LinePattern::Dotted: pen.setStyle(Qt::DotLine); break;
    case LinePattern::ShortDash: pen.setDashPattern({4, 3}); break;
    case LinePattern::LongShortLong: pen.setDashPattern({8, 3, 3, 3}); break;
    case LinePattern::DashDot: pen.setStyle(Qt::DashDotLine); break;
    default: break;
    }
    return pen;
}

QBrush fillBrush(int pattern, Rgb color)
{
    const QColor c = toQColor(color);
    switch (pattern) {
    case FillPattern::None: return QBrush(Qt::NoBrush);
    case FillPattern::Dots25: return QBrush(c, Qt::Dense5Pattern);
    case FillPattern::Dots50: return QBrush(c, Qt::Dense4Pattern);
    case FillPattern::Dots75: return QBrush(c, Qt::Dense3Pattern);
    case FillPattern::Horizontal: return QBrush(c, Qt::HorPattern);
    case FillPattern::Vertical: return QBrush(c, Qt::VerPattern);
    case FillPattern::Diagonal: return QBrush(c, Qt::BDiagPattern);
    case FillPattern::BackDiagonal: return QBrush(c, Qt::FDiagPattern);
    case FillPattern::Cross: return QBrush(c, Qt::CrossPattern);
    case FillPattern::DiagonalCross: return QBrush(c, Qt::DiagCrossPattern);
    case 12: return QBrush(c, Qt::Dense1Pattern);
    case 13: return QBrush(c, Qt::Dense2Pattern);
    case 14: return QBrush(c, Qt::Dense6Pattern);
    case 15: return QBrush(c, Qt::Dense7Pattern);
    case 16: return QBrush(c, Qt::Dense3Pattern);
    case 17: return QBrush(c, Qt::Dense4Pattern);
    default: return QBrush(c);
    }
}

void drawSymbol(QPainter& painter, int shape, QPointF c, int size, Rgb color)
{
    if (shape == SymbolShape::None || size <= 0)
        return;
    size = std::min(size, kMaxSymbol);
    const double r = size / 2.0;
    const QColor col = toQColor(color);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(col, 1.0));
    painter.setBrush(col);
    const QRectF box(c.x() - r, c.y() - r, size, size);
    auto polygon = [&](std::initializer_list<QPointF> pts) { painter.drawPolygon(QPolygonF(pts)); };
    switch (shape) {
    case SymbolShape::Box: painter.drawRect(box); break;
    case SymbolShape::Triangle:
        polygon({{c.x(), c.y() - r}, {c.x() + r, c.y() + r}, {c.x() - r, c.y() + r}});
        break;
    case SymbolShape::InvertedTriangle:
        polygon({{c.x(), c.y() + r}, {c.x() + r, c.y() - r}, {c.x() - r, c.y() - r}});
        break;
    case SymbolShape::Diamond:
        polygon({{c.x(), c.y() - r}, {c.x() + r, c.y()}, {c.x(), c.y() + r}, {c.x() - r, c.y()}});
        break;
    case SymbolShape::Star:
        painter.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
        painter.drawLine(QPointF(c.x() - r * 0.87, c.y() - r * 0.5), QPointF(c.x() + r * 0.87, c.y() + r * 0.5));
        painter.drawLine(QPointF(c.x() - r * 0.87, c.y() + r * 0.5), QPointF(c.x() + r * 0.87, c.y() - r * 0.5));
        break;
    case SymbolShape::VerticalLine: painter.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r)); break;
    case SymbolShape::HorizontalLine: painter.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y())); break;
    case SymbolShape::Cross:
        painter.drawLine(box.topLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomLeft());
        break;
    case SymbolShape::Plus:
        painter.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
        painter.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
        break;
    case SymbolShape::Circle:
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(box);
        break;
    case SymbolShape::Square:
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
        break;
    case SymbolShape::OpenTriangle:
        painter.setBrush(Qt::NoBrush);
        polygon({{c.x(), c.y() - r}, {c.x() + r, c.y() + r}, {c.x() - r, c.y() + r}});
        break;
    case SymbolShape::OpenDiamond:
        painter.setBrush(Qt::NoBrush);
        polygon({{c.x(), c.y() - r}, {c.x() + r, c.y()}, {c.x(), c.y() + r}, {c.x() - r, c.y()}});
        break;
    default: painter.drawEllipse(box); break;
    }
    painter.restore();
}

int borderThickness(const Border& border)
{
    const int w = std::clamp(border.width, 0, kMaxWidth);
    switch (border.type) {
    case BorderType::None: return 0;
    case BorderType::Etched: return std::max(2, w);
    case BorderType::RaisedBevel:
    case BorderType::LoweredBevel: return 2 * std::max(1, w);
    case BorderType::Shadow: return 1 + std::max(1, w);
    default: return std::max(1, w);
    }
}

namespace {

// Frame of width w inside box, top-left edges in one colour and bottom-right in another.
void drawFrame(QPainter& painter, const QRect& box, int w, const QColor& topLeft, const QColor& bottomRight)
{
    for (int i = 0; i < w; ++i) {
        const QRect r = box.adjusted(i, i, -i, -i);
        if (r.width() <= 0 || r.height() <= 0)
            return;
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
}

} // namespace

void drawBox(QPainter& painter, const QRect& box, const Border& border, Rgb background)
{
    if (box.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    const int w = std::clamp(border.width, 1, kMaxWidth);
    QRect face = box;
    if (border.type == BorderType::Shadow)
        face = box.adjusted(0, 0, -w, -w);
    if (background != kNoColor)
        painter.fillRect(face, toQColor(background));
    const QColor dark(96, 96, 96), light(255, 255, 255), black(0, 0, 0), shade(160, 160, 160);
    switch (border.type) {
    case BorderType::None: break;
    case BorderType::Etched:
        drawFrame(painter, box, 1, shade, light);
        drawFrame(painter, box.adjusted(1, 1, -1, -1), std::max(1, border.width - 1), light, shade);
        break;
    case BorderType::Raised: drawFrame(painter, box, w, light, dark); break;
    case BorderType::Lowered: drawFrame(painter, box, w, dark, light); break;
    case BorderType::RaisedBevel:
        drawFrame(painter, box, w, light, black);
        drawFrame(painter, box.adjusted(w, w, -w, -w), w, shade.lighter(120), dark);
        break;
    case BorderType::LoweredBevel:
        drawFrame(painter, box, w, dark, light);
        drawFrame(painter, box.adjusted(w, w, -w, -w), w, black, shade.lighter(120));
        break;
    case BorderType::Shadow:
        painter.fillRect(QRect(face.left() + w, face.bottom() + 1, face.width(), w), dark);
        painter.fillRect(QRect(face.right() + 1, face.top() + w, w, face.height()), dark);
        drawFrame(painter, face, 1, black, black);
        break;
    default: drawFrame(painter, box, w, black, black); break;
    }
    painter.restore();
}

QString normalisedLines(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

namespace {

constexpr int kPadX = 3;
constexpr int kPadY = 1;

QString layoutText(const QString& text, int rotation)
{
    QString t = normalisedLines(text);
    if (rotation == Rotation::Stacked) {
        QString stacked;
        for (QChar ch : t) {
            if (ch == QLatin1Char('\n'))
                continue;
            if (!stacked.isEmpty())
                stacked += QLatin1Char('\n');
            stacked += ch;
        }
        return stacked;
    }
    return t;
}

bool turned(int rotation)
{
    return rotation == Rotation::Rotate90 || rotation == Rotation::Rotate270;
}

} // namespace

QSize textBoxSize(const QString& text, const QFont& font, int rotation, const Border& border)
{
    const QString t = layoutText(text, rotation);
    const QFontMetrics fm(font);
    QSize inner = fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, t).size();
    if (t.isEmpty())
        inner = QSize(0, fm.height());
    inner += QSize(2 * kPadX, 2 * kPadY);
    if (turned(rotation))
        inner.transpose();
    const int b = borderThickness(border);
    return inner + QSize(2 * b, 2 * b);
}

namespace {

// One raw font for each font engine texts are laid out in, shared by the texts that use it (a
// chart may keep the texts of hundreds of thousands of labels). Kept for the run of the program,
// never torn down with it, so that no font outlives the application object that fonts need.
QRawFont sharedRawFont(const QRawFont& font)
{
    static auto* fonts = new std::vector<QRawFont>;
    for (const QRawFont& known : *fonts) {
        if (known == font)
            return known;
    }
    if (fonts->size() >= 64)
        fonts->erase(fonts->begin());
    fonts->push_back(font);
    return font;
}

// Whether two raw fonts draw a glyph alike: the same font, or fonts of one face, size and
// style (a font taken for several scripts comes as one of them for each).
// The fonts compared are the shared ones (sharedRawFont); the verdicts are kept as they are.
bool sameFace(const QRawFont& a, const QRawFont& b)
{
    if (a == b)
        return true;
    struct Verdict {
        QRawFont a, b;
        bool same;
    };
    static auto* verdicts = new std::vector<Verdict>;
    for (const Verdict& v : *verdicts) {
        if (v.a == a && v.b == b)
            return v.same;
    }
    const bool same = a.pixelSize() == b.pixelSize() && a.weight() == b.weight() && a.style() == b.style() &&
                      a.hintingPreference() == b.hintingPreference() && a.familyName() == b.familyName() &&
                      a.styleName() == b.styleName() && a.fontTable("head") == b.fontTable("head");
    if (verdicts->size() >= 64)
        verdicts->erase(verdicts->begin());
    verdicts->push_back({a, b, same});
    return same;
}

// Where the ink of a glyph of a raw font may lie around the glyph's place: its bounding box in
// whole pixels, rounded outwards. Kept for each raw font texts are laid out in (sharedRawFont),
// for the glyphs met so far, so that a text is measured glyph by glyph at the cost of a look-up.
// Kept for the run of the program, as the raw fonts are.
std::array<std::int16_t, 4> glyphInk(const QRawFont& font, quint32 glyph)
{
    struct Table {
        QRawFont font;
        std::vector<std::array<std::int16_t, 4>> boxes; // left > right: not measured yet
    };
    constexpr std::array<std::int16_t, 4> unknown{1, 0, 0, 0};
    constexpr quint32 kMostGlyphs = 0x10000;
    static auto* tables = new std::vector<Table>;
    Table* table = nullptr;
    for (Table& known : *tables) {
        if (known.font == font) {
            table = &known;
            break;
        }
    }
    if (!table) {
        if (tables->size() >= 64)
            tables->erase(tables->begin());
        table = &tables->emplace_back(Table{font, {}});
    }
    if (glyph < kMostGlyphs && glyph < table->boxes.size() && table->boxes[glyph] != unknown)
        return table->boxes[glyph];
    const QRectF ink = font.boundingRect(glyph);
    const auto whole = [](double v) { return std::int16_t(std::clamp(v, -30000.0, 30000.0)); };
    const std::array<std::int16_t, 4> box{whole(std::floor(ink.left())), whole(std::floor(ink.top())),
                                          whole(std::ceil(ink.right())), whole(std::ceil(ink.bottom()))};
    if (glyph < kMostGlyphs) {
        if (glyph >= table->boxes.size())
            table->boxes.resize(glyph + 1, unknown);
        table->boxes[glyph] = box;
    }
    return box;
}

} // namespace

std::shared_ptr<const LaidOutText> LaidOutText::make(const QString& text, const QFont& font, int rotation,
                                                     Qt::LayoutDirection direction)
{
    // The font as a painter takes it: what it leaves open, the application's font gives.
    const QFont resolved = font.resolve(QFont());
    if (resolved.underline() || resolved.overline() || resolved.strikeOut())
        return nullptr;
    // drawText draws line breaks as lines and carriage returns and tabs as blanks, and takes
    // U+009C for the end of one of several texts of different lengths.
    QString t = layoutText(text, rotation);
    if (t.isEmpty())
        return nullptr;
    for (QChar& c : t) {
        if (c == u'\r' || c == u'\t')
            c = u' ';
        else if (c == u'\n')
            c = QChar::LineSeparator;
        else if (c == QChar(0x9C))
            return nullptr;
    }
    QTextLayout layout(t, resolved);
    QTextOption option;
    option.setTextDirection(direction);
    option.setAlignment(Qt::AlignLeft);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    // Lines one below the other as drawText places them: each on a whole pixel after the
    // leading, its height that of its ascent and descent.
    const double leading = QFontMetricsF(resolved).leading();
    double height = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(0x01000000);
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
    }
    layout.endLayout();

    auto laid = std::make_shared<LaidOutText>();
    laid->m_height = height;
    laid->m_lines.reserve(size_t(layout.lineCount()));
    laid->m_glyphs.reserve(size_t(t.size()));
    laid->m_places.reserve(size_t(t.size()));
    std::vector<std::int32_t> ys;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        Line& l = laid->m_lines.emplace_back(Line{line.horizontalAdvance(), std::uint32_t(laid->m_runs.size()), 0});
        for (const QGlyphRun& run : line.glyphRuns()) {
            const QList<quint32> indexes = run.glyphIndexes();
            const QList<QPointF> places = run.positions();
            const qsizetype count = std::min(indexes.size(), places.size());
            if (count == 0)
                continue;
            // The places are whole 64ths (the layout counts in them).
            ys.clear();
            for (qsizetype g = 0; g < count; ++g)
                ys.push_back(std::int32_t(std::lround(places[g].y() * 64)));
            const bool oneY = std::all_of(ys.begin(), ys.end(), [&](std::int32_t y) { return y == ys.front(); });
            const QRawFont font = sharedRawFont(run.rawFont());
            // A text of several scripts comes in runs of one script each, mostly in one font
            // taken for each script alike: the runs of a line one after the other in the same
            // font and at one height are one run, drawn as they are.
            Run* last = l.runs > 0 ? &laid->m_runs.back() : nullptr;
            if (last && oneY && last->ys == 0 && last->y == ys.front() && sameFace(last->font, font)) {
                last->count += std::uint32_t(count);
            } else {
                last = &laid->m_runs.emplace_back(Run{font, std::uint32_t(laid->m_glyphs.size()), std::uint32_t(count),
                                                      ys.front(), oneY ? 0 : std::uint32_t(laid->m_ys.size()) + 1,
                                                      {SHRT_MAX, SHRT_MAX, SHRT_MIN, SHRT_MIN}});
                if (!oneY)
                    laid->m_ys.insert(laid->m_ys.end(), ys.begin(), ys.end());
                ++l.runs;
            }
            for (qsizetype g = 0; g < count; ++g) {
                laid->m_glyphs.push_back(indexes[g]);
                laid->m_places.push_back(std::int32_t(std::lround(places[g].x() * 64)));
                const std::array<std::int16_t, 4> ink = glyphInk(font, indexes[g]);
                for (int side = 0; side < 4; ++side)
                    last->ink[side] = side < 2 ? std::min(last->ink[side], ink[side]) : std::max(last->ink[side], ink[side]);
            }
        }
    }
    laid->m_glyphs.shrink_to_fit();
    laid->m_places.shrink_to_fit();
    laid->m_ys.shrink_to_fit();
    laid->m_runs.shrink_to_fit();
    return laid;
}

std::size_t LaidOutText::draw(QPainter& painter, const QRectF& area, Qt::Alignment horizontal, QPointF moved,
                              const QRect* within) const
{
    std::size_t drawn = 0;
    // A glyph's ink drawn at a fraction of a pixel, smoothed, reaches a pixel beyond its box at
    // most; one more to spare.
    constexpr double kInkSpare = 2;
    const double top = area.y() + (area.height() - m_height) / 2;
    static thread_local std::vector<QPointF> places;
    static thread_local std::vector<quint32> picked;
    QGlyphRun glyphs;
    for (const Line& line : m_lines) {
        const double left = area.x() + (horizontal & Qt::AlignHCenter ? (area.width() - line.advance) / 2 : 0.0);
        // drawText counts the places of a line's glyphs in 64ths of a pixel from where the line
        // starts, cut to 64ths towards zero.
        const QPointF origin = moved + QPointF(std::trunc(left * 64) / 64, std::trunc(top * 64) / 64);
        for (std::uint32_t r = line.firstRun; r < line.firstRun + line.runs; ++r) {
            const Run& run = m_runs[r];
            places.resize(run.count);
            const std::int32_t* x = m_places.data() + run.first;
            if (run.ys == 0) {
                const double y = run.y / 64.0;
                for (std::uint32_t g = 0; g < run.count; ++g)
                    places[g] = QPointF(x[g] / 64.0, y);
            } else {
                const std::int32_t* y = m_ys.data() + (run.ys - 1);
                for (std::uint32_t g = 0; g < run.count; ++g)
                    places[g] = QPointF(x[g] / 64.0, y[g] / 64.0);
            }
            const quint32* indexes = m_glyphs.data() + run.first;
            int count = int(run.count);
            if (within) {
                // The glyphs whose ink may reach into `within`, each drawn as in the whole run.
                const double x0 = within->left() - origin.x() - run.ink[2] - kInkSpare;
                const double x1 = within->right() + 1 - origin.x() - run.ink[0] + kInkSpare;
                const double y0 = within->top() - origin.y() - run.ink[3] - kInkSpare;
                const double y1 = within->bottom() + 1 - origin.y() - run.ink[1] + kInkSpare;
                picked.clear();
                int kept = 0;
                for (std::uint32_t g = 0; g < run.count; ++g) {
                    const QPointF& at = places[g];
                    if (at.x() > x0 && at.x() < x1 && at.y() > y0 && at.y() < y1) {
                        places[std::size_t(kept++)] = at;
                        picked.push_back(indexes[g]);
                    }
                }
                if (kept == 0)
                    continue;
                indexes = picked.data();
                count = kept;
            }
            // The glyph run only points at the indexes and places.
            glyphs.setRawFont(run.font);
            glyphs.setRawData(indexes, places.data(), count);
            painter.drawGlyphRun(origin, glyphs);
            drawn += std::size_t(count);
        }
    }
    return drawn;
}

std::size_t LaidOutText::bytes() const
{
    return sizeof(LaidOutText) + 32 + m_glyphs.capacity() * sizeof(quint32) +
           (m_places.capacity() + m_ys.capacity()) * sizeof(std::int32_t) + m_runs.capacity() * sizeof(Run) +
           m_lines.capacity() * sizeof(Line);
}

void drawTextBox(QPainter& painter, const QRect& box, const QString& text, const QFont& font,
                 int rotation, const Border& border, Rgb foreground, Rgb background, const LaidOutText* laidOut)
{
    drawBox(painter, box, border, background);
    const QString t = layoutText(text, rotation);
    if (t.isEmpty())
        return;
    const int b = borderThickness(border);
    QRect inner = box.adjusted(b, b, -b, -b);
    if (border.type == BorderType::Shadow)
        inner.adjust(0, 0, -(b - 1), -(b - 1));
    painter.save();
    painter.setFont(font);
    painter.setPen(toQColor(foreground == kNoColor ? 0 : foreground));
    const QPointF centre = QRectF(inner).center();
    painter.translate(centre);
    QSizeF size = inner.size();
    switch (rotation) {
    case Rotation::Rotate90: painter.rotate(-90); size.transpose(); break;
    case Rotation::Rotate270: painter.rotate(90); size.transpose(); break;
    case Rotation::Rotate180: painter.rotate(180); break;
    default: break;
    }
    const QRectF area(-size.width() / 2, -size.height() / 2, size.width(), size.height());
    if (laidOut && painter.transform().type() <= QTransform::TxTranslate)
        laidOut->draw(painter, area, Qt::AlignHCenter);
    else
        painter.drawText(area, Qt::AlignCenter | Qt::TextDontClip, t);
    painter.restore();
}

} // namespace platform::chart::detail
