#pragma once
// The data table of a trend window: every sample as text, one row per sample, two columns per
// channel (channel c: column 2c - 1 its alarm text, column 2c its value text). It answers like a
// spreadsheet grid (cell text by column and row, row and column counts, redraw switch, action
// code, save and load of a file) but keeps the cells in plain arrays: each column slot is one
// contiguous run of fixed 8-byte cells, so 3,600,000 points of two cells take about 58 MB, or
// about 29 MB when the alarm columns hold their common cell (SetCommonCell) in every row. The
// table knows which runs of rows of an alarm column were ever written with a text of their own;
// the rest of such a column is neither read nor written (its memory is never taken), and readers
// can skip it (NextOwnRow).
//
// Column slots and cells are numbered from 0; row 0 and column 0 exist but carry no data. A cell
// that was never written holds 8 zero bytes; a written cell holds its text in the ANSI code page,
// left-aligned and padded with blanks.
//
// A value cell whose number text is longer than its 8 bytes holds the form of at most 8
// characters nearest its value; where that form reads as another number, the table keeps the
// number itself beside the cell (a "wide number", with the form its text was written in), and
// every reader of the cell's text or number gets that number: nothing is kept for a table whose
// numbers fit their cells; where most rows of a run of a column have one, 9 bytes a row (the
// double and a byte of its form), elsewhere 16 bytes a wide number (datafiles::WideColumn). The
// cells' bytes, and the file of the table (SaveTo), stay as they are; the wide numbers are saved
// on their own (SaveWideNumbersTo).

#include "datafiles/LoadedNumbers.h"
#include "datafiles/WideColumn.h"
#include "platform/memory/LargeAllocator.h"
#include "platform/memory/ZeroedBuffer.h"

#include <QByteArrayView>
#include <QString>
#include <array>
#include <atomic>
#include <cstring>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <span>
#include <vector>

class QIODevice;
namespace datafiles {
struct PlainDecimal;
struct SignificantDigits;
}

class clsStorage {
public:
    clsStorage() { Initialize(); }

    // Empties the table: no rows, no columns, one column slot with one unset cell.
    void Initialize();

    // The cell's text without leading and trailing blanks ("" for an unset cell) and true; ""
    // and false for a cell outside the table. A cell with a wide number gives that number in the
    // form of its text, under the user's decimal separator ("1203636163289062", "-123.4567").
    bool GetText(int32_t col, int32_t row, QString& text) const;
    // Stores the text into the cell and yields true; false (nothing stored) outside the table.
    // Never grows the table. A text longer than 8 characters is cut to 8, except a number: that
    // is written in the form of at most 8 characters nearest its value (rounded, or its exponent
    // form: "500000000" is stored as "5E+08", never as "50000000"), and a value cell keeps its
    // number as a wide number where that form reads as another number (WideNumberOf).
    bool SetText(int32_t col, int32_t row, const QString& text);

    // The 8 bytes SetText stores for a text; a loader that writes the same text many times makes
    // its cell once and stores it with SetCell.
    using Cell = std::array<char, 8>;
    static Cell MakeCell(const QString& text);
    bool SetCell(int32_t col, int32_t row, const Cell& cell)
    {
        char* p = cellAt(col, row);
        if (!p)
            return false;
        writeCell(col, row, p, cell);
        if (m_wideCount != 0)
            dropWide(col, row);
        numbersChanged(col);
        return true;
    }

    // Wide numbers. `form` tells how the number's text is written: bits 0..6 its decimals in the
    // fixed form (bit 7 clear), or its mantissa's digits after the first in the exponent form
    // (bit 7 set).
    using WideNumber = datafiles::WideNumber;
    static constexpr uint8_t kWideExponent = 0x80;
    // Whether a text written into a value cell as `cell` (MakeCell of it) keeps its number beside
    // the cell: a number of the plain form (sign, digits, the user's decimal separator, digits,
    // an exponent), blanks around it allowed, of more than 8 characters, whose cell reads as
    // another number. Gives the number (exactly as the text reads) and its form.
    static bool WideNumberOf(const QString& text, const Cell& cell, double& value, uint8_t& form);
    // A value cell made from its text (MakeCell) with what it reads as: the text's own number
    // where that is a wide number (`wide`, of `form`: WideNumberOf), else what the cell reads as
    // (NumberOfCell). A loader stores `cell`, and keeps the number beside it where it is wide.
    struct ValueCell {
        Cell cell{};
        double number = 0.0;
        uint8_t form = 0;
        bool wide = false;
    };
    static ValueCell MakeValueCell(const QString& text);
    // MakeValueCell of the text of a plain number's bytes (`text`, which datafiles::PlainNumber
    // read as `value` and `decimal` with `mark` as its decimal separator) with the user's decimal
    // separator for `mark`, made from what was read: the same cell, number, form and wideness, at
    // a small part of the cost, on any thread. False, `made` unchanged, for a decimal separator of
    // the user's that is not one ASCII byte, a text of more digits than `decimal` holds, or a
    // number datafiles::FittedNumber does not handle: the caller takes MakeValueCell.
    static bool PlainValueCell(QByteArrayView text, char mark, double value, const datafiles::PlainDecimal& decimal,
                               ValueCell& made);
    // The text of a number in a form, under the user's decimal separator: the fixed form at its
    // decimals, the exponent form at its mantissa's digits, one before the point
    // ("1.234567890123E-13"); never more than 17 significant digits, and always a text that reads
    // back as the value (else its shortest exponent form).
    static QString WideText(double value, uint8_t form);
    // Keeps a finite number beside a value cell (an even column from 2, rows 1..MaxRows) and
    // yields true; false (nothing kept) for any other cell or value. The cell itself is left as
    // it is: its writer wrote it first. Not for several threads at once: a loader that fills
    // cells on several threads hands the wide numbers over once they finished.
    bool SetWideNumber(int32_t col, int32_t row, double value, uint8_t form);
    // A wide number a loader met while it filled cells on several threads (FillCell), for the
    // table to take once they finished.
    struct WideCell {
        int32_t col = 0;
        int32_t row = 0;
        double value = 0.0;
        uint8_t form = 0;
    };
    // Keeps each (SetWideNumber) and empties the lists.
    void TakeWideCells(std::span<std::vector<WideCell>> lists);
    // For a loader that fills value cells on several threads at once (FillCell): room for the wide
    // numbers of every value column (PrepareFillWide, before the filling starts), a wide number
    // kept beside a cell it filled (FillWide: a finite number, rows of a run of
    // datafiles::WideColumn::kRunRows rows in ascending order and on one thread, see also
    // RestartFillWide), and the count
    // of them taken once every thread finished (FinishFillWide). The cells were empty before.
    void PrepareFillWide();
    void FillWide(int32_t col, int32_t row, double value, uint8_t form)
    {
        m_wide[size_t(col >> 1)].fill(row, value, form);
    }
    // Forgets what FillWide kept in the run of rows that holds `row`, in every value column, for
    // a fill of that run again from its start (on the thread that fills it).
    void RestartFillWide(int32_t row)
    {
        for (datafiles::WideColumn& numbers : m_wide)
            numbers.restartFill(row);
    }
    void FinishFillWide();
    // The wide numbers of a column, by row; none for a column without (an alarm column, a column
    // outside the table).
    const datafiles::WideColumn& WideNumbers(int32_t col) const
    {
        static const datafiles::WideColumn none;
        if (m_wideCount == 0 || (col & 1) || col < 0 || size_t(col >> 1) >= m_wide.size())
            return none;
        return m_wide[size_t(col >> 1)];
    }
    size_t WideNumberCount() const { return m_wideCount; }
    // The bytes the wide numbers take.
    size_t WideNumberBytes() const;
    // The wide numbers of a value column whose every row 1..MaxRows has one, as one array (index
    // row - 1, at least MaxRows long), lent to a reader that keeps them: they are the column's
    // numbers, held once for both. nullptr for any other column. A change of the column leaves
    // the lent array as it was.
    std::shared_ptr<const platform::LargeVector<double>> SharedWideValues(int32_t col) const
    {
        return WideNumbers(col).sharedValues(m_maxRows);
    }
    // The wide numbers of the table as a file of their own, little endian: an 8-byte mark
    // ("PWWIDE02"), the table's rows and columns and the count of numbers (signed 32-bit); then per
    // value column that has numbers, by column, the column and its count of numbers (signed
    // 32-bit) and its numbers by row, in runs of at most 65,536 numbers, each run in five planes:
    // - each number's row less the one before it (the column's first: its row), a varint;
    // - each number's form less the form its shortest text has (in the exponent form where its
    //   cell is), a byte;
    // - each number's scale, a byte: how many decimal places the last digit of its shortest text
    //   lies below its cell's last digit (0 .. 18); 254 for a number by its binary places, 255 for
    //   a number written whole;
    // - the bytes of each number's rest (1 .. 8; 8 for a number written whole);
    // - the rests, their first bytes first, then the second bytes of those that have one, and so
    //   on: for a scale, the digits of its shortest text (sign and all) less the cell's digits at
    //   that scale, zigzag; for 254 the number's bits less those of its cell's number, zigzag; for
    //   255 the number, a 64-bit double.
    // A number differs from its cell's text in its last digits only: it takes a few bytes, and
    // fewer the fewer digits it has beyond its cell. False when the device refuses a write.
    bool SaveWideNumbersTo(QIODevice& device) const;
    // The most bytes SaveWideNumbersTo writes for `count` wide numbers in at most `columns` value
    // columns; and the most an earlier program wrote ("PWWIDE01": per number its column and row,
    // form and value, 17 bytes, instead of the columns).
    static int64_t WideNumbersMostBytes(int64_t count, int64_t columns);
    // The bytes of the earlier form for `count` wide numbers.
    static int64_t WideNumbersEarlierBytes(int64_t count);
    // Replaces the table's wide numbers by those of such a file (or of the earlier form), read to
    // its end, after the table's cells. Refused (false, the table's wide numbers unchanged) for
    // bytes not of that layout: another mark, a shape other than the table's, a count of numbers
    // more than the value cells or other than the bytes can hold (both known from the head, and
    // refused before a number is read), columns or numbers out of order, outside the value cells,
    // more than their column's count, not finite, or not of their cell: a number whose cell is
    // not the cell its text makes (MakeValueCell) was not kept by this program. Reads in runs:
    // the memory it takes follows the bytes truly read, never a count before the bytes hold it.
    bool LoadWideNumbersFrom(QIODevice& device);

    // A column that holds one text in most of its rows (the alarm texts of a recording without
    // alarms) names it as its common cell for the rows a load fills: within those rows a cell
    // written with that text keeps no bytes of its own (its page of the table may stay
    // unallocated), and a cell of them that holds nothing reads as that text. A column keeps the
    // first common cell named for it until the table is cleared; later calls with the same cell
    // add their rows, with another cell they do nothing. Rows are clipped to 1..MaxRows; columns
    // outside the table are ignored.
    void SetCommonCell(int32_t col, const Cell& cell, int32_t firstRow, int32_t lastRow);

    // For a loader that writes cells on several threads at once (different cells): writes a cell
    // and leaves the column's numbers alone, so the loader gives back the table's numbers
    // (ReleaseNumbers) before it fills; they are made again from the cells on first use. A wide
    // number of the cell goes as with SetCell; the table is then changed, so the cells such a
    // loader fills on several threads are cells without one (new rows or columns, or a table
    // cleared before).
    bool FillCell(int32_t col, int32_t row, const Cell& cell)
    {
        char* p = cellAt(col, row);
        if (!p)
            return false;
        writeCell(col, row, p, cell);
        if (m_wideCount != 0 && wideAt(col, row))
            dropWide(col, row);
        return true;
    }

    // The 8 bytes of a cell, nullptr outside the table. The number of a value cell is read with
    // GetNumber or ColumnNumbers, which know its wide number.
    const char* CellBytes(int32_t col, int32_t row) const { return cellAt(col, row); }
    // The first row from `row` on (at least 0) whose cell may hold a text of its own, MaxRows() + 1
    // when there is none: every cell of the rows between reads as the column's common cell where
    // that covers the row, and as unset elsewhere. A reader of a column that was mostly left to its
    // common cell (the alarm texts) visits only what was written. Outside the table MaxRows() + 1.
    int32_t NextOwnRow(int32_t col, int32_t row) const;
    // The column's common cell (SetCommonCell), nullptr when it has none.
    const Cell* CommonCell(int32_t col) const { return hasCommon(col) ? &m_common[size_t(col)]->cell : nullptr; }
    // The bytes of the table's cells the process has in memory (pages written or read).
    size_t ResidentBytes() const;
    // The number a cell holds, read as IsNumeric and CDbl read its text under the user's settings
    // (its wide number where it has one); false outside the table, for an empty cell and for a
    // text that is no number (status words).
    bool GetNumber(int32_t col, int32_t row, double& value) const
    {
        if (const double* wide = wideAt(col, row)) {
            value = *wide;
            return true;
        }
        const char* cell = CellBytes(col, row);
        return cell && CellNumber(cell, value);
    }
    static bool CellNumber(const char* cell, double& value);
    // What a cell's bytes read as (CellNumber), NaN for a cell without a number (or none).
    static double NumberOfCell(const char* cell)
    {
        double v = 0.0;
        return cell && CellNumber(cell, v) ? v : std::numeric_limits<double>::quiet_NaN();
    }
    static double NumberOfCell(const Cell& cell) { return NumberOfCell(cell.data()); }
    // The numbers of a whole column by row (element 0 unused): what GetNumber reads from each
    // cell (wide numbers included), NaN where a cell holds no number. Made on first use and kept
    // until a cell of the column or the shape of the table changes, or ReleaseNumbers; an empty
    // list outside the table.
    const platform::LargeVector<double>& ColumnNumbers(int32_t col) const;
    // Names the numbers of a column (see ColumnNumbersId) without making them, for a reader that
    // reads them a run of rows at a time with ColumnNumbersInto; 0 outside the table.
    uint64_t NameColumnNumbers(int32_t col) const;
    // The numbers of rows from..to of a column into out[0..to - from], as ColumnNumbers gives
    // them (NaN for a row outside the table), without keeping them. Several threads may read at
    // once while no cell changes.
    void ColumnNumbersInto(int32_t col, int32_t from, int32_t to, double* out) const;
    // The numbers a loader read for the value columns it filled, each exactly what its cell reads
    // as (its wide number where it keeps one): the columns' numbers come from them instead of the
    // cells' texts until a cell of the column or the shape of the table changes, or
    // ReleaseNumbers. Numbers for another row count than the table's, or read under another
    // decimal separator than the user's, are not taken.
    void AdoptLoadedNumbers(datafiles::LoadedNumbers numbers);
    // Room for the numbers a loader reads along with the cells of channels 1..channels in rows
    // 1..rows (in runs of runRows rows), written from row firstRow + 1 and channel
    // channelOffset + 1, under the user's decimal separator: only a file that fills the whole
    // table hands its numbers over, for any other the numbers are empty.
    datafiles::LoadedNumbers NumbersToLoad(int32_t firstRow, int32_t channelOffset, int32_t rows, int32_t channels,
                                           int32_t runRows) const;
    // Gives a value column's loaded numbers (its wide numbers where it keeps them) away in the
    // chart's compact form (see LoadedNumbers::takeCodes) for rows 1..MaxRows(); false, nothing
    // given, when the column has none or they have no such form. The column's numbers are then
    // read from its cells again.
    bool TakeLoadedCodes(int32_t col, platform::LargeVector<int32_t>& codes, double& scale) const;
    // The same as doubles, rows 1..MaxRows() at index row - 1, NaN for a cell without a number
    // (LoadedNumbers::takeValues): false, nothing given, when the column has none.
    bool TakeLoadedValues(int32_t col, platform::LargeVector<double>& values) const;
    // Gives back the loaded numbers of these columns (read once, by a reader that keeps what it
    // made of them); their numbers are read from the cells from then on.
    void ReleaseLoadedNumbers(std::span<const int32_t> cols) const;
    // Makes the numbers of several columns at once, on several threads.
    void MakeColumnNumbers(std::span<const int32_t> cols) const;
    void ReleaseNumbers() const;
    // Gives back the memory of the columns' numbers but keeps their names: numbers made again
    // from the unchanged cells are the same numbers under the same name.
    void ReleaseColumnNumbers(std::span<const int32_t> cols) const;
    // The same for every column, and every column's loaded numbers are given back.
    void ReleaseAllColumnNumbers() const;
    // Whether loaded numbers (AdoptLoadedNumbers) are still kept for any column.
    bool KeepsLoadedNumbers() const { return !m_loaded.empty(); }
    // Names the numbers of a column: a value never given to other numbers of any table, 0 when
    // the column has had none made since its cells last changed. Equal names mean the column
    // was not changed between; the name outlives ReleaseColumnNumbers.
    uint64_t ColumnNumbersId(int32_t col) const
    {
        return size_t(col) < m_numbersIds.size() ? m_numbersIds[size_t(col)] : 0;
    }

    int32_t MaxRows() const { return m_maxRows; }
    // Resizes every column slot to cells 0..rows, keeping the cells up to rows; added cells are
    // unset. A negative count is ignored.
    void setMaxRows(int32_t rows);
    int32_t MaxCols() const { return m_maxCols; }
    // Grows only: the column slots become 0..cols, every slot sized to cells 0..MaxRows, existing
    // columns keep their cells. A count that is not larger is ignored.
    void setMaxCols(int32_t cols);

    int32_t DataRowCnt() const { return MaxRows(); }
    void setDataRowCnt(int32_t rows) { setMaxRows(rows); }
    int32_t DataColCnt() const { return MaxCols(); }
    void setDataColCnt(int32_t cols) { setMaxCols(cols); }

    // Grid compatibility: reading always yields false, writing does nothing.
    bool ReDraw() const { return false; }
    void setReDraw(bool) {}

    // Code 28 clears the table: every column slot becomes one unset cell and both counts 0 (the
    // slots stay until the column count grows again). Other codes do nothing.
    void Action(int32_t code);

    // Writes the table into a device (the archive's member "sprd1.ss2"): rows and columns (signed
    // 32-bit), then one block per column slot from 0: dimension count (16-bit, 1), cell count
    // (32-bit), first cell number (32-bit, 0), then 8 bytes per cell. False when the device
    // refuses a write.
    bool SaveTo(QIODevice& device) const { return writeTo(device); }
    // Replaces the table by the bytes SaveTo writes, read from an open device (its size the
    // file's). Refused (false, table unchanged) when the bytes are too short for the counts they
    // give, or not a table this class writes: negative counts, or a block of columns 0..C that is
    // not one-dimensional from cell 0 with exactly rows + 1 cells. Bytes after the last of the
    // C + 1 blocks are not read. The numbers of its value columns come with it, as a loader hands
    // them over (AdoptLoadedNumbers); with `withNumbers` false they do not: the caller hands them
    // over once the table is whole, its wide numbers read too (AdoptNumbersOfCells), so that a
    // cell with a wide number is not read for a number it does not give.
    bool LoadFrom(QIODevice& device, bool withNumbers = true);
    // The numbers of the value columns as their cells read (their wide numbers where they keep
    // one), on several threads, handed over as a loader hands them (AdoptLoadedNumbers).
    void AdoptNumbersOfCells();
    // The bytes of a table SaveTo writes, from its first FileHeadBytes bytes (its counts) and
    // the size it is said to have: that size when it adds whole blocks of emptied column slots to
    // the C + 1 blocks its counts give, otherwise the size of those C + 1 blocks; std::nullopt for
    // counts no table has.
    static constexpr int FileHeadBytes = 8;
    static std::optional<int64_t> FileBytesFromHead(const QByteArray& head, int64_t stated);
    // The rows and columns a table SaveTo writes gives in its first FileHeadBytes bytes;
    // std::nullopt for fewer bytes or counts no table has (negative).
    struct FileShape {
        int32_t rows = 0;
        int32_t cols = 0;
    };
    static std::optional<FileShape> FileShapeFromHead(const QByteArray& head);

private:
    // The table in the layout SaveTo writes; false when the device refuses a write.
    bool writeTo(QIODevice& device) const;
    static constexpr qsizetype kCellBytes = 8;

    // Every column slot holds MaxRows + 1 cells; slot c is the c-th run of them in one buffer.
    qsizetype columnBytes() const { return (qsizetype(m_maxRows) + 1) * kCellBytes; }
    char* cellAt(int32_t col, int32_t row)
    {
        if (col < 0 || size_t(col) >= m_slotCount || row < 0 || row > m_maxRows)
            return nullptr;
        return slotData(col) + qsizetype(row) * kCellBytes;
    }
    // The even slots (slot 0 and the value columns) lie in one buffer, each odd slot (an alarm
    // column) in a buffer of its own: the alarm columns are mostly left unwritten (their common
    // cell), so their pages are never touched, and a change of the row count resizes each of them
    // in place without moving (and so reading) its untouched pages.
    char* slotData(int32_t col)
    {
        return (col & 1) ? m_oddCells[size_t(col >> 1)].data() : m_cells.data() + qsizetype(col >> 1) * columnBytes();
    }
    const char* slotData(int32_t col) const { return const_cast<clsStorage*>(this)->slotData(col); }
    static qsizetype evenSlots(size_t count) { return qsizetype(count + 1) / 2; }
    static qsizetype oddSlots(size_t count) { return qsizetype(count) / 2; }
    // The bytes a cell reads as: its own, or its column's common cell for an empty cell of the
    // rows the common cell covers.
    // Rows of an odd slot that never held a text of their own are not read.
    const char* cellAt(int32_t col, int32_t row) const
    {
        const char* p = const_cast<clsStorage*>(this)->cellAt(col, row);
        if (!p || !(col & 1))
            return p;
        const bool common = hasCommon(col) && m_common[size_t(col)]->covers(row);
        if (!ownBlock(col, row))
            return common ? m_common[size_t(col)]->cell.data() : kUnsetCell;
        return common && isEmptyCell(p) ? m_common[size_t(col)]->cell.data() : p;
    }
    // Runs of kBlockRows rows of each odd slot carry a mark once a cell of theirs was written
    // with a text of its own; unmarked runs hold zero bytes that were never touched. Marks are
    // set with atomic stores, since loaders write cells on several threads at once.
    static constexpr int32_t kBlockRows = 512;
    static constexpr char kUnsetCell[kCellBytes] = {};
    bool ownBlock(int32_t col, int32_t row) const
    {
        // Read as the marks are written (several loader threads share a run of rows).
        return std::atomic_ref<uint8_t>(const_cast<uint8_t&>(m_ownBlocks[size_t(col >> 1)][size_t(row / kBlockRows)]))
                   .load(std::memory_order_relaxed) != 0;
    }
    void markOwnBlock(int32_t col, int32_t row)
    {
        std::atomic_ref<uint8_t> mark(m_ownBlocks[size_t(col >> 1)][size_t(row / kBlockRows)]);
        if (mark.load(std::memory_order_relaxed) == 0)
            mark.store(1, std::memory_order_relaxed);
    }
    static size_t blockCount(int32_t rows) { return size_t(rows) / kBlockRows + 1; }
    static bool isEmptyCell(const char* p)
    {
        uint64_t bytes = 0;
        std::memcpy(&bytes, p, kCellBytes);
        return bytes == 0;
    }
    bool hasCommon(int32_t col) const { return size_t(col) < m_common.size() && m_common[size_t(col)]; }
    void writeCell(int32_t col, int32_t row, char* p, const Cell& cell)
    {
        if (col & 1)
            writeOdd(col, row, p, cell);
        else
            std::memcpy(p, cell.data(), kCellBytes);
    }
    void writeOdd(int32_t col, int32_t row, char* p, const Cell& cell);
    void resizeOddSlots(size_t count, int32_t rows);
    void clipCommonRows();
    void resizeSlots(int32_t rows);
    bool numbersReady(int32_t col) const;
    void dropNumbers(int32_t col);
    const double* wideAt(int32_t col, int32_t row) const
    {
        if (m_wideCount == 0 || (col & 1) || col < 0 || size_t(col >> 1) >= m_wide.size())
            return nullptr;
        return m_wide[size_t(col >> 1)].find(row);
    }
    // The column's kept numbers, made or loaded, no longer hold: they are made again on first use.
    void numbersChanged(int32_t col)
    {
        if (size_t(col) < m_numbersIds.size() && m_numbersIds[size_t(col)] != 0)
            dropNumbers(col);
        if (!m_loaded.empty())
            m_loaded.drop(col);
    }
    void dropWide(int32_t col, int32_t row);
    void clipWide();
    // Whether a wide number of `value` belongs to `cell` (a value cell's bytes): the cell is the
    // one the number's text makes (MakeValueCell; its decimal mark any the cells take) and reads
    // as another number. `digits` are the value's significant digits where known, else nullptr.
    static bool wideNumberOfCell(const char* cell, double value, const datafiles::SignificantDigits* digits);
    // The first half of that rule: the cell is the one the number's text makes, `mark` being the
    // user's decimal mark as one byte (UserDecimalMark).
    static bool cellMadeOf(const char* cell, double value, const datafiles::SignificantDigits& digits, char mark);
    // The user's decimal separator as one ASCII byte; 0 when it is none.
    static char UserDecimalMark();
    // Wide numbers of rows from..to into out[0..to - from].
    void overlayWide(int32_t col, int32_t from, int32_t to, double* out) const;
    void makeNumbers(int32_t col) const;
    static uint64_t newNumbersId();

    int32_t m_maxRows = 0;
    int32_t m_maxCols = 0;
    size_t m_slotCount = 1;
    // The cells of the even slots and of each odd slot (see slotData). Unset cells are zero bytes that
    // cost no memory until a page of them is written, so a load that writes every cell fills each
    // page once. Normal pages, not huge ones: a load writes all columns a run of rows at a time,
    // and a huge page would take 2 MiB of every column at its first row, long before the rows
    // that fill it are read (and the file they come from given back).
    platform::ZeroedBuffer m_cells{platform::ZeroedBuffer::NormalPages};
    std::vector<platform::ZeroedBuffer> m_oddCells;
    std::vector<std::vector<uint8_t>> m_ownBlocks; // per odd slot, see ownBlock
    // Per column slot, see SetCommonCell: the cell and the runs of rows (first, last; sorted,
    // apart) it covers. Only read while cells are written, so several threads may write at once.
    struct CommonCells {
        Cell cell{};
        std::vector<std::pair<int32_t, int32_t>> rows;
        bool covers(int32_t row) const
        {
            for (const auto& [first, last] : rows)
                if (row >= first && row <= last)
                    return true;
            return false;
        }
    };
    std::vector<std::unique_ptr<CommonCells>> m_common;
    // Per even column slot (a value column 2k at k), its wide numbers; how many there are in all.
    std::vector<datafiles::WideColumn> m_wide;
    size_t m_wideCount = 0;
    mutable std::vector<platform::LargeVector<double>> m_numbers; // per column slot, see ColumnNumbers
    mutable std::vector<uint64_t> m_numbersIds;         // per column slot, see ColumnNumbersId
    mutable QString m_numbersSeparator;                 // decimal separator they were read with
    mutable datafiles::LoadedNumbers m_loaded;          // see AdoptLoadedNumbers
    bool loadedCovers(int32_t col) const;
    // The numbers of value columns 2, 4, .. cols of a table of rows + 1 rows whose even columns
    // lie side by side from evenCells (column 2k at slot k), each what its cell reads as: the wide
    // number of `wide` (by slot, when given) where it keeps one, its cell not read.
    static datafiles::LoadedNumbers valueColumnNumbers(const char* evenCells, int32_t rows, int32_t cols,
                                                       const std::vector<datafiles::WideColumn>* wide = nullptr);
    void releaseMadeNumbers() const;
};
