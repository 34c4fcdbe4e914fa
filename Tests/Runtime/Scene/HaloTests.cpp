// Halos: the strip each halo adds in camera space, the manager's handles, the registrations of
// halo components and lights, and all halos of a camera drawn in one call on the real device,
// read back against a rasterization of their fans.
#include "Runtime/Scene/Halo.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/GlobalShaderTextures.h"
#include "Runtime/Scene/HaloManager.h"
#include "Runtime/Scene/Light.h"
#include "Runtime/Scene/RenderLoop.h"
#include "Runtime/Scene/Renderer.h"
#include "Runtime/Scene/SceneCulling.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/ScriptMapper.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/GraphicsDevice/GLES20DeviceTest.h"
#include "Tests/Runtime/Scene/SceneDrawingTest.h"
#include "Tests/Support/ProjectFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using Vorta::GameObject;

namespace
{
// A strip of 21 vertices alternates between the centre and the rim, so every second triangle has
// the centre twice and no area. The eight that remain are rim point k, centre, rim point k + 1.
// The doubled centre at each end lets the next halo follow in the same strip: the triangles that
// span the seam all repeat a vertex and draw nothing.
TEST(HaloStripTest, EachHaloIsAFanOfEightTrianglesBetweenDoubledCentres)
{
    HaloVertex v[kHaloVerticesPerHalo];
    const ColorRGBA32 color(200, 100, 50, 255);
    ASSERT_TRUE(WriteHaloVertices(Vector3f(1, 2, -10), color, 2.0F, 1 << 3, ~0U, v));
    // The centre is lifted a third of the size towards the camera, which looks down negative z,
    // while the rim stays at the halo's own depth: here -9.334 against -10. The size is half the
    // width of the square, so size 2 around x = 1 gives a rim from -1 to 3.
    const Vector3f centre(1, 2, -10 + 0.333F * 2.0F);
    // C, C, L, C, BL, C, B, C, BR, C, R, C, TR, C, T, C, TL, C, L, C, C.
    const Vector3f rim[9] = {{-1, 2, -10}, {-1, 0, -10}, {1, 0, -10}, {3, 0, -10}, {3, 2, -10},
                             {3, 4, -10},  {1, 4, -10},  {-1, 4, -10}, {-1, 2, -10}};
    const float rimUV[9][2] = {{0, 0.5F}, {0, 0}, {0.5F, 0}, {1, 0}, {1, 0.5F}, {1, 1}, {0.5F, 1}, {0, 1}, {0, 0.5F}};
    for (int i : {0, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 20})
    {
        EXPECT_EQ(v[i].position, centre) << "vertex " << i;
        EXPECT_EQ(v[i].u, 0.5F);
        EXPECT_EQ(v[i].v, 0.5F);
    }
    // Rim points sit at the even indices 2 to 18. The ninth repeats the first, which closes the
    // fan.
    for (int k = 0; k < 9; ++k)
    {
        EXPECT_EQ(v[2 + 2 * k].position, rim[k]) << "rim point " << k;
        EXPECT_EQ(v[2 + 2 * k].u, rimUV[k][0]) << "rim point " << k;
        EXPECT_EQ(v[2 + 2 * k].v, rimUV[k][1]) << "rim point " << k;
    }
    for (const HaloVertex& vertex : v)
        EXPECT_EQ(vertex.color, color) << "two sizes away and more: the stored colour";
}

// The fade depends on the distance measured in sizes. Size 2 at z = -3 is halfway between one and
// two sizes away, which gives k = 128, and a stored channel of 200 becomes 200 x 129 / 256 = 100
// after the integer division.
TEST(HaloStripTest, HalosBetweenOneAndTwoSizesAwayFadeInAndNearerOnesAreLeftOut)
{
    const ColorRGBA32 color(255, 128, 64, 200);
    struct Case
    {
        float z;
        bool drawn;
        int k; // the colour is channel x (k + 1) / 256; -1: as stored
    };
    // Size 2: drawn from z = -2 on, faded until z = -4.
    const Case cases[] = {{-2.0F, true, 0}, {-3.0F, true, 128}, {-3.99F, true, 254}, {-4.0F, true, -1},
                          {-9.0F, true, -1}, {-1.99F, false, 0}, {5.0F, false, 0}};
    for (const Case& c : cases)
    {
        // Zeroed, so that a call which reports a halo as drawn but writes nothing cannot pass on
        // leftovers from the previous case.
        HaloVertex v[kHaloVerticesPerHalo] = {};
        const bool drawn = WriteHaloVertices(Vector3f(0, 0, c.z), color, 2.0F, 1, ~0U, v);
        ASSERT_EQ(drawn, c.drawn) << "z " << c.z;
        // A rejected halo has no vertices to look at, so the k of 0 in those rows is never read.
        if (!drawn)
            continue;
        // All four channels are scaled alike, alpha included. At exactly one size away k is 0 and
        // even 255 comes out as 0: the halo is still written, but in black.
        auto scaled = [&c](uint8_t channel) {
            return c.k < 0 ? channel : static_cast<uint8_t>(channel * (c.k + 1) / 256);
        };
        EXPECT_EQ(v[0].color, ColorRGBA32(scaled(255), scaled(128), scaled(64), scaled(200))) << "z " << c.z;
    }
    HaloVertex v[kHaloVerticesPerHalo];
    // Ten units away at size 1 is well past the fade, so the layer is the only ground left for
    // rejecting this halo.
    EXPECT_FALSE(WriteHaloVertices(Vector3f(0, 0, -10), color, 1.0F, 1 << 4, ~(1U << 4), v))
        << "a layer outside the camera's mask";
}

// Puts a fresh halo manager into the global slot for each test, so handles start at 1 and the list
// starts empty. The manager that was there before is kept and put back afterwards.
class HaloTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        manager = CreateObjectFromCode<HaloManager>();
        previous = ManagerTable::GetManager(kHaloManagerSlot);
        ManagerTable::SetManager(kHaloManagerSlot, manager);
    }
    void TearDown() override
    {
        // The base teardown runs first, while this manager is still in the slot, so that any halo
        // it destroys takes its entry out of the manager that holds it. Only then is the slot
        // restored and the manager destroyed.
        ObjectTest::TearDown();
        ManagerTable::SetManager(kHaloManagerSlot, previous);
        DestroyObjectNow(manager);
    }

    HaloManager* manager = nullptr;
    Object* previous = nullptr;
};

TEST_F(HaloTest, HandlesCountOnFromTheLastAndRemovalsKeepTheOrder)
{
    EXPECT_EQ(manager->AddHalo(), 1);
    EXPECT_EQ(manager->AddHalo(), 2);
    EXPECT_EQ(manager->AddHalo(), 3);
    // Filled in before handle 2 is removed: the entry moves from index 2 to index 1, and the
    // checks below show that its data moves with it.
    manager->UpdateHalo(3, Vector3f(1, 2, 3), ColorRGBA32(1, 2, 3, 4), 7.0F, 8);
    manager->RemoveHalo(2);
    ASSERT_EQ(manager->GetHalos().size(), 2U);
    EXPECT_EQ(manager->GetHalos()[0].handle, 1);
    EXPECT_EQ(manager->GetHalos()[1].handle, 3);
    EXPECT_EQ(manager->GetHalos()[1].position, Vector3f(1, 2, 3));
    EXPECT_EQ(manager->GetHalos()[1].size, 7.0F);
    EXPECT_EQ(manager->GetHalos()[1].layerMask, 8);
    EXPECT_EQ(manager->AddHalo(), 4) << "the last handle + 1";
    // Handle 2 is gone by now. Neither the update nor the second removal may touch the entries 1,
    // 3 and 4.
    manager->UpdateHalo(2, Vector3f(9, 9, 9), ColorRGBA32(), 1.0F, 1);
    manager->RemoveHalo(2);
    EXPECT_EQ(manager->GetHalos().size(), 3U) << "a handle no entry has changes nothing";
    // A new entry: position 0, opaque black, size 1, layer mask 1.
    const HaloEntry& fresh = manager->GetHalos()[2];
    EXPECT_EQ(fresh.position, Vector3f(0, 0, 0));
    EXPECT_EQ(fresh.color, ColorRGBA32(0, 0, 0, 255));
    EXPECT_EQ(fresh.size, 1.0F);
    EXPECT_EQ(fresh.layerMask, 1);
}

// Registration follows the component's state without any explicit call: adding it creates the
// entry, and disabling it, deactivating its object or destroying the object removes the entry. A
// handle of 0 means that there is no entry.
TEST_F(HaloTest, AHaloComponentIsAnEntryWhileEnabledOnAnActiveObject)
{
    GameObject* gameObject = MakeGameObject("Glow");
    gameObject->GetTransform()->SetPosition(Vector3f(1, 2, 3));
    // Position and layer are set before the component is added, so the entry has to pick both up
    // at registration. The layer index 5 becomes the mask 1 << 5.
    gameObject->SetLayer(5);
    auto* halo = static_cast<Halo*>(AddComponentByClassName(*gameObject, "Halo", nullptr));
    ASSERT_NE(halo, nullptr);
    EXPECT_EQ(halo->GetColor(), ColorRGBA32(128, 128, 128, 255));
    EXPECT_EQ(halo->GetSize(), 5.0F);
    ASSERT_EQ(manager->GetHalos().size(), 1U);
    EXPECT_NE(halo->GetHandle(), 0);
    const HaloEntry& entry = manager->GetHalos()[0];
    EXPECT_EQ(entry.position, Vector3f(1, 2, 3));
    EXPECT_EQ(entry.color, ColorRGBA32(128, 128, 128, 255));
    EXPECT_EQ(entry.size, 5.0F);
    EXPECT_EQ(entry.layerMask, 1 << 5);

    gameObject->GetTransform()->SetPosition(Vector3f(4, 5, 6));
    EXPECT_EQ(manager->GetHalos()[0].position, Vector3f(4, 5, 6)) << "the transform's move";

    halo->SetEnabled(false);
    EXPECT_TRUE(manager->GetHalos().empty());
    EXPECT_EQ(halo->GetHandle(), 0);
    // Enabled again first, so that the inactive object alone accounts for the entry going away in
    // the next step.
    halo->SetEnabled(true);
    gameObject->SetActive(false);
    EXPECT_TRUE(manager->GetHalos().empty()) << "an inactive object";
    gameObject->SetActive(true);
    EXPECT_EQ(manager->GetHalos().size(), 1U);
    DestroyGameObjectHierarchy(*gameObject);
    EXPECT_TRUE(manager->GetHalos().empty()) << "destroyed";
}

// A light uses the same list of entries as the halo components. It owns one only while it is
// enabled and its halo flag is set, and its handle goes back to 0 when the entry is removed.
TEST_F(HaloTest, ALightsHaloTakesTheHaloStrengthTimesItsColourIntensityAndRange)
{
    GameObject* gameObject = MakeGameObject("Lamp");
    gameObject->GetTransform()->SetPosition(Vector3f(0, 1, 0));
    auto* light = static_cast<Light*>(AddComponentByClassName(*gameObject, "Light", nullptr));
    light->SetColor(ColorRGBAf(1, 0.5F, 0.25F, 0.8F));
    light->SetIntensity(1.5F);
    light->SetRange(4.0F);
    EXPECT_TRUE(manager->GetHalos().empty()) << "no halo without the flag";
    light->SetDrawHalo(true);
    ASSERT_EQ(manager->GetHalos().size(), 1U);
    EXPECT_NE(light->GetHaloHandle(), 0);
    // Without render settings the strength is the default 0.5: each channel x 0.5 x 1.5 x 0.8.
    const HaloEntry& entry = manager->GetHalos()[0];
    // The alpha of 0.8 is a factor for every channel, itself included. Red is 1 x 0.5 x 1.5 x 0.8
    // = 0.6, while alpha is 0.8 x 0.6 = 0.48.
    EXPECT_EQ(entry.color, ColorRGBA32(UnitFloatToByte(0.6F), UnitFloatToByte(0.3F), UnitFloatToByte(0.15F),
                                       UnitFloatToByte(0.48F)));
    // The size is strength times range, 0.5 x 4. Intensity has no part in it.
    EXPECT_FLOAT_EQ(entry.size, 2.0F);
    EXPECT_EQ(entry.position, Vector3f(0, 1, 0));
    light->SetEnabled(false);
    EXPECT_TRUE(manager->GetHalos().empty()) << "a disabled light keeps no halo";
    EXPECT_EQ(light->GetHaloHandle(), 0);
    // The halo flag was left set, so enabling the light is enough to bring the entry back.
    light->SetEnabled(true);
    EXPECT_EQ(manager->GetHalos().size(), 1U);
    light->SetDrawHalo(false);
    EXPECT_TRUE(manager->GetHalos().empty());
}

// Draws real halos through the forward path with the project's halo shader. White falloff, black
// background and plain colours reduce the expected image to a sum of glow colours, which can be
// worked out per pixel from the same vertices the manager writes.
class HaloDrawingTest : public GLES20DeviceTest
{
protected:
    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        // A fatal failure in the base only returns from the base's own function, so it has to be
        // checked here before the device is used.
        if (HasFatalFailure())
            return;
        GetCameraManager().SetWindowRect(Rectf{0, 0, kWidth, kHeight});
        InstallForwardRenderPath();
        mapper = CreateObjectFromCode<ScriptMapper>();
        previousMapper = ManagerTable::GetManager(kScriptMapperSlot);
        ManagerTable::SetManager(kScriptMapperSlot, mapper);
        shader = CreateObjectFromCode<Shader>(kMemShader);
        shader->Reset();
        ASSERT_TRUE(shader->SetScript(LabeledString(ReadProjectFile("Content/Shaders/Internal-Halo.shader"))));
        // The halo material finds its shader by name through the script mapper, so the mapper has
        // to be in its slot and know the shader before a halo is drawn.
        mapper->AddShader(shader, shader->GetShaderName());

        halos = CreateObjectFromCode<HaloManager>();
        previousHalos = ManagerTable::GetManager(kHaloManagerSlot);
        ManagerTable::SetManager(kHaloManagerSlot, halos);
        halos->AwakeAfterLoad(0);

        // With a white falloff a halo has the same colour from centre to rim, which leaves the
        // shape of the fan as the one thing that varies.
        falloff = SceneDrawing::MakeOneColourTexture(ColorRGBAf(1, 1, 1, 1));
        SetGlobalShaderTexture("_HaloFalloff", falloff->GetInstanceID());

        GameObject* cameraObject = MakeGameObject("Camera");
        // Glows at z = 0 are 10 units from this camera. That is more than twice the largest size
        // used, 1.5, so none of them fades.
        cameraObject->GetTransform()->SetPosition(Vector3f(0, 0, -10));
        camera = static_cast<Camera*>(AddComponentByClassName(*cameraObject, "Camera", nullptr));
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(2.0F);
        camera->SetClearFlags(kCameraClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    }

    void TearDown() override
    {
        // Unset while the texture still exists, so that the global binding does not keep the id of
        // a destroyed object.
        SetGlobalShaderTexture("_HaloFalloff", 0);
        UninstallForwardRenderPath();
        RenderTexture::SetActive(nullptr);
        {
            ObjectLog quiet;
            // The scene objects go while the halo manager and the script mapper are still in their
            // slots, because a halo that is destroyed has to reach the manager to take its entry
            // out.
            objects.TearDown();
        }
        ManagerTable::SetManager(kHaloManagerSlot, previousHalos);
        DestroyObjectNow(halos);
        ManagerTable::SetManager(kScriptMapperSlot, previousMapper);
        DestroyObjectNow(mapper);
        // One test makes its camera the current one. The camera manager must not go on pointing at
        // it once the test is over.
        GetCameraManager().SetCurrentCamera(nullptr);
        GLES20DeviceTest::TearDown();
    }

    struct Glow
    {
        Vector3f position;
        float size;
        ColorRGBA32 color;
    };

    // Adding the component already registers it with the default grey and size 5. UpdateHalo
    // therefore comes last, when both the colour and the size are set.
    void AddHalo(const Glow& glow)
    {
        GameObject* gameObject = MakeGameObject("Glow");
        gameObject->GetTransform()->SetPosition(glow.position);
        auto* halo = static_cast<Halo*>(AddComponentByClassName(*gameObject, "Halo", nullptr));
        halo->SetColor(glow.color);
        halo->SetSize(glow.size);
        halo->UpdateHalo();
    }

    // Whether a screen point lies in one of the glow's eight fan triangles, its vertices taken
    // through the camera's projection as the device does.
    bool Covers(const Glow& glow, float sx, float sy)
    {
        HaloVertex v[kHaloVerticesPerHalo];
        const Vector3f view = camera->GetWorldToCameraMatrix().MultiplyPoint3(glow.position);
        // A halo too near to be drawn has no fan and covers nothing.
        if (!WriteHaloVertices(view, glow.color, glow.size, 1, ~0U, v))
            return false;
        const Matrix4x4f projection = camera->GetProjectionMatrix();
        // Projects to pixels: clip x and y are divided by w, then -1 to 1 is mapped to 0 to the
        // width or height. The division matters under perspective, where the lifted centre is
        // magnified more than the rim: at depth 10 and size 1 by 10 / 9.667, about 1.034.
        auto screen = [&](const Vector3f& p) {
            const float x = projection.Get(0, 0) * p.x + projection.Get(0, 1) * p.y + projection.Get(0, 2) * p.z +
                            projection.Get(0, 3);
            const float y = projection.Get(1, 0) * p.x + projection.Get(1, 1) * p.y + projection.Get(1, 2) * p.z +
                            projection.Get(1, 3);
            const float w = projection.Get(3, 0) * p.x + projection.Get(3, 1) * p.y + projection.Get(3, 2) * p.z +
                            projection.Get(3, 3);
            return std::pair<float, float>((x / w + 1) * 0.5F * kWidth, (y / w + 1) * 0.5F * kHeight);
        };
        const auto c = screen(v[0].position);
        // Triangle k joins the centre to rim points k and k + 1, at indices 2 + 2k and 4 + 2k. The
        // last one uses 16 and 18.
        for (int k = 0; k < 8; ++k)
        {
            const auto a = screen(v[2 + 2 * k].position), b = screen(v[4 + 2 * k].position);
            // The sign tells on which side of the line from p to q the point lies. Three results
            // of the same sign put it inside, whichever way the triangle winds, and a zero counts
            // as inside.
            auto side = [sx, sy](std::pair<float, float> p, std::pair<float, float> q) {
                return (q.first - p.first) * (sy - p.second) - (q.second - p.second) * (sx - p.first);
            };
            const float d1 = side(c, a), d2 = side(a, b), d3 = side(b, c);
            if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0))
                return true;
        }
        return false;
    }

    // Every pixel against the glows added over black (the falloff is white), leaving out pixels
    // within half a pixel of a fan's outline.
    void ExpectGlows(const std::vector<Glow>& glows, const char* what)
    {
        FlushRendererUpdates();
        // Cleared right before rendering, so the counts below belong to this frame alone. Three
        // halos must give one call with 3 x 21 = 63 vertices.
        GetGfxDevice().GetFrameStats().ClearDrawStats();
        RenderAllCameras();
        const auto stats = GetGfxDevice().GetFrameStats().GetDrawStats();
        EXPECT_EQ(stats.calls, 1U) << what << ": all halos in one draw";
        EXPECT_EQ(stats.vertices, static_cast<uint32_t>(kHaloVerticesPerHalo * glows.size())) << what;
        const std::vector<Pixel> pixels = ReadPixels(0, 0, kWidth, kHeight);
        int compared = 0;
        for (int py = 0; py < kHeight; ++py)
            for (int px = 0; px < kWidth; ++px)
            {
                int want[3] = {0, 0, 0};
                bool nearEdge = false;
                for (const Glow& glow : glows)
                {
                    const float sx = px + 0.5F, sy = py + 0.5F;
                    const bool covered = Covers(glow, sx, sy);
                    // Samples half a pixel to the left, right, below and above. If one of them
                    // disagrees with the pixel's centre, an outline passes close by and rounding
                    // in the rasterizer could decide either way.
                    for (float d : {-0.5F, 0.5F})
                        nearEdge |= Covers(glow, sx + d, sy) != covered || Covers(glow, sx, sy + d) != covered;
                    // Overlapping glows add up. Where the first and third glow of the strip test
                    // meet, the sum is (200 + 30, 40 + 90, 0 + 60) = (230, 130, 60).
                    if (covered)
                    {
                        want[0] += glow.color.r;
                        want[1] += glow.color.g;
                        want[2] += glow.color.b;
                    }
                }
                if (nearEdge)
                    continue;
                ++compared;
                // Row 0 of the readback is compared with the bottom of the projected image, where
                // clip y is -1.
                const Pixel& got = pixels[static_cast<size_t>(py * kWidth + px)];
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(got[c], std::min(want[c], 255), 2) << what << " at " << px << ", " << py;
            }
        // Guards against a comparison that passes because nearly every pixel was left out as too
        // close to an outline.
        EXPECT_GT(compared, kWidth * kHeight / 3) << what;
    }

    // The fixture derives from the device test and so lacks the object test's teardown. This
    // member lends it: the using declaration makes the protected method callable, and the empty
    // body makes the class concrete.
    struct Cleanup : ObjectTest
    {
        void TestBody() override {}
        using ObjectTest::TearDown;
    } objects;
    ScriptMapper* mapper = nullptr;
    Object* previousMapper = nullptr;
    Shader* shader = nullptr;
    HaloManager* halos = nullptr;
    Object* previousHalos = nullptr;
    Texture2D* falloff = nullptr;
    Camera* camera = nullptr;
};

TEST_F(HaloDrawingTest, AllHalosOfACameraAreOneStripMatchingTheirFans)
{
    const std::vector<Glow> glows = {{Vector3f(-2, 0, 0), 1.0F, ColorRGBA32(200, 40, 0, 255)},
                                     {Vector3f(1.5F, 0.5F, 0), 1.5F, ColorRGBA32(0, 60, 120, 255)},
                                     {Vector3f(-1, -1, 0), 1.0F, ColorRGBA32(30, 90, 60, 255)}};
    for (const Glow& glow : glows)
        AddHalo(glow);
    ExpectGlows(glows, "orthographic");

    // The same halos are drawn again under perspective, so the fans have to follow a projection
    // whose w varies with depth.
    camera->SetOrthographic(false);
    camera->SetFieldOfView(40.0F);
    ExpectGlows(glows, "perspective");
}

TEST_F(HaloDrawingTest, UnderAReplacementShaderOrWithoutTheShaderNothingIsDrawn)
{
    AddHalo({Vector3f(0, 0, 0), 1.0F, ColorRGBA32(255, 255, 255, 255)});
    CullResults results;
    results.replacementShader = shader->GetInstanceID();
    // RenderRenderable is called directly here, without the camera loop that would otherwise
    // choose the current camera.
    GetCameraManager().SetCurrentCamera(camera);
    GetGfxDevice().GetFrameStats().ClearDrawStats();
    halos->RenderRenderable(results);
    EXPECT_EQ(GetGfxDevice().GetFrameStats().GetDrawStats().calls, 0U);

    // The material goes with the shader: no halo is drawn, and the missing shader is reported
    // once, however many frames ask for it.
    DestroyObjectNow(GetHaloMaterial());
    DestroyObjectNow(shader);
    // Cleared so that the missing shader is now the only reason for drawing nothing. The draw
    // counters still run from the first half, so the zero below holds for both.
    results.replacementShader = 0;
    ObjectLog log;
    for (int frame = 0; frame < 3; ++frame)
        halos->RenderRenderable(results);
    EXPECT_EQ(GetGfxDevice().GetFrameStats().GetDrawStats().calls, 0U);
    EXPECT_EQ(GetHaloMaterial(), nullptr);
    ASSERT_EQ(log.Entries().size(), 1u) << log.Console();
    EXPECT_TRUE(log.Contains("The built-in shader \"Hidden/Internal-Halo\" is not among the shaders of the script "
                             "mapper; nothing is drawn with it."));
}
} // namespace
