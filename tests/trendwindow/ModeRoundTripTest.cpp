// A scale mode or display form left and entered again, as a user does it (the channel settings'
// mode buttons and OK, the Trend menu, the side panel dialog): the window looks as it did when it
// first entered it. The next file of the slot opens as in a new window, and an archive saved after
// the trip opens as the one saved on arrival.

#include "LoaderTestSupport.h"
#include "ScaleModeChoice.h"

#include "appearance/frmBarGraphViewSetting.h"
#include "datafiles/TrendSlot.h"
#include "fixtures/ButtonClicks.h"
#include "fixtures/GridActions.h"
#include "fixtures/Pictures.h"
#include "platform/chart/Chart.h"
#include "platform/locale/LocaleInfo.h"
#include "workspace/ShellDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolBar>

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

// What a user does to enter a mode or a form.
enum class Step { OneAxis, TwoAxes, MultiScale, MultiScaleKept, Horizontal, Vertical, Circular, PanelOn };

struct Trip {
    const char* name;
    std::vector<Step> toA; // from the loaded file to mode A
    std::vector<Step> toB; // from A to B
    std::vector<Step> back; // from B to A again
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
};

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

    // The window shown at the usual size with the recording opened in it.
    void open(frmScrollTime& w)
    {
        w.show();
        // The size of the test, whatever placement the slot's backup gave the window.
        w.resize(900, 600);
        QApplication::processEvents();
        w.fileSet().mFileNames = QStringList{path};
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
        ShellDialog::setModalHook([](ShellDialog& d) {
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
        ShellDialog::setModalHook({});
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
};

class ModeRoundTrip : public ModeTrips, public ::testing::WithParamInterface<Trip> {
protected:
    fixtures::ScopedLanguageIndex language{1};
    platform::ScopedUserLocale locale{platform::LocaleInfo::fromName(QStringLiteral("en_US"))};
};

class ModeReopen : public ModeRoundTrip {};

// Pictures of the window on arrival in a mode and back in it, in the session's language.
class PicturesModeRoundTrip : public ModeTrips {};

} // namespace

TEST_P(ModeRoundTrip, ComesBackAsItWasOnArrival)
{
    const Trip& trip = GetParam();
    // A window made once the language table is there (its menus have their texts).
    frmScrollTime trend(kSlot);
    open(trend);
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
        open(other);
        fresh = look(other);
        other.close();
    }
    open(trend);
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
            name != QStringLiteral("VerticalMultiScaleToHorizontalAndBack") && name != QStringLiteral("CircularToVerticalAndBack"))
            continue;
        ResetSlot(kSlot);
        frmScrollTime w(kSlot);
        open(w);
        run(w, trip.toA);
        EXPECT_TRUE(fixtures::SessionLanguage::save(w, QStringLiteral("ModeTrip-%1-arrival").arg(name)));
        run(w, trip.toB);
        EXPECT_TRUE(fixtures::SessionLanguage::save(w, QStringLiteral("ModeTrip-%1-away").arg(name)));
        run(w, trip.back);
        EXPECT_TRUE(fixtures::SessionLanguage::save(w, QStringLiteral("ModeTrip-%1-back").arg(name)));
    }
}
