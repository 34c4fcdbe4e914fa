#include "Runtime/Loading/SerializedFile.h"

#include "Tests/Runtime/Loading/LoadingTestSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
std::vector<uint8_t> ObjectBytes(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 3);
    return bytes;
}

std::unique_ptr<SerializedFile> OpenPath(const std::string& path, uint32_t options = 0,
                                         size_t streamStart = 0)
{
    auto file = std::make_unique<SerializedFile>();
    if (!file->OpenFromPath(path, nullptr, kSerializedFileCacheBlockSize, 2, options, streamStart))
        return nullptr;
    return file;
}

std::vector<uint8_t> BytesOf(SerializedFile& file, const SerializedObjectInfo& info)
{
    std::vector<uint8_t> bytes(info.byteSize);
    EXPECT_TRUE(CopyFromCacher(*file.GetBlockSource(), bytes.data(),
                               file.GetStreamStart() + info.byteStart, bytes.size()));
    return bytes;
}

// Metadata of format 7 or 8 with the given version string, one object and no externals.
std::vector<uint8_t> MetadataWithVersion(uint32_t format, const std::string& version,
                                         uint32_t objectCount = 1)
{
    ByteBuilder metadata;
    metadata.String(version);
    if (format >= 8)
        metadata.U32(9);
    metadata.U32(0).U32(0).U32(objectCount);
    for (uint32_t i = 0; i < objectCount; ++i)
        metadata.Entry(static_cast<int32_t>(i + 1), 0, 4, 114, 114);
    metadata.U32(0).String("");
    return metadata.Get();
}

class SerializedFileTest : public ::testing::Test
{
protected:
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = m_Folder / name;
        WriteBinaryFile(path, bytes);
        return path;
    }

    TemporaryFolder m_Folder;
};
}

TEST_F(SerializedFileTest, AWrittenFileOpensWithItsObjectsInPathOrderAndItsExternals)
{
    SerializedFileWriter writer;
    const std::vector<uint8_t> a = ObjectBytes(13, 1), b = ObjectBytes(0, 2), c = ObjectBytes(100, 3);
    ASSERT_TRUE(writer.AddObject(5, 4, a.data(), a.size()));
    ASSERT_TRUE(writer.AddObject(-3, 1, b.data(), b.size()));
    ASSERT_TRUE(writer.AddObject(2, 1012, c.data(), c.size()));
    EXPECT_EQ(writer.AddExternal("library/vorta default resources"), 1);
    EXPECT_EQ(writer.AddExternal("sharedassets0.assets"), 2);
    EXPECT_EQ(writer.AddExternal("library/vorta default resources"), 1);
    const std::string path = m_Folder / "level0";
    ASSERT_TRUE(writer.WriteToFile(path));

    auto file = OpenPath(path);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetOptions(), 0x100u);
    EXPECT_EQ(file->GetTargetPlatform(), 9);
    EXPECT_FALSE(file->IsSwapped());
    EXPECT_FALSE(file->IsMemoryStream());
    EXPECT_STREQ(file->GetSourceName(), path.c_str());

    const dynamic_array<SerializedObjectInfo>& table = file->GetObjectTable();
    ASSERT_EQ(table.size(), 3u);
    const int32_t expectedIDs[] = {-3, 2, 5};
    const std::vector<uint8_t>* expectedBytes[] = {&b, &c, &a};
    const uint16_t expectedClasses[] = {1, 1011, 4};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(table[i].pathID, expectedIDs[i]);
        EXPECT_EQ(table[i].classID, expectedClasses[i]);
        EXPECT_EQ(table[i].byteStart % 8, 0u) << "object data starts on an 8-byte boundary";
        EXPECT_EQ(BytesOf(*file, table[i]), *expectedBytes[i]);
    }
    EXPECT_TRUE(file->HasLiveObject(5));
    EXPECT_FALSE(file->HasLiveObject(4));
    EXPECT_EQ(file->ClassIDOfObject(2), 1011) << "1012 is read as 1011";
    EXPECT_EQ(table[1].typeID, 1011);

    ASSERT_EQ(file->GetExternalCount(), 2u);
    EXPECT_EQ(file->GetExternal(0).pathName, "library/vorta default resources");
    EXPECT_EQ(file->GetExternal(1).pathName, "sharedassets0.assets");
    ASSERT_NE(file->FindExternalForFileID(2), nullptr);
    EXPECT_EQ(file->FindExternalForFileID(2)->pathName, "sharedassets0.assets");
}

TEST_F(SerializedFileTest, AnExternalPathNameHoldingANulByteIsRefusedInsteadOfWritten)
{
    // Stored up to its NUL, the name "a" would be read back and the rest would shift the next
    // external's fields.
    SerializedFileWriter writer;
    writer.AddExternal(std::string_view("a\0b", 3));
    writer.AddExternal("sharedassets0.assets");
    const std::string path = m_Folder / "level1";
    LogCapture log;
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(writer.WriteToMemory(bytes));
    EXPECT_FALSE(writer.WriteToFile(path));
    EXPECT_TRUE(log.AnyMessageContains("holds a NUL byte, which a serialized file cannot store"));
    EXPECT_EQ(OpenPath(path), nullptr) << "no file is written";
}

TEST_F(SerializedFileTest, AFileIDWithoutAnExternalIsReportedNamingTheFile)
{
    SerializedFileWriter writer;
    writer.AddExternal("sharedassets0.assets");
    const std::string path = m_Folder / "level1";
    ASSERT_TRUE(writer.WriteToFile(path));
    auto file = OpenPath(path);
    ASSERT_NE(file, nullptr);

    LogCapture log;
    for (int32_t fileID : {0, 2, -1, 1000000})
    {
        log.Clear();
        EXPECT_EQ(file->FindExternalForFileID(fileID), nullptr) << fileID;
        EXPECT_TRUE(log.AnyMessageContains("'" + path + "' refers to file ID " + std::to_string(fileID) +
                                       ", but it has 1 external references"));
    }
}

TEST_F(SerializedFileTest, EmbeddedFilesOpenAtTheirStreamStartFromDiskAndFromMemoryBlocks)
{
    SerializedFileWriter writer;
    const std::vector<uint8_t> bytes = ObjectBytes(40, 9);
    ASSERT_TRUE(writer.AddObject(1, 21, bytes.data(), bytes.size()));
    std::vector<uint8_t> image;
    ASSERT_TRUE(writer.WriteToMemory(image));
    std::vector<uint8_t> stream(24 + image.size() + 5, 0xEE);
    memcpy(stream.data() + 24, image.data(), image.size());

    auto onDisk = OpenPath(Write("bundle", stream), 0, 24);
    ASSERT_NE(onDisk, nullptr);
    EXPECT_EQ(BytesOf(*onDisk, onDisk->GetObjectTable()[0]), bytes);

    uint8_t* blocks[] = {stream.data()};
    SerializedFile inMemory;
    ASSERT_TRUE(inMemory.OpenFromBlocks(blocks, stream.size(), 24, 0));
    EXPECT_TRUE(inMemory.IsMemoryStream());
    EXPECT_STREQ(inMemory.GetSourceName(), "none");
    EXPECT_EQ(BytesOf(inMemory, inMemory.GetObjectTable()[0]), bytes);
}

TEST_F(SerializedFileTest, OnlyTheEngineVersionOfThisPlayerOrALineFeedAndOnePasses)
{
    struct Case
    {
        const char* version;
        bool opens;
    };
    const Case cases[] = {
        {"4.3.1f1", true},     {"whatever\n1", true},  {"\n1", true},
        {"4.3.1f1\n2", false}, {"4.3.1f1\n11", false}, {"4.3.2f1", false},
        {"", false},           {"4.3.1f1 ", false},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        const std::string path =
            Write("versioned", BuildFormat9File(MetadataWithVersion(9, c.version), 128, {1, 2, 3, 4}));
        EXPECT_EQ(OpenPath(path) != nullptr, c.opens) << '"' << c.version << '"';
        if (!c.opens)
        {
            EXPECT_TRUE(log.AnyMessageContains(std::string("Invalid serialized file version. File: \"") +
                                           path + "\". Expected version: 4.3.1f1. Actual version: " +
                                           c.version + "."))
                << log.AllMessages();
        }
    }
}

TEST_F(SerializedFileTest, TheVersionCheckIsSkippedForAnEmptyTableAndForBuiltinResources)
{
    LogCapture log;
    EXPECT_NE(OpenPath(Write("empty", BuildFormat9File(MetadataWithVersion(9, "1.0", 0), 128, {}))),
              nullptr);
    const std::string builtin =
        Write("builtin", BuildFormat9File(MetadataWithVersion(9, "1.0"), 128, {1, 2, 3, 4}));
    auto file = OpenPath(builtin, kSerializedFileOptionBuiltinResources);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetOptions(), 0x1000100u);
    EXPECT_TRUE(log.Messages().empty()) << log.AllMessages();
}

TEST_F(SerializedFileTest, AnyTargetPlatformOtherThanNineIsRefusedWithTheBuildTargetMessage)
{
    ByteBuilder metadata;
    metadata.String("4.3.1f1").U32(2).U32(0).U32(0).U32(0).U32(0).String("");
    LogCapture log;
    SerializedFile file;
    const std::string path = Write("ios", BuildFormat9File(metadata.Get(), 64, {}));
    EXPECT_FALSE(file.OpenFromPath(path, nullptr, 7168, 2, 0, 0));
    EXPECT_EQ(file.GetTargetPlatform(), 2);
    EXPECT_TRUE(log.AnyMessageContains("The file can not be loaded because it was created for another "
                               "build target that is not compatible with this platform.\nPlease "
                               "make sure to build asset bundles using the build target platform "
                               "that it is used by.\nFile's Build target is: 2\n"));
    EXPECT_TRUE(log.AnyMessageContains("Failed to read file '" + path + "' because it is corrupted."));
}

TEST_F(SerializedFileTest, LongPathIDsKeepTheirLowWordInEitherByteOrder)
{
    for (bool bigEndian : {false, true})
    {
        ByteBuilder metadata(bigEndian);
        metadata.String("4.3.1f1").U32(9).U32(0).U32(1).U32(2);
        // Path ID 0x0000000500000007 written as a 64-bit value in the file's byte order.
        if (bigEndian)
            metadata.U32(0x5).U32(0x7);
        else
            metadata.U32(0x7).U32(0x5);
        metadata.U32(0).U32(8).U32(1012).U16(1012).U16(0);
        // The high word is dropped whatever it holds.
        if (bigEndian)
            metadata.U32(0xFFFFFFFF).U32(0x9);
        else
            metadata.U32(0x9).U32(0xFFFFFFFF);
        metadata.U32(8).U32(4).U32(4).U16(4).U16(1);
        metadata.U32(0).String("");

        SerializedFile file;
        const auto read = bigEndian ? ReadSerializedFileMetadataSwapped : ReadSerializedFileMetadata;
        ASSERT_TRUE(read(file, 9, 100, metadata.Get().data(), metadata.Size(), 200))
            << "big-endian " << bigEndian;
        const dynamic_array<SerializedObjectInfo>& table = file.GetObjectTable();
        ASSERT_EQ(table.size(), 2u);
        EXPECT_EQ(table[0].pathID, 7);
        EXPECT_EQ(table[0].byteStart, 100u) << "the data offset is added";
        EXPECT_EQ(table[0].byteSize, 8u);
        EXPECT_EQ(table[0].classID, 1011);
        EXPECT_EQ(table[0].typeID, 1011);
        EXPECT_EQ(table[1].pathID, 9);
        EXPECT_EQ(table[1].classID, 4);
        EXPECT_EQ(table[1].isDestroyed, 1);
    }
}

TEST_F(SerializedFileTest, ExternalsAreReadByFormat)
{
    struct Case
    {
        uint32_t format;
        bool guid;          // formats 5 and later carry a GUID and a type
        bool leadingString; // formats 6 and later start each entry with a discarded string
    };
    for (const Case& c : {Case{4, false, false}, Case{5, true, false}, Case{6, true, true},
                          Case{7, true, true}, Case{8, true, true}})
    {
        ByteBuilder metadata;
        if (c.format >= 7)
            metadata.String("4.3.1f1");
        if (c.format >= 8)
            metadata.U32(9);
        metadata.U32(0);
        if (c.format >= 7)
            metadata.U32(0);
        metadata.U32(0).U32(2);
        for (uint32_t i = 0; i < 2; ++i)
        {
            if (c.leadingString)
                metadata.String("ignored");
            if (c.guid)
                metadata.U32(0x11111111 * (i + 1)).U32(2).U32(3).U32(4).U32(3 + i);
            metadata.String(i == 0 ? "sharedassets0.assets" : "library/vorta default resources");
        }
        if (c.format >= 5)
            metadata.String("trailing");

        LogCapture log;
        auto file = OpenPath(Write("format", BuildTrailingMetadataFile(c.format, {}, 0, metadata.Get())));
        ASSERT_NE(file, nullptr) << "format " << c.format << "\n" << log.AllMessages();
        ASSERT_EQ(file->GetExternalCount(), 2u);
        EXPECT_EQ(file->GetExternal(0).pathName, "sharedassets0.assets");
        EXPECT_EQ(file->GetExternal(1).pathName, "library/vorta default resources");
        EXPECT_EQ(file->GetExternal(1).guid[0], c.guid ? 0x22222222u : 0u);
        EXPECT_EQ(file->GetExternal(1).guid[3], c.guid ? 4u : 0u);
        EXPECT_EQ(file->GetExternal(1).type, c.guid ? 4 : 0);
        EXPECT_EQ(file->GetTargetPlatform(), c.format >= 8 ? 9 : -2);
    }
}

TEST_F(SerializedFileTest, FormatZeroReadsItsMetadataFromTheEndOfTheFile)
{
    // Without an engine version string, only a built-in resource file may carry objects.
    ByteBuilder metadata;
    metadata.U32(0).U32(1).Entry(3, 24, 8, 21, 21).U32(1).String("level1");
    const std::vector<uint8_t> data = {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    const std::string path = Write("format0", BuildTrailingMetadataFile(0, data, 0, metadata.Get()));

    auto file = OpenPath(path, kSerializedFileOptionBuiltinResources);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->GetObjectTable().size(), 1u);
    EXPECT_EQ(file->GetObjectTable()[0].byteStart, 24u) << "starts count from the file start";
    EXPECT_EQ(BytesOf(*file, file->GetObjectTable()[0]),
              std::vector<uint8_t>({1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(file->GetExternal(0).pathName, "level1");

    LogCapture log;
    EXPECT_EQ(OpenPath(path), nullptr);
    EXPECT_TRUE(log.AnyMessageContains("Actual version: ."));
}

TEST_F(SerializedFileTest, AnObjectOverlappingTrailingMetadataFailsTheFile)
{
    ByteBuilder metadata;
    metadata.String("4.3.1f1").U32(9).U32(0).U32(0).U32(1).Entry(1, 20, 9, 1, 1).U32(0).String("");
    LogCapture log;
    const std::string path =
        Write("format8", BuildTrailingMetadataFile(8, std::vector<uint8_t>(8, 1), 0, metadata.Get()));
    EXPECT_EQ(OpenPath(path), nullptr);
    EXPECT_TRUE(log.AnyMessageContains("'" + path + "' is corrupted: object 0 (path ID 1) occupies bytes "
                                            "20 to 29, past the end of the object data at 28"))
        << log.AllMessages();
}

TEST_F(SerializedFileTest, AByteSwappedFileIsRefusedAtOpenWithAMessage)
{
    ByteBuilder metadata(true);
    metadata.String("4.3.1f1").U32(9).U32(0).U32(0).U32(1).Entry(1, 0, 4, 1, 1).U32(0).String("");
    LogCapture log;
    const std::string path = Write("swapped", BuildFormat9File(metadata.Get(), 64, {0, 0, 0, 1}, 1));
    SerializedFile file;
    EXPECT_FALSE(file.OpenFromPath(path, nullptr, 7168, 2, 0, 0));
    EXPECT_TRUE(file.IsSwapped());
    ASSERT_EQ(file.GetObjectTable().size(), 1u) << "the big-endian metadata itself was readable";
    EXPECT_EQ(file.GetObjectTable()[0].byteSize, 4u);
    EXPECT_TRUE(log.AnyMessageContains("'" + path + "' stores its data in big-endian byte order"));
}

TEST_F(SerializedFileTest, MarkingAnObjectDestroyedKeepsTheTableSorted)
{
    ByteBuilder metadata;
    metadata.String("4.3.1f1").U32(9).U32(0).U32(0).U32(3);
    metadata.Entry(2, 0, 4, 1, 1).Entry(4, 4, 4, 1, 1).Entry(8, 8, 4, 4, 4).U32(0).String("");
    auto file = OpenPath(Write("destroy", BuildFormat9File(metadata.Get(), 128, std::vector<uint8_t>(12))));
    ASSERT_NE(file, nullptr);

    EXPECT_TRUE(file->MarkObjectDestroyed(4));
    EXPECT_FALSE(file->HasLiveObject(4));
    EXPECT_TRUE(file->HasLiveObject(2));

    for (int32_t missing : {6, 1, 9})
        EXPECT_FALSE(file->MarkObjectDestroyed(missing));
    const dynamic_array<SerializedObjectInfo>& table = file->GetObjectTable();
    ASSERT_EQ(table.size(), 6u);
    const int32_t order[] = {1, 2, 4, 6, 8, 9};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(table[i].pathID, order[i]);
    EXPECT_EQ(file->FindObject(6)->isDestroyed, 1);
    EXPECT_EQ(file->FindObject(8)->classID, 4) << "entries keep their data when others are inserted";
    EXPECT_FALSE(file->HasLiveObject(6));
}

// Lookups try the entry after the last one found first, then that one; any order of lookups, and entries
// inserted in between, must still find exactly the entry asked for.
TEST_F(SerializedFileTest, LookupsInAnyOrderFindTheirEntry)
{
    ByteBuilder metadata;
    metadata.String("4.3.1f1").U32(9).U32(0).U32(0).U32(4);
    metadata.Entry(2, 0, 4, 1, 1).Entry(4, 4, 4, 1, 2).Entry(8, 8, 4, 1, 3).Entry(9, 12, 4, 1, 4).U32(0).String("");
    auto file = OpenPath(Write("lookups", BuildFormat9File(metadata.Get(), 128, std::vector<uint8_t>(16))));
    ASSERT_NE(file, nullptr);
    const int32_t lookups[] = {2, 4, 8, 9, 9, 2, 8, 3, 4, 10, 4, 2, -1, 9};
    for (int32_t pathID : lookups)
    {
        const SerializedObjectInfo* info = file->FindObject(pathID);
        if (pathID == 2 || pathID == 4 || pathID == 8 || pathID == 9)
        {
            ASSERT_NE(info, nullptr) << pathID;
            EXPECT_EQ(info->pathID, pathID);
        }
        else
            EXPECT_EQ(info, nullptr) << pathID;
    }
    ASSERT_NE(file->FindObject(4), nullptr);
    EXPECT_FALSE(file->MarkObjectDestroyed(5)) << "inserted right where the next lookup would look";
    const SerializedObjectInfo* info = file->FindObject(8);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->pathID, 8);
    EXPECT_EQ(info->classID, 3);
    ASSERT_NE(file->FindObject(5), nullptr);
    EXPECT_EQ(file->FindObject(5)->isDestroyed, 1);
}

TEST_F(SerializedFileTest, AFileWithoutABlockSourceBeginsReadingAsIs)
{
    SerializedFile file;
    EXPECT_TRUE(file.BeginReading(kSerializedFileOptionSwapped));
    EXPECT_TRUE(file.IsSwapped());
    EXPECT_EQ(file.GetTargetPlatform(), -2);
    EXPECT_EQ(file.GetOptions(), 0x300u);
}
