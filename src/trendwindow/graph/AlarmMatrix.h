#pragma once
// The alarm matrix of a trend window: for every channel, sample and alarm level (all 1-based)
// the alarm kind digit of that level (0 none, 1..5 the named kinds, 6..9 shown as "ON"). Built
// from the alarm texts of the data table; four levels of one channel and sample share 16 bits.

#include "platform/memory/ZeroedBuffer.h"

#include <cstdint>
#include <vector>

class clsStorage;

class AlarmMatrix {
public:
    static constexpr int kLevels = 4;

    // Replaces the matrix by channels x points zero entries; false (and an empty matrix) when
    // the counts are negative or the memory cannot be had.
    bool Allocate(int32_t channels, int32_t points) noexcept;
    void Clear() noexcept;

    int32_t Channels() const { return m_channels; }
    int32_t Points() const { return m_points; }
    // The digit of channel s, sample p, level k; 0 outside the matrix.
    int At(int32_t s, int32_t p, int k) const
    {
        if (s < 1 || s > m_channels || p < 1 || p > m_points || k < 1 || k > kLevels)
            return 0;
        return (cells()[size_t(s - 1) * size_t(m_points) + size_t(p - 1)] >> (4 * (k - 1))) & 0xF;
    }
    // True when any level of channel s at sample p holds an alarm.
    bool Any(int32_t s, int32_t p) const
    {
        if (s < 1 || s > m_channels || p < 1 || p > m_points)
            return false;
        return cells()[size_t(s - 1) * size_t(m_points) + size_t(p - 1)] != 0;
    }
    void Set(int32_t s, int32_t p, int k, int digit);
    // False when no entry of channel s was ever given an alarm since Allocate (a quick answer
    // for the many files without alarms).
    bool ChannelMayHaveAlarms(int32_t s) const
    {
        return s >= 1 && s <= m_channels && m_alarmed[size_t(s - 1)] != 0;
    }

    // Fills channel s of a matrix fresh from Allocate (its entries zero) from the alarm column of
    // data-table channel `sourceChannel` (column 2 * sourceChannel - 1), rows 1..Points(): the
    // k-th character of a cell is the digit of level k, characters that are not digits give 0,
    // characters beyond the fourth are not used.
    // Channels of different s may be filled at the same time on different threads.
    void FillChannel(int32_t s, const clsStorage& table, int32_t sourceChannel);
    // Channels 1..channels from data-table channels 1..channels, on several threads.
    void FillChannels(int32_t channels, const clsStorage& table);

private:
    uint16_t* cells() { return reinterpret_cast<uint16_t*>(m_cells.data()); }
    const uint16_t* cells() const { return reinterpret_cast<const uint16_t*>(m_cells.data()); }

    int32_t m_channels = 0;
    int32_t m_points = 0;
    // Zero until written: a file without alarms costs no memory here.
    platform::ZeroedBuffer m_cells;
    std::vector<char> m_alarmed; // per channel: an alarm was written (one byte each, for threads)
};
