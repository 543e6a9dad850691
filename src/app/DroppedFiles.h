#pragma once
// Files dropped on the main window: sorted by kind, checked, and returned as the set the first
// free trend window opens.

#include "workspace/DroppedFileSort.h"
#include "workspace/FileSetRules.h"

#include <QStringList>
#include <cstdint>
#include <optional>

// The set to open in the first free slot's window (whose interval becomes the set's); nothing when
// no slot is free or nothing dropped can be opened (then with its own message).
std::optional<FileSet> ReadDroppedFiles(const QStringList& paths);
