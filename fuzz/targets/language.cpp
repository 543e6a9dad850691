// The language table: the input as "langQV.txt" in the program folder, loaded as at start-up
// (marker row, language, fonts, date separator), then texts looked up.
#include "FuzzSupport.h"

#include "foundation/Language.h"
#include "foundation/SharedState.h"

#include <QFile>

FUZZ_TARGET(language)
{
    QFile table(gPath[0] + QStringLiteral("langQV.txt"));
    if (table.open(QIODevice::WriteOnly | QIODevice::Truncate))
        table.write(reinterpret_cast<const char*>(data), qint64(size));
    table.close();
    TrMdiForm::unload();
    for (const int32_t id : {-1, 0, 1, 2, 14, 106, 553, 561, 594, 100000})
        GetLangText(id);
    IsGerman();
    TrMdiForm::unload();
    return 0;
}
