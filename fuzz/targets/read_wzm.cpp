// WZM record files decoded into a data table without a trend window: the input's parts
// (fuzz::splitParts) as the files of one set, each read as the record loader reads it (layout,
// first stamp, interval, decimals, channels and scales, then the records at their place in time).
#include "FuzzSupport.h"

#include "datafiles/TrendSlot.h"
#include "datafiles/WindowTables.h"
#include "datafiles/WzmRecordFile.h"
#include "datafiles/clsStorage.h"
#include "trendwindow/BinaryLoader.h"
#include "trendwindow/TimeConversions.h"

#include <algorithm>

using namespace datafiles;

namespace {

bool decodeRecords(const QByteArray& bytes, bool firstFile, clsStorage& table)
{
    const int16_t slot = fuzz::kSlot;
    TrendSlot& s = Slot(slot);
    const HeaderFields file(bytes);
    const auto layout = ReadWzmLayout(file);
    const auto start = layout ? RecordTimeStampText(file, *layout, 1) : std::nullopt;
    if (!start)
        return false;
    if (firstFile) {
        const auto interval = WzmRecordInterval(file, *layout);
        if (!interval)
            return false;
        table.Action(28);
        s.gStartTime = *start;
        s.gStartMsec = 0;
        s.gInterval = *interval;
        fuzz::resetChannelTables();
    }
    const auto decimals = WzmChannelDecimals(file, *layout);
    if (!decimals)
        return false;
    try {
        ReadRecordChannels(file, *layout, slot, [](int i) { return int32_t(i); });
        ReadRecordScaleValues(file, *layout, *decimals, slot);
    } catch (const vb::Error&) {
        return false;
    }
    const int32_t first = TimeToIndexOf(s.gStartTime, s.gStartMsec, s.gInterval, *start, 0);
    if (first < 0)
        return false;
    const int64_t rows = std::max<int64_t>(table.MaxRows(), int64_t(first) + layout->recordCount);
    const int64_t channels = std::max<int64_t>(table.MaxCols() / 2, layout->readChannels());
    if (rows >= MaximumWindowPoints())
        return false;
    table.setMaxRows(int32_t(rows));
    table.setMaxCols(int32_t(2 * channels));
    return WzmRecordsToTable(file, *layout, *decimals, s.gInterval, table, first, [](int32_t) { return false; }) ==
           WzmRecordsEnd::Done;
}

} // namespace

FUZZ_TARGET(read_wzm)
{
    static const bool limited = (fuzz::limitWindowPoints(2048), true);
    (void)limited;
    const std::vector<QByteArray> parts = fuzz::splitParts(fuzz::inputBytes(data, size));
    clsStorage table;
    for (size_t i = 0; i < parts.size() && i < 4; ++i)
        if (!decodeRecords(parts[i], i == 0, table))
            break;
    fuzz::resetSlot();
    return 0;
}
