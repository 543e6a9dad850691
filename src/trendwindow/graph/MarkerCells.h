#pragma once
// The texts a marker shows in a grid (the value list beside the chart and the marker view): per
// channel its value at the marker and the difference A - B, each with its colour.

#include <QString>
#include <cstdint>

class TrendWindowApi;
class AlarmMatrix;
namespace platform {
class Grid;
}

struct MarkerCell {
    QString text;
    bool alarm = false; // red: the channel is in alarm at the marker, or A - B is negative
};

// Channel c at data point `index` (from 1): the data table's value of the sample in the
// channel's value format (in every display), else the sample's status word, else text 179
// trimmed.
MarkerCell MarkerValueCell(TrendWindowApi& window, int16_t c, int32_t index);
// A - B of the values at the markers (the exact difference of the decimals they stand for,
// rounded at its seventeenth digit: ValueDifference) written in value format kind `kind` with
// digits of its own only: an exponent form rounds that difference (4E-17 in "0.00E+00" is
// 4.00E-17); kind 0 writes it at the decimals of the two values where that fixed text shows it
// (not as 0, with no more digits than its seventeen, below 1E+15), else with its own digits in
// CStr's form (4E-17, -2E+292). Red when negative. Text 179 unless both are numbers (1E308:
// none). A difference beyond the largest double is named: text 989 (positive) or 990 (negative,
// red).
MarkerCell MarkerDifferenceCell(double a, double b, int32_t kind);
// Column `kind` (1 A, 2 B) and column 3 (A - B, of the samples' values while both columns show
// a number) of channel rows c + rowOffset.
void WriteMarkerValues(TrendWindowApi& window, platform::Grid& grid, int rowOffset, int16_t kind, int32_t index);
// The tip of a marker value drawn red: the marker's caption (text 8 for A, 9 for B), then a line
// per alarm level that holds an alarm of channel c at data point `index` (text 229, the level,
// a blank and the kind's text); trimmed.
QString MarkerAlarmTip(const AlarmMatrix& alarms, int16_t kind, int16_t c, int32_t index);
// The 0-based data index of marker point `index`.
int32_t MarkerDataIndex(TrendWindowApi& window, int32_t index);

// The time between two markers `points` apart at `intervalMs`: [days, text 183, blank] hours,
// minutes and seconds without leading zeros, joined by the time separator, and the milliseconds
// as a fraction after the decimal separator when there are any.
QString MarkerDistanceText(int64_t points, int32_t intervalMs);
