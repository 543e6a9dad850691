// Numbers as the user types them, with either decimal mark (see Vbrt.h, "Typed numbers").

#include "platform/vbrt/Vbrt.h"

#include "platform/locale/LocaleInfo.h"

#include <QRegularExpression>

namespace vb {

namespace {

// Sign, whole digits, mark, decimal digits, exponent.
const QRegularExpression& typedShape()
{
    static const QRegularExpression shape(QStringLiteral("^([+-]?)([0-9]*)(?:([.,])([0-9]*))?(?:[eE]([+-]?[0-9]+))?$"));
    return shape;
}

QString userMark()
{
    const QString mark = platform::userLocale().decimalSeparator;
    return mark.isEmpty() ? QStringLiteral(".") : mark;
}

} // namespace

std::optional<double> TypedNumber(const QString& text)
{
    // What a user types has the grammar of a stored number (either mark, no grouping); only the
    // blanks around it may be any white space, and "-0" is zero.
    const std::optional<double> v = StoredNumber(text.trimmed());
    if (!v)
        return std::nullopt;
    return *v == 0 ? 0.0 : *v;
}

std::optional<QString> TypedNumberText(const QString& text)
{
    if (!TypedNumber(text))
        return std::nullopt;
    // The text has at most one mark: the other becomes the user's.
    QString typed = text.trimmed();
    const QString mark = userMark();
    typed.replace(mark == QLatin1String(",") ? QLatin1Char('.') : QLatin1Char(','), mark);
    return typed;
}

bool TypedNumberPrefix(const QString& text, int decimals, bool negative)
{
    const QRegularExpressionMatch m = typedShape().match(text);
    if (!m.hasMatch() || m.capturedLength(5))
        return false;
    if (m.captured(1) == QLatin1String("-") && !negative)
        return false;
    if (m.capturedLength(3) && (decimals <= 0 || m.capturedLength(4) > decimals))
        return false;
    return true;
}

} // namespace vb
