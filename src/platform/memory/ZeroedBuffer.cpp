/*
 * Keeps a byte buffer either in a calloc block or in an anonymous mapping, with m_mapped saying
 * which, and switches between the two in resize() as the size crosses kMappedFrom. The bytes
 * between m_size and m_capacity are kept zero, so growing within the capacity needs no clearing.
 * discard() gives pages of a mapping back without changing the size, and release() returns the
 * object to its empty state, keeping only m_huge.
 */
#include "platform/memory/ZeroedBuffer.h"

#include "platform/memory/PageMapping.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace platform {

using pages::kHugePage;

ZeroedBuffer::ZeroedBuffer(ZeroedBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0)), m_mapped(std::exchange(other.m_mapped, false)),
      m_huge(other.m_huge)
{
}

ZeroedBuffer& ZeroedBuffer::operator=(ZeroedBuffer&& other) noexcept
{
    // Without this test a self-move would free the memory and then take over the nulls left
    // behind.
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_mapped = std::exchange(other.m_mapped, false);
        m_huge = other.m_huge;
    }
    return *this;
}

void ZeroedBuffer::release()
{
    // The whole capacity is unmapped, not just m_size bytes. An empty buffer ends in
    // free(nullptr), which does nothing, so releasing twice is harmless.
    if (m_mapped)
        pages::unmap(m_data, m_capacity);
    else
        std::free(m_data);
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
    m_mapped = false;
}

std::pair<size_t, size_t> ZeroedBuffer::discarded(size_t from, size_t to) const
{
    if (!m_mapped)
        return {0, 0};
    static const size_t page = pages::rounded(1);
    // The end rounds down and the start up, so a page shared with bytes outside the range stays.
    // With pages of 4096 bytes, 5000..13000 in a larger buffer gives 8192..12288.
    to = std::min(to, m_size) / page * page;
    from = (from + page - 1) / page * page;
    return from < to ? std::pair(from, to) : std::pair<size_t, size_t>(0, 0);
}

void ZeroedBuffer::discard(size_t from, size_t to)
{
    const auto [first, end] = discarded(from, to);
    if (first < end)
        madvise(m_data + first, end - first, MADV_DONTNEED);
}

size_t ZeroedBuffer::residentBytes() const
{
    return pages::residentBytes(m_data, m_size);
}

void ZeroedBuffer::resize(size_t bytes)
{
    if (bytes == m_size)
        return;
    if (bytes == 0) {
        release();
        return;
    }
    const size_t kept = std::min(bytes, m_size);
    // With m_huge, 3 MiB take a capacity of 4 MiB; without it, 300000 bytes take 303104 (74 pages
    // of 4096).
    if (bytes >= kMappedFrom) {
        // Whole huge pages: the system places such a mapping on a huge-page boundary.
        const size_t capacity = m_huge && bytes >= kHugePage ? (bytes + kHugePage - 1) / kHugePage * kHugePage
                                                             : pages::rounded(bytes);
        if (m_mapped) {
            // mremap may move the mapping, so pointers taken from data() before a resize must not
            // be used after it.
            if (capacity != m_capacity) {
                // Pages added at the end of an anonymous mapping are zero pages.
                void* p = mremap(m_data, m_capacity, capacity, MREMAP_MAYMOVE);
                if (p == MAP_FAILED)
                    throw std::bad_alloc();
                m_data = static_cast<char*>(p);
                m_capacity = capacity;
            }
        } else {
            void* p = pages::map(capacity);
            // Zero bytes at the end need no copy: the new pages read as zero untouched.
            size_t used = kept;
            // The scan stays short, as a heap block is smaller than kMappedFrom; for an empty
            // buffer kept is 0 and the null m_data is not read.
            while (used > 0 && m_data[used - 1] == 0)
                --used;
            if (used > 0)
                std::memcpy(p, m_data, used);
            std::free(m_data);
            m_data = static_cast<char*>(p);
            m_capacity = capacity;
            m_mapped = true;
        }
        if (m_huge)
            pages::adviseHuge(m_data, m_capacity);
    } else {
        // The new block is had before the old one goes, so a failure leaves the buffer as it was.
        // release() then sets m_size to 0, which skips the clearing below.
        char* p = static_cast<char*>(std::calloc(bytes, 1));
        if (!p)
            throw std::bad_alloc();
        if (kept > 0)
            std::memcpy(p, m_data, kept);
        release();
        m_data = p;
        m_capacity = bytes;
    }
    // Bytes dropped by a shrink that stay inside the capacity are cleared, so that growing again
    // shows zeros.
    if (bytes < m_size)
        std::memset(m_data + bytes, 0, std::min(m_size, m_capacity) - bytes);
    m_size = bytes;
}

} // namespace platform
