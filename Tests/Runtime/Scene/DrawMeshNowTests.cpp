// Meshes drawn at a transform on the real device: seen through the current camera, with the
// device's matrices put back afterwards.
#include "Runtime/Scene/DrawMeshNow.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Rendering/MeshGpuBuffers.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/GraphicsDevice/DrawTest.h"

#include <gtest/gtest.h>

namespace
{
class DrawMeshNowTest : public DrawTest
{
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        previousHooks = GetMeshBufferHooks();
        InstallMeshGpuBufferHooks();
        channels.Bind(kGfxChannelVertex, kShaderInputVertex);
        channels.Bind(kGfxChannelColor, kShaderInputColor);
    }
    void TearDown() override
    {
        GetCameraManager().SetCurrentCamera(nullptr);
        {
            ObjectLog quiet;
            objects.TearDown();
        }
        // The start-up installed hooks for every test of the program: they stay.
        SetMeshBufferHooks(previousHooks);
        DrawTest::TearDown();
    }

    MeshBufferHooks* previousHooks = nullptr;

    // A white quad over the left half of the screen in object space (x from -1 to 0).
    Mesh* MakeLeftHalfQuad()
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        const Vector3f positions[4] = {{-1, -1, 0}, {0, -1, 0}, {0, 1, 0}, {-1, 1, 0}};
        mesh->SetVertices(positions, 4);
        const ColorRGBA32 white[4] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
        mesh->SetColors32(white, 4);
        const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetIndicesFromScript(triangles, 6, 0, kPrimitiveTriangles);
        return mesh;
    }
    // Whether the left and the right half are drawn.
    std::pair<bool, bool> Halves()
    {
        const Pixel white{255, 255, 255, 255};
        return {ReadPixel(kWidth / 4, kHeight / 2) == white, ReadPixel(3 * kWidth / 4, kHeight / 2) == white};
    }

    VertexChannelMap channels;
    struct Cleanup : ObjectTest
    {
        void TestBody() override {}
        using ObjectTest::TearDown;
    } objects;
};
} // namespace

TEST_F(DrawMeshNowTest, TheMeshIsDrawnAtItsTransformFromTheCurrentCameraAndTheMatricesArePutBack)
{
    Mesh* mesh = MakeLeftHalfQuad();
    Matrix4x4f view, world;
    view.SetTranslate(Vector3f(0, 0, 0));
    world.SetTranslate(Vector3f(5, 6, 7));
    device->SetWorldMatrix(world.m_Data);

    // No camera: the view stays; moved right by 1 the quad covers the right half.
    DrawMeshNow(channels, *mesh, Vector3f(1, 0, 0), Quaternionf::identity(), 0);
    EXPECT_EQ(Halves(), std::make_pair(false, true));
    EXPECT_TRUE(MatricesNearlyEqual(Matrix4x4f(device->GetWorldMatrix()), world, 1e-6F));
    EXPECT_TRUE(MatricesNearlyEqual(Matrix4x4f(device->GetViewMatrix()), view, 1e-6F));

    // A camera at x = 1 sees the moved quad back on the left half.
    Vorta::GameObject* gameObject = MakeGameObject("Camera");
    gameObject->GetTransform()->SetPosition(Vector3f(1, 0, 0));
    auto* camera = static_cast<Camera*>(AddComponentByClassName(*gameObject, "Camera", nullptr));
    GetCameraManager().SetCurrentCamera(camera);
    ResetDrawingState();
    device->SetWorldMatrix(world.m_Data);
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(1, 0, 0));
    DrawMeshNow(channels, *mesh, matrix, -1);
    EXPECT_EQ(Halves(), std::make_pair(true, false));
    EXPECT_TRUE(MatricesNearlyEqual(Matrix4x4f(device->GetWorldMatrix()), world, 1e-6F));
    EXPECT_TRUE(MatricesNearlyEqual(Matrix4x4f(device->GetViewMatrix()), view, 1e-6F));
}
