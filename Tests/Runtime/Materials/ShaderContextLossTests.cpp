// A context loss takes every GL object with it: shaders rebuild their programs on the new context.
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Shading/Glyphon/ChannelBindings.h"
#include "Runtime/Shading/Glyphon/Program.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Shading/ShadingModule.h"
#include "Tests/Runtime/GraphicsDevice/DrawTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// One GLSL pass filling with the material's colour; no fixed-function fallback to hide a broken
// program.
const char kColourText[] = R"(Shader "Test/UniformColour" {
Properties { _Color ("Colour", Color) = (0, 1, 0, 1) }
SubShader {
    Pass {
        Cull Off
        Program "vp" {
            SubProgram "gles " {
                Bind "vertex" Vertex
                "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
void main () { gl_Position = _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform vec4 _Color;
void main () { gl_FragColor = _Color; }
#endif
"
            }
        }
        Program "fp" { SubProgram "gles " { "!!GLES" } }
    }
}
Fallback Off
})";

// Holds the shader and material of a test as members so that they are destroyed even when an
// ASSERT ends the test early.
class ShaderContextLossTest : public DrawTest
{
protected:
    void TearDown() override
    {
        // The material goes before the shader it was made from, and the base fixture is taken down
        // last. Either pointer is still null if the test stopped before making the object.
        if (material)
            DestroyObjectNow(material);
        if (shader)
            DestroyObjectNow(shader);
        DrawTest::TearDown();
    }

    // The material's pass over the whole display; the middle pixel.
    Pixel DrawFullScreen()
    {
        ResetDrawingState();
        const float clear[4] = {0, 0, 0, 0};
        device->Clear(7, clear, 1.0f, 0);
        const Glyphon::VertexChannelMap* map = material->SetPass(0);
        EXPECT_NE(map, nullptr);
        // The empty pixel differs from the green the tests expect, so a pass that cannot be set
        // fails the caller's comparison as well.
        if (!map)
            return {};
        const uint32_t channels = map->sourceMask | GfxChannelBit(kGfxChannelVertex);
        // The copy below writes bare positions, 12 bytes a vertex. One more channel would change
        // the vertex layout and the corners would land in the wrong places.
        EXPECT_EQ(channels, GfxChannelBit(kGfxChannelVertex));
        DynamicVBO& dynamic = *device->GetDynamicVBOPtr();
        void* vertices = nullptr;
        void* unused = nullptr;
        EXPECT_TRUE(dynamic.GetChunk(channels, 4, 0, kDrawQuads, &vertices, &unused));
        // The vertex program passes positions through unchanged, so these are clip-space corners
        // and -1 to 1 covers the whole display.
        const float corners[4][3] = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
        std::memcpy(vertices, corners, sizeof(corners));
        // The chunk is filled first, then released with the number of vertices really written, and
        // only then drawn.
        dynamic.ReleaseChunk(4, 0);
        ::VertexChannelMap deviceMap;
        Glyphon::ToDeviceChannelMap(*map, deviceMap);
        dynamic.DrawChunk(deviceMap);
        return ReadPixel(kWidth / 2, kHeight / 2);
    }

    Shader* shader = nullptr;
    Material* material = nullptr;
};

TEST_F(ShaderContextLossTest, AShaderDrawsWithItsProgramAfterAContextLoss)
{
    shader = CreateObjectFromCode<Shader>(kMemShader);
    shader->Reset();
    ASSERT_TRUE(shader->SetScript(LabeledString(kColourText)));
    material = Material::CreateMaterial(shader, 0);
    // Proves that the program works before the loss, with the green of the property's default
    // value, so that a later failure can be put down to the new context.
    ASSERT_EQ(DrawFullScreen(), (Pixel{0, 255, 0, 255}));

    // The context goes and the host makes a new one; the device rebuilds and asks the modules
    // for their resources again.
    std::string error;
    // The new context must exist before the device resets, since the reset creates GL objects on
    // it.
    ASSERT_TRUE(surface->Host().RecreateContext(&error)) << error;
    device->ResetAfterContextLoss();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "no GL name of the lost context is deleted on the new one";
    EXPECT_EQ(DrawFullScreen(), (Pixel{0, 255, 0, 255})) << "the program is compiled again on the new context";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(ShaderReloadHook, ChainsAfterTheHookInstalledBeforeAndInstallsOnce)
{
    const ReloadGfxResourcesHook saved = GetReloadGfxResourcesHook();
    // A lambda converts to a plain function pointer only if it captures nothing, so the list it
    // fills is static. It is cleared because it keeps its contents when the test is repeated.
    static std::vector<uint32_t> before;
    before.clear();
    SetReloadGfxResourcesHook([](uint32_t flags) { before.push_back(flags); });
    InstallShaderReloadHook();
    const ReloadGfxResourcesHook installed = GetReloadGfxResourcesHook();
    InstallShaderReloadHook();
    EXPECT_EQ(GetReloadGfxResourcesHook(), installed);
    ReloadGfxResources(kReloadTextures);
    // One entry shows that the earlier hook still runs and that the second install did not chain
    // it twice.
    EXPECT_EQ(before, (std::vector<uint32_t>{kReloadTextures}));
    // The hook is process-wide; left in place, the test's own would go on recording every later
    // reload.
    SetReloadGfxResourcesHook(saved);
}
} // namespace
