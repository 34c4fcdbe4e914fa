#include "Platform/Host/HeapPages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// False where the kernel has no large pages or they are turned off for every process.
bool SystemOffersLargePages()
{
    FILE* file = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
    if (file == nullptr)
        return false;
    char setting[128] = {};
    const bool read = std::fgets(setting, sizeof(setting), file) != nullptr;
    std::fclose(file);
    return read && std::strstr(setting, "[never]") == nullptr;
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
// says how much is on them; a second call also covers what the heap has grown since. Where the
// system has no large pages, the answer is false with the reason and nothing changes.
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
    EXPECT_GE(report.heapBytes, size_t{24} << 20);
    EXPECT_LE(report.largeBytes, report.heapBytes);
    if (SystemOffersLargePages())
    {
        EXPECT_TRUE(backed) << error;
        EXPECT_GE(report.largeBytes, size_t{2} << 20);
    }
    else
    {
        EXPECT_FALSE(backed);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(report.largeBytes, 0U);
    }
    EXPECT_EQ(blocks.CountChanged(), 0U);

    blocks.Add(16);
    HeapPagesReport grown;
    const bool backedAgain = BackHeapWithLargePages(&grown, &error);
    EXPECT_GE(grown.heapBytes, report.heapBytes + (size_t{16} << 20));
    if (SystemOffersLargePages())
    {
        EXPECT_TRUE(backedAgain) << error;
        EXPECT_GE(grown.largeBytes, report.largeBytes + (size_t{8} << 20)) << "the grown part is on large pages too";
    }
    EXPECT_EQ(blocks.CountChanged(), 0U);
}
