#pragma once
// Procedures of the trend graph that the build and the series fill call: alarm symbols, and the
// scale texts of a multi-scale record (until the display style is in place, they stay as read).

#include "datafiles/BackupRecords.h"

#include <cstdint>

class frmScrollTime;

// The alarmed samples of window n that get a symbol (visible channels, holes skipped; the
// current page in the circular display).
int64_t AlarmPointCount(int16_t n);
// Clears the alarm symbols of window n's trend chart and, while its alarm symbols are on, draws
// them again; progress goes to the slot's progress window (mode 0) or to the bar of the settings
// dialog of modes 1..3 when it is open.
void AlarmSymbolDraw(int16_t n, int16_t mode);
// Scale texts of a multi-scale record written under another decimal separator.
void ScaleTextSeparatorFix(frmScrollTime& window, MultiScaleBakRecord& record);
