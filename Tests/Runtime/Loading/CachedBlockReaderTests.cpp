/*
 * Checks how CachedBlockReader moves through a window of a block-cached source: reads across block
 * edges, seeks, alignment, resource images and the errors logged when it leaves its bounds. A test
 * opens the reader with a start and a size, reads or seeks, and in most cases calls End, which
 * returns the final position and releases the held block. Positions are counted from the start of
 * the source, not of the window. Source bytes follow from their position, so the expected result
 * of a read can be computed from where it starts.
 */
#include "Runtime/Loading/CachedBlockReader.h"

#include "Runtime/Loading/FileCacherRead.h"
#include "Tests/Runtime/Loading/LoadingTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Small enough that even short reads cross block edges.
constexpr size_t kBlock = 16;

class CachedBlockReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 1000 is not a multiple of 16: blocks 0 to 61 are full and block 62 holds just 8 bytes.
        m_Bytes.resize(1000);
        for (size_t i = 0; i < m_Bytes.size(); ++i)
            m_Bytes[i] = static_cast<uint8_t>(i);
        m_Path = m_Folder / "source.bin";
        WriteBinaryFile(m_Path, m_Bytes);
        // The cache keeps at most two blocks once nothing holds them locked.
        m_Source = std::make_unique<FileCacherRead>(m_Path, kBlock, 2);
    }

    // The range must lie within the 1000 bytes, since the iterators are not checked.
    std::vector<uint8_t> Expected(size_t position, size_t size) const
    {
        return std::vector<uint8_t>(m_Bytes.begin() + position, m_Bytes.begin() + position + size);
    }

    // Rebuilds the exact text of the logged error. Both numbers are positions in the source: a
    // read of 20 bytes at 30 in a window ending at 40 gives "50 > 40".
    std::string OutOfBounds(size_t end, const char* relation, size_t limit) const
    {
        return "The file '" + m_Path + "' is corrupted! Remove it and launch vorta again!\n" +
               "[Position out of bounds! " + std::to_string(end) + " " + relation + " " +
               std::to_string(limit) + "]";
    }

    // Members are destroyed in reverse order, so the reader goes before the source it points to,
    // and the source before the folder that holds its file.
    TemporaryFolder m_Folder;
    std::string m_Path;
    std::vector<uint8_t> m_Bytes;
    std::unique_ptr<FileCacherRead> m_Source;
    CachedBlockReader m_Reader;
};
}

TEST_F(CachedBlockReaderTest, FourBytesStraddlingABlockBoundaryArriveWholeAndLeaveTheCursorBeyond)
{
    m_Reader.Open(m_Source.get(), 0, m_Bytes.size());
    // Bytes 14 and 15 come from block 0, and 16 and 17 from block 1. The second Read4 then shows
    // that the reader really stands in block 1 at 18.
    m_Reader.Seek(14);
    std::vector<uint8_t> value(4);
    m_Reader.Read4(value.data());
    EXPECT_EQ(value, Expected(14, 4));
    EXPECT_EQ(m_Reader.GetPosition(), 18u);
    m_Reader.Read4(value.data());
    EXPECT_EQ(value, Expected(18, 4));
    EXPECT_FALSE(m_Reader.HasFailed());
    EXPECT_EQ(m_Reader.End(), 22u);
}

TEST_F(CachedBlockReaderTest, ReadsOfEverySizeAndPlaceDeliverTheSourceBytes)
{
    // Head pieces, whole blocks copied straight from the source, and tails, at every alignment.
    for (size_t start : {0u, 1u, 15u, 16u, 17u, 100u})
    {
        // Start 17 with size 33 covers all three parts: 15 bytes to the end of block 1, the whole
        // of block 2, and 2 bytes of block 3. Start 15 with the same size has one head byte, two
        // whole blocks and no tail.
        for (size_t size : {1u, 3u, 16u, 17u, 33u, 64u, 200u})
        {
            // The 8 bytes beyond the read leave room for the Read4 that follows, so a failure
            // there means a misplaced cursor and not the window's end.
            m_Reader.Open(m_Source.get(), start, size + 8);
            std::vector<uint8_t> out(size);
            m_Reader.Read(out.data(), size);
            EXPECT_EQ(out, Expected(start, size)) << "start " << start << " size " << size;
            EXPECT_EQ(m_Reader.GetPosition(), start + size);
            std::vector<uint8_t> next(4);
            m_Reader.Read4(next.data());
            EXPECT_EQ(next, Expected(start + size, 4)) << "start " << start << " size " << size;
            EXPECT_FALSE(m_Reader.HasFailed());
            m_Reader.End();
        }
    }
}

TEST_F(CachedBlockReaderTest, ALargeReadDoesNotPassItsMiddleBlocksThroughTheCache)
{
    m_Reader.Open(m_Source.get(), 0, m_Bytes.size());
    std::vector<uint8_t> out(500);
    // Puts the cursor inside block 0. The next read covers 3 to 502: 13 bytes of block 0, blocks 1
    // to 30 whole, and 7 bytes of block 31.
    m_Reader.Read(out.data(), 3);
    m_Reader.Read(out.data(), out.size());
    EXPECT_EQ(out, Expected(3, 500));
    EXPECT_LE(m_Source->GetCachedBlockCount(), 2u);
    // Block 10 lies well inside the whole blocks, so finding it cached would mean they went
    // through the cache.
    EXPECT_FALSE(m_Source->IsBlockCached(10));
    m_Reader.End();
}

TEST_F(CachedBlockReaderTest, AReadPastTheWindowEndFailsOnceWithZerosAndLaterReadsStayInTheBlock)
{
    // With 64-byte blocks the window ends inside block 0, so the limit that stops the read is the
    // window's and not the block's.
    FileCacherRead wideBlocks(m_Path, 64, 2);
    LogCapture log;
    m_Reader.Open(&wideBlocks, 0, 40);
    m_Reader.Seek(30);
    std::vector<uint8_t> out(20, 0xAA);
    m_Reader.Read(out.data(), out.size());
    EXPECT_TRUE(m_Reader.HasFailed());
    // Nothing is delivered in part: the ten bytes from 30 to 39 were available, yet the whole
    // output is zeroed and the cursor stays at 30.
    EXPECT_EQ(out, std::vector<uint8_t>(20, 0));
    EXPECT_EQ(m_Reader.GetPosition(), 30u);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].text, OutOfBounds(50, ">", 40));

    std::vector<uint8_t> value(4);
    // The failed state remains, but 30 to 33 lie inside the current block and the window, so this
    // read still delivers source bytes.
    m_Reader.Read4(value.data());
    EXPECT_EQ(value, Expected(30, 4)) << "a read inside the current block still copies";

    std::fill(out.begin(), out.end(), 0xAA);
    m_Reader.Read(out.data(), out.size());
    EXPECT_EQ(out, std::vector<uint8_t>(20, 0));
    EXPECT_EQ(log.Messages().size(), 1u) << "a failed reader logs nothing further";
    // wideBlocks is a local that is gone before the fixture's reader, so the reader is ended while
    // its source still exists.
    m_Reader.End();
}

// Every block, not only the first one of the window, ends at the window's end: a fast read in a
// later block cannot hand out the next object's bytes.
TEST_F(CachedBlockReaderTest, ReadsInLaterBlocksAreStoppedAtTheWindowEnd)
{
    LogCapture log;
    // The window ends 8 bytes into block 2. The first read stops at 36, the next takes exactly the
    // last four bytes, and the one after would end at 44.
    m_Reader.Open(m_Source.get(), 0, 40);
    std::vector<uint8_t> out(36);
    m_Reader.Read(out.data(), out.size());
    EXPECT_EQ(out, Expected(0, 36));
    std::vector<uint8_t> value(4, 0xAA);
    m_Reader.Read4(value.data());
    EXPECT_EQ(value, Expected(36, 4));
    EXPECT_FALSE(m_Reader.HasFailed());

    m_Reader.Read4(value.data());
    EXPECT_TRUE(m_Reader.HasFailed());
    EXPECT_EQ(value, std::vector<uint8_t>(4, 0));
    EXPECT_TRUE(log.AnyMessageContains(OutOfBounds(44, ">", 40)));

    m_Reader.End();
}

TEST_F(CachedBlockReaderTest, AReadPastBothTheSourceAndTheWindowNamesEachLimitOnceSourceFirst)
{
    LogCapture log;
    // The window covers 980 to 994 in a source of 1000 bytes, so a read from 990 to 1010 crosses
    // both limits.
    m_Reader.Open(m_Source.get(), 980, 15);
    m_Reader.Seek(990);
    std::vector<uint8_t> out(20, 0xAA);
    m_Reader.Read(out.data(), out.size());
    EXPECT_TRUE(m_Reader.HasFailed());
    EXPECT_EQ(out, std::vector<uint8_t>(20, 0));
    ASSERT_EQ(log.Messages().size(), 2u);
    EXPECT_EQ(log.Messages()[0].text, OutOfBounds(1010, ">", 1000));
    EXPECT_EQ(log.Messages()[1].text, OutOfBounds(1010, ">", 995));
    m_Reader.End();
    EXPECT_EQ(log.Messages().size(), 2u) << "the failed reader's end reports nothing more";
}

TEST_F(CachedBlockReaderTest, SkipAndAlignCannotLeaveTheWindowUnnoticed)
{
    LogCapture log;
    m_Reader.Open(m_Source.get(), 0, 42);
    // Position 37 rounds up to 40, still inside the window of 42. Skipping 5 more would reach 45,
    // so the cursor is left where it was.
    m_Reader.Skip(37);
    m_Reader.Align4();
    EXPECT_EQ(m_Reader.GetPosition(), 40u);
    m_Reader.Align4();
    EXPECT_EQ(m_Reader.GetPosition(), 40u) << "an aligned position stays";
    EXPECT_FALSE(m_Reader.HasFailed());
    m_Reader.Skip(5);
    EXPECT_TRUE(m_Reader.HasFailed());
    EXPECT_TRUE(log.AnyMessageContains(OutOfBounds(45, ">", 42)));
    EXPECT_EQ(m_Reader.GetPosition(), 40u) << "a failed seek does not move";
}

// Without an origin the position in the source is rounded; with one, the distance from it, in
// the first block and in later ones (blocks of 16 bytes).
TEST_F(CachedBlockReaderTest, AlignmentRoundsTheDistanceFromTheOrigin)
{
    // origin and aligned are positions in the source, while skip counts from the window's start at
    // 5.
    struct Case
    {
        size_t origin;
        size_t skip;
        size_t aligned;
    };
    // With origin 7, skipping 9 leads to position 14, a distance of 7; that rounds up to 8 and
    // gives 15. With origin 5 and skip 4 the distance is already 4, so position 9 stays. The last
    // case goes from 31 to 34, across a block edge.
    const Case cases[] = {
        {0, 1, 8},  {5, 1, 9},  {5, 4, 9},   {6, 2, 10}, {7, 3, 11},
        {5, 12, 17}, {5, 13, 21}, {7, 9, 15}, {5, 11, 17}, {6, 26, 34},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("origin " + std::to_string(c.origin) + ", skip " + std::to_string(c.skip));
        m_Reader.Open(m_Source.get(), 5, 100, c.origin);
        m_Reader.Skip(c.skip);
        m_Reader.Align4();
        EXPECT_EQ(m_Reader.GetPosition(), c.aligned);
        m_Reader.Align4();
        EXPECT_EQ(m_Reader.GetPosition(), c.aligned) << "an aligned position stays";
        std::vector<uint8_t> value(4);
        m_Reader.Read4(value.data());
        EXPECT_EQ(value, Expected(c.aligned, 4));
        m_Reader.End();
        EXPECT_FALSE(m_Reader.HasFailed());
    }
}

TEST_F(CachedBlockReaderTest, ASeekBeforeTheWindowStartIsReportedWithLessThan)
{
    LogCapture log;
    m_Reader.Open(m_Source.get(), 20, 20);
    // The window starts at 20, so the message compares against its start and not against zero.
    m_Reader.Seek(10);
    EXPECT_TRUE(m_Reader.HasFailed());
    EXPECT_TRUE(log.AnyMessageContains(OutOfBounds(10, "<", 20)));
}

TEST_F(CachedBlockReaderTest, EndChecksTheFinalPositionAndReleasesTheBlock)
{
    m_Reader.Open(m_Source.get(), 100, 32);
    std::vector<uint8_t> out(32);
    m_Reader.Read(out.data(), out.size());
    // The read used up the window exactly, so End returns 132, the window's end, and finds nothing
    // to report.
    EXPECT_EQ(m_Reader.End(), 132u);
    EXPECT_FALSE(m_Reader.HasFailed());

    // Every block is unlocked again: the cache shrinks back to its maximum.
    const uint8_t* begin;
    const uint8_t* end;
    // Locking three blocks at once goes beyond the two the cache keeps, so it has to hold an extra
    // one until the unlocks.
    for (size_t block : {20u, 21u, 22u})
        ASSERT_TRUE(m_Source->LockBlock(block, begin, end));
    for (size_t block : {20u, 21u, 22u})
        m_Source->UnlockBlock(block);
    EXPECT_EQ(m_Source->GetCachedBlockCount(), 2u);
}

TEST_F(CachedBlockReaderTest, AWindowOutsideTheSourceIsRefusedBeforeAnyBlockIsRead)
{
    LogCapture log;
    m_Reader.Open(m_Source.get(), 990, 20);
    EXPECT_TRUE(m_Reader.HasFailed());
    EXPECT_TRUE(log.AnyMessageContains(OutOfBounds(1010, ">", 1000)));
    // The range is checked before a block is locked, so the cache stays empty. A later read on
    // this reader has no block to copy from and hands out zeros.
    EXPECT_EQ(m_Source->GetCachedBlockCount(), 0u);
    std::vector<uint8_t> out(4, 0xAA);
    m_Reader.Read4(out.data());
    EXPECT_EQ(out, std::vector<uint8_t>(4, 0));

    // A window whose end would wrap around is refused as well.
    m_Reader.Open(m_Source.get(), 8, SIZE_MAX);
    EXPECT_TRUE(m_Reader.HasFailed());
}

TEST_F(CachedBlockReaderTest, ResourceImageDataNeedsAnActiveImageAndARangeInsideIt)
{
    const std::string imagePath = m_Folder / "source.bin.res";
    WriteBinaryFile(imagePath, Expected(0, 64));
    ResourceImage image;
    ASSERT_TRUE(image.Load(imagePath, false));
    ResourceImage streamed;
    // No file of this name is written, yet the load must succeed: a streamed image is needed only
    // for its path.
    ASSERT_TRUE(streamed.Load(m_Folder / "source.bin.resS", true));
    // The slot for resG is left null, to be selected further down.
    ResourceImage* images[kResourceImageCount] = {nullptr, &image, &streamed};

    m_Reader.Open(m_Source.get(), 0, 8);
    m_Reader.SetResourceImages(images);

    LogCapture log;
    // No image has been made active yet, so the images set above are not consulted.
    EXPECT_EQ(m_Reader.FetchResourceImageData(4, 4), nullptr);
    EXPECT_TRUE(log.AnyMessageContains("Resource image for '" + m_Path + "' couldn't be loaded!"));

    m_Reader.SetActiveResourceImage(kResourceImageRes);
    // The result points straight into the image's memory. 4 + 60 ends exactly at its 64 bytes and
    // is allowed, while 60 + 8 below ends at 68 and is refused.
    EXPECT_EQ(m_Reader.FetchResourceImageData(4, 60), image.GetData() + 4);
    log.Clear();
    EXPECT_EQ(m_Reader.FetchResourceImageData(60, 8), nullptr);
    EXPECT_TRUE(log.AnyMessageContains("lies outside the image of 64 bytes"));

    m_Reader.SetActiveResourceImage(kResourceImageResG);
    EXPECT_EQ(m_Reader.FetchResourceImageData(0, 1), nullptr) << "the file has no resG image";

    m_Reader.SetActiveResourceImage(kResourceImageResS);
    StreamingInfo info;
    // A streamed image hands out a description of where the bytes lie, not the bytes, which is why
    // the range can be answered without the file.
    ASSERT_TRUE(m_Reader.GetStreamedImageInfo(128, 256, info));
    EXPECT_EQ(info.offset, 128u);
    EXPECT_EQ(info.size, 256u);
    EXPECT_EQ(info.path, m_Folder / "source.bin.resS");
    m_Reader.End();
}

namespace
{
// 64 bytes in blocks of 16 whose block 1 holds only its first 10 bytes, as a source that has
// lost part of a block would hand it out. Counts the locks it has handed out.
class ShortBlockSource : public CacheReaderBase
{
public:
    ShortBlockSource()
    {
        for (size_t i = 0; i < sizeof(m_Bytes); ++i)
            m_Bytes[i] = static_cast<uint8_t>(i);
    }
    // Copies from the full array and ignores the short block. This does not blur the results, as
    // no case below asks for all 16 bytes of block 1. The caller must stay within the 64 bytes.
    bool CopyBytes(void* destination, size_t position, size_t size) override
    {
        memcpy(destination, m_Bytes + position, size);
        return true;
    }
    bool LockBlock(size_t blockIndex, const uint8_t*& begin, const uint8_t*& end) override
    {
        begin = m_Bytes + blockIndex * kBlock;
        // Block 1 ends after position 25, although GetLength still claims 64 bytes; that mismatch
        // is what the reader has to notice.
        end = begin + (blockIndex == 1 ? 10 : kBlock);
        ++m_Locks;
        return true;
    }
    void UnlockBlock(size_t) override { --m_Locks; }
    size_t GetBlockSize() const override { return kBlock; }
    const char* GetSourceName() const override { return "short"; }
    size_t GetLength() const override { return sizeof(m_Bytes); }

    // Blocks locked and not yet unlocked, so it is back at zero when the reader has released all
    // it took.
    int m_Locks = 0;

private:
    uint8_t m_Bytes[64];
};
} // namespace

// A read that leaves its block for the next one takes what the next block has and reports the
// rest as missing, whether it starts inside a block, at a block's end or at the short block.
TEST(CachedBlockReaderShortBlockTest, AReadIntoAShortBlockDeliversWhatItHoldsAndReportsTheRest)
{
    struct Case
    {
        size_t start;     // window start; the window runs to the source's end
        size_t before;    // bytes read first
        size_t size;      // then this read
        size_t delivered; // of which the source's bytes, the others zero
    };
    // Start 12 with size 15 takes 4 bytes from block 0 and the 10 that block 1 has, so 14 arrive
    // and the last is zero. In the last case the cursor stands at 8: 8 bytes and then 10 make 18
    // of 20.
    const Case cases[] = {
        {12, 0, 10, 10}, {12, 0, 14, 14}, {12, 0, 15, 14}, {0, 16, 10, 10},
        {0, 16, 11, 10}, {16, 0, 11, 10}, {4, 4, 20, 18},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("start " + std::to_string(c.start) + " before " + std::to_string(c.before) + " size " +
                     std::to_string(c.size));
        ShortBlockSource source;
        LogCapture log;
        CachedBlockReader reader;
        reader.Open(&source, c.start, 64 - c.start);
        // Both reads write to the front of this buffer, so it has room for either. The second
        // overwrites the first, and the rest is trimmed before comparing.
        std::vector<uint8_t> out(c.size + c.before, 0xAA);
        if (c.before != 0)
            reader.Read(out.data(), c.before);
        reader.Read(out.data(), c.size);
        out.resize(c.size);

        std::vector<uint8_t> expected(c.size, 0);
        // A source byte equals its position, so the expected values start at the position reached
        // after the first read.
        for (size_t i = 0; i < c.delivered; ++i)
            expected[i] = static_cast<uint8_t>(c.start + c.before + i);
        EXPECT_EQ(out, expected);
        const bool cut = c.delivered != c.size;
        EXPECT_EQ(reader.HasFailed(), cut);
        EXPECT_EQ(log.AnyMessageContains("Block 1 of 'short' is shorter than the source's length"), cut);
        EXPECT_EQ(log.Messages().size(), cut ? 1u : 0u);
        reader.End();
        EXPECT_EQ(source.m_Locks, 0) << "every block locked on the way is unlocked again";
    }
}
