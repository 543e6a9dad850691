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
void unmap(void* p, size_t bytes) noexcept;

} // namespace platform::pages
