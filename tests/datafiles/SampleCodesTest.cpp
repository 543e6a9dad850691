/*
 * Checks the text made from stored sample codes: scaled numbers, status words such as OVER or
 * N.DATA, and alarm digits. Most checks are rows of Case, which runCases converts once under an
 * English and once under a German user locale, so the decimal separator is tested along with the
 * digits. The span test fills slot 2 of the shared channel table first and resets it at the end.
 */
#include "datafiles/SampleCodes.h"
#include "datafiles/TrendSlot.h"
#include "datafiles/WindowTables.h"
#include "platform/locale/LocaleInfo.h"
#include "platform/vbrt/Vbrt.h"

#include <functional>
#include <gtest/gtest.h>

using namespace datafiles;

namespace {

const QString kBlank = QStringLiteral("        ");

// Low byte first, so word(0x7FE0) holds the bytes E0 7F, as the row names spell them.
ByteReader word(uint16_t w)
{
    QByteArray b;
    b.append(char(w & 0xFF));
    b.append(char(w >> 8));
    return ByteReader(b);
}

struct Case {
    const char* name;
    // Deferred so that it runs while runCases has the locale in force; a finished string would
    // keep the locale of the moment the table was built.
    std::function<QString()> convert;
    QString english; // user locale en_US
    QString german;  // user locale de_DE ("" = same as english)
};

void runCases(const std::vector<Case>& cases)
{
    for (const char* localeName : {"en_US", "de_DE"}) {
        platform::ScopedUserLocale locale(platform::LocaleInfo::fromName(QString::fromLatin1(localeName)));
        const bool german = QByteArray(localeName) == "de_DE";
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in " + localeName);
            EXPECT_EQ(c.convert(), german && !c.german.isEmpty() ? c.german : c.english);
        }
    }
}

} // namespace

TEST(SampleCodes, ValueCodeToText)
{
    auto v = [](int32_t code, int32_t decimals) { return [=] { return ValueCodeToText(code, decimals); }; };
    // Codes from -32760 to 32760 are divided by 10^decimals: -5 with 2 gives -0.05, zero-padded
    // and with its sign kept. Beyond them come status words or eight blanks, also for 40000, which
    // does not fit in 16 bits.
    runCases({
        {"12345/2", v(12345, 2), "123.45", "123,45"},
        {"-32760/0", v(-32760, 0), "-32760", ""},
        {"32760/4", v(32760, 4), "3.2760", "3,2760"},
        {"5/1", v(5, 1), "0.5", "0,5"},
        {"-5/2", v(-5, 2), "-0.05", "-0,05"},
        {"1/4", v(1, 4), "0.0001", "0,0001"},
        {"0/3", v(0, 3), "0.000", "0,000"},
        {"-32768", v(-32768, 0), "OVERFLW", ""},
        {"-32767", v(-32767, 1), "UNDER", ""},
        {"-32766", v(-32766, 2), "N.DATA", ""},
        {"-32765", v(-32765, 0), "N.DATA", ""},
        {"-32764", v(-32764, 0), kBlank, ""},
        {"-32761", v(-32761, 0), kBlank, ""},
        {"32761", v(32761, 0), kBlank, ""},
        {"32763", v(32763, 0), kBlank, ""},
        {"32764", v(32764, 3), "CAL ERR", ""},
        {"32765", v(32765, 0), "RJ ERR", ""},
        {"32766", v(32766, 0), "BURN", ""},
        {"32767 with decimals 9", v(32767, 9), "OVER", ""},
        {"40000", v(40000, 2), kBlank, ""},
        {"-40000", v(-40000, 2), kBlank, ""},
    });
    // Numbers accept 0 to 4 decimals. Code 32767 with 9 decimals passes above because a status
    // does not use them.
    EXPECT_THROW(ValueCodeToText(10, 5), vb::Error);
    EXPECT_THROW(ValueCodeToText(10, -1), vb::Error);
}

TEST(SampleCodes, PackedMantissaExponentWords)
{
    auto s = [](uint16_t w, int32_t decimals) { return [=] { return StatusTextOfValue(word(w), 0, decimals); }; };
    // Mantissa in bits 5..14, exponent in bits 0..3, its sign in bit 4.
    auto packed = [](int mantissa, int exponent, bool negative) {
        return uint16_t(mantissa << 5 | (negative ? 0x10 : 0) | exponent);
    };
    // The value is mantissa * 10^(exponent - decimals): 0x0C42 holds 98 and +2, so one decimal
    // gives 980; 0x0C52 adds the sign bit and gives 0.098. Mantissas 1017 (0x7F20) to 1023 are
    // statuses, and 1021 stays RJ ERR with an exponent of -3.
    runCases({
        {"E0 7F", s(0x7FE0, 0), "OVER", ""},
        {"E0 FF (bit 15 plays no part)", s(0xFFE0, 0), "OVER", ""},
        {"1022", s(packed(1022, 0, false), 0), "UNDER", ""},
        {"1021", s(packed(1021, 3, true), 0), "RJ ERR", ""},
        {"1020", s(packed(1020, 0, false), 2), "BURN", ""},
        {"1019", s(packed(1019, 0, false), 0), "CAL ERR", ""},
        {"1018", s(packed(1018, 0, false), 0), "Etc ERR", ""},
        {"20 7F", s(0x7F20, 0), "N.DATA", ""},
        {"42 0C", s(0x0C42, 1), "980", ""},
        {"52 0C", s(0x0C52, 1), "0.098", "0,098"},
        {"123 E-2 d1", s(packed(123, 2, true), 1), "0.123", "0,123"},
        {"5 E+0 d0", s(packed(5, 0, false), 0), "5", ""},
        {"1016 E+15", s(packed(1016, 15, false), 0), "1.016E+18", "1,016E+18"},
    });
    EXPECT_EQ(StatusTextOfValue(word(0x7FE0), 1, 0), "") << "a word past the end of the file";
}

TEST(SampleCodes, SentinelsZpSpansAndExponentCodes)
{
    // The span text also sets the decimals of the result: "100.0" gives one, " 5.00" two, and the
    // five of "1.23456" exceed the limit and give none.
    Slot(2).gCodeSpan[1] = {"0.0", "100.0", 0};
    Slot(2).gCodeSpan[2] = {" -5.00", " 5.00", 0};
    Slot(2).gCodeSpan[3] = {"0", "1.23456", 0};
    // An empty end wins over the code: 32767 is BURN on channel 1 but N.DATA here.
    Slot(2).gCodeSpan[4] = {"", "100.0", 0};
    Slot(2).gCodeSpan[5] = {"0.0", "", 0};
    auto zp = [](int32_t code, int32_t channel) { return [=] { return ChannelStatusText(code, channel, 2); }; };
    // The low five bits are an exponent that wraps at 32: 3230 is 100 * 32 + 30, and 30 means -2,
    // giving 1.00E-2.
    auto e = [](int32_t code) { return [=] { return ValueCodeStatusText(code); }; };
    auto f = [](float value) { return [=] { return SentinelToStatusText(value); }; };
    // For zp the value is low + (code + 25000) / 50000 * (high - low): 12500 on -5 to 5 gives -5 +
    // 0.75 * 10 = 2.50. Code 26000 is not clamped and gives 102.0.
    runCases({
        {"100000", f(100000.0f), "OVER", ""},
        {"200000", f(200000.0f), "BURN", ""},
        {"-100000", f(-100000.0f), "UNDER", ""},
        {"-200000", f(-200000.0f), "N.DATA", ""},
        {"100000.5", f(100000.5f), "100000.5", "100000,5"},
        {"12.5", f(12.5f), "12.5", "12,5"},
        {"zp 0", zp(0, 1), "50.0", "50,0"},
        {"zp -25000", zp(-25000, 1), "0.0", "0,0"},
        {"zp 25000", zp(25000, 1), "100.0", "100,0"},
        {"zp 26000 extrapolates", zp(26000, 1), "102.0", "102,0"},
        {"zp 12500 of -5..5", zp(12500, 2), "2.50", "2,50"},
        {"zp decimals above 4", zp(25000, 3), "1", ""},
        {"zp 32700", zp(32700, 1), "OVER", ""},
        {"zp 32767", zp(32767, 1), "BURN", ""},
        {"zp -32700", zp(-32700, 1), "UNDER", ""},
        {"zp -32768", zp(-32768, 1), "N.DATA", ""},
        {"zp -32701", zp(-32701, 1), "FAIL", ""},
        {"zp empty low", zp(32767, 4), "N.DATA", ""},
        {"zp empty high", zp(0, 5), "N.DATA", ""},
        {"3202", e(3202), "1.00E+2", "1,00E+2"},
        {"3230", e(3230), "1.00E-2", "1,00E-2"},
        {"123 x 32 + 3", e(123 * 32 + 3), "1.23E+3", "1,23E+3"},
        {"123 x 32 + 30", e(123 * 32 + 30), "1.23E-2", "1,23E-2"},
        {"0", e(0), "0.00E+0", "0,00E+0"},
        {"e 32700", e(32700), "OVER", ""},
        {"e -32701", e(-32701), "FAIL", ""},
        {"e -32768", e(-32768), "N.DATA", ""},
    });
    Slot(2).gCodeSpan[6] = {"low", "100.0", 0};
    EXPECT_THROW(ChannelStatusText(0, 6, 2), vb::Error);
    EXPECT_THROW(ChannelStatusText(0, 0, 2), vb::Error);
    EXPECT_THROW(ChannelStatusText(0, 373, 2), vb::Error);
    EXPECT_THROW(ChannelStatusText(0, 1, 11), vb::Error);
    ChannelTableReset(2);
}

TEST(SampleCodes, AlarmBytesAndDecimalHelpers)
{
    struct AlarmCase {
        uint8_t byte;
        const char* digits;
    };
    // Each nibble gives a digit, the low nibble first: bits 1 to 3 if its bit 0 is set, else 0. In
    // 0xB1 the low nibble 0001 gives 0 and the high nibble 1011 gives 5, hence "05".
    const AlarmCase alarms[] = {{0x00, "00"}, {0x03, "10"}, {0x0E, "00"}, {0xB1, "05"},
                                {0x13, "10"}, {0xFF, "77"}, {0xE0, "00"}, {0xF0, "07"}};
    for (const AlarmCase& a : alarms) {
        SCOPED_TRACE(a.byte);
        EXPECT_EQ(DecodeAlarmByte(ByteReader(QByteArray(1, char(a.byte))), 0), a.digits);
    }
    EXPECT_EQ(DecodeAlarmByte(ByteReader(QByteArray(1, char(0xFF))), 1), "00");

    platform::ScopedUserLocale locale(platform::LocaleInfo::fromName(QStringLiteral("en_US")));
    // Passed by reference and corrected: 6 is out of range and becomes 0, so 3.6 rounds to 4.
    int16_t decimals = 6;
    EXPECT_EQ(FormatDecimals(decimals, QStringLiteral("3.6")), "4");
    EXPECT_EQ(decimals, 0);
    decimals = 2;
    EXPECT_EQ(FormatDecimals(decimals, QStringLiteral("3.14159")), "3.14");
    // CountDecimals trims its argument in place and counts trailing zeros too.
    QString text = QStringLiteral("  12.500 ");
    EXPECT_EQ(CountDecimals(text), 3);
    EXPECT_EQ(text, "12.500");
    text = QStringLiteral("12");
    EXPECT_EQ(CountDecimals(text), 0);
    // Counting starts at the first point and includes the second: "2.3" is three characters.
    text = QStringLiteral("1.2.3");
    EXPECT_EQ(CountDecimals(text), 3);
}
