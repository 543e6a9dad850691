#include "platform/chart/MeanAndDeviation.h"
#include "platform/decimal/Decimals.h"

#include "fixtures/ExactStatistics.h"

#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <future>
#include <limits>
#include <random>
#include <string>
#include <thread>

using namespace platform::decimal;

namespace {

// The shortest decimal of v as the standard library writes it (fewest digits, of those the
// nearest).
fixtures::Decimal writtenShortest(double v)
{
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, v, std::chars_format::scientific);
    return fixtures::decimalOf(std::string_view(text, size_t(written.ptr - text)));
}

// Runs f on a thread of its own; false where it has not returned within the time given.
bool returnsWithin(std::chrono::seconds limit, std::function<void()> f)
{
    std::promise<void> done;
    std::future<void> ended = done.get_future();
    // A call that never returns keeps its thread (and what it holds) until the program ends.
    std::thread([f = std::move(f), done = std::move(done)]() mutable {
        f();
        done.set_value();
    }).detach();
    return ended.wait_for(limit) == std::future_status::ready;
}

} // namespace

// The shortest decimal of a double worked out in whole numbers, where it can be, is the one the
// standard library writes, for doubles of every kind: full-precision values of 15, 16 and 17
// digits in every binary place, decimals of few digits and their last-bit neighbours, powers of
// two (whose lower neighbour lies half as far) and of ten and the doubles next to them, whole
// numbers past 2^53, both signs. Where it cannot, it says so, and shortestDecimal still finds it.
TEST(Decimals, QuickShortestIsTheDecimalTheLibraryWrites)
{
    std::mt19937_64 random(2026);
    const auto unit = [&] { return double(random() >> 11) * 0x1p-53; };
    struct Family {
        const char* name;
        std::function<double(int)> value;
    } const families[] = {
        {"random doubles from 0 to 1", [&](int) { return unit(); }},
        {"random doubles of every magnitude", [&](int i) { return std::ldexp(1.0 + unit(), int(random() % 200) - 100) * (i % 2 ? -1 : 1); }},
        {"random bit patterns", [&](int) {
             const uint64_t bits = random();
             double v = 0.0;
             std::memcpy(&v, &bits, sizeof v);
             return std::isfinite(v) ? v : 1.5;
         }},
        {"decimals of few digits", [&](int) { return double(int64_t(random() % 2000001) - 1000000) / std::pow(10.0, double(random() % 12)); }},
        {"last-bit neighbours of decimals of few digits", [&](int i) {
             const double v = double(int64_t(random() % 2000001) - 1000000) / std::pow(10.0, double(random() % 12));
             return std::nextafter(v, i % 2 ? 1e300 : -1e300);
         }},
        {"powers of two and the doubles below them", [&](int i) {
             const double p = std::ldexp(1.0, int(random() % 200) - 100);
             return i % 2 ? p : std::nextafter(p, 0.0);
         }},
        {"powers of ten and the doubles beside them", [&](int i) {
             const double p = std::pow(10.0, double(int(random() % 40) - 20));
             return i % 3 == 0 ? p : std::nextafter(p, i % 3 == 1 ? 0.0 : 1e300);
         }},
        {"whole numbers past 2^53", [&](int) { return double(int64_t(random() >> 1)); }},
    };
    for (const Family& f : families) {
        SCOPED_TRACE(f.name);
        int quick = 0;
        for (int i = 0; i < 20000; ++i) {
            const double v = f.value(i);
            const fixtures::Decimal expected = writtenShortest(v);
            const QuickDecimal q = quickShortest(v);
            if (q.found()) {
                ++quick;
                ASSERT_GE(q.tens, 0);
                ASSERT_LE(q.tens, kMostQuickTens);
                ASSERT_EQ(fixtures::decimalOfDigits(q.digits, -q.tens), expected) << std::hexfloat << v;
            }
            const Decimal d = shortestDecimal(v);
            ASSERT_EQ(fixtures::decimalOfDigits(d.digits, d.exponent), expected) << std::hexfloat << v;
            ASSERT_EQ(normalised(d).digits, d.digits) << "normalised";
        }
        if (std::string_view(f.name) == "random doubles from 0 to 1") {
            EXPECT_GT(quick, 19900) << "nearly every full-precision value of a file";
        }
    }
    // Neither subnormal values nor the largest doubles take the quick way.
    EXPECT_FALSE(quickShortest(std::numeric_limits<double>::denorm_min()).found());
    EXPECT_FALSE(quickShortest(std::numeric_limits<double>::max()).found());
    EXPECT_FALSE(quickShortest(0.0).found());
}

// A spread of 0 (values the sums take for equal, which the extremes say are not) gives a
// deviation of 0 at once, and the place of a magnitude of 0 is an answer, where its search ran
// without end.
TEST(Decimals, AZeroSpreadIsADeviationOfZero)
{
    const auto placeOfZero = [] {
        const ExactMagnitude zero(WholeNumber(), -4, 2, 3);
        EXPECT_TRUE(zero.isZero());
        EXPECT_EQ(zero.roundedAt(zero.firstPlace() - 14), 0);
        EXPECT_EQ(zero.roundedToDigits(15).digits, 0);
    };
    // Two values of sum 2 and sum of squares 2 (1 and 1), between extremes 1 and 2.
    const auto sumsOfEqualValues = [] {
        platform::chart::Statistics s;
        s.minimum = 1.0;
        s.maximum = 2.0;
        platform::chart::detail::setMeanAndDeviation(s, 2, 2, 2, 1.0);
        EXPECT_EQ(s.mean, 1.0);
        EXPECT_EQ(s.standardDeviation, 0.0);
        EXPECT_TRUE(s.deviationDigits.known);
        EXPECT_EQ(s.deviationDigits.digits, 0);
    };
    EXPECT_TRUE(returnsWithin(std::chrono::seconds(30), placeOfZero)) << "the place of a magnitude of 0";
    EXPECT_TRUE(returnsWithin(std::chrono::seconds(30), sumsOfEqualValues)) << "the deviation of a spread of 0";
}
