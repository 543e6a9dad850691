// The search engine on a small data table, without a window: each search item against a table of
// the hits it must find.
#include "views/SearchEngine.h"

#include "datafiles/TrendSlot.h"
#include "datafiles/WindowTables.h"
#include "datafiles/clsStorage.h"
#include "fixtures/FoundationFixtures.h"
#include "platform/locale/LocaleInfo.h"
#include "trendwindow/graph/AlarmMatrix.h"

#include <gtest/gtest.h>

#include <vector>

using namespace search;

namespace {

// The engine below is built on this slot and SetUp fills the same one; with two different numbers
// the searches would not see the channel entries set here.
constexpr int16_t kSlot = 4;
// Stands for a sample without a value, such as one recorded as OVER.
constexpr double H = kNoSampleValue;

// Keeps the order of the hits, so comparing with a list also checks the order in which they were
// found.
std::vector<int32_t> indices(const SearchResults& r)
{
    std::vector<int32_t> out;
    for (const SearchHit& h : r.hits)
        out.push_back(h.index);
    return out;
}

// Channel 1: 1 5 3 5 OVER 2 (maximum 5, minimum 1, mean 3.2, deviation 1.6, lower median 3);
// channel 2: 10 20 30 40 50 60. Alarms of channel 1: level 1 kind 1 at sample 2, level 2 kind 3
// at sample 4; level 1 kind 2 and level 3 kind 1 at sample 6.
class SearchEngineData : public ::testing::Test {
protected:
    // The members, the engine among them, are constructed before this runs. The engine therefore
    // has to read the table when it searches, not when it is built; tests that change the table
    // afterwards rely on the same thing.
    void SetUp() override
    {
        datafiles::ChannelTableReset(kSlot);
        const std::vector<std::vector<const char*>> columns{{"1", "5", "3", "5", "OVER", "2"},
                                                            {"10", "20", "30", "40", "50", "60"}};
        // One text per sample: the place of a digit is the alarm level, the digit is the kind, and
        // 0 means no alarm at that level. "2010" is level 1 kind 2 together with level 3 kind 1.
        const std::vector<const char*> alarms{"", "1000", "", "0300", "", "2010"};
        table.setMaxRows(6);
        table.setMaxCols(4);
        for (size_t c = 0; c < columns.size(); ++c) {
            // Each channel takes two columns, alarms first and values second, so the values of
            // channels 1 and 2 go to columns 2 and 4. Column 3 stays empty: channel 2 has no
            // alarms.
            for (int p = 1; p <= 6; ++p)
                table.SetText(2 * int(c) + 2, p, QString::fromLatin1(columns[c][size_t(p - 1)]));
        }
        for (int p = 1; p <= 6; ++p)
            table.SetText(1, p, QString::fromLatin1(alarms[size_t(p - 1)]));
        Slot(kSlot).gDataCount = 6;
        Slot(kSlot).gChCount = 2;
        for (int c = 1; c <= 2; ++c) {
            Slot(kSlot).gChannelTable[c].Shown = 1;
            Slot(kSlot).gChannelTable[c].SourceCh = int16_t(c);
        }
        // A fatal failure in SetUp keeps the test body from running, so no test searches a matrix
        // that was not allocated. The matrix is filled last because it takes its alarms from the
        // finished table.
        ASSERT_TRUE(matrix.Allocate(2, 6));
        matrix.FillChannels(2, table);
    }

    // Searches all six samples into a fresh result. The frame counts samples from 1 while hits
    // carry indices from 0, so sample 2 is reported as index 1. A wrong status is reported but
    // does not stop the test.
    SearchResults run(int16_t item, ChannelSpan channels, MatchTest test, SearchStatus expected = SearchStatus::Done)
    {
        SearchResults out;
        EXPECT_EQ(engine.searchValues(item, channels, SampleFrame{1, 6, 0}, test, out), expected);
        return out;
    }

    // Members are constructed in this order and destroyed in reverse: the session comes before the
    // data, and the engine, which is handed the table and the matrix, comes last and goes first.
    fixtures::ServicesUnder services{"en_US"};
    platform::ScopedUserLocale locale{platform::LocaleInfo{}};
    clsStorage table;
    AlarmMatrix matrix;
    SearchEngine engine{kSlot, table, &matrix};
};

} // namespace

TEST(SearchMatchTests, ComparisonsOfTheOptions)
{
    fixtures::ServicesUnder services{"en_US"};
    // Options 0 to 3 mean equal, at least, at most and between. The last argument is the number
    // compared with; option 3 takes its bounds from the two texts instead, so the 0 passed there
    // plays no part, and 2.5 still lies within 1 to 2.5.
    EXPECT_TRUE(ValueMatches({0}, 5, 5));
    // Equality has no tolerance.
    EXPECT_FALSE(ValueMatches({0}, 5.0000001, 5));
    EXPECT_TRUE(ValueMatches({1}, 5, 5));
    EXPECT_FALSE(ValueMatches({1}, H, 5)); // a sample without a value is never at least
    // A missing value does not even match another missing value.
    EXPECT_FALSE(ValueMatches({2}, H, H));
    EXPECT_TRUE(ValueMatches({2}, -3, 5));
    EXPECT_TRUE(ValueMatches({3, QStringLiteral("1"), QStringLiteral("2.5")}, 2.5, 0));
    EXPECT_FALSE(ValueMatches({3, QStringLiteral("1"), QStringLiteral("x")}, 2, 0));
    // With no option chosen nothing matches, not even equal numbers.
    EXPECT_FALSE(ValueMatches({-1}, 5, 5));

    // The edges belong to the inside: 4.8 matches option 0 and not option 1, so a sample with a
    // value is never on both sides.
    EXPECT_TRUE(BandMatches({0, QStringLiteral("1.6"), QStringLiteral("4.8")}, 4.8));
    EXPECT_FALSE(BandMatches({1, QStringLiteral("1.6"), QStringLiteral("4.8")}, 4.8));
    EXPECT_TRUE(BandMatches({1, QStringLiteral("1.6"), QStringLiteral("4.8")}, 1.5));
    EXPECT_FALSE(BandMatches({1, QStringLiteral("1.6"), QStringLiteral("4.8")}, H));
    // Without a readable lower bound there is no band: 2 is not inside and 100, although above the
    // upper bound, is not outside.
    for (int option : {0, 1}) {
        EXPECT_FALSE(BandMatches({option, QString(), QStringLiteral("4.8")}, 2));
        EXPECT_FALSE(BandMatches({option, QString(), QStringLiteral("4.8")}, 100));
    }

    // Option 2 is contains, ignoring case, option 3 is its opposite, and option 0 accepts every
    // comment whatever text is typed.
    EXPECT_TRUE(CommentMatches({2, QStringLiteral("pump")}, QStringLiteral("Start PUMP 2")));
    EXPECT_FALSE(CommentMatches({3, QStringLiteral("pump")}, QStringLiteral("Start PUMP 2")));
    EXPECT_TRUE(CommentMatches({3, QStringLiteral("pump")}, QStringLiteral("valve")));
    // An empty search text finds any comment that has text, but not an empty one.
    EXPECT_TRUE(CommentMatches({2, QString()}, QStringLiteral("x")));
    EXPECT_FALSE(CommentMatches({2, QString()}, QString()));
    EXPECT_TRUE(CommentMatches({0, QStringLiteral("zzz")}, QString()));
    EXPECT_FALSE(CommentMatches({-1, QString()}, QStringLiteral("x")));
}

TEST_F(SearchEngineData, StatisticsAndValuesFindTheirSamples)
{
    struct Case {
        const char* what;
        int16_t item;
        MatchTest test;
        std::vector<int32_t> hits;
        SearchStatus status = SearchStatus::Done;
    } cases[] = {
        {"maximum, each time it occurs", ItemStatA, {}, {1, 3}},
        {"maximum whatever the option shows", ItemStatA, {2}, {1, 3}},
        {"minimum", ItemStatB, {}, {0}},
        {"mean, equal", ItemStatC, {0}, {}},
        {"mean or above", ItemStatC, {1}, {1, 3}},
        {"mean or below", ItemStatC, {2}, {0, 2, 5}},
        {"inside the band", ItemStatD, {0}, {2, 5}},
        {"outside the band, not the sample without a value", ItemStatD, {1}, {0, 1, 3}},
        {"lower median", ItemStatE, {0}, {2}},
        {"value 3 or above", ItemValue, {1, QStringLiteral("3")}, {1, 2, 3}},
        {"value between", ItemValue, {3, QStringLiteral("2"), QStringLiteral("3")}, {2, 5}},
        {"value between bounds that are no numbers", ItemValue, {3, QStringLiteral("2"), QStringLiteral("-")}, {},
         SearchStatus::BadInput},
        {"value without an option", ItemValue, {-1, QStringLiteral("3")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SearchResults r = run(c.item, {1, 1}, c.test, c.status);
        EXPECT_EQ(indices(r), c.hits);
        // The item is noted in the result even when the input was refused.
        EXPECT_EQ(r.kind, c.item);
        for (const SearchHit& h : r.hits)
            EXPECT_EQ(h.ref, 1);
    }
}

TEST_F(SearchEngineData, TheBandIsLeftInTheInputs)
{
    const SearchResults r = run(ItemStatD, {1, 2}, {0});
    ASSERT_TRUE(r.band);
    // The band of the last channel: mean 35, deviation about 17.08.
    EXPECT_EQ(r.band->first, QStringLiteral("17.9217487234007"));
    EXPECT_EQ(r.band->second, QStringLiteral("52.0782512765993"));
    // Each channel is measured against its own band: 2 and 5 are from channel 1, the rest from
    // channel 2. Against the band left in the inputs channel 1 would have no hits, as its maximum
    // is 5.
    EXPECT_EQ(indices(r), (std::vector<int32_t>{2, 5, 1, 2, 3, 4}));
}

TEST_F(SearchEngineData, AllChannelsComeChannelByChannel)
{
    const SearchResults r = run(ItemValue, {1, 2}, {1, QStringLiteral("5")});
    ASSERT_EQ(r.hits.size(), 8u);
    EXPECT_EQ(r.hits[0].ref, 1);
    EXPECT_EQ(r.hits[1].ref, 1);
    // The first two hits are the fives of channel 1. From there hit i is sample i - 1 of channel
    // 2: i = 2 is index 0 with value 10, i = 7 is index 5 with value 60.
    for (size_t i = 2; i < 8; ++i) {
        EXPECT_EQ(r.hits[i].ref, 2);
        EXPECT_EQ(r.hits[i].index, int32_t(i - 2));
        EXPECT_EQ(r.hits[i].value, 10.0 * double(i - 1));
    }
}

TEST_F(SearchEngineData, ATypedValueThatIsNoNumberIsRefused)
{
    const SearchResults r = run(ItemValue, {1, 2}, {1, QStringLiteral("abc")}, SearchStatus::BadInput);
    EXPECT_TRUE(r.hits.empty());
}

TEST_F(SearchEngineData, AChannelWithoutValuesIsSkipped)
{
    for (int p = 1; p <= 6; ++p)
        table.SetText(2, p, QStringLiteral("BURN"));
    // The status is still Done: a channel without a single value is passed over, and the search
    // goes on to the 60 of channel 2.
    const SearchResults r = run(ItemStatA, {1, 2}, {});
    EXPECT_EQ(indices(r), (std::vector<int32_t>{5}));
    EXPECT_EQ(r.hits[0].ref, 2);
}

TEST_F(SearchEngineData, StatisticBetweenTheMarkers)
{
    // Marker B left of marker A: the range starts at B; samples 1..4 of channel 1 are 1 5 3 5.
    SearchResults r;
    EXPECT_EQ(engine.searchRange(ItemStatB, {1, 1}, 4, 1, {}, r), SearchStatus::Done);
    EXPECT_EQ(indices(r), (std::vector<int32_t>{0}));
    // The result object is reused, so it is cleared before each further search; otherwise earlier
    // hits could be taken for new ones.
    r.clear();
    EXPECT_EQ(engine.searchRange(ItemStatC, {1, 2}, 2, 4, {0}, r), SearchStatus::Done);
    // Means 13/3 and 30: only channel 2's 30 at sample 3 equals its mean.
    EXPECT_EQ(indices(r), (std::vector<int32_t>{2}));
    EXPECT_EQ(r.kind, ItemStatC);
    EXPECT_FALSE(r.channelFormats);
}

TEST_F(SearchEngineData, AlarmsOfOneLevelOrOfAny)
{
    SearchResults r;
    // Level 0 asks for any level.
    engine.searchAlarms({1, 2}, SampleFrame{1, 6, 0}, 0, r);
    EXPECT_EQ(indices(r), (std::vector<int32_t>{1, 3, 5})); // one row for sample 6's two levels
    // The hit carries the sample's measured value, not the alarm kind.
    EXPECT_EQ(r.hits[0].value, 5.0);
    r.clear();
    engine.searchAlarms({1, 2}, SampleFrame{1, 6, 0}, 2, r);
    EXPECT_EQ(indices(r), (std::vector<int32_t>{3}));
    EXPECT_EQ(r.alarmLevel, 2);
    r.clear();
    engine.searchAlarms({2, 2}, SampleFrame{1, 6, 0}, 0, r);
    EXPECT_TRUE(r.hits.empty());
}

TEST_F(SearchEngineData, PeriodsOfTheWholeDataAndOfACirclePage)
{
    struct Case {
        const char* what;
        int option;
        // Indices count from 0 and may lie outside the data; the frame counts from 1. Page 3
        // covers samples 721 to 1080, that is indices 720 to 1079, but with 803 samples it ends at
        // index 802, which leaves 83 hits.
        int32_t index1, index2, count;
        SampleFrame frame;
        std::vector<int32_t> hits;
    };
    const SampleFrame all{1, 6, 0};
    const Case cases[] = {
        {"at a time", 0, 2, 0, 6, all, {2}},
        {"at a time after the last sample", 0, 6, 0, 6, all, {}},
        {"at a time before the first", 0, -3, 0, 6, all, {}},
        {"from an unreadable time: every sample", 1, -1, 0, 6, all, {0, 1, 2, 3, 4, 5}},
        {"from a time", 1, 4, 0, 6, all, {4, 5}},
        {"up to a time", 2, 2, 0, 6, all, {0, 1, 2}},
        {"up to a time after the end", 2, 60, 0, 6, all, {0, 1, 2, 3, 4, 5}},
        {"between, the second earlier", 3, 4, 1, 6, all, {1, 2, 3, 4}},
        {"between, beyond the end", 3, 4, 99, 6, all, {4, 5}},
        {"page 3 of 803 samples, from a time on page 1", 1, 100, 0, 803, {721, 1080, 3}, {}},
        {"at a time off the page", 0, 100, 0, 803, {721, 1080, 3}, {}},
        {"at a time on the page", 0, 730, 0, 803, {721, 1080, 3}, {730}},
        {"up to a time beyond the page", 2, 2000, 0, 803, {721, 1080, 3}, {}},
        {"between, cut to the page", 3, 700, 725, 803, {721, 1080, 3}, {720, 721, 722, 723, 724, 725}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SearchResults r;
        EXPECT_EQ(engine.searchPeriod(c.option, c.index1, c.index2, c.count, c.frame, r), SearchStatus::Done);
        // The two rows with 83 hits leave their list empty and are recognised by the start of
        // their description. Rewording those descriptions sends them to the plain comparison,
        // where they fail.
        if (std::string(c.what).starts_with("page 3")) {
            // From a time before the page: the whole page up to the last sample.
            ASSERT_EQ(r.hits.size(), 83u);
            EXPECT_EQ(r.hits.front().index, 720);
            EXPECT_EQ(r.hits.back().index, 802);
        } else if (std::string(c.what).starts_with("up to a time beyond")) {
            ASSERT_EQ(r.hits.size(), 83u);
            EXPECT_EQ(r.hits.back().index, 802);
        } else {
            EXPECT_EQ(indices(r), c.hits);
        }
    }
    // Both ends before the data: no sample lies between them.
    SearchResults r;
    EXPECT_EQ(engine.searchPeriod(3, -1, -5, 6, all, r), SearchStatus::Done);
    EXPECT_TRUE(r.hits.empty());
}

TEST_F(SearchEngineData, MarkersAndComments)
{
    SearchResults r;
    // The marker position counts from 1, and 0 is a marker that is not placed.
    engine.searchMarker(4, r);
    EXPECT_EQ(indices(r), (std::vector<int32_t>{3}));
    r.clear();
    engine.searchMarker(0, r);
    EXPECT_TRUE(r.hits.empty());

    const std::vector<CommentLabel> labels{{QStringLiteral("Start pump"), 3}, {QStringLiteral("stop"), 5}, {QString(), 6}};
    r.clear();
    engine.searchComments(labels, {2, QStringLiteral("PUMP")}, r);
    EXPECT_EQ(indices(r), (std::vector<int32_t>{2}));
    EXPECT_EQ(r.comments, QStringList{QStringLiteral("Start pump")});
    r.clear();
    engine.searchComments(labels, {3, QStringLiteral("pump")}, r);
    EXPECT_EQ(indices(r), (std::vector<int32_t>{4, 5}));
    // The reference counts among the comments found, not among all labels: the empty label is
    // third in the list but second in the result.
    EXPECT_EQ(r.hits[1].ref, 1);
    r.clear();
    engine.searchComments(labels, {0}, r);
    EXPECT_EQ(r.hits.size(), 3u);
}

TEST_F(SearchEngineData, CancelKeepsTheHitsSoFar)
{
    int calls = 0;
    // The callback returns whether to go on. Its second call returns false, which ends the search
    // with the two hits of channel 1 and none of channel 2.
    engine.setProgress([&](int) { return ++calls < 2; });
    SearchResults r;
    EXPECT_EQ(engine.searchValues(ItemValue, {1, 2}, SampleFrame{1, 6, 0}, {1, QStringLiteral("5")}, r),
              SearchStatus::Cancelled);
    EXPECT_EQ(indices(r), (std::vector<int32_t>{1, 3}));
}
