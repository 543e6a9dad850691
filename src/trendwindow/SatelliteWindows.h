#pragma once
// The windows a trend window opens beside itself (marker view, sample list, search, comment
// list, playback) and what the window asks of them. Each registers itself here while it is open
// and is gone (a null pointer) once closed; a link that is not set is skipped by the window.

#include <QPointer>
#include <QWidget>

#include <functional>

namespace platform {
class Grid;
}

struct SatelliteWindows {
    QPointer<QWidget> markerView;  // values at the markers
    QPointer<QWidget> sampleList;  // the list of samples
    QPointer<QWidget> search;
    QPointer<QWidget> commentList;
    QPointer<QWidget> playback;
    QPointer<QWidget> addLabel;    // the add-label dialog
    QPointer<QWidget> graphAction; // the mouse-action dialog
    QPointer<QWidget> batchInfo;   // the batch information window (kept when closed)

    // The marker view's sheet (column 1 marker A, 2 marker B, 3 A - B; row 1 the times, row c + 1
    // channel c; null once the view is gone), the refresh of its statistics over the marker
    // range and of its statistics over the whole data the chart holds (after a page change of
    // the circular display).
    std::function<platform::Grid*()> markerSheet;
    std::function<void()> markerRangeStatistics;
    std::function<void()> markerWholeStatistics;
};
