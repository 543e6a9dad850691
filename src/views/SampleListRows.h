#pragma once
// The samples behind the rows of a sample list: which chart point and which data index list row
// r stands for, and the value and text of a channel at that point, computed from the trend
// window's chart, data table and per-window tables at the moment they are asked for (the list
// keeps no copy of the data). The values are the data table's at the point's sample in every
// display: on one Y axis the chart holds them and they are read there, on per-channel scales the
// chart holds percentages of the channels' scales (for drawing) and they are read from the table
// (ChartHoldsValues, trendwindow/ValueTexts.h). The list window, its text export and its workbook
// export all read their rows through this.
//
// Failure: a row or point outside the chart's series reads as a hole (the channel's status text
// or the no-value text); nothing here throws.

#include "platform/chart/Chart.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class TrendWindowApi;
class clsStorage;
class AlarmMatrix;

namespace views {

// Whether chart series `series` is drawn with a line or a symbol (a channel drawn with neither
// is hidden in the list and left out of its exports).
bool SeriesDrawn(platform::chart::Chart& chart, int series);

class SampleListRows {
public:
    // The rows of the list over `window`'s trend chart: list row r stands for chart point
    // rowStart + r.
    SampleListRows(TrendWindowApi& window, int32_t rowStart);

    int16_t slot() const { return m_slot; }
    int16_t channelCount() const { return m_channels; }
    bool circular() const { return m_circular; }

    // The chart point of list row r (from 1).
    int32_t pointOfRow(int32_t row) const;
    // The data index (from 0) the trend chart shows at chart point p.
    int32_t dataIndexOfPoint(int32_t point) const;
    // The value of channel c at point p: the data table's value of the sample the point shows
    // (kHole outside the series or where the sample holds no value).
    double shownValue(int16_t c, int32_t point) const;
    // The text of channel c's shown value `shown` (shownValue, not a hole): channelText's text
    // without the value made twice.
    QString shownValueText(int16_t c, double shown) const;
    // The text of channel c at point p for data index `index`: the formatted value, or where the
    // sample holds none the stored status word or the no-value text.
    QString channelText(int16_t c, int32_t point, int32_t index) const;
    // Whether channel c carries an alarm at any level at data index `index`.
    bool alarmAt(int16_t c, int32_t index) const;

private:
    // The data table's value of channel c at data index `index`, which point p shows (kHole
    // outside the series or where the sample holds no value): the chart's value at p where it
    // holds the values.
    double sampleValue(int16_t c, int32_t point, int32_t index) const;

    TrendWindowApi& m_window;
    const clsStorage& m_table;
    const AlarmMatrix& m_alarms;
    std::vector<std::optional<platform::chart::Series>> m_series; // [0] series 1 (the X values)
    std::vector<int32_t> m_pointCounts;
    int32_t m_rowStart = 0;
    int32_t m_pageStart = 0; // (current page - 1) x 360 in the circular display
    int16_t m_slot = 1;
    int16_t m_channels = 0;
    bool m_circular = false;
    bool m_chartHoldsValues = true;
};

} // namespace views
