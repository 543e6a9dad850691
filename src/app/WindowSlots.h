#pragma once
// The registry of the ten trend-window slots: the window of each slot, its group name and file
// title, the hand-over caption that tells a newly shown trend window what to open, and the list
// of open analysis windows that the main window tiles.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class frmScrollTime;
class QWidget;
struct WindBakRecord;

inline std::array<QPointer<frmScrollTime>, 10> gTrendWin;

// The hand-over caption: "" nothing, "QVF" binary data files, "CSV" one CSV file, "WZM" one WZM
// file, or the full path of one analysis archive. A trend window takes it when it is shown and
// clears it.
inline QString gHandOverCaption;

// The first slot (1..10) whose window is not open, or 0 when all ten are used.
int16_t FirstFreeWindowSlot();
// The trend window of a slot, created (not shown) when the slot holds none.
frmScrollTime* TrendWindow(int16_t slot);
// Hands the open-file list to the slot's trend window and shows it; the main window brings it to
// the front half a second later. Slot 0 does nothing.
void OpenInWindow(int16_t slot);
// The slot for a new trend window: 1 when none is open, else the one the user picks in the group
// dialog (0 when the dialog was cancelled or closed). Leaves it in gCurWindow.
int16_t ChooseTrendSlot();
// A trend window for the chosen slot, shown with what the hand-over caption says (the first
// activation of the main window).
void OpenTrendWindow();
// Toolbar button 1: the chosen slot's window opens with the files the user selects in the
// selection dialog; nothing opens when either dialog is cancelled.
void OpenTrendWindowWithSelection();
// Tiles the open analysis windows: index 2 side by side, 3 one above the other.
void TileTrendWindows(int16_t index);

// Trend windows, marker views, sample lists and playback windows register here while open.
void RegisterAnalysisWindow(QWidget* window);
QList<QWidget*> AnalysisWindows();

// Called when a slot's window was opened so the main window can bring it to the front.
using BringToFrontRequest = void (*)();
void SetBringToFrontRequest(BringToFrontRequest request);

// Stores a window's placement for its WindBak record: the state (0 normal, 1 minimised,
// 2 maximised) and, in the normal state only, its frame's top, left, height and width in twips;
// otherwise the geometry the record holds stays.
void StoreWindowPlacement(const QWidget& window, WindBakRecord& record);
