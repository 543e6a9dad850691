#include "datafiles/YqLayoutFile.h"

#include "datafiles/Sec2000.h"
#include "datafiles/WindowTables.h"

#include <cmath>

namespace datafiles {

namespace {

// An unsigned 32-bit header field that fits a signed 32-bit value.
std::optional<int64_t> fitting(std::optional<uint32_t> v)
{
    if (!v || *v > uint32_t(INT32_MAX))
        return std::nullopt;
    return int64_t(*v);
}

} // namespace

float MsbinToSingle(uint32_t bits)
{
    // Exponent byte 0 is zero; else 1.m x 2^(exponent - 129), the sign above the mantissa.
    const int exponent = int(bits >> 24);
    if (exponent == 0)
        return 0.0f;
    const double mantissa = 1.0 + double(bits & 0x7FFFFF) / double(1 << 23);
    const double value = std::ldexp(mantissa, exponent - 129);
    return float((bits & 0x800000) ? -value : value);
}

int16_t YqStampMsec(const ByteReader& bytes, int64_t firstRecord, int64_t recordSize, int32_t intervalMs)
{
    if (intervalMs >= 1000)
        return 0;
    const auto stamp = bytes.u32le(firstRecord);
    constexpr int lookAhead = 15;
    int k = 0;
    while (stamp && k < lookAhead && bytes.u32le(firstRecord + recordSize * (k + 1)) == stamp)
        ++k;
    return int16_t(std::max<int64_t>(0, 1000 - int64_t(k + 1) * intervalMs));
}

int16_t YqStartMsec(const ByteReader& bytes, int64_t firstRecord, int32_t intervalMs)
{
    const auto at37 = bytes.u32be(37);
    if (at37 && *at37 <= 999)
        return int16_t(*at37);
    return YqStampMsec(bytes, firstRecord, int64_t(bytes.u32be(16).value_or(0)) + 4, intervalMs);
}

std::optional<FamilyHeader> ReadYqHeader(const HeaderFields& file)
{
    const ByteReader& b = file.mFileBytes;
    FamilyHeader h;
    h.kind = HeaderKindYQ;
    // A file cut before its layout version is damaged, not a file without channels.
    if (!b.u16be(2226))
        return std::nullopt;
    const int version = file.ReadUInt16BigEndian(2226);
    const int64_t channelBytes = file.ReadUInt32BigEndian(16);
    h.channelCount = version >= 3 ? file.ReadUInt32BigEndian(8) : vb::CLng(double(channelBytes) / 4.0);
    if (h.channelCount == 0)
        return h;
    if (h.channelCount > kChannelEntries)
        return std::nullopt;

    const auto first = YqFirstRecordOffset(b);
    const auto dataType = fitting(b.u32be(12));
    const auto interval = fitting(b.u32be(40));
    const auto tablePosition = fitting(b.u32be(4));
    if (!first || !dataType || !interval || !tablePosition || *interval > INT32_MAX / 100)
        return std::nullopt;
    try {
        h.start = file.ReadHeaderStartTime();
    } catch (const vb::Error&) {
        return std::nullopt;
    }
    h.dataOffset = *first;
    h.dataType = int32_t(*dataType);
    h.floatSamples = h.dataType == 2;
    h.intervalMs = int32_t(*interval * 100);
    h.startMsec = YqStartMsec(b, h.dataOffset, h.intervalMs);

    // The entry size of the decimals: 52 below version 3, else the table's own entry size, or for
    // tables of a form above 3 the table size less 16 over its entry count.
    int64_t entry = 52;
    if (version >= 3) {
        if (file.ReadUInt16BigEndian(*tablePosition + 2) <= 3) {
            entry = file.ReadUInt16BigEndian(*tablePosition + 14);
        } else {
            const int entries = file.ReadUInt16BigEndian(2252);
            if (entries == 0)
                return std::nullopt;
            entry = vb::CLng(double(file.ReadUInt16BigEndian(2240) - 16) / entries);
        }
    }
    const int width = h.floatSamples ? 6 : 4;
    const int per = h.dataType == 4 ? 2 : 1;
    for (int32_t c = 1; c <= h.channelCount * per; ++c) {
        FamilyColumn col;
        col.value = 4 + width * int64_t(c - 1);
        col.status = col.value + width - 2;
        const int32_t channel = (c - 1) / per + 1;
        col.decimals = file.ReadUInt16BigEndian(*tablePosition + 16 + entry * (int64_t(channel) - 1) + 30);
        h.columns.push_back(col);
    }
    h.recordSize = 4 + width * int64_t(h.columnCount());
    // Version 3 and above give the sample count; the others have as many records as fit.
    const int64_t declared = version >= 3 ? file.ReadUInt32BigEndian(20)
                                          : WholeRecords(b.end(), h.dataOffset, channelBytes + 4);
    h.sampleCount = WholeRecords(b.end(), h.dataOffset, h.recordSize, declared);
    return h;
}

} // namespace datafiles
