#pragma once
// Test data of a trend window: the data table and the per-window counts as a load leaves them.

#include "datafiles/TrendSlot.h"
#include "datafiles/WindowTables.h"
#include "datafiles/clsStorage.h"
#include "workspace/WindowSlots.h"
#include "fixtures/FoundationFixtures.h"
#include "platform/locale/LocaleInfo.h"
#include "trendwindow/TrendWindowControls.h"
#include "trendwindow/frmScrollTime.h"

#include <QString>
#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

// Per channel the value texts of rows 1..n and, where given, the alarm texts; tags "CH1", "CH2"
// ... with unit "V".
inline void FillTrendData(frmScrollTime& window, const std::vector<std::vector<QString>>& columns,
                          const std::vector<std::vector<QString>>& alarms = {})
{
    const int16_t slot = window.slotNumber();
    clsStorage& t = window.spreadReadData();
    t.Initialize();
    const int rows = columns.empty() ? 0 : int(columns[0].size());
    t.setMaxRows(rows);
    t.setMaxCols(2 * int(columns.size()));
    for (size_t c = 0; c < columns.size(); ++c) {
        for (int p = 0; p < rows; ++p) {
            t.SetText(2 * int(c) + 2, p + 1, columns[c][size_t(p)]);
            if (c < alarms.size() && size_t(p) < alarms[c].size())
                t.SetText(2 * int(c) + 1, p + 1, alarms[c][size_t(p)]);
        }
    }
    Slot(slot).gDataCount = rows;
    Slot(slot).gChCount = int16_t(columns.size());
    Slot(slot).gDataChCount = int16_t(columns.size());
    Slot(slot).gScrollMax = int16_t(std::min(rows, 32767));
    Slot(slot).gShowPoints = rows;
    for (size_t c = 1; c <= columns.size(); ++c) {
        Slot(slot).gFileHeader[int(c)].setTag(QStringLiteral("CH%1").arg(c));
        Slot(slot).gFileHeader[int(c)].setUnit(QStringLiteral("V"));
    }
}

// What a trend window under test stands on: a program folder, the shared services, work folders,
// a message recorder and the neutral user locale. Declare it before the window.
struct TrendWindowServices {
    fixtures::ScopedProgramFolder program;
    fixtures::ServicesUnder services;
    fixtures::ScopedWorkFolders work;
    fixtures::MessageRecorder messages;
    platform::ScopedUserLocale locale{platform::LocaleInfo{}};
};

// A shown trend window in `slot` (the window slot's entry pointing at it) with two channels of
// eight samples, a second apart from 2024-03-05, and one alarm, its graph built and its
// commands enabled.
inline std::unique_ptr<frmScrollTime> ShownTrendWindow(int16_t slot)
{
    auto window = std::make_unique<frmScrollTime>(slot);
    Slot(slot).gScaleSetting = ScaleSetting{};
    Slot(slot).gInterval = 1000;
    Slot(slot).gStartTime = vb::Date(vb::DateSerial(2024, 3, 5).serial);
    Slot(slot).gAlarmSymbolOn = false;
    gTrendWin[size_t(slot - 1)] = window.get();
    window->resize(1100, 700);
    window->show();
    FillTrendData(*window, {{"1", "2", "3", "4", "5", "6", "7", "8"}, {"8", "7", "6", "5", "4", "3", "2", "1"}},
                  {{"0", "1000", "0", "0", "0", "0", "0", "0"}});
    window->fileSet().mFileCount = 1;
    window->fileSet().mFileNames = {QStringLiteral("a.csv")};
    EXPECT_TRUE(window->BuildTrendGraph());
    window->RefreshScaleMode();
    window->AlmStyleDefaultSet();
    TrendControlsEnable(*window);
    return window;
}
