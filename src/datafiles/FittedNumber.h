#pragma once
// The form a number takes in a cell of the data table too narrow for its text: of at most the
// cell's width, the nearest to its value of the forms the program writes (fewer decimals, or the
// exponent form with its mantissa rounded or cut), the shortest of equally near ones. The texts
// are those of the general conversions (vb::Format on the number's 15 significant digits, read
// back with vb::CDbl), made straight from those digits without a text in between, so that a
// loader makes them on any thread at a small part of the general way's cost. Where the nearest
// form is plain from the digits (the most decimals that fit, when no exponent form can be nearer
// and the digits are not at a half), nothing else is looked at.
//
// Nothing here fails: a value it does not handle (not finite, beyond 1E+280 or below 1E-280 apart
// from 0, or a width outside 1..8) gives 0, and the caller takes the general way.

#include <QString>

#include <cstdint>

namespace datafiles {

// The most characters FittedNumber writes.
constexpr int kFittedMostChars = 8;

// The 15 significant digits the general conversion takes of a magnitude, correctly rounded:
// magnitude ~ digits x 10^(point - 15), digits 10^14 .. 10^15 - 1; 0 and 0 for 0.
struct SignificantDigits {
    uint64_t digits = 0;
    int point = 0;
};

// Those digits of a value.
SignificantDigits SignificantDigitsOf(double value);
// Those digits of a value read from the decimal number x 10^exponent (what that text reads as),
// mostly from the decimal's digits alone.
SignificantDigits SignificantDigitsOfRead(uint64_t number, int exponent, double value);

// Writes the form of `value` of at most `width` characters nearest its value into `out` (room for
// kFittedMostChars bytes), with `separator` as its decimal separator, and yields its length; 0
// for a value or width not handled here. `digits` are the value's (SignificantDigitsOf);
// `reads`, when given, gets what the form reads as.
int FittedNumber(double value, const SignificantDigits& digits, int width, char separator, char* out,
                 double* reads = nullptr);
inline int FittedNumber(double value, int width, char separator, char* out)
{
    return FittedNumber(value, SignificantDigitsOf(value), width, separator, out);
}

// The same form made by the general conversions (vb::Format, read back with vb::CDbl) under the
// user's decimal separator, for any value: the way FittedNumber follows, and the one taken where
// it does not serve. Empty where no form fits.
QString GeneralFittedNumber(double value, int width);

} // namespace datafiles
