/*
 * Tests the generator that turns a fixed-function key into GLSL vertex and fragment shaders, and
 * the cache that shares the results. Some tests compare the text itself, whole or in fragments,
 * for hand-made keys. CoveringKeys then supplies a broad set that goes through glslangValidator,
 * which must be on the path, and afterwards through the driver. The key orderings are tested on
 * their own, since they decide which keys share a shader.
 */
#include "Runtime/GraphicsDevice/BuiltinShaderParamNames.h"
#include "Runtime/GraphicsDevice/GLES20/FixedFunctionProgramKey.h"
#include "Tests/Runtime/GraphicsDevice/DrawTest.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <vector>

namespace
{
// Packs scale, first argument, operation and second argument into one byte each, from high to low;
// an argument is modifier * 4 + source. Word(1, 1, 0, 3, 0) gives 0x01010103, texture times vertex
// colour.
uint32_t Word(int operation, int source0, int modifier0, int source1 = 0, int modifier1 = 0, int scale = 1)
{
    return static_cast<uint32_t>(scale) << 24 | static_cast<uint32_t>(modifier0 << 2 | source0) << 16 |
           static_cast<uint32_t>(operation) << 8 | static_cast<uint32_t>(modifier1 << 2 | source1);
}

// Gives the first `count` stages the same words and leaves the others at their defaults; `count`
// must not exceed the key's eight stages.
FixedFunctionProgramKey Stages(int count, uint32_t colorWord, uint32_t alphaWord)
{
    FixedFunctionProgramKey key;
    key.stageCount = count;
    for (int i = 0; i < count; ++i)
    {
        key.colorCombiners[i] = static_cast<int32_t>(colorWord);
        key.alphaCombiners[i] = static_cast<int32_t>(alphaWord);
    }
    return key;
}

// Every combination the generator distinguishes, each in one key or another: lighting off and
// on with 0-4 (and 6) lights of each type, separate specular, both colour-material modes, vertex
// or uniform colour, the fog modes, every alpha test, points, one to eight stages with every
// texture-coordinate generation mode, cube maps, texture matrices (projective or not) and every
// combiner operation.
std::vector<FixedFunctionProgramKey> CoveringKeys()
{
    std::vector<FixedFunctionProgramKey> keys;
    keys.emplace_back();
    for (int lights : {0, 1, 2, 3, 4, 6})
        for (int type : {0, 1, 2})
            for (bool specular : {false, true})
            {
                FixedFunctionProgramKey key;
                key.lighting = true;
                key.lightCount = static_cast<uint8_t>(lights);
                key.separateSpecular = specular;
                // Each light type takes four bits, so a 32-bit word holds eight. The types rotate
                // from the starting one: three lights from type 1 are 1, 2, 0, packed as 0x021.
                for (int i = 0; i < lights && i < 8; ++i)
                    key.lightTypes |= static_cast<uint32_t>((type + i) % 3) << (4 * i);
                // Type 1 is directional. With two or more lights the rotation mixes the types, so
                // the flag can only hold for none or one.
                key.allLightsDirectional = lights == 0 || (lights == 1 && type == 1);
                // The starting type also picks the colour-material mode, so even the keys without
                // lights differ from one another.
                key.ambientDiffuseFromVertexColor = type == 1;
                key.emissionFromVertexColor = type == 2;
                key.colorFromUniform = specular;
                keys.push_back(key);
            }
    for (int fog = 0; fog <= 3; ++fog)
        for (int alphaTest = 0; alphaTest <= 8; ++alphaTest)
        {
            FixedFunctionProgramKey key = Stages(1, Word(1, 1, 0, 3, 0), Word(1, 1, 0, 3, 0));
            key.fogMode = static_cast<int8_t>(fog);
            key.alphaTest = static_cast<uint8_t>(alphaTest);
            // Tied to odd alpha tests, so both values occur without doubling the number of keys.
            key.points = alphaTest % 2 == 1;
            keys.push_back(key);
        }
    for (int stages = 1; stages <= 8; ++stages)
        for (int texGen = 0; texGen <= 5; ++texGen)
        {
            FixedFunctionProgramKey key = Stages(stages, Word(2, 0, 0, 1, 0), Word(0, 1, 1));
            for (int i = 0; i < stages; ++i)
            {
                key.texGenMode[i] = texGen;
                key.cubeTexture[i] = texGen >= 4 || (i == 1 && texGen == 0);
                // Each stage owns two bits of the flags, set independently. With three stages and
                // mode 0, stage 1 sets bit 2 and stage 2 sets bit 5, giving 0x24.
                if (texGen > 0 || i % 2 == 1)
                    key.textureMatrixFlags |= 1u << (2 * i);
                if (i % 3 == 2)
                    key.textureMatrixFlags |= 2u << (2 * i);
            }
            key.lighting = texGen == 4;
            key.lightCount = texGen == 4 ? 1 : 0;
            keys.push_back(key);
        }
    // In the three-argument words 0x8000 marks the form, bits 13 and 14 select the operation and
    // the bits from 8 up hold the third argument, in the place where other words keep their
    // operation.
    const uint32_t words[] = {
        Word(0, 1, 0), Word(1, 1, 2, 3, 3), Word(2, 0, 1, 2, 0), Word(3, 1, 0, 0, 0), Word(4, 3, 0, 1, 0),
        Word(6, 1, 0, 0, 0), Word(7, 1, 0, 2, 0), Word(1, 1, 0, 3, 0, 2), Word(1, 1, 0, 3, 0, 4),
        // The three-argument forms: lerp, multiply-add and multiply-subtract.
        Word(0, 1, 0, 0, 0) | 0x8000u | (3u << 8), Word(0, 1, 0, 2, 0) | 0x8000u | (1u << 13) | (3u << 8),
        Word(0, 1, 0, 2, 0) | 0x8000u | (3u << 13) | (2u << 8), Word(0, 1, 0, 2, 0) | 0x8000u | (2u << 13),
    };
    // Equal colour and alpha words can become one statement, while differing words need separate
    // ones, so each word is tried both ways.
    for (uint32_t colorWord : words)
        for (uint32_t alphaWord : {colorWord, Word(0, 1, 1)})
            keys.push_back(Stages(2, colorWord, alphaWord));
    // 147 keys: 1 default, 36 for lighting, 36 for fog and alpha test, 48 for texture stages and
    // 26 for combiner words.
    return keys;
}

// The name's extension, .vert or .frag, tells the validator which shader stage to check.
bool PassesGlslang(const TemporaryFolder& folder, const std::string& name, const std::string& text, std::string* output)
{
    const std::string path = folder / name;
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // validator opens it.
    std::ofstream(path) << text;
    FILE* pipe = popen(("glslangValidator " + path + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return false;
    char buffer[512];
    // Read to the end before pclose, which waits for the child; a child blocked on a full pipe
    // would never exit.
    while (fgets(buffer, sizeof(buffer), pipe) != nullptr)
        *output += buffer;
    // Zero only when the validator ran and accepted the shader. If the shell cannot find it, the
    // status is non-zero and the shell's message is in the output.
    return pclose(pipe) == 0;
}
} // namespace

TEST(FixedFunctionGLSLTest, AnEmptyKeyGivesThePlainVertexColourProgram)
{
    const FixedFunctionProgramKey key;
    // The whole text is pinned, including the normal attribute that is declared but not used, so
    // even a change of spacing fails here.
    EXPECT_EQ(GenerateFixedFunctionVertexShader(key),
              "uniform highp mat4 glstate_matrix_mvp;\n"
              "attribute highp vec4 _glesVertex;\n"
              "attribute mediump vec3 _glesNormal;\n"
              "attribute lowp vec4 _glesColor;\n"
              "varying lowp vec4 v_color;\n"
              "\nvoid main()\n{\n"
              "    gl_Position = glstate_matrix_mvp * _glesVertex;\n"
              "    vec4 vertexColor = _glesColor;\n"
              "    v_color = vertexColor;\n"
              "}\n");
    EXPECT_EQ(GenerateFixedFunctionFragmentShader(key),
              "varying lowp vec4 v_color;\n"
              "\nvoid main()\n{\n"
              "    lowp vec4 color = v_color;\n"
              "    gl_FragColor = color;\n"
              "}\n");
}

TEST(FixedFunctionGLSLTest, CombinerWordsBecomeTheirStatements)
{
    struct Case
    {
        uint32_t colorWord, alphaWord;
        const char* statements;
    };
    // Identical words give one .rgba statement and differing ones an .rgb and an .a statement. In
    // the second row argument 5 is 1 * 4 + 1, the alpha of the texture. Operation 6 writes all
    // four channels, so a differing alpha word overwrites alpha afterwards. An unknown operation
    // yields white.
    const Case cases[] = {
        {0x01010103u, 0x01010103u, "        color = (texture).rgba * (v_color).rgba;\n"},
        {0x01010103u, 0x01050004u,
         "        color.rgb = (texture).rgb * (v_color).rgb;\n        color.a = (texture).a;\n"},
        {Word(1, 1, 0, 3, 0, 2), Word(1, 1, 0, 3, 0, 2), "        color = (texture).rgba * (v_color).rgba * float(2.0);\n"},
        {Word(2, 0, 3, 2, 0), Word(2, 0, 3, 2, 0), "        color = ((vec4(1.0) - prev).aaaa + (_glesTextureEnvColor0).rgba);\n"},
        {Word(3, 1, 0, 3, 0), Word(0, 1, 1), "        color.rgb = ((texture).rgb + (v_color).rgb - vec3(0.5));\n"
                                             "        color.a = (texture).a;\n"},
        {Word(6, 1, 0, 3, 0), Word(0, 1, 1),
         "        color = vec4(vec3(4.0 * dot((texture).rgb - vec3(0.5), (v_color).rgb - vec3(0.5))), (texture).a);\n"
         "        color.a = (texture).a;\n"},
        {Word(6, 1, 0, 3, 0), Word(6, 1, 0, 3, 0),
         "        color = vec4(vec3(4.0 * dot((texture).rgb - vec3(0.5), (v_color).rgb - vec3(0.5))), (texture).a);\n"},
        {Word(0, 1, 0, 0, 0) | 0x8000u | (3u << 8), Word(0, 1, 0, 0, 0) | 0x8000u | (3u << 8),
         "        color = mix((prev).rgba, (texture).rgba, (v_color).a);\n"},
        {Word(50, 1, 0), Word(50, 1, 0), "        color = vec4(1.0);\n"},
    };
    for (const Case& c : cases)
    {
        // A capture per case, so an error logged by one row cannot satisfy the check of another.
        LogCapture log;
        const std::string text = GenerateFixedFunctionFragmentShader(Stages(1, c.colorWord, c.alphaWord));
        const std::string prev = "        lowp vec4 prev = v_color;\n";
        // Cuts out what lies between the declaration of `prev` and the brace that closes the
        // stage's block, leaving the combiner's own statements.
        const size_t begin = text.find(prev) + prev.size();
        const size_t end = text.find("    }\n", begin);
        EXPECT_EQ(text.substr(begin, end - begin), c.statements) << std::hex << c.colorWord;
        if (c.colorWord == Word(50, 1, 0))
        {
            EXPECT_TRUE(log.Contains("Error: Unsupported combiner operation 50")) << log.Text();
        }
    }
}

TEST(FixedFunctionGLSLTest, AlphaTestsLightsAndCubeMapsShapeTheTexts)
{
    FixedFunctionProgramKey key;
    key.alphaTest = kFuncNever;
    std::string fragment = GenerateFixedFunctionFragmentShader(key);
    EXPECT_NE(fragment.find("    gl_FragColor = color;\n        discard;\n}\n"), std::string::npos) << fragment;
    key.alphaTest = kFuncAlways;
    fragment = GenerateFixedFunctionFragmentShader(key);
    EXPECT_EQ(fragment.find("discard"), std::string::npos);
    EXPECT_EQ(fragment.find("_glesAlphaTestReference"), std::string::npos);
    key.alphaTest = kFuncGreater;
    // The shader tests the opposite of the function: greater keeps a fragment above the reference,
    // so it discards at or below it.
    EXPECT_NE(GenerateFixedFunctionFragmentShader(key).find("    if (color.a <=_glesAlphaTestReference)\n        discard;\n"),
              std::string::npos);

    FixedFunctionProgramKey lit;
    lit.lighting = true;
    lit.lightCount = 6;
    // Six directional lights, one hexadecimal digit each. The generator stops at four, so indices
    // 0 to 3 appear in the text and index 4 does not.
    lit.lightTypes = 0x111111;
    const std::string vertex = GenerateFixedFunctionVertexShader(lit);
    EXPECT_NE(vertex.find("uniform vec4 vorta_LightAtten3;\n"), std::string::npos);
    EXPECT_EQ(vertex.find("vorta_LightColor4"), std::string::npos);
    EXPECT_NE(vertex.find("computeDirLight(light3"), std::string::npos);
    EXPECT_EQ(vertex.find("light4"), std::string::npos);

    FixedFunctionProgramKey cube = Stages(1, 0x01010103u, 0x01010103u);
    cube.cubeTexture[0] = true;
    EXPECT_NE(GenerateFixedFunctionVertexShader(cube).find("uniform highp mat4 glstate_matrix_texture0;\n"),
              std::string::npos)
        << "a cube map with an identity matrix still declares the matrix it uses";
}

TEST(FixedFunctionGLSLTest, CacheOrderingsShareShadersBetweenKeysThatDifferInTheOtherStage)
{
    FixedFunctionProgramKey a = Stages(1, 0x01010103u, 0x01010103u), b = a;
    b.alphaTest = kFuncGreater;
    const FixedFunctionProgramKey::VertexLess vertexLess;
    const FixedFunctionProgramKey::FragmentLess fragmentLess;
    const FixedFunctionProgramKey::ProgramLess programLess;
    // Two keys count as equal when neither orders before the other, the same rule by which
    // std::map recognises a key.
    auto equal = [](auto less, const FixedFunctionProgramKey& x, const FixedFunctionProgramKey& y) {
        return !less(x, y) && !less(y, x);
    };
    EXPECT_TRUE(equal(vertexLess, a, b));
    EXPECT_FALSE(equal(fragmentLess, a, b));
    EXPECT_FALSE(equal(programLess, a, b));
    // Points are the mirror case: they change the vertex shader and leave the fragment shader
    // shared.
    FixedFunctionProgramKey points = a;
    points.points = true;
    EXPECT_FALSE(equal(vertexLess, a, points));
    EXPECT_TRUE(equal(fragmentLess, a, points));
    FixedFunctionProgramKey unusedStage = a;
    unusedStage.colorCombiners[5] = 7;
    EXPECT_TRUE(equal(programLess, a, unusedStage)) << "stage fields beyond the stage count never count";
}

TEST(FixedFunctionGLSLTest, EveryCoveringKeyPassesTheReferenceCompiler)
{
    TemporaryFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::vector<FixedFunctionProgramKey> keys = CoveringKeys();
    for (size_t i = 0; i < keys.size(); ++i)
    {
        std::string output;
        // The key's index is in the file name, so a validator message leads back to the failing
        // key.
        EXPECT_TRUE(PassesGlslang(folder, "k" + std::to_string(i) + ".vert", GenerateFixedFunctionVertexShader(keys[i]),
                                  &output))
            << "key " << i << ":\n" << output << GenerateFixedFunctionVertexShader(keys[i]);
        output.clear();
        EXPECT_TRUE(PassesGlslang(folder, "k" + std::to_string(i) + ".frag",
                                  GenerateFixedFunctionFragmentShader(keys[i]), &output))
            << "key " << i << ":\n" << output << GenerateFixedFunctionFragmentShader(keys[i]);
    }
}

using FixedFunctionProgramTest = DrawTest;

TEST_F(FixedFunctionProgramTest, EveryCoveringKeyLinksOnTheDriverAndSharesShaders)
{
    LogCapture log;
    const std::vector<FixedFunctionProgramKey> keys = CoveringKeys();
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_NE(GetFixedFunctionProgram(keys[i]).GetGLProgram(), 0u) << "key " << i;
    // SetUp emptied the cache, so the counts come from these keys alone.
    const FixedFunctionCacheCounts counts = GetFixedFunctionCacheCounts();
    EXPECT_LT(counts.vertexShaders, counts.programs) << "keys differing only in fragment state share vertex shaders";
    EXPECT_LT(counts.fragmentShaders, counts.programs);
    EXPECT_TRUE(log.Messages().empty()) << log.Text();
}

TEST_F(FixedFunctionProgramTest, BuiltinUniformNamesMapExactly)
{
    // Both the gl_ and the _gles spellings are translated, with the array index carried into the
    // built-in name.
    EXPECT_STREQ(GetBuiltinNameForGLSLUniform("gl_ModelViewMatrix"), "glstate_matrix_modelview0");
    EXPECT_STREQ(GetBuiltinNameForGLSLUniform("_glesLightModel.ambient"), "glstate_lightmodel_ambient");
    EXPECT_STREQ(GetBuiltinNameForGLSLUniform("_glesLightSource[2].atten"), "vorta_LightAtten2");
    EXPECT_STREQ(GetBuiltinNameForGLSLUniform("gl_TextureMatrix7"), "glstate_matrix_texture7");
    // The match is case-sensitive, and an unknown name gives null.
    EXPECT_EQ(GetBuiltinNameForGLSLUniform("_gleslightmodel.ambient"), nullptr);
}
