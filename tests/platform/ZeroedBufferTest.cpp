#include "platform/memory/ZeroedBuffer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Every byte from `from` to the end is zero.
bool zeroFrom(const platform::ZeroedBuffer& b, size_t from)
{
    for (size_t i = from; i < b.size(); ++i)
        if (b.data()[i] != 0)
            return false;
    return true;
}

TEST(ZeroedBuffer, KeepsWrittenBytesAndShowsZerosWhereverItGrows)
{
    constexpr size_t big = platform::ZeroedBuffer::kMappedFrom;
    // Sizes across the heap/mapping boundary, growing and shrinking, inside and across pages.
    const size_t steps[] = {8, 100, big + 3, big + 4000, 50, big * 3, big * 3 - 10, big * 3, 8, 0, big};
    platform::ZeroedBuffer b;
    size_t written = 0; // bytes 0..written-1 hold the pattern
    for (const size_t size : steps) {
        SCOPED_TRACE(size);
        b.resize(size);
        ASSERT_EQ(b.size(), size);
        written = std::min(written, size);
        for (size_t i = 0; i < written; ++i)
            ASSERT_EQ(b.data()[i], char(i * 7 + 1)) << i;
        ASSERT_TRUE(zeroFrom(b, written));
        for (size_t i = 0; i < size; ++i)
            b.data()[i] = char(i * 7 + 1);
        written = size;
    }
    platform::ZeroedBuffer moved(std::move(b));
    EXPECT_EQ(b.size(), 0u);
    EXPECT_EQ(moved.size(), big);
    EXPECT_EQ(moved.data()[big - 1], char((big - 1) * 7 + 1));
}

} // namespace

// Discarded bytes: the whole pages inside the range read as zero again, the bytes around them
// stay; a heap buffer keeps everything.
TEST(ZeroedBuffer, DiscardGivesBackWholePagesOnly)
{
    for (const size_t size : {size_t(4096), 4 * platform::ZeroedBuffer::kMappedFrom}) {
        platform::ZeroedBuffer b(platform::ZeroedBuffer::HugePages);
        b.resize(size);
        std::memset(b.data(), 'x', size);
        const size_t from = 100;
        const size_t to = size - 100;
        b.discard(from, to);
        const bool mapped = size >= platform::ZeroedBuffer::kMappedFrom;
        size_t zeros = 0;
        for (size_t i = 0; i < size; ++i)
            zeros += b.data()[i] == 0 ? 1 : 0;
        EXPECT_EQ(b.data()[from], 'x') << size;
        EXPECT_EQ(b.data()[to - 1], 'x') << size;
        EXPECT_EQ(b.data()[from - 1], 'x') << size;
        EXPECT_EQ(b.data()[to], 'x') << size;
        if (mapped) {
            EXPECT_EQ(b.data()[size / 2], 0) << size;
            EXPECT_GT(zeros, size / 2) << size;
        } else {
            EXPECT_EQ(zeros, 0u) << size;
        }
    }
}
