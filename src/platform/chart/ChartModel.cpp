#include "platform/chart/ChartModel.h"

#include "platform/chart/DecimalCodes.h"
#include "platform/chart/MeanAndDeviation.h"

#include "platform/locale/LocaleInfo.h"
#include "platform/parallel/ParallelFor.h"
#include "platform/vbrt/Vbrt.h"

#include <QtEndian>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <utility>

namespace platform::chart {


QColor toQColor(Rgb c)
{
    if (c == kNoColor)
        return QColor(Qt::transparent);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

Rgb toRgb(const QColor& c)
{
    if (c.alpha() == 0)
        return kNoColor;
    return rgb(c.red(), c.green(), c.blue());
}

namespace detail {

// ---------------------------------------------------------------------------------------------
// SeriesData

void SeriesData::resize(int n)
{
    unpack();
    own();
    if (n == 0) {
        LargeVector<double>().swap(m_y);
        std::vector<double>().swap(m_x);
        m_x0 = 0.0;
        m_dx = 1.0;
    } else {
        const int old = count();
        if (size_t(n) > m_y.capacity())
            m_y.reserve(size_t(n));
        m_y.resize(size_t(n), kHole);
        if (!m_x.empty()) {
            if (size_t(n) > m_x.capacity())
                m_x.reserve(size_t(n));
            m_x.resize(size_t(n));
            for (int i = old; i < n; ++i)
                m_x[size_t(i)] = m_x0 + double(i) * m_dx;
        }
        if (n < old) {
            m_y.shrink_to_fit();
            m_x.shrink_to_fit();
        }
    }
    valuesChanged();
    m_ascending = -1;
}

void SeriesData::stampChange()
{
    static std::atomic<std::uint64_t> last{0};
    m_stamp = ++last;
}

void SeriesData::valuesChanged()
{
    stampChange();
    m_yRangeValid = false;
    m_leastPositiveFound = -1;
    if (m_summaryValid) {
        m_summaryValid = false;
        m_summary.clear();
    }
    m_statisticsValid = false;
    if (!m_keptKey.empty()) {
        m_keptKey.clear();
        LargeVector<std::int32_t>().swap(m_keptCodes);
    }
    m_valuesKey.clear();
}

void SeriesData::setX(int i, double v)
{
    if (m_x.empty()) {
        if (v == m_x0 + double(i) * m_dx)
            return;
        if (count() == 1) { // a single point: the rule simply starts there
            m_x0 = v;
            stampChange();
            return;
        }
        m_x.resize(size_t(count()));
        for (size_t k = 0; k < m_x.size(); ++k)
            m_x[k] = m_x0 + double(k) * m_dx;
    }
    m_x[size_t(i)] = v;
    m_ascending = -1;
    m_xChanged = true;
    m_valuesKey.clear();
    stampChange();
}

void SeriesData::pack(LargeVector<std::int32_t>&& room)
{
    if (m_scale != 0.0 || yCount() == 0)
        return;
    const size_t n = yCount();
    const double* v = yValues();
    // Pieces side by side, each coded under the scale its values need; pieces that needed a
    // smaller scale than the largest are coded again under that one.
    constexpr size_t kPiece = size_t(1) << 18;
    const int pieces = int((n + kPiece - 1) / kPiece);
    LargeVector<std::int32_t> codes = std::move(room);
    codes.resize(n);
    std::vector<int> scales(size_t(pieces), 0);
    const auto piece = [&](int p) { return std::pair(size_t(p) * kPiece, std::min(n, size_t(p + 1) * kPiece)); };
    parallelFor(pieces, [&](int p) {
        const auto [from, to] = piece(p);
        scales[size_t(p)] = encodeFrom(v + from, to - from, 0, kHole, codes.data() + from);
    });
    const int s = *std::max_element(scales.begin(), scales.end());
    if (s >= kCodeScaleCount)
        return;
    std::atomic<bool> exact{true};
    parallelFor(pieces, [&](int p) {
        if (scales[size_t(p)] == s)
            return;
        const auto [from, to] = piece(p);
        if (encodeFrom(v + from, to - from, s, kHole, codes.data() + from) != s)
            exact = false;
    });
    if (!exact)
        return;
    m_codes = std::move(codes);
    m_scale = kCodeScales[s];
    LargeVector<double>().swap(m_y);
    m_lent.reset();
}

void SeriesData::own()
{
    if (!m_lent)
        return;
    LargeVector<double> values(m_lent->data(), m_lent->data() + m_lentCount);
    m_y = std::move(values);
    m_lent.reset();
    m_lentCount = 0;
}

void SeriesData::unpack(size_t room)
{
    if (m_scale == 0.0)
        return;
    LargeVector<double> values;
    values.reserve(std::max(room, m_codes.size()));
    values.resize(m_codes.size());
    constexpr size_t kPiece = size_t(1) << 15;
    const size_t n = m_codes.size();
    parallelFor(int((n + kPiece - 1) / kPiece), [&](int p) {
        const size_t to = std::min(n, size_t(p + 1) * kPiece);
        for (size_t k = size_t(p) * kPiece; k < to; ++k)
            values[k] = decode(m_codes[k]);
    });
    m_y = std::move(values);
    LargeVector<std::int32_t>().swap(m_codes);
    m_scale = 0.0;
}

bool SeriesData::rangeOf(int i, int n, double& lo, double& hi) const
{
    if (m_scale == 0.0)
        return valueRange(yValues() + i, n, lo, hi);
    // Division by the positive scale keeps the order: the extremes of the codes give them.
    const std::int32_t* c = m_codes.data() + i;
    std::int32_t a = c[0], b = c[0];
    for (int k = 1; k < n; ++k) {
        a = c[k] < a ? c[k] : a;
        b = c[k] > b ? c[k] : b;
    }
    lo = decode(a);
    hi = decode(b);
    return a != kHoleCode;
}

Statistics SeriesData::packedStatistics() const
{
    return codeStatistics(m_codes, m_scale);
}

namespace {

// The distance from `low` of the value of rank `rank` (from 0) among the words that are no hole,
// each word standing for the whole number key(word) from low to low + span, found without a
// sorted copy: by counting the distances, up to 11 binary digits a pass from the top (one or two
// passes for most series). Whole numbers keep the order of the values they stand for.
template <class Key>
std::uint64_t distanceOfRank(std::span<const std::int32_t> words, Key key, std::int64_t low, std::uint64_t span, std::uint64_t rank)
{
    int top = int(std::bit_width(span)); // binary digits of the distances still to find
    std::uint64_t prefix = 0;             // the digits found so far, in place
    std::uint64_t known = 0;              // the mask of those digits
    while (top > 0) {
        const int shift = std::max(top - 11, 0);
        const std::uint64_t digits = (std::uint64_t(1) << (top - shift)) - 1;
        std::array<std::uint32_t, 2048> counts{};
        for (const std::int32_t w : words) {
            if (w == kHoleCode)
                continue;
            const std::uint64_t distance = std::uint64_t(key(w) - low);
            if ((distance & known) == prefix)
                ++counts[(distance >> shift) & digits];
        }
        std::uint64_t digit = 0;
        while (rank >= counts[digit]) {
            rank -= counts[digit];
            ++digit;
        }
        prefix |= digit << shift;
        known |= digits << shift;
        top = shift;
    }
    return prefix;
}

// The code of rank (count - 1) / 2 among the codes that are no hole, whose lowest and highest are
// lo and hi.
std::int32_t lowerMedianCode(std::span<const std::int32_t> codes, int64_t count, std::int32_t lo, std::int32_t hi)
{
    const auto whole = [](std::int32_t c) { return std::int64_t(c); };
    return std::int32_t(lo + std::int64_t(distanceOfRank(codes, whole, lo, std::uint64_t(std::int64_t(hi) - lo), std::uint64_t((count - 1) / 2))));
}

} // namespace

Statistics codeStatistics(std::span<const std::int32_t> codes, double scale)
{
    // The codes are whole numbers: their count, sum and sum of squares in 64- and 128-bit
    // integers are exact, so the mean and the deviation are those of the numbers the codes stand
    // for, worked out from exact sums. The codes keep the order of their values, so the middle
    // code is the middle value.
    Statistics s;
    int64_t count = 0;
    int64_t sum = 0;
    Int128 squares = 0;
    std::int32_t lo = 0, hi = 0;
    for (const std::int32_t c : codes) {
        if (c == kHoleCode)
            continue;
        lo = count == 0 ? c : std::min(lo, c);
        hi = count == 0 ? c : std::max(hi, c);
        sum += c;
        squares += Int128(int64_t(c) * c);
        ++count;
    }
    if (count == 0)
        return s;
    const auto decode = [scale](std::int32_t c) { return double(c) / scale; };
    s.maximum = decode(hi);
    s.minimum = decode(lo);
    s.lowerMedian = decode(lowerMedianCode(codes, count, lo, hi));
    setMeanAndDeviation(s, count, sum, squares, scale);
    return s;
}

void SeriesData::setY(int i, double v)
{
    std::int32_t code = 0;
    if (m_scale != 0.0 && codeOf(v, m_scale, kHole, code))
        m_codes[size_t(i)] = code;
    else {
        unpack();
        own();
        m_y[size_t(i)] = v;
    }
    valuesChanged();
}

void SeriesData::assign(std::span<const double> ys, double x0, double dx)
{
    assign(LargeVector<double>(ys.begin(), ys.end()), x0, dx);
}

void SeriesData::assign(LargeVector<double>&& ys, double x0, double dx, LargeVector<std::int32_t>&& codeRoom)
{
    LargeVector<std::int32_t>().swap(m_codes);
    m_scale = 0.0;
    m_lent.reset();
    m_y = std::move(ys);
    pack(std::move(codeRoom));
    std::vector<double>().swap(m_x);
    m_x0 = x0;
    m_dx = dx;
    valuesChanged();
    m_ascending = -1;
}

void SeriesData::assignCodes(LargeVector<std::int32_t>&& codes, double scale, double x0, double dx)
{
    LargeVector<double>().swap(m_y);
    m_lent.reset();
    m_codes = std::move(codes);
    m_scale = scale;
    std::vector<double>().swap(m_x);
    m_x0 = x0;
    m_dx = dx;
    valuesChanged();
    m_ascending = -1;
}

void SeriesData::assign(std::span<const double> xs, std::span<const double> ys)
{
    LargeVector<std::int32_t>().swap(m_codes);
    m_scale = 0.0;
    m_lent.reset();
    LargeVector<double>(ys.begin(), ys.end()).swap(m_y);
    pack();
    std::vector<double>(xs.begin(), xs.end()).swap(m_x);
    m_x0 = 0.0;
    m_dx = 1.0;
    valuesChanged();
    m_ascending = -1;
    m_xChanged = true;
    compact();
}

void SeriesData::assignLent(std::shared_ptr<const LargeVector<double>> ys, size_t count, double x0, double dx)
{
    LargeVector<std::int32_t>().swap(m_codes);
    m_scale = 0.0;
    LargeVector<double>().swap(m_y);
    m_lentCount = ys ? std::min(count, ys->size()) : 0;
    m_lent = m_lentCount > 0 ? std::move(ys) : nullptr;
    std::vector<double>().swap(m_x);
    m_x0 = x0;
    m_dx = dx;
    valuesChanged();
    m_ascending = -1;
}

LargeVector<double> SeriesData::take(size_t room)
{
    unpack(room);
    own();
    LargeVector<double> values = std::move(m_y);
    values.reserve(room);
    m_y = LargeVector<double>();
    resize(0);
    return values;
}

bool SeriesData::sameValues(const SeriesData& other) const
{
    const int n = count();
    if (n != other.count() || m_x.size() != other.m_x.size() ||
        (m_x.empty() && (std::memcmp(&m_x0, &other.m_x0, sizeof m_x0) != 0 || std::memcmp(&m_dx, &other.m_dx, sizeof m_dx) != 0)) ||
        (!m_x.empty() && std::memcmp(m_x.data(), other.m_x.data(), m_x.size() * sizeof(double)) != 0))
        return false;
    // Bitwise, so that a NaN equals itself; empty stores may hold no buffer at all.
    if (m_scale != 0.0 && m_scale == other.m_scale)
        return m_codes.size() == other.m_codes.size() &&
               (m_codes.empty() || std::memcmp(m_codes.data(), other.m_codes.data(), m_codes.size() * sizeof(std::int32_t)) == 0);
    if (m_scale == 0.0 && other.m_scale == 0.0)
        return yCount() == other.yCount() &&
               (yCount() == 0 || std::memcmp(yValues(), other.yValues(), yCount() * sizeof(double)) == 0);
    for (int i = 0; i < n; ++i) {
        const double a = y(i), b = other.y(i);
        if (std::memcmp(&a, &b, sizeof a) != 0)
            return false;
    }
    return true;
}

bool SeriesData::sameValues(double x0, double dx, const char* stored, int n) const
{
    if (n != count() || !m_x.empty() || std::memcmp(&m_x0, &x0, sizeof x0) != 0 ||
        std::memcmp(&m_dx, &dx, sizeof dx) != 0)
        return false;
    for (int i = 0; i < n; ++i) {
        const double v = y(i);
        if (qFromLittleEndian<quint64>(stored + size_t(i) * 8) != std::bit_cast<quint64>(v))
            return false;
    }
    return true;
}

void SeriesData::compact()
{
    if (m_x.empty() || !std::exchange(m_xChanged, false))
        return;
    const double x0 = m_x[0];
    const double dx = m_x.size() > 1 ? m_x[1] - m_x[0] : 1.0;
    for (size_t k = 0; k < m_x.size(); ++k) {
        if (m_x[k] != x0 + double(k) * dx)
            return;
    }
    std::vector<double>().swap(m_x);
    m_x0 = x0;
    m_dx = dx;
}

bool SeriesData::xAscending() const
{
    if (m_x.empty())
        return m_dx >= 0.0;
    if (m_ascending < 0) {
        m_ascending = 1;
        for (size_t k = 1; k < m_x.size(); ++k) {
            if (!(m_x[k] >= m_x[k - 1])) {
                m_ascending = 0;
                break;
            }
        }
    }
    return m_ascending == 1;
}

int SeriesData::lowerBound(double x) const
{
    if (m_x.empty()) {
        if (count() == 0)
            return 0;
        if (m_dx <= 0.0)
            return x <= m_x0 ? 0 : count();
        double k = std::ceil((x - m_x0) / m_dx);
        int i = int(std::clamp(k, 0.0, double(count())));
        // Settle rounding at the edge so that the answer matches x(i) exactly.
        while (i > 0 && this->x(i - 1) >= x)
            --i;
        while (i < count() && this->x(i) < x)
            ++i;
        return i;
    }
    return int(std::lower_bound(m_x.begin(), m_x.end(), x) - m_x.begin());
}

int SeriesData::upperBoundLast(double x) const
{
    if (m_x.empty()) {
        if (count() == 0)
            return -1;
        if (m_dx <= 0.0)
            return x >= m_x0 ? count() - 1 : -1;
        double k = std::floor((x - m_x0) / m_dx);
        int i = int(std::clamp(k, -1.0, double(count() - 1)));
        while (i + 1 < count() && this->x(i + 1) <= x)
            ++i;
        while (i >= 0 && this->x(i) > x)
            --i;
        return i;
    }
    return int(std::upper_bound(m_x.begin(), m_x.end(), x) - m_x.begin()) - 1;
}

bool SeriesData::yRange(double& lo, double& hi) const
{
    if (!m_yRangeValid) {
        double a = std::numeric_limits<double>::infinity();
        double b = -a;
        constexpr int kBlock = 4096;
        for (int i = 0; i < count(); i += kBlock) {
            const int n = std::min(kBlock, count() - i);
            double lo, hi;
            if (rangeOf(i, n, lo, hi)) {
                a = std::min(a, lo);
                b = std::max(b, hi);
                continue;
            }
            for (int k = i; k < i + n; ++k) {
                const double v = y(k);
                if (isHole(v))
                    continue;
                a = std::min(a, v);
                b = std::max(b, v);
            }
        }
        m_yRangeFound = a <= b;
        m_yLo = a;
        m_yHi = b;
        m_yRangeValid = true;
    }
    lo = m_yLo;
    hi = m_yHi;
    return m_yRangeFound;
}

bool SeriesData::leastPositiveY(double& least) const
{
    double lo = 0, hi = 0;
    if (!yRange(lo, hi) || !(hi > 0))
        return false;
    if (lo > 0) {
        least = lo;
        return true;
    }
    if (m_leastPositiveFound < 0) {
        double a = std::numeric_limits<double>::infinity();
        for (int i = 0; i < count(); ++i) {
            const double v = y(i);
            if (v > 0 && v < a && !isHole(v))
                a = v;
        }
        m_leastPositive = a;
        m_leastPositiveFound = std::isfinite(a) ? 1 : 0;
    }
    least = m_leastPositive;
    return m_leastPositiveFound == 1;
}

void SeriesData::makeSummary() const
{
    m_summary.clear();
    constexpr double kOdd = std::numeric_limits<double>::quiet_NaN();
    // Level 0 from the values, each further level from the one below, while a level has more
    // than one block.
    std::vector<BlockRange> level;
    level.reserve(size_t(count() / kSummaryBlock + 1));
    for (int i = 0; i + kSummaryBlock <= count(); i += kSummaryBlock) {
        double lo, hi;
        level.push_back(rangeOf(i, kSummaryBlock, lo, hi) ? BlockRange{lo, hi} : BlockRange{kOdd, 0.0});
    }
    while (!level.empty()) {
        std::vector<BlockRange> above;
        above.reserve(level.size() / kSummaryBlock + 1);
        for (size_t b = 0; b + kSummaryBlock <= level.size(); b += kSummaryBlock) {
            BlockRange r{level[b].lo, level[b].hi};
            for (size_t k = b + 1; k < b + kSummaryBlock && !std::isnan(r.lo); ++k) {
                if (std::isnan(level[k].lo)) {
                    r.lo = kOdd;
                    break;
                }
                r.lo = std::min(r.lo, level[k].lo);
                r.hi = std::max(r.hi, level[k].hi);
            }
            above.push_back(r);
        }
        m_summary.push_back(std::move(level));
        level = std::move(above);
    }
    m_summaryValid = true;
}

bool SeriesData::yRangeOf(int from, int to, double& lo, double& hi) const
{
    if (!m_summaryValid)
        makeSummary();
    lo = std::numeric_limits<double>::infinity();
    hi = -lo;
    int i = from;
    while (i < to) {
        // The widest block that starts here and ends within the range.
        int level = -1;
        int64_t size = kSummaryBlock;
        while (level + 1 < int(m_summary.size()) && i % size == 0 && i + size <= to &&
               size_t(i / size) < m_summary[size_t(level + 1)].size()) {
            ++level;
            size *= kSummaryBlock;
        }
        if (level < 0) {
            // Single values up to the next block boundary.
            const int end = std::min<int64_t>(to, (int64_t(i) / kSummaryBlock + 1) * kSummaryBlock);
            double a, b;
            if (!rangeOf(i, end - i, a, b))
                return false;
            lo = std::min(lo, a);
            hi = std::max(hi, b);
            i = end;
            continue;
        }
        size /= kSummaryBlock;
        const BlockRange& r = m_summary[size_t(level)][size_t(i / size)];
        if (std::isnan(r.lo))
            return false;
        lo = std::min(lo, r.lo);
        hi = std::max(hi, r.hi);
        i += int(size);
    }
    return true;
}

bool SeriesData::xRange(double& lo, double& hi) const
{
    if (count() == 0)
        return false;
    if (m_x.empty()) {
        lo = std::min(x(0), x(count() - 1));
        hi = std::max(x(0), x(count() - 1));
        return true;
    }
    const auto [a, b] = std::minmax_element(m_x.begin(), m_x.end());
    lo = *a;
    hi = *b;
    return std::isfinite(lo) && std::isfinite(hi);
}

std::int64_t SeriesData::bytes() const
{
    std::int64_t summary = 0;
    for (const auto& level : m_summary)
        summary += std::int64_t(level.capacity() * sizeof(BlockRange));
    return std::int64_t((m_y.capacity() + m_lentCount + m_x.capacity()) * sizeof(double) +
                        (m_codes.capacity() + m_keptCodes.capacity()) * sizeof(std::int32_t)) +
           summary;
}

bool valueRange(const double* v, int n, double& lo, double& hi)
{
    // Four lanes keep the loop from waiting on itself.
    double l[4] = {v[0], v[0], v[0], v[0]};
    double h[4] = {v[0], v[0], v[0], v[0]};
    bool odd[4] = {false, false, false, false};
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        for (int j = 0; j < 4; ++j) {
            const double w = v[k + j];
            odd[j] |= !(std::fabs(w) < kHole);
            l[j] = w < l[j] ? w : l[j];
            h[j] = w > h[j] ? w : h[j];
        }
    }
    for (; k < n; ++k) {
        const double w = v[k];
        odd[0] |= !(std::fabs(w) < kHole);
        l[0] = w < l[0] ? w : l[0];
        h[0] = w > h[0] ? w : h[0];
    }
    lo = std::min(std::min(l[0], l[1]), std::min(l[2], l[3]));
    hi = std::max(std::max(h[0], h[1]), std::max(h[2], h[3]));
    return !(odd[0] || odd[1] || odd[2] || odd[3]);
}

const Statistics& SeriesData::statistics() const
{
    if (!m_statisticsValid) {
        m_statistics = computeStatistics(*this);
        m_statisticsValid = true;
    }
    return m_statistics;
}

namespace {

// Doubles as unsigned integers in the same order (-0 and +0 as one), without a branch.
uint64_t orderKey(double v)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    bits = v == 0.0 ? 0 : bits;
    return bits ^ (uint64_t(int64_t(bits) >> 63) | (uint64_t(1) << 63));
}

double fromOrderKey(uint64_t key)
{
    const uint64_t bits = key & (uint64_t(1) << 63) ? key & ~(uint64_t(1) << 63) : ~key;
    double v = 0.0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// The k-th smallest (from 0) of the values of y[0..n-1] that are no holes, without copying
// them: the order keys are counted by their leading binary digits (as many at first as the
// count warrants, up to 16), the digits of the k-th narrowed a digit at a time, and once few
// values are left in its range (a quarter of them, or 4096) those are taken out and sorted out
// directly.
double selectByDigits(const double* y, int n, int64_t k)
{
    constexpr int kMostDigitBits = 16;
    const size_t few = std::max<size_t>(4096, size_t(n) / 4);
    uint64_t prefix = 0;
    int known = 0; // leading key bits fixed so far
    size_t left = size_t(n); // values that may be the k-th
    std::vector<uint32_t> counts;
    while (known < 64) {
        const int bits = std::min(std::clamp(int(std::bit_width(left)) - 2, 8, kMostDigitBits), 64 - known);
        const int shift = 64 - known - bits;
        const uint64_t mask = (uint64_t(1) << bits) - 1;
        counts.assign(size_t(1) << bits, 0u);
        if (known == 0) {
            for (int i = 0; i < n; ++i) {
                if (!isHole(y[i]))
                    ++counts[size_t(orderKey(y[i]) >> shift)];
            }
        } else {
            for (int i = 0; i < n; ++i) {
                const uint64_t key = orderKey(y[i]);
                if ((key >> (64 - known)) == prefix && !isHole(y[i]))
                    ++counts[size_t((key >> shift) & mask)];
            }
        }
        size_t digit = 0;
        while (k >= int64_t(counts[digit]))
            k -= counts[digit++];
        prefix = (prefix << bits) | digit;
        known += bits;
        left = counts[digit];
        if (known < 64 && left <= few) {
            std::vector<double> values;
            values.reserve(left);
            for (int i = 0; i < n; ++i) {
                if ((orderKey(y[i]) >> (64 - known)) == prefix && !isHole(y[i]))
                    values.push_back(y[i]);
            }
            const auto middle = values.begin() + std::ptrdiff_t(k);
            std::nth_element(values.begin(), middle, values.end());
            return *middle;
        }
    }
    return fromOrderKey(prefix);
}

// The k-th smallest (from 0) of the `count` values of y[0..n-1] that are no holes. Most long
// series in one reading: a sample of the values (at indices of a fixed pseudo-random walk), sorted,
// gives two of them that bracket the k-th with near certainty; one reading counts the values below
// the lower, those equal to either, and takes out those between, among which the k-th is found
// directly. Where the bracket misses it (or the series is short), by digits.
double selectValue(const double* y, int n, int64_t count, int64_t k)
{
    // One value in 16, up to 4096.
    if (count < 4096)
        return selectByDigits(y, n, k);
    const size_t sampleSize = size_t(std::min<int64_t>(count / 16, 4096));
    std::vector<double> sample;
    sample.reserve(sampleSize);
    uint64_t state = 0x9E3779B97F4A7C15ULL;
    for (size_t tries = 0; tries < 4 * sampleSize && sample.size() < sampleSize; ++tries) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const double v = y[(state >> 32) % uint64_t(n)];
        if (!isHole(v))
            sample.push_back(v);
    }
    if (sample.size() < sampleSize / 2)
        return selectByDigits(y, n, k);
    // The k-th's rank in the sample, give or take three of its standard deviations (at most
    // the root of the sample size over 2): the sample's values of those ranks.
    const auto size = int64_t(sample.size());
    const auto at = int64_t(double(k) / double(count) * double(size));
    const int64_t spread = 3 * int64_t(std::sqrt(double(size)) / 2) + 8;
    const auto lower = sample.begin() + std::ptrdiff_t(std::clamp<int64_t>(at - spread, 0, size - 1));
    const auto upper = sample.begin() + std::ptrdiff_t(std::clamp<int64_t>(at + spread, 0, size - 1));
    std::nth_element(sample.begin(), lower, sample.end());
    const double lo = *lower;
    // The values after lower are none below it.
    std::nth_element(lower, upper, sample.end());
    const double hi = *upper;
    if (!(hi < kHole))
        return selectByDigits(y, n, k);
    int64_t below = 0, atLo = 0, atHi = 0;
    std::vector<double> between;
    between.reserve(size_t(count / 16));
    const auto one = [&](double v) {
        if (v < lo) {
            below += v != -std::numeric_limits<double>::infinity() ? 1 : 0;
        } else if (v == lo) {
            ++atLo;
        } else if (v < hi) {
            between.push_back(v);
        } else if (v == hi) {
            ++atHi;
        }
    };
    int i = 0;
#if defined(__SSE2__)
    // Four values at a time while none lies between the two or on one of them: those below lo
    // (no -infinity) counted in the lanes.
    const __m128d low = _mm_set1_pd(lo), high = _mm_set1_pd(hi);
    const __m128d least = _mm_set1_pd(-std::numeric_limits<double>::infinity());
    __m128i lanes = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4) {
        const __m128d v = _mm_loadu_pd(y + i), w = _mm_loadu_pd(y + i + 2);
        const __m128d under = _mm_and_pd(_mm_cmplt_pd(v, low), _mm_cmpgt_pd(v, least));
        const __m128d underW = _mm_and_pd(_mm_cmplt_pd(w, low), _mm_cmpgt_pd(w, least));
        // Not below lo, not above hi and not NaN: between them or on one (taken one at a time).
        const __m128d inside = _mm_or_pd(_mm_and_pd(_mm_cmpge_pd(v, low), _mm_cmple_pd(v, high)),
                                         _mm_and_pd(_mm_cmpge_pd(w, low), _mm_cmple_pd(w, high)));
        if (_mm_movemask_pd(inside) != 0) {
            for (int j = i; j < i + 4; ++j)
                one(y[j]);
            continue;
        }
        lanes = _mm_sub_epi64(lanes, _mm_castpd_si128(under));
        lanes = _mm_sub_epi64(lanes, _mm_castpd_si128(underW));
    }
    int64_t counted[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(counted), lanes);
    below += counted[0] + counted[1];
#endif
    for (; i < n; ++i)
        one(y[i]);
    // Holes lie above hi (kHole, +infinity) or compare as no number; -infinity is not counted.
    if (k < below || k >= below + atLo + int64_t(between.size()) + atHi)
        return selectByDigits(y, n, k);
    if (k < below + atLo)
        return lo;
    const int64_t inside = k - below - atLo;
    if (inside >= int64_t(between.size()))
        return hi;
    const auto middle = between.begin() + std::ptrdiff_t(inside);
    std::nth_element(between.begin(), middle, between.end());
    return *middle;
}

} // namespace

Statistics computeStatistics(const SeriesData& data)
{
    if (!data.packed())
        return statisticsOf(std::span<const double>(data.yData(), size_t(data.count())));
    return data.packedStatistics();
}

} // namespace detail

Statistics statisticsOf(std::span<const std::int32_t> codes, double scale)
{
    return detail::codeStatistics(codes, scale);
}

Statistics statisticsOfDecimals(std::span<const std::int32_t> decimals)
{
    Statistics s;
    const detail::DecimalSums read = detail::sumDecimals(decimals);
    const detail::ValueSums& sums = read.sums;
    if (sums.count == 0)
        return s;
    s.maximum = sums.hi;
    s.minimum = sums.lo;
    const int64_t rank = (sums.count - 1) / 2;
    const int most = read.most;
    if (most - read.fewest <= detail::kMostDecimalsApart) {
        // Every value as a whole number of 10^-most, which keeps their order: the middle one found
        // among those, then made the double of the decimal it is (of fewest decimals: its code
        // below 2^27, a correctly rounded quotient of exact numbers).
        const auto whole = [most](std::int32_t p) { return std::int64_t(p >> 4) * detail::kWholePowers[most - (p & 15)]; };
        std::int64_t middle =
            read.low + std::int64_t(detail::distanceOfRank(decimals, whole, read.low, std::uint64_t(read.high - read.low), std::uint64_t(rank)));
        int places = most;
        for (; places > 0 && middle % 10 == 0; --places)
            middle /= 10;
        s.lowerMedian = double(middle) / kPackedPowers[places];
    } else {
        LargeVector<double> values(decimals.size());
        for (size_t i = 0; i < decimals.size(); ++i)
            values[i] = decimals[i] == kHoleCode ? kHole : packedValue(decimals[i]);
        s.lowerMedian = detail::selectValue(values.data(), int(values.size()), sums.count, rank);
    }
    detail::setMeanAndDeviation(s, sums);
    return s;
}

Statistics statisticsOf(std::span<const double> values)
{
    using detail::selectValue;
    Statistics s;
    const double* y = values.data();
    const int n = int(values.size());
    const detail::ValueSums sums = detail::sumValues(y, n);
    if (sums.count == 0)
        return s;
    s.maximum = sums.hi;
    s.minimum = sums.lo;
    s.lowerMedian = selectValue(y, n, sums.count, (sums.count - 1) / 2);
    detail::setMeanAndDeviation(s, sums);
    return s;
}

namespace detail {

// ---------------------------------------------------------------------------------------------

Model::Model()
{
    axes[int(AxisId::Y2)].shown = false;
    legend.shown = false;
}

SeriesStyle defaultSeriesStyle(int index)
{
    static const Rgb palette[] = {
        rgb(255, 0, 0),   rgb(0, 160, 0),   rgb(0, 0, 255),     rgb(224, 160, 0),
        rgb(255, 0, 255), rgb(0, 176, 176), rgb(128, 64, 0),    rgb(128, 0, 128),
        rgb(0, 96, 192),  rgb(112, 160, 0), rgb(255, 112, 112), rgb(96, 96, 96),
    };
    const Rgb c = palette[size_t((index - 1) % int(std::size(palette)))];
    SeriesStyle style;
    style.line = {LinePattern::Solid, c, 1};
    style.symbol = {SymbolShape::None, c, 5};
    style.fill = {FillPattern::Solid, c};
    return style;
}

// ---------------------------------------------------------------------------------------------
// Scaling

double leastStep(double span, double lengthPx, double minSpacingPx)
{
    span = std::fabs(span);
    if (!(span > 0.0) || !std::isfinite(span))
        return kHole;
    return span * minSpacingPx / std::max(lengthPx, 1.0);
}

double niceStep(double span, double lengthPx, double minSpacingPx)
{
    span = std::fabs(span);
    if (!(span > 0.0) || !std::isfinite(span))
        return kHole;
    const double parts = std::max(1.0, std::floor(std::max(lengthPx, 1.0) / minSpacingPx));
    const double raw = span / parts;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    // A step beyond the largest double (a range of nearly all of them) is none.
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * power >= raw * (1.0 - 1e-9))
            return std::isfinite(m * power) ? m * power : kHole;
    }
    return std::isfinite(10.0 * power) ? 10.0 * power : kHole;
}

double logStep(double lo, double hi, double lengthPx, double minSpacingPx)
{
    if (!(lo > 0) || !(hi > lo) || !std::isfinite(hi))
        return kHole;
    const double decades = std::log10(hi) - std::log10(lo);
    // Numbers d apart below hi stand log10(hi / (hi - d)) decades apart, the nearest two.
    const double pixelsPerDecade = std::max(lengthPx, 1.0) / decades;
    const double least = -hi * std::expm1(-minSpacingPx / pixelsPerDecade * std::numbers::ln10);
    return niceStep(least, 1.0, 1.0);
}

namespace {

// The most powers of ten one axis holds: those from the smallest double to the largest are fewer.
constexpr int kMostDecades = 700;

// The powers of ten within lo..hi (0 < lo), in ascending order.
std::vector<double> powersIn(double lo, double hi)
{
    std::vector<double> powers;
    double p = std::pow(10.0, std::ceil(std::log10(lo) - 1e-9));
    for (int k = 0; k < kMostDecades && std::isfinite(p) && p <= hi * (1 + 1e-9); ++k, p *= 10.0)
        powers.push_back(p);
    return powers;
}

} // namespace

std::vector<double> logAxisPlaces(double lo, double hi, double& step)
{
    if (!(lo > 0) || !(hi >= lo) || !std::isfinite(hi))
        return {};
    std::vector<double> places = powersIn(lo, hi);
    if (places.size() >= 2) {
        step = kHole;
        return places;
    }
    // Inside a decade, or across one power: the steps between the powers number it.
    std::vector<double> multiples = multiplesIn(lo, hi, step, kMostAxisNumbers);
    if (multiples.size() + places.size() < 2) {
        step = niceStep(hi - lo, 5.0, 1.0);
        multiples = multiplesIn(lo, hi, step, kMostAxisNumbers);
    }
    // The one power there may be, once: where it is a multiple too, as the power.
    const bool power = !places.empty();
    const double p = power ? places.front() : 0.0;
    for (const double m : multiples) {
        if (!power || std::fabs(p - m) > step * 1e-9)
            places.push_back(m);
    }
    std::sort(places.begin(), places.end());
    return places;
}

std::vector<double> logGridPlaces(double lo, double hi, double step, double lengthPx)
{
    if (!(lo > 0) || !(hi >= lo) || !std::isfinite(hi))
        return {};
    const std::vector<double> powers = powersIn(lo, hi);
    if (powers.size() < 2)
        return logAxisPlaces(lo, hi, step);
    // Nine lines a decade where they stand a few pixels apart at the top of it (9 and 10).
    const double decades = std::log10(hi) - std::log10(lo);
    const bool nine = std::max(lengthPx, 1.0) / decades * std::log10(10.0 / 9.0) >= 3.0;
    if (!nine)
        return powers;
    std::vector<double> lines;
    const double first = powers.front() / 10.0;
    for (size_t d = 0; d <= powers.size(); ++d) {
        const double power = d == 0 ? first : powers[d - 1];
        for (int k = 1; k <= 9; ++k) {
            const double v = k * power;
            if (v >= lo * (1 - 1e-9) && v <= hi * (1 + 1e-9) && std::isfinite(v))
                lines.push_back(v);
        }
    }
    return lines;
}

namespace {

bool horizontalAxis(const Model& m, AxisId id)
{
    return (id == AxisId::X) != m.area.inverted;
}

double minLabelSpacing(const Model& m, AxisId id)
{
    return horizontalAxis(m, id) ? 80.0 : 40.0;
}

bool seriesCountsForAxes(const SeriesModel& s) { return s.countsForAxes && s.displayState != DisplayState::Excluded; }

// Extent of the data along X or Y over the series that count for scaling; on a logarithmic
// axis of the values above zero (the others have no place there).
bool dataExtent(const Model& m, AxisId id, double& lo, double& hi)
{
    const bool logarithmic = m.axes[int(id)].logarithmic;
    lo = std::numeric_limits<double>::infinity();
    hi = -lo;
    const auto& series = m.group.series;
    if (id == AxisId::X) {
        for (size_t s = 0; s < series.size(); ++s) {
            if (!seriesCountsForAxes(series[s]) || series[s].data.count() == 0)
                continue;
            double a, b;
            if (xSource(m, int(s)).xRange(a, b)) {
                lo = std::min(lo, a);
                hi = std::max(hi, b);
            }
        }
    } else if (m.group.chartType == ChartType::StackingBar) {
        // Stacks: positive values pile up from 0, negative ones down from 0.
        std::vector<double> up, down;
        for (const auto& s : series) {
            if (!seriesCountsForAxes(s))
                continue;
            const int n = s.data.count();
            if (int(up.size()) < n) {
                up.resize(size_t(n), 0.0);
                down.resize(size_t(n), 0.0);
            }
            for (int i = 0; i < n; ++i) {
                const double v = s.data.y(i);
                if (isHole(v))
                    continue;
                (v >= 0 ? up : down)[size_t(i)] += v;
            }
        }
        for (size_t i = 0; i < up.size(); ++i) {
            lo = std::min({lo, down[i], up[i]});
            hi = std::max({hi, down[i], up[i]});
        }
    } else {
        for (const auto& s : series) {
            if (!seriesCountsForAxes(s))
                continue;
            double a, b;
            if (s.data.yRange(a, b) && (!logarithmic || s.data.leastPositiveY(a))) {
                lo = std::min(lo, a);
                hi = std::max(hi, b);
            }
        }
    }
    if (id != AxisId::X && isBarType(m.group.chartType) && lo <= hi) {
        lo = std::min(lo, 0.0);
        hi = std::max(hi, 0.0);
    }
    return lo <= hi;
}

} // namespace

namespace {

// The range an axis shows for its limits (ShownAxisRange, logarithmic or linear).
AxisRange shown(const AxisModel& axis, const AxisRange& range)
{
    const auto [lo, hi] = ShownAxisRange(range.lo, range.hi, axis.logarithmic);
    return {lo, hi};
}

// The power of ten at or below (up: at or above) a value above zero, or the value itself where
// that power is no double above zero (beyond the largest, below the least).
double powerOfTenAbout(double v, bool up)
{
    const double power = std::pow(10.0, up ? std::ceil(std::log10(v)) : std::floor(std::log10(v)));
    if (!(power > 0) || !std::isfinite(power))
        return v;
    return up ? std::max(power, v) : std::min(power, v);
}

// The interval an axis numbers its range at by itself: a round step that fills it with numbers
// minSpacingPx apart, on a logarithmic axis the step between its powers of ten (logStep).
double automaticInterval(const AxisModel& axis, const AxisRange& range, double lengthPx, double minSpacingPx)
{
    if (axis.logarithmic) {
        const double step = logStep(std::min(range.lo, range.hi), std::max(range.lo, range.hi), lengthPx, minSpacingPx);
        if (step != kHole)
            return step;
    }
    return niceStep(range.hi - range.lo, lengthPx, minSpacingPx);
}

} // namespace

AxisScale axisScale(const Model& m, AxisId id, double lengthPx)
{
    const AxisModel& axis = m.axes[int(id)];
    if (id == AxisId::Y2 && (axis.minAuto || axis.maxAuto)) {
        // Y2 follows the scale of Y for the limits it does not fix itself.
        AxisScale y = axisScale(m, AxisId::Y, lengthPx);
        if (!axis.minAuto)
            y.range.lo = axis.min;
        if (!axis.maxAuto)
            y.range.hi = axis.max;
        y.range = shown(axis, y.range);
        if (!axis.labelIntervalAuto && axis.labelInterval > 0)
            y.interval = axis.labelInterval;
        else if (!axis.minAuto || !axis.maxAuto || axis.logarithmic != m.axes[int(AxisId::Y)].logarithmic)
            y.interval = automaticInterval(axis, y.range, lengthPx, minLabelSpacing(m, id));
        y.least = leastStep(y.range.hi - y.range.lo, lengthPx, minLabelSpacing(m, id));
        return y;
    }

    AxisScale scale;
    double lo = 0.0, hi = 0.0;
    if (axis.minAuto || axis.maxAuto) {
        if (!dataExtent(m, id, lo, hi)) {
            lo = 0.0;
            hi = 10.0;
        }
        // The ends are rounded outwards; where the rounding of a logarithm, a power or a
        // multiple leaves a value a hair beyond its round end, that end is the value itself, so
        // the range holds every value drawn.
        const double dataLo = lo, dataHi = hi;
        if (axis.logarithmic) {
            lo = lo > 0 ? powerOfTenAbout(dataLo, false) : 1.0;
            hi = hi > 0 ? powerOfTenAbout(dataHi, true) : 10.0;
            if (hi <= lo)
                hi = lo * 10.0 <= kLogAxisMostValue ? lo * 10.0 : kLogAxisMostValue;
            if (hi <= lo)
                lo = hi / 10.0;
        } else if (id == AxisId::X) {
            if (isBarType(m.group.chartType)) {
                lo -= 1.0;
                hi += 1.0;
            } else if (hi == lo) {
                lo -= 1.0;
                hi += 1.0;
            }
        } else {
            if (hi == lo) {
                const double pad = lo == 0.0 ? 1.0 : std::fabs(lo) * 0.1;
                lo -= pad;
                hi += pad;
            }
            const double fixedLo = axis.minAuto ? lo : axis.min;
            const double fixedHi = axis.maxAuto ? hi : axis.max;
            const double step = niceStep(fixedHi - fixedLo, lengthPx, minLabelSpacing(m, id));
            if (step != kHole) {
                lo = std::min(std::floor(lo / step + 1e-9) * step, dataLo);
                hi = std::max(std::ceil(hi / step - 1e-9) * step, dataHi);
            }
        }
    }
    scale.range = shown(axis, {axis.minAuto ? lo : axis.min, axis.maxAuto ? hi : axis.max});
    if (!axis.labelIntervalAuto && axis.labelInterval > 0)
        scale.interval = axis.labelInterval;
    else
        scale.interval = automaticInterval(axis, scale.range, lengthPx, minLabelSpacing(m, id));
    scale.least = leastStep(scale.range.hi - scale.range.lo, lengthPx, minLabelSpacing(m, id));
    return scale;
}

namespace {

// A number in exponent form with `digits` decimals in its mantissa, trailing zeros dropped, then
// "E", the sign and at least two exponent digits.
QString exponentText(double value, int digits)
{
    if (value == 0.0 || !std::isfinite(value))
        return QStringLiteral("0E+00");
    QString text = QString::number(value, 'E', digits);
    const qsizetype e = text.indexOf(QLatin1Char('E'));
    QString mantissa = text.left(e);
    if (mantissa.contains(QLatin1Char('.'))) {
        while (mantissa.endsWith(QLatin1Char('0')))
            mantissa.chop(1);
        if (mantissa.endsWith(QLatin1Char('.')))
            mantissa.chop(1);
    }
    mantissa.replace(QLatin1Char('.'), userLocale().decimalSeparator);
    return mantissa + text.mid(e);
}

// A multiple of a step that lies nearer zero than the noise of the multiplication is zero.
double zeroAtNoise(double value, double interval)
{
    return interval != kHole && std::fabs(value) < std::fabs(interval) * 1e-9 ? 0.0 : value;
}

} // namespace

} // namespace detail

QString AxisExponentText(double value)
{
    // 14 decimals: fifteen significant digits.
    return detail::exponentText(value, 14);
}

QString AxisExponentTextWhole(double value)
{
    return detail::exponentText(value, vb::WholeDigits(value) - 1);
}

QString AxisExponentText(double value, double step)
{
    step = std::fabs(step);
    if (!(step > 0) || !std::isfinite(step))
        return AxisExponentText(value);
    value = detail::zeroAtNoise(value, step);
    if (value == 0.0 || !std::isfinite(value))
        return detail::exponentText(value, 14);
    const double digits = std::floor(std::log10(std::fabs(value))) - std::floor(std::log10(step)) + 2;
    return detail::exponentText(value, int(std::clamp(digits, 0.0, 14.0)));
}

namespace detail {

QString axisNumberText(const AxisModel& axis, double value, double interval, bool exponent)
{
    if (axis.numberFormat == NumberFormat::FormatText && !axis.formatText.isEmpty())
        return vb::Format(value, axis.formatText);
    value = zeroAtNoise(value, interval);
    // Multiples of `interval` differ from its last digit on: every number takes the digits down
    // to that one (2.25E-12 and 2.75E-12 at 2.5E-13, 2.25 and 2.75 at 0.25), more where the
    // axis's precision asks for more.
    const bool step = interval != kHole && interval > 0 && std::isfinite(interval);
    const int last = step ? LastDigitOfStep(interval) : 0;
    if (exponent) {
        int digits = 14;
        if (!axis.precisionAuto) {
            digits = axis.precision;
            if (value != 0.0 && std::isfinite(value) && step)
                digits = std::max(digits, int(std::floor(std::log10(std::fabs(value)))) - last);
        }
        return exponentText(value, std::clamp(digits, 0, 14));
    }
    int digits = axis.precisionAuto ? 0 : axis.precision;
    if (step)
        digits = std::max(digits, -last);
    digits = std::clamp(digits, 0, kMostFixedDecimals);
    QString text = QString::number(value, 'f', digits);
    if (text.startsWith(QLatin1Char('-')) && text.count(QLatin1Char('0')) + (digits > 0 ? 2 : 1) == text.size())
        text.remove(0, 1); // "-0.0"
    return text.replace(QLatin1Char('.'), userLocale().decimalSeparator);
}

std::vector<double> multiplesIn(double lo, double hi, double step, int most)
{
    std::vector<double> result;
    if (!(step > 0) || step == kHole || !std::isfinite(step) || !std::isfinite(lo) || !std::isfinite(hi))
        return result;
    if (lo > hi)
        std::swap(lo, hi);
    // Halves first: the width of a range across most of the doubles does not overflow.
    const double half = hi / 2 - lo / 2;
    if (!(half / step * 2 <= double(most)))
        return result;
    const double slack = half * 2e-9;
    const double first = std::ceil(lo / step - 1e-9);
    if (!std::isfinite(first))
        return result;
    // At most `most` steps fit in the range: one more ends the walk whatever the numbers do.
    for (int i = 0; i <= most + 1; ++i) {
        const double p = (first + double(i)) * step;
        if (p > hi + slack)
            break;
        // A multiple beyond the largest double is none.
        if (std::isfinite(p) && (result.empty() || p > result.back()))
            result.push_back(p);
    }
    return result;
}

std::vector<Tick> axisTicks(const AxisModel& axis, const AxisRange& range, double interval, double every)
{
    every = std::max(std::round(every), 1.0);
    if (!std::isfinite(every))
        return {};
    std::vector<Tick> ticks;
    const double lo = std::min(range.lo, range.hi);
    const double hi = std::max(range.lo, range.hi);
    const double eps = (hi / 2 - lo / 2) * 2e-9;
    if (axis.annotationMethod == AnnotationMethod::ValueLabels) {
        for (const ValueLabel& v : axis.valueLabels) {
            if (v.position >= lo - eps && v.position <= hi + eps) {
                QString text = v.text;
                text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
                ticks.push_back({v.position, text});
            }
        }
        std::stable_sort(ticks.begin(), ticks.end(),
                         [](const Tick& a, const Tick& b) { return a.position < b.position; });
        return ticks;
    }
    const int decimals = axis.precisionAuto ? kMostFixedDecimals : std::clamp(axis.precision, 0, kMostFixedDecimals);
    if (axis.logarithmic) {
        double step = interval;
        const std::vector<double> places = logAxisPlaces(lo, hi, step);
        if (places.empty())
            return ticks;
        // Numbered at the powers, each its own step; else at the steps between them.
        const bool powers = step == kHole;
        const double least = powers ? places.front() : step;
        const bool exponent = axis.exponentLabels || AxisNumbersInExponentForm(lo, hi, least, decimals);
        for (const double p : places) {
            // Every `every`-th: the powers whose exponent, the multiples whose count of steps
            // is a multiple of it.
            const double index = std::round(powers ? std::log10(p) : p / step);
            if (every > 1 && std::fmod(index, every) != 0.0)
                continue;
            ticks.push_back({p, axisNumberText(axis, p, powers ? p : step, exponent)});
        }
        return ticks;
    }
    const bool exponent = axis.exponentLabels || AxisNumbersInExponentForm(lo, hi, interval, decimals);
    // A fixed interval far too small for the range numbers nothing.
    for (const double p : multiplesIn(lo, hi, interval * every, kMostAxisNumbers))
        ticks.push_back({p, axisNumberText(axis, p, interval, exponent)});
    return ticks;
}

std::vector<double> subTicks(const AxisModel& axis, const AxisRange& range)
{
    const double step = axis.subGridInterval;
    if (axis.subGridIntervalAuto || axis.logarithmic || !(step > 0))
        return {};
    return multiplesIn(range.lo, range.hi, step, kMostAxisSubTicks);
}

} // namespace detail
} // namespace platform::chart
