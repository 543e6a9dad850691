#pragma once
// The windows a trend window opens beside itself (marker view, sample list, search, comment
// list, playback and the chart dialogs). Each registers itself here while it is open and is gone
// (a null pointer) once closed, so that a command finds the open one instead of making another;
// what the windows show they hear from the trend window's session.

#include <QPointer>
#include <QWidget>

struct SatelliteWindows {
    QPointer<QWidget> markerView;  // values at the markers
    QPointer<QWidget> sampleList;  // the list of samples
    QPointer<QWidget> search;
    QPointer<QWidget> commentList;
    QPointer<QWidget> playback;
    QPointer<QWidget> addLabel;    // the add-label dialog
    QPointer<QWidget> graphAction; // the mouse-action dialog
    QPointer<QWidget> batchInfo;   // the batch information window (kept when closed)
};
