#pragma once
// Anonymous memory mappings for the large buffers: whole pages that read as zero until written
// and go back to the system when unmapped, with huge pages asked for where the system has them.

#include <cstddef>

namespace platform::pages {

inline constexpr size_t kHugePage = size_t(2) * 1024 * 1024;

// The bytes rounded up to whole pages of the system.
size_t rounded(size_t bytes);
// A new mapping of `bytes` (whole pages); throws std::bad_alloc when the system refuses it.
void* map(size_t bytes);
// Asks for huge pages behind a mapping of at least one huge page (only a request: without it,
// normal pages).
void adviseHuge(void* p, size_t bytes);
// Asks for normal pages behind the whole pages of p..p+bytes-1 (of a mapping of at least one huge
// page): for an array written a part here and there, whose untouched parts should take no memory.
void adviseNormal(void* p, size_t bytes);
void unmap(void* p, size_t bytes) noexcept;
// The bytes of the whole pages overlapping p..p+bytes-1 that the process has in memory, as the
// system reports them (a page counts once it was written or read: a read of an untouched page
// maps it too); 0 when the system cannot tell.
size_t residentBytes(const void* p, size_t bytes);

} // namespace platform::pages
