/*
 * Searches a trend slot for values, statistics, alarms, periods, a marker or comments and appends
 * the hits to the caller's results. Value searches share one path: searchValues loads a channel
 * into m_values, derives its target or band, and scanValues applies the resulting Compare block by
 * block. Frames and the alarm matrix count samples from 1, while hits store data indexes from 0.
 * When the progress callback answers false inside a scan, the search ends as Cancelled and the
 * hits found so far stay in the results.
 */
#include "views/SearchEngine.h"

#include "datafiles/TrendSlot.h"
#include "datafiles/clsStorage.h"
#include "platform/chart/Chart.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/ChannelValues.h"
#include "trendwindow/CirclePages.h"
#include "trendwindow/graph/AlarmMatrix.h"
#include "trendwindow/graph/DisplayStyle.h"

#include <algorithm>

namespace search {

namespace {

// Samples between two progress reports.
constexpr int32_t kReportStep = 1 << 16;

// A comparison made once for a whole channel: what the match tests do for one value.
struct Compare {
    enum Op { Never, Equal, AtLeast, AtMost, Between, Inside, Outside };
    // Stays Never when an option is unknown or a limit cannot be read, so bad input matches
    // nothing.
    Op op = Never;
    double target = 0.0;
    double low = 0.0;
    double high = 0.0;
};

Compare valueCompare(const MatchTest& test, double target)
{
    Compare c;
    c.target = target;
    switch (test.option) {
    case 0:
        c.op = Compare::Equal;
        break;
    case 1:
        c.op = Compare::AtLeast;
        break;
    case 2:
        c.op = Compare::AtMost;
        break;
    // The limits are not put in order: 10 to 5 matches no value.
    case 3: {
        const auto low = vb::TypedNumber(test.text1);
        const auto high = vb::TypedNumber(test.text2);
        if (low && high) {
            c.op = Compare::Between;
            c.low = *low;
            c.high = *high;
        }
        break;
    }
    default:
        break;
    }
    return c;
}

Compare bandCompare(const MatchTest& test)
{
    Compare c;
    const auto low = vb::TypedNumber(test.text1);
    const auto high = vb::TypedNumber(test.text2);
    // Option 0 means inside the band and any positive option outside; a negative one matches
    // nothing.
    if (!low || !high || test.option < 0)
        return c;
    c.op = test.option == 0 ? Compare::Inside : Compare::Outside;
    c.low = *low;
    c.high = *high;
    return c;
}

// Appends a hit for every value v[i] the test accepts (sample data index first + i).
template <typename Test>
void collect(const double* v, int32_t n, int32_t firstIndex, int32_t channel, Test test, std::vector<SearchHit>& hits)
{
    for (int32_t i = 0; i < n; ++i) {
        if (test(v[i])) [[unlikely]]
            hits.push_back({firstIndex + i, channel, v[i]});
    }
}

void collectCompare(const Compare& c, const double* v, int32_t n, int32_t firstIndex, int32_t channel,
                    std::vector<SearchHit>& hits)
{
    const double t = c.target, lo = c.low, hi = c.high;
    // The operation is chosen once per block, so the loop in collect runs one fixed test.
    switch (c.op) {
    case Compare::Equal:
        // Equality is exact, without a tolerance.
        collect(v, n, firstIndex, channel, [t](double x) { return x == t; }, hits);
        break;
    case Compare::AtLeast:
        // The no-value marker is an ordinary number to these comparisons, so it has to be excluded
        // by name.
        collect(v, n, firstIndex, channel, [t](double x) { return x != kNoSampleValue && x >= t; }, hits);
        break;
    case Compare::AtMost:
        collect(v, n, firstIndex, channel, [t](double x) { return x != kNoSampleValue && x <= t; }, hits);
        break;
    case Compare::Between:
    case Compare::Inside:
        collect(v, n, firstIndex, channel, [lo, hi](double x) { return lo <= x && x <= hi; }, hits);
        break;
    case Compare::Outside:
        // A sample without a value lies neither inside nor outside a band.
        collect(v, n, firstIndex, channel, [lo, hi](double x) { return x != kNoSampleValue && (x < lo || x > hi); }, hits);
        break;
    case Compare::Never:
        break;
    }
}

double statisticOf(const platform::chart::Statistics& s, int16_t item)
{
    switch (item) {
    case ItemStatA:
        return s.maximum;
    case ItemStatB:
        return s.minimum;
    case ItemStatC:
        return s.mean;
    case ItemStatE:
        return s.lowerMedian;
    // ItemStatD has no single target and is handled as a band by searchValues, which skips a
    // channel when this marker comes back.
    default:
        return kNoSampleValue;
    }
}

} // namespace

bool ValueMatches(const MatchTest& test, double value, double target)
{
    // Runs the one value through the same code as a full scan, so both judge it alike.
    const Compare c = valueCompare(test, target);
    std::vector<SearchHit> hit;
    collectCompare(c, &value, 1, 0, 0, hit);
    return !hit.empty();
}

bool BandMatches(const MatchTest& test, double value)
{
    const Compare c = bandCompare(test);
    std::vector<SearchHit> hit;
    collectCompare(c, &value, 1, 0, 0, hit);
    return !hit.empty();
}

bool CommentMatches(const MatchTest& test, const QString& text)
{
    switch (test.option) {
    case 0:
        return true;
    case 2:
    case 3: {
        // With no search text, "found" means that the comment has any text: option 2 then accepts
        // filled comments and option 3 empty ones.
        const bool found = test.text1.isEmpty() ? !text.isEmpty() : text.contains(test.text1, Qt::CaseInsensitive);
        return test.option == 2 ? found : !found;
    }
    default:
        return false;
    }
}

SearchEngine::SearchEngine(int16_t slot, const clsStorage& table, const AlarmMatrix* alarms)
    : m_slot(slot), m_table(table), m_alarms(alarms)
{
}

bool SearchEngine::report(int percent)
{
    // Without a callback the search goes on.
    return !m_progress || m_progress(std::clamp(percent, 0, 100));
}

void SearchEngine::loadValues(int16_t c, int32_t first, int32_t last)
{
    // Cleared before the checks, so that a bad channel or an empty range leaves nothing of the
    // previous channel to scan.
    m_values.clear();
    if (last < first || c < 1 || c > datafiles::kChannelEntries)
        return;
    const ChannelValues values = ChannelValuesOf(&m_table, Slot(m_slot).gChannelTable[c]);
    m_values.resize(size_t(last - first + 1));
    double* out = m_values.data();
    for (int32_t p = first; p <= last; ++p)
        *out++ = values.at(p);
}

bool SearchEngine::scanValues(int16_t item, int16_t c, int32_t first, double target, const MatchTest& test,
                              SearchResults& out)
{
    Compare compare;
    // Maximum and minimum searches look for the extreme itself and ignore the test's option.
    if (item == ItemStatA || item == ItemStatB) {
        compare.op = Compare::Equal;
        compare.target = target;
    } else if (item == ItemStatD) {
        compare = bandCompare(test);
    } else {
        compare = valueCompare(test, target);
    }
    const int32_t n = int32_t(m_values.size());
    for (int32_t i = 0; i < n; i += kReportStep) {
        const int32_t len = std::min(kReportStep, n - i);
        // m_values starts at sample first, so element i has data index first - 1 + i. With 100000
        // values the first block of 65536 reports 65 percent, the second 100.
        collectCompare(compare, m_values.data() + i, len, first - 1 + i, c, out.hits);
        if (!report(int(int64_t(i + len) * 100 / n)))
            return false;
    }
    return true;
}

SearchStatus SearchEngine::searchValues(int16_t item, ChannelSpan channels, SampleFrame frame, const MatchTest& test,
                                        SearchResults& out)
{
    out.kind = item;
    out.channelFormats = true;
    double typed = 0.0;
    if (item == ItemValue) {
        const auto number = vb::TypedNumber(test.text1);
        // Option 3 needs both limits; the other options read only the first text.
        if (!number || (test.option == 3 && !vb::TypedNumber(test.text2)))
            return SearchStatus::BadInput;
        typed = *number;
    } else if (item < ItemStatA || item > ItemValue) {
        // An item that is neither a statistic nor a value is no error; it ends without hits.
        return SearchStatus::Done;
    }
    // The frame may reach past the recorded data.
    const int32_t last = std::min(frame.last, Slot(m_slot).gDataCount);
    for (int16_t c = channels.first; c <= channels.last; ++c) {
        if (!report(0))
            return SearchStatus::Cancelled;
        loadValues(c, frame.first, last);
        double target = typed;
        // A copy for this channel, since a band search overwrites the texts with limits of its
        // own.
        MatchTest channelTest = test;
        if (item != ItemValue) {
            // The statistics cover the samples loaded from the frame, so a maximum is that of the
            // frame, not of all data.
            const platform::chart::Statistics s = platform::chart::statisticsOf(m_values);
            if (item == ItemStatD) {
                // Without a usable mean and deviation there is no band, and the channel is passed
                // over.
                if (s.mean == kNoSampleValue || s.standardDeviation == kNoSampleValue)
                    continue;
                // The band as the inputs show it, and read back from there.
                channelTest.text1 = vb::CStr(s.mean - s.standardDeviation);
                channelTest.text2 = vb::CStr(s.mean + s.standardDeviation);
                // Mean 10 and deviation 2 give the band "8" to "12". With several channels, the
                // last band computed remains here.
                out.band = std::make_pair(channelTest.text1, channelTest.text2);
            } else {
                target = statisticOf(s, item);
                if (target == kNoSampleValue)
                    continue;
            }
        }
        if (!scanValues(item, c, frame.first, target, channelTest, out))
            return SearchStatus::Cancelled;
    }
    return SearchStatus::Done;
}

SearchStatus SearchEngine::searchRange(int16_t statistic, ChannelSpan channels, int32_t a, int32_t b,
                                       const MatchTest& test, SearchResults& out)
{
    const SearchStatus status =
        searchValues(statistic, channels, SampleFrame{std::min(a, b), std::max(a, b), 0}, test, out);
    out.kind = statistic;
    // Must follow the call, because searchValues sets this flag to true.
    out.channelFormats = false;
    return status;
}

SearchStatus SearchEngine::searchAlarms(ChannelSpan channels, SampleFrame frame, int16_t level, SearchResults& out)
{
    out.kind = ItemAlarm;
    out.alarmLevel = level;
    const int32_t last = std::min(frame.last, Slot(m_slot).gDataCount);
    // An engine built without an alarm matrix finds no alarms.
    if (!m_alarms)
        return SearchStatus::Done;
    for (int16_t c = channels.first; c <= channels.last; ++c) {
        if (!report(0))
            return SearchStatus::Cancelled;
        // Checked before loading, to spare reading channels that cannot have a hit.
        if (!m_alarms->ChannelMayHaveAlarms(c))
            continue;
        loadValues(c, frame.first, last);
        const int32_t n = int32_t(m_values.size());
        for (int32_t i = 0; i < n; ++i) {
            const int32_t p = frame.first + i;
            // Level 0 accepts an alarm at any level.
            const bool hit = level == 0 ? m_alarms->Any(c, p) : m_alarms->At(c, p, level) != 0;
            if (hit)
                out.hits.push_back({p - 1, c, m_values[size_t(i)]});
            if ((i + 1) % kReportStep == 0 && !report(int(int64_t(i + 1) * 100 / n)))
                return SearchStatus::Cancelled;
        }
    }
    // The answer is not used: the search is complete by now.
    report(100);
    return SearchStatus::Done;
}

SearchStatus SearchEngine::searchPeriod(int option, int32_t index1, int32_t index2, int32_t count, SampleFrame frame,
                                        SearchResults& out)
{
    out.kind = ItemPeriod;
    // The page of the circular display, or all samples.
    const int64_t pageStart = frame.circle() ? int64_t(frame.page - 1) * kCirclePagePoints : 0;
    const int64_t pageEnd = frame.circle() ? int64_t(frame.page) * kCirclePagePoints : int64_t(count);
    // On page 2 of 360 points with 500 samples, the page spans 360 to 719 and end is 500.
    const int64_t end = std::min<int64_t>(pageEnd, count); // one past the last sample shown
    // This start is an empty range, which stays when an option finds nothing to select.
    int64_t from = 0, to = -1;
    switch (option) {
    case 0:
        if (index1 >= pageStart && index1 < end)
            from = to = index1;
        break;
    case 1:
        // An index past the last sample puts from behind to, and the loop then adds no hit.
        from = std::max<int64_t>({index1, 0, pageStart});
        to = end - 1;
        break;
    case 2:
        if (index1 >= 0) {
            from = pageStart;
            to = std::min<int64_t>(index1, end - 1);
        }
        break;
    case 3:
        if (index1 > index2)
            std::swap(index1, index2);
        if (index1 < 0 && index2 < 0)
            break; // both ends before the data: no sample between them
        // A start of -5 and an end of 20 select samples 0 to 20 when all samples are shown.
        from = std::max<int64_t>({index1, 0, pageStart});
        to = std::min<int64_t>(index2, end - 1);
        break;
    default:
        break;
    }
    // Can be zero or negative for an empty range, but the division by it happens only inside the
    // loop, which then does not run.
    const int64_t n = to - from + 1;
    for (int64_t i = from; i <= to; ++i) {
        out.hits.push_back({int32_t(i), 0, 0.0});
        if ((i - from + 1) % kReportStep == 0 && !report(int((i - from + 1) * 100 / n)))
            return SearchStatus::Cancelled;
    }
    report(100);
    return SearchStatus::Done;
}

SearchStatus SearchEngine::searchMarker(int32_t sample, SearchResults& out)
{
    out.kind = ItemMarker;
    // Marker samples count from 1; a smaller number gives no hit.
    if (sample >= 1)
        out.hits.push_back({sample - 1, 0, 0.0});
    report(100);
    return SearchStatus::Done;
}

SearchStatus SearchEngine::searchComments(std::span<const CommentLabel> labels, const MatchTest& test,
                                          SearchResults& out)
{
    out.kind = ItemComment;
    const size_t n = labels.size();
    for (size_t i = 0; i < n; ++i) {
        if (CommentMatches(test, labels[i].text)) {
            // The hit's channel field holds the comment's position in out.comments here, so the
            // hit must be added before the comment: the third comment gets 2.
            out.hits.push_back({labels[i].sample - 1, int32_t(out.comments.size()), 0.0});
            out.comments.push_back(labels[i].text);
        }
        if (!report(int((i + 1) * 100 / n)))
            return SearchStatus::Cancelled;
    }
    return SearchStatus::Done;
}

} // namespace search
