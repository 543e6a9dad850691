#pragma once
// Fixed-size parameter records and the other small binary files the program keeps: fields packed
// in declaration order without gaps, little-endian two's complement integers, IEEE singles and
// doubles, dates as doubles (days since 1899-12-30), Booleans as 16-bit -1 / 0, fixed-length
// texts as that many bytes of the ANSI code page, variable-length texts as a 16-bit byte count
// and the bytes, and a dynamic array as a 16-bit dimension count (1), a 32-bit element count, a
// 32-bit lower bound (0) and the elements.
//
// A record type describes its fields once, in a static member function template
//     template <class IO, class Self> static void fields(IO& io, Self& r);
// that hands every field in file order to io(field); a field may itself be such a type or a
// std::array of them. RecordWriter and RecordReader are the two IO kinds that write and read it,
// so writing and reading can never disagree on the layout. A whole record also carries
// `static constexpr qsizetype RecordBytes`, its exact size on disk.

#include "platform/codepage/CodePage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

namespace records {

// The 16-bit form of a Boolean in records.
constexpr int16_t recordBool(bool value) { return value ? int16_t(-1) : int16_t(0); }

// A fixed-length text field of N bytes in the ANSI code page, exactly as the record holds it
// (an unwritten field is N zero bytes; recorder texts may carry zero bytes).
template <size_t N>
struct AnsiText {
    std::array<char, N> bytes{};

    // The bytes decoded from the ANSI code page, all N of them (blanks and zero bytes included).
    QString text() const;
    // The text in the ANSI code page, left-aligned, cut to N bytes without splitting a
    // double-byte character, padded with blanks.
    void setText(const QString& text);
    // The bytes without any zero byte, left-aligned and padded with blanks.
    AnsiText withoutZeros() const;

    friend bool operator==(const AnsiText&, const AnsiText&) = default;
};

// Bytes of the ANSI code page for text, cut to at most maxBytes without splitting a character.
QByteArray ansiBytesCut(const QString& text, qsizetype maxBytes);

template <size_t N>
QString AnsiText<N>::text() const
{
    return platform::decodeAnsi(QByteArray(bytes.data(), qsizetype(N)));
}

template <size_t N>
void AnsiText<N>::setText(const QString& text)
{
    const QByteArray b = ansiBytesCut(text, qsizetype(N));
    bytes.fill(' ');
    std::copy(b.begin(), b.end(), bytes.begin());
}

template <size_t N>
AnsiText<N> AnsiText<N>::withoutZeros() const
{
    AnsiText out;
    out.bytes.fill(' ');
    std::copy_if(bytes.begin(), bytes.end(), out.bytes.begin(), [](char c) { return c != 0; });
    return out;
}

template <class T>
struct IsAnsiText : std::false_type {};
template <size_t N>
struct IsAnsiText<AnsiText<N>> : std::true_type {};
template <class T>
struct IsStdArray : std::false_type {};
template <class T, size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};

// What every IO kind shares: io(field) hands numbers and fixed texts to Derived::field(), arrays
// element by element and structures field by field. F is const when the walk only reads.
template <class Derived>
class FieldWalker {
public:
    template <class F>
    void operator()(F& value)
    {
        using U = std::remove_const_t<F>;
        if constexpr (IsStdArray<U>::value) {
            for (auto& element : value)
                (*this)(element);
        } else if constexpr (std::is_arithmetic_v<U> || IsAnsiText<U>::value) {
            static_cast<Derived&>(*this).field(value);
        } else {
            U::fields(*this, value);
        }
    }
};

class RecordWriter : public FieldWalker<RecordWriter> {
public:
    explicit RecordWriter(qsizetype reserve = 0) { m_bytes.reserve(reserve); }

    template <class T>
    void field(const T& v)
    {
        if constexpr (IsAnsiText<T>::value)
            m_bytes.append(v.bytes.data(), qsizetype(v.bytes.size()));
        else
            put(v);
    }

    // A variable-length text: 16-bit byte count, then the ANSI bytes. A text of more than
    // 65,535 bytes cannot be written and makes ok() false.
    void text(const QString& text);
    // The descriptor of a one-dimensional dynamic array from 0 with count elements.
    void arrayDescriptor(int32_t count);

    bool ok() const { return m_ok; }
    const QByteArray& bytes() const { return m_bytes; }

private:
    template <class T>
    void put(T v);

    QByteArray m_bytes;
    bool m_ok = true;
};

// Reads fields in order from a byte buffer. A read past the end yields zeros and makes ok()
// false for good, so a record can be read whole and judged once at the end.
class RecordReader : public FieldWalker<RecordReader> {
public:
    explicit RecordReader(QByteArrayView bytes) : m_bytes(bytes) {}

    template <class T>
    void field(T& v)
    {
        if constexpr (IsAnsiText<T>::value) {
            v = {};
            if (take(qsizetype(v.bytes.size())))
                std::copy_n(m_bytes.data() + m_pos - qsizetype(v.bytes.size()), v.bytes.size(), v.bytes.data());
        } else {
            get(v);
        }
    }

    QString text();
    // The element count of the dynamic array whose descriptor comes next. Refused (std::nullopt,
    // ok() false) when it is not one-dimensional from 0, or when count elements of at least
    // minElementBytes each cannot fit in the bytes that remain, so a count from a file never
    // allocates more than the file can fill.
    std::optional<int32_t> arrayDescriptor(qsizetype minElementBytes);

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_pos == m_bytes.size(); }
    qsizetype remaining() const { return m_bytes.size() - m_pos; }

private:
    template <class T>
    void get(T& v);
    bool take(qsizetype n);

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

// Collects the numbers of a record's fields in order.
class FieldValues : public FieldWalker<FieldValues> {
public:
    template <class T>
    void field(const T& v)
    {
        static_assert(std::is_arithmetic_v<T>, "only number fields are copied by value");
        values.push_back(double(v));
    }
    std::vector<double> values;
};

// Hands collected numbers to a record's fields in order; a number that does not fit its field
// leaves the field and makes ok() false.
class FieldAssigner : public FieldWalker<FieldAssigner> {
public:
    explicit FieldAssigner(const std::vector<double>& values) : m_values(values) {}

    template <class T>
    void field(T& v)
    {
        static_assert(std::is_arithmetic_v<T>, "only number fields are copied by value");
        if (m_next >= m_values.size()) {
            m_ok = false;
            return;
        }
        const double x = m_values[m_next++];
        if constexpr (std::is_integral_v<T>) {
            if (x < double(std::numeric_limits<T>::min()) || x > double(std::numeric_limits<T>::max())) {
                m_ok = false;
                return;
            }
        }
        v = static_cast<T>(x);
    }
    bool ok() const { return m_ok && m_next == m_values.size(); }

private:
    const std::vector<double>& m_values;
    size_t m_next = 0;
    bool m_ok = true;
};

// Copies every field of one record to the field in the same place of another whose fields come
// in the same order but may be of other number types (two generations of one record). False when
// a value does not fit its new field (that field keeps its value, the others are copied) or the
// field counts differ.
template <class From, class To>
bool copyFields(const From& from, To& to)
{
    FieldValues collected;
    collected(from);
    FieldAssigner assign(collected.values);
    assign(to);
    return assign.ok();
}

// ------------------------------------------------------------------------------------------------
// Whole records and files.

// The bytes of a record as the file holds them.
template <class R>
QByteArray encodeRecord(const R& record)
{
    RecordWriter w(R::RecordBytes);
    w(record);
    Q_ASSERT(w.bytes().size() == R::RecordBytes);
    return w.bytes();
}

// Reads a record from exactly R::RecordBytes bytes; any other length is refused and leaves the
// record as it was.
template <class R>
bool decodeRecord(QByteArrayView bytes, R& record)
{
    if (bytes.size() != R::RecordBytes)
        return false;
    RecordReader r(bytes);
    r(record);
    return r.ok() && r.atEnd();
}

// The whole content of a regular file of at most maxBytes (platform::readFileUpTo); std::nullopt
// when it is missing, cannot be read, is no regular file or is larger (a larger file is not read
// at all).
std::optional<QByteArray> readFileBytes(const QString& path, qint64 maxBytes);

// Writes the bytes to a temporary file beside path and renames it over path; on failure the old
// file stays as it was and the result is false.
bool writeFileBytes(const QString& path, QByteArrayView bytes);

template <class R>
bool saveRecordFile(const QString& path, const R& record)
{
    return writeFileBytes(path, encodeRecord(record));
}

// Outcome of reading a one-record file.
enum class RecordLoad {
    Read,    // the record was read
    Empty,   // the file is empty: there is no record
    Refused, // missing, unreadable, or not exactly one record long; the record is unchanged
};

template <class R>
RecordLoad loadRecordFile(const QString& path, R& record)
{
    const std::optional<QByteArray> bytes = readFileBytes(path, R::RecordBytes);
    if (!bytes)
        return RecordLoad::Refused;
    if (bytes->isEmpty())
        return RecordLoad::Empty;
    return decodeRecord(*bytes, record) ? RecordLoad::Read : RecordLoad::Refused;
}

} // namespace records
