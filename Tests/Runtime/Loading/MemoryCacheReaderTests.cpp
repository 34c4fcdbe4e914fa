/*
 * Exercises the readers that serve file bytes in fixed-size blocks, from one contiguous array,
 * from separate blocks and from a file on disk. Each test builds a small source whose size is no
 * multiple of its block size, so the short last block and the edges of the range are covered.
 */
#include "Runtime/Loading/MemoryCacheReader.h"

#include "Runtime/Loading/FileCacherRead.h"
#include "Runtime/Loading/MemoryCacherReadBlocks.h"
#include "Tests/Runtime/Loading/LoadingTestSupport.h"

#include <gtest/gtest.h>

TEST(MemoryCacheReaderTest, BlocksAre256BytesAndTheLastHoldsTheRest)
{
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(bytes.resize_initialized(300, 7));
    MemoryCacheReader reader(bytes);
    EXPECT_EQ(reader.GetBlockSize(), 256u);
    EXPECT_STREQ(reader.GetSourceName(), "MemoryStream");
    EXPECT_EQ(reader.GetAddressOfMemory(), bytes.data());

    const uint8_t* begin;
    const uint8_t* end;
    // Block 1 starts at byte 256, so 300 - 256 = 44 bytes remain for it.
    ASSERT_TRUE(reader.LockBlock(1, begin, end));
    EXPECT_EQ(begin, bytes.data() + 256);
    EXPECT_EQ(end - begin, 44);
    reader.UnlockBlock(1);

    // Block 2 would start at byte 512, past the 300 bytes. The lock still succeeds with an empty
    // null range, and still has to be paired with an unlock.
    ASSERT_TRUE(reader.LockBlock(2, begin, end));
    EXPECT_EQ(begin, nullptr);
    EXPECT_EQ(end, nullptr);
    reader.UnlockBlock(2);
    EXPECT_EQ(reader.GetLockCount(), 0);
}

TEST(MemoryCacherReadBlocksTest, CopiesRangesAcrossSeparateBlocks)
{
    uint8_t first[4] = {1, 2, 3, 4};
    uint8_t second[4] = {5, 6, 7, 8};
    uint8_t third[4] = {9, 10, 0, 0};
    uint8_t* blocks[] = {first, second, third};
    MemoryCacherReadBlocks source(blocks, 10, 4);
    EXPECT_STREQ(source.GetSourceName(), "none");
    EXPECT_EQ(source.GetAddressOfMemory(), first);

    uint8_t out[7] = {};
    // Bytes 2 to 8 take two from the first block, four from the second and one from the third.
    ASSERT_TRUE(source.CopyBytes(out, 2, 7));
    const uint8_t expected[7] = {3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(memcmp(out, expected, 7), 0);

    const uint8_t* begin;
    const uint8_t* end;
    ASSERT_TRUE(source.LockBlock(2, begin, end));
    EXPECT_EQ(end - begin, 2);

    LogCapture log;
    uint8_t past[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    // 8 + 4 = 12 runs past the 10 bytes: the copy is refused and the destination is cleared rather
    // than left at 0xAA.
    EXPECT_FALSE(source.CopyBytes(past, 8, 4));
    EXPECT_EQ(past[0], 0);
    EXPECT_TRUE(log.AnyMessageContains("'none'"));
}

TEST(CacheReaderBaseTest, SourcesWithoutContiguousMemoryReportTheRequest)
{
    TemporaryFolder folder;
    WriteBinaryFile(folder / "a", std::vector<uint8_t>(10, 1));
    FileCacherRead cacher(folder / "a", 64, 2);
    LogCapture log;
    EXPECT_EQ(cacher.GetAddressOfMemory(), nullptr);
    EXPECT_TRUE(
        log.AnyMessageContains("GetAddressOfMemory called on CacheReaderBase which does not support it"));
}
