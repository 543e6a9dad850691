#include "platform/memory/PageMapping.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>

namespace platform::pages {

size_t rounded(size_t bytes)
{
    static const size_t page = size_t(sysconf(_SC_PAGESIZE));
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

void unmap(void* p, size_t bytes) noexcept
{
    munmap(p, bytes);
}

} // namespace platform::pages
