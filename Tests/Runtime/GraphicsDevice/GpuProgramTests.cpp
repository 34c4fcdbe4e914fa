/*
 * Checks how shader text is sorted by its leading marker, what CreateGpuProgram leaves behind when
 * it returns null, and how GpuProgramParameters sizes, sorts and looks up its entries. The first
 * two tests run tables of texts, and the last two fill parameter sets by hand, without creating a
 * program. Parameters go in by string name and are found again through the index of a
 * FastPropertyName.
 */
#include "Runtime/GraphicsDevice/FastPropertyName.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

// The longer marker must be told apart from its own prefix: renderer 8 takes "!!GLES" but refuses
// "!!GLES3 x", which a plain prefix match would let through. Text with no known marker, even an
// empty one, counts as supported here; the next test shows that creating it still fails, with a
// recorded error.
TEST(GpuProgramKindTest, SupportFollowsThePrefixAndTheRendererKind)
{
    struct Case
    {
        const char* text;
        int renderer;
        bool supported;
    };
    const Case cases[] = {
        {"!!GLES\n#ifdef VERTEX", 8, true},   {"!!GLES", 10, true},      {"!!GLES", 4, true},
        {"!!GLES", 2, false},                 {"!!GLES3 x", 8, false},   {"!!GLES3 x", 4, true},
        {"!!ARBvp1.0 x", 8, false},           {"3.0-!!ARBfp1.0", 8, false}, {"vs_2_0", 8, false},
        {"agal_ps", 8, false},                {"something else", 8, true}, {"", 8, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsGpuProgramTextSupported(c.text, c.renderer), c.supported) << c.text << " on " << c.renderer;
}

TEST(GpuProgramKindTest, CreatingRefusedKindsMakesNothingAndUnknownTextsReportWhy)
{
    struct Case
    {
        const char* text;
        const char* error; // null: no error recorded
        const char* console;
    };
    // Refusal takes three forms: silent, a console message only, or a recorded error only. An
    // unrecognized text is quoted up to ten characters, so the eleven letters of "abcdefghijk"
    // lose the k. The " ..." follows even when nothing was cut, as "abc" shows.
    const Case cases[] = {
        {"!!ARBvp1.0 body", nullptr, nullptr},
        {"ps_3_0 body", nullptr, nullptr},
        {"!!ATIfs1.0", nullptr, "@TODO: found ATIfs1.0 shader; those are not supported anymore"},
        {"!!error", nullptr, "Shader had programs with errors, disabling subshader"},
        {"abcdefghijk", "Unrecognized program string: abcdefghij ...", nullptr},
        {"abc", "Unrecognized program string: abc ...", nullptr},
        {"", "Empty program string", nullptr},
    };
    for (const Case& c : cases)
    {
        // The capture and the output are new for each case, so a message left by one text cannot
        // satisfy the next.
        LogCapture log;
        CreateGpuProgramOutput output;
        EXPECT_EQ(CreateGpuProgram(c.text, 8, output), nullptr) << c.text;
        // The error list stays null until something is recorded, so it has to be tested before its
        // size is read.
        if (c.error == nullptr)
            EXPECT_EQ(output.errors, nullptr) << c.text;
        else
        {
            ASSERT_NE(output.errors, nullptr) << c.text;
            ASSERT_EQ(output.errors->size(), 1u);
            EXPECT_EQ((*output.errors)[0].message, c.error);
            EXPECT_EQ((*output.errors)[0].line, -1);
            EXPECT_FALSE((*output.errors)[0].warning);
        }
        if (c.console != nullptr)
            EXPECT_TRUE(log.Contains(c.console)) << log.Text();
    }
    // Renderer 2 refuses this text in the first table, and creation has to agree with that answer.
    CreateGpuProgramOutput output;
    EXPECT_EQ(CreateGpuProgram("!!GLES\nvoid main(){}", 2, output), nullptr) << "GLES text on another renderer";
}

TEST(GpuProgramParametersTest, ValuesSortByNameIdAndBuiltinsOnlyRecordTheirLocation)
{
    // Rising IDs in the order the names are made.
    const FastPropertyName a("_SortA"), b("_SortB"), c("_SortC");
    GpuProgramParameters parameters;
    // Added in the order C, A, B, so that insertion order cannot pass for sorted order.
    parameters.AddVectorParam(10, kShaderParamFloat, 4, "_SortC", nullptr);
    parameters.AddMatrixParam(11, "_SortA", 4, 4, nullptr);
    parameters.AddVectorParam(12, kShaderParamInt, 1, "_SortB", nullptr);
    EXPECT_EQ(parameters.GetStatus(), GpuProgramParameters::kStatusDirty);
    // A vector takes 16 bytes whether it has four floats or one int; a 4 x 4 matrix takes 64 bytes
    // of floats and 4 more.
    EXPECT_EQ(parameters.GetValuesSize(), 16 + 68 + 16);

    parameters.AddMatrixParam(13, "glstate_matrix_mvp", 4, 4, nullptr);
    parameters.AddVectorParam(14, kShaderParamFloat, 3, "vorta_Scale", nullptr);
    EXPECT_EQ(parameters.GetValuesSize(), 100) << "built-in instance values take no buffer room";
    EXPECT_EQ(parameters.GetBuiltinParams().matrices[0].gpuIndex, 13);
    EXPECT_EQ(parameters.GetBuiltinParams().scale.gpuIndex, 14);
    EXPECT_EQ(parameters.GetBuiltinParams().scale.dimension, 3);

    // MakeReady is not called here: the getters have to do the sorting themselves, and the status
    // has left dirty once the values are read.
    const auto& values = parameters.GetValueParams();
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].name, a.index);
    EXPECT_EQ(values[1].name, b.index);
    EXPECT_EQ(values[2].name, c.index);
    EXPECT_EQ(parameters.GetStatus(), GpuProgramParameters::kStatusReady);
    ASSERT_NE(parameters.FindValueParam(b.index), nullptr);
    // 12 came in with _SortB, so sorting has to move whole entries and not just names.
    EXPECT_EQ(parameters.FindValueParam(b.index)->index, 12);
    EXPECT_EQ(parameters.FindValueParam(FastPropertyName("_Missing").index), nullptr);
}

TEST(GpuProgramParametersTest, BuffersLeaveTheStatusAloneAndPassPropertiesCountNewNamesOnce)
{
    PassPropertySet pass;
    GpuProgramParameters parameters;
    parameters.AddBufferParam(0, "_Buffer", &pass);
    // A buffer alone does not make the set dirty, unlike the vector and matrix values above.
    EXPECT_EQ(parameters.GetStatus(), GpuProgramParameters::kStatusNew);
    EXPECT_EQ(parameters.MakeReady(), GpuProgramParameters::kStatusReady);

    parameters.AddTextureParam(0, -1, "_MainTex", 2, &pass);
    parameters.AddVectorParam(1, kShaderParamFloat, 4, "_Color", &pass);
    // The second _Color has its own index but no new name, so its 16 bytes are not added again and
    // the total stays 100.
    parameters.AddVectorParam(2, kShaderParamFloat, 4, "_Color", &pass);
    parameters.AddVectorParam(3, kShaderParamFloat, 4, "vorta_LightColor0", &pass);
    EXPECT_EQ(pass.names.size(), 3u) << "built-in names are not pass properties";
    EXPECT_EQ(pass.byteTotal, 4 + 80 + 16);
    // Textures are looked up by name and dimension together, so the right name with dimension 4
    // finds nothing.
    ASSERT_NE(parameters.FindTextureParam(FastPropertyName("_MainTex").index, 2), nullptr);
    EXPECT_EQ(parameters.FindTextureParam(FastPropertyName("_MainTex").index, 4), nullptr);
}
