/*
 * Wraps mmap, madvise, munmap and mincore for anonymous memory. A caller rounds its size with
 * rounded(), passes the result to map(), may then advise on the page size, and must hand the same
 * address and size back to unmap(), since nothing here remembers a mapping. The results of the
 * advice calls are ignored, so a refused request is no error.
 */
#include "platform/memory/PageMapping.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>
#include <vector>

namespace platform::pages {

size_t rounded(size_t bytes)
{
    static const size_t page = size_t(sysconf(_SC_PAGESIZE));
    // With pages of 4096 bytes, 1 gives 4096, 4096 stays as it is and 4097 gives 8192; 0 stays 0.
    return (bytes + page - 1) / page * page;
}

void* map(size_t bytes)
{
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    return p;
}

void adviseHuge(void* p, size_t bytes)
{
    if (bytes >= kHugePage)
        madvise(p, bytes, MADV_HUGEPAGE);
}

void adviseNormal(void* p, size_t bytes)
{
    // Whole pages within the bytes only: the mapping's own, never a neighbour's.
    const size_t page = rounded(1);
    const auto first = (reinterpret_cast<uintptr_t>(p) + page - 1) / page * page;
    const auto last = (reinterpret_cast<uintptr_t>(p) + bytes) / page * page;
    if (last > first && last - first >= kHugePage)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_NOHUGEPAGE);
}

void unmap(void* p, size_t bytes) noexcept
{
    munmap(p, bytes);
}

size_t residentBytes(const void* p, size_t bytes)
{
    if (!p || bytes == 0)
        return 0;
    static const size_t page = size_t(sysconf(_SC_PAGESIZE));
    // mincore wants a page-aligned start, so the range grows down to the page holding p.
    const uintptr_t first = reinterpret_cast<uintptr_t>(p) / page * page;
    const uintptr_t end = reinterpret_cast<uintptr_t>(p) + bytes;
    const size_t count = (end - first + page - 1) / page;
    std::vector<unsigned char> resident(count);
    if (mincore(reinterpret_cast<void*>(first), count * page, resident.data()) != 0)
        return 0;
    size_t pages = 0;
    // Only the lowest bit of each byte tells whether the page is resident.
    for (const unsigned char r : resident)
        pages += r & 1;
    return pages * page;
}

} // namespace platform::pages
