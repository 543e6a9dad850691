// The mouse on the trend chart and the bar graph of a trend window.

#include "trendwindow/interaction/ChartMouse.h"

#include "trendwindow/graph/Overlays.h"

#include "datafiles/TrendSlot.h"
#include "datafiles/WindowTables.h"
#include "foundation/Language.h"
#include "platform/chart/Chart.h"
#include "platform/screen/Twips.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/ChannelValues.h"
#include "trendwindow/CirclePages.h"
#include "trendwindow/TimeConversions.h"
#include "trendwindow/TrendSession.h"
#include "trendwindow/TrendWindowApi.h"
#include "trendwindow/ValueTexts.h"
#include "trendwindow/graph/AlarmMatrix.h"
#include "trendwindow/graph/ViewSupport.h"
#include "trendwindow/interaction/ChartMouseState.h"
#include "trendwindow/interaction/ValueTipBox.h"
#include "trendwindow/interaction/ZoomState.h"

#include <QApplication>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace platform::chart;
using trendview::IgnoreFailure;
using trendview::RoundToInt32;

namespace {

// Turns mouse events on the trend chart (index 0) and the bar graph (index 1) into zoom bands,
// hover readings, a delayed value tip, markers, menus and view commands. A press on the trend
// chart can open a band and raise the zoom level; moves drag the band's end, and the release
// either shows the new level or lowers it again. With no button held, a move records the point and
// its time texts and starts a timer, and buildTip reads them once the timer fires. The band, click
// and tip state lives in the window's ChartMouseState, the levels in its ZoomState, so the
// handlers depend on each other's flags. While the chart runs its own zoom, mChartModifying holds
// the other handlers back.
constexpr int kNoBand = -1;
// A band raises the level before it is used, so refusing a press at 99 makes 99 the highest level
// a band can write.
constexpr int kFullHistory = 99;
constexpr Rgb kTipAlarm = rgb(255, 128, 128);
constexpr Rgb kTipNormal = rgb(128, 255, 128);
constexpr int kTipWidthTwips = 1460;
// "… more channels: %1": the tip's last line when the window cannot show every channel it lists.
constexpr int32_t kTextMoreChannels = 809;

// Does nothing when the chart has no marker named X, so callers need not check for it.
void showCursorLine(Chart& chart, bool shown)
{
    if (auto marker = chart.findMarker(QStringLiteral("X")))
        marker->setShown(shown);
}

// On an inverted chart area the time axis runs down the screen, so the band and lookup code swaps
// the roles of x and y.
bool vertical(Chart& chart)
{
    return chart.chartArea().isInverted();
}

// Normalized because a drag to the left or upwards puts the band's second corner before its first.
QRect bandRect(const std::array<int32_t, 4>& b)
{
    return QRect(QPoint(b[0], b[1]), QPoint(b[2], b[3])).normalized();
}

} // namespace

// Nulls become spaces before trimming, so those at the ends vanish while one inside the text stays
// as a space: "AB", null, "C", null gives "AB C".
QString TrimNulls(const QString& s)
{
    QString out = s;
    out.replace(QChar(0), QLatin1Char(' '));
    return out.trimmed();
}

ChartMouse::ChartMouse(TrendWindowApi& window) : QObject(&window.windowWidget()), m_window(window)
{
    Chart* charts[2] = {&window.trendChart(), &window.barGraph()};
    // The tip shares the trend chart's parent because buildTip places it in that parent's
    // coordinates, taken from the chart's geometry. The window widget stands in when the chart has
    // no parent.
    m_tip = new ValueTipBox(charts[0]->parentWidget() ? charts[0]->parentWidget() : &window.windowWidget());
    m_tip->setObjectName(QStringLiteral("txtToolTip"));
    m_tip->hide();
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    // One shot per rest of the pointer: armTip starts it again at each hover move, and buildTip
    // runs when it finally expires.
    m_timer->setSingleShot(true);
    m_timer->setInterval(kTipDelayMs);
    connect(m_timer, &QTimer::timeout, this, [this] { buildTip(); });

    // The index captured here is the chart number the handlers receive: 0 for the trend chart, 1
    // for the bar graph.
    for (int i = 0; i < 2; ++i) {
        Chart* c = charts[i];
        connect(c, &Chart::mousePressed, this, [this, i](QMouseEvent* e) { press(i, e); });
        connect(c, &Chart::mouseMoved, this, [this, i](QMouseEvent* e) { move(i, e); });
        connect(c, &Chart::mouseReleased, this, [this, i](QMouseEvent* e) { release(i, e); });
        connect(c, &Chart::mouseDoubleClicked, this, [this, i](QMouseEvent*) { doubleClick(i); });
        connect(c, &Chart::clicked, this, [this, i](QPoint p) { click(i, p); });
        connect(c, &Chart::mouseLeft, this, [this] { leave(); });
        connect(c, &Chart::modifyStarted, this, [this] { modifyStarted(); });
        connect(c, &Chart::modifyEnded, this, [this, i] { modifyEnded(i); });
    }
}

ChartMouse::~ChartMouse() = default;

Chart& ChartMouse::trend() const { return m_window.trendChart(); }
Chart& ChartMouse::bar() const { return m_window.barGraph(); }
bool ChartMouse::busy() const { return Slot(m_window.session().slotNumber()).gWinBusy; }
// While either marker mode is on, presses start no zoom band and a click in the chart area places
// the marker instead.
bool ChartMouse::placing() const { return m_window.mouse().mMarkerAMode || m_window.mouse().mMarkerBMode; }
int ChartMouse::channelCount() const { return Slot(m_window.session().slotNumber()).gChCount; }
int ChartMouse::scaleMode() const { return Slot(m_window.session().slotNumber()).gScaleSetting.ScaleMode; }

// ---------------------------------------------------------------------------------------------
// Press, move, release

void ChartMouse::press(int chart, QMouseEvent* event)
{
    ChartMouseState& m = m_window.mouse();
    if (m.mChartModifying || busy())
        return;
    const QPoint pixel = event->position().toPoint();
    const Qt::MouseButton button = event->button();
    // The right button is offered to the menu first; a press that opened it must not also start a
    // value band or repaint a bar.
    if (button == Qt::RightButton && rightClickDispatch(chart, pixel))
        return;
    if (chart == 1) {
        barClick(event);
        return;
    }
    // No bands while a marker is being placed or on a circular chart, and no value band in scale
    // mode 2. move and release repeat these tests, so the three must change together.
    if (placing() || trendview::IsCircular(trend()) || (button == Qt::RightButton && scaleMode() == 2))
        return;
    // Set by a double click and cleared by a later release, so no band opens in between.
    if (m.mDblClick)
        return;
    if (button == Qt::LeftButton)
        startTimeBand(pixel);
    else if (button == Qt::RightButton)
        startValueBand(pixel);
}

// Returns true when the press opened the menu and is used up. The menu comes for a press outside
// every region or in the chart area but outside the plot; on the trend chart the second case also
// needs that no band is open.
bool ChartMouse::rightClickDispatch(int chart, QPoint pixel)
{
    ChartMouseState& m = m_window.mouse();
    m.mChartMouseFlag = true;
    m.mDownPos = pixel;
    Chart& c = chart == 0 ? trend() : bar();
    const int region = c.regionAt(pixel);
    bool popup = region == Region::None;
    if (region == Region::ChartArea) {
        const bool outside = !c.chartArea().plotRect().contains(pixel);
        if (chart == 1)
            popup = outside;
        else if (m.mDragButton == 0 && outside) {
            // Clears what an earlier band left in the corners, so that later moves and releases
            // find no band to continue.
            m.mRubberBand = {kNoBand, kNoBand, kNoBand, kNoBand};
            popup = true;
        }
    }
    if (!popup)
        return false;
    // Also stops the timer, so a tip already on its way does not appear while the menu is up.
    hideTip();
    m_window.showChartMenu(int16_t(chart));
    // The menu took the release of the button: the chart goes on following the pointer.
    m.mChartMouseFlag = true;
    return true;
}

// The checks shared by both kinds of band. It opens nothing itself; the caller goes on to find the
// data point and calls openBand only when there is one.
bool ChartMouse::bandMayStart(QPoint pixel, bool inArea)
{
    ChartMouseState& m = m_window.mouse();
    ZoomState& z = m_window.zoom();
    m.mDownPos = pixel;
    // A press outside the plot (or outside every area) starts nothing and leaves no band.
    if (!inArea || !trend().chartArea().plotRect().contains(pixel)) {
        m.mRubberBand = {kNoBand, kNoBand, kNoBand, kNoBand};
        m.mDragButton = 0;
        return false;
    }
    if (z.mZoomLevel >= kFullHistory) {
        // With this flag set, moves with a button held count as plain hovering and the release
        // goes down the path that drops bands.
        z.mZoomFull = true;
        QApplication::beep();
        m.mDragButton = 0;
        return false;
    }
    return true;
}

// Raises the zoom level at once, so the caller must store its start value under the new level
// afterwards: from level 2, the start goes to entry 3. Whoever ends the band has to show that
// level or lower it again.
void ChartMouse::openBand(int16_t button, const std::array<int32_t, 4>& band)
{
    ChartMouseState& m = m_window.mouse();
    m.mDragButton = button;
    m.mRubberBand = band;
    ++m_window.zoom().mZoomLevel;
    showCursorLine(trend(), false);
    hideTip();
    showBand();
}

void ChartMouse::startTimeBand(QPoint pixel)
{
    ChartMouseState& m = m_window.mouse();
    // A value band is already open; pressing the left button as well must not raise the level a
    // second time.
    if (m.mDragButton == 2)
        return;
    const int region = trend().regionAt(pixel);
    // A press outside every region clears the flag: moves are then ignored, and the next release
    // does nothing but set it again.
    m.mChartMouseFlag = region != Region::None;
    if (!bandMayStart(pixel, region != Region::None))
        return;
    const QRect plot = trend().chartArea().plotRect();
    // Only the position along the time axis comes from the pointer; the other coordinate is pinned
    // to the plot's edge. The search covers the channel series 1 to channelCount().
    const DataIndexHit hit = trend().dataIndexAt(vertical(trend()) ? QPoint(plot.left(), pixel.y())
                                                                   : QPoint(pixel.x(), plot.top() + 1),
                                                 Focus::X, 1, channelCount());
    if (hit.point < 1)
        return; // no data under the press: no band
    // The band starts without extent along the time axis: a press at x = 120 on an upright chart
    // gives both corners x = 120, and dragBand then moves the second one.
    openBand(1, vertical(trend()) ? std::array<int32_t, 4>{plot.left(), pixel.y(), plot.right(), pixel.y()}
                                  : std::array<int32_t, 4>{pixel.x(), plot.top() + 1, pixel.x(), plot.bottom() - 1});
    ZoomState& z = m_window.zoom();
    // Uses the level openBand has just raised. The drawn point is scaled by mPointFactor, so point
    // 25 with a factor of 4 is stored as 100; endTimeBand scales the other end the same way.
    z.mZoomHistory[size_t(z.mZoomLevel)][1] = z.mPointFactor * hit.point;
}

// Unlike the time band it makes no region test and leaves mChartMouseFlag alone, since
// rightClickDispatch has already set the flag for this press.
void ChartMouse::startValueBand(QPoint pixel)
{
    if (m_window.mouse().mDragButton == 1 || !bandMayStart(pixel, true))
        return;
    const QRect plot = trend().chartArea().plotRect();
    const DataIndexHit hit = trend().dataIndexAt(vertical(trend()) ? QPoint(pixel.x(), plot.top() + 1)
                                                                   : QPoint(plot.left(), pixel.y()),
                                                 Focus::Y, 1, channelCount());
    if (hit.point < 1)
        return;
    openBand(2, vertical(trend()) ? std::array<int32_t, 4>{pixel.x(), plot.top() + 1, pixel.x(), plot.bottom() - 1}
                                  : std::array<int32_t, 4>{plot.left(), pixel.y(), plot.right(), pixel.y()});
    ZoomState& z = m_window.zoom();
    // The start is the value of the sample found, not the pixel's own position on the axis, so a
    // value band runs from one sample value to another.
    z.mZoomY[size_t(z.mZoomLevel)][1] = trend().chartGroup().series(hit.series).y(hit.point);
}

void ChartMouse::showBand()
{
    const auto& b = m_window.mouse().mRubberBand;
    // An empty rectangle takes the band off the screen. A first corner of kNoBand means no band,
    // even with a drag button recorded.
    trend().setRubberBand(m_window.mouse().mDragButton != 0 && b[0] > kNoBand ? bandRect(b) : QRect());
}

// The band's end moves in x for a time band on an upright chart or a value band on an inverted
// one, and in y for the other two combinations.
void ChartMouse::dragBand(QPoint pixel, bool timeBand)
{
    auto& b = m_window.mouse().mRubberBand;
    const QRect plot = trend().chartArea().plotRect();
    // A time band runs along the time axis, a value band across it; the end follows the pointer
    // and stops at the plot's edges.
    if (timeBand != vertical(trend())) {
        // The inner max keeps the upper limit from falling below the lower one, which std::clamp
        // does not allow: with left 10 and right 11 both limits become 11.
        b[2] = std::clamp(pixel.x(), plot.left() + 1, std::max(plot.left() + 1, plot.right() - 1));
        b[3] = plot.bottom() - 1;
    } else {
        b[3] = std::clamp(pixel.y(), plot.top() + 1, std::max(plot.top() + 1, plot.bottom() - 1));
        b[2] = plot.right() - 1;
    }
    showBand();
}

void ChartMouse::move(int chart, QMouseEvent* event)
{
    ChartMouseState& m = m_window.mouse();
    if (!m.mChartMouseFlag || m.mChartModifying)
        return;
    m_window.clearHintText();
    if (busy())
        return;
    // Measured in screen coordinates, unlike the rest of the handler, which works with the
    // position inside the chart.
    stillTest(event->globalPosition().toPoint());
    const QPoint pixel = event->position().toPoint();
    if (chart == 1) {
        barHover(pixel);
        // The empty date leaves the tip unarmed, so buildTip returns at once when the timer fires
        // over the bar graph.
        armTip(pixel, QString(), QString());
        return;
    }
    const Qt::MouseButtons held = event->buttons() & (Qt::LeftButton | Qt::RightButton);
    // A held button means dragging, so neither the hover reading nor the tip is updated. The
    // exception is a press refused at the last zoom level, where hovering goes on.
    if (held && !m_window.zoom().mZoomFull) {
        if ((held & Qt::RightButton) && scaleMode() == 2)
            return;
        if (m.mDragButton != 0 && m.mRubberBand[0] > kNoBand && !m.mDblClick) {
            if (placing() || trendview::IsCircular(trend()))
                return;
            dragBand(pixel, m.mDragButton == 1);
        }
        return;
    }
    QString date, time;
    trendHover(pixel, date, time);
    armTip(pixel, date, time);
}

void ChartMouse::release(int chart, QMouseEvent* event)
{
    ChartMouseState& m = m_window.mouse();
    // The press fell outside the chart's regions, so its release ends nothing and only lets the
    // next moves through.
    if (!m.mChartMouseFlag) {
        m.mChartMouseFlag = true;
        return;
    }
    // In these states a band may not become a zoom level; one that is still open is dropped and
    // its level given back.
    const bool stop = m.mChartModifying || chart == 1 || busy() || trendview::IsCircular(trend()) ||
                      m_window.zoom().mZoomFull || placing() ||
                      (event->button() == Qt::RightButton && scaleMode() == 2);
    if (stop) {
        // The release of a double click ends it here as well: the next press may start a band.
        m.mDblClick = false;
        dropBand();
        return;
    }
    const QPoint pixel = event->position().toPoint();
    // After a double click this is false, so the release falls through to the last branch, which
    // clears mDblClick.
    const bool band = m.mRubberBand[0] > kNoBand && !m.mDblClick;
    if (event->button() == Qt::LeftButton && band && m.mDragButton == 1)
        endTimeBand(pixel);
    else if (event->button() == Qt::RightButton && band && m.mDragButton == 2)
        endValueBand(pixel);
    else if ((event->button() == Qt::LeftButton && m.mDragButton == 2) ||
             (event->button() == Qt::RightButton && m.mDragButton == 1))
        return; // the other button's band goes on
    else
        m.mDblClick = false;
    m_window.redrawChartOverlays();
}

// Undoes openBand, for example level 4 back to 3. The test on mDragButton matters: without it a
// release with no open band would lower a level that is in use.
void ChartMouse::dropBand()
{
    ChartMouseState& m = m_window.mouse();
    if (m.mDragButton == 0)
        return;
    ZoomState& z = m_window.zoom();
    z.mZoomLevel = int16_t(std::max(0, z.mZoomLevel - 1));
    m.mDragButton = 0;
    trend().setRubberBand({});
    showCursorLine(trend(), true);
}

void ChartMouse::endTimeBand(QPoint pixel)
{
    ChartMouseState& m = m_window.mouse();
    ZoomState& z = m_window.zoom();
    // Takes in the release position first, since the lookup below reads the band's second corner
    // and the last move may have been elsewhere.
    dragBand(pixel, true);
    {
        const platform::chart::ScopedBatch batch(trend());
        z.mZoomIdle = false;
        const size_t level = size_t(z.mZoomLevel);
        const DataIndexHit hit =
            trend().dataIndexAt(QPoint(m.mRubberBand[2], m.mRubberBand[3]), Focus::X, 1, channelCount());
        auto& range = z.mZoomHistory[level];
        range[2] = z.mPointFactor * hit.point;
        const Axis y = trend().axis(AxisId::Y);
        // A time band leaves the value axis as it is, so the current limits are stored to make the
        // level complete.
        z.mZoomY[level][1] = y.min();
        z.mZoomY[level][2] = y.max();
        // A drag towards earlier points arrives reversed: 400 to 120 is stored as 120 to 400.
        if (range[1] > range[2])
            std::swap(range[1], range[2]);
        trend().setRubberBand({});
        // The ends must lie more than one apart: 100 to 101 is discarded as a mere click would be,
        // 100 to 102 is shown.
        if (hit.point >= 1 && range[2] - range[1] > 1) {
            IgnoreFailure([&] { m_window.showZoomLevel(z.mZoomLevel); });
        } else {
            z.mZoomLevel = int16_t(std::max(0, z.mZoomLevel - 1));
        }
        showCursorLine(trend(), true);
        m.mDragButton = 0;
        m_window.relayout();
    }
    // Set after the inner scope has closed, so the batch on the chart has ended before zooming
    // counts as idle again.
    z.mZoomIdle = true;
}

void ChartMouse::endValueBand(QPoint pixel)
{
    ChartMouseState& m = m_window.mouse();
    ZoomState& z = m_window.zoom();
    dragBand(pixel, false);
    {
        const platform::chart::ScopedBatch batch(trend());
        const size_t level = size_t(z.mZoomLevel);
        const DataIndexHit hit =
            trend().dataIndexAt(QPoint(m.mRubberBand[2], m.mRubberBand[3]), Focus::Y, 1, channelCount());
        const Axis x = trend().axis(AxisId::X);
        // The axis counts points from 0 and the zoom levels from 1, so an axis from 0 to 499 is
        // stored as 1 to 500.
        z.mZoomHistory[level][1] = RoundToInt32(x.min() + 1);
        z.mZoomHistory[level][2] = RoundToInt32(x.max() + 1);
        trend().setRubberBand({});
        const double end = hit.point >= 1 ? trend().chartGroup().series(hit.series).y(hit.point) : kHole;
        // Both values stay in the order of the drag, so the first may be the larger one. A hole or
        // a value equal to the start spans no range, and the level is given back.
        z.mZoomY[level][2] = end;
        if (isHole(end) || end == z.mZoomY[level][1])
            z.mZoomLevel = int16_t(std::max(0, z.mZoomLevel - 1));
        else
            IgnoreFailure([&] { m_window.showZoomLevel(z.mZoomLevel); });
        if (auto marker = trend().findMarker(QStringLiteral("Y")))
            marker->setShown(false);
        showCursorLine(trend(), true);
        m.mDragButton = 0;
        m_window.relayout();
    }
}

void ChartMouse::doubleClick(int)
{
    // Keeps moves and releases from working on a band until a release clears it.
    m_window.mouse().mDblClick = true;
}

void ChartMouse::leave()
{
    hideTip();
    // An anchor this far away makes the first move after re-entry count as a real movement,
    // whatever spot the pointer comes back to.
    m_window.mouse().mTipAnchor = QPoint(-1000000, -1000000);
}

// ---------------------------------------------------------------------------------------------
// The chart's own zoom (action maps)

void ChartMouse::modifyStarted()
{
    // Until modifyEnded clears it, presses, moves and clicks are ignored and a release only drops
    // an open band.
    m_window.mouse().mChartModifying = true;
}

void ChartMouse::modifyEnded(int chart)
{
    ChartMouseState& m = m_window.mouse();
    ZoomState& z = m_window.zoom();
    const auto maps = trend().actionMaps();
    // The zoom belongs in the history only when a plain left-button drag is mapped to the chart's
    // zoom update; other modifications just clear the flag below.
    const bool zoomBox = std::any_of(maps.begin(), maps.end(), [](const ActionMap& a) {
        return a.message == Message::MouseMove && a.modifier == Modifier::LeftButton && a.key == 0 &&
               a.action == Action::ZoomUpdate;
    });
    if (chart == 0 && zoomBox) {
        z.mZoomIdle = false;
        if (trend().axis(AxisId::X).min() <= 0) {
            m_window.requestViewCommand(2);
        } else {
            const platform::chart::ScopedBatch batch(trend());
            // Once the level has reached kLevels it stays there, and each further zoom overwrites
            // that last entry.
            z.mZoomLevel = int16_t(std::min<int>(z.mZoomLevel + 1, ZoomState::kLevels));
            const size_t level = size_t(z.mZoomLevel);
            const Axis x = trend().axis(AxisId::X);
            const Axis y = trend().axis(AxisId::Y);
            z.mZoomY[level][1] = y.min();
            z.mZoomY[level][2] = y.max();
            z.mZoomHistory[level][1] = RoundToInt32(x.min() + 1);
            z.mZoomHistory[level][2] = RoundToInt32(x.max() + 1);
            IgnoreFailure([&] { m_window.showZoomLevel(z.mZoomLevel); });
        }
        z.mZoomIdle = true;
    }
    m.mChartModifying = false;
}

// ---------------------------------------------------------------------------------------------
// Hover

void ChartMouse::trendHover(QPoint pixel, QString& date, QString& time)
{
    ChartMouseState& m = m_window.mouse();
    const int16_t w = m_window.session().slotNumber();
    Chart& chart = trend();
    const DataCoord at = chart.pixelToData(pixel);
    const int32_t count = Slot(w).gDataCount;
    // Reset on every move, so a position without data cannot leave the previous point for
    // buildTip.
    m.mTipPoint = 0;
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (!isHole(at.x)) {
        ChartGroup group = chart.chartGroup();
        const double first = group.seriesCount() >= 1 && group.series(1).pointCount() >= 1 ? group.series(1).x(1) : 0.0;
        // The pointer's place among the drawn points, counted from 1: with the first x at 100, a
        // factor of 5 and the pointer at 112 it is floor(2.4) + 1 = 3. The max avoids a division
        // by zero.
        const double i = std::floor((at.x - first) / std::max(m_window.zoom().mPointFactor, 1)) + 1;
        if (i >= 1 && i <= count) {
            double index = at.x;
            if (trendview::IsCircular(chart)) {
                // On the circle the end of a page meets its start, so a position rounding to the
                // page length counts as 0. The points of the earlier pages are added next.
                if (RoundToInt32(index) == kCirclePagePoints)
                    index = 0;
                index += double(Slot(w).gCurPage - 1) * kCirclePagePoints;
            }
            const int32_t p = RoundToInt32(index);
            const IndexTimeTexts texts = GetIndexTime(p, w);
            date = texts.date;
            time = texts.time;
            m_window.setCursorTimeText(date + QLatin1Char(' ') + time);
            // p counts from 0 and the tip's point from 1, so p = 0 gives 1 and p = count - 1 gives
            // count; 0 stays free to mean no point.
            if (p >= 0 && p < count)
                m.mTipPoint = p + 1;
        }
        if (placing())
            shape = vertical(chart) ? Qt::SizeVerCursor : Qt::SizeHorCursor;
    }
    if (chart.cursor().shape() != shape)
        chart.setCursor(shape);
    m.mMovePos = pixel;
    if (auto marker = chart.findMarker(QStringLiteral("X"))) {
        marker->setValue(at.x);
        marker->setShown(!isHole(at.x));
    }
    // Beyond the data the texts are emptied again, and the empty date is what keeps armTip from
    // arming the tip.
    if (isHole(at.x) || at.x < 0 || at.x > count - 1) {
        m_window.setCursorTimeText(QString());
        date.clear();
        time.clear();
        m.mTipPoint = 0;
    }
}

void ChartMouse::barHover(QPoint pixel)
{
    Chart& chart = bar();
    if (chart.cursor().shape() != Qt::ArrowCursor)
        chart.setCursor(Qt::ArrowCursor);
    m_barMovePos = pixel;
    m_window.mouse().mMovePos = pixel;
    // The bar under the pointer (its own rectangle, so that the bars of marker A and B are told
    // apart and the gaps between bars show nothing).
    const DataIndexHit hit = chart.dataIndexAt(pixel, Focus::XY);
    // Has to come before the lookup of the label "OnBar"; if the label is still not found, the
    // hover ends quietly.
    m_window.barLabelEnsure();
    std::optional<ChartLabel> label = chart.labels().find(QStringLiteral("OnBar"));
    if (!label)
        return;
    // A distance of 0 asks for a hit on the bar itself, whereas barClick accepts up to 5.
    if (hit.region == Region::ChartArea && hit.series > 0 && hit.point > 0 && hit.distance == 0) {
        ChartGroup group = chart.chartGroup();
        const double value = group.series(hit.series).y(hit.point);
        const int16_t w = m_window.session().slotNumber();
        // Keeps the index into the file header table within 1 to 372 whatever point the chart
        // reports.
        const int channel = std::clamp(hit.point, 1, 372);
        const int32_t kind = Slot(w).gFileHeader[channel].FormatKind;
        label->setBatched(true);
        // A stacked bar's top is a sum: its digits past CStr's fifteen are the addition's.
        if (group.chartType() == ChartType::StackingBar && group.seriesCount() >= 2)
            label->setText(FormatComputedText(group.series(2).y(hit.point) + group.series(1).y(hit.point), kind));
        else
            label->setText(FormatValueText(value, kind));
        label->setAttachDataIndex(hit.series, hit.point);
        label->setAnchor(Anchor::Automatic);
        label->setOffset(0);
        label->setBatched(false);
    } else {
        // Blanks the label instead of removing it, so the next hover finds it again.
        label->setText(QStringLiteral(" "));
    }
}

void ChartMouse::barClick(QMouseEvent* event)
{
    Chart& chart = bar();
    chart.setBatch(false);
    const DataIndexHit hit = chart.dataIndexAt(event->position().toPoint(), Focus::XY);
    if (hit.region == Region::ChartArea && hit.series >= 1 && hit.point >= 1 && hit.distance <= 5) {
        Series s = chart.chartGroup().series(hit.series);
        // The upper bound is exclusive, so the pattern is one of 1 to 17. The right button puts
        // back the fixed pattern of the series.
        if (event->button() == Qt::LeftButton)
            s.setPointFillPattern(hit.point, QRandomGenerator::global()->bounded(1, 18));
        else if (event->button() == Qt::RightButton)
            s.setPointFillPattern(hit.point, hit.series == 1 ? FillPattern::Solid : FillPattern::Diagonal);
    }
    chart.setBatch(false);
}

// ---------------------------------------------------------------------------------------------
// Value tooltip

void ChartMouse::stillTest(QPoint global)
{
    ChartMouseState& m = m_window.mouse();
    const QPoint d = global - m.mTipAnchor;
    // Compared with the anchor, not with the previous position, so a slow drift adds up and in the
    // end counts as movement. The anchor moves only then, and the tip is hidden.
    if (std::abs(d.x()) <= kStillPixels && std::abs(d.y()) <= kStillPixels) {
        m.mCursorStill = true;
        return;
    }
    m.mTipAnchor = global;
    m.mCursorStill = false;
    hideTip();
}

void ChartMouse::armTip(QPoint pixel, const QString& date, const QString& time)
{
    ChartMouseState& m = m_window.mouse();
    // Splits the time at its first dot: "12:34:56.250" gives the text "12:34:56" and the fraction
    // 250. Without a dot the fraction is 0.
    const qsizetype dot = time.indexOf(QLatin1Char('.'));
    m.mTipTimeText = dot < 0 ? time : time.left(dot);
    m.mTipTimeFraction = dot < 0 ? int16_t(0) : int16_t(time.mid(dot + 1).toInt());
    m.mTipDateText = date;
    m.mTipMousePos = pixel;
    m_tipArmedByHover = !date.isEmpty();
    // The delay starts again with every move: the box comes once the pointer has rested.
    m_timer->start();
}

// Stops the timer as well as hiding the box; otherwise a tip already armed would still appear
// afterwards.
void ChartMouse::hideTip()
{
    m_timer->stop();
    m_tip->hide();
}

void ChartMouse::buildTip()
{
    m_timer->stop();
    ChartMouseState& m = m_window.mouse();
    const int16_t w = m_window.session().slotNumber();
    Chart& chart = trend();
    if (!m_tipArmedByHover)
        return;
    const Axis axisY = chart.axis(AxisId::Y);
    // The conversion from pixel to value below is linear and does not hold on a logarithmic axis.
    if (axisY.isLogarithmic())
        return;
    const int32_t p = m.mTipPoint;
    const double min = axisY.min(), max = axisY.max();
    const QRect plot = chart.chartArea().plotRect();
    const int x = m.mTipMousePos.x(), y = m.mTipMousePos.y();
    if (!plot.contains(x, y))
        return;
    const bool circle = trendview::IsCircular(chart);
    const bool turned = vertical(chart);
    double v = 0;
    if (circle) {
        // On the circle the value grows with the distance from the centre: with the centre 200
        // pixels above the bottom edge and an axis from 0 to 100, a pointer 50 pixels out reads
        // 25.
        const double cx = std::nearbyint((plot.right() - plot.left()) / 2.0 + plot.left());
        const double cy = std::nearbyint((plot.bottom() - plot.top()) / 2.0 + plot.top());
        const double r = std::hypot(x - cx, y - cy);
        v = r / (plot.bottom() - cy) * (max - min) + min;
    } else if (turned) {
        v = double(x - plot.left()) / std::max(plot.right() - plot.left(), 1) * (max - min) + min;
    } else {
        // The top edge is the maximum: on a plot 400 pixels high with an axis from 0 to 50, a
        // pointer 100 pixels below the top reads 37.5.
        v = (1.0 - double(y - plot.top()) / std::max(plot.bottom() - plot.top(), 1)) * (max - min) + min;
    }
    if (!circle && axisY.isReversed())
        v = max - v + min;
    // The band about the pointer's value, compared in doubles: a single would take a trace of
    // 123456789 for one of 123456792, or none at all on a narrow axis.
    const double h = (max - min) / 100.0 * (turned ? 0.7 : 1.0);
    // The band reaches one percent of the axis span to each side, 0.7 percent on an inverted
    // chart: on an upright axis from 0 to 200, a pointer at 50 catches traces from 48 to 52.
    const double low = v - h, high = v + h;

    QString text;
    bool alarm = false;
    const int selected = m_window.selectedChannel();
    const clsStorage* table = m_window.session().dataTableIfMade();
    ChartGroup group = chart.chartGroup();
    // On the circle the series hold one page, so the page offset trendHover added is taken off
    // again to index them. The data table and the alarms still use p.
    const int32_t seriesPoint = circle ? p - (Slot(w).gCurPage - 1) * kCirclePagePoints : p;
    if (table && p >= 1 && p <= Slot(w).gDataCount) {
        for (int c = 1; c <= channelCount() && c <= group.seriesCount(); ++c) {
            const auto& setting = Slot(w).gChannelTable[c];
            // A selected channel of 0 means no restriction; otherwise only that channel can appear
            // in the tip.
            if ((selected != 0 && selected != c) || setting.Shown != 1 || setting.FormatKind == 1)
                continue;
            Series s = group.series(c);
            if (seriesPoint < 1 || seriesPoint > s.pointCount())
                continue;
            const double drawn = s.y(seriesPoint);
            if (isHole(drawn) || drawn < low || drawn > high)
                continue;
            // The trace passes here; its value is the sample's in the data table (the drawing
            // holds a percentage of the scale on per-channel scales), written as the lists write it.
            const double value = ChannelValueAt(*table, setting, p);
            if (value == ChannelValues::kNone)
                continue;
            const auto& header = Slot(w).gFileHeader[c];
            // Each channel adds exactly two lines, the tag and then the value with its unit.
            // linesPerChannel below must match this.
            text += TrimNulls(header.Tag) + QStringLiteral(" \r\n") + FormatValueText(value, header.FormatKind) +
                    QLatin1Char(' ') + TrimNulls(header.Unit) + QStringLiteral("\r\n");
            // One alarm among the listed channels is enough to give the whole box the alarm
            // colour.
            if (m_window.session().alarms().Any(c, p))
                alarm = true;
        }
    }
    if (text.isEmpty()) {
        m_tip->clear();
        m_tip->hide();
        return;
    }
    // Without this the split below would produce an empty extra line: two channels must give four
    // lines, not five.
    if (text.endsWith(QStringLiteral("\r\n")))
        text.chop(2);
    QPalette palette = m_tip->palette();
    palette.setColor(QPalette::Window, toQColor(alarm ? kTipAlarm : kTipNormal));
    palette.setColor(QPalette::WindowText, Qt::black);
    m_tip->setPalette(palette);
    ValueTipBox::Lines lines;
    lines.lines = text.split(QStringLiteral("\r\n"));
    lines.linesPerChannel = 2;
    lines.channelHeight = platform::twipsToPixels(gLangIndex == 0 ? 360 : 390);
    lines.minWidth = platform::twipsToPixels(kTipWidthTwips);
    lines.moreText = GetLangText(kTextMoreChannels);
    // Beside the pointer, a little above it; in the vertical multi-scale display level with it.
    const QPoint pointer = chart.geometry().topLeft() + QPoint(x, y);
    const bool noShift = turned && scaleMode() == 2;
    // The box starts 13 pixels right of the pointer and 20 above it, in the coordinates of the
    // parent it shares with the chart.
    m_tip->showBeside(lines, pointer, pointer + QPoint(13, noShift ? 0 : -20));
}

// ---------------------------------------------------------------------------------------------
// Clicks: markers and the settings of the chart's parts

void ChartMouse::click(int chart, QPoint pixel)
{
    if (m_window.mouse().mChartModifying)
        return;
    if (chart == 1) {
        const int region = bar().regionAt(pixel);
        if (region == Region::Header || region == Region::Footer)
            m_window.requestViewCommand(20);
        return;
    }
    const DataCoord at = trend().pixelToData(pixel);
    switch (at.region) {
    case Region::Legend: m_window.requestViewCommand(15); break;
    case Region::Header:
    case Region::Footer: m_window.requestViewCommand(14); break;
    case Region::ChartArea:
        // A position without a time value cannot take a marker, so such a click is ignored and the
        // marker mode stays on.
        if (placing() && !isHole(at.x))
            placeMarker(pixel);
        break;
    default: break;
    }
}

void ChartMouse::placeMarker(QPoint pixel)
{
    const int16_t w = m_window.session().slotNumber();
    const platform::chart::ScopedBatch batch(trend());
    // The nearest point along the time axis only, among the channel series.
    const DataIndexHit hit = trend().dataIndexAt(pixel, Focus::X, 1, channelCount());
    if (hit.point < 1)
        return;
    // Marker A takes precedence should both modes be set.
    const int16_t kind = m_window.mouse().mMarkerAMode ? 1 : 2;
    // The circular chart numbers points within its page, so the points of the pages before are
    // added to get the index in the whole record.
    const int32_t index =
        trendview::IsCircular(trend()) ? (Slot(w).gCurPage - 1) * kCirclePagePoints + hit.point : hit.point;
    IgnoreFailure([&] { m_window.session().placeMarker(kind, index); });
}
