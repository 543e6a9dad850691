/*
 * Hands a path to the installed hook, if any, otherwise to Qt's desktop services.
 */
#include "platform/shell/Shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform::shell {

namespace {
OpenHook& hookSlot()
{
    static OpenHook hook;
    return hook;
}
} // namespace

bool openPath(const QString& path)
{
    if (const OpenHook& hook = hookSlot())
        return hook(path);
    // fromLocalFile keeps a '#' in a file name from being read as a fragment.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void setOpenHook(OpenHook hook)
{
    hookSlot() = std::move(hook);
}

} // namespace platform::shell
