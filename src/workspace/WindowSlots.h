#pragma once
// The registry of the ten trend-window slots: the window of each slot, the list of open analysis
// windows that the main window tiles, and whether a window's load runs. The windows themselves are
// created by the trend window layer; a slot without a window holds a null pointer, and a closed
// window's pointer clears itself. Nothing here fails.

#include <QList>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>

class frmScrollTime;
class QWidget;
struct WindBakRecord;

inline std::array<QPointer<frmScrollTime>, 10> gTrendWin;

// The first slot (1..10) whose window is not open, or 0 when all ten are used.
int16_t FirstFreeWindowSlot();
// The language text that heads the files which did not open because all ten slots were in use.
constexpr int32_t kNoFreeWindowText = 765;

// Whether a trend window's load runs: from the moment a window is handed files to open (it shows
// before its load begins) until that load has ended, however it ended. A load runs the event loop
// while it reads and builds, and a load started in those turns would run inside it (the loads
// pass comments through one table between a window's fill and its labels): files handed over by
// a second start or dropped on the main window wait meanwhile, and open once it has ended.
bool AnyWindowLoads();
// Marks a window's load as running for the object's lifetime (loads in several windows count
// each).
class WindowLoadRuns {
public:
    WindowLoadRuns();
    ~WindowLoadRuns();
    WindowLoadRuns(const WindowLoadRuns&) = delete;
    WindowLoadRuns& operator=(const WindowLoadRuns&) = delete;
};
// Tiles the open analysis windows: index 2 side by side, 3 one above the other.
void TileTrendWindows(int16_t index);

// Trend windows, marker views, sample lists and playback windows register here while open.
void RegisterAnalysisWindow(QWidget* window);
QList<QWidget*> AnalysisWindows();

// Stores a window's placement for its WindBak record: the state (0 normal, 1 minimised,
// 2 maximised) and, in the normal state only, its frame's top, left, height and width in twips;
// otherwise the geometry the record holds stays.
void StoreWindowPlacement(const QWidget& window, WindBakRecord& record);
// Places a window as its WindBak record says: its frame at the record's rectangle (moved and cut
// to lie on a screen when it would not), then maximised for state 2. The window's own area is
// the frame less the frame's edges; where the window manager frames a window only once it shows,
// the window is corrected as soon as it knows them, so that a window stored and restored keeps its
// size. The minimised state is the caller's.
void RestoreWindowPlacement(QWidget& window, const WindBakRecord& record);
