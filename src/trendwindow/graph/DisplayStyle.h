#pragma once
// What the display style, the multi-scale columns, the pen strokes and the message labels of a
// trend window compute, apart from the window: kept here so that each can be checked alone.

#include "datafiles/ArchiveRecords.h"
#include "datafiles/BackupRecords.h"
#include "datafiles/WindowTables.h"
#include "platform/chart/Chart.h"

#include <QColor>
#include <QPoint>
#include <QString>
#include <QFont>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

// The finite number of a text in the user's form; nothing when the text is no number.
std::optional<double> NumberOfText(const QString& text);

// The display style of a window that has none stored: line plot, horizontal, no side panel,
// white charts with black axes, the data list in its own colours, legend shown at the right,
// channels 1 and 2 on axes Y and Y2.
TrndBakRecord DefaultTrndBak();

// Whether a single (the multi-scale backup's scale ends, a scale column's numbers) holds v at its
// size: zero, or a number within its range no nearer zero than its least normal number.
bool SingleHoldsScaleEnd(double v);

// A multi-scale end as text: the single in the general form with the user's decimal separator,
// cut (not rounded) to `decimals` decimals, or to none for 0; 12.345 with 2 decimals is 12.34.
// A value the general form writes with an exponent keeps that form whole.
QString ScaleEndText(float value, int decimals);

// Labels of a scale column from its low text to its high text with `divisions` major
// divisions, low first (divisions + 1 texts): the values at the lines (computed in doubles), told
// apart. Where the value axis writes such numbers in exponent form (platform::chart::
// AxisNumbersInExponentForm: tiny values, values of 15 digits and more, or a step finer than the
// low end's decimals and a channel's four), every label is written as the axis writes numbers a
// step apart (platform::chart::AxisExponentText), a line at zero as "0". Else the low text's
// decimals (those of its number: "1.5E-3" has 4), raised to those a step needs, decide the middle
// labels (rounded to them, at most to the fifteenth significant digit) and both ends keep their
// own text then; with none, the ends are their values (vb::CStr) and the middle labels the
// general form of seven significant digits. One label (the low end) when divisions is below 1 or
// the ends are equal; none when an end is no number. Ends a single cannot hold at their size are
// written in the general form (fifteen digits); none then where the value axis cannot number
// them (beyond 1E+249, the marks 1E308 of an unset scale).
std::vector<QString> ScaleColumnLabels(const QString& lowText, const QString& highText, int divisions);

// One scale column (rows in the vertical display form) beside the trend chart's plot area: a
// base line, major and minor ticks and the labels of a channel's scale.
class MultiScaleColumn : public QWidget {
public:
    explicit MultiScaleColumn(QWidget* parent);
    // Draws the scale of an entry in the given colours; `vertical` the row form.
    void setScale(const ScaleEntry& entry, bool vertical, platform::chart::Rgb lineColor,
                  platform::chart::Rgb background);
    // The channel the column belongs to: its tag stands over the column in the channel's colour
    // (horizontal form; the column then begins kCaptionHeight pixels above the plot), or left of
    // the row (vertical form; the row then begins `captionWidth` pixels left of the plot).
    void setChannel(const QString& tag, const QColor& colour, int captionWidth = 0);
    static constexpr int kCaptionHeight = 16;
    // The room of the tag left of a row (vertical form), in pixels; 0 in the horizontal form.
    int captionWidth() const { return m_vertical ? m_captionWidth : 0; }
    // The widest room a row's tag takes.
    static constexpr int kMaxCaptionWidth = 120;
    // Clears the drawing.
    void clearScale();
    bool hasScale() const { return m_drawn; }
    const std::vector<QString>& labels() const { return m_labels; }
    const QString& tag() const { return m_tag; }

    // The font of the labels and of the caption (bold): the user interface's, at a size read at a
    // glance.
    static QFont labelFont();
    // The width a column (horizontal form) needs so that the widest of `labels` stands left of
    // its ticks, in pixels; at least `minimum`.
    static int widthFor(const std::vector<QString>& labels, int minimum);
    // Where each label is drawn, in the column's pixels, in the order of labels().
    std::vector<QRectF> labelBoxes() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Share of the width (horizontal form) left of the ticks, where the labels stand.
    static constexpr double kLabelShare = 0.6;
    // The point of drawing units (x 0..100 and y 0..1000 across, x 0..1000 and y 0..100 in the
    // vertical form; y up) in the column's pixels below the caption.
    QPointF unitPoint(double x, double y) const;
    int captionHeight() const { return m_vertical ? 0 : kCaptionHeight; }

    bool m_drawn = false;
    bool m_vertical = false;
    int m_divisions = 4;
    int m_subDivisions = 5;
    QColor m_line;
    QColor m_background;
    QString m_tag;
    QColor m_tagColour;
    int m_captionWidth = 0;
    std::vector<QString> m_labels;
};

// The height on axis Y of a message label pair from the message's position text (0 the axis
// minimum, 15 the maximum); nothing when the text holds no number.
std::optional<double> MessageLabelHeight(const QString& position, double yMin, double yMax);

// Pen strokes as drawn over the trend chart: the runs of connected device points of each line,
// with the line's colour and width.
struct PenStrokeRun {
    QColor color;
    int width = 1;
    std::vector<QPoint> points; // two or more
};

// Where the strokes go: the value scale they were recorded in (lo, hi) and the axis range it is
// shown against (aMin, aMax), and the data index of a line's start time (-1 when it has none).
struct PenStrokeScale {
    double lo = 0.0, hi = 0.0;
    double aMin = 0.0, aMax = 0.0;
    std::function<int32_t(const PenPoint& timePoint)> timeToIndex;
    std::function<QColor(int32_t colorIndex)> color;
};

// The runs of every line of every file of the pen data in the chart's current frame. Points
// outside the plot break their line; the empty trailing line of each file is never drawn.
std::vector<PenStrokeRun> PenStrokeRuns(const PenData& pen, const platform::chart::OverlayFrame& frame,
                                        const PenStrokeScale& scale);
