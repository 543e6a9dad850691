#pragma once
// Small helpers the chart appearance dialogs share: their background colour, the number boxes'
// checks, the label angle between the dialogs' 0..360 degrees and the chart's -90..90, the
// decimals a number's text shows, and the font and colour choices that go to a sample label
// first. A cancelled font or colour dialog changes nothing; only RefuseBox shows a message.

#include "platform/chart/Chart.h"

#include <QFont>
#include <QStringList>

#include <initializer_list>
#include <optional>

class QLabel;
class QLineEdit;
namespace platform {
class Grid;
}
class QWidget;

namespace appearance {

// The pale yellow of the settings dialogs, for the dialog and its frames and option buttons, and
// for the empty area of their grids.
void SetDialogBackground(QWidget* widget);
inline constexpr std::uint32_t kDialogArea = platform::chart::rgb(255, 255, 225);

// A settings grid of titles in column 0 and one value column with `rows` rows: no column headers,
// one cell selected at a time, no resizing by the user, the dialogs' colour around the cells.
void InitValueGrid(platform::Grid& grid, int rows);
// The same with one row a title: the language texts `titleTexts` in column 0 of rows 1, 2, ….
void InitValueGrid(platform::Grid& grid, std::initializer_list<int> titleTexts);
// Gives the title and value columns their widths (in digits of the grid's font), widens the title
// column to its longest title and fits every row's height to its texts.
void SizeValueGrid(platform::Grid& grid, int titleWidth, int valueWidth);
// Widens the title column (column 0) to its longest title: no title is cut off.
void FitTitleColumn(platform::Grid& grid);
// Widens a column to its header and to the longest of `items` (the entries of its lists) with
// room for the list button.
void FitColumn(platform::Grid& grid, int col, const QStringList& items = {});

// The number boxes of the dialogs take every key and keep what was typed, so that no dropped key
// makes another number of the rest ("1.5" as 15, "-5" as 5, "360" as 36); OK and Preview judge
// the whole text with BoxNumber and refuse it with RefuseBox.
//
// What the whole text of a box means, as the session reads a typed number (vb::TypedNumber): the
// number when it lies within [low, high] and, in a box for a `count` (of samples, seconds,
// hours), is whole; nothing otherwise (an empty box, "12a", "-", "2.5" as a count, "1.000" in a
// German session beyond the range).
std::optional<double> BoxNumber(const QLineEdit& box, double low, double high, bool count);
// Refuses the text of a box as OK or Preview check it: the dialog's message (text 557 and a line
// naming what the box takes: a whole number or a number from low to high), then the box has the
// focus with its text selected, so the user can correct it. Answers false, the check's answer.
bool RefuseBox(QLineEdit& box, double low, double high, bool count);
// Marks a box the user typed into: blue text while it holds a number it takes (a changed value),
// red while OK would refuse what it holds.
void MarkTyped(QLineEdit& box, bool taken);

// A chart label angle (-90..90) as the dialogs show it (0..359).
int RotationToDialog(double chartDegrees);
// A dialog angle (any whole number of degrees) as the chart draws it: the same direction of the
// text line within -90..90.
double RotationToChart(int degrees);

// The border list of the legend, header and footer (none, plain, 3-D) and the chart's border
// types 0, 4, 1; any other entry gives 0, any other type the first entry.
int BorderChoiceToType(int choice);
int BorderTypeToChoice(int type);
QStringList BorderChoices();

// Digits after the decimal separator in the standard text of `value` (0 for whole numbers).
int DecimalsOf(double value);

// The font dialog opened at `font`; true and the choice (name, size, bold, italic) in `font` when
// the user chose one.
bool PickFont(QFont& font, QWidget* owner);
// The font dialog opened at the label's font; a chosen font goes to the label. True when chosen.
bool PickLabelFont(QLabel& sample, QWidget* owner);
// The colour dialog opened at `colour`; true and the choice in `colour` when the user chose one.
bool PickColour(platform::chart::Rgb& colour, QWidget* owner);
// The text colour of a sample label.
void SetLabelColour(QLabel& sample, platform::chart::Rgb colour);
platform::chart::Rgb LabelColour(const QLabel& sample);

} // namespace appearance
