#pragma once
// Alarm symbols of the trend chart.

#include <QString>
#include <cstdint>
#include <functional>

class AlarmMatrix;
class TrendWindowApi;

// The alarmed samples of the window that get a symbol (visible channels, holes skipped; the
// current page in the circular display).
int64_t AlarmPointCount(TrendWindowApi& window);
// Clears the alarm symbols of the window's trend chart and, while its alarm symbols are on, draws
// them again; progress goes to the slot's progress window (mode 0) or to the bar of the settings
// dialog of modes 1..3 when it is open.
void AlarmSymbolDraw(TrendWindowApi& window, int16_t mode);
// The same with the progress, in percent (0..100), told to `progress` (the caller's own bar)
// instead of a progress window; without one, as mode 0.
void AlarmSymbolDraw(TrendWindowApi& window, const std::function<void(int)>& progress);
// The alarm levels of channel s at sample p (from 1) as tip lines: for every level with an alarm,
// a line break, the alarm text, the level and the alarm's kind ("" when none is on).
QString AlarmLevelLines(const AlarmMatrix& matrix, int32_t s, int32_t p);
