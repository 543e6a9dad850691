#pragma once
// The progress window of each trend-window slot, in a per-slot table so that a slot's loaders
// reach it; an empty entry gets a window when it is shown. The other windows a trend window
// opens beside itself are kept by the window (SatelliteWindows).
//
// A step that runs the event loop for a trend window (a load, a save, an export, a print, a
// picture drawn over turns, a display built anew) holds the window from its first turn to its
// end: the user's clicks, keys, wheel turns, menus and dropped files do not reach it and it does
// not close (it still repaints, and the other windows answer). So nothing the user does leaves a
// step working for a window that closed, loaded other files or changed what it shows
// (foundation/WindowHold.h). A window is held while its slot's progress window shows
// (ShowProgress, SlotProgress), and from the first turn of a SlotProgress whose window shows only
// once the work takes more than a turn; a load and an archive save hold it from their first turn
// to their end themselves, also while no progress window shows (before a failure's message). The
// user does not send a progress window away (Escape and its close act as its Cancel, or do
// nothing: foundation/Progress.h), so a window stays held while its progress shows.

#include "foundation/WindowHold.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <cstdint>

class frmProgress;

inline std::array<QPointer<frmProgress>, 10> gProgressWin;

// Heights of the progress window in twips: with the bar for a loader (the only one with a
// Cancel button), with the bar for anything else, without the bar.
constexpr int kProgressLoaderHeight = 2955;
constexpr int kProgressBarHeight = 2475;
constexpr int kProgressPlainHeight = 1635;

// show true: shows the progress window of slot n centred on the screen, in the size for
// `withBar` and `kind` (1 loaders), bar at 0, in front, with the hourglass, drawn before it
// returns (frmProgress::showDrawn). The window has no owner; it is modal with `modal` (shown over
// a modal window, whose user it then answers), else not. show false: closes it and resets the
// mouse pointer. Either runs the event loop (once, or until the window is up), the slot's window
// held meanwhile.
// vb::Error 9 for a slot outside 1..10.
void ShowProgress(bool show, int16_t n, bool withBar, int16_t kind, bool modal = false);

// The progress window of slot n with its bar and Cancel for one long piece of work that runs the
// event loop in turns, until the object goes: the slot's window is held from the first turn, the
// progress window shows from the second (or from show()); the slot's cancel mark is the work's
// while it lasts (cancelled()), and the mark it had before comes back after. Nothing is shown or
// held for a slot outside 1..10 (cancelled() is then always false, and a turn runs no events:
// there is nothing to show or cancel).
class SlotProgress {
public:
    explicit SlotProgress(int16_t n);
    ~SlotProgress();
    SlotProgress(const SlotProgress&) = delete;
    SlotProgress& operator=(const SlotProgress&) = delete;

    // Shows the window with the bar at 0 of 100, once; over a modal window (the print window) it
    // is modal too, so that its Cancel answers.
    void show();
    bool shown() const { return m_shown; }
    // The bar at `percent`, repainted at most every 50 ms.
    void setPercent(int percent);
    // Whether Cancel was pressed since the work began.
    bool cancelled() const;
    // One turn of the work, `percent` done: the window held, the progress shown from the second
    // turn, the event loop run once. False when the work is to stop (Cancel was pressed).
    bool turn(int percent);
    // One turn of a wait that mostly ends within a moment (a file put in place on its drive): as
    // turn(), but the progress window shows for it only once the wait has taken longer than
    // kQuietWaitMs.
    bool waitTurn(int percent);
    static constexpr qint64 kQuietWaitMs = 300;

private:
    // The slot's window held from now on.
    void hold();

    int16_t m_slot;
    bool m_valid;
    bool m_markBefore = false;
    bool m_shown = false;
    int m_turns = 0;
    std::unique_ptr<WindowHold> m_hold;
    QElapsedTimer m_waiting;
};

// Closes the marker view and the data list of slot n and, unless keepProgress, its progress
// window. Windows that are not open are left alone.
void UnloadWindowForms(int16_t n, bool keepProgress);
