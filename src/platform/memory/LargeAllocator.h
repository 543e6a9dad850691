#pragma once
// An allocator for large arrays of plain numbers (a column of a 3,600,000-point table, the values
// of a chart series). Arrays of at least 2 MiB are anonymous mappings backed by huge pages where
// the system has them, so that writing one takes a page fault per 2 MiB instead of one per 4 KiB,
// and go back to the system when freed. Elements are default-initialised: resize() of an array of
// doubles leaves the new ones unset, for code that writes every element anyway (give a value to
// resize() where zeros are wanted).

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace platform {

namespace detail {
void* allocateLarge(size_t bytes);
void freeLarge(void* p, size_t bytes) noexcept;
} // namespace detail

template <typename T>
class LargeAllocator {
public:
    using value_type = T;

    LargeAllocator() noexcept = default;
    template <typename U>
    LargeAllocator(const LargeAllocator<U>&) noexcept
    {
    }

    T* allocate(size_t n)
    {
        if (n > size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(detail::allocateLarge(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept { detail::freeLarge(p, n * sizeof(T)); }

    template <typename U>
    void construct(U* p) noexcept(noexcept(::new(static_cast<void*>(p)) U))
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <typename U>
    bool operator==(const LargeAllocator<U>&) const noexcept
    {
        return true;
    }
};

template <typename T>
using LargeVector = std::vector<T, LargeAllocator<T>>;

} // namespace platform
