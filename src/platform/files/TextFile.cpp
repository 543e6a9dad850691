#include "platform/files/TextFile.h"

#include "platform/codepage/CodePage.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileNames.h"

#include <QFile>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <limits>

namespace platform {

bool writeFileAtomic(const QString& path, const QByteArray& bytes)
{
    return writeFileAtomic(path, [&bytes](QIODevice& device) { return device.write(bytes) == bytes.size(); });
}

QByteArray textLinesBytes(const QStringList& lines, bool utf8)
{
    const QString text = lines.isEmpty() ? QString() : lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    return encodeTextFile(text, utf8);
}

std::optional<QByteArray> readFileUpTo(const QString& path, qint64 maxBytes)
{
    // Opened without waiting: a named pipe in the file's place would hold the read until someone
    // writes to it, and a device (a link to /dev/zero) never ends. Only a regular file is read.
    const int fd = ::open(fileNameBytes(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    QFile f;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !f.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    const qint64 limit = maxBytes < 0 ? std::numeric_limits<qsizetype>::max() - 1 : maxBytes;
    const qint64 size = f.size();
    if (size < 0 || size > limit)
        return std::nullopt;
    // As long as the file is now; one that grows meanwhile is read on, one byte past the limit
    // at most.
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    qint64 have = 0;
    for (;;) {
        if (have == bytes.size()) {
            // Whole as measured: one byte more tells whether it grew since.
            char extra = 0;
            const qint64 n = f.read(&extra, 1);
            if (n < 0 || have + n > limit)
                return std::nullopt;
            if (n == 0)
                break;
            bytes.resize(qsizetype(std::min<qint64>(have + std::max<qint64>(have, 4096), limit)));
            bytes[qsizetype(have++)] = extra;
            continue;
        }
        const qint64 n = f.read(bytes.data() + have, bytes.size() - have);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        have += n;
    }
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    bytes.truncate(qsizetype(have));
    return bytes;
}

namespace {

// The text of a file of at most maxBytes (any size when negative).
std::optional<QString> readText(const QString& path, qint64 maxBytes, bool* wasUtf8)
{
    const std::optional<QByteArray> read = readFileUpTo(path, maxBytes);
    if (!read)
        return std::nullopt;
    const QByteArray& bytes = *read;
    bool utf8 = false;
    QString text = decodeTextFile(bytes, &utf8);
    if (wasUtf8) {
        bool ascii = true;
        for (char c : bytes) {
            if (static_cast<unsigned char>(c) >= 0x80) {
                ascii = false;
                break;
            }
        }
        *wasUtf8 = utf8 && !ascii;
    }
    return text;
}

// The lines of a file's text.
std::optional<QStringList> linesOf(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    QStringList lines;
    const std::vector<QStringView> views = textLineViews(*text);
    lines.reserve(qsizetype(views.size()));
    for (const QStringView line : views)
        lines.append(line.toString());
    return lines;
}

} // namespace

std::optional<QString> readTextFile(const QString& path, bool* wasUtf8)
{
    return readText(path, -1, wasUtf8);
}

std::optional<QString> readTextFileUpTo(const QString& path, qint64 maxBytes, bool* wasUtf8)
{
    return readText(path, std::max<qint64>(maxBytes, 0), wasUtf8);
}

std::vector<QStringView> textLineViews(const QString& text)
{
    std::vector<QStringView> lines;
    const QStringView all(text);
    lines.reserve(size_t(all.count(u'\n')) + 1);
    qsizetype from = 0;
    for (;;) {
        const qsizetype end = all.indexOf(u'\n', from);
        QStringView line = all.mid(from, (end < 0 ? all.size() : end) - from);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (end < 0) {
            if (!line.isEmpty())
                lines.push_back(line);
            return lines;
        }
        lines.push_back(line);
        from = end + 1;
    }
}

std::optional<QStringList> readTextLines(const QString& path, bool* wasUtf8)
{
    return linesOf(readTextFile(path, wasUtf8));
}

std::optional<QStringList> readTextLinesUpTo(const QString& path, qint64 maxBytes, bool* wasUtf8)
{
    return linesOf(readTextFileUpTo(path, maxBytes, wasUtf8));
}

bool writeTextLines(const QString& path, const QStringList& lines, bool utf8)
{
    return writeFileAtomic(path, textLinesBytes(lines, utf8));
}

} // namespace platform
