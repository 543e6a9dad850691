// The batch information of a "VU3" recording: the batch window opened by the trend window's
// batch command (texts, refill, always on top, printing), the German batch band, the printed
// batch page with its geometry, and the window after an analysis-archive round trip.
#include "workspace/UnreadableFiles.h"
#include "PrintTestSupport.h"

#include "trendwindow/LoaderTestSupport.h"

#include "fixtures/CsvFiles.h"
#include "fixtures/DropFiles.h"
#include "fixtures/TextsWhole.h"
#include "foundation/Language.h"
#include "foundation/SmallModules.h"
#include "platform/grid/Grid.h"
#include "trendwindow/BatchPage.h"
#include "printing/frmBatchInfo.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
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

// The window's caption, menu and grid speak the user's language: texts of the language table,
// and no header letters or row numbers of the grid beside the headings of rows 1 and 3.
TEST_F(BatchWindow, CaptionMenuAndHeadingsInTheUsersLanguage)
{
    ASSERT_EQ(load({batchRecording("BATCH-7", texts(3))}), LoadResult::Loaded);
    const struct {
        int16_t language;
        const char* tag;
    } cases[] = {{0, "ja"}, {1, "en"}, {7, "de"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        fixtures::ScopedLanguageIndex language{c.language};
        delete window.satellites().batchInfo.data(); // made anew in the language now chosen
        frmBatchInfo* batch = openBatchWindow(window);
        ASSERT_NE(batch, nullptr);
        const QString tag = QString::fromLatin1(c.tag) + u':';
        EXPECT_EQ(batch->windowTitle(), tag + QStringLiteral("420"));
        ASSERT_EQ(batch->menuBar->actions().size(), 1);
        QAction* display = batch->menuBar->actions().first();
        EXPECT_EQ(display->text(), MenuCaption(tag + QStringLiteral("19"), u'D'));
        ASSERT_NE(display->menu(), nullptr);
        EXPECT_EQ(display->menu()->actions().value(0), batch->mnuTopMost);
        EXPECT_EQ(batch->mnuTopMost->text(), tag + QStringLiteral("20"));
        EXPECT_EQ(batch->spdBatchInfo->text(2, 1), tag + QStringLiteral("421"));
        EXPECT_FALSE(batch->spdBatchInfo->colHeadersShown()) << "no column letters";
        EXPECT_FALSE(batch->spdBatchInfo->rowHeadersShown()) << "no row numbers beside column 1's";
        // The window is as wide as its grid's cells, so no empty area stands beside them.
        int cells = 0;
        for (int col = 1; col <= 3; ++col)
            cells += batch->spdBatchInfo->colWidthToPixels(batch->spdBatchInfo->colWidth(col));
        EXPECT_NEAR(batch->spdBatchInfo->width(), cells, 8);
        batch->close();
    }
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
    // In a window narrower than the band, the band starts at the left edge (its heading in view).
    const QWidget* band = window.findChild<QWidget*>(QStringLiteral("PicBatch"));
    ASSERT_NE(band, nullptr);
    EXPECT_GT(band->width(), 1000 - 1) << "the band is wider than this window";
    EXPECT_EQ(band->x(), 0);
    // The page is drawn on the band once it is placed, without waiting for a command.
    const QLabel* bandLabel = qobject_cast<const QLabel*>(band);
    ASSERT_NE(bandLabel, nullptr);
    const QImage drawn = bandLabel->pixmap().toImage();
    ASSERT_EQ(drawn.size(), band->size());
    int dark = 0;
    for (int y = 0; y < drawn.height(); y += 2)
        for (int x = 0; x < drawn.width(); x += 2)
            dark += qGray(drawn.pixel(x, y)) < 128;
    EXPECT_GT(dark, 100) << "the band holds the page's lines and texts";
    // The user's printer: A4, portrait.
    ASSERT_TRUE(platform::setCurrentPaperCode(9));
    ASSERT_TRUE(platform::setCurrentOrientation(1));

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
    // Neither the page on paper nor the band, drawn again after every command, changes the printer.
    window.resize(900, 650);
    window.Form_Resize();
    frmBatchInfo* batch = openBatchWindow(window); // a command: the band is drawn after it
    ASSERT_NE(batch, nullptr);
    batch->close();
    EXPECT_EQ(platform::currentPaperCode(), 9);
    EXPECT_EQ(platform::currentOrientation(), 1);
}

// The rows of data-file properties a loaded recording gives its batch page end with the user
// logged on, the same name the page prints as its creator.
TEST_F(BatchWindow, PropertyRowsEndWithTheLoginUser)
{
    fixtures::ScopedLanguageIndex german{7};
    ASSERT_EQ(load({batchRecording("BATCH-7", texts(3))}), LoadResult::Loaded);
    const clsDetailCollection rows = frmScrollTime::BuildDetailCollection(window.dataFileProperty());
    ASSERT_EQ(rows.Count(), 9);
    EXPECT_EQ(rows.Item(8).Header, QStringLiteral("File name"));
    EXPECT_EQ(rows.Item(9).Header, QStringLiteral("PC login information"));
    EXPECT_FALSE(rows.Item(9).Content.isEmpty());
    EXPECT_EQ(rows.Item(9).Content, Environment::UserName());

    QImage page(2400, 600, QImage::Format_RGB32);
    clsBatchUtil util;
    util.Initialize(page, window.batchInfo(), rows);
    util.DrawWaku(QStringLiteral("Kiln 3"), false);
    util.DrawData(rows.Item(8).Content);
    EXPECT_EQ(util.CellText(0, 0), QStringLiteral("Created by:") + rows.Item(9).Content);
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
    // The message names the archive and the part reset.
    EXPECT_EQ(messages.shown()[0].text,
              NamedRefusal(GetLangText(590), {archivePath}, GetLangText(420)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_FALSE(GetLangText(590).isEmpty()) << GetLangText(421).toStdString();
}

// A CSV or WZM file loaded over a recording with batch texts (by a drop on the window) leaves no
// trace of that batch: no batch button, no German band (so no printed batch page), no open batch
// window, no data-file properties.
TEST_F(BatchWindow, ACsvOrWzmLoadForgetsTheBatchOfTheDataBefore)
{
    fixtures::ScopedLanguageIndex german{7};
    fixtures::WzmFile wzm;
    wzm.channels = {{"TAG1", "mm", 0, 1000, 1}};
    wzm.addRecords(QDateTime(QDate(2014, 3, 5), QTime(10, 20, 30)), 1, 5, [](int k, int) { return float(k); });
    struct Case {
        const char* name;
        QString file;
    };
    const Case cases[] = {
        {"CSV", folder.write(QStringLiteral("plain.csv"), fixtures::numericCsv(2, 5).build())},
        {"WZM", folder.write(QStringLiteral("R1.WZM"), wzm.build())},
    };
    window.resize(1000, 700);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(load({batchRecording("BATCH-7", texts(3))}), LoadResult::Loaded);
        window.Form_Resize();
        ASSERT_GT(window.batchBandHeight(), 0);
        frmBatchInfo* batch = openBatchWindow(window);
        ASSERT_NE(batch, nullptr);
        ASSERT_TRUE(batch->isVisible());

        EXPECT_TRUE(fixtures::DropFiles(window, {c.file}));
        EXPECT_EQ(Slot(kSlot).gDataCount, 5) << "the dropped file is shown";
        EXPECT_FALSE(window.ToolbarButton(1, 13)->isVisible()) << "the batch information button";
        EXPECT_FALSE(window.hasBatchInfo());
        EXPECT_FALSE(window.batchInfo().HasBatchInfo());
        EXPECT_EQ(window.batchInfo().BatchName(), QString());
        EXPECT_FALSE(window.dataFileProperty().has_value());
        window.Form_Resize();
        EXPECT_EQ(window.batchBandHeight(), 0) << "the German band and the printed batch page";
        EXPECT_FALSE(batch->isVisible()) << "the batch window of the data before";
    }
}

} // namespace
