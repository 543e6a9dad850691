#pragma once
// How the program names itself: the titles of JX mode (set at start-up from "JXmode.ini") and
// the help file. Empty texts mean the standard titles; nothing here can fail.

#include <QString>

inline QString gTitleSuffix; // " VORNA for JX" in JX mode, else ""
inline QString gJxTitle;     // the main window's title in JX mode
inline QString gHelpFile;    // the help of the program
