/*
 * Stores the numbers of a load column by column, as 32-bit codes (the number times a scale) where
 * possible and as doubles where not. Each column is split into runs of m_runRows rows, and each
 * run has its own entry in scales that says how its rows are held. A Run writer fills one run in
 * row order, and finish publishes its scale once the run is full; until then the run counts as
 * unwritten. When every run of a column is written, takeCodes or takeValues moves the whole column
 * out, fills in the numbers kept beside their cells, and leaves the column empty.
 */
#include "datafiles/LoadedNumbers.h"

#include "platform/chart/DecimalCodes.h"
#include "platform/memory/PageMapping.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <utility>

namespace datafiles {

using platform::chart::codeOf;
using platform::chart::kCodeScaleCount;
using platform::chart::kCodeScales;
using platform::chart::kHoleCode;
using platform::chart::rescaledCode;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The number a code stands for under the scale of that index; NaN for the hole code.
double decoded(int32_t code, int scale)
{
    return code == kHoleCode ? kNaN : double(code) / kCodeScales[scale];
}

} // namespace

LoadedNumbers::LoadedNumbers(int32_t channels, int32_t rows, int32_t runRows, QString separator)
    : m_rows(std::max(rows, 0)), m_runRows(std::max(runRows, 1)), m_separator(std::move(separator))
{
    // Rounded up so that a short last run gets its entry: 10 rows in runs of 4 make 3 runs. The
    // sum is 64-bit because rows near the int32 limit would overflow it.
    const size_t runs = size_t((int64_t(m_rows) + m_runRows - 1) / m_runRows);
    // One slot more than there are channels, as slot 0 stays unused.
    m_columns.resize(size_t(std::max(channels, 0)) + 1);
    for (size_t c = 1; c < m_columns.size(); ++c) {
        Column& column = m_columns[c];
        // Left unset: every number is written before it is read, each run in one of the two, and
        // pages never written are never taken. The doubles are made once a run needs them.
        column.codes.resize(size_t(m_rows));
        column.scales.assign(runs, kUnwritten);
    }
}

// Numbers live in the even data columns only: column 6 is slot 3. Column 0, odd columns and
// columns past the last channel give null, which callers treat as a column without numbers.
LoadedNumbers::Column* LoadedNumbers::column(int32_t col)
{
    if (col <= 0 || (col & 1) || size_t(col / 2) >= m_columns.size())
        return nullptr;
    return &m_columns[size_t(col / 2)];
}

const LoadedNumbers::Column* LoadedNumbers::column(int32_t col) const
{
    return const_cast<LoadedNumbers*>(this)->column(col);
}

// Full length except for the last run: with 10 rows in runs of 4, run 2 has 10 - 8 = 2 rows.
int32_t LoadedNumbers::runLength(size_t run) const
{
    return std::min(m_runRows, m_rows - int32_t(run) * m_runRows);
}

// The first row is 1-based and must open a run: 1, 5 or 9 for runs of 4. Anything else, or a
// column already taken or dropped, gives a Run without a column, on which keep and finish do
// nothing.
LoadedNumbers::Run LoadedNumbers::run(int32_t col, int32_t first)
{
    Run run;
    Column* c = column(col);
    if (!c || first < 1 || first > m_rows || (first - 1) % m_runRows != 0 || c->scales.empty())
        return run;
    run.m_numbers = this;
    run.m_column = c;
    run.m_run = size_t((first - 1) / m_runRows);
    run.m_first = size_t(first - 1);
    run.m_codes = c->codes.data() + (first - 1);
    run.m_doubles = nullptr;
    run.m_room = runLength(run.m_run);
    run.m_scale = 0;
    // Withdraws what an earlier writer published, so a run being rewritten is not read or taken
    // until it is full again.
    c->scales[run.m_run] = kUnwritten;
    return run;
}

LoadedNumbers::Run& LoadedNumbers::Run::operator=(Run&& other) noexcept
{
    if (this != &other) {
        // The run held so far is finished before its members are overwritten, or its scale would
        // never be published. Taking the column away from the other Run leaves a single writer to
        // finish the new one.
        finish();
        m_numbers = other.m_numbers;
        m_column = std::exchange(other.m_column, nullptr);
        m_run = other.m_run;
        m_first = other.m_first;
        m_codes = other.m_codes;
        m_doubles = other.m_doubles;
        m_count = other.m_count;
        m_room = other.m_room;
        m_scale = other.m_scale;
    }
    return *this;
}

// Needs a code scale in m_scale, since it indexes kCodeScales. On false nothing has been written,
// so the same number can still go another way; NaN always succeeds, as the hole code.
bool LoadedNumbers::Run::codeFits(double v)
{
    int32_t code = kHoleCode;
    if (!std::isnan(v) && !codeOf(v, kCodeScales[m_scale], kNaN, code))
        return false;
    m_codes[m_count++] = code;
    return true;
}

// Accounts for a row whose number is held in the WideColumn, so that later rows keep their places.
// Rows past the end of the run are ignored.
void LoadedNumbers::Run::keep()
{
    if (!m_column || m_count >= m_room)
        return;
    if (m_count == 0 || m_scale == kKept) {
        // Nothing is written while every row is kept beside its cell.
        m_scale = kKept;
        ++m_count;
        return;
    }
    // Any number stands in for it: it is read from beside its cell.
    if (m_scale >= 0)
        m_codes[m_count] = 0;
    else
        m_doubles[m_count] = 0.0;
    ++m_count;
}

// Moves the run on to a form that can hold the number: from kept rows to codes, from a scale to a
// larger one, and at last to doubles. A run never goes back from doubles to codes.
void LoadedNumbers::Run::addSlow(double v)
{
    if (m_scale == kKept) {
        // The rows before were kept beside their cells: their codes stand in for them.
        std::fill(m_codes, m_codes + m_count, 0);
        m_scale = 0;
        add(v);
        return;
    }
    if (m_scale >= 0) {
        // The first larger scale that gives this number a code, if the codes before take it too.
        for (int s = m_scale + 1; s < kCodeScaleCount; ++s) {
            int32_t code = 0;
            if (!codeOf(v, kCodeScales[s], kNaN, code))
                continue;
            int32_t unused = 0;
            const int steps = s - m_scale;
            // Tried on all codes before any is changed, so a failure leaves them valid under the
            // old scale for the step to doubles. With scales 1, 10 and 100, say, codes 12 and 7
            // become 1200 and 700 when 0.25 arrives as 25.
            const bool all = std::all_of(m_codes, m_codes + m_count,
                                         [&](int32_t c) { return rescaledCode(c, steps, unused); });
            if (!all)
                break; // a larger scale only takes more room
            for (int32_t k = 0; k < m_count; ++k)
                rescaledCode(m_codes[k], steps, m_codes[k]);
            m_scale = s;
            m_codes[m_count++] = code;
            return;
        }
        // The run is kept as doubles from here on.
        m_doubles = m_numbers->doublesOf(*m_column) + m_first;
        // Decoding needs the old scale, so m_scale may change only after this loop.
        for (int32_t k = 0; k < m_count; ++k)
            m_doubles[k] = decoded(m_codes[k], m_scale);
        m_scale = kDoubles;
    }
    m_doubles[m_count++] = v;
}

void LoadedNumbers::Run::finish()
{
    if (!m_column)
        return;
    // A run left short stays unwritten, as run() marked it, which keeps the column from being
    // taken.
    if (m_count == m_room)
        m_column->scales[m_run] = int8_t(m_scale);
    m_column = nullptr;
}

// A run kept wholly beside its cells counts as written. A column with no runs, as after a take or
// a drop, is not covered.
bool LoadedNumbers::covers(int32_t col) const
{
    const Column* c = column(col);
    return c && !c->scales.empty() &&
           std::none_of(c->scales.begin(), c->scales.end(), [](int8_t s) { return s == kUnwritten; });
}

// Both ends are included, so out needs to - from + 1 places. Rows outside the table, in unwritten
// runs or in wholly kept runs give NaN. A kept row inside a coded or double run gives the 0 that
// keep wrote, so the caller must look beside the cell first.
void LoadedNumbers::read(int32_t col, int32_t from, int32_t to, double* out) const
{
    const Column* c = column(col);
    for (int32_t row = from; row <= to; ++row) {
        double v = kNaN;
        if (c && row >= 1 && row <= m_rows) {
            const size_t run = size_t((row - 1) / m_runRows);
            const int8_t scale = c->scales[run];
            if (scale == kDoubles)
                v = c->doubles[size_t(row - 1)];
            else if (scale >= 0)
                v = decoded(c->codes[size_t(row - 1)], scale);
        }
        *out++ = v;
    }
}

// All tests come before the first change, so on false the column is intact and takeValues can
// still be used.
bool LoadedNumbers::takeCodes(int32_t col, platform::LargeVector<int32_t>& codes, double& scale, const WideColumn& kept)
{
    if (!covers(col))
        return false;
    Column& c = *column(col);
    if (std::find(c.scales.begin(), c.scales.end(), kDoubles) != c.scales.end())
        return false;
    // Every run under the largest scale of them and of the numbers kept beside their cells.
    int top = 0;
    for (const int8_t s : c.scales)
        top = std::max<int>(top, s);
    bool coded = true;
    kept.forEach([&](const WideNumber& n) {
        int32_t code = 0;
        while (coded && !codeOf(n.value, kCodeScales[top], kNaN, code))
            coded = ++top < kCodeScaleCount;
    });
    if (!coded)
        return false;
    // A second pass, because a later number may have raised the scale beyond what an earlier one
    // can take: 3000000 has a 32-bit code at scale 1 but not at 1000.
    kept.forEach([&](const WideNumber& n) {
        int32_t code = 0;
        coded = coded && codeOf(n.value, kCodeScales[top], kNaN, code);
    });
    if (!coded)
        return false;
    const auto rows = [&](size_t run) {
        int32_t* first = c.codes.data() + run * size_t(m_runRows);
        return std::pair(first, first + runLength(run));
    };
    int32_t unused = 0;
    // Wholly kept runs are passed over here and below, as their codes were never written.
    for (size_t run = 0; run < c.scales.size(); ++run) {
        const auto [first, last] = rows(run);
        const int steps = top - c.scales[run];
        if (c.scales[run] >= 0 && steps > 0 &&
            !std::all_of(first, last, [&](int32_t code) { return rescaledCode(code, steps, unused); }))
            return false;
    }
    for (size_t run = 0; run < c.scales.size(); ++run) {
        const auto [first, last] = rows(run);
        const int steps = top - c.scales[run];
        if (c.scales[run] >= 0 && steps > 0)
            std::for_each(first, last, [&](int32_t& code) { rescaledCode(code, steps, code); });
        c.scales[run] = int8_t(top);
    }
    // Must follow the rescaling, or these codes would be scaled twice. It also fills the wholly
    // kept runs, and so relies on kept having a number for each of their rows.
    kept.forEach(1, m_rows, [&](const WideNumber& n) { codeOf(n.value, kCodeScales[top], kNaN, c.codes[size_t(n.row - 1)]); });
    codes = std::move(c.codes);
    scale = kCodeScales[top];
    // With no scales left the column counts as absent, so it cannot be taken twice.
    c = Column{};
    return true;
}

bool LoadedNumbers::takeValues(int32_t col, platform::LargeVector<double>& values, const WideColumn& kept)
{
    if (!covers(col))
        return false;
    Column& c = *column(col);
    doublesOf(c);
    // The runs of codes are read into the doubles' places.
    for (size_t run = 0; run < c.scales.size(); ++run) {
        // Runs already in doubles are in place, and wholly kept runs get their numbers from kept
        // below, which also replaces the zeros written for single kept rows.
        const int8_t scale = c.scales[run];
        if (scale < 0)
            continue;
        const size_t first = run * size_t(m_runRows);
        for (size_t k = first; k < first + size_t(runLength(run)); ++k)
            c.doubles[k] = decoded(c.codes[k], scale);
    }
    kept.forEach(1, m_rows, [&](const WideNumber& n) { c.doubles[size_t(n.row - 1)] = n.value; });
    values = std::move(c.doubles);
    c = Column{};
    return true;
}

// Sized once to all rows and not resized after that, so the pointers held by several runs of one
// column stay valid together.
double* LoadedNumbers::doublesOf(Column& c)
{
    // Made once a column at most: one lock serves every table's numbers.
    static std::mutex making;
    const std::lock_guard<std::mutex> lock(making);
    if (c.doubles.empty())
        c.doubles.resize(size_t(m_rows)); // left unset: each run writes its own rows
    return c.doubles.data();
}

// Counts the pages actually in memory, which can be far less than the vectors' sizes while rows
// are unwritten.
size_t LoadedNumbers::residentBytes() const
{
    size_t bytes = 0;
    for (const Column& c : m_columns) {
        bytes += platform::pages::residentBytes(c.codes.data(), c.codes.size() * sizeof(int32_t));
        bytes += platform::pages::residentBytes(c.doubles.data(), c.doubles.size() * sizeof(double));
    }
    return bytes;
}

// The writer at index c - 1 belongs to column 2 * c. A channel the table lacks still gets its
// place, with a Run that has no column, so the indexes hold.
std::vector<LoadedNumbers::Run> LoadedNumbers::runs(int32_t channels, int32_t first)
{
    std::vector<Run> writers;
    for (int32_t c = 1; !empty() && c <= channels; ++c)
        writers.push_back(run(2 * c, first));
    return writers;
}

// No Run may still be open on the column, since its pointers lead into the memory released here.
void LoadedNumbers::drop(int32_t col)
{
    if (Column* c = column(col))
        *c = Column{};
}

void LoadedNumbers::clear()
{
    // Swapping with a temporary releases the memory, which vector::clear would keep as capacity.
    std::vector<Column>().swap(m_columns);
    m_rows = 0;
}

} // namespace datafiles
