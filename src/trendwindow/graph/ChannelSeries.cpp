// The values of the trend chart's channel series: each channel series shows a source channel of
// the data table, plus or minus a second channel or a constant; with per-channel scales on, as a
// percentage of the channel's own scale.

#include "datafiles/WindowTables.h"
#include "datafiles/TrendSlot.h"
#include "datafiles/clsStorage.h"
#include "platform/chart/Chart.h"
#include "platform/parallel/ParallelFor.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/ChannelValues.h"
#include "trendwindow/TrendWindowControls.h"
#include "trendwindow/ValueTexts.h"
#include "trendwindow/frmScrollTime.h"
#include "trendwindow/graph/AlarmSymbols.h"

#include <QComboBox>
#include <QLabel>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

using namespace platform::chart;

using SeriesSource = ChannelValues;

static SeriesSource seriesSource(const clsStorage* table, int16_t w, int16_t s)
{
    if (s < 1 || s > datafiles::kChannelEntries || !table)
        return {};
    return ChannelValuesOf(table, Slot(w).gChannelTable[s]);
}

static double seriesValue(const SeriesSource& source, int32_t p)
{
    return source.setting ? source.at(p) : kNoValue;
}

double frmScrollTime::GetSeriesValue(int32_t p, int16_t s) const
{
    return seriesValue(seriesSource(mSession.dataTableIfMade(), mWindowNo, s), p);
}

// One channel series to fill: what it is made of, whether it shows percentages (the multi-scale
// display), its scale ends (kNoValue when the scale is unset: the values themselves, through
// their texts) and its point count.
namespace {

struct SeriesFill {
    int16_t series = 0;
    datafiles::ChannelSettingEntry setting;
    bool percent = false;
    double low = kNoValue;
    double high = kNoValue;
    int32_t count = 0;
};

} // namespace

// Names the values a fill makes: equal names, equal values.
static std::string valuesKey(const SeriesSource& source, const SeriesFill& fill)
{
    const bool scaled = fill.percent && fill.low != kNoValue && fill.high != kNoValue;
    struct Key {
        uint64_t first, second;
        double constant, low, high;
        int32_t count;
        int16_t operation;
        int16_t percent;
    } key{};
    key.first = source.firstId;
    key.second = source.secondId;
    // a + 0 and a - 0 are both a: the operation only counts with something to add or subtract.
    key.constant = source.first ? fill.setting.Constant : 0.0;
    key.operation = source.first && (source.second || key.constant != 0.0) ? (fill.setting.Operation != 0 ? 1 : 2) : 0;
    key.low = scaled ? fill.low : 0.0;
    key.high = scaled ? fill.high : 0.0;
    key.percent = int16_t(scaled ? 2 : fill.percent ? 1 : 0);
    key.count = fill.count;
    return std::string(reinterpret_cast<const char*>(&key), sizeof key);
}

namespace {

// The percentages of the values met last, by value: recorder data repeats its values (a channel
// of 16-bit codes has at most 65,536), so most points take a percentage made before.
class PercentMemo {
public:
    // Room for about as many values as the series has points, up to 65,536.
    explicit PercentMemo(int32_t points)
        : m_bits(std::clamp(int(std::bit_width(uint32_t(std::max(points, 1)))), 6, 16)),
          m_keys(size_t(1) << m_bits, 0), m_values(size_t(1) << m_bits)
    {
    }
    double of(double v, double low, double high)
    {
        uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        // Stored flipped, so that the empty slots (0) stand for a NaN no value of a series is.
        const uint64_t key = bits ^ kEmpty;
        const size_t slot = size_t(((bits ^ (bits >> 29)) * 0x9E3779B97F4A7C15ull) >> (64 - m_bits));
        if (m_keys[slot] != key) {
            m_keys[slot] = key;
            m_values[slot] = PercentThroughTexts(v, low, high);
        }
        return m_values[slot];
    }

private:
    static constexpr uint64_t kEmpty = 0x7FF8DEADBEEF0001ull;
    int m_bits;
    std::vector<uint64_t> m_keys;
    std::vector<double> m_values;
};

} // namespace

// The data-table columns a series reads: its source channel and its second channel.
static std::vector<int32_t> columnsOf(const datafiles::ChannelSettingEntry& setting)
{
    std::vector<int32_t> columns;
    if (setting.SourceCh == 0 || setting.Shown == 0)
        return columns;
    columns.push_back(2 * int32_t(setting.SourceCh));
    if (setting.SecondCh != 0)
        columns.push_back(2 * int32_t(setting.SecondCh));
    return columns;
}

// Writes the Y values of each fill's series for points 1..count, except where a series holds
// them already (its values carry the name valuesKey gives them). The series are made a few at a
// time, each batch on several threads, each series from its columns' cells a run of rows at a
// time, so that a large window never holds whole columns of numbers beside the table and the
// chart's values. Right after a load the columns' numbers come from what the loader handed over
// instead (a channel's own values as they stand), which is given back once used.
static void fillSeries(ChartGroup group, const clsStorage& table, const std::vector<SeriesFill>& fills,
                       const std::function<void(int)>& progress = {})
{
    struct Job {
        const SeriesFill* fill;
        SeriesSource source;
        std::string key;
        platform::LargeVector<double> ys;
        platform::LargeVector<int32_t> codes; // the loader's numbers as they are, with codeScale
        double codeScale = 0.0;
        bool taken = false; // ys are the loader's numbers as they are
        std::shared_ptr<const platform::LargeVector<double>> lent; // the table's wide numbers
    };
    // A fill's source with its columns named by idOf but not read: the values are read from the
    // cells a run of rows at a time, so the columns' numbers are never held whole beside the table
    // and the chart's values; whether a column is read is all the name takes of them.
    static const platform::LargeVector<double> kRead;
    const auto namedSource = [](const SeriesFill& fill, const auto& idOf) {
        SeriesSource source;
        source.setting = &fill.setting;
        const std::vector<int32_t> columns = columnsOf(fill.setting);
        for (size_t i = 0; i < columns.size(); ++i) {
            (i == 0 ? source.firstId : source.secondId) = idOf(columns[i]);
            (i == 0 ? source.first : source.second) = &kRead;
        }
        return source;
    };
    // Series whose values are named by the columns' numbers as they stand need nothing made;
    // their names are found without making numbers.
    std::vector<const SeriesFill*> pending;
    for (const SeriesFill& fill : fills) {
        const Series series = group.series(fill.series);
        const SeriesSource named =
            namedSource(fill, [&](int32_t col) { return table.ColumnNumbersId(col); });
        const bool known = (!named.first || named.firstId != 0) && (!named.second || named.secondId != 0);
        if (known && series.pointCount() == fill.count && series.valuesKey() == valuesKey(named, fill))
            continue;
        pending.push_back(&fill);
    }

    const int batch = std::max(platform::hardwareThreads(), 1);
    for (size_t from = 0; from < pending.size(); from += size_t(batch)) {
        const size_t to = std::min(pending.size(), from + size_t(batch));
        std::vector<Job> jobs;
        for (size_t j = from; j < to; ++j) {
            const SeriesFill& fill = *pending[j];
            Job job{&fill, namedSource(fill, [&](int32_t col) { return table.NameColumnNumbers(col); }), {}, {}, {}, 0.0, false, {}};
            job.key = valuesKey(job.source, fill);
            // A channel's own values over the whole table are the loader's numbers as they
            // stand (a value minus or plus 0 is the value; the chart's compact form has no -0).
            const std::vector<int32_t> cols = columnsOf(fill.setting);
            const bool own = !fill.percent && cols.size() == 1 && fill.setting.Constant == 0.0;
            // A column whose every row keeps its number beside its cell lends them as they are:
            // they are held once, for the table and the chart.
            if (own && fill.count == table.MaxRows() && (job.lent = table.SharedWideValues(cols[0]))) {
                jobs.push_back(std::move(job));
                continue;
            }
            if (own && fill.count == table.MaxRows() && table.TakeLoadedCodes(cols[0], job.codes, job.codeScale)) {
                jobs.push_back(std::move(job));
                continue;
            }
            // Otherwise as doubles, in the memory they were read into (a number that is none
            // becomes the chart's hole below).
            if (own && fill.count == table.MaxRows() && table.TakeLoadedValues(cols[0], job.ys)) {
                job.taken = true;
                jobs.push_back(std::move(job));
                continue;
            }
            // Held by the chart later: taken from this thread's memory, not the workers'.
            job.ys.reserve(size_t(fill.count));
            jobs.push_back(std::move(job));
        }
        platform::parallelFor(int(jobs.size()), [&](int i) {
            Job& job = jobs[size_t(i)];
            if (job.codeScale != 0.0 || job.lent)
                return;
            if (job.taken) {
                // A channel's own value: its number, none for NaN and 1E308 (ChannelValues::of).
                for (double& v : job.ys) {
                    if (std::isnan(v))
                        v = ChannelValues::kNone;
                }
                return;
            }
            const SeriesFill& fill = *job.fill;
            // Percentages as the axis labels make them (ValueToPercent), through the 15-digit texts.
            std::optional<PercentMemo> memo;
            if (fill.percent)
                memo.emplace(fill.count);
            ForEachChannelValue(table, fill.setting, fill.count,
                                [&](double v) { job.ys.push_back(memo ? memo->of(v, fill.low, fill.high) : v); });
        });
        // The chart holds what the loader's numbers gave: they need not be held beside it.
        std::vector<int32_t> used;
        for (const Job& job : jobs) {
            const std::vector<int32_t> cols = columnsOf(job.fill->setting);
            used.insert(used.end(), cols.begin(), cols.end());
        }
        table.ReleaseLoadedNumbers(used);
        std::vector<ChartGroup::SeriesValues> values;
        for (Job& job : jobs)
            values.push_back({job.fill->series, std::move(job.ys), std::move(job.key), std::move(job.codes), job.codeScale,
                              std::move(job.lent), size_t(job.fill->count)});
        group.setSeriesValues(std::move(values), 0.0, 1.0);
        if (progress)
            progress(int(to * 100 / pending.size()));
    }
    if (progress)
        progress(100);
}

// Channel series 1..n for points 1..count (each its own point count when count is negative) as
// their channel settings define them, in percent of each channel's scale when per-channel scales
// are on.
static void fillChannelSeries(frmScrollTime& window, int16_t n, int32_t count,
                              const std::function<void(int)>& progress = {})
{
    const int16_t w = window.slotNumber();
    const ChartGroup group = window.widgets().Chart2D1[0]->chartGroup();
    const bool percent = Slot(w).gMultiScale != 0;
    std::vector<SeriesFill> fills;
    for (int16_t s = 1; s <= std::min<int>(n, datafiles::kChannelEntries); ++s) {
        SeriesFill fill;
        fill.series = s;
        fill.setting = Slot(w).gChannelTable[s];
        fill.count = count < 0 ? group.series(s).pointCount() : count;
        fill.percent = percent;
        // Unset ends: the raw values are drawn.
        if (!percent || !ChannelScaleNumbers(w, s, fill.low, fill.high))
            fill.low = fill.high = kNoValue;
        fills.push_back(fill);
    }
    fillSeries(group, window.spreadReadData(), fills, progress);
}

void frmScrollTime::OwnChannelValuesSet(int16_t n, int32_t count)
{
    std::vector<SeriesFill> fills;
    for (int16_t s = 1; s <= n; ++s) {
        SeriesFill fill;
        fill.series = s;
        fill.setting.Shown = 1;
        fill.setting.SourceCh = s;
        fill.count = std::max(count, 0);
        fills.push_back(fill);
    }
    fillSeries(ui.Chart2D1[0]->chartGroup(), spreadReadData(), fills);
}

void frmScrollTime::CH_DataSet(const std::function<void(int)>& progress, bool alarms)
{
    Chart* trend = ui.Chart2D1[0];
    const int16_t n = Slot(mWindowNo).gChCount;
    const int32_t points = Slot(mWindowNo).gDataCount;
    if (n <= 0) {
        GraphInit(*this);
        return;
    }
    // Left open for ScaleCalculateSet, which its caller runs next.
    trend->setBatch(true);
    Axis y = trend->axis(AxisId::Y);
    y.setMinAutomatic(true);
    y.setMaxAutomatic(true);
    y.setAnnotationMethod(0);
    if (Slot(mWindowNo).gMultiScale != 0) {
        y.setLogarithmic(false);
        trend->axis(AxisId::Y2).setLogarithmic(false);
        y.setMin(0);
        y.setMax(100);
    } else {
        y.setNumberFormat(1);
    }
    Y_Axis_Mode_change(Slot(mWindowNo).gMultiScale, n);

    ChartGroup group = trend->chartGroup();
    // The calculation lines of a group in use keep the look the user gave them while the series
    // are made again.
    std::vector<LineStyle> calcLines;
    if (group.seriesCount() >= n + 14) {
        for (int k = 3; k <= 14; ++k)
            calcLines.push_back(group.series(n + k).line());
    }
    group.setDataLayout(2);
    group.setSeriesCount(n);
    if (progress)
        progress(0);
    fillChannelSeries(*this, n, std::max(points, 0), progress);
    for (int16_t s = 1; s <= n; ++s)
        group.series(s).setDisplayState(1);

    if (alarms) {
        BuildAlarmMatrix();
        AlarmSymbolDraw(*this, progress);
    }
    Y_AxisSet(0, Slot(mWindowNo).gYAxisCh[0], 1);
    if (Slot(mWindowNo).gScaleSetting.ScaleMode != 2)
        Y_AxisSet(0, Slot(mWindowNo).gYAxisCh[1], 2);
    MakerLineSet2();
    for (size_t i = 0; i < calcLines.size(); ++i) {
        if (Slot(mWindowNo).gCalcLineCh[i < 6 ? 0 : 1] != 0)
            group.series(n + 3 + int(i)).setLine(calcLines[i]);
    }
    MakerGraphSet();
    Form_Resize();
}

void frmScrollTime::ScaleCalculateSet(const std::function<void(int)>& progress)
{
    Chart* trend = ui.Chart2D1[0];
    ChartGroup group = trend->chartGroup();
    trend->setBatch(true);
    const int16_t n = int16_t(std::min<int>(Slot(mWindowNo).gChCount, group.seriesCount()));
    if (progress)
        progress(0);
    fillChannelSeries(*this, n, -1, progress);
    Y_AxisSet(1, Slot(mWindowNo).gYAxisCh[0], 1);
    if (Slot(mWindowNo).gScaleSetting.ScaleMode != 2)
        Y_AxisSet(1, Slot(mWindowNo).gYAxisCh[1], 2);
    trend->setBatch(false);
}

void frmScrollTime::SeriesLabelSet()
{
    const int16_t w = mWindowNo;
    Chart* trend = ui.Chart2D1[0];
    ChartGroup group = trend->chartGroup();
    const platform::chart::ScopedBatch batch(*trend);
    group.clearSeriesLabels();
    for (int16_t s = 1; s <= Slot(w).gChCount; ++s) {
        const datafiles::ChannelSettingEntry& e = Slot(w).gChannelTable[s];
        group.addSeriesLabel(e.SourceCh == 0 || e.Shown == 0 ? QString() : vb::Trim(Slot(w).gFileHeader[s].Tag));
    }
}

void frmScrollTime::drawChannels()
{
    CH_DataSet();
    ScaleCalculateSet();
    mSession.notifyChannelsChanged();
}

void frmScrollTime::drawChannelSettings(const ChannelApply& how)
{
    const int16_t w = mWindowNo;
    if (!how.rebuild || Slot(w).gChCount <= 0) {
        ScaleCalculateSet(how.progress);
        mSession.notifyChannelsChanged();
        ChannelsBeyondAxisName(false);
        return;
    }
    Chart* trend = ui.Chart2D1[0];
    const bool circular = trend->chartGroup().chartType() == ChartType::Circle;
    const int32_t page = Slot(w).gCurPage;
    // The channel chosen in the selector stays chosen (as far as the new channels reach).
    const int16_t chosen = int16_t(std::max(ui.cbxSelectCH->currentIndex(), 0));
    // The message labels keep their place relative to the Y range, whatever the new range is.
    const bool labelsInPercent = MessageLabelsToPercent();
    trend->setBatch(true);
    Axis y = trend->axis(AxisId::Y);
    y.setLogarithmic(how.logarithmicY);
    y.setNumberFormat(NumberFormat::General);
    ChannelComboFill(0);
    ScaleTypeInit();
    trend->setBatch(true);
    CH_DataSet(how.progress, false);
    ScaleCalculateSet();
    if (circular) {
        // The new series are cut into pages again and the page shown stays.
        CirclePageDataMake();
        CirclePageShow(std::clamp<int32_t>(page, 1, std::max<int32_t>(Slot(w).gPageCount, 1)));
        X_AxisSet(1);
        MarkerSeriesShowSet();
    }
    trend->axis(AxisId::X).setReversed(circular);
    // Each series shows the alarms of the channel it plots.
    if (mAlarmMatrix.Allocate(Slot(w).gChCount, Slot(w).gDataCount)) {
        for (int16_t s = 1; s <= Slot(w).gChCount; ++s)
            mAlarmMatrix.FillChannel(s, spreadReadData(), Slot(w).gChannelTable[s].SourceCh);
    }
    AlarmSymbolDraw(*this, how.progress);
    ScaleTypeInit();
    SeriesLabelSet();
    DataListBuild();
    for (int16_t kind = 1; kind <= 2; ++kind) {
        if (Slot(w).gMarkerIndex[size_t(kind - 1)] > 0)
            MarkerPlace(kind, Slot(w).gMarkerIndex[size_t(kind - 1)]);
    }
    if (circular)
        MarkerSeriesShowSet();
    // The calculation lines of the groups that have a channel are drawn again on the new series.
    CalcLineSeriesSet();
    Form_Resize();
    // The circular form's marker lines run from the centre to the rim of the new range.
    if (circular)
        MarkerLineFit(*this);
    if (labelsInPercent)
        MessageLabelsFromPercent(Slot(w).gMultiScale != 0);
    if (chosen > 0)
        ChannelComboFill(chosen);
    // Zoom level 0 holds the new Y range (percent on per-channel scales): a zoom back or reset
    // returns to it, not to the range of the settings before.
    const Axis yNow = trend->axis(AxisId::Y);
    mZoom.mZoomY[0][1] = yNow.min();
    mZoom.mZoomY[0][2] = yNow.max();
    mSession.notifyChannelsChanged();
    ChannelsBeyondAxisName(false);
}
