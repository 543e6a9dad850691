// QVF files cut short or with counts and offsets that do not fit the file: every reader the
// binary loader runs on a file must refuse it or stay inside it (this program also runs under the
// address sanitizer).
#include "TypicalFiles.h"
#include "datafiles/ChannelSetup.h"
#include "datafiles/QvSeriesFile.h"
#include "datafiles/ScaleInfo.h"
#include "datafiles/WindowTables.h"
#include "datafiles/clsStorage.h"
#include "foundation/Language.h"

#include <gtest/gtest.h>

using namespace datafiles;

namespace {

constexpr int kSlot = 5;

// What the loader would take from a file.
struct Decoded {
    // Starts as true and is cleared at the end of decodeAll, so an early return counts as a
    // refusal with all counts zero.
    bool refused = true;
    QvRefusal refusal = QvRefusal::Layout;
    int32_t samples = 0;
    int32_t comments = 0;
    int32_t penRecords = 0;
    int32_t rows = 0; // data-table rows written
};

// Runs every reader of the binary loader on the bytes, in the loader's order.
Decoded decodeAll(const QByteArray& bytes)
{
    Decoded d;
    const HeaderFields file(bytes);
    const auto header = ReadQvHeader(file, d.refusal);
    // Both tests are needed: a file with no channels comes back with a header and the refusal
    // NoChannels.
    if (!header || d.refusal != QvRefusal::None)
        return d;
    const ChannelTarget target{kSlot, 0, {}};
    QvColumnForms forms;
    try {
        SetupChannelsFromHeader(file, target, header->channelCount, header->dataType, HeaderKindQV, 0,
                                header->tables.tag, header->tables.unit, header->tables.color);
        ReadScaleInfo(file, target, header->code, header->channelCount, header->dataType, HeaderKindQV, 0);
        QvColumnFormsSet(file, *header, kSlot, 0, forms);
    } catch (const vb::Error&) {
        // An error from channel set-up, scales or column forms ends here with refused still true
        // but refusal at None, so refused is the member that tells whether the file was taken.
        return d;
    }
    clsStorage table;
    // The table gets its size before the samples are written: one row per sample, and for each
    // column an alarm cell followed by its value cell.
    table.setMaxRows(header->sampleCount);
    table.setMaxCols(2 * header->columnCount());
    QvSamplesToTable(file, *header, forms, table, 0, 0, {});
    TextTable comments;
    d.comments = QvCommentsToTable(file, *header, comments, 0);
    PenData pen;
    QvPenRecordsToData(file, *header, 1, 1, pen, nullptr);
    // The result is dropped; the call is made so that this reader too runs over the damaged bytes.
    QvFileProperty(file, *header, QStringLiteral("/data/A.QVF"));
    d.refused = false;
    d.samples = header->sampleCount;
    // Taken from what was read, not from the header, so a cut file shows fewer records than it
    // declares.
    d.penRecords = pen.PenRecordCount;
    d.rows = table.MaxRows();
    return d;
}

// A VU3 file: data offset 4096, 3 channels x 5 samples of 4 bytes (to 4156), two comment blocks
// of 44 bytes (to 4244), two pen records of 14 bytes (to 4272).
fixtures::QvfFile vu3()
{
    auto f = typical::qvf();
    f.code = "VU3 ";
    f.commentBlocks = {QByteArray(44, '\x01'), QByteArray(44, '\x02')};
    f.penRecords = {QByteArray(14, '\x11'), QByteArray(14, '\x00')};
    return f;
}

// Gives a copy of the bytes with the low width bytes of value written at pos, least significant
// first: 373 at 8 puts 75 01 00 00 there. The written range must lie inside the bytes, and width
// is at most 4, since a wider shift of a 32-bit value is undefined.
QByteArray patched(QByteArray bytes, int64_t pos, uint32_t value, int width = 4)
{
    for (int k = 0; k < width; ++k)
        bytes[qsizetype(pos + k)] = char(value >> (8 * k));
    return bytes;
}

class QvDamagedFile : public ::testing::Test {
protected:
    // The channel table of the slot outlives a test, so it is reset on both sides; decodeAll
    // itself does not reset it between the cases of one test.
    void SetUp() override { ChannelTableReset(kSlot); }
    void TearDown() override { ChannelTableReset(kSlot); }
    fixtures::ScopedLanguageIndex m_language{1};
};

TEST_F(QvDamagedFile, CutsAtEveryBoundary)
{
    const QByteArray whole = vu3().build();
    // The cut positions below count on this size: 4096 + 60 sample bytes + 88 comment bytes + 28
    // pen bytes.
    ASSERT_EQ(whole.size(), 4272);
    struct Case {
        const char* name;
        qsizetype length;
        bool refused;
        int32_t comments, penRecords;
    };
    // Cuts below 4156 are refused, because the samples must be there whole. Beyond it the file is
    // taken with the comments and pen records that fit: 4210 ends 10 bytes into the second block,
    // leaving one comment, and 4271 is one byte short of the second pen record, leaving one.
    const Case cases[] = {
        {"empty file", 0, true, 0, 0},
        {"inside the header code", 3, true, 0, 0},
        {"before the data offset", 4, true, 0, 0},
        {"before the channel count", 8, true, 0, 0},
        {"before the data type", 12, true, 0, 0},
        {"before the record size", 16, true, 0, 0},
        {"before the sample count", 20, true, 0, 0},
        {"before the comment size", 24, true, 0, 0},
        {"before the comment count", 28, true, 0, 0},
        {"before the start", 32, true, 0, 0},
        {"before the tenths", 36, true, 0, 0},
        {"before the interval", 40, true, 0, 0},
        {"inside the interval", 43, true, 0, 0},
        {"after the fixed fields", 44, true, 0, 0},
        {"inside the tag table", 100 + 16 + 5, true, 0, 0},
        {"inside the unit table", 996 + 9, true, 0, 0},
        {"inside the channel entries", 1500 + 20, true, 0, 0},
        {"inside the decimals table", 2397, true, 0, 0},
        {"inside the device key", 2510, true, 0, 0},
        {"inside the pen fields", 2530, true, 0, 0},
        {"at the data offset", 4096, true, 0, 0},
        {"inside the first sample", 4098, true, 0, 0},
        {"inside the last record", 4156 - 1, true, 0, 0},
        {"after the samples", 4156, false, 0, 0},
        {"inside the second comment", 4200 + 10, false, 1, 0},
        {"after the comments", 4244, false, 2, 0},
        {"inside the second pen record", 4258 + 13, false, 2, 1},
        {"whole file", 4272, false, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = decodeAll(whole.left(c.length));
        EXPECT_EQ(d.refused, c.refused);
        EXPECT_EQ(d.refusal, c.refused ? QvRefusal::Layout : QvRefusal::None);
        EXPECT_EQ(d.samples, c.refused ? 0 : 5);
        EXPECT_EQ(d.rows, c.refused ? 0 : 5);
        EXPECT_EQ(d.comments, c.comments);
        EXPECT_EQ(d.penRecords, c.penRecords);
    }
}

TEST_F(QvDamagedFile, CountsAndOffsetsBeyondTheFile)
{
    const QByteArray whole = vu3().build();
    struct Case {
        const char* name;
        int64_t pos;
        uint32_t value;
        int width;
        bool refused;
        int32_t samples, comments, penRecords;
    };
    // Fifteen samples of 12 bytes need 180 bytes, to 4276, four more than the file has; nine
    // channels give the same sum. Too many comments or pen records are limited to what fits and do
    // not refuse the file. Pen records are sought behind the declared comment blocks, so a huge
    // comment count or size leaves none to read, while blocks of 11 bytes still leave two.
    const Case cases[] = {
        {"samples past the end of the file", 20, 15, 4, true, 0, 0, 0},
        {"largest signed sample count", 20, 0x7FFFFFFF, 4, true, 0, 0, 0},
        {"sample count beyond 31 bits", 20, 0x80000000, 4, true, 0, 0, 0},
        {"channels whose records run past the end", 8, 9, 4, true, 0, 0, 0},
        {"more channels than a window has", 8, 373, 4, true, 0, 0, 0},
        {"channel count of all ones", 8, 0xFFFFFFFF, 4, true, 0, 0, 0},
        {"data offset past the end", 4, 4273, 4, true, 0, 0, 0},
        {"data offset beyond 31 bits", 4, 0xFFFFFFF0, 4, true, 0, 0, 0},
        {"record size beyond 31 bits", 16, 0x80000000, 4, true, 0, 0, 0},
        {"interval whose milliseconds overflow", 40, 0x7FFFFFFF, 4, true, 0, 0, 0},
        {"largest comment count", 28, 0x7FFFFFFF, 4, false, 5, 2, 0},
        {"comment block size past the end", 24, 0x7FFFFFFF, 4, false, 5, 0, 0},
        {"comment block too small for its fields", 24, 11, 4, false, 5, 0, 2},
        {"largest pen record count", 2530, 0xFFFF, 2, false, 5, 2, 2},
        {"pen records of another size", 2528, 15, 2, false, 5, 2, 0},
        {"record size past the end", 16, 0x7FFFFFFF, 4, false, 5, 0, 0},
        {"decimals outside their range", 2396, 7, 1, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = decodeAll(patched(whole, c.pos, c.value, c.width));
        EXPECT_EQ(d.refused, c.refused);
        EXPECT_EQ(d.samples, c.samples);
        EXPECT_EQ(d.comments, c.comments);
        EXPECT_EQ(d.penRecords, c.penRecords);
    }
    // No channels at all is a refusal of its own, with the header still read.
    QvRefusal refusal;
    const auto none = ReadQvHeader(HeaderFields(patched(whole, 8, 0)), refusal);
    EXPECT_EQ(refusal, QvRefusal::NoChannels);
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->intervalMs, 1000);
}

TEST_F(QvDamagedFile, EveryLengthOfAMinMaxFileIsReadOrRefusedWhole)
{
    // Pairs of six bytes per channel; every cut from the empty file to the whole one.
    auto f = vu3();
    f.dataType = 4;
    for (auto& record : f.samples)
        for (auto& v : record)
            v.maxCode = int16_t(v.code + 1);
    const QByteArray whole = f.build();
    // Six bytes per channel instead of four move the end of the samples from 4156 to 4186. Shorter
    // files are refused; from there on the five rows come out, however the comments and pen
    // records behind them are cut.
    const qsizetype samplesEnd = 4096 + 5 * 3 * 6;
    for (qsizetype length = 0; length <= whole.size(); ++length) {
        const Decoded d = decodeAll(whole.left(length));
        ASSERT_EQ(d.refused, length < samplesEnd) << length;
        if (!d.refused) {
            ASSERT_EQ(d.rows, 5) << length;
        }
    }
}

} // namespace
