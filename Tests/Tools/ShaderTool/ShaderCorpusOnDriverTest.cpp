// The corpus and the device record of the tests, checked against this machine's real ES 2.0
// driver: the record's driver-derived fields match what the driver offers, and the corpus's
// "!!GLES" programs compile, link and draw on it. (Drawing through the engine's device waits for
// its GPU programs; this draws with plain GL calls.)
#include "Tests/Runtime/Shading/ShadingTestSupport.h"

#include "Platform/Host/HeadlessGLSurface.h"
#include "Runtime/Shading/ShaderKeywords.h"
#include "Tests/Support/BuildPaths.h"
#include "Tools/ShaderTool/ShaderFileSet.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

using namespace Glyphon;

namespace
{
bool HasExtension(const std::string& extensions, const std::string& name)
{
    // Compares whole words, because one extension name can begin another: a plain search for
    // GL_EXT_shadow_samplers would also find GL_EXT_shadow_samplers_array.
    std::istringstream words(extensions);
    std::string word;
    while (words >> word)
        if (word == name)
            return true;
    return false;
}

// Returns 0 on failure, after deleting the shader. The driver's log is appended in either case, so
// warnings of a successful compile are kept too, cut to what the buffer holds.
GLuint Compile(GLenum type, const std::string& text, std::string& log)
{
    GLuint shader = glCreateShader(type);
    const char* source = text.c_str();
    // The null length array tells GL that the string ends at its null character. GL copies the
    // source, so the pointer need not outlive the call.
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    char buffer[2048] = {};
    glGetShaderInfoLog(shader, sizeof(buffer), nullptr, buffer);
    log += buffer;
    if (!ok)
    {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The text after "!!GLES" with one of its two blocks switched on, the attributes at the
// locations the device uses for them.
GLuint BuildProgram(const std::string& glsl, std::string& log)
{
    // Both stages are compiled before either result is checked, so the log holds the messages of
    // both when both fail.
    GLuint vertex = Compile(GL_VERTEX_SHADER, "#define VERTEX\n" + glsl, log);
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, "#define FRAGMENT\n" + glsl, log);
    if (!vertex || !fragment)
        return 0;
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Bindings take effect at the next link, so they must come before glLinkProgram. Positions at
    // 0 and colours at 1 are what the drawing test feeds.
    glBindAttribLocation(program, 0, "_glesVertex");
    glBindAttribLocation(program, 1, "_glesColor");
    glBindAttribLocation(program, 3, "_glesMultiTexCoord0");
    glLinkProgram(program);
    // Deleting an attached shader just marks it; GL frees it once the program that uses it is
    // deleted.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    char buffer[2048] = {};
    glGetProgramInfoLog(program, sizeof(buffer), nullptr, buffer);
    log += buffer;
    if (!ok)
    {
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// The GLSL of every vertex program variant of the file; variants for native shadow-map
// comparison only where the driver has it, as the shader builder keeps them.
std::vector<std::string> VertexProgramTexts(const std::string& path, bool shadowSamplers)
{
    // The mask has the bit of this one keyword set, so a variant needs native shadow comparison
    // exactly when its own mask shares that bit.
    ShaderKeywordSet native;
    native.Enable(GetShaderKeywordIndex("SHADOWS_NATIVE"));
    const uint64_t nativeShadows = native.GetMask();
    std::vector<std::string> texts;
    std::string text;
    // A file that cannot be read or parsed gives an empty list and no message, so the callers
    // check how many texts or programs they got.
    if (!ShaderFileSet::ReadFile(path, text))
        return texts;
    auto parsed = ShadingTest::Parse(text);
    if (!parsed->tree)
        return texts;
    for (const auto& sub : parsed->tree->subShaders)
        for (const auto& base : sub->passes)
            if (base->type == kParserPassNormal)
            {
                const auto& pass = static_cast<const ParserPass&>(*base);
                // A pass without a vertex program is passed over. The substr below drops the six
                // characters of "!!GLES", which are not GLSL.
                if (pass.programs[kProgramVertex])
                    for (const auto& variant : pass.programs[kProgramVertex]->subPrograms)
                        if (shadowSamplers || (variant->keywordMask & nativeShadows) == 0)
                            texts.push_back(variant->text.substr(6));
            }
    return texts;
}

class ShaderCorpusOnDriverTest : public ::testing::Test
{
protected:
    // GL calls need a current context, so each test gets its own surface here, held by the member
    // until the test ends. The assertions stop a test before its body if the machine offers none.
    void SetUp() override
    {
        std::string error;
        m_Surface = HeadlessGLSurface::Create(8, 8, &error);
        ASSERT_NE(m_Surface, nullptr) << error;
        ASSERT_TRUE(m_Surface->MakeCurrent());
    }
    std::unique_ptr<HeadlessGLSurface> m_Surface;
};

TEST_F(ShaderCorpusOnDriverTest, TheTestRecordMatchesWhatTheDriverOffers)
{
    const std::string extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const DeviceCapabilities caps = ShadingTest::GLES20Caps();
    // Equality checks both directions: the record may neither claim an extension the driver lacks
    // nor miss one it has.
    EXPECT_EQ(caps.hasBlendMinMax, HasExtension(extensions, "GL_EXT_blend_minmax"));
    EXPECT_EQ(caps.hasShadowSamplers, HasExtension(extensions, "GL_EXT_shadow_samplers"));
    // The value 2 must coincide with the driver offering at least one of the two extensions for
    // textures of any size.
    EXPECT_EQ(caps.npotSupport == 2,
              HasExtension(extensions, "GL_OES_texture_npot") || HasExtension(extensions, "GL_ARB_texture_non_power_of_two"));
    GLint units = 0;
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
    // The record's count is limited to 1 ... 8, so a driver reporting 32 units matches a record of
    // 8.
    EXPECT_EQ(caps.maxTextureUnits, std::clamp(units, 1, 8));
    // With a start position of 0, rfind can match at the beginning alone, so this tests for a
    // prefix.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))).rfind("OpenGL ES 2.0", 0), 0u);
}

TEST_F(ShaderCorpusOnDriverTest, GlesProgramsCompileAndLinkOnTheDriver)
{
    // Variants using shadow samplers would fail to compile on a driver without the extension, so
    // they are left out there.
    const bool shadowSamplers =
        HasExtension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), "GL_EXT_shadow_samplers");
    int linked = 0;
    for (const auto& item : std::filesystem::directory_iterator(ShaderCorpusFolder()))
    {
        if (item.path().extension() != ".shader")
            continue;
        for (const std::string& glsl : VertexProgramTexts(item.path().string(), shadowSamplers))
        {
            std::string log;
            GLuint program = BuildProgram(glsl, log);
            EXPECT_NE(program, 0u) << item.path() << "\n" << log;
            // GL ignores a program of 0, so a failed build needs no branch here.
            glDeleteProgram(program);
            // Counts the variants tried, including failed ones, which the expectation above has
            // already reported.
            ++linked;
        }
    }
    // Keeps the test from passing on an empty folder or on files that yield no programs.
    EXPECT_GE(linked, 4);
}

TEST_F(ShaderCorpusOnDriverTest, TheColoredInternalShaderDrawsItsVertexColours)
{
    const auto texts = VertexProgramTexts(std::string(ShaderCorpusFolder()) + "/Internal-Colored.shader", false);
    // Exactly one variant is expected, which makes texts[0] an unambiguous choice.
    ASSERT_EQ(texts.size(), 1u);
    std::string log;
    GLuint program = BuildProgram(texts[0], log);
    ASSERT_NE(program, 0u) << log;

    glBindFramebuffer(GL_FRAMEBUFFER, m_Surface->GetFramebuffer());
    glViewport(0, 0, 8, 8);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program);
    // With the identity as transform, the positions below are clip coordinates already.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glUniformMatrix4fv(glGetUniformLocation(program, "glstate_matrix_mvp"), 1, GL_FALSE, identity);
    // The four corners of clip space in strip order, so the two triangles cover the whole 8 x 8
    // viewport.
    const float positions[] = {-1, -1, 0, 1, 1, -1, 0, 1, -1, 1, 0, 1, 1, 1, 0, 1};
    // Green at every corner, so interpolation cannot change the colour at the pixel read back.
    const float colors[] = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1};
    // The arrays are read from client memory when drawing, so they must stay alive until
    // glDrawArrays, and no buffer may be bound to GL_ARRAY_BUFFER.
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, positions);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 0, colors);
    glEnableVertexAttribArray(1);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    uint8_t pixel[4] = {};
    // Reads one pixel near the middle. The clear colour is black, so 255 in green shows that the
    // triangles were really drawn.
    glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(pixel[2], 0);
    // The attribute pointers refer to local arrays that end with this function, so they are
    // switched off before it returns.
    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(1);
    glDeleteProgram(program);
}
} // namespace
