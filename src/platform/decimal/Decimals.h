#pragma once
// The decimal numbers values stand for, and exact arithmetic on them: a double stands for the
// shortest decimal that reads back as it (0.1 for 0.1000000000000000055511151231257827, 1E-17
// and not 1.00000000000000007154e-17), and numbers made from such decimals (a mean, a deviation,
// a difference) are worked out exactly and rounded half to even at a chosen digit, every
// rounding decided by exact comparison in whole numbers of any size. Plain arithmetic; nothing
// fails but an allocation (std::bad_alloc).

#include "platform/decimal/WholeNumber.h"

#include <cstdint>

namespace platform::decimal {

// digits x 10^exponent.
struct Decimal {
    int64_t digits = 0;
    int exponent = 0;
};

// The same number without trailing zeros in its digits (0 as {0, 0}).
Decimal normalised(Decimal d);
// The fewest decimal digits that read back as v (finite), at most seventeen, normalised.
Decimal shortestDecimal(double v);
// The double nearest to d: an infinity beyond the double range.
double valueOf(Decimal d);
// -1, 0 or 1 as a is below, equal to or above b.
int compare(Decimal a, Decimal b);
// The place (a power of ten) of the first significant digit of d (not 0).
int firstPlace(Decimal d);

// A number >= 0 made of whole numbers: (m x 10^tens)^(1/root) / divisor, with m >= 0, root 1 (a
// quotient: a mean, a difference) or 2 (a root: a standard deviation), divisor >= 1.
class ExactMagnitude {
public:
    ExactMagnitude(WholeNumber m, int tens, int root, uint64_t divisor);

    bool isZero() const { return m_m.isZero(); }
    // The place of the first significant digit: 10^place <= x < 10^(place + 1); x is not 0.
    int firstPlace() const;
    // x / 10^place rounded half to even to a whole number (which must lie below 2^62).
    int64_t roundedAt(int place) const;
    // x rounded half to even at its `digits`-th significant digit (at most 18), normalised.
    Decimal roundedToDigits(int digits) const;

private:
    // -1, 0 or 1 as x is below, equal to or above k/2 x 10^place (k >= 0).
    int compareWithHalves(UInt128 k, int place) const;
    // x / 10^place, to about 60 binary digits.
    long double approximately(int place) const;

    WholeNumber m_m;
    int m_tens;
    int m_root;
    uint64_t m_divisor;
};

// a - b (finite) of the decimals they stand for, exactly, rounded half to even at its
// seventeenth significant digit; normalised.
Decimal roundedDifference(double a, double b);

} // namespace platform::decimal
