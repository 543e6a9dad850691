// QVF files of every model code and data type loaded through the trend window's binary loader,
// and damaged files that must leave the window empty with a message.
#include "LoaderTestSupport.h"
#include "fixtures/DamagedFiles.h"
#include "workspace/UnreadableFiles.h"
#include "datafiles/TrendSlot.h"

#include "datafiles/ColorMaps.h"
#include "datafiles/QvSeriesFile.h"
#include "datafiles/Sec2000.h"
#include "datafiles/clsStorage.h"
#include "foundation/Language.h"
#include "platform/locale/LocaleInfo.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/ValueTexts.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace datafiles;

namespace {

constexpr int16_t kSlot = 7;
constexpr size_t kIndex = kSlot - 1;
// Seconds counted from the start of 2000: 5177 days of 86400 seconds, plus 37230 seconds for
// 10:20:30.
constexpr uint32_t kStart = 447330030; // 2014-03-05 10:20:30

// Puts the mantissa in bit 5 and up, the sign of the exponent in bit 4 and the exponent in bits 0
// to 3. The decimal point of the mantissa comes from the channel's decimals: packed(123, 2, true)
// is 3936 + 16 + 2 = 3954 and with one decimal reads 12.3 x 10^-2 = 0.123. Keep the mantissa at
// 1023 or less, or the code turns negative when cast to int16_t, and the exponent at 15 or less,
// or it runs into the sign bit.
uint16_t packed(int mantissa, int exponent = 0, bool negative = false)
{
    return uint16_t(mantissa << 5 | (negative ? 0x10 : 0) | exponent);
}

// Two channels: TEMP (fixed, one decimal, colour 3) and an untagged channel number 6 in exponent
// form (mantissa decimals 1, colour 5); four samples of value and status codes; one comment; two
// pen records forming one stroke.
fixtures::QvfFile modelFile(const char* code, uint32_t dataType, bool ownCommentSize)
{
    fixtures::QvfFile f;
    f.code = code;
    f.dataType = dataType;
    f.start = kStart;
    // Start fraction and interval both count tenths of a second, so the tests expect 200 and 1000
    // milliseconds.
    f.startTenths = 2;
    f.interval = 10;
    // Channel numbers count from 0 here, so the untagged number 6 is expected as "No7". Scale ends
    // are integers with decimals of their own: -2000 with one decimal is -200.
    f.channels = {
        {.tag = "TEMP", .unit = "degC", .channelNo = 0, .scaleLow = -2000, .lowDecimals = 1, .scaleHigh = 5000,
         .highDecimals = 1, .colour = 3, .decimals = 1},
        {.tag = "", .unit = "", .channelNo = 6, .exponentForm = 1, .scaleLow = 3200, .lowDecimals = 2,
         .scaleHigh = 3956, .highDecimals = 2, .colour = 5, .decimals = 1},
    };
    // The second code is the maximum of a pair. Only data type 4 shows it; the texts expected for
    // the other types come from the first code alone.
    const auto v = [](int code, int max, uint8_t a12 = 0, uint8_t a34 = 0) {
        return fixtures::QvfValue{int16_t(code), int16_t(max), a12, a34};
    };
    // From the second sample on, the codes stand for states instead of values. The plain channel
    // uses the ends of the 16-bit range (32767 is OVER, -32767 is UNDER), the exponent channel
    // uses high mantissas (1023 is OVER, 1017 is N.DATA).
    f.samples = {
        {v(1234, 1250, 0x13, 0xB1), v(packed(123, 2, true), packed(5))},
        {v(32767, 32766), v(packed(1023), packed(1020))},
        {v(-32767, 32765, 0x0F), v(packed(1017), packed(1021))},
        {v(-32768, 32762, 0, 0xFF), v(packed(1018), packed(1019))},
    };
    // Codes other than the five models read comment blocks of 44 bytes whatever the header says.
    f.commentBlockSize = ownCommentSize ? 48 : 44;
    f.commentSizeField = 48;
    f.commentBlocks = {fixtures::qvfCommentBlock(f.commentBlockSize, kStart + 2, 3, "NOTE 1", 7)};
    // With 0x10 and 0x40 set, the first record reads as a time plus 5 tenths ("500") in stroke
    // mode 1. Without them the second gives the bare numbers -7 and 8 in mode 0. The low bits hold
    // the pen code, 3 and 2. The next byte splits into width and colour: 0x21 is width 2, colour
    // 1.
    f.penRecords = {fixtures::qvfPenRecord(kStart + 1, 5, 100, 0x10 | 0x40 | 3, 0x21, 9),
                    fixtures::qvfPenRecord(uint32_t(-7), 8, 200, 0x02, 0x32, 0)};
    return f;
}

// Holds language and user locale fixed while a test runs, because the expected texts contain
// decimal points, dates and messages that would otherwise follow the machine's settings.
class QvFileLoad : public LoaderWindowTest {
protected:
    QvFileLoad() : LoaderWindowTest(kSlot) {}
    fixtures::ScopedLanguageIndex language{1};
    platform::ScopedUserLocale locale{platform::LocaleInfo::fromName(QStringLiteral("en_US"))};
};

// All 36 combinations load into the same window, so every load after the first must also clear
// what the one before left: columns, tags, comments and pen data. An assertion that fails ends the
// whole test, and the traces name the combination.
TEST_F(QvFileLoad, EveryModelAndDataType)
{
    const ColorMapOfQVSeries qv;
    const ColorMapOfQVSSeries qvs;
    struct Model {
        const char* code;
        bool qvsColours;
        bool pens;          // carries pen records
        bool ownCommentSize; // takes the comment block size from its header
    };
    // QX9 stands for the codes outside the five models. Being last, it loads straight after a
    // model with pens and so shows that old pen data is dropped.
    const Model models[] = {
        {"QV1 ", false, false, true}, {"QV2 ", false, false, true}, {"VU3 ", false, true, true},
        {"Q2S ", true, true, true},   {"Q3S ", true, true, true},   {"QX9 ", false, false, false},
    };
    struct DataType {
        uint32_t type;
        std::vector<QString> tags; // per column
    };
    // Types 1 to 3 differ from 0 only in the tag suffix. Type 4 splits each channel into a minimum
    // and a maximum column, and the unlisted type 9 has to behave like 0.
    const DataType dataTypes[] = {
        {0, {"TEMP", "No7"}},
        {1, {"TEMP-AVE", "No7-AVE"}},
        {2, {"TEMP-MAX", "No7-MAX"}},
        {3, {"TEMP-MIN", "No7-MIN"}},
        {4, {"TEMP-MIN", "TEMP-MAX", "No7-MIN", "No7-MAX"}},
        {9, {"TEMP", "No7"}},
    };
    // Value and alarm texts of the columns, sample by sample: plain channel, then exponent channel;
    // with pairs minimum and maximum of each.
    const std::vector<std::vector<QString>> plainValues = {
        {"123.4", "0.123"}, {"OVER", "OVER"}, {"UNDER", "N.DATA"}, {"OVERFLW", "Etc ERR"}};
    // The maximum codes are read by the same rules as the first codes, yet 32762 gives an empty
    // text where mantissa 1019 gives CAL ERR.
    const std::vector<std::vector<QString>> pairValues = {{"123.4", "125.0", "0.123", "0.5"},
                                                          {"OVER", "BURN", "OVER", "BURN"},
                                                          {"UNDER", "RJ ERR", "N.DATA", "RJ ERR"},
                                                          {"OVERFLW", "", "Etc ERR", "CAL ERR"}};
    // Each digit is one half byte shifted right by one, low half first. Bytes 0x13 and 0xB1 have
    // the halves 3, 1, 1 and B, which give 1, 0, 0 and 5; 0x0F gives 7 and 0.
    const QString plainAlarms[] = {"1005", "0000", "7000", "0077"};

    for (const Model& m : models) {
        for (const DataType& d : dataTypes) {
            SCOPED_TRACE(std::string(m.code) + " data type " + std::to_string(d.type));
            ASSERT_EQ(loadBytes({modelFile(m.code, d.type, m.ownCommentSize).build()}), LoadResult::Loaded);
            EXPECT_TRUE(messages.shown().empty());
            const bool pairs = d.type == 4;
            const int columns = pairs ? 4 : 2;
            const clsStorage& t = window.spreadReadData();
            EXPECT_EQ(t.MaxRows(), 4);
            // A data column takes two storage columns, alarm text at 2c - 1 and value text at 2c.
            EXPECT_EQ(t.MaxCols(), 2 * columns);
            for (int s = 0; s < 4; ++s) {
                for (int c = 1; c <= columns; ++c) {
                    SCOPED_TRACE("sample " + std::to_string(s + 1) + " column " + std::to_string(c));
                    const auto& values = pairs ? pairValues : plainValues;
                    EXPECT_EQ(cell(t, 2 * c, s + 1), values[size_t(s)][size_t(c - 1)]);
                    // Only the plain channel carries alarms; pairs share theirs.
                    const bool first = pairs ? c <= 2 : c == 1;
                    EXPECT_EQ(cell(t, 2 * c - 1, s + 1), first ? plainAlarms[s] : QStringLiteral("0000"));
                }
            }
            for (int e = 1; e <= columns; ++e) {
                SCOPED_TRACE("entry " + std::to_string(e));
                const bool exponentChannel = e > columns / 2;
                const FileHeaderEntry& h = Slot(kSlot).gFileHeader[e];
                EXPECT_EQ(h.Tag.trimmed(), d.tags[size_t(e - 1)]);
                EXPECT_EQ(h.Unit.trimmed(), exponentChannel ? QString() : QStringLiteral("degC"));
                const int number = exponentChannel ? 5 : 3;
                EXPECT_EQ(h.Color, m.qvsColours ? qvs.GetColor(number) : qv.GetColor(number));
                EXPECT_EQ(h.FormatKind, exponentChannel ? 2 : 0);
                const ChannelSettingEntry& s = Slot(kSlot).gChannelTable[e];
                // Pairs take the scale codes as plain numbers; single values decode the packed form.
                const QString low = !exponentChannel ? QStringLiteral("-200") : pairs ? QStringLiteral("32") : QStringLiteral("1.00E+0");
                // 3200 is mantissa 100 with exponent 0, so two decimals make it 1.00E+0, while as
                // a plain number it is 32. 3956 is 123 x 32 + 16 + 4: mantissa 123, negative
                // exponent 4, hence 1.23E-4 or 39.56.
                const QString high = !exponentChannel ? QStringLiteral("500") : pairs ? QStringLiteral("39.56") : QStringLiteral("1.23E-4");
                EXPECT_EQ(s.ScaleLow, low);
                EXPECT_EQ(s.ScaleHigh, high);
                // The decimals follow the scale ends, not the values: the exponent channel's
                // values have one decimal, its scale has two.
                EXPECT_EQ(s.Decimals, exponentChannel ? 2 : 1);
            }
            // The entry behind the last column must be back at its default. After type 4 has put
            // "No7-MIN" in entry 3, the two-column load of type 9 has to return it to "CH3".
            EXPECT_EQ(Slot(kSlot).gFileHeader[columns + 1].Tag.trimmed(), QStringLiteral("CH%1").arg(columns + 1));
            EXPECT_TRUE(window.exponentUsed());
            EXPECT_EQ(Slot(kSlot).gChCount, columns);
            EXPECT_DOUBLE_EQ(Slot(kSlot).gStartTime.serial, Sec2000ToDate(kStart).serial);
            EXPECT_EQ(Slot(kSlot).gStartMsec, 200);
            EXPECT_EQ(Slot(kSlot).gInterval, 1000);

            const TextTable& comments = TrMdiForm::instance().MessageSet;
            ASSERT_EQ(comments.rowCount(), 1);
            EXPECT_EQ(comments.cell(1, 1), vb::StoredDateText(Sec2000ToDate(kStart + 2)));
            EXPECT_EQ(comments.cell(1, 2), QStringLiteral("300"));
            EXPECT_EQ(comments.cell(1, 3), QStringLiteral("NOTE 1"));
            EXPECT_EQ(comments.cell(1, 4), QStringLiteral("7"));

            const PenData& pen = Slot(kSlot).gPenData;
            // With pen records the point count is 300 although the table keeps its four rows, so
            // the count must not be taken for the number of rows.
            EXPECT_EQ(Slot(kSlot).gDataCount, m.pens ? 300 : 4);
            EXPECT_EQ(Slot(kSlot).gShowPoints, m.pens ? 300 : 4);
            EXPECT_EQ(window.penKind(), m.pens ? 1 : -1);
            if (!m.pens) {
                EXPECT_EQ(pen.HasPenData, 0);
                EXPECT_EQ(pen.PenRecordCount, 0);
                continue;
            }
            EXPECT_EQ(pen.HasPenData, -1);
            EXPECT_EQ(pen.PenRecordCount, 2);
            EXPECT_EQ(pen.FileCount, 1);
            // Files counts from 1, so a single file needs two elements; Strokes and Points count
            // from 0.
            ASSERT_EQ(pen.Files.size(), 2u);
            const auto& strokes = pen.Files[1].Strokes;
            // Both records belong to the first stroke, and an empty stroke stands behind it. Code
            // that walks the strokes must cope with one that has no points.
            ASSERT_EQ(strokes.size(), 2u);
            ASSERT_EQ(strokes[0].Points.size(), 2u);
            EXPECT_TRUE(strokes[1].Points.empty());
            const PenPoint& a = strokes[0].Points[0];
            const PenPoint& b = strokes[0].Points[1];
            EXPECT_EQ(a.PosText1, vb::StoredDateText(Sec2000ToDate(kStart + 1)));
            EXPECT_EQ(a.PosText2, QStringLiteral("500"));
            EXPECT_EQ(a.ValueText, QStringLiteral("100"));
            EXPECT_EQ(std::vector<int32_t>({a.PenCode, a.StrokeMode, a.ColorCode, a.PenWidth}),
                      std::vector<int32_t>({3, 1, 1, 2}));
            EXPECT_EQ(a.ExtraText, QStringLiteral("9"));
            EXPECT_EQ(b.PosText1, QStringLiteral("-7"));
            EXPECT_EQ(b.PosText2, QStringLiteral("8"));
            EXPECT_EQ(b.ValueText, QStringLiteral("200"));
            EXPECT_EQ(std::vector<int32_t>({b.PenCode, b.StrokeMode, b.ColorCode, b.PenWidth}),
                      std::vector<int32_t>({2, 0, 2, 3}));
        }
    }
}

TEST_F(QvFileLoad, DamagedFilesLeaveAnEmptyWindowWithAMessage)
{
    const QByteArray good = modelFile("VU3 ", 0, true).build();
    // The samples begin at byte 4096. Four samples of two channels at 4 bytes each end at 4128, so
    // cutting 3 bytes off damages only the last value.
    const qsizetype samplesEnd = 4096 + 4 * 2 * 4;
    // Overwrites four bytes, lowest byte first, in a copy of the good file, so that each case has
    // a single damaged field.
    auto patched = [&](int64_t pos, uint32_t value) {
        QByteArray bytes = good;
        for (int k = 0; k < 4; ++k)
            bytes[qsizetype(pos + k)] = char(value >> (8 * k));
        return bytes;
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        int32_t reason; // a file that cannot be read: named with this reason
        QString message = {}; // else the message
    };
    // Most cases have a reason and expect the text for unreadable files. The file without channels
    // can be read but has nothing to show, so its reason is 0 and it brings its own message, with
    // the path put in for %1.
    const Case cases[] = {
        {"empty file", QByteArray(), unreadable::kEmpty},
        {"header cut short", good.left(30), unreadable::kDamaged},
        {"cut before the samples", good.left(3000), unreadable::kDamaged},
        {"cut inside the samples", good.left(samplesEnd - 3), unreadable::kDamaged},
        {"sample count larger than the file", patched(20, 1000000), unreadable::kDamaged},
        {"channel count larger than a window has", patched(8, 100000), unreadable::kDamaged},
        {"data offset past the end", patched(4, 0x7FFFFFFF), unreadable::kDamaged},
        {"no channels", patched(8, 0), 0, GetLangText(587) + QStringLiteral("\n%1: CHCount = 0")},
    };
    for (const Case& c : cases) {
        // Each damaged file is tried alone and behind a good one. In the second run the rows
        // already taken from the good file must go too, and the message must name F2.QVF only.
        for (const bool second : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (second ? " after a good file" : " alone"));
            const size_t before = messages.shown().size();
            std::vector<QByteArray> files{c.bytes};
            if (second)
                files.insert(files.begin(), good);
            EXPECT_EQ(loadBytes(files), LoadResult::Refused);
            // The list of messages grows over all cases, so the count is compared with the one
            // taken before the load: one refusal, one message.
            ASSERT_EQ(messages.shown().size(), before + 1);
            const QString path = folder.path(second ? QStringLiteral("F2.QVF") : QStringLiteral("F1.QVF"));
            EXPECT_EQ(messages.shown().back().text,
                      c.reason ? fixtures::UnreadableText({{c.name, path, c.reason, {}}}) : c.message.arg(path));
            EXPECT_EQ(window.spreadReadData().MaxRows(), 0);
            EXPECT_EQ(window.spreadReadData().MaxCols(), 0);
            EXPECT_EQ(Slot(kSlot).gDataCount, 0);
            EXPECT_EQ(Slot(kSlot).gChCount, 0);
            EXPECT_EQ(Slot(kSlot).gPenData.HasPenData, 0);
            EXPECT_EQ(TrMdiForm::instance().MessageSet.rowCount(), 0);
            // A refused load also empties the file set and gives back the locks it took, or the
            // window would stay disabled under a wait cursor.
            EXPECT_EQ(window.fileSet().mFileCount, 0);
            EXPECT_TRUE(window.uiEnabled());
            EXPECT_EQ(window.hourGlassCount(), 0);
        }
    }
}

// A scale whose ends have more decimals than a value is shown with opens: its ends are kept as
// the file gives them, and the channel's values are shown with four decimals, also where the
// multi-scale display turns percentages back into values.
TEST_F(QvFileLoad, ScaleOfMoreThanFourDecimalsOpensShownWithFour)
{
    for (const uint8_t decimals : {5, 6, 9}) {
        // Cast to int because a uint8_t would be printed as a character.
        SCOPED_TRACE(int(decimals));
        fixtures::QvfFile f = modelFile("VU3 ", 0, true);
        f.channels[0].scaleLow = -2000;
        f.channels[0].lowDecimals = decimals;
        f.channels[0].scaleHigh = 5000;
        f.channels[0].highDecimals = decimals;
        const size_t before = messages.shown().size();
        ASSERT_EQ(load({f}), LoadResult::Loaded);
        EXPECT_EQ(messages.shown().size(), before);
        EXPECT_EQ(window.spreadReadData().MaxRows(), 4);
        const double low = -2000 / std::pow(10.0, decimals);
        const double high = 5000 / std::pow(10.0, decimals);
        // Compared as numbers, since the ends may be far smaller than four decimals can show: with
        // nine decimals they are -0.000002 and 0.000005.
        EXPECT_DOUBLE_EQ(vb::CDbl(Slot(kSlot).gChannelTable[1].ScaleLow), low);
        EXPECT_DOUBLE_EQ(vb::CDbl(Slot(kSlot).gChannelTable[1].ScaleHigh), high);
        // The decimals stop at 4 whether the file asks for 5, 6 or 9.
        EXPECT_EQ(Slot(kSlot).gChannelTable[1].Decimals, 4);
    }
}

} // namespace
