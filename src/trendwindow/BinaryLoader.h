#pragma once
// The trend window's loader of binary recorder files: the window's file set (several files
// placed on one time axis) into its data table, channel tables, comment table, pen strokes and
// file properties. The graph is built afterwards through gBuildTrendGraph.

#include "datafiles/QvSeriesFile.h"

#include <QString>

#include <cstdint>
#include <functional>

class frmScrollTime;

// Builds the trend graph of a window whose data were just loaded; false when it cannot (the
// load then resets the window). Empty until the graph construction is in place: the load ends
// with the tables filled.
inline std::function<bool(frmScrollTime&)> gBuildTrendGraph;

// How a binary load ended.
enum class LoadResult { Loaded, Cancelled, Refused, NotMine };
