#include "trendwindow/graph/AlarmMatrix.h"

#include "datafiles/clsStorage.h"
#include "platform/parallel/ParallelFor.h"

#include <algorithm>
#include <cstring>
#include <new>

bool AlarmMatrix::Allocate(int32_t channels, int32_t points) noexcept
{
    Clear();
    if (channels < 0 || points < 0)
        return false;
    try {
        m_cells.resize(size_t(channels) * size_t(points) * sizeof(uint16_t));
        m_alarmed.assign(size_t(channels), 0);
    } catch (const std::bad_alloc&) {
        Clear();
        return false;
    }
    m_channels = channels;
    m_points = points;
    return true;
}

void AlarmMatrix::Clear() noexcept
{
    m_channels = 0;
    m_points = 0;
    m_cells.resize(0);
    std::vector<char>().swap(m_alarmed);
}

void AlarmMatrix::Set(int32_t s, int32_t p, int k, int digit)
{
    if (s < 1 || s > m_channels || p < 1 || p > m_points || k < 1 || k > kLevels)
        return;
    uint16_t& cell = cells()[size_t(s - 1) * size_t(m_points) + size_t(p - 1)];
    const int shift = 4 * (k - 1);
    cell = uint16_t((cell & ~(0xF << shift)) | ((digit & 0xF) << shift));
    if (cell != 0)
        m_alarmed[size_t(s - 1)] = 1;
}

namespace {

// The digits of an alarm cell's levels, four bits each: cells hold their text left-aligned; blanks
// inside it are levels without an alarm, characters that are no digits give 0.
uint16_t packedLevels(const char* cell)
{
    uint16_t packed = 0;
    int length = 8;
    while (length > 0 && (cell[length - 1] == ' ' || cell[length - 1] == 0))
        --length;
    int first = 0;
    while (first < length && cell[first] == ' ')
        ++first;
    for (int k = 0; k < AlarmMatrix::kLevels && first + k < length; ++k) {
        const char c = cell[first + k];
        if (c >= '0' && c <= '9')
            packed = uint16_t(packed | ((c - '0') << (4 * k)));
    }
    return packed;
}

} // namespace

void AlarmMatrix::FillChannel(int32_t s, const clsStorage& table, int32_t sourceChannel)
{
    if (s < 1 || s > m_channels || sourceChannel < 1)
        return;
    uint16_t* row = cells() + size_t(s - 1) * size_t(m_points);
    const int32_t rows = std::min(m_points, table.DataRowCnt());
    const int32_t col = 2 * sourceChannel - 1;
    static constexpr char kNoAlarm[8] = {'0', '0', '0', '0', ' ', ' ', ' ', ' '};
    // Rows the loader left to a common cell without alarms (or unset) are not visited.
    const clsStorage::Cell* common = table.CommonCell(col);
    const bool skipUnwritten = !common || packedLevels(common->data()) == 0;
    for (int32_t p = 1; p <= rows; ++p) {
        if (skipUnwritten && (p = table.NextOwnRow(col, p)) > rows)
            break;
        const char* cell = table.CellBytes(col, p);
        if (!cell)
            break;
        // The common cell first: no alarm on any level.
        if (std::memcmp(cell, kNoAlarm, sizeof kNoAlarm) == 0)
            continue;
        const uint16_t packed = packedLevels(cell);
        // Written only where it is not zero, so that a channel without alarms touches no memory.
        if (packed != 0) {
            row[p - 1] = packed;
            m_alarmed[size_t(s - 1)] = 1;
        }
    }
}

void AlarmMatrix::FillChannels(int32_t channels, const clsStorage& table)
{
    platform::parallelFor(std::min(channels, m_channels), [&](int i) { FillChannel(i + 1, table, i + 1); });
}
