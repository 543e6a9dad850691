#include "datafiles/NumberText.h"

#include <charconv>
#include <cstdint>

namespace datafiles {

bool PlainNumber(QByteArrayView text, char decimal, double& value)
{
    // Up to 15 digits without an exponent the value is the whole digit string divided by a power
    // of ten: both are exact doubles, so the one division rounds correctly, as a full conversion
    // would.
    static constexpr double kPowersOfTen[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = text.data();
    const char* end = p + text.size();
    const char* q = p < end && (*p == '-' || *p == '+') ? p + 1 : p;
    uint64_t mantissa = 0;
    int digits = 0;
    int decimals = 0;
    while (q < end && *q >= '0' && *q <= '9') {
        mantissa = mantissa * 10 + uint64_t(*q++ - '0');
        ++digits;
    }
    if (q < end && decimal != 0 && *q == decimal) {
        for (++q; q < end && *q >= '0' && *q <= '9'; ++q) {
            mantissa = mantissa * 10 + uint64_t(*q - '0');
            ++digits;
            ++decimals;
        }
    }
    if (digits == 0)
        return false;
    bool exponent = false;
    if (q < end && (*q == 'E' || *q == 'e')) {
        ++q;
        if (q < end && (*q == '-' || *q == '+'))
            ++q;
        const char* first = q;
        while (q < end && *q >= '0' && *q <= '9')
            ++q;
        if (q == first)
            return false;
        exponent = true;
    }
    if (q != end)
        return false;

    double v = 0.0;
    if (!exponent && digits <= 15) {
        v = double(mantissa) / kPowersOfTen[decimals];
    } else {
        // The general reader, with "." for the separator.
        char buffer[64];
        if (text.size() >= qsizetype(sizeof buffer))
            return false;
        qsizetype n = 0;
        for (const char* c = *p == '-' || *p == '+' ? p + 1 : p; c < end; ++c)
            buffer[n++] = *c == decimal ? '.' : *c;
        const auto result = std::from_chars(buffer, buffer + n, v);
        if (result.ec != std::errc() || result.ptr != buffer + n)
            return false;
    }
    value = *p == '-' ? -v : v;
    return true;
}

} // namespace datafiles
