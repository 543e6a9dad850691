#include "printing/TrendPagePrint.h"

#include "datafiles/TrendSlot.h"
#include "foundation/Language.h"
#include "foundation/SharedState.h"
#include "platform/chart/Chart.h"
#include "platform/grid/Grid.h"
#include "platform/print/Printer.h"
#include "printing/PrintRun.h"
#include "printing/PrintSettings.h"
#include "printing/SPRDprint.h"
#include "printing/SheetPrint.h"
#include "trendwindow/TrendFileSet.h"
#include "trendwindow/TrendSession.h"
#include "trendwindow/TrendWindowApi.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QWidget>

namespace {

// The header or footer line: left, centred and right texts with their top at y.
void textLine(QPainter& p, double y, double left, double width, double right, const QString& l, const QString& c,
              const QString& r)
{
    const QFontMetricsF fm(p.font());
    const double base = y + fm.ascent();
    p.drawText(QPointF(left, base), l);
    p.drawText(QPointF(left + width / 2 - fm.horizontalAdvance(c) / 2, base), c);
    p.drawText(QPointF(right - fm.horizontalAdvance(r), base), r);
}

// A chart drawn into its rectangle of the page, and nothing of it outside: laid out as on a
// screen of the rectangle's size and drawn at three times the screen's resolution.
void renderChart(QPainter& p, platform::chart::Chart& chart, const QRectF& target)
{
    if (target.width() <= 0 || target.height() <= 0)
        return;
    constexpr double kOversample = 3.0;
    const QSizeF screen = target.size() / 15.0; // twips to screen pixels
    QImage image((screen * kOversample).toSize().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter ip(&image);
        ip.setRenderHint(QPainter::Antialiasing);
        ip.setRenderHint(QPainter::TextAntialiasing);
        ip.scale(kOversample, kOversample);
        chart.render(ip, QRectF(QPointF(0, 0), screen));
    }
    p.drawImage(target, image);

}

void printSidePanelList(TrendWindowApi& window)
{
    PrintSettings portrait = gPrintSettings;
    portrait.Orientation = 1;
    if (!ApplyPrinterSettings(portrait))
        return;
    platform::Grid& grid = window.valueList();
    ApplySheetPrintSettings(grid, portrait);
    auto& ps = grid.printSettings();
    ps.printType = 0;
    ps.block = platform::GridRange::block(1, 1, grid.maxCols(), std::max(grid.dataRowCount(), 1));
    ps.colHeaders = true;
    ps.rowHeaders = true;
    ps.abortMessage = GetLangText(436);
    ps.color = true;
    ps.gridLines = true;
    ps.header.clear();
    ps.footer.clear();
    std::unique_ptr<SheetPageJob> job;
    RunPrintJob(
        {GetLangText(207), 0, 0, window.session().fileSet().mFileNames.value(0)},
        [&](QSizeF area) {
            job = std::make_unique<SheetPageJob>(grid, area);
            return job->printedPages();
        },
        [&](int page, PageCanvas& canvas) { job->drawPage(page, canvas); });
}

} // namespace

bool UsesCapturedPicture(TrendWindowApi& window)
{
    const TrendSlot& s = window.session().slot();
    return s.gScaleSetting.ScaleMode == 2 || s.gPenData.HasPenData != 0;
}

void PrintTrendPage(TrendWindowApi& window, const QPixmap& captured, QWidget* owner)
{
    if (!owner)
        owner = &window.windowWidget();
    if (!SPRDprint::ShowPageSetup(owner, false))
        return;
    const PrintSettings s = gPrintSettings;
    const TrendSlot& slot = window.session().slot();
    const bool capturedMode = UsesCapturedPicture(window);
    QString title = window.trendChart().header().text().trimmed();
    if (title.isEmpty())
        title = window.windowWidget().windowTitle().trimmed();

    const PrintOutcome outcome = RunPrintJob(
        {title.isEmpty() ? GetLangText(206) : title, 0, 3, window.session().fileSet().mFileNames.value(0), owner},
        [](QSizeF) { return PrintPageRange{1, 1}; },
        [&](int, PageCanvas& canvas) {
            QPainter& p = *canvas.painter;
            const double XL = s.MarginLeft;
            const double WC = canvas.width - (s.MarginLeft + s.MarginRight);
            const double right = canvas.width - s.MarginRight;
            p.setPen(Qt::black);

            p.setFont(platform::printFont(gFontName, 9));
            QFontMetricsF fm(p.font());
            p.drawText(QPointF(XL, s.MarginTop + fm.ascent()), title);
            const double yRule = std::round(s.MarginTop + fm.height() + 10);
            p.setPen(QPen(Qt::black, platform::kTwipsPerPrinterPixel));
            p.drawLine(QPointF(XL, yRule), QPointF(right, yRule));

            p.setFont(platform::printFont(s.HeaderFontName, s.HeaderFontSize, s.HeaderBold, s.HeaderItalic));
            textLine(p, yRule, XL, WC, right, s.HeaderLeft, s.HeaderCenter, s.HeaderRight);
            double yTop = yRule + QFontMetricsF(p.font()).height();

            const QFont footerFont = platform::printFont(s.FooterFontName, s.FooterFontSize, s.FooterBold, s.FooterItalic);
            const double yFooter = std::round(canvas.height - s.MarginBottom - QFontMetricsF(footerFont).height());
            double available = yFooter - yTop;

            if (capturedMode) {
                p.drawPixmap(QRectF(XL, yTop, WC, std::max(available, 0.0)), captured, QRectF(captured.rect()));
            } else if (slot.gSidePanelList == 1) {
                renderChart(p, window.trendChart(), QRectF(XL, yTop, WC, available));
            } else {
                if (window.batchBandHeight() > 0) {
                    // The batch page goes first and the charts take what is left above the footer.
                    const double gap = 2 * kTwipsPerMillimetre;
                    const double used = window.printBatchPage(p, QPointF(XL, yTop + gap)) + 2 * gap;
                    yTop += used;
                    available -= used;
                }
                const double W = WC;
                const double H = std::max(available, 0.0);
                platform::chart::Chart& trend = window.trendChart();
                platform::chart::Chart& bar = window.barGraph();
                switch (slot.gSidePanelPos) {
                case 0:
                    renderChart(p, trend, QRectF(XL, yTop, W, H));
                    break;
                case 1:
                    renderChart(p, bar, QRectF(XL, yTop, W, H / 3));
                    renderChart(p, trend, QRectF(XL, yTop + H / 3, W, 2 * (H / 3)));
                    break;
                case 2:
                    renderChart(p, trend, QRectF(XL, yTop, 2 * W / 3, H));
                    renderChart(p, bar, QRectF(XL + 2 * W / 3, yTop, W / 3, H));
                    break;
                case 3:
                    renderChart(p, trend, QRectF(XL, yTop, W, 2 * (H / 3)));
                    renderChart(p, bar, QRectF(XL, yTop + 2 * (H / 3), W, H / 3));
                    break;
                case 4:
                    renderChart(p, bar, QRectF(XL, yTop, W / 3, H));
                    renderChart(p, trend, QRectF(XL + W / 3, yTop, 2 * W / 3, H));
                    break;
                default:
                    break;
                }
            }
            p.setPen(Qt::black);
            p.setFont(footerFont);
            textLine(p, yFooter, XL, WC, right, s.FooterLeft, s.FooterCenter, s.FooterRight);
        });
    if (outcome != PrintOutcome::Printed)
        return;
    if (slot.gSidePanelPos != 0 && slot.gScaleSetting.ScaleMode != 2 && slot.gSidePanelList == 1)
        printSidePanelList(window);
}
