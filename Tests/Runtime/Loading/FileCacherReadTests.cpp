#include "Runtime/Loading/FileCacherRead.h"

#include "Runtime/Loading/CachedBlockReader.h"
#include "Tests/Runtime/Loading/LoadingTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
    return bytes;
}

class FileCacherReadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Bytes = Pattern(10 * 64 + 20);
        m_Path = m_Folder / "blocks.bin";
        WriteBinaryFile(m_Path, m_Bytes);
    }

    TemporaryFolder m_Folder;
    std::string m_Path;
    std::vector<uint8_t> m_Bytes;
};
}

TEST_F(FileCacherReadTest, BlocksHoldTheFileBytesAndTheLastOneIsShort)
{
    FileCacherRead cacher(m_Path, 64, 2);
    EXPECT_EQ(cacher.GetLength(), m_Bytes.size());
    EXPECT_STREQ(cacher.GetSourceName(), m_Path.c_str());

    const uint8_t* begin;
    const uint8_t* end;
    ASSERT_TRUE(cacher.LockBlock(3, begin, end));
    ASSERT_EQ(end - begin, 64);
    EXPECT_EQ(memcmp(begin, m_Bytes.data() + 3 * 64, 64), 0);
    cacher.UnlockBlock(3);

    ASSERT_TRUE(cacher.LockBlock(10, begin, end));
    ASSERT_EQ(end - begin, 20);
    EXPECT_EQ(memcmp(begin, m_Bytes.data() + 640, 20), 0);
    cacher.UnlockBlock(10);
}

TEST_F(FileCacherReadTest, LockedBlocksGrowTheCachePastItsMaximumAndUnlockingEvictsOldestFirst)
{
    FileCacherRead cacher(m_Path, 64, 2);
    const uint8_t* begin;
    const uint8_t* end;
    ASSERT_TRUE(cacher.LockBlock(0, begin, end));
    ASSERT_TRUE(cacher.LockBlock(1, begin, end));
    ASSERT_TRUE(cacher.LockBlock(2, begin, end));
    EXPECT_EQ(cacher.GetCachedBlockCount(), 3u);

    cacher.UnlockBlock(0);
    cacher.UnlockBlock(1);
    cacher.UnlockBlock(2);
    EXPECT_EQ(cacher.GetCachedBlockCount(), 2u);
    EXPECT_FALSE(cacher.IsBlockCached(0)) << "block 0 has the oldest stamp";
    EXPECT_TRUE(cacher.IsBlockCached(1));
    EXPECT_TRUE(cacher.IsBlockCached(2));

    // A new block takes the place of the least recently locked one.
    ASSERT_TRUE(cacher.LockBlock(1, begin, end));
    cacher.UnlockBlock(1);
    ASSERT_TRUE(cacher.LockBlock(5, begin, end));
    cacher.UnlockBlock(5);
    EXPECT_TRUE(cacher.IsBlockCached(1));
    EXPECT_FALSE(cacher.IsBlockCached(2));
    EXPECT_TRUE(cacher.IsBlockCached(5));
}

TEST_F(FileCacherReadTest, CopyBytesReadsAnyRangeAndRefusesOneBeyondTheFile)
{
    FileCacherRead cacher(m_Path, 64, 2);
    std::vector<uint8_t> out(300);
    ASSERT_TRUE(cacher.CopyBytes(out.data(), 100, 300));
    EXPECT_EQ(memcmp(out.data(), m_Bytes.data() + 100, 300), 0);

    LogCapture log;
    std::vector<uint8_t> past(50, 0xAA);
    EXPECT_FALSE(cacher.CopyBytes(past.data(), m_Bytes.size() - 10, past.size()));
    EXPECT_TRUE(log.AnyMessageContains("m_FileSize - position < size"));
    EXPECT_EQ(past, std::vector<uint8_t>(50, 0)) << "nothing undefined is handed out";
}

TEST_F(FileCacherReadTest, AMissingFileIsReportedAndEveryReadOfItFails)
{
    LogCapture log;
    const std::string missing = m_Folder / "missing.bin";
    FileCacherRead cacher(missing, 64, 2);
    EXPECT_FALSE(cacher.IsOpen());
    EXPECT_TRUE(log.AnyMessageContains("Could not open file " + missing + " for read"));
    EXPECT_EQ(cacher.GetLength(), 0u);
    uint8_t byte = 0x55;
    EXPECT_FALSE(CopyFromCacher(cacher, &byte, 0, 1));
    EXPECT_EQ(byte, 0);
}

TEST_F(FileCacherReadTest, ABlockThatCannotBeReadCompletelyIsNeitherHandedOutNorCached)
{
    FileCacherRead cacher(m_Path, 64, 2);
    // The file shrinks after its length was taken, as when it is replaced while open.
    ASSERT_EQ(truncate(m_Path.c_str(), 100), 0);

    LogCapture log;
    const uint8_t* begin;
    const uint8_t* end;
    EXPECT_FALSE(cacher.LockBlock(4, begin, end));
    EXPECT_EQ(begin, nullptr);
    EXPECT_EQ(begin, end);
    EXPECT_FALSE(cacher.IsBlockCached(4));
    EXPECT_TRUE(log.AnyMessageContains("block 4 of " + m_Path));

    // Through the cursor the failure shows as a failed read of zeros, not stale memory.
    CachedBlockReader reader;
    reader.Open(&cacher, 250, 100);
    uint8_t value[8];
    memset(value, 0xAA, sizeof(value));
    reader.Read(value, sizeof(value));
    EXPECT_TRUE(reader.HasFailed());
    EXPECT_EQ(std::vector<uint8_t>(value, value + 8), std::vector<uint8_t>(8, 0));
    reader.End();
}

// Blocks come from a mapping of the file; pages wholly past a new, shorter end cannot be read at
// all. Those blocks fail as a short read does, and the process goes on.
TEST_F(FileCacherReadTest, BlocksInPagesPastTheEndOfAShrunkFileFailAndTheProcessGoesOn)
{
    const std::vector<uint8_t> bytes = Pattern(4 * 4096);
    const std::string path = m_Folder / "pages.bin";
    WriteBinaryFile(path, bytes);
    FileCacherRead cacher(path, 1024, 2);
    ASSERT_EQ(truncate(path.c_str(), 4096 + 100), 0);

    LogCapture log;
    const uint8_t* begin;
    const uint8_t* end;
    for (size_t blockIndex : {size_t(9), size_t(15), size_t(4)})
    {
        EXPECT_FALSE(cacher.LockBlock(blockIndex, begin, end)) << blockIndex;
        EXPECT_FALSE(cacher.IsBlockCached(blockIndex)) << blockIndex;
        EXPECT_TRUE(log.AnyMessageContains("block " + std::to_string(blockIndex) + " of " + path)) << blockIndex;
    }
    ASSERT_TRUE(cacher.LockBlock(2, begin, end)) << "a block before the new end still reads";
    EXPECT_EQ(memcmp(begin, bytes.data() + 2048, 1024), 0);
    cacher.UnlockBlock(2);

    uint8_t copy[600];
    EXPECT_FALSE(CopyFromCacher(cacher, copy, 3 * 4096, sizeof(copy))) << "a straight copy past the new end";
}

// An object being read in place when its file shrinks under a block it holds: the reader goes on
// over zeros and, at its end, fails with a message instead of handing them out as the object's
// bytes. Later reads copy the block from the file and see it as it now is.
TEST_F(FileCacherReadTest, AReadDuringWhichTheFileShrinksFailsAtItsEnd)
{
    const std::vector<uint8_t> bytes = Pattern(4 * 4096);
    const std::string path = m_Folder / "shrinking.bin";
    WriteBinaryFile(path, bytes);
    FileCacherRead cacher(path, 3 * 4096, 2); // one block spans three pages

    CachedBlockReader reader;
    reader.Open(&cacher, 0, 3 * 4096);
    std::vector<uint8_t> first(2000);
    reader.Read(first.data(), first.size());
    EXPECT_EQ(memcmp(first.data(), bytes.data(), first.size()), 0);
    ASSERT_EQ(truncate(path.c_str(), 100), 0);

    // Field by field, as a transfer reads, into the pages the file no longer has.
    LogCapture log;
    std::vector<uint8_t> rest(3 * 4096 - first.size());
    for (size_t offset = 0; offset < rest.size(); offset += 16)
        reader.Read(rest.data() + offset, std::min<size_t>(16, rest.size() - offset));
    EXPECT_FALSE(reader.HasFailed()) << "the reader does not know yet";
    EXPECT_EQ(rest, std::vector<uint8_t>(rest.size(), 0));
    const uint8_t* begin;
    const uint8_t* end;
    EXPECT_FALSE(cacher.LockBlock(0, begin, end)) << "a second reader of the held block, as a nested read is";
    EXPECT_TRUE(log.AnyMessageContains("Block 0 of " + path + " lost bytes while it was in use")) << log.Text();
    reader.End();
    EXPECT_TRUE(reader.HasFailed());
    EXPECT_TRUE(log.AnyMessageContains("lost bytes while they were read")) << log.Text();

    // The block is read anew from the file, which no longer holds it whole: a plain failure,
    // not the zeros the mapping now shows.
    LogCapture again;
    reader.Open(&cacher, 0, 100);
    std::vector<uint8_t> kept(100);
    reader.Read(kept.data(), kept.size());
    reader.End();
    EXPECT_TRUE(reader.HasFailed());
    EXPECT_TRUE(again.AnyMessageContains("Could only read 100 of 12288 bytes of block 0")) << again.Text();
    EXPECT_FALSE(cacher.IsBlockCached(0));
}

// A new block moves into the memory of the one it evicts; whatever that block held before, the
// new one must hold its own bytes, the short last block included.
TEST_F(FileCacherReadTest, BlocksThatReplaceEvictedOnesHoldTheirOwnBytes)
{
    const size_t sequence[] = {0, 1, 10, 2, 10, 0, 9, 10, 3};
    for (size_t maximum : {size_t(1), size_t(2)})
    {
        FileCacherRead cacher(m_Path, 64, maximum);
        for (size_t blockIndex : sequence)
        {
            const uint8_t* begin;
            const uint8_t* end;
            ASSERT_TRUE(cacher.LockBlock(blockIndex, begin, end));
            const size_t expected = blockIndex == 10 ? 20 : 64;
            ASSERT_EQ(static_cast<size_t>(end - begin), expected) << blockIndex;
            EXPECT_EQ(memcmp(begin, m_Bytes.data() + blockIndex * 64, expected), 0)
                << "block " << blockIndex << ", at most " << maximum;
            cacher.UnlockBlock(blockIndex);
            EXPECT_LE(cacher.GetCachedBlockCount(), maximum);
        }
    }
}
