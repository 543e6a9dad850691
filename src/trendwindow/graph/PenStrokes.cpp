// Pen strokes recorded on "VU3", "Q2S" and "Q3S" recorders, drawn by the trend chart over its
// series as part of every drawing of the chart (screen, pictures, printouts), so they follow
// zoom, scroll and resize. A stroke line starts at a date and time; each further point lies a
// number of sampling intervals before the previous one, across the value axis in thousandths
// of the plot.

#include "datafiles/ColorMaps.h"
#include "datafiles/TrendSlot.h"
#include "datafiles/WindowTables.h"
#include "platform/chart/Chart.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/TimeConversions.h"
#include "trendwindow/ValueTexts.h"
#include "trendwindow/frmScrollTime.h"
#include "trendwindow/graph/DisplayStyle.h"

#include <QPainter>

#include <cmath>
#include <limits>

using namespace platform::chart;

namespace {

// Halves go to the even neighbour under the default rounding mode (2.5 gives 2, 3.5 gives 4). The
// clamp comes before the cast because converting a double outside the int32_t range is undefined.
int32_t roundEven(double v)
{
    if (!std::isfinite(v))
        return 0;
    return int32_t(std::clamp(std::nearbyint(v), double(std::numeric_limits<int32_t>::min()),
                              double(std::numeric_limits<int32_t>::max())));
}

// Leaves value untouched when the text is no number, so callers set their default first.
bool numberOf(const QString& text, double& value)
{
    const std::optional<double> v = NumberOfText(text);
    if (v)
        value = *v;
    return v.has_value();
}

} // namespace

// Walks the points with a running pen position, t along the time axis and v across it, and cuts
// each stroke line into polylines wherever the pen leaves the plot. Both display forms share this
// arithmetic; only device() swaps the coordinates.
std::vector<PenStrokeRun> PenStrokeRuns(const PenData& pen, const OverlayFrame& frame, const PenStrokeScale& scale)
{
    std::vector<PenStrokeRun> runs;
    if (pen.PenRecordCount <= 0 || frame.circle || frame.plot.isEmpty())
        return runs;
    const bool vertical = frame.inverted;
    const QRect& plot = frame.plot;
    const double T0 = vertical ? plot.top() : plot.left();
    // The length runs to the last pixel, hence the - 1: a plot 601 pixels wide gives T = 600, and
    // T0 + T is still inside.
    const double T = vertical ? plot.height() - 1 : plot.width() - 1;
    const double V0 = vertical ? plot.left() : plot.top();
    const double V = vertical ? plot.width() - 1 : plot.height() - 1;

    // An empty range leaves its factor at 0: the points collapse instead of dividing by zero.
    const double span = frame.xMax - frame.xMin;
    // Pixels per data point: xMin 100, xMax 400 and T = 600 give 2.
    const double kT = span != 0.0 ? T / span : 0.0;
    const double range = scale.hi - scale.lo;
    // Pixels per thousandth. Where lo..hi equals aMin..aMax, Ov is 0 and kV is V / 1000, so with V
    // = 400 a y of 250 lies 100 pixels from V0.
    const double kV = range != 0.0 ? (scale.aMax - scale.aMin) / range * V / 1000.0 : 0.0;
    const double Ov = range == 0.0 ? 0.0
                      : vertical   ? (scale.aMin - scale.lo) * V / range
                                   : (scale.aMax - scale.hi) * V / range;
    const double xMin = frame.xMin;
    const auto inside = [&](double t, double v) { return t >= T0 && t <= T0 + T && v >= V0 && v <= V0 + V; };
    const auto device = [&](double t, double v) { return vertical ? QPoint(int(v), int(t)) : QPoint(int(t), int(v)); };

    // Files 1..FileCount (entry 0 holds nothing); a file without strokes has no lines.
    const int64_t files = std::min<int64_t>(std::max(pen.FileCount, 0), int64_t(pen.Files.size()) - 1);
    // Declared outside the loops on purpose of v: a point without a readable ValueText keeps the
    // last v, even one from the line before.
    double t = T0 + T;
    double v = V0 + V;
    for (int64_t g = 1; g <= files; ++g) {
        const std::vector<PenStroke>& lines = pen.Files[size_t(g)].Strokes;
        for (size_t l = 0; l + 1 < lines.size(); ++l) {
            const std::vector<PenPoint>& points = lines[l].Points;
            if (points.empty())
                continue;
            const PenPoint& first = points.front();
            PenStrokeRun run;
            run.color = scale.color ? scale.color(first.ColorCode) : QColor(Qt::black);
            // The first point decides colour and width for the whole line. A width of 0 or one
            // outside 0..15 becomes 1.
            run.width = first.PenWidth >= 0 && first.PenWidth <= 15 ? std::max(1, int(first.PenWidth)) : 1;
            // Fewer than two points make no polyline and are dropped. Colour and width stay in run
            // for the next piece of the same line.
            const auto endRun = [&] {
                if (run.points.size() >= 2)
                    runs.push_back(run);
                run.points.clear();
            };
            // After a time point that gives no index, the steps that follow have no start and are
            // passed over until a later time point gives one.
            bool lineUsable = true;
            for (const PenPoint& point : points) {
                double step = 0.0;
                double y = 0.0;
                const bool hasY = numberOf(point.ValueText, y);
                // A PosText1 that reads as a number is a step; anything else is taken as a time.
                if (numberOf(point.PosText1, step)) {
                    if (!lineUsable)
                        continue;
                    t = roundEven(vertical ? t + step * kT : t - step * kT);
                    if (hasY)
                        v = roundEven(V0 + Ov + y * kV);
                    if (inside(t, v)) {
                        run.points.push_back(device(t, v));
                    } else {
                        // The pen still moves outside the plot, so later steps count from there;
                        // the piece ends at its last inside point and is not extended to the
                        // border.
                        endRun();
                    }
                } else {
                    // A time point starts the line: it only moves the pen.
                    endRun();
                    const int32_t i = scale.timeToIndex ? scale.timeToIndex(point) : -1;
                    lineUsable = i >= 0;
                    if (!lineUsable)
                        continue;
                    // Time runs left to right, or bottom to top in the vertical form. With xMin
                    // 100 and kT 2, index 250 lands at T0 + 300, and a following step of 10 at T0
                    // + 280.
                    t = vertical ? roundEven(T0 + T - double(i) * kT + xMin * kT)
                                 : roundEven(T0 + double(i) * kT - xMin * kT);
                    if (hasY)
                        v = roundEven(V0 + Ov + y * kV);
                    if (inside(t, v))
                        run.points.push_back(device(t, v));
                }
            }
            endRun();
            if (vertical)
                t = T0 + T;
        }
    }
    return runs;
}

// Data point index of a time point, or -1 when its time cannot be placed, which makes
// PenStrokeRuns pass over the steps after it.
int32_t frmScrollTime::PenStrokeStartIndex(const PenPoint& p) const
{
    const TrendSlot& s = Slot(mWindowNo);
    const std::optional<vb::Date> time = RecordedTime(p.PosText1, s.gStartTime, s.gInterval, s.gDataCount);
    if (!time)
        return -1;
    // Unreadable or out-of-range milliseconds count as 0 and do not cost the line its start.
    double msec = 0.0;
    if (!numberOf(p.PosText2, msec) || msec < 0 || msec > 32767)
        msec = 0.0;
    try {
        return TimeToIndexOf(s.gStartTime, s.gStartMsec, s.gInterval, *time, int32_t(msec));
    } catch (const vb::Error&) {
        // This runs while the chart is being drawn, so the error must not escape into the
        // painting.
        return -1;
    }
}

// The first three characters of the model code choose the map, case-sensitively; every other model
// uses qv.
int32_t frmScrollTime::GetPenStrokeColor(int32_t index) const
{
    static const ColorMapOfQVSeries qv;
    static const ColorMapOfQVSSeries qvs;
    const QString model = mModelCode.left(3);
    return model == u"Q3S" || model == u"Q2S" ? qvs.GetColorHW(index) : qv.GetColorHW(index);
}

// The first call installs the overlay painter and does not refresh the chart itself; later calls
// only ask for a redraw.
void frmScrollTime::RedrawPenStrokes()
{
    Chart* trend = ui.Chart2D1[0];
    if (mPenOverlayHooked) {
        // Only a window with strokes needs the chart drawn again (a capture of the window draws
        // what is queued first).
        if (Slot(mWindowNo).gPenData.PenRecordCount > 0 && !trend->isBatched() && trend->width() > 0 &&
            trend->height() > 0)
            trend->refresh();
        return;
    }
    mPenOverlayHooked = true;
    // The slot and its pen data are looked up at each drawing, so newly loaded strokes appear
    // without installing the painter again. It captures this, so it must not run after the window
    // is gone.
    trend->setOverlayPainter([this](QPainter& painter, const OverlayFrame& frame) {
        const int16_t slot = mWindowNo;
        const PenData& pen = Slot(slot).gPenData;
        if (pen.PenRecordCount <= 0)
            return;
        PenStrokeScale scale;
        // In mode 0 the strokes follow the Y axis range shown. In the other modes both ranges are
        // the same, so 0..1000 spans the whole value axis; unreadable scale ends give an empty
        // range and put every point with a value at V0.
        if (Slot(slot).gScaleSetting.ScaleMode == 0) {
            scale.lo = pen.PenScaleLow;
            scale.hi = pen.PenScaleHigh;
            scale.aMin = frame.yMin;
            scale.aMax = frame.yMax;
        } else {
            const ScaleEnds ends = ReadScaleEnds(Slot(slot).gChannelTable[1]).value_or(ScaleEnds{0.0, 0.0});
            scale.lo = scale.aMin = ends.low;
            scale.hi = scale.aMax = ends.high;
        }
        scale.timeToIndex = [this](const PenPoint& p) { return PenStrokeStartIndex(p); };
        scale.color = [this](int32_t index) { return toQColor(Rgb(uint32_t(GetPenStrokeColor(index)))); };
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setBrush(Qt::NoBrush);
        // Worked out anew for each drawing, since the pixel positions depend on the frame's plot
        // and axis ranges.
        for (const PenStrokeRun& run : PenStrokeRuns(pen, frame, scale)) {
            painter.setPen(QPen(run.color, run.width));
            painter.drawPolyline(run.points.data(), int(run.points.size()));
        }
    });
}
