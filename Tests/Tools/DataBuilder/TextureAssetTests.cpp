/*
 * Follows a texture from its description to the built file and back. The first test builds the
 * project under Content, finds the texture through the resource manager's path table, asks the
 * builder where that object was written and compares the copy read from there with the source PNG,
 * decoded separately. The second calls BuildTextureAsset directly with descriptions it must refuse
 * and searches the log for the reason.
 */
#include "Runtime/Core/Object.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Loading/SerializedFile.h"
#include "Runtime/Textures/ImageDecoding.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Core/FileTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/DataBuilder/BuilderScriptRuntime.h"
#include "Tests/Tools/DataBuilder/BuiltFileReading.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/TextureAssetBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
std::string SourceDir()
{
    // Without the variable the paths are relative to the working directory, so the test then has
    // to be started from the source folder.
    const char* source = getenv("VORTA_SOURCE_DIR");
    return source != nullptr ? source : ".";
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    // A file that cannot be opened yields an empty vector rather than an error; the decode check
    // on the result is what reports it.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

TEST(TextureAssetTest, TheContentsTextureIsWrittenToSharedAssetsAndReadsBackPixelForPixel)
{
    ASSERT_TRUE(StartBuilderScriptRuntime());
    ProjectDescription project;
    std::string error;
    ASSERT_TRUE(ReadProjectDescription(SourceDir() + "/Content/Project.json", project, error)) << error;
    DataBuilder builder;
    TemporaryFolder folder;
    {
        LogCapture quiet;
        ASSERT_TRUE(builder.CreateObjects(project));
        ASSERT_TRUE(builder.WriteFiles(folder.Path()));
    }

    ResourceManager* resources = nullptr;
    for (const BuiltFile::Entry& entry : builder.FindFile("mainData")->objects)
        if (auto* found = ObjectCast<ResourceManager>(Object::FindLoaded(entry.instanceID)))
            resources = found;
    ASSERT_NE(resources, nullptr);
    // An equal range over the path table; an empty one means the path is not registered. The path
    // is lower case although the texture is named "Fish".
    auto range = resources->GetPathRange("textures/fish");
    ASSERT_NE(range.first, range.second);
    size_t fileIndex = 0;
    int32_t pathID = 0;
    // Turns the instance ID into the file and path ID the texture was written under, which are
    // needed to find it in the file on disk.
    ASSERT_TRUE(builder.LocationOf(range.first->second.GetInstanceID(), fileIndex, pathID));
    EXPECT_EQ(builder.GetFiles()[fileIndex].fileName, "sharedassets0.assets");

    SerializedFile file;
    ASSERT_TRUE(file.OpenFromPath(folder / "sharedassets0.assets", nullptr, kSerializedFileCacheBlockSize, 2, 0, 0));
    const SerializedObjectInfo* info = file.FindObject(pathID);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->classID, Texture2D::kClassID);
    Texture2D* copy = ReadBack<Texture2D>(file, *info);
    EXPECT_STREQ(copy->GetName(), "Fish");
    EXPECT_EQ(copy->GetTextureFormat(), kTexFormatRGBA32);
    EXPECT_EQ(copy->GetDataMipCount(), 6);
    EXPECT_EQ(copy->GetSettings().m_WrapMode, kTexWrapClamp);

    // Level 0 against the PNG decoded on its own (ARGB32, bottom row first).
    const std::vector<uint8_t> png = ReadBytes(SourceDir() + "/Content/Textures/Fish.png");
    // The decoder calls Prepare with the image size, and it returns an image over the pixels
    // vector. The vector must therefore stay alive and unresized until decoding ends.
    struct Target
    {
        std::vector<uint8_t> pixels;
        static PixelImage Prepare(void* context, int w, int h, int format)
        {
            auto* self = static_cast<Target*>(context);
            self->pixels.assign(size_t(w) * h * 4, 0);
            return PixelImage(w, h, w * 4, format, self->pixels.data());
        }
    } target;
    ASSERT_TRUE(DecodePNGImage(png.data(), png.size(), ImageDecodeTarget{&target, &Target::Prepare}));
    // Equal sizes are required before the loop, which indexes the copy's data by the length of the
    // decoded pixels.
    ASSERT_EQ(target.pixels.size(), size_t(copy->GetDataWidth()) * copy->GetDataHeight() * 4);
    for (size_t i = 0; i < target.pixels.size(); i += 4)
    {
        // The copy stores RGBA and the decoder delivered ARGB, so alpha moves to the front: {10,
        // 20, 30, 255} is compared as {255, 10, 20, 30}.
        const uint8_t* rgba = copy->GetRawImageData() + i;
        ASSERT_EQ((std::vector<uint8_t>{rgba[3], rgba[0], rgba[1], rgba[2]}),
                  (std::vector<uint8_t>(target.pixels.begin() + ptrdiff_t(i), target.pixels.begin() + ptrdiff_t(i) + 4)))
            << "pixel " << i / 4;
    }
    DestroyObjectNowLocked(copy);
}

TEST(TextureAssetTest, DescriptionsTheBuilderCannotMakeAreRefusedWithTheReason)
{
    TemporaryFolder folder;
    {
        // One byte short of the 8 x 8 PVRTC case: 64 texels at 4 bits take 32 bytes. The unnamed
        // stream closes at the end of the statement, so the bytes are on disk before the builder
        // reads them.
        std::ofstream(folder / "short.pvr") << std::string(31, 'x');
    }
    // A folder opens like a file and fails only when read.
    ASSERT_TRUE(std::filesystem::create_directory(folder / "Textures"));
    struct Case
    {
        TextureDescription description;
        const char* message;
    } cases[4];
    cases[0].description.image = "missing.png";
    cases[0].message = "cannot read";
    cases[1].description.prepared = "short.pvr";
    cases[1].description.format = "PVRTC_RGBA4";
    cases[1].description.width = cases[1].description.height = 8;
    cases[1].message = "holds 31 bytes; 8 x 8 PVRTC_RGBA4 needs 32";
    // The file is no image either, but the log has to name the unknown format.
    cases[2].description.image = "short.pvr";
    cases[2].description.format = "Sepia";
    cases[2].message = "unknown texture format \"Sepia\"";
    cases[3].description.image = "Textures";
    cases[3].message = "cannot read";
    for (Case& c : cases)
    {
        c.description.where = "textures[0]";
        // Each case gets its own empty texture, destroyed at the end of the pass, so a refused
        // build cannot affect the next one.
        auto* texture = ObjectCast<Texture2D>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
        ASSERT_NE(texture, nullptr);
        LogCapture log;
        EXPECT_FALSE(BuildTextureAsset(c.description, folder.Path(), *texture));
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        DestroyObjectNowLocked(texture);
    }
}
