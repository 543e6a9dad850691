/*
 * Picks numbers, dates and texts out of a recorder file held whole in mFileBytes, at offsets that
 * callers pass or that a layout fixes. Number readers ask ByteReader for an optional value and
 * turn a missing one into 0, so a 0 can also mean that the field is absent. Date readers pass the
 * optional through required, which raises instead, and then convert the seconds with
 * Sec2000ToDate. Text readers fetch the raw bytes first, cut or filter them, and decode last. The
 * free functions at namespace level take a ByteReader directly and return no value on failure,
 * which leaves the choice between a default and an error to their caller.
 */
#include "datafiles/HeaderFields.h"

#include "datafiles/RecorderText.h"
#include "datafiles/Sec2000.h"
#include "datafiles/CommentText.h"
#include "foundation/Language.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <limits>

namespace datafiles {

namespace {

constexpr int kErrFieldOutside = 5;
constexpr int kErrOverflow = 6;
constexpr int kErrNotDigits = 13;

// Folds two failures into 0: no value, and a value above 2147483647. 0x7FFFFFFF passes unchanged,
// while 0x80000000 gives 0 rather than a negative number.
int32_t fitsSigned(std::optional<uint32_t> v)
{
    return (v && *v <= uint32_t(std::numeric_limits<int32_t>::max())) ? int32_t(*v) : 0;
}

template <typename T>
T required(std::optional<T> v)
{
    if (!v)
        vb::raise(kErrFieldOutside);
    return *v;
}

// A text of two characters is a number for the platform's numeric test.
std::optional<int16_t> pairNumber(const QString& pair)
{
    if (!vb::IsNumeric(pair))
        return std::nullopt;
    // A text can pass the numeric test and still fail to convert; the error becomes "no value",
    // which ends the count in CountNumericPairs.
    try {
        return vb::CInt(vb::CDbl(pair));
    } catch (const vb::Error&) {
        return std::nullopt;
    }
}

} // namespace

int16_t HeaderFields::ReadByte(int64_t pos) const
{
    return mFileBytes.u8(pos).value_or(0);
}

int32_t HeaderFields::ReadInt16(int64_t pos) const
{
    return mFileBytes.i16le(pos).value_or(0);
}

int32_t HeaderFields::ReadInt16BigEndian(int64_t pos) const
{
    return mFileBytes.i16be(pos).value_or(0);
}

int32_t HeaderFields::ReadUInt16(int64_t pos) const
{
    return mFileBytes.u16le(pos).value_or(0);
}

int32_t HeaderFields::ReadUInt16BigEndian(int64_t pos) const
{
    return mFileBytes.u16be(pos).value_or(0);
}

int32_t HeaderFields::ReadUInt32(int64_t pos) const
{
    return fitsSigned(mFileBytes.u32le(pos));
}

int32_t HeaderFields::ReadUInt32BigEndian(int64_t pos) const
{
    return fitsSigned(mFileBytes.u32be(pos));
}

int32_t HeaderFields::ReadInt32BigEndian(int64_t pos) const
{
    return mFileBytes.i32be(pos).value_or(0);
}

float HeaderFields::ReadSingleCopy(int64_t pos) const
{
    return mFileBytes.f32le(pos).value_or(0.0f);
}

// Widening to double is exact, so the rounding happens once, in CLng: 2.5 gives 2 and 3.5 gives 4.
// A number that CLng rejects gives 0, the same as a missing field.
int32_t HeaderFields::ReadSingle(int64_t pos) const
{
    try {
        return vb::CLng(double(ReadSingleCopy(pos)));
    } catch (const vb::Error&) {
        return 0;
    }
}

float HeaderFields::ReadSingleBytes(int64_t pos) const
{
    return ReadSingleCopy(pos);
}

int32_t HeaderFields::ReadHexText(int64_t pos) const
{
    return mFileBytes.i32le(pos).value_or(0);
}

int16_t HeaderFields::ReadWordAt37() const
{
    // Checked on its own because ReadUInt32BigEndian returns 0 for a missing field, which could
    // not be told from a stored 0.
    required(mFileBytes.u32be(37));
    const int32_t v = ReadUInt32BigEndian(37);
    if (v > std::numeric_limits<int16_t>::max())
        vb::raise(kErrOverflow);
    return int16_t(v);
}

int16_t HeaderFields::ReadStartMsecAt36() const
{
    // The largest byte gives 255 * 100 = 25500, which still fits 16 bits; a byte of 7 gives 700.
    return int16_t(ReadByte(36) * 100);
}

int32_t HeaderFields::ReadNumberText5(int64_t pos) const
{
    const QString text = mFileBytes.latin1(pos, 5).value_or(QString());
    if (!vb::IsNumeric(text))
        return 0;
    try {
        return vb::CLng(text);
    } catch (const vb::Error&) {
        return 0;
    }
}

vb::Date HeaderFields::ReadDateAt212() const
{
    // This stamp is big-endian, unlike the ones ReadDateAt reads. Both go to the conversion as
    // full unsigned values, without the cut at 2^31 that fitsSigned makes.
    return Sec2000ToDate(required(mFileBytes.u32be(212)));
}

vb::Date HeaderFields::ReadDateAt32() const
{
    return ReadDateAt(32);
}

vb::Date HeaderFields::ReadDateAt(int64_t pos) const
{
    return Sec2000ToDate(required(mFileBytes.u32le(pos)));
}

// The version decides which other field is needed, so version 1 succeeds without looking at 2220
// or 2236. For version 3 a shift of 16 gives 2240 + 16 = 2256. The result is not compared with the
// file size; reading at it does that check.
std::optional<int64_t> YqFirstRecordOffset(const ByteReader& bytes)
{
    const auto version = bytes.u16be(2226);
    if (!version)
        return std::nullopt;
    if (*version == 1)
        return 6000;
    if (*version == 3) {
        const auto shift = bytes.u16be(2236);
        return shift ? std::optional<int64_t>(2240 + int64_t(*shift)) : std::nullopt;
    }
    const auto offset = bytes.u32be(2220);
    return offset ? std::optional<int64_t>(fitsSigned(offset)) : std::nullopt;
}

int64_t HeaderFields::ReadStartTimeOffset() const
{
    return YqFirstRecordOffset(mFileBytes).value_or(0);
}

vb::Date HeaderFields::ReadHeaderStartTime() const
{
    const int64_t stamp = required(mFileBytes.u32le(ReadStartTimeOffset()));
    // Raises for an absent correction, which the next call would quietly read as 0. The record's
    // stamp is little-endian and the correction big-endian, and the sum is made in 64 bits so that
    // it cannot overflow.
    required(mFileBytes.u32be(2232));
    const int64_t correction = ReadUInt32BigEndian(2232);
    return Sec2000ToDate(stamp + correction - kSeconds1970To2000);
}

std::optional<std::array<int, 6>> ZpStartDigits(const ByteReader& bytes)
{
    const auto digits = bytes.latin1(16, 14);
    if (!digits)
        return std::nullopt;
    // Testing each character first means toInt cannot fail below. "20240315081530" gives 2024, 3,
    // 15, 8, 15, 30; the ranges are not tested, so a month of 13 passes here.
    for (const QChar c : *digits)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    auto part = [&](int from, int count) { return digits->mid(from, count).toInt(); };
    return std::array<int, 6>{part(0, 4), part(4, 2), part(6, 2), part(8, 2), part(10, 2), part(12, 2)};
}

vb::Date HeaderFields::HeaderDateTimeText() const
{
    // Asked first because ZpStartDigits gives no value both for a short file and for a non-digit,
    // and the two raise different errors.
    if (!mFileBytes.contains(16, 14))
        vb::raise(kErrFieldOutside);
    const auto p = ZpStartDigits(mFileBytes);
    if (!p)
        vb::raise(kErrNotDigits);
    const vb::Date day = vb::DateSerial((*p)[0], (*p)[1], (*p)[2]);
    const vb::Date time = vb::TimeSerial((*p)[3], (*p)[4], (*p)[5]);
    return vb::Date(day.serial + time.serial);
}

std::optional<vb::Date> WzmStampDate(const ByteReader& bytes, int64_t pos)
{
    const auto stamp = bytes.field(pos, 6);
    if (!stamp)
        return std::nullopt;
    // The cast keeps bytes above 127 from turning negative before the remainder. Day comes before
    // month in the stamp, so the bytes 24, 15, 3, 8, 15, 30 give 2024-03-15 08:15:30, and a first
    // byte of 124 also means 2024.
    auto part = [&](int k) { return static_cast<uint8_t>(stamp->at(k)) % 100; };
    const QDate date(2000 + part(0), part(2), part(1));
    const QTime time(part(3), part(4), part(5));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return vb::Date::fromDateAndTime(date, time);
}

// The constructor calls this to set mHeaderCode, which works because mFileBytes is declared, and
// therefore initialized, before it.
QString HeaderFields::ReadHeaderId(int64_t pos) const
{
    return mFileBytes.latin1(pos, 4).value_or(QString());
}

QString HeaderFields::ReadFlagDigit(int64_t pos) const
{
    const auto b = mFileBytes.u8(pos + 1);
    if (!b)
        return QStringLiteral("0000");
    QString text;
    // The lowest bit comes first in the text: a byte of 5 gives "9090".
    for (int bit = 0; bit < 4; ++bit)
        text += (*b >> bit) & 1 ? u'9' : u'0';
    return text;
}

int16_t CountNumericPairs(const ByteReader& bytes, int64_t pos, std::array<int16_t, 31>* numbers)
{
    int16_t count = 0;
    for (int k = 0; k < 30; ++k) {
        const auto pair = bytes.latin1(pos + 2 * k, 2);
        if (!pair)
            break;
        const auto number = pairNumber(*pair);
        if (!number)
            break;
        // Counted before storing, so the first number lands in entry 1 and the thirtieth in entry
        // 30, the last of the array. Entries beyond the count are left as they were.
        ++count;
        if (numbers)
            (*numbers)[count] = *number;
    }
    return count;
}

int16_t HeaderFields::ReadHeaderTextField(int64_t pos)
{
    // Cleared first, since the count may be smaller than on an earlier call and old channel
    // numbers would otherwise remain behind it.
    mZpChannelNo.fill(0);
    return CountNumericPairs(mFileBytes, pos, &mZpChannelNo);
}

QString HeaderFields::ReadFixedText(int64_t pos, int64_t length) const
{
    QByteArray bytes = mFileBytes.field(pos, length).value_or(QByteArray());
    const qsizetype end = bytes.indexOf('\0');
    if (end >= 0)
        bytes.truncate(end);
    return AnsiBytesToText(bytes);
}

QString HeaderFields::ReadMappedText(int64_t pos, int64_t length) const
{
    QByteArray bytes = mFileBytes.field(pos, length).value_or(QByteArray());
    for (char& c : bytes)
        c = static_cast<char>(SpecialCharMap(static_cast<uint8_t>(c)));
    return AnsiBytesToText(bytes);
}

QString HeaderFields::ReadText16(int64_t pos) const
{
    const QByteArray bytes = mFileBytes.field(pos, 16).value_or(QByteArray());
    QByteArray kept;
    for (const char c : bytes)
        if (c != '\0' && c != ' ')
            kept.append(c);
    return vb::Trim(AnsiBytesToText(kept));
}

QString HeaderFields::RecorderText(int64_t pos, int64_t length, TextRules rules) const
{
    const auto bytes = mFileBytes.field(pos, length);
    if (!bytes)
        return {};
    std::vector<uint16_t> codes;
    for (qsizetype k = 0; k < bytes->size(); ++k) {
        const int b = static_cast<uint8_t>(bytes->at(k));
        int code;
        if (IsLeadByte(b)) {
            // A lead byte in the last place has no partner inside the field: the text ends.
            if (k + 1 >= bytes->size())
                break;
            // Both bytes form one code: 0x83 and 0x41 give 0x8341. The second byte is consumed
            // here, so a zero or blank in that place neither ends the text nor is dropped.
            code = b * 256 + static_cast<uint8_t>(bytes->at(++k));
        } else {
            code = rules.recorderCodes ? RecorderCharCode(b) : b;
        }
        // Tested after the mapping, so a byte that RecorderCharCode turns into 0 counts as a zero
        // too.
        if (code == 0) {
            if (rules.zeroEnds)
                break;
            continue;
        }
        if (rules.dropBlanks && code == ' ')
            continue;
        codes.push_back(uint16_t(code));
    }
    return CodesToText(codes);
}

QString HeaderFields::ReadAnsiText(int64_t pos, int64_t length) const
{
    return RecorderText(pos, length, {.dropBlanks = true});
}

QString HeaderFields::ReadLocalizedText(int64_t pos, int64_t recordLength) const
{
    // No character takes more than four bytes: the bytes of the longest comment a window keeps
    // are all that is read of a longer field.
    const int64_t length = std::min<int64_t>(recordLength - 12, 4 * int64_t(datafiles::kCommentTextMost));
    if (gLangIndex == kUtf8LanguageIndex) {
        // ReadUtf8Text raises for a field outside the file where RecorderText returns an empty
        // text; the catch makes both languages behave alike.
        try {
            return vb::Trim(ReadUtf8Text(pos, length)).left(datafiles::kCommentTextMost);
        } catch (const vb::Error&) {
            return {};
        }
    }
    return vb::Trim(RecorderText(pos, length, {})).left(datafiles::kCommentTextMost);
}

QString HeaderFields::ReadUtf8Text(int64_t pos, int64_t count) const
{
    return CutAtNull(Utf8ToStr(required(mFileBytes.field(pos, count))));
}

// Rows times interval is compared in milliseconds, in 64 bits so that a long gap cannot overflow.
// At an interval of 500 a gap of 4 rows (2000) continues at current, and one of 5 rows (2500)
// starts at planned. With current at 100, a planned row of 95 gives 100, but 94 is kept and
// overlaps the existing rows.
int32_t PointRangeIndexPick(int32_t planned, int32_t current, int32_t interval)
{
    if (planned > current)
        return int64_t(interval) * (int64_t(planned) - current) < 2001 ? current : planned;
    if (planned < current)
        return int64_t(current) - planned < 6 ? current : planned;
    return planned;
}

} // namespace datafiles
