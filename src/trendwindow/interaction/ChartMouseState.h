#pragma once
// The state of the mouse on one trend window's charts: marker placement modes, the rubber band,
// the double click and the busy flag of a chart modification. Plain values, no widgets.

#include <array>
#include <cstdint>

struct ChartMouseState {
    bool mMarkerAMode = false;   // a click places marker A
    bool mMarkerBMode = false;   // a click places marker B
    bool mChartModifying = false;
    int16_t mXorRop = 10;
    bool mChartMouseFlag = true;
    bool mDblClick = false;
    // The rubber band's corners in chart pixels (left, top, right, bottom); -1 when none is drawn.
    std::array<int32_t, 4> mRubberBand{-1, -1, -1, -1};
};
