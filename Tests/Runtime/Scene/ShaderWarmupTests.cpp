// Every loaded shader's passes drawn once per keyword combination of their programs, on the real
// device, with the keywords and matrices as they were afterwards.
#include "Runtime/Scene/ShaderWarmup.h"

#include "Runtime/Core/Object.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Shading/ShaderKeywords.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/GraphicsDevice/DrawTest.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The argument carries its own quotes, so Variant("\"RED\" \"GREEN\"") is one variant for both
// keywords and Variant("") is one for none. The trailing space lets the results be joined inside
// one Program block.
std::string Variant(const char* keywords)
{
    return std::string("SubProgram \"gles \" { Keywords { ") + keywords +
           " } \"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
           "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n"
           "#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(1.0); }\n#endif\n\" } ";
}

class ShaderWarmupTest : public DrawTest
{
protected:
    Shader* NewShader(const std::string& text)
    {
        Shader* shader = CreateObjectFromCode<Shader>(kMemShader);
        shader->Reset();
        shader->SetScript(LabeledString(text.c_str()));
        made.push_back(shader);
        return shader;
    }
    void TearDown() override
    {
        // A shader left alive would be counted by a later warm-up, which visits whatever is
        // loaded.
        for (Shader* shader : made)
            DestroyObjectNow(shader);
        DrawTest::TearDown();
    }
    std::vector<Shader*> made;
};
} // namespace

TEST_F(ShaderWarmupTest, EachPassIsDrawnOncePerVariantOfItsLargerProgramAndTheStateIsPutBack)
{
    // Shaders loaded elsewhere are warmed too, so this first run gives a baseline and the checks
    // below look at the increase.
    const ShaderWarmupCounts before = WarmupAllShaders();
    // The vertex program has three variants and the fragment program one; the larger count
    // decides, so this pass needs 3 draws.
    NewShader("Shader \"Warm/Variants\" { SubShader { Pass { Program \"vp\" { " + Variant("") + Variant("\"RED\"") +
              Variant("\"RED\" \"GREEN\"") + "} Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } } } } }");
    NewShader("Shader \"Warm/Fixed\" { SubShader { Pass { Color (1,0,0,1) } Pass { Color (0,1,0,1) } } }");

    ShaderKeywordSet keywords;
    keywords.Enable(GetShaderKeywordIndex("WARM_ON"));
    g_ShaderKeywords = keywords;
    Matrix4x4f projection;
    projection.SetTranslate(Vector3f(0.25f, 0, 0));
    device->SetProjectionMatrix(projection.m_Data);
    // Cleared after the baseline run, so that the call count holds the second warm-up alone.
    ClearStats();

    const ShaderWarmupCounts counts = WarmupAllShaders();
    EXPECT_EQ(counts.shaders, before.shaders + 2);
    EXPECT_EQ(counts.combinations, before.combinations + 3 + 2) << "three variants, and one per fixed-function pass";
    EXPECT_EQ(Stats().calls, counts.combinations) << "one hidden draw per combination";
    EXPECT_EQ(g_ShaderKeywords.GetMask(), keywords.GetMask());
    // Element 12 is the x translation of the column-major matrix set above.
    EXPECT_EQ(device->GetProjectionMatrix()[12], 0.25f);
    // The keyword set is global and would leak into later tests.
    g_ShaderKeywords.SetMask(0);
}

TEST(ShaderWarmupWithoutDeviceTest, NothingIsDrawnOrCounted)
{
    // No drawing fixture is used here, so no shader is warmed and both counts stay at zero.
    const ShaderWarmupCounts counts = WarmupAllShaders();
    EXPECT_EQ(counts.shaders, 0);
    EXPECT_EQ(counts.combinations, 0);
}
