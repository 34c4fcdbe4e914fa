// Lens flares: atlas cells of every layout, the sprites each element adds in camera space, the
// flare manager's handles, cameras and fades (viewport test, far distance, own layer, occlusion
// through the physics ray), lens flare components and lights as sources, and flares drawn on the
// real device, read back against the atlas texels the documented quads sample.
#include "Runtime/Scene/Flare.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/FlareManager.h"
#include "Runtime/Scene/LensFlare.h"
#include "Runtime/Scene/Light.h"
#include "Runtime/Scene/RenderLoop.h"
#include "Runtime/Scene/Renderer.h"
#include "Runtime/Shading/ScriptMapper.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/GraphicsDevice/GLES20DeviceTest.h"
#include "Tests/Runtime/Loading/ManagerTestSupport.h"
#include "Tests/Support/ProjectFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using Vorta::GameObject;

namespace
{
// Each row is worked out by hand from an atlas with v running down from 0. In layout 0, image 0
// fills the upper half, and image i > 0 takes column (i - 1) % 2 and row (i - 1) / 2 of a 2 x 2
// grid in the lower half. Image 4 is therefore column 1, row 1: u 0.5 to 1 and v 0.75 to 1, each
// shrunk by the inset.
TEST(FlareAtlasTest, CellsFollowTheLayoutTable)
{
    // The two insets differ so that a cell with u and v mixed up fails the comparison.
    const float hx = 0.01F, hy = 0.02F;
    struct Case
    {
        int layout;
        uint32_t image;
        FlareAtlasCell cell;
    };
    // Layouts 2 to 5 are plain grids of 1, 2, 3 and 4 cells a side, numbered row by row. Image 6
    // of layout 5 is column 6 % 4 = 2, row 6 / 4 = 1, which gives u 0.5 to 0.75 and v 0.25 to 0.5.
    // In layout 1 the small images begin at 3, so image 10 is the eighth: column 1, row 3 of cells
    // 0.25 wide and 0.125 high.
    const Case cases[] = {
        {0, 0, {hx, 1 - hx, hy, 0.5F - hy}},
        {0, 1, {hx, 0.5F - hx, 0.5F + hy, 0.75F - hy}},
        {0, 4, {0.5F + hx, 1 - hx, 0.75F + hy, 1 - hy}},
        {-3, 4, {0.5F + hx, 1 - hx, 0.75F + hy, 1 - hy}}, // a negative layout reads as layout 0
        // Layout 1's large and medium images start at u = 0 and at v = 0, 0.5, 0.75 without inset.
        {1, 0, {0, 1 - hx, 0, 0.5F - hy}},
        {1, 1, {0, 0.5F - hx, 0.5F, 0.75F - hy}},
        {1, 2, {0, 0.5F - hx, 0.75F, 1 - hy}},
        {1, 3, {0.5F + hx, 0.75F - hx, 0.5F + hy, 0.625F - hy}},
        {1, 10, {0.75F + hx, 1 - hx, 0.875F + hy, 1 - hy}},
        {2, 0, {hx, 1 - hx, hy, 1 - hy}},
        {3, 3, {0.5F + hx, 1 - hx, 0.5F + hy, 1 - hy}},
        {4, 5, {2.0F / 3 + hx, 1 - hx, 1.0F / 3 + hy, 2.0F / 3 - hy}},
        {5, 6, {0.5F + hx, 0.75F - hx, 0.25F + hy, 0.5F - hy}},
    };
    for (const Case& c : cases)
    {
        const FlareAtlasCell got = GetFlareAtlasCell(c.layout, c.image, hx, hy);
        EXPECT_FLOAT_EQ(got.ua, c.cell.ua) << "layout " << c.layout << " image " << c.image;
        EXPECT_FLOAT_EQ(got.ub, c.cell.ub) << "layout " << c.layout << " image " << c.image;
        EXPECT_FLOAT_EQ(got.va, c.cell.va) << "layout " << c.layout << " image " << c.image;
        EXPECT_FLOAT_EQ(got.vb, c.cell.vb) << "layout " << c.layout << " image " << c.image;
    }
}

// Base for the tests that need objects but no drawing. It empties the time manager slot, so a
// visibility update has no frame time unless a test installs a clock, and it uses a square window
// so that horizontal and vertical view limits are equal. Services of the whole program are
// remembered and put back.
class FlareObjectTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        previousRaycast = GetIRaycast();
        previousTime = ManagerTable::GetManager(kTimeManagerSlot);
        ManagerTable::SetManager(kTimeManagerSlot, nullptr);
        GetCameraManager().SetWindowRect(Rectf{0, 0, 100, 100});
    }
    void TearDown() override
    {
        // The objects go first, while the flare manager still exists, because lens flares and
        // lights give their handles back to it when they are destroyed or disabled.
        ObjectTest::TearDown();
        SetIRaycast(previousRaycast);
        ManagerTable::SetManager(kTimeManagerSlot, previousTime);
        FlareManager::Destroy();
    }

    // Reset comes before the setters because it fills in the default single element and layout 0.
    // AwakeAfterLoad comes last, when the flare has its final contents.
    Flare* MakeFlare(const std::vector<FlareElement>& elements, int layout = 0)
    {
        Flare* flare = CreateObjectFromCode<Flare>();
        flare->Reset();
        flare->SetElements(elements);
        flare->SetTextureLayout(layout);
        flare->AwakeAfterLoad(kAwakeCreatedAtRuntime);
        return flare;
    }

    // A perspective camera at the origin looking along +z.
    Camera* MakeCamera(const char* name = "Camera")
    {
        GameObject* gameObject = MakeGameObject(name);
        auto* camera = static_cast<Camera*>(AddComponentByClassName(*gameObject, "Camera", nullptr));
        // The far distance tests rely on this value: a source at z = 99 is within it and one at z
        // = 101 is not.
        camera->SetFar(100.0F);
        return camera;
    }

    IRaycast* previousRaycast = nullptr;
    Object* previousTime = nullptr;
};

TEST_F(FlareObjectTest, ANewFlareHasOneZoomedFadingElementAndFogOn)
{
    Flare* flare = CreateObjectFromCode<Flare>();
    flare->Reset();
    ASSERT_EQ(flare->GetElements().size(), 1U);
    const FlareElement& e = flare->GetElements()[0];
    EXPECT_EQ(e.m_ImageIndex, 0U);
    EXPECT_EQ(e.m_Position, 0.0F);
    EXPECT_EQ(e.m_Size, 0.5F);
    EXPECT_EQ(e.m_Color.r, 1.0F);
    EXPECT_EQ(e.m_Color.a, 0.0F);
    EXPECT_TRUE(e.m_UseLightColor);
    EXPECT_FALSE(e.m_Rotate);
    EXPECT_TRUE(e.m_Zoom);
    EXPECT_TRUE(e.m_Fade);
    EXPECT_EQ(flare->GetTextureLayout(), 0);
    EXPECT_TRUE(flare->GetUseFog());
    // Values that cannot be a result, so the zeros below prove that GetHalfTexel writes both
    // outputs even without a texture.
    float hx = -5, hy = -5;
    flare->GetHalfTexel(hx, hy);
    EXPECT_EQ(hx, 0.0F) << "no atlas: no inset";
    EXPECT_EQ(hy, 0.0F);
}

// The three elements lie at 0, 1 and 2 on the line from the source through the view's centre. An
// element's middle is the source's x and y times (1 - position), so for (3, 4) they sit at (3, 4),
// (0, 0) and (-3, -4). Each one also takes a different mix of zoom, rotation, fade and colour
// source.
TEST_F(FlareObjectTest, ElementsSitOnTheLineThroughTheCentreWithTheirSizeCellAndColour)
{
    FlareElement atSource;
    atSource.m_Size = 2.0F;
    atSource.m_UseLightColor = false;
    atSource.m_Color = ColorRGBAf(1.0F, 0.5F, 0.25F, 1.0F);
    FlareElement atCentre;
    atCentre.m_Position = 1.0F;
    atCentre.m_Size = 1.0F;
    atCentre.m_Zoom = false;
    atCentre.m_Rotate = true;
    atCentre.m_Color = ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F);
    atCentre.m_ImageIndex = 1;
    FlareElement mirrored = atCentre;
    mirrored.m_Position = 2.0F;
    mirrored.m_Rotate = false;
    mirrored.m_Fade = false;
    Flare* flare = MakeFlare({atSource, atCentre, mirrored});

    // Camera space looks along -z, so a source in front has a negative z. That makes the half size
    // h negative too, which is why the first corner, middle minus h, is the one with the larger x
    // and y. The 3-4-5 triangle gives the exact direction (0.6, 0.8).
    const Vector3f p(3.0F, 4.0F, -10.0F);
    const float b = 0.5F;
    const ColorRGBAf entry(0.2F, 0.4F, 0.6F, 0.8F);
    FlareVertex v[12];
    // Four vertices for each of the three elements. Zero insets keep the expected texture
    // coordinates at the bare cell borders.
    ASSERT_EQ(WriteFlareVertices(*flare, p, b, entry, 0.0F, 0.0F, v), 12);
    for (const FlareVertex& vertex : v)
        EXPECT_EQ(vertex.position.z, -10.0F) << "every vertex at the source's depth";

    // At the source, zoomed: h = 2 x -10 x 0.5 x 0.01 = -0.1; image 0 of layout 0, v flipped.
    const float quad[4][4] = {{3.1F, 4.1F, 1, 1}, {2.9F, 4.1F, 0, 1}, {2.9F, 3.9F, 0, 0.5F}, {3.1F, 3.9F, 1, 0.5F}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(v[i].position.x, quad[i][0], 1e-5F) << "vertex " << i;
        EXPECT_NEAR(v[i].position.y, quad[i][1], 1e-5F) << "vertex " << i;
        EXPECT_FLOAT_EQ(v[i].u, quad[i][2]) << "vertex " << i;
        EXPECT_FLOAT_EQ(v[i].v, quad[i][3]) << "vertex " << i;
        EXPECT_EQ(v[i].color, ColorRGBA32(UnitFloatToByte(0.5F), UnitFloatToByte(0.25F), UnitFloatToByte(0.125F),
                                          UnitFloatToByte(0.5F)))
            << "own colour times the brightness";
    }
    // At the centre, rotated towards the source's direction (0.6, 0.8), not zoomed: h = -0.1.
    const float dx = 0.6F * 1.4F * -0.1F, dy = 0.8F * 1.4F * -0.1F;
    // A rotated quad puts its first corner along the direction to the source, 1.4 x 0.1 = 0.14
    // from the middle: (0.084, 0.112). The next corner is that one turned by 90 degrees, (-0.112,
    // 0.084), and the third lies opposite the first. An upright corner would be about 0.141 away.
    EXPECT_NEAR(v[4].position.x, -dx, 1e-5F);
    EXPECT_NEAR(v[4].position.y, -dy, 1e-5F);
    EXPECT_NEAR(v[5].position.x, dy, 1e-5F);
    EXPECT_NEAR(v[5].position.y, -dx, 1e-5F);
    EXPECT_NEAR(v[6].position.x, dx, 1e-5F);
    EXPECT_NEAR(v[6].position.y, dy, 1e-5F);
    EXPECT_EQ(v[4].color, ColorRGBA32(UnitFloatToByte(0.1F), UnitFloatToByte(0.2F), UnitFloatToByte(0.3F),
                                      UnitFloatToByte(0.4F)))
        << "the light's colour, faded by the brightness";
    EXPECT_FLOAT_EQ(v[4].u, 0.5F) << "image 1: the first small cell";
    // Image 1 covers v 0.5 to 0.75 in the atlas. Flipped, the first corner gets 1 - 0.5 = 0.5 and
    // the opposite one 1 - 0.75 = 0.25.
    EXPECT_FLOAT_EQ(v[4].v, 0.5F);
    EXPECT_FLOAT_EQ(v[6].v, 0.25F);
    // At 2 the element mirrors the source; without fade the brightness leaves its colour alone.
    EXPECT_NEAR(v[8].position.x, -3.0F + 0.1F, 1e-5F);
    EXPECT_NEAR(v[8].position.y, -4.0F + 0.1F, 1e-5F);
    EXPECT_EQ(v[8].color, ColorRGBA32(UnitFloatToByte(0.2F), UnitFloatToByte(0.4F), UnitFloatToByte(0.6F),
                                      UnitFloatToByte(0.8F)));

    // On the axis the direction is (1, 0).
    ASSERT_EQ(WriteFlareVertices(*flare, Vector3f(0, 0, -5), 1.0F, entry, 0, 0, v), 12);
    EXPECT_NEAR(v[4].position.x, 1.4F * 0.05F, 1e-6F);
    EXPECT_NEAR(v[4].position.y, 0.0F, 1e-6F);
}

// A handle is an index into the manager's entries, and each camera's visibility list has one value
// for every entry. Removing a flare marks its entry as unused without shortening the list, so the
// handles of other flares stay valid.
TEST_F(FlareObjectTest, RemovedHandlesAreTakenAgainAndEveryCameraGetsASlot)
{
    FlareManager& manager = FlareManager::Get();
    Camera* camera = MakeCamera();
    manager.AddCamera(*camera);
    EXPECT_EQ(manager.AddFlare(), 0);
    EXPECT_EQ(manager.AddFlare(), 1);
    ASSERT_EQ(manager.GetVisibility(*camera)->size(), 2U);
    // Every field gets a value unlike its default, so that the checks after the handle is taken
    // again show a full reset and not leftovers.
    manager.UpdateFlare(0, 7, Vector3f(1, 2, 3), true, 0.5F, ColorRGBAf(1, 1, 1, 1), 9.0F, 4, 8);
    manager.RemoveFlare(0);
    EXPECT_FALSE(manager.GetEntries()[0].used);
    EXPECT_EQ(manager.AddFlare(), 0) << "the free entry is reused";
    const FlareEntry& fresh = manager.GetEntries()[0];
    EXPECT_TRUE(fresh.used);
    EXPECT_EQ(fresh.flare, 0);
    EXPECT_EQ(fresh.position, Vector3f(0, 0, 0));
    EXPECT_EQ(fresh.layerBit, ~0U);
    EXPECT_EQ(fresh.ignoreMask, ~0U);
    EXPECT_EQ(fresh.brightness, 0.0F);
    EXPECT_EQ(fresh.fadeSpeed, 3.0F);
    EXPECT_FALSE(fresh.directional);
    EXPECT_EQ(manager.AddFlare(), 2);
    EXPECT_EQ(manager.GetVisibility(*camera)->size(), 3U);
    // Handle 9 lies past the three entries and -1 is what an unregistered source holds. Both calls
    // have to return without touching or growing the list.
    manager.UpdateFlare(9, 7, Vector3f(1, 2, 3), true, 0.5F, ColorRGBAf(), 9.0F, 4, 8);
    manager.RemoveFlare(-1);
    EXPECT_EQ(manager.GetEntries().size(), 3U) << "handles no entry has change nothing";
    manager.RemoveCamera(*camera);
    EXPECT_EQ(manager.GetVisibility(*camera), nullptr);
}

// A physics ray service that answers from a flag and keeps the last ray.
class RecordingRaycast : public IRaycast
{
public:
    // The batch form reports no hits and is not counted, so `calls` counts single rays alone.
    size_t BatchIntersect(const BatchedSegment*, size_t, SegmentHitRecord*, uint32_t, bool) override { return 0; }
    // The hit record is left unfilled, so a caller tested with this class can rely on the returned
    // flag but not on any hit details.
    bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RayHitRecord&) override
    {
        ++calls;
        lastRay = ray;
        lastDistance = maxDistance;
        lastMask = layerMask;
        return hits;
    }
    bool hits = false;
    int calls = 0;
    Ray lastRay;
    float lastDistance = 0.0F;
    uint32_t lastMask = 0;
};

// One camera and one flare whose visibility is stepped frame by frame. Placing the source again
// changes its entry but keeps the visibility reached so far, so the expected values in these tests
// depend on the order of the steps before them.
class FlareFadeTest : public FlareObjectTest
{
protected:
    void SetUp() override
    {
        FlareObjectTest::SetUp();
        camera = MakeCamera();
        FlareManager::Get().AddCamera(*camera);
        handle = FlareManager::Get().AddFlare();
    }

    // The ignore mask 6 covers layer bits 1 and 2. The default layer bit 1 is bit 0 and so is not
    // ignored, while 1 << 2 = 4 is.
    void Place(const Vector3f& position, bool directional = false, uint32_t layerBit = 1, float fadeSpeed = 3.0F)
    {
        FlareManager::Get().UpdateFlare(handle, 0, position, directional, 1.0F, ColorRGBAf(1, 1, 1, 1), fadeSpeed,
                                        layerBit, 6U);
    }
    // Each call counts as one frame: it moves the visibility one step up or down and returns the
    // new value for this flare, between 0 and 1.
    float Step()
    {
        FlareManager::Get().UpdateVisibility(*camera);
        return (*FlareManager::Get().GetVisibility(*camera))[static_cast<size_t>(handle)];
    }
    std::vector<float> Steps(int count)
    {
        std::vector<float> out;
        for (int i = 0; i < count; ++i)
            out.push_back(Step());
        return out;
    }

    Camera* camera = nullptr;
    int handle = -1;
};

void ExpectSteps(const std::vector<float>& got, const std::vector<float>& want, const char* what)
{
    // The length check guards the indexing below. A failed ASSERT leaves this helper but not the
    // test that called it.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-5F) << what << ", frame " << i + 1;
}

TEST_F(FlareFadeTest, AtATenthOfASecondAFlareFadesInInFourFramesAndOutInSeven)
{
    ScopedManager<TimeManager> time;
    ManagerTable::SetManager(kTimeManagerSlot, time.get());
    // The clock is moved by hand through this variable, which the time source reads by reference,
    // so the frame length does not depend on how fast the test runs.
    double realNow = 10.0;
    time->SetRealTimeSource([&realNow] { return realNow; });
    time->ResetTime();
    for (int i = 0; i < 3; ++i)
    {
        realNow += 0.1;
        time->Update();
    }
    // The step is fade speed x frame time, so the lists below hold only at this delta: 3 x 0.1 =
    // 0.3 a frame in and half of it, 0.15, out. The last step in is cut from 1.2 to 1, and the
    // last step out from -0.05 to 0.
    ASSERT_NEAR(time->GetDeltaTime(), 0.1F, 1e-6F);
    Place(Vector3f(0, 0, 10));
    ExpectSteps(Steps(5), {0.3F, 0.6F, 0.9F, 1.0F, 1.0F}, "in");
    Place(Vector3f(50, 0, 10));
    ExpectSteps(Steps(8), {0.85F, 0.7F, 0.55F, 0.4F, 0.25F, 0.1F, 0.0F, 0.0F}, "out at half the speed");
    // Empties the slot again before `time` goes out of scope, so that TearDown destroys the
    // objects in the state SetUp prepared.
    ManagerTable::SetManager(kTimeManagerSlot, nullptr);
}

// With the time manager slot empty, the fade speed itself is the step of each update. The tests
// below use this with speed 1: one step shows a source fully, and one step takes 0.5 away.
TEST_F(FlareFadeTest, WithoutAFrameTimeTheStepIsTheFadeSpeed)
{
    Place(Vector3f(0, 0, 10), false, 1, 0.25F);
    ExpectSteps(Steps(5), {0.25F, 0.5F, 0.75F, 1.0F, 1.0F}, "in");
}

TEST_F(FlareFadeTest, SourcesOnTheViewportEdgeBeyondTheFarDistanceOrOnAnIgnoredLayerStayHidden)
{
    // An orthographic camera of size 5 over a square window: x = -5 is exactly the left edge.
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5.0F);
    // The edge cases need exact 0 and 1 here. A coordinate off by one rounding step could fall
    // inside and test something else.
    ASSERT_EQ(camera->WorldToViewportPoint(Vector3f(-5, 0, 10)).x, 0.0F);
    ASSERT_EQ(camera->WorldToViewportPoint(Vector3f(0, 5, 10)).y, 1.0F);
    Place(Vector3f(-4.9F, 0, 10), false, 1, 1.0F);
    EXPECT_EQ(Step(), 1.0F) << "just inside";
    Place(Vector3f(-5, 0, 10), false, 1, 1.0F);
    EXPECT_EQ(Step(), 0.5F) << "on the edge counts as outside";
    EXPECT_EQ(Step(), 0.0F);
    Place(Vector3f(0, 5, 10), false, 1, 1.0F);
    EXPECT_EQ(Step(), 0.0F) << "top edge";
    // The visibility is already 0 at this point. Had the source been accepted, a single step would
    // have raised it to 1, so staying at 0 is proof enough.
    Place(Vector3f(0, 0, 101), false, 1, 1.0F);
    EXPECT_EQ(Step(), 0.0F) << "beyond the far distance";
    Place(Vector3f(0, 0, 99), false, 1, 1.0F);
    EXPECT_EQ(Step(), 1.0F);
    // This position is outside the view, so a normal update would lower the 1 left by the step
    // before to 0.5. The bit 4 is in the mask 6, and the flare is skipped before its visibility is
    // touched.
    Place(Vector3f(50, 0, 10), false, 1U << 2, 1.0F);
    EXPECT_EQ(Step(), 1.0F) << "a source on one of its own ignored layers never changes";
}

TEST_F(FlareFadeTest, AHitOfThePhysicsRayTowardsTheSourceHidesIt)
{
    RecordingRaycast raycast;
    SetIRaycast(&raycast);
    camera->GetGameObject()->GetTransform()->SetPosition(Vector3f(1, 0, 0));
    // Seen from the camera the source is at (0, 3, 4). With 90 degrees the view reaches as far up
    // as forward, so 3 at depth 4 is inside it and the ray is cast. The distance is 5 and the
    // direction (0, 0.6, 0.8).
    camera->SetFieldOfView(90.0F);
    Place(Vector3f(1, 3, 4), false, 1, 1.0F);
    EXPECT_EQ(Step(), 1.0F) << "nothing hit";
    ASSERT_EQ(raycast.calls, 1);
    EXPECT_EQ(raycast.lastRay.m_Origin, Vector3f(1, 0, 0));
    EXPECT_NEAR(raycast.lastRay.m_Direction.y, 0.6F, 1e-6F);
    EXPECT_NEAR(raycast.lastRay.m_Direction.z, 0.8F, 1e-6F);
    EXPECT_FLOAT_EQ(raycast.lastDistance, 5.0F);
    EXPECT_EQ(raycast.lastMask, ~6U) << "the layers not ignored";
    raycast.hits = true;
    EXPECT_EQ(Step(), 0.5F) << "occluded";

    // A directional source: along minus its direction, 10000 units.
    raycast.hits = false;
    // For a directional source the position argument holds its direction. The ray goes the
    // opposite way, from the camera back towards where the light comes from.
    Place(Vector3f(0, 0, -1), true, 1, 1.0F);
    EXPECT_EQ(Step(), 1.0F);
    EXPECT_EQ(raycast.lastRay.m_Direction, Vector3f(0, 0, 1));
    EXPECT_EQ(raycast.lastDistance, 10000.0F);
    // The viewport test has to come before the ray, which saves a physics query for each source
    // that is out of view.
    const int calls = raycast.calls;
    Place(Vector3f(50, 0, 10), false, 1, 1.0F);
    Step();
    EXPECT_EQ(raycast.calls, calls) << "a source outside the view casts no ray";
}

TEST_F(FlareFadeTest, CamerasAreKnownByInstanceIDSoANewCameraStartsHidden)
{
    Place(Vector3f(0, 0, 10), false, 1, 0.5F);
    EXPECT_EQ(Step(), 0.5F);
    // Destroying the camera before making the next one lets the new object take the same memory
    // address. Values looked up by address would then pass from the old camera to the new one.
    GameObject* old = camera->GetGameObject();
    DestroyGameObjectHierarchy(*old);
    camera = MakeCamera("Next");
    EXPECT_EQ(FlareManager::Get().GetVisibility(*camera), nullptr) << "the freed camera's values are not its";
    FlareManager::Get().AddCamera(*camera);
    EXPECT_EQ((*FlareManager::Get().GetVisibility(*camera))[0], 0.0F);
    // The new camera begins at 0 and reaches 0.5 after one step. Had it inherited the old 0.5, it
    // would be at 1.
    EXPECT_EQ(Step(), 0.5F);
}

// The component registers with the flare manager as soon as it is added, even before it has a
// flare asset, and its setters write through to the entry. Disabling it, deactivating its object
// or destroying it releases the handle.
TEST_F(FlareObjectTest, ALensFlareIsASourceWhileEnabledOnAnActiveObject)
{
    Flare* flare = MakeFlare({FlareElement()});
    GameObject* gameObject = MakeGameObject("Sun");
    gameObject->GetTransform()->SetPosition(Vector3f(1, 2, 3));
    gameObject->SetLayer(4);
    auto* lensFlare = static_cast<LensFlare*>(AddComponentByClassName(*gameObject, "LensFlare", nullptr));
    ASSERT_NE(lensFlare, nullptr);
    EXPECT_EQ(lensFlare->GetBrightness(), 1.0F);
    EXPECT_EQ(lensFlare->GetFadeSpeed(), 3.0F);
    EXPECT_EQ(lensFlare->GetIgnoreLayers(), 6U);
    EXPECT_FALSE(lensFlare->GetDirectional());
    EXPECT_EQ(lensFlare->GetColor().a, 0.0F);
    const int handle = lensFlare->GetHandle();
    ASSERT_GE(handle, 0);
    lensFlare->SetFlareInstanceID(flare->GetInstanceID());
    lensFlare->SetBrightness(0.75F);
    lensFlare->SetFadeSpeed(5.0F);
    lensFlare->SetColor(ColorRGBAf(0.1F, 0.2F, 0.3F, 0.4F));
    const FlareEntry& entry = FlareManager::Get().GetEntries()[static_cast<size_t>(handle)];
    EXPECT_EQ(entry.flare, flare->GetInstanceID());
    EXPECT_EQ(entry.position, Vector3f(1, 2, 3));
    EXPECT_EQ(entry.brightness, 0.75F);
    EXPECT_EQ(entry.fadeSpeed, 5.0F);
    EXPECT_EQ(entry.color.b, 0.3F);
    EXPECT_EQ(entry.layerBit, 1U << 4);
    EXPECT_EQ(entry.ignoreMask, 6U);
    // Moving the transform is enough to update the entry; the component needs no call of its own
    // for that.
    gameObject->GetTransform()->SetPosition(Vector3f(4, 5, 6));
    EXPECT_EQ(FlareManager::Get().GetEntries()[static_cast<size_t>(handle)].position, Vector3f(4, 5, 6));
    lensFlare->SetDirectional(true);
    lensFlare->UpdateFlare();
    const FlareEntry& directional = FlareManager::Get().GetEntries()[static_cast<size_t>(handle)];
    EXPECT_TRUE(directional.directional);
    // The entry's position changes meaning here, from a place to a direction. The occlusion ray
    // for this source would run along (0, 0, -1).
    EXPECT_EQ(directional.position, Vector3f(0, 0, 1)) << "the forward direction";

    lensFlare->SetEnabled(false);
    EXPECT_EQ(lensFlare->GetHandle(), -1);
    EXPECT_FALSE(FlareManager::Get().GetEntries()[static_cast<size_t>(handle)].used);
    lensFlare->SetColor(ColorRGBAf(1, 0, 0, 1));
    EXPECT_EQ(lensFlare->GetColor().r, 1.0F) << "stored while not registered";
    EXPECT_FALSE(FlareManager::Get().GetEntries()[static_cast<size_t>(handle)].used) << "and nothing else changes";
    lensFlare->SetEnabled(true);
    // The released entry is the one free place in the list, so registering again yields the same
    // index.
    EXPECT_EQ(lensFlare->GetHandle(), handle) << "the free entry again";
    gameObject->SetActive(false);
    EXPECT_EQ(lensFlare->GetHandle(), -1) << "inactive";
    gameObject->SetActive(true);
    DestroyGameObjectHierarchy(*gameObject);
    EXPECT_FALSE(FlareManager::Get().GetEntries()[static_cast<size_t>(handle)].used) << "destroyed";
}

// Unlike a lens flare component, a light holds a handle only while it is enabled and also has a
// flare asset. Its setters keep the entry up to date, so changing the type switches the same
// handle from a place to a direction.
TEST_F(FlareObjectTest, ALightsFlareTakesTheScenesStrengthAndFadeSpeedAndItsFinalColour)
{
    Flare* flare = MakeFlare({FlareElement()});
    GameObject* gameObject = MakeGameObject("Lamp");
    gameObject->GetTransform()->SetPosition(Vector3f(0, 1, 0));
    gameObject->SetLayer(3);
    auto* light = static_cast<Light*>(AddComponentByClassName(*gameObject, "Light", nullptr));
    light->SetType(kPointLight);
    light->SetColor(ColorRGBAf(1, 0.5F, 0.25F, 1));
    light->SetIntensity(0.5F);
    EXPECT_EQ(light->GetFlareHandle(), -1) << "no flare asset";
    light->SetFlareInstanceID(flare->GetInstanceID());
    const int handle = light->GetFlareHandle();
    ASSERT_GE(handle, 0);
    const FlareEntry& entry = FlareManager::Get().GetEntries()[static_cast<size_t>(handle)];
    EXPECT_EQ(entry.flare, flare->GetInstanceID());
    EXPECT_EQ(entry.position, Vector3f(0, 1, 0));
    EXPECT_FALSE(entry.directional);
    // Without render settings: strength 1, fade speed 3.
    EXPECT_EQ(entry.brightness, 1.0F);
    EXPECT_EQ(entry.fadeSpeed, 3.0F);
    EXPECT_EQ(entry.color.r, light->GetFinalColor().r);
    EXPECT_EQ(entry.color.g, light->GetFinalColor().g);
    EXPECT_EQ(entry.layerBit, 1U << 3);
    EXPECT_EQ(entry.ignoreMask, 6U);
    light->SetType(kDirectionalLight);
    const FlareEntry& directional = FlareManager::Get().GetEntries()[static_cast<size_t>(handle)];
    EXPECT_TRUE(directional.directional);
    EXPECT_EQ(directional.position, Vector3f(0, 0, 1));
    light->SetEnabled(false);
    EXPECT_EQ(light->GetFlareHandle(), -1) << "a disabled light has no flare";
    EXPECT_FALSE(FlareManager::Get().GetEntries()[static_cast<size_t>(handle)].used);
    light->SetEnabled(true);
    EXPECT_EQ(light->GetFlareHandle(), handle);
    // Instance ID 0 means no asset, so the handle is released although the light stays enabled.
    light->SetFlareInstanceID(0);
    EXPECT_EQ(light->GetFlareHandle(), -1);
}

// Draws flares through a real camera into a small render texture. A test adds a flare with
// AddLensFlare, reads the picture back with Render and lets ExpectAtlasTexels compare it with
// texels it works out from the projection and the layout's cells.
class FlareDrawingTest : public GLES20DeviceTest
{
protected:
    static constexpr int kTarget = 64;
    static constexpr int kAtlas = 32;
    inline static const Vector3f kSource = Vector3f(3, 2, 10);

    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function alone, so without this
        // check the code below would go on with no usable device.
        if (HasFatalFailure())
            return;
        previousTime = ManagerTable::GetManager(kTimeManagerSlot);
        // With no frame time, the default fade speed of 3 is the whole step, which is cut to 1. A
        // flare is thus at full visibility in the first rendered frame, and with no ray service
        // nothing can occlude it.
        ManagerTable::SetManager(kTimeManagerSlot, nullptr);
        previousRaycast = GetIRaycast();
        SetIRaycast(nullptr);
        GetCameraManager().SetWindowRect(Rectf{0, 0, kWidth, kHeight});
        InstallForwardRenderPath();
        mapper = CreateObjectFromCode<ScriptMapper>();
        previousMapper = ManagerTable::GetManager(kScriptMapperSlot);
        // The flare drawing finds its shader through this mapper, so the shader has to be added
        // under its own name before anything is rendered.
        ManagerTable::SetManager(kScriptMapperSlot, mapper);
        shader = CreateObjectFromCode<Shader>(kMemShader);
        shader->Reset();
        ASSERT_TRUE(shader->SetScript(LabeledString(ReadProjectFile("Content/Shaders/Internal-Flare.shader"))));
        mapper->AddShader(shader, shader->GetShaderName());

        // Texel (x, y) is (8x, 8y, 128): every texel its own colour.
        atlas = CreateObjectFromCode<Texture2D>(kMemTexture);
        atlas->Reset();
        ASSERT_TRUE(atlas->InitTexture(kAtlas, kAtlas, kTexFormatRGBA32));
        for (int y = 0; y < kAtlas; ++y)
            for (int x = 0; x < kAtlas; ++x)
                atlas->SetPixel(0, x, y, ColorRGBAf(8 * x / 255.0F, 8 * y / 255.0F, 128 / 255.0F, 1));
        // Nearest filtering keeps the colours of neighbouring texels unmixed. They differ by 8 in
        // red or green, so the tolerance of 2 in the checks still tells them apart.
        atlas->SetFilterMode(kTexFilterNearest);
        atlas->SetWrapMode(kTexWrapClamp);
        atlas->Apply(false, false);

        target = CreateObjectFromCode<RenderTexture>();
        target->Reset();
        target->SetWidth(kTarget);
        target->SetHeight(kTarget);
        target->AwakeAfterLoad(kAwakeCreatedAtRuntime);
        ASSERT_TRUE(target->Create());

        GameObject* cameraObject = MakeGameObject("Camera");
        camera = static_cast<Camera*>(AddComponentByClassName(*cameraObject, "Camera", nullptr));
        camera->SetClearFlags(kCameraClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        camera->SetTargetTexture(target);
        // No layer is drawn by the camera itself, so every draw call counted and every pixel that
        // is not black comes from the flares.
        camera->SetCullingMask(0);
        layer = static_cast<FlareLayer*>(AddComponentByClassName(*cameraObject, "FlareLayer", nullptr));
        ASSERT_NE(layer, nullptr);
    }

    void TearDown() override
    {
        UninstallForwardRenderPath();
        // The target must not stay active while the objects, the target among them, are destroyed.
        RenderTexture::SetActive(nullptr);
        {
            ObjectLog quiet;
            objects.TearDown();
        }
        FlareManager::Destroy();
        // The earlier mapper goes back into the slot before this one is destroyed, so the slot
        // does not point at a dead object.
        ManagerTable::SetManager(kScriptMapperSlot, previousMapper);
        DestroyObjectNow(mapper);
        ManagerTable::SetManager(kTimeManagerSlot, previousTime);
        SetIRaycast(previousRaycast);
        GetCameraManager().SetCurrentCamera(nullptr);
        GLES20DeviceTest::TearDown();
    }

    // A lens flare 10 in front of the camera with white elements of size 10 at 0, 1 and 2 along
    // the line to the centre, showing the given images of the layout.
    LensFlare* AddLensFlare(int layout, const std::vector<uint32_t>& images)
    {
        std::vector<FlareElement> elements;
        for (size_t i = 0; i < images.size(); ++i)
        {
            FlareElement e;
            e.m_ImageIndex = images[i];
            e.m_Position = static_cast<float>(i);
            e.m_Size = 10.0F;
            // White, with the component's default brightness of 1, leaves the atlas colours
            // unchanged in the picture.
            e.m_UseLightColor = false;
            e.m_Color = ColorRGBAf(1, 1, 1, 1);
            elements.push_back(e);
        }
        Flare* flare = CreateObjectFromCode<Flare>();
        flare->Reset();
        flare->SetElements(elements);
        flare->SetTextureLayout(layout);
        flare->SetTextureInstanceID(atlas->GetInstanceID());
        flare->AwakeAfterLoad(kAwakeCreatedAtRuntime);
        GameObject* gameObject = MakeGameObject("Source");
        gameObject->GetTransform()->SetPosition(kSource); // the camera looks along +z
        auto* lensFlare = static_cast<LensFlare*>(AddComponentByClassName(*gameObject, "LensFlare", nullptr));
        lensFlare->SetFlareInstanceID(flare->GetInstanceID());
        return lensFlare;
    }

    std::vector<Pixel> Render()
    {
        // The counters are cleared so that the numbers a test reads afterwards belong to this
        // rendering alone.
        GetGfxDevice().GetFrameStats().ClearDrawStats();
        RenderAllCameras();
        RenderTexture::SetActive(target);
        std::vector<Pixel> pixels = ReadPixels(0, 0, kTarget, kTarget);
        RenderTexture::SetActive(nullptr);
        return pixels;
    }

    // Each element a square of half size 10 x 10 x 0.01 = 1 around (x, y) x (1 - t) of the
    // source's camera-space position, u from the cell's ua (left) to ub (right), v from 1 - vb (bottom) to 1 - va (top);
    // a pixel shows the atlas texel there. Pixels within 2 of a square's edge, or close to a
    // texel's edge, are left out.
    void ExpectAtlasTexels(const std::vector<Pixel>& pixels, int layout, const std::vector<uint32_t>& images)
    {
        const float hx = 0.5F / kAtlas, hy = 0.5F / kAtlas;
        const Matrix4x4f projection = camera->GetProjectionMatrix();
        // Projects a camera-space point to target pixels: divide by w, then map -1 to 1 onto 0 to
        // 64. A point on the axis lands at 32.
        auto toPixels = [&](float x, float y, float z) {
            const float cx = projection.Get(0, 0) * x + projection.Get(0, 2) * z;
            const float cy = projection.Get(1, 1) * y + projection.Get(1, 2) * z;
            const float w = projection.Get(3, 2) * z + projection.Get(3, 3);
            return std::pair<float, float>((cx / w + 1) * 0.5F * kTarget, (cy / w + 1) * 0.5F * kTarget);
        };
        const Vector3f p = camera->GetWorldToCameraMatrix().MultiplyPoint3(kSource);
        EXPECT_NEAR(p.z, -10.0F, 1e-4F);
        int compared = 0;
        std::vector<bool> inside(pixels.size(), false);
        for (size_t i = 0; i < images.size(); ++i)
        {
            // The middles are at p, at the centre and at -p. For p = (3, 2) the squares span x
            // from 2 to 4, -1 to 1 and -4 to -2, so they do not overlap and a pixel shows one
            // element at most.
            const float t = static_cast<float>(i);
            const float cx = p.x * (1 - t), cy = p.y * (1 - t);
            const auto low = toPixels(cx - 1, cy - 1, p.z), high = toPixels(cx + 1, cy + 1, p.z);
            const FlareAtlasCell cell = GetFlareAtlasCell(layout, images[i], hx, hy);
            for (int py = 0; py < kTarget; ++py)
                for (int px = 0; px < kTarget; ++px)
                {
                    const float sx = px + 0.5F, sy = py + 0.5F;
                    // The full square is marked here, before the margins below skip pixels,
                    // because the black check needs the whole covered area.
                    if (sx > low.first && sx < high.first && sy > low.second && sy < high.second)
                        inside[static_cast<size_t>(py * kTarget + px)] = true;
                    if (sx < low.first + 2 || sx > high.first - 2 || sy < low.second + 2 || sy > high.second - 2)
                        continue;
                    const float u = cell.ua + (sx - low.first) / (high.first - low.first) * (cell.ub - cell.ua);
                    // The picture's bottom shows the cell's lower end after the flip. For image 0
                    // of layout 0 the inset is 0.5 / 32, so v runs from about 0.516 at the bottom
                    // to 0.984 at the top.
                    const float v = (1 - cell.vb) + (sy - low.second) / (high.second - low.second) * (cell.vb - cell.va);
                    const float tu = u * kAtlas, tv = v * kAtlas;
                    // Close to a border between two texels, a tiny rounding difference decides
                    // which one nearest filtering picks, so either colour could be right.
                    if (std::fabs(tu - std::round(tu)) < 0.1F || std::fabs(tv - std::round(tv)) < 0.1F)
                        continue;
                    const int texelX = std::min(static_cast<int>(tu), kAtlas - 1);
                    const int texelY = std::min(static_cast<int>(tv), kAtlas - 1);
                    const Pixel& got = pixels[static_cast<size_t>(py * kTarget + px)];
                    ++compared;
                    EXPECT_NEAR(got[0], 8 * texelX, 2) << "layout " << layout << " element " << i << " at " << px
                                                       << ", " << py;
                    EXPECT_NEAR(got[1], 8 * texelY, 2) << "layout " << layout << " element " << i << " at " << px
                                                       << ", " << py;
                    EXPECT_NEAR(got[2], 128, 2) << "layout " << layout << " element " << i;
                }
        }
        // Guards against a test that passes because every pixel was skipped: on average more than
        // 20 pixels for each of the three elements must have been compared.
        EXPECT_GT(compared, 3 * 20) << "layout " << layout;
        // Far from every square the picture stays black.
        int black = 0;
        for (int py = 0; py < kTarget; ++py)
            for (int px = 0; px < kTarget; ++px)
            {
                bool near = false;
                // Looks at the 5 x 5 block around the pixel, so a square's rim may be off by up to
                // two pixels without failing the black check.
                for (int dy = -2; dy <= 2 && !near; ++dy)
                    for (int dx = -2; dx <= 2 && !near; ++dx)
                    {
                        const int x = px + dx, y = py + dy;
                        // The range tests come first, since the index is valid only for a
                        // neighbour inside the picture.
                        near = x >= 0 && y >= 0 && x < kTarget && y < kTarget &&
                               inside[static_cast<size_t>(y * kTarget + x)];
                    }
                if (near)
                    continue;
                ++black;
                const Pixel& got = pixels[static_cast<size_t>(py * kTarget + px)];
                EXPECT_LE(got[0] + got[1] + got[2], 6) << "layout " << layout << " at " << px << ", " << py;
            }
        EXPECT_GT(black, kTarget * kTarget / 2);
    }

    // Gives this fixture the object clean-up of ObjectTest although it derives from the device
    // fixture. The empty TestBody makes the struct concrete, and the using declaration makes
    // TearDown callable from outside.
    struct Cleanup : ObjectTest
    {
        void TestBody() override {}
        using ObjectTest::TearDown;
    } objects;
    ScriptMapper* mapper = nullptr;
    Object* previousMapper = nullptr;
    Object* previousTime = nullptr;
    IRaycast* previousRaycast = nullptr;
    Shader* shader = nullptr;
    Texture2D* atlas = nullptr;
    RenderTexture* target = nullptr;
    Camera* camera = nullptr;
    FlareLayer* layer = nullptr;
};

TEST_F(FlareDrawingTest, EveryLayoutShowsItsAtlasCellsInOneDrawPerFlare)
{
    struct Case
    {
        int layout;
        std::vector<uint32_t> images;
    };
    // The images are chosen to reach each cell size: layout 0 has a large and a small one, layout
    // 1 also a medium one. Layout 2 has a single cell, so its three elements all show image 0.
    const Case cases[] = {{0, {0, 1, 4}}, {1, {0, 2, 10}}, {2, {0, 0, 0}},
                          {3, {0, 1, 3}}, {4, {2, 4, 8}},  {5, {0, 6, 15}}};
    for (const Case& c : cases)
    {
        LensFlare* lensFlare = AddLensFlare(c.layout, c.images);
        const std::vector<Pixel> pixels = Render();
        const auto stats = GetGfxDevice().GetFrameStats().GetDrawStats();
        EXPECT_EQ(stats.calls, 1U) << "layout " << c.layout << ": one draw for the flare";
        // Three elements with four vertices each, put together in a single batch.
        EXPECT_EQ(stats.vertices, 12U) << "layout " << c.layout;
        ExpectAtlasTexels(pixels, c.layout, c.images);
        // The source must be gone before the next layout is drawn, or its flare would add a second
        // draw call and cover the new one's pixels.
        DestroyGameObjectHierarchy(*lensFlare->GetGameObject());
    }
}

TEST_F(FlareDrawingTest, WithoutAnEnabledFlareLayerOrTheShaderNothingIsDrawn)
{
    AddLensFlare(2, {0});
    layer->SetEnabled(false);
    std::vector<Pixel> pixels = Render();
    EXPECT_EQ(GetGfxDevice().GetFrameStats().GetDrawStats().calls, 0U) << "no layer";
    EXPECT_TRUE(AllAre(pixels, Pixel{0, 0, 0, 255}));
    layer->SetEnabled(true);
    // Shows that the scene does draw once the layer is on, so the zero counts before and after
    // have the layer and the shader as their cause.
    Render();
    EXPECT_EQ(GetGfxDevice().GetFrameStats().GetDrawStats().calls, 1U);
    // The material goes together with its shader, so that the next rendering cannot go on using
    // one made earlier. The last check expects null because no new one can be built.
    DestroyObjectNow(GetFlareMaterial());
    DestroyObjectNow(shader);
    pixels = Render();
    EXPECT_EQ(GetGfxDevice().GetFrameStats().GetDrawStats().calls, 0U) << "no shader";
    EXPECT_EQ(GetFlareMaterial(), nullptr);
}
} // namespace
