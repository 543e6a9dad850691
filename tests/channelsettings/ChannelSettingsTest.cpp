// The channel settings dialog opened from a trend window's toolbar and used as a user would:
// ticks, list picks and typed cells in its grid, the scale-mode buttons, Preview, OK and Cancel.

#include "channelsettings/ChannelScaleCheck.h"
#include "channelsettings/frmRECSUB.h"
#include "datafiles/TrendSlot.h"
#include "datafiles/WindowTables.h"
#include "fixtures/SlotFixtures.h"
#include "foundation/Language.h"
#include "platform/chart/Chart.h"
#include "platform/grid/Grid.h"
#include "trendwindow/TrendWindowControls.h"
#include "trendwindow/ValueTexts.h"
#include "trendwindow/frmScrollTime.h"
#include "trendwindow/TrendWindowData.h"
#include "workspace/ShellDialog.h"
#include "app/OpenWindows.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using platform::chart::Axis;
using platform::chart::AxisId;
using platform::chart::Chart;
using platform::chart::ChartGroup;
using platform::chart::Series;
using platform::Grid;

namespace {

constexpr int16_t kSlot = 5;
constexpr int16_t kOtherSlot = 8;

// Six channels of eight points; channels 3 and 5 carry alarms.
const std::vector<std::vector<QString>> kColumns = {
    {"1", "2", "3", "4", "5", "6", "7", "8"},         {"10", "20", "30", "40", "50", "60", "70", "80"},
    {"5", "6", "7", "8", "9", "10", "11", "12"},      {"0", "0", "1", "1", "0", "0", "1", "1"},
    {"2", "2", "2", "2", "3", "3", "3", "3"},         {"-1", "-2", "-3", "-4", "-5", "-6", "-7", "-8"}};
const std::vector<std::vector<QString>> kAlarms = {
    {}, {}, {"0", "1200", "0", "0", "3", "0", "0", "0"}, {}, {"0", "0", "0", "12", "0", "0", "0", "0"}};

QPoint cellCenter(const Grid& g, int col, int row)
{
    return g.view()->visualRect(g.view()->model()->index(row - 1, col - 1)).center();
}

// The user's actions on the dialog's grid.
void pick(Grid& g, int col, int row, int index)
{
    g.showCell(col, row);
    QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, cellCenter(g, col, row));
    QApplication::processEvents();
    QComboBox* combo = g.view()->viewport()->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr) << col << "," << row;
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    combo->hidePopup();
    QApplication::processEvents();
}

void tick(Grid& g, int col, int row)
{
    g.showCell(col, row);
    QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, cellCenter(g, col, row));
    QApplication::processEvents();
}

void type(Grid& g, int col, int row, const QString& text)
{
    g.showCell(col, row);
    g.setActiveCell(col, row);
    g.view()->setFocus();
    if (text.isEmpty()) {
        QTest::keyClick(g.view(), Qt::Key_Delete);
        QApplication::processEvents();
        return;
    }
    QTest::keyClicks(g.view(), text.left(1));
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    if (editor != g.view())
        QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
}

void press(QPushButton& b)
{
    QTest::mouseClick(&b, Qt::LeftButton);
    QApplication::processEvents();
}

// Everything of a window that the dialog may change, to compare two windows or two moments.
struct ChartState {
    std::vector<std::vector<double>> series;
    std::vector<int> displayStates;
    std::vector<double> axes;
    std::vector<bool> axisFlags;
    std::vector<QString> valueList;
    std::vector<int> alarms;
    int barSeries = 0;
};

ChartState stateOf(frmScrollTime& window)
{
    ChartState s;
    Chart& trend = *window.widgets().Chart2D1[0];
    const ChartGroup group = trend.chartGroup();
    for (int i = 1; i <= group.seriesCount(); ++i) {
        std::vector<double> ys;
        const Series series = group.series(i);
        for (int p = 1; p <= series.pointCount(); ++p)
            ys.push_back(series.y(p));
        s.series.push_back(ys);
        s.displayStates.push_back(series.displayState());
    }
    for (AxisId id : {AxisId::Y, AxisId::Y2}) {
        const Axis a = trend.axis(id);
        s.axes.insert(s.axes.end(), {a.min(), a.max()});
        s.axisFlags.insert(s.axisFlags.end(), {a.isShown(), a.isLogarithmic(), a.isMinAutomatic(), a.isMaxAutomatic()});
    }
    const Grid& list = *window.widgets().vaSpread2;
    for (int r = 0; r <= list.maxRows(); ++r) {
        for (int c = 0; c <= list.maxCols(); ++c)
            s.valueList.push_back(list.text(c, r) + (list.isRowHidden(r) ? "|hidden" : ""));
    }
    const AlarmMatrix& m = window.alarmMatrix();
    for (int ch = 1; ch <= m.Channels(); ++ch) {
        for (int p = 1; p <= Slot(window.slotNumber()).gDataCount; ++p) {
            for (int k = 1; k <= 4; ++k)
                s.alarms.push_back(m.At(ch, p, k));
        }
    }
    s.barSeries = window.widgets().Chart2D1[1]->chartGroup().seriesCount();
    return s;
}

void expectSameState(const ChartState& a, const ChartState& b)
{
    EXPECT_EQ(a.series, b.series);
    EXPECT_EQ(a.displayStates, b.displayStates);
    EXPECT_EQ(a.axes, b.axes);
    EXPECT_EQ(a.axisFlags, b.axisFlags);
    EXPECT_EQ(a.valueList, b.valueList);
    EXPECT_EQ(a.alarms, b.alarms);
    EXPECT_EQ(a.barSeries, b.barSeries);
}

// The channel settings fields of a slot, as one comparable text per channel.
QStringList settingsOf(int16_t slot)
{
    QStringList out;
    const TrendSlot& s = Slot(slot);
    out << QStringLiteral("count %1 multi %2 mode %3 axes %4 %5")
               .arg(s.gChCount)
               .arg(s.gMultiScale)
               .arg(s.gScaleSetting.ScaleMode)
               .arg(s.gYAxisCh[0])
               .arg(s.gYAxisCh[1]);
    for (int c = 1; c <= datafiles::kChannelEntries; ++c) {
        const datafiles::ChannelSettingEntry& e = s.gChannelTable[c];
        const datafiles::FileHeaderEntry& h = s.gFileHeader[c];
        out << QStringLiteral("%1 %2 %3 %4 %5 [%6] [%7] %8 %9 |%10|%11|%12 [%13] [%14] %15")
                   .arg(c)
                   .arg(e.Shown)
                   .arg(e.SourceCh)
                   .arg(e.Operation)
                   .arg(e.SecondCh)
                   .arg(e.ScaleLow, e.ScaleHigh)
                   .arg(e.Decimals)
                   .arg(e.FormatKind)
                   .arg(h.Tag, h.Unit)
                   .arg(h.FormatKind)
                   .arg(s.gScaleSetting.MultiLow[size_t(c)], s.gScaleSetting.MultiHigh[size_t(c)])
                   .arg(s.gScaleSetting.MultiDecimals[size_t(c)]) +
                   QStringLiteral(" %1").arg(e.Constant);
    }
    return out;
}

class ChannelSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.program.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(600));
        TrMdiForm::unload();
        window = openWindow(kSlot);
    }
    void TearDown() override
    {
        ShellDialog::setModalHook({});
        other.reset();
        window.reset();
        gTrendWin[kSlot - 1] = nullptr;
        gTrendWin[kOtherSlot - 1] = nullptr;
        fixtures::ResetAllSlots();
    }

    std::unique_ptr<frmScrollTime> openWindow(int16_t slot)
    {
        auto w = std::make_unique<frmScrollTime>(slot);
        Slot(slot).gScaleSetting = ScaleSetting{};
        Slot(slot).gInterval = 1000;
        Slot(slot).gStartTime = vb::Date(vb::DateSerial(2024, 3, 5).serial);
        gTrendWin[size_t(slot - 1)] = w.get();
        w->resize(1100, 700);
        w->show();
        FillTrendData(*w, kColumns, kAlarms);
        for (int c = 1; c <= 6; ++c) {
            Slot(slot).gChannelTable[c].ScaleLow = QStringLiteral("-100");
            Slot(slot).gChannelTable[c].ScaleHigh = QStringLiteral("100");
        }
        w->fileSet().mFileCount = 1;
        w->fileSet().mFileNames = {QStringLiteral("a.csv")};
        EXPECT_TRUE(w->BuildTrendGraph());
        w->RefreshScaleMode();
        w->AlmStyleDefaultSet();
        w->DataListBuild();
        TrendControlsEnable(*w);
        w->Form_Resize();
        QApplication::processEvents();
        return w;
    }

    // Opens the dialog with the window's toolbar button and lets `use` work it; the dialog is
    // closed by its frame when `use` leaves it open.
    void openDialog(const std::function<void(frmRECSUB&)>& use)
    {
        bool opened = false;
        ShellDialog::setModalHook([&](ShellDialog& d) {
            auto* dialog = dynamic_cast<frmRECSUB*>(&d);
            ASSERT_NE(dialog, nullptr);
            opened = true;
            dialog->show();
            QApplication::processEvents();
            use(*dialog);
            if (!dialog->unloaded())
                dialog->close();
        });
        window->ToolbarButton(1, 4)->trigger();
        EXPECT_TRUE(opened);
        ShellDialog::setModalHook({});
    }
    std::vector<double> series(int s)
    {
        const Series ser = window->widgets().Chart2D1[0]->chartGroup().series(s);
        std::vector<double> ys;
        for (int p = 1; p <= ser.pointCount(); ++p)
            ys.push_back(ser.y(p));
        return ys;
    }
    std::vector<double> column(int c, const std::function<double(double)>& f = [](double v) { return v; })
    {
        std::vector<double> ys;
        for (const QString& t : kColumns[size_t(c - 1)])
            ys.push_back(f(t.toDouble()));
        return ys;
    }

    TrendWindowServices env;
    std::unique_ptr<frmScrollTime> window;
    std::unique_ptr<frmScrollTime> other;
};

TEST_F(ChannelSettings, OpensFromTheToolbarAndThePopupWithAGridOfTheWindowsChannels)
{
    ASSERT_TRUE(window->ToolbarButton(1, 4)->isEnabled());
    ASSERT_TRUE(window->widgets().topmenu[3]->isEnabled());
    int rows = 0;
    openDialog([&](frmRECSUB& d) {
        rows = d.grid().maxRows();
        EXPECT_EQ(d.windowTitle(), GetLangText(236));
        EXPECT_EQ(d.grid().text(frmRECSUB::ColSource, 0), QStringLiteral("A\r\n") + GetLangText(139));
        EXPECT_EQ(d.grid().text(frmRECSUB::ColSource, 3), QStringLiteral("No3"));
        EXPECT_EQ(d.grid().text(frmRECSUB::ColTag, 2), QStringLiteral("CH2"));
        EXPECT_EQ(d.grid().checkValue(frmRECSUB::ColShown, 6), 1);
        EXPECT_EQ(d.grid().comboIndex(frmRECSUB::ColSource, 7), 0);
        EXPECT_TRUE(d.grid().isLocked(frmRECSUB::ColLow, 1)) << "one Y axis: no scale cells";
        EXPECT_EQ(d.formulaText(), QStringLiteral("C = A - B"));
    });
    EXPECT_EQ(rows, 128);
    EXPECT_EQ(window->widgets().Label1->text(), QString()) << "closed without OK";

    // The popup item runs the same command.
    bool opened = false;
    ShellDialog::setModalHook([&](ShellDialog&) { opened = true; });
    window->widgets().topmenu[3]->trigger();
    EXPECT_TRUE(opened);
}

TEST_F(ChannelSettings, TheGridHasARowForEveryChannelOfAWideWindow)
{
    // A window of 200 channels gets 200 rows, one of more than 372 the 372 the tables hold.
    std::vector<std::vector<QString>> wide(200, std::vector<QString>{"1", "2"});
    FillTrendData(*window, wide);
    for (const int channels : {200, 380}) {
        SCOPED_TRACE(channels);
        Slot(kSlot).gDataChCount = int16_t(channels);
        int rows = 0;
        openDialog([&](frmRECSUB& d) { rows = d.grid().maxRows(); });
        EXPECT_EQ(rows, std::min(channels, 372));
    }
}

TEST_F(ChannelSettings, HideAndComputeChannelsFollowOnPreviewAndOk)
{
    openDialog([&](frmRECSUB& d) {
        Grid& g = d.grid();
        tick(g, frmRECSUB::ColShown, 2);                  // hide channel 2
        pick(g, frmRECSUB::ColSecond, 3, 5);              // 3 - 5
        EXPECT_TRUE(g.isLocked(frmRECSUB::ColConstant, 3));
        pick(g, frmRECSUB::ColSource, 4, 3);              // row 4: 3 + 2.5
        pick(g, frmRECSUB::ColOperation, 4, 1);
        type(g, frmRECSUB::ColConstant, 4, QStringLiteral("2.5"));
        EXPECT_EQ(d.formulaText(), QStringLiteral("No4 = No3 + 2.5"));
        EXPECT_EQ(g.foreColor(frmRECSUB::ColConstant, 4), platform::RGB(0, 0, 255));
        press(d.previewButton());
        EXPECT_FALSE(d.unloaded());
        EXPECT_EQ(series(2), std::vector<double>(8, kNoValue));
        EXPECT_EQ(series(4), column(3, [](double v) { return v + 2.5; }));
        press(d.okButton());
        EXPECT_TRUE(d.unloaded());
    });
    EXPECT_EQ(window->widgets().Label1->text(), QStringLiteral("CHSET"));
    std::vector<double> diff;
    for (int p = 0; p < 8; ++p)
        diff.push_back(kColumns[2][size_t(p)].toDouble() - kColumns[4][size_t(p)].toDouble());
    EXPECT_EQ(series(3), diff);
    EXPECT_EQ(series(4), column(3, [](double v) { return v + 2.5; }));
    EXPECT_EQ(series(2), std::vector<double>(8, kNoValue));
    EXPECT_EQ(Slot(kSlot).gChannelTable[3].SecondCh, 5);
    EXPECT_EQ(Slot(kSlot).gChannelTable[4].Operation, 1);
    EXPECT_EQ(Slot(kSlot).gChannelTable[4].Constant, 2.5);
    EXPECT_EQ(Slot(kSlot).gChannelTable[2].Shown, 0);
    // Series 4 plots channel 3 and shows its alarms.
    EXPECT_EQ(window->alarmMatrix().At(4, 2, 1), 1);
    EXPECT_EQ(window->alarmMatrix().At(4, 2, 2), 2);
    EXPECT_EQ(window->alarmMatrix().At(4, 5, 1), 3);
    EXPECT_EQ(window->alarmMatrix().At(5, 4, 2), 2);
}

TEST_F(ChannelSettings, MultiScaleWithNewScaleEndsAndDecimals)
{
    openDialog([&](frmRECSUB& d) {
        Grid& g = d.grid();
        press(d.modeButton(2));
        EXPECT_TRUE(d.perChannelScale());
        EXPECT_FALSE(g.isLocked(frmRECSUB::ColLow, 1));
        EXPECT_TRUE(g.isLocked(frmRECSUB::ColLow, 7)) << "no source channel";
        type(g, frmRECSUB::ColDecimals, 1, QStringLiteral("1"));
        type(g, frmRECSUB::ColLow, 1, QStringLiteral("0"));
        type(g, frmRECSUB::ColHigh, 1, QStringLiteral("50"));
        EXPECT_EQ(g.text(frmRECSUB::ColHigh, 1), QStringLiteral("50.0"));
        // An emptied scale end takes the upper bound.
        type(g, frmRECSUB::ColHigh, 2, QString());
        EXPECT_EQ(g.text(frmRECSUB::ColHigh, 2), QStringLiteral("300000"));
        type(g, frmRECSUB::ColHigh, 2, QStringLiteral("100"));
        press(d.okButton());
        EXPECT_TRUE(d.unloaded());
    });
    EXPECT_EQ(Slot(kSlot).gScaleSetting.ScaleMode, 2);
    EXPECT_NE(Slot(kSlot).gMultiScale, 0);
    EXPECT_EQ(Slot(kSlot).gChannelTable[1].ScaleLow, QStringLiteral("0.0"));
    EXPECT_EQ(Slot(kSlot).gChannelTable[1].ScaleHigh, QStringLiteral("50.0"));
    EXPECT_EQ(Slot(kSlot).gChannelTable[1].Decimals, 1);
    EXPECT_EQ(Slot(kSlot).gScaleSetting.Entries[0].High, QStringLiteral("50.0"));
    EXPECT_EQ(series(1), column(1, [](double v) { return PercentThroughTexts(v, 0, 50); }));
    const Axis y = window->widgets().Chart2D1[0]->axis(AxisId::Y);
    EXPECT_EQ(y.min(), 0);
    EXPECT_EQ(y.max(), 100);
}

TEST_F(ChannelSettings, YAndY2AxesAndBackToOneAxis)
{
    openDialog([&](frmRECSUB& d) {
        press(d.modeButton(1));
        press(d.okButton());
    });
    EXPECT_EQ(window->widgets().Label1->text(), QStringLiteral("CHSET"));
    EXPECT_EQ(Slot(kSlot).gScaleSetting.ScaleMode, 1);
    EXPECT_TRUE(window->widgets().Chart2D1[0]->axis(AxisId::Y2).isShown());
    EXPECT_EQ(series(2), column(2, [](double v) { return PercentThroughTexts(v, -100, 100); }));

    openDialog([&](frmRECSUB& d) {
        EXPECT_TRUE(d.perChannelScale()) << "opens in the window's mode";
        press(d.modeButton(0));
        press(d.okButton());
    });
    EXPECT_EQ(Slot(kSlot).gScaleSetting.ScaleMode, 0);
    EXPECT_EQ(Slot(kSlot).gMultiScale, 0);
    EXPECT_FALSE(window->widgets().Chart2D1[0]->axis(AxisId::Y2).isShown());
    EXPECT_EQ(series(2), column(2));
}

TEST_F(ChannelSettings, CancelOrTheFrameAfterPreviewRestoresTheWindowExactly)
{
    for (const bool byFrame : {false, true}) {
        SCOPED_TRACE(byFrame);
        const ChartState before = stateOf(*window);
        const QStringList settings = settingsOf(kSlot);
        openDialog([&](frmRECSUB& d) {
            Grid& g = d.grid();
            press(d.modeButton(1));
            tick(g, frmRECSUB::ColShown, 1);
            pick(g, frmRECSUB::ColSecond, 3, 5);
            // A new row on per-channel scales takes the scale of its source row.
            pick(g, frmRECSUB::ColSource, 8, 2);
            EXPECT_EQ(g.text(frmRECSUB::ColHigh, 8), QStringLiteral("100"));
            tick(g, frmRECSUB::ColShown, 8);
            type(g, frmRECSUB::ColTag, 2, QStringLiteral("Flow"));
            type(g, frmRECSUB::ColHigh, 2, QStringLiteral("500"));
            press(d.previewButton());
            EXPECT_EQ(Slot(kSlot).gChCount, 8);
            EXPECT_NE(series(2), column(2));
            if (byFrame)
                d.close();
            else
                press(d.cancelButton());
            EXPECT_TRUE(d.unloaded());
        });
        EXPECT_EQ(window->widgets().Label1->text(), QString());
        EXPECT_EQ(settingsOf(kSlot), settings);
        expectSameState(stateOf(*window), before);
    }
}

TEST_F(ChannelSettings, AfterOkTheWindowIsWhatAFreshBuildOfTheSameSettingsGives)
{
    openDialog([&](frmRECSUB& d) {
        Grid& g = d.grid();
        press(d.modeButton(1));
        tick(g, frmRECSUB::ColShown, 2);
        pick(g, frmRECSUB::ColSecond, 3, 5);
        pick(g, frmRECSUB::ColSource, 9, 5);
        tick(g, frmRECSUB::ColShown, 9);
        pick(g, frmRECSUB::ColSource, 1, 3);
        type(g, frmRECSUB::ColTag, 9, QStringLiteral("Copy5"));
        press(d.previewButton());
        press(d.okButton());
    });
    ASSERT_EQ(Slot(kSlot).gChCount, 9);
    EXPECT_TRUE(env.messages.shown().empty());

    other = openWindow(kOtherSlot);
    TrendSlot& fresh = Slot(kOtherSlot);
    const TrendSlot& edited = Slot(kSlot);
    fresh.gChannelTable = edited.gChannelTable;
    fresh.gFileHeader = edited.gFileHeader;
    fresh.gScaleSetting = edited.gScaleSetting;
    fresh.gMultiScale = edited.gMultiScale;
    fresh.gChCount = edited.gChCount;
    other->applyChannelSettings(true);
    expectSameState(stateOf(*window), stateOf(*other));
    EXPECT_EQ(window->alarmMatrix().At(1, 2, 1), 1) << "series 1 plots channel 3";
    EXPECT_EQ(window->alarmMatrix().At(9, 4, 2), 2) << "series 9 plots channel 5";
    EXPECT_EQ(window->widgets().vaSpread2->text(0, 11), QStringLiteral("Copy5")) << "row 9 has no unit";
}

// The check at OK in per-channel scale mode, by row; channel 4 holds exponent texts with one
// decimal.
TEST_F(ChannelSettings, OkChecksTheScalesOfEveryRowWithASource)
{
    struct Case {
        int row;
        QString low, high;
        int textNo; // 0 passes
    };
    const Case cases[] = {
        {5, "10", "10", 567},          {2, "20", "10", 567},           {4, "5.5E+03", "9.5E+03", 0},
        {4, "9.95E+03", "9.9E+04", 557}, {4, "5.5e+03", "9.5E+03", 557}, {4, "5.5E3", "9.5E+03", 557},
        {4, "5.5E+16", "9.5E+03", 557},  {4, "5.5E-15", "-9.9E+00", 567}, {4, "1.0E+02", "2.0E+01", 567},
        {4, "abc", "9.5E+03", 557},      {4, "-9.9E+00", "9.9E+00", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.low + " " + c.high).toStdString());
        Slot(kSlot).gChannelTable[4].FormatKind = 1;
        Slot(kSlot).gChannelTable[4].Decimals = 1;
        Slot(kSlot).gChannelTable[4].ScaleLow = QStringLiteral("1.0E+00");
        Slot(kSlot).gChannelTable[4].ScaleHigh = QStringLiteral("9.0E+00");
        const size_t shown = env.messages.shown().size();
        const int16_t multi = Slot(kSlot).gMultiScale;
        bool stayedOpen = false;
        openDialog([&](frmRECSUB& d) {
            EXPECT_FALSE(d.modeButton(2).isEnabled()) << "an exponent channel refuses the multi-scale";
            press(d.modeButton(1));
            type(d.grid(), frmRECSUB::ColLow, c.row, c.low);
            type(d.grid(), frmRECSUB::ColHigh, c.row, c.high);
            press(d.okButton());
            stayedOpen = !d.unloaded();
        });
        EXPECT_EQ(stayedOpen, c.textNo != 0);
        if (c.textNo == 0) {
            EXPECT_EQ(env.messages.shown().size(), shown);
            EXPECT_EQ(Slot(kSlot).gChannelTable[4].ScaleLow, c.low);
            continue;
        }
        ASSERT_EQ(env.messages.shown().size(), shown + 1);
        EXPECT_EQ(env.messages.shown().back().text, QStringLiteral("No%1\n").arg(c.row) + GetLangText(c.textNo)) << "the box shows CR LF as one break";
        EXPECT_EQ(env.messages.shown().back().icon, 2);
        EXPECT_EQ(Slot(kSlot).gMultiScale, multi) << "the window keeps its mode";
    }
}

TEST_F(ChannelSettings, OneAxisModeChecksNoScaleAndABadConstantKeepsOkOff)
{
    openDialog([&](frmRECSUB& d) {
        Grid& g = d.grid();
        type(g, frmRECSUB::ColConstant, 2, QStringLiteral("abc"));
        ASSERT_EQ(env.messages.shown().size(), 1u);
        EXPECT_EQ(env.messages.shown().back().text, GetLangText(557));
        EXPECT_EQ(g.text(frmRECSUB::ColConstant, 2), QStringLiteral("0"));
        EXPECT_FALSE(d.okButton().isEnabled());
        type(g, frmRECSUB::ColConstant, 2, QStringLiteral("1"));
        EXPECT_TRUE(d.okButton().isEnabled());
        press(d.okButton());
        EXPECT_TRUE(d.unloaded());
    });
    EXPECT_EQ(series(2), column(2, [](double v) { return v - 1; }));
}

TEST(ChannelScaleCheck, ExponentTexts)
{
    using channelsettings::IsExponentText;
    const struct {
        const char* text;
        int decimals;
        bool valid;
    } cases[] = {{"5.5E+03", 1, true},   {"9.95E+03", 1, false}, {"5.5e+03", 1, false}, {"5.5E3", 1, false},
                 {"5.5E+16", 1, false},  {"5.5E-15", 1, true},   {"-9.9E+00", 1, true},  {"9E+00", 0, true},
                 {"9.99E+01", 2, true},  {"1.0E+02", 3, false},  {"12", 1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsExponentText(QString::fromLatin1(c.text), c.decimals), c.valid) << c.text << " " << c.decimals;
}

} // namespace
