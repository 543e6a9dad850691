#pragma once
// The field readers of a loaded recorder file: numbers, dates and texts picked out of the whole
// file at fixed offsets. The readers know no file format; the caller supplies every offset
// (0-based into the file). The trend window's loaders keep one HeaderFields per file they read.
//
// No reader reads outside the file. A field that does not lie wholly inside it gives 0 for
// numbers, "" for texts and "0000" for ReadFlagDigit, and the caller goes on; the date readers,
// ReadWordAt37 and ReadUtf8Text raise vb::Error instead (5 for a field outside the file,
// 6 for a value that does not fit, 13 for a digit field that holds something else).

#include "datafiles/ByteReader.h"
#include "platform/vbrt/Vbrt.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace datafiles {

class HeaderFields {
public:
    HeaderFields() = default;
    // A whole file; its header code is taken from its first four bytes.
    explicit HeaderFields(QByteArray fileBytes) : mFileBytes(std::move(fileBytes)), mHeaderCode(ReadHeaderId(0)) {}

    // The whole file being read.
    ByteReader mFileBytes;
    // The 4-character header code of the file (its first four bytes; "" for a shorter file).
    QString mHeaderCode;
    // ZP channel numbers of the file's channels, entries 1..30 (entry 0 unused), set by
    // ReadHeaderTextField.
    std::array<int16_t, 31> mZpChannelNo{};

    // Numbers. Multi-byte values are assembled from the bytes in the order named.
    int16_t ReadByte(int64_t pos) const;
    int32_t ReadInt16(int64_t pos) const;
    int32_t ReadInt16BigEndian(int64_t pos) const;
    int32_t ReadUInt16(int64_t pos) const;
    int32_t ReadUInt16BigEndian(int64_t pos) const;
    // Unsigned 32-bit values; 2^31 and above do not fit the result and give 0.
    int32_t ReadUInt32(int64_t pos) const;
    int32_t ReadUInt32BigEndian(int64_t pos) const;
    int32_t ReadInt32BigEndian(int64_t pos) const;
    // Single precision, least significant byte first: as it is, and rounded half to even.
    float ReadSingleCopy(int64_t pos) const;
    int32_t ReadSingle(int64_t pos) const;
    float ReadSingleBytes(int64_t pos) const;
    // The four bytes as one signed little-endian 32-bit value.
    int32_t ReadHexText(int64_t pos) const;
    // ReadUInt32BigEndian at 37 as a 16-bit value; raises when it does not fit.
    int16_t ReadWordAt37() const;
    // The byte at 36 (tenths of a second) in milliseconds.
    int16_t ReadStartMsecAt36() const;
    // Five characters read as a decimal number (blanks around it allowed); 0 when not a number.
    int32_t ReadNumberText5(int64_t pos) const;

    // Dates (2000-01-01 00:00:00 plus a count of seconds).
    vb::Date ReadDateAt212() const;
    vb::Date ReadDateAt32() const;
    vb::Date ReadDateAt(int64_t pos) const;
    // Offset of the first record (with its start time) of a YQ-layout file.
    int64_t ReadStartTimeOffset() const;
    // Start of a YQ-layout file: the first record's seconds since 1970 plus the correction at 2232.
    vb::Date ReadHeaderStartTime() const;
    // The date-time of the 14 ASCII digits at 16 (year 4 digits, then month, day, hour, minute,
    // second 2 digits each) of a ZP file.
    vb::Date HeaderDateTimeText() const;

    // Texts.
    // Four bytes, one character each, nothing dropped.
    QString ReadHeaderId(int64_t pos) const;
    // Bits 0..3 of the byte at pos + 1, "9" for a set bit and "0" for a clear one.
    QString ReadFlagDigit(int64_t pos) const;
    // Counts the leading numeric two-character fields among the 30 at pos and stores their
    // numbers in mZpChannelNo(1..count).
    int16_t ReadHeaderTextField(int64_t pos);
    // Up to the first zero byte; bytes kept as they are.
    QString ReadFixedText(int64_t pos, int64_t length) const;
    QString ReadByteArrayText(int64_t pos, int64_t length) const { return ReadFixedText(pos, length); }
    // Every byte through SpecialCharMap; zero bytes stay in the text.
    QString ReadMappedText(int64_t pos, int64_t length) const;
    // Sixteen bytes without zero bytes and blanks.
    QString ReadText16(int64_t pos) const;
    // Recorder character set, up to a zero, every blank dropped.
    QString ReadAnsiText(int64_t pos, int64_t length) const;
    // A comment text of recordLength - 12 bytes: UTF-8 for Korean, else the recorder character
    // set; up to a zero, trimmed; cut to the longest comment a window keeps (kCommentTextMost).
    QString ReadLocalizedText(int64_t pos, int64_t recordLength) const;
    // count bytes as UTF-8 up to the first zero byte.
    QString ReadUtf8Text(int64_t pos, int64_t count) const;

    // How a field of the recorder character set is read: lead bytes (Japanese only) always take
    // the following byte of the field with them; a lead byte in the last place of the field
    // ends the text.
    struct TextRules {
        bool recorderCodes = true; // the recorder's own single-byte codes (RecorderCharCode)
        bool zeroEnds = true;      // a zero byte ends the text; else it is skipped
        bool dropBlanks = false;   // blanks vanish anywhere in the text
    };
    // The field in the recorder character set; "" when it does not lie wholly inside the file.
    QString RecorderText(int64_t pos, int64_t length, TextRules rules) const;
};

// Counts the leading fields among the 30 two-character fields at pos that are numbers (blanks
// around a digit allowed; two blanks are not a number), storing each number in numbers[count]
// (1-based) when given. Counting stops at a field outside the buffer.
int16_t CountNumericPairs(const ByteReader& bytes, int64_t pos, std::array<int16_t, 31>* numbers = nullptr);

// The six numbers (year, month, day, hour, minute, second) of the 14 ASCII digits at 16 of a
// ZP file; no value when a position lies outside the buffer or holds anything but a digit.
std::optional<std::array<int, 6>> ZpStartDigits(const ByteReader& bytes);

// The offset of the first record of a YQ-layout file by its layout version at 2226: 6000 for
// version 1, 2240 plus the value at 2236 for version 3, else the value at 2220 (0 when that does
// not fit a signed 32-bit value). No value when a field it needs lies outside the buffer.
std::optional<int64_t> YqFirstRecordOffset(const ByteReader& bytes);

// The date of a WZM record time stamp at pos: six bytes year - 2000, day, month, hour, minute,
// second, each taken as its last two decimal digits. No value for a stamp outside the buffer or
// one that names no valid date and time.
std::optional<vb::Date> WzmStampDate(const ByteReader& bytes, int64_t pos);

// The row at which the samples of a following ZP file start in the data table: a gap of at most
// 2 seconds, or an overlap of fewer than 6 rows, joins the file to the end of the table.
int32_t PointRangeIndexPick(int32_t planned, int32_t current, int32_t interval);

} // namespace datafiles
