#include "trendwindow/graph/ValueStatistics.h"

#include "datafiles/TrendSlot.h"
#include "datafiles/clsStorage.h"
#include "platform/chart/DecimalCodes.h"
#include "platform/locale/LocaleInfo.h"
#include "platform/parallel/ParallelFor.h"
#include "trendwindow/ChannelValues.h"
#include "trendwindow/CirclePages.h"
#include "trendwindow/TrendSession.h"
#include "trendwindow/TrendWindowApi.h"
#include "trendwindow/ValueTexts.h"
#include "trendwindow/graph/ViewSupport.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

using namespace platform::chart;

namespace {

// Points read at a time.
constexpr int kRun = 4096;

// The values of a channel's points gathered as the chart keeps values: as codes under one power
// of ten, one a point (kHoleCode for a point without a value), while every value has one
// (platform/chart/DecimalCodes.h), read from plain cells without a double made; else as packed
// decimals, each with decimals of its own (the numbers of plain cells always are), while every
// value is one; else as the doubles of the values. The statistics of each are the same; the
// codes and the packed decimals, 4 bytes a point, may be kept.
class GatheredValues {
public:
    explicit GatheredValues(size_t room) { m_codes.reserve(room); }

    // A point without a value.
    void addNone()
    {
        if (m_form != Form::Doubles)
            m_codes.push_back(kHoleCode);
    }
    // A value.
    void add(double v)
    {
        if (m_form == Form::Codes && !addCode(v))
            toDecimals();
        int32_t packed = 0;
        if (m_form == Form::Decimals) {
            if (packedOf(v, packed)) {
                m_codes.push_back(packed);
                return;
            }
            toDoubles();
        }
        if (m_form == Form::Doubles)
            m_values.push_back(v);
    }
    // The value code x 10^-decimals (decimals 0..7, |code| below 10^8), the number its plain text
    // reads as.
    void add(int32_t code, int decimals)
    {
        if (m_form == Form::Codes) {
            int32_t scaled = 0;
            if (decimals == m_scale || (raiseScale(decimals) && rescaledCode(code, m_scale - decimals, scaled) && scaled != kHoleCode)) {
                m_codes.push_back(decimals == m_scale ? code : scaled);
                return;
            }
            toDecimals();
        }
        if (m_form == Form::Decimals)
            m_codes.push_back(code * 16 + decimals); // always a packed decimal: |code| < 10^8
        else
            m_values.push_back(double(code) / kCodeScales[decimals]);
    }
    Statistics statistics() const
    {
        switch (m_form) {
        case Form::Codes:
            return statisticsOf(m_codes, kCodeScales[m_scale]);
        case Form::Decimals:
            return statisticsOfDecimals(m_codes);
        case Form::Doubles:
            break;
        }
        return statisticsOf(m_values);
    }
    // The codes or the packed decimals, one a point (none where the values are doubles), and the
    // power of ten of the codes (0 for packed decimals).
    platform::LargeVector<int32_t> takeCodes() { return m_form != Form::Doubles ? std::move(m_codes) : platform::LargeVector<int32_t>(); }
    double scale() const { return m_form == Form::Codes ? kCodeScales[m_scale] : 0.0; }

private:
    enum class Form { Codes, Decimals, Doubles };

    // The codes kept under at least 10^decimals; false where one would leave the codes' range.
    bool raiseScale(int decimals)
    {
        if (decimals <= m_scale)
            return true;
        for (size_t i = 0; i < m_codes.size(); ++i) {
            int32_t c = 0;
            if (!rescaledCode(m_codes[i], decimals - m_scale, c)) {
                // The codes raised so far go back: the run stays under the old power.
                for (size_t k = 0; k < i; ++k)
                    m_codes[k] = m_codes[k] == kHoleCode ? kHoleCode : int32_t(int64_t(m_codes[k]) / pow10(decimals - m_scale));
                return false;
            }
            m_codes[i] = c;
        }
        m_scale = decimals;
        return true;
    }
    static int64_t pow10(int k)
    {
        int64_t p = 1;
        while (k-- > 0)
            p *= 10;
        return p;
    }
    bool addCode(double v)
    {
        int32_t code = 0;
        for (int s = m_scale; s < kCodeScaleCount; ++s) {
            if (codeOf(v, kCodeScales[s], kHole, code) && code != kHoleCode) {
                if (!raiseScale(s))
                    return false;
                m_codes.push_back(code);
                return true;
            }
        }
        return false;
    }
    // The codes as packed decimals, each with the fewest decimals it has; the doubles where a code
    // does not fit one.
    void toDecimals()
    {
        if (m_form != Form::Codes)
            return;
        const auto pack = [this](int32_t c, int32_t& packed) {
            int decimals = m_scale;
            for (; decimals > 0 && c % 10 == 0; --decimals)
                c /= 10;
            return packDecimal(c, decimals, packed);
        };
        int32_t packed = 0;
        for (const int32_t c : m_codes) {
            if (c != kHoleCode && !pack(c, packed)) {
                toDoubles();
                return;
            }
        }
        for (int32_t& c : m_codes) {
            if (c != kHoleCode)
                pack(c, c);
        }
        m_form = Form::Decimals;
    }
    void toDoubles()
    {
        if (m_form == Form::Doubles)
            return;
        m_values.reserve(m_codes.capacity());
        for (const int32_t c : m_codes) {
            if (c != kHoleCode)
                m_values.push_back(m_form == Form::Codes ? double(c) / kCodeScales[m_scale] : packedValue(c));
        }
        m_form = Form::Doubles;
        platform::LargeVector<int32_t>().swap(m_codes);
    }

    Form m_form = Form::Codes;
    int m_scale = 0;
    platform::LargeVector<int32_t> m_codes;
    std::vector<double> m_values;
};

// A plain cell: an optional sign, digits with one decimal mark among them (at most 8 bytes, so at
// most 8 digits and 7 decimals), blanks or zero bytes about it; its number is code x 10^-decimals
// exactly as the cell reads (the correctly rounded quotient). Blank: no number. Other: to be read
// as the table reads it (status words, other forms; -0, a double of its own).
enum class CellForm { Plain, Blank, Other };

// The top bit of each byte of v that is 0.
uint64_t zeroBytes(uint64_t v)
{
    constexpr uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
    return ~(((v & low7) + low7) | v | low7);
}

// Bytes 0..n-1 of a word (n at most 8).
uint64_t firstBytes(int n)
{
    return n >= 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * n)) - 1;
}

// The cell read a byte at a time.
CellForm plainCellByBytes(const char* cell, char decimal, int32_t& code, int& decimals)
{
    int b = 0, e = 8;
    while (b < e && (cell[b] == ' ' || cell[b] == 0))
        ++b;
    while (e > b && (cell[e - 1] == ' ' || cell[e - 1] == 0))
        --e;
    if (b == e)
        return CellForm::Blank;
    const bool negative = cell[b] == '-';
    b += cell[b] == '-' || cell[b] == '+' ? 1 : 0;
    int32_t digits = 0;
    int count = 0, after = -1;
    for (int i = b; i < e; ++i) {
        const char c = cell[i];
        if (c >= '0' && c <= '9') {
            digits = digits * 10 + (c - '0');
            ++count;
            after += after >= 0 ? 1 : 0;
        } else if (c == decimal && decimal != 0 && after < 0) {
            after = 0;
        } else {
            return CellForm::Other;
        }
    }
    if (count == 0 || (negative && digits == 0))
        return CellForm::Other;
    code = negative ? -digits : digits;
    decimals = std::max(after, 0);
    return CellForm::Plain;
}

// The cell read eight bytes at once where its text begins at its first byte with blanks after it
// only, as the loaders write it; a byte at a time otherwise.
CellForm plainCell(const char* cell, char decimal, int32_t& code, int& decimals)
{
    if (!cell)
        return CellForm::Blank;
    uint64_t x = 0;
    std::memcpy(&x, cell, sizeof x);
    constexpr uint64_t kTops = 0x8080808080808080ULL;
    // Blanks are the bytes 0x20 and 0x00: 0 but for bit 5.
    const uint64_t blanks = zeroBytes(x & 0xDFDFDFDFDFDFDFDFULL);
    int length = 8;
    if (blanks != 0) {
        length = std::countr_zero(blanks) / 8;
        if (length == 0 || (blanks >> (8 * length)) != (kTops >> (8 * length)))
            return plainCellByBytes(cell, decimal, code, decimals);
    }
    const char first = char(x & 0xFF);
    const bool negative = first == '-';
    if (first == '-' || first == '+') {
        x >>= 8;
        --length;
    }
    // One decimal mark among the digits: taken out, the digits after it moved up to it.
    decimals = 0;
    if (decimal != 0) {
        const uint64_t marks = zeroBytes(x ^ (0x0101010101010101ULL * uint8_t(decimal))) & firstBytes(length);
        if (marks != 0) {
            if ((marks & (marks - 1)) != 0)
                return CellForm::Other;
            const int at = std::countr_zero(marks) / 8;
            const uint64_t after = at + 1 >= 8 ? 0 : x >> (8 * (at + 1));
            x = (x & firstBytes(at)) | (after << (8 * at));
            decimals = length - at - 1;
            --length;
        }
    }
    if (length <= 0)
        return CellForm::Other;
    // Digits only: each byte less 0x30 below 10 (a carry between bytes only ever marks one more).
    const uint64_t mask = firstBytes(length);
    const uint64_t t = (x ^ 0x3030303030303030ULL) & mask;
    if ((((t + (0x7676767676767676ULL & mask)) | t) & kTops & mask) != 0)
        return CellForm::Other;
    // The digits at the top of the word, zeros below them, joined two, four and eight at a time.
    uint64_t v = t << (8 * (8 - length));
    v = ((v & 0x0F0F0F0F0F0F0F0FULL) * 2561) >> 8;
    v = ((v & 0x00FF00FF00FF00FFULL) * 6553601) >> 16;
    v = ((v & 0x0000FFFF0000FFFFULL) * 42949672960001ULL) >> 32;
    const int32_t digits = int32_t(v);
    if (negative && digits == 0)
        return CellForm::Other;
    code = negative ? -digits : digits;
    return CellForm::Plain;
}

// The channel's values at the data-table rows of points first..first + count - 1 of `series`
// into `values`, none where a point is a hole: point `first` stands for row firstRow, each after
// it for the next row. A channel that is its source channel's values reads its plain cells as
// codes straight away (the numbers the table reads of them).
void gatherValues(const clsStorage& table, const datafiles::ChannelSettingEntry& setting, const Series& series, int first,
                  int count, int64_t firstRow, GatheredValues& values)
{
    const int32_t column = 2 * int32_t(setting.SourceCh);
    const bool own = setting.SecondCh == 0 && setting.Constant == 0.0;
    const datafiles::WideColumn& wide = table.WideNumbers(column);
    const QString& separator = platform::userLocale().decimalSeparator;
    const char decimal = separator.size() == 1 && separator[0].unicode() < 0x80 ? char(separator[0].unicode()) : 0;
    std::vector<double> ys(kRun), firsts(kRun), second(kRun, ChannelValues::kNone);
    for (int p = first; p < first + count; p += kRun) {
        const int len = std::min(kRun, first + count - p);
        const bool holes = !series.holdsValues(p, len);
        if (holes)
            series.yInto(p, len, ys.data());
        // A row outside the table reads as no number (NaN): no value.
        const int32_t row = int32_t(std::clamp<int64_t>(firstRow + (p - first), 0, INT32_MAX - kRun));
        if (own) {
            for (int k = 0; k < len; ++k) {
                if (holes && isHole(ys[size_t(k)])) {
                    values.addNone();
                    continue;
                }
                const int32_t r = row + k;
                double v = ChannelValues::kNone;
                if (const double* kept = wide.find(r)) {
                    v = *kept;
                } else {
                    const char* cell = table.CellBytes(column, r);
                    int32_t code = 0;
                    int decimals = 0;
                    const CellForm form = plainCell(cell, decimal, code, decimals);
                    if (form == CellForm::Plain) {
                        values.add(code, decimals);
                        continue;
                    }
                    if (form == CellForm::Other)
                        v = clsStorage::NumberOfCell(cell);
                }
                if (!std::isnan(v) && v != ChannelValues::kNone)
                    values.add(v);
                else
                    values.addNone();
            }
            continue;
        }
        table.ColumnNumbersInto(column, row, row + len - 1, firsts.data());
        if (setting.SecondCh != 0)
            table.ColumnNumbersInto(2 * int32_t(setting.SecondCh), row, row + len - 1, second.data());
        for (int k = 0; k < len; ++k) {
            const double v = holes && isHole(ys[size_t(k)]) ? ChannelValues::kNone
                                                             : ChannelValues::of(setting, firsts[size_t(k)], second[size_t(k)]);
            if (v != ChannelValues::kNone)
                values.add(v);
            else
                values.addNone();
        }
    }
}

} // namespace

std::vector<Statistics> ValueStatistics(TrendWindowApi& window, StatisticsSpan span)
{
    const TrendSession& session = window.session();
    const TrendSlot& slot = session.slot();
    const int n = std::clamp<int>(slot.gChCount, 0, datafiles::kChannelEntries);
    std::vector<Statistics> out(static_cast<size_t>(n));
    const ChartGroup group = window.trendChart().chartGroup();
    const int offset = span == StatisticsSpan::Whole ? 0 : slot.gChCount + 14;
    const clsStorage* table = session.dataTableIfMade();
    if (ChartHoldsValues(session.slotNumber()) || !table) {
        // Every series' statistics at once, on several threads (those still valid are kept).
        group.prepareStatistics();
        for (int c = 1; c <= n; ++c) {
            if (const auto series = group.findSeries(offset + c))
                out[size_t(c - 1)] = series->statistics();
        }
        return out;
    }
    // The data-table row of point 1 of a channel series: chart point 1 is the first sample (of the
    // page shown in the circular form); the range series begins at the range's first point.
    const int64_t pageStart = trendview::IsCircular(window.trendChart()) ? int64_t(slot.gCurPage - 1) * kCirclePagePoints : 0;
    const int32_t rangeStart = slot.gStatRange[0];
    platform::parallelFor(n, [&](int i) {
        const auto channel = group.findSeries(i + 1);
        const auto series = group.findSeries(offset + i + 1);
        const datafiles::ChannelSettingEntry& setting = slot.gChannelTable[i + 1];
        if (!channel || !series || setting.SourceCh == 0 || setting.Shown == 0)
            return;
        // A channel's values over its whole series are kept with the series, as codes where they
        // have them, while its values stay (its key names the table's columns and the scale they
        // were drawn from): the statistics between the markers are those of a stretch of them.
        std::string key = channel->valuesKey();
        if (!key.empty()) {
            const auto add = [&key](const auto& v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
            add(pageStart);
            add(setting.Constant);
            add(setting.SourceCh);
            add(setting.SecondCh);
            add(setting.Operation);
        }
        Series::KeptValues kept;
        bool known = !key.empty() && channel->keptValues(key, kept);
        if (!known && !key.empty()) {
            GatheredValues values(size_t(std::max(channel->pointCount(), 0)));
            gatherValues(*table, setting, *channel, 1, channel->pointCount(), pageStart + 1, values);
            const double scale = values.scale();
            const Statistics statistics = values.statistics();
            channel->keepValues(key, values.takeCodes(), scale, statistics);
            known = channel->keptValues(key, kept);
        }
        if (span == StatisticsSpan::Whole && known) {
            out[size_t(i)] = kept.statistics;
            return;
        }
        // The range series holds the channel series' points from the range's first on.
        const int count = std::max(series->pointCount(), 0);
        const bool inChannel = span == StatisticsSpan::BetweenMarkers && rangeStart >= 0 &&
                               int64_t(rangeStart) + count <= int64_t(channel->pointCount());
        if (inChannel && known && int64_t(rangeStart) + count <= int64_t(kept.codes.size())) {
            const std::span<const int32_t> codes = kept.codes.subspan(size_t(rangeStart), size_t(count));
            out[size_t(i)] = kept.scale != 0.0 ? statisticsOf(codes, kept.scale) : statisticsOfDecimals(codes);
            return;
        }
        GatheredValues values{size_t(count)};
        if (inChannel)
            gatherValues(*table, setting, *channel, rangeStart + 1, count, pageStart + 1 + rangeStart, values);
        else
            gatherValues(*table, setting, *series, 1, count, pageStart + 1 + (span == StatisticsSpan::Whole ? 0 : rangeStart), values);
        out[size_t(i)] = values.statistics();
    });
    return out;
}
