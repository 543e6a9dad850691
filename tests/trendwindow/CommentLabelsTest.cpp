#include "LoaderTestSupport.h"
#include "platform/chart/Chart.h"

#include <QApplication>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace platform::chart;

namespace {

constexpr int16_t kSlot = 7;
constexpr uint32_t kStart = 447330030; // 2014-03-05 10:20:30

// Two channels of 4,000 samples a second apart and `comments` comments spread over them, at the
// middle of the value axis: more samples than the plot has pixels, so the comment labels pile up
// over the whole plot, a few at each pixel.
fixtures::QvfFile commentedFile(int comments)
{
    fixtures::QvfFile f;
    f.start = kStart;
    f.interval = 10;
    for (int c = 0; c < 2; ++c)
        f.channels.push_back({.tag = QByteArray("T") + QByteArray::number(c + 1)});
    for (int s = 0; s < 4000; ++s)
        f.samples.push_back({fixtures::QvfValue{int16_t(s % 500)}, fixtures::QvfValue{int16_t(900 - s % 300)}});
    for (int i = 0; i < comments; ++i) {
        const int tenth = i * 40000 / comments;
        f.commentBlocks.push_back(fixtures::qvfCommentBlock(44, kStart + uint32_t(tenth / 10), uint32_t(tenth % 10),
                                                            "Note " + QByteArray::number(i + 1), 7));
    }
    return f;
}

class CommentLabels : public loader_test::LoaderWindowTest {
protected:
    CommentLabels() : LoaderWindowTest(kSlot) {}
    Chart& trend() { return window.trendChart(); }
    QWidget* plot() { return trend().findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).value(0); }
    // The count of labels drawn once the drawing is done (very many labels are drawn over
    // several turns of the event loop): the count stays the same over three passes.
    std::int64_t settled()
    {
        std::int64_t count = -1;
        for (int still = 0; still < 3;) {
            QApplication::processEvents();
            const std::int64_t now = trend().labelDrawCount();
            still = now == count ? still + 1 : 0;
            count = now;
        }
        return count;
    }
};

} // namespace

// The comment labels of a window are drawn when the plot they stand on changes, and then not
// those that later ones paint over; a click on the chart or marker A placed by a click draws none
// of them again.
TEST_F(CommentLabels, AClickOrAMarkerOnTheChartDrawsNoCommentAgain)
{
    window.resize(1200, 700);
    window.show();
    QApplication::processEvents();
    ASSERT_EQ(load({commentedFile(6000)}), LoadResult::Loaded);
    ASSERT_EQ(trend().labels().count(), 12001); // the title and a mark and a text a comment
    std::int64_t count = settled();
    const QRect area = trend().chartArea().plotRect();

    QTest::mouseClick(plot(), Qt::LeftButton, {}, area.center());
    EXPECT_EQ(settled(), count) << "a click";
    QAction* markerA = window.widgets().Toolbar2->actions().value(5);
    markerA->trigger();
    ASSERT_TRUE(window.mouse().mMarkerAMode);
    QTest::mouseClick(plot(), Qt::LeftButton, {}, QPoint(area.left() + area.width() / 3, area.center().y()));
    markerA->trigger();
    EXPECT_GT(Slot(kSlot).gMarkerIndex[0], 0);
    EXPECT_EQ(settled(), count) << "marker A placed";

    int inView = 0;
    for (int i = 1; i <= trend().labels().count(); ++i)
        inView += trend().labels().item(i).location().isEmpty() ? 0 : 1;
    window.resize(1220, 700);
    const std::int64_t drawn = settled() - count;
    EXPECT_GT(drawn, 0) << "a plot of another size";
    EXPECT_LT(drawn, inView * 3 / 4) << "the labels that later ones paint over are not drawn";
}
