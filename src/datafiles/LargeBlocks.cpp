#include "datafiles/LargeBlocks.h"

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>

namespace datafiles {

namespace {

constexpr std::size_t kPageBytes = 4096;

// The mapped length of a large block: whole small pages.
std::size_t mappedLength(std::size_t bytes)
{
    return (bytes + kPageBytes - 1) / kPageBytes * kPageBytes;
}

} // namespace

void* AllocateLargeBlock(std::size_t bytes)
{
    if (bytes < kLargeBlockUnit) {
        void* block = std::calloc(bytes == 0 ? 1 : bytes, 1);
        if (!block)
            throw std::bad_alloc();
        return block;
    }
    if (bytes > std::size_t(-1) - 2 * kLargeBlockUnit)
        throw std::bad_alloc();
    // Map one unit more than needed and give back what lies before the first 2 MB boundary and
    // after the block, so that the block starts on a boundary and takes no more than its pages.
    const std::size_t length = mappedLength(bytes);
    void* raw = ::mmap(nullptr, length + kLargeBlockUnit, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto first = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (first + kLargeBlockUnit - 1) / kLargeBlockUnit * kLargeBlockUnit;
    const std::size_t head = aligned - first;
    if (head > 0)
        ::munmap(raw, head);
    if (kLargeBlockUnit - head > 0)
        ::munmap(reinterpret_cast<void*>(aligned + length), kLargeBlockUnit - head);
    void* block = reinterpret_cast<void*>(aligned);
    // Advice only: without huge pages, or where pages cannot be had at once, the block works the
    // same and its pages come on first touch.
    ::madvise(block, length, MADV_HUGEPAGE);
    ::madvise(block, length, MADV_POPULATE_WRITE);
    return block;
}

void FreeLargeBlock(void* block, std::size_t bytes) noexcept
{
    if (bytes < kLargeBlockUnit)
        std::free(block);
    else
        ::munmap(block, mappedLength(bytes));
}

} // namespace datafiles
