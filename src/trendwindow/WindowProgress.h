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
// owner; it is modal with `modal` (shown over a modal window, whose user it then answers), else
// not. show false: closes it and resets the mouse pointer.
// vb::Error 9 for a slot outside 1..10.
void ShowProgress(bool show, int16_t n, bool withBar, int16_t kind, bool modal = false);

// The progress window of slot n with its bar and Cancel for one long piece of work, from show()
// until the object goes: the slot's cancel mark is the work's while it lasts (cancelled()), and
// the mark it had before comes back after. Nothing is shown for a slot outside 1..10 (cancelled()
// is then always false).
class SlotProgress {
public:
    explicit SlotProgress(int16_t n);
    ~SlotProgress();
    SlotProgress(const SlotProgress&) = delete;
    SlotProgress& operator=(const SlotProgress&) = delete;

    // Shows the window (modal over a modal window with `modal`) with the bar at 0 of 100; once.
    void show(bool modal = false);
    bool shown() const { return m_shown; }
    // The bar at `percent`, repainted at most every 50 ms.
    void setPercent(int percent);
    // Whether Cancel was pressed since the work began.
    bool cancelled() const;

private:
    int16_t m_slot;
    bool m_valid;
    bool m_markBefore = false;
    bool m_shown = false;
};

// Closes the marker view and the data list of slot n and, unless keepProgress, its progress
// window. Windows that are not open are left alone.
void UnloadWindowForms(int16_t n, bool keepProgress);
