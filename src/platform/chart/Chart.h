#pragma once
// The 2-D chart control: the trend chart and bar graph of a trend window and the chart of the
// playback window are drawn through this layer, and every graph routine of the program is
// written against it.
//
// Vocabulary (the codes are the chart's own, stored and restored unchanged):
//   - One chart group (group 1) holds numbered series (1-based); a series holds numbered points
//     (1-based), each an X and a Y double. Y = kHole (1.0E308) is a hole: nothing is drawn there,
//     a line is broken at it, statistics and scaling skip it.
//   - Chart type 1 plots lines and symbols; 2 draws clustered bars, 4 stacked bars; 9 draws the
//     circular form: X is the angle in degrees around a centre (one turn is 360 X units, the X
//     axis's start angle says where X = 0 lies, its reversed flag turns the direction clockwise)
//     and Y is the radius from the Y minimum (centre) to the Y maximum (rim). Other codes are
//     kept and drawn as type 1.
//   - The chart area is the rectangle that holds the plot area and the axes; around it lie the
//     header, the footer and the legend. The inverted flag of the chart area swaps the axes:
//     X runs vertically (upwards) and Y horizontally (the vertical display form, horizontal bars).
//   - Axes are "X", "Y" and "Y2". Y2 is a second scale beside the Y axis: no series is drawn
//     against it; while its limits are automatic it shows exactly the range of Y.
//   - Chart labels are free text boxes attached to a data point, to data coordinates or to a
//     pixel point of the chart; they are looked up by position (1-based) or by name.
//   - Pixel positions are in pixels of this widget (0, 0 at its top left).
//
// Changes are drawn at the next pass of the event loop: however many changes come before it,
// the chart draws once (a zoom or scroll step that changes axes, labels and the layout costs one
// drawing). While the batch switch is on nothing is drawn; switching it off queues the one
// drawing of what changed meanwhile. flushDraw() performs a queued drawing at once, and the
// chart also draws what is queued before it is painted (a grab of the widget shows the current
// state). Reads always answer the current state (axis limits that are automatic are computed
// from the data on demand; label boxes and the plot area are laid out on demand).
//
// Operations on things that do not exist (a series or point beyond the count, a label that was
// removed, an unknown axis name) raise vb::Error 9; values the chart cannot take (a negative
// count or width) raise vb::Error 380. Setters marked noexcept only store a value and never
// fail. A caller that is not sure a series, label, axis or cursor line exists asks the find
// lookups (findSeries, find, findAxis, findMarker), which answer nothing instead of raising.
//
// Codes:
//   line pattern      1 none, 2 solid, 3 long dash, 4 dotted, 5 short dash, 6 long-short-long,
//                     7 dash-dot; other codes draw solid
//   symbol shape      1 none, 2 dot, 3 box, 4 triangle, 5 diamond, 6 star, 7 vertical line,
//                     8 horizontal line, 9 cross, 10 circle, 11 square, 12 inverted triangle,
//                     13 plus, 14 open triangle, 15 open diamond, 17 the series' symbol picture
//                     (a dot while it has none or it cannot be read); other codes draw a dot
//   fill pattern      1 none, 2 solid, 3..5 25/50/75 % dots, 6 horizontal, 7 vertical,
//                     8 diagonal, 9 back diagonal, 10 cross, 11 diagonal cross, 12..17 further
//                     dot densities; other codes fill solid
//   border type       0 none, 1 plain, 2 etched, 3 raised, 4 lowered, 5 raised bevel,
//                     6 lowered bevel, 7 shadow
//   anchor            compass bits: 1 east (right of the point), 2 west (left), 16 north
//                     (above), 32 south (below), sums for the corners (17 north-east ...),
//                     0 centred on the point, 256 automatic (north-east, turned to stay inside
//                     the plot area). The legend uses 1, 2, 16, 32 for its side of the chart.
//   rotation          1 none, 2 a quarter turn anticlockwise, 3 a quarter turn clockwise,
//                     4 half a turn, 5 stacked letters
//   colours           Rgb: red in the low byte, green, blue; kNoColor (-1) is transparent where a
//                     background allows it.
//
// Saved state: saveState / loadState write and read the whole chart in the format described in
// ChartStateFormat.md beside this header (the ".oc2" members of the analysis archive).

#include "platform/chart/AxisRange.h"
#include "platform/memory/LargeAllocator.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class QIODevice;
class QMouseEvent;
class QPainter;

namespace platform::chart {

// The first bytes of a saved chart state (ChartStateFormat.md): its header. Whether `head` (at
// least kStateHeadBytes long) is one of a state this build can read.
inline constexpr int kStateHeadBytes = 12;
bool IsStateHead(const QByteArray& head);


namespace detail {
struct Model;
}

// ---------------------------------------------------------------------------------------------
// Values and codes

// The no-value marker: a point whose Y holds it is a hole.
inline constexpr double kHole = 1.0E308;

// True for the hole value; NaN and infinities are treated as holes as well.
inline bool isHole(double y) noexcept
{
    return y == kHole || !std::isfinite(y);
}

// A number in the exponent form of the axes: fifteen significant digits at most (the digits a
// multiple of a round step has, without the noise of the multiplication), trailing zeros dropped,
// the session's decimal mark, then "E", the sign and at least two exponent digits.
QString AxisExponentText(double value);
// The same with the significant digits, 15 to 17, that read back as the value itself
// (vb::WholeDigits): "1.203636163289062E+15" where fifteen digits write another number, and the
// largest double as "1.7976931348623157E+308", never as a text beyond every double.
QString AxisExponentTextWhole(double value);
// The same for a number of numbers `step` apart (a walk from an end by a step carried through
// texts): the digits that tell them apart and two more, without the noise of the sums, a number
// nearer zero than that noise as 0.
QString AxisExponentText(double value, double step);

// A colour as the program stores it: red in the low byte, then green, then blue.
using Rgb = std::uint32_t;
inline constexpr Rgb kNoColor = 0xFFFFFFFFu; // -1 as a 32-bit value: transparent
constexpr Rgb rgb(int r, int g, int b)
{
    return Rgb(r & 0xFF) | (Rgb(g & 0xFF) << 8) | (Rgb(b & 0xFF) << 16);
}
QColor toQColor(Rgb c); // kNoColor gives Qt::transparent
Rgb toRgb(const QColor& c);

namespace ChartType { enum : int { Plot = 1, Bar = 2, StackingBar = 4, Circle = 9 }; }
namespace DataLayout { enum : int { SharedX = 1, OwnX = 2 }; }
namespace DisplayState { enum : int { Shown = 1, Hidden = 2, Excluded = 3 }; }
namespace LinePattern {
enum : int { None = 1, Solid = 2, LongDash = 3, Dotted = 4, ShortDash = 5, LongShortLong = 6, DashDot = 7 };
}
namespace SymbolShape {
enum : int {
    None = 1, Dot = 2, Box = 3, Triangle = 4, Diamond = 5, Star = 6, VerticalLine = 7,
    HorizontalLine = 8, Cross = 9, Circle = 10, Square = 11, InvertedTriangle = 12, Plus = 13,
    OpenTriangle = 14, OpenDiamond = 15, Picture = 17
};
}
namespace FillPattern {
enum : int {
    None = 1, Solid = 2, Dots25 = 3, Dots50 = 4, Dots75 = 5, Horizontal = 6, Vertical = 7,
    Diagonal = 8, BackDiagonal = 9, Cross = 10, DiagonalCross = 11
};
}
namespace BorderType {
enum : int { None = 0, Plain = 1, Etched = 2, Raised = 3, Lowered = 4, RaisedBevel = 5, LoweredBevel = 6, Shadow = 7 };
}
namespace Anchor {
enum : int {
    Centre = 0, East = 1, West = 2, North = 16, South = 32,
    NorthEast = 17, NorthWest = 18, SouthEast = 33, SouthWest = 34, Automatic = 256
};
}
namespace Orientation { enum : int { Vertical = 1, Horizontal = 2 }; }
namespace Rotation { enum : int { None = 1, Rotate90 = 2, Rotate270 = 3, Rotate180 = 4, Stacked = 5 }; }
// How a chart label finds its place. A new label is attached by data coordinates.
namespace AttachMethod { enum : int { Pixel = 1, DataIndex = 2, DataCoord = 3 }; }
// Annotation of an axis: the chart's own numbers, or the value labels added by the program.
namespace AnnotationMethod { enum : int { Values = 0, ValueLabels = 2 }; }
// Number format of an axis's own numbers: general numbers with the axis's precision, or the
// Format pattern of the axis (vb::Format).
namespace NumberFormat { enum : int { General = 1, FormatText = 12 }; }
// Distance used by the nearest-point lookups: along X only, along Y only, or both.
namespace Focus { enum : int { X = 1, Y = 2, XY = 3 }; }
// Area of the chart at a pixel.
namespace Region { enum : int { ChartArea = -100, Legend = -99, Header = -98, Footer = -97, None = -96 }; }
// Interactive actions of the chart (action maps and callAction).
namespace Action {
enum : int {
    None = 0, ModifyStart = 1, ModifyEnd = 2, Rotate = 3, Scale = 4, Translate = 5, ZoomStart = 6,
    ZoomUpdate = 7, ZoomEnd = 8, ZoomCancel = 9, Reset = 10, ZoomAxisEnd = 12
};
}
// Messages and modifier bits of an action map.
namespace Message { enum : int { KeyDown = 256, MouseMove = 512, LeftDown = 513, LeftUp = 514, LeftDoubleClick = 515, RightDown = 516, RightUp = 517 }; }
namespace Modifier { enum : int { None = 0, LeftButton = 1, RightButton = 2, Shift = 4, Control = 8, MiddleButton = 16 }; }
namespace PictureFormat { enum : int { Bmp = 1, Jpeg = 2, Png = 3 }; }

enum class AxisId { X = 0, Y = 1, Y2 = 2 };
enum class Side { Left = 0, Top = 1, Right = 2, Bottom = 3 };

struct LineStyle {
    int pattern = LinePattern::Solid;
    Rgb color = 0;
    int width = 1;
    friend bool operator==(const LineStyle&, const LineStyle&) = default;
};

struct SymbolStyle {
    int shape = SymbolShape::None;
    Rgb color = 0;
    int size = 5; // pixels across
    friend bool operator==(const SymbolStyle&, const SymbolStyle&) = default;
};

struct FillStyle {
    int pattern = FillPattern::Solid;
    Rgb color = 0;
    friend bool operator==(const FillStyle&, const FillStyle&) = default;
};

struct SeriesStyle {
    LineStyle line;
    SymbolStyle symbol;
    FillStyle fill;
    friend bool operator==(const SeriesStyle&, const SeriesStyle&) = default;
};

// The style of one point: each part that is set overrides the series style at that point.
// Symbols of a point style are drawn even where the series has no symbol (alarm symbols); on
// bars the line colour colours the bar and the fill pattern fills it.
struct PointStyle {
    std::optional<int> symbolShape;
    std::optional<Rgb> symbolColor;
    std::optional<int> symbolSize;
    std::optional<Rgb> lineColor;
    std::optional<int> fillPattern;
    bool isEmpty() const { return !symbolShape && !symbolColor && !symbolSize && !lineColor && !fillPattern; }
    friend bool operator==(const PointStyle&, const PointStyle&) = default;
};

struct Border {
    int type = BorderType::None;
    int width = 1;
    friend bool operator==(const Border&, const Border&) = default;
};

// A statistic as a decimal number, the way the lists write it: digits x 10^exponent (digits
// negative for a negative number, 0 for zero); `known` false where there is none (the statistic
// is then written as the value it holds).
struct StatisticDigits {
    std::int64_t digits = 0;
    int exponent = 0;
    bool known = false;
};

// The five statistics of a series' Y values, holes skipped; each kHole when no point holds a
// value. The standard deviation divides by the number of values; the lower median is the
// smaller middle value (a value that occurs in the series). The mean and the deviation are those
// of the decimal numbers the values stand for (codes their decimals; any other double the
// shortest decimal that reads back as it: 0.10000000000000002 is that decimal, not the double's
// binary value), worked out exactly whatever their magnitudes, and each is rounded half to even
// at digits of its own: the deviation at its fifteenth significant digit (further only where
// fifteen would pass the double range), the mean at its fifteenth or, where that would not tell
// it from the smallest or the largest value, its sixteenth or seventeenth (1203636163289062 and
// 1203636163289063 in turn have the mean 1203636163289062.5 and the deviation 0.5; 1.1 and 1.2
// have 1.15 and 0.05; 0.1 and 0.10000000000000002 have 0.10000000000000001 and 1E-17).
// meanDigits and deviationDigits hold the decimals so rounded, mean and standardDeviation the
// doubles nearest to them. Values that are all one number have that number as their mean
// (meanDigits not known) and the deviation 0; values that differ never have the deviation 0.
struct Statistics {
    double maximum = kHole;
    double minimum = kHole;
    double mean = kHole;
    double standardDeviation = kHole;
    double lowerMedian = kHole;
    StatisticDigits meanDigits;
    StatisticDigits deviationDigits;
};

// The statistics of any values the way a series has them (holes skipped), for code that holds
// values outside a chart; of values kept as codes (DecimalCodes.h: value = code / scale, a power
// of ten; kHoleCode for none), as a series keeps them.
Statistics statisticsOf(std::span<const double> values);
Statistics statisticsOf(std::span<const std::int32_t> codes, double scale);
// Of values kept as packed decimals (DecimalCodes.h, packDecimal; kHoleCode for none).
Statistics statisticsOfDecimals(std::span<const std::int32_t> decimals);

// Data coordinates at a pixel: kHole for both when the pixel lies outside the chart area.
struct DataCoord {
    double x = kHole;
    double y = kHole;
    int region = Region::None;
};

// The data point nearest to a pixel: series and point 0 when there is none; distance in pixels.
struct DataIndexHit {
    int series = 0;
    int point = 0;
    int distance = 0;
    int region = Region::None;
};

// A text of an axis at a data position; a line break ("\n" or "\r\n") gives two lines.
struct ValueLabel {
    double position = 0.0;
    QString text;
    friend bool operator==(const ValueLabel&, const ValueLabel&) = default;
};

// A text along an axis as it is shown: where it stands along the axis (pixels of the chart: x of
// a horizontal axis, y of a vertical one) and the text, a line a line break.
struct AxisText {
    double position = 0.0;
    QString text;
};

// A grid of an axis: lines across the plot area at multiples of the spacing (automatic: at the
// axis's label interval), behind the series or in front of them. No grid is drawn while the line
// pattern is none.
struct Grid {
    LineStyle line{LinePattern::None, rgb(192, 192, 192), 1};
    double spacing = 0.0;
    bool spacingAutomatic = true;
    bool inFront = false;
    friend bool operator==(const Grid&, const Grid&) = default;
};

// One interactive action bound to a message: message and modifier bits (see Message, Modifier;
// for a button message the button itself is not counted) and a key code for KeyDown.
struct ActionMap {
    int message = 0;
    int modifier = 0;
    int key = 0;
    int action = Action::None;
    friend bool operator==(const ActionMap&, const ActionMap&) = default;
};

// What a program drawing on top of the chart needs to place itself: the plot area in pixels of
// the surface being drawn (the widget, or a picture of another size), the axis ranges as drawn
// (X runs vertically when inverted) and whether the chart shows its circular form.
struct OverlayFrame {
    QRect plot;
    double xMin = 0.0, xMax = 1.0;
    double yMin = 0.0, yMax = 1.0;
    bool inverted = false;
    bool circle = false;
};
// A drawing of the program's own over the series and labels (the pen strokes of a trend window).
using OverlayPainter = std::function<void(QPainter&, const OverlayFrame&)>;

class Chart;

// ---------------------------------------------------------------------------------------------
// Handles. Each is a small value that names a part of one chart; it stays usable as long as the
// chart lives (a series handle refers to the position, a label handle to the label itself).

class Series {
public:
    int index() const { return m_index; }

    int pointCount() const;
    // Points added by raising the count hold holes; their X continues the series' spacing
    // (X = point - 1 for a series whose X values were not set otherwise). Setting the count to 0
    // forgets the X spacing as well.
    void setPointCount(int count);

    // X and Y of a point (1-based). In the shared-X layout every series reads and writes the X
    // values of series 1.
    double x(int point) const;
    void setX(int point, double x);
    double y(int point) const;
    // The Y values of points first..first + count - 1 into out[0..count - 1], as y() reads them;
    // raises 9 when a point lies beyond the count. Several threads may read at once.
    void yInto(int first, int count, double* out) const;
    void setY(int point, double y);
    // Takes the Y values out of the series without copying them; the series is left without
    // points (as after setPointCount(0)). The array has room for at least `room` values.
    LargeVector<double> takeValues(size_t room = 0);

    // Whole series at once: Y values with X = firstX + i * xStep, or X and Y arrays of one size.
    void setValues(std::span<const double> ys, double firstX = 0.0, double xStep = 1.0);
    void setValues(std::span<const double> xs, std::span<const double> ys);
    // Takes the Y values over. `valuesKey` names what they were made from, so that a caller can
    // tell later, by valuesKey(), that they still hold what it would make again; any other
    // change of the series' values empties the key.
    void setValues(LargeVector<double>&& ys, double firstX, double xStep, std::string valuesKey = {});
    std::string valuesKey() const;

    // 1 shown, 2 hidden (not drawn, still counts for automatic axis limits), 3 excluded (not
    // drawn, not counted). Statistics and lookups of the series itself work in every state;
    // the chart-wide lookups see shown series only.
    int displayState() const;
    void setDisplayState(int state);
    // Whether the values of the series widen the automatic axis limits (in the states that
    // count at all). Off for lines drawn over the range the axes show, which must not stretch
    // it. On for a new series.
    bool countsForAxes() const;
    void setCountsForAxes(bool counts);

    SeriesStyle style() const;
    void setStyle(const SeriesStyle& style);
    LineStyle line() const;
    void setLine(const LineStyle& line);
    void setLinePattern(int pattern);
    void setLineColor(Rgb color);
    void setLineWidth(int width);
    SymbolStyle symbol() const;
    void setSymbol(const SymbolStyle& symbol);
    void setSymbolShape(int shape);
    void setSymbolColor(Rgb color);
    void setSymbolSize(int size);
    // The picture file that symbol shape 17 draws, centred on each point ("" none).
    QString symbolPicture() const;
    void setSymbolPicture(const QString& path);
    FillStyle fill() const;
    void setFill(const FillStyle& fill);
    void setFillPattern(int pattern);

    // Per-point styles (the point need not exist yet; styles of points beyond the count are
    // kept and apply once the point exists).
    PointStyle pointStyle(int point) const; // empty when none is set
    void setPointStyle(int point, const PointStyle& style);
    void removePointStyle(int point);
    // One part of a point's style, the other parts kept.
    void setPointSymbolShape(int point, int shape);
    void setPointSymbolColor(int point, Rgb color);
    void setPointSymbolSize(int point, int size);
    void setPointLineColor(int point, Rgb color);
    void setPointFillPattern(int point, int pattern);

    // The legend text of the series: item index() of the group's series labels ("" when the
    // list is shorter). Setting it extends the list with empty texts as needed. A series with
    // an empty legend text does not appear in the legend.
    QString label() const;
    void setLabel(const QString& text);

    Statistics statistics() const;
    // Other values that the points stand for (the values behind the percentages drawn on a
    // per-channel scale), as a caller read them: codes under one power of ten (scale), or with a
    // scale of 0 decimals of their own each (packDecimal), one a point (DecimalCodes.h; kHoleCode
    // for none; empty where they had none), and their statistics, kept with the series under
    // `key` until its values change; keptValues gives them back (the codes valid while the values
    // stay) while the key is the same, or false. Several threads may use different series at
    // once.
    struct KeptValues {
        std::span<const std::int32_t> codes;
        double scale = 0.0;
        Statistics statistics;
    };
    void keepValues(const std::string& key, LargeVector<std::int32_t>&& codes, double scale, const Statistics& s) const;
    bool keptValues(const std::string& key, KeptValues& kept) const;
    // The smallest and largest Y that is not a hole (kept until the values change); false when
    // every point is a hole.
    bool yRange(double& lo, double& hi) const;
    // True when no point of first..first + count - 1 is a hole, told from a summary of the values
    // in blocks (made once after a change) without reading every one; false may also mean that
    // the values must be looked at one by one. Several threads may ask of different series.
    bool holdsValues(int first, int count) const;

    // Lookups by value (binary searches where the X values ascend):
    // the first and last point whose X lies in [xFrom, xTo] ({0, 0} when none);
    std::pair<int, int> pointRange(double xFrom, double xTo) const;
    // the point whose X is nearest to x (0 when the series is empty).
    int nearestPoint(double x) const;
    // The point of this series nearest to a pixel, holes skipped (see Chart::dataIndexAt).
    DataIndexHit nearestPoint(QPoint pixel, int focus) const;
    // Pixel of a point; nothing for a hole or a point outside the drawable range.
    std::optional<QPointF> pixelOf(int point) const;

private:
    friend class ChartGroup;
    Series(Chart* chart, int index) : m_chart(chart), m_index(index) {}
    Chart* m_chart;
    int m_index;
};

class ChartGroup {
public:
    int chartType() const noexcept;
    void setChartType(int type) noexcept;
    int dataLayout() const noexcept;
    void setDataLayout(int layout);

    int seriesCount() const noexcept;
    // New series take the default style of their position; dropped series lose their data.
    void setSeriesCount(int count);
    Series series(int index) const; // 1-based; raises 9 beyond the count
    std::optional<Series> findSeries(int index) const noexcept; // nothing beyond the count

    // Whole series at once for several series, each as Series::setValues(ys, firstX, xStep,
    // valuesKey) would set it; the series are made ready (packed) on several threads. Raises 9
    // for an index beyond the count, before any series changes.
    // With a code scale the values are given in the chart's own compact form instead
    // (platform/chart/DecimalCodes.h): value i is codes[i] / codeScale, the hole code a point
    // without a value; ys is then not read. With `lent` the values are the first lentCount of an
    // array its owner lends and does not change while lent (held once for both; the series copies
    // them before it changes them); ys is then not read either.
    struct SeriesValues {
        int index = 0;
        LargeVector<double> ys;
        std::string valuesKey;
        LargeVector<std::int32_t> codes = {};
        double codeScale = 0.0;
        std::shared_ptr<const LargeVector<double>> lent = {};
        size_t lentCount = 0;
    };
    void setSeriesValues(std::vector<SeriesValues>&& values, double firstX = 0.0, double xStep = 1.0);

    // Removes the per-point styles of every series.
    void clearPointStyles();
    // Whether any series has a per-point style.
    bool hasPointStyles() const;

    // Series labels (legend texts): item i belongs to series i.
    QStringList seriesLabels() const;
    void addSeriesLabel(const QString& text);
    void clearSeriesLabels();

    // Bytes of point data that the chart holds for all its series (its own copy of the data).
    std::int64_t dataBytes() const;

    // Makes the statistics of every series at once, on several threads; Series::statistics then
    // answers from them until the series' values change.
    void prepareStatistics() const;

private:
    friend class Chart;
    explicit ChartGroup(Chart* chart) : m_chart(chart) {}
    Chart* m_chart;
};

class Axis {
public:
    AxisId id() const { return m_id; }

    // Limits: the value set, or while automatic the limit computed from the data (X: the data's
    // extent, one unit wider on each side for bars; Y: the data's extent widened to the label
    // interval; Y2: the limits of Y). Setting a value makes that limit fixed.
    double min() const;
    void setMin(double value) noexcept;
    bool isMinAutomatic() const noexcept;
    void setMinAutomatic(bool automatic) noexcept;
    double max() const;
    void setMax(double value) noexcept;
    bool isMaxAutomatic() const noexcept;
    void setMaxAutomatic(bool automatic) noexcept;

    bool isReversed() const noexcept;
    void setReversed(bool reversed) noexcept;
    bool isLogarithmic() const noexcept;
    void setLogarithmic(bool logarithmic) noexcept;
    bool isShown() const noexcept;
    void setShown(bool shown) noexcept;

    // Distance of the axis's own numbers (and of an automatic grid): the value set, or while
    // automatic a round step chosen for the current range and length; kHole when the axis has
    // no range to number.
    double labelInterval() const;
    void setLabelInterval(double interval);
    bool isLabelIntervalAutomatic() const noexcept;
    void setLabelIntervalAutomatic(bool automatic) noexcept;
    // The least distance of two numbers that keeps them apart at the axis's present length,
    // unrounded (the automatic interval is a round step at least this); kHole when the axis has
    // no range to number.
    double leastLabelInterval() const;
    // Distance of the small ticks between the numbers; none while automatic or 0.
    double subGridInterval() const noexcept;
    void setSubGridInterval(double interval);
    bool isSubGridIntervalAutomatic() const noexcept;
    void setSubGridIntervalAutomatic(bool automatic) noexcept;

    int annotationMethod() const noexcept;
    void setAnnotationMethod(int method) noexcept;

    std::vector<ValueLabel> valueLabels() const;
    void addValueLabel(double position, const QString& text);
    void clearValueLabels();
    // Colour of the texts of the axis (value labels and numbers).
    Rgb valueLabelColor() const noexcept;
    void setValueLabelColor(Rgb color) noexcept;

    Grid majorGrid() const;
    void setMajorGrid(const Grid& grid);
    double majorGridSpacing() const;
    void setMajorGridSpacing(double spacing); // fixes the spacing

    QString title() const noexcept;
    void setTitle(const QString& text) noexcept;
    int titleRotation() const noexcept;
    void setTitleRotation(int rotation) noexcept;
    QFont titleFont() const;
    void setTitleFont(const QFont& font) noexcept;
    QFont labelFont() const;
    void setLabelFont(const QFont& font) noexcept;
    double labelRotationAngle() const; // degrees, -90..90
    void setLabelRotationAngle(double degrees);
    Rgb lineColor() const noexcept;
    void setLineColor(Rgb color) noexcept;
    int tickLength() const noexcept;
    void setTickLength(int pixels);
    // The numbers or value labels the axis shows at the chart's present size, in their order
    // along it; none while the axis is hidden.
    std::vector<AxisText> texts() const;

    // Numbers: decimals after the separator (automatic: as many as the interval needs), the
    // format kind and the Format pattern of kind 12.
    int precision() const noexcept;
    void setPrecision(int digits);
    bool isPrecisionAutomatic() const noexcept;
    void setPrecisionAutomatic(bool automatic) noexcept;
    int numberFormat() const noexcept;
    void setNumberFormat(int kind) noexcept;
    QString formatText() const noexcept;
    void setFormatText(const QString& pattern) noexcept;
    // Exponent labels: the axis's own numbers in exponent form ("2.5E+03", "1E-04", the
    // mantissa with the digits the label interval needs), whatever the format kind except a
    // Format pattern (kind 12). Off in a new chart; kept by the saved state.
    bool isExponentLabels() const noexcept;
    void setExponentLabels(bool on) noexcept;

    // Circular form, X axis: where X = 0 lies, in degrees anticlockwise from three o'clock.
    double startAngle() const noexcept;
    void setStartAngle(double degrees) noexcept;

    // Settings kept and returned unchanged: the axis style code (2, or 0 in the multi-scale
    // display), the origin placement code (0..3), the percent option, the interval mode.
    int styleCode() const noexcept;
    void setStyleCode(int code) noexcept;
    int originPlacement() const noexcept;
    void setOriginPlacement(int code) noexcept;
    bool isPercent() const noexcept;
    void setPercent(bool percent) noexcept;
    int intervalMode() const noexcept;
    void setIntervalMode(int mode) noexcept;

private:
    friend class Chart;
    Axis(Chart* chart, AxisId id) : m_chart(chart), m_id(id) {}
    Chart* m_chart;
    AxisId m_id;
};

// A cursor line of the chart area: "X" a line across the plot at a data X, "Y" at a data Y.
class CursorMarker {
public:
    bool isShown() const noexcept;
    void setShown(bool shown) noexcept;
    double value() const noexcept; // kHole draws nothing
    void setValue(double value) noexcept;
    int placement() const noexcept; // kept and returned unchanged
    void setPlacement(int code) noexcept;
    LineStyle line() const;
    void setLine(const LineStyle& line);

private:
    friend class Chart;
    CursorMarker(Chart* chart, int index) : m_chart(chart), m_index(index) {}
    Chart* m_chart;
    int m_index;
};

class ChartLabel {
public:
    // False once the label has been removed.
    bool isValid() const;
    int position() const; // 1-based position in the chart's label list
    // A number that names this label for as long as the chart lives: it does not change when
    // labels before it are removed, and no other label of the chart ever gets it (a loaded
    // state gives its labels new ones).
    int id() const noexcept { return m_id; }

    QString name() const;
    void setName(const QString& name);
    QString text() const; // a line break gives several lines
    void setText(const QString& text);
    // A batched label is not drawn until its batch flag goes off again.
    bool isBatched() const;
    void setBatched(bool batched);

    int attachMethod() const;
    void setAttachMethod(int method);
    int attachSeries() const;
    void setAttachSeries(int series);
    int attachPoint() const;
    void setAttachPoint(int point);
    void setAttachDataIndex(int series, int point);
    double attachX() const;
    void setAttachX(double x);
    double attachY() const;
    void setAttachY(double y);
    void setAttachDataCoord(double x, double y);
    QPoint attachPixel() const;
    void setAttachPixel(QPoint pixel);

    int anchor() const;
    void setAnchor(int anchor);
    int offset() const; // pixels between the attach point and the box
    void setOffset(int pixels);
    bool isConnected() const; // a line joins the box to its attach point
    void setConnected(bool connected);
    Border border() const;
    void setBorder(const Border& border);
    Rgb background() const; // kNoColor: transparent
    void setBackground(Rgb color);
    Rgb foreground() const;
    void setForeground(Rgb color);
    QFont font() const;
    void setFont(const QFont& font);
    int rotation() const;
    void setRotation(int rotation);
    bool isShown() const;
    void setShown(bool shown);

    // The box as it is drawn now (left, top, width, height in pixels); empty when the label is
    // not drawn (hidden, batched, its point missing or a hole, or its data point outside the
    // plot area). The size is known even then through size().
    QRect location() const;
    QSize size() const;

private:
    friend class ChartLabels;
    ChartLabel(Chart* chart, int id, std::size_t at = std::size_t(-1)) : m_chart(chart), m_id(id), m_at(at) {}
    Chart* m_chart;
    int m_id;
    // Where in the list the label was last found: a label handed out by position, as the loops
    // over a chart's hundreds of thousands of labels take them, is found there at once.
    mutable std::size_t m_at;
};

class ChartLabels {
public:
    int count() const noexcept;
    ChartLabel item(int position) const; // 1-based; raises 9 beyond the count
    std::optional<ChartLabel> find(int position) const noexcept; // nothing beyond the count
    // The first label with exactly this name (case-sensitive); nothing when there is none.
    std::optional<ChartLabel> find(const QString& name) const;
    ChartLabel item(const QString& name) const; // as find, raises 9 when there is none
    // The label with this id (ChartLabel::id); nothing once it has been removed.
    std::optional<ChartLabel> findById(int id) const noexcept;
    // Where the labels of this name stand now, in list order, read in one pass over the list (a
    // chart may hold hundreds of thousands): each one's position, its box as location() gives it
    // (empty when it is not drawn), its anchor and offset, and for a label attached by data
    // coordinates the pixel of those coordinates (as Chart::dataToPixel gives it).
    struct Placed {
        int position = 0;
        QRect box;
        int anchor = Anchor::NorthEast;
        int offset = 0;
        std::optional<QPointF> coordinatePixel;
    };
    std::vector<Placed> placed(const QString& name) const;
    // Appended at the end of the list: empty name and text, attached by data coordinates at
    // (0, 0), anchor north-east, offset 0, no border, transparent background, black text in the
    // chart's font, shown.
    ChartLabel add();
    void remove(int position);
    // Removes every label `which` is true of (each asked once, in list order, before any goes);
    // the others keep their order and ids. Answers how many went.
    int removeIf(const std::function<bool(const ChartLabel&)>& which);
    void clear();

private:
    friend class Chart;
    explicit ChartLabels(Chart* chart) : m_chart(chart) {}
    Chart* m_chart;
};

// Header, footer and legend share the text-area settings.
class TextArea {
public:
    bool isShown() const noexcept;
    void setShown(bool shown) noexcept;
    QString text() const noexcept; // the legend's text is its title line
    void setText(const QString& text) noexcept;
    QFont font() const;
    void setFont(const QFont& font) noexcept;
    Border border() const;
    void setBorder(const Border& border);
    Rgb background() const noexcept; // kNoColor: transparent
    void setBackground(Rgb color) noexcept;
    Rgb foreground() const noexcept;
    void setForeground(Rgb color) noexcept;
    // Where it is drawn now; empty when it is not drawn.
    QRect location() const;

protected:
    friend class Chart;
    TextArea(Chart* chart, int which) : m_chart(chart), m_which(which) {}
    Chart* m_chart;
    int m_which; // 0 header, 1 footer, 2 legend
};

// The legend (hidden in a new chart) lists the shown series that have a legend text.
class Legend : public TextArea {
public:
    int anchor() const noexcept; // 1 right of the chart area, 2 left, 16 top, 32 bottom
    void setAnchor(int anchor) noexcept;
    int orientation() const noexcept; // 1 entries below each other, 2 side by side
    void setOrientation(int orientation) noexcept;

private:
    friend class Chart;
    explicit Legend(Chart* chart) : TextArea(chart, 2) {}
};

class ChartArea {
public:
    bool isInverted() const noexcept;
    void setInverted(bool inverted) noexcept;
    Border border() const;
    void setBorder(const Border& border);
    Rgb background() const noexcept; // kNoColor: the control's background shows through
    void setBackground(Rgb color) noexcept;
    Rgb foreground() const noexcept;
    void setForeground(Rgb color) noexcept;

    // Location of the chart area in the chart (pixels): while automatic it fills the chart
    // beside the header, footer and legend.
    QRect location() const;
    void setLocation(const QRect& rect); // makes it fixed
    bool isLocationAutomatic() const noexcept;
    void setLocationAutomatic(bool automatic) noexcept;

    // Margins of the plot area inside the chart area (pixels); automatic margins leave room for
    // the axes.
    int plotMargin(Side side) const;
    void setPlotMargin(Side side, int pixels); // makes that margin fixed
    bool isPlotMarginAutomatic(Side side) const noexcept;
    // Switching a margin from automatic to fixed keeps the margin it has now.
    void setPlotMarginAutomatic(Side side, bool automatic);
    // The plot area as drawn now (pixels of the chart).
    QRect plotRect() const;

    Rgb plotBackground() const noexcept;
    void setPlotBackground(Rgb color) noexcept;
    // A picture behind the plot: the file, a layout code (0 centred, 1 stretched, 2 tiled) and
    // whether it is shown.
    QString pictureFile() const noexcept;
    void setPictureFile(const QString& path) noexcept;
    int pictureLayout() const noexcept;
    void setPictureLayout(int layout) noexcept;
    bool isPictureShown() const noexcept;
    void setPictureShown(bool shown) noexcept;

    // Bars: width of a cluster in percent of the distance between X positions (1..100) and the
    // overlap of the bars of a cluster in percent (-100..100).
    int clusterWidth() const noexcept;
    void setClusterWidth(int percent);
    int clusterOverlap() const noexcept;
    void setClusterOverlap(int percent);

    // The 3-D view (kept and returned unchanged; the chart draws flat).
    int depth() const noexcept;
    void setDepth(int depth) noexcept;
    int elevation() const noexcept;
    void setElevation(int elevation) noexcept;
    int rotation() const noexcept;
    void setRotation(int rotation) noexcept;

private:
    friend class Chart;
    explicit ChartArea(Chart* chart) : m_chart(chart) {}
    Chart* m_chart;
};

// ---------------------------------------------------------------------------------------------

class Chart : public QWidget {
    Q_OBJECT

public:
    explicit Chart(QWidget* parent = nullptr);
    ~Chart() override;

    ChartGroup chartGroup() noexcept; // group 1
    ChartGroup chartGroup(int group); // only group 1 exists; raises 9 otherwise
    Axis axis(AxisId id) noexcept;
    Axis axis(const QString& name); // "X", "Y" or "Y2" (any case); raises 9 otherwise
    std::optional<Axis> findAxis(const QString& name) noexcept; // nothing for another name
    CursorMarker marker(const QString& name); // "X" or "Y" (any case); raises 9 otherwise
    std::optional<CursorMarker> findMarker(const QString& name) noexcept; // nothing for another name
    ChartLabels labels() noexcept;
    TextArea header() noexcept;
    TextArea footer() noexcept;
    Legend legend() noexcept;
    ChartArea chartArea() noexcept;

    Rgb backgroundColor() const noexcept; // the control's own background
    void setBackgroundColor(Rgb color) noexcept;

    // Batch switch: while on, changes are collected; when it goes off, what changed is drawn
    // once at the next pass of the event loop.
    bool isBatched() const noexcept;
    void setBatch(bool on);
    // Queues a drawing of everything (with the overlay painter) for the next pass of the event
    // loop, or for the end of the batch.
    void refresh();
    // How many times the chart has laid out and drawn everything. Labels added or removed and
    // changes of label properties (text, place, font, colours, shown) draw only the label layer,
    // also at the end of a batch that changed nothing else.
    int fullDrawCount() const noexcept;
    // How many labels the chart has drawn: a drawing draws the labels on the plot that the labels
    // after them do not paint over; while neither the labels nor the plot's geometry nor the
    // series they stand on change, the drawing of the labels is kept and none is drawn again. On
    // the screen, hundreds of thousands of labels are drawn over several turns of the event loop,
    // the window answering its user between them and showing what is drawn so far; a picture or
    // a printout draws them all at once.
    std::int64_t labelDrawCount() const noexcept;
    // How many label texts the chart has laid out (shaped into glyphs and their places): a text is
    // laid out when its label is first drawn on the screen or into a picture and kept for the
    // drawings after, of any size, range or place of the labels, until its text or font changes.
    std::int64_t labelTextLayoutCount() const noexcept;
    // How many glyphs of the laid-out label texts the chart has handed to its painter: a label
    // that the labels after it paint over in part is drawn without the glyphs that lie wholly
    // where they paint over.
    std::int64_t labelGlyphDrawCount() const noexcept;
    // How many times the chart has put its label layer on the screen: once a drawing of
    // everything or of the labels alone, and, while very many labels are drawn over several
    // turns of the event loop, only about every quarter of a second and at the end (putting the
    // layer there costs about as much as a turn of drawing).
    std::int64_t labelLayerShowCount() const noexcept;
    // Performs a queued drawing now; nothing when none is queued or while batched.
    void flushDraw();

    // Interactive actions: the maps decide what the mouse and keys do on the chart; the chart
    // raises modifyStarted / modifyEnded around its own changes of the view. callAction performs
    // one action at a pixel; action 10 restores the axis limits that were in force before the
    // first interactive change.
    std::vector<ActionMap> actionMaps() const;
    void addActionMap(const ActionMap& map);
    void removeActionMap(int position); // 1-based
    void clearActionMaps();
    void callAction(int action, int x, int y);

    // Lookups. The region codes say which area a pixel lies in.
    int regionAt(QPoint pixel) const;
    DataCoord pixelToData(QPoint pixel) const;
    // Nearest point of the shown series (holes skipped) to a pixel with the given focus; ties go
    // to the lower series. Points outside the visible X range count only for focus X.
    DataIndexHit dataIndexAt(QPoint pixel, int focus) const;
    // The same among the shown series firstSeries..lastSeries only (the channels of a trend
    // chart without the lines drawn over them). Along X a binary search in ascending X values.
    DataIndexHit dataIndexAt(QPoint pixel, int focus, int firstSeries, int lastSeries) const;
    std::optional<QPointF> dataToPixel(double x, double y) const;

    // Pictures: the chart drawn at a size (default: its own size), its labels drawn on it at once
    // (ChartPicture takes a picture over several turns of the event loop, and the labels the
    // screen shows drawn as they are).
    QImage toImage(QSize size = {}) const;
    // Made here, then written to a temporary file and renamed over the old one on a worker
    // (platform/files/DriveWrite.h: a drive that does not answer fails it with that cause); false
    // when writing failed.
    bool exportPicture(const QString& path, int format, QSize size = {}, int quality = -1) const;
    // A picture written as exportPicture writes the chart's.
    static bool writePicture(const QString& path, const QImage& picture, int format, int quality = -1);
    // Puts the picture on the clipboard; false when the clipboard did not take it.
    bool copyToClipboard(QSize size = {}) const;
    // Draws the chart into any painter (a printer page) scaled into target.
    void render(QPainter& painter, const QRectF& target) const;

    // Saved state (see ChartStateFormat.md). loadState refuses a file that is not a chart state,
    // of a later version, truncated or inconsistent, and then leaves the chart unchanged.
    bool saveState(QIODevice& device) const;
    bool loadState(QIODevice& device);
    bool saveStateFile(const QString& path) const; // temporary file renamed over the old one
    bool loadStateFile(const QString& path);
    // A saved state read apart from any chart, with the checks of loadState (on another thread
    // while the chart is busy), for a chart to take later: nothing when loadState would refuse it.
    // `bounds` refuses, before it is read, a section longer than a state of such a chart holds,
    // more series or more labels than it draws, a series of more points (or point styles) than
    // one of its series holds, more points (or point styles) in all than its series hold
    // together, or labels of more characters in all than its labels' texts hold (a label is
    // refused once read, within its section's bytes).
    struct ReadState {
        std::shared_ptr<detail::Model> model;
        int seriesCount() const;
    };
    struct StateBounds {
        qint64 sectionBytes = std::numeric_limits<qint64>::max();
        qint64 series = std::numeric_limits<qint64>::max();
        qint64 labels = std::numeric_limits<qint64>::max();
        qint64 seriesPoints = std::numeric_limits<qint64>::max();
        qint64 allPoints = std::numeric_limits<qint64>::max();
        qint64 labelChars = std::numeric_limits<qint64>::max();
    };
    static std::optional<ReadState> readState(QIODevice& device, const StateBounds& bounds);
    // The state saved for a reader of these bounds: false, before anything is written, when the
    // chart holds more series, points, point styles, labels or label characters than readState
    // with them takes, and as soon as a section would be longer than it takes (or than its u32
    // length states).
    bool saveState(QIODevice& device, const StateBounds& bounds) const;
    // Takes a state readState made, as loadState takes one (a series with the very points the
    // chart holds keeps them with what is known of them).
    void takeState(ReadState state);

    // What a settings dialog keeps at open to put the chart back exactly as it was on Cancel:
    // every field of the chart (a later one as well), with the points only of the series
    // pointsFrom..pointsTo (1-based); the other series keep, when put back, the points they hold
    // then (a series that no longer exists comes back without points). Only the points kept are
    // copied. Both throw std::bad_alloc when memory runs out (the chart is then left as it was);
    // nothing else makes them fail. A Kept made by no keep() puts back nothing.
    struct Kept {
        std::shared_ptr<const detail::Model> model;
        size_t pointsFrom = 0; // 0-based: the series pointsFrom..pointsTo - 1
        size_t pointsTo = 0;
        bool holdsPoints(size_t series) const { return series >= pointsFrom && series < pointsTo; }
    };
    Kept keep(int pointsFrom = std::numeric_limits<int>::max(), int pointsTo = std::numeric_limits<int>::max()) const;
    void putBack(const Kept& kept);

    // A rubber band over the chart (pixels; outline and a light fill), drawn without drawing
    // the series again; an empty rectangle removes it.
    void setRubberBand(const QRect& band);
    QRect rubberBand() const;

    // The program's own drawing over the series and labels: called each time the chart draws,
    // on screen and into pictures and printouts, so it follows every zoom, scroll and resize.
    // The painter is not clipped; the frame says where the plot is. An empty function removes
    // it. It takes part from the chart's next drawing on (refresh() queues one, flushDraw()
    // performs it).
    void setOverlayPainter(OverlayPainter paint);

    // Settings of the chart that the program keeps without a meaning here (for example the
    // legend's further flag or the chart-area option of the circular form), by name.
    double passThrough(const QString& key, double fallback = 0.0) const;
    void setPassThrough(const QString& key, double value);

signals:
    // Mouse events over the chart, positions in pixels of the chart.
    void mousePressed(QMouseEvent* event);
    void mouseMoved(QMouseEvent* event);
    void mouseReleased(QMouseEvent* event);
    void mouseDoubleClicked(QMouseEvent* event);
    // The pointer has left the chart.
    void mouseLeft();
    // A press and release of the left button without a move in between.
    void clicked(QPoint pixel);
    void modifyStarted();
    void modifyEnded();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

public:
    struct Impl; // the chart's state, shared with the handles

private:
    friend class Series;
    friend class ChartGroup;
    friend class Axis;
    friend class CursorMarker;
    friend class ChartLabel;
    friend class ChartLabels;
    friend class TextArea;
    friend class Legend;
    friend class ChartArea;
    friend class ChartPicture;
    // Makes `model` the chart's; a series marked in `kept`, or of the very points the chart's
    // series of its index holds, keeps the chart's.
    void takeModel(detail::Model&& model, const std::vector<char>& kept);
    std::unique_ptr<Impl> d;
};

// Holds a chart's batch switch on for a scope and then gives it back the state it had: a batch
// begun outside stays open, else what changed is drawn once. The chart outlives the scope.
class ScopedBatch {
public:
    explicit ScopedBatch(Chart& chart) : m_chart(chart), m_wasBatched(chart.isBatched()) { m_chart.setBatch(true); }
    ~ScopedBatch() { m_chart.setBatch(m_wasBatched); }
    ScopedBatch(const ScopedBatch&) = delete;
    ScopedBatch& operator=(const ScopedBatch&) = delete;

private:
    Chart& m_chart;
    bool m_wasBatched;
};

} // namespace platform::chart
