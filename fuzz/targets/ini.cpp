// The INI reader and writer on a settings file of the input's bytes: every section and key it
// names is read, then a value written, a key and a section removed.
#include "FuzzSupport.h"

#include "platform/ini/IniFile.h"

FUZZ_TARGET(ini)
{
    using namespace platform::ini;
    const QString path = fuzz::writeInput(QStringLiteral("settings.ini"), fuzz::inputBytes(data, size));
    const QStringList sections = sectionNames(path);
    for (const QString& section : sections.mid(0, 8)) {
        const auto entries = readSection(path, section);
        if (!entries)
            continue;
        for (const QString& entry : entries->mid(0, 8))
            readValue(path, section, entry.section(u'=', 0, 0));
    }
    readValue(path, QStringLiteral("frmMain"), QStringLiteral("Title"));
    const QString first = sections.value(0, QStringLiteral("frmMain"));
    writeValue(path, first, QStringLiteral("Key"), QStringLiteral("value"));
    removeKey(path, first, QStringLiteral("Key"));
    removeSection(path, sections.value(1, QStringLiteral("Other")));
    return 0;
}
