#pragma once
// Putting a picture on the desktop's clipboard, with the answer whether the clipboard took it.
// Tests put a hook in its place, so they neither need nor touch the user's clipboard.

#include <QImage>
#include <functional>

namespace platform::shell {

// Puts `picture` on the clipboard. False when there is no picture or the clipboard does not hold
// it afterwards.
bool copyPicture(const QImage& picture);

using ClipboardHook = std::function<bool(const QImage& picture)>;
// While set, copyPicture calls the hook instead of the clipboard. An empty hook restores it.
void setClipboardHook(ClipboardHook hook);

} // namespace platform::shell
