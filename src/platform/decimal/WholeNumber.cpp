/*
 * Implements signed integers of unbounded size as a sign beside a magnitude held in 64-bit limbs.
 * Signed addition and subtraction meet in one routine, which adds or subtracts bare magnitudes and
 * then settles the sign. Products go limb by limb through 128-bit intermediates that carry upward.
 * Zero has just one form, an empty limb list that is not negative, and the top limb of a finished
 * number is nonzero. Comparison and bit length rely on this, so an operation that may leave zero
 * limbs on top trims them before it returns.
 */
#include "platform/decimal/WholeNumber.h"

#include <algorithm>
#include <bit>

namespace platform::decimal {

WholeNumber::WholeNumber(Int128 v)
{
    *this = ofMagnitude(v < 0 ? UInt128(0) - UInt128(v) : UInt128(v), v < 0);
}

WholeNumber WholeNumber::ofMagnitude(UInt128 v, bool negative)
{
    WholeNumber w;
    while (v != 0) {
        w.m_limbs.push_back(uint64_t(v));
        v >>= 64;
    }
    w.m_negative = negative && !w.m_limbs.empty();
    return w;
}

WholeNumber WholeNumber::ofWords(UInt128 low, uint64_t high)
{
    WholeNumber w;
    w.m_limbs = {uint64_t(low), uint64_t(low >> 64), high};
    w.trim();
    return w;
}

WholeNumber WholeNumber::magnitude() const
{
    WholeNumber w = *this;
    w.m_negative = false;
    return w;
}

WholeNumber WholeNumber::negated() const
{
    WholeNumber w = *this;
    w.m_negative = !m_negative && !isZero();
    return w;
}

void WholeNumber::trim()
{
    while (!m_limbs.empty() && m_limbs.back() == 0)
        m_limbs.pop_back();
    if (m_limbs.empty())
        m_negative = false;
}

int WholeNumber::compareMagnitudes(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // With equal limb counts the highest differing limb decides, so the scan runs from the top
    // down.
    for (size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

void WholeNumber::addMagnitude(std::vector<uint64_t>& a, const std::vector<uint64_t>& b)
{
    if (a.size() < b.size())
        a.resize(b.size(), 0);
    uint64_t carry = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const UInt128 s = UInt128(a[i]) + (i < b.size() ? b[i] : 0) + carry;
        a[i] = uint64_t(s);
        carry = uint64_t(s >> 64);
        // Past the end of b with no carry left, the remaining limbs of a stay as they are.
        if (carry == 0 && i >= b.size())
            break;
    }
    if (carry != 0)
        a.push_back(carry);
}

// If b were larger, the last borrow would be lost and the result would wrap. Zero limbs may remain
// on top, so the caller trims.
void WholeNumber::subtractMagnitude(std::vector<uint64_t>& a, const std::vector<uint64_t>& b)
{
    uint64_t borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const uint64_t x = a[i];
        const uint64_t y = i < b.size() ? b[i] : 0;
        // The difference wraps modulo 2^64: 0 - 0 with a borrow gives 2^64 - 1 and borrows again
        // from the next limb.
        const uint64_t d = x - y - borrow;
        borrow = (x < y || (x == y && borrow != 0)) ? 1 : 0;
        a[i] = d;
        if (borrow == 0 && i >= b.size())
            break;
    }
}

void WholeNumber::addSigned(const WholeNumber& b, bool negate)
{
    // Subtraction is addition with b's sign flipped. For 5 - 7 the signs then differ and 7 is the
    // larger magnitude, so the result is 7 - 5 with b's flipped sign: -2.
    const bool bNegative = b.m_negative != negate;
    if (b.isZero())
        return;
    if (isZero()) {
        m_limbs = b.m_limbs;
        m_negative = bNegative;
        return;
    }
    if (m_negative == bNegative) {
        addMagnitude(m_limbs, b.m_limbs);
        return;
    }
    // Signs differ: the larger magnitude keeps its sign.
    if (compareMagnitudes(m_limbs, b.m_limbs) >= 0) {
        subtractMagnitude(m_limbs, b.m_limbs);
    } else {
        std::vector<uint64_t> r = b.m_limbs;
        subtractMagnitude(r, m_limbs);
        m_limbs = std::move(r);
        m_negative = bNegative;
    }
    trim();
}

WholeNumber& WholeNumber::operator+=(const WholeNumber& b)
{
    addSigned(b, false);
    return *this;
}

WholeNumber& WholeNumber::operator-=(const WholeNumber& b)
{
    addSigned(b, true);
    return *this;
}

WholeNumber& WholeNumber::operator*=(uint64_t factor)
{
    uint64_t carry = 0;
    for (uint64_t& limb : m_limbs) {
        const UInt128 p = UInt128(limb) * factor + carry;
        limb = uint64_t(p);
        carry = uint64_t(p >> 64);
    }
    if (carry != 0)
        m_limbs.push_back(carry);
    // A factor of 0 leaves only zero limbs, which must go for the number to count as zero.
    trim();
    return *this;
}

WholeNumber& WholeNumber::timesPowerOfTen(int k)
{
    // The largest power of ten that fits in 64 bits; k = 40 takes two such steps and then one by
    // 100.
    constexpr uint64_t kTenToNineteen = 10000000000000000000ULL;
    for (; k >= 19; k -= 19)
        *this *= kTenToNineteen;
    uint64_t rest = 1;
    for (; k > 0; --k)
        rest *= 10;
    return *this *= rest;
}

WholeNumber operator*(const WholeNumber& a, const WholeNumber& b)
{
    WholeNumber r;
    if (a.isZero() || b.isZero())
        return r;
    r.m_limbs.assign(a.m_limbs.size() + b.m_limbs.size(), 0);
    for (size_t i = 0; i < a.m_limbs.size(); ++i) {
        uint64_t carry = 0;
        for (size_t j = 0; j < b.m_limbs.size(); ++j) {
            // Cannot overflow: (2^64 - 1)^2 + 2 x (2^64 - 1) is exactly 2^128 - 1.
            const UInt128 p = UInt128(a.m_limbs[i]) * b.m_limbs[j] + r.m_limbs[i + j] + carry;
            r.m_limbs[i + j] = uint64_t(p);
            carry = uint64_t(p >> 64);
        }
        // Earlier rows end one limb lower, so this limb is still 0 and can be assigned.
        r.m_limbs[i + b.m_limbs.size()] = carry;
    }
    r.m_negative = a.m_negative != b.m_negative;
    r.trim();
    return r;
}

int compare(const WholeNumber& a, const WholeNumber& b)
{
    const int sa = a.sign(), sb = b.sign();
    if (sa != sb)
        return sa < sb ? -1 : 1;
    const int m = WholeNumber::compareMagnitudes(a.m_limbs, b.m_limbs);
    // Between two negatives the larger magnitude is the lower number: -7 against -5 gives -1.
    return sa < 0 ? -m : m;
}

int WholeNumber::bitLength() const
{
    if (m_limbs.empty())
        return 0;
    return int(64 * (m_limbs.size() - 1)) + int(std::bit_width(m_limbs.back()));
}

WholeNumber::Leading WholeNumber::leading() const
{
    const int bits = bitLength();
    // For 200 bits the shift is 74, so first is 1 and offset 10: limb 1 moves right by 10, limb 2
    // left by 54 and limb 3 left by 118, its 8 bits ending at bit 126.
    const int shift = std::max(bits - 126, 0);
    // The 126 binary digits from `shift` up, from the (at most three) limbs that hold them.
    UInt128 top = 0;
    const size_t first = size_t(shift / 64);
    const int offset = shift % 64;
    for (size_t i = std::min(m_limbs.size(), first + 3); i-- > first;) {
        const UInt128 limb = m_limbs[i];
        const int at = int(64 * (i - first)) - offset;
        top |= at >= 0 ? (at < 128 ? limb << at : 0) : limb >> -at;
    }
    top &= (UInt128(1) << 126) - 1;
    return {m_negative ? -Int128(top) : Int128(top), shift};
}

} // namespace platform::decimal
