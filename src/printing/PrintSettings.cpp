/*
 * Turns the page settings into what the printer and the page renderer need: paper codes and sizes
 * from one table, code strings for header and footer, and a test of the margins. The current
 * printer is asked for the start values, and ApplyPrinterSettings later hands the chosen ones back
 * to it. The settings store the paper as a row number of the table, so the look-ups in both
 * directions depend on the table's order.
 */
#include "printing/PrintSettings.h"

#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/clsConst.h"
#include "platform/print/Printer.h"

#include <QFontMetricsF>

namespace {

struct PaperRow {
    const char* name;
    int16_t code;
    double width; // portrait, in millimetres
    double height;
};
constexpr double kInch = 25.4;
// Other code relies on this order: row 0 is the fallback of PaperCodeToIndex, PaperName treats
// rows 5 and 6 apart for their decimal point, and row 8 has no size.
constexpr PaperRow kPaperTable[] = {
    {"A4 (210 x 297 mm)", 9, 210, 297},
    {"A3 (297 x 420 mm)", 8, 297, 420},
    {"A5 (148 x 210 mm)", 11, 148, 210},
    {"B4 (257 x 364 mm)", 12, 257, 364},
    {"B5 (182 x 257 mm)", 13, 182, 257},
    {"Legal (8.5 x 14 inch)", 5, 8.5 * kInch, 14 * kInch},
    {"Letter (8.5 x 11 inch)", 1, 8.5 * kInch, 11 * kInch},
    {"Tabloid (11 x 17 inch)", 3, 11 * kInch, 17 * kInch},
    {"", 256, 0, 0},
};

// Font and style come before "/l", so they hold for all three texts unless a text changes them;
// the texts go in as typed and may carry codes of their own. Bold without italic gives index 2,
// the style with "/fb1/fi0".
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
    // Stops before row 8, so code 256 also ends at 0.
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
        // While gConst is null gDecimalSep serves; with a comma Legal reads "8,5 x 14 inch".
        const QString sep = gConst ? gConst->DecimalSeparator() : gDecimalSep;
        if (!sep.isEmpty())
            name.replace(QLatin1Char('.'), sep);
    }
    return name;
}

namespace etc {

void InitPrintDefaults()
{
    // The reset comes first, as it would overwrite the values set below.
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
    // A list whose last name is empty counts as no printer.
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

QSizeF PaperPageMillimetres(const PrintSettings& s)
{
    if (s.PaperIndex < 0 || s.PaperIndex > 7)
        return {};
    const PaperRow& row = kPaperTable[s.PaperIndex];
    // The table is portrait, so landscape swaps the sides: A4 becomes 297 x 210.
    return s.Orientation == 2 ? QSizeF(row.height, row.width) : QSizeF(row.width, row.height);
}

bool MarginsLeaveRoom(const PrintSettings& s, const QSizeF& area)
{
    // 20 x 56.7 = 1134 twips, the unit of the margins and the area.
    const double least = kLeastPrintRoomMillimetres * kTwipsPerMillimetre;
    // The lines as the trend page prints them: the title with its rule, the header, the footer.
    const double lines = QFontMetricsF(platform::printFont(gFontName, 9)).height() + 10 +
                         QFontMetricsF(platform::printFont(s.HeaderFontName, s.HeaderFontSize, s.HeaderBold, s.HeaderItalic)).height() +
                         QFontMetricsF(platform::printFont(s.FooterFontName, s.FooterFontSize, s.FooterBold, s.FooterItalic)).height();
    const double across = area.width() - (double(s.MarginLeft) + s.MarginRight);
    const double down = area.height() - (double(s.MarginTop) + s.MarginBottom) - lines;
    return across >= least && down >= least;
}

bool ApplyPrinterSettings(const PrintSettings& s)
{
    // The printer comes first because paper and orientation go to the current one. A refused paper
    // leaves the orientation untried, and nothing is rolled back here: the caller has to restore
    // the printer.
    platform::setCurrentPrinter(s.PrinterIndex);
    return platform::setCurrentPaperCode(PaperIndexToCode(s.PaperIndex)) &&
           platform::setCurrentOrientation(s.Orientation);
}
