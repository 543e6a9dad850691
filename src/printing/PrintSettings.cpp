#include "printing/PrintSettings.h"

#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/clsConst.h"
#include "platform/print/Printer.h"

namespace {

struct PaperRow {
    const char* name;
    int16_t code;
};
constexpr PaperRow kPaperTable[] = {
    {"A4 (210 x 297 mm)", 9},      {"A3 (297 x 420 mm)", 8},     {"A5 (148 x 210 mm)", 11},
    {"B4 (257 x 364 mm)", 12},     {"B5 (182 x 257 mm)", 13},    {"Legal (8.5 x 14 inch)", 5},
    {"Letter (8.5 x 11 inch)", 1}, {"Tabloid (11 x 17 inch)", 3}, {"", 256},
};

QString codeString(const QString& font, int16_t size, bool bold, bool italic, const QString& left,
                   const QString& centre, const QString& right)
{
    static const char* const styles[] = {"/fb0/fi0/fu0/fk0", "/fb0/fi1/fu0/fk0", "/fb1/fi0/fu0/fk0",
                                         "/fb1/fi1/fu0/fk0"};
    return QStringLiteral("/fn\"%1\"/fz\"%2\"").arg(font).arg(size) +
           QLatin1String(styles[(bold ? 2 : 0) + (italic ? 1 : 0)]) + QStringLiteral("/l") + left +
           QStringLiteral("/c") + centre + QStringLiteral("/r") + right;
}

} // namespace

int16_t PaperIndexToCode(int32_t index)
{
    return index >= 0 && index <= 8 ? kPaperTable[index].code : int16_t(0);
}

int16_t PaperCodeToIndex(int32_t code)
{
    for (int16_t i = 0; i < 8; ++i)
        if (kPaperTable[i].code == code)
            return i;
    return 0;
}

QString PaperName(int32_t index)
{
    if (index < 0 || index > 7)
        return {};
    QString name = QString::fromLatin1(kPaperTable[index].name);
    if (index == 5 || index == 6) {
        const QString sep = gConst ? gConst->DecimalSeparator() : gDecimalSep;
        if (!sep.isEmpty())
            name.replace(QLatin1Char('.'), sep);
    }
    return name;
}

namespace etc {

void InitPrintDefaults()
{
    gPrintSettings = PrintSettings{};
    gPrintSettings.HeaderFontName = gFontName;
    gPrintSettings.FooterFontName = gFontName;
    gPrintSettings.PrinterIndex = GetPrinterIndex();
    gPrintSettings.PaperIndex = GetPaperIndex();
    gPrintSettings.Cancelled = false;
}

int16_t GetPrinterIndex()
{
    const QString name = platform::currentPrinterName();
    const QStringList names = platform::printerNames();
    const auto at = names.indexOf(name);
    return at < 0 ? int16_t(0) : static_cast<int16_t>(at);
}

int16_t GetPaperIndex()
{
    return PaperCodeToIndex(platform::currentPaperCode());
}

bool CheckPrinterInstalled()
{
    const QStringList names = platform::printerNames();
    if (names.isEmpty() || names.last().isEmpty()) {
        ShowMessage(2, GetLangText(564), QString());
        return false;
    }
    return true;
}

} // namespace etc

QString HeaderCodeString(const PrintSettings& s)
{
    return codeString(s.HeaderFontName, s.HeaderFontSize, s.HeaderBold, s.HeaderItalic, s.HeaderLeft, s.HeaderCenter,
                      s.HeaderRight);
}

QString FooterCodeString(const PrintSettings& s)
{
    return codeString(s.FooterFontName, s.FooterFontSize, s.FooterBold, s.FooterItalic, s.FooterLeft, s.FooterCenter,
                      s.FooterRight);
}

bool ApplyPrinterSettings(const PrintSettings& s)
{
    platform::setCurrentPrinter(s.PrinterIndex);
    return platform::setCurrentPaperCode(PaperIndexToCode(s.PaperIndex)) &&
           platform::setCurrentOrientation(s.Orientation);
}
