#include "appearance/AppearanceCells.h"

#include "foundation/clsLibrary.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/ValueTexts.h"

#include <QLabel>
#include <QPalette>
#include <QWidget>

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

bool PickLabelFont(QLabel& sample, QWidget* owner)
{
    const QFont f = sample.font();
    LibraryFont font{f.family(), f.pointSizeF(), f.bold(), f.italic(), f.strikeOut(), f.underline()};
    if (!gLib().chooseFont(owner, font))
        return false;
    QFont chosen = f;
    chosen.setFamily(font.name);
    if (font.size > 0)
        chosen.setPointSizeF(font.size);
    chosen.setBold(font.bold);
    chosen.setItalic(font.italic);
    sample.setFont(chosen);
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
