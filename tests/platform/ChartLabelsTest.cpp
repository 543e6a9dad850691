#include "ChartTestSupport.h"
#include "fixtures/AxisTexts.h"
#include "platform/vbrt/Vbrt.h"

#include <QApplication>
#include <QBuffer>

#include <algorithm>
#include <iterator>

#include <gtest/gtest.h>

using namespace platform::chart;
using namespace chart_test;

namespace {

std::unique_ptr<Chart> chartWithLine()
{
    std::vector<double> ys(201);
    for (int i = 0; i <= 200; ++i)
        ys[size_t(i)] = i % 50;
    auto chart = makeChart(QSize(600, 400), {ys});
    Axis x = chart->axis(AxisId::X);
    x.setMin(0);
    x.setMax(200);
    Axis y = chart->axis(AxisId::Y);
    y.setMin(0);
    y.setMax(100);
    return chart;
}

ChartLabel addLabel(Chart& chart, const QString& name, int method)
{
    ChartLabel label = chart.labels().add();
    label.setName(name);
    label.setText(QStringLiteral("12:34 note"));
    label.setAttachMethod(method);
    label.setAnchor(Anchor::East);
    return label;
}

} // namespace

TEST(ChartLabels, LabelsAttachedToDataMoveWithIt)
{
    struct Case {
        const char* name;
        int method;
    } const cases[] = {{"by data index", AttachMethod::DataIndex}, {"by data coordinates", AttachMethod::DataCoord}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto chart = chartWithLine();
        ChartLabel label = addLabel(*chart, QStringLiteral("Dropped"), c.method);
        label.setAttachDataIndex(1, 31); // X 30, Y 30
        label.setAttachDataCoord(30, 30);
        const QRect at = label.location();
        ASSERT_FALSE(at.isEmpty());
        const QPoint point = pixel(*chart, 30, 30);
        EXPECT_EQ(at.left(), point.x()); // anchor east: the box starts at the point
        EXPECT_NEAR(at.center().y(), point.y(), 1);

        // Scrolling moves the label with its point ...
        chart->axis(AxisId::X).setMin(20);
        chart->axis(AxisId::X).setMax(220);
        const QRect scrolled = label.location();
        EXPECT_EQ(scrolled.left(), pixel(*chart, 30, 30).x());
        EXPECT_LT(scrolled.left(), at.left());

        // ... and a point scrolled out of the plot takes its label along.
        chart->axis(AxisId::X).setMin(100);
        EXPECT_TRUE(label.location().isEmpty());
        EXPECT_EQ(label.size(), at.size());
        chart->axis(AxisId::X).setMin(0);
        chart->axis(AxisId::X).setMax(200);
    }

    // A label by data index follows a new value of its point; one on a hole is not drawn.
    auto chart = chartWithLine();
    ChartLabel label = addLabel(*chart, QStringLiteral("Dropped"), AttachMethod::DataIndex);
    label.setAttachDataIndex(1, 31);
    Series s = chart->chartGroup().series(1);
    s.setY(31, 70);
    EXPECT_NEAR(label.location().center().y(), pixel(*chart, 30, 70).y(), 1);
    s.setY(31, kHole);
    EXPECT_TRUE(label.location().isEmpty());
}

TEST(ChartLabels, AnchorsPlaceTheBoxAroundItsPoint)
{
    auto chart = chartWithLine();
    ChartLabel label = addLabel(*chart, QStringLiteral("MarkerText"), AttachMethod::DataCoord);
    label.setAttachDataCoord(100, 50);
    label.setOffset(6);
    const QPoint p = pixel(*chart, 100, 50);
    label.setAnchor(Anchor::East);
    const QRect east = label.location();
    label.setAnchor(Anchor::West);
    const QRect west = label.location();
    label.setAnchor(Anchor::North);
    const QRect north = label.location();
    EXPECT_EQ(east.left(), p.x() + 6);
    EXPECT_EQ(west.right() + 1, p.x() - 6);
    // The relation the time labels are flipped by: the right edge at anchor 1, seen from anchor 2.
    EXPECT_EQ(west.left() + 2 * west.width() + 12, east.right() + 1);
    EXPECT_EQ(north.bottom() + 1, p.y() - 6);
    EXPECT_NEAR(north.center().x(), p.x(), 1);

    // A label by pixel stays where it is put, whatever the data does.
    ChartLabel title = addLabel(*chart, QStringLiteral("Title"), AttachMethod::Pixel);
    title.setAttachPixel(QPoint(300, 40));
    title.setAnchor(Anchor::North);
    const QRect before = title.location();
    chart->axis(AxisId::X).setMax(400);
    EXPECT_EQ(title.location(), before);
    EXPECT_EQ(before.bottom() + 1, 40);
}

TEST(ChartLabels, ListByPositionAndName)
{
    Chart chart;
    ChartLabels labels = chart.labels();
    ChartLabel pos = labels.add();
    pos.setName(QStringLiteral("pos"));
    ChartLabel text = labels.add();
    text.setName(QStringLiteral("MarkerText"));
    EXPECT_EQ(labels.count(), 2);
    EXPECT_EQ(labels.item(2).name(), QStringLiteral("MarkerText"));
    EXPECT_EQ(labels.item(QStringLiteral("MarkerText")).position(), 2);
    EXPECT_FALSE(labels.find(QStringLiteral("markertext")).has_value()); // names are case-sensitive

    labels.remove(1);
    EXPECT_FALSE(pos.isValid());
    EXPECT_THROW(pos.setText(QStringLiteral("x")), vb::Error);
    EXPECT_EQ(text.position(), 1);
    EXPECT_THROW(labels.item(2), vb::Error);
    EXPECT_THROW(labels.item(QStringLiteral("Title")), vb::Error);

    ASSERT_TRUE(labels.find(1).has_value());
    EXPECT_EQ(labels.find(1)->name(), QStringLiteral("MarkerText"));
    EXPECT_FALSE(labels.find(0).has_value());
    EXPECT_FALSE(labels.find(2).has_value());
}

TEST(ChartLabels, IdsStayWithTheirLabelWhenOthersAreRemoved)
{
    Chart chart;
    ChartLabels labels = chart.labels();
    const int first = labels.add().id();
    const int second = labels.add().id();
    const int third = labels.add().id();
    EXPECT_NE(first, second);
    EXPECT_NE(second, third);

    labels.remove(1);
    ASSERT_TRUE(labels.findById(third).has_value());
    EXPECT_EQ(labels.findById(third)->position(), 2);
    EXPECT_FALSE(labels.findById(first).has_value());

    const int fourth = labels.add().id();
    EXPECT_NE(fourth, first); // a removed label's id is never given again
    EXPECT_NE(fourth, second);
    EXPECT_NE(fourth, third);
}

// Every label is found by its id and position after each way the list changes: one removed in
// the middle, many removed at once, a kept chart put back and a saved state loaded (whose labels
// get new ids).
TEST(ChartLabels, EachLabelIsFoundAfterEveryChangeOfTheList)
{
    Chart chart;
    ChartLabels labels = chart.labels();
    constexpr int kLabels = 300;
    std::vector<int> ids;
    for (int i = 0; i < kLabels; ++i) {
        ChartLabel label = labels.add();
        label.setName(i % 3 == 0 ? QStringLiteral("pos") : QStringLiteral("MarkerText"));
        label.setText(QString::number(i));
        ids.push_back(label.id());
    }
    // The labels still there, by their text, in order: each found by its id at its position.
    const auto expectList = [&](const std::vector<int>& texts, const std::vector<int>& withIds) {
        ASSERT_EQ(labels.count(), int(texts.size()));
        for (size_t k = 0; k < texts.size(); ++k) {
            SCOPED_TRACE(texts[k]);
            EXPECT_EQ(labels.item(int(k) + 1).text(), QString::number(texts[k]));
            const std::optional<ChartLabel> byId = labels.findById(withIds[size_t(texts[k])]);
            ASSERT_TRUE(byId.has_value());
            EXPECT_EQ(byId->position(), int(k) + 1);
            EXPECT_EQ(byId->text(), QString::number(texts[k]));
        }
    };
    std::vector<int> texts(kLabels);
    for (int i = 0; i < kLabels; ++i)
        texts[size_t(i)] = i;

    labels.remove(11); // text 10
    texts.erase(texts.begin() + 10);
    expectList(texts, ids);
    EXPECT_FALSE(labels.findById(ids[10]).has_value());

    const Chart::Kept kept = chart.keep();
    // Every "pos" goes at once; each is asked once, in order, while the list is whole.
    std::vector<QString> asked;
    const int removed = labels.removeIf([&](const ChartLabel& label) {
        asked.push_back(label.text());
        return label.name() == u"pos";
    });
    ASSERT_EQ(asked.size(), texts.size());
    for (size_t k = 0; k < texts.size(); ++k)
        EXPECT_EQ(asked[k], QString::number(texts[k]));
    std::vector<int> left;
    std::copy_if(texts.begin(), texts.end(), std::back_inserter(left), [](int t) { return t % 3 != 0; });
    EXPECT_EQ(removed, int(texts.size() - left.size()));
    expectList(left, ids);
    EXPECT_FALSE(labels.findById(ids[0]).has_value());
    EXPECT_FALSE(labels.findById(ids[297]).has_value());
    labels.item(1).setText(QStringLiteral("changed"));
    EXPECT_EQ(labels.findById(ids[1])->text(), QStringLiteral("changed"));
    labels.item(1).setText(QStringLiteral("1"));

    chart.putBack(kept);
    expectList(texts, ids);

    QBuffer state;
    ASSERT_TRUE(state.open(QIODevice::ReadWrite));
    ASSERT_TRUE(chart.saveState(state));
    labels.clear();
    EXPECT_EQ(labels.count(), 0);
    EXPECT_FALSE(labels.findById(ids[1]).has_value());
    state.seek(0);
    ASSERT_TRUE(chart.loadState(state));
    std::vector<int> newIds(kLabels, 0);
    for (int k = 1; k <= labels.count(); ++k)
        newIds[size_t(labels.item(k).text().toInt())] = labels.item(k).id();
    expectList(texts, newIds);
    for (int id : ids) {
        if (std::find(newIds.begin(), newIds.end(), id) == newIds.end()) {
            EXPECT_FALSE(labels.findById(id).has_value());
        }
    }
    const ChartLabel added = labels.add();
    EXPECT_EQ(labels.findById(added.id())->position(), int(texts.size()) + 1);
}

// A label added or removed is drawn on the label layer alone: the chart is not laid out and
// drawn again for it, however many are added.
TEST(ChartLabels, AddingOrRemovingLabelsDrawsTheLabelLayerAlone)
{
    auto chart = chartWithLine();
    chart->show();
    QApplication::processEvents();
    const auto shownAt = [&](double x) {
        const QImage image = chart->grab().toImage();
        return countColor(image, QRect(pixel(*chart, x, 80) - QPoint(3, 3), QSize(7, 7)), rgb(0, 0, 255)) > 0;
    };
    const int draws = chart->fullDrawCount();
    ASSERT_FALSE(shownAt(50));
    for (int i = 0; i < 20; ++i) {
        ChartLabel label = chart->labels().add();
        label.setText(QStringLiteral("M"));
        label.setBackground(rgb(0, 0, 255));
        label.setAnchor(Anchor::Centre);
        label.setAttachDataCoord(50 + 10 * i, 80);
    }
    QApplication::processEvents();
    EXPECT_TRUE(shownAt(50));
    EXPECT_EQ(chart->fullDrawCount(), draws);

    chart->labels().remove(1);
    QApplication::processEvents();
    EXPECT_FALSE(shownAt(50));
    EXPECT_TRUE(shownAt(60));
    chart->labels().removeIf([](const ChartLabel& label) { return label.attachX() < 100; });
    QApplication::processEvents();
    EXPECT_FALSE(shownAt(60));
    EXPECT_TRUE(shownAt(100));
    chart->labels().clear();
    QApplication::processEvents();
    EXPECT_FALSE(shownAt(100));
    EXPECT_EQ(chart->fullDrawCount(), draws);
}

TEST(ChartLabels, ALabelChangeDrawsTheLabelLayerAlone)
{
    auto chart = chartWithLine();
    ChartLabel label = chart->labels().add();
    label.setText(QStringLiteral("MMMM"));
    label.setForeground(rgb(0, 0, 255));
    label.setBackground(rgb(0, 0, 255));
    label.setAnchor(Anchor::Centre);
    label.setAttachDataCoord(50, 80);
    chart->show();
    QApplication::processEvents();
    const auto shownAt = [&](double x) {
        const QImage image = chart->grab().toImage();
        return countColor(image, QRect(pixel(*chart, x, 80) - QPoint(3, 3), QSize(7, 7)), rgb(0, 0, 255)) > 0;
    };
    ASSERT_TRUE(shownAt(50));
    const int draws = chart->fullDrawCount();

    label.setAttachX(150);
    QApplication::processEvents();
    EXPECT_TRUE(shownAt(150));
    EXPECT_FALSE(shownAt(50));
    EXPECT_EQ(chart->fullDrawCount(), draws);

    // A batch of label changes alone draws the label layer once at its end.
    chart->setBatch(true);
    label.setAttachX(100);
    label.setText(QStringLiteral("MMM"));
    QApplication::processEvents();
    EXPECT_TRUE(shownAt(150)) << "nothing is drawn during the batch";
    chart->setBatch(false);
    QApplication::processEvents();
    EXPECT_TRUE(shownAt(100));
    EXPECT_FALSE(shownAt(150));
    EXPECT_EQ(chart->fullDrawCount(), draws);

    // Any other change draws everything.
    chart->setBatch(true);
    label.setAttachX(50);
    chart->chartGroup().series(1).setY(10, 99.0);
    chart->setBatch(false);
    QApplication::processEvents();
    EXPECT_TRUE(shownAt(50));
    EXPECT_EQ(chart->fullDrawCount(), draws + 1);
}

// A label of a data point near an edge of the plot moves in until it is whole inside; one in the
// middle stands at its point; one by pixel stays where it is put.
TEST(ChartLabels, LabelsOfDataPointsStayInsideThePlot)
{
    struct Case {
        const char* name;
        double x, y;
        int anchor;
    } const cases[] = {
        {"right edge, east", 198, 50, Anchor::East}, {"left edge, west", 2, 50, Anchor::West},
        {"bottom, east", 100, 0, Anchor::East},     {"top, north", 100, 99, Anchor::North},
        {"first point, north", 0, 0, Anchor::North},
    };
    auto chart = chartWithLine();
    const QRect plot = chart->chartArea().plotRect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChartLabel label = addLabel(*chart, QStringLiteral("MarkerText"), AttachMethod::DataCoord);
        label.setAttachDataCoord(c.x, c.y);
        label.setAnchor(c.anchor);
        const QRect box = label.location();
        ASSERT_FALSE(box.isEmpty());
        EXPECT_TRUE(plot.contains(box)) << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
        chart->labels().remove(label.position());
    }
    ChartLabel middle = addLabel(*chart, QStringLiteral("MarkerText"), AttachMethod::DataCoord);
    middle.setAttachDataCoord(100, 50);
    EXPECT_EQ(middle.location().left(), pixel(*chart, 100, 50).x()) << "room enough: at its point";
    ChartLabel title = addLabel(*chart, QStringLiteral("Title"), AttachMethod::Pixel);
    title.setAttachPixel(QPoint(300, 10));
    title.setAnchor(Anchor::North);
    EXPECT_LT(title.location().top(), plot.top()) << "a label by pixel stands above the plot";
}

// The numbers of an axis, measured in its font, stand whole in the room the layout gives them:
// the automatic margin leaves "1000" whole left of the plot; a left margin fixed too small for it
// cuts the numbers at the chart's left edge. Times of two lines at both ends of the time axis
// stand whole under the plot and inside the chart. A hidden axis shows no text.
TEST(ChartAxes, NumbersStandWholeInTheRoomTheLayoutGives)
{
    auto chart = makeChart(QSize(600, 400), {{100, 900, 500}});
    Axis y = chart->axis(AxisId::Y);
    y.setMin(0);
    y.setMax(1000);
    const QRect plot = chart->chartArea().plotRect();
    const std::vector<AxisText> texts = y.texts();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const AxisText& t) { return t.text == u"1000"; }));
    for (const AxisText& t : texts) {
        EXPECT_GE(t.position, plot.top() - 1) << "along the plot: " << t.text.toStdString();
        EXPECT_LE(t.position, plot.bottom() + 1) << "along the plot: " << t.text.toStdString();
    }
    fixtures::ExpectAxisTextsWhole(*chart, AxisId::Y, Side::Left);
    for (const QRect& box : fixtures::AxisTextBoxes(*chart, AxisId::Y, Side::Left))
        EXPECT_LT(box.right(), plot.left()) << "left of the plot";

    Axis x = chart->axis(AxisId::X);
    x.setAnnotationMethod(AnnotationMethod::ValueLabels);
    for (const double at : {0.0, 1.0, 2.0})
        x.addValueLabel(at, QStringLiteral("23:59:50\n2014/03/05"));
    x.setMin(0);
    x.setMax(2);
    ASSERT_EQ(x.texts().size(), 3u);
    fixtures::ExpectAxisTextsWhole(*chart, AxisId::X, Side::Bottom);

    chart->chartArea().setPlotMargin(Side::Left, 8);
    const std::vector<QRect> cut = fixtures::AxisTextBoxes(*chart, AxisId::Y, Side::Left);
    ASSERT_EQ(cut.size(), texts.size());
    EXPECT_TRUE(std::any_of(cut.begin(), cut.end(), [](const QRect& box) { return box.left() < 0; }));
    y.setShown(false);
    EXPECT_TRUE(y.texts().empty());
}
