// The vertical grid of the trend chart stands at its time labels, as drawn: after a load and
// after every way the user changes the time axis or the chart's size (a zoom by rubber band, a
// scroll, the display period, a form and back, the channel settings, the bar graph panel, the
// colours dialog), on a file whose first sample is not on a round time; on the printed page;
// and in the playback, which labels its own range.
#include "PrintWindowSupport.h"

#include "trendwindow/RoundTripSteps.h"

#include "appearance/frmBackStyleSetting.h"
#include "appearance/frmBarGraphViewSetting.h"
#include "appearance/frmTimeAxisSetting.h"
#include "channelsettings/frmRECSUB.h"
#include "datafiles/TrendSlot.h"
#include "fixtures/GridActions.h"
#include "fixtures/Pictures.h"
#include "fixtures/ScopedHook.h"
#include "platform/chart/Chart.h"
#include "platform/grid/Grid.h"
#include "printing/frmPrintSet.h"
#include "trendwindow/TrendWindowControls.h"
#include "views/frmRenzokuForm.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSlider>
#include <QToolBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace platform::chart;

namespace {

constexpr int16_t kSlot = 7;
// 2014-03-05 10:27:30: the first label of a 10- or 15-minute step is 2:30 or 7:30 later.
constexpr uint32_t kOffStart = printtest::kStart + 420;
const Rgb kTimeGrid = rgb(255, 0, 255);
const Rgb kValueGrid = rgb(0, 255, 255);

// Two hours of two level channels a second apart from kOffStart.
fixtures::QvfFile twoHours()
{
    fixtures::QvfFile f;
    f.start = kOffStart;
    f.interval = 10;
    f.channels = {{.tag = "T1", .scaleHigh = 1000}, {.tag = "T2", .scaleHigh = 1000}};
    for (int i = 0; i < 7200; ++i)
        f.samples.push_back({{.code = 300}, {.code = 700}});
    return f;
}

bool timeGridPixel(QRgb p)
{
    return qRed(p) > 180 && qBlue(p) > 180 && qRed(p) - qGreen(p) > 60 && qBlue(p) - qGreen(p) > 60;
}
bool valueGridPixel(QRgb p)
{
    return qGreen(p) > 180 && qBlue(p) > 180 && qGreen(p) - qRed(p) > 60 && qBlue(p) - qRed(p) > 60;
}

// Centres of the runs of neighbouring columns in `columns` (ascending).
std::vector<double> runCentres(const std::vector<int>& columns)
{
    std::vector<double> centres;
    for (size_t i = 0; i < columns.size();) {
        size_t j = i;
        while (j + 1 < columns.size() && columns[j + 1] - columns[j] <= 1)
            ++j;
        centres.push_back((columns[i] + columns[j]) / 2.0);
        i = j + 1;
    }
    return centres;
}

// What a picture of a chart shows of its time axis `x`: the columns of the vertical lines of
// its time grid, and the columns where its labels with a text stand, both inside the plot
// (the width of the lines of the value grid; its edges left out, where the axes stand).
struct DrawnAxis {
    std::vector<double> grid;
    std::vector<double> labels;
};

DrawnAxis drawnTimeAxis(const QImage& picture, const Axis& x)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QRect plot;
    for (int y = 0; y < image.height(); ++y)
        for (int c = 0; c < image.width(); ++c)
            if (valueGridPixel(image.pixel(c, y)))
                plot |= QRect(c, y, 1, 1);
    DrawnAxis drawn;
    if (plot.isEmpty())
        return drawn;
    const int left = plot.left() + 3;
    const int right = plot.right() - 3;
    std::vector<int> lineColumns;
    for (int c = left; c <= right; ++c) {
        int count = 0;
        for (int y = plot.top(); y <= plot.bottom(); ++y)
            count += timeGridPixel(image.pixel(c, y)) ? 1 : 0;
        if (count * 2 >= plot.height())
            lineColumns.push_back(c);
    }
    drawn.grid = runCentres(lineColumns);
    for (const ValueLabel& label : x.valueLabels()) {
        if (label.text.isEmpty())
            continue;
        const double at = plot.left() + (label.position - x.min()) / (x.max() - x.min()) * (plot.right() - plot.left());
        if (at >= left && at <= right)
            drawn.labels.push_back(at);
    }
    return drawn;
}

// Each line of the time grid stands at a label, each label has its line.
void expectGridAtLabels(const DrawnAxis& drawn, double tolerance)
{
    ASSERT_GE(drawn.labels.size(), 2u) << "labels to compare with";
    ASSERT_EQ(drawn.grid.size(), drawn.labels.size()) << "as many grid lines as labels";
    for (size_t i = 0; i < drawn.grid.size(); ++i)
        EXPECT_NEAR(drawn.grid[i], drawn.labels[i], tolerance) << "line " << i;
}

class TimeGrid : public printtest::PrintWindowTest {
protected:
    TimeGrid() : PrintWindowTest(kSlot) {}
    void SetUp() override
    {
        PrintWindowTest::SetUp();
        window.resize(1000, 700);
        window.show();
    }
    void TearDown() override
    {
        ShellDialog::setModalHook({});
        window.close();
        PrintWindowTest::TearDown();
    }
    Chart& trend() { return *window.widgets().Chart2D1[0]; }

    // Loads the file and gives the grids colours of their own, to be told apart from the curves.
    void loadOffRound()
    {
        ASSERT_EQ(load({twoHours()}), LoadResult::Loaded);
        window.Form_Resize();
        for (const auto& [id, colour] : {std::pair{AxisId::X, kTimeGrid}, std::pair{AxisId::Y, kValueGrid}}) {
            Axis axis = trend().axis(id);
            platform::chart::Grid grid = axis.majorGrid();
            grid.line.color = colour;
            axis.setMajorGrid(grid);
        }
        QApplication::processEvents();
    }
    void zoomByBand()
    {
        roundtrip::ZoomByBand(trend());
        ASSERT_EQ(window.zoom().mZoomLevel, 1);
    }
    void shot(const QImage& image, const QString& name)
    {
        const QString folder = fixtures::picturesFolder();
        if (!folder.isEmpty())
            image.save(QDir(folder).filePath(QStringLiteral("timegrid_%1.png").arg(name)));
    }
    DrawnAxis drawnOnScreen(const QString& name)
    {
        QApplication::processEvents();
        const QImage image = trend().toImage();
        shot(image, name);
        return drawnTimeAxis(image, trend().axis(AxisId::X));
    }
};

class TimeGridTrips : public TimeGrid {
protected:
    struct Trip {
        const char* name;
        std::function<void()> go;
    };
    // The ways the user changes the time axis or the chart's size, each from the whole data.
    std::vector<Trip> trips()
    {
        return {
            {"load", [] {}},
            {"zoom", [this] { zoomByBand(); }},
            {"scroll",
             [this] {
                 zoomByBand();
                 QScrollBar* bar = window.widgets().hsbTrendGraph;
                 ASSERT_TRUE(bar->isVisible());
                 const int before = window.zoom().mRangeStart;
                 QTest::keyClick(bar, Qt::Key_PageDown);
                 QTest::keyClick(bar, Qt::Key_Right);
                 QApplication::processEvents();
                 ASSERT_NE(window.zoom().mRangeStart, before);
             }},
            {"display period",
             [this] {
                 roundtrip::InDialog<appearance::frmTimeAxisSetting>(window.ToolbarButton(2, 12), [](appearance::frmTimeAxisSetting& d) {
                     fixtures::ClickButton(d.okButton());
                 });
                 ASSERT_EQ(window.zoom().mZoomLevel, 1);
             }},
            {"vertical and back",
             [this] {
                 window.menuzoom_Click();
                 window.widgets().formChange[1]->trigger();
                 ASSERT_TRUE(trend().chartArea().isInverted());
                 window.menuzoom_Click();
                 window.widgets().formChange[0]->trigger();
                 ASSERT_FALSE(trend().chartArea().isInverted());
             }},
            {"circular and back",
             [this] {
                 window.menuzoom_Click();
                 window.widgets().formChange[2]->trigger();
                 ASSERT_EQ(trend().chartGroup().chartType(), ChartType::Circle);
                 window.menuzoom_Click();
                 window.widgets().formChange[0]->trigger();
                 ASSERT_EQ(trend().chartGroup().chartType(), ChartType::Plot);
             }},
            {"channel settings",
             [this] {
                 roundtrip::InDialog<frmRECSUB>(window.ToolbarButton(1, 4), [](frmRECSUB& d) { fixtures::ClickButton(d.okButton()); });
             }},
            {"bar graph panel",
             [this] {
                 const int width = trend().width();
                 roundtrip::InDialog<appearance::frmBarGraphViewSetting>(window.ToolbarButton(1, 8), [](appearance::frmBarGraphViewSetting& d) {
                     fixtures::pickEntry(d.grid(), 1, appearance::frmBarGraphViewSetting::RowPanel, 0);
                     fixtures::ClickOnMark(d.position(2));
                     fixtures::ClickButton(d.okButton());
                 });
                 ASSERT_LT(trend().width(), width) << "the panel took its room";
             }},
            {"colours",
             [this] {
                 roundtrip::InDialog<appearance::frmBackStyleSetting>(window.ToolbarButton(2, 16), [](appearance::frmBackStyleSetting& d) {
                     fixtures::ClickButton(d.okButton());
                 });
             }},
        };
    }
};

} // namespace

TEST_F(TimeGridTrips, TheTimeGridStandsAtTheTimeLabelsAfterEveryChange)
{
    for (const Trip& trip : trips()) {
        SCOPED_TRACE(trip.name);
        loadOffRound();
        ASSERT_TRUE(Slot(kSlot).gTimeGridOn);
        trip.go();
        expectGridAtLabels(drawnOnScreen(QString::fromLatin1(trip.name).replace(u' ', u'_')), 2.0);
        // Back to the whole data for the next trip.
        window.ToolbarButton(2, 2)->trigger();
    }
}

TEST_F(TimeGridTrips, ThePrintedPageHasTheGridAtItsTimeLabels)
{
    loadOffRound();
    zoomByBand();
    expectGridAtLabels(drawnOnScreen(QStringLiteral("before_print")), 2.0);
    withPrintWindow([](frmPrintSet& print) { QTest::mouseClick(print.Toolbar1->widgetForAction(print.buttons[1]), Qt::LeftButton); });
    const QImage page = printtest::pdfImage(env.pdf(), 1, 100);
    ASSERT_FALSE(page.isNull());
    shot(page, QStringLiteral("printed"));
    expectGridAtLabels(drawnTimeAxis(page, trend().axis(AxisId::X)), 3.0);
}

TEST_F(TimeGridTrips, ThePlaybackHasTheGridAtItsOwnTimeLabels)
{
    loadOffRound();
    zoomByBand();
    bool ran = false;
    fixtures::ScopedHook<&ShellDialog::setModalHook> modal([&](ShellDialog& dialog) {
        auto& form = static_cast<frmRenzokuForm&>(dialog);
        form.show();
        QApplication::processEvents();
        for (const int size : {form.sizeSlider().minimum() + 2, form.sizeSlider().maximum()}) {
            SCOPED_TRACE(size);
            form.sizeSlider().setFocus();
            while (form.sizeSlider().value() != size)
                QTest::keyClick(&form.sizeSlider(), form.sizeSlider().value() < size ? Qt::Key_Right : Qt::Key_Left);
            QApplication::processEvents();
            const QImage image = form.chart().toImage();
            shot(image, QStringLiteral("playback_%1").arg(size));
            expectGridAtLabels(drawnTimeAxis(image, form.chart().axis(AxisId::X)), 2.0);
        }
        ran = true;
    });
    QAction* command = window.ToolbarButton(1, 12);
    ASSERT_TRUE(command->isEnabled());
    QTest::mouseClick(window.widgets().Toolbar1->widgetForAction(command), Qt::LeftButton);
    modal.reset();
    EXPECT_TRUE(ran);
}
