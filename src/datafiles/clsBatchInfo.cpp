#include "datafiles/clsBatchInfo.h"

#include "datafiles/RecordFile.h"
#include "datafiles/RecorderText.h"
#include "foundation/SharedState.h"
#include "foundation/clsLibrary.h"
#include "platform/vbrt/Vbrt.h"

using datafiles::ByteReader;

namespace {

const QString kBatchInfoFile = QStringLiteral("BatchInfo.sys");

constexpr int64_t kNameBytes = 16;
constexpr int64_t kLotBytes = 9;
constexpr int64_t kTextBytes = 16;
// The least an element takes in the file: two empty texts.
constexpr qsizetype kMinTextPairBytes = 4;

// A field of the recorder character set, up to its zero byte, its end or the end of the file.
// A lead byte (Japanese only) takes the next byte as its partner, the first byte after the field
// when it stands last; a lead byte whose partner lies past the end of the file ends the text.
QString DecodeRecorderText(const ByteReader& bytes, int64_t offset, int64_t length)
{
    std::vector<uint16_t> codes;
    for (int64_t i = 0; i < length; ++i) {
        const auto b = bytes.u8(offset + i);
        if (!b)
            break;
        int code = 0;
        if (datafiles::IsLeadByte(*b)) {
            const auto trail = bytes.u8(offset + ++i);
            if (!trail)
                break;
            code = *b * 256 + *trail;
        } else {
            code = datafiles::RecorderCharCode(*b);
        }
        if (code == 0)
            break;
        codes.push_back(uint16_t(code));
    }
    return datafiles::CodesToText(codes);
}

} // namespace

bool EncodeBatchInfo(const BatchInfo& info, QByteArray& bytes)
{
    records::RecordWriter w;
    w(info.HeaderByte1);
    w(info.HeaderByte2);
    w(info.BatchTextCount);
    w.text(info.BatchName);
    w.text(info.LotNumber);
    w.arrayDescriptor(int32_t(info.BatchTexts.size()));
    for (const BatchText& t : info.BatchTexts) {
        w.text(t.Title);
        w.text(t.Content);
    }
    if (!w.ok())
        return false;
    bytes = w.bytes();
    return true;
}

bool DecodeBatchInfo(QByteArrayView bytes, BatchInfo& info)
{
    records::RecordReader r(bytes);
    BatchInfo out;
    r(out.HeaderByte1);
    r(out.HeaderByte2);
    r(out.BatchTextCount);
    out.BatchName = r.text();
    out.LotNumber = r.text();
    const auto count = r.arrayDescriptor(kMinTextPairBytes);
    if (!count || *count != out.BatchTextCount)
        return false;
    out.BatchTexts.resize(size_t(*count));
    for (BatchText& t : out.BatchTexts) {
        t.Title = r.text();
        t.Content = r.text();
    }
    if (!r.ok() || !r.atEnd())
        return false;
    info = std::move(out);
    return true;
}

bool clsBatchInfo::ReadBatchInfo(int64_t lngHeaderOffset, int64_t lngStructureOffset, const ByteReader& byteArray)
{
    // The batch header.
    const int64_t h = lngHeaderOffset;
    m_info.BatchName = DecodeRecorderText(byteArray, h, kNameBytes);
    m_info.LotNumber = DecodeRecorderText(byteArray, h + kNameBytes, kLotBytes);
    m_info.HeaderByte1 = byteArray.u8(h + 25).value_or(0);
    m_info.HeaderByte2 = byteArray.u8(h + 26).value_or(0);
    m_info.BatchTextCount = byteArray.u8(h + 27).value_or(0);

    // The batch texts: every title, then every content.
    m_info.BatchTexts.assign(m_info.BatchTextCount, BatchText{});
    int64_t p = lngStructureOffset;
    for (BatchText& t : m_info.BatchTexts) {
        t.Title = DecodeRecorderText(byteArray, p, kTextBytes);
        p += kTextBytes;
    }
    for (BatchText& t : m_info.BatchTexts) {
        t.Content = DecodeRecorderText(byteArray, p, kTextBytes);
        p += kTextBytes;
    }
    return HasBatchInfo();
}

const BatchText& clsBatchInfo::text(int32_t index) const
{
    if (index < 0 || index >= int32_t(m_info.BatchTexts.size()))
        vb::raise(9);
    return m_info.BatchTexts[size_t(index)];
}

QString clsBatchInfo::GetBatchTextTitle(int32_t Index) const
{
    return text(Index).Title;
}

QString clsBatchInfo::GetBatchTextContext(int32_t Index) const
{
    return text(Index).Content;
}

bool clsBatchInfo::Save(const platform::zip::MemberSink& out) const
{
    if (!HasBatchInfo())
        return true;
    QByteArray bytes;
    return EncodeBatchInfo(m_info, bytes) && out(kBatchInfoFile, MemberBytes(bytes));
}

bool clsBatchInfo::Load()
{
    const QString path = gPath[2] + kBatchInfoFile;
    if (!gLib().FileExists(path)) {
        Clear();
        return true;
    }
    const std::optional<QByteArray> bytes = records::readFileBytes(path, kMostFileBytes);
    return bytes && DecodeBatchInfo(*bytes, m_info);
}
