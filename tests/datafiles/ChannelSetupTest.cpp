/*
 * Checks how SetupChannelsFromHeader turns a recorder file's header into the channel table of one
 * slot: tags, units, colours and, for ZP files, spans. Each test builds a file with a fixture,
 * wraps its bytes in HeaderFields, runs the setup and compares the slot's entries. The slot and
 * the DN header record are global state, so they are reset before each test and again between
 * setups that must not see each other's labels.
 */
#include "TypicalFiles.h"
#include "datafiles/TrendSlot.h"
#include "datafiles/ChannelSetup.h"
#include "datafiles/WindowTables.h"

#include <gtest/gtest.h>

using namespace datafiles;

namespace {

constexpr int kSlot = 3;

// Colour maps that tell which family's map gave a colour.
PenColorMaps fakeMaps()
{
    // The thousands digit names the map and the rest is the index it was asked for: 2001 is the
    // QVS map with index 1. The order is QV, QVS, ZP, YQ, JX.
    return {[](int i) { return 1000 + i; }, [](int i) { return 2000 + i; }, [](int i) { return 3000 + i; },
            [](int i) { return 4000 + i; }, [](int i) { return 5000 + i; }};
}

ChannelTarget target(int32_t operationMode = 0)
{
    return {kSlot, operationMode, fakeMaps()};
}

struct Entry {
    QString tag;
    QString unit;
    int32_t colour;
};

// Tags and units are stored padded with blanks, so they are trimmed here to keep the expected
// values short.
Entry entry(int e)
{
    const FileHeaderEntry& h = Slot(kSlot).gFileHeader[e];
    return {vb::RTrim(h.Tag), vb::RTrim(h.Unit), h.Color};
}

// Compares just the listed entries. Many tests therefore list one entry more than the setup fills,
// to show that it kept its reset tag, such as "CH4".
void expectEntries(const std::vector<Entry>& expected, int first = 1)
{
    for (size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE("entry " + std::to_string(first + int(k)));
        const Entry got = entry(first + int(k));
        EXPECT_EQ(got.tag, expected[k].tag);
        EXPECT_EQ(got.unit, expected[k].unit);
        EXPECT_EQ(got.colour, expected[k].colour);
    }
}

void setupQv(const fixtures::QvfFile& qvf, int32_t dataKind, int32_t offset = 0)
{
    const HeaderFields f = HeaderFields(qvf.build());
    // The places of the tag, unit and colour tables depend on the model code in the header, so
    // they are looked up from the built file.
    const QvTableBases b = QvTableBasesOf(f.mHeaderCode);
    SetupChannelsFromHeader(f, target(), int32_t(qvf.channels.size()), dataKind, HeaderKindQV, offset, b.tag, b.unit,
                            b.color);
}

// Takes the channel count from the header itself. Width '1' selects data kind 4, which gives a
// minimum and a maximum entry per channel.
void setupZp(const fixtures::ZpFile& zp)
{
    HeaderFields f = HeaderFields(zp.build());
    const int16_t count = f.ReadHeaderTextField(58);
    SetupChannelsFromHeader(f, target(), count, zp.width == '1' ? 4 : 0, HeaderKindOf(f.mHeaderCode, 0), 0, 0, 0, 0);
}

class ChannelSetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        Slot(kSlot).gFileHeader = FileHeader{}; // the reset leaves the colours
        // Gives every entry its default tag "CH" plus number and an empty unit. It does not touch
        // colours, hence the assignment before it.
        ChannelTableReset(kSlot);
        DnHeaderRecordClear();
    }
    void TearDown() override { ChannelTableReset(kSlot); }
    // Language 1 holds for the whole test unless a test sets another one in an inner scope.
    fixtures::ScopedLanguageIndex m_language{1};
};

} // namespace

TEST_F(ChannelSetup, QvTagsUnitsAndColours)
{
    setupQv(typical::qvf(), 0);
    // The third channel has a blank tag and is named after its number, while entry 4 lies past the
    // last channel and stays as reset.
    expectEntries({{"TEMP", "degC", 1001}, {"PRESS", "kPa", 1002}, {"No3", "", 1003}, {"CH4", "", 0}});
    EXPECT_EQ(Slot(kSlot).gFileHeader[1].Tag, "TEMP            ");
    EXPECT_EQ(Slot(kSlot).gFileHeader[1].Unit, "degC    ");

    // Minimum-and-maximum pairs: two entries per channel with the same unit and colour.
    auto pairs = typical::qvf();
    for (auto& c : pairs.channels)
        c.tag = "TEMP";
    ChannelTableReset(kSlot);
    // Channel k fills entries 2k - 1 and 2k, so three channels end at entry 6.
    setupQv(pairs, 4);
    expectEntries({{"TEMP-MIN", "degC", 1001}, {"TEMP-MAX", "degC", 1001}, {"TEMP-MIN", "kPa", 1002},
                   {"TEMP-MAX", "kPa", 1002}, {"TEMP-MIN", "", 1003}, {"TEMP-MAX", "", 1003}, {"CH7", "", 0}});
}

TEST_F(ChannelSetup, QvSuffixesByDataKind)
{
    struct Case {
        int32_t dataKind;
        QByteArray tag;
        uint8_t channelNo;
        QString expected;
    };
    // A suffix has four characters and a tag holds 16, so 12 characters are the most that can take
    // one; a longer tag is left whole instead of being cut. A blank tag becomes "No" plus the
    // stored channel number plus 1, so 4 gives "No5".
    const Case cases[] = {
        {1, "FLOW", 0, "FLOW-AVE"},
        {2, "ABCD", 0, "ABCD-MAX"},
        {3, "ABCDEFGHIJKL", 0, "ABCDEFGHIJKL-MIN"}, // 12 characters take the suffix
        {2, "ABCDEFGHIJKLM", 0, "ABCDEFGHIJKLM"},   // 13 do not
        {0, "ABCDEFGHIJKL", 0, "ABCDEFGHIJKL"},
        {1, "", 4, "No5-AVE"},
        {0, "   ", 2, "No3"},
        {4, "ABCDEFGHIJKLM", 0, "ABCDEFGHIJKLM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        ChannelTableReset(kSlot);
        fixtures::QvfFile f;
        f.channels = {{.tag = c.tag, .channelNo = c.channelNo}};
        setupQv(f, c.dataKind);
        EXPECT_EQ(entry(1).tag, c.expected);
    }
}

TEST_F(ChannelSetup, QvLimitsModelsAndShortFiles)
{
    // Pairs from channel offset 370: channel 1 fills 371 and 372, channel 2 has no room.
    auto pairs = typical::qvf();
    setupQv(pairs, 4, 370);
    // The offset is added to entry numbers that start at 1, so entry 370 itself is not touched.
    expectEntries({{"CH370", "", 0}, {"TEMP-MIN", "degC", 1001}, {"TEMP-MAX", "degC", 1001}}, 370);

    // The QVS colour map for Q2S and Q3S; VU3 and Q3S keep their tables at other offsets.
    for (const char* code : {"Q2S ", "Q3S ", "VU3 "}) {
        SCOPED_TRACE(code);
        ChannelTableReset(kSlot);
        auto model = typical::qvf();
        model.code = code;
        setupQv(model, 0);
        const int32_t map = QByteArray(code) == "VU3 " ? 1000 : 2000;
        expectEntries({{"TEMP", "degC", map + 1}, {"PRESS", "kPa", map + 2}});
    }

    // A file too short for the tag table of channel 2: "No" tags, earlier units kept.
    ChannelTableReset(kSlot);
    // Set after the reset, which would clear it.
    Slot(kSlot).gFileHeader[2].setUnit("old");
    const auto f = typical::qvf();
    // Keeps the 16-byte tag of channel 1, which starts at 88, and 5 bytes of the next one.
    const HeaderFields cut = HeaderFields(f.build().left(88 + 16 + 5));
    // The unit and colour tables at 792 and 1188 lie past the cut, so no unit is stored and the
    // colour index reads as 0, which gives 1000.
    SetupChannelsFromHeader(cut, target(), 3, 1, HeaderKindQV, 0, 88, 792, 1188);
    expectEntries({{"TEMP-AVE", "", 1000}, {"No2-AVE", "old", 1000}, {"No3-AVE", "", 1000}});
}

TEST_F(ChannelSetup, QvLabelsInTheRecorderCharacterSet)
{
    fixtures::QvfFile f;
    f.code = "QV1 "; // units of 8 bytes
    const QByteArray tokyo("\x93\x8C\x8B\x9E", 4);
    const QByteArray hangul = QStringLiteral(u"온도").toUtf8();
    // Five Hangul characters of 3 bytes each plus "X" fill the field without a zero byte, so a
    // reader that runs on would pick up "NEXT".
    const QByteArray fullTag = QStringLiteral(u"가나다라마").toUtf8() + "X"; // exactly 16 bytes
    // The unit "m", two zero bytes, "V" must come out as "mV", and the ninth character of
    // "12345678Z" must be dropped.
    f.channels = {{.tag = tokyo, .unit = QByteArray("m\0\0V", 4)},
                  {.tag = fullTag, .unit = hangul},
                  {.tag = "NEXT", .unit = "12345678Z"}};
    {
        fixtures::ScopedLanguageIndex japanese(0);
        setupQv(f, 0);
        expectEntries({{QStringLiteral(u"東京"), "mV", 1000}});
        // Entry 2 is passed over, because its bytes are Korean text and the language here is
        // Japanese.
        expectEntries({{"NEXT", "12345678", 1000}}, 3);
    }
    {
        fixtures::ScopedLanguageIndex korean(3);
        ChannelTableReset(kSlot);
        setupQv(f, 0);
        EXPECT_EQ(entry(2).tag, QStringLiteral(u"가나다라마X")) << "nothing of the next tag";
        // Units of 8 bytes keep the byte path in Korean too.
        EXPECT_NE(entry(2).unit, QStringLiteral(u"온도"));
        // With this model code the Korean unit is decoded as text, and units are still limited to
        // 8 characters.
        f.code = "QV2 ";
        ChannelTableReset(kSlot);
        setupQv(f, 0);
        EXPECT_EQ(entry(2).unit, QStringLiteral(u"온도"));
        EXPECT_EQ(entry(3).unit, "12345678");
    }
}

TEST_F(ChannelSetup, DnChannelListTagsAndColours)
{
    const HeaderFields f = HeaderFields(typical::dnf().build());
    // Fills the global gDnHeader from the masks. Group 1 covers channels 1 to 12, so the first
    // channel of group 2 is number 13.
    DnChannelMapSet(f);
    EXPECT_EQ(gDnHeader.GroupChannelCount[1], 2);
    EXPECT_EQ(gDnHeader.GroupChannelCount[2], 1);
    EXPECT_EQ(gDnHeader.GroupFlagCount[1], 1);
    EXPECT_TRUE(gDnHeader.GroupFlag[1][1]);
    EXPECT_FALSE(gDnHeader.GroupFlag[1][2]);
    EXPECT_EQ(gDnHeader.ChannelNo[3], 13);
    EXPECT_EQ(gDnHeader.Decimals[1], 1);
    EXPECT_EQ(gDnHeader.Decimals[2], 2);
    EXPECT_EQ(gDnHeader.Decimals[3], 3);
    EXPECT_EQ(DnChannelGroupRead(f, 13), 3);
    // The offset 5 has no effect for this family: the entries still start at 1. The tag uses the
    // channel number 13, yet the colour follows the place in the list and is 1003.
    SetupChannelsFromHeader(f, target(), 3, 0, HeaderKindDN, 5, 0, 0, 0);
    expectEntries({{"CH1", "", 1001}, {"CH2", "", 1002}, {"CH13", "", 1003}, {"CH4", "", 0}});

    auto odd = typical::dnf();
    // Bits 0 and 2 of 0x0005 select channels 1 and 3. 0xF000 sets the four flag bits of group 2
    // and no channel.
    odd.masks = {0x0005, 0xF000, 0, 0, 0};
    DnHeaderRecordClear();
    DnChannelMapSet(HeaderFields(odd.build()));
    EXPECT_EQ(gDnHeader.Tag[1], "CH1");
    EXPECT_EQ(gDnHeader.Tag[2], "CH3");
    EXPECT_EQ(gDnHeader.Tag[3], "");
    EXPECT_EQ(gDnHeader.GroupChannelCount[1], 2);
    EXPECT_EQ(gDnHeader.GroupChannelCount[2], 0);
    EXPECT_EQ(gDnHeader.GroupFlagCount[2], 4);
    EXPECT_THROW(SetupChannelsFromHeader(f, target(), 81, 0, HeaderKindDN, 0, 0, 0, 0), vb::Error);
}

TEST_F(ChannelSetup, YqRecordsByVersionAndOperationMode)
{
    const auto y = typical::y7f();
    // With offset 1 the two channels fill entries 2 and 3.
    SetupChannelsFromHeader(HeaderFields(y.build()), target(), 2, 0, HeaderKindYQ, 1, 0, 0, 0);
    expectEntries({{"CH1", "", 0}, {"FLOW", "m3/h", 4002}, {"No7", "", 4004}});

    auto v3 = typical::y7f();
    v3.version = 3;
    // Version 3 files use records of 60 bytes, so a wrong record size would misplace the second
    // channel.
    v3.entrySize = 60;
    ChannelTableReset(kSlot);
    SetupChannelsFromHeader(HeaderFields(v3.build()), target(), 2, 0, HeaderKindYQ, 0, 0, 0, 0);
    expectEntries({{"FLOW", "m3/h", 4002}, {"No7", "", 4004}});

    // Operation mode 34: 80-byte records whatever the version says, JX colours.
    auto jx = typical::y7f();
    jx.code = "RT4 ";
    jx.version = 3;
    jx.jxEntries = true;
    // Longer than the 8 characters a unit can hold, so "1234" is cut off.
    jx.channels[0].unit = "LONGUNIT1234";
    ChannelTableReset(kSlot);
    SetupChannelsFromHeader(HeaderFields(jx.build()), target(34), 2, 0, HeaderKindYQ, 0, 0, 0, 0);
    expectEntries({{"FLOW", "LONGUNIT", 5002}, {"No7", "", 5004}});

    // The second channel would land on entry 373. Here that raises an error, whereas QV pairs
    // without room are skipped.
    EXPECT_THROW(SetupChannelsFromHeader(HeaderFields(y.build()), target(), 2, 0, HeaderKindYQ, 371, 0, 0, 0), vb::Error);
}

TEST_F(ChannelSetup, ZpFieldsAndSpansFromInputOrDisplayRecords)
{
    setupZp(typical::zp());
    // Without pairs a blank tag leaves the default "CH3" in place; with pairs, in the next test,
    // it becomes "No3".
    expectEntries({{"OVEN", "degC", 3004}, {"SIGNAL", "mV", 3005}, {"CH3", "", 3006}});
    const CodeSpan& span = Slot(kSlot).gCodeSpan;
    EXPECT_EQ(span[1].SpanHigh, " 100.0");
    EXPECT_EQ(span[1].SpanLow, "   0.0");
    EXPECT_EQ(span[2].SpanHigh, "  5.00");
    EXPECT_EQ(span[2].SpanLow, " -5.00");
    EXPECT_EQ(span[1].ExponentForm, 0);
    EXPECT_NE(span[3].ExponentForm, 0);

    // Channel number 3 listed in third and in seventh place, with kind "0": the input record at
    // 302 gives tag, unit and colour; the span comes from it only within the six inputs.
    for (const int place : {3, 7}) {
        SCOPED_TRACE(place);
        fixtures::ZpFile f;
        for (int k = 1; k <= place; ++k) {
            // The last place gets channel number 3 and the others get 11, 12 and so on, so number
            // 3 occurs once.
            const int n = k == place ? 3 : 10 + k;
            f.channelFields.push_back(QByteArray::number(n).rightJustified(2, ' '));
            f.displays[n] = {.kind = '1', .tag = "D" + QByteArray::number(n), .colour = '1'};
        }
        f.displays[3] = {.kind = '0', .high = "9.9", .low = "-9.9", .unit = "dunit", .tag = "DISPLAY", .colour = '2'};
        f.inputs[3] = {.high = "50.0", .low = "-50.0", .unit = "iunit", .tag = "INPUT", .colour = '3'};
        // These two checks make sure that the fixture put the kind byte and the input record where
        // the test relies on them.
        ASSERT_EQ(f.build().mid(696, 1), "0");
        ASSERT_EQ(f.build().mid(302 + 30, 5), "INPUT");
        ChannelTableReset(kSlot);
        setupZp(f);
        expectEntries({{"INPUT", "iunit", 3003}}, place);
        // Place 3 is within the six inputs and takes 50.0 from the input record; place 7 is not
        // and takes 9.9 from the display record.
        EXPECT_EQ(vb::Trim(span[place].SpanHigh), place == 3 ? "50.0" : "9.9");
        EXPECT_EQ(Slot(kSlot).gFileHeader[1].Tag.trimmed(), "D11");
    }
}

TEST_F(ChannelSetup, ZpPairsUnitsAndFailures)
{
    auto pairs = typical::zp();
    pairs.width = '1';
    setupZp(pairs);
    expectEntries({{"OVEN -min", "degC", 3004}, {"OVEN -max", "degC", 3004}, {"SIGNAL -min", "mV", 3005},
                   {"SIGNAL -max", "mV", 3005}, {"No3 -min", "", 3006}, {"No3 -max", "", 3006}});
    // Entries 3 and 4 are the pair of the second channel, and both carry its span.
    EXPECT_EQ(Slot(kSlot).gCodeSpan[4].SpanLow, " -5.00");
    EXPECT_NE(Slot(kSlot).gCodeSpan[6].ExponentForm, 0);

    auto units = typical::zp();
    units.displays[2].unit = QByteArray("mV\0\0\0\0", 6);
    // A blank unit does not overwrite what the entry already holds, so "kept" stays.
    units.displays[3].unit = "      ";
    ChannelTableReset(kSlot);
    Slot(kSlot).gFileHeader[3].setUnit("kept");
    setupZp(units);
    EXPECT_EQ(Slot(kSlot).gFileHeader[2].Unit, "mV      ") << "the unit ends at its first zero byte";
    EXPECT_EQ(entry(3).unit, "kept");

    auto badColour = typical::zp();
    // The colour must be a digit; any other character ends the setup with an error.
    badColour.displays[2].colour = 'x';
    EXPECT_THROW(setupZp(badColour), vb::Error);
    auto badNumber = typical::zp();
    badNumber.channelFields = {"31"};
    EXPECT_THROW(setupZp(badNumber), vb::Error);
    // The count is an argument here, so 31 channels are refused although the file itself is in
    // order.
    EXPECT_THROW(SetupChannelsFromHeader(HeaderFields(typical::zp().build()), target(), 31, 0, HeaderKindZP6, 0, 0, 0, 0),
                 vb::Error);
}
