// Format: numeric patterns, date patterns, text patterns and the named formats.
#include "platform/vbrt/Vbrt.h"

#include "platform/locale/LocaleInfo.h"
#include "platform/vbrt/VbrtDetail.h"

#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace vb {

using namespace detail;

namespace {

// A short day or month name as a pattern places it: the pattern brings its own punctuation, so
// the full stop some languages write after an abbreviation ("Dez.", "Fr.") is left off, as the
// regional settings' abbreviated names have none.
QString abbreviation(QString name)
{
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return name;
}

// The whole pattern has to match, apart from case: "fixed" is the name Fixed, while "Fixed " with
// a trailing blank is not and is read as an ordinary pattern.
bool isNamed(const QString& pattern, const char* name)
{
    return pattern.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Calls f(i) for every character of the pattern that is not quoted or escaped.
template <typename F>
void forEachPlain(const QString& pattern, F f)
{
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // An unclosed quote hides the rest of the pattern: the index jumps to the end and the loop
        // stops. The tokenizers further down treat open quotes and trailing backslashes the same
        // way, so a pattern is classified by the characters they will really act on.
        if (c == u'"') {
            const qsizetype close = pattern.indexOf(u'"', i + 1);
            i = close < 0 ? pattern.size() : close;
        } else if (c == u'\\') {
            ++i;
        } else {
            f(i);
        }
    }
}

// Tells number patterns apart from date and text patterns in the Format overloads. A quoted or
// escaped 0 or # does not count, so "\#d" is still free to be a date pattern.
bool hasDigitPlaceholder(const QString& pattern)
{
    bool found = false;
    forEachPlain(pattern, [&](qsizetype i) { found |= pattern.at(i) == u'0' || pattern.at(i) == u'#'; });
    return found;
}

bool hasTextPlaceholder(const QString& pattern)
{
    bool found = false;
    forEachPlain(pattern, [&](qsizetype i) { found |= QStringLiteral("@&<>!").contains(pattern.at(i)); });
    return found;
}

// One date letter anywhere outside quotes is enough, even inside a word: an unquoted "days" counts
// because of its d. Callers therefore weigh this against hasDigitPlaceholder or test for named
// formats first.
bool hasDateCode(const QString& pattern)
{
    bool found = false;
    forEachPlain(pattern, [&](qsizetype i) {
        const QChar c = pattern.at(i).toLower();
        if (QStringLiteral("dmyhnswqc").contains(c))
            found = true;
        // These codes span several characters, so they need a look ahead. A shorter run of t is
        // plain text to formatDatePattern and must not count here.
        const QString rest = pattern.mid(i, 5).toLower();
        if (rest == QLatin1String("ttttt") || rest == QLatin1String("am/pm") || rest.startsWith(QLatin1String("a/p"))
            || rest.startsWith(QLatin1String("ampm")))
            found = true;
    });
    return found;
}

// Splits at semicolons outside quotes and escapes. Quotes and backslashes stay in the sections,
// because each section is scanned again later and would otherwise lose its literals. The result
// has at least one element, even for an empty pattern, so callers may read the first one
// unchecked.
QStringList splitSections(const QString& pattern)
{
    QStringList sections;
    QString current;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'"') {
            const qsizetype close = pattern.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? pattern.size() - 1 : close;
            current += pattern.mid(i, end - i + 1);
            i = end;
        } else if (c == u'\\') {
            current += pattern.mid(i, 2);
            ++i;
        } else if (c == u';') {
            sections << current;
            current.clear();
        } else {
            current += c;
        }
    }
    sections << current;
    return sections;
}

QString digitsOf(const Decimal& d)
{
    return QString::fromLatin1(d.digits.data(), qsizetype(d.digits.size()));
}

// v rounded half away from zero at `decimals` places of its 15-digit decimal form.
double roundHalfAway(double v, int decimals)
{
    // Working on the 15-digit decimal makes ties behave as they look. 1.005 at two places is the
    // digits 1005 with point 1; keeping 1 + 2 = 3 digits gives 101, so 1.01, although the double
    // nearest to 1.005 lies slightly below it.
    Decimal d = toDecimal(v, 15);
    roundDecimal(d, d.point + decimals);
    if (d.isZero())
        return 0.0;
    // The text mirrors the Decimal form, as "0.101e1" for 1.01. from_chars reads the point the
    // same way in every locale.
    const std::string text = "0." + d.digits + "e" + std::to_string(d.point);
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return v < 0 ? -value : value;
}

// ---------------------------------------------------------------------------------------------
// Numeric patterns.

struct NumToken {
    enum Kind { Digit, Point, Comma, Percent, Exponent, Literal } kind;
    QString text;        // Digit: "0" or "#"; Literal: the text; Exponent: "E" or "e"
    bool plus = false;   // Exponent: always show the sign
    int expZeros = 0;    // Exponent: minimum number of exponent digits
};

// Cuts one section into tokens for renderNumber. Only the first point before any exponent is a
// Point; later ones are literal text. Since a point after the exponent is never a Point token, the
// Point, if there is one, precedes the Exponent, and renderNumber's ranges depend on that order.
std::vector<NumToken> tokenizeNumber(const QString& s)
{
    std::vector<NumToken> tokens;
    bool seenPoint = false;
    bool seenExponent = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == u'"') {
            const qsizetype close = s.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? s.size() : close;
            tokens.push_back({NumToken::Literal, s.mid(i + 1, end - i - 1)});
            i = end;
        } else if (c == u'\\') {
            if (i + 1 < s.size())
                tokens.push_back({NumToken::Literal, s.mid(++i, 1)});
        } else if (c == u'0' || c == u'#') {
            tokens.push_back({NumToken::Digit, QString(c)});
        } else if (c == u'.' && !seenPoint && !seenExponent) {
            seenPoint = true;
            tokens.push_back({NumToken::Point, QString()});
        } else if (c == u',') {
            tokens.push_back({NumToken::Comma, QString()});
        } else if (c == u'%') {
            // An E is an exponent only with a sign and at least one placeholder behind it;
            // otherwise it is a literal letter. The test on i + 2 also keeps the two look-ahead
            // reads inside the string.
            tokens.push_back({NumToken::Percent, QStringLiteral("%")});
        } else if ((c == u'E' || c == u'e') && !seenExponent && i + 2 < s.size()
                   && (s.at(i + 1) == u'+' || s.at(i + 1) == u'-')
                   && (s.at(i + 2) == u'0' || s.at(i + 2) == u'#')) {
            NumToken t{NumToken::Exponent, QString(c)};
            t.plus = s.at(i + 1) == u'+';
            i += 2;
            // The whole run of placeholders is consumed, but only zeros add to the minimum width:
            // "E+0#0" asks for two digits.
            for (; i < s.size() && (s.at(i) == u'0' || s.at(i) == u'#'); ++i)
                t.expZeros += s.at(i) == u'0' ? 1 : 0;
            // Steps back onto the last placeholder, because the outer loop advances once more.
            --i;
            seenExponent = true;
            tokens.push_back(t);
        } else {
            tokens.push_back({NumToken::Literal, QString(c)});
        }
    }
    return tokens;
}

// Renders the magnitude `value` with one section of a numeric pattern. `shownZero` tells
// whether every digit shown is zero (then a minus sign is left off).
QString renderNumber(double value, const QString& section, bool& shownZero)
{
    const auto& loc = platform::userLocale();
    const std::vector<NumToken> tokens = tokenizeNumber(section);
    const int count = int(tokens.size());

    int pointAt = -1;
    int exponentAt = -1;
    for (int k = 0; k < count; ++k) {
        if (tokens[k].kind == NumToken::Point && pointAt < 0)
            pointAt = k;
        if (tokens[k].kind == NumToken::Exponent && exponentAt < 0)
            exponentAt = k;
    }
    // Digits before intEnd are integer placeholders, those between intEnd and fracEnd are fraction
    // placeholders. Without a point both bounds coincide, so there is no fraction; digits after
    // the exponent belong to neither group and print nothing.
    const int intEnd = pointAt >= 0 ? pointAt : (exponentAt >= 0 ? exponentAt : count);
    const int fracEnd = exponentAt >= 0 ? exponentAt : count;

    std::vector<QChar> intSlots;  // the integer placeholders, left to right
    std::vector<QChar> fracSlots; // the fraction placeholders, left to right
    int percents = 0;
    int scaling = 0;
    bool grouping = false;
    for (int k = 0; k < count; ++k) {
        const NumToken& t = tokens[k];
        if (t.kind == NumToken::Digit && k < intEnd)
            intSlots.push_back(t.text.at(0));
        else if (t.kind == NumToken::Digit && k > intEnd && k < fracEnd)
            fracSlots.push_back(t.text.at(0));
        else if (t.kind == NumToken::Percent)
            ++percents;
        else if (t.kind == NumToken::Comma && k < intEnd) {
            // A comma before further integer placeholders groups the thousands; commas after
            // the last one divide by a thousand each.
            bool digitFollows = false;
            for (int j = k + 1; j < intEnd; ++j)
                digitFollows |= tokens[j].kind == NumToken::Digit;
            if (digitFollows)
                grouping = true;
            else
                ++scaling;
        }
    }
    const int ni = int(intSlots.size());
    const int nf = int(fracSlots.size());
    const bool scientific = exponentAt >= 0;

    Decimal d = toDecimal(value, 15);
    // Scaling moves the decimal point instead of multiplying the double, so no binary error gets
    // in before rounding: 1.005 with "0%" becomes 100.5 and then 101%, whereas 1.005 * 100 as
    // doubles falls just below 100.5. With "#,##0,," the two last commas turn 1234567890 into
    // 1,235. The exponent form ignores such commas, and zero has no point to move.
    if (!d.isZero())
        d.point += 2 * percents - (scientific ? 0 : 3 * scaling);

    QString intDigits;  // before the leading-zero padding
    QString fracDigits; // one per fraction placeholder
    int exponent = 0;
    if (scientific) {
        // Without an integer placeholder the mantissa still needs one integer digit to define the
        // exponent.
        const int intCount = std::max(ni, 1);
        const int significant = intCount + nf;
        QString mantissa(significant, u'0');
        // The exponent has to be taken after rounding, since a carry moves the point. 9999 with
        // "0.0#E+0" keeps three digits, rounds to digit 1 with point 5, and gets exponent 5 - 1 =
        // 4, shown as 1.0E+4. The mantissa starts out as zeros because a Decimal drops its
        // trailing ones.
        if (!d.isZero()) {
            roundDecimal(d, significant);
            exponent = d.point - intCount;
            const QString digits = digitsOf(d);
            for (int k = 0; k < int(digits.size()) && k < significant; ++k)
                mantissa[k] = digits.at(k);
        }
        intDigits = mantissa.left(intCount);
        fracDigits = mantissa.mid(intCount);
        // A Decimal has no leading zeros, so this strips digits only for the value zero. The "0"
        // placeholders then decide below how many zeros come back.
        while (intDigits.startsWith(u'0'))
            intDigits.remove(0, 1);
    } else {
        // The number of digits to keep counts from the first significant digit, hence point plus
        // the fraction places. It can be zero or negative for small values, such as 0.004 with two
        // places, where nothing is left.
        roundDecimal(d, d.point + nf);
        const QString digits = digitsOf(d);
        const int n = int(digits.size());
        // Trailing zeros of the integer part are not stored and are restored here: 1200 is the
        // digits 12 with point 4. Below 1 there are no integer digits at all, so "#.0" shows 0.5
        // without a leading zero.
        if (d.point > 0)
            intDigits = digits.left(d.point) + QString(std::max(0, d.point - n), u'0');
        for (int k = 0; k < nf; ++k) {
            // A negative index stands for a zero between the point and the first digit. For 0.05
            // the digits are 5 with point -1, so the two places read index -1, giving 0, and index
            // 0, giving 5.
            const int at = d.point + k;
            fracDigits += (at >= 0 && at < n) ? digits.at(at) : u'0';
        }
    }
    // Taken after rounding, so a value that vanishes at this precision counts as zero for the
    // sign.
    shownZero = d.isZero();

    // "#" in the fraction drops trailing zeros, up to the last "0" placeholder.
    int fracShown = nf;
    // Only fraction digits are dropped, not the point itself: 2 with "0.##" gives "2." with the
    // regional separator.
    while (fracShown > 0 && fracSlots[fracShown - 1] == u'#' && fracDigits.at(fracShown - 1) == u'0')
        --fracShown;

    // The integer digits, padded with zeros as far as the leftmost "0" placeholder reaches.
    int zeroWidth = 0;
    // A "#" to the right of a "0" pads as well: "0##" reaches three places, so 7 is shown as 007.
    for (int k = 0; k < ni; ++k) {
        if (intSlots[k] == u'0') {
            zeroWidth = ni - k;
            break;
        }
    }
    if (intDigits.size() < zeroWidth)
        intDigits = QString(zeroWidth - intDigits.size(), u'0') + intDigits;
    const int intLen = int(intDigits.size());

    QString out;
    auto emitIntDigits = [&](int from, int to) {
        // With fewer digits than placeholders the range can lie at or below zero; the clamp and
        // the loop condition then emit nothing.
        for (int j = std::max(from, 0); j < to; ++j) {
            out += intDigits.at(j);
            // Separators follow from the digit's distance to the units, not from where the comma
            // stands in the pattern. The surplus digits that the first placeholder takes are
            // therefore grouped too.
            const int fromRight = intLen - 1 - j;
            if (grouping && !scientific && fromRight > 0 && fromRight % 3 == 0)
                out += loc.thousandSeparator;
        }
    };
    int intSlot = 0;
    int fracSlot = 0;
    for (int k = 0; k < count; ++k) {
        const NumToken& t = tokens[k];
        switch (t.kind) {
        case NumToken::Digit:
            if (k < intEnd) {
                // Placeholders take digits from the right; the first one takes any surplus.
                const int end = intLen - (ni - 1 - intSlot);
                // Example: 12345 with "0-00" has five digits for three placeholders. The first has
                // end 5 - 2 = 3 and begins at 0, giving 123; the next two take one digit each, so
                // the result is 123-45.
                const int begin = intSlot == 0 ? 0 : end - 1;
                emitIntDigits(begin, end);
                ++intSlot;
            } else if (k > intEnd && k < fracEnd) {
                if (fracSlot < fracShown)
                    out += fracDigits.at(fracSlot);
                ++fracSlot;
            }
            break;
        case NumToken::Point:
            // A pattern such as ".00" has no placeholder to carry the integer digits, so they go
            // in front of the point: 12.5 gives 12.50, and 0.5 gives .50.
            if (ni == 0)
                emitIntDigits(0, intLen);
            out += loc.decimalSeparator;
            break;
        case NumToken::Exponent: {
            // The same for an exponent without point or integer placeholders. A section with no
            // placeholder, point or exponent shows no digits, which lets a section such as
            // "\"none\"" print just its words.
            if (ni == 0 && pointAt < 0)
                emitIntDigits(0, intLen);
            out += t.text;
            if (exponent < 0)
                out += u'-';
            else if (t.plus)
                out += u'+';
            // At least one exponent digit is shown, even where the pattern has only "#" after the
            // sign; longer exponents are not cut.
            out += QStringLiteral("%1").arg(std::abs(exponent), std::max(t.expZeros, 1), 10, QLatin1Char('0'));
            break;
        }
        case NumToken::Comma:
            break;
        case NumToken::Percent:
        case NumToken::Literal:
            out += t.text;
            break;
        }
    }
    return out;
}

// A pattern of digit placeholders alone: '#'s, then '0's, then (optionally) the point and '0's,
// then (optionally) an exponent of '0's, as "#######0", "##0.0000", "0.00" or "0.00E+00". Readers
// write the cells of whole files through these; plainNumber renders them as renderNumber does,
// without taking the pattern apart each time.
struct PlainPattern {
    int places = 0;    // the integer placeholders
    int zeroWidth = 0; // ... of them '0': the integer digits always shown
    int decimals = 0;  // the fraction '0' placeholders
    bool point = false;
    QChar exponent;    // 'E' or 'e' for the exponent form, else null
    bool plus = false; // the exponent's sign is always shown
    int exponentZeros = 0;
};

// Returns a value only if the entire pattern has the simple shape. Anything else, such as
// "#,##0.00", "0.##", "0%" or a second section, yields nothing and the caller takes the general
// route.
std::optional<PlainPattern> plainPattern(const QString& pattern)
{
    const qsizetype n = pattern.size();
    qsizetype i = 0;
    while (i < n && pattern.at(i) == u'#')
        ++i;
    const qsizetype zerosFrom = i;
    while (i < n && pattern.at(i) == u'0')
        ++i;
    // At least one integer placeholder is required, because ".00" places its integer digits by a
    // special rule in renderNumber.
    if (i == 0)
        return std::nullopt;
    PlainPattern plain;
    plain.places = int(i);
    plain.zeroWidth = int(i - zerosFrom);
    if (i < n && pattern.at(i) == u'.') {
        plain.point = true;
        for (++i; i < n && pattern.at(i) == u'0'; ++i)
            ++plain.decimals;
    }
    // An incomplete exponent such as "0.00E" or "0E+" is not consumed here, so the final check
    // rejects the pattern.
    if (i + 2 < n && (pattern.at(i) == u'E' || pattern.at(i) == u'e')
        && (pattern.at(i + 1) == u'+' || pattern.at(i + 1) == u'-') && pattern.at(i + 2) == u'0') {
        plain.exponent = pattern.at(i);
        plain.plus = pattern.at(i + 1) == u'+';
        for (i += 2; i < n && pattern.at(i) == u'0'; ++i)
            ++plain.exponentZeros;
    }
    // Leftover characters mean the pattern has parts that plainNumber cannot render.
    if (i != n)
        return std::nullopt;
    return plain;
}

// The magnitude d, negative or not, in a plain pattern; the digits of d are rounded half away
// from zero where the pattern shows fewer.
QString plainNumber(Decimal d, bool negative, const PlainPattern& plain)
{
    // A reference, not a copy: roundDecimal changes d below, and the rounded digits must be seen
    // through this name. d itself is a by-value parameter, so the caller's number is untouched.
    const std::string& digits = d.digits;
    std::string whole;
    std::string fraction(size_t(plain.decimals), '0');
    int exponent = 0;
    if (!plain.exponent.isNull()) {
        // The mantissa's digits: as many as the placeholders, the integer ones first.
        const int significant = plain.places + plain.decimals;
        // As in renderNumber, rounding comes before the exponent because a carry can raise the
        // point. Zero keeps exponent 0.
        if (!d.isZero()) {
            roundDecimal(d, significant);
            exponent = d.point - plain.places;
        }
        std::string mantissa(size_t(significant), '0');
        // Overlays the digits on the zeros without changing the length. 12 with "0.00E+00" turns
        // 000 into 120, which splits into 1 and 20, with exponent 2 - 1 = 1: 1.20E+01.
        mantissa.replace(0, std::min(digits.size(), mantissa.size()), digits, 0, mantissa.size());
        whole.assign(mantissa, 0, size_t(plain.places));
        // For zero there is no nonzero digit to find; the min turns that into erasing the whole
        // text, and zeroWidth pads it again below.
        whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
        fraction.assign(mantissa, size_t(plain.places), std::string::npos);
    } else {
        roundDecimal(d, d.point + plain.decimals);
        const int n = int(digits.size());
        if (d.point > 0) {
            whole.assign(digits, 0, size_t(std::min(d.point, n)));
            whole.append(size_t(std::max(0, d.point - n)), '0');
        }
        for (int k = 0; k < plain.decimals; ++k) {
            // Positions outside the stored digits keep the zero that fraction was filled with,
            // both before the first digit, as in 0.05, and after the last.
            const int at = d.point + k;
            if (at >= 0 && at < n)
                fraction[size_t(k)] = digits[size_t(at)];
        }
    }
    // Pads to the "0" placeholders only: 7 is 007 in "000" but 7 in "##0", and 0 in "#" leaves no
    // integer digits.
    if (int(whole.size()) < plain.zeroWidth)
        whole.insert(0, size_t(plain.zeroWidth) - whole.size(), '0');
    // A minus sign only where a digit shown is not zero (as with one section of renderNumber).
    const bool minus = negative && !d.isZero();
    const QString& separator = platform::userLocale().decimalSeparator;
    QString out;
    out.reserve(qsizetype(minus) + qsizetype(whole.size()) + (plain.point ? separator.size() : 0) + plain.decimals
                + (plain.exponent.isNull() ? 0 : 6));
    if (minus)
        out += u'-';
    out += QLatin1StringView(whole.data(), qsizetype(whole.size()));
    if (plain.point) {
        out += separator;
        out += QLatin1StringView(fraction.data(), qsizetype(fraction.size()));
    }
    if (!plain.exponent.isNull()) {
        out += plain.exponent;
        if (exponent < 0)
            out += u'-';
        else if (plain.plus)
            out += u'+';
        const std::string e = std::to_string(std::abs(exponent));
        if (int(e.size()) < plain.exponentZeros)
            out += QString(plain.exponentZeros - int(e.size()), u'0');
        out += QLatin1StringView(e.data(), qsizetype(e.size()));
    }
    return out;
}

// Reduces the double to 15 significant digits first, the same precision renderNumber uses, so both
// routes round alike.
QString plainNumber(double v, const PlainPattern& plain)
{
    return plainNumber(toDecimal(v, 15), v < 0, plain);
}

// The plain C locale gets a dollar form with negatives in parentheses; other locales get their own
// currency style. In both, the amount is rounded half away from zero on its decimal digits.
QString currencyText(double v)
{
    const auto& loc = platform::userLocale();
    if (loc.qtLocale.language() == QLocale::C) {
        const QString body = Format(std::fabs(v), QStringLiteral("#,##0.00"));
        // The parentheses depend on the rounded amount: -0.004 shows as a plain zero amount, while
        // -0.005 rounds to a cent and gets them.
        const bool zero = roundHalfAway(v, 2) == 0.0;
        return (v < 0 && !zero) ? QStringLiteral("($%1)").arg(body) : QStringLiteral("$") + body;
    }
    // The currency's own number of decimals, read from the region's form of 1.
    const QString one = loc.qtLocale.toCurrencyString(1.0);
    // The decimals are the digits directly after the region's decimal point. If the point does not
    // occur, as for a currency without minor units, the amount is shown whole.
    const qsizetype point = one.indexOf(loc.qtLocale.decimalPoint());
    int decimals = 0;
    if (point >= 0) {
        for (qsizetype i = point + 1; i < one.size() && one.at(i).isDigit(); ++i)
            ++decimals;
    }
    // Rounded before the call, so that the locale's own formatting has no tie left to decide.
    return loc.qtLocale.toCurrencyString(roundHalfAway(v, decimals), QString(), decimals);
}

// ---------------------------------------------------------------------------------------------
// Date patterns.

QString pad2(int64_t v)
{
    // Two is a minimum width; longer numbers are shown in full.
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

QString shortDateText(const DateParts& p)
{
    const auto& loc = platform::userLocale();
    const QString y = QStringLiteral("%1").arg(p.year, 4, 10, QLatin1Char('0'));
    const QString m = pad2(p.month);
    const QString d = pad2(p.dayOfMonth);
    const QString& sep = loc.dateSeparator;
    switch (loc.dateOrder) {
    case 1: return d + sep + m + sep + y;
    case 2: return y + sep + m + sep + d;
    default: return m + sep + d + sep + y;
    }
}

QString timeText(const DateParts& p)
{
    const QString& sep = platform::userLocale().timeSeparator;
    return pad2(p.hour) + sep + pad2(p.minute) + sep + pad2(p.second);
}

// Day 0 is tested first, so serial 0 shows as midnight and not as 1899-12-30. Serial 0.5 is the
// time 12:00:00 alone, serial 1 the date 1899-12-31 alone. The parts are already rounded to the
// second, so a time just short of midnight counts as midnight.
QString generalDateText(const DateParts& p)
{
    if (p.day == 0)
        return timeText(p);
    if (p.secondOfDay == 0)
        return shortDateText(p);
    return shortDateText(p) + u' ' + timeText(p);
}

QDate qdateOf(const DateParts& p)
{
    return QDate(int(p.year), p.month, p.dayOfMonth);
}

// 1 is Sunday and 7 is Saturday. Day 1, 1899-12-31, was a Sunday and gives 1; day 0 gives
// floorMod(-1, 7) + 1 = 7. A plain remainder would go negative for earlier dates.
int sundayWeekday(const DateParts& p)
{
    return int(floorMod(p.day - 1, 7)) + 1;
}

// Whether the pattern asks for the 12-hour clock.
bool hasAmPm(const QString& pattern)
{
    bool found = false;
    forEachPlain(pattern, [&](qsizetype i) {
        const QString rest = pattern.mid(i, 5).toLower();
        found |= rest == QLatin1String("am/pm") || rest.startsWith(QLatin1String("a/p"))
                 || rest.startsWith(QLatin1String("ampm"));
    });
    return found;
}

QString formatDatePattern(Date date, const QString& pattern)
{
    const auto& loc = platform::userLocale();
    const DateParts p = partsOf(date);
    // Looked up over the whole pattern beforehand, because the marker normally follows the hour it
    // affects.
    const bool twelveHour = hasAmPm(pattern);
    const bool afternoon = p.hour >= 12;
    // On the 12-hour clock both 0 and 12 show as 12, and 13 shows as 1.
    const int hour = twelveHour ? (p.hour % 12 == 0 ? 12 : p.hour % 12) : p.hour;

    QString out;
    bool afterHour = false; // an "m" here means minutes
    const qsizetype n = pattern.size();
    qsizetype i = 0;
    // Length of the run of one letter at the current position, in either case. Each branch caps it
    // at its longest code and consumes just that much; the rest of a longer run starts a new code.
    auto runOf = [&](QChar lower) {
        qsizetype j = i;
        while (j < n && pattern.at(j).toLower() == lower)
            ++j;
        return int(j - i);
    };
    while (i < n) {
        const QChar c = pattern.at(i);
        const QChar lc = c.toLower();
        const QString ahead = pattern.mid(i, 5).toLower();
        bool hourToken = false;
        if (c == u'"') {
            const qsizetype close = pattern.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? n : close;
            out += pattern.mid(i + 1, end - i - 1);
            i = end + 1;
        } else if (c == u'\\') {
            if (i + 1 < n)
                out += pattern.at(i + 1);
            i += 2;
            // After the step, i - 1 is the escaped character. Escaped punctuation keeps a
            // following "m" a minute, an escaped letter or digit ends that, and so does a lone
            // backslash at the end. Quoted text ends it whatever it holds.
            afterHour = afterHour && i - 1 < n && !pattern.at(i - 1).isLetterOrNumber();
            continue;
        } else if (ahead == QLatin1String("am/pm")) {
            // The half of the marker is copied from the pattern, so its letter case is kept. These
            // markers must be tested before the single letters, or their "m" would be read as a
            // month.
            out += afternoon ? pattern.mid(i + 3, 2) : pattern.mid(i, 2);
            i += 5;
        } else if (ahead.startsWith(QLatin1String("ampm"))) {
            out += afternoon ? loc.pmDesignator : loc.amDesignator;
            i += 4;
        } else if (ahead.startsWith(QLatin1String("a/p"))) {
            out += afternoon ? pattern.at(i + 2) : pattern.at(i);
            i += 3;
        } else if (c == u'/') {
            out += loc.dateSeparator;
            ++i;
            continue;
        } else if (c == u':') {
            out += loc.timeSeparator;
            ++i;
            continue;
        } else if (lc == u'c') {
            out += generalDateText(p);
            ++i;
        } else if (lc == u'd') {
            const int r = std::min(runOf(lc), 6);
            switch (r) {
            case 1: out += QString::number(p.dayOfMonth); break;
            case 2: out += pad2(p.dayOfMonth); break;
            case 3: out += abbreviation(loc.qtLocale.dayName(qdateOf(p).dayOfWeek(), QLocale::ShortFormat)); break;
            case 4: out += loc.qtLocale.dayName(qdateOf(p).dayOfWeek(), QLocale::LongFormat); break;
            case 5: out += shortDateText(p); break;
            default: out += loc.qtLocale.toString(qdateOf(p), QLocale::LongFormat); break;
            }
            i += r;
        } else if (lc == u'w') {
            const int r = std::min(runOf(lc), 2);
            if (r == 1) {
                out += QString::number(sundayWeekday(p));
            } else {
                // Weeks start on Sunday; the week holding January 1 is week 1.
                const int64_t jan1 = daysFromCivil(p.year, 1, 1);
                // Offset of January 1 from Sunday, 0 to 6. In 2024 it was a Monday, so the offset
                // is 1: January 6 gives (5 + 1) / 7 + 1 = 1, and Sunday January 7 gives (6 + 1) /
                // 7 + 1 = 2.
                const int jan1Weekday = int(floorMod(jan1 - 1, 7));
                out += QString::number((p.day - jan1 + jan1Weekday) / 7 + 1);
            }
            i += r;
        } else if (lc == u'm') {
            const int run = runOf(lc);
            // Only a preceding hour code makes "m" a minute: "hh:mm" shows minutes, "mm:ss" on its
            // own shows the month. Three or more letters are a month name even after an hour.
            if (afterHour && run <= 2) {
                out += run == 1 ? QString::number(p.minute) : pad2(p.minute);
                i += run;
            } else {
                const int r = std::min(run, 4);
                switch (r) {
                case 1: out += QString::number(p.month); break;
                case 2: out += pad2(p.month); break;
                case 3: out += abbreviation(loc.qtLocale.monthName(p.month, QLocale::ShortFormat)); break;
                default: out += loc.qtLocale.monthName(p.month, QLocale::LongFormat); break;
                }
                i += r;
            }
        } else if (lc == u'q') {
            out += QString::number((p.month - 1) / 3 + 1);
            ++i;
        } else if (lc == u'y') {
            const int run = runOf(lc);
            // Odd runs split up: "yyy" is the two-digit year followed by the day of the year, so
            // 2024-03-01 gives 24 and then 61.
            if (run >= 4) {
                out += QStringLiteral("%1").arg(p.year, 4, 10, QLatin1Char('0'));
                i += 4;
            } else if (run >= 2) {
                out += pad2(floorMod(p.year, 100));
                i += 2;
            } else {
                out += QString::number(p.day - daysFromCivil(p.year, 1, 1) + 1); // day of the year
                i += 1;
            }
        } else if (lc == u'h') {
            const int r = std::min(runOf(lc), 2);
            out += r == 1 ? QString::number(hour) : pad2(hour);
            i += r;
            hourToken = true;
        } else if (lc == u'n') {
            const int r = std::min(runOf(lc), 2);
            out += r == 1 ? QString::number(p.minute) : pad2(p.minute);
            i += r;
        } else if (lc == u's') {
            const int r = std::min(runOf(lc), 2);
            out += r == 1 ? QString::number(p.second) : pad2(p.second);
            i += r;
        } else if (ahead == QLatin1String("ttttt")) {
            out += timeText(p);
            i += 5;
        } else {
            out += c;
            ++i;
            // Separators between an hour and an "m" keep the "m" a minute.
            if (!c.isLetterOrNumber()) {
                continue;
            }
        }
        // Branches that use continue have left the flag as it was. Every code that gets here
        // clears it, except an hour, which sets it.
        afterHour = hourToken;
    }
    return out;
}

// Translates a named date format into codes for formatDatePattern; an empty result means the
// pattern is no such name. The times use "nn", which is a minute wherever it stands.
QString namedDatePattern(const QString& pattern)
{
    if (isNamed(pattern, "General Date"))
        return QStringLiteral("c");
    if (isNamed(pattern, "Long Date"))
        return QStringLiteral("dddddd");
    if (isNamed(pattern, "Medium Date"))
        return QStringLiteral("dd-mmm-yy");
    if (isNamed(pattern, "Short Date"))
        return QStringLiteral("ddddd");
    if (isNamed(pattern, "Long Time"))
        return QStringLiteral("ttttt");
    if (isNamed(pattern, "Medium Time"))
        return QStringLiteral("hh:nn AMPM");
    if (isNamed(pattern, "Short Time"))
        return QStringLiteral("hh:nn");
    return QString();
}

// The date overload of Format hands these names to the numeric one. Without the check their
// letters, such as the d in Fixed, would be taken for date codes. The list has to match the names
// the numeric overload handles.
bool isNamedNumberPattern(const QString& pattern)
{
    for (const char* name : {"General Number", "Currency", "Fixed", "Standard", "Percent", "Scientific",
                             "Yes/No", "True/False", "On/Off"}) {
        if (isNamed(pattern, name))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Text patterns: @ a character or a blank, & a character or nothing, < lower case, > upper
// case, ! fill from the left.

QString formatText(const QString& text, const QString& pattern)
{
    const QStringList sections = splitSections(pattern);
    // The second section serves empty text only, and only if it is not empty itself. Further
    // sections are ignored.
    const QString section = (text.isEmpty() && sections.size() > 1 && !sections[1].isEmpty()) ? sections[1] : sections[0];

    struct Piece {
        bool slot;
        QChar kind;
        QString literal;
    };
    std::vector<Piece> pieces;
    bool lower = false;
    bool upper = false;
    bool fromLeft = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == u'"') {
            const qsizetype close = section.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? section.size() : close;
            pieces.push_back({false, QChar(), section.mid(i + 1, end - i - 1)});
            i = end;
        } else if (c == u'\\') {
            if (i + 1 < section.size())
                pieces.push_back({false, QChar(), section.mid(++i, 1)});
        } else if (c == u'@' || c == u'&') {
            pieces.push_back({true, c, QString()});
        } else if (c == u'<') {
            // The case marks print nothing and apply to the whole text wherever they stand; with
            // both present, the last one wins.
            lower = true;
            upper = false;
        } else if (c == u'>') {
            upper = true;
            lower = false;
        } else if (c == u'!') {
            fromLeft = true;
        } else {
            pieces.push_back({false, QChar(), QString(c)});
        }
    }
    const QString value = lower ? text.toLower() : (upper ? text.toUpper() : text);
    const int slotCount = int(std::count_if(pieces.begin(), pieces.end(), [](const Piece& p) { return p.slot; }));
    // Measured after the case change, since that can alter the length of a text.
    const int len = int(value.size());

    QString out;
    // Without slots the text follows the literals in full, so ">" alone simply returns it in upper
    // case.
    if (slotCount == 0) {
        for (const Piece& p : pieces)
            out += p.literal;
        return out + value;
    }
    int slot = 0;
    for (const Piece& p : pieces) {
        if (!p.slot) {
            out += p.literal;
            continue;
        }
        QString fill;
        if (fromLeft) {
            // Filling from the left gives the surplus to the last slot: "!@@" splits abcd into a
            // and bcd.
            if (slot < len)
                fill = slot == slotCount - 1 ? value.mid(slot) : value.mid(slot, 1);
        } else {
            // From the right: the last slot takes the last character, the first the surplus.
            const int at = len - (slotCount - slot);
            // Example: "@@-@" with abcde has three slots. The first has at = 5 - 3 = 2 and takes
            // abc, the others take d and e: abcd-e. With ab in "@@@@", the first two positions are
            // negative and become blanks.
            if (slot == 0 && at >= 0)
                fill = value.left(at + 1);
            else if (at >= 0)
                fill = value.mid(at, 1);
        }
        if (fill.isEmpty() && p.kind == u'@')
            fill = QStringLiteral(" ");
        out += fill;
        ++slot;
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------------

QString Format(double v, const QString& pattern)
{
    if (pattern.isEmpty() || !std::isfinite(v))
        return CStr(v);
    // Tried first because it is the cheapest route. No named format starts with "#" or "0", so
    // none can be caught here by mistake.
    if (const std::optional<PlainPattern> plain = plainPattern(pattern))
        return plainNumber(v, *plain);
    if (isNamed(pattern, "General Number"))
        return CStr(v);
    if (isNamed(pattern, "Currency"))
        return currencyText(v);
    if (isNamed(pattern, "Fixed"))
        return Format(v, QStringLiteral("0.00"));
    if (isNamed(pattern, "Standard"))
        return Format(v, QStringLiteral("#,##0.00"));
    if (isNamed(pattern, "Percent"))
        return Format(v, QStringLiteral("0.00%"));
    if (isNamed(pattern, "Scientific"))
        return Format(v, QStringLiteral("0.00E+00"));
    // The three yes-or-no formats test the value itself without rounding, so 0.001 is Yes.
    if (isNamed(pattern, "Yes/No"))
        return v != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
    if (isNamed(pattern, "True/False"))
        return v != 0 ? QStringLiteral("True") : QStringLiteral("False");
    if (isNamed(pattern, "On/Off"))
        return v != 0 ? QStringLiteral("On") : QStringLiteral("Off");
    if (!namedDatePattern(pattern).isEmpty())
        return Format(Date(v), pattern);

    // Sections: positive; negative; zero. An empty or missing section falls back to the first,
    // and only then does a negative value get its minus sign from us.
    const QStringList sections = splitSections(pattern);
    QString section = sections[0];
    bool minus = false;
    // The section is chosen before rounding: -0.004 with "0.00;(0.00)" gives (0.00). With
    // "0;;\"zero\"" the empty second section makes -5 show as -5, while 0 shows as zero.
    if (v < 0) {
        if (sections.size() >= 2 && !sections[1].isEmpty())
            section = sections[1];
        else
            minus = true;
    } else if (v == 0 && sections.size() >= 3 && !sections[2].isEmpty()) {
        section = sections[2];
    }
    // A digit placeholder outweighs date letters here, so "0 d" stays a number with a literal d. A
    // section handed on has date codes and no digits, which the date overload formats itself, so
    // the two overloads cannot call each other endlessly.
    if (!hasDigitPlaceholder(section) && hasDateCode(section))
        return Format(Date(v), section);

    bool shownZero = false;
    const QString body = renderNumber(std::fabs(v), section, shownZero);
    // The body is built from the magnitude, so the sign comes either from the chosen section or
    // from here. A result that shows only zeros, as -0.004 with "#,##0.00", gets none.
    return (minus && !shownZero) ? u'-' + body : body;
}

// Formats digits x 10^exponent, so 12345 with exponent -2 is 123.45. A plain pattern works on the
// decimal digits directly, with no detour through a double.
QString FormatDecimal(int64_t digits, int exponent, const QString& pattern)
{
    const std::optional<PlainPattern> plain = plainPattern(pattern);
    // Other patterns go through a double and are then limited to its 15 digits. The text has no
    // decimal point, so the C locale's choice of point does not affect strtod.
    if (!plain)
        return Format(std::strtod((std::to_string(digits) + "e" + std::to_string(exponent)).c_str(), nullptr), pattern);
    // The Decimal holds only a magnitude; the sign has to come from the integer.
    return plainNumber(decimalOfDigits(digits, exponent), digits < 0, *plain);
}

QString Format(Date d, const QString& pattern)
{
    if (pattern.isEmpty())
        return generalDateText(partsOf(d));
    const QString named = namedDatePattern(pattern);
    if (!named.isEmpty())
        return formatDatePattern(d, named);
    // Unlike in the numeric overload, date codes win over digit placeholders: "yyyy 0" is a date
    // pattern with a literal 0. Only a pattern with digits and no date code shows the serial as a
    // number.
    if (isNamedNumberPattern(pattern) || (hasDigitPlaceholder(pattern) && !hasDateCode(pattern)))
        return Format(d.serial, pattern);
    return formatDatePattern(d, pattern);
}

// Text placeholders come first, so "12" with "@@@@" is padded as text and not parsed. Otherwise
// the text is tried as a number, then as a date, and formatted by that overload; text that is
// neither is returned unchanged, whatever the pattern.
QString Format(const QString& text, const QString& pattern)
{
    if (hasTextPlaceholder(pattern) && !hasDigitPlaceholder(pattern))
        return formatText(text, pattern);
    if (pattern.isEmpty())
        return text;
    if (const std::optional<double> value = NumericValue(text))
        return Format(*value, pattern);
    double serial = 0.0;
    if (parseDateText(text, serial))
        return Format(Date(serial), pattern);
    return text;
}

} // namespace vb
