#pragma once
// Alarm symbols of the trend chart.

#include <cstdint>

// The alarmed samples of window n that get a symbol (visible channels, holes skipped; the
// current page in the circular display).
int64_t AlarmPointCount(int16_t n);
// Clears the alarm symbols of window n's trend chart and, while its alarm symbols are on, draws
// them again; progress goes to the slot's progress window (mode 0) or to the bar of the settings
// dialog of modes 1..3 when it is open.
void AlarmSymbolDraw(int16_t n, int16_t mode);
