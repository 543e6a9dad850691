#pragma once
// Private-profile (INI) files as the program's settings files use them: sections of key=value
// lines. Section and key names compare without regard to case; the first matching section and
// key win; a write keeps every other line of the file as it was. Lines end in CRLF when written,
// CRLF or LF are read. Every call reads the file anew, so several users of one file never see
// stale values.

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace platform::ini {

// The largest settings file read here unless the caller gives the limit of its own kind: a larger
// file is damaged. It is not read (its size is looked at first) and counts as an empty file, so
// every value reads as missing (its default) and a write replaces it with a file of that value.
constexpr qint64 kMostIniFileBytes = 1024 * 1024;

// The value of key in section: blanks around it dropped, and a value enclosed in one pair of
// double quotes loses them. std::nullopt when the file, the section or the key is missing.
std::optional<QString> readValue(const QString& path, const QString& section, const QString& key,
                                 qint64 maxBytes = kMostIniFileBytes);

// Writes key=value into section, creating the file and the section when missing. The file is
// written to a temporary file and renamed over the old one. False when it cannot be written.
bool writeValue(const QString& path, const QString& section, const QString& key, const QString& value,
                qint64 maxBytes = kMostIniFileBytes);

// Writes each key=value of `entries` into section at once (one write of the file), as writeValue
// does one; with `utf8` the file is written in UTF-8 whatever it held (a file that holds paths,
// which any language's user may read).
bool writeValues(const QString& path, const QString& section, const QList<std::pair<QString, QString>>& entries,
                 bool utf8 = false, qint64 maxBytes = kMostIniFileBytes);

// Removes the key's line (the first match) from the section; true when the file is as asked.
bool removeKey(const QString& path, const QString& section, const QString& key, qint64 maxBytes = kMostIniFileBytes);

// Removes the section's header and every line up to the next section.
bool removeSection(const QString& path, const QString& section, qint64 maxBytes = kMostIniFileBytes);

// The entries of a section, one text per non-blank, non-comment line, blanks around it dropped
// ("key=value" lines, or other text as it stands). std::nullopt when file or section is missing.
std::optional<QStringList> readSection(const QString& path, const QString& section,
                                       qint64 maxBytes = kMostIniFileBytes);

// The names of all sections in file order.
QStringList sectionNames(const QString& path, qint64 maxBytes = kMostIniFileBytes);

} // namespace platform::ini
