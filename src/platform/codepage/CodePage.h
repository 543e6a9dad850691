#pragma once
// Single-byte and double-byte Windows code pages (932 Japanese, 949 Korean, 936 Chinese,
// 1252 Western) through iconv, for the fixed-length text fields of records and the text files
// that must stay readable by the recorders' other tools.

#include <QByteArray>
#include <QString>

namespace platform {

// The code page that "ANSI" means for a language index of the language table:
// 0 Japanese 932, 3 Korean 949, 4 Chinese 936, every other index 1252.
int ansiCodePageForLanguage(int langIndex);

// The ANSI code page in force (set once the language is chosen; 1252 before).
int currentAnsiCodePage();
void setCurrentAnsiCodePage(int codePage);

// Bytes of the given code page to text. Bytes the code page cannot map become U+FFFD.
QString decodeCodePage(const QByteArray& bytes, int codePage);
// Text to bytes of the given code page. Characters the code page cannot hold become '?';
// *lossless (when given) tells whether every character was kept.
QByteArray encodeCodePage(const QString& text, int codePage, bool* lossless = nullptr);

inline QString decodeAnsi(const QByteArray& bytes) { return decodeCodePage(bytes, currentAnsiCodePage()); }
inline QByteArray encodeAnsi(const QString& text, bool* lossless = nullptr)
{
    return encodeCodePage(text, currentAnsiCodePage(), lossless);
}

// Text files the program reads may be UTF-8 (our own) or ANSI (written by the recorders' tools):
// strict UTF-8 when the bytes are valid UTF-8 (a UTF-8 byte-order mark is dropped), else ANSI.
QString decodeTextFile(const QByteArray& bytes, bool* wasUtf8 = nullptr);

// Text for a file the program writes: in the ANSI code page, so the recorders' other tools read
// it, unless the code page cannot hold every character (or utf8 is asked), then UTF-8, so
// nothing is lost. decodeTextFile reads either.
QByteArray encodeTextFile(const QString& text, bool utf8 = false);

} // namespace platform
