/*
 * Exercises the allocator through its public calls: blocks are allocated, looked up, resized and
 * freed while its counters are compared with totals worked out by hand. The tests free every block
 * they obtain, since several of them end by requiring the counters to be back at zero. Refused
 * system requests are provoked on purpose to see what state a failed call leaves.
 */
#include "Runtime/Core/VortaDefaultAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// The test framework builds a new fixture for each test, so counters and the block table start
// fresh and exact totals can be expected.
class VortaDefaultAllocatorTest : public ::testing::Test
{
protected:
    VortaDefaultAllocator m_Allocator{"TEST_DEFAULT"};
};
}

TEST_F(VortaDefaultAllocatorTest, ABlockOfSizeZeroStillGetsAHeaderAndAPresenceBit)
{
    void* block = m_Allocator.Allocate(0, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(m_Allocator.Contains(block));
    EXPECT_EQ(m_Allocator.GetBlockSize(block), 0u);
    EXPECT_EQ(m_Allocator.GetBlockHeader(block), block);
    EXPECT_EQ(m_Allocator.GetAllocationCount(), 1u);
    m_Allocator.Deallocate(block);
    EXPECT_FALSE(m_Allocator.Contains(block));
    EXPECT_EQ(m_Allocator.GetAllocationCount(), 0u);
}

TEST_F(VortaDefaultAllocatorTest, ContainsAnswersByTheGranuleWhereALiveBlockStarts)
{
    std::vector<char*> blocks;
    for (int i = 0; i < 16; ++i)
    {
        // Sizes run from 64 to 79, so the block + 48 probed below is still inside the block.
        char* block = static_cast<char*>(m_Allocator.Allocate(64 + i, 16));
        ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
        blocks.push_back(block);
    }
    for (char* block : blocks)
    {
        EXPECT_TRUE(m_Allocator.Contains(block));
        EXPECT_TRUE(m_Allocator.Contains(block + 15));
        // Contains is not a range check. Only the 16 bytes from a block's start answer true; from
        // block + 16 on the answer is false, although the address belongs to the block.
        EXPECT_FALSE(m_Allocator.Contains(block + 16));
        EXPECT_FALSE(m_Allocator.Contains(block + 48));
    }
    int local;
    EXPECT_FALSE(m_Allocator.Contains(&local));
    for (char* block : blocks)
        m_Allocator.Deallocate(block);
}

TEST_F(VortaDefaultAllocatorTest, CountersFollowLiveBlocksAndTheTableIsReturnedWhenEmpty)
{
    const size_t per = VortaDefaultAllocator::kBookkeepingBytesPerBlock;
    void* a = m_Allocator.Allocate(100, 16);
    void* b = m_Allocator.Allocate(300, 32);
    EXPECT_EQ(m_Allocator.GetUsedBytes(), 400u);
    // Reserved bytes add a fixed cost per block to the requested 100 + 300.
    EXPECT_EQ(m_Allocator.GetReservedBytes(), 400u + 2 * per);
    EXPECT_GT(m_Allocator.GetBookkeepingBytes(), 2 * per);  // plus the table's nodes
    EXPECT_EQ(m_Allocator.GetUsedBytesWithBookkeeping(), 400u + m_Allocator.GetBookkeepingBytes());
    m_Allocator.Deallocate(b);
    // The peak stays at 400 although b is gone and only 100 bytes are in use.
    EXPECT_EQ(m_Allocator.GetPeakUsedBytes(), 400u);
    m_Allocator.Deallocate(a);
    EXPECT_EQ(m_Allocator.GetUsedBytes(), 0u);
    EXPECT_EQ(m_Allocator.GetReservedBytes(), 0u);
    EXPECT_EQ(m_Allocator.GetBookkeepingBytes(), 0u);
}

TEST_F(VortaDefaultAllocatorTest, ReallocationKeepsTheContentsAcrossAlignmentChanges)
{
    // The list goes up and down so that blocks move to both stricter and looser alignments, while
    // each round also grows the block by 24 bytes: 40, 64, 88 and so on up to 160.
    const size_t alignments[] = {16, 256, 32, 4096, 16};
    size_t size = 40;
    unsigned char* block = static_cast<unsigned char*>(m_Allocator.Allocate(size, 16));
    for (size_t i = 0; i < size; ++i)
        block[i] = static_cast<unsigned char>(i * 3);
    for (size_t alignment : alignments)
    {
        SCOPED_TRACE(alignment);
        unsigned char* moved = static_cast<unsigned char*>(m_Allocator.Reallocate(block, size + 24, alignment));
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(moved) % alignment, 0u);
        EXPECT_TRUE(m_Allocator.Contains(moved));
        EXPECT_EQ(m_Allocator.GetBlockSize(moved), size + 24);
        for (size_t i = 0; i < size; ++i)
            ASSERT_EQ(moved[i], static_cast<unsigned char>(i * 3));
        // Filling the new tail extends the pattern, so the next round also checks the bytes added
        // in this one. The cast wraps the values past 255 the same way on both sides.
        for (size_t i = size; i < size + 24; ++i)
            moved[i] = static_cast<unsigned char>(i * 3);
        block = moved;
        size += 24;
    }
    EXPECT_EQ(m_Allocator.GetAllocationCount(), 1u);
    EXPECT_EQ(m_Allocator.GetUsedBytes(), size);
    m_Allocator.Deallocate(block);
}

TEST_F(VortaDefaultAllocatorTest, ARefusedSystemRequestGivesNullAndLeavesTheOldBlockRegistered)
{
    // The refusal is used up by one request, so the second Allocate below succeeds.
    m_Allocator.FailNextSystemRequests(1);
    EXPECT_EQ(m_Allocator.Allocate(64, 16), nullptr);
    EXPECT_EQ(m_Allocator.GetAllocationCount(), 0u);

    char* block = static_cast<char*>(m_Allocator.Allocate(64, 16));
    memset(block, 0x7e, 64);
    m_Allocator.FailNextSystemRequests(1);
    // On null the caller still owns the old block: it stays registered, keeps its 64 bytes of
    // content and has to be freed as usual.
    EXPECT_EQ(m_Allocator.Reallocate(block, 1 << 20, 16), nullptr);
    EXPECT_TRUE(m_Allocator.Contains(block));
    EXPECT_EQ(m_Allocator.GetUsedBytes(), 64u);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(block[i], 0x7e);
    m_Allocator.Deallocate(block);
}

TEST_F(VortaDefaultAllocatorTest, ManyBlocksFreedInRandomOrderLeaveNothingBehind)
{
    // A fixed seed keeps the sizes and alignments the same on every run.
    std::mt19937 random(7);
    std::vector<std::pair<unsigned char*, size_t>> blocks;
    for (int i = 0; i < 2000; ++i)
    {
        const size_t size = random() % 3000;
        // The shift by 0, 1 or 2 gives alignments of 16, 32 or 64.
        unsigned char* block = static_cast<unsigned char*>(m_Allocator.Allocate(size, size_t(16) << (random() % 3)));
        // Filling each block to its last byte means a block handed out too small would probably
        // damage a neighbour or its records, which the size checks below can reveal.
        memset(block, i & 0xff, size);
        blocks.push_back({block, size});
    }
    std::shuffle(blocks.begin(), blocks.end(), random);
    for (auto [block, size] : blocks)
    {
        // Checked just before each free, so removing earlier blocks must not have lost the entries
        // of those still alive.
        ASSERT_TRUE(m_Allocator.Contains(block));
        ASSERT_EQ(m_Allocator.GetBlockSize(block), size);
        m_Allocator.Deallocate(block);
        ASSERT_FALSE(m_Allocator.Contains(block));
    }
    EXPECT_EQ(m_Allocator.GetUsedBytes(), 0u);
    EXPECT_EQ(m_Allocator.GetBookkeepingBytes(), 0u);
}
