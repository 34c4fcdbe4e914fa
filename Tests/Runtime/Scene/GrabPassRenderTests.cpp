// Grab passes in the forward loop on the real device: a pass that samples the grab texture draws
// what the objects before it left on the screen, at the same pixels. Cube-map rendering and
// image filters in the same small scene set-up.
#include "Runtime/Scene/RenderLoop.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/ImageFilters.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/SceneCulling.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Shading/Glyphon/TexEnv.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TempRenderTexturePool.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/GraphicsDevice/GLES20DeviceTest.h"
#include "Tests/Runtime/Scene/SceneDrawingTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using Vorta::GameObject;

namespace
{
class GrabPassRenderTest : public SceneDrawingTest
{
protected:
    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        OpenScene(true);
        quad = CreateObjectFromCode<Mesh>();
        quad->Reset();
        const Vector3f positions[4] = {{-0.5F, -0.5F, 0}, {0.5F, -0.5F, 0}, {0.5F, 0.5F, 0}, {-0.5F, 0.5F, 0}};
        const Vector2f uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        quad->SetVertices(positions, 4);
        quad->SetUV(0, uvs, 4);
        ASSERT_TRUE(quad->SetIndicesFromScript(triangles, 6, 0, kPrimitiveTriangles));
        quad->RecalculateBounds();

        // 16 x 8 pixels over x in [-4, 4], y in [-2, 2].
        camera = SceneDrawing::AddOrthographicCamera(ColorRGBAf(0.2F, 0.4F, 0.6F, 1.0F));
    }
    void TearDown() override
    {
        CloseScene();
        GLES20DeviceTest::TearDown();
    }

    // An opaque quad of one colour.
    void AddOpaque(float x, float y, float size, const ColorRGBAf& color)
    {
        Place(x, y, 1, size, OpaqueMaterial(color));
    }

    Material* OpaqueMaterial(const ColorRGBAf& color)
    {
        Texture2D* texture = SceneDrawing::MakeOneColourTexture(color);
        texture->SetFilterMode(kTexFilterNearest);
        static Shader* opaque = nullptr;
        if (opaque == nullptr || Object::FindLoaded(opaqueShaderID) == nullptr)
        {
            opaque = MakeShader("Shader \"Test/Opaque\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } "
                                "SubShader { Pass { Cull Off SetTexture[_MainTex] { combine texture } } } }");
            opaqueShaderID = opaque->GetInstanceID();
        }
        Material* material = Material::CreateMaterial(opaque, 0);
        material->SetTexture(FastPropertyName("_MainTex"), texture);
        return material;
    }

    // A transparent full-screen quad whose grab pass (named, or unnamed for null) is followed by
    // a pass drawing half of the grabbed colour.
    GameObject* AddGrabber(float z, const char* name)
    {
        char text[400];
        std::snprintf(text, sizeof(text),
                      "Shader \"Test/Grab\" { SubShader { Tags { \"Queue\" = \"Transparent\" } GrabPass { %s } "
                      "Pass { Cull Off ZWrite Off SetTexture [%s] { constantColor (0.5,0.5,0.5,1) "
                      "combine texture * constant } } } }",
                      name != nullptr ? (std::string("\"") + name + "\"").c_str() : "",
                      name != nullptr ? name : "_GrabTexture");
        return Place(0, 0, z, 8, Material::CreateMaterial(MakeShader(text), 0));
    }

    // A quad of one colour drawn with the transparent objects (no blending: it covers).
    GameObject* AddTransparent(float x, float y, float z, float size, const ColorRGBAf& color)
    {
        char text[300];
        std::snprintf(text, sizeof(text),
                      "Shader \"Test/LateColour\" { SubShader { Tags { \"Queue\" = \"Transparent\" } Pass { Cull Off "
                      "SetTexture [_Dummy] { constantColor (%g,%g,%g,1) combine constant } } } }",
                      color.r, color.g, color.b);
        return Place(x, y, z, size, Material::CreateMaterial(MakeShader(text), 0));
    }

    // Script components on the camera's game object to stand for filters.
    int AddFilterComponent()
    {
        auto* script =
            static_cast<Vorta::Component*>(Object::CreateByClassID(114, 0, kMemBaseObject, kCreateObjectDefault));
        Object::AssignNewRuntimeInstanceID(script);
        camera->GetGameObject()->AttachComponent(*script);
        return script->GetInstanceID();
    }

    GameObject* Place(float x, float y, float z, float size, Material* material,
                      const Quaternionf& rotation = Quaternionf::identity())
    {
        return SceneDrawing::AddMeshRenderer("quad", quad, material, Vector3f(x, y, z), Vector3f(size, size, 1), rotation)
            ->GetGameObject();
    }

    void Render()
    {
        FlushRendererUpdates();
        RenderAllCameras();
    }

    int opaqueShaderID = 0;
    Mesh* quad = nullptr;
    Camera* camera = nullptr;
};

TEST_F(GrabPassRenderTest, APassAfterAGrabDrawsWhatWasOnTheScreenAtTheSamePixels)
{
    // Red over the left half, a green square in the top right quarter, the clear colour
    // elsewhere: a copy shifted or flipped either way would not match.
    AddOpaque(-2.0F, 0.0F, 4.0F, ColorRGBAf(1, 0, 0, 1));
    AddOpaque(2.0F, 1.0F, 2.0F, ColorRGBAf(0, 1, 0, 1));
    Render();
    const std::vector<Pixel> before = ReadPixels(0, 0, kWidth, kHeight);
    ASSERT_EQ(before[3], (Pixel{255, 0, 0, 255}));
    ASSERT_EQ(before[6 * kWidth + 11], (Pixel{0, 255, 0, 255}));
    ASSERT_NE(before[2 * kWidth + 11], (Pixel{0, 255, 0, 255}));

    // Two grabbers: the second sees the screen the first drew on unless they share a named copy.
    struct Case
    {
        const char* name;
        float factor;
        uint32_t copies;
    };
    for (const Case& c : {Case{nullptr, 0.25F, 2}, Case{"_Behind", 0.5F, 1}})
    {
        std::vector<GameObject*> made;
        made.push_back(AddGrabber(0.5F, c.name));
        made.push_back(AddGrabber(0.0F, c.name));
        const uint32_t grabsBefore = RenderTexture::GetGrabCount();
        Render();
        EXPECT_EQ(RenderTexture::GetGrabCount() - grabsBefore, c.copies) << (c.name ? c.name : "unnamed");
        const std::vector<Pixel> after = ReadPixels(0, 0, kWidth, kHeight);
        for (size_t i = 0; i < after.size(); ++i)
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(after[i][channel], before[i][channel] * c.factor, 2.0)
                    << (c.name ? c.name : "unnamed") << " pixel " << i % kWidth << ", " << i / kWidth;

        // The frame's grab textures went back to the pool; the published one is bilinear with
        // eye-linear coordinates.
        EXPECT_EQ(GetTempRenderTexturePool()->GetTakenCount(), 0U);
        const Glyphon::TexEnv* environment =
            Glyphon::GetGlobalPropertySheet().GetTexEnv(FastPropertyName(c.name ? c.name : "_GrabTexture"));
        ASSERT_NE(environment, nullptr);
        EXPECT_EQ(environment->GetTexGenMode(), kTexGenEyeLinear);
        ASSERT_NE(environment->GetTexture(), nullptr);
        EXPECT_EQ(environment->GetTexture()->GetSettings().m_FilterMode, kTexFilterBilinear);

        for (GameObject* gameObject : made)
            DestroyObjectImmediateChecked(gameObject, true);
    }
}

TEST_F(GrabPassRenderTest, RenderingToACubeMapDrawsEachFaceLookingAlongItsAxis)
{
    // Six walls around the camera, each in its own colour, each filling its face.
    const Vector3f eye(1, 2, 3);
    camera->GetGameObject()->GetTransform()->SetPosition(eye);
    camera->SetOrthographic(false);
    const float kHalfPi = 1.57079633F;
    struct Wall
    {
        Vector3f direction;
        Quaternionf rotation;
        ColorRGBAf color;
    };
    const Wall walls[6] = {
        {{1, 0, 0}, AxisAngleToQuaternion(Vector3f(0, 1, 0), kHalfPi), ColorRGBAf(1, 0, 0, 1)},
        {{-1, 0, 0}, AxisAngleToQuaternion(Vector3f(0, 1, 0), kHalfPi), ColorRGBAf(0, 1, 0, 1)},
        {{0, 1, 0}, AxisAngleToQuaternion(Vector3f(1, 0, 0), kHalfPi), ColorRGBAf(0, 0, 1, 1)},
        {{0, -1, 0}, AxisAngleToQuaternion(Vector3f(1, 0, 0), kHalfPi), ColorRGBAf(1, 1, 0, 1)},
        {{0, 0, 1}, Quaternionf::identity(), ColorRGBAf(0, 1, 1, 1)},
        {{0, 0, -1}, Quaternionf::identity(), ColorRGBAf(1, 0, 1, 1)},
    };
    for (const Wall& wall : walls)
    {
        const Vector3f at = eye + wall.direction * 5.0F;
        Place(at.x, at.y, at.z, 30.0F, OpaqueMaterial(wall.color), wall.rotation);
    }
    RenderTexture* cube = CreateObjectFromCode<RenderTexture>();
    cube->Reset();
    cube->SetWidth(8);
    cube->SetHeight(8);
    cube->SetDimension(kTexDimCUBE);
    cube->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    const float fieldOfView = camera->GetFieldOfView(), aspect = camera->GetAspect();

    auto faceCentre = [&](int face) {
        RenderTexture::SetActive(cube, 0, face);
        return ReadPixel(4, 4);
    };
    auto toPixel = [](const ColorRGBAf& c) {
        return Pixel{uint8_t(c.r * 255), uint8_t(c.g * 255), uint8_t(c.b * 255), 255};
    };
    // Only face 0 first: the others keep what they had (black).
    const float black[4] = {0, 0, 0, 1};
    for (int face = 0; face < 6; ++face)
    {
        RenderTexture::SetActive(cube, 0, face);
        GetGfxDevice().Clear(7, black, 1.0F, 0);
    }
    RenderTexture::SetActive(nullptr);
    FlushRendererUpdates();
    ASSERT_TRUE(camera->RenderToCubemap(cube, 1));
    EXPECT_EQ(faceCentre(0), toPixel(walls[0].color));
    for (int face = 1; face < 6; ++face)
        EXPECT_EQ(faceCentre(face), (Pixel{0, 0, 0, 255})) << face;

    RenderTexture::SetActive(nullptr);
    ASSERT_TRUE(camera->RenderToCubemap(cube, 63));
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(faceCentre(face), toPixel(walls[face].color)) << face;
    EXPECT_EQ(RenderTexture::GetActive(), cube) << "the read-back made the last face active";

    // The camera is back as it was: screen target, its own view and projection.
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(camera->GetTargetTexture(), nullptr);
    EXPECT_EQ(camera->GetCurrentTargetFace(), -1);
    EXPECT_FLOAT_EQ(camera->GetFieldOfView(), fieldOfView);
    EXPECT_FLOAT_EQ(camera->GetAspect(), aspect);
    EXPECT_TRUE(CompareApproximately(camera->GetCameraToWorldMatrix().GetPosition(), eye));

    // Not a cube map: refused.
    RenderTexture* flat = CreateObjectFromCode<RenderTexture>();
    flat->Reset();
    flat->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    LogCapture log;
    EXPECT_FALSE(camera->RenderToCubemap(flat, 63));
    EXPECT_TRUE(log.AnyMessageContains("Render texture must be a cubemap"));
}

// Image filters that halve the picture, each recording its call.
struct FilterCall
{
    int component;
    RenderTexture* source;
    RenderTexture* destination;
};
std::vector<FilterCall> s_FilterCalls;
Material* s_HalvingMaterial = nullptr;

void HalvingFilter(Vorta::Component& component, RenderTexture* source, RenderTexture* destination)
{
    s_FilterCalls.push_back({component.GetInstanceID(), source, destination});
    ImageFilters::BlitMaterial(source, destination, s_HalvingMaterial, -1, true);
}

TEST_F(GrabPassRenderTest, ImageFiltersTakeThePictureThroughTheirChainToTheTargetInComponentOrder)
{
    AddOpaque(-2.0F, 0.0F, 4.0F, ColorRGBAf(1, 0, 0, 1));
    AddOpaque(2.0F, 1.0F, 2.0F, ColorRGBAf(0, 1, 0, 1));
    Render();
    const std::vector<Pixel> before = ReadPixels(0, 0, kWidth, kHeight);
    s_HalvingMaterial = Material::CreateMaterial(
        MakeShader("Shader \"Test/Half\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { "
                   "ZTest Always ZWrite Off Cull Off SetTexture[_MainTex] { constantColor (0.5,0.5,0.5,1) "
                   "combine texture * constant } } } }"),
        0);

    // Three script components on the camera's game object, registered last to first.
    std::vector<int> components;
    for (int i = 0; i < 3; ++i)
    {
        auto* script =
            static_cast<Vorta::Component*>(Object::CreateByClassID(114, 0, kMemBaseObject, kCreateObjectDefault));
        Object::AssignNewRuntimeInstanceID(script);
        camera->GetGameObject()->AttachComponent(*script);
        components.push_back(script->GetInstanceID());
    }
    struct Case
    {
        size_t filters;
        float factor;
    };
    for (const Case c : {Case{1, 0.5F}, Case{3, 0.125F}})
    {
        for (size_t i = c.filters; i-- > 0;)
            camera->AddImageFilter(ImageFilter{components[i], HalvingFilter, false, false});
        s_FilterCalls.clear();
        Render();
        ASSERT_EQ(s_FilterCalls.size(), c.filters);
        for (size_t i = 0; i < c.filters; ++i)
            EXPECT_EQ(s_FilterCalls[i].component, components[i]) << "component order";
        // The first reads what the camera drew, each the one before, the last writes the screen.
        ASSERT_NE(s_FilterCalls.front().source, nullptr);
        EXPECT_EQ(s_FilterCalls.front().source->GetWidth(), kWidth);
        EXPECT_EQ(s_FilterCalls.back().destination, nullptr);
        for (size_t i = 1; i < c.filters; ++i)
            EXPECT_EQ(s_FilterCalls[i].source, s_FilterCalls[i - 1].destination);

        RenderTexture::SetActive(nullptr);
        const std::vector<Pixel> after = ReadPixels(0, 0, kWidth, kHeight);
        for (size_t p = 0; p < after.size(); ++p)
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(after[p][channel], before[p][channel] * c.factor, 2.0)
                    << c.filters << " filters, pixel " << p % kWidth << ", " << p / kWidth;
        // Everything the chain took went back: the two textures of the camera and one spare.
        EXPECT_EQ(GetTempRenderTexturePool()->GetTakenCount(), 0U);
        EXPECT_EQ(GetTempRenderTexturePool()->GetFreeCount(), c.filters == 1 ? 2U : 3U);

        for (int component : components)
            camera->RemoveImageFilter(component, HalvingFilter);
    }
    // Without filters the camera draws straight to the screen again.
    s_FilterCalls.clear();
    Render();
    EXPECT_TRUE(s_FilterCalls.empty());
    EXPECT_EQ(ReadPixels(0, 0, kWidth, kHeight), before);

    // A pass beyond the material's passes draws nothing and says so.
    LogCapture log;
    ImageFilters::BlitMaterial(nullptr, nullptr, s_HalvingMaterial, 5, true);
    EXPECT_TRUE(log.AnyMessageContains("Invalid pass number for Graphics.Blit"));
}

TEST_F(GrabPassRenderTest, ADeferredCameraDrawsThroughAnIntermediateTextureCopiedToItsTarget)
{
    ASSERT_TRUE(GetGraphicsCaps().hasPrePassRendering) << "this device offers the deferred path";
    camera->SetOrthographic(false);
    AddOpaque(-2.0F, 0.0F, 4.0F, ColorRGBAf(1, 0, 0, 1));
    AddOpaque(2.0F, 1.0F, 2.0F, ColorRGBAf(0, 1, 0, 1));
    Render();
    const std::vector<Pixel> forward = ReadPixels(0, 0, kWidth, kHeight);

    camera->SetRenderingPath(2);
    ASSERT_EQ(camera->GetActualRenderingPath(), 2);
    const size_t freeBefore = GetTempRenderTexturePool()->GetFreeCount();
    // The screen cleared first, so that only the copy can bring the picture back.
    RenderTexture::SetActive(nullptr);
    const float black[4] = {0, 0, 0, 1};
    GetGfxDevice().Clear(7, black, 1.0F, 0);
    Render();
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(ReadPixels(0, 0, kWidth, kHeight), forward) << "the copy of the intermediate shows the same picture";
    EXPECT_EQ(GetTempRenderTexturePool()->GetTakenCount(), 0U);
    EXPECT_GE(GetTempRenderTexturePool()->GetFreeCount(), freeBefore + 1) << "drawn through a temporary";
}

Material* MakeHalvingMaterial()
{
    Shader* shader = CreateObjectFromCode<Shader>(kMemShader);
    shader->Reset();
    EXPECT_TRUE(shader->SetScript(LabeledString(
        "Shader \"Test/Half\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { "
        "ZTest Always ZWrite Off Cull Off SetTexture[_MainTex] { constantColor (0.5,0.5,0.5,1) "
        "combine texture * constant } } } }")));
    return Material::CreateMaterial(shader, 0);
}

// Each pixel of after is its pixel of before times its factor; pictures are rows of width pixels.
void ExpectScaled(const std::vector<Pixel>& after, const std::vector<Pixel>& before, const std::vector<float>& factors,
                  const std::string& what, size_t width = 16)
{
    ASSERT_EQ(after.size(), before.size());
    for (size_t p = 0; p < after.size(); ++p)
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(after[p][channel], before[p][channel] * factors[p], 2.0)
                << what << ", pixel " << p % width << ", " << p / width;
}

TEST_F(GrabPassRenderTest, AfterOpaqueFiltersSeeTheOpaqueObjectsAndTheTransparentOnesDrawOverTheirResult)
{
    // Red over the left half; a blue transparent quad behind it (hidden by its depth) and a green
    // transparent quad in the top right quarter.
    AddOpaque(-2.0F, 0.0F, 4.0F, ColorRGBAf(1, 0, 0, 1));
    AddTransparent(-3.0F, 0.0F, 2.0F, 2.0F, ColorRGBAf(0, 0, 1, 1));
    AddTransparent(2.0F, 1.0F, 0.0F, 2.0F, ColorRGBAf(0, 1, 0, 1));
    Render();
    RenderTexture::SetActive(nullptr);
    const std::vector<Pixel> before = ReadPixels(0, 0, kWidth, kHeight);
    ASSERT_EQ(before[4 * kWidth + 2], (Pixel{255, 0, 0, 255})) << "the blue quad is behind the red one";
    ASSERT_EQ(before[6 * kWidth + 12], (Pixel{0, 255, 0, 255}));
    auto inGreen = [](size_t p) {
        const size_t x = p % kWidth, y = p / kWidth;
        return x >= 10 && x < 14 && y >= 4;
    };
    s_HalvingMaterial = MakeHalvingMaterial();
    const int opaqueComponent = AddFilterComponent();
    const int normalComponent = AddFilterComponent();
    struct Case
    {
        bool afterOpaque, normal;
        float opaqueFactor, transparentFactor;
        // Anti-aliasing 2 on a device with multisampled render textures (which this one lacks,
        // so the capability is set for the case): the camera draws straight to the screen and
        // the opaque filter reads a copy of it.
        bool multisampling = false;
    };
    for (const Case c : {Case{true, false, 0.5F, 1.0F}, Case{true, true, 0.25F, 0.5F}, Case{false, true, 0.5F, 0.5F},
                         Case{true, false, 0.5F, 1.0F, true}})
    {
        const std::string what = std::string(c.afterOpaque ? "after-opaque" : "") + (c.normal ? " normal" : "") +
                                 (c.multisampling ? " multisampling" : "");
        const bool hadMultisampling = GetGraphicsCaps().hasMultisampledRenderTextures;
        QualitySettings* quality = nullptr;
        if (c.multisampling)
        {
            quality = CreateObjectFromCode<QualitySettings>();
            quality->m_QualitySettings.assign(1, QualitySetting());
            quality->m_QualitySettings[0].antiAliasing = 2;
            ManagerTable::SetManager(kQualitySettingsSlot, quality);
            GetGraphicsCaps().hasMultisampledRenderTextures = true;
        }
        const uint32_t grabsBefore = RenderTexture::GetGrabCount();
        if (c.afterOpaque)
            camera->AddImageFilter(ImageFilter{opaqueComponent, HalvingFilter, false, true});
        if (c.normal)
            camera->AddImageFilter(ImageFilter{normalComponent, HalvingFilter, false, false});
        s_FilterCalls.clear();
        Render();
        ASSERT_EQ(s_FilterCalls.size(), size_t(c.afterOpaque) + size_t(c.normal)) << what;
        EXPECT_EQ(RenderTexture::GetGrabCount() - grabsBefore, c.multisampling ? 1U : 0U) << what;
        if (c.afterOpaque)
        {
            // The opaque filter reads the camera's picture and hands over to the rest of the
            // scene in a texture, or on the screen the camera draws straight into.
            EXPECT_EQ(s_FilterCalls[0].component, opaqueComponent);
            ASSERT_NE(s_FilterCalls[0].source, nullptr);
            if (c.multisampling)
                EXPECT_EQ(s_FilterCalls[0].destination, nullptr) << what;
            else
                ASSERT_NE(s_FilterCalls[0].destination, nullptr) << what;
            EXPECT_NE(s_FilterCalls[0].source, s_FilterCalls[0].destination);
        }
        if (c.normal)
        {
            EXPECT_EQ(s_FilterCalls.back().destination, nullptr) << "the last filter writes the screen";
        }
        RenderTexture::SetActive(nullptr);
        std::vector<float> factors(before.size());
        for (size_t p = 0; p < factors.size(); ++p)
            factors[p] = inGreen(p) ? c.transparentFactor : c.opaqueFactor;
        ExpectScaled(ReadPixels(0, 0, kWidth, kHeight), before, factors, what);
        EXPECT_EQ(GetTempRenderTexturePool()->GetTakenCount(), 0U) << what;
        camera->RemoveImageFilter(opaqueComponent, HalvingFilter);
        camera->RemoveImageFilter(normalComponent, HalvingFilter);
        if (quality != nullptr)
        {
            GetGraphicsCaps().hasMultisampledRenderTextures = hadMultisampling;
            ManagerTable::SetManager(kQualitySettingsSlot, nullptr);
            DestroyObjectNow(quality);
        }
    }
}

TEST_F(GrabPassRenderTest, ACameraDrawingOverTheScreenFiltersACopyOfWhatItDrewOver)
{
    // A first camera draws red on the left; a second one, above it, adds green on the right and
    // owns a filter. Kept apart by layers.
    AddOpaque(-2.0F, 0.0F, 4.0F, ColorRGBAf(1, 0, 0, 1));
    GameObject* green = Place(2.0F, 1.0F, 0.0F, 2.0F, OpaqueMaterial(ColorRGBAf(0, 1, 0, 1)));
    green->SetLayer(8);
    camera->SetCullingMask(1U << 0);
    GameObject* upperObject = MakeGameObject("Upper camera");
    upperObject->GetTransform()->SetPosition(Vector3f(0, 0, -10));
    auto* upper = static_cast<Camera*>(AddComponentByClassName(*upperObject, "Camera", nullptr));
    upper->SetOrthographic(true);
    upper->SetOrthographicSize(2.0F);
    upper->SetDepth(1.0F);
    upper->SetCullingMask(1U << 8);
    upper->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    auto* script = static_cast<Vorta::Component*>(Object::CreateByClassID(114, 0, kMemBaseObject, kCreateObjectDefault));
    Object::AssignNewRuntimeInstanceID(script);
    upperObject->AttachComponent(*script);
    s_HalvingMaterial = MakeHalvingMaterial();

    struct Case
    {
        int clearFlags;
        uint32_t grabs;
    };
    for (const Case c : {Case{kCameraClearDepth, 1}, Case{kCameraClearNothing, 1}, Case{kCameraClearSolidColor, 0}})
    {
        upper->SetClearFlags(c.clearFlags);
        Render();
        RenderTexture::SetActive(nullptr);
        const std::vector<Pixel> unfiltered = ReadPixels(0, 0, kWidth, kHeight);
        upper->AddImageFilter(ImageFilter{script->GetInstanceID(), HalvingFilter, false, false});
        s_FilterCalls.clear();
        const uint32_t grabsBefore = RenderTexture::GetGrabCount();
        Render();
        EXPECT_EQ(RenderTexture::GetGrabCount() - grabsBefore, c.grabs) << "clear flags " << c.clearFlags;
        ASSERT_EQ(s_FilterCalls.size(), 1U);
        ASSERT_NE(s_FilterCalls[0].source, nullptr);
        EXPECT_EQ(s_FilterCalls[0].destination, nullptr);
        // Depth only or nothing: the filter sees both cameras' picture; a clearing camera only
        // its own.
        RenderTexture::SetActive(nullptr);
        ExpectScaled(ReadPixels(0, 0, kWidth, kHeight), unfiltered, std::vector<float>(unfiltered.size(), 0.5F),
                     "clear flags " + std::to_string(c.clearFlags));
        if (c.grabs != 0)
        {
            EXPECT_EQ(unfiltered[4 * kWidth + 2], (Pixel{255, 0, 0, 255})) << "the lower camera's red shows through";
        }
        EXPECT_EQ(GetTempRenderTexturePool()->GetTakenCount(), 0U);
        upper->RemoveImageFilter(script->GetInstanceID(), HalvingFilter);
    }
}

// Records the formats a filter sees and how many temporaries are taken while it runs.
struct FormatCall
{
    int sourceFormat, destinationFormat;
    size_t taken;
};
std::vector<FormatCall> s_FormatCalls;

void RecordingHalvingFilter(Vorta::Component& component, RenderTexture* source, RenderTexture* destination)
{
    s_FormatCalls.push_back({source != nullptr ? source->GetColorFormat() : -1,
                             destination != nullptr ? destination->GetColorFormat() : -1,
                             GetTempRenderTexturePool()->GetTakenCount()});
    HalvingFilter(component, source, destination);
}

TEST_F(GrabPassRenderTest, AFilterThatTransformsToLowDynamicRangeMakesTheRestOfTheChainLowRange)
{
    AddOpaque(-2.0F, 0.0F, 4.0F, ColorRGBAf(1, 0, 0, 1));
    AddTransparent(2.0F, 1.0F, 0.0F, 2.0F, ColorRGBAf(0, 1, 0, 1));
    Render();
    RenderTexture::SetActive(nullptr);
    const std::vector<Pixel> before = ReadPixels(0, 0, kWidth, kHeight);
    camera->SetHDR(true);
    camera->SetupRender(0);
    ASSERT_TRUE(camera->IsHDRUsable()) << "this device renders half floats";
    const int hdr = GetGfxDevice().DefaultHDRRenderTextureFormat(), ldr = GetGfxDevice().DefaultRenderTextureFormat();
    ASSERT_NE(hdr, ldr);
    s_HalvingMaterial = MakeHalvingMaterial();

    // Three normal filters, the second turning the chain to low range: its destination is low
    // range, its high-range source goes back to the pool before the third runs, which reads low.
    std::vector<int> components;
    for (int i = 0; i < 3; ++i)
    {
        components.push_back(AddFilterComponent());
        camera->AddImageFilter(ImageFilter{components.back(), RecordingHalvingFilter, i == 1, false});
    }
    s_FormatCalls.clear();
    Render();
    ASSERT_EQ(s_FormatCalls.size(), 3U);
    EXPECT_EQ(s_FormatCalls[0].sourceFormat, hdr);
    EXPECT_EQ(s_FormatCalls[0].destinationFormat, hdr);
    EXPECT_EQ(s_FormatCalls[1].sourceFormat, hdr);
    EXPECT_EQ(s_FormatCalls[1].destinationFormat, ldr);
    EXPECT_EQ(s_FormatCalls[2].sourceFormat, ldr);
    EXPECT_EQ(s_FormatCalls[2].destinationFormat, -1);
    EXPECT_EQ(s_FormatCalls[2].taken + 1, s_FormatCalls[1].taken) << "the high-range source went back";
    RenderTexture::SetActive(nullptr);
    ExpectScaled(ReadPixels(0, 0, kWidth, kHeight), before, std::vector<float>(before.size(), 0.125F), "three halvings");
    EXPECT_EQ(GetTempRenderTexturePool()->GetTakenCount(), 0U);
    for (int component : components)
        camera->RemoveImageFilter(component, RecordingHalvingFilter);

    // An opaque filter turning to low range hands a low-range picture to the transparent objects
    // and to the filters after them.
    components = {AddFilterComponent(), AddFilterComponent()};
    camera->AddImageFilter(ImageFilter{components[0], RecordingHalvingFilter, true, true});
    camera->AddImageFilter(ImageFilter{components[1], RecordingHalvingFilter, false, false});
    s_FormatCalls.clear();
    Render();
    ASSERT_EQ(s_FormatCalls.size(), 2U);
    EXPECT_EQ(s_FormatCalls[0].sourceFormat, hdr);
    EXPECT_EQ(s_FormatCalls[0].destinationFormat, ldr);
    EXPECT_EQ(s_FormatCalls[1].sourceFormat, ldr);
    RenderTexture::SetActive(nullptr);
    std::vector<float> factors(before.size(), 0.25F);
    for (size_t p = 0; p < factors.size(); ++p)
        if (p % kWidth >= 10 && p % kWidth < 14 && p / kWidth >= 4)
            factors[p] = 0.5F;
    ExpectScaled(ReadPixels(0, 0, kWidth, kHeight), before, factors, "opaque filter to low range");
    EXPECT_EQ(GetTempRenderTexturePool()->GetTakenCount(), 0U);
}

TEST_F(GrabPassRenderTest, RenderingToACubemapTextureFillsEachFaceAsTheCameraSeesIt)
{
    // Six walls around the camera, each in its own colour, and on each a white mark toward the
    // face's right and up: a face read back flipped or turned would not match.
    const Vector3f eye(1, 2, 3);
    camera->GetGameObject()->GetTransform()->SetPosition(eye);
    camera->SetOrthographic(false);
    const float kHalfPi = 1.57079633F;
    struct Face
    {
        Vector3f forward, right, up;
        Quaternionf rotation;
        ColorRGBAf color;
    };
    // Right and up as the camera's view of each face has them, forward = minus back.
    const Face faces[6] = {
        {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}, AxisAngleToQuaternion(Vector3f(0, 1, 0), kHalfPi), ColorRGBAf(1, 0, 0, 1)},
        {{-1, 0, 0}, {0, 0, 1}, {0, -1, 0}, AxisAngleToQuaternion(Vector3f(0, 1, 0), kHalfPi), ColorRGBAf(0, 1, 0, 1)},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, AxisAngleToQuaternion(Vector3f(1, 0, 0), kHalfPi), ColorRGBAf(0, 0, 1, 1)},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}, AxisAngleToQuaternion(Vector3f(1, 0, 0), kHalfPi), ColorRGBAf(1, 1, 0, 1)},
        {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}, Quaternionf::identity(), ColorRGBAf(0, 1, 1, 1)},
        {{0, 0, -1}, {-1, 0, 0}, {0, -1, 0}, Quaternionf::identity(), ColorRGBAf(1, 0, 1, 1)},
    };
    Material* white = OpaqueMaterial(ColorRGBAf(1, 1, 1, 1));
    for (const Face& face : faces)
    {
        const Vector3f wall = eye + face.forward * 5.0F;
        Place(wall.x, wall.y, wall.z, 30.0F, OpaqueMaterial(face.color), face.rotation);
        // Covers a quarter of the face's view: from the middle halfway to its right and top edges.
        const Vector3f mark = eye + face.forward * 4.0F + (face.right + face.up) * 2.0F;
        Place(mark.x, mark.y, mark.z, 2.0F, white, face.rotation);
    }
    const float fieldOfView = camera->GetFieldOfView(), aspect = camera->GetAspect();
    auto near = [](const ColorRGBAf& a, const ColorRGBAf& b) {
        return std::fabs(a.r - b.r) < 0.02F && std::fabs(a.g - b.g) < 0.02F && std::fabs(a.b - b.b) < 0.02F;
    };
    const ColorRGBAf black(0, 0, 0, 1), mark(1, 1, 1, 1);

    for (const int format : {int(kTexFormatRGB24), int(kTexFormatARGB32)})
    {
        Cubemap* cubemap = CreateObjectFromCode<Cubemap>(kMemTexture);
        cubemap->Reset();
        ASSERT_TRUE(cubemap->InitCubemap(8, 8, format, kTextureInitMipMap));
        for (int face = 0; face < 6; ++face)
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    cubemap->SetPixel(face, x, y, black);
        // Face 0 only, then all six.
        for (const int mask : {1, 63})
        {
            ASSERT_TRUE(camera->RenderToCubemapTexture(cubemap, mask));
            for (int face = 0; face < 6; ++face)
            {
                const std::string what = "format " + std::to_string(format) + " mask " + std::to_string(mask) +
                                         " face " + std::to_string(face);
                const bool drawn = (mask & (1 << face)) != 0;
                const ColorRGBAf wall = drawn ? faces[face].color : black;
                // Texel (x, y): row y counted from the bottom of the camera's view.
                EXPECT_TRUE(near(cubemap->GetPixel(face, 1, 1), wall)) << what;
                EXPECT_TRUE(near(cubemap->GetPixel(face, 6, 1), wall)) << what << " (right, bottom)";
                EXPECT_TRUE(near(cubemap->GetPixel(face, 1, 6), wall)) << what << " (left, top)";
                EXPECT_TRUE(near(cubemap->GetPixel(face, 6, 6), drawn ? mark : black)) << what << " (right, top)";
                // The mips follow the new pixels.
                ColorRGBAf level1[16];
                ASSERT_TRUE(cubemap->GetPixels(0, 0, 4, 4, 1, level1, face));
                EXPECT_TRUE(near(level1[0], wall)) << what << " mip 1";
            }
            EXPECT_TRUE(cubemap->IsUploaded());
            EXPECT_EQ(GetTempRenderTexturePool()->GetTakenCount(), 0U);
        }
    }
    // The camera is back as it was.
    EXPECT_EQ(camera->GetTargetTexture(), nullptr);
    EXPECT_FLOAT_EQ(camera->GetFieldOfView(), fieldOfView);
    EXPECT_FLOAT_EQ(camera->GetAspect(), aspect);
    EXPECT_TRUE(CompareApproximately(camera->GetCameraToWorldMatrix().GetPosition(), eye));

    // Refusals.
    Cubemap* alpha = CreateObjectFromCode<Cubemap>(kMemTexture);
    alpha->Reset();
    ASSERT_TRUE(alpha->InitCubemap(8, 8, kTexFormatRGBA32, 0));
    Cubemap* fine = CreateObjectFromCode<Cubemap>(kMemTexture);
    fine->Reset();
    ASSERT_TRUE(fine->InitCubemap(8, 8, kTexFormatARGB32, 0));
    {
        LogCapture log;
        EXPECT_FALSE(camera->RenderToCubemapTexture(nullptr, 63));
        EXPECT_TRUE(log.AnyMessageContains("Cubemap is null"));
        EXPECT_FALSE(camera->RenderToCubemapTexture(alpha, 63));
        EXPECT_TRUE(log.AnyMessageContains("Unsupported cubemap format - needs to be ARGB32 or RGB24"));
    }
    // Without a temporary texture to draw into.
    DestroyTempRenderTexturePool();
    {
        LogCapture log;
        EXPECT_FALSE(camera->RenderToCubemapTexture(fine, 63));
        EXPECT_TRUE(log.AnyMessageContains("Error while rendering to cubemap - failed to get temporary render texture"));
    }
    CreateTempRenderTexturePool();
    EXPECT_EQ(camera->GetTargetTexture(), nullptr);
}
} // namespace
