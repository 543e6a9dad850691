#pragma once
// The program's one set of page settings (printer, paper, orientation, margins, page range,
// header and footer with their fonts), filled with defaults at start-up, changed only by the
// page set-up dialog and read by every print path; never saved. Also the paper table, the
// printer look-ups, the check that a printer is there, and the header and footer code strings
// built from the settings (HeaderFooter.h gives the codes' meaning).
//
// Failures: the look-ups give 0 when the printer cannot be asked; CheckPrinterInstalled tells
// the user (text 564) when there is no printer and returns false.

#include <QSizeF>
#include <QString>
#include <cstdint>

struct PrintSettings {
    int16_t Orientation = 2;  // 1 portrait, 2 landscape
    int16_t PrintRange = 0;   // 0 all pages, 1 the selected cells, 3 pages FromPage..ToPage
    int16_t FromPage = 0;
    int16_t ToPage = 0;
    int32_t MarginTop = 567;  // twips
    int32_t MarginLeft = 567;
    int32_t MarginBottom = 567;
    int32_t MarginRight = 567;
    QString HeaderLeft;
    QString HeaderCenter;
    QString HeaderRight;
    QString HeaderFontName;
    int16_t HeaderFontSize = 10;
    bool HeaderBold = false;
    bool HeaderItalic = false;
    QString FooterLeft;
    QString FooterCenter;
    QString FooterRight;
    QString FooterFontName;
    int16_t FooterFontSize = 10;
    bool FooterBold = false;
    bool FooterItalic = false;
    int16_t PrinterIndex = 0;
    int16_t PaperIndex = 0;
    bool Cancelled = false;

    friend bool operator==(const PrintSettings&, const PrintSettings&) = default;
};

inline PrintSettings gPrintSettings;

// A millimetre in twips, in every print path.
inline constexpr double kTwipsPerMillimetre = 56.7;

// Paper table: index 0..7 the entries of the page set-up dialog, 8 the user-defined size.
// PaperIndexToCode gives 0 outside 0..8; PaperCodeToIndex knows the codes of rows 0..7 (any
// other code gives 0, A4).
int16_t PaperIndexToCode(int32_t index);
int16_t PaperCodeToIndex(int32_t code);
// The name of paper table row 0..7 as the dialog lists it ("." of Legal and Letter in the
// user's decimal separator).
QString PaperName(int32_t index);

namespace etc {
void InitPrintDefaults();
int16_t GetPrinterIndex();
int16_t GetPaperIndex();
bool CheckPrinterInstalled();
} // namespace etc

// The header and footer code strings of the settings: font, size, style codes, then "/l", the
// left text, "/c", the centre text, "/r", the right text.
QString HeaderCodeString(const PrintSettings& settings);
QString FooterCodeString(const PrintSettings& settings);

// The page of the settings' paper in their orientation, in millimetres (width and height); empty
// for the user-defined size.
QSizeF PaperPageMillimetres(const PrintSettings& settings);

// The least room, across and down, that the margins must leave on a page for the chart or the
// cells, besides the title, header and footer lines.
inline constexpr double kLeastPrintRoomMillimetres = 20;
// Whether the margins of the settings leave that room in a printable area of `areaTwips`: the
// title line, the header and the footer line in their fonts, and kLeastPrintRoomMillimetres of
// chart or cells across and down.
bool MarginsLeaveRoom(const PrintSettings& settings, const QSizeF& areaTwips);

// Makes the printer of the settings current and gives it their paper and orientation. False
// when the printer refuses the paper or the orientation (what was applied before stays).
bool ApplyPrinterSettings(const PrintSettings& settings);
