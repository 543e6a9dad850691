/*
 * Reads and edits INI files line by line, with no parsed model kept between calls. Reading calls
 * go through loadLines and get views into one text; changing calls go through load, alter a list
 * of owned lines and hand it to save. Both sides find their place with the same findSection and
 * findKey, so a write replaces the very line a read would have taken its value from.
 */
#include "platform/ini/IniFile.h"

#include "platform/files/TextFile.h"

#include <vector>

namespace platform::ini {

namespace {

struct Document {
    QStringList lines;
    bool utf8 = false; // the file held UTF-8 text beyond ASCII
    bool exists = false;
};

Document load(const QString& path, qint64 maxBytes)
{
    Document doc;
    if (auto lines = readTextLinesUpTo(path, maxBytes, &doc.utf8)) {
        doc.exists = true;
        doc.lines = std::move(*lines);
    }
    return doc;
}

bool save(const QString& path, const Document& doc)
{
    return writeTextLines(path, doc.lines, doc.utf8);
}

// The lines of a file only read, as views into its text: a read allocates no string per line.
struct Lines {
    QString text;
    std::vector<QStringView> lines;
    bool exists = false;
};

Lines loadLines(const QString& path, qint64 maxBytes)
{
    Lines doc;
    if (auto text = readTextFileUpTo(path, maxBytes)) {
        doc.exists = true;
        doc.text = std::move(*text);
        // The views are made after the text has moved into doc, so they point into the string that
        // is returned along with them.
        doc.lines = textLineViews(doc.text);
    }
    return doc;
}

// The section name of a header line, or std::nullopt for any other line.
std::optional<QStringView> headerName(QStringView line)
{
    const QStringView t = line.trimmed();
    if (!t.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = t.indexOf(u']');
    // A missing ']' is accepted: "[Main" and "[ Main ] x" both give "Main". "[]" gives an empty
    // name, which still counts as a header.
    return (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
}

bool isComment(QStringView trimmed) { return trimmed.startsWith(u';'); }

// The key of a key=value line, or std::nullopt.
std::optional<QStringView> keyOf(QStringView line)
{
    const QStringView t = line.trimmed();
    if (t.isEmpty() || isComment(t))
        return std::nullopt;
    // The first '=' splits the line, so "a=b=c" has the key "a"; readValue splits at the same
    // place and gets "b=c".
    const qsizetype eq = t.indexOf(u'=');
    if (eq < 0)
        return std::nullopt;
    return t.left(eq).trimmed();
}

bool sameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// header stays -1 when the section is not found; otherwise its lines run from header + 1 up to but
// not including end.
struct SectionSpan {
    qsizetype header = -1; // line of the header
    qsizetype end = -1;    // one past the last line of the section
};

// Over the lines of a Document (QStringList) or of Lines (views).
template <class LineList>
SectionSpan findSection(const LineList& lines, const QString& section)
{
    SectionSpan span;
    const qsizetype count = qsizetype(lines.size());
    for (qsizetype i = 0; i < count; ++i) {
        const auto name = headerName(lines[i]);
        if (!name)
            continue;
        // Any header after the match ends the section, even one of the same name. For "[A]",
        // "x=1", "[B]" the span of A is header 0, end 2.
        if (span.header >= 0) {
            span.end = i;
            return span;
        }
        if (sameName(*name, section))
            span.header = i;
    }
    if (span.header >= 0)
        span.end = count;
    return span;
}

template <class LineList>
qsizetype findKey(const LineList& lines, const SectionSpan& span, const QString& key)
{
    for (qsizetype i = span.header + 1; i < span.end; ++i) {
        const auto k = keyOf(lines[i]);
        if (k && sameName(*k, key))
            return i;
    }
    return -1;
}

} // namespace

std::optional<QString> readValue(const QString& path, const QString& section, const QString& key, qint64 maxBytes)
{
    const Lines doc = loadLines(path, maxBytes);
    const SectionSpan span = findSection(doc.lines, section);
    if (span.header < 0)
        return std::nullopt;
    const qsizetype at = findKey(doc.lines, span, key);
    if (at < 0)
        return std::nullopt;
    const QStringView line = doc.lines[size_t(at)];
    QStringView value = line.mid(line.indexOf(u'=') + 1).trimmed();
    // The size test keeps a lone quote from counting as both ends. Blanks inside the quotes
    // survive, since trimming came first.
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        value = value.mid(1, value.size() - 2);
    return value.toString();
}

namespace {

void putEntry(Document& doc, const QString& section, const QString& key, const QString& value)
{
    const QString entry = key + u'=' + value;
    const SectionSpan span = findSection(doc.lines, section);
    if (span.header < 0) {
        doc.lines.append(u'[' + section + u']');
        doc.lines.append(entry);
        return;
    }
    const qsizetype at = findKey(doc.lines, span, key);
    if (at >= 0) {
        doc.lines[at] = entry;
        return;
    }
    // After the last non-blank line of the section, so blank lines stay between sections.
    qsizetype insertAt = span.end;
    // The bound keeps the entry below its header when the section holds only blank lines. With
    // "[A]", "x=1", "", "[B]" the end is 3 and the entry goes in at 2.
    while (insertAt > span.header + 1 && doc.lines[insertAt - 1].trimmed().isEmpty())
        --insertAt;
    doc.lines.insert(insertAt, entry);
}

} // namespace

bool writeValue(const QString& path, const QString& section, const QString& key, const QString& value,
                qint64 maxBytes)
{
    Document doc = load(path, maxBytes);
    putEntry(doc, section, key, value);
    return save(path, doc);
}

bool writeValues(const QString& path, const QString& section, const QList<std::pair<QString, QString>>& entries,
                 bool utf8, qint64 maxBytes)
{
    Document doc = load(path, maxBytes);
    // Each entry searches the lines afresh, as an insertion shifts them; of two entries with the
    // same key the later one stays.
    for (const auto& [key, value] : entries)
        putEntry(doc, section, key, value);
    // The flag is only ever raised here: a file that already held UTF-8 stays so when the caller
    // passes false.
    doc.utf8 = doc.utf8 || utf8;
    return save(path, doc);
}

bool removeKey(const QString& path, const QString& section, const QString& key, qint64 maxBytes)
{
    Document doc = load(path, maxBytes);
    const SectionSpan span = findSection(doc.lines, section);
    // Nothing to remove counts as success and skips the write, so a missing file is not created.
    if (span.header < 0)
        return true;
    const qsizetype at = findKey(doc.lines, span, key);
    if (at < 0)
        return true;
    doc.lines.removeAt(at);
    return save(path, doc);
}

bool removeSection(const QString& path, const QString& section, qint64 maxBytes)
{
    Document doc = load(path, maxBytes);
    const SectionSpan span = findSection(doc.lines, section);
    if (span.header < 0)
        return true;
    doc.lines.remove(span.header, span.end - span.header);
    return save(path, doc);
}

std::optional<QStringList> readSection(const QString& path, const QString& section, qint64 maxBytes)
{
    const Lines doc = loadLines(path, maxBytes);
    const SectionSpan span = findSection(doc.lines, section);
    if (span.header < 0)
        return std::nullopt;
    // A section that is there but has no entries gives an empty list, not std::nullopt.
    QStringList entries;
    for (qsizetype i = span.header + 1; i < span.end; ++i) {
        const QStringView t = doc.lines[size_t(i)].trimmed();
        if (!t.isEmpty() && !isComment(t))
            entries.append(t.toString());
    }
    return entries;
}

QStringList sectionNames(const QString& path, qint64 maxBytes)
{
    QStringList names;
    // The loop's range binds to a member of the temporary Lines, which keeps the whole object, and
    // so the text behind the views, alive until the loop ends.
    for (const QStringView line : loadLines(path, maxBytes).lines) {
        if (const auto name = headerName(line))
            names.append(name->toString());
    }
    return names;
}

} // namespace platform::ini
