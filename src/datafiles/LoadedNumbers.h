#pragma once
// The numbers of the data table's value columns as a loader read them, handed over with the
// table (clsStorage::AdoptLoadedNumbers) so that the trend chart takes them instead of reading
// every cell's text again. Each number is exactly what the cell's text reads as (the loader gives
// the number of the cell it writes), except the numbers the table keeps beside their cells (wide
// numbers, datafiles::WideColumn): a loader names their rows (Run::keep) and they are read from
// there, never held twice. The others are kept as the chart keeps its values: each run of rows as
// 32-bit codes under one power of ten (platform/chart/DecimalCodes.h), or as doubles where a
// number of the run has no such code; a run whose every number is kept beside its cells holds
// nothing. Widget-free.
//
// A loader writes the rows of a run in order with one Run, on any thread; different runs may be
// written on different threads at once. A column of which a run was left unwritten or unfinished
// is not covered: its numbers are read from the cells as before. Nothing here fails; a run that
// lies outside the rows or columns given at the start writes nothing.

#include "datafiles/WideColumn.h"
#include "platform/memory/LargeAllocator.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace datafiles {

class LoadedNumbers {
    struct Column;

public:
    LoadedNumbers() = default;
    // Room for the value columns of channels 1..channels (table columns 2, 4, ...) and rows
    // 1..rows, written in runs of runRows rows from row 1; `separator` is the decimal separator
    // the cells' texts were read under.
    LoadedNumbers(int32_t channels, int32_t rows, int32_t runRows, QString separator);

    bool empty() const { return m_columns.empty(); }
    int32_t rows() const { return m_rows; }
    const QString& separator() const { return m_separator; }

    // Writes the numbers of one run of rows of a column, row after row; what it wrote counts once
    // it is finished (destroyed) with every row of its run written.
    class Run {
    public:
        Run() = default;
        Run(Run&& other) noexcept { *this = std::move(other); }
        Run& operator=(Run&& other) noexcept;
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;
        ~Run() { finish(); }

        // The number of the next row; NaN for a cell without a number.
        void add(double v)
        {
            if (!m_column || m_count >= m_room)
                return;
            if (m_scale >= 0 && codeFits(v))
                return;
            addSlow(v);
        }
        // The next row's number is kept beside its cell (a wide number), and read from there.
        void keep();

    private:
        friend class LoadedNumbers;
        bool codeFits(double v);
        void addSlow(double v);
        void finish();

        LoadedNumbers* m_numbers = nullptr;
        Column* m_column = nullptr;
        size_t m_run = 0;
        size_t m_first = 0; // the index of the run's first row
        int32_t* m_codes = nullptr;
        double* m_doubles = nullptr; // once the run is kept as doubles
        int32_t m_count = 0;
        int32_t m_room = 0;
        // The code scale's index; kDoubles once the run is kept as doubles, kKept while every
        // row so far was kept beside its cell.
        int m_scale = 0;
    };
    // The writer of the run that starts at row `first` (first - 1 a multiple of runRows) of table
    // column `col`; one that writes nothing for any other run.
    Run run(int32_t col, int32_t first);
    // The writers of that run of the value columns of channels 1..channels, by channel from index
    // 0; none when these numbers are empty.
    std::vector<Run> runs(int32_t channels, int32_t first);

    // Whether every row of the column has its number here (or beside its cell).
    bool covers(int32_t col) const;
    // The numbers of rows from..to of a covered column into out[0..to - from]; NaN for a row
    // outside 1..rows or a cell without a number. A row kept beside its cell gets no number of
    // its own here: the caller writes the kept one over it.
    void read(int32_t col, int32_t from, int32_t to, double* out) const;
    // The numbers of rows 1..rows of a covered column, those of rows kept beside their cells from
    // `kept`, as codes under one power of ten (a row without a number takes the hole code), given
    // away with the scale; false, and nothing given, when a number has no such code.
    bool takeCodes(int32_t col, platform::LargeVector<int32_t>& codes, double& scale, const WideColumn& kept = WideColumn());
    // The same as doubles (NaN for a row without a number), at index row - 1; the memory they
    // were read into is what is given, none is taken beside it where the column's numbers were
    // doubles. False, nothing given, for a column not covered.
    bool takeValues(int32_t col, platform::LargeVector<double>& values, const WideColumn& kept = WideColumn());
    // Forgets the numbers of a column, or of all.
    void drop(int32_t col);
    void clear();
    // The bytes of the numbers the process has in memory (for tests and benchmarks).
    size_t residentBytes() const;

private:
    static constexpr int8_t kDoubles = -1;
    static constexpr int8_t kUnwritten = -2;
    static constexpr int8_t kKept = -3;
    struct Column {
        // Rows 1..rows at index row - 1, each run in one of them (untouched memory in the other);
        // the doubles made only once a run of the column is kept as doubles: room never written
        // beside the codes of every column would take memory where huge pages reach into it.
        platform::LargeVector<int32_t> codes;
        platform::LargeVector<double> doubles;
        std::vector<int8_t> scales; // per run: the code scale's index, or kDoubles, kKept, kUnwritten
    };
    Column* column(int32_t col);
    const Column* column(int32_t col) const;
    int32_t runLength(size_t run) const;
    // The column's doubles, made where they are not yet (by the first of its runs on any thread).
    double* doublesOf(Column& c);

    int32_t m_rows = 0;
    int32_t m_runRows = 1;
    QString m_separator;
    std::vector<Column> m_columns; // by channel, from 1 (index 0 unused)
};

} // namespace datafiles
