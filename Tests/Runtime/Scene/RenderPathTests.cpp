// Which loop draws a camera's scene: the path the camera asks for, or the one the device and the
// camera fall back to.
#include "Runtime/GraphicsDevice/GLES20/GLES20DeviceCaps.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Tests/Runtime/Scene/RenderPathTest.h"
#include "Tests/Support/ExtensionList.h"

#include <GLES2/gl2.h>

#include <cstdio>

namespace
{
using namespace RenderPathTesting;

// A shader whose subshader draws one colour in its "VERTEX" pass and another in its forward
// base pass, opaque or in the transparent queue.
std::string TwoPathShader(const Rgb& vertexLit, const Rgb& forward, bool transparent)
{
    char text[600];
    std::snprintf(text, sizeof(text),
                  "Shader \"Test/TwoPaths\" { SubShader { %s "
                  "Pass { Tags { \"LightMode\" = \"Vertex\" } Cull Off SetTexture [_Dummy] { constantColor "
                  "(%g,%g,%g,1) combine constant } } "
                  "Pass { Tags { \"LightMode\" = \"ForwardBase\" } Cull Off SetTexture [_Dummy] { constantColor "
                  "(%g,%g,%g,1) combine constant } } } Fallback Off }",
                  transparent ? "Tags { \"Queue\" = \"Transparent\" }" : "", vertexLit.r, vertexLit.g, vertexLit.b,
                  forward.r, forward.g, forward.b);
    return text;
}

TEST_F(RenderPathTest, EachPathDrawsBothListsWithItsOwnLoop)
{
    const Rgb red{1, 0, 0}, green{0, 1, 0}, blue{0, 0, 1}, yellow{1, 1, 0};
    AddSurface("opaque", Material::CreateMaterial(MakeShader(TwoPathShader(red, green, false)), 0), -2, 0, 0, 4.25F,
               4.5F);
    AddSurface("transparent", Material::CreateMaterial(MakeShader(TwoPathShader(blue, yellow, true)), 0), 2, 0, 0,
               4.25F, 4.5F);
    struct Case
    {
        const char* what;
        int path;
        Rgb left, right;
    };
    const Case cases[] = {
        {"vertex-lit", 0, red, blue},
        {"forward", 1, green, yellow},
    };
    for (const Case& c : cases)
    {
        camera->SetRenderingPath(c.path);
        ASSERT_EQ(camera->GetActualRenderingPath(), c.path);
        EXPECT_EQ(Render(), 2) << c.what;
        ExpectPicture(c.what, [&](const Vector3f& p) { return p.x < 0 ? c.left : c.right; }, 1);
    }
}

// A lit surface under a point light, drawn once by a camera asking for the pre-pass and once by
// one asking for the path it falls back to: the same picture.
class RenderPathFallbackTest : public RenderPathTest
{
protected:
    std::vector<Pixel> RenderWithPath(int path)
    {
        camera->SetRenderingPath(path);
        Render();
        return ReadPixels(0, 0, kWidth, kHeight);
    }

    void BuildScene()
    {
        settings->SetAmbientLight(ColorRGBAf(0.1F, 0.2F, 0.3F, 1));
        const char lit[] = "Shader \"Test/Lit\" { SubShader { Pass { Tags { \"LightMode\" = \"Vertex\" } Cull Off "
                           "Lighting On Material { Ambient (1,1,1,1) Diffuse (0.8,0.6,1,1) } SetTexture [_Dummy] { "
                           "combine primary Double } } Pass { Tags { \"LightMode\" = \"ForwardBase\" } Cull Off "
                           "Lighting On Material { Ambient (1,1,1,1) Diffuse (0.4,1,0.5,1) } SetTexture [_Dummy] { "
                           "combine primary Double } } } Fallback Off }";
        AddSurface("surface", Material::CreateMaterial(MakeShader(lit), 0));
        AddLight({kPointLight, {-1.5F, 0.5F, -1}, {1, 0.8F, 0.2F}, 0.9F, 4});
    }
};

TEST_F(RenderPathFallbackTest, WithoutDepthTexturesOrPackedDepthStencilThePrePassDrawsForward)
{
    const std::string driver = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    for (const char* missing : {"GL_OES_depth_texture", "GL_OES_packed_depth_stencil"})
    {
        SCOPED_TRACE(missing);
        ASSERT_NE((" " + driver + " ").find(std::string(" ") + missing + " "), std::string::npos)
            << "this driver has it, so that leaving it out changes the device";
        // A device of the same driver without it, and the scene made again on it.
        RenderPathTest::TearDown();
        SetGLExtensionStringOverride(WithoutExtension(driver, missing).c_str());
        RenderPathTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_FALSE(GetGraphicsCaps().hasPrePassRendering);
        BuildScene();
        camera->SetRenderingPath(2);
        EXPECT_EQ(camera->GetActualRenderingPath(), 1);
        const std::vector<Pixel> prePass = RenderWithPath(2);
        EXPECT_TRUE(prePass == RenderWithPath(1)) << "the forward picture";
    }
}

TEST_F(RenderPathFallbackTest, AnOrthographicCameraOrALowShaderLevelFallsBackByTheCamerasRule)
{
    ASSERT_TRUE(GetGraphicsCaps().hasPrePassRendering) << "this device offers the pre-pass";
    BuildScene();
    camera->SetRenderingPath(2);
    EXPECT_EQ(camera->GetActualRenderingPath(), 1) << "orthographic";
    const std::vector<Pixel> forward = RenderWithPath(1);
    EXPECT_TRUE(RenderWithPath(2) == forward) << "pre-pass asked";
    EXPECT_FALSE(RenderWithPath(0) == forward) << "the vertex-lit pass draws another colour";

    // A device below level 20 (which has no pre-pass either).
    DeviceCapabilities& caps = GetGraphicsCaps();
    const DeviceCapabilities saved = caps;
    caps.shaderLevel = 19;
    caps.hasPrePassRendering = false;
    camera->SetOrthographic(false);
    std::vector<int> actual;
    for (int path : {0, 1, 2})
    {
        camera->SetRenderingPath(path);
        actual.push_back(camera->GetActualRenderingPath());
    }
    EXPECT_EQ(actual, (std::vector<int>{0, 0, 0})) << "below level 20 only vertex-lit";
    const std::vector<Pixel> vertexLit = RenderWithPath(0);
    EXPECT_TRUE(RenderWithPath(1) == vertexLit) << "forward asked";
    EXPECT_TRUE(RenderWithPath(2) == vertexLit) << "pre-pass asked";
    caps = saved;
}
} // namespace
