#pragma once

// A box standing on a plane under lights that cast shadows, drawn by the cameras' render
// sequence into a target texture on the real device and read back, and the ray cast of the same
// scene that the shadow tests compare the pictures with (shadowed where the way to the light
// meets a solid, darkened there by the strength). The forward and the pre-pass shadow tests
// share it; each gives the lights' falloff of its own path.
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/GLES20/GLES20DeviceCaps.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/Light.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/RenderLoop.h"
#include "Runtime/Scene/RenderSettings.h"
#include "Runtime/Scene/ShadowMaps.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TempRenderTexturePool.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/GraphicsDevice/GLES20DeviceTest.h"
#include "Tests/Runtime/Scene/RayCastSolids.h"
#include "Tests/Runtime/Scene/SceneDrawingTest.h"
#include "Tests/Support/ExtensionList.h"
#include "Tests/Support/ProjectFiles.h"

#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace ShadowSceneTesting
{
using Vorta::GameObject;

struct Rgb
{
    float r, g, b;
};

class ShadowSceneTest : public SceneDrawingTest
{
protected:
    static constexpr int kTargetWidth = 128;
    static constexpr int kTargetHeight = 96;

    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        Prepare();
    }
    void TearDown() override
    {
        Clear();
        SetGLExtensionStringOverride(nullptr);
        GLES20DeviceTest::TearDown();
    }

    // The scene, its managers and the forward path; Clear undoes it (for a device reopened).
    void Prepare()
    {
        OpenScene(true);
        settings = InstallRenderSettings();
        settings->SetAmbientLight(ColorRGBAf(kAmbient.r, kAmbient.g, kAmbient.b, 1));
        quality = InstallQualitySettings();
        QualitySetting& level = quality->m_QualitySettings[0];
        level.shadows = 1;
        level.shadowDistance = 50.0F;
        level.shadowResolution = 3;
        level.pixelLightCount = 2;

        lit = MakeShader(ReadProjectFile("Content/Shaders/Lit.shader"));
        ASSERT_TRUE(lit->IsSupported());
        white = SceneDrawing::MakeOneColourTexture(ColorRGBAf(1, 1, 1, 1));
        material = MakeMaterial(*lit);
        box = MakeBoxMesh();

        target = CreateObjectFromCode<RenderTexture>();
        target->Reset();
        target->SetWidth(kTargetWidth);
        target->SetHeight(kTargetHeight);
        target->AwakeAfterLoad(kAwakeCreatedAtRuntime);
        Quaternionf look;
        LookRotationToQuaternion(Vector3f(0.3F, -5, 6), Vector3f(0, 1, 0), look);
        camera = SceneDrawing::AddCamera(Vector3f(0, 5, -6), ColorRGBAf(kBackground.r, kBackground.g, kBackground.b, 1),
                                         look);
        camera->SetNear(0.5F);
        camera->SetFar(40.0F);
        camera->SetTargetTexture(target);

        // A 10 x 0.2 x 10 floor with its top at y 0 and a box standing on it.
        floor = AddSolid(Vector3f(0, -0.1F, 0), Vector3f(10, 0.2F, 10));
        AddSolid(Vector3f(0.5F, 0.75F, 0.25F), Vector3f(1, 1.5F, 1));
    }
    void Clear()
    {
        CloseScene();
        solids.clear();
    }

    // The scene made again on the device reopened as on a driver without depth textures (its
    // extensions less "GL_OES_depth_texture").
    void ReopenWithoutDepthTextures()
    {
        const std::string driver = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        Clear();
        SetGLExtensionStringOverride(WithoutExtension(driver, "GL_OES_depth_texture").c_str());
        ReopenDevice();
        ASSERT_FALSE(GetGraphicsCaps().hasNativeDepthTexture);
        Prepare();
    }
    // The albedo colour over the white texture.
    Material* MakeMaterial(Shader& shader) const
    {
        Material* made = Material::CreateMaterial(&shader, 0);
        made->SetColor(FastPropertyName("_Color"), ColorRGBAf(kAlbedo.r, kAlbedo.g, kAlbedo.b, 1));
        made->SetTexture(FastPropertyName("_MainTex"), white);
        return made;
    }

    // A unit cube of 24 vertices, each face with its outward normal, wound counter-clockwise
    // seen from outside.
    static Mesh* MakeBoxMesh()
    {
        std::vector<Vector3f> positions, normals;
        std::vector<int32_t> triangles;
        for (int axis = 0; axis < 3; ++axis)
            for (int sign = -1; sign <= 1; sign += 2)
            {
                Vector3f n(0, 0, 0);
                n[axis] = static_cast<float>(sign);
                // u x v = n, so (u, v) runs counter-clockwise seen from outside.
                Vector3f u(0, 0, 0), v(0, 0, 0);
                u[(axis + 1) % 3] = 1.0F;
                v[(axis + 2) % 3] = 1.0F;
                if (sign < 0)
                    std::swap(u, v);
                const int first = static_cast<int>(positions.size());
                for (const auto& corner : {std::pair{-1, -1}, std::pair{1, -1}, std::pair{1, 1}, std::pair{-1, 1}})
                {
                    positions.push_back((n + u * static_cast<float>(corner.first) + v * static_cast<float>(corner.second)) *
                                        0.5F);
                    normals.push_back(n);
                }
                for (int k : {0, 1, 2, 0, 2, 3})
                    triangles.push_back(first + k);
            }
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        mesh->Reset();
        mesh->SetVertices(positions.data(), static_cast<int>(positions.size()));
        mesh->SetNormals(normals.data(), static_cast<int>(normals.size()));
        EXPECT_TRUE(mesh->SetIndicesFromScript(triangles.data(), static_cast<int>(triangles.size()), 0,
                                               kPrimitiveTriangles));
        mesh->RecalculateBounds();
        return mesh;
    }

    MeshRenderer* AddSolid(const Vector3f& center, const Vector3f& size)
    {
        solids.push_back({center - size * 0.5F, center + size * 0.5F});
        return SceneDrawing::AddMeshRenderer("Solid", box, material, center, size);
    }

    struct LightDesc
    {
        int type;
        Vector3f position;
        Vector3f direction;
        float intensity;
        float range;
        float spotAngle;
        float strength;
    };
    Light* AddLight(const LightDesc& desc)
    {
        GameObject* gameObject = MakeGameObject("Light");
        gameObject->GetTransform()->SetPosition(desc.position);
        Quaternionf rotation;
        LookRotationToQuaternion(desc.direction,
                                 std::fabs(desc.direction.y) > 0.9F ? Vector3f(0, 0, 1) : Vector3f(0, 1, 0), rotation);
        gameObject->GetTransform()->SetRotation(rotation);
        auto* light = static_cast<Light*>(AddComponentByClassName(*gameObject, "Light", nullptr));
        light->SetType(desc.type);
        light->SetColor(ColorRGBAf(1, 1, 1, 1));
        light->SetIntensity(desc.intensity);
        light->SetRange(desc.range);
        light->SetSpotAngle(desc.spotAngle);
        light->SetShadows(1);
        light->SetShadowStrength(desc.strength);
        return light;
    }

    std::vector<Pixel> Render()
    {
        FlushRendererUpdates();
        RenderAllCameras();
        RenderTexture::SetActive(target);
        std::vector<Pixel> pixels = ReadPixels(0, 0, kTargetWidth, kTargetHeight);
        RenderTexture::SetActive(nullptr);
        return pixels;
    }

    // The picture of the sun added to a scene that can make no shadow map: no caster is drawn and
    // no map is taken from the pool.
    std::vector<Pixel> RenderTheSunWithoutAMap()
    {
        AddLight(kSun);
        const size_t pooled = GetTempRenderTexturePool()->GetFreeCount();
        ResetShadowCasterDrawCount();
        std::vector<Pixel> pixels = Render();
        EXPECT_EQ(GetShadowCasterDrawCount(), 0U);
        EXPECT_EQ(GetTempRenderTexturePool()->GetFreeCount(), pooled) << "no map was taken from the pool";
        return pixels;
    }

    // What a pixel of the model shows, and what it is made of: a change of solid, face, shadow
    // or light cone between neighbours is an edge.
    struct ModelPixel
    {
        Rgb color;
        int label;
        bool shadowed = false;
    };

    // How a point or spot light fades with distance: the forward lit shader's 1 - d^2 / r^2 inside
    // a hard cone, or the pre-pass lighting's 1 / (1 + 25 x) (x = d^2 / r^2, faded out from 0.64
    // to 1) under the built-in spot cookie.
    enum class Falloff
    {
        Forward,
        PrePass
    };
    static float PrePassAttenuation(float x)
    {
        if (x > 1.0F)
            return 0.0F;
        const float a = 1.0F / (1.0F + 25.0F * x);
        return x < 0.64F ? a : a * (1.0F - (x - 0.64F) / 0.36F);
    }

    // One light's share at a surface point of the model (its normal given): the lit shader's
    // light, and whether the point is in the light's shadow or outside its cone.
    float LightAt(const LightDesc& light, const Vector3f& p, const Vector3f& normal, bool& shadowed, bool& inCone) const
    {
        const Vector3f forward = Normalize(light.direction);
        Vector3f toLight;
        float atten = 1.0F;
        inCone = true;
        if (light.type == kDirectionalLight)
            toLight = -forward;
        else
        {
            const Vector3f offset = light.position - p;
            toLight = Normalize(offset);
            const float x = SqrMagnitude(offset) / (light.range * light.range);
            atten = falloff == Falloff::Forward ? std::max(0.0F, 1.0F - x) : PrePassAttenuation(x);
            if (light.type == kSpotLight)
            {
                const float along = Dot(-offset, forward);
                const float across = Magnitude(-offset - forward * along);
                const float tangent = std::tan(light.spotAngle * 0.5F * 3.14159265F / 180.0F);
                inCone = along > 0.0F && across / along < tangent;
                if (!inCone)
                    atten = 0.0F;
                else if (falloff == Falloff::PrePass)
                {
                    // The built-in spot cookie, 1 - r^2 across the cone's projection.
                    const float r = across / along / tangent;
                    atten *= 1.0F - std::min(1.0F, r * r);
                }
            }
        }
        const float facing = Dot(normal, toLight);
        shadowed = false;
        if (facing > 0.0F)
        {
            // The way to the light from just off the surface.
            const Vector3f start = p + normal * 1e-3F;
            const Vector3f way = light.type == kDirectionalLight ? toLight * 100.0F : light.position - start;
            float along = 0.0F;
            shadowed = CastRay(solids, start, way, along) >= 0 && along < 1.0F;
        }
        float shadow = shadowed ? 1.0F - light.strength : 1.0F;
        if (fadeDistance > 0.0F)
        {
            // Under close fit the shadows fade out from 0.8 to 1 of the distance in view depth.
            Matrix4x4f worldToCamera = camera->GetWorldToCameraMatrix();
            const float viewDepth = -worldToCamera.MultiplyPoint3(p).z;
            const float fade = std::clamp((viewDepth - 0.8F * fadeDistance) / (0.2F * fadeDistance), 0.0F, 1.0F);
            shadow += (1.0F - shadow) * fade;
        }
        return light.intensity * std::max(0.0F, facing) * atten * shadow;
    }

    // The ray cast of the scene through each pixel's centre: the first solid, its face's normal,
    // whether the way from the point to each light meets a solid, and the lit shader's light there.
    std::vector<ModelPixel> Model(const std::vector<LightDesc>& lights) const
    {
        Matrix4x4f clipToWorld;
        InvertMatrixByElimination(camera->GetWorldToClipMatrix(), clipToWorld);
        auto unproject = [&](float x, float y, float z) {
            const Matrix4x4f& m = clipToWorld;
            const float w = m.Get(3, 0) * x + m.Get(3, 1) * y + m.Get(3, 2) * z + m.Get(3, 3);
            return Vector3f((m.Get(0, 0) * x + m.Get(0, 1) * y + m.Get(0, 2) * z + m.Get(0, 3)) / w,
                            (m.Get(1, 0) * x + m.Get(1, 1) * y + m.Get(1, 2) * z + m.Get(1, 3)) / w,
                            (m.Get(2, 0) * x + m.Get(2, 1) * y + m.Get(2, 2) * z + m.Get(2, 3)) / w);
        };
        std::vector<ModelPixel> out(static_cast<size_t>(kTargetWidth) * kTargetHeight);
        for (int py = 0; py < kTargetHeight; ++py)
            for (int px = 0; px < kTargetWidth; ++px)
            {
                ModelPixel& pixel = out[static_cast<size_t>(py) * kTargetWidth + px];
                const float x = (static_cast<float>(px) + 0.5F) / kTargetWidth * 2.0F - 1.0F;
                const float y = (static_cast<float>(py) + 0.5F) / kTargetHeight * 2.0F - 1.0F;
                const Vector3f nearPoint = unproject(x, y, -1.0F);
                const Vector3f direction = unproject(x, y, 1.0F) - nearPoint;
                float t = 0.0F;
                const int hit = CastRay(solids, nearPoint, direction, t);
                if (hit < 0 || t > 1.0F)
                {
                    pixel = {kBackground, -1, false};
                    continue;
                }
                const Vector3f p = nearPoint + direction * t;
                const Solid& solid = solids[static_cast<size_t>(hit)];
                // The face the point lies on: the box side it is nearest to.
                int face = 0;
                float nearest = 1e30F;
                for (int axis = 0; axis < 3; ++axis)
                    for (int side = 0; side < 2; ++side)
                    {
                        const float d = std::fabs(p[axis] - (side == 0 ? solid.minimum[axis] : solid.maximum[axis]));
                        if (d < nearest)
                        {
                            nearest = d;
                            face = axis * 2 + side;
                        }
                    }
                Vector3f normal(0, 0, 0);
                normal[face / 2] = face % 2 == 0 ? -1.0F : 1.0F;
                float lit = 0.0F;
                pixel.label = hit * 64 + face;
                for (size_t k = 0; k < lights.size(); ++k)
                {
                    bool shadowed = false, inCone = true;
                    lit += LightAt(lights[k], p, normal, shadowed, inCone);
                    pixel.label += (static_cast<int>(shadowed) * 2 + static_cast<int>(inCone)) << (8 + 2 * k);
                    pixel.shadowed = pixel.shadowed || shadowed;
                }
                pixel.color = {std::min(1.0F, kAlbedo.r * (kAmbient.r + lit)), std::min(1.0F, kAlbedo.g * (kAmbient.g + lit)),
                               std::min(1.0F, kAlbedo.b * (kAmbient.b + lit))};
            }
        return out;
    }
    std::vector<ModelPixel> Model(const LightDesc& light) const { return Model(std::vector<LightDesc>{light}); }

    static uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0F, 1.0F) * 255.0F)); }

    // Every pixel at least 2 pixels from an edge of the model against it, within the tolerance;
    // at least minimumShadowed of the checked pixels are in shadow.
    static void ExpectPicture(const std::vector<Pixel>& read, const std::vector<ModelPixel>& model, int tolerance,
                              int minimumShadowed)
    {
        ASSERT_EQ(read.size(), model.size());
        int checked = 0, shadowed = 0, wrong = 0;
        for (int py = 0; py < kTargetHeight; ++py)
            for (int px = 0; px < kTargetWidth; ++px)
            {
                const ModelPixel& m = model[static_cast<size_t>(py) * kTargetWidth + px];
                bool edge = false;
                for (int dy = -2; dy <= 2 && !edge; ++dy)
                    for (int dx = -2; dx <= 2 && !edge; ++dx)
                    {
                        const int nx = std::clamp(px + dx, 0, kTargetWidth - 1);
                        const int ny = std::clamp(py + dy, 0, kTargetHeight - 1);
                        edge = model[static_cast<size_t>(ny) * kTargetWidth + nx].label != m.label;
                    }
                if (edge)
                    continue;
                ++checked;
                if (m.shadowed)
                    ++shadowed;
                const Pixel& got = read[static_cast<size_t>(py) * kTargetWidth + px];
                const uint8_t want[3] = {ToByte(m.color.r), ToByte(m.color.g), ToByte(m.color.b)};
                bool bad = false;
                for (int c = 0; c < 3; ++c)
                    bad = bad || std::abs(static_cast<int>(got[c]) - static_cast<int>(want[c])) > tolerance;
                if (bad && ++wrong <= 8)
                    ADD_FAILURE() << "pixel " << px << ", " << py << ": read " << int(got[0]) << " " << int(got[1])
                                  << " " << int(got[2]) << ", model " << int(want[0]) << " " << int(want[1]) << " "
                                  << int(want[2]) << (m.shadowed ? " (shadowed)" : "");
            }
        EXPECT_EQ(wrong, 0) << "of " << checked << " pixels checked";
        EXPECT_GE(shadowed, minimumShadowed);
    }

    static constexpr Rgb kAmbient{0.1F, 0.1F, 0.1F};
    static constexpr Rgb kAlbedo{0.8F, 0.7F, 0.6F};
    static constexpr Rgb kBackground{0.2F, 0.3F, 0.4F};
    // Each colour rounds to 8 bits once in the base pass and once more in an additive pass.
    static constexpr int kTolerance = 3;
    // The sun of the directional cases, and the picture it gives without shadows.
    static constexpr LightDesc kSun{kDirectionalLight, {0, 10, 0}, {0.6F, -0.8F, -0.9F}, 0.8F, 10, 30, 0.7F};
    static constexpr LightDesc kUnshadowedSun{kDirectionalLight, {0, 10, 0}, {0.6F, -0.8F, -0.9F}, 0.8F, 10, 30, 0.0F};

    RenderSettings* settings = nullptr;
    QualitySettings* quality = nullptr;
    Shader* lit = nullptr;
    Texture2D* white = nullptr;
    Material* material = nullptr;
    Mesh* box = nullptr;
    RenderTexture* target = nullptr;
    Camera* camera = nullptr;
    MeshRenderer* floor = nullptr;
    std::vector<Solid> solids;
    Falloff falloff = Falloff::Forward;
    // The level's shadow distance when the model fades the shadows out towards it (0: no fade).
    float fadeDistance = 0.0F;
};
} // namespace ShadowSceneTesting
