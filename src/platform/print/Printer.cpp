/*
 * Holds the printer settings of the process and runs print jobs with them. collection() builds the
 * list of printers afresh on each call, and state() keeps an index into it, a paper code and an
 * orientation, which ensureInitialised() fills on first use. A PrintJob reads these in begin(),
 * opens a QPrinter or a QPdfWriter over a DriveStream, and draws in twips until end() closes the
 * document. The shared state has no lock, so its users must not call in from several threads at
 * once.
 */
#include "platform/print/Printer.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/DriveWrite.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cerrno>
#include <utility>

namespace platform {

namespace {

struct PaperCode {
    int code;
    QPageSize::PageSizeId id;
};
// Searched in both directions, so each code and each size may stand here only once. A code missing
// here is refused for every printer.
constexpr PaperCode kPapers[] = {
    {9, QPageSize::A4},     {8, QPageSize::A3},    {11, QPageSize::A5},    {12, QPageSize::JisB4},
    {13, QPageSize::JisB5}, {5, QPageSize::Legal}, {1, QPageSize::Letter}, {3, QPageSize::Tabloid},
};

std::optional<QPageSize::PageSizeId> pageSizeOf(int code)
{
    for (const PaperCode& p : kPapers)
        if (p.code == code)
            return p.id;
    return std::nullopt;
}

int codeOf(QPageSize::PageSizeId id)
{
    for (const PaperCode& p : kPapers)
        if (p.id == id)
            return p.code;
    return 256; // a size outside the program's table
}

struct PrinterEntry {
    QString name;
    bool system = false;     // a system printer (else it prints into a PDF file)
    QList<int> paperCodes;   // empty: every code of the table
};

struct PrinterState {
    // An empty list differs from nullopt: it hides the system's printers and leaves only the PDF
    // printer.
    std::optional<QList<FakePrinter>> fakes;
    QString pdfPath;
    std::function<QString()> chooser;
    bool initialised = false;
    int index = 0;
    int paper = 9;
    int orientation = 1;
};

PrinterState& state()
{
    static PrinterState s;
    return s;
}

QList<PrinterEntry> collection()
{
    QList<PrinterEntry> list;
    const PrinterState& s = state();
    if (s.fakes) {
        for (const FakePrinter& f : *s.fakes)
            list.push_back({f.name, false, f.paperCodes});
    } else {
        for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
            PrinterEntry e{info.printerName(), true, {}};
            // Sizes outside the table are left out. A printer with none in the table ends with an
            // empty list, which takes() reads as every code.
            for (const QPageSize& size : info.supportedPageSizes())
                if (const int code = codeOf(size.id()); code != 256 && !e.paperCodes.contains(code))
                    e.paperCodes.push_back(code);
            list.push_back(e);
        }
    }
    // Always last, so the list is never empty and size() - 1 is the PDF printer; the clamps on the
    // index rely on this.
    list.push_back({pdfPrinterName(), false, {}});
    return list;
}

bool takes(const PrinterEntry& e, int code)
{
    return pageSizeOf(code).has_value() && (e.paperCodes.isEmpty() || e.paperCodes.contains(code));
}

void ensureInitialised()
{
    PrinterState& s = state();
    if (s.initialised)
        return;
    s.initialised = true;
    s.index = static_cast<int>(collection().size()) - 1; // the PDF printer unless the system has a default
    s.paper = 9;
    s.orientation = 1;
    // With fakes the system's default printer is not asked for, so the PDF printer stays the
    // starting one.
    if (s.fakes)
        return;
    const QPrinterInfo def = QPrinterInfo::defaultPrinter();
    if (def.isNull())
        return;
    const QStringList names = printerNames();
    if (const auto at = names.indexOf(def.printerName()); at >= 0)
        s.index = static_cast<int>(at);
    // A default size outside the table gives 256, which begin() refuses until another paper is
    // set.
    s.paper = codeOf(def.defaultPageSize().id());
}

PrinterEntry current()
{
    ensureInitialised();
    const QList<PrinterEntry> list = collection();
    // The list may have become shorter since the index was stored: index 3 in a list of two
    // entries gives 1, the PDF printer.
    const int i = std::clamp(state().index, 0, static_cast<int>(list.size()) - 1);
    return list[i];
}

} // namespace

QString pdfPrinterName()
{
    return QStringLiteral("PDF file");
}

QStringList printerNames()
{
    QStringList names;
    for (const PrinterEntry& e : collection())
        names << e.name;
    return names;
}

int currentPrinterIndex()
{
    ensureInitialised();
    return std::clamp(state().index, 0, static_cast<int>(collection().size()) - 1);
}

QString currentPrinterName()
{
    return current().name;
}

bool setCurrentPrinter(int index)
{
    ensureInitialised();
    const QList<PrinterEntry> list = collection();
    if (index < 0 || index >= list.size())
        return false;
    state().index = index;
    if (!takes(list[index], state().paper))
        state().paper = 9;
    return true;
}

int currentPaperCode()
{
    ensureInitialised();
    return state().paper;
}

bool paperCodeSupported(int code)
{
    return takes(current(), code);
}

bool setCurrentPaperCode(int code)
{
    // The check goes through current(), which initialises the state first; otherwise a later first
    // use would overwrite the code set here.
    if (!paperCodeSupported(code))
        return false;
    state().paper = code;
    return true;
}

int currentOrientation()
{
    ensureInitialised();
    return state().orientation;
}

bool setCurrentOrientation(int orientation)
{
    // Done before the assignment, since a later first use would put the orientation back to 1.
    ensureInitialised();
    if (orientation != 1 && orientation != 2)
        return false;
    state().orientation = orientation;
    return true;
}

void setFakePrinters(std::optional<QList<FakePrinter>> printers)
{
    PrinterState& s = state();
    s.fakes = std::move(printers);
    // The stored index belongs to the old list, so the next use chooses printer, paper and
    // orientation again. The PDF path and the chooser stay.
    s.initialised = false;
}

void setPdfOutputPath(const QString& path)
{
    state().pdfPath = path;
}

QString pdfOutputPath()
{
    return state().pdfPath;
}

void setPdfFileChooser(std::function<QString()> chooser)
{
    state().chooser = std::move(chooser);
}

QFont printFont(const QString& name, double points, bool bold, bool italic, bool underline, bool strikeOut)
{
    QFont font(name);
    // A point is 20 twips, so 10.5 points become 210 pixels. At least 1 is kept, because Qt does
    // not accept a pixel size of 0.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 20.0))));
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    return font;
}

double printFontPoints(const QFont& font)
{
    // 210 pixels give 10.5 points back. A font set by point size reports a pixel size of -1, so
    // this works only for fonts sized in pixels.
    return font.pixelSize() / 20.0;
}

namespace {

QPageLayout layoutOfCurrent(bool zeroMargins)
{
    // A4 stands in for a code outside the table so that measuring still works; begin() refuses
    // such a code before it gets here.
    const QPageSize size(pageSizeOf(currentPaperCode()).value_or(QPageSize::A4));
    const auto orientation = currentOrientation() == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
    QPageLayout layout(size, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    if (!zeroMargins) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(currentPrinterName());
        if (!info.isNull()) {
            // This printer object only serves to learn the margins, and its page size is set first
            // because they can depend on it. A printer the system does not know keeps zero
            // margins.
            QPrinter probe(info, QPrinter::HighResolution);
            probe.setPageSize(size);
            layout.setMargins(probe.pageLayout().margins(QPageLayout::Point));
        }
    }
    return layout;
}

} // namespace

QSizeF printableSizeTwips()
{
    const PrinterEntry e = current();
    // Only system printers have margins; the others use the page to its edges, so A4 portrait of
    // 595 by 842 points gives 11900 by 16840 twips.
    const QPageLayout layout = layoutOfCurrent(!e.system);
    const QRectF r = layout.paintRect(QPageLayout::Point);
    return {r.width() * 20.0, r.height() * 20.0};
}

// Members are destroyed in reverse order: the painter before the devices it may draw on, and the
// PDF writer before the stream it writes to. Keep that order when adding fields.
struct PrintJob::Impl {
    QString title;
    std::unique_ptr<QPrinter> printer;
    // A PDF job: the document goes to its file's drive as it is drawn (platform/files/DriveWrite.h).
    std::unique_ptr<DriveStream> stream;
    std::unique_ptr<QPdfWriter> pdf;
    QPagedPaintDevice* device = nullptr; // the printer or the PDF writer
    int resolution = 0;
    QPainter painter;
    QString error;
    QString target;    // the PDF file asked for
    bool asked = false;    // the output was chosen (chooseOutput)
    bool declined = false; // and the user named no file
    bool cancelled = false; // a turn said stop while the file went into place
    std::function<QString()> chooser;
    double width = 0;
    double height = 0;
};

PrintJob::PrintJob(const QString& title) : d(std::make_unique<Impl>())
{
    d->title = title;
}

PrintJob::~PrintJob()
{
    // A failure at this point can no longer be read from the job, so a caller who needs the
    // outcome calls end() itself.
    end();
}

void PrintJob::setFileChooser(std::function<QString()> chooser)
{
    d->chooser = std::move(chooser);
}

bool PrintJob::chooseOutput()
{
    // The answer is kept, so begin() does not ask again after an earlier call. A set path wins
    // over the chooser for all jobs, and that one over the job's own.
    if (!d->asked) {
        d->asked = true;
        if (!current().system) {
            d->target = state().pdfPath;
            if (d->target.isEmpty()) {
                // Without a chooser nobody can be asked: the job is declined.
                d->target = state().chooser ? state().chooser() : d->chooser ? d->chooser() : QString();
            }
            d->declined = d->target.isEmpty();
        }
    }
    return !d->declined;
}

bool PrintJob::begin(const std::function<bool(double done)>& turn)
{
    const PrinterEntry e = current();
    // Checked before the output is chosen, so nobody is asked for a file that could not be printed
    // anyway.
    if (!pageSizeOf(currentPaperCode())) {
        d->error = QStringLiteral("The printer does not take this paper size.");
        return false;
    }
    if (e.system) {
        d->printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(e.name), QPrinter::HighResolution);
        d->printer->setDocName(d->title);
        d->device = d->printer.get();
        d->resolution = d->printer->resolution();
    } else {
        if (!chooseOutput())
            return false; // declined
        // The document goes to a worker as it is drawn, which writes it beside the file and puts
        // it in place at end(): nothing of it goes to the work folder.
        DriveWait wait;
        wait.turn = turn;
        d->stream = std::make_unique<DriveStream>(d->target, wait);
        d->pdf = std::make_unique<QPdfWriter>(d->stream.get());
        d->pdf->setTitle(d->title);
        d->pdf->setResolution(1200);
        d->device = d->pdf.get();
        d->resolution = d->pdf->resolution();
    }
    // Set before the painter begins, so that the first page already has this size and these
    // margins.
    d->device->setPageLayout(layoutOfCurrent(!e.system));
    if (!d->painter.begin(d->device)) {
        d->error = QStringLiteral("The printer %1 cannot start the job.").arg(e.name);
        // The PDF writer holds a pointer to the stream, so it goes first.
        d->pdf.reset();
        if (d->stream)
            d->stream->giveUp();
        d->stream.reset();
        d->printer.reset();
        d->device = nullptr;
        return false;
    }
    // Maps twips to device pixels: at 1200 dpi the scale is 0.8333, so 1440 twips, one inch, cover
    // 1200 pixels. Dividing the pixel area by the same factor gives its size in twips.
    const double scale = d->resolution / 1440.0;
    d->painter.scale(scale, scale);
    const QRectF area = d->device->pageLayout().paintRectPixels(d->resolution);
    d->width = area.width() / scale;
    d->height = area.height() / scale;
    return true;
}

QString PrintJob::errorText() const
{
    return d->error;
}

QString PrintJob::outputFile() const
{
    return d->target;
}

QPainter* PrintJob::painter()
{
    return d->painter.isActive() ? &d->painter : nullptr;
}

double PrintJob::width() const
{
    return d->width;
}

double PrintJob::height() const
{
    return d->height;
}

bool PrintJob::newPage()
{
    // A PDF whose file can no longer be written (its drive stopped answering) takes no more pages.
    return d->painter.isActive() && !(d->stream && d->stream->failed()) && d->device->newPage();
}

void PrintJob::end(const std::function<bool(double done)>& turn)
{
    // Makes a second call harmless, such as the destructor's after an explicit end(), and covers a
    // job whose begin() failed.
    if (!d->painter.isActive())
        return;
    // The order matters: ending the painter completes the document, the PDF writer then goes while
    // its stream still exists, and only after that is the stream finished.
    d->painter.end();
    d->pdf.reset();
    d->printer.reset();
    d->device = nullptr;
    if (const std::unique_ptr<DriveStream> stream = std::move(d->stream)) {
        // Without a turn of its own, the stream keeps the one begin() gave it.
        if (turn) {
            DriveWait wait;
            wait.turn = turn;
            stream->setWait(wait);
        }
        if (!stream->finish()) {
            // Read right after finish(), before another write on this thread can replace it.
            // ECANCELED means a stop that was asked for, so it sets the flag and no error text.
            d->cancelled = lastWriteFailure().error == ECANCELED;
            if (!d->cancelled)
                d->error = QStringLiteral("The file cannot be written: %1").arg(d->target);
        }
    }
}

bool PrintJob::cancelled() const
{
    return d->cancelled;
}

bool PrintJob::active() const
{
    return d->painter.isActive();
}

double preparePreviewPainter(QPainter& painter, const QSizeF& imagePixels, const QSizeF& areaTwips)
{
    // An image 595 pixels wide for an area of 11900 twips gives 0.05. The height is not looked at,
    // so the image needs the proportions of the area; an area without width gives 1.0 instead of a
    // division by zero.
    const double scale = areaTwips.width() > 0 ? imagePixels.width() / areaTwips.width() : 1.0;
    painter.scale(scale, scale);
    return scale;
}

} // namespace platform
