/*
 * Routes a picture either to the installed hook or to Qt's clipboard, through one hook slot shared
 * by the whole process.
 */
#include "platform/shell/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace platform::shell {

namespace {
ClipboardHook& clipboardHookSlot()
{
    static ClipboardHook hook;
    return hook;
}
} // namespace

bool copyPicture(const QImage& picture)
{
    if (picture.isNull())
        return false;
    if (const ClipboardHook& hook = clipboardHookSlot())
        return hook(picture);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setImage(picture);
    // setImage returns nothing, so reading the image back is the only sign of success.
    return !clipboard->image().isNull();
}

void setClipboardHook(ClipboardHook hook)
{
    clipboardHookSlot() = std::move(hook);
}

} // namespace platform::shell
