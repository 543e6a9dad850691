#pragma once
// Memory for the large blocks of a data load (data-table columns, a file read whole). A block of
// 2 MB or more is mapped on its own from a 2 MB boundary, backed with transparent huge pages where
// the kernel has them (the last part short of 2 MB in small pages), and made present in one call: a 58 MB table then costs a few
// dozen page faults instead of some fifteen thousand, which was most of the time a large load
// spent. Smaller blocks come from the ordinary heap.

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace datafiles {

constexpr std::size_t kLargeBlockUnit = std::size_t(2) << 20;

// Allocates `bytes` of zeroed memory (huge pages from kLargeBlockUnit on); std::bad_alloc when
// there is no memory.
void* AllocateLargeBlock(std::size_t bytes);
// Releases a block of AllocateLargeBlock with the same byte count.
void FreeLargeBlock(void* block, std::size_t bytes) noexcept;

// Allocator of standard containers of plain bytes on large blocks. Its memory comes zeroed, so an
// element made without a value (resize) is left as that zero instead of being written a second
// time. That holds only for a container that never grows into storage it used before: one that
// keeps its capacity equal to its size (reserve exactly, shrink_to_fit after shrinking).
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
    void construct(U*) noexcept
    {
        static_assert(std::is_trivially_default_constructible_v<U>, "zeroed memory stands for plain values only");
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U>
    bool operator==(const LargeBlockAllocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace datafiles
