// The language table: the input as "langQV.txt" in the program folder, loaded as at start-up
// (marker row, language, fonts, date separator), then texts looked up.
#include "FuzzSupport.h"

#include "foundation/Language.h"
#include "foundation/SharedState.h"
#include "platform/codepage/CodePage.h"

#include <QFile>

FUZZ_TARGET(language)
{
    // The language state as the run found it, given back at the end: a run that leaves a text
    // of its own behind (the font name of the input's table) looks like a leak to the fuzzer,
    // which then runs the input a second time.
    const int16_t langIndex = gLangIndex;
    const int32_t baseRow = gLangBaseRow;
    const QString fontName = gFontName;
    const QString decimalSep = gDecimalSep;
    const QString dateSeparator = gDateSeparator;
    const int codePage = platform::currentAnsiCodePage();

    QFile table(gPath[0] + QStringLiteral("langQV.txt"));
    if (table.open(QIODevice::WriteOnly | QIODevice::Truncate))
        table.write(reinterpret_cast<const char*>(data), qint64(size));
    table.close();
    TrMdiForm::unload();
    for (const int32_t id : {-1, 0, 1, 2, 14, 106, 553, 561, 594, 100000})
        GetLangText(id);
    IsGerman();
    TrMdiForm::unload();

    gLangIndex = langIndex;
    gLangBaseRow = baseRow;
    gFontName = fontName;
    gDecimalSep = decimalSep;
    gDateSeparator = dateSeparator;
    platform::setCurrentAnsiCodePage(codePage);
    return 0;
}
