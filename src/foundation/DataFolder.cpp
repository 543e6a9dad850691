/*
 * Keeps one folder in a small text file: SaveDataFolder writes it as the only line, and
 * LoadDataFolder reads it back.
 */
#include "foundation/DataFolder.h"

#include "foundation/Message.h"
#include "foundation/SharedState.h"
#include "platform/files/TextFile.h"
#include "platform/vbrt/Vbrt.h"

namespace {

QString dataFolderFile()
{
    return gPath[3] + QStringLiteral("DPASS.ini");
}

} // namespace

QString LoadDataFolder()
{
    const auto lines = platform::readTextLinesUpTo(dataFolderFile(), kDataFolderMostBytes);
    if (!lines || lines->isEmpty())
        return gPath[0];
    // Of several lines the last counts; a blank one gives an empty text, not the program folder.
    return vb::Trim(lines->last());
}

bool SaveDataFolder(const QString& folder)
{
    if (platform::writeTextLines(dataFolderFile(), {folder}))
        return true;
    ReportUnsavedFiles({dataFolderFile()});
    return false;
}
