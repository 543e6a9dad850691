#pragma once
// Opening trend windows from the main window: a slot is chosen (the group dialog when a window is
// already open), handed its file set and shown. A cancelled dialog opens nothing.

#include "workspace/OpenFileSet.h"
#include "workspace/WindowSlots.h"

#include <cstdint>

// Hands the set to the slot's trend window and shows it; the main window brings it to the front
// half a second later. Slot 0 does nothing. Unless the user `confirmed` the set in the selection
// dialog already, several recorder files are confirmed there first (and one file above the size
// limit asks); when the user declines them, nothing opens and the window closes again.
void OpenInWindow(int16_t slot, const FileSet& set, bool confirmed = false);
// The slot for a new trend window: 1 when none is open, else the one the user picks in the group
// dialog (0 when the dialog was cancelled or closed).
int16_t ChooseTrendSlot();
// A trend window for the chosen slot, shown with the hand-over (the first activation of the main
// window hands what the command line named).
void OpenTrendWindow(const HandOver& handOver = {});
// Toolbar button 1: the chosen slot's window opens with the files the user selects in the
// selection dialog; nothing opens when either dialog is cancelled.
void OpenTrendWindowWithSelection();

// Called with the slot whose window was opened so the main window can bring it to the front.
using BringToFrontRequest = void (*)(int16_t slot);
void SetBringToFrontRequest(BringToFrontRequest request);
