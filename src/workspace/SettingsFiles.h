#pragma once
// The two small settings files of the settings folder ("GName.ini": the ten group names,
// "DPASS.ini": the last data folder of the file selection, foundation/DataFolder.h) and three
// shared formatting routines.

#include "datafiles/SampleCodes.h"
#include "foundation/DataFolder.h"

#include <QString>
#include <cstdint>

// The largest "GName.ini" read: ten group names are far smaller. A larger file is damaged: it is
// not read, and is taken as the defaults (the ten default names are written over it).
constexpr qint64 kGroupNamesMostBytes = 64 * 1024;

void LoadGroupNames();
// mode 0 writes the default names; any other mode the current ones. A file that cannot be
// written is named to the user in a message, keeps its old content, and the result is false.
bool SaveGroupNames(int16_t mode);

// The display text of an alarm kind (0 none, 1 to 5 the kinds, anything else "ON").
QString AlarmKindText(int32_t kind);
// FormatDecimals and CountDecimals: the data files' own (datafiles/SampleCodes.h).
using datafiles::CountDecimals;
using datafiles::FormatDecimals;
