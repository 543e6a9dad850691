// The marker view as a user drives it: opened from the trend window's toolbar over a loaded CSV
// file, markers placed by clicks on the chart and stepped with the view's buttons, menus ticked,
// the sheet exported through the save dialog.

#include "views/frmMarkerView.h"

#include "appearance/frmBarGraphViewSetting.h"
#include "channelsettings/frmCalcLineSet.h"
#include "fixtures/GridActions.h"
#include "fixtures/ButtonClicks.h"
#include "fixtures/DropFiles.h"
#include "fixtures/ExactStatistics.h"
#include "fixtures/Pictures.h"
#include "fixtures/TextsWhole.h"
#include "fixtures/TrendWindowActions.h"
#include "workspace/ShellDialog.h"

#include "trendwindow/ScaleModeChoice.h"
#include "trendwindow/TrendWindowData.h"

#include "app/OpenWindows.h"
#include "datafiles/BackupRecords.h"
#include "datafiles/TrendSlot.h"
#include "datafiles/WindowTables.h"
#include "fixtures/CsvFiles.h"
#include "fixtures/RecorderFiles.h"
#include "fixtures/ScopedHook.h"
#include "fixtures/SlotFixtures.h"
#include "foundation/Language.h"
#include "foundation/MousePointer.h"
#include "foundation/Progress.h"
#include "foundation/clsLibrary.h"
#include "platform/chart/Chart.h"
#include "platform/codepage/CodePage.h"
#include "platform/files/AtomicFile.h"
#include "platform/grid/Grid.h"
#include "platform/print/Printer.h"
#include "platform/shell/Shell.h"
#include "printing/PrintSettings.h"
#include "printing/PrintTestSupport.h"
#include "printing/SPRDprint.h"
#include "printing/sumPrev.h"
#include "trendwindow/TimeConversions.h"
#include "trendwindow/ValueTexts.h"
#include "trendwindow/WindowProgress.h"
#include "trendwindow/frmScrollTime.h"
#include "trendwindow/graph/Overlays.h"

#include <cerrno>
#include <QAction>
#include <QPointer>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolTip>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

using namespace platform::chart;
using fixtures::CsvColumn;
using fixtures::CsvFile;

namespace {

constexpr int16_t kSlot = 5;
constexpr size_t kIndex = kSlot - 1;
constexpr platform::OleColor kRed = platform::RGB(255, 0, 0);
constexpr platform::OleColor kBlack = platform::RGB(0, 0, 0);

QString S(const char* text) { return QString::fromUtf8(text); }
QString T(int n) { return GetLangText(n); }

// The texts of the mean and the standard deviation (divisor n) of some values as the sheet shows
// them (value format kind 0): the exact statistics of the numbers, each rounded at its own
// fifteenth significant digit (means that lie well between their values).
std::pair<QString, QString> meanAndDeviation(const std::vector<std::string>& values)
{
    const auto own = [&](const std::function<fixtures::Decimal(int)>& exact) {
        const fixtures::Decimal rough = exact(fixtures::fifteenthDigitPlace(values)).normal();
        if (rough.digits == 0)
            return rough;
        return exact(fixtures::firstDigitPlace(rough) - 14);
    };
    return {FormatValueText(own([&](int place) { return fixtures::exactMean(values, place); }).value(), 0),
            FormatValueText(own([&](int place) { return fixtures::exactDeviation(values, place); }).value(), 0)};
}

// Three channels over eight samples a second apart: a temperature with a unit, a flow without
// one and a hole at sample 3, a pressure with alarms of levels 1 and 3 at sample 4.
CsvFile plantFile(int rows = 8)
{
    CsvFile f;
    f.columns = {{S("Temp"), S("degC")}, {S("Flow"), {}}, {S("Press"), S("kPa")}, {S("Press"), {}, true}};
    const char* temp[] = {"10", "20", "15", "30", "25", "5", "12", "18"};
    const char* flow[] = {"1.5", "2.5", "", "4.5", "0.5", "6.5", "3.5", "2.5"};
    for (int r = 0; r < rows; ++r) {
        const QString alarm =
            r == 3 ? CsvFile::alarmToken(1, 1) + u' ' + CsvFile::alarmToken(3, 2) : QString();
        f.rows.push_back({S(temp[r % 8]), S(flow[r % 8]), QString::number(100 + r), alarm});
    }
    return f;
}

class MarkerView : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.program.writeFile(S("langQV.txt"), fixtures::tagLanguageTable(800));
        TrMdiForm::unload();
        gTrendWin[kIndex] = &window;
        platform::shell::setOpenHook([this](const QString& path) {
            opened << path;
            return true;
        });
        clsLibrary::setDialogHook([this](LibraryDialog& d) {
            dialogs.push_back(d);
            d.path = savePath;
            d.accepted = !savePath.isEmpty();
        });
    }
    void TearDown() override
    {
        clsLibrary::setDialogHook({});
        platform::shell::setOpenHook({});
        window.close();
        QApplication::processEvents();
        gTrendWin[kIndex] = nullptr;
        for (auto& p : gProgressWin)
            delete p.data();
        ResetMousePointer();
    }

    // The window shown with the file loaded, as a load leaves it.
    void load(const CsvFile& file = plantFile(), const std::function<void()>& beforeLoad = {})
    {
        window.resize(1200, 800);
        window.show();
        if (beforeLoad)
            beforeLoad();
        ASSERT_EQ(window.LoadFileDataCsv(folder.write(S("plant.csv"), file.build())), LoadResult::Loaded);
        window.Form_Resize();
        QApplication::processEvents();
    }
    Chart& trend() { return *window.widgets().Chart2D1[0]; }
    QWidget* plot() { return trend().findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).value(0); }
    static void click(QToolBar* bar, int button) { fixtures::ClickToolbarButton(bar, button); }
    // Marker A or B placed by its placing mode and a click on the chart at point p (of the
    // series of channel `channel`).
    void placeByClick(int kind, int p, int channel = 1) { fixtures::PlaceMarkerByClick(window, kind, p, channel); }
    // The value list in the side panel at `side` (1 top, 2 right, 3 bottom, 4 left), chosen in the
    // side panel dialog (window command 8).
    void showValueList(int side = 2) { fixtures::ShowValueList(window, side); }
    // Window command 6 of the trend window's toolbar.
    frmMarkerView* openView()
    {
        click(window.widgets().Toolbar1, 6);
        QApplication::processEvents();
        return qobject_cast<frmMarkerView*>(window.satellites().markerView.data());
    }
    platform::Grid& sheet() { return *view->widgets().vaSpread1; }
    void press(int button) { click(view->widgets().Toolbar1, button); }
    QString cell(int col, int row) { return sheet().text(col, row); }
    QPoint cellCentre(int col, int row) { return fixtures::cellCentre(sheet(), col, row); }
    QStringList column(int col)
    {
        QStringList out;
        for (int r = 1; r <= sheet().maxRows(); ++r)
            out << cell(col, r);
        return out;
    }
    QStringList row(int r, int first, int last)
    {
        QStringList out;
        for (int k = first; k <= last; ++k)
            out << cell(k, r);
        return out;
    }
    // Exports through button 13 to `name` in the test's folder; the file's lines.
    QStringList exportTo(const QString& name)
    {
        savePath = name.isEmpty() ? QString() : out.filePath(name);
        press(13);
        if (savePath.isEmpty())
            return {};
        QFile file(savePath);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QString text = platform::decodeTextFile(file.readAll());
        EXPECT_TRUE(text.endsWith(S("\r\n")));
        text.chop(2);
        return text.split(S("\r\n"));
    }
    QString timeText(int32_t index)
    {
        const IndexTimeTexts t = GetIndexTime(index, kSlot);
        return t.date + u' ' + t.time;
    }

    TrendWindowServices env;
    fixtures::RecorderFolder folder;
    QTemporaryDir out;
    QString savePath;
    std::vector<LibraryDialog> dialogs;
    QStringList opened;
    frmScrollTime window{kSlot};
    // The view deletes itself when it closes.
    QPointer<frmMarkerView> view;
};

TEST_F(MarkerView, ShowsValuesAtTheMarkersTheirDifferenceAndStatistics)
{
    load();
    placeByClick(1, 2);
    placeByClick(2, 6);
    view = openView();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(Slot(kSlot).gMarkerViewOpen);
    EXPECT_EQ(view->windowTitle(), T(78));

    // Captions and row headers.
    EXPECT_EQ(sheet().maxCols(), 13);
    EXPECT_EQ(sheet().maxRows(), 4);
    EXPECT_EQ(row(0, 1, 4), (QStringList{T(8), T(9), S("A-B"), T(230) + u'\n' + T(71)}));
    EXPECT_EQ(cell(13, 0), T(78) + u'\n' + T(75));
    EXPECT_EQ(column(0), (QStringList{T(77), S("Temp\n[degC]"), S("Flow"), S("Press\n[kPa]")}));

    // The time row and the values at A (point 2) and B (point 6).
    EXPECT_EQ(row(1, 1, 3), (QStringList{timeText(1), timeText(5), S("0:0:4")}));
    EXPECT_EQ(row(2, 1, 3), (QStringList{S("20"), S("5"), S("15")}));
    EXPECT_EQ(row(3, 1, 3), (QStringList{S("2.5"), S("6.5"), S("-4.0")}));
    EXPECT_EQ(row(4, 1, 3), (QStringList{S("101"), S("105"), S("-4")}));
    EXPECT_EQ(sheet().foreColor(3, 3), kRed) << "a negative difference";
    EXPECT_EQ(sheet().foreColor(3, 2), kBlack);

    // Whole data: maximum, minimum, mean, deviation (divisor n), lower median; the hole of the
    // flow is skipped.
    const auto [tMean, tSd] = meanAndDeviation({"10", "20", "15", "30", "25", "5", "12", "18"});
    EXPECT_EQ(row(2, 4, 8), (QStringList{S("30"), S("5"), tMean, tSd, S("15")}));
    const auto [fMean, fSd] = meanAndDeviation({"1.5", "2.5", "4.5", "0.5", "6.5", "3.5", "2.5"});
    EXPECT_EQ(row(3, 4, 8), (QStringList{S("6.5"), S("0.5"), fMean, fSd, S("2.5")}));
    EXPECT_EQ(row(2, 9, 13), (QStringList(5, QString()))) << "between the markers: not computed yet";

    // Between the markers on the button.
    press(8);
    const auto [rMean, rSd] = meanAndDeviation({"20", "15", "30", "25", "5"});
    EXPECT_EQ(row(2, 9, 13), (QStringList{S("30"), S("5"), rMean, rSd, S("20")}));
    const auto [gMean, gSd] = meanAndDeviation({"2.5", "4.5", "0.5", "6.5"});
    EXPECT_EQ(row(3, 9, 13), (QStringList{S("6.5"), S("0.5"), gMean, gSd, S("2.5")}));
    EXPECT_EQ(sheet().backColor(9, 2), platform::RGB(192, 255, 192));
    EXPECT_EQ(sheet().backColor(4, 2), platform::RGB(192, 255, 255));

    // A click elsewhere on the chart moves B, and the view follows.
    placeByClick(2, 8);
    EXPECT_EQ(row(2, 1, 3), (QStringList{S("20"), S("18"), S("2")}));
    EXPECT_EQ(cell(3, 1), S("0:0:6"));

    // The command again brings the same view to the front; closing it ends the link.
    EXPECT_EQ(openView(), view);
    EXPECT_EQ(window.findChildren<frmMarkerView*>().size(), 1);
    view->close();
    EXPECT_FALSE(Slot(kSlot).gMarkerViewOpen);
    // Opened again at once, before the closed view is gone: a new one, which the end of the old
    // one leaves open.
    click(window.widgets().Toolbar1, 6);
    auto* again = qobject_cast<frmMarkerView*>(window.satellites().markerView.data());
    ASSERT_TRUE(again);
    EXPECT_NE(again, view);
    QApplication::processEvents();
    EXPECT_TRUE(again->isVisible());
    EXPECT_TRUE(Slot(kSlot).gMarkerViewOpen);
    EXPECT_EQ(again->widgets().vaSpread1->text(2, 2), S("18"));
    again->close();
    QApplication::processEvents();
    EXPECT_FALSE(window.satellites().markerView);
    placeByClick(1, 3); // nothing is written to a closed view
}

TEST_F(MarkerView, FollowsTheMarkersClickedOnTheChartAndClosesWithItsWindow)
{
    load();
    view = openView();
    ASSERT_TRUE(view);
    view->widgets().CAl_1->trigger(); // automatic calculation on
    ASSERT_TRUE(Slot(kSlot).gCalcOn);

    // Only B placed: its column, no distance, nothing between the markers yet.
    placeByClick(2, 6);
    EXPECT_EQ(row(1, 1, 3), (QStringList{QString(), timeText(5), T(179)}));
    EXPECT_EQ(row(2, 2, 2), (QStringList{S("5")}));
    EXPECT_EQ(row(2, 9, 13), (QStringList(5, QString())));

    // A placed too: the distance, A - B and, with the calculation on, the statistics between.
    placeByClick(1, 2);
    EXPECT_EQ(row(1, 1, 3), (QStringList{timeText(1), timeText(5), S("0:0:4")}));
    EXPECT_EQ(row(2, 1, 3), (QStringList{S("20"), S("5"), S("15")}));
    EXPECT_EQ(sheet().foreColor(3, 3), kRed);
    const auto [rMean, rSd] = meanAndDeviation({"20", "15", "30", "25", "5"});
    EXPECT_EQ(row(2, 9, 13), (QStringList{S("30"), S("5"), rMean, rSd, S("20")}));

    // A marker placed by another view (the session's command) reaches the sheet the same way.
    window.session().placeMarker(2, 8);
    EXPECT_EQ(row(2, 2, 3), (QStringList{S("18"), S("2")}));
    const auto [sMean, sSd] = meanAndDeviation({"20", "15", "30", "25", "5", "12", "18"});
    EXPECT_EQ(row(2, 9, 13), (QStringList{S("30"), S("5"), sMean, sSd, S("18")}));

    // The trend window closes: the view goes with it and lets go of the session.
    window.close();
    QApplication::processEvents();
    EXPECT_FALSE(view);
    EXPECT_FALSE(Slot(kSlot).gMarkerViewOpen);
}

TEST_F(MarkerView, WithoutMarkersTheCommandsAskForThem)
{
    load();
    view = openView();
    ASSERT_TRUE(view);
    EXPECT_EQ(column(1), QStringList(4, QString()));
    EXPECT_EQ(column(2), QStringList(4, QString()));
    EXPECT_EQ(column(3), QStringList(4, T(179)));
    EXPECT_EQ(column(9), QStringList(4, QString()));

    for (int button : {1, 2, 4, 5, 8}) {
        SCOPED_TRACE(button);
        const size_t before = env.messages.shown().size();
        press(button);
        ASSERT_EQ(env.messages.shown().size(), before + 1);
        EXPECT_EQ(env.messages.shown().back().text, T(565));
        EXPECT_EQ(Slot(kSlot).gMarkerIndex, (std::array<int32_t, 2>{0, 0}));
    }
    // Only A placed: the statistics between the markers still need B.
    placeByClick(1, 3);
    EXPECT_EQ(cell(1, 2), S("15"));
    EXPECT_EQ(cell(3, 2), T(179));
    press(8);
    EXPECT_EQ(env.messages.shown().back().text, T(565));
    EXPECT_EQ(column(9), QStringList(4, QString()));
}

TEST_F(MarkerView, CalculationLineButtonOpensItsDialog)
{
    load();
    view = openView();
    ASSERT_TRUE(view);
    QStringList shown;
    fixtures::ScopedHook<&ShellDialog::setModalHook> modal([&shown](ShellDialog& dialog) {
        shown << QString::fromLatin1(dialog.metaObject()->className());
        dialog.reject();
    });
    press(7);
    modal.reset();
    EXPECT_EQ(shown, QStringList{QStringLiteral("frmCalcLineSet")});
}

TEST_F(MarkerView, StepsMoveTheMarkersWithinTheData)
{
    load();
    placeByClick(1, 2);
    placeByClick(2, 7);
    view = openView();
    ASSERT_TRUE(view);
    // Automatic calculation on through its menu item.
    view->widgets().CAl_1->trigger();
    EXPECT_TRUE(Slot(kSlot).gCalcOn);
    const size_t messages = env.messages.shown().size();
    struct Case {
        const char* name;
        int button;
        int32_t a, b; // marker indices after the press
    } const cases[] = {
        {"A back to the first point", 1, 1, 7},
        {"A stays at the first point", 1, 1, 7},
        {"A forward", 2, 2, 7},
        {"B forward to the last point", 5, 2, 8},
        {"B stays at the last point", 5, 2, 8},
        {"B back", 4, 2, 7},
    };
    const Series barA = window.widgets().Chart2D1[1]->chartGroup().series(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        press(c.button);
        EXPECT_EQ(Slot(kSlot).gMarkerIndex, (std::array<int32_t, 2>{c.a, c.b}));
        const char* temp[] = {"10", "20", "15", "30", "25", "5", "12", "18"};
        EXPECT_EQ(cell(1, 2), S(temp[c.a - 1]));
        EXPECT_EQ(cell(2, 2), S(temp[c.b - 1]));
        EXPECT_EQ(cell(1, 1), timeText(c.a - 1));
        EXPECT_EQ(trend().chartGroup().series(Slot(kSlot).gChCount + 1).x(1), c.a - 1) << "the marker line";
        EXPECT_EQ(barA.y(1), vb::CDbl(S(temp[c.a - 1]))) << "the bar graph";
        // With the automatic calculation the statistics between the markers follow each step.
        EXPECT_EQ(cell(9, 2), S(c.b == 8 || c.a <= 4 ? "30" : "25"));
        std::vector<std::string> between;
        for (int p = c.a; p <= c.b; ++p)
            between.push_back(temp[p - 1]);
        EXPECT_EQ(cell(11, 2), meanAndDeviation(between).first);
    }
    EXPECT_EQ(env.messages.shown().size(), messages) << "a refused step says nothing";

    // Switched off, a step leaves the statistics between the markers as they were.
    view->widgets().CAl_1->trigger();
    EXPECT_FALSE(Slot(kSlot).gCalcOn);
    const QString mean = cell(11, 2);
    press(2);
    EXPECT_EQ(cell(11, 2), mean);
}

TEST_F(MarkerView, CircularStepsStayOnThePage)
{
    load(plantFile(400)); // page 2 holds points 361..400
    window.widgets().formChange[2]->trigger();
    QApplication::processEvents();
    ASSERT_EQ(trend().chartGroup().chartType(), ChartType::Circle);
    view = openView();
    ASSERT_TRUE(view);
    struct Case {
        const char* name;
        int32_t from;
        int button;
        int32_t to;
    } const cases[] = {
        {"B at the last position of a page", 360, 5, 360},
        {"B one before it", 359, 5, 360},
        {"B at the first position", 1, 4, 1},
        {"B at the last point of the data", 400, 5, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if ((c.from - 1) / 360 + 1 != window.circlePage())
            click(window.widgets().Toolbar2, (c.from - 1) / 360 + 1 > window.circlePage() ? 4 : 3);
        window.session().placeMarker(2, c.from);
        press(c.button);
        EXPECT_EQ(Slot(kSlot).gMarkerIndex[1], c.to);
    }
    // The whole-data statistics describe the page shown: page 2 holds pressures 460..499.
    EXPECT_EQ(window.circlePage(), 2);
    EXPECT_EQ(cell(4, 4), S("499"));
    EXPECT_EQ(cell(5, 4), S("460"));
    click(window.widgets().Toolbar2, 3);
    EXPECT_EQ(cell(4, 4), S("459"));
    EXPECT_EQ(cell(5, 4), S("100"));
}

TEST_F(MarkerView, MultiScaleShowsEngineeringValues)
{
    // The temperature on a scale of 0 to 40 degrees.
    MultiScaleBakRecord multi;
    load(plantFile(), [&] {
        ASSERT_TRUE(SaveMultiScaleBak(kSlot, multi)); // a first save writes the defaults
        multi.ScaleFlag = -1;
        multi.ScaleMode = 2;
        multi.Entries[0].Low = 0;
        multi.Entries[0].High = 40;
        multi.Entries[0].Decimals = 0;
        ASSERT_TRUE(SaveMultiScaleBak(kSlot, multi));
    });
    ASSERT_NE(Slot(kSlot).gMultiScale, 0) << Slot(kSlot).gScaleSetting.ScaleMode;
    placeByClick(1, 2);
    placeByClick(2, 6);
    view = openView();
    ASSERT_TRUE(view);
    press(8);
    double low = 0, high = 0;
    ASSERT_TRUE(ChannelScaleNumbers(kSlot, 1, low, high));
    EXPECT_EQ(row(2, 1, 3), (QStringList{S("20"), S("5"), S("15")}));
    // The chart plots percentages of the scale; the statistics are those of the degrees
    // themselves, as on one axis: the mean 16.875 is not rounded to the channel's no decimals,
    // and the deviation is in degrees.
    EXPECT_EQ(trend().chartGroup().series(1).y(2), 50.0);
    const auto [tMean, tSd] = meanAndDeviation({"10", "20", "15", "30", "25", "5", "12", "18"});
    EXPECT_EQ(row(2, 4, 8), (QStringList{S("30"), S("5"), tMean, tSd, S("15")}));
    EXPECT_EQ(cell(6, 2), S("16.875"));
    const auto [rMean, rSd] = meanAndDeviation({"20", "15", "30", "25", "5"});
    EXPECT_EQ(row(2, 9, 13), (QStringList{S("30"), S("5"), rMean, rSd, S("20")}));
    multi = MultiScaleBakRecord{};
    SaveMultiScaleBak(kSlot, multi);
}

TEST_F(MarkerView, MenusTipsAndHints)
{
    load();
    placeByClick(1, 4); // the pressure is in alarm here
    view = openView();
    ASSERT_TRUE(view);
    const MarkerViewWidgets& ui = view->widgets();

    // Column groups hidden and shown again.
    ui.disp_1->trigger();
    for (int k = 4; k <= 8; ++k)
        EXPECT_TRUE(sheet().isColHidden(k));
    EXPECT_FALSE(sheet().isColHidden(9));
    ui.disp_1->trigger();
    EXPECT_FALSE(sheet().isColHidden(4));

    // A red value has a tip naming the alarm of each level.
    EXPECT_EQ(sheet().foreColor(1, 4), kRed);
    EXPECT_EQ(sheet().foreColor(1, 2), kBlack);
    const auto hoverCell = [&](int col, int row) {
        QToolTip::hideText();
        QWidget* viewport = sheet().view()->viewport();
        const QPoint at = cellCentre(col, row);
        QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_TRUE(hoverCell(1, 2).isEmpty());
    EXPECT_TRUE(hoverCell(3, 4).isEmpty());
    const QString tip = hoverCell(1, 4);
    EXPECT_EQ(tip.count(u'\n'), 2) << tip.toStdString();
    EXPECT_TRUE(tip.startsWith(T(8))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(T(229) + S("1 ")) && tip.contains(T(229) + S("3 "))) << tip.toStdString();
    QToolTip::hideText();

    // The hint of the button under the pointer.
    QToolBar* bar = ui.Toolbar1;
    const auto hover = [&](int button) {
        QWidget* w = bar->widgetForAction(bar->actions().value(button - 1));
        QTest::mouseMove(w, w->rect().center());
        QMouseEvent move(QEvent::MouseMove, QPointF(w->rect().center()), w->mapToGlobal(QPointF(w->rect().center())),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
        return ui.Label1->text();
    };
    EXPECT_EQ(hover(8), T(407));
    EXPECT_EQ(hover(12), T(411));
    for (int button : {1, 2, 4, 5, 7, 8, 10, 11, 12, 13, 15})
        EXPECT_TRUE(bar->actions().value(button - 1)->isEnabled()) << button;
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), ui.Label1->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(ui.Label1, &move);
    EXPECT_TRUE(ui.Label1->text().isEmpty());

    // Always on top; an export steps down for its dialogs and keeps the tick; the help takes both.
    ui.gamen_1->trigger();
    EXPECT_TRUE(view->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    exportTo(QString());
    EXPECT_FALSE(view->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(ui.gamen_1->isChecked());
    ui.gamen_1->trigger();
    ui.gamen_1->trigger();
    EXPECT_TRUE(view->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    press(15);
    EXPECT_FALSE(ui.gamen_1->isChecked());
    EXPECT_FALSE(view->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    // Copy of the selected block from the sheet's popup menu.
    QWidget* viewport = sheet().view()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, cellCentre(1, 2));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, cellCentre(2, 3));
    QTest::mouseClick(viewport, Qt::RightButton, {}, cellCentre(2, 3));
    EXPECT_TRUE(ui.pop1->isVisible());
    ui.pop1_1->trigger();
    ui.pop1->close();
    EXPECT_EQ(QApplication::clipboard()->text(), sheet().clipText(platform::GridRange::block(1, 2, 2, 3)));
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(cell(1, 2) + u'\t'));

    // A double click on a caption fits its column; on a value nothing changes.
    sheet().setColWidth(4, 3);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, cellCentre(4, 2));
    EXPECT_EQ(sheet().colWidth(4), 3);
    fixtures::doubleClickHeader(sheet(), 4);
    EXPECT_EQ(sheet().colWidth(4), sheet().maxTextColWidth(4));

    // The circular display form of the trend window closes the view.
    window.widgets().formChange[2]->trigger();
    EXPECT_TRUE(!view || !view->isVisible());
    EXPECT_FALSE(Slot(kSlot).gMarkerViewOpen);
}

TEST_F(MarkerView, NewDataClosesTheView)
{
    load();
    view = openView();
    ASSERT_TRUE(view);
    CsvFile other;
    other.columns = {{S("Level"), S("m")}};
    other.rows = {{S("1")}, {S("2")}};
    ASSERT_EQ(window.LoadFileDataCsv(folder.write(S("other.csv"), other.build())), LoadResult::Loaded);
    EXPECT_TRUE(!view || !view->isVisible());
    EXPECT_FALSE(Slot(kSlot).gMarkerViewOpen);
    view = openView();
    ASSERT_TRUE(view);
    EXPECT_EQ(sheet().maxRows(), 2);
    EXPECT_EQ(cell(0, 2), S("Level\n[m]"));
}

TEST_F(MarkerView, HiddenChannelHasNoRow)
{
    load();
    Series flow = trend().chartGroup().series(2);
    flow.setLinePattern(LinePattern::None);
    flow.setSymbolShape(SymbolShape::None);
    placeByClick(1, 2);
    placeByClick(2, 6);
    view = openView();
    ASSERT_TRUE(view);
    EXPECT_TRUE(sheet().isRowHidden(3));
    const QStringList lines = exportTo(S("hidden.csv"));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[1].startsWith(T(77) + u','));
    EXPECT_TRUE(lines[2].startsWith(S("Temp [degC],")));
    EXPECT_TRUE(lines[3].startsWith(S("Press [kPa],")));
}

TEST_F(MarkerView, ExportWritesTheSheetAsShown)
{
    load();
    placeByClick(1, 2);
    placeByClick(2, 6);
    view = openView();
    ASSERT_TRUE(view);
    press(8);

    QStringList header{QString(), T(8), T(9), S("A-B")};
    for (int k = 71; k <= 75; ++k)
        header << T(230) + T(k);
    for (int k = 71; k <= 75; ++k)
        header << T(231) + T(k);
    const QStringList csv = exportTo(S("values.csv"));
    ASSERT_EQ(csv.size(), 5);
    EXPECT_EQ(csv[0], header.join(u','));
    EXPECT_EQ(csv[1], (QStringList{T(77), timeText(1), timeText(5), S("0:0:4")} + QStringList(10, QString())).join(u','));
    EXPECT_EQ(csv[3], (QStringList{S("Flow"), S("2.5"), S("6.5"), S("-4.0")} + row(3, 4, 13)).join(u','));
    EXPECT_TRUE(csv[2].startsWith(S("Temp [degC],20,5,15,30,5,")));
    EXPECT_EQ(csv[2].split(u',').size(), 14);
    EXPECT_EQ(opened, QStringList{savePath}) << "the file is opened after the export";
    EXPECT_EQ(env.messages.shown().back().icon, 3) << "the information message";
    EXPECT_TRUE(dialogs.back().filter.contains(T(274)) && dialogs.back().filter.contains(S("*.csv")));
    EXPECT_TRUE(dialogs.back().filter.contains(T(275)) && dialogs.back().filter.contains(S("*.txt")));
    EXPECT_EQ(dialogs.back().flags & 2, 2) << "asks before replacing a file";

    // Tab-separated without the statistics between the markers: nine fields a line.
    view->widgets().disp_2->trigger();
    const QStringList txt = exportTo(S("values.TXT"));
    ASSERT_EQ(txt.size(), 5);
    EXPECT_EQ(txt[0], header.mid(0, 9).join(u'\t'));
    for (const QString& line : txt)
        EXPECT_EQ(line.split(u'\t').size(), 9) << line.toStdString();
    EXPECT_TRUE(txt[2].startsWith(S("Temp [degC]\t20\t5\t15\t30\t")));
}

TEST_F(MarkerView, ExportFailuresLeaveNoFileOrTheOldOne)
{
    load();
    view = openView();
    ASSERT_TRUE(view);
    const auto lastMessage = [&] { return env.messages.shown().back().text; };

    // Cancelled: nothing at all.
    const size_t before = env.messages.shown().size();
    EXPECT_TRUE(exportTo(QString()).isEmpty());
    EXPECT_EQ(env.messages.shown().size(), before);

    // A name typed with an extension that is neither CSV nor TXT: the message and no file (one
    // typed without an extension takes the chosen filter's).
    EXPECT_TRUE(exportTo(S("values.dat")).isEmpty());
    EXPECT_FALSE(QFile::exists(out.filePath(S("values.dat"))));
    EXPECT_EQ(lastMessage(), out.filePath(S("values.dat")) + S("\n") + T(562));
    EXPECT_EQ(env.messages.shown().back().icon, 2);

    // A failed write keeps the old file.
    const QString path = out.filePath(S("old.csv"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old\r\n");
    }
    platform::injectWriteFailure(platform::WriteStep::Write);
    const QStringList lines = exportTo(S("old.csv"));
    platform::clearWriteFailure();
    EXPECT_EQ(lines, QStringList{S("old")});
    EXPECT_EQ(lastMessage(), path + S("\n") + T(562) + S("\n") + qt_error_string(ENOSPC));
    EXPECT_TRUE(opened.isEmpty());
    // Written again, the old file is replaced.
    EXPECT_EQ(exportTo(S("old.csv")).value(1), T(77) + S(",,,") + T(179) + QString(10, u','));
    EXPECT_EQ(opened, QStringList{path});
}

// Under a decimal comma the save dialog offers the text type alone, a typed ".csv" still gives a
// comma-separated file, and values holding the comma are quoted.
TEST_F(MarkerView, DecimalCommaQuotesTheValues)
{
    // A German session from the start: the file is read in it too.
    platform::ScopedUserLocale german{platform::LocaleInfo::fromName(S("de_DE"))};
    auto kept = std::move(gConst);
    gConst = std::make_unique<clsConst>();
    load();
    placeByClick(1, 2);
    placeByClick(2, 6);
    view = openView();
    ASSERT_TRUE(view);
    EXPECT_EQ(cell(1, 3), S("2,5"));
    const QStringList csv = exportTo(S("komma.csv"));
    gConst = std::move(kept);
    EXPECT_TRUE(dialogs.back().filter.contains(S("*.txt")));
    EXPECT_FALSE(dialogs.back().filter.contains(S("*.csv")));
    ASSERT_EQ(csv.size(), 5);
    EXPECT_TRUE(csv[3].startsWith(S("Flow,\"2,5\",\"6,5\",\"-4,0\",\"6,5\",\"0,5\","))) << csv[3].toStdString();
}

// A page range set in the view's page set-up prints those pages of the sheet (a range given
// backwards the same), each numbered as in the whole sheet, and the preview shows just them.
TEST_F(MarkerView, PageRangeOfThePageSetupPrintsAndPreviewsThosePages)
{
    CsvFile f;
    for (int c = 1; c <= 60; ++c)
        f.columns.push_back({S("Ch%1").arg(c), S("degC")});
    for (int r = 0; r < 8; ++r) {
        QStringList row;
        for (int c = 1; c <= 60; ++c)
            row << QString::number(c * 10 + r);
        f.rows.push_back(row);
    }
    load(f);
    view = openView();
    ASSERT_TRUE(view);
    const QString pdf = out.filePath(S("sheet.pdf"));
    platform::setPdfOutputPath(pdf);
    etc::InitPrintDefaults();
    struct Cleanup {
        ~Cleanup()
        {
            ShellDialog::setModalHook({});
            platform::setPdfOutputPath(QString());
            gPrintSettings = PrintSettings{};
        }
    } cleanup;
    // The page set-up (button 10): a footer with the page number and count, then the range.
    const auto setUp = [&](const std::function<void(SPRDprint&)>& choose) {
        printtest::RunPageSetUp([&] { press(10); }, choose);
    };
    setUp([](SPRDprint& d) {
        d.SSTab1->setCurrentIndex(3);
        QTest::keyClicks(d.txtFooter[1], S("Page /p of /pa"));
    });
    press(12);
    const QString whole = out.filePath(S("whole.pdf"));
    ASSERT_TRUE(QFile::rename(pdf, whole));
    const int count = printtest::pdfPages(whole);
    ASSERT_GE(count, 4);

    setUp([](SPRDprint& d) { printtest::SetPageRange(d, 3, 2); });
    press(12);
    ASSERT_EQ(printtest::pdfPages(pdf), 2);
    for (int page = 2; page <= 3; ++page) {
        const QString text = printtest::pdfText(pdf, page - 1);
        EXPECT_TRUE(text.contains(S("Page %1 of %2").arg(page).arg(count))) << text.toStdString();
        EXPECT_EQ(text, printtest::pdfText(whole, page));
    }

    // The preview (button 11) opens on page 2 and steps to page 3, no further either way.
    std::vector<printtest::PreviewLook> seen;
    ShellDialog::setModalHook([&](ShellDialog& d) {
        auto* preview = dynamic_cast<sumPrev*>(&d);
        ASSERT_NE(preview, nullptr);
        seen.push_back(printtest::LookAt(*preview));
        fixtures::ClickButton(preview->back[1]);
        seen.push_back(printtest::LookAt(*preview));
        fixtures::ClickButton(preview->cmdClose);
    });
    press(11);
    const std::vector<printtest::PreviewLook> expected{{T(252) + S("2"), false, true}, {T(252) + S("3"), true, false}};
    EXPECT_EQ(seen, expected);
}

// The statistics of the value list beside the chart and of the marker view in an English and a
// German session (regional settings as the pictures set them, over the services of the start):
// every cell shows its value whole in the session's decimals, whatever its size.
TEST_F(MarkerView, StatisticsShowTheirValuesInEnglishAndGerman)
{
    CsvFile f;
    f.columns = {{S("Flow"), S("l")}, {S("Level"), S("m")}};
    const char* flow[] = {"0.1", "0.408", "0.5", "0.9", "0.3"};
    const char* level[] = {"0.59", "0.7", "0.2", "1.5", "0.33"};
    for (int r = 0; r < 5; ++r)
        f.rows.push_back({S(flow[r]), S(level[r])});
    // Maximum, minimum, mean, deviation (divisor n) and lower median of each channel; the
    // deviation to its own fifteenth significant digit.
    const QStringList expected[] = {{S("0.9"), S("0.1"), S("0.4416"), S("0.265107978001417"), S("0.408")},
                                    {S("1.5"), S("0.2"), S("0.664"), S("0.454427111867239"), S("0.59")}};
    for (const char* name : {"en_US", "de_DE"}) {
        SCOPED_TRACE(name);
        const fixtures::SessionLanguage session(env.program, platform::LocaleInfo::fromName(S(name)));
        const QChar separator = QString::fromLatin1(name).startsWith(S("de")) ? u',' : u'.';
        load(f);
        showValueList();
        placeByClick(1, 1);
        placeByClick(2, 5);
        view = openView();
        ASSERT_TRUE(view);
        press(8); // between the markers: here every point
        const platform::Grid& list = *window.widgets().vaSpread2;
        ASSERT_TRUE(list.isVisible());
        fixtures::ExpectGridColumnsWhole(list, 1, 8);
        fixtures::ExpectGridColumnsWhole(sheet(), 1, 13);
        if (!fixtures::picturesFolder().isEmpty()) {
            // The statistics in sight, as the list's scroll bar at its end shows them.
            QScrollBar* across = list.view()->horizontalScrollBar();
            across->setValue(across->maximum());
            QApplication::processEvents();
            EXPECT_TRUE(window.grab().save(QDir(fixtures::picturesFolder()).filePath(S("value_list_statistics_%1.png").arg(S(name)))));
        }
        const auto joined = [](const QStringList& cells) { return cells.join(S(" | ")).toStdString(); };
        for (int c = 0; c < 2; ++c) {
            SCOPED_TRACE(c + 1);
            QStringList shown = expected[c];
            shown.replaceInStrings(S("."), QString(separator));
            QStringList inList;
            for (int col = 4; col <= 8; ++col)
                inList << list.text(col, c + 3);
            EXPECT_EQ(joined(inList), joined(shown)) << "value list";
            EXPECT_EQ(joined(row(c + 2, 4, 8)), joined(shown)) << "marker view, whole data";
            EXPECT_EQ(joined(row(c + 2, 9, 13)), joined(shown)) << "marker view, between the markers";
        }
        view->close();
        QApplication::processEvents();
    }
}

// The mean and the deviation show only digits that are right, each at digits of its own: those
// of the exact statistics of the file's numbers (checked against exact rational arithmetic), the
// deviation at its fifteenth significant digit, the mean at its fifteenth or, where that would
// fall on the smallest or the largest value, further (16-digit values in turn have their mean
// between them); a constant channel's mean is its value, its deviation 0; values below the least
// normal double have their statistics too. The extremes and the median are values of the file,
// written as its values are. So in the marker view (whole data and between the markers), the value
// list beside the chart and the view's export alike, on one Y axis and on multi-scale chosen in
// the channel settings. The files are dropped on the window and the markers clicked on its chart,
// at the first and last point (of a second channel of row numbers, which every axis shows).
TEST_F(MarkerView, StatisticsShowOnlyRightDigits)
{
    const fixtures::SessionLanguage session(env.program);
    QString separator = platform::userLocale().decimalSeparator;
    const auto number = [&](const QString& shown) {
        QString text = shown;
        return fixtures::decimalOf(text.replace(separator, S(".")));
    };
    // Texts of some of them in the C form.
    const std::map<std::string, std::pair<const char*, const char*>> meanAndDeviationShown = {
        {"600 rows of 25.3", {"25.3", "0"}},
        {"1.1 and 1.2 in turn", {"1.15", "0.05"}},
        {"16-digit values in turn", {"1.2036361632890625E+15", "0.5"}},
        {"999999999999999 and 999999999999998 in turn", {"999999999999998.5", "0.5"}},
        {"16-digit values far apart", {"1.15090851801988E+15", "166111122910055"}},
        {"values below the least normal double", {"2E-310", "8.16496580927726E-311"}},
        {"the two least doubles in turn", {"7.5E-324", "2.5E-324"}},
    };
    window.resize(1200, 800);
    window.show();
    for (const fixtures::ChannelTexts& c : fixtures::noisyStatisticsChannels()) {
        SCOPED_TRACE(c.name);
        CsvFile f;
        f.columns = {{S("Level"), S("m")}, {S("Row"), {}}};
        for (size_t i = 0; i < c.values.size(); ++i)
            f.rows.push_back({QString::fromStdString(c.values[i]), QString::number(i + 1)});
        ASSERT_TRUE(fixtures::DropFiles(window, {folder.write(S("level.csv"), f.build())}));
        QApplication::processEvents();
        ASSERT_EQ(Slot(kSlot).gDataCount, int32_t(c.values.size()));
        ASSERT_EQ(Slot(kSlot).gMultiScale, 0);
        showValueList();
        const auto seen = [&](const char* display) {
            SCOPED_TRACE(display);
            placeByClick(1, 1, 2);
            placeByClick(2, int(c.values.size()), 2);
            view = openView();
            EXPECT_TRUE(view);
            if (!view)
                return QStringList();
            press(8);
            QStringList texts = row(2, 4, 13);
            for (int col = 4; col <= 8; ++col)
                texts << window.widgets().vaSpread2->text(col, 3);
            const QStringList lines = exportTo(S("level.txt"));
            EXPECT_EQ(lines.size(), 4);
            texts << lines.value(2).split(u'\t').mid(4);
            view->close();
            QApplication::processEvents();
            return texts;
        };
        const QStringList oneAxis = seen("one Y axis");
        ASSERT_EQ(oneAxis.size(), 25);
        const QStringList whole = oneAxis.mid(0, 5);
        EXPECT_EQ(oneAxis.mid(5, 5), whole) << "between the markers";
        EXPECT_EQ(oneAxis.mid(10, 5), whole) << "value list";
        EXPECT_EQ(oneAxis.mid(15, 10), whole + whole) << "export";

        // Every channel of numbers has its statistics.
        const bool numbers = std::all_of(whole.begin(), whole.end(), [](const QString& t) { return vb::IsNumeric(t); });
        EXPECT_TRUE(numbers) << whole.join(S(" | ")).toStdString();
        if (!numbers)
            continue;
        EXPECT_EQ(fixtures::statisticsFault(c.values, number(whole[2]), number(whole[3])), "")
            << whole[2].toStdString() << ", " << whole[3].toStdString();
        if (fixtures::allAlike(c.values)) {
            EXPECT_EQ(number(whole[2]).value(), fixtures::decimalOf(std::string_view(c.values[0])).value());
        }
        if (const auto shown = meanAndDeviationShown.find(c.name); shown != meanAndDeviationShown.end()) {
            EXPECT_EQ(whole[2].toStdString(), S(shown->second.first).replace(u'.', separator).toStdString()) << "mean";
            EXPECT_EQ(whole[3].toStdString(), S(shown->second.second).replace(u'.', separator).toStdString()) << "deviation";
        }
        // The extremes and the lower median are values of the file, each written as the values
        // are (a median that is the largest or the smallest value reads as it).
        std::vector<double> sorted;
        for (const std::string& v : c.values)
            sorted.push_back(fixtures::decimalOf(std::string_view(v)).value());
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(number(whole[0]).value(), sorted.back());
        EXPECT_EQ(number(whole[1]).value(), sorted.front());
        const double median = sorted[(sorted.size() - 1) / 2];
        EXPECT_EQ(number(whole[4]).value(), median);
        if (median == sorted.back()) {
            EXPECT_EQ(whole[4].toStdString(), whole[0].toStdString()) << "median and maximum";
        }
        if (median == sorted.front()) {
            EXPECT_EQ(whole[4].toStdString(), whole[1].toStdString()) << "median and minimum";
        }
        if (!fixtures::picturesFolder().isEmpty() && std::string_view(c.name) == "16-digit values in turn") {
            view = openView();
            ASSERT_TRUE(view);
            press(8);
            view->resize(1600, 200);
            QApplication::processEvents();
            fixtures::SessionLanguage::save(*view, S("marker_view_right_digits"));
            view->close();
            QApplication::processEvents();
        }

        // The same texts on multi-scale, where the statistics are made from the data table (the
        // channel settings refuse it for a channel whose scale, its smallest to its largest value,
        // no axis can divide: one of one number, or of 16-digit values a unit apart).
        if (!IsShownAxisRange(sorted.front(), sorted.back()))
            continue;
        ChooseScaleMode(window, 2);
        ASSERT_NE(Slot(kSlot).gMultiScale, 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(seen("multi-scale"), oneAxis);
    }
}

// On multi-scale the statistics are made from the data table's cells (plain numbers read as codes,
// others as the table reads them, holes, status words, numbers longer than a cell, -0, numbers of
// more decimals than earlier ones' codes can take) and those between the markers from the kept
// values of the whole channel: every text as on one Y axis, with the markers inside the data.
TEST_F(MarkerView, StatisticsOnMultiScaleAreThoseOfOneYAxis)
{
    const fixtures::SessionLanguage session(env.program);
    const char* mixed[] = {"12.5", "-0.25", "1.5E+01", "", "OVER", "+7", ".5", "7.", "99", "-12", "0.1", "12.3456789"};
    const char* decimals[] = {"1", "2.5", "-3.75", "0.125", "10", "-0.0625", "3"};
    const char* zeros[] = {"-0", "3", "-2", "0.5", "0"};
    // Codes that a finer power of ten no longer holds (1000 x 10^7), after others it does.
    const char* powers[] = {"3", "1000", "0.0000001", "25.5", "0.00000012", "-7"};
    CsvFile f;
    f.columns = {{S("Mixed"), {}}, {S("Decimals"), {}}, {S("Zeros"), {}}, {S("Powers"), {}}, {S("Row"), {}}};
    constexpr int kRows = 84;
    for (int r = 0; r < kRows; ++r)
        f.rows.push_back({S(mixed[r % 12]), S(decimals[r % 7]), S(zeros[r % 5]), S(powers[r % 6]), QString::number(r + 1)});
    window.resize(1200, 800);
    window.show();
    ASSERT_TRUE(fixtures::DropFiles(window, {folder.write(S("mixed.csv"), f.build())}));
    QApplication::processEvents();
    ASSERT_EQ(Slot(kSlot).gDataCount, kRows);
    showValueList();
    const auto seen = [&] {
        placeByClick(1, 19, 4);
        placeByClick(2, 70, 4);
        view = openView();
        EXPECT_TRUE(view);
        if (!view)
            return QStringList();
        press(8);
        QStringList texts;
        for (int c = 1; c <= 4; ++c) {
            texts << row(c + 1, 4, 13);
            for (int col = 4; col <= 8; ++col)
                texts << window.widgets().vaSpread2->text(col, c + 2);
        }
        view->close();
        QApplication::processEvents();
        return texts;
    };
    const QStringList oneAxis = seen();
    ASSERT_EQ(oneAxis.size(), 60);
    // Between the markers is not the whole data.
    for (int c = 0; c < 4; ++c)
        EXPECT_NE(oneAxis.mid(15 * c + 2, 2), oneAxis.mid(15 * c + 7, 2)) << c + 1;
    ChooseScaleMode(window, 2);
    ASSERT_NE(Slot(kSlot).gMultiScale, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(seen().join(S(" | ")).toStdString(), oneAxis.join(S(" | ")).toStdString());
}

// The five-channel CSV of tiny, plain and 16-digit values dropped on the window in an English and a
// German session, markers clicked, the value list chosen in the side panel dialog at each side of
// the chart as a user chooses it: every column can be brought into view. Where the list is
// narrower than its columns its own horizontal scroll bar shows, uncovered, and dragged to its end
// it shows the last statistic (the median) whole; at the bottom every column shows at once.
TEST_F(MarkerView, EveryColumnOfTheValueListCanBeBroughtIntoViewAtEachSide)
{
    CsvFile f;
    f.columns = {{S("Pico"), S("u")}, {S("One"), S("u")}, {S("Mega"), S("u")}, {S("Peta"), S("u")}, {S("NegPico"), S("u")}};
    f.rows = {{S("3.000E-12"), S("1.20"), S("1200000"), S("1203636163289062"), S("-3.000E-12")},
              {S("4.5E-13"), S("0.25"), S("12.3456"), S("1.5E+15"), S("-1E-05")},
              {S("1E-05"), S("0.00012"), S("-0.5"), S("999999999999999"), S("0")}};
    const struct {
        const char* name;
        int side;
    } sides[] = {{"left", 4}, {"right", 2}, {"top", 1}, {"bottom", 3}};
    for (const char* name : {"en_US", "de_DE"}) {
        const fixtures::ScopedSession regional(name);
        const fixtures::SessionLanguage session(env.program, platform::LocaleInfo::fromName(S(name)));
        window.resize(1200, 800);
        window.show();
        ASSERT_TRUE(fixtures::DropFiles(window, {folder.write(S("five.csv"), f.build())}));
        QApplication::processEvents();
        placeByClick(1, 1);
        placeByClick(2, 2);
        // The pointer leaves the chart for the toolbar.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&trend(), &leave);
        for (const auto& side : sides) {
            SCOPED_TRACE(std::string(name) + " " + side.name);
            showValueList(side.side);
            ASSERT_EQ(Slot(kSlot).gSidePanelPos, side.side);
            platform::Grid& list = *window.widgets().vaSpread2;
            ASSERT_TRUE(list.isVisible());
            QTableView* table = list.view();
            QWidget* client = window.centralWidget();
            // What the user sees at a point of a widget: the widget itself, nothing over it.
            const auto onTop = [&](QWidget* w, QPoint at) {
                QWidget* top = client->childAt(w->mapTo(client, at));
                return top == w || w->isAncestorOf(top);
            };
            // A column is in view when its cell of the first channel shows whole and on top.
            const auto inView = [&](int col) {
                const QRect cell = table->visualRect(table->model()->index(2, col - 1));
                return table->viewport()->rect().contains(cell) && onTop(table->viewport(), cell.center());
            };
            EXPECT_TRUE(client->rect().contains(QRect(table->mapTo(client, QPoint(0, 0)), table->size())));
            QScrollBar* across = table->horizontalScrollBar();
            if (across->maximum() > 0) {
                ASSERT_TRUE(across->isVisible()) << "columns beyond the list's width need its scroll bar";
                EXPECT_TRUE(onTop(across, across->rect().center())) << "the scroll bar is not covered";
                EXPECT_TRUE(client->rect().contains(QRect(across->mapTo(client, QPoint(0, 0)), across->size())));
            }
            across->triggerAction(QAbstractSlider::SliderToMinimum);
            EXPECT_TRUE(inView(1)) << "marker A";
            across->triggerAction(QAbstractSlider::SliderToMaximum);
            QApplication::processEvents();
            EXPECT_TRUE(inView(8)) << "the last statistic";
            if (!fixtures::picturesFolder().isEmpty()) {
                EXPECT_TRUE(fixtures::SessionLanguage::save(window, S("ValueList-%1-%2").arg(S(name), S(side.name))));
            }
            across->triggerAction(QAbstractSlider::SliderToMinimum);
        }
    }
}

// A - B of two values beyond the largest double has no number: it is named (red when it is
// negative), in the marker view, the value list and the export, never shown as an infinity.
TEST_F(MarkerView, DifferenceBeyondTheLargestNumberIsNamed)
{
    const fixtures::SessionLanguage session(env.program);
    CsvFile f;
    f.columns = {{S("Far"), S("u")}, {S("Near"), S("u")}};
    f.rows = {{S("1.7976931348623157E+308"), S("2.5")}, {S("-1.7976931348623157E+308"), S("1.25")}};
    window.resize(1200, 800);
    window.show();
    ASSERT_TRUE(fixtures::DropFiles(window, {folder.write(S("far.csv"), f.build())}));
    QApplication::processEvents();
    showValueList();
    view = openView();
    ASSERT_TRUE(view);
    const platform::Grid& list = *window.widgets().vaSpread2;
    const QString above = T(989), below = T(990);
    ASSERT_FALSE(above.isEmpty());
    ASSERT_FALSE(below.isEmpty());
    ASSERT_NE(above, below);
    struct Case {
        int a, b;
        QString name;
        platform::OleColor colour;
        QString near;
    } const cases[] = {
        {1, 2, above, kBlack, vb::CStr(1.25)},
        {2, 1, below, kRed, vb::CStr(-1.25)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        // Clicked where the chart draws the near channel's points: the far one's lie beyond its
        // axis.
        placeByClick(1, c.a, 2);
        placeByClick(2, c.b, 2);
        EXPECT_EQ(cell(3, 2).toStdString(), c.name.toStdString());
        EXPECT_EQ(sheet().foreColor(3, 2), c.colour);
        EXPECT_EQ(list.text(3, 3).toStdString(), c.name.toStdString()) << "value list";
        EXPECT_EQ(cell(3, 3).toStdString(), c.near.toStdString()) << "a difference within the range is a number";
        const QStringList lines = exportTo(S("far.txt"));
        ASSERT_EQ(lines.size(), 4);
        EXPECT_EQ(lines[2].split(u'\t').value(3).toStdString(), c.name.toStdString()) << "export";
        for (const QString& text : {cell(3, 2), list.text(3, 3)}) {
            EXPECT_FALSE(text.contains(S("INF"), Qt::CaseInsensitive)) << text.toStdString();
            EXPECT_FALSE(text.contains(S("nan"), Qt::CaseInsensitive)) << text.toStdString();
        }
    }
    // The deviation of the two is the largest double itself, with seventeen digits (fifteen or
    // sixteen would read as a number beyond every double).
    QString deviation = cell(7, 2);
    EXPECT_EQ(deviation.toStdString(), S("1.7976931348623157E+308").replace(u'.', platform::userLocale().decimalSeparator).toStdString());
    EXPECT_EQ(fixtures::statisticsFault({"1.7976931348623157E+308", "-1.7976931348623157E+308"}, {0, 0},
                                        fixtures::decimalOf(deviation.replace(platform::userLocale().decimalSeparator, S(".")))),
              "");
    if (!fixtures::picturesFolder().isEmpty()) {
        view->resize(1600, 240);
        QApplication::processEvents();
        fixtures::SessionLanguage::save(*view, S("marker_view_beyond_largest"));
    }
}

} // namespace

// A picture of the view with the statistics of the whole data and between the markers.
TEST_F(MarkerView, Pictures)
{
    if (fixtures::picturesFolder().isEmpty())
        GTEST_SKIP() << "PLOTWISE_SHOTS not set";
    fixtures::SessionLanguage session(env.program);
    load();
    placeByClick(1, 2);
    placeByClick(2, 6);
    view = openView();
    ASSERT_TRUE(view);
    press(8);
    view->resize(1100, 220);
    QApplication::processEvents();
    fixtures::SessionLanguage::save(*view, QStringLiteral("marker_view_statistics"));
}

// Pictures of the view beside its window for a look by eye: PLOTWISE_SHOTS=<folder> writes them.
TEST_F(MarkerView, PicturesAfterClicksOnTheChart)
{
    const QString folder = qEnvironmentVariable("PLOTWISE_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "PLOTWISE_SHOTS not set";
    load();
    view = openView();
    ASSERT_TRUE(view);
    view->widgets().CAl_1->trigger();
    placeByClick(1, 2);
    placeByClick(2, 7);
    QApplication::processEvents();
    EXPECT_TRUE(view->grab().save(QDir(folder).filePath(S("markerview_after_clicks.png"))));
    EXPECT_TRUE(window.grab().save(QDir(folder).filePath(S("trendwindow_markers.png"))));
}
