#pragma once
// Files dropped on the main window: sorted by kind, checked, and left in the open-file list for
// the first free trend window.

#include "workspace/DroppedFileSort.h"

#include <QStringList>
#include <cstdint>

// True when the open-file list holds something to open. Shows its own message when nothing
// dropped can be opened.
bool ReadDroppedFiles(const QStringList& paths);

// The slot's interval becomes the open-file list's interval.
void StoreFileSet(int16_t slot);
