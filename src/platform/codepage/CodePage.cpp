#include "platform/codepage/CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cerrno>
#include <cstring>
#include <iconv.h>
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

// The iconv descriptors of one thread, opened once per pair of encodings and kept until the
// thread ends (opening one costs far more than converting a record's text field). A descriptor
// serves one thread at a time, so each thread keeps its own.
class Converters {
public:
    Converters() = default;
    ~Converters()
    {
        for (const Entry& e : m_entries) {
            if (e.cd != kNone)
                iconv_close(e.cd);
        }
    }
    Converters(const Converters&) = delete;
    Converters& operator=(const Converters&) = delete;

    // The descriptor from `from` to `to` in its initial state; kNone when iconv has no such
    // conversion.
    iconv_t get(const char* to, const char* from)
    {
        for (const Entry& e : m_entries) {
            if (std::strcmp(e.to, to) == 0 && std::strcmp(e.from, from) == 0) {
                if (e.cd != kNone)
                    iconv(e.cd, nullptr, nullptr, nullptr, nullptr);
                return e.cd;
            }
        }
        m_entries.push_back({to, from, iconv_open(to, from)});
        return m_entries.back().cd;
    }

    static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);

private:
    // The names are the literals of this file, which live as long as the program.
    struct Entry {
        const char* to;
        const char* from;
        iconv_t cd;
    };
    std::vector<Entry> m_entries;
};

iconv_t converter(const char* to, const char* from)
{
    thread_local Converters converters;
    return converters.get(to, from);
}

// Runs the bytes through iconv. A sequence it cannot convert is replaced and skipped: the
// skip function tells how many input bytes make up the bad unit. False when iconv cannot
// convert between the two at all.
template <typename Skip>
bool convert(const char* to, const char* from, const QByteArray& input, const QByteArray& replacement, Skip skip,
             QByteArray& out, bool* lossless)
{
    const iconv_t cd = converter(to, from);
    if (cd == Converters::kNone)
        return false;
    // iconv only reads the input, though its interface takes it as writable.
    char* inPtr = const_cast<char*>(input.constData());
    size_t inLeft = static_cast<size_t>(input.size());
    QByteArray buf(static_cast<qsizetype>(inLeft * 2 + 16), Qt::Uninitialized);
    out.reserve(input.size() * 2);
    while (inLeft > 0) {
        char* outPtr = buf.data();
        size_t outLeft = static_cast<size_t>(buf.size());
        const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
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
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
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
