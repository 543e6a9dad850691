#pragma once
// A resizable byte buffer whose bytes read as zero until written. Large buffers are anonymous
// memory mappings: the system hands them out as zero pages, so a buffer of many megabytes costs
// nothing until its pages are written, needs no zero-filling pass of its own, grows in place
// without copying when it can, and goes back to the system as soon as it is released. Small
// buffers come from the heap.

#include <cstddef>
#include <utility>

namespace platform {

class ZeroedBuffer {
public:
    // HugePages asks the system to back a large mapped buffer with huge pages where it has them:
    // filling such a buffer then takes one page fault per huge page instead of one per page.
    enum Pages { NormalPages, HugePages };

    ZeroedBuffer() = default;
    explicit ZeroedBuffer(Pages pages) : m_huge(pages == HugePages) {}
    explicit ZeroedBuffer(size_t bytes) { resize(bytes); }
    ~ZeroedBuffer() { release(); }
    ZeroedBuffer(ZeroedBuffer&& other) noexcept;
    ZeroedBuffer& operator=(ZeroedBuffer&& other) noexcept;
    ZeroedBuffer(const ZeroedBuffer&) = delete;
    ZeroedBuffer& operator=(const ZeroedBuffer&) = delete;

    char* data() { return m_data; }
    const char* data() const { return m_data; }
    size_t size() const { return m_size; }

    // Keeps the first min(old, new) bytes; bytes added read as zero. Throws std::bad_alloc when
    // the memory cannot be had (the buffer is then unchanged).
    void resize(size_t bytes);

    // The whole pages within bytes from..to-1 of a mapped buffer give their memory back and read
    // as zero again (for bytes that are read no more); a heap buffer keeps its bytes.
    void discard(size_t from, size_t to);
    // The bytes discard(from, to) gives back: those of the whole pages within from..to-1 of a
    // mapped buffer, as [first, second); an empty range (first == second) where it gives none.
    std::pair<size_t, size_t> discarded(size_t from, size_t to) const;

    // The bytes of its pages the process has in memory (see pages::residentBytes).
    size_t residentBytes() const;

    // Buffers of at least this many bytes are mapped.
    static constexpr size_t kMappedFrom = size_t(256) * 1024;

private:
    void release();

    char* m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0; // bytes held; those past m_size are zero
    bool m_mapped = false;
    bool m_huge = false;
};

} // namespace platform
