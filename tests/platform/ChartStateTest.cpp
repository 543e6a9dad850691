#include "ChartTestSupport.h"

#include <QBuffer>
#include <optional>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace platform::chart;
using namespace chart_test;

namespace {

// A chart with something set in every part that the saved state covers.
std::unique_ptr<Chart> richChart()
{
    auto chart = makeChart(QSize(500, 350), {{1, 5, kHole, 3, 8}, {2, 2, 4}, {}}, {rgb(10, 20, 30)});
    ChartGroup group = chart->chartGroup();
    group.series(2).setValues(std::vector<double>{0.5, 1.5, 7.25}, std::vector<double>{9, kHole, 1});
    group.series(2).setStyle({{LinePattern::LongDash, rgb(0, 0, 200), 3}, {SymbolShape::Diamond, rgb(200, 0, 0), 7},
                              {FillPattern::Diagonal, rgb(1, 2, 3)}});
    group.series(3).setDisplayState(DisplayState::Excluded);
    PointStyle alarm;
    alarm.symbolShape = SymbolShape::Triangle;
    alarm.symbolColor = rgb(255, 0, 0);
    alarm.symbolSize = 4;
    group.series(1).setPointStyle(4, alarm);
    group.addSeriesLabel(QStringLiteral("Temperature"));
    group.addSeriesLabel(QStringLiteral("圧力"));

    Axis x = chart->axis(AxisId::X);
    x.setAnnotationMethod(AnnotationMethod::ValueLabels);
    x.addValueLabel(1, QStringLiteral("08:00\r\n 01/02"));
    x.addValueLabel(3, QStringLiteral("08:02"));
    x.setMajorGrid({{LinePattern::Dotted, rgb(100, 100, 100), 1}, 2, false});
    x.setTitle(QStringLiteral("Time"));
    Axis y = chart->axis(AxisId::Y);
    y.setMin(-1);
    y.setMax(10);
    y.setReversed(true);
    y.setLineColor(rgb(0, 128, 0));
    y.setStyleCode(0);
    y.setTitleRotation(Rotation::Rotate90);
    y.setExponentLabels(true);
    Axis y2 = chart->axis(AxisId::Y2);
    y2.setShown(true);
    y2.setValueLabelColor(rgb(50, 60, 70));
    chart->marker(QStringLiteral("x")).setShown(true);
    chart->marker(QStringLiteral("x")).setValue(2.5);

    ChartLabel title = chart->labels().add();
    title.setName(QStringLiteral("Title"));
    title.setText(QStringLiteral("2024/01/02 - 2024/01/03"));
    title.setAttachMethod(AttachMethod::Pixel);
    title.setAttachPixel(QPoint(250, 30));
    title.setBorder({BorderType::Shadow, 2});
    title.setBackground(rgb(255, 255, 240));
    ChartLabel dropped = chart->labels().add();
    dropped.setName(QStringLiteral("Dropped"));
    dropped.setText(QStringLiteral("09:05 check"));
    dropped.setAttachMethod(AttachMethod::DataIndex);
    dropped.setAttachDataIndex(1, 2);
    dropped.setAnchor(Anchor::Automatic);
    dropped.setOffset(20);
    dropped.setConnected(true);

    chart->header().setText(QStringLiteral("Batch 7"));
    chart->footer().setText(QStringLiteral("Footer"));
    chart->footer().setBorder({BorderType::Lowered, 1});
    Legend legend = chart->legend();
    legend.setShown(true);
    legend.setAnchor(Anchor::South);
    legend.setOrientation(Orientation::Horizontal);
    legend.setBorder({BorderType::Plain, 1});
    ChartArea area = chart->chartArea();
    area.setBorder({BorderType::Raised, 2});
    area.setPlotMargin(Side::Left, 70);
    area.setClusterWidth(60);
    area.setDepth(10);
    chart->addActionMap({Message::LeftDown, 0, 0, Action::ZoomStart});
    chart->setPassThrough(QStringLiteral("Legend.Flag"), 1);
    return chart;
}

QByteArray saved(const Chart& chart)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(chart.saveState(buffer));
    return buffer.data();
}

// A saved state read apart from any chart, within `bounds`.
std::optional<Chart::ReadState> stateReadApart(QByteArray bytes, const Chart::StateBounds& bounds)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return Chart::readState(buffer, bounds);
}

bool load(Chart& chart, const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return chart.loadState(buffer);
}

} // namespace

TEST(ChartState, RoundTripKeepsEverything)
{
    auto original = richChart();
    const QByteArray bytes = saved(*original);

    Chart copy;
    copy.resize(original->size());
    ASSERT_TRUE(load(copy, bytes));
    EXPECT_EQ(saved(copy), bytes);
    EXPECT_EQ(copy.toImage(), original->toImage());

    ChartGroup group = copy.chartGroup();
    EXPECT_EQ(group.seriesCount(), 3);
    EXPECT_EQ(group.series(1).y(3), kHole);
    EXPECT_EQ(group.series(2).x(3), 7.25);
    EXPECT_EQ(group.series(1).pointStyle(4).symbolShape, SymbolShape::Triangle);
    EXPECT_EQ(group.seriesLabels(), (QStringList{QStringLiteral("Temperature"), QStringLiteral("圧力")}));
    EXPECT_EQ(copy.labels().item(QStringLiteral("Dropped")).attachPoint(), 2);
    EXPECT_EQ(copy.axis(AxisId::X).valueLabels().front().text, QStringLiteral("08:00\r\n 01/02"));
    EXPECT_EQ(copy.axis(AxisId::Y).styleCode(), 0);
    EXPECT_TRUE(copy.axis(AxisId::Y).isExponentLabels());
    EXPECT_FALSE(copy.axis(AxisId::X).isExponentLabels());
    EXPECT_EQ(copy.passThrough(QStringLiteral("Legend.Flag")), 1);
    EXPECT_EQ(copy.actionMaps().size(), 1u);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chart2d1_0.oc2"));
    ASSERT_TRUE(original->saveStateFile(path));
    Chart fromFile;
    ASSERT_TRUE(fromFile.loadStateFile(path));
    EXPECT_EQ(saved(fromFile), bytes);
}

// A state saved before axes had the exponent-label switch: the axis sections end after the value
// labels, and every axis reads with plain numbers.
TEST(ChartState, AxesOfEarlierFilesHavePlainNumbers)
{
    auto original = richChart();
    QByteArray bytes = saved(*original);
    // Drops the last two bytes (the switch and the grid's place that came after it) of each axis
    // section (tag 3) and shortens its length.
    qsizetype pos = 12;
    int axes = 0;
    for (;;) {
        const quint16 tag = qFromLittleEndian<quint16>(bytes.constData() + pos);
        const quint32 length = qFromLittleEndian<quint32>(bytes.constData() + pos + 2);
        if (tag == 0)
            break;
        if (tag == 3) {
            ASSERT_EQ(bytes.at(pos + 6 + qsizetype(length) - 2), char(bytes.at(pos + 6) == 1 ? 1 : 0));
            bytes.remove(pos + 6 + qsizetype(length) - 2, 2);
            qToLittleEndian<quint32>(length - 2, bytes.data() + pos + 2);
            ++axes;
            pos += 6 + qsizetype(length) - 2;
            continue;
        }
        pos += 6 + qsizetype(length);
    }
    ASSERT_EQ(axes, 3);
    Chart copy;
    ASSERT_TRUE(load(copy, bytes));
    for (AxisId id : {AxisId::X, AxisId::Y, AxisId::Y2})
        EXPECT_FALSE(copy.axis(id).isExponentLabels());
    EXPECT_EQ(copy.axis(AxisId::Y).styleCode(), 0);
    EXPECT_EQ(copy.axis(AxisId::X).valueLabels().size(), 2u);
}

TEST(ChartState, TruncatedOrLyingFilesAreRefused)
{
    auto original = richChart();
    const QByteArray bytes = saved(*original);

    Chart target;
    target.chartGroup().setSeriesCount(1);
    target.chartGroup().series(1).setValues(std::vector<double>{42});
    const QByteArray before = saved(target);

    for (int length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        ASSERT_FALSE(load(target, bytes.left(length)));
    }
    EXPECT_EQ(saved(target), before);

    // Any byte changed: the file is read or refused, never half taken.
    for (int at = 0; at < bytes.size(); ++at) {
        QByteArray changed = bytes;
        changed[at] = char(~changed[at]);
        Chart probe;
        const QByteArray fresh = saved(probe);
        if (!load(probe, changed)) {
            ASSERT_EQ(saved(probe), fresh) << at;
        }
    }

    // A point count larger than the file can hold, or a later format version.
    Chart one;
    one.chartGroup().setSeriesCount(1);
    one.chartGroup().series(1).setValues(std::vector<double>{12345.678, 2, 3});
    const QByteArray small = saved(one);
    const double marker = 12345.678;
    char pattern[8];
    qToLittleEndian(marker, pattern);
    const qsizetype at = small.indexOf(QByteArray(pattern, 8));
    ASSERT_GT(at, 21);
    const qsizetype countAt = at - 21; // count, X kind, first X, X step, then the Y values
    ASSERT_EQ(qFromLittleEndian<quint32>(small.constData() + countAt), 3u);
    for (quint32 lie : {4u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        SCOPED_TRACE(lie);
        QByteArray bad = small;
        qToLittleEndian(lie, bad.data() + countAt);
        EXPECT_FALSE(load(target, bad));
    }
    QByteArray later = small;
    later[8] = 2;
    EXPECT_FALSE(load(target, later));
    QByteArray notAChart = small;
    notAChart[0] = 'X';
    EXPECT_FALSE(load(target, notAChart));
    EXPECT_EQ(saved(target), before);
    EXPECT_TRUE(load(target, small));

    // Bytes after the end section: a head with nothing but the end, then zeros, is no empty
    // chart.
    for (const QByteArray& trailing : {QByteArray(1, '\0'), QByteArray(4096, '\0')}) {
        EXPECT_FALSE(load(target, small + trailing));
        EXPECT_FALSE(load(target, small.left(12) + QByteArray(6, '\0') + trailing));
    }
    EXPECT_TRUE(load(target, small.left(12) + QByteArray(6, '\0')));
}

// A state read apart from a chart is refused at a section longer than its bounds allow, at more
// series or more labels than they allow, at a series of more points or at more points in all,
// before any of them is read, and at labels of more characters in all; within its bounds a chart
// takes it as it would have loaded it.
TEST(ChartState, StatesReadApartKeepToTheirBounds)
{
    auto original = richChart();
    const QByteArray bytes = saved(*original);
    const auto readApart = [&bytes](const Chart::StateBounds& bounds) { return stateReadApart(bytes, bounds); };
    const std::optional<Chart::ReadState> whole = readApart({});
    ASSERT_TRUE(whole.has_value());
    const int series = original->chartGroup().seriesCount();
    ASSERT_EQ(whole->seriesCount(), series);
    const int labels = original->labels().count();
    ASSERT_GT(labels, 0);
    EXPECT_FALSE(readApart({.series = series - 1}).has_value());
    EXPECT_TRUE(readApart({.series = series}).has_value());
    EXPECT_FALSE(readApart({.labels = labels - 1}).has_value());
    EXPECT_TRUE(readApart({.labels = labels}).has_value());
    // The characters of the labels' texts, all together.
    qint64 labelChars = 0;
    for (int i = 1; i <= labels; ++i)
        labelChars += original->labels().item(i).text().size();
    ASSERT_GT(labelChars, 0);
    EXPECT_FALSE(readApart({.labelChars = labelChars - 1}).has_value());
    EXPECT_TRUE(readApart({.labelChars = labelChars}).has_value());
    EXPECT_FALSE(readApart({.sectionBytes = 16}).has_value());
    // The points of its longest series, and of all of them.
    qint64 most = 0;
    qint64 all = 0;
    for (int s = 1; s <= series; ++s) {
        const qint64 points = original->chartGroup().series(s).pointCount();
        most = std::max(most, points);
        all += points;
    }
    ASSERT_GT(most, 0);
    ASSERT_GT(all, most);
    EXPECT_FALSE(readApart({.seriesPoints = most - 1}).has_value());
    EXPECT_TRUE(readApart({.seriesPoints = most}).has_value());
    EXPECT_FALSE(readApart({.allPoints = all - 1}).has_value());
    EXPECT_TRUE(readApart({.seriesPoints = most, .allPoints = all}).has_value());

    Chart target;
    target.takeState(*whole);
    EXPECT_EQ(saved(target), bytes);
}

// A state saved for a reader of some bounds is saved exactly when that reader takes it: for each
// bound the chart's state just holds, and one less.
TEST(ChartState, StatesAreSavedForTheirBoundsOnlyWhereTheyAreReadAgain)
{
    auto chart = richChart();
    const QByteArray bytes = saved(*chart);
    const auto read = [&bytes](const Chart::StateBounds& bounds) { return stateReadApart(bytes, bounds).has_value(); };
    qint64 longestSection = 0;
    for (qsizetype at = 12; at + 6 <= bytes.size();) {
        const qint64 length = qFromLittleEndian<quint32>(bytes.constData() + at + 2);
        longestSection = std::max(longestSection, length);
        at += 6 + qsizetype(length);
    }
    qint64 most = 0;
    qint64 all = 0;
    for (int s = 1; s <= chart->chartGroup().seriesCount(); ++s) {
        most = std::max<qint64>(most, chart->chartGroup().series(s).pointCount());
        all += chart->chartGroup().series(s).pointCount();
    }
    qint64 labelChars = 0;
    for (int i = 1; i <= chart->labels().count(); ++i)
        labelChars += chart->labels().item(i).text().size();
    const qint64 series = chart->chartGroup().seriesCount();
    const qint64 labels = chart->labels().count();
    const Chart::StateBounds cases[] = {
        {},
        {.sectionBytes = longestSection},
        {.sectionBytes = longestSection - 1},
        {.series = series},
        {.series = series - 1},
        {.labels = labels},
        {.labels = labels - 1},
        {.seriesPoints = most},
        {.seriesPoints = most - 1},
        {.seriesPoints = most, .allPoints = all},
        {.allPoints = all - 1},
        {.labelChars = labelChars},
        {.labelChars = labelChars - 1},
    };
    int refused = 0;
    for (const Chart::StateBounds& bounds : cases) {
        SCOPED_TRACE(testing::Message() << bounds.sectionBytes << " " << bounds.series << " " << bounds.labels << " "
                                        << bounds.seriesPoints << " " << bounds.allPoints << " " << bounds.labelChars);
        QByteArray made;
        QBuffer buffer(&made);
        buffer.open(QIODevice::WriteOnly);
        const bool savedWithin = chart->saveState(buffer, bounds);
        EXPECT_EQ(savedWithin, read(bounds));
        if (savedWithin) {
            EXPECT_EQ(made, bytes);
        }
        refused += savedWithin ? 0 : 1;
    }
    EXPECT_EQ(refused, 6);
}

namespace {

// The state as a file written before the series kept their axis switch: the last byte of every
// series section left out.
QByteArray withoutAxisSwitch(const QByteArray& state)
{
    QByteArray out = state.left(12);
    for (qsizetype at = 12; at + 6 <= state.size();) {
        const quint16 tag = qFromLittleEndian<quint16>(state.constData() + at);
        quint32 length = qFromLittleEndian<quint32>(state.constData() + at + 2);
        const QByteArray payload = state.mid(at + 6, qsizetype(length));
        at += 6 + qsizetype(length);
        // A series section of those files ends before the switch (1 byte) and the symbol
        // picture that follows it (4 bytes: an empty text).
        const bool series = tag == 6;
        if (series)
            length -= 5;
        char head[6];
        qToLittleEndian(tag, head);
        qToLittleEndian(length, head + 2);
        out.append(head, 6);
        out.append(series ? payload.chopped(5) : payload);
    }
    return out;
}

} // namespace

// A line drawn over the range the axes show (a marker line) does not stretch that range, in any
// form of the chart and in any display state; the switch is kept in the state, and series of
// older files count.
TEST(ChartState, SeriesOutsideTheAxisLimitsLeaveThemAlone)
{
    for (const int type : {ChartType::Plot, ChartType::Circle}) {
        SCOPED_TRACE(type);
        auto chart = makeChart(QSize(400, 300), {{2, 7.5, 3}, {-500, 900}});
        chart->chartGroup().setChartType(type);
        const Axis y = chart->axis(AxisId::Y);
        const double wide[2] = {y.min(), y.max()};
        Series line = chart->chartGroup().series(2);
        EXPECT_TRUE(line.countsForAxes());
        line.setCountsForAxes(false);
        const double data[2] = {y.min(), y.max()};
        EXPECT_LT(wide[0], data[0]);
        EXPECT_GT(wide[1], data[1]);
        EXPECT_LE(data[0], 2.0);
        EXPECT_GE(data[1], 7.5);
        // Fitted over the range again and again, the range stays.
        for (int fit = 0; fit < 3; ++fit) {
            line.setValues(std::vector<double>{y.min(), y.max()});
            line.setDisplayState(fit == 1 ? DisplayState::Hidden : DisplayState::Shown);
            EXPECT_EQ(y.min(), data[0]);
            EXPECT_EQ(y.max(), data[1]);
        }

        const QByteArray bytes = saved(*chart);
        Chart copy;
        copy.resize(chart->size());
        ASSERT_TRUE(load(copy, bytes));
        EXPECT_FALSE(copy.chartGroup().series(2).countsForAxes());
        EXPECT_TRUE(copy.chartGroup().series(1).countsForAxes());
        EXPECT_EQ(copy.axis(AxisId::Y).min(), data[0]);
        ASSERT_TRUE(load(copy, withoutAxisSwitch(bytes)));
        EXPECT_TRUE(copy.chartGroup().series(2).countsForAxes());
    }
}

// A series that is given back the points it holds keeps the name of what they were made from;
// one that is given other points takes them and loses the name.
TEST(ChartState, SeriesGivenTheirOwnPointsKeepWhatTheyWereMadeFrom)
{
    const auto values = [](double step) {
        platform::LargeVector<double> ys;
        for (int i = 0; i < 5000; ++i)
            ys.push_back(i % 7 == 0 ? kHole : i * step);
        return ys;
    };
    Chart chart;
    ChartGroup group = chart.chartGroup();
    group.setSeriesCount(4);
    group.series(1).setValues(values(0.25), 0.0, 1.0, "first");
    group.series(2).setValues(values(1.0 / 3.0), 0.0, 1.0, "second");
    group.series(3).setValues(values(0.5), 0.0, 1.0, "third");
    group.series(4).setValues(values(0.5), 0.0, 1.0, "fourth");
    const QByteArray state = saved(chart);
    // Series 3 holds other points when the state comes back, series 4 the same values at other
    // X positions.
    group.series(3).setValues(values(0.75), 0.0, 1.0, "changed");
    group.series(4).setValues(values(0.5), 0.0, 2.0, "moved");
    ASSERT_TRUE(load(chart, state));
    group = chart.chartGroup();
    EXPECT_EQ(group.series(1).valuesKey(), "first");
    EXPECT_EQ(group.series(2).valuesKey(), "second");
    EXPECT_EQ(group.series(3).valuesKey(), "");
    EXPECT_EQ(group.series(4).valuesKey(), "");
    EXPECT_EQ(group.series(3).y(3), 1.0);
    EXPECT_EQ(group.series(2).y(4), 1.0);
    EXPECT_EQ(group.series(1).y(1), kHole);
}

// What a settings dialog keeps: everything comes back; the points only of the series it kept
// them for, the others keep the points they hold when put back; labels keep their handles.
TEST(ChartState, KeptStatePutsEverythingBack)
{
    auto chart = richChart();
    const QByteArray before = saved(*chart);
    const ChartLabel title = chart->labels().item(QStringLiteral("Title"));
    const Chart::Kept kept = chart->keep(2);

    ChartGroup group = chart->chartGroup();
    group.series(1).setStyle({{LinePattern::Dotted, rgb(9, 9, 9), 5}, {}, {}});
    group.series(2).setValues(std::vector<double>{1, 2}, std::vector<double>{3, 4});
    group.setSeriesCount(4);
    chart->axis(AxisId::Y).setMax(55);
    chart->axis(AxisId::X).addValueLabel(5, QStringLiteral("later"));
    chart->legend().setText(QStringLiteral("changed"));
    chart->labels().add().setText(QStringLiteral("new"));
    chart->setPassThrough(QStringLiteral("Legend.Flag"), 0);

    chart->putBack(kept);
    EXPECT_EQ(saved(*chart), before);
    EXPECT_EQ(title.text(), QStringLiteral("2024/01/02 - 2024/01/03")) << "the label's handle still reaches it";

    // Series 1 was kept without its points: it holds the points it has when put back.
    group.series(1).setValues(std::vector<double>{4, 5}, std::vector<double>{6, 7});
    chart->putBack(kept);
    EXPECT_EQ(group.series(1).pointCount(), 2);
    EXPECT_EQ(group.series(1).y(2), 7);
    EXPECT_EQ(group.series(2).pointCount(), 3);
}

// Kept for a range of series: only their points come back; the series before and after it
// hold, when put back, the points they have then.
TEST(ChartState, KeptRangePutsBackOnlyItsPoints)
{
    auto chart = richChart();
    ChartGroup group = chart->chartGroup();
    group.setSeriesCount(4);
    group.series(4).setValues(std::vector<double>{1, 2, 3}, std::vector<double>{4, 5, 6});
    const QByteArray before = saved(*chart);
    const Chart::Kept kept = chart->keep(2, 3);

    const std::vector<double> xs{0, 1}, ys{10, 20};
    for (int s = 1; s <= 4; ++s)
        group.series(s).setValues(xs, ys);
    chart->axis(AxisId::Y).setMax(55);
    chart->putBack(kept);
    EXPECT_EQ(chart->axis(AxisId::Y).max(), 10);
    for (int s : {1, 4}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(group.series(s).pointCount(), 2);
        EXPECT_EQ(group.series(s).y(2), 20);
    }
    EXPECT_EQ(group.series(2).pointCount(), 3);
    EXPECT_EQ(group.series(2).y(1), 9);
    EXPECT_EQ(group.series(3).pointCount(), 0);

    // With the points of series 1 and 4 as they were, the chart is the one kept.
    group.series(1).setValues(std::vector<double>{1, 5, kHole, 3, 8});
    group.series(4).setValues(std::vector<double>{1, 2, 3}, std::vector<double>{4, 5, 6});
    EXPECT_EQ(saved(*chart), before);
}
