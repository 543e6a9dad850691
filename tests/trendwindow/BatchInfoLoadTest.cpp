// The batch information the binary loader takes from QV files: only the models that record it,
// found after the comment blocks and pen records, the last such file of a set deciding, and files
// whose batch area is cut short or lies past their end.
#include "LoaderTestSupport.h"

#include <QAction>
#include <gtest/gtest.h>

namespace {

constexpr int16_t kSlot = 6;
constexpr uint32_t kStart = 447330030;

using Texts = std::vector<std::pair<QByteArray, QByteArray>>;

// One channel, three samples a second apart from `start`, one comment block, one pen record,
// then the batch header and batch texts.
fixtures::QvfFile batchFile(const char* code, uint32_t start, const QByteArray& name, const Texts& texts)
{
    fixtures::QvfFile f;
    f.code = code;
    f.start = start;
    f.channels = {{.tag = "T1"}};
    f.samples = {{{.code = 1}}, {{.code = 2}}, {{.code = 3}}};
    f.commentBlocks = {fixtures::qvfCommentBlock(44, start, 0, "NOTE", 1)};
    f.penRecords = {fixtures::qvfPenRecord(start, 0, 1, 0x00, 0, 0)};
    f.batchHeader = fixtures::qvfBatchHeader(name, "LOT", uint8_t(texts.size()));
    f.tail = fixtures::qvfBatchTexts(texts);
    return f;
}

const Texts kTwo = {{"TITLE1", "CONTENT1"}, {"TITLE2", "CONTENT2"}};

class BatchInfoLoad : public LoaderWindowTest {
protected:
    BatchInfoLoad() : LoaderWindowTest(kSlot) {}

    // The window's batch texts as "title=content" lines.
    QStringList shownTexts() const
    {
        QStringList lines;
        for (int i = 0; i < window.batchInfo().BatchTextCount(); ++i)
            lines << window.batchInfo().GetBatchTextTitle(i) + u'=' + window.batchInfo().GetBatchTextContext(i);
        return lines;
    }

    fixtures::ScopedLanguageIndex language{1};
};

TEST_F(BatchInfoLoad, OnlyTheModelsThatRecordIt)
{
    struct Case {
        const char* code;
        bool batch;
    };
    // Each load starts without the batch information of the load before.
    const Case cases[] = {{"VU3 ", true}, {"QV1 ", false}, {"Q2S ", true}, {"QV2 ", false}, {"Q3S ", true}, {"QX9 ", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_EQ(load({batchFile(c.code, kStart, "BATCH", kTwo)}), LoadResult::Loaded);
        EXPECT_EQ(window.hasBatchInfo(), c.batch);
        EXPECT_EQ(window.ToolbarButton(1, 13)->isVisible(), c.batch) << "the batch information button";
        EXPECT_EQ(window.batchInfo().HasBatchInfo(), c.batch);
        EXPECT_EQ(window.batchInfo().BatchName(), c.batch ? QStringLiteral("BATCH") : QString());
        EXPECT_EQ(window.batchInfo().LotNumber(), c.batch ? QStringLiteral("LOT") : QString());
        const QStringList texts = c.batch ? QStringList{"TITLE1=CONTENT1", "TITLE2=CONTENT2"} : QStringList{};
        EXPECT_EQ(shownTexts(), texts);
    }
}

TEST_F(BatchInfoLoad, TheLastFileOfASetThatRecordsItDecides)
{
    struct Case {
        const char* name;
        std::vector<fixtures::QvfFile> files;
        bool batch;
        QString batchName;
    };
    const Case cases[] = {
        {"texts, then none", {batchFile("VU3 ", kStart, "FIRST", kTwo), batchFile("VU3 ", kStart + 3, "SECOND", {})},
         false, QStringLiteral("SECOND")},
        {"none, then texts", {batchFile("VU3 ", kStart, "FIRST", {}), batchFile("VU3 ", kStart + 3, "SECOND", kTwo)},
         true, QStringLiteral("SECOND")},
        {"texts, then a model without", {batchFile("Q3S ", kStart, "FIRST", kTwo), batchFile("QV2 ", kStart + 3, "SECOND", {})},
         true, QStringLiteral("FIRST")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(load(c.files), LoadResult::Loaded);
        EXPECT_EQ(window.hasBatchInfo(), c.batch);
        EXPECT_EQ(window.batchInfo().BatchName(), c.batchName);
    }
}

TEST_F(BatchInfoLoad, BatchAreasCutShortOrPastTheEnd)
{
    const QByteArray whole = batchFile("VU3 ", kStart, "BATCH", kTwo).build();
    // The header counts 100 pen records; one is there, and the file ends inside the batch texts
    // that follow it.
    QByteArray morePens = batchFile("VU3 ", kStart, "BATCH", {{"TITLE1", "CONTENT1"}, {"TITLE2", "SIXTEEN-LETTERS!"}}).build();
    morePens[2530] = 100;
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList texts;
    };
    const Case cases[] = {
        {"whole file", whole, {"TITLE1=CONTENT1", "TITLE2=CONTENT2"}},
        {"cut inside the last content", whole.left(whole.size() - 16 + 3), {"TITLE1=CONTENT1", "TITLE2=CON"}},
        {"cut after the titles", whole.left(whole.size() - 32), {"TITLE1=", "TITLE2="}},
        {"texts past the end", whole.left(whole.size() - 64), {"=", "="}},
        // The texts lie where the declared pen records end, past the end of this file.
        {"more pen records declared than present", morePens, {"=", "="}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(loadBytes({c.bytes}), LoadResult::Loaded);
        EXPECT_TRUE(window.hasBatchInfo());
        EXPECT_EQ(window.batchInfo().BatchName(), QStringLiteral("BATCH"));
        EXPECT_EQ(shownTexts(), c.texts);
    }

    // A load that is refused leaves the window without batch information.
    auto noChannels = batchFile("VU3 ", kStart + 3, "OTHER", kTwo);
    noChannels.channelCountField = 0;
    EXPECT_EQ(load({batchFile("VU3 ", kStart, "BATCH", kTwo), noChannels}), LoadResult::Refused);
    EXPECT_FALSE(window.hasBatchInfo());
    EXPECT_FALSE(window.batchInfo().HasBatchInfo());
}

} // namespace
