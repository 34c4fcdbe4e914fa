/*
 * Draws a quad with materials on the test device and compares the pixels read back with the
 * expected colours. The tests build a shader from text and a material on it, then hand the
 * material to DrawWith, which applies the pass, streams the quad through the dynamic buffer and
 * returns the display. The built-in textures are state shared beyond a single material, so the
 * tests that sample them initialize them before the first draw and clean them up at the end.
 * Comparisons are exact and include alpha.
 */
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParamNames.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Shading/Glyphon/ChannelBindings.h"
#include "Runtime/Shading/Glyphon/Program.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Shading/Glyphon/TexEnv.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GraphicsDevice/DrawTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Cull Off draws the quad whichever way it winds, and "combine texture" outputs the texel
// unchanged, so an expected pixel is simply the texel's bytes.
const char kTexturedText[] = "Shader \"Test/Textured\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } "
                             "SubShader { Pass { Cull Off SetTexture[_MainTex] { combine texture } } } }";

// Owns one object for a scope. Locals are destroyed in reverse order, so a material declared after
// its shader and texture goes before them.
template <class T>
struct Scoped
{
    T* object;
    explicit Scoped(T* made) : object(made) {}
    ~Scoped()
    {
        if (object)
            DestroyObjectNow(object);
    }
    T* operator->() const { return object; }
};
} // namespace

// Materials drawn on the real device: the material's pass applied, then a mesh built with the
// engine's mesh operations fed through the dynamic buffer with the channels the pass asks for.
class MaterialDrawTest : public DrawTest
{
protected:
    // The quad spans -1 to 1 in x and y, with UVs from (0,0) at the bottom left to (1,1) at the
    // top right, so a pixel's place on the display is also its place in the texture.
    void SetUp() override
    {
        DrawTest::SetUp();
        quad = CreateObjectFromCode<Mesh>();
        quad->Reset();
        const Vector3f positions[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
        const Vector2f uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // Two triangles sharing the diagonal from corner 0 to corner 2.
        const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        quad->SetVertices(positions, 4);
        quad->SetUV(0, uvs, 4);
        ASSERT_TRUE(quad->SetIndicesFromScript(triangles, 6, 0, 0));
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the quad was made after the base set-up, so it goes before the
        // base tear-down.
        DestroyObjectNow(quad);
        DrawTest::TearDown();
    }

    // The material's first pass over the whole display; the pixels, rows bottom-up.
    std::vector<Pixel> DrawWith(Material& material)
    {
        ResetDrawingState();
        const Glyphon::VertexChannelMap* map = material.SetPass(0);
        // An ASSERT macro returns without a value and so cannot be used in a function returning a
        // vector. The failure is recorded here and an empty result returned, which is why callers
        // check the size before reading pixels.
        EXPECT_NE(map, nullptr);
        if (!map)
            return {};
        std::vector<Vector3f> positions(quad->GetVertexCount());
        std::vector<Vector2f> uvs(quad->GetVertexCount());
        quad->GetVertices(positions.data());
        quad->GetUV(0, uvs.data());
        std::vector<uint32_t> indices;
        quad->GetTriangles(indices);

        // The position bit is added whatever the pass binds. The same mask sizes the chunk and
        // steers the copy loop below, so the two must stay in agreement or the vertices are
        // written with the wrong stride.
        const uint32_t channels = map->sourceMask | GfxChannelBit(kGfxChannelVertex);
        DynamicVBO& dynamic = *device->GetDynamicVBOPtr();
        void* vertexMemory = nullptr;
        void* indexMemory = nullptr;
        EXPECT_TRUE(dynamic.GetChunk(channels, uint32_t(positions.size()), uint32_t(indices.size()),
                                     kDrawIndexedTriangles, &vertexMemory, &indexMemory));
        uint8_t* out = static_cast<uint8_t*>(vertexMemory);
        // Vertices are interleaved: for each one, the requested channels follow one another in
        // ascending channel number, and out advances by that channel's size. Channels that were
        // not requested take no space.
        for (size_t v = 0; v < positions.size(); ++v)
            for (int channel = 0; channel < kGfxChannelCount; ++channel)
            {
                if (!(channels & GfxChannelBit(channel)))
                    continue;
                const int size = GetVertexChannelSize(channel);
                // Filling with 0xFF first gives defined bytes to channels the quad has no data
                // for, and to the tail of a channel larger than what is copied. A colour of one
                // byte per component thus reads as 255 in each.
                std::memset(out, 0xFF, size_t(size));
                if (channel == kGfxChannelVertex)
                    std::memcpy(out, &positions[v], sizeof(Vector3f));
                else if (channel == kGfxChannelTexCoord0 || channel == kGfxChannelTexCoord1)
                    std::memcpy(out, &uvs[v], sizeof(Vector2f));
                out += size;
            }
        // The chunk takes 16-bit indices while the mesh returns 32-bit ones. The quad's highest
        // index is 3, so the narrowing loses nothing; a mesh with indices above 65535 would wrap.
        uint16_t* indexOut = static_cast<uint16_t*>(indexMemory);
        for (size_t i = 0; i < indices.size(); ++i)
            indexOut[i] = uint16_t(indices[i]);
        // Comes after both copies and before the draw: the mapped memory must not be written once
        // the chunk is released. The counts equal those requested, so the whole chunk is used.
        dynamic.ReleaseChunk(uint32_t(positions.size()), uint32_t(indices.size()));
        ::VertexChannelMap deviceMap;
        // The draw gets the pass's own map in the device's form, so the shader inputs are bound to
        // the channels just written.
        Glyphon::ToDeviceChannelMap(*map, deviceMap);
        dynamic.DrawChunk(deviceMap);
        return ReadPixels(0, 0, kWidth, kHeight);
    }

    Mesh* quad = nullptr;
};

// Two texels side by side must fill the two halves of the display, and a texture offset set on the
// material must move them.
TEST_F(MaterialDrawTest, AMaterialsTextureOnABuiltMeshGivesItsTexelsAndFollowsItsOffset)
{
    Scoped<Texture2D> texture(CreateObjectFromCode<Texture2D>(kMemTexture));
    texture->Reset();
    ASSERT_TRUE(texture->InitTexture(2, 1, kTexFormatRGBA32));
    // Nearest filtering keeps the border between the texels sharp; blended colours around the
    // middle would fail the exact comparison.
    texture->SetFilterMode(kTexFilterNearest);
    // Only the non-zero components are assigned below, so the test relies on a default colour
    // having zeros elsewhere.
    ColorRGBAf red, green;
    red.r = red.a = 1.0f;
    green.g = green.a = 1.0f;
    texture->SetPixel(0, 0, 0, red);
    texture->SetPixel(0, 1, 0, green);
    texture->Apply(false, false);

    Scoped<Shader> shader(CreateObjectFromCode<Shader>(kMemShader));
    shader->Reset();
    ASSERT_TRUE(shader->SetScript(LabeledString(kTexturedText)));
    Scoped<Material> material(Material::CreateMaterial(shader.object, 0));
    material->SetTexture(FastPropertyName("_MainTex"), texture.object);

    const Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255};
    std::vector<Pixel> pixels = DrawWith(*material.object);
    ASSERT_EQ(pixels.size(), size_t(kWidth * kHeight));
    // Pixel x samples u = (x + 0.5) / kWidth. Below kWidth / 2 that is under 0.5 and hits texel 0,
    // red; from there on it hits texel 1, green.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(pixels[size_t(y * kWidth + x)], x < kWidth / 2 ? kRed : kGreen) << x << ", " << y;

    // Half a texture over: the halves swap.
    material->SetTextureOffset(FastPropertyName("_MainTex"), Vector2f(0.5f, 0.0f));
    // With 0.5 added, the left half samples u from 0.5 to 1, green, and the right half from 1 to
    // 1.5, which repeats as 0 to 0.5, red.
    pixels = DrawWith(*material.object);
    // One pixel in from each side on row 2 is enough to tell the swapped halves apart.
    EXPECT_EQ(pixels[size_t(2 * kWidth + 1)], kGreen);
    EXPECT_EQ(pixels[size_t(2 * kWidth + kWidth - 2)], kRed);
}

// A shader whose text does not parse and a missing shader must both still give a pass to draw, and
// it must paint the whole display magenta.
TEST_F(MaterialDrawTest, AMaterialWhoseShaderCannotBeUsedDrawsTheErrorColour)
{
    struct Case
    {
        const char* what;
        Shader* shader;
    };
    Scoped<Shader> broken(CreateObjectFromCode<Shader>(kMemShader));
    broken->Reset();
    EXPECT_FALSE(broken->SetScript(LabeledString("Shader \"Broken\" { SubShader { Pass { ZTest Sideways } } }")));
    // The second case passes a null shader to CreateMaterial, so the material has to find a usable
    // pass without one.
    const Case cases[] = {{"unusable text", broken.object}, {"no shader", nullptr}};
    for (const Case& c : cases)
    {
        Scoped<Material> material(Material::CreateMaterial(c.shader, 0));
        const std::vector<Pixel> pixels = DrawWith(*material.object);
        EXPECT_TRUE(AllAre(pixels, Pixel{255, 0, 255, 255})) << c.what << ": " << Describe(pixels[0]);
    }
}

// The passes name a built-in texture directly, with no Properties block, so the texture can only
// come from the device's table.
TEST_F(MaterialDrawTest, AShaderSamplingABuiltinTextureNameDrawsTheTextureTheDevicesTableNames)
{
    // Must precede the draws, since the names are looked up in the table this fills.
    InitializeBuiltinTextures(GetBuiltinTextureOptionsForDevice());
    struct Case
    {
        const char* name;
        Pixel expected;
    } cases[] = {
        {"red", {255, 0, 0, 0}},
        {"bump", {127, 127, 255, 127}},
        {"white", {255, 255, 255, 255}},
        {"vorta_Lightmap", {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        Scoped<Shader> shader(CreateObjectFromCode<Shader>(kMemShader));
        shader->Reset();
        const std::string text = std::string("Shader \"Test/Builtin\" { SubShader { Pass { Cull Off SetTexture[") +
                                 c.name + "] { combine texture } } } }";
        ASSERT_TRUE(shader->SetScript(LabeledString(text.c_str()))) << c.name;
        // The material sets nothing.
        Scoped<Material> material(Material::CreateMaterial(shader.object, 0));
        const std::vector<Pixel> pixels = DrawWith(*material.object);
        ASSERT_FALSE(pixels.empty());
        EXPECT_TRUE(AllAre(pixels, c.expected)) << c.name << ": " << Describe(pixels[0]);
    }

    // The name stands for whatever the device's table holds now.
    Scoped<Texture2D> green(CreateObjectFromCode<Texture2D>(kMemTexture));
    green->Reset();
    ASSERT_TRUE(green->InitTexture(1, 1, kTexFormatRGBA32));
    const uint8_t texel[4] = {0, 255, 0, 255};
    std::memcpy(green->GetRawImageData(), texel, 4);
    green->Apply(false, false);
    int red = -1;
    // On success red receives the table index of the name; that index selects the entry replaced
    // below and the environment compared at the end.
    ASSERT_TRUE(IsBuiltinTextureParam("red", red));
    // Puts the green texture under the name "red". A green display then shows that the name leads
    // to the table's entry and not to a fixed texture.
    device->GetBuiltinParamValues().textures[red] = BuiltinTextureEntry{int32_t(green->GetTextureID()), 2};
    Scoped<Shader> shader(CreateObjectFromCode<Shader>(kMemShader));
    shader->Reset();
    ASSERT_TRUE(shader->SetScript(
        LabeledString("Shader \"Test/Red\" { SubShader { Pass { Cull Off SetTexture[red] { combine texture } } } }")));
    Scoped<Material> material(Material::CreateMaterial(shader.object, 0));
    std::vector<Pixel> pixels = DrawWith(*material.object);
    EXPECT_TRUE(AllAre(pixels, Pixel{0, 255, 0, 255})) << Describe(pixels[0]);

    // Once the built-in textures are gone the name stands for nothing.
    CleanupBuiltinTextures();
    int source = -1;
    // Only the former built-in environment is ruled out; what the lookup returns instead is left
    // open.
    EXPECT_NE(material->GetPropertySheet()->FindTexEnv(FastPropertyName("red"), kTexDimAny, source),
              Glyphon::GetBuiltinTexEnv(red));
}

namespace
{
// A pass sampling _MainTex at the middle of the texture, fixed-function or through a program, with
// the given default texture name.
std::string TexturedShaderText(bool program, const std::string& defaultName)
{
    const std::string properties = "Properties { _MainTex (\"t\", 2D) = \"" + defaultName + "\" {} } ";
    if (!program)
        return "Shader \"Test/Unset\" { " + properties +
               "SubShader { Pass { Cull Off SetTexture[_MainTex] { combine texture } } } }";
    // The "vp" text holds both stages, split by the VERTEX and FRAGMENT conditionals, so "fp"
    // carries just the header. The UVs are passed on as they are, without the material's scale and
    // offset.
    return "Shader \"Test/UnsetProgram\" { " + properties +
           "SubShader { Pass { Cull Off ZTest Always Program \"vp\" { SubProgram \"gles \" { "
           "Bind \"vertex\" Vertex Bind \"texcoord\" TexCoord0 \"!!GLES\n"
           "#ifdef VERTEX\n"
           "attribute vec4 _glesVertex;\nattribute vec4 _glesMultiTexCoord0;\nuniform mat4 glstate_matrix_mvp;\n"
           "varying mediump vec2 uv;\n"
           "void main () { uv = _glesMultiTexCoord0.xy; gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
           "#endif\n"
           "#ifdef FRAGMENT\n"
           "precision mediump float;\nuniform sampler2D _MainTex;\nvarying mediump vec2 uv;\n"
           "void main () { gl_FragColor = texture2D (_MainTex, uv); }\n"
           "#endif\n"
           "\" } } Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } } } } }";
}
} // namespace

// A texture property no one set samples its default (the named built-in texture, else the
// dimension's default), not the texture a previous draw left on the unit: with the built-in
// textures as first made and once they are made again (as with each new device).
TEST_F(MaterialDrawTest, AnUnsetTextureSamplesItsDefaultRatherThanThePreviousDrawsTexture)
{
    InitializeBuiltinTextures(GetBuiltinTextureOptionsForDevice());
    Scoped<Texture2D> red(CreateObjectFromCode<Texture2D>(kMemTexture));
    red->Reset();
    ASSERT_TRUE(red->InitTexture(1, 1, kTexFormatRGBA32));
    const uint8_t texel[4] = {255, 0, 0, 255};
    std::memcpy(red->GetRawImageData(), texel, 4);
    red->Apply(false, false);

    struct Case
    {
        const char* defaultName;
        Pixel expected;
    } cases[] = {
        {"white", {255, 255, 255, 255}},
        {"bump", {127, 127, 255, 127}},
        {"black", {0, 0, 0, 0}},
        {"", {128, 128, 128, 128}}, // the 2-D default
    };
    // The second round destroys and remakes the built-in textures, so a default still tied to the
    // first round's textures would show up. In all, 2 rounds, 2 shader kinds and 4 defaults give
    // 16 combinations.
    for (int round = 0; round < 2; ++round)
    {
        if (round == 1)
        {
            CleanupBuiltinTextures();
            InitializeBuiltinTextures(GetBuiltinTextureOptionsForDevice());
        }
        for (bool program : {false, true})
            for (const Case& c : cases)
            {
                SCOPED_TRACE(std::string(round == 0 ? "first" : "again") + ", " +
                             (program ? "program" : "fixed function") + ", default \"" + c.defaultName + "\"");
                Scoped<Shader> shader(CreateObjectFromCode<Shader>(kMemShader));
                shader->Reset();
                ASSERT_TRUE(shader->SetScript(LabeledString(TexturedShaderText(program, c.defaultName).c_str())));
                Scoped<Material> textured(Material::CreateMaterial(shader.object, 0));
                // The first draw leaves red as the last texture used. None of the expected
                // defaults is red, so a stale binding cannot pass for a default.
                textured->SetTexture(FastPropertyName("_MainTex"), red.object);
                std::vector<Pixel> pixels = DrawWith(*textured.object);
                // Without proof that red really reached the display, the check on the second
                // material would show nothing about leftovers.
                ASSERT_TRUE(AllAre(pixels, Pixel{255, 0, 0, 255})) << Describe(pixels[0]);

                // Shares the shader with the first material but sets no texture, so the declared
                // default is the only difference between the two draws.
                Scoped<Material> unset(Material::CreateMaterial(shader.object, 0));
                pixels = DrawWith(*unset.object);
                ASSERT_FALSE(pixels.empty());
                EXPECT_TRUE(AllAre(pixels, c.expected)) << Describe(pixels[0]);
            }
    }
    CleanupBuiltinTextures();
}
