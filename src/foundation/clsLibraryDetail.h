#pragma once
// Helpers shared by the parts of clsLibrary.

#include "foundation/SharedState.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

namespace library_detail {

// folder & "/" & name, without doubling a "/" the folder ends with.
inline QString joinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

// The program folder without its trailing "/" (the root keeps its "/").
inline QString programFolder()
{
    QString folder = gPath[0].isEmpty() ? QCoreApplication::applicationDirPath() : gPath[0];
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

// The program's name without folder and extension.
inline QString programName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

} // namespace library_detail
