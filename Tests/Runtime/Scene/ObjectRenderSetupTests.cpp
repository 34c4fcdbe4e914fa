/*
 * Tests the set-up made for one object before it is drawn: lightmap keywords and built-in values,
 * the options a pass requires, and the world matrix. The fixture installs a null device and a
 * two-entry lightmap list, and passes the settings object straight to the code under test. Results
 * are read back from the global keyword mask, the built-in shader values and the device. The mask
 * and the device pointer are global, so the fixture resets both around each test.
 */
#include "Runtime/Scene/ObjectRenderSetup.h"

#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/GraphicsDevice/NullGfxDevice.h"
#include "Runtime/Scene/BuiltinShaderValues.h"
#include "Runtime/Shading/ShaderKeywords.h"
#include "Runtime/Textures/LightmapSettings.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class ObjectRenderSetupTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        m_Device = std::make_unique<NullGfxDevice>(4, 4);
        SetGfxDevice(m_Device.get());
        m_Settings = CreateObjectFromCode<LightmapSettings>();
        // A 2-D texture by class ID: this file sees the device's headers, not the texture's.
        m_Texture = Object::CreateByClassID(28, 0, kMemTexture, kCreateObjectDefault);
        std::vector<LightmapData> entries(2);
        // Entry 0 stays without a texture, so the list offers a usable index (1) and one that is
        // in range but has nothing to bind (0).
        entries[1].m_Lightmap = PPtr<Texture2D>(m_Texture->GetInstanceID());
        m_Settings->SetLightmaps(entries);
        g_ShaderKeywords.SetMask(0);
    }
    void TearDown() override
    {
        g_ShaderKeywords.SetMask(0);
        DestroyObjectImmediateChecked(m_Settings, false);
        DestroyObjectImmediateChecked(m_Texture, false);
        // The global pointer is cleared while the device still exists; m_Device is freed with the
        // fixture, after TearDown.
        SetGfxDevice(nullptr);
        ObjectTest::TearDown();
    }
    static bool On(const char* keyword) { return g_ShaderKeywords.IsEnabled(GetShaderKeywordIndex(keyword)); }

    std::unique_ptr<NullGfxDevice> m_Device;
    LightmapSettings* m_Settings = nullptr;
    Object* m_Texture = nullptr;
};

TEST_F(ObjectRenderSetupTest, LightmapKeywordsFollowTheObjectsLightmapAndTheMode)
{
    const float st[4] = {0.5F, 0.25F, 0.1F, 0.2F};
    struct Case
    {
        int index;
        int mode;
        bool bound;
        bool directional;
    };
    const Case cases[] = {
        {1, kDualLightmapsMode, true, false},
        {1, kDirectionalLightmapsMode, true, true},
        {0, kDualLightmapsMode, false, false}, // an entry without its first texture
        {5, kDualLightmapsMode, false, false}, // beyond the list
        {-1, kDualLightmapsMode, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        m_Settings->SetLightmapsMode(c.mode);
        // No component of st is 9, so a 9 read back shows the call left the vector alone. Writing
        // it for each case keeps an earlier bound case from leaking in.
        SetBuiltinVector("vorta_LightmapST", Vector4f(9, 9, 9, 9));
        EXPECT_EQ(SetupObjectLightmaps(m_Settings, c.index, st, true), c.bound);
        EXPECT_EQ(On("LIGHTMAP_ON"), c.bound);
        EXPECT_EQ(On("LIGHTMAP_OFF"), !c.bound);
        EXPECT_EQ(On("DIRLIGHTMAP_ON"), c.directional);
        EXPECT_EQ(On("DIRLIGHTMAP_OFF"), !c.directional);
        const Vector4f value = GetBuiltinVector("vorta_LightmapST");
        EXPECT_EQ(value.x, c.bound ? 0.5F : 9.0F) << "unchanged without a lightmap";
        if (c.bound)
        {
            const Matrix4x4f matrix = GetBuiltinMatrix("vorta_LightmapMatrix");
            // The matrix carries st as scale and offset: st[0] = 0.5 is on the diagonal, st[3] =
            // 0.2 is the y offset in the last column.
            EXPECT_EQ(matrix.Get(0, 0), 0.5F);
            EXPECT_EQ(matrix.Get(1, 3), 0.2F);
        }
    }
}

TEST_F(ObjectRenderSetupTest, PassesNeedingSoftVegetationWaitForTheQualityLevel)
{
    EXPECT_FALSE(IsSoftVegetationEnabled()) << "no quality settings";
    EXPECT_TRUE(IsPassEnabledByRequiredOptions(0));
    EXPECT_FALSE(IsPassEnabledByRequiredOptions(1));
    EXPECT_TRUE(IsPassEnabledByRequiredOptions(1u << 16)) << "bits 16 and up are ignored";
    EXPECT_FALSE(IsPassEnabledByRequiredOptions(2)) << "an option no level offers";
}

TEST_F(ObjectRenderSetupTest, ObjectTransformReachesTheDevice)
{
    Matrix4x4f world;
    world.SetTranslate(Vector3f(1, 2, 3));
    ApplyObjectTransform(world, 0);
    EXPECT_EQ(m_Device->GetWorldMatrix()[12], 1.0F);
    EXPECT_EQ(m_Device->GetWorldMatrix()[14], 3.0F);
}
} // namespace
