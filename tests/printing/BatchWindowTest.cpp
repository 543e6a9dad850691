// The batch information of a "VU3" recording: the batch window opened by the trend window's
// batch command (texts, refill, always on top, printing), the German batch band, the printed
// batch page with its geometry, and the window after an analysis-archive round trip.
#include "PrintTestSupport.h"

#include "trendwindow/LoaderTestSupport.h"

#include "fixtures/TextsWhole.h"
#include "foundation/Language.h"
#include "platform/grid/Grid.h"
#include "trendwindow/BatchPage.h"
#include "printing/frmBatchInfo.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>
#include <zip.h>

namespace {

constexpr int16_t kSlot = 5;
constexpr int16_t kOtherSlot = 8;

using Texts = std::vector<std::pair<QByteArray, QByteArray>>;

fixtures::QvfFile batchRecording(const QByteArray& name, const Texts& texts)
{
    fixtures::QvfFile f;
    f.code = "VU3 ";
    f.start = 447330030;
    f.channels = {{.tag = "T1"}};
    for (int i = 0; i < 20; ++i)
        f.samples.push_back({{.code = int16_t(100 + i)}});
    f.batchHeader = fixtures::qvfBatchHeader(name, "LOT42", uint8_t(texts.size()));
    f.tail = fixtures::qvfBatchTexts(texts);
    return f;
}

Texts texts(int count)
{
    Texts t;
    for (int i = 1; i <= count; ++i)
        t.emplace_back(QByteArray("TITLE") + QByteArray::number(i), QByteArray("VALUE") + QByteArray::number(i));
    return t;
}

class BatchWindow : public LoaderWindowTest {
protected:
    BatchWindow() : LoaderWindowTest(kSlot) {}
    void SetUp() override
    {
        LoaderWindowTest::SetUp();
        frmScrollTime::setArchiveDialogHook([this](bool) { return archivePath; });
    }
    void TearDown() override
    {
        frmScrollTime::setArchiveDialogHook({});
        Slot(kOtherSlot).gPenData = PenData{};
        datafiles::ChannelTableReset(kOtherSlot);
        LoaderWindowTest::TearDown();
    }
    // The batch window of a trend window, opened by its batch command.
    static frmBatchInfo* openBatchWindow(frmScrollTime& w)
    {
        QAction* command = w.ToolbarButton(1, 13);
        EXPECT_TRUE(command && command->isVisible() && command->isEnabled());
        command->trigger();
        return qobject_cast<frmBatchInfo*>(w.satellites().batchInfo.data());
    }
    static QStringList rows(const platform::Grid& g)
    {
        QStringList out;
        for (int r = 1; r <= g.maxRows(); ++r)
            out << g.text(1, r) + u'|' + g.text(2, r) + u'|' + g.text(3, r);
        return out;
    }

    printtest::PrintEnv env;
    QString archivePath = env.dir.path() + QStringLiteral("/batch.qvb");
};

TEST_F(BatchWindow, ShowsTheTextsAndRefillsFromTheNextRecord)
{
    ASSERT_EQ(load({batchRecording("BATCH-7", texts(12))}), LoadResult::Loaded);
    frmBatchInfo* batch = openBatchWindow(window);
    ASSERT_NE(batch, nullptr);
    EXPECT_TRUE(batch->isVisible());
    const QStringList shown = rows(*batch->spdBatchInfo);
    ASSERT_EQ(shown.size(), 13);
    EXPECT_EQ(shown[0], QStringLiteral("|") + GetLangText(421) + u'|' + GetLangText(422));
    EXPECT_EQ(shown[1], QStringLiteral("|BATCH-7|LOT42"));
    EXPECT_EQ(shown[2], QStringLiteral("|") + GetLangText(118) + u'|' + GetLangText(423));
    EXPECT_EQ(shown[3], QStringLiteral("1|TITLE1|VALUE1"));
    EXPECT_EQ(shown[12], QStringLiteral("10|TITLE10|VALUE10")) << "ten texts at most";

    // A record with fewer texts leaves no texts of the one before.
    ASSERT_EQ(load({batchRecording("SHORT", texts(2))}), LoadResult::Loaded);
    EXPECT_EQ(openBatchWindow(window), batch) << "one window per trend window";
    const QStringList again = rows(*batch->spdBatchInfo);
    EXPECT_EQ(again[1], QStringLiteral("|SHORT|LOT42"));
    EXPECT_EQ(again[4], QStringLiteral("2|TITLE2|VALUE2"));
    EXPECT_EQ(again[5], QStringLiteral("3||"));

    // Always on top is on at first; the menu item switches it.
    EXPECT_TRUE(batch->mnuTopMost->isChecked());
    batch->mnuTopMost->trigger();
    EXPECT_FALSE(batch->mnuTopMost->isChecked());
    batch->close();
}

TEST_F(BatchWindow, PrintsTheGridAfterThePageSetUp)
{
    ASSERT_EQ(load({batchRecording("BATCH-7", texts(3))}), LoadResult::Loaded);
    frmBatchInfo* batch = openBatchWindow(window);
    ASSERT_NE(batch, nullptr);
    bool rangeShown = true;
    bool ok = false;
    ShellDialog::setModalHook([&](ShellDialog& d) {
        auto* setup = dynamic_cast<SPRDprint*>(&d);
        ASSERT_NE(setup, nullptr);
        rangeShown = setup->Frame1->isVisibleTo(setup);
        QTest::mouseClick(ok ? setup->Command1 : setup->Command2, Qt::LeftButton);
    });
    batch->printButton->trigger(); // cancelled
    EXPECT_FALSE(QFile::exists(env.pdf()));
    EXPECT_FALSE(rangeShown);
    ok = true;
    gPrintSettings.FooterRight = QStringLiteral("p. /p");
    batch->printButton->trigger();
    ASSERT_EQ(printtest::pdfPages(env.pdf()), 1);
    const QString text = printtest::pdfText(env.pdf());
    for (const char* s : {"BATCH-7", "LOT42", "TITLE3", "VALUE3", "p. 1"})
        EXPECT_TRUE(text.contains(QLatin1String(s))) << s;
    batch->close();
}

// The window through the batch command in English and German: title, labels and buttons whole.
TEST_F(BatchWindow, ShowsItsTextsWholeInEnglishAndGerman)
{
    ASSERT_EQ(load({batchRecording("BATCH-7", texts(3))}), LoadResult::Loaded);
    for (int16_t language : {int16_t(1), int16_t(7)}) {
        fixtures::ScopedLanguageIndex chosen{language};
        frmBatchInfo* batch = openBatchWindow(window);
        ASSERT_NE(batch, nullptr);
        QApplication::processEvents();
        fixtures::ExpectTextsWhole(*batch, language == 7 ? QStringLiteral("German") : QStringLiteral("English"));
        batch->close();
    }
}

TEST_F(BatchWindow, GermanBandAndPrintedPageGeometry)
{
    fixtures::ScopedLanguageIndex german{7};
    ASSERT_EQ(load({batchRecording("BATCH-7", texts(3))}), LoadResult::Loaded);
    window.resize(1000, 700);
    window.centralWidget()->resize(1000, 660);
    window.Form_Resize();
    EXPECT_GT(window.batchBandHeight(), 0) << "the German band shows the batch page";

    // The page printed on its own: its first text starts 1020.6 twips from the left and
    // 850.5 twips from the top of the printable area.
    clsBatchUtil cells;
    {
        platform::PrintJob job(QStringLiteral("batch"));
        ASSERT_TRUE(job.begin());
        clsBatchUtil util;
        util.Initialize(*job.painter(), window.batchInfo(), frmScrollTime::BuildDetailCollection(window.dataFileProperty()));
        util.DrawWaku(QStringLiteral("Kiln 3"), true);
        util.DrawData(QStringLiteral("/data/plant(1)/F1.QVF"));
        EXPECT_EQ(util.CellText(0, 9), QStringLiteral("Directory:/data/plant"));
        EXPECT_EQ(util.CellText(44, 4), QStringLiteral("Batch name:BATCH-7"));
        EXPECT_EQ(util.CellText(90, 4), QStringLiteral("LOT No:LOT42"));
        EXPECT_EQ(util.CellText(44, 7), QStringLiteral("TITLE3"));
        EXPECT_EQ(util.CellText(67, 7), QStringLiteral("VALUE3"));
        EXPECT_EQ(util.CellText(44, 8), QString()) << "no fourth text";
        EXPECT_TRUE(util.CellText(0, 0).startsWith(QStringLiteral("Created by:")));
        job.end();
    }
    const QString bbox = printtest::run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), env.pdf(), QStringLiteral("-")});
    const qsizetype at = bbox.indexOf(QStringLiteral(">Created"));
    ASSERT_GT(at, 0);
    const QString word = bbox.mid(bbox.lastIndexOf(QStringLiteral("<word"), at), at - bbox.lastIndexOf(QStringLiteral("<word"), at));
    const auto attr = [&](const char* name) {
        const QString key = QString::fromLatin1(name) + QStringLiteral("=\"");
        const qsizetype from = word.indexOf(key) + key.size();
        return word.mid(from, word.indexOf(u'"', from) - from).toDouble();
    };
    EXPECT_NEAR(attr("xMin"), 1020.6 / 20, 1.0);
    EXPECT_NEAR(attr("yMin"), 850.5 / 20, 2.0);
    // Drawing the page leaves the printer on Letter, landscape (outside Japanese).
    EXPECT_EQ(platform::currentPaperCode(), 1);
    EXPECT_EQ(platform::currentOrientation(), 2);
}

TEST_F(BatchWindow, CutsTitlesAndFileNamesToTheirCells)
{
    QString text = QStringLiteral("ABCDEFGHIJKLMNOP");
    EXPECT_EQ(clsBatchUtil::CutToWidth(text, 15), QStringLiteral("ABCDEFGHIJKLMNO"));
    EXPECT_EQ(text, QStringLiteral("P"));
    QImage image(1600, 300, QImage::Format_RGB32);
    clsBatchInfo none;
    clsBatchUtil util;
    util.Initialize(image, none, {});
    util.DrawWaku(QStringLiteral("T"), false);
    const QString name = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd"); // 40 characters
    util.DrawData(name);
    EXPECT_EQ(util.CellText(0, 1), QStringLiteral("File Name:") + name.left(32));
    EXPECT_EQ(util.CellText(0, 2), name.mid(32));
    EXPECT_EQ(util.CellText(0, 9), QStringLiteral("Directory:"));
}

TEST_F(BatchWindow, SurvivesAnArchiveRoundTrip)
{
    ASSERT_EQ(load({batchRecording("BATCH-7", texts(3))}), LoadResult::Loaded);
    ASSERT_TRUE(window.ArchiveSaveLoad(0, QStringLiteral("ignored.qvb")));
    frmScrollTime fresh(kOtherSlot);
    ASSERT_TRUE(fresh.ArchiveSaveLoad(1, archivePath));
    frmBatchInfo* batch = openBatchWindow(fresh);
    ASSERT_NE(batch, nullptr);
    const QStringList shown = rows(*batch->spdBatchInfo);
    EXPECT_EQ(shown[1], QStringLiteral("|BATCH-7|LOT42"));
    EXPECT_EQ(shown[5], QStringLiteral("3|TITLE3|VALUE3"));
    batch->close();
}

// A "BatchInfo.sys" that ends inside its texts: the archive loads with the message of a partly
// read archive and the window holds no batch information.
TEST_F(BatchWindow, DamagedRecordInAnArchiveIsRefused)
{
    ASSERT_EQ(load({batchRecording("BATCH-7", texts(3))}), LoadResult::Loaded);
    ASSERT_TRUE(window.ArchiveSaveLoad(0, QStringLiteral("ignored.qvb")));
    QByteArray record;
    ASSERT_TRUE(EncodeBatchInfo(window.batchInfo().Record(), record));
    const QByteArray cut = record.left(record.size() - 5);
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(archivePath).constData(), 0, &error);
    ASSERT_NE(z, nullptr);
    zip_source_t* source = zip_source_buffer(z, cut.constData(), zip_uint64_t(cut.size()), 0);
    ASSERT_GE(zip_file_add(z, "BatchInfo.sys", source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8), 0);
    ASSERT_EQ(zip_close(z), 0);

    frmScrollTime fresh(kOtherSlot);
    ASSERT_TRUE(fresh.ArchiveSaveLoad(1, archivePath));
    EXPECT_FALSE(fresh.hasBatchInfo());
    EXPECT_FALSE(fresh.batchInfo().HasBatchInfo());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, GetLangText(590));
    EXPECT_FALSE(GetLangText(590).isEmpty()) << GetLangText(421).toStdString();
}

} // namespace
