/*
 * Checks the conversions of the library class: variants to truth values and numbers, numbers and
 * text to byte arrays and back, byte order, hex text and colour names. Most tests run a table of
 * cases through one library object and compare with literal results. Conversions that can fail
 * take a default, and the tests pass an odd one such as 7 or 77 so that a fallback cannot be
 * mistaken for a converted value. Number text depends on the user locale and ANSI bytes on the
 * code page, so tests that need them set these through scoped objects first.
 */
#include "fixtures/FoundationFixtures.h"
#include "foundation/clsLibrary.h"

#include "platform/codepage/CodePage.h"
#include "platform/locale/LocaleInfo.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// The lower bound is the index of the first byte, so bytes({0xFF, 0xFF}, 2) holds indexes 2 and 3.
QVariant bytes(std::initializer_list<uint8_t> b, int32_t lower = 0)
{
    return QVariant::fromValue(LibBytes(b, lower));
}

// Null is a valid variant holding a null pointer, Empty an invalid one, and the conversions tell
// them apart: Empty converts to 0 or False, while Null gives True as a Boolean and the default as
// a number.
const QVariant kNull = QVariant::fromValue(nullptr);
const QVariant kEmpty;
const QVariant kList = QVariantList{1, 2};

template <typename T>
QByteArray memoryBytes(T v)
{
    QByteArray out(sizeof(T), '\0');
    std::memcpy(out.data(), &v, sizeof(T));
    return out;
}

} // namespace

TEST(ClsLibraryConvert, BooleanAndCheckValues)
{
    struct Case {
        const char* name;
        QVariant value;
        int expected; // 0 false, 1 true, -1 the default
    };
    const Case cases[] = {
        {"0", 0, 0},
        {"text 0", QStringLiteral("0"), 0},
        {"False", QStringLiteral("False"), 0},
        {"FALSE", QStringLiteral("FALSE"), 0},
        {"false", QStringLiteral("false"), 0},
        {"text 0.0", QStringLiteral("0.0"), 0},
        {"Boolean false", false, 0},
        {"0.0", 0.0, 0},
        {"Empty", kEmpty, 0},
        {"1", 1, 1},
        {"-2.5", -2.5, 1},
        {"Boolean true", true, 1},
        {"TRUE", QStringLiteral("TRUE"), 1},
        {"other text", QStringLiteral("abc"), 1},
        {"Null", kNull, 1},
        {"byte array", bytes({0}), -1},
        {"list", kList, -1},
    };
    clsLibrary lib;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Running both defaults shows that a convertible value ignores the default and that a byte
        // array or a list returns it, whichever it is.
        for (bool def : {false, true})
            EXPECT_EQ(lib.toBoolean(c.value, def), c.expected < 0 ? def : c.expected == 1);
        // The default 7 is neither 0 nor 1, so a returned default stands out from a real check
        // value.
        EXPECT_EQ(lib.toCheckVal(c.value, 7), c.expected < 0 ? 7 : c.expected);
    }
    EXPECT_EQ(lib.toModalVal(true), 1);
    EXPECT_EQ(lib.toModalVal(false), 0);
}

TEST(ClsLibraryConvert, NumbersWithDefaultsAndByteArrays)
{
    // An English session, then a German one.
    const platform::ScopedUserLocale english(platform::LocaleInfo::fromName(QStringLiteral("en_US")));
    struct Case {
        const char* name;
        QVariant value;
        double asInteger; // toInteger with default 7 (and toLong with default 7 where it fits)
        double asLong;
        double asDouble; // toDouble with default 7
    };
    // Numeric text must be a number to its end, halves round to the even neighbour, and True
    // counts as -1. 40000 exceeds the 16-bit limit of 32767 and yields the default there, but fits
    // a long. Of byte arrays, the 16-bit reading takes the first two bytes even when four are
    // given, while the long needs four and the double eight, so shorter arrays give 7.
    const Case cases[] = {
        {"text", QStringLiteral("12"), 12, 12, 12},
        {"text with junk", QStringLiteral("12x"), 7, 7, 7},
        {"half to even down", 2.5, 2, 2, 2.5},
        {"half to even up", 3.5, 4, 4, 3.5},
        {"True", true, -1, -1, -1},
        {"True text", QStringLiteral("True"), -1, -1, -1},
        {"too large for 16 bits", 40000, 7, 40000, 40000},
        {"Empty", kEmpty, 0, 0, 0},
        {"Null", kNull, 7, 7, 7},
        {"four bytes", bytes({1, 0, 0, 0}), 1, 1, 7},
        {"two bytes", bytes({0x34, 0x12}), 0x1234, 7, 7},
        {"QByteArray", QByteArray("\x02\x00\x00\x00", 4), 2, 2, 7},
        {"list", kList, 7, 7, 7},
    };
    clsLibrary lib;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lib.toInteger(c.value, 7), c.asInteger);
        EXPECT_EQ(lib.toLong(c.value, 7), c.asLong);
        EXPECT_EQ(lib.toDouble(c.value, 7), c.asDouble);
    }
    EXPECT_EQ(lib.toSingle(QStringLiteral("1.5"), 7), 1.5f);
    EXPECT_EQ(lib.toSingle(1e300, 7), 7.0f); // beyond the single range
    // The bytes are read lowest first: 00 00 80 3F is 0x3F800000, the IEEE pattern of 1.0.
    EXPECT_EQ(lib.toSingle(bytes({0, 0, 0x80, 0x3F}), 7), 1.0f);
    EXPECT_EQ(lib.toDouble(bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}), 7), 1.0);
    {
        // This locale applies only inside the braces; the comma is then the decimal sign, so 1,5
        // reads as 1.5.
        platform::ScopedUserLocale german(platform::LocaleInfo::fromName(QStringLiteral("de_DE")));
        EXPECT_EQ(lib.toDouble(QStringLiteral("1,5"), 7), 1.5);
    }

    // Bytes are read only from an array whose lower bound is the index and that holds them.
    const QVariant ten = QVariant::fromValue(LibBytes::withBounds(0, 9));
    // Index 2 lies inside the array but is not its lower bound 0, so the default 5 comes back. At
    // index 0 the two zero bytes are read and give 0.
    EXPECT_EQ(lib.byteToInteger(ten, 5, 2), 5);
    EXPECT_EQ(lib.byteToInteger(ten, 5, 0), 0);
    EXPECT_EQ(lib.byteToInteger(bytes({0xFF, 0xFF}, 2), 5, 2), -1);
    // Three bytes are one short of a 32-bit value, so the default is returned instead of a partly
    // filled number.
    EXPECT_EQ(lib.byteToLong(bytes({1, 2, 3}), 5, 0), 5);
    EXPECT_EQ(lib.byteToLong(bytes({0x78, 0x56, 0x34, 0x12}), 5, 0), 0x12345678);
    // 00 00 20 C1 is 0xC1200000: the sign bit is set, the exponent is 3 and the fraction 1.25,
    // hence -1.25 * 8 = -10.
    EXPECT_EQ(lib.byteToSingle(bytes({0, 0, 0x20, 0xC1}), 5, 0), -10.0f);
    EXPECT_EQ(lib.byteToDouble(bytes({0, 0, 0, 0, 0, 0, 0xF0}), 5, 0), 5.0);
    EXPECT_EQ(lib.byteToInteger(QStringLiteral("12"), 5, 0), 5);
}

TEST(ClsLibraryConvert, ReverseAndByteArrays)
{
    clsLibrary lib;
    struct Case {
        const char* name;
        int32_t start;
        int32_t end;
        LibBytes expected;
        int32_t endAfter;
    };
    // Start and end both 0 stand for the whole array, and end comes back as its last index, 3. A
    // range given backwards is put in order, so end 1 becomes 2. A partial result keeps the start
    // of its range as lower bound. An end beyond the array yields an empty result and is left at
    // 9.
    const Case cases[] = {
        {"whole array", 0, 0, LibBytes({4, 3, 2, 1}), 3},
        {"middle", 1, 2, LibBytes({3, 2}, 1), 2},
        {"swapped range", 2, 1, LibBytes({3, 2}, 1), 2},
        {"range longer than the array", 0, 9, LibBytes(), 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LibBytes arr({1, 2, 3, 4});
        int32_t end = c.end;
        EXPECT_EQ(lib.reverseByteArray(arr, c.start, end, false), c.expected);
        EXPECT_EQ(end, c.endAfter);
        // With the last argument false the reversed bytes are only returned, and the source array
        // must stay as it was.
        EXPECT_EQ(arr, LibBytes({1, 2, 3, 4}));
    }
    LibBytes arr({1, 2, 3, 4});
    int32_t end = 2;
    // With true the reversed part is written back in place: indexes 1 and 2 change from 2, 3 to 3,
    // 2 and the outer bytes stay.
    lib.reverseByteArray(arr, 1, end, true);
    EXPECT_EQ(arr, LibBytes({1, 3, 2, 4}));

    struct ToBytes {
        const char* name;
        QVariant value;
        LibBytes expected;
    };
    // The width follows the type held by the variant, lowest byte first: the 16-bit 0x1234 gives
    // 34 12. Text gets a closing 0 byte. A list and a Boolean have no byte form here and give an
    // empty array.
    const ToBytes toBytes[] = {
        {"16-bit", QVariant::fromValue<int16_t>(0x1234), LibBytes({0x34, 0x12})},
        {"32-bit", 1, LibBytes({1, 0, 0, 0})},
        {"single", 1.0f, LibBytes({0, 0, 0x80, 0x3F})},
        {"double", 1.0, LibBytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F})},
        {"text", QStringLiteral("AB"), LibBytes({'A', 'B', 0})},
        {"list", kList, LibBytes()},
        {"Boolean", true, LibBytes()},
    };
    for (const ToBytes& c : toBytes) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lib.toByteArray(c.value), c.expected);
    }
}

TEST(ClsLibraryConvert, AnsiBytesAndHexText)
{
    clsLibrary lib;
    const fixtures::ScopedAnsiCodePage japanese(932);
    const QString nihon = QStringLiteral("日本");
    const QByteArray sjis = platform::encodeAnsi(nihon);
    // Two bytes for each of the two characters. The cases below index sjis up to 3, so the test
    // stops here if the code page encodes differently.
    ASSERT_EQ(sjis.size(), 4);
    struct Case {
        const char* name;
        QString text;
        LibBytes buffer;
        LibBytes expected;
    };
    // A sized buffer keeps its length and bounds. Three bytes have room for one two-byte character
    // and a 0; half of the second character must not be stored. Unused places are filled with 0.
    const Case cases[] = {
        {"cut between characters", nihon, LibBytes::withBounds(0, 2),
         LibBytes({uint8_t(sjis[0]), uint8_t(sjis[1]), 0})},
        {"room to spare", QStringLiteral("AB"), LibBytes::withBounds(0, 3), LibBytes({'A', 'B', 0, 0})},
        {"unsized: the bytes and a 0", nihon, LibBytes(),
         LibBytes({uint8_t(sjis[0]), uint8_t(sjis[1]), uint8_t(sjis[2]), uint8_t(sjis[3]), 0})},
        {"empty text clears", QString(), LibBytes({9, 9}), LibBytes({0, 0})},
        {"lower bound kept", QStringLiteral("A"), LibBytes({9, 9}, 1), LibBytes({'A', 0}, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LibBytes buf = c.buffer;
        EXPECT_EQ(lib.UniToAnsi(c.text, buf), c.expected);
        EXPECT_EQ(buf, c.expected);
    }

    struct Hex {
        LibBytes bytes;
        const char* separator;
        const char* text;
    };
    // The separator stands between bytes only, not after the last, and each byte takes two
    // upper-case digits whatever the lower bound.
    const Hex hex[] = {
        {LibBytes({0x0A, 0xFF}), " ", "0A FF"},
        {LibBytes({0x0A, 0xFF}), "", "0AFF"},
        {LibBytes({0x00}, 3), "-", "00"},
        {LibBytes(), ",", ""},
    };
    for (const Hex& c : hex) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lib.toHexString(c.bytes, QString::fromLatin1(c.separator)), QLatin1String(c.text));
    }
    struct FromHex {
        const char* text;
        LibBytes bytes;
    };
    // Digits are taken in pairs, and an odd last digit is dropped: 0af gives only 10. A pair that
    // is not plain hex counts as 0, which includes signed text such as +1.
    const FromHex fromHex[] = {
        {"0AFF", LibBytes({10, 255})}, {"0af", LibBytes({10})},     {"zz01", LibBytes({0, 1})},
        {"+1-1", LibBytes({0, 0})},    {"", LibBytes()},            {"7", LibBytes()},
    };
    for (const FromHex& c : fromHex) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lib.HexStringToByteArray(QString::fromLatin1(c.text)), c.bytes);
    }
}

TEST(ClsLibraryConvert, ByteOrder)
{
    clsLibrary lib;
    // The result is a signed 16-bit number: 0x00FF turns into 0xFF00, which reads as -256.
    EXPECT_EQ(lib.Swap(0x00FF), -256);
    EXPECT_EQ(lib.Swap(0x1234), 0x3412);
    EXPECT_EQ(lib.Swap(-256), 0x00FF);
    EXPECT_EQ(lib.HostToNetInteger(0x1234), 0x3412);
    EXPECT_EQ(lib.HostToNetLong(0x01020304), 0x04030201);
    EXPECT_EQ(memoryBytes(lib.HostToNetSingle(1.0f)), QByteArray("\x3F\x80\x00\x00", 4));
    EXPECT_EQ(memoryBytes(lib.HostToNetDouble(1.0)), QByteArray("\x3F\xF0\x00\x00\x00\x00\x00\x00", 8));
    for (double v : {0.0, -1.25, 1e300, 3.14159})
        EXPECT_EQ(lib.NetToHostDouble(lib.HostToNetDouble(v)), v);
    for (float v : {0.0f, -1.25f, 1e30f, 3.14159f})
        EXPECT_EQ(lib.NetToHostSingle(lib.HostToNetSingle(v)), v);
    EXPECT_EQ(lib.NetToHostLong(lib.HostToNetLong(-123456)), -123456);
    EXPECT_EQ(lib.NetToHostInteger(lib.HostToNetInteger(-2)), -2);
}

TEST(ClsLibraryConvert, ColourNamesAndTheirRoundTrip)
{
    clsLibrary lib;
    struct ToText {
        int32_t colour;
        const char* text;
    };
    // Red is in the lowest byte, so 0x0080FF is red 255, green 128, blue 0. A colour without a
    // name is written as &h and its hex digits without leading zeros; -1 shows its 32-bit pattern.
    const ToText toText[] = {
        {0x0080FF, "vbOrange"}, {0, "vbBlack"},           {0xFFFFFF, "vbWhite"},  {0xFF8080, "vbLightBlue"},
        {0xC0C0C0, "&hC0C0C0"}, {5, "&h5"},                {-1, "&hFFFFFFFF"},
    };
    for (const ToText& c : toText) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lib.ColorToStr(c.colour), QLatin1String(c.text));
    }
    struct FromText {
        const char* text;
        int32_t expected; // default 77
    };
    // RGB.1.2.3 gives 1 + 2 * 256 + 3 * 65536 = 0x030201. Numbers and RGB forms that cannot be
    // read or do not fit 32 bits give the default 77, whereas empty text or a plain word such as
    // green gives 0.
    const FromText fromText[] = {
        {"255", 255},           {"  &hFF00  ", 0xFF00},   {"&HFFFFFFFF", -1},     {"&hXYZ", 77},
        {"&h123456789", 77},    {"RGB.1.2.3", 0x030201},  {"RGB.255.128.0", 0x0080FF},
        {"RGB(1,2,3)", 77},     {"RGB.1.2", 77},          {"vbOrange", 0x0080FF}, {"vbPink", 0},
        {"vbScrollBars", 0},    {"green", 0},             {"99999999999", 77},    {"", 0},
    };
    for (const FromText& c : fromText) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lib.StrToColor(QString::fromLatin1(c.text), 77), c.expected);
    }
    // Named colours and those written as &h text must both come back unchanged. 77 is not in the
    // list, so a failed parse cannot pass for a match.
    for (int32_t colour : {0x000000, 0x808080, 0x0000FF, 0x8080FF, 0x0080FF, 0x00FF00, 0x80FF80, 0x00FFFF, 0x80FFFF,
                           0xFF0000, 0xFF8080, 0xFF00FF, 0xFF80FF, 0xFFFF00, 0xFFFF80, 0xFFFFFF, 0xC0C0C0, 5, -1,
                           0x123456}) {
        SCOPED_TRACE(colour);
        EXPECT_EQ(lib.StrToColor(lib.ColorToStr(colour), 77), colour);
    }
    EXPECT_EQ(lib.ColorVal(0x123456), 0x123456);
    EXPECT_EQ(lib.MouseIcoVal(11), 11);

    // This is the last valid index, not the count: 0 to 44 makes 45 entries, and 45 must be
    // refused.
    EXPECT_EQ(lib.getColorTableUbound(), 44);
    QString name, description;
    EXPECT_EQ(lib.getColorTable(44, name, description), 0);
    EXPECT_EQ(name, QString());
    EXPECT_EQ(description, QLatin1String("Option"));
    lib.getColorTable(4, name, description);
    EXPECT_EQ(name, QLatin1String("vbPink"));
    lib.getColorTable(9, name, description);
    EXPECT_EQ(description, QLatin1String("LghtYellow"));
    // The index past the end has to throw. ADD_FAILURE is reached only when it returned normally,
    // and the handler then pins the error number.
    try {
        lib.getColorTable(45, name, description);
        ADD_FAILURE() << "index 45 accepted";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number(), 9);
    }
}
