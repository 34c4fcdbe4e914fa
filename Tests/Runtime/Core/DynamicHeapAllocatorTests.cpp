/*
 * Exercises a heap that carves small blocks out of pools and gives big requests a system
 * allocation of their own. Tests choose the path by request size and read it back from the
 * reserved bytes: a whole pool for a small block, a little more than the request for a large one.
 * Injected system refusals reach the fallback and failure paths. Pools go back to the system once
 * empty, so a test that frees its blocks can expect zero reserved bytes at the end.
 */
#include "Runtime/Core/DynamicHeapAllocator.h"

#include "MemoryTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// A quarter of this, 256 KiB, is the size at which requests leave the pools.
constexpr size_t kPoolSize = 1024 * 1024;

class DynamicHeapAllocatorTest : public ::testing::Test
{
protected:
    // gtest builds a new fixture object for each test, so every test starts with an empty heap.
    DynamicHeapAllocator m_Heap{kPoolSize, 0, true, "TEST_HEAP"};
};
}

TEST_F(DynamicHeapAllocatorTest, FreeingTheOnlyBlockOfAPoolReturnsThePoolToTheSystem)
{
    void* block = m_Heap.Allocate(100, 16);
    ASSERT_NE(block, nullptr);
    // One small request reserves a full pool, while the used bytes count just the 100 that were
    // asked for.
    EXPECT_EQ(m_Heap.GetReservedBytes(), kPoolSize);
    EXPECT_EQ(m_Heap.GetUsedBytes(), 100u);
    EXPECT_EQ(m_Heap.GetBlockSize(block), 100u);
    EXPECT_EQ(m_Heap.GetBlockHeader(block), block);
    EXPECT_TRUE(m_Heap.Contains(block));
    m_Heap.Deallocate(block);
    EXPECT_EQ(m_Heap.GetReservedBytes(), 0u);
    EXPECT_EQ(m_Heap.GetUsedBytes(), 0u);
    EXPECT_FALSE(m_Heap.Contains(block));
}

TEST_F(DynamicHeapAllocatorTest, AQuarterPoolOrMoreBecomesALargeAllocation)
{
    // Exactly a quarter of the pool size, which shows that the limit itself already counts as
    // large.
    char* large = static_cast<char*>(m_Heap.Allocate(kPoolSize / 4, 16));
    ASSERT_NE(large, nullptr);
    // A little more than the request is reserved. Staying under half a pool rules out a pool,
    // which would reserve the full 1 MiB.
    EXPECT_GT(m_Heap.GetReservedBytes(), kPoolSize / 4);
    EXPECT_LT(m_Heap.GetReservedBytes(), kPoolSize / 2);  // no pool was made
    EXPECT_TRUE(m_Heap.Contains(large));
    // A large allocation is recognised only by its start address, not by addresses inside it.
    EXPECT_FALSE(m_Heap.Contains(large + 16));
    memset(large, 1, kPoolSize / 4);
    m_Heap.Deallocate(large);
    EXPECT_EQ(m_Heap.GetReservedBytes(), 0u);
}

TEST_F(DynamicHeapAllocatorTest, RefusedPoolsAreHalvedWhileTheyHoldTheRequestTwice)
{
    struct Case
    {
        int refusals;
        size_t reserved;  // 0: a large allocation of about the request
    };
    // Twice the 100 KiB request is 200 KiB. One refusal leads from 1024 to 512 KiB and two lead to
    // 256 KiB, which still holds it. After three the next pool would be 128 KiB, too small, so the
    // request becomes a large allocation.
    for (const Case c : {Case{1, 512 * 1024}, Case{2, 256 * 1024}, Case{3, 0}})
    {
        SCOPED_TRACE(c.refusals);
        // A new heap for each case, so no pool left from the case before can serve the request.
        DynamicHeapAllocator heap(kPoolSize, 0, true, "TEST_HEAP");
        heap.FailNextSystemRequests(c.refusals);
        void* block = heap.Allocate(100 * 1024, 16);
        ASSERT_NE(block, nullptr);
        if (c.reserved != 0)
            EXPECT_EQ(heap.GetReservedBytes(), c.reserved);
        else
        {
            EXPECT_GE(heap.GetReservedBytes(), 100u * 1024u);
            EXPECT_LT(heap.GetReservedBytes(), 128u * 1024u);
        }
        heap.Deallocate(block);
        EXPECT_EQ(heap.GetReservedBytes(), 0u);
    }
}

TEST_F(DynamicHeapAllocatorTest, ALargeAllocationTheSystemRefusesIsPrintedAndGivesNull)
{
    LogCapture capture;
    // At 300 KiB the request is past the pool limit, so it goes straight to the system and a
    // single refusal is final.
    m_Heap.FailNextSystemRequests(1);
    EXPECT_EQ(m_Heap.Allocate(300 * 1024, 16), nullptr);
    EXPECT_EQ(capture.Text(), "DynamicHeapAllocator out of memory - Could not get memory for large allocation");
    EXPECT_EQ(m_Heap.GetReservedBytes(), 0u);
    EXPECT_EQ(m_Heap.GetAllocationCount(), 0u);
}

TEST_F(DynamicHeapAllocatorTest, FreeingABlockItDoesNotOwnIsReportedAndChangesNothing)
{
    void* own = m_Heap.Allocate(64, 16);
    LogCapture capture;
    std::vector<char> elsewhere(64);
    // The pointer belongs to neither a pool nor a large allocation. The message is the one for a
    // failed search of the large allocations.
    m_Heap.Deallocate(elsewhere.data() + 16);
    const std::vector<std::string> messages = capture.TakeTexts();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Could not find reallocpointer in LargeAllocationlist");
    EXPECT_NE(capture.Text().find("(Filename:  Line: 307)"), std::string::npos);
    EXPECT_EQ(m_Heap.GetUsedBytes(), 64u);
    m_Heap.Deallocate(own);
}

TEST_F(DynamicHeapAllocatorTest, ReallocationGrowsInThePoolAndMovesToALargeAllocation)
{
    unsigned char* block = static_cast<unsigned char*>(m_Heap.Allocate(100, 16));
    for (int i = 0; i < 100; ++i)
        block[i] = static_cast<unsigned char>(i);
    // The block grows within the pool to 1000 and 50000 bytes, becomes a large allocation at 400
    // KiB and returns to a pool at 2000. Each size is above 100, so the first 100 bytes must
    // survive every move.
    const size_t sizes[] = {1000, 50000, 400 * 1024, 2000};
    for (size_t size : sizes)
    {
        SCOPED_TRACE(size);
        unsigned char* moved = static_cast<unsigned char*>(m_Heap.Reallocate(block, size, 32));
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(moved) % 32, 0u);
        EXPECT_EQ(m_Heap.GetBlockSize(moved), size);
        EXPECT_EQ(m_Heap.GetUsedBytes(), size);
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(moved[i], static_cast<unsigned char>(i));
        // A reallocation may move the block, so the old pointer must not be used again.
        block = moved;
    }
    EXPECT_TRUE(m_Heap.CheckIntegrity());
    m_Heap.Deallocate(block);
    EXPECT_EQ(m_Heap.GetReservedBytes(), 0u);
}

TEST_F(DynamicHeapAllocatorTest, HistogramsCountBlocksByPowerOfTwoWithTheRestInTheLastCounter)
{
    void* a = m_Heap.Allocate(100, 16);
    void* b = m_Heap.Allocate(200, 16);
    void* c = m_Heap.Allocate(300, 16);
    m_Heap.Deallocate(b);  // a free hole between a and c, plus the pool's free tail

    // The nines must be overwritten: this count starts from zero, unlike the used count below.
    size_t freeCounts[4] = {9, 9, 9, 9};
    m_Heap.CountFreeBlocksBySize(freeCounts, 4);
    EXPECT_EQ(freeCounts[0] + freeCounts[1] + freeCounts[2], 0u);
    // Both free blocks are too big for the first three counters, so they end up in the last one.
    EXPECT_EQ(freeCounts[3], 2u);

    size_t usedCounts[16] = {};
    // The preset has to survive; with a and c still allocated, the total is 7.
    usedCounts[15] = 5;
    m_Heap.CountUsedBlocksBySize(usedCounts, 16);
    size_t used = 0;
    for (size_t count : usedCounts)
        used += count;
    EXPECT_EQ(used, 2u + 5u);  // adds to what was there
    m_Heap.Deallocate(a);
    m_Heap.Deallocate(c);
}

TEST_F(DynamicHeapAllocatorTest, ARandomWorkloadKeepsEveryBlockIntactAndThePoolsConsistent)
{
    for (const size_t threshold : {size_t(0), size_t(512)})
    {
        SCOPED_TRACE(threshold);
        DynamicHeapAllocator heap(256 * 1024, threshold, false, "TEST_HEAP");
        // The fixed seed and the standard's definition of mt19937 make each threshold see the same
        // sequence, so a failure can be repeated.
        std::mt19937 random(11);
        struct Live
        {
            unsigned char* block;
            size_t size;
            unsigned char fill;
        };
        std::vector<Live> live;
        for (int step = 0; step < 4000; ++step)
        {
            // Of ten values, five allocate, two reallocate and three free. An empty list forces an
            // allocation, since the modulo by live.size() below would otherwise divide by zero.
            const unsigned action = random() % 10;
            if (action < 5 || live.empty())
            {
                // One allocation in five may reach 39999 bytes, the others 599. The size can be 0,
                // and even then the heap must return a block.
                const size_t size = random() % 5 == 0 ? random() % 40000 : random() % 600;
                const size_t alignment = size_t(16) << (random() % 3);
                unsigned char* block = static_cast<unsigned char*>(heap.Allocate(size, alignment));
                ASSERT_NE(block, nullptr);
                ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % alignment, 0u);
                // The low byte of the step number, so blocks made at nearby steps differ and
                // writing into a neighbour shows up.
                const unsigned char fill = static_cast<unsigned char>(step);
                memset(block, fill, size);
                live.push_back({block, size, fill});
            }
            else
            {
                const size_t index = random() % live.size();
                Live entry = live[index];
                // Checked before each reallocation or free, so damage done by work on other blocks
                // is found while the entry is still known.
                for (size_t i = 0; i < entry.size; ++i)
                    ASSERT_EQ(entry.block[i], entry.fill);
                if (action < 7)
                {
                    // This can be 0 too, and must still give a block instead of acting as a free,
                    // because the entry stays in the list.
                    const size_t size = random() % 3000;
                    unsigned char* moved = static_cast<unsigned char*>(heap.Reallocate(entry.block, size, 16));
                    ASSERT_NE(moved, nullptr);
                    // Only the shorter of the two lengths is carried over. The memset then fills
                    // the whole block, so the next check can cover all of it.
                    for (size_t i = 0; i < std::min(size, entry.size); ++i)
                        ASSERT_EQ(moved[i], entry.fill);
                    memset(moved, entry.fill, size);
                    live[index] = {moved, size, entry.fill};
                }
                else
                {
                    heap.Deallocate(entry.block);
                    // Fills the gap with the last entry instead of shifting the rest; the order of
                    // the list has no meaning here.
                    live[index] = live.back();
                    live.pop_back();
                }
            }
        }
        // Runs while the surviving blocks are still allocated, so the pools are checked with used
        // and free blocks mixed.
        EXPECT_TRUE(heap.CheckIntegrity());
        for (const Live& entry : live)
            heap.Deallocate(entry.block);
        EXPECT_EQ(heap.GetUsedBytes(), 0u);
        EXPECT_EQ(heap.GetReservedBytes(), 0u);
        EXPECT_EQ(heap.GetAllocationCount(), 0u);
    }
}
