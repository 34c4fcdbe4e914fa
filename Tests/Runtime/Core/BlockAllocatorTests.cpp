// Memory handed out from fixed blocks and taken back all at once.
#include "Runtime/Core/BlockAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
TEST(BlockAllocatorTest, AllocationsFillABlockAlignedThenTakeANewOne)
{
    BlockAllocator pool(64, kMemTerrain);
    auto* a = static_cast<char*>(pool.Allocate(10, 4));
    auto* b = static_cast<char*>(pool.Allocate(10, 4));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(b, a + 12) << "the second starts at the next 4-byte boundary of the same block";
    auto* c = static_cast<char*>(pool.Allocate(8, 16));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(c) % 16, 0U);
    EXPECT_EQ(c, a + 32);
    EXPECT_EQ(pool.GetBlockCount(), 1U);
    // 40 + 30 > 64: a new block.
    auto* d = static_cast<char*>(pool.Allocate(30, 4));
    EXPECT_EQ(pool.GetBlockCount(), 2U);
    EXPECT_TRUE(d < a || d >= a + 64);
    // The whole block fits; more than a block, or an alignment that is no power of two, never does.
    EXPECT_NE(pool.Allocate(64, 4), nullptr);
    EXPECT_EQ(pool.GetBlockCount(), 3U);
    EXPECT_EQ(pool.Allocate(65, 4), nullptr);
    EXPECT_EQ(pool.Allocate(4, 3), nullptr);
    EXPECT_EQ(pool.GetBlockCount(), 3U);
}

TEST(BlockAllocatorTest, ResetKeepsOnlyTheFirstBlockAndStartsItAgain)
{
    BlockAllocator pool(8192, kMemTerrain);
    EXPECT_EQ(pool.GetBlockCount(), 0U);
    void* first = pool.Allocate(100, 4);
    for (int i = 0; i < 100; ++i)
        pool.Allocate(1000, 4);
    EXPECT_GT(pool.GetBlockCount(), 10U);
    pool.Reset();
    EXPECT_EQ(pool.GetBlockCount(), 1U);
    EXPECT_EQ(pool.Allocate(100, 4), first);
}
} // namespace
