#pragma once
// What a chart holds: its series data in a compact store, styles, axes, labels and areas.
// Everything the saved state covers lives here; the drawing code reads it.

#include "platform/chart/Chart.h"
#include "platform/chart/DecimalCodes.h"
#include "platform/memory/LargeAllocator.h"

#include <QMargins>
#include <QRect>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <span>
#include <optional>
#include <string>
#include <vector>

namespace platform::chart::detail {

// Point data of one series. X is kept as a rule (x0 + i * dx) as long as the values follow it,
// so a series over a data index costs only its Y values; other X values are kept as an array.
// Y values that are all decimal numbers of a few places (recorder values: a code and its
// decimals) are kept as 32-bit codes with one power of ten, 4 bytes a point: each code divided
// by the power gives back exactly the double that was stored (a correctly rounded division of
// two exact numbers), so what is drawn and read back does not change. Other values stay doubles,
// the series' own or lent by their owner (assignLent: the data table's numbers of a channel, held
// once for both; the series copies them before it changes them).
class SeriesData {
public:
    int count() const { return int(m_scale != 0.0 ? m_codes.size() : yCount()); }
    double x(int i) const { return m_x.empty() ? m_x0 + double(i) * m_dx : m_x[size_t(i)]; }
    double y(int i) const { return m_scale != 0.0 ? decode(m_codes[size_t(i)]) : yValues()[size_t(i)]; }
    bool hasXRule() const { return m_x.empty(); }
    // True while the values are kept as codes (see above).
    bool packed() const { return m_scale != 0.0; }
    // The values as one array of doubles; nullptr while packed.
    const double* yData() const { return m_scale != 0.0 ? nullptr : yValues(); }
    double x0() const { return m_x0; }
    double dx() const { return m_dx; }

    void resize(int n);
    void setX(int i, double v);
    void setY(int i, double v);
    void assign(std::span<const double> ys, double x0, double dx);
    // codeRoom: memory for the packed form (as many codes as values), taken by a caller that
    // assigns on another thread, so that what the series keeps comes from the caller's memory.
    void assign(LargeVector<double>&& ys, double x0, double dx, LargeVector<std::int32_t>&& codeRoom = {});
    void assign(std::span<const double> xs, std::span<const double> ys);
    // Values already in the compact form: value i is codes[i] / scale (see DecimalCodes.h).
    void assignCodes(LargeVector<std::int32_t>&& codes, double scale, double x0, double dx);
    // The first `count` values of an array that its owner lends (and does not change while lent).
    void assignLent(std::shared_ptr<const LargeVector<double>> ys, size_t count, double x0, double dx);
    // Whether the values are lent (assignLent) and not changed since.
    bool lent() const { return m_lent != nullptr; }
    // Gives the Y values away and is left empty, its X spacing forgotten; the array has room for
    // at least `room` values (the caller grows it without moving them).
    LargeVector<double> take(size_t room = 0);
    // What the caller said the values were made from (see Series::setValues); emptied by every
    // other change of the values.
    const std::string& valuesKey() const { return m_valuesKey; }
    void setValuesKey(std::string key) { m_valuesKey = std::move(key); }
    // True when both hold the same points: X and Y bit for bit.
    bool sameValues(const SeriesData& other) const;
    // True when the points follow the X rule x0, dx and their Y values are the n little-endian
    // doubles at `stored`, bit for bit.
    bool sameValues(double x0, double dx, const char* stored, int n) const;
    // Drops the X array again when its values follow a rule exactly.
    void compact();

    // True when X never decreases from one point to the next.
    bool xAscending() const;
    // First index whose X is not below x (count() when none); X must ascend.
    int lowerBound(double x) const;
    // Last index whose X is not above x (-1 when none); X must ascend.
    int upperBoundLast(double x) const;

    // Smallest and largest Y that is not a hole; false when every point is a hole.
    bool yRange(double& lo, double& hi) const;
    // Smallest Y above zero (what a logarithmic axis reaches down to); false when none is.
    bool leastPositiveY(double& least) const;
    // Smallest and largest Y of the points from..to-1 (from < to); false when one of them may
    // be a hole (as valueRange). A summary of the values in blocks, made on the first call after
    // a change, answers it: the cost grows with the number of blocks the range spans (a few
    // dozen values and blocks a range), not with its number of points.
    bool yRangeOf(int from, int to, double& lo, double& hi) const;
    // Smallest and largest X; false for an empty series.
    bool xRange(double& lo, double& hi) const;

    std::int64_t bytes() const;
    // A number that changes with every change of the points (no two changes of any series give
    // the same one), so that what is drawn from them can tell whether it is still current.
    std::uint64_t stamp() const { return m_stamp; }

    // The statistics of the Y values, kept until they change.
    const Statistics& statistics() const;
    bool statisticsKept() const { return m_statisticsValid; }
    // The statistics of packed values, straight from the codes.
    Statistics packedStatistics() const;
    // Other values kept under a key until the values change (Series::keepValues): their statistics
    // while the key is the same, their codes and scale.
    void keepValues(const std::string& key, LargeVector<std::int32_t>&& codes, double scale, const Statistics& s) const
    {
        m_keptKey = key;
        m_kept = s;
        m_keptCodes = std::move(codes);
        m_keptScale = scale;
    }
    std::optional<Statistics> keptValues(const std::string& key) const
    {
        return !m_keptKey.empty() && m_keptKey == key ? std::optional<Statistics>(m_kept) : std::nullopt;
    }
    std::span<const std::int32_t> keptCodes() const { return m_keptCodes; }
    double keptScale() const { return m_keptScale; }

private:
    void valuesChanged();
    // Keeps the doubles as codes when every value allows it; unpack() turns them back.
    void pack(LargeVector<std::int32_t>&& room = {});
    void unpack(size_t room = 0);
    // Lent values become the series' own.
    void own();
    const double* yValues() const { return m_lent ? m_lent->data() : m_y.data(); }
    size_t yCount() const { return m_lent ? m_lentCount : m_y.size(); }
    // Smallest and largest of the values i..i+n-1 (n >= 1); false when one may be a hole.
    bool rangeOf(int i, int n, double& lo, double& hi) const;
    static constexpr std::int32_t kHoleCode = chart::kHoleCode;
    double decode(std::int32_t code) const { return code == kHoleCode ? kHole : double(code) / m_scale; }

    LargeVector<double> m_y;            // the values, unless packed or lent
    std::shared_ptr<const LargeVector<double>> m_lent; // the values while lent: the first m_lentCount
    size_t m_lentCount = 0;
    LargeVector<std::int32_t> m_codes;  // the values while packed
    double m_scale = 0.0;               // their power of ten, 0 while not packed
    std::vector<double> m_x; // empty while the rule holds
    double m_x0 = 0.0;
    double m_dx = 1.0;
    mutable bool m_yRangeValid = false;
    mutable bool m_yRangeFound = false;
    mutable double m_yLo = 0.0, m_yHi = 0.0;
    mutable int m_leastPositiveFound = -1; // -1 not known yet
    mutable double m_leastPositive = 0.0;
    mutable int m_ascending = -1; // -1 unknown
    bool m_xChanged = false;      // X values set since the last compact()
    mutable bool m_statisticsValid = false;
    mutable Statistics m_statistics;
    mutable std::string m_keptKey;
    mutable Statistics m_kept;
    mutable LargeVector<std::int32_t> m_keptCodes;
    mutable double m_keptScale = 0.0;
    std::string m_valuesKey;
    std::uint64_t m_stamp = 0;
    void stampChange();

    // The summary behind yRangeOf: level 0 holds the range of each kSummaryBlock points, each
    // further level the range of kSummaryBlock blocks of the level below. A block that may hold
    // a hole has a NaN low end. Empty until asked for after a change.
    static constexpr int kSummaryBlock = 32;
    struct BlockRange {
        double lo, hi;
    };
    void makeSummary() const;
    mutable std::vector<std::vector<BlockRange>> m_summary;
    mutable bool m_summaryValid = false;
};

Statistics computeStatistics(const SeriesData& data);
// The statistics of values kept as codes under the power of ten `scale` (kHoleCode: no value).
Statistics codeStatistics(std::span<const std::int32_t> codes, double scale);

// Smallest and largest of n values (n >= 1) in one fast pass; false when one of them may be a
// hole (or -1.0E308), and the values must then be looked at one by one.
bool valueRange(const double* v, int n, double& lo, double& hi);

struct SeriesModel {
    SeriesData data;
    SeriesStyle style;
    int displayState = DisplayState::Shown;
    std::map<int, PointStyle> pointStyles; // by 1-based point
    bool countsForAxes = true;             // its values widen the automatic axis limits
    QString symbolPicture;                 // drawn by symbol shape 17
};

struct GroupModel {
    int chartType = ChartType::Plot;
    int dataLayout = DataLayout::OwnX;
    std::vector<SeriesModel> series;
    QStringList seriesLabels;
};

struct AxisModel {
    double min = 0.0, max = 10.0;
    bool minAuto = true, maxAuto = true;
    bool reversed = false;
    bool logarithmic = false;
    bool shown = true;
    double labelInterval = 1.0;
    bool labelIntervalAuto = true;
    double subGridInterval = 0.0;
    bool subGridIntervalAuto = true;
    int annotationMethod = AnnotationMethod::Values;
    std::vector<ValueLabel> valueLabels;
    Rgb valueLabelColor = 0;
    Grid majorGrid;
    QString title;
    int titleRotation = Rotation::None;
    QFont titleFont;
    QFont labelFont;
    double labelRotationAngle = 0.0;
    Rgb lineColor = 0;
    int tickLength = 5;
    int precision = 0;
    bool precisionAuto = true;
    int numberFormat = NumberFormat::General;
    QString formatText;
    double startAngle = 0.0;
    int styleCode = 2;
    int originPlacement = 0;
    bool percent = false;
    int intervalMode = 0;
    bool exponentLabels = false;
};

struct MarkerModel {
    bool shown = false;
    double value = kHole;
    int placement = 0;
    LineStyle line{LinePattern::Solid, rgb(255, 0, 0), 1};
};

// What a label's look measures, kept with the label until its text, font, rotation or border
// changes (the chart's setters forget it then): the size of its box, and how far beyond each
// side of the box the ink of its text may reach, where that is known.
struct LabelMeasure {
    QSize size;            // invalid until measured
    bool inkKnown = false; // whether `ink` holds
    QMargins ink;          // pixels beyond the box's left, top, right and bottom edges
    QRect textInk;         // where the text's ink may lie, from the box's top left (while inkKnown)
    bool longLine = false; // a line far wider than any plot, drawn from its start (ChartLabelLayer)
    std::size_t lookKey = 0; // a hash of the text, font, rotation and border
};

struct LabelModel {
    int id = 0;
    QString name;
    QString text;
    bool batched = false;
    int attachMethod = AttachMethod::DataCoord;
    int attachSeries = 1;
    int attachPoint = 1;
    double attachX = 0.0;
    double attachY = 0.0;
    QPoint attachPixel;
    int anchor = Anchor::NorthEast;
    int offset = 0;
    bool connected = false;
    Border border;
    Rgb background = kNoColor;
    Rgb foreground = 0;
    QFont font;
    int rotation = Rotation::None;
    bool shown = true;
    mutable LabelMeasure measured;
};

struct TextAreaModel {
    bool shown = true;
    QString text;
    QFont font;
    Border border;
    Rgb background = kNoColor;
    Rgb foreground = 0;
};

struct LegendModel : TextAreaModel {
    int anchor = Anchor::East;
    int orientation = Orientation::Vertical;
};

struct ChartAreaModel {
    bool inverted = false;
    Border border;
    Rgb background = kNoColor;
    Rgb foreground = 0;
    QRect location;
    bool locationAuto = true;
    int margins[4] = {0, 0, 0, 0}; // by Side
    bool marginsAuto[4] = {true, true, true, true};
    Rgb plotBackground = rgb(255, 255, 255);
    QString pictureFile;
    int pictureLayout = 1;
    bool pictureShown = false;
    int clusterWidth = 80;
    int clusterOverlap = 0;
    int depth = 0;
    int elevation = 0;
    int rotation = 0;
};

struct Model {
    Rgb background = rgb(240, 240, 240);
    GroupModel group;
    AxisModel axes[3];
    MarkerModel markers[2]; // "X", "Y"
    std::vector<LabelModel> labels;
    int nextLabelId = 1;
    TextAreaModel header;
    TextAreaModel footer;
    LegendModel legend;
    ChartAreaModel area;
    std::vector<ActionMap> actionMaps;
    std::map<QString, double> passThrough;

    Model();
};

// The default style of the series at a 1-based position.
SeriesStyle defaultSeriesStyle(int index);

// X of a point as drawn: the shared-X layout takes series 1's X values (a hole X when series 1
// has no such point).
inline double pointX(const Model& m, int seriesIdx, int i)
{
    if (m.group.dataLayout == DataLayout::SharedX && seriesIdx != 0) {
        const SeriesData& first = m.group.series[0].data;
        return i < first.count() ? first.x(i) : kHole;
    }
    return m.group.series[size_t(seriesIdx)].data.x(i);
}
// The store whose X values a series uses.
inline const SeriesData& xSource(const Model& m, int seriesIdx)
{
    return m.group.dataLayout == DataLayout::SharedX ? m.group.series[0].data
                                                     : m.group.series[size_t(seriesIdx)].data;
}

inline bool isBarType(int chartType)
{
    return chartType == ChartType::Bar || chartType == ChartType::StackingBar;
}

// ---------------------------------------------------------------------------------------------
// Axis scaling and numbering

struct AxisRange {
    double lo = 0.0;
    double hi = 1.0;
};

// A round step (1, 2 or 5 times a power of ten) that numbers a span of the given length in
// pixels with texts at least minSpacing pixels apart.
double niceStep(double span, double lengthPx, double minSpacingPx);
// The least step of numbers over `span` that keeps them minSpacingPx apart on an axis of
// lengthPx pixels (unrounded); kHole for an empty or endless span.
double leastStep(double span, double lengthPx, double minSpacingPx);

// The round step of the numbers a logarithmic axis lo..hi (0 < lo < hi) of lengthPx pixels gives
// between its powers of ten: the least that keeps the two top numbers, which stand nearest,
// minSpacingPx apart. kHole for a range that is none such.
double logStep(double lo, double hi, double lengthPx, double minSpacingPx);

// The places a logarithmic axis lo..hi numbers: the powers of ten within it where it holds two or
// more; else those and the multiples of `step` within it (with a step of a fifth of the range at
// most where these are fewer than two), `step` then set to the step of the multiples. None for a
// range not above zero.
std::vector<double> logAxisPlaces(double lo, double hi, double& step);
// The automatic grid lines of a logarithmic axis lo..hi of lengthPx pixels: over two or more powers
// of ten at 1 to 9 times each power (at the powers alone where a decade has no room for nine
// lines), else at its numbers (logAxisPlaces).
std::vector<double> logGridPlaces(double lo, double hi, double step, double lengthPx);

// The multiples k x step (k a whole number) within lo..hi, the ends taken with a billionth of the
// range to spare, in ascending order: none where there would be more than `most`, or the step is
// no step (at or below zero, not finite, a hole). Counted with a whole number: where multiples
// next to each other are one number (a step below what numbers of that size tell apart) the
// number is given once.
std::vector<double> multiplesIn(double lo, double hi, double step, int most);
// The most numbers an axis (and grid lines the chart draws at their interval) and the most
// sub-ticks it is given: an interval too small for the range gives none.
inline constexpr int kMostAxisNumbers = 2000;
inline constexpr int kMostAxisSubTicks = 5000;

// The limits of an axis as drawn (as ShownAxisRange gives them) and the interval of its numbers,
// for an axis of the given length in pixels.
struct AxisScale {
    AxisRange range;
    double interval = kHole; // kHole: nothing to number
    double least = kHole;    // the least distance of two numbers at this length, unrounded
};
AxisScale axisScale(const Model& m, AxisId id, double lengthPx);

struct Tick {
    double position;
    QString text;
};
// Positions and texts along an axis within [lo, hi]: the value labels, or numbers at the
// interval (on a logarithmic axis at logAxisPlaces), in exponent form where the axis's switch or
// AxisNumbersInExponentForm says so (for the step of the numbers, or on a logarithmic axis
// numbered at its powers of ten the smallest of them, in the decimals of the axis's precision).
// With `every` (a whole number) above 1 only every `every`-th of the numbers: the multiples of every x interval,
// on a logarithmic axis the powers (or steps) whose count is a multiple of `every`; each written
// with the digits of the interval.
std::vector<Tick> axisTicks(const AxisModel& axis, const AxisRange& range, double interval, double every = 1);
std::vector<double> subTicks(const AxisModel& axis, const AxisRange& range);
// A number of the axis, in exponent form where `exponent` says so (else the axis's own switch).
QString axisNumberText(const AxisModel& axis, double value, double interval, bool exponent);

} // namespace platform::chart::detail
