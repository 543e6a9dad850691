// Number conversions of the runtime: number to text, Val / IsNumeric / CDbl, whole-number
// conversions, Round, Mod, Hex / Oct and the blank trimming functions.
#include "platform/vbrt/Vbrt.h"

#include "platform/locale/LocaleInfo.h"
#include "platform/vbrt/VbrtDetail.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <cstring>
#include <cmath>
#include <limits>

namespace vb {

namespace {

QString errorText(int number)
{
    switch (number) {
    case 5: return QStringLiteral("Run-time error 5: invalid procedure call or argument");
    case 6: return QStringLiteral("Run-time error 6: overflow");
    case 9: return QStringLiteral("Run-time error 9: subscript out of range");
    case 11: return QStringLiteral("Run-time error 11: division by zero");
    case 13: return QStringLiteral("Run-time error 13: type mismatch");
    case 52: return QStringLiteral("Run-time error 52: bad file name or number");
    default: return QStringLiteral("Run-time error %1").arg(number);
    }
}

// What the runtime prints for values a double can hold but a number cannot show.
QString nonFiniteText(double v)
{
    if (std::isnan(v))
        return QStringLiteral("-1.#IND");
    return v < 0 ? QStringLiteral("-1.#INF") : QStringLiteral("1.#INF");
}

// The general number form shared by CStr, CStrSingle and Str: the digits of d, scientific when
// the decimal exponent is `sciFrom` or more or below -4.
QString generalLayout(const detail::Decimal& d, bool negative, int sciFrom, const QString& decimalSep,
                      bool leadingZero)
{
    if (d.isZero())
        return QStringLiteral("0");
    // The text is built as the Latin-1 part before the separator, the separator and the part
    // after it, in one string each (numbers are written millions of times by the exports).
    const std::string& digits = d.digits;
    const int n = int(digits.size());
    const int exponent = d.point - 1;
    std::string head;
    std::string tail;
    bool separator = false;
    if (negative)
        head += '-';
    if (exponent >= sciFrom || exponent < -4) {
        head += digits[0];
        if (n > 1) {
            separator = true;
            tail.append(digits, 1, std::string::npos);
        }
        char e[16];
        const int a = std::abs(exponent);
        std::snprintf(e, sizeof e, "%s%02d", exponent < 0 ? "E-" : "E+", a);
        tail += e;
    } else if (d.point <= 0) {
        if (leadingZero)
            head += '0';
        separator = true;
        tail.append(std::size_t(-d.point), '0');
        tail += digits;
    } else if (d.point >= n) {
        head += digits;
        head.append(std::size_t(d.point - n), '0');
    } else {
        head.append(digits, 0, std::size_t(d.point));
        separator = true;
        tail.append(digits, std::size_t(d.point), std::string::npos);
    }
    QString out = QString::fromLatin1(head.data(), qsizetype(head.size()));
    if (separator)
        out += decimalSep;
    out += QLatin1StringView(tail.data(), qsizetype(tail.size()));
    return out;
}

QString generalNumber(double v, int significant, int sciFrom, const QString& decimalSep,
                      bool leadingZero)
{
    if (!std::isfinite(v))
        return nonFiniteText(v);
    return generalLayout(detail::toDecimal(v, significant), v < 0, sciFrom, decimalSep, leadingZero);
}

bool isValBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

// A hexadecimal or octal literal's value: 16-bit when it fits (and no "&" suffix asks for a
// Long), else 32-bit; Error 6 beyond 32 bits.
double radixValue(uint64_t value, bool longSuffix)
{
    if (!longSuffix && value <= 0xFFFFu)
        return double(int16_t(uint16_t(value)));
    if (value <= 0xFFFFFFFFu)
        return double(int32_t(uint32_t(value)));
    raise(6);
}

// Reads hexadecimal (base 16) or octal digits from s at i; false when there is none.
bool readRadixDigits(const QString& s, qsizetype& i, int base, uint64_t& value, bool skipBlanks)
{
    bool any = false;
    bool tooBig = false;
    value = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        if (skipBlanks && isValBlank(c))
            continue;
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0 || digit >= base)
            break;
        any = true;
        if (value > (std::numeric_limits<uint64_t>::max() >> 4))
            tooBig = true;
        value = value * uint64_t(base) + uint64_t(digit);
    }
    if (tooBig)
        value = std::numeric_limits<uint64_t>::max();
    return any;
}

// A decimal number from its parts in ASCII: digits before and after the point and the
// exponent. Underflow gives 0; a value beyond the double range sets `overflow`.
double assembleNumber(const std::string& intDigits, const std::string& fracDigits, long exponent,
                      bool negative, bool& overflow)
{
    overflow = false;
    std::string text = intDigits.empty() ? std::string("0") : intDigits;
    if (!fracDigits.empty())
        text += '.' + fracDigits;
    if (exponent != 0)
        text += 'e' + std::to_string(exponent);
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Out of range either way: too large (overflow) or too small (underflow to 0).
        long magnitude = 0;
        const std::size_t intLead = intDigits.find_first_not_of('0');
        if (intLead != std::string::npos) {
            magnitude = long(intDigits.size() - intLead);
        } else {
            const std::size_t fracLead = fracDigits.find_first_not_of('0');
            magnitude = fracLead == std::string::npos ? -1000000 : -long(fracLead);
        }
        if (magnitude + exponent > 0) {
            overflow = true;
            return 0.0;
        }
        value = 0.0;
    }
    return negative ? -value : value;
}

long clampExponent(long e, int digit)
{
    return e > 100000 ? e : e * 10 + digit;
}

} // namespace

Error::Error(int number)
    : std::runtime_error(errorText(number).toStdString()), m_number(number)
{
}

void raise(int number)
{
    throw Error(number);
}

// ---------------------------------------------------------------------------------------------

namespace detail {

namespace {

// The digits and the point of a number text in the scientific form of to_chars ("1.25e-05"),
// trailing zeros dropped.
Decimal scientificDecimal(const char* buf, const char* end)
{
    Decimal d;
    const char* e = std::find(buf, end, 'e');
    d.digits.reserve(std::size_t(e - buf));
    for (const char* c = buf; c < e; ++c) {
        if (*c != '.')
            d.digits += *c;
    }
    int exponent = 0;
    const char* from = e + 1;
    if (from < end && *from == '+')
        ++from;
    std::from_chars(from, end, exponent);
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    d.point = d.digits.empty() ? 0 : exponent + 1;
    return d;
}

} // namespace

Decimal toDecimal(double v, int significant)
{
    Decimal d;
    if (!std::isfinite(v) || v == 0.0)
        return d;
    char buf[64];
    if (std::fabs(v) < std::numeric_limits<double>::min()) {
        // A subnormal value holds fewer digits than its binary value shows: where its shortest
        // decimal has no more than `significant` digits, that decimal is its text (5E-324, not
        // 4.94065645841247E-324; 1E-310, not 9.99999999999997E-311). A normal value's shortest
        // decimal of so few digits is its rounding to them anyway.
        const auto shortest = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
        const char* e = std::find(buf, shortest.ptr, 'e');
        if (std::count_if(static_cast<const char*>(buf), e, [](char c) { return c != '.'; }) <= significant)
            return scientificDecimal(buf, shortest.ptr);
    }
    const auto result = std::to_chars(buf, buf + sizeof buf, std::fabs(v),
                                      std::chars_format::scientific, significant - 1);
    return scientificDecimal(buf, result.ptr);
}

Decimal decimalOfDigits(int64_t digits, int exponent)
{
    const uint64_t magnitude = digits < 0 ? 0 - uint64_t(digits) : uint64_t(digits);
    Decimal d;
    d.digits = std::to_string(magnitude);
    d.point = exponent + int(d.digits.size());
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.point = 0;
    return d;
}

void roundDecimal(Decimal& d, int keep)
{
    if (d.isZero() || keep >= int(d.digits.size()))
        return;
    if (keep < 0) {
        d.digits.clear();
        d.point = 0;
        return;
    }
    const bool up = d.digits[std::size_t(keep)] >= '5';
    d.digits.resize(std::size_t(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[std::size_t(i)] == '9') {
            d.digits[std::size_t(i)] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            d.point += 1;
        } else {
            d.digits[std::size_t(i)] += 1;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.point = 0;
}

bool parseRegionalNumber(const QString& text, double& value, bool& overflow)
{
    overflow = false;
    value = 0.0;
    const auto& loc = platform::userLocale();
    const QString dec = loc.decimalSeparator.isEmpty() ? QStringLiteral(".") : loc.decimalSeparator;
    const QString group = loc.thousandSeparator;
    // Regions that group with a (no-break) space accept a typed plain space as well.
    const bool spaceGroup = group == QStringLiteral(" ") || group == QStringLiteral("\u00A0")
                            || group == QStringLiteral("\u202F");
    // Likewise a typed apostrophe where the region groups with a typographic one (de_CH).
    const bool apostropheGroup = group == QStringLiteral("\u2019");

    qsizetype begin = 0;
    qsizetype end = text.size();
    auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    if (begin == end)
        return false;
    const QString s = text.mid(begin, end - begin);
    qsizetype i = 0;
    const qsizetype n = s.size();

    if (s.at(0) == u'&') {
        if (n < 2)
            return false;
        const QChar kind = s.at(1).toUpper();
        int base = 8;
        i = 1;
        if (kind == u'H') {
            base = 16;
            i = 2;
        } else if (kind == u'O') {
            i = 2;
        }
        uint64_t raw = 0;
        if (!readRadixDigits(s, i, base, raw, false))
            return false;
        bool longSuffix = false;
        if (i < n && s.at(i) == u'&') {
            longSuffix = true;
            ++i;
        }
        if (i != n)
            return false;
        if (raw > 0xFFFFFFFFu) {
            overflow = true;
            return false;
        }
        value = radixValue(raw, longSuffix);
        return true;
    }

    bool negative = false;
    if (s.at(i) == u'+' || s.at(i) == u'-') {
        negative = s.at(i) == u'-';
        ++i;
    }
    std::string intDigits;
    std::string fracDigits;
    auto isDigit = [&](qsizetype k) { return k < n && s.at(k) >= u'0' && s.at(k) <= u'9'; };
    while (i < n) {
        if (isDigit(i)) {
            intDigits += char(s.at(i).unicode());
            ++i;
            continue;
        }
        // A thousands separator only between digits.
        qsizetype sepLen = 0;
        if (!group.isEmpty() && QStringView(s).mid(i).startsWith(group) && group != dec)
            sepLen = group.size();
        else if ((spaceGroup && s.at(i) == u' ') || (apostropheGroup && s.at(i) == u'\''))
            sepLen = 1;
        if (sepLen > 0 && !intDigits.empty() && isDigit(i + sepLen)) {
            i += sepLen;
            continue;
        }
        break;
    }
    if (i < n && QStringView(s).mid(i).startsWith(dec)) {
        i += dec.size();
        while (isDigit(i)) {
            fracDigits += char(s.at(i).unicode());
            ++i;
        }
    }
    if (intDigits.empty() && fracDigits.empty())
        return false;
    long exponent = 0;
    if (i < n && QStringLiteral("eEdD").contains(s.at(i))) {
        ++i;
        bool expNegative = false;
        if (i < n && (s.at(i) == u'+' || s.at(i) == u'-')) {
            expNegative = s.at(i) == u'-';
            ++i;
        }
        if (!isDigit(i))
            return false;
        while (isDigit(i)) {
            exponent = clampExponent(exponent, s.at(i).unicode() - u'0');
            ++i;
        }
        if (expNegative)
            exponent = -exponent;
    }
    if (i != n)
        return false;
    value = assembleNumber(intDigits, fracDigits, exponent, negative, overflow);
    return !overflow;
}

} // namespace detail

// ---------------------------------------------------------------------------------------------

QString CStr(double v)
{
    return generalNumber(v, 15, 15, platform::userLocale().decimalSeparator, true);
}

int WholeDigits(double v)
{
    int digits = 15;
    if (std::isfinite(v)) {
        for (; digits < 17; ++digits) {
            char buf[64];
            const auto written = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, digits - 1);
            double back = 0.0;
            std::from_chars(buf, written.ptr, back);
            if (back == v)
                break;
        }
    }
    return digits;
}

QString CStrWhole(double v)
{
    return generalNumber(v, WholeDigits(v), 15, platform::userLocale().decimalSeparator, true);
}

QString CStrDecimal(int64_t digits, int exponent)
{
    return generalLayout(detail::decimalOfDigits(digits, exponent), digits < 0, 15, platform::userLocale().decimalSeparator, true);
}

namespace {

// The text path of CStrValue: what CStr writes (digits and exponent) read back as CDbl reads
// it, without the locale's separators.
std::optional<double> cstrValueThroughText(double v)
{
    char buf[64];
    if (v != 0.0 && std::fabs(v) < std::numeric_limits<double>::min()) {
        // CStr writes a subnormal value of at most 15 digits as its shortest decimal, which reads
        // back as the value itself.
        const auto shortest = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
        const char* e = std::find(buf, shortest.ptr, 'e');
        if (std::count_if(static_cast<const char*>(buf), e, [](char c) { return c >= '0' && c <= '9'; }) <= 15)
            return v;
    }
    const auto written = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
    double value = 0.0;
    const auto read = std::from_chars(buf, written.ptr, value);
    if (read.ec == std::errc::result_out_of_range) {
        // As CDbl: beyond the double range is an overflow; below it reads as zero.
        if (std::fabs(v) >= 1.0)
            return std::nullopt;
        return v < 0 ? -0.0 : 0.0;
    }
    return value;
}

constexpr uint64_t kPow5[23] = {1ull,
                                5ull,
                                25ull,
                                125ull,
                                625ull,
                                3125ull,
                                15625ull,
                                78125ull,
                                390625ull,
                                1953125ull,
                                9765625ull,
                                48828125ull,
                                244140625ull,
                                1220703125ull,
                                6103515625ull,
                                30517578125ull,
                                152587890625ull,
                                762939453125ull,
                                3814697265625ull,
                                19073486328125ull,
                                95367431640625ull,
                                476837158203125ull,
                                2384185791015625ull};
constexpr double kPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                               1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// 10^k at k + 9 for k = -9..15 (the negative ones as the nearest doubles).
constexpr double kPowers10[25] = {1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3,
                                  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr uint64_t kDigits14 = 100000000000000ull;  // 10^14
constexpr uint64_t kDigits15 = 1000000000000000ull; // 10^15

} // namespace

std::optional<double> CStrValue(double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    if (v == 0.0)
        return 0.0;
    const double a = std::fabs(v);
    // Whole numbers below 1E15 have at most 15 digits: their text holds them exactly.
    if (a < 1e15 && a == std::floor(a))
        return v;
    // Magnitudes 1E-8 .. 1E15 in exact integer arithmetic: a = m x 2^e2 exactly; its 15 digits
    // are q = a x 10^j rounded half to even (as the text conversion rounds), 10^14 <= q <= 10^15
    // with j = 14 - (decimal exponent of a) in 0..22; the double nearest to q / 10^j is then
    // one correctly rounded division, since q and 10^j are both exact doubles (as the reading
    // of the text gives it: the nearest double, ties to even).
    if (a >= 1e-8 && a < 1e15) {
        uint64_t bits = 0;
        std::memcpy(&bits, &a, sizeof bits);
        const int biased = int(bits >> 52); // the sign bit is clear; a is a normal number
        const uint64_t m = (bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1) << 52);
        const int e2 = biased - 1075; // a = m x 2^e2
        // floor(log10(2^(e2 + 52))) is the decimal exponent of a or one less; one comparison
        // with the next power of ten (inexact below 1, corrected by the loop) mostly settles it.
        int decimalExponent = ((biased - 1023) * 78913) >> 18;
        if (decimalExponent >= -9 && decimalExponent <= 14 && a >= kPowers10[decimalExponent + 10])
            ++decimalExponent;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int j = 14 - decimalExponent;
            if (j < 0 || j > 22)
                break;
            const unsigned __int128 scaled = static_cast<unsigned __int128>(m) * kPow5[j];
            const int shift = e2 + j; // a x 10^j = scaled x 2^shift
            unsigned __int128 whole = 0;
            bool above = false; // the part after the point is above one half
            bool half = false;  // ... exactly one half
            if (shift >= 0) {
                whole = scaled << shift; // below 10^15 x 10: no overflow
            } else if (-shift < 128) {
                const int s = -shift;
                whole = scaled >> s;
                const unsigned __int128 rest = scaled & ((static_cast<unsigned __int128>(1) << s) - 1);
                const unsigned __int128 halfway = static_cast<unsigned __int128>(1) << (s - 1);
                above = rest > halfway;
                half = rest == halfway;
            }
            if (whole < kDigits14) {
                --decimalExponent;
                continue;
            }
            if (whole >= kDigits15) {
                ++decimalExponent;
                continue;
            }
            uint64_t q = static_cast<uint64_t>(whole);
            if (above || (half && (q & 1)))
                ++q;
            const double r = double(q) / kPow10[j];
            return v < 0 ? -r : r;
        }
    }
    return cstrValueThroughText(v);
}

namespace {

// The exact decimal digits of |v| (finite): the whole part, then the fraction, and how many of
// the digits are the whole part. Every double is a decimal of at most 309 digits before the
// point and 1074 after it.
struct ExactDigits {
    std::string digits;
    int wholeCount = 0;
};

ExactDigits exactDigits(double v)
{
    char buf[1500];
    const auto written = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, 1074);
    std::string text(buf, written.ptr);
    const size_t point = text.find('.');
    ExactDigits out;
    out.wholeCount = int(point);
    out.digits = text.substr(0, point) + text.substr(point + 1);
    return out;
}

} // namespace

double RoundAtDigitsOf(double v, double largest, int digits)
{
    if (v == 0 || largest == 0 || !std::isfinite(v) || !std::isfinite(largest))
        return v;
    // The place of the first significant digit of largest, as a power of ten.
    const ExactDigits top = exactDigits(largest);
    const int firstDigit = int(top.digits.find_first_not_of('0'));
    const int place = top.wholeCount - 1 - firstDigit - (digits - 1);

    // The digits of v down to that place are kept; the next one and the rest decide the rounding.
    const ExactDigits exact = exactDigits(v);
    const std::string& d = exact.digits;
    const int keep = exact.wholeCount - place; // digits of v at the place or above it
    if (keep >= int(d.size()))
        return v;
    std::string kept = keep > 0 ? d.substr(0, size_t(keep)) : std::string("0");
    const char next = keep >= 0 ? d[size_t(keep)] : '0';
    const bool restNonzero = keep >= 0 && d.find_first_not_of('0', size_t(keep) + 1) != std::string::npos;
    const bool up = next > '5' || (next == '5' && (restNonzero || (kept.back() - '0') % 2 == 1));
    if (up) {
        size_t i = kept.size();
        while (i > 0 && kept[i - 1] == '9')
            kept[--i] = '0';
        if (i == 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[i - 1];
    }
    const std::string text = (v < 0 ? "-" : "") + kept + 'e' + std::to_string(place);
    double rounded = v;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), rounded);
    if (read.ec != std::errc())
        return v;
    return rounded + 0.0; // a negative number that rounds to zero is 0
}

QString CStrSingle(float v)
{
    return CStrSevenDigits(double(v));
}

QString CStrSevenDigits(double v)
{
    return generalNumber(v, 7, 7, platform::userLocale().decimalSeparator, true);
}

QString CStr(int64_t v)
{
    return QString::number(v);
}

QString Str(double v)
{
    // Str drops the zero before the point: Str(0.5) is " .5".
    const QString text = generalNumber(v, 15, 15, QStringLiteral("."), false);
    return (std::isnan(v) || v < 0) ? text : u' ' + text;
}

// ---------------------------------------------------------------------------------------------

double Val(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && isValBlank(text.at(i).unicode()))
            ++i;
    };
    auto isDigitAt = [&](qsizetype k) { return k < n && text.at(k) >= u'0' && text.at(k) <= u'9'; };

    skipBlanks();
    if (i < n && text.at(i) == u'&') {
        ++i;
        skipBlanks();
        int base = 0;
        if (i < n && text.at(i).toUpper() == u'H') {
            base = 16;
            ++i;
        } else if (i < n && text.at(i).toUpper() == u'O') {
            base = 8;
            ++i;
        } else if (isDigitAt(i)) {
            base = 8;
        } else {
            return 0.0;
        }
        uint64_t raw = 0;
        if (!readRadixDigits(text, i, base, raw, true))
            return 0.0;
        skipBlanks();
        const bool longSuffix = i < n && text.at(i) == u'&';
        return radixValue(raw, longSuffix);
    }

    bool negative = false;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    std::string intDigits;
    std::string fracDigits;
    for (;; ++i) {
        skipBlanks();
        if (!isDigitAt(i))
            break;
        intDigits += char(text.at(i).unicode());
    }
    if (i < n && text.at(i) == u'.') {
        ++i;
        for (;; ++i) {
            skipBlanks();
            if (!isDigitAt(i))
                break;
            fracDigits += char(text.at(i).unicode());
        }
    }
    if (intDigits.empty() && fracDigits.empty())
        return 0.0;
    long exponent = 0;
    if (i < n && QStringLiteral("eEdD").contains(text.at(i))) {
        ++i;
        skipBlanks();
        bool expNegative = false;
        if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) {
            expNegative = text.at(i) == u'-';
            ++i;
        }
        for (;; ++i) {
            skipBlanks();
            if (!isDigitAt(i))
                break;
            exponent = clampExponent(exponent, text.at(i).unicode() - u'0');
        }
        if (expNegative)
            exponent = -exponent;
    }
    bool overflow = false;
    const double value = assembleNumber(intDigits, fracDigits, exponent, negative, overflow);
    if (overflow)
        raise(6);
    return value;
}

bool IsNumeric(const QString& text)
{
    double value = 0.0;
    bool overflow = false;
    return detail::parseRegionalNumber(text, value, overflow);
}

std::optional<double> NumericValue(const QString& text)
{
    double value = 0.0;
    bool overflow = false;
    if (detail::parseRegionalNumber(text, value, overflow))
        return value;
    return std::nullopt;
}

double CDbl(const QString& text)
{
    double value = 0.0;
    bool overflow = false;
    if (detail::parseRegionalNumber(text, value, overflow))
        return value;
    raise(overflow ? 6 : 13);
}

// ---------------------------------------------------------------------------------------------

namespace {

// Rounds half to even (the default floating-point rounding) and checks the range.
double roundedInRange(double v, double lo, double hi)
{
    if (std::isnan(v))
        raise(6);
    const double r = std::nearbyint(v);
    if (r < lo || r > hi)
        raise(6);
    return r;
}

} // namespace

int16_t CInt(double v)
{
    return int16_t(roundedInRange(v, -32768.0, 32767.0));
}

int32_t CLng(double v)
{
    return int32_t(roundedInRange(v, -2147483648.0, 2147483647.0));
}

int16_t CInt(const QString& text)
{
    return CInt(CDbl(text));
}

int32_t CLng(const QString& text)
{
    return CLng(CDbl(text));
}

uint8_t CByte(double v)
{
    return uint8_t(roundedInRange(v, 0.0, 255.0));
}

float CSng(double v)
{
    if (std::isnan(v) || std::fabs(v) > double(std::numeric_limits<float>::max()))
        raise(6);
    return float(v);
}

double Int(double v)
{
    return std::floor(v);
}

double Fix(double v)
{
    return std::trunc(v);
}

double Round(double v, int decimals)
{
    if (decimals < 0 || decimals > 22)
        raise(5);
    if (!std::isfinite(v))
        return v;
    // to_chars rounds the exact binary value half to even, which is the runtime's Round.
    char buf[400];
    const auto result = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    double rounded = 0.0;
    std::from_chars(buf, result.ptr, rounded);
    return rounded == 0.0 ? 0.0 : rounded;
}

int32_t Mod(double a, double b)
{
    const int32_t x = CLng(a);
    const int32_t y = CLng(b);
    if (y == 0)
        raise(11);
    if (y == -1)
        return 0;
    return x % y;
}

namespace {

QString radixText(int64_t v, int base)
{
    if (v < 0) {
        if (v < std::numeric_limits<int32_t>::min())
            raise(6);
        return QString::number(uint32_t(int32_t(v)), base).toUpper();
    }
    return QString::number(uint64_t(v), base).toUpper();
}

} // namespace

QString Hex(int64_t v)
{
    return radixText(v, 16);
}

QString Oct(int64_t v)
{
    return radixText(v, 8);
}

// ---------------------------------------------------------------------------------------------

QString LTrim(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == u' ')
        ++i;
    return s.mid(i);
}

QString RTrim(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ')
        --n;
    return s.left(n);
}

QString Trim(const QString& s)
{
    return LTrim(RTrim(s));
}

} // namespace vb
