#include "datafiles/ZpSeriesFile.h"

#include "datafiles/ChannelSetup.h"
#include "datafiles/QvSeriesFile.h"
#include "datafiles/RecorderText.h"
#include "foundation/Language.h"

#include <algorithm>

namespace datafiles {

std::optional<FamilyHeader> ReadZpHeader(HeaderFields& file, HeaderKind kind, std::optional<int32_t> dataTypeBefore)
{
    const ByteReader& b = file.mFileBytes;
    FamilyHeader h;
    h.kind = kind;
    // A file cut inside its header (before the first sample) is damaged, not one without channels.
    if (b.end() < (kind == HeaderKindZP6 ? 4000 : 4360))
        return std::nullopt;
    h.channelCount = file.ReadHeaderTextField(58);
    if (h.channelCount == 0)
        return h;
    // "0": one value per channel, "1": minimum and maximum per channel. Any other width keeps the
    // records of the file before (a first file: one value per channel).
    const auto width = b.u8(48);
    const bool pairs = width == '1' || (width != '0' && dataTypeBefore == 4);
    h.dataType = pairs ? 4 : 0;
    h.dataOffset = kind == HeaderKindZP6 ? 4000 : 4360;
    try {
        h.start = file.HeaderDateTimeText();
        for (int32_t i = 1; i <= h.channelCount; ++i) {
            const bool exponent = ZpChannelRecordOf(file, int16_t(kind), i).exponentForm();
            for (int k = 0; k < (pairs ? 2 : 1); ++k) {
                FamilyColumn col;
                col.value = 2 * int64_t(h.columns.size());
                col.exponent = exponent;
                h.columns.push_back(col);
            }
        }
    } catch (const vb::Error&) {
        return std::nullopt;
    }
    h.intervalMs = file.ReadNumberText5(42);
    if (h.intervalMs > INT32_MAX / 100)
        return std::nullopt;
    h.intervalMs *= 100;
    h.recordSize = 2 * int64_t(h.columnCount());
    h.sampleCount = WholeRecords(b.end(), h.dataOffset, h.recordSize);
    return h;
}

namespace {

constexpr int64_t kMessageRecord = 44;

// The date-time of the 12 digits at the start of a message record: two-digit year (00..29 are
// 2000..2029, 30..99 1930..1999), month, day, hour, minute, second.
std::optional<vb::Date> messageTime(const ByteReader& record, int64_t pos)
{
    std::array<int16_t, 31> n{};
    if (CountNumericPairs(record, pos, &n) < 6)
        return std::nullopt;
    const int year = n[1];
    if (year < 0 || year > 99 || n[4] < 0 || n[4] > 23 || n[5] < 0 || n[5] > 59 || n[6] < 0 || n[6] > 59)
        return std::nullopt;
    try {
        const vb::Date day = vb::DateSerial(year < 30 ? 2000 + year : 1900 + year, n[2], n[3]);
        return vb::Date(day.serial + vb::TimeSerial(n[4], n[5], n[6]).serial);
    } catch (const vb::Error&) {
        return std::nullopt;
    }
}

} // namespace

int ZpMessagesToTable(const QByteArray& fileBytes, TextTable& table, int usedRows)
{
    const int64_t records = WholeRecords(std::min<int64_t>(fileBytes.size(), kZpMessageFileBytes), 4, kMessageRecord);
    for (int64_t k = 0; k < records; ++k) {
        const int64_t p = 4 + k * kMessageRecord;
        const QByteArray bytes = fileBytes.mid(qsizetype(p), qsizetype(kMessageRecord));
        if (vb::Trim(QString::fromLatin1(bytes)).isEmpty())
            continue;
        const auto time = messageTime(ByteReader(bytes, p), p);
        if (!time)
            continue;
        const int row = ++usedRows;
        if (row > table.rowCount())
            table.setRowCount(row);
        table.setCell(row, 1, vb::StoredDateText(*time));
        table.setCell(row, 2, QStringLiteral("0"));
        table.setCell(row, 3, vb::Trim(AnsiBytesToText(bytes.mid(12, 30))));
        table.setCell(row, 4, QStringLiteral("7"));
    }
    return usedRows;
}

} // namespace datafiles
