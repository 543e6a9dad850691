#pragma once
// Procedures of the trend graph that the build calls: alarm symbols, multi-scale columns,
// marker texts, bar graph. The alarm symbols and the bar graph do the part the build relies on.

#include "datafiles/BackupRecords.h"

#include <cstdint>

class frmScrollTime;

// Clears the alarm symbols of window n's trend chart; draws none yet.
void AlarmSymbolDraw(int16_t n, int16_t mode);
// Puts the message label pairs of the window's trend chart back to their heights on axis Y.
void MarkerTextRelocate(frmScrollTime& window);
// The multi-scale columns beside the plot; isHorizontal is the trend chart's orientation flag
// (true in the vertical display form, where X runs vertically).
void MultiScaleDisp(frmScrollTime& window, bool isHorizontal);
// Takes a multi-scale backup record into the window's scale settings.
void ScaleTextSeparatorFix(frmScrollTime& window, MultiScaleBakRecord& record);
