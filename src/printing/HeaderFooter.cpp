/*
 * Turns a header or footer text with slash codes into a list of at most 100 tokens, and draws such
 * a list on a canvas. The parser splits the text into literals (code 99) and numbered codes.
 * RenderHeaderFooterPass then walks the tokens once, moving a pen position: codes 1 to 4 place it,
 * output codes draw at it, and the remaining ones change the formats or the canvas font for what
 * follows. Aligned parts are measured ahead of drawing by running the same tokens and putting the
 * font and formats back.
 */
#include "printing/HeaderFooter.h"

#include "foundation/Language.h"
#include "foundation/clsCommon.h"
#include "platform/print/Printer.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

// The codes in the order they are searched; the token code is the position + 1.
const QLatin1StringView kCodes[] = {
    QLatin1StringView("/n"),   QLatin1StringView("/l"),   QLatin1StringView("/r"),   QLatin1StringView("/c"),
    QLatin1StringView("/p"),   QLatin1StringView("/pa"),  QLatin1StringView("/d"),   QLatin1StringView("/df"),
    QLatin1StringView("/t"),   QLatin1StringView("/tf"),  QLatin1StringView("//"),   QLatin1StringView("/fn"),
    QLatin1StringView("/fz"),  QLatin1StringView("/fb0"), QLatin1StringView("/fb1"), QLatin1StringView("/fi0"),
    QLatin1StringView("/fi1"), QLatin1StringView("/fu0"), QLatin1StringView("/fu1"), QLatin1StringView("/fk0"),
    QLatin1StringView("/fk1")};
// Bounds the search in run(), so it must equal the number of entries in kCodes. The positions are
// also used as plain numbers in hasArgument, PassState and the drawing loop, so moving an entry
// changes what its code does.
constexpr int kCodeCount = 21;

// The largest font size a size code sets, in points.
constexpr double kLargestFontPoints = 32767;

// These codes (/df, /tf, /fn, /fz) are followed by a value in double quotes, as in /fz"12".
bool hasArgument(int code)
{
    return code == 8 || code == 10 || code == 12 || code == 13;
}

// Holds a reference to the text, which must outlive the parser.
class Parser {
public:
    explicit Parser(const QString& text) : m_text(text) {}

    HeaderFooterTokens run()
    {
        if (m_text.isEmpty())
            return m_tokens;
        QString buffer;
        qsizetype pos = 0;
        while (pos < m_text.size()) {
            // The buffer grows by one character and is searched again each time, so a code is
            // found as soon as its last character arrives. "//n" gives a drawn slash (code 11) and
            // then the literal "n": the buffer is cleared after "//", before the "n" is read.
            buffer += m_text[pos++];
            // Every code starts with a slash.
            if (!buffer.contains(u'/'))
                continue;
            for (int code = 1; code <= kCodeCount; ++code) {
                const QLatin1StringView written = kCodes[code - 1];
                if (!buffer.contains(written))
                    continue;
                QString literal;
                QString argument;
                if (code == 5 || code == 7 || code == 9) {
                    const QChar ahead = code == 5 ? QLatin1Char('a') : QLatin1Char('f');
                    // /p, /d and /t are also the beginnings of /pa, /df and /tf, so one character
                    // is looked at ahead. For "/pa" the buffer becomes "/pa" and the search moves
                    // on from code 5 to code 6, which matches.
                    if (pos < m_text.size() && m_text[pos] == ahead) {
                        buffer += m_text[pos++];
                        continue; // goes on with the longer code
                    }
                    literal = buffer.left(buffer.size() - 2);
                    literal.remove(QLatin1Char('/'));
                } else if (hasArgument(code)) {
                    const QStringView rest = QStringView(m_text).mid(pos);
                    if (!rest.startsWith(QLatin1Char('"'))) {
                        buffer.remove(written); // dropped without a token
                        continue;
                    }
                    const qsizetype close = rest.indexOf(QLatin1Char('"'), 1);
                    if (close < 0)
                        continue; // never closed: the code stays in the buffer
                    argument = rest.mid(1, close - 1).toString();
                    // Steps past both quotes. For /df"yyyy" the closing quote is at 5 in `rest`,
                    // the argument is the 4 characters between, and 6 characters are skipped.
                    pos += close + 1;
                    literal = buffer;
                    literal.remove(written);
                } else {
                    literal = buffer;
                    literal.remove(written);
                }
                // Text ahead of the code goes out first as a token of its own: "Page /p" gives 99
                // with "Page ", then 5. Parsing ends when the list is full.
                if (!emitToken(buffer.size() > written.size(), literal, code, argument))
                    return m_tokens;
                buffer.clear();
                break;
            }
        }
        if (!buffer.isEmpty() && !add(QStringLiteral("99"), buffer))
            return m_tokens;
        // The end mark needs a free place; a full list has none, so readers also stop at 100.
        if (m_count < 100)
            m_tokens[m_count].Code = QStringLiteral("-1");
        return m_tokens;
    }

private:
    bool add(const QString& code, const QString& text)
    {
        if (m_count >= 100)
            return false;
        m_tokens[m_count++] = {code, text};
        return true;
    }

    bool emitToken(bool withLiteral, const QString& literal, int code, const QString& argument)
    {
        if (withLiteral && !add(QStringLiteral("99"), literal))
            return false;
        return add(QString::number(code), argument);
    }

    const QString& m_text;
    HeaderFooterTokens m_tokens{};
    int m_count = 0;
};

QString defaultDateFormat()
{
    return gCommon ? gCommon->GetShortDateFormat(-1) : QStringLiteral("yy/mm/dd");
}

QString defaultTimeFormat()
{
    return gCommon ? gCommon->GetTimeFormat(2) : QStringLiteral("hh:nn");
}

// The state of one pass while it draws or measures.
struct PassState {
    // A reference: font codes change the caller's canvas itself. The two formats start from the
    // defaults for each pass, so a /df or /tf lasts to the end of its pass only.
    PageCanvas& canvas;
    const HeaderFooterPass& pass;
    QString dateFormat = defaultDateFormat();
    QString timeFormat = defaultTimeFormat();

    // What a token draws (codes 5, 6, 7, 9, 11, 99); nothing for the others.
    std::optional<QString> output(const HeaderFooterToken& t) const
    {
        switch (t.Code.toInt()) {
        case 5:
            return QString::number(pass.page);
        case 6:
            return QString::number(pass.pageCount);
        case 7:
            return vb::Format(pass.printDate, dateFormat);
        case 9:
            return vb::Format(pass.printDate, timeFormat);
        case 11:
            return QStringLiteral("/");
        case 99:
            return t.Text;
        default:
            return std::nullopt;
        }
    }

    // Applies a format or font token; true when the font changed.
    bool setting(const HeaderFooterToken& t)
    {
        QFont& f = canvas.font;
        const int code = t.Code.toInt();
        // Calls the setter only on a real change, so that the caller measures the line height
        // again only when needed.
        auto flag = [&](bool current, bool wanted, auto set) {
            if (current == wanted)
                return false;
            (f.*set)(wanted);
            return true;
        };
        switch (code) {
        case 8:
            dateFormat = t.Text;
            return false;
        case 10:
            timeFormat = t.Text;
            return false;
        case 12:
            if (f.family() == t.Text)
                return false;
            f.setFamily(t.Text);
            return true;
        case 13: {
            // A size as the user types it (vb::TypedNumber: "10,5" or "10.5"); an
            // infinite one is the largest.
            bool ok = false;
            const std::optional<double> typed = vb::TypedNumber(t.Text);
            const double asked = typed ? *typed : t.Text.trimmed().toDouble(&ok);
            if (!(typed || ok) || !(asked > 0)) // no number, not above 0, or not a number at all ("nan")
                return false;
            // The settings hold a size in a 16-bit field; a larger one is that field's largest.
            const double points = std::min(asked, kLargestFontPoints);
            if (platform::printFontPoints(f) == points)
                return false;
            // One point is 20 pixels here: 10.5 points become 210. A tiny size such as 0.01 rounds
            // to 0 and is raised to 1, since Qt takes only pixel sizes above 0.
            f.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 20.0))));
            return true;
        }
        case 14:
        case 15:
            return flag(f.bold(), code == 15, &QFont::setBold);
        case 16:
        case 17:
            return flag(f.italic(), code == 17, &QFont::setItalic);
        case 18:
        case 19:
            return flag(f.underline(), code == 19, &QFont::setUnderline);
        case 20:
        case 21:
            return flag(f.strikeOut(), code == 21, &QFont::setStrikeOut);
        default:
            return false;
        }
    }

    // Width of the segment behind token `at`, up to the next line or alignment code, measured
    // in the fonts and formats it will be drawn with.
    double segmentWidth(const HeaderFooterTokens& tokens, int at)
    {
        const QFont savedFont = canvas.font;
        const QString savedDate = dateFormat;
        const QString savedTime = timeFormat;
        double width = 0;
        for (int i = at + 1; i < 100; ++i) {
            const QString& code = tokens[i].Code;
            if (code == u"-1" || code == u"1" || code == u"2" || code == u"3" || code == u"4")
                break;
            if (const auto text = output(tokens[i]))
                width += canvas.textWidth(*text);
            else
                setting(tokens[i]);
        }
        // The measured tokens are still to be drawn and will apply their settings again then.
        canvas.font = savedFont;
        dateFormat = savedDate;
        timeFormat = savedTime;
        return width;
    }
};

double lineHeightOf(const PageCanvas& canvas)
{
    return 1.02 * canvas.textHeight(QStringLiteral("\u3042"));
}

} // namespace

HeaderFooterTokens ParseHeaderFooterText(const QString& text)
{
    return Parser(text).run();
}

QString ReplaceText(const QString& text, const QString& find, const QString& with)
{
    // Qt would put `with` around every character if asked to replace an empty string.
    if (find.isEmpty())
        return text;
    QString out = text;
    return out.replace(find, with, Qt::CaseSensitive);
}

double PageCanvas::textWidth(const QString& text) const
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

// The text does not matter: the height is that of the font, so an empty text is as high as any
// other.
double PageCanvas::textHeight(const QString&) const
{
    return QFontMetricsF(font).height();
}

void PageCanvas::PrintClippedText(double x, double y, QString& text, bool alarm)
{
    printClipped(x, y, text, alarm, textWidth(text));
}

// Cuts `text` in place to what fits the width, so the caller can tell from its length how much was
// kept. `textWidthNow` must be its width in the current font; passing it saves a second
// measurement.
void PageCanvas::printClipped(double x, double y, QString& text, bool alarm, double textWidthNow)
{
    const double right = x + textWidthNow;
    const double bottom = y + textHeight(text);
    if (x < 0 || right > width) {
        if (right <= width)
            return; // only the start lies left of the area: not drawn
        // The longest start that fits from x. A start never gets narrower as it grows, so it is
        // found by halving: a long text costs a few measurements, not one per character.
        qsizetype low = 0;
        // The whole text is known not to fit. With 5 characters of 10 each, x at 70 and a width of
        // 100, the starts of 2 and 3 fit, 4 does not, and 3 are kept.
        qsizetype high = text.size() - 1;
        qsizetype keep = -1;
        while (low <= high) {
            const qsizetype middle = low + (high - low) / 2;
            if (x + textWidth(text.left(middle)) <= width) {
                keep = middle;
                low = middle + 1;
            } else {
                high = middle - 1;
            }
        }
        if (keep < 0)
            return; // not even the empty start fits
        text.truncate(keep);
    }
    // A line that is not wholly inside the height is left out, but the cut above has been made, so
    // the pen moves on as if it were drawn.
    if (y < 0 || bottom > height)
        return;
    if (!painter || text.isEmpty())
        return;
    painter->setFont(font);
    painter->setPen(alarm ? QColor(255, 0, 0) : QColor(0, 0, 0));
    // `y` is the top of the line while drawText wants the baseline, hence the ascent.
    painter->drawText(QPointF(x, y + QFontMetricsF(font).ascent()), text);
}

QFont HeaderFooterStartFont()
{
    return platform::printFont(gFontName, 8.25);
}

// Returns the y just below the last line, or the margin when there is nothing to draw. In a footer
// the first line has its top at the margin's distance from the bottom, and further lines go down
// from there.
double RenderHeaderFooterPass(PageCanvas& canvas, const HeaderFooterPass& pass)
{
    if (pass.text.isEmpty() || !pass.tokens)
        return pass.margin;
    const HeaderFooterTokens tokens = *pass.tokens; // cuts while drawing stay on this copy
    PassState st{canvas, pass};
    canvas.font = HeaderFooterStartFont();
    double lineHeight = lineHeightOf(canvas);
    double y = pass.footer ? canvas.height - pass.margin : pass.margin;
    const double inset = pass.inset;
    double x = inset;
    int align = 0; // 0 left, 1 right, 2 centre
    // With a width of 1000, an inset of 50 and a segment of 200, x is 50 at the left, 750 at the
    // right and 400 in the centre.
    auto placeLine = [&](int at) {
        if (align == 0)
            x = inset;
        else if (align == 1)
            x = canvas.width - inset - st.segmentWidth(tokens, at);
        else
            x = (canvas.width - st.segmentWidth(tokens, at)) / 2;
    };
    for (int i = 0; i < 100; ++i) {
        const HeaderFooterToken& t = tokens[i];
        if (t.Code == u"-1")
            break;
        const int code = t.Code.isEmpty() ? 0 : t.Code.toInt();
        if (code == 1) {
            // Moves down by the height of the font set last; the alignment carries over to the new
            // line.
            y += lineHeight;
            placeLine(i);
        } else if (code >= 2 && code <= 4) {
            const int wanted = code == 2 ? 0 : code == 3 ? 1 : 2;
            // Repeating the current alignment does nothing, so the text goes on where the pen is.
            // A change places only the part up to the next alignment or line code, which lets one
            // line hold left, centre and right parts.
            if (wanted != align) {
                align = wanted;
                placeLine(i);
            }
        } else if (auto text = st.output(t)) {
            const double full = canvas.textWidth(*text);
            QString drawn = *text;
            canvas.printClipped(x, y, drawn, false, full);
            // A cut text moves the pen by what was kept; one left whole moves it by its full
            // width, even when it was not drawn.
            x += drawn.size() < text->size() ? canvas.textWidth(drawn) : full;
        } else if (st.setting(t)) {
            lineHeight = lineHeightOf(canvas);
        }
    }
    return y + lineHeight;
}
