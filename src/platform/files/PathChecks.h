#pragma once
// Whether a path names an existing file or folder, the way the program's dialogs and loaders ask
// before they open something. Neither check fails: a path that cannot be looked at counts as
// missing.

#include <QString>

// An existing regular file, or a link to one (a trailing "/" is dropped first; "*" or "?" never
// match). Folders, pipes, sockets and devices are not files here: opening one could wait forever.
bool FileExistsEx(const QString& path);
// An existing entry that is neither a regular file nor a folder (a pipe, socket or device, also
// behind a link). It is never opened: the check looks at the entry only.
bool IsSpecialFile(const QString& path);
// An existing folder (or file).
bool DirExistsEx(const QString& path);
