#pragma once
// The recorder character set of texts in data-file headers: Shift-JIS lead bytes that pair with
// the following byte (Japanese only), the recorder's own single-byte codes, and the special
// character codes that map to different characters by language. Everything here follows the
// language index of the language table (`gLangIndex`), and texts are decoded with the ANSI code
// page of that language.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace datafiles {

// True for a Shift-JIS lead byte (129..159, 224..239) while the language is Japanese (index 0);
// always false for the other languages.
bool IsLeadByte(int byte);

// The recorder's special character codes for the current language (superscripts, micro sign,
// middle dot, degree sign); every other code unchanged.
int SpecialCharMap(int code);

// The recorder's single-byte codes in header texts: 0xF0 the half-width semi-voiced sound mark,
// 0xF2 "2", 0xF3 "3", 0xF4 capital omega and 0xF5 the micro sign (as Shift-JIS codes); other
// bytes unchanged.
int RecorderCharCode(int byte);

// Character codes (a single byte 0..255, or lead byte x 256 + trail byte) to text in the ANSI
// code page of the current language. Double-byte codes are Shift-JIS; in a code page that has
// no such pairs they still give their Shift-JIS character. Zero codes give U+0000.
QString CodesToText(const std::vector<uint16_t>& codes);

// Bytes to text in the ANSI code page of the current language.
QString AnsiBytesToText(const QByteArray& bytes);

// UTF-8 bytes to text, one- to three-byte sequences only. Each byte that does not start a
// complete sequence (a stray continuation byte, a cut-off sequence, the bytes of four-byte
// sequences, 0xC0, 0xC1, 0xF0..0xFF) gives `replacement` (nothing when it is empty) and is
// consumed alone; the bytes after it are read again. Zero bytes give U+0000.
QString Utf8ToStr(const QByteArray& bytes, const QString& replacement = QString());
// The text before its first U+0000; the text itself when it holds none.
QString CutAtNull(const QString& text);
// A tag or unit text of a file header as it is shown: up to its first U+0000 (a field of zero
// bytes is empty, never a row of boxes); `fallback` when nothing but blanks remains.
QString FieldText(const QString& text, const QString& fallback = QString());

// The language index that stores recorder texts as UTF-8 (Korean).
constexpr int kUtf8LanguageIndex = 3;

} // namespace datafiles
