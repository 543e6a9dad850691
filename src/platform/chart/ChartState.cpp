/*
 * Saves a chart's model as a head followed by tagged sections with their lengths, and reads it
 * back. Writer and Reader offer the same calls, so the order of calls in each *Fields template is
 * the byte layout for both directions. parse takes one section at a time into a fresh model and
 * throws Refused at the first thing that does not fit, which readChartState turns into an empty
 * result. The group section has to come before the series sections, because it makes the list they
 * fill. Writing applies the same bounds as reading.
 */
#include "platform/chart/ChartState.h"

#include "platform/chart/Chart.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <limits>

namespace platform::chart::detail {

namespace {

// The closing zero is part of the mark: it is written and compared by an explicit length of 8, not
// as a C string.
constexpr char kMagic[8] = {'P', 'W', 'C', 'H', 'A', 'R', 'T', '\0'};
constexpr quint16 kVersion = 1;
// Reading clamps positions to this on either side of zero and sizes to 0 up to it, so a left edge
// plus a width is at most 2000000, well inside an int.
constexpr int kMaxPixels = 1000000;

// The numbers are stored in files, so one in use has to keep its meaning. A new section takes a
// new number, which parse passes over where it does not know it.
enum Tag : quint16 {
    End = 0, ChartTag = 1, AreaTag = 2, AxisTag = 3, MarkerTag = 4, GroupTag = 5, SeriesTag = 6,
    LabelTag = 7, HeaderTag = 8, FooterTag = 9, LegendTag = 10, ActionMapTag = 11
};

// ---------------------------------------------------------------------------------------------
// The writer and the reader offer the same field operations, so that one description of each
// record (the *Fields functions below) serves both directions.

class Writer {
public:
    QByteArray bytes;

    // Stores the value in little-endian order whatever the machine's own, so the quint16 1 becomes
    // the bytes 1, 0.
    template <class T>
    void integer(T v)
    {
        char b[sizeof(T)];
        qToLittleEndian(v, b);
        bytes.append(b, sizeof(T));
    }
    void u8(quint8 v) { bytes.append(char(v)); }
    void u16(quint16 v) { integer(v); }
    void u32(quint32 v) { integer(v); }
    void i32(const int& v) { integer(qint32(v)); }
    // The bits are copied, not converted to text or rounded, so infinities and negative zero come
    // back as they were.
    void f64(const double& v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        integer(bits);
    }
    void boolean(const bool& v) { u8(v ? 1 : 0); }
    // The length counts UTF-8 bytes, not characters: a single "é" is stored with length 2. An
    // empty string is the four length bytes alone.
    void str(const QString& s)
    {
        const QByteArray utf8 = s.toUtf8();
        u32(quint32(utf8.size()));
        bytes.append(utf8);
    }
    void colour(const Rgb& c) { u32(c); }
    // A font sized in pixels gives -1 as its point size; Reader::font does not apply that value
    // and leaves the default size.
    void font(const QFont& f)
    {
        str(f.family());
        f64(f.pointSizeF());
        // One bit for each attribute: bold and underlined gives 1 + 4 = 5. Reader::font tests the
        // same bits.
        u8(quint8((f.bold() ? 1 : 0) | (f.italic() ? 2 : 0) | (f.underline() ? 4 : 0) | (f.strikeOut() ? 8 : 0)));
    }
    void border(const Border& b)
    {
        i32(b.type);
        i32(b.width);
    }
    void line(const LineStyle& l)
    {
        i32(l.pattern);
        colour(l.color);
        i32(l.width);
    }
    void point(const QPoint& p)
    {
        i32(p.x());
        i32(p.y());
    }
    void rect(const QRect& r)
    {
        i32(r.left());
        i32(r.top());
        i32(r.width());
        i32(r.height());
    }
};

// Thrown while reading, at whatever depth, for bytes that do not make a state. It carries no
// reason, since readChartState reports none.
struct Refused {};

// Walks over bytes it does not own, so the buffer has to outlive it. Its reads all go through
// take, which keeps them inside the buffer.
class Reader {
public:
    Reader(const char* data, qsizetype size) : m_p(data), m_end(data + size) {}

    qsizetype remaining() const { return m_end - m_p; }
    const char* take(qsizetype n)
    {
        // Compares lengths instead of forming m_p + n first, which would be undefined for an n far
        // past the end.
        if (n < 0 || n > remaining())
            throw Refused{};
        const char* at = m_p;
        m_p += n;
        return at;
    }
    template <class T>
    T integer()
    {
        // qFromLittleEndian accepts an unaligned address, which fields following strings and
        // single bytes need.
        return qFromLittleEndian<T>(take(sizeof(T)));
    }
    quint8 u8() { return quint8(*take(1)); }
    quint16 u16() { return integer<quint16>(); }
    quint32 u32() { return integer<quint32>(); }
    int i32() { return integer<qint32>(); }
    double f64()
    {
        const quint64 bits = integer<quint64>();
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    // A count of elements that each take at least minBytes of what remains.
    qsizetype count(qsizetype minBytes)
    {
        const quint32 n = u32();
        // Dividing keeps the test free of overflow: with 100 bytes left and 12 for each element, 8
        // pass and 9 are refused. It also limits what callers reserve on the word of a damaged
        // count.
        if (qsizetype(n) > remaining() / std::max<qsizetype>(minBytes, 1))
            throw Refused{};
        return qsizetype(n);
    }
    QString str()
    {
        const qsizetype n = count(1);
        return QString::fromUtf8(take(n), n);
    }

    // These overloads fill a field in place and match the Writer's calls in name and bytes, so the
    // *Fields templates work with either class. A change to one side needs the same change on the
    // other.
    void i32(int& v) { v = i32(); }
    void f64(double& v) { v = f64(); }
    void boolean(bool& v)
    {
        const quint8 b = u8();
        // The writer stores 0 or 1, so another value shows that the bytes are damaged or read out
        // of step.
        if (b > 1)
            throw Refused{};
        v = b == 1;
    }
    void str(QString& s) { s = str(); }
    void colour(Rgb& c) { c = u32(); }
    void font(QFont& f)
    {
        f = QFont();
        f.setFamily(str());
        const double size = f64();
        // A NaN fails the comparison just as -1 does; in both cases the default font's size stays,
        // and the state is still accepted.
        if (size > 0 && size <= 1000)
            f.setPointSizeF(size);
        const quint8 flags = u8();
        f.setBold(flags & 1);
        f.setItalic(flags & 2);
        f.setUnderline(flags & 4);
        f.setStrikeOut(flags & 8);
    }
    void border(Border& b)
    {
        i32(b.type);
        i32(b.width);
    }
    void line(LineStyle& l)
    {
        i32(l.pattern);
        colour(l.color);
        i32(l.width);
    }
    // Pixel positions and sizes are kept within a range that no arithmetic on them overflows.
    int pixels(int low) { return std::clamp(i32(), low, kMaxPixels); }
    void point(QPoint& p)
    {
        // Read into a variable first: C++ does not fix the order in which function arguments are
        // evaluated, so two reads inside one call could swap x and y.
        const int x = pixels(-kMaxPixels);
        p = QPoint(x, pixels(-kMaxPixels));
    }
    void rect(QRect& r)
    {
        const int left = pixels(-kMaxPixels), top = pixels(-kMaxPixels);
        const int width = pixels(0);
        r = QRect(left, top, width, pixels(0));
    }

private:
    const char* m_p;
    const char* m_end;
};

// ---------------------------------------------------------------------------------------------
// Records, in file order (T is the model type, const for writing)

template <class IO, class T>
void textAreaFields(IO& io, T& a)
{
    io.boolean(a.shown);
    io.str(a.text);
    io.font(a.font);
    io.border(a.border);
    io.colour(a.background);
    io.colour(a.foreground);
}

// The margins are stored as four pairs of flag and width in index order. Margins and cluster
// values are not limited here; parse clamps them after this call, while the location is clamped by
// Reader::rect.
template <class IO, class T>
void areaFields(IO& io, T& a)
{
    io.boolean(a.inverted);
    io.border(a.border);
    io.colour(a.background);
    io.colour(a.foreground);
    io.boolean(a.locationAuto);
    io.rect(a.location);
    for (int side = 0; side < 4; ++side) {
        io.boolean(a.marginsAuto[side]);
        io.i32(a.margins[side]);
    }
    io.colour(a.plotBackground);
    io.str(a.pictureFile);
    io.i32(a.pictureLayout);
    io.boolean(a.pictureShown);
    io.i32(a.clusterWidth);
    io.i32(a.clusterOverlap);
    io.i32(a.depth);
    io.i32(a.elevation);
    io.i32(a.rotation);
}

// The value labels, exponentLabels and majorGrid.inFront are not covered here; parse and
// writeChartState handle them after this call. A field inserted in this list would shift those
// behind it and make existing files unreadable.
template <class IO, class T>
void axisFields(IO& io, T& a)
{
    io.f64(a.min);
    io.f64(a.max);
    io.boolean(a.minAuto);
    io.boolean(a.maxAuto);
    io.boolean(a.reversed);
    io.boolean(a.logarithmic);
    io.boolean(a.shown);
    io.f64(a.labelInterval);
    io.boolean(a.labelIntervalAuto);
    io.f64(a.subGridInterval);
    io.boolean(a.subGridIntervalAuto);
    io.i32(a.annotationMethod);
    io.colour(a.valueLabelColor);
    io.line(a.majorGrid.line);
    io.f64(a.majorGrid.spacing);
    io.boolean(a.majorGrid.spacingAutomatic);
    io.str(a.title);
    io.i32(a.titleRotation);
    io.font(a.titleFont);
    io.font(a.labelFont);
    io.f64(a.labelRotationAngle);
    io.colour(a.lineColor);
    io.i32(a.tickLength);
    io.i32(a.precision);
    io.boolean(a.precisionAuto);
    io.i32(a.numberFormat);
    io.str(a.formatText);
    io.f64(a.startAngle);
    io.i32(a.styleCode);
    io.i32(a.originPlacement);
    io.boolean(a.percent);
    io.i32(a.intervalMode);
}

template <class IO, class T>
void markerFields(IO& io, T& mk)
{
    io.boolean(mk.shown);
    io.f64(mk.value);
    io.i32(mk.placement);
    io.line(mk.line);
}

// Any displayState is taken as read here; parse refuses one outside Shown to Excluded right after
// this call.
template <class IO, class T>
void seriesStyleFields(IO& io, T& s)
{
    io.line(s.style.line);
    io.i32(s.style.symbol.shape);
    io.colour(s.style.symbol.color);
    io.i32(s.style.symbol.size);
    io.i32(s.style.fill.pattern);
    io.colour(s.style.fill.color);
    io.i32(s.displayState);
}

// The label's id is not stored: parse numbers the labels afresh in file order.
template <class IO, class T>
void labelFields(IO& io, T& l)
{
    io.str(l.name);
    io.str(l.text);
    io.boolean(l.batched);
    io.i32(l.attachMethod);
    io.i32(l.attachSeries);
    io.i32(l.attachPoint);
    io.f64(l.attachX);
    io.f64(l.attachY);
    io.point(l.attachPixel);
    io.i32(l.anchor);
    io.i32(l.offset);
    io.boolean(l.connected);
    io.border(l.border);
    io.colour(l.background);
    io.colour(l.foreground);
    io.font(l.font);
    io.i32(l.rotation);
    io.boolean(l.shown);
}

// Four integers of 4 bytes each, which is the 16 bytes parse expects for an entry when it checks
// their count.
template <class IO, class T>
void actionMapFields(IO& io, T& a)
{
    io.i32(a.message);
    io.i32(a.modifier);
    io.i32(a.key);
    io.i32(a.action);
}

// ---------------------------------------------------------------------------------------------
// Series data: the X rule or array, the Y values and the point styles

void writeSeriesData(Writer& w, const SeriesModel& s)
{
    const SeriesData& d = s.data;
    const int n = d.count();
    w.u32(quint32(n));
    // Makes room once instead of growing step by step: 1000 points take 8 bytes each with an X
    // rule and 16 with an X array, so 8064 or 16064 bytes are added, the 64 being for the small
    // fields.
    w.bytes.reserve(w.bytes.size() + qsizetype(n) * (d.hasXRule() ? 8 : 16) + 64);
    // Kind 0 stores X as a start and a step, two numbers for the whole series; kind 1 stores one X
    // for each point. readSeriesData branches on this byte.
    if (d.hasXRule()) {
        w.u8(0);
        w.f64(d.x0());
        w.f64(d.dx());
    } else {
        w.u8(1);
        for (int i = 0; i < n; ++i)
            w.f64(d.x(i));
    }
    for (int i = 0; i < n; ++i)
        w.f64(d.y(i));
    w.u32(quint32(s.pointStyles.size()));
    for (const auto& [point, st] : s.pointStyles) {
        w.i32(point);
        // The mask tells which optional fields follow, in bit order. A style with only a shape and
        // a size has mask 1 + 4 = 5 and takes 4 + 1 + 4 + 4 = 13 bytes.
        w.u8(quint8((st.symbolShape ? 1 : 0) | (st.symbolColor ? 2 : 0) | (st.symbolSize ? 4 : 0) |
                    (st.lineColor ? 8 : 0) | (st.fillPattern ? 16 : 0)));
        if (st.symbolShape)
            w.i32(*st.symbolShape);
        if (st.symbolColor)
            w.colour(*st.symbolColor);
        if (st.symbolSize)
            w.i32(*st.symbolSize);
        if (st.lineColor)
            w.colour(*st.lineColor);
        if (st.fillPattern)
            w.i32(*st.fillPattern);
    }
}

// The points and point styles the series read so far hold, within the bounds of the chart.
struct PointBudget {
    const ReadBounds& bounds;
    qint64 points = 0;
    qint64 styles = 0;
    // Refused when `count` more of `taken` pass either bound.
    void take(qint64& taken, qint64 count)
    {
        // Subtracts from the total instead of adding to the count, so the test cannot overflow:
        // with 100 allowed and 70 taken, 30 more pass and 40 are refused. Points and styles each
        // have their own running total but share these limits.
        if (count > bounds.seriesPoints || count > bounds.allPoints - taken)
            throw Refused{};
        taken += count;
    }
};

// Reads a series' points into s, unless they are those of `held` (the series the chart holds
// now): then the points are passed over, s keeps none and true is returned. Refused before they
// are read when they pass the budget.
bool readSeriesData(Reader& r, SeriesModel& s, const SeriesData* held, PointBudget& budget)
{
    // Either kind stores at least a Y value of 8 bytes for each point.
    const qsizetype n = r.count(8);
    // The point count is narrowed to int for the comparison with the held series below.
    if (n > qsizetype(std::numeric_limits<int>::max()))
        throw Refused{};
    budget.take(budget.points, n);
    const quint8 kind = r.u8();
    std::vector<double> xs;
    double x0 = 0.0, dx = 1.0;
    if (kind == 0) {
        x0 = r.f64();
        dx = r.f64();
    } else if (kind == 1) {
        // This kind needs an X and a Y for each point, 16 bytes, so the count is tested again
        // before memory is taken for the X values.
        if (n > r.remaining() / 16)
            throw Refused{};
        xs.resize(size_t(n));
        for (auto& x : xs)
            x = r.f64();
    } else {
        throw Refused{};
    }
    // The count was first checked against bytes that the kind and the X values have since used up,
    // so the room for the Y values is checked anew.
    if (n > r.remaining() / 8)
        throw Refused{};
    const char* stored = r.take(n * 8);
    // The held values are compared with the stored bytes directly, without decoding them into a
    // second array. A series with an X array is decoded in any case.
    const bool same = kind == 0 && held && held->sameValues(x0, dx, stored, int(n));
    if (!same) {
        LargeVector<double> ys;
        ys.resize(static_cast<size_t>(n));
        if (n > 0) // a series without points has no buffer to decode into
            qFromLittleEndian<double>(stored, n, ys.data());
        if (kind == 0)
            s.data.assign(std::move(ys), x0, dx);
        else
            s.data.assign(xs, ys);
    }
    // The smallest entry is a point number and a mask, 4 + 1 bytes. The styles are read even when
    // the points are those of the held series, because s still has to carry them.
    const qsizetype m = r.count(5);
    budget.take(budget.styles, m);
    for (qsizetype i = 0; i < m; ++i) {
        const int point = r.i32();
        const quint8 mask = r.u8();
        // Points are numbered from 1, and 31 is the sum of the five known bits. An unknown bit
        // would mean a field of unknown length, after which nothing could be read in step.
        if (point < 1 || mask > 31)
            throw Refused{};
        PointStyle st;
        if (mask & 1)
            st.symbolShape = r.i32();
        if (mask & 2)
            st.symbolColor = r.u32();
        if (mask & 4)
            st.symbolSize = r.i32();
        if (mask & 8)
            st.lineColor = r.u32();
        if (mask & 16)
            st.fillPattern = r.i32();
        // A style that sets nothing is dropped, and a later entry for the same point replaces the
        // earlier one.
        if (!st.isEmpty())
            s.pointStyles[point] = st;
    }
    return same;
}

// A section longer than its u32 length states, or than `most`, is not written.
bool writeSection(QIODevice& device, Tag tag, const Writer& payload, qint64 most)
{
    // The length is tested before the cast to quint32 below, which would otherwise cut it short
    // without a sign.
    if (qint64(payload.bytes.size()) > std::min<qint64>(most, std::numeric_limits<quint32>::max()))
        return false;
    Writer head;
    // Two bytes of tag and four of length make the 6 bytes that parse takes before each section.
    head.u16(tag);
    head.u32(quint32(payload.bytes.size()));
    return device.write(head.bytes) == head.bytes.size() && device.write(payload.bytes) == payload.bytes.size();
}

// The state is read section by section from where the device stands, each section's length
// checked against the bytes the device has left before it is read: no more than one section is
// held at a time besides the model it makes, and a damaged state is refused at the first section
// that does not fit.
class Sections {
public:
    explicit Sections(QIODevice& device) : m_device(device) {}
    qsizetype remaining() const { return qsizetype(m_device.size() - m_device.pos()); }
    QByteArray take(qsizetype n)
    {
        if (n < 0 || n > remaining())
            throw Refused{};
        QByteArray bytes = m_device.read(n);
        // A device can give fewer bytes than its size promised, for instance on a read error; a
        // short section is refused, not parsed.
        if (bytes.size() != n)
            throw Refused{};
        return bytes;
    }

private:
    QIODevice& m_device;
};

// Sections that do not occur leave what a new Model holds, and the chart's own model is not
// touched, so a refusal halfway changes nothing in it. The one order required is the group before
// the series.
Model parse(Sections& file, const Model* held, std::vector<char>* kept, const ReadBounds& bounds)
{
    const QByteArray headBytes = file.take(kStateHeadBytes);
    Reader head(headBytes.constData(), headBytes.size());
    if (std::memcmp(head.take(8), kMagic, 8) != 0)
        throw Refused{};
    if (head.u16() != kVersion)
        throw Refused{};
    head.u16(); // reserved
    Model m;
    bool groupRead = false;
    size_t seriesRead = 0;
    PointBudget budget{bounds};
    qint64 labelChars = 0;
    for (;;) {
        const QByteArray sectionHead = file.take(6);
        Reader sh(sectionHead.constData(), sectionHead.size());
        const quint16 tag = sh.u16();
        const quint32 length = sh.u32();
        if (tag == End) {
            // Nothing follows the end.
            if (length != 0 || file.remaining() != 0)
                throw Refused{};
            return m;
        }
        // Tested before the payload is read, so the length in a damaged file does not decide how
        // much memory is taken.
        if (qint64(length) > bounds.sectionBytes)
            throw Refused{};
        // Has to live as long as r, which points into it.
        const QByteArray payload = file.take(qsizetype(length));
        Reader r(payload.constData(), payload.size());
        switch (tag) {
        case ChartTag: {
            r.colour(m.background);
            // An entry takes at least 12 bytes: 4 for the length of its key and 8 for its value.
            const qsizetype n = r.count(12);
            for (qsizetype i = 0; i < n; ++i) {
                const QString key = r.str();
                m.passThrough[key] = r.f64();
            }
            break;
        }
        case AreaTag: {
            ChartAreaModel& a = m.area;
            areaFields(r, a);
            // Values out of range are brought to the nearest limit instead of refusing the state:
            // a stored clusterWidth of 250 becomes 100.
            for (int& margin : a.margins)
                margin = std::clamp(margin, 0, kMaxPixels);
            a.clusterWidth = std::clamp(a.clusterWidth, 1, 100);
            a.clusterOverlap = std::clamp(a.clusterOverlap, -100, 100);
            break;
        }
        case AxisTag: {
            // The id is an index into m.axes, so it is checked before use.
            const quint8 id = r.u8();
            if (id > 2)
                throw Refused{};
            // Read into a fresh model and moved in at the end, so the optional fields after the
            // value labels keep their defaults when the section stops early, and a repeated axis
            // replaces the earlier one whole.
            AxisModel a;
            axisFields(r, a);
            const qsizetype n = r.count(12);
            a.valueLabels.reserve(size_t(n));
            for (qsizetype i = 0; i < n; ++i) {
                const double position = r.f64();
                a.valueLabels.push_back({position, r.str()});
            }
            // Files written before the switch existed end here: plain numbers.
            if (r.remaining() > 0)
                r.boolean(a.exponentLabels);
            // and before the grid could stand in front of the series: behind them.
            if (r.remaining() > 0)
                r.boolean(a.majorGrid.inFront);
            m.axes[id] = std::move(a);
            break;
        }
        case MarkerTag: {
            const quint8 which = r.u8();
            if (which > 1)
                throw Refused{};
            markerFields(r, m.markers[which]);
            break;
        }
        case GroupTag: {
            // A second group would resize the list and reset the styles of series already read.
            if (groupRead)
                throw Refused{};
            groupRead = true;
            r.i32(m.group.chartType);
            r.i32(m.group.dataLayout);
            if (m.group.dataLayout != DataLayout::SharedX && m.group.dataLayout != DataLayout::OwnX)
                throw Refused{};
            // Every series takes a section of at least 50 bytes after this one.
            const quint32 count = r.u32();
            // This section is already taken, so the remaining bytes are those after it: 1000 bytes
            // allow 1000 / 50 + 1 = 21 series. The test stands before the resize, which would
            // otherwise build as many models as the file claims.
            if (count > 0 && (qsizetype(count) > file.remaining() / 50 + 1 || qint64(count) > bounds.series))
                throw Refused{};
            m.group.series.resize(count);
            // Default styles are numbered from 1, so series[0] gets defaultSeriesStyle(1). The
            // series' own section then overwrites the fields it stores.
            for (quint32 i = 0; i < count; ++i)
                m.group.series[i].style = defaultSeriesStyle(int(i) + 1);
            // An empty label still takes the 4 bytes of its length. The number of labels is stored
            // apart from the number of series and need not equal it.
            const qsizetype n = r.count(4);
            for (qsizetype i = 0; i < n; ++i)
                m.group.seriesLabels.append(r.str());
            break;
        }
        case SeriesTag: {
            // Series sections carry no index: the n-th one fills the n-th series, so one before
            // the group or beyond its count has no place to go.
            if (!groupRead || seriesRead >= m.group.series.size())
                throw Refused{};
            const size_t index = seriesRead++;
            SeriesModel& s = m.group.series[index];
            seriesStyleFields(r, s);
            if (s.displayState < DisplayState::Shown || s.displayState > DisplayState::Excluded)
                throw Refused{};
            const bool heldOne = held && kept && index < held->group.series.size();
            if (readSeriesData(r, s, heldOne ? &held->group.series[index].data : nullptr, budget)) {
                // Grows just far enough for this index: if series 2 is the first match, kept
                // becomes 0, 0, 1. Callers must take an index past its end as not kept.
                kept->resize(std::max(kept->size(), index + 1), 0);
                (*kept)[index] = 1;
            }
            // Files written before the switch existed end here: every series counted.
            if (r.remaining() > 0)
                r.boolean(s.countsForAxes);
            // and before the symbol picture: none.
            if (r.remaining() > 0)
                s.symbolPicture = r.str();
            break;
        }
        case LabelTag: {
            // Tested before the label is read, so exactly bounds.labels labels pass and the next
            // is refused.
            if (qint64(m.labels.size()) >= bounds.labels)
                throw Refused{};
            LabelModel l;
            labelFields(r, l);
            // The limit is on the texts of all labels together, counted in QString units as
            // stateWithin counts them, so both agree on which state is too large.
            labelChars += l.text.size();
            if (labelChars > bounds.labelChars)
                throw Refused{};
            l.id = m.nextLabelId++;
            m.labels.push_back(std::move(l));
            break;
        }
        case HeaderTag: textAreaFields(r, m.header); break;
        case FooterTag: textAreaFields(r, m.footer); break;
        case LegendTag:
            textAreaFields(r, m.legend);
            r.i32(m.legend.anchor);
            r.i32(m.legend.orientation);
            break;
        case ActionMapTag: {
            const qsizetype n = r.count(16);
            for (qsizetype i = 0; i < n; ++i) {
                ActionMap map;
                actionMapFields(r, map);
                m.actionMaps.push_back(map);
            }
            break;
        }
        default: break; // a section of a later addition
        }
    }
}

} // namespace

// Mirrors the limits parse applies, so that a state written with some bounds is not refused for
// its counts when read with the same ones. A new limit in parse belongs here too.
bool stateWithin(const Model& model, const ReadBounds& bounds)
{
    if (qint64(model.group.series.size()) > bounds.series || qint64(model.labels.size()) > bounds.labels)
        return false;
    qint64 points = 0;
    qint64 styles = 0;
    for (const SeriesModel& s : model.group.series) {
        const qint64 n = s.data.count();
        const qint64 m = qint64(s.pointStyles.size());
        // Styles are held to the limit for points, as in PointBudget, for one series here and for
        // all of them at the end.
        if (n > bounds.seriesPoints || m > bounds.seriesPoints)
            return false;
        points += n;
        styles += m;
    }
    qint64 labelChars = 0;
    for (const LabelModel& l : model.labels)
        labelChars += l.text.size();
    return points <= bounds.allPoints && styles <= bounds.allPoints && labelChars <= bounds.labelChars;
}

bool writeChartState(const Model& model, QIODevice& device, const ReadBounds& bounds)
{
    // Tested before the first byte, so a model over the limits leaves the device untouched.
    if (!stateWithin(model, bounds))
        return false;
    Writer head;
    head.bytes.append(kMagic, 8);
    head.u16(kVersion);
    head.u16(0);
    if (device.write(head.bytes) != head.bytes.size())
        return false;

    bool ok = true;
    // Builds a section in memory first, since its length goes before its bytes. After the first
    // failure the later calls return without filling anything, so the sections below need no check
    // of their own.
    auto section = [&](Tag tag, auto&& fill) {
        if (!ok)
            return;
        Writer w;
        fill(w);
        ok = writeSection(device, tag, w, bounds.sectionBytes);
    };
    section(ChartTag, [&](Writer& w) {
        w.colour(model.background);
        w.u32(quint32(model.passThrough.size()));
        for (const auto& [key, value] : model.passThrough) {
            w.str(key);
            w.f64(value);
        }
    });
    section(AreaTag, [&](Writer& w) { areaFields(w, model.area); });
    for (int id = 0; id < 3; ++id) {
        section(AxisTag, [&](Writer& w) {
            const AxisModel& a = model.axes[id];
            w.u8(quint8(id));
            axisFields(w, a);
            w.u32(quint32(a.valueLabels.size()));
            for (const ValueLabel& v : a.valueLabels) {
                w.f64(v.position);
                w.str(v.text);
            }
            // New fields go at the end of a section: parse reads these two only while bytes
            // remain, which keeps shorter, older sections readable, and it ignores bytes beyond
            // the fields it knows.
            w.boolean(a.exponentLabels);
            w.boolean(a.majorGrid.inFront);
        });
    }
    for (int which = 0; which < 2; ++which) {
        section(MarkerTag, [&](Writer& w) {
            w.u8(quint8(which));
            markerFields(w, model.markers[which]);
        });
    }
    // Has to be written before the series sections, which parse refuses until it has read the
    // group.
    section(GroupTag, [&](Writer& w) {
        w.i32(model.group.chartType);
        w.i32(model.group.dataLayout);
        w.u32(quint32(model.group.series.size()));
        w.u32(quint32(model.group.seriesLabels.size()));
        for (const QString& label : model.group.seriesLabels)
            w.str(label);
    });
    for (size_t i = 0; i < model.group.series.size(); ++i) {
        const SeriesModel& s = model.group.series[i];
        section(SeriesTag, [&](Writer& w) {
            seriesStyleFields(w, s);
            writeSeriesData(w, s);
            w.boolean(s.countsForAxes);
            w.str(s.symbolPicture);
        });
    }
    // One section for each label, so the limit on section length applies to a single label and not
    // to all of them.
    for (const LabelModel& l : model.labels)
        section(LabelTag, [&](Writer& w) { labelFields(w, l); });
    section(HeaderTag, [&](Writer& w) { textAreaFields(w, model.header); });
    section(FooterTag, [&](Writer& w) { textAreaFields(w, model.footer); });
    section(LegendTag, [&](Writer& w) {
        textAreaFields(w, model.legend);
        w.i32(model.legend.anchor);
        w.i32(model.legend.orientation);
    });
    section(ActionMapTag, [&](Writer& w) {
        w.u32(quint32(model.actionMaps.size()));
        for (const ActionMap& a : model.actionMaps)
            actionMapFields(w, a);
    });
    if (!ok)
        return false;
    // The closing section has length 0. Without it a file cut off between two sections could pass
    // for a whole one; parse instead fails when it looks for the next section head.
    Writer end;
    end.u16(End);
    end.u32(0);
    return device.write(end.bytes) == end.bytes.size();
}

std::optional<Model> readChartState(QIODevice& device, const Model* held, std::vector<char>* kept, const ReadBounds& bounds)
{
    try {
        // Marks of an earlier read must not count for this one. After a refusal kept may hold
        // marks of the series read so far, so it has a meaning only together with a returned
        // model.
        if (kept)
            kept->clear();
        Sections sections(device);
        return parse(sections, held, kept, bounds);
    } catch (const Refused&) {
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

} // namespace platform::chart::detail

namespace platform::chart {

// Looks at the first bytes alone, so a true result does not promise that the rest can be read. The
// size is tested first, because the comparisons after it read from the array unchecked.
bool IsStateHead(const QByteArray& head)
{
    return head.size() >= kStateHeadBytes && std::memcmp(head.constData(), detail::kMagic, 8) == 0 &&
           qFromLittleEndian<quint16>(head.constData() + 8) == detail::kVersion;
}

} // namespace platform::chart
