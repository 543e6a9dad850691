/*
 * Exports the listed samples to an Excel workbook, split over several worksheets when there are
 * too many cells for one. WriteListWorkbook sizes the sheets with WorkbookRowsPerSheet, asks
 * SampleListRows for the point, index and value behind each row, and lets NumberCell turn the
 * list's text into a number format. After a sheet's rows are written, sheetChart describes a line
 * chart over those cells. Both rely on one layout: header in row 0, date in column 0, time in
 * column 1, channels from column 2. A Y axis that is logarithmic changes the naming, the cells and
 * the chart.
 */
#include "views/ListWorkbook.h"

#include "datafiles/TrendSlot.h"
#include "foundation/Language.h"
#include "platform/chart/Chart.h"
#include "platform/xlsx/Xlsx.h"
#include "trendwindow/TimeConversions.h"
#include "trendwindow/TrendSession.h"
#include "trendwindow/TrendWindowApi.h"
#include "trendwindow/ValueTexts.h"
#include "views/SampleListRows.h"

#include <algorithm>
#include <cmath>

namespace views {

using namespace platform::chart;
namespace xlsx = platform::xlsx;

namespace {

constexpr int32_t kSheetRows = 32000;
// Counts channel cells only; the date and time columns are not part of it.
constexpr int64_t kSheetCells = 256000;

// Points to pixels at 96 dpi.
int pixels(double points)
{
    return int(std::lround(points * 96.0 / 72.0));
}

// Excel's line weights: thin 0.75 pt, medium 1.5 pt, thick 2.25 pt.
double lineWeight(int width)
{
    // A width outside 1 to 10, zero included, falls through to the thick weight.
    if (width >= 1 && width <= 5)
        return 0.75;
    if (width >= 6 && width <= 10)
        return 1.5;
    return 2.25;
}

// Translates the line and symbol of a trend series into the workbook's terms. A pattern without a
// counterpart becomes Dash::Keep, and a series without a line leaves width and colour at their
// defaults.
xlsx::ChartSeries seriesLook(Series s)
{
    xlsx::ChartSeries out;
    const LineStyle line = s.line();
    if (line.pattern == LinePattern::None) {
        out.line.none = true;
    } else {
        out.line.dash = line.pattern == LinePattern::Solid     ? xlsx::Dash::Solid
                        : line.pattern == LinePattern::Dotted  ? xlsx::Dash::RoundDot
                        : line.pattern == LinePattern::LongShortLong ? xlsx::Dash::DashDot
                                                                : xlsx::Dash::Keep;
        out.line.width = lineWeight(line.width);
        out.line.color = line.color;
    }
    const SymbolStyle symbol = s.symbol();
    // A symbol size of 0 is raised to 1.
    out.marker.size = symbol.size == 0 ? 1 : symbol.size;
    out.marker.line = symbol.color;
    out.marker.fill = symbol.color;
    // Four shapes exist both filled and hollow, so the type alone does not tell them apart. A
    // shape number not listed here gets no marker, whatever its size and colour.
    switch (symbol.shape) {
    case 2: out.marker.type = xlsx::Marker::Circle; break;
    case 3: out.marker.type = xlsx::Marker::Square; break;
    case 4: out.marker.type = xlsx::Marker::Triangle; break;
    case 5: out.marker.type = xlsx::Marker::Diamond; break;
    case 6: out.marker.type = xlsx::Marker::Star; out.marker.hollow = true; break;
    case 10: out.marker.type = xlsx::Marker::Circle; out.marker.hollow = true; break;
    case 11: out.marker.type = xlsx::Marker::Square; out.marker.hollow = true; break;
    case 14: out.marker.type = xlsx::Marker::Triangle; out.marker.hollow = true; break;
    case 15: out.marker.type = xlsx::Marker::Diamond; out.marker.hollow = true; break;
    default: out.marker.type = xlsx::Marker::None; break;
    }
    return out;
}

// The worksheet chart: the channel columns over the time column, in the look of the trend chart.
xlsx::LineChart sheetChart(TrendWindowApi& window, const ListColumns& columns, const QString& sheet, int dataRows)
{
    Chart& trend = window.trendChart();
    const TrendSlot& slot = window.session().slot();
    xlsx::LineChart chart;
    ChartGroup group = trend.chartGroup();
    for (size_t j = 0; j < columns.channels.size(); ++j) {
        // A channel without a trend series still gets an entry with the default look, so that no
        // written column is missing from the chart.
        const auto series = group.findSeries(columns.channels[j]);
        xlsx::ChartSeries s = series ? seriesLook(*series) : xlsx::ChartSeries{};
        const int col = int(j) + 2;
        s.name = {sheet, 0, col, 0, col};
        // The ranges read first row, first column, last row, last column. With 500 data rows the
        // categories are rows 1 to 500 of the time column, and the name comes from header row 0.
        // This must match the cells WriteListWorkbook fills.
        s.categories = {sheet, 1, 1, dataRows, 1};
        s.values = {sheet, 1, col, dataRows, col};
        chart.series.push_back(s);
    }
    TextArea header = trend.header();
    const QString title = header.text().trimmed();
    if (!title.isEmpty()) {
        chart.title = title;
        const QFont font = header.font();
        // Qt answers -1 for the point size of a font set in pixels; 0 is passed on then.
        chart.titleFont = {font.family(), font.pointSizeF() > 0 ? font.pointSizeF() : 0, font.bold(), font.italic(),
                           header.foreground(), 0};
    }
    const Axis x = trend.axis(AxisId::X);
    const Axis y = trend.axis(AxisId::Y);
    if (!x.title().trimmed().isEmpty())
        chart.category.title = x.title();
    if (!y.title().trimmed().isEmpty())
        chart.value.title = y.title();
    // The trend chart's Y limits are copied only in this mode; otherwise the chart keeps its
    // default limits.
    if (slot.gMultiScale == 0) {
        chart.value.min = y.min();
        chart.value.max = y.max();
    }
    chart.value.reverse = y.isReversed();
    // Placements 0 and 1 cross at zero, 2 at the lower limit and 3 at the upper one; others keep
    // the default.
    switch (y.originPlacement()) {
    case 0:
    case 1: chart.value.crossing = 0.0; break;
    case 2: chart.value.crossing = y.min(); break;
    case 3: chart.value.crossing = y.max(); break;
    default: break;
    }
    if (slot.gInterval >= 1000)
        chart.category.labelRotation = int(std::lround(x.labelRotationAngle()));
    else
        chart.category.noLabels = true;
    const double spacing = x.labelInterval();
    // The finite check comes first because rounding NaN or infinity to an integer has no defined
    // result. A spacing of 2.4 gives a label interval of 2.
    if (std::isfinite(spacing) && spacing >= 1 && spacing < 32000)
        chart.category.labelInterval = int(std::lround(spacing));
    if (slot.gXLabelStep2 > 0)
        chart.category.tickInterval = slot.gXLabelStep2;
    else
        chart.category.tickInterval = chart.category.labelInterval;

    Legend legend = trend.legend();
    if (!legend.isShown()) {
        chart.legend = xlsx::LegendPosition::None;
    } else {
        switch (legend.anchor()) {
        case 1: chart.legend = xlsx::LegendPosition::Right; break;
        case 2: chart.legend = xlsx::LegendPosition::Left; break;
        case 16: chart.legend = xlsx::LegendPosition::Top; break;
        case 32: chart.legend = xlsx::LegendPosition::Bottom; break;
        default: break;
        }
        chart.legendFont.color = legend.foreground();
    }
    ChartArea area = trend.chartArea();
    chart.plotAreaFill = area.plotBackground();
    // An area without a colour of its own takes the chart's background.
    chart.chartAreaFill = area.background() != kNoColor ? area.background() : trend.backgroundColor();
    // Goes with the cells left empty for holes; drawn otherwise, the line would bridge them or
    // drop to zero.
    chart.blanksAsGaps = true;
    chart.left = pixels(10);
    chart.top = pixels(100);
    // 600 by 330 points come to 800 by 440 pixels.
    chart.width = pixels(600);
    chart.height = pixels(330);
    return chart;
}

} // namespace

int32_t WorkbookRowsPerSheet(int32_t exportedRows, int32_t channels)
{
    // The product is taken in 64 bits, as rows times channels can exceed 32.
    if (int64_t(exportedRows) * channels <= kSheetCells)
        return kSheetRows;
    double rows = 20000;
    // Halves from 20000 until a sheet fits. For 10000 rows of 50 channels, 20000 and 10000 give
    // too many cells, and 5000 rows (250000 cells) are kept.
    while (rows * channels > double(kSheetCells))
        rows = std::nearbyint(rows / 2);
    // The caller divides by this result, so it must not be 0.
    return std::max<int32_t>(1, int32_t(rows));
}

// The format is derived from the digits in the text, not from the value. On false, value may
// already have been overwritten, while format is untouched.
bool NumberCell(const QString& text, double& value, QString& format)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || !vb::IsNumeric(t))
        return false;
    // Text that passes IsNumeric can still fail to convert; it then counts as no number.
    try {
        value = vb::CDbl(t);
    } catch (const vb::Error&) {
        return false;
    }
    if (!std::isfinite(value))
        return false;
    const QString sep = UserDecimalSeparator();
    const qsizetype e = t.indexOf(u'E', 0, Qt::CaseInsensitive);
    // The exponent is cut off before the decimals are counted: "1.25E+03" leaves "1.25", two
    // decimals, and the format "0.00E+00".
    const QString mantissa = e >= 0 ? t.left(e) : t;
    const qsizetype point = mantissa.indexOf(sep);
    const int decimals = point >= 0 ? int(mantissa.size() - point - sep.size()) : 0;
    // The text uses the user's decimal separator, but Excel's stored format codes use a point:
    // with a decimal comma, "3,14" still gives "0.00".
    format = decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0");
    if (e >= 0)
        format += QStringLiteral("E+00");
    return true;
}

bool WriteListWorkbook(const QString& path, const ListWorkbookJob& job, const std::function<bool(int percent)>& progress)
{
    if (!job.rows || !job.window)
        return false;
    TrendWindowApi& window = *job.window;
    xlsx::Workbook book(path);
    if (!book.isOpen())
        return false;
    const int32_t total = ExportedRowCount(job.rowCount, job.skip);
    const int32_t channels = int32_t(job.columns.channels.size());
    const int32_t perSheet = WorkbookRowsPerSheet(total, channels);
    // Rounds up: 50000 rows at 32000 a sheet make 2 sheets.
    const int32_t sheets = total == 0 ? 0 : (total + perSheet - 1) / perSheet;
    const bool logarithmic = window.trendChart().axis(AxisId::Y).isLogarithmic();
    // A skip of 4 lists every fifth row; a negative skip counts as none.
    const int64_t step = int64_t(std::max<int32_t>(0, job.skip)) + 1;
    const int16_t slot = job.rows->slot();

    QString base = window.trendChart().header().text().trimmed();
    if (base.isEmpty())
        base = window.session().slot().gGroupName;
    // An Excel workbook needs at least one worksheet, so an empty list still adds a blank one.
    if (sheets == 0 && book.addWorksheet(QString()) < 0)
        return false;
    if (progress && !progress(0))
        return false;
    IndexTimeTexter times(slot);

    for (int32_t s = 1; s <= sheets; ++s) {
        QString name;
        // The number suffix appears only with several sheets. The same name goes to sheetChart,
        // whose cell ranges refer to it; logarithmic sheets have no chart and pass an empty name.
        if (!logarithmic)
            name = xlsx::Workbook::validSheetName(base, sheets > 1 ? QStringLiteral("-%1").arg(s) : QString());
        const int sheet = book.addWorksheet(name);
        if (sheet < 0)
            return false;
        book.writeString(sheet, 0, 1, job.columns.timeHeader);
        for (int j = 0; j < channels; ++j)
            book.writeString(sheet, 0, j + 2, job.columns.headers.value(j));
        // k runs on over the whole export while row restarts on each sheet. With 50000 rows at
        // 32000 a sheet, sheet 2 takes k from 32001 to 50000.
        const int32_t first = (s - 1) * perSheet + 1;
        const int32_t last = std::min(s * perSheet, total);
        int row = 0;
        for (int32_t k = first; k <= last; ++k) {
            ++row;
            // With a step of 5, k = 3 stands for list row 1 + 5 x 2 = 11. The point is needed for
            // the values, the data index for the times.
            const int32_t p = job.rows->pointOfRow(int32_t(1 + step * (k - 1)));
            const int32_t i = job.rows->dataIndexOfPoint(p);
            const IndexTimeTexts t = times(i);
            book.writeString(sheet, row, 0, t.date);
            book.writeString(sheet, row, 1, t.time);
            for (int j = 0; j < channels; ++j) {
                const int16_t c = job.columns.channels[size_t(j)];
                const double shown = job.rows->shownValue(c, p);
                if (isHole(shown))
                    continue; // an empty cell: the chart leaves a gap
                // The cell holds the value itself, shown in the form of the list's text (a
                // value format kind's exponent form rounds the text, not the value).
                const QString text = job.rows->shownValueText(c, shown);
                double value = 0;
                QString format;
                // Text that is no number, such as a special format's, goes into the cell as it is.
                if (!NumberCell(text, value, format)) {
                    book.writeString(sheet, row, j + 2, text);
                    continue;
                }
                value = shown;
                // On a logarithmic axis a zero or negative value leaves its cell empty.
                if (!logarithmic || value > 0)
                    book.writeNumber(sheet, row, j + 2, value, format);
            }
            // Up to 1000 rows report each row, longer lists every hundredth. Rows fill the bar to
            // 95 percent: row 25000 of 50000 reports 47.
            if ((total <= 1000 || k % 100 == 0) && progress && !progress(int(int64_t(k) * 95 / total)))
                return false;
        }
        if (job.withComments) {
            // Leaves one blank row after the data. The comments lie below the chart's ranges,
            // because row still holds the last data row when the chart is built.
            int r = row + 2;
            book.writeString(sheet, r, 0, GetLangText(292));
            ++r;
            book.writeString(sheet, r, 0, GetLangText(220));
            book.writeString(sheet, r, 1, GetLangText(77));
            book.writeString(sheet, r, 2, GetLangText(293));
            for (const ListComment& c : job.comments) {
                ++r;
                book.writeString(sheet, r, 0, c.date);
                book.writeString(sheet, r, 1, c.time);
                book.writeString(sheet, r, 2, c.text());
            }
        }
        if (!logarithmic && channels > 0 && !book.insertLineChart(sheet, sheetChart(window, job.columns, name, row)))
            return false;
    }
    // The rows are written into the workbook's file: the last part of the bar, and a stop is heard.
    if (!book.close([&](double done) { return !progress || progress(95 + int(done * 5)); }))
        return false;
    return !progress || progress(100);
}

} // namespace views
