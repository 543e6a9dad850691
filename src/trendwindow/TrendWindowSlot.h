#pragma once
// The trend window of a slot (1..10), made on first use: the slot registry holds the windows,
// this layer makes them. A slot outside 1..10 is a programming error.

#include <cstdint>

class frmScrollTime;

// The trend window of a slot, created (not shown) when the slot holds none.
frmScrollTime* TrendWindow(int16_t slot);
// Shows the selection dialog for a slot modally, starting from the files its window shows. True
// when the user confirmed a selection: the open-file list, the slot's title and message files
// hold it.
bool RunSelectDialog(int16_t slot);
