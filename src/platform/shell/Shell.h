#pragma once
// Opening a file or page with the desktop's default application. Tests and headless runs put a
// hook in its place so nothing starts outside the program.

#include <QString>
#include <functional>

namespace platform::shell {

// Opens a local file (a help page, an exported workbook, a folder) with the desktop's default
// application. False when nothing could open it.
bool openPath(const QString& path);

using OpenHook = std::function<bool(const QString& path)>;
// While set, openPath calls the hook instead of the desktop. An empty hook restores the desktop.
void setOpenHook(OpenHook hook);

} // namespace platform::shell
