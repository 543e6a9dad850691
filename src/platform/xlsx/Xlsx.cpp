#include "platform/xlsx/Xlsx.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/DriveWrite.h"
#include "platform/zip/Zip.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <xlsxwriter.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale.h>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace platform::xlsx {

namespace {

// The library writes the numbers of the workbook's XML (chart scales and sizes, column widths)
// with the C library's printf, which follows the locale of the process: a German session would
// write "839,8", which a spreadsheet reads as 839. Every call into the library runs under the "C"
// locale on the calling thread only (other threads and the process locale are left alone), but
// for the system's messages, which stay the user's (the cause of a failed write is shown to the
// user); the thread's own locale comes back after it.
class ClassicNumbers {
public:
    ClassicNumbers() : m_classic(made()), m_previous(m_classic ? uselocale(m_classic) : locale_t(nullptr)) {}
    ~ClassicNumbers()
    {
        if (m_previous)
            uselocale(m_previous);
        if (m_classic)
            freelocale(m_classic);
    }
    ClassicNumbers(const ClassicNumbers&) = delete;
    ClassicNumbers& operator=(const ClassicNumbers&) = delete;
    // False when the locale could not be made (no memory): the workbook is not written then.
    bool inForce() const { return m_classic != locale_t(nullptr); }

private:
    // The "C" locale with the messages of the thread's locale.
    static locale_t made()
    {
        const locale_t messages = duplocale(uselocale(locale_t(nullptr)));
        if (!messages)
            return locale_t(nullptr);
        const locale_t classic = newlocale(LC_ALL_MASK & ~LC_MESSAGES_MASK, "C", messages);
        if (!classic)
            freelocale(messages);
        return classic;
    }
    locale_t m_classic;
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

// The largest worksheet Excel opens, and the longest text of a cell.
constexpr uint32_t kSheetRows = 1048576;
constexpr uint32_t kSheetColumns = 16384;
constexpr qsizetype kMostCellCharacters = 32767;
// Rows of a worksheet gathered in memory before they go to the file of rows.
constexpr size_t kRowBytesInMemory = size_t(1) << 20;

// The reference of the cell at `row` and `col` (from 0): "A1", "XFD1048576".
void appendCellReference(std::string& out, uint32_t row, uint32_t col)
{
    char letters[4];
    int n = 0;
    for (uint32_t c = col + 1; c > 0 && n < 4; c = (c - 1) / 26)
        letters[n++] = char('A' + (c - 1) % 26);
    while (n > 0)
        out += letters[--n];
    char digits[16];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, row + 1).ptr);
}

// A number as the cell holds it: the shortest digits that read back as the value itself (17
// significant digits where it needs them), with a point and an "E" exponent whatever the session.
// A spreadsheet holds no negative zero: -0 is written 0.
void appendNumber(std::string& out, double value)
{
    if (value == 0) {
        out += '0';
        return;
    }
    char digits[32];
    char* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    std::replace(digits, end, 'e', 'E');
    out.append(digits, end);
}

// A text as the cell's XML holds it: the markup characters as entities, the characters XML
// cannot hold (the control characters but tab and line feed, U+FFFE and U+FFFF) as Excel writes
// them ("_x000D_").
void appendText(std::string& out, const QByteArray& utf8)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const char* run = utf8.constData(); // the bytes since the last one written otherwise
    const char* const end = run + utf8.size();
    for (const char* p = run; p != end; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte == 0xEF && end - p >= 3 && static_cast<unsigned char>(p[1]) == 0xBF &&
            (static_cast<unsigned char>(p[2]) & 0xFE) == 0xBE) {
            out.append(run, size_t(p - run));
            out += static_cast<unsigned char>(p[2]) == 0xBE ? "_xFFFE_" : "_xFFFF_";
            p += 2;
            run = p + 1;
            continue;
        }
        if (byte >= 0x20 ? byte != '&' && byte != '<' && byte != '>' : byte == '\t' || byte == '\n')
            continue;
        out.append(run, size_t(p - run));
        run = p + 1;
        switch (byte) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default:
            out += "_x00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
            out += '_';
        }
    }
    out.append(run, size_t(end - run));
}

} // namespace

// The cells of a worksheet, gathered a row at a time (a row's cells in any order, the last
// written of a cell kept), and its whole rows in the workbook's XML, waiting in memory or in the
// workbook's file of rows.
struct SheetRows {
    struct Cell {
        uint32_t col;
        size_t begin, end; // its XML in `cellXml`
    };
    int64_t row = -1; // the row being gathered
    std::vector<Cell> cells;
    std::string cellXml;
    std::string rows; // whole rows not yet in the file of rows
    std::vector<std::pair<qint64, qint64>> pieces; // where its rows lie in the file, in order
    qint64 spooled = 0;
    uint32_t firstRow = std::numeric_limits<uint32_t>::max(), lastRow = 0;
    uint32_t firstCol = std::numeric_limits<uint32_t>::max(), lastCol = 0;

    bool empty() const { return firstRow > lastRow; }
    qint64 bytes() const { return spooled + qint64(rows.size()); }
    // The range its cells take, as the worksheet's dimension ("B2", "A1:K100001").
    std::string dimension() const
    {
        std::string out;
        appendCellReference(out, firstRow, firstCol);
        if (firstRow != lastRow || firstCol != lastCol) {
            out += ':';
            appendCellReference(out, lastRow, lastCol);
        }
        return out;
    }
    // The row being gathered joins the whole rows, its cells in column order.
    void endRow()
    {
        if (cells.empty())
            return;
        if (!std::is_sorted(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.col < b.col; }))
            std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.col < b.col; });
        rows += "<row r=\"";
        char digits[16];
        rows.append(digits, std::to_chars(digits, digits + sizeof digits, row + 1).ptr);
        rows += "\">";
        for (size_t i = 0; i < cells.size(); ++i) {
            if (i + 1 < cells.size() && cells[i + 1].col == cells[i].col)
                continue; // written again later
            rows.append(cellXml, cells[i].begin, cells[i].end - cells[i].begin);
        }
        rows += "</row>";
        cells.clear();
        cellXml.clear();
    }
};

namespace {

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
    QString workFolder; // beside the workbook, or the system's temporary folder
    QString tempPath;   // the library's workbook, without cells
    QByteArray tempName;
    QByteArray tempDir;
    lxw_workbook* book = nullptr;
    std::vector<lxw_worksheet*> sheets;
    std::vector<QByteArray> sheetNames;
    std::map<QString, int32_t> formats; // a number format's index among the workbook's styles
    // The cells of each worksheet, and the file their rows wait in until close().
    std::vector<SheetRows> rows;
    int active = -1; // the worksheet written last: its rows may wait in memory
    QString rowsPath;
    QFile rowsFile;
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

    // A step in the work folder failed (`error` an errno value, 0 when not known): the workbook
    // fails, named with the folder and the cause.
    bool workFailed(int error)
    {
        failed = true;
        noteWriteFailure(path, error ? error : EIO, workFolder);
        return false;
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
    // The style of a number format (0 the general format); -1 when it cannot be made.
    int32_t numberFormat(const QString& pattern)
    {
        if (pattern.isEmpty())
            return 0;
        auto it = formats.find(pattern);
        if (it != formats.end())
            return it->second;
        lxw_format* f = book ? workbook_add_format(book) : nullptr;
        if (!f)
            return -1;
        format_set_num_format(f, pattern.toUtf8().constData());
        // Taking its index makes it one of the styles the workbook writes.
        const int32_t index = lxw_format_get_xf_index(f);
        formats.emplace(pattern, index);
        return index;
    }

    // Appends a cell (its reference, then what `rest` writes: attributes, value and end) to the
    // row being gathered; false (the workbook fails) outside a worksheet's bounds or in a row
    // above the one being gathered.
    template <typename Rest>
    bool addCell(int sheet, int row, int col, const Rest& rest)
    {
        if (failed || sheet < 0 || size_t(sheet) >= rows.size() || row < 0 || col < 0 || uint32_t(row) >= kSheetRows ||
            uint32_t(col) >= kSheetColumns)
            return step(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
        SheetRows& s = rows[size_t(sheet)];
        if (row < s.row)
            return step(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
        if (active != sheet) {
            // Only the worksheet being written keeps rows in memory.
            if (active >= 0 && !spoolRows(rows[size_t(active)], true))
                return false;
            active = sheet;
        }
        if (row > s.row) {
            s.endRow();
            s.row = row;
            if (s.rows.size() >= kRowBytesInMemory && !spoolRows(s, false))
                return false;
        }
        const size_t begin = s.cellXml.size();
        s.cellXml += "<c r=\"";
        appendCellReference(s.cellXml, uint32_t(row), uint32_t(col));
        s.cellXml += '"';
        rest(s.cellXml);
        s.cells.push_back({uint32_t(col), begin, s.cellXml.size()});
        s.firstRow = std::min(s.firstRow, uint32_t(row));
        s.lastRow = std::max(s.lastRow, uint32_t(row));
        s.firstCol = std::min(s.firstCol, uint32_t(col));
        s.lastCol = std::max(s.lastCol, uint32_t(col));
        return true;
    }
    // Moves the whole rows of a worksheet waiting in memory to the file of rows (`release`: and
    // gives their memory back); false (the workbook fails) when they cannot be written.
    bool spoolRows(SheetRows& s, bool release)
    {
        if (s.rows.empty())
            return true;
        errno = 0;
        if (!rowsFile.isOpen()) {
            rowsPath = createTemporaryBeside(workFolder + u'/' + QFileInfo(path).fileName());
            rowsFile.setFileName(rowsPath);
            if (rowsPath.isEmpty() || !rowsFile.open(QIODevice::ReadWrite | QIODevice::Truncate))
                return workFailed(errno);
        }
        const qint64 at = rowsFile.size();
        if (!rowsFile.seek(at) || rowsFile.write(s.rows.data(), qint64(s.rows.size())) != qint64(s.rows.size()))
            return workFailed(errno);
        s.pieces.emplace_back(at, qint64(s.rows.size()));
        s.spooled += qint64(s.rows.size());
        if (release)
            std::string().swap(s.rows);
        else
            s.rows.clear();
        return true;
    }
    // Writes a worksheet's part as the library made it (without cells) with its cells and their
    // dimension put in; false when the part has no place for them or a row cannot be read.
    bool writeSheetPart(QIODevice& out, const QByteArray& part, SheetRows& s, qint64& done, qint64 total,
                        const std::function<bool(double)>& proceed)
    {
        static const QByteArray kEmptyData = QByteArrayLiteral("<sheetData/>");
        static const QByteArray kDimension = QByteArrayLiteral("<dimension ref=\"");
        const qsizetype data = part.indexOf(kEmptyData);
        if (data < 0)
            return false;
        QByteArray head = part.left(data);
        const qsizetype dimension = head.indexOf(kDimension);
        if (dimension >= 0) {
            const qsizetype from = dimension + kDimension.size();
            const qsizetype to = head.indexOf('"', from);
            if (to < 0)
                return false;
            head.replace(from, to - from, QByteArray::fromStdString(s.dimension()));
        }
        if (out.write(head) != head.size() || out.write("<sheetData>") != 11)
            return false;
        QByteArray chunk;
        for (const auto& [at, size] : s.pieces) {
            for (qint64 from = 0; from < size;) {
                chunk.resize(qsizetype(std::min<qint64>(size - from, qint64(kRowBytesInMemory))));
                if (!rowsFile.seek(at + from) || rowsFile.read(chunk.data(), chunk.size()) != chunk.size() ||
                    out.write(chunk) != chunk.size())
                    return false;
                from += chunk.size();
                done += chunk.size();
                if (proceed && !proceed(0.9 * double(done) / double(std::max<qint64>(total, 1))))
                    return false;
            }
        }
        const qint64 waiting = qint64(s.rows.size());
        if (out.write(s.rows.data(), waiting) != waiting)
            return false;
        done += waiting;
        const QByteArray tail = QByteArrayLiteral("</sheetData>") + part.mid(data + kEmptyData.size());
        return out.write(tail) == tail.size();
    }
    void dropRows()
    {
        rowsFile.close();
        if (!rowsPath.isEmpty())
            QFile::remove(rowsPath);
        rowsPath.clear();
    }
};

namespace {

// The index (from 0) of the worksheet whose part of the workbook `name` is (2 for
// "xl/worksheets/sheet3.xml"), or -1.
int worksheetOfPart(const QString& name)
{
    static const QString kPrefix = QStringLiteral("xl/worksheets/sheet");
    static const QString kSuffix = QStringLiteral(".xml");
    if (!name.startsWith(kPrefix) || !name.endsWith(kSuffix))
        return -1;
    bool ok = false;
    const int number = name.mid(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size()).toInt(&ok);
    return ok && number >= 1 ? number - 1 : -1;
}

// A part of the library's workbook, whole (its parts without cells are small).
std::optional<QByteArray> readPart(const QString& workbook, const QString& name)
{
    platform::zip::MemberReader part(workbook, name);
    if (!part.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = part.readAll();
    if (!part.complete())
        return std::nullopt;
    return bytes;
}

} // namespace

Workbook::Workbook(const QString& path) : d(std::make_unique<Impl>())
{
    const ClassicNumbers classic;
    d->path = path;
    // Made in the work folder on a local disk (platform/files/DriveWrite.h) and put in place whole
    // by close(), on a worker: the library goes back into the file to complete what it wrote
    // before, and keeps the rows of each worksheet in files it removes at once and holds open,
    // which a drive may not take (a FUSE drive renames a file removed while open, the FAT one
    // refuses or loses a write into what an earlier write left), and the target's drive may stop
    // answering meanwhile.
    d->workFolder = stagingFolder();
    errno = 0;
    d->tempPath = createStagingFile(path);
    if (d->tempPath.isEmpty()) {
        d->workFailed(errno);
        return;
    }
    if (!classic.inForce()) {
        d->failed = true;
        return;
    }
    d->tempName = QFile::encodeName(d->tempPath);
    // The library's own files go beside the workbook it makes, not to its default /tmp.
    d->tempDir = QFile::encodeName(QFileInfo(d->tempPath).absolutePath());
    lxw_workbook_options options{};
    // It gets no cells; in this mode it does not look for them either (the charts keep no copy of
    // their data).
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
    d->dropRows();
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
    d->rows.emplace_back();
    return int(d->sheets.size()) - 1;
}

// The cells are written here, not by the library: it writes a number with 16 significant digits,
// and a double may need 17 to read back as itself.
bool Workbook::writeString(int sheet, int row, int col, const QString& text)
{
    if (!d->sheet(sheet))
        return d->step(LXW_ERROR_NULL_PARAMETER_IGNORED);
    if (text.size() > kMostCellCharacters)
        return d->step(LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED);
    if (text.isEmpty())
        return true; // an empty text is no cell
    d->noteWidth(sheet, col, TextWidthInCharacters(text));
    const QByteArray utf8 = text.toUtf8();
    // Blanks at either end are kept only when the cell says so.
    const auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\n'; };
    const bool keepBlanks = blank(utf8.front()) || blank(utf8.back());
    return d->addCell(sheet, row, col, [&](std::string& xml) {
        xml += keepBlanks ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">" : " t=\"inlineStr\"><is><t>";
        appendText(xml, utf8);
        xml += "</t></is></c>";
    });
}

bool Workbook::writeNumber(int sheet, int row, int col, double value, const QString& numberFormat)
{
    if (!d->sheet(sheet) || !std::isfinite(value))
        return d->step(LXW_ERROR_NULL_PARAMETER_IGNORED);
    const int32_t style = d->numberFormat(numberFormat);
    if (style < 0)
        return d->step(LXW_ERROR_MEMORY_MALLOC_FAILED);
    // A number's shown characters are all of single width.
    d->noteWidth(sheet, col, double(ShownNumber(value, numberFormat).size()));
    return d->addCell(sheet, row, col, [&](std::string& xml) {
        if (style > 0) {
            xml += " s=\"";
            char digits[16];
            xml.append(digits, std::to_chars(digits, digits + sizeof digits, style).ptr);
            xml += '"';
        }
        xml += "><v>";
        appendNumber(xml, value);
        xml += "</v></c>";
    });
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

bool Workbook::close(const std::function<bool(double)>& proceed)
{
    if (!d->book)
        return false;
    const ClassicNumbers classic;
    d->setColumnWidths();
    for (SheetRows& s : d->rows)
        s.endRow();
    if (d->active >= 0)
        d->spoolRows(d->rows[size_t(d->active)], true);
    // The library writes the workbook without cells; its parts are then written into the
    // workbook at the path, the worksheets with their cells.
    errno = 0;
    const lxw_error e = workbook_close(d->book);
    d->book = nullptr;
    const QString made = std::exchange(d->tempPath, QString());
    bool ok = !d->failed;
    if (ok && (e != LXW_NO_ERROR || !d->rowsFile.flush()))
        ok = d->workFailed(errno);
    if (ok) {
        qint64 total = 0;
        for (const SheetRows& s : d->rows)
            total += s.bytes();
        qint64 done = 0;
        bool stopped = false;
        platform::zip::ArchiveWriter out(d->path, d->workFolder);
        const QStringList parts = platform::zip::memberNames(made);
        ok = !parts.isEmpty();
        for (const QString& name : parts) {
            const std::optional<QByteArray> part = readPart(made, name);
            const int sheet = worksheetOfPart(name);
            ok = part && out.add(name, [&](QIODevice& to) {
                if (sheet >= 0 && size_t(sheet) < d->rows.size() && !d->rows[size_t(sheet)].empty())
                    return d->writeSheetPart(to, *part, d->rows[size_t(sheet)], done, total, [&](double f) {
                        stopped = proceed && !proceed(f);
                        return !stopped;
                    });
                return to.write(*part) == part->size();
            });
            if (!ok)
                break;
        }
        d->dropRows();
        ok = ok && out.finish(
                       [&](double f) {
                           if (!stopped && proceed)
                               stopped = !proceed(0.9 + 0.1 * f);
                       },
                       [&] { return stopped; });
    }
    d->dropRows();
    QFile::remove(made);
    return ok;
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
