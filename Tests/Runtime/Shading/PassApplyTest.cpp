// Grab passes against a render host made in the test (no camera or texture pool exists in this
// program), and the pass hashes materials key their shadow passes with.
#include "ShadingTestSupport.h"

#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/Shading/Glyphon/GraphicsHelper.h"
#include "Runtime/Shading/Glyphon/Pass.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Shading/Glyphon/RuntimeShader.h"
#include "Runtime/Shading/Glyphon/ShaderBuilder.h"
#include "Runtime/Shading/ShaderKeywords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Glyphon;

namespace
{
// Records what grab passes ask of it; textures are numbered from 1.
class RecordingGrabHost : public GrabPassHost
{
public:
    // False comes back before out is touched, so a caller must check the result before reading the
    // struct.
    bool GetCurrentCamera(Camera& out) override
    {
        if (!hasCamera)
            return false;
        out = camera;
        return true;
    }
    // Width 0, the default, means that no render texture is active; the grab then takes its size
    // from the camera rectangle, as the 100 by 50 request in the first test shows.
    bool GetActiveRenderTextureSize(int& width, int& height) override
    {
        width = targetSize[0];
        height = targetSize[1];
        return targetSize[0] > 0;
    }
    // The handle is the request count cast to a pointer, not an address, so it must not be
    // dereferenced. The push comes before the cast: the first texture is 1, and no handle equals
    // null.
    GrabTexture* GetTemporary(int width, int height, int depthCode, int format, int antiAliasing) override
    {
        requests.push_back({width, height, depthCode, format, antiAliasing});
        return reinterpret_cast<GrabTexture*>(uintptr_t(requests.size()));
    }
    void ReleaseTemporary(GrabTexture* texture) override { released.push_back(uintptr_t(texture)); }
    void CopyScreen(GrabTexture* texture, const int rect[4]) override
    {
        copies.push_back({int(uintptr_t(texture)), rect[0], rect[1], rect[2], rect[3]});
    }
    // globals gains a row per call, while matrix keeps just the last one, so a test must read it
    // before another grab overwrites it.
    void SetGlobalTexture(int32_t nameID, GrabTexture* texture, const float m[16]) override
    {
        globals.push_back({nameID, int(uintptr_t(texture))});
        for (int i = 0; i < 16; ++i)
            matrix[i] = m[i];
    }
    bool FlipsRenderTargetsVertically() override { return flips; }

    bool hasCamera = true;
    bool flips = false;
    // A width of 99.6 tells rounding from truncation: the first gives 100, the second 99. HDR is
    // off and the projection is the identity.
    Camera camera{{0, 0, 99.6f, 50.2f}, false, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    int targetSize[2] = {0, 0};
    std::vector<std::vector<int>> requests, copies, globals;
    std::vector<uintptr_t> released;
    float matrix[16] = {};
};

class GrabPassTest : public ::testing::Test
{
protected:
    void SetUp() override { SetGrabPassHost(&host); }
    // Grab textures are held outside the fixture, so they go back first, while host is still
    // installed to receive them. Unhooking follows because host dies with the fixture and its
    // pointer would dangle.
    void TearDown() override
    {
        ReleaseGrabTextures(false);
        SetGrabPassHost(nullptr);
        for (Pass* pass : passes)
            pass->Release();
    }
    // With a null name grabTextureName keeps its default, and the pass publishes its copy as
    // _GrabTexture. TearDown releases the pass, so a test must not release it as well.
    Pass& MakeGrab(const char* name)
    {
        Pass* pass = new Pass(kPassGrab);
        if (name)
            pass->grabTextureName = ShadingTest::PropertyID(name);
        passes.push_back(pass);
        return *pass;
    }

    RecordingGrabHost host;
    PropertySheet sheet;
    std::vector<Pass*> passes;
};

TEST_F(GrabPassTest, ANamedGrabCopiesOncePerFrameAndAnUnnamedOneEveryTime)
{
    Pass& first = MakeGrab("_Behind");
    Pass& second = MakeGrab("_Behind");
    Pass& unnamed = MakeGrab(nullptr);

    EXPECT_EQ(first.ApplyPass(0, sheet), nullptr);
    second.ApplyPass(0, sheet);
    EXPECT_EQ(host.copies.size(), 1u) << "the second pass of the name shares the first one's copy";
    // Each unnamed apply takes a new texture, 2 and then 3, which makes three copies with the
    // shared one. Texture 2 is given back once 3 takes its place.
    unnamed.ApplyPass(0, sheet);
    unnamed.ApplyPass(0, sheet);
    EXPECT_EQ(host.copies.size(), 3u);
    EXPECT_EQ(host.released, (std::vector<uintptr_t>{2})) << "the previous default grab went back to the pool";

    // The camera's rectangle, rounded; the default formats, depth code 2, no anti-aliasing.
    EXPECT_EQ(host.copies[0], (std::vector<int>{1, 0, 0, 100, 50}));
    EXPECT_EQ(host.requests[0], (std::vector<int>{100, 50, 2, 7, 1}));
    // Four rows for three copies: the second named pass copies nothing but still binds texture 1
    // again.
    const std::vector<std::vector<int>> globals = {{ShadingTest::PropertyID("_Behind"), 1},
                                                   {ShadingTest::PropertyID("_Behind"), 1},
                                                   {ShadingTest::PropertyID("_GrabTexture"), 2},
                                                   {ShadingTest::PropertyID("_GrabTexture"), 3}};
    EXPECT_EQ(host.globals, globals);

    // A new frame: everything goes back, and the name is copied again.
    ReleaseGrabTextures();
    // Texture 2 was already back; this call adds the current default grab, 3, and then the named
    // one, 1.
    EXPECT_EQ(host.released, (std::vector<uintptr_t>{2, 3, 1}));
    first.ApplyPass(0, sheet);
    EXPECT_EQ(host.copies.size(), 4u);
}

TEST_F(GrabPassTest, SizeFormatAndTextureMatrixFollowTheTargetAndTheCamera)
{
    Pass& grab = MakeGrab(nullptr);
    host.camera.hdr = true;
    host.targetSize[0] = 64;
    host.targetSize[1] = 32;
    // Projection: x doubled, so the matrix shows the product's order.
    host.camera.projection[0] = 2;
    grab.ApplyPass(0, sheet);
    EXPECT_EQ(host.requests.back(), (std::vector<int>{64, 32, 2, 9, 1})) << "render texture size, HDR format";
    // Column-major rows (0.5, 0, 0, 0.5), (0, s, 0, 0.5), (0, 0, 0.5, 0.5) times the projection.
    EXPECT_FLOAT_EQ(host.matrix[0], 1.0f);
    EXPECT_FLOAT_EQ(host.matrix[5], 0.5f) << "upright where targets are never flipped";
    // Element 12 gives the order away: bias times projection leaves 0.5, while projection times
    // bias would double it to 1. Element 0 is 1 either way.
    EXPECT_FLOAT_EQ(host.matrix[12], 0.5f);
    EXPECT_FLOAT_EQ(host.matrix[13], 0.5f);
    EXPECT_FLOAT_EQ(host.matrix[10], 0.5f);
    EXPECT_FLOAT_EQ(host.matrix[14], 0.5f);

    host.flips = true;
    grab.ApplyPass(0, sheet);
    // The flip negates the y scale and leaves the 0.5 offset, so y = 1 lands at 0 instead of 1.
    EXPECT_FLOAT_EQ(host.matrix[5], -0.5f);
}

// A failed camera lookup must end the grab before a texture is requested, copied to or bound. The
// second apply has no host at all and must return without calling through the null pointer.
TEST_F(GrabPassTest, WithoutACameraOrAHostNothingHappens)
{
    Pass& grab = MakeGrab("_Named");
    host.hasCamera = false;
    grab.ApplyPass(0, sheet);
    SetGrabPassHost(nullptr);
    grab.ApplyPass(0, sheet);
    EXPECT_TRUE(host.requests.empty());
    EXPECT_TRUE(host.copies.empty());
    EXPECT_TRUE(host.globals.empty());
}

TEST(PassStateHashTest, FollowsThePassTheKeywordsAndTheValuesItsProgramsRead)
{
    // Without a device the programs keep the parameters of their text bindings.
    const std::string text = "Shader \"H\" { Properties { _Color (\"c\", Color) = (1,1,1,1) } SubShader { "
                             "Pass { Program \"vp\" { SubProgram \"gles \" { Vector 0 [_Color] \"!!GLES\" } } "
                             "Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } } } "
                             "Pass { Program \"vp\" { SubProgram \"gles \" { Vector 0 [_Color] \"!!GLES\" } } "
                             "Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } } } } }";
    std::unique_ptr<ParserShader> tree;
    ShaderErrors errors;
    auto shader = ParseAndBuildShader(text.data(), text.size(), nullptr, tree, errors, kRendererGLES20);
    ASSERT_NE(shader, nullptr) << ShadingTest::Describe(errors);
    Pass& pass = *shader->subShaders[0]->passes[0];
    // This pass has the same text as the first, so a different hash cannot come from its bindings
    // or keywords.
    Pass& other = *shader->subShaders[0]->passes[1];
    std::shared_ptr<PropertySheet> sheet = shader->CreatePropertySheet();

    const uint32_t base = pass.ComputeStateHash(0, *sheet);
    EXPECT_EQ(pass.ComputeStateHash(0, *sheet), base) << "the same inputs give the same hash";
    EXPECT_NE(other.ComputeStateHash(0, *sheet), base) << "another pass";
    // Bit 40 lies in the upper 32 bits of the mask; a hash of the low word alone would see 0
    // again.
    EXPECT_NE(pass.ComputeStateHash(uint64_t(1) << 40, *sheet), base) << "the high word of the mask counts";

    sheet->SetFloat(ShadingTest::PropertyID("_Unread"), 3);
    EXPECT_EQ(pass.ComputeStateHash(0, *sheet), base) << "a value no program reads";
    // The sheet starts from the declared default (1,1,1,1), so red changes a value that the vertex
    // program binds.
    const float red[4] = {1, 0, 0, 1};
    sheet->SetVector(ShadingTest::PropertyID("_Color"), red);
    EXPECT_NE(pass.ComputeStateHash(0, *sheet), base) << "a value the program reads";
}
} // namespace

// The values buffer holds the sheet's values in sorted parameter order and ends with the IDs of
// the buffers the program reads (0 for one the sheet lacks).
TEST(PrepareGpuProgramValuesTest, VectorsAndBufferIdsComeFromTheSheet)
{
    // The buffers are added around the vector, yet its 16 bytes come first and the two IDs follow:
    // 4 * 4 + 2 * 4 = 24 bytes.
    GpuProgramParameters parameters;
    parameters.AddBufferParam(0, "_PrepareBufferA");
    parameters.AddVectorParam(4, kShaderParamFloat, 4, "_PrepareVector");
    parameters.AddBufferParam(1, "_PrepareBufferB");
    PropertySheet sheet;
    sheet.SetVectorValues(FastPropertyName("_PrepareVector"), 1, 2, 3, 4);
    sheet.SetBuffer(FastPropertyName("_PrepareBufferA"), 77);
    std::vector<uint8_t> buffer;
    PrepareGpuProgramValues(parameters, sheet, buffer);
    ASSERT_EQ(buffer.size(), size_t(parameters.GetValuesSize()));
    float vector[4];
    std::memcpy(vector, buffer.data(), sizeof(vector));
    EXPECT_EQ(std::vector<float>(vector, vector + 4), (std::vector<float>{1, 2, 3, 4}));
    int32_t ids[2];
    // The IDs start right after the four floats, at byte 16, in the order A, B.
    std::memcpy(ids, buffer.data() + 16, sizeof(ids));
    EXPECT_EQ(ids[0], 77);
    EXPECT_EQ(ids[1], 0);
}
