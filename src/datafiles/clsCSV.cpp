#include "datafiles/clsCSV.h"

#include "datafiles/NumberText.h"

#include "foundation/Language.h"
#include "platform/codepage/CodePage.h"
#include "platform/files/DelimitedText.h"
#include "platform/parallel/ParallelFor.h"
#include "platform/memory/MemoryRoom.h"
#include "platform/parallel/ParallelRead.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <sys/stat.h>

namespace {

constexpr QByteArrayView Utf8Bom("\xEF\xBB\xBF");

// Error numbers of the runtime that the reader raises.
constexpr int ErrOverflow = 6;
constexpr int ErrOutOfMemory = 7;
constexpr int ErrSubscript = 9;
constexpr int ErrTypeMismatch = 13;
constexpr int ErrFileNotFound = 53;
constexpr int ErrDeviceIo = 57;
constexpr int ErrPastEnd = 62;

} // namespace

void clsCSV::SetFileName(const QString& path)
{
    m_path = path;
}

clsCSV::Stamp clsCSV::stampOf(int handle)
{
    Stamp stamp;
    struct stat st {};
    if (handle < 0 || ::fstat(handle, &st) != 0)
        return stamp;
    stamp.device = uint64_t(st.st_dev);
    stamp.node = uint64_t(st.st_ino);
    stamp.size = int64_t(st.st_size);
    stamp.modified = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.changed = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return stamp;
}

void clsCSV::fail(Fault fault, int error)
{
    m_fault = fault;
    vb::raise(error);
}

void clsCSV::FileOpenCSV()
{
    FileCloseCSV();
    m_fault = {};
    QFile file(m_path);
    if (m_path.isEmpty() || !file.open(QIODevice::ReadOnly))
        fail({Fault::Unreadable}, ErrFileNotFound);
    const Stamp before = stampOf(file.handle());
    const qint64 size = before.size;
    if (size < 0)
        fail({Fault::Unreadable}, ErrDeviceIo);
    // The file is held whole: one larger than the memory the program can have never opens, one
    // larger than the memory free now opens once there is more.
    if (size >= kRoomCheckedFrom) {
        const platform::MemoryRoom room = platform::memoryRoom();
        if (uint64_t(size) > room.most)
            fail({Fault::TooLarge, uint64_t(size), room.most}, ErrOutOfMemory);
        if (uint64_t(size) > room.free)
            fail({Fault::NoMemory, uint64_t(size), room.free}, ErrOutOfMemory);
    }
    try {
        m_buffer.resize(size_t(size));
    } catch (const std::bad_alloc&) {
        fail({Fault::NoMemory, uint64_t(size), platform::memoryRoom().free}, ErrOutOfMemory);
    }
    if (size > 0 && !platform::readFileParallel(file, m_buffer.data(), size)) {
        FileCloseCSV();
        fail({Fault::Unreadable}, ErrDeviceIo);
    }
    // A file written to while it was read holds parts of both: it is read again once the writer
    // is done. (On a drive that keeps times to 2 s, a rewrite of the same size within them is
    // not seen here; bytes read again later are compared, RestoreBytes.)
    if (stampOf(file.handle()) != before) {
        FileCloseCSV();
        fail({Fault::Changed}, ErrDeviceIo);
    }
    m_stamp = before;
    m_data = QByteArray::fromRawData(m_buffer.data(), qsizetype(size));
    m_open = true;
    Rewind();
    m_utf8 = QByteArrayView(m_data).sliced(m_pos).isValidUtf8();
}

clsCSV::Released clsCSV::ReleaseBytes(qsizetype from, qsizetype to, bool readAgain)
{
    const auto [first, end] = m_buffer.discarded(size_t(std::max<qsizetype>(from, 0)), size_t(std::max<qsizetype>(to, 0)));
    if (first >= end)
        return {};
    const Released released{qsizetype(first), qsizetype(end),
                            readAgain ? Checksum(QByteArrayView(m_buffer.data() + first, qsizetype(end - first))) : 0};
    m_buffer.discard(first, end);
    return released;
}

void clsCSV::RestoreBytes(const std::vector<Released>& released)
{
    if (released.empty())
        return;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        fail({Fault::Unreadable}, ErrDeviceIo);
    if (stampOf(file.handle()).size != m_stamp.size)
        fail({Fault::Changed}, ErrDeviceIo);
    // The same size and time of change tell too little (a drive that keeps times to 2 s, a file
    // put back in its place): the bytes themselves must be what they were. Only the bytes given
    // back are read: those kept are the file's as it was read.
    for (const Released& r : released) {
        if (r.from < 0 || r.from >= r.to || size_t(r.to) > m_buffer.size())
            continue;
        if (!file.seek(r.from) || file.read(m_buffer.data() + r.from, r.to - r.from) != r.to - r.from)
            fail({Fault::Unreadable}, ErrDeviceIo);
        if (Checksum(QByteArrayView(m_buffer.data() + r.from, r.to - r.from)) != r.sum)
            fail({Fault::Changed}, ErrDeviceIo);
    }
}

namespace {

// The words of a checksum's two running sums, mixed into one.
uint64_t mixedSums(const uint64_t* words, int count)
{
    uint64_t mixed = 0;
    for (int i = 0; i < count; ++i)
        mixed = std::rotl((mixed ^ words[i]) * 0x9E3779B97F4A7C15u, 23);
    return mixed;
}

// Two running sums of the words, each in lanes: one of the words, one of the first's values after
// each word (which weighs each word by its place). Lanes of 16 bytes on any processor of the
// program's; of 32 where the processor has them (half the instructions).
using Lanes16 = uint64_t __attribute__((vector_size(16)));
using Lanes32 = uint64_t __attribute__((vector_size(32)));

template <typename Lanes>
[[gnu::always_inline]] inline uint64_t laneSums(const char* p, qsizetype n)
{
    constexpr int Width = int(sizeof(Lanes));
    constexpr int kLanes = Width / 8;
    Lanes sum{};
    Lanes weighed{};
    for (; n >= 4 * Width; p += 4 * Width, n -= 4 * Width) {
        Lanes a, b, c, d;
        std::memcpy(&a, p, Width);
        std::memcpy(&b, p + Width, Width);
        std::memcpy(&c, p + 2 * Width, Width);
        std::memcpy(&d, p + 3 * Width, Width);
        sum += a;
        weighed += sum;
        sum += b;
        weighed += sum;
        sum += c;
        weighed += sum;
        sum += d;
        weighed += sum;
    }
    for (; n > 0; p += Width, n -= Width) {
        Lanes a{};
        std::memcpy(&a, p, size_t(std::min<qsizetype>(n, Width)));
        sum += a;
        weighed += sum;
    }
    uint64_t words[2 * kLanes];
    for (int i = 0; i < kLanes; ++i) {
        words[i] = sum[i];
        words[kLanes + i] = weighed[i];
    }
    return mixedSums(words, 2 * kLanes);
}

uint64_t narrowSums(const char* p, qsizetype n)
{
    return laneSums<Lanes16>(p, n);
}

[[gnu::target("avx2")]] uint64_t wideSums(const char* p, qsizetype n)
{
    return laneSums<Lanes32>(p, n);
}

} // namespace

uint64_t clsCSV::Checksum(QByteArrayView bytes)
{
    static const bool wide = __builtin_cpu_supports("avx2");
    return (wide ? wideSums : narrowSums)(bytes.data(), bytes.size()) ^ uint64_t(bytes.size());
}

void clsCSV::FileCloseCSV()
{
    m_data = QByteArray();
    m_buffer = platform::ZeroedBuffer(platform::ZeroedBuffer::HugePages);
    m_pos = 0;
    m_line = 0;
    m_unclosed = -1;
    m_open = false;
}

void clsCSV::Rewind()
{
    m_pos = QByteArrayView(m_data).startsWith(Utf8Bom) ? Utf8Bom.size() : 0;
    m_line = 0;
}

namespace {

// The first CR or LF in [p, end), or end: eight bytes at a time.
const char* csvLineEnd(const char* p, const char* end)
{
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t ones = 0x0101010101010101u;
        constexpr uint64_t highs = 0x8080808080808080u;
        while (end - p >= 8) {
            uint64_t word = 0;
            std::memcpy(&word, p, 8);
            const uint64_t lf = word ^ (ones * '\n');
            const uint64_t cr = word ^ (ones * '\r');
            // The lowest byte marked is exactly the first byte that equals CR or LF.
            const uint64_t hits = ((lf - ones) & ~lf & highs) | ((cr - ones) & ~cr & highs);
            if (hits)
                return p + (std::countr_zero(hits) >> 3);
            p += 8;
        }
    }
    while (p < end && *p != '\r' && *p != '\n')
        ++p;
    return p;
}

} // namespace

bool clsCSV::nextLineIn(QByteArrayView bytes, qsizetype& pos, QByteArrayView& line)
{
    const qsizetype size = bytes.size();
    if (pos < 0 || pos >= size)
        return false;
    const char* data = bytes.data();
    const char* begin = data + pos;
    const char* end = data + size;
    const char* p = csvLineEnd(begin, end);
    line = QByteArrayView(begin, p - begin);
    if (p < end && *p == '\r' && p + 1 < end && p[1] == '\n')
        ++p;
    pos = (p < end ? p + 1 : end) - data;
    return true;
}

bool clsCSV::nextLine(QByteArrayView& line)
{
    if (!m_open || !nextLineIn(m_data, m_pos, line))
        return false;
    ++m_line;
    return true;
}

bool clsCSV::nextRecord(QByteArrayView& record)
{
    if (!m_open || m_pos >= m_data.size())
        return false;
    const char* data = m_data.constData();
    const char* begin = data + m_pos;
    const char* end = data + m_data.size();
    const char* lineEnd = csvLineEnd(begin, end);
    // Most records hold no quote, and from a quote that nothing closed on every record is a line.
    if ((m_unclosed >= 0 && m_pos >= m_unclosed) || !std::memchr(begin, '"', size_t(lineEnd - begin)))
        return nextLine(record);

    // Field by field: a field that starts with a quote runs to its closing quote (two quotes
    // are one quote of the text), the rest of a field to the separator or the line end.
    const char* p = begin;
    for (;;) {
        if (p < end && *p == '"') {
            const char* q = p + 1;
            for (;;) {
                q = static_cast<const char*>(std::memchr(q, '"', size_t(end - q)));
                if (!q || q + 1 >= end || q[1] != '"')
                    break;
                q += 2;
            }
            if (!q) {
                // Nothing closes it: the file is no export of ours from here on, read as lines.
                m_unclosed = m_pos;
                return nextLine(record);
            }
            p = q + 1;
        }
        while (p < end && *p != m_separator && *p != '\r' && *p != '\n')
            ++p;
        if (p < end && *p == m_separator) {
            ++p;
            continue;
        }
        break;
    }
    // The lines the record spans, each CR LF, CR or LF one line end.
    for (const char* c = begin; c < p; ++c) {
        if (*c == '\n' || (*c == '\r' && (c + 1 >= end || c[1] != '\n')))
            ++m_line;
    }
    record = QByteArrayView(begin, p - begin);
    if (p < end && *p == '\r' && p + 1 < end && p[1] == '\n')
        ++p;
    m_pos = (p < end ? p + 1 : end) - data;
    ++m_line;
    return true;
}

QStringList clsCSV::recordFields(QByteArrayView record) const
{
    return platform::splitDelimitedLine(decode(record), QLatin1Char(m_separator));
}

clsCSV::DataRows clsCSV::countDataRows(QByteArrayView bytes, qsizetype from, int64_t limit, int32_t chunkRows,
                                       qsizetype pieceBytes)
{
    DataRows out;
    const qsizetype size = bytes.size();
    out.end = std::clamp<qsizetype>(from, 0, size);
    if (limit <= 0 || chunkRows <= 0 || out.end >= size)
        return out;
    // Pieces start right after a line feed: a line feed always ends a line (alone or after a
    // carriage return), so every piece starts a line whatever came before it, and no line
    // crosses the end of a piece.
    std::vector<qsizetype> starts{out.end};
    for (qsizetype at = out.end + std::max<qsizetype>(pieceBytes, 1); at < size; at = starts.back() + std::max<qsizetype>(pieceBytes, 1)) {
        const void* lf = std::memchr(bytes.data() + at - 1, '\n', size_t(size - at + 1));
        if (!lf)
            break;
        const qsizetype next = static_cast<const char*>(lf) - bytes.data() + 1;
        if (next >= size)
            break;
        starts.push_back(next);
    }
    const auto pieceEnd = [&](size_t i) { return i + 1 < starts.size() ? starts[i + 1] : size; };

    // The lines of each piece before its first empty line, and where that line starts and ends.
    struct Piece {
        int64_t lines = 0;
        qsizetype emptyAt = -1;
        qsizetype afterEmpty = -1;
    };
    std::vector<Piece> pieces(starts.size());
    platform::parallelFor(int(starts.size()), [&](int i) {
        Piece& piece = pieces[size_t(i)];
        const qsizetype end = pieceEnd(size_t(i));
        QByteArrayView line;
        for (qsizetype pos = starts[size_t(i)]; pos < end;) {
            const qsizetype at = pos;
            nextLineIn(bytes, pos, line);
            if (line.isEmpty()) {
                piece.emptyAt = at;
                piece.afterEmpty = pos;
                return;
            }
            ++piece.lines;
        }
    });

    // The rows end at the first empty line, at the limit or at the end of the bytes.
    std::vector<int64_t> firstRow(starts.size(), 0);
    size_t used = starts.size();
    int64_t rows = 0;
    for (size_t i = 0; i < starts.size(); ++i) {
        firstRow[i] = rows;
        rows += pieces[i].lines;
        if (rows >= limit || pieces[i].emptyAt >= 0) {
            used = i + 1;
            break;
        }
    }
    const bool limited = rows >= limit;
    out.rows = std::min(rows, limit);
    out.sectionEnd = !limited && pieces[used - 1].emptyAt >= 0;
    out.end = out.sectionEnd ? pieces[used - 1].afterEmpty : size;

    // Where each chunk's first row starts, and (at the limit) the line after the last row.
    std::vector<std::vector<qsizetype>> chunks(used);
    std::vector<qsizetype> afterLimit(used, -1);
    platform::parallelFor(int(used), [&](int i) {
        const qsizetype end = pieceEnd(size_t(i));
        QByteArrayView line;
        int64_t row = firstRow[size_t(i)];
        qsizetype pos = starts[size_t(i)];
        while (pos < end && row < out.rows) {
            if (row % chunkRows == 0)
                chunks[size_t(i)].push_back(pos);
            nextLineIn(bytes, pos, line);
            if (line.isEmpty())
                return;
            ++row;
        }
        if (row == out.rows)
            afterLimit[size_t(i)] = pos;
    });
    for (size_t i = 0; i < used; ++i) {
        out.chunks.insert(out.chunks.end(), chunks[i].begin(), chunks[i].end());
        if (limited && afterLimit[i] >= 0)
            out.end = afterLimit[i];
    }
    return out;
}

clsCSV::DataRows clsCSV::CountDataRows(int64_t limit, int32_t chunkRows)
{
    if (!m_open)
        return {};
    DataRows rows = countDataRows(m_data, m_pos, limit, chunkRows);
    m_pos = rows.end;
    m_line += rows.rows + (rows.sectionEnd ? 1 : 0);
    return rows;
}

void clsCSV::splitFields(QByteArrayView line, std::vector<QByteArrayView>& fields, char separator)
{
    fields.clear();
    const char* p = line.data();
    const char* end = p + line.size();
    for (;;) {
        const auto* comma = static_cast<const char*>(p < end ? std::memchr(p, separator, size_t(end - p)) : nullptr);
        if (!comma) {
            fields.emplace_back(p, end - p);
            return;
        }
        fields.emplace_back(p, comma - p);
        p = comma + 1;
    }
}

QString clsCSV::decode(QByteArrayView bytes) const
{
    bool ascii = true;
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return QString::fromLatin1(bytes);
    if (m_utf8)
        return QString::fromUtf8(bytes);
    return platform::decodeAnsi(bytes.toByteArray());
}

bool clsCSV::cellNumber(QByteArrayView cell, double& value, char mark)
{
    // The recorders write their own decimal point, whatever the user's settings say.
    if (datafiles::PlainNumber(cell, mark, value))
        return true;
    const QString text = QString::fromLatin1(cell);
    if (!vb::IsNumeric(text))
        return false;
    try {
        value = vb::CDbl(text);
    } catch (const vb::Error&) {
        return false;
    }
    return true;
}

QString clsCSV::GetDataCSV()
{
    QByteArrayView line;
    return nextLine(line) ? decode(line) : QString();
}

vb::Date clsCSV::GetSTimeCSV()
{
    const vb::Date failed(-1.0);
    m_channels.clear();
    m_chCount = 0;

    m_datesUntold = false;
    m_dayFirst.reset();
    m_dayFirstScanned = false;

    // The program's own export starts its header with the separator: ";" where the session that
    // wrote it has a decimal comma.
    m_separator = m_open && QByteArrayView(m_data).sliced(std::min(m_pos, m_data.size())).startsWith(';') ? ';' : ',';
    QByteArrayView headerLine;
    if (!nextRecord(headerLine))
        return failed;
    // The program's export quotes a tag that holds the separator, a quote or a line break.
    const QStringList header = recordFields(headerLine);
    m_ownExport = header[0].isEmpty();
    const auto n = static_cast<int32_t>(header.size());
    if (!header[0].isEmpty()) {
        for (int32_t i = 3; i <= n; ++i) {
            const QString& field = header[i - 1];
            if (field.isEmpty())
                break;
            Channel channel;
            if (field.endsWith(QLatin1String("AL"))) {
                // An alarm column: the tag without the separator and "AL".
                if (field.size() < 3)
                    return failed;
                channel.tag = field.left(field.size() - 3);
                channel.unit = QStringLiteral("AL");
            } else {
                m_chCount = i - 2;
                const qsizetype open = field.indexOf(QLatin1String(" ["));
                channel.tag = open < 0 ? field : field.left(open);
                if (open >= 0) {
                    const QString rest = field.mid(open + 2);
                    channel.unit = rest.left(rest.indexOf(QLatin1String(" [")));
                    channel.unit.remove(QLatin1Char(']'));
                }
            }
            m_channels.push_back(std::move(channel));
        }
    } else {
        for (int32_t i = 3; i <= n; ++i)
            m_channels.push_back({header[i - 1].trimmed(), QString()});
        m_chCount = std::max(n - 2, 0);
    }

    QByteArrayView firstRow;
    if (!nextLine(firstRow))
        return failed;
    try {
        int16_t fraction = 0;
        const vb::Date start = rowTime(decode(firstRow).split(QLatin1Char(m_separator)), fraction);
        m_start = start;
        m_startFraction = fraction;
        return start;
    } catch (const vb::Error&) {
        return failed;
    }
}

// Date and time of a data row: field 1 the date, field 2 the time with optional "." and tenths.
// The date-time is in whole seconds; `fraction` gets the digits after the point (0 without).
vb::Date clsCSV::rowTime(const QStringList& fields, int16_t& fraction)
{
    if (fields.size() < 2)
        vb::raise(ErrSubscript);
    const QStringList time = fields[1].split(QLatin1Char('.'));
    if (time.size() > 2)
        vb::raise(ErrTypeMismatch);
    fraction = time.size() == 2 ? vb::CInt(time[1]) : int16_t(0);
    return rowDate(fields[0], time[0]);
}

vb::Date clsCSV::rowDate(const QString& date, const QString& time)
{
    const QString text = date.trimmed() + QLatin1Char(' ') + time.trimmed();
    if (const std::optional<vb::Date> d = vb::StoredDate(text))
        return *d;
    // A slashed date the text alone does not tell: the file's other dates do, or nothing does.
    const QStringList parts = date.trimmed().split(QLatin1Char('/'));
    if (parts.size() == 3 && parts[2].size() == 4 && parts[0].size() <= 2 && parts[1].size() <= 2) {
        if (!m_dayFirstScanned) {
            m_dayFirst = slashedDayFirst(m_pos);
            m_dayFirstScanned = true;
        }
        if (!m_dayFirst && !m_ownExport) {
            // Another writer's file (a recorder's own) that does not tell: the user's order, as
            // such files were always read.
            return vb::CDate(text);
        }
        // The program's own export of an earlier build that does not tell wrote its dates in the
        // form of the session that wrote it: a session that writes slashed dates itself reads
        // them in its own order; any other session cannot know the order and refuses the file.
        const std::optional<bool> dayFirst = m_dayFirst ? m_dayFirst : vb::SessionSlashedDayFirst();
        if (!dayFirst) {
            m_datesUntold = true;
            vb::raise(ErrTypeMismatch);
        }
        // The year-first form of the date, in that order.
        const QString& day = *dayFirst ? parts[0] : parts[1];
        const QString& month = *dayFirst ? parts[1] : parts[0];
        return vb::CDate(parts[2] + u'/' + month + u'/' + day + u' ' + time.trimmed());
    }
    // Forms of other writers (the recorders' own CSV files).
    return vb::CDate(text);
}

std::optional<bool> clsCSV::slashedDayFirst(qsizetype from) const
{
    const QByteArrayView bytes(m_data);
    qsizetype pos = from;
    QByteArrayView line;
    while (nextLineIn(bytes, pos, line)) {
        const qsizetype end = line.indexOf(m_separator);
        const QByteArrayView field = end < 0 ? line : line.first(end);
        // "d/m/yyyy" or "m/d/yyyy": the first two numbers, each of one or two digits.
        int numbers[2] = {0, 0};
        int at = 0;
        qsizetype digits = 0;
        bool shaped = true;
        for (qsizetype i = 0; i < field.size() && at < 2 && shaped; ++i) {
            const char c = field[i];
            if (c >= '0' && c <= '9' && digits < 2) {
                numbers[at] = numbers[at] * 10 + (c - '0');
                ++digits;
            } else if (c == '/' && digits > 0) {
                ++at;
                digits = 0;
            } else {
                shaped = false;
            }
        }
        if (!shaped || at < 2)
            continue;
        if (numbers[0] > 12 && numbers[1] <= 12)
            return true;
        if (numbers[1] > 12 && numbers[0] <= 12)
            return false;
    }
    return std::nullopt;
}

int32_t clsCSV::GetIntervalCSV()
{
    QByteArrayView row;
    if (!nextLine(row))
        vb::raise(ErrPastEnd);
    if (row.isEmpty())
        return 0;
    int16_t fraction = 0;
    const vb::Date t = rowTime(decode(row).split(QLatin1Char(m_separator)), fraction);
    const int64_t ms = vb::DateDiff(QStringLiteral("s"), m_start, t) * 1000
                       + (int64_t(fraction) - m_startFraction) * 100;
    if (ms < INT32_MIN || ms > INT32_MAX)
        vb::raise(ErrOverflow);
    return static_cast<int32_t>(ms);
}

QString clsCSV::GetTagName(int32_t i) const
{
    if (i < 1 || size_t(i) > m_channels.size())
        vb::raise(ErrSubscript);
    return m_channels[size_t(i) - 1].tag;
}

QString clsCSV::GetUnitName(int32_t i) const
{
    if (i < 1 || size_t(i) > m_channels.size())
        vb::raise(ErrSubscript);
    return m_channels[size_t(i) - 1].unit;
}

QChar clsCSV::AlarmKindDigit(const QString& token, int32_t level, const QString (&kinds)[5])
{
    const QString prefix = QStringLiteral("AL") + QString::number(level);
    for (int j = 1; j <= 5; ++j) {
        if (token == prefix + kinds[j - 1])
            return QChar(u'0' + j);
    }
    return QLatin1Char('0');
}

QString clsCSV::AlmDataCnv(const QString& text)
{
    QString code(4, QLatin1Char('0'));
    if (text.isEmpty())
        return code;
    const QString kinds[5] = {GetLangText(485), GetLangText(486), GetLangText(487), GetLangText(488),
                              GetLangText(489)};
    const QStringList tokens = text.split(QLatin1Char(' '));
    qsizetype next = 0;
    for (int32_t level = 1; level <= 4 && next < tokens.size(); ++level) {
        const QChar digit = AlarmKindDigit(tokens[next], level, kinds);
        code[level - 1] = digit;
        if (digit != QLatin1Char('0'))
            ++next;
    }
    return code;
}
