#include "appearance/AppearanceCells.h"

#include "foundation/Language.h"
#include "foundation/clsLibrary.h"
#include "platform/grid/Grid.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/ValueTexts.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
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
    int row = 1;
    for (int text : titleTexts)
        grid.setText(0, row++, GetLangText(text));
}

void SizeValueGrid(platform::Grid& grid, int titleWidth, int valueWidth)
{
    grid.setColWidth(0, titleWidth);
    grid.setColWidth(1, valueWidth);
    FitTitleColumn(grid);
    for (int r = 0; r <= grid.maxRows(); ++r)
        grid.fitRowHeightToText(r);
}

DigitBox::DigitBox(QWidget* parent) : QLineEdit(parent)
{
    setContextMenuPolicy(Qt::NoContextMenu);
}

void DigitBox::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste) || (event->key() == Qt::Key_Insert && event->modifiers() & Qt::ShiftModifier))
        return;
    const QString text = event->text();
    if (!text.isEmpty() && text[0].unicode() >= 32 && !text[0].isDigit())
        return;
    QLineEdit::keyPressEvent(event);
}

bool KeepInRange(QLineEdit& box, double low, double high)
{
    const QSignalBlocker block(&box);
    for (;;) {
        const QString text = box.text();
        if (text.isEmpty())
            return false;
        double v = high + 1;
        try {
            v = vb::Val(text.trimmed());
        } catch (const vb::Error&) {
        }
        if (v >= low && v <= high)
            return true;
        const int caret = box.cursorPosition();
        if (caret > 0) {
            QString shorter = text;
            shorter.remove(caret - 1, 1);
            box.setText(shorter);
            box.setCursorPosition(caret - 1);
        } else {
            box.clear();
        }
    }
}

void MarkChanged(QLineEdit& box)
{
    QPalette p = box.palette();
    p.setColor(QPalette::Text, QColor(0, 0, 255));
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
    for (const QString& item : items)
        widest = std::max(widest, (cell.horizontalAdvance(item) + 28) / digit);
    grid.setColWidth(col, std::max({grid.colWidth(col), grid.maxTextColWidth(col) + 1, widest}));
}

int RotationToDialog(double chartDegrees)
{
    const int a = int(std::lround(chartDegrees));
    return a < 0 ? a + 360 : a;
}

double RotationToChart(int degrees)
{
    int a = degrees % 360;
    if (a < 0)
        a += 360;
    if (a <= 90)
        return a;
    if (a >= 270)
        return a - 360;
    return a - 180; // the same line of text, read from the other end
}

int BorderChoiceToType(int choice)
{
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
    p.setColor(QPalette::WindowText, platform::chart::toQColor(colour));
    sample.setPalette(p);
}

Rgb LabelColour(const QLabel& sample)
{
    return platform::chart::toRgb(sample.palette().color(QPalette::WindowText));
}

} // namespace appearance
