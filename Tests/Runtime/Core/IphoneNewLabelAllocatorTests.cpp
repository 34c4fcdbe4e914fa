/*
 * Checks an allocator that answers ownership and size queries from its own record of live blocks
 * and leaves its byte counters at zero. The tests follow a block through allocation, reallocation
 * and release, including a reallocation that fails.
 */
#include "Runtime/Core/IphoneNewLabelAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

TEST(IphoneNewLabelAllocatorTest, OwnershipComesFromItsOwnRecordNotFromTheCLibrary)
{
    IphoneNewLabelAllocator allocator("TEST_NEW");
    void* block = allocator.Allocate(24, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(allocator.Contains(block));
    EXPECT_EQ(allocator.GetBlockSize(block), 24u);

    // Addresses the system never handed out, and system blocks that are not its own.
    int local = 0;
    void* system = malloc(64);
    EXPECT_FALSE(allocator.Contains(&local));
    EXPECT_FALSE(allocator.Contains(system));
    // Contains must answer by looking the address up, since reading through an arbitrary pointer
    // like this one could crash.
    EXPECT_FALSE(allocator.Contains(reinterpret_cast<void*>(uintptr_t(0x10))));
    free(system);

    allocator.Deallocate(block);
    EXPECT_FALSE(allocator.Contains(block));
}

TEST(IphoneNewLabelAllocatorTest, KeepsNoCountersButHonoursAlignmentAndReallocation)
{
    IphoneNewLabelAllocator allocator("TEST_NEW");
    char* block = static_cast<char*>(allocator.Allocate(100, 64));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u);
    for (int i = 0; i < 100; ++i)
        block[i] = static_cast<char>(i);
    char* grown = static_cast<char*>(allocator.Reallocate(block, 10000, 64));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(grown) % 64, 0u);
    EXPECT_TRUE(allocator.Contains(grown));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(grown[i], static_cast<char>(i));
    // Still zero although a block of 10000 bytes is live.
    EXPECT_EQ(allocator.GetUsedBytes(), 0u);
    EXPECT_EQ(allocator.GetReservedBytes(), 0u);

    allocator.FailNextSystemRequests(1);
    // A failed reallocation returns null and leaves the old block allocated, so the caller still
    // owns it and frees it below.
    EXPECT_EQ(allocator.Reallocate(grown, 20000, 16), nullptr);
    EXPECT_TRUE(allocator.Contains(grown));
    allocator.Deallocate(grown);
}
