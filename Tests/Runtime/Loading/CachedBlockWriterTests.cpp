/*
 * Checks that CachedBlockWriter lays bytes into the blocks of different sinks and that the result
 * reads back unchanged. The path runs from Open through the writes to Finish, which settles the
 * sink's length; after that a reader is opened on what the sink holds. RoundTrip carries this
 * sequence for the sinks kept in memory, and a sink with a single block shows how a refused block
 * ends the writing.
 */
#include "Runtime/Loading/CachedBlockWriter.h"

#include "Runtime/Loading/BlockMemoryCacheWriter.h"
#include "Runtime/Loading/CachedBlockReader.h"
#include "Runtime/Loading/MemoryCacheReader.h"
#include "Runtime/Loading/MemoryCacheWriter.h"
#include "Runtime/Loading/MemoryCacherReadBlocks.h"
#include "Tests/Runtime/Loading/LoadingTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Writes 1-, 4- and n-byte values at every offset of a block, then reads them all back.
template <typename Sink, typename MakeSource>
void RoundTrip(Sink& sink, MakeSource makeSource)
{
    CachedBlockWriter writer;
    writer.Open(&sink);
    std::vector<uint8_t> blob(700);
    for (size_t i = 0; i < blob.size(); ++i)
        blob[i] = static_cast<uint8_t>(i * 13);
    for (uint32_t i = 0; i < 300; ++i)
    {
        writer.Write1(static_cast<uint8_t>(i));
        writer.Write4(&i);
    }
    writer.Write(blob.data(), blob.size());
    writer.Align4();
    const size_t length = writer.GetPosition();
    // 300 * 5 + 700 is 2200, already a multiple of four, so Align4 adds nothing here.
    EXPECT_EQ(length, 300u * 5 + 700 + 0);
    // In a helper an ASSERT leaves only RoundTrip: the calling test goes on with its own checks.
    ASSERT_TRUE(writer.Finish());
    EXPECT_EQ(sink.GetLength(), length);

    // The source is made only after Finish, because it is built from the sink's final contents and
    // length.
    auto source = makeSource();
    CachedBlockReader reader;
    reader.Open(source.get(), 0, length);
    for (uint32_t i = 0; i < 300; ++i)
    {
        uint8_t small;
        uint32_t word;
        reader.Read(&small, 1);
        reader.Read4(&word);
        ASSERT_EQ(small, static_cast<uint8_t>(i));
        ASSERT_EQ(word, i);
    }
    std::vector<uint8_t> back(blob.size());
    reader.Read(back.data(), back.size());
    EXPECT_EQ(back, blob);
    EXPECT_EQ(reader.End(), length);
    EXPECT_FALSE(reader.HasFailed());
}

// A sink that runs out of blocks after the first.
class OneBlockSink : public CacheWriterBase
{
public:
    bool FinishWriting(size_t) override
    {
        // Records the call, so that a test can tell whether the writer tried to finish a sink that
        // had failed it.
        finished = true;
        return true;
    }
    bool LockBlock(size_t blockIndex, uint8_t*& begin, uint8_t*& end) override
    {
        begin = end = nullptr;
        if (blockIndex != 0)
            return false;
        begin = block;
        end = block + sizeof(block);
        return true;
    }
    void UnlockBlock(size_t) override {}
    size_t GetBlockSize() const override { return sizeof(block); }
    const char* GetSourceName() const override { return "one block"; }
    size_t GetLength() const override { return 0; }

    uint8_t block[8] = {};
    bool finished = false;
};
}

TEST(CachedBlockWriterTest, MemoryWriterArrayEndsAtTheWrittenLength)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    CachedBlockWriter writer;
    writer.Open(&sink);
    const char text[] = "0123456789";
    // Leaves out the literal's terminating zero, so ten bytes are expected.
    writer.Write(text, 10);
    ASSERT_TRUE(writer.Finish());
    ASSERT_EQ(bytes.size(), 10u);
    // Finish must also give back the spare room that came with writing in blocks, not just set the
    // size.
    EXPECT_EQ(bytes.capacity(), 10u);
    EXPECT_EQ(memcmp(bytes.data(), text, 10), 0);
    EXPECT_EQ(sink.GetLockCount(), 0);
}

TEST(CachedBlockWriterTest, AlignAfterFiveBytesWritesThreeZeros)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    CachedBlockWriter writer;
    writer.Open(&sink);
    // Nonzero filler, so that the padding can be told from the written bytes.
    const uint8_t five[5] = {9, 9, 9, 9, 9};
    writer.Write(five, 5);
    writer.Align4();
    EXPECT_EQ(writer.GetPosition(), 8u);
    ASSERT_TRUE(writer.Finish());
    ASSERT_EQ(bytes.size(), 8u);
    EXPECT_EQ(bytes[5], 0);
    EXPECT_EQ(bytes[6], 0);
    EXPECT_EQ(bytes[7], 0);
}

TEST(CachedBlockWriterTest, ValuesWrittenAcrossBlocksReadBackThroughAMemoryReader)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    RoundTrip(sink, [&] { return std::make_unique<MemoryCacheReader>(bytes); });
}

TEST(CachedBlockWriterTest, BlockMemoryWriterKeepsLengthOver256PlusOneBlocksAndReadsBack)
{
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    // The lambda runs inside RoundTrip after Finish, so GetBlocks and GetLength describe the
    // finished data.
    RoundTrip(sink, [&] {
        return std::make_unique<MemoryCacherReadBlocks>(sink.GetBlocks(), sink.GetLength(),
                                                        BlockMemoryCacheWriter::kBlockSize);
    });
    // 2200 / 256 is 8, so nine blocks are held. A length of 0 still keeps one, as the
    // FinishWriting(0) below shows.
    EXPECT_EQ(sink.GetBlockCount(), sink.GetLength() / 256 + 1);
    EXPECT_EQ(sink.GetLockCount(), 0);

    ASSERT_TRUE(sink.FinishWriting(0));
    EXPECT_EQ(sink.GetBlockCount(), 1u);
    LogCapture log;
    // The data is spread over separate blocks, so there is no single address to give: the call
    // logs an error and returns null.
    EXPECT_EQ(sink.GetAddressOfMemory(), nullptr);
    EXPECT_TRUE(
        log.AnyMessageContains("GetAddressOfMemory called on CacheWriterBase which does not support it"));
}

TEST(CachedBlockWriterTest, ASinkThatCannotGiveABlockFailsTheWritingInsteadOfFinishingIt)
{
    OneBlockSink sink;
    CachedBlockWriter writer;
    writer.Open(&sink);
    const uint8_t bytes[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The first 8 bytes fill the only block and the second block is refused. Finish must then
    // return false without calling the sink's FinishWriting, while the bytes already placed stay
    // there.
    writer.Write(bytes, sizeof(bytes));
    EXPECT_TRUE(writer.HasFailed());
    EXPECT_FALSE(writer.Finish());
    EXPECT_FALSE(sink.finished);
    EXPECT_EQ(memcmp(sink.block, bytes, 8), 0);
}
