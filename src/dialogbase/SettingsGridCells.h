#pragma once
// Cell rules that the settings grids share: an emptied cell takes its default (a whole-number or
// decimal cell its maximum, a list its first entry), a colour cell opens the colour dialog preset
// to its colour, and the line-type lists map to the chart's line patterns. A cancelled colour
// dialog leaves the cell as it was. Nothing here shows a message but the one of a typed number
// a cell refuses (TellRefusedNumbers).

#include "platform/color/OleColor.h"

#include <QStringList>

#include <optional>

class QWidget;
namespace platform {
class Grid;
}

namespace channelsettings {

// Text colour of a cell the user changed.
inline constexpr platform::OleColor kChangedText = platform::RGB(0, 0, 255);

// Gives an emptied cell its default (a number cell its maximum, or its minimum when
// `numberMinimum`); true when the cell was empty and got one.
bool RefillEmptiedCell(platform::Grid& grid, int col, int row, bool numberMinimum = false);
// A cell the user edited: an emptied cell gets its default (as RefillEmptiedCell) and the cell's
// text takes kChangedText. True when the cell got its default.
bool MarkCellEdited(platform::Grid& grid, int col, int row);
// A text cell that takes a decimal, read as typed (vb::TypedNumber: the session's own form with
// its grouping, or the other mark as the decimal): when it holds a number the cell shows it in
// the user's form (vb::TypedNumberText: no grouping, the user's mark) and the number is returned;
// nothing (and the cell as it was) otherwise.
std::optional<double> TakeTypedNumber(platform::Grid& grid, int col, int row);
// The width a line-width cell holds: its whole number within minimum..20; 20 for a text that is
// no number.
int LineWidthOfCell(const platform::Grid& grid, int col, int row, int minimum);
// Has the grid's dialog tell the user, once an edit has ended, that the number typed into a
// decimal or whole-number cell was not taken (Grid::editRefused; message 557): the cell kept its
// value.
void TellRefusedNumbers(platform::Grid& grid);
// Opens the colour dialog preset to the cell's background; the chosen colour becomes the
// background. True when the colour changed.
bool PickCellColour(platform::Grid& grid, int col, int row, QWidget* owner);

// A fixed-point number text with `decimals` (0..4) decimals and the user's decimal separator.
QString FixedNumberText(double value, int decimals);
// A scale end as the cells of a channel's scale show it, with the user's decimal separator: the
// value itself, in the significant digits (15 to 17, vb::WholeDigits) that read back as it. In
// fixed form with `decimals` (0..4) decimals, or with as many more as those digits need; in
// exponent form as the value axes write their numbers (platform::chart::AxisExponentTextWhole)
// where fixed form cannot write it at its size (platform::chart::AxisNumbersInExponentForm: from
// 1E+15, nearer zero than 1E-4, more than fifteen decimals). vb::TypedNumber reads the text as the
// same number, the largest double included; "" for NaN or infinity.
QString ScaleNumberText(double value, int decimals);

// The entries of a line-type list (solid, dotted, dash-dot).
QStringList LineTypeItems();
// The line pattern of list entry `index`: 2, 4 or 6; solid for any other index.
int PatternOfLineType(int index);
// The list entry of a line pattern: 0, 1, 2 for 2, 4, 6; the first entry for any other.
int LineTypeOfPattern(int pattern);

} // namespace channelsettings
