#pragma once
// The box of the value tip: the lines of the channels whose traces pass the pointer (a tag line
// and a value line each), shown whole inside the widget that holds it. It stands beside the
// pointer where it fits (right of it, else left of it, moved up or down as far as the holder's
// edges need); a list taller than the holder is laid out in columns, a channel's lines never
// split; where even the holder's whole width cannot take every column, it shows the channels that
// fit and a last line saying how many more pass there. Its text() is every line of the list in
// order, whatever the layout.
//
// Nothing here fails: a holder too small for a single channel gets the box at its top left corner,
// cut there.

#include <QLabel>
#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

class ValueTipBox : public QLabel {
public:
    explicit ValueTipBox(QWidget* holder);

    struct Lines {
        QStringList lines;        // the list's lines, in order
        int linesPerChannel = 2;  // lines of one channel, kept together in a column
        int channelHeight = 0;    // least height of one channel's lines in pixels
        int minWidth = 0;         // least width of the box in pixels
        QString moreText;         // the last line when channels are left out; "%1" is their count
    };
    // Lays the lines out for the holder's size, places the box beside `pointer` (in the holder's
    // pixels; `preferred` is the top left corner the box takes where it shows whole there) and
    // shows it.
    void showBeside(const Lines& lines, QPoint pointer, QPoint preferred);

    // A line as the box draws it: its text and its rectangle in the box.
    struct Drawn {
        QString text;
        QRect rect;
    };
    // The lines drawn now, in order (the last one may be the count of channels left out).
    const std::vector<Drawn>& drawnLines() const { return m_drawn; }
    // The channels left out because the holder cannot take them (0 when every one shows).
    int channelsLeftOut() const { return m_leftOut; }

    QSize sizeHint() const override { return m_size; }
    QSize minimumSizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Lays `lines` out within `room`; sets m_drawn, m_leftOut and m_size.
    void layOut(const Lines& lines, QSize room);

    std::vector<Drawn> m_drawn;
    int m_leftOut = 0;
    QSize m_size;
};
