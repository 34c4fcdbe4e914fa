// A material colour animated through the renderer binding, drawn on the real device and read back:
// the animated renderer changes, the one sharing its material does not.

#include "Runtime/Animator/AnimatorModule.h"
#include "Runtime/Animator/GenericAnimationBindingCache.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/RendererAnimationBinding.h"
#include "Runtime/Shading/Material.h"
#include "Tests/Runtime/Scene/SceneDrawingTest.h"

#include <gtest/gtest.h>

namespace
{
// The pass writes _Color as a flat colour with no lighting or texture, so a pixel read back is the
// property itself. Cull Off draws both faces, which keeps the quad's winding out of the result.
const char kTintText[] = "Shader \"Test/Tint\" { Properties { _Color (\"c\", Color) = (1,1,1,1) } "
                         "SubShader { Pass { Cull Off Color [_Color] } } }";

class RendererAnimationBindingTest : public SceneDrawingTest
{
protected:
    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        // A fatal assertion inside the base SetUp returns only from that function, so this check
        // stops the scene from being built without a device.
        if (HasFatalFailure())
            return;
        OpenScene(false);
        InitializeAnimatorRuntime();
        quad = CreateObjectFromCode<Mesh>();
        quad->Reset();
        const Vector3f positions[4] = {{-0.5F, -0.5F, 0}, {0.5F, -0.5F, 0}, {0.5F, 0.5F, 0}, {-0.5F, 0.5F, 0}};
        const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        quad->SetVertices(positions, 4);
        ASSERT_TRUE(quad->SetIndicesFromScript(triangles, 6, 0, kPrimitiveTriangles));
        quad->RecalculateBounds();
        SceneDrawing::AddOrthographicCamera(ColorRGBAf(0, 0, 0, 1));
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the animator runtime goes first, then the scene, and the device
        // last.
        CleanupAnimatorRuntime();
        CloseScene();
        GLES20DeviceTest::TearDown();
    }

    Mesh* quad = nullptr;
};
} // namespace

TEST_F(RendererAnimationBindingTest, OnlyTheAnimatedRendererOfASharedMaterialChanges)
{
    Material* material = Material::CreateMaterial(MakeShader(kTintText), 0);
    material->SetColor(FastPropertyName("_Color"), ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F));
    MeshRenderer* left = SceneDrawing::AddMeshRenderer("Left", quad, material, Vector3f(-1, 0, 0), Vector3f(1.5F, 1.5F, 1));
    MeshRenderer* right = SceneDrawing::AddMeshRenderer("Right", quad, material, Vector3f(1, 0, 0), Vector3f(1.5F, 1.5F, 1));
    (void)right;

    // customType picks the registered handler, which fills in the rest of the binding from the
    // attribute text. The ".g" suffix narrows the curve to the green channel.
    GenericBinding binding;
    binding.path = 1;
    binding.classID = 25;
    binding.customType = kRendererMaterialPropertyBinding;
    ASSERT_TRUE(GetRegisteredAnimationBinding(kRendererMaterialPropertyBinding)
                    ->GenerateBinding("material._Color.g", false, binding));
    animator::BoundCurve green;
    // The curve is resolved against the left object's transform only, although both renderers hold
    // the same material.
    GetGenericAnimationBindingCache()->BindFloatCurve(binding, *left->GetGameObject()->GetComponent<Transform>(), green);
    ASSERT_EQ(green.targetType, static_cast<uint32_t>(kRendererMaterialPropertyBinding));
    // The block starts from zeros: red, blue and alpha of the animated colour are 0 until keyed.
    SetBoundCurveFloatValue(green, 0.5F);

    // New renderers wait in the update queue, so it must be flushed before the cameras draw or
    // neither quad would be in the scene.
    FlushRendererUpdates();
    RenderAllCameras();
    // Two pixels a unit over x in [-4, 4]: the quads centre on pixels 6 and 10.
    const Pixel animated = ReadPixel(6, kHeight / 2);
    // Each quad is 1.5 units wide, or 3 pixels. The left one spans pixel coordinates 4.5 to 7.5
    // and the right one 8.5 to 11.5, so both samples lie well inside and the quads do not overlap.
    const Pixel shared = ReadPixel(10, kHeight / 2);
    EXPECT_EQ(shared, (Pixel{255, 255, 255, 255})) << "the shared material's colour";
    EXPECT_EQ(animated[0], 0);
    // 0.5 * 255 is 127.5, which may round either way, hence the tolerance of 1.
    EXPECT_NEAR(animated[1], 128, 1);
    EXPECT_EQ(animated[2], 0);
    EXPECT_NEAR(material->GetColor(FastPropertyName("_Color")).g, 1.0F, 1e-6F) << "the material is unchanged";
}
