#pragma once
// How the program names itself: the titles of JX mode, set once at start-up from "JXmode.ini".
// Empty texts mean the standard titles; nothing here can fail.

#include <QString>

struct ProgramTitle {
    QString suffix;  // " VORNA for JX" in JX mode, else ""
    QString jxTitle; // the main window's title in JX mode
};

inline ProgramTitle gProgramTitle;
