#pragma once
// The continuous playback of a trend window's data: a chart (the playback chart) that starts as a
// copy of the trend chart's look and is fed the samples tick by tick as a recorder would write
// them, with a bar graph beside it that shows the values of the first and the newest sample.
//
// Linear display: the playback chart shows a window of WindowPoints samples that fills from the
// left; when it is full it jumps on, keeping the newest KeptPoints samples. Its X values are the
// samples' data indices, so its axis tells the range it shows. Circular display: one 360-step
// page is drawn around the circle step by step from the trend window's page data, then the next.
// At the end of the data the playback starts again (loop on) or ends.
//
// Only the visible window (or page) is labelled: time labels, comment labels and alarm symbols
// are rebuilt for it at each jump, so a tick costs the same however long the recording is.
// Nothing here fails: a chart look that cannot be copied leaves the playback chart as it is, and
// values outside the data read as holes.

#include "platform/chart/Chart.h"

#include <cstdint>
#include <functional>
#include <vector>

class TrendWindowApi;

class PlaybackEngine {
public:
    PlaybackEngine(TrendWindowApi& window, platform::chart::Chart& play, platform::chart::Chart& bar);

    // What a tick left: the playback goes on, or it ended (data or last page ended with the loop
    // off) and is to stop.
    enum class TickEnd { Going, Ended };

    // Fields of the playback.
    int32_t WindowPoints = 1;  // samples shown at once (linear)
    int32_t KeptPoints = 0;    // newest samples kept at a jump
    int32_t PointsPerTick = 100;
    int32_t WritePos = 1;      // position of the next sample (1-based)
    int32_t FedCount = 0;      // samples fed since the rewind = data index of the next one
    int32_t PlayDataCount = 0; // data count when the values were copied
    int32_t CircleStep = 1;    // angle step of the next value (1..360)
    int32_t CirclePage = 1;    // page being played
    bool Loop = true;          // start again at the end of the data
    // Per label of the playback chart (index = label position): the sample (1-based) it belongs
    // to; 0 for labels that are no comment.
    std::vector<int32_t> LabelPos;
    double CircleLabelSpacing = platform::chart::kHole;

    // Whether the playback chart shows the circular form.
    bool circular() const;
    int16_t slot() const;

    // Load: the look of the trend chart and bar graph, the positions of the comment labels, the
    // fixed plot area, the annotation spacing of the circle.
    void CopyChartLook();
    void RecordLabelPositions();
    void FixPlotArea();
    // The plot area's margins fixed at the room the texts around the plot now need, so that no
    // number or time is cut at the chart's edge: `fresh` measures them anew (a new layout),
    // otherwise a margin only widens, so that the plot keeps its place while the playback runs.
    void FitPlotArea(bool fresh);
    void ReadCircleLabelSpacing();
    // Linear display: the private copy of the plotted values (made once at load).
    void BufferPlaybackData();
    double playValue(int channel, int32_t sample) const;

    // Series preparation.
    void PrepareLinearSeries();
    void RewindPlayback();
    void ResetCirclePage();
    // A new window size (linear): the X axis from 0 over `points` samples, the title and labels.
    void SetWindowSize(int32_t points);

    // One tick (the timer is the caller's).
    TickEnd Tick();

    // Bar graph: series s (1 or 2) takes every channel's value at data number d (linear), or at
    // angle step a of page q (circular): the sample's value of the data table in every display.
    void SetBarValuesAtIndex(int s, int32_t d);
    void SetBarValuesAtAngle(int s, int32_t q, int32_t a);

    // Title with the date range, comment labels, time labels and alarm symbols of the window.
    void UpdateTitleLabel();
    void PlaceTitleLabel();
    void ShowDroppedLabels(double xMin, double xMax);
    // The time labels of the shown range; their step follows the chart's size.
    void BuildTimeLabels();
    // The alarm symbols of the shown range; they follow the range, not the size.
    void ApplyAlarmSymbols();
    // Circular display.
    void ShowXMarker();
    void MoveXMarker(int32_t step);
    void ApplyCircleAlarmSymbols(int32_t page);
    void BuildCircleAngleLabels(int32_t page);
    void ShowCircleLabels(int32_t page);

    // The last drawn position of the series (0: nothing drawn).
    int32_t drawnCount() const { return m_drawnCount; }

private:
    // Series 1..channels shown with `positions` positions, nothing drawn; X from firstX on.
    void clearSeries(double firstX, int32_t positions);
    // The X axis over the first window of the data.
    void axisToStart();
    // Bar series s (1 or 2): one bar a channel, its value set by setBar(bar series, channel).
    void setBars(int s, const std::function<void(platform::chart::Series&, int)>& setBar);
    // The value of channel c at sample `sample` (from 1): `plotted`, what the trend chart holds
    // there, where that is the value itself (one Y axis), else the data table's.
    double sampleValue(int c, int32_t sample, double plotted) const;
    TickEnd linearTick();
    TickEnd circularTick();
    // The alarm style (shape, colour, size) of the first alarm level of channel c at sample s;
    // false when none.
    bool alarmStyleAt(int c, int32_t s, platform::chart::PointStyle& style) const;

    TrendWindowApi& m_window;
    platform::chart::Chart& m_play;
    platform::chart::Chart& m_bar;
    std::vector<std::vector<double>> m_playData; // by channel - 1, sample - 1
    // The Y values of the drawn positions, by channel - 1: the kept samples move to the front
    // from here in one block at a jump.
    std::vector<std::vector<double>> m_drawn;
    int32_t m_drawnCount = 0;
};
