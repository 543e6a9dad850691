// The data table's wide numbers as a file of their own (clsStorage::SaveWideNumbersTo and
// LoadWideNumbersFrom): each number by what it has beyond its cell's number.

#include "datafiles/clsStorage.h"

#include "datafiles/FittedNumber.h"
#include "datafiles/NumberText.h"
#include "platform/parallel/ParallelFor.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr char kWideMark[8] = {'P', 'W', 'W', 'I', 'D', 'E', '0', '2'};
// The form of an earlier program: per number its column and row, form and value.
constexpr char kWideEarlierMark[8] = {'P', 'W', 'W', 'I', 'D', 'E', '0', '1'};
constexpr int64_t kWideHeadBytes = 8 + 3 * 4;
constexpr int64_t kWideEarlierEntryBytes = 4 + 4 + 1 + 8;
constexpr int64_t kWideColumnHeadBytes = 4 + 4;
// A number at most: its row step (a varint of a 31-bit count), form, scale, width and rest; at
// least one byte each.
constexpr int64_t kWideMostNumberBytes = 5 + 1 + 1 + 1 + 8;
constexpr int64_t kWideLeastNumberBytes = 5;
// Numbers a run holds at most (its planes long enough to be compressed each on its own terms).
constexpr int32_t kWideRun = 65536;
// The scales: a number's last digit that many places below its cell's (0 .. kWideMostScale);
// a number by its binary places beyond its cell's number; a number written whole.
constexpr int kWideMostScale = 18;
constexpr uint8_t kWideBinary = 254;
constexpr uint8_t kWideWhole = 255;
constexpr uint64_t kWideMostDigits = 1000000000000000000ULL;
// Numbers encoded at a time (on several threads), at most: whole runs, as a column's runs are read
// from its first number.
constexpr size_t kWidePieceNumbers = size_t(kWideRun);

// The number a value cell shows: sign, digits and the place of its last digit (the number is
// +-digits x 10^last), its decimal mark (0 for none) and whether it is written with an exponent
// ("E"); false for a cell that shows no plain number.
struct WideCellDigits {
    bool negative = false;
    uint64_t digits = 0;
    int last = 0;
    char mark = 0;
    bool exponent = false;
};

bool wideCellDigits(const char* cell, WideCellDigits& out)
{
    const char* p = cell;
    const char* end = cell + 8;
    while (p < end && *p == ' ')
        ++p;
    while (end > p && (end[-1] == ' ' || end[-1] == 0))
        --end;
    WideCellDigits d;
    if (p < end && (*p == '-' || *p == '+'))
        d.negative = *p++ == '-';
    bool point = false;
    bool any = false;
    for (; p < end; ++p) {
        if (*p >= '0' && *p <= '9') {
            d.digits = d.digits * 10 + uint64_t(*p - '0');
            d.last -= point ? 1 : 0;
            any = true;
        } else if (!point && (*p == '.' || *p == ',')) {
            point = true;
            d.mark = *p;
        } else {
            break;
        }
    }
    if (!any)
        return false;
    if (p < end) {
        if (*p != 'E' && *p != 'e')
            return false;
        d.exponent = *p == 'E';
        ++p;
        const bool minus = p < end && *p == '-';
        if (p < end && (*p == '-' || *p == '+'))
            ++p;
        if (p == end)
            return false;
        int exponent = 0;
        for (; p < end; ++p) {
            if (*p < '0' || *p > '9')
                return false;
            exponent = exponent * 10 + (*p - '0');
        }
        d.last += minus ? -exponent : exponent;
    }
    out = d;
    return true;
}

// The cell's digits at a scale: digits x 10^scale, signed; false past kWideMostDigits.
bool wideCellAtScale(const WideCellDigits& cell, int scale, int64_t& out)
{
    if (scale < 0 || scale > kWideMostScale || cell.digits > kWideMostDigits / datafiles::kPowersOfTen[scale])
        return false;
    const auto digits = int64_t(cell.digits * datafiles::kPowersOfTen[scale]);
    out = cell.negative ? -digits : digits;
    return true;
}

uint64_t wideZigzag(int64_t n)
{
    return (uint64_t(n) << 1) ^ uint64_t(n >> 63);
}

int64_t wideUnzigzag(uint64_t n)
{
    return int64_t(n >> 1) ^ -int64_t(n & 1);
}

// Writes a varint at `out`; yields the byte after it.
char* putWideVarint(char* out, uint64_t n)
{
    while (n >= 0x80) {
        *out++ = char(uint8_t(n) | 0x80);
        n >>= 7;
    }
    *out++ = char(uint8_t(n));
    return out;
}

// The bytes a rest takes (1 .. 8).
uint8_t wideWidth(uint64_t rest)
{
    return uint8_t(std::max(1, (71 - std::countl_zero(rest)) / 8));
}

// The shortest text that reads back as a magnitude: its digits, their count and the place of
// the last one (magnitude ~ digits x 10^last).
struct WideShortest {
    uint64_t digits = 0;
    int count = 0;
    int last = 0;
};

WideShortest wideShortest(double magnitude)
{
    // The shortest scientific text of a positive finite number: "d[.ddd]e(+|-)xx".
    char text[32];
    const char* end = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific).ptr;
    WideShortest s;
    const char* p = text;
    s.digits = uint64_t(*p++ - '0');
    s.count = 1;
    if (*p == '.') {
        for (++p; *p != 'e'; ++p) {
            s.digits = s.digits * 10 + uint64_t(*p - '0');
            ++s.count;
        }
    }
    const bool minus = p[1] == '-';
    int exponent = 0;
    for (p += 2; p < end; ++p)
        exponent = exponent * 10 + (*p - '0');
    s.last = (minus ? -exponent : exponent) - (s.count - 1);
    return s;
}

// The form a number's text most likely had: that of its shortest text, in the exponent form
// where its cell is (an exponent written "E"), else in the fixed form. The file keeps a number's
// form as its difference from this one (mostly none).
uint8_t wideLikelyForm(const WideShortest& s, bool exponentCell)
{
    if (exponentCell)
        return clsStorage::WideForm(s.count - 1, true);
    return clsStorage::WideForm(-s.last, false);
}

uint8_t wideLikelyForm(const WideShortest& s, const char* cell)
{
    return wideLikelyForm(s, std::memchr(cell, 'E', 8) != nullptr);
}

// A number as the file keeps it: its scale, its rest and its form's difference from its likely
// form.
struct WideKept {
    uint8_t scale = kWideWhole;
    uint64_t rest = 0;
    uint8_t form = 0;
};

// The rest of a number against its cell's: by decimal digits (its shortest text's less the
// cell's, at the scale of its last digit) wherever the cell's digits reach that scale (read back
// with no search for its shortest digits, for about a byte more than binary places), else by
// binary places (its bits less those of the cell's number, both of one sign); the number whole
// where neither serves.
WideKept wideKeptOf(const clsStorage::WideNumber& number, const char* cell)
{
    const double value = number.value;
    WideKept kept;
    std::memcpy(&kept.rest, &value, sizeof value);
    kept.form = number.form;
    WideCellDigits digits;
    if (!std::isfinite(value) || value == 0.0 || !wideCellDigits(cell, digits) || digits.digits == 0 ||
        digits.negative != (value < 0))
        return kept;
    const WideShortest shortest = wideShortest(std::fabs(value));
    const auto form = uint8_t(number.form - wideLikelyForm(shortest, cell));
    const int scale = digits.last - shortest.last;
    int64_t cellDigitsAtScale = 0;
    if (wideCellAtScale(digits, scale, cellDigitsAtScale)) {
        kept = WideKept{uint8_t(scale),
                        wideZigzag((value < 0 ? -int64_t(shortest.digits) : int64_t(shortest.digits)) - cellDigitsAtScale),
                        form};
        return kept;
    }
    const double cellNumber = datafiles::DecimalNumber(digits.digits, digits.last);
    if (std::isfinite(cellNumber) && cellNumber != 0.0)
        kept = WideKept{kWideBinary, wideZigzag(std::bit_cast<int64_t>(std::fabs(value)) - std::bit_cast<int64_t>(cellNumber)), form};
    return kept;
}

// Reads a member's bytes in runs: the memory taken follows the bytes read.
class WideMemberBytes {
public:
    explicit WideMemberBytes(QIODevice& device) : m_device(device) {}
    bool bytes(char* out, qsizetype count)
    {
        while (count > 0) {
            if (m_at == m_run.size() && !refill())
                return false;
            const qsizetype n = std::min(count, m_run.size() - m_at);
            std::memcpy(out, m_run.constData() + m_at, size_t(n));
            m_at += n;
            out += n;
            count -= n;
        }
        return true;
    }
    bool byte(uint8_t& b)
    {
        if (m_at < m_run.size()) {
            b = uint8_t(m_run.constData()[m_at++]);
            return true;
        }
        return bytes(reinterpret_cast<char*>(&b), 1);
    }
    bool int32(int32_t& n)
    {
        char b[4];
        if (!bytes(b, 4))
            return false;
        n = qFromLittleEndian<int32_t>(b);
        return true;
    }
    // A varint of at most `most` bytes.
    bool varint(uint64_t& n, int most)
    {
        n = 0;
        for (int i = 0; i < most; ++i) {
            uint8_t b = 0;
            if (!byte(b))
                return false;
            n |= uint64_t(b & 0x7F) << (7 * i);
            if (!(b & 0x80))
                return true;
        }
        return false;
    }
    bool atEnd() { return m_at == m_run.size() && m_device.read(1).isEmpty(); }
    // The bytes taken so far.
    int64_t taken() const { return m_before + m_at; }

private:
    bool refill()
    {
        m_before += m_run.size();
        m_run = m_device.read(64 * 1024);
        m_at = 0;
        return !m_run.isEmpty();
    }
    QIODevice& m_device;
    QByteArray m_run;
    qsizetype m_at = 0;
    int64_t m_before = 0;
};

} // namespace

int64_t clsStorage::WideNumbersEarlierBytes(int64_t count)
{
    return kWideHeadBytes + std::max<int64_t>(count, 0) * kWideEarlierEntryBytes;
}

int64_t clsStorage::WideNumbersMostBytes(int64_t count, int64_t columns)
{
    count = std::max<int64_t>(count, 0);
    columns = std::clamp<int64_t>(columns, 0, count);
    return std::max(kWideHeadBytes + columns * kWideColumnHeadBytes + count * kWideMostNumberBytes,
                    WideNumbersEarlierBytes(count));
}

bool clsStorage::SaveWideNumbersTo(QIODevice& f) const
{
    QByteArray head(kWideHeadBytes, '\0');
    std::memcpy(head.data(), kWideMark, sizeof kWideMark);
    qToLittleEndian<int32_t>(m_maxRows, head.data() + 8);
    qToLittleEndian<int32_t>(m_maxCols, head.data() + 12);
    qToLittleEndian<int32_t>(int32_t(m_wideCount), head.data() + 16);
    bool ok = f.write(head) == head.size();
    // Pieces of whole runs of a column, encoded on several threads a batch at a time and written
    // in their order.
    struct Piece {
        size_t slot;
        size_t from;
        size_t count;
        int32_t lastRow; // the row of the column's number before the piece's first, 0 for none
        QByteArray bytes;
    };
    std::vector<Piece> pieces;
    const auto flush = [&] {
        platform::parallelFor(int(pieces.size()), [&](int i) {
            Piece& piece = pieces[size_t(i)];
            const datafiles::WideColumn& column = m_wide[piece.slot];
            const auto col = int32_t(2 * piece.slot);
            // The bytes are written in place, each number taking kWideMostNumberBytes at most.
            piece.bytes.resize(qsizetype(piece.count) * kWideMostNumberBytes);
            char* out = piece.bytes.data();
            std::vector<WideNumber> numbers;
            std::vector<WideKept> kept;
            std::vector<uint8_t> widths;
            int32_t lastRow = piece.lastRow;
            for (size_t run = piece.from; run < piece.from + piece.count; run += kWideRun) {
                const size_t end = std::min(piece.from + piece.count, run + kWideRun);
                numbers.clear();
                column.forEachFrom(run, end - run, [&](const WideNumber& n) { numbers.push_back(n); });
                kept.clear();
                widths.clear();
                for (const WideNumber& n : numbers) {
                    kept.push_back(wideKeptOf(n, cellAt(col, n.row)));
                    widths.push_back(kept.back().scale == kWideWhole ? 8 : wideWidth(kept.back().rest));
                }
                for (const WideNumber& n : numbers) {
                    out = putWideVarint(out, uint64_t(n.row - lastRow));
                    lastRow = n.row;
                }
                for (const WideKept& k : kept)
                    *out++ = char(k.form);
                for (const WideKept& k : kept)
                    *out++ = char(k.scale);
                out = std::copy(widths.begin(), widths.end(), out);
                // The rests' bytes by place: the first bytes of all, then the second of those that
                // have one, and so on (the places of like rests alike for the compressor).
                for (int place = 0; place < 8; ++place) {
                    for (size_t i = 0; i < kept.size(); ++i) {
                        if (widths[i] > place)
                            *out++ = char(uint8_t(kept[i].rest >> (8 * place)));
                    }
                }
            }
            piece.bytes.resize(out - piece.bytes.constData());
        });
        for (const Piece& piece : pieces)
            ok = ok && f.write(piece.bytes) == piece.bytes.size();
        pieces.clear();
    };
    const size_t batch = size_t(platform::hardwareThreads()) * 2;
    for (size_t slot = 1; ok && slot < m_wide.size(); ++slot) {
        const datafiles::WideColumn& numbers = m_wide[slot];
        if (numbers.empty())
            continue;
        flush();
        char columnHead[kWideColumnHeadBytes];
        qToLittleEndian<int32_t>(int32_t(2 * slot), columnHead);
        qToLittleEndian<int32_t>(int32_t(numbers.count()), columnHead + 4);
        ok = ok && f.write(columnHead, kWideColumnHeadBytes) == kWideColumnHeadBytes;
        // Each piece starts where the one before ends: the row of that one's last number.
        int32_t lastRow = 0;
        for (size_t from = 0; from < numbers.count(); from += kWidePieceNumbers) {
            pieces.push_back(Piece{slot, from, std::min(kWidePieceNumbers, numbers.count() - from), lastRow, {}});
            numbers.forEachFrom(from + pieces.back().count - 1, 1, [&](const WideNumber& n) { lastRow = n.row; });
            if (pieces.size() == batch)
                flush();
        }
    }
    flush();
    return ok;
}

bool clsStorage::LoadWideNumbersFrom(QIODevice& f)
{
    const QByteArray head = f.read(kWideHeadBytes);
    if (head.size() != kWideHeadBytes)
        return false;
    const bool earlier = std::memcmp(head.constData(), kWideEarlierMark, sizeof kWideEarlierMark) == 0;
    if (!earlier && std::memcmp(head.constData(), kWideMark, sizeof kWideMark) != 0)
        return false;
    const int32_t rows = qFromLittleEndian<int32_t>(head.constData() + 8);
    const int32_t cols = qFromLittleEndian<int32_t>(head.constData() + 12);
    const int32_t count = qFromLittleEndian<int32_t>(head.constData() + 16);
    // The count is held against the table's value cells, and against the bytes the device says it
    // holds, before a number is read.
    if (rows != m_maxRows || cols != m_maxCols || count < 0 || int64_t(count) > int64_t(rows) * (cols / 2))
        return false;
    const int64_t least = kWideHeadBytes + (count > 0 ? kWideColumnHeadBytes : 0) + int64_t(count) * kWideLeastNumberBytes;
    const bool sized = !f.isSequential();
    if (sized && (earlier ? f.size() != WideNumbersEarlierBytes(count)
                          : f.size() < least || f.size() > WideNumbersMostBytes(count, cols / 2)))
        return false;

    std::vector<datafiles::WideColumn> wide(size_t(cols / 2) + 1);
    WideMemberBytes in(f);
    // Each number is held to its cell as it comes.
    const auto keep = [&](int32_t col, int32_t row, uint8_t form, double value,
                          const datafiles::SignificantDigits* digits) {
        return wideNumberOfCell(cellAt(col, row), value, digits) && wide[size_t(col >> 1)].set(row, value, form, rows);
    };
    if (earlier) {
        int32_t lastCol = 0;
        int32_t lastRow = 0;
        for (int64_t done = 0; done < count; ++done) {
            char entry[kWideEarlierEntryBytes];
            if (!in.bytes(entry, kWideEarlierEntryBytes))
                return false;
            const int32_t col = qFromLittleEndian<int32_t>(entry);
            const int32_t row = qFromLittleEndian<int32_t>(entry + 4);
            const bool inOrder = col > lastCol || (col == lastCol && row > lastRow);
            if (!inOrder || col < 2 || (col & 1) || col > cols || row < 1 || row > rows ||
                !keep(col, row, uint8_t(entry[8]), qFromLittleEndian<double>(entry + 9), nullptr))
                return false;
            lastCol = col;
            lastRow = row;
        }
    } else {
        int32_t lastCol = 0;
        int64_t done = 0;
        std::vector<int32_t> runRows;
        std::vector<uint8_t> forms;
        std::vector<uint8_t> scales;
        std::vector<uint8_t> widths;
        std::vector<uint64_t> rests;
        std::vector<uint8_t> plane;
        const char mark = UserDecimalMark();
        while (done < count) {
            int32_t col = 0;
            int32_t numbers = 0;
            if (!in.int32(col) || !in.int32(numbers))
                return false;
            // A column's count: within its rows, the numbers stated, and (the device's size
            // known) the bytes left, before its list takes room for them.
            if (col <= lastCol || col < 2 || (col & 1) || col > cols || numbers < 1 || numbers > rows ||
                numbers > count - done ||
                (sized && int64_t(numbers) * kWideLeastNumberBytes > f.size() - kWideHeadBytes - in.taken()))
                return false;
            lastCol = col;
            datafiles::WideColumn& list = wide[size_t(col >> 1)];
            int32_t row = 0;
            for (int32_t first = 0; first < numbers; first += kWideRun) {
                const auto length = size_t(std::min(kWideRun, numbers - first));
                runRows.resize(length);
                forms.resize(length);
                scales.resize(length);
                widths.resize(length);
                rests.assign(length, 0);
                for (int32_t& at : runRows) {
                    uint64_t step = 0;
                    if (!in.varint(step, 5) || step < 1 || step > uint64_t(rows - row))
                        return false;
                    row += int32_t(step);
                    at = row;
                }
                if (!in.bytes(reinterpret_cast<char*>(forms.data()), qsizetype(length)) ||
                    !in.bytes(reinterpret_cast<char*>(scales.data()), qsizetype(length)) ||
                    !in.bytes(reinterpret_cast<char*>(widths.data()), qsizetype(length)))
                    return false;
                for (size_t i = 0; i < length; ++i) {
                    const uint8_t scale = scales[i];
                    if (widths[i] < 1 || widths[i] > 8 || (scale > kWideMostScale && scale < kWideBinary) ||
                        (scale == kWideWhole && widths[i] != 8))
                        return false;
                }
                // The rests' bytes a place at a time, each place's bytes read at once: as many as
                // there are rests that wide.
                std::array<size_t, 9> ofWidth{};
                for (size_t i = 0; i < length; ++i)
                    ++ofWidth[widths[i]];
                size_t wider = length;
                for (uint8_t place = 0; place < 8 && wider > 0; ++place) {
                    wider -= ofWidth[place];
                    plane.resize(wider);
                    if (!in.bytes(reinterpret_cast<char*>(plane.data()), qsizetype(wider)))
                        return false;
                    const uint8_t* byte = plane.data();
                    for (size_t i = 0; i < length; ++i) {
                        if (widths[i] > place)
                            rests[i] |= uint64_t(*byte++) << (8 * place);
                    }
                }
                const char* cells = slotData(col);
                for (size_t i = 0; i < length; ++i) {
                    const int32_t at = runRows[i];
                    const uint8_t scale = scales[i];
                    const char* cell = cells + qsizetype(at) * kCellBytes;
                    if (scale == kWideWhole) {
                        if (!keep(col, at, forms[i], std::bit_cast<double>(rests[i]), nullptr))
                            return false;
                        continue;
                    }
                    WideCellDigits shown;
                    if (!wideCellDigits(cell, shown) || shown.digits == 0)
                        return false;
                    // The number: the cell's number's bits and the rest (a finite number of the
                    // cell's sign), or its digits, the cell's at the scale and the rest.
                    WideShortest shortest;
                    double magnitude = 0.0;
                    bool negative = shown.negative;
                    if (scale == kWideBinary) {
                        const double cellNumber = datafiles::DecimalNumber(shown.digits, shown.last);
                        const __int128 bits = __int128(std::bit_cast<int64_t>(cellNumber)) + wideUnzigzag(rests[i]);
                        if (!std::isfinite(cellNumber) || bits <= 0 || bits >= 0x7FF0000000000000LL)
                            return false;
                        magnitude = std::bit_cast<double>(int64_t(bits));
                        shortest = wideShortest(magnitude);
                    } else {
                        int64_t base = 0;
                        if (!wideCellAtScale(shown, scale, base))
                            return false;
                        const __int128 sum = __int128(base) + wideUnzigzag(rests[i]);
                        if (sum == 0 || sum > __int128(kWideMostDigits) || sum < -__int128(kWideMostDigits))
                            return false;
                        negative = sum < 0;
                        shortest.digits = uint64_t(negative ? -sum : sum);
                        shortest.last = shown.last - scale;
                        shortest.count = datafiles::DigitCount(shortest.digits);
                        magnitude = datafiles::DecimalNumber(shortest.digits, shortest.last);
                    }
                    const datafiles::SignificantDigits digits =
                        datafiles::SignificantDigitsOfRead(shortest.digits, shortest.last, magnitude);
                    const auto form = uint8_t(forms[i] + wideLikelyForm(shortest, shown.exponent));
                    const double value = negative ? -magnitude : magnitude;
                    // The one rule of wideNumberOfCell: a cell made of the number is a plain
                    // number, which reads as the cell's digits say where its mark is the user's.
                    if (!std::isfinite(value) || !cellMadeOf(cell, value, digits, mark))
                        return false;
                    if (mark != 0 && (shown.mark == 0 || shown.mark == mark)) {
                        const double shownNumber = datafiles::DecimalNumber(shown.digits, shown.last);
                        if ((shown.negative ? -shownNumber : shownNumber) == value)
                            return false;
                    } else if (!wideNumberOfCell(cell, value, &digits)) {
                        return false;
                    }
                    list.set(at, value, form, rows);
                }
            }
            done += numbers;
        }
    }
    if (!in.atEnd())
        return false;
    m_wide = std::move(wide);
    m_wideCount = size_t(count);
    // The columns' numbers are made again with them (a table read without its numbers has none
    // yet: AdoptNumbersOfCells makes them with these).
    for (size_t slot = 1; slot < m_wide.size(); ++slot) {
        if (!m_wide[slot].empty())
            numbersChanged(int32_t(2 * slot));
    }
    return true;
}
