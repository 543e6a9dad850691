#pragma once
// The satellite windows of each trend-window slot: its progress window, marker view and data
// list. They live in per-slot tables rather than in the trend window, so that a slot's loaders
// and dialogs reach them; an empty progress entry gets a window when it is shown.

#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>

class frmProgress;

inline std::array<QPointer<frmProgress>, 10> gProgressWin;
// The marker view and the data list register themselves here while they are open.
inline std::array<QPointer<QWidget>, 10> gMarkerViewWin;
inline std::array<QPointer<QWidget>, 10> gItiranWin;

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
