#pragma once
// The circular display form of a trend window cuts its data into pages of 360 points: page p
// (from 1) holds data points (p - 1) * 360 + 1 .. p * 360, point k of the page is drawn at
// X = k - 1. While the window shows the circular form it keeps its own copy of the data here.

#include "platform/memory/LargeAllocator.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr int32_t kCirclePagePoints = 360;

// Pages of n data points: n div 360, plus one for a part page; 0 for no data.
int32_t CirclePageCount(int64_t n);
inline void CirclePageCount(int64_t n, int32_t& pages) { pages = CirclePageCount(n); }

// Values by channel c (1..channels), page p (1..pages) and point k (1..360). Points past the end
// of the data hold holes (1.0E308).
class CirclePageArray {
public:
    // False (and the array left empty) when the size cannot be had. The values are zeros.
    bool create(int32_t channels, int32_t pages);
    // Takes the continuous data of the channels over as their pages without copying it: channel
    // c is values[c - 1], of which the first `count` points are kept and the rest of the last
    // page are holes. False, with `values` as they were, when the room for whole pages cannot be
    // had; true and `values` emptied otherwise.
    bool adopt(std::vector<platform::LargeVector<double>>& values, int64_t count);
    // Gives channel c's pages back as `count` continuous points (holes past its end) without
    // copying them; the channel is left without values. Empty outside the array.
    platform::LargeVector<double> release(int32_t c, int64_t count);
    void clear();
    bool empty() const { return m_values.empty(); }
    int32_t channels() const { return m_channels; }
    int32_t pages() const { return m_pages; }
    // Reads outside the array give a hole; writes outside it are ignored.
    double at(int32_t c, int32_t p, int32_t k) const;
    void set(int32_t c, int32_t p, int32_t k, double value);
    // The 360 values of one channel's page; null outside the array.
    const double* page(int32_t c, int32_t p) const;

private:
    bool inside(int32_t c, int32_t p, int32_t k) const
    {
        return c >= 1 && c <= m_channels && p >= 1 && p <= m_pages && k >= 1 && k <= kCirclePagePoints &&
               offset(p, k) < m_values[size_t(c - 1)].size();
    }
    static size_t offset(int32_t p, int32_t k) { return size_t(p - 1) * kCirclePagePoints + size_t(k - 1); }
    int32_t m_channels = 0;
    int32_t m_pages = 0;
    std::vector<platform::LargeVector<double>> m_values; // by channel: its pages one after the other
};
