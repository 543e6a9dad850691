#pragma once
// The trend window of a slot (1..10), made on first use: the slot registry holds the windows,
// this layer makes them. A slot outside 1..10 is a programming error.

#include "workspace/FileSetRules.h"

#include <cstdint>
#include <optional>

class frmScrollTime;

// The trend window of a slot, created (not shown) when the slot holds none.
frmScrollTime* TrendWindow(int16_t slot);
// Shows the selection dialog for a slot modally, starting from the files its window shows. The
// confirmed set (the slot's title and message files hold it too); nothing when cancelled.
std::optional<FileSet> RunSelectDialog(int16_t slot);
