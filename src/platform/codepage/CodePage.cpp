#include "platform/codepage/CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>
#include <iconv.h>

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
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (ok())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

// The descriptor of one conversion, opened once per thread (opening one looks the converters up
// anew, which costs more than converting a settings file), in its initial state.
iconv_t cachedConverter(const char* to, const char* from)
{
    struct Entry {
        const char* to;
        const char* from;
        std::unique_ptr<Converter> converter;
    };
    thread_local std::vector<Entry> cache;
    for (const Entry& e : cache) {
        if (std::strcmp(e.to, to) == 0 && std::strcmp(e.from, from) == 0) {
            iconv(e.converter->get(), nullptr, nullptr, nullptr, nullptr);
            return e.converter->get();
        }
    }
    auto converter = std::make_unique<Converter>(to, from);
    if (!converter->ok())
        return reinterpret_cast<iconv_t>(-1);
    const iconv_t cd = converter->get();
    cache.push_back({to, from, std::move(converter)});
    return cd;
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
    const iconv_t cd = cachedConverter(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    // iconv takes its input through a pointer to non-const but does not write through it.
    char* inPtr = const_cast<char*>(input.constData());
    size_t inLeft = static_cast<size_t>(input.size());
    // The output goes straight into `out`, grown when iconv runs out of room.
    qsizetype used = out.size();
    out.resize(used + input.size() * 2 + 16);
    while (inLeft > 0) {
        char* outPtr = out.data() + used;
        size_t outLeft = static_cast<size_t>(out.size() - used);
        const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        used = outPtr - out.data();
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            out.resize(used);
            out.append(replacement);
            used = out.size();
            out.resize(used + static_cast<qsizetype>(inLeft) * 2 + 16);
            if (lossless)
                *lossless = false;
            const size_t n = std::min(skip(inPtr, inLeft), inLeft);
            inPtr += n;
            inLeft -= n;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    out.resize(used);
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
