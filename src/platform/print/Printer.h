#pragma once
// The printers of the program and print jobs on them; the one place that includes Qt's print
// support. The printer collection is the system's printers followed by the PDF-file printer,
// which is always there. One of them is the current printer, with a paper size code (9 A4,
// 8 A3, 11 A5, 12 B4, 13 B5, 5 Legal, 1 Letter, 3 Tabloid) and an orientation (1 portrait,
// 2 landscape) that every print path sets before it prints.
//
// Pages are drawn in twips (1/1440 inch) from the top-left corner of the printable area, with
// fonts made by printFont (sizes in twips, so a page looks the same on the printer, in a PDF
// and in the preview).
//
// Failures: a paper size the printer does not take, or an orientation other than 1 and 2, is
// refused (false) and the current printer keeps its old setting. A job that cannot start (the
// output file cannot be written, the user declined to name one) returns false from begin()
// with errorText() (empty when the user declined). Nothing here shows a message.

#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QPainter;

namespace platform {

// The name of the PDF-file printer in the collection.
QString pdfPrinterName();

// The device names of the printer collection, in its order.
QStringList printerNames();
// Position of the current printer in the collection, from 0.
int currentPrinterIndex();
QString currentPrinterName();
// Makes the printer at `index` current (it keeps its paper and orientation when it takes them,
// else A4). False, nothing changed, outside the collection.
bool setCurrentPrinter(int index);
int currentPaperCode();
bool setCurrentPaperCode(int code);
// Whether the current printer takes a paper size code.
bool paperCodeSupported(int code);
int currentOrientation();
bool setCurrentOrientation(int orientation);
// The printable area of the current printer with its paper and orientation, in twips.
QSizeF printableSizeTwips();

// Tests and scripted runs: the system's printers replaced by these (each taking only the paper
// codes listed; an empty list takes all); std::nullopt goes back to the system's. Such
// printers print into the PDF output path like the PDF printer.
struct FakePrinter {
    QString name;
    QList<int> paperCodes;
};
void setFakePrinters(std::optional<QList<FakePrinter>> printers);
// Where PDF jobs are written. Empty (the default): each job asks the user for a file name.
void setPdfOutputPath(const QString& path);
QString pdfOutputPath();
// Asked for the output file of a PDF job when no path is set (before the job's own chooser); an
// empty answer declines the job, as does a job with neither.
void setPdfFileChooser(std::function<QString()> chooser);

// A font for drawing on pages: `points` in points, held as a pixel size in twips.
QFont printFont(const QString& name, double points, bool bold = false, bool italic = false, bool underline = false,
                bool strikeOut = false);
// The size in points of a font made by printFont.
double printFontPoints(const QFont& font);

// Device pixels of the printers the line widths of the program were chosen for (600 dpi), in
// twips: a line "4 pixels wide" is 4 * kTwipsPerPrinterPixel twips.
inline constexpr double kTwipsPerPrinterPixel = 1440.0 / 600.0;

// One print job on the current printer.
class PrintJob {
public:
    explicit PrintJob(const QString& title);
    ~PrintJob(); // ends the document when it is still open
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // Asks this job's PDF output file when neither an output path nor a chooser is set for every
    // job (the program's save dialog, starting where its caller wants); an empty answer declines,
    // and so does a job without a chooser.
    void setFileChooser(std::function<QString()> chooser);
    // Asks for the PDF output file now, when the job goes to the PDF-file printer and it was
    // not asked yet (begin() asks it otherwise); false when the user declined.
    bool chooseOutput();
    // Opens the document; the painter then draws on page 1. False when it cannot. A PDF file's
    // bytes go to its drive as they are drawn (platform/files/DriveWrite.h): `turn` runs while
    // they wait for the drive (its default without one).
    bool begin(const std::function<bool(double done)>& turn = {});
    QString errorText() const;
    // The file a PDF job writes (empty for system printers).
    QString outputFile() const;
    // The painter in twips, origin at the printable area's top-left corner (null before begin).
    QPainter* painter();
    // The printable area in twips.
    double width() const;
    double height() const;
    // Starts the next page (the painter keeps its scale and origin).
    bool newPage();
    // Ends the document: what was drawn is printed (written). A PDF file is put in its place
    // here, on a worker (platform/files/DriveWrite.h), `turn` run while it waits (the one begin()
    // had without one); a drive that does not answer, or a write that fails, fails it with that
    // cause (errorText(), and lastWriteFailure() of this thread); a turn that says stop before the
    // rename leaves the old file (cancelled(), no error).
    void end(const std::function<bool(double done)>& turn = {});
    bool cancelled() const;
    bool active() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Prepares a painter on an image of a page for the preview: the same printable area in twips
// as a job on the current printer, scaled to the image. Returns the painter's scale factor.
double preparePreviewPainter(QPainter& painter, const QSizeF& imagePixels, const QSizeF& areaTwips);

} // namespace platform
