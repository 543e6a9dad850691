#pragma once
// A shown trend window in slot 7 with a time axis and a data count, for the tests of the trend
// chart's axes, zoom, scroll bars and labels. Everything it sets is put back afterwards.

#include "fixtures/SlotFixtures.h"
#include "datafiles/TrendSlot.h"
#include "app/OpenWindows.h"
#include "datafiles/WindowTables.h"
#include "fixtures/FoundationFixtures.h"
#include "foundation/Language.h"
#include "platform/chart/Chart.h"
#include "trendwindow/frmScrollTime.h"
#include "trendwindow/graph/ViewHooks.h"

#include <gtest/gtest.h>

#include <memory>

class TrendView : public ::testing::Test {
protected:
    static constexpr int16_t kSlot = 7;
    static constexpr size_t w = kSlot - 1;

    void SetUp() override
    {
        folder.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(600));
        savedSeparator = gDateSeparator;
        gDateSeparator = QStringLiteral("/");
        window = std::make_unique<frmScrollTime>(kSlot);
        window->resize(1200, 800);
        window->show();
        gTrendWin[w] = window.get();
        setAxis(at(2024, 1, 5, 12, 0, 0), 1000, 1000);
    }
    void TearDown() override
    {
        gTrendWin[w] = nullptr;
        window.reset();
        gDateSeparator = savedSeparator;
        gLangIndex = 1;
        fixtures::ResetAllSlots();
    }

    static vb::Date at(int y, int m, int d, int h, int n, int s)
    {
        return vb::Date(vb::DateSerial(y, m, d).serial + vb::TimeSerial(h, n, s).serial);
    }
    // The window's time axis: start, interval (ms) and point count; the scroll scale follows.
    void setAxis(vb::Date start, int32_t intervalMs, int32_t count)
    {
        Slot(kSlot).gStartTime = start;
        Slot(kSlot).gStartMsec = 0;
        Slot(kSlot).gInterval = intervalMs;
        Slot(kSlot).gDataCount = count;
        Slot(kSlot).gScrollMax = int16_t(std::min(count, 32767));
    }
    platform::chart::Chart& trend() { return *window->widgets().Chart2D1[0]; }
    platform::chart::Axis axis(platform::chart::AxisId id) { return trend().axis(id); }

    fixtures::ScopedProgramFolder folder;
    fixtures::ServicesUnder services{"en_US"};
    fixtures::ScopedWorkFolders work;
    QString savedSeparator;
    std::unique_ptr<frmScrollTime> window;
};
