#pragma once
// The search of a trend window's data, without any window: samples whose value meets a
// statistic of their channel, a typed value or a band; samples with alarms; samples in a period;
// the samples at the markers or between them compared with a statistic of that range; comments
// whose text meets a text test. The search window reads its controls into the requests below,
// runs them here and lists the hits; a test or a benchmark runs them the same way.
//
// Values are the engineering values of the display channels (trendwindow/ChannelValues.h), also
// when the chart plots percentages of per-channel scales: targets and values are compared in the
// same units. Each channel's target is computed once before its samples are scanned.
//
// Failure: an input that cannot be used (a value that is no number) ends the search at once with
// SearchStatus::BadInput and no hit; a search the progress callback cancels ends with
// SearchStatus::Cancelled and keeps the hits found so far. Nothing here raises or shows anything.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

class clsStorage;
class AlarmMatrix;

namespace search {

// The ten search items of the search window, by their position in its item list.
enum SearchItemKind : int16_t {
    ItemStatA = 0,   // the channel's maximum
    ItemStatB = 1,   // its minimum
    ItemStatC = 2,   // its mean
    ItemStatD = 3,   // the band mean - standard deviation .. mean + standard deviation
    ItemStatE = 4,   // its lower median
    ItemValue = 5,   // a typed value
    ItemPeriod = 6,  // dates and times
    ItemMarker = 7,  // marker A, marker B, or a statistic between the markers
    ItemComment = 8, // comment texts
    ItemAlarm = 9,   // alarms of a channel
};

// A sample without a value.
inline constexpr double kNoSampleValue = 1.0E308;

// The comparison chosen with the option buttons: -1 none, 0..3 as the item's options.
// Bounds are the two texts of the range and band inputs, read as numbers of the user's locale.
struct MatchTest {
    // Conditions are written as {option} or {option, text1[, text2]}.
    MatchTest(int option = -1, QString text1 = {}, QString text2 = {})
        : option(option), text1(std::move(text1)), text2(std::move(text2))
    {
    }
    int option = -1;
    QString text1;
    QString text2;
};

// value = target (option 0); value >= target (1) or <= target (2), never for 1E308; text1 <=
// value <= text2 when both are numbers (3); false without an option.
bool ValueMatches(const MatchTest& test, double value, double target);
// Inside (option 0) or outside (other options) the band text1..text2; false unless both are
// numbers.
bool BandMatches(const MatchTest& test, double value);
// Every comment (option 0); containing text1 (2) or not containing it (3), letters compared
// without regard to case; false without an option. An empty text1 occurs in every text that is
// not empty.
bool CommentMatches(const MatchTest& test, const QString& text);

// One hit of a search.
struct SearchHit {
    int32_t index = 0;  // data index (0-based) of the sample
    int32_t ref = 0;    // display channel of a value or alarm hit; position of a comment hit's
                        // text in SearchResults::comments; 0 where none
    double value = 0.0; // engineering value (items 0..5, alarms); 0 where none
};

// The hits of one search in the order found, with what the list needs to show them.
struct SearchResults {
    // The kind the rows are shown as: the item, or for a statistic between the markers that
    // statistic's item 0..4.
    int16_t kind = -1;
    // Value hits carry their channel's value format (false: between the markers, plain numbers).
    bool channelFormats = true;
    // The alarm level asked for (0 all levels).
    int16_t alarmLevel = 0;
    std::vector<SearchHit> hits;
    QStringList comments;
    // The band of the last channel searched by ItemStatD (as the texts the band inputs show).
    std::optional<std::pair<QString, QString>> band;

    void clear() { *this = SearchResults{}; }
};

enum class SearchStatus {
    Done,      // the search ran to its end (with or without hits)
    BadInput,  // an input cannot be used: no hit
    Cancelled, // stopped by the progress callback; the hits so far are kept
    Refused,   // stopped after the search's own message: no list, no further message
};

// Which display channels a search covers: first..last (from 1).
struct ChannelSpan {
    int16_t first = 1;
    int16_t last = 0;
};

// The samples a window shows: sample numbers first..last (from 1). In the circular display only
// the current page of 360 samples; page is that page (from 1) or 0 for the other display forms.
struct SampleFrame {
    int32_t first = 1;
    int32_t last = 0;
    int32_t page = 0;
    bool circle() const { return page > 0; }
};

// A comment on the trend chart: its text and its sample number (from 1).
struct CommentLabel {
    QString text;
    int32_t sample = 0;
};

class SearchEngine {
public:
    // percent: 0..100 of the current channel (or of the whole scan); answer false to cancel.
    using Progress = std::function<bool(int percent)>;

    // The window slot whose channel settings and counts are read, its data table and alarms
    // (no alarms: the alarm search finds nothing).
    SearchEngine(int16_t slot, const clsStorage& table, const AlarmMatrix* alarms);

    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Items 0..5 over the frame: each sample of each channel compared with the channel's
    // statistic over the frame (0..4) or the typed value in test.text1 (5; BadInput when it, or
    // the upper end in test.text2 of a range (option 3), is no number). Typed values are read as the
    // session means them, or with the other decimal mark (vb::TypedNumber). A channel whose statistic has no value is skipped.
    SearchStatus searchValues(int16_t item, ChannelSpan channels, SampleFrame frame, const MatchTest& test,
                              SearchResults& out);
    // A statistic (0..4) of the samples a..b (sample numbers, in any order) of each channel,
    // compared with those samples as items 0..4 compare them.
    SearchStatus searchRange(int16_t statistic, ChannelSpan channels, int32_t a, int32_t b, const MatchTest& test,
                             SearchResults& out);
    // Samples of the frame with an alarm of level `level` (1..4), or of any level (0: one hit a
    // sample).
    SearchStatus searchAlarms(ChannelSpan channels, SampleFrame frame, int16_t level, SearchResults& out);
    // Samples at (option 0), from (1), up to (2) or between (3) data indices index1 and index2
    // (negative: before the first sample; -1 also an unreadable time) among the window's
    // `count` samples, within the frame's page in the circular display. BadInput when option 3
    // has both indices negative.
    SearchStatus searchPeriod(int option, int32_t index1, int32_t index2, int32_t count, SampleFrame frame,
                              SearchResults& out);
    // The one sample at a marker (sample number, 0 when the marker is not placed).
    SearchStatus searchMarker(int32_t sample, SearchResults& out);
    // Comments whose text meets the test.
    SearchStatus searchComments(std::span<const CommentLabel> labels, const MatchTest& test, SearchResults& out);

private:
    // The values of channel c for sample numbers first..last into m_values.
    void loadValues(int16_t c, int32_t first, int32_t last);
    // Compares m_values with the target of `item` and records the hits (sample of m_values[0] is
    // `first`); false when cancelled.
    bool scanValues(int16_t item, int16_t c, int32_t first, double target, const MatchTest& test,
                    SearchResults& out);
    bool report(int percent);

    int16_t m_slot;
    const clsStorage& m_table;
    const AlarmMatrix* m_alarms;
    Progress m_progress;
    std::vector<double> m_values;
};

} // namespace search
