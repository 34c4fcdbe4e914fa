// VORTA_OWN_UNIT: its fixture names are shared with other drawing tests of this folder.
// The shadow keywords a light's passes are drawn with, and the screen-space shadow blur on the
// real device with the project's blur shaders, read back against a model of the eight taps.
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/ShadowKeywords.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/ScriptMapper.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Shading/ShaderKeywords.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TempRenderTexturePool.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/GraphicsDevice/GLES20DeviceTest.h"
#include "Tests/Support/ProjectFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// The order fixes what each digit of an expected string means: "0100010" is SHADOWS_DEPTH together
// with SHADOWS_SPLIT_SPHERES.
const char* const kShadowKeywords[7] = {"SHADOWS_OFF",  "SHADOWS_DEPTH",         "SHADOWS_SCREEN", "SHADOWS_CUBE",
                                        "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE"};

// The seven keywords as a string of 0 and 1 in the order above.
std::string ShadowKeywordState()
{
    std::string state;
    for (const char* name : kShadowKeywords)
        state += g_ShaderKeywords.IsEnabled(GetShaderKeywordIndex(name)) ? '1' : '0';
    return state;
}

class ShadowKeywordsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Capabilities, keywords and the quality manager are global state that the tests
        // overwrite, so all three are saved here and put back in TearDown.
        savedCaps = GetGraphicsCaps();
        savedKeywords = g_ShaderKeywords.GetMask();
        previousQuality = ManagerTable::GetManager(kQualitySettingsSlot);
        quality = CreateObjectFromCode<QualitySettings>();
        // One default quality level, which the tests then edit in place as element 0.
        quality->m_QualitySettings.assign(1, QualitySetting());
        ManagerTable::SetManager(kQualitySettingsSlot, quality);
    }
    void TearDown() override
    {
        GetGraphicsCaps() = savedCaps;
        g_ShaderKeywords.SetMask(savedKeywords);
        // The slot gets its old manager back before the temporary one is destroyed, so the table
        // does not point at a dead object.
        ManagerTable::SetManager(kQualitySettingsSlot, previousQuality);
        DestroyObjectNow(quality);
    }
    DeviceCapabilities savedCaps;
    uint64_t savedKeywords = 0;
    Object* previousQuality = nullptr;
    QualitySettings* quality = nullptr;
};

TEST_F(ShadowKeywordsTest, NoShadowsLeavesOnlyTheOffKeyword)
{
    // With every bit set beforehand, a keyword that the call forgets to turn off shows up as a 1.
    g_ShaderKeywords.SetMask(~0ULL);
    SetNoShadowsKeywords();
    EXPECT_EQ(ShadowKeywordState(), "1000000");
    // Keywords beyond the shadow ones are left alone.
    EXPECT_TRUE(g_ShaderKeywords.IsEnabled(GetShaderKeywordIndex("LIGHTMAP_ON")));
}

TEST_F(ShadowKeywordsTest, EachLightAndShadowKindSetsItsVariant)
{
    struct Case
    {
        const char* name;
        int lightType, shadowType;
        bool screen, softAllowed, nativeMaps, collectsOnScreen;
        int projection;
        const char* expected; // off depth screen cube soft spheres native
    };
    // Light type 0 is spot, 1 directional and 2 point. The sphere digit needs a directional light
    // with shadows and projection 1: the row with shadow type 0 ends as plain depth. The native
    // digit is absent from the screen-space row that is collected on screen, although native maps
    // are on there.
    const Case cases[] = {
        {"directional hard, stable", 1, 1, false, true, false, false, 1, "0100010"},
        {"directional hard, close", 1, 1, false, true, false, false, 0, "0100000"},
        {"directional soft", 1, 2, false, true, false, false, 1, "0100110"},
        {"directional soft, not allowed", 1, 2, false, false, false, false, 1, "0100010"},
        {"directional native maps", 1, 1, false, true, true, false, 1, "0100011"},
        {"directional screen space", 1, 1, true, true, false, false, 1, "0010010"},
        {"screen space, native maps, no collection", 1, 1, true, true, true, false, 1, "0010011"},
        {"screen space, native maps, collected on screen", 1, 1, true, true, true, true, 1, "0010010"},
        {"directional without shadows", 1, 0, false, true, false, false, 1, "0100000"},
        {"spot, stable", 0, 1, false, true, false, false, 1, "0100000"},
        {"spot native maps", 0, 2, false, true, true, false, 1, "0100101"},
        {"point", 2, 1, false, true, false, false, 1, "0001000"},
        {"point native maps", 2, 2, false, true, true, false, 1, "0001100"},
    };
    for (const Case& c : cases)
    {
        // The capabilities and the projection are written before the call because it takes neither
        // as an argument.
        GetGraphicsCaps().hasShadowSamplers = c.nativeMaps;
        GetGraphicsCaps().collectsShadowsInScreenSpace = c.collectsOnScreen;
        quality->m_QualitySettings[0].shadowProjection = c.projection;
        // Start from every keyword on, so that each one the switch owns is seen turned off.
        g_ShaderKeywords.SetMask(~0ULL);
        SetShadowsKeywords(c.lightType, c.shadowType, c.screen, c.softAllowed);
        EXPECT_EQ(ShadowKeywordState(), c.expected) << c.name;
    }
}

TEST(ShadowBlurScaleTest, TheSpreadGrowsWithTheWindowUpToTwice)
{
    struct Case
    {
        float width, height, scale;
    };
    // The expected scale is the window's area over that of 640 x 480, held between 1 and 2. For
    // 800 x 600 it is 480000 / 307200 = 1.5625; 320 x 240 gives 0.25 and is raised to 1; 1280 x
    // 960 gives 4 and is cut to 2. The 100 x 4000 case shows that area counts and not the longer
    // side.
    for (const Case& c : {Case{320, 240, 1}, Case{640, 480, 1}, Case{800, 600, 1.5625F}, Case{1280, 960, 2},
                          Case{4000, 3000, 2}, Case{100, 4000, 1.302083F}})
        EXPECT_NEAR(ShadowBlurScale(c.width, c.height), c.scale, 1e-5F) << c.width << " x " << c.height;
}

class ShadowBlurTest : public GLES20DeviceTest
{
protected:
    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        // A fatal failure in the base set-up does not stop this function by itself, so it has to
        // be asked for before anything more is created.
        if (HasFatalFailure())
            return;
        if (GetTempRenderTexturePool() == nullptr)
        {
            // The pool may already exist; ownPool records that this fixture made it, so that
            // TearDown destroys no pool belonging to someone else.
            CreateTempRenderTexturePool();
            ownPool = true;
        }
        mapper = CreateObjectFromCode<ScriptMapper>();
        previousMapper = ManagerTable::GetManager(kScriptMapperSlot);
        // A fresh mapper means that a blur shader can be found by name only after the test has
        // added it, which is what the tests with a missing shader rely on.
        ManagerTable::SetManager(kScriptMapperSlot, mapper);
    }
    void TearDown() override
    {
        // The tests leave a temporary as the render target; it is unset before the objects and the
        // pool go away.
        RenderTexture::SetActive(nullptr);
        ManagerTable::SetManager(kScriptMapperSlot, previousMapper);
        {
            ObjectLog quiet;
            objects.TearDown();
        }
        DestroyObjectNow(mapper);
        if (ownPool)
            DestroyTempRenderTexturePool();
        GLES20DeviceTest::TearDown();
    }

    void AddShader(const char* file)
    {
        Shader* shader = CreateObjectFromCode<Shader>(kMemShader);
        shader->Reset();
        ASSERT_TRUE(shader->SetScript(LabeledString(ReadProjectFile(file))));
        ASSERT_TRUE(shader->IsSupported()) << file;
        // Registered under the name parsed from the script, so this has to follow SetScript.
        mapper->AddShader(shader, shader->GetShaderName());
    }

    // Blocks of 6 x 5 pixels: shadow in r, depth in g from a few values (near and far ones).
    static Pixel PatternAt(int x, int y)
    {
        // Integer division gives all pixels of a block the same number. For x 6, y 0 it is 7919:
        // 7919 >> 3 is 989, whose remainder by 5 is 4, so shadow 255; 7919 >> 1 is 3959, whose
        // remainder by 4 is 3, so depth 200; the low byte 239 goes to blue.
        const uint32_t block = static_cast<uint32_t>(x / 6) * 7919U + static_cast<uint32_t>(y / 5) * 104729U;
        // 51 and 56 are close enough to blend into each other, while 153 and 200 are far from
        // both, so the depth weight is tried between 0 and 1 as well as at 0.
        const uint8_t depths[4] = {51, 56, 153, 200};
        const uint8_t shadows[5] = {0, 40, 128, 200, 255};
        return Pixel{shadows[(block >> 3) % 5], depths[(block >> 1) % 4], static_cast<uint8_t>(block & 0xFF), 255};
    }

    RenderTexture* MakeSource(int width, int height)
    {
        // Taken from the pool; the test must hand it to the blur or release it.
        RenderTexture* source = GetTempRenderTexturePool()->GetTemporary(width, height, 0, 0, 0, 0, 1);
        EXPECT_NE(source, nullptr);
        RenderTexture::SetActive(source);
        // The pattern is painted with scissored clears, one per block, so that no shader takes
        // part in making the input. Blocks that stick out over the right edge are cut off there.
        for (int y = 0; y < height; y += 5)
            for (int x = 0; x < width; x += 6)
            {
                const Pixel p = PatternAt(x, y);
                const float color[4] = {p[0] / 255.0F, p[1] / 255.0F, p[2] / 255.0F, 1.0F};
                device->SetScissorRect(x, y, 6, 5);
                device->Clear(kClearColor, color, 1.0F, 0);
            }
        // Left on, the scissor would confine later drawing to the last block.
        device->DisableScissor();
        return source;
    }

    // The eight-tap model of the blur shaders (in docs/architecture.md); false where a tap falls
    // too near a texel edge, or off the picture, to say which texel it reads.
    static bool ModelAt(int x, int y, int width, int height, float spread, float far, float fade, bool mirrored,
                        float& outShadow)
    {
        const Pixel c = PatternAt(x, y);
        const float cg = c[1] / 255.0F;
        // The depth difference at which a tap's weight reaches 0. With far 10, fade 1 and centre
        // depth 51 / 255 = 0.2 it is 0.02 + 0.4 x 0.2 = 0.1: a tap of depth 56 weighs about 0.8,
        // one of depth 153 nothing.
        const float t = 0.2F / far + (4.0F / far) * fade * cg;
        // The centre counts with full weight, so the divisor at the end is at least 1 even when
        // all the taps are rejected.
        float sum = c[0] / 255.0F, weight = 1.0F;
        // The rotated shader flips the tap offsets in x on odd columns and in y on odd rows, which
        // makes four tap patterns over a 2 x 2 pixel square.
        const float fx = mirrored && (x % 2) == 1 ? -1.0F : 1.0F;
        const float fy = mirrored && (y % 2) == 1 ? -1.0F : 1.0F;
        for (const auto& offset : kShadowBlurOffsets)
        {
            const float px = static_cast<float>(x) + 0.5F + fx * offset[0] * spread;
            const float py = static_cast<float>(y) + 0.5F + fy * offset[1] * spread;
            const float edgeX = px - std::floor(px), edgeY = py - std::floor(py);
            if (edgeX < 0.02F || edgeX > 0.98F || edgeY < 0.02F || edgeY > 0.98F)
                return false;
            const int tx = static_cast<int>(std::floor(px)), ty = static_cast<int>(std::floor(py));
            if (tx < 0 || ty < 0 || tx >= width || ty >= height)
                return false;
            const Pixel s = PatternAt(tx, ty);
            const float w = std::clamp(1.0F - std::fabs(s[1] / 255.0F - cg) / t, 0.0F, 1.0F);
            sum += s[0] / 255.0F * w;
            weight += w;
        }
        outShadow = sum / weight;
        return true;
    }

    // Borrows the object clean-up of another fixture without inheriting from it: the empty
    // TestBody makes the type concrete, and the using declaration makes its TearDown callable from
    // here.
    struct Cleanup : ObjectTest
    {
        void TestBody() override {}
        using ObjectTest::TearDown;
    } objects;
    ScriptMapper* mapper = nullptr;
    Object* previousMapper = nullptr;
    bool ownPool = false;
};

TEST_F(ShadowBlurTest, TheBlurredShadowsMatchTheEightTapModelAtTwoWindowSizes)
{
    AddShader("Content/Shaders/Shadow-ScreenBlur.shader");
    AddShader("Content/Shaders/Shadow-ScreenBlurRotated.shader");
    struct Case
    {
        int width, height;
        float scale;
        // Chosen so that no tap lands within 0.02 texel of a texel edge.
        float softness;
    };
    const float far = 10.0F, fade = 1.0F;
    // The resulting spreads are 4 x 0.8 x 1 = 3.2 and 3.5 x 0.8 x 2 = 5.6 pixels.
    for (const Case& c : {Case{320, 240, 1.0F, 4.0F}, Case{1280, 960, 2.0F, 3.5F}})
    {
        SCOPED_TRACE(c.width);
        // BlurScreenShadowMap is given no window size, so the window has to match the case for its
        // scale to be the one in the table.
        GetCameraManager().SetWindowRect(Rectf{0, 0, static_cast<float>(c.width), static_cast<float>(c.height)});
        RenderTexture* source = MakeSource(c.width, c.height);
        ASSERT_NE(source, nullptr);
        // Counted while the source is still taken, so an equal count afterwards means one texture
        // returned and one handed out.
        const size_t taken = GetTempRenderTexturePool()->GetTakenCount();
        RenderTexture* blurred = BlurScreenShadowMap(source, far, c.softness, fade);
        ASSERT_NE(blurred, nullptr);
        ASSERT_NE(blurred, source);
        // The source went back to the pool; the result took its place.
        EXPECT_EQ(GetTempRenderTexturePool()->GetTakenCount(), taken);
        EXPECT_EQ(blurred->GetWidth(), c.width);
        EXPECT_EQ(blurred->GetHeight(), c.height);
        RenderTexture::SetActive(blurred);
        const std::vector<Pixel> read = ReadPixels(0, 0, c.width, c.height);
        // The rotated blur runs here: softness x 0.8.
        const float spread = c.softness * 0.8F * c.scale;
        int checked = 0, wrong = 0, blurredPixels = 0, firstWrongX = -1, firstWrongY = -1;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
            {
                float shadow = 0.0F;
                if (!ModelAt(x, y, c.width, c.height, spread, far, fade, true, shadow))
                    continue;
                ++checked;
                const Pixel& got = read[static_cast<size_t>(y) * c.width + x];
                const Pixel own = PatternAt(x, y);
                // Counts pixels whose shadow really changed, so that a blur which merely copies
                // its source cannot pass.
                blurredPixels += got[0] != own[0];
                // The averaged shadow may be off by one step of 255 for rounding; green and blue
                // have to come through the blur unchanged.
                const bool bad = std::abs(got[0] - static_cast<int>(std::lround(shadow * 255.0F))) > 1 ||
                                 got[1] != own[1] || got[2] != own[2];
                if (bad && wrong == 0)
                {
                    firstWrongX = x;
                    firstWrongY = y;
                }
                // The counter rises only for bad pixels, and only the first five are printed; the
                // total is checked below.
                if (bad && ++wrong <= 5)
                    ADD_FAILURE() << x << "," << y << ": read " << int(got[0]) << " " << int(got[1]) << " "
                                  << int(got[2]) << ", model " << shadow * 255.0F << " " << int(own[1]) << " "
                                  << int(own[2]);
            }
        EXPECT_EQ(wrong, 0) << "of " << checked << " first " << firstWrongX << "," << firstWrongY;
        // ModelAt skips pixels it cannot decide, so more than half must remain for the comparison
        // to mean anything.
        EXPECT_GT(checked, c.width * c.height / 2);
        EXPECT_GT(blurredPixels, checked / 4);
        GetTempRenderTexturePool()->ReleaseTemporary(blurred);
    }
}

TEST_F(ShadowBlurTest, WithoutTheRotatedShaderThePlainBlurUsesTheFullSoftness)
{
    AddShader("Content/Shaders/Shadow-ScreenBlur.shader");
    GetCameraManager().SetWindowRect(Rectf{0, 0, 320, 240});
    RenderTexture* source = MakeSource(320, 240);
    ASSERT_NE(source, nullptr);
    RenderTexture* blurred = BlurScreenShadowMap(source, 10.0F, 3.0F, 0.5F);
    ASSERT_NE(blurred, nullptr);
    RenderTexture::SetActive(blurred);
    const std::vector<Pixel> read = ReadPixels(0, 0, 320, 240);
    int checked = 0, wrong = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
        {
            float shadow = 0.0F;
            // Spread 3.0 is the whole softness, without the 0.8 of the rotated blur, and the taps
            // are not mirrored. At 320 x 240 the window scale is 1.
            if (!ModelAt(x, y, 320, 240, 3.0F, 10.0F, 0.5F, false, shadow))
                continue;
            ++checked;
            if (std::abs(read[static_cast<size_t>(y) * 320 + x][0] - static_cast<int>(std::lround(shadow * 255.0F))) >
                    1 &&
                ++wrong <= 5)
                ADD_FAILURE() << x << "," << y << ": read " << int(read[static_cast<size_t>(y) * 320 + x][0])
                              << ", model " << shadow * 255.0F;
        }
    EXPECT_EQ(wrong, 0) << "of " << checked;
    EXPECT_GT(checked, 320 * 240 / 2);
    GetTempRenderTexturePool()->ReleaseTemporary(blurred);
}

TEST_F(ShadowBlurTest, WithoutABlurShaderTheSourceComesBackUnblurredWithAnError)
{
    GetCameraManager().SetWindowRect(Rectf{0, 0, 64, 32});
    RenderTexture* source = MakeSource(64, 32);
    ASSERT_NE(source, nullptr);
    // Capturing starts before the call so that the error naming the shader is caught.
    LogCapture log;
    EXPECT_EQ(BlurScreenShadowMap(source, 10.0F, 4.0F, 1.0F), source);
    EXPECT_TRUE(log.Contains("Hidden/Shadow-ScreenBlur")) << log.Text();
    // The source itself was returned, so it is still taken and is released here once.
    GetTempRenderTexturePool()->ReleaseTemporary(source);
}
} // namespace
