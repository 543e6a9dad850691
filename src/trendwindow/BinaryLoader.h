#pragma once
// The trend window's loader of binary recorder files: the window's file set (several files
// placed on one time axis) into its data table, channel tables, comment table, pen strokes and
// file properties, then has the trend graph built.

#include "datafiles/ChannelSetup.h"
#include "datafiles/QvSeriesFile.h"

#include <QString>
#include <QStringList>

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

// How a load ended: Loaded; Cancelled by the user (a confirmed Cancel, a No to a question);
// Refused, the user told why; NotMine, nothing was read and nothing said (no files were given).
enum class LoadResult { Loaded, Cancelled, Refused, NotMine };
// The language text of the refusal of a load that ended without loading and whose step gave no
// cause: the files are named under it.
constexpr int32_t kTextDataNotOpened = 826;
// Refuses a set of data files led by an analysis archive (an archive opens alone), naming the
// files: Refused.
LoadResult RefuseArchiveAmongDataFiles(const QStringList& files);
