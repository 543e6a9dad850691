#pragma once
// The time axis of the trend chart: which data points get a label, and the texts they show.

#include <cstdint>
#include <vector>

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
// with `dataCount` points, in ascending order. Steps count from index 0, not from first.
// fixedStep 0: automatic labelling, a label every `step` points (a step below 2 labels every
// point). fixedStep n (not 0): a major label at every multiple of n and, when minorStep is 1 or
// more, a minor tick at every other multiple of minorStep. Computed arithmetically: the work
// grows with the number of labels only.
std::vector<TimeAxisTick> TimeAxisTicks(int64_t first, int64_t last, int64_t dataCount, int64_t step,
                                        int64_t fixedStep, int64_t minorStep);
