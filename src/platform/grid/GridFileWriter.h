#pragma once
// The writer of the grid file (GridFile.h), shared by the file's functions and their tests. Not
// for other users.
//
// Every size and offset is of the whole file (qsizetype), however large it grows. A length or
// count the file states in a u32 field and that passes it cannot be written: the writer goes on,
// and fits() tells afterwards that the file cannot be made. A writer that measures keeps no byte
// and only counts them (with every length and count checked the same way), so that a file is
// known to fit, and how large it is, before its bytes are made.

#include "platform/grid/GridSheetData.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <cstdint>
#include <cstring>
#include <limits>

namespace platform::grid_detail {

// The bytes of `text` in UTF-8, as QString::toUtf8 gives them, without making them (an unpaired
// surrogate takes the one byte of the '?' it becomes).
qsizetype utf8Bytes(QStringView text);

class GridFileWriter {
public:
    // A writer that keeps the bytes (`bytes`), or with `measure` one that only counts them.
    explicit GridFileWriter(bool measure = false) : m_measure(measure) {}

    QByteArray bytes;

    // The bytes written so far (kept or counted).
    qsizetype size() const { return m_measure ? m_size : bytes.size(); }
    // Every length and count written could be stated in its field.
    bool fits() const { return m_fits; }

    void raw(const void* p, qsizetype n)
    {
        if (m_measure)
            m_size += n;
        else
            bytes.append(static_cast<const char*>(p), n);
    }
    template <class T>
    void num(T v)
    {
        T le = qToLittleEndian(v);
        raw(&le, sizeof le);
    }
    void u8(uint8_t v) { raw(&v, 1); }
    void flag(bool v) { u8(v ? 1 : 0); }
    void u32(uint32_t v) { num(v); }
    void i32(int32_t v) { num(v); }
    void f64(double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        num(bits);
    }
    // A u32 length or count: one that passes the field cannot be written.
    void length(qsizetype n)
    {
        m_fits = m_fits && n >= 0 && uint64_t(n) <= std::numeric_limits<uint32_t>::max();
        u32(static_cast<uint32_t>(n));
    }
    void text(const QString& s)
    {
        if (m_measure) {
            const qsizetype n = utf8Bytes(s);
            length(n);
            m_size += n;
            return;
        }
        const QByteArray utf8 = s.toUtf8();
        length(utf8.size());
        bytes.append(utf8);
    }
    void blob(const QByteArray& b)
    {
        length(b.size());
        raw(b.constData(), b.size());
    }
    // Starts a record or property whose u32 length is patched by end().
    qsizetype begin()
    {
        const qsizetype at = size();
        u32(0);
        return at;
    }
    void end(qsizetype at)
    {
        const qsizetype n = size() - at - 4;
        m_fits = m_fits && uint64_t(n) <= std::numeric_limits<uint32_t>::max();
        patch(at, static_cast<uint32_t>(n));
    }
    void patch(qsizetype at, uint32_t v)
    {
        if (m_measure)
            return;
        const uint32_t le = qToLittleEndian(v);
        std::memcpy(bytes.data() + at, &le, 4);
    }
    void patchByte(qsizetype at, uint8_t v)
    {
        if (!m_measure)
            bytes[at] = static_cast<char>(v);
    }
    template <class Fn>
    void record(uint32_t t, Fn body)
    {
        u32(t);
        const qsizetype at = begin();
        body();
        end(at);
    }
    // A record holding a u32 count of items; body writes them and returns how many.
    template <class Fn>
    void countedRecord(uint32_t t, Fn body)
    {
        record(t, [&] {
            const qsizetype at = begin();
            const uint64_t count = body();
            m_fits = m_fits && count <= std::numeric_limits<uint32_t>::max();
            patch(at, static_cast<uint32_t>(count));
        });
    }

private:
    bool m_measure = false;
    qsizetype m_size = 0;
    bool m_fits = true;
};

// A layer (a cell's, row's, column's or the sheet's formats) where the writer stands.
void writeLayer(GridFileWriter& w, const Layer& l);

} // namespace platform::grid_detail
