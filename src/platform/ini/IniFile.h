#pragma once
// Private-profile (INI) files as the program's settings files use them: sections of key=value
// lines. Section and key names compare without regard to case; the first matching section and
// key win; a write keeps every other line of the file as it was. Lines end in CRLF when written,
// CRLF or LF are read. Every call reads the file anew, so several users of one file never see
// stale values.

#include <QString>
#include <QStringList>
#include <optional>

namespace platform::ini {

// The value of key in section: blanks around it dropped, and a value enclosed in one pair of
// double quotes loses them. std::nullopt when the file, the section or the key is missing.
std::optional<QString> readValue(const QString& path, const QString& section, const QString& key);

// Writes key=value into section, creating the file and the section when missing. The file is
// written to a temporary file and renamed over the old one. False when it cannot be written.
bool writeValue(const QString& path, const QString& section, const QString& key, const QString& value);

// Removes the key's line (the first match) from the section; true when the file is as asked.
bool removeKey(const QString& path, const QString& section, const QString& key);

// Removes the section's header and every line up to the next section.
bool removeSection(const QString& path, const QString& section);

// The entries of a section, one text per non-blank, non-comment line, blanks around it dropped
// ("key=value" lines, or other text as it stands). std::nullopt when file or section is missing.
std::optional<QStringList> readSection(const QString& path, const QString& section);

// The names of all sections in file order.
QStringList sectionNames(const QString& path);

} // namespace platform::ini
