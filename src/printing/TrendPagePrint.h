#pragma once
// The trend graph on one printed page: title, rule, the header line of the print settings, the
// graph area and the footer line. The graph area holds the window's charts in the side-panel
// layout of the window (and the batch page above them while the batch band is shown), or, when
// the window shows the multi-scale display or pen strokes, the picture of the window's graph
// area stretched over it. The batch block takes its place in the page's flow, so the charts
// never run into the footer; the footer's height is measured in the footer's font.
//
// The PDF file is named first; then the pictures of the charts are drawn, before the job starts;
// where they take long (very many labels) the window's progress window shows how far they are
// and holds the window until the page is printed.
//
// Failures: a cancelled page set-up, and a drawing of the charts' pictures cancelled in the
// progress window, print nothing; any other failure shows one message (kind 3, number and
// description) and stops. The side panel's value list, printed after the
// page as a portrait job of its own, fails silently.

#include <QPixmap>

class QWidget;
class TrendWindowApi;

// Whether the window's graph is taken as a picture of the window (multi-scale display or pen
// strokes) rather than drawn by its charts.
bool UsesCapturedPicture(TrendWindowApi& window);

// Asks for the page set-up (without the page range), then prints the page. `captured` is the
// picture taken when the print window opened (used in captured-picture mode). The page set-up and
// the PDF file dialog belong to `owner` (the print window) and open in front of it; to the trend
// window when it is null.
void PrintTrendPage(TrendWindowApi& window, const QPixmap& captured, QWidget* owner = nullptr);
