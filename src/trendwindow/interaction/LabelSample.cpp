// The label sample of a drag: written and read under the program's own MIME type.

#include "trendwindow/interaction/LabelSample.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

#include <cmath>

namespace {

// Packs a label sample into a drag's bytes and unpacks it again. Both directions share one field
// order and one fixed stream version, so they must change together, with a new kLayout. The reader
// checks the header before the fields, and the fields before it builds a sample.
constexpr quint32 kMagic = 0x504C4C42; // "PLLB"
constexpr quint32 kLayout = 1;

} // namespace

QMimeData* LabelSampleToMime(const LabelSample& sample)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    // The text is cut to the limit because the reader refuses anything longer.
    out << kMagic << kLayout << sample.text.left(kLabelSampleMaxText) << sample.font.family()
        << sample.font.pointSizeF() << sample.font.bold() << sample.font.italic() << quint32(sample.foreground)
        << quint32(sample.background) << sample.plainBackground;
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kLabelSampleMimeType), bytes);
    mime->setText(sample.text);
    return mime;
}

std::optional<LabelSample> LabelSampleFromMime(const QMimeData* mime)
{
    const QString type = QString::fromLatin1(kLabelSampleMimeType);
    if (!mime || !mime->hasFormat(type))
        return std::nullopt;
    const QByteArray bytes = mime->data(type);
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, layout = 0, fore = 0, back = 0;
    QString text, family;
    double size = 0;
    bool bold = false, italic = false, plain = true;
    in >> magic >> layout;
    if (in.status() != QDataStream::Ok || magic != kMagic || layout != kLayout)
        return std::nullopt;
    in >> text >> family >> size >> bold >> italic >> fore >> back >> plain;
    // A size of 100 passes and 100.5 does not; size <= 0 also catches the -1 that pointSizeF gives
    // for a font sized in pixels. Only the background may be kNoColor, the one value accepted
    // above 0xFFFFFF.
    if (in.status() != QDataStream::Ok || text.size() > kLabelSampleMaxText || !std::isfinite(size) || size <= 0 ||
        size > kLabelSampleMaxFontSize || fore > 0xFFFFFF || (back > 0xFFFFFF && back != platform::chart::kNoColor))
        return std::nullopt;
    LabelSample sample;
    sample.text = text;
    sample.font = QFont(family);
    sample.font.setPointSizeF(size);
    sample.font.setBold(bold);
    sample.font.setItalic(italic);
    sample.foreground = fore;
    sample.background = back;
    sample.plainBackground = plain;
    return sample;
}
