#pragma once
// A trend window of six channels with the settings dialogs opened from it as a user opens them,
// and the user's actions on their grids: ticks, list picks, typed cells and button presses.

#include "channelsettings/ChannelScaleCheck.h"
#include "channelsettings/frmMultiScaleSet.h"
#include "channelsettings/frmRECSUB.h"
#include "datafiles/TrendSlot.h"
#include "datafiles/WindowTables.h"
#include "fixtures/ButtonClicks.h"
#include "fixtures/GridActions.h"
#include "fixtures/ScopedHook.h"
#include "fixtures/SlotFixtures.h"
#include "foundation/Language.h"
#include "platform/chart/Chart.h"
#include "platform/grid/Grid.h"
#include "platform/shell/Shell.h"
#include "trendwindow/TrendWindowControls.h"
#include "trendwindow/ValueTexts.h"
#include "trendwindow/frmScrollTime.h"
#include "trendwindow/TrendWindowData.h"
#include "workspace/ShellDialog.h"
#include "app/OpenWindows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <type_traits>

using platform::chart::Axis;
using platform::chart::AxisId;
using platform::chart::Chart;
using platform::chart::ChartGroup;
using platform::chart::Series;
using platform::Grid;

namespace channelsettings_test {

constexpr int16_t kSlot = 5;
constexpr int16_t kOtherSlot = 8;

// Six channels of eight points; channels 3 and 5 carry alarms.
const std::vector<std::vector<QString>> kColumns = {
    {"1", "2", "3", "4", "5", "6", "7", "8"},         {"10", "20", "30", "40", "50", "60", "70", "80"},
    {"5", "6", "7", "8", "9", "10", "11", "12"},      {"0", "0", "1", "1", "0", "0", "1", "1"},
    {"2", "2", "2", "2", "3", "3", "3", "3"},         {"-1", "-2", "-3", "-4", "-5", "-6", "-7", "-8"}};
const std::vector<std::vector<QString>> kAlarms = {
    {}, {}, {"0", "1200", "0", "0", "3", "0", "0", "0"}, {}, {"0", "0", "0", "12", "0", "0", "0", "0"}};

// The user's actions on the dialogs' grids.
using fixtures::clickCell;
using fixtures::pickEntry;
using fixtures::typeInCell;

using fixtures::ClickButton;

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

inline ChartState stateOf(frmScrollTime& window)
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
    const AlarmMatrix& m = window.alarms();
    for (int ch = 1; ch <= m.Channels(); ++ch) {
        for (int p = 1; p <= Slot(window.slotNumber()).gDataCount; ++p) {
            for (int k = 1; k <= 4; ++k)
                s.alarms.push_back(m.At(ch, p, k));
        }
    }
    s.barSeries = window.widgets().Chart2D1[1]->chartGroup().seriesCount();
    return s;
}

inline void expectSameState(const ChartState& a, const ChartState& b)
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
inline QStringList settingsOf(int16_t slot)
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

    // A trend window of slot `slot` showing `columns` (values by channel) with `alarms`.
    std::unique_ptr<frmScrollTime> openWindow(int16_t slot, const std::vector<std::vector<QString>>& columns = kColumns,
                                              const std::vector<std::vector<QString>>& alarms = kAlarms)
    {
        auto w = std::make_unique<frmScrollTime>(slot);
        Slot(slot).gScaleSetting = ScaleSetting{};
        Slot(slot).gInterval = 1000;
        Slot(slot).gStartTime = vb::Date(vb::DateSerial(2024, 3, 5).serial);
        gTrendWin[size_t(slot - 1)] = w.get();
        w->resize(1100, 700);
        w->show();
        FillTrendData(*w, columns, alarms);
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
    // Opens dialog D through `open` (a toolbar button, a menu item, or the call another window
    // makes) and lets `use` work it; the frame closes it when `use` leaves it open. The range
    // dialog that the multi-scale button opens on the way is worked by `useRanges`.
    template <class D>
    void openWith(const std::function<void()>& open, const std::function<void(D&)>& use)
    {
        bool opened = false;
        fixtures::ScopedHook<&ShellDialog::setModalHook> modal([&](ShellDialog& d) {
            if (auto* ranges = dynamic_cast<frmMultiScaleSet*>(&d); ranges && !std::is_same_v<D, frmMultiScaleSet>) {
                ranges->show();
                QApplication::processEvents();
                useRanges(*ranges);
                return;
            }
            auto* dialog = dynamic_cast<D*>(&d);
            ASSERT_NE(dialog, nullptr);
            opened = true;
            dialog->show();
            QApplication::processEvents();
            use(*dialog);
            if (!dialog->unloaded())
                dialog->close();
        });
        open();
        modal.reset();
        EXPECT_TRUE(opened);
    }
    // The channel settings, from the window's toolbar button; returns what the dialog returned
    // when it closed (its outcome: "", "TAG" or "CHSET").
    QString openDialog(const std::function<void(frmRECSUB&)>& use)
    {
        QString outcome;
        openWith<frmRECSUB>([&] { window->ToolbarButton(1, 4)->trigger(); }, [&](frmRECSUB& d) {
            use(d);
            if (!d.unloaded())
                d.close();
            outcome = d.outcome();
        });
        return outcome;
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

    // What the user does in the range dialog of the multi-scale button: OK by default.
    std::function<void(frmMultiScaleSet&)> useRanges = [](frmMultiScaleSet& d) { ClickButton(d.okButton()); };
    TrendWindowServices env;
    std::unique_ptr<frmScrollTime> window;
    std::unique_ptr<frmScrollTime> other;
};

} // namespace channelsettings_test
