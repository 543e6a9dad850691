#pragma once
// Procedures of the trend graph that the build calls and whose full behaviour comes with the
// overlays of the trend window: alarm symbols, multi-scale columns, marker texts.
// Until then each does the part the build relies on.

#include "datafiles/BackupRecords.h"

#include <cstdint>

class frmScrollTime;

// Clears the alarm symbols of window n's trend chart; draws none yet.
void AlarmSymbolDraw(int16_t n, int16_t mode);
// Keeps the "MarkerText" labels of the current window inside the plot area.
void MarkerTextRelocate();
// The multi-scale columns beside the plot.
void MultiScaleDisp(frmScrollTime& window, bool isHorizontal);
// Scale texts of a multi-scale record written under another decimal separator.
void ScaleTextSeparatorFix(frmScrollTime& window, MultiScaleBakRecord& record);
