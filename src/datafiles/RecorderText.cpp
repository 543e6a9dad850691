/*
 * Decodes the text bytes and character codes of recorder files into QString. The language index is
 * read anew on each call and picks the code page and the character substitutes, so it must be set
 * before a text is decoded; only the UTF-8 decoder and the two trimming functions do not depend on
 * it. Decoding keeps zero bytes as U+0000, and CutAtNull and FieldText cut the decoded text there
 * afterwards.
 */
#include "datafiles/RecorderText.h"

#include "foundation/Language.h"
#include "platform/codepage/CodePage.h"

#include <algorithm>

namespace datafiles {

namespace {

constexpr int kShiftJis = 932;

int currentCodePage()
{
    return platform::ansiCodePageForLanguage(gLangIndex);
}

} // namespace

bool IsLeadByte(int byte)
{
    if (gLangIndex != 0)
        return false;
    // The upper range ends at 239 (0xEF), which keeps 0xF0 to 0xF5 free for the single-byte codes
    // that RecorderCharCode maps.
    return (byte >= 129 && byte <= 159) || (byte >= 224 && byte <= 239);
}

int SpecialCharMap(int code)
{
    // Code 4, for example, gives 50 (a plain "2") at index 0 but 178 (superscript two) at index 1.
    struct Row {
        int code;
        int japanese;  // index 0
        int asian;     // indexes 3, 4, 5
        int others;    // every other index (Windows-1252 characters)
    };
    static constexpr Row rows[] = {
        {4, 50, 50, 178},   {5, 51, 51, 179},   {6, 50, 50, 50},     {7, 51, 51, 51},
        {8, 117, 117, 181}, {165, 165, 46, 183}, {223, 223, 39, 176},
    };
    for (const Row& r : rows) {
        if (r.code != code)
            continue;
        if (gLangIndex == 0)
            return r.japanese;
        if (gLangIndex >= 3 && gLangIndex <= 5)
            return r.asian;
        return r.others;
    }
    return code;
}

int RecorderCharCode(int byte)
{
    switch (byte) {
    case 0xF0: return 0xDF;   // half-width semi-voiced sound mark
    case 0xF2: return '2';
    case 0xF3: return '3';
    // This and the next result are double-byte codes, which CodesToText splits into lead and trail
    // byte again.
    case 0xF4: return 0x83B6; // Greek capital omega
    case 0xF5: return 0x83CA; // Greek small mu (micro sign)
    default: return byte;
    }
}

QString CodesToText(const std::vector<uint16_t>& codes)
{
    // Every code page keeps the ASCII characters as they are (the common text, read directly).
    if (std::all_of(codes.begin(), codes.end(), [](uint16_t code) { return code < 0x80; })) {
        QString text;
        if (codes.empty())
            return text;
        text.resize(qsizetype(codes.size()));
        std::copy(codes.begin(), codes.end(), reinterpret_cast<char16_t*>(text.data()));
        return text;
    }
    const int codePage = currentCodePage();
    QString text;
    QByteArray run;
    // Single-byte codes gather in `run` and are decoded together, so two bytes that form one
    // character in the code page are not torn apart.
    auto flush = [&] {
        text += platform::decodeCodePage(run, codePage);
        run.clear();
    };
    for (const uint16_t code : codes) {
        if (code <= 0xFF) {
            run.append(static_cast<char>(code));
            continue;
        }
        const char pair[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        if (codePage == kShiftJis) {
            run.append(pair, 2);
        } else {
            // The pending bytes belong to another code page and come earlier in the text, so they
            // must be decoded before the pair is appended.
            flush();
            text += platform::decodeCodePage(QByteArray(pair, 2), kShiftJis);
        }
    }
    flush();
    return text;
}

QString AnsiBytesToText(const QByteArray& bytes)
{
    return platform::decodeCodePage(bytes, currentCodePage());
}

QString Utf8ToStr(const QByteArray& bytes, const QString& replacement)
{
    const qsizetype count = bytes.size();
    auto byteAt = [&](qsizetype i) { return int(uint8_t(bytes[i])); };
    // False past the end of the bytes, so a cut-off sequence falls through to the replacement
    // branch without reading outside.
    auto continuation = [&](qsizetype i) { return i < count && byteAt(i) >= 128 && byteAt(i) <= 191; };
    QString text;
    text.reserve(replacement.isEmpty() ? count : count * replacement.size());
    qsizetype i = 0;
    while (i < count) {
        const int b0 = byteAt(i);
        if (b0 <= 127) {
            text += QChar(char16_t(b0));
            i += 1;
        } else if (b0 >= 194 && b0 <= 223 && continuation(i + 1)) {
            // Bytes C2 B5 give 2 * 64 + 53 = 181, the micro sign. Lead bytes start at 194 because
            // 192 and 193 could only encode ASCII again.
            text += QChar(char16_t((b0 & 31) * 64 + (byteAt(i + 1) & 63)));
            i += 2;
        } else if (b0 >= 224 && b0 <= 239 && continuation(i + 1) && continuation(i + 2)) {
            text += QChar(char16_t((b0 & 15) * 4096 + (byteAt(i + 1) & 63) * 64 + (byteAt(i + 2) & 63)));
            i += 3;
        } else {
            text += replacement;
            i += 1;
        }
    }
    return text;
}

QString CutAtNull(const QString& text)
{
    const qsizetype end = text.indexOf(QChar(u'\0'));
    return end < 0 ? text : text.left(end);
}

QString FieldText(const QString& text, const QString& fallback)
{
    const QString cut = CutAtNull(text);
    // Blanks only decide whether the fallback is used; a text with other characters keeps its
    // leading and trailing blanks.
    return cut.trimmed().isEmpty() ? fallback : cut;
}

} // namespace datafiles
