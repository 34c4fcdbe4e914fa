/*
 * Checks how a property sheet resolves a name to a value, an array, a buffer or a texture
 * environment, and how texture environments keep their derived state in step. The fixture's tests
 * share process-wide state, the global sheet and the null device's built-in slots, so the device
 * is made and the sheet emptied before each one. A typical test sets one name at several levels,
 * looks it up through a local sheet and checks both the result and the source that the lookup
 * reports. The tests at the end use TexEnv directly, without the fixture.
 */
#include "Runtime/Core/Object.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/NullGfxDevice.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Shading/Glyphon/ParserRecords.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Shading/Glyphon/TexEnv.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/Materials/MaterialsTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Glyphon;

namespace
{
FastPropertyName N(const char* name)
{
    return FastPropertyName(name);
}

// Copies the four components behind a lookup's pointer, so that EXPECT_EQ compares and prints
// values instead of addresses. The pointer must not be null and must lead to at least four floats.
std::vector<float> Four(const float* v)
{
    return {v[0], v[1], v[2], v[3]};
}

// The null device for the built-in slots, and a clean global sheet.
class PropertySheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp and googletest then skips the test body, so no test of
        // this fixture runs without a device.
        ASSERT_TRUE(CreateNullGfxDevice(16, 16));
        GetGlobalPropertySheet().Clear();
    }
    void TearDown() override
    {
        // The global sheet outlives the test, and entries left in it would show up in lookups of
        // other suites in the same run. It is emptied while the device still exists.
        GetGlobalPropertySheet().Clear();
        DestroyNullGfxDevice();
    }
    // Gives a reference into the device's own table, so a test can plant a built-in value or read
    // back one that a sheet wrote. The index is not checked here.
    BuiltinVector4& DeviceVector(int index) { return GetGfxDevice().GetBuiltinParamValues().vectors[index]; }
};
} // namespace

TEST_F(PropertySheetTest, ValuesResolveBuiltinThenSheetThenGlobalThenDefault)
{
    PropertySheet sheet;
    PropertySheet& global = GetGlobalPropertySheet();
    // The slot number is written out by hand and has to agree with the index the name carries. A
    // scalar lookup of a vector slot gives its first component, hence the 7 in the table below.
    DeviceVector(63) = BuiltinVector4{7, 8, 9, 10}; // "_Time"
    sheet.SetFloat(N("_Own"), 1.5f);
    sheet.SetFloat(N("_Both"), 2.0f);
    global.SetFloat(N("_Both"), 3.0f);
    global.SetFloat(N("_GlobalOnly"), 4.0f);
    sheet.SetVectorValues(N("_V"), 1, 2, 3, 4);
    global.SetVectorValues(N("_GV"), 5, 6, 7, 8);

    // One row for each outcome of a lookup. "_Both" holds 2 in the sheet and 3 in the global sheet
    // and must give 2; a default-constructed name gives 0 like a missing one, but reports a source
    // of its own.
    struct Case
    {
        FastPropertyName name;
        float value;
        int source;
    } cases[] = {
        {N("_Time"), 7.0f, kPropertySourceBuiltin},       {N("_Own"), 1.5f, kPropertySourceSheet},
        {N("_Both"), 2.0f, kPropertySourceSheet},         {N("_GlobalOnly"), 4.0f, kPropertySourceGlobal},
        {N("_Missing"), 0.0f, kPropertySourceDefault},    {FastPropertyName(), 0.0f, kPropertySourceNotInitialised},
    };
    for (const Case& c : cases)
    {
        int source = -1;
        // The result is read without a null check because FindValue gives something readable even
        // for a missing name, whereas GetFloat returns null for a name its sheet lacks.
        EXPECT_EQ(*sheet.FindValue(c.name, source), c.value) << c.name.GetName();
        EXPECT_EQ(source, c.source) << c.name.GetName();
    }
    int source = -1;
    EXPECT_EQ(Four(sheet.FindVector(N("_Time"), source)), (std::vector<float>{7, 8, 9, 10}));
    EXPECT_EQ(source, kPropertySourceBuiltin);
    EXPECT_EQ(Four(sheet.FindVector(N("_V"), source)), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(source, kPropertySourceSheet);
    EXPECT_EQ(Four(sheet.FindVector(N("_GV"), source)), (std::vector<float>{5, 6, 7, 8}));
    EXPECT_EQ(source, kPropertySourceGlobal);
    EXPECT_EQ(Four(sheet.FindVector(N("_Nothing"), source)), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(source, kPropertySourceDefault);

    sheet.SetBuffer(N("_B"), 0);
    global.SetBuffer(N("_B"), 12);
    EXPECT_EQ(*sheet.FindBuffer(N("_B"), source), 12); // a zero ID in the sheet is "none"
    EXPECT_EQ(source, kPropertySourceGlobal);
    sheet.SetBuffer(N("_B"), 5);
    EXPECT_EQ(*sheet.FindBuffer(N("_B"), source), 5);
    EXPECT_EQ(source, kPropertySourceSheet);
}

TEST_F(PropertySheetTest, ArraysKeepTheirPlaceUntilTheyGrowAndResolveByWantedCount)
{
    PropertySheet sheet;
    std::vector<float> sixteen(16, 2.0f), four(4, 3.0f), twenty(20, 4.0f);
    sheet.SetFloatArray(N("_M"), 16, sixteen.data());
    int count = 0;
    // The address is kept to tell an overwrite in place from a move to new storage.
    const float* first = sheet.GetFloatArray(N("_M"), count);
    sheet.SetFloatArray(N("_M"), 4, four.data());
    // Four floats fit into the room of the first sixteen, so the data stays where it was and only
    // the count drops to 4.
    EXPECT_EQ(sheet.GetFloatArray(N("_M"), count), first);
    EXPECT_EQ(count, 4);
    sheet.SetFloatArray(N("_M"), 20, twenty.data());
    const float* moved = sheet.GetFloatArray(N("_M"), count);
    EXPECT_EQ(count, 20);
    EXPECT_EQ(moved[19], 4.0f);
    // The 36 floats are the 16 of the first array plus the 20 of the grown one: growing takes new
    // room and does not reclaim the old. A pointer fetched before the growth therefore no longer
    // leads to the current values.
    EXPECT_EQ(sheet.GetMemoryUsage(), sizeof(PropertySheet) + 12 + 4 * 36); // old floats stay

    sheet.SetFloatArray(N("_Small"), 4, four.data());
    GetGlobalPropertySheet().SetFloatArray(N("_Small"), 16, sixteen.data());
    int source = -1;
    // The sheet has the name, but with 4 floats where 16 are wanted, so the search passes it over
    // and takes the global sheet's full array.
    const float* found = sheet.FindFloatArray(N("_Small"), 16, count, source);
    EXPECT_EQ(source, kPropertySourceGlobal);
    EXPECT_EQ(found[0], 2.0f);
    GetGlobalPropertySheet().Clear();
    found = sheet.FindFloatArray(N("_Small"), 16, count, source);
    // With the global array gone, no level has 16 floats under this name. The default has the
    // wanted count and begins 1, 0, as an identity matrix does.
    EXPECT_EQ(source, kPropertySourceDefault);
    EXPECT_EQ(count, 16);
    EXPECT_EQ(found[0], 1.0f);
    EXPECT_EQ(found[1], 0.0f);
    // Here a short array is accepted: 32 floats are wanted and the sheet's 20 are returned. A
    // caller must go by the returned count, not the wanted one, when it reads the result.
    found = sheet.FindFloatArray(N("_M"), 32, count, source);
    EXPECT_EQ(source, kPropertySourceSheet);
    EXPECT_EQ(count, 20);

    GetGfxDevice().GetBuiltinParamValues().matrices[1].m_Data[0] = 5.0f; // "glstate_matrix_projection"
    found = sheet.FindFloatArray(N("glstate_matrix_projection"), 16, count, source);
    EXPECT_EQ(source, kPropertySourceBuiltin);
    EXPECT_EQ(found[0], 5.0f);
    // A built-in vector name asked for as a matrix gives the identity, not a slot beyond the matrices.
    found = sheet.FindFloatArray(N("_glesFogParams"), 16, count, source);
    EXPECT_EQ(source, kPropertySourceBuiltin);
    EXPECT_EQ(found[0], 1.0f);
}

TEST_F(PropertySheetTest, TextureEntriesMakeTheirScaleOffsetAndTexelSizeVectors)
{
    PropertySheet sheet;
    // Setting a null texture still creates the entry and its two derived vectors: scale 1, 1 with
    // offset 0, 0 in "_ST", and all ones in "_TexelSize" because there is no texture to measure.
    sheet.SetTexture(N("_MainTex"), nullptr);
    ASSERT_NE(sheet.GetTexEnv(N("_MainTex")), nullptr);
    EXPECT_EQ(Four(sheet.GetVector(N("_MainTex_ST"))), (std::vector<float>{1, 1, 0, 0}));
    EXPECT_EQ(Four(sheet.GetVector(N("_MainTex_TexelSize"))), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_TRUE(sheet.HasProperty(N("_MainTex")));

    sheet.SetTextureScale(N("_MainTex"), 2, 3);
    sheet.SetTextureOffset(N("_MainTex"), 0.25f, 0.5f);
    EXPECT_EQ(Four(sheet.GetVector(N("_MainTex_ST"))), (std::vector<float>{2, 3, 0.25f, 0.5f}));
    // Components count through the "_ST" vector, with the scale in 0 and 1 and the offset in 2 and
    // 3, so component 1 turns the vertical scale from 3 into 4.
    sheet.SetTextureScaleOffsetComponent(N("_MainTex"), 1, 4);
    EXPECT_EQ(sheet.GetVector(N("_MainTex_ST"))[1], 4.0f);

    // A texture whose texel-size name is a built-in vector writes the device's slot.
    ScopedTexture2D lightmap(8, 4);
    sheet.SetTexture(N("vorta_Lightmap"), lightmap.texture);
    const BuiltinVector4 slot = DeviceVector(94);
    // An 8 x 4 texture gives 1/8, 1/4, 8, 4.
    EXPECT_EQ((std::vector<float>{slot.x, slot.y, slot.z, slot.w}), (std::vector<float>{0.125f, 0.25f, 8, 4}));
    // The texel size went to the device slot, so the sheet holds no vector of that name; the scale
    // and offset name is not built in and stays in the sheet.
    EXPECT_EQ(sheet.GetVector(N("vorta_Lightmap_TexelSize")), nullptr);
    EXPECT_NE(sheet.GetVector(N("vorta_Lightmap_ST")), nullptr);

    // The copy's environment writes the copy's vectors, not the source's.
    PropertySheet copy(sheet);
    copy.SetTextureOffset(N("_MainTex"), 0.75f, 0);
    EXPECT_EQ(copy.GetVector(N("_MainTex_ST"))[2], 0.75f);
    EXPECT_EQ(sheet.GetVector(N("_MainTex_ST"))[2], 0.25f);
    EXPECT_EQ(copy.GetTexEnv(N("vorta_Lightmap"))->GetTexture(), lightmap.texture);
    // The sheet's environment and the copy's each count as a user of the texture, so copying a
    // sheet registers its environments anew.
    EXPECT_EQ(lightmap.texture->GetUserCount(), 2);
}

TEST_F(PropertySheetTest, DimensionMismatchIsReportedAndTheTextureStaysBound)
{
    PropertySheet sheet;
    TextureDefault declared2D;
    declared2D.dimension = kTexDim2D;
    // The sheet takes ownership of the environment. Declaring it 2D beforehand is what makes the
    // cubemap a mismatch; an entry made by SetTexture itself accepts either kind.
    sheet.AddTexEnv(N("_Flat"), std::make_unique<TexEnv>(declared2D));
    ScopedCubemap cube;
    {
        ObjectLog log;
        sheet.SetTexture(N("_Flat"), cube.texture);
        // A single assignment logs two messages, one without the property name and one with it.
        EXPECT_TRUE(log.Contains("Error assigning cubemap texture to 2D texture property: Dimensions must match"));
        EXPECT_TRUE(log.Contains("Error assigning cubemap texture to 2D texture property '_Flat': Dimensions must match"));
    }
    EXPECT_EQ(sheet.GetTexEnv(N("_Flat"))->GetTexture(), cube.texture);
    {
        ObjectLog log;
        sheet.SetTexture(N("_Anything"), cube.texture); // a new entry declares "any"
        EXPECT_TRUE(log.Entries().empty());
    }
}

TEST_F(PropertySheetTest, TexEnvLookupFallsBackThroughTheDefaultNameGlobalAndDefaults)
{
    ScopedTexture2D white(4, 4);
    GetBuiltinTexEnv(0)->SetTextureObject(white.texture, nullptr, -1); // "white"
    PropertySheet sheet;
    TextureDefault withDefault;
    withDefault.dimension = kTexDim2D;
    withDefault.defaultName = "white";
    sheet.AddTexEnv(N("_Detail"), std::make_unique<TexEnv>(withDefault));

    int source = -1;
    // "_Detail" has no texture of its own, so its default name "white" leads to the built-in
    // environment, and the source reported is the built-in one although the entry was found in the
    // sheet.
    EXPECT_EQ(sheet.FindTexEnv(N("_Detail"), kTexDim2D, source), GetBuiltinTexEnv(0));
    EXPECT_EQ(source, kPropertySourceBuiltin);
    // A cube lookup cannot use the 2-D white texture: the default environment of dimension 4.
    EXPECT_EQ(sheet.FindTexEnv(N("_Detail"), kTexDimCUBE, source), GetDefaultTexEnv(kTexDimCUBE));
    EXPECT_EQ(source, kPropertySourceDefault);

    ScopedTexture2D published(2, 2);
    GetGlobalPropertySheet().SetTexture(N("_Published"), published.texture);
    EXPECT_EQ(sheet.FindTexEnv(N("_Published"), kTexDimAny, source)->GetTexture(), published.texture);
    EXPECT_EQ(source, kPropertySourceGlobal);
    ScopedTexture2D own(2, 2);
    sheet.SetTexture(N("_Published"), own.texture);
    EXPECT_EQ(sheet.FindTexEnv(N("_Published"), kTexDim2D, source)->GetTexture(), own.texture);
    EXPECT_EQ(source, kPropertySourceSheet);

    int dimension = 0, mode = 0;
    // Both variables start at 0, so the -1 results show that the call writes them even for a name
    // that nothing defines.
    sheet.FindTexGenInfo(N("_Nowhere"), dimension, mode);
    EXPECT_EQ(dimension, -1);
    EXPECT_EQ(mode, -1);
    // The built-in environment outlives this test, and a later one counts on no built-in texture
    // being there.
    GetBuiltinTexEnv(0)->SetTextureObject(nullptr, nullptr, -1);
}

TEST_F(PropertySheetTest, ABuiltinTextureNameWithNothingOnTheDeviceSlotFallsBackToTheSheetThenTheGlobalSheet)
{
    // The index of a name carries more than the slot number; the mask leaves just the part that
    // GetBuiltinTexEnv takes.
    const int slot = static_cast<int>(static_cast<uint32_t>(N("vorta_LightmapInd").index) & kFastPropertyIndexMask);
    TexEnv* deviceSlot = GetBuiltinTexEnv(slot);
    ASSERT_NE(deviceSlot, nullptr);
    ASSERT_EQ(deviceSlot->GetTexture(), nullptr);

    PropertySheet sheet;
    int source = -1;
    ScopedTexture2D published(2, 2);
    GetGlobalPropertySheet().SetTexture(N("vorta_LightmapInd"), published.texture);
    // A built-in name normally stops at the device. An empty slot lets the search go on, first to
    // the local sheet, which has no entry yet, and then to the global one.
    EXPECT_EQ(sheet.FindTexEnv(N("vorta_LightmapInd"), kTexDim2D, source)->GetTexture(), published.texture);
    EXPECT_EQ(source, kPropertySourceGlobal);

    ScopedTexture2D own(2, 2);
    sheet.SetTexture(N("vorta_LightmapInd"), own.texture);
    EXPECT_EQ(sheet.FindTexEnv(N("vorta_LightmapInd"), kTexDim2D, source)->GetTexture(), own.texture);
    EXPECT_EQ(source, kPropertySourceSheet);

    // Once the device slot holds a texture, it comes first.
    ScopedTexture2D onDevice(2, 2);
    deviceSlot->SetTextureObject(onDevice.texture, nullptr, -1);
    EXPECT_EQ(sheet.FindTexEnv(N("vorta_LightmapInd"), kTexDim2D, source), deviceSlot);
    EXPECT_EQ(source, kPropertySourceBuiltin);
    deviceSlot->SetTextureObject(nullptr, nullptr, -1);
    GetGlobalPropertySheet().SetTexture(N("vorta_LightmapInd"), nullptr);
}

TEST_F(PropertySheetTest, LerpBlendsFloatsAndVectorsOfTheFromSheet)
{
    PropertySheet from, to, target;
    from.SetFloat(N("_A"), 2.0f);
    from.SetFloat(N("_B"), 1.0f);
    to.SetFloat(N("_B"), 3.0f);
    to.SetFloat(N("_OnlyInTo"), 9.0f);
    from.SetVectorValues(N("_C"), 0, 2, 4, 8);
    to.SetVectorValues(N("_C"), 2, 2, 0, 0);
    target.LerpProperties(from, to, 0.5f);
    // A value missing from the target side counts as 0, so "_A" goes from 2 to 1 at the half-way
    // point. Names found only in the second sheet are not carried over.
    EXPECT_EQ(*target.GetFloat(N("_A")), 1.0f);
    EXPECT_EQ(*target.GetFloat(N("_B")), 2.0f);
    EXPECT_EQ(target.GetFloat(N("_OnlyInTo")), nullptr);
    EXPECT_EQ(Four(target.GetVector(N("_C"))), (std::vector<float>{1, 2, 2, 4}));
}

TEST(TexEnvTest, TilingAndOffsetKeepTheMatrixAndIdentityFlagInStep)
{
    TexEnv env;
    // The identity test has a tolerance: a scale off by about 0.0000005 and an offset of 0.0000001
    // still pass, while 1.5 does not.
    env.SetScale(1.0000005f, 1.0f);
    EXPECT_TRUE(env.IsIdentity());
    env.SetOffset(0.0000001f, 0.0f);
    EXPECT_TRUE(env.IsIdentity());
    env.SetScale(1.5f, 1.0f);
    EXPECT_FALSE(env.IsIdentity());
    EXPECT_EQ(env.GetMatrix()[0], 1.5f);
    env.SetOffset(0.25f, 0.5f);
    // Elements 12 and 13 hold the offset and elements 0 and 5 the scale, as in a column-major
    // matrix.
    EXPECT_EQ(env.GetMatrix()[12], 0.25f);
    EXPECT_EQ(env.GetMatrix()[13], 0.5f);

    TexEnvData data;
    env.SetTextureID(42, 0.5f, 0.25f);
    // The -1 and the null sheet mean that no matrix property replaces the environment's matrix.
    // The texture's own UV scale is applied after tiling and offset, so it shrinks the offsets as
    // well: 0.25 x 0.5 is 0.125.
    env.PrepareData(7, -1, nullptr, data);
    EXPECT_EQ(data.textureID, 42);
    EXPECT_EQ(data.propertyID, 7);
    EXPECT_FALSE(data.IsIdentityMatrix());
    EXPECT_FLOAT_EQ(data.matrix[0], 0.75f);  // 1.5 x 0.5
    EXPECT_FLOAT_EQ(data.matrix[12], 0.125f); // first row scaled by 0.5
    EXPECT_FLOAT_EQ(data.matrix[5], 0.25f);
    EXPECT_FLOAT_EQ(data.matrix[13], 0.125f); // second row scaled by 0.25
}

TEST(TexEnvTest, AnUnboundEnvironmentHandsTheDeviceTwoDimensionsAndAnIdentityMatrix)
{
    TexEnv env; // declared "any", nothing bound
    TexEnvData data;
    env.PrepareData(3, -1, nullptr, data);
    EXPECT_EQ(data.GetDimension(), kTexDim2D);
    EXPECT_TRUE(data.IsIdentityMatrix());
    EXPECT_EQ(data.textureID, 0); // no built-in textures made in this test
}

TEST(TexEnvTest, TextureUserListsStayDenseAndForgetDestroyedTextures)
{
    ScopedTexture2D texture(2, 2);
    auto a = std::make_unique<TexEnv>();
    auto b = std::make_unique<TexEnv>();
    auto c = std::make_unique<TexEnv>();
    for (TexEnv* env : {a.get(), b.get(), c.get()})
        env->SetTextureObject(texture.texture, nullptr, -1);
    EXPECT_EQ(texture.texture->GetUserCount(), 3);
    a.reset();
    EXPECT_EQ(texture.texture->GetUserCount(), 2);
    // The first user has just left the list. The bias must still reach both others, which it would
    // not if the removal had dropped one or left a gap.
    texture.texture->SetMipMapBias(-0.5f);
    EXPECT_EQ(b->GetMipBias(), -0.5f);
    EXPECT_EQ(c->GetMipBias(), -0.5f);
    // The texture goes before the environments that use it, so they have to let go of it
    // themselves; otherwise each would keep a dangling pointer.
    texture.Destroy();
    EXPECT_EQ(b->GetTexture(), nullptr);
    EXPECT_FALSE(c->HasTexture());
}
