// The names of a folder as the file dialog's list reads them: whatever the bytes, the text made of
// them gives back the very same bytes (the file the user chooses is the file written), and the
// name as shown holds no code that no valid text holds.
#include "FuzzSupport.h"

#include "platform/files/FileNames.h"

FUZZ_TARGET(file_names)
{
    const QByteArray name = fuzz::inputBytes(data, size);
    const QString text = platform::fileNameText(name);
    if (platform::fileNameBytes(text) != name)
        __builtin_trap();
    const QString shown = platform::shownName(text);
    if (shown.size() != text.size() || !shown.isValidUtf16())
        __builtin_trap();
    (void)platform::refusedNameCharacter(text);
    if (platform::visibleName(text).size() != text.size())
        __builtin_trap();
    return 0;
}
