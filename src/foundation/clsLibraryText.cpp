// Locale formats, time stamps and text utilities.

#include "foundation/clsLibrary.h"

#include "foundation/Message.h"

#include <QRegularExpression>

namespace {

// Turns numbers, dates and raw strings into display text, and cuts keys, switches and pattern
// matches out of strings. Time stamps share one replaceable clock held in a function-local static:
// setClock fills it, currentTime reads it, and NowEx and formatNowEx get their time through that
// path. The fixed-width results come from the padding helpers at the top. Apart from setting the
// clock and showing a message box, the methods here work on their arguments and the date
// separator.
std::function<QDateTime()>& clockSlot()
{
    static std::function<QDateTime()> clock;
    return clock;
}

QDateTime currentTime()
{
    // An empty function in the slot means the system clock, so passing one to setClock restores
    // real time.
    const auto& clock = clockSlot();
    return clock ? clock() : QDateTime::currentDateTime();
}

// The rightmost width characters of the text padded on the left with fill.
QString rightAligned(const QString& text, int32_t width, QChar fill = u' ')
{
    if (width <= 0)
        return {};
    return text.size() >= width ? text.right(width) : QString(width - text.size(), fill) + text;
}

QString blanks(int32_t count)
{
    return count > 0 ? QString(count, u' ') : QString();
}

} // namespace

void clsLibrary::setClock(std::function<QDateTime()> clock)
{
    clockSlot() = std::move(clock);
}

// ---------------------------------------------------------------------------------------------
// Formats and time stamps

QString clsLibrary::MltLngFormat(vb::Date value, const QString& format, int, int) const
{
    // The replacement runs on a copy because replace() edits in place; every "/" has become the
    // date separator before the format is applied.
    return vb::Format(value, QString(format).replace(u'/', mDateSep));
}

QString clsLibrary::MltLngFormat(double value, const QString& format, int, int) const
{
    return vb::Format(value, QString(format).replace(u'/', mDateSep));
}

QString clsLibrary::MltLngFormat(const QString& value, const QString& format, int, int) const
{
    return vb::Format(value, QString(format).replace(u'/', mDateSep));
}

vb::Date clsLibrary::NowEx(int16_t& ms) const
{
    // The clock is read once, so the milliseconds and the whole seconds belong to the same
    // instant.
    const QDateTime now = currentTime();
    const QTime t = now.time();
    ms = static_cast<int16_t>(t.msec());
    return vb::Date::fromDateAndTime(now.date(), QTime(t.hour(), t.minute(), t.second()));
}

// The milliseconds go into the format as quoted text before it is applied, so only the "b"
// fields of the format are replaced: never a "b" of the prefix, the suffix or a month name.
QString clsLibrary::formatNowEx(const QString& format, const QString& prefix, const QString& suffix) const
{
    int16_t ms = 0;
    const vb::Date now = NowEx(ms);
    QString pattern = format;
    if (format.contains(u'b')) {
        // "bbb" must go before "b", or the single replacement would use up its letters. With 7 ms,
        // "bbb" becomes the quoted 007 and "b" the quoted 7; the quoted digits hold no "b" for the
        // second pass to find.
        pattern.replace(QStringLiteral("bbb"), u'"' + get0FillStr(ms, 3, false) + u'"');
        pattern.replace(QStringLiteral("b"), u'"' + QString::number(ms) + u'"');
    }
    return prefix + vb::Format(now, pattern) + suffix;
}

// Both branches fill intDigits + w + 1 columns, the 1 being the decimal point, so whole and
// fractional numbers line up. With 4, 2 and 3, w is 3 and the field 8: 12.5 gives "  12.50 " and
// the integer 12 gives "  12    ". Other value types give an empty string.
QString clsLibrary::formatRealNum(const QVariant& value, int32_t intDigits, int32_t decDigits, int32_t decWidth) const
{
    const int32_t w = std::max(decWidth, decDigits);
    const int32_t field = intDigits + w + 1;
    switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
        return rightAligned(QString::number(value.toInt()), intDigits) + blanks(w + 1);
    case QMetaType::Float:
    case QMetaType::Double: {
        const double v = value.toDouble();
        if (decDigits > 0) {
            const QString text = vb::Format(v, QStringLiteral("#0.") + QString(decDigits, u'0')) + blanks(w - decDigits);
            return rightAligned(text, field);
        }
        return rightAligned(vb::Format(v, QStringLiteral("#0")), intDigits) + blanks(w + 1);
    }
    default:
        return {};
    }
}

QString clsLibrary::get0FillStr(int32_t value, int32_t width, bool cut) const
{
    const QString text = QString::number(value);
    // Without cut the width is only a minimum: 1234 at width 3 stays "1234", while with cut it
    // becomes "234".
    if (width <= 0 || (!cut && text.size() > width))
        return text;
    return rightAligned(text, width, u'0');
}

// ---------------------------------------------------------------------------------------------
// Text utilities

QString clsLibrary::getKeyToken(const QString& text, const QString& separator) const
{
    const qsizetype at = text.indexOf(separator);
    // Text without the separator comes back whole, here and in getDataToken alike, so equal
    // results from both can mean that nothing was split. "a=b=c" splits at the first "=" into "a"
    // and "b=c".
    if (text.size() <= 1 || separator.isEmpty() || at < 0)
        return text;
    return text.left(at);
}

// The whole separator is passed over, whatever its length.
QString clsLibrary::getDataToken(const QString& text, const QString& separator) const
{
    const qsizetype at = text.indexOf(separator);
    if (text.size() <= 1 || separator.isEmpty() || at < 0)
        return text;
    return text.mid(at + separator.size());
}

QString clsLibrary::getCommandLine(const QString& commandLine, const QString& switchText, bool caseSensitive) const
{
    const QString line = caseSensitive ? commandLine : commandLine.toUpper();
    const QString sw = caseSensitive ? switchText : switchText.toUpper();
    const qsizetype at = line.indexOf(sw);
    if (at < 0)
        return {};
    // The value is cut from the copy that was searched, since the position is valid there; with
    // case ignored it therefore comes back in capitals. It ends before the next "/" and keeps its
    // blanks: "/a1 /b2" asked for "/a" gives "1 ".
    const QString rest = line.mid(at + sw.size());
    const qsizetype next = rest.indexOf(u'/');
    return next < 0 ? rest : rest.left(next);
}

QString clsLibrary::toCtrStr(const QString& text) const
{
    // Indexed by character code, so the order must stay as it is; 127 lies outside the table and
    // is handled on its own.
    static const char* const names[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
                                          "VT",  "NP",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                          "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    QString out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 32)
            out += u'[' + QLatin1String(names[u]) + u']';
        else if (u == 127)
            out += QStringLiteral("[DEL]");
        else
            out += c;
    }
    return out;
}

QString clsLibrary::NullTrimPlace(const QString& text) const
{
    // Nulls become blanks first so that the trim takes those at the ends; one inside the text
    // stays as a blank.
    return vb::Trim(QString(text).replace(QChar(u'\0'), u' '));
}

QString clsLibrary::matchingPattern(const QString& pattern, const QString& text) const
{
    const QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption);
    if (!re.isValid())
        vb::raise(5017);
    QString out;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // One line per match: its start counted from 0, a tab, then the matched text. Pattern "b"
        // on "abB" reports 1 and 2, as case is ignored.
        out += QString::number(m.capturedStart()) + u'\t' + m.captured() + QStringLiteral("\r\n");
    }
    return out;
}

int32_t clsLibrary::showMessage(const QString& prompt, int32_t buttons, const QString& title, const QString&, int32_t)
{
    try {
        frmMessageBox box;
        return box.MsgBox(prompt, buttons, title);
    } catch (...) {
        // Whatever is thrown while the box is made or shown ends here, and the caller gets 0
        // instead of a button.
        return 0;
    }
}
