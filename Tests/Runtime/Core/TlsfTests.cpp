/*
 * Exercises a memory pool that serves blocks out of one buffer supplied by the caller. Each test
 * lays a pool over a PoolMemory, allocates and frees blocks, and asks Check whether the pool is
 * still consistent or Walk to visit its blocks. The PoolMemory is declared before the pool and has
 * to outlive it, since the blocks lie inside its storage. Printed messages are read back through
 * LogCapture.
 */
#include "Runtime/Core/Tlsf.h"

#include "MemoryTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
struct alignas(16) PoolMemory
{
    // The extra word covers the remainder lost by the division: 100 bytes give 12 + 1 words, or
    // 104 bytes, so the storage is never smaller than asked for.
    explicit PoolMemory(size_t bytes) : storage(bytes / sizeof(uint64_t) + 1) {}
    void* Data() { return storage.data(); }
    std::vector<uint64_t> storage;
};

// The user pointer must lead to two zeroed counters: index 0 counts free blocks, index 1 used
// ones.
void CountWalk(void*, size_t, bool used, void* user)
{
    auto* counts = static_cast<size_t*>(user);
    ++counts[used ? 1 : 0];
}
}

TEST(TlsfTest, APoolOutsideTheLimitsIsRefusedWithTheLimitsPrinted)
{
    LogCapture capture;
    PoolMemory memory(Tlsf::MinimumPoolBytes());
    EXPECT_EQ(Tlsf::Create(memory.Data(), Tlsf::MinimumPoolBytes() - 1), nullptr);
    // The buffer is far smaller than the size claimed here, so the refusal has to come before the
    // pool writes to it.
    EXPECT_EQ(Tlsf::Create(memory.Data(), Tlsf::MaximumPoolBytes() + 1), nullptr);
    const std::string line = "tlsf_create: Pool size must be between " +
                             std::to_string(Tlsf::MinimumPoolBytes()) + " and " +
                             std::to_string(Tlsf::MaximumPoolBytes()) + " bytes.\n";
    EXPECT_EQ(capture.Text(), line + line);

    Tlsf* smallest = Tlsf::Create(memory.Data(), Tlsf::MinimumPoolBytes());
    ASSERT_NE(smallest, nullptr);
    EXPECT_TRUE(smallest->Check());
    void* only = smallest->Allocate(8);
    EXPECT_NE(only, nullptr);
    // A pool of the minimum size has room for one block only; running out gives null.
    EXPECT_EQ(smallest->Allocate(8), nullptr);
    smallest->Free(only);
    EXPECT_TRUE(smallest->Check());
}

TEST(TlsfTest, FreedNeighboursMergeBackIntoOneBlock)
{
    PoolMemory memory(64 * 1024);
    Tlsf* pool = Tlsf::Create(memory.Data(), 64 * 1024);
    ASSERT_NE(pool, nullptr);
    void* a = pool->Allocate(100);
    void* b = pool->Allocate(200);
    void* c = pool->Allocate(300);
    size_t counts[2] = {};
    pool->Walk(CountWalk, counts);
    EXPECT_EQ(counts[1], 3u);
    EXPECT_EQ(counts[0], 1u);

    pool->Free(a);
    pool->Free(c);
    // The middle block goes last, when both its neighbours are already free, so it has to merge in
    // both directions.
    pool->Free(b);
    EXPECT_TRUE(pool->Check());
    size_t after[2] = {};
    pool->Walk(CountWalk, after);
    EXPECT_EQ(after[1], 0u);
    EXPECT_EQ(after[0], 1u);
}

TEST(TlsfTest, ReallocationGrowsIntoAFreeNeighbourInPlace)
{
    PoolMemory memory(64 * 1024);
    Tlsf* pool = Tlsf::Create(memory.Data(), 64 * 1024);
    char* block = static_cast<char*>(pool->Allocate(100));
    memset(block, 0x42, 100);
    EXPECT_EQ(pool->Reallocate(block, 4000), block);
    EXPECT_GE(Tlsf::GetUsableSize(block), 4000u);
    // Takes memory behind the block, so that growing to 20000 bytes has to move it.
    void* fence = pool->Allocate(16);
    char* moved = static_cast<char*>(pool->Reallocate(block, 20000));
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, block);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(moved[i], 0x42);
    // 1 << 20 is 1048576 bytes against a pool of 65536. A failed call leaves the old block
    // allocated, which is why it is still freed below.
    EXPECT_EQ(pool->Reallocate(moved, 1 << 20), nullptr);  // more than the pool holds
    EXPECT_TRUE(pool->Check());
    pool->Free(moved);
    pool->Free(fence);
    EXPECT_TRUE(pool->Check());
}

TEST(TlsfTest, TheDefaultWalkPrintsEveryBlock)
{
    LogCapture capture;
    PoolMemory memory(8 * 1024);
    Tlsf* pool = Tlsf::Create(memory.Data(), 8 * 1024);
    void* block = pool->Allocate(64);
    pool->Walk(nullptr, nullptr);
    const std::string console = capture.Text();
    char expected[128];
    snprintf(expected, sizeof(expected), "\t%p used size: %zx (%p)\n", block, Tlsf::GetUsableSize(block),
             static_cast<void*>(static_cast<char*>(block) - 16));
    // Searching backwards from position 0 can match only at the start, so the used block must be
    // the first thing printed.
    EXPECT_EQ(console.rfind(expected, 0), 0u) << console;
    EXPECT_EQ(CountOccurrences(console, " free size: "), 1u);
    pool->Free(block);
}

TEST(TlsfTest, ARandomWorkloadStaysConsistent)
{
    PoolMemory memory(256 * 1024);
    Tlsf* pool = Tlsf::Create(memory.Data(), 256 * 1024);
    std::mt19937 random(3);
    std::vector<std::pair<unsigned char*, size_t>> live;
    for (int step = 0; step < 3000; ++step)
    {
        if (random() % 3 != 0 || live.empty())
        {
            const size_t size = 1 + random() % 2000;
            unsigned char* block = static_cast<unsigned char*>(pool->Allocate(size));
            if (block == nullptr)
                continue;  // full
            ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % Tlsf::kAlignSize, 0u);
            // The fill byte comes from the size, so it can be checked later without being stored:
            // 300 bytes are filled with 300 & 0xff = 44. An overlap with another block would show
            // up as a wrong byte.
            memset(block, static_cast<int>(size & 0xff), size);
            live.push_back({block, size});
        }
        else
        {
            const size_t index = random() % live.size();
            auto [block, size] = live[index];
            for (size_t i = 0; i < size; ++i)
                ASSERT_EQ(block[i], static_cast<unsigned char>(size & 0xff));
            pool->Free(block);
            // The last entry fills the gap, which avoids shifting the rest; the order of live
            // blocks does not matter.
            live[index] = live.back();
            live.pop_back();
        }
        if (step % 100 == 0)
        {
            ASSERT_TRUE(pool->Check()) << step;
        }
    }
    for (auto [block, size] : live)
        pool->Free(block);
    EXPECT_TRUE(pool->Check());
}
