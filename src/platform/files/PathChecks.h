#pragma once
// Whether a path names an existing file or folder, the way the program's dialogs and loaders ask
// before they open something. Neither check fails: a path that cannot be looked at counts as
// missing.

#include <QString>

// An existing file that is not a folder (a trailing "/" is dropped first; "*" or "?" never match).
bool FileExistsEx(const QString& path);
// An existing folder (or file).
bool DirExistsEx(const QString& path);
