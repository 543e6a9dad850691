// The value tip's box, laid out and placed so that every line it shows shows whole.

#include "trendwindow/interaction/ValueTipBox.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

// Room between the frame and the lines, and between two columns, in pixels.
constexpr int kInnerMargin = 2;

} // namespace

ValueTipBox::ValueTipBox(QWidget* holder) : QLabel(holder)
{
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void ValueTipBox::layOut(const Lines& lines, QSize room)
{
    m_drawn.clear();
    m_leftOut = 0;
    const QFontMetrics fm(font());
    const int pad = frameWidth() + kInnerMargin;
    const int gap = 2 * std::max(fm.averageCharWidth(), 1);
    const int lineHeight = std::max(fm.lineSpacing(), 1);
    const int per = std::max(lines.linesPerChannel, 1);
    const int channelHeight = std::max(per * lineHeight, lines.channelHeight);
    const int channels = int((lines.lines.size() + per - 1) / per);
    // A table without the text still tells the count.
    const QString moreText = lines.moreText.isEmpty() ? QStringLiteral("… %1") : lines.moreText;
    const auto lineOf = [&](int channel, int k) {
        const qsizetype i = qsizetype(channel) * per + k;
        return i < lines.lines.size() ? lines.lines[i] : QString();
    };
    const auto channelWidth = [&](int channel) {
        int w = 0;
        for (int k = 0; k < per; ++k)
            w = std::max(w, fm.horizontalAdvance(lineOf(channel, k)));
        return w;
    };
    // The widest channel of channels [first, last).
    const auto columnWidth = [&](int first, int last) {
        int w = 0;
        for (int c = first; c < last; ++c)
            w = std::max(w, channelWidth(c));
        return w;
    };

    // Channels a column holds within the holder's height (one at least).
    const int fullColumn = std::max(1, (room.height() - 2 * pad) / channelHeight);
    int columns = std::max(1, (channels + fullColumn - 1) / fullColumn);
    // As many in each column as the others, the last perhaps fewer.
    int perColumn = std::max(1, (channels + columns - 1) / std::max(columns, 1));
    int shown = channels;
    QString more;
    std::vector<int> widths;
    const auto widthOf = [&](const std::vector<int>& ws) {
        int w = 2 * pad;
        for (size_t j = 0; j < ws.size(); ++j)
            w += ws[j] + (j == 0 ? 0 : gap);
        return w;
    };
    for (int first = 0; first < channels; first += perColumn)
        widths.push_back(columnWidth(first, std::min(channels, first + perColumn)));
    if (columns > 1 && widthOf(widths) > room.width()) {
        // Full columns, as many as the width takes; the last place of the last one tells how many
        // channels are left out.
        perColumn = fullColumn;
        widths.clear();
        const int moreWidth = fm.horizontalAdvance(QString(moreText).replace(QStringLiteral("%1"), QString::number(channels)));
        int placed = 0;
        while (placed < channels) {
            // Each column is tried as the last one, wide enough for the count.
            const int last = std::min(channels, placed + perColumn);
            std::vector<int> tried = widths;
            tried.push_back(std::max(columnWidth(placed, last), moreWidth));
            if (!widths.empty() && widthOf(tried) > room.width())
                break;
            widths = tried;
            widths.back() = columnWidth(placed, last);
            placed = last;
        }
        shown = placed < channels ? std::max(0, placed - 1) : channels;
        if (shown < channels) {
            m_leftOut = channels - shown;
            more = QString(moreText).replace(QStringLiteral("%1"), QString::number(m_leftOut));
            widths.back() = std::max(widths.back(), fm.horizontalAdvance(more));
        }
    }
    columns = int(widths.size());

    int x = pad;
    int tallest = 0;
    for (int j = 0; j < columns; ++j) {
        const int first = j * perColumn;
        int y = pad;
        for (int c = first; c < std::min(shown, first + perColumn); ++c) {
            for (int k = 0; k < per; ++k) {
                if (qsizetype(c) * per + k < lines.lines.size())
                    m_drawn.push_back({lineOf(c, k), QRect(x, y + k * lineHeight, widths[size_t(j)], lineHeight)});
            }
            y += channelHeight;
        }
        if (!more.isEmpty() && j == columns - 1) {
            m_drawn.push_back({more, QRect(x, y, widths[size_t(j)], lineHeight)});
            y += channelHeight;
        }
        tallest = std::max(tallest, y - pad);
        x += widths[size_t(j)] + gap;
    }
    m_size = QSize(std::max(lines.minWidth, widthOf(widths)), tallest + 2 * pad);
}

void ValueTipBox::showBeside(const Lines& lines, QPoint pointer, QPoint preferred)
{
    setText(lines.lines.join(QLatin1Char('\n')));
    const QSize room = parentWidget() ? parentWidget()->size() : QSize(m_size);
    layOut(lines, room);
    resize(m_size);
    const int w = m_size.width(), h = m_size.height();
    int x = preferred.x();
    if (x + w > room.width()) {
        // On the other side of the pointer, as far from it; else against the holder's right edge.
        x = pointer.x() - (preferred.x() - pointer.x()) - w;
        if (x < 0)
            x = std::max(0, room.width() - w);
    }
    const int y = std::clamp(preferred.y(), 0, std::max(0, room.height() - h));
    move(x, y);
    update();
    raise();
    show();
}

void ValueTipBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    for (const Drawn& line : m_drawn)
        painter.drawText(line.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line.text);
}
