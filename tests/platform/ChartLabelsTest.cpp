#include "ChartTestSupport.h"
#include "platform/chart/ChartLabelLayer.h"
#include "platform/chart/ChartPaint.h"
#include "platform/chart/ChartPicture.h"
#include "fixtures/AxisTexts.h"
#include "fixtures/LabelDrawing.h"
#include "platform/vbrt/Vbrt.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QTimer>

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

TEST(ChartLabels, WhereLabelsOfANameStandFollowsEveryChange)
{
    auto chart = chartWithLine();
    ChartLabel byIndex = addLabel(*chart, QStringLiteral("MarkerText"), AttachMethod::DataIndex);
    byIndex.setAttachDataIndex(1, 31);
    addLabel(*chart, QStringLiteral("pos"), AttachMethod::DataCoord).setAttachDataCoord(60, 20);
    ChartLabel byCoord = addLabel(*chart, QStringLiteral("MarkerText"), AttachMethod::DataCoord);
    byCoord.setAttachDataCoord(150, 40);
    // What placed() tells of each label is what the label itself tells, however often it is asked.
    const auto expectAsEachLabelTells = [&](const char* after) {
        SCOPED_TRACE(after);
        for (int round = 0; round < 2; ++round) {
            const auto placed = chart->labels().placed(QStringLiteral("MarkerText"));
            ASSERT_EQ(placed.size(), 2U);
            const ChartLabel labels[] = {byIndex, byCoord};
            for (size_t i = 0; i < 2; ++i) {
                EXPECT_EQ(placed[i].position, i == 0 ? 1 : 3);
                EXPECT_EQ(placed[i].box, labels[i].location());
                EXPECT_EQ(placed[i].anchor, labels[i].anchor());
            }
        }
    };
    expectAsEachLabelTells("first asked");
    byCoord.setAnchor(Anchor::West);
    expectAsEachLabelTells("an anchor changed");
    byIndex.setText(QStringLiteral("a longer note than before"));
    expectAsEachLabelTells("a text changed");
    chart->axis(AxisId::X).setMin(20);
    expectAsEachLabelTells("the time axis scrolled");
    chart->chartGroup().series(1).setY(31, 80);
    expectAsEachLabelTells("the point a label stands on changed");
    chart->resize(700, 400);
    expectAsEachLabelTells("the chart resized");
    QFont font = chart->font();
    font.setPointSize(font.pointSize() + 6);
    chart->setFont(font);
    expectAsEachLabelTells("the chart's font changed");
    byCoord.setShown(false);
    expectAsEachLabelTells("a label hidden");
    EXPECT_TRUE(chart->labels().placed(QStringLiteral("MarkerText"))[1].box.isEmpty());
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
    // A label taken by its position stays that label when the ones before it go.
    for (int position = 1; position <= 3; ++position)
        labels.item(position).setText(QString::number(position));
    ChartLabel takenSecond = labels.item(2);

    labels.remove(1);
    ASSERT_TRUE(labels.findById(third).has_value());
    EXPECT_EQ(labels.findById(third)->position(), 2);
    EXPECT_FALSE(labels.findById(first).has_value());
    EXPECT_EQ(takenSecond.text(), QStringLiteral("2"));
    takenSecond.setText(QStringLiteral("second"));
    EXPECT_EQ(labels.item(1).text(), QStringLiteral("second"));
    EXPECT_EQ(labels.item(2).text(), QStringLiteral("3"));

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

// ---------------------------------------------------------------------------------------------
// The label layer

namespace {

ChartLabel addText(Chart& chart, const QString& text, double x, double y, int anchor, const Border& border,
                   Rgb foreground = 0, Rgb background = kNoColor)
{
    ChartLabel label = chart.labels().add();
    label.setText(text);
    label.setAttachDataCoord(x, y);
    label.setAnchor(anchor);
    label.setBorder(border);
    label.setForeground(foreground);
    label.setBackground(background);
    return label;
}

// Every look the comments and the user's labels take, piled up: comment pairs a fraction of a
// pixel apart (a mark above each point, the text beside it, the ones near the right edge turned
// to its left), the same in a Japanese window's font over the frames of the ones before them,
// boxes with backgrounds and borders of every kind, coloured texts, a text that reaches out of
// its box, several lines, a turned text, labels joined to their point, a label by pixel, hidden,
// batched and off the plot.
void pileUp(Chart& chart)
{
    const Border lowered{BorderType::Lowered, 1};
    for (int i = 0; i <= 1800; ++i) {
        const double x = 10 + i / 10.0;
        ChartLabel mark = addText(chart, QStringLiteral("V"), x, 50, Anchor::North, {});
        mark.setName(QStringLiteral("pos"));
        const QString text = QStringLiteral("%1:%2 Note %3").arg(10 + i / 60).arg(i % 60, 2, 10, QLatin1Char('0')).arg(i + 1);
        addText(chart, text, x, 50, x > 160 ? Anchor::West : Anchor::East, lowered);
    }
    QFont japanese = chart.font();
    japanese.setFamily(QStringLiteral("Noto Sans CJK JP"));
    for (int i = 0; i < 40; ++i) {
        const double x = 20 + i * 1.5;
        ChartLabel mark = addText(chart, QStringLiteral("\u25BC"), x, 65, Anchor::North, {});
        mark.setName(QStringLiteral("pos"));
        mark.setFont(japanese);
        addText(chart, QStringLiteral("%1:%2 コメント 温度上昇 %3").arg(11).arg(i, 2, 10, QLatin1Char('0')).arg(i + 1), x, 65,
                Anchor::East, lowered)
            .setFont(japanese);
    }
    const Border kinds[] = {{BorderType::Plain, 1},  {BorderType::Raised, 2},      {BorderType::Lowered, 3},
                            {BorderType::Etched, 2}, {BorderType::RaisedBevel, 1}, {BorderType::LoweredBevel, 2},
                            {BorderType::Shadow, 2}, {BorderType::None, 1}};
    int k = 0;
    for (const Border& border : kinds) {
        for (int j = 0; j < 6; ++j, ++k) {
            const Rgb background = j % 3 == 0 ? rgb(255, 255, 160) : j % 3 == 1 ? kNoColor : rgb(200, 230, 255);
            const Rgb foreground = j % 2 ? rgb(200, 0, 0) : 0;
            addText(chart, QStringLiteral("jog %1 Wf").arg(k), 10 + k * 3.7, 20 + (k % 9) * 7, Anchor::NorthEast, border,
                    foreground, background);
        }
    }
    ChartLabel lines = addText(chart, QStringLiteral("two\nlines"), 60, 80, Anchor::East, {BorderType::Plain, 1});
    QFont italic = lines.font();
    italic.setItalic(true);
    italic.setPointSizeF(italic.pointSizeF() * 1.5);
    addText(chart, QStringLiteral("fjord"), 62, 82, Anchor::East, {BorderType::Lowered, 1}).setFont(italic);
    addText(chart, QStringLiteral("turned"), 64, 78, Anchor::East, {BorderType::Plain, 1}).setRotation(Rotation::Rotate90);
    // A text whose ink reaches out of its box, under a box of the same place and size that
    // paints its box over: what reaches out still shows.
    QFont slanted = italic;
    slanted.setPointSizeF(italic.pointSizeF() * 3);
    for (const Rgb background : {kNoColor, rgb(255, 255, 160)})
        addText(chart, QStringLiteral("jff"), 30, 15, Anchor::East, {}, 0, background).setFont(slanted);
    for (int j = 0; j < 5; ++j) {
        ChartLabel joined = addText(chart, QStringLiteral("joined"), 100 + j * 2, 30, Anchor::NorthEast, {BorderType::Plain, 1});
        joined.setOffset(15);
        joined.setConnected(true);
    }
    ChartLabel byIndex = addText(chart, QStringLiteral("on the line"), 0, 0, Anchor::East, {BorderType::Raised, 1});
    byIndex.setAttachMethod(AttachMethod::DataIndex);
    byIndex.setAttachDataIndex(1, 120);
    ChartLabel title = addText(chart, QStringLiteral("Title"), 0, 0, Anchor::North, {BorderType::Shadow, 2});
    title.setAttachMethod(AttachMethod::Pixel);
    title.setAttachPixel(QPoint(300, 30));
    addText(chart, QStringLiteral("hidden"), 120, 50, Anchor::East, {BorderType::Plain, 1}).setShown(false);
    addText(chart, QStringLiteral("batched"), 122, 50, Anchor::East, {BorderType::Plain, 1}).setBatched(true);
    addText(chart, QStringLiteral("off the plot"), 260, 50, Anchor::East, {BorderType::Plain, 1});
}

// The labels drawn one after the other with the painter (or on `surface`), each whole at its box
// as the chart places it, as a chart drawing every label in turn draws them (its label layer is
// clipped a row above the bottom edge).
void drawEachLabel(Chart& chart, QPainter& painter)
{
    painter.setClipRect(QRect(0, -1, chart.width(), chart.height()));
    const ChartLabels labels = chart.labels();
    for (int i = 1; i <= labels.count(); ++i) {
        const ChartLabel label = labels.item(i);
        const QRect box = label.location();
        if (box.isEmpty())
            continue;
        if (label.isConnected()) {
            const Series line = chart.chartGroup().series(1);
            const QPointF at = label.attachMethod() == AttachMethod::DataIndex
                                   ? *chart.dataToPixel(line.x(label.attachPoint()), line.y(label.attachPoint()))
                                   : *chart.dataToPixel(label.attachX(), label.attachY());
            const QPointF edge(std::clamp(at.x(), double(box.left()), double(box.right())),
                               std::clamp(at.y(), double(box.top()), double(box.bottom())));
            painter.setPen(QPen(toQColor(label.foreground()), 1));
            painter.drawLine(QLineF(at, edge).toLine());
        }
        detail::drawTextBox(painter, box, label.text(), label.font(), label.rotation(), label.border(), label.foreground(),
                            label.background());
    }
}

void drawEachLabel(Chart& chart, QImage& surface)
{
    QPainter painter(&surface);
    drawEachLabel(chart, painter);
}

std::unique_ptr<Chart> withoutLabels(const Chart& chart)
{
    auto copy = reloaded(chart);
    copy->resize(chart.size());
    copy->labels().clear();
    return copy;
}

QImage argb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// What the screen shows of a chart whose labels are each drawn in turn on a layer of their own
// over the chart without them.
QImage screenOfEachLabel(Chart& chart)
{
    auto bare = withoutLabels(chart);
    bare->show();
    QApplication::processEvents();
    QImage layer(chart.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    drawEachLabel(chart, layer);
    QImage screen = argb(bare->grab().toImage());
    QPainter(&screen).drawImage(0, 0, layer);
    return screen;
}

} // namespace

// However the chart spares itself the labels that the ones after them paint over and draws
// looks it has drawn before from their pictures, what it draws is, pixel for pixel, every label
// drawn in turn over the ones before it: in a picture of the chart and on the screen, where the
// labels lie on a layer of their own over the series.
TEST(ChartLabelLayer, LabelsOverEachOtherAreDrawnAsEachDrawnInTurn)
{
    auto chart = chartWithLine();
    pileUp(*chart);
    const QImage plain = withoutLabels(*chart)->toImage();

    int inView = 0;
    for (int i = 1; i <= chart->labels().count(); ++i)
        inView += chart->labels().item(i).location().isEmpty() ? 0 : 1;
    const std::int64_t before = chart->labelDrawCount();
    const QImage picture = argb(chart->toImage());
    const std::int64_t drawn = chart->labelDrawCount() - before;
    QImage expected = argb(plain);
    drawEachLabel(*chart, expected);
    EXPECT_TRUE(picture == expected) << "the picture of the chart";
    EXPECT_LT(drawn, inView * 3 / 4) << "the labels painted over by the ones after them are not drawn";
    // Drawn again from the pictures of their looks: the same.
    EXPECT_TRUE(argb(chart->toImage()) == expected) << "drawn again";

    chart->show();
    const QImage screen = screenOfEachLabel(*chart);
    EXPECT_TRUE(argb(chart->grab().toImage()) == screen) << "on the screen";
}

// A label is measured once, and again whenever its text, font, border or rotation changes: its
// box and what is drawn follow each change, on the screen as in pictures.
TEST(ChartLabelLayer, AChangedLabelIsMeasuredAndDrawnAgain)
{
    auto chart = chartWithLine();
    ChartLabel label = addText(*chart, QStringLiteral("AB"), 100, 50, Anchor::East, {BorderType::Plain, 1}, rgb(0, 0, 255));
    chart->show();
    QApplication::processEvents();
    const auto blueIn = [&](const QRect& area) { return countColor(chart->grab().toImage(), area, rgb(0, 0, 255)); };
    const QSize first = label.size();
    const QRect firstBox = label.location();
    ASSERT_GT(blueIn(firstBox), 0);
    const QRect beyond(firstBox.right() + 1, firstBox.top(), 60, firstBox.height());
    EXPECT_EQ(blueIn(beyond), 0);

    label.setText(QStringLiteral("ABCDEFGHIJ"));
    QApplication::processEvents();
    EXPECT_GT(label.size().width(), first.width() + 20);
    EXPECT_EQ(label.size().height(), first.height());
    EXPECT_GT(blueIn(beyond), 0) << "the longer text is drawn";
    EXPECT_EQ(argb(chart->toImage()), argb(chart->grab().toImage())) << "the picture shows the same";

    const QSize plain = label.size();
    label.setBorder({BorderType::Plain, 3});
    EXPECT_EQ(label.size(), plain + QSize(4, 4));
    QFont big = label.font();
    big.setPointSizeF(big.pointSizeF() * 2);
    label.setFont(big);
    EXPECT_GT(label.size().height(), plain.height() + 8);
    const QSize wide = label.size();
    label.setRotation(Rotation::Rotate90);
    EXPECT_EQ(label.size(), wide.transposed());
    label.setText(QStringLiteral("AB"));
    label.setRotation(Rotation::None);
    label.setFont(chart->font());
    label.setBorder({BorderType::Plain, 1});
    EXPECT_EQ(label.size(), first);
    QApplication::processEvents();
    EXPECT_EQ(label.location(), firstBox);
    EXPECT_EQ(blueIn(beyond), 0) << "the short text again";
}

// While neither the labels nor the plot's geometry nor a series a label stands on changes, the
// chart puts back the drawing of its labels as it was (a cursor line moved, another series
// changed); any of those changes draws them again, and then only those on the plot.
TEST(ChartLabelLayer, DrawingOfTheLabelsIsKeptUntilSomethingTheyShowChanges)
{
    auto chart = chartWithLine();
    for (int i = 0; i < 20; ++i)
        addText(*chart, QStringLiteral("note %1").arg(i), 5 + i * 10, 60, Anchor::East, {BorderType::Lowered, 1});
    ChartLabel onLine = addText(*chart, QStringLiteral("on the line"), 0, 0, Anchor::East, {BorderType::Plain, 1}, rgb(0, 0, 255));
    onLine.setAttachMethod(AttachMethod::DataIndex);
    onLine.setAttachDataIndex(1, 31);
    chart->show();
    QApplication::processEvents();
    const auto settled = [&] {
        QApplication::processEvents();
        return chart->labelDrawCount();
    };
    std::int64_t count = settled();
    const int fullDraws = chart->fullDrawCount();
    CursorMarker cursor = chart->marker(QStringLiteral("X"));
    cursor.setShown(true);
    cursor.setValue(70);
    EXPECT_EQ(settled(), count) << "a cursor line moved";
    chart->chartGroup().setSeriesCount(2);
    chart->chartGroup().series(2).setValues(std::vector<double>(201, 20.0));
    EXPECT_EQ(settled(), count) << "a series added";
    chart->chartGroup().series(2).setY(10, 5.0);
    EXPECT_EQ(settled(), count) << "a series no label stands on";
    EXPECT_GT(chart->fullDrawCount(), fullDraws);
    chart->refresh();
    EXPECT_EQ(settled(), count) << "a drawing of everything";

    const QRect before = onLine.location();
    chart->chartGroup().series(1).setY(31, 90.0);
    const std::int64_t afterPoint = settled();
    EXPECT_GT(afterPoint, count) << "the point a label stands on";
    EXPECT_LT(onLine.location().top(), before.top());
    EXPECT_GT(countColor(chart->grab().toImage(), onLine.location(), rgb(0, 0, 255)), 0);
    EXPECT_EQ(countColor(chart->grab().toImage(), before, rgb(0, 0, 255)), 0);

    // Zoomed in to a fifth: only the labels on the plot are drawn.
    chart->axis(AxisId::X).setMax(40);
    const std::int64_t zoomed = settled() - afterPoint;
    int onPlot = 0;
    for (int i = 1; i <= chart->labels().count(); ++i)
        onPlot += chart->labels().item(i).location().isEmpty() ? 0 : 1;
    EXPECT_EQ(zoomed, onPlot);
    EXPECT_LT(onPlot, 10);
    count = settled();
    chart->resize(chart->width() + 1, chart->height());
    EXPECT_EQ(settled(), count + onPlot) << "another size";
    onLine.setText(QStringLiteral("moved on"));
    EXPECT_EQ(settled(), count + 2 * onPlot) << "a label changed";
}

// A comment of thousands of characters makes a label far wider than any plot: its box keeps to
// the plot's left edge, and its text is drawn from the box's start as far as the chart reaches,
// so that the characters no chart can show make no difference to what is drawn.
TEST(ChartLabelLayer, ALabelOfThousandsOfCharactersIsDrawnFromItsStart)
{
    auto chart = chartWithLine();
    const QString start = QStringLiteral("12:00 Comment 1 lot 7");
    ChartLabel label = addText(*chart, start + QString(4000, u'a'), 100, 50, Anchor::East, {BorderType::Lowered, 1});
    const QRect box = label.location();
    const QRect plot = chart->chartArea().plotRect();
    EXPECT_GT(label.size().width(), 4096 * 4);
    EXPECT_EQ(box.left(), plot.left());
    const QImage picture = argb(chart->toImage());
    EXPECT_GT(countInk(picture, QRect(box.left() + 3, box.top(), 60, box.height())), 20) << "its start is drawn";

    label.setText(start + QString(1000, u'a') + QString(3000, u'W'));
    EXPECT_NE(label.size().width(), box.width());
    EXPECT_TRUE(argb(chart->toImage()) == picture) << "what lies beyond the chart";
    chart->show();
    QApplication::processEvents();
    EXPECT_TRUE(argb(chart->grab().toImage()) == picture) << "on the screen";
}

// A drawing of more labels than one turn of the event loop draws goes on over several turns, and
// the window answers between them: a timer ticking meanwhile finds the labels drawn in part. A
// label changed and one added while the drawing is under way start it afresh, and what the screen
// shows at the end is every label drawn in turn over the ones before it.
namespace {

// The chart's count of labels drawn at each turn of the event loop while what `step` changes is
// drawn, and the count once the drawing is done.
struct CountsWhileDrawn {
    std::vector<std::int64_t> seen;
    std::int64_t settled = 0;
};
template <class Step>
CountsWhileDrawn countsWhileDrawn(Chart& chart, Step&& step)
{
    CountsWhileDrawn counts;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] { counts.seen.push_back(chart.labelDrawCount()); });
    tick.start();
    step();
    counts.settled = fixtures::LabelsSettled(chart);
    tick.stop();
    return counts;
}

// A chart of more labels than one turn of the event loop draws: marks of three colours over the
// whole plot, then the labels piled up; shown.
std::unique_ptr<Chart> chartOfVeryManyLabels()
{
    auto chart = chartWithLine();
    const Rgb colours[] = {rgb(200, 0, 0), rgb(0, 0, 200), rgb(0, 140, 0)};
    for (int i = 0; i < 90000; ++i)
        addText(*chart, QStringLiteral("V"), (i * 7919 % 2000) / 10.0, 5 + (i * 31 % 90), Anchor::North, {},
                colours[i % 3]);
    pileUp(*chart);
    chart->show();
    return chart;
}

} // namespace

TEST(ChartLabelLayer, ALayerOfVeryManyLabelsIsDrawnOverSeveralTurnsAsEachDrawnInTurn)
{
    auto chart = chartOfVeryManyLabels();
    const auto settled = [&] { return fixtures::LabelsSettled(*chart); };
    // Another size: the labels drawn in part between the turns.
    std::int64_t before = settled();
    const CountsWhileDrawn counts = countsWhileDrawn(*chart, [&] { chart->resize(chart->width() + 1, chart->height()); });
    const std::int64_t drawing = counts.settled - before;
    EXPECT_GT(drawing, 80000);
    EXPECT_TRUE(std::any_of(counts.seen.begin(), counts.seen.end(),
                            [&](std::int64_t n) { return n > before && n < before + drawing; }))
        << "the window answered while the labels were drawn";

    // Changes while the labels are drawn in part.
    before = chart->labelDrawCount();
    bool changed = false;
    QTimer change;
    change.setInterval(0);
    QObject::connect(&change, &QTimer::timeout, [&] {
        if (changed || chart->labelDrawCount() == before)
            return;
        changed = true;
        ChartLabel first = chart->labels().item(2);
        first.setText(QStringLiteral("changed"));
        first.setForeground(rgb(0, 0, 0));
        addText(*chart, QStringLiteral("added"), 100, 50, Anchor::East, {BorderType::Plain, 1}, rgb(0, 0, 255));
    });
    change.start();
    chart->resize(chart->width() - 1, chart->height());
    settled();
    change.stop();
    EXPECT_TRUE(changed);

    const QImage screen = screenOfEachLabel(*chart);
    EXPECT_TRUE(argb(chart->grab().toImage()) == screen);
}

// A picture of the chart taken while the screen shows its labels drawn in part (a grab of it or
// of a window holding it, as a printout or a copy of the window takes) holds every label, as the
// screen does once the drawing has ended; the screen then shows them all as well.
TEST(ChartLabelLayer, APictureTakenWhileTheLabelsAreDrawnInPartHoldsThemAll)
{
    auto chart = chartOfVeryManyLabels();
    std::int64_t before = fixtures::LabelsSettled(*chart);
    chart->resize(chart->width() + 1, chart->height());
    const std::int64_t whole = fixtures::LabelsSettled(*chart) - before;

    // Another size, the first turn of its drawing done: the screen shows a part of the labels.
    before = chart->labelDrawCount();
    chart->resize(chart->width() + 1, chart->height());
    for (int round = 0; round < 100 && chart->labelDrawCount() == before; ++round)
        QApplication::processEvents();
    ASSERT_GT(chart->labelDrawCount(), before);
    ASSERT_LT(chart->labelDrawCount() - before, whole) << "the labels are drawn in part";
    const QImage picture = argb(chart->grab().toImage());
    fixtures::LabelsSettled(*chart);
    const QImage expected = screenOfEachLabel(*chart);
    EXPECT_TRUE(picture == expected) << "the picture";
    EXPECT_TRUE(argb(chart->grab().toImage()) == expected) << "the screen";
}

namespace {

// A shown chart of 150 marks and 150 comments of Japanese text over them, settled.
std::unique_ptr<Chart> chartOfMarksAndComments()
{
    auto chart = chartWithLine();
    const Border lowered{BorderType::Lowered, 1};
    for (int i = 0; i < 150; ++i) {
        const double x = 10 + i * 1.2;
        addText(*chart, QStringLiteral("V"), x, 40 + i % 30, Anchor::North, {});
        addText(*chart, QStringLiteral("10:%1 コメント 温度上昇 %2").arg(i % 60, 2, 10, QLatin1Char('0')).arg(i + 1), x,
                40 + i % 30, Anchor::East, lowered);
    }
    chart->show();
    fixtures::LabelsSettled(*chart);
    return chart;
}

using fixtures::SteppingTurnClock;

} // namespace

// A turn of the drawing of the labels ends once its time is up, however few labels it has drawn
// and whatever they cost: on a clock whose every reading finds the turn's time long past, each
// turn draws a label, the window answering between the turns, until every label is drawn as
// each drawn in turn over the ones before it.
TEST(ChartLabelLayer, ATurnOfTheLabelsEndsWhenItsTimeIsUpHoweverFewItDrew)
{
    auto chart = chartOfMarksAndComments();
    const auto settled = [&] { return fixtures::LabelsSettled(*chart); };
    chart->resize(chart->width() + 1, chart->height());
    const std::int64_t before = settled();
    chart->resize(chart->width() - 1, chart->height());
    const std::int64_t whole = settled() - before; // the labels a drawing draws
    ASSERT_GT(whole, 150);
    SteppingTurnClock slow(1'000'000'000); // a second a reading
    const CountsWhileDrawn counts = countsWhileDrawn(*chart, [&] { chart->resize(chart->width() + 1, chart->height()); });
    const std::int64_t drawing = counts.settled - before - whole;
    EXPECT_EQ(drawing, whole);
    std::int64_t most = 0, last = before + whole;
    for (const std::int64_t n : counts.seen) {
        most = std::max(most, n - last);
        last = n;
    }
    EXPECT_LE(most, 3) << "labels drawn between two ticks of the window";
    EXPECT_TRUE(argb(chart->grab().toImage()) == screenOfEachLabel(*chart));
}

// The turns of a drawing of the labels draw on the chart's kept label layer alone: the screen
// gets what is drawn so far only once a quarter of a second has passed since it last got it, and
// at the end, with every label drawn as each drawn in turn over the ones before it. On a clock of
// a hundredth of a second a reading, each turn draws a few labels and takes a tenth of a second.
TEST(ChartLabelLayer, TheTurnsOfTheLabelsPutThemOnTheScreenOnlyNowAndThen)
{
    auto chart = chartOfMarksAndComments();
    SteppingTurnClock clock(10'000'000);
    const std::int64_t shown = chart->labelLayerShowCount();
    const CountsWhileDrawn counts = countsWhileDrawn(*chart, [&] { chart->resize(chart->width() + 1, chart->height()); });
    int turns = 0;
    for (std::size_t i = 1; i < counts.seen.size(); ++i)
        turns += counts.seen[i] != counts.seen[i - 1] ? 1 : 0;
    ASSERT_GT(turns, 12) << "the labels are drawn over several turns";
    const std::int64_t shows = chart->labelLayerShowCount() - shown;
    EXPECT_LE(shows, turns / 2) << "the screen gets the labels at most every other turn";
    EXPECT_GE(shows, turns / 4) << "the screen shows the labels drawn so far while they are drawn";
    EXPECT_TRUE(argb(chart->grab().toImage()) == screenOfEachLabel(*chart));
}

// A picture of a chart drawn over several turns is the chart as it is when the picture is done:
// a label changed between its turns is in it as changed, whether the picture draws its labels
// apart (stretched over another size, as a printed page's graph) or goes on with the screen's
// drawing of them (at the chart's size while the screen draws them still). One whose chart went
// away meanwhile is done and empty.
TEST(ChartPicture, APictureDrawnOverSeveralTurnsIsTheChartAsItIsWhenItIsDone)
{
    auto chart = chartOfMarksAndComments();
    const QSize pixels(chart->width() * 2, chart->height() * 3 / 2);
    const auto turns = [](ChartPicture& picture, int count) {
        for (int i = 0; i < count; ++i)
            if (picture.turn())
                return true;
        return false;
    };
    const auto finished = [](ChartPicture picture) {
        while (!picture.turn()) {
        }
        return picture.image();
    };
    const QImage before = finished(ChartPicture::stretched(*chart, pixels));
    ASSERT_EQ(before.size(), pixels);
    {
        // Each label drawn in turn at that scale on a layer of its own over the chart without
        // them, as a drawing of every label in turn draws them.
        auto bare = withoutLabels(*chart);
        QImage expected = finished(ChartPicture::stretched(*bare, pixels));
        QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.scale(double(pixels.width()) / chart->width(), double(pixels.height()) / chart->height());
        drawEachLabel(*chart, painter);
        painter.end();
        QPainter(&expected).drawImage(0, 0, layer);
        EXPECT_TRUE(before == expected) << "every label drawn in turn";
    }
    SteppingTurnClock slow(1'000'000'000); // a turn draws one label

    ChartPicture stretched = ChartPicture::stretched(*chart, pixels);
    ASSERT_FALSE(turns(stretched, 10));
    EXPECT_GT(stretched.done(), 0.0);
    EXPECT_LT(stretched.done(), 0.5);
    EXPECT_TRUE(stretched.image().isNull()) << "no picture before it is done";
    chart->labels().item(2).setText(QStringLiteral("10:00 changed"));
    QApplication::processEvents();
    const QImage changed = finished(std::move(stretched));
    EXPECT_FALSE(changed == before) << "the label as changed";
    EXPECT_TRUE(changed == finished(ChartPicture::stretched(*chart, pixels)));

    // A pixel wider, the first turn of the screen's drawing done.
    const std::int64_t drawn = fixtures::LabelsSettled(*chart);
    chart->resize(chart->width() + 1, chart->height());
    for (int round = 0; round < 100 && chart->labelDrawCount() == drawn; ++round)
        QApplication::processEvents();
    ASSERT_EQ(chart->labelDrawCount(), drawn + 1);
    ChartPicture own = ChartPicture::ofChart(*chart);
    ASSERT_FALSE(turns(own, 10));
    EXPECT_GT(chart->labelDrawCount(), drawn + 5) << "the screen's drawing goes on";
    chart->labels().item(4).setText(QStringLiteral("10:01 changed"));
    QApplication::processEvents();
    const QImage ownPicture = finished(std::move(own));
    fixtures::LabelsSettled(*chart);
    EXPECT_TRUE(argb(ownPicture) == argb(chart->grab().toImage())) << "the screen's, the label as changed";

    ChartPicture orphan = ChartPicture::stretched(*chart, pixels);
    ASSERT_FALSE(turns(orphan, 3));
    chart.reset();
    EXPECT_TRUE(orphan.turn());
    EXPECT_TRUE(orphan.image().isNull());
}

// The text of a label is laid out once, when the label is first drawn, and kept: the drawings
// after it, for another size, range or place of the labels, on the screen or in a picture of the
// chart, put the kept glyphs on the surface, the very pixels drawing the text anew gives. A text
// or font changed is laid out anew.
TEST(ChartLabelLayer, ALabelsTextIsLaidOutOnceAndKeptUntilItChanges)
{
    // A turn clock that stands still: every drawing draws all its labels in its first turn, however
    // busy the machine.
    const fixtures::SteppingTurnClock still(0);
    auto chart = chartWithLine();
    const Border lowered{BorderType::Lowered, 1};
    std::vector<ChartLabel> notes;
    for (int i = 0; i < 30; ++i) {
        const QString text = QStringLiteral("10:%1 Note %2 コメント").arg(i, 2, 10, QLatin1Char('0')).arg(i + 1);
        notes.push_back(addText(*chart, text, 10 + i * 6, 30 + (i % 3) * 15, Anchor::East, lowered));
    }
    chart->show();
    QApplication::processEvents();
    const std::int64_t laidOut = chart->labelTextLayoutCount();
    EXPECT_GT(laidOut, 10);
    EXPECT_LE(laidOut, std::int64_t(notes.size())) << "each text once";

    const std::int64_t drawn = chart->labelDrawCount();
    chart->resize(chart->width() + 1, chart->height());
    QApplication::processEvents();
    Axis x = chart->axis(AxisId::X);
    for (const auto& [min, max] : {std::pair(20.0, 120.0), std::pair(25.0, 125.0), std::pair(0.0, 200.0)}) {
        x.setMin(min);
        x.setMax(max);
        QApplication::processEvents();
    }
    const QImage picture = argb(chart->toImage());
    EXPECT_GT(chart->labelDrawCount(), drawn + 4 * laidOut) << "every drawing drew the labels again";
    EXPECT_EQ(chart->labelTextLayoutCount(), laidOut) << "and laid out none of their texts again";
    QImage expected = argb(withoutLabels(*chart)->toImage());
    drawEachLabel(*chart, expected);
    EXPECT_TRUE(picture == expected);

    notes[3].setText(QStringLiteral("10:03 changed"));
    QFont bigger = notes[4].font();
    bigger.setPointSizeF(bigger.pointSizeF() * 1.5);
    notes[4].setFont(bigger);
    QApplication::processEvents();
    EXPECT_EQ(chart->labelTextLayoutCount(), laidOut + 2);
    expected = argb(withoutLabels(*chart)->toImage());
    drawEachLabel(*chart, expected);
    EXPECT_TRUE(argb(chart->toImage()) == expected) << "the changed labels";
}

// A text laid out once is drawn as QPainter::drawText draws it in the same rectangle, centred (or
// from the left on a painter laid out from the left), wherever the rectangle and the painter
// stand (fractions of a pixel, either side of the origin), whether the painter is moved or the
// text is drawn as on a moved painter, in one line or several, in the fonts of a window of any
// language, over a clear or an opaque ground.
TEST(ChartLabelLayer, ALaidOutTextIsDrawnAsDrawTextDrawsIt)
{
    const QStringList texts = {QStringLiteral("12:03 Comment 17 batch A"), QStringLiteral("Prüfung 3: Ventil geöffnet, 0,82 MPa"),
                               QStringLiteral("12:04 コメント 5 タンク12 圧力確認済み"), QStringLiteral("fi ffl AV To Wa\tTy  "),
                               QStringLiteral("two\r\nlines, the second longer"), QStringLiteral("\u25BC"),
                               QStringLiteral("مرحبا 12 بالعالم")};
    QFont plain;
    QFont japanese(QStringLiteral("Noto Sans CJK JP"));
    QFont bold = plain;
    bold.setBold(true);
    QFont italic = japanese;
    italic.setItalic(true);
    italic.setPointSizeF(italic.pointSizeF() * 1.7);
    const QSizeF sizes[] = {{203, 17}, {240, 22}, {31, 40}};
    const QPointF moves[] = {{0, 0}, {150.5, 30}, {149, 40.5}, {300.5, 60.5}};
    int cases = 0;
    for (const QFont& font : {plain, japanese, bold, italic}) {
        for (const QString& text : texts) {
            for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
                const auto laidOut = detail::LaidOutText::make(text, font, Rotation::None, direction);
                ASSERT_TRUE(laidOut) << qPrintable(text);
                for (const Qt::Alignment horizontal : {Qt::AlignHCenter, Qt::AlignLeft}) {
                    if (horizontal == Qt::AlignLeft && direction == Qt::RightToLeft)
                        continue;
                    for (const QSizeF& size : sizes) {
                        for (const QPointF& move : moves) {
                            const QRectF area = move.isNull() ? QRectF(QPointF(20.5, 30), size)
                                                              : QRectF(QPointF(-size.width() / 2, -size.height() / 2), size);
                            QImage drawn(480, 120, QImage::Format_ARGB32_Premultiplied);
                            drawn.fill(cases % 2 ? QColor(200, 220, 240) : QColor(Qt::transparent));
                            QImage fromLayout = drawn.copy(), asMoved = drawn.copy();
                            const auto paint = [&](QImage& on, auto&& draw) {
                                QPainter painter(&on);
                                painter.setLayoutDirection(direction);
                                painter.setPen(cases % 3 ? QColor(200, 0, 0) : QColor(Qt::black));
                                draw(painter);
                            };
                            paint(drawn, [&](QPainter& p) {
                                p.translate(move);
                                p.setFont(font);
                                p.drawText(area, Qt::AlignVCenter | Qt::TextDontClip | horizontal, detail::normalisedLines(text));
                            });
                            paint(fromLayout, [&](QPainter& p) {
                                p.translate(move);
                                laidOut->draw(p, area, horizontal);
                            });
                            paint(asMoved, [&](QPainter& p) { laidOut->draw(p, area, horizontal, move); });
                            EXPECT_TRUE(fromLayout == drawn) << qPrintable(text) << " in " << qPrintable(font.family());
                            EXPECT_TRUE(asMoved == drawn) << qPrintable(text) << " in " << qPrintable(font.family());
                            ++cases;
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(cases, 500);
    QFont underlined;
    underlined.setUnderline(true);
    EXPECT_FALSE(detail::LaidOutText::make(texts[0], underlined, Rotation::None, Qt::LeftToRight))
        << "a line under the text is left to drawText";
}

// A text laid out once and drawn with a rectangle it is to show in hands the painter only the
// glyphs whose ink may reach into it, and gives there the very pixels the whole text gives,
// wherever the rectangle cuts it (through a glyph, a fraction of a pixel from one, above or below
// the line), in the fonts of a window of any language, a slanted one whose ink reaches beyond its
// glyphs' places, in one line or several, over a clear or an opaque ground.
TEST(ChartLabelLayer, ALaidOutTextDrawnForAPartOfItGivesThePixelsOfTheWholeThere)
{
    const QStringList texts = {QStringLiteral("12:03 Comment 17 batch A lot 7 tank 12 valve open"),
                               QStringLiteral("12:04 コメント 5 タンク12 圧力確認済み 温度上昇を確認"), QStringLiteral("jff Wavy AV To"),
                               QStringLiteral("two\nlines, the second longer"), QStringLiteral("مرحبا 12 بالعالم")};
    QFont plain;
    QFont japanese(QStringLiteral("Noto Sans CJK JP"));
    QFont slanted = plain;
    slanted.setItalic(true);
    slanted.setPointSizeF(slanted.pointSizeF() * 3);
    const QRectF area(QPointF(20.5, 30.25), QSizeF(560, 90));
    int cases = 0, fewer = 0;
    for (const QFont& font : {plain, japanese, slanted}) {
        for (const QString& text : texts) {
            const auto laidOut = detail::LaidOutText::make(text, font, Rotation::None, Qt::LeftToRight);
            ASSERT_TRUE(laidOut) << qPrintable(text);
            const auto paint = [&](const QColor& ground, const QRect* within, std::size_t* glyphs) {
                QImage on(600, 150, QImage::Format_ARGB32_Premultiplied);
                on.fill(ground);
                QPainter painter(&on);
                painter.setPen(QColor(Qt::black));
                *glyphs = laidOut->draw(painter, area, Qt::AlignLeft, {}, within);
                return on;
            };
            // Strips across the line at whole and odd places, one through the middle of the
            // lines, one above and one below them, one beside the text.
            const QRect parts[] = {QRect(20, 0, 25, 150),  QRect(57, 0, 3, 150),   QRect(101, 0, 40, 150),
                                   QRect(230, 60, 90, 4),  QRect(0, 0, 600, 24),   QRect(0, 128, 600, 22),
                                   QRect(590, 0, 10, 150), QRect(150, 0, 1, 150)};
            for (const QRect& part : parts) {
                const QColor ground = cases % 2 ? QColor(200, 220, 240) : QColor(Qt::transparent);
                std::size_t all = 0, glyphs = 0;
                const QImage whole = paint(ground, nullptr, &all);
                ASSERT_GT(all, 0u);
                const QImage drawn = paint(ground, &part, &glyphs);
                EXPECT_TRUE(drawn.copy(part) == whole.copy(part))
                    << qPrintable(text) << " in " << qPrintable(font.family()) << " at " << part.x() << "," << part.y();
                EXPECT_LE(glyphs, all);
                fewer += glyphs < all ? 1 : 0;
                ++cases;
            }
        }
    }
    EXPECT_GT(cases, 100);
    EXPECT_GT(fewer, cases * 3 / 4) << "the glyphs that lie wholly outside are left out";
}

// A label the labels after it paint over in part (here by their backgrounds, each a little
// further right) is drawn without the glyphs of its text that lie wholly where they paint over:
// the chart hands its painter a few glyphs of each instead of all, and what it shows, on the
// screen and in a picture, is every label drawn in turn over the ones before it.
TEST(ChartLabelLayer, ALabelPaintedOverInPartDrawsOnlyTheGlyphsThatShow)
{
    auto chart = chartWithLine();
    const Border lowered{BorderType::Lowered, 1};
    QFont japanese = chart->font();
    japanese.setFamily(QStringLiteral("Noto Sans CJK JP"));
    qsizetype glyphsOfAll = 0;
    for (int i = 0; i < 12; ++i) {
        const QString latin = QStringLiteral("10:%1 Comment %2 batch A lot 7 tank 12").arg(i, 2, 10, QLatin1Char('0')).arg(i + 1);
        addText(*chart, latin, 5 + 8 * i, 70, Anchor::East, lowered, 0, rgb(255, 255, 200));
        const QString cjk = QStringLiteral("10:%1 コメント%2 温度上昇を確認").arg(i, 2, 10, QLatin1Char('0')).arg(i + 1);
        addText(*chart, cjk, 5 + 8 * i, 30, Anchor::East, lowered, rgb(0, 0, 160), rgb(220, 240, 255)).setFont(japanese);
        glyphsOfAll += latin.size() + cjk.size();
    }
    chart->show();
    fixtures::LabelsSettled(*chart);

    const std::int64_t glyphs = chart->labelGlyphDrawCount();
    const std::int64_t drawn = chart->labelDrawCount();
    chart->resize(chart->width() + 1, chart->height());
    fixtures::LabelsSettled(*chart);
    EXPECT_EQ(chart->labelDrawCount() - drawn, 24) << "every label shows a part of itself";
    const std::int64_t handed = chart->labelGlyphDrawCount() - glyphs;
    EXPECT_GT(handed, 0);
    EXPECT_LT(handed, glyphsOfAll / 3) << "of " << glyphsOfAll << " glyphs";

    EXPECT_TRUE(argb(chart->grab().toImage()) == screenOfEachLabel(*chart)) << "on the screen";
    QImage expected = argb(withoutLabels(*chart)->toImage());
    drawEachLabel(*chart, expected);
    EXPECT_TRUE(argb(chart->toImage()) == expected) << "in a picture";
}
