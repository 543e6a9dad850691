#pragma once
// Small text and settings files: read as UTF-8 or ANSI, written in CR LF lines, and written to a
// temporary file beside them and renamed over the old one (platform/files/AtomicFile.h), so a
// failed write leaves the old file as it was and is reported.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

namespace platform {

// Writes bytes as the whole content of path, atomically. False (the old file untouched, no
// temporary file left) when any step fails.
bool writeFileAtomic(const QString& path, const QByteArray& bytes);

// The bytes of a regular file of at most `maxBytes` (any size when negative), read into an array
// sized from the file's length, never from the limit. The file is opened without waiting: a
// named pipe, a device or anything else that is not a regular file is not read. std::nullopt for
// those, for a file that cannot be read and for one that holds more than the limit (no more than
// one byte past the limit is ever read).
std::optional<QByteArray> readFileUpTo(const QString& path, qint64 maxBytes);

// The text of a (regular) file, decoded as UTF-8 when valid, else ANSI. *wasUtf8 tells which (true only
// when the file held UTF-8 beyond ASCII). std::nullopt when the file cannot be read.
std::optional<QString> readTextFile(const QString& path, bool* wasUtf8 = nullptr);

// The same for a file of a kind that is never larger than `maxBytes` (a settings file): a larger
// one is damaged and is not read (its size is looked at first, and no more than one byte past
// the limit is ever read); std::nullopt, as for a file that cannot be read.
std::optional<QString> readTextFileUpTo(const QString& path, qint64 maxBytes, bool* wasUtf8 = nullptr);

// The lines of a text (ended by CR LF or LF; a final line end does not start another line) as
// views into it.
std::vector<QStringView> textLineViews(const QString& text);

// The lines of a text file (CR LF or LF; a final line end does not start another line), decoded
// as UTF-8 when valid, else ANSI. *wasUtf8 tells which (true only when the file held UTF-8
// beyond ASCII). std::nullopt when the file cannot be read.
std::optional<QStringList> readTextLines(const QString& path, bool* wasUtf8 = nullptr);
// The same for a file of a kind never larger than `maxBytes` (readTextFileUpTo).
std::optional<QStringList> readTextLinesUpTo(const QString& path, qint64 maxBytes, bool* wasUtf8 = nullptr);

// The bytes of a text file of these lines, each ended by CR LF, in the ANSI code page (UTF-8 when
// asked or when the code page cannot hold the text).
QByteArray textLinesBytes(const QStringList& lines, bool utf8 = false);

// Writes the lines, each ended by CR LF, in the ANSI code page (UTF-8 when asked or when the code
// page cannot hold the text), atomically.
bool writeTextLines(const QString& path, const QStringList& lines, bool utf8 = false);

} // namespace platform
