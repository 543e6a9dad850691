#pragma once
// Memory for the large blocks of a data load (data-table columns, a file read whole). A block of
// 2 MB or more is mapped on its own from a 2 MB boundary, backed with transparent huge pages where
// the kernel has them (the last part short of 2 MB in small pages), and made present in one call: a 58 MB table then costs a few
// dozen page faults instead of some fifteen thousand, which was most of the time a large load
// spent. Smaller blocks come from the ordinary heap.

#include <cstddef>
#include <new>

namespace datafiles {

constexpr std::size_t kLargeBlockUnit = std::size_t(2) << 20;

// Allocates `bytes` (huge pages from kLargeBlockUnit on); std::bad_alloc when there is no memory.
void* AllocateLargeBlock(std::size_t bytes);
// Releases a block of AllocateLargeBlock with the same byte count.
void FreeLargeBlock(void* block, std::size_t bytes) noexcept;

// Allocator of standard containers on large blocks.
template <class T>
struct LargeBlockAllocator {
    using value_type = T;
    LargeBlockAllocator() = default;
    template <class U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T*>(AllocateLargeBlock(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { FreeLargeBlock(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const LargeBlockAllocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace datafiles
