#pragma once
// The trend window's loader of binary recorder files: the window's file set (several files
// placed on one time axis) into its data table, channel tables, comment table, pen strokes and
// file properties, then has the trend graph built.

#include "datafiles/ChannelSetup.h"
#include "datafiles/QvSeriesFile.h"

#include <QString>

#include <cstdint>
#include <functional>

class frmScrollTime;

// The most channel-points (channels x samples) a window takes.
int64_t MaximumWindowPoints();
// Lets the event loop run once; true when Cancel was pressed in the slot's progress window and
// the user confirmed it.
bool LoadCancelConfirmed(int16_t slot);
// The default pen colour maps of the recorder families.
datafiles::PenColorMaps DefaultPenColorMaps();

// How a load ended.
enum class LoadResult { Loaded, Cancelled, Refused, NotMine };
