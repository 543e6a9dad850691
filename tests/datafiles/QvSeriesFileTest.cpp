/*
 * Checks the QVF reader on small files built in memory: header values per model code, sample
 * texts, comment rows, pen strokes and file properties. The sample tests go through decode, which
 * reads the header, sets the column forms for the channel slot and then writes the table; that
 * order is needed, as the samples are written with those forms. The slot is shared state and is
 * reset around each test. Table rows and columns count from 1, with alarm cells in odd columns and
 * values in even ones.
 */
#include "TypicalFiles.h"
#include "datafiles/TrendSlot.h"
#include "datafiles/QvSeriesFile.h"
#include "datafiles/SampleCodes.h"
#include "datafiles/Sec2000.h"
#include "datafiles/WindowTables.h"
#include "datafiles/clsStorage.h"
#include "foundation/Language.h"

#include <gtest/gtest.h>

using namespace datafiles;

namespace {

constexpr int kSlot = 4;

QString cell(const clsStorage& t, int col, int row)
{
    QString text;
    t.GetText(col, row, text);
    return text;
}

QvHeader header(const HeaderFields& f)
{
    QvRefusal refusal;
    const auto h = ReadQvHeader(f, refusal);
    EXPECT_TRUE(h.has_value());
    EXPECT_EQ(refusal, QvRefusal::None);
    // EXPECT lets the test go on, so a missing header is replaced by a default one and the empty
    // optional is never read.
    return h.value_or(QvHeader{});
}

// Decodes the whole file into a fresh table from row first + 1 and column pair offset + 1.
clsStorage decode(const fixtures::QvfFile& qvf, int32_t first = 0, int32_t offset = 0)
{
    const HeaderFields f(qvf.build());
    const QvHeader h = header(f);
    QvColumnForms forms;
    QvColumnFormsSet(f, h, kSlot, offset, forms);
    clsStorage t;
    // Makes room for what lies before the start as well: first 2 and offset 1 with three samples
    // and three columns give 5 rows and 8 columns.
    t.setMaxRows(first + h.sampleCount);
    t.setMaxCols(2 * (offset + h.columnCount()));
    QvSamplesToTable(f, h, forms, t, first, offset, {});
    return t;
}

class QvSeriesFile : public ::testing::Test {
protected:
    void SetUp() override { ChannelTableReset(kSlot); }
    void TearDown() override { ChannelTableReset(kSlot); }
    fixtures::ScopedLanguageIndex m_language{1};
};

TEST_F(QvSeriesFile, HeaderGivesTheWindowValuesAndModelTables)
{
    struct Case {
        const char* code;
        int tag, entry, batch;
        bool pen;
    };
    // The code picks one of two layouts, and an unknown one such as ABC is read like QV1. Each
    // file holds one pen record, so a count of 0 shows that the model's records are passed over.
    const Case cases[] = {
        {"QV1 ", 88, 1188, 2048, false}, {"QV2 ", 88, 1188, 2048, false}, {"Q2S ", 88, 1188, 2048, true},
        {"VU3 ", 100, 1500, 2576, true}, {"Q3S ", 100, 1500, 2576, true}, {"ABC ", 88, 1188, 2048, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto qvf = typical::qvf();
        qvf.code = c.code;
        qvf.penRecords = {fixtures::qvfPenRecord(1, 2, 3, 0, 0, 0)};
        const HeaderFields f(qvf.build());
        const QvHeader h = header(f);
        EXPECT_EQ(h.tables.tag, c.tag);
        EXPECT_EQ(h.tables.color, c.entry);
        EXPECT_EQ(h.batchHeader, c.batch);
        EXPECT_EQ(h.penCount, c.pen ? 1 : 0); // only these models carry pen records
        EXPECT_EQ(h.channelCount, 3);
        EXPECT_EQ(h.sampleCount, 5);
        EXPECT_EQ(h.startSec2000, typical::kStart);
        EXPECT_EQ(h.startMsec, 700);
        EXPECT_EQ(h.intervalMs, 1000);
        EXPECT_EQ(h.deviceKey, QStringLiteral("DEVICE-1"));
    }
}

TEST_F(QvSeriesFile, SamplesBecomeValueAndAlarmTexts)
{
    fixtures::QvfFile qvf;
    qvf.channels = {{.decimals = 0}, {.exponentForm = 1, .decimals = 1}, {.exponentForm = 1, .decimals = 0}};
    // Exponent codes hold the mantissa from bit 5 up, the sign of the exponent in bit 4 and its
    // size in bits 0 to 3. The decimals of the channel apply to the mantissa: 123 with one decimal
    // is 12.3, and exponent -2 makes it 0.123.
    const uint16_t small = uint16_t(123 << 5 | 0x10 | 2); // 123 / 10 / 10^2
    const uint16_t huge = uint16_t(500 << 5 | 9);         // 5E+11: twelve digits in plain form
    const uint16_t burn = uint16_t(1020 << 5);
    // Each half of an alarm byte gives one digit, the low half first, and the expected digits
    // equal the half shifted right by one: 0x13 gives 1 and 0, 0xB1 in the second byte gives 0 and
    // 5, hence 1000 and 0005.
    qvf.samples = {
        {{.code = 1234, .alarm12 = 0x13, .alarm34 = 0x00}, {.code = int16_t(small)}, {.code = int16_t(huge)}},
        {{.code = 32764}, {.code = int16_t(burn)}, {.code = 0}},
        {{.code = 32762, .alarm34 = 0xB1}, {.code = -32768}, {.code = 0}},
    };
    const clsStorage t = decode(qvf, 2, 1);
    EXPECT_EQ(t.MaxRows(), 5);
    EXPECT_EQ(cell(t, 3, 3), QStringLiteral("1000"));
    EXPECT_EQ(cell(t, 4, 3), QStringLiteral("1234"));
    EXPECT_EQ(cell(t, 6, 3), vb::CStr(0.123));
    EXPECT_EQ(cell(t, 8, 3), QStringLiteral("5E+11")); // written in a form that fits the cell
    EXPECT_EQ(cell(t, 4, 4), status::CalErr);
    EXPECT_EQ(cell(t, 6, 4), status::Burn);
    EXPECT_EQ(cell(t, 4, 5), QString()); // eight blanks
    EXPECT_EQ(cell(t, 3, 5), QStringLiteral("0005"));
    EXPECT_EQ(cell(t, 1, 3), QString()); // columns before the offset untouched
    // The header entries are shifted by the offset too, so entry 2 is channel 1. The plain channel
    // gets 0, exponent form with one decimal 2 and with none 1.
    EXPECT_EQ(Slot(kSlot).gFileHeader[2].FormatKind, 0);
    EXPECT_EQ(Slot(kSlot).gFileHeader[3].FormatKind, 2);
    EXPECT_EQ(Slot(kSlot).gFileHeader[4].FormatKind, 1);
}

TEST_F(QvSeriesFile, MinimumAndMaximumGiveTwoColumnsWithOneAlarm)
{
    fixtures::QvfFile qvf;
    qvf.dataType = 4;
    qvf.channels = {{}, {}, {}};
    // One alarm serves both columns of a channel: 0x03 shows as 1000 beside the minimum and beside
    // the maximum. Three channels make six column pairs, so 12 columns.
    qvf.samples = {{{.code = 1, .maxCode = 2, .alarm12 = 0x03}, {.code = 3, .maxCode = 4}, {.code = 5, .maxCode = -32767}}};
    const clsStorage t = decode(qvf);
    EXPECT_EQ(t.MaxCols(), 12);
    const char* values[] = {"1", "2", "3", "4", "5", "UNDER"};
    for (int c = 1; c <= 6; ++c)
        EXPECT_EQ(cell(t, 2 * c, 1), QString::fromLatin1(values[c - 1])) << c;
    EXPECT_EQ(cell(t, 1, 1), QStringLiteral("1000"));
    EXPECT_EQ(cell(t, 3, 1), QStringLiteral("1000"));
}

TEST_F(QvSeriesFile, DecimalsOutsideTheirRangeAreRefused)
{
    fixtures::QvfFile qvf;
    qvf.channels = {{.exponentForm = 1, .decimals = 4}};
    const HeaderFields f(qvf.build());
    QvColumnForms forms;
    EXPECT_THROW(QvColumnFormsSet(f, header(f), kSlot, 0, forms), vb::Error);
}

TEST_F(QvSeriesFile, CommentsAppendRows)
{
    auto qvf = typical::qvf();
    for (uint32_t k = 0; k < 2; ++k)
        qvf.commentBlocks.push_back(
            fixtures::qvfCommentBlock(44, uint32_t(typical::kStart + 60 * k), 3, k == 0 ? "first" : "second", 7));
    const HeaderFields f(qvf.build());
    TextTable table;
    // 500 rows exist but one is in use, as the last argument of the call says, so the new rows
    // must start at 2, not 501. The returned count includes the row already there.
    table.setRowCount(500);
    table.setCell(1, 3, QStringLiteral("earlier"));
    const int used = QvCommentsToTable(f, header(f), table, 1);
    EXPECT_EQ(used, 3);
    EXPECT_EQ(table.cell(1, 3), QStringLiteral("earlier"));
    EXPECT_EQ(table.cell(2, 1), vb::StoredDateText(Sec2000ToDate(typical::kStart))); // the same in every session
    EXPECT_EQ(table.cell(2, 2), QStringLiteral("300"));
    EXPECT_EQ(table.cell(2, 3), QStringLiteral("first"));
    EXPECT_EQ(table.cell(3, 3), QStringLiteral("second"));
    EXPECT_EQ(table.cell(3, 4), QStringLiteral("7"));
}

TEST_F(QvSeriesFile, PenRecordsBecomeStrokes)
{
    auto qvf = typical::qvf();
    qvf.code = "VU3 ";
    // The first field is read as signed, so uint32_t(-7) comes back as -7. The second point ends
    // its stroke; the third is a stroke by itself and leaves an empty one open behind it, hence
    // three strokes. 0x21 holds colour 1 in its low half and width 2 in its high half.
    qvf.penRecords = {
        fixtures::qvfPenRecord(uint32_t(typical::kStart), 5, 100, 0x10 | 0x40 | 3, 0x21, 9), // continues; pen kind 1
        fixtures::qvfPenRecord(uint32_t(-7), 8, 200, 0x00, 0x32, 0),                        // ends the stroke
        fixtures::qvfPenRecord(uint32_t(typical::kStart), 0, 300, 0x00, 0x00, 0),
    };
    const HeaderFields f(qvf.build());
    PenData pen;
    // The call fills Files[2], so the vector has to grow from one element to three.
    pen.Files.resize(1);
    int16_t kind = -1;
    QvPenRecordsToData(f, header(f), 2, 2, pen, &kind);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(pen.HasPenData, -1);
    EXPECT_EQ(pen.PenRecordCount, 3);
    EXPECT_EQ(pen.FileCount, 2);
    ASSERT_EQ(pen.Files.size(), 3u);
    const auto& strokes = pen.Files[2].Strokes;
    ASSERT_EQ(strokes.size(), 3u);
    ASSERT_EQ(strokes[0].Points.size(), 2u);
    EXPECT_EQ(strokes[0].Points[0].PosText2, QStringLiteral("500"));
    EXPECT_EQ(strokes[0].Points[0].PenCode, 3);
    EXPECT_EQ(strokes[0].Points[0].StrokeMode, 1);
    EXPECT_EQ(strokes[0].Points[0].ColorCode, 1);
    EXPECT_EQ(strokes[0].Points[0].PenWidth, 2);
    EXPECT_EQ(strokes[0].Points[0].ExtraText, QStringLiteral("9"));
    EXPECT_EQ(strokes[0].Points[1].PosText1, QStringLiteral("-7"));
    EXPECT_EQ(strokes[0].Points[1].ValueText, QStringLiteral("200"));
    EXPECT_EQ(strokes[1].Points.size(), 1u);
    EXPECT_TRUE(strokes[2].Points.empty());

    // The QV1 model carries no strokes whatever its count says.
    qvf.code = "QV1 ";
    const HeaderFields old(qvf.build());
    PenData none;
    QvPenRecordsToData(old, header(old), 1, 1, none, nullptr);
    EXPECT_EQ(none, PenData{});
}

TEST_F(QvSeriesFile, FilePropertiesOfTheFirstFile)
{
    auto qvf = typical::qvf();
    // 600 tenths of a second are one minute. Five samples span four intervals, so the end is 4 *
    // 60 seconds after the start.
    qvf.interval = 600;
    const HeaderFields f(qvf.build());
    const DataFileProperty p = QvFileProperty(f, header(f), QStringLiteral("/data/run/A01.QVF"));
    EXPECT_EQ(p.FileName, QStringLiteral("A01.QVF"));
    EXPECT_EQ(p.DataCount, QStringLiteral("5"));
    EXPECT_EQ(p.interval, QStringLiteral("1") + GetLangText(196));
    EXPECT_EQ(p.EndDate, DateTimeText(Sec2000ToDate(typical::kStart + 4 * 60)));
}

} // namespace
