/*
 * Fields are quoted only where needed on the way out, and a single left-to-right scan undoes that
 * quoting on the way in, so both directions must agree on the separator.
 */
#include "platform/files/DelimitedText.h"

namespace platform {

QString delimitedField(const QString& text, QChar separator)
{
    const bool quote = text.contains(separator) || text.contains(u'"') || text.contains(u'\r') ||
                       text.contains(u'\n');
    if (!quote)
        return text;
    // Inner quotes are doubled before the outer pair is added, so a"b becomes "a""b".
    QString out = text;
    out.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

QString delimitedLine(const QStringList& fields, QChar separator)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += separator;
        line += delimitedField(fields[i], separator);
    }
    return line;
}

QStringList splitDelimitedLine(const QString& line, QChar separator)
{
    QStringList fields;
    QString field;
    qsizetype i = 0;
    const qsizetype n = line.size();
    for (;;) {
        field.clear();
        if (i < n && line.at(i) == u'"') {
            ++i;
            while (i < n) {
                if (line.at(i) == u'"') {
                    if (i + 1 < n && line.at(i + 1) == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line.at(i++);
            }
        }
        // Reads a whole plain field, or what follows a closing quote: "a"b gives ab.
        while (i < n && line.at(i) != separator)
            field += line.at(i++);
        fields << field;
        // Tested before the separator is skipped, so a trailing separator yields a last empty
        // field and an empty line yields one empty field.
        if (i >= n)
            return fields;
        ++i; // the separator
    }
}

} // namespace platform
