/*
 * Writes and reads the variable-length pen data record, a nest of files, strokes and points in
 * which each level's array descriptor comes before its elements, with five fixed values at the
 * end. Both decoders run the same template, one over bytes in memory and one over a device read
 * piece by piece, so one set of limits governs both. The readers remember a failure instead of
 * throwing, and the template tests for it between strokes and at the end. The caller's output
 * changes only after complete success.
 */
#include "datafiles/ArchiveRecords.h"

#include "platform/codepage/CodePage.h"

#include <QIODevice>
#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <optional>

using records::RecordReader;
using records::RecordWriter;

namespace {

// Smallest size on disk of each element: four empty texts and four 32-bit values per point, an
// empty array descriptor per stroke and per file.
constexpr qsizetype kPointBytes = 4 * 2 + 4 * 4;
// 2 bytes of dimension count, 4 of element count and 4 of lower bound.
constexpr qsizetype kDescriptorBytes = 10;

template <class T>
int32_t countOf(const std::vector<T>& v)
{
    return static_cast<int32_t>(std::min<size_t>(v.size(), INT32_MAX));
}

} // namespace

bool EncodePenData(const PenData& pen, QByteArray& bytes)
{
    RecordWriter w;
    w.arrayDescriptor(countOf(pen.Files));
    for (const PenFile& file : pen.Files) {
        w.arrayDescriptor(countOf(file.Strokes));
        for (const PenStroke& stroke : file.Strokes) {
            w.arrayDescriptor(countOf(stroke.Points));
            for (const PenPoint& p : stroke.Points) {
                w.text(p.PosText1);
                w.text(p.PosText2);
                w.text(p.ValueText);
                w(p.StrokeMode);
                w(p.PenCode);
                w(p.PenWidth);
                w(p.ColorCode);
                w.text(p.ExtraText);
            }
        }
    }
    w(pen.PenScaleHigh);
    w(pen.PenScaleLow);
    w(pen.PenRecordCount);
    w(pen.FileCount);
    w(pen.HasPenData);
    if (!w.ok())
        return false;
    bytes = w.bytes();
    return true;
}

namespace {

// Fields read in order from a device as it is read, a piece at a time: the same operations as
// RecordReader, over the bytes the device has left (its size as it states it).
class StreamReader {
public:
    explicit StreamReader(QIODevice& device) : m_device(device), m_left(std::max<qint64>(device.size() - device.pos(), 0)) {}

    bool ok() const { return m_ok; }
    bool atEnd() const { return remaining() == 0; }
    // Unread bytes on the device plus those held in the piece but not yet consumed.
    qint64 remaining() const { return m_left + (m_piece.size() - m_at); }

    template <class T>
    void operator()(T& v)
    {
        static_assert(std::is_arithmetic_v<T>);
        v = T{};
        const char* p = take(qsizetype(sizeof(T)));
        if (!p)
            return;
        char raw[sizeof(T)];
        std::memcpy(raw, p, sizeof(T));
        if constexpr (std::endian::native == std::endian::big)
            std::reverse(raw, raw + sizeof(T));
        std::memcpy(&v, raw, sizeof(T));
    }
    QString text()
    {
        int16_t count = 0;
        (*this)(count);
        // The length is stored in 16 bits and used unsigned: a stored -25536 means 40,000 bytes.
        const qsizetype n = static_cast<uint16_t>(count);
        const char* p = take(n);
        return p ? platform::decodeAnsi(QByteArray(p, n)) : QString();
    }
    std::optional<int32_t> arrayDescriptor(qsizetype minElementBytes)
    {
        int16_t dimensions = 0;
        int32_t count = 0;
        int32_t lowerBound = 0;
        (*this)(dimensions);
        (*this)(count);
        (*this)(lowerBound);
        // Bounding the count by the bytes left keeps a false count from causing a huge resize:
        // with 240 bytes left, at most 10 points of 24 bytes pass. The product is taken in 64 bits
        // because it can exceed 32.
        if (m_ok && dimensions == 1 && lowerBound == 0 && count >= 0 && qint64(count) * minElementBytes <= remaining())
            return count;
        m_ok = false;
        return std::nullopt;
    }

private:
    static constexpr qint64 kPieceBytes = 64 * 1024;
    // n bytes in a row, read from the device as far as the piece held does not have them.
    const char* take(qsizetype n)
    {
        // Failure is sticky: after one refused request every later one returns null, so fields
        // read afterwards become zero or empty.
        if (!m_ok || n < 0 || n > remaining()) {
            m_ok = false;
            return nullptr;
        }
        if (m_piece.size() - m_at < n) {
            m_piece.remove(0, m_at);
            m_at = 0;
            // The check above ensures the device still owes at least the missing bytes, so capping
            // at m_left never cuts the request short. With 10 bytes held and 100 wanted, 65,536
            // are read if the device has them.
            const qint64 more = std::min(m_left, std::max<qint64>(kPieceBytes, n - m_piece.size()));
            const QByteArray next = m_device.read(more);
            if (next.size() != more) {
                m_ok = false;
                return nullptr;
            }
            m_left -= more;
            m_piece += next;
        }
        // This pointer holds only until the next refill changes m_piece, so callers copy from it
        // at once.
        const char* at = m_piece.constData() + m_at;
        m_at += n;
        return at;
    }

    QIODevice& m_device;
    qint64 m_left;
    QByteArray m_piece;
    qsizetype m_at = 0;
    bool m_ok = true;
};

// The pen data of at most `mostFiles` file places (place 0 included), each of at most the
// strokes and points its file's pen records make.
template <class Reader>
bool decodePenData(Reader& r, PenData& pen, int64_t mostPlaces)
{
    PenData out;
    const auto files = r.arrayDescriptor(kDescriptorBytes);
    // A refused descriptor counts as 0 files here; the ok() test at the end then rejects the
    // record.
    if (files.value_or(0) > mostPlaces)
        return false;
    out.Files.resize(size_t(files.value_or(0)));
    for (PenFile& file : out.Files) {
        const auto strokes = r.arrayDescriptor(kDescriptorBytes);
        if (!strokes || *strokes > kMostPenRecords + 1)
            return false;
        file.Strokes.resize(size_t(*strokes));
        // Summed over all strokes of a file, so strokes of 40,000 and 30,000 points are refused at
        // the second, before its points are allocated.
        int64_t filePoints = 0;
        for (PenStroke& stroke : file.Strokes) {
            const auto points = r.arrayDescriptor(kPointBytes);
            filePoints += points.value_or(0);
            if (!points || filePoints > kMostPenRecords + 1)
                return false;
            stroke.Points.resize(size_t(*points));
            for (PenPoint& p : stroke.Points) {
                p.PosText1 = r.text();
                p.PosText2 = r.text();
                p.ValueText = r.text();
                r(p.StrokeMode);
                r(p.PenCode);
                r(p.PenWidth);
                r(p.ColorCode);
                p.ExtraText = r.text();
            }
            if (!r.ok())
                return false;
        }
    }
    r(out.PenScaleHigh);
    r(out.PenScaleLow);
    r(out.PenRecordCount);
    r(out.FileCount);
    r(out.HasPenData);
    if (!r.ok() || !r.atEnd())
        return false;
    pen = std::move(out);
    return true;
}

} // namespace

bool DecodePenData(QByteArrayView bytes, PenData& pen)
{
    RecordReader r(bytes);
    return decodePenData(r, pen, int64_t(kMostPenFiles) + 1);
}

bool DecodePenData(QIODevice& device, PenData& pen, int64_t mostFiles)
{
    StreamReader r(device);
    try {
        // Clamping before adding place 0 avoids overflow: 3 files allow 4 places, a negative
        // number allows 1.
        return decodePenData(r, pen, std::clamp<int64_t>(mostFiles, 0, kMostPenFiles) + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
}
