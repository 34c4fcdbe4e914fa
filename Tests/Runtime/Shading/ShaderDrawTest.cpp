// Shaders built from text on the real ES 2.0 device: their programs compile through the device,
// their passes set the device's state, and the pixels they draw are the ones computed here.
#include "ShadingTestSupport.h"

#include "Runtime/GraphicsDevice/GLES20/GLESCallCounter.h"
#include "Runtime/Shading/Glyphon/GraphicsHelper.h"
#include "Runtime/Shading/Glyphon/Pass.h"
#include "Runtime/Shading/Glyphon/Program.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Shading/Glyphon/RuntimeShader.h"
#include "Runtime/Shading/Glyphon/ShaderBuilder.h"
#include "Runtime/Shading/ShaderKeywords.h"
#include "Tests/Runtime/GraphicsDevice/DrawTest.h"
#include "Tests/Support/BuildPaths.h"
#include "Tools/ShaderTool/ShaderFileSet.h"

#include <gtest/gtest.h>

#include <map>

using namespace Glyphon;

namespace
{
// The corpus shaders built so far, found by name for fallbacks.
class CorpusLookup : public ShaderLookup
{
public:
    // The pointer is borrowed from the map. A name that has not been built yet gives null, so a
    // shader must be built after the ones it falls back to.
    const RuntimeShader* FindShader(const std::string& name) override
    {
        auto found = shaders.find(name);
        return found == shaders.end() ? nullptr : found->second.get();
    }
    // Keyed by the name declared in the shader text, not by the file name.
    std::map<std::string, std::unique_ptr<RuntimeShader>> shaders;
};

struct Color
{
    float r, g, b, a;
};

// Multiplies each component, alpha included, as a texture is modulated by a colour.
Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }

// Source-alpha blending over the cleared (transparent black) target.
Color BlendOverBlack(Color c) { return {c.r * c.a, c.g * c.a, c.b * c.a, c.a * c.a}; }

// Dividing by 255 maps 255 to exactly 1, so 200 becomes about 0.784.
Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

// Gives each test the corpus shaders built on a live device. Shaders a test builds itself go into
// the same lookup, so they can fall back to the corpus and are released with it.
class ShaderDrawTest : public DrawTest
{
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        // A fatal failure in the base only returns from that function. Without this check the
        // shaders would be built without a working device.
        if (HasFatalFailure())
            return;
        // Built in an order that lets every fallback find its shader.
        for (const char* file : {"Internal-Error", "Default", "Sprite", "Text", "GUI", "Internal-Colored"})
            BuildCorpusShader(file);
    }
    void TearDown() override
    {
        // Programs and combiners belong to this device: they go before it.
        m_Lookup.shaders.clear();
        // The keyword mask is global, and a mask left on would choose other variants in the next
        // test.
        g_ShaderKeywords.SetMask(0);
        DrawTest::TearDown();
    }

    void BuildCorpusShader(const std::string& file)
    {
        std::string text;
        // An ASSERT returns from this helper only, not from SetUp. A file that fails gets no entry
        // in m_Names, and Corpus then throws for it.
        ASSERT_TRUE(ShaderFileSet::ReadFile(std::string(ShaderCorpusFolder()) + "/" + file + ".shader", text));
        RuntimeShader* shader = Build(text, file);
        ASSERT_NE(shader, nullptr) << file;
        // Build has just stored the declared name, so the file can be found by it from here on.
        m_Names[file] = m_LastName;
    }

    // Parses and builds on the device; the shader stays in the lookup under its own name.
    RuntimeShader* Build(const std::string& text, const std::string& label)
    {
        // Lives only for this call; the finished shader is used after the tree is gone.
        std::unique_ptr<ParserShader> tree;
        ShaderErrors errors;
        // Collects the device's compile messages so that a failed build can print them. A capture
        // that the test opened earlier receives them as well.
        LogCapture log;
        auto shader = ParseAndBuildShader(text.data(), text.size(), &m_Lookup, tree, errors, kRendererGLES20);
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void; the null case
        // is handled below.
        EXPECT_NE(shader, nullptr) << label << "\n" << ShadingTest::Describe(errors) << log.Text();
        EXPECT_FALSE(errors.HasErrors()) << label << "\n" << ShadingTest::Describe(errors);
        if (!shader)
            return nullptr;
        // Chooses the active subshader for this device, which the tests read as activeSubShader.
        shader->SelectSubShaders();
        m_LastName = tree->name;
        // Taken before the move empties the unique_ptr. It stays good until the lookup is cleared
        // or another shader is built under the same name.
        RuntimeShader* raw = shader.get();
        m_Lookup.shaders[tree->name] = std::move(shader);
        return raw;
    }

    // Both steps use at(), so a file that was not built throws at once instead of adding an empty
    // entry.
    RuntimeShader& Corpus(const std::string& file) { return *m_Lookup.shaders.at(m_Names.at(file)); }

    // Two triangles over the viewport, facing the viewer (clockwise, the device's front face),
    // from a mesh holding the channels the pass reads: the colour only when the pass binds it.
    void DrawQuad(const Glyphon::VertexChannelMap& map, Color vertexColor, float z = 0.0f)
    {
        // The position is always put in, even when the map does not list it; other channels are
        // there only when the pass reads them.
        const uint32_t channels = map.sourceMask | GfxChannelBit(kGfxChannelVertex);
        DynamicVBO& dynamic = *device->GetDynamicVBOPtr();
        void* memory = nullptr;
        void* unused = nullptr;
        // Four vertices and no indices, so the second pointer is not needed.
        ASSERT_TRUE(dynamic.GetChunk(channels, 4, 0, kDrawQuads, &memory, &unused));
        // Bottom left, top left, top right, bottom right. In the opposite order the quad would
        // face away, and passes that cull back faces would draw nothing.
        const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        const uint8_t color[4] = {ToByte(vertexColor.r), ToByte(vertexColor.g), ToByte(vertexColor.b),
                                  ToByte(vertexColor.a)};
        uint8_t* out = static_cast<uint8_t*>(memory);
        for (const auto& corner : corners)
            for (int channel = 0; channel < kGfxChannelCount; ++channel)
            {
                // Channels are written vertex by vertex in rising channel number, without gaps for
                // absent ones. The layout has to agree with the mask given to GetChunk.
                if (!(channels & GfxChannelBit(channel)))
                    continue;
                const int size = GetVertexChannelSize(channel);
                // Components that are not set below would otherwise hold whatever was in the
                // buffer before.
                std::memset(out, 0, size_t(size));
                if (channel == kGfxChannelVertex)
                {
                    const float position[3] = {corner[0], corner[1], z};
                    std::memcpy(out, position, sizeof(position));
                }
                else if (channel == kGfxChannelColor)
                    std::memcpy(out, color, sizeof(color));
                else if (channel == kGfxChannelTexCoord0 || channel == kGfxChannelTexCoord1)
                {
                    // The middle of the texture. The test textures are one solid colour, so the
                    // exact place does not matter.
                    const float uv[2] = {0.5f, 0.5f};
                    std::memcpy(out, uv, sizeof(uv));
                }
                // Moves on only for channels that are present, so with position and colour the
                // colour lies right behind the position.
                out += size;
            }
        // The chunk must be released, with the count actually written, before it is drawn. Nothing
        // may write to the memory after this.
        dynamic.ReleaseChunk(4, 0);
        ::VertexChannelMap deviceMap;
        // The pass returns the shader code's own map type, while the device takes the global type
        // of the same name, hence the leading colons.
        ToDeviceChannelMap(map, deviceMap);
        dynamic.DrawChunk(deviceMap);
    }

    // Applies the first pass of the subshader with the sheet and draws a full-screen quad in the
    // vertex colour; the pixel in the middle.
    Pixel DrawPass(RuntimeShader& shader, int subShader, const PropertySheet& sheet, Color vertexColor,
                   uint32_t stateKey = 0)
    {
        // at() throws when a subshader was removed during the build, so a wrong index ends the
        // test instead of reading past the end.
        return Draw(*shader.subShaders.at(subShader)->passes.at(0), sheet, vertexColor, stateKey);
    }
    Pixel Draw(Pass& pass, const PropertySheet& sheet, Color vertexColor, uint32_t stateKey = 0)
    {
        // Applying the pass selects the program variant and sets the device state; the map tells
        // which channels that variant reads. It has to come from this call, just before the draw.
        const Glyphon::VertexChannelMap* map = pass.ApplyPass(stateKey, sheet);
        EXPECT_NE(map, nullptr);
        // A missing map is reported as a failure above, and an empty pixel is returned so that
        // nothing is drawn from it.
        if (map == nullptr)
            return {};
        DrawQuad(*map, vertexColor);
        // The middle lies well inside the quad, away from its edges.
        return ReadPixel(kWidth / 2, kHeight / 2);
    }

    void SetColor(PropertySheet& sheet, const char* name, Color c)
    {
        const float value[4] = {c.r, c.g, c.b, c.a};
        sheet.SetVector(ShadingTest::PropertyID(name), value);
    }
    void SetTexture(PropertySheet& sheet, const char* name, TextureID texture)
    {
        sheet.SetTextureWithID(FastPropertyName(name), uint32_t(texture), 2, 2, 0.5f, 0.5f, 1.0f, 1.0f);
    }

    CorpusLookup m_Lookup;
    // From corpus file name to the name the shader declares, which need not be the same.
    std::map<std::string, std::string> m_Names;
    // Set by each successful Build and read right after it by BuildCorpusShader.
    std::string m_LastName;
};

// Which subshader runs: the GLSL one first in each shader, or the fixed-function one after it.
enum Kind
{
    kPrograms,
    kFixedFunction
};

TEST_F(ShaderDrawTest, EveryCorpusShaderDrawsItsComputedPixels)
{
    // Must stay the same four bytes as the texture on the next line, or the computed colours no
    // longer match what is drawn.
    const Color texel = FromBytes(200, 100, 50, 160);
    const TextureID texture = MakeSolidTexture(200, 100, 50, 160);
    const Color tint{0.5f, 1.0f, 0.25f, 0.75f};
    const Color vertex{1.0f, 0.5f, 1.0f, 0.8f};
    const Color white{1, 1, 1, 1};

    struct Case
    {
        const char* file;
        int subShader;
        Kind kind;
        Color vertexColor;
        Color expected;
    };
    // Only the alpha of the texture counts: 0.75 * 160/255 is about 0.47. Blended over black, the
    // red of 0.5 becomes about 0.235, or byte 60.
    const Color textAlpha{tint.r, tint.g, tint.b, tint.a * texel.a};
    // For an opaque row the product is the result: in Default the red of 200 times 0.5 gives 100
    // and the alpha of 160 times 0.75 gives 120. Each pair of subshaders shares one expected
    // colour, so GLSL and fixed function must agree.
    const Case cases[] = {
        // A tinted texture, drawn opaque.
        {"Default", 0, kPrograms, white, texel * tint},
        {"Default", 1, kFixedFunction, white, texel * tint},
        // Texture times vertex colour times tint, blended by its alpha.
        {"Sprite", 0, kPrograms, vertex, BlendOverBlack(texel * vertex * tint)},
        {"Sprite", 1, kFixedFunction, vertex, BlendOverBlack(texel * vertex * tint)},
        // The text colour with the glyph's coverage as alpha.
        {"Text", 0, kPrograms, white, BlendOverBlack(textAlpha)},
        {"Text", 1, kFixedFunction, white, BlendOverBlack(textAlpha)},
        // Vertex colour times texture, blended.
        {"GUI", 0, kFixedFunction, vertex, BlendOverBlack(vertex * texel)},
        // Vertex colours with the declared blend defaults (source alpha, one minus source alpha).
        {"Internal-Colored", 0, kPrograms, vertex, BlendOverBlack(vertex)},
        {"Internal-Colored", 1, kFixedFunction, vertex, BlendOverBlack(vertex)},
        // Magenta whatever it is given.
        {"Internal-Error", 0, kFixedFunction, vertex, {1, 0, 1, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.file) + " subshader " + std::to_string(c.subShader));
        RuntimeShader& shader = Corpus(c.file);
        // A subshader whose program failed would have been removed, and the indices in the table
        // would then point at other subshaders or past the end.
        ASSERT_LT(c.subShader, int(shader.subShaders.size()));
        const Pass& pass = *shader.subShaders[c.subShader]->passes[0];
        // Tells the two subshaders apart by their program, since equal pixels alone would not show
        // which one was drawn.
        EXPECT_EQ(pass.state.GetProgram(kProgramVertex) != nullptr, c.kind == kPrograms);

        std::shared_ptr<PropertySheet> sheet = shader.CreatePropertySheet();
        // Set for every shader, whether or not it reads them; the magenta row must come out the
        // same regardless.
        SetColor(*sheet, "_Color", tint);
        SetTexture(*sheet, "_MainTex", texture);
        const float black[4] = {0, 0, 0, 0};
        // BlendOverBlack assumes a transparent black target, and the previous case has drawn over
        // it.
        device->Clear(kClearAll, black, 1.0f, 0);
        // As a material does: the state key of its values, prepared in every pass.
        const uint32_t key = ComputePropertyValuesHash(shader.stateProperties, *sheet);
        // Has to come before the draw, so that the pass finds states made from these values under
        // the key.
        shader.PrepareStateKey(key, *sheet);
        const Pixel pixel = DrawPass(shader, c.subShader, *sheet, c.vertexColor, key);
        const float expected[4] = {c.expected.r, c.expected.g, c.expected.b, c.expected.a};
        // Three steps per channel leave room for rounding in the texture, the vertex colour, the
        // blend and the target.
        EXPECT_TRUE(Near(pixel, ToPixel(expected), 3))
            << "drew " << Describe(pixel) << ", computed " << Describe(ToPixel(expected));
        // Asks the device itself whether the last draw ran with a GLSL program.
        EXPECT_EQ(device->IsShaderActive(), c.kind == kPrograms);
    }
    // The GLSL subshaders are the active ones on this device.
    for (const char* file : {"Default", "Sprite", "Text", "Internal-Colored"})
        EXPECT_EQ(Corpus(file).activeSubShader, 0) << file;
}

TEST_F(ShaderDrawTest, TheProgramsOfTheCorpusAreCompiledByTheDevice)
{
    const Pass& pass = *Corpus("Default").subShaders[0]->passes[0];
    SubProgram* vertex = pass.state.GetProgram(kProgramVertex)->GetMatchingSubProgram(0);
    ASSERT_NE(vertex, nullptr);
    // The cast gives null for a plain GpuProgram, so it shows that the program was made by the GL
    // device.
    auto* gl = dynamic_cast<GpuProgramGL*>(vertex->GetGpuProgram());
    ASSERT_NE(gl, nullptr);
    // The argument is the fog mode, here none. GL uses name 0 for no program, so any other value
    // means it was linked.
    EXPECT_NE(gl->GetGLProgramName(0), 0);
    EXPECT_TRUE(vertex->HasPerFogModeParameters());
    // The uniforms and samplers come from the linked program, the channels from its attributes.
    GpuProgramParameters& parameters = vertex->GetParameters();
    EXPECT_NE(parameters.FindValueParam(ShadingTest::PropertyID("_Color")), nullptr);
    EXPECT_NE(parameters.FindValueParam(ShadingTest::PropertyID("_MainTex_ST")), nullptr);
    ASSERT_EQ(parameters.GetTextureParams().size(), 1u);
    EXPECT_EQ(parameters.GetTextureParams()[0].name, ShadingTest::PropertyID("_MainTex"));
    // GL reports -1 for a uniform that a program does not have, so zero or more means the matrix
    // was found.
    EXPECT_GE(parameters.GetBuiltinParams().matrices[kShaderInstanceMatMVP].gpuIndex, 0);
    EXPECT_TRUE(vertex->GetChannels().IsBound(kShaderInputVertex));
    EXPECT_TRUE(vertex->GetChannels().IsBound(kShaderInputTexCoord0));
    // This shader does not read the vertex colour, and DrawQuad therefore leaves that channel out
    // of the mesh.
    EXPECT_FALSE(vertex->GetChannels().IsBound(kShaderInputColor));
    // Properties that only the program reads are registered with the pass too, not just those of
    // its fixed-function state.
    EXPECT_TRUE(pass.properties.ids.count(ShadingTest::PropertyID("_MainTex")));
}

TEST_F(ShaderDrawTest, AProgramThatFailsToCompileOnTheDeviceLeavesTheFixedFunctionSubShader)
{
    // Opened before the build, because the compile messages arrive while it runs.
    LogCapture log;
    // The vertex stage uses an undeclared name, so it cannot compile. Both stages stand in the
    // "vp" text, chosen by VERTEX and FRAGMENT; the "fp" entry holds only the marker.
    RuntimeShader* shader =
        Build("Shader \"Broken\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n"
              "#ifdef VERTEX\nvoid main() { gl_Position = nothingHere; }\n#endif\n"
              "#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(1.0); }\n#endif\n\" } } "
              "Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } } } } "
              "SubShader { Pass { Color (0,1,0,1) } } }",
              "broken");
    ASSERT_NE(shader, nullptr);
    ASSERT_EQ(shader->subShaders.size(), 1u) << "the subshader whose program failed is removed";
    // No program shows that the survivor is the second, fixed-function subshader and not the
    // broken first one.
    EXPECT_EQ(shader->subShaders[0]->passes[0]->state.GetProgram(kProgramVertex), nullptr);
    EXPECT_TRUE(log.Contains("nothingHere")) << log.Text();
    std::shared_ptr<PropertySheet> sheet = shader->CreatePropertySheet();
    // Compared exactly: channels of 0 and 1 have no rounding as bytes.
    EXPECT_EQ(DrawPass(*shader, 0, *sheet, {1, 1, 1, 1}), (Pixel{0, 255, 0, 255}));
}

TEST_F(ShaderDrawTest, KeywordVariantsCompiledOnTheDeviceDrawByTheActiveKeywords)
{
    // Makes one sub-program with the given keywords that fills the quad with a constant colour, so
    // the pixel alone tells which variant was drawn. Both stages are in the one text.
    auto variant = [](const char* keywords, const char* color) {
        return std::string("SubProgram \"gles \" { Keywords { ") + keywords + " } \"!!GLES\n"
               "#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
               "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n"
               "#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(" + color + "); }\n#endif\n\" } ";
    };
    RuntimeShader* shader = Build("Shader \"Variants\" { SubShader { Pass { Program \"vp\" { " +
                                      variant("", "0.0, 0.0, 1.0, 1.0") + variant("\"RED\"", "1.0, 0.0, 0.0, 1.0") +
                                      variant("\"RED\" \"GREEN\"", "0.0, 1.0, 0.0, 1.0") +
                                      "} Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } } } } }",
                                  "variants");
    ASSERT_NE(shader, nullptr);
    Program* program = shader->subShaders[0]->passes[0]->state.GetProgram(kProgramVertex);
    // All three must have compiled; a dropped variant would let another one match and confuse the
    // colours below.
    ASSERT_EQ(program->GetVariantCount(), 3);
    std::shared_ptr<PropertySheet> sheet = shader->CreatePropertySheet();
    const int red = GetShaderKeywordIndex("RED");
    const int green = GetShaderKeywordIndex("GREEN");
    struct Case
    {
        // The keywords enabled for the draw; an empty list stands for no keywords.
        std::vector<int> keywords;
        Pixel expected;
    };
    // An exact match wins in the first three rows. GREEN alone has no variant of its own, so the
    // plain blue one is chosen.
    const Case cases[] = {
        {{}, {0, 0, 255, 255}},
        {{red}, {255, 0, 0, 255}},
        {{red, green}, {0, 255, 0, 255}},
        {{green}, {0, 0, 255, 255}}, // {RED, GREEN} would cost 16 for the missing RED
        {{}, {0, 0, 255, 255}},      // back again: the one-entry cache selects anew
    };
    for (const Case& c : cases)
    {
        // Starts empty in each round, so keywords of an earlier row do not carry over.
        ShaderKeywordSet set;
        for (int keyword : c.keywords)
            set.Enable(keyword);
        // The pass reads this global set when it is applied, so it must be assigned before the
        // draw. TearDown clears the mask again.
        g_ShaderKeywords = set;
        EXPECT_EQ(DrawPass(*shader, 0, *sheet, {1, 1, 1, 1}), c.expected) << "keywords " << set.GetMask();
    }
}

// The blend of Internal-Colored reads two properties: materials with other values get their own
// device states under their own keys, and applying a pass again changes no GL state.
TEST_F(ShaderDrawTest, PassStateGoesThroughTheStateKeyCacheWithoutRedundantCalls)
{
    RuntimeShader& shader = Corpus("Internal-Colored");
    ASSERT_EQ(shader.stateProperties.size(), 5u);
    Pass& pass = *shader.subShaders[0]->passes[0];
    EXPECT_FALSE(pass.state.perDrawStates) << "every property the state reads is declared";

    std::shared_ptr<PropertySheet> blended = shader.CreatePropertySheet();
    std::shared_ptr<PropertySheet> opaque = shader.CreatePropertySheet();
    // Source times one plus target times zero: the quad simply replaces what is there.
    opaque->SetFloat(ShadingTest::PropertyID("_SrcBlend"), 1);
    opaque->SetFloat(ShadingTest::PropertyID("_DstBlend"), 0);
    const uint32_t blendedKey = ComputePropertyValuesHash(shader.stateProperties, *blended);
    const uint32_t opaqueKey = ComputePropertyValuesHash(shader.stateProperties, *opaque);
    // With equal keys the second sheet would find the states of the first and be drawn blended.
    ASSERT_NE(blendedKey, opaqueKey);
    shader.PrepareStateKey(blendedKey, *blended);
    shader.PrepareStateKey(opaqueKey, *opaque);
    // Counted after both keys are prepared, so that the repeated call below is the only thing that
    // could change it.
    const size_t entries = pass.state.stateCache.size();
    shader.PrepareStateKey(opaqueKey, *opaque);
    EXPECT_EQ(pass.state.stateCache.size(), entries) << "a prepared key is not prepared twice";
    // Fatal, since the lines below read through the entry.
    ASSERT_NE(pass.state.FindCacheEntry(opaqueKey), nullptr);
    EXPECT_EQ(pass.state.FindCacheEntry(opaqueKey)->blend.srcBlend, kBlendOne);
    EXPECT_EQ(pass.state.FindCacheEntry(blendedKey)->blend.srcBlend, kBlendSrcAlpha);
    // Different blend values need separate device objects; sharing one would make the two
    // materials look alike.
    EXPECT_NE(pass.state.FindCacheEntry(opaqueKey)->blendObject, pass.state.FindCacheEntry(blendedKey)->blendObject);

    const Color vertex{1.0f, 0.5f, 1.0f, 0.8f};
    const float black[4] = {0, 0, 0, 0};
    device->Clear(kClearAll, black, 1.0f, 0);
    // The alpha of 0.8 scales every channel: 1 becomes 0.8, 0.5 becomes 0.4 and the alpha itself
    // 0.64. The black target adds nothing.
    const float expectedBlended[4] = {0.8f, 0.4f, 0.8f, 0.64f};
    // This draw also leaves the blended key as the current state, which the count below starts
    // from.
    EXPECT_TRUE(Near(DrawPass(shader, 0, *blended, vertex, blendedKey), ToPixel(expectedBlended), 3));

    GLESCallCounter counter;
    // Everything this pass needs is already set, so none of the calls listed below may reach GL,
    // not even the choice of program.
    pass.ApplyPass(blendedKey, *blended);
    const char* const stateCalls[] = {"glBlendFuncSeparate", "glBlendEquationSeparate", "glEnable", "glDisable",
                                      "glDepthFunc", "glDepthMask", "glCullFace", "glColorMask", "glUseProgram",
                                      "glStencilFuncSeparate", "glStencilOpSeparate", "glStencilMask"};
    for (const char* call : stateCalls)
        EXPECT_EQ(counter.Count(call), 0u) << call << " for the same pass and key: " << counter.Describe();

    // Starts over, so that only the change from blended to opaque is counted.
    counter.Reset();
    const Glyphon::VertexChannelMap* map = pass.ApplyPass(opaqueKey, *opaque);
    // Exactly one call: either the new factors are set or blending is switched off, but not both.
    EXPECT_EQ(counter.Count("glBlendFuncSeparate") + counter.Count("glDisable"), 1u) << counter.Describe();
    EXPECT_EQ(counter.Count("glDepthMask") + counter.Count("glDepthFunc") + counter.Count("glCullFace"), 0u)
        << "only the blend differs: " << counter.Describe();
    // Drawn over the blended quad without a clear, because an opaque draw must not let anything of
    // it through.
    DrawQuad(*map, vertex);
    // Left unscaled, the alpha of 0.8 stays 204 as a byte, where blending gave about 163.
    const float color[4] = {vertex.r, vertex.g, vertex.b, vertex.a};
    EXPECT_TRUE(Near(ReadPixel(kWidth / 2, kHeight / 2), ToPixel(color), 3)) << "drawn opaque";
}

TEST_F(ShaderDrawTest, AStateReadingAnUndeclaredPropertyPreparesItsStatesPerDraw)
{
    // There is no Properties block, so _Src is not declared and no value of it is known when the
    // shader is built.
    RuntimeShader* shader = Build("Shader \"PerDraw\" { SubShader { Pass { Blend [_Src] Zero "
                                  "Color (1,1,1,0.5) } } }",
                                  "per draw");
    ASSERT_NE(shader, nullptr);
    Pass& pass = *shader->subShaders[0]->passes[0];
    EXPECT_TRUE(pass.state.perDrawStates);
    struct Case
    {
        // The blend factor as a material would give it, so it may be fractional or out of range.
        float src;
        Pixel expected;
    };
    // 12.7 clamps to 10 (one minus source alpha), -3 to 0 (zero).
    const Case cases[] = {{1, {255, 255, 255, 128}}, {5, {128, 128, 128, 64}}, {12.7f, {128, 128, 128, 64}},
                          {-3, {0, 0, 0, 0}}};
    // No clear is needed between rounds, since the target factor Zero discards what the last one
    // drew.
    for (const Case& c : cases)
    {
        PropertySheet sheet;
        sheet.SetFloat(ShadingTest::PropertyID("_Src"), c.src);
        // No key is passed, so the states must follow the sheet itself. With a factor of 5 the
        // colour is scaled by its alpha of 0.5: white becomes 128 and the alpha 0.25, or 64.
        EXPECT_TRUE(Near(DrawPass(*shader, 0, sheet, {1, 1, 1, 1}), c.expected, 2)) << c.src;
    }
    // 5 and 12.7 draw the same pixel but are different values, so each has its own entry: four
    // cases and key 0 make five.
    EXPECT_EQ(pass.state.stateCache.size(), 5u) << "key 0 and one per distinct set of values";
}
TEST_F(ShaderDrawTest, FogFollowsThePassOrTheSceneAndProgramPassesSendTheirMaterial)
{
    // Four passes: one that follows the scene's fog, one that turns fog off, one with its own fog
    // and one with a vertex program and a material.
    RuntimeShader* shader =
        Build("Shader \"Fog\" { Properties { _Diffuse (\"d\", Color) = (0.25,0.5,0.75,1) } SubShader { "
              "Pass { } Pass { Fog { Mode Off } } Pass { Fog { Mode Exp2 Density 0.5 } } "
              "Pass { Lighting Off Material { Diffuse [_Diffuse] } Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n"
              "#ifdef VERTEX\nattribute vec4 _glesVertex;\nvoid main() { gl_Position = _glesVertex; }\n#endif\n"
              "#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(1.0); }\n#endif\n\" } } "
              "Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } } } } }",
              "fog");
    ASSERT_NE(shader, nullptr);
    std::shared_ptr<PropertySheet> sheet = shader->CreatePropertySheet();
    const std::vector<Pass*>& passes = shader->subShaders[0]->passes;
    struct Case
    {
        int pass;
        int sceneFog;
        int expected;
    };
    // Pass 0 takes whatever the scene has. Pass 1 stays at 0 although the scene asks for 1, and
    // pass 2 sets 3 although the scene has none.
    const Case cases[] = {{0, 0, 0}, {0, 1, 1}, {0, 3, 3}, {1, 1, 0}, {2, 0, 3}};
    for (const Case& c : cases)
    {
        // Read when the pass is applied, so it has to be set first.
        SetGlobalFogMode(c.sceneFog);
        passes[c.pass]->ApplyPass(0, *sheet);
        EXPECT_EQ(device->GetFogParams().mode, c.expected) << "pass " << c.pass << ", scene fog " << c.sceneFog;
    }
    // Holds because the last case applies pass 2, which declares this density. A row added after
    // it would change what is read here.
    EXPECT_FLOAT_EQ(device->GetFogParams().density, 0.5f);
    // The scene fog is global and would otherwise reach the tests that follow.
    SetGlobalFogMode(0);

    passes[3]->ApplyPass(0, *sheet);
    // Points into the device's own draw state, so it is read only after the pass has been applied.
    const float* diffuse = device->GetDrawState().materialDiffuse;
    EXPECT_EQ(std::vector<float>(diffuse, diffuse + 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}))
        << "lighting is off, but the pass has a vertex program";
}
TEST_F(ShaderDrawTest, StencilPassesWriteAndTestTheReferenceTheMaterialGives)
{
    // Without stencil bits GL lets the stencil test pass everywhere, and the case that expects
    // nothing drawn could not hold.
    if (GetInteger(GL_STENCIL_BITS) == 0)
        GTEST_SKIP() << "the headless surface has no stencil buffer";
    // The first pass writes only the reference into the stencil, as its colour mask is 0. The
    // second draws green where the stored value equals 3.
    RuntimeShader* shader =
        Build("Shader \"Stencil\" { Properties { _Ref (\"r\", Float) = 0 } SubShader { "
              "Pass { Cull Off ColorMask 0 Stencil { Ref [_Ref] Comp Always Pass Replace } } "
              "Pass { Cull Off Color (0,1,0,1) Stencil { Ref 3 Comp Equal } } } }",
              "stencil");
    ASSERT_NE(shader, nullptr);
    const std::vector<Pass*>& passes = shader->subShaders[0]->passes;
    struct Case
    {
        float reference;
        Pixel expected;
    };
    // With 3 the second pass finds its value and draws; with 2 the test fails and the cleared
    // colour stays.
    const Case cases[] = {{3, {0, 255, 0, 255}}, {2, {0, 0, 0, 0}}};
    for (const Case& c : cases)
    {
        const float black[4] = {0, 0, 0, 0};
        // Needed in each round: the green of the first case would otherwise still be there when
        // the second expects black.
        device->Clear(kClearAll, black, 1.0f, 0);
        std::shared_ptr<PropertySheet> sheet = shader->CreatePropertySheet();
        // The draws below use key 0, whose entry was made with the default of 0. The reference
        // must therefore come from the sheet at draw time, or 3 would not be found.
        sheet->SetFloat(ShadingTest::PropertyID("_Ref"), c.reference);
        // Drawn only for what it leaves in the stencil, so the pixel is ignored.
        Draw(*passes[0], *sheet, {1, 1, 1, 1});
        EXPECT_EQ(Draw(*passes[1], *sheet, {1, 1, 1, 1}), c.expected) << "reference " << c.reference;
    }
}

TEST_F(ShaderDrawTest, WhileStencilIsNotAllowedPassesLeaveItAlone)
{
    RuntimeShader* shader = Build("Shader \"Stencil\" { SubShader { Pass { Stencil { Ref 1 Comp Equal } } } }",
                                  "stencil");
    ASSERT_NE(shader, nullptr);
    std::shared_ptr<PropertySheet> sheet = shader->CreatePropertySheet();
    Pass& pass = *shader->subShaders[0]->passes[0];
    GLESCallCounter counter;
    // A global switch: while it is off, applying a pass must not touch the stencil function.
    SetStencilAllowed(false);
    pass.ApplyPass(0, *sheet);
    // Put back before the checks, so the switch is on again whatever they find.
    SetStencilAllowed(true);
    // Either call may set the function, so both are counted together.
    EXPECT_EQ(counter.Count("glStencilFuncSeparate") + counter.Count("glStencilFunc"), 0u) << counter.Describe();
    // The same pass and key again. The skipped state must not have been remembered as set, or this
    // call would be taken for redundant and the stencil would stay off.
    pass.ApplyPass(0, *sheet);
    EXPECT_GT(counter.Count("glStencilFuncSeparate") + counter.Count("glStencilFunc"), 0u) << counter.Describe();
}
TEST_F(ShaderDrawTest, AProgramPassDrawsFoggedThroughTheFogVariantOfItsProgram)
{
    std::string colored;
    // The program texts are borrowed from the corpus shader, since they have to draw in linear fog
    // as well.
    ASSERT_TRUE(ShaderFileSet::ReadFile(std::string(ShaderCorpusFolder()) + "/Internal-Colored.shader", colored));
    const size_t begin = colored.find("Program \"vp\"");
    // Finds the braces that close the pass and the shader. If the program was not found, begin is
    // npos and this search gives npos too, so the one check below covers both.
    const size_t end = colored.find("    }\n}\n", begin);
    ASSERT_NE(end, std::string::npos);
    RuntimeShader* shader = Build("Shader \"Fogged\" { SubShader { Pass { Cull Off ZTest Always "
                                  "Fog { Mode Linear Color (1,0,0,1) Range 0, 1 } " +
                                      colored.substr(begin, end - begin) + " } } }",
                                  "fogged");
    ASSERT_NE(shader, nullptr);
    Pass& pass = *shader->subShaders[0]->passes[0];
    ASSERT_NE(pass.state.GetProgram(kProgramVertex), nullptr);
    std::shared_ptr<PropertySheet> sheet = shader->CreatePropertySheet();
    // Applied by hand and not through Draw, because the quad needs a depth for the fog to act on.
    const Glyphon::VertexChannelMap* map = pass.ApplyPass(0, *sheet);
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(device->GetFogParams().mode, 1);
    // Half a unit in front of the camera (identity matrices: the view depth is -z). Linear fog
    // from 0 to 1 at depth 0.5: half the fog colour.
    DrawQuad(*map, {1, 1, 1, 1}, -0.5f);
    // Half white and half red: red stays 1, green and blue fall to 0.5. The alpha remains 1.
    const float expected[4] = {1.0f, 0.5f, 0.5f, 1.0f};
    EXPECT_TRUE(Near(ReadPixel(kWidth / 2, kHeight / 2), ToPixel(expected), 3))
        << Describe(ReadPixel(kWidth / 2, kHeight / 2));
    SubProgram* vertex = pass.state.GetProgram(kProgramVertex)->GetMatchingSubProgram();
    EXPECT_TRUE(vertex->GetParameters(1).IsReady()) << "the linear-fog parameters were made on first use";
    // Each fog mode has a GL program of its own; a name other than 0 under mode 1 shows that the
    // linear one was linked.
    EXPECT_NE(static_cast<GpuProgramGL*>(vertex->GetGpuProgram())->GetGLProgramName(1), 0);
}
TEST_F(ShaderDrawTest, AfterItsDeviceObjectsAreReleasedAShaderDrawsOnANewDevice)
{
    // Must come before the device is reopened, because the objects belong to the old device and
    // can only be given back to it.
    for (auto& [name, shader] : m_Lookup.shaders)
        shader->ReleaseDeviceObjects();
    ReopenDevice();
    // Fixed-function programs cached from the old device mean nothing to the new one, so they go
    // before anything is drawn.
    ClearFixedFunctionProgramCache();
    ResetDrawingState();
    // The shader is not built again from its text; only its device objects have to be made anew.
    RuntimeShader& shader = Corpus("Internal-Error");
    std::shared_ptr<PropertySheet> sheet = shader.CreatePropertySheet();
    EXPECT_EQ(DrawPass(shader, 0, *sheet, {0, 0, 0, 1}), (Pixel{255, 0, 255, 255}))
        << "its state objects and combiners come from the new device";
    // Released above with the other device objects, so a pointer here means that the draw created
    // the combiners again.
    EXPECT_NE(shader.subShaders[0]->passes[0]->textureCombiners, nullptr);
}
} // namespace
