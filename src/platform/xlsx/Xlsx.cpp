#include "platform/xlsx/Xlsx.h"

#include "platform/files/DriveWrite.h"

#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <locale.h>
#include <map>
#include <utility>

namespace platform::xlsx {

namespace {

// The library writes the numbers of the workbook's XML (cell values, chart scales and sizes,
// column widths) with the C library's printf, which follows the locale of the process: a German
// session would write "839,8", which a spreadsheet reads as 839. Every call into the library runs
// under the "C" locale on the calling thread only (other threads and the process locale are left
// alone), and the thread's own locale comes back after it.
class ClassicNumbers {
public:
    ClassicNumbers() : m_previous(classic() ? uselocale(classic()) : locale_t(nullptr)) {}
    ~ClassicNumbers()
    {
        if (m_previous)
            uselocale(m_previous);
    }
    ClassicNumbers(const ClassicNumbers&) = delete;
    ClassicNumbers& operator=(const ClassicNumbers&) = delete;
    // False when the "C" locale could not be made (no memory): the workbook is not written then.
    static bool available() { return classic() != locale_t(nullptr); }

private:
    static locale_t classic()
    {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        return c;
    }
    locale_t m_previous;
};

lxw_color_t toLxw(Rgb c)
{
    const lxw_color_t rgb = lxw_color_t(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
    // 0 means "not set" to the library; black has a code of its own.
    return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : rgb;
}

// Font of the library; the name's bytes live in `keep`.
lxw_chart_font toLxwFont(const Font& f, QByteArray& keep)
{
    lxw_chart_font font{};
    keep = f.name.toUtf8();
    if (!keep.isEmpty())
        font.name = keep.data();
    font.size = f.size > 0 ? f.size : 0;
    font.bold = f.bold ? LXW_TRUE : LXW_FALSE;
    font.italic = f.italic ? LXW_TRUE : LXW_FALSE;
    if (f.color != kNoColor)
        font.color = toLxw(f.color);
    font.rotation = std::clamp(f.rotation, -90, 90);
    return font;
}

uint8_t dashType(Dash dash)
{
    switch (dash) {
    case Dash::RoundDot: return LXW_CHART_LINE_DASH_ROUND_DOT;
    case Dash::DashDot: return LXW_CHART_LINE_DASH_DASH_DOT;
    default: return LXW_CHART_LINE_DASH_SOLID;
    }
}

uint8_t markerType(Marker m)
{
    switch (m) {
    case Marker::None: return LXW_CHART_MARKER_NONE;
    case Marker::Square: return LXW_CHART_MARKER_SQUARE;
    case Marker::Diamond: return LXW_CHART_MARKER_DIAMOND;
    case Marker::Triangle: return LXW_CHART_MARKER_TRIANGLE;
    case Marker::Star: return LXW_CHART_MARKER_STAR;
    case Marker::Circle: return LXW_CHART_MARKER_CIRCLE;
    default: return LXW_CHART_MARKER_AUTOMATIC;
    }
}

// A number as a spreadsheet shows it in a number format: the decimals of a "0.00" pattern, else
// its shortest form.
QString ShownNumber(double value, const QString& pattern)
{
    const qsizetype point = pattern.indexOf(u'.');
    if (point >= 0 && pattern.startsWith(u'0')) {
        int decimals = 0;
        for (qsizetype i = point + 1; i < pattern.size() && pattern[i] == u'0'; ++i)
            ++decimals;
        return QString::number(value, 'f', decimals);
    }
    return QString::number(value, 'g', 15);
}

double TextWidthInCharacters(const QString& text)
{
    // The longest line; characters of the wide scripts take two widths. Counted in one pass (a
    // workbook notes the width of every cell it writes).
    double widest = 0;
    double width = 0;
    for (const QChar ch : text) {
        if (ch == u'\n') {
            widest = std::max(widest, width);
            width = 0;
        } else {
            width += ch.unicode() >= 0x1100 && !(ch.unicode() >= 0xFF61 && ch.unicode() <= 0xFFDC) ? 2.0 : 1.0;
        }
    }
    return std::max(widest, width);
}

} // namespace

struct Workbook::Impl {
    QString path;
    QString tempPath;
    QByteArray tempName;
    QByteArray tempDir;
    lxw_workbook* book = nullptr;
    std::vector<lxw_worksheet*> sheets;
    std::vector<QByteArray> sheetNames;
    std::map<QString, lxw_format*> formats;
    // Per worksheet and column, the widest text written (in Excel's character widths).
    std::vector<std::vector<double>> widths;
    bool failed = false;

    void noteWidth(int sheet, int col, double characters)
    {
        if (sheet < 0 || size_t(sheet) >= widths.size() || col < 0)
            return;
        std::vector<double>& w = widths[size_t(sheet)];
        if (size_t(col) >= w.size())
            w.resize(size_t(col) + 1, 0.0);
        w[size_t(col)] = std::max(w[size_t(col)], characters);
    }
    // Every column as wide as its widest text and a little room, not wider than a screen.
    void setColumnWidths()
    {
        constexpr double kRoom = 2.0;
        constexpr double kMost = 80.0;
        for (size_t s = 0; s < sheets.size() && s < widths.size(); ++s) {
            for (size_t c = 0; c < widths[s].size(); ++c) {
                if (widths[s][c] > 0)
                    step(worksheet_set_column(sheets[s], lxw_col_t(c), lxw_col_t(c), std::min(widths[s][c] + kRoom, kMost),
                                              nullptr));
            }
        }
    }

    bool step(lxw_error e)
    {
        if (e != LXW_NO_ERROR)
            failed = true;
        return e == LXW_NO_ERROR;
    }
    lxw_worksheet* sheet(int index)
    {
        return index >= 0 && size_t(index) < sheets.size() ? sheets[size_t(index)] : nullptr;
    }
    lxw_format* numberFormat(const QString& pattern)
    {
        if (pattern.isEmpty())
            return nullptr;
        auto it = formats.find(pattern);
        if (it != formats.end())
            return it->second;
        lxw_format* f = workbook_add_format(book);
        if (f)
            format_set_num_format(f, pattern.toUtf8().constData());
        formats.emplace(pattern, f);
        return f;
    }
};

Workbook::Workbook(const QString& path) : d(std::make_unique<Impl>())
{
    const ClassicNumbers classic;
    d->path = path;
    // Made in a staging file on a local disk and put in place whole at close(), on a worker: the
    // library goes back into the file to complete what it wrote before, and keeps the rows of each
    // worksheet in files it removes at once and holds open, which a drive may not take (a FUSE
    // drive renames a file removed while open, the FAT one refuses or loses a write into what an
    // earlier write left), and the target's drive may stop answering meanwhile.
    d->tempPath = createStagingFile(path);
    if (d->tempPath.isEmpty() || !ClassicNumbers::available()) {
        d->failed = true;
        return;
    }
    d->tempName = QFile::encodeName(d->tempPath);
    // The library's own row files go beside the workbook it makes, not to its default /tmp.
    d->tempDir = QFile::encodeName(QFileInfo(d->tempPath).absolutePath());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = d->tempDir.data();
    options.use_zip64 = LXW_TRUE;
    d->book = workbook_new_opt(d->tempName.constData(), &options);
    if (!d->book)
        d->failed = true;
}

Workbook::~Workbook()
{
    const ClassicNumbers classic;
    if (d->book) {
        // Unclosed: the library still owns its memory; closing writes the temporary file, which
        // is then dropped.
        workbook_close(d->book);
        d->book = nullptr;
    }
    if (!d->tempPath.isEmpty())
        QFile::remove(d->tempPath);
}

bool Workbook::isOpen() const
{
    return d->book && !d->failed;
}

int Workbook::addWorksheet(const QString& name)
{
    if (!d->book)
        return -1;
    const ClassicNumbers classic;
    QByteArray utf8 = name.toUtf8();
    if (!name.isEmpty() && workbook_validate_sheet_name(d->book, utf8.constData()) != LXW_NO_ERROR)
        return -1;
    lxw_worksheet* ws = workbook_add_worksheet(d->book, name.isEmpty() ? nullptr : utf8.constData());
    if (!ws) {
        d->failed = true;
        return -1;
    }
    d->sheets.push_back(ws);
    d->sheetNames.push_back(QByteArray(ws->name));
    d->widths.emplace_back();
    return int(d->sheets.size()) - 1;
}

bool Workbook::writeString(int sheet, int row, int col, const QString& text)
{
    lxw_worksheet* ws = d->sheet(sheet);
    if (!ws)
        return d->step(LXW_ERROR_NULL_PARAMETER_IGNORED);
    d->noteWidth(sheet, col, TextWidthInCharacters(text));
    const ClassicNumbers classic;
    return d->step(worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(col), text.toUtf8().constData(), nullptr));
}

bool Workbook::writeNumber(int sheet, int row, int col, double value, const QString& numberFormat)
{
    lxw_worksheet* ws = d->sheet(sheet);
    if (!ws || !std::isfinite(value))
        return d->step(LXW_ERROR_NULL_PARAMETER_IGNORED);
    // A number's shown characters are all of single width.
    d->noteWidth(sheet, col, double(ShownNumber(value, numberFormat).size()));
    const ClassicNumbers classic;
    return d->step(worksheet_write_number(ws, lxw_row_t(row), lxw_col_t(col), value, d->numberFormat(numberFormat)));
}

bool Workbook::insertLineChart(int sheet, const LineChart& desc)
{
    lxw_worksheet* ws = d->sheet(sheet);
    if (!ws || !d->book || desc.series.empty())
        return d->step(LXW_ERROR_NULL_PARAMETER_IGNORED);
    const ClassicNumbers classic;
    lxw_chart* chart = workbook_add_chart(d->book, LXW_CHART_LINE);
    if (!chart)
        return d->step(LXW_ERROR_MEMORY_MALLOC_FAILED);

    for (const ChartSeries& s : desc.series) {
        lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
        if (!series)
            return d->step(LXW_ERROR_MEMORY_MALLOC_FAILED);
        const QByteArray sheetName = s.values.sheet.toUtf8();
        const QByteArray categorySheet = s.categories.sheet.toUtf8();
        const QByteArray nameSheet = s.name.sheet.toUtf8();
        chart_series_set_categories(series, categorySheet.constData(), lxw_row_t(s.categories.firstRow),
                                    lxw_col_t(s.categories.firstCol), lxw_row_t(s.categories.lastRow),
                                    lxw_col_t(s.categories.lastCol));
        chart_series_set_values(series, sheetName.constData(), lxw_row_t(s.values.firstRow),
                                lxw_col_t(s.values.firstCol), lxw_row_t(s.values.lastRow), lxw_col_t(s.values.lastCol));
        chart_series_set_name_range(series, nameSheet.constData(), lxw_row_t(s.name.firstRow), lxw_col_t(s.name.firstCol));
        lxw_chart_line line{};
        line.none = s.line.none ? LXW_TRUE : LXW_FALSE;
        if (!s.line.none) {
            if (s.line.color != kNoColor)
                line.color = toLxw(s.line.color);
            line.width = float(s.line.width);
            if (s.line.dash != Dash::Keep)
                line.dash_type = dashType(s.line.dash);
        }
        chart_series_set_line(series, &line);
        chart_series_set_marker_type(series, markerType(s.marker.type));
        if (s.marker.type != Marker::None && s.marker.type != Marker::Automatic) {
            if (s.marker.size > 0)
                chart_series_set_marker_size(series, uint8_t(std::clamp(s.marker.size, 2, 72)));
            lxw_chart_line border{};
            if (s.marker.line != kNoColor)
                border.color = toLxw(s.marker.line);
            chart_series_set_marker_line(series, &border);
            lxw_chart_fill fill{};
            fill.none = s.marker.hollow ? LXW_TRUE : LXW_FALSE;
            if (!s.marker.hollow && s.marker.fill != kNoColor)
                fill.color = toLxw(s.marker.fill);
            chart_series_set_marker_fill(series, &fill);
        }
    }

    QByteArray keepFont;
    const QByteArray title = desc.title.value_or(QString()).toUtf8();
    if (desc.title) {
        chart_title_set_name(chart, title.constData());
        lxw_chart_font font = toLxwFont(desc.titleFont, keepFont);
        chart_title_set_name_font(chart, &font);
    } else {
        chart_title_off(chart);
    }

    const auto axis = [](lxw_chart_axis* a, const ChartAxis& s, QByteArray& titleBytes) {
        if (s.title && !s.title->isEmpty()) {
            titleBytes = s.title->toUtf8();
            chart_axis_set_name(a, titleBytes.constData());
        }
        if (s.min)
            chart_axis_set_min(a, *s.min);
        if (s.max)
            chart_axis_set_max(a, *s.max);
        if (s.reverse)
            chart_axis_set_reverse(a);
        if (s.crossing)
            chart_axis_set_crossing(a, *s.crossing);
        if (s.labelInterval)
            chart_axis_set_interval_unit(a, uint16_t(std::clamp(*s.labelInterval, 1, 31999)));
        if (s.tickInterval)
            chart_axis_set_interval_tick(a, uint16_t(std::clamp(*s.tickInterval, 1, 31999)));
        if (s.noLabels)
            chart_axis_set_label_position(a, LXW_CHART_AXIS_LABEL_POSITION_NONE);
        if (s.labelRotation) {
            lxw_chart_font font{};
            font.rotation = std::clamp(*s.labelRotation, -90, 90);
            chart_axis_set_num_font(a, &font);
        }
    };
    QByteArray xTitle, yTitle;
    axis(chart->x_axis, desc.category, xTitle);
    axis(chart->y_axis, desc.value, yTitle);

    QByteArray keepLegendFont;
    switch (desc.legend) {
    case LegendPosition::None: chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE); break;
    case LegendPosition::Right: chart_legend_set_position(chart, LXW_CHART_LEGEND_RIGHT); break;
    case LegendPosition::Left: chart_legend_set_position(chart, LXW_CHART_LEGEND_LEFT); break;
    case LegendPosition::Top: chart_legend_set_position(chart, LXW_CHART_LEGEND_TOP); break;
    case LegendPosition::Bottom: chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM); break;
    case LegendPosition::Keep: break;
    }
    if (desc.legend != LegendPosition::None && desc.legendFont.color != kNoColor) {
        lxw_chart_font font = toLxwFont(desc.legendFont, keepLegendFont);
        chart_legend_set_font(chart, &font);
    }
    if (desc.plotAreaFill != kNoColor) {
        lxw_chart_fill fill{};
        fill.color = toLxw(desc.plotAreaFill);
        chart_plotarea_set_fill(chart, &fill);
    }
    if (desc.chartAreaFill != kNoColor) {
        lxw_chart_fill fill{};
        fill.color = toLxw(desc.chartAreaFill);
        chart_chartarea_set_fill(chart, &fill);
    }
    chart_show_blanks_as(chart, desc.blanksAsGaps ? LXW_CHART_BLANKS_AS_GAP : LXW_CHART_BLANKS_AS_ZERO);

    lxw_chart_options place{};
    place.x_offset = desc.left;
    place.y_offset = desc.top;
    place.x_scale = double(desc.width) / 480.0;
    place.y_scale = double(desc.height) / 288.0;
    return d->step(worksheet_insert_chart_opt(ws, 0, 0, chart, &place));
}

bool Workbook::close()
{
    if (!d->book)
        return false;
    const ClassicNumbers classic;
    d->setColumnWidths();
    const lxw_error e = workbook_close(d->book);
    d->book = nullptr;
    if (e != LXW_NO_ERROR || d->failed) {
        QFile::remove(d->tempPath);
        d->tempPath.clear();
        return false;
    }
    // The staging file is the worker's from here on, gone whatever the outcome.
    const QString staged = std::exchange(d->tempPath, QString());
    return placeStagedFileOnDrive(staged, d->path);
}

QString Workbook::validSheetName(const QString& base, const QString& suffix)
{
    QString name = base;
    for (QChar& ch : name)
        if (QStringLiteral("[]:*?/\\").contains(ch))
            ch = u'_';
    // Excel refuses a name that starts or ends with an apostrophe.
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    const int room = std::max<int>(0, kMaxSheetName - int(suffix.size()));
    name = name.left(room);
    while (name.endsWith(u'\''))
        name.chop(1);
    if (name.isEmpty())
        name = QStringLiteral("Sheet").left(room);
    return name + suffix;
}

} // namespace platform::xlsx
