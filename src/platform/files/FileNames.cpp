#include "platform/files/FileNames.h"

namespace platform {

namespace {

constexpr char16_t kEscapeBase = 0xDC00; // + the byte (0x80 .. 0xFF)

bool isEscape(const QString& text, qsizetype at)
{
    const char16_t c = text.at(at).unicode();
    return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF && (at == 0 || !text.at(at - 1).isHighSurrogate());
}

// The code of the UTF-8 sequence at `at` and its length; length 0 where no valid sequence starts
// there (a stray or missing continuation byte, an overlong form, a surrogate, beyond U+10FFFF).
struct Sequence {
    char32_t code = 0;
    qsizetype length = 0;
};
Sequence sequenceAt(const QByteArray& bytes, qsizetype at)
{
    const auto byte = [&bytes](qsizetype i) { return static_cast<unsigned char>(bytes.at(i)); };
    const unsigned char first = byte(at);
    qsizetype length = 0;
    char32_t code = 0;
    char32_t least = 0;
    if (first < 0x80)
        return {first, 1};
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        code = first & 0x1F;
        least = 0x80;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        code = first & 0x0F;
        least = 0x800;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        code = first & 0x07;
        least = 0x10000;
    } else {
        return {};
    }
    if (at + length > bytes.size())
        return {};
    for (qsizetype i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80)
            return {};
        code = (code << 6) | (next & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {};
    return {code, length};
}

} // namespace

QString fileNameText(const QByteArray& bytes)
{
    // Valid UTF-8 decodes as the toolkit decodes it; only a name that gives U+FFFD is looked at
    // byte by byte (it may also hold U+FFFD itself).
    QString text = QString::fromUtf8(bytes);
    if (!text.contains(QChar::ReplacementCharacter))
        return text;
    text.clear();
    text.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const Sequence s = sequenceAt(bytes, at);
        if (s.length == 0) {
            text += QChar(char16_t(kEscapeBase + static_cast<unsigned char>(bytes.at(at))));
            ++at;
            continue;
        }
        // The code's own UTF-16 units (a decoder would take a U+FEFF for a byte-order mark).
        if (QChar::requiresSurrogates(s.code)) {
            text += QChar(QChar::highSurrogate(s.code));
            text += QChar(QChar::lowSurrogate(s.code));
        } else {
            text += QChar(char16_t(s.code));
        }
        at += s.length;
    }
    return text;
}

QByteArray fileNameBytes(const QString& name)
{
    qsizetype first = -1;
    for (qsizetype i = 0; i < name.size() && first < 0; ++i) {
        if (isEscape(name, i))
            first = i;
    }
    if (first < 0)
        return name.toUtf8();
    QByteArray bytes = QStringView(name).left(first).toUtf8();
    qsizetype run = first;
    for (qsizetype i = first; i < name.size(); ++i) {
        if (!isEscape(name, i))
            continue;
        bytes += QStringView(name).mid(run, i - run).toUtf8();
        bytes += char(name.at(i).unicode() - kEscapeBase);
        run = i + 1;
    }
    bytes += QStringView(name).mid(run).toUtf8();
    return bytes;
}

QString shownName(const QString& name)
{
    QString shown = name;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (isEscape(name, i))
            shown[i] = QChar::ReplacementCharacter;
    }
    return shown;
}

qsizetype refusedNameCharacter(const QString& name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == u'/')
            return i;
    }
    return -1;
}

QString visibleName(const QString& name)
{
    QString shown = shownName(name);
    for (QChar& c : shown) {
        const char16_t code = c.unicode();
        if (code < 0x20)
            c = QChar(char16_t(0x2400 + code));
        else if (code == 0x7F)
            c = QChar(char16_t(0x2421));
        else if ((code >= 0x80 && code <= 0x9F) || code == 0x2028 || code == 0x2029)
            c = QChar(char16_t(0x2424));
    }
    return shown;
}

} // namespace platform
