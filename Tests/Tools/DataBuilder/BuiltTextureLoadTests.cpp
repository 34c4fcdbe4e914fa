// Textures of a built Data folder loaded by the engine's level loading on the real device: the
// preload thread reads them and queues their upload, the preload manager's main-thread step
// uploads them, and what the device holds is drawn and read back.

#include "Tools/DataBuilder/DataBuilder.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/Thread.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/TextureDecompression.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Loading/LevelLoading.h"
#include "Runtime/Loading/PathNamePersistentManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Textures/PNGEncoding.h"
#include "Runtime/Textures/PixelImage.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Core/FileTestSupport.h"
#include "Tests/Runtime/GraphicsDevice/HeadlessDisplaySurface.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TextureDrawing.h"
#include "Tests/Tools/DataBuilder/BuilderScriptRuntime.h"
#include "Tests/Tools/DataBuilder/BuiltFileReading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#if defined(VORTA_SANITIZE)
// The GL driver keeps blocks of its own until the process ends (see the device tests).
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
#endif

namespace
{
constexpr int kWidth = 4, kHeight = 2;
// An ETC texture with every mip level: 24, 12, 6, 3 and 1 texels a side, in whole 4 x 4 blocks.
constexpr int kBlockSide = 24, kBlockLevels = 5;

// Eight distinct opaque and translucent colours, rows bottom first.
std::vector<uint8_t> Pattern()
{
    std::vector<uint8_t> rgba;
    // At i = 7 the pixel is 210, 115, 255, 240, so no channel runs over its byte. Red rises by 30
    // from pixel to pixel, which makes all eight differ: a flipped or shifted draw cannot match.
    for (int i = 0; i < kWidth * kHeight; ++i)
        for (uint8_t value : {uint8_t(30 * i), uint8_t(255 - 20 * i), uint8_t(i % 2 ? 255 : 0), uint8_t(100 + 20 * i)})
            rgba.push_back(value);
    return rgba;
}

// Sum of the queue lengths met by the upload steps of one load. CountingUpload takes no arguments
// and returns nothing, so it leaves its count here; the test sets it to zero before loading.
size_t s_QueuedAtUpload = 0;
void CountingUpload()
{
    // The length has to be read before the upload empties the queue. Two textures met in one step
    // and one in a later step add up to 3, so the total does not depend on how the frames fall.
    s_QueuedAtUpload += Texture2D::GetQueuedUploadCount();
    Texture2D::UploadQueuedTextures();
}
} // namespace

TEST(BuiltTextureLoadTest, TexturesReadOnThePreloadThreadAreQueuedUploadedAndDrawAsTheirImages)
{
    ASSERT_TRUE(StartBuilderScriptRuntime());
    TemporaryFolder folder;
    std::vector<uint8_t> pixels = Pattern();
    // PNG is lossless, so both textures made from this file can be compared with the pixels byte
    // for byte.
    ASSERT_TRUE(EncodeImageToPNGFile(PixelImage(kWidth, kHeight, kWidth * 4, kTexFormatRGBA32, pixels.data()),
                                     folder / "pattern.png"));
    std::vector<uint8_t> blocks(size_t(CalculateImageMipMapSize(kBlockSide, kBlockSide, kTexFormatETC_RGB4)));
    // The levels hold 6 x 6, 3 x 3, 2 x 2, 1 and 1 blocks, since a side that is no multiple of
    // four is rounded up: 51 blocks of 8 bytes, 408 bytes in all.
    ASSERT_EQ(blocks.size(), size_t((36 + 9 + 4 + 1 + 1) * 8));
    // 151 is odd, so the bytes 3, 154, 49 and so on run through all 256 values before they repeat,
    // and two blocks less than 32 apart differ.
    for (size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = uint8_t(i * 151 + 3);
    WriteTextFile(folder / "blocks.etc", std::string(blocks.begin(), blocks.end()));
    WriteTextFile(folder / "L.json", R"({"gameObjects": [{"name": "Holder"}], "textures": [
        {"name": "Blocks", "prepared": "blocks.etc", "width": 24, "height": 24, "format": "ETC_RGB4", "mipmap": true,
         "filterMode": 0},
        {"name": "Readable", "image": "pattern.png", "format": "RGBA32", "filterMode": 0},
        {"name": "Kept", "image": "pattern.png", "format": "RGBA32", "filterMode": 0, "readable": false}]})");
    ProjectDescription project;
    ASSERT_TRUE(ParseBuilderTestProject(folder.Path(), R"(["L.json"])", project));
    DataBuilder builder;
    // Filled after the build, because the builder's own textures stay loaded under the same names
    // as those the level load makes. Whatever is missing from this set later came from the files.
    std::set<int> before;
    {
        LogCapture quiet;
        ASSERT_TRUE(builder.CreateObjects(project));
        ASSERT_TRUE(builder.WriteFiles(folder.Path()));
        std::vector<Object*> objects;
        Object::FindObjectsOfTypeArray(Object::kClassID, &objects, 0);
        for (Object* object : objects)
            before.insert(object->GetInstanceID());
    }

    std::string error;
    // 24 x 24 is the largest size drawn below, that of the block texture's first level.
    std::unique_ptr<HeadlessDisplaySurface> surface = HeadlessDisplaySurface::Create(kBlockSide, kBlockSide, &error);
    ASSERT_NE(surface, nullptr) << error;
    const DeviceCapabilities savedCaps = g_DeviceCaps;
    {
        LogCapture quiet;
        ASSERT_TRUE(InitializeGfxDevice(GfxDeviceSetup{surface.get(), 1024}));
    }
    PreloadIntegrationHooks& hooks = GetPreloadIntegrationHooks();
    // Kept to be put back at the end; CountingUpload calls the texture upload directly and not
    // through this pointer.
    const auto installed = hooks.uploadQueuedTextures;
    ASSERT_NE(installed, nullptr);
    hooks.uploadQueuedTextures = CountingUpload;
    s_QueuedAtUpload = 0;

    PersistentManagerInterface* previous = GetPersistentManagerPtr();
    std::vector<Texture2D*> loaded;
    {
        BaseFolderScope base(folder.Path());
        auto* files = new PathNamePersistentManager(2);
        LogCapture log;
        PreloadLevelOperation* operation =
            CreateLevelOperation("mainData", "sharedassets0.assets", 0, kLoadAdditiveLevel, false);
        // The manager's step has to run again and again while the preload thread reads. The limit
        // of 5000 rounds turns a load that never ends into a failed expectation instead of a hang.
        for (int frame = 0; frame < 5000 && !operation->IsDone(); ++frame)
        {
            GetPreloadManager().UpdatePreloading();
            Thread::Sleep(0.001);
        }
        EXPECT_TRUE(operation->IsDone());
        operation->Release();
        DestroyPreloadManager();
        EXPECT_FALSE(log.AnyMessageContains("error")) << log.Text();

        std::vector<Object*> textures;
        Object::FindObjectsOfTypeArray(Texture2D::kClassID, &textures, 0);
        for (Object* object : textures)
            if (before.count(object->GetInstanceID()) == 0)
                loaded.push_back(static_cast<Texture2D*>(object));
        // Sorting by name gives the fixed order Blocks, Kept, Readable that the indices below rely
        // on, whatever order the search returns.
        std::sort(loaded.begin(), loaded.end(),
                  [](Texture2D* a, Texture2D* b) { return std::string(a->GetName()) < std::string(b->GetName()); });
        ASSERT_EQ(loaded.size(), 3u);
        EXPECT_STREQ(loaded[0]->GetName(), "Blocks");
        EXPECT_STREQ(loaded[1]->GetName(), "Kept");
        EXPECT_STREQ(loaded[2]->GetName(), "Readable");

        // All went through the upload queue, which is empty again.
        EXPECT_EQ(s_QueuedAtUpload, 3u);
        EXPECT_EQ(Texture2D::GetQueuedUploadCount(), 0u);

        // Each level of the block texture, drawn at its size with mipmaps, shows its decoded blocks.
        Texture2D* etc = loaded[0];
        EXPECT_TRUE(etc->IsUploaded());
        EXPECT_EQ(etc->CountMipmaps(), kBlockLevels);
        for (int level = 0; level < kBlockLevels; ++level)
        {
            // Halving gives 24, 12, 6, 3 and 1.
            const int side = std::max(1, kBlockSide >> level);
            std::vector<uint8_t> expected(size_t(side * side * 4));
            // The expected pixels come from decoding the source bytes on the CPU, starting at the
            // level's own offset: level 1 begins after 36 blocks, at byte 288.
            ASSERT_TRUE(DecompressNativeTextureFormat(
                kTexFormatETC_RGB4, side, side, blocks.data() + CalculateMipMapOffset(kBlockSide, kBlockSide, kTexFormatETC_RGB4, level),
                size_t(CalculateImageSize(side, side, kTexFormatETC_RGB4)), expected.data()));
            glBindFramebuffer(GL_FRAMEBUFFER, surface->GetFramebuffer());
            // This filter takes the nearest single level and blends none, so a 12 x 12 draw of the
            // 24 x 24 texture shows level 1 alone.
            const std::vector<uint8_t> drawn =
                DrawTextureAndRead(GLuint(etc->GetNativeTextureID()), side, side, GL_NEAREST_MIPMAP_NEAREST);
            // The drawing above uses GL directly, behind the device's back, so the state the
            // device remembers no longer holds and has to be dropped.
            static_cast<GfxDeviceGLES20&>(GetGfxDevice()).InvalidateState();
            EXPECT_EQ(drawn, expected) << "level " << level;
        }
        // With the block texture gone, index 0 is Kept and index 1 is Readable for the checks that
        // follow.
        loaded.erase(loaded.begin());

        for (Texture2D* texture : loaded)
        {
            EXPECT_TRUE(texture->IsUploaded()) << texture->GetName();
            glBindFramebuffer(GL_FRAMEBUFFER, surface->GetFramebuffer());
            const std::vector<uint8_t> drawn =
                DrawTextureAndRead(GLuint(texture->GetNativeTextureID()), kWidth, kHeight);
            static_cast<GfxDeviceGLES20&>(GetGfxDevice()).InvalidateState();
            EXPECT_EQ(drawn, pixels) << texture->GetName();
        }
        // The texture that is not readable gave its pixels up after the upload.
        EXPECT_EQ(loaded[0]->GetRawImageData(), nullptr);
        ASSERT_NE(loaded[1]->GetRawImageData(), nullptr);
        EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), loaded[1]->GetRawImageData()));

        // Everything loaded goes again; a root game object takes its components with it.
        const auto loadedOfClass = [&before](int classID) {
            // Instance IDs are collected rather than pointers: destroying one object can take
            // others with it, and an ID can be looked up again before use.
            std::vector<Object*> objects;
            Object::FindObjectsOfTypeArray(classID, &objects, 0);
            std::vector<int> ids;
            for (Object* object : objects)
                if (before.count(object->GetInstanceID()) == 0)
                    ids.push_back(object->GetInstanceID());
            return ids;
        };
        // Game objects go first and take their components along; the second pass then finds what
        // is left, such as the textures.
        for (int id : loadedOfClass(Vorta::GameObject::kClassID))
            if (Object* object = Object::FindLoaded(id))
                DestroyObjectImmediateChecked(object, true);
        for (int id : loadedOfClass(Object::kClassID))
            if (Object* object = Object::FindLoaded(id))
                DestroyObjectNow(object);
        delete files;
    }
    SetPersistentManager(previous);
    hooks.uploadQueuedTextures = installed;
    // The device was given a plain pointer to the surface, so it has to be destroyed before the
    // surface is.
    DestroyGfxDeviceGLES20();
    surface.reset();
    g_DeviceCaps = savedCaps;
}
