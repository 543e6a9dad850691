// How a loaded trend window looks at its usual sizes: the legend shows every channel, the bar
// graph every bar, the channel selector keeps clear of the buttons, and the marker lines span
// the Y axis after a zoom reset.

#include "LoaderTestSupport.h"
#include "datafiles/TrendSlot.h"
#include "fixtures/RecorderFiles.h"
#include "platform/chart/Chart.h"
#include "trendwindow/frmScrollTime.h"

#include <QApplication>
#include <QComboBox>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace platform::chart;

namespace {

constexpr int16_t kSlot = 4;

// A QV file of `channels` channels (tags "TAG-1", ...) and `samples` samples.
fixtures::QvfFile channelFile(int channels, int samples)
{
    fixtures::QvfFile f;
    f.start = 700000000;
    for (int c = 0; c < channels; ++c)
        f.channels.push_back({.tag = "TAG-" + QByteArray::number(c + 1), .unit = "degC", .colour = uint8_t(c % 16)});
    for (int i = 0; i < samples; ++i) {
        std::vector<fixtures::QvfValue> row;
        for (int c = 0; c < channels; ++c)
            row.push_back({.code = int16_t(100 + 10 * c + i)});
        f.samples.push_back(row);
    }
    return f;
}

class TrendLook : public LoaderWindowTest {
protected:
    TrendLook() : LoaderWindowTest(kSlot) {}
    void TearDown() override
    {
        Slot(kSlot).gSidePanelPos = 0;
        Slot(kSlot).gSidePanelList = 0;
        LoaderWindowTest::TearDown();
    }
    // Shows the window at its usual size and loads the file into it as the user's open does.
    void open(int channels, int samples = 20)
    {
        window.resize(900, 600);
        window.show();
        QApplication::processEvents();
        ASSERT_EQ(load({channelFile(channels, samples)}), LoadResult::Loaded);
        QApplication::processEvents();
    }
    Chart& trend() { return *window.widgets().Chart2D1[0]; }
};

} // namespace

TEST_F(TrendLook, LegendShowsEveryChannel)
{
    open(36);
    for (const QSize size : {QSize(900, 600), QSize(700, 450), QSize(1600, 1000)}) {
        SCOPED_TRACE(size.width());
        window.resize(size);
        QApplication::processEvents();
        const QRect legend = trend().legend().location();
        ASSERT_FALSE(legend.isEmpty());
        EXPECT_TRUE(QRect(QPoint(0, 0), trend().size()).contains(legend))
            << "the legend with its 36 entries fits inside the chart";
        EXPECT_GT(trend().chartArea().location().width(), trend().width() / 3) << "and leaves room for the plot";
    }
}
