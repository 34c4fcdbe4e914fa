// Procedural textures on the real OpenGL ES 2.0 device over the host's headless surface: what
// they upload is drawn and read back.
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/TextureIdMap.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Tests/Runtime/GraphicsDevice/HeadlessDisplaySurface.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TextureDrawing.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#if defined(VORTA_SANITIZE)
// The GL driver keeps blocks of its own until the process ends (see the device tests).
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
#endif

namespace ProceduralTextureDevice
{
// Four pixels of 2 x 2: red, green, blue, white, and their one-level average.
const std::vector<uint8_t> kPixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};

class ProceduralTextureDeviceTest : public ::testing::Test
{
protected:
    static constexpr int kSize = 8;

    void SetUp() override
    {
        std::string error;
        m_Surface = HeadlessDisplaySurface::Create(kSize, kSize, &error);
        ASSERT_NE(m_Surface, nullptr) << error;
        LogCapture quiet;
        ASSERT_TRUE(InitializeGfxDevice(GfxDeviceSetup{m_Surface.get(), 1024}));
        m_Device = static_cast<GfxDeviceGLES20*>(GetGfxDevicePtr());
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroyObjectImmediateChecked(object, false);
        DestroyGfxDeviceGLES20();
        m_Surface.reset();
    }

    ProceduralTexture* MakeTexture(ProceduralMaterial* material = nullptr)
    {
        ProceduralTexture* texture = CreateObjectFromCode<ProceduralTexture>(kMemTexture);
        texture->Reset();
        if (material != nullptr)
            texture->SetCachedMaterial(material);
        m_Objects.push_back(texture);
        return texture;
    }
    ProceduralMaterial* MakeMaterial(uint32_t flags)
    {
        ProceduralMaterial* material = CreateObjectFromCode<ProceduralMaterial>();
        material->SetName("Bricks");
        material->SetFlags(flags);
        m_Objects.push_back(material);
        return material;
    }
    // A raw output texture of a readable material, awake as a loaded one is.
    ProceduralTexture* MakeReadableRawTexture()
    {
        ProceduralTexture* texture = MakeTexture(MakeMaterial(ProceduralMaterial::kFlagReadable));
        texture->SetFormat(ProceduralTexture::kFormatRaw);
        texture->AwakeAfterLoad(0);
        return texture;
    }
    // kPixels and their one-level average as a 2 x 2 output with the given levels (0: the chain).
    SubstanceOutputData ChainOutput(int levels)
    {
        m_Chain = kPixels;
        m_Chain.insert(m_Chain.end(), {128, 128, 128, 255});
        SubstanceOutputData output;
        output.pixels = m_Chain.data();
        output.width = 2;
        output.height = 2;
        output.mipCount = uint8_t(levels);
        return output;
    }
    // The texture drawn over a width x height corner and read back.
    std::vector<uint8_t> Draw(ProceduralTexture& texture, int width, int height)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, m_Surface->GetFramebuffer());
        std::vector<uint8_t> pixels = DrawTextureAndRead(TextureIdMap::Find(texture.GetTextureID()), width, height);
        m_Device->InvalidateState();
        return pixels;
    }

    std::unique_ptr<HeadlessDisplaySurface> m_Surface;
    GfxDeviceGLES20* m_Device = nullptr;
    std::vector<Object*> m_Objects;
    std::vector<uint8_t> m_Chain;
};
} // namespace ProceduralTextureDevice

using namespace ProceduralTextureDevice;

TEST_F(ProceduralTextureDeviceTest, ALoadedTextureWithoutBakedPixelsShowsOneOpaqueBluePixel)
{
    ProceduralTexture* texture = MakeTexture();
    texture->SetUsageMode(3);
    texture->AwakeAfterLoad(0);
    EXPECT_EQ(texture->GetState(), ProceduralTexture::kStatePlaceholder);
    EXPECT_FALSE(texture->HasBeenGenerated());
    EXPECT_EQ(texture->GetDataWidth(), 1);
    EXPECT_EQ(texture->CountMipmaps(), 1);
    EXPECT_EQ(Draw(*texture, 1, 1), (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(texture->GetUsageMode(), 4) << "usage 3 becomes 4 at awake";
    // A second awake keeps what is shown.
    texture->AwakeAfterLoad(0);
    EXPECT_EQ(texture->GetState(), ProceduralTexture::kStatePlaceholder);
    texture->UnloadFromGfxDevice(false);
    EXPECT_EQ(texture->GetState(), ProceduralTexture::kStateNothing);
}

TEST_F(ProceduralTextureDeviceTest, BakedPixelsAreShownOnlyWhenTheirParametersDescribeThem)
{
    struct Case
    {
        const char* name;
        TextureParameters parameters;
        size_t bytes;
        bool shown;
    };
    const int largest = GetGraphicsCaps().maxTextureSize;
    const Case cases[] = {
        {"RGBA32 2 x 2, one level", {2, 2, 1, kTexFormatRGBA32}, 16, true},
        {"width 0", {0, 2, 1, kTexFormatRGBA32}, 16, false},
        {"height past the largest size", {2, largest + 1, 1, kTexFormatRGBA32}, 16, false},
        {"negative width", {-2, 2, 1, kTexFormatRGBA32}, 16, false},
        {"unknown format", {2, 2, 1, 61}, 16, false},
        {"format 0", {2, 2, 1, 0}, 16, false},
        {"three levels of 2 x 2", {2, 2, 3, kTexFormatRGBA32}, 64, false},
        {"no levels", {2, 2, 0, kTexFormatRGBA32}, 16, false},
        {"a byte short", {2, 2, 1, kTexFormatRGBA32}, 15, false},
        {"two levels, one's bytes", {2, 2, 2, kTexFormatRGBA32}, 16, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ProceduralTexture* texture = MakeTexture();
        std::vector<uint8_t> bytes = kPixels;
        bytes.resize(c.bytes, 0x80);
        texture->SetBakedData(bytes, c.parameters);
        texture->AwakeAfterLoad(0);
        EXPECT_EQ(texture->GetState(), c.shown ? ProceduralTexture::kStateBaked : ProceduralTexture::kStatePlaceholder);
        if (c.shown)
        {
            EXPECT_EQ(Draw(*texture, 2, 2), kPixels);
            EXPECT_TRUE(texture->GetBakedData().empty()) << "baked pixels are dropped once uploaded";
        }
        else
        {
            EXPECT_EQ(Draw(*texture, 1, 1), (std::vector<uint8_t>{0, 0, 255, 255}));
        }
    }
}

TEST_F(ProceduralTextureDeviceTest, AGeneratedOutputReplacesWhatIsShownAndIsKeptForReadableMaterials)
{
    ProceduralTexture* texture = MakeReadableRawTexture();
    SubstanceOutputData output = ChainOutput(0);
    texture->UploadSubstanceOutput(output);
    EXPECT_TRUE(texture->HasBeenGenerated());
    EXPECT_EQ(texture->CountMipmaps(), 2) << "0 levels stand for the full chain";
    EXPECT_EQ(Draw(*texture, 2, 2), kPixels);
    EXPECT_EQ(texture->GetBakedParameters().width, 2);
    EXPECT_EQ(texture->GetBakedData(), kPixels);

    // The block at (1, 0) of 2 x 2 reaches past the kept pixels: what lies outside stays zero.
    std::vector<uint8_t> block(16, 0);
    texture->GetPixels32(1, 1, 2, 2, block.data());
    EXPECT_EQ(block, (std::vector<uint8_t>{255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    block.assign(16, 0);
    texture->GetPixels32(-1, 0, 2, 1, block.data());
    EXPECT_EQ(block, (std::vector<uint8_t>{0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0}));

    // An output of another size is uploaded anew.
    const std::vector<uint8_t> one = {10, 20, 30, 255};
    output.pixels = const_cast<uint8_t*>(one.data());
    output.width = 1;
    output.height = 1;
    output.mipCount = 1;
    texture->UploadSubstanceOutput(output);
    EXPECT_EQ(texture->GetDataWidth(), 1);
    EXPECT_EQ(Draw(*texture, 1, 1), one);
}

// The last upload records the placeholder's one pixel of one level: the sampling settings a script
// changes are applied by it (a record of no levels would ask for mips the device does not hold),
// and the next output is compared with it.
TEST_F(ProceduralTextureDeviceTest, ThePlaceholdersOneLevelIsWhatSettingsAndTheNextOutputAreMeasuredAgainst)
{
    // A readable output with its full chain keeps only its largest level: uploaded again (as
    // after a device loss) those pixels do not describe the chain, and the placeholder is shown.
    ProceduralTexture* texture = MakeReadableRawTexture();
    const SubstanceOutputData output = ChainOutput(2);
    texture->UploadSubstanceOutput(output);
    ASSERT_EQ(Draw(*texture, 2, 2), kPixels);
    texture->UploadToGfxDevice();
    EXPECT_EQ(texture->GetState(), ProceduralTexture::kStatePlaceholder);
    EXPECT_EQ(Draw(*texture, 1, 1), (std::vector<uint8_t>{0, 0, 255, 255}));

    // A filter a script sets is applied without mips: the one level stays a complete texture.
    texture->SetFilterMode(kTexFilterTrilinear);
    EXPECT_FALSE(texture->HasMipMap());
    GLint minifying = 0;
    glBindTexture(GL_TEXTURE_2D, TextureIdMap::Find(texture->GetTextureID()));
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minifying);
    m_Device->InvalidateState();
    EXPECT_EQ(minifying, GL_LINEAR);

    // The same output as before shows again over the one pixel.
    texture->UploadSubstanceOutput(output);
    EXPECT_EQ(texture->GetState(), ProceduralTexture::kStateGenerated);
    EXPECT_EQ(Draw(*texture, 2, 2), kPixels);
}

TEST_F(ProceduralTextureDeviceTest, AnOutputRecordThatCannotBeTheTexturesIsRefusedAndWhatIsShownStays)
{
    const int largest = GetGraphicsCaps().maxTextureSize;
    // what the record says | its width, height, kit format and levels (0: the full chain)
    struct Case
    {
        const char* name;
        int width, height, format, levels;
    };
    const Case cases[] = {
        {"more levels than 2 x 2 has", 2, 2, ISubstanceKit::kFormatRGBA8, 3},
        {"wider than the largest texture", largest + 1, 1, ISubstanceKit::kFormatRGBA8, 1},
        {"PVRTC blocks for a raw texture", 2, 2, ISubstanceKit::kFormatPVRTC4, 1},
        {"an unknown kit format", 2, 2, 3, 1},
    };
    // Pixels enough for the 2 x 2 chain, which is all a 2 x 2 record may read.
    std::vector<uint8_t> pixels(20, 0x40);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ProceduralTexture* texture = MakeReadableRawTexture();
        SubstanceOutputData output;
        output.pixels = c.width == 2 ? pixels.data() : nullptr;
        std::vector<uint8_t> wide;
        if (output.pixels == nullptr)
        {
            // A row of the stated width, so that only the size check can refuse it.
            wide.assign(size_t(c.width) * 4 * 2, 0x40);
            output.pixels = wide.data();
        }
        output.width = uint16_t(c.width);
        output.height = uint16_t(c.height);
        output.format = uint8_t(c.format);
        output.mipCount = uint8_t(c.levels);
        LogCapture log;
        texture->UploadSubstanceOutput(output);
        EXPECT_EQ(log.Texts(kLogTypeError).size(), 1U) << log.Text();
        EXPECT_TRUE(log.Contains("cannot show an output")) << log.Text();
        EXPECT_EQ(texture->GetState(), ProceduralTexture::kStatePlaceholder);
        EXPECT_TRUE(texture->GetBakedData().empty()) << "nothing is kept for scripts";
        EXPECT_EQ(Draw(*texture, 1, 1), (std::vector<uint8_t>{0, 0, 255, 255}));
    }
}

TEST_F(ProceduralTextureDeviceTest, PixelsReachScriptsOnlyFromRawOutputsOfReadableMaterials)
{
    struct Case
    {
        const char* name;
        int format;
        uint32_t flags;
        const char* warning;
    };
    const Case cases[] = {
        {"compressed", ProceduralTexture::kFormatCompressed, ProceduralMaterial::kFlagReadable,
         "Substance Bricks should be set to RAW in order to use GetPixels32 on its texture outputs."},
        {"not readable", ProceduralTexture::kFormatRaw, 0,
         "The isReadable property of Substance Bricks should be set to true in order to use GetPixels32 on its texture "
         "outputs."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ProceduralMaterial* material = MakeMaterial(c.flags);
        ProceduralTexture* texture = MakeTexture(material);
        texture->SetFormat(c.format);
        texture->SetBakedData(kPixels, TextureParameters{2, 2, 1, kTexFormatRGBA32});
        LogCapture log;
        std::vector<uint8_t> block(4, 0);
        texture->GetPixels32(0, 0, 1, 1, block.data());
        EXPECT_EQ(block, (std::vector<uint8_t>{0, 0, 0, 0}));
        EXPECT_TRUE(log.Contains(c.warning)) << log.Text();
    }
    // Kept pixels that do not fill their stated size are not read.
    ProceduralMaterial* material = MakeMaterial(ProceduralMaterial::kFlagReadable);
    ProceduralTexture* texture = MakeTexture(material);
    texture->SetFormat(ProceduralTexture::kFormatRaw);
    texture->SetBakedData(kPixels, TextureParameters{4, 4, 1, kTexFormatRGBA32});
    std::vector<uint8_t> block(4, 0);
    texture->GetPixels32(0, 0, 1, 1, block.data());
    EXPECT_EQ(block, (std::vector<uint8_t>{0, 0, 0, 0}));
    // ARGB32 pixels come out as RGBA32.
    texture->SetBakedData({255, 1, 2, 3}, TextureParameters{1, 1, 1, kTexFormatARGB32});
    texture->GetPixels32(0, 0, 1, 1, block.data());
    EXPECT_EQ(block, (std::vector<uint8_t>{1, 2, 3, 255}));
}
