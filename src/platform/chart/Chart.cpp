/*
 * Implements a flat chart widget whose whole state sits in one Model, reached through small
 * handles (series, axis, label and others) that hold the chart and an index or id. Setters
 * typically check their argument, store it, and ask for the smallest redraw that covers the
 * change: the whole chart, the label layer, or the overlay. Full and label draws are queued on the
 * event loop and merged, the overlay is drawn at once, and a batch holds all three back until it
 * ends. Mouse and key events pass through the action maps to performAction, which zooms and moves
 * the axes. Loading, keep and putBack exchange the model as a whole and reuse the series' points
 * where they can.
 */
#include "platform/chart/Chart.h"

#include "platform/parallel/ParallelFor.h"

#include "platform/chart/ChartImpl.h"
#include "platform/chart/ChartLabelLayer.h"
#include "platform/chart/ChartState.h"
#include "platform/files/DriveWrite.h"
#include "platform/shell/Clipboard.h"
#include "platform/vbrt/Vbrt.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QFile>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace platform::chart {

using namespace detail;

namespace {

constexpr int kSubscriptOutOfRange = 9;
constexpr int kInvalidPropertyValue = 380;

// Callers go on to index or store with the value just tested, so they count on vb::raise not
// returning. Tests come before the first write, so that a refused call leaves the model as it was.
void require(bool ok, int error = kInvalidPropertyValue)
{
    if (!ok)
        vb::raise(error);
}

// Writes a value and, when it changed, tells the chart what to draw again.
template <void (Chart::Impl::*Redraw)(), class T, class V>
void assignThen(Chart::Impl& d, T& field, const V& value)
{
    // Setting a property to the value it already has ends here and costs no draw. A NaN given to a
    // double field counts as a change each time, since NaN equals nothing.
    if (field == value)
        return;
    field = value;
    (d.*Redraw)();
}

// Everything is drawn again.
template <class T, class V>
void assign(Chart::Impl& d, T& field, const V& value)
{
    assignThen<&Chart::Impl::changed>(d, field, value);
}

// A property of a chart label: only the label layer is drawn again.
template <class T, class V>
void assignLabel(Chart::Impl& d, T& field, const V& value)
{
    assignThen<&Chart::Impl::labelsChanged>(d, field, value);
}

// A property of a label that its measure depends on (text, font, rotation, border): the label is
// measured again when it is next drawn or asked for its size.
template <class T, class V>
void assignLabelLook(Chart::Impl& d, LabelModel& label, T& field, const V& value)
{
    if (field == value)
        return;
    field = value;
    // The kept measure belongs to the old text, font, rotation or border and must go before the
    // label is placed again. Properties that only move or colour a label go through assignLabel
    // and keep it.
    label.measured = {};
    d.labelsChanged();
}

// Values over an X rule with what they were made from (see Series::setValues); codeRoom as
// SeriesData::assign.
void storeValues(detail::SeriesData& data, LargeVector<double>&& ys, double firstX, double xStep,
                 std::string valuesKey, LargeVector<std::int32_t>&& codeRoom = {})
{
    // The points come first and the key second, so that the key names the points now held and not
    // the ones just replaced.
    data.assign(std::move(ys), firstX, xStep, std::move(codeRoom));
    data.setValuesKey(std::move(valuesKey));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Impl

void Chart::Impl::changed()
{
    // The view is null until the Chart constructor has made it, which happens after Impl exists.
    // Invalidating is done at once even inside a batch; only the drawing waits.
    if (view)
        view->invalidate();
    requestDraw();
}

void Chart::Impl::requestDraw()
{
    if (batched) {
        drawWaiting = true;
        return;
    }
    // Merges requests: ten setters called in one event handler leave one queued draw, not ten.
    if (drawQueued)
        return;
    drawQueued = true;
    // Queued with q as its context, so the draw runs after the current handler has returned, and
    // Qt drops it if the chart is destroyed first.
    QMetaObject::invokeMethod(q, [this] { flushDraw(); }, Qt::QueuedConnection);
}

void Chart::Impl::flushDraw()
{
    // Reached from the queue and from Chart::flushDraw. Whichever comes first draws; the other
    // finds the flag cleared and does nothing.
    if (!drawQueued)
        return;
    drawQueued = false;
    // A batch may have begun after the draw was queued. The request is then handed to the batch,
    // whose end asks for it again, instead of showing a half-made change.
    if (batched)
        drawWaiting = true;
    else
        view->draw();
}

void Chart::Impl::labelsChanged()
{
    // Counted up even when no draw follows, because ChartLabels::placed compares this number to
    // decide whether its kept answer still holds.
    ++labelsRevision;
    if (batched) {
        labelsWaiting = true;
        return;
    }
    // A full draw already waiting shows the labels too, and one queued label draw is enough for
    // any number of label changes.
    if (!view || drawQueued || labelsQueued)
        return;
    labelsQueued = true;
    QMetaObject::invokeMethod(
        q,
        [this] {
            labelsQueued = false;
            if (!batched && !drawQueued)
                view->drawLabels();
        },
        Qt::QueuedConnection);
}

void Chart::Impl::overlayChanged()
{
    // Unlike the other two kinds, the overlay is drawn at once when no batch runs, so a zoom box
    // or a marker follows the mouse without waiting for the queue.
    if (batched)
        overlayWaiting = true;
    else
        view->drawOverlay();
}

void Chart::Impl::compactData()
{
    for (SeriesModel& s : model.group.series)
        s.data.compact();
}

// Series are numbered from 1: index 1 is element 0, while 0 and size + 1 raise error 9. The
// reference holds only until the series vector is resized or the model is replaced.
SeriesModel& Chart::Impl::seriesAt(int index)
{
    require(index >= 1 && index <= int(model.group.series.size()), kSubscriptOutOfRange);
    return model.group.series[size_t(index - 1)];
}

const SeriesModel& Chart::Impl::seriesAt(int index) const
{
    // Uses the check of the other overload, which changes nothing itself, so casting const away
    // here alters no state.
    return const_cast<Impl*>(this)->seriesAt(index);
}

void Chart::Impl::checkPoint(const SeriesModel& s, int point) const
{
    // Points count from 1 as series do. In an empty series the count is 0, so every point number
    // is refused.
    require(point >= 1 && point <= s.data.count(), kSubscriptOutOfRange);
}

// Gives the place in model.labels from 0, or -1 when no label has this id. Though const, it may
// rebuild labelSlots, which is only a lookup aid and not part of the chart's state.
std::ptrdiff_t Chart::Impl::labelIndex(int id) const
{
    // The index is trusted where it points at the label, and where it does not know the id
    // while it holds as many labels as the list (the label is gone); else it is made again.
    if (!labelSlotsStale) {
        const auto it = labelSlots.find(id);
        if (it == labelSlots.end()) {
            // With 5 labels and 5 ids in the index, an id not among them belongs to no label, and
            // the answer comes without a scan. With 6 labels and 5 ids the index lacks one, so it
            // is rebuilt below.
            if (labelSlots.size() == model.labels.size())
                return -1;
        } else if (it->second < model.labels.size() && model.labels[it->second].id == id) {
            return std::ptrdiff_t(it->second);
        }
    }
    // Also reached when an entry points past the list or at a label with another id. After this
    // full pass the result is final, whether found or not.
    labelSlots.clear();
    labelSlots.reserve(model.labels.size());
    for (size_t i = 0; i < model.labels.size(); ++i)
        labelSlots.emplace(model.labels[i].id, i);
    labelSlotsStale = false;
    const auto it = labelSlots.find(id);
    return it == labelSlots.end() ? -1 : std::ptrdiff_t(it->second);
}

LabelModel& Chart::Impl::labelById(int id)
{
    const std::ptrdiff_t at = labelIndex(id);
    if (at < 0)
        vb::raise(kSubscriptOutOfRange);
    return model.labels[size_t(at)];
}

const LabelModel& Chart::Impl::labelById(int id) const
{
    return const_cast<Impl*>(this)->labelById(id);
}

int Chart::Impl::labelPosition(int id) const
{
    // Turns a place counted from 0 into a position counted from 1. A missing label's -1 becomes 0,
    // which isValid and findById read as gone.
    return int(labelIndex(id)) + 1;
}

void Chart::Impl::takeViewSnapshot()
{
    // Only the first zoom or drag stores the limits; later ones leave them alone. Reset therefore
    // goes back to the view before the first of them, not one step back.
    if (viewSnapshot)
        return;
    std::array<Limits, 3> limits{};
    for (int a = 0; a < 3; ++a) {
        const AxisModel& ax = model.axes[a];
        limits[size_t(a)] = {ax.min, ax.max, ax.minAuto, ax.maxAuto};
    }
    viewSnapshot = limits;
}

namespace {

// Fixes the limits of an axis at the range it shows for the given values (a zoom or a drag
// beyond what the chart divides stops there).
void fixLimits(AxisModel& axis, double lo, double hi)
{
    // The ends may come in either order and are sorted first, so a zoom box read from top to
    // bottom works for the Y axis too. Equal ends are widened: 5 and 5 on a linear axis become
    // about 5 - 5E-12 and 5 + 5E-12.
    std::tie(axis.min, axis.max) = ShownAxisRange(std::min(lo, hi), std::max(lo, hi), axis.logarithmic);
    axis.minAuto = axis.maxAuto = false;
}

} // namespace

void Chart::Impl::performAction(int action, QPoint pixel, bool fromUser)
{
    // A copy, so both ends of a motion are converted with the mapping from before this step, even
    // though the axis limits change below.
    const Projection proj = view->projection();
    auto fixAxis = [&](AxisId id, double lo, double hi) { fixLimits(model.axes[int(id)], lo, hi); };
    switch (action) {
    case Action::ModifyStart:
        dragLast = pixel;
        emit q->modifyStarted();
        break;
    case Action::ModifyEnd:
        emit q->modifyEnded();
        break;
    case Action::Scale:
    case Action::Translate: {
        // Calls from callAction are not from the user: they only set the pixel the next drag step
        // is measured from. A polar plot has no X and Y limits to drag this way and is treated
        // alike.
        if (!fromUser || proj.polar) {
            dragLast = pixel;
            break;
        }
        takeViewSnapshot();
        double x0, y0, x1, y1;
        proj.fromPixel(dragLast, x0, y0);
        proj.fromPixel(pixel, x1, y1);
        if (action == Action::Translate) {
            // The limits move against the pointer, so the data follow it: a drag from x 10 to x 12
            // on an axis 0..100 gives -2..98. Y2 keeps its limits here and in the scaling below.
            fixAxis(AxisId::X, proj.kLo - (x1 - x0), proj.kHi - (x1 - x0));
            fixAxis(AxisId::Y, proj.vLo - (y1 - y0), proj.vHi - (y1 - y0));
        } else {
            // The factor grows by multiplication, so moving down and back up by the same distance
            // cancels out. Ten pixels down give exp(0.1), about 1.105, and 0..100 becomes about
            // -5.26..105.26 about its unchanged middle 50.
            const double f = std::exp((pixel.y() - dragLast.y()) * 0.01);
            const double kc = (proj.kLo + proj.kHi) / 2, vc = (proj.vLo + proj.vHi) / 2;
            fixAxis(AxisId::X, kc - (kc - proj.kLo) * f, kc + (proj.kHi - kc) * f);
            fixAxis(AxisId::Y, vc - (vc - proj.vLo) * f, vc + (proj.vHi - vc) * f);
        }
        // Each step is measured from the pixel before it, as the limits already contain the motion
        // up to there. Measuring from the first pixel would add the earlier steps again.
        dragLast = pixel;
        changed();
        break;
    }
    case Action::ZoomStart:
        zooming = true;
        pressPos = pixel;
        zoomBox = QRect(pixel, pixel);
        emit q->modifyStarted();
        break;
    case Action::ZoomUpdate:
        // Mouse moves can be mapped to this action without a zoom having been started; those must
        // not draw a box.
        if (!zooming)
            break;
        zoomBox = QRect(pressPos, pixel).normalized();
        view->setZoomBox(zoomBox);
        overlayChanged();
        break;
    case Action::ZoomEnd:
    case Action::ZoomAxisEnd:
        if (!zooming)
            break;
        zooming = false;
        view->setZoomBox({});
        // A box of 2 pixels or less in either direction counts as a click or a slip of the hand
        // and changes no limits. Box removal, redraw and modifyEnded still follow below.
        if (!proj.polar && zoomBox.width() > 2 && zoomBox.height() > 2) {
            takeViewSnapshot();
            double xa, ya, xb, yb;
            proj.fromPixel(zoomBox.topLeft(), xa, ya);
            proj.fromPixel(zoomBox.bottomRight(), xb, yb);
            fixAxis(AxisId::X, xa, xb);
            fixAxis(AxisId::Y, ya, yb);
        }
        changed();
        emit q->modifyEnded();
        break;
    case Action::ZoomCancel:
        if (!zooming)
            break;
        // The limits were not touched while the box was drawn, so taking the box off the overlay
        // is enough and no full draw is needed.
        zooming = false;
        view->setZoomBox({});
        overlayChanged();
        break;
    case Action::Reset:
        // Puts back the limits together with their automatic flags, so an axis that followed its
        // data before the zoom follows it again. Without a stored view there is nothing to undo
        // and nothing is drawn.
        if (viewSnapshot) {
            for (int a = 0; a < 3; ++a) {
                const Limits& l = (*viewSnapshot)[size_t(a)];
                AxisModel& ax = model.axes[a];
                ax.min = l.min;
                ax.max = l.max;
                ax.minAuto = l.minAuto;
                ax.maxAuto = l.maxAuto;
            }
            viewSnapshot.reset();
            changed();
        }
        break;
    default: break; // rotate and unknown actions: nothing to do on a flat chart
    }
}

namespace {

int modifierBits(Qt::MouseButtons buttons, Qt::KeyboardModifiers keys)
{
    // Packs the held buttons and keys into the bits an ActionMap's modifier is compared with.
    // Other keys, Alt for one, are not represented and so do not prevent a match.
    int bits = 0;
    if (buttons & Qt::LeftButton)
        bits |= Modifier::LeftButton;
    if (buttons & Qt::RightButton)
        bits |= Modifier::RightButton;
    if (buttons & Qt::MiddleButton)
        bits |= Modifier::MiddleButton;
    if (keys & Qt::ShiftModifier)
        bits |= Modifier::Shift;
    if (keys & Qt::ControlModifier)
        bits |= Modifier::Control;
    return bits;
}

// Windows virtual-key code of a key (0 for keys without one here).
int virtualKey(int qtKey)
{
    if (qtKey == Qt::Key_Escape)
        return 27;
    if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter)
        return 13;
    if (qtKey == Qt::Key_Space)
        return 32;
    // For digits and capital letters Qt's key codes equal the Windows ones (Key_A and the code of
    // A are both 65), so they pass unchanged.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey;
    return 0;
}

} // namespace

void Chart::Impl::dispatchMessage(int message, int modifier, int key, QPoint pixel)
{
    for (const ActionMap& map : model.actionMaps) {
        // The modifier must match exactly: a map for a plain left press does not answer to Shift
        // with a left press. The first match in the list wins, so the order of adding decides
        // between equal maps.
        if (map.message == message && map.modifier == modifier && map.key == key) {
            performAction(map.action, pixel, true);
            // Leaves at once: performAction emits signals, and a slot may have changed the list
            // this loop runs over.
            return;
        }
    }
}

void Chart::Impl::mouseEvent(int kind, QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // Listeners hear of the event before the chart acts on it, so a slot that changes the action
    // maps already affects this very event.
    switch (kind) {
    case 0: emit q->mousePressed(event); break;
    case 1: emit q->mouseMoved(event); break;
    case 2: emit q->mouseReleased(event); break;
    default: emit q->mouseDoubleClicked(event); break;
    }
    int message = 0;
    Qt::MouseButtons held = event->buttons();
    if (kind == 0) {
        if (event->button() == Qt::LeftButton) {
            pressPos = pos;
            pressMoved = false;
        }
        message = event->button() == Qt::LeftButton ? Message::LeftDown
                : event->button() == Qt::RightButton ? Message::RightDown : 0;
        // On a press Qt's buttons() includes the button just pressed. It is taken out so that the
        // modifier names only what else is held: a plain left press gives 0, not LeftButton.
        held &= ~event->button();
    } else if (kind == 1) {
        // Up to 2 pixels of travel (x and y added) still count as a click. Once passed, the flag
        // stays set until the next press, so dragging away and back is no click.
        if ((event->buttons() & Qt::LeftButton) && (pos - pressPos).manhattanLength() > 2)
            pressMoved = true;
        message = Message::MouseMove;
    } else if (kind == 2) {
        message = event->button() == Qt::LeftButton ? Message::LeftUp
                : event->button() == Qt::RightButton ? Message::RightUp : 0;
        held &= ~event->button();
    } else if (event->button() == Qt::LeftButton) {
        message = Message::LeftDoubleClick;
    }
    if (message != 0)
        dispatchMessage(message, modifierBits(held, event->modifiers()), 0, pos);
    // Comes after the mapped action, so a slot of clicked sees the chart as that action left it.
    if (kind == 2 && event->button() == Qt::LeftButton && !pressMoved)
        emit q->clicked(pos);
}

// ---------------------------------------------------------------------------------------------
// Chart

Chart::Chart(QWidget* parent) : QWidget(parent), d(std::make_unique<Impl>(this))
{
    // Key messages of the action maps reach the chart only while it has the focus, which a click
    // gives it.
    setFocusPolicy(Qt::ClickFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    d->view = std::make_unique<ChartView>(*this, *d);
    layout->addWidget(d->view->widget());
}

// Defined here and not in the header because destroying the unique_ptr needs the full type of
// Impl.
Chart::~Chart() = default;

ChartGroup Chart::chartGroup() noexcept
{
    return ChartGroup(this);
}

ChartGroup Chart::chartGroup(int group)
{
    // The chart has exactly one group; the number exists only for callers that count groups.
    require(group == 1, kSubscriptOutOfRange);
    return ChartGroup(this);
}

Axis Chart::axis(AxisId id) noexcept
{
    return Axis(this, id);
}

std::optional<Axis> Chart::findAxis(const QString& name) noexcept
{
    // Blanks around the name and its case do not matter: " y2 " finds Y2. An unknown name gives
    // nullopt here, while axis(name) raises error 9 for it.
    const QString n = name.trimmed().toUpper();
    if (n == QLatin1String("X"))
        return Axis(this, AxisId::X);
    if (n == QLatin1String("Y"))
        return Axis(this, AxisId::Y);
    if (n == QLatin1String("Y2"))
        return Axis(this, AxisId::Y2);
    return std::nullopt;
}

Axis Chart::axis(const QString& name)
{
    const std::optional<Axis> found = findAxis(name);
    require(found.has_value(), kSubscriptOutOfRange);
    return *found;
}

std::optional<CursorMarker> Chart::findMarker(const QString& name) noexcept
{
    const QString n = name.trimmed().toUpper();
    if (n == QLatin1String("X"))
        return CursorMarker(this, 0);
    if (n == QLatin1String("Y"))
        return CursorMarker(this, 1);
    return std::nullopt;
}

CursorMarker Chart::marker(const QString& name)
{
    const std::optional<CursorMarker> found = findMarker(name);
    require(found.has_value(), kSubscriptOutOfRange);
    return *found;
}

ChartLabels Chart::labels() noexcept { return ChartLabels(this); }
TextArea Chart::header() noexcept { return TextArea(this, 0); }
TextArea Chart::footer() noexcept { return TextArea(this, 1); }
Legend Chart::legend() noexcept { return Legend(this); }
ChartArea Chart::chartArea() noexcept { return ChartArea(this); }

Rgb Chart::backgroundColor() const noexcept { return d->model.background; }
void Chart::setBackgroundColor(Rgb color) noexcept { assign(*d, d->model.background, color); }

bool Chart::isBatched() const noexcept { return d->batched; }

void Chart::setBatch(bool on)
{
    // A flag and not a counter: a single false ends the batch however often true was set, so
    // nested batches end with the innermost one.
    d->batched = on;
    if (on)
        return;
    // What changed meanwhile: everything, or only the labels or what lies over the series.
    const bool overlay = std::exchange(d->overlayWaiting, false);
    const bool labels = std::exchange(d->labelsWaiting, false);
    // The two smaller flags were cleared above even if a full draw now takes their place;
    // otherwise they would cause a needless draw at the end of the next batch. The batch is
    // already off, so requestDraw queues instead of waiting again.
    if (std::exchange(d->drawWaiting, false)) {
        d->requestDraw();
        return;
    }
    // A drawing of everything already queued draws these as well.
    if (labels && !d->drawQueued)
        d->view->drawLabels();
    if (overlay && !d->drawQueued)
        d->view->drawOverlay();
}

int Chart::fullDrawCount() const noexcept { return d->view->fullDrawCount(); }
std::int64_t Chart::labelDrawCount() const noexcept { return d->view->labelDrawCount(); }
std::int64_t Chart::labelTextLayoutCount() const noexcept { return d->view->labelTextLayoutCount(); }
std::int64_t Chart::labelGlyphDrawCount() const noexcept { return d->view->labelGlyphDrawCount(); }
std::int64_t Chart::labelLayerShowCount() const noexcept { return d->view->labelLayerShowCount(); }

void Chart::refresh()
{
    // Asks for a draw without invalidating the view, unlike changed(), which property setters use.
    d->requestDraw();
}

void Chart::flushDraw()
{
    // Brings a queued draw forward, for callers that need the picture on screen now. With none
    // queued it does nothing, and inside a batch the draw is left for the batch's end.
    d->flushDraw();
}

std::vector<ActionMap> Chart::actionMaps() const { return d->model.actionMaps; }

void Chart::addActionMap(const ActionMap& map)
{
    d->model.actionMaps.push_back(map);
}

void Chart::removeActionMap(int position)
{
    require(position >= 1 && position <= int(d->model.actionMaps.size()), kSubscriptOutOfRange);
    // Later maps move down by one position, so a caller removing several should go from the last
    // to the first.
    d->model.actionMaps.erase(d->model.actionMaps.begin() + (position - 1));
}

void Chart::clearActionMaps() { d->model.actionMaps.clear(); }

void Chart::callAction(int action, int x, int y)
{
    // performAction reads the view's projection, so the layout is first brought up to date with
    // the changes made since the last draw.
    d->view->prepare();
    d->performAction(action, QPoint(x, y), false);
}

int Chart::regionAt(QPoint pixel) const
{
    d->view->prepare();
    const Areas& a = d->view->areas();
    // The order matters where areas overlap: a pixel on a legend lying over the chart area reports
    // Legend. The chart area therefore comes last.
    if (a.legend.contains(pixel))
        return Region::Legend;
    if (a.header.contains(pixel))
        return Region::Header;
    if (a.footer.contains(pixel))
        return Region::Footer;
    if (a.chartArea.contains(pixel))
        return Region::ChartArea;
    return Region::None;
}

DataCoord Chart::pixelToData(QPoint pixel) const
{
    DataCoord c;
    c.region = regionAt(pixel);
    // Tests the chart area itself and not the region, so a pixel on a legend over the plot still
    // gets its coordinates. Outside the chart area x and y keep their defaults. regionAt has
    // already prepared the view.
    if (d->view->areas().chartArea.contains(pixel))
        d->view->projection().fromPixel(pixel, c.x, c.y);
    return c;
}

DataIndexHit Chart::dataIndexAt(QPoint pixel, int focus) const
{
    return dataIndexAt(pixel, focus, 1, int(d->model.group.series.size()));
}

DataIndexHit Chart::dataIndexAt(QPoint pixel, int focus, int firstSeries, int lastSeries) const
{
    DataIndexHit best;
    best.region = regionAt(pixel);
    const Projection proj = d->view->projection();
    bool found = false;
    // Bounds out of range are cut instead of raising an error: first 0 starts at series 1, and a
    // last number past the end stops at the last series. A last number below 1 searches nothing.
    const size_t from = size_t(std::max(firstSeries, 1) - 1);
    const size_t to = std::min(d->model.group.series.size(), size_t(std::max(lastSeries, 0)));
    for (size_t s = from; s < to; ++s) {
        if (d->model.group.series[s].displayState != DisplayState::Shown)
            continue;
        const DataIndexHit hit = nearestInSeries(d->model, proj, int(s), pixel, focus);
        // Only a strictly smaller distance replaces the best hit, so of two equally near series
        // the one with the lower number wins. Without any hit, series and point keep their
        // defaults and just the region is filled.
        if (hit.point > 0 && (!found || hit.distance < best.distance)) {
            best.series = hit.series;
            best.point = hit.point;
            best.distance = hit.distance;
            found = true;
        }
    }
    return best;
}

std::optional<QPointF> Chart::dataToPixel(double x, double y) const
{
    // A hole has no place on the chart; it is answered before the layout is prepared.
    if (isHole(x) || isHole(y))
        return std::nullopt;
    d->view->prepare();
    return d->view->projection().toPixel(x, y);
}

QImage Chart::toImage(QSize size) const
{
    // An empty size means the size the widget has now.
    return d->view->image(size.isEmpty() ? this->size() : size);
}

bool Chart::exportPicture(const QString& path, int format, QSize size, int quality) const
{
    return writePicture(path, toImage(size), format, quality);
}

bool Chart::writePicture(const QString& path, const QImage& picture, int format, int quality)
{
    // Every format code other than Bmp and Jpeg is written as PNG.
    const char* kind = format == PictureFormat::Bmp ? "bmp" : format == PictureFormat::Jpeg ? "jpg" : "png";
    QImage image = picture;
    // RGB32 has no transparency, which JPEG cannot store; PNG keeps the picture's own format.
    if (format == PictureFormat::Bmp || format == PictureFormat::Jpeg)
        image = image.convertToFormat(QImage::Format_RGB32);
    // The picture is made here and put in place on a worker (its drive may stop answering).
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, kind);
    // A negative quality leaves the writer's own default in place.
    if (quality >= 0)
        writer.setQuality(quality);
    // The drive is touched only after the whole picture has been encoded, so a failed encoding
    // leaves a file already at the path as it was.
    return writer.write(image) && platform::placeBytesOnDrive(path, bytes);
}

bool Chart::copyToClipboard(QSize size) const
{
    return platform::shell::copyPicture(toImage(size));
}

void Chart::render(QPainter& painter, const QRectF& target) const
{
    d->view->render(painter, target);
}

bool Chart::saveState(QIODevice& device) const { return saveState(device, StateBounds{}); }

bool Chart::saveState(QIODevice& device, const StateBounds& bounds) const
{
    d->compactData();
    return writeChartState(d->model, device, bounds);
}

bool Chart::loadState(QIODevice& device)
{
    // A series that gets the very points it holds keeps them with what is known of them (the
    // name of what they were made from, their summaries), so that they need not be made again;
    // their bytes are compared, not decoded.
    std::vector<char> kept;
    std::optional<Model> model = readChartState(device, &d->model, &kept);
    // The state was read into a model of its own, so a failed read leaves the chart showing what
    // it showed before.
    if (!model)
        return false;
    takeModel(std::move(*model), kept);
    return true;
}

std::optional<Chart::ReadState> Chart::readState(QIODevice& device, const StateBounds& bounds)
{
    // Uses no chart at all: the model is built apart and shown later by takeState. With no present
    // series to compare against, the two null arguments switch off the reuse that loadState has.
    std::optional<Model> model = readChartState(device, nullptr, nullptr, bounds);
    if (!model)
        return std::nullopt;
    return ReadState{std::make_shared<Model>(std::move(*model))};
}

int Chart::ReadState::seriesCount() const { return model ? int(model->group.series.size()) : 0; }

void Chart::takeState(ReadState state)
{
    // The model is moved out, not copied, although ReadState shares it by pointer. A read state
    // can thus be taken once; other copies of it must not be used afterwards.
    if (state.model)
        takeModel(std::move(*state.model), {});
}

void Chart::takeModel(Model&& model, const std::vector<char>& kept)
{
    auto& before = d->model.group.series;
    auto& after = model.group.series;
    // Must run before the model is replaced, since the old points are moved into the new model
    // here. The list kept may be empty, as from takeState; the values themselves are then
    // compared.
    for (size_t i = 0; i < std::min(before.size(), after.size()); ++i) {
        if ((i < kept.size() && kept[i]) || after[i].data.sameValues(before[i].data))
            after[i].data = std::move(before[i].data);
    }
    d->model = std::move(model);
    // The label list is another one now, so places in the index and the answer kept by placed() no
    // longer apply to it.
    d->labelSlotsStale = true;
    ++d->labelsRevision;
    // A stored view or a zoom in progress belongs to the old axes; a Reset after loading would
    // otherwise put their limits on the new ones.
    d->viewSnapshot.reset();
    d->zooming = false;
    d->view->setZoomBox({});
    d->changed();
}

Chart::Kept Chart::keep(int pointsFrom, int pointsTo) const
{
    d->compactData();
    Kept kept;
    // Turns numbers from 1 with an inclusive end into places from 0 with an exclusive end: 3 to 5
    // is stored as 2 and 5. A pointsTo of 0 or less keeps the points of no series.
    kept.pointsFrom = size_t(std::max(pointsFrom, 1) - 1);
    kept.pointsTo = size_t(std::max(pointsTo, 0));
    // The points of the other series are set aside while the model is copied, and come back
    // whatever happens.
    auto& series = d->model.group.series;
    std::vector<std::pair<size_t, SeriesData>> aside;
    struct Restore {
        std::vector<SeriesModel>& series;
        std::vector<std::pair<size_t, SeriesData>>& aside;
        ~Restore()
        {
            for (auto& [i, data] : aside)
                series[i].data = std::move(data);
        }
    } restore{series, aside};
    // Room for all entries is taken beforehand. Otherwise emplace_back could run out of memory
    // after exchange has emptied a series, and those points would be lost instead of restored.
    aside.reserve(series.size());
    for (size_t i = 0; i < series.size(); ++i) {
        if (!kept.holdsPoints(i))
            aside.emplace_back(i, std::exchange(series[i].data, SeriesData{}));
    }
    // By now only the wanted series still hold points, so this copy of the model stays small
    // however long the others are.
    kept.model = std::make_shared<const Model>(d->model);
    return kept;
}

void Chart::putBack(const Kept& kept)
{
    if (!kept.model)
        return;
    // A copy, since the kept state is shared and constant and may be put back more than once.
    Model model = *kept.model;
    auto& before = d->model.group.series;
    auto& after = model.group.series;
    for (size_t i = 0; i < std::min(before.size(), after.size()); ++i) {
        // Series kept without points take the ones the chart holds now. If the chart has fewer
        // series than the kept state, the extra ones come back empty.
        if (!kept.holdsPoints(i))
            after[i].data = std::move(before[i].data);
    }
    d->model = std::move(model);
    d->labelSlotsStale = true;
    ++d->labelsRevision;
    d->changed();
}

bool Chart::saveStateFile(const QString& path) const
{
    return platform::writeFileOnDrive(path, [this](QIODevice& file) { return saveState(file); });
}

bool Chart::loadStateFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives false before anything is read, and the chart stays as it
    // is.
    return file.open(QIODevice::ReadOnly) && loadState(file);
}

void Chart::setRubberBand(const QRect& band)
{
    // A band reported again unchanged, as happens with small mouse moves, costs no drawing.
    if (band == d->view->zoomBox())
        return;
    d->view->setZoomBox(band);
    d->overlayChanged();
}

QRect Chart::rubberBand() const
{
    return d->view->zoomBox();
}

void Chart::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    emit mouseLeft();
}

void Chart::setOverlayPainter(OverlayPainter paint)
{
    // Only invalidates the view and, unlike changed(), requests no draw.
    d->userOverlay = std::move(paint);
    if (d->view)
        d->view->invalidate();
}

double Chart::passThrough(const QString& key, double fallback) const
{
    const auto it = d->model.passThrough.find(key);
    return it == d->model.passThrough.end() ? fallback : it->second;
}

void Chart::setPassThrough(const QString& key, double value)
{
    // The value is merely stored under its key for passThrough to read; nothing in the picture is
    // asked to change.
    d->model.passThrough[key] = value;
}

void Chart::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    d->changed();
}

void Chart::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    d->changed();
}

void Chart::keyPressEvent(QKeyEvent* event)
{
    const int key = virtualKey(event->key());
    // A key event carries no pixel, so the action gets the present position of the mouse pointer
    // in the chart's coordinates.
    d->dispatchMessage(Message::KeyDown, modifierBits(QGuiApplication::mouseButtons(), event->modifiers()), key,
                       mapFromGlobal(QCursor::pos()));
    // Called even when an action has used the key. QWidget ignores the event by default, so the
    // key goes on to the parent widget.
    QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------
// ChartGroup

int ChartGroup::chartType() const noexcept { return m_chart->d->model.group.chartType; }
void ChartGroup::setChartType(int type) noexcept { assign(*m_chart->d, m_chart->d->model.group.chartType, type); }
int ChartGroup::dataLayout() const noexcept { return m_chart->d->model.group.dataLayout; }

void ChartGroup::setDataLayout(int layout)
{
    require(layout == DataLayout::SharedX || layout == DataLayout::OwnX);
    assign(*m_chart->d, m_chart->d->model.group.dataLayout, layout);
}

int ChartGroup::seriesCount() const noexcept { return int(m_chart->d->model.group.series.size()); }

void ChartGroup::prepareStatistics() const
{
    const std::vector<SeriesModel>& series = m_chart->d->model.group.series;
    std::vector<const SeriesData*> missing;
    for (const SeriesModel& s : series) {
        // Series whose statistics are already kept are left out, so a repeated call has little to
        // do.
        if (!s.data.statisticsKept())
            missing.push_back(&s.data);
    }
    // Each index stands for a different series, so no two threads fill in the statistics of the
    // same one.
    platform::parallelFor(int(missing.size()), [&](int i) { missing[size_t(i)]->statistics(); });
}

void ChartGroup::setSeriesCount(int count)
{
    require(count >= 0);
    auto& series = m_chart->d->model.group.series;
    const int old = int(series.size());
    if (count == old)
        return;
    // Shrinking drops the last series with their points and styles. The series labels are a list
    // of their own and are not shortened here.
    series.resize(size_t(count));
    // Only the new series get a default style, chosen by their number from 1; existing ones keep
    // theirs.
    for (int i = old; i < count; ++i)
        series[size_t(i)].style = defaultSeriesStyle(i + 1);
    m_chart->d->changed();
}

Series ChartGroup::series(int index) const
{
    // Called just for its check, which raises error 9. The handle holds no pointer to the series
    // but looks it up by number in each call, so it outlives a resize of the list.
    m_chart->d->seriesAt(index);
    return Series(m_chart, index);
}

void ChartGroup::setSeriesValues(std::vector<SeriesValues>&& values, double firstX, double xStep)
{
    // All indexes are looked up before anything is stored, so a bad one raises here, on the
    // calling thread, with every series unchanged. Each index may occur only once in the list, as
    // two threads would otherwise fill the same series.
    std::vector<detail::SeriesData*> data;
    for (const SeriesValues& v : values)
        data.push_back(&m_chart->d->seriesAt(v.index).data);
    // The memory the series keep is taken here, not by the threads that fill it.
    std::vector<LargeVector<std::int32_t>> codes(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        // Only series given as plain doubles need room for codes; lent values and ready-made codes
        // bring their own memory. A codeScale of 0 marks that no codes were given.
        if (values[i].codeScale == 0.0 && !values[i].lent)
            codes[i].reserve(values[i].ys.size());
    }
    platform::parallelFor(int(values.size()), [&](int i) {
        SeriesValues& v = values[size_t(i)];
        // Lent values take precedence, then codes, then doubles. In all three cases the key is set
        // after the points it names.
        if (v.lent) {
            data[size_t(i)]->assignLent(std::move(v.lent), v.lentCount, firstX, xStep);
            data[size_t(i)]->setValuesKey(std::move(v.valuesKey));
        } else if (v.codeScale != 0.0) {
            data[size_t(i)]->assignCodes(std::move(v.codes), v.codeScale, firstX, xStep);
            data[size_t(i)]->setValuesKey(std::move(v.valuesKey));
        } else {
            storeValues(*data[size_t(i)], std::move(v.ys), firstX, xStep, std::move(v.valuesKey), std::move(codes[size_t(i)]));
        }
    });
    // The entries have been moved from and hold nothing usable any more, so the caller gets the
    // list back empty.
    values.clear();
    m_chart->d->changed();
}

std::optional<Series> ChartGroup::findSeries(int index) const noexcept
{
    // The counterpart of series(index) for callers that want nullopt instead of error 9.
    if (index < 1 || index > seriesCount())
        return std::nullopt;
    return Series(m_chart, index);
}

void ChartGroup::clearPointStyles()
{
    for (auto& s : m_chart->d->model.group.series)
        s.pointStyles.clear();
    m_chart->d->changed();
}

bool ChartGroup::hasPointStyles() const
{
    for (const auto& s : m_chart->d->model.group.series) {
        if (!s.pointStyles.empty())
            return true;
    }
    return false;
}

QStringList ChartGroup::seriesLabels() const { return m_chart->d->model.group.seriesLabels; }

void ChartGroup::addSeriesLabel(const QString& text)
{
    m_chart->d->model.group.seriesLabels.append(text);
    m_chart->d->changed();
}

void ChartGroup::clearSeriesLabels()
{
    m_chart->d->model.group.seriesLabels.clear();
    m_chart->d->changed();
}

std::int64_t ChartGroup::dataBytes() const
{
    std::int64_t bytes = 0;
    for (const auto& s : m_chart->d->model.group.series)
        bytes += s.data.bytes();
    return bytes;
}

// ---------------------------------------------------------------------------------------------
// Series

namespace {

SeriesData& xStore(Chart::Impl& d, int index)
{
    // With a shared X the values of all series stand in series 1, so setX on series 3 moves that
    // point for every series.
    return d.model.group.dataLayout == DataLayout::SharedX ? d.seriesAt(1).data : d.seriesAt(index).data;
}

} // namespace

int Series::pointCount() const { return m_chart->d->seriesAt(m_index).data.count(); }

void Series::setPointCount(int count)
{
    require(count >= 0);
    m_chart->d->seriesAt(m_index).data.resize(count);
    m_chart->d->changed();
}

double Series::x(int point) const
{
    Chart::Impl& d = *m_chart->d;
    d.checkPoint(d.seriesAt(m_index), point);
    return pointX(d.model, m_index - 1, point - 1);
}

void Series::setX(int point, double x)
{
    Chart::Impl& d = *m_chart->d;
    d.checkPoint(d.seriesAt(m_index), point);
    SeriesData& store = xStore(d, m_index);
    // The first check was against this series. With a shared X the store is series 1, which may be
    // shorter: point 8 can exist in series 2 while series 1 has just 5 points.
    require(point <= store.count(), kSubscriptOutOfRange);
    store.setX(point - 1, x);
    d.changed();
}

double Series::y(int point) const
{
    const SeriesModel& s = m_chart->d->seriesAt(m_index);
    m_chart->d->checkPoint(s, point);
    return s.data.y(point - 1);
}

void Series::yInto(int first, int count, double* out) const
{
    // Nothing to copy is no error, and returning here keeps the check of the last point from
    // seeing a number before the first.
    if (count <= 0)
        return;
    const SeriesModel& s = m_chart->d->seriesAt(m_index);
    // Checking both ends covers all points between them, so the loop needs no checks. The caller
    // must provide room for count values at out.
    m_chart->d->checkPoint(s, first);
    m_chart->d->checkPoint(s, first + count - 1);
    for (int i = 0; i < count; ++i)
        out[i] = s.data.y(first - 1 + i);
}

LargeVector<double> Series::takeValues(size_t room)
{
    LargeVector<double> values = m_chart->d->seriesAt(m_index).data.take(room);
    m_chart->d->changed();
    return values;
}

void Series::setY(int point, double y)
{
    SeriesModel& s = m_chart->d->seriesAt(m_index);
    m_chart->d->checkPoint(s, point);
    s.data.setY(point - 1, y);
    m_chart->d->changed();
}

void Series::setValues(std::span<const double> ys, double firstX, double xStep)
{
    m_chart->d->seriesAt(m_index).data.assign(ys, firstX, xStep);
    m_chart->d->changed();
}

void Series::setValues(LargeVector<double>&& ys, double firstX, double xStep, std::string valuesKey)
{
    storeValues(m_chart->d->seriesAt(m_index).data, std::move(ys), firstX, xStep, std::move(valuesKey));
    m_chart->d->changed();
}

std::string Series::valuesKey() const { return m_chart->d->seriesAt(m_index).data.valuesKey(); }

void Series::setValues(std::span<const double> xs, std::span<const double> ys)
{
    // Points are pairs, so both lists must have the same length; two empty lists are accepted.
    require(xs.size() == ys.size());
    m_chart->d->seriesAt(m_index).data.assign(xs, ys);
    m_chart->d->changed();
}

int Series::displayState() const { return m_chart->d->seriesAt(m_index).displayState; }

void Series::setDisplayState(int state)
{
    // The test relies on the states being consecutive numbers from Shown to Excluded.
    require(state >= DisplayState::Shown && state <= DisplayState::Excluded);
    assign(*m_chart->d, m_chart->d->seriesAt(m_index).displayState, state);
}

bool Series::countsForAxes() const { return m_chart->d->seriesAt(m_index).countsForAxes; }

void Series::setCountsForAxes(bool counts) { assign(*m_chart->d, m_chart->d->seriesAt(m_index).countsForAxes, counts); }

SeriesStyle Series::style() const { return m_chart->d->seriesAt(m_index).style; }

void Series::setStyle(const SeriesStyle& style)
{
    // Both parts are checked before either is stored. A line is at least 1 pixel wide, while a
    // symbol may have size 0.
    require(style.line.width >= 1 && style.symbol.size >= 0);
    assign(*m_chart->d, m_chart->d->seriesAt(m_index).style, style);
}

LineStyle Series::line() const { return style().line; }

void Series::setLine(const LineStyle& line)
{
    require(line.width >= 1);
    assign(*m_chart->d, m_chart->d->seriesAt(m_index).style.line, line);
}

void Series::setLinePattern(int pattern)
{
    assign(*m_chart->d, m_chart->d->seriesAt(m_index).style.line.pattern, pattern);
}

void Series::setLineColor(Rgb color)
{
    assign(*m_chart->d, m_chart->d->seriesAt(m_index).style.line.color, color);
}

void Series::setLineWidth(int width)
{
    require(width >= 1);
    assign(*m_chart->d, m_chart->d->seriesAt(m_index).style.line.width, width);
}

SymbolStyle Series::symbol() const { return style().symbol; }

void Series::setSymbol(const SymbolStyle& symbol)
{
    require(symbol.size >= 0);
    assign(*m_chart->d, m_chart->d->seriesAt(m_index).style.symbol, symbol);
}

QString Series::symbolPicture() const
{
    return m_chart->d->seriesAt(m_index).symbolPicture;
}

void Series::setSymbolPicture(const QString& path)
{
    assign(*m_chart->d, m_chart->d->seriesAt(m_index).symbolPicture, path);
}

void Series::setSymbolShape(int shape)
{
    assign(*m_chart->d, m_chart->d->seriesAt(m_index).style.symbol.shape, shape);
}

void Series::setSymbolColor(Rgb color)
{
    assign(*m_chart->d, m_chart->d->seriesAt(m_index).style.symbol.color, color);
}

void Series::setSymbolSize(int size)
{
    require(size >= 0);
    assign(*m_chart->d, m_chart->d->seriesAt(m_index).style.symbol.size, size);
}

FillStyle Series::fill() const { return style().fill; }

void Series::setFill(const FillStyle& fill)
{
    assign(*m_chart->d, m_chart->d->seriesAt(m_index).style.fill, fill);
}

void Series::setFillPattern(int pattern)
{
    assign(*m_chart->d, m_chart->d->seriesAt(m_index).style.fill.pattern, pattern);
}

PointStyle Series::pointStyle(int point) const
{
    const auto& styles = m_chart->d->seriesAt(m_index).pointStyles;
    const auto it = styles.find(point);
    // Styles are stored only for points that have one, under their number from 1. For the others
    // an empty style comes back, and nothing is added to the map.
    return it == styles.end() ? PointStyle{} : it->second;
}

void Series::setPointStyle(int point, const PointStyle& style)
{
    // Only the lower bound is checked, so a style can be given to a point number the series does
    // not reach yet.
    require(point >= 1, kSubscriptOutOfRange);
    require(!style.symbolSize || *style.symbolSize >= 0);
    auto& styles = m_chart->d->seriesAt(m_index).pointStyles;
    // An empty style is removed instead of stored. The map then holds only points that differ from
    // their series, which hasPointStyles relies on.
    if (style.isEmpty())
        styles.erase(point);
    else
        styles[point] = style;
    m_chart->d->changed();
}

namespace {

// Changes one part of a point style through a function, keeping the others.
template <class F>
void changePointStyle(Series& series, int point, F change)
{
    // Reads the whole style, changes one part and writes it back through setPointStyle, so its
    // checks and its redraw apply to the single-part setters too.
    PointStyle style = series.pointStyle(point);
    change(style);
    series.setPointStyle(point, style);
}

} // namespace

void Series::setPointSymbolShape(int point, int shape)
{
    changePointStyle(*this, point, [&](PointStyle& s) { s.symbolShape = shape; });
}

void Series::setPointSymbolColor(int point, Rgb color)
{
    changePointStyle(*this, point, [&](PointStyle& s) { s.symbolColor = color; });
}

void Series::setPointSymbolSize(int point, int size)
{
    changePointStyle(*this, point, [&](PointStyle& s) { s.symbolSize = size; });
}

void Series::setPointLineColor(int point, Rgb color)
{
    changePointStyle(*this, point, [&](PointStyle& s) { s.lineColor = color; });
}

void Series::setPointFillPattern(int point, int pattern)
{
    changePointStyle(*this, point, [&](PointStyle& s) { s.fillPattern = pattern; });
}

void Series::removePointStyle(int point)
{
    // erase tells how many entries went; a point without a style of its own causes no redraw.
    if (m_chart->d->seriesAt(m_index).pointStyles.erase(point) > 0)
        m_chart->d->changed();
}

QString Series::label() const
{
    m_chart->d->seriesAt(m_index);
    const QStringList& labels = m_chart->d->model.group.seriesLabels;
    // The label list may be shorter than the series list; a series past its end has an empty
    // label. The seriesAt call above is there only to refuse a bad series number.
    return m_index <= labels.size() ? labels[m_index - 1] : QString();
}

void Series::setLabel(const QString& text)
{
    m_chart->d->seriesAt(m_index);
    QStringList& labels = m_chart->d->model.group.seriesLabels;
    // Fills the gap with empty texts so the label lands at its own number: labelling series 3 in
    // an empty list gives two empty entries and then the text.
    while (labels.size() < m_index)
        labels.append(QString());
    assign(*m_chart->d, labels[m_index - 1], text);
}

Statistics Series::statistics() const
{
    return m_chart->d->seriesAt(m_index).data.statistics();
}

bool Series::yRange(double& lo, double& hi) const
{
    return m_chart->d->seriesAt(m_index).data.yRange(lo, hi);
}

void Series::keepValues(const std::string& key, LargeVector<std::int32_t>&& codes, double scale, const Statistics& s) const
{
    m_chart->d->seriesAt(m_index).data.keepValues(key, std::move(codes), scale, s);
}

bool Series::keptValues(const std::string& key, KeptValues& kept) const
{
    const auto& data = m_chart->d->seriesAt(m_index).data;
    const std::optional<Statistics> statistics = data.keptValues(key);
    // The key names what the values were made from. When nothing is kept under it, the caller's
    // struct stays untouched.
    if (!statistics)
        return false;
    kept = {data.keptCodes(), data.keptScale(), *statistics};
    return true;
}

bool Series::holdsValues(int first, int count) const
{
    const SeriesModel& s = m_chart->d->seriesAt(m_index);
    double lo = 0.0, hi = 0.0;
    // The bounds are tested first, so yRangeOf sees only points that exist. It gets places from 0
    // with an exclusive end: first 1 and count 3 become 0 and 3.
    return count > 0 && first >= 1 && first - 1 + count <= s.data.count() && s.data.yRangeOf(first - 1, first - 1 + count, lo, hi);
}

std::pair<int, int> Series::pointRange(double xFrom, double xTo) const
{
    const Chart::Impl& d = *m_chart->d;
    const int n = d.seriesAt(m_index).data.count();
    // The two limits may come in either order.
    const double lo = std::min(xFrom, xTo), hi = std::max(xFrom, xTo);
    const SeriesData& xs = xSource(d.model, m_index - 1);
    int first = 0, last = -1;
    // Ascending x values allow a search by halves. The X source can be another series, so it must
    // also reach as far as this one. For x 0, 1, 2, 3, 4 and the range 1.5 to 3.2 the answer is
    // points 3 to 4.
    if (xs.xAscending() && xs.count() >= n) {
        first = xs.lowerBound(lo);
        // A shared X source may hold more points than this series, so the end is cut to the
        // series' own last point.
        last = std::min(xs.upperBoundLast(hi), n - 1);
    } else {
        // Unordered values are scanned in full and give the first and last hit, so points between
        // them may lie outside the range: x 1, 9, 2 with 0 to 3 gives 1 to 3. Starting first at n
        // and last at -1 leaves them crossed when nothing is hit.
        first = n;
        for (int i = 0; i < n; ++i) {
            const double x = xs.x(i);
            if (x >= lo && x <= hi) {
                first = std::min(first, i);
                last = i;
            }
        }
    }
    // Also catches a range that falls into the gap between two neighbouring points, where both
    // searches succeed but cross. Point numbers start at 1, so {0, 0} cannot be mistaken for a
    // point.
    if (first > last)
        return {0, 0};
    return {first + 1, last + 1};
}

int Series::nearestPoint(double x) const
{
    const Chart::Impl& d = *m_chart->d;
    const int n = d.seriesAt(m_index).data.count();
    if (n == 0)
        return 0;
    const SeriesData& xs = xSource(d.model, m_index - 1);
    int best = 0;
    if (xs.xAscending() && xs.count() >= n) {
        // lowerBound gives the first point not below x; for an x past the end it is cut back to
        // the last point.
        const int i = std::min(xs.lowerBound(x), n - 1);
        best = i;
        // Only this point and the one before it can be nearest. At equal distance the earlier one
        // wins, as in the scan below: with x 0, 1, 2 and 1.5 asked for, point 2 is the answer.
        if (i > 0 && std::fabs(xs.x(i - 1) - x) <= std::fabs(xs.x(i) - x))
            best = i - 1;
    } else {
        for (int i = 1; i < n; ++i) {
            if (std::fabs(xs.x(i) - x) < std::fabs(xs.x(best) - x))
                best = i;
        }
    }
    return best + 1;
}

DataIndexHit Series::nearestPoint(QPoint pixel, int focus) const
{
    m_chart->d->seriesAt(m_index);
    DataIndexHit hit = nearestInSeries(m_chart->d->model, m_chart->d->view->projection(), m_index - 1, pixel, focus);
    hit.region = m_chart->regionAt(pixel);
    return hit;
}

std::optional<QPointF> Series::pixelOf(int point) const
{
    Chart::Impl& d = *m_chart->d;
    d.checkPoint(d.seriesAt(m_index), point);
    return m_chart->dataToPixel(pointX(d.model, m_index - 1, point - 1), y(point));
}

// ---------------------------------------------------------------------------------------------
// Axis

namespace {

AxisModel& axisModel(Chart::Impl& d, AxisId id) { return d.model.axes[int(id)]; }

} // namespace

double Axis::min() const
{
    const AxisModel& a = axisModel(*m_chart->d, m_id);
    // An automatic limit is the one the view worked out for its scale; a fixed one comes back
    // exactly as it was set.
    return a.minAuto ? m_chart->d->view->scale(m_id).range.lo : a.min;
}

void Axis::setMin(double value) noexcept
{
    AxisModel& a = axisModel(*m_chart->d, m_id);
    // Value and flag change together, so this does not go through assign: the number may equal the
    // stored one while the limit is still automatic. It is not compared with the maximum here, so
    // the two can be set in either order.
    a.min = value;
    a.minAuto = false;
    m_chart->d->changed();
}

bool Axis::isMinAutomatic() const noexcept { return axisModel(*m_chart->d, m_id).minAuto; }
// Switching the automatic off does not take over the limit shown at the moment; the value last
// stored applies again. Use setMin to fix a particular limit.
void Axis::setMinAutomatic(bool automatic) noexcept { assign(*m_chart->d, axisModel(*m_chart->d, m_id).minAuto, automatic); }

double Axis::max() const
{
    const AxisModel& a = axisModel(*m_chart->d, m_id);
    return a.maxAuto ? m_chart->d->view->scale(m_id).range.hi : a.max;
}

void Axis::setMax(double value) noexcept
{
    AxisModel& a = axisModel(*m_chart->d, m_id);
    a.max = value;
    a.maxAuto = false;
    m_chart->d->changed();
}

bool Axis::isMaxAutomatic() const noexcept { return axisModel(*m_chart->d, m_id).maxAuto; }
void Axis::setMaxAutomatic(bool automatic) noexcept { assign(*m_chart->d, axisModel(*m_chart->d, m_id).maxAuto, automatic); }
bool Axis::isReversed() const noexcept { return axisModel(*m_chart->d, m_id).reversed; }
void Axis::setReversed(bool reversed) noexcept { assign(*m_chart->d, axisModel(*m_chart->d, m_id).reversed, reversed); }
bool Axis::isLogarithmic() const noexcept { return axisModel(*m_chart->d, m_id).logarithmic; }
void Axis::setLogarithmic(bool logarithmic) noexcept { assign(*m_chart->d, axisModel(*m_chart->d, m_id).logarithmic, logarithmic); }
bool Axis::isShown() const noexcept { return axisModel(*m_chart->d, m_id).shown; }
void Axis::setShown(bool shown) noexcept { assign(*m_chart->d, axisModel(*m_chart->d, m_id).shown, shown); }

double Axis::labelInterval() const
{
    const AxisModel& a = axisModel(*m_chart->d, m_id);
    return a.labelIntervalAuto ? m_chart->d->view->scale(m_id).interval : a.labelInterval;
}

void Axis::setLabelInterval(double interval)
{
    // Zero, negative values and NaN are all refused, as none of them is greater than 0.
    require(interval > 0);
    AxisModel& a = axisModel(*m_chart->d, m_id);
    a.labelInterval = interval;
    a.labelIntervalAuto = false;
    m_chart->d->changed();
}

bool Axis::isLabelIntervalAutomatic() const noexcept { return axisModel(*m_chart->d, m_id).labelIntervalAuto; }

double Axis::leastLabelInterval() const { return m_chart->d->view->scale(m_id).least; }

std::vector<AxisText> Axis::texts() const { return m_chart->d->view->texts(m_id); }

void Axis::setLabelIntervalAutomatic(bool automatic) noexcept
{
    assign(*m_chart->d, axisModel(*m_chart->d, m_id).labelIntervalAuto, automatic);
}

double Axis::subGridInterval() const noexcept { return axisModel(*m_chart->d, m_id).subGridInterval; }

void Axis::setSubGridInterval(double interval)
{
    require(interval >= 0);
    AxisModel& a = axisModel(*m_chart->d, m_id);
    a.subGridInterval = interval;
    a.subGridIntervalAuto = false;
    m_chart->d->changed();
}

bool Axis::isSubGridIntervalAutomatic() const noexcept { return axisModel(*m_chart->d, m_id).subGridIntervalAuto; }

void Axis::setSubGridIntervalAutomatic(bool automatic) noexcept
{
    assign(*m_chart->d, axisModel(*m_chart->d, m_id).subGridIntervalAuto, automatic);
}

int Axis::annotationMethod() const noexcept { return axisModel(*m_chart->d, m_id).annotationMethod; }
void Axis::setAnnotationMethod(int method) noexcept { assign(*m_chart->d, axisModel(*m_chart->d, m_id).annotationMethod, method); }
std::vector<ValueLabel> Axis::valueLabels() const { return axisModel(*m_chart->d, m_id).valueLabels; }

void Axis::addValueLabel(double position, const QString& text)
{
    // Labels are appended in the order of the calls; a second one at the same position is added
    // and does not replace the first.
    axisModel(*m_chart->d, m_id).valueLabels.push_back({position, text});
    m_chart->d->changed();
}

void Axis::clearValueLabels()
{
    axisModel(*m_chart->d, m_id).valueLabels.clear();
    m_chart->d->changed();
}

Rgb Axis::valueLabelColor() const noexcept { return axisModel(*m_chart->d, m_id).valueLabelColor; }
void Axis::setValueLabelColor(Rgb color) noexcept { assign(*m_chart->d, axisModel(*m_chart->d, m_id).valueLabelColor, color); }
Grid Axis::majorGrid() const { return axisModel(*m_chart->d, m_id).majorGrid; }

void Axis::setMajorGrid(const Grid& grid)
{
    require(grid.spacing >= 0 && grid.line.width >= 0);
    assign(*m_chart->d, axisModel(*m_chart->d, m_id).majorGrid, grid);
}

double Axis::majorGridSpacing() const
{
    const Grid& g = axisModel(*m_chart->d, m_id).majorGrid;
    // While automatic, the grid follows the label interval, which may itself be automatic and then
    // comes from the view's scale.
    return g.spacingAutomatic ? labelInterval() : g.spacing;
}

void Axis::setMajorGridSpacing(double spacing)
{
    require(spacing >= 0);
    Grid& g = axisModel(*m_chart->d, m_id).majorGrid;
    g.spacing = spacing;
    // A spacing given alone switches the automatic off. setMajorGrid instead takes the flag from
    // the Grid it is given.
    g.spacingAutomatic = false;
    m_chart->d->changed();
}

QString Axis::title() const noexcept { return axisModel(*m_chart->d, m_id).title; }
void Axis::setTitle(const QString& text) noexcept { assign(*m_chart->d, axisModel(*m_chart->d, m_id).title, text); }
int Axis::titleRotation() const noexcept { return axisModel(*m_chart->d, m_id).titleRotation; }
void Axis::setTitleRotation(int rotation) noexcept { assign(*m_chart->d, axisModel(*m_chart->d, m_id).titleRotation, rotation); }
QFont Axis::titleFont() const { return axisModel(*m_chart->d, m_id).titleFont; }
void Axis::setTitleFont(const QFont& font) noexcept { assign(*m_chart->d, axisModel(*m_chart->d, m_id).titleFont, font); }
QFont Axis::labelFont() const { return axisModel(*m_chart->d, m_id).labelFont; }
void Axis::setLabelFont(const QFont& font) noexcept { assign(*m_chart->d, axisModel(*m_chart->d, m_id).labelFont, font); }
double Axis::labelRotationAngle() const { return axisModel(*m_chart->d, m_id).labelRotationAngle; }

void Axis::setLabelRotationAngle(double degrees)
{
    require(degrees >= -90 && degrees <= 90);
    assign(*m_chart->d, axisModel(*m_chart->d, m_id).labelRotationAngle, degrees);
}

Rgb Axis::lineColor() const noexcept { return axisModel(*m_chart->d, m_id).lineColor; }
void Axis::setLineColor(Rgb color) noexcept { assign(*m_chart->d, axisModel(*m_chart->d, m_id).lineColor, color); }
int Axis::tickLength() const noexcept { return axisModel(*m_chart->d, m_id).tickLength; }

void Axis::setTickLength(int pixels)
{
    require(pixels >= 0);
    assign(*m_chart->d, axisModel(*m_chart->d, m_id).tickLength, pixels);
}

int Axis::precision() const noexcept { return axisModel(*m_chart->d, m_id).precision; }

void Axis::setPrecision(int digits)
{
    // The upper bound equals kMostFixedDecimals, the most decimals the value axes write in fixed
    // form.
    require(digits >= 0 && digits <= 15);
    AxisModel& a = axisModel(*m_chart->d, m_id);
    a.precision = digits;
    a.precisionAuto = false;
    m_chart->d->changed();
}

bool Axis::isPrecisionAutomatic() const noexcept { return axisModel(*m_chart->d, m_id).precisionAuto; }
void Axis::setPrecisionAutomatic(bool automatic) noexcept { assign(*m_chart->d, axisModel(*m_chart->d, m_id).precisionAuto, automatic); }
int Axis::numberFormat() const noexcept { return axisModel(*m_chart->d, m_id).numberFormat; }
void Axis::setNumberFormat(int kind) noexcept { assign(*m_chart->d, axisModel(*m_chart->d, m_id).numberFormat, kind); }
QString Axis::formatText() const noexcept { return axisModel(*m_chart->d, m_id).formatText; }
bool Axis::isExponentLabels() const noexcept { return axisModel(*m_chart->d, m_id).exponentLabels; }
void Axis::setExponentLabels(bool on) noexcept { assign(*m_chart->d, axisModel(*m_chart->d, m_id).exponentLabels, on); }
void Axis::setFormatText(const QString& pattern) noexcept { assign(*m_chart->d, axisModel(*m_chart->d, m_id).formatText, pattern); }
double Axis::startAngle() const noexcept { return axisModel(*m_chart->d, m_id).startAngle; }
void Axis::setStartAngle(double degrees) noexcept { assign(*m_chart->d, axisModel(*m_chart->d, m_id).startAngle, degrees); }
int Axis::styleCode() const noexcept { return axisModel(*m_chart->d, m_id).styleCode; }
// Only stored, with no redraw, and the same goes for originPlacement, percent and intervalMode
// below.
void Axis::setStyleCode(int code) noexcept { axisModel(*m_chart->d, m_id).styleCode = code; }
int Axis::originPlacement() const noexcept { return axisModel(*m_chart->d, m_id).originPlacement; }
void Axis::setOriginPlacement(int code) noexcept { axisModel(*m_chart->d, m_id).originPlacement = code; }
bool Axis::isPercent() const noexcept { return axisModel(*m_chart->d, m_id).percent; }
void Axis::setPercent(bool percent) noexcept { axisModel(*m_chart->d, m_id).percent = percent; }
int Axis::intervalMode() const noexcept { return axisModel(*m_chart->d, m_id).intervalMode; }
void Axis::setIntervalMode(int mode) noexcept { axisModel(*m_chart->d, m_id).intervalMode = mode; }

// ---------------------------------------------------------------------------------------------
// CursorMarker

namespace {

// Index 0 is the X marker and 1 the Y marker, as findMarker hands them out.
MarkerModel& markerModel(Chart::Impl& d, int index) { return d.model.markers[index]; }

template <class T, class V>
void assignOverlay(Chart::Impl& d, T& field, const V& value)
{
    // Markers lie over the series, so moving one redraws just the overlay, however many points are
    // plotted.
    assignThen<&Chart::Impl::overlayChanged>(d, field, value);
}

} // namespace

bool CursorMarker::isShown() const noexcept { return markerModel(*m_chart->d, m_index).shown; }
void CursorMarker::setShown(bool shown) noexcept { assignOverlay(*m_chart->d, markerModel(*m_chart->d, m_index).shown, shown); }
double CursorMarker::value() const noexcept { return markerModel(*m_chart->d, m_index).value; }
void CursorMarker::setValue(double value) noexcept { assignOverlay(*m_chart->d, markerModel(*m_chart->d, m_index).value, value); }
int CursorMarker::placement() const noexcept { return markerModel(*m_chart->d, m_index).placement; }
void CursorMarker::setPlacement(int code) noexcept { markerModel(*m_chart->d, m_index).placement = code; }
LineStyle CursorMarker::line() const { return markerModel(*m_chart->d, m_index).line; }

void CursorMarker::setLine(const LineStyle& line)
{
    require(line.width >= 0);
    assignOverlay(*m_chart->d, markerModel(*m_chart->d, m_index).line, line);
}

// ---------------------------------------------------------------------------------------------
// ChartLabel

namespace {

LabelModel& labelModel(Chart::Impl& d, int id, std::size_t& at)
{
    // The handle remembers where its label stood last time. The id is compared before that place
    // is used, because removing an earlier label shifts the ones behind it.
    if (at < d.model.labels.size() && d.model.labels[at].id == id)
        return d.model.labels[at];
    LabelModel& label = d.labelById(id);
    // The labels lie in one block of memory, so the distance from its start is the place to
    // remember. A label that stood at 4 and moved to 3 is looked up once by id and found directly
    // from then on.
    at = std::size_t(&label - d.model.labels.data());
    return label;
}

} // namespace

bool ChartLabel::isValid() const { return m_chart->d->labelPosition(m_id) > 0; }

int ChartLabel::position() const
{
    const int pos = m_chart->d->labelPosition(m_id);
    require(pos > 0, kSubscriptOutOfRange);
    return pos;
}

QString ChartLabel::name() const { return labelModel(*m_chart->d, m_id, m_at).name; }
void ChartLabel::setName(const QString& name) { labelModel(*m_chart->d, m_id, m_at).name = name; }
QString ChartLabel::text() const { return labelModel(*m_chart->d, m_id, m_at).text; }
void ChartLabel::setText(const QString& text)
{
    LabelModel& label = labelModel(*m_chart->d, m_id, m_at);
    assignLabelLook(*m_chart->d, label, label.text, text);
}
bool ChartLabel::isBatched() const { return labelModel(*m_chart->d, m_id, m_at).batched; }
void ChartLabel::setBatched(bool batched) { assignLabel(*m_chart->d, labelModel(*m_chart->d, m_id, m_at).batched, batched); }
int ChartLabel::attachMethod() const { return labelModel(*m_chart->d, m_id, m_at).attachMethod; }

void ChartLabel::setAttachMethod(int method)
{
    // Relies on the methods being consecutive numbers from Pixel to DataCoord.
    require(method >= AttachMethod::Pixel && method <= AttachMethod::DataCoord);
    assignLabel(*m_chart->d, labelModel(*m_chart->d, m_id, m_at).attachMethod, method);
}

int ChartLabel::attachSeries() const { return labelModel(*m_chart->d, m_id, m_at).attachSeries; }
void ChartLabel::setAttachSeries(int series) { assignLabel(*m_chart->d, labelModel(*m_chart->d, m_id, m_at).attachSeries, series); }
int ChartLabel::attachPoint() const { return labelModel(*m_chart->d, m_id, m_at).attachPoint; }
void ChartLabel::setAttachPoint(int point) { assignLabel(*m_chart->d, labelModel(*m_chart->d, m_id, m_at).attachPoint, point); }

void ChartLabel::setAttachDataIndex(int series, int point)
{
    // Two separate changes, but labelsChanged merges their draws into one. Neither number is
    // checked against the series that exist now.
    setAttachSeries(series);
    setAttachPoint(point);
}

double ChartLabel::attachX() const { return labelModel(*m_chart->d, m_id, m_at).attachX; }
void ChartLabel::setAttachX(double x) { assignLabel(*m_chart->d, labelModel(*m_chart->d, m_id, m_at).attachX, x); }
double ChartLabel::attachY() const { return labelModel(*m_chart->d, m_id, m_at).attachY; }
void ChartLabel::setAttachY(double y) { assignLabel(*m_chart->d, labelModel(*m_chart->d, m_id, m_at).attachY, y); }

void ChartLabel::setAttachDataCoord(double x, double y)
{
    setAttachX(x);
    setAttachY(y);
}

QPoint ChartLabel::attachPixel() const { return labelModel(*m_chart->d, m_id, m_at).attachPixel; }
void ChartLabel::setAttachPixel(QPoint pixel) { assignLabel(*m_chart->d, labelModel(*m_chart->d, m_id, m_at).attachPixel, pixel); }
int ChartLabel::anchor() const { return labelModel(*m_chart->d, m_id, m_at).anchor; }
void ChartLabel::setAnchor(int anchor) { assignLabel(*m_chart->d, labelModel(*m_chart->d, m_id, m_at).anchor, anchor); }
int ChartLabel::offset() const { return labelModel(*m_chart->d, m_id, m_at).offset; }
void ChartLabel::setOffset(int pixels) { assignLabel(*m_chart->d, labelModel(*m_chart->d, m_id, m_at).offset, pixels); }
bool ChartLabel::isConnected() const { return labelModel(*m_chart->d, m_id, m_at).connected; }
void ChartLabel::setConnected(bool connected) { assignLabel(*m_chart->d, labelModel(*m_chart->d, m_id, m_at).connected, connected); }
Border ChartLabel::border() const { return labelModel(*m_chart->d, m_id, m_at).border; }

void ChartLabel::setBorder(const Border& border)
{
    require(border.width >= 0);
    LabelModel& label = labelModel(*m_chart->d, m_id, m_at);
    assignLabelLook(*m_chart->d, label, label.border, border);
}

Rgb ChartLabel::background() const { return labelModel(*m_chart->d, m_id, m_at).background; }
void ChartLabel::setBackground(Rgb color) { assignLabel(*m_chart->d, labelModel(*m_chart->d, m_id, m_at).background, color); }
Rgb ChartLabel::foreground() const { return labelModel(*m_chart->d, m_id, m_at).foreground; }
void ChartLabel::setForeground(Rgb color) { assignLabel(*m_chart->d, labelModel(*m_chart->d, m_id, m_at).foreground, color); }
QFont ChartLabel::font() const { return labelModel(*m_chart->d, m_id, m_at).font; }
void ChartLabel::setFont(const QFont& font)
{
    LabelModel& label = labelModel(*m_chart->d, m_id, m_at);
    assignLabelLook(*m_chart->d, label, label.font, font);
}
int ChartLabel::rotation() const { return labelModel(*m_chart->d, m_id, m_at).rotation; }
void ChartLabel::setRotation(int rotation)
{
    LabelModel& label = labelModel(*m_chart->d, m_id, m_at);
    assignLabelLook(*m_chart->d, label, label.rotation, rotation);
}
bool ChartLabel::isShown() const { return labelModel(*m_chart->d, m_id, m_at).shown; }
void ChartLabel::setShown(bool shown) { assignLabel(*m_chart->d, labelModel(*m_chart->d, m_id, m_at).shown, shown); }

QRect ChartLabel::location() const
{
    const LabelModel& label = labelModel(*m_chart->d, m_id, m_at);
    // A label's place can depend on the projection and thus on the axis limits, so the layout is
    // brought up to date before the rectangle is asked for.
    m_chart->d->view->prepare();
    return m_chart->d->view->labelRect(label);
}

QSize ChartLabel::size() const
{
    QSize size;
    const LabelModel& label = labelModel(*m_chart->d, m_id, m_at);
    m_chart->d->view->prepare();
    m_chart->d->view->labelRect(label, &size);
    return size;
}

// ---------------------------------------------------------------------------------------------
// ChartLabels

int ChartLabels::count() const noexcept { return int(m_chart->d->model.labels.size()); }

ChartLabel ChartLabels::item(int position) const
{
    require(position >= 1 && position <= count(), kSubscriptOutOfRange);
    // The handle is tied to the id; the position is merely a first guess. It keeps meaning the
    // same label after others before it have been removed.
    return ChartLabel(m_chart, m_chart->d->model.labels[size_t(position - 1)].id, size_t(position - 1));
}

std::optional<ChartLabel> ChartLabels::find(int position) const noexcept
{
    if (position < 1 || position > count())
        return std::nullopt;
    return ChartLabel(m_chart, m_chart->d->model.labels[size_t(position - 1)].id, size_t(position - 1));
}

std::optional<ChartLabel> ChartLabels::find(const QString& name) const
{
    // Names need not be unique: the first label in list order is returned. The comparison is
    // exact, including case, unlike that of axis names.
    for (const auto& l : m_chart->d->model.labels) {
        if (l.name == name)
            return ChartLabel(m_chart, l.id);
    }
    return std::nullopt;
}

std::optional<ChartLabel> ChartLabels::findById(int id) const noexcept
{
    if (m_chart->d->labelPosition(id) == 0)
        return std::nullopt;
    return ChartLabel(m_chart, id);
}

std::vector<ChartLabels::Placed> ChartLabels::placed(const QString& name) const
{
    Chart::Impl& d = *m_chart->d;
    d.view->prepare();
    const Projection proj = d.view->projection();
    // Labels can hang on data points, so the answer depends on the values too; the stamps stand
    // for the values of each series without comparing them.
    std::vector<std::uint64_t> stamps;
    stamps.reserve(d.model.group.series.size());
    for (const auto& s : d.model.group.series)
        stamps.push_back(s.data.stamp());
    // The last answer is used again only if every item matches. One answer is kept, so calls that
    // alternate between two names work it out anew each time.
    if (const auto& k = d.placedKept; k && k->name == name && k->revision == d.labelsRevision &&
                                      sameProjection(k->proj, proj) && k->font == m_chart->font() &&
                                      k->dataLayout == d.model.group.dataLayout && k->stamps == stamps)
        return k->placed;
    d.placedKept.reset();
    std::vector<Placed> out;
    const auto& labels = d.model.labels;
    for (size_t i = 0; i < labels.size(); ++i) {
        const LabelModel& l = labels[i];
        if (l.name != name)
            continue;
        Placed& p = out.emplace_back();
        p.position = int(i) + 1;
        p.box = labelBox(d.model, l, proj, m_chart->font());
        p.anchor = l.anchor;
        p.offset = l.offset;
        // Only a label tied to data coordinates has such a pixel; for the others, and for a hole
        // in either coordinate, the field keeps its default.
        if (l.attachMethod == AttachMethod::DataCoord && !isHole(l.attachX) && !isHole(l.attachY))
            p.coordinatePixel = proj.toPixel(l.attachX, l.attachY);
    }
    d.placedKept = Chart::Impl::PlacedKept{name, d.labelsRevision, proj, m_chart->font(), d.model.group.dataLayout,
                                           std::move(stamps), out};
    return out;
}

ChartLabel ChartLabels::item(const QString& name) const
{
    const std::optional<ChartLabel> label = find(name);
    require(label.has_value(), kSubscriptOutOfRange);
    return *label;
}

// Labels are drawn on a layer of their own over the laid-out plot: adding or removing one
// draws that layer again, without laying the chart out.
ChartLabel ChartLabels::add()
{
    Chart::Impl& d = *m_chart->d;
    LabelModel label;
    // Ids count upwards and are not given out again after a removal, so a handle to a removed
    // label cannot end up at a newer one.
    label.id = d.model.nextLabelId++;
    label.font = m_chart->font();
    d.model.labels.push_back(label);
    // A valid index gets the new entry directly. A stale one is left alone, since its rebuild
    // takes in this label anyway.
    if (!d.labelSlotsStale)
        d.labelSlots[label.id] = d.model.labels.size() - 1;
    d.labelsChanged();
    return ChartLabel(m_chart, label.id);
}

void ChartLabels::remove(int position)
{
    require(position >= 1 && position <= count(), kSubscriptOutOfRange);
    Chart::Impl& d = *m_chart->d;
    auto& labels = d.model.labels;
    const size_t at = size_t(position - 1);
    // Must come before the erase, as the ids are read at their old places. Removing position 2 of
    // 5 moves the labels at places 2, 3 and 4 to 1, 2 and 3. A stale index is rebuilt later and
    // needs none of this.
    if (!d.labelSlotsStale) {
        d.labelSlots.erase(labels[at].id);
        for (size_t i = at + 1; i < labels.size(); ++i)
            d.labelSlots[labels[i].id] = i - 1;
    }
    labels.erase(labels.begin() + std::ptrdiff_t(at));
    d.labelsChanged();
}

int ChartLabels::removeIf(const std::function<bool(const ChartLabel&)>& which)
{
    Chart::Impl& d = *m_chart->d;
    auto& labels = d.model.labels;
    // Each label is asked while the list is whole, then the others close up in one pass.
    std::vector<char> drop(labels.size());
    // The function must not add or remove labels itself: drop has one entry for each label present
    // at the start.
    for (size_t i = 0; i < labels.size(); ++i)
        drop[i] = which(ChartLabel(m_chart, labels[i].id)) ? 1 : 0;
    size_t kept = 0;
    for (size_t i = 0; i < labels.size(); ++i) {
        if (drop[i])
            continue;
        // Nothing needs moving before the first gap. With A, B, C, D and B dropped, A stays, C
        // goes to place 1 and D to 2, and kept ends at 3.
        if (kept != i)
            labels[kept] = std::move(labels[i]);
        ++kept;
    }
    const int removed = int(labels.size() - kept);
    // With nothing dropped no label has moved, so the index stays valid and no draw is needed.
    if (removed == 0)
        return 0;
    labels.resize(kept);
    d.labelSlotsStale = true;
    d.labelsChanged();
    return removed;
}

void ChartLabels::clear()
{
    Chart::Impl& d = *m_chart->d;
    d.model.labels.clear();
    d.labelSlots.clear();
    // An empty index describes an empty list correctly, so it need not be rebuilt. nextLabelId is
    // left as it is, which keeps old handles from matching labels added later.
    d.labelSlotsStale = false;
    d.labelsChanged();
}

// ---------------------------------------------------------------------------------------------
// TextArea, Legend

namespace {

TextAreaModel& areaModel(Chart::Impl& d, int which)
{
    Model& m = d.model;
    // The legend is a text area with more properties, so the same TextArea methods serve it under
    // any number other than 0 and 1.
    return which == 0 ? m.header : which == 1 ? m.footer : static_cast<TextAreaModel&>(m.legend);
}

} // namespace

bool TextArea::isShown() const noexcept { return areaModel(*m_chart->d, m_which).shown; }
void TextArea::setShown(bool shown) noexcept { assign(*m_chart->d, areaModel(*m_chart->d, m_which).shown, shown); }
QString TextArea::text() const noexcept { return areaModel(*m_chart->d, m_which).text; }
void TextArea::setText(const QString& text) noexcept { assign(*m_chart->d, areaModel(*m_chart->d, m_which).text, text); }
QFont TextArea::font() const { return areaModel(*m_chart->d, m_which).font; }
void TextArea::setFont(const QFont& font) noexcept { assign(*m_chart->d, areaModel(*m_chart->d, m_which).font, font); }
Border TextArea::border() const { return areaModel(*m_chart->d, m_which).border; }

void TextArea::setBorder(const Border& border)
{
    require(border.width >= 0);
    assign(*m_chart->d, areaModel(*m_chart->d, m_which).border, border);
}

Rgb TextArea::background() const noexcept { return areaModel(*m_chart->d, m_which).background; }
void TextArea::setBackground(Rgb color) noexcept { assign(*m_chart->d, areaModel(*m_chart->d, m_which).background, color); }
Rgb TextArea::foreground() const noexcept { return areaModel(*m_chart->d, m_which).foreground; }
void TextArea::setForeground(Rgb color) noexcept { assign(*m_chart->d, areaModel(*m_chart->d, m_which).foreground, color); }

QRect TextArea::location() const
{
    // The places of header, footer and legend are results of the layout, so it must be current
    // before they are read.
    m_chart->d->view->prepare();
    const Areas& a = m_chart->d->view->areas();
    return m_which == 0 ? a.header : m_which == 1 ? a.footer : a.legend;
}

int Legend::anchor() const noexcept { return m_chart->d->model.legend.anchor; }
void Legend::setAnchor(int anchor) noexcept { assign(*m_chart->d, m_chart->d->model.legend.anchor, anchor); }
int Legend::orientation() const noexcept { return m_chart->d->model.legend.orientation; }
void Legend::setOrientation(int orientation) noexcept { assign(*m_chart->d, m_chart->d->model.legend.orientation, orientation); }

// ---------------------------------------------------------------------------------------------
// ChartArea

namespace {

ChartAreaModel& area(Chart::Impl& d) { return d.model.area; }

} // namespace

bool ChartArea::isInverted() const noexcept { return area(*m_chart->d).inverted; }
void ChartArea::setInverted(bool inverted) noexcept { assign(*m_chart->d, area(*m_chart->d).inverted, inverted); }
Border ChartArea::border() const { return area(*m_chart->d).border; }

void ChartArea::setBorder(const Border& border)
{
    require(border.width >= 0);
    assign(*m_chart->d, area(*m_chart->d).border, border);
}

Rgb ChartArea::background() const noexcept { return area(*m_chart->d).background; }
void ChartArea::setBackground(Rgb color) noexcept { assign(*m_chart->d, area(*m_chart->d).background, color); }
Rgb ChartArea::foreground() const noexcept { return area(*m_chart->d).foreground; }
void ChartArea::setForeground(Rgb color) noexcept { assign(*m_chart->d, area(*m_chart->d).foreground, color); }

QRect ChartArea::location() const
{
    m_chart->d->view->prepare();
    return m_chart->d->view->areas().chartArea;
}

void ChartArea::setLocation(const QRect& rect)
{
    require(rect.width() >= 0 && rect.height() >= 0);
    ChartAreaModel& a = area(*m_chart->d);
    // Place and flag are set together; even a rectangle equal to the stored one switches the
    // automatic placing off.
    a.location = rect;
    a.locationAuto = false;
    m_chart->d->changed();
}

bool ChartArea::isLocationAutomatic() const noexcept { return area(*m_chart->d).locationAuto; }
void ChartArea::setLocationAutomatic(bool automatic) noexcept { assign(*m_chart->d, area(*m_chart->d).locationAuto, automatic); }

int ChartArea::plotMargin(Side side) const
{
    m_chart->d->view->prepare();
    return m_chart->d->view->plotMargin(side);
}

void ChartArea::setPlotMargin(Side side, int pixels)
{
    require(pixels >= 0);
    ChartAreaModel& a = area(*m_chart->d);
    // Fixes the margin of this one side; the other sides keep their own value and flag.
    a.margins[int(side)] = pixels;
    a.marginsAuto[int(side)] = false;
    m_chart->d->changed();
}

bool ChartArea::isPlotMarginAutomatic(Side side) const noexcept { return area(*m_chart->d).marginsAuto[int(side)]; }

void ChartArea::setPlotMarginAutomatic(Side side, bool automatic)
{
    ChartAreaModel& a = area(*m_chart->d);
    // The order counts: plotMargin must be asked while the flag is still set, as it then reports
    // the margin the layout chose. If that is 42 pixels, 42 is stored before the flag goes and the
    // plot does not jump.
    if (!automatic && a.marginsAuto[int(side)]) {
        // Keeps the margin it has now.
        a.margins[int(side)] = plotMargin(side);
    }
    assign(*m_chart->d, a.marginsAuto[int(side)], automatic);
}

QRect ChartArea::plotRect() const
{
    m_chart->d->view->prepare();
    return m_chart->d->view->areas().plot;
}

Rgb ChartArea::plotBackground() const noexcept { return area(*m_chart->d).plotBackground; }
void ChartArea::setPlotBackground(Rgb color) noexcept { assign(*m_chart->d, area(*m_chart->d).plotBackground, color); }
QString ChartArea::pictureFile() const noexcept { return area(*m_chart->d).pictureFile; }
void ChartArea::setPictureFile(const QString& path) noexcept { assign(*m_chart->d, area(*m_chart->d).pictureFile, path); }
int ChartArea::pictureLayout() const noexcept { return area(*m_chart->d).pictureLayout; }
void ChartArea::setPictureLayout(int layout) noexcept { assign(*m_chart->d, area(*m_chart->d).pictureLayout, layout); }
bool ChartArea::isPictureShown() const noexcept { return area(*m_chart->d).pictureShown; }
void ChartArea::setPictureShown(bool shown) noexcept { assign(*m_chart->d, area(*m_chart->d).pictureShown, shown); }
int ChartArea::clusterWidth() const noexcept { return area(*m_chart->d).clusterWidth; }

void ChartArea::setClusterWidth(int percent)
{
    require(percent >= 1 && percent <= 100);
    assign(*m_chart->d, area(*m_chart->d).clusterWidth, percent);
}

int ChartArea::clusterOverlap() const noexcept { return area(*m_chart->d).clusterOverlap; }

void ChartArea::setClusterOverlap(int percent)
{
    // Negative values are accepted here, down to -100, unlike for the cluster width.
    require(percent >= -100 && percent <= 100);
    assign(*m_chart->d, area(*m_chart->d).clusterOverlap, percent);
}

int ChartArea::depth() const noexcept { return area(*m_chart->d).depth; }
// Depth, elevation and rotation are stored for reading back and ask for no redraw.
void ChartArea::setDepth(int depth) noexcept { area(*m_chart->d).depth = depth; }
int ChartArea::elevation() const noexcept { return area(*m_chart->d).elevation; }
void ChartArea::setElevation(int elevation) noexcept { area(*m_chart->d).elevation = elevation; }
int ChartArea::rotation() const noexcept { return area(*m_chart->d).rotation; }
void ChartArea::setRotation(int rotation) noexcept { area(*m_chart->d).rotation = rotation; }

} // namespace platform::chart
