// A scale mode or display form left and entered again, as a user does it (the channel settings'
// mode buttons and OK, the Trend menu, the side panel dialog): the window looks as it did when it
// first entered it. The next file of the slot opens as in a new window, and an archive saved after
// the trip opens as the one saved on arrival.

#include "LoaderTestSupport.h"
#include "RoundTripSteps.h"
#include "ScaleModeChoice.h"

#include "appearance/frmBackStyleSetting.h"
#include "appearance/frmBarGraphViewSetting.h"
#include "channelsettings/frmCalcLineSet.h"
#include "datafiles/TrendSlot.h"
#include "fixtures/ButtonClicks.h"
#include "fixtures/GridActions.h"
#include "fixtures/Pictures.h"
#include "fixtures/ScopedHook.h"
#include "platform/chart/Chart.h"
#include "platform/grid/Grid.h"
#include "platform/locale/LocaleInfo.h"
#include "trendwindow/SatelliteWindows.h"
#include "views/frmCommentMove.h"
#include "views/frmMarkerView.h"
#include "workspace/ShellDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace platform::chart;

namespace {

constexpr int16_t kSlot = 7;
constexpr int16_t kOtherSlot = 8;
constexpr int16_t kThirdSlot = 9;
constexpr uint32_t kStart = 447292800 + 7 * 60 + 30; // 2014-03-05 00:07:30
constexpr int kChannels = 8;
constexpr int kSamples = 6 * 360; // six hours, one sample every 10 s

// Eight channels with 0 to 3 decimals, different ranges and a comment every hour.
fixtures::QvfFile recording()
{
    fixtures::QvfFile f;
    f.start = kStart;
    f.interval = 100;
    for (int c = 1; c <= kChannels; ++c) {
        const uint8_t decimals = uint8_t((c - 1) % 4);
        f.channels.push_back({.tag = (c == 1 ? QByteArray("TEMP-IN") : "CH" + QByteArray::number(c)),
                              .unit = c == 1 ? QByteArray("degC") : QByteArray("kPa"),
                              .scaleLow = int16_t(c == 3 ? -500 : 0), .lowDecimals = decimals,
                              .scaleHigh = int16_t(1000 + 500 * (c % 4)), .highDecimals = decimals,
                              .colour = uint8_t(c % 8), .decimals = decimals});
    }
    for (int s = 0; s < kSamples; ++s) {
        std::vector<fixtures::QvfValue> row;
        for (int c = 1; c <= kChannels; ++c)
            row.push_back({int16_t(500 + 400 * std::sin(double(s) / 300.0 + c))});
        f.samples.push_back(row);
    }
    for (int hour = 0; hour < 6; ++hour)
        f.commentBlocks.push_back(
            fixtures::qvfCommentBlock(44, kStart + uint32_t(hour) * 3600 + 900, 0, "Note " + QByteArray::number(hour), 0));
    return f;
}

// A window with pen strokes: two hours of one sample a second, of which a load shows the first
// 300 points, and strokes drawn across the chart (pen kind 1: the horizontal form).
fixtures::QvfFile penRecording()
{
    fixtures::QvfFile f = recording();
    f.code = "VU3 "; // a model that records pen strokes
    f.interval = 10;
    f.samples.resize(7200, f.samples.front());
    for (int s = 0; s < 7200; ++s)
        for (int c = 0; c < kChannels; ++c)
            f.samples[size_t(s)][size_t(c)] = {int16_t(500 + 400 * std::sin(double(s) / 40.0 + c))};
    f.commentBlocks.clear();
    f.penRecords = {fixtures::qvfPenRecord(kStart + 5, 0, 100, 0x50, 0x31, 0),
                    fixtures::qvfPenRecord(uint32_t(-20), 0, 900, 0x50, 0x31, 0),
                    fixtures::qvfPenRecord(uint32_t(-10), 0, 500, 0x40, 0x31, 0)};
    return f;
}

// What a user does to enter a mode or a form.
enum class Step { OneAxis, TwoAxes, MultiScale, MultiScaleKept, Horizontal, Vertical, Circular, PanelOn, ValueList, CalcLines, Zoom };

struct Trip {
    const char* name;
    std::vector<Step> toA; // from the loaded file to mode A
    std::vector<Step> toB; // from A to B
    std::vector<Step> back; // from B to A again
    bool pens = false; // the window of pen strokes instead of the plain recording
};

const Trip kTrips[] = {
    {"MultiScaleToOneAxis", {}, {Step::MultiScale}, {Step::OneAxis}},
    {"KeptMultiScaleToOneAxis", {}, {Step::MultiScaleKept}, {Step::OneAxis}},
    {"TwoAxesToOneAxis", {}, {Step::TwoAxes}, {Step::OneAxis}},
    {"TwoAxesToMultiScaleAndBack", {Step::TwoAxes}, {Step::MultiScale}, {Step::TwoAxes}},
    {"MultiScaleToTwoAxesAndBack", {Step::MultiScale}, {Step::TwoAxes}, {Step::MultiScale}},
    {"VerticalMultiScaleToHorizontalAndBack", {Step::MultiScale, Step::Vertical}, {Step::Horizontal}, {Step::Vertical}},
    {"HorizontalMultiScaleToVerticalAndBack", {Step::MultiScale}, {Step::Vertical}, {Step::Horizontal}},
    {"CircularToVerticalAndBack", {Step::Circular}, {Step::Vertical}, {Step::Circular}},
    {"VerticalMultiScaleToOneAxis", {Step::Vertical}, {Step::MultiScale}, {Step::OneAxis}},
    {"MultiScaleBesideTheBarGraphToOneAxis", {Step::PanelOn}, {Step::MultiScale}, {Step::OneAxis}},
    {"ValueListMultiScaleToOneAxis", {Step::ValueList}, {Step::MultiScale}, {Step::OneAxis}},
    {"ValueListTwoAxesToOneAxis", {Step::ValueList}, {Step::TwoAxes}, {Step::OneAxis}},
    {"CalcLinesMultiScaleToOneAxis", {Step::CalcLines}, {Step::MultiScale}, {Step::OneAxis}},
    {"CalcLinesTwoAxesToOneAxis", {Step::CalcLines}, {Step::TwoAxes}, {Step::OneAxis}},
    {"CalcLinesCircularAndBack", {Step::CalcLines}, {Step::Circular}, {Step::Horizontal}},
    {"ZoomedToCircularAndBack", {Step::Zoom}, {Step::Circular}, {Step::Horizontal}},
    {"ZoomedVerticalToCircularAndBack", {Step::Zoom, Step::Vertical}, {Step::Circular}, {Step::Vertical}},
    {"PenStrokesToCircularAndBack", {}, {Step::Circular}, {Step::Horizontal}, true},
    {"PenStrokesToVerticalAndBack", {}, {Step::Vertical}, {Step::Horizontal}, true},
};

void PrintTo(const Trip& trip, std::ostream* out)
{
    *out << trip.name;
}

class ModeTrips : public LoaderWindowTest {
protected:
    ModeTrips() : LoaderWindowTest(kSlot) {}
    void SetUp() override
    {
        LoaderWindowTest::SetUp();
        frmScrollTime::setArchiveDialogHook([this](bool) { return archivePath; });
    }
    void TearDown() override
    {
        ShellDialog::setModalHook({});
        frmScrollTime::setArchiveDialogHook({});
        for (const int16_t slot : {kOtherSlot, kThirdSlot}) {
            Slot(slot).gPenData = PenData{};
            datafiles::ChannelTableReset(slot);
        }
        for (const int16_t slot : {kSlot, kOtherSlot, kThirdSlot}) {
            Slot(slot).gSidePanelPos = 0;
            Slot(slot).gSidePanelList = 0;
        }
        LoaderWindowTest::TearDown();
    }

    // The window shown at the usual size with the recording (or the one with pen strokes)
    // opened in it.
    void open(frmScrollTime& w, bool pens = false) { openFile(w, pens ? penPath : path); }
    static void openFile(frmScrollTime& w, const QString& file)
    {
        w.show();
        // The size of the test, whatever placement the slot's backup gave the window.
        w.resize(900, 600);
        QApplication::processEvents();
        w.fileSet().mFileNames = QStringList{file};
        w.fileSet().mFileCount = 1;
        ASSERT_EQ(w.LoadFileData(w.fileSet()), LoadResult::Loaded);
        settle(w);
    }
    static void settle(frmScrollTime& w)
    {
        w.Form_Resize();
        QApplication::processEvents();
    }

    // The side panel dialog (toolbar button): the bar graph on the right of the chart.
    static void barGraphPanel(frmScrollTime& w)
    {
        using V = appearance::frmBarGraphViewSetting;
        fixtures::ScopedHook<&ShellDialog::setModalHook> modal([](ShellDialog& d) {
            d.show();
            QApplication::processEvents();
            auto* view = dynamic_cast<V*>(&d);
            ASSERT_NE(view, nullptr);
            fixtures::pickEntry(view->grid(), 1, V::RowPanel, 0);
            fixtures::pickEntry(view->grid(), 1, V::RowKind, 0);
            fixtures::ClickOnMark(view->position(2));
            fixtures::ClickButton(view->okButton());
        });
        fixtures::ClickToolbarButton(w.widgets().Toolbar1, 8);
        modal.reset();
    }
    // The side panel dialog: the value list on the right of the chart, markers A and B placed.
    static void valueListPanel(frmScrollTime& w)
    {
        using V = appearance::frmBarGraphViewSetting;
        roundtrip::InDialog<V>(w.ToolbarButton(1, 8), [](V& d) {
            fixtures::pickEntry(d.grid(), 1, V::RowPanel, 0);
            fixtures::pickEntry(d.grid(), 1, V::RowKind, 2);
            fixtures::ClickOnMark(d.position(2));
            fixtures::ClickButton(d.okButton());
        });
        ASSERT_EQ(Slot(w.slotNumber()).gSidePanelList, 1);
        w.session().placeMarker(1, 100);
        w.session().placeMarker(2, 400);
    }
    // The calculation lines of channel 2 (all five over the whole data, all five between the
    // markers), each 3 wide, from the marker view's calculation line dialog.
    static void calcLines(frmScrollTime& w)
    {
        w.session().placeMarker(1, 100);
        w.session().placeMarker(2, 400);
        w.ToolbarButton(1, 6)->trigger();
        QApplication::processEvents();
        auto* view = qobject_cast<frmMarkerView*>(w.satellites().markerView.data());
        ASSERT_NE(view, nullptr);
        roundtrip::InDialog<frmCalcLineSet>([&] { fixtures::ClickToolbarButton(view->widgets().Toolbar1, 7); }, [](frmCalcLineSet& d) {
            for (int group = 0; group < 2; ++group) {
                fixtures::pickEntry(d.grid(group), 1, frmCalcLineSet::RowShown, 2);
                for (int col = frmCalcLineSet::kFirstStatCol; col <= frmCalcLineSet::kLastStatCol; ++col) {
                    fixtures::clickCell(d.grid(group), col, frmCalcLineSet::RowShown);
                    fixtures::typeInCell(d.grid(group), col, frmCalcLineSet::RowWidth, QStringLiteral("3"));
                }
            }
            fixtures::ClickButton(d.okButton());
        });
        view->close();
        QApplication::processEvents();
        ASSERT_EQ(Slot(w.slotNumber()).gCalcLineCh[0], 2);
    }
    static void run(frmScrollTime& w, const std::vector<Step>& steps)
    {
        for (const Step step : steps) {
            switch (step) {
            case Step::OneAxis: ChooseScaleMode(w, 0); break;
            case Step::TwoAxes: ChooseScaleMode(w, 1); break;
            case Step::MultiScale: ChooseScaleMode(w, 2); break;
            case Step::MultiScaleKept: ChooseScaleMode(w, 2, true); break;
            case Step::Horizontal: w.widgets().formChange[0]->trigger(); break;
            case Step::Vertical: w.widgets().formChange[1]->trigger(); break;
            case Step::Circular: w.widgets().formChange[2]->trigger(); break;
            case Step::PanelOn: barGraphPanel(w); break;
            case Step::ValueList: valueListPanel(w); break;
            case Step::CalcLines: calcLines(w); break;
            case Step::Zoom:
                roundtrip::ZoomByBand(*w.widgets().Chart2D1[0]);
                ASSERT_EQ(w.zoom().mZoomLevel, 1);
                break;
            }
            settle(w);
        }
    }

    // Everything of the trend chart's look a user sees, one line a property.
    static std::string look(frmScrollTime& w)
    {
        Chart& chart = *w.widgets().Chart2D1[0];
        QStringList lines;
        const TrendSlot& s = Slot(w.slotNumber());
        lines << QStringLiteral("scale mode %1, per-channel %2, kept %3").arg(s.gScaleSetting.ScaleMode).arg(s.gMultiScale).arg(s.gScaleSetting.KeepScales);
        lines << QStringLiteral("type %1 inverted %2").arg(chart.chartGroup().chartType()).arg(chart.chartArea().isInverted());
        for (const AxisId id : {AxisId::Y, AxisId::Y2}) {
            const Axis a = chart.axis(id);
            const QString name = id == AxisId::Y ? QStringLiteral("Y") : QStringLiteral("Y2");
            lines << name + QStringLiteral(" shown %1 range %2..%3 automatic %4/%5").arg(a.isShown()).arg(a.min()).arg(a.max())
                               .arg(a.isMinAutomatic()).arg(a.isMaxAutomatic());
            QStringList numbers;
            if (a.annotationMethod() == 2) {
                for (const ValueLabel& l : a.valueLabels()) {
                    if (!l.text.isEmpty())
                        numbers << l.text;
                }
            } else {
                numbers << QStringLiteral("every %1").arg(a.labelInterval());
            }
            lines << name + QStringLiteral(" numbers ") + numbers.join(u' ');
            lines << name + QStringLiteral(" label colour %1 line colour %2 ticks %3 style %4").arg(a.valueLabelColor())
                               .arg(a.lineColor()).arg(a.tickLength()).arg(a.styleCode());
            lines << name + QStringLiteral(" title '") + a.title() + u'\'';
            const Grid grid = a.majorGrid();
            lines << name + QStringLiteral(" grid every %1 automatic %2").arg(grid.spacing).arg(grid.spacingAutomatic);
        }
        const Axis x = chart.axis(AxisId::X);
        QStringList times;
        for (const ValueLabel& l : x.valueLabels()) {
            if (!l.text.isEmpty() && l.position >= x.min() && l.position <= x.max())
                times << l.text;
        }
        lines << QStringLiteral("time labels ") + times.join(u' ');
        const QRect plot = chart.chartArea().plotRect();
        lines << QStringLiteral("window %1x%2 chart %3x%4").arg(w.width()).arg(w.height()).arg(chart.width()).arg(chart.height());
        lines << QStringLiteral("plot %1,%2 %3x%4").arg(plot.x()).arg(plot.y()).arg(plot.width()).arg(plot.height());
        lines << QStringLiteral("legend '") + chart.chartGroup().seriesLabels().join(QStringLiteral("|")) +
                     QStringLiteral("' %1 wide").arg(chart.legend().location().width());
        int columns = 0;
        for (const QWidget* column : w.widgets().picMultiScale)
            columns += column && !column->isHidden() ? 1 : 0;
        lines << QStringLiteral("scale columns %1").arg(columns);
        QStringList buttons;
        for (const auto& [bar, button] : {std::pair{1, 12}, {2, 11}, {2, 17}})
            buttons << QString::number(w.ToolbarButton(bar, button)->isEnabled());
        lines << QStringLiteral("buttons ") + buttons.join(u' ');
        // The range shown, the zoom level, the zoom-back and reset buttons and the scroll bars.
        QStringList zoom{QStringLiteral("shown %1..%2 level %3").arg(x.min()).arg(x.max()).arg(w.zoom().mZoomLevel)};
        for (const int button : {1, 2})
            zoom << QString::number(w.ToolbarButton(2, button)->isEnabled());
        for (const QScrollBar* bar : {w.widgets().hsbTrendGraph, w.widgets().vsbTrendGraph}) {
            zoom << (bar->isHidden() ? QStringLiteral("no bar")
                                     : QStringLiteral("bar %1 %2..%3 at %4 page %5").arg(bar->isEnabled()).arg(bar->minimum())
                                           .arg(bar->maximum()).arg(bar->value()).arg(bar->pageStep()));
        }
        lines << zoom.join(u' ');
        // The comment list's mark (the cursor line and its time), the pen strokes drawn.
        const CursorMarker cursor = chart.marker(QStringLiteral("X"));
        lines << QStringLiteral("cursor %1 at %2 '%3' pen records %4").arg(cursor.isShown()).arg(cursor.value())
                     .arg(w.widgets().lblDateTemp->text()).arg(s.gPenData.PenRecordCount);
        // The value list beside the chart: its columns shown and their texts.
        const platform::Grid& list = *w.widgets().vaSpread2;
        QStringList listColumns;
        for (int col = 1; col <= list.maxCols(); ++col)
            listColumns << (list.isColHidden(col) ? QStringLiteral("-") : list.text(col, 0).replace(u'\n', u' '));
        lines << QStringLiteral("value list ") + listColumns.join(u'|');
        // The calculation lines: their patterns, colours, widths and values.
        const ChartGroup group = chart.chartGroup();
        const int n = s.gChCount;
        for (int line = n + 3; line <= std::min(n + 14, group.seriesCount()); ++line) {
            const Series series = group.series(line);
            const LineStyle style = series.line();
            lines << QStringLiteral("line %1 pattern %2 colour %3 width %4 at %5").arg(line - n).arg(style.pattern)
                         .arg(style.color).arg(style.width).arg(series.pointCount() > 0 ? series.y(1) : 0.0);
        }
        return lines.join(u'\n').toStdString();
    }
    // The picture of the trend chart around its plot: axes with their numbers, ticks and titles,
    // the scale columns, the title and the legend (what the plot shows is the look's too, but its
    // time grid is not the modes' own).
    static QImage picture(frmScrollTime& w)
    {
        Chart& chart = *w.widgets().Chart2D1[0];
        QImage image = chart.toImage(chart.size()).convertToFormat(QImage::Format_RGB32);
        QPainter(&image).fillRect(chart.chartArea().plotRect(), Qt::white);
        return image;
    }

    // The archive of the window, saved through its command.
    QString saveArchive(frmScrollTime& w, const QString& name)
    {
        archivePath = archives.path() + u'/' + name;
        w.widgets().Trndsaveload[0]->trigger();
        return archivePath;
    }
    // The look of a new window that opens the archive.
    std::string archiveLook(const QString& archive, int16_t slot)
    {
        frmScrollTime fresh(slot);
        fresh.resize(900, 600);
        fresh.show();
        QApplication::processEvents();
        EXPECT_TRUE(fresh.ArchiveSaveLoad(1, archive));
        settle(fresh);
        std::string l = look(fresh);
        fresh.close();
        return l;
    }

    QTemporaryDir archives;
    QString archivePath;
    QString path = folder.write(QStringLiteral("TRIP.QVF"), recording().build());
    QString penPath = folder.write(QStringLiteral("PENS.QVF"), penRecording().build());
};

// The next file of a slot: the recording without its comments.
fixtures::QvfFile nextRecording()
{
    fixtures::QvfFile f = recording();
    f.commentBlocks.clear();
    return f;
}

// A window of pen strokes of a recorder that draws them upright: its first pen record says so.
fixtures::QvfFile uprightPenRecording()
{
    fixtures::QvfFile f = penRecording();
    f.penRecords.front() = fixtures::qvfPenRecord(kStart + 5, 0, 100, 0x90, 0x31, 0);
    return f;
}

class SlotNextFile : public ModeTrips {
protected:
    fixtures::ScopedLanguageIndex language{1};
    platform::ScopedUserLocale locale{platform::LocaleInfo::fromName(QStringLiteral("en_US"))};

    // The next file opened in the window (as the Open button does), shown at the test's size.
    void openNext(frmScrollTime& w) { openFile(w, nextPath); }
    // The archive that a window of another slot saved of `file` after `steps`.
    QString archiveOf(bool pens, const std::vector<Step>& steps, const QString& name)
    {
        frmScrollTime other(kOtherSlot);
        open(other, pens);
        run(other, steps);
        const QString archive = saveArchive(other, name);
        other.close();
        return archive;
    }
    // The archive opened in the window, as its load command does.
    static void openArchive(frmScrollTime& w, const QString& archive)
    {
        w.show();
        w.resize(900, 600);
        QApplication::processEvents();
        ASSERT_TRUE(w.ArchiveSaveLoad(1, archive));
        settle(w);
    }
    // The second comment of the comment list picked: the chart marks its time.
    static void markComment(frmScrollTime& w)
    {
        QAction* command = w.ToolbarButton(1, 10);
        QTest::mouseClick(w.widgets().Toolbar1->widgetForAction(command), Qt::LeftButton);
        auto* list = qobject_cast<frmCommentMove*>(w.satellites().commentList.data());
        ASSERT_NE(list, nullptr);
        QTest::mouseClick(list->grid().view()->viewport(), Qt::LeftButton, {},
                          fixtures::cellCentre(list->grid(), frmCommentMove::ColText, 2));
        ASSERT_TRUE(w.widgets().Chart2D1[0]->marker(QStringLiteral("X")).isShown());
        list->close();
        QApplication::processEvents();
    }
    // Titles typed over axes Y and Y2 in the title dialog.
    static void typeAxisTitles(frmScrollTime& w)
    {
        using T = appearance::frmGraphTitleSetting;
        roundtrip::TypeTitles(w.ToolbarButton(2, 14), {{T::EntryY, QStringLiteral("Pressure")}, {T::EntryY2, QStringLiteral("Flow")}});
        ASSERT_EQ(w.widgets().Chart2D1[0]->axis(AxisId::Y).title(), QStringLiteral("Pressure"));
    }
    // The Y grid given a spacing of its own in the background dialog.
    static void spaceYGrid(frmScrollTime& w)
    {
        using B = appearance::frmBackStyleSetting;
        roundtrip::InDialog<B>(w.ToolbarButton(2, 16), [](B& d) {
            if (d.followBox(1).isChecked())
                fixtures::ClickOnMark(d.followBox(1));
            fixtures::typeInCell(d.gridLines(1), 1, B::RowSpacing, QStringLiteral("150"));
            fixtures::ClickButton(d.okButton());
        });
        ASSERT_EQ(w.widgets().Chart2D1[0]->axis(AxisId::Y).majorGrid().spacing, 150.0);
    }

    // The whole trend chart as drawn.
    static QImage chartPicture(frmScrollTime& w)
    {
        Chart& chart = *w.widgets().Chart2D1[0];
        return chart.toImage(chart.size()).convertToFormat(QImage::Format_RGB32);
    }

    QString nextPath = folder.write(QStringLiteral("NEXT.QVF"), nextRecording().build());
    QString uprightPenPath = folder.write(QStringLiteral("UPRIGHT.QVF"), uprightPenRecording().build());
};

class ModeRoundTrip : public ModeTrips, public ::testing::WithParamInterface<Trip> {
protected:
    fixtures::ScopedLanguageIndex language{1};
    platform::ScopedUserLocale locale{platform::LocaleInfo::fromName(QStringLiteral("en_US"))};
};

class ModeReopen : public ModeRoundTrip {};

// Pictures of the window on arrival in a mode and back in it, in the session's language.
class PicturesModeRoundTrip : public ModeTrips {
protected:
    // The statistics columns of the value list of a trip that shows it, scrolled into view.
    static void saveValueList(frmScrollTime& w, const Trip& trip, const QString& name)
    {
        if (trip.toA != std::vector<Step>{Step::ValueList})
            return;
        w.widgets().vaSpread2->showCell(8, 1);
        QApplication::processEvents();
        EXPECT_TRUE(fixtures::SessionLanguage::save(*w.widgets().vaSpread2, name));
    }
};

} // namespace

TEST_P(ModeRoundTrip, ComesBackAsItWasOnArrival)
{
    const Trip& trip = GetParam();
    // A window made once the language table is there (its menus have their texts).
    frmScrollTime trend(kSlot);
    open(trend, trip.pens);
    run(trend, trip.toA);
    const QImage arrivalPicture = picture(trend);
    const std::string arrival = look(trend);
    const QString arrivalArchive = saveArchive(trend, QStringLiteral("arrival.qvb"));

    run(trend, trip.toB);
    ASSERT_NE(look(trend), arrival) << "B is another look";
    run(trend, trip.back);
    EXPECT_EQ(look(trend), arrival);
    EXPECT_TRUE(picture(trend) == arrivalPicture) << "the same axes, columns, title and legend";

    // An archive saved now opens as the one saved on arrival.
    const QString tripArchive = saveArchive(trend, QStringLiteral("trip.qvb"));
    EXPECT_EQ(archiveLook(tripArchive, kOtherSlot), archiveLook(arrivalArchive, kThirdSlot));

    // The file opened again in the closed window's slot looks as in a new window of the slot.
    trend.close();
    std::string fresh;
    {
        frmScrollTime other(kSlot);
        open(other, trip.pens);
        fresh = look(other);
        other.close();
    }
    open(trend, trip.pens);
    EXPECT_EQ(look(trend), fresh);
    // A mode left for the one Y axis is not taken up again by the next file.
    if (trip.toA.empty()) {
        EXPECT_EQ(fresh, arrival);
    }
}

// A window closed in the multi-scale display (the scales not kept for later loads): its file
// opened again in the slot shows one Y axis as on its first opening, as in a new window.
TEST_F(ModeReopen, ClosedInMultiScale)
{
    frmScrollTime trend(kSlot);
    open(trend);
    const std::string first = look(trend);
    const QImage firstPicture = picture(trend);
    run(trend, {Step::MultiScale});
    trend.close();
    open(trend);
    EXPECT_EQ(look(trend), first);
    EXPECT_TRUE(picture(trend) == firstPicture);
}

// Whatever the window of a slot showed before (an archive of the multi-scale display, a comment
// marked from the comment list, an archive of a window of pen strokes, a window of pen strokes
// drawn upright, axis titles typed, the multi-scale display, a Y grid spaced by the user before
// it, two Y axes), the next file opened in it, and in a new window of the slot, looks and is drawn
// as that file is in a new window.
TEST_F(SlotNextFile, StartsAsInANewWindow)
{
    std::string fresh;
    QImage freshPicture;
    {
        frmScrollTime w(kSlot);
        openNext(w);
        fresh = look(w);
        freshPicture = chartPicture(w);
        w.close();
    }
    struct Before {
        const char* name;
        std::function<void(frmScrollTime&)> leave;
    };
    const std::vector<Before> cases = {
        {"multi-scale archive",
         [this](frmScrollTime& w) {
             openArchive(w, archiveOf(false, {Step::MultiScale}, QStringLiteral("multi.qvb")));
         }},
        {"comment marked in the comment list",
         [this](frmScrollTime& w) {
             open(w);
             markComment(w);
         }},
        {"archive of a window of pen strokes",
         [this](frmScrollTime& w) {
             openArchive(w, archiveOf(true, {}, QStringLiteral("pens.qvb")));
         }},
        {"window of pen strokes drawn upright",
         [this](frmScrollTime& w) {
             openFile(w, uprightPenPath);
             ASSERT_TRUE(w.widgets().Chart2D1[0]->chartArea().isInverted());
         }},
        {"axis titles typed in the title dialog", [this](frmScrollTime& w) {
             open(w);
             typeAxisTitles(w);
         }},
        {"multi-scale display", [this](frmScrollTime& w) {
             open(w);
             run(w, {Step::MultiScale});
         }},
        {"Y grid spaced by the user, then the multi-scale display", [this](frmScrollTime& w) {
             open(w);
             spaceYGrid(w);
             run(w, {Step::MultiScale});
         }},
        {"two Y axes", [this](frmScrollTime& w) {
             open(w);
             run(w, {Step::TwoAxes});
         }},
    };
    for (const Before& before : cases) {
        SCOPED_TRACE(before.name);
        // The next file opened in the same window.
        {
            frmScrollTime w(kSlot);
            before.leave(w);
            openNext(w);
            EXPECT_EQ(look(w), fresh);
            EXPECT_TRUE(chartPicture(w) == freshPicture);
            w.close();
        }
        // The window closed as it was left, the next file opened in a new window of the slot.
        {
            frmScrollTime w(kSlot);
            before.leave(w);
            w.close();
        }
        frmScrollTime w(kSlot);
        openNext(w);
        EXPECT_EQ(look(w), fresh) << "a new window of the slot";
        EXPECT_TRUE(chartPicture(w) == freshPicture) << "a new window of the slot";
        w.close();
    }
}

INSTANTIATE_TEST_SUITE_P(Trips, ModeRoundTrip, ::testing::ValuesIn(kTrips),
                         [](const ::testing::TestParamInfo<Trip>& info) { return std::string(info.param.name); });

TEST_F(PicturesModeRoundTrip, ArrivalAndBack)
{
    if (fixtures::picturesFolder().isEmpty())
        GTEST_SKIP() << "PLOTWISE_SHOTS not set";
    const fixtures::SessionLanguage session(program);
    for (const Trip& trip : kTrips) {
        const QString name = QString::fromLatin1(trip.name);
        if (!name.contains(QStringLiteral("MultiScaleToOneAxis")) && name != QStringLiteral("TwoAxesToOneAxis") &&
            name != QStringLiteral("VerticalMultiScaleToHorizontalAndBack") && name != QStringLiteral("CircularToVerticalAndBack") &&
            name != QStringLiteral("ZoomedToCircularAndBack") && name != QStringLiteral("PenStrokesToCircularAndBack"))
            continue;
        ResetSlot(kSlot);
        frmScrollTime w(kSlot);
        open(w, trip.pens);
        run(w, trip.toA);
        EXPECT_TRUE(fixtures::SessionLanguage::save(w, QStringLiteral("ModeTrip-%1-arrival").arg(name)));
        saveValueList(w, trip, QStringLiteral("ModeTrip-%1-arrival-list").arg(name));
        run(w, trip.toB);
        EXPECT_TRUE(fixtures::SessionLanguage::save(w, QStringLiteral("ModeTrip-%1-away").arg(name)));
        run(w, trip.back);
        EXPECT_TRUE(fixtures::SessionLanguage::save(w, QStringLiteral("ModeTrip-%1-back").arg(name)));
        saveValueList(w, trip, QStringLiteral("ModeTrip-%1-back-list").arg(name));
    }
}

// Pictures of the next file of a slot after each case, and of the file in a new window.
class PicturesSlotNextFile : public SlotNextFile {};

TEST_F(PicturesSlotNextFile, AfterEachCase)
{
    if (fixtures::picturesFolder().isEmpty())
        GTEST_SKIP() << "PLOTWISE_SHOTS not set";
    const fixtures::SessionLanguage session(program);
    {
        frmScrollTime w(kSlot);
        openNext(w);
        EXPECT_TRUE(fixtures::SessionLanguage::save(w, QStringLiteral("SlotNext-new-window")));
        w.close();
    }
    const std::vector<std::pair<QString, std::function<void(frmScrollTime&)>>> cases = {
        {QStringLiteral("multi-scale-archive"),
         [this](frmScrollTime& w) { openArchive(w, archiveOf(false, {Step::MultiScale}, QStringLiteral("multi.qvb"))); }},
        {QStringLiteral("marked-comment"),
         [this](frmScrollTime& w) {
             open(w);
             markComment(w);
         }},
        {QStringLiteral("pen-archive"), [this](frmScrollTime& w) { openArchive(w, archiveOf(true, {}, QStringLiteral("pens.qvb"))); }},
        {QStringLiteral("upright-pens"), [this](frmScrollTime& w) { openFile(w, uprightPenPath); }},
        {QStringLiteral("typed-axis-titles"),
         [this](frmScrollTime& w) {
             open(w);
             typeAxisTitles(w);
         }},
        {QStringLiteral("user-grid-multi-scale"),
         [this](frmScrollTime& w) {
             open(w);
             spaceYGrid(w);
             run(w, {Step::MultiScale});
         }},
    };
    for (const auto& [name, leave] : cases) {
        {
            frmScrollTime w(kSlot);
            leave(w);
            EXPECT_TRUE(fixtures::SessionLanguage::save(w, QStringLiteral("SlotNext-%1-before").arg(name)));
            openNext(w);
            EXPECT_TRUE(fixtures::SessionLanguage::save(w, QStringLiteral("SlotNext-%1-next").arg(name)));
            w.close();
        }
        {
            frmScrollTime w(kSlot);
            leave(w);
            w.close();
        }
        frmScrollTime w(kSlot);
        openNext(w);
        EXPECT_TRUE(fixtures::SessionLanguage::save(w, QStringLiteral("SlotNext-%1-next-new-window").arg(name)));
        w.close();
    }
}
