#pragma once
// Numbers read straight from the bytes of a cell or field, for the plain forms the recorders
// and the program write: an optional sign, digits with an optional decimal separator, and an
// optional exponent ("-12.5", "1.25E+01"). Anything else is left to the regional conversion.

#include <QByteArrayView>

#include <bit>
#include <cstdint>

namespace datafiles {

// 10^0 .. 10^19: the powers of ten a 64-bit whole number holds.
inline constexpr uint64_t kPowersOfTen[20] = {1ULL,
                                              10ULL,
                                              100ULL,
                                              1000ULL,
                                              10000ULL,
                                              100000ULL,
                                              1000000ULL,
                                              10000000ULL,
                                              100000000ULL,
                                              1000000000ULL,
                                              10000000000ULL,
                                              100000000000ULL,
                                              1000000000000ULL,
                                              10000000000000ULL,
                                              100000000000000ULL,
                                              1000000000000000ULL,
                                              10000000000000000ULL,
                                              100000000000000000ULL,
                                              1000000000000000000ULL,
                                              10000000000000000000ULL};

// The digits of a whole number (1 for 0).
inline int DigitCount(uint64_t n)
{
    // The bits give the count or one less (1233 / 4096 ~ log10 2).
    const int guess = ((64 - std::countl_zero(n | 1)) * 1233) >> 12;
    return guess + (n >= kPowersOfTen[guess] ? 1 : 0);
}

// The decimal a plain number's text writes: its sign, its significant digits as a whole number
// and the power of ten of the last of them (value = +-digits x 10^exponent); `whole` is false
// where the text has more than 19 significant digits or an exponent of 100,000 or more (digits
// and exponent then tell nothing). And how the text writes it: its digits after the
// point, its significant digits (from the first that is not 0) and its exponent's digits (0 for
// a text without an exponent).
struct PlainDecimal {
    bool negative = false;
    uint64_t digits = 0;
    int exponent = 0;
    bool whole = false;
    int decimals = 0;
    int significant = 0;
    int exponentDigits = 0;
};

// Whether `text` (no surrounding blanks) is a plain number with `decimal` as its separator (0:
// no separator allowed), and then its value, the correctly rounded double, and the decimal it
// writes (`read`, when given). Uses nothing shared: safe on any thread.
bool PlainNumber(QByteArrayView text, char decimal, double& value, PlainDecimal* read = nullptr);

// The double nearest to digits x 10^exponent (what its text reads as), for exponents of at most
// 5 digits; safe on any thread.
double DecimalNumber(uint64_t digits, int exponent);

} // namespace datafiles
