#include "datafiles/WideColumn.h"

#include "platform/memory/PageMapping.h"

#include <cmath>

namespace datafiles {

namespace {

constexpr double kNoWideNumber = std::numeric_limits<double>::quiet_NaN();

} // namespace

const WideNumber* WideColumn::Run::listed(int32_t row) const
{
    const auto at =
        std::lower_bound(list.begin(), list.end(), row, [](const WideNumber& n, int32_t r) { return n.row < r; });
    return at != list.end() && at->row == row ? &*at : nullptr;
}

bool WideColumn::find(int32_t row, double& value, uint8_t& form) const
{
    const double* v = find(row);
    if (!v)
        return false;
    value = *v;
    const Run& run = m_runs[size_t(row - 1) >> kRunShift];
    form = run.byRow ? run.forms[size_t(row - 1) & kRunMask] : run.listed(row)->form;
    return true;
}

double* WideColumn::ownValues(size_t at, int32_t rows)
{
    const size_t needed = std::max((at + 1) << kRunShift, ((size_t(std::max(rows, 0)) + kRunMask) >> kRunShift) << kRunShift);
    if (!m_values) {
        // Left unset: a run's rows are written when it takes them, and pages never written are
        // never taken (normal pages: a run takes its own rows' memory, not that of its neighbours).
        m_values = std::make_shared<platform::LargeVector<double>>();
        m_values->resize(needed);
        platform::pages::adviseNormal(m_values->data(), needed * sizeof(double));
    } else if (m_values.use_count() > 1 || m_values->size() < (at + 1) << kRunShift) {
        // Lent, or too short: a copy of the runs kept by row, with room for this one.
        auto copy = std::make_shared<platform::LargeVector<double>>();
        copy->resize(std::max(needed, m_values->size()));
        platform::pages::adviseNormal(copy->data(), copy->size() * sizeof(double));
        for (size_t r = 0; r < m_runs.size(); ++r) {
            if (m_runs[r].byRow)
                std::copy_n(m_values->data() + (r << kRunShift), size_t(kRunRows), copy->data() + (r << kRunShift));
        }
        m_values = std::move(copy);
    }
    return m_values->data();
}

void WideColumn::toRows(Run& run, size_t at, int32_t rows, int32_t upTo)
{
    double* values = ownValues(at, rows) + (at << kRunShift);
    std::vector<uint8_t> forms(size_t(kRunRows), 0);
    const int32_t first = firstRow(at);
    run.written = int32_t(std::min<int64_t>(upTo, int64_t(first) + kRunRows - 1));
    std::fill_n(values, size_t(run.written - first + 1), kNoWideNumber);
    for (const WideNumber& n : run.list) {
        values[n.row - first] = n.value;
        forms[size_t(n.row - first)] = n.form;
    }
    run.forms = std::move(forms);
    run.byRow = true;
    std::vector<WideNumber>().swap(run.list);
}

void WideColumn::toList(Run& run, size_t at)
{
    std::vector<WideNumber> list;
    list.reserve(size_t(run.count));
    const int32_t first = firstRow(at);
    const double* values = m_values->data() + (at << kRunShift);
    for (size_t k = 0; k < size_t(kRunRows); ++k) {
        if (!std::isnan(values[k]))
            list.push_back(WideNumber{first + int32_t(k), run.forms[k], values[k]});
    }
    run.list = std::move(list);
    std::vector<uint8_t>().swap(run.forms);
    run.byRow = false;
}

WideColumn::Run& WideColumn::runOf(int32_t row)
{
    const size_t at = size_t(row - 1) >> kRunShift;
    if (at >= m_runs.size())
        m_runs.resize(at + 1);
    return m_runs[at];
}

bool WideColumn::set(int32_t row, double value, uint8_t form, int32_t rows)
{
    if (row < 1 || !std::isfinite(value))
        return false;
    Run& run = runOf(row);
    const size_t at = size_t(row - 1) >> kRunShift;
    if (!run.byRow && run.count + 1 > kRowsFrom && !run.listed(row))
        toRows(run, at, rows);
    if (run.byRow) {
        double& kept = ownValues(at)[row - 1];
        if (std::isnan(kept)) {
            ++run.count;
            ++m_count;
        }
        kept = value;
        run.forms[size_t(row - 1) & kRunMask] = form;
        return true;
    }
    const WideNumber number{row, form, value};
    // Loaders write row after row: a number after the last is appended.
    if (run.list.empty() || run.list.back().row < row) {
        run.list.push_back(number);
    } else {
        const auto it = std::lower_bound(run.list.begin(), run.list.end(), row,
                                         [](const WideNumber& n, int32_t r) { return n.row < r; });
        if (it != run.list.end() && it->row == row) {
            *it = number;
            return true;
        }
        run.list.insert(it, number);
    }
    ++run.count;
    ++m_count;
    return true;
}

bool WideColumn::erase(int32_t row)
{
    if (!find(row))
        return false;
    const size_t at = size_t(row - 1) >> kRunShift;
    Run& run = m_runs[at];
    if (run.byRow) {
        ownValues(at)[row - 1] = kNoWideNumber;
    } else {
        const auto it = std::lower_bound(run.list.begin(), run.list.end(), row,
                                         [](const WideNumber& n, int32_t r) { return n.row < r; });
        run.list.erase(it);
    }
    --run.count;
    --m_count;
    if (run.count == 0)
        run = Run{};
    else if (run.byRow && run.count < kListFrom)
        toList(run, at);
    return true;
}

void WideColumn::clip(int32_t rows)
{
    rows = std::max(rows, 0);
    const size_t keep = (size_t(rows) + kRunMask) >> kRunShift;
    if (keep < m_runs.size())
        m_runs.resize(keep);
    if (!m_runs.empty()) {
        const size_t at = m_runs.size() - 1;
        Run& run = m_runs[at];
        if (run.byRow) {
            double* values = ownValues(at);
            for (int32_t row = rows + 1; row < firstRow(at) + kRunRows; ++row) {
                if (!std::isnan(values[row - 1])) {
                    values[row - 1] = kNoWideNumber;
                    --run.count;
                }
            }
            if (run.count == 0)
                run = Run{};
            else if (run.count < kListFrom)
                toList(run, at);
        } else {
            while (!run.list.empty() && run.list.back().row > rows) {
                run.list.pop_back();
                --run.count;
            }
        }
    }
    m_count = 0;
    bool byRow = false;
    for (const Run& run : m_runs) {
        m_count += size_t(run.count);
        byRow = byRow || run.byRow;
    }
    if (!byRow)
        m_values.reset();
}

void WideColumn::clear()
{
    std::vector<Run>().swap(m_runs);
    m_values.reset();
    m_count = 0;
}

void WideColumn::prepareFill(int32_t rows)
{
    if (rows < 1)
        return;
    runOf(rows);
    ownValues(m_runs.size() - 1, rows);
}

void WideColumn::fill(int32_t row, double value, uint8_t form)
{
    const size_t at = size_t(row - 1) >> kRunShift;
    Run& run = m_runs[at];
    if (!run.byRow) {
        // A run whose rows so far mostly have a number takes them by row at once, before its list
        // grows (finishFill lists them again where too few follow).
        const int32_t rows = row - firstRow(at) + 1;
        const bool mostly = run.count >= kEarlyRows && int64_t(run.count) * int64_t(sizeof(WideNumber)) > int64_t(rows) * 9;
        if (run.count + 1 <= kRowsFrom && !mostly) {
            run.list.push_back(WideNumber{row, form, value});
            ++run.count;
            return;
        }
        // Room for it was made before the filling started (prepareFill): the array is not moved.
        // Its rows are written as the fill reaches them.
        toRows(run, at, 0, row - 1);
    }
    double* values = m_values->data();
    for (int32_t r = run.written + 1; r < row; ++r)
        values[r - 1] = kNoWideNumber;
    values[row - 1] = value;
    run.written = row;
    run.forms[size_t(row - 1) & kRunMask] = form;
    ++run.count;
}

void WideColumn::restartFill(int32_t row)
{
    const size_t at = size_t(row - 1) >> kRunShift;
    if (row >= 1 && at < m_runs.size())
        m_runs[at] = Run{};
}

void WideColumn::finishFill()
{
    m_count = 0;
    bool byRow = false;
    for (size_t at = 0; at < m_runs.size(); ++at) {
        Run& run = m_runs[at];
        m_count += size_t(run.count);
        if (run.byRow) {
            // The rows after the fill's last number have none.
            const int32_t end = firstRow(at) + kRunRows - 1;
            std::fill(m_values->data() + run.written, m_values->data() + end, kNoWideNumber);
            run.written = end;
        }
        if (run.byRow && run.count < kListFrom)
            toList(run, at);
        // A list that grew by doubling gives back what it does not use.
        if (!run.byRow && run.list.capacity() > run.list.size() + run.list.size() / 4)
            run.list.shrink_to_fit();
        byRow = byRow || run.byRow;
    }
    // The array that was made for the fill goes where no run keeps its numbers by row.
    if (!byRow)
        m_values.reset();
}

std::shared_ptr<const platform::LargeVector<double>> WideColumn::sharedValues(int32_t rows) const
{
    if (rows < 1 || m_count != size_t(rows) || !m_values || m_values->size() < size_t(rows))
        return nullptr;
    for (size_t at = 0; at < m_runs.size(); ++at) {
        if (!m_runs[at].byRow && m_runs[at].count > 0)
            return nullptr;
    }
    // Every row of 1..rows has its number (there are as many as rows, none outside them), each in
    // the array.
    return m_values;
}

size_t WideColumn::bytes() const
{
    size_t total = m_runs.capacity() * sizeof(Run);
    for (const Run& run : m_runs) {
        total += run.list.capacity() * sizeof(WideNumber) + run.forms.capacity();
        total += run.byRow ? size_t(kRunRows) * sizeof(double) : 0;
    }
    return total;
}

} // namespace datafiles
