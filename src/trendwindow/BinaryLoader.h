#pragma once
// The trend window's loader of binary recorder files: the window's file set (several files
// placed on one time axis) into its data table, channel tables, comment table, pen strokes and
// file properties, then has the trend graph built.

#include "datafiles/QvSeriesFile.h"

#include <QString>

#include <cstdint>
#include <functional>

class frmScrollTime;

// How a binary load ended.
enum class LoadResult { Loaded, Cancelled, Refused, NotMine };
