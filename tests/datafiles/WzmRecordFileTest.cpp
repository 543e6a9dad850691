/*
 * These tests build recorder files in memory and run the Wzm readers over the bytes: layout first,
 * then record stamps, interval and decimals, then channel texts and scales, and last the records
 * into a table. The layout found first is handed to each later reader, and the decimals read from
 * the file are needed for both scales and values. Channel data goes into a shared slot that keeps
 * its content between files, so a test that fills it resets it first. Refusals show as an empty
 * optional, except for scales, where an error is thrown.
 */
#include "datafiles/WzmRecordFile.h"
#include "datafiles/TrendSlot.h"

#include "datafiles/WindowTables.h"
#include "datafiles/clsStorage.h"
#include "fixtures/RecorderFiles.h"
#include "platform/locale/LocaleInfo.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace datafiles;

namespace {

// The slot outlives a single test. Scales merge into what it already holds, so reading without a
// ChannelTableReset first would mix in the channels of the test before.
constexpr int kSlot = 9;
// Eight blanks, the width of a table cell: the text of a value that has nothing to show.
const QString kBlank = QStringLiteral("        ");
const QDateTime kFirst(QDate(2014, 3, 5), QTime(10, 20, 30));

// n channels, `records` records one second apart; value of record k, channel c: k + c / 10.
fixtures::WzmFile wzmFile(int channels, int records)
{
    // Both k and c count from 0 here, while the readers and the table count from 1: row 3 of
    // channel 2 holds 2 + 1 / 10 = 2.1. Each channel gets one decimal unless a test changes it.
    fixtures::WzmFile f;
    for (int c = 0; c < channels; ++c)
        f.channels.push_back({QByteArray("TAG") + QByteArray::number(c + 1), "mm", 0, 1000, 1});
    f.addRecords(kFirst, 1, records, [](int k, int c) { return float(k) + float(c) / 10; });
    return f;
}

// Column comes before row, both from 1. Channel c has its value in column 2c, so channel 2 is read
// from column 4. A cell that was never written gives an empty text, which the tests use to prove
// that nothing was written there.
QString cell(const clsStorage& t, int col, int row)
{
    QString text;
    t.GetText(col, row, text);
    return text;
}

// The result differs from the index, so a reader that stored the index itself instead of looking
// the colour up would be noticed.
int32_t colour(int index)
{
    return 100 + index;
}

// Runs every reader over the bytes, as a load of one file does, into a fresh table. The rows
// written, or -1 when the file is refused before its records.
int32_t decodeAll(const QByteArray& bytes, clsStorage& table)
{
    const HeaderFields file(bytes);
    const auto layout = ReadWzmLayout(file);
    // A header without a single whole record passes ReadWzmLayout with a record count of 0, so the
    // stamp of record 1 is asked for as well.
    if (!layout || !RecordTimeStampText(file, *layout, 1))
        return -1;
    // The interval comes from records 2 and 3, so a file with fewer than three records ends here
    // with -1.
    const auto interval = WzmRecordInterval(file, *layout);
    const auto decimals = WzmChannelDecimals(file, *layout);
    if (!interval || !decimals)
        return -1;
    // Needed before the two readers below: the scale reader only widens a range already in the
    // slot, and a range left by an earlier file would survive.
    ChannelTableReset(kSlot);
    ReadRecordChannels(file, *layout, kSlot, colour);
    ReadRecordScaleValues(file, *layout, *decimals, kSlot);
    table.Action(28);
    table.setMaxRows(layout->recordCount);
    // Two columns per channel, counted over the channels that are read, which can be fewer than
    // the file declares.
    table.setMaxCols(2 * layout->readChannels());
    int32_t written = 0;
    // The callback gets the number of the record just written; returning false lets the writing go
    // on. The last number received is therefore the count of rows, also when the writing ends
    // early.
    WzmRecordsToTable(file, *layout, *decimals, *interval, table, 0, [&](int32_t done) {
        written = done;
        return false;
    });
    return written;
}

} // namespace

TEST(WzmRecordFile, LayoutCountsWholeRecordsOnly)
{
    const QByteArray ten = wzmFile(3, 10).build();
    ASSERT_EQ(ten.size(), 360); // 160 bytes of header, 20 per record
    // Only the count field changes. The bytes behind it stay those of three channels and ten
    // records, so the size is still 360 and the reader has to judge the count against it.
    auto countField = [](float n) {
        auto f = wzmFile(3, 10);
        f.channelCountField = n;
        return f.build();
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        // Empty when the layout must be refused; the record count of such a case is not looked at.
        std::optional<int32_t> channels;
        int32_t records;
    };
    // Each channel adds 32 bytes to the header and 4 to a record. With a count of 2 the header
    // takes 128 bytes and a record 16, so the remaining 232 bytes hold 14 whole records. A count
    // of 12 would need a header of 448 bytes, more than the file has.
    const Case cases[] = {
        {"ten records", ten, 3, 10},
        {"a partial record after them", ten + QByteArray(19, '\x7f'), 3, 10},
        {"the last record one byte short", ten.left(359), 3, 9},
        {"only the header", ten.left(160), 3, 0},
        {"cut inside the header", ten.left(159), std::nullopt, 0},
        {"no count field", ten.left(3), std::nullopt, 0},
        {"count 0", countField(0), std::nullopt, 0},
        {"negative count", countField(-3), std::nullopt, 0},
        {"count not a number", countField(std::numeric_limits<float>::quiet_NaN()), std::nullopt, 0},
        {"count beyond 32 bits", countField(1e10f), std::nullopt, 0},
        {"count beyond the file", countField(12), std::nullopt, 0},
        {"count 2.5 rounds to even", countField(2.5f), 2, (360 - 128) / 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto layout = ReadWzmLayout(HeaderFields(c.bytes));
        ASSERT_EQ(layout.has_value(), c.channels.has_value());
        if (!layout)
            continue;
        EXPECT_EQ(layout->channelCount, *c.channels);
        EXPECT_EQ(layout->recordCount, c.records);
    }
}

TEST(WzmRecordFile, RecordStampsAndInterval)
{
    auto f = wzmFile(3, 4);
    // The bytes are year after 2000, day, month, hour, minute and second: 9, 31, 12, 23, 59, 59. A
    // reader that swapped day and month would find month 31 and fail.
    f.records[0].stamp = {0x09, 0x1F, 0x0C, 0x17, 0x3B, 0x3B};
    const HeaderFields file(f.build());
    const WzmLayout layout = *ReadWzmLayout(file);
    EXPECT_EQ(RecordTimeStampText(file, layout, 1),
              vb::Date::fromDateAndTime(QDate(2009, 12, 31), QTime(23, 59, 59)));
    EXPECT_EQ(RecordTimeStampText(file, layout, 4), vb::Date::fromQDateTime(kFirst.addSecs(3)));
    // Record numbers run from 1 to recordCount; 0 and 5 lie just outside the four records and give
    // no stamp.
    EXPECT_FALSE(RecordTimeStampText(file, layout, 0));
    EXPECT_FALSE(RecordTimeStampText(file, layout, 5));

    struct Case {
        const char* name;
        int records;
        std::array<uint8_t, 6> third; // stamp of record 3
        std::optional<int32_t> interval;
    };
    // Record 2 stands at one second after kFirst, and the interval is the step from there to
    // record 3 in milliseconds: a third stamp at three seconds gives 2000. A step of zero or
    // below, or a stamp that is no date, gives no interval.
    const Case cases[] = {
        {"one second", 3, fixtures::wzmStamp(kFirst.addSecs(2)), 1000},
        {"two seconds from record 2", 3, fixtures::wzmStamp(kFirst.addSecs(3)), 2000},
        {"same stamp", 3, fixtures::wzmStamp(kFirst.addSecs(1)), std::nullopt},
        {"backwards", 3, fixtures::wzmStamp(kFirst), std::nullopt},
        {"no valid date", 3, fixtures::wzmStamp(2014, 2, 30, 0, 0, 0), std::nullopt},
        {"two records", 2, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = wzmFile(2, c.records);
        if (c.records >= 3)
            g.records[2].stamp = c.third;
        const HeaderFields bytes(g.build());
        EXPECT_EQ(WzmRecordInterval(bytes, *ReadWzmLayout(bytes)), c.interval);
    }
}

TEST(WzmRecordFile, ValueTexts)
{
    struct Case {
        float value;
        int32_t decimals;
        QString english;
        QString german; // "" = as english
    };
    // The value times 10^decimals decides whether it meets a reserved code: 327.67 with two
    // decimals becomes 32767 and reads OVER, -3276.8 with one becomes -32768, and 327.62 becomes
    // 32762, which shows blank. 327.60 gives 32760 and is still an ordinary number.
    const Case cases[] = {
        {12.5f, 0, "12", ""},          // halves to even
        {13.5f, 0, "14", ""},
        {-1.25f, 1, "-1.2", "-1,2"},
        {327.60f, 2, "327.60", "327,60"},
        {327.67f, 2, "OVER", ""},      // the reserved codes keep their status words
        {-3276.8f, 1, "OVERFLW", ""},
        {327.62f, 2, kBlank, ""},
        {400.0f, 2, "400.00", "400,00"}, // beyond the 16-bit codes the value itself
        {-40000.0f, 0, "-40000", ""},
        {123456.78f, 2, "123456.78", "123456,78"},
        {std::numeric_limits<float>::quiet_NaN(), 0, kBlank, ""},
        {std::numeric_limits<float>::infinity(), 2, kBlank, ""},
    };
    for (const char* name : {"en_US", "de_DE"}) {
        platform::ScopedUserLocale locale(platform::LocaleInfo::fromName(QString::fromLatin1(name)));
        const bool german = QByteArray(name) == "de_DE";
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(c.value) + "/" + std::to_string(c.decimals));
            EXPECT_EQ(WzmValueText(c.value, c.decimals), german && !c.german.isEmpty() ? c.german : c.english);
        }
    }
}

TEST(WzmRecordFile, ChannelsAndMergedScales)
{
    platform::ScopedUserLocale locale(platform::LocaleInfo::fromName(QStringLiteral("en_US")));
    fixtures::WzmFile first;
    // Scale ends are stored without their decimal point and divided by 10^decimals: 500 with one
    // decimal is 50, and -10 to 10 with two decimals is -0.1 to 0.1.
    first.channels = {{"LEVEL-01", "m3/h", 0, 500, 1}, {"T", "degC", -10, 10, 2}};
    first.addRecords(kFirst, 1, 3, [](int, int) { return 0.0f; });
    fixtures::WzmFile second = first;
    second.channels[0] = {"LEVEL-01", "m3/h", -20, 400, 2}; // -0.2 .. 4.0: only the low is wider
    second.channels[1] = {"T", "degC", -100, 20, 1};        // -10 .. 2

    // One reset for both files, not one per file: the second file has to meet the scales of the
    // first for the ranges to merge.
    ChannelTableReset(kSlot);
    for (const fixtures::WzmFile* f : {&first, &second}) {
        const HeaderFields file(f->build());
        const WzmLayout layout = *ReadWzmLayout(file);
        const auto decimals = WzmChannelDecimals(file, layout);
        ASSERT_TRUE(decimals);
        ReadRecordChannels(file, layout, kSlot, colour);
        ReadRecordScaleValues(file, layout, *decimals, kSlot);
    }
    const FileHeader& header = Slot(kSlot).gFileHeader;
    const ChannelSetting& table = Slot(kSlot).gChannelTable;
    struct Expected {
        QString tag, unit;
        int32_t colour;
        QString low, high;
        int16_t decimals;
    };
    // Each end keeps the wider value of the two files and the decimals keep the larger count.
    // LEVEL-01 takes its low from the second file and its high from the first; T takes both ends
    // from the second but keeps the two decimals of the first.
    const Expected expected[] = {
        {"LEVEL-01", "m3/h", 101, "-0.2", "50", 2},
        {"T", "degC", 102, "-10", "2", 2},
        {"CH3", "", 0, UnsetScaleLow(), UnsetScaleHigh(), 0}, // no channel 3: untouched
    };
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const Expected& e = expected[i - 1];
        // Tags are padded with blanks to 16 characters and units to 8, also in the entries that
        // only the reset has filled.
        EXPECT_EQ(header[i].Tag, e.tag.leftJustified(16));
        EXPECT_EQ(header[i].Unit, e.unit.leftJustified(8));
        if (i <= 2) {
            EXPECT_EQ(header[i].Color, e.colour);
        }
        EXPECT_EQ(header[i].FormatKind, 0);
        EXPECT_EQ(table[i].ScaleLow, e.low);
        EXPECT_EQ(table[i].ScaleHigh, e.high);
        EXPECT_EQ(table[i].Decimals, e.decimals);
    }
}

TEST(WzmRecordFile, HeaderArraysFollowTheFilesOwnChannelCount)
{
    // 130 channels: 128 are read, each from the arrays laid out for 130.
    auto f = wzmFile(130, 3);
    // Index 127 is channel 128, the last one read. Its tag and decimals are found only if the
    // array positions are worked out from 130; with the capped 128 each array after the first
    // would be looked for too early.
    f.channels[127].tag = "LASTREAD";
    f.channels[127].decimals = 2;
    // A 9 is outside the accepted decimals and would refuse the whole file, so the success below
    // also proves that channel 129 is left alone.
    f.channels[128].decimals = 9; // not read
    const HeaderFields file(f.build());
    const WzmLayout layout = *ReadWzmLayout(file);
    EXPECT_TRUE(layout.channelsCapped());
    EXPECT_EQ(layout.readChannels(), 128);
    const auto decimals = WzmChannelDecimals(file, layout);
    ASSERT_TRUE(decimals);
    ASSERT_EQ(decimals->size(), 128u);
    EXPECT_EQ(decimals->back(), 2);
    ChannelTableReset(kSlot);
    ReadRecordChannels(file, layout, kSlot, colour);
    EXPECT_EQ(Slot(kSlot).gFileHeader[128].Tag.trimmed(), QStringLiteral("LASTREAD"));
    // Colours repeat every 12 channels: 128 % 12 is 8, so colour 108 is expected.
    EXPECT_EQ(Slot(kSlot).gFileHeader[128].Color, colour(128 % 12));
    EXPECT_EQ(Slot(kSlot).gFileHeader[129].Tag.trimmed(), QStringLiteral("CH129"));
    EXPECT_FALSE(ReadWzmLayout(HeaderFields(wzmFile(128, 3).build()))->channelsCapped());
}

TEST(WzmRecordFile, DecimalsOutsideZeroToFourAreRefused)
{
    // The field is a float and is rounded before the range check: 4.6 becomes 5 and is refused,
    // while 4.4 further down becomes 4 and passes. One bad channel refuses the decimals of all,
    // though channel 1 is valid here.
    for (const float d : {-1.0f, 4.6f, 5.0f, 1e9f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(d);
        auto f = wzmFile(2, 3);
        f.channels[1].decimals = d;
        const HeaderFields file(f.build());
        EXPECT_FALSE(WzmChannelDecimals(file, *ReadWzmLayout(file)));
    }
    auto f = wzmFile(2, 3);
    f.channels[1].decimals = 4.4f;
    const HeaderFields file(f.build());
    EXPECT_EQ(WzmChannelDecimals(file, *ReadWzmLayout(file)), (std::vector<int32_t>{1, 4}));
}

TEST(WzmRecordFile, RecordsGoIntoTheirRowsAndCells)
{
    platform::ScopedUserLocale locale(platform::LocaleInfo::fromName(QStringLiteral("en_US")));
    auto f = wzmFile(3, 10);
    // Record index 4 and value index 1 are row 5 and channel 2, so the number lands in column 4.
    f.records[4].values[1] = 123456.78f; // more characters than a cell holds
    f.channels[1].decimals = 2;
    clsStorage table;
    EXPECT_EQ(decodeAll(f.build(), table), 10);
    EXPECT_EQ(cell(table, 1, 1), QStringLiteral("0000"));
    EXPECT_EQ(cell(table, 2, 1), QStringLiteral("0.0"));
    EXPECT_EQ(cell(table, 4, 3), QStringLiteral("2.10"));
    EXPECT_EQ(cell(table, 6, 10), QStringLiteral("9.2"));
    // More characters than a cell holds: the cell holds the nearest form ("123456.8", not cut to
    // "123456.7"), the table the number whole.
    EXPECT_EQ(std::string(table.CellBytes(4, 5), 8), "123456.8");
    EXPECT_EQ(cell(table, 4, 5), QStringLiteral("123456.78"));
    // The nearest float to 123456.78 is 123456.78125. Equality with the double 123456.78 holds
    // only because the table gets the number rounded to the channel's two decimals, not the raw
    // float.
    EXPECT_EQ(table.ColumnNumbers(4)[5], 123456.78);
    EXPECT_EQ(cell(table, 7, 1), QString());                  // no fourth channel
}

TEST(WzmRecordFile, RecordWritingStops)
{
    struct Case {
        const char* name;
        std::function<void(fixtures::WzmFile&)> change;
        int stopAfter; // poll asks to stop after this record (0 never)
        WzmRecordsEnd end;
        int rowsWritten;
    };
    // Records are one second apart, so record 6 stands at 5 seconds; moving record 7 to 8 seconds
    // makes a gap of 3000 ms against the 1000 passed in. The faulty record itself is not written,
    // which leaves 6 rows. A stop by poll differs: record 3 is already in the table when poll is
    // asked, so it counts.
    const Case cases[] = {
        {"record 7 three seconds after record 6",
         [](fixtures::WzmFile& f) { f.records[6].stamp = fixtures::wzmStamp(kFirst.addSecs(8)); }, 0,
         WzmRecordsEnd::IntervalBreak, 6},
        {"record 2 apart from record 1 is not checked",
         [](fixtures::WzmFile& f) { f.records[0].stamp = fixtures::wzmStamp(kFirst.addSecs(-7)); }, 0,
         WzmRecordsEnd::Done, 10},
        {"record 5 names no date",
         [](fixtures::WzmFile& f) { f.records[4].stamp = fixtures::wzmStamp(2014, 0, 5, 10, 20, 34); }, 0,
         WzmRecordsEnd::BadStamp, 4},
        {"poll stops", [](fixtures::WzmFile&) {}, 3, WzmRecordsEnd::Stopped, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = wzmFile(2, 10);
        c.change(f);
        const HeaderFields file(f.build());
        const WzmLayout layout = *ReadWzmLayout(file);
        clsStorage table;
        table.setMaxRows(10);
        table.setMaxCols(4);
        int done = 0;
        // Decimals and interval are passed in directly, so a changed stamp affects only the check
        // made while writing and not the interval it is compared with.
        EXPECT_EQ(WzmRecordsToTable(file, layout, {1, 1}, 1000, table, 0,
                                    [&](int32_t k) {
                                        done = k;
                                        return k == c.stopAfter;
                                    }),
                  c.end);
        EXPECT_EQ(done, c.rowsWritten);
        if (c.rowsWritten > 0) {
            EXPECT_NE(cell(table, 2, c.rowsWritten), QString());
        }
        // The row after the last one written must be empty, so a record that ended the run has
        // left nothing behind. For the full run this is row 11, past the table's ten rows, which
        // also reads as empty.
        EXPECT_EQ(cell(table, 2, c.rowsWritten + 1), QString());
    }
}

TEST(WzmRecordFile, EveryTruncationReadsOnlyWholeRecords)
{
    // Cut after every byte: the readers stay inside the file and never invent a record.
    const QByteArray whole = wzmFile(3, 6).build();
    for (qsizetype length = 0; length <= whole.size(); ++length) {
        SCOPED_TRACE(length);
        clsStorage table;
        const int32_t rows = decodeAll(whole.left(length), table);
        // Below 160 bytes the header is incomplete. From 160 to 219 the layout is readable but
        // holds at most two whole records, too few for an interval, so -1 is expected there too.
        // The first length that decodes is 220, with 3 rows.
        const int32_t wholeRecords = length < 160 ? -1 : int32_t((length - 160) / 20);
        if (wholeRecords < 3) {
            EXPECT_EQ(rows, -1);
            continue;
        }
        EXPECT_EQ(rows, wholeRecords);
        EXPECT_EQ(table.MaxRows(), wholeRecords);
    }
}

// A scale of NaN or an infinity is no number: the file is damaged.
TEST(WzmRecordFile, ScalesThatAreNoNumbersAreRefused)
{
    platform::ScopedUserLocale locale(platform::LocaleInfo::fromName(QStringLiteral("en_US")));
    for (const auto& [low, high] : {std::pair{std::numeric_limits<float>::quiet_NaN(), 10.0f},
                                    std::pair{0.0f, std::numeric_limits<float>::infinity()},
                                    std::pair{-std::numeric_limits<float>::infinity(), 10.0f}}) {
        SCOPED_TRACE(std::to_string(low) + ".." + std::to_string(high));
        fixtures::WzmFile f;
        f.channels = {{"T", "mm", low, high, 1}};
        // Two records are enough, since the interval is not read here.
        f.addRecords(kFirst, 1, 2, [](int, int) { return 0.0f; });
        ChannelTableReset(kSlot);
        const HeaderFields file(f.build());
        const WzmLayout layout = *ReadWzmLayout(file);
        const auto decimals = WzmChannelDecimals(file, layout);
        // The decimals are valid, so the error below can come only from the scale values.
        ASSERT_TRUE(decimals);
        EXPECT_THROW(ReadRecordScaleValues(file, layout, *decimals, kSlot), vb::Error);
    }
}
