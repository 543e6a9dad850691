/*
 * Builds small files in memory, runs ReadScaleInfo on them and compares the scale texts and
 * decimals that land in the channel table of one slot. A read merges into what the table already
 * holds, so tests reset the slot wherever a fresh result is wanted and leave it alone where
 * merging is the point. The texts follow the user locale, which the fixture sets to English and
 * some tests override. The last test needs no table and checks bit splitting alone.
 */
#include "TypicalFiles.h"
#include "datafiles/TrendSlot.h"
#include "datafiles/ScaleInfo.h"
#include "datafiles/WindowTables.h"
#include "platform/locale/LocaleInfo.h"

#include <gtest/gtest.h>

using namespace datafiles;

namespace {

constexpr int kSlot = 4;

struct Scale {
    QString low;
    QString high;
    int16_t decimals;
};

void expectScales(const std::vector<Scale>& expected, int first = 1)
{
    for (size_t k = 0; k < expected.size(); ++k) {
        const int e = first + int(k);
        SCOPED_TRACE("entry " + std::to_string(e));
        EXPECT_EQ(Slot(kSlot).gChannelTable[e].ScaleLow, expected[k].low);
        EXPECT_EQ(Slot(kSlot).gChannelTable[e].ScaleHigh, expected[k].high);
        EXPECT_EQ(Slot(kSlot).gChannelTable[e].Decimals, expected[k].decimals);
    }
}

void readScales(const QByteArray& bytes, int32_t count, int32_t dataKind, int32_t offset = 0, int32_t mode = 0)
{
    HeaderFields f = HeaderFields(bytes);
    const HeaderKind kind = HeaderKindOf(f.mHeaderCode, mode);
    // ZP headers need this further text field read before ReadScaleInfo; the other kinds go
    // straight on.
    if (kind == HeaderKindZP6 || kind == HeaderKindZP12)
        f.ReadHeaderTextField(58);
    ReadScaleInfo(f, ChannelTarget{kSlot, mode, {}}, f.mHeaderCode, count, dataKind, kind, offset);
}

fixtures::QvfFile qvfOneChannel(int16_t low, uint8_t lowDecimals, int16_t high, uint8_t highDecimals,
                                uint8_t format = 0)
{
    fixtures::QvfFile f;
    f.channels = {{.tag = "A", .exponentForm = format, .scaleLow = low, .lowDecimals = lowDecimals,
                   .scaleHigh = high, .highDecimals = highDecimals}};
    return f;
}

class ScaleInfo : public ::testing::Test {
protected:
    // The slot outlives each test, and leftover ranges would widen the ones read next.
    void SetUp() override { ChannelTableReset(kSlot); }
    void TearDown() override { ChannelTableReset(kSlot); }
    platform::ScopedUserLocale m_locale{platform::LocaleInfo::fromName(QStringLiteral("en_US"))};
};

} // namespace

TEST_F(ScaleInfo, QvScalesFormatKindsAndPenScale)
{
    readScales(typical::qvf().build(), 3, 0);
    // The fourth entry is not read and shows the reset state: low at 1E+308 and high at -1E+308,
    // an inverted range that the first real value replaces on either side.
    expectScales({{"-200", "500", 1}, {"0", "1000", 0}, {"1.00E+0", "1.23E-4", 2}, {"1E+308", "-1E+308", 0}});
    EXPECT_EQ(Slot(kSlot).gChannelTable[1].FormatKind, 0);
    EXPECT_EQ(Slot(kSlot).gChannelTable[3].FormatKind, 1);
    EXPECT_EQ(Slot(kSlot).gPenDataScale.ScaleLow, -200.0f);
    EXPECT_EQ(Slot(kSlot).gPenDataScale.ScaleHigh, 500.0f);

    // A second device's file (channel offset 3) keeps the pen scale of entry 1.
    readScales(qvfOneChannel(-50, 0, 50, 0).build(), 1, 0, 3);
    expectScales({{"-50", "50", 0}}, 4);
    EXPECT_EQ(Slot(kSlot).gPenDataScale.ScaleLow, -200.0f);

    platform::ScopedUserLocale german(platform::LocaleInfo::fromName(QStringLiteral("de_DE")));
    ChannelTableReset(kSlot);
    readScales(typical::qvf().build(), 3, 0);
    expectScales({{"-200", "500", 1}, {"0", "1000", 0}, {"1,00E+0", "1,23E-4", 2}});
    // The stored texts now have decimal commas. Were the comma lost while merging, 100,1 would
    // count as 1001 and push the high end past 500.
    readScales(qvfOneChannel(-25, 1, 1001, 1).build(), 1, 0);
    expectScales({{"-200", "500", 1}}); // -2.5 is inside, 100.1 too
}

TEST_F(ScaleInfo, QvMergeKeepsTheWidestRangeInEitherOrder)
{
    const QByteArray first = qvfOneChannel(-10, 0, 50, 0).build();
    const QByteArray second = qvfOneChannel(-20, 0, 40, 0).build();
    for (const bool swapped : {false, true}) {
        SCOPED_TRACE(swapped);
        ChannelTableReset(kSlot);
        readScales(swapped ? second : first, 1, 0);
        readScales(swapped ? first : second, 1, 0);
        expectScales({{"-20", "50", 0}});
    }
    ChannelTableReset(kSlot);
    // -2000 with one decimal is -200.0; the text drops the trailing zero but Decimals stays 1.
    readScales(qvfOneChannel(-2000, 1, 5000, 1).build(), 1, 0);
    expectScales({{"-200", "500", 1}});
}

TEST_F(ScaleInfo, QvPairsAndPackedValues)
{
    // An arbitrary marker, so that any write to the format kind would show.
    Slot(kSlot).gChannelTable[1].FormatKind = 7;
    auto pairs = qvfOneChannel(-2000, 1, 5000, 2, 1);
    // With data kind 4 one channel fills two entries. Its values are read as plain decimals
    // although the file asks for the packed form: 5000 with two decimals is 50.
    readScales(pairs.build(), 1, 4);
    expectScales({{"-200", "50", 2}, {"-200", "50", 2}});
    EXPECT_EQ(Slot(kSlot).gChannelTable[1].FormatKind, 7) << "pairs leave the format kind";

    // Pairs from offset 371: channel 1 has no room and nothing is written.
    ChannelTableReset(kSlot);
    readScales(pairs.build(), 1, 4, 371);
    expectScales({{"1E+308", "-1E+308", 0}}, 372);

    // 3956 is 123 * 32 + 16 + 4: mantissa 123, sign bit, exponent 4. Two decimals turn 123 into
    // 1.23, and the exponent is not adjusted for that.
    EXPECT_EQ(PackedScaleText(3956, 2), "1.23E-4");
    EXPECT_EQ(PackedScaleText(123 * 32 + 2, 0), "123E+2");
    EXPECT_EQ(PackedScaleText(int16_t(0x8000 | 3956), 2), "1.23E-4") << "bit 15 plays no part";
    EXPECT_THROW(PackedScaleText(3956, 4), vb::Error);
    EXPECT_THROW(readScales(qvfOneChannel(0, 4, 3956, 2, 1).build(), 1, 0), vb::Error);
}

TEST_F(ScaleInfo, DnGivesDecimalsOnly)
{
    HeaderFields f = HeaderFields(typical::dnf().build());
    DnHeaderRecordClear();
    // The channel map is built from the same header before the read, a step readScales does not
    // have.
    DnChannelMapSet(f);
    // Still 4 after the read, while entries 1 and 3 get their decimals from the file.
    Slot(kSlot).gChannelTable[2].Decimals = 4;
    ReadScaleInfo(f, ChannelTarget{kSlot, 0, {}}, f.mHeaderCode, 3, 0, HeaderKindDN, 0);
    expectScales({{"1E+308", "-1E+308", 1}, {"1E+308", "-1E+308", 4}, {"1E+308", "-1E+308", 3}});
    // Three channels from offset 370 would need entry 373, one past the last.
    EXPECT_THROW(ReadScaleInfo(f, ChannelTarget{kSlot, 0, {}}, f.mHeaderCode, 3, 0, HeaderKindDN, 370), vb::Error);
}

TEST_F(ScaleInfo, YqSixteenAndThirtyTwoBitFields)
{
    readScales(typical::y7f().build(), 2, 0);
    expectScales({{"-10", "90", 1}, {"0", "50", 0}});

    auto wide = typical::y7f();
    wide.dataType = 2;
    wide.version = 3;
    wide.entrySize = 64;
    wide.channels[0].scaleDecimals32 = 3;
    wide.channels[0].low32 = -5000;
    // Too big for 16 bits, so the result 100 (100000 / 1000) proves that the wide field is used.
    wide.channels[0].high32 = 100000;
    for (auto& r : wide.records)
        r.columns = {{.value = 1.5f}, {.value = 2.5f}};
    ChannelTableReset(kSlot);
    readScales(wide.build(), 2, 2);
    expectScales({{"-5", "100", 3}});

    auto jx = typical::y7f();
    jx.code = "WT4 ";
    jx.jxEntries = true;
    // Without this the high end of 100 from the wide file would survive the merge and hide the 90.
    ChannelTableReset(kSlot);
    readScales(jx.build(), 2, 0, 0, 34);
    expectScales({{"-10", "90", 1}, {"0", "50", 0}});
    EXPECT_THROW(readScales(typical::y7f().build(), 2, 0, 371), vb::Error);
}

TEST_F(ScaleInfo, ZpSpanTexts)
{
    readScales(typical::zp().build(), 3, 0);
    expectScales({{"0", "100", 1}, {"-5", "5", 2}, {"0", "1000", 0}});

    auto texts = typical::zp();
    texts.displays[2].low = "-1.50";
    texts.displays[3].low = "";
    texts.displays[3].high = "abc";
    ChannelTableReset(kSlot);
    // Pairs again: channel 2 fills entries 3 and 4. "-1.50" is shown as -1.5 but still counts two
    // decimals.
    readScales(texts.build(), 3, 4);
    // Span fields that are blank or no number give no scale.
    expectScales({{"0", "100", 1}, {"0", "100", 1}, {"-1.5", "5", 2}, {"-1.5", "5", 2},
                  {"1E+308", "-1E+308", 0}, {"1E+308", "-1E+308", 0}});
    // NaN and 1E+999 look numeric to many parsers, but neither is a finite double, so entry 3 must
    // keep its reset state.
    for (const char* junk : {"      ", "abc", "NaN", "1E+999"}) {
        SCOPED_TRACE(junk);
        auto texts2 = typical::zp();
        texts2.displays[3].low = junk;
        texts2.displays[3].high = junk;
        ChannelTableReset(kSlot);
        readScales(texts2.build(), 3, 0);
        expectScales({{"0", "100", 1}, {"-5", "5", 2}, {"1E+308", "-1E+308", 0}});
    }

    // The texts carry "." as the decimal point whatever the user's locale.
    platform::ScopedUserLocale german(platform::LocaleInfo::fromName(QStringLiteral("de_DE")));
    ChannelTableReset(kSlot);
    readScales(texts.build(), 3, 0);
    expectScales({{"0", "100", 1}, {"-1,5", "5", 2}});
}

TEST(ShiftRightBit, BitsLowestFirst)
{
    struct Case {
        double x;
        double bit;
        double rest;
    };
    // The argument is rounded half to even, then split as 2 * rest + bit, truncating towards zero:
    // 2.5 becomes 2 and 3.5 becomes 4, both with bit 0, while -3 gives bit -1 and rest -1.
    const Case cases[] = {{13, 1, 6}, {-3, -1, -1}, {2.5, 0, 1}, {3.5, 0, 2}, {0, 0, 0}, {-1, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        double x = c.x;
        EXPECT_EQ(ShiftRightBit(x), c.bit);
        EXPECT_EQ(x, c.rest);
    }
    // Each call leaves the rest in packed for the next, so bit i arrives on call i and the shifts
    // rebuild the number.
    double packed = 0xA5C3;
    int bits = 0;
    for (int i = 0; i < 16; ++i)
        bits |= int(ShiftRightBit(packed)) << i;
    EXPECT_EQ(bits, 0xA5C3);
    // Beyond the signed 32-bit maximum of 2147483647. A named variable is needed because the
    // argument is modified.
    double huge = 3.0E9;
    EXPECT_THROW(ShiftRightBit(huge), vb::Error);
}
