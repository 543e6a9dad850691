#pragma once
// Small helpers the chart appearance dialogs share: their background colour, the label angle
// between the dialogs' 0..360 degrees and the chart's -90..90, the decimals a number's text
// shows, and the font and colour choices that go to a sample label first. A cancelled font or
// colour dialog changes nothing; nothing here shows a message.

#include "platform/chart/Chart.h"

#include <QFont>
#include <QLineEdit>
#include <QStringList>

#include <initializer_list>

class QLabel;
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

// A box for a whole count (of samples, seconds, degrees): it takes digits only; any other
// printable character and pasting are dropped, so "2.5" or "1,000" can never be read as 25 or 1.
class DigitBox : public QLineEdit {
public:
    explicit DigitBox(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Keeps the number at the start of a box's text within [low, high]: while it is outside, the
// character before the caret goes (the whole text when the caret is at the start). An empty box
// stays empty. True when the box holds a number in the range afterwards.
bool KeepInRange(QLineEdit& box, double low, double high);
// Marks a box whose value the user changed (blue text).
void MarkChanged(QLineEdit& box);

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
