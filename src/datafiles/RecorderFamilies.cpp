#include "datafiles/RecorderFamilies.h"
#include "datafiles/TrendSlot.h"

#include "datafiles/CodeCells.h"
#include "datafiles/DnSeriesFile.h"
#include "datafiles/SampleCodes.h"
#include "datafiles/WindowTables.h"
#include "datafiles/YqLayoutFile.h"
#include "datafiles/ZpSeriesFile.h"
#include "datafiles/clsStorage.h"
#include "platform/locale/LocaleInfo.h"
#include "platform/parallel/ParallelFor.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace datafiles {

int32_t WholeRecords(int64_t fileLength, int64_t dataOffset, int64_t recordSize, int64_t limit)
{
    if (recordSize <= 0 || dataOffset < 0 || fileLength <= dataOffset || limit <= 0)
        return 0;
    return int32_t(std::min<int64_t>({(fileLength - dataOffset) / recordSize, limit, INT32_MAX}));
}

QString AlarmLevelsText(unsigned bits)
{
    QString text;
    for (int level = 0; level < 4; ++level)
        text += (bits >> level) & 1 ? u'9' : u'0';
    return text;
}

std::optional<FamilyHeader> ReadFamilyHeader(HeaderFields& file, HeaderKind kind, std::optional<int32_t> dataTypeBefore)
{
    switch (kind) {
    case HeaderKindDN: return ReadDnHeader(file);
    case HeaderKindYQ: return ReadYqHeader(file);
    case HeaderKindZP6:
    case HeaderKindZP12: return ReadZpHeader(file, kind, dataTypeBefore);
    default: return std::nullopt;
    }
}

namespace {

// The decimals of the columns whose values are 16-bit codes with decimals (DN, YQ): 0..4.
void checkDecimals(const FamilyHeader& header)
{
    if (header.kind == HeaderKindDN || (header.kind == HeaderKindYQ && !header.floatSamples))
        for (const FamilyColumn& col : header.columns)
            CheckIndex(col.decimals, 0, 4);
}

} // namespace

bool FamilyColumnFormsSet(const FamilyHeader& header, int slot, int32_t channelOffset)
{
    checkDecimals(header);
    FileHeader& info = Slot(slot).gFileHeader;
    bool anyExponent = false;
    for (int32_t c = 1; c <= header.columnCount(); ++c) {
        const FamilyColumn& col = header.columns[size_t(c - 1)];
        anyExponent = anyExponent || col.exponent;
        const int64_t entry = int64_t(channelOffset) + c;
        if (entry <= kChannelEntries)
            info[entry].FormatKind = int16_t(col.exponent ? 3 : 0);
    }
    return anyExponent;
}

namespace {

using Cell = clsStorage::Cell;

// The cells of float sample words, by word, in a small table of the words met last; a file of
// fewer samples than the table's size gets a table of its size.
class FloatCells {
public:
    explicit FloatCells(int64_t samples)
    {
        while (m_bits < kMaxBits && (int64_t(1) << m_bits) < samples)
            ++m_bits;
        // Every slot starts as the cell of one word, so that a lookup of that word is right too.
        m_words.assign(size_t(1) << m_bits, kNone);
        m_cells.assign(size_t(1) << m_bits, Cell{});
        m_numbers.assign(size_t(1) << m_bits, 0.0);
        m_forms.assign(size_t(1) << m_bits, kNoForm);
        make(0, kNone);
        std::fill(m_cells.begin(), m_cells.end(), m_cells[0]);
        std::fill(m_numbers.begin(), m_numbers.end(), m_numbers[0]);
        std::fill(m_forms.begin(), m_forms.end(), m_forms[0]);
    }
    // The cell of a word, and what it reads as; `wide` tells whether that is a number longer
    // than the cell (kept beside it, of form `form`).
    const Cell& of(uint32_t word, double& number, uint8_t& form, bool& wide)
    {
        const size_t slot = size_t((word * 0x9E3779B1u) >> (32 - m_bits));
        if (m_words[slot] != word) {
            m_words[slot] = word;
            make(slot, word);
        }
        number = m_numbers[slot];
        wide = m_forms[slot] != kNoForm;
        form = uint8_t(m_forms[slot]);
        return m_cells[slot];
    }

private:
    void make(size_t slot, uint32_t word)
    {
        const clsStorage::ValueCell made = clsStorage::MakeValueCell(SentinelToStatusText(MsbinToSingle(word)));
        m_cells[slot] = made.cell;
        m_numbers[slot] = made.number;
        m_forms[slot] = made.wide ? int16_t(made.form) : kNoForm;
    }

    static constexpr int kMaxBits = 15;
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    static constexpr int16_t kNoForm = -1;
    int m_bits = 4;
    std::vector<uint32_t> m_words;
    std::vector<Cell> m_cells;
    std::vector<double> m_numbers;
    std::vector<int16_t> m_forms;
};

// The tables of float cells of one load: a piece of rows takes one, and gives it back for the
// next piece, so that the words met stay known across the whole file.
class FloatCellsPool {
public:
    explicit FloatCellsPool(int64_t samples) : m_samples(samples) {}
    std::unique_ptr<FloatCells> take()
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        if (m_free.empty())
            return std::make_unique<FloatCells>(m_samples);
        std::unique_ptr<FloatCells> cells = std::move(m_free.back());
        m_free.pop_back();
        return cells;
    }
    void give(std::unique_ptr<FloatCells> cells)
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_free.push_back(std::move(cells));
    }

private:
    const int64_t m_samples;
    std::mutex m_lock;
    std::vector<std::unique_ptr<FloatCells>> m_free;
};

} // namespace

void FamilySamplesToTable(const HeaderFields& file, const FamilyHeader& header, int slot, clsStorage& table,
                          int32_t firstRow, int32_t channelOffset, const std::function<void(int32_t)>& progress)
{
    const ByteReader& b = file.mFileBytes;
    if (header.sampleCount <= 0 || !b.contains(header.dataOffset, header.recordSize * header.sampleCount))
        return;
    checkDecimals(header);
    const uint8_t* data = reinterpret_cast<const uint8_t*>(b.bytes().constData());
    const auto be16 = [data](int64_t pos) { return uint16_t(data[pos] << 8 | data[pos + 1]); };
    const auto le16 = [data](int64_t pos) { return uint16_t(data[pos] | data[pos + 1] << 8); };
    const auto le32 = [&](int64_t pos) { return uint32_t(le16(pos)) | uint32_t(le16(pos + 2)) << 16; };
    const int32_t columns = header.columnCount();
    // The cells are written from several threads: no numbers of the table are kept meanwhile.
    table.ReleaseNumbers();
    const bool floats = header.kind == HeaderKindYQ && header.floatSamples;

    std::array<Cell, 16> alarmCells;
    for (unsigned bits = 0; bits < 16; ++bits)
        alarmCells[bits] = clsStorage::MakeCell(AlarmLevelsText(bits));
    // Codes with decimals 0..4 (DN, YQ), exponent codes and the scaled codes of each column (ZP):
    // the cache each column's codes go to, and the code of a sample.
    std::array<CodeCells, 5> byDecimals;
    CodeCells exponentCells;
    std::vector<CodeCells> byColumn(size_t(columns) + 1);
    // Columns of one span show a code by the same text: they share the first such column's cells.
    std::vector<int32_t> spanColumn(size_t(columns) + 1);
    for (int32_t c = 1; c <= columns; ++c) {
        spanColumn[size_t(c)] = c;
        if (c > kChannelEntries)
            continue;
        const CodeSpanEntry& span = Slot(slot).gCodeSpan[c];
        for (int32_t k = 1; k < c; ++k) {
            const CodeSpanEntry& other = Slot(slot).gCodeSpan[k];
            if (span.SpanLow == other.SpanLow && span.SpanHigh == other.SpanHigh) {
                spanColumn[size_t(c)] = k;
                break;
            }
        }
    }
    const auto cacheOf = [&](int32_t c) -> CodeCells& {
        const FamilyColumn& col = header.columns[size_t(c - 1)];
        if (header.kind == HeaderKindDN || header.kind == HeaderKindYQ)
            return byDecimals[size_t(col.decimals)];
        return col.exponent ? exponentCells : byColumn[size_t(spanColumn[size_t(c)])];
    };
    const auto codeAt = [&](int64_t record, int32_t c) {
        const int64_t q = record + header.columns[size_t(c - 1)].value;
        return header.kind == HeaderKindDN ? be16(q) : le16(q);
    };

    // A small file is read on this thread: handing its few pieces to the pool costs more than
    // they take.
    constexpr int64_t kManyCells = 1 << 18;
    const int threads = int64_t(header.sampleCount) * columns < kManyCells ? 1 : platform::hardwareThreads();

    // The cells of every code met, made once, column caches side by side.
    if (!floats) {
        for (int32_t s = 1; s <= header.sampleCount; ++s) {
            const int64_t record = header.recordAt(s);
            for (int32_t c = 1; c <= columns; ++c)
                cacheOf(c).need(codeAt(record, c));
        }
        std::vector<std::function<void()>> makers;
        for (int d = 0; d < 5; ++d)
            makers.emplace_back([&, d] { byDecimals[size_t(d)].make([d](uint16_t code) { return ValueCodeToText(int16_t(code), d); }); });
        makers.emplace_back([&] { exponentCells.make([](uint16_t code) { return ValueCodeStatusText(int16_t(code)); }); });
        for (int32_t c = 1; c <= columns; ++c)
            makers.emplace_back([&, c] {
                if (!byColumn[size_t(c)].empty())
                    byColumn[size_t(c)].make([text = ChannelStatusTexts(c, slot)](uint16_t code) { return text(int16_t(code)); });
            });
        platform::parallelFor(int(makers.size()), [&](int i) { makers[size_t(i)](); }, threads);
    }

    FloatCellsPool floatCells(floats ? int64_t(header.sampleCount) * columns : 0);

    // Samples without alarms are the rule: that text is each alarm column's common cell.
    for (int32_t c = 1; c <= columns; ++c)
        table.SetCommonCell(2 * (c + channelOffset) - 1, alarmCells[0], firstRow + 1, firstRow + header.sampleCount);

    // The rows, in runs that several threads share; the caller hears the progress between runs.
    constexpr int32_t kRun = 8192;
    constexpr int32_t kPiece = 1024;
    // A file that fills the whole table hands the numbers of its cells over with them.
    LoadedNumbers numbers = table.NumbersToLoad(firstRow, channelOffset, header.sampleCount, columns, kPiece);
    const bool whole = !numbers.empty();
    // Numbers longer than their cells each piece met: the table takes them once the piece's
    // run is written (its cells are written on several threads, its wide numbers on this one).
    std::vector<std::vector<clsStorage::WideCell>> wideCells(size_t(kRun / kPiece) + 1);
    for (int32_t first = 1; first <= header.sampleCount; first += kRun) {
        const int32_t last = std::min(header.sampleCount, first + kRun - 1);
        platform::parallelFor((last - first) / kPiece + 1, [&](int piece) {
            const int32_t from = first + piece * kPiece;
            const int32_t to = std::min(last, from + kPiece - 1);
            std::vector<LoadedNumbers::Run> runs = numbers.runs(columns, from);
            std::vector<clsStorage::WideCell>& wide = wideCells[size_t(piece)];
            // Float samples: the cells of the words met before, by word (recorded values repeat).
            std::unique_ptr<FloatCells> recent = floats ? floatCells.take() : nullptr;
            for (int32_t s = from; s <= to; ++s) {
                const int64_t record = header.recordAt(s);
                const int32_t row = firstRow + s;
                for (int32_t c = 1; c <= columns; ++c) {
                    const FamilyColumn& col = header.columns[size_t(c - 1)];
                    unsigned alarm = 0;
                    if (header.kind == HeaderKindDN) {
                        for (int level = 0; level < 4; ++level)
                            if (col.alarmWords[size_t(level)] >= 0)
                                alarm |= ((be16(record + col.alarmWords[size_t(level)]) >> col.alarmBit) & 1u) << level;
                    } else if (header.kind == HeaderKindYQ) {
                        alarm = data[record + col.status + 1] & 0x0Fu;
                    }
                    table.FillCell(2 * (c + channelOffset) - 1, row, alarmCells[alarm]);
                    double number = 0.0;
                    uint8_t form = 0;
                    bool wideNumber = false;
                    const int32_t valueCol = 2 * (c + channelOffset);
                    if (floats) {
                        table.FillCell(valueCol, row, recent->of(le32(record + col.value), number, form, wideNumber));
                    } else {
                        const uint16_t code = codeAt(record, c);
                        const CodeCells& cache = cacheOf(c);
                        table.FillCell(valueCol, row, cache.at(code));
                        number = cache.number(code);
                        wideNumber = cache.wide(code, form);
                    }
                    if (wideNumber)
                        wide.push_back({valueCol, row, number, form});
                    if (whole)
                        runs[size_t(c - 1)].add(number);
                }
            }
            if (recent)
                floatCells.give(std::move(recent));
        }, threads);
        table.TakeWideCells(wideCells);
        if (progress)
            progress(last);
    }
    if (whole)
        table.AdoptLoadedNumbers(std::move(numbers));
}

LayoutHeader ReadLayoutHeader(HeaderFields& file, HeaderKind kind, const LayoutHeader& before)
{
    LayoutHeader header;
    if (kind == HeaderKindDN)
        DnHeaderRecordClear();
    if (kind == HeaderKindQV) {
        QvRefusal refusal;
        header.qv = ReadQvHeader(file, refusal);
    } else {
        const std::optional<int32_t> dataTypeBefore =
            before.family ? std::optional<int32_t>(before.family->dataType) : std::nullopt;
        header.family = ReadFamilyHeader(file, kind, dataTypeBefore);
    }
    return header;
}

} // namespace datafiles
