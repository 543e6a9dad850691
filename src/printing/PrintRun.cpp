#include "printing/PrintRun.h"

#include "foundation/DriveList.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/SaveFolders.h"
#include "foundation/clsLibrary.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/DriveWrite.h"
#include "platform/print/Printer.h"
#include "trendwindow/WindowProgress.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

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
    // Once its file is named, the program's end waits for the job, its progress and its message.
    std::optional<platform::SaveUnderway> save;
    {
        // The progress window's Cancel marks the slot; the mark is the job's and is taken back after.
        SlotProgress progress(options.slot);
        // The file is named before anything is drawn for it.
        if (!job.chooseOutput())
            return PrintOutcome::Declined;
        save.emplace();
        if (options.prepare && !options.prepare(progress))
            return PrintOutcome::Cancelled;
        // A PDF's pages go to the file's drive as they are drawn: while they wait for it the bar
        // stays where it is and Cancel stops the job.
        int shown = 0;
        if (!job.begin([&progress, &shown](double) { return progress.turn(shown); })) {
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
                shown = (page - pages.first) * 100 / count;
                if ((count > 1 && !progress.turn(shown)) ||
                    (page > pages.first && !job.newPage())) {
                    outcome = PrintOutcome::Cancelled;
                    break;
                }
                PageCanvas canvas{job.painter(), job.width(), job.height(), platform::printFont(gFontName, 12)};
                draw(page, canvas);
            }
            // A PDF file goes into its place on a worker, the window held meanwhile (the progress
            // shown where that takes more than a moment); a Cancel pressed then stops it (one
            // pressed before ended the drawing, and what was drawn is printed).
            const bool cancelledBefore = progress.cancelled();
            job.end([&progress, cancelledBefore](double) { return progress.waitTurn(100) || cancelledBefore; });
        }
    }
    if (outcome == PrintOutcome::Failed) {
        ShowPrintFailure(options.failureKind, kErrPrinter, GetLangText(843));
        return outcome;
    }
    if (!job.errorText().isEmpty() && platform::lastWriteFailure().renameAsked) {
        // Not failed: the file appears under its name once its drive answers.
        if (options.failureKind != 0)
            ShowMessage(2, WithWriteCause(job.outputFile()), QString());
        return PrintOutcome::Failed;
    }
    if (!job.errorText().isEmpty()) {
        ShowPrintFailure(options.failureKind, kErrPrinter, WithWriteCause(GetLangText(844) + QStringLiteral("\r\n") + job.outputFile()));
        return PrintOutcome::Failed;
    }
    return job.cancelled() ? PrintOutcome::Cancelled : outcome;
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
