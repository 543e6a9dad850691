#include "printing/PrintRun.h"

#include "foundation/DriveList.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/SaveFolders.h"
#include "foundation/clsLibrary.h"
#include "platform/files/AtomicFile.h"
#include "platform/print/Printer.h"
#include "trendwindow/WindowProgress.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
QString& lastOutput()
{
    static QString path;
    return path;
}
} // namespace

void ShowPrintFailure(int16_t kind, int number, const QString& description)
{
    if (kind == 0)
        return;
    ShowMessage(kind, QString::number(number) + QLatin1Char(':') + description, QString());
}

QString LastPrintOutputFile()
{
    return lastOutput();
}

PrintOutcome RunPrintJob(const PrintRunOptions& options, const std::function<PrintPageRange(QSizeF area)>& layout,
                         const std::function<void(int page, PageCanvas& canvas)>& draw)
{
    platform::PrintJob job(options.title);
    job.setFileChooser([&options] {
        QWidget* owner = options.owner ? options.owner : QApplication::activeWindow();
        // Titled with what it saves, as the other save dialogs; the job's title names the document.
        return AskFileOfKind(SaveKind::Pdf, owner, GetLangText(690), QStringLiteral("PDF|*.pdf"), options.dataFile,
                             QStringLiteral("pdf"));
    });
    PrintOutcome outcome = PrintOutcome::Printed;
    platform::clearLastWriteFailure();
    {
        // The progress window's Cancel marks the slot; the mark is the job's and is taken back after.
        SlotProgress progress(options.slot);
        // The file is named before anything is drawn for it.
        if (!job.chooseOutput())
            return PrintOutcome::Declined;
        if (options.prepare && !options.prepare(progress))
            return PrintOutcome::Cancelled;
        if (!job.begin()) {
            if (job.errorText().isEmpty())
                return PrintOutcome::Declined;
            outcome = PrintOutcome::Failed;
        } else {
            lastOutput() = job.outputFile();
            const PrintPageRange pages = layout(QSizeF(job.width(), job.height()));
            const int count = pages.last - pages.first + 1;
            // A page alone is drawn at once; a job of several pages shows how far it is from the
            // start, and goes a turn a page.
            if (count > 1)
                progress.show();
            for (int page = pages.first; page <= pages.last; ++page) {
                if ((count > 1 && !progress.turn((page - pages.first) * 100 / count)) ||
                    (page > pages.first && !job.newPage())) {
                    outcome = PrintOutcome::Cancelled;
                    break;
                }
                PageCanvas canvas{job.painter(), job.width(), job.height(), platform::printFont(gFontName, 12)};
                draw(page, canvas);
            }
            // A PDF file goes into its place on a worker, the window held meanwhile; a Cancel
            // pressed then stops it (one pressed before ended the drawing, and what was drawn is
            // printed).
            const bool cancelledBefore = progress.cancelled();
            job.end([&progress, cancelledBefore](double) { return progress.turn(100) || cancelledBefore; });
        }
    }
    if (outcome == PrintOutcome::Failed) {
        ShowPrintFailure(options.failureKind, kErrPrinter, GetLangText(843));
        return outcome;
    }
    if (!job.errorText().isEmpty()) {
        ShowPrintFailure(options.failureKind, kErrPrinter, WithWriteCause(GetLangText(844) + QStringLiteral("\r\n") + job.outputFile()));
        return PrintOutcome::Failed;
    }
    return outcome;
}

PrintPageRange PagesOfPrintType(int printType, int from, int to, int count)
{
    if (printType != 3)
        return {1, count};
    return {std::clamp(std::min(from, to), 1, std::max(count, 1)), std::clamp(std::max(from, to), 0, count)};
}

std::vector<int> MeasuredRows(int first, int last)
{
    constexpr int kMeasuredRows = 500;
    std::vector<int> rows;
    for (int r = first; r <= last; ++r) {
        if (r - first == kMeasuredRows && last - r > kMeasuredRows)
            r = last - kMeasuredRows + 1;
        rows.push_back(r);
    }
    return rows;
}

double PrintedColumnWidth(double text, const QFontMetricsF& digits, double pad, double room)
{
    const double need = std::max(text, digits.horizontalAdvance(QStringLiteral("0000")));
    return std::min(std::ceil(need + 4 * pad), std::max(room, 1.0));
}
