#include "workspace/SettingsFiles.h"
#include "datafiles/TrendSlot.h"

#include "workspace/WindowSlots.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/SharedState.h"
#include "platform/files/TextFile.h"
#include "platform/vbrt/Vbrt.h"

#include <QFile>
#include <QFileInfo>

namespace {

QString groupFile() { return gPath[3] + QStringLiteral("GName.ini"); }

} // namespace

void LoadGroupNames()
{
    const auto lines = platform::readTextLinesUpTo(groupFile(), kGroupNamesMostBytes);
    if (!lines || lines->isEmpty() || QFileInfo(groupFile()).size() == 0) {
        SaveGroupNames(0);
        return;
    }
    for (int n = 1; n <= 10 && n <= lines->size(); ++n)
        Slot(n).gGroupName = vb::Trim(lines->at(n - 1));
}

bool SaveGroupNames(int16_t mode)
{
    if (mode == 0) {
        for (int n = 1; n <= 10; ++n)
            Slot(n).gGroupName = GetLangText(204) + QString::number(n);
    }
    QStringList lines;
    for (int n = 1; n <= 10; ++n)
        lines << Slot(n).gGroupName;
    if (platform::writeTextLines(groupFile(), lines))
        return true;
    ReportUnsavedFiles({groupFile()});
    return false;
}

QString AlarmKindText(int32_t kind)
{
    switch (kind) {
    case 0: return {};
    case 1: return GetLangText(277);
    case 2: return GetLangText(278);
    case 3: return GetLangText(279);
    case 4: return GetLangText(280);
    case 5: return GetLangText(269);
    default: return QStringLiteral("ON");
    }
}
