#include "platform/ini/IniFile.h"

#include "platform/files/TextFile.h"


namespace platform::ini {

namespace {

struct Document {
    QStringList lines;
    bool utf8 = false; // the file held UTF-8 text beyond ASCII
    bool exists = false;
};

Document load(const QString& path)
{
    Document doc;
    if (auto lines = readTextLines(path, &doc.utf8)) {
        doc.exists = true;
        doc.lines = std::move(*lines);
    }
    return doc;
}

bool save(const QString& path, const Document& doc)
{
    return writeTextLines(path, doc.lines, doc.utf8);
}

// The section name of a header line, or std::nullopt for any other line.
std::optional<QString> headerName(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = t.indexOf(u']');
    return (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
}

bool isComment(const QString& trimmed) { return trimmed.startsWith(u';'); }

// The key of a key=value line, or std::nullopt.
std::optional<QString> keyOf(const QString& line)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || isComment(t))
        return std::nullopt;
    const qsizetype eq = t.indexOf(u'=');
    if (eq < 0)
        return std::nullopt;
    return t.left(eq).trimmed();
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

struct SectionSpan {
    qsizetype header = -1; // line of the header
    qsizetype end = -1;    // one past the last line of the section
};

SectionSpan findSection(const QStringList& lines, const QString& section)
{
    SectionSpan span;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto name = headerName(lines[i]);
        if (!name)
            continue;
        if (span.header >= 0) {
            span.end = i;
            return span;
        }
        if (sameName(*name, section))
            span.header = i;
    }
    if (span.header >= 0)
        span.end = lines.size();
    return span;
}

qsizetype findKey(const QStringList& lines, const SectionSpan& span, const QString& key)
{
    for (qsizetype i = span.header + 1; i < span.end; ++i) {
        const auto k = keyOf(lines[i]);
        if (k && sameName(*k, key))
            return i;
    }
    return -1;
}

} // namespace

std::optional<QString> readValue(const QString& path, const QString& section, const QString& key)
{
    const Document doc = load(path);
    const SectionSpan span = findSection(doc.lines, section);
    if (span.header < 0)
        return std::nullopt;
    const qsizetype at = findKey(doc.lines, span, key);
    if (at < 0)
        return std::nullopt;
    const QString& line = doc.lines[at];
    QString value = line.mid(line.indexOf(u'=') + 1).trimmed();
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        value = value.mid(1, value.size() - 2);
    return value;
}

bool writeValue(const QString& path, const QString& section, const QString& key, const QString& value)
{
    Document doc = load(path);
    const QString entry = key + u'=' + value;
    const SectionSpan span = findSection(doc.lines, section);
    if (span.header < 0) {
        doc.lines.append(u'[' + section + u']');
        doc.lines.append(entry);
    } else {
        const qsizetype at = findKey(doc.lines, span, key);
        if (at >= 0) {
            doc.lines[at] = entry;
        } else {
            // After the last non-blank line of the section, so blank lines stay between sections.
            qsizetype insertAt = span.end;
            while (insertAt > span.header + 1 && doc.lines[insertAt - 1].trimmed().isEmpty())
                --insertAt;
            doc.lines.insert(insertAt, entry);
        }
    }
    return save(path, doc);
}

bool removeKey(const QString& path, const QString& section, const QString& key)
{
    Document doc = load(path);
    const SectionSpan span = findSection(doc.lines, section);
    if (span.header < 0)
        return true;
    const qsizetype at = findKey(doc.lines, span, key);
    if (at < 0)
        return true;
    doc.lines.removeAt(at);
    return save(path, doc);
}

bool removeSection(const QString& path, const QString& section)
{
    Document doc = load(path);
    const SectionSpan span = findSection(doc.lines, section);
    if (span.header < 0)
        return true;
    doc.lines.remove(span.header, span.end - span.header);
    return save(path, doc);
}

std::optional<QStringList> readSection(const QString& path, const QString& section)
{
    const Document doc = load(path);
    const SectionSpan span = findSection(doc.lines, section);
    if (span.header < 0)
        return std::nullopt;
    QStringList entries;
    for (qsizetype i = span.header + 1; i < span.end; ++i) {
        const QString t = doc.lines[i].trimmed();
        if (!t.isEmpty() && !isComment(t))
            entries.append(t);
    }
    return entries;
}

QStringList sectionNames(const QString& path)
{
    QStringList names;
    for (const QString& line : load(path).lines) {
        if (const auto name = headerName(line))
            names.append(*name);
    }
    return names;
}

} // namespace platform::ini
