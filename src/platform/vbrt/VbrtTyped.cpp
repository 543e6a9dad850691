// Numbers as the user types them, with either decimal mark (see Vbrt.h, "Typed numbers").

#include "platform/vbrt/Vbrt.h"

#include "platform/locale/LocaleInfo.h"

#include <QRegularExpression>

#include <cmath>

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
    const QRegularExpressionMatch m = typedShape().match(text.trimmed());
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(4) == 0))
        return std::nullopt;
    QString plain = m.captured(1) + (m.capturedLength(2) ? m.captured(2) : QStringLiteral("0"));
    if (m.capturedLength(4))
        plain += QLatin1Char('.') + m.captured(4);
    if (m.capturedLength(5))
        plain += QLatin1Char('e') + m.captured(5);
    bool ok = false;
    const double v = plain.toDouble(&ok); // the C form: "." and no grouping
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v == 0 ? 0.0 : v;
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
