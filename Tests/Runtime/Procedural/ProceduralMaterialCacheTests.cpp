// A cached procedural material's outputs on disk: real files in the download cache of a temporary
// Library folder.
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/HostServices.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Loading/WebCache.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Procedural/SubstanceArchive.h"
#include "Runtime/Procedural/SubstanceSystem.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/Procedural/ProceduralTestSupport.h"
#include "Tests/Runtime/Procedural/RecordingSubstanceKit.h"
#include "Tests/Support/LibraryFolderOverride.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace ProceduralMaterialCache
{
namespace fs = std::filesystem;
using Outputs = std::map<ProceduralTexture*, SubstanceOutputData>;

// A file that cannot be opened gives an empty vector, the same as a file with no bytes.
std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. The stream is a temporary that closes at the end of the
// statement, so the bytes can be read back by the next line. The folder has to exist already.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Frees pixels that ReadCacheFile or LoadFromCache allocated, which belong to the caller. It must
// not be given the outputs of ComputedOutputs, because their pixels point into vectors. The map is
// cleared so that no freed pointer stays in it.
void FreeOutputs(Outputs& outputs)
{
    for (auto& [texture, output] : outputs)
        VORTA_FREE(kMemSubstance, output.pixels);
    outputs.clear();
}

// An output the kit could have made: `size` bytes counting up from `first`.
struct MadeOutput
{
    std::vector<uint8_t> pixels;
    // Its pixel pointer refers to the vector above. A move keeps that buffer, but a copied
    // MadeOutput would still point into the one it was copied from.
    SubstanceOutputData data;
};
// The size is taken as given and not derived from the dimensions, so the caller has to pass one
// that fits them. The bytes wrap after 255. A mip count of 0 stands for the full chain, as the
// 84-byte cases show.
MadeOutput MakeOutput(int width, int height, int kitFormat, int mipCount, size_t size, uint8_t first)
{
    MadeOutput made;
    made.pixels.resize(size);
    for (size_t i = 0; i < size; ++i)
        made.pixels[i] = uint8_t(first + i);
    // The pointer is taken after the resize, which may move the buffer.
    made.data.pixels = made.pixels.data();
    made.data.width = uint16_t(width);
    made.data.height = uint16_t(height);
    made.data.format = uint8_t(kitFormat);
    // A recognisable value that has to turn up unchanged in the file header and in the record read
    // back.
    made.data.kitByte = 0x5A;
    made.data.mipCount = uint8_t(mipCount);
    return made;
}

// 4 x 4 RGBA8 with its full chain: 64 + 16 + 4 bytes.
constexpr size_t kRawChainSize = 84;

// Gives each test its own Library folder, so cache files from one test are not seen by another.
// The textures of MakeMaterial are remembered in order, which lets a test match an output to its
// identifier by index.
class ProceduralMaterialCacheTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        // The redirection must not be given an empty path, so a temporary folder that could not be
        // made ends the set-up here.
        ASSERT_FALSE(m_Library.Path().empty());
        m_LibraryOverride.Redirect(m_Library.Path());
        // The cache has to be ready before a test asks for folders or saves files in it.
        LibraryFolderOverride::WaitUntilReady(GetWebCacheManager().GetActiveCache());
    }
    void TearDown() override
    {
        m_LibraryOverride.Restore();
        ObjectTest::TearDown();
    }

    ProceduralTexture* MakeTexture(uint32_t outputId, int format)
    {
        ProceduralTexture* texture = CreateObjectFromCode<ProceduralTexture>(kMemTexture);
        // The output identifier goes into the upper 32 bits and 7 into the lower ones, so
        // identifier 3 gives 0x0000000300000007. The cast comes before the shift because shifting
        // a 32-bit value by 32 is undefined. The upper half also names the cache file, here
        // 3.cache.
        texture->SetSubstanceTextureUID(uint64_t(outputId) << 32 | 7);
        texture->SetFormat(format);
        return texture;
    }
    // A cached material with one raw texture per output identifier; hash bytes 0..15.
    ProceduralMaterial* MakeMaterial(const std::vector<uint32_t>& outputIds)
    {
        ProceduralMaterial* material = CreateObjectFromCode<ProceduralMaterial>();
        std::vector<PPtr<ProceduralTexture>> textures;
        for (uint32_t id : outputIds)
        {
            ProceduralTexture* texture = MakeTexture(id, ProceduralTexture::kFormatRaw);
            texture->SetCachedMaterial(material);
            textures.emplace_back(texture->GetInstanceID());
            // The list grows with every call and ComputedOutputs covers all of it, so a test that
            // uses both should make one material.
            m_Textures.push_back(texture);
        }
        material->SetTextures(textures);
        material->SetLoadingBehavior(ProceduralMaterial::kCached);
        // Written in decimal without separators, the bytes 0 to 15 give 0123456789101112131415,
        // the last part of Folder().
        Hash128 hash;
        for (int i = 0; i < 16; ++i)
            hash.bytes[i] = uint8_t(i);
        material->SetHash(hash);
        SubstanceArchive* package = CreateObjectFromCode<SubstanceArchive>();
        material->SetSubstancePackage(PPtr<SubstanceArchive>(package->GetInstanceID()));
        // Runs last, when the textures, the hash and the package are all in place.
        material->SetupSubstance(false);
        return material;
    }
    // The folder of the material made above.
    std::string Folder() const { return m_Library / "VortaCache/Shared/0123456789101112131415"; }
    // Answers the names recorded in the entry's information, not the files present in the folder;
    // the two can differ, and some tests make them differ on purpose.
    std::vector<std::string> ListedFiles() const
    {
        std::vector<std::string> files;
        EXPECT_TRUE(ReadCacheEntryInfo(Folder(), nullptr, &files));
        return files;
    }
    // Outputs of every texture of MakeMaterial, as a job would hand them over.
    Outputs ComputedOutputs(std::vector<MadeOutput>& made)
    {
        // The returned records point at pixels owned by made, so made has to outlive them. Calling
        // this again with the same vector clears it and leaves earlier records pointing at freed
        // memory.
        Outputs outputs;
        made.clear();
        made.reserve(m_Textures.size());
        for (size_t i = 0; i < m_Textures.size(); ++i)
        {
            // Each texture's bytes start 10 higher than the one before, so the third output begins
            // at 20 and a mix-up between textures is noticed.
            made.push_back(MakeOutput(4, 4, ISubstanceKit::kFormatRGBA8, 0, kRawChainSize, uint8_t(10 * i)));
            outputs[m_Textures[i]] = made.back().data;
        }
        return outputs;
    }

    TemporaryFolder m_Library;
    LibraryFolderOverride m_LibraryOverride;
    std::vector<ProceduralTexture*> m_Textures;
};

TEST_F(ProceduralMaterialCacheTest, FoldersAreNamedByTheHashBytesInDecimalWithoutSeparators)
{
    Hash128 zero;
    EXPECT_EQ(ProceduralMaterial::GetCacheFolderName(zero), "0000000000000000");
    Hash128 mixed;
    mixed.bytes[0] = 1;
    mixed.bytes[2] = 255;
    mixed.bytes[15] = 42;
    // The parts are 1, 0, 255, then twelve zeros for bytes 3 to 14, then 42. No byte is padded to
    // a fixed width.
    EXPECT_EQ(ProceduralMaterial::GetCacheFolderName(mixed), "1025500000000000042");

    ProceduralMaterial* material = MakeMaterial({});
    EXPECT_EQ(material->GetCacheFolder(), Folder());
    // The folder exists once GetCacheFolder has been asked for it, even though nothing has been
    // saved.
    EXPECT_TRUE(fs::is_directory(Folder()));
    // This identifier is above 2147483647, the largest signed 32-bit value, so the name has to be
    // printed as unsigned; a signed print would give -294967296.
    EXPECT_EQ(ProceduralMaterial::GetCacheFileName(*MakeTexture(4000000000U, 0)), "4000000000.cache");
}

TEST_F(ProceduralMaterialCacheTest, AFileWrittenHoldsTheRecordTheSizeAndEveryLevelAndReadsBackTheSame)
{
    struct Case
    {
        const char* what;
        int textureFormat;
        int width, height, kitFormat, mipCount;
        size_t size;
    };
    // The raw sizes are width times height times 4 for each level: 64 + 16 + 4 = 84 for the full
    // chain, 64 + 16 = 80 for two levels, and 8 x 2 x 4 = 64 for the single one. The compressed 8
    // x 8 chain has four levels of 2 x 2 blocks, each 32 bytes, so 128 in all.
    const Case cases[] = {
        {"raw, full chain", ProceduralTexture::kFormatRaw, 4, 4, ISubstanceKit::kFormatRGBA8, 0, kRawChainSize},
        {"raw, two of three levels", ProceduralTexture::kFormatRaw, 4, 4, ISubstanceKit::kFormatRGBA8, 2, 80},
        {"raw, one level, not square", ProceduralTexture::kFormatRaw, 8, 2, ISubstanceKit::kFormatRGBA8, 1, 64},
        // PVRTC 4 bpp levels are at least 2 x 2 blocks of 8 bytes.
        {"compressed, full chain", ProceduralTexture::kFormatCompressed, 8, 8, ISubstanceKit::kFormatPVRTC4, 0, 4 * 32},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ProceduralTexture* texture = MakeTexture(3, c.textureFormat);
        MadeOutput made = MakeOutput(c.width, c.height, c.kitFormat, c.mipCount, c.size, 1);
        const std::string path = m_Library / "3.cache";
        ASSERT_TRUE(ProceduralMaterial::WriteCacheFile(*texture, path, made.data));

        const std::vector<uint8_t> bytes = ReadBytes(path);
        // The iterators below step 16 bytes into the file, so its length has to be right first.
        ASSERT_EQ(bytes.size(), 16 + c.size);
        // The pixel pointer is not written: the first four bytes are 0.
        const std::vector<uint8_t> head(bytes.begin(), bytes.begin() + 16);
        // The header is 16 bytes with the low byte first: four zeros, width at 4, height at 6, kit
        // format at 8, the kit's own byte at 9, mip count at 10, a zero at 11 and the pixel size
        // at 12. One byte is enough for each size in these cases because all of them are below
        // 256.
        const std::vector<uint8_t> expected = {0,
                                               0,
                                               0,
                                               0,
                                               uint8_t(c.width),
                                               0,
                                               uint8_t(c.height),
                                               0,
                                               uint8_t(c.kitFormat),
                                               0x5A,
                                               uint8_t(c.mipCount),
                                               0,
                                               uint8_t(c.size),
                                               0,
                                               0,
                                               0};
        EXPECT_EQ(head, expected);
        EXPECT_TRUE(std::equal(made.pixels.begin(), made.pixels.end(), bytes.begin() + 16));

        Outputs outputs;
        ASSERT_TRUE(ProceduralMaterial::ReadCacheFile(*texture, path, outputs));
        // Checked before the lookup below, since operator[] would add an empty record for a
        // missing texture and the next expectations would read that.
        ASSERT_EQ(outputs.count(texture), 1U);
        const SubstanceOutputData& read = outputs[texture];
        EXPECT_EQ(read.width, c.width);
        EXPECT_EQ(read.height, c.height);
        EXPECT_EQ(read.format, c.kitFormat);
        EXPECT_EQ(read.kitByte, 0x5A);
        EXPECT_EQ(read.mipCount, c.mipCount);
        // The pixels read have to start on a 16-byte boundary.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(read.pixels) % 16, 0U);
        EXPECT_EQ(std::memcmp(read.pixels, made.pixels.data(), c.size), 0);
        FreeOutputs(outputs);
    }
}

TEST_F(ProceduralMaterialCacheTest, AFileIsReadOnlyWhenItsHeaderDescribesTheTexturesOutputAndTheBytesThatFollow)
{
    ProceduralTexture* raw = MakeTexture(3, ProceduralTexture::kFormatRaw);
    MadeOutput made = MakeOutput(4, 4, ISubstanceKit::kFormatRGBA8, 0, kRawChainSize, 1);
    const std::string good = m_Library / "good.cache";
    ASSERT_TRUE(ProceduralMaterial::WriteCacheFile(*raw, good, made.data));
    const std::vector<uint8_t> valid = ReadBytes(good);
    // The limit comes from the running device's capabilities, so the oversized cases are built
    // from it and not from a fixed number.
    const int largest = GetGraphicsCaps().maxTextureSize;

    struct Case
    {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // Writes 16 bits, low byte first, at the given offset: 4 is the width and 6 the height.
    auto setU16 = [](std::vector<uint8_t>& b, size_t at, int v) {
        b[at] = uint8_t(v);
        b[at + 1] = uint8_t(v >> 8);
    };
    // Writes the stated pixel size, which sits at offset 12, low byte first.
    auto setU32 = [](std::vector<uint8_t>& b, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[12 + i] = uint8_t(v >> (8 * i));
    };
    const Case cases[] = {
        {"width 0", [&](std::vector<uint8_t>& b) { setU16(b, 4, 0); }},
        {"height 0", [&](std::vector<uint8_t>& b) { setU16(b, 6, 0); }},
        // Each of these states a size that matches the header and the bytes that follow.
        {"wider than the largest texture", [&](std::vector<uint8_t>& b) {
             // With a limit of 2048, for example, this describes 2049 x 1 with one level and 8196
             // bytes of pixels. All of it agrees, so the limit is the one reason left to refuse
             // the file.
             setU16(b, 4, largest + 1);
             setU16(b, 6, 1);
             b[10] = 1;
             setU32(b, uint32_t(largest + 1) * 4);
             b.resize(16 + size_t(largest + 1) * 4);
         }},
        {"taller than the largest texture", [&](std::vector<uint8_t>& b) {
             setU16(b, 4, 1);
             setU16(b, 6, largest + 1);
             b[10] = 1;
             setU32(b, uint32_t(largest + 1) * 4);
             b.resize(16 + size_t(largest + 1) * 4);
         }},
        {"more levels than the size has", [&](std::vector<uint8_t>& b) {
             // A 4 x 4 image has three levels: 4, 2 and 1. A fourth is claimed here and 4 more
             // bytes are supplied for it, so the size adds up and the level count alone is wrong.
             b[10] = 4;
             setU32(b, kRawChainSize + 4);
             b.resize(16 + kRawChainSize + 4);
         }},
        {"the compressed kit format for a raw texture", [&](std::vector<uint8_t>& b) { b[8] = 7; }},
        {"an unknown kit format", [&](std::vector<uint8_t>& b) { b[8] = 3; }},
        {"a stated size one short", [&](std::vector<uint8_t>& b) { setU32(b, kRawChainSize - 1); }},
        {"a stated size of 4 GiB", [&](std::vector<uint8_t>& b) { setU32(b, 0xFFFFFFFFU); }},
        {"a stated size that matches fewer levels", [&](std::vector<uint8_t>& b) {
             // 80 bytes would be right for two levels, 64 + 16, but the header still has a mip
             // count of 0, which asks for the full chain of 84.
             setU32(b, 80);
             b.resize(16 + 80);
         }},
        {"the last byte cut", [](std::vector<uint8_t>& b) { b.pop_back(); }},
        {"a byte past the data", [](std::vector<uint8_t>& b) { b.push_back(0); }},
        {"only part of the header", [](std::vector<uint8_t>& b) { b.resize(15); }},
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case damages a fresh copy of the valid file, so the changes do not add up from case
        // to case.
        std::vector<uint8_t> bytes = valid;
        c.damage(bytes);
        const std::string path = m_Library / "damaged.cache";
        WriteBytes(path, bytes);
        Outputs outputs;
        EXPECT_FALSE(ProceduralMaterial::ReadCacheFile(*raw, path, outputs));
        // A refused file must leave no record behind, because a caller would take an entry in the
        // map for a finished output.
        EXPECT_TRUE(outputs.empty());
    }
    Outputs outputs;
    EXPECT_FALSE(ProceduralMaterial::ReadCacheFile(*raw, m_Library / "missing.cache", outputs));
    // The valid file read for a compressed texture: the kit format is not the one it is linked to.
    EXPECT_FALSE(ProceduralMaterial::ReadCacheFile(*MakeTexture(3, ProceduralTexture::kFormatCompressed), good, outputs));
    EXPECT_TRUE(outputs.empty());
}

TEST_F(ProceduralMaterialCacheTest, ATruncatedFileIsDeletedItsOutputComputedAndWrittenAndTheListHasEveryNameAgain)
{
    ProceduralMaterial* material = MakeMaterial({11, 12, 13});
    std::vector<MadeOutput> made;
    Outputs computed = ComputedOutputs(made);
    // The second argument names the outputs that were read from the cache. It is empty here, so
    // all three files are written, and the material then turns to kGenerate.
    material->SaveToCache(computed, {});
    EXPECT_EQ(material->GetLoadingBehavior(), ProceduralMaterial::kGenerate);
    const std::vector<std::string> listed = ListedFiles();
    // Compared as sets because the outputs are a map keyed by texture pointer, which gives the
    // names no fixed order.
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), (std::set<std::string>{"11.cache", "12.cache", "13.cache"}));

    // The next run: the second file lost its last byte.
    std::vector<uint8_t> second = ReadBytes(Folder() + "/12.cache");
    // The file drops from 100 bytes to 99 while its header still states 84 bytes of pixels.
    second.pop_back();
    WriteBytes(Folder() + "/12.cache", second);
    // Saving has switched the material to kGenerate, in which state the cache is not read, so the
    // next run is imitated by setting it back.
    material->SetLoadingBehavior(ProceduralMaterial::kCached);

    std::set<uint32_t> cached;
    Outputs read;
    // The answer is false as soon as one output is missing, yet the outputs that could be read are
    // still handed over. Their identifiers in cached tell the later save what to leave alone.
    EXPECT_FALSE(material->LoadFromCache(material->GetLoadedTextures(), cached, read));
    EXPECT_EQ(cached, (std::set<uint32_t>{11, 13}));
    ASSERT_EQ(read.size(), 2U);
    EXPECT_EQ(std::memcmp(read[m_Textures[2]].pixels, made[2].pixels.data(), kRawChainSize), 0);
    EXPECT_FALSE(fs::exists(Folder() + "/12.cache"));
    const std::vector<std::string> kept = ListedFiles();
    EXPECT_EQ(std::set<std::string>(kept.begin(), kept.end()), (std::set<std::string>{"11.cache", "13.cache"}));
    // The material has to stay cached here, or the save below would write nothing.
    EXPECT_EQ(material->GetLoadingBehavior(), ProceduralMaterial::kCached);

    // The job computes what was missing; the files read stay as they were.
    for (MadeOutput& output : made)
        std::fill(output.pixels.begin(), output.pixels.end(), 0xEE);
    // The records in computed point at the pixels just overwritten with 0xEE. Only 12 is missing
    // from cached, so its file alone gets the new bytes; 11.cache still ends in 83, the last of
    // the values counted up from 0.
    material->SaveToCache(computed, cached);
    const std::vector<std::string> again = ListedFiles();
    ASSERT_EQ(again.size(), 3U);
    // The rewritten file's name is added behind the names that were kept.
    EXPECT_EQ(again.back(), "12.cache");
    const std::vector<uint8_t> rewritten = ReadBytes(Folder() + "/12.cache");
    ASSERT_EQ(rewritten.size(), 16 + kRawChainSize);
    EXPECT_EQ(rewritten.back(), 0xEE);
    EXPECT_NE(ReadBytes(Folder() + "/11.cache").back(), 0xEE);
    EXPECT_EQ(material->GetLoadingBehavior(), ProceduralMaterial::kGenerate);
    // Frees the pixels read from disk; those in computed belong to made and go with it.
    FreeOutputs(read);
}

TEST_F(ProceduralMaterialCacheTest, AMaterialWhoseEveryOutputIsReadBecomesAnOrdinaryOneAndItsFolderIsMarkedUsed)
{
    ProceduralMaterial* material = MakeMaterial({21, 22});
    std::vector<MadeOutput> made;
    material->SaveToCache(ComputedOutputs(made), {});
    // The last use is set 60 back from the current cache time, so the check below passes only if
    // loading has written a newer one.
    ASSERT_GT(WriteCacheEntryInfo(Folder(), ListedFiles(), GetCacheTime() - 60), 0U);
    material->SetLoadingBehavior(ProceduralMaterial::kCached);

    std::set<uint32_t> cached;
    Outputs read;
    const int64_t before = GetCacheTime();
    EXPECT_TRUE(material->LoadFromCache(material->GetLoadedTextures(), cached, read));
    EXPECT_EQ(cached, (std::set<uint32_t>{21, 22}));
    EXPECT_EQ(read.size(), 2U);
    EXPECT_EQ(material->GetLoadingBehavior(), ProceduralMaterial::kGenerate);
    int64_t lastUse = 0;
    ASSERT_TRUE(ReadCacheEntryInfo(Folder(), &lastUse, nullptr));
    EXPECT_GE(lastUse, before);
    FreeOutputs(read);

    // Once it behaves as an ordinary material it neither reads nor writes.
    EXPECT_FALSE(material->LoadFromCache(material->GetLoadedTextures(), cached, read));
    EXPECT_TRUE(read.empty());
    // With the folder gone, a save that still wrote would have to bring the file back, which the
    // next check would show.
    fs::remove_all(Folder());
    material->SaveToCache(ComputedOutputs(made), {});
    EXPECT_FALSE(fs::exists(Folder() + "/21.cache"));
}

TEST_F(ProceduralMaterialCacheTest, NothingListedOrNothingReadableLeavesEveryOutputToTheJob)
{
    ProceduralMaterial* material = MakeMaterial({31});
    std::set<uint32_t> cached;
    Outputs read;
    // No folder yet.
    EXPECT_FALSE(material->LoadFromCache(material->GetLoadedTextures(), cached, read));
    // A listed file that is not there: the list becomes empty and the folder goes.
    ASSERT_GT(WriteCacheEntryInfo(Folder(), {"31.cache"}, GetCacheTime()), 0U);
    EXPECT_FALSE(material->LoadFromCache(material->GetLoadedTextures(), cached, read));
    EXPECT_TRUE(cached.empty());
    EXPECT_TRUE(read.empty());
    EXPECT_FALSE(fs::exists(Folder()));
    // The material remains cached, so the outputs the job computes can still be saved.
    EXPECT_EQ(material->GetLoadingBehavior(), ProceduralMaterial::kCached);
}

TEST_F(ProceduralMaterialCacheTest, WithoutRoomInTheCacheNothingIsWrittenAndTheEmptyFolderIsDeleted)
{
    ProceduralMaterial* material = MakeMaterial({41, 42});
    // One file takes 16 + 84 = 100 bytes and the limit is 99, so not even the first output fits.
    GetWebCacheManager().GetActiveCache().SetMaximumAvailableDiskSpace(16 + kRawChainSize - 1);
    std::vector<MadeOutput> made;
    material->SaveToCache(ComputedOutputs(made), {});
    EXPECT_FALSE(fs::exists(Folder()));
    // The material leaves the cached state although nothing was saved, so later jobs do not try
    // the save again.
    EXPECT_EQ(material->GetLoadingBehavior(), ProceduralMaterial::kGenerate);
}

// A cached material generated through the procedural texture system: the worker reads the
// folder before the job, and the job computes and saves only what was missing.
class CachedGenerationTest : public ProceduralMaterialCacheTest
{
protected:
    // The base set-up runs first, so the Library folder is already redirected when the generation
    // host starts.
    void SetUp() override
    {
        ProceduralMaterialCacheTest::SetUp();
        m_Host.Start(m_Kit);
        m_Package = CreateObjectFromCode<SubstanceArchive>();
        m_Package->SetPackageData(ProceduralTestSupport::FillPackageBytes(false));
    }
    // The materials are destroyed while the host is still running, then the host is stopped, and
    // the base restores the Library folder last.
    void TearDown() override
    {
        for (ProceduralMaterial* material : m_Materials)
            DestroyObjectImmediateChecked(material, false);
        m_Host.Stop();
        ProceduralMaterialCacheTest::TearDown();
    }

    // A cached material of the fill graph (hash bytes 0..15), tinted green and linked.
    ProceduralMaterial* MakeLinkedMaterial()
    {
        ProceduralMaterial* material = CreateObjectFromCode<ProceduralMaterial>();
        m_Materials.push_back(material);
        material->SetName("Fill");
        material->SetPrototypeName("Fill");
        material->SetLoadingBehavior(ProceduralMaterial::kCached);
        material->SetSubstancePackage(PPtr<SubstanceArchive>(m_Package->GetInstanceID()));
        // Output identifier 3 ties things together: it gives the file name 3.cache, and it is the
        // texture that the Tint input lists as altered.
        ProceduralTexture* texture = MakeTexture(3, ProceduralTexture::kFormatRaw);
        texture->SetSubstanceMaterial(PPtr<ProceduralMaterial>(material->GetInstanceID()));
        material->SetTextures({PPtr<ProceduralTexture>(texture->GetInstanceID())});
        SubstanceInput tint;
        tint.name = "Tint";
        tint.internalType = 3;
        tint.internalIdentifier = 1;
        tint.alteredTexturesUID = {3};
        tint.flags = SubstanceInput::kReapply;
        // Components 1 and 3 are green and alpha, so each generated pixel is expected to be 0,
        // 255, 0, 255.
        tint.value.scalar[1] = 1.0F;
        tint.value.scalar[3] = 1.0F;
        material->GetInputs() = {tint};
        Hash128 hash;
        for (int i = 0; i < 16; ++i)
            hash.bytes[i] = uint8_t(i);
        material->SetHash(hash);
        material->SetupSubstance(false);
        // Packing comes after the set-up, and the handle record checked below shows that the
        // material was linked to the kit.
        std::vector<ProceduralMaterial*> batch{material};
        PackSubstances(batch);
        EXPECT_NE(material->GetHandleRecord(), nullptr);
        return material;
    }
    // Waits until the material is done, so the kit's call counts and the files can be examined as
    // soon as this returns.
    void Generate(ProceduralMaterial* material)
    {
        SubstanceSystem::Get()->QueueRebuild(material);
        SubstanceSystem::Get()->WaitForMaterial(material);
    }

    RecordingSubstanceKit m_Kit;
    ProceduralTestSupport::GenerationHost m_Host;
    SubstanceArchive* m_Package = nullptr;
    std::vector<ProceduralMaterial*> m_Materials;
};

// Run only as the child of the test below: generates the cached material once and is killed
// right after its files are saved.
TEST_F(CachedGenerationTest, DISABLED_GenerateThenDie)
{
    const char* library = getenv("VORTA_CACHE_TEST_LIBRARY");
    ASSERT_NE(library, nullptr);
    // The fixture's set-up has already pointed this process at a folder of its own. The path is
    // replaced by the parent's, and the web cache manager is destroyed so that the next use builds
    // one for the new path.
    LibraryFolderOverride::Folder() = library;
    DestroyWebCacheManager();
    Generate(MakeLinkedMaterial());
    // The folder this process made for itself goes before the kill.
    fs::remove_all(m_Library.Path());
    // The process is killed only if exactly one output was computed. Otherwise it ends normally,
    // and the parent reports that because it waits for a death by SIGKILL.
    if (m_Kit.Count("GetOutput") == 1)
        raise(SIGKILL);
}

TEST_F(CachedGenerationTest, ARunKilledAfterItsSaveIsFollowedByOneThatReadsTheCacheAndStartsNoJob)
{
    // The first run, in a process of its own that ends with kill -9 after the save.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The child starts this same program again through /proc/self/exe, so the first run has a
        // fresh process and not a forked copy of the host's threads. The environment variable
        // hands it the parent's Library folder.
        setenv("VORTA_CACHE_TEST_LIBRARY", m_Library.Path().c_str(), 1);
        execl("/proc/self/exe", "ProceduralTests", "--gtest_also_run_disabled_tests",
              "--gtest_filter=CachedGenerationTest.DISABLED_GenerateThenDie", static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit leaves without running the exit handlers copied
        // from the parent, and the parent then sees an ordinary exit and not a SIGKILL.
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the first run did not reach its save";
    // The list has to be on disk already, since a process that is killed gets no chance to write
    // it on the way out.
    ASSERT_EQ(ListedFiles(), (std::vector<std::string>{"3.cache"}));

    // This material has the same hash bytes and output identifier as the child's, so it looks in
    // the same folder for the same file.
    ProceduralMaterial* material = MakeLinkedMaterial();
    // Cleared after linking, so the counts below cover the generation alone.
    m_Kit.ClearCalls();
    Generate(material);
    // No output pushed, none computed (the handle may still be started to take its budget).
    EXPECT_EQ(m_Kit.Count("PushOutputs"), 0);
    EXPECT_EQ(m_Kit.Count("GetOutput"), 0);
    ProceduralTexture* texture = material->GetLoadedTextures().at(0);
    EXPECT_TRUE(texture->HasBeenGenerated());
    EXPECT_EQ(material->GetLoadingBehavior(), ProceduralMaterial::kGenerate);

    // What was read is what the kit made: green, in every level.
    Outputs outputs;
    ASSERT_TRUE(ProceduralMaterial::ReadCacheFile(*texture, Folder() + "/3.cache", outputs));
    const uint8_t* pixels = static_cast<const uint8_t*>(outputs[texture].pixels);
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 4), (std::vector<uint8_t>{0, 255, 0, 255}));
    FreeOutputs(outputs);
}

TEST_F(CachedGenerationTest, OnlyTheOutputsMissingFromTheCacheAreComputedAndTheyAreSavedOnce)
{
    ProceduralMaterial* first = MakeLinkedMaterial();
    Generate(first);
    EXPECT_EQ(m_Kit.Count("GetOutput"), 1);
    ASSERT_EQ(ListedFiles(), (std::vector<std::string>{"3.cache"}));
    // The switch to kGenerate is what keeps the second generation below from writing its result.
    EXPECT_EQ(first->GetLoadingBehavior(), ProceduralMaterial::kGenerate);
    // Saved once: a later job of the same material computes without writing.
    fs::remove(Folder() + "/3.cache");
    SubstanceInputValue red;
    red.scalar[0] = red.scalar[3] = 1.0F;
    SubstanceSystem::Get()->SetInputValue(first, "Tint", red);
    Generate(first);
    // The calls were not cleared in between, so 2 means the new tint made the kit compute once
    // more.
    EXPECT_EQ(m_Kit.Count("GetOutput"), 2);
    EXPECT_FALSE(fs::exists(Folder() + "/3.cache"));

    // The file damaged: the next material computes the output and writes it again.
    ASSERT_GT(WriteCacheEntryInfo(Folder(), {"3.cache"}, GetCacheTime()), 0U);
    // Three bytes are fewer than the 16-byte header, so the listed file cannot be read and its
    // output falls to the job.
    WriteBytes(Folder() + "/3.cache", {1, 2, 3});
    ProceduralMaterial* second = MakeLinkedMaterial();
    m_Kit.ClearCalls();
    Generate(second);
    EXPECT_EQ(m_Kit.Count("GetOutput"), 1);
    // The header takes 16 bytes, the 2 x 2 level 16 and the 1 x 1 level 4, so a complete file has
    // replaced the three bytes.
    EXPECT_EQ(ReadBytes(Folder() + "/3.cache").size(), 16U + 16U + 4U);
    EXPECT_TRUE(second->GetLoadedTextures().at(0)->HasBeenGenerated());
}
} // namespace ProceduralMaterialCache
