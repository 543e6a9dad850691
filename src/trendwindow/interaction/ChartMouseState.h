#pragma once
// The state of the mouse on one trend window's charts: marker placement modes, the rubber band,
// the double click and the busy flag of a chart modification. Plain values, no widgets.

#include <QPoint>
#include <QString>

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
    // Button that started the band being dragged: 0 none, 1 left (time band), 2 right (value band).
    int16_t mDragButton = 0;
    QPoint mDownPos;             // the last press handled by the band and the right-click dispatch
    QPoint mMovePos;             // the last hover position over either chart
    // Where the value tooltip is asked for: the data point under the pointer (from 1, 0 none),
    // its date and time texts and the pointer position, all of the last still move.
    int32_t mTipPoint = 0;
    QString mTipDateText;
    QString mTipTimeText;
    int16_t mTipTimeFraction = 0;
    QPoint mTipMousePos;
    // Where the pointer last moved more than 5 pixels (global pixels) and whether the last move
    // stayed within 5 pixels of it.
    QPoint mTipAnchor{-1000000, -1000000};
    bool mCursorStill = false;
};
