#include "datafiles/clsStorage.h"

#include "datafiles/FittedNumber.h"
#include "datafiles/NumberText.h"
#include "datafiles/RecordFile.h"
#include "platform/codepage/CodePage.h"
#include "platform/locale/LocaleInfo.h"
#include "platform/parallel/ParallelFor.h"
#include "platform/vbrt/Vbrt.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr qsizetype kBlockHeadBytes = 10;

bool isAscii(const char* p, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return false;
    }
    return true;
}

// The user's decimal separator as one ASCII byte; 0 when it is none.
char userDecimalByte()
{
    const QString& separator = platform::userLocale().decimalSeparator;
    return separator.size() == 1 && separator[0].unicode() < 0x80 ? char(separator[0].unicode()) : 0;
}

// A value cell whose text is a number with one decimal mark ("." or ",") gets `mark` for it;
// status words, whole numbers and every other text stay as they are. The cells of the table keep
// their numbers in the user's mark (as they are shown), the saved table keeps them with ".".
void setCellMark(char* cell, char mark)
{
    qsizetype begin = 0;
    qsizetype end = 8;
    while (begin < end && (cell[begin] == ' ' || cell[begin] == 0))
        ++begin;
    while (end > begin && (cell[end - 1] == ' ' || cell[end - 1] == 0))
        --end;
    qsizetype i = begin;
    if (i < end && (cell[i] == '+' || cell[i] == '-'))
        ++i;
    qsizetype at = -1;
    bool digits = false;
    for (; i < end; ++i) {
        const char c = cell[i];
        if (c >= '0' && c <= '9')
            digits = true;
        else if ((c == '.' || c == ',') && at < 0)
            at = i;
        else
            break;
    }
    if (!digits || at < 0 || cell[at] == mark)
        return;
    if (i < end && (cell[i] == 'E' || cell[i] == 'e')) {
        ++i;
        if (i < end && (cell[i] == '+' || cell[i] == '-'))
            ++i;
        const qsizetype exponent = i;
        while (i < end && cell[i] >= '0' && cell[i] <= '9')
            ++i;
        if (i == exponent)
            return;
    }
    if (i == end)
        cell[at] = mark;
}

// The value columns of a table just read (even slots side by side from evenCells, rows + 1 cells
// each) in the user's mark, on several threads.
void cellsToUserMark(char* evenCells, int32_t rows, int32_t cols)
{
    const char mark = userDecimalByte();
    if (mark == 0)
        return;
    constexpr int32_t kRun = 16384;
    const int32_t channels = cols / 2;
    const int32_t runs = int32_t((int64_t(rows) + kRun) / kRun);
    const size_t columnBytes = (size_t(rows) + 1) * 8;
    platform::parallelFor(int(std::min<int64_t>(int64_t(channels) * runs, INT32_MAX)), [&](int piece) {
        const int32_t col = 2 * (piece / runs + 1);
        const int32_t first = (piece % runs) * kRun;
        const int32_t last = std::min(rows, first + kRun - 1);
        char* cell = evenCells + size_t(col >> 1) * columnBytes + size_t(first) * 8;
        for (int32_t row = first; row <= last; ++row, cell += 8)
            setCellMark(cell, mark);
    });
}

// The form of a number of at most `width` characters nearest its value: fewer decimals, or the
// exponent form; the shortest of equally near forms. Only called for numbers whose text is
// longer than that. Made from the number's digits (datafiles::FittedNumber) where that is
// handled, by the general conversions otherwise.
QString fittedNumber(double value, qsizetype width)
{
    char quick[datafiles::kFittedMostChars];
    const char separator = userDecimalByte();
    if (const int length = separator != 0 ? datafiles::FittedNumber(value, int(width), separator, quick) : 0)
        return QString::fromLatin1(quick, length);
    return datafiles::GeneralFittedNumber(value, int(width));
}

// A number whose magnitude is past the largest double ("2.301E+370", "-1" and 400 zeros) has no
// value, as a short one ("1e309") has none, whatever its length: it goes into a cell of `width`
// characters as its exponent form nearest it (the mantissa rounded to the digits that fit,
// "2.3E+370"), which lies past the largest double as well and so reads as no number, never as its
// first characters ("2.301E+3" would read 2301). An exponent too long for one digit beside it
// (100,000 and more) keeps its first digits, still past that range. The number's text is a sign,
// digits with one decimal mark ("." or ","), an exponent; nothing for any other text.
std::optional<QString> pastTheRangeText(QStringView number, qsizetype width)
{
    const qsizetype n = number.size();
    qsizetype i = 0;
    const bool negative = n > 0 && number[0] == u'-';
    if (n > 0 && (number[0] == u'-' || number[0] == u'+'))
        ++i;
    std::string digits; // every digit of the mantissa, those before the point first
    int64_t wholeDigits = 0;
    bool point = false;
    for (; i < n; ++i) {
        const char16_t c = number[i].unicode();
        if (c >= u'0' && c <= u'9') {
            digits += char(c);
            wholeDigits += point ? 0 : 1;
        } else if ((c == u'.' || c == u',') && !point) {
            point = true;
        } else {
            break;
        }
    }
    const size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return std::nullopt;
    // The power of ten of the first digit that is not 0, apart from the exponent.
    const int64_t place = wholeDigits - 1 - int64_t(first);
    digits.erase(0, first);
    int64_t exponent = 0;
    if (i < n && (number[i] == u'E' || number[i] == u'e')) {
        ++i;
        const bool minus = i < n && number[i] == u'-';
        if (i < n && (number[i] == u'-' || number[i] == u'+'))
            ++i;
        const qsizetype exponentFrom = i;
        for (; i < n && number[i] >= u'0' && number[i] <= u'9'; ++i)
            exponent = std::min<int64_t>(exponent * 10 + (number[i].unicode() - u'0'), int64_t(1) << 40);
        if (i == exponentFrom)
            return std::nullopt;
        exponent = minus ? -exponent : exponent;
    }
    if (i != n)
        return std::nullopt;
    int64_t power = place + exponent;
    // Below the largest double's power every number is within the range (or 0, read as such).
    if (power < 308)
        return std::nullopt;
    if (power == 308) {
        const std::string text = digits.substr(0, 1) + "." + digits.substr(1) + "e308";
        double value = 0.0;
        const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
        if (read.ec != std::errc::result_out_of_range)
            return std::nullopt;
    }
    const QString& separator = platform::userLocale().decimalSeparator;
    const QString sign = negative ? QStringLiteral("-") : QString();
    for (;;) {
        const QString powerText = QString::number(power);
        const qsizetype room = width - sign.size() - 1 - 2 - powerText.size();
        if (room < 0)
            return sign + QChar(char16_t(digits[0])) + QStringLiteral("E+") + powerText.left(width - sign.size() - 3);
        const size_t kept = room >= 1 + separator.size() ? size_t(1 + room - separator.size()) : 1;
        std::string mantissa = digits.substr(0, kept);
        if (digits.size() > kept && digits[kept] >= '5') {
            // Rounded up, away from zero; 9.99 goes to 10 and the power one up.
            qsizetype k = qsizetype(mantissa.size()) - 1;
            while (k >= 0 && mantissa[size_t(k)] == '9')
                mantissa[size_t(k--)] = '0';
            if (k < 0) {
                digits = "1";
                ++power;
                continue;
            }
            ++mantissa[size_t(k)];
        }
        while (mantissa.size() > 1 && mantissa.back() == '0')
            mantissa.pop_back();
        QString text = sign + QChar(char16_t(mantissa[0]));
        if (mantissa.size() > 1)
            text += separator + QString::fromLatin1(mantissa.data() + 1, qsizetype(mantissa.size()) - 1);
        return text + QStringLiteral("E+") + powerText;
    }
}

// The text as it goes into a cell of `width` characters: a longer number keeps its value as
// nearly as the width allows instead of losing digits at the end.
QString cellText(const QString& text, qsizetype width)
{
    if (text.size() <= width)
        return text;
    const QString trimmed = vb::Trim(text);
    if (trimmed.size() <= width)
        return trimmed;
    if (!vb::IsNumeric(trimmed)) {
        if (std::optional<QString> past = pastTheRangeText(trimmed, width))
            return *past;
        // A text that is no number never reads as one by its first characters ("0.2503985x" as
        // 0.250398): its cut ends in "~" where it would.
        if (vb::IsNumeric(text.left(width)))
            return text.left(width - 1) + u'~';
        return text;
    }
    const QString fitted = fittedNumber(vb::CDbl(trimmed), width);
    return fitted.isEmpty() ? text : fitted;
}

} // namespace

bool clsStorage::CellNumber(const char* cell, double& value)
{
    qsizetype begin = 0;
    qsizetype end = kCellBytes;
    while (begin < end && (cell[begin] == ' ' || cell[begin] == 0))
        ++begin;
    while (end > begin && (cell[end - 1] == ' ' || cell[end - 1] == 0))
        --end;
    if (begin == end)
        return false;

    // The plain forms the loaders write are read directly; anything else goes the way of the
    // general conversion.
    const QString& separator = platform::userLocale().decimalSeparator;
    const char decimal = separator.size() == 1 && separator[0].unicode() < 0x80 ? char(separator[0].unicode()) : 0;
    if (datafiles::PlainNumber(QByteArrayView(cell + begin, end - begin), decimal, value))
        return true;

    // Status words and unusual forms: the general conversion, remembered for the last cell seen
    // (a channel of status words repeats the same cell).
    thread_local std::array<char, kCellBytes> lastCell{};
    thread_local bool lastNumeric = false;
    thread_local double lastValue = 0.0;
    thread_local QString lastSeparator;
    if (std::memcmp(lastCell.data(), cell, kCellBytes) != 0 || lastSeparator != separator) {
        std::memcpy(lastCell.data(), cell, kCellBytes);
        lastSeparator = separator;
        QString text;
        const QByteArray bytes(cell + begin, end - begin);
        text = isAscii(bytes.constData(), bytes.size()) ? QString::fromLatin1(bytes) : platform::decodeAnsi(bytes);
        lastNumeric = false;
        try {
            if (vb::IsNumeric(text)) {
                lastValue = vb::CDbl(text);
                lastNumeric = true;
            }
        } catch (const vb::Error&) {
        }
    }
    value = lastValue;
    return lastNumeric;
}

// The numbers of the columns wanted that have none yet are made here; false when a column is
// outside the table.
bool clsStorage::numbersReady(int32_t col) const
{
    if (col < 0 || size_t(col) >= m_slotCount)
        return false;
    const QString& separator = platform::userLocale().decimalSeparator;
    if (separator != m_numbersSeparator) {
        // Loaded numbers know their own separator.
        releaseMadeNumbers();
        m_numbersSeparator = separator;
    }
    if (m_numbers.size() < m_slotCount) {
        m_numbers.resize(m_slotCount);
        m_numbersIds.resize(m_slotCount);
    }
    return true;
}

uint64_t clsStorage::newNumbersId()
{
    static std::atomic<uint64_t> lastId{0};
    return ++lastId;
}

bool clsStorage::loadedCovers(int32_t col) const
{
    return !m_loaded.empty() && m_loaded.covers(col) && m_loaded.separator() == platform::userLocale().decimalSeparator;
}

void clsStorage::AdoptLoadedNumbers(datafiles::LoadedNumbers numbers)
{
    m_loaded = numbers.rows() == m_maxRows ? std::move(numbers) : datafiles::LoadedNumbers();
}

datafiles::LoadedNumbers clsStorage::NumbersToLoad(int32_t firstRow, int32_t channelOffset, int32_t rows,
                                                   int32_t channels, int32_t runRows) const
{
    const bool whole = firstRow == 0 && channelOffset == 0 && m_maxRows == rows && m_maxCols == 2 * channels;
    return whole ? datafiles::LoadedNumbers(channels, rows, runRows, platform::userLocale().decimalSeparator)
                 : datafiles::LoadedNumbers();
}

bool clsStorage::TakeLoadedCodes(int32_t col, platform::LargeVector<int32_t>& codes, double& scale) const
{
    return loadedCovers(col) && m_loaded.takeCodes(col, codes, scale, WideNumbers(col));
}

bool clsStorage::TakeLoadedValues(int32_t col, platform::LargeVector<double>& values) const
{
    return loadedCovers(col) && m_loaded.takeValues(col, values, WideNumbers(col));
}

void clsStorage::ReleaseLoadedNumbers(std::span<const int32_t> cols) const
{
    for (const int32_t col : cols)
        m_loaded.drop(col);
}

void clsStorage::makeNumbers(int32_t col) const
{
    platform::LargeVector<double>& numbers = m_numbers[size_t(col)];
    numbers.reserve(size_t(m_maxRows) + 1);
    if (loadedCovers(col)) {
        numbers.resize(size_t(m_maxRows) + 1);
        m_loaded.read(col, 0, m_maxRows, numbers.data());
    } else if (col & 1) {
        for (int32_t row = 0; row <= m_maxRows; ++row)
            numbers.push_back(NumberOfCell(cellAt(col, row)));
    } else {
        const char* cell = cellAt(col, 0);
        for (int32_t row = 0; row <= m_maxRows; ++row, cell += kCellBytes)
            numbers.push_back(NumberOfCell(cell));
    }
    overlayWide(col, 0, m_maxRows, numbers.data());
    // Cells unchanged since the numbers were last made keep their name.
    if (m_numbersIds[size_t(col)] == 0)
        m_numbersIds[size_t(col)] = newNumbersId();
}

void clsStorage::dropNumbers(int32_t col)
{
    platform::LargeVector<double>().swap(m_numbers[size_t(col)]);
    m_numbersIds[size_t(col)] = 0;
}

void clsStorage::ReleaseColumnNumbers(std::span<const int32_t> cols) const
{
    for (const int32_t col : cols) {
        if (col >= 0 && size_t(col) < m_numbers.size())
            platform::LargeVector<double>().swap(m_numbers[size_t(col)]);
        m_loaded.drop(col);
    }
}

void clsStorage::ReleaseAllColumnNumbers() const
{
    for (platform::LargeVector<double>& numbers : m_numbers)
        platform::LargeVector<double>().swap(numbers);
    // What a loader read for columns no reader took (hidden channels, channels without a series)
    // goes too: their numbers are read from the cells from now on.
    m_loaded.clear();
}

const platform::LargeVector<double>& clsStorage::ColumnNumbers(int32_t col) const
{
    static const platform::LargeVector<double> none;
    if (!numbersReady(col))
        return none;
    if (m_numbers[size_t(col)].empty())
        makeNumbers(col);
    return m_numbers[size_t(col)];
}

uint64_t clsStorage::NameColumnNumbers(int32_t col) const
{
    if (!numbersReady(col))
        return 0;
    if (m_numbersIds[size_t(col)] == 0)
        m_numbersIds[size_t(col)] = newNumbersId();
    return m_numbersIds[size_t(col)];
}

void clsStorage::ColumnNumbersInto(int32_t col, int32_t from, int32_t to, double* out) const
{
    const platform::LargeVector<double>* made =
        size_t(col) < m_numbers.size() && !m_numbers[size_t(col)].empty() ? &m_numbers[size_t(col)] : nullptr;
    if (!made && loadedCovers(col)) {
        m_loaded.read(col, from, to, out);
        overlayWide(col, from, to, out);
        return;
    }
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    double* const first = out;
    for (int32_t row = from; row <= to; ++row) {
        if (made)
            *out++ = row >= 0 && size_t(row) < made->size() ? (*made)[size_t(row)] : kNaN;
        else
            *out++ = NumberOfCell(cellAt(col, row));
    }
    if (!made)
        overlayWide(col, from, to, first);
}

void clsStorage::MakeColumnNumbers(std::span<const int32_t> cols) const
{
    std::vector<int32_t> missing;
    for (const int32_t col : cols) {
        if (numbersReady(col) && m_numbers[size_t(col)].empty() &&
            std::find(missing.begin(), missing.end(), col) == missing.end())
            missing.push_back(col);
    }
    platform::parallelFor(int(missing.size()), [&](int i) { makeNumbers(missing[size_t(i)]); });
}

void clsStorage::ReleaseNumbers() const
{
    m_loaded.clear();
    releaseMadeNumbers();
}

void clsStorage::releaseMadeNumbers() const
{
    std::vector<platform::LargeVector<double>>().swap(m_numbers);
    std::vector<uint64_t>().swap(m_numbersIds);
}

void clsStorage::SetCommonCell(int32_t col, const Cell& cell, int32_t firstRow, int32_t lastRow)
{
    firstRow = std::max(firstRow, 1);
    lastRow = std::min(lastRow, m_maxRows);
    if (col < 0 || size_t(col) >= m_slotCount || firstRow > lastRow)
        return;
    if (m_common.size() < m_slotCount)
        m_common.resize(m_slotCount);
    std::unique_ptr<CommonCells>& common = m_common[size_t(col)];
    if (!common) {
        common = std::make_unique<CommonCells>();
        common->cell = cell;
    } else if (common->cell != cell) {
        return;
    }
    // The runs stay sorted and apart: the new one takes in those it meets or touches.
    std::vector<std::pair<int32_t, int32_t>> runs;
    for (const auto& run : common->rows) {
        if (run.second + 1 < firstRow || run.first > lastRow + 1) {
            runs.push_back(run);
        } else {
            firstRow = std::min(firstRow, run.first);
            lastRow = std::max(lastRow, run.second);
        }
    }
    runs.emplace_back(firstRow, lastRow);
    std::sort(runs.begin(), runs.end());
    common->rows = std::move(runs);
}

void clsStorage::writeOdd(int32_t col, int32_t row, char* p, const Cell& cell)
{
    if (hasCommon(col)) {
        const CommonCells& common = *m_common[size_t(col)];
        if (cell == common.cell && common.covers(row)) {
            // Only a cell that may hold another text is looked at (and cleared): rows that never
            // held one are not touched.
            if (ownBlock(col, row) && !isEmptyCell(p))
                std::memset(p, 0, kCellBytes);
            return;
        }
    }
    markOwnBlock(col, row);
    std::memcpy(p, cell.data(), kCellBytes);
}

int32_t clsStorage::NextOwnRow(int32_t col, int32_t row) const
{
    row = std::max(row, 0);
    if (col < 0 || size_t(col) >= m_slotCount || row > m_maxRows)
        return m_maxRows + 1;
    if (!(col & 1))
        return row;
    const std::vector<uint8_t>& marks = m_ownBlocks[size_t(col >> 1)];
    for (size_t block = size_t(row / kBlockRows); block < marks.size(); ++block) {
        if (marks[block] != 0)
            return std::max(row, int32_t(block) * kBlockRows);
    }
    return m_maxRows + 1;
}

size_t clsStorage::ResidentBytes() const
{
    size_t bytes = m_cells.residentBytes();
    for (const platform::ZeroedBuffer& slot : m_oddCells)
        bytes += slot.residentBytes();
    return bytes;
}

// Every odd slot of `count` column slots holds cells 0..rows; each keeps its cells up to rows and
// reads as unset beyond them.
void clsStorage::resizeOddSlots(size_t count, int32_t rows)
{
    const size_t odd = size_t(oddSlots(count));
    const size_t bytes = (size_t(rows) + 1) * size_t(kCellBytes);
    m_oddCells.resize(odd);
    m_ownBlocks.resize(odd);
    for (size_t i = 0; i < odd; ++i) {
        m_oddCells[i].resize(bytes);
        m_ownBlocks[i].resize(blockCount(rows));
    }
}

// Rows that are gone leave the runs, so that rows added again later read as unset.
void clsStorage::clipCommonRows()
{
    for (const auto& common : m_common) {
        if (!common)
            continue;
        auto& rows = common->rows;
        rows.erase(std::remove_if(rows.begin(), rows.end(), [this](const auto& run) { return run.first > m_maxRows; }),
                   rows.end());
        for (auto& run : rows)
            run.second = std::min(run.second, m_maxRows);
    }
}

void clsStorage::Initialize()
{
    ReleaseNumbers();
    m_common.clear();
    m_wide.clear();
    m_wideCount = 0;
    m_maxRows = 0;
    m_maxCols = 0;
    m_slotCount = 1;
    m_cells.resize(0);
    m_cells.resize(size_t(kCellBytes));
    m_oddCells.clear();
    m_ownBlocks.clear();
}

bool clsStorage::GetText(int32_t col, int32_t row, QString& text) const
{
    text.clear();
    double wide = 0.0;
    uint8_t form = 0;
    if (m_wideCount != 0 && !(col & 1) && col >= 0 && size_t(col >> 1) < m_wide.size() &&
        m_wide[size_t(col >> 1)].find(row, wide, form)) {
        text = WideText(wide, form);
        return true;
    }
    const char* cell = cellAt(col, row);
    if (!cell)
        return false;
    if (std::all_of(cell, cell + kCellBytes, [](char c) { return c == 0; }))
        return true;
    qsizetype begin = 0;
    qsizetype end = kCellBytes;
    while (begin < end && cell[begin] == ' ')
        ++begin;
    while (end > begin && cell[end - 1] == ' ')
        --end;
    text = isAscii(cell + begin, end - begin) ? QString::fromLatin1(cell + begin, end - begin)
                                              : vb::Trim(platform::decodeAnsi(QByteArray(cell, kCellBytes)));
    return true;
}

clsStorage::Cell clsStorage::MakeCell(const QString& text)
{
    Cell cell;
    cell.fill(' ');
    const QString stored = cellText(text, kCellBytes);
    bool ascii = stored.size() <= kCellBytes;
    for (qsizetype i = 0; ascii && i < stored.size(); ++i)
        ascii = stored[i].unicode() < 0x80;
    if (ascii) {
        for (qsizetype i = 0; i < stored.size(); ++i)
            cell[size_t(i)] = char(stored[i].unicode());
    } else {
        const QByteArray bytes = records::ansiBytesCut(stored, kCellBytes);
        std::memcpy(cell.data(), bytes.constData(), size_t(bytes.size()));
    }
    return cell;
}

bool clsStorage::SetText(int32_t col, int32_t row, const QString& text)
{
    const ValueCell made = MakeValueCell(text);
    if (!SetCell(col, row, made.cell))
        return false;
    if (!(col & 1) && made.wide)
        SetWideNumber(col, row, made.number, made.form);
    return true;
}

clsStorage::ValueCell clsStorage::MakeValueCell(const QString& text)
{
    ValueCell made;
    made.cell = MakeCell(text);
    made.wide = WideNumberOf(text, made.cell, made.number, made.form);
    if (!made.wide)
        made.number = NumberOfCell(made.cell);
    return made;
}

bool clsStorage::PlainValueCell(QByteArrayView text, char mark, double value, const datafiles::PlainDecimal& decimal,
                                ValueCell& made)
{
    const char separator = userDecimalByte();
    if (separator == 0)
        return false;
    ValueCell plain;
    plain.cell.fill(' ');
    if (text.size() <= kCellBytes) {
        // The text itself, its decimal mark the user's: it reads as the number read here.
        for (qsizetype i = 0; i < text.size(); ++i)
            plain.cell[size_t(i)] = text[i] == mark ? separator : text[i];
        plain.number = value;
        made = plain;
        return true;
    }
    // The 15 digits of the value: from the text's own where it wrote few enough to hold them.
    const datafiles::SignificantDigits digits = decimal.whole
                                                    ? datafiles::SignificantDigitsOfRead(decimal.digits, decimal.exponent, value)
                                                    : datafiles::SignificantDigitsOf(value);
    // What the cell reads as; the number is kept beside it where that is another number.
    if (datafiles::FittedNumber(value, digits, int(kCellBytes), separator, plain.cell.data(), &plain.number) == 0)
        return false;
    const bool exponent = decimal.exponentDigits > 0;
    if (plain.number != value) {
        plain.wide = true;
        plain.number = value;
        plain.form = WideForm(exponent ? std::max(decimal.significant, 1) - 1 : decimal.decimals, exponent);
    }
    made = plain;
    return true;
}

bool clsStorage::WideNumberOf(const QString& text, const Cell& cell, double& value, uint8_t& form)
{
    if (text.size() <= kCellBytes)
        return false;
    const QStringView number = QStringView(text).trimmed();
    const QString& separator = platform::userLocale().decimalSeparator;
    if (number.size() <= kCellBytes || separator.size() != 1)
        return false;
    // The plain form, in the C form for from_chars.
    std::string plain;
    plain.reserve(size_t(number.size()));
    qsizetype i = 0;
    if (number[0] == u'+' || number[0] == u'-') {
        if (number[0] == u'-')
            plain += '-';
        ++i;
    }
    int digits = 0;
    int decimals = 0;
    int significant = 0; // from the first digit that is not 0
    bool point = false;
    for (; i < number.size(); ++i) {
        const QChar c = number[i];
        if (c >= u'0' && c <= u'9') {
            plain += char(c.unicode());
            ++digits;
            decimals += point ? 1 : 0;
            significant += significant > 0 || c != u'0' ? 1 : 0;
        } else if (c == separator[0] && !point) {
            plain += '.';
            point = true;
        } else {
            break;
        }
    }
    const bool exponent = i < number.size() && (number[i] == u'E' || number[i] == u'e');
    // The exponent form is kept by its mantissa's digits after the first ("10.06E-13" as
    // "1.006E-12"), the fixed form by its decimals.
    const int kept = exponent ? std::max(significant, 1) - 1 : decimals;
    if (digits == 0)
        return false;
    if (exponent) {
        plain += 'e';
        ++i;
        if (i < number.size() && (number[i] == u'+' || number[i] == u'-'))
            plain += char(number[i++].unicode());
        const qsizetype first = i;
        for (; i < number.size() && number[i] >= u'0' && number[i] <= u'9'; ++i)
            plain += char(number[i].unicode());
        if (i == first)
            return false;
    }
    if (i != number.size())
        return false;
    double read = 0.0;
    const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), read);
    if (ec != std::errc() || end != plain.data() + plain.size() || !std::isfinite(read))
        return false;
    // A cell that holds the number itself needs none beside it.
    double held = 0.0;
    if (CellNumber(cell.data(), held) && held == read)
        return false;
    value = read;
    form = WideForm(kept, exponent);
    return true;
}

QString clsStorage::WideText(double value, uint8_t form)
{
    // The value's shortest decimal, whose digits alone the text shows (the digits of the double's
    // binary value past them are none of the number's): its digits and the decimal exponent of
    // the first.
    char buf[64];
    const char* end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific).ptr;
    const char* e = std::find(static_cast<const char*>(buf), end, 'e');
    std::string digits;
    for (const char* c = buf; c < e; ++c) {
        if (*c >= '0' && *c <= '9')
            digits += *c;
    }
    int exponent = 0;
    std::from_chars(e + 1 + (e + 1 < end && e[1] == '+' ? 1 : 0), end, exponent);
    const int count = int(digits.size());
    std::string text = value < 0 || (value == 0 && std::signbit(value)) ? "-" : "";
    // Written in the form of its text: the fixed form at its decimals, the exponent form at its
    // mantissa's digits (never more than 17 significant digits), the digits past the decimal's
    // zeros. Where that form would drop a digit of the decimal, or a whole number would need
    // digits past the decimal's (1234567890123456789 read as 1.2345678901234568E+18), the decimal
    // is written in the exponent form with its own digits.
    int mantissa = count - 1; // digits after the first in the exponent form
    if (form & kWideExponent) {
        mantissa = std::max(mantissa, std::min(form & kWideFormMost, 16));
    } else {
        const int decimals = std::min(form & kWideFormMost, std::max(0, 16 - exponent));
        // A whole number of at most 15 digits is held whole, its zeros past the decimal's digits
        // its own (123456789000).
        const int fraction = std::max(0, count - 1 - exponent); // the decimal's digits after the point
        if ((exponent - (count - 1) <= 0 || exponent < 15) && decimals >= fraction) {
            if (exponent < 0) {
                text += "0.";
                text.append(size_t(-exponent - 1), '0');
                text += digits;
            } else {
                text.append(digits, 0, size_t(std::min(exponent + 1, count)));
                text.append(size_t(std::max(0, exponent + 1 - count)), '0');
                if (decimals > 0) {
                    text += '.';
                    text.append(digits, size_t(std::min(exponent + 1, count)), std::string::npos);
                }
            }
            text.append(size_t(decimals - fraction), '0');
            return QString::fromLatin1(text.data(), qsizetype(text.size())).replace(u'.', platform::userLocale().decimalSeparator);
        }
    }
    text += digits[0];
    if (mantissa > 0) {
        text += '.';
        text.append(digits, 1, std::string::npos);
        text.append(size_t(mantissa - (count - 1)), '0');
    }
    // The exponent as the program writes it: "E", its sign, two digits at least.
    char written[16];
    text.append(written, size_t(std::snprintf(written, sizeof written, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent))));
    return QString::fromLatin1(text.data(), qsizetype(text.size())).replace(u'.', platform::userLocale().decimalSeparator);
}

bool clsStorage::SetWideNumber(int32_t col, int32_t row, double value, uint8_t form)
{
    if (col < 2 || (col & 1) || col > m_maxCols || row < 1 || row > m_maxRows || !std::isfinite(value))
        return false;
    if (m_wide.size() <= size_t(col >> 1))
        m_wide.resize(size_t(col >> 1) + 1);
    datafiles::WideColumn& numbers = m_wide[size_t(col >> 1)];
    const size_t before = numbers.count();
    numbers.set(row, value, form, m_maxRows);
    m_wideCount += numbers.count() - before;
    numbersChanged(col);
    return true;
}

void clsStorage::TakeWideCells(std::span<std::vector<WideCell>> lists)
{
    for (std::vector<WideCell>& list : lists) {
        for (const WideCell& w : list)
            SetWideNumber(w.col, w.row, w.value, w.form);
        list.clear();
    }
}

void clsStorage::PrepareFillWide()
{
    if (m_wide.size() < size_t(m_maxCols / 2) + 1)
        m_wide.resize(size_t(m_maxCols / 2) + 1);
    for (size_t slot = 1; slot < m_wide.size(); ++slot)
        m_wide[slot].prepareFill(m_maxRows);
}

void clsStorage::FinishFillWide()
{
    m_wideCount = 0;
    for (size_t slot = 1; slot < m_wide.size(); ++slot) {
        const size_t before = m_wide[slot].count();
        m_wide[slot].finishFill();
        m_wideCount += m_wide[slot].count();
        if (m_wide[slot].count() != before)
            numbersChanged(int32_t(2 * slot));
    }
}

size_t clsStorage::WideNumberBytes() const
{
    size_t bytes = m_wide.capacity() * sizeof(datafiles::WideColumn);
    for (const datafiles::WideColumn& numbers : m_wide)
        bytes += numbers.bytes();
    return bytes;
}

void clsStorage::dropWide(int32_t col, int32_t row)
{
    if ((col & 1) || col < 0 || size_t(col >> 1) >= m_wide.size())
        return;
    if (m_wide[size_t(col >> 1)].erase(row))
        --m_wideCount;
}

void clsStorage::clipWide()
{
    m_wideCount = 0;
    for (datafiles::WideColumn& numbers : m_wide) {
        numbers.clip(m_maxRows);
        m_wideCount += numbers.count();
    }
}

bool clsStorage::wideNumberOfCell(const char* cell, double value, const datafiles::SignificantDigits* digits)
{
    double held = 0.0;
    if (!std::isfinite(value) || (CellNumber(cell, held) && held == value))
        return false;
    return cellMadeOf(cell, value, digits ? *digits : datafiles::SignificantDigitsOf(value), userDecimalByte());
}

bool clsStorage::cellMadeOf(const char* cell, double value, const datafiles::SignificantDigits& digits, char mark)
{
    // The cell the number's text makes, with "." for its decimal mark.
    Cell made;
    made.fill(' ');
    if (datafiles::FittedNumber(value, digits, int(kCellBytes), '.', made.data()) == 0) {
        QString text = fittedNumber(value, kCellBytes);
        text.replace(platform::userLocale().decimalSeparator, QStringLiteral("."));
        if (text.isEmpty() || text.size() > kCellBytes)
            return false;
        for (qsizetype i = 0; i < text.size(); ++i)
            made[size_t(i)] = char(text[i].unicode() < 0x80 ? text[i].unicode() : 0);
    }
    // The cell's decimal mark as ".": a cell of a number holds no other mark.
    for (qsizetype i = 0; i < kCellBytes; ++i) {
        const char c = cell[i] == ',' || (mark != 0 && cell[i] == mark) ? '.' : cell[i];
        if (c != made[size_t(i)])
            return false;
    }
    return true;
}

char clsStorage::UserDecimalMark()
{
    return userDecimalByte();
}

void clsStorage::overlayWide(int32_t col, int32_t from, int32_t to, double* out) const
{
    WideNumbers(col).forEach(from, to, [&](const WideNumber& n) { out[n.row - from] = n.value; });
}

// Every slot of the buffer moves to its new place for cells 0..rows (`before` and `after` bytes
// a slot).
static void resizeRuns(platform::ZeroedBuffer& cells, qsizetype slotCount, qsizetype before, qsizetype after)
{
    if (after > before) {
        // Every slot moves to its new place, the last first; the cells added to a slot are
        // cleared where the buffer held cells before (what it adds at its end is zero already).
        const qsizetype held = slotCount * before;
        cells.resize(size_t(slotCount * after));
        char* base = cells.data();
        for (qsizetype c = slotCount - 1; c >= 0; --c) {
            if (c > 0)
                std::memmove(base + c * after, base + c * before, size_t(before));
            const qsizetype gapEnd = std::min((c + 1) * after, held);
            if (gapEnd > c * after + before)
                std::memset(base + c * after + before, 0, size_t(gapEnd - c * after - before));
        }
    } else if (after < before) {
        char* base = cells.data();
        for (qsizetype c = 1; c < slotCount; ++c)
            std::memmove(base + c * after, base + c * before, size_t(after));
        cells.resize(size_t(slotCount * after));
    }
}

void clsStorage::resizeSlots(int32_t rows)
{
    ReleaseNumbers();
    const qsizetype before = columnBytes();
    const qsizetype after = (qsizetype(rows) + 1) * kCellBytes;
    resizeRuns(m_cells, evenSlots(m_slotCount), before, after);
    resizeOddSlots(m_slotCount, rows);
    m_maxRows = rows;
    clipCommonRows();
    clipWide();
}

void clsStorage::setMaxRows(int32_t rows)
{
    if (rows < 0)
        return;
    resizeSlots(rows);
}

void clsStorage::setMaxCols(int32_t cols)
{
    if (cols <= m_maxCols)
        return;
    m_maxCols = cols;
    if (size_t(cols) + 1 > m_slotCount) {
        m_slotCount = size_t(cols) + 1;
        m_cells.resize(size_t(evenSlots(m_slotCount) * columnBytes()));
        resizeOddSlots(m_slotCount, m_maxRows);
    }
}

void clsStorage::Action(int32_t code)
{
    if (code != 28)
        return;
    ReleaseNumbers();
    m_common.clear();
    m_wide.clear();
    m_wideCount = 0;
    // Every slot keeps one unset cell.
    m_cells.resize(0);
    m_cells.resize(size_t(evenSlots(m_slotCount) * kCellBytes));
    m_oddCells.clear();
    m_ownBlocks.clear();
    resizeOddSlots(m_slotCount, 0);
    m_maxRows = 0;
    m_maxCols = 0;
}

bool clsStorage::writeTo(QIODevice& f) const
{
    records::RecordWriter head;
    head(m_maxRows);
    head(m_maxCols);
    bool ok = f.write(head.bytes()) == head.bytes().size();
    const qsizetype bytes = columnBytes();
    for (size_t c = 0; ok && c < m_slotCount; ++c) {
        records::RecordWriter block;
        block.arrayDescriptor(m_maxRows + 1);
        ok = f.write(block.bytes()) == kBlockHeadBytes;
        if (!(c & 1)) {
            if (userDecimalByte() == '.' || c == 0) {
                ok = ok && f.write(slotData(int32_t(c)), bytes) == bytes;
                continue;
            }
            // The numbers of a value column are saved with "." whatever the user's mark, a run
            // of rows at a time.
            constexpr qsizetype kRunBytes = qsizetype(8192) * kCellBytes;
            QByteArray run;
            for (qsizetype from = 0; ok && from < bytes; from += kRunBytes) {
                run = QByteArray(slotData(int32_t(c)) + from, std::min(kRunBytes, bytes - from));
                for (qsizetype at = 0; at < run.size(); at += kCellBytes)
                    setCellMark(run.data() + at, '.');
                ok = f.write(run) == run.size();
            }
            continue;
        }
        // An alarm column is written as its cells read, a run of rows at a time (rows never
        // written are not read).
        constexpr int32_t kRun = 8192;
        QByteArray run;
        for (int32_t from = 0; ok && from <= m_maxRows; from += kRun) {
            const int32_t to = std::min(m_maxRows, from + kRun - 1);
            run.resize(qsizetype(to - from + 1) * kCellBytes);
            for (int32_t row = from; row <= to; ++row)
                std::memcpy(run.data() + qsizetype(row - from) * kCellBytes, cellAt(int32_t(c), row), kCellBytes);
            ok = f.write(run) == run.size();
        }
    }
    return ok;
}

std::optional<clsStorage::FileShape> clsStorage::FileShapeFromHead(const QByteArray& head)
{
    FileShape shape;
    records::RecordReader r(head);
    r(shape.rows);
    r(shape.cols);
    if (!r.ok() || shape.rows < 0 || shape.cols < 0)
        return std::nullopt;
    return shape;
}

std::optional<int64_t> clsStorage::FileBytesFromHead(const QByteArray& head, int64_t stated)
{
    const std::optional<FileShape> shape = FileShapeFromHead(head);
    if (!shape)
        return std::nullopt;
    const int64_t block = kBlockHeadBytes + (int64_t(shape->rows) + 1) * kCellBytes;
    const int64_t regular = FileHeadBytes + (int64_t(shape->cols) + 1) * block;
    // A table that once had more columns still writes their emptied slots, each a block of the
    // same size, after its C + 1 blocks.
    if (stated > regular && (stated - regular) % block == 0)
        return stated;
    return regular;
}

bool clsStorage::LoadFrom(QIODevice& f, bool withNumbers)
{
    const qint64 size = f.size();
    int32_t rows = 0;
    int32_t cols = 0;
    {
        const QByteArray head = f.read(8);
        records::RecordReader r(head);
        r(rows);
        r(cols);
        if (!r.ok() || rows < 0 || cols < 0)
            return false;
    }
    // Every count is checked against the file's length before anything is allocated.
    const qint64 cells = qint64(rows) + 1;
    const qint64 blockBytes = kBlockHeadBytes + cells * kCellBytes;
    if ((size - 8) / blockBytes < qint64(cols) + 1)
        return false;

    platform::ZeroedBuffer loaded(platform::ZeroedBuffer::NormalPages);
    std::vector<platform::ZeroedBuffer> loadedOdd(size_t(oddSlots(size_t(cols) + 1)));
    std::vector<std::vector<uint8_t>> loadedMarks(loadedOdd.size(), std::vector<uint8_t>(blockCount(rows), 0));
    std::vector<std::unique_ptr<CommonCells>> loadedCommon(size_t(cols) + 1);
    const qint64 bytes = cells * kCellBytes;
    loaded.resize(size_t(evenSlots(size_t(cols) + 1) * bytes));
    for (platform::ZeroedBuffer& slot : loadedOdd)
        slot.resize(size_t(bytes));
    QByteArray run;
    for (qint64 c = 0; c <= cols; ++c) {
        const QByteArray blockHead = f.read(kBlockHeadBytes);
        records::RecordReader r(blockHead);
        if (r.arrayDescriptor(0) != cells)
            return false;
        if (!(c & 1)) {
            if (f.read(loaded.data() + (c >> 1) * bytes, bytes) != bytes)
                return false;
            continue;
        }
        // An alarm column is read a run of rows at a time: runs of rows that all hold the text of
        // its first row (mostly the state without alarms) are not stored, that text becomes the
        // column's common cell. A column with an unset cell among its rows is stored as it stands.
        char* slot = loadedOdd[size_t(c >> 1)].data();
        std::vector<uint8_t>& marks = loadedMarks[size_t(c >> 1)];
        constexpr qint64 kRunRows = qint64(kBlockRows) * 16;
        Cell first{};
        bool plain = rows == 0;
        bool skipped = false;
        qint64 runFrom = -1; // the first row of the run read last
        qint64 consumed = 0; // rows of the column read so far
        for (qint64 from = 0; from < cells && !plain; from += kRunRows) {
            const qint64 count = std::min(kRunRows, cells - from);
            run.resize(qsizetype(count * kCellBytes));
            if (f.read(run.data(), run.size()) != run.size())
                return false;
            runFrom = from;
            consumed = from + count;
            if (from == 0) {
                std::memcpy(first.data(), run.constData() + kCellBytes, kCellBytes);
                plain = isEmptyCell(first.data());
            }
            for (qint64 block = 0; block < count && !plain; block += kBlockRows) {
                bool own = false;
                for (qint64 i = block; i < std::min(count, block + kBlockRows) && !plain; ++i) {
                    const char* cell = run.constData() + i * kCellBytes;
                    if (from + i == 0)
                        own = own || !isEmptyCell(cell);
                    else if (isEmptyCell(cell))
                        plain = true;
                    else if (std::memcmp(cell, first.data(), kCellBytes) != 0)
                        own = true;
                }
                if (own) {
                    std::memcpy(slot + (from + block) * kCellBytes, run.constData() + block * kCellBytes,
                                size_t(std::min(count - block, qint64(kBlockRows)) * kCellBytes));
                    marks[size_t((from + block) / kBlockRows)] = 1;
                } else {
                    skipped = true;
                }
            }
        }
        if (plain) {
            // The column is stored as it stands, read on forward: every block of the runs before
            // that was not kept held the first row's text in all its rows but row 0 (unset).
            const qint64 decided = std::max<qint64>(runFrom, 0);
            for (qint64 block = 0; block < decided; block += kBlockRows) {
                if (marks[size_t(block / kBlockRows)])
                    continue;
                for (qint64 row = std::max<qint64>(block, 1); row < std::min(decided, block + kBlockRows); ++row)
                    std::memcpy(slot + row * kCellBytes, first.data(), kCellBytes);
            }
            if (runFrom >= 0)
                std::memcpy(slot + runFrom * kCellBytes, run.constData(), size_t(run.size()));
            const qint64 rest = (cells - consumed) * kCellBytes;
            if (f.read(slot + consumed * kCellBytes, rest) != rest)
                return false;
            std::fill(marks.begin(), marks.end(), 1);
        } else if (skipped) {
            loadedCommon[size_t(c)] = std::make_unique<CommonCells>();
            loadedCommon[size_t(c)]->cell = first;
            loadedCommon[size_t(c)]->rows = {{1, rows}};
        }
    }
    // Tables saved by any session, with "." or with ",": the cells take the user's mark.
    cellsToUserMark(loaded.data(), rows, cols);
    // The numbers of the value columns as their cells read, handed over with the table as a
    // loader's are: the graph takes them instead of reading the cells again.
    datafiles::LoadedNumbers numbers =
        withNumbers ? valueColumnNumbers(loaded.data(), rows, cols) : datafiles::LoadedNumbers();
    m_maxRows = rows;
    m_maxCols = cols;
    ReleaseNumbers();
    m_common = std::move(loadedCommon);
    m_wide.clear();
    m_wideCount = 0;
    m_slotCount = size_t(cols) + 1;
    m_cells = std::move(loaded);
    m_oddCells = std::move(loadedOdd);
    m_ownBlocks = std::move(loadedMarks);
    AdoptLoadedNumbers(std::move(numbers));
    return true;
}

datafiles::LoadedNumbers clsStorage::valueColumnNumbers(const char* evenCells, int32_t rows, int32_t cols,
                                                       const std::vector<datafiles::WideColumn>* wide)
{
    constexpr int32_t kRun = 16384;
    const int32_t channels = cols / 2;
    datafiles::LoadedNumbers numbers(channels, rows, kRun, platform::userLocale().decimalSeparator);
    const int32_t runs = int32_t((int64_t(rows) + kRun - 1) / kRun);
    const size_t columnBytes = (size_t(rows) + 1) * kCellBytes;
    platform::parallelFor(int(std::min<int64_t>(int64_t(channels) * runs, INT32_MAX)), [&](int piece) {
        const int32_t col = 2 * (piece / runs + 1);
        const int32_t first = (piece % runs) * kRun + 1;
        const int32_t last = std::min(rows, first + kRun - 1);
        datafiles::LoadedNumbers::Run run = numbers.run(col, first);
        const char* cell = evenCells + size_t(col >> 1) * columnBytes + size_t(first) * kCellBytes;
        const datafiles::WideColumn* kept = wide && size_t(col >> 1) < wide->size() ? &(*wide)[size_t(col >> 1)] : nullptr;
        for (int32_t row = first; row <= last; ++row, cell += kCellBytes) {
            if (kept && kept->find(row))
                run.keep();
            else
                run.add(NumberOfCell(cell));
        }
    });
    return numbers;
}

void clsStorage::AdoptNumbersOfCells()
{
    AdoptLoadedNumbers(valueColumnNumbers(m_cells.data(), m_maxRows, m_maxCols, &m_wide));
}

