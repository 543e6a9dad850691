#include "datafiles/ArchiveRecords.h"

using records::RecordReader;
using records::RecordWriter;

namespace {

// Smallest size on disk of each element: four empty texts and four 32-bit values per point, an
// empty array descriptor per stroke and per file.
constexpr qsizetype kPointBytes = 4 * 2 + 4 * 4;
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

bool DecodePenData(QByteArrayView bytes, PenData& pen)
{
    RecordReader r(bytes);
    PenData out;
    const auto files = r.arrayDescriptor(kDescriptorBytes);
    out.Files.resize(files.value_or(0));
    for (PenFile& file : out.Files) {
        const auto strokes = r.arrayDescriptor(kDescriptorBytes);
        if (!strokes)
            return false;
        file.Strokes.resize(*strokes);
        for (PenStroke& stroke : file.Strokes) {
            const auto points = r.arrayDescriptor(kPointBytes);
            if (!points)
                return false;
            stroke.Points.resize(*points);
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
