/*
 * Turns a grid sheet into one block of binary data and back: a 24-byte header with the total
 * length, then tagged records, each led by its own 32-bit length. Saving runs the same writing
 * code twice, first to measure and then to fill a buffer of that size, while writeGridFile takes
 * its texts from a callback and sends them to a device in blocks. Loading goes through parse,
 * which reads the records into a separate Loaded; the sheet is touched only once the end record
 * has been accepted. The shape record must come before the others, because their column and row
 * numbers are checked against it. Record fields carry no names, so each writing function and its
 * reader must keep the same field order.
 */
#include "platform/grid/GridFile.h"

#include "platform/grid/GridFileWriter.h"
#include "platform/files/DriveWrite.h"
#include "platform/parallel/ParallelFor.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <tuple>
#include <vector>

namespace platform {

using namespace grid_detail;

namespace {

// The carriage return and line feed belong to the comparison, so a file whose line ends were
// converted in transit fails at its first bytes.
constexpr char kMagic[8] = {'P', 'W', 'G', 'R', 'I', 'D', '\r', '\n'};
// Readers refuse a major of 0 or above this one, so raising it shuts out programs built with the
// present value. Additions that can be skipped, such as a new record tag or property id, do not
// need it.
constexpr uint16_t kMajor = 1;
constexpr uint16_t kMinor = 0;
constexpr uint32_t kFlagDataOnly = 1;
// 8 bytes of magic, 2 of major, 2 of minor, 4 of flags and 8 of total length. The length therefore
// stands at offset 16, where the writers patch it in later.
constexpr int kHeaderSize = 24;

constexpr uint32_t tag(const char (&t)[5])
{
    // The first letter goes into the lowest byte, so the number written in little-endian order
    // shows the letters in reading order: "SHAP" becomes 0x50414853 and stands in the file as 53
    // 48 41 50. The parameter is five characters long because a four-letter literal ends in a
    // zero, which is left out.
    return static_cast<uint32_t>(static_cast<uint8_t>(t[0])) | static_cast<uint32_t>(static_cast<uint8_t>(t[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(t[2])) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(t[3])) << 24;
}
constexpr uint32_t kShape = tag("SHAP");
constexpr uint32_t kLook = tag("LOOK");
constexpr uint32_t kSheetFormat = tag("SFMT");
constexpr uint32_t kColumns = tag("COLS");
constexpr uint32_t kRows = tag("ROWS");
constexpr uint32_t kCells = tag("CELL");
constexpr uint32_t kEnd = tag("END.");

// These numbers are stored in files. Existing ones must keep their values, and a new property goes
// at the end; a reader that does not know it skips it by its length.
enum PropId : uint8_t {
    PFore = 1,
    PBack,
    PFontName,
    PFontSize,
    PBold,
    PItalic,
    PUnderline,
    PHAlign,
    PVAlign,
    PLocked,
    PBorder,
    PType,
};

// ---------------------------------------------------------------------------------------------
// Writing.

using Writer = GridFileWriter;

QByteArray pngOf(const QImage& image)
{
    // A null image becomes an empty blob, which readType takes as "no image" without trying to
    // decode it.
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The fields are told apart by position alone, so readType must read exactly this sequence. Bytes
// after the last field it knows are ignored, because readLayer continues at the end of the
// property's stated length.
void writeType(Writer& w, const CellType& t)
{
    w.u8(static_cast<uint8_t>(t.kind));
    w.i32(t.maxLength);
    w.flag(t.password);
    w.f64(t.minimum);
    w.f64(t.maximum);
    w.i32(t.decimals);
    w.flag(t.spin);
    w.f64(t.step);
    w.flag(t.wrap);
    w.length(t.items.size());
    for (const QString& item : t.items)
        w.text(item);
    w.flag(t.editable);
    w.text(t.caption);
    w.blob(pngOf(t.image));
    w.flag(t.centred);
    w.text(t.format);
}

} // namespace

qsizetype grid_detail::utf8Bytes(QStringView text)
{
    // One byte a character below 0x80, two below 0x800, else three; a surrogate pair takes four,
    // an unpaired surrogate one ('?'). Counted without branches first (the common case, no
    // surrogate at all), the pairs only where there are surrogates.
    const char16_t* p = text.utf16();
    const qsizetype size = text.size();
    qsizetype n = 0;
    qsizetype surrogates = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = p[i];
        // Each comparison adds 0 or 1: 'A' gives 1, U+00E9 gives 1 + 1 = 2, U+20AC gives 1 + 1 + 1
        // = 3. A surrogate is counted as 3 here and corrected at the end.
        n += 1 + (c >= 0x80) + (c >= 0x800);
        surrogates += (c & 0xF800) == 0xD800;
    }
    if (surrogates == 0)
        return n;
    qsizetype paired = 0;
    for (qsizetype i = 0; i + 1 < size; ++i) {
        if (QChar::isHighSurrogate(p[i]) && QChar::isLowSurrogate(p[i + 1])) {
            paired += 2;
            // Steps over the low half as well, so that no unit is counted in two pairs.
            ++i;
        }
    }
    // Takes back what the first loop counted too much. A pair was counted as 6 and loses 1 for
    // each half, leaving 4; an unpaired surrogate was counted as 3 and loses 2, leaving 1.
    return n - paired - 2 * (surrogates - paired);
}

// Writes only the properties that have been set, each as id, stamp, value length and value. An
// empty layer is thus a single zero byte, which is why the smallest sizes checked when reading
// count 1 for a layer.
void grid_detail::writeLayer(GridFileWriter& w, const Layer& l)
{
    const qsizetype countAt = w.size();
    // How many properties follow is not known yet, so a zero holds the place until patchByte puts
    // in the count.
    w.u8(0);
    uint8_t count = 0;
    auto prop = [&](uint8_t id, uint32_t stamp, auto value) {
        // Stamp 0 marks a property that was never set. It must not reach the file, since readLayer
        // refuses a property with that stamp.
        if (!stamp)
            return;
        w.u8(id);
        w.u32(stamp);
        const qsizetype at = w.begin();
        value();
        w.end(at);
        ++count;
    };
    prop(PFore, l.fore.stamp, [&] { w.u32(l.fore.value); });
    prop(PBack, l.back.stamp, [&] { w.u32(l.back.value); });
    if (const Style* s = l.style.get()) {
        prop(PFontName, s->fontName.stamp, [&] { w.text(s->fontName.value); });
        prop(PFontSize, s->fontSize.stamp, [&] { w.f64(s->fontSize.value); });
        prop(PBold, s->bold.stamp, [&] { w.flag(s->bold.value); });
        prop(PItalic, s->italic.stamp, [&] { w.flag(s->italic.value); });
        prop(PUnderline, s->underline.stamp, [&] { w.flag(s->underline.value); });
        prop(PHAlign, s->hAlign.stamp, [&] { w.u8(static_cast<uint8_t>(s->hAlign.value)); });
        prop(PVAlign, s->vAlign.stamp, [&] { w.u8(static_cast<uint8_t>(s->vAlign.value)); });
        prop(PLocked, s->locked.stamp, [&] { w.flag(s->locked.value); });
        prop(PBorder, s->border.stamp, [&] {
            w.u8(s->border.value.sides);
            w.u32(s->border.value.color);
        });
        prop(PType, s->type.stamp, [&] { writeType(w, *s->type.value); });
    }
    w.patchByte(countAt, count);
}

namespace {

// ---------------------------------------------------------------------------------------------
// Reading. Every read checks the bytes that remain; the first failure sticks.

class Reader {
public:
    // Works directly on the caller's bytes without owning or copying them, so they must outlive
    // this reader and those made by sub().
    Reader(const char* data, qsizetype size) : m_p(data), m_left(size) {}

    bool ok() const { return m_ok; }
    qsizetype left() const { return m_left; }
    // Setting the remaining count to 0 along with the flag makes each later read of at least one
    // byte fail too. A caller can therefore read a whole group of fields and ask ok() once, before
    // it uses them.
    void fail() { m_ok = false; m_left = 0; }

    bool take(void* out, qsizetype n)
    {
        if (!m_ok || n < 0 || n > m_left) {
            fail();
            return false;
        }
        std::memcpy(out, m_p, static_cast<size_t>(n));
        skip(n);
        return true;
    }
    void skip(qsizetype n)
    {
        if (n > m_left) {
            fail();
            return;
        }
        m_p += n;
        m_left -= n;
    }
    template <class T>
    T num()
    {
        // The zero start value is what a failed read returns, so callers get 0 rather than stray
        // memory. Copying the bytes out also allows the number to stand at an odd address.
        T v{};
        take(&v, sizeof v);
        return qFromLittleEndian(v);
    }
    uint8_t u8() { return num<uint8_t>(); }
    bool flag() { return u8() != 0; }
    uint32_t u32() { return num<uint32_t>(); }
    int32_t i32() { return num<int32_t>(); }
    double f64()
    {
        // The byte order is settled on the integer, and only then are the bits taken as a double.
        const uint64_t bits = num<uint64_t>();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    QByteArray blob()
    {
        const uint32_t n = u32();
        // The length is compared with what remains before the array is made, so a damaged length
        // of some billion bytes is refused without reserving that memory.
        if (!m_ok || n > m_left) {
            fail();
            return {};
        }
        QByteArray out(m_p, static_cast<qsizetype>(n));
        skip(n);
        return out;
    }
    QString text() { return QString::fromUtf8(blob()); }
    // A part of the input of n bytes, read on its own; the rest continues after it.
    Reader sub(qsizetype n)
    {
        // The part is taken off this reader at once, however much of it is read later; this is how
        // unknown contents are passed over. A failure inside the part does not reach this reader,
        // so callers must check ok() of both.
        if (!m_ok || n > m_left) {
            fail();
            return Reader(nullptr, 0);
        }
        Reader r(m_p, n);
        skip(n);
        return r;
    }
    // Checks a count of items of at least minSize bytes each against what remains.
    bool countFits(uint32_t count, qsizetype minSize)
    {
        // Divides instead of multiplying, so a huge count cannot overflow. With 100 bytes left and
        // items of at least 14, 100 / 14 = 7: a count of 8 is refused before a loop runs or memory
        // is reserved for it.
        if (!m_ok || static_cast<qsizetype>(count) > m_left / minSize) {
            fail();
            return false;
        }
        return true;
    }

private:
    const char* m_p;
    qsizetype m_left;
    bool m_ok = true;
};

bool readType(Reader& r, CellType& t)
{
    const uint8_t kind = r.u8();
    // A kind above Time is refused before the cast, so a kind added after Time needs this bound
    // moved.
    if (kind > static_cast<uint8_t>(CellKind::Time))
        return false;
    t.kind = static_cast<CellKind>(kind);
    t.maxLength = r.i32();
    t.password = r.flag();
    t.minimum = r.f64();
    t.maximum = r.f64();
    t.decimals = r.i32();
    t.spin = r.flag();
    t.step = r.f64();
    t.wrap = r.flag();
    const uint32_t items = r.u32();
    // An entry takes at least the 4 bytes of its text length, even when the text is empty.
    if (!r.countFits(items, 4))
        return false;
    for (uint32_t i = 0; i < items; ++i)
        t.items.append(r.text());
    t.editable = r.flag();
    t.caption = r.text();
    const QByteArray png = r.blob();
    // An empty blob means no image; one with bytes that do not decode as PNG makes the whole file
    // refused.
    if (!png.isEmpty() && !t.image.loadFromData(png, "PNG"))
        return false;
    t.centred = r.flag();
    t.format = r.text();
    return r.ok();
}

template <class T>
void keep(Stamped<T>& s, uint32_t stamp, T value)
{
    // Value and stamp are set together, as a value counts as given only with a stamp other than 0.
    // T is deduced from both arguments, so the caller must pass exactly the field's type, hence
    // the casts to the enums in readLayer.
    s.value = std::move(value);
    s.stamp = stamp;
}

// Reads what writeLayer wrote and raises maxStamp to the highest stamp met. Properties missing in
// the file leave the layer as it was, and one that occurs twice keeps its last value. On false the
// layer may be partly filled, which does no harm while it belongs to a Loaded that is then
// dropped.
bool readLayer(Reader& r, Layer& l, uint32_t& maxStamp)
{
    const uint8_t count = r.u8();
    for (uint8_t i = 0; i < count && r.ok(); ++i) {
        const uint8_t id = r.u8();
        const uint32_t stamp = r.u32();
        const uint32_t length = r.u32();
        // The value gets its own reader limited to its stated length, so a value that is read
        // wrongly cannot run into the next property.
        Reader v = r.sub(length);
        if (!r.ok() || stamp == 0)
            return false;
        maxStamp = std::max(maxStamp, stamp);
        // The Style is made with the first property that needs one; a layer with colours alone, or
        // with only unknown properties, stays without.
        auto style = [&l]() -> Style& {
            if (!l.style)
                l.style = std::make_unique<Style>();
            return *l.style;
        };
        switch (id) {
        case PFore: keep(l.fore, stamp, v.u32()); break;
        case PBack: keep(l.back, stamp, v.u32()); break;
        case PFontName: keep(style().fontName, stamp, v.text()); break;
        case PFontSize: keep(style().fontSize, stamp, v.f64()); break;
        case PBold: keep(style().bold, stamp, v.flag()); break;
        case PItalic: keep(style().italic, stamp, v.flag()); break;
        case PUnderline: keep(style().underline, stamp, v.flag()); break;
        case PHAlign: {
            const uint8_t a = v.u8();
            // Checked before the cast, so that no value outside the alignments 0 to 2 gets into
            // the sheet.
            if (a > 2)
                return false;
            keep(style().hAlign, stamp, static_cast<HAlign>(a));
            break;
        }
        case PVAlign: {
            const uint8_t a = v.u8();
            if (a > 2)
                return false;
            keep(style().vAlign, stamp, static_cast<VAlign>(a));
            break;
        }
        case PLocked: keep(style().locked, stamp, v.flag()); break;
        case PBorder: {
            CellBorder b;
            // Unknown side bits are dropped here, not refused as an unknown alignment is.
            b.sides = v.u8() & CellBorder::AllSides;
            b.color = v.u32();
            keep(style().border, stamp, b);
            break;
        }
        case PType: {
            CellType t;
            if (!readType(v, t))
                return false;
            keep(style().type, stamp, std::shared_ptr<const CellType>(std::make_shared<const CellType>(std::move(t))));
            break;
        }
        default: break; // a property of a later version
        }
        // Catches a value shorter than its type needs, such as a colour with a length of 2: the
        // outer reader is still fine then, and only the inner one has failed.
        if (!v.ok())
            return false;
    }
    return r.ok();
}

// -1 stands for "no size of its own", and 0 is a real size. A NaN fails all the comparisons and is
// refused with the other negative and oversized values.
bool validSize(double v) { return v == -1 || (v >= 0 && v <= 1e6); }

// Everything read is gathered here, away from the sheet, so a file that turns out damaged halfway
// leaves the sheet as it was.
struct Loaded {
    std::unique_ptr<SheetData> data = std::make_unique<SheetData>();
    bool dataOnly = false;
    bool haveShape = false;
    uint32_t maxStamp = 0;
    std::vector<std::tuple<int, int, QString>> texts; // data-only files
};

bool readShape(Reader& r, Loaded& out)
{
    const int32_t cols = r.i32();
    const int32_t rows = r.i32();
    // A second shape record is refused too: it would replace the columns that records in between
    // have already filled. The upper limits are tested before the columns are allocated.
    if (!r.ok() || out.haveShape || cols < 0 || rows < 0 || cols > GridSheet::kMaxCols || rows > GridSheet::kMaxRows)
        return false;
    SheetData& d = *out.data;
    d.maxCols = cols;
    d.maxRows = rows;
    // One more than the number of columns, because index 0 is the row-header column: 3 columns
    // need the entries 0 to 3.
    d.columns = std::vector<ColumnData>(static_cast<size_t>(cols) + 1);
    d.rows.clear();
    out.haveShape = true;
    return true;
}

bool readLook(Reader& r, SheetData& d)
{
    const uint8_t colLabels = r.u8();
    const uint8_t rowLabels = r.u8();
    if (colLabels > 2 || rowLabels > 2)
        return false;
    d.colLabels = static_cast<HeaderLabels>(colLabels);
    d.rowLabels = static_cast<HeaderLabels>(rowLabels);
    d.colHeadersShown = r.flag();
    d.rowHeadersShown = r.flag();
    d.headerColor = r.u32();
    d.areaColor = r.u32();
    d.gridLines = r.flag();
    d.gridColor = r.u32();
    d.fontName = r.text();
    d.fontSize = r.f64();
    d.defaultColWidth = r.f64();
    d.defaultRowHeight = r.f64();
    const int32_t frozenCols = r.i32();
    const int32_t frozenRows = r.i32();
    // The font size test is written as "not within the range" so that a NaN is refused as well.
    // The frozen counts are compared with the shape, which must therefore have been read before.
    if (!r.ok() || !(d.fontSize >= 0 && d.fontSize <= 1000) || !validSize(d.defaultColWidth) ||
        !validSize(d.defaultRowHeight) || frozenCols < 0 || frozenCols > d.maxCols || frozenRows < 0 ||
        frozenRows > d.maxRows)
        return false;
    d.frozenCols = frozenCols;
    d.frozenRows = frozenRows;
    return true;
}

// "COLS" and "ROWS": per item its number, its size, its hidden flag and its layer; place(number)
// gives the item's size, hidden flag and layer to fill.
template <class Place>
bool readSizedItems(Reader& r, Loaded& out, int maxIndex, Place place)
{
    const uint32_t count = r.u32();
    // The smallest item has a 4-byte number, an 8-byte size, a 1-byte hidden flag and a 1-byte
    // empty layer, 14 bytes in all.
    if (!r.countFits(count, 4 + 8 + 1 + 1))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t index = r.i32();
        const double size = r.f64();
        const bool hidden = r.flag();
        // The number must be checked before place() is called, as place() uses it as an index or
        // makes a row for it.
        if (!r.ok() || index < 0 || index > maxIndex || !validSize(size))
            return false;
        // place() returns a tuple of references, so the assignments below write into the sheet's
        // data and not into copies.
        auto [sizeOut, hiddenOut, layer] = place(index);
        sizeOut = size;
        hiddenOut = hidden;
        if (!readLayer(r, layer, out.maxStamp))
            return false;
    }
    return true;
}

bool readColumns(Reader& r, Loaded& out)
{
    SheetData& d = *out.data;
    return readSizedItems(r, out, d.maxCols, [&d](int c) {
        ColumnData& col = d.columns[c];
        return std::tie(col.width, col.hidden, col.fmt);
    });
}

bool readRows(Reader& r, Loaded& out)
{
    SheetData& d = *out.data;
    // Its flag is still read, to stay in step with the bytes, but lands in this variable and is
    // dropped.
    bool headerHidden = false; // the header row cannot be hidden
    return readSizedItems(r, out, d.maxRows, [&d, &headerHidden](int row) {
        RowData* data = row == 0 ? &d.headerRow : d.touchRow(row);
        return std::tie(data->height, row == 0 ? headerHidden : data->hidden, data->fmt);
    });
}

bool readCells(Reader& r, Loaded& out)
{
    SheetData& d = *out.data;
    const uint32_t count = r.u32();
    // Column, row, text length and an empty layer: a cell takes at least 13 bytes.
    if (!r.countFits(count, 4 + 4 + 4 + 1))
        return false;
    if (out.dataOnly)
        out.texts.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t c = r.i32();
        const int32_t row = r.i32();
        QString text = r.text();
        if (!r.ok() || c < 0 || row < 0 || c > d.maxCols || row > d.maxRows)
            return false;
        if (out.dataOnly) {
            // The layer must be read even though it is not wanted, since the next cell begins
            // where it ends.
            Layer ignored;
            if (!readLayer(r, ignored, out.maxStamp))
                return false;
            if (!text.isEmpty())
                out.texts.emplace_back(c, row, std::move(text));
            continue;
        }
        // Row 0 is kept apart from the data rows, so header texts go to headerRow while other rows
        // are made as they occur.
        RowData* data = row == 0 ? &d.headerRow : d.touchRow(row);
        Cell& cell = data->touch(c);
        cell.text = std::move(text);
        if (!readLayer(r, cell.fmt, out.maxStamp))
            return false;
    }
    return true;
}

// A tag is four printable ASCII characters.
bool printableTag(uint32_t t)
{
    for (int i = 0; i < 4; ++i) {
        const uint32_t c = (t >> (8 * i)) & 0xFF;
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    return true;
}

// Reads `n` bytes of the device, or nothing when fewer remain.
std::optional<QByteArray> takeBytes(QIODevice& device, qint64 n)
{
    // The size is compared before reading, so a damaged length does not lead to a large
    // allocation. This relies on a device that knows its size and position.
    if (n < 0 || n > device.size() - device.pos())
        return std::nullopt;
    QByteArray bytes = device.read(n);
    if (bytes.size() != n)
        return std::nullopt;
    return bytes;
}

// A record read in runs of the device rather than whole: take() hands on its next bytes, never
// more than remain of the record.
class RecordRuns {
public:
    // The bytes not taken are always those waiting in the buffer plus those not yet read from the
    // device. Reading ahead stops at the end of the record, so once the record is used up the
    // device stands at the next one.
    RecordRuns(QIODevice& device, qint64 length) : m_device(device), m_left(length), m_unread(length) {}

    qint64 left() const { return m_left; }
    // The next n bytes of the record; null when it holds fewer or the device fails.
    const char* take(qint64 n)
    {
        if (n < 0 || n > m_left)
            return nullptr;
        if (m_have - m_at < n && !fill(n))
            return nullptr;
        // The pointer is good only until the next take(), which may move or reallocate the buffer.
        const char* p = m_buffer.constData() + m_at;
        m_at += n;
        m_left -= n;
        return p;
    }

private:
    static constexpr qint64 kRun = 256 * 1024;
    // Keeps what is left of the buffer and reads on until it holds n bytes (n <= m_left).
    bool fill(qint64 n)
    {
        const qint64 kept = m_have - m_at;
        // Reads a full run where the record has that much left, and more when one item needs it:
        // with 10 bytes kept and 300,000 asked for, 299,990 are read. Since n is at most m_left,
        // the unread part is large enough to complete the request.
        const qint64 more = std::min(m_unread, std::max(n - kept, kRun));
        if (m_buffer.size() < kept + more)
            m_buffer.resize(kept + more);
        // The kept bytes move to the front; the two ranges may overlap, which memcpy does not
        // allow.
        std::memmove(m_buffer.data(), m_buffer.constData() + m_at, size_t(kept));
        m_at = 0;
        m_have = kept;
        if (m_device.read(m_buffer.data() + kept, more) != more)
            return false;
        m_have += more;
        m_unread -= more;
        return m_have >= n;
    }
    QIODevice& m_device;
    QByteArray m_buffer;
    qint64 m_at = 0;
    qint64 m_have = 0;
    qint64 m_left;   // bytes of the record not taken
    qint64 m_unread; // bytes of the record not read from the device
};

// The cell record of a file read for its cells alone: each cell handed on as it is read.
bool streamCells(RecordRuns& runs, const Loaded& out, const GridCellReader& reader)
{
    const char* head = runs.take(4);
    if (!head)
        return false;
    const uint32_t count = qFromLittleEndian<uint32_t>(head);
    if (count > runs.left() / (4 + 4 + 4 + 1))
        return false;
    const SheetData& d = *out.data;
    QByteArray textBytes;
    for (uint32_t i = 0; i < count; ++i) {
        const char* cell = runs.take(12);
        if (!cell)
            return false;
        const int32_t c = qFromLittleEndian<int32_t>(cell);
        const int32_t row = qFromLittleEndian<int32_t>(cell + 4);
        const uint32_t length = qFromLittleEndian<uint32_t>(cell + 8);
        // The text length is held to the caller's limit before take() can enlarge the buffer for
        // it.
        if (c < 0 || row < 0 || c > d.maxCols || row > d.maxRows || length > reader.mostTextBytes)
            return false;
        // The text is copied out before the runs move on.
        const char* text = runs.take(length);
        if (!text)
            return false;
        textBytes.resize(qsizetype(length));
        std::memcpy(textBytes.data(), text, length);
        const char* properties = runs.take(1);
        if (!properties)
            return false;
        // A format is checked as a sheet would take it, one property at a time, and dropped.
        const uint8_t propertyCount = uint8_t(*properties);
        for (uint8_t k = 0; k < propertyCount; ++k) {
            // 1 byte of id, 4 of stamp and 4 of value length, so the length begins at offset 5.
            const char* property = runs.take(9);
            const uint32_t valueLength = property ? qFromLittleEndian<uint32_t>(property + 5) : 0;
            if (!property || valueLength > reader.mostOtherRecordBytes)
                return false;
            // Builds a layer of just this property, with a count byte of 1 in front, so that
            // readLayer applies the same checks as in a full load. The 9 bytes must be copied
            // before the value is taken, since that may move them.
            QByteArray one(1, char(1));
            one.append(property, 9);
            const char* value = runs.take(valueLength);
            if (!value)
                return false;
            one.append(value, qsizetype(valueLength));
            Reader r(one.constData(), one.size());
            Layer ignored;
            uint32_t stamp = 0;
            if (!readLayer(r, ignored, stamp) || r.left() != 0)
                return false;
        }
        // The view refers to a buffer that the next cell overwrites, so the receiver must copy
        // what it wants to keep. By returning false it ends the reading, and the file then counts
        // as not read.
        if (!reader.cell(c, row, QByteArrayView(textBytes)))
            return false;
    }
    // Bytes left after the last cell are refused: the device may have been read only partly
    // through them, and parse continues from where it stands.
    return runs.left() == 0;
}

// The file is read record by record from where the device stands, each record's length checked
// against what the header says remains before it is read: a damaged file is refused at the
// first record that does not fit, and no more than one record is held at a time besides what
// the records made. With `cells`, the cell record is handed on cell by cell and any other record
// must be small.
bool parse(QIODevice& device, Loaded& out, const GridCellReader* cells = nullptr)
{
    const std::optional<QByteArray> header = takeBytes(device, kHeaderSize);
    if (!header || std::memcmp(header->constData(), kMagic, sizeof kMagic) != 0)
        return false;
    Reader head(header->constData() + sizeof kMagic, kHeaderSize - static_cast<qsizetype>(sizeof kMagic));
    const uint16_t major = head.num<uint16_t>();
    head.num<uint16_t>(); // minor: later minors only add what is skipped below
    const uint32_t flags = head.u32();
    const uint64_t length = head.num<uint64_t>();
    // The grid file may begin in the middle of a device, so its length is counted from its own
    // header; it must reach exactly to the device's end.
    const qint64 start = device.pos() - kHeaderSize;
    if (major == 0 || major > kMajor || length != static_cast<uint64_t>(device.size() - start))
        return false;
    out.dataOnly = (flags & kFlagDataOnly) != 0;

    for (;;) {
        const std::optional<QByteArray> recordHead = takeBytes(device, 8);
        if (!recordHead)
            return false;
        Reader rh(recordHead->constData(), recordHead->size());
        const uint32_t t = rh.u32();
        const uint32_t n = rh.u32();
        // The only way to succeed: an empty end record, nothing behind it, and a shape seen
        // before. A file cut off earlier fails when the next record head is read.
        if (t == kEnd)
            return n == 0 && device.pos() == device.size() && out.haveShape;
        // An unknown tag is accepted as long as it is printable and comes after the shape. It
        // matches none of the branches below, and its payload is skipped.
        if ((t != kShape && !out.haveShape) || !printableTag(t))
            return false;
        if (cells && t == kCells) {
            if (!out.haveShape || n > device.size() - device.pos())
                return false;
            RecordRuns runs(device, n);
            if (!streamCells(runs, out, *cells))
                return false;
            continue;
        }
        if (cells && n > cells->mostOtherRecordBytes)
            return false;
        const std::optional<QByteArray> payload = takeBytes(device, n);
        if (!payload)
            return false;
        Reader body(payload->constData(), payload->size());
        bool ok = true;
        // With a cell reader, the shape is reported before any cell, and the reader can refuse it.
        if (t == kShape)
            ok = readShape(body, out) && (!cells || cells->shape(out.data->maxCols, out.data->maxRows));
        else if (t == kCells)
            ok = readCells(body, out);
        else if (out.dataOnly)
            ok = true; // formats have no place in a data-only file; skip them
        else if (t == kLook)
            ok = readLook(body, *out.data);
        else if (t == kSheetFormat)
            ok = readLayer(body, out.data->sheetFmt, out.maxStamp);
        else if (t == kColumns)
            ok = readColumns(body, out);
        else if (t == kRows)
            ok = readRows(body, out);
        // Bytes left over in a record are not an error here, so fields can be added at the end of
        // one.
        if (!ok || !body.ok())
            return false;
    }
}

} // namespace

bool saveGridFile(const GridSheet& sheet, const QString& path, bool dataOnly)
{
    const QByteArray bytes = gridFileBytes(sheet, dataOnly);
    // Empty bytes mean that the sheet does not fit the format, and then nothing is written to the
    // drive.
    return !bytes.isEmpty() && platform::placeBytesOnDrive(path, bytes);
}

namespace {

// The file header (its length left 0), the shape and, unless data only, the look, the sheet's
// formats and the sized columns and rows: every record before the cells.
void writeHead(Writer& w, const SheetData& d, bool dataOnly)
{
    w.raw(kMagic, sizeof kMagic);
    w.num<uint16_t>(kMajor);
    w.num<uint16_t>(kMinor);
    w.u32(dataOnly ? kFlagDataOnly : 0);
    w.num<uint64_t>(0); // patched below

    w.record(kShape, [&] {
        w.i32(d.maxCols);
        w.i32(d.maxRows);
    });

    auto forEachRow = [&](auto fn) {
        // The header row is kept outside the data rows, so it is passed first, as row 0.
        fn(0, d.headerRow);
        d.forEachRow(fn);
    };

    if (!dataOnly) {
        w.record(kLook, [&] {
            w.u8(static_cast<uint8_t>(d.colLabels));
            w.u8(static_cast<uint8_t>(d.rowLabels));
            w.flag(d.colHeadersShown);
            w.flag(d.rowHeadersShown);
            w.u32(d.headerColor);
            w.u32(d.areaColor);
            w.flag(d.gridLines);
            w.u32(d.gridColor);
            w.text(d.fontName);
            w.f64(d.fontSize);
            w.f64(d.defaultColWidth);
            w.f64(d.defaultRowHeight);
            w.i32(d.frozenCols);
            w.i32(d.frozenRows);
        });
        w.record(kSheetFormat, [&] { writeLayer(w, d.sheetFmt); });
        auto writeSized = [&](int index, double size, bool hidden, const Layer& fmt) {
            w.i32(index);
            w.f64(size);
            w.flag(hidden);
            writeLayer(w, fmt);
        };
        w.countedRecord(kColumns, [&] {
            uint64_t count = 0;
            for (int c = 0; c <= d.maxCols; ++c) {
                const ColumnData& col = d.columns[c];
                // Only columns that differ from the defaults are written. A width of 0 counts as
                // set, -1 does not.
                if (col.width >= 0 || col.hidden || !col.fmt.empty()) {
                    writeSized(c, col.width, col.hidden, col.fmt);
                    ++count;
                }
            }
            return count;
        });
        w.countedRecord(kRows, [&] {
            uint64_t count = 0;
            forEachRow([&](int r, const RowData& row) {
                if (row.height >= 0 || row.hidden || !row.fmt.empty()) {
                    // A virtual grid has one height for all its rows, so its data rows are written
                    // with -1, no height of their own; the header row keeps its height.
                    writeSized(r, d.isVirtual && r > 0 ? -1.0 : row.height, row.hidden, row.fmt);
                    ++count;
                }
            });
            return count;
        });
    }

}

} // namespace

namespace {

// The whole file of the sheet, its length in its header.
void writeFile(Writer& w, const SheetData& d, bool dataOnly)
{
    writeHead(w, d, dataOnly);
    auto forEachRow = [&](auto fn) {
        fn(0, d.headerRow);
        d.forEachRow(fn);
    };
    w.countedRecord(kCells, [&] {
        uint64_t count = 0;
        const Layer none;
        forEachRow([&](int r, const RowData& row) {
            // A row may hold fewer cells than the grid has columns, and one without cells gives
            // -1, so the loop does not run. Cells beyond the last column are left out, because the
            // reader would refuse the file for them.
            const int last = std::min(static_cast<int>(row.cells.size()) - 1, d.maxCols);
            for (int c = 0; c <= last; ++c) {
                const Cell& cell = row.cells[c];
                // An empty cell is written only for its formats, so in a data-only file it is left
                // out altogether.
                if (cell.text.isEmpty() && (dataOnly || cell.fmt.empty()))
                    continue;
                w.i32(c);
                w.i32(r);
                w.text(cell.text);
                writeLayer(w, dataOnly ? none : cell.fmt);
                ++count;
            }
        });
        return count;
    });
    w.record(kEnd, [] {});
    // While measuring there are no bytes to patch. Otherwise the finished size goes to offset 16,
    // over the zero from writeHead.
    if (!w.bytes.isEmpty())
        qToLittleEndian(static_cast<uint64_t>(w.size()), w.bytes.data() + 16);
}

} // namespace

std::optional<qint64> gridFileSize(const GridSheet& sheet, bool dataOnly)
{
    Writer measured(true);
    // Runs the real writing code on a writer that only counts, so measured and written size come
    // from the same steps.
    writeFile(measured, *sheet.d, dataOnly);
    return measured.fits() ? std::optional<qint64>(measured.size()) : std::nullopt;
}

QByteArray gridFileBytes(const GridSheet& sheet, bool dataOnly)
{
    // Measured first: a file that cannot be written is known before any byte is made, and the
    // bytes of one that can are taken at once at their size.
    const std::optional<qint64> size = gridFileSize(sheet, dataOnly);
    if (!size)
        return {};
    Writer w;
    w.bytes.reserve(qsizetype(*size));
    writeFile(w, *sheet.d, dataOnly);
    return std::move(w.bytes);
}

// Writes data cells only, without headers or formats. The callback is asked twice for each cell
// and from several threads at once, so it must allow parallel calls and give the same text both
// times. False after the first write can leave part of a file on the device.
bool writeGridFile(QIODevice& out, int32_t cols, int32_t rows, const GridCellText& text)
{
    // The records before the cells are those of an empty sheet of this shape.
    GridSheet shape;
    shape.setMaxCols(cols);
    shape.setMaxRows(rows);
    // The shape is read back from the sheet, so the loops below cover exactly the cells that the
    // shape record announces.
    cols = shape.d->maxCols;
    rows = shape.d->maxRows;
    Writer head;
    writeHead(head, *shape.d, false);

    // The cells go in blocks of rows, each made on one of the program's threads: a block of
    // some 16,000 cells, a few hundred kilobytes of the file.
    const int32_t blockRows = std::max<int32_t>(1, 16384 / std::max<int32_t>(cols, 1));
    // Rounds up so that a shorter last block counts. With 4 columns a block has 16384 / 4 = 4096
    // rows, and 10,000 rows give 14,095 / 4096 = 3 blocks, the last from row 8193 to 10,000. The
    // sum is made in 64 bits because it can pass the range of an int.
    const int blocks = rows < 1 ? 0 : int((int64_t(rows) + blockRows - 1) / blockRows);
    const auto forEachText = [&](int block, auto fn) {
        const int32_t last = int32_t(std::min<int64_t>(rows, int64_t(block + 1) * blockRows));
        for (int32_t r = int32_t(int64_t(block) * blockRows) + 1; r <= last; ++r) {
            for (int32_t c = 1; c <= cols; ++c) {
                const QString t = text(c, r);
                if (!t.isEmpty())
                    fn(c, r, t);
            }
        }
    };

    // The file's length and the cell record's go before the cells: a first pass counts the
    // cells and their bytes (column, row, text length, text and an empty layer each).
    constexpr uint64_t kCellHeadBytes = 4 + 4 + 4 + 1;
    // Each block has its own slot, so the threads add up their counts without locking.
    std::vector<uint64_t> blockCells(size_t(blocks), 0);
    std::vector<uint64_t> blockBytes(size_t(blocks), 0);
    parallelFor(blocks, [&](int b) {
        forEachText(b, [&](int32_t, int32_t, const QString& t) {
            ++blockCells[size_t(b)];
            blockBytes[size_t(b)] += kCellHeadBytes + uint64_t(t.toUtf8().size());
        });
    });
    uint64_t cellCount = 0;
    uint64_t cellBytes = 4; // the count
    for (int b = 0; b < blocks; ++b) {
        cellCount += blockCells[size_t(b)];
        cellBytes += blockBytes[size_t(b)];
    }
    // A record's length field has 32 bits. The limit is tested before anything is written, so a
    // table that is too large leaves the device untouched.
    if (cellBytes > std::numeric_limits<uint32_t>::max())
        return false;
    // Adds the tag and length of the cell record and the empty end record, 8 bytes each. Two cells
    // "a" and "bc" make 4 + 14 + 15 = 33 cell bytes, so the file is 49 bytes longer than the head.
    // The head's size must be taken before the cell record's own numbers are appended to it.
    const uint64_t length = uint64_t(head.bytes.size()) + 8 + cellBytes + 8;
    qToLittleEndian(length, head.bytes.data() + 16);
    head.u32(kCells);
    head.u32(static_cast<uint32_t>(cellBytes));
    head.u32(static_cast<uint32_t>(cellCount));
    if (out.write(head.bytes) != head.bytes.size())
        return false;

    // Then the cells, a few blocks made at once and handed to the device in order; each block
    // must give the bytes the first pass counted.
    const int atOnce = 2 * hardwareThreads();
    // Only this many blocks are in memory at once, however many rows the table has.
    std::vector<Writer> made(static_cast<size_t>(atOnce));
    for (int first = 0; first < blocks; first += atOnce) {
        const int count = std::min(atOnce, blocks - first);
        parallelFor(count, [&](int k) {
            Writer& w = made[size_t(k)];
            w.bytes.resize(0);
            forEachText(first + k, [&](int32_t c, int32_t r, const QString& t) {
                w.i32(c);
                w.i32(r);
                w.text(t);
                w.u8(0); // no formats
            });
        });
        for (int k = 0; k < count; ++k) {
            const QByteArray& bytes = made[size_t(k)].bytes;
            // The lengths are already on the device and cannot be corrected, so a block whose
            // texts changed since the first pass ends the writing.
            if (uint64_t(bytes.size()) != blockBytes[size_t(first + k)] || out.write(bytes) != bytes.size())
                return false;
        }
    }
    Writer end;
    end.u32(kEnd);
    end.u32(0);
    return out.write(end.bytes) == end.bytes.size();
}

bool loadGridFile(GridSheet& sheet, const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && loadGridFile(sheet, f);
}

bool loadGridFile(GridSheet& sheet, QIODevice& device)
{
    Loaded loaded;
    try {
        if (!parse(device, loaded))
            return false;
    } catch (const std::bad_alloc&) {
        return false;
    }

    if (loaded.dataOnly) {
        // GridRange::all() covers the data cells only, so the header row, the header column and
        // the corner are cleared one by one. Formats and sizes stay.
        for (const GridRange& part : {GridRange::all(), GridRange::row(0), GridRange::column(0), GridRange(0, 0)})
            sheet.clearText(part);
        // The shape must be set before the texts, since writes outside the grid are ignored.
        sheet.setMaxCols(loaded.data->maxCols);
        sheet.setMaxRows(loaded.data->maxRows);
        for (const auto& [c, r, text] : loaded.texts)
            sheet.setText(c, r, text);
        return true;
    }
    // Continues the numbering after the file's stamps: with 41 as the highest, the next is 42.
    // Without any formats it starts at 1, as 0 means "not set".
    loaded.data->nextStamp = loaded.maxStamp + 1;
    sheet.d = std::move(loaded.data);
    return true;
}

// Cells are handed on before the rest of the file has been checked, so after false the receiver
// may already hold some of them and must discard them itself.
bool readGridFileCells(QIODevice& device, const GridCellReader& reader)
{
    Loaded loaded;
    try {
        return parse(device, loaded, &reader);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool GridSheet::saveToFile(const QString& path, bool dataOnly) const { return saveGridFile(*this, path, dataOnly); }

QByteArray GridSheet::fileBytes(bool dataOnly) const { return gridFileBytes(*this, dataOnly); }
bool GridSheet::loadFromFile(const QString& path) { return loadGridFile(*this, path); }
bool GridSheet::loadFrom(QIODevice& device) { return loadGridFile(*this, device); }

// Judges a file by its first bytes alone and needs the shape record directly behind the header,
// where writeHead puts it. The length is returned as the file states it; comparing it with the
// real size is left to the caller.
std::optional<GridFileHead> gridFileHead(const QByteArray& head)
{
    if (head.size() < kGridFileHeadBytes || std::memcmp(head.constData(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    Reader r(head.constData() + sizeof kMagic, kGridFileHeadBytes - static_cast<qsizetype>(sizeof kMagic));
    const uint16_t major = r.num<uint16_t>();
    r.num<uint16_t>();
    r.u32();
    GridFileHead out;
    out.length = r.num<uint64_t>();
    const uint32_t shape = r.u32();
    const uint32_t shapeBytes = r.u32();
    out.cols = r.i32();
    out.rows = r.i32();
    if (!r.ok() || major == 0 || major > kMajor || shape != kShape || shapeBytes < 8 || out.cols < 0 || out.rows < 0 ||
        out.cols > GridSheet::kMaxCols || out.rows > GridSheet::kMaxRows)
        return std::nullopt;
    return out;
}

} // namespace platform
