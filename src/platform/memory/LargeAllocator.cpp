#include "platform/memory/LargeAllocator.h"

#include <sys/mman.h>
#include <unistd.h>

namespace platform::detail {

namespace {

constexpr size_t kHugePage = size_t(2) << 20;

// Whole pages only: rounding up to whole huge pages would hold up to 2 MiB more than asked. The
// system places a large mapping on a huge-page boundary; its tail takes normal pages.
size_t pageRounded(size_t bytes)
{
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

} // namespace

void* allocateLarge(size_t bytes)
{
    if (bytes < kHugePage)
        return ::operator new(bytes);
    const size_t mapped = pageRounded(bytes);
    void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    madvise(p, mapped, MADV_HUGEPAGE); // only a request: without it, normal pages
    return p;
}

void freeLarge(void* p, size_t bytes) noexcept
{
    if (!p)
        return;
    if (bytes < kHugePage)
        ::operator delete(p);
    else
        munmap(p, pageRounded(bytes));
}

} // namespace platform::detail
