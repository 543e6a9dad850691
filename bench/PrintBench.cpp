// Printing a sample list of 3,600,000 rows (four channels) to a PDF file: laying out the row
// pages, the time per printed page, and the sheet layout of the same grid for the preview.
// The print is stopped after a number of pages by the progress window's Cancel, as a user
// would; the pages printed until then give the time per page.
//   cmake --build build --target bench_print && QT_QPA_PLATFORM=offscreen build/bin/bench_print

#include "foundation/Progress.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridPrint.h"
#include "platform/print/Printer.h"
#include "printing/PrintSettings.h"
#include "printing/SheetPrint.h"
#include "printing/clsSpreadPrint.h"
#include "trendwindow/WindowProgress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

constexpr int kRows = 3'600'000;
constexpr int kPages = 200;

double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    platform::setFakePrinters(QList<platform::FakePrinter>{});
    platform::setPdfOutputPath(dir.path() + QStringLiteral("/list.pdf"));
    etc::InitPrintDefaults();

    platform::Grid g;
    g.setVirtualMode(true);
    g.setMaxCols(5);
    g.setMaxRows(kRows);
    g.setFrozenCols(1);
    g.setColWidth(1, 18);
    g.setVirtualRowSource([&g](int first, int last) {
        for (int r = first; r <= last; ++r) {
            g.setText(1, r, QStringLiteral("2026/12/14 %1").arg(r));
            for (int c = 2; c <= 5; ++c)
                g.setText(c, r, QString::number(r * 0.25 + c, 'f', 2));
        }
    });

    QElapsedTimer t;
    t.start();
    const platform::GridPageLayout layout = platform::layoutGridPages(g, platform::GridRange::all(), 15000, 10000, true, true);
    std::printf("sheet layout of %d rows: %.1f ms, %d pages\n", kRows, ms(t), layout.pageCount());

    // Cancel once kPages pages are done.
    int ticks = 0;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (frmProgress* p = gProgressWin[0]; p && p->isVisible() && ++ticks == kPages + 1)
            p->btnCancel->click();
    });
    watch.start();
    t.restart();
    PrintSampleList(g, 1, 0, 0);
    const double total = ms(t);
    watch.stop();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {dir.path() + QStringLiteral("/list.pdf")});
    info.waitForFinished();
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    int pages = 0;
    for (const QString& line : out.split(u'\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            pages = line.mid(6).trimmed().toInt();
    std::printf("sample list: layout and %d printed pages in %.1f ms (%.2f ms a page)\n", pages, total,
                pages > 0 ? total / pages : 0.0);
    return 0;
}
