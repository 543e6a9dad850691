#pragma once
// Test data of a trend window: the data table and the per-window counts as a load leaves them.

#include "datafiles/TrendSlot.h"
#include "datafiles/WindowTables.h"
#include "datafiles/clsStorage.h"
#include "fixtures/FoundationFixtures.h"
#include "platform/locale/LocaleInfo.h"
#include "trendwindow/frmScrollTime.h"

#include <QString>
#include <algorithm>
#include <vector>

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
