/*
 * Tests GLSL programs on the GLES 2.0 device from text to pixels: splitting the source into
 * stages, linking, turning uniforms into parameters, making fog variants and applying values to
 * draws. The usual path is Create, a check that the program is supported, a values buffer from
 * Values, Activate, then a draw whose pixel is read back. The buffer has no names in it, so it
 * must be built from the same parameter set that Activate receives. Fog variants have parameter
 * sets of their own, and values from a property block are queued on the device for one draw.
 */
#include "Runtime/GraphicsDevice/FastPropertyName.h"
#include "Runtime/GraphicsDevice/GLES20/GLESCallCounter.h"
#include "Runtime/GraphicsDevice/GLES20/GLSLUtilitiesGLES20.h"
#include "Runtime/GraphicsDevice/GLES20/GlslGpuProgramGLES20.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Tests/Runtime/GraphicsDevice/DrawTest.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace
{
// Draws positions in the colour _Color; the common text declares what both stages share.
const char* const kColorProgram =
    "!!GLES\n"
    "uniform lowp vec4 _Color;\n"
    "#ifdef VERTEX\n"
    "attribute vec4 _glesVertex;\n"
    "uniform mat4 glstate_matrix_mvp;\n"
    "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "void main() { gl_FragColor = _Color; }\n"
    "#endif\n";

// ExtractDefineBlock cuts the block out of the text it is given, so it works on a copy here and
// what is left of that copy becomes the remainder.
std::string Split(const std::string& input, const char* name, std::string* remainder)
{
    std::string text = input;
    std::string body;
    ExtractDefineBlock(text, name, body);
    *remainder = text;
    return body;
}

// The values buffer for the parameters: each vector parameter named in `vectors` gets its
// value, everything else zeros.
std::vector<uint8_t> Values(GpuProgramParameters& parameters, const std::vector<std::pair<const char*, std::array<float, 4>>>& vectors)
{
    // The buffer follows the order of GetValueParams, with nothing to mark where a parameter
    // starts. A vector takes 16 bytes and a matrix 4 + 64 = 68, so one of each makes 84.
    std::vector<uint8_t> buffer;
    for (const GpuProgramParameters::ValueParameter& param : parameters.GetValueParams())
    {
        if (!IsVectorSlot(param))
        {
            // A matrix slot starts with a count of its floats, which a vector slot does not have.
            // The identity lets a matrix uniform the test does not care about leave the result
            // unchanged.
            const int32_t count = 16;
            const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            buffer.insert(buffer.end(), reinterpret_cast<const uint8_t*>(&count), reinterpret_cast<const uint8_t*>(&count) + 4);
            buffer.insert(buffer.end(), reinterpret_cast<const uint8_t*>(identity), reinterpret_cast<const uint8_t*>(identity) + 64);
            continue;
        }
        float value[4] = {0, 0, 0, 0};
        // Names are compared by their FastPropertyName index. A parameter that is not in the list
        // keeps its zeros, and if a name is listed twice the last value wins.
        for (const auto& [name, color] : vectors)
            if (FastPropertyName(name).index == param.name)
                memcpy(value, color.data(), sizeof(value));
        buffer.insert(buffer.end(), reinterpret_cast<const uint8_t*>(value), reinterpret_cast<const uint8_t*>(value) + 16);
    }
    return buffer;
}
} // namespace

TEST(GlslProgramTextTest, BlocksSplitIntoTheirBodiesAndTheCommonRemainder)
{
    std::string rest;
    // The body starts with the newline that ends the #ifdef line, while the newline after #endif
    // goes with the block, so the remainder has no blank line in its place.
    EXPECT_EQ(Split("common\n#ifdef VERTEX\nv\n#endif\nafter\n", "VERTEX", &rest), "\nv\n");
    EXPECT_EQ(rest, "common\nafter\n");
    EXPECT_EQ(Split("#ifdef VERTEX\n#if A\nx\n#endif\ny\n#endif\nz", "VERTEX", &rest), "\n#if A\nx\n#endif\ny\n")
        << "a nested conditional stays in the body";
    EXPECT_EQ(rest, "z");
    // An #endif at the very end, with no newline after it, still closes the block.
    EXPECT_EQ(Split("#ifdef VERTEX\nv\n#endif", "VERTEX", &rest), "\nv\n");
    EXPECT_EQ(rest, "") << "nothing follows the block";
    EXPECT_EQ(Split("no block here", "FRAGMENT", &rest), "");
    EXPECT_EQ(rest, "no block here");
    // Without a closing #endif nothing is extracted: the body is empty and the text stays whole,
    // just as when the block is absent.
    EXPECT_EQ(Split("#ifdef FRAGMENT\nunterminated", "FRAGMENT", &rest), "");
    EXPECT_EQ(rest, "#ifdef FRAGMENT\nunterminated");

    // GLSL ES wants #extension lines before any other code, and a fragment shader has no default
    // float precision. The statement therefore goes after the leading directives, indented ones
    // included, and before the first declaration.
    EXPECT_EQ(InsertFragmentPrecision("#extension GL_OES_standard_derivatives : enable\n  #define X 1\nvoid main(){}", false),
              "#extension GL_OES_standard_derivatives : enable\n  #define X 1\nprecision mediump float;\nvoid main(){}");
    // The flag selects highp over mediump. When the text holds nothing but directives, the
    // statement is appended at the end.
    EXPECT_EQ(InsertFragmentPrecision("#define A\n", true), "#define A\nprecision highp float;\n");
}

// Fixture for tests that need a device. It adds the steps from program text to an active program;
// the drawing and the pixel reads come from DrawTest.
class GlslProgramTest : public DrawTest
{
protected:
    // The cast is unchecked and holds only for texts that yield a GLSL program, which is why the
    // texts here start with !!GLES. A null result stays null, and the returned pointer owns the
    // program.
    std::unique_ptr<GlslGpuProgramGLES20> Create(const char* text, CreateGpuProgramOutput& output)
    {
        GpuProgram* program = CreateGpuProgram(text, output);
        return std::unique_ptr<GlslGpuProgramGLES20>(static_cast<GlslGpuProgramGLES20*>(program));
    }
    // The program as the pass's vertex program, with its values.
    void Activate(GpuProgram* program, GpuProgramParameters& parameters, const std::vector<uint8_t>& values)
    {
        // The four arrays run in parallel, and slot 1 is the vertex program. The other slots stay
        // empty because one GLSL program already contains both stages.
        GpuProgram* programs[6] = {nullptr, program, nullptr, nullptr, nullptr, nullptr};
        GpuProgramParameters* sets[6] = {nullptr, &parameters, nullptr, nullptr, nullptr, nullptr};
        const uint8_t* buffers[6] = {nullptr, values.data(), nullptr, nullptr, nullptr, nullptr};
        const size_t sizes[6] = {0, values.size(), 0, 0, 0, 0};
        device->SetShadersThreadable(programs, sets, buffers, sizes);
    }
    // Returns null for a name that is not a value parameter, which the tests use to show that a
    // uniform was left out.
    static const GpuProgramParameters::ValueParameter* Find(GpuProgramParameters& parameters, const char* name)
    {
        return parameters.FindValueParam(FastPropertyName(name).index);
    }
};

TEST_F(GlslProgramTest, TheProgramLinksAndBindsTheAttributesItUses)
{
    CreateGpuProgramOutput output;
    auto program = Create("!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesMultiTexCoord0;\n"
                          "varying vec2 uv;\nvoid main() { uv = _glesMultiTexCoord0.xy; gl_Position = _glesVertex; }\n"
                          "#endif\n#ifdef FRAGMENT\nvarying vec2 uv;\nvoid main() { gl_FragColor = vec4(uv, 0.0, 1.0); }\n"
                          "#endif\n",
                          output);
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->IsSupported());
    EXPECT_TRUE(output.perFogModeParameters);
    // Index 0 is the program without fog; 1 to 3 are the fog variants.
    const GLuint gl = static_cast<GLuint>(program->GetGLProgramName(0));
    EXPECT_EQ(glGetAttribLocation(gl, "_glesVertex"), 0);
    EXPECT_EQ(glGetAttribLocation(gl, "_glesMultiTexCoord0"), 3);
    ASSERT_NE(output.channels, nullptr);
    // Only the inputs the text declares are in the map. An extra bit would ask the mesh for a
    // channel the program does not read.
    EXPECT_EQ(output.channels->m_TargetMap, (1u << kShaderInputVertex) | (1u << kShaderInputTexCoord0));
    EXPECT_TRUE(output.channels->m_IsDefault);
    // The stage blocks are cut out before compiling, so the fragment source has no conditionals
    // left from the combined text.
    EXPECT_EQ(program->GetFragmentSource().find("#ifdef"), std::string::npos);

    CreateGpuProgramOutput tangentOutput;
    auto tangent = Create("!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesTANGENT;\n"
                          "void main() { gl_Position = _glesVertex + _glesTANGENT; }\n#endif\n"
                          "#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(1.0); }\n#endif\n",
                          tangentOutput);
    ASSERT_TRUE(tangent->IsSupported());
    // Texture coordinate 0 sits at location 3, so location 5 is that of coordinate set 2. The
    // tangent takes its place, and the channel map has to feed the tangent channel to that input,
    // as the next check shows.
    EXPECT_EQ(glGetAttribLocation(static_cast<GLuint>(tangent->GetGLProgramName(0)), "_glesTANGENT"), 5);
    EXPECT_EQ(tangentOutput.channels->GetSourceForInput(kShaderInputTexCoord2), kGfxChannelTangent);
}

TEST_F(GlslProgramTest, UniformsBecomeParametersWithArraysSplitAndSamplersOnTheirOwnUnits)
{
    CreateGpuProgramOutput output;
    PassPropertySet pass;
    // Has to be set before Create, which records the names of the program's properties in this set
    // while it makes the parameters.
    output.passProperties = &pass;
    LogCapture log;
    // The loop reads all 150 elements of _Big, so the linker cannot shorten the array below the
    // limit of 99 that the test is after.
    auto program = Create("!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
                          "uniform vec4 _Three[3];\nuniform vec4 _One[1];\nuniform float _Big[150];\nuniform mat4 _Matrix;\n"
                          "varying vec4 c;\nvoid main() { float s = 0.0; for (int i = 0; i < 150; ++i) s += _Big[i];\n"
                          "  c = _Three[0] + _Three[1] + _Three[2] + _One[0] + vec4(s);\n"
                          "  gl_Position = glstate_matrix_mvp * _Matrix * _glesVertex; }\n#endif\n"
                          "#ifdef FRAGMENT\nvarying vec4 c;\nuniform sampler2D _MainTex;\nuniform sampler2D _Detail;\n"
                          "uniform ivec2 _Counts;\n"
                          "void main() { gl_FragColor = c + texture2D(_MainTex, c.xy) * texture2D(_Detail, c.zw)"
                          " + vec4(_Counts.x); }\n#endif\n",
                          output);
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported()) << log.Text();
    GpuProgramParameters& parameters = *output.parameters;
    // Each array element becomes a parameter named after the array plus its index, even for an
    // array of one: _One[1] gives _One0.
    for (const char* name : {"_Three0", "_Three1", "_Three2", "_One0", "_Big0", "_Big98", "_Matrix", "_Counts"})
        EXPECT_NE(Find(parameters, name), nullptr) << name;
    // Elements 0 to 98 make up the 99 that are kept; the rest are dropped with a logged error
    // while the program stays usable.
    EXPECT_EQ(Find(parameters, "_Big99"), nullptr);
    // The bare array name is not a parameter, so values have to be set per element.
    EXPECT_EQ(Find(parameters, "_Three"), nullptr);
    EXPECT_TRUE(log.Contains("GLSL: array sizes larger than 99 not supported")) << log.Text();
    EXPECT_EQ(Find(parameters, "_Counts")->type, kShaderParamInt);
    EXPECT_EQ(Find(parameters, "_Matrix")->rowCount, 4);
    EXPECT_NE(Find(parameters, "_Three1")->index, Find(parameters, "_Three2")->index);
    // A name the device fills itself goes to the built-in parameters, with its GL location as the
    // index.
    EXPECT_GE(parameters.GetBuiltinParams().matrices[kShaderInstanceMatMVP].gpuIndex, 0);

    const auto& textures = parameters.GetTextureParams();
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[0].index, 0);
    EXPECT_EQ(textures[1].index, 1);
    const GLuint gl = static_cast<GLuint>(program->GetGLProgramName(0));
    // The order of the two samplers is not assumed: each one's name is looked up from its
    // parameter, and the unit stored in the GL program must match.
    for (const auto& texture : textures)
    {
        FastPropertyName name;
        name.index = texture.name;
        // Starts at -1, which is no valid unit, so a query that writes nothing cannot pass for
        // unit 0.
        GLint unit = -1;
        glGetUniformiv(gl, glGetUniformLocation(gl, name.GetName()), &unit);
        EXPECT_EQ(unit, texture.index) << name.GetName();
    }
    EXPECT_TRUE(pass.names.count(FastPropertyName("_MainTex").index));
}

TEST_F(GlslProgramTest, FailedCompilationsAreReportedAndMarkTheProgramUnsupported)
{
    LogCapture log;
    CreateGpuProgramOutput output;
    auto program = Create("!!GLES\n#ifdef VERTEX\nvoid main() { gl_Position = undefinedThing; }\n#endif\n"
                          "#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(1.0); }\n#endif\n",
                          output);
    ASSERT_NE(program, nullptr) << "a failed program is still returned";
    EXPECT_FALSE(program->IsSupported());
    EXPECT_TRUE(log.Contains("-------- failed compiling vertex program:")) << log.Text();
    EXPECT_TRUE(log.Contains("undefinedThing"));
    // No parameters are made for a failed program, so IsSupported must be checked before
    // output.parameters is dereferenced.
    EXPECT_EQ(output.parameters, nullptr);
}

TEST_F(GlslProgramTest, DrawsWithItsUniformsAndUploadsUnchangedVectorsOnce)
{
    CreateGpuProgramOutput output;
    auto program = Create(kColorProgram, output);
    ASSERT_TRUE(program->IsSupported());
    GpuProgramParameters& parameters = *output.parameters;
    std::vector<uint8_t> values = Values(parameters, {{"_Color", {0.2f, 0.4f, 0.6f, 1.0f}}});

    // Activation comes before the counter exists, so the single upload counted below belongs to
    // the draw and not to setting the shaders.
    Activate(program.get(), parameters, values);
    EXPECT_TRUE(device->IsShaderActive());
    // The draw helper wants a vertex colour, but the program declares no colour attribute, so it
    // cannot affect the pixel.
    const float unused[4] = {1, 1, 1, 1};
    {
        GLESCallCounter counter;
        DrawFullScreenImmediate(0.0f, unused);
        EXPECT_EQ(counter.Count("glUniform4fv"), 1u) << counter.Describe();
        counter.Reset();
        DrawFullScreenImmediate(0.0f, unused);
        EXPECT_EQ(counter.Count("glUniform4fv"), 0u) << "the same value is not uploaded again: " << counter.Describe();
        EXPECT_EQ(counter.Count("glUseProgram"), 0u);
    }
    // The colour times 255: 0.2 gives 51, 0.4 gives 102 and 0.6 gives 153. The second draw relies
    // on the value the program kept from the first.
    EXPECT_EQ(ReadPixel(3, 3), (Pixel{51, 102, 153, 255}));
}

TEST_F(GlslProgramTest, FogVariantsLinkAndBlendTheFogColourIn)
{
    CreateGpuProgramOutput output;
    auto program = Create(kColorProgram, output);
    ASSERT_TRUE(program->IsSupported());
    // The caller keeps one parameter set per fog mode, filled when the variant is made.
    GpuProgramParameters perFogMode[4];
    for (int fogMode = 1; fogMode <= 3; ++fogMode)
    {
        GpuProgramParameters& parameters = perFogMode[fogMode];
        // Returns the mode whose program will be used, so getting the mode itself back means the
        // variant was linked. The call also fills the parameter set, which is empty until then.
        EXPECT_EQ(program->GetGLProgram(fogMode, parameters, *output.channels), fogMode);
        EXPECT_NE(program->GetGLProgramName(fogMode), 0);
        EXPECT_NE(FastPropertyName("_Color").index, -1);
        EXPECT_NE(parameters.FindValueParam(FastPropertyName("_Color").index), nullptr);
        EXPECT_FALSE(program->HasFogFailed(fogMode));
    }

    // Linear fog over depth 0..1 half a unit in front of the camera (identity matrices: the
    // view depth is -z): half the colour, half the fog.
    GpuProgramParameters& linear = perFogMode[1];
    // Built from the variant's own set, since uniforms of a separately linked program can have
    // other locations and another order.
    std::vector<uint8_t> values = Values(linear, {{"_Color", {1.0f, 0.0f, 0.0f, 1.0f}}});
    Activate(program.get(), linear, values);
    GfxFogParams fog;
    fog.mode = 1;
    fog.color[2] = 1.0f;
    fog.color[3] = 1.0f;
    fog.start = 0.0f;
    fog.end = 1.0f;
    device->EnableFog(fog);
    const float unused[4] = {1, 1, 1, 1};
    // The view depth is 0.5, so the fog factor is (1 - 0.5) / (1 - 0) = 0.5. Red and blue at half
    // strength give (128, 0, 128), within 2 for rounding.
    DrawFullScreenImmediate(-0.5f, unused);
    EXPECT_TRUE(Near(ReadPixel(3, 3), Pixel{128, 0, 128, 255}, 2)) << Describe(ReadPixel(3, 3));

    // Fog 0..20, a plane 10 units in front of the camera, under each kind of projection: half and
    // half. By clip depth an orthographic camera fogged nothing (its clip z stays in [-1, 1]) and a
    // perspective one fogged 2 * near (f - d) / (f - n) units too little, (120, 0, 135) here.
    fog.end = 20.0f;
    device->EnableFog(fog);
    Matrix4x4f orthographic, perspective;
    // The factor is now (20 - 10) / (20 - 0) = 0.5 for both cameras, because it depends on the
    // distance in view space and not on the projection.
    orthographic.SetOrtho(-20, 20, -20, 20, 0.3f, 1000.0f);
    perspective.SetPerspective(60.0f, 1.0f, 0.3f, 1000.0f);
    for (const Matrix4x4f* projection : {&orthographic, &perspective})
    {
        device->SetProjectionMatrix(projection->m_Data);
        Activate(program.get(), linear, values);
        device->ImmediateBegin(kImmediateQuads);
        // At depth 10 a 60 degree view reaches about 5.8 units from the axis, and the orthographic
        // one exactly 20. Corners at 20 therefore fill the display in both cases.
        for (const std::array<float, 2>& corner :
             {std::array<float, 2>{-20, -20}, std::array<float, 2>{20, -20}, std::array<float, 2>{20, 20},
              std::array<float, 2>{-20, 20}})
            device->ImmediateVertex(corner[0], corner[1], -10.0f);
        device->ImmediateEnd();
        EXPECT_TRUE(Near(ReadPixel(3, 3), Pixel{128, 0, 128, 255}, 2))
            << (projection == &orthographic ? "orthographic " : "perspective ") << Describe(ReadPixel(3, 3));
    }
    Matrix4x4f identity;
    identity.SetIdentity();
    device->SetProjectionMatrix(identity.m_Data);
}

TEST_F(GlslProgramTest, AFogVariantThatCannotBeMadeFallsBackToTheFogFreeProgram)
{
    struct Case
    {
        const char* why;
        const char* text;
    };
    const Case cases[] = {
        // The patch takes the output named in the trailing comment, where no statement ends.
        {"patching", "!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nvoid main() { gl_Position = _glesVertex; }\n"
                     "#endif\n#ifdef FRAGMENT\nuniform lowp vec4 _Color;\n"
                     "void main() { gl_FragColor = _Color; }\n// not gl_FragData[0]\n#endif\n"},
        // The patched vertex text declares the program's own name twice.
        {"compiling", "!!GLES\nuniform lowp vec4 _Color;\n#ifdef VERTEX\nattribute vec4 _glesVertex;\n"
                      "void main() { gl_Position = _glesVertex; float _patchFog = 1.0; gl_Position.w *= _patchFog; }\n"
                      "#endif\n#ifdef FRAGMENT\nvoid main() { gl_FragColor = _Color; }\n#endif\n"},
    };
    for (const Case& c : cases)
    {
        // Clears what the previous case left on the device, so each case starts from the same
        // state.
        ResetDrawingState();
        // Holds the messages the failing variant is expected to log; they are printed only if the
        // base program itself fails.
        LogCapture quiet;
        CreateGpuProgramOutput output;
        auto program = Create(c.text, output);
        ASSERT_TRUE(program->IsSupported()) << c.why << quiet.Text();
        GpuProgramParameters fogParameters;
        // 0 means that draws in this fog mode use the fog-free program. The failure is remembered
        // per mode, so a broken variant does not cost a compile on each request.
        EXPECT_EQ(program->GetGLProgram(2, fogParameters, *output.channels), 0) << c.why;
        EXPECT_TRUE(program->HasFogFailed(2));
        EXPECT_EQ(program->GetGLProgram(2, fogParameters, *output.channels), 0) << "not tried again";
        ASSERT_NE(fogParameters.FindValueParam(FastPropertyName("_Color").index), nullptr)
            << c.why << ": the fog mode's parameters describe the fog-free program";

        // This works only because the failed request still filled fogParameters; with an empty set
        // the buffer would be empty and _Color would never be uploaded.
        std::vector<uint8_t> values = Values(fogParameters, {{"_Color", {0.0f, 1.0f, 0.0f, 1.0f}}});
        Activate(program.get(), fogParameters, values);
        GfxFogParams fog;
        fog.mode = 2;
        fog.density = 1.0f;
        device->EnableFog(fog);
        const float unused[4] = {1, 1, 1, 1};
        DrawFullScreenImmediate(0.0f, unused);
        // Exact equality is possible here: any fog would darken or tint the green, and channels of
        // 0 and 1 convert without rounding.
        EXPECT_EQ(ReadPixel(3, 3), (Pixel{0, 255, 0, 255})) << c.why << ": drawn without fog instead of not at all";
        device->DisableFog();
    }
}

TEST(GlslFogParamsTest, LinearFogWithoutARangeHasNoRamp)
{
    float params[4];
    ComputeFogParams(1, 2.0f, 10.0f, 10.0f, params);
    // Start and end are equal, so the slope -1 / (end - start) would divide by zero. Slope and
    // offset are both 0 instead, which keeps infinities out of the shader.
    EXPECT_EQ(params[2], 0.0f);
    EXPECT_EQ(params[3], 0.0f);
    EXPECT_FLOAT_EQ(params[0], 2.0f * 1.2011224f);
    ComputeFogParams(1, 0.0f, 10.0f, 20.0f, params);
    // For 10 to 20 the slope is -1 / 10 and the offset 20 / 10 = 2, so the factor -0.1 * depth + 2
    // is 1 at depth 10 and 0 at depth 20.
    EXPECT_FLOAT_EQ(params[2], -0.1f);
    EXPECT_FLOAT_EQ(params[3], 2.0f);
}

TEST_F(GlslProgramTest, AValuesBufferIsReadOnlyAsFarAsItReaches)
{
    CreateGpuProgramOutput output;
    auto program = Create("!!GLES\nuniform mat4 _Matrix;\nuniform lowp vec4 _Tint;\n#ifdef VERTEX\nattribute vec4 _glesVertex;\n"
                          "void main() { gl_Position = _Matrix * _glesVertex; }\n#endif\n"
                          "#ifdef FRAGMENT\nvoid main() { gl_FragColor = _Tint; }\n#endif\n",
                          output);
    ASSERT_TRUE(program->IsSupported());
    GpuProgramParameters& parameters = *output.parameters;
    ASSERT_EQ(parameters.GetValueParams().size(), 2u);
    // A count word that claims more floats than the buffer holds, then nothing: the upload stops
    // there instead of reading past the end (the sanitizer build would see it).
    for (int32_t count : {1000, -5, 16})
    {
        // The vector's 16 bytes where it comes first, then the matrix's count and only 8 floats.
        std::vector<uint8_t> values;
        // The order of the two parameters is not assumed. The buffer ends right after the
        // truncated matrix, so it is 36 bytes long if the matrix comes first and 52 if the vector
        // does.
        for (const GpuProgramParameters::ValueParameter& param : parameters.GetValueParams())
        {
            if (IsVectorSlot(param))
            {
                values.resize(values.size() + 16, 0);
                continue;
            }
            values.resize(values.size() + sizeof(int32_t) + 8 * sizeof(float), 0);
            // The count goes at the start of the 36 bytes just added. 1000 is far too large and -5
            // is negative, while 16 is right for a matrix but needs 64 bytes where only 32 follow.
            memcpy(values.data() + values.size() - sizeof(int32_t) - 8 * sizeof(float), &count, sizeof(count));
            break;
        }
        GLESCallCounter counter;
        // Called directly instead of through a draw, so the size under test is exactly the one
        // given here.
        program->ApplyParameters(parameters, values.data(), values.size());
        EXPECT_EQ(counter.Count("glUniformMatrix4fv"), 0u) << "count word " << count;
    }
}

// A renderer's property block feeds the next draw only, and only the values the program declares
// with the same shape; the material's values come back with the draw after.
TEST_F(GlslProgramTest, PerDrawPropertyValuesReachOnlyTheNextDrawAndOnlyMatchingUniforms)
{
    // The output is the product of both uniforms, so a change to either one shows in the pixel.
    const char* const text = "!!GLES\n"
                             "uniform lowp vec4 _Color;\n"
                             "uniform mediump mat4 _Mix;\n"
                             "#ifdef VERTEX\n"
                             "attribute vec4 _glesVertex;\n"
                             "uniform mat4 glstate_matrix_mvp;\n"
                             "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                             "#endif\n"
                             "#ifdef FRAGMENT\n"
                             "void main() { gl_FragColor = _Mix * _Color; }\n"
                             "#endif\n";
    CreateGpuProgramOutput output;
    auto program = Create(text, output);
    ASSERT_TRUE(program->IsSupported());
    GpuProgramParameters& parameters = *output.parameters;
    // _Mix is not listed and so gets the identity, which leaves the material's colour as it is.
    const std::vector<uint8_t> values = Values(parameters, {{"_Color", {0.2f, 0.4f, 0.6f, 1.0f}}});
    const int32_t color = FastPropertyName("_Color").index;
    const int32_t mix = FastPropertyName("_Mix").index;
    const float unused[4] = {1, 1, 1, 1};
    const Pixel material{51, 102, 153, 255};

    // Words: a red vector, then a matrix that swaps red and blue.
    std::vector<uint32_t> words(20);
    const float red[4] = {1, 0, 0, 1};
    // Its columns send x to z and z to x: (0.2, 0.4, 0.6) becomes (0.6, 0.4, 0.2), or 153, 102, 51
    // in bytes. Pure red becomes pure blue.
    const float swap[16] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    memcpy(words.data(), red, sizeof(red));
    memcpy(words.data() + 4, swap, sizeof(swap));
    struct Case
    {
        const char* what;
        std::vector<ShaderPropertyEntry> entries;
        Pixel expected;
    };
    // An entry starts with the name and the shape, 1 by 4 for a vector and 4 by 4 for a matrix,
    // and ends with the offset of its value in words: 0 for the vector, 4 for the matrix.
    const Case cases[] = {
        {"a vector replaces the material's", {{color, 1, 4, 0, 1, 0}}, Pixel{255, 0, 0, 255}},
        {"a matrix replaces the material's", {{mix, 4, 4, 0, 1, 4}}, Pixel{153, 102, 51, 255}},
        {"both, in order", {{color, 1, 4, 0, 1, 0}, {mix, 4, 4, 0, 1, 4}}, Pixel{0, 0, 255, 255}},
        {"a matrix for a vector uniform is skipped", {{color, 4, 4, 0, 1, 4}}, material},
        {"a vector for a matrix uniform is skipped", {{mix, 1, 4, 0, 1, 0}}, material},
        {"a name the program lacks is skipped", {{FastPropertyName("_NotInProgram").index, 1, 4, 0, 1, 0}}, material},
    };
    for (const Case& c : cases)
    {
        Activate(program.get(), parameters, values);
        // Queues the entries on the device; they reach the uniforms with the next draw.
        device->SetMaterialProperties(c.entries.data(), c.entries.size(), words.data(), words.size());
        DrawFullScreenImmediate(0.0f, unused);
        EXPECT_TRUE(Near(ReadPixel(3, 3), c.expected, 1)) << c.what << ": " << Describe(ReadPixel(3, 3));
        EXPECT_TRUE(device->GetPendingProperties().empty()) << c.what;
        // The material's values have not changed since the upload before, but the uniform now
        // holds the override. The check against repeated uploads must take that into account, or
        // the override would show in this draw too.
        DrawFullScreenImmediate(0.0f, unused);
        EXPECT_TRUE(Near(ReadPixel(3, 3), material, 1)) << c.what << ", the draw after: " << Describe(ReadPixel(3, 3));
    }

    // Values lying outside the words are dropped with an error, the others kept.
    {
        LogCapture log;
        // The matrix would need words 8 to 23 of a buffer of 20, so it is refused. The vector at
        // words 0 to 3 fits and stays queued, unused, for the draw in the next step.
        const ShaderPropertyEntry entries[] = {{mix, 4, 4, 0, 1, 8}, {color, 1, 4, 0, 1, 0}};
        device->SetMaterialProperties(entries, 2, words.data(), words.size());
        EXPECT_TRUE(log.Contains("Material property block value lies outside its data")) << log.Text();
        ASSERT_EQ(device->GetPendingProperties().size(), 1u);
        EXPECT_EQ(device->GetPendingProperties()[0].name, color);
    }
    // A fixed-function draw empties the queue too: the program's next draw shows the material.
    GpuProgram* none[6] = {};
    GpuProgramParameters* noSets[6] = {};
    const uint8_t* noValues[6] = {};
    const size_t noSizes[6] = {};
    // With no program in any slot the device draws with fixed functions, which have no uniform for
    // the queued red vector.
    device->SetShadersThreadable(none, noSets, noValues, noSizes);
    DrawFullScreenImmediate(0.0f, unused);
    EXPECT_TRUE(device->GetPendingProperties().empty());
    // If the vector had survived the draw without a program, this one would come out red instead
    // of in the material's colour.
    Activate(program.get(), parameters, values);
    DrawFullScreenImmediate(0.0f, unused);
    EXPECT_TRUE(Near(ReadPixel(3, 3), material, 1)) << Describe(ReadPixel(3, 3));
}
