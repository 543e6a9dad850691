#pragma once
// The progress window of each trend-window slot, in a per-slot table so that a slot's loaders
// reach it; an empty entry gets a window when it is shown. The other windows a trend window
// opens beside itself are kept by the window (SatelliteWindows).

#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>

class frmProgress;

inline std::array<QPointer<frmProgress>, 10> gProgressWin;

// Heights of the progress window in twips: with the bar for a loader (the only one with a
// Cancel button), with the bar for anything else, without the bar.
constexpr int kProgressLoaderHeight = 2955;
constexpr int kProgressBarHeight = 2475;
constexpr int kProgressPlainHeight = 1635;

// show true: shows the progress window of slot n centred on the screen, in the size for
// `withBar` and `kind` (1 loaders), bar at 0, in front, with the hourglass. The window has no
// owner and is not modal. show false: closes it and resets the mouse pointer.
// vb::Error 9 for a slot outside 1..10.
void ShowProgress(bool show, int16_t n, bool withBar, int16_t kind);

// Closes the marker view and the data list of slot n and, unless keepProgress, its progress
// window. Windows that are not open are left alone.
void UnloadWindowForms(int16_t n, bool keepProgress);
