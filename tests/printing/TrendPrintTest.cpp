// The trend graph's print window reached through the trend window's print command: the page
// printed to PDF (title, header, graph, batch block, footer in their places), pictures of the
// chart saved as BMP and JPEG and read back, the popup that picks the chart, and the picture of
// the graph area in the multi-scale display.
#include "PrintWindowSupport.h"
#include "trendwindow/ScaleModeChoice.h"

#include "platform/chart/Chart.h"
#include "platform/shell/Clipboard.h"
#include "fixtures/LabelDrawing.h"
#include "trendwindow/TrendSession.h"
#include "fixtures/DropFiles.h"
#include "fixtures/Pictures.h"
#include "fixtures/ScopedHook.h"
#include "platform/shell/Shell.h"
#include "printing/frmPrintSet.h"
#include "foundation/Progress.h"
#include "trendwindow/WindowProgress.h"
#include "printing/sumPrev.h"
#include "views/frmMarkerView.h"
#include "platform/grid/Grid.h"
#include "foundation/Language.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QWindow>
#include <QComboBox>
#include <QMouseEvent>
#include <QFile>
#include <QScrollArea>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr int16_t kSlot = 4;
using printtest::recording;

class TrendPrint : public printtest::PrintWindowTest {
protected:
    TrendPrint() : PrintWindowTest(kSlot) {}
};

TEST_F(TrendPrint, PagePutsTitleHeaderGraphBatchBlockAndFooterInPlace)
{
    fixtures::ScopedLanguageIndex german{7};
    ASSERT_EQ(load({recording(true)}), LoadResult::Loaded);
    window.resize(1000, 700);
    window.centralWidget()->resize(1000, 660);
    window.Form_Resize();
    ASSERT_GT(window.batchBandHeight(), 0);
    window.trendChart().header().setText(QStringLiteral("  Kiln 3 trend  "));
    gPrintSettings.HeaderLeft = QStringLiteral("HEADLEFT");
    gPrintSettings.HeaderRight = QStringLiteral("HEADRIGHT");
    gPrintSettings.FooterCenter = QStringLiteral("FOOTCENTRE");
    gPrintSettings.FooterFontSize = 24;
    withPrintWindow([](frmPrintSet& print) { QTest::mouseClick(print.Toolbar1->widgetForAction(print.buttons[1]), Qt::LeftButton); });

    ASSERT_EQ(printtest::pdfPages(env.pdf()), 1);
    QStringList lines;
    for (const QString& line : printtest::pdfText(env.pdf()).split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines << line;
    auto lineOf = [&](const QString& text) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(text))
                return i;
        return -1;
    };
    const int title = lineOf(QStringLiteral("Kiln 3 trend"));
    const int header = lineOf(QStringLiteral("HEADLEFT"));
    const int batch = lineOf(QStringLiteral("Batch name:BATCH-7"));
    const int operatorText = lineOf(QStringLiteral("Operator"));
    const int footer = lineOf(QStringLiteral("FOOTCENTRE"));
    ASSERT_GE(title, 0);
    EXPECT_LT(title, header);
    EXPECT_TRUE(lines[header].contains(QStringLiteral("HEADRIGHT")));
    EXPECT_LT(header, batch);
    EXPECT_LT(batch, operatorText);
    EXPECT_LT(operatorText, footer);
    EXPECT_EQ(footer, lines.size() - 1) << "the footer is the last line of the page";
    EXPECT_TRUE(lines.filter(QStringLiteral("LOT No:LOT42")).size() == 1);

    // The graph ends above the footer: at the left edge of the graph (no footer text there)
    // nothing is drawn below the top of the 24-point footer line, 10 mm above the bottom.
    const QImage page = printtest::pdfImage(env.pdf(), 1, 72);
    ASSERT_FALSE(page.isNull());
    const int footerTop = page.height() - 28 - 24;
    int lowest = 0;
    for (int y = 0; y < page.height(); ++y)
        if (qGray(page.pixel(40, y)) < 200)
            lowest = y;
    EXPECT_GT(lowest, page.height() / 2) << "the graph fills the page down to the footer";
    EXPECT_LE(lowest, footerTop);
}

// Top and bottom margins of 150 mm on the A4 landscape page (210 mm high), typed into the page
// set-up that the print window's print button opens: OK refuses them with a message naming the
// page, the dialog stays open and the settings keep what they held; margins of 20 mm are then
// taken and the page is printed with its graph, not the title line alone.
TEST_F(TrendPrint, MarginsThatLeaveNoRoomAreRefusedAtOkNamingThePage)
{
    ASSERT_EQ(load({recording(false)}), LoadResult::Loaded);
    const PrintSettings before = gPrintSettings;
    ASSERT_EQ(before.Orientation, 2);
    ASSERT_EQ(before.PaperIndex, 0);
    fixtures::MessageRecorder messages;
    bool refused = false;
    fixtures::ScopedHook<&ShellDialog::setModalHook> modal([&](ShellDialog& d) {
        if (auto* setup = dynamic_cast<SPRDprint*>(&d)) {
            setup->show();
            const auto typeMargins = [&](const QString& mm) {
                for (const size_t i : {size_t(0), size_t(2)}) {
                    setup->txtMagin[i]->selectAll();
                    QTest::keyClicks(setup->txtMagin[i], mm);
                }
            };
            typeMargins(QStringLiteral("150"));
            QTest::mouseClick(setup->Command1, Qt::LeftButton);
            refused = !setup->unloaded();
            ASSERT_EQ(messages.shown().size(), 1u);
            EXPECT_EQ(messages.shown()[0].text,
                      GetLangText(846) + QStringLiteral("\nA4 (210 x 297 mm), ") + GetLangText(841) + QStringLiteral(": 297 x 210 mm"));
            EXPECT_EQ(setup->SSTab1->currentIndex(), 1) << "the margins in front";
            EXPECT_EQ(gPrintSettings, before);
            typeMargins(QStringLiteral("20"));
            QTest::mouseClick(setup->Command1, Qt::LeftButton);
            EXPECT_TRUE(setup->unloaded());
            return;
        }
        auto* print = dynamic_cast<frmPrintSet*>(&d);
        ASSERT_NE(print, nullptr);
        QTest::mouseClick(print->Toolbar1->widgetForAction(print->buttons[1]), Qt::LeftButton);
    });
    window.ToolbarButton(1, 14)->trigger();
    modal.reset();
    EXPECT_TRUE(refused);
    EXPECT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(gPrintSettings.MarginTop, 1134);
    EXPECT_EQ(gPrintSettings.MarginBottom, 1134);
    ASSERT_EQ(printtest::pdfPages(env.pdf()), 1);
    // The graph fills the page between the margins: drawn at its left edge down past the middle.
    const QImage page = printtest::pdfImage(env.pdf(), 1, 36);
    ASSERT_FALSE(page.isNull());
    int lowest = 0;
    for (int y = 0; y < page.height(); ++y)
        if (qGray(page.pixel(page.width() / 2, y)) < 200)
            lowest = y;
    EXPECT_GT(lowest, page.height() / 2);
}

TEST_F(TrendPrint, SidePanelListPrintsAfterThePageInPortrait)
{
    ASSERT_EQ(load({recording(false)}), LoadResult::Loaded);
    window.resize(1000, 700);
    window.centralWidget()->resize(1000, 660);
    Slot(kSlot).gSidePanelPos = 2;
    Slot(kSlot).gSidePanelList = 1;
    window.Form_Resize();
    QStringList jobs;
    platform::setPdfOutputPath(QString());
    platform::setPdfFileChooser([&] {
        jobs << env.dir.path() + QStringLiteral("/job%1.pdf").arg(jobs.size() + 1);
        return jobs.last();
    });
    withPrintWindow([](frmPrintSet& print) { QTest::mouseClick(print.Toolbar1->widgetForAction(print.buttons[1]), Qt::LeftButton); });
    platform::setPdfFileChooser({});
    ASSERT_EQ(jobs.size(), 2) << "the page, then the list as a job of its own";
    const QSizeF page = printtest::pdfPageSize(jobs[0]);
    const QSizeF list = printtest::pdfPageSize(jobs[1]);
    EXPECT_GT(page.width(), page.height()) << "the page in the settings' landscape";
    EXPECT_LT(list.width(), list.height()) << "the list in portrait";
    EXPECT_EQ(gPrintSettings.Orientation, 2) << "the settings keep their orientation";
    EXPECT_FALSE(printtest::pdfText(jobs[1]).trimmed().isEmpty());
}

TEST_F(TrendPrint, CopyPutsTheChartPictureOnTheClipboard)
{
    ASSERT_EQ(load({recording(false)}), LoadResult::Loaded);
    Slot(kSlot).gSidePanelPos = 0;
    QGuiApplication::clipboard()->clear();
    withPrintWindow([](frmPrintSet& print) {
        QTest::mouseClick(print.Toolbar1->widgetForAction(print.buttons[3]), Qt::LeftButton);
        // The hint of the button under the pointer.
        print.show();
        QWidget* button = print.Toolbar1->widgetForAction(print.buttons[1]);
        QTest::mouseMove(button, button->rect().center());
        QMouseEvent move(QEvent::MouseMove, QPointF(button->rect().center()), button->mapToGlobal(QPointF(button->rect().center())),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(button, &move);
        EXPECT_EQ(print.Label1->text(), GetLangText(386));
    });
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), window.trendChart().toImage().size());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, GetLangText(360));
}

TEST_F(TrendPrint, ACopyTheClipboardRefusesSaysSo)
{
    ASSERT_EQ(load({recording(false)}), LoadResult::Loaded);
    // The clipboard answers as a desktop whose clipboard is taken or gone does.
    struct Refusing {
        int offered = 0;
        Refusing()
        {
            platform::shell::setClipboardHook([this](const QImage&) {
                ++offered;
                return false;
            });
        }
        ~Refusing() { platform::shell::setClipboardHook({}); }
    } clipboard;
    struct Case {
        const char* what;
        int16_t scaleMode; // 2: the captured picture of the multi-scale display
    };
    for (const Case c : {Case{"the chart copies itself", 0}, Case{"the captured picture", 2}}) {
        SCOPED_TRACE(c.what);
        Slot(kSlot).gSidePanelPos = 0;
        Slot(kSlot).gScaleSetting.ScaleMode = c.scaleMode;
        const int offered = clipboard.offered;
        const size_t shown = messages.shown().size();
        withPrintWindow([](frmPrintSet& print) {
            QTest::mouseClick(print.Toolbar1->widgetForAction(print.buttons[3]), Qt::LeftButton);
        });
        EXPECT_EQ(clipboard.offered, offered + 1);
        ASSERT_EQ(messages.shown().size(), shown + 1);
        EXPECT_EQ(messages.shown().back().text, GetLangText(361));
        EXPECT_EQ(messages.shown().back().icon, 2);
    }
}

// The marker view's print buttons: page set-up, preview and print of its sheet.
TEST_F(TrendPrint, MarkerViewPrintsItsSheet)
{
    ASSERT_EQ(load({recording(false)}), LoadResult::Loaded);
    window.ToolbarButton(1, 6)->trigger();
    auto* view = qobject_cast<frmMarkerView*>(window.satellites().markerView.data());
    ASSERT_NE(view, nullptr);
    QToolBar* bar = view->widgets().Toolbar1;
    auto button = [bar](int i) { return bar->actions().value(i - 1); };
    int previewPages = 0;
    ShellDialog::setModalHook([&](ShellDialog& d) {
        if (auto* setup = dynamic_cast<SPRDprint*>(&d)) {
            EXPECT_TRUE(setup->Frame1->isVisibleTo(setup));
            QTest::keyClicks(setup->txtHeader[1], QStringLiteral("Marker values"));
            QTest::mouseClick(setup->Command1, Qt::LeftButton);
        } else if (auto* preview = dynamic_cast<sumPrev*>(&d)) {
            previewPages = preview->pageCount();
            EXPECT_EQ(preview->slot(), kSlot);
            EXPECT_EQ(preview->kind(), 1);
        }
    });
    button(10)->trigger();
    EXPECT_EQ(gPrintSettings.HeaderCenter, QStringLiteral("Marker values"));
    button(11)->trigger();
    EXPECT_GE(previewPages, 1);
    button(12)->trigger();
    ASSERT_EQ(printtest::pdfPages(env.pdf()), previewPages) << "the printout has the preview's pages";
    const QString text = printtest::pdfText(env.pdf());
    EXPECT_TRUE(text.contains(QStringLiteral("Marker values")));
    EXPECT_TRUE(text.contains(QStringLiteral("T2")));
    EXPECT_TRUE(view->widgets().vaSpread1->redraw());
    view->close();
}

// The marker sheet in the program's own texts (the session's language): printed, every column
// header stands whole (each column as wide as its header and values need); the preview shows
// the whole page.
TEST_F(TrendPrint, MarkerSheetColumnsHoldTheirHeadersAndThePreviewShowsTheWholePage)
{
    fixtures::SessionLanguage session(env.program);
    fixtures::QvfFile f = recording(false);
    f.channels = {{.tag = "TAG-1", .unit = "degC"}, {.tag = "TAG-2", .unit = "degC"}};
    ASSERT_EQ(load({f}), LoadResult::Loaded);
    window.session().placeMarker(1, 5);
    window.session().placeMarker(2, 40);
    window.ToolbarButton(1, 6)->trigger();
    auto* view = qobject_cast<frmMarkerView*>(window.satellites().markerView.data());
    ASSERT_NE(view, nullptr);
    QToolBar* bar = view->widgets().Toolbar1;
    auto button = [bar](int i) { return bar->actions().value(i - 1); };
    struct Seen {
        QSize picture, room;
        QSizeF area;
    } seen;
    ShellDialog::setModalHook([&](ShellDialog& d) {
        if (auto* preview = dynamic_cast<sumPrev*>(&d)) {
            preview->show();
            QApplication::processEvents();
            seen = {preview->page->size(), preview->Prev->viewport()->size(), platform::printableSizeTwips()};
            if (!fixtures::picturesFolder().isEmpty())
                fixtures::SessionLanguage::save(*preview, QStringLiteral("marker_preview"));
        }
    });
    button(11)->trigger(); // preview
    ASSERT_FALSE(seen.picture.isEmpty());
    EXPECT_LE(seen.picture.width(), seen.room.width()) << "the whole page across";
    EXPECT_LE(seen.picture.height(), seen.room.height()) << "the whole page down";
    EXPECT_NEAR(double(seen.picture.width()) / seen.picture.height(), seen.area.width() / seen.area.height(), 0.02);
    EXPECT_GT(std::max(double(seen.picture.width()) / seen.room.width(), double(seen.picture.height()) / seen.room.height()),
              0.9)
        << "the page as large as the preview lets it be";

    button(12)->trigger(); // print
    const QString printed = printtest::pdfText(env.pdf()).simplified();
    const platform::Grid& g = *view->widgets().vaSpread1;
    int headers = 0;
    for (int c = 1; c <= g.maxCols(); ++c) {
        if (g.isColHidden(c))
            continue;
        QString header = g.text(c, 0);
        if (header.isEmpty())
            header = g.headerLabel(c, 0);
        header = header.simplified();
        if (header.isEmpty())
            continue;
        ++headers;
        EXPECT_TRUE(printed.contains(header)) << header.toStdString() << "\n" << printed.toStdString();
    }
    EXPECT_GE(headers, 5);
    if (!fixtures::picturesFolder().isEmpty())
        QFile::copy(env.pdf(), QDir(fixtures::picturesFolder()).filePath(QStringLiteral("marker_print.pdf")));
    view->close();
}

TEST_F(TrendPrint, PicturesSaveAsBmpAndJpegAndReopen)
{
    ASSERT_EQ(load({recording(false)}), LoadResult::Loaded);
    QStringList opened;
    platform::shell::setOpenHook([&](const QString& path) {
        opened << path;
        return true;
    });
    const QString bmp = env.dir.path() + QStringLiteral("/graph.Bmp");
    const QString jpg = env.dir.path() + QStringLiteral("/graph.JPG");
    const QString other = env.dir.path() + QStringLiteral("/graph.png");
    QFile old(other);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old picture");
    old.close();
    QStringList names{bmp, jpg, other};
    frmPrintSet::setSaveNameHook([&](const QString& filter) {
        EXPECT_TRUE(filter.contains(QStringLiteral("JPG")));
        return names.takeFirst();
    });
    withPrintWindow([](frmPrintSet& print) {
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(print.Toolbar1->widgetForAction(print.buttons[5]), Qt::LeftButton);
    });
    EXPECT_EQ(QImageReader(bmp).format(), QByteArray("bmp"));
    EXPECT_EQ(QImageReader(jpg).format(), QByteArray("jpeg"));
    EXPECT_FALSE(QImage(bmp).isNull());
    EXPECT_FALSE(QImage(jpg).isNull());
    EXPECT_EQ(QImage(bmp).size(), window.trendChart().toImage().size());
    QFile kept(other);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old picture")) << "a name that is neither BMP nor JPG writes nothing";
    EXPECT_EQ(opened, (QStringList{bmp, jpg}));
    ASSERT_EQ(messages.shown().size(), 3u);
    EXPECT_EQ(messages.shown()[0].text, GetLangText(563));
    EXPECT_TRUE(messages.shown()[2].text.endsWith(GetLangText(562)));
}

TEST_F(TrendPrint, PopupPicksTheChartWhenTheSidePanelShowsTheBarGraph)
{
    ASSERT_EQ(load({recording(false)}), LoadResult::Loaded);
    Slot(kSlot).gSidePanelPos = 2;
    Slot(kSlot).gSidePanelList = 0;
    const QString path = env.dir.path() + QStringLiteral("/bar.bmp");
    frmPrintSet::setSaveNameHook([&](const QString&) { return path; });
    std::vector<int> answers{-1, 1};
    int asked = 0;
    frmPrintSet::setPopupHook([&](QMenu& menu) {
        ++asked;
        EXPECT_EQ(menu.actions().size(), 2);
        const int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    });
    platform::shell::setOpenHook([](const QString&) { return true; });
    withPrintWindow([](frmPrintSet& print) {
        QTest::mouseClick(print.Toolbar1->widgetForAction(print.buttons[5]), Qt::LeftButton);
        EXPECT_EQ(print.imageChoice(), -1);
        QTest::mouseClick(print.Toolbar1->widgetForAction(print.buttons[5]), Qt::LeftButton);
        EXPECT_EQ(print.imageChoice(), 1);
    });
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(QImage(path).size(), window.barGraph().toImage().size());
}

TEST_F(TrendPrint, MultiScaleDisplayUsesThePictureOfTheGraphArea)
{
    ASSERT_EQ(load({recording(false)}), LoadResult::Loaded);
    Slot(kSlot).gScaleSetting.ScaleMode = 2;
    Slot(kSlot).gSidePanelPos = 0;
    window.resize(900, 600);
    window.centralWidget()->resize(900, 560); // a window that is not shown lays nothing out
    window.Form_Resize();
    const QString path = env.dir.path() + QStringLiteral("/capture.jpg");
    frmPrintSet::setSaveNameHook([&](const QString& filter) {
        EXPECT_FALSE(filter.contains(QStringLiteral("JPG")));
        return path;
    });
    platform::shell::setOpenHook([](const QString&) { return true; });
    QSize captured;
    withPrintWindow([&](frmPrintSet& print) {
        EXPECT_TRUE(print.capturedMode());
        captured = print.capturedPicture().size();
        QTest::mouseClick(print.Toolbar1->widgetForAction(print.buttons[5]), Qt::LeftButton);
        QTest::mouseClick(print.Toolbar1->widgetForAction(print.buttons[1]), Qt::LeftButton);
    });
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.read(2), QByteArray("BM")) << "the picture is saved as BMP whatever the name";
    EXPECT_EQ(QImage(path, "bmp").size(), captured);
    EXPECT_EQ(captured.width(), 900);
    EXPECT_LT(captured.height(), 560) << "the toolbars are not in the picture";
    EXPECT_EQ(printtest::pdfPages(env.pdf()), 1);
    Slot(kSlot).gScaleSetting.ScaleMode = 0;
}

// A recording with more comments than one turn of the comment labels' drawing draws (a mark and
// a text each, spread over its samples), and with pen strokes when `pens`.
fixtures::QvfFile commentedRecording(bool pens, int kComments = 42000)
{
    fixtures::QvfFile f = recording(false);
    for (int i = 0; i < kComments; ++i) {
        const int tenth = i * 590 / kComments;
        f.commentBlocks.push_back(fixtures::qvfCommentBlock(44, printtest::kStart + uint32_t(tenth / 10),
                                                            uint32_t(tenth % 10), "Note " + QByteArray::number(i + 1),
                                                            uint32_t(1 + i % 13)));
    }
    if (pens) {
        fixtures::ByteWriter pen;
        pen.u32le(0, printtest::kStart);
        pen.u8(10, 0x40);
        pen.u8(13, 0);
        f.penRecords = {pen.bytes};
    }
    return f;
}

// The print window's picture of the graph area in the multi-scale display (chosen in the channel
// settings) and of a window with pen strokes, taken while the screen still draws the comment
// labels over several turns: its copy and its printed page are those the print window gives once
// the drawing has ended, every label in them.
TEST_F(TrendPrint, APictureTakenWhileTheCommentLabelsAreDrawnHoldsThemAll)
{
    struct Restore {
        ~Restore()
        {
            Slot(kSlot).gScaleSetting.ScaleMode = 0;
            platform::shell::setClipboardHook({});
        }
    } restore;
    QImage copied;
    platform::shell::setClipboardHook([&](const QImage& picture) {
        copied = picture;
        return true;
    });
    platform::chart::Chart& trend = window.trendChart();
    const auto settled = [&] { return fixtures::LabelsSettled(trend); };
    // The print window's copy and page.
    struct Taken {
        QImage copy, page;
    };
    const auto take = [&] {
        copied = QImage();
        QFile::remove(env.pdf());
        withPrintWindow([](frmPrintSet& print) {
            EXPECT_TRUE(print.capturedMode());
            QTest::mouseClick(print.Toolbar1->widgetForAction(print.buttons[3]), Qt::LeftButton);
            QTest::mouseClick(print.Toolbar1->widgetForAction(print.buttons[1]), Qt::LeftButton);
        });
        return Taken{copied, printtest::pdfImage(env.pdf(), 1, 100)};
    };
    const auto widen = [&] { window.resize(window.width() + 1, window.height()); };

    for (const bool pens : {false, true}) {
        SCOPED_TRACE(pens ? "pen data" : "multi-scale");
        Slot(kSlot).gSidePanelPos = 0;
        window.resize(900, 600);
        window.show();
        ASSERT_EQ(load({commentedRecording(pens)}), LoadResult::Loaded);
        if (!pens)
            ChooseScaleMode(window, 2);
        ASSERT_EQ(Slot(kSlot).gScaleSetting.ScaleMode == 2, !pens);
        ASSERT_EQ(Slot(kSlot).gPenData.HasPenData != 0, pens);
        settled();
        std::int64_t before = trend.labelDrawCount();
        widen();
        const std::int64_t whole = settled() - before;

        // A pixel wider, the first turn of the drawing done, and the print window opened.
        before = trend.labelDrawCount();
        widen();
        for (int round = 0; round < 100 && trend.labelDrawCount() == before; ++round)
            QApplication::processEvents();
        ASSERT_GT(trend.labelDrawCount(), before);
        ASSERT_LT(trend.labelDrawCount() - before, whole) << "the labels are drawn in part";
        const Taken early = take();
        settled();
        const Taken late = take();
        ASSERT_FALSE(late.copy.isNull());
        ASSERT_FALSE(late.page.isNull());
        EXPECT_TRUE(early.copy == late.copy) << "the copy";
        EXPECT_TRUE(early.page == late.page) << "the page";
        if (!fixtures::picturesFolder().isEmpty()) {
            const QString name = QStringLiteral("print-labels-%1-%2_%3.png")
                                     .arg(pens ? QStringLiteral("pens") : QStringLiteral("multiscale"));
            const QDir shots(fixtures::picturesFolder());
            early.copy.save(shots.filePath(name.arg(QStringLiteral("copy"), QLocale::system().name())));
            early.page.save(shots.filePath(name.arg(QStringLiteral("page"), QLocale::system().name())));
        }
        if (!pens)
            ChooseScaleMode(window, 0);
    }
}

// What the progress window of the trend window did while a picture was drawn: a watch that, once
// the window shows, checks that the trend window repaints meanwhile and then, with `cancel`, presses
// Cancel as the user does (the click goes through the window system, which holds back a click on
// a window a modal window blocks).
struct ProgressWatch {
    explicit ProgressWatch(QWidget& repainted, bool cancel) : m_repainted(repainted), m_cancel(cancel)
    {
        m_repainted.installEventFilter(&m_paints);
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start();
    }
    bool shown = false;     // the progress window showed
    bool repainted = false; // the trend window was painted while it showed
    bool pressed = false;   // Cancel was pressed
    QImage picture;         // the progress window as Cancel was pressed

private:
    void tick()
    {
        frmProgress* progress = gProgressWin[kSlot - 1];
        if (!progress || !progress->isVisible() || pressed)
            return;
        if (!shown) {
            shown = true;
            m_paintsBefore = m_paints.count;
            m_repainted.update();
            return;
        }
        repainted = repainted || m_paints.count > m_paintsBefore;
        if (!m_cancel || !repainted)
            return;
        picture = progress->grab().toImage();
        pressed = true;
        QPushButton* cancel = progress->btnCancel;
        QTest::mouseClick(progress->windowHandle(), Qt::LeftButton, {}, cancel->mapTo(progress, cancel->rect().center()));
    }
    struct Paints : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            count += event->type() == QEvent::Paint;
            return false;
        }
    } m_paints;
    QWidget& m_repainted;
    bool m_cancel;
    int m_paintsBefore = 0;
    QTimer m_timer;
};

// A copy, a saved picture and a printout from the print window, shown modal over the trend
// window, whose pictures must still draw the comment labels (the screen draws them still, and the
// printed page draws its own at the page's scale), each turn of a drawing drawing one label: the
// progress window shows, the trend window repaints meanwhile, and Cancel, pressed in the progress
// window, copies, saves and prints nothing, without a message. In the multi-scale display the
// print window, which takes a picture of the window as it opens, then does not open.
TEST_F(TrendPrint, APictureThatMustStillDrawItsLabelsShowsProgressAndCancelTakesNothing)
{
    fixtures::SessionLanguage language(env.program);
    struct Restore {
        ~Restore()
        {
            platform::shell::setClipboardHook({});
            Slot(kSlot).gScaleSetting.ScaleMode = 0;
        }
    } restore;
    int offered = 0;
    platform::shell::setClipboardHook([&](const QImage&) {
        ++offered;
        return true;
    });
    QStringList opened;
    platform::shell::setOpenHook([&](const QString& path) {
        opened << path;
        return true;
    });
    const QString saved = env.dir.path() + QStringLiteral("/graph.bmp");
    frmPrintSet::setSaveNameHook([&](const QString&) { return saved; });
    Slot(kSlot).gSidePanelPos = 0;
    window.resize(900, 600);
    window.show();
    ASSERT_EQ(load({commentedRecording(false, 60)}), LoadResult::Loaded);
    platform::chart::Chart& trend = window.trendChart();
    fixtures::LabelsSettled(trend);
    fixtures::SteppingTurnClock slow(1'000'000'000); // a turn draws one label

    struct Case {
        const char* what;
        int button;
    };
    for (const Case c : {Case{"copy", 3}, Case{"save", 5}, Case{"print", 1}}) {
        SCOPED_TRACE(c.what);
        fixtures::writeFile(saved, "old picture");
        // A pixel wider, the first turn of the screen's drawing done.
        const std::int64_t before = trend.labelDrawCount();
        window.resize(window.width() + 1, window.height());
        for (int round = 0; round < 100 && trend.labelDrawCount() == before; ++round)
            QApplication::processEvents();
        ASSERT_EQ(trend.labelDrawCount(), before + 1) << "the screen draws the labels still";
        const size_t messagesBefore = messages.shown().size();
        ProgressWatch watch(window, true);
        withPrintWindow([&](frmPrintSet& print) {
            print.setWindowModality(Qt::ApplicationModal);
            print.show();
            QTest::mouseClick(print.Toolbar1->widgetForAction(print.buttons[c.button]), Qt::LeftButton);
            print.hide();
        });
        EXPECT_TRUE(watch.shown);
        EXPECT_TRUE(watch.repainted);
        EXPECT_TRUE(watch.pressed);
        EXPECT_EQ(offered, 0) << "nothing copied";
        QFile savedFile(saved);
        ASSERT_TRUE(savedFile.open(QIODevice::ReadOnly));
        EXPECT_EQ(savedFile.readAll(), QByteArray("old picture")) << "nothing saved";
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_FALSE(QFile::exists(env.pdf())) << "nothing printed";
        EXPECT_EQ(messages.shown().size(), messagesBefore);
        EXPECT_FALSE(gProgressWin[kSlot - 1]->isVisible());
        EXPECT_FALSE(Slot(kSlot).gLoadCancel);
        if (!fixtures::picturesFolder().isEmpty() && c.button == 3)
            watch.picture.save(QDir(fixtures::picturesFolder())
                                   .filePath(QStringLiteral("print-progress_%1.png").arg(QLocale::system().name().left(2))));
    }

    // The multi-scale display: the print window takes its picture of the window when it opens,
    // once the screen has drawn every label; Cancel meanwhile keeps it closed.
    ChooseScaleMode(window, 2);
    const std::int64_t settled = fixtures::LabelsSettled(trend);
    window.resize(window.width() + 1, window.height());
    for (int round = 0; round < 100 && trend.labelDrawCount() == settled; ++round)
        QApplication::processEvents();
    ASSERT_EQ(trend.labelDrawCount(), settled + 1) << "the screen draws the labels still";
    bool printWindow = false;
    fixtures::ScopedHook<&ShellDialog::setModalHook> modal([&](ShellDialog&) { printWindow = true; });
    ProgressWatch watch(window, true);
    window.ToolbarButton(1, 14)->trigger();
    modal.reset();
    EXPECT_TRUE(watch.shown);
    EXPECT_TRUE(watch.pressed);
    EXPECT_FALSE(printWindow) << "the print window stays closed";
    EXPECT_FALSE(Slot(kSlot).gLoadCancel);
    ChooseScaleMode(window, 0);
}

// The print window's copy of the trend chart and its printed page hold every comment label. A
// copy of a window whose labels the screen shows drawn takes them as the screen has them: it
// draws no label and shows no progress, and it is the screen's picture of the chart. A copy taken
// while the screen draws them still, and a page whose labels are drawn one a turn, are those
// taken at once.
TEST_F(TrendPrint, ACopyOrAPageHoldsEveryLabelAndACopyOfTheLabelsDrawnTakesTheScreens)
{
    QImage copied;
    const fixtures::ScopedHook<&platform::shell::setClipboardHook> clipboard([&](const QImage& picture) {
        copied = picture;
        return true;
    });
    // A turn clock that stands still: a drawing draws every label in its first turn, however busy
    // the machine; then one that draws a label a turn.
    std::optional<fixtures::SteppingTurnClock> clock;
    clock.emplace(0);
    Slot(kSlot).gSidePanelPos = 0;
    window.resize(900, 600);
    window.show();
    ASSERT_EQ(load({commentedRecording(false, 150)}), LoadResult::Loaded);
    platform::chart::Chart& trend = window.trendChart();
    fixtures::LabelsSettled(trend);
    const auto take = [&](int button) {
        copied = QImage();
        QFile::remove(env.pdf());
        ProgressWatch watch(window, false);
        withPrintWindow([&](frmPrintSet& print) {
            QTest::mouseClick(print.Toolbar1->widgetForAction(print.buttons[button]), Qt::LeftButton);
        });
        return watch.shown;
    };

    // The labels drawn: the screen's.
    const std::int64_t drawn = trend.labelDrawCount();
    EXPECT_FALSE(take(3));
    EXPECT_EQ(trend.labelDrawCount(), drawn) << "no label drawn for the copy";
    const QImage settledCopy = copied.convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(settledCopy.isNull());
    EXPECT_TRUE(settledCopy == trend.grab().toImage().convertToFormat(QImage::Format_ARGB32)) << "the screen's picture";
    EXPECT_FALSE(take(1));
    const QImage page = printtest::pdfImage(env.pdf(), 1, 100);
    ASSERT_FALSE(page.isNull());
    if (!fixtures::picturesFolder().isEmpty()) {
        const QDir shots(fixtures::picturesFolder());
        const QString language = QLocale::system().name().left(2);
        settledCopy.save(shots.filePath(QStringLiteral("print-copy_%1.png").arg(language)));
        page.save(shots.filePath(QStringLiteral("print-page_%1.png").arg(language)));
    }

    // One label a turn.
    clock.reset();
    clock.emplace(1'000'000'000);
    window.resize(window.width() + 1, window.height());
    const std::int64_t before = fixtures::LabelsSettled(trend);
    window.resize(window.width() - 1, window.height());
    for (int round = 0; round < 100 && trend.labelDrawCount() == before; ++round)
        QApplication::processEvents();
    ASSERT_EQ(trend.labelDrawCount(), before + 1) << "the screen draws the labels still";
    EXPECT_TRUE(take(3));
    EXPECT_TRUE(copied.convertToFormat(QImage::Format_ARGB32) == settledCopy) << "the copy";
    EXPECT_TRUE(take(1));
    EXPECT_TRUE(printtest::pdfImage(env.pdf(), 1, 100) == page) << "the page";
}

// What the user does in one turn of the event loop while a step runs: the turn counted from the
// step's start (its first, or a later one), the trend window closed from its frame, its own file
// dropped on it and the next channel chosen in its channel selector from the keyboard.
struct UserInATurn {
    frmScrollTime& window;
    int turn;
    bool acted = false;
    bool closed = false;  // the window took the close
    bool dropped = false; // the window took the drop

    // Runs `step` with the user acting in its turn `turn`.
    void during(const std::function<void()>& step)
    {
        int turns = 0;
        QTimer user;
        user.setInterval(0);
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (++turns != turn || acted)
                return;
            acted = true;
            closed = window.windowHandle()->close();
            dropped = fixtures::DropFiles(window, {window.fileSet().mFileNames.value(0)});
            QTest::keyClick(window.widgets().cbxSelectCH, Qt::Key_Down);
        });
        user.start();
        step();
    }
};

// A window whose pictures draw their comment labels one a turn: the print command of the window
// in the multi-scale display (its picture taken once the screen has drawn them), the copy of its
// chart and its printed page. In the first turn of the drawing, and in a later one, the user
// closes the window, drops its file on it and chooses another channel: the window is held, it
// stays open, loads nothing and shows the channel it showed; the print window opens for it and
// copies and prints it. Once the drawing is done the window closes as asked.
TEST_F(TrendPrint, NothingTheUserDoesWhileAPictureIsDrawnLeavesItForAWindowThatChanged)
{
    struct Restore {
        ~Restore()
        {
            platform::shell::setClipboardHook({});
            Slot(kSlot).gScaleSetting.ScaleMode = 0;
        }
    } restore;
    int copies = 0;
    platform::shell::setClipboardHook([&](const QImage& picture) {
        copies += !picture.isNull();
        return true;
    });
    Slot(kSlot).gSidePanelPos = 0;
    window.resize(900, 600);
    window.show();
    ASSERT_EQ(load({commentedRecording(false, 60)}), LoadResult::Loaded);
    int loads = 0;
    QObject::connect(&window.session(), &TrendSession::loaded, [&loads] { ++loads; });
    platform::chart::Chart& trend = window.trendChart();
    QComboBox& channels = *window.widgets().cbxSelectCH;
    ASSERT_GT(channels.count(), 1);
    fixtures::LabelsSettled(trend);
    fixtures::SteppingTurnClock slow(1'000'000'000); // a turn draws one label
    // The screen draws its labels still: a pixel wider, its first turn done.
    const auto screenDrawsStill = [&] {
        const std::int64_t before = trend.labelDrawCount();
        window.resize(window.width() + 1, window.height());
        for (int round = 0; round < 100 && trend.labelDrawCount() == before; ++round)
            QApplication::processEvents();
        ASSERT_EQ(trend.labelDrawCount(), before + 1) << "the screen draws the labels still";
    };
    const auto button = [](frmPrintSet& print, int b) {
        QTest::mouseClick(print.Toolbar1->widgetForAction(print.buttons[b]), Qt::LeftButton);
    };

    struct Way {
        const char* what;
        bool multiScale;
        int button; // of the print window, acted in (0: the print command itself)
    };
    for (const Way way : {Way{"print command", true, 0}, Way{"copy", false, 3}, Way{"page", false, 1}}) {
        for (const int turn : {1, 3}) {
            SCOPED_TRACE(std::string(way.what) + ", turn " + std::to_string(turn));
            if ((Slot(kSlot).gScaleSetting.ScaleMode == 2) != way.multiScale) {
                ChooseScaleMode(window, way.multiScale ? 2 : 0);
                fixtures::LabelsSettled(trend);
            }
            channels.setCurrentIndex(0);
            QFile::remove(env.pdf());
            copies = 0;
            loads = 0;
            screenDrawsStill();
            UserInATurn user{window, turn};
            bool opened = false;
            bool openedForAShownWindow = false;
            const auto inPrintWindow = [&](frmPrintSet& print) {
                opened = true;
                openedForAShownWindow = window.isVisible();
                if (way.button == 0) {
                    button(print, 3);
                } else {
                    user.during([&] { button(print, way.button); });
                }
            };
            if (way.button == 0)
                user.during([&] { withPrintWindow(inPrintWindow); });
            else
                withPrintWindow(inPrintWindow);
            EXPECT_TRUE(user.acted);
            EXPECT_FALSE(user.closed);
            EXPECT_FALSE(user.dropped);
            EXPECT_TRUE(window.isVisible());
            EXPECT_EQ(loads, 0);
            EXPECT_EQ(channels.currentIndex(), 0) << "the channel shown";
            EXPECT_TRUE(opened);
            EXPECT_TRUE(openedForAShownWindow);
            if (way.button == 1)
                EXPECT_EQ(printtest::pdfPages(env.pdf()), 1);
            else
                EXPECT_EQ(copies, 1);
        }
    }
    EXPECT_TRUE(window.close()) << "the drawing done, the window closes";
}

// A page whose comment labels are drawn one a turn, printed to PDF: the name of its file is asked
// before anything is drawn for it. Declined, nothing is drawn and no progress shows; named, the
// page is drawn (its progress showing) and written there.
TEST_F(TrendPrint, ThePdfFileIsNamedBeforeThePageIsDrawn)
{
    Slot(kSlot).gSidePanelPos = 0;
    window.resize(900, 600);
    window.show();
    ASSERT_EQ(load({commentedRecording(false, 60)}), LoadResult::Loaded);
    fixtures::LabelsSettled(window.trendChart());
    fixtures::SteppingTurnClock slow(1'000'000'000); // a turn draws one label
    platform::setPdfOutputPath(QString());
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named" : "declined");
        ProgressWatch watch(window, false);
        std::vector<bool> drawnWhenAsked;
        const fixtures::ScopedHook<&platform::setPdfFileChooser> chooser([&] {
            drawnWhenAsked.push_back(watch.shown);
            return named ? env.pdf() : QString();
        });
        withPrintWindow([](frmPrintSet& print) {
            QTest::mouseClick(print.Toolbar1->widgetForAction(print.buttons[1]), Qt::LeftButton);
        });
        EXPECT_EQ(drawnWhenAsked, std::vector<bool>{false}) << "asked once, before the drawing";
        EXPECT_EQ(watch.shown, named);
        EXPECT_EQ(QFile::exists(env.pdf()), named);
    }
    EXPECT_EQ(printtest::pdfPages(env.pdf()), 1);
}

} // namespace
