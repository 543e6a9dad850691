#pragma once
// The wide numbers of one value column of the data table (clsStorage): numbers whose text is
// longer than their 8-byte cell, kept beside the cell whole, with the form their text was written
// in. The column keeps them in runs of kRunRows rows, each run in the form that costs it less:
// - a run where few rows have a number holds a list of them by row (row, form, number: 16 bytes
//   each);
// - a run where most rows have one holds a number a row, the row implicit (NaN where a row has
//   none), and a byte a row for the forms: 9 bytes a row, little more than the double itself.
//   The numbers of such runs lie side by side in one array of the column, at index row - 1, which
//   a column whose every row has a number lends whole to a reader that keeps them (the chart's
//   series of the channel, sharedValues): the array is copied before a change while it is lent.
// A run changes form as numbers come and go. Widget-free; nothing here fails but an allocation
// (std::bad_alloc, the column then as it was before the call).
//
// Every change is for one thread at a time, except fill: a loader may fill several runs of a
// column at once on several threads, each run on one thread (see fill).

#include "platform/memory/LargeAllocator.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace datafiles {

// A wide number: its row, the form of its text (clsStorage::WideText) and the number.
struct WideNumber {
    int32_t row = 0;
    uint8_t form = 0;
    double value = 0.0;
};

class WideColumn {
public:
    static constexpr int kRunShift = 14;
    static constexpr int32_t kRunRows = int32_t(1) << kRunShift;

    size_t count() const { return m_count; }
    bool empty() const { return m_count == 0; }

    // The number kept for a row; nullptr where the row has none.
    const double* find(int32_t row) const
    {
        if (m_count == 0 || row < 1)
            return nullptr;
        const size_t at = size_t(row - 1) >> kRunShift;
        if (at >= m_runs.size() || m_runs[at].count == 0)
            return nullptr;
        const Run& run = m_runs[at];
        if (run.byRow) {
            const double* v = m_values->data() + (row - 1);
            return *v == *v ? v : nullptr;
        }
        const WideNumber* n = run.listed(row);
        return n ? &n->value : nullptr;
    }
    // The number and its form; false where the row has none.
    bool find(int32_t row, double& value, uint8_t& form) const;

    // Calls f(const WideNumber&) for each number of rows from..to, by row.
    template <class F>
    void forEach(int32_t from, int32_t to, F&& f) const
    {
        from = std::max(from, 1);
        if (m_count == 0 || to < from)
            return;
        for (size_t at = size_t(from - 1) >> kRunShift; at < m_runs.size() && firstRow(at) <= to; ++at) {
            const Run& run = m_runs[at];
            if (run.count == 0)
                continue;
            if (run.byRow) {
                const int32_t first = std::max(from, firstRow(at));
                const int32_t last = int32_t(std::min<int64_t>(to, int64_t(firstRow(at)) + kRunRows - 1));
                const double* values = m_values->data();
                for (int32_t row = first; row <= last; ++row) {
                    const double v = values[row - 1];
                    if (v == v)
                        f(WideNumber{row, run.forms[size_t(row - 1) & kRunMask], v});
                }
                continue;
            }
            for (const WideNumber& n : run.list) {
                if (n.row > to)
                    return;
                if (n.row >= from)
                    f(n);
            }
        }
    }
    template <class F>
    void forEach(F&& f) const
    {
        forEach(1, std::numeric_limits<int32_t>::max(), f);
    }
    // Calls f(const WideNumber&) for `n` numbers by row from the number `first` (counted from 0).
    template <class F>
    void forEachFrom(size_t first, size_t n, F&& f) const
    {
        size_t at = 0;
        for (; at < m_runs.size() && first >= size_t(m_runs[at].count); ++at)
            first -= size_t(m_runs[at].count);
        for (; at < m_runs.size() && n > 0; ++at) {
            const Run& run = m_runs[at];
            const auto take = [&](const WideNumber& w) {
                if (first > 0) {
                    --first;
                } else if (n > 0) {
                    f(w);
                    --n;
                }
            };
            if (!run.byRow) {
                for (const WideNumber& w : run.list)
                    take(w);
                continue;
            }
            const double* values = m_values->data() + (size_t(at) << kRunShift);
            for (size_t k = 0; k < size_t(kRunRows) && n > 0; ++k) {
                if (values[k] == values[k])
                    take(WideNumber{firstRow(at) + int32_t(k), run.forms[k], values[k]});
            }
        }
    }

    // Every number, by row.
    std::vector<WideNumber> list() const
    {
        std::vector<WideNumber> numbers;
        numbers.reserve(m_count);
        forEach([&](const WideNumber& n) { numbers.push_back(n); });
        return numbers;
    }

    // Keeps a number for a row, in place of the one it had. A row below 1 or a number that is not
    // finite is left alone (false). `rows`: the rows the column is likely to have, room for
    // whose numbers is made at once should they be kept by row.
    bool set(int32_t row, double value, uint8_t form, int32_t rows = 0);
    // Forgets the number of a row; false when it had none.
    bool erase(int32_t row);
    // Forgets the numbers of the rows after `rows`.
    void clip(int32_t rows);
    void clear();

    // For a loader that fills runs on several threads: room for fill of rows 1..rows, made on
    // one thread before the filling starts.
    void prepareFill(int32_t rows);
    // Keeps a finite number for a row (1..rows of prepareFill) that has none, the rows of a run in
    // ascending order, a run written by one thread at a time. count() does not change until
    // finishFill, on one thread, once every thread finished.
    void fill(int32_t row, double value, uint8_t form);
    // Empties the run of a row for a fill of it from its start (on the thread that fills it).
    void restartFill(int32_t row);
    void finishFill();

    // The numbers of rows 1..rows as one array (index row - 1), lent, where every one of these
    // rows has a number (and no other does); nullptr otherwise. The column copies them before it
    // changes while they are lent.
    std::shared_ptr<const platform::LargeVector<double>> sharedValues(int32_t rows) const;

    // The bytes the numbers take (lists and rows), for tests and benchmarks.
    size_t bytes() const;

private:
    static constexpr size_t kRunMask = size_t(kRunRows) - 1;
    // A run takes a number a row once its list would take more: 16 bytes a listed number against
    // 9 bytes a row; it goes back to a list once half of that is left.
    static constexpr int32_t kRowsFrom = int32_t(size_t(kRunRows) * 9 / sizeof(WideNumber));
    static constexpr int32_t kListFrom = kRowsFrom / 2;
    // A fill takes a run's numbers by row once this many of its first rows mostly have one.
    static constexpr int32_t kEarlyRows = 64;

    struct Run {
        std::vector<WideNumber> list; // by row, while the run lists its numbers
        std::vector<uint8_t> forms;   // the form of each row's number while it keeps them by row
        int32_t count = 0;
        bool byRow = false; // its numbers in m_values (NaN for a row without)
        int32_t written = 0; // by row: the rows up to this one are written (a fill writes on)
        const WideNumber* listed(int32_t row) const;
    };
    static int32_t firstRow(size_t at) { return int32_t(at << kRunShift) + 1; }
    // The array of the numbers kept by row, the column's own (a copy where it was lent), with
    // room for run `at` (and for `rows` rows where it is made).
    double* ownValues(size_t at, int32_t rows = 0);
    // Rows of the run after `upTo` are left unwritten (for a fill, which writes them as it goes).
    void toRows(Run& run, size_t at, int32_t rows = 0, int32_t upTo = std::numeric_limits<int32_t>::max());
    void toList(Run& run, size_t at);
    Run& runOf(int32_t row);

    std::vector<Run> m_runs;
    std::shared_ptr<platform::LargeVector<double>> m_values;
    size_t m_count = 0;
};

} // namespace datafiles
