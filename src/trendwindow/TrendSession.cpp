// The session of one trend window: its state, its commands and the signals its views observe.

#include "trendwindow/TrendSession.h"

#include "datafiles/clsStorage.h"
#include "trendwindow/ChannelValues.h"

#include <algorithm>

// Marker and slot state is looked up by slot number on each call, while the data table is owned
// here and made on demand, so const readers handle its absence.
TrendSession::TrendSession(int16_t slotNumber, TrendSessionDrawing& drawing) : mSlot(slotNumber), mDrawing(drawing) {}

TrendSession::~TrendSession() = default;

clsStorage& TrendSession::dataTable()
{
    if (!mData)
        mData = std::make_unique<clsStorage>();
    return *mData;
}

double TrendSession::sampleValue(int c, int32_t p) const
{
    // The smaller of gChCount and kChannelEntries limits c; with gChCount 0 every channel gives
    // kNone.
    if (!mData || c < 1 || c > std::min<int>(slot().gChCount, datafiles::kChannelEntries) || p < 1 || p > slot().gDataCount)
        return ChannelValues::kNone;
    return ChannelValueAt(*mData, slot().gChannelTable[c], p);
}

void TrendSession::releaseDataTable()
{
    // References from dataTable() dangle after this; its next call makes a new table.
    mData.reset();
}

int32_t TrendSession::markerIndex(int16_t kind) const
{
    if (kind < 1 || kind > 2)
        return 0;
    // Kind 1 reads entry 0, kind 2 entry 1.
    return slot().gMarkerIndex[size_t(kind - 1)];
}

void TrendSession::showMarkerValues(int16_t kind)
{
    if (kind >= 1 && kind <= 2)
        mDrawing.drawMarkerValues(kind, markerIndex(kind));
}
