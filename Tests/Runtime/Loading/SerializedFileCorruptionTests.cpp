#include "Runtime/Loading/SerializedFile.h"

#include "Tests/Runtime/Loading/LoadingTestSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Where the writer puts the fields of its metadata: right after the header, the engine version
// "4.3.1f1" with its terminator, then the fixed words and 20-byte table entries.
constexpr size_t kPlatform = 28;
constexpr size_t kTypeTreeCount = 32;
constexpr size_t kObjectCount = 40;
constexpr size_t kEntry = 44;
constexpr size_t kEntrySize = 20;
constexpr size_t kExternalCount = kEntry + 3 * kEntrySize;

size_t EntryField(size_t entry, size_t field) { return kEntry + entry * kEntrySize + field; }
constexpr size_t kPathID = 0, kStart = 4, kSize = 8;

uint32_t GetLittleEndian32(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes[at]) | (uint32_t(bytes[at + 1]) << 8) | (uint32_t(bytes[at + 2]) << 16) |
           (uint32_t(bytes[at + 3]) << 24);
}

// Rewrites the writer's metadata in big-endian byte order and marks the header so: a well-formed
// byte-swapped file.
void SwapToBigEndian(std::vector<uint8_t>& file)
{
    auto swap32 = [&](size_t at) { PutBigEndian32(file, at, GetLittleEndian32(file, at)); };
    auto swap16 = [&](size_t at) { std::swap(file[at], file[at + 1]); };
    for (size_t at = kPlatform; at < kEntry; at += 4)
        swap32(at);
    for (size_t entry = 0; entry < 3; ++entry)
    {
        for (size_t field = 0; field < 16; field += 4)
            swap32(EntryField(entry, field));
        swap16(EntryField(entry, 16));
        swap16(EntryField(entry, 18));
    }
    const uint32_t externals = GetLittleEndian32(file, kExternalCount);
    swap32(kExternalCount);
    size_t at = kExternalCount + 4;
    for (uint32_t i = 0; i < externals; ++i)
    {
        at += 1; // the discarded empty string
        for (int word = 0; word < 5; ++word, at += 4)
            swap32(at);
        while (file[at] != 0)
            ++at;
        ++at;
    }
    file[16] = 1;
}

struct Corruption
{
    const char* name;
    std::function<void(std::vector<uint8_t>&)> corrupt;
    const char* detail; // a piece of what the logged messages must say is wrong
    bool corrupted = true; // also logs the corruption line
};

class SerializedFileCorruptionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SerializedFileWriter writer;
        const std::vector<uint8_t> a(24, 0xA1), b(40, 0xB2), c(16, 0xC3);
        ASSERT_TRUE(writer.AddObject(1, 4, a.data(), a.size()));
        ASSERT_TRUE(writer.AddObject(2, 1, b.data(), b.size()));
        ASSERT_TRUE(writer.AddObject(3, 114, c.data(), c.size()));
        writer.AddExternal("sharedassets0.assets");
        writer.AddExternal("library/vorta default resources");
        ASSERT_TRUE(writer.WriteToMemory(m_Valid));
        ASSERT_EQ(GetLittleEndian32(m_Valid, kObjectCount), 3u) << "the writer's layout changed";
        ASSERT_EQ(GetLittleEndian32(m_Valid, kExternalCount), 2u) << "the writer's layout changed";
        m_ValidPath = m_Folder / "valid";
        WriteBinaryFile(m_ValidPath, m_Valid);
    }

    uint32_t FileSize() const { return static_cast<uint32_t>(m_Valid.size()); }
    uint32_t MetadataSize() const { return GetBigEndian32(m_Valid, 0); }
    uint32_t DataOffset() const { return GetBigEndian32(m_Valid, 12); }

    TemporaryFolder m_Folder;
    std::vector<uint8_t> m_Valid;
    std::string m_ValidPath;
};
}

TEST_F(SerializedFileCorruptionTest, EachCorruptCopyFailsWithAMessageNamingTheFileAndTheFault)
{
    const uint32_t fileSize = FileSize();
    const uint32_t metadataSize = MetadataSize();
    const uint32_t dataOffset = DataOffset();
    auto set32 = [](size_t at, uint32_t value) {
        return [=](std::vector<uint8_t>& f) { PutLittleEndian32(f, at, value); };
    };
    auto setHeader = [](size_t at, uint32_t value) {
        return [=](std::vector<uint8_t>& f) { PutBigEndian32(f, at, value); };
    };
    const std::string fileSizeText = std::to_string(fileSize);

    const Corruption cases[] = {
        {"empty", [](std::vector<uint8_t>& f) { f.clear(); },
         "too short to hold a header: 0 bytes from offset 0, a header needs 20"},
        {"truncated header", [](std::vector<uint8_t>& f) { f.resize(19); },
         "too short to hold a header: 19 bytes"},
        {"truncated body", [](std::vector<uint8_t>& f) { f.resize(f.size() - 9); },
         "gives a file size of"},
        {"file size beyond the stream", setHeader(4, fileSize + 1), "but the source holds"},
        {"metadata size all ones", setHeader(0, 0xFFFFFFFF), "metadata size of 0xFFFFFFFF"},
        {"format 1", setHeader(8, 1), "format version 1;"},
        {"format 10", setHeader(8, 10), "format version 10;"},
        {"data offset beyond the file", setHeader(12, fileSize + 1), "data offset of"},
        {"metadata beyond the file", setHeader(0, fileSize), "bytes of metadata after the header"},
        {"endianness byte 2", [](std::vector<uint8_t>& f) { f[16] = 2; }, "endianness byte is 2"},
        {"metadata cut before the platform", setHeader(0, 10), "ends before the target platform"},
        {"no metadata at all", setHeader(0, 0),
         "the engine version string has no terminator before the end of the metadata block (0 bytes)"},
        {"metadata cut inside the table", setHeader(0, kEntry + 30 - 20),
         "the object table of 3 entries needs 60 bytes at metadata offset 24, but the metadata "
         "block ends at 54"},
        {"object count past the block", set32(kObjectCount, 0x10000000),
         "the object table of 268435456 entries"},
        {"type trees present", set32(kTypeTreeCount, 1),
         "Serialized file contains typetrees but the target can't use them. Will ignore typetrees."},
        {"type trees present, named", set32(kTypeTreeCount, 1), "carries 1 type trees"},
        {"other target platform", set32(kPlatform, 2), "File's Build target is: 2"},
        {"other engine version", [](std::vector<uint8_t>& f) { f[22] = '4'; },
         "Actual version: 4.4.1f1."},
        {"negative byte start", set32(EntryField(1, kStart), 0x80000000),
         "object 1 (path ID 2) has a byte start of 2147483648"},
        {"negative byte size", set32(EntryField(1, kSize), 0xFFFFFFF0),
         "object 1 (path ID 2) has a byte start of"},
        {"object past the file end", set32(EntryField(2, kSize), 1000),
         "object 2 (path ID 3) occupies bytes"},
        // In 32 bits this start and size would wrap to a small end inside the file.
        {"wrapped offsets",
         [](std::vector<uint8_t>& f) {
             PutLittleEndian32(f, EntryField(2, kStart), 0x7FFFFFF0);
             PutLittleEndian32(f, EntryField(2, kSize), 0x7FFFFFF0);
         },
         "object 2 (path ID 3) occupies bytes"},
        {"unsorted path IDs", set32(EntryField(1, kPathID), 0xFFFFFFFF),
         "not in ascending path-ID order: entry 1 has path ID -1 after path ID 1"},
        {"duplicate path IDs", set32(EntryField(2, kPathID), 2),
         "path ID 2 appears twice in the object table (entries 1 and 2)"},
        {"external count past the block", set32(kExternalCount, 0x01000000),
         "16777216 external references need at least"},
        {"external name without terminator", setHeader(0, metadataSize - 2),
         "external reference 1 runs past the end of the metadata block"},
        {"last string without terminator", setHeader(0, metadataSize - 1),
         "the last string of the metadata has no terminator"},
        {"swapped endianness", SwapToBigEndian, "stores its data in big-endian byte order", false},
    };
    ASSERT_LT(metadataSize + 20, dataOffset + 1);

    for (const Corruption& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = m_Valid;
        c.corrupt(bytes);
        const std::string path = m_Folder / (std::string("corrupt ") + c.name);
        WriteBinaryFile(path, bytes);

        LogCapture log;
        SerializedFile file;
        EXPECT_FALSE(file.OpenFromPath(path, nullptr, kSerializedFileCacheBlockSize, 2, 0, 0));
        EXPECT_TRUE(log.AnyMessageContains(c.detail)) << log.AllMessages();
        EXPECT_EQ(log.AnyMessageContains("Failed to read file '" + path + "' because it is corrupted."),
                  c.corrupted)
            << log.AllMessages();
        bool named = false;
        for (const LoggedMessage& message : log.Messages())
            named = named || message.text.find(path) != std::string::npos;
        EXPECT_TRUE(named) << log.AllMessages();

        // The same bytes from memory fail alike.
        uint8_t* blocks[] = {bytes.data()};
        SerializedFile inMemory;
        EXPECT_FALSE(inMemory.OpenFromBlocks(blocks, bytes.size(), 0, 0));
    }

    // Nothing of the failures is left behind: the intact file still opens.
    LogCapture log;
    SerializedFile valid;
    EXPECT_TRUE(valid.OpenFromPath(m_ValidPath, nullptr, kSerializedFileCacheBlockSize, 2, 0, 0));
    EXPECT_EQ(valid.GetObjectTable().size(), 3u);
    EXPECT_TRUE(log.Messages().empty()) << log.AllMessages();
}
