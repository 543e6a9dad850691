/*
 * Reads and writes single settings of one INI file, whose path is joined from a folder and a file
 * name held by the object. A read goes through the platform layer, is cut to the buffer size and
 * falls back to the caller's default, which it may then store through the write method. Reads and
 * accepted writes leave their section, key and value in the public fields. Clearing a section
 * lists its entries and writes an empty value over those that have one.
 */
#include "foundation/clsINI.h"

#include "platform/ini/IniFile.h"
#include "platform/vbrt/Vbrt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString variantText(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double: return vb::CStr(v.toDouble());
    // A float has its own case because, widened to a double, 0.1 would become 0.100000001490116.
    case QMetaType::Float: return vb::CStrSingle(v.toFloat());
    default: return v.toString();
    }
}

// The key and value parts of a section entry; an entry without "=" (or of one character) is
// both.
QString keyPart(const QString& entry)
{
    const qsizetype eq = entry.indexOf(u'=');
    return (entry.size() <= 1 || eq < 0) ? entry : entry.left(eq);
}

QString valuePart(const QString& entry)
{
    const qsizetype eq = entry.indexOf(u'=');
    return (entry.size() <= 1 || eq < 0) ? entry : entry.mid(eq + 1);
}

} // namespace

clsINI::clsINI()
{
    // Qt takes both paths from the application object, so that must exist first. A program "tool"
    // gets "tool.ini" in its own folder.
    m_iniFileName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + QStringLiteral(".ini");
    m_iniPath = QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

void clsINI::setIniPath(const QString& path)
{
    QString p = path;
    while (p.endsWith(u'/') || p.endsWith(u'\\'))
        p.chop(1);
    // The root "/" is stripped to nothing and so is refused like an empty path.
    if (p.isEmpty())
        return;
    if (!QFileInfo(p).isDir())
        return;
    m_iniPath = p + QLatin1Char('/');
}

void clsINI::setIniFileName(const QString& name)
{
    if (name.isEmpty())
        return;
    static const QString bad = QStringLiteral("\\/:*?\"<>|");
    for (QChar c : name) {
        if (bad.contains(c))
            return;
    }
    m_iniFileName = name;
}

void clsINI::setBufferSize(int32_t size)
{
    if (size > 0)
        m_bufferSize = size;
}

QString clsINI::getIniData(const QString& section, const QString& key, const QString& def, bool noWriteBack)
{
    Section = section;
    Key = key;
    QString value;
    const std::optional<QString> read = platform::ini::readValue(filePath(), section, key, m_maxFileBytes);
    QString raw = read.value_or(def);
    if (raw.size() > m_bufferSize - 1)
        raw.truncate(m_bufferSize - 1);
    Value = raw;
    if (!raw.isEmpty()) {
        value = raw;
        // Only text found in the file counts as the marker; a default that reads "vbBlank" is
        // returned as it stands.
        if (read && vb::Trim(value) == QLatin1String("vbBlank"))
            value.clear();
    } else {
        value = def;
    }
    if (value == def && !noWriteBack)
        putIniData(section, key, def);
    return value;
}

void clsINI::putIniData(const QString& section, const QString& key, const QVariant& value)
{
    // Checked before the fields change, so a refused write leaves the last access as it was.
    if (value.isNull() || !value.isValid() || m_iniPath.isEmpty() || m_iniFileName.isEmpty())
        return;
    Section = section;
    Key = key;
    Value = value;
    platform::ini::writeValue(filePath(), section, key, variantText(value), m_maxFileBytes);
}

QString clsINI::getWinTempPath() const
{
    return QDir::tempPath() + QLatin1Char('/');
}

int32_t clsINI::enumSectionString(const QString& section, QStringList& entries)
{
    const auto read = platform::ini::readSection(filePath(), section, m_maxFileBytes);
    if (!read || read->isEmpty())
        return -1;
    entries.append(*read);
    // Counts this section alone, since the caller's list may already hold other entries.
    return static_cast<int32_t>(read->size());
}

int32_t clsINI::clearSection(const QString& section)
{
    QStringList entries;
    if (enumSectionString(section, entries) < 0)
        return 0;
    int32_t cleared = 0;
    for (const QString& entry : entries) {
        // "Left=120" is emptied and counted, "Left=" is skipped. An entry without "=" is its own
        // value, so it is rewritten as a key with an empty value.
        if (valuePart(entry).isEmpty())
            continue;
        putIniData(section, keyPart(entry), QString(""));
        ++cleared;
    }
    return cleared;
}
