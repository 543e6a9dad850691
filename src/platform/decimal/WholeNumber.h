#pragma once
// Whole numbers of any size, for arithmetic that must be exact whatever the magnitudes: sums of
// decimal numbers from 5E-324 to 1.8E+308 on one power of ten, their squares, and the
// comparisons that decide a rounding. Only what that needs: sums, differences, products,
// multiples by small numbers and powers of ten, comparison, and the leading binary digits.
// Plain arithmetic: nothing fails but the allocation of the digits (std::bad_alloc).

#include <cstdint>
#include <vector>

namespace platform::decimal {

using Int128 = __int128;
using UInt128 = unsigned __int128;

class WholeNumber {
public:
    WholeNumber() = default;
    WholeNumber(Int128 v); // NOLINT: a whole number of 128 bits is one of these
    static WholeNumber ofMagnitude(UInt128 v, bool negative = false);
    // high x 2^128 + low.
    static WholeNumber ofWords(UInt128 low, uint64_t high);

    bool isZero() const { return m_limbs.empty(); }
    // -1, 0 or 1.
    int sign() const { return isZero() ? 0 : (m_negative ? -1 : 1); }
    WholeNumber magnitude() const;
    WholeNumber negated() const;

    WholeNumber& operator+=(const WholeNumber& b);
    WholeNumber& operator-=(const WholeNumber& b);
    // Times a small factor (of either sign through the caller's negated()).
    WholeNumber& operator*=(uint64_t factor);
    // Times 10^k (k >= 0).
    WholeNumber& timesPowerOfTen(int k);

    friend WholeNumber operator+(WholeNumber a, const WholeNumber& b) { return a += b; }
    friend WholeNumber operator-(WholeNumber a, const WholeNumber& b) { return a -= b; }
    friend WholeNumber operator*(const WholeNumber& a, const WholeNumber& b);
    friend WholeNumber operator*(WholeNumber a, uint64_t b) { return a *= b; }

    // -1, 0 or 1 as a is below, equal to or above b.
    friend int compare(const WholeNumber& a, const WholeNumber& b);
    friend bool operator==(const WholeNumber& a, const WholeNumber& b) { return compare(a, b) == 0; }
    friend bool operator<(const WholeNumber& a, const WholeNumber& b) { return compare(a, b) < 0; }

    // The number of binary digits of the magnitude (0 for 0).
    int bitLength() const;
    // The magnitude's leading binary digits: top x 2^shift, top below 2^126 and at least 2^125
    // (the digits below it dropped), or the whole magnitude with shift 0 where it is smaller;
    // signed as the number.
    struct Leading {
        Int128 top = 0;
        int shift = 0;
    };
    Leading leading() const;

private:
    void trim();
    static int compareMagnitudes(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b);
    static void addMagnitude(std::vector<uint64_t>& a, const std::vector<uint64_t>& b);
    // a - b where a's magnitude is at least b's.
    static void subtractMagnitude(std::vector<uint64_t>& a, const std::vector<uint64_t>& b);
    void addSigned(const WholeNumber& b, bool negate);

    std::vector<uint64_t> m_limbs; // the magnitude, lowest 64 bits first, no leading zero limb
    bool m_negative = false;
};

} // namespace platform::decimal
