#include "datafiles/DnSeriesFile.h"

#include "datafiles/ChannelSetup.h"
#include "datafiles/Sec2000.h"
#include "datafiles/WindowTables.h"

namespace datafiles {

std::optional<FamilyHeader> ReadDnHeader(const HeaderFields& file)
{
    const ByteReader& b = file.mFileBytes;
    FamilyHeader h;
    h.kind = HeaderKindDN;
    // A file cut inside its header is damaged, not a file without channels.
    if (b.end() < kDnFirstRecord)
        return std::nullopt;
    DnChannelMapSet(file);
    for (int g = 1; g <= 5; ++g)
        h.channelCount += gDnHeader.GroupChannelCount[size_t(g)];
    if (h.channelCount == 0)
        return h;

    const auto lengthLess8 = b.u16be(30);
    const auto interval = b.u32be(32);
    const auto start = b.u32be(kDnFirstRecord + 4);
    if (!lengthLess8 || !interval || !start || *interval > uint32_t(INT32_MAX))
        return std::nullopt;
    h.dataOffset = kDnFirstRecord;
    h.recordSize = int64_t(*lengthLess8) + 8;
    h.intervalMs = int32_t(*interval);
    h.start = Sec2000ToDate(int64_t(*start));

    // Per group: the values of its recorded channels, then one alarm word per monitored level.
    int64_t at = 8;
    int32_t listed = 0;
    for (int g = 1; g <= 5; ++g) {
        const int n = gDnHeader.GroupChannelCount[size_t(g)];
        const int64_t words = at + 2 * int64_t(n);
        for (int k = 1; k <= n; ++k) {
            ++listed;
            FamilyColumn col;
            col.value = at + 2 * int64_t(k - 1);
            col.decimals = gDnHeader.Decimals[size_t(listed)];
            col.alarmBit = gDnHeader.ChannelNo[size_t(listed)] - 12 * (g - 1) - 1;
            int x = 0;
            for (int level = 1; level <= 4; ++level)
                if (gDnHeader.GroupFlag[size_t(g)][size_t(level)])
                    col.alarmWords[size_t(level - 1)] = words + 2 * int64_t(x++);
            h.columns.push_back(col);
        }
        at = words + 2 * int64_t(gDnHeader.GroupFlagCount[size_t(g)]);
    }
    // A record too short for its own values and alarm words is not a DN record.
    if (h.recordSize < at)
        return std::nullopt;
    h.sampleCount = WholeRecords(b.end(), h.dataOffset, h.recordSize);
    return h;
}

} // namespace datafiles
