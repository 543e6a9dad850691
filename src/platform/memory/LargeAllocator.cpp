#include "platform/memory/LargeAllocator.h"

#include "platform/memory/PageMapping.h"

namespace platform::detail {

// Arrays of at least a huge page are mapped in whole pages only: rounding up to whole huge pages
// would hold up to 2 MiB more than asked. The system places a large mapping on a huge-page
// boundary; its tail takes normal pages.
void* allocateLarge(size_t bytes)
{
    if (bytes < pages::kHugePage)
        return ::operator new(bytes);
    const size_t mapped = pages::rounded(bytes);
    void* p = pages::map(mapped);
    pages::adviseHuge(p, mapped);
    return p;
}

void freeLarge(void* p, size_t bytes) noexcept
{
    if (!p)
        return;
    if (bytes < pages::kHugePage)
        ::operator delete(p);
    else
        pages::unmap(p, pages::rounded(bytes));
}

} // namespace platform::detail
