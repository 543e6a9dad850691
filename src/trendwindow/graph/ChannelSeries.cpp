// The values of the trend chart's channel series: each channel series shows a source channel of
// the data table, plus or minus a second channel or a constant; with per-channel scales on, as a
// percentage of the channel's own scale.

#include "datafiles/WindowTables.h"
#include "datafiles/clsStorage.h"
#include "platform/chart/Chart.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/TrendWindowControls.h"
#include "trendwindow/ValueTexts.h"
#include "trendwindow/frmScrollTime.h"
#include "trendwindow/graph/AlarmSymbols.h"

#include <QLabel>

#include <cmath>
#include <vector>

using namespace platform::chart;

// What a channel series is made of: its settings and the numbers of the data-table columns it reads.
struct SeriesSource {
    const datafiles::ChannelSettingEntry* setting = nullptr;
    const std::vector<double>* first = nullptr;
    const std::vector<double>* second = nullptr;
};

static SeriesSource seriesSource(const clsStorage* table, int16_t w, int16_t s)
{
    SeriesSource source;
    if (s < 1 || s > datafiles::kChannelEntries || !table)
        return source;
    source.setting = &datafiles::gChannelTable[w][s];
    if (source.setting->SourceCh == 0 || source.setting->Shown == 0)
        return source;
    source.first = &table->ColumnNumbers(2 * int32_t(source.setting->SourceCh));
    if (source.setting->SecondCh != 0)
        source.second = &table->ColumnNumbers(2 * int32_t(source.setting->SecondCh));
    return source;
}

// A number of a column, or nothing for a cell outside the table, without a number or holding 1E308.
static bool columnNumber(const std::vector<double>* column, int32_t p, double& v)
{
    if (!column || p < 0 || size_t(p) >= column->size())
        return false;
    v = (*column)[size_t(p)];
    return !std::isnan(v) && v != kNoValue;
}

static double seriesValue(const SeriesSource& source, int32_t p)
{
    double a = 0.0;
    if (!columnNumber(source.first, p, a))
        return kNoValue;
    double b = source.setting->Constant;
    if (source.setting->SecondCh != 0 && !columnNumber(source.second, p, b))
        return a;
    return source.setting->Operation != 0 ? a + b : a - b;
}

double frmScrollTime::GetSeriesValue(int32_t p, int16_t s) const
{
    return seriesValue(seriesSource(m_data.get(), mWindowNo, s), p);
}

// The Y values of channel series s for points 1..count, in percent of the channel's scale when
// per-channel scales are on.
static std::vector<double> seriesValues(const frmScrollTime& window, int16_t s, int32_t count)
{
    std::vector<double> ys(size_t(std::max(count, 0)));
    const bool percent = gMultiScale[size_t(window.mWindowNo - 1)] != 0;
    // Unset ends: the raw values are drawn.
    double low = kNoValue;
    double high = kNoValue;
    if (!percent || !ChannelScaleNumbers(window.mWindowNo, s, low, high))
        low = high = kNoValue;
    const SeriesSource source = seriesSource(&const_cast<frmScrollTime&>(window).spreadReadData(), window.mWindowNo, s);
    for (int32_t p = 1; p <= count; ++p) {
        const double v = seriesValue(source, p);
        ys[size_t(p - 1)] = percent ? PercentOfScale(v, low, high) : v;
    }
    return ys;
}

void frmScrollTime::CH_DataSet()
{
    const size_t w = size_t(mWindowNo - 1);
    Chart* trend = Chart2D1[0];
    const int16_t n = gChCount[w];
    const int32_t points = gDataCount[w];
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
    if (gMultiScale[w] != 0) {
        y.setLogarithmic(false);
        trend->axis(AxisId::Y2).setLogarithmic(false);
        y.setMin(0);
        y.setMax(100);
    } else {
        y.setNumberFormat(1);
    }
    Y_Axis_Mode_change(gMultiScale[w], n);

    ChartGroup group = trend->chartGroup();
    group.setDataLayout(2);
    group.setSeriesCount(n);
    for (int16_t s = 1; s <= n; ++s) {
        Series series = group.series(s);
        series.setValues(seriesValues(*this, s, points), 0.0, 1.0);
        series.setDisplayState(1);
    }

    BuildAlarmMatrix();
    AlarmSymbolDraw(mWindowNo, 0);
    Y_AxisSet(0, gYAxisCh[w][0], 1);
    if (gScaleSetting[w].ScaleMode != 2)
        Y_AxisSet(0, gYAxisCh[w][1], 2);
    Label1->setText(QStringLiteral("TAG"));
    MakerLineSet2();
    MakerGraphSet();
    Form_Resize();
    mSeriesValuesFresh = true;
}

void frmScrollTime::ScaleCalculateSet()
{
    const size_t w = size_t(mWindowNo - 1);
    Chart* trend = Chart2D1[0];
    ChartGroup group = trend->chartGroup();
    trend->setBatch(true);
    const int16_t n = int16_t(std::min<int>(gChCount[w], group.seriesCount()));
    // Straight after CH_DataSet the series hold exactly these values already.
    if (!mSeriesValuesFresh) {
        for (int16_t s = 1; s <= n; ++s) {
            Series series = group.series(s);
            series.setValues(seriesValues(*this, s, series.pointCount()), 0.0, 1.0);
        }
    }
    mSeriesValuesFresh = false;
    Y_AxisSet(1, gYAxisCh[w][0], 1);
    if (gScaleSetting[w].ScaleMode != 2)
        Y_AxisSet(1, gYAxisCh[w][1], 2);
    trend->setBatch(false);
}

void frmScrollTime::SeriesLabelSet()
{
    const int16_t w = mWindowNo;
    Chart* trend = Chart2D1[0];
    ChartGroup group = trend->chartGroup();
    const bool batched = trend->isBatched();
    trend->setBatch(true);
    group.clearSeriesLabels();
    for (int16_t s = 1; s <= gChCount[size_t(w - 1)]; ++s) {
        const datafiles::ChannelSettingEntry& e = datafiles::gChannelTable[w][s];
        group.addSeriesLabel(e.SourceCh == 0 || e.Shown == 0 ? QString() : datafiles::gFileHeader[w][s].Tag);
    }
    trend->setBatch(batched);
}
