/*
 * Helpers for dialogs that edit appearance settings, holding no state of their own. Value grids
 * have titles in column 0 and values in column 1, and are set up first and sized once their texts
 * are in. Typed numbers are read by BoxNumber, with RefuseBox and MarkTyped giving the feedback.
 * Rotation and border values are converted between the form a dialog shows and the form the chart
 * keeps. The pickers change the caller's font or colour only when they return true, and sample
 * labels carry the choice in their own font and palette.
 */
#include "appearance/AppearanceCells.h"

#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/clsLibrary.h"
#include "platform/grid/Grid.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/ValueTexts.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace appearance {

using platform::chart::Rgb;

void SetDialogBackground(QWidget* widget)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, QColor(255, 255, 225));
    widget->setPalette(p);
    // Without this a child widget would not paint its Window colour.
    widget->setAutoFillBackground(true);
}

void InitValueGrid(platform::Grid& grid, int rows)
{
    grid.setMaxCols(1);
    grid.setMaxRows(rows);
    grid.setColHeadersShown(false);
    grid.setSelectionPolicy(platform::GridSelection::Single);
    grid.setUserResize(false, false);
    grid.setAreaColor(kDialogArea);
}

void InitValueGrid(platform::Grid& grid, std::initializer_list<int> titleTexts)
{
    InitValueGrid(grid, int(titleTexts.size()));
    // Row 0 is the hidden column header, so the first title goes to row 1.
    int row = 1;
    for (int text : titleTexts)
        grid.setText(0, row++, GetLangText(text));
}

void SizeValueGrid(platform::Grid& grid, int titleWidth, int valueWidth)
{
    grid.setColWidth(0, titleWidth);
    grid.setColWidth(1, valueWidth);
    // titleWidth is only a minimum, since longer titles widen column 0; valueWidth is kept as
    // given.
    FitTitleColumn(grid);
    for (int r = 0; r <= grid.maxRows(); ++r)
        grid.fitRowHeightToText(r);
}

std::optional<double> BoxNumber(const QLineEdit& box, double low, double high, bool count)
{
    // A count takes no decimals but zeros ("1,000" is 1 in a German session); an angle any.
    return vb::TypedCellNumber(box.text(), count ? 0 : 99, low, high);
}

bool RefuseBox(QLineEdit& box, double low, double high, bool count)
{
    const QString range = (count ? GetLangText(790) : GetLangText(791))
                              .replace(QStringLiteral("%1"), QString::number(std::llround(low)))
                              .replace(QStringLiteral("%2"), QString::number(std::llround(high)));
    ShowMessage(2, GetLangText(557) + QStringLiteral("\r\n") + range, QString());
    box.setFocus();
    box.selectAll();
    // Always false, so a caller's check can return this call directly.
    return false;
}

void MarkTyped(QLineEdit& box, bool taken)
{
    QPalette p = box.palette();
    p.setColor(QPalette::Text, taken ? QColor(0, 0, 255) : QColor(255, 0, 0));
    box.setPalette(p);
}

void FitTitleColumn(platform::Grid& grid)
{
    grid.setColWidth(0, std::max(grid.colWidth(0), grid.maxTextColWidth(0) + 1));
}

void FitColumn(platform::Grid& grid, int col, const QStringList& items)
{
    // The items in the cells' font, counted in digits of the grid's font (its width unit).
    const QFontMetricsF cell(grid.cellFont(grid.cellInfo(col, grid.maxRows() >= 1 ? 1 : 0)));
    const double digit = std::max(QFontMetricsF(grid.gridFont()).horizontalAdvance(QLatin1Char('0')), 1.0);
    double widest = 0;
    // The 28 is in pixels and is added before the division: a 70-pixel item with 7-pixel digits
    // needs (70 + 28) / 7 = 14 units. The column is never narrowed.
    for (const QString& item : items)
        widest = std::max(widest, (cell.horizontalAdvance(item) + 28) / digit);
    grid.setColWidth(col, std::max({grid.colWidth(col), grid.maxTextColWidth(col) + 1, widest}));
}

int RotationToDialog(double chartDegrees)
{
    const int a = int(std::lround(chartDegrees));
    // The chart's -45 is shown as 315; 0 and positive angles pass unchanged.
    return a < 0 ? a + 360 : a;
}

double RotationToChart(int degrees)
{
    // The remainder keeps the sign in C++, so -45 stays -45 here and becomes 315 below.
    int a = degrees % 360;
    if (a < 0)
        a += 360;
    if (a <= 90)
        return a;
    if (a >= 270)
        return a - 360;
    // Angles between 90 and 270 turn by half a circle to stay within -90 to 90: 135 becomes -45,
    // which RotationToDialog then shows as 315.
    return a - 180; // the same line of text, read from the other end
}

int BorderChoiceToType(int choice)
{
    // Must stay the inverse of BorderTypeToChoice and follow the order of BorderChoices; other
    // values fall to 0 in both directions.
    switch (choice) {
    case 1: return 4;
    case 2: return 1;
    default: return 0;
    }
}

int BorderTypeToChoice(int type)
{
    switch (type) {
    case 4: return 1;
    case 1: return 2;
    default: return 0;
    }
}

QStringList BorderChoices()
{
    return {GetLangText(22), GetLangText(133), GetLangText(134)};
}

int DecimalsOf(double value)
{
    const QString text = vb::CStr(value);
    const int point = text.indexOf(UserDecimalSeparator());
    if (point < 0)
        return 0;
    int n = 0;
    // Stops at the first non-digit, so an exponent is not counted: 1.25 gives 2, and a text such
    // as 1.5E-07 gives 1.
    for (int i = point + 1; i < text.size() && text[i].isDigit(); ++i)
        ++n;
    return n;
}

bool PickFont(QFont& font, QWidget* owner)
{
    LibraryFont chosen{font.family(), font.pointSizeF(), font.bold(), font.italic(), font.strikeOut(), font.underline()};
    if (!gLib().chooseFont(owner, chosen))
        return false;
    font.setFamily(chosen.name);
    // A font sized in pixels reports a point size of -1; then its own size is kept. Strikeout and
    // underline go to the chooser but are not taken back.
    if (chosen.size > 0)
        font.setPointSizeF(chosen.size);
    font.setBold(chosen.bold);
    font.setItalic(chosen.italic);
    return true;
}

bool PickLabelFont(QLabel& sample, QWidget* owner)
{
    QFont font = sample.font();
    if (!PickFont(font, owner))
        return false;
    sample.setFont(font);
    return true;
}

bool PickColour(Rgb& colour, QWidget* owner)
{
    // No colour opens the chooser at 0, and getting the starting colour back counts as no pick.
    const Rgb before = colour == platform::chart::kNoColor ? 0 : colour;
    const Rgb chosen = Rgb(gLib().showColorSelect(owner, int32_t(before)));
    if (chosen == before)
        return false;
    colour = chosen;
    return true;
}

void SetLabelColour(QLabel& sample, Rgb colour)
{
    QPalette p = sample.palette();
    // LabelColour reads this same palette role, so the label itself stores the colour.
    p.setColor(QPalette::WindowText, platform::chart::toQColor(colour));
    sample.setPalette(p);
}

Rgb LabelColour(const QLabel& sample)
{
    return platform::chart::toRgb(sample.palette().color(QPalette::WindowText));
}

} // namespace appearance
