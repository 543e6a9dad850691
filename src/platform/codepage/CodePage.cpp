#include "platform/codepage/CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cerrno>
#include <iconv.h>
#include <memory>
#include <vector>

namespace platform {

namespace {

int g_codePage = 1252;

const char* iconvName(int codePage)
{
    switch (codePage) {
    case 932: return "CP932";
    case 949: return "CP949";
    case 936: return "CP936";
    case 1252: return "CP1252";
    default: return nullptr;
    }
}

// RAII holder of one iconv conversion descriptor.
class Converter {
public:
    Converter(const char* to, const char* from) : m_to(to), m_from(from), m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (ok())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    bool converts(const char* to, const char* from) const { return m_to == to && m_from == from; }
    iconv_t get() const { return m_cd; }

private:
    const char* m_to;
    const char* m_from;
    iconv_t m_cd;
};

// The descriptor of a conversion, opened once per thread (opening one costs more than converting
// a short field) and put back in its initial state. The names are the literals of this file.
Converter& converterFor(const char* to, const char* from)
{
    thread_local std::vector<std::unique_ptr<Converter>> open;
    for (const auto& c : open) {
        if (c->converts(to, from)) {
            if (c->ok())
                iconv(c->get(), nullptr, nullptr, nullptr, nullptr);
            return *c;
        }
    }
    open.push_back(std::make_unique<Converter>(to, from));
    return *open.back();
}

bool isAscii(const QByteArray& bytes)
{
    for (const char c : bytes)
        if (static_cast<uchar>(c) >= 0x80)
            return false;
    return true;
}

// Runs the bytes through iconv. A sequence it cannot convert is replaced and skipped: the
// skip function tells how many input bytes make up the bad unit. False when iconv cannot
// convert between the two at all.
template <typename Skip>
bool convert(const char* to, const char* from, const QByteArray& input, const QByteArray& replacement, Skip skip,
             QByteArray& out, bool* lossless)
{
    Converter& cd = converterFor(to, from);
    if (!cd.ok())
        return false;
    QByteArray in = input;
    char* inPtr = in.data();
    size_t inLeft = static_cast<size_t>(in.size());
    QByteArray buf(static_cast<qsizetype>(inLeft * 2 + 16), Qt::Uninitialized);
    out.reserve(input.size() * 2);
    while (inLeft > 0) {
        char* outPtr = buf.data();
        size_t outLeft = static_cast<size_t>(buf.size());
        const size_t r = iconv(cd.get(), &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buf.constData(), buf.size() - static_cast<qsizetype>(outLeft));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            out.append(replacement);
            if (lossless)
                *lossless = false;
            const size_t n = std::min(skip(inPtr, inLeft), inLeft);
            inPtr += n;
            inLeft -= n;
            iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
        }
    }
    return true;
}

} // namespace

int ansiCodePageForLanguage(int langIndex)
{
    switch (langIndex) {
    case 0: return 932;
    case 3: return 949;
    case 4: return 936;
    default: return 1252;
    }
}

int currentAnsiCodePage() { return g_codePage; }
void setCurrentAnsiCodePage(int codePage) { g_codePage = codePage; }

QString decodeCodePage(const QByteArray& bytes, int codePage)
{
    if (bytes.isEmpty())
        return {};
    const char* name = iconvName(codePage);
    // Each of the code pages keeps the ASCII characters as they are.
    if (name && isAscii(bytes))
        return QString::fromLatin1(bytes);
    QByteArray utf16;
    if (!name || !convert("UTF-16LE", name, bytes, QByteArray("\xFD\xFF", 2),
                          [](const char*, size_t) -> size_t { return 1; }, utf16, nullptr))
        return QString::fromLatin1(bytes);
    return QString(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
}

QByteArray encodeCodePage(const QString& text, int codePage, bool* lossless)
{
    if (lossless)
        *lossless = true;
    if (text.isEmpty())
        return {};
    const char* name = iconvName(codePage);
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    // One bad character costs one '?': a UTF-16 unit, or a whole surrogate pair.
    auto skip = [](const char* p, size_t left) -> size_t {
        const auto unit = static_cast<char16_t>(static_cast<uchar>(p[0]) | (static_cast<uchar>(p[1]) << 8));
        return (QChar::isHighSurrogate(unit) && left >= 4) ? 4 : 2;
    };
    QByteArray out;
    if (!name || !convert(name, "UTF-16LE", utf16, QByteArray("?"), skip, out, lossless)) {
        if (lossless)
            *lossless = false;
        return text.toLatin1();
    }
    return out;
}

QString decodeTextFile(const QByteArray& bytes, bool* wasUtf8)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError()) {
        if (wasUtf8)
            *wasUtf8 = true;
        return text;
    }
    if (wasUtf8)
        *wasUtf8 = false;
    return decodeAnsi(bytes);
}

QByteArray encodeTextFile(const QString& text, bool utf8)
{
    if (!utf8) {
        bool lossless = true;
        QByteArray bytes = encodeAnsi(text, &lossless);
        if (lossless)
            return bytes;
    }
    return text.toUtf8();
}

} // namespace platform
