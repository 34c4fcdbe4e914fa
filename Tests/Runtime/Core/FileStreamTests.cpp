/*
 * Feeds hand-built directories, payloads and LZMA headers to the file streams and checks the files
 * listed, the bytes read back and the exact error text. Directory encodes the entries and DataArea
 * pads them to a full area; an uncompressed stream is then told its size, fed through Process and
 * asked for its error and listing. The last two tests work on process-wide state, the shared LZMA
 * dictionary and the data size limit, and give it back at the end.
 */
#include "Runtime/Core/FileStream.h"
#include "Runtime/Core/StreamHashes.h"

#include "Tests/Support/BuildPaths.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScopedAddressSpaceLimit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
// A directory in the stream format: a big-endian count, then name, offset and size per file.
std::vector<uint8_t> Directory(const std::vector<std::pair<std::string, std::pair<uint32_t, uint32_t>>>& files,
                               uint32_t count)
{
    // The count is written as given, not taken from the list, so a test can announce more entries
    // than follow.
    std::vector<uint8_t> bytes;
    auto word = [&](uint32_t value) {
        // Highest byte first: 4000, which is 0x00000FA0, becomes 00 00 0F A0.
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<uint8_t>(value >> shift));
    };
    word(count);
    for (const auto& file : files)
    {
        bytes.insert(bytes.end(), file.first.begin(), file.first.end());
        // The zero ends the name, so an empty name is this byte alone and an entry takes its
        // name's length plus 9 bytes.
        bytes.push_back(0);
        word(file.second.first);
        word(file.second.second);
    }
    return bytes;
}

// A stored data area of the given size that starts with the directory.
std::vector<uint8_t> DataArea(const std::vector<uint8_t>& directory, size_t size)
{
    // The filler holds no zero byte, so an entry read beyond the real ones finds no end to its
    // name. The size must be at least the directory's, since the copy does not check it.
    std::vector<uint8_t> area(size, 0x33);
    std::copy(directory.begin(), directory.end(), area.begin());
    return area;
}

TEST(FileStream, DirectoriesThatLeaveTheDataAreaOrTheFolderAreRefused)
{
    const uint32_t size = 4000;
    struct Row
    {
        const char* what;
        std::string name;
        uint32_t offset;
        uint32_t length;
        uint32_t count;
        bool read;
        size_t listed; // entries added before a failure stay
    };
    // 100 + 3900 ends exactly at 4000 and is accepted, while 100 + 4000 is not; 0xFFFFFFF0 + 0x20
    // would wrap to 0x10 in 32 bits and look as if it fitted. The last two rows differ in what
    // stays listed: the impossible count is refused before an entry is added, the count of 2 only
    // after the real one.
    const Row rows[] = {
        {"a plain file", "CAB-one", 100, 200, 1, true, 1},
        {"a file that ends at the area's end", "CAB-one", 100, size - 100, 1, true, 1},
        {"a file past the area", "CAB-one", 100, size, 1, false, 0},
        {"an offset that wraps with its size", "CAB-one", 0xFFFFFFF0u, 0x20, 1, false, 0},
        {"a slash", "a/b", 100, 10, 1, false, 0},
        {"a backslash", "a\\b", 100, 10, 1, false, 0},
        {"a parent folder", "..", 100, 10, 1, false, 0},
        {"dots inside a name", "x..y", 100, 10, 1, false, 0},
        {"an empty name", "", 100, 10, 1, false, 0},
        {"a count the bytes cannot hold", "CAB-one", 100, 10, 0x7FFFFFFF, false, 0},
        {"a count beyond the entries", "CAB-one", 100, 10, 2, false, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        const std::vector<uint8_t> area = DataArea(Directory({{row.name, {row.offset, row.length}}}, row.count), size);
        UncompressedFileStream stream;
        stream.SetExpectedSize(size);
        stream.Process(area.data(), size);
        stream.Finish();
        EXPECT_EQ(stream.GetError(), row.read ? "" : "Invalid Vorta Web File (Can't read Directory).");
        EXPECT_EQ(stream.GetDirectory().size(), row.listed);
    }
}

TEST(FileStream, AFileIsListedOnlyOnceItsBytesHaveArrivedAndPartialReadsRecordNoError)
{
    const uint32_t size = 300000;
    std::vector<uint8_t> area = DataArea(
        Directory({{"first", {100, 1000}}, {"second", {1100, 200000}}, {"third", {201100, 98900}}}, 3), size);
    // Starts at 100 so that the 47 bytes of directory stay intact.
    for (uint32_t i = 100; i < size; ++i)
        area[i] = static_cast<uint8_t>(i * 7);
    UncompressedFileStream stream;
    stream.SetExpectedSize(size);
    // Fewer bytes than the directory: the read fails, and with errors discarded records nothing.
    stream.Process(area.data(), 10);
    EXPECT_FALSE(stream.ReadDirectory(true));
    EXPECT_FALSE(stream.HasError());
    stream.Process(area.data() + 10, 150000 - 10);
    // With 150000 bytes in, only the first file, which ends at 1100, is complete. A directory
    // whose later files are still arriving counts as read.
    EXPECT_TRUE(stream.ReadDirectory(true));
    std::vector<FileStreamEntry> listed = stream.GetDirectory();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].name, "first");
    stream.Process(area.data() + 150000, size - 150000);
    stream.Finish();
    EXPECT_EQ(stream.GetError(), "");
    listed = stream.GetDirectory();
    ASSERT_EQ(listed.size(), 3u);
    // A read across the blocks of 102400 bytes gives the area's bytes.
    std::vector<uint8_t> bytes(200000);
    ASSERT_TRUE(listed[1].Read(0, 200000, bytes.data()));
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), area.begin() + 1100));
    // One byte past the file's end is refused, though the area holds a byte there that belongs to
    // the third file.
    EXPECT_FALSE(listed[1].Read(1, 200000, bytes.data()));
}

TEST(FileStream, TheCRCIsCheckedOverTheFilesOnlyAndOnlyWhenGiven)
{
    const uint32_t size = 250000;
    std::vector<uint8_t> area = DataArea(Directory({{"a", {50, 1000}}, {"b", {2000, 240000}}}, 2), size);
    for (uint32_t i = 50; i < size; ++i)
        area[i] = static_cast<uint8_t>(i * 13 + 1);
    // One running CRC takes in bytes 50 to 1049 and then 2000 to 241999; the directory, the gap
    // and the tail stay out.
    uint32_t crc = CRC32Update(CRC32Begin(), area.data() + 50, 1000);
    crc = CRC32End(CRC32Update(crc, area.data() + 2000, 240000));
    struct Row
    {
        // Zero means that no CRC was given, so nothing is compared.
        uint32_t expected;
        bool mismatch;
    };
    for (const Row row : {Row{0, false}, Row{crc, false}, Row{0xABCDEF01u, true}})
    {
        UncompressedFileStream stream;
        stream.SetExpectedSize(size);
        stream.SetExpectedCRC(row.expected);
        // Bytes between the files do not count.
        area[1500] ^= 0xFF;
        stream.Process(area.data(), size);
        stream.Finish();
        char message[128];
        snprintf(message, sizeof message, "CRC Mismatch. Expected abcdef01, got %lx. Will not load AssetBundle",
                 static_cast<unsigned long>(crc));
        EXPECT_EQ(stream.GetError(), row.mismatch ? message : "") << row.expected;
    }
}

TEST(FileStream, ShortOrBadLzmaHeadersFailWithTheirBytes)
{
    struct Row
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    // One property byte, four bytes of dictionary size and eight of unpacked size, both
    // little-endian: here 0x5D, 0x00800000 (8 MB) and 16.
    const std::vector<uint8_t> good = {0x5D, 0, 0, 0x80, 0, 0x10, 0, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> hugeDictionary = good;
    hugeDictionary[4] = 0xF0;
    // 225 is the first property byte out of range, as the largest valid one is (4 * 5 + 4) * 9 + 8
    // = 224. The message shows the five property bytes in hex.
    const Row rows[] = {
        {"12 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 12),
         "Invalid Vorta Web File (LZMA header to short, got 12, needed 13)."},
        {"property byte 225", {225, 0, 0, 0x80, 0, 0x10, 0, 0, 0, 0, 0, 0, 0},
         "Invalid Vorta Web File (Couldn't Decode LZMA Header, Error 4, props: e100008000)"},
        {"a dictionary above the data limit", hugeDictionary,
         "Invalid Vorta Web File (Couldn't Decode LZMA Header, Error 4, props: 5d000080f0)"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        CompressedFileStreamMemory stream;
        stream.Process(row.bytes.data(), static_cast<uint32_t>(row.bytes.size()));
        EXPECT_EQ(stream.GetError(), row.error);
        // Once failed, further input is ignored.
        stream.Process(good.data(), static_cast<uint32_t>(good.size()));
        EXPECT_EQ(stream.GetError(), row.error);
    }
}

TEST(FileStream, TwoEightMegabyteDictionariesAtOnceShareOnlyOneBuffer)
{
    void* first = AllocateLzmaBuffer(kSharedLzmaDictionarySize);
    void* second = AllocateLzmaBuffer(kSharedLzmaDictionarySize);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(IsSharedLzmaDictionary(first));
    EXPECT_FALSE(IsSharedLzmaDictionary(second));
    FreeLzmaBuffer(first);
    // Given back, the shared buffer serves the next 8 MB dictionary; other sizes never take it.
    void* other = AllocateLzmaBuffer(kSharedLzmaDictionarySize - 16);
    EXPECT_FALSE(IsSharedLzmaDictionary(other));
    void* third = AllocateLzmaBuffer(kSharedLzmaDictionarySize);
    EXPECT_EQ(third, first);
    FreeLzmaBuffer(other);
    FreeLzmaBuffer(second);
    // This is the shared buffer again; kept, it would be missing for later tests in the process.
    FreeLzmaBuffer(third);
}

TEST(FileStream, BlocksThatCannotBeAllocatedFailTheStream)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "sanitizers map their shadow memory up front, which an address-space limit breaks";
#endif
    // The header announces 1.5 GB (below a raised limit); with 256 MB of address space left the
    // block table or a block cannot be had.
    const uint32_t limitBefore = GetWebStreamMaxDataSize();
    // Raised so that 1.5 GB (0x60000000) passes the size limit and the failure comes from the
    // allocation.
    SetWebStreamMaxDataSize(0xF0000000u);
    {
        LogCapture log;
        UncompressedFileStream stream;
        stream.SetExpectedSize(1536u * 1024u * 1024u);
        std::vector<uint8_t> bytes(64, 0);
        {
            // The limit covers Process alone: the input is allocated before it and the checks run
            // after it.
            ScopedAddressSpaceLimit limit(256u * 1024u * 1024u);
            stream.Process(bytes.data(), 64);
        }
        EXPECT_EQ(stream.GetError(), "Invalid Vorta Web File (out of memory for the data area).");
        EXPECT_TRUE(log.Contains("Could not allocate small decompress buffer block (size 102400)")) << log.Text();
    }
    // The checks above carry on after a failure, so this line is reached and later tests see the
    // old limit.
    SetWebStreamMaxDataSize(limitBefore);
}
} // namespace
