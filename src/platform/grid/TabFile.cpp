#include "platform/grid/TabFile.h"

#include "platform/codepage/CodePage.h"

#include <QFile>

namespace platform {

std::optional<TabText> readTabText(const QString& path)
{
    QFile f(path);
    // Unbuffered: the whole file is read at once, straight into its array.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    TabText out;
    out.text = decodeTextFile(f.readAll());
    const QStringView all(out.text);
    qsizetype from = 0;
    for (;;) {
        const qsizetype end = all.indexOf(u'\n', from);
        QStringView line = all.mid(from, (end < 0 ? all.size() : end) - from);
        // An empty last line does not count; a last line of only CR does.
        if (end < 0 && line.isEmpty() && !out.rows.empty())
            break;
        if (line.endsWith(u'\r'))
            line.chop(1);
        std::vector<QStringView> cells;
        cells.reserve(size_t(line.count(u'\t')) + 1);
        qsizetype cellFrom = 0;
        for (;;) {
            const qsizetype tab = line.indexOf(u'\t', cellFrom);
            cells.push_back(line.mid(cellFrom, (tab < 0 ? line.size() : tab) - cellFrom));
            if (tab < 0)
                break;
            cellFrom = tab + 1;
        }
        out.rows.push_back(std::move(cells));
        if (end < 0)
            break;
        from = end + 1;
    }
    // An empty text is one empty line, which does not count.
    if (out.text.isEmpty())
        out.rows.clear();
    return out;
}

QString tabCellText(QStringView cell)
{
    QString text = cell.toString();
    if (cell.contains(QLatin1String("\\n")))
        text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return text;
}

std::optional<QVector<QStringList>> readTabFile(const QString& path)
{
    const std::optional<TabText> table = readTabText(path);
    if (!table)
        return std::nullopt;
    QVector<QStringList> rows;
    rows.reserve(qsizetype(table->rows.size()));
    for (const std::vector<QStringView>& line : table->rows) {
        QStringList cells;
        cells.reserve(qsizetype(line.size()));
        for (const QStringView cell : line)
            cells.append(tabCellText(cell));
        rows.append(std::move(cells));
    }
    return rows;
}

} // namespace platform
