/*
 * Checks an allocator of indices that counts up from 1 and reuses freed indices, last freed first,
 * before it hands out a new one. The refusal test also captures the log, since a bad Free shows
 * only there and in the indices that follow.
 */
#include "Runtime/Core/IndexFreeList.h"

#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

TEST(IndexFreeListTest, HandsOutFromOneAndReusesLastFreedFirst)
{
    IndexFreeList list;
    EXPECT_EQ(list.Allocate(), 1u);
    EXPECT_EQ(list.Allocate(), 2u);
    EXPECT_EQ(list.Allocate(), 3u);
    // Freeing 2 and then 1 puts 1 at the head, so 1 returns first, then 2, then the fresh 4.
    list.Free(2);
    list.Free(1);
    EXPECT_EQ(list.Allocate(), 1u);
    EXPECT_EQ(list.Allocate(), 2u);
    EXPECT_EQ(list.Allocate(), 4u);
}

TEST(IndexFreeListTest, ManyFreedIndicesComeBackInReverseBeforeNewOnes)
{
    IndexFreeList list;
    for (uint32_t i = 1; i <= 200; ++i)
        ASSERT_EQ(list.Allocate(), i);
    // Neither ascending nor descending, so a list that sorted its free indices would fail.
    const std::vector<uint32_t> freed = {17, 200, 3, 150, 42};
    for (uint32_t index : freed)
        list.Free(index);
    for (auto it = freed.rbegin(); it != freed.rend(); ++it)
        EXPECT_EQ(list.Allocate(), *it);
    EXPECT_EQ(list.Allocate(), 201u);
}

TEST(IndexFreeListTest, ClearStartsAgainFromOne)
{
    IndexFreeList list;
    for (int i = 0; i < 10; ++i)
        list.Allocate();
    list.Free(4);
    // Index 4 is free here, yet the next Allocate must give 1: the free chain goes along with the
    // counter.
    list.Clear();
    EXPECT_EQ(list.Allocate(), 1u);
    EXPECT_EQ(list.Allocate(), 2u);
}

TEST(IndexFreeListTest, FreeingAnIndexNeverHandedOutIsRefused)
{
    LogCapture log;
    IndexFreeList list;
    EXPECT_EQ(list.Allocate(), 1u);
    list.Free(0);
    list.Free(5000);
    EXPECT_TRUE(log.Contains("index 0 was never handed out")) << log.Text();
    EXPECT_TRUE(log.Contains("index 5000 was never handed out")) << log.Text();
    // The chain is untouched: neither index comes back.
    EXPECT_EQ(list.Allocate(), 2u);
    EXPECT_EQ(list.Allocate(), 3u);
}
