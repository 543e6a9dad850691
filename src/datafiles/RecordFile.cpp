/*
 * Packs numbers and length-prefixed ANSI texts into a byte buffer and unpacks them again,
 * little-endian on every machine. Writer and reader each keep an ok flag that stays false after
 * the first failure, so a caller can run through a whole record and test once. Whole files go
 * through the platform helpers.
 */
#include "platform/files/TextFile.h"
#include "datafiles/RecordFile.h"

#include <QFile>
#include <algorithm>
#include <bit>
#include <cstring>

namespace records {

QByteArray ansiBytesCut(const QString& text, qsizetype maxBytes)
{
    QByteArray all = platform::encodeAnsi(text);
    if (all.size() <= maxBytes)
        return all;
    // Too long: add whole characters (a surrogate pair is one character) while they fit.
    QByteArray out;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray one = platform::encodeAnsi(text.mid(i, n));
        // Stops at the first character that does not fit: two double-byte characters with maxBytes
        // 3 give 2 bytes.
        if (out.size() + one.size() > maxBytes)
            break;
        out += one;
        i += n;
    }
    return out;
}

template <class T>
void RecordWriter::put(T v)
{
    static_assert(std::is_arithmetic_v<T>);
    char raw[sizeof(T)];
    std::memcpy(raw, &v, sizeof(T));
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(raw, raw + sizeof(T));
    m_bytes.append(raw, qsizetype(sizeof(T)));
}

void RecordWriter::text(const QString& text)
{
    const QByteArray b = platform::encodeAnsi(text);
    if (b.size() > 0xFFFF) {
        m_ok = false;
        // A zero count keeps the fields after it in place; only ok() tells of the lost text.
        put(int16_t(0));
        return;
    }
    // The count is unsigned in a signed field: 40,000 bytes are stored as -25,536, and
    // RecordReader::text() casts them back.
    put(static_cast<int16_t>(static_cast<uint16_t>(b.size())));
    m_bytes.append(b);
}

void RecordWriter::arrayDescriptor(int32_t count)
{
    put(int16_t(1));
    put(count);
    put(int32_t(0));
}

bool RecordReader::take(qsizetype n)
{
    // A refused read leaves m_pos alone, and later reads fail even if they would fit, so no field
    // takes another's bytes.
    if (!m_ok || n > remaining()) {
        m_ok = false;
        return false;
    }
    m_pos += n;
    return true;
}

template <class T>
void RecordReader::get(T& v)
{
    static_assert(std::is_arithmetic_v<T>);
    v = T{};
    if (!take(qsizetype(sizeof(T))))
        return;
    char raw[sizeof(T)];
    // take() has already moved past the value, so it starts sizeof(T) bytes back.
    std::memcpy(raw, m_bytes.data() + m_pos - qsizetype(sizeof(T)), sizeof(T));
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(raw, raw + sizeof(T));
    std::memcpy(&v, raw, sizeof(T));
}

// The template bodies are visible only here, so a field of another number type needs its own line
// to link.
template void RecordWriter::put(uint8_t);
template void RecordWriter::put(int16_t);
template void RecordWriter::put(int32_t);
template void RecordWriter::put(float);
template void RecordWriter::put(double);
template void RecordReader::get(uint8_t&);
template void RecordReader::get(int16_t&);
template void RecordReader::get(int32_t&);
template void RecordReader::get(float&);
template void RecordReader::get(double&);

QString RecordReader::text()
{
    int16_t count = 0;
    get(count);
    const qsizetype n = static_cast<uint16_t>(count);
    if (!take(n))
        return {};
    return platform::decodeAnsi(QByteArray(m_bytes.data() + m_pos - n, n));
}

std::optional<int32_t> RecordReader::arrayDescriptor(qsizetype minElementBytes)
{
    int16_t dimensions = 0;
    int32_t count = 0;
    int32_t lowerBound = 0;
    get(dimensions);
    get(count);
    get(lowerBound);
    // The product is 64-bit: 2,000,000,000 elements of 4 bytes would overflow 32 bits and could
    // slip through.
    if (m_ok && dimensions == 1 && lowerBound == 0 && count >= 0 && qint64(count) * minElementBytes <= remaining())
        return count;
    m_ok = false;
    return std::nullopt;
}

std::optional<QByteArray> readFileBytes(const QString& path, qint64 maxBytes)
{
    return platform::readFileUpTo(path, std::max<qint64>(maxBytes, 0));
}

bool writeFileBytes(const QString& path, QByteArrayView bytes)
{
    return platform::writeFileAtomic(path, bytes.toByteArray());
}

} // namespace records
