// What a load gives the trend chart, seen on the chart after a user's load of a file: the
// channel lines in their channels' colours and patterns, the file's comments as labels, the Y
// axes' exponent labels, the orientation that pen data asks for, the percentages of the
// multi-scale display, and the header row of the comment table.
#include "trendwindow/LoaderTestSupport.h"
#include "datafiles/TrendSlot.h"

#include "datafiles/BackupRecords.h"
#include "datafiles/ColorMaps.h"
#include "datafiles/Sec2000.h"
#include "fixtures/CsvFiles.h"
#include "foundation/Language.h"
#include "platform/chart/Chart.h"
#include "platform/locale/LocaleInfo.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/TimeConversions.h"
#include "trendwindow/ValueTexts.h"
#include "trendwindow/graph/DisplayStyle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <random>

using namespace datafiles;
using namespace platform::chart;

namespace {

constexpr int16_t kSlot = 5;
constexpr uint32_t kStart = 447330030; // 2014-03-05 10:20:30

uint16_t packed(int mantissa, int exponent = 0)
{
    return uint16_t(mantissa << 5 | exponent);
}

// Four channels of colour numbers 3, 3, 3 and 6 (so channel 2 repeats channel 1's colour and
// channel 3 that of channel 2); channel 3 in an exponent form when `exponent`. Ten samples a
// second apart from kStart and 200 ms, three comments: at 2.3 s (display position 7), before the
// first sample (never a label) and at 7 s (position 14); with `penKind` 0..3, the model records
// pens and its first pen record is of that kind.
fixtures::QvfFile styledFile(bool exponent, std::optional<int> penKind = std::nullopt)
{
    fixtures::QvfFile f;
    f.code = penKind ? "VU3 " : "QV2 ";
    f.start = kStart;
    f.startTenths = 2;
    f.interval = 10;
    f.channels = {
        {.tag = "FLOW", .unit = "m3/h", .scaleLow = 0, .scaleHigh = 7, .colour = 3},
        {.tag = "LEVEL", .unit = "m", .scaleLow = 0, .scaleHigh = 20, .colour = 3},
        {.tag = "PRESS", .unit = "Pa", .channelNo = 2, .exponentForm = uint8_t(exponent ? 1 : 0), .scaleLow = 0,
         .scaleHigh = 1000, .colour = 3, .decimals = 1},
        {.tag = "TEMP", .unit = "degC", .scaleLow = 0, .scaleHigh = 100, .colour = 6},
    };
    for (int s = 0; s < 10; ++s) {
        const auto v = [](int code) { return fixtures::QvfValue{int16_t(code), 0, 0, 0}; };
        f.samples.push_back({v(3), v(s + 1), v(exponent ? packed(100 + s, 2) : 500 + s), v(20 + s)});
    }
    f.commentBlocks = {fixtures::qvfCommentBlock(44, kStart + 2, 3, "Valve open", 7),
                       fixtures::qvfCommentBlock(44, kStart - 60, 0, "Before the start", 3),
                       fixtures::qvfCommentBlock(44, kStart + 7, 0, "Pump off", 14)};
    if (penKind)
        f.penRecords = {fixtures::qvfPenRecord(kStart + 1, 5, 100, uint8_t(0x10 | (*penKind << 6) | 3), 0x21, 0),
                        fixtures::qvfPenRecord(3, 8, 200, uint8_t(0x40 | 2), 0x32, 0)};
    return f;
}

// The comment labels of the trend chart: ("pos" label, "MarkerText" label) pairs in list order.
std::vector<std::pair<ChartLabel, ChartLabel>> commentLabels(Chart& chart)
{
    std::vector<std::pair<ChartLabel, ChartLabel>> pairs;
    ChartLabels labels = chart.labels();
    for (int i = 2; i <= labels.count(); ++i) {
        if (labels.item(i).name() == u"MarkerText" && labels.item(i - 1).name() == u"pos")
            pairs.emplace_back(labels.item(i - 1), labels.item(i));
    }
    return pairs;
}

// The height at `percent` of the trend chart's Y range.
double heightAt(Chart& chart, double percent)
{
    const Axis y = chart.axis(AxisId::Y);
    return (100.0 - percent) * y.min() / 100.0 + percent * y.max() / 100.0;
}

class LoadStyles : public LoaderWindowTest {
protected:
    LoadStyles() : LoaderWindowTest(kSlot) {}
    void TearDown() override
    {
        LoaderWindowTest::TearDown();
        TrMdiForm::instance().MessageSet.clear();
    }
    Chart& trend() { return *window.widgets().Chart2D1[0]; }
    Chart& bar() { return *window.widgets().Chart2D1[1]; }
    Series series(int s) { return trend().chartGroup().series(s); }

    fixtures::ScopedLanguageIndex language{1};
    platform::ScopedUserLocale locale{platform::LocaleInfo::fromName(QStringLiteral("en_US"))};
};

// ---------------------------------------------------------------------------------------------
// The channel lines of a binary load.

TEST_F(LoadStyles, QvfChannelLinesTakeTheirChannelsColourPatternAndWidth)
{
    const ColorMapOfQVSeries qv;
    for (const bool pens : {false, true}) {
        SCOPED_TRACE(pens ? "with pens" : "without pens");
        ASSERT_EQ(load({styledFile(true, pens ? std::optional<int>(1) : std::nullopt)}), LoadResult::Loaded);
        ASSERT_TRUE(messages.shown().empty());
        ASSERT_GE(trend().chartGroup().seriesCount(), 4);
        const int colours[] = {3, 3, 3, 6};
        for (int s = 1; s <= 4; ++s) {
            SCOPED_TRACE(testing::Message() << "series " << s);
            EXPECT_EQ(Slot(kSlot).gFileHeader[s].Color, qv.GetColor(colours[s - 1]));
            // Channel 2 repeats channel 1's colour: long-short-long. Channel 3 repeats channel 2's
            // but is odd: solid.
            const int pattern = s == 2 ? LinePattern::LongShortLong : LinePattern::Solid;
            EXPECT_EQ(series(s).line(), (LineStyle{pattern, Rgb(uint32_t(qv.GetColor(colours[s - 1]))), 2}));
            EXPECT_EQ(series(s).symbol().shape, SymbolShape::None);
        }
        // Different colours are told apart by colour alone.
        EXPECT_NE(series(4).line().color, series(3).line().color);
    }
}

TEST_F(LoadStyles, DnFilesTakeTheSameLineStyles)
{
    // A DN file: its channels take the DN family's colours; the lines follow them.
    fixtures::DnfFile dn;
    dn.masks[0] = 0x0007; // channels 1..3 of group 1
    dn.start = kStart;
    dn.records = {{1, 2, 3}, {2, 3, 4}, {3, 4, 5}};
    ASSERT_EQ(loadBytes({dn.build()}), LoadResult::Loaded);
    ASSERT_EQ(Slot(kSlot).gChCount, 3);
    for (int s = 1; s <= 3; ++s) {
        SCOPED_TRACE(testing::Message() << "DN series " << s);
        const bool repeated = s % 2 == 0 && Slot(kSlot).gFileHeader[s].Color == Slot(kSlot).gFileHeader[s - 1].Color;
        EXPECT_EQ(series(s).line(), (LineStyle{repeated ? LinePattern::LongShortLong : LinePattern::Solid,
                                               Rgb(uint32_t(Slot(kSlot).gFileHeader[s].Color)), 2}));
        EXPECT_EQ(series(s).symbol().shape, SymbolShape::None);
    }
}

// ---------------------------------------------------------------------------------------------
// The comments of the file as labels.

TEST_F(LoadStyles, QvfCommentsBecomeLabelsAtTheirTimes)
{
    ASSERT_EQ(load({styledFile(false)}), LoadResult::Loaded);
    const TextTable& comments = TrMdiForm::instance().MessageSet;
    ASSERT_EQ(comments.rowCount(), 3);
    const auto pairs = commentLabels(trend());
    // The comment before the first sample has a row but no label.
    ASSERT_EQ(pairs.size(), 2u);
    QStringList names;
    for (int i = 1; i <= trend().labels().count(); ++i)
        names << trend().labels().item(i).name();
    EXPECT_EQ(names.count(QStringLiteral("pos")), 2) << names.join(u',').toStdString();
    EXPECT_EQ(names.count(QStringLiteral("MarkerText")), 2) << names.join(u',').toStdString();

    // 2.3 s after the start, which is 200 ms past kStart: index 2 (2.1 intervals, rounded).
    struct Expected {
        int index;
        const char* time;
        const char* text;
        int position; // column 4
    } expected[] = {{2, "10:20", "Valve open", 7}, {7, "10:20", "Pump off", 14}};
    for (size_t k = 0; k < pairs.size(); ++k) {
        SCOPED_TRACE(expected[k].text);
        const auto& [mark, text] = pairs[k];
        EXPECT_EQ(mark.text(), QStringLiteral("V"));
        EXPECT_EQ(text.text(), QString::fromLatin1(expected[k].time) + u' ' + QString::fromLatin1(expected[k].text));
        for (const ChartLabel& l : {mark, text}) {
            EXPECT_EQ(l.attachX(), expected[k].index);
            EXPECT_EQ(l.attachPoint(), expected[k].index);
            // After the load the scale mode relabelled the axes, and each pair went back to its
            // display position (position x 100 / 15 percent of the Y range).
            EXPECT_NEAR(l.attachY(), heightAt(trend(), expected[k].position * 100.0 / 15.0), 1e-9);
            EXPECT_TRUE(l.isShown());
        }
    }
}

TEST_F(LoadStyles, CommentLabelsStandAtTheirDisplayPositionOver14)
{
    // Without the relocation that the axes run afterwards, the labels stand where the load put
    // them: column 4 x 100 / 14 percent, rounded (7 gives 50, 14 gives 100).
    window.viewHooks().MarkerTextRelocate = nullptr;
    ASSERT_EQ(load({styledFile(false)}), LoadResult::Loaded);
    const auto pairs = commentLabels(trend());
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_NEAR(pairs[0].first.attachY(), heightAt(trend(), 50), 1e-9);
    EXPECT_NEAR(pairs[1].second.attachY(), heightAt(trend(), 100), 1e-9);
    // With pen data the Y axis is in percent: the percentage itself.
    ASSERT_EQ(load({styledFile(false, 1)}), LoadResult::Loaded);
    const auto penPairs = commentLabels(trend());
    ASSERT_EQ(penPairs.size(), 2u);
    EXPECT_EQ(penPairs[0].first.attachY(), 50);
    EXPECT_EQ(penPairs[1].second.attachY(), 100);
}

TEST_F(LoadStyles, ALoadReplacesTheCommentLabelsOfTheDataBefore)
{
    ASSERT_EQ(load({styledFile(false)}), LoadResult::Loaded);
    ASSERT_EQ(commentLabels(trend()).size(), 2u);
    fixtures::QvfFile quiet = styledFile(false);
    quiet.commentBlocks = {fixtures::qvfCommentBlock(44, kStart + 5, 0, "Only note", 0)};
    ASSERT_EQ(load({quiet}), LoadResult::Loaded);
    const auto pairs = commentLabels(trend());
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].second.text(), QStringLiteral("10:20 Only note"));
    EXPECT_EQ(pairs[0].second.attachX(), 5);
    EXPECT_NEAR(pairs[0].second.attachY(), trend().axis(AxisId::Y).min(), 1e-9); // position 0
    quiet.commentBlocks.clear();
    ASSERT_EQ(load({quiet}), LoadResult::Loaded);
    EXPECT_TRUE(commentLabels(trend()).empty());
}

// ---------------------------------------------------------------------------------------------
// Exponent channels.

TEST_F(LoadStyles, ExponentChannelsGiveBothYAxesExponentLabels)
{
    ASSERT_EQ(load({styledFile(true)}), LoadResult::Loaded);
    EXPECT_TRUE(window.exponentUsed());
    EXPECT_EQ(Slot(kSlot).gFileHeader[3].FormatKind, 2);
    EXPECT_TRUE(trend().axis(AxisId::Y).isExponentLabels());
    EXPECT_TRUE(bar().axis(AxisId::Y).isExponentLabels());
    EXPECT_FALSE(trend().axis(AxisId::X).isExponentLabels());

    // A file without exponent channels numbers them plainly again.
    ASSERT_EQ(load({styledFile(false)}), LoadResult::Loaded);
    EXPECT_FALSE(window.exponentUsed());
    EXPECT_FALSE(trend().axis(AxisId::Y).isExponentLabels());
    EXPECT_FALSE(bar().axis(AxisId::Y).isExponentLabels());
    EXPECT_EQ(trend().axis(AxisId::Y).numberFormat(), NumberFormat::General);
    EXPECT_EQ(bar().axis(AxisId::Y).numberFormat(), NumberFormat::General);

    // So does a CSV file after an exponent load.
    ASSERT_EQ(load({styledFile(true)}), LoadResult::Loaded);
    ASSERT_TRUE(trend().axis(AxisId::Y).isExponentLabels());
    fixtures::CsvFile csv;
    csv.columns = {{QStringLiteral("A"), QStringLiteral("V")}};
    csv.rows = {{QStringLiteral("1")}, {QStringLiteral("2")}};
    ASSERT_EQ(window.LoadFileDataCsv(folder.write(QStringLiteral("plain.csv"), csv.build())), LoadResult::Loaded);
    EXPECT_FALSE(trend().axis(AxisId::Y).isExponentLabels());
    EXPECT_FALSE(bar().axis(AxisId::Y).isExponentLabels());
}

// ---------------------------------------------------------------------------------------------
// The pen kind of the first pen record and the chart area.

TEST_F(LoadStyles, PenKindOfTheFirstPenRecordTurnsTheChartArea)
{
    struct Case {
        const char* name;
        std::optional<int> penKind;
        bool storedRecord;   // a display style record of the slot exists (status 0)
        int16_t storedVertical;
        bool inverted;
    };
    const Case cases[] = {
        {"pen kind 1, no record", 1, false, 0, false},
        {"pen kind 0, no record", 0, false, 0, true},
        {"pen kind 2, no record", 2, false, 0, true},
        {"pen kind 3, no record", 3, false, 0, true},
        {"pen kind 1, record says vertical", 1, true, -1, false},
        {"pen kind 0, record says horizontal", 0, true, 0, true},
        {"no pens, record says vertical", std::nullopt, true, -1, true},
        {"no pens, no record", std::nullopt, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(BackupFilePath(QStringLiteral("TrndBak"), kSlot));
        if (c.storedRecord) {
            TrndBakRecord r = DefaultTrndBak();
            r.Vertical = c.storedVertical;
            ASSERT_TRUE(SaveTrndBak(kSlot, r));
        }
        ASSERT_EQ(load({styledFile(false, c.penKind)}), LoadResult::Loaded);
        EXPECT_EQ(window.penKind(), c.penKind.value_or(-1));
        EXPECT_EQ(trend().chartArea().isInverted(), c.inverted);
        EXPECT_EQ(Slot(kSlot).gPenData.HasPenData != 0, c.penKind.has_value());
    }
}

// ---------------------------------------------------------------------------------------------
// The same for CSV files.

TEST_F(LoadStyles, CsvLinesAndNotes)
{
    const vb::Date noon(45296.5); // 2024-01-05 12:00:00
    fixtures::CsvFile f;
    f.columns = {{QStringLiteral("TI-1"), QStringLiteral("degC")}, {QStringLiteral("FI-2"), QStringLiteral("l/s")},
                 {QStringLiteral("PI-3"), QStringLiteral("kPa")}};
    for (int r = 0; r < 20; ++r)
        f.rows.push_back({QString::number(r), QString::number(2 * r), QString::number(100 - r)});
    f.comments = {{vb::DateAdd(QStringLiteral("s"), 2, noon), -1, QStringLiteral("Shift change")},
                  {vb::DateAdd(QStringLiteral("s"), -5, noon), -1, QStringLiteral("Before the data")},
                  {vb::DateAdd(QStringLiteral("s"), 11, noon), 4, QStringLiteral("Sample taken")}};
    ASSERT_EQ(window.LoadFileDataCsv(folder.write(QStringLiteral("notes.csv"), f.build())), LoadResult::Loaded);
    ASSERT_TRUE(messages.shown().empty());

    const ColorMapOfQVSeries qv;
    for (int s = 1; s <= 3; ++s) {
        SCOPED_TRACE(testing::Message() << "series " << s);
        EXPECT_EQ(Slot(kSlot).gFileHeader[s].Color, qv.GetColor(s - 1));
        EXPECT_EQ(series(s).line(), (LineStyle{LinePattern::Solid, Rgb(uint32_t(qv.GetColor(s - 1))), 2}));
        EXPECT_EQ(series(s).symbol().shape, SymbolShape::None);
    }

    ASSERT_EQ(TrMdiForm::instance().MessageSet.rowCount(), 3);
    const auto pairs = commentLabels(trend());
    ASSERT_EQ(pairs.size(), 2u); // the note before the data has none
    // 12:00:02 is index 2; 12:00:11.4 is index 11 (11.4 intervals, rounded).
    EXPECT_EQ(pairs[0].second.text(), QStringLiteral("12:00 Shift change"));
    EXPECT_EQ(pairs[0].second.attachX(), 2);
    EXPECT_EQ(pairs[1].second.text(), QStringLiteral("12:00 Sample taken"));
    EXPECT_EQ(pairs[1].first.attachPoint(), 11);
    // Display position 5: after the axes' relocation 5 x 100 / 15 percent of the Y range.
    for (const auto& [mark, text] : pairs) {
        EXPECT_NEAR(mark.attachY(), heightAt(trend(), 500.0 / 15.0), 1e-9);
        EXPECT_NEAR(text.attachY(), heightAt(trend(), 500.0 / 15.0), 1e-9);
    }

    // Without that relocation: 5 x 100 / 14 = 35.7, rounded to 36 percent.
    window.viewHooks().MarkerTextRelocate = nullptr;
    ASSERT_EQ(window.LoadFileDataCsv(folder.write(QStringLiteral("notes2.csv"), f.build())), LoadResult::Loaded);
    const auto placed = commentLabels(trend());
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_NEAR(placed[0].first.attachY(), heightAt(trend(), 36), 1e-9);
}

TEST_F(LoadStyles, CsvChannelsOfOneColourAreToldApartByPattern)
{
    // Twelve default colours: channel 13 takes channel 1's, channel 14 channel 2's.
    fixtures::CsvFile f = fixtures::numericCsv(14, 3);
    ASSERT_EQ(window.LoadFileDataCsv(folder.write(QStringLiteral("wide.csv"), f.build())), LoadResult::Loaded);
    ASSERT_EQ(Slot(kSlot).gChCount, 14);
    for (int s = 1; s <= 14; ++s) {
        SCOPED_TRACE(testing::Message() << "series " << s);
        const bool repeated = s % 2 == 0 && Slot(kSlot).gFileHeader[s].Color == Slot(kSlot).gFileHeader[s - 1].Color;
        EXPECT_EQ(series(s).line().pattern, repeated ? LinePattern::LongShortLong : LinePattern::Solid);
        EXPECT_EQ(series(s).line().color, Rgb(uint32_t(Slot(kSlot).gFileHeader[s].Color)));
        EXPECT_EQ(series(s).line().width, 2);
    }
    EXPECT_EQ(series(13).line().color, series(1).line().color);
}

// ---------------------------------------------------------------------------------------------
// Cancel while the lines are styled.

TEST_F(LoadStyles, CancelWhileTheLinesAreStyledEmptiesTheWindow)
{
    // Cancel pressed while the graph is built: the next look at it comes with the line styles.
    window.viewHooks().MarkerTextRelocate = [](frmScrollTime&) { Slot(kSlot).gLoadCancel = true; };
    messages.press(0); // OK: stop
    EXPECT_EQ(load({styledFile(false)}), LoadResult::Cancelled);
    ASSERT_FALSE(messages.shown().empty());
    EXPECT_EQ(messages.shown().back().text, GetLangText(574));
    EXPECT_EQ(Slot(kSlot).gDataCount, 0);
    EXPECT_EQ(window.fileSet().mFileCount, 0);
    EXPECT_TRUE(window.uiEnabled());
    EXPECT_FALSE(window.loading());
    EXPECT_EQ(window.hourGlassCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// The percentages of the multi-scale display go through the 15-digit texts.

TEST_F(LoadStyles, PercentagesOfThePenDisplayGoThroughTheirTexts)
{
    // Pen data shows every channel in percent of its own scale: 3 on 0..7 is 42.8571428571429,
    // as the axis labels compute it, not the 42.857142857142854 of the arithmetic alone.
    ASSERT_EQ(load({styledFile(false, 1)}), LoadResult::Loaded);
    ASSERT_NE(Slot(kSlot).gMultiScale, 0);
    EXPECT_EQ(Slot(kSlot).gChannelTable[1].ScaleLow, QStringLiteral("0"));
    EXPECT_EQ(Slot(kSlot).gChannelTable[1].ScaleHigh, QStringLiteral("7"));
    EXPECT_EQ(series(1).y(1), 42.8571428571429);
    EXPECT_NE(series(1).y(1), 300.0 / 7.0);
    // Every point of every channel as ValueToPercent makes it from the value's text.
    for (int s = 1; s <= 4; ++s) {
        for (int p = 1; p <= 10; ++p) {
            SCOPED_TRACE(testing::Message() << "series " << s << " point " << p);
            const double v = window.GetSeriesValue(p, int16_t(s));
            EXPECT_EQ(series(s).y(p), vb::CDbl(ValueToPercent(vb::CStr(v), int16_t(s), kSlot)));
        }
    }
}

TEST(PercentThroughTexts, EqualsValueToPercentOfTheValuesText)
{
    platform::ScopedUserLocale locale(platform::LocaleInfo::fromName(QStringLiteral("de_DE")));
    constexpr int16_t slot = 9;
    ChannelSettingEntry& e = Slot(slot).gChannelTable[1];
    const auto bits = [](double v) {
        uint64_t b = 0;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    struct Scale {
        double low, high;
    };
    std::vector<Scale> scales = {{0, 7}, {0, 200}, {-50, 50}, {0.1, 0.7}, {-1e-3, 3e-3}, {1e5, 1.00001e5},
                                 {10, 10}, {0, 1e12}, {-273.15, 1372.5}, {1e-7, 3e-7}};
    std::vector<double> values = {0, 3, 1.0 / 3, 2.5, 7, -100, 1e308, 12.345, 99999.99, 1e-9, -0.0, 200, 10};
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> spread(-1e4, 1e4);
    for (int i = 0; i < 3000; ++i)
        values.push_back(spread(random));
    for (int i = 0; i < 200; ++i)
        values.push_back(std::round(spread(random)) / 100);
    int compared = 0;
    for (const Scale& scale : scales) {
        e.ScaleLow = vb::CStr(scale.low);
        e.ScaleHigh = vb::CStr(scale.high);
        double low = 0, high = 0;
        ASSERT_TRUE(ChannelScaleNumbers(slot, 1, low, high));
        for (const double v : values) {
            const double fast = PercentThroughTexts(v, low, high);
            double text = kNoValue;
            try {
                text = vb::CDbl(ValueToPercent(vb::CStr(v), 1, slot));
            } catch (const vb::Error&) {
            }
            ASSERT_EQ(bits(fast), bits(text)) << "value " << v << " on " << scale.low << ".." << scale.high;
            ++compared;
        }
    }
    EXPECT_GT(compared, 30000);
    // An unset scale end: the value itself, through its text.
    EXPECT_EQ(PercentThroughTexts(0.1 + 0.2, kNoValue, 7), 0.3);
    EXPECT_EQ(PercentThroughTexts(3, 0, 7), 42.8571428571429);
    e = ChannelSettingEntry{};
}

// ---------------------------------------------------------------------------------------------
// The header row of the comment table.

TEST_F(LoadStyles, CommentTableHeadersStandInItsHeaderRow)
{
    const QStringList headers = {QStringLiteral("時刻"), QStringLiteral("ミリ秒"), QStringLiteral("テキスト"),
                                 QStringLiteral("表示位置")};
    ASSERT_EQ(load({styledFile(false)}), LoadResult::Loaded);
    const TextTable& comments = TrMdiForm::instance().MessageSet;
    ASSERT_EQ(comments.rowCount(), 3);
    for (int c = 1; c <= 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(comments.text(c, 0), headers[c - 1]);
        EXPECT_EQ(comments.headerLabel(c, 0), headers[c - 1]);
        EXPECT_EQ(comments.cell(0, c), QString()); // not a comment row
    }
    // A load that empties the table keeps them.
    fixtures::QvfFile quiet = styledFile(false);
    quiet.commentBlocks.clear();
    ASSERT_EQ(load({quiet}), LoadResult::Loaded);
    EXPECT_EQ(comments.rowCount(), 0);
    for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(comments.text(c, 0), headers[c - 1]);
}

} // namespace
