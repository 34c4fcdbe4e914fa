/*
 * Checks which lights FindActiveLights keeps for a camera, how it sorts and measures them, and
 * which of them CollectLightsForNode then hands to a node. The fixture builds the camera's shadow
 * data and frustum planes once per test; each test makes lights, adjusts the shared input and
 * reads the records in m_Active. Records and node indices refer to that one result, so a change to
 * a light or to the input shows only after FindActiveLights runs again. The last tests check the
 * shadow range, fade and device queries directly, without the fixture.
 */
#include "Runtime/Scene/ActiveLights.h"

#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Scene/FrustumGeometry.h"
#include "Runtime/Scene/Light.h"
#include "Runtime/Scene/ShadowCullData.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using Vorta::GameObject;

namespace
{
// A camera at the origin looking down -z, 90 degrees, near 1, far 100.
class ActiveLightsTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, because the tests create game objects afterwards.
        ObjectTest::SetUp();
        ShadowCameraInfo camera;
        camera.nearClip = 1.0F;
        camera.farClip = 100.0F;
        camera.fieldOfView = 90.0F;
        camera.projection.SetPerspective(90.0F, 1.0F, 1.0F, 100.0F);
        // The camera sits at the origin without rotation, so its view matrix is the identity and
        // the projection alone takes world positions to clip space.
        camera.worldToClip = camera.projection;
        ShadowQualityInfo quality;
        quality.shadowProjection = 0;
        quality.shadowDistance = 50.0F;
        SetupShadowCullData(camera, quality, Vector3f::zero, 0, 0, false, nullptr, m_Shadow);
        ExtractFrustumPlanes(camera.worldToClip, m_Planes);
        // The planes are a fixture member, so they outlive each FindActiveLights call made with
        // this input.
        m_Input.cullingPlanes = m_Planes;
        m_Input.cullingPlaneCount = 6;
    }

    Light* MakeLight(int type, const Vector3f& position, float intensity = 1.0F)
    {
        // The running count gives each light object its own name: Light0, Light1 and so on.
        GameObject* gameObject = MakeGameObject(("Light" + std::to_string(m_Count++)).c_str());
        gameObject->GetTransform()->SetPosition(position);
        auto* light = static_cast<Light*>(AddComponentByClassName(*gameObject, "Light", nullptr));
        light->SetType(type);
        light->SetIntensity(intensity);
        return light;
    }

    const ActiveLight* Find(const Light* light) const
    {
        // Matches by address and returns null for a light without a record, which is how the tests
        // state that it was culled. The pointer leads into m_Active.lights, so it must not be kept
        // across another FindActiveLights call.
        for (size_t i = 0; i < m_Active.lights.size(); ++i)
            if (m_Active.lights[i].light == light)
                return &m_Active.lights[i];
        return nullptr;
    }

    ShadowCullData m_Shadow;
    Plane m_Planes[6];
    ActiveLightCullInput m_Input;
    ActiveLights m_Active;
    int m_Count = 0;
};

TEST_F(ActiveLightsTest, DimMaskedAndBakedOnlyLightsNeverBecomeActive)
{
    Light* dim = MakeLight(kPointLight, Vector3f(0, 0, -10), 0.005F);
    Light* masked = MakeLight(kPointLight, Vector3f(0, 0, -10));
    masked->SetCullingMask(1u << 3);
    // The light reaches only layer 3 and the camera sees every layer but 3, so the two masks share
    // no bit.
    m_Input.cameraCullingMask = ~(1u << 3);
    Light* baked = MakeLight(kPointLight, Vector3f(0, 0, -10));
    baked->SetActuallyLightmapped(true);
    // The light counts as baked only through both settings together: it has actually been
    // lightmapped, and its mode is 2.
    baked->SetLightmappingMode(2);
    Light* area = MakeLight(kAreaLight, Vector3f(0, 0, -10));
    Light* seen = MakeLight(kPointLight, Vector3f(0, 0, -10));
    FindActiveLights(m_Input, m_Shadow, m_Active);
    EXPECT_EQ(Find(dim), nullptr);
    EXPECT_EQ(Find(masked), nullptr);
    EXPECT_EQ(Find(baked), nullptr);
    EXPECT_EQ(Find(area), nullptr);
    // The assertion stops the test on null, because the next line dereferences the result.
    ASSERT_NE(Find(seen), nullptr);
    EXPECT_TRUE(Find(seen)->onScreen);
    // A count of 1 also shows that none of the rejected point lights was counted.
    EXPECT_EQ(m_Active.counts[ActiveLights::kOnScreenPoint], 1);
}

TEST_F(ActiveLightsTest, MainDirectionalLightIsTheBrightestWithShadowsCountingSixteenTimes)
{
    struct Case
    {
        const char* what;
        float first, second;
        int secondShadows;
        int firstRenderMode;
        int expectedMain; // 0 first, 1 second
    };
    // In the second row the shadow weight decides: 0.25 x 16 = 4 beats 1. In the third the first
    // light is twice as bright, yet its render mode rules it out.
    const Case cases[] = {
        {"equal brightness: the first registered wins", 1.0F, 1.0F, 0, 0, 0},
        {"a shadowing light of a quarter brightness still wins", 1.0F, 0.25F, 1, 0, 1},
        {"an unimportant light is never main", 2.0F, 1.0F, 0, kLightRenderModeNotImportant, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Light* first = MakeLight(kDirectionalLight, Vector3f::zero, c.first);
        first->SetRenderMode(c.firstRenderMode);
        Light* second = MakeLight(kDirectionalLight, Vector3f::zero, c.second);
        second->SetShadows(c.secondShadows);
        FindActiveLights(m_Input, m_Shadow, m_Active);
        ASSERT_TRUE(m_Active.hasMainLight);
        EXPECT_EQ(m_Active.counts[ActiveLights::kDirectional], 2) << "both get a directional record";
        // The main light's record stands at index 0, ahead of the other directional light,
        // whichever was created first.
        EXPECT_EQ(m_Active.lights[0].light, c.expectedMain == 0 ? first : second);
        // A directional light reaches the whole view, so its rectangle has the full width of 1.
        EXPECT_EQ(m_Active.lights[0].screenRect[2], 1.0F);
        // Both lights go before the next row; left alive, they would join its search and break the
        // count of 2.
        DestroyObjectImmediateChecked(first->GetGameObject(), false);
        DestroyObjectImmediateChecked(second->GetGameObject(), false);
    }
}

TEST_F(ActiveLightsTest, LightsJustOutsideTheFrustumFadeWithoutAScreenRectangle)
{
    // The right plane of a 90-degree frustum at depth 10 is x = 10; the light lies 1.5 radii outside.
    Light* fading = MakeLight(kPointLight, Vector3f(0, 0, -10));
    fading->SetRange(2.0F);
    const float outside = 3.0F; // distance from the right plane
    // The plane leans at 45 degrees, so a step along x moves only 1 / sqrt(2) of its length away
    // from the plane. A distance of 3 therefore needs a step of 3 x 1.414 = 4.243, which puts the
    // light at x = 14.243.
    fading->GetGameObject()->GetTransform()->SetPosition(Vector3f(10.0F + outside * 1.41421356F, 0, -10));
    // This one lies 30 / 1.414, about 21.2, from the right plane, far more than two radii of 2.
    Light* gone = MakeLight(kPointLight, Vector3f(40, 0, -10));
    gone->SetRange(2.0F);
    Light* spot = MakeLight(kSpotLight, Vector3f(0, 0, -20));
    FindActiveLights(m_Input, m_Shadow, m_Active);
    EXPECT_EQ(Find(gone), nullptr) << "two radii or more outside";
    const ActiveLight* record = Find(fading);
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->onScreen);
    EXPECT_TRUE(record->offScreen);
    // The fade falls from 1 at one radius outside to 0 at two: 1 - (3 - 2) / 2 = 0.5.
    EXPECT_NEAR(record->fade, 1.0F - (outside - 2.0F) / 2.0F, 1e-3F);
    EXPECT_EQ(record->screenRect[2], 0.0F);
    EXPECT_EQ(m_Active.counts[ActiveLights::kOffScreenPoint], 1);
    ASSERT_NE(Find(spot), nullptr);
    EXPECT_EQ(m_Active.counts[ActiveLights::kOnScreenSpot], 1);
    // The spot light was created last, so its place at index 0 comes from sorting by kind and not
    // from creation order.
    EXPECT_EQ(&m_Active.lights[0], Find(spot)) << "spot records come before point records";
}

TEST_F(ActiveLightsTest, ScreenRectangleOfAPointLightCoversItsCube)
{
    Light* light = MakeLight(kPointLight, Vector3f(0, 0, -10));
    light->SetRange(1.0F);
    FindActiveLights(m_Input, m_Shadow, m_Active);
    const ActiveLight* record = Find(light);
    ASSERT_NE(record, nullptr);
    // The cube's near face at depth 9 spans +-1, which projects to +-1/9 of the half screen.
    EXPECT_NEAR(record->screenRect[0], 0.5F - 0.5F / 9.0F, 1e-4F);
    EXPECT_NEAR(record->screenRect[2], 1.0F / 9.0F, 1e-4F);
    EXPECT_TRUE(record->shadowsInView);
    // The cube spans depths 9 to 11, well behind the near plane at 1 and inside the shadow
    // distance of 50.
    EXPECT_FALSE(record->crossesNearPlane);
}

TEST_F(ActiveLightsTest, NodesCollectTheLightsThatTouchThem)
{
    Light* sun = MakeLight(kDirectionalLight, Vector3f::zero);
    Light* near = MakeLight(kPointLight, Vector3f(0, 0, -10));
    near->SetRange(2.0F);
    Light* far = MakeLight(kPointLight, Vector3f(5, 0, -10));
    // At x = 5 with range 1 the light reaches no nearer than x = 4, while the node's box ends at
    // 0.5. It is active for the camera but does not touch the node.
    far->SetRange(1.0F);
    Light* otherLayer = MakeLight(kPointLight, Vector3f(0, 0, -10));
    // Placed where the near light is, but limited to layer 7; it must be missing from the node's
    // two lights.
    otherLayer->SetCullingMask(1u << 7);
    FindActiveLights(m_Input, m_Shadow, m_Active);

    LightCollectionNode node;
    node.worldBounds = AABB(Vector3f(0, 0, -11), Vector3f(0.5F, 0.5F, 0.5F));
    node.localBounds = AABB(Vector3f::zero, Vector3f(0.5F, 0.5F, 0.5F));
    // The translation agrees with the two boxes: the local box centred on zero, moved by it, is
    // the world box.
    node.localToWorld.SetTranslate(Vector3f(0, 0, -11));
    dynamic_array<int> indices;
    EXPECT_EQ(CollectLightsForNode(m_Active, node, false, indices), 2);
    ASSERT_EQ(indices.size(), 2u);
    // Indices follow the order of the active records, so the directional light comes before the
    // point light.
    EXPECT_EQ(m_Active.lights[indices[0]].light, sun);
    EXPECT_EQ(m_Active.lights[indices[1]].light, near);
    (void)far;

    // A lightmapped node drops baked-and-real-time lights unless the lightmaps are dual.
    sun->SetActuallyLightmapped(true);
    // The collection reads m_Active and not the scene, so the records are built again after the
    // light's flag has changed.
    FindActiveLights(m_Input, m_Shadow, m_Active);
    node.lightmapped = true;
    indices.clear();
    EXPECT_EQ(CollectLightsForNode(m_Active, node, false, indices), 1);
    indices.clear();
    EXPECT_EQ(CollectLightsForNode(m_Active, node, true, indices), 2);
}

// Occlusion answers from a table: boxes whose centre x is listed are occluded; spheres whose
// centre x is listed are dropped by the light-visibility filter.
class TableLightOcclusion : public ActiveLightOcclusion
{
public:
    std::vector<float> occludedBoxes;
    std::vector<float> hiddenSpheres;
    bool IsBoxVisible(const AABB& box) override
    {
        // The comparison is exact. It works because the tests place lights at whole x values and a
        // light's box is centred on its position.
        return std::find(occludedBoxes.begin(), occludedBoxes.end(), box.m_Center.x) == occludedBoxes.end();
    }
    void FilterVisibleLights(const Sphere* spheres, int count, bool* visible) override
    {
        // Entries are only ever cleared, never set, so the caller has to fill the array with its
        // starting answers first.
        for (int i = 0; i < count; ++i)
            if (std::find(hiddenSpheres.begin(), hiddenSpheres.end(), spheres[i].m_Center.x) != hiddenSpheres.end())
                visible[i] = false;
    }
};

TEST_F(ActiveLightsTest, OcclusionDropsOccludedAndHiddenLightVolumes)
{
    Light* occluded = MakeLight(kPointLight, Vector3f(-1, 0, -10));
    Light* hidden = MakeLight(kPointLight, Vector3f(1, 0, -10));
    Light* seen = MakeLight(kPointLight, Vector3f(0, 0, -10));
    Light* sun = MakeLight(kDirectionalLight, Vector3f::zero);
    TableLightOcclusion occlusion;
    // The two lists name different lights, so each rejection shows one path alone: -1 fails the
    // box query, and 1 passes it but fails the sphere filter.
    occlusion.occludedBoxes = {-1.0F};
    occlusion.hiddenSpheres = {1.0F};
    m_Input.occlusion = &occlusion;
    FindActiveLights(m_Input, m_Shadow, m_Active);
    EXPECT_EQ(Find(occluded), nullptr);
    EXPECT_EQ(Find(hidden), nullptr);
    EXPECT_NE(Find(seen), nullptr);
    EXPECT_NE(Find(sun), nullptr) << "directional lights are never occluded";
    // Without occlusion the same two lights come back, which shows that the frustum had not
    // rejected them.
    m_Input.occlusion = nullptr;
    FindActiveLights(m_Input, m_Shadow, m_Active);
    EXPECT_NE(Find(occluded), nullptr);
    EXPECT_NE(Find(hidden), nullptr);
}

TEST(ShadowCullDataTest, SphereOffsetAndFadeFollowTheFieldOfViewAndDistance)
{
    // The checked values fit a straight line from 0.4 at 0 degrees to 0 at 180, held at 0 beyond
    // that.
    EXPECT_EQ(ComputeShadowSphereOffset(180.0F), 0.0F);
    EXPECT_EQ(ComputeShadowSphereOffset(200.0F), 0.0F);
    EXPECT_NEAR(ComputeShadowSphereOffset(0.0F), 0.4F, 1e-6F);
    EXPECT_NEAR(ComputeShadowSphereOffset(90.0F), 0.2F, 1e-6F);

    ShadowCameraInfo camera;
    camera.farClip = 100.0F;
    ShadowQualityInfo quality;
    quality.shadowProjection = 0;
    quality.shadowDistance = 0.0F;
    Vector4f fade;
    Vector4f center;
    // The strength of 0.25 gives fade.x = 1 - 0.25 = 0.75. A shadow distance of 0 makes the scale
    // infinite, while z = 0 and w = 1 leave a constant fade that does not depend on distance.
    CalculateLightShadowFade(camera, quality, 0.25F, fade, center);
    EXPECT_EQ(fade.x, 0.75F);
    EXPECT_TRUE(std::isinf(fade.y));
    EXPECT_EQ(fade.z, 0.0F);
    EXPECT_EQ(fade.w, 1.0F);
    EXPECT_EQ(center.w, 0.0F);

    quality.shadowDistance = 50.0F;
    CalculateLightShadowFade(camera, quality, 1.0F, fade, center);
    // r = 50, s = 40, k = 0.1.
    EXPECT_NEAR(fade.y, 2.0F, 1e-6F);
    // With z = 0.1 and w = -4 the fade at distance d is 0.1 d - 4: it is 0 at 40 and reaches 1 at
    // 50, the shadow distance.
    EXPECT_NEAR(fade.z, 0.1F, 1e-6F);
    EXPECT_NEAR(fade.w, -4.0F, 1e-5F);

    quality.shadowProjection = 1;
    camera.fieldOfView = 90.0F;
    CalculateLightShadowFade(camera, quality, 1.0F, fade, center);
    // Here w tells the two projections apart: 1 for the sphere form with its centre moved ahead of
    // the camera, 0 in the earlier check with projection 0.
    EXPECT_EQ(center.w, 1.0F);
    EXPECT_NEAR(center.z, -10.0F, 1e-4F) << "forward by 0.2 x 50";
}

TEST(ShadowCullDataTest, CloseFitRangeUsesTheFarPlaneAtTheShadowDistance)
{
    ShadowCameraInfo camera;
    camera.nearClip = 1.0F;
    camera.farClip = 100.0F;
    camera.projection.SetPerspective(60.0F, 1.0F, 1.0F, 100.0F);
    camera.worldToClip = camera.projection;
    ShadowQualityInfo quality;
    quality.shadowProjection = 0;
    quality.shadowDistance = 20.0F;
    ShadowCullData data;
    SetupShadowCullData(camera, quality, Vector3f::zero, 0, 0, false, nullptr, data);
    EXPECT_FALSE(data.useSphere);
    EXPECT_NEAR(data.viewDirection.z, -1.0F, 1e-6F);
    EXPECT_EQ(data.shadowDistance, 20.0F);
    // The box spans depths 18.5 to 19.5, inside the shadow distance of 20. The next one spans 24.5
    // to 25.5 and lies wholly beyond it.
    EXPECT_TRUE(IsInShadowRange(data, AABB(Vector3f(0, 0, -19), Vector3f(0.5F, 0.5F, 0.5F))));
    EXPECT_FALSE(IsInShadowRange(data, AABB(Vector3f(0, 0, -25), Vector3f(0.5F, 0.5F, 0.5F))));
    // This plane passes through depth 100, the camera's far clip, so it is not what rejects the
    // box at depth 25.
    EXPECT_NEAR(data.rangePlanes[5].GetDistanceToPoint(Vector3f(0, 0, -100)), 0.0F, 1e-3F);

    // An oblique projection gets its culling matrix rebuilt from the camera's own projection.
    camera.worldToClip.Get(2, 0) = 0.5F;
    SetupShadowCullData(camera, quality, Vector3f::zero, 0, 0, false, nullptr, data);
    EXPECT_EQ(data.cullWorldToClip.Get(2, 0), camera.projection.Get(2, 0));
    EXPECT_EQ(data.cameraWorldToClip.Get(2, 0), 0.5F);
}

TEST(ShadowCullDataTest, AvailabilityTests)
{
    ShadowDeviceInfo device;
    ShadowQualityInfo quality;
    quality.shadows = 2;
    EXPECT_FALSE(AreSoftShadowsEnabled(device, quality)) << "restricted on this device";
    // Lifting the restriction enables soft shadows for this quality level, but the device as a
    // whole still does not support shadows, as the check after next shows.
    device.softShadowsRestricted = false;
    EXPECT_TRUE(AreSoftShadowsEnabled(device, quality));
    EXPECT_FALSE(AreShadowsSupported(device));
    device = ShadowDeviceInfo{false, true, true, 20, true, true};
    EXPECT_TRUE(AreShadowsSupported(device));
}
} // namespace
