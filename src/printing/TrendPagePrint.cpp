#include "printing/TrendPagePrint.h"

#include "datafiles/TrendSlot.h"
#include "foundation/Language.h"
#include "foundation/SharedState.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartPicture.h"
#include "platform/grid/Grid.h"
#include "platform/print/Printer.h"
#include "printing/ChartPictures.h"
#include "printing/PrintRun.h"
#include "printing/PrintSettings.h"
#include "printing/SPRDprint.h"
#include "printing/SheetPrint.h"
#include "trendwindow/TrendFileSet.h"
#include "trendwindow/TrendSession.h"
#include "trendwindow/TrendWindowApi.h"
#include "trendwindow/WindowProgress.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPicture>
#include <QWidget>
#include <functional>
#include <vector>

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

// The pixels of the picture of a chart for its rectangle of the page: the rectangle as it would
// be on the screen, at three times the screen's resolution.
QSize chartPixels(const QRectF& target)
{
    constexpr double kOversample = 3.0;
    const QSizeF screen = target.size() / 15.0; // twips to screen pixels
    return (screen * kOversample).toSize().expandedTo(QSize(1, 1));
}

// A chart and the rectangle of the page (twips) it fills.
struct ChartPlace {
    platform::chart::Chart* chart = nullptr;
    QRectF target;
};

// Draws the trend graph page on the canvas; `drawChart` fills each chart's rectangle, in the
// page's order.
void drawPage(TrendWindowApi& window, const PrintSettings& s, const QString& title, const QPixmap& captured,
              PageCanvas& canvas, const std::function<void(const ChartPlace&)>& drawChart)
{
    const TrendSlot& slot = window.session().slot();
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

    const auto chart = [&](platform::chart::Chart& c, const QRectF& target) {
        if (target.width() > 0 && target.height() > 0)
            drawChart({&c, target});
    };
    if (UsesCapturedPicture(window)) {
        p.drawPixmap(QRectF(XL, yTop, WC, std::max(available, 0.0)), captured, QRectF(captured.rect()));
    } else if (slot.gSidePanelList == 1) {
        chart(window.trendChart(), QRectF(XL, yTop, WC, available));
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
            chart(trend, QRectF(XL, yTop, W, H));
            break;
        case 1:
            chart(bar, QRectF(XL, yTop, W, H / 3));
            chart(trend, QRectF(XL, yTop + H / 3, W, 2 * (H / 3)));
            break;
        case 2:
            chart(trend, QRectF(XL, yTop, 2 * W / 3, H));
            chart(bar, QRectF(XL + 2 * W / 3, yTop, W / 3, H));
            break;
        case 3:
            chart(trend, QRectF(XL, yTop, W, 2 * (H / 3)));
            chart(bar, QRectF(XL, yTop + 2 * (H / 3), W, H / 3));
            break;
        case 4:
            chart(bar, QRectF(XL, yTop, W / 3, H));
            chart(trend, QRectF(XL + W / 3, yTop, 2 * W / 3, H));
            break;
        default:
            break;
        }
    }
    p.setPen(Qt::black);
    p.setFont(footerFont);
    textLine(p, yFooter, XL, WC, right, s.FooterLeft, s.FooterCenter, s.FooterRight);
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
        {GetLangText(207), window.session().slotNumber(), 0, window.session().fileSet().mFileNames.value(0)},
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
    QString title = window.trendChart().header().text().trimmed();
    if (title.isEmpty())
        title = window.windowWidget().windowTitle().trimmed();

    // Once the PDF file is named, the pictures of the charts are drawn where the page puts them
    // (a page of the printable area drawn nowhere), so that a drawing the user cancels prints
    // nothing. The window is held from the drawing's first turn to the page's end, so the page
    // puts the charts where the pictures were drawn for.
    std::vector<ChartPlace> places;
    std::vector<platform::chart::ChartPicture> pictures;
    PrintRunOptions options{title.isEmpty() ? GetLangText(206) : title, window.session().slotNumber(), 3,
                            window.session().fileSet().mFileNames.value(0), owner};
    options.prepare = [&](SlotProgress& progress) {
        {
            QPicture nowhere;
            QPainter painter(&nowhere);
            const QSizeF area = platform::printableSizeTwips();
            PageCanvas canvas{&painter, area.width(), area.height(), platform::printFont(gFontName, 12)};
            drawPage(window, s, title, captured, canvas, [&](const ChartPlace& place) { places.push_back(place); });
        }
        for (const ChartPlace& place : places)
            pictures.push_back(platform::chart::ChartPicture::stretched(*place.chart, chartPixels(place.target)));
        return DrawChartPictures(progress, pictures);
    };
    const PrintOutcome outcome = RunPrintJob(
        options, [](QSizeF) { return PrintPageRange{1, 1}; },
        [&](int, PageCanvas& canvas) {
            std::size_t next = 0;
            drawPage(window, s, title, captured, canvas, [&](const ChartPlace& place) {
                // The picture drawn for it: each chart comes in its order.
                const std::size_t at = next++;
                if (at < places.size() && places[at].chart == place.chart)
                    canvas.painter->drawImage(place.target, pictures[at].image());
            });
        });
    if (outcome != PrintOutcome::Printed)
        return;
    if (slot.gSidePanelPos != 0 && slot.gScaleSetting.ScaleMode != 2 && slot.gSidePanelList == 1)
        printSidePanelList(window);
}
