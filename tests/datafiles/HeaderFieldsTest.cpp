/*
 * Checks how HeaderFields turns the raw bytes of a recorder file into numbers, dates and texts,
 * along with the helper functions for seconds since 2000, special characters, lead bytes and row
 * ranges. Most cases build a tiny file in memory, call one reader and compare the result, often
 * with a second case just beyond a limit. Text results depend on the current language index, so
 * those tests set it with a scoped object before reading. What a field outside the file gives
 * differs by reader: 0, an empty text or a vb::Error.
 */
#include "datafiles/HeaderFields.h"
#include "datafiles/RecorderText.h"
#include "datafiles/Sec2000.h"
#include "fixtures/RecorderFiles.h"

#include <QDateTime>
#include <functional>
#include <gtest/gtest.h>

using namespace datafiles;

namespace {

// Taking int lets the cases write values such as 0xFF directly; a braced list of char would reject
// them as narrowing where char is signed.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (const int v : values)
        out.append(static_cast<char>(v));
    return out;
}

QString dateText(vb::Date d)
{
    return d.toQDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Puts the field at its real position in the file. Without a larger size the file ends with the
// field, which is how the cases below produce fields that are cut short.
HeaderFields at(int64_t pos, const QByteArray& field, int64_t size = 0)
{
    fixtures::ByteWriter w;
    w.reserve(size);
    w.text(pos, field);
    return HeaderFields(w.bytes);
}

} // namespace

TEST(HeaderFields, NumbersByByteOrderAndSignedness)
{
    using Reader = std::function<int64_t(const HeaderFields&)>;
    struct Case {
        const char* name;
        QByteArray data;
        Reader read;
        int64_t expected;
    };
    // The unsigned 32-bit readers give 0 once the top bit is set: 7FFFFFFF still reads as
    // 2147483647, 80000000 as 0. ReadSingle rounds halves to the even number, so 2.5 gives 2 and
    // 3.5 gives 4. ReadStartTimeOffset goes by the big-endian version at 2226: version 1 gives the
    // fixed 6000, version 2 takes the number at 2220 (0x1388 = 5000), and version 3 gives 2256 for
    // a stored 16, that is 2240 + 16.
    const Case cases[] = {
        {"ReadByte FF", bytes({0xFF}), [](auto& f) { return f.ReadByte(0); }, 255},
        {"ReadInt16 FF 7F", bytes({0xFF, 0x7F}), [](auto& f) { return f.ReadInt16(0); }, 32767},
        {"ReadInt16 00 80", bytes({0x00, 0x80}), [](auto& f) { return f.ReadInt16(0); }, -32768},
        {"ReadInt16BigEndian 80 00", bytes({0x80, 0x00}), [](auto& f) { return f.ReadInt16BigEndian(0); }, -32768},
        {"ReadUInt16 34 12", bytes({0x34, 0x12}), [](auto& f) { return f.ReadUInt16(0); }, 0x1234},
        {"ReadUInt16 FF FF", bytes({0xFF, 0xFF}), [](auto& f) { return f.ReadUInt16(0); }, 65535},
        {"ReadUInt16BigEndian 12 34", bytes({0x12, 0x34}), [](auto& f) { return f.ReadUInt16BigEndian(0); }, 0x1234},
        {"ReadUInt32 00 00 00 80", bytes({0, 0, 0, 0x80}), [](auto& f) { return f.ReadUInt32(0); }, 0},
        {"ReadUInt32 FF FF FF 7F", bytes({0xFF, 0xFF, 0xFF, 0x7F}), [](auto& f) { return f.ReadUInt32(0); }, 2147483647},
        {"ReadUInt32BigEndian 80 00 00 00", bytes({0x80, 0, 0, 0}), [](auto& f) { return f.ReadUInt32BigEndian(0); }, 0},
        {"ReadUInt32BigEndian 00 01 02 03", bytes({0, 1, 2, 3}), [](auto& f) { return f.ReadUInt32BigEndian(0); }, 0x010203},
        {"ReadInt32BigEndian 80 00 00 00", bytes({0x80, 0, 0, 0}), [](auto& f) { return f.ReadInt32BigEndian(0); }, -2147483648LL},
        {"ReadHexText 01 02 03 04", bytes({1, 2, 3, 4}), [](auto& f) { return f.ReadHexText(0); }, 0x04030201},
        {"ReadHexText 10 20 30 40", bytes({0x10, 0x20, 0x30, 0x40}), [](auto& f) { return f.ReadHexText(0); }, 0x40302010},
        {"ReadSingle 2.5", bytes({0, 0, 0x20, 0x40}), [](auto& f) { return f.ReadSingle(0); }, 2},
        {"ReadSingle 3.5", bytes({0, 0, 0x60, 0x40}), [](auto& f) { return f.ReadSingle(0); }, 4},
        {"ReadSingle NaN", bytes({0, 0, 0xC0, 0x7F}), [](auto& f) { return f.ReadSingle(0); }, 0},
        {"ReadStartMsecAt36 5", QByteArray(36, '\0') + bytes({5, 9, 9, 9}), [](auto& f) { return f.ReadStartMsecAt36(); }, 500},
        {"ReadNumberText5 00010", "00010", [](auto& f) { return f.ReadNumberText5(0); }, 10},
        {"ReadNumberText5 blanks", " 12  ", [](auto& f) { return f.ReadNumberText5(0); }, 12},
        {"ReadNumberText5 letters", "1A000", [](auto& f) { return f.ReadNumberText5(0); }, 0},
        {"ReadStartTimeOffset v1", at(2226, bytes({0, 1}), 2240).mFileBytes.bytes(), [](auto& f) { return f.ReadStartTimeOffset(); }, 6000},
        {"ReadStartTimeOffset v3", at(2226, bytes({0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10})).mFileBytes.bytes(), [](auto& f) { return f.ReadStartTimeOffset(); }, 2256},
        {"ReadStartTimeOffset v2", at(2220, bytes({0, 0, 0x13, 0x88, 0, 0, 0, 2})).mFileBytes.bytes(), [](auto& f) { return f.ReadStartTimeOffset(); }, 5000},
        // Fields that do not lie wholly inside the file read as 0.
        {"ReadUInt32 past the end", bytes({1, 2, 3}), [](auto& f) { return f.ReadUInt32(0); }, 0},
        {"ReadInt16 at the last byte", bytes({1, 2, 3}), [](auto& f) { return f.ReadInt16(2); }, 0},
        {"ReadByte before the start", bytes({1}), [](auto& f) { return f.ReadByte(-1); }, 0},
        {"ReadInt32BigEndian far away", bytes({1}), [](auto& f) { return f.ReadInt32BigEndian(int64_t(1) << 40); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.read(HeaderFields(c.data)), c.expected);
    }
    // The same bytes gave 2 through ReadSingle; this reader keeps the fraction.
    EXPECT_EQ(HeaderFields(bytes({0, 0, 0x20, 0x40})).ReadSingleCopy(0), 2.5f);
}

TEST(HeaderFields, DatesAndTheirFailures)
{
    // The stored numbers are seconds since the start of 2000. The field at 32 is little endian and
    // the one at 212 big endian, so 0x3C stands first in one and last in the other.
    EXPECT_EQ(dateText(at(32, bytes({0, 0, 0, 0})).ReadDateAt32()), "2000-01-01 00:00:00");
    EXPECT_EQ(dateText(at(32, bytes({0x3C, 0, 0, 0})).ReadDateAt32()), "2000-01-01 00:01:00");
    EXPECT_EQ(dateText(at(212, bytes({0, 0, 0, 0x3C})).ReadDateAt212()), "2000-01-01 00:01:00");
    EXPECT_EQ(dateText(at(8, bytes({0xEE, 0xB6, 0xA9, 0x1A})).ReadDateAt(8)), "2014-03-05 10:20:30");

    // Version 1 places the start time at 6000. It counts seconds from 1970, and 946684800 is the
    // start of 2000; the big-endian number at 2232 is added to it, so 60 there moves the result on
    // by one minute.
    fixtures::ByteWriter yq;
    yq.u16be(2226, 1);
    yq.u32be(2232, 0);
    yq.u32le(6000, 946684800);
    EXPECT_EQ(dateText(HeaderFields(yq.bytes).ReadHeaderStartTime()), "2000-01-01 00:00:00");
    yq.u32be(2232, 60);
    EXPECT_EQ(dateText(HeaderFields(yq.bytes).ReadHeaderStartTime()), "2000-01-01 00:01:00");

    // An hour of 25 is not refused but carries into the next day, giving 01:20:30 on the 6th. A
    // letter among the 14 digits, or a missing digit, throws.
    EXPECT_EQ(dateText(at(16, "20140305102030").HeaderDateTimeText()), "2014-03-05 10:20:30");
    EXPECT_EQ(dateText(at(16, "20140305252030").HeaderDateTimeText()), "2014-03-06 01:20:30");
    EXPECT_THROW(at(16, "2014030510203x").HeaderDateTimeText(), vb::Error);
    EXPECT_THROW(at(16, "2014030510203").HeaderDateTimeText(), vb::Error);
    // Unlike the number readers, the date readers throw when the field is incomplete, since 0
    // would pass for a valid date. Here the file ends at 33, one byte into the field at 32.
    EXPECT_THROW(at(30, bytes({1, 2, 3})).ReadDateAt32(), vb::Error);
    EXPECT_THROW(at(200, bytes({1})).ReadDateAt212(), vb::Error);
    EXPECT_THROW(HeaderFields(yq.bytes.left(6002)).ReadHeaderStartTime(), vb::Error);

    // Four big-endian bytes are read, but the result must fit a 16-bit word: 00 01 00 00 is 65536
    // and throws.
    EXPECT_EQ(at(37, bytes({0, 0, 0, 100})).ReadWordAt37(), 100);
    EXPECT_THROW(at(37, bytes({0, 1, 0, 0})).ReadWordAt37(), vb::Error);
    EXPECT_THROW(at(37, bytes({0, 0})).ReadWordAt37(), vb::Error);

    // Seconds before 2000 are negative. The round trips cover the start of 1970 and the largest
    // unsigned 32-bit count, where the day serial must still be exact to the second.
    EXPECT_EQ(Sec2000ToDate(86400).serial, vb::DateSerial(2000, 1, 2).serial);
    EXPECT_EQ(dateText(Sec2000ToDate(-1)), "1999-12-31 23:59:59");
    EXPECT_EQ(DateToSec2000(Sec2000ToDate(-kSeconds1970To2000)), -kSeconds1970To2000);
    EXPECT_EQ(DateToSec2000(Sec2000ToDate(4294967295LL)), 4294967295LL);
}

TEST(HeaderFields, PlainTextsFlagsAndChannelNumbers)
{
    fixtures::ScopedLanguageIndex english(1);
    const HeaderFields spaced(QByteArray("CH 1\0xyz", 8));
    // ReadAnsiText drops the blank inside the text, ReadLocalizedText keeps it, and both stop at
    // the zero byte. The length given to ReadLocalizedText is that of a whole record, 12 bytes
    // more than its text part.
    EXPECT_EQ(spaced.ReadAnsiText(0, 8), "CH1");
    EXPECT_EQ(spaced.ReadLocalizedText(0, 8 + 12), "CH 1");
    EXPECT_EQ(HeaderFields(QByteArray("A\0B", 3) + QByteArray(13, '\0')).ReadText16(0), "AB");
    // The readers treat an inner zero byte differently: the fixed and byte array texts end there,
    // while the mapped text and the header id keep it and the C after it.
    const HeaderFields abzc(QByteArray("AB\0C", 4));
    EXPECT_EQ(abzc.ReadFixedText(0, 4), "AB");
    EXPECT_EQ(abzc.ReadByteArrayText(0, 4), "AB");
    EXPECT_EQ(abzc.ReadMappedText(0, 4), QString::fromLatin1("AB\0C", 4));
    EXPECT_EQ(abzc.ReadFixedText(2, 3), ""); // not wholly inside the file
    EXPECT_EQ(abzc.ReadHeaderId(0), QString::fromLatin1("AB\0C", 4));

    // The low four bits of the second byte become four digits, lowest bit first, with 9 for a set
    // bit: 0x05 has bits 0 and 2 set and gives 9090. The high bits of 0xFA have no effect, and a
    // missing second byte counts as 0.
    EXPECT_EQ(HeaderFields(bytes({0, 0x05})).ReadFlagDigit(0), "9090");
    EXPECT_EQ(HeaderFields(bytes({0, 0xFA})).ReadFlagDigit(0), "0909");
    EXPECT_EQ(HeaderFields(bytes({0x05})).ReadFlagDigit(0), "0000");

    // Channel numbers are two characters wide and stored from index 1. Reading stops at the first
    // field that is no number, so AB ends the list at 3 and the 4 behind it is not taken.
    HeaderFields zp(QByteArray(" 1 2 3AB 4") + QByteArray(50, ' '));
    EXPECT_EQ(zp.ReadHeaderTextField(0), 3);
    EXPECT_EQ(zp.mZpChannelNo[1], 1);
    EXPECT_EQ(zp.mZpChannelNo[3], 3);
    EXPECT_EQ(zp.mZpChannelNo[4], 0);
    HeaderFields blank(QByteArray(60, ' '));
    EXPECT_EQ(blank.ReadHeaderTextField(0), 0);
}

TEST(HeaderFields, RecorderCharacterSetByLanguage)
{
    struct Case {
        int16_t language;
        QByteArray field;
        QString ansiText;      // ReadAnsiText over the whole field
        QString localizedText; // ReadLocalizedText with the field as the text part of a record
    };
    // These are the Shift-JIS bytes of the first expected text. Under language 1 the same four
    // bytes are read one by one as Windows-1252 characters.
    const QByteArray tokyo = bytes({0x93, 0x8C, 0x8B, 0x9E});
    const QByteArray hangul = QStringLiteral(u"한글 값").toUtf8();
    const Case cases[] = {
        {0, tokyo, QStringLiteral(u"東京"), QStringLiteral(u"東京")},
        {1, tokyo, QStringLiteral(u"\u201C\u0152\u2039\u017E"), QStringLiteral(u"\u201C\u0152\u2039\u017E")},
        // The lead byte in the last place has no partner inside the field: the text ends there.
        {0, bytes({'A', 0x93}), "A", "A"},
        {0, bytes({'A', 0x93, 0x8C}), QStringLiteral(u"A東"), QStringLiteral(u"A東")},
        // The recorder's own codes: 2, 3, capital omega, micro sign, semi-voiced mark.
        {1, bytes({0xF2, 0xF3, 0xF4, 0xF5}), QStringLiteral(u"23\u03A9\u03BC"), QStringLiteral(u"23\u03A9\u03BC")},
        {0, bytes({'m', 0xF5, 0xF0}), QStringLiteral(u"m\u03BC\uFF9F"), QStringLiteral(u"m\u03BC\uFF9F")},
        {0, bytes({' ', 0x81, 0x40, 'x', ' '}), QStringLiteral(u"\u3000x"), QStringLiteral(u"\u3000x")},
        // Korean: UTF-8 for the localized texts only.
        {3, hangul + QByteArray(1, '\0') + "zz", QStringLiteral(u"한글값"), QStringLiteral(u"한글 값")},
        {3, QByteArray("ab"), "ab", "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.toHex().toStdString() + " language " + std::to_string(c.language));
        fixtures::ScopedLanguageIndex language(c.language);
        // The field is followed by more bytes that must never be read into it.
        const HeaderFields file(c.field + bytes({0x8C, 'c', 'd'}));
        // For language 3 only the localized reading is compared.
        if (c.language != 3) {
            EXPECT_EQ(file.ReadAnsiText(0, c.field.size()), c.ansiText);
        }
        EXPECT_EQ(file.ReadLocalizedText(0, c.field.size() + 12), c.localizedText);
        // Starting one byte later with 10 more bytes reaches beyond the three extra bytes of the
        // file, so the whole text is refused rather than shortened.
        EXPECT_EQ(file.ReadLocalizedText(1, c.field.size() + 12 + 10), "") << "a field past the end";
    }
    fixtures::ScopedLanguageIndex korean(3);
    EXPECT_EQ(HeaderFields(QByteArray("abc")).ReadUtf8Text(0, 2), "ab");
    // Bytes that start no complete sequence are left out; the text ends at a zero byte.
    EXPECT_EQ(HeaderFields(QByteArray("\xEC\xA0\x95\xC3x\xF0\x9F\x98\x80y\0z", 12)).ReadUtf8Text(0, 12),
              QStringLiteral(u"\uC815xy"));
    // The range would end at 4 in a file of 3 bytes. This reader throws where ReadLocalizedText
    // gives an empty text.
    EXPECT_THROW(HeaderFields(QByteArray("abc")).ReadUtf8Text(2, 2), vb::Error);
}

TEST(HeaderFields, SpecialCharactersAndLeadBytesByLanguage)
{
    struct MapCase {
        int16_t language;
        int code;
        int mapped;
    };
    // One code can map to a different character in each language: 8 is the micro sign (181) for
    // language 1 but a plain u (117) for 0, and 4 is a superscript two (178) or the digit 2 (50).
    // Codes without a mapping, such as 65, come back unchanged.
    const MapCase maps[] = {
        {1, 8, 181}, {0, 8, 117}, {4, 223, 39}, {6, 165, 183}, {7, 223, 176}, {3, 4, 50}, {1, 4, 178},
        {1, 5, 179}, {0, 5, 51},  {6, 6, 50},   {6, 7, 51},    {0, 165, 165}, {5, 165, 46}, {1, 65, 65},
    };
    for (const MapCase& m : maps) {
        SCOPED_TRACE(std::to_string(m.language) + ": " + std::to_string(m.code));
        fixtures::ScopedLanguageIndex language(m.language);
        EXPECT_EQ(SpecialCharMap(m.code), m.mapped);
    }
    {
        fixtures::ScopedLanguageIndex japanese(0);
        // Both ends of the two lead byte ranges, 129 to 159 and 224 to 239; the next loop takes
        // their direct neighbours.
        for (const int b : {129, 159, 224, 239})
            EXPECT_TRUE(IsLeadByte(b)) << b;
        for (const int b : {128, 160, 223, 240, 0x41})
            EXPECT_FALSE(IsLeadByte(b)) << b;
        EXPECT_EQ(HeaderFields(bytes({'m', 0x04, 0xDF})).ReadMappedText(0, 3), QStringLiteral(u"m2\uFF9F"));
    }
    fixtures::ScopedLanguageIndex english(1);
    EXPECT_FALSE(IsLeadByte(159));
    // The same codes 0x04 and 0xDF that gave 2 and the half-width mark under language 0 give a
    // superscript two and a degree sign here.
    EXPECT_EQ(HeaderFields(bytes({0x08, 'V', 0x04, 0xA5, 0xDF})).ReadMappedText(0, 5), QStringLiteral(u"\u00B5V\u00B2\u00B7\u00B0"));
}

TEST(PointRangeIndexPick, JoinsSmallGapsAndOverlaps)
{
    struct Case {
        int32_t planned, current, interval, row;
    };
    // A planned row after the current one is joined while gap times interval is at most 2000: 5 x
    // 400 and 2 x 1000 join, 6 x 400 and 1 x 2001 do not. At interval 1000 a planned row 5 before
    // the current one still joins and one 6 before does not. In the last case the product is 4 x
    // 10^18, far beyond 32 bits, and must not wrap into a small gap.
    const Case cases[] = {
        {105, 100, 400, 100}, {106, 100, 400, 106}, {95, 100, 1000, 100}, {94, 100, 1000, 94},
        {100, 100, 1000, 100}, {102, 100, 1000, 100}, {103, 100, 1000, 103}, {101, 100, 2001, 101},
        {2000000000, 0, 2000000000, 2000000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.planned) + "/" + std::to_string(c.current) + "/" + std::to_string(c.interval));
        EXPECT_EQ(PointRangeIndexPick(c.planned, c.current, c.interval), c.row);
    }
}
