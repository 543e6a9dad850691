#include "datafiles/FittedNumber.h"
#include "datafiles/NumberText.h"
#include "platform/locale/LocaleInfo.h"
#include "platform/vbrt/Vbrt.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// Values of every shape a cell meets: full-precision doubles over many decades, short decimals,
// digits at a half where rounding turns, nines that carry into another digit, whole numbers, the
// far ends of the range and bit patterns of any kind.
std::vector<double> valuesOfEveryShape()
{
    std::mt19937_64 random(20261217);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> decade(-30, 30);
    std::vector<double> values = {0.0,  -0.0,  0.5,     -0.5,        9.99999996, 99999999.5, 99999999.49,
                                  1e-5, 1e15,  1e16,    0.000099999999, -9.9999999e-10, 123456789.0, 1e279,
                                  -1e-279, 1.7976931348623157e308, 5e-324, 1e-300};
    const auto sign = [&] { return random() & 1 ? -1.0 : 1.0; };
    for (int i = 0; i < 6000; ++i)
        values.push_back(sign() * mantissa(random) * std::pow(10.0, decade(random)));
    for (int i = 0; i < 3000; ++i) {
        const auto digits = double(random() % 1000000000);
        values.push_back(sign() * digits / std::pow(10.0, int(random() % 12)));
    }
    // 15 significant digits ending in 5 at the place a form cuts.
    for (int i = 0; i < 3000; ++i) {
        const uint64_t kept = 100000000000000ULL / 10 + random() % 900000000000000ULL / 10;
        const int cut = int(random() % 14);
        const uint64_t unit = datafiles::kPowersOfTen[cut];
        const double digits = double((kept / unit) * unit + unit / 2 * (cut > 0 ? 1 : 0));
        values.push_back(sign() * digits * std::pow(10.0, decade(random) - 14));
    }
    for (int i = 0; i < 1000; ++i) {
        const int nines = 1 + int(random() % 14);
        values.push_back(sign() * (1.0 - std::pow(10.0, -nines)) * std::pow(10.0, decade(random)));
        values.push_back(sign() * double(random() % 100000000000000000ULL));
    }
    for (int i = 0; i < 2000; ++i) {
        const double bits = std::bit_cast<double>(uint64_t(random()));
        if (std::isfinite(bits))
            values.push_back(bits);
    }
    return values;
}

// A number too long for its cell takes the form the general conversions make, every character of
// it, and reads as what that form reads as; a value not handled is left to them.
TEST(FittedNumber, FormsAreThoseOfTheGeneralConversions)
{
    const QString& separator = platform::userLocale().decimalSeparator;
    ASSERT_EQ(separator.size(), 1);
    const char mark = char(separator[0].unicode());
    int handled = 0;
    int compared = 0;
    for (const double value : valuesOfEveryShape()) {
        for (const int width : {8, 7, 5}) {
            if (width != 8 && ++compared % 5 != 0)
                continue;
            char out[datafiles::kFittedMostChars] = {};
            double reads = NAN;
            const int length =
                datafiles::FittedNumber(value, datafiles::SignificantDigitsOf(value), width, mark, out, &reads);
            if (length == 0)
                continue;
            ++handled;
            const QString general = datafiles::GeneralFittedNumber(value, width);
            const QString quick = QString::fromLatin1(out, length);
            ASSERT_EQ(quick, general) << "value " << value << " width " << width;
            ASSERT_EQ(reads, vb::CDbl(general)) << "value " << value;
        }
    }
    EXPECT_GT(handled, 15000);
}

// The 15 digits of a value read from a text of more digits are those of the value itself, at a
// half between two of them too.
TEST(FittedNumber, DigitsOfAReadNumberAreThoseOfItsValue)
{
    std::mt19937_64 random(96);
    int compared = 0;
    for (int i = 0; i < 20000; ++i) {
        const int count = 16 + int(random() % 4);
        uint64_t number = datafiles::kPowersOfTen[count - 1] + random() % (9 * datafiles::kPowersOfTen[count - 1]);
        // A 16th digit at 5 and nothing after it or a little: the value lies at the half or by it.
        if (i % 3 == 0) {
            const uint64_t unit = datafiles::kPowersOfTen[count - 16];
            number = number / (10 * unit) * (10 * unit) + 5 * unit + (i % 2 == 0 ? 0 : random() % 3);
        }
        const int exponent = int(random() % 80) - 50;
        const std::string text = std::to_string(number) + 'e' + std::to_string(exponent);
        double value = 0.0;
        ASSERT_EQ(std::from_chars(text.data(), text.data() + text.size(), value).ec, std::errc()) << text;
        const datafiles::SignificantDigits read = datafiles::SignificantDigitsOfRead(number, exponent, value);
        const datafiles::SignificantDigits own = datafiles::SignificantDigitsOf(value);
        ASSERT_EQ(read.digits, own.digits) << text;
        ASSERT_EQ(read.point, own.point) << text;
        ++compared;
    }
    EXPECT_EQ(compared, 20000);
}

// Texts of up to 19 significant digits are read without the general reader and round as it
// rounds; the decimal they write comes with them.
TEST(PlainNumber, LongTextsRoundAsTheGeneralReader)
{
    std::mt19937_64 random(45237955);
    for (int i = 0; i < 30000; ++i) {
        const int count = 1 + int(random() % 22);
        std::string digits;
        for (int d = 0; d < count; ++d)
            digits += char('0' + random() % 10);
        const int point = int(random() % (count + 1));
        std::string text = random() % 3 == 0 ? "-" : "";
        text.append(digits, 0, size_t(point)).append(1, '.').append(digits, size_t(point));
        if (random() % 2)
            text.append(1, 'E').append(std::to_string(int(random() % 60) - 30));
        double expected = 0.0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), expected);
        if (result.ec != std::errc() || result.ptr != text.data() + text.size())
            continue;
        double value = NAN;
        datafiles::PlainDecimal decimal;
        ASSERT_TRUE(datafiles::PlainNumber(QByteArrayView(text.data(), qsizetype(text.size())), '.', value, &decimal))
            << text;
        ASSERT_EQ(value, expected) << text;
        if (decimal.whole && expected != 0.0) {
            ASSERT_EQ(datafiles::DecimalNumber(decimal.digits, decimal.exponent), std::fabs(expected)) << text;
        }
    }
    datafiles::PlainDecimal decimal;
    double value = 0.0;
    ASSERT_TRUE(datafiles::PlainNumber("-0045,2379553962198240", ',', value, &decimal));
    EXPECT_EQ(value, -45.237955396219824);
    EXPECT_TRUE(decimal.negative && decimal.whole);
    EXPECT_EQ(decimal.digits, 452379553962198240ULL);
    EXPECT_EQ(decimal.exponent, -16);
    EXPECT_EQ(decimal.decimals, 16);
    EXPECT_EQ(decimal.significant, 18);
    ASSERT_TRUE(datafiles::PlainNumber("1.2345678901234567890123E-7", '.', value, &decimal));
    EXPECT_EQ(value, 1.2345678901234567890123E-7);
    EXPECT_FALSE(decimal.whole) << "more than 19 significant digits";
}

} // namespace
