#pragma once
// The trend window's loader of binary recorder files: the window's file set (several files
// placed on one time axis) into its data table, channel tables, comment table, pen strokes and
// file properties. The graph is built afterwards through gBuildTrendGraph.

#include "datafiles/ChannelSetup.h"
#include "datafiles/QvSeriesFile.h"

#include <QString>

#include <cstdint>
#include <functional>

class frmScrollTime;

// Builds the trend graph of a window whose data were just loaded; false when it cannot (the
// load then resets the window). Empty until the graph construction is in place: the load ends
// with the tables filled.
inline std::function<bool(frmScrollTime&)> gBuildTrendGraph;

struct TrndBakRecord;

// Applies a window's saved display style after a load: the record read from the slot's style
// backup, or nullptr when the slot has none (the window keeps its default look; the legend is
// shown, black on white). Empty until the graph construction is in place.
inline std::function<void(frmScrollTime&, const TrndBakRecord*)> gApplyGraphStyle;

// The most channel-points (channels x samples) a window takes.
int64_t MaximumWindowPoints();
// Lets the event loop run once; true when Cancel was pressed in the slot's progress window and
// the user confirmed it.
bool LoadCancelConfirmed(int16_t slot);
// Ends a load whose data the window now holds: markers unplaced, progress at 100 and closed,
// controls enabled and unlocked, hourglass released, window laid out.
void LoadEndShown(frmScrollTime& window);
// The default pen colour maps of the QV series (QV and QVS).
datafiles::PenColorMaps QvPenColorMaps();

// How a load ended.
enum class LoadResult { Loaded, Cancelled, Refused, NotMine };
