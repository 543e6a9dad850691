#pragma once
// Tab-separated text files as the program's tables ship and load them (the language table, grid
// contents): one line a row, the cells of a line separated by tab characters.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>
#include <optional>
#include <span>
#include <vector>

namespace platform {

// The rows of a tab-separated file. The encoding is recognised as decodeTextFile does it (UTF-8
// with or without a byte-order mark, else the ANSI code page); lines end in LF or CR LF; an empty
// last line does not count; a cell holding the two characters "\n" holds a line break.
// std::nullopt when the file cannot be read.
std::optional<QVector<QStringList>> readTabFile(const QString& path);

// The same file read without a string per cell: its decoded text and its rows as views into it,
// each row its cells (escapes not yet replaced: tabCellText gives a cell's text).
// std::nullopt when the file cannot be read.
struct TabText {
    QString text;
    std::vector<QStringView> cells; // all rows' cells, row after row
    std::vector<size_t> rowEnds;    // one past each row's last cell in `cells`

    size_t rowCount() const { return rowEnds.size(); }
    std::span<const QStringView> row(size_t i) const
    {
        const size_t begin = i == 0 ? 0 : rowEnds[i - 1];
        return std::span<const QStringView>(cells).subspan(begin, rowEnds[i] - begin);
    }
};
// A file larger than `maxBytes` (when not negative) is not read; nor is anything that is not a
// regular file (platform::readFileUpTo).
std::optional<TabText> readTabText(const QString& path, qint64 maxBytes = -1);

// A cell of a TabText with its "\n" escapes made line breaks.
QString tabCellText(QStringView cell);

} // namespace platform
