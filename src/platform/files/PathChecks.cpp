/*
 * Looks paths up through QFileInfo, which follows links: a dangling one counts as missing.
 */
#include "platform/files/PathChecks.h"

#include <QFileInfo>

bool FileExistsEx(const QString& path)
{
    QString p = path;
    // Only one separator goes; "/" alone becomes empty and is refused below.
    if (p.endsWith(u'/') || p.endsWith(u'\\'))
        p.chop(1);
    if (p.isEmpty() || p.contains(u'*') || p.contains(u'?'))
        return false;
    const QFileInfo info(p);
    return info.exists() && info.isFile();
}

bool IsSpecialFile(const QString& path)
{
    const QFileInfo info(path);
    // Without exists(), a missing path would pass as special.
    return !path.isEmpty() && info.exists() && !info.isFile() && !info.isDir();
}

bool DirExistsEx(const QString& path)
{
    if (path.isEmpty())
        return false;
    return QFileInfo::exists(path);
}
