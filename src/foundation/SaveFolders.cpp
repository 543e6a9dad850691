#include "foundation/SaveFolders.h"

#include "foundation/DriveList.h"
#include "foundation/FileDialogState.h"
#include "foundation/clsLibrary.h"

#include <QFileInfo>

#include <array>
#include <optional>

namespace {

// The folders of this start: each read from the settings once.
std::array<std::optional<QString>, 3>& lastFolders()
{
    static std::array<std::optional<QString>, 3> folders;
    return folders;
}

QString kindName(SaveKind kind)
{
    switch (kind) {
    case SaveKind::Pdf: return QStringLiteral("Pdf");
    case SaveKind::Picture: return QStringLiteral("Picture");
    case SaveKind::Archive: return QStringLiteral("Archive");
    }
    return QString();
}

QString lastFolder(SaveKind kind)
{
    std::optional<QString>& folder = lastFolders()[static_cast<size_t>(kind)];
    if (!folder)
        folder = LoadChoiceFolder(kindName(kind));
    return *folder;
}

} // namespace

SaveStart SaveDialogStart(SaveKind kind, const QString& dataFile, const QString& extension)
{
    SaveStart start;
    const QFileInfo data(dataFile);
    start.folder = lastFolder(kind);
    // A remembered folder that is gone gives way; one whose drive does not answer is passed over
    // by the dialog, with a word.
    if (start.folder.isEmpty() || AskFolder(start.folder) == FolderState::Refused)
        start.folder = dataFile.isEmpty() ? QString() : data.absolutePath();
    if (!dataFile.isEmpty())
        start.name = data.completeBaseName() + u'.' + extension;
    return start;
}

void RememberSaveFolder(SaveKind kind, const QString& savedPath)
{
    if (savedPath.isEmpty())
        return;
    const QString folder = QFileInfo(savedPath).absolutePath();
    lastFolders()[static_cast<size_t>(kind)] = folder;
    SaveChoiceFolder(kindName(kind), folder);
}

QString AskFileOfKind(SaveKind kind, QWidget* owner, const QString& title, const QString& filter,
                      const QString& dataFile, const QString& extension, bool open)
{
    const SaveStart start = SaveDialogStart(kind, dataFile, extension);
    // The save dialog adds the extension to a name typed without it, so that it asks before
    // replacing the file of that name.
    const QString path = open ? gLib().showFileOpen(owner, title, filter, start.folder, 0)
                              : gLib().showFileSave(owner, title, filter, start.folder, start.name, 2);
    RememberSaveFolder(kind, path);
    return path;
}

void ForgetSaveFolders()
{
    lastFolders() = {};
}
