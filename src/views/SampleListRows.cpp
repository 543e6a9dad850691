/*
 * Maps the rows of a sample list to chart points and data indexes, and reads channel values, texts
 * and alarms there. A caller goes from row to point with pointOfRow and from point to index with
 * dataIndexOfPoint; sampleValue then picks the chart or the data table as source. Series, point
 * counts and the circular page are taken once in the constructor, so an object describes the
 * display as it was at that moment.
 */
#include "views/SampleListRows.h"

#include "datafiles/TrendSlot.h"
#include "trendwindow/ChannelValues.h"
#include "trendwindow/CirclePages.h"
#include "trendwindow/TrendSession.h"
#include "trendwindow/TrendWindowApi.h"
#include "trendwindow/ValueTexts.h"
#include "trendwindow/graph/AlarmMatrix.h"

#include <cmath>


namespace views {

using namespace platform::chart;

bool SeriesDrawn(Chart& chart, int series)
{
    const auto s = chart.chartGroup().findSeries(series);
    if (!s)
        return false;
    return s->line().pattern != LinePattern::None || s->symbol().shape != SymbolShape::None;
}

SampleListRows::SampleListRows(TrendWindowApi& window, int32_t rowStart)
    : m_window(window), m_table(window.session().dataTable()), m_alarms(window.session().alarms()), m_rowStart(rowStart)
{
    m_slot = window.session().slotNumber();
    const TrendSlot& slot = window.session().slot();
    m_channels = slot.gChCount;
    ChartGroup group = window.trendChart().chartGroup();
    m_circular = group.chartType() == ChartType::Circle;
    m_chartHoldsValues = ChartHoldsValues(m_slot);
    m_pageStart = m_circular ? (slot.gCurPage - 1) * kCirclePagePoints : 0;
    const int count = std::max<int>(1, m_channels);
    // Element c belongs to series c. At least one series is held even without channels, because
    // dataIndexOfPoint reads element 1 unconditionally.
    m_series.resize(size_t(count) + 1);
    m_pointCounts.assign(size_t(count) + 1, 0);
    for (int c = 1; c <= count; ++c) {
        m_series[size_t(c)] = group.findSeries(c);
        if (m_series[size_t(c)])
            m_pointCounts[size_t(c)] = m_series[size_t(c)]->pointCount();
    }
}

int32_t SampleListRows::pointOfRow(int32_t row) const
{
    int32_t p = m_rowStart + row;
    // On page 3 the page start is 720, so point 725 becomes point 5 of the page.
    if (m_circular && p > kCirclePagePoints)
        p -= m_pageStart;
    return p;
}

int32_t SampleListRows::dataIndexOfPoint(int32_t point) const
{
    double x = point - 1;
    if (m_pointCounts[1] >= 1 && point >= 1 && point <= m_pointCounts[1])
        x = m_series[1]->x(point);
    int32_t i = int32_t(std::nearbyint(x));
    if (m_circular) {
        // A full turn lands on the circle's starting position, so it counts as index 0 of the same
        // page.
        if (i == kCirclePagePoints)
            i = 0;
        i += m_pageStart;
    }
    return i;
}

double SampleListRows::sampleValue(int16_t c, int32_t point, int32_t index) const
{
    // A point within the count also proves that the series exists, since a missing series has
    // count 0.
    if (c < 1 || c > m_channels || c > datafiles::kChannelEntries || point < 1 || point > m_pointCounts[size_t(c)])
        return kHole;
    if (m_chartHoldsValues)
        return m_series[size_t(c)]->y(point);
    // The table counts samples from 1, the index from 0.
    const double v = ChannelValueAt(m_table, Slot(m_slot).gChannelTable[c], index + 1);
    return isHole(v) ? kHole : v;
}

double SampleListRows::shownValue(int16_t c, int32_t point) const
{
    return sampleValue(c, point, dataIndexOfPoint(point));
}

QString SampleListRows::shownValueText(int16_t c, double shown) const
{
    return FormatValueText(shown, Slot(m_slot).gFileHeader[c].FormatKind);
}

QString SampleListRows::channelText(int16_t c, int32_t point, int32_t index) const
{
    return ChannelValueText(m_table, m_slot, c, sampleValue(c, point, index), index + 1);
}

bool SampleListRows::alarmAt(int16_t c, int32_t index) const
{
    return m_alarms.Any(c, index + 1);
}

} // namespace views
