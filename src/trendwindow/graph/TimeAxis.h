#pragma once
// The time axis of the trend chart: which data points get a label, and the texts they show.

#include <cstdint>
#include <vector>

namespace platform::chart {
class Axis;
}

// A labelled point of the time axis. Major points show their time; minor points (the second
// label step of a fixed labelling) are ticks with an empty text. `spacing` is the distance to the
// neighbouring major points, whose dates decide whether this label shows its date.
struct TimeAxisTick {
    int64_t index = 0;
    bool major = true;
    int64_t spacing = 1;
    friend bool operator==(const TimeAxisTick&, const TimeAxisTick&) = default;
};

// No more labels than this are put on the axis: a step that would give more is widened to a
// multiple of itself that gives at most this many.
constexpr int64_t kMaxTimeAxisLabels = 4000;

// The labelled points of the visible range first..last (data indices, both inclusive) of data
// with `dataCount` points, in ascending order. Steps count from index `origin` (0..step - 1;
// 0 when not given), not from first.
// fixedStep 0: automatic labelling, a label every `step` points (a step below 2 labels every
// point). fixedStep n (not 0): a major label at every multiple of n and, when minorStep is 1 or
// more, a minor tick at every other multiple of minorStep. Computed arithmetically: the work
// grows with the number of labels only.
std::vector<TimeAxisTick> TimeAxisTicks(int64_t first, int64_t last, int64_t dataCount, int64_t step,
                                        int64_t fixedStep, int64_t minorStep, int64_t origin = 0);

// The label step of an automatic time axis, read at a glance: the shortest of 10, 20, 50, 100,
// 200, 500 ms; 1, 2, 5, 10, 15, 30 s; 1, 2, 5, 10, 15, 30 min; 1, 2, 3, 6, 12 h; 1, 2, 5, 10,
// 20, 50... days that spans at least `chartStep` points of `intervalMs` and is a whole number of
// points. `points` is that step in points; `origin` the first point (0..points - 1) whose time
// of day is a multiple of the step, or the first after it when no point falls on one (days
// count from midnight), so labels read 10:05, 10:10...
// An interval that fits none of these steps (7 s), or an interval of 0 or less, keeps the
// chart's step counted from point 0.
struct ClockStep {
    int64_t points = 1;
    int64_t origin = 0;
    int64_t ms = 0; // the step in milliseconds; 0 when the chart's step is kept
    friend bool operator==(const ClockStep&, const ClockStep&) = default;
};
ClockStep TimeAxisClockStep(int64_t chartStep, int32_t intervalMs, int64_t startMsOfDay);

// The step in points that the automatic numbering of the time axis `x` asks for: the least
// distance that keeps its labels apart at the axis's present length (the clock step is rounded
// from it once, so that a short axis still gets every label it has room for), or the interval
// the axis was given; 1 when the axis has no range to number.
int64_t TimeAxisChartStep(const platform::chart::Axis& x);

// Labels the time axis `x` of a chart that shows data points first..last of window `slot` (the
// trend chart, or the playback chart in its look): with an automatic labelling (the window's
// label step 0) the chart's step `chartStep` becomes a step of the clock, labelled on round
// times (where none fits, and the axis's interval is automatic, a round number of points);
// otherwise the window's fixed label steps. A label whose neighbour falls on another day
// shows its date too. `circular` labels one page of 360 points by its page positions. The axis'
// old labels stay: the caller clears them. While the window's time grid is on, the vertical grid
// of a chart that is not circular stands at these labels. Returns the step in points the labels
// use.
int64_t SetTimeAxisLabels(platform::chart::Axis& x, int16_t slot, int64_t first, int64_t last, int64_t chartStep,
                          bool circular);

namespace platform::chart {
class Chart;
}
// The length in pixels of the plot of `chart` along its time axis (its height in the vertical
// form): the automatic label step is spaced for it, and a new length needs the labels again.
int TimeAxisLength(platform::chart::Chart& chart);
