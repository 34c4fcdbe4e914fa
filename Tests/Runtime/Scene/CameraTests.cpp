// VORTA_OWN_UNIT: its kPi is defined by other tests of this folder too.
#include "Runtime/Scene/Camera.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/CullingScene.h"
#include "Runtime/Scene/GraphicsSettings.h"
#include "Runtime/Scene/IntermediateRenderer.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/SceneCulling.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/GraphicsDevice/GLES20DeviceTest.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using Vorta::GameObject;

namespace
{
// MakeCamera passes this ID to Object::CreateByClassID to get the component it attaches as a
// script.
constexpr int kScriptClassID = 114;
constexpr float kPi = 3.14159265358979F;

// The action lives in a function-local static and is handed out by reference, so a test installs
// its own step with an assignment and RecordingHook finds it there. An empty function means that
// nothing extra runs.
std::function<void(Camera&)>& HookAction()
{
    static std::function<void(Camera&)> action;
    return action;
}

// Stands in for the render path. The event is recorded before the action runs, so the camera's
// name is in the list whatever the action then does to the cameras.
void RecordingHook(Camera& camera, CullResults&, int)
{
    // RenderedInOrder matches this prefix and cuts off its 12 characters, so the two have to
    // change together.
    TestEvents().push_back("render path " + std::string(camera.GetGameObject()->GetName()));
    if (HookAction())
        HookAction()(camera);
}

class CameraTest : public ObjectTest
{
protected:
    // SetUp and TearDown reset process-wide state: the event list, the action, the render hook and
    // the window rectangle. A test that changes the window needs no cleanup of its own, since the
    // next SetUp sets 320 by 480 again.
    void SetUp() override
    {
        TestEvents().clear();
        HookAction() = nullptr;
        SetRenderSceneHook(RecordingHook);
        GetCameraManager().SetWindowRect(Rectf{0, 0, 320, 480});
    }
    // The base teardown runs while the hook is still installed. The events are cleared last, so
    // whatever the earlier steps record does not reach the next test.
    void TearDown() override
    {
        ObjectTest::TearDown();
        SetRenderSceneHook(nullptr);
        // An action can hold pointers to this test's cameras, so it must not outlive the test.
        HookAction() = nullptr;
        GetCameraManager().SetCurrentCamera(nullptr);
        TestEvents().clear();
    }

    // Builds an object with a Camera component and, on request, a script component next to it.
    // Cameras made with equal depths keep their creation order when rendered, which the ordering
    // test relies on.
    static Camera* MakeCamera(const char* name, const Vector3f& position, float depth = 0.0F, bool withScript = false)
    {
        GameObject* gameObject = MakeGameObject(name);
        gameObject->GetTransform()->SetPosition(position);
        auto* camera = static_cast<Camera*>(AddComponentByClassName(*gameObject, "Camera", nullptr));
        camera->SetDepth(depth);
        if (withScript)
        {
            auto* script = static_cast<Vorta::Component*>(
                Object::CreateByClassID(kScriptClassID, 0, kMemBaseObject, kCreateObjectDefault));
            // The script gets its instance ID before it is attached to the object.
            Object::AssignNewRuntimeInstanceID(script);
            gameObject->AttachComponent(*script);
        }
        return camera;
    }

    // Reduces the event list to the names of the rendered cameras: "render path Low" becomes
    // "Low", while entries such as "script OnPreCull" are skipped.
    static std::vector<std::string> RenderedInOrder()
    {
        std::vector<std::string> order;
        for (const std::string& event : TestEvents())
            if (event.rfind("render path ", 0) == 0)
                order.push_back(event.substr(12));
        return order;
    }
};

// The tolerance applies to each component, not to the distance between the points. The checks are
// non-fatal, so one call can report all three components.
void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Computes each screen position by hand and compares both directions of the conversion with it.
// For the world point (0, 0, 0) in perspective, d is 10, half the height is 10 * tan(30 degrees) =
// 5.77 and half the width 3.85, which gives the screen point (118.4, 156.9, 10).
TEST_F(CameraTest, ConversionsAgreeWithTheClosedFormsForPerspectiveAndOrthographicCameras)
{
    const float width = 320.0F, height = 480.0F, aspect = width / height;
    const Vector3f eye(1.0F, 2.0F, -10.0F);
    Camera* camera = MakeCamera("Eye", eye);
    // Fatal, because the expected values below are built on an aspect of 320 / 480 = 0.667.
    ASSERT_NEAR(camera->GetAspect(), aspect, 1e-6F);

    struct Case
    {
        bool orthographic;
        Vector3f world;
    };
    // One camera serves all the cases. The points lie 10, 15 and 50 units in front of the eye at z
    // = -10, so no case divides by a zero distance.
    const Case cases[] = {{false, {0, 0, 0}},   {false, {3, -4, 5}},  {false, {-2, 6, 40}},
                          {true, {0, 0, 0}},    {true, {3, -4, 5}},   {true, {-2, 4.5F, 40}}};
    for (const Case& c : cases)
    {
        camera->SetOrthographic(c.orthographic);
        // The camera is not rotated and looks along the world's +z, so the depth is a plain
        // difference of z. Below, 60 * kPi / 360 is half of a 60 degree vertical field of view in
        // radians.
        const float d = c.world.z - eye.z;
        // Half the view's height at distance d, then its width.
        const float halfHeight = c.orthographic ? camera->GetOrthographicSize() : d * std::tan(60.0F * kPi / 360.0F);
        const float halfWidth = halfHeight * aspect;
        const Vector3f screen((c.world.x - eye.x) / halfWidth * width / 2 + width / 2,
                              (c.world.y - eye.y) / halfHeight * height / 2 + height / 2, d);
        const char* what = c.orthographic ? "orthographic" : "perspective";
        ExpectNear(camera->WorldToScreenPoint(c.world), screen, 2e-3F, what);
        ExpectNear(camera->ScreenToWorldPoint(screen), c.world, 2e-3F, what);
        // Viewport coordinates are the pixels divided by the window's size, and z stays the
        // distance in world units.
        const Vector3f viewport(screen.x / width, screen.y / height, d);
        ExpectNear(camera->WorldToViewportPoint(c.world), viewport, 1e-5F, what);
        ExpectNear(camera->ViewportToWorldPoint(viewport), c.world, 2e-3F, what);

        // A ray through a screen point passes through the world points it shows.
        const Ray ray = camera->ScreenPointToRay(screen);
        // Going as far along the ray as the point is from its origin reaches the point only if the
        // ray's direction is right.
        const Vector3f along = ray.GetPoint(Magnitude(c.world - ray.m_Origin));
        ExpectNear(along, c.world, 5e-3F, what);
    }
}

// The camera keeps its inverses while its matrices stay the same: after each kind of change they
// are the inverses of its matrices as they are then, the one a fresh inversion gives bit for bit,
// and a ray through a point's screen position passes through the point.
TEST_F(CameraTest, TheCamerasInversesFollowEveryChangeOfItsMatrices)
{
    Camera* camera = MakeCamera("Eye", Vector3f(1.0F, 2.0F, -10.0F));
    Transform* transform = camera->GetGameObject()->GetTransform();
    struct Change
    {
        const char* what;
        std::function<void(Camera&, Transform&)> apply;
    };
    // The changes add up, as nothing is undone between them. Their order matters: the orthographic
    // size is set while the camera is orthographic, and the resets come after both script matrices
    // are in place.
    const Change changes[] = {
        {"as made", [](Camera&, Transform&) {}},
        {"moved", [](Camera&, Transform& t) { t.SetPosition(Vector3f(-3.0F, 1.0F, -12.0F)); }},
        {"turned", [](Camera&, Transform& t) { t.SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.4F)); }},
        {"field of view", [](Camera& c, Transform&) { c.SetFieldOfView(35.0F); }},
        {"near plane", [](Camera& c, Transform&) { c.SetNear(2.0F); }},
        {"orthographic", [](Camera& c, Transform&) { c.SetOrthographic(true); }},
        {"orthographic size", [](Camera& c, Transform&) { c.SetOrthographicSize(9.0F); }},
        {"a script's view",
         [](Camera& c, Transform& t) {
             // The view from elsewhere, the transform staying where it is.
             const Vector3f standing = t.GetPosition();
             // The transform is moved only to obtain a view matrix. That matrix is copied into a
             // local before the transform goes back, so afterwards the view that is set disagrees
             // with the transform, and an inverse derived from the transform would be wrong.
             t.SetPosition(Vector3f(4.0F, -1.0F, -15.0F));
             c.TransformChanged();
             const Matrix4x4f elsewhere = c.GetWorldToCameraMatrix();
             t.SetPosition(standing);
             c.TransformChanged();
             c.SetWorldToCameraMatrix(elsewhere);
         }},
        {"a script's projection",
         [](Camera& c, Transform&) {
             Matrix4x4f projection;
             projection.SetPerspective(50.0F, 1.5F, 0.5F, 200.0F);
             c.SetProjectionMatrix(projection);
         }},
        {"both reset",
         [](Camera& c, Transform&) {
             // From here the matrices come from the transform and the camera's own settings again,
             // so inverses kept from the script's matrices would be out of date.
             c.ResetWorldToCameraMatrix();
             c.ResetProjectionMatrix();
         }},
    };
    for (const Change& change : changes)
    {
        change.apply(*camera, *transform);
        Matrix4x4f fresh;
        InvertMatrixByElimination(camera->GetWorldToCameraMatrix(), fresh);
        const Matrix4x4f kept = camera->GetCameraToWorldMatrix();
        // A byte comparison is stricter than a tolerance: even 0 and -0 differ. It can hold only
        // while the camera inverts with the same elimination routine as the test.
        EXPECT_EQ(std::memcmp(kept.m_Data, fresh.m_Data, sizeof(fresh.m_Data)), 0) << change.what;
        // Ahead of the view: the camera's space looks down its -z.
        const Vector3f world = fresh.MultiplyPoint3(Vector3f(1.0F, -2.0F, -20.0F));
        const Vector3f screen = camera->WorldToScreenPoint(world);
        const Ray ray = camera->ScreenPointToRay(screen);
        ExpectNear(ray.GetPoint(Magnitude(world - ray.m_Origin)), world, 5e-3F, change.what);
        ExpectNear(camera->ScreenToWorldPoint(screen), world, 5e-3F, change.what);
    }
}

// A projection for other planes keeps what the camera's own shows across the view and puts the
// given planes at depth -1 and 1, also for projections set from a script.
TEST_F(CameraTest, ProjectionsForOtherPlanesKeepTheViewAndMoveOnlyTheDepthRange)
{
    Camera* camera = MakeCamera("Eye", Vector3f::zero);
    Matrix4x4f offCentre, box, oblique;
    offCentre.SetPerspective(40.0F, 1.5F, 0.5F, 80.0F);
    // With the elements stored column by column, 8 and 9 are the z factors in the rows for x and
    // y. They shift the view sideways in proportion to depth, which puts its centre off the axis.
    offCentre.m_Data[8] = 0.3F;
    offCentre.m_Data[9] = -0.2F;
    // The x range from -3 to 5 is lopsided, so the offset of an orthographic view has to be kept
    // too.
    box.SetOrtho(-3, 5, -2, 2, 1, 30);
    oblique.SetPerspective(70.0F, 1.0F, 0.3F, 100.0F);
    // Elements 2 and 6 make depth depend on x and y, which tilts the near plane. The projection
    // for other planes must still give flat planes at -1 and 1.
    oblique.m_Data[2] = 0.4F;
    oblique.m_Data[6] = -0.1F;
    struct Case
    {
        const char* what;
        bool orthographic;
        const Matrix4x4f* set;
    };
    // A null matrix stands for the camera's own projection. For the others the orthographic flag
    // matches the kind of matrix that is set.
    const Case cases[] = {
        {"perspective", false, nullptr}, {"orthographic", true, nullptr}, {"set off centre", false, &offCentre},
        {"set orthographic", true, &box}, {"set with an oblique near plane", false, &oblique},
    };
    for (const Case& c : cases)
    {
        camera->SetOrthographic(c.orthographic);
        if (c.set != nullptr)
            camera->SetProjectionMatrix(*c.set);
        else
            camera->ResetProjectionMatrix();
        // A copy, so the last check of the loop can tell whether the queries changed the camera's
        // projection.
        const Matrix4x4f own = camera->GetProjectionMatrix();
        const float nearPlane = 2.0F, farPlane = 40.0F;
        const Matrix4x4f other = camera->GetProjectionMatrixForNearFar(nearPlane, farPlane);
        // Each direction has z = -1, so scaling it by a distance gives a point at exactly that
        // depth. For example (0.3, -0.2, -1) at 2 gives (0.6, -0.4, -2), a point on the near
        // plane.
        for (const Vector3f& direction : {Vector3f(0, 0, -1), Vector3f(0.3F, -0.2F, -1), Vector3f(-0.5F, 0.4F, -1)})
            for (float distance : {nearPlane, farPlane, 7.0F})
            {
                const Vector3f point = direction * distance;
                float a[4], b[4];
                const float v[4] = {point.x, point.y, point.z, 1};
                for (int row = 0; row < 4; ++row)
                {
                    // The product of matrix and point is written out, with w = 1 adding the last
                    // column. Rows 0, 1 and 3 decide where a point lands in the view, while rows 2
                    // and 3 decide its depth.
                    a[row] = own.Get(row, 0) * v[0] + own.Get(row, 1) * v[1] + own.Get(row, 2) * v[2] + own.Get(row, 3);
                    b[row] = other.Get(row, 0) * v[0] + other.Get(row, 1) * v[1] + other.Get(row, 2) * v[2] +
                             other.Get(row, 3);
                }
                // Compared after the division by w, because the two matrices may differ in scale
                // and still show the same picture. The distance 7 checks a point between the
                // planes.
                EXPECT_NEAR(b[0] / b[3], a[0] / a[3], 1e-5F) << c.what << " at " << distance;
                EXPECT_NEAR(b[1] / b[3], a[1] / a[3], 1e-5F) << c.what << " at " << distance;
                // The exact comparison of floats works because distance is a copy of nearPlane
                // itself.
                if (distance == nearPlane)
                {
                    EXPECT_NEAR(b[2] / b[3], -1.0F, 1e-4F) << c.what;
                }
                if (distance == farPlane)
                {
                    EXPECT_NEAR(b[2] / b[3], 1.0F, 1e-4F) << c.what;
                }
            }
        // The camera's far goes with a near plane alone.
        const Matrix4x4f forNear = camera->GetProjectionMatrixForNear(nearPlane);
        const float far = camera->GetFar();
        // Transforms the point (0, 0, -far). With x and y at 0 the first two columns drop out, so
        // two terms for each row are enough, for the oblique matrix as well.
        const float z = forNear.Get(2, 2) * -far + forNear.Get(2, 3), w = forNear.Get(3, 2) * -far + forNear.Get(3, 3);
        EXPECT_NEAR(z / w, 1.0F, 1e-4F) << c.what;
        // Element 14 is the constant term of the depth row, which depends on the near and far
        // planes, so a stored result for other planes would show here.
        EXPECT_EQ(camera->GetProjectionMatrix().m_Data[14], own.m_Data[14]) << c.what << ": nothing stored";
    }
    camera->ResetProjectionMatrix();
}

// Goes through window size, viewport rectangle and aspect on one camera. Later steps build on the
// state that earlier ones leave, so their order matters.
TEST_F(CameraTest, PixelRectsAndTheirConversionsFollowTheViewportRectangle)
{
    Camera* camera = MakeCamera("Eye", Vector3f::zero);
    GetCameraManager().SetWindowRect(Rectf{0, 0, 100, 100});
    // The rectangle starts in the middle and is as large as the window, so it sticks out by half.
    // The pixel rectangle is cut to the 50 by 50 pixels inside the window.
    camera->SetNormalizedViewportRect(Rectf{0.5F, 0.5F, 1, 1});
    EXPECT_EQ(camera->GetPixelRect(), (Rectf{50, 50, 50, 50}));
    EXPECT_FLOAT_EQ(camera->GetAspect(), 1.0F);
    // The conversion is relative to the pixel rectangle: (75 - 50) / 50 = 0.5 and (60 - 50) / 50 =
    // 0.2. The z value passes through unchanged.
    ExpectNear(camera->ScreenToViewportPoint(Vector3f(75, 60, 3)), Vector3f(0.5F, 0.2F, 3), 1e-6F, "to viewport");
    ExpectNear(camera->ViewportToScreenPoint(Vector3f(0.5F, 0.2F, 3)), Vector3f(75, 60, 3), 1e-6F, "to screen");

    // A viewport of zero height cannot be rendered, and resetting the aspect then gives 1 rather
    // than a division by zero.
    camera->SetNormalizedViewportRect(Rectf{0, 0, 1, 0});
    EXPECT_FALSE(camera->IsValidToRender());
    camera->ResetAspect();
    EXPECT_FLOAT_EQ(camera->GetAspect(), 1.0F);

    // An explicit aspect is kept through window changes until reset.
    camera->SetNormalizedViewportRect(Rectf{0, 0, 1, 1});
    // At 300 by 100 the window's own aspect is 3. The explicit 2 hides it until ResetAspect takes
    // the aspect from the window again.
    camera->SetAspect(2.0F);
    GetCameraManager().SetWindowRect(Rectf{0, 0, 300, 100});
    EXPECT_FLOAT_EQ(camera->GetAspect(), 2.0F);
    camera->ResetAspect();
    EXPECT_FLOAT_EQ(camera->GetAspect(), 3.0F);

    // Near 0 stays for an orthographic camera, and is raised for a perspective one.
    camera->SetOrthographic(true);
    // Near and far both start at 0. CheckConsistency leaves the orthographic near alone, while for
    // perspective it raises near to 0.01 and keeps far beyond it, at 0.02.
    camera->SetNear(0.0F);
    camera->SetFar(0.0F);
    camera->CheckConsistency();
    EXPECT_FLOAT_EQ(camera->GetNear(), 0.0F);
    camera->SetOrthographic(false);
    camera->CheckConsistency();
    EXPECT_FLOAT_EQ(camera->GetNear(), 0.01F);
    EXPECT_FLOAT_EQ(camera->GetFar(), 0.02F);
}

// The texture camera has the greatest depth, 10, and still renders first. The screen cameras
// follow by rising depth: Low at -5, then A and B, which tie at 1 and keep their creation order.
TEST_F(CameraTest, CamerasRenderTextureCamerasFirstThenScreenCamerasByDepth)
{
    MakeCamera("A", Vector3f::zero, 1.0F);
    MakeCamera("B", Vector3f::zero, 1.0F);
    MakeCamera("Low", Vector3f::zero, -5.0F);
    Camera* toTexture = MakeCamera("Texture", Vector3f::zero, 10.0F);
    RenderTexture* target = CreateObjectFromCode<RenderTexture>();
    target->Reset();
    target->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    toTexture->SetTargetTexture(target);
    RenderAllCameras();
    EXPECT_EQ(RenderedInOrder(), (std::vector<std::string>{"Texture", "Low", "A", "B"}));

    std::vector<std::string> all;
    // This list has another order than rendering: the screen cameras come first and the texture
    // camera last.
    for (Camera* camera : GetCameraManager().GetAllCameras())
        all.push_back(camera->GetGameObject()->GetName());
    EXPECT_EQ(all, (std::vector<std::string>{"Low", "A", "B", "Texture"}));
}

// Changes the camera list from inside a render pass. The running pass must go on with the list it
// started with, and the changes must be in force for the next one.
TEST_F(CameraTest, CameraListChangesDuringRenderingWaitForTheEndOfTheList)
{
    Camera* first = MakeCamera("First", Vector3f::zero, 0.0F);
    Camera* late = MakeCamera("Late", Vector3f::zero, 5.0F);
    late->SetEnabled(false);
    // Acts only while First renders, so both changes fall in the middle of the pass. Late is
    // enabled with a depth of 5 and First moves to 9, behind it.
    HookAction() = [late, first](Camera& camera) {
        if (&camera == first)
        {
            late->SetEnabled(true);
            first->SetDepth(9.0F);
        }
    };
    RenderAllCameras();
    EXPECT_EQ(RenderedInOrder(), std::vector<std::string>{"First"});
    TestEvents().clear();
    HookAction() = nullptr;
    RenderAllCameras();
    // The depth change was applied after the pass too: First now renders last.
    EXPECT_EQ(RenderedInOrder(), (std::vector<std::string>{"Late", "First"}));

    // Removing the current camera makes the first screen camera current.
    GetCameraManager().SetCurrentCamera(first);
    // With First gone, Late is the only camera left to become current. Once Late is disabled too,
    // there is no current camera.
    first->SetEnabled(false);
    EXPECT_EQ(GetCameraManager().GetCurrentCamera(), late);
    late->SetEnabled(false);
    EXPECT_EQ(GetCameraManager().GetCurrentCamera(), nullptr);
}

TEST_F(CameraTest, TheRenderSequenceCallsThePathBetweenTheScriptMessages)
{
    Camera* camera = MakeCamera("Seq", Vector3f::zero, 0.0F, true);
    RenderAllCameras();
    EXPECT_EQ(TestEvents(), (std::vector<std::string>{"script OnPreCull", "script OnPreRender", "render path Seq",
                                                      "script OnPostRender"}));

    // Rendering from inside its own render is refused with the warning.
    TestEvents().clear();
    // If the nested render were accepted, the hook would call itself without end. It is turned
    // away before the hook is reached, so "Seq" is recorded once.
    HookAction() = [](Camera& self) {
        CullResults results;
        self.Render(results, kRenderFlagSetRenderTarget);
    };
    ObjectLog log;
    RenderAllCameras();
    EXPECT_TRUE(log.Contains("Attempting to render from a camera that is currently rendering"));
    EXPECT_EQ(RenderedInOrder(), std::vector<std::string>{"Seq"});
    // The refused call must not leave the camera marked as rendering, or its next render would be
    // refused too.
    EXPECT_FALSE(camera->IsRendering());
}

// An intermediate renderer that counts its deletion.
class CountedRenderer : public SceneNodeRenderer
{
public:
    // Keeps a reference to the test's counter, so the counter has to outlive the renderer.
    explicit CountedRenderer(int& deleted) : m_Deleted(deleted) {}
    ~CountedRenderer() override { ++m_Deleted; }
    AABB GetWorldBounds() override { return AABB(Vector3f::zero, Vector3f(1, 1, 1)); }
    int GetLayer() const override { return 0; }
    const TransformInfo& GetTransformInfo() override { return m_Info; }

private:
    int& m_Deleted;
    TransformInfo m_Info;
};

// Two cameras get one renderer each, and only one camera renders. The shared counter shows when
// each renderer goes: 1 after the pass, 2 after the end of the frame.
TEST_F(CameraTest, IntermediateRenderersAreFreedAfterTheirCameraRendersOrAtTheEndOfTheFrame)
{
    int deleted = 0;
    Camera* rendered = MakeCamera("Rendered", Vector3f::zero);
    Camera* idle = MakeCamera("Idle", Vector3f::zero);
    idle->SetEnabled(false);
    const AABB box(Vector3f(0, 0, 5), Vector3f(1, 1, 1));
    // The list takes over the renderer and deletes it later, so the test keeps no pointer to it.
    ASSERT_TRUE(rendered->GetIntermediateRenderers().Add(new CountedRenderer(deleted), box, 0));
    ASSERT_TRUE(idle->GetIntermediateRenderers().Add(new CountedRenderer(deleted), box, 0));
    RenderAllCameras();
    EXPECT_EQ(deleted, 1);
    // The idle camera never renders; the end of the frame frees its renderers all the same.
    ClearAllIntermediateRenderers();
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(idle->GetIntermediateRenderers().size(), 0U);
}

// Follows queued meshes from the draw call through culling to their release, then checks what
// happens to a queued renderer when its mesh goes away first.
TEST_F(CameraTest, MeshesDrawnForOneFrameAreCulledByTheirCameraAndFollowTheirRules)
{
    Camera* camera = MakeCamera("Drawer", Vector3f::zero);
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    mesh->Reset();
    mesh->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    const Vector3f corners[] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}};
    mesh->SetVertices(corners, 3);
    mesh->SetSubMeshCount(2);
    const int32_t triangle[] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetIndicesFromScript(triangle, 3, 0, kPrimitiveTriangles));
    ASSERT_TRUE(mesh->SetIndicesFromScript(triangle, 3, 1, kPrimitiveTriangles));
    mesh->RecalculateBounds();

    Matrix4x4f inFront;
    inFront.SetTranslate(Vector3f(0, 0, 10));
    Matrix4x4f behind;
    behind.SetTranslate(Vector3f(0, 0, -10));
    // The first draw asks for layer 40 and submesh 7. The mesh has submeshes 0 and 1, and both
    // out-of-range values read back as 0. The second draw's submesh 1 is valid and is kept.
    DrawMeshIntermediate(inFront, mesh, 0, 40, true, true, 7, camera);
    DrawMeshIntermediate(behind, mesh, 0, 3, true, true, 1, camera);
    IntermediateRendererList& list = camera->GetIntermediateRenderers();
    ASSERT_EQ(list.size(), 2U);
    auto* first = static_cast<MeshIntermediateRenderer*>(list.GetNodes()[0].renderer);
    EXPECT_EQ(first->GetLayer(), 0);
    EXPECT_EQ(first->GetSubMeshIndex(), 0);
    EXPECT_EQ(static_cast<MeshIntermediateRenderer*>(list.GetNodes()[1].renderer)->GetSubMeshIndex(), 1);
    EXPECT_NEAR(first->GetWorldBounds().m_Center.z, 10.0F, 1e-5F);

    // Culled with the camera's own list: only the one in front is seen.
    static size_t s_Seen = 0;
    static SceneNodeRenderer* s_Renderer = nullptr;
    // Assigned apart from its definition, because the initialiser of a static local runs once for
    // the whole process. The hook lambda can use statics without capturing anything.
    s_Renderer = first;
    SetRenderSceneHook([](Camera&, CullResults& results, int) {
        s_Seen = results.visibleNodes.size();
        // The value 99 marks the right count with the wrong renderer, so the single check after
        // the pass covers both.
        if (s_Seen == 1 && results.visibleNodes[0].renderer != s_Renderer)
            s_Seen = 99;
    });
    RenderAllCameras();
    EXPECT_EQ(s_Seen, 1U);
    // The render released the list's renderers, so first must not be used from here on.
    EXPECT_EQ(list.size(), 0U);

    // A mesh destroyed while queued leaves its renderer drawing nothing.
    DrawMeshIntermediate(inFront, mesh, 0, 0, true, true, 0, nullptr);
    // Drawn without a camera, the mesh goes to the culling scene's shared list, which stays filled
    // until ClearAllIntermediateRenderers.
    ASSERT_EQ(GetCullingScene().GetIntermediateRenderers().size(), 1U);
    auto* queued = static_cast<MeshIntermediateRenderer*>(GetCullingScene().GetIntermediateRenderers().GetNodes()[0].renderer);
    EXPECT_EQ(queued->GetMesh(), mesh);
    DestroyObjectNow(mesh);
    // The renderer itself stays in the list, so the pointer to it is still good. What it must lose
    // is its reference to the destroyed mesh.
    EXPECT_EQ(queued->GetMesh(), nullptr);
    ClearAllIntermediateRenderers();
    EXPECT_EQ(GetCullingScene().GetIntermediateRenderers().size(), 0U);
}

// The same sequence on the real device.
class CameraDeviceTest : public GLES20DeviceTest
{
protected:
    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        TestEvents().clear();
        GetCameraManager().SetWindowRect(Rectf{0, 0, kWidth, kHeight});
    }
    // The order counts: the active target is released first, the objects are torn down next, and
    // the device goes last, so it is still there while the textures' owner cleans up.
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr);
        SetRenderSceneHook(nullptr);
        {
            ObjectLog quiet;
            objects.TearDown();
        }
        GetCameraManager().SetCurrentCamera(nullptr);
        GLES20DeviceTest::TearDown();
    }

    // The size is set after Reset and before AwakeAfterLoad, so it is in place when the texture
    // wakes.
    static RenderTexture* MakeTarget(int width, int height)
    {
        RenderTexture* texture = CreateObjectFromCode<RenderTexture>();
        texture->Reset();
        texture->SetWidth(width);
        texture->SetHeight(height);
        texture->AwakeAfterLoad(kAwakeCreatedAtRuntime);
        return texture;
    }

    static Camera* MakeCamera(const char* name)
    {
        GameObject* gameObject = MakeGameObject(name);
        return static_cast<Camera*>(AddComponentByClassName(*gameObject, "Camera", nullptr));
    }

    // The fixture already derives from the device test, so it borrows the object teardown through
    // a member instead of a second base.
    struct Cleanup : ObjectTest
    {
        // googletest's Test leaves TestBody pure virtual, so it needs a body before the struct can
        // be a member. The using line makes the protected TearDown callable from the fixture.
        void TestBody() override {}
        using ObjectTest::TearDown;
    } objects;
};

TEST_F(CameraDeviceTest, ACameraWithATargetTextureRendersIntoIt)
{
    Camera* camera = MakeCamera("To texture");
    RenderTexture* target = MakeTarget(32, 16);
    camera->SetTargetTexture(target);
    // The render path stand-in fills the viewport it is given.
    SetRenderSceneHook([](Camera&, CullResults&, int) {
        const float green[4] = {0, 1, 0, 1};
        GetGfxDevice().Clear(7, green, 1.0F, 0);
    });
    RenderAllCameras();
    // Rendering leaves the camera's target active, which is why the pixels can be read from it
    // directly below.
    EXPECT_EQ(RenderTexture::GetActive(), target);
    int viewport[4];
    device->GetViewport(viewport);
    EXPECT_EQ((std::vector<int>(viewport, viewport + 4)), (std::vector<int>{0, 0, 32, 16}));
    EXPECT_TRUE(AllAre(ReadPixels(0, 0, 32, 16), (Pixel{0, 255, 0, 255})));
    // The aspect comes from the target, 32 / 16 = 2, and not from the window rectangle.
    EXPECT_FLOAT_EQ(camera->GetAspect(), 2.0F);
}

// Renders the same disabled camera twice from a known device state, first with the state put back
// and then with it left as the camera set it. Being disabled does not stop RenderFromScript.
TEST_F(CameraDeviceTest, RenderingFromAScriptPutsBackTheDeviceStateItChanged)
{
    Camera* camera = MakeCamera("Script");
    camera->SetEnabled(false);
    camera->SetTargetTexture(MakeTarget(32, 32));
    RenderTexture* before = MakeTarget(8, 8);
    int renders = 0;
    // The hook lambda captures nothing, so it reaches this run's counter through a static pointer.
    static int* s_Renders = nullptr;
    s_Renders = &renders;
    SetRenderSceneHook([](Camera&, CullResults&, int) { ++*s_Renders; });

    Matrix4x4f view;
    view.SetTranslate(Vector3f(1, 2, 3));
    Matrix4x4f projection;
    projection.SetOrtho(-1, 1, -2, 2, 0, 10);
    // Used before each render, since the second one must not start from what the first left. A
    // failed ASSERT in here leaves the lambda only, not the test.
    auto setState = [&] {
        RenderTexture::SetActive(nullptr);
        ASSERT_TRUE(RenderTexture::SetActive(before));
        // Smaller than the 8 by 8 target and away from its corner, so a viewport reset to the full
        // texture would not pass for a restored one.
        device->SetViewport(1, 2, 5, 6);
        device->SetViewMatrix(view.m_Data);
        device->SetProjectionMatrix(projection.m_Data);
    };
    setState();
    camera->RenderFromScript(kRenderFlagSetRenderTarget);
    EXPECT_EQ(renders, 1);
    int viewport[4];
    device->GetViewport(viewport);
    EXPECT_EQ((std::vector<int>(viewport, viewport + 4)), (std::vector<int>{1, 2, 5, 6}));
    EXPECT_EQ(RenderTexture::GetActive(), before);
    EXPECT_TRUE(MatricesNearlyEqual(Matrix4x4f(device->GetViewMatrix()), view, 1e-6F));
    EXPECT_TRUE(MatricesNearlyEqual(Matrix4x4f(device->GetProjectionMatrix()), projection, 1e-6F));

    // RenderDontRestore (flags 10) leaves the camera's state in place.
    setState();
    camera->RenderFromScript(kRenderFlagSetRenderTarget | kRenderFlagDontRestoreState);
    EXPECT_EQ(renders, 2);
    // The camera's own target is still active and the view matrix is no longer the one set above,
    // so nothing was put back.
    EXPECT_EQ(RenderTexture::GetActive(), camera->GetTargetTexture());
    EXPECT_FALSE(MatricesNearlyEqual(Matrix4x4f(device->GetViewMatrix()), view, 1e-6F));
}
} // namespace

namespace
{
// Writes the settings, reads a list built by hand and writes them again. Equal bytes show that
// neither the order nor the IDs changed on the way.
TEST_F(CameraTest, GraphicsSettingsKeepTheirShaderListInOrder)
{
    GraphicsSettings* settings = CreateObjectFromCode<GraphicsSettings>();
    const std::vector<uint8_t> empty = WriteWith([&](BinaryWriteTransfer& t) { settings->Transfer(t); });
    ASSERT_EQ(empty.size(), 4U) << "a count of 0 after the manager part";

    // Three references in memory form: instance ID, then 0.
    const std::vector<uint8_t> three =
        LayoutBytes().U32(3).U32(40).U32(0).U32(static_cast<uint32_t>(-8)).U32(0).U32(12).U32(0).Get();
    ASSERT_TRUE(ReadWith(three, [&](BinaryReadTransfer& t) { settings->Transfer(t); }));
    ASSERT_EQ(settings->GetAlwaysIncludedShaders().size(), 3U);
    // The ID was written as an unsigned 32-bit value and must come back signed. The list takes 4 +
    // 3 * 8 = 28 bytes.
    EXPECT_EQ(settings->GetAlwaysIncludedShaders()[1].GetInstanceID(), -8);
    EXPECT_EQ(WriteWith([&](BinaryWriteTransfer& t) { settings->Transfer(t); }), three);
    DestroyObjectNow(settings);
}
} // namespace
