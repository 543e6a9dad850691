#pragma once
// One INI file: read and write single values the way the program's settings files expect.

#include "platform/ini/IniFile.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

class clsINI {
public:
    clsINI();

    // The last access: section, key, and the value (after a write the value written, after a
    // read the raw text read).
    QString Section;
    QString Key;
    QVariant Value;

    QString IniPath() const { return m_iniPath; }
    // Accepted only when it names an existing folder; kept with one trailing "/".
    void setIniPath(const QString& path);
    QString IniFileName() const { return m_iniFileName; }
    // A name holding any of \ / : * ? " < > | is refused and the old name stays.
    void setIniFileName(const QString& name);
    int32_t BufferSize() const { return m_bufferSize; }
    void setBufferSize(int32_t size);
    // The largest file of this kind (platform/ini/IniFile.h, 1 MB unless set): a larger one is
    // damaged and is not read; every value reads as its default and a write replaces the file.
    qint64 MaxFileBytes() const { return m_maxFileBytes; }
    void setMaxFileBytes(qint64 bytes) { m_maxFileBytes = bytes; }

    // The value of key in section, or def when the key is missing or empty. A value that reads
    // "vbBlank" (blanks around it allowed) is an empty value the default must not replace. When
    // the value equals the default and noWriteBack is false, the default is written back, so a
    // missing key is created with it. Values are cut to BufferSize - 1 characters.
    QString getIniData(const QString& section, const QString& key, const QString& def, bool noWriteBack = false);
    // Writes key = value; a null QVariant writes nothing.
    void putIniData(const QString& section, const QString& key, const QVariant& value);

    // The platform's folders: there is no Windows or system folder here (""); the temporary
    // folder with a trailing "/".
    QString getWindowsPath() const { return {}; }
    QString getSystemPath() const { return {}; }
    QString getWinTempPath() const;

    // Appends the section's entries to entries; their count, or -1 when there is none.
    int32_t enumSectionString(const QString& section, QStringList& entries);
    // Empties every key of the section that has a value; returns how many.
    int32_t clearSection(const QString& section);

private:
    QString filePath() const { return m_iniPath + m_iniFileName; }

    QString m_iniPath;
    QString m_iniFileName;
    int32_t m_bufferSize = 512;
    qint64 m_maxFileBytes = platform::ini::kMostIniFileBytes;
};
