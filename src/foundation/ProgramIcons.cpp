#include "foundation/ProgramIcons.h"

#include <QCoreApplication>
#include <QFileInfo>

QIcon ProgramIcon(const QString& name)
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/icons/") + name + QStringLiteral(".svg");
    if (!QFileInfo::exists(path))
        return {};
    // The SVG engine draws the picture anew for each size asked for, so it stays sharp on
    // high-DPI screens; a QIcon that could not read the file is null.
    return QIcon(path);
}
