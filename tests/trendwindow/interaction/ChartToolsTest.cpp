// The tool dialogs of a trend window's charts as a user works them: the add-label dialog opened
// from the toolbar, its sample typed, styled and dragged onto the charts (the drop arrives as the
// platform delivers it: drag enter, move and drop on the chart widget), and the mouse-action
// dialog whose modes move, scale, zoom and reset the chart under real presses and drags.

#include "trendwindow/ChartWindowFixture.h"
#include "trendwindow/RoundTripSteps.h"
#include "trendwindow/ScaleModeChoice.h"

#include "fixtures/AxisTexts.h"
#include "fixtures/CsvFiles.h"
#include "fixtures/DropFiles.h"
#include "fixtures/Pictures.h"
#include "fixtures/ButtonClicks.h"
#include "fixtures/GridActions.h"
#include "fixtures/ScopedHook.h"

#include "app/OpenWindows.h"
#include "workspace/ShellDialog.h"
#include "datafiles/TrendSlot.h"
#include "datafiles/WindowTables.h"
#include "fixtures/SlotFixtures.h"
#include "foundation/Language.h"
#include "foundation/MousePointer.h"
#include "foundation/Progress.h"
#include "foundation/clsLibrary.h"
#include "platform/chart/Chart.h"
#include "platform/grid/Grid.h"
#include "platform/locale/LocaleInfo.h"
#include "trendwindow/TrendWindowControls.h"
#include "trendwindow/ValueTexts.h"
#include "trendwindow/WindowProgress.h"
#include "trendwindow/frmScrollTime.h"
#include "trendwindow/interaction/LabelSample.h"
#include "trendwindow/interaction/frmAddLabel.h"
#include "trendwindow/interaction/frmGraphAction.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <optional>

using namespace platform::chart;

namespace {

using chartwindow::kPoints;
using chartwindow::kSlot;
using chartwindow::plotOf;

// A drag arriving over `target` at `at` and dropped there, as the platform delivers it. True
// when the target accepted the drop; `entered` tells whether it took the drag at all, `over`
// whether it showed the drag could land there.
bool DropOn(QWidget& target, QPoint at, const QMimeData& mime, bool* entered = nullptr, bool* over = nullptr)
{
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    if (entered)
        *entered = enter.isAccepted();
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &move);
    if (over)
        *over = move.isAccepted();
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    return drop.isAccepted();
}

// A press on the left part of a check box or option button: on its indicator.
void clickIndicator(QWidget* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

class ChartToolsTest : public chartwindow::ChartWindowTest {
protected:
    void SetUp() override
    {
        ChartWindowTest::SetUp();
        Slot(kSlot).gStartTime = vb::Date(vb::DateSerial(2024, 3, 5).serial + vb::TimeSerial(9, 0, 0).serial);
    }
    void TearDown() override
    {
        frmAddLabel::setDragHook(nullptr);
        clsLibrary::setDialogHook(nullptr);
        window.close();
        ChartWindowTest::TearDown();
    }
    // The window loaded (the bar graph beside the chart for sidePanel 2), its commands enabled
    // as a load leaves them.
    void loadShown(int16_t sidePanel = 0)
    {
        load(sidePanel);
        TrendControlsEnable(window);
        window.Form_Resize();
        QApplication::processEvents();
    }
    Chart& bars() { return *window.widgets().Chart2D1[1]; }
    // A click on button `b` of toolbar 1 or 2.
    void clickButton(int toolbar, int b)
    {
        QToolBar* bar = toolbar == 1 ? window.widgets().Toolbar1 : window.widgets().Toolbar2;
        QAction* a = bar->actions().value(b - 1);
        ASSERT_TRUE(a && a->isEnabled()) << "button " << b;
        fixtures::ClickToolbarButton(bar, b);
    }
    // The add-label dialog opened by window command 9, its sample typed and made draggable.
    frmAddLabel& openAddLabel(const QString& text)
    {
        clickButton(1, 9);
        auto* dialog = qobject_cast<frmAddLabel*>(window.satellites().addLabel.data());
        EXPECT_NE(dialog, nullptr);
        const auto& ui = dialog->controls();
        EXPECT_FALSE(ui.chkAdd->isEnabled()) << "nothing to drag yet";
        QTest::keyClicks(ui.txtLabelString, text);
        clickIndicator(ui.chkAdd);
        EXPECT_TRUE(ui.chkAdd->isChecked());
        return *dialog;
    }
    // The sample pressed and dragged onto `chart` at `at`; true when the chart took it.
    bool dragSample(frmAddLabel& dialog, Chart& chart, QPoint at)
    {
        bool accepted = false, over = false;
        fixtures::ScopedHook<&frmAddLabel::setDragHook> drag(
            [&](QMimeData& mime) { accepted = DropOn(chart, at, mime, nullptr, &over); });
        QTest::mousePress(dialog.controls().txtLabelString, Qt::LeftButton);
        QTest::mouseRelease(dialog.controls().txtLabelString, Qt::LeftButton);
        drag.reset();
        EXPECT_EQ(over, accepted) << "the pointer showed where the drop lands";
        return accepted;
    }
    void clearSample(frmAddLabel& dialog)
    {
        QTest::keyClick(dialog.controls().txtLabelString, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(dialog.controls().txtLabelString, Qt::Key_Backspace);
    }
    std::vector<ChartLabel> dropped(Chart& chart)
    {
        std::vector<ChartLabel> found;
        for (int i = 1; i <= chart.labels().count(); ++i) {
            if (chart.labels().item(i).name() == QStringLiteral("Dropped"))
                found.push_back(chart.labels().item(i));
        }
        return found;
    }

    // The mouse-action dialog opened by view command `command`.
    frmGraphAction& openActions(int command = 17)
    {
        clickButton(2, command);
        auto* dialog = qobject_cast<frmGraphAction*>(window.satellites().graphAction.data());
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }
    void choose(frmGraphAction& dialog, int mode) { clickIndicator(dialog.controls().OPaction[size_t(mode)]); }

};

} // namespace

// ---------------------------------------------------------------------------------------------
// Labels dropped on the charts

TEST_F(ChartToolsTest, SampleDroppedNearADataPointBecomesALabelOfItsTimeAndText)
{
    loadShown();
    frmAddLabel& dialog = openAddLabel(QStringLiteral("Valve open"));
    // Data point 331 is 9:05:30; the drop lands a little above it.
    ASSERT_TRUE(dragSample(dialog, trend(), pixelOf(331) + QPoint(0, -30)));
    const std::vector<ChartLabel> labels = dropped(trend());
    ASSERT_EQ(labels.size(), 1u);
    const ChartLabel& label = labels[0];
    EXPECT_EQ(label.text(), QStringLiteral("09:05 Valve open"));
    EXPECT_EQ(label.attachMethod(), AttachMethod::DataIndex);
    EXPECT_EQ(label.attachSeries(), 1);
    EXPECT_NEAR(label.attachPoint(), 331, 1);
    EXPECT_EQ(label.anchor(), Anchor::Automatic);
    EXPECT_EQ(label.offset(), 20);
    EXPECT_TRUE(label.isConnected());
    EXPECT_EQ(label.border().type, BorderType::None);
    EXPECT_EQ(label.background(), kNoColor) << "the first background option: no background";
    EXPECT_EQ(label.foreground(), rgb(0, 0, 0));
    EXPECT_FALSE(label.isBatched());
    EXPECT_FALSE(label.location().isEmpty()) << "the label is drawn";
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open for further labels";
}

TEST_F(ChartToolsTest, DropsAwayFromTheDataAddNothing)
{
    loadShown();
    frmAddLabel& dialog = openAddLabel(QStringLiteral("x"));
    const QRect plot = trend().chartArea().plotRect();
    // Channel 3 runs at 10 and channels 1, 2 at 50 of 0..100: the middle of the band between
    // them lies within reach, the top of the plot (100 and more pixels above 50) does not.
    const QPoint high(pixelOf(500).x(), plot.top() + 2);
    ASSERT_GE(pixelOf(500).y() - high.y(), 100);
    struct Case {
        const char* name;
        QPoint at;
    } const cases[] = {
        {"100 pixels or more from the nearest point", high},
        {"above the plot", QPoint(plot.center().x(), 2)},
        {"outside the chart's areas", QPoint(trend().width() - 2, trend().height() - 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(dragSample(dialog, trend(), c.at));
        EXPECT_TRUE(dropped(trend()).empty());
    }
}

TEST_F(ChartToolsTest, ASecondDropOnThePointReplacesTheTextAlone)
{
    loadShown();
    frmAddLabel& dialog = openAddLabel(QStringLiteral("first"));
    clsLibrary::setDialogHook([](LibraryDialog& d) {
        d.accepted = true;
        d.colour = int32_t(rgb(0, 0, 255));
    });
    QTest::mouseClick(dialog.controls().btnForeColor, Qt::LeftButton);
    ASSERT_TRUE(dragSample(dialog, trend(), pixelOf(400)));
    // A new sample in another colour, on the same point.
    clearSample(dialog);
    QTest::keyClicks(dialog.controls().txtLabelString, QStringLiteral("second"));
    clsLibrary::setDialogHook([](LibraryDialog& d) {
        d.accepted = true;
        d.colour = int32_t(rgb(255, 0, 0));
    });
    QTest::mouseClick(dialog.controls().btnForeColor, Qt::LeftButton);
    ASSERT_TRUE(dragSample(dialog, trend(), pixelOf(400) + QPoint(0, 3)));
    const std::vector<ChartLabel> labels = dropped(trend());
    ASSERT_EQ(labels.size(), 1u) << "no second label";
    EXPECT_EQ(labels[0].text(), QStringLiteral("second")) << "the new text alone, without the time";
    EXPECT_EQ(labels[0].foreground(), rgb(0, 0, 255)) << "the first label's colour stays";
}

TEST_F(ChartToolsTest, BackgroundFontAndAnEmptiedSample)
{
    loadShown();
    frmAddLabel& dialog = openAddLabel(QStringLiteral("hot"));
    const auto& ui = dialog.controls();
    std::optional<Rgb> colourAnswer = rgb(255, 255, 0);
    clsLibrary::setDialogHook([&](LibraryDialog& d) {
        if (d.kind == LibraryDialog::Kind::Colour) {
            d.accepted = colourAnswer.has_value();
            if (colourAnswer)
                d.colour = int32_t(*colourAnswer);
        } else if (d.kind == LibraryDialog::Kind::Font) {
            d.accepted = true;
            d.font.size = 150;
            d.font.bold = true;
        }
    });
    clickIndicator(ui.optBackColor[1]);
    EXPECT_EQ(ui.txtLabelString->palette().color(QPalette::Base), QColor(255, 255, 0));
    // Picking again and cancelling keeps the colour and the second option.
    colourAnswer.reset();
    clickIndicator(ui.optBackColor[1]);
    EXPECT_TRUE(ui.optBackColor[1]->isChecked());
    EXPECT_EQ(ui.txtLabelString->palette().color(QPalette::Base), QColor(255, 255, 0));
    QTest::mouseClick(ui.btnFont, Qt::LeftButton);
    EXPECT_EQ(ui.txtLabelString->font().pointSizeF(), 100.0) << "sizes above 100 are cut to 100";
    ASSERT_TRUE(dragSample(dialog, trend(), pixelOf(100)));
    std::vector<ChartLabel> labels = dropped(trend());
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].background(), rgb(255, 255, 0));
    EXPECT_EQ(labels[0].font().pointSizeF(), 100.0);
    EXPECT_TRUE(labels[0].font().bold());

    // Back to the first option: white sample, transparent label.
    clickIndicator(ui.optBackColor[0]);
    EXPECT_EQ(ui.txtLabelString->palette().color(QPalette::Base), QColor(255, 255, 255));
    // Emptied after the tick, the sample stays draggable: the label reads the time and a blank.
    clearSample(dialog);
    EXPECT_FALSE(ui.chkAdd->isEnabled());
    EXPECT_TRUE(ui.chkAdd->isChecked());
    ASSERT_TRUE(dragSample(dialog, trend(), pixelOf(700)));
    labels = dropped(trend());
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[1].text(), QStringLiteral("09:11 "));
    EXPECT_EQ(labels[1].background(), kNoColor);
}

TEST_F(ChartToolsTest, TheBarGraphAndTheCircularDisplay)
{
    loadShown(2);
    // Marker A gives the bar graph its bars.
    clickButton(2, 6);
    QTest::mouseClick(plotOf(trend()), Qt::LeftButton, {}, pixelOf(100));
    clickButton(2, 6);
    frmAddLabel& dialog = openAddLabel(QStringLiteral("bar"));
    ASSERT_TRUE(bars().isVisible());
    ASSERT_TRUE(dragSample(dialog, bars(), bars().chartGroup().series(1).pixelOf(2).value_or(QPointF()).toPoint()));
    std::vector<ChartLabel> labels = dropped(bars());
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text(), QStringLiteral("bar")) << "no time on the bar graph";

    // Page 2 of the circular display: position 10 is data point 370 (9:06:09).
    form(2);
    clickButton(2, 4);
    ASSERT_EQ(Slot(kSlot).gCurPage, 2);
    ASSERT_TRUE(dragSample(dialog, trend(), pixelOf(10)));
    labels = dropped(trend());
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].attachPoint(), 10);
    EXPECT_EQ(labels[0].text(), QStringLiteral("09:06 bar"));
}

TEST_F(ChartToolsTest, LabelsFollowZoomAndScroll)
{
    loadShown();
    frmAddLabel& dialog = openAddLabel(QStringLiteral("peak"));
    ASSERT_TRUE(dragSample(dialog, trend(), pixelOf(300)));
    ChartLabel label = dropped(trend()).at(0);
    const int point = label.attachPoint();
    const auto near = [&] {
        const QRect box = label.location();
        const QPoint at = pixelOf(point);
        return !box.isEmpty() && std::abs(box.center().x() - at.x()) < 20 + box.width() &&
               std::abs(box.center().y() - at.y()) < 20 + box.height();
    };
    QApplication::processEvents();
    const QRect before = label.location();
    EXPECT_TRUE(near());
    // A time band from 250 to 350 (the window's own zoom).
    drag(Qt::LeftButton, pixelOf(250), pixelOf(350));
    ASSERT_EQ(window.zoom().mZoomLevel, 1);
    QApplication::processEvents();
    EXPECT_TRUE(near()) << "beside its point after the zoom";
    EXPECT_NE(label.location().x(), before.x());
    // Scrolled to the end of the data, the point and its label are out of sight.
    QTest::keyClick(window.widgets().hsbTrendGraph, Qt::Key_End);
    QApplication::processEvents();
    EXPECT_GT(window.zoom().mRangeStart, point);
    EXPECT_TRUE(label.location().isEmpty());
    // Back to the whole data: beside its point again.
    clickButton(2, 1);
    QApplication::processEvents();
    EXPECT_TRUE(near());
}

TEST_F(ChartToolsTest, ChartsTakeOnlyTheProgramsOwnSample)
{
    loadShown();
    LabelSample sample;
    sample.text = QStringLiteral("ok");
    std::unique_ptr<QMimeData> own(LabelSampleToMime(sample));
    QMimeData text;
    text.setText(QStringLiteral("ok"));
    QMimeData damaged;
    damaged.setData(QString::fromLatin1(kLabelSampleMimeType), QByteArray("\x01\x02"));
    bool entered = true;
    EXPECT_FALSE(DropOn(trend(), pixelOf(500), text, &entered));
    EXPECT_FALSE(entered) << "plain text is not taken";
    EXPECT_FALSE(DropOn(trend(), pixelOf(500), damaged, &entered));
    EXPECT_FALSE(entered) << "damaged sample data is not taken";
    EXPECT_TRUE(dropped(trend()).empty());
    // Without a dialog of its own, the window takes the background the sample brings.
    sample.plainBackground = false;
    sample.background = rgb(0, 255, 0);
    own.reset(LabelSampleToMime(sample));
    EXPECT_TRUE(DropOn(trend(), pixelOf(500), *own));
    ASSERT_EQ(dropped(trend()).size(), 1u);
    EXPECT_EQ(dropped(trend())[0].background(), rgb(0, 255, 0));

    // Files dropped on the chart still reach the window, which opens them.
    env.program.writeFile(QStringLiteral("small.csv"), fixtures::numericCsv(2, 20).build());
    EXPECT_TRUE(fixtures::DropFiles(trend(), {env.program.path() + QStringLiteral("small.csv")}));
    EXPECT_EQ(Slot(kSlot).gDataCount, 20);
}

TEST_F(ChartToolsTest, OneAddLabelDialogPerWindowClosedWithIt)
{
    loadShown();
    QAction* commentList = window.widgets().Toolbar1->actions().value(9);
    const bool listBefore = commentList->isEnabled();
    frmAddLabel& dialog = openAddLabel(QStringLiteral("a"));
    EXPECT_FALSE(commentList->isEnabled()) << "no comment list while labels are added";
    QPointer<QWidget> first = &dialog;
    clickButton(1, 9);
    EXPECT_EQ(window.satellites().addLabel.data(), first.data()) << "the open dialog comes to the front";
    dialog.close();
    EXPECT_EQ(commentList->isEnabled(), listBefore) << "the comment list comes back with the dialog's close";
    EXPECT_EQ(window.satellites().addLabel.data(), nullptr);
    openAddLabel(QStringLiteral("b"));
    first = window.satellites().addLabel.data();
    QPointer<QWidget> actions = &openActions();
    window.close();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "the dialogs close with the window";
    EXPECT_TRUE(actions.isNull());
    EXPECT_FALSE(Slot(kSlot).gWinBusy);
}

// ---------------------------------------------------------------------------------------------
// The chart's mouse-action modes

TEST_F(ChartToolsTest, MoveAndScaleModesAndBackToTheWindowsMouse)
{
    loadShown();
    frmGraphAction& dialog = openActions();
    EXPECT_TRUE(dialog.controls().OPaction[0]->isChecked());
    EXPECT_FALSE(dialog.controls().cmdReset->isEnabled());
    const Axis x = trend().axis(AxisId::X);
    const double min0 = x.min(), max0 = x.max();
    const QPoint mid = trend().chartArea().plotRect().center();

    choose(dialog, frmGraphAction::Move);
    EXPECT_TRUE(Slot(kSlot).gWinBusy);
    EXPECT_TRUE(dialog.controls().cmdReset->isEnabled());
    EXPECT_EQ(trend().actionMaps().size(), 3u);
    drag(Qt::LeftButton, mid, mid + QPoint(100, 0));
    EXPECT_LT(x.min(), min0 - 50) << "the data moved right with the pointer";
    EXPECT_NEAR(x.max() - x.min(), max0 - min0, 1e-6);
    EXPECT_EQ(window.zoom().mZoomLevel, 0) << "no band of the window's own";
    // Zoomed in by the zoom mode, then moved to later times: the time labels follow.
    choose(dialog, frmGraphAction::Zoom);
    const QRect plot = trend().chartArea().plotRect();
    drag(Qt::LeftButton, QPoint(pixelOf(200).x(), plot.top() + 20), QPoint(pixelOf(300).x(), plot.bottom() - 20));
    ASSERT_EQ(window.zoom().mZoomLevel, 1);
    const double zoomedEnd = x.max();
    choose(dialog, frmGraphAction::Move);
    drag(Qt::LeftButton, mid, mid - QPoint(300, 0));
    ASSERT_GT(x.max(), zoomedEnd + 10);
    const std::vector<ValueLabel> times = x.valueLabels();
    ASSERT_FALSE(times.empty());
    EXPECT_GE(times.front().position, x.min() - 1);
    EXPECT_LE(times.back().position, x.max() + 1);
    EXPECT_GT(times.back().position, zoomedEnd) << "labels where the axis had none before the move";
    QTest::mouseClick(dialog.controls().cmdReset, Qt::LeftButton);
    EXPECT_EQ(window.zoom().mZoomLevel, 0) << "the reset leaves the zoom of the modes as well";

    choose(dialog, frmGraphAction::Scale);
    const double span = x.max() - x.min();
    drag(Qt::LeftButton, mid, mid + QPoint(0, 60));
    EXPECT_GT(x.max() - x.min(), span * 1.5) << "a drag downwards widens the view";

    QTest::mouseClick(dialog.controls().cmdReset, Qt::LeftButton);
    EXPECT_EQ(x.min(), min0) << "the reset puts the view back";
    EXPECT_EQ(x.max(), max0);
    choose(dialog, frmGraphAction::None);
    EXPECT_FALSE(Slot(kSlot).gWinBusy);
    EXPECT_TRUE(trend().actionMaps().empty());
    EXPECT_FALSE(dialog.controls().cmdReset->isEnabled());
    // The window's own time band works again.
    drag(Qt::LeftButton, pixelOf(200), pixelOf(400));
    EXPECT_EQ(window.zoom().mZoomLevel, 1);
}

TEST_F(ChartToolsTest, ZoomModeAddsALevelEscCancelsAndResetGoesBack)
{
    loadShown();
    frmGraphAction& dialog = openActions();
    choose(dialog, frmGraphAction::Zoom);
    const std::vector<ActionMap> maps = trend().actionMaps();
    ASSERT_EQ(maps.size(), 4u);
    EXPECT_EQ(maps.back(), (ActionMap{Message::LeftUp, Modifier::None, 0, Action::ZoomAxisEnd}));
    const QRect plot = trend().chartArea().plotRect();
    drag(Qt::LeftButton, QPoint(pixelOf(300).x(), plot.top() + 20), QPoint(pixelOf(500).x(), plot.bottom() - 20));
    EXPECT_EQ(window.zoom().mZoomLevel, 1);
    EXPECT_NEAR(window.zoom().mRangeStart, 300, 1);
    EXPECT_NEAR(window.zoom().mRangeEnd, 500, 1);

    // Esc while the button is held gives the box up.
    const double min = trend().axis(AxisId::X).min();
    press(Qt::LeftButton, QPoint(pixelOf(350).x(), plot.top() + 20));
    moveTo(QPoint(pixelOf(450).x(), plot.bottom() - 20));
    QTest::keyClick(&trend(), Qt::Key_Escape);
    release(Qt::LeftButton, QPoint(pixelOf(450).x(), plot.bottom() - 20));
    EXPECT_EQ(window.zoom().mZoomLevel, 1);
    EXPECT_EQ(trend().axis(AxisId::X).min(), min);

    // Reset: the view before the modes, no mode left, the option still shown.
    trend().chartArea().setDepth(7);
    QTest::mouseClick(dialog.controls().cmdReset, Qt::LeftButton);
    EXPECT_EQ(window.zoom().mZoomLevel, 0);
    EXPECT_EQ(window.zoom().mRangeStart, 1);
    EXPECT_EQ(window.zoom().mRangeEnd, kPoints);
    EXPECT_TRUE(trend().actionMaps().empty());
    EXPECT_FALSE(Slot(kSlot).gWinBusy);
    EXPECT_EQ(trend().chartArea().depth(), 0);
    EXPECT_TRUE(dialog.controls().OPaction[frmGraphAction::Zoom]->isChecked());

    // Zoomed again and closed: the view stays, the mode goes.
    choose(dialog, frmGraphAction::Zoom);
    drag(Qt::LeftButton, QPoint(pixelOf(300).x(), plot.top() + 20), QPoint(pixelOf(500).x(), plot.bottom() - 20));
    ASSERT_EQ(window.zoom().mZoomLevel, 1);
    QTest::mouseClick(dialog.controls().btnClose, Qt::LeftButton);
    EXPECT_EQ(window.satellites().graphAction.data(), nullptr);
    EXPECT_EQ(window.zoom().mZoomLevel, 1);
    EXPECT_NEAR(trend().axis(AxisId::X).min(), 299, 1);
    EXPECT_TRUE(trend().actionMaps().empty());
    EXPECT_FALSE(Slot(kSlot).gWinBusy);
}

// A file whose values lie one double apart near 1e16 opens by a drop; then the zoom mode's box is
// drawn again and again about its trace (and about a trace near 1e-300 in another file), and the
// scale mode widens the view until its width would overflow. The view goes as far as the chart
// divides the value axis and stops there: the window draws the axis with a few distinct numbers,
// over a range it shows as it is, holding the trace. Each file is dropped on the window zoomed
// into the file before: after a zoom of its own, the zoom reset shows its own range.
TEST_F(ChartToolsTest, ZoomAndScaleStopWhereTheChartCannotDivideTheValueAxis)
{
    // With PLOTWISE_SHOTS the windows as each case leaves them, in the session's language.
    std::optional<fixtures::SessionLanguage> language;
    if (!fixtures::picturesFolder().isEmpty())
        language.emplace(env.program);
    loadShown();
    struct Case {
        const char* name;
        QString trace, neighbour; // the values of channels 1 and 2
        QString top;              // of channel 3, which runs from 0 up to it and back
        int mode;
        int steps;
    };
    const Case cases[] = {
        {"zoomed to 1e16", QStringLiteral("1E16"), QStringLiteral("10000000000000002"), QStringLiteral("2E16"),
         frmGraphAction::Zoom, 12},
        {"zoomed to -1e16", QStringLiteral("-1E16"), QStringLiteral("-10000000000000002"), QStringLiteral("-2E16"),
         frmGraphAction::Zoom, 12},
        {"zoomed to 1e-300", QStringLiteral("1E-300"), QStringLiteral("3E-300"), QStringLiteral("1"), frmGraphAction::Zoom,
         12},
        {"widened beyond the largest double", QStringLiteral("1E16"), QStringLiteral("10000000000000002"),
         QStringLiteral("2E16"), frmGraphAction::Scale, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::CsvFile file;
        file.columns = {{QStringLiteral("A"), QStringLiteral("V")}, {QStringLiteral("B"), QStringLiteral("V")},
                        {QStringLiteral("C"), QStringLiteral("V")}};
        for (int r = 0; r < 200; ++r)
            file.rows.push_back({c.trace, c.neighbour, r % 2 == 0 ? QStringLiteral("0") : c.top});
        env.program.writeFile(QStringLiteral("near.csv"), file.build());
        ASSERT_TRUE(fixtures::DropFiles(trend(), {env.program.path() + QStringLiteral("near.csv")}));
        QApplication::processEvents();
        ASSERT_EQ(Slot(kSlot).gDataCount, 200);
        const Axis y = trend().axis(AxisId::Y);
        EXPECT_TRUE(fixtures::AxisNumbersReadable(trend(), AxisId::Y, 2, 40)) << "as opened";
        // A time band, then the zoom reset: this file's range, not one the file before was zoomed
        // to.
        const std::pair<double, double> opened{y.min(), y.max()};
        drag(Qt::LeftButton, pixelOf(50), pixelOf(150));
        ASSERT_EQ(window.zoom().mZoomLevel, 1);
        clickButton(2, 2);
        EXPECT_EQ(std::pair(y.min(), y.max()), opened) << "zoom reset";

        frmGraphAction& dialog = openActions();
        choose(dialog, c.mode);
        const QRect plot = trend().chartArea().plotRect();
        const double value = *vb::TypedNumber(c.trace);
        for (int i = 0; i < c.steps; ++i) {
            if (c.mode == frmGraphAction::Zoom) {
                // A box two points inside either end of the time shown, six pixels high about the
                // trace.
                const Axis x = trend().axis(AxisId::X);
                const QPointF from = trend().dataToPixel(x.min() + 2, value).value_or(QPointF());
                const QPointF to = trend().dataToPixel(x.max() - 2, value).value_or(QPointF());
                drag(Qt::LeftButton, from.toPoint() - QPoint(0, 3), to.toPoint() + QPoint(0, 3));
            } else {
                drag(Qt::LeftButton, plot.center(), plot.center() + QPoint(0, 2000));
            }
            QApplication::processEvents();
        }
        EXPECT_TRUE(fixtures::AxisNumbersReadable(trend(), AxisId::Y, 2, 40));
        EXPECT_TRUE(IsShownAxisRange(y.min(), y.max())) << y.min() << " .. " << y.max();
        EXPECT_LE(y.min(), value);
        EXPECT_GE(y.max(), value);
        const double width = y.max() - y.min(), openedWidth = opened.second - opened.first;
        if (c.mode == frmGraphAction::Zoom) {
            EXPECT_LT(width, openedWidth * 1e-9) << "zoomed in";
        } else {
            EXPECT_GT(width, openedWidth * 1e200) << "widened";
        }
        if (language) {
            EXPECT_TRUE(fixtures::SessionLanguage::save(window, QStringLiteral("AxisRange-%1").arg(&c - cases)));
        }
        choose(dialog, frmGraphAction::None);
        QTest::mouseClick(dialog.controls().btnClose, Qt::LeftButton);
        QApplication::processEvents();
    }
}

// A pressure gauge's channel of 2E-12 .. 8E-12 mbar opens from a CSV dropped on the window: on
// the automatic value axis, linear and logarithmic (ticked in the Y-axis dialog), its trace spans
// the plot as the same values at size 1 do, and the axis is numbered in distinct numbers of
// exponent form. A value band over a part of the trace zooms the axis into that part.
TEST_F(ChartToolsTest, ValuesOfAnySizeFillTheirAxisAsValuesOfSizeOneDo)
{
    std::optional<fixtures::SessionLanguage> language;
    if (!fixtures::picturesFolder().isEmpty())
        language.emplace(env.program);
    loadShown();
    // The values 2 .. 8 times 10 to the power `exponent`, up and down again.
    const auto open = [&](int exponent) {
        fixtures::CsvFile file;
        file.columns = {{QStringLiteral("P"), QStringLiteral("mbar")}};
        for (int r = 0; r < 200; ++r) {
            const int step = r % 12;
            file.rows.push_back({QStringLiteral("%1E%2").arg(2 + std::min(step, 12 - step)).arg(exponent)});
        }
        env.program.writeFile(QStringLiteral("gauge.csv"), file.build());
        ASSERT_TRUE(fixtures::DropFiles(trend(), {env.program.path() + QStringLiteral("gauge.csv")}));
        QApplication::processEvents();
        ASSERT_EQ(Slot(kSlot).gDataCount, 200);
    };
    const auto logarithmic = [&](bool on) { ASSERT_TRUE(ChooseLogarithmic(window, on)); };
    // The pixel rows the trace spans, from its top to its bottom.
    const auto extent = [&] {
        const Series trace = trend().chartGroup().series(1);
        int top = INT_MAX, bottom = INT_MIN;
        for (int p = 1; p <= trace.pointCount(); ++p) {
            const std::optional<QPointF> at = trace.pixelOf(p);
            if (!at)
                continue;
            top = std::min(top, int(std::lround(at->y())));
            bottom = std::max(bottom, int(std::lround(at->y())));
        }
        return std::pair(top, bottom);
    };
    for (const bool log : {false, true}) {
        SCOPED_TRACE(log ? "logarithmic" : "linear");
        open(0);
        logarithmic(log);
        const std::pair<int, int> ofOnes = extent();
        open(-12);
        logarithmic(log);
        const std::pair<int, int> ofTiny = extent();
        EXPECT_NEAR(ofTiny.first, ofOnes.first, 1);
        EXPECT_NEAR(ofTiny.second, ofOnes.second, 1);
        const QRect plot = trend().chartArea().plotRect();
        EXPECT_GT(ofTiny.second - ofTiny.first, plot.height() / 2) << "the values over much of the plot";
        EXPECT_TRUE(fixtures::AxisNumbersReadable(trend(), AxisId::Y, 2, 40));
        for (const AxisText& number : trend().axis(AxisId::Y).texts())
            EXPECT_TRUE(number.text.contains(QStringLiteral("E-1"))) << number.text.toStdString();
        if (language) {
            EXPECT_TRUE(fixtures::SessionLanguage::save(window, QStringLiteral("TinyValues-%1").arg(log ? "log" : "linear")));
        }
    }
    logarithmic(false);
    // The value band from 3E-12 to 6E-12: the axis shows about that much.
    const Axis y = trend().axis(AxisId::Y);
    const double opened = y.max() - y.min();
    const int x = trend().chartArea().plotRect().center().x();
    drag(Qt::RightButton, QPoint(x, trend().dataToPixel(100, 6e-12)->toPoint().y()),
         QPoint(x, trend().dataToPixel(100, 3e-12)->toPoint().y()));
    EXPECT_EQ(zoom().mZoomLevel, 1);
    EXPECT_LT(y.max() - y.min(), opened * 0.7) << y.min() << " .. " << y.max();
    EXPECT_GE(y.min(), 2e-12);
    EXPECT_LE(y.max(), 8e-12);
    EXPECT_TRUE(fixtures::AxisNumbersReadable(trend(), AxisId::Y, 2, 40));
}

// A table of value axes as users reach them, each read from the numbers the axis draws: a
// logarithmic axis (the Y-axis dialog's box) over a sine between 2 and 6 zoomed by a value band
// into one decade, at size 1 and times 1E-12; a logarithmic axis over four decades; a linear axis
// 7E15 wide, whose label interval the Y-axis dialog shows; and the scale of a channel on the Y
// axis of the Y and Y2 scale mode (the channel settings), whose steps of a tenth carry the noise of
// their sums (-0.0002 ... 0.0005, -2E-247 ... 5E-247) or fall between its whole numbers (-2 ... 5).
// A label interval typed in the Y-axis dialog (0.25 over 2 ... 8, 2.5E-13 over 2E-12 ... 8E-12,
// 1E13 over an axis 2E15 wide); logarithmic axes over 1E295 ... 1E300 and 1E-300 ... 1E-290; and
// the automatic logarithmic axis of a file of five channels from 3E-12 to 1.2E+15 (and one below
// zero, which has no place there).
// Every axis shows at least two distinct numbers in order, none over another, each a number
// within what the axis shows, without the digits of a double's rounding, at a typed interval the
// value of its line (2.25E-12, not 2.2E-12); the four decades have grid lines inside each decade;
// the dialog's cell shows the interval whole, a number read back as the interval; every value
// above zero of the file lies on the axis, its trace in the plot.
TEST_F(ChartToolsTest, EveryAxisShowsNumbersThatTellItsValuesApartAtTheirSize)
{
    std::optional<fixtures::SessionLanguage> language;
    if (!fixtures::picturesFolder().isEmpty())
        language.emplace(env.program);
    loadShown();
    // The sine between 2 and 6 with three decimals, times 10 to the power `exponent`.
    const auto sine = [](int exponent) {
        return [exponent](int r) {
            return QString::number(4 + 2 * std::sin(r * 0.2), 'f', 3) +
                   (exponent != 0 ? QStringLiteral("E%1").arg(exponent) : QString());
        };
    };
    // Two values in turn.
    const auto turns = [](const char* first, const char* second) {
        return [=](int r) { return QString::fromLatin1(r % 2 == 0 ? first : second); };
    };
    // The significant digits of a number text (its mantissa's, zeros at either end left out).
    const auto digits = [](QString text) {
        text = text.left(text.indexOf(QLatin1Char('E'), 0, Qt::CaseInsensitive));
        text.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        while (text.startsWith(QLatin1Char('0')))
            text.remove(0, 1);
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        return text.size();
    };
    struct Case {
        const char* name;
        std::function<QString(int)> value; // of channel 1 at row r
        bool logarithmic;
        double bandFrom = 0, bandTo = 0; // a value band dragged from one value to the other
        int scaleMode = 0;
        bool decades = false;      // grid lines inside every decade
        bool intervalCell = false; // the label interval as the Y-axis dialog shows it
        const char* interval = nullptr; // a label interval typed in the Y-axis dialog, then OK
        std::vector<const char*> numbers = {}; // numbers the axis must show, as the user reads them
        bool fiveChannels = false; // the file of five channels from 3E-12 to 1.2E+15 and -3E-12
    };
    const Case cases[] = {
        {"logarithmic, zoomed inside one decade", sine(0), true, 6, 3},
        {"logarithmic, zoomed inside one decade at 1E-12", sine(-12), true, 6e-12, 3e-12},
        {"logarithmic over four decades",
         [](int r) { return QString::number(std::lround(std::pow(10.0, (r % 50) / 12.25))); }, true, 0, 0, 0, true},
        {"linear, 7E15 wide", turns("0", "7E15"), false, 0, 0, 0, false, true},
        {"a channel scale of -0.0002 ... 0.0005", turns("-0.0002", "0.0005"), false, 0, 0, 1},
        {"a channel scale of whole numbers -2 ... 5", turns("-2", "5"), false, 0, 0, 1},
        {"a channel scale of -2E-247 ... 5E-247", turns("-2E-247", "5E-247"), false, 0, 0, 1},
        {"a channel scale of 0 ... 1 numbered every quarter", turns("0", "1"), false, 0, 0, 1, false, false, "25",
         {"0.25", "0.50", "0.75"}},
        {"a label interval of 0.25 over 2 ... 8", [](int r) { return QString::number(2 + r % 7); }, false, 0, 0, 0, false,
         false, "0.25", {"2.25", "2.75", "3.25"}},
        {"a label interval of 2.5E-13 over 2E-12 ... 8E-12", [](int r) { return QStringLiteral("%1E-12").arg(2 + r % 7); },
         false, 0, 0, 0, false, false, "2.5E-13", {"2.25E-12", "2.75E-12", "3.25E-12"}},
        {"a label interval of 1E13 over 0 ... 2E15", turns("0", "2E15"), false, 0, 0, 0, false, false, "1E13"},
        // Lines of a subnormal interval too many to count: numbered at a round step of them.
        {"a label interval of the least double over 2 ... 8", [](int r) { return QString::number(2 + r % 7); }, false, 0,
         0, 0, false, false, "5E-324"},
        {"a label interval of 4.9E-324 over 1E-20 ... 3E-20", turns("1E-20", "3E-20"), false, 0, 0, 0, false, false,
         "4.9E-324"},
        {"a label interval of the least double over 1E-250 ... 3E-250", turns("1E-250", "3E-250"), false, 0, 0, 0, false,
         false, "5E-324"},
        {"logarithmic over 1E295 ... 1E300", [](int r) { return QStringLiteral("1E%1").arg(295 + r % 6); }, true, 0, 0, 0,
         false, false, nullptr, {"1E+295", "1E+300"}},
        {"logarithmic over 1E-300 ... 1E-290", [](int r) { return QStringLiteral("1E-%1").arg(290 + r % 11); }, true, 0,
         0, 0, false, false, nullptr, {"1E-300", "1E-290"}},
        {"the five channels on an automatic logarithmic axis", nullptr, true, 0, 0, 0, false, false, nullptr, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // On one Y axis the channel alone; beside it on Y2 a channel of 0 ... 10.
        fixtures::CsvFile file;
        file.columns = {{QStringLiteral("S"), QStringLiteral("u")}};
        if (c.scaleMode != 0)
            file.columns.push_back({QStringLiteral("T"), QStringLiteral("u")});
        if (c.fiveChannels) {
            file.columns.clear();
            for (const char* name : {"Pico", "One", "Mega", "Peta", "NegPico"})
                file.columns.push_back({QString::fromLatin1(name), QStringLiteral("u")});
        }
        for (int r = 0; r < 200; ++r) {
            if (c.fiveChannels) {
                const int k = r % 3;
                file.rows.push_back({QStringLiteral("%1.000E-12").arg(3 + k), QStringLiteral("1.%1").arg(20 + k),
                                     QString::number(1200000 + 1000 * k), QStringLiteral("120363616328906%1").arg(2 + k),
                                     QStringLiteral("-%1.000E-12").arg(3 + k)});
                continue;
            }
            file.rows.push_back({c.value(r)});
            if (c.scaleMode != 0)
                file.rows.back().push_back(r % 2 == 0 ? QStringLiteral("0") : QStringLiteral("10"));
        }
        env.program.writeFile(QStringLiteral("axis.csv"), file.build());
        ASSERT_TRUE(fixtures::DropFiles(trend(), {env.program.path() + QStringLiteral("axis.csv")}));
        QApplication::processEvents();
        ASSERT_EQ(Slot(kSlot).gDataCount, 200);
        if (Slot(kSlot).gScaleSetting.ScaleMode != c.scaleMode)
            ChooseScaleMode(window, c.scaleMode);
        ASSERT_EQ(Slot(kSlot).gScaleSetting.ScaleMode, c.scaleMode);
        const Axis y = trend().axis(AxisId::Y);
        if (y.isLogarithmic() != c.logarithmic) {
            ASSERT_TRUE(ChooseLogarithmic(window, c.logarithmic));
        }
        if (c.interval) {
            // Typed in the user's form of numbers, the interval fixed by it, OK.
            const QString typed = QString::fromLatin1(c.interval).replace(u'.', platform::userLocale().decimalSeparator);
            using YAxes = appearance::frmYAxesStyle;
            roundtrip::InDialog<YAxes>([&] { clickButton(2, 11); }, [&](YAxes& d) {
                fixtures::typeInCell(d.settingsGrid(), 1, YAxes::RowLabelInterval, typed);
                fixtures::ClickButton(d.okButton());
            });
            ASSERT_EQ(y.labelInterval(), *vb::TypedNumber(typed));
        }
        if (c.bandFrom != c.bandTo) {
            const int x = trend().chartArea().plotRect().center().x();
            drag(Qt::RightButton, QPoint(x, trend().dataToPixel(100, c.bandFrom)->toPoint().y()),
                 QPoint(x, trend().dataToPixel(100, c.bandTo)->toPoint().y()));
            ASSERT_EQ(zoom().mZoomLevel, 1);
            EXPECT_GT(y.min(), c.bandTo * 0.9);
            EXPECT_LT(y.max(), c.bandFrom * 1.1);
        }
        // What the numbers stand for: the axis's values, or on a channel's scale its values.
        double lo = y.min(), hi = y.max();
        if (c.scaleMode != 0) {
            ASSERT_TRUE(ChannelScaleNumbers(kSlot, 1, lo, hi));
        }
        EXPECT_TRUE(fixtures::AxisNumbersReadable(trend(), AxisId::Y, 2, 40));
        // Where the ranges of a logarithmic axis are told apart: by their ratio.
        const double slack = y.isLogarithmic() ? 1e-9 : (hi - lo) * 1e-9;
        QStringList shown;
        for (const AxisText& number : y.texts()) {
            shown << number.text;
            const std::optional<double> value = vb::TypedNumber(number.text);
            ASSERT_TRUE(value) << number.text.toStdString();
            EXPECT_GE(*value, y.isLogarithmic() ? lo * (1 - slack) : lo - slack) << number.text.toStdString();
            EXPECT_LE(*value, y.isLogarithmic() ? hi * (1 + slack) : hi + slack) << number.text.toStdString();
            EXPECT_LE(digits(number.text), 6) << "rounding noise in " << number.text.toStdString();
            if (c.interval) {
                // The value of its line: a multiple of the interval (on a channel's scale, of the
                // part of its span the interval's percentage gives, from its low end).
                const double interval = c.scaleMode != 0 ? y.labelInterval() / 100 * (hi - lo) : y.labelInterval();
                const double rest = std::fabs(std::fmod(*value - (c.scaleMode != 0 ? lo : 0.0), interval));
                EXPECT_LE(std::min(rest, interval - rest), interval * 1e-6)
                    << number.text.toStdString() << " is no line's value";
            }
        }
        for (const char* number : c.numbers) {
            const QString text = QString::fromLatin1(number).replace(u'.', platform::userLocale().decimalSeparator);
            EXPECT_TRUE(shown.contains(text)) << number << " not among " << shown.join(u' ').toStdString();
        }
        // Numbers next to each other stand apart.
        const std::vector<QRect> boxes = fixtures::AxisTextBoxes(trend(), AxisId::Y, Side::Left);
        for (size_t i = 1; i < boxes.size(); ++i)
            EXPECT_FALSE(boxes[i].intersects(boxes[i - 1])) << shown[qsizetype(i - 1)].toStdString() << " over "
                                                            << shown[qsizetype(i)].toStdString();
        // Every value above zero lies on the axis and its trace in the plot.
        const QRect plot = trend().chartArea().plotRect();
        for (int s = 1; s <= Slot(kSlot).gChCount; ++s) {
            const Series trace = trend().chartGroup().series(s);
            for (int p = 1; p <= std::min(trace.pointCount(), 3); ++p) {
                const double v = trace.y(p);
                if (!(v > 0) && y.isLogarithmic())
                    continue;
                EXPECT_GE(v, y.min()) << "channel " << s << " below the axis";
                EXPECT_LE(v, y.max()) << "channel " << s << " above the axis";
                const std::optional<QPointF> at = trace.pixelOf(p);
                ASSERT_TRUE(at) << "channel " << s << " point " << p;
                EXPECT_GE(at->y(), plot.top() - 1) << "channel " << s << " point " << p;
                EXPECT_LE(at->y(), plot.bottom() + 1) << "channel " << s << " point " << p;
            }
        }
        if (c.decades) {
            // Grid lines are the rows of the plot that show the grid's colour across most of it.
            trend().flushDraw();
            const QImage image = trend().toImage().convertToFormat(QImage::Format_RGB32);
            const QRgb grid = toQColor(y.majorGrid().line.color).rgb() & 0xFFFFFF;
            const QRect plot = trend().chartArea().plotRect();
            for (double power = 1; power < 10000; power *= 10) {
                const int top = trend().dataToPixel(100, power * 10)->toPoint().y();
                const int bottom = trend().dataToPixel(100, power)->toPoint().y();
                int lines = 0;
                for (int row = top + 2; row <= bottom - 2; ++row) {
                    int gridColumns = 0;
                    for (int x = plot.left(); x <= plot.right(); ++x)
                        gridColumns += (image.pixel(x, row) & 0xFFFFFF) == grid ? 1 : 0;
                    lines += gridColumns > plot.width() / 2 ? 1 : 0;
                }
                EXPECT_GE(lines, 8) << "grid lines between " << power << " and " << power * 10;
            }
        }
        if (c.intervalCell) {
            using YAxes = appearance::frmYAxesStyle;
            QString shown;
            int textWidth = 0, cellWidth = 0;
            roundtrip::InDialog<YAxes>([&] { clickButton(2, 11); }, [&](YAxes& d) {
                const platform::Grid& g = d.settingsGrid();
                const int row = YAxes::RowLabelInterval;
                shown = g.text(1, row);
                textWidth = QFontMetrics(g.cellFont(g.cellInfo(1, row))).horizontalAdvance(shown);
                cellWidth = g.view()->visualRect(g.view()->model()->index(row - 1, 0)).width();
                if (language) {
                    EXPECT_TRUE(fixtures::SessionLanguage::save(d, QStringLiteral("AxisIntervalCell")));
                }
                fixtures::ClickButton(d.cancelButton());
            });
            EXPECT_EQ(vb::TypedNumber(shown), y.labelInterval()) << shown.toStdString();
            EXPECT_LT(textWidth, cellWidth - 4) << "\"" << shown.toStdString() << "\" cut in its cell";
        }
        if (language && (c.interval || !c.numbers.empty() || c.fiveChannels)) {
            EXPECT_TRUE(fixtures::SessionLanguage::save(window, QStringLiteral("AxisNumbers-%1").arg(&c - cases)));
        }
        if (language && c.bandFrom == 6) {
            EXPECT_TRUE(fixtures::SessionLanguage::save(window, QStringLiteral("LogAxisZoomed")));
        }
    }
}

TEST_F(ChartToolsTest, CircularZoomEndAndTheChartTheEventsActOn)
{
    loadShown(2);
    form(2);
    frmGraphAction& dialog = openActions();
    choose(dialog, frmGraphAction::Zoom);
    ASSERT_FALSE(trend().actionMaps().empty());
    EXPECT_EQ(trend().actionMaps().back().action, Action::ZoomEnd) << "the circular display ends a zoom plainly";
    // The bar graph's command turns the same dialog to the bar graph: the next choice acts there.
    clickButton(2, 22);
    EXPECT_EQ(window.satellites().graphAction.data(), &dialog);
    choose(dialog, frmGraphAction::Move);
    EXPECT_TRUE(trend().actionMaps().empty()) << "one mode per window";
    EXPECT_EQ(bars().actionMaps().size(), 3u);
    EXPECT_TRUE(Slot(kSlot).gWinBusy);
}

TEST_F(ChartToolsTest, TheActionDialogKeepsOnTopUntilToldOtherwise)
{
    loadShown();
    frmGraphAction& dialog = openActions();
    const auto& ui = dialog.controls();
    const auto onTop = [&] { return dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint); };
    EXPECT_TRUE(ui.gamen_1->isChecked());
    EXPECT_TRUE(onTop());
    ui.gamen_1->trigger();
    EXPECT_FALSE(ui.gamen_1->isChecked());
    EXPECT_FALSE(onTop());
    ui.gamen_1->trigger();
    EXPECT_TRUE(ui.gamen_1->isChecked());
    EXPECT_TRUE(onTop());
    // Help comes above the dialog: the dialog is no longer on top.
    ui.mnuHelp->trigger();
    EXPECT_FALSE(ui.gamen_1->isChecked());
    EXPECT_FALSE(onTop());
    EXPECT_TRUE(dialog.isVisible());
}
