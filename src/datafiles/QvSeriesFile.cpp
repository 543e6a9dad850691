/*
 * Turns the bytes of a QV recorder file into a header, table cells, comment rows, pen strokes and
 * file properties. ReadQvHeader has to run first: it settles the offsets that differ by model and
 * refuses or cuts the counts that the other functions loop over without checking again.
 * QvColumnFormsSet then gives each value column its number form, and QvSamplesToTable uses that
 * form to pick a cache of ready-made cells, looked up by 16-bit code. A small file fills the
 * caches while its rows are written; a large one fills them beforehand, so that several threads
 * can share them.
 */
#include "datafiles/QvSeriesFile.h"
#include "datafiles/TrendSlot.h"

#include "datafiles/SampleCodes.h"
#include "datafiles/Sec2000.h"
#include "datafiles/WindowTables.h"
#include "datafiles/clsStorage.h"
#include "foundation/Language.h"
#include "foundation/SmallModules.h"
#include "platform/locale/LocaleInfo.h"
#include "platform/parallel/ParallelFor.h"

#include <algorithm>
#include <array>
#include <functional>
#include <utility>
#include <limits>
#include <memory>

namespace datafiles {

namespace {

// An unsigned 32-bit field that fits a signed 32-bit value.
std::optional<int32_t> fieldU32(const ByteReader& b, int64_t pos)
{
    const auto v = b.u32le(pos);
    // A field past the end of the file and one above 2,147,483,647 both come back empty, so a
    // caller has one test for either and can go on in signed arithmetic.
    if (!v || *v > uint32_t(std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    return int32_t(*v);
}

// A 32-bit field taken as a 16-bit integer; 0 when it does not fit.
int16_t asInt16(std::optional<uint32_t> v, int64_t factor = 1)
{
    if (!v)
        return 0;
    // Multiplied in 64 bits so that a large field cannot wrap into range: with factor 100, 327
    // gives 32700, while 328 gives 32800, which does not fit and becomes 0.
    const int64_t x = int64_t(*v) * factor;
    return x <= std::numeric_limits<int16_t>::max() ? int16_t(x) : int16_t(0);
}

// How many whole items of `size` bytes from pos lie inside the file, at most `count`.
int32_t wholeItems(const ByteReader& b, int64_t pos, int64_t size, int32_t count)
{
    // A block that starts at or past the end holds nothing; this also keeps the subtraction below
    // positive.
    if (count <= 0 || size <= 0 || pos < 0 || pos >= b.end())
        return 0;
    // A partly present last item is dropped: with 100 bytes left and items of 14, a count of 10
    // becomes 7.
    return int32_t(std::min<int64_t>(count, (b.end() - pos) / size));
}

} // namespace

QString DateTimeText(vb::Date date)
{
    return vb::Format(date, QString());
}

std::optional<QvHeader> ReadQvHeader(const HeaderFields& file, QvRefusal& refusal)
{
    // Set before any check, so that each early return without a header already carries this
    // reason.
    refusal = QvRefusal::Layout;
    const ByteReader& b = file.mFileBytes;
    QvHeader h;
    h.code = file.mHeaderCode;
    if (h.code.size() < 4)
        return std::nullopt;
    h.model = h.code.left(3);
    // These models state the size of a comment record at offset 24; for the others it is taken as
    // 44 below.
    const bool named = h.model == u"QV1" || h.model == u"QV2" || h.model == u"VU3" || h.model == u"Q2S"
                       || h.model == u"Q3S";
    // The two models with the larger header, whose decimals table, device key and batch header lie
    // further on. The pen block does not follow this split: it moves for Q2S alone.
    const bool wide = h.model == u"VU3" || h.model == u"Q3S";
    h.tables = QvTableBasesOf(h.code);
    h.decimalsTable = wide ? 2396 : 1892;
    const int32_t deviceKeyAt = wide ? 2508 : 1980;
    const int32_t penAt = h.model == u"Q2S" ? 2000 : 2528;
    h.batchHeader = wide ? 2576 : 2048;

    const auto dataOffset = fieldU32(b, 4);
    const auto channels = fieldU32(b, 8);
    const auto dataType = fieldU32(b, 12);
    const auto recordSize = fieldU32(b, 16);
    const auto samples = fieldU32(b, 20);
    const auto commentSize = named ? fieldU32(b, 24) : std::optional<int32_t>(44);
    const auto comments = fieldU32(b, 28);
    const auto start = b.u32le(32);
    const auto tenths = b.u8(36);
    const auto cycle = fieldU32(b, 40);
    // The interval in milliseconds is the cycle times 100 and must fit 32 bits: a cycle of
    // 21,474,836 passes, 21,474,837 is refused. A start time above the signed range is accepted,
    // since it is kept in 64 bits.
    if (!dataOffset || !channels || !dataType || !recordSize || !samples || !commentSize || !comments || !start
        || !tenths || !cycle || int64_t(*cycle) * 100 > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    h.dataOffset = *dataOffset;
    h.channelCount = *channels;
    h.dataType = *dataType;
    h.recordSize = *recordSize;
    h.commentSize = *commentSize;
    h.startSec2000 = int64_t(*start);
    h.start = Sec2000ToDate(h.startSec2000);
    // At most 255 x 100 = 25,500, so the cast cannot overflow.
    h.startMsec = int16_t(*tenths * 100);
    h.cycle = *cycle;
    h.intervalMs = *cycle * 100;
    h.deviceKey = vb::Trim(file.ReadFixedText(deviceKeyAt, 16));
    // Returned with a header, so a caller must look at `refusal` and not just at whether there is
    // a result; the counts of samples, comments and pens are not filled in. It also has to come
    // before the division by the channel count below.
    if (h.channelCount == 0) {
        refusal = QvRefusal::NoChannels;
        return h;
    }
    // Also keeps the later per-channel loops within the number of entries the channel tables have.
    if (h.channelCount > kChannelEntries)
        return std::nullopt;

    h.declaredSamples = *samples;
    // Dividing the bytes left by the bytes of one row avoids a product that could overflow: with 8
    // bytes a row and 100 bytes left, 12 samples pass and 13 are refused.
    h.declaredComments = *comments;
    // The samples the header declares must all lie inside the file: a file cut short (or one whose
    // count is larger than the file) is refused rather than shown with samples missing.
    if (h.dataOffset > b.end() || (b.end() - h.dataOffset) / (h.sampleWidth() * h.channelCount) < *samples)
        return std::nullopt;
    h.sampleCount = *samples;
    // Comment blocks and pen records that run past the end of the file are cut to the whole
    // records present.
    h.commentCount = h.commentSize >= 12 ? wholeItems(b, h.commentsAt(), h.commentSize, *comments) : 0;
    // The block counts as pen records only when its first word gives the record size read here,
    // 14; the word after it is the count. A missing word reads as 0, which means no pens.
    if (h.carriesPenRecords() && b.u16le(penAt).value_or(0) == 14) {
        // The declared count is kept beside the cut one, so that the two can be compared.
        h.declaredPens = b.u16le(penAt + 2).value_or(0);
        h.penCount = wholeItems(b, h.penRecordsAt(), 14, h.declaredPens);
    }
    refusal = QvRefusal::None;
    return h;
}

bool QvColumnFormsSet(const HeaderFields& file, const QvHeader& header, int slot, int32_t channelOffset,
                      QvColumnForms& forms)
{
    const int32_t columns = header.columnCount();
    // Indexed by column from 1, like the table; index 0 is unused.
    forms.exponent.assign(size_t(columns) + 1, 0);
    forms.decimals.assign(size_t(columns) + 1, 0);
    FileHeader& info = Slot(slot).gFileHeader;
    bool anyExponent = false;
    // Data of type 4 holds two values per channel, and both get the channel's form: channel 3 sets
    // columns 5 and 6.
    const int per = header.dataType == 4 ? 2 : 1;
    for (int32_t c = 1; c <= header.channelCount; ++c) {
        const uint8_t exponent = uint8_t(file.ReadByte(header.tables.color + 16 * int64_t(c - 1)));
        const int32_t decimals = file.ReadByte(header.decimalsTable + 2 * int64_t(c - 1));
        // The limits are the last indexes of valueCells (0..4) and exponentCells (0..3) in
        // QvSamplesToTable, which are picked by this number. Widening one means widening the
        // other.
        CheckIndex(decimals, 0, exponent == 0 ? 4 : 3);
        anyExponent = anyExponent || exponent != 0;
        for (int k = 0; k < per; ++k) {
            const int32_t column = per * (c - 1) + 1 + k;
            forms.exponent[size_t(column)] = exponent;
            forms.decimals[size_t(column)] = decimals;
            const int64_t entry = int64_t(channelOffset) + column;
            // A column beyond the slot's entries still has its form in `forms`; just the slot's
            // record of it is left out. There 0 stands for fixed point, and exponent form with d
            // decimals is d + 1, so 1..4.
            if (entry <= kChannelEntries)
                info[entry].FormatKind = int16_t(exponent == 0 ? 0 : decimals + 1);
        }
    }
    return anyExponent;
}

QString QvAlarmText(const ByteReader& bytes, int64_t pos)
{
    return DecodeAlarmByte(bytes, pos) + DecodeAlarmByte(bytes, pos + 1);
}

void QvSamplesToTable(const HeaderFields& file, const QvHeader& header, const QvColumnForms& forms,
                      clsStorage& table, int32_t firstRow, int32_t channelOffset,
                      const std::function<void(int32_t)>& progress)
{
    const ByteReader& b = file.mFileBytes;
    const char* data = b.bytes().constData();
    // Reads without a bounds check, relying on ReadQvHeader having refused a file whose declared
    // samples do not all lie inside it. The casts to uint8_t keep a byte above 127 from being
    // sign-extended.
    const auto word = [data](int64_t pos) { return uint16_t(uint8_t(data[pos]) | (uint8_t(data[pos + 1]) << 8)); };
    // A code gives the same cell every time: each cell is made once per load and then copied.
    using Cell = clsStorage::Cell;
    // The cells are made in blocks of 256 codes, each block taken when a code of it is first met
    // (a file meets few of the 65,536 codes; its cells are left uninitialised); a bit per code
    // tells which are made.
    constexpr int kBlockBits = 8;
    constexpr size_t kBlockCodes = size_t(1) << kBlockBits;
    struct CellCache {
        std::vector<std::unique_ptr<Cell[]>> blocks;
        std::unique_ptr<double[]> numbers; // what each code's cell reads as, once all are made
        std::vector<uint64_t> made;
        void prepare()
        {
            // Does its work once, so it may be called before each lookup. On the threads that
            // write rows it must find the cache already prepared, as it would otherwise change
            // shared state. The 1,024 words of 64 bits give one bit for each of the 65,536 codes.
            if (blocks.empty()) {
                blocks.resize((size_t(1) << 16) / kBlockCodes);
                made.assign(size_t(1) << 10, 0);
            }
        }
        const Cell* find(uint16_t code) const
        {
            // Code 0x1234 (4660) is bit 52 of word 72 in `made`, and cell 0x34 of block 0x12. The
            // bit has to be tested first: the block may not exist, or its cell may be
            // uninitialised.
            return (made[code >> 6] >> (code & 63) & 1) ? &blocks[code >> kBlockBits][code & (kBlockCodes - 1)] : nullptr;
        }
        const Cell& add(uint16_t code, const Cell& cell)
        {
            // Blocks stay where they are once made, so references handed out by find and add
            // remain valid while more cells are added.
            std::unique_ptr<Cell[]>& block = blocks[code >> kBlockBits];
            if (!block)
                block.reset(new Cell[kBlockCodes]);
            made[code >> 6] |= uint64_t(1) << (code & 63);
            return block[code & (kBlockCodes - 1)] = cell;
        }
        // The cell of a value's text; a number longer than the cell is kept by code too (the
        // table keeps it beside the cell, clsStorage::SetWideNumber).
        const Cell& addValue(uint16_t code, const QString& text)
        {
            const clsStorage::ValueCell made = clsStorage::MakeValueCell(text);
            if (made.wide) {
                // Both arrays are made together, so testing wideForms is enough to know that
                // wideValues exists. The forms are held as int16_t to leave -1 free beside the
                // whole range of uint8_t.
                if (!wideForms) {
                    wideForms.reset(new int16_t[size_t(1) << 16]);
                    std::fill_n(wideForms.get(), size_t(1) << 16, int16_t(-1));
                    wideValues.reset(new double[size_t(1) << 16]);
                }
                wideForms[code] = made.form;
                wideValues[code] = made.number;
            }
            return add(code, made.cell);
        }
        bool wide(uint16_t code, double& value, uint8_t& form) const
        {
            if (!wideForms || wideForms[code] < 0)
                return false;
            value = wideValues[code];
            form = uint8_t(wideForms[code]);
            return true;
        }
        // After every code's cell is made.
        void makeNumbers()
        {
            // Walks all 256 blocks without testing them, which is why each code must have been
            // added before.
            numbers.reset(new double[size_t(1) << 16]);
            for (size_t k = 0; k < blocks.size(); ++k)
                for (size_t i = 0; i < kBlockCodes; ++i)
                    numbers[k * kBlockCodes + i] = clsStorage::NumberOfCell(blocks[k][i]);
            // Replaces what the cell alone reads as by the full number for codes whose number is
            // longer than its cell.
            for (size_t code = 0; wideForms && code < (size_t(1) << 16); ++code) {
                if (wideForms[code] >= 0)
                    numbers[code] = wideValues[code];
            }
        }
        // Numbers longer than their cells, by code: their forms (-1 for none) and values; taken
        // when the first is met.
        std::unique_ptr<int16_t[]> wideForms;
        std::unique_ptr<double[]> wideValues;
    };
    // By decimals: fixed-point codes (0..4) and exponent-form words (0..3).
    std::array<CellCache, 5> valueCells;
    std::array<CellCache, 4> exponentCells;
    CellCache alarmCells;
    alarmCells.prepare();
    const auto alarmCell = [&](int64_t pos) -> const Cell& {
        const uint16_t code = word(pos);
        const Cell* made = alarmCells.find(code);
        return made ? *made : alarmCells.add(code, clsStorage::MakeCell(QvAlarmText(b, pos)));
    };
    // The form of the column, not the column itself, picks the cache, so columns with equal
    // decimals and form share their cells.
    const auto valueCache = [&](int32_t column) -> CellCache& {
        const int32_t d = forms.decimals[size_t(column)];
        return forms.exponent[size_t(column)] != 0 ? exponentCells[size_t(d)] : valueCells[size_t(d)];
    };
    const auto valueCell = [&](int64_t pos, int32_t column) -> const Cell& {
        const int32_t d = forms.decimals[size_t(column)];
        const bool exponent = forms.exponent[size_t(column)] != 0;
        CellCache& cache = valueCache(column);
        // On the row-writing threads this and the lookup below change nothing, because makeAll has
        // prepared and filled the cache by then. A column whose cache was skipped there would be
        // filled by several threads at once.
        cache.prepare();
        const uint16_t code = word(pos);
        const Cell* made = cache.find(code);
        return made ? *made
                    : cache.addValue(code, exponent ? StatusTextOfValue(b, pos, d) : ValueCodeToText(int16_t(code), d));
    };
    // Usable only after makeNumbers has run, thus only in the branch for large files.
    const auto valueNumber = [&](int64_t pos, int32_t column) { return valueCache(column).numbers[word(pos)]; };
    const int64_t w = header.sampleWidth();
    const bool pairs = header.dataType == 4;
    const int64_t q = header.dataOffset;
    // Most samples carry the alarm state of the first one (no alarm): it is each alarm
    // column's common cell.
    if (header.sampleCount > 0) {
        // Sample s goes to row firstRow + s, so the rows run from firstRow + 1 to this one.
        const int32_t lastRow = firstRow + header.sampleCount;
        for (int32_t c = 1; c <= header.channelCount; ++c) {
            const int64_t at = q + (c - 1) * w;
            if (pairs) {
                // Each value column takes two table columns, alarm then value. Without an offset,
                // channel 3 of paired data has value columns 5 and 6, hence alarms in table
                // columns 9 and 11 and values in 10 and 12.
                const int32_t col = 2 * c - 1;
                table.SetCommonCell(2 * (col + channelOffset) - 1, alarmCell(at + 4), firstRow + 1, lastRow);
                table.SetCommonCell(2 * (col + 1 + channelOffset) - 1, alarmCell(at + 4), firstRow + 1, lastRow);
            } else {
                table.SetCommonCell(2 * (c + channelOffset) - 1, alarmCell(at + 2), firstRow + 1, lastRow);
            }
        }
    }
    // One sample's cells; `put` is SetCell, or FillCell where several threads write; `number`
    // gets each value's column (from 1), the position of its code and its row.
    const auto sampleCells = [&](int32_t s, auto put, auto number) {
        const int32_t row = firstRow + s;
        int64_t at = header.dataOffset + int64_t(s - 1) * header.channelCount * w;
        for (int32_t c = 1; c <= header.channelCount; ++c, at += w) {
            if (pairs) {
                // A paired sample is two value words followed by one alarm word, which is written
                // beside both values.
                const Cell& alarm = alarmCell(at + 4);
                const int32_t col = 2 * c - 1;
                put(2 * (col + channelOffset) - 1, row, alarm);
                put(2 * (col + channelOffset), row, valueCell(at, col));
                put(2 * (col + 1 + channelOffset) - 1, row, alarm);
                put(2 * (col + 1 + channelOffset), row, valueCell(at + 2, col + 1));
                number(col, at, row);
                number(col + 1, at + 2, row);
            } else {
                put(2 * (c + channelOffset) - 1, row, alarmCell(at + 2));
                put(2 * (c + channelOffset), row, valueCell(at, c));
                number(c, at, row);
            }
        }
    };

    // A small file is read on this thread, each code's cell made when it is first met.
    constexpr int64_t kManyCells = 1 << 18;
    // Compares the number of values, not of rows: with 10 columns, 26,214 samples are read here
    // and 26,215 go the other way. Making all 65,536 cells per form pays only when there are many
    // values to look up.
    if (int64_t(header.sampleCount) * header.columnCount() < kManyCells) {
        for (int32_t s = 1; s <= header.sampleCount; ++s) {
            sampleCells(s, [&](int32_t col, int32_t row, const Cell& cell) { table.SetCell(col, row, cell); },
                        [&](int32_t column, int64_t pos, int32_t row) {
                            double value = 0.0;
                            uint8_t form = 0;
                            if (valueCache(column).wide(word(pos), value, form))
                                table.SetWideNumber(2 * (column + channelOffset), row, value, form);
                        });
            if (progress)
                progress(s);
        }
        return;
    }
    // A large one: the cells of every code of each kind of column are made first (side by side),
    // so that the lookups only read, and the rows are then written by several threads.
    std::vector<std::function<void()>> makers;
    // The makers run later and hold the cache by reference. Each one works on a cache of its own,
    // so they can allocate blocks and wide arrays side by side without a lock.
    const auto makeAll = [&makers](CellCache& cache, std::function<QString(uint16_t)> text, bool values = true) {
        cache.prepare();
        makers.emplace_back([&cache, text = std::move(text), values] {
            for (uint32_t code = 0; code < (uint32_t(1) << 16); ++code) {
                if (values)
                    cache.addValue(uint16_t(code), text(uint16_t(code)));
                else
                    cache.add(uint16_t(code), clsStorage::MakeCell(text(uint16_t(code))));
            }
            if (values)
                cache.makeNumbers();
        });
    };
    // The reverse of `word`: low byte first, so that the text made for a code is the one its bytes
    // in the file would give.
    const auto wordBytes = [](uint16_t code) {
        QByteArray bytes(2, '\0');
        bytes[0] = char(code & 0xFF);
        bytes[1] = char(code >> 8);
        return ByteReader(bytes);
    };
    makeAll(alarmCells, [&](uint16_t code) { return QvAlarmText(wordBytes(code), 0); }, false);
    // Marks the forms already queued. Columns often share one, and two makers on the same cache
    // would write it at the same time.
    std::array<bool, 5> valueKinds{};
    std::array<bool, 4> exponentKinds{};
    for (int32_t column = 1; column <= header.columnCount(); ++column) {
        const int32_t d = forms.decimals[size_t(column)];
        if (forms.exponent[size_t(column)] != 0 && !std::exchange(exponentKinds[size_t(d)], true))
            makeAll(exponentCells[size_t(d)], [&, d](uint16_t code) { return StatusTextOfValue(wordBytes(code), 0, d); });
        else if (forms.exponent[size_t(column)] == 0 && !std::exchange(valueKinds[size_t(d)], true))
            makeAll(valueCells[size_t(d)], [d](uint16_t code) { return ValueCodeToText(int16_t(code), d); });
    }
    // The caches must be complete before the rows are written, since the lookups there take no
    // lock.
    platform::parallelFor(int(makers.size()), [&](int i) { makers[size_t(i)](); });
    // The cells are written from several threads: no numbers of the table are kept meanwhile.
    table.ReleaseNumbers();
    // A run of 8,192 rows is split into up to 8 pieces for the threads, and progress is reported
    // between runs, from the calling thread.
    constexpr int32_t kRun = 8192;
    // Also passed to NumbersToLoad as the run length: a LoadedNumbers::Run must start at a
    // multiple of it plus 1, as each piece does. Changing one without the other would leave
    // numbers unwritten.
    constexpr int32_t kPiece = 1024;
    // A file that fills the whole table hands the numbers of its cells over with them.
    LoadedNumbers numbers = table.NumbersToLoad(firstRow, channelOffset, header.sampleCount, header.columnCount(), kPiece);
    const bool whole = !numbers.empty();
    // Numbers longer than their cells each piece met: the table takes them once the piece's run
    // is written (its cells are written on several threads, its wide numbers on this one).
    std::vector<std::vector<clsStorage::WideCell>> wideCells(size_t(kRun / kPiece) + 1);
    for (int32_t first = 1; first <= header.sampleCount; first += kRun) {
        const int32_t last = std::min(header.sampleCount, first + kRun - 1);
        // For 10,000 samples the second run is 8193..10000, so 1807 / 1024 + 1 = 2 pieces:
        // 8193..9216 and 9217..10000.
        platform::parallelFor((last - first) / kPiece + 1, [&](int piece) {
            const int32_t from = first + piece * kPiece;
            const int32_t to = std::min(last, from + kPiece - 1);
            // Destroyed at the end of the piece, which is what makes the numbers count as written;
            // so they are all finished before the numbers are handed to the table. Empty when
            // `whole` is false.
            std::vector<LoadedNumbers::Run> runs = numbers.runs(header.columnCount(), from);
            // One list per piece, so that no two threads append to the same one.
            std::vector<clsStorage::WideCell>& wide = wideCells[size_t(piece)];
            for (int32_t s = from; s <= to; ++s)
                sampleCells(s, [&](int32_t col, int32_t row, const Cell& cell) { table.FillCell(col, row, cell); },
                            [&](int32_t column, int64_t pos, int32_t row) {
                                double value = 0.0;
                                uint8_t form = 0;
                                if (valueCache(column).wide(word(pos), value, form))
                                    wide.push_back({2 * (column + channelOffset), row, value, form});
                                if (whole)
                                    runs[size_t(column - 1)].add(valueNumber(pos, column));
                            });
        });
        table.TakeWideCells(wideCells);
        if (progress)
            progress(last);
    }
    if (whole)
        table.AdoptLoadedNumbers(std::move(numbers));
}

int QvCommentsToTable(const HeaderFields& file, const QvHeader& header, TextTable& table, int usedRows)
{
    const ByteReader& b = file.mFileBytes;
    // At least 12 whenever the loop runs, since ReadQvHeader gives no comments for a shorter
    // record; the last field at p + L - 4 therefore starts no earlier than the text at p + 8.
    const int64_t L = header.commentSize;
    for (int32_t k = 1; k <= header.commentCount; ++k) {
        const int64_t p = header.commentsAt() + (k - 1) * L;
        // Rows are added below those already used, and the new count is returned, so the comments
        // of several files can follow one another. The table grows when needed and is not shrunk.
        const int row = ++usedRows;
        if (row > table.rowCount())
            table.setRowCount(row);
        table.setCell(row, 1, vb::StoredDateText(Sec2000ToDate(int64_t(b.u32le(p).value_or(0)))));
        // Scaled by 100 like the header's start tenths; a field above 327 would not fit and shows
        // as 0.
        table.setCell(row, 2, vb::CStr(int(asInt16(b.u32le(p + 4), 100))));
        table.setCell(row, 3, file.ReadLocalizedText(p + 8, L));
        table.setCell(row, 4, vb::CStr(int(asInt16(b.u32le(p + L - 4)))));
    }
    return usedRows;
}

void QvPenRecordsToData(const HeaderFields& file, const QvHeader& header, int32_t fileIndex, int32_t fileCount,
                        PenData& pen, int16_t* penKind)
{
    // Leaves `pen` and `penKind` untouched when there is nothing to add or a limit is passed; the
    // total is summed in 64 bits so that the test itself cannot overflow.
    if (!header.carriesPenRecords() || header.penCount <= 0 || fileIndex < 0 || fileIndex > kMostPenFiles ||
        header.penCount > kMostPenRecords ||
        int64_t(pen.PenRecordCount) + header.penCount > std::numeric_limits<int32_t>::max())
        return;
    const ByteReader& b = file.mFileBytes;
    // Grows only, so the strokes of files loaded at other indexes stay. It has to precede taking
    // `entry`, as a resize may move the elements.
    if (pen.Files.size() < size_t(fileIndex) + 1)
        pen.Files.resize(size_t(fileIndex) + 1);
    PenFile& entry = pen.Files[size_t(fileIndex)];
    entry.Strokes.assign(1, PenStroke{std::vector<PenPoint>(1)});
    pen.PenRecordCount += header.penCount;
    pen.HasPenData = -1;
    pen.FileCount = fileCount;

    // j is the current stroke and k the next point within it.
    size_t j = 0;
    size_t k = 0;
    for (int32_t t = 0; t < header.penCount; ++t) {
        const int64_t r = header.penRecordsAt() + 14 * int64_t(t);
        // Taken anew for each record, because resizing Strokes at the end of a stroke may move
        // them and leave an older reference dangling.
        auto& points = entry.Strokes[j].Points;
        if (points.size() < k + 1)
            points.resize(k + 1);
        PenPoint& pt = points[k];
        // The first record of a stroke holds a time: seconds, written as a date, and a field
        // scaled by 100. The records after it hold plain whole numbers in the same bytes, the
        // first of them signed.
        if (k == 0) {
            pt.PosText1 = vb::StoredDateText(Sec2000ToDate(int64_t(b.u32le(r).value_or(0))));
            pt.PosText2 = vb::CStr(int64_t(b.u32le(r + 4).value_or(0)) * 100);
        } else {
            pt.PosText1 = vb::CStr(int64_t(b.i32le(r).value_or(0)));
            pt.PosText2 = vb::CStr(int64_t(b.u32le(r + 4).value_or(0)));
        }
        pt.ValueText = vb::CStr(int(b.u16le(r + 8).value_or(0)));
        // Three fields share this byte: 0x53 gives pen code 3 (bits 0-3), stroke mode 1 (bits 4-5)
        // and pen kind 1 (bits 6-7, used below).
        const int mode = b.u8(r + 10).value_or(0);
        const int colour = b.u8(r + 11).value_or(0);
        pt.PenCode = mode & 0x0F;
        pt.StrokeMode = (mode >> 4) & 0x03;
        // The low half is the colour and the high half the width: 0x2A gives colour 10 and width
        // 2.
        pt.ColorCode = colour & 0x0F;
        pt.PenWidth = (colour >> 4) & 0x0F;
        pt.ExtraText = vb::CStr(int(b.u16le(r + 12).value_or(0)));
        // The kind is taken from the first record for the whole file; the caller may pass null.
        if (t == 0 && penKind)
            *penKind = int16_t((mode >> 6) & 0x03);
        // Mode 0 ends the stroke, and its record is still that stroke's last point. Modes 1, 1, 0,
        // 1 give one stroke of three points and a second of one. When the last record ends a
        // stroke, a further stroke that received no record is left at the end.
        if (pt.StrokeMode == 0) {
            ++j;
            k = 0;
            entry.Strokes.resize(j + 1);
        } else {
            ++k;
        }
    }
}

DataFileProperty QvFileProperty(const HeaderFields& file, const QvHeader& header, const QString& path)
{
    DataFileProperty p;
    p.StartDate = DateTimeText(header.start);
    // The span covers the gaps between samples: 11 samples at a cycle of 10 tenths last 10
    // seconds. The clamp makes the end equal the start when there are no samples.
    const double seconds = double(std::max<int32_t>(header.sampleCount - 1, 0)) * header.cycle / 10.0;
    // A date's serial counts days, hence the division by the 86,400 seconds of one.
    p.EndDate = DateTimeText(vb::Date(header.start.serial + seconds / 86400.0));
    // The cycle is in tenths of a second, so 600 is one minute: 900 is written as 1.5 with text
    // 196, and 5 as 0.5 with text 195.
    p.interval = header.cycle >= 600 ? vb::CStr(header.cycle / 600.0) + GetLangText(196)
                                     : vb::CStr(header.cycle / 10.0) + GetLangText(195);
    p.DataCount = vb::CStr(header.sampleCount);
    p.DeviceName = QStringLiteral("Plotwise Graphic recorder");
    const HeaderFields::TextRules ansi{.recorderCodes = false};
    // The 17 bytes from 2550 end where the next field begins, at 2567, so neither length can grow
    // without reading into its neighbour.
    p.SerialNumber = vb::Trim(file.RecorderText(2550, 17, ansi));
    p.MainCPUVersion = vb::Trim(file.RecorderText(2567, 9, ansi));
    p.FileName = Path::GetFileName(path);
    return p;
}

} // namespace datafiles
