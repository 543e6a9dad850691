/*
 * Decodes a tab-separated file once and cuts its text into cells in a single pass, leaving the
 * cells as views instead of strings of their own. readTabText does the cutting, and readTabFile
 * turns its result into owned strings through tabCellText. The views point into the buffer of the
 * TabText's own text, so that string must stay alive and unchanged while they are used.
 */
#include "platform/grid/TabFile.h"

#include "platform/codepage/CodePage.h"
#include "platform/files/TextFile.h"

#include <QFile>

namespace platform {

std::optional<TabText> readTabText(const QString& path, qint64 maxBytes)
{
    const std::optional<QByteArray> bytes = readFileUpTo(path, maxBytes);
    if (!bytes)
        return std::nullopt;
    TabText out;
    out.text = decodeTextFile(*bytes);
    const QStringView all(out.text);
    // Upper bounds, so neither vector grows in the loop: "a\tb\nc" has two lines and one tab,
    // giving room for 2 rows and 3 cells.
    const size_t lineCount = size_t(all.count(u'\n')) + 1;
    out.rowEnds.reserve(lineCount);
    out.cells.reserve(lineCount + size_t(all.count(u'\t')));
    qsizetype from = 0;
    for (;;) {
        const qsizetype end = all.indexOf(u'\n', from);
        QStringView line = all.mid(from, (end < 0 ? all.size() : end) - from);
        // An empty last line does not count; a last line of only CR does.
        if (end < 0 && line.isEmpty() && !out.rowEnds.empty())
            break;
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QChar* cell = line.data();
        const QChar* const lineEnd = cell + line.size();
        for (const QChar* at = cell;; ++at) {
            // The end is tested before the character is read. "a\t" gives "a" and an empty cell;
            // an empty line gives one empty cell.
            if (at == lineEnd || *at == u'\t') {
                out.cells.emplace_back(cell, at - cell);
                if (at == lineEnd)
                    break;
                cell = at + 1;
            }
        }
        // For "a\tb\nc" the ends become 2 and 3, which row() turns into cells 0 to 1 and cell 2.
        out.rowEnds.push_back(out.cells.size());
        if (end < 0)
            break;
        from = end + 1;
    }
    // An empty text is one empty line, which does not count.
    if (out.text.isEmpty()) {
        out.cells.clear();
        out.rowEnds.clear();
    }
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
    rows.reserve(qsizetype(table->rowCount()));
    for (size_t r = 0; r < table->rowCount(); ++r) {
        const std::span<const QStringView> line = table->row(r);
        QStringList cells;
        cells.reserve(qsizetype(line.size()));
        for (const QStringView cell : line)
            cells.append(tabCellText(cell));
        rows.append(std::move(cells));
    }
    return rows;
}

} // namespace platform
