#pragma once
// Program-wide state shared by the shell and every window.

#include <QString>
#include <array>
#include <cstdint>

// The folder table: 0 the program folder, 1 the archive staging folder, 2 the archive
// extraction folder, 3 the work folder, 4 the analysis root (settings and the hand-off file).
// Every entry ends in "/".
inline std::array<QString, 5> gPath;

// True while a modal dialog of the shell is open or dropped files are read; the hand-off poll
// waits while it is set.
inline bool gDialogBusy = false;

// Sets entry 0 of the folder table to the folder of the running program.
void InitProgramFolder();
