#include "fixtures/Pictures.h"
#include "fixtures/SlotFixtures.h"
#include "trendwindow/frmScrollTime.h"
#include "datafiles/TrendSlot.h"
#include "trendwindow/WindowProgress.h"
#include "trendwindow/graph/DisplayStyle.h"

#include "app/OpenWindows.h"
#include "datafiles/BackupRecords.h"
#include "datafiles/WindowTables.h"
#include "datafiles/clsStorage.h"
#include "fixtures/FoundationFixtures.h"
#include "fixtures/RecorderFiles.h"
#include "foundation/Language.h"
#include "foundation/MousePointer.h"
#include "foundation/Progress.h"
#include "platform/chart/Chart.h"
#include "platform/screen/Twips.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>

using namespace datafiles;
using namespace platform::chart;

namespace {

constexpr int16_t kSlot = 8;
constexpr size_t kIndex = kSlot - 1;
constexpr uint32_t kStart = 447330030; // 2014-03-05 10:20:30

QStringList joined(const std::vector<QString>& texts)
{
    return QStringList(texts.begin(), texts.end());
}

// ---------------------------------------------------------------------------------------------
// Texts

TEST(ScaleColumnLabels, TextsFromTheLowEndsDecimals)
{
    const fixtures::ServicesUnder services;
    const struct {
        const char* low;
        const char* high;
        int divisions;
        QStringList labels;
    } cases[] = {
        {"0", "100", 4, {"0", "25", "50", "75", "100"}},
        {"-10.0", "10.0", 4, {"-10.0", "-5.0", "0", "5.0", "10.0"}},
        {"0.25", "1", 3, {"0.25", "0.50", "0.75", "1"}},
        {"0", "10", 4, {"0", "2.5", "5", "7.5", "10"}},
        {"0", "1", 3, {"0", "0.3333333", "0.6666667", "1"}},
        // Nothing to divide: one labelled line.
        {"0", "100", 0, {"0"}},
        {"5", "5", 4, {"5"}},
        {"2.50", "2.5", 3, {"2.50"}},
        // Ends a single cannot hold at their size: divided in doubles, written in general form.
        {"-1E+200", "1E+200", 4, {"-1E+200", "-5E+199", "0", "5E+199", "1E+200"}},
        {"1E-40", "5E-40", 4, {"1E-40", "2E-40", "3E-40", "4E-40", "5E-40"}},
        // Numbers the value axis writes in exponent form, written as it writes them: the values at
        // the lines with the digits that tell them apart, never 0 or 15 decimals of noise.
        {"1.5E-12", "8.5E-12", 4, {"1.5E-12", "3.25E-12", "5E-12", "6.75E-12", "8.5E-12"}},
        {"1.23456789E-13", "8.5E-12", 4, {"1.2E-13", "2.22E-12", "4.31E-12", "6.41E-12", "8.5E-12"}},
        {"1.00000108772644E+15", "1.4E+15", 4, {"1E+15", "1.1E+15", "1.2E+15", "1.3E+15", "1.4E+15"}},
        {"-1.5E-12", "1.5E-12", 2, {"-1.5E-12", "0", "1.5E-12"}},
        // The low end's decimals raised to those a step needs; a general form in exponent form
        // written out with them.
        {"0.0", "0.1", 4, {"0.0", "0.025", "0.050", "0.075", "0.1"}},
        {"0.0", "1", 4, {"0.0", "0.25", "0.50", "0.75", "1"}},
        {"0.0", "1", 3, {"0.0", "0.333", "0.667", "1"}},
        {"0.5", "4E+7", 4, {"0.5", "10000000.4", "20000000.3", "30000000.1", "4E+7"}},
        // The values at the lines in doubles, to at most fifteen digits, never a single's
        // neighbours (1388.88842773438); ends without decimals as their values (123456789, never
        // 1.234568E+08).
        {"1234.5678901234567", "1851.85", 4,
         {"1234.5678901234567", "1388.88841759259", "1543.20894506173", "1697.52947253086", "1851.85"}},
        {"123456789", "987654321", 4, {"123456789", "339506172", "555555555", "771604938", "987654321"}},
        // Ends without decimals: the values at the lines whole where they end within fifteen
        // digits (never 1E+07 for two lines, 3.08642E+07 for 30864197.25), else at seven digits or
        // the decimals their step needs, never fewer than their whole digits.
        {"10000000", "10000010", 4, {"10000000", "10000002.5", "10000005", "10000007.5", "10000010"}},
        {"0", "123456789", 4, {"0", "30864197.25", "61728394.5", "92592591.75", "123456789"}},
        {"0", "123456789", 7, {"0", "17636684", "35273368", "52910052", "70546737", "88183421", "105820105", "123456789"}},
        {"-10", "10", 3, {"-10", "-3.333333", "3.333333", "10"}},
        {"0", "0.7", 7, {"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7"}},
        // Ends the value axis cannot number (the marks of an unset scale), or no numbers at all:
        // ticks only.
        {"1E+308", "-1E+308", 4, {}},
        {"0", "1E+300", 4, {}},
        {"", "100", 4, {}},
        {"abc", "1", 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1..%2 / %3").arg(QLatin1String(c.low), QLatin1String(c.high)).arg(c.divisions).toStdString());
        EXPECT_EQ(joined(ScaleColumnLabels(QLatin1String(c.low), QLatin1String(c.high), c.divisions)), c.labels);
    }
}

TEST(ScaleColumnLabels, CommaLocale)
{
    const fixtures::ServicesUnder services("de_DE");
    EXPECT_EQ(joined(ScaleColumnLabels(QStringLiteral("-10,0"), QStringLiteral("10,0"), 4)),
              (QStringList{"-10,0", "-5,0", "0", "5,0", "10,0"}));
    EXPECT_EQ(joined(ScaleColumnLabels(QStringLiteral("0,25"), QStringLiteral("1"), 3)),
              (QStringList{"0,25", "0,50", "0,75", "1"}));
    EXPECT_EQ(joined(ScaleColumnLabels(QStringLiteral("1234,5678901234567"), QStringLiteral("1851,85"), 4)),
              (QStringList{"1234,5678901234567", "1388,88841759259", "1543,20894506173", "1697,52947253086", "1851,85"}));
}

TEST(ScaleEndText, CutToTheDecimals)
{
    const fixtures::ServicesUnder services;
    const struct {
        float value;
        int decimals;
        const char* text;
    } cases[] = {
        {12.345f, 2, "12.34"}, {12.7f, 0, "12"}, {-10.0f, 1, "-10.0"}, {10.0f, 1, "10.0"},
        {2.5f, 3, "2.500"},    {1.0f, 5, "1.000"}, {100.0f, 0, "100"},  {100.0f, -3, "100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ScaleEndText(c.value, c.decimals), QLatin1String(c.text));
    }
    const fixtures::ServicesUnder comma("de_DE");
    EXPECT_EQ(ScaleEndText(1.5f, 1), QStringLiteral("1,5"));
}

TEST(MessageLabelHeight, PositionsZeroToFifteenSpanTheAxis)
{
    const fixtures::ServicesUnder services;
    const struct {
        const char* position;
        std::optional<double> height;
    } cases[] = {
        {"0", -50.0}, {"15", 250.0}, {"3", 10.0}, {"7.5", 100.0}, {"", std::nullopt}, {"abc", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        const auto h = MessageLabelHeight(QLatin1String(c.position), -50.0, 250.0);
        ASSERT_EQ(h.has_value(), c.height.has_value());
        if (h) {
            EXPECT_NEAR(*h, *c.height, 1e-9);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Pen strokes

PenPoint timePoint(const QString& when, int y, int color = 3, int width = 2)
{
    PenPoint p;
    p.PosText1 = when;
    p.PosText2 = QStringLiteral("0");
    p.ValueText = QString::number(y);
    p.ColorCode = color;
    p.PenWidth = width;
    return p;
}

PenPoint stepPoint(int step, int y)
{
    PenPoint p;
    p.PosText1 = QString::number(step);
    p.ValueText = QString::number(y);
    return p;
}

// One file whose lines start at the times "T<index>".
PenData penOf(std::vector<std::vector<PenPoint>> lines)
{
    PenData pen;
    pen.Files.resize(2);
    for (auto& l : lines)
        pen.Files[1].Strokes.push_back(PenStroke{std::move(l)});
    pen.Files[1].Strokes.push_back(PenStroke{{PenPoint{}}}); // the trailing slot
    pen.PenRecordCount = 10;
    pen.FileCount = 1;
    pen.HasPenData = -1;
    return pen;
}

PenStrokeScale percentScale()
{
    PenStrokeScale s;
    s.lo = s.aMin = 0;
    s.hi = s.aMax = 100;
    s.timeToIndex = [](const PenPoint& p) { return p.PosText1.startsWith(u'T') ? p.PosText1.mid(1).toInt() : -1; };
    s.color = [](int32_t i) { return QColor::fromRgb(i, 0, 0); };
    return s;
}

std::vector<std::vector<QPoint>> pointsOf(const std::vector<PenStrokeRun>& runs)
{
    std::vector<std::vector<QPoint>> out;
    for (const auto& r : runs)
        out.push_back(r.points);
    return out;
}

TEST(PenStrokeRuns, PlacedByTimeAndStepsInBothDisplayForms)
{
    const fixtures::ServicesUnder services;
    OverlayFrame frame;
    frame.plot = QRect(0, 0, 101, 101); // 100 pixels for 100 points and for 1000 thousandths
    frame.xMin = 0;
    frame.xMax = 100;
    // Point 0 at index 10; each step of -10 intervals moves 10 later.
    const PenData pen = penOf({{timePoint("T10", 0), stepPoint(-10, 500), stepPoint(-10, 1000)}});

    const auto horizontal = PenStrokeRuns(pen, frame, percentScale());
    ASSERT_EQ(horizontal.size(), 1u);
    EXPECT_EQ(horizontal[0].points, (std::vector<QPoint>{{10, 0}, {20, 50}, {30, 100}}));
    EXPECT_EQ(horizontal[0].width, 2);
    EXPECT_EQ(horizontal[0].color, QColor::fromRgb(3, 0, 0));

    frame.inverted = true; // time runs upwards, values to the right
    EXPECT_EQ(pointsOf(PenStrokeRuns(pen, frame, percentScale())),
              (std::vector<std::vector<QPoint>>{{{0, 90}, {50, 80}, {100, 70}}}));

    frame.inverted = false;
    frame.xMin = 20; // scrolled: the line starts before the visible range
    frame.xMax = 120;
    EXPECT_EQ(pointsOf(PenStrokeRuns(pen, frame, percentScale())),
              (std::vector<std::vector<QPoint>>{{{0, 50}, {10, 100}}}));
}

TEST(PenStrokeRuns, OutsidePointsBreakLinesAndBadDataDrawsNothing)
{
    const fixtures::ServicesUnder services;
    OverlayFrame frame;
    frame.plot = QRect(0, 0, 101, 101);
    frame.xMax = 100;
    // The third point lies beyond the plot: neither segment into it nor out of it is drawn.
    const PenData broken = penOf({{timePoint("T10", 0), stepPoint(-10, 100), stepPoint(-10, 1500),
                                   stepPoint(-10, 200), stepPoint(-10, 300)}});
    EXPECT_EQ(pointsOf(PenStrokeRuns(broken, frame, percentScale())),
              (std::vector<std::vector<QPoint>>{{{10, 0}, {20, 10}}, {{40, 20}, {50, 30}}}));

    // A line whose start is no time is left out; the other lines are drawn.
    const PenData mixed = penOf({{timePoint("never", 0), stepPoint(-10, 100)}, {timePoint("T0", 0), stepPoint(-5, 0)}});
    EXPECT_EQ(pointsOf(PenStrokeRuns(mixed, frame, percentScale())), (std::vector<std::vector<QPoint>>{{{0, 0}, {5, 0}}}));

    // Counts beyond what the record holds, an empty range and an empty scale divide by nothing.
    PenData counted = mixed;
    counted.FileCount = 1000;
    EXPECT_EQ(PenStrokeRuns(counted, frame, percentScale()).size(), 1u);
    PenStrokeScale flat = percentScale();
    flat.hi = flat.lo;
    frame.xMax = frame.xMin;
    EXPECT_NO_THROW(PenStrokeRuns(counted, frame, flat));
    counted.PenRecordCount = 0;
    EXPECT_TRUE(PenStrokeRuns(counted, frame, percentScale()).empty());
    frame.circle = true;
    EXPECT_TRUE(PenStrokeRuns(mixed, frame, percentScale()).empty());
}

// ---------------------------------------------------------------------------------------------
// Windows

class DisplayStyle : public ::testing::Test {
protected:
    void SetUp() override
    {
        program.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(600));
        reset();
    }
    void TearDown() override
    {
        for (auto& p : gProgressWin)
            delete p.data();
        ResetMousePointer();
        fixtures::ResetAllSlots();
        reset();
        TrMdiForm::instance().MessageSet.clear();
    }
    static void reset()
    {
        Slot(kSlot).gScaleSetting = ScaleSetting{};
        Slot(kSlot).gPenData = PenData{};
        Slot(kSlot).gYAxisCh = {0, 0};
        Slot(kSlot).gMultiScale = 0;
        Slot(kSlot).gSidePanelPos = 0;
        Slot(kSlot).gSidePanelList = 0;
    }

    // A QV file of `channels` channels, scales 0..1000 and rising values.
    static fixtures::QvfFile qvf(int channels, int samples, const char* code = "QV2 ")
    {
        fixtures::QvfFile f;
        f.code = code;
        f.start = kStart;
        f.interval = 10;
        for (int c = 0; c < channels; ++c)
            f.channels.push_back({.tag = QByteArray("CH") + QByteArray::number(c + 1), .scaleHigh = int16_t(100 * (c + 1))});
        for (int s = 0; s < samples; ++s) {
            auto& row = f.samples.emplace_back();
            for (int c = 0; c < channels; ++c)
                row.push_back({.code = int16_t((s * 7 + 13 * c) % (100 * (c + 1)))});
        }
        return f;
    }
    LoadResult load(const fixtures::QvfFile& f)
    {
        window.fileSet().mFileNames = {folder.write(QStringLiteral("F1.QVF"), f.build())};
        window.fileSet().mFileCount = 1;
        return window.LoadFileData(window.fileSet());
    }
    MultiScaleColumn* column(int k) { return static_cast<MultiScaleColumn*>(window.widgets().picMultiScale[size_t(k - 1)]); }

    fixtures::ScopedProgramFolder program;
    fixtures::ServicesUnder services;
    fixtures::ScopedWorkFolders work;
    fixtures::RecorderFolder folder;
    fixtures::MessageRecorder messages;
    frmScrollTime window{kSlot};
};

TEST_F(DisplayStyle, FirstLoadTakesTheDefaultStyleAndAStoredOneIsApplied)
{
    ASSERT_EQ(load(qvf(3, 20)), LoadResult::Loaded);
    Chart* trend = window.widgets().Chart2D1[0];
    EXPECT_TRUE(trend->legend().isShown());
    EXPECT_EQ(trend->legend().anchor(), Anchor::East);
    EXPECT_EQ(trend->legend().border().width, 2);
    EXPECT_EQ(trend->backgroundColor(), rgb(0, 128, 128));
    EXPECT_EQ(trend->chartArea().plotBackground(), rgb(255, 255, 255));
    EXPECT_EQ(window.widgets().Chart2D1[1]->chartGroup().chartType(), ChartType::Bar);
    EXPECT_FALSE(trend->chartArea().isInverted());
    EXPECT_EQ(Slot(kSlot).gYAxisCh[0], 1);
    EXPECT_EQ(Slot(kSlot).gYAxisCh[1], 2);

    // A stored vertical line plot with its own colours and the data list beside the chart.
    TrndBakRecord r = DefaultTrndBak();
    r.ChartType = 1;
    r.Vertical = -1;
    r.SidePanelPos = 2;
    r.SidePanelList = 1;
    r.PlotAreaColor[0] = 0x00FFFF;
    r.Y2AxisChannel = 3;
    r.LegendShown = 0;
    ASSERT_TRUE(SaveTrndBak(kSlot, r));
    ASSERT_EQ(load(qvf(3, 20)), LoadResult::Loaded);
    EXPECT_TRUE(trend->chartArea().isInverted());
    EXPECT_EQ(trend->chartArea().plotBackground(), rgb(255, 255, 0));
    EXPECT_FALSE(trend->legend().isShown());
    EXPECT_EQ(Slot(kSlot).gSidePanelPos, 2);
    EXPECT_EQ(Slot(kSlot).gYAxisCh[1], 3);
}

TEST_F(DisplayStyle, CircleRecordsShowHorizontallyAndOutOfRangeFieldsTakeDefaults)
{
    ASSERT_EQ(load(qvf(2, 20)), LoadResult::Loaded);
    TrndBakRecord r = DefaultTrndBak();
    r.ChartType = 9;
    r.Vertical = -1;
    r.SidePanelPos = 9;
    r.LegendAnchor = 77;
    r.LegendOrientation = 0;
    r.LegendBorderWidth = -4;
    r.BarChartType = 123;
    r.YAxisChannel = 500; // the window has two channels
    r.Y2AxisChannel = -1;
    window.ApplyGraphStyle(r);
    Chart* trend = window.widgets().Chart2D1[0];
    EXPECT_FALSE(trend->chartArea().isInverted());
    EXPECT_EQ(trend->chartGroup().chartType(), ChartType::Plot);
    EXPECT_EQ(Slot(kSlot).gSidePanelPos, 0);
    EXPECT_EQ(trend->legend().anchor(), Anchor::East);
    EXPECT_EQ(trend->legend().orientation(), Orientation::Vertical);
    EXPECT_EQ(trend->legend().border().width, 2);
    EXPECT_EQ(window.widgets().Chart2D1[1]->chartGroup().chartType(), ChartType::Bar);
    EXPECT_EQ(Slot(kSlot).gYAxisCh[0], 1);
    EXPECT_EQ(Slot(kSlot).gYAxisCh[1], 2);
}

TEST_F(DisplayStyle, MultiScaleBackupIntoTheScaleSettings)
{
    MultiScaleBakRecord m;
    m.ScaleMode = 2;
    m.ScaleFlag = 0;
    m.Entries[0] = {-10.0f, 10.0f, 1, 4, 5, -1};
    m.Entries[1] = {2.5f, 12.345f, 3, 0, 11, 0};  // divisions out of range
    m.Entries[2] = {0.0f, 100.0f, 0, -7, 3, 1};
    window.ScaleTextSeparatorFix(m);
    const ScaleSetting& s = Slot(kSlot).gScaleSetting;
    EXPECT_EQ(s.ScaleMode, 0); // no keep flag: mode 0 whatever was stored
    EXPECT_EQ(s.Entries[0].Low, QStringLiteral("-10.0"));
    EXPECT_EQ(s.Entries[0].High, QStringLiteral("10.0"));
    EXPECT_EQ(s.Entries[1].Low, QStringLiteral("2.500"));
    EXPECT_EQ(s.Entries[1].High, QStringLiteral("12.345"));
    EXPECT_EQ(s.Entries[1].Divisions, 4);
    EXPECT_EQ(s.Entries[1].SubDivisions, 5);
    EXPECT_EQ(s.Entries[2].Divisions, 4);
    EXPECT_EQ(s.Entries[2].SubDivisions, 3);
    EXPECT_NE(s.Entries[2].Shown, 0);
    m.ScaleFlag = -1;
    m.ScaleMode = 7;
    window.ScaleTextSeparatorFix(m);
    EXPECT_EQ(s.ScaleMode, 0);
    m.ScaleMode = 2;
    window.ScaleTextSeparatorFix(m);
    EXPECT_EQ(s.ScaleMode, 2);
    EXPECT_EQ(s.KeepScales, -1);
}

TEST_F(DisplayStyle, MultiScaleColumnsInBothDisplayForms)
{
    window.resize(900, 600);
    window.show();
    ASSERT_EQ(load(qvf(4, 50)), LoadResult::Loaded);
    ScaleSetting& s = Slot(kSlot).gScaleSetting;
    s.ScaleMode = 2;
    for (ScaleEntry& e : s.Entries)
        e.Shown = 0;
    for (int c : {7, 2, 40}) {
        ScaleEntry& e = s.Entries[size_t(c - 1)];
        e.Low = QStringLiteral("0");
        e.High = QString::number(10 * c);
        e.Shown = -1;
    }
    s.Entries[6].Divisions = 0; // channel 7: one labelled line
    Chart* trend = window.widgets().Chart2D1[0];
    const int tpp = platform::twipsPerPixel();
    const auto pixels = [tpp](double twips) { return int(std::nearbyint(twips / tpp)); };

    // Each column is as wide as the widest label of the three needs beside its ticks, 555 twips
    // at least.
    std::vector<QString> all;
    for (int c : {7, 2, 40})
        for (const QString& t : ScaleColumnLabels(s.Entries[size_t(c - 1)].Low, s.Entries[size_t(c - 1)].High,
                                                  s.Entries[size_t(c - 1)].Divisions))
            all.push_back(t);
    const int width = MultiScaleColumn::widthFor(all, pixels(555));
    EXPECT_GE(width, pixels(555));
    window.MultiScaleDisp(false);
    EXPECT_EQ(trend->chartArea().plotMargin(Side::Left), 20 + 3 * width);
    EXPECT_EQ(trend->axis(AxisId::Y).tickLength(), 0);
    EXPECT_EQ(trend->axis(AxisId::Y2).tickLength(), 0);
    EXPECT_EQ(trend->axis(AxisId::Y).lineColor(), trend->chartArea().background());
    const QStringList expected[] = {{"0", "5", "10", "15", "20"}, {"0"}, {"0", "100", "200", "300", "400"}};
    const QRect plot = trend->chartArea().plotRect().translated(trend->pos());
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(column(k)->isVisible());
        EXPECT_EQ(joined(column(k)->labels()), expected[k - 1]);
        EXPECT_EQ(column(k)->width(), width);
        EXPECT_EQ(column(k)->geometry().right() + 1, plot.left() + 1 - width * (3 - k));
        // The scale begins one pixel below the plot's top; the channel's name stands above it.
        EXPECT_EQ(column(k)->y() + MultiScaleColumn::kCaptionHeight, plot.top() + 1);
    }
    EXPECT_FALSE(column(4)->isVisible());

    // The vertical form: rows above the plot, axis Y black, Y2 ticks left alone.
    trend->axis(AxisId::Y2).setTickLength(2);
    window.DisplayFormSet(1);
    window.MultiScaleDisp(true);
    EXPECT_EQ(trend->chartArea().plotMargin(Side::Top), 20 + pixels(3 * 450.0));
    EXPECT_EQ(trend->axis(AxisId::Y).lineColor(), Rgb(0));
    EXPECT_EQ(trend->axis(AxisId::Y2).tickLength(), 2);
    const QRect vplot = trend->chartArea().plotRect().translated(trend->pos());
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(column(k)->height(), 30);
        // The scale begins at the plot's left edge; the channel's name stands left of it, whole.
        EXPECT_EQ(column(k)->x() + column(k)->captionWidth(), vplot.left() + 1);
        EXPECT_FALSE(column(k)->tag().isEmpty());
        EXPECT_GE(column(k)->captionWidth(),
                  QFontMetrics(MultiScaleColumn::labelFont()).horizontalAdvance(column(k)->tag()) + 4);
        EXPECT_EQ(column(k)->y(), vplot.top() + 2 - pixels(450) * (3 - k + 1));
    }

    // A picture for a look by eye (PLOTWISE_SHOTS).
    if (!fixtures::picturesFolder().isEmpty())
        window.grab().save(QDir(fixtures::picturesFolder()).filePath(QStringLiteral("multiscale_vertical.png")));

    // The resize redraws only what is shown and changes no visibility.
    for (ScaleEntry& e : s.Entries)
        e.Shown = 0;
    window.MultiScaleDispResize();
    EXPECT_TRUE(column(1)->isVisible());
    EXPECT_FALSE(column(4)->isVisible());
}

TEST_F(DisplayStyle, DefaultColumnsAreTheFirstFourChannels)
{
    ASSERT_EQ(load(qvf(2, 20)), LoadResult::Loaded);
    ScaleSetting& s = Slot(kSlot).gScaleSetting;
    s.Entries[9].Shown = -1;
    s.KeepScales = 0;
    window.UiLockSet(false); // while a load runs without the keep flag the stored choice is ignored
    window.MultiScaleDisp(false);
    window.UiLockSet(true);
    for (int c = 1; c <= 4; ++c) {
        SCOPED_TRACE(c);
        const ScaleEntry& e = s.Entries[size_t(c - 1)];
        EXPECT_NE(e.Shown, 0);
        EXPECT_EQ(e.Divisions, 4);
        EXPECT_EQ(e.SubDivisions, 5);
        EXPECT_EQ(e.High, Slot(kSlot).gChannelTable[c].ScaleHigh);
        EXPECT_FALSE(column(c)->isHidden());
    }
    EXPECT_EQ(joined(column(2)->labels()), (QStringList{"0", "50", "100", "150", "200"}));
    EXPECT_TRUE(column(3)->labels().empty()); // a channel the window does not have
}

// Message labels at their data points; every window moves its own with its own positions.
TEST_F(DisplayStyle, MessageLabelsFollowTheirOwnPositions)
{
    frmScrollTime other{int16_t(kSlot - 1)};
    TextTable& table = TrMdiForm::instance().MessageSet;
    const auto stage = [&table](const QStringList& positions) {
        table.clear();
        table.setRowCount(int(positions.size()));
        for (int r = 0; r < positions.size(); ++r)
            table.setCell(r + 1, 4, positions[r]);
    };
    const auto addPairs = [](frmScrollTime& w, int pairs) {
        ChartLabels labels = w.widgets().Chart2D1[0]->labels();
        labels.clear();
        labels.add().setName(QStringLiteral("Title"));
        for (int i = 0; i < pairs; ++i) {
            labels.add().setName(QStringLiteral("pos"));
            labels.add().setName(QStringLiteral("MarkerText"));
        }
        labels.add().setName(QStringLiteral("markertext")); // not matched: the test is exact
        for (int i = 1; i <= labels.count(); ++i)
            labels.item(i).setAttachDataCoord(i, -1.0);
        Axis y = w.widgets().Chart2D1[0]->axis(AxisId::Y);
        y.setMin(0);
        y.setMax(150);
    };
    addPairs(window, 3);
    stage({"0", "", "3"}); // the middle row holds no number
    window.MessagePositionsTake();
    addPairs(other, 1);
    stage({"15"}); // another window's load changes the program's table
    other.MessagePositionsTake();

    window.MarkerTextRelocate();
    ChartLabels labels = window.widgets().Chart2D1[0]->labels();
    const double expected[] = {-1, 0, 0, -1, -1, 30, 30, -1};
    for (int i = 1; i <= labels.count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(labels.item(i).attachY(), expected[i - 1]);
    }
    other.MarkerTextRelocate();
    EXPECT_DOUBLE_EQ(other.widgets().Chart2D1[0]->labels().item(3).attachY(), 150);

    // Vertical display: every pair one tenth above the minimum.
    window.DisplayFormSet(1);
    for (int i : {2, 3, 4, 5, 6, 7})
        EXPECT_DOUBLE_EQ(labels.item(i).attachY(), 15);
    EXPECT_DOUBLE_EQ(labels.item(1).attachY(), -1);
    EXPECT_DOUBLE_EQ(labels.item(8).attachY(), -1);
}

// A "VU3" file's strokes are part of the trend chart's drawing.
TEST_F(DisplayStyle, PenStrokesOfAVu3FileAreDrawnWithTheChart)
{
    window.resize(900, 600);
    window.show();
    fixtures::QvfFile f = qvf(2, 40, "VU3 ");
    // Line 1 from point 5 (colour 1, width 3): 20 intervals later further down, then 10 more.
    f.penRecords = {fixtures::qvfPenRecord(kStart + 5, 0, 100, 0x50, 0x31, 0),
                    fixtures::qvfPenRecord(uint32_t(-20), 0, 900, 0x50, 0x31, 0),
                    fixtures::qvfPenRecord(uint32_t(-10), 0, 500, 0x40, 0x31, 0)};
    ASSERT_EQ(load(f), LoadResult::Loaded);
    ASSERT_GT(Slot(kSlot).gPenData.PenRecordCount, 0);
    Chart* trend = window.widgets().Chart2D1[0];
    const QImage with = trend->toImage();
    Slot(kSlot).gPenData.PenRecordCount = 0;
    const QImage without = trend->toImage();
    EXPECT_NE(with, without);
}

} // namespace
