#pragma once
// Sample codes of recorder files to the texts of the data table: a formatted value or one of the
// status words that every view recognises by its text. Also the two alarm-text decoders of
// sample status bytes.

#include "datafiles/ByteReader.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace datafiles {

// 10 to the power of a whole exponent.
double Pow10(int exponent);

// Status words of the data table.
namespace status {
inline const QString Over = QStringLiteral("OVER");
inline const QString Under = QStringLiteral("UNDER");
inline const QString Burn = QStringLiteral("BURN");
inline const QString RjErr = QStringLiteral("RJ ERR");
inline const QString CalErr = QStringLiteral("CAL ERR");
inline const QString EtcErr = QStringLiteral("Etc ERR");
inline const QString Overflow = QStringLiteral("OVERFLW");
inline const QString NoData = QStringLiteral("N.DATA");
inline const QString Fail = QStringLiteral("FAIL");
inline const QString Blank = QStringLiteral("        "); // eight blanks
}

// A number text of a recorder file ("." as the decimal point) with its first "." replaced by
// the user's decimal separator, ready to be read with the user's locale.
QString PointToDecimalSeparator(QString text);

// The fixed number formats by decimals 0..4.
QString FixedFormat(int decimals);

// The value formatted with FixedFormat(decimals); decimals outside 0..4 are set to 0 (also in
// the caller's variable). The value is a number text of the user's locale.
QString FormatDecimals(int16_t& decimals, const QString& value);
// Trims the text in place; the number of characters after its first ".", 0 without one.
int16_t CountDecimals(QString& text);

// A 16-bit integer sample (QVF, DNF, Y7F, P8F; scaled WZM values): code / 10^decimals with the
// fixed format, or a status word for the reserved codes. Raises vb::Error 9 for decimals
// outside 0..4 with a code in the value range -32760..32760.
QString ValueCodeToText(int32_t code, int32_t decimals);

// A QVF sample in packed mantissa-exponent form, the little-endian word at pos: a status word
// for mantissas 1017..1023, else the value in the general number form. "" when the word does not
// lie inside the file.
QString StatusTextOfValue(const ByteReader& fileBytes, int64_t pos, int32_t decimals);

// A Y7F/P8F single-precision sample: the four sentinel values give status words, any other
// value its general number text.
QString SentinelToStatusText(float value);

// A ZP sample of channel 1..372 through the span texts of the window's code-span record
// (`gCodeSpan` of the slot): "N.DATA" when a span text is empty, the status words, else the
// scaled value with the decimals of the high text. Raises vb::Error for a channel or slot out of
// range, or a span text that is not a number.
QString ChannelStatusText(int32_t code, int32_t channel, int slot);
// The same for many codes of one channel: the span texts are read once.
std::function<QString(int32_t code)> ChannelStatusTexts(int32_t channel, int slot);

// A ZP sample of a channel in exponent form: the status words, else mantissa / 100 with two
// decimals, "E", the exponent's sign and digits (3202 gives 1.00E+2).
QString ValueCodeStatusText(int32_t code);

// The two alarm digits of a QVF alarm byte: bits 1..3 when bit 0 is set, bits 5..7 when bit 4
// is set, else "0" each; "00" when the byte does not lie inside the file.
QString DecodeAlarmByte(const ByteReader& fileBytes, int64_t pos);

} // namespace datafiles
