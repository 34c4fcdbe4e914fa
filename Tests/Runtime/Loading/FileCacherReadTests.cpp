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

// The file shrinks to the middle of its second block of pages: blocks past the new end, and the
// one it cuts, fail as a short read does; the blocks before it still read.
TEST_F(FileCacherReadTest, BlocksPastTheEndOfAShrunkFileFailAndTheOnesBeforeItStillRead)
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

// An object is being read when its file shrinks. The block it holds keeps the bytes it was read
// with, so the read completes with the object as it was; a block read from the file after the
// shrink fails with the file's report and hands out zeros, never success.
TEST_F(FileCacherReadTest, AReadDuringWhichTheFileShrinksKeepsTheBlocksAlreadyReadAndFailsTheRest)
{
    const std::vector<uint8_t> bytes = Pattern(4 * 4096);
    const std::string path = m_Folder / "shrinking.bin";
    WriteBinaryFile(path, bytes);
    FileCacherRead cacher(path, 3 * 4096, 2); // the second block is the short last one

    CachedBlockReader reader;
    reader.Open(&cacher, 0, 3 * 4096);
    std::vector<uint8_t> first(2000);
    reader.Read(first.data(), first.size());
    EXPECT_EQ(memcmp(first.data(), bytes.data(), first.size()), 0);
    ASSERT_EQ(truncate(path.c_str(), 100), 0);

    // Field by field, as a transfer reads, over the bytes the file no longer has.
    LogCapture log;
    std::vector<uint8_t> rest(3 * 4096 - first.size());
    for (size_t offset = 0; offset < rest.size(); offset += 16)
        reader.Read(rest.data() + offset, std::min<size_t>(16, rest.size() - offset));
    EXPECT_EQ(memcmp(rest.data(), bytes.data() + first.size(), rest.size()), 0) << "the block as it was read";
    const uint8_t* begin;
    const uint8_t* end;
    ASSERT_TRUE(cacher.LockBlock(0, begin, end)) << "a second reader of the held block, as a nested read is";
    EXPECT_EQ(memcmp(begin, bytes.data(), 3 * 4096), 0);
    cacher.UnlockBlock(0);
    reader.End();
    EXPECT_FALSE(reader.HasFailed());
    EXPECT_FALSE(log.AnyMessageContains("Could only read")) << log.Text();

    // The next block was never read: now the file no longer holds it.
    reader.Open(&cacher, 3 * 4096, 100);
    std::vector<uint8_t> after(100, 0xAA);
    reader.Read(after.data(), after.size());
    reader.End();
    EXPECT_TRUE(reader.HasFailed());
    EXPECT_EQ(after, std::vector<uint8_t>(100, 0));
    EXPECT_TRUE(log.AnyMessageContains("Could only read 0 of 4096 bytes of block 1 of " + path)) << log.Text();
    EXPECT_FALSE(cacher.IsBlockCached(1));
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

// A file read front to back, field by field as objects are, is read ahead: a few dozen reads of
// the file for a thousand blocks, every byte right, and no more blocks cached than the maximum.
// Blocks locked at scattered places are read one at a time.
TEST_F(FileCacherReadTest, AFileReadFrontToBackTakesFewReadsAndScatteredBlocksOneEach)
{
    const size_t blockSize = 1024;
    const std::vector<uint8_t> bytes = Pattern(1000 * blockSize + 300);
    const std::string path = m_Folder / "large.bin";
    WriteBinaryFile(path, bytes);

    FileCacherRead cacher(path, blockSize, 2);
    CachedBlockReader reader;
    reader.Open(&cacher, 0, bytes.size());
    std::vector<uint8_t> out(bytes.size());
    for (size_t offset = 0; offset < out.size(); offset += 12)
        reader.Read(out.data() + offset, std::min<size_t>(12, out.size() - offset));
    reader.End();
    EXPECT_FALSE(reader.HasFailed());
    EXPECT_EQ(out, bytes);
    EXPECT_LE(cacher.GetFileReadCount(), 16u);
    EXPECT_LE(cacher.GetCachedBlockCount(), 2u);

    FileCacherRead scattered(path, blockSize, 2);
    const size_t blocks[] = {900, 3, 500, 7, 640};
    for (size_t blockIndex : blocks)
    {
        const uint8_t* begin;
        const uint8_t* end;
        ASSERT_TRUE(scattered.LockBlock(blockIndex, begin, end));
        EXPECT_EQ(memcmp(begin, bytes.data() + blockIndex * blockSize, blockSize), 0) << blockIndex;
        scattered.UnlockBlock(blockIndex);
    }
    EXPECT_EQ(scattered.GetFileReadCount(), std::size(blocks));
}

// Blocks held locked while the reading goes on far past them (reads ahead reusing memory that
// nothing uses any more) keep their bytes, at either end of a read, the short last block included;
// a straight copy of any range gives the file's bytes whether or not the latest read holds it.
TEST_F(FileCacherReadTest, BlocksHeldWhileLaterOnesAreReadKeepTheirBytes)
{
    const size_t blockSize = 1024;
    const std::vector<uint8_t> bytes = Pattern(700 * blockSize + 40);
    const std::string path = m_Folder / "held.bin";
    WriteBinaryFile(path, bytes);
    const size_t lastBlock = 700;

    for (size_t maximum : {size_t(1), size_t(2)})
    {
        FileCacherRead cacher(path, blockSize, maximum);
        std::vector<std::pair<size_t, const uint8_t*>> held;
        const uint8_t* begin;
        const uint8_t* end;
        for (size_t blockIndex = 0; blockIndex <= lastBlock; ++blockIndex)
        {
            ASSERT_TRUE(cacher.LockBlock(blockIndex, begin, end)) << blockIndex;
            const size_t size = blockIndex == lastBlock ? 40 : blockSize;
            ASSERT_EQ(static_cast<size_t>(end - begin), size);
            ASSERT_EQ(memcmp(begin, bytes.data() + blockIndex * blockSize, size), 0) << blockIndex;
            // Held: the first block, one in the middle of a long read, the one before a read and
            // the last one.
            if (blockIndex == 0 || blockIndex == 300 || blockIndex == 254 || blockIndex == lastBlock)
                held.emplace_back(blockIndex, begin);
            else
                cacher.UnlockBlock(blockIndex);
            EXPECT_LE(cacher.GetCachedBlockCount(), maximum + held.size()) << blockIndex;

            if (blockIndex % 97 == 0)
            {
                for (size_t position : {blockIndex * blockSize, blockIndex * blockSize / 2 + 5})
                {
                    const size_t length = std::min<size_t>(3000, bytes.size() - position);
                    std::vector<uint8_t> copy(length);
                    ASSERT_TRUE(cacher.CopyBytes(copy.data(), position, length));
                    EXPECT_EQ(memcmp(copy.data(), bytes.data() + position, length), 0) << position;
                }
            }
        }
        for (const auto& [blockIndex, data] : held)
        {
            const size_t size = blockIndex == lastBlock ? 40 : blockSize;
            EXPECT_EQ(memcmp(data, bytes.data() + blockIndex * blockSize, size), 0)
                << "held block " << blockIndex << ", at most " << maximum;
            cacher.UnlockBlock(blockIndex);
        }
        EXPECT_LE(cacher.GetCachedBlockCount(), maximum);
    }
}
