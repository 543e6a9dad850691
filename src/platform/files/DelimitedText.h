#pragma once
// Lines of the comma- and tab-separated text files the program exports: a field that holds the
// separator, a double quote or a line break is enclosed in double quotes, its quotes doubled
// (RFC 4180), so every reader splits the line back into the same fields. Plain fields are
// written as they are. Nothing here fails.

#include <QChar>
#include <QString>
#include <QStringList>

namespace platform {

// One field, quoted when it must be.
QString delimitedField(const QString& text, QChar separator);
// The fields joined by the separator, each quoted when it must be; no separator at the end.
QString delimitedLine(const QStringList& fields, QChar separator);
// The fields of one line as delimitedLine writes them: a field that starts with a double quote
// runs to its closing quote (doubled quotes inside are one quote), anything after that quote up
// to the next separator is kept as written. A quote left open runs to the end of the line.
QStringList splitDelimitedLine(const QString& line, QChar separator);

} // namespace platform
