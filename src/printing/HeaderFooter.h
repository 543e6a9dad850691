#pragma once
// Page headers and footers written in the program's small code language: plain characters are
// printed as they stand; "/l", "/c", "/r" align, "/n" starts a new line, "/p" and "/pa" are the
// page number and the page count, "/d" and "/t" the date and the time of the job (formats set
// with "/df" and "/tf" and a quoted pattern), "//" is a slash, "/fn", "/fz" with a quoted name or
// size (typed as the session writes it, or with the other decimal mark: "/fz"10,5"" and
// "/fz"10.5"" are 10.5 points in every session) and
// "/fb0".."/fk1" set the font. The parser turns a text into at most 100 tokens; the
// renderer draws them on a page, every text through the clipped text output that all texts of
// a printed grid use.
//
// Failures: an argument code without its quoted argument is dropped, tokens beyond the 100th
// are dropped, a size code whose argument is no number is ignored (one above 32767 points sets
// 32767, the largest the print settings can hold), and texts that do not fit
// the printable area are cut or left out; nothing is reported.

#include "platform/vbrt/Vbrt.h"

#include <QFont>
#include <QString>
#include <array>

class QPainter;

struct HeaderFooterToken {
    QString Code; // "1".."21", "99" literal text, "-1" the end, "" unused
    QString Text; // the literal, or the argument of codes 8, 10, 12 and 13

    friend bool operator==(const HeaderFooterToken&, const HeaderFooterToken&) = default;
};
using HeaderFooterTokens = std::array<HeaderFooterToken, 100>;

// Parses one header or footer text.
HeaderFooterTokens ParseHeaderFooterText(const QString& text);

// The text with every occurrence of `find` replaced from the left, without overlaps.
QString ReplaceText(const QString& text, const QString& find, const QString& with);

// A printed page as the header, footer and cell texts see it: the printable area (twips), the
// painter (null while only measuring) and the current font.
struct PageCanvas {
    QPainter* painter = nullptr;
    double width = 0;
    double height = 0;
    QFont font;

    double textWidth(const QString& text) const;
    double textHeight(const QString& text) const;
    // Draws the text with its top-left corner at (x, y) in red (alarm) or black. A text starting
    // left of the area or running past its right edge is cut to the longest start that fits
    // from x and drawn only when it was cut; a text above or below the area is not drawn.
    void PrintClippedText(double x, double y, QString& text, bool alarm);
    // The same for a text whose width in the current font is known.
    void printClipped(double x, double y, QString& text, bool alarm, double textWidthNow);
};

// One header or footer pass of a page.
struct HeaderFooterPass {
    QString text;                 // the code text (empty: nothing is drawn)
    const HeaderFooterTokens* tokens = nullptr;
    bool footer = false;
    double margin = 0;            // top of the first line from the top (header) or up from the bottom (footer)
    double inset = 0;             // left and right inset of the lines
    int page = 1;
    int pageCount = 1;
    vb::Date printDate;
};

// Draws the pass on the canvas and leaves the canvas's font as the pass left it. Returns the
// bottom of the pass's last line (its top margin when nothing was drawn).
double RenderHeaderFooterPass(PageCanvas& canvas, const HeaderFooterPass& pass);

// The first font of every pass: the UI font at 8.25 points.
QFont HeaderFooterStartFont();
