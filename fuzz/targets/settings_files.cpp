// The small settings files of the work folder, read as at start-up and by the file selection:
// the first input byte picks "GName.ini" (the ten group names) or "DPASS.ini" (the last data
// folder), the rest is the file.
#include "FuzzSupport.h"

#include "datafiles/TrendSlot.h"
#include "foundation/SharedState.h"
#include "workspace/SettingsFiles.h"

#include <QFile>

FUZZ_TARGET(settings_files)
{
    if (size < 1)
        return 0;
    const bool groups = data[0] % 2 == 0;
    const QString path = gPath[3] + (groups ? QStringLiteral("GName.ini") : QStringLiteral("DPASS.ini"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    f.close();
    if (groups) {
        LoadGroupNames();
        for (int16_t n = 1; n <= 10; ++n)
            Slot(n).gGroupName.clear();
    } else {
        LoadDataFolder();
    }
    QFile::remove(path);
    return 0;
}
