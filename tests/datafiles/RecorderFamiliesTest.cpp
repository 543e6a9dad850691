/*
 * Checks the readers of DN, ZP and YQ recorder files on bytes built in memory, along with the ZP
 * message reader and a conversion of single-precision numbers. decode takes a file through the
 * whole chain of header, channel set-up, scales, column forms and samples, and the later steps
 * build on the header and the channel slot. expectHeaders stops after the header and serves the
 * cut and spoilt files. The slot is global and is reset by each decode, so checks on tags, scales
 * and forms belong after their own decode and before the next.
 */
#include "TypicalFiles.h"
#include "datafiles/TrendSlot.h"
#include "datafiles/ChannelSetup.h"
#include "datafiles/DnSeriesFile.h"
#include "datafiles/QvSeriesFile.h"
#include "datafiles/RecorderFamilies.h"
#include "datafiles/SampleCodes.h"
#include "datafiles/ScaleInfo.h"
#include "datafiles/Sec2000.h"
#include "datafiles/WindowTables.h"
#include "datafiles/YqLayoutFile.h"
#include "datafiles/ZpSeriesFile.h"
#include "datafiles/clsStorage.h"
#include "fixtures/FoundationFixtures.h"
#include "foundation/Language.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace datafiles;

namespace {

constexpr int kSlot = 5;

QString cell(const clsStorage& t, int col, int row)
{
    QString text;
    t.GetText(col, row, text);
    return text;
}

// A file decoded as the loader does it: header, channel set-up, column forms, samples.
struct Decoded {
    std::optional<FamilyHeader> header;
    clsStorage table;
    bool exponent = false;
    // Value and alarm text of column c in sample s.
    QString value(int c, int s) const { return cell(table, 2 * c, s); }
    // The alarm cell stands in front of its value cell: column 3 has them in table columns 5 and
    // 6.
    QString alarm(int c, int s) const { return cell(table, 2 * c - 1, s); }
};

Decoded decode(const QByteArray& bytes, int32_t operationMode = 0)
{
    Decoded d;
    HeaderFields f(bytes);
    const HeaderKind kind = HeaderKindOf(f.mHeaderCode, operationMode);
    // This call takes no argument and so works on state outside f; here and in expectHeaders it
    // comes before the header is read.
    DnHeaderRecordClear();
    d.header = ReadFamilyHeader(f, kind);
    // A header without channels is a result of its own, not damage. The table then stays empty, so
    // a test should look at the header before it reads cells.
    if (!d.header || d.header->channelCount == 0)
        return d;
    // Reset for each file and not just for each test, since a test may decode several files into
    // the same slot.
    ChannelTableReset(kSlot);
    const ChannelTarget target{kSlot, operationMode, {}};
    SetupChannelsFromHeader(f, target, d.header->channelCount, d.header->dataType, kind, 0, 0, 0, 0);
    ReadScaleInfo(f, target, f.mHeaderCode, d.header->channelCount, d.header->dataType, kind, 0);
    d.exponent = FamilyColumnFormsSet(*d.header, kSlot, 0);
    d.table.setMaxRows(d.header->sampleCount);
    d.table.setMaxCols(2 * d.header->columnCount());
    FamilySamplesToTable(f, *d.header, kSlot, d.table, 0, 0, {});
    return d;
}

QString tag(int e)
{
    return vb::RTrim(Slot(kSlot).gFileHeader[e].Tag);
}

// A file cut short or spoilt, and what its header gives: no header, or its counts.
struct HeaderCase {
    const char* name;
    QByteArray bytes;
    bool header;
    int channels, samples;
};

// A failed ASSERT leaves this function but not the test that called it: the remaining cases of the
// table are skipped, and checks after the call still run.
void expectHeaders(const std::vector<HeaderCase>& cases)
{
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        HeaderFields file(c.bytes);
        DnHeaderRecordClear();
        const auto h = ReadFamilyHeader(file, HeaderKindOf(file.mHeaderCode, 0));
        ASSERT_EQ(h.has_value(), c.header);
        if (c.header) {
            EXPECT_EQ(h->channelCount, c.channels);
            EXPECT_EQ(h->sampleCount, c.samples);
        }
    }
}

class RecorderFamilies : public ::testing::Test {
protected:
    void SetUp() override { ChannelTableReset(kSlot); }
    void TearDown() override { ChannelTableReset(kSlot); }
    fixtures::ScopedLanguageIndex m_language{1};
    fixtures::ServicesUnder m_services;
};

// ---------------------------------------------------------------------------------------------
// DN series

TEST_F(RecorderFamilies, DnHeaderCodesGiveTheWindowValuesAndCells)
{
    for (const char* code : {"DN30", "DN31", "DN10"}) {
        SCOPED_TRACE(code);
        auto dnf = typical::dnf();
        dnf.code = code;
        const Decoded d = decode(dnf.build());
        ASSERT_TRUE(d.header);
        EXPECT_EQ(d.header->kind, HeaderKindDN);
        EXPECT_EQ(DateToSec2000(d.header->start), typical::kStart);
        EXPECT_EQ(d.header->startMsec, 0);
        EXPECT_EQ(d.header->intervalMs, 500);
        EXPECT_EQ(d.header->channelCount, 3);
        EXPECT_EQ(d.header->sampleCount, 4);
        EXPECT_EQ(d.value(1, 1), QStringLiteral("1.0"));   // code 10, 1 decimal
        EXPECT_EQ(d.value(2, 4), QStringLiteral("0.23"));  // code 23, 2 decimals
        EXPECT_EQ(d.value(3, 2), QStringLiteral("0.031")); // channel 13 after the alarm word of group 1
        EXPECT_EQ(d.alarm(1, 1), QStringLiteral("0000"));
        EXPECT_EQ(d.alarm(2, 1), QStringLiteral("9000")); // bit 1 of the level-1 word
        EXPECT_EQ(d.alarm(3, 1), QStringLiteral("0000")); // group 2 monitors no level
        EXPECT_EQ(tag(3), QStringLiteral("CH13"));
        EXPECT_EQ(Slot(kSlot).gChannelTable[3].Decimals, 3);
        EXPECT_EQ(Slot(kSlot).gChannelTable[3].ScaleLow, UnsetScaleLow()); // DN headers give no scale
    }
}

TEST_F(RecorderFamilies, DnGroupMasksPlaceValuesAndAlarmWords)
{
    struct Case {
        const char* name;
        // One mask per group of 12 channels. Bits 0 to 11 choose the channels, bits 12 to 15 the
        // alarm levels 1 to 4. Masks not listed are zero, so their groups add nothing to the
        // record.
        std::array<uint16_t, 5> masks;
        std::vector<int16_t> record; // words after the prefix
        std::vector<QString> values, alarms, tags;
    };
    // 0xA804 has bits 2 and 11 for channels 3 and 12, and bits 13 and 15 for levels 2 and 4. Its
    // alarm words follow the values, level 2 first: 0x0800 sets channel 12, giving 0900, and
    // 0x0004 sets channel 3, giving 0009. In the last case 0x1800 in the fifth mask is channel 48
    // + 12 = 60, and the alarm word of each group stands directly behind its own values.
    const Case cases[] = {
        {"channels 1 and 2, level 1", {0x1003}, {5, 6, 0x0002}, {"5", "6"}, {"0000", "9000"}, {"CH1", "CH2"}},
        {"levels 2 and 4 of channels 3 and 12", {0xA804}, {7, 8, 0x0800, 0x0004}, {"7", "8"},
         {"0009", "0900"}, {"CH3", "CH12"}},
        {"every level of channel 13, none of channel 1", {0x0001, 0xF001}, {1, 13, 1, 0, 1, 0}, {"1", "13"},
         {"0000", "9090"}, {"CH1", "CH13"}},
        {"alarm words of group 1 before the values of group 2", {0x1001, 0x1001, 0, 0, 0x1800},
         {1, 0x0001, 13, 0x0000, 60, 0x0800}, {"1", "13", "60"}, {"9000", "0000", "9000"}, {"CH1", "CH13", "CH60"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::DnfFile dnf;
        dnf.masks = c.masks;
        dnf.records = {c.record};
        const Decoded d = decode(dnf.build());
        ASSERT_TRUE(d.header);
        ASSERT_EQ(d.header->columnCount(), int(c.values.size()));
        for (size_t k = 0; k < c.values.size(); ++k) {
            EXPECT_EQ(d.value(int(k) + 1, 1), c.values[k]);
            EXPECT_EQ(d.alarm(int(k) + 1, 1), c.alarms[k]);
            EXPECT_EQ(tag(int(k) + 1), c.tags[k]);
        }
    }
}

TEST_F(RecorderFamilies, DnStatusCodesAndDecimals)
{
    struct Case {
        int16_t code;
        int16_t decimals;
        QString text;
    };
    // The status codes near both ends of the range give their words whatever the decimals say, as
    // 32764 with 3 decimals shows. -32760 is an ordinary number again, and 32762 gives an empty
    // text.
    const Case cases[] = {
        {12345, 2, "123.45"}, {-32760, 0, "-32760"}, {32767, 0, status::Over}, {32766, 1, status::Burn},
        {32765, 0, status::RjErr}, {32764, 3, status::CalErr}, {-32768, 0, status::Overflow},
        {-32767, 4, status::Under}, {-32766, 0, status::NoData}, {-32765, 0, status::NoData}, {32762, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        fixtures::DnfFile dnf;
        // Channel 1 with no alarm level, so a record is a single value with no alarm word behind
        // it.
        dnf.masks[0] = 0x0001;
        dnf.decimals[0][0] = c.decimals;
        dnf.records = {{c.code}};
        EXPECT_EQ(decode(dnf.build()).value(1, 1), c.text);
    }
}

TEST_F(RecorderFamilies, DnTruncatedAndMalformedFiles)
{
    const QByteArray whole = typical::dnf().build();
    // Records begin at byte 208, and the sample count is the number of whole records from there
    // on: 208 + 2 * r + 1 bytes hold two. A file cut at 216 keeps a usable header with no samples,
    // while a cut at 200 loses the header itself.
    const int64_t r = typical::dnf().recordLength();
    auto tooShort = typical::dnf();
    tooShort.recordLengthField = 4; // 12 bytes: no room for three values and an alarm word
    auto decimals = typical::dnf();
    // 4 decimals are still accepted in DnStatusCodesAndDecimals, so 5 is the first value past the
    // range. It surfaces as a vb::Error from decode and not as a missing header, so it is checked
    // apart from the table.
    decimals.decimals[0][1] = 5;
    expectHeaders({
        {"whole", whole, true, 3, 4},
        {"last record cut", whole.left(whole.size() - 1), true, 3, 3},
        {"two whole records and a byte", whole.left(208 + 2 * r + 1), true, 3, 2},
        {"no record", whole.left(216), true, 3, 0},
        {"cut before the start", whole.left(200), false, 0, 0},
        {"cut inside the first mask: damaged, not without channels", whole.left(37), false, 0, 0},
        {"records too short", tooShort.build(), false, 0, 0},
    });
    EXPECT_THROW(decode(decimals.build()), vb::Error);
}

// ---------------------------------------------------------------------------------------------
// ZP series

TEST_F(RecorderFamilies, ZpSixAndTwelveInputLayouts)
{
    struct Case {
        const char* code;
        int64_t dataOffset;
        QString value7; // channel 7 listed seventh, a measured input
    };
    // Six inputs: place 7 lies beyond them and takes its span from its display record (-50..50);
    // twelve inputs take it from input 7 (0..10).
    const Case cases[] = {
        {"ZP00", 4000, "-50.0"}, {"ZP01", 4000, "-50.0"}, {"ZP10", 4360, "0.00"}, {"ZP11", 4360, "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto zp = typical::zp();
        zp.code = c.code;
        zp.channelFields = {" 1", " 2", " 3", " 4", " 5", " 6", " 7"};
        for (int n = 4; n <= 7; ++n)
            zp.displays[n] = {.kind = '1'};
        zp.inputs[7] = {.high = "10.00", .low = "0.00", .tag = "IN7", .colour = '2'};
        zp.displays[7] = {.kind = '0', .high = "50.0", .low = "-50.0"};
        // Seven listed channels need seven codes per record. -25000 is the low end of a span, so
        // channel 7 shows -50.0 or 0.00 according to the span that was used; 3202 is 100 * 32 + 2,
        // mantissa 100 and exponent 2, shown as 1.00E+2.
        for (auto& record : zp.samples)
            record = {0, 0, 3202, 0, 0, 0, -25000};
        const Decoded d = decode(zp.build());
        ASSERT_TRUE(d.header);
        EXPECT_EQ(d.header->dataOffset, c.dataOffset);
        EXPECT_EQ(d.header->sampleCount, 6);
        EXPECT_EQ(d.header->intervalMs, 1000);
        EXPECT_EQ(DateToSec2000(d.header->start), typical::kStart);
        EXPECT_EQ(tag(1), QStringLiteral("OVEN"));
        EXPECT_EQ(d.value(7, 1), c.value7);
        EXPECT_EQ(d.value(1, 1), QStringLiteral("50.0"));
        EXPECT_EQ(d.value(2, 1), QStringLiteral("0.00"));
        EXPECT_EQ(d.value(3, 1), QStringLiteral("1.00E+2"));
        EXPECT_EQ(d.alarm(3, 1), QStringLiteral("0000"));
        EXPECT_TRUE(d.exponent);
        EXPECT_EQ(Slot(kSlot).gFileHeader[3].FormatKind, 3);
        EXPECT_EQ(Slot(kSlot).gFileHeader[1].FormatKind, 0);
    }
}

TEST_F(RecorderFamilies, ZpCodesBecomeScaledValuesOrStatusWords)
{
    struct Case {
        int16_t code;
        QString scaled, exponent;
    };
    // A scaled code runs from -25000 at the low end to 25000 at the high end: 3939 gives (3939 +
    // 25000) / 50000 * 100 = 57.878, shown as 57.9. In exponent form the code divided by 32,
    // toward zero, is the mantissa and the rest the exponent: 25000 is 781 * 32 + 8, hence
    // 7.81E+8, and -25000 gives -781 and -8. A rest of 30 means 30 - 32 = -2.
    const Case cases[] = {
        {0, "50.0", "0.00E+0"},
        {25000, "100.0", "7.81E+8"},
        {-25000, "0.0", "-7.81E-8"},
        {123 * 32 + 3, "57.9", "1.23E+3"},
        {123 * 32 + 30, "57.9", "1.23E-2"},
        {32700, status::Over, status::Over},
        {32767, status::Burn, status::Burn},
        {-32700, status::Under, status::Under},
        {-32768, status::NoData, status::NoData},
        {-32701, status::Fail, status::Fail},
    };
    auto zp = typical::zp();
    zp.displays[1] = {.kind = '1', .high = "100.0", .low = "0.0"};
    zp.displays[2] = {.kind = '6'};
    zp.displays[3] = {.kind = '1', .high = QByteArray(6, '\0'), .low = "0.0"}; // no high end: no value
    zp.samples.clear();
    for (const Case& c : cases)
        zp.samples.push_back({c.code, c.code, c.code});
    const Decoded d = decode(zp.build());
    ASSERT_TRUE(d.header);
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].code);
        EXPECT_EQ(d.value(1, int(k) + 1), cases[k].scaled);
        EXPECT_EQ(d.value(2, int(k) + 1), cases[k].exponent);
        // Without a high end even the status codes read NoData: 32700 is Over in the other two
        // columns.
        EXPECT_EQ(d.value(3, int(k) + 1), status::NoData);
    }
}

// Long files are written in runs shared by several threads: every row gets the cells its codes
// give, whatever run and thread it falls to (the DN, ZP and YQ kinds, the three ZP column kinds).
TEST_F(RecorderFamilies, LongFilesGiveTheCellsOfEachCode)
{
    constexpr int kSamples = 20011;
    // The sum stays within int, at about 158 million. As 7919 is odd and there are fewer samples
    // than 65536, the codes of one column all differ. codeOf(1, 1) is 112648 - 65536 - 32768 =
    // 14344.
    const auto codeOf = [](int s, int c) { return int16_t((s * 7919 + c * 104729) % 65536 - 32768); };
    // What a value cell of the table shows of a text.
    const auto shown = [](const QString& text) {
        // A cell may hold a long text in a shorter form, so the expected text goes through a cell
        // of its own before it is compared.
        clsStorage cell;
        cell.setMaxRows(1);
        cell.setMaxCols(2);
        cell.SetText(2, 1, text);
        QString back;
        cell.GetText(2, 1, back);
        return back;
    };
    int wrong = 0;
    const auto expect = [&](const QString& got, const QString& want, const char* kind, int s, int c) {
        // wrong grows for mismatches alone, and at most five are reported for some 120000 cells.
        // The count is shared by the ZP and DN parts.
        if (got != shown(want) && ++wrong <= 5)
            ADD_FAILURE() << kind << " sample " << s << " column " << c << ": " << got.toStdString() << " instead of "
                          << want.toStdString();
    };

    auto zp = typical::zp();
    zp.displays[1] = {.kind = '1', .high = "100.0", .low = "0.0"};
    zp.displays[2] = {.kind = '6'};
    zp.displays[3] = {.kind = '1', .high = "250.00", .low = "-250.00"};
    zp.samples.clear();
    for (int s = 1; s <= kSamples; ++s)
        zp.samples.push_back({codeOf(s, 1), codeOf(s, 2), codeOf(s, 3)});
    const Decoded z = decode(zp.build());
    ASSERT_TRUE(z.header);
    ASSERT_EQ(z.header->sampleCount, kSamples);
    // ChannelStatusText is given the slot, where the ZP scales still stand. This loop must finish
    // before the DN file is decoded, for decode resets that slot.
    for (int s = 1; s <= kSamples; ++s) {
        expect(z.value(1, s), ChannelStatusText(codeOf(s, 1), 1, kSlot), "ZP", s, 1);
        expect(z.value(2, s), ValueCodeStatusText(codeOf(s, 2)), "ZP", s, 2);
        expect(z.value(3, s), ChannelStatusText(codeOf(s, 3), 3, kSlot), "ZP", s, 3);
    }

    auto dn = typical::dnf();
    dn.records.clear();
    for (int s = 1; s <= kSamples; ++s)
        dn.records.push_back({codeOf(s, 1), codeOf(s, 2), 0, codeOf(s, 3)});
    const Decoded d = decode(dn.build());
    ASSERT_TRUE(d.header);
    ASSERT_EQ(d.header->sampleCount, kSamples);
    ASSERT_EQ(d.header->columnCount(), 3); // channels 1 and 2 of group 1 (then their alarm word), channel 13
    for (int c = 1; c <= 3; ++c) {
        const int decimals = d.header->columns[size_t(c - 1)].decimals;
        for (int s = 1; s <= kSamples; ++s)
            expect(d.value(c, s), ValueCodeToText(codeOf(s, c), decimals), "DN", s, c);
    }
}

TEST_F(RecorderFamilies, ZpNumbersLongerThanACellKeepTheirValue)
{
    auto zp = typical::zp();
    zp.displays[1] = {.kind = '6'};
    // Mantissa -1000 with exponent -5: "-10.00E-5" has nine characters.
    zp.samples = {{-(1000 * 32 + 5), 0, 0}};
    const Decoded d = decode(zp.build());
    ASSERT_TRUE(d.header);
    EXPECT_LE(d.value(1, 1).size(), 8);
    EXPECT_DOUBLE_EQ(vb::CDbl(d.value(1, 1)), -1.0E-4);
}

TEST_F(RecorderFamilies, ZpMinimumAndMaximumColumns)
{
    auto zp = typical::zp();
    // Width 1 stores a minimum and then a maximum for each channel, so two channels take four
    // codes of two bytes, 8 bytes per record, and become four columns.
    zp.width = '1';
    zp.channelFields = {" 1", " 2"};
    zp.samples = {{-25000, 25000, 0, 1000}};
    const Decoded d = decode(zp.build());
    ASSERT_TRUE(d.header);
    EXPECT_EQ(d.header->dataType, 4);
    EXPECT_EQ(d.header->columnCount(), 4);
    EXPECT_EQ(d.header->recordSize, 8);
    EXPECT_EQ(tag(1), QStringLiteral("OVEN -min"));
    EXPECT_EQ(tag(2), QStringLiteral("OVEN -max"));
    EXPECT_EQ(tag(4), QStringLiteral("SIGNAL -max"));
    EXPECT_EQ(d.value(1, 1), QStringLiteral("0.0"));
    EXPECT_EQ(d.value(2, 1), QStringLiteral("100.0"));
    EXPECT_EQ(d.value(4, 1), QStringLiteral("0.20"));

    // The same 8 bytes now hold two records of two codes, so code 1000 moves from column 4 of
    // sample 1 to column 2 of sample 2.
    zp.width = '2'; // any other width: one value per channel
    const Decoded one = decode(zp.build());
    ASSERT_TRUE(one.header);
    EXPECT_EQ(one.header->columnCount(), 2);
    EXPECT_EQ(one.header->sampleCount, 2);
    EXPECT_EQ(tag(2), QStringLiteral("SIGNAL"));
    EXPECT_EQ(one.value(2, 2), QStringLiteral("0.20"));
}

TEST_F(RecorderFamilies, ZpTruncatedAndMalformedFiles)
{
    const QByteArray whole = typical::zp().build();
    auto badStart = typical::zp();
    badStart.startDigits = "2014030510 030";
    auto channel31 = typical::zp();
    channel31.channelFields = {" 1", "31"};
    auto firstBlank = typical::zp();
    // A blank first field ends the channel list, and the channel listed after it is not counted.
    // The header is still given, with no channels, unlike that of a file that ends before its
    // list.
    firstBlank.channelFields = {"  ", " 1"};
    expectHeaders({
        {"whole", whole, true, 3, 6},
        {"last record cut", whole.left(whole.size() - 1), true, 3, 5},
        {"cut inside the header", whole.left(3000), false, 0, 0},
        {"cut inside the channel list", whole.left(60), false, 0, 0},
        {"cut before the channel list: damaged, not without channels", whole.left(50), false, 0, 0},
        {"first channel field blank", firstBlank.build(), true, 0, 0},
        {"start not digits", badStart.build(), false, 0, 0},
        {"channel number beyond 30", channel31.build(), false, 0, 0},
    });
}

TEST_F(RecorderFamilies, ZpMessagesBecomeCommentRows)
{
    const QByteArray text = "Valve opened";
    struct Case {
        const char* name;
        std::vector<QByteArray> records;
        QByteArray tail;
        int rows;
    };
    std::vector<QByteArray> many(250, "140305102030" + text);
    // Each record starts with twelve digits, two each for year, month, day, hour, minute and
    // second. No row comes from a blank record, from records past the 200th, from a tail shorter
    // than a record, or from a time such as 23:60:00.
    const Case cases[] = {
        {"second record blank", {"091231235959" + text, "", "300101000000" + text}, {}, 2},
        {"at most 200 records", many, {}, 200},
        {"a cut record is not read", {"091231235959" + text}, "1403051020", 1},
        {"a record that names no time adds nothing", {"0912312459xx" + text, "091231236000" + text,
                                                        "091231235959" + text}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::ZpMessageFile msg;
        msg.records = c.records;
        TextTable table;
        table.setCell(1, 3, QStringLiteral("kept"));
        ASSERT_EQ(table.rowCount(), 1);
        EXPECT_EQ(ZpMessagesToTable(msg.build() + c.tail, table, 1), 1 + c.rows);
        EXPECT_EQ(table.rowCount(), 1 + c.rows);
        EXPECT_EQ(table.cell(1, 3), QStringLiteral("kept"));
        EXPECT_EQ(table.cell(2, 3), QString::fromLatin1(text));
        EXPECT_EQ(table.cell(2, 2), QStringLiteral("0"));
        EXPECT_EQ(table.cell(2, 4), QStringLiteral("7"));
    }
    fixtures::ZpMessageFile msg;
    // With no rows in use the messages begin at row 1. The two-digit year 09 is taken as 2009 and
    // 30 as 1930.
    msg.records = {"091231235959" + text, "300101000000" + text};
    TextTable table;
    ZpMessagesToTable(msg.build(), table, 0);
    // The comment table keeps its times as stored date texts, the same in every session.
    EXPECT_EQ(table.cell(1, 1), QStringLiteral("2009/12/31 23:59:59"));
    EXPECT_EQ(table.cell(2, 1), QStringLiteral("1930/01/01 00:00:00"));
}

// ---------------------------------------------------------------------------------------------
// YQ layout

TEST_F(RecorderFamilies, MicrosoftBinaryFormatSingles)
{
    struct Case {
        uint32_t bits;
        float value;
    };
    // The top byte is the exponent, bit 23 the sign, and the lower 23 bits are the fraction behind
    // an implied leading 1, scaled by 2^(exponent - 129). 0x84480000 is 1.5625 * 2^3 = 12.5.
    // Exponent 0 means zero whatever the other bits hold, as in the last case.
    const Case cases[] = {
        {0x00000000, 0.0f}, {0x81000000, 1.0f}, {0x80000000, 0.5f}, {0x81800000, -1.0f},
        {0x84480000, 12.5f}, {0x91435000, 100000.0f}, {0x91C35000, -100000.0f}, {0x00123456, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        EXPECT_EQ(MsbinToSingle(c.bits), c.value);
    }
}

TEST_F(RecorderFamilies, YqLayoutVersionsPlaceTheRecords)
{
    struct Case {
        uint16_t version;
        std::optional<uint32_t> dataOffsetField;
        int64_t dataOffset;
    };
    // Version 1 counts the stored offset from byte 1000, so 5000 becomes 6000; version 2 takes it
    // as it stands. Version 3 is tried without the field, so its offset has to come from elsewhere
    // in the header.
    const Case cases[] = {{1, 5000, 6000}, {2, 5000, 5000}, {3, std::nullopt, 2420}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        auto y7f = typical::y7f();
        y7f.version = c.version;
        y7f.entrySize = 52;
        y7f.dataOffsetField = c.dataOffsetField;
        const Decoded d = decode(y7f.build());
        ASSERT_TRUE(d.header);
        EXPECT_EQ(d.header->dataOffset, c.dataOffset);
        EXPECT_EQ(d.header->channelCount, 2);
        EXPECT_EQ(d.header->sampleCount, 4);
        EXPECT_EQ(DateToSec2000(d.header->start), typical::kStart);
        EXPECT_EQ(d.header->intervalMs, 1000);
        EXPECT_EQ(d.value(1, 1), QStringLiteral("10.0"));
        EXPECT_EQ(d.value(2, 4), QStringLiteral("200"));
        EXPECT_EQ(tag(1), QStringLiteral("FLOW"));
        EXPECT_EQ(tag(2), QStringLiteral("No7"));
        EXPECT_EQ(Slot(kSlot).gChannelTable[1].ScaleLow, QStringLiteral("-10"));
        EXPECT_EQ(Slot(kSlot).gChannelTable[1].ScaleHigh, QStringLiteral("90"));
    }
}

TEST_F(RecorderFamilies, YqSamplesOfEveryDataType)
{
    auto plain = typical::y7f();
    // Bits 0 to 3 of status2 are the alarm levels 1 to 4, each shown as a 9 in its place: 0x05
    // gives 9090. 0x1A has bits 1 and 3, giving 0909, and its bit 4 changes nothing.
    plain.records = {{typical::kStart1970, {{.code = 32766, .status2 = 0x05}, {.code = -32767, .status2 = 0x1A}}}};
    const Decoded p = decode(plain.build());
    EXPECT_EQ(p.value(1, 1), status::Burn);
    EXPECT_EQ(p.value(2, 1), status::Under);
    EXPECT_EQ(p.alarm(1, 1), QStringLiteral("9090"));
    EXPECT_EQ(p.alarm(2, 1), QStringLiteral("0909"));

    auto floats = typical::y7f();
    floats.version = 3;
    floats.entrySize = 64;
    floats.dataType = 2;
    // The scale ends are whole numbers, divided here by 10^3: -5000 becomes -5 and 25000 becomes
    // 25.
    floats.channels[0].scaleDecimals32 = 3;
    floats.channels[0].low32 = -5000;
    floats.channels[0].high32 = 25000;
    // Exact values stand for states, not ranges: 100000 is Over and 200000 Burn, but 100000.5 is a
    // number again. Channel 2 holds the negated value, so sample 2 reads Under there.
    const float values[] = {12.5f, 100000.0f, 200000.0f, -100000.0f, -200000.0f, 100000.5f};
    floats.records.clear();
    for (const float v : values)
        floats.records.push_back({typical::kStart1970, {{.value = v, .status2 = 0x08}, {.value = -v}}});
    const Decoded f = decode(floats.build());
    ASSERT_TRUE(f.header);
    EXPECT_EQ(f.header->recordSize, 16);
    const QString texts[] = {vb::CStr(12.5), status::Over, status::Burn, status::Under, status::NoData,
                             vb::CStrSingle(100000.5f)};
    for (size_t k = 0; k < std::size(texts); ++k)
        EXPECT_EQ(f.value(1, int(k) + 1), texts[k]);
    EXPECT_EQ(f.value(2, 2), status::Under);
    EXPECT_EQ(f.alarm(1, 1), QStringLiteral("0009"));
    // A value whose text is longer than a cell keeps every digit of its text.
    floats.records = {{typical::kStart1970, {{.value = -1234.567f}, {.value = 1.0E20f}}}};
    const Decoded g = decode(floats.build());
    EXPECT_EQ(g.value(1, 1), vb::CStrSingle(-1234.567f));
    // The number kept for the cell is that of its text, not the float widened to double, which
    // would carry further digits behind -1234.567.
    EXPECT_EQ(g.table.ColumnNumbers(2)[1], vb::CDbl(vb::CStrSingle(-1234.567f)));
    EXPECT_DOUBLE_EQ(vb::CDbl(g.value(2, 1)), 1.0E20);
    EXPECT_EQ(Slot(kSlot).gChannelTable[1].ScaleLow, QStringLiteral("-5"));
    EXPECT_EQ(Slot(kSlot).gChannelTable[1].ScaleHigh, QStringLiteral("25"));
    // Many records, values met again and again and each only once, read by several pieces:
    // every cell holds its own value's text as a value cell stores it.
    const auto stored = [](float v) {
        clsStorage cell;
        cell.setMaxRows(1);
        cell.setMaxCols(2);
        cell.SetText(2, 1, SentinelToStatusText(v));
        QString text;
        cell.GetText(2, 1, text);
        return text;
    };
    floats.records.clear();
    for (int r = 0; r < 5000; ++r)
        floats.records.push_back({typical::kStart1970 + uint32_t(r),
                                  {{.value = float(r % 37) / 4}, {.value = float(r) * -0.37f + 0.001f}}});
    const Decoded many = decode(floats.build());
    // Every seventh record is enough: 7 and 37 share no factor, so the checked rows still meet
    // each of the 37 repeating values of channel 1.
    for (int r = 0; r < 5000; r += 7) {
        SCOPED_TRACE(r);
        EXPECT_EQ(many.value(1, r + 1), stored(float(r % 37) / 4));
        EXPECT_EQ(many.value(2, r + 1), stored(float(r) * -0.37f + 0.001f));
    }

    auto pairs = typical::y7f();
    pairs.version = 3;
    pairs.dataType = 4;
    pairs.records = {{typical::kStart1970, {{.code = 1}, {.code = 2}, {.code = 3}, {.code = 4}}}};
    const Decoded m = decode(pairs.build());
    ASSERT_TRUE(m.header);
    EXPECT_EQ(m.header->columnCount(), 4);
    EXPECT_EQ(m.value(2, 1), QStringLiteral("0.2")); // the maximum of channel 1, its decimals
    EXPECT_EQ(m.value(3, 1), QStringLiteral("3"));
}

TEST_F(RecorderFamilies, YqDecimalsEntrySize)
{
    // Channel 2's decimals at P + 16 + z + 30 for the entry size z the table gives.
    struct Case {
        const char* name;
        uint16_t version, form, entrySize, tableSize, entries;
        int64_t z;
    };
    // Below version 3 an entry has 52 bytes whatever the field says. In version 3, form 3 uses the
    // entry size field, while form 4 divides the table behind its 16-byte head by the number of
    // entries: (156 - 16) / 2 = 70.
    const Case cases[] = {
        {"below version 3", 2, 9, 60, 0, 0, 52},
        {"version 3, form 3", 3, 3, 60, 0, 0, 60},
        {"version 3, form 4", 3, 4, 60, 16 + 2 * 70, 2, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto y7f = typical::y7f();
        y7f.version = c.version;
        y7f.tableForm = c.form;
        y7f.entrySize = c.entrySize;
        y7f.tableSize = c.tableSize;
        y7f.tableEntries = c.entries;
        // Zero at first, so that the 2 expected in the header has to come from the place written
        // below, which is P + 116 for z = 70.
        y7f.channels[1].decimals = 0;
        y7f.tail = QByteArray(200, '\0');
        QByteArray bytes = y7f.build();
        fixtures::ByteWriter w;
        w.bytes = bytes;
        w.u16be(y7f.tablePosition + 16 + c.z + 30, 2);
        HeaderFields file(w.bytes);
        const auto h = ReadYqHeader(file);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->columns[1].decimals, 2);
    }
}

TEST_F(RecorderFamilies, YqStartMilliseconds)
{
    struct Case {
        const char* name;
        std::array<uint8_t, 3> bytes37;
        uint32_t interval;  // units of 100 ms
        int sameStamps;     // records after the first with its stamp
        int16_t msec;
    };
    // In the first case the bytes give 2 * 256 = 512 ms. In the second they give 1024, more than a
    // second, and the stamps decide: three records share the first stamp at 100 ms each, so the
    // start lies 1000 - 300 = 700 ms into its second. Sixteen equal stamps are more than a second
    // holds at that interval, and at an interval of a second the stamps tell nothing finer; both
    // give 0.
    const Case cases[] = {
        {"offset 37 within a second", {0, 0, 2}, 1, 5, 512},
        {"offset 37 beyond a second: the stamps", {0, 0, 4}, 1, 2, 700},
        {"fifteen equal stamps", {0, 1, 0}, 1, 15, 0},
        {"an interval of a second", {1, 0, 0}, 10, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto y7f = typical::y7f();
        y7f.bytes37 = c.bytes37;
        y7f.interval = c.interval;
        y7f.records.clear();
        // Seventeen records, so that even fifteen equal stamps after the first are followed by a
        // record of the next second.
        for (int s = 0; s < 17; ++s)
            y7f.records.push_back({typical::kStart1970 + (s <= c.sameStamps ? 0u : 1u), {{}, {}}});
        HeaderFields file(y7f.build());
        const auto h = ReadYqHeader(file);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->startMsec, c.msec);
    }
}

TEST_F(RecorderFamilies, YqTruncatedAndMalformedFiles)
{
    const auto y7f = typical::y7f();
    const QByteArray whole = y7f.build();
    auto declared = typical::y7f();
    declared.version = 3;
    // Version 3 declares its record count, but the size of the file still limits it: 13 bytes less
    // cost two of the four records.
    const QByteArray v3 = declared.build();
    auto many = typical::y7f();
    many.version = 3;
    many.channels.resize(400);
    auto decimals = typical::y7f();
    decimals.channels[0].decimals = 7;
    // A YQ file without one whole record gives no header, where a DN file in that state gives a
    // header with no samples.
    expectHeaders({
        {"whole", whole, true, 2, 4},
        {"last record cut", whole.left(whole.size() - 1), true, 2, 3},
        {"version 3: fewer records than declared", v3.left(v3.size() - 13), true, 2, 2},
        {"first record cut", whole.left(int(y7f.dataOffset()) + 2), false, 0, 0},
        {"cut before the table", whole.left(1000), false, 0, 0},
        {"cut before the channel bytes: damaged, not without channels", whole.left(16), false, 0, 0},
        {"more than 372 channels", many.build(), false, 0, 0},
    });
    EXPECT_THROW(decode(decimals.build()), vb::Error);
}

} // namespace
