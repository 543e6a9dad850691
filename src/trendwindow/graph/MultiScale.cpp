// The multi-scale display of a trend window: up to four scale columns beside the plot area, one
// per chosen channel, each with that channel's range, ticks and labels, while every channel is
// plotted as a percentage of its own scale.

#include "datafiles/WindowTables.h"
#include "datafiles/TrendSlot.h"
#include "foundation/Language.h"
#include "platform/chart/Chart.h"
#include "platform/locale/LocaleInfo.h"
#include "platform/screen/Twips.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/frmScrollTime.h"
#include "trendwindow/graph/DisplayStyle.h"

#include <QPainter>

#include <algorithm>
#include <cfloat>
#include <cmath>

using namespace platform::chart;

namespace {

constexpr int kBaseMargin = 20;     // pixels
constexpr int kColumnTwips = 555;   // width of a column (horizontal form)
constexpr int kRowPitchTwips = 450; // distance of the rows (vertical form)
constexpr int kRowHeight = 30;      // pixels
constexpr int kColumns = 4;
// The most decimals a channel's values are written with in fixed form.
constexpr int kMostChannelDecimals = 4;

int pixelsOf(double twips)
{
    return int(std::nearbyint(twips / std::max(1, platform::twipsPerPixel())));
}

// The decimals the fixed form of a text's number takes: the characters after its first decimal
// point ("." or the user's separator), less its power of ten where the text has one ("1.5E-3"
// takes 4, "2.5E+3" none), at most the most the fixed form writes.
int decimalsOf(const QString& text, const QString& sep)
{
    QString mantissa = text;
    int exponent = 0;
    const qsizetype e = text.indexOf(u'E', 0, Qt::CaseInsensitive);
    if (e >= 0) {
        bool ok = false;
        exponent = text.mid(e + 1).trimmed().toInt(&ok);
        exponent = ok ? std::clamp(exponent, -1000, 1000) : 0;
        mantissa = text.left(e);
    }
    qsizetype at = mantissa.indexOf(u'.');
    const qsizetype local = sep.isEmpty() ? -1 : mantissa.indexOf(sep);
    if (at < 0 || (local >= 0 && local < at))
        at = local;
    const int written = at < 0 ? 0 : int(mantissa.trimmed().size() - at - 1);
    return std::clamp(written - exponent, 0, kMostFixedDecimals);
}

// Channels whose entry is shown, in channel order, at most four.
std::vector<int16_t> shownChannels(const ScaleSetting& s)
{
    std::vector<int16_t> list;
    for (int16_t c = 1; c <= int16_t(s.Entries.size()) && list.size() < kColumns; ++c) {
        if (s.Entries[size_t(c - 1)].Shown != 0)
            list.push_back(c);
    }
    return list;
}

// The width of the columns (horizontal form): room for the widest label of any of them.
int columnWidthPx(const ScaleSetting& s)
{
    std::vector<QString> labels;
    for (const int16_t c : shownChannels(s)) {
        const ScaleEntry& e = s.Entries[size_t(c - 1)];
        for (const QString& text : ScaleColumnLabels(e.Low, e.High, e.Divisions))
            labels.push_back(text);
    }
    return MultiScaleColumn::widthFor(labels, pixelsOf(kColumnTwips));
}

// Whether the value axis shows low .. high as it is (ends within its reach, far enough apart).
bool axisNumbers(double low, double high)
{
    return std::max(std::fabs(low), std::fabs(high)) <= kAxisMostValue &&
           (low == high || IsShownAxisRange(std::min(low, high), std::max(low, high)));
}

// Labels of a scale column whose ends a single cannot hold at their size (-1E+200 .. 1E+200,
// 1E-40 .. 5E-40): computed in doubles and written in the general form, fifteen digits; none for
// ends the value axis cannot number (beyond 1E+249, the marks 1E308 of a scale not set, too near).
std::vector<QString> doubleColumnLabels(double low, double high, int divisions)
{
    if (!axisNumbers(low, high))
        return {};
    std::vector<QString> labels{vb::CStr(low)};
    if (divisions < 1 || low == high)
        return labels;
    const double step = (high - low) / divisions;
    for (int i = 1; i < divisions; ++i) {
        const double v = low + i * step;
        // A division nearer zero than the noise of the sum is zero.
        labels.push_back(vb::CStr(std::fabs(v) < std::fabs(step) * 1e-9 ? 0.0 : v));
    }
    labels.push_back(vb::CStr(high));
    return labels;
}

// Labels of a scale column the value axis writes in exponent form (1.5E-12 .. 8.5E-12, a range of
// 15-digit values): the values at the lines in doubles, each as the axis writes numbers `step`
// apart (the digits that tell them apart and two more), a line at zero as "0".
std::vector<QString> exponentColumnLabels(double low, double high, int divisions)
{
    const double step = high / divisions - low / divisions;
    std::vector<QString> labels;
    for (int i = 0; i <= divisions; ++i) {
        const double v = i == 0 ? low : i == divisions ? high : low + i * step;
        labels.push_back(std::fabs(v) < std::fabs(step) * 1e-9 ? QStringLiteral("0") : AxisExponentText(v, step));
    }
    return labels;
}

// A middle label of a scale column whose low end has decimals: the value at the line with
// `decimals` decimals (rounded), at most as many as its fifteen significant digits reach, "0"
// for a line at zero.
QString middleLabel(double v, int decimals)
{
    if (v == 0.0)
        return QStringLiteral("0");
    const int held = std::max(0, 14 - int(std::floor(std::log10(std::fabs(v)))));
    const int shown = std::min(decimals, held);
    return vb::Format(v, shown == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(shown, u'0'));
}

// A middle label of a scale column whose low end has no decimals: the value at the line in the
// general form, whole where it ends within fifteen significant digits (30864197.25, 10000002.5,
// 339506172); a value that runs on (a third) rounded to seven significant digits, or to the
// decimals that tell lines `step` apart where those are more, never fewer than its whole digits
// (0.3333333, 17636684 for 17636684.142857...), "0" for a line at zero.
QString wholeEndMiddleLabel(double v, double step)
{
    if (v == 0.0)
        return QStringLiteral("0");
    const QString whole = vb::CStr(v);
    int significant = 0;
    bool leading = true;
    for (const QChar c : whole) {
        if (c == u'E' || c == u'e')
            break;
        if (c.isDigit() && !(leading && c == u'0')) {
            leading = false;
            ++significant;
        }
    }
    if (significant < 15)
        return whole;
    const int first = int(std::floor(std::log10(std::fabs(v))));
    const int decimals = std::clamp(std::max(6 - first, DecimalsOfStep(step)), 0, std::max(0, 14 - first));
    QString text = vb::Format(v, decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, u'0'));
    // Trailing zeros of the rounding are no digits of the value's.
    const QString sep = platform::userLocale().decimalSeparator;
    if (decimals > 0 && text.contains(sep)) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(sep))
            text.chop(sep.size());
    }
    return text;
}

} // namespace

bool SingleHoldsScaleEnd(double v)
{
    return v == 0 || (std::fabs(v) <= double(FLT_MAX) && std::fabs(v) >= double(FLT_MIN));
}

std::vector<QString> ScaleColumnLabels(const QString& lowText, const QString& highText, int divisions)
{
    const std::optional<double> lowValue = NumberOfText(lowText);
    const std::optional<double> highValue = NumberOfText(highText);
    if (!lowValue || !highValue)
        return {};
    const QString sep = platform::userLocale().decimalSeparator;
    int d = decimalsOf(lowText, sep);
    const bool divided = divisions >= 1 && *lowValue != *highValue;
    const double step = divided ? std::fabs(*highValue / divisions - *lowValue / divisions) : 0.0;
    // Numbers the value axis writes in exponent form (tiny, 15 digits and more, or a step finer
    // than the decimals of the low end and of a channel's values) are written as it writes them:
    // the fixed form would write them as 0, as one number, or wider than the plot.
    if (divided && axisNumbers(*lowValue, *highValue) &&
        AxisNumbersInExponentForm(*lowValue, *highValue, step, std::max(d, kMostChannelDecimals)))
        return exponentColumnLabels(*lowValue, *highValue, divisions);
    if (!SingleHoldsScaleEnd(*lowValue) || !SingleHoldsScaleEnd(*highValue))
        return doubleColumnLabels(*lowValue, *highValue, divisions);
    const double low = *lowValue;
    const double high = *highValue;
    // Numbers of the low end's decimals, or of more where a step needs them to be told apart.
    if (d > 0)
        d = std::max(d, DecimalsOfStep(step));
    // The ends as they are: their texts with decimals, else their values.
    const auto endLabel = [&](const QString& text, double v) {
        return d == 0 ? vb::CStr(v) : QString(text).replace(u'.', sep);
    };
    std::vector<QString> labels{endLabel(lowText, low)};
    if (divisions < 1 || low == high)
        return labels;
    // The values at the lines, in doubles: a single's would be other values than the lines' from
    // its eighth digit on (1388.88842773438 for a line at 1388.8884175925...).
    const double span = (high - low) / divisions;
    for (int i = 1; i < divisions; ++i) {
        double v = low + i * span;
        // A line nearer zero than the noise of the sum is at zero.
        if (std::fabs(v) < std::fabs(span) * 1e-9)
            v = 0.0;
        labels.push_back(d == 0 ? wholeEndMiddleLabel(v, span) : middleLabel(v, d));
    }
    labels.push_back(endLabel(highText, high));
    return labels;
}

MultiScaleColumn::MultiScaleColumn(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void MultiScaleColumn::setScale(const ScaleEntry& entry, bool vertical, Rgb lineColor, Rgb background)
{
    m_drawn = true;
    m_vertical = vertical;
    m_divisions = entry.Divisions;
    m_subDivisions = entry.SubDivisions;
    m_line = toQColor(lineColor);
    m_background = toQColor(background);
    m_labels = ScaleColumnLabels(entry.Low, entry.High, entry.Divisions);
    update();
}

void MultiScaleColumn::setChannel(const QString& tag, const QColor& colour, int captionWidth)
{
    m_tag = tag;
    m_tagColour = colour;
    m_captionWidth = std::max(captionWidth, 0);
    update();
}

void MultiScaleColumn::clearScale()
{
    m_drawn = false;
    m_labels.clear();
    update();
}

QFont MultiScaleColumn::labelFont()
{
    QFont font(gFontName);
    font.setBold(true);
    font.setPointSize(8);
    return font;
}

int MultiScaleColumn::widthFor(const std::vector<QString>& labels, int minimum)
{
    const QFontMetrics fm(labelFont());
    int widest = 0;
    for (const QString& text : labels)
        widest = std::max(widest, fm.horizontalAdvance(text));
    // The labels start at a tenth of the width and end before the ticks.
    return std::max(minimum, int(std::ceil(widest / (kLabelShare - 0.1))) + 2);
}

QPointF MultiScaleColumn::unitPoint(double x, double y) const
{
    const double W = std::max(1, width() - captionWidth() - 1);
    const double H = std::max(1, height() - captionHeight() - 1);
    const double xUnits = m_vertical ? 1000.0 : 100.0;
    const double yUnits = m_vertical ? 100.0 : 1000.0;
    return QPointF(x / xUnits * W + captionWidth(), (1.0 - y / yUnits) * H + captionHeight());
}

std::vector<QRectF> MultiScaleColumn::labelBoxes() const
{
    std::vector<QRectF> boxes;
    const QFontMetrics fm(labelFont());
    const bool single = m_divisions < 1 || m_labels.size() == 1;
    const double major = single ? 1000.0 : 1000.0 / m_divisions;
    const int last = int(m_labels.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        const int tw = fm.horizontalAdvance(m_labels[size_t(i)]);
        const int th = fm.height();
        QPointF topLeft;
        if (!m_vertical) {
            // Each label stands on its line, the top one below it; none leaves the column.
            const double x = unitPoint(10, 0).x();
            const double y = i == last && last > 0 ? unitPoint(0, 1000).y() : unitPoint(0, i * major).y() - th;
            topLeft = QPointF(x, std::clamp(y, double(captionHeight()), double(std::max(captionHeight(), height() - th))));
        } else {
            const double y = unitPoint(0, 80).y();
            if (i == 0)
                topLeft = QPointF(unitPoint(2, 0).x(), y);
            else if (i == last)
                topLeft = QPointF(unitPoint(998, 0).x() - tw, y);
            else
                topLeft = QPointF(unitPoint(i * major, 0).x() - tw / 2.0, y);
        }
        boxes.emplace_back(topLeft, QSizeF(tw, th));
    }
    return boxes;
}

void MultiScaleColumn::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_background.isValid() ? m_background : palette().window().color());
    if (!m_drawn)
        return;
    const QFont font = labelFont();
    const QFontMetrics fm(font);
    p.setFont(font);
    // The horizontal form names its channel over the scale, the vertical form left of its row.
    if (!m_tag.isEmpty() && (captionHeight() > 0 || captionWidth() > 0)) {
        p.setPen(m_tagColour.isValid() ? m_tagColour : m_line);
        const bool over = captionHeight() > 0;
        const QRect box = over ? QRect(0, 0, width(), captionHeight()) : QRect(0, 0, captionWidth() - 4, height());
        p.drawText(box, (over ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter,
                   fm.elidedText(m_tag, Qt::ElideRight, box.width()));
    }
    const auto line = [&](double x1, double y1, double x2, double y2) {
        p.drawLine(unitPoint(x1, y1), unitPoint(x2, y2));
    };
    p.setPen(QPen(m_line, 1));

    // A single labelled line when there is nothing to divide.
    const bool single = m_divisions < 1 || m_labels.size() == 1;
    const int D = single ? 0 : m_divisions;
    const int S = std::max(1, int(m_subDivisions));
    const double major = D > 0 ? 1000.0 / D : 1000.0;
    const double step = major / S;
    if (!m_vertical) {
        line(98, 0, 98, 1000);
        line(70, 2, 100, 2);
        for (int j = 1; j <= D; ++j) {
            for (int i = 1; i < S; ++i)
                line(85, (j - 1) * major + i * step, 100, (j - 1) * major + i * step);
            line(70, j * major, 100, j * major);
        }
        if (D > 0)
            line(70, 1000, 100, 1000);
    } else {
        line(0, 2, 1000, 2);
        line(0, 30, 0, 0);
        for (int j = 1; j <= D; ++j) {
            for (int i = 1; i < S; ++i)
                line((j - 1) * major + i * step, 0, (j - 1) * major + i * step, 15);
            line(j * major, 0, j * major, 30);
        }
        if (D > 0)
            line(999, 30, 999, 0);
    }

    const std::vector<QRectF> boxes = labelBoxes();
    for (size_t i = 0; i < boxes.size(); ++i)
        p.drawText(boxes[i], Qt::AlignLeft | Qt::AlignTop, m_labels[i]);
}

void frmScrollTime::OverlaysCreate()
{
    QWidget* parent = ui.Chart2D1[0]->parentWidget();
    for (auto& column : ui.picMultiScale) {
        if (!column)
            column = new MultiScaleColumn(parent);
    }
    if (!mPenOverlayHooked)
        RedrawPenStrokes();
}

void frmScrollTime::MultiScaleDisp(bool vertical)
{
    const int16_t slot = mWindowNo;
    ScaleSetting& s = Slot(slot).gScaleSetting;
    OverlaysCreate();
    for (QWidget* column : ui.picMultiScale) {
        column->hide();
        static_cast<MultiScaleColumn*>(column)->clearScale();
    }

    std::vector<int16_t> columns;
    if (mUiEnabled || s.KeepScales != 0)
        columns = shownChannels(s);
    if (columns.empty()) {
        columns = {1, 2, 3, 4};
        for (int16_t c = 1; c <= kColumns; ++c) {
            ScaleEntry& e = s.Entries[size_t(c - 1)];
            e.High = Slot(slot).gChannelTable[c].ScaleHigh;
            e.Low = Slot(slot).gChannelTable[c].ScaleLow;
            e.Divisions = 4;
            e.SubDivisions = 5;
            e.Shown = -1;
        }
    }

    Chart* trend = ui.Chart2D1[0];
    const platform::chart::ScopedBatch batch(*trend);
    ChartArea area = trend->chartArea();
    const int n = int(columns.size());
    // The grid of the plot follows the first column's divisions (the plot runs 0..100 %).
    const int16_t divisions = s.Entries[size_t(columns.front() - 1)].Divisions;
    if (divisions >= 1) {
        Axis y = trend->axis(AxisId::Y);
        platform::chart::Grid grid = y.majorGrid();
        if (!mYGridKept)
            mYGridKept = std::make_pair(grid.spacing, grid.spacingAutomatic);
        grid.spacing = 100.0 / divisions;
        grid.spacingAutomatic = false;
        y.setMajorGrid(grid);
    }
    if (!vertical) {
        area.setPlotMargin(Side::Left, kBaseMargin + n * columnWidthPx(s));
        trend->axis(AxisId::Y).setTickLength(0);
        trend->axis(AxisId::Y2).setTickLength(0);
        trend->axis(AxisId::Y).setLineColor(area.background());
        // The columns stand where axis Y's numbers would: they take their place.
        trend->axis(AxisId::Y).setValueLabelColor(kNoColor);
    } else {
        area.setPlotMargin(Side::Top, kBaseMargin + pixelsOf(double(n) * kRowPitchTwips));
        trend->axis(AxisId::Y).setTickLength(0);
        trend->axis(AxisId::Y).setLineColor(0);
    }
    if (const auto title = trend->labels().find(QStringLiteral("Title")))
        mTitleHeight = title->size().height();
    for (int k = 1; k <= n; ++k) {
        ui.picMultiScale[size_t(k - 1)]->show();
        MultiScaleColumnDraw(int16_t(k), columns[size_t(k - 1)], int16_t(n), vertical);
    }
}

void frmScrollTime::MultiScaleDispResize()
{
    OverlaysCreate();
    const std::vector<int16_t> columns = shownChannels(Slot(mWindowNo).gScaleSetting);
    const int n = int(columns.size());
    for (int k = 1; k <= n; ++k) {
        static_cast<MultiScaleColumn*>(ui.picMultiScale[size_t(k - 1)])->clearScale();
        MultiScaleColumnDraw(int16_t(k), columns[size_t(k - 1)], int16_t(n), ui.Chart2D1[0]->chartArea().isInverted());
    }
}

void frmScrollTime::MultiScaleColumnDraw(int16_t k, int16_t c, int16_t n, bool vertical)
{
    if (k < 1 || k > kColumns || c < 1 || c > 128 || n < k)
        return;
    Chart* trend = ui.Chart2D1[0];
    const ChartArea area = trend->chartArea();
    const QRect plot = area.plotRect();
    const Border border = area.border();
    const int bw = border.type == BorderType::None ? 0 : border.width;
    const QPoint origin = trend->pos();
    auto* column = static_cast<MultiScaleColumn*>(ui.picMultiScale[size_t(k - 1)]);
    const int behind = n - k + 1; // columns between this one and the plot, itself included
    int tagRoom = 0;
    if (!vertical) {
        const int width = columnWidthPx(Slot(mWindowNo).gScaleSetting);
        const int caption = MultiScaleColumn::kCaptionHeight;
        column->setGeometry(origin.x() + plot.left() + 1 - width * behind, origin.y() + plot.top() + 1 - caption, width,
                            std::max(1, plot.height() - bw - 2) + caption);
    } else {
        // The row's tag stands in the chart's margin left of the plot.
        tagRoom = std::clamp(plot.left() - 2, 0, MultiScaleColumn::kMaxCaptionWidth);
        column->setGeometry(origin.x() + plot.left() + 1 - tagRoom, origin.y() + plot.top() + 2 - pixelsOf(kRowPitchTwips) * behind,
                            std::max(1, plot.width() - bw - 2) + tagRoom, kRowHeight);
    }
    column->raise();
    const Rgb background = area.background() == kNoColor ? trend->backgroundColor() : area.background();
    column->setScale(Slot(mWindowNo).gScaleSetting.Entries[size_t(c - 1)], vertical, Rgb(uint32_t(Slot(mWindowNo).gYAxisColor)), background);
    column->setChannel(vb::Trim(Slot(mWindowNo).gFileHeader[c].Tag), toQColor(Rgb(uint32_t(Slot(mWindowNo).gFileHeader[c].Color))),
                       tagRoom);
}

void frmScrollTime::HiddenChannelSeriesSet()
{
    const int16_t slot = mWindowNo;
    Chart* trend = ui.Chart2D1[0];
    ChartGroup group = trend->chartGroup();
    const int channels = std::min<int>({Slot(slot).gChCount, group.seriesCount(), datafiles::kChannelEntries});
    for (int c = 1; c <= channels; ++c) {
        if (Slot(slot).gChannelTable[c].Shown == 0)
            group.series(c).setDisplayState(DisplayState::Hidden);
    }
    trend->setBatch(false);
}
