#pragma once
// Running one print job on the current printer page by page: the PDF file is named first, then
// what the job needs drawn beforehand is drawn (with the slot's progress and Cancel), then the
// pages are laid out for the printer's printable area and drawn one after the other; between the
// pages of a job of several the event loop runs while the slot's progress window shows how far
// the job is, and its Cancel button stops the job between two pages (what was drawn is printed).
// Every print path of the program goes through here, so all report their failures the same way:
// one message per failed job with the failure's number, ":" and its description.

#include "printing/HeaderFooter.h"

#include <QFontMetricsF>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QWidget;
class SlotProgress;

// Error numbers of the print paths.
inline constexpr int kErrInvalidProperty = 380; // the printer or the grid refused a setting
inline constexpr int kErrPrinter = 482;         // the printer could not print

// Shows the failure message of a print path: number, ":" and the description (kind 0: none).
void ShowPrintFailure(int16_t kind, int number, const QString& description);

enum class PrintOutcome { Printed, Declined, Cancelled, Failed };

struct PrintPageRange {
    int first = 1;
    int last = 0; // no pages when last < first
};

// The pages a print of `count` pages takes under a print type: type 3 the pages from the smaller
// to the larger of `from` and `to`, held inside 1..count (a range beyond the end gives the last
// page); every other type all of them. The pages keep their numbers in the whole print.
PrintPageRange PagesOfPrintType(int printType, int from, int to, int count);

struct PrintRunOptions {
    QString title;
    int16_t slot = 0;        // the trend window whose progress window shows (0: none)
    int16_t failureKind = 3; // message kind of a failure (0: the failure is not shown)
    // The window's first data file: the PDF file dialog starts beside it (or where the last PDF
    // went) with its name.
    QString dataFile = {};
    // The window the PDF file dialog belongs to (it opens in front of it); the active window when
    // none is given.
    QWidget* owner = nullptr;
    // What the job draws before it starts, once its file is named, with the job's progress (the
    // slot's window held from its first turn): false (cancelled) prints nothing.
    std::function<bool(SlotProgress& progress)> prepare = {};
};

// Printed column widths of a list (twips). The rows measured from `first` to `last`: every one of
// a short list, of a long one its first and last 500, where its texts take their widths. The
// width of a column whose widest text takes `text`: never narrower than four digits of `digits`,
// twice `pad` at each side, at most `room` (a page).
std::vector<int> MeasuredRows(int first, int last);
double PrintedColumnWidth(double text, const QFontMetricsF& digits, double pad, double room);

// Starts the job; `layout` gets the printable area (twips) and gives the pages to print; `draw`
// draws one page (the canvas's font starts as the UI font at 12 points).
PrintOutcome RunPrintJob(const PrintRunOptions& options, const std::function<PrintPageRange(QSizeF area)>& layout,
                         const std::function<void(int page, PageCanvas& canvas)>& draw);

// The file the last PDF job wrote (tests and the status texts).
QString LastPrintOutputFile();
