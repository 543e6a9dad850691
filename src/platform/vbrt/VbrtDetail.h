#pragma once
// Shared pieces of the runtime conversions: decimal digit strings, the proleptic Gregorian
// calendar and the serial-date encoding. Not for use outside src/platform/vbrt.

#include "platform/vbrt/Vbrt.h"

#include <cstdint>
#include <string>

namespace vb::detail {

constexpr int64_t kMsPerDay = 86400000;

inline int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

inline int64_t floorMod(int64_t a, int64_t b)
{
    return a - floorDiv(a, b) * b;
}

// One of the digits 0..9 (no other script's digits).
inline bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A decimal number: value = 0.d1d2d3... x 10^point. The digits have no leading or trailing
// zeros; no digits means zero.
struct Decimal {
    std::string digits;
    int point = 0;
    bool isZero() const { return digits.empty(); }
};

// The magnitude of v, correctly rounded to `significant` digits; a subnormal v whose shortest
// decimal has no more digits than that, as that decimal (it holds no more digits than it has).
Decimal toDecimal(double v, int significant);
// Keeps the first `keep` digits, rounding half away from zero on the digit after them.
void roundDecimal(Decimal& d, int keep);
// The magnitude of digits x 10^exponent.
Decimal decimalOfDigits(int64_t digits, int exponent);

// Days since 1899-12-30 of a calendar date (year 0 is 1 BC; month and day must be in range).
int64_t daysFromCivil(int64_t year, int month, int day);
struct Civil {
    int64_t year;
    int month;
    int day;
};
Civil civilFromDays(int64_t days);
int daysInMonth(int64_t year, int month);

// The first and last day that a date may fall on: 100-01-01 and 9999-12-31.
int64_t minDay();
int64_t maxDay();

// A serial date as milliseconds on a straight time line from 1899-12-30 00:00 (so -1.25 is
// -18 hours), and back. Error 6 for serials far outside any calendar date.
int64_t serialToMs(double serial);
double msToSerial(int64_t ms);

// The calendar parts of a serial date after rounding to the whole second.
struct DateParts {
    int64_t day = 0; // days since 1899-12-30
    int64_t year = 1899;
    int month = 12;
    int dayOfMonth = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int secondOfDay = 0;
};
DateParts partsOf(Date d);

// The regional number parse behind IsNumeric and CDbl. Returns false when the text is not a
// number; `overflow` tells a number too large for a double apart from no number.
bool parseRegionalNumber(const QString& text, double& value, bool& overflow);
// The date parse behind IsDate and CDate.
bool parseDateText(const QString& text, double& serial);

} // namespace vb::detail
