// Numbers as the user types them (see Vbrt.h, "Typed numbers"): the session's own form with its
// grouping, else the other of "." and "," as the decimal. One reader serves the value, the text
// shown after the edit and the number a cell takes when its edit ends.

#include "platform/vbrt/Vbrt.h"
#include "platform/vbrt/VbrtDetail.h"

#include "platform/locale/LocaleInfo.h"

#include <algorithm>

namespace vb {

namespace {

using detail::isAsciiDigit;

// The marks a text is read with: `decimal` the decimal mark, `group` the grouping separator
// (null: no grouping).
struct Marks {
    QChar decimal;
    QChar group;
};

// The session's own marks: its decimal mark and its grouping separator (a single character other
// than the decimal mark; anything else groups nothing).
Marks sessionMarks()
{
    const platform::LocaleInfo& locale = platform::userLocale();
    const QChar decimal = locale.decimalSeparator.size() == 1 ? locale.decimalSeparator.at(0) : QChar(u'.');
    const QString& group = locale.thousandSeparator;
    return {decimal, group.size() == 1 && group.at(0) != decimal ? group.at(0) : QChar()};
}

// The other of "." and "," as the decimal mark, without grouping: how a text the session's own
// form cannot read is read ("800.5" in a German session, "1,5" in an English one).
Marks otherMarks(const Marks& session)
{
    return {session.decimal == u',' ? QChar(u'.') : QChar(u','), QChar()};
}

// A text read with one set of marks: Complete when it is a number, Prefix when more typing can
// still make it one, None otherwise. The parts keep what was typed, without the grouping.
struct Reading {
    enum State { None, Prefix, Complete } state = None;
    QString sign;     // "", "+" or "-"
    QString whole;    // the digits before the decimal mark
    bool marked = false;
    QString fraction; // the digits after the decimal mark
    QString exponent; // "E+03" as typed, or ""
};

// The grammar: an optional sign; digits, where a grouping mark stands only between groups of
// exactly three digits after a first group of one to three that does not start with 0; an
// optional decimal mark with digits; an optional exponent ("E", "e", a sign, digits); at least one
// digit before the exponent.
Reading readTyped(const QString& text, const Marks& marks)
{
    Reading r;
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-'))
        r.sign = text.at(i++);
    // Digits of the group being read, and whether a grouping mark came before it.
    int groupDigits = 0;
    bool grouped = false;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (isAsciiDigit(c)) {
            r.whole += c;
            ++groupDigits;
            if (grouped && groupDigits > 3)
                return {};
        } else if (!marks.group.isNull() && c == marks.group) {
            const bool firstOk = !grouped && groupDigits >= 1 && groupDigits <= 3 && r.whole.front() != u'0';
            if (!(grouped ? groupDigits == 3 : firstOk))
                return {};
            grouped = true;
            groupDigits = 0;
        } else {
            break;
        }
    }
    const bool groupOpen = grouped && groupDigits < 3; // the last group still lacks digits
    if (i < n && text.at(i) == marks.decimal) {
        if (groupOpen)
            return {};
        r.marked = true;
        for (++i; i < n && isAsciiDigit(text.at(i)); ++i)
            r.fraction += text.at(i);
    }
    const bool hasDigits = !r.whole.isEmpty() || !r.fraction.isEmpty();
    bool exponentOpen = false;
    if (i < n && (text.at(i) == u'E' || text.at(i) == u'e')) {
        if (!hasDigits || groupOpen)
            return {};
        r.exponent += text.at(i++);
        if (i < n && (text.at(i) == u'+' || text.at(i) == u'-'))
            r.exponent += text.at(i++);
        exponentOpen = true;
        for (; i < n && isAsciiDigit(text.at(i)); ++i) {
            r.exponent += text.at(i);
            exponentOpen = false;
        }
    }
    if (i != n)
        return {};
    r.state = hasDigits && !groupOpen && !exponentOpen ? Reading::Complete : Reading::Prefix;
    return r;
}

// The text as the session reads it, or by the other mark where the session's form cannot read it.
Reading readTyped(const QString& text)
{
    const Marks session = sessionMarks();
    const Reading own = readTyped(text, session);
    if (own.state == Reading::Complete)
        return own;
    return readTyped(text, otherMarks(session));
}

// The number of a complete reading (the conversion of a stored number: its range, its exponent).
std::optional<double> valueOf(const Reading& r)
{
    if (r.state != Reading::Complete)
        return std::nullopt;
    const std::optional<double> v = StoredNumber(r.sign + r.whole + (r.marked ? QStringLiteral(".") : QString()) + r.fraction + r.exponent);
    if (!v)
        return std::nullopt;
    return *v == 0 ? 0.0 : *v; // "-0" is zero
}

} // namespace

std::optional<double> TypedNumber(const QString& text)
{
    return valueOf(readTyped(text.trimmed()));
}

std::optional<QString> TypedNumberText(const QString& text)
{
    const Reading r = readTyped(text.trimmed());
    if (!valueOf(r))
        return std::nullopt;
    return r.sign + r.whole + (r.marked ? QString(sessionMarks().decimal) : QString()) + r.fraction + r.exponent;
}

std::optional<double> TypedCellNumber(const QString& text, int decimals, double minimum, double maximum)
{
    const Reading r = readTyped(text.trimmed());
    const std::optional<double> value = valueOf(r);
    // Decimals beyond the cell's only as zeros: "1,000" is 1 in a German session's cell of one
    // decimal, "2.555" no number a cell of two decimals holds.
    const QStringView beyond = QStringView(r.fraction).mid(std::clamp<qsizetype>(decimals, 0, r.fraction.size()));
    const bool fits = r.exponent.isEmpty() && std::all_of(beyond.begin(), beyond.end(), [](QChar c) { return c == u'0'; });
    if (!value || !fits || *value < minimum || *value > maximum)
        return std::nullopt;
    return value;
}

} // namespace vb
