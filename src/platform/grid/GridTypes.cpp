/*
 * Builds the descriptions of what a grid cell holds and how it is edited, and turns cell values
 * and column numbers into the text shown. The factory functions set only the fields their kind
 * needs, and the rest keep the struct's defaults. displayText later chooses by that kind what
 * appears, working on a copy so the cell's value stays as it was.
 */
#include "platform/grid/GridTypes.h"

namespace platform {

CellType CellType::text(int maxLength, bool password)
{
    // The kind is left at its default, Text; a negative length becomes 0, no limit.
    return {.maxLength = maxLength > 0 ? maxLength : 0, .password = password};
}

CellType CellType::integer(int minimum, int maximum, bool spin, int step, bool wrap)
{
    return {.kind = CellKind::Integer,
            .minimum = static_cast<double>(minimum),
            .maximum = static_cast<double>(maximum),
            .spin = spin,
            .step = static_cast<double>(step),
            .wrap = wrap};
}

CellType CellType::number(double minimum, double maximum, int decimals)
{
    return {.kind = CellKind::Number, .minimum = minimum, .maximum = maximum, .decimals = decimals > 0 ? decimals : 0};
}

CellType CellType::anySizeNumber(double minimum, double maximum, int decimals)
{
    CellType type = number(minimum, maximum, decimals);
    type.anySize = true;
    return type;
}

CellType CellType::checkBox(const QString& caption) { return {.kind = CellKind::CheckBox, .caption = caption}; }

CellType CellType::comboList(const QStringList& items, bool editable)
{
    return {.kind = CellKind::ComboList, .items = items, .editable = editable};
}

CellType CellType::comboList(const QString& tabSeparatedItems, bool editable)
{
    // Splitting an empty string would give one empty entry, so it is turned into an empty list
    // first.
    return comboList(tabSeparatedItems.isEmpty() ? QStringList() : tabSeparatedItems.split(u'\t'), editable);
}

CellType CellType::button(const QString& caption) { return {.kind = CellKind::Button, .caption = caption}; }
CellType CellType::staticText() { return {.kind = CellKind::StaticText}; }

CellType CellType::picture(const QImage& picture, bool centred)
{
    return {.kind = CellKind::Picture, .image = picture, .centred = centred};
}

CellType CellType::date(const QString& format) { return {.kind = CellKind::Date, .format = format}; }
CellType CellType::time(const QString& format) { return {.kind = CellKind::Time, .format = format}; }

// Compares field by field, so a field added to CellType must be added here too, or types differing
// only in it count as equal.
bool CellType::operator==(const CellType& o) const
{
    return kind == o.kind && maxLength == o.maxLength && password == o.password && minimum == o.minimum &&
           maximum == o.maximum && decimals == o.decimals && anySize == o.anySize && spin == o.spin && step == o.step && wrap == o.wrap &&
           items == o.items && editable == o.editable && caption == o.caption && image == o.image &&
           centred == o.centred && format == o.format;
}

QString GridCellInfo::displayText() const
{
    switch (type->kind) {
    case CellKind::CheckBox:
    case CellKind::Button: return type->caption;
    case CellKind::Picture: return {};
    case CellKind::Text:
        // One bullet per UTF-16 unit, so the length of the password still shows.
        if (type->password)
            return QString(text.size(), QChar(0x25CF));
        break;
    default: break;
    }
    QString shown = text;
    // The pairs go first; otherwise the CR of a CR LF would become a second line break.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(u'\r', u'\n');
    return shown;
}

QString columnLetters(int column)
{
    QString out;
    // Letters come out last first, and n - 1 is used because there is no zero digit: 28 gives B
    // (27 % 26 = 1), then n = 1 gives A, so "AB". Zero or less gives "".
    for (int n = column; n > 0; n = (n - 1) / 26)
        out.prepend(QChar(u'A' + (n - 1) % 26));
    return out;
}

} // namespace platform
