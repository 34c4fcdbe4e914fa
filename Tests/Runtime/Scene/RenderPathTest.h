#pragma once

// A scene for the rendering paths on the real device: an orthographic camera at z = -10 over
// x in [-4, 4], y in [-2, 2] (two pixels per unit on the 16 x 8 display), surfaces facing it,
// lights, render settings and quality settings, rendered through the cameras' render sequence
// and read back.
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/Light.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/RenderLoop.h"
#include "Runtime/Scene/RenderSettings.h"
#include "Runtime/Scene/SceneCulling.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TempRenderTexturePool.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/GraphicsDevice/GLES20DeviceTest.h"
#include "Tests/Runtime/Scene/SceneDrawingTest.h"
#include "Tests/Support/ProjectFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace RenderPathTesting
{
struct Rgb
{
    float r, g, b;
};

inline uint8_t ToByte(float v)
{
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0F, 1.0F) * 255.0F));
}

class RenderPathTest : public SceneDrawingTest
{
protected:
    static constexpr float kPixelsPerUnit = 2.0F;

    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        // The pre-pass path draws through temporaries of the pool.
        OpenScene(true);
        settings = InstallRenderSettings();
        settings->SetAmbientLight(ColorRGBAf(0, 0, 0, 1));
        quality = InstallQualitySettings();

        camera = SceneDrawing::AddOrthographicCamera(ColorRGBAf(kBackground.r, kBackground.g, kBackground.b, 1));
        grid = MakeGrid();
    }

    void TearDown() override
    {
        CloseScene();
        GLES20DeviceTest::TearDown();
    }

    // A plane in x-y facing -z (the camera), one unit across, 17 x 9 cells: scaled by 8.5 x 4.5
    // it has a vertex at every pixel centre of the view and one beyond it on every side, so that
    // per-vertex light reads back unblended at each pixel. Its triangles face away from the
    // camera (passes draw it with Cull Off) unless frontFacing is set.
    static Mesh* MakeGrid(bool frontFacing = false)
    {
        constexpr int kColumns = 18;
        constexpr int kRows = 10;
        std::vector<Vector3f> positions;
        std::vector<Vector3f> normals;
        std::vector<Vector2f> uvs;
        std::vector<int32_t> triangles;
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column)
            {
                const float u = static_cast<float>(column) / (kColumns - 1);
                const float v = static_cast<float>(row) / (kRows - 1);
                positions.emplace_back(u - 0.5F, v - 0.5F, 0.0F);
                normals.emplace_back(0.0F, 0.0F, -1.0F);
                uvs.emplace_back(u, v);
            }
        for (int row = 0; row + 1 < kRows; ++row)
            for (int column = 0; column + 1 < kColumns; ++column)
            {
                const int32_t a = row * kColumns + column;
                if (frontFacing)
                    triangles.insert(triangles.end(), {a, a + kColumns + 1, a + 1, a, a + kColumns, a + kColumns + 1});
                else
                    triangles.insert(triangles.end(), {a, a + 1, a + kColumns + 1, a, a + kColumns + 1, a + kColumns});
            }
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        mesh->Reset();
        mesh->SetVertices(positions.data(), positions.size());
        mesh->SetNormals(normals.data(), normals.size());
        mesh->SetUV(0, uvs.data(), uvs.size());
        EXPECT_TRUE(mesh->SetIndicesFromScript(triangles.data(), triangles.size(), 0, kPrimitiveTriangles));
        mesh->RecalculateBounds();
        return mesh;
    }

    // A surface of the grid (or of the mesh given) at depth z covering width x height units
    // around (x, y).
    MeshRenderer* AddSurface(const char* name, Material* material, float x = 0, float y = 0, float z = 0,
                             float width = 8.5F, float height = 4.5F, Mesh* mesh = nullptr)
    {
        return SceneDrawing::AddMeshRenderer(name, mesh != nullptr ? mesh : grid, material, Vector3f(x, y, z),
                                             Vector3f(width, height, 1));
    }

    // A material of the project's lit shader ("Vorta/Lit") of colour albedo over a texture of
    // one colour (a sampler left without a texture reads whatever its unit held last).
    static Material* MakeLitMaterial(const Rgb& albedo, const Rgb& texel)
    {
        Shader* shader = MakeShader(ReadProjectFile("Content/Shaders/Lit.shader"));
        EXPECT_TRUE(shader->IsSupported());
        Material* material = Material::CreateMaterial(shader, 0);
        material->SetColor(FastPropertyName("_Color"), ColorRGBAf(albedo.r, albedo.g, albedo.b, 1));
        material->SetTexture(FastPropertyName("_MainTex"),
                             SceneDrawing::MakeOneColourTexture(ColorRGBAf(texel.r, texel.g, texel.b, 1)));
        return material;
    }

    struct LightDesc
    {
        int type;
        Vector3f position;
        Rgb color;
        float intensity;
        float range = 10;
        float spotAngle = 30;
        Quaternionf rotation = Quaternionf::identity();
    };
    Light* AddLight(const LightDesc& desc)
    {
        Vorta::GameObject* gameObject = MakeGameObject("light");
        gameObject->GetTransform()->SetPosition(desc.position);
        gameObject->GetTransform()->SetRotation(desc.rotation);
        auto* light = static_cast<Light*>(AddComponentByClassName(*gameObject, "Light", nullptr));
        light->SetType(desc.type);
        light->SetColor(ColorRGBAf(desc.color.r, desc.color.g, desc.color.b, 1));
        light->SetIntensity(desc.intensity);
        light->SetRange(desc.range);
        light->SetSpotAngle(desc.spotAngle);
        return light;
    }

    // Renders every camera; the draw calls it took.
    int Render()
    {
        FlushRendererUpdates();
        GetGfxDevice().GetFrameStats().ClearDrawStats();
        RenderAllCameras();
        RenderTexture::SetActive(nullptr);
        return static_cast<int>(GetGfxDevice().GetFrameStats().GetDrawStats().calls);
    }

    static Vector3f WorldAt(int px, int py)
    {
        return Vector3f(-4.0F + (static_cast<float>(px) + 0.5F) / kPixelsPerUnit,
                        -2.0F + (static_cast<float>(py) + 0.5F) / kPixelsPerUnit, 0.0F);
    }

    // Every pixel of the display against the colour the function gives for its world position
    // on the plane z = 0 (seen by the orthographic camera, or as where gives it).
    template <class F, class Where = Vector3f (*)(int, int)>
    void ExpectPicture(const std::string& what, F&& expected, int tolerance, Where where = &WorldAt)
    {
        const std::vector<Pixel> pixels = ReadPixels(0, 0, kWidth, kHeight);
        int wrong = 0;
        for (int py = 0; py < kHeight; ++py)
            for (int px = 0; px < kWidth; ++px)
            {
                const Rgb want = expected(where(px, py));
                const Pixel& got = pixels[static_cast<size_t>(py * kWidth + px)];
                const uint8_t bytes[3] = {ToByte(want.r), ToByte(want.g), ToByte(want.b)};
                for (int c = 0; c < 3; ++c)
                    if (std::abs(static_cast<int>(got[static_cast<size_t>(c)]) - bytes[c]) > tolerance && wrong++ < 8)
                        ADD_FAILURE() << what << " at " << px << ", " << py << " channel " << c << ": got "
                                      << static_cast<int>(got[static_cast<size_t>(c)]) << ", model "
                                      << static_cast<int>(bytes[c]);
            }
        EXPECT_EQ(wrong, 0) << what << ": pixels off the model by more than " << tolerance;
    }

    static constexpr Rgb kBackground{0.2F, 0.3F, 0.4F};

    RenderSettings* settings = nullptr;
    QualitySettings* quality = nullptr;
    Camera* camera = nullptr;
    Mesh* grid = nullptr;
};
} // namespace RenderPathTesting
