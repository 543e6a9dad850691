#include "platform/files/TextFile.h"

#include "platform/codepage/CodePage.h"
#include "platform/files/AtomicFile.h"

#include <QFile>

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

std::optional<QStringList> readTextLines(const QString& path, bool* wasUtf8)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.readAll();
    bool utf8 = false;
    const QString text = decodeTextFile(bytes, &utf8);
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
    QStringList lines = text.split(u'\n');
    for (QString& l : lines) {
        if (l.endsWith(u'\r'))
            l.chop(1);
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool writeTextLines(const QString& path, const QStringList& lines, bool utf8)
{
    return writeFileAtomic(path, textLinesBytes(lines, utf8));
}

} // namespace platform
