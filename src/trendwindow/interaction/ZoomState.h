#pragma once
// The zoom history and the visible range of one trend window: what the zoom buttons, the trend
// scroll bars and the chart's mouse interaction work on. Plain values, no widgets; indices out of
// the history's range are the callers' to avoid (the window clamps the level to 0..kLevels).

#include <array>
#include <cstdint>

struct ZoomState {
    static constexpr int kLevels = 100;

    int16_t mZoomLevel = 0;
    // Per zoom level: [1] first and [2] last point shown (from 1), and the Y range [1] min, [2] max.
    std::array<std::array<int32_t, 3>, kLevels + 1> mZoomHistory{};
    std::array<std::array<double, 3>, kLevels + 1> mZoomY{};
    bool mZoomFull = false; // the history is full: a new level drops the oldest
    bool mZoomIdle = false; // the zoom buttons are being set: their handlers do nothing
    int32_t mPointFactor = 1;
    // The points shown (from 1) and whether a range change is being applied.
    int32_t mRangeStart = 0;
    int32_t mRangeEnd = 0;
    bool mRangeBusy = false;
};
