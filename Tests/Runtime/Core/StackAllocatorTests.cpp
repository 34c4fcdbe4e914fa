/*
 * Exercises a stack allocator that serves requests from one fixed block and takes them from the
 * kMemTempOverflow heap when they do not fit. Live allocations form a chain from the top down
 * through their headers. Freeing one below the top only marks it, and freeing the top also
 * releases the marked ones directly under it. The fixture notes the heap's used bytes before each
 * test and demands the same number and an empty stack afterwards, so a test has to free what it
 * allocates and a leaked overflow shows up even where the test does not look for it.
 */
#include "Runtime/Core/StackAllocator.h"

#include "MemoryTestSupport.h"
#include "Runtime/Core/BaseAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{
// Small enough that the requests of 2000 bytes and more in these tests must overflow.
constexpr size_t kBlockSize = 1024;

class StackAllocatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureDefaultAllocators();
        m_Heap = GetMemoryManager().GetAllocator(kMemTempOverflow);
        // The starting level, as other users of this heap may already hold memory; the tests look
        // at differences from it.
        m_HeapUsed = m_Heap->GetUsedBytes();
    }
    void TearDown() override
    {
        EXPECT_EQ(m_Stack.GetTop(), nullptr) << "a test left allocations live";
        EXPECT_EQ(m_Heap->GetUsedBytes(), m_HeapUsed) << "overflow memory was not returned";
    }

    StackAllocator m_Stack{kBlockSize, "TEST_STACK"};
    BaseAllocator* m_Heap = nullptr;
    size_t m_HeapUsed = 0;
};
}

TEST_F(StackAllocatorTest, FreeingInAllocationOrderMarksUntilTheTopReleasesTheWholeRun)
{
    void* a = m_Stack.Allocate(100, 16);
    void* b = m_Stack.Allocate(50, 16);
    void* c = m_Stack.Allocate(70, 16);
    ASSERT_TRUE(m_Stack.IsInBlock(a) && m_Stack.IsInBlock(b) && m_Stack.IsInBlock(c));
    EXPECT_EQ(m_Stack.GetUsedBytes(), 220u);
    // Counts headers but no padding: 220 + 3 * 24 = 292, although each allocation at alignment 16
    // takes up 32 bytes in front of its data.
    EXPECT_EQ(m_Stack.GetUsedBytesWithBookkeeping(), 220u + 3 * sizeof(StackAllocator::Header));

    m_Stack.Deallocate(a);
    m_Stack.Deallocate(b);
    EXPECT_EQ(m_Stack.GetTop(), c);
    EXPECT_EQ(m_Stack.GetUsedBytes(), 220u);  // marked, still under a live one

    // c is the top, so freeing it also takes the marked b and a off the chain.
    m_Stack.Deallocate(c);
    EXPECT_EQ(m_Stack.GetTop(), nullptr);
    EXPECT_EQ(m_Stack.GetUsedBytes(), 0u);
    EXPECT_EQ(m_Stack.Allocate(10, 16), a);  // the space is the block's again
    m_Stack.Deallocate(a);
}

TEST_F(StackAllocatorTest, ARequestThatWouldEndExactlyAtTheBlockEndOverflows)
{
    // This is 32 for alignment 16. A request of 992 would end at 32 + 992 = 1024, the block's end,
    // and is sent to the heap; 976 ends at 1008 and stays.
    const size_t headerSpace = StackAllocator::HeaderSpace(16);
    void* exact = m_Stack.Allocate(kBlockSize - headerSpace, 16);
    ASSERT_NE(exact, nullptr);
    EXPECT_FALSE(m_Stack.IsInBlock(exact));
    m_Stack.Deallocate(exact);

    void* fits = m_Stack.Allocate(kBlockSize - headerSpace - 16, 16);
    EXPECT_TRUE(m_Stack.IsInBlock(fits));
    m_Stack.Deallocate(fits);
}

TEST_F(StackAllocatorTest, AfterAnOverflowTheNextRequestOverflowsTooUntilBothAreFreed)
{
    void* first = m_Stack.Allocate(2000, 16);
    // These 16 bytes would fit in the unused block, but while the top is an overflow allocation,
    // new requests go to the heap too.
    void* second = m_Stack.Allocate(16, 16);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(m_Stack.IsInBlock(first));
    EXPECT_FALSE(m_Stack.IsInBlock(second));
    EXPECT_GT(m_Heap->GetUsedBytes(), m_HeapUsed + 2000);
    EXPECT_TRUE(m_Stack.Contains(first));
    EXPECT_TRUE(m_Stack.Contains(second));

    m_Stack.Deallocate(second);
    m_Stack.Deallocate(first);
    void* back = m_Stack.Allocate(16, 16);
    EXPECT_TRUE(m_Stack.IsInBlock(back));
    m_Stack.Deallocate(back);
}

TEST_F(StackAllocatorTest, AMarkedOverflowAllocationIsReleasedWithTheTopAboveIt)
{
    void* inBlock = m_Stack.Allocate(64, 16);
    void* overflowA = m_Stack.Allocate(3000, 16);
    void* overflowB = m_Stack.Allocate(3000, 16);
    // Marked only, since overflowB lies above it. The final free has to release both heap
    // allocations and the block's part, which TearDown confirms.
    m_Stack.Deallocate(overflowA);
    m_Stack.Deallocate(inBlock);
    EXPECT_EQ(m_Stack.GetTop(), overflowB);
    m_Stack.Deallocate(overflowB);
}

TEST_F(StackAllocatorTest, ReallocatingTheTopToALargerSizeStaysInPlaceWhileItFits)
{
    char* block = static_cast<char*>(m_Stack.Allocate(100, 16));
    for (int i = 0; i < 100; ++i)
        block[i] = static_cast<char>(i);
    // The top has nothing above it, so it can grow where it is: 32 + 500 = 532 bytes fit in 1024.
    EXPECT_EQ(m_Stack.Reallocate(block, 500, 16), block);
    EXPECT_EQ(m_Stack.GetBlockSize(block), 500u);

    // Now the data has to be copied to the heap. Only the new pointer is freed below, so the old
    // block must already be released by the move.
    char* moved = static_cast<char*>(m_Stack.Reallocate(block, 2000, 16));
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, block);
    EXPECT_FALSE(m_Stack.IsInBlock(moved));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(moved[i], static_cast<char>(i));
    m_Stack.Deallocate(moved);
}

TEST_F(StackAllocatorTest, ReallocatingABlockUnderTheTopMovesItAndMarksTheOld)
{
    char* lower = static_cast<char*>(m_Stack.Allocate(64, 16));
    memset(lower, 0x11, 64);
    void* upper = m_Stack.Allocate(64, 16);

    // The size is now 32, so the later move has to preserve only 32 bytes, and the loop below
    // checks no more than that.
    EXPECT_EQ(m_Stack.Reallocate(lower, 32, 16), lower);  // shrinking stays
    char* grown = static_cast<char*>(m_Stack.Reallocate(lower, 128, 16));
    ASSERT_NE(grown, lower);
    EXPECT_EQ(m_Stack.GetTop(), grown);
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(grown[i], 0x11);

    // upper lies under grown by now, so this only marks it.
    m_Stack.Deallocate(upper);
    m_Stack.Deallocate(grown);  // releases the marked old block as well
}

TEST_F(StackAllocatorTest, ReallocatingAnOverflowUnderTheTopKeepsTheChainLinked)
{
    char* lower = static_cast<char*>(m_Stack.Allocate(2000, 16));
    for (int i = 0; i < 2000; ++i)
        lower[i] = static_cast<char>(i * 7);
    void* upper = m_Stack.Allocate(2000, 16);
    LogCapture capture;

    // upper's header links down to lower, so if the heap moves lower, that link has to follow it
    // to the new address. Freeing upper afterwards must make moved the top, which proves the link
    // was updated.
    char* moved = static_cast<char*>(m_Stack.Reallocate(lower, 100000, 16));
    ASSERT_NE(moved, nullptr);
    EXPECT_FALSE(m_Stack.IsInBlock(moved));
    EXPECT_TRUE(m_Stack.Contains(moved));
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(moved[i], static_cast<char>(i * 7));
    EXPECT_TRUE(capture.TakeTexts().empty());

    m_Stack.Deallocate(upper);
    EXPECT_EQ(m_Stack.GetTop(), moved);
    m_Stack.Deallocate(moved);
}

TEST_F(StackAllocatorTest, HeaderSpaceIsTheSmallestMultipleOfTheAlignmentHoldingTheHeader)
{
    struct Case
    {
        size_t alignment;
        size_t space;
    };
    static_assert(sizeof(StackAllocator::Header) == 24);
    // The header's 24 bytes are rounded up to the alignment: 24 is a multiple of 8 already, 16
    // needs 32, and 64 needs 64.
    for (const Case c : {Case{8, 24}, Case{16, 32}, Case{32, 32}, Case{64, 64}})
        EXPECT_EQ(StackAllocator::HeaderSpace(c.alignment), c.space) << c.alignment;

    // Move the top off a 32-byte boundary first, so that the alignment step shows.
    void* first = m_Stack.Allocate(8, 16);
    char* aligned = static_cast<char*>(m_Stack.Allocate(10, 32));
    ASSERT_NE(aligned, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 32, 0u);
    StackAllocator::Header* header = StackAllocator::HeaderOf(aligned);
    // The header fills the last 24 of the 32 bytes in front of the data, so start lies 8 bytes
    // before the header itself.
    EXPECT_EQ(header->start, aligned - 32);
    EXPECT_EQ(reinterpret_cast<char*>(header) + sizeof(StackAllocator::Header), aligned);
    EXPECT_EQ(header->previous, first);
    m_Stack.Deallocate(aligned);
    m_Stack.Deallocate(first);
}

TEST_F(StackAllocatorTest, ContainsAnswersForTheBlockOnlyWhileSomethingIsLive)
{
    char* first = static_cast<char*>(m_Stack.Allocate(100, 16));
    // An address no allocation has handed out: the block is answered for as a whole range, not per
    // allocation.
    const char* laterInBlock = first + 500;
    EXPECT_TRUE(m_Stack.Contains(first));
    EXPECT_TRUE(m_Stack.Contains(laterInBlock));

    void* overflowLower = m_Stack.Allocate(4000, 16);
    void* overflowTop = m_Stack.Allocate(4000, 16);
    EXPECT_TRUE(m_Stack.Contains(overflowLower));
    EXPECT_TRUE(m_Stack.Contains(overflowTop));
    void* unrelated = MallocWithLabel(64, kMemDefault, 16, __FILE__, __LINE__);
    EXPECT_FALSE(m_Stack.Contains(unrelated));
    FreeWithLabel(unrelated, kMemDefault);

    m_Stack.Deallocate(overflowTop);
    m_Stack.Deallocate(overflowLower);
    m_Stack.Deallocate(first);
    EXPECT_FALSE(m_Stack.Contains(first));
    EXPECT_FALSE(m_Stack.Contains(laterInBlock));
}

TEST_F(StackAllocatorTest, DestructionReleasesLiveOverflowAllocations)
{
    {
        StackAllocator scoped(256, "SCOPED_STACK");
        // Fits in the 256 bytes, while the two larger requests overflow, so the destructor meets
        // both kinds.
        ASSERT_NE(scoped.Allocate(100, 16), nullptr);
        ASSERT_NE(scoped.Allocate(5000, 16), nullptr);
        ASSERT_NE(scoped.Allocate(5000, 16), nullptr);
        EXPECT_GT(m_Heap->GetUsedBytes(), m_HeapUsed + 10000);
        // Reserved bytes cover the block alone, not the heap memory behind the overflows.
        EXPECT_EQ(scoped.GetReservedBytes(), 256u);
    }
    // Read after the inner scope has ended, so the destructor alone must have returned the
    // overflow memory.
    EXPECT_EQ(m_Heap->GetUsedBytes(), m_HeapUsed);
}
