/*
 * Draws a quad whose corners all share one texture coordinate and reads back a pixel, so the
 * colour tells which half of the texture the final matrix led to. Each test sets up a sheet, and
 * DrawWith finds the environment, has it fill in the device's data, binds that through a one-stage
 * combiner and draws. Red means that u stayed at 0.25, and green that it was moved into the right
 * half.
 */
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Shading/Glyphon/TexEnv.h"
#include "Tests/Runtime/GraphicsDevice/DrawTest.h"

#include <gtest/gtest.h>

using namespace Glyphon;

// Texture environments bound through the device: a 2 x 1 texture, red on the left and green
// on the right, sampled at u = 0.25 under the environment's matrix.
class TexEnvDrawTest : public DrawTest
{
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        const uint8_t texels[8] = {255, 0, 0, 255, 0, 255, 0, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        // Nearest filtering keeps the two texels from blending. The default minifying filter also
        // expects mip levels, and this texture has just one.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        texture = device->CreateTextureID();
        device->RegisterNativeTexture(texture, name);
        // The GL calls above changed bindings without the device knowing, so whatever it remembers
        // of the GL state has to be dropped before it draws.
        device->InvalidateState();
        ResetDrawingState();
    }

    // Draws the small quad with the sheet's environment of the name on one replace stage.
    Pixel DrawWith(const PropertySheet& sheet, FastPropertyName name, int32_t matrixProperty = -1)
    {
        ResetDrawingState();
        int source = -1;
        TexEnv* env = sheet.FindTexEnv(name, kTexDim2D, source);
        TexEnvData data;
        // The sheet is passed along for the matrix property to be looked up in; with the default
        // of -1 the environment's own matrix is used.
        env->PrepareData(name.index, matrixProperty, &sheet, data);
        const uint32_t color = Combiner(0, 1, 0);
        const uint32_t alpha = Combiner(0, 1, 0);
        GfxTextureCombiners* combiners = device->CreateTextureCombiners(1, &color, &alpha);
        EXPECT_NE(combiners, nullptr);
        if (!combiners)
            return Pixel{};
        const float constants[1][4] = {{0, 0, 0, 0}};
        device->SetTextureCombinersThreadable(*combiners, &data, constants);
        device->ImmediateBegin(kImmediateQuads);
        device->ImmediateColor(1, 1, 1, 1);
        device->ImmediateTexCoordAll(0.25f, 0.5f, 0);
        device->ImmediateVertex(0.0f, 0.0f, 0);
        device->ImmediateVertex(0.125f, 0.0f, 0);
        device->ImmediateVertex(0.125f, 0.25f, 0);
        device->ImmediateVertex(0.0f, 0.25f, 0);
        device->ImmediateEnd();
        device->DeleteTextureCombiners(combiners);
        return ReadPixel(8, 4);
    }

    TextureID texture = 0;
    static constexpr Pixel kRed{255, 0, 0, 255};
    static constexpr Pixel kGreen{0, 255, 0, 255};
};

TEST_F(TexEnvDrawTest, TheBoundTextureIsSampledThroughTilingOffsetUVScaleAndMatrixProperty)
{
    PropertySheet sheet;
    const FastPropertyName name("_MainTex");
    // After the size of 2 x 1 come its reciprocals, 0.5 and 1, and then the texture's UV scale.
    sheet.SetTextureWithID(name, uint32_t(texture), 2, 1, 0.5f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(DrawWith(sheet, name), kRed);

    // 0.25 + 0.5 is 0.75, in the green half; the scale of 3 below gets to the same place as 0.25 x
    // 3.
    sheet.SetTextureOffset(name, 0.5f, 0.0f);
    EXPECT_EQ(DrawWith(sheet, name), kGreen);
    sheet.SetTextureOffset(name, 0.0f, 0.0f);
    sheet.SetTextureScale(name, 3.0f, 1.0f);
    EXPECT_EQ(DrawWith(sheet, name), kGreen);
    sheet.SetTextureScale(name, 1.0f, 1.0f);
    EXPECT_EQ(DrawWith(sheet, name), kRed);

    // The texture's own UV scale multiplies the coordinates too.
    sheet.SetTextureWithID(name, uint32_t(texture), 2, 1, 0.5f, 1.0f, 3.0f, 1.0f);
    EXPECT_EQ(DrawWith(sheet, name), kGreen);
    // Puts the UV scale back to 1, so that the environment alone would give red and the green
    // below can come only from the matrix property.
    sheet.SetTextureWithID(name, uint32_t(texture), 2, 1, 0.5f, 1.0f, 1.0f, 1.0f);

    // A matrix property of the sheet replaces the environment's matrix.
    const FastPropertyName matrix("_ShiftMatrix");
    // Element 12 shifts u by 0.5, again from 0.25 to 0.75.
    float shift[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1};
    sheet.SetFloatArray(matrix, 16, shift);
    EXPECT_EQ(DrawWith(sheet, name, matrix.index), kGreen);
}

TEST_F(TexEnvDrawTest, AnEnvironmentFoundInTheGlobalSheetBindsItsTexture)
{
    // The fixture does not clear the global sheet, so this test does so before and after its own
    // use.
    GetGlobalPropertySheet().Clear();
    const FastPropertyName name("_GlobalTex");
    GetGlobalPropertySheet().SetTextureWithID(name, uint32_t(texture), 2, 1, 0.5f, 1.0f, 1.0f, 1.0f);
    GetGlobalPropertySheet().SetTextureOffset(name, 0.5f, 0.0f);
    // The local sheet stays empty, so the texture and its offset can only come from the global
    // one.
    PropertySheet material;
    EXPECT_EQ(DrawWith(material, name), kGreen);
    GetGlobalPropertySheet().Clear();
}
