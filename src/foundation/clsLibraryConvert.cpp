// Tolerant value conversions, byte arrays, hexadecimal text, byte order and colour names.

#include "foundation/clsLibrary.h"

#include "platform/codepage/CodePage.h"

#include <QtEndian>
#include <bit>
#include <cstring>
#include <type_traits>

namespace {

// The runtime's conversion of a value to a number: numbers as they are, Booleans -1 and 0,
// Empty 0, texts in the user's locale ("True" and "False" too). Run-time error 13 (94 for Null)
// for anything else.
double standardNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType: return 0.0;
    case QMetaType::Nullptr: vb::raise(94);
    case QMetaType::Bool: return value.toBool() ? -1.0 : 0.0;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Char:
    case QMetaType::Float:
    case QMetaType::Double: return value.toDouble();
    case QMetaType::QString: {
        // Trimming comes first, so " true " still gives -1. Any text other than the two words is
        // left to vb::CDbl, whose error goes to the caller.
        const QString t = vb::Trim(value.toString());
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return -1.0;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return 0.0;
        return vb::CDbl(t);
    }
    default: vb::raise(13);
    }
}

// Whether the value counts as false (0, "0", "False", "FALSE", "false", False); nothing for a
// value that cannot be compared (an array, an object).
std::optional<bool> falseLike(const QVariant& value)
{
    switch (value.typeId()) {
    // Empty counts as false, while Null on the next line counts as not false, so toBoolean turns
    // Null into true and does not use its default.
    case QMetaType::UnknownType: return true;
    case QMetaType::Nullptr: return false;
    case QMetaType::QString: {
        const QString t = value.toString();
        // The text is compared untrimmed and in these exact spellings. Other text counts as false
        // when it is numeric and zero: "00" does, while "abc" does not, and toBoolean makes it
        // true.
        if (t == QLatin1String("0") || t == QLatin1String("False") || t == QLatin1String("FALSE") ||
            t == QLatin1String("false"))
            return true;
        // IsNumeric has to come first: this branch lies outside the try below, so an error raised
        // by CDbl would leave the function.
        return vb::IsNumeric(t) && vb::CDbl(t) == 0.0;
    }
    default:
        // An array makes standardNumber raise error 13. Caught here, it becomes "nothing", which
        // the callers replace with their default.
        try {
            return standardNumber(value) == 0.0;
        } catch (const vb::Error&) {
            return std::nullopt;
        }
    }
}

// Brings the two array types a variant may hold to one form, so that readBytes has a single case
// to check. An empty QByteArray is marked as not sized, which readBytes refuses.
std::optional<LibBytes> bytesOf(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<LibBytes>())
        return value.value<LibBytes>();
    if (value.typeId() == QMetaType::QByteArray) {
        LibBytes b;
        b.data = value.toByteArray();
        b.sized = !b.data.isEmpty();
        return b;
    }
    return std::nullopt;
}

// The unsigned integer of the width of T, to move T's bytes in a fixed order.
template <typename T>
using BitsOf = std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>;

// The sizeof(T) bytes at index of a byte array whose lower bound is index, little-endian;
// nothing otherwise.
template <typename T>
std::optional<T> readBytes(const QVariant& value, int32_t index)
{
    const std::optional<LibBytes> b = bytesOf(value);
    // The lower bound must equal index, and the array must reach the last byte needed: an int32_t
    // at index 0 needs an upper bound of at least 3. Further bytes are ignored. The sum is made in
    // 64 bits so that an index near the int32_t limit cannot overflow.
    if (!b || !b->sized || b->lower != index || int64_t(b->upper()) < int64_t(index) + int64_t(sizeof(T)) - 1)
        return std::nullopt;
    BitsOf<T> bits;
    // Copying from the start of the data is right because the check above made index the lower
    // bound, that is, the first stored byte.
    std::memcpy(&bits, b->data.constData(), sizeof bits);
    return std::bit_cast<T>(qFromLittleEndian(bits));
}

// The bytes of a number, little-endian, in an array 0 .. sizeof(T) - 1.
template <typename T>
LibBytes bytesOfNumber(T v)
{
    LibBytes b = LibBytes::withBounds(0, int32_t(sizeof(T)) - 1);
    // The byte order is settled on the unsigned integer, so a float or double is moved as a bit
    // pattern and not converted. The int32_t 258 (0x00000102) is stored as 02 01 00 00.
    const BitsOf<T> bits = qToLittleEndian(std::bit_cast<BitsOf<T>>(v));
    std::memcpy(b.data.data(), &bits, sizeof bits);
    return b;
}

// A number whose bytes are those of v in reverse order.
template <typename T>
T reversedNumber(const clsLibrary& lib, T v)
{
    LibBytes b = bytesOfNumber(v);
    // Start 0 with end 0 asks reverseByteArray for the whole array. It needs a variable because
    // the method writes the real upper bound back into it.
    int32_t end = 0;
    lib.reverseByteArray(b, 0, end, true);
    // The reversed bytes were written back into b, which is read as little-endian again. For 1.0f
    // (0x3F800000) the bytes 00 00 80 3F become 3F 80 00 00, read as the bit pattern 0x0000803F.
    return readBytes<T>(QVariant::fromValue(b), 0).value_or(v);
}

// A conversion that falls back when it raises a run-time error.
template <typename Convert, typename Fallback>
auto tolerant(Convert convert, Fallback fallback) -> decltype(fallback())
{
    // The fallback runs after a vb::Error alone; other exceptions pass through. The return type is
    // the fallback's, so the converted value is brought to that type.
    try {
        return convert();
    } catch (const vb::Error&) {
        return fallback();
    }
}

// Colours hold red in the lowest byte, then green, then blue: 0x0000FF is red and 0xFF0000 is
// blue.
struct NamedColour {
    const char* name;
    int32_t value;
};

// Each value occurs once. ColorToStr takes the first match, so a second name for the same value
// would not be written back as itself.
constexpr NamedColour kNamedColours[] = {
    {"vbBlack", 0x000000},        {"vbGray", 0x808080},         {"vbRed", 0x0000FF},
    {"vbLightRed", 0x8080FF},     {"vbOrange", 0x0080FF},       {"vbGreen", 0x00FF00},
    {"vbLightGreen", 0x80FF80},   {"vbYellow", 0x00FFFF},       {"vbLightYellow", 0x80FFFF},
    {"vbBlue", 0xFF0000},         {"vbLightBlue", 0xFF8080},    {"vbMagenta", 0xFF00FF},
    {"vbLightMagenta", 0xFF80FF}, {"vbCyan", 0xFFFF00},         {"vbLightCyan", 0xFFFF80},
    {"vbWhite", 0xFFFFFF},
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Tolerant conversions

bool clsLibrary::toBoolean(const QVariant& value, bool def) const
{
    const std::optional<bool> f = falseLike(value);
    // The default serves just the values falseLike cannot judge, such as a byte array. Text that
    // is no number gives true.
    return f ? !*f : def;
}

int16_t clsLibrary::toCheckVal(const QVariant& value, int16_t def) const
{
    const std::optional<bool> f = falseLike(value);
    // True becomes 1 here, not the -1 that standardNumber gives for a Boolean.
    return f ? (*f ? 0 : 1) : def;
}

int16_t clsLibrary::toInteger(const QVariant& value, int16_t def) const
{
    // A byte array fails in standardNumber with error 13 and so reaches byteToInteger: the bytes
    // 02 01 in an array 0 .. 1 give 258. A value that is neither convertible nor such an array
    // ends as def. The three methods below work the same way with their own widths.
    return tolerant([&] { return vb::CInt(standardNumber(value)); }, [&] { return byteToInteger(value, def, 0); });
}

int32_t clsLibrary::toLong(const QVariant& value, int32_t def) const
{
    return tolerant([&] { return vb::CLng(standardNumber(value)); }, [&] { return byteToLong(value, def, 0); });
}

float clsLibrary::toSingle(const QVariant& value, float def) const
{
    return tolerant([&] { return vb::CSng(standardNumber(value)); }, [&] { return byteToSingle(value, def, 0); });
}

double clsLibrary::toDouble(const QVariant& value, double def) const
{
    return tolerant([&] { return standardNumber(value); }, [&] { return byteToDouble(value, def, 0); });
}

int16_t clsLibrary::byteToInteger(const QVariant& value, int16_t def, int32_t index) const
{
    // The index is the lower bound the array must have, not an offset into it: index 4 on an array
    // 0 .. 7 gives def. This holds for the next three methods too.
    return readBytes<int16_t>(value, index).value_or(def);
}

int32_t clsLibrary::byteToLong(const QVariant& value, int32_t def, int32_t index) const
{
    return readBytes<int32_t>(value, index).value_or(def);
}

float clsLibrary::byteToSingle(const QVariant& value, float def, int32_t index) const
{
    return readBytes<float>(value, index).value_or(def);
}

double clsLibrary::byteToDouble(const QVariant& value, double def, int32_t index) const
{
    return readBytes<double>(value, index).value_or(def);
}

// ---------------------------------------------------------------------------------------------
// Byte arrays and text

LibBytes clsLibrary::reverseByteArray(LibBytes& arr, int32_t start, int32_t& end, bool writeBack) const
{
    // Since end is a reference, the swap also changes the caller's variable.
    if (start > end)
        std::swap(start, end);
    LibBytes result;
    // Both bounds 0 stand for the whole array, so a range of just the byte at 0 cannot be asked
    // for. The upper bound found is handed back through end.
    if (start == 0 && end == 0) {
        if (!arr.sized)
            return result;
        result = LibBytes::withBounds(arr.lower, arr.upper());
        end = arr.upper();
    } else {
        // A range longer than the array cannot be read: nothing is allocated for it.
        if (!arr.sized || int64_t(end) - start + 1 > arr.data.size())
            return result;
        // The result keeps the bounds of the range: reversing 2 .. 5 gives an array 2 .. 5, not 0
        // .. 3.
        result = LibBytes::withBounds(start, end);
    }
    // The counter has 64 bits so that it can pass an end of INT32_MAX and stop. With 0 .. 3 the
    // byte at 1 goes to 2. Positions outside either array are skipped.
    for (int64_t i = start; i <= end; ++i) {
        const int64_t to = int64_t(end) - (i - start);
        if (arr.holds(i) && result.holds(to))
            result.set(int32_t(to), arr.at(int32_t(i)));
    }
    // Writing back waits until the result is complete; doing it during the loop above would
    // overwrite bytes that are still to be read.
    if (writeBack) {
        for (int64_t k = 0; k <= int64_t(end) - start; ++k) {
            if (arr.holds(start + k) && result.holds(result.lower + k))
                arr.set(int32_t(start + k), result.at(int32_t(result.lower + k)));
        }
    }
    return result;
}

LibBytes clsLibrary::toByteArray(const QVariant& value) const
{
    // The type held by the variant sets the width: a Short gives two bytes and an Int four,
    // whatever the value. Types not listed give a default-made LibBytes.
    switch (value.typeId()) {
    case QMetaType::Short: return bytesOfNumber<int16_t>(value.value<int16_t>());
    case QMetaType::Int: return bytesOfNumber<int32_t>(value.toInt());
    case QMetaType::Float: return bytesOfNumber(value.toFloat());
    case QMetaType::Double: return bytesOfNumber(value.toDouble());
    case QMetaType::QString: {
        // An unsized buffer makes UniToAnsi allocate for itself and cut the result to the text and
        // one closing zero byte.
        LibBytes unsized;
        return UniToAnsi(value.toString(), unsized);
    }
    default: return {};
    }
}

LibBytes clsLibrary::UniToAnsi(const QString& text, LibBytes& buf) const
{
    // Noted before buf gets its bounds, because the choice between trimming and keeping the
    // caller's size depends on how buf came in.
    const bool trim = !buf.sized;
    // Room for two bytes per UTF-16 unit and two more: "ab" gets 0 .. 5. The size is worked out in
    // 64 bits and capped to stay within int32_t.
    if (trim)
        buf = LibBytes::withBounds(0, int32_t(std::min<int64_t>(2 * int64_t(text.size()) + 1, INT32_MAX - 1)));
    // Clearing first means that whatever follows the copied text is zero, including the closing
    // byte kept by the trim below.
    buf.data.fill('\0');
    // Empty text returns before the trim, so an unsized buffer comes back as two zero bytes.
    if (text.isEmpty())
        return buf;
    QByteArray bytes = platform::encodeAnsi(text);
    // A buffer sized by the caller keeps its size and the text is cut to it. Text that fills it
    // exactly leaves no closing zero.
    if (bytes.size() > buf.data.size()) {
        bytes.truncate(buf.data.size());
        // A cut through a double-byte character drops that character.
        while (!bytes.isEmpty() && !text.startsWith(platform::decodeAnsi(bytes)))
            bytes.chop(1);
    }
    std::memcpy(buf.data.data(), bytes.constData(), size_t(bytes.size()));
    if (trim)
        buf.data.truncate(bytes.size() + 1);
    return buf;
}

QString clsLibrary::toHexString(const LibBytes& bytes, const QString& separator) const
{
    if (!bytes.sized)
        return {};
    QStringList parts;
    // The cast to uint8_t matters where char is signed: without it the byte FF would be formatted
    // as a negative number. The bytes 0A FF joined with "-" give "0A-FF".
    for (char c : bytes.data)
        parts << QStringLiteral("%1").arg(uint8_t(c), 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(separator);
}

LibBytes clsLibrary::HexStringToByteArray(const QString& text) const
{
    // An odd last digit is dropped: "ABC" gives one byte, AB.
    const int32_t n = int32_t(text.size() / 2);
    LibBytes result = LibBytes::withBounds(0, n - 1);
    for (int32_t i = 0; i < n; ++i) {
        bool ok = false;
        const QString pair = text.mid(2 * i, 2);
        const uint value = pair.toUInt(&ok, 16);
        // toUInt also takes a sign or a space, as in "+A", so both characters are checked as well.
        // A pair that fails is passed over, and later pairs keep their own positions.
        if (ok && pair.at(0).isLetterOrNumber() && pair.at(1).isLetterOrNumber())
            result.set(i, uint8_t(value));
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Byte order

int32_t clsLibrary::HostToNetLong(int32_t value) const
{
    // On a little-endian host 1 becomes 0x01000000; on a big-endian host the value stays as it is.
    return qToBigEndian(value);
}

int16_t clsLibrary::HostToNetInteger(int16_t value) const
{
    return qToBigEndian(value);
}

float clsLibrary::HostToNetSingle(float value) const
{
    return reversedNumber(*this, value);
}

double clsLibrary::HostToNetDouble(double value) const
{
    return reversedNumber(*this, value);
}

// ---------------------------------------------------------------------------------------------
// Colour names

void clsLibrary::InitColorTable()
{
    // The order of the entries is the index by which getColorTable returns them.
    static const char* const entries[][2] = {
        {"vbBlack", "Black"},
        {"vbGray", "Gray"},
        {"vbRed", "Red"},
        {"vbLightRed", "LightRed"},
        {"vbPink", "Pink"},
        {"vbOrange", "Orange"},
        {"vbGreen", "Green"},
        {"vbLightGreen", "LightGreen"},
        {"vbYellow", "Yellow"},
        {"vbLightYellow", "LghtYellow"},
        {"vbBlue", "Blue"},
        {"vbLightBlue", "LightBlue"},
        {"vbMagenta", "Magenta"},
        {"vbLightMagenta", "LightMagenta"},
        {"vbCyan", "Cyan"},
        {"vbLightCyan", "LightCyan"},
        {"vbWhite", "White"},
        {"vbScrollBars", "Color of scroll bar"},
        {"vbDesktop", "Color of desktop"},
        {"vbActiveTitleBar", "Color of active title bar"},
        {"vbInactiveTitleBar", "Color of non active title bar"},
        {"vbMenuBar", "Color of Menu back color"},
        {"vbWindowBackground", "Color of Window background"},
        {"vbWindowFrame", "Color of Window frame"},
        {"vbMenuText", "Color of Menu text"},
        {"vbWindowText", "Color of Window text"},
        {"vbTitleBarText", "Caption, color inside size box, and arrow button"},
        {"vbActiveBorder", "Color of boundary of active window"},
        {"vbInactiveBorder", "Color of boundary of non active window"},
        {"vbApplicationWorkspace", "Background color of MDI application"},
        {"vbHighlight", "While controlling background color of the item which is selected"},
        {"vbHighlightText", "While controlling color of letter of the item which is selected"},
        {"vbButtonFace", "Color of surface of command button"},
        {"vbButtonShadow", "Color of shadow of edge of command button"},
        {"vbGrayText", "Light-colored indication (use failure) color of letter"},
        {"vbButtonText", "Color of letter of push button"},
        {"vbInactiveCaptionText", "Color of letter of non active caption"},
        {"vb3DHighlight", "Color of emphasis indication of 3-D display element"},
        {"vb3DDKShadow", "Color of the shadow where the 3-D display element is dense"},
        {"vb3DLight", "Color of the 3-D display element whose constant vb3Dhighlight is bright next"},
        {"vb3DFace", "Color of surface of letter"},
        {"vb3DShadow", "Color of shadow of letter"},
        {"vbInfoText", "Color of text of tool hint"},
        {"vbInfoBackground", "Background color of tool hint"},
        {"", "Option"},
    };
    // Clearing first lets the method be called again without doubling the entries.
    mColorTable.clear();
    for (const auto& e : entries)
        mColorTable.push_back({QString::fromLatin1(e[0]), QString::fromLatin1(e[1])});
}

int32_t clsLibrary::getColorTableUbound() const
{
    // An empty table gives -1, so a loop from 0 to this bound does not run.
    return static_cast<int32_t>(mColorTable.size()) - 1;
}

int32_t clsLibrary::getColorTable(int32_t index, QString& name, QString& description) const
{
    // The check comes before name and description are written, so both keep their values when
    // error 9 is raised.
    if (index < 0 || index > getColorTableUbound())
        vb::raise(9);
    name = mColorTable[size_t(index)].name;
    description = mColorTable[size_t(index)].description;
    return 0;
}

QString clsLibrary::ColorToStr(int32_t colour) const
{
    for (const NamedColour& c : kNamedColours) {
        if (c.value == colour)
            return QString::fromLatin1(c.name);
    }
    // All 32 bits count in the comparison above, so a colour with bits set above the lowest 24 is
    // written in hexadecimal.
    return QStringLiteral("&h") + vb::Hex(colour);
}

// Names give their colour, so a colour written by ColorToStr reads back as itself.
int32_t clsLibrary::StrToColor(const QString& text, int32_t def) const
{
    const QString t = vb::Trim(text);
    try {
        // The prefix and the names are matched with their case. A name starting with "vb" that is
        // not in kNamedColours gives 0, not def.
        if (t.startsWith(QLatin1String("vb"))) {
            for (const NamedColour& c : kNamedColours) {
                if (t == QLatin1String(c.name))
                    return c.value;
            }
            return 0;
        }
        if (t.startsWith(QLatin1String("&h"), Qt::CaseInsensitive)) {
            // Up to eight hexadecimal digits, read as the 32 bits of the colour.
            const QString digits = t.mid(2);
            bool ok = false;
            const uint32_t v = digits.toUInt(&ok, 16);
            // toUInt would accept a sign, so signs are refused here. Nine digits are refused even
            // when leading zeros keep the value small.
            if (!ok || digits.size() > 8 || digits.startsWith(u'+') || digits.startsWith(u'-'))
                return def;
            // Reading as unsigned lets values with the top bit set through: "&h80000005" becomes
            // the negative int32_t with those bits.
            return static_cast<int32_t>(v);
        }
        // A number that CLng cannot convert raises an error, which the catch below turns into def.
        if (vb::IsNumeric(t))
            return vb::CLng(t);
        if (t.startsWith(QLatin1String("RGB"))) {
            const QStringList parts = t.split(u'.');
            // The parts are separated by dots and the first is the prefix: "RGB.255.128.0" gives
            // 255 + 128 * 256 = 33023, which is 0x0080FF, vbOrange. A component that cannot be
            // converted counts as 0, and parts after the fourth are ignored.
            if (parts.size() < 4)
                return def;
            const int32_t r = toInteger(parts[1], 0);
            const int32_t g = toInteger(parts[2], 0);
            const int32_t b = toInteger(parts[3], 0);
            return r + g * 256 + b * 65536;
        }
        // Text of no known form gives 0; def is kept for malformed "&h" or "RGB" text and for
        // run-time errors.
        return 0;
    } catch (const vb::Error&) {
        return def;
    }
}
