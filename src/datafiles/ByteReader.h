#pragma once
// Bounds-checked reads of little- and big-endian numbers from a byte buffer (a whole recorder
// file, or a section of one). Every read answers "no value" when any byte of the field lies outside
// the buffer, so a reader never touches memory past the end and never takes bytes of the next
// field. Positions are 64-bit so that offsets computed from 32-bit header values cannot wrap.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace datafiles {

class ByteReader {
public:
    ByteReader() = default;
    // Keeps a (shared, copy-on-write) reference to the bytes. With a base, the bytes are a section
    // of a file that starts at file offset base, and every position below is a file offset.
    explicit ByteReader(QByteArray bytes, int64_t base = 0) : m_bytes(std::move(bytes)), m_base(base) {}

    // One past the last position held.
    int64_t end() const { return m_base + m_bytes.size(); }
    const QByteArray& bytes() const { return m_bytes; }

    // True when the field [pos, pos + length) lies wholly inside the buffer.
    bool contains(int64_t pos, int64_t length) const
    {
        return pos >= m_base && length >= 0 && pos <= end() && length <= end() - pos;
    }

    std::optional<uint8_t> u8(int64_t pos) const
    {
        if (!contains(pos, 1))
            return std::nullopt;
        return at(pos);
    }
    std::optional<uint16_t> u16le(int64_t pos) const { return unsignedField<uint16_t>(pos, 2, false); }
    std::optional<uint16_t> u16be(int64_t pos) const { return unsignedField<uint16_t>(pos, 2, true); }
    std::optional<uint32_t> u32le(int64_t pos) const { return unsignedField<uint32_t>(pos, 4, false); }
    std::optional<uint32_t> u32be(int64_t pos) const { return unsignedField<uint32_t>(pos, 4, true); }
    std::optional<int16_t> i16le(int64_t pos) const { return asSigned<int16_t>(u16le(pos)); }
    std::optional<int16_t> i16be(int64_t pos) const { return asSigned<int16_t>(u16be(pos)); }
    std::optional<int32_t> i32le(int64_t pos) const { return asSigned<int32_t>(u32le(pos)); }
    std::optional<int32_t> i32be(int64_t pos) const { return asSigned<int32_t>(u32be(pos)); }
    // IEEE 754 single precision, least significant byte first.
    std::optional<float> f32le(int64_t pos) const;

    // The bytes of the field, or no value when it does not lie wholly inside the buffer.
    std::optional<QByteArray> field(int64_t pos, int64_t length) const
    {
        if (!contains(pos, length))
            return std::nullopt;
        return m_bytes.mid(static_cast<qsizetype>(pos - m_base), static_cast<qsizetype>(length));
    }
    // The field's bytes as Latin-1 characters, one per byte (header codes, digit fields).
    std::optional<QString> latin1(int64_t pos, int64_t length) const
    {
        const auto b = field(pos, length);
        if (!b)
            return std::nullopt;
        return QString::fromLatin1(*b);
    }

private:
    uint8_t at(int64_t pos) const { return static_cast<uint8_t>(m_bytes.constData()[pos - m_base]); }

    template <typename T>
    std::optional<T> unsignedField(int64_t pos, int width, bool bigEndian) const
    {
        if (!contains(pos, width))
            return std::nullopt;
        uint32_t v = 0;
        for (int i = 0; i < width; ++i) {
            const int shift = 8 * (bigEndian ? width - 1 - i : i);
            v |= static_cast<uint32_t>(at(pos + i)) << shift;
        }
        return static_cast<T>(v);
    }

    template <typename S, typename U>
    static std::optional<S> asSigned(std::optional<U> v)
    {
        if (!v)
            return std::nullopt;
        return static_cast<S>(*v); // two's complement
    }

    QByteArray m_bytes;
    int64_t m_base = 0;
};

// A recorder file opened for reading only (shared with other readers; a missing file is never
// created), from which only the sections asked for are read. Closed when the object goes.
class FileFields {
public:
    explicit FileFields(const QString& path);
    ~FileFields();
    FileFields(const FileFields&) = delete;
    FileFields& operator=(const FileFields&) = delete;

    bool isOpen() const { return m_file != nullptr; }
    int64_t length() const { return m_length; }
    // The bytes of [pos, pos + length) that lie inside the file, as a reader addressed by file
    // offsets: fields beyond the end of the file (or of the section) read as "no value".
    ByteReader section(int64_t pos, int64_t length) const;

private:
    std::unique_ptr<QFile> m_file;
    int64_t m_length = 0;
};

} // namespace datafiles
