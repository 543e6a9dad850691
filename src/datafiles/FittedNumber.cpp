#include "datafiles/FittedNumber.h"

#include "datafiles/NumberText.h"
#include "platform/vbrt/Vbrt.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

namespace datafiles {

namespace {

constexpr double kDecimalScales[8] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
// The magnitudes handled: their forms and what those read as stay far from the ends of the range
// of doubles.
constexpr double kLeast = 1e-280;
constexpr double kMost = 1e280;

// std::pow(10.0, e) for the exponents the cut mantissas take (those of the magnitudes handled),
// made once by the same call: the same doubles, without a call a number.
struct PowersOfTen {
    static constexpr int kMost = 290;
    double at[2 * kMost + 1];
    PowersOfTen()
    {
        for (int e = -kMost; e <= kMost; ++e)
            at[e + kMost] = std::pow(10.0, e);
    }
    double operator()(int e) const { return at[e + kMost]; }
};

const PowersOfTen& powersOfTen()
{
    static const PowersOfTen powers;
    return powers;
}


// The first `keep` of the 15 digits, rounded half away from zero on the digit after them as the
// general conversion rounds: q with the magnitude ~ q x 10^(point - keep). Nothing is kept for a
// negative count, all 15 digits for 15 or more.
uint64_t keptDigits(uint64_t digits, int keep)
{
    if (keep < 0)
        return 0;
    if (keep >= 15)
        return digits;
    const uint64_t unit = kPowersOfTen[15 - keep];
    const uint64_t q = digits / unit;
    return digits % unit >= unit / 2 ? q + 1 : q;
}

// A form: its digits q, its decimals, the exponent shown (exponent forms) and its length in
// characters.
struct Form {
    enum Kind { Fixed, Exponent } kind = Fixed;
    uint64_t q = 0;
    int decimals = 0;
    int exponent = 0;
    int length = 0;
};

// "E+05", "E-123": the letter, its sign and two digits at least.
int exponentChars(int exponent)
{
    const int magnitude = std::abs(exponent);
    return magnitude < 100 ? 4 : 2 + DigitCount(uint64_t(magnitude));
}

// Characters of q shown with `decimals` decimals: its whole part (at least "0"), and the
// separator and decimals.
int fixedChars(uint64_t q, int decimals)
{
    const uint64_t whole = q / kPowersOfTen[decimals];
    return (whole == 0 ? 1 : DigitCount(whole)) + (decimals > 0 ? 1 + decimals : 0);
}

// Every form in the order the general way tries them, the first of the nearest taken.
bool nearestForm(double value, const SignificantDigits& d, int width, Form& best)
{
    const bool negative = value < 0;
    const double magnitude = std::fabs(value);
    bool found = false;
    double bestError = INFINITY;
    const auto consider = [&](const Form& form, double read) {
        if (form.length > width)
            return;
        const double error = std::fabs((negative && form.q != 0 ? -read : read) - value);
        if (error < bestError) {
            best = form;
            bestError = error;
            found = true;
        }
    };

    // Fewer decimals: "0", "0.0", "0.00", ...; a whole part longer than the width never fits.
    if (d.point <= width) {
        for (int decimals = 0; decimals < width; ++decimals) {
            Form form{Form::Fixed, keptDigits(d.digits, d.point + decimals), decimals, 0, 0};
            form.length = (negative && form.q != 0 ? 1 : 0) + fixedChars(form.q, decimals);
            if (form.length <= width)
                consider(form, DecimalNumber(form.q, -decimals));
        }
    }
    // The exponent form, its mantissa rounded: "0E+00", "0.0E+00", ...
    for (int decimals = 0; decimals + 4 <= width; ++decimals) {
        const int keep = 1 + decimals;
        Form form{Form::Exponent, keptDigits(d.digits, keep), decimals, d.point - 1, 0};
        if (form.q == kPowersOfTen[keep]) {
            form.q = kPowersOfTen[decimals];
            ++form.exponent;
        }
        form.length = (negative ? 1 : 0) + 1 + (decimals > 0 ? 1 + decimals : 0) + exponentChars(form.exponent);
        if (form.length <= width)
            consider(form, DecimalNumber(form.q, form.exponent - decimals));
    }
    // The exponent form, its mantissa cut instead of rounded, made as the general way makes it
    // (the same floating-point steps give the same digits).
    const PowersOfTen& pow10 = powersOfTen();
    const int exponent = int(std::floor(std::log10(magnitude)));
    const double mantissa = magnitude / pow10(exponent);
    if (std::isfinite(mantissa) && mantissa >= 1 && mantissa < 10) {
        for (int decimals = 0; decimals + 4 <= width; ++decimals) {
            // The cut mantissa's text: its digits k with `decimals` decimals (k / scale is the
            // double nearest to that decimal, whose 15 digits are those of k).
            const auto k = uint64_t(std::floor(mantissa * pow10(decimals)));
            Form form{Form::Exponent, k, decimals, exponent, 0};
            form.length = (negative ? 1 : 0) + fixedChars(k, decimals) + exponentChars(exponent);
            if (form.length <= width)
                consider(form, DecimalNumber(k, exponent - decimals));
        }
    }
    return found;
}

// The nearest form where the digits make it plain: the most decimals that fit, when every
// exponent form lies on a coarser grid than those decimals (so none is nearer) and the digits
// after the kept ones are not exactly a half (where the value itself may lie on the other side);
// the shortest of the same value (trailing zeros left off). False where that is not plain.
bool plainNearestForm(bool negative, const SignificantDigits& d, int width, Form& form)
{
    const int sign = negative ? 1 : 0;
    const int wholeChars = std::max(d.point, 1);
    if (sign + wholeChars > width)
        return false;
    const int decimals = std::max(width - sign - wholeChars - 1, 0);
    // The most digits an exponent form shows (its exponent that of the digits, one less where
    // the cut forms' logarithm takes the decade below, or one more after a carry).
    const int exponentRoom =
        width - sign -
        (std::abs(d.point) <= 98
             ? 4
             : std::min({exponentChars(d.point - 2), exponentChars(d.point - 1), exponentChars(d.point)}));
    const int exponentDigits = exponentRoom >= 3 ? exponentRoom - 1 : exponentRoom >= 1 ? 1 : 0;
    const int keep = d.point + decimals;
    if (decimals < exponentDigits - d.point + 1 || keep < 1 || keep > 15)
        return false;
    const uint64_t unit = kPowersOfTen[15 - keep];
    const uint64_t q = d.digits / unit;
    const uint64_t rest = d.digits - q * unit;
    if (unit > 1 && rest == unit / 2)
        return false;
    form = Form{Form::Fixed, q + (unit > 1 && rest > unit / 2 ? 1 : 0), decimals, 0, 0};
    // A carry into another whole digit takes another length.
    if (d.point >= 1 && form.q >= kPowersOfTen[keep])
        return false;
    while (form.decimals > 0 && form.q % 10 == 0) {
        form.q /= 10;
        --form.decimals;
    }
    form.length = sign + wholeChars + (form.decimals > 0 ? 1 + form.decimals : 0);
    return true;
}

// Writes a fixed form plainNearestForm made.
char* writePlain(char* out, const Form& form, bool negative, int point, char separator)
{
    char* p = out + form.length;
    uint64_t q = form.q;
    for (int i = 0; i < form.decimals; ++i, q /= 10)
        *--p = char('0' + q % 10);
    if (form.decimals > 0)
        *--p = separator;
    // The whole part: its digits, or "0" (or the "1" a carry made) below 1.
    for (int i = 0; i < std::max(point, 1); ++i, q /= 10)
        *--p = char('0' + q % 10);
    if (negative)
        *--p = '-';
    return out + form.length;
}

char* writeDigits(char* out, uint64_t q, int decimals, char separator)
{
    char digits[24];
    const int count = int(std::to_chars(digits, digits + sizeof digits, q).ptr - digits);
    // The whole part, at least "0", then the decimals.
    const int whole = count - decimals;
    if (whole <= 0)
        *out++ = '0';
    else
        out = std::copy(digits, digits + whole, out);
    if (decimals > 0) {
        *out++ = separator;
        for (int i = 0; i < decimals - count; ++i)
            *out++ = '0';
        out = std::copy(digits + std::max(0, whole), digits + count, out);
    }
    return out;
}

} // namespace

SignificantDigits SignificantDigitsOf(double value)
{
    SignificantDigits d;
    const double magnitude = std::fabs(value);
    if (!std::isfinite(magnitude) || magnitude == 0.0)
        return d;
    // "d.dddddddddddddde+XX"
    char text[32];
    const char* end = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 14).ptr;
    d.digits = uint64_t(text[0] - '0');
    for (int i = 2; i < 16; ++i)
        d.digits = d.digits * 10 + uint64_t(text[i] - '0');
    int exponent = 0;
    std::from_chars(text + 18, end, exponent);
    d.point = (text[17] == '-' ? -exponent : exponent) + 1;
    return d;
}

SignificantDigits SignificantDigitsOfRead(uint64_t number, int exponent, double value)
{
    const double magnitude = std::fabs(value);
    if (number == 0 || !std::isfinite(magnitude) || magnitude < kLeast || magnitude > kMost)
        return SignificantDigitsOf(value);
    const int count = DigitCount(number);
    if (count <= 15)
        return SignificantDigits{number * kPowersOfTen[15 - count], count + exponent};
    // The value lies within half its last binary place of the decimal, a tenth of a unit of the
    // 15th digit at most: a 16th digit of 0 to 2 rounds down, 7 to 9 up; between, the value is
    // held to the half itself.
    const uint64_t unit = kPowersOfTen[count - 15];
    const uint64_t kept = number / unit;
    const int next = int(number / kPowersOfTen[count - 16] % 10);
    bool up = next >= 7;
    if (next >= 3 && next <= 6) {
        const double half = DecimalNumber(kept * unit + unit / 2, exponent);
        if (magnitude == half)
            return SignificantDigitsOf(value);
        up = magnitude > half;
    }
    SignificantDigits d{kept + (up ? 1 : 0), count + exponent};
    if (d.digits == kPowersOfTen[15]) {
        d.digits = kPowersOfTen[14];
        ++d.point;
    }
    return d;
}

int FittedNumber(double value, const SignificantDigits& digits, int width, char separator, char* out, double* reads)
{
    if (width < 1 || width > kFittedMostChars || !std::isfinite(value))
        return 0;
    const double magnitude = std::fabs(value);
    if (magnitude == 0.0) {
        out[0] = '0';
        if (reads)
            *reads = 0.0;
        return 1;
    }
    if (magnitude < kLeast || magnitude > kMost)
        return 0;
    const bool negative = value < 0;
    Form best;
    if (plainNearestForm(negative, digits, width, best)) {
        if (reads) {
            const double read = double(best.q) / kDecimalScales[best.decimals];
            *reads = negative ? -read : read;
        }
        return int(writePlain(out, best, negative, digits.point, separator) - out);
    }
    if (!nearestForm(value, digits, width, best))
        return 0;

    if (reads) {
        const double read =
            DecimalNumber(best.q, best.kind == Form::Exponent ? best.exponent - best.decimals : -best.decimals);
        *reads = negative && best.q != 0 ? -read : read;
    }
    char* p = out;
    if (negative && best.q != 0)
        *p++ = '-';
    p = writeDigits(p, best.q, best.decimals, separator);
    if (best.kind == Form::Exponent) {
        *p++ = 'E';
        *p++ = best.exponent < 0 ? '-' : '+';
        const auto e = uint64_t(std::abs(best.exponent));
        if (e < 10)
            *p++ = '0';
        p = std::to_chars(p, out + kFittedMostChars, e).ptr;
    }
    return int(p - out);
}

QString GeneralFittedNumber(double value, int width)
{
    const auto decimalsPattern = [](int decimals) {
        return decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, u'0');
    };
    QString best;
    double bestError = INFINITY;
    const auto consider = [&](const QString& candidate) {
        if (candidate.size() > width)
            return;
        double error = INFINITY;
        try {
            error = std::fabs(vb::CDbl(candidate) - value);
        } catch (const vb::Error&) {
            return; // rounded beyond the range of doubles
        }
        if (error < bestError) {
            best = candidate;
            bestError = error;
        }
    };
    for (int decimals = 0; decimals < width; ++decimals)
        consider(vb::Format(value, decimalsPattern(decimals)));
    for (int decimals = 0; decimals + 4 <= width; ++decimals)
        consider(vb::Format(value, decimalsPattern(decimals) + QStringLiteral("E+00")));

    // Mantissas cut instead of rounded: they serve where rounding up leaves the range of doubles.
    const double magnitude = std::fabs(value);
    int exponent = magnitude > 0 ? int(std::floor(std::log10(magnitude))) : 0;
    const double mantissa = magnitude > 0 ? magnitude / std::pow(10.0, exponent) : 0;
    if (std::isfinite(mantissa) && mantissa >= 1 && mantissa < 10) {
        const QString exponentText = (exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+")) +
                                     QString::number(std::abs(exponent)).rightJustified(2, u'0');
        for (int decimals = 0; decimals + 4 <= width; ++decimals) {
            const double scale = std::pow(10.0, decimals);
            const double cut = std::floor(mantissa * scale) / scale;
            consider((value < 0 ? QStringLiteral("-") : QString()) + vb::Format(cut, decimalsPattern(decimals)) +
                     exponentText);
        }
    }
    return best;
}

} // namespace datafiles
