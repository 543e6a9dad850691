#pragma once
// The table of what a trend window's commands open beside it: the window knows the numbers of
// its window commands (Toolbar1, the popup's first group, the File menu) and view commands
// (Toolbar2, the chart popups), and runs its own; the dialogs and views are registered from above
// (RegisterTrendCommands in app/), so that the window includes none of them.
//
// Failure: a command with nothing registered does nothing.

#include <cstdint>
#include <functional>

class frmScrollTime;

enum class TrendCommandGroup { Window, View };

// Opens what command `command` of its group opens, for `window`.
using TrendCommand = std::function<void(frmScrollTime& window, int16_t command)>;

// Registers (or with an empty function removes) what a command opens.
void SetTrendCommand(TrendCommandGroup group, int16_t command, TrendCommand open);
// Runs what is registered for the command; false when nothing is.
bool RunTrendCommand(TrendCommandGroup group, int16_t command, frmScrollTime& window);
