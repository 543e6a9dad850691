#include "platform/grid/TabFile.h"

#include "platform/codepage/CodePage.h"

#include <QFile>

namespace platform {

std::optional<QVector<QStringList>> readTabFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = decodeTextFile(f.readAll());
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QVector<QStringList> rows;
    rows.reserve(lines.size());
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        QStringList cells = line.split(u'\t');
        for (QString& c : cells)
            c.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        rows.append(std::move(cells));
    }
    return rows;
}

} // namespace platform
