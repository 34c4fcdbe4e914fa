/*
 * Exercises a pool that cuts fixed-size chunks into equal blocks, and the list of registered pools
 * that exists between a startup and a shutdown callback. The pool tests follow one path:
 * construction takes no chunk, the first Allocate brings one in, fresh blocks come out in address
 * order, and freed blocks go out again before untouched ones. Refused requests are checked through
 * the captured log together with the chunk count, which has to stay at zero. The registration test
 * runs the two callbacks by hand, so their order in the test is the lifetime of the list.
 */
#include "Runtime/Core/FixedBlockPool.h"
#include "Runtime/Core/BaseAllocator.h"

#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/StartupShutdownCallbacks.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <set>
#include <vector>

// A block size of 1 is raised to the size of a pointer. With 8-byte pointers a 4096-byte chunk
// then holds 512 blocks.
TEST(FixedBlockPoolTest, BlockSizeOneGivesPointerSizedBlocks)
{
    FixedBlockPool pool(1, 4096, kMemPoolAlloc, "test");
    EXPECT_EQ(pool.GetBlockSize(), sizeof(void*));
    EXPECT_EQ(pool.GetBlocksPerChunk(), 4096 / sizeof(void*));
    EXPECT_EQ(pool.GetChunkCount(), 0u);

    std::vector<char*> blocks;
    // Uses up the first chunk exactly, so the Allocate after the address check has to bring in a
    // second one.
    for (size_t i = 0; i < pool.GetBlocksPerChunk(); ++i)
        blocks.push_back(static_cast<char*>(pool.Allocate(1)));
    EXPECT_EQ(pool.GetChunkCount(), 1u);
    for (size_t i = 1; i < blocks.size(); ++i)
        ASSERT_EQ(blocks[i], blocks[0] + i * sizeof(void*)) << i;

    EXPECT_NE(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.GetChunkCount(), 2u);
}

// 4096 / 12 is 341 with 4 bytes left over. The remainder never becomes a block, so the 342nd
// allocation opens a second chunk.
TEST(FixedBlockPoolTest, TwelveByteBlocksFill341PerChunkAndKeepTheirContents)
{
    FixedBlockPool pool(12, 4096, kMemPoolAlloc, "EventManager");
    EXPECT_EQ(pool.GetBlocksPerChunk(), 341u);

    std::vector<unsigned char*> blocks;
    for (int i = 0; i < 341; ++i)
    {
        auto* block = static_cast<unsigned char*>(pool.Allocate(12));
        ASSERT_NE(block, nullptr);
        // Fill every byte: blocks that overlap, or links left inside handed-out blocks, show up.
        memset(block, i & 0xff, 12);
        blocks.push_back(block);
    }
    EXPECT_EQ(pool.GetChunkCount(), 1u);

    auto* extra = static_cast<unsigned char*>(pool.Allocate());
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(pool.GetChunkCount(), 2u);
    // Written before the patterns are checked, so that an extra block overlapping the first chunk
    // would spoil one of them.
    memset(extra, 0xee, 12);

    // The pattern is the index modulo 256: block 300, for instance, must hold 44 in each of its
    // twelve bytes.
    for (int i = 0; i < 341; ++i)
        for (int b = 0; b < 12; ++b)
            ASSERT_EQ(blocks[i][b], i & 0xff) << "block " << i << " byte " << b;
}

TEST(FixedBlockPoolTest, FreedBlocksAreReusedLastFreedFirst)
{
    FixedBlockPool pool(24, 16384, kMemPoolAlloc, "Remapper pool");
    void* a = pool.Allocate();
    void* b = pool.Allocate();
    void* c = pool.Allocate();
    ASSERT_TRUE(a && b && c);

    pool.Deallocate(a);
    // Freeing null between two real frees must leave the free list as it is, or the next two
    // allocations would not be b and then a.
    pool.Deallocate(nullptr);
    pool.Deallocate(b);
    EXPECT_EQ(pool.Allocate(), b);
    EXPECT_EQ(pool.Allocate(), a);
    // Then the rest of the chunk, in address order.
    EXPECT_EQ(pool.Allocate(), static_cast<char*>(c) + 24);
    EXPECT_EQ(pool.GetChunkCount(), 1u);
}

// In an AddressSanitizer build a block is unreadable from its free until it is handed out
// again, so that a use after free of a pooled object is reported although its memory stays
// with the pool.
TEST(FixedBlockPoolTest, FreeBlocksAreUnreadableUnderAddressSanitizer)
{
#if VORTA_POISON_FREE_POOL_BLOCKS
    FixedBlockPool pool(24, 4096, kMemPoolAlloc, "test");
    auto* a = static_cast<char*>(pool.Allocate());
    ASSERT_NE(a, nullptr);
    // The neighbour lies in the same chunk but was never allocated, so it has to be poisoned from
    // the moment the chunk is carved up.
    char* const next = a + 24;
    EXPECT_EQ(__asan_region_is_poisoned(a, 24), nullptr) << "handed out";
    EXPECT_NE(__asan_region_is_poisoned(next, 24), nullptr) << "never handed out yet";
    pool.Deallocate(a);
    // The call returns the first poisoned address in the range, or null if there is none. Getting
    // a itself back means the poison starts at the block's first byte.
    EXPECT_EQ(__asan_region_is_poisoned(a, 24), a) << "freed, from its first byte (the link word)";
    EXPECT_EQ(pool.Allocate(), a) << "the last freed comes back first";
    EXPECT_EQ(__asan_region_is_poisoned(a, 24), nullptr) << "handed out again";
#else
    GTEST_SKIP() << "only AddressSanitizer builds poison free pool blocks";
#endif
}

// Allocate compares the requested size with the block size before it takes a chunk: 13 against 12
// is refused with the count still 0, while 12 and even 0 get a block.
TEST(FixedBlockPoolTest, RequestLargerThanTheBlockIsLoggedAndRefused)
{
    LogCapture log;
    FixedBlockPool pool(12, 4096, kMemPoolAlloc, "EventManager");
    EXPECT_EQ(pool.Allocate(13), nullptr);
    // An exact comparison: the wording, the blank lines, the empty file name and the number 146
    // all belong to the expected text.
    EXPECT_EQ(log.Text(),
              "requested larger amount than block size! requested: 13, blocksize: 12\n \n"
              "(Filename:  Line: 146)\n\n");
    EXPECT_EQ(pool.GetChunkCount(), 0u);
    EXPECT_NE(pool.Allocate(12), nullptr);
    EXPECT_NE(pool.Allocate(0), nullptr);
}

// A 256-byte chunk holds 16 blocks of 16 bytes, so 40 allocations fill two chunks and take 8
// blocks from a third.
TEST(FixedBlockPoolTest, FreeAllChunksReleasesEveryChunkAndStartsOver)
{
    FixedBlockPool pool(16, 256, kMemPoolAlloc, "test");
    for (int i = 0; i < 40; ++i)
        ASSERT_NE(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.GetChunkCount(), 3u);

    // The 40 blocks are still handed out here. They need not be returned first, but pointers to
    // them are dead afterwards.
    pool.FreeAllChunks();
    EXPECT_EQ(pool.GetChunkCount(), 0u);
    // No stale free-list entry survives: the next block comes from a fresh chunk.
    EXPECT_NE(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.GetChunkCount(), 1u);
}

TEST(FixedBlockPoolTest, ChunkSmallerThanABlockIsRefusedWithoutTakingMemory)
{
    LogCapture log;
    FixedBlockPool pool(64, 32, kMemPoolAlloc, "test");
    EXPECT_EQ(pool.Allocate(), nullptr);
    // The second call shows that a refusal leaves nothing behind that would let a later request
    // through.
    EXPECT_EQ(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.GetChunkCount(), 0u);
    EXPECT_TRUE(log.Contains("chunk size 32 is smaller than block size 64")) << log.Text();
}

TEST(FixedBlockPoolTest, ChunkThatCannotBeHadLogsOutOfMemory)
{
    LogCapture log;
    FixedBlockPool pool(64, 4096, kMemPoolAlloc, "test");
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(kMemPoolAlloc);
    ASSERT_NE(allocator, nullptr);
    // Armed after construction and right before Allocate, so that the single failure hits the
    // pool's first chunk request. The label must be the one the pool was built with.
    allocator->FailNextSystemRequests(1);
    EXPECT_EQ(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.GetChunkCount(), 0u);
    EXPECT_TRUE(log.Contains("out of memory!\n \n(Filename:  Line: 127)\n\n")) << log.Text();
}

namespace
{
// Builds the pool in memory taken from MallocWithLabel, because a registered pool is destroyed by
// the shutdown callback. A pool on the stack must not be handed over that way.
FixedBlockPool* MakePoolForRegistration(size_t blockSize)
{
    void* memory = MallocWithLabel(sizeof(FixedBlockPool), kMemPoolAlloc, alignof(FixedBlockPool),
                                   __FILE__, __LINE__);
    return new (memory) FixedBlockPool(blockSize, 32768, kMemPoolAlloc, "mempoolalloc");
}

// Finds the entry by the address of its startup function and returns null if the table has none.
const StartupShutdownEntry* FindRegisteredPoolsEntry()
{
    StartupShutdownCallbackTable& table = GetStartupShutdownCallbacks();
    for (int i = 0; i < table.GetCount(); ++i)
    {
        const StartupShutdownEntry& entry = table.GetEntry(i);
        if (entry.startup == &CreateRegisteredFixedBlockPools)
            return &entry;
    }
    return nullptr;
}
}

TEST(RegisteredFixedBlockPoolsTest, ListLivesFromItsStartupCallbackToItsShutdownCallback)
{
    const StartupShutdownEntry* entry = FindRegisteredPoolsEntry();
    ASSERT_NE(entry, nullptr) << "the registered pool list has no start-up callback";
    EXPECT_EQ(entry->order, 0);
    EXPECT_EQ(entry->shutdown, &DestroyRegisteredFixedBlockPools);

    LogCapture log;
    FixedBlockPool early(8, 256, kMemPoolAlloc, "test");
    // Without a list, registration returns false and logs, and the pool stays with the caller.
    // That is why a stack object can be used here.
    EXPECT_FALSE(RegisterFixedBlockPool(&early));
    EXPECT_TRUE(log.Contains("registered pool list does not exist")) << log.Text();

    entry->startup();
    FixedBlockPool* small = MakePoolForRegistration(16);
    FixedBlockPool* large = MakePoolForRegistration(48);
    // Each pool takes a chunk before it is registered, so that shutdown has chunk memory to
    // release as well as the pools.
    ASSERT_NE(small->Allocate(), nullptr);
    ASSERT_NE(large->Allocate(), nullptr);
    EXPECT_TRUE(RegisterFixedBlockPool(small));
    EXPECT_TRUE(RegisterFixedBlockPool(large));

    // Destroys both pools, their chunks and the list; the sanitizer build reports any of them left.
    entry->shutdown();
    // After shutdown registration is refused just as before startup. The pointers small and large
    // are dead from here on.
    EXPECT_FALSE(RegisterFixedBlockPool(&early));
}
