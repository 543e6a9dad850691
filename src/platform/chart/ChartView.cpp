#include "platform/chart/ChartView.h"

#include "platform/chart/ChartImpl.h"
#include "platform/chart/ChartLabelLayer.h"
#include "platform/chart/ChartPaint.h"

#include <qcustomplot.h>

#include <QBackingStore>
#include <QPicture>
#include <QPixmapCache>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>

namespace {

// A series' symbol: its picture for shape 17 (centred on the point), else the drawn shape.
void drawSeriesSymbol(QPainter& painter, const platform::chart::detail::SeriesModel& s, int shape, QPointF at, int size,
                      platform::chart::Rgb color)
{
    if (shape == platform::chart::SymbolShape::Picture && !s.symbolPicture.isEmpty()) {
        const QString key = QStringLiteral("chart-symbol:") + s.symbolPicture;
        QPixmap picture;
        if (!QPixmapCache::find(key, &picture)) {
            picture = QPixmap(s.symbolPicture);
            QPixmapCache::insert(key, picture);
        }
        if (!picture.isNull()) {
            painter.drawPixmap(QPointF(at.x() - picture.width() / 2.0, at.y() - picture.height() / 2.0), picture);
            return;
        }
    }
    platform::chart::detail::drawSymbol(painter, shape, at, size, color);
}

} // namespace

namespace platform::chart::detail {

namespace {
constexpr int kAreaGap = 4; // pixels between the areas of the chart
} // namespace

// The plot widget and its layout are fields of ChartView::Private, so they have its linkage.
class PlotWidget : public QCustomPlot {
public:
    using QCustomPlot::QCustomPlot;
    void layoutNow() { updateLayout(); }
    // Called before the widget is painted (the chart draws a queued change first), then before
    // it is painted anywhere but on the screen (a grab of it or of a window holding it: the chart
    // finishes what it draws over several turns), and when it is resized (the chart queues its
    // drawing instead of drawing at once).
    std::function<void()> beforePaint;
    std::function<void()> beforePicture;
    std::function<void()> resized;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (beforePaint)
            beforePaint();
        if (beforePicture && !paintsScreen())
            beforePicture();
        QCustomPlot::paintEvent(event);
    }
    // Whether the paint event under way paints the window's surface on the screen: the painting
    // goes to its backing store (a grab or a rendering goes to the picture it makes).
    bool paintsScreen() const
    {
        QBackingStore* store = backingStore();
        return store && redirected(nullptr) == store->paintDevice();
    }
    void resizeEvent(QResizeEvent*) override
    {
        setViewport(rect());
        if (resized)
            resized();
    }
};

// Puts its elements (the axis rect) at the chart area, wherever the model wants it.
class AreaLayout : public QCPLayoutInset {
public:
    std::function<QRect()> chartArea;
    void updateLayout() override
    {
        const QRect r = chartArea();
        for (int i = 0; i < elementCount(); ++i) {
            if (QCPLayoutElement* el = elementAt(i))
                el->setOuterRect(r);
        }
    }
};

namespace {

// A layerable that hands its drawing to a function.
class Painted : public QCPLayerable {
public:
    Painted(QCustomPlot* plot, const QString& layer, std::function<void(QCPPainter*)> paint)
        : QCPLayerable(plot, layer), m_paint(std::move(paint))
    {
    }

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setAntialiasing(false); }
    void draw(QCPPainter* painter) override { m_paint(painter); }
    QRect clipRect() const override { return parentPlot()->viewport(); }

private:
    std::function<void(QCPPainter*)> m_paint;
};

} // namespace

// ---------------------------------------------------------------------------------------------

// Where the spans of lines over many points go while the series are drawn on a raster surface:
// a buffer laid out along the key axis (the values of one key pixel lie side by side), so a
// span is one run of memory. Lines of several series collect in it in their order and are put
// on the surface in one picture before anything else is drawn over them. On other surfaces
// (pictures, printers) the spans are rectangles drawn by the painter.
class SpanCanvas {
public:
    // Starts a drawing of the series over `area` (pixels of the surface); usable() tells whether
    // the painter's surface takes the buffer.
    void begin(QPainter& painter, const QRect& area, bool inverted)
    {
        const QPaintEngine* engine = painter.paintEngine();
        m_usable = engine && engine->type() == QPaintEngine::Raster && !area.isEmpty() &&
                   painter.transform().type() <= QTransform::TxTranslate;
        m_area = area;
        m_inverted = inverted;
        m_keys = inverted ? area.height() : area.width();
        m_values = inverted ? area.width() : area.height();
        m_used = false;
    }
    bool usable() const { return m_usable; }

    // Key pixels `key`..`key + width - 1`, value pixels from..to (pixels of the surface).
    void fill(int key, int width, int from, int to, QRgb premultiplied)
    {
        const int k0 = std::max(key - keyOrigin(), 0), k1 = std::min(key + width - keyOrigin(), m_keys);
        const int v0 = std::max(from - valueOrigin(), 0), v1 = std::min(to - valueOrigin(), m_values - 1);
        if (k0 >= k1 || v0 > v1)
            return;
        if (!m_used) {
            m_cells.assign(size_t(m_keys) * size_t(m_values), 0u);
            m_used = true;
        }
        for (int k = k0; k < k1; ++k)
            std::fill_n(m_cells.begin() + qsizetype(k) * m_values + v0, v1 - v0 + 1, premultiplied);
    }

    // Puts what was collected on the surface.
    void flush(QPainter& painter)
    {
        if (!m_used)
            return;
        m_used = false;
        if (m_inverted) {
            // Keys run down the rows: the buffer is the picture.
            const QImage image(reinterpret_cast<const uchar*>(m_cells.data()), m_values, m_keys,
                               qsizetype(m_values) * 4, QImage::Format_ARGB32_Premultiplied);
            painter.drawImage(m_area.topLeft(), image);
            return;
        }
        if (m_picture.size() != m_area.size())
            m_picture = QImage(m_area.size(), QImage::Format_ARGB32_Premultiplied);
        // Turned in tiles, which keeps both sides in the cache.
        constexpr int kTile = 32;
        uchar* bits = m_picture.bits();
        const qsizetype line = m_picture.bytesPerLine();
        for (int v0 = 0; v0 < m_values; v0 += kTile) {
            const int v1 = std::min(v0 + kTile, m_values);
            for (int k0 = 0; k0 < m_keys; k0 += kTile) {
                const int k1 = std::min(k0 + kTile, m_keys);
                for (int v = v0; v < v1; ++v) {
                    auto* row = reinterpret_cast<QRgb*>(bits + qsizetype(v) * line);
                    for (int k = k0; k < k1; ++k)
                        row[k] = m_cells[size_t(k) * size_t(m_values) + size_t(v)];
                }
            }
        }
        painter.drawImage(m_area.topLeft(), m_picture);
    }

private:
    int keyOrigin() const { return m_inverted ? m_area.top() : m_area.left(); }
    int valueOrigin() const { return m_inverted ? m_area.left() : m_area.top(); }

    bool m_usable = false;
    bool m_used = false; // spans wait in the buffer
    bool m_inverted = false;
    QRect m_area;
    int m_keys = 0, m_values = 0;
    std::vector<QRgb> m_cells;
    QImage m_picture;
};

struct ChartView::Private {
    Private(Chart& c, Chart::Impl& i) : chart(c), impl(i) {}
    ~Private() { delete plot; } // before the model it draws goes away

    Chart& chart;
    Chart::Impl& impl;
    PlotWidget* plot = nullptr;
    AreaLayout* areaLayout = nullptr;
    QCPAxisRect* rect = nullptr;
    std::vector<QCPAbstractPlottable*> plottables;
    QCPAxis* axisOf[3] = {nullptr, nullptr, nullptr};
    AxisScale scales[3];
    // The range each axis shows (the plot holds a logarithmic one as its logarithms).
    AxisRange shownRange[3] = {{0, 5}, {0, 5}, {0, 5}};
    Areas areas;
    bool dirty = true;
    bool drawnOnce = false;
    int fullDraws = 0;
    QRect zoomBox;
    QString pictureLoaded;
    QPixmap picture;
    std::unique_ptr<SpanCanvas> canvas = std::make_unique<SpanCanvas>();
    LabelLayer labelLayer;
    bool labelsLeft = false;       // a drawing of the label layer goes on at the next turn
    bool labelsInPart = false;     // the label layer as last drawn holds only a part of the labels
    bool labelsWhole = false;      // the label layer is drawn with every label left
    bool drawingElsewhere = false; // a picture or a printout is being drawn
    std::int64_t labelShows = 0;   // the label layer put on the screen

    // How the labels of a picture drawn over several turns are put in it (pictureTurn), and what
    // the picture's painter was where it put them.
    struct PictureLabels {
        bool stretched = false;
        bool direct = false;           // the labels drawn on the picture at once
        const QImage* apart = nullptr; // the labels drawn apart, else the screen's where they fit
        Projection proj;               // the projection they were drawn apart for
        bool anyProjection = false;    // put whatever the projection (one that never compares alike)
        bool put = false;              // the labels are in the picture
        LabelLayer::Kept kept = LabelLayer::Kept::Other;
        Projection seen; // the projection of the picture's layout
        QPainter::RenderHints hints;
        QTransform transform;
        bool clipped = false;
        QRectF clip; // the chart's layers clip to rectangles
        Qt::LayoutDirection direction = Qt::LeftToRight;
        QFont font;
    };
    PictureLabels* pictureLabels = nullptr; // set while a picture is drawn for pictureTurn

    const Model& model() const { return impl.model; }
    bool circle() const { return model().group.chartType == ChartType::Circle; }

    void build();
    void sync();
    void layOut();
    void prepare();
    QRect computeAreas(const QRect& viewport);
    // Series shown in the legend: shown ones with a legend text (0-based).
    std::vector<int> legendEntries() const;
    // Where the legend's entries go so that every one shows in `room`: one column or row while
    // they fit, more columns or rows when not, and a smaller font when even those do not fit.
    struct LegendLayout {
        QFont font;
        int rowH = 0;
        int textHeight = 0;          // the legend's own text above the entries
        std::vector<QPoint> entryAt; // top left of each entry, from the inner top left
        QSize size;                  // the whole legend box; empty for no legend
    };
    LegendLayout legendLayout(const QSize& room) const;
    LegendLayout legend;
    double axisLength(AxisId id) const;
    // The numbers an axis draws over the range r: its ticks (axisTicks), but where numbers next
    // to each other would overlap only every n-th of them, the least n that keeps them apart.
    std::vector<Tick> axisNumbers(AxisId id, const AxisRange& r) const;
    Projection projection() const;
    QRect labelRect(const LabelModel& label, const Projection& proj, QSize* size) const;

    void drawAllSeries(QCPPainter* painter);
    void drawSeries(QCPPainter* painter, int index);
    void drawLines(QCPPainter* painter, const Projection& proj, int index);
    void drawBars(QCPPainter* painter, const Projection& proj, int index);
    void drawDenseLine(QCPPainter* painter, const Projection& proj, int index, int i0, int i1, const QPen& pen);
    void drawPointSymbols(QCPPainter* painter, const Projection& proj, int index, int i0, int i1, bool dense);
    void drawLegendIcon(QPainter& painter, const QRectF& r, int index) const;
    void drawDecor(QCPPainter* painter);
    void drawGrid(QCPPainter* painter);
    // The grid lines of the axes whose grid stands in front of the series (or behind them).
    void drawGridLines(QCPPainter* painter, bool inFront);
    void drawAxisDecor(QCPPainter* painter);
    void drawPolarAxes(QCPPainter* painter, const Projection& proj);
    void drawLegend(QCPPainter* painter);
    void drawLabels(QCPPainter* painter);
    // Draws the labels left of a drawing under way now, for a picture of the widget.
    void finishLabels();
    // Puts the labels of a picture drawn over several turns in it.
    void putPictureLabels(QPainter& painter, PictureLabels& labels);
    // The picture of pictureTurn, its labels put as `labels` says: at `size` as image() draws
    // it, or stretched over `size` pixels.
    QImage composePicture(QSize size, bool stretched, PictureLabels& labels);
    // Shows the kept label layer as the screen's drawing under way has it, where the chart is
    // drawn and current.
    void showLabelLayer();
    // A turn of a drawing of the labels under way, posted to the event loop once.
    void postLabelTurn();
    void labelTurn();
    void drawOverlay(QCPPainter* painter);
    void drawUserOverlay(QCPPainter* painter);
};

namespace {

// The plottable of one series: drawing and the legend icon go to the view.
class SeriesPlottable : public QCPAbstractPlottable {
public:
    SeriesPlottable(ChartView::Private* view, int index, QCPAxis* key, QCPAxis* value)
        : QCPAbstractPlottable(key, value), m_view(view), m_index(index)
    {
        setAntialiased(false);
        setAntialiasedFill(false);
    }
    double selectTest(const QPointF&, bool, QVariant*) const override { return -1; }
    QCPRange getKeyRange(bool& found, QCP::SignDomain) const override
    {
        found = false;
        return {};
    }
    QCPRange getValueRange(bool& found, QCP::SignDomain, const QCPRange&) const override
    {
        found = false;
        return {};
    }

protected:
    // The series are drawn in order by the first plottable, so that lines over many points
    // can share one canvas (see SpanCanvas); the others draw nothing of their own.
    void draw(QCPPainter* painter) override
    {
        if (m_index == 0)
            m_view->drawAllSeries(painter);
    }
    void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override
    {
        m_view->drawLegendIcon(*painter, rect, m_index);
    }

private:
    ChartView::Private* m_view;
    int m_index;
};

// Ticks and texts of an axis from the model.
class Ticker : public QCPAxisTicker {
public:
    Ticker(ChartView::Private* view, AxisId id) : m_view(view), m_id(id) {}
    // The axis of the model that the plot axis shows now (the axes swap in the vertical form).
    void setAxis(AxisId id) { m_id = id; }
    void generate(const QCPRange& range, const QLocale&, QChar, int, QVector<double>& ticks,
                  QVector<double>* subTicks, QVector<QString>* labels) override
    {
        ticks.clear();
        if (subTicks)
            subTicks->clear();
        if (labels)
            labels->clear();
        const AxisModel& axis = m_view->model().axes[int(m_id)];
        // A logarithmic axis lies in the plot as the logarithms of its range (any positive range
        // fits there): its ticks stand at the logarithms of their values.
        const bool log = axis.logarithmic;
        const AxisRange r = log ? m_view->shownRange[int(m_id)] : AxisRange{range.lower, range.upper};
        for (const Tick& t : m_view->axisNumbers(m_id, r)) {
            ticks.append(log ? std::log10(t.position) : t.position);
            if (labels)
                labels->append(t.text);
        }
        if (subTicks && !log) {
            for (double v : detail::subTicks(axis, r))
                subTicks->append(v);
        }
    }

private:
    ChartView::Private* m_view;
    AxisId m_id;
};

QFont fontOr(const QFont& font, const QWidget& widget)
{
    return font.family().isEmpty() ? widget.font() : font;
}

} // namespace

void ChartView::Private::build()
{
    plot = new PlotWidget(&chart);
    plot->setFocusPolicy(Qt::NoFocus);
    plot->setMouseTracking(true);
    plot->setNoAntialiasingOnDrag(false);
    plot->setPlottingHint(QCP::phCacheLabels, false);
    plot->setAntialiasedElements(QCP::aeNone);
    plot->setNotAntialiasedElements(QCP::aeAll);

    rect = plot->axisRect();
    plot->plotLayout()->take(rect);
    plot->plotLayout()->simplify();
    areaLayout = new AreaLayout;
    areaLayout->chartArea = [this] { return computeAreas(plot->viewport()); };
    plot->plotLayout()->addElement(0, 0, areaLayout);
    plot->plotLayout()->setMargins(QMargins());
    areaLayout->addElement(rect, QRectF(0, 0, 1, 1));
    rect->setupFullAxesBox(false);
    for (QCPAxis* ax : rect->axes()) {
        ax->grid()->setVisible(false);
        ax->grid()->setZeroLinePen(Qt::NoPen);
        ax->setLabel(QString());
    }
    plot->legend->setVisible(false);

    plot->addLayer(QStringLiteral("decor"), plot->layer(QStringLiteral("background")), QCustomPlot::limBelow);
    plot->addLayer(QStringLiteral("labels"), plot->layer(QStringLiteral("legend")), QCustomPlot::limAbove);
    plot->layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmBuffered);
    // Moving or editing a label draws its layer alone.
    plot->layer(QStringLiteral("labels"))->setMode(QCPLayer::lmBuffered);
    new Painted(plot, QStringLiteral("decor"), [this](QCPPainter* p) { drawDecor(p); });
    new Painted(plot, QStringLiteral("grid"), [this](QCPPainter* p) { drawGrid(p); });
    new Painted(plot, QStringLiteral("axes"), [this](QCPPainter* p) { drawGridLines(p, true); });
    new Painted(plot, QStringLiteral("axes"), [this](QCPPainter* p) { drawAxisDecor(p); });
    new Painted(plot, QStringLiteral("legend"), [this](QCPPainter* p) { drawLegend(p); });
    new Painted(plot, QStringLiteral("labels"), [this](QCPPainter* p) { drawLabels(p); });
    new Painted(plot, QStringLiteral("labels"), [this](QCPPainter* p) { drawUserOverlay(p); });
    new Painted(plot, QStringLiteral("overlay"), [this](QCPPainter* p) { drawOverlay(p); });

    sync();
    plot->beforePaint = [this] { impl.flushDraw(); };
    plot->beforePicture = [this] { finishLabels(); };
    plot->resized = [this] { impl.changed(); };

    QObject::connect(plot, &QCustomPlot::mousePress, &chart, [this](QMouseEvent* e) { impl.mouseEvent(0, e); });
    QObject::connect(plot, &QCustomPlot::mouseMove, &chart, [this](QMouseEvent* e) { impl.mouseEvent(1, e); });
    QObject::connect(plot, &QCustomPlot::mouseRelease, &chart, [this](QMouseEvent* e) { impl.mouseEvent(2, e); });
    QObject::connect(plot, &QCustomPlot::mouseDoubleClick, &chart,
                     [this](QMouseEvent* e) { impl.mouseEvent(3, e); });
}

double ChartView::Private::axisLength(AxisId id) const
{
    QRect r = rect->rect();
    if (r.width() <= 1 || r.height() <= 1) // not laid out yet: a guess from the viewport
        r = plot->viewport().adjusted(60, 30, -30, -40);
    const bool horizontal = (id == AxisId::X) != (model().area.inverted && !circle());
    return std::max(1, horizontal ? r.width() : r.height());
}

void ChartView::Private::sync()
{
    const Model& m = model();
    const bool circ = circle();
    const bool inv = m.area.inverted && !circ;
    plot->setBackground(QBrush(toQColor(m.background)));

    QCPAxis* bottom = rect->axis(QCPAxis::atBottom);
    QCPAxis* left = rect->axis(QCPAxis::atLeft);
    QCPAxis* top = rect->axis(QCPAxis::atTop);
    QCPAxis* right = rect->axis(QCPAxis::atRight);
    axisOf[int(AxisId::X)] = inv ? left : bottom;
    axisOf[int(AxisId::Y)] = inv ? bottom : left;
    axisOf[int(AxisId::Y2)] = inv ? top : right;
    (inv ? right : top)->setVisible(false);

    const int frame = kAreaGap + borderThickness(m.area.border);
    // Above the plot stays room for one line of boxed text: the title label of a trend chart
    // stands on the plot's top edge.
    const int titleRoom = textBoxSize(QStringLiteral("Ag"), chart.font(), Rotation::None, {BorderType::Shadow, 2}).height() + 2;
    QMargins minimum(frame, std::max(frame, titleRoom), frame, frame);
    for (int id = 0; id < 3; ++id) {
        const AxisModel& a = m.axes[id];
        QCPAxis* ax = axisOf[id];
        scales[id] = axisScale(m, AxisId(id), axisLength(AxisId(id)));
        if (circ && id == int(AxisId::X) && a.labelIntervalAuto)
            scales[id].interval = 30.0;
        // The scale's range is one the chart divides (ShownAxisRange); a positive end so small
        // beside the other that their ratio overflows the plot takes as zero.
        double lo = std::min(scales[id].range.lo, scales[id].range.hi);
        double hi = std::max(scales[id].range.lo, scales[id].range.hi);
        if (!a.logarithmic && lo > 0 && !std::isfinite(hi / lo))
            lo = 0;
        if (!a.logarithmic && hi < 0 && !std::isfinite(lo / hi))
            hi = 0;
        shownRange[id] = {lo, hi};
        // A logarithmic range as its logarithms: the plot's own logarithmic axis would take none
        // beyond 1E+250 nor narrower than 1E-280 (an axis of 1E-300 .. 1E-290).
        ax->setScaleType(QCPAxis::stLinear);
        if (a.logarithmic && lo > 0)
            ax->setRange(std::log10(lo), std::log10(hi));
        else
            ax->setRange(lo, hi);
        // Y2 beside Y: while it follows the limits of Y it also follows its direction.
        const AxisModel& ay = m.axes[int(AxisId::Y)];
        const bool followsY = id == int(AxisId::Y2) && (a.minAuto || a.maxAuto);
        ax->setRangeReversed(followsY ? a.reversed != ay.reversed : a.reversed);
        ax->setVisible(a.shown && !circ);
        ax->setTickLabels(true);
        if (auto ticker = ax->ticker().dynamicCast<Ticker>())
            ticker->setAxis(AxisId(id));
        else
            ax->setTicker(QSharedPointer<Ticker>::create(this, AxisId(id)));
        const QFont labelFont = fontOr(a.labelFont, chart);
        ax->setTickLabelFont(labelFont);
        ax->setTickLabelColor(toQColor(a.valueLabelColor));
        ax->setTickLabelRotation(a.labelRotationAngle);
        const QPen pen(toQColor(a.lineColor), 1);
        ax->setBasePen(pen);
        ax->setTickPen(pen);
        ax->setSubTickPen(pen);
        const int tick = std::clamp(a.tickLength, 0, 100);
        ax->setTickLength(0, tick);
        ax->setSubTickLength(0, tick / 2);
        ax->setSubTicks(!a.subGridIntervalAuto && a.subGridInterval > 0);
        const bool vertical = ax == left || ax == right;
        int padding = 0;
        if (!a.title.isEmpty()) {
            const QSize t = textBoxSize(a.title, fontOr(a.titleFont, chart), a.titleRotation, {});
            padding = (vertical ? t.width() : t.height()) + 2;
        }
        ax->setPadding(padding);
        if (!ax->visible())
            continue;
        // Room for the texts at the ends of the axis, which stand out beyond the plot.
        const QFontMetrics fm(labelFont);
        int along = 0;
        for (const Tick& t : axisNumbers(AxisId(id), {lo, hi})) {
            const QSize s = fm.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignCenter, t.text).size();
            along = std::max(along, vertical ? s.height() : s.width());
        }
        const int half = along / 2 + 2;
        if (vertical) {
            minimum.setTop(std::max(minimum.top(), half));
            minimum.setBottom(std::max(minimum.bottom(), half));
        } else {
            minimum.setLeft(std::max(minimum.left(), half));
            minimum.setRight(std::max(minimum.right(), half));
        }
    }

    // Margins of the plot area: automatic sides follow the axes (in the circle, the texts
    // around the rim), the others stay as set.
    const ChartAreaModel& area = m.area;
    QCP::MarginSides autoSides = QCP::msNone;
    const QCP::MarginSide sideFlag[4] = {QCP::msLeft, QCP::msTop, QCP::msRight, QCP::msBottom};
    int fixed[4];
    int polarMargin = 0;
    if (circ) {
        const QFontMetrics fm(fontOr(m.axes[int(AxisId::X)].labelFont, chart));
        int w = 0, h = fm.height();
        for (const Tick& t : axisTicks(m.axes[int(AxisId::X)], {0.0, 360.0}, scales[int(AxisId::X)].interval)) {
            const QSize s = fm.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignCenter, t.text).size();
            w = std::max(w, s.width());
            h = std::max(h, s.height());
        }
        polarMargin = std::max(w, h) + std::clamp(m.axes[int(AxisId::X)].tickLength, 0, 100) + 8;
    }
    for (int s = 0; s < 4; ++s) {
        fixed[s] = area.margins[s];
        if (area.marginsAuto[s]) {
            if (circ)
                fixed[s] = polarMargin;
            else
                autoSides |= sideFlag[s];
        }
    }
    rect->setAutoMargins(autoSides);
    rect->setMinimumMargins(minimum);
    rect->setMargins(QMargins(fixed[0], fixed[1], fixed[2], fixed[3]));

    // Plot background (the circle paints its own disc); the picture is drawn with the grid.
    rect->setBackground(circ ? QBrush(Qt::NoBrush) : QBrush(toQColor(area.plotBackground)));
    if (area.pictureShown && pictureLoaded != area.pictureFile) {
        picture = area.pictureFile.isEmpty() ? QPixmap() : QPixmap(area.pictureFile);
        pictureLoaded = area.pictureFile;
    }

    // One plottable a series.
    const int count = int(m.group.series.size());
    while (int(plottables.size()) > count) {
        plot->removePlottable(plottables.back());
        plottables.pop_back();
    }
    while (int(plottables.size()) < count) {
        auto* p = new SeriesPlottable(this, int(plottables.size()), axisOf[0], axisOf[1]);
        plottables.push_back(p);
    }
    for (QCPAbstractPlottable* p : plottables) {
        p->setKeyAxis(axisOf[int(AxisId::X)]);
        p->setValueAxis(axisOf[int(AxisId::Y)]);
    }
}

void ChartView::Private::layOut()
{
    plot->layoutNow();
    areas.plot = rect->rect();
}

void ChartView::Private::prepare()
{
    const QRect viewport(QPoint(0, 0), chart.size());
    if (plot->viewport() != viewport) {
        plot->setViewport(viewport);
        dirty = true;
    }
    if (!dirty)
        return;
    // The numbering depends on the axis lengths, and the lengths on the numbering: settle it.
    for (int pass = 0; pass < 3; ++pass) {
        const double before[3] = {axisLength(AxisId::X), axisLength(AxisId::Y), axisLength(AxisId::Y2)};
        sync();
        layOut();
        if (before[0] == axisLength(AxisId::X) && before[1] == axisLength(AxisId::Y))
            break;
    }
    dirty = false;
}

std::vector<int> ChartView::Private::legendEntries() const
{
    const Model& m = model();
    std::vector<int> entries;
    for (size_t s = 0; s < m.group.series.size() && int(s) < m.group.seriesLabels.size(); ++s) {
        if (m.group.series[s].displayState == DisplayState::Shown && !m.group.seriesLabels[int(s)].isEmpty())
            entries.push_back(int(s));
    }
    return entries;
}

ChartView::Private::LegendLayout ChartView::Private::legendLayout(const QSize& room) const
{
    const Model& m = model();
    const std::vector<int> entries = legendEntries();
    LegendLayout lay;
    lay.font = fontOr(m.legend.font, chart);
    if (entries.empty() && m.legend.text.isEmpty())
        return lay;
    const bool vertical = m.legend.orientation != Orientation::Horizontal;
    const int frame = 2 * borderThickness(m.legend.border);
    constexpr int kColumnGap = 10, kRowGap = 2, kMinPixels = 7;
    for (;;) {
        const QFontMetrics fm(lay.font);
        lay.rowH = std::max(fm.height(), 12);
        lay.textHeight = 0;
        int w = 0;
        if (!m.legend.text.isEmpty()) {
            const QSize t = textBoxSize(m.legend.text, lay.font, Rotation::None, {});
            w = t.width();
            lay.textHeight = t.height();
        }
        std::vector<int> widths;
        int widest = 0, total = 0;
        for (int s : entries) {
            widths.push_back(24 + 4 + fm.horizontalAdvance(m.group.seriesLabels[s]));
            widest = std::max(widest, widths.back());
            total += widths.back() + (widths.size() > 1 ? kColumnGap : 0);
        }
        const int n = int(entries.size());
        const int roomW = room.width() - frame - 8, roomH = room.height() - frame - 6 - lay.textHeight;
        int columns = 1, rows = n;
        if (!vertical) {
            columns = n;
            rows = n > 0 ? 1 : 0;
            if (total > roomW && n > 0) {
                columns = std::clamp((roomW + kColumnGap) / (widest + kColumnGap), 1, n);
                rows = (n + columns - 1) / columns;
            }
        } else if (n > 0) {
            const int fit = std::max(1, (roomH + kRowGap) / (lay.rowH + kRowGap));
            columns = (n + fit - 1) / fit;
            rows = (n + columns - 1) / columns;
        }
        // A single row keeps each entry's own width; a grid gives every cell the widest.
        const bool flow = !vertical && rows == 1;
        lay.entryAt.clear();
        int x = 0;
        for (int k = 0; k < n; ++k) {
            const int column = vertical ? k / std::max(rows, 1) : k % columns;
            const int row = vertical ? k % std::max(rows, 1) : k / columns;
            lay.entryAt.emplace_back(flow ? x : column * (widest + kColumnGap), row * (lay.rowH + kRowGap));
            x += widths[size_t(k)] + kColumnGap;
        }
        const int entriesW = flow ? total : columns * widest + (columns - 1) * kColumnGap;
        const int entriesH = vertical ? rows * (lay.rowH + kRowGap) : rows * lay.rowH + std::max(rows - 1, 0) * kRowGap;
        w = std::max(w, n > 0 ? entriesW : 0);
        const int h = lay.textHeight + entriesH;
        lay.size = QSize(w + frame + 8, h + frame + 6);
        // The legend takes at most half of the room across the chart; beyond that the font shrinks.
        const bool fits = vertical ? lay.size.width() <= std::max(room.width() / 2, widest + frame + 8) &&
                                         lay.size.height() <= room.height()
                                   : lay.size.height() <= std::max(room.height() / 2, lay.rowH + frame + 6) &&
                                         lay.size.width() <= room.width();
        const int pixels = lay.font.pixelSize() > 0 ? lay.font.pixelSize() : QFontInfo(lay.font).pixelSize();
        if (fits || pixels <= kMinPixels || n == 0)
            return lay;
        lay.font.setPixelSize(pixels - 1);
    }
}

QRect ChartView::Private::computeAreas(const QRect& viewport)
{
    const Model& m = model();
    QRect rest = viewport.adjusted(2, 2, -2, -2);
    areas.header = areas.footer = areas.legend = QRect();
    auto textArea = [&](const TextAreaModel& a, bool atTop) {
        if (!a.shown || a.text.isEmpty())
            return QRect();
        const QSize s = textBoxSize(a.text, fontOr(a.font, chart), Rotation::None, a.border);
        const int x = rest.left() + (rest.width() - s.width()) / 2;
        QRect r(QPoint(x, atTop ? rest.top() : rest.bottom() - s.height() + 1), s);
        if (atTop)
            rest.setTop(r.bottom() + 1 + kAreaGap);
        else
            rest.setBottom(r.top() - 1 - kAreaGap);
        return r;
    };
    areas.header = textArea(m.header, true);
    areas.footer = textArea(m.footer, false);
    if (m.legend.shown) {
        legend = legendLayout(rest.size());
        const QSize s = legend.size;
        if (!s.isEmpty()) {
            const int a = m.legend.anchor;
            QRect r(QPoint(0, 0), s);
            if (a & (Anchor::East | Anchor::West) || a == Anchor::Centre || !(a & (Anchor::North | Anchor::South))) {
                const bool west = (a & Anchor::West) && !(a & Anchor::East);
                const int y = (a & Anchor::North) ? rest.top()
                            : (a & Anchor::South) ? rest.bottom() - s.height() + 1
                                                  : rest.top() + (rest.height() - s.height()) / 2;
                if (west) {
                    r.moveTopLeft(QPoint(rest.left(), y));
                    rest.setLeft(r.right() + 1 + kAreaGap);
                } else {
                    r.moveTopLeft(QPoint(rest.right() - s.width() + 1, y));
                    rest.setRight(r.left() - 1 - kAreaGap);
                }
            } else {
                const int x = rest.left() + (rest.width() - s.width()) / 2;
                if (a & Anchor::North) {
                    r.moveTopLeft(QPoint(x, rest.top()));
                    rest.setTop(r.bottom() + 1 + kAreaGap);
                } else {
                    r.moveTopLeft(QPoint(x, rest.bottom() - s.height() + 1));
                    rest.setBottom(r.top() - 1 - kAreaGap);
                }
            }
            areas.legend = r;
        }
    }
    areas.chartArea = m.area.locationAuto ? rest : m.area.location;
    if (areas.chartArea.width() < 1 || areas.chartArea.height() < 1)
        areas.chartArea.setSize(QSize(std::max(1, areas.chartArea.width()), std::max(1, areas.chartArea.height())));
    return areas.chartArea;
}

std::vector<Tick> ChartView::Private::axisNumbers(AxisId id, const AxisRange& r) const
{
    const AxisModel& a = model().axes[int(id)];
    const double interval = scales[int(id)].interval;
    const double lo = std::min(r.lo, r.hi), hi = std::max(r.lo, r.hi);
    if (a.annotationMethod == AnnotationMethod::ValueLabels || !(hi > lo))
        return axisTicks(a, r, interval);
    const bool log = a.logarithmic && lo > 0;
    // Where along the axis a value stands, in pixels from its low end.
    const double length = axisLength(id);
    const auto pixel = [&](double v) {
        return log ? (std::log10(v) - std::log10(lo)) / (std::log10(hi) - std::log10(lo)) * length
                   : (v / 2 - lo / 2) / (hi / 2 - lo / 2) * length;
    };
    // The room a number takes along the axis: its height beside a vertical axis, its width under
    // a horizontal one, a turned number the width of its line across its slant.
    const QFontMetrics fm(fontOr(a.labelFont, chart));
    const bool vertical = (id == AxisId::X) == (model().area.inverted && !circle());
    const double angle = a.labelRotationAngle * std::numbers::pi / 180;
    const auto room = [&](const QString& text) {
        const QSize level = fm.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignCenter, text).size();
        const double slant = std::fabs(vertical ? std::cos(angle) : std::sin(angle));
        const QSize turned = QTransform().rotate(a.labelRotationAngle).mapRect(QRectF(QPointF(0, 0), level)).toAlignedRect().size();
        const double along = vertical ? turned.height() : turned.width();
        return slant > 1e-6 ? std::min(along, fm.height() / slant) : along;
    };
    constexpr int kGap = 4;
    // A fixed interval that gives more numbers than an axis takes starts at every n-th of them.
    double every = 1;
    double numbered = interval;
    const AxisModel* numbering = &a;
    AxisModel rounded;
    if (!log && interval != kHole && interval > 0 && std::isfinite(interval)) {
        const double count = (hi / 2 - lo / 2) / interval * 2;
        // Past 2^53 lines per number an n-th is no longer counted exactly.
        if (!(count < 0x1p53 * kMostAxisNumbers)) {
            // Lines too many to count (a subnormal interval over values of size 1) are numbered
            // at a round step of them, as an automatic axis is: each number stands on a line of
            // the interval to every digit a double holds, and takes the digits of that step.
            const double step = niceStep(hi / 2 - lo / 2, length / 2, fm.height() + kGap);
            if (step != kHole) {
                numbered = step;
                rounded = a;
                rounded.precisionAuto = true;
                numbering = &rounded;
            }
        } else if (count > kMostAxisNumbers) {
            every = std::ceil(count / kMostAxisNumbers);
        }
    }
    std::vector<Tick> ticks = axisTicks(*numbering, r, numbered, every);
    // A few rounds: fewer numbers may be narrower ones, never wider by more than a digit.
    for (int round = 0; round < 4 && ticks.size() >= 2; ++round) {
        double widest = 0, nearest = std::numeric_limits<double>::infinity();
        for (size_t i = 0; i < ticks.size(); ++i) {
            widest = std::max(widest, room(ticks[i].text));
            if (i > 0)
                nearest = std::min(nearest, std::fabs(pixel(ticks[i].position) - pixel(ticks[i - 1].position)));
        }
        if (nearest >= widest + kGap)
            break;
        every *= std::ceil((widest + kGap) / std::max(nearest, 1e-3));
        ticks = axisTicks(*numbering, r, numbered, every);
    }
    return ticks;
}

Projection ChartView::Private::projection() const
{
    const Model& m = model();
    Projection p;
    p.polar = circle();
    p.inverted = m.area.inverted && !p.polar;
    p.plot = QRectF(rect->rect());
    const AxisModel& ax = m.axes[int(AxisId::X)];
    const AxisModel& ay = m.axes[int(AxisId::Y)];
    const AxisRange kr = shownRange[int(AxisId::X)], vr = shownRange[int(AxisId::Y)];
    p.kLo = kr.lo;
    p.kHi = kr.hi;
    p.vLo = vr.lo;
    p.vHi = vr.hi;
    p.kReversed = ax.reversed;
    p.vReversed = ay.reversed;
    p.kLog = ax.logarithmic;
    p.vLog = ay.logarithmic;
    p.centre = p.plot.center();
    p.radius = std::max(0.0, std::min(p.plot.width(), p.plot.height()) / 2.0 - 1.0);
    p.startAngle = ax.startAngle;
    p.clockwise = ax.reversed;
    return p;
}

// ---------------------------------------------------------------------------------------------
// Series

void ChartView::Private::drawAllSeries(QCPPainter* painter)
{
    const Projection proj = projection();
    canvas->begin(*painter, proj.plot.adjusted(0, 0, 1, 1).toRect(), proj.inverted);
    for (int i = 0; i < int(model().group.series.size()); ++i)
        drawSeries(painter, i);
    painter->save();
    painter->setClipRect(proj.plot.adjusted(0, 0, 1, 1)); // as each series is clipped
    canvas->flush(*painter);
    painter->restore();
}

void ChartView::Private::drawSeries(QCPPainter* painter, int index)
{
    const Model& m = model();
    if (index >= int(m.group.series.size()))
        return;
    const SeriesModel& s = m.group.series[size_t(index)];
    if (s.displayState != DisplayState::Shown || s.data.count() == 0)
        return;
    const Projection proj = projection();
    painter->save();
    // The circle's rim lies on the plot's edge: symbols there may stand out of it.
    painter->setClipRect(proj.polar ? QRectF(areas.chartArea) : proj.plot.adjusted(0, 0, 1, 1));
    if (isBarType(m.group.chartType) && !proj.polar) {
        canvas->flush(*painter);
        drawBars(painter, proj, index);
    }
    else
        drawLines(painter, proj, index);
    painter->restore();
}

namespace {

// Collects the pixels of one unbroken run of a line and draws it.
struct RunDrawer {
    // A wide or broken pen strokes a polyline as one filled outline whose cost grows much
    // faster than its length; pieces of this many points (each going on from the last point of
    // the one before) keep it proportional.
    static constexpr qsizetype kPiece = 128;
    QPainter& painter;
    QPolygonF run;
    void add(QPointF p)
    {
        run.append(p);
        if (run.size() >= kPiece) {
            painter.drawPolyline(run);
            run.remove(0, run.size() - 1);
        }
    }
    void flush()
    {
        if (run.size() >= 2)
            painter.drawPolyline(run);
        run.resize(0);
    }
};

// A line over many points a pixel column, drawn column by column: each column of the key axis
// is one solid span across the value axis from the column's lowest to its highest value,
// widened to the line joining its last value to the next column's first (the pixels a
// one-pixel polyline through the column's first, extreme and last values would cover, bar a
// pixel at the ends of the joins). A span is one run of the canvas, or one rectangle fill, a
// fraction of the cost of stroking the same pixels; a line of width w is a span w pixels wide,
// centred on the column as w one-pixel lines side by side would be.
class ColumnSpans {
public:
    ColumnSpans(QPainter& painter, SpanCanvas& canvas, const QColor& color, int width, bool inverted, double valueLo,
                double valueHi, double keyLo, double keyHi)
        : m_painter(painter), m_canvas(canvas), m_color(color), m_pixel(qPremultiply(color.rgba())),
          m_width(std::max(1, width)), m_inverted(inverted), m_valueLo(valueLo), m_valueHi(valueHi),
          m_keyLo((long long)std::floor(keyLo)), m_keyHi((long long)std::ceil(keyHi))
    {
    }

    // One column (pixel position along the key axis) with the pixels of its first, lowest,
    // highest and last values; `single` when its values are all one value (a single point).
    void add(long long column, double first, double lo, double hi, double last, bool single)
    {
        if (!(std::isfinite(first) && std::isfinite(lo) && std::isfinite(hi) && std::isfinite(last))) {
            breakRun();
            return;
        }
        if (m_pending) {
            if (column == m_column + 1 || column == m_column - 1) {
                m_top = std::min({m_top, m_last, first});
                m_bottom = std::max({m_bottom, m_last, first});
            } else {
                join(m_column, m_last, column, first);
            }
            drawPending();
            m_runColumns = 1;
        } else {
            m_runColumns = 0;
        }
        ++m_runColumns;
        m_pending = true;
        m_column = column;
        m_top = std::min(lo, hi);
        m_bottom = std::max(lo, hi);
        m_last = last;
        m_single = single;
    }

    // A hole: the line stops here.
    void breakRun()
    {
        // A run of one value draws nothing, as a polyline of one point.
        if (m_pending && !(m_runColumns == 1 && m_single))
            drawPending();
        m_pending = false;
    }

private:
    void drawPending() { span(m_column, m_top, m_bottom); }

    void span(long long column, double top, double bottom)
    {
        if (column < m_keyLo - m_width || column > m_keyHi + m_width)
            return;
        const int from = int(std::floor(std::clamp(top, m_valueLo, m_valueHi)));
        const int to = int(std::floor(std::clamp(bottom, m_valueLo, m_valueHi)));
        const int across = int(std::floor(double(column) - (m_width - 1) / 2.0));
        if (m_canvas.usable()) {
            m_canvas.fill(across, m_width, from, to, m_pixel);
            return;
        }
        const QRect r = m_inverted ? QRect(from, across, to - from + 1, m_width)
                                   : QRect(across, from, m_width, to - from + 1);
        m_painter.fillRect(r, m_color);
    }

    // Columns that are not neighbours (a gap in the X values): the straight line between them,
    // column by column over the visible ones.
    void join(long long c0, double v0, long long c1, double v1)
    {
        const long long step = c1 > c0 ? 1 : -1;
        const double slope = (v1 - v0) / double(c1 - c0);
        const long long lo = std::max(std::min(c0, c1), m_keyLo - m_width - 1);
        const long long hi = std::min(std::max(c0, c1), m_keyHi + m_width + 1);
        for (long long c = step > 0 ? lo : hi; step > 0 ? c < hi : c > lo; c += step) {
            if (c == c1)
                break;
            const double a = v0 + slope * double(c - c0), b = v0 + slope * double(c + step - c0);
            if (c == m_column) {
                m_top = std::min({m_top, a, b});
                m_bottom = std::max({m_bottom, a, b});
            } else {
                span(c, std::min(a, b), std::max(a, b));
            }
        }
    }

    QPainter& m_painter;
    SpanCanvas& m_canvas;
    QColor m_color;
    QRgb m_pixel;
    int m_width;
    bool m_inverted;
    double m_valueLo, m_valueHi; // pixels beyond these are clipped anyway
    long long m_keyLo, m_keyHi;  // the key pixels of the plot
    bool m_pending = false;      // a column waits for its join to the next one
    long long m_column = 0;
    double m_top = 0, m_bottom = 0, m_last = 0;
    bool m_single = false;
    int m_runColumns = 0;
};

// The pixel columns of the key axis that the points of a series with ascending X fall in, for
// points 0..last: the column of a point, and the end of the slice of points in one column, found
// by arithmetic where X follows a rule and by a binary search otherwise.
class ColumnWalk {
public:
    ColumnWalk(const Projection& proj, const SeriesData& xs, int last) : m_xs(xs), m_last(last)
    {
        const double k0 = proj.keyPixel(proj.kLo), k1 = proj.keyPixel(proj.kHi);
        m_b = (k1 - k0) / (proj.kHi - proj.kLo);
        m_a = k0 - m_b * proj.kLo;
        m_rule = xs.hasXRule();
        m_ruleA = m_a + m_b * xs.x0();
        m_ruleB = m_b * xs.dx();
    }

    long long columnOf(int i) const
    {
        const double kp = m_rule ? m_ruleA + m_ruleB * double(i) : m_a + m_b * m_xs.x(i);
        return (long long)std::floor(std::clamp(kp, -1.0e7, 1.0e7));
    }

    // First index past the column of point i (at most last + 1).
    int end(int i) const
    {
        const long long c = columnOf(i);
        if (m_rule && m_ruleB != 0.0) {
            const double next = m_ruleB > 0 ? std::ceil((double(c) + 1.0 - m_ruleA) / m_ruleB)
                                            : std::floor((double(c) - m_ruleA) / m_ruleB) + 1.0;
            int end = int(std::clamp(next, double(i + 1), double(m_last + 1)));
            // Settle rounding at the edge so that the slice holds exactly the points of the column.
            while (end > i + 1 && columnOf(end - 1) != c)
                --end;
            while (end <= m_last && columnOf(end) == c)
                ++end;
            return end;
        }
        // X ascends: the points of a column follow each other; gallop, then halve.
        int inside = i, step = 1;
        while (inside + step <= m_last && columnOf(inside + step) == c) {
            inside += step;
            step *= 2;
        }
        int outside = std::min(inside + step, m_last + 1);
        while (outside - inside > 1) {
            const int mid = inside + (outside - inside) / 2;
            if (columnOf(mid) == c)
                inside = mid;
            else
                outside = mid;
        }
        return inside + 1;
    }

private:
    const SeriesData& m_xs;
    int m_last;
    double m_a = 0, m_b = 0, m_ruleA = 0, m_ruleB = 0;
    bool m_rule = false;
};

} // namespace

void ChartView::Private::drawLines(QCPPainter* painter, const Projection& proj, int index)
{
    const Model& m = model();
    const SeriesModel& s = m.group.series[size_t(index)];
    const SeriesData& ys = s.data;
    const SeriesData& xs = xSource(m, index);
    const int n = std::min(ys.count(), xs.count());
    if (n == 0)
        return;

    // Points inside the visible X range, one more on each side so that lines leave the plot.
    int i0 = 0, i1 = n - 1;
    const bool ascending = !proj.polar && xs.xAscending();
    if (ascending) {
        i0 = std::max(0, xs.lowerBound(proj.keyMin()) - 1);
        i1 = std::min(n - 1, xs.upperBoundLast(proj.keyMax()) + 1);
    }
    const double keyLength = proj.inverted ? proj.plot.height() : proj.plot.width();
    const QPen pen = linePen(s.style.line);
    const bool dense = ascending && !proj.kLog && (i1 - i0 + 1) > 2 * keyLength;

    if (pen.style() != Qt::NoPen && i1 > i0) {
        if (dense)
            drawDenseLine(painter, proj, index, i0, i1, pen);
        else {
            canvas->flush(*painter);
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            RunDrawer runs{*painter, {}};
            for (int i = i0; i <= i1; ++i) {
                const double v = ys.y(i), x = pointX(m, index, i);
                if (isHole(v) || isHole(x)) {
                    runs.flush();
                    continue;
                }
                runs.add(proj.drawnPixel(x, v));
            }
            runs.flush();
        }
    }
    drawPointSymbols(painter, proj, index, i0, i1, dense);
}

void ChartView::Private::drawDenseLine(QCPPainter* painter, const Projection& proj, int index, int i0, int i1,
                                       const QPen& pen)
{
    const Model& m = model();
    const SeriesData& ys = m.group.series[size_t(index)].data;
    const SeriesData& xs = xSource(m, index);
    // Many points a pixel column: each column draws as the span of its values (a broken
    // pattern cannot show along spans a pixel column wide, so the line is drawn solid). The
    // points of a column are a slice of the array, its end found by arithmetic where X follows
    // a rule and by a binary search otherwise; the extremes of a slice without holes come from
    // the summary of the values, so a drawing costs a few steps a column, however many points
    // it holds.
    const double valueLo = (proj.inverted ? proj.plot.left() : proj.plot.top()) - 2.0;
    const double valueHi = (proj.inverted ? proj.plot.right() : proj.plot.bottom()) + 2.0;
    const double keyLo = proj.inverted ? proj.plot.top() : proj.plot.left();
    const double keyHi = proj.inverted ? proj.plot.bottom() : proj.plot.right();
    ColumnSpans spans(*painter, *canvas, pen.color(), std::max(1, pen.width()), proj.inverted, valueLo, valueHi, keyLo,
                      keyHi);
    const ColumnWalk walk(proj, xs, i1);
    const auto columnOf = [&](int i) { return walk.columnOf(i); };

    long long column = std::numeric_limits<long long>::min();
    double first = 0, lo = 0, hi = 0, last = 0;
    auto emitColumn = [&] {
        if (column == std::numeric_limits<long long>::min())
            return;
        spans.add(column, proj.drawnValuePixel(first), proj.drawnValuePixel(lo), proj.drawnValuePixel(hi),
                  proj.drawnValuePixel(last), lo == hi);
        column = std::numeric_limits<long long>::min();
    };
    // One point at a time, for slices that may hold holes.
    auto takePoint = [&](int i) {
        const double v = ys.y(i);
        if (isHole(v)) {
            emitColumn();
            spans.breakRun();
            return;
        }
        const long long c = columnOf(i);
        if (c != column) {
            emitColumn();
            column = c;
            first = lo = hi = last = v;
        } else {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            last = v;
        }
    };
    int i = i0;
    while (i <= i1) {
        const int end = walk.end(i);
        const int len = end - i;
        double sliceLo, sliceHi;
        if (len < 4 || !ys.yRangeOf(i, end, sliceLo, sliceHi)) {
            for (int k = i; k < end; ++k)
                takePoint(k);
        } else {
            const long long col = columnOf(i);
            if (col != column) {
                emitColumn();
                column = col;
                first = ys.y(i);
                lo = sliceLo;
                hi = sliceHi;
            } else {
                lo = std::min(lo, sliceLo);
                hi = std::max(hi, sliceHi);
            }
            last = ys.y(end - 1);
        }
        i = end;
    }
    emitColumn();
    spans.breakRun();
}

void ChartView::Private::drawPointSymbols(QCPPainter* painter, const Projection& proj, int index, int i0, int i1,
                                          bool dense)
{
    const Model& m = model();
    const SeriesModel& s = m.group.series[size_t(index)];
    const SymbolStyle& sym = s.style.symbol;
    const bool symbols = sym.shape != SymbolShape::None && sym.size > 0;
    const auto styled = s.pointStyles.lower_bound(i0 + 1);
    if (symbols || (styled != s.pointStyles.end() && styled->first <= i1 + 1))
        canvas->flush(*painter); // symbols stand over the line
    if (symbols && dense) {
        // Many points a pixel column: the first point of each column that has a value and no
        // style of its own takes the column's symbol, and the walk goes on at the next column.
        const ColumnWalk walk(proj, xSource(m, index), i1);
        for (int i = i0; i <= i1;) {
            const double v = s.data.y(i), x = pointX(m, index, i);
            if (isHole(v) || isHole(x) || s.pointStyles.count(i + 1)) {
                ++i;
                continue;
            }
            drawSymbol(*painter, sym.shape, proj.drawnPixel(x, v), sym.size, sym.color);
            i = walk.end(i);
        }
    } else if (symbols) {
        // One symbol a pixel column where points crowd.
        long long lastColumn = std::numeric_limits<long long>::min();
        for (int i = i0; i <= i1; ++i) {
            const double v = s.data.y(i), x = pointX(m, index, i);
            if (isHole(v) || isHole(x) || s.pointStyles.count(i + 1))
                continue;
            const QPointF p = proj.drawnPixel(x, v);
            const long long column = (long long)std::floor(proj.polar ? double(i) : proj.keyOf(p));
            if (column == lastColumn)
                continue;
            lastColumn = column;
            drawSeriesSymbol(*painter, s, sym.shape, p, sym.size, sym.color);
        }
    }
    for (auto it = s.pointStyles.lower_bound(i0 + 1); it != s.pointStyles.end() && it->first <= i1 + 1; ++it) {
        const int i = it->first - 1;
        if (i >= s.data.count())
            break;
        const double v = s.data.y(i), x = pointX(m, index, i);
        if (isHole(v) || isHole(x))
            continue;
        const PointStyle& ps = it->second;
        drawSeriesSymbol(*painter, s, ps.symbolShape.value_or(sym.shape), proj.drawnPixel(x, v),
                         ps.symbolSize.value_or(sym.size), ps.symbolColor.value_or(sym.color));
    }
}

void ChartView::Private::drawBars(QCPPainter* painter, const Projection& proj, int index)
{
    const Model& m = model();
    const SeriesModel& s = m.group.series[size_t(index)];
    const double slot = barSlotPixels(m, proj);
    for (int i = 0; i < s.data.count(); ++i) {
        const QRectF r = barRect(m, proj, index, i, slot);
        if (r.isNull())
            continue;
        const auto it = s.pointStyles.find(i + 1);
        const PointStyle* ps = it == s.pointStyles.end() ? nullptr : &it->second;
        const Rgb color = ps && ps->lineColor ? *ps->lineColor : s.style.line.color;
        const int pattern = ps && ps->fillPattern ? *ps->fillPattern : s.style.fill.pattern;
        painter->setPen(QPen(toQColor(color), 1));
        painter->setBrush(fillBrush(pattern, color));
        painter->drawRect(r.adjusted(0, 0, -1, -1));
    }
}

void ChartView::Private::drawLegendIcon(QPainter& painter, const QRectF& r, int index) const
{
    const Model& m = model();
    if (index >= int(m.group.series.size()))
        return;
    const SeriesStyle& st = m.group.series[size_t(index)].style;
    painter.save();
    if (isBarType(m.group.chartType)) {
        painter.setPen(QPen(toQColor(st.line.color), 1));
        painter.setBrush(fillBrush(st.fill.pattern, st.line.color));
        painter.drawRect(QRectF(r.center().x() - r.height() / 2, r.top(), r.height(), r.height() - 1));
    } else {
        painter.setPen(linePen(st.line));
        painter.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
        drawSymbol(painter, st.symbol.shape, r.center(), std::min<int>(st.symbol.size, int(r.height())), st.symbol.color);
    }
    painter.restore();
}

// ---------------------------------------------------------------------------------------------
// Areas, grid, axes

void ChartView::Private::drawDecor(QCPPainter* painter)
{
    const Model& m = model();
    drawBox(*painter, areas.chartArea, m.area.border, m.area.background);
    if (!areas.header.isEmpty())
        drawTextBox(*painter, areas.header, m.header.text, fontOr(m.header.font, chart), Rotation::None,
                    m.header.border, m.header.foreground, m.header.background);
    if (!areas.footer.isEmpty())
        drawTextBox(*painter, areas.footer, m.footer.text, fontOr(m.footer.font, chart), Rotation::None,
                    m.footer.border, m.footer.foreground, m.footer.background);
}

namespace {

// Positions of grid lines within [lo, hi]: multiples of the spacing.
std::vector<double> gridPositions(double lo, double hi, double spacing)
{
    return multiplesIn(lo, hi, spacing, kMostAxisNumbers);
}

} // namespace

void ChartView::Private::drawGrid(QCPPainter* painter)
{
    const Model& m = model();
    const Projection proj = projection();
    painter->save();
    if (proj.polar) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(Qt::NoPen);
        painter->setBrush(toQColor(m.area.plotBackground));
        painter->drawEllipse(proj.centre, proj.radius, proj.radius);
    }
    painter->setClipRect(proj.plot.adjusted(0, 0, 1, 1));
    if (m.area.pictureShown && !picture.isNull()) {
        const QRect plot = proj.plot.toRect();
        switch (m.area.pictureLayout) {
        case 1: painter->drawPixmap(plot, picture); break;
        case 2: painter->drawTiledPixmap(plot, picture); break;
        default: {
            QRect at(QPoint(0, 0), picture.size());
            at.moveCenter(plot.center());
            painter->drawPixmap(at, picture);
            break;
        }
        }
    }
    painter->restore();
    drawGridLines(painter, false);
}

void ChartView::Private::drawGridLines(QCPPainter* painter, bool inFront)
{
    const Model& m = model();
    const Projection proj = projection();
    painter->save();
    painter->setClipRect(proj.plot.adjusted(0, 0, 1, 1));
    for (AxisId id : {AxisId::X, AxisId::Y}) {
        const Grid& g = m.axes[int(id)].majorGrid;
        const QPen pen = linePen(g.line);
        if (pen.style() == Qt::NoPen || g.inFront != inFront)
            continue;
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        const double spacing = g.spacingAutomatic ? scales[int(id)].interval : g.spacing;
        if (proj.polar) {
            if (id == AxisId::X) {
                for (double a : gridPositions(0, 360 - 1e-9, spacing))
                    painter->drawLine(proj.centre, proj.toPixel(a, proj.vHi));
            } else {
                for (double v : gridPositions(proj.vLo, proj.vHi, spacing)) {
                    const QPointF p = proj.toPixel(0, v);
                    const double r = std::hypot(p.x() - proj.centre.x(), p.y() - proj.centre.y());
                    painter->drawEllipse(proj.centre, r, r);
                }
            }
            continue;
        }
        const bool keyAxis = id == AxisId::X;
        std::vector<double> positions;
        const AxisModel& axis = m.axes[int(id)];
        if (g.spacingAutomatic && axis.logarithmic && axis.annotationMethod != AnnotationMethod::ValueLabels) {
            // An automatic grid of a logarithmic axis: lines in every decade, or at its numbers.
            const double lo = keyAxis ? std::min(proj.kLo, proj.kHi) : std::min(proj.vLo, proj.vHi);
            const double hi = keyAxis ? std::max(proj.kLo, proj.kHi) : std::max(proj.vLo, proj.vHi);
            positions = logGridPlaces(lo, hi, spacing, axisLength(id));
        } else {
            positions = gridPositions(keyAxis ? proj.kLo : proj.vLo, keyAxis ? proj.kHi : proj.vHi, spacing);
        }
        if (g.spacingAutomatic && axis.annotationMethod == AnnotationMethod::ValueLabels) {
            // An automatic grid of a labelled axis stands at its labels (not at empty ticks).
            positions.clear();
            const double lo = keyAxis ? std::min(proj.kLo, proj.kHi) : std::min(proj.vLo, proj.vHi);
            const double hi = keyAxis ? std::max(proj.kLo, proj.kHi) : std::max(proj.vLo, proj.vHi);
            for (const ValueLabel& label : axis.valueLabels)
                if (!label.text.isEmpty() && label.position >= lo && label.position <= hi)
                    positions.push_back(label.position);
        }
        for (double v : positions) {
            const double px = keyAxis ? proj.keyPixel(v) : proj.valuePixel(v);
            const bool vertical = keyAxis != proj.inverted; // a line across the horizontal axis
            if (vertical)
                painter->drawLine(QLineF(px, proj.plot.top(), px, proj.plot.bottom()));
            else
                painter->drawLine(QLineF(proj.plot.left(), px, proj.plot.right(), px));
        }
    }
    painter->restore();
}

void ChartView::Private::drawAxisDecor(QCPPainter* painter)
{
    const Model& m = model();
    if (circle()) {
        drawPolarAxes(painter, projection());
        return;
    }
    const QRect plotRect = rect->rect();
    const QRect outer = areas.chartArea;
    for (int id = 0; id < 3; ++id) {
        const AxisModel& a = m.axes[id];
        QCPAxis* ax = axisOf[id];
        if (!ax->visible() || a.title.isEmpty())
            continue;
        const QFont font = fontOr(a.titleFont, chart);
        const QSize s = textBoxSize(a.title, font, a.titleRotation, {});
        QRect box(QPoint(0, 0), s);
        switch (ax->axisType()) {
        case QCPAxis::atBottom:
            box.moveCenter(QPoint(plotRect.center().x(), 0));
            box.moveBottom(outer.bottom() - 1);
            break;
        case QCPAxis::atTop:
            box.moveCenter(QPoint(plotRect.center().x(), 0));
            box.moveTop(outer.top() + 1);
            break;
        case QCPAxis::atLeft:
            box.moveCenter(QPoint(0, plotRect.center().y()));
            box.moveLeft(outer.left() + 1);
            break;
        default:
            box.moveCenter(QPoint(0, plotRect.center().y()));
            box.moveRight(outer.right() - 1);
            break;
        }
        drawTextBox(*painter, box, a.title, font, a.titleRotation, {}, a.valueLabelColor, kNoColor);
    }
}

void ChartView::Private::drawPolarAxes(QCPPainter* painter, const Projection& proj)
{
    const Model& m = model();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const AxisModel& ax = m.axes[int(AxisId::X)];
    const AxisModel& ay = m.axes[int(AxisId::Y)];
    if (ax.shown) {
        painter->setPen(QPen(toQColor(ax.lineColor), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(proj.centre, proj.radius, proj.radius);
        const QFont font = fontOr(ax.labelFont, chart);
        const QFontMetrics fm(font);
        painter->setFont(font);
        for (const Tick& t : axisTicks(ax, {0.0, 360.0}, scales[int(AxisId::X)].interval)) {
            if (t.position >= 360.0 - 1e-9)
                continue;
            const double rad = (proj.startAngle + (proj.clockwise ? -t.position : t.position)) * std::numbers::pi / 180.0;
            const double c = std::cos(rad), s = -std::sin(rad);
            const QPointF rim(proj.centre.x() + proj.radius * c, proj.centre.y() + proj.radius * s);
            const double len = proj.radius + std::clamp(ax.tickLength, 0, 100);
            painter->setPen(QPen(toQColor(ax.lineColor), 1));
            painter->drawLine(rim, QPointF(proj.centre.x() + len * c, proj.centre.y() + len * s));
            if (t.text.isEmpty())
                continue;
            const QSize size = fm.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignCenter, t.text).size();
            const double out = len + 3 + std::fabs(c) * size.width() / 2.0 + std::fabs(s) * size.height() / 2.0;
            QRectF box(0, 0, size.width(), size.height());
            box.moveCenter(QPointF(proj.centre.x() + out * c, proj.centre.y() + out * s));
            painter->setPen(toQColor(ax.valueLabelColor));
            painter->drawText(box, Qt::AlignCenter, t.text);
        }
    }
    if (ay.shown) {
        const QPointF rimPoint = proj.toPixel(0, proj.vHi);
        painter->setPen(QPen(toQColor(ay.lineColor), 1));
        painter->drawLine(proj.centre, rimPoint);
        const QFont font = fontOr(ay.labelFont, chart);
        const QFontMetrics fm(font);
        painter->setFont(font);
        const double rad = proj.startAngle * std::numbers::pi / 180.0;
        const QPointF normal(-std::sin(rad), -std::cos(rad)); // perpendicular to the radius
        for (const Tick& t : axisTicks(ay, {proj.vLo, proj.vHi}, scales[int(AxisId::Y)].interval)) {
            const QPointF p = proj.toPixel(0, t.position);
            painter->setPen(QPen(toQColor(ay.lineColor), 1));
            painter->drawLine(p - normal * 3, p + normal * 3);
            if (t.text.isEmpty())
                continue;
            const QSize size = fm.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignCenter, t.text).size();
            QRectF box(0, 0, size.width(), size.height());
            box.moveCenter(p + normal * (6 + std::max(size.width(), size.height()) / 2.0));
            painter->setPen(toQColor(ay.valueLabelColor));
            painter->drawText(box, Qt::AlignCenter, t.text);
        }
    }
    painter->restore();
}

// ---------------------------------------------------------------------------------------------
// Legend, labels, overlay

void ChartView::Private::drawLegend(QCPPainter* painter)
{
    if (areas.legend.isEmpty())
        return;
    const Model& m = model();
    const LegendModel& lg = m.legend;
    drawBox(*painter, areas.legend, lg.border, lg.background);
    const QFont& font = legend.font;
    const QFontMetrics fm(font);
    const int b = borderThickness(lg.border);
    QRect inner = areas.legend.adjusted(b + 4, b + 3, -b - 4, -b - 3);
    painter->setFont(font);
    if (!lg.text.isEmpty()) {
        drawTextBox(*painter, QRect(inner.left(), inner.top(), inner.width(), legend.textHeight), lg.text, font,
                    Rotation::None, {}, lg.foreground, kNoColor);
        inner.setTop(inner.top() + legend.textHeight);
    }
    const int rowH = legend.rowH;
    const std::vector<int> entries = legendEntries();
    for (size_t k = 0; k < entries.size() && k < legend.entryAt.size(); ++k) {
        const int s = entries[k];
        const int x = inner.left() + legend.entryAt[k].x(), y = inner.top() + legend.entryAt[k].y();
        const QString& text = m.group.seriesLabels[s];
        drawLegendIcon(*painter, QRectF(x, y + (rowH - 12) / 2.0, 24, 12), s);
        painter->setPen(toQColor(lg.foreground));
        const QRect textRect(x + 28, y, fm.horizontalAdvance(text) + 1, rowH);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    }
}

QRect ChartView::Private::labelRect(const LabelModel& l, const Projection& proj, QSize* sizeOut) const
{
    return labelBox(model(), l, proj, chart.font(), sizeOut);
}

void ChartView::Private::drawLabels(QCPPainter* painter)
{
    if (pictureLabels) {
        putPictureLabels(*painter, *pictureLabels);
        return;
    }
    // On the chart's own label layer what was drawn is kept while it is current; pictures of
    // other sizes and printouts draw the labels afresh.
    if (drawingElsewhere) {
        labelLayer.draw(*painter, model(), projection(), chart.font());
        return;
    }
    const bool whole = labelLayer.drawKept(*painter, model(), projection(), chart.font(), impl.labelsRevision,
                                           plot->viewport().size(), labelsWhole);
    ++labelShows;
    labelsInPart = !whole;
    if (!whole)
        postLabelTurn();
}

void ChartView::Private::postLabelTurn()
{
    // Very many labels are drawn over several turns, the window answering between them; the
    // turns stop with the plot.
    if (labelsLeft)
        return;
    labelsLeft = true;
    QTimer::singleShot(0, plot, [this] {
        labelsLeft = false;
        labelTurn();
    });
}

void ChartView::Private::labelTurn()
{
    // A drawing of everything to come starts the labels afresh.
    if (!chart.isVisible() || !drawnOnce || dirty)
        return;
    // Each turn draws on the kept layer alone; the screen gets it only now and then and at the
    // end, putting it there costing about as much as a turn.
    switch (labelLayer.drawTurn(model(), projection(), chart.font(), impl.labelsRevision, plot->viewport().size())) {
    case LabelLayer::Turn::Idle: return;
    case LabelLayer::Turn::Left: postLabelTurn(); return;
    case LabelLayer::Turn::Stale:
    case LabelLayer::Turn::ShowLeft:
    case LabelLayer::Turn::Finished: plot->layer(QStringLiteral("labels"))->replot(); return;
    }
}

void ChartView::Private::putPictureLabels(QPainter& painter, PictureLabels& labels)
{
    if (labels.direct) {
        labelLayer.draw(painter, model(), projection(), chart.font());
        labels.put = true;
        return;
    }
    labels.seen = projection();
    labels.hints = painter.renderHints();
    labels.transform = painter.worldTransform();
    labels.clipped = painter.hasClipping();
    labels.clip = labels.clipped ? painter.clipBoundingRect() : QRectF();
    labels.direction = painter.layoutDirection();
    labels.font = painter.font();
    if (labels.apart) {
        // Drawn in the picture's pixels.
        if (!labels.anyProjection && !sameProjection(labels.seen, labels.proj))
            return;
        painter.save();
        painter.resetTransform();
        painter.setClipping(false);
        painter.drawImage(QPointF(0, 0), *labels.apart);
        painter.restore();
        labels.put = true;
        return;
    }
    // A picture at the chart's size takes the screen's labels where they were drawn for it.
    if (labels.stretched)
        return;
    labels.kept = labelLayer.putKept(painter, model(), labels.seen, chart.font(), impl.labelsRevision,
                                     plot->viewport().size());
    labels.put = labels.kept == LabelLayer::Kept::Put;
}

QImage ChartView::Private::composePicture(QSize size, bool stretched, PictureLabels& labels)
{
    size = size.expandedTo(QSize(1, 1));
    impl.compactData();
    labels.stretched = stretched;
    QImage image;
    QSize layout = size;
    if (stretched) {
        // Laid out as on the screen.
        image = QImage(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        prepare();
        layout = plot->viewport().size().expandedTo(QSize(1, 1));
    } else {
        image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(toQColor(model().background));
        // Lay the plot out at the picture's size, draw, and go back to the widget's size.
        plot->setViewport(QRect(QPoint(0, 0), size));
        dirty = true;
        for (int pass = 0; pass < 3; ++pass) {
            const double before[2] = {axisLength(AxisId::X), axisLength(AxisId::Y)};
            sync();
            layOut();
            if (before[0] == axisLength(AxisId::X) && before[1] == axisLength(AxisId::Y))
                break;
        }
    }
    {
        QCPPainter painter(&image);
        if (stretched) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.scale(double(size.width()) / layout.width(), double(size.height()) / layout.height());
        }
        drawingElsewhere = true;
        pictureLabels = &labels;
        plot->toPainter(&painter, layout.width(), layout.height());
        pictureLabels = nullptr;
        drawingElsewhere = false;
    }
    if (!stretched) {
        dirty = true;
        prepare();
    }
    return image;
}

void ChartView::Private::showLabelLayer()
{
    if (chart.isVisible() && drawnOnce && !dirty)
        plot->layer(QStringLiteral("labels"))->replot();
}

void ChartView::Private::finishLabels()
{
    // A picture of the screen holds every label, however many of them the screen shows so far;
    // the screen then shows them all too.
    if (!labelsInPart)
        return;
    labelsWhole = true;
    plot->layer(QStringLiteral("labels"))->replot();
    labelsWhole = false;
}

void ChartView::Private::drawOverlay(QCPPainter* painter)
{
    const Model& m = model();
    const Projection proj = projection();
    painter->save();
    painter->setClipRect(proj.plot.adjusted(0, 0, 1, 1));
    for (int which = 0; which < 2; ++which) {
        const MarkerModel& mk = m.markers[which];
        const QPen pen = linePen(mk.line);
        if (!mk.shown || isHole(mk.value) || pen.style() == Qt::NoPen)
            continue;
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        if (proj.polar) {
            if (which == 0) {
                painter->drawLine(proj.centre, proj.toPixel(mk.value, proj.vHi));
            } else {
                const QPointF p = proj.toPixel(0, mk.value);
                const double r = std::hypot(p.x() - proj.centre.x(), p.y() - proj.centre.y());
                painter->drawEllipse(proj.centre, r, r);
            }
            continue;
        }
        const double px = which == 0 ? proj.keyPixel(mk.value) : proj.valuePixel(mk.value);
        const bool vertical = (which == 0) != proj.inverted;
        if (vertical)
            painter->drawLine(QLineF(px, proj.plot.top(), px, proj.plot.bottom()));
        else
            painter->drawLine(QLineF(proj.plot.left(), px, proj.plot.right(), px));
    }
    if (!zoomBox.isEmpty()) {
        painter->setClipping(false);
        painter->setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter->setBrush(QColor(0, 0, 255, 32));
        painter->drawRect(zoomBox);
    }
    painter->restore();
}

void ChartView::Private::drawUserOverlay(QCPPainter* painter)
{
    if (!impl.userOverlay)
        return;
    const Projection proj = projection();
    OverlayFrame frame;
    frame.plot = proj.plot.toRect();
    frame.xMin = proj.keyMin();
    frame.xMax = proj.keyMax();
    frame.yMin = std::min(proj.vLo, proj.vHi);
    frame.yMax = std::max(proj.vLo, proj.vHi);
    frame.inverted = proj.inverted;
    frame.circle = proj.polar;
    painter->save();
    impl.userOverlay(*painter, frame);
    painter->restore();
}

// ---------------------------------------------------------------------------------------------
// ChartView

ChartView::ChartView(Chart& chart, Chart::Impl& impl) : p(std::make_unique<Private>(chart, impl))
{
    p->build();
}

ChartView::~ChartView() = default;

QWidget* ChartView::widget() const { return p->plot; }

void ChartView::invalidate() { p->dirty = true; }

void ChartView::prepare() { p->prepare(); }

void ChartView::draw()
{
    if (!p->chart.isVisible()) {
        p->dirty = true;
        return;
    }
    p->impl.compactData();
    p->prepare();
    p->plot->replot(QCustomPlot::rpQueuedRefresh);
    p->drawnOnce = true;
    ++p->fullDraws;
}

void ChartView::drawLabels()
{
    if (!p->chart.isVisible()) {
        p->dirty = true;
        return;
    }
    if (!p->drawnOnce || p->dirty) {
        draw();
        return;
    }
    p->plot->layer(QStringLiteral("labels"))->replot();
}

int ChartView::fullDrawCount() const { return p->fullDraws; }
std::int64_t ChartView::labelDrawCount() const { return p->labelLayer.drawnCount(); }
std::int64_t ChartView::labelTextLayoutCount() const { return p->labelLayer.laidOutCount(); }
std::int64_t ChartView::labelGlyphDrawCount() const { return p->labelLayer.glyphDrawCount(); }
std::int64_t ChartView::labelLayerShowCount() const { return p->labelShows; }

void ChartView::drawOverlay()
{
    if (!p->chart.isVisible())
        return;
    if (!p->drawnOnce || p->dirty) {
        p->impl.requestDraw();
        return;
    }
    p->plot->layer(QStringLiteral("overlay"))->replot();
}

const Areas& ChartView::areas() const { return p->areas; }

Projection ChartView::projection() const
{
    p->prepare();
    return p->projection();
}

AxisScale ChartView::scale(AxisId id) const
{
    p->prepare();
    return p->scales[int(id)];
}

int ChartView::plotMargin(Side side) const
{
    p->prepare();
    const QMargins mg = p->rect->margins();
    switch (side) {
    case Side::Left: return mg.left();
    case Side::Top: return mg.top();
    case Side::Right: return mg.right();
    default: return mg.bottom();
    }
}

std::vector<AxisText> ChartView::texts(AxisId id) const
{
    p->prepare();
    const QCPAxis* axis = p->axisOf[int(id)];
    if (!axis || !axis->visible() || !axis->tickLabels())
        return {};
    // The ticks and their texts as the last layout set them up for drawing.
    const QVector<double> ticks = axis->tickVector();
    const QVector<QString> labels = axis->tickVectorLabels();
    std::vector<AxisText> texts;
    for (qsizetype i = 0; i < std::min(ticks.size(), labels.size()); ++i) {
        if (!labels[i].isEmpty())
            texts.push_back({axis->coordToPixel(ticks[i]), labels[i]});
    }
    return texts;
}

QRect ChartView::labelRect(const LabelModel& label, QSize* size) const
{
    p->prepare();
    return p->labelRect(label, p->projection(), size);
}

QImage ChartView::image(QSize size)
{
    // The labels drawn on the picture at once.
    Private::PictureLabels direct;
    direct.direct = true;
    return p->composePicture(size, false, direct);
}

ChartView::PictureWork::PictureWork() = default;
ChartView::PictureWork::~PictureWork() = default;

bool ChartView::pictureTurn(PictureWork& w)
{
    using Step = PictureWork::Step;
    Private& d = *p;
    const auto again = [&w] {
        w.painter.reset();
        w.labels = QImage();
        w.image = QImage();
        w.step = Step::Start;
        return false;
    };
    switch (w.step) {
    case Step::Done: return true;
    case Step::Start: {
        // What the screen waits to draw is drawn first, so that its labels are current.
        if (!w.stretched && d.chart.isVisible())
            d.impl.flushDraw();
        Private::PictureLabels labels;
        w.image = d.composePicture(w.size, w.stretched, labels);
        if (labels.put) {
            w.step = Step::Done;
            w.done = 1;
            return true;
        }
        if (labels.kept == LabelLayer::Kept::Left) {
            // The screen draws them still: the turns go on with its drawing.
            w.image = QImage();
            w.step = Step::ScreenLabels;
            return false;
        }
        // Drawn apart on a surface of the picture's pixels, the painter set as the picture's.
        w.proj = labels.seen;
        w.labels = QImage(w.image.size(), QImage::Format_ARGB32_Premultiplied);
        w.labels.setDevicePixelRatio(w.image.devicePixelRatio());
        w.labels.setDotsPerMeterX(w.image.dotsPerMeterX());
        w.labels.setDotsPerMeterY(w.image.dotsPerMeterY());
        w.labels.fill(Qt::transparent);
        w.painter = std::make_unique<QPainter>(&w.labels);
        w.painter->setRenderHints(~QPainter::RenderHints(), false);
        w.painter->setRenderHints(labels.hints);
        w.painter->setWorldTransform(labels.transform);
        if (labels.clipped)
            w.painter->setClipRect(labels.clip);
        w.painter->setLayoutDirection(labels.direction);
        w.painter->setFont(labels.font);
        d.labelLayer.beginApart(w.apart, *w.painter, d.model(), w.proj, d.chart.font(), d.impl.labelsRevision);
        if (w.apart.progress().second == 0) {
            // No label to draw: the picture is whole.
            w.painter.reset();
            w.labels = QImage();
            w.step = Step::Done;
            w.done = 1;
            return true;
        }
        w.image = QImage();
        w.step = Step::Apart;
        return false;
    }
    case Step::ScreenLabels: {
        d.prepare();
        const LabelLayer::Turn turn = d.labelLayer.drawTurn(d.model(), d.projection(), d.chart.font(),
                                                            d.impl.labelsRevision, d.plot->viewport().size());
        const auto [drawn, all] = d.labelLayer.keptProgress();
        w.done = all > 0 ? 0.99 * double(drawn) / double(all) : 0.0;
        switch (turn) {
        case LabelLayer::Turn::Left: return false;
        case LabelLayer::Turn::ShowLeft: d.showLabelLayer(); return false;
        case LabelLayer::Turn::Idle: return again();
        case LabelLayer::Turn::Stale:
        case LabelLayer::Turn::Finished: d.showLabelLayer(); return again();
        }
        return false;
    }
    case Step::Apart: {
        const LabelLayer::Turn turn =
            d.labelLayer.drawApartTurn(w.apart, *w.painter, d.model(), d.chart.font(), d.impl.labelsRevision);
        const auto [drawn, all] = w.apart.progress();
        w.done = all > 0 ? 0.99 * double(drawn) / double(all) : 0.0;
        if (turn == LabelLayer::Turn::Left)
            return false;
        if (turn == LabelLayer::Turn::Stale)
            return again();
        w.painter.reset();
        Private::PictureLabels labels;
        labels.apart = &w.labels;
        labels.proj = w.proj;
        // A projection that never compares alike (a number that is none) does not start the
        // picture afresh for ever.
        labels.anyProjection = w.unsettled >= 2;
        w.image = d.composePicture(w.size, w.stretched, labels);
        if (!labels.put) {
            ++w.unsettled;
            return again(); // the view changed meanwhile
        }
        w.labels = QImage();
        w.step = Step::Done;
        w.done = 1;
        return true;
    }
    }
    return true;
}

void ChartView::render(QPainter& painter, const QRectF& target)
{
    const QSize size = p->chart.size().expandedTo(QSize(1, 1));
    p->prepare();
    QPicture picture;
    {
        QCPPainter cp(&picture);
        p->drawingElsewhere = true;
        p->plot->toPainter(&cp, size.width(), size.height());
        p->drawingElsewhere = false;
    }
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / size.width(), target.height() / size.height());
    painter.drawPicture(0, 0, picture);
    painter.restore();
}

void ChartView::setZoomBox(const QRect& box) { p->zoomBox = box; }
QRect ChartView::zoomBox() const { return p->zoomBox; }

} // namespace platform::chart::detail
