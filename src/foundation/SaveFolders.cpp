#include "foundation/SaveFolders.h"

#include <QFileInfo>

#include <array>

namespace {

std::array<QString, 3>& lastFolders()
{
    static std::array<QString, 3> folders;
    return folders;
}

QString& lastFolder(SaveKind kind)
{
    return lastFolders()[static_cast<size_t>(kind)];
}

} // namespace

SaveStart SaveDialogStart(SaveKind kind, const QString& dataFile, const QString& extension)
{
    SaveStart start;
    const QFileInfo data(dataFile);
    start.folder = lastFolder(kind);
    if (start.folder.isEmpty() || !QFileInfo(start.folder).isDir())
        start.folder = dataFile.isEmpty() ? QString() : data.absolutePath();
    if (!dataFile.isEmpty())
        start.name = data.completeBaseName() + u'.' + extension;
    return start;
}

void RememberSaveFolder(SaveKind kind, const QString& savedPath)
{
    if (!savedPath.isEmpty())
        lastFolder(kind) = QFileInfo(savedPath).absolutePath();
}

void ForgetSaveFolders()
{
    lastFolders() = {};
}
