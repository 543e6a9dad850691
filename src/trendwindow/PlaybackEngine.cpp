// The continuous playback: feeding the playback chart, its bar graph and its labels.

#include "trendwindow/PlaybackEngine.h"

#include "datafiles/TrendSlot.h"
#include "foundation/Language.h"
#include "platform/screen/Twips.h"
#include "trendwindow/CirclePages.h"
#include "trendwindow/TimeConversions.h"
#include "trendwindow/TrendSession.h"
#include "trendwindow/TrendWindowApi.h"
#include "trendwindow/ValueTexts.h"
#include "trendwindow/graph/AlarmMatrix.h"
#include "trendwindow/graph/TimeAxis.h"
#include "trendwindow/graph/TitleLegend.h"

#include <QBuffer>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

using namespace platform::chart;

namespace {

// The playback chart's labels are told apart by these names alone; a label with none of them is
// neither recorded nor moved here.
const QString kDropped = QStringLiteral("Dropped");
const QString kMarkerText = QStringLiteral("MarkerText");
const QString kPos = QStringLiteral("pos");
const QString kTitle = QStringLiteral("Title");

// The nearest whole number, or 0 for a value that is not finite or lies beyond the 32-bit range,
// so that the cast is always defined. Callers therefore have to be content with 0 for such input.
int32_t rounded(double v)
{
    if (!std::isfinite(v) || std::fabs(v) > 2147483647.0)
        return 0;
    return int32_t(std::nearbyint(v));
}

// Runs f with the chart's drawing suspended, then draws once (unless it was suspended before).
template <class F>
void batched(Chart& chart, F f)
{
    const platform::chart::ScopedBatch batch(chart);
    f();
}

} // namespace

PlaybackEngine::PlaybackEngine(TrendWindowApi& window, Chart& play, Chart& bar)
    : m_window(window), m_play(play), m_bar(bar)
{
}

// Read from the playback chart's own type at each call, so it follows whatever chart state
// CopyChartLook has loaded.
bool PlaybackEngine::circular() const { return m_play.chartGroup().chartType() == ChartType::Circle; }

int16_t PlaybackEngine::slot() const { return m_window.session().slotNumber(); }

// ---------------------------------------------------------------------------------------------
// Load

void PlaybackEngine::CopyChartLook()
{
    const std::array<std::pair<Chart*, Chart*>, 2> pairs{
        std::pair{&m_window.trendChart(), &m_play}, std::pair{&m_window.barGraph(), &m_bar}};
    for (const auto& [from, to] : pairs) {
        // The look travels in memory; a chart that cannot be saved or read keeps its own.
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        if (!from->saveState(buffer))
            continue;
        // Writing has left the position at the end of the buffer; without going back to the start,
        // the read would find nothing.
        buffer.seek(0);
        to->loadState(buffer);
    }
    // The trend chart's cursor line has no place here until a circular playback shows its own.
    m_play.marker(QStringLiteral("X")).setShown(false);
    // The values come in one by one: the Y range stays that of the trend chart.
    const Axis trendY = m_window.trendChart().axis(AxisId::Y);
    Axis y = m_play.axis(AxisId::Y);
    const double low = trendY.min();
    const double high = trendY.max();
    y.setMin(low);
    y.setMax(high);
}

// Notes the sample number of each marker text and dropped label before ShowDroppedLabels and
// ShowCircleLabels move their attach points; run after those, it would take the moved positions
// for the original ones. Labels count from 1, so entry 0 is unused, and a label of any other name
// keeps 0.
void PlaybackEngine::RecordLabelPositions()
{
    const ChartLabels labels = m_play.labels();
    LabelPos.assign(size_t(labels.count()) + 1, 0);
    const bool circle = circular();
    // The samples before the page shown: page 3 starts after 720, so a marker text at X 9 there
    // belongs to sample 720 + 9 + 1 = 730.
    const int32_t pageStart = (Slot(slot()).gCurPage - 1) * kCirclePagePoints;
    for (int i = 1; i <= labels.count(); ++i) {
        const ChartLabel label = labels.item(i);
        const QString name = label.name();
        if (name == kMarkerText) {
            // The sample number of its point; in the circular display X counts within the
            // trend window's page.
            LabelPos[size_t(i)] = circle ? pageStart + rounded(label.attachX()) + 1 : rounded(label.attachX());
        } else if (name == kDropped) {
            // Points count from 1, so nothing is added for the base: point 5 of page 2 is sample
            // 365. A point outside 1 to 360 is kept as it is.
            const int p = label.attachPoint();
            LabelPos[size_t(i)] = circle && p >= 1 && p <= kCirclePagePoints ? pageStart + p : p;
        }
    }
}

void PlaybackEngine::FixPlotArea()
{
    ChartArea area = m_play.chartArea();
    for (const Side side : {Side::Top, Side::Bottom, Side::Left, Side::Right})
        area.setPlotMarginAutomatic(side, false);
}

// Measures the margins the chart would choose by itself and sets each to the larger of that and
// the one in force. With fresh false a margin can thus only grow: 40 becomes 55 when 55 is needed
// and stays 55 when 30 would do, which keeps the plot from jumping as labels change. With fresh
// true the old margins do not count, so it may also shrink.
void PlaybackEngine::FitPlotArea(bool fresh)
{
    constexpr std::array<Side, 4> kSides{Side::Top, Side::Bottom, Side::Left, Side::Right};
    ChartArea area = m_play.chartArea();
    std::array<int, 4> kept{};
    if (!fresh) {
        for (size_t i = 0; i < kSides.size(); ++i)
            kept[i] = area.plotMargin(kSides[i]);
    }
    // All four sides turn automatic before the first is measured, and the old margins were read
    // before that, since this step gives them up.
    for (const Side side : kSides)
        area.setPlotMarginAutomatic(side, true);
    std::array<int, 4> needed{};
    for (size_t i = 0; i < kSides.size(); ++i)
        needed[i] = area.plotMargin(kSides[i]);
    for (size_t i = 0; i < kSides.size(); ++i)
        area.setPlotMargin(kSides[i], std::max(kept[i], needed[i]));
}

// Keeps the X label interval for BuildCircleAngleLabels, which uses it as its step when the slot's
// gXLabelStep is 0.
void PlaybackEngine::ReadCircleLabelSpacing()
{
    CircleLabelSpacing = m_play.axis(AxisId::X).labelInterval();
}

// Copies the trend chart's values into one array per channel, from which linearTick feeds its
// samples through playValue. Each array has PlayDataCount entries; a channel without a series, or
// samples beyond the end of its series, stay holes.
void PlaybackEngine::BufferPlaybackData()
{
    const TrendSlot& s = Slot(slot());
    PlayDataCount = s.gDataCount;
    m_playData.assign(size_t(std::max<int16_t>(s.gChCount, 0)), {});
    const ChartGroup trend = m_window.trendChart().chartGroup();
    for (int c = 1; c <= s.gChCount; ++c) {
        std::vector<double>& values = m_playData[size_t(c - 1)];
        values.assign(size_t(std::max(PlayDataCount, 0)), kHole);
        const std::optional<Series> series = trend.findSeries(c);
        if (!series)
            continue;
        const int32_t n = std::min(series->pointCount(), PlayDataCount);
        for (int32_t p = 1; p <= n; ++p)
            values[size_t(p - 1)] = series->y(p);
    }
}

// Channel and sample both count from 1. Anything outside the buffer gives a hole, so linearTick
// may ask for a sample the buffer lacks.
double PlaybackEngine::playValue(int channel, int32_t sample) const
{
    if (channel < 1 || size_t(channel) > m_playData.size())
        return kHole;
    const std::vector<double>& values = m_playData[size_t(channel - 1)];
    return sample >= 1 && size_t(sample) <= values.size() ? values[size_t(sample - 1)] : kHole;
}

// ---------------------------------------------------------------------------------------------
// Series

void PlaybackEngine::clearSeries(double firstX, int32_t positions)
{
    const int16_t channels = Slot(slot()).gChCount;
    ChartGroup group = m_play.chartGroup();
    // Exactly one series per channel: series beyond the channels are dropped, and linearTick finds
    // at least as many as it has arrays in m_drawn.
    group.setSeriesCount(channels);
    // Room for every position, of which the series holds only the drawn ones (one hole while
    // there are none), so that a tick neither moves the values nor draws the empty rest. X runs
    // from firstX, one a position.
    const std::vector<double> holes(size_t(std::max(positions, 1)), kHole);
    for (int c = 1; c <= channels; ++c) {
        Series series = group.series(c);
        series.setValues(std::span<const double>(holes), firstX, 1.0);
        series.setPointCount(1);
        series.setDisplayState(DisplayState::Shown);
    }
    // The one point each series still has is the placeholder hole, not a drawn sample, so the
    // count is 0 and the next sample goes to position 1.
    m_drawnCount = 0;
}

// Positions count from 0 on the axis: a window of 300 points runs from 0 to 299.
void PlaybackEngine::axisToStart()
{
    Axis x = m_play.axis(AxisId::X);
    x.setMin(0.0);
    x.setMax(double(WindowPoints - 1));
}

// Empties the series and the arrays of drawn samples for the window now set. The series take their
// first X from the axis, so the axis has to be in place before this runs.
void PlaybackEngine::PrepareLinearSeries()
{
    batched(m_play, [&] {
        clearSeries(m_play.axis(AxisId::X).min(), WindowPoints);
        m_drawn.assign(size_t(Slot(slot()).gChCount), {});
        // Room for a full window at once, so that adding samples during a tick does not
        // reallocate.
        for (auto& drawn : m_drawn)
            drawn.reserve(size_t(WindowPoints));
    });
}

// Starts again at the first sample. The axis goes back before the series are prepared, because
// they begin at its minimum; the other way round they would start where the last window stood.
void PlaybackEngine::RewindPlayback()
{
    FedCount = 0;
    batched(m_play, [&] {
        axisToStart();
        PrepareLinearSeries();
    });
}

// Empties the page only; CircleStep and CirclePage stay where they are.
void PlaybackEngine::ResetCirclePage()
{
    batched(m_play, [&] { clearSeries(0.0, kCirclePagePoints); });
}

// Sets how many positions the linear window spans, at least 1, and puts the axis and the texts
// that depend on it at the start. The series are not resized here: PrepareLinearSeries gives them
// their new room.
void PlaybackEngine::SetWindowSize(int32_t points)
{
    WindowPoints = std::max(points, 1);
    FedCount = 0;
    batched(m_play, [&] {
        axisToStart();
        UpdateTitleLabel();
    });
}

// ---------------------------------------------------------------------------------------------
// The tick

PlaybackEngine::TickEnd PlaybackEngine::Tick()
{
    // The form is looked at on every tick, and the whole step runs in one batch, so that axis,
    // series and labels appear together.
    TickEnd end = TickEnd::Going;
    batched(m_play, [&] { end = circular() ? circularTick() : linearTick(); });
    return end;
}

// Feeds up to PointsPerTick samples. FedCount counts samples taken from the data, m_drawnCount
// those in view. With a window of 10, 4 kept and 3 per tick, the ticks leave 3, 6, 9 and 10 drawn;
// the next moves the axis from 0..9 to 6..15, keeps samples 7 to 10 and adds 11 to 13 at positions
// 5 to 7.
PlaybackEngine::TickEnd PlaybackEngine::linearTick()
{
    const int32_t dataCount = Slot(slot()).gDataCount;
    const int channels = int(m_drawn.size());
    ChartGroup group = m_play.chartGroup();
    // Until PrepareLinearSeries has run there is nothing to feed; the tick does nothing and
    // reports that playback goes on.
    if (channels == 0 || group.seriesCount() < channels)
        return TickEnd::Going;
    // This is where a repeat starts over: the tick after the one that fed the last sample. A tick
    // called after Ended also begins again from the first sample.
    if (FedCount >= dataCount)
        RewindPlayback();
    Axis x = m_play.axis(AxisId::X);
    // At the start of a window run the first bar series shows the sample at the left edge. X
    // counts from 0 and samples from 1, hence the 1 added.
    if (drawnCount() == 0)
        SetBarValuesAtIndex(1, rounded(x.min()) + 1);

    const int32_t n = WindowPoints;
    int32_t drawn = drawnCount();
    if (drawn < n) {
        WritePos = drawn + 1;
    } else {
        // The window is full: it jumps on, keeping the newest samples in front.
        const int32_t k = std::clamp(KeptPoints, 0, n);
        const double xMin = x.min() + double(n - k);
        x.setMin(xMin);
        x.setMax(xMin + double(n - 1));
        std::vector<double> window(size_t(n), kHole);
        for (int c = 1; c <= channels; ++c) {
            std::vector<double>& values = m_drawn[size_t(c - 1)];
            // Keeps the newest k samples. The minimum guards an array that holds fewer than k,
            // where the iterator would otherwise fall before its beginning.
            values.erase(values.begin(), values.end() - std::min<ptrdiff_t>(k, ptrdiff_t(values.size())));
            std::copy(values.begin(), values.end(), window.begin());
            // The same array serves every channel, so the tail is filled again lest values of the
            // channel before show through.
            std::fill(window.begin() + ptrdiff_t(values.size()), window.end(), kHole);
            Series series = group.series(c);
            series.setValues(std::span<const double>(window), xMin, 1.0);
            // The whole window is handed over for its room, then cut to the kept samples; with
            // none kept, one hole remains.
            series.setPointCount(std::max(k, 1));
        }
        m_drawnCount = k;
        WritePos = k + 1;
        // Reads the range from the axis, so it must come after the axis has moved.
        UpdateTitleLabel();
        for (int i = 1; i <= 2; ++i) {
            // Bars 1 and 2 take the samples at the left and right edge, held within the data: X
            // 6..15 gives samples 7 and 16, but with only 12 samples the second becomes 12.
            const int32_t d = std::clamp(rounded((i == 1 ? x.min() : x.max()) + 1.0), 1, std::max(dataCount, 1));
            SetBarValuesAtIndex(i, d);
        }
        drawn = k;
    }

    // A tick fills the window up to its end; the jump comes with the next one.
    const int32_t count = std::min(PointsPerTick, n - drawn);
    int32_t written = 0;
    // Stops early when the data runs out, so the last tick may add fewer samples than the others.
    for (; written < count && FedCount < dataCount; ++written) {
        for (int c = 1; c <= channels; ++c)
            m_drawn[size_t(c - 1)].push_back(playValue(c, FedCount + 1));
        ++FedCount;
        ++WritePos;
    }
    // The new samples appear in the positions after the drawn ones.
    for (int c = 1; c <= channels; ++c) {
        Series series = group.series(c);
        const std::vector<double>& values = m_drawn[size_t(c - 1)];
        // The count is raised first, so that the positions written next exist in the series.
        series.setPointCount(std::max(drawn + written, 1));
        for (int32_t p = drawn + 1; p <= drawn + written; ++p)
            series.setY(p, values[size_t(p - 1)]);
    }
    m_drawnCount = drawn + written;
    if (FedCount < dataCount)
        return TickEnd::Going;
    // The data has ended. With the repeat on, the last samples stay in view until the next tick
    // starts again from the first one.
    return Loop ? TickEnd::Going : TickEnd::Ended;
}

// Draws one position per tick, taken from the session's circle pages and not from the playback
// buffer. CircleStep and CirclePage name the position to draw next, both counted from 1.
PlaybackEngine::TickEnd PlaybackEngine::circularTick()
{
    const TrendSlot& s = Slot(slot());
    ChartGroup group = m_play.chartGroup();
    const CirclePageArray& pages = m_window.session().circlePages();
    MoveXMarker(CircleStep);
    for (int c = 1; c <= s.gChCount && c <= group.seriesCount(); ++c) {
        Series series = group.series(c);
        series.setPointCount(CircleStep);
        series.setY(CircleStep, pages.at(c, CirclePage, CircleStep));
    }
    m_drawnCount = CircleStep;
    // The first bar series stays at the page's first sample while the second follows the current
    // one.
    if (CircleStep == 1)
        SetBarValuesAtAngle(1, CirclePage, 1);
    SetBarValuesAtAngle(2, CirclePage, CircleStep);
    ++CircleStep;
    if (CircleStep <= kCirclePagePoints)
        return TickEnd::Going;
    CircleStep = 1;
    ++CirclePage;
    // Without the repeat the return comes before the page is cleared, so the last page stays in
    // view.
    if (CirclePage > s.gPageCount) {
        if (!Loop)
            return TickEnd::Ended;
        CirclePage = 1;
    }
    // A new page: the previous one disappears.
    clearSeries(0.0, kCirclePagePoints);
    // Symbols and labels depend on the page number, so they follow once it has moved on or wrapped
    // to 1.
    ApplyCircleAlarmSymbols(CirclePage);
    BuildCircleAngleLabels(CirclePage);
    ShowCircleLabels(CirclePage);
    return TickEnd::Going;
}

// ---------------------------------------------------------------------------------------------
// Bar graph

void PlaybackEngine::setBars(int s, const std::function<void(Series&, int)>& setBar)
{
    const int16_t channels = Slot(slot()).gChCount;
    ChartGroup bars = m_bar.chartGroup();
    // A bar graph that has no series s is left alone.
    if (bars.seriesCount() < s)
        return;
    batched(m_bar, [&] {
        Series bar = bars.series(s);
        if (bar.pointCount() < channels)
            bar.setPointCount(channels);
        // The bars stand at X = channel number.
        for (int c = 1; c <= channels; ++c) {
            bar.setX(c, double(c));
            setBar(bar, c);
        }
    });
}

double PlaybackEngine::sampleValue(int c, int32_t sample, double plotted) const
{
    // On per-channel scales the charts plot percentages of the channels' scales: the bars show
    // the samples' values, read from the data table.
    return ChartHoldsValues(slot()) ? plotted : m_window.session().sampleValue(c, sample);
}

// Shows sample d of every channel in bar series s. The value comes from the trend chart or the
// data table, the colour from the playback chart's line.
void PlaybackEngine::SetBarValuesAtIndex(int s, int32_t d)
{
    const ChartGroup trend = m_window.trendChart().chartGroup();
    const ChartGroup play = m_play.chartGroup();
    setBars(s, [&](Series& bar, int c) {
        const std::optional<Series> series = trend.findSeries(c);
        const double y = series && d >= 1 && d <= series->pointCount() ? series->y(d) : kHole;
        // The sample's value in every display, in the colour of the line.
        bar.setY(c, sampleValue(c, d, y));
        if (const std::optional<Series> line = play.findSeries(c))
            bar.setPointLineColor(c, line->line().color);
    });
}

// Position a of page q is sample (q - 1) * 360 + a: position 10 of page 3 is sample 730.
void PlaybackEngine::SetBarValuesAtAngle(int s, int32_t q, int32_t a)
{
    const CirclePageArray& pages = m_window.session().circlePages();
    setBars(s, [&](Series& bar, int c) { bar.setY(c, sampleValue(c, (q - 1) * kCirclePagePoints + a, pages.at(c, q, a))); });
}

// ---------------------------------------------------------------------------------------------
// Title, labels, alarm symbols

void PlaybackEngine::UpdateTitleLabel()
{
    // Everything that follows from the X range is renewed from here: title, dropped labels, time
    // labels and alarm symbols. Whoever moves the linear axis has to call this afterwards.
    const Axis x = m_play.axis(AxisId::X);
    const double xMin = x.min();
    const double xMax = x.max();
    const QString d1 = GetIndexTime(rounded(xMin), slot()).date;
    const QString d2 = GetIndexTime(rounded(xMax), slot()).date;
    // A range within one day shows its date once; otherwise both dates stand with the connecting
    // text of the user's language between them.
    const QString title = d1 == d2 ? d1 : d1 + QLatin1Char(' ') + GetLangText(90) + QLatin1Char(' ') + d2;
    if (std::optional<ChartLabel> label = m_play.labels().find(kTitle)) {
        label->setBatched(true);
        label->setText(title);
        label->setBatched(false);
    }
    // Placed after the text is set, since in the circular display the place depends on the label's
    // width.
    PlaceTitleLabel();
    ShowDroppedLabels(xMin, xMax);
    BuildTimeLabels();
    ApplyAlarmSymbols();
}

void PlaybackEngine::PlaceTitleLabel()
{
    std::optional<ChartLabel> label = m_play.labels().find(kTitle);
    if (!label)
        return;
    const ChartArea area = m_play.chartArea();
    TitlePlacement p;
    p.circular = circular();
    p.chartWidthTwips = platform::pixelsToTwips(m_play.width());
    p.twipsPerPixel = platform::twipsPerPixel();
    p.areaLeft = area.location().left();
    p.areaTop = area.location().top();
    p.plotTopMargin = area.plotMargin(Side::Top);
    p.labelWidth = p.circular ? label->size().width() : 0;
    label->setAttachPixel(TitleAttachPoint(p));
}

void PlaybackEngine::ShowDroppedLabels(double xMin, double xMax)
{
    ChartLabels labels = m_play.labels();
    // Labels added since RecordLabelPositions have no entry in LabelPos and are passed over.
    for (int i = 1; i <= labels.count() && size_t(i) < LabelPos.size(); ++i) {
        ChartLabel label = labels.item(i);
        if (label.name() != kDropped)
            continue;
        const int32_t p = LabelPos[size_t(i)];
        // Samples are one ahead of X: a range of 6..15 shows samples 7 to 16, which land on points
        // 1 to 10 of the series.
        const bool inside = double(p) >= xMin + 1.0 && double(p) <= xMax + 1.0;
        if (inside)
            label.setAttachPoint(rounded(double(p) - xMin));
        label.setShown(inside);
    }
}

void PlaybackEngine::BuildTimeLabels()
{
    const TrendSlot& s = Slot(slot());
    Axis x = m_play.axis(AxisId::X);
    x.clearValueLabels();
    const int32_t xMin = std::max(rounded(x.min()), 0);
    // Labels stop at the last sample even where the window reaches further: 12 samples in a window
    // of 6..15 give labels for 6 to 11.
    const int32_t xMax = std::min(rounded(x.max()), s.gDataCount - 1);
    // The same labels as the trend window gives this range: round clock times, or its fixed steps.
    if (xMax >= xMin)
        SetTimeAxisLabels(x, slot(), xMin, xMax, TimeAxisChartStep(x), false);
    // A text longer than those before (a date with its time) gets its room.
    FitPlotArea(false);
}

// Gives the symbol of the lowest alarm level set for channel c at sample s (from 1): the walk goes
// up from level 1 and ends at the first hit. Without an alarm it returns false and leaves the
// style untouched.
bool PlaybackEngine::alarmStyleAt(int c, int32_t s, PointStyle& style) const
{
    const AlarmMatrix& alarms = m_window.session().alarms();
    const AlmStyle& styles = Slot(slot()).gAlmStyle;
    for (int level = 1; level <= AlarmMatrix::kLevels; ++level) {
        if (alarms.At(c, s, level) == 0)
            continue;
        const size_t e = AlmStyle::index(level, c);
        style.symbolShape = styles.SymbolShape[e];
        style.symbolColor = Rgb(uint32_t(styles.SymbolColor[e]));
        style.symbolSize = styles.SymbolSize[e];
        return true;
    }
    return false;
}

void PlaybackEngine::ApplyAlarmSymbols()
{
    ChartGroup group = m_play.chartGroup();
    // The styles go before the switch is looked at, so turning the symbols off also removes those
    // already shown.
    group.clearPointStyles();
    const TrendSlot& s = Slot(slot());
    if (!s.gAlarmSymbolOn)
        return;
    const Axis x = m_play.axis(AxisId::X);
    const int32_t xMin = rounded(x.min());
    const int32_t first = std::max(xMin, 0);
    const int32_t last = std::min(rounded(x.max()), s.gDataCount - 1);
    for (int c = 1; c <= s.gChCount && c <= group.seriesCount(); ++c) {
        // Spares the walk over every sample of a channel that cannot have an alarm.
        if (!m_window.session().alarms().ChannelMayHaveAlarms(c))
            continue;
        Series series = group.series(c);
        for (int32_t i = first; i <= last; ++i) {
            PointStyle style;
            // Index i is sample i + 1, and point 1 stands at xMin: with xMin 6, index 8 is sample
            // 9 on point 3.
            if (alarmStyleAt(c, i + 1, style))
                series.setPointStyle(i + 1 - xMin, style);
        }
    }
}

void PlaybackEngine::ShowXMarker()
{
    // Undoes the hiding in CopyChartLook for a circular playback.
    m_play.marker(QStringLiteral("X")).setShown(true);
}

void PlaybackEngine::MoveXMarker(int32_t step)
{
    m_play.marker(QStringLiteral("X")).setValue(double(step));
}

void PlaybackEngine::ApplyCircleAlarmSymbols(int32_t page)
{
    ChartGroup group = m_play.chartGroup();
    group.clearPointStyles();
    const TrendSlot& s = Slot(slot());
    if (!s.gAlarmSymbolOn)
        return;
    for (int c = 1; c <= s.gChCount && c <= group.seriesCount(); ++c) {
        if (!m_window.session().alarms().ChannelMayHaveAlarms(c))
            continue;
        Series series = group.series(c);
        // Up to the last sample of the data, which shows its symbol too.
        for (int32_t a = 1; a <= kCirclePagePoints; ++a) {
            const int32_t sample = (page - 1) * kCirclePagePoints + a;
            // Sample numbers rise with the position, so nothing after this one can belong to the
            // data either.
            if (sample > s.gDataCount)
                break;
            PointStyle style;
            if (alarmStyleAt(c, sample, style))
                series.setPointStyle(a, style);
        }
    }
}

void PlaybackEngine::BuildCircleAngleLabels(int32_t page)
{
    const TrendSlot& s = Slot(slot());
    int32_t step = 1;
    // The chart's own spacing counts only when the slot sets no step; with one set, the walk
    // visits every sample and the remainder tests below choose.
    if (s.gXLabelStep == 0 && CircleLabelSpacing != kHole)
        step = rounded(CircleLabelSpacing);
    // The spacing can round to 0, by which the walk would divide; below 2 every sample is visited.
    if (step < 2)
        step = 1;
    Axis x = m_play.axis(AxisId::X);
    x.clearValueLabels();
    // In 64 bits: a step as large as a chart state's interval gives does not overflow the walk.
    const int64_t first = int64_t(page - 1) * kCirclePagePoints;
    const int64_t last = std::min<int64_t>(first + kCirclePagePoints - 1, s.gDataCount - 1);
    // Starts at the first multiple of the step on or after the page's start, so labels follow the
    // whole data rather than each page: on page 2 with step 50 it starts at (360 + 49) / 50 * 50 =
    // 400, shown at position 40.
    for (int64_t i = (first + step - 1) / step * step; i <= last; i += step) {
        const double at = double(i % kCirclePagePoints);
        // The test for 0 comes first, as it keeps the remainder from dividing by 0. Samples that
        // match only the second step get a label without text.
        if (s.gXLabelStep == 0 || i % s.gXLabelStep == 0)
            x.addValueLabel(at, GetIndexTime(int32_t(i), slot()).axisLabel);
        else if (s.gXLabelStep2 >= 1 && i % s.gXLabelStep2 == 0)
            x.addValueLabel(at, QString());
    }
    FitPlotArea(false);
}

// Shows the marker texts and dropped labels whose recorded sample lies on the page and hides the
// others. The positions come from LabelPos, so RecordLabelPositions must have run for the present
// labels.
void PlaybackEngine::ShowCircleLabels(int32_t page)
{
    const int32_t first = (page - 1) * kCirclePagePoints + 1;
    // The last sample of the data belongs to its page like every other.
    const int32_t last = std::min(page * kCirclePagePoints, Slot(slot()).gDataCount);
    ChartLabels labels = m_play.labels();
    for (int i = 1; i <= labels.count() && size_t(i) < LabelPos.size(); ++i) {
        ChartLabel label = labels.item(i);
        const QString name = label.name();
        if (name != kMarkerText && name != kDropped)
            continue;
        const int32_t p = LabelPos[size_t(i)];
        const bool inside = p >= first && p <= last;
        label.setShown(inside);
        if (name == kDropped) {
            // A dropped label hangs on a point counted from 1: sample 365 on page 2 goes to point
            // 5.
            if (inside)
                label.setAttachPoint(p - (page - 1) * kCirclePagePoints);
            continue;
        }
        // A marker text and its mark stand at their position on the page.
        std::optional<ChartLabel> mark = labels.find(i - 1);
        // The mark of a marker text is the label just before it in the list; one of another name
        // there is not its mark and stays as it is. Changing the order of the labels would part
        // the two.
        if (mark && mark->name() != kPos)
            mark.reset();
        if (mark)
            mark->setShown(inside);
        if (inside) {
            // Marker texts attach by X, which counts from 0: sample 365 on page 2 stands at X 4.
            const double x = double(p - first);
            label.setAttachX(x);
            if (mark)
                mark->setAttachX(x);
        }
    }
}
