#include "Platform/Host/HeapPages.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// Whether this kernel moves memory to large pages when asked (older kernels only do it in the
// background, and not at all where large pages are turned off): tried on a mapping of the test's
// own.
bool KernelMovesPagesOnRequest()
{
    constexpr size_t kLarge = size_t{2} << 20;
    void* mapping = mmap(nullptr, 2 * kLarge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        return false;
    auto* aligned = reinterpret_cast<unsigned char*>((reinterpret_cast<uintptr_t>(mapping) + kLarge - 1) & ~(kLarge - 1));
    std::memset(aligned, 1, kLarge);
    const bool moved = madvise(aligned, kLarge, MADV_HUGEPAGE) == 0 && madvise(aligned, kLarge, 25) == 0;
    munmap(mapping, 2 * kLarge);
    return moved;
}

struct Blocks
{
    static constexpr size_t kBlockBytes = 1024;
    std::vector<unsigned char*> blocks;

    // Many small blocks, as the engine's objects are, each filled with a value of its own.
    void Add(size_t megabytes)
    {
        for (size_t i = 0; i < megabytes * 1024; ++i)
        {
            auto* block = static_cast<unsigned char*>(std::malloc(kBlockBytes));
            ASSERT_NE(block, nullptr);
            std::memset(block, static_cast<int>(blocks.size() & 0xFF), kBlockBytes);
            blocks.push_back(block);
        }
    }
    size_t CountChanged() const
    {
        size_t changed = 0;
        for (size_t i = 0; i < blocks.size(); ++i)
            for (size_t k = 0; k < kBlockBytes; ++k)
                if (blocks[i][k] != static_cast<unsigned char>(i & 0xFF))
                {
                    ++changed;
                    break;
                }
        return changed;
    }
    ~Blocks()
    {
        for (unsigned char* block : blocks)
            std::free(block);
    }
};
} // namespace

// The heap's blocks keep their contents when the kernel moves them to large pages; the report
// says how much is on them, and every large page of the heap is on one or was one the kernel
// could not move at the call (how many it can depends on its free memory at that moment); a
// second call also covers what the heap has grown since. Where the kernel does not move pages
// when asked, the answer still agrees with the report.
TEST(HeapPagesTest, TheHeapMovesToLargePagesWithItsContents)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' allocator keeps its blocks in mappings of its own, not in the heap";
#endif
    Blocks blocks;
    blocks.Add(24);
    HeapPagesReport report;
    std::string error;
    const bool backed = BackHeapWithLargePages(&report, &error);
    const bool movesOnRequest = KernelMovesPagesOnRequest();
    EXPECT_GE(report.heapBytes, size_t{24} << 20);
    EXPECT_LE(report.largeBytes, report.heapBytes);
    EXPECT_EQ(backed, report.largeBytes > 0) << error;
    if (!backed)
    {
        EXPECT_FALSE(error.empty());
    }
    // Less than a large page is lost at either end of the heap to the 2 MB boundaries.
    constexpr size_t kEnds = size_t{4} << 20;
    if (movesOnRequest)
    {
        EXPECT_GT(report.largeBytes + report.notMovedBytes + kEnds, report.heapBytes) << error;
    }
    EXPECT_EQ(blocks.CountChanged(), 0U);

    blocks.Add(16);
    HeapPagesReport grown;
    const bool backedAgain = BackHeapWithLargePages(&grown, &error);
    EXPECT_GE(grown.heapBytes, report.heapBytes + (size_t{16} << 20));
    EXPECT_EQ(backedAgain, grown.largeBytes > 0) << error;
    if (movesOnRequest)
    {
        EXPECT_GT(grown.largeBytes + grown.notMovedBytes + kEnds, grown.heapBytes) << "the grown part is covered too";
    }
    EXPECT_EQ(blocks.CountChanged(), 0U);
}
