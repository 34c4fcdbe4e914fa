// The forward path on the real device: scenes of textured quads built from game objects with
// mesh renderers, materials and a camera, rendered through the cameras' render sequence and read
// back from the framebuffer.
#include "Runtime/Scene/RenderLoop.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/TagManager.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/Light.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/RenderSettings.h"
#include "Runtime/Scene/SkyboxDrawing.h"
#include "Runtime/Scene/SceneCulling.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/GraphicsDevice/GLES20DeviceTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using Vorta::GameObject;

namespace
{
const char kOpaqueText[] = "Shader \"Test/Opaque\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } "
                           "SubShader { Pass { Cull Off SetTexture[_MainTex] { combine texture } } } }";
const char kSpriteText[] = "Shader \"Test/Sprite\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } "
                           "SubShader { Tags { \"Queue\" = \"Transparent\" } Pass { Cull Off ZWrite Off "
                           "Blend SrcAlpha OneMinusSrcAlpha SetTexture[_MainTex] { combine texture } } } }";

struct Rgba
{
    float r, g, b, a;
};

// One quad of the scene: where it is, its colour, and how it sorts.
struct Quad
{
    const char* name;
    float x, y, z, size;
    Rgba color;
    bool transparent;
    const char* sortingLayer;
    int16_t order;
};

class ForwardRenderLoopTest : public GLES20DeviceTest
{
protected:
    // 16 x 8 pixels over x in [-4, 4], y in [-2, 2]: two pixels per unit, so quads placed on
    // half units have their edges between pixel centres.
    static constexpr float kPixelsPerUnit = 2.0F;

    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        GetCameraManager().SetWindowRect(Rectf{0, 0, kWidth, kHeight});
        InstallForwardRenderPath();

        tags = static_cast<TagManager*>(Object::CreateByClassID(TagManager::kClassID, 0, kMemBaseObject, 0));
        ManagerTable::SetManager(kTagManagerSlot, tags);
        TagManager::StoredData data;
        data.sortingLayers = {{"Back", 5, 11}, {"Default", 0, 0}, {"Front", 7, 12}};
        tags->ApplyStoredData(data);

        opaqueShader = MakeShader(kOpaqueText);
        spriteShader = MakeShader(kSpriteText);
        quad = CreateObjectFromCode<Mesh>();
        quad->Reset();
        const Vector3f positions[4] = {{-0.5F, -0.5F, 0}, {0.5F, -0.5F, 0}, {0.5F, 0.5F, 0}, {-0.5F, 0.5F, 0}};
        const Vector2f uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        quad->SetVertices(positions, 4);
        quad->SetUV(0, uvs, 4);
        ASSERT_TRUE(quad->SetIndicesFromScript(triangles, 6, 0, kPrimitiveTriangles));
        quad->RecalculateBounds();

        GameObject* cameraObject = MakeGameObject("Camera");
        cameraObject->GetTransform()->SetPosition(Vector3f(0, 0, -10));
        camera = static_cast<Camera*>(AddComponentByClassName(*cameraObject, "Camera", nullptr));
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(2.0F);
        camera->SetClearFlags(kCameraClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(kBackground.r, kBackground.g, kBackground.b, kBackground.a));
    }
    void TearDown() override
    {
        UninstallForwardRenderPath();
        RenderTexture::SetActive(nullptr);
        {
            ObjectLog quiet;
            objects.TearDown();
        }
        GetCameraManager().SetCurrentCamera(nullptr);
        GLES20DeviceTest::TearDown();
    }

    static Shader* MakeShader(const char* text)
    {
        Shader* shader = CreateObjectFromCode<Shader>(kMemShader);
        shader->Reset();
        EXPECT_TRUE(shader->SetScript(LabeledString(text)));
        return shader;
    }

    static uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0F, 1.0F) * 255.0F)); }

    // A material over a 2 x 2 texture of one colour; the first made for a key is reused.
    Material* MaterialFor(const Rgba& color, bool transparent)
    {
        for (const auto& made : materials)
            if (made.transparent == transparent && std::memcmp(&made.color, &color, sizeof(color)) == 0)
                return made.material;
        Texture2D* texture = CreateObjectFromCode<Texture2D>(kMemTexture);
        texture->Reset();
        EXPECT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32));
        texture->SetFilterMode(kTexFilterNearest);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                texture->SetPixel(0, x, y, ColorRGBAf(color.r, color.g, color.b, color.a));
        texture->Apply(false, false);
        Material* material = Material::CreateMaterial(transparent ? spriteShader : opaqueShader, 0);
        material->SetTexture(FastPropertyName("_MainTex"), texture);
        materials.push_back({color, transparent, material});
        return material;
    }

    MeshRenderer* Add(const Quad& q)
    {
        GameObject* gameObject = MakeGameObject(q.name);
        gameObject->GetTransform()->SetPosition(Vector3f(q.x, q.y, q.z));
        gameObject->GetTransform()->SetLocalScale(Vector3f(q.size, q.size, 1));
        auto* filter = static_cast<MeshFilter*>(AddComponentByClassName(*gameObject, "MeshFilter", nullptr));
        auto* renderer = static_cast<MeshRenderer*>(AddComponentByClassName(*gameObject, "MeshRenderer", nullptr));
        filter->SetMesh(quad);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(MaterialFor(q.color, q.transparent)->GetInstanceID(), 0);
        renderer->SetSortingLayerName(q.sortingLayer);
        renderer->SetSortingOrder(q.order);
        return renderer;
    }

    // Renders every camera; the draw calls it took.
    int Render()
    {
        FlushRendererUpdates();
        GetGfxDevice().GetFrameStats().ClearDrawStats();
        RenderAllCameras();
        return static_cast<int>(GetGfxDevice().GetFrameStats().GetDrawStats().calls);
    }

    static bool Covers(const Quad& q, float x, float y)
    {
        const float h = q.size / 2;
        return x > q.x - h && x < q.x + h && y > q.y - h && y < q.y + h;
    }

    // What the device should show: the nearest opaque quad (depth tested and written), then
    // the transparent quads in the order given, each blended by its alpha where it is not
    // behind the opaque surface.
    static Rgba Expected(const std::vector<Quad>& opaque, const std::vector<Quad>& transparentInOrder, float x,
                         float y)
    {
        Rgba out = kBackground;
        float depth = std::numeric_limits<float>::infinity();
        for (const Quad& q : opaque)
            if (Covers(q, x, y) && q.z < depth)
            {
                depth = q.z;
                out = q.color;
            }
        for (const Quad& q : transparentInOrder)
            if (Covers(q, x, y) && q.z <= depth)
            {
                const float a = q.color.a;
                out = {q.color.r * a + out.r * (1 - a), q.color.g * a + out.g * (1 - a),
                       q.color.b * a + out.b * (1 - a), out.a};
            }
        return out;
    }

    static constexpr Rgba kBackground{0.2F, 0.3F, 0.4F, 1.0F};

    struct MadeMaterial
    {
        Rgba color;
        bool transparent;
        Material* material;
    };
    struct Cleanup : ObjectTest
    {
        void TestBody() override {}
        using ObjectTest::TearDown;
    } objects;
    TagManager* tags = nullptr;
    Shader* opaqueShader = nullptr;
    Shader* spriteShader = nullptr;
    Mesh* quad = nullptr;
    Camera* camera = nullptr;
    std::vector<MadeMaterial> materials;
};

TEST_F(ForwardRenderLoopTest, ASpriteSceneDrawsInQueueLayerOrderAndDepthOrder)
{
    // Opaque quads hide each other by depth whatever their order; the transparent ones blend in
    // sorting-layer order, then sorting order, then farther first.
    const std::vector<Quad> opaque = {
        {"red", -2.0F, 0.0F, 2.0F, 2.0F, {1, 0, 0, 1}, false, "", 0},
        {"blue", -1.5F, 0.5F, 1.0F, 2.0F, {0, 0, 1, 1}, false, "", 0},
        {"green in front layer", -1.0F, -0.5F, 3.0F, 2.0F, {0, 1, 0, 1}, false, "Front", 0},
    };
    const std::vector<Quad> transparent = {
        {"front layer", 0.0F, 0.0F, 1.5F, 2.0F, {1, 0, 0, 0.25F}, true, "Front", -5},
        {"nearer of order 2", 2.0F, 0.0F, -2.0F, 2.0F, {0, 1, 1, 0.5F}, true, "", 2},
        {"farther of order 2", 1.5F, 0.5F, -1.0F, 2.0F, {1, 1, 0, 0.5F}, true, "", 2},
        {"order 1", 2.5F, -0.5F, 0.0F, 2.0F, {1, 0, 1, 0.75F}, true, "", 1},
        {"back layer, nearest", 1.0F, 0.0F, -5.0F, 4.0F, {1, 1, 1, 0.5F}, true, "Back", 0},
    };
    for (const Quad& q : opaque)
        Add(q);
    for (const Quad& q : transparent)
        Add(q);
    Render();

    const std::vector<Quad> expectedOrder = {transparent[4], transparent[3], transparent[2], transparent[1],
                                             transparent[0]};
    const std::vector<Pixel> pixels = ReadPixels(0, 0, kWidth, kHeight);
    // Blending rounds to 8 bits at every step: two steps of 1/255 at most.
    constexpr int kTolerance = 2;
    for (int py = 0; py < kHeight; ++py)
        for (int px = 0; px < kWidth; ++px)
        {
            const float x = -4.0F + (static_cast<float>(px) + 0.5F) / kPixelsPerUnit;
            const float y = -2.0F + (static_cast<float>(py) + 0.5F) / kPixelsPerUnit;
            const Rgba want = Expected(opaque, expectedOrder, x, y);
            const Pixel& got = pixels[static_cast<size_t>(py * kWidth + px)];
            EXPECT_NEAR(got[0], ToByte(want.r), kTolerance) << px << ", " << py;
            EXPECT_NEAR(got[1], ToByte(want.g), kTolerance) << px << ", " << py;
            EXPECT_NEAR(got[2], ToByte(want.b), kTolerance) << px << ", " << py;
        }
}

TEST_F(ForwardRenderLoopTest, EqualStateBatchesIntoOneDrawCallAndEveryStateChangeStartsAnother)
{
    const Rgba white{1, 1, 1, 0.5F}, black{0, 0, 0, 0.5F};
    struct Case
    {
        const char* what;
        std::vector<Rgba> colors;
        int calls;
    };
    // Six sprites side by side at increasing depth (so their back-to-front order is fixed).
    const Case cases[] = {
        {"one material", {white, white, white, white, white, white}, 1},
        {"two materials in two runs", {white, white, white, black, black, black}, 2},
        {"two materials alternating", {white, black, white, black, white, black}, 6},
    };
    for (const Case& c : cases)
    {
        std::vector<MeshRenderer*> made;
        for (size_t i = 0; i < c.colors.size(); ++i)
        {
            const float x = -3.5F + static_cast<float>(i);
            made.push_back(Add({"sprite", x, 0.0F, 5.0F - static_cast<float>(i), 1.0F, c.colors[i], true, "", 0}));
        }
        EXPECT_EQ(Render(), c.calls) << c.what;
        // The batch draws what separate draws would: each sprite's own colour over the clear.
        const std::vector<Pixel> row = ReadPixels(0, kHeight / 2, kWidth, 1);
        for (size_t i = 0; i < c.colors.size(); ++i)
        {
            const Pixel& got = row[2 * i + 1];
            const float a = c.colors[i].a;
            EXPECT_NEAR(got[0], ToByte(c.colors[i].r * a + kBackground.r * (1 - a)), 2) << c.what << " " << i;
            EXPECT_NEAR(got[2], ToByte(c.colors[i].b * a + kBackground.b * (1 - a)), 2) << c.what << " " << i;
        }
        for (MeshRenderer* renderer : made)
            DestroyObjectImmediateChecked(renderer->GetGameObject(), true);
    }
}

TEST_F(ForwardRenderLoopTest, PropertyBlocksWithEqualValuesUnderOtherNamesDoNotShareADraw)
{
    MaterialPropertyBlockData first, second;
    first.entries = {{101, 1, 1, 0}};
    first.values = {0.5F};
    second.entries = {{202, 1, 1, 0}};
    second.values = {0.5F};
    const Rgba white{1, 1, 1, 0.5F};
    for (int i = 0; i < 6; ++i)
    {
        MeshRenderer* renderer =
            Add({"sprite", -3.5F + static_cast<float>(i), 0.0F, 5.0F - static_cast<float>(i), 1.0F, white, true, "", 0});
        renderer->SetPropertyBlock(i < 3 ? &first : &second);
    }
    EXPECT_EQ(Render(), 2);

    // The same block under the same name does batch.
    MeshRenderer* renderer = Add({"sprite", 2.5F, 1.5F, -3.0F, 1.0F, white, true, "", 0});
    renderer->SetPropertyBlock(&second);
    EXPECT_EQ(Render(), 2);
}

TEST_F(ForwardRenderLoopTest, RenderObjectsSplitAtQueue2500AndSortOpaqueNearFirstTransparentFarFirst)
{
    Material* material = MaterialFor({1, 1, 1, 1}, false);
    struct Case
    {
        int customQueue;
        bool opaque;
    };
    // The custom queue decides the list; 2500 is the last opaque one.
    for (const Case c : {Case{2500, true}, Case{2501, false}, Case{-1, true}})
    {
        material->SetCustomRenderQueue(c.customQueue);
        std::vector<MeshRenderer*> made = {Add({"near", 0, 0, 1, 1, {1, 1, 1, 1}, false, "", 0}),
                                           Add({"far", 0, 0, 4, 1, {1, 1, 1, 1}, false, "", 0}),
                                           Add({"mid", 0, 0, 2, 1, {1, 1, 1, 1}, false, "", 0})};
        FlushRendererUpdates();
        CullResults results;
        camera->Cull(results);
        RenderLoop loop(*camera);
        loop.PrepareForRender(false, false);
        BuildRenderObjects(loop, results);
        const dynamic_array<RenderObjectData>& list = c.opaque ? loop.m_OpaqueObjects : loop.m_TransparentObjects;
        ASSERT_EQ(list.size(), 3U) << c.customQueue;
        EXPECT_EQ((c.opaque ? loop.m_TransparentObjects : loop.m_OpaqueObjects).size(), 0U);
        // Orthographic: the view depth is the distance along the view axis.
        std::vector<float> depths;
        for (const RenderObjectData& o : list)
            depths.push_back(o.viewDepth);
        EXPECT_EQ(depths, (std::vector<float>{11, 14, 12}));

        std::vector<int> order;
        ForwardDrawOrder(list, c.opaque, order);
        EXPECT_EQ(order, c.opaque ? (std::vector<int>{0, 2, 1}) : (std::vector<int>{1, 2, 0})) << c.customQueue;
        for (MeshRenderer* renderer : made)
            DestroyObjectImmediateChecked(renderer->GetGameObject(), true);
    }
    material->SetCustomRenderQueue(-1);
}

// A skybox shader of n passes, pass i in the i-th colour.
std::string SkyboxText(const std::vector<Rgba>& passColors)
{
    std::string text = "Shader \"Test/Sky\" { SubShader { Tags { \"Queue\" = \"Background\" } ";
    for (const Rgba& c : passColors)
    {
        char pass[200];
        std::snprintf(pass, sizeof(pass),
                      "Pass { Cull Off ZWrite Off SetTexture [_Dummy] { constantColor (%g,%g,%g,1) combine constant } } ",
                      c.r, c.g, c.b);
        text += pass;
    }
    return text + "} }";
}

TEST_F(ForwardRenderLoopTest, TheSkyboxFillsWhatNothingCoversWithTheFaceItsPassDraws)
{
    const Rgba faces[6] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}};
    const std::vector<Rgba> sixSided(std::begin(faces), std::end(faces));
    const Rgba grey{0.5F, 0.5F, 0.5F, 1};
    Shader* sixShader = MakeShader(SkyboxText(sixSided).c_str());
    Shader* oneShader = MakeShader(SkyboxText({grey}).c_str());
    Material* six = Material::CreateMaterial(sixShader, 0);
    Material* one = Material::CreateMaterial(oneShader, 0);

    GameObject* cameraObject = camera->GetGameObject();
    auto* skybox = static_cast<Skybox*>(AddComponentByClassName(*cameraObject, "Skybox", nullptr));
    camera->SetOrthographic(false);
    camera->SetClearFlags(kCameraClearSkybox);
    cameraObject->GetTransform()->SetPosition(Vector3f::zero);
    // An opaque quad in front keeps its pixels; the sky is behind everything.
    Add({"in front", -3.0F, 0.0F, 5.0F, 1.0F, {1, 1, 1, 1}, false, "", 0});

    constexpr float kHalfPi = 1.57079633F;
    struct Case
    {
        const char* what;
        Material* material;
        Vector3f axis;
        float angle;
        Rgba centre;
    };
    const Case cases[] = {
        {"looking +z", six, {0, 1, 0}, 0, faces[0]},
        {"looking -z", six, {0, 1, 0}, 2 * kHalfPi, faces[1]},
        {"looking +x", six, {0, 1, 0}, kHalfPi, faces[2]},
        {"looking -x", six, {0, 1, 0}, -kHalfPi, faces[3]},
        {"looking up", six, {1, 0, 0}, -kHalfPi, faces[4]},
        {"looking down", six, {1, 0, 0}, kHalfPi, faces[5]},
        {"one pass, whole cube", one, {0, 1, 0}, 2 * kHalfPi, grey},
    };
    for (const Case& c : cases)
    {
        skybox->SetMaterialInstanceID(c.material->GetInstanceID());
        cameraObject->GetTransform()->SetRotation(AxisAngleToQuaternion(c.axis, c.angle));
        Render();
        const Pixel centre = ReadPixel(kWidth / 2, kHeight / 2);
        EXPECT_NEAR(centre[0], ToByte(c.centre.r), 1) << c.what;
        EXPECT_NEAR(centre[1], ToByte(c.centre.g), 1) << c.what;
        EXPECT_NEAR(centre[2], ToByte(c.centre.b), 1) << c.what;
    }
    // Looking +z the quad covers its own pixels over the sky.
    cameraObject->GetTransform()->SetRotation(Quaternionf::identity());
    skybox->SetMaterialInstanceID(six->GetInstanceID());
    Render();
    EXPECT_EQ(ReadPixel(kWidth / 2, kHeight / 2), (Pixel{255, 0, 0, 255}));
    int seenQuad = 0;
    for (const Pixel& p : ReadPixels(0, 0, kWidth, kHeight))
        seenQuad += p == Pixel{255, 255, 255, 255} ? 1 : 0;
    EXPECT_GT(seenQuad, 0);

    // Drawing leaves the device's matrices as they were; no material draws nothing.
    Matrix4x4f view, projection, world;
    view.SetTranslate(Vector3f(1, 2, 3));
    projection.SetOrtho(-1, 1, -1, 1, 0, 10);
    world.SetTranslate(Vector3f(4, 5, 6));
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(view.m_Data);
    device.SetProjectionMatrix(projection.m_Data);
    device.SetWorldMatrix(world.m_Data);
    const std::vector<Pixel> before = ReadPixels(0, 0, kWidth, kHeight);
    RenderSkybox(nullptr, *camera);
    EXPECT_EQ(ReadPixels(0, 0, kWidth, kHeight), before);
    RenderSkybox(six, *camera);
    EXPECT_EQ(std::memcmp(device.GetViewMatrix(), view.m_Data, sizeof(view.m_Data)), 0);
    EXPECT_EQ(std::memcmp(device.GetProjectionMatrix(), projection.m_Data, sizeof(projection.m_Data)), 0);
    EXPECT_EQ(std::memcmp(device.GetWorldMatrix(), world.m_Data, sizeof(world.m_Data)), 0);
}

TEST_F(ForwardRenderLoopTest, LitObjectsWithoutLightsShowTheScenesAmbientLight)
{
    auto* settings = static_cast<RenderSettings*>(
        Object::CreateByClassID(RenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    Object::AssignNewRuntimeInstanceID(settings);
    ManagerTable::SetManager(kRenderSettingsSlot, settings);
    Shader* lit = MakeShader("Shader \"Test/Lit\" { SubShader { Pass { Cull Off Lighting On "
                             "Material { Ambient (1,1,1,1) Diffuse (1,1,1,1) } } } }");
    Material* material = Material::CreateMaterial(lit, 0);
    MeshRenderer* renderer = Add({"lit", 0, 0, 1, 4, {1, 1, 1, 1}, false, "", 0});
    renderer->SetMaterial(material->GetInstanceID(), 0);
    // The lit colour follows each ambient colour channel by channel, in one fixed proportion
    // (the device receives the ambient halved, as the lighting passes expect).
    const ColorRGBAf ambients[2] = {ColorRGBAf(0.4F, 0.2F, 0.6F, 1.0F), ColorRGBAf(0.8F, 0.6F, 0.2F, 1.0F)};
    float proportion = -1.0F;
    for (const ColorRGBAf& ambient : ambients)
    {
        settings->SetAmbientLight(ambient);
        Render();
        const Pixel centre = ReadPixel(kWidth / 2, kHeight / 2);
        if (proportion < 0)
            proportion = static_cast<float>(centre[0]) / (ambient.r * 255.0F);
        EXPECT_GT(proportion, 0.1F);
        EXPECT_NEAR(centre[0], ambient.r * 255.0F * proportion, 2);
        EXPECT_NEAR(centre[1], ambient.g * 255.0F * proportion, 2);
        EXPECT_NEAR(centre[2], ambient.b * 255.0F * proportion, 2);
    }
    ManagerTable::SetManager(kRenderSettingsSlot, nullptr);
}
// A lit surface facing the camera (normal -z): the base pass adds the main directional light,
// the ambient of the spherical harmonics and the four vertex lights; each additive pass adds one
// point light fading to nothing at its range (through the light matrix).
const char kLitText[] = R"(Shader "Test/ForwardLit" {
Properties { _Color ("Colour", Color) = (1, 1, 1, 1) }
SubShader {
    Pass {
        Tags { "LightMode" = "ForwardBase" }
        Cull Off
        Program "vp" { SubProgram "gles " { Bind "vertex" Vertex "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
varying highp vec3 worldPos;
void main () { gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _Color;
uniform vec4 _LightColor0;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 vorta_SHAr;
uniform vec4 vorta_SHAg;
uniform vec4 vorta_SHAb;
uniform vec4 vorta_4LightPosX0;
uniform vec4 vorta_4LightPosY0;
uniform vec4 vorta_4LightPosZ0;
uniform vec4 vorta_4LightAtten0;
uniform vec4 vorta_LightColor0;
uniform vec4 vorta_LightColor1;
uniform vec4 vorta_LightColor2;
uniform vec4 vorta_LightColor3;
varying highp vec3 worldPos;
vec3 vertexLight(int i, vec4 color) {
    vec3 toLight = vec3(vorta_4LightPosX0[i], vorta_4LightPosY0[i], vorta_4LightPosZ0[i]) - worldPos;
    float ndotl = max(0.0, dot(vec3(0.0, 0.0, -1.0), normalize(toLight)));
    return color.rgb * ndotl / (1.0 + dot(toLight, toLight) * vorta_4LightAtten0[i]);
}
void main () {
    vec4 n = vec4(0.0, 0.0, -1.0, 1.0);
    vec3 light = _LightColor0.rgb * max(0.0, dot(n.xyz, _WorldSpaceLightPos0.xyz));
    light += vec3(dot(vorta_SHAr, n), dot(vorta_SHAg, n), dot(vorta_SHAb, n));
    light += vertexLight(0, vorta_LightColor0) + vertexLight(1, vorta_LightColor1);
    light += vertexLight(2, vorta_LightColor2) + vertexLight(3, vorta_LightColor3);
    gl_FragColor = vec4(_Color.rgb * light, 1.0);
}
#endif
" } }
        Program "fp" { SubProgram "gles " { "!!GLES" } }
    }
    Pass {
        Tags { "LightMode" = "ForwardAdd" }
        Cull Off ZWrite Off Blend One One
        Program "vp" { SubProgram "gles " { Bind "vertex" Vertex "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
varying highp vec3 worldPos;
void main () { gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _Color;
uniform vec4 _LightColor0;
uniform mat4 _LightMatrix0;
uniform float _AddConstant;
varying highp vec3 worldPos;
void main () {
    vec3 inLight = (_LightMatrix0 * vec4(worldPos, 1.0)).xyz;
    float atten = max(_AddConstant, 1.0 - dot(inLight, inLight));
    gl_FragColor = vec4(_Color.rgb * _LightColor0.rgb * atten, 1.0);
}
#endif
" } }
        Program "fp" { SubProgram "gles " { "!!GLES" } }
    }
}
Fallback Off
})";

class ForwardLightingTest : public ForwardRenderLoopTest
{
protected:
    void SetUp() override
    {
        ForwardRenderLoopTest::SetUp();
        if (HasFatalFailure())
            return;
        settings = static_cast<RenderSettings*>(
            Object::CreateByClassID(RenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        Object::AssignNewRuntimeInstanceID(settings);
        ManagerTable::SetManager(kRenderSettingsSlot, settings);
        settings->SetAmbientLight(ColorRGBAf(kAmbient.r, kAmbient.g, kAmbient.b, 1));
        quality = CreateObjectFromCode<QualitySettings>();
        quality->m_QualitySettings.assign(1, QualitySetting());
        ManagerTable::SetManager(kQualitySettingsSlot, quality);
        litShader = MakeShader(kLitText);
        lit = Material::CreateMaterial(litShader, 0);
        lit->SetColor(FastPropertyName("_Color"), ColorRGBAf(kAlbedo.r, kAlbedo.g, kAlbedo.b, 1));
        // One square surface over the whole view (uniform scale, so light ranges stay spheres).
        MeshRenderer* renderer = Add({"surface", 0, 0, 0, 8, {1, 1, 1, 1}, false, "", 0});
        renderer->SetMaterial(lit->GetInstanceID(), 0);
    }
    void TearDown() override
    {
        ManagerTable::SetManager(kRenderSettingsSlot, nullptr);
        ManagerTable::SetManager(kQualitySettingsSlot, nullptr);
        ForwardRenderLoopTest::TearDown();
    }

    struct LightSpec
    {
        int type;
        Vector3f position;
        Rgba color;
        float intensity;
        float range;
    };
    Light* AddLight(const LightSpec& spec, const Quaternionf& rotation = Quaternionf::identity())
    {
        GameObject* gameObject = MakeGameObject("light");
        gameObject->GetTransform()->SetPosition(spec.position);
        gameObject->GetTransform()->SetRotation(rotation);
        auto* light = static_cast<Light*>(AddComponentByClassName(*gameObject, "Light", nullptr));
        light->SetType(spec.type);
        light->SetColor(ColorRGBAf(spec.color.r, spec.color.g, spec.color.b, 1));
        light->SetIntensity(spec.intensity);
        light->SetRange(spec.range);
        return light;
    }

    static Vector3f WorldAt(int px, int py)
    {
        return Vector3f(-4.0F + (static_cast<float>(px) + 0.5F) / kPixelsPerUnit,
                        -2.0F + (static_cast<float>(py) + 0.5F) / kPixelsPerUnit, 0.0F);
    }

    // Every pixel against the colour the function gives for its world position.
    template <class F>
    void ExpectPicture(const char* what, F&& expected, int tolerance)
    {
        const std::vector<Pixel> pixels = ReadPixels(0, 0, kWidth, kHeight);
        for (int py = 0; py < kHeight; ++py)
            for (int px = 0; px < kWidth; ++px)
            {
                const Rgba want = expected(WorldAt(px, py));
                const Pixel& got = pixels[static_cast<size_t>(py * kWidth + px)];
                EXPECT_NEAR(got[0], ToByte(want.r), tolerance) << what << " at " << px << ", " << py;
                EXPECT_NEAR(got[1], ToByte(want.g), tolerance) << what << " at " << px << ", " << py;
                EXPECT_NEAR(got[2], ToByte(want.b), tolerance) << what << " at " << px << ", " << py;
            }
    }

    static constexpr Rgba kAmbient{0.1F, 0.15F, 0.05F, 1};
    static constexpr Rgba kAlbedo{0.8F, 0.6F, 1.0F, 1};
    RenderSettings* settings = nullptr;
    QualitySettings* quality = nullptr;
    Shader* litShader = nullptr;
    Material* lit = nullptr;
};

TEST_F(ForwardLightingTest, TheMainLightAndAmbientLightTheBasePassAndEachPixelLightAddsItsOwnPass)
{
    quality->m_QualitySettings[0].pixelLightCount = 2;
    // The main light shines along +z turned 60 degrees about x: it meets the surface at cos 60.
    const LightSpec sun{kDirectionalLight, {0, 0, -5}, {1, 0.5F, 0.25F, 1}, 0.5F, 10};
    const LightSpec red{kPointLight, {-2, 0, -1}, {1, 0, 0, 1}, 1.0F, 3};
    const LightSpec blue{kPointLight, {2, 0.5F, -1}, {0, 0.3F, 1, 1}, 0.8F, 2.5F};
    AddLight(sun, AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.04719755F));
    AddLight(red);
    AddLight(blue);

    // One base pass, one additive pass per point light.
    EXPECT_EQ(Render(), 3);
    const float cosine = 0.5F;
    auto expected = [&](const Vector3f& p) {
        Rgba light{kAmbient.r + sun.color.r * sun.intensity * cosine, kAmbient.g + sun.color.g * sun.intensity * cosine,
                   kAmbient.b + sun.color.b * sun.intensity * cosine, 1};
        Rgba out{std::min(1.0F, kAlbedo.r * light.r), std::min(1.0F, kAlbedo.g * light.g),
                 std::min(1.0F, kAlbedo.b * light.b), 1};
        for (const LightSpec* point : {&red, &blue})
        {
            const float d2 = SqrMagnitude(p - point->position) / (point->range * point->range);
            const float atten = std::max(0.0F, 1.0F - d2) * point->intensity;
            out.r = std::min(1.0F, out.r + kAlbedo.r * point->color.r * atten);
            out.g = std::min(1.0F, out.g + kAlbedo.g * point->color.g * atten);
            out.b = std::min(1.0F, out.b + kAlbedo.b * point->color.b * atten);
        }
        return out;
    };
    // Three passes, each rounded to 8 bits.
    ExpectPicture("two pixel lights", expected, 3);
}

TEST_F(ForwardLightingTest, WithoutPixelLightsPointLightsBecomeVertexLightsOfTheBasePass)
{
    quality->m_QualitySettings[0].pixelLightCount = 0;
    const LightSpec red{kPointLight, {-2, 0, -1}, {1, 0, 0, 1}, 1.0F, 3};
    const LightSpec blue{kPointLight, {2, 0.5F, -1}, {0, 0.3F, 1, 1}, 0.8F, 2.5F};
    AddLight(red);
    AddLight(blue);

    EXPECT_EQ(Render(), 1) << "no additive pass without pixel lights";
    auto expected = [&](const Vector3f& p) {
        Rgba light = kAmbient;
        for (const LightSpec* point : {&red, &blue})
        {
            const Vector3f toLight = point->position - p;
            const float d2 = SqrMagnitude(toLight);
            const float ndotl = -toLight.z / std::sqrt(d2);
            const float atten = 1.0F / (1.0F + d2 * 25.0F / (point->range * point->range));
            const float scale = 2.0F * point->intensity * ndotl * atten;
            light.r += point->color.r * scale;
            light.g += point->color.g * scale;
            light.b += point->color.b * scale;
        }
        return Rgba{std::min(1.0F, kAlbedo.r * light.r), std::min(1.0F, kAlbedo.g * light.g),
                    std::min(1.0F, kAlbedo.b * light.b), 1};
    };
    ExpectPicture("two vertex lights", expected, 2);
}

TEST_F(ForwardLightingTest, AdditivePassesAreScissoredToTheLightsScreenRectangleAndTheScissorComesBack)
{
    quality->m_QualitySettings[0].pixelLightCount = 1;
    // This light adds a constant inside its range's screen rectangle: world x in [1, 3], y in
    // [-0.5, 1.5], pixels x 10..13 and y 3..6.
    lit->SetFloat(FastPropertyName("_AddConstant"), 1.0F);
    const LightSpec white{kPointLight, {2, 0.5F, -0.5F}, {1, 1, 1, 1}, 0.25F, 1};
    AddLight(white);
    GfxDevice& device = GetGfxDevice();
    struct Case
    {
        const char* what;
        bool scissorOn;
    };
    for (const Case c : {Case{"scissor off before", false}, Case{"scissor on before", true}})
    {
        if (c.scissorOn)
            device.SetScissorRect(0, 0, kWidth, kHeight);
        else
            device.DisableScissor();
        EXPECT_EQ(Render(), 2) << c.what;
        EXPECT_EQ(device.IsScissorEnabled(), c.scissorOn) << c.what;
        if (c.scissorOn)
        {
            int rect[4];
            device.GetScissorRect(rect);
            EXPECT_EQ(std::vector<int>(rect, rect + 4), (std::vector<int>{0, 0, kWidth, kHeight})) << c.what;
        }
        const std::vector<Pixel> pixels = ReadPixels(0, 0, kWidth, kHeight);
        for (int py = 0; py < kHeight; ++py)
            for (int px = 0; px < kWidth; ++px)
            {
                const bool inside = px >= 10 && px <= 13 && py >= 3 && py <= 6;
                const Pixel& got = pixels[static_cast<size_t>(py * kWidth + px)];
                const float add = inside ? 0.25F : 0.0F;
                EXPECT_NEAR(got[0], ToByte(kAlbedo.r * (kAmbient.r + add)), 2) << c.what << " " << px << ", " << py;
                EXPECT_NEAR(got[2], ToByte(kAlbedo.b * (kAmbient.b + add)), 2) << c.what << " " << px << ", " << py;
            }
    }
    device.DisableScissor();
}
} // namespace
