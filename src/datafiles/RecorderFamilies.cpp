#include "datafiles/RecorderFamilies.h"

#include "datafiles/DnSeriesFile.h"
#include "datafiles/SampleCodes.h"
#include "datafiles/WindowTables.h"
#include "datafiles/YqLayoutFile.h"
#include "datafiles/ZpSeriesFile.h"
#include "datafiles/clsStorage.h"

#include <algorithm>
#include <unordered_map>

namespace datafiles {

int32_t WholeRecords(int64_t fileLength, int64_t dataOffset, int64_t recordSize, int64_t limit)
{
    if (recordSize <= 0 || dataOffset < 0 || fileLength <= dataOffset || limit <= 0)
        return 0;
    return int32_t(std::min<int64_t>({(fileLength - dataOffset) / recordSize, limit, INT32_MAX}));
}

QString AlarmLevelsText(unsigned bits)
{
    QString text;
    for (int level = 0; level < 4; ++level)
        text += (bits >> level) & 1 ? u'9' : u'0';
    return text;
}

std::optional<FamilyHeader> ReadFamilyHeader(HeaderFields& file, HeaderKind kind)
{
    switch (kind) {
    case HeaderKindDN: return ReadDnHeader(file);
    case HeaderKindYQ: return ReadYqHeader(file);
    case HeaderKindZP6:
    case HeaderKindZP12: return ReadZpHeader(file, kind);
    default: return std::nullopt;
    }
}

namespace {

// The decimals of the columns whose values are 16-bit codes with decimals (DN, YQ): 0..4.
void checkDecimals(const FamilyHeader& header)
{
    if (header.kind == HeaderKindDN || (header.kind == HeaderKindYQ && !header.floatSamples))
        for (const FamilyColumn& col : header.columns)
            CheckIndex(col.decimals, 0, 4);
}

} // namespace

bool FamilyColumnFormsSet(const FamilyHeader& header, int slot, int32_t channelOffset)
{
    checkDecimals(header);
    FileHeader& info = gFileHeader[slot];
    bool anyExponent = false;
    for (int32_t c = 1; c <= header.columnCount(); ++c) {
        const FamilyColumn& col = header.columns[size_t(c - 1)];
        anyExponent = anyExponent || col.exponent;
        const int64_t entry = int64_t(channelOffset) + c;
        if (entry <= kChannelEntries)
            info[entry].FormatKind = int16_t(col.exponent ? 3 : 0);
    }
    return anyExponent;
}

namespace {

using Cell = clsStorage::Cell;

// The cell of each 16-bit code, made the first time the code is met.
class CodeCells {
public:
    template <typename Make>
    const Cell& get(uint16_t code, Make make)
    {
        if (m_cells.empty()) {
            m_cells.resize(size_t(1) << 16);
            m_made.resize(size_t(1) << 16);
        }
        if (!m_made[code]) {
            m_cells[code] = clsStorage::MakeCell(make());
            m_made[code] = true;
        }
        return m_cells[code];
    }

private:
    std::vector<Cell> m_cells;
    std::vector<bool> m_made;
};

} // namespace

void FamilySamplesToTable(const HeaderFields& file, const FamilyHeader& header, int slot, clsStorage& table,
                          int32_t firstRow, int32_t channelOffset, const std::function<void(int32_t)>& progress)
{
    const ByteReader& b = file.mFileBytes;
    if (header.sampleCount <= 0 || !b.contains(header.dataOffset, header.recordSize * header.sampleCount))
        return;
    checkDecimals(header);
    const uint8_t* data = reinterpret_cast<const uint8_t*>(b.bytes().constData());
    const auto be16 = [data](int64_t pos) { return uint16_t(data[pos] << 8 | data[pos + 1]); };
    const auto le16 = [data](int64_t pos) { return uint16_t(data[pos] | data[pos + 1] << 8); };
    const auto le32 = [&](int64_t pos) { return uint32_t(le16(pos)) | uint32_t(le16(pos + 2)) << 16; };

    std::array<Cell, 16> alarmCells;
    for (unsigned bits = 0; bits < 16; ++bits)
        alarmCells[bits] = clsStorage::MakeCell(AlarmLevelsText(bits));
    // Codes with decimals 0..4 (DN, YQ), exponent codes and the scaled codes of each column (ZP).
    std::array<CodeCells, 5> byDecimals;
    CodeCells exponentCells;
    std::vector<CodeCells> byColumn(size_t(header.columnCount()) + 1);

    for (int32_t s = 1; s <= header.sampleCount; ++s) {
        const int64_t record = header.recordAt(s);
        const int32_t row = firstRow + s;
        for (int32_t c = 1; c <= header.columnCount(); ++c) {
            const FamilyColumn& col = header.columns[size_t(c - 1)];
            const int64_t q = record + col.value;
            unsigned alarm = 0;
            Cell floatCell;
            const Cell* value = &floatCell;
            switch (header.kind) {
            case HeaderKindDN: {
                for (int level = 0; level < 4; ++level)
                    if (col.alarmWords[size_t(level)] >= 0)
                        alarm |= ((be16(record + col.alarmWords[size_t(level)]) >> col.alarmBit) & 1u) << level;
                const uint16_t code = be16(q);
                value = &byDecimals[size_t(col.decimals)].get(code, [&] { return ValueCodeToText(int16_t(code), col.decimals); });
                break;
            }
            case HeaderKindYQ:
                alarm = data[record + col.status + 1] & 0x0Fu;
                if (header.floatSamples) {
                    floatCell = clsStorage::MakeCell(SentinelToStatusText(MsbinToSingle(le32(q))));
                } else {
                    const uint16_t code = le16(q);
                    value = &byDecimals[size_t(col.decimals)].get(code, [&] { return ValueCodeToText(int16_t(code), col.decimals); });
                }
                break;
            default: {
                const uint16_t code = le16(q);
                value = col.exponent ? &exponentCells.get(code, [&] { return ValueCodeStatusText(int16_t(code)); })
                                     : &byColumn[size_t(c)].get(code, [&] { return ChannelStatusText(int16_t(code), c, slot); });
                break;
            }
            }
            table.SetCell(2 * (c + channelOffset) - 1, row, alarmCells[alarm]);
            table.SetCell(2 * (c + channelOffset), row, *value);
        }
        if (progress)
            progress(s);
    }
}

} // namespace datafiles
