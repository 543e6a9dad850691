/*
 * Fills a window's channel settings, from grid rows or from the slot's channel count, and
 * separately clears the state of a window without a graph. Both functions check the window number
 * before touching the slot. A reset reads gChCount, so that count must be set first.
 */
#include "trendwindow/ChannelTableFill.h"
#include "datafiles/TrendSlot.h"

#include "datafiles/WindowTables.h"
#include "platform/vbrt/Vbrt.h"

void ChannelTableSet(int16_t n, bool copy, const std::vector<ChannelGridRow>& rows)
{
    datafiles::CheckIndex(n, 1, datafiles::kWindowSlots);
    datafiles::ChannelSetting& table = Slot(n).gChannelTable;
    if (copy) {
        // Rows 1..372 only: a grid with more rows is refused before anything is written.
        datafiles::CheckIndex(int64_t(rows.size()), 0, datafiles::kChannelEntries);
        for (size_t i = 0; i < rows.size(); ++i) {
            const ChannelGridRow& row = rows[i];
            // Row index 0 goes to entry 1; with 10 rows, entries 0 and 11 to 372 keep their
            // earlier settings.
            datafiles::ChannelSettingEntry& e = table[int64_t(i) + 1];
            e.Shown = vb::CLng(row.shown);
            e.SourceCh = row.sourceCh;
            e.Operation = row.operation;
            e.SecondCh = row.secondCh;
            e.Constant = vb::TypedNumber(row.constant).value_or(0.0);
            if (row.low && row.high && row.decimals) {
                // Converted before the assignments, so a conversion that raises an error leaves
                // the old scale ends and decimals together.
                const int16_t decimals = vb::CInt(*row.decimals);
                e.ScaleLow = *row.low;
                e.ScaleHigh = *row.high;
                e.Decimals = decimals;
            }
        }
        return;
    }
    for (int c = 0; c <= datafiles::kChannelEntries; ++c) {
        datafiles::ChannelSettingEntry& e = table[c];
        e.Shown = 0;
        e.SourceCh = 0;
        e.Operation = 0;
        e.SecondCh = 0;
        e.Constant = 0.0;
    }
    const int16_t count = Slot(n).gChCount;
    // A count of 3 shows channels 1 to 3 and leaves 4 to 372 hidden; a larger count stops at the
    // table's end.
    for (int16_t c = 1; c <= count && c <= datafiles::kChannelEntries; ++c) {
        table[c].SourceCh = c;
        table[c].Shown = 1;
    }
}

void GraphInitState(int16_t n)
{
    datafiles::CheckIndex(n, 1, datafiles::kWindowSlots);
    Slot(n).gPenData.PenRecordCount = 0;
    Slot(n).gSidePanelPos = 0;
    Slot(n).gAlarmSymbolOn = false;
    Slot(n).gMarkerIndex = {0, 0};
}
