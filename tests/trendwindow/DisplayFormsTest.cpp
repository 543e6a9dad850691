// Display forms of a trend window (horizontal, vertical, circular pages), the look and scales a
// closed window leaves for the next use of its slot, the batch band and the side of the message
// time labels.
#include "LoaderTestSupport.h"
#include "datafiles/TrendSlot.h"

#include "datafiles/BackupRecords.h"
#include "foundation/SharedState.h"
#include "foundation/SmallModules.h"
#include "platform/chart/Chart.h"
#include "trendwindow/BatchPage.h"
#include "trendwindow/CirclePages.h"
#include "trendwindow/ScrollTM.h"
#include "fixtures/Pictures.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QFile>
#include <QImage>
#include <QLineF>
#include <QLabel>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>

using namespace platform::chart;

namespace {

constexpr int16_t kSlot = 8;
// Message blocks are placed at kStart plus a number of seconds. With interval 10 a sample falls on
// each second, so a message at kStart + 400 belongs to the sample at index 400.
constexpr uint32_t kStart = 447330030;

// `channels` channels of `samples` samples, scales 0..1000, a value pattern that tells points apart.
fixtures::QvfFile formsFile(int channels, int samples, const char* code = "QV2 ")
{
    fixtures::QvfFile f;
    f.code = code;
    f.start = kStart;
    f.interval = 10;
    for (int c = 0; c < channels; ++c)
        f.channels.push_back({.tag = QByteArray("CH") + QByteArray::number(c + 1), .scaleHigh = 1000});
    // The code is (s * 7 + 13 * c) % 1000. As 7 and 1000 share no factor, a channel repeats no
    // code within 1000 samples, so a page that starts at a wrong sample shows up in the
    // comparisons. Example: sample 720 of the second channel gives 5040 + 13 = 5053, code 53. The
    // codes stay in 0..999, inside the scale.
    for (int s = 0; s < samples; ++s) {
        auto& row = f.samples.emplace_back();
        for (int c = 0; c < channels; ++c)
            row.push_back({.code = int16_t((s * 7 + 13 * c) % 1000)});
    }
    return f;
}

// Chart series and their points count from 1, the returned vector from 0: point 360 of the chart
// is element 359 here. The result is what the chart holds at the moment, so in the circular form
// it is one page and not the whole recording.
std::vector<double> seriesValues(Chart& chart, int s)
{
    std::vector<double> ys;
    Series series = chart.chartGroup().series(s);
    for (int i = 1; i <= series.pointCount(); ++i)
        ys.push_back(series.y(i));
    return ys;
}

// A file that cannot be opened gives empty bytes rather than a failure. Callers therefore check
// the size or assert the save first, so that two missing files do not pass as equal.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The count is the points divided by 360, rounded up, and 0 for no points or a negative number.
// Example: 1000 points fill two pages (720) and leave 280 for a third, while 360 still fit on one
// and 361 need a second.
TEST(CirclePageCount, WholeAndPartPages)
{
    struct Case {
        int64_t points;
        int32_t pages;
    };
    const Case cases[] = {{0, 0}, {-5, 0}, {1, 1}, {359, 1}, {360, 1}, {361, 2}, {720, 2}, {1000, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        EXPECT_EQ(CirclePageCount(c.points), c.pages);
    }
}

// Each test works on the inherited window of slot 8. The look and scales live in Slot(kSlot),
// outside the window, so what a test sets there would outlast it if TearDown did not reset it.
class DisplayForms : public loader_test::LoaderWindowTest {
protected:
    DisplayForms() : LoaderWindowTest(kSlot) {}
    void SetUp() override
    {
        LoaderWindowTest::SetUp();
        // The label tests measure in pixels, so the window gets a fixed size and is shown before a
        // test reads its plot area.
        window.resize(1000, 700);
        window.show();
    }
    void TearDown() override
    {
        // The window closes before the slot is reset, because closing a window with data saves the
        // slot's look and scales to its backups. Resetting first would make the close work on
        // cleared fields.
        window.close();
        LoaderWindowTest::TearDown();
        Slot(kSlot).gScaleSetting = ScaleSetting{};
        Slot(kSlot).gSidePanelPos = 0;
        Slot(kSlot).gSidePanelList = 0;
        Slot(kSlot).gYAxisCh = {0, 0};
        Slot(kSlot).gCurPage = 0;
        Slot(kSlot).gPageCount = 0;
    }
    Chart& trend() { return *window.widgets().Chart2D1[0]; }
    void shot(const char* name)
    {
        // Pictures for a look by eye only where asked for (PLOTWISE_SHOTS); a test writes nowhere else.
        trend().refresh();
        // The refresh above runs with or without a pictures folder, so a test takes the same path
        // through the chart whether or not pictures are wanted.
        const QString folder = fixtures::picturesFolder();
        if (!folder.isEmpty())
            window.grab().save(QDir(folder).filePath(QStringLiteral("forms_%1.png").arg(QLatin1String(name))));
    }
    // Enabled state of the three display form items when the Trend menu opens.
    std::array<bool, 3> menuItems()
    {
        // Opening the menu is what brings the enabled states up to date, so it must come before
        // they are read. The indexes are those formChange_Click takes: 0 horizontal, 1 vertical, 2
        // circular. The form in use has its own item disabled.
        window.menuzoom_Click();
        return {window.widgets().formChange[0]->isEnabled(), window.widgets().formChange[1]->isEnabled(), window.widgets().formChange[2]->isEnabled()};
    }
};

TEST_F(DisplayForms, CircularPagesAndBackToTheContinuousData)
{
    ASSERT_EQ(load({formsFile(2, 1000)}), LoadResult::Loaded);
    // Both channels are kept as loaded. They serve as the reference for the pages and later for
    // the return to the continuous form, which must give back the same 1000 values.
    const std::vector<double> ch1 = seriesValues(trend(), 1);
    const std::vector<double> ch2 = seriesValues(trend(), 2);
    ASSERT_EQ(ch1.size(), 1000u);
    EXPECT_EQ(menuItems(), (std::array<bool, 3>{false, true, true}));
    shot("horizontal");

    window.formChange_Click(2);
    EXPECT_EQ(trend().chartGroup().chartType(), ChartType::Circle);
    EXPECT_EQ(Slot(kSlot).gPageCount, 3);
    EXPECT_EQ(Slot(kSlot).gCurPage, 1);
    EXPECT_EQ(window.circlePage(), 1);
    EXPECT_TRUE(trend().axis(AxisId::X).isReversed());
    EXPECT_TRUE(window.widgets().hsbTrendGraph->isHidden());
    EXPECT_EQ(menuItems(), (std::array<bool, 3>{true, true, false}));
    Series s1 = trend().chartGroup().series(1);
    // A page holds 360 points with x from 0 to 359, whatever part of the recording it shows. On
    // page 1 chart point 360 is therefore sample 359.
    ASSERT_EQ(s1.pointCount(), 360);
    EXPECT_EQ(s1.x(1), 0.0);
    EXPECT_EQ(s1.x(360), 359.0);
    EXPECT_EQ(s1.y(360), ch1[359]);
    shot("circular_page1");

    // The last page: points 721..1000 at 0..279, holes after them.
    window.CirclePageShow(3);
    window.X_AxisSet(1);
    EXPECT_EQ(Slot(kSlot).gCurPage, 3);
    // Page p starts at sample (p - 1) * 360, so page 3 starts at 720. Its last value is sample 999
    // at point 999 - 720 + 1 = 280, and the remaining 80 points are filled with kHole to keep the
    // page at 360.
    EXPECT_EQ(trend().chartGroup().series(2).y(1), ch2[720]);
    EXPECT_EQ(trend().chartGroup().series(2).y(280), ch2[999]);
    EXPECT_EQ(trend().chartGroup().series(2).y(281), kHole);
    EXPECT_EQ(trend().chartGroup().series(2).y(360), kHole);
    shot("circular_page3");
    // No page beyond the data; choosing the circular form again rebuilds nothing.
    window.CirclePageShow(4);
    window.CirclePageShow(0);
    window.formChange_Click(2);
    // Pages 4 and 0 lie outside 1..3. The requests are ignored rather than moved to the nearest
    // page: after 0 the window still shows page 3, not page 1.
    EXPECT_EQ(Slot(kSlot).gCurPage, 3);
    EXPECT_EQ(trend().chartGroup().series(2).y(281), kHole);

    window.formChange_Click(0);
    EXPECT_EQ(trend().chartGroup().chartType(), ChartType::Plot);
    EXPECT_FALSE(trend().axis(AxisId::X).isReversed());
    EXPECT_EQ(seriesValues(trend(), 1), ch1);
    EXPECT_EQ(seriesValues(trend(), 2), ch2);
    EXPECT_EQ(trend().axis(AxisId::X).min(), 0.0);
    // The X axis counts samples from 0, so 1000 samples end at 999. The page range 0..359 must not
    // remain after leaving the circular form.
    EXPECT_EQ(trend().axis(AxisId::X).max(), 999.0);
    // The page data exists for the circular form only and is dropped on leaving it.
    EXPECT_TRUE(window.circlePages().empty());

    window.formChange_Click(1);
    EXPECT_TRUE(trend().chartArea().isInverted());
    EXPECT_EQ(menuItems(), (std::array<bool, 3>{true, false, true}));
    shot("vertical");
    // Straight from vertical into the circular form and back to vertical.
    window.formChange_Click(2);
    EXPECT_EQ(trend().chartGroup().chartType(), ChartType::Circle);
    window.formChange_Click(1);
    EXPECT_TRUE(trend().chartArea().isInverted());
    EXPECT_EQ(seriesValues(trend(), 1), ch1);
}

// The marker lines stand over the Y range and never widen it: switching forms and pages again
// and again leaves each page, and the continuous data, the range of its values.
TEST_F(DisplayForms, MarkerLinesLeaveTheYRangeToTheData)
{
    // A small window and values off the round numbers: few steps along the radius, where each
    // widening shows.
    window.resize(420, 320);
    fixtures::QvfFile f = formsFile(2, 1000);
    for (size_t s = 0; s < f.samples.size(); ++s) {
        // The first channel's codes run from -964 to 359 * 17 - 964 = 5139 and start again every
        // 360 samples. Pages 1 and 2 both reach these limits, but page 3 ends at its 280th sample
        // with 279 * 17 - 964 = 3779, so its range has to be its own.
        f.samples[s][0].code = int16_t(s % 360 * 17 - 964);
        f.samples[s][1].code = int16_t(s * 7 % 5000);
    }
    ASSERT_EQ(load({f}), LoadResult::Loaded);
    const auto yRange = [&] {
        const Axis y = trend().axis(AxisId::Y);
        return std::pair{y.min(), y.max()};
    };
    // The ranges without markers.
    const auto continuous = yRange();
    // The reference ranges are taken before any marker is placed: the continuous one first, then
    // one for each page in turn.
    window.formChange_Click(2);
    std::vector<std::pair<double, double>> pages;
    for (int32_t p = 1; p <= 3; ++p) {
        window.CirclePageTurn(p);
        pages.push_back(yRange());
    }
    window.formChange_Click(0);
    // One trip through the pages without markers must already leave the continuous range alone.
    // Otherwise a difference in the rounds below could not be put down to the marker lines.
    ASSERT_EQ(yRange(), continuous);

    // Both lines span the range shown: from the bottom to the top, or from the centre to the rim.
    const auto expectLinesSpan = [&](std::pair<double, double> range) {
        // The two channels take series 1 and 2, so the marker lines are series 3 and 4. Each line
        // has its lower end at point 1 and its upper end at point 2, and both must follow the
        // range when the page changes.
        for (int s : {3, 4}) {
            const Series line = trend().chartGroup().series(s);
            EXPECT_EQ(line.y(1), range.first) << s;
            EXPECT_EQ(line.y(2), range.second) << s;
        }
    };
    window.MarkerPlace(1, 10);
    window.MarkerPlace(2, 500);
    // Widening would add up, each pass starting from the range the last one left, so the trip is
    // made three times against the same references.
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(yRange(), continuous);
        window.formChange_Click(2);
        // Page 2 comes again after page 3, so turning back is covered as well as turning forward.
        for (int32_t p : {1, 2, 3, 2}) {
            SCOPED_TRACE(p);
            window.CirclePageTurn(p);
            EXPECT_EQ(yRange(), pages[size_t(p - 1)]);
            expectLinesSpan(pages[size_t(p - 1)]);
        }
        window.formChange_Click(0);
        EXPECT_EQ(yRange(), continuous);
        expectLinesSpan(continuous);
    }
}

TEST_F(DisplayForms, FirstPageShownFollowsTheXAxisMinimum)
{
    ASSERT_EQ(load({formsFile(1, 1000)}), LoadResult::Loaded);
    struct Case {
        double min;
        int32_t page;
    };
    // The minimum picks the page as a count of points would: 360 still gives page 1, 361 gives
    // page 2, and 800 / 360 = 2.2 rounds up to page 3. A minimum of 0 gives page 1, since there is
    // no page 0.
    const Case cases[] = {{0, 1}, {360, 1}, {361, 2}, {800, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.min);
        trend().axis(AxisId::X).setMin(c.min);
        trend().axis(AxisId::X).setMax(999);
        window.CirclePageDataMake();
        EXPECT_EQ(Slot(kSlot).gCurPage, c.page);
        // Each case ends with the remake that pairs with CirclePageDataMake, before the next case
        // sets the axis again.
        window.CirclePageDataRemake();
    }
}

TEST_F(DisplayForms, NoCircularFormInTheMultiScaleDisplayOrWithoutData)
{
    // Without data the window stays as it is.
    window.formChange_Click(2);
    EXPECT_EQ(trend().chartGroup().chartType(), ChartType::Plot);
    ASSERT_EQ(load({formsFile(2, 100)}), LoadResult::Loaded);
    // The mode is set in the slot after the load, and the menu reads it when it opens. Mode 2, the
    // multi-scale display, takes away the circular item only; vertical stays open to choice.
    Slot(kSlot).gScaleSetting.ScaleMode = 2;
    EXPECT_EQ(menuItems(), (std::array<bool, 3>{false, true, false}));
}

// The test goes through the disk: the first window writes its look on closing, the record is read
// directly, then a second window on the same slot loads a file and must show the same look.
TEST_F(DisplayForms, ClosingAndReopeningTheSlotRestoresItsLook)
{
    ASSERT_EQ(load({formsFile(3, 50)}), LoadResult::Loaded);
    window.formChange_Click(1);
    Slot(kSlot).gSidePanelPos = 2;
    Slot(kSlot).gSidePanelList = 1;
    Slot(kSlot).gYAxisCh = {2, 3};
    trend().chartArea().setPlotBackground(rgb(255, 255, 0));
    trend().legend().setShown(false);
    Slot(kSlot).gScaleSetting.ScaleMode = 1;
    Slot(kSlot).gScaleSetting.KeepScales = -1;
    // The record stores numbers, while the slot holds texts. The decimals are taken from the text,
    // so "0.25" is saved as 0.25 with 2 decimals.
    Slot(kSlot).gScaleSetting.Entries[0].Low = QStringLiteral("0.25");
    Slot(kSlot).gScaleSetting.Entries[0].High = QStringLiteral("80");
    // Low and high are equal here, which leaves no range to draw. Such a pair is not saved as it
    // stands: the record must come back with 0 to 1000.
    Slot(kSlot).gScaleSetting.Entries[1].Low = QStringLiteral("5");
    Slot(kSlot).gScaleSetting.Entries[1].High = QStringLiteral("5");
    window.close();

    EXPECT_EQ(fileBytes(BackupFilePath(QStringLiteral("TrndBak"), kSlot)).size(), 90);
    MultiScaleBakRecord m;
    // Starting at -1 makes the 0 checked below a result of the call and not a value left from the
    // declaration.
    int16_t notFound = -1;
    LoadMultiScaleBak(kSlot, m, notFound);
    ASSERT_EQ(notFound, 0);
    // The record keeps mode 1 as it was set. Mode 2 appears only when the second window loads its
    // data.
    EXPECT_EQ(m.ScaleMode, 1);
    EXPECT_FLOAT_EQ(m.Entries[0].Low, 0.25f);
    EXPECT_EQ(m.Entries[0].Decimals, 2);
    EXPECT_FLOAT_EQ(m.Entries[1].Low, 0.0f);
    EXPECT_FLOAT_EQ(m.Entries[1].High, 1000.0f);

    // The panel settings and the scale mode are cleared in memory, so the values checked after the
    // second load have to come from the backups.
    Slot(kSlot).gSidePanelPos = 0;
    Slot(kSlot).gSidePanelList = 0;
    Slot(kSlot).gScaleSetting = ScaleSetting{};
    frmScrollTime again(kSlot);
    again.show();
    // The file set is filled by hand because load() works on the fixture's own window, not on this
    // second one. The names and the count belong together and are set as a pair.
    again.fileSet().mFileNames = {folder.write(QStringLiteral("F1.QVF"), formsFile(3, 50).build())};
    again.fileSet().mFileCount = 1;
    ASSERT_EQ(again.LoadFileData(again.fileSet()), LoadResult::Loaded);
    Chart& t = *again.widgets().Chart2D1[0];
    EXPECT_TRUE(t.chartArea().isInverted());
    EXPECT_EQ(t.chartArea().plotBackground(), rgb(255, 255, 0));
    EXPECT_FALSE(t.legend().isShown());
    EXPECT_EQ(Slot(kSlot).gSidePanelPos, 2);
    EXPECT_EQ(Slot(kSlot).gSidePanelList, 1);
    EXPECT_EQ(Slot(kSlot).gYAxisCh[1], 3);
    // A kept multi-scale record brings the multi-scale display back.
    EXPECT_EQ(Slot(kSlot).gScaleSetting.ScaleMode, 2);
    again.close();
}

// A window without data has no look of its own worth saving. If it wrote on closing, opening and
// closing an empty window would replace the settings kept from the slot's last use.
TEST_F(DisplayForms, AWindowThatNeverHeldDataLeavesItsBackupsAlone)
{
    MultiScaleBakRecord m;
    DefaultMultiScaleRecord(m);
    m.ScaleMode = 2;
    m.ScaleFlag = -1;
    ASSERT_TRUE(SaveMultiScaleBak(kSlot, m));
    TrndBakRecord r;
    r.ChartType = 1;
    r.Vertical = -1;
    ASSERT_TRUE(SaveTrndBak(kSlot, r));
    // The bytes are taken after both saves are asserted and before the close, so a rewrite that
    // changes a single field would show.
    const QByteArray multi = fileBytes(BackupFilePath(QStringLiteral("MultiScaleBak"), kSlot));
    const QByteArray look = fileBytes(BackupFilePath(QStringLiteral("TrndBak"), kSlot));
    window.close();
    EXPECT_EQ(fileBytes(BackupFilePath(QStringLiteral("MultiScaleBak"), kSlot)), multi);
    EXPECT_EQ(fileBytes(BackupFilePath(QStringLiteral("TrndBak"), kSlot)), look);
}

TEST_F(DisplayForms, BatchBandForGermanWithBatchTexts)
{
    // The code "VU3 " is used with and without batch texts, so the two German cases differ in the
    // batch parts alone and not in the kind of file.
    fixtures::QvfFile f = formsFile(1, 3, "VU3 ");
    f.batchHeader = fixtures::qvfBatchHeader("BATCH-7", "LOT", 2);
    f.tail = fixtures::qvfBatchTexts({{"Operator", "Anna"}, {"Charge", "42"}});
    struct Case {
        int16_t language;
        bool withTexts;
        bool shown;
    };
    // German is language 7; other languages never touch the band.
    const Case cases[] = {{7, true, true}, {7, false, false}, {1, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << " " << c.withTexts);
        fixtures::ScopedLanguageIndex language{c.language};
        ASSERT_EQ(load({c.withTexts ? f : formsFile(1, 3, "VU3 ")}), LoadResult::Loaded);
        // The band is hidden after the load, so its state below is the work of BatchBandDraw
        // alone.
        window.widgets().PicBatch->hide();
        window.BatchBandDraw();
        EXPECT_EQ(!window.widgets().PicBatch->isHidden(), c.shown);
        if (c.shown) {
            // The picture is checked only after the window has grown and been laid out again, so
            // the band must still have one at the new width.
            window.resize(1300, 700);
            window.Form_Resize();
            shot("batchband");
            EXPECT_FALSE(window.widgets().PicBatch->pixmap().isNull());
        }
    }
}

TEST(BatchPage, RowsAndTextsOfThePage)
{
    datafiles::DataFileProperty p;
    p.StartDate = QStringLiteral("2024/01/05 12:00:00");
    p.FileName = QStringLiteral("DATA.QVF");
    const clsDetailCollection rows = frmScrollTime::BuildDetailCollection(p);
    // The properties give nine rows in a fixed order, here from the start time at index 0 to the
    // login at index 8. The login text is compared with the running user's name, as it differs
    // between machines.
    ASSERT_EQ(rows.Count(), 9);
    EXPECT_EQ(rows.Items()[0].Header, QStringLiteral("Recording start time"));
    EXPECT_EQ(rows.Items()[0].Content, p.StartDate);
    EXPECT_EQ(rows.Items()[8].Header, QStringLiteral("PC login information"));
    EXPECT_EQ(rows.Items()[8].Content, Environment::UserName());
    // Without properties the collection is empty instead of holding nine rows with blank contents.
    EXPECT_EQ(frmScrollTime::BuildDetailCollection(std::nullopt).Count(), 0);

    // Without batch texts or properties the page still draws its frame, title and file name.
    clsBatchInfo none;
    QImage page(800, 300, QImage::Format_RGB32);
    clsBatchUtil util;
    // Initialize gives the page and its rows to the drawing object and must come before the two
    // draw calls. The title is expected first because the frame is drawn before the data.
    util.Initialize(page, none, frmScrollTime::BuildDetailCollection(std::nullopt));
    util.DrawWaku(QStringLiteral("Title"), true);
    util.DrawData(QString());
    EXPECT_EQ(util.DrawnTexts().first(), QStringLiteral("Title"));
}

TEST_F(DisplayForms, MessageTimeLabelsStayInsideTheChartArea)
{
    ASSERT_EQ(load({formsFile(1, 1000)}), LoadResult::Loaded);
    window.Form_Resize();
    // ChartLabel is a handle on a label in the chart: changes made through it reach the chart, and
    // after a relocation it reads the new anchor. MarkerTextRelocate picks its labels by this
    // name.
    ChartLabel label = trend().labels().add();
    label.setName(QStringLiteral("MarkerText"));
    label.setText(QStringLiteral("2024/01/05 12:00:00 a long message text"));
    label.setAnchor(Anchor::East);
    const QRect area = trend().chartArea().plotRect();
    // Labels are attached in data coordinates, but the rule under test is about pixels. The helper
    // turns a pixel column at mid-height of the plot into the data point to attach to.
    const auto at = [&](ChartLabel& l, int px) {
        const DataCoord d = trend().pixelToData(QPoint(px, area.center().y()));
        l.setAttachDataCoord(d.x, d.y);
    };
    // Only 20 pixels remain to the right edge, too few for the long text, so the label has to
    // change to the left side of its point.
    at(label, area.right() - 20);
    ScrollTM::MarkerTextRelocate(window);
    EXPECT_EQ(label.anchor(), Anchor::West);
    // Judged where it would stand at anchor 1: a second layout keeps it on the left.
    ScrollTM::MarkerTextRelocate(window);
    EXPECT_EQ(label.anchor(), Anchor::West);
    // Near the left edge there is room on the right again, so the label must return to East. The
    // move to the left is not permanent.
    at(label, area.left() + 40);
    ScrollTM::MarkerTextRelocate(window);
    EXPECT_EQ(label.anchor(), Anchor::East);
    ChartLabel other = trend().labels().add();
    // This label stands even closer to the edge, at 5 pixels, but has another name, so the
    // relocation leaves its anchor as it is.
    other.setName(QStringLiteral("Dropped"));
    other.setAnchor(Anchor::East);
    at(other, area.right() - 5);
    ScrollTM::MarkerTextRelocate(window);
    EXPECT_EQ(other.anchor(), Anchor::East);
}

TEST_F(DisplayForms, CaptureTakesThePictureOfTheWindowAndLeavesTheClipboard)
{
    ASSERT_EQ(load({formsFile(1, 100)}), LoadResult::Loaded);
    // The text is put on the clipboard before the capture, so a capture that went through the
    // clipboard would be noticed by its loss.
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's text"));
    const QImage picture = ScrollTM::CaptureActiveWindow(&window);
    EXPECT_FALSE(picture.isNull());
    EXPECT_EQ(ScrollTM::CapturedPicture(), picture);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the user's text"));

    const QString appData = ScrollTM::GetSpecialFolder(26);
    EXPECT_FALSE(appData.isEmpty());
    // The folder comes without a closing slash, so a caller adds its own separator. The number
    // 0x7F used below stands for no folder and gives an empty string.
    EXPECT_FALSE(appData.endsWith(u'/'));
    EXPECT_TRUE(ScrollTM::GetSpecialFolder(0x7F).isEmpty());
}

// A message label of the circular display stands at its time on every page: the label named
// "MarkerText" and its mark ("pos") at the angle of their sample on the page they belong to.
TEST_F(DisplayForms, MessageLabelsStandAtTheirTimeOnEveryCirclePage)
{
    fixtures::QvfFile f = formsFile(1, 1000);
    const struct {
        uint32_t second; // after the start: the sample
        // One message falls on each page: 30 on page 1, 400 on page 2 at 400 - 360 = 40, and 750
        // on page 3 at 750 - 720 = 30. The loop can therefore use page - 1 as the index.
        const char* text;
    } messages[] = {{30, "page one"}, {400, "08:10 Pump start"}, {750, "late"}};
    for (const auto& m : messages)
        f.commentBlocks.push_back(fixtures::qvfCommentBlock(44, kStart + m.second, 0, m.text, 7));
    ASSERT_EQ(load({f}), LoadResult::Loaded);
    window.formChange_Click(2);
    ASSERT_EQ(Slot(kSlot).gCurPage, 1);
    const QPoint centre = trend().chartArea().plotRect().center();
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        if (page > 1)
            window.ViewCommandExecute(4); // the next page
        ASSERT_EQ(Slot(kSlot).gCurPage, page);
        // The chart is redrawn and pending events are handled first, because label.location()
        // below needs the box as laid out for this page.
        trend().refresh();
        QApplication::processEvents();
        int shownTexts = 0;
        ChartLabels labels = trend().labels();
        for (int i = 1; i <= labels.count(); ++i) {
            // Labels count from 1. Those not shown are passed over, and the count after the loop
            // requires exactly one message text visible on the page.
            const ChartLabel label = labels.item(i);
            if (label.name() != u"MarkerText" || !label.isShown())
                continue;
            ++shownTexts;
            const auto& m = messages[page - 1];
            EXPECT_TRUE(label.text().contains(QLatin1String(m.text))) << label.text().toStdString();
            // Its point: the sample's place on the page, at the label's height.
            const double x = double(m.second % kCirclePagePoints);
            EXPECT_EQ(label.attachX(), x);
            const std::optional<QPointF> at = trend().dataToPixel(x, label.attachY());
            ASSERT_TRUE(at.has_value());
            const QRect box = label.location();
            ASSERT_FALSE(box.isEmpty());
            // In the circular form a point's distance from the centre comes from its Y value. At
            // the centre itself every time falls on the same spot, so the label must stand clear
            // of it.
            EXPECT_GT(QLineF(QPointF(centre), *at).length(), 10.0) << "not at the centre";
            // The limit grows with the box, as a longer text puts the box's centre further from
            // the point it belongs to.
            EXPECT_LT(QLineF(QPointF(box.center()), *at).length(), double(box.width() + box.height()))
                << "the box beside its point";
            // The mark stands directly before its text in the chart's label list. Code that adds
            // labels has to keep this order, since the pair is found by position.
            const ChartLabel mark = labels.item(i - 1);
            ASSERT_EQ(mark.name(), QStringLiteral("pos"));
            EXPECT_TRUE(mark.isShown());
            EXPECT_EQ(mark.attachX(), x) << "the mark at the same point";
        }
        EXPECT_EQ(shownTexts, 1);
    }
}

// Pictures of the circular form's pages with their message labels.
TEST_F(DisplayForms, PicturesOfMessagesOnCirclePages)
{
    if (fixtures::picturesFolder().isEmpty())
        GTEST_SKIP() << "PLOTWISE_SHOTS not set";
    fixtures::SessionLanguage session(program);
    fixtures::QvfFile f = formsFile(2, 1000);
    // The three messages fall on pages 1, 2 and 3, at points 100, 490 - 360 = 130 and 800 - 720 =
    // 80, so each picture has one message of its own to show.
    f.commentBlocks = {fixtures::qvfCommentBlock(44, kStart + 100, 0, "Valve open", 7),
                       fixtures::qvfCommentBlock(44, kStart + 490, 0, "Pump start", 10),
                       fixtures::qvfCommentBlock(44, kStart + 800, 0, "Alarm reset", 4)};
    ASSERT_EQ(load({f}), LoadResult::Loaded);
    window.formChange_Click(2);
    for (int page = 1; page <= 3; ++page) {
        if (page > 1)
            window.ViewCommandExecute(4);
        trend().refresh();
        QApplication::processEvents();
        fixtures::SessionLanguage::save(window, QStringLiteral("circle_page%1").arg(page));
    }
}
