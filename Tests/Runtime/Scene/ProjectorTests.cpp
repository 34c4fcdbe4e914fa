// Projectors: the matrices against their closed forms, the load-time consistency rules (and the
// same rules applied to a script's values when the matrices are made), the renderable queue, and
// a checker projected onto a plane on the real device, read back against the closed form.
#include "Runtime/Scene/Projector.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/FrustumGeometry.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/RenderLoop.h"
#include "Runtime/Scene/SceneCulling.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/GraphicsDevice/GLES20DeviceTest.h"
#include "Tests/Runtime/Scene/SceneDrawingTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using Vorta::GameObject;

namespace
{
constexpr float kProjectorPi = 3.14159265358979F;

// The new object keeps its default rotation, so the projector looks along world +z until a test
// turns it. The component is created by class name and cast down without a check, so the name and
// the cast type must stay in step.
Projector* MakeProjector(const Vector3f& position)
{
    GameObject* gameObject = MakeGameObject("Projector");
    gameObject->GetTransform()->SetPosition(position);
    return static_cast<Projector*>(AddComponentByClassName(*gameObject, "Projector", nullptr));
}

// One NaN or infinity among the 16 elements fails the check. A division by a zero size, angle or
// clip range would leave exactly such values behind.
bool AllFinite(const Matrix4x4f& m)
{
    return std::all_of(m.m_Data, m.m_Data + 16, [](float v) { return std::isfinite(v); });
}

// The projective texture coordinate of a world point, (u, v) = xy / w.
Vector3f Project(const Matrix4x4f& m, const Vector3f& p)
{
    const float x = m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 2) * p.z + m.Get(0, 3);
    const float y = m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 2) * p.z + m.Get(1, 3);
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3);
    // The third component is w itself, not a quotient, and row 2 of the matrix is never read.
    // Callers must pass points with a nonzero w: for a perspective matrix, none in the plane of
    // the projector's own position.
    return Vector3f(x / w, y / w, w);
}

// The distance and clip matrices carry their value as a plain linear function in row 0, so it is
// read without the division by w that Project makes.
float FirstRow(const Matrix4x4f& m, const Vector3f& p)
{
    return m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 2) * p.z + m.Get(0, 3);
}

// The tests on this fixture work on settings and matrices alone and draw nothing; the ones that
// draw use ProjectorDrawingTest below.
class ProjectorTest : public ObjectTest
{
};

// Checks all four results of SetupMatrices for both projection kinds. The expected values are
// worked out by hand from the projector's pose, so an error in the matrix code cannot hide in the
// expectation.
TEST_F(ProjectorTest, MatricesMapThePointsOfItsVolumeAsTheClosedFormSays)
{
    // A projector at (1, 2, -5) turned a quarter about y: its forward axis is +x of the world.
    Projector* projector = MakeProjector(Vector3f(1, 2, -5));
    // Both position and rotation are away from their defaults, so a wrong multiplication order or
    // a missing inverse of the transform would move the expected coordinates.
    projector->GetGameObject()->GetTransform()->SetRotation(AxisAngleToQuaternion(Vector3f::yAxis, kProjectorPi / 2));
    ProjectorSettings& s = projector->GetSettings();
    s.nearClipPlane = 0.5F;
    s.farClipPlane = 20.0F;
    s.aspectRatio = 2.0F;
    // In the projector's view: right is world -z, up is world +y, forward is world +x.
    const Vector3f points[] = {{4, 2, -5}, {6, 3, -6}, {3, 1.5F, -4.5F}, {11, 0, -2}};
    for (bool orthographic : {true, false})
    {
        s.orthographic = orthographic;
        s.orthographicSize = 1.5F;
        s.fieldOfView = 50.0F;
        const ProjectorMatrices m = projector->SetupMatrices();
        for (const Vector3f& p : points)
        {
            // The world point seen from the projector. For (6, 3, -6) this gives right = 1, up =
            // 1, depth = 5.
            const float right = -(p.z + 5.0F), up = p.y - 2.0F, depth = p.x - 1.0F;
            float u, v;
            if (orthographic)
            {
                // The size is half the height of the volume, and the aspect ratio widens only the
                // horizontal: half width 1.5 * 2 = 3. With right = 1 and up = 1, u = 0.667 and v =
                // 0.833. Coordinates are not limited to the volume: (11, 0, -2) gives v = -0.167.
                u = 0.5F + 0.5F * right / (1.5F * 2.0F);
                v = 0.5F + 0.5F * up / 1.5F;
            }
            else
            {
                // The field of view is the full vertical angle in degrees; dividing by 360 instead
                // of 180 halves it while turning it into radians.
                const float cotangent = 1.0F / std::tan(50.0F * kProjectorPi / 360.0F);
                u = 0.5F + 0.5F * right * cotangent / 2.0F / depth;
                v = 0.5F + 0.5F * up * cotangent / depth;
            }
            const Vector3f uv = Project(m.texture, p);
            EXPECT_NEAR(uv.x, u, 1e-5F) << (orthographic ? "orthographic " : "perspective ") << p.x;
            EXPECT_NEAR(uv.y, v, 1e-5F) << (orthographic ? "orthographic " : "perspective ") << p.x;
            // The distance runs from 0 at the projector to 1 at the far plane, without regard to
            // the near plane: depth 5 gives 5 / 20 = 0.25.
            EXPECT_NEAR(FirstRow(m.distance, p), depth / 20.0F, 1e-5F);
            // The clip value is 0 at the near plane and 1 at the far plane: depth 5 gives 4.5 /
            // 19.5 = 0.231. Its divisor is far minus near, which is why equal distances need
            // correcting before the matrices are made.
            EXPECT_NEAR(FirstRow(m.clip, p), (depth - 0.5F) / 19.5F, 1e-5F);
        }
        // The culling planes hold the volume: a point on the axis inside, one behind outside.
        Plane planes[6];
        ExtractFrustumPlanes(m.culling, planes);
        // The plane normals point into the volume, so a point is inside when its distance to all
        // six is zero or more; a point lying on a plane counts as inside.
        auto inside = [&planes](const Vector3f& p) {
            return std::all_of(planes, planes + 6, [&p](const Plane& plane) { return plane.GetDistanceToPoint(p) >= 0; });
        };
        // The three points lie on the projector's axis at depths 5, -2 and 29, against a near
        // distance of 0.5 and a far distance of 20, so only the near and far planes can decide the
        // result.
        EXPECT_TRUE(inside(Vector3f(6, 2, -5)));
        EXPECT_FALSE(inside(Vector3f(-1, 2, -5)));
        EXPECT_FALSE(inside(Vector3f(30, 2, -5))) << "beyond the far distance";
    }
}

// Each case stores raw values, runs CheckConsistency as loading would, and compares the five
// numeric settings with the corrected ones.
TEST_F(ProjectorTest, LoadingMakesTheDistancesAndSizesConsistent)
{
    struct Case
    {
        const char* what;
        ProjectorSettings stored;
        ProjectorSettings loaded;
    };
    // The arguments go near, far, field of view, aspect, orthographic, size. The material and the
    // ignored layers keep their defaults.
    auto settings = [](float nearPlane, float farPlane, float fov, float aspect, bool orthographic, float size) {
        ProjectorSettings s;
        s.nearClipPlane = nearPlane;
        s.farClipPlane = farPlane;
        s.fieldOfView = fov;
        s.aspectRatio = aspect;
        s.orthographic = orthographic;
        s.orthographicSize = size;
        return s;
    };
    // Orthographic distances are pushed 0.01 apart on the side where far already lies: 5 and 4.995
    // become 5 and 4.99, so a reversed range stays reversed. Perspective raises near to at least
    // 0.01 and far to at least near + 0.01. Sizes keep their sign but get a magnitude of at least
    // 1e-8, and the sign of a negative zero counts: -0.0 becomes -1e-8.
    const Case cases[] = {
        {"orthographic near = far", settings(5, 5, 60, 1, true, 10), settings(5, 5.01F, 60, 1, true, 10)},
        {"orthographic far just below near", settings(5, 4.995F, 60, 1, true, 10), settings(5, 4.99F, 60, 1, true, 10)},
        {"orthographic near 0 is kept", settings(0, 10, 60, 1, true, 10), settings(0, 10, 60, 1, true, 10)},
        {"perspective near 0", settings(0, 100, 60, 1, false, 10), settings(0.01F, 100, 60, 1, false, 10)},
        {"perspective far at near", settings(2, 2.005F, 60, 1, false, 10), settings(2, 2.01F, 60, 1, false, 10)},
        {"zero sizes", settings(1, 10, 0, 0, false, 0), settings(1, 10, 1e-8F, 1e-8F, false, 1e-8F)},
        {"tiny negative sizes", settings(1, 10, -1e-9F, -0.0F, false, -1e-12F),
         settings(1, 10, -1e-8F, -1e-8F, false, -1e-8F)},
    };
    for (const Case& c : cases)
    {
        // A new projector for each case, so no corrected value carries over into the next one.
        Projector* projector = MakeProjector(Vector3f(0, 0, 0));
        projector->GetSettings() = c.stored;
        projector->CheckConsistency();
        const ProjectorSettings& got = projector->GetSettings();
        // EXPECT_FLOAT_EQ allows a few units in the last place, not a fixed distance. It accepts
        // the rounding of 5 + 0.01 yet still tells 1e-8 from 0 and from -1e-8, which a fixed
        // tolerance such as 1e-5 would not.
        EXPECT_FLOAT_EQ(got.nearClipPlane, c.loaded.nearClipPlane) << c.what;
        EXPECT_FLOAT_EQ(got.farClipPlane, c.loaded.farClipPlane) << c.what;
        EXPECT_FLOAT_EQ(got.fieldOfView, c.loaded.fieldOfView) << c.what;
        EXPECT_FLOAT_EQ(got.aspectRatio, c.loaded.aspectRatio) << c.what;
        EXPECT_FLOAT_EQ(got.orthographicSize, c.loaded.orthographicSize) << c.what;
    }
}

// Scripts write settings without passing through CheckConsistency, so SetupMatrices has to cope
// with degenerate values by itself, and without writing its corrections back.
TEST_F(ProjectorTest, AScriptsDegenerateValuesStayStoredAndGiveFiniteMatrices)
{
    Projector* projector = MakeProjector(Vector3f(0, 0, 0));
    struct Case
    {
        const char* what;
        bool orthographic;
        float nearPlane, farPlane, size, fov, aspect;
    };
    const Case cases[] = {
        {"perspective near 0", false, 0, 10, 10, 60, 1},
        {"perspective near equal to far", false, 3, 3, 10, 60, 1},
        {"orthographic near equal to far", true, 3, 3, 10, 60, 1},
        {"orthographic size 0", true, 0.1F, 10, 0, 60, 1},
        {"zero field of view and aspect", false, 0.1F, 10, 10, 0, 0},
    };
    for (const Case& c : cases)
    {
        // One projector serves all cases, so each case sets all six values; one left out would
        // keep the value of the case before.
        ProjectorSettings& s = projector->GetSettings();
        s.orthographic = c.orthographic;
        s.nearClipPlane = c.nearPlane;
        s.farClipPlane = c.farPlane;
        s.orthographicSize = c.size;
        s.fieldOfView = c.fov;
        s.aspectRatio = c.aspect;
        const ProjectorMatrices m = projector->SetupMatrices();
        // Each case would otherwise divide by zero somewhere: equal distances in the clip matrix's
        // far minus near, a zero size or aspect in the horizontal or vertical scale, a zero angle
        // in the cotangent.
        EXPECT_TRUE(AllFinite(m.texture)) << c.what;
        EXPECT_TRUE(AllFinite(m.distance)) << c.what;
        EXPECT_TRUE(AllFinite(m.clip)) << c.what;
        EXPECT_TRUE(AllFinite(m.culling)) << c.what;
        // Exact equality is meant: a script reading the setting back must get the number it wrote,
        // such as 0, and not the corrected one used for the matrices.
        EXPECT_EQ(projector->GetSettings().nearClipPlane, c.nearPlane) << c.what << ": stored as set";
        EXPECT_EQ(projector->GetSettings().orthographicSize, c.size) << c.what << ": stored as set";
    }
}

TEST_F(ProjectorTest, ResetGivesTheDefaults)
{
    Projector* projector = MakeProjector(Vector3f(0, 0, 0));
    // Moved off its default of 10 first, so the test fails if Reset does nothing.
    projector->GetSettings().orthographicSize = 3;
    projector->Reset();
    const ProjectorSettings& s = projector->GetSettings();
    EXPECT_EQ(s.nearClipPlane, 0.1F);
    EXPECT_EQ(s.farClipPlane, 100.0F);
    EXPECT_EQ(s.fieldOfView, 60.0F);
    EXPECT_EQ(s.aspectRatio, 1.0F);
    EXPECT_FALSE(s.orthographic);
    EXPECT_EQ(s.orthographicSize, 10.0F);
    EXPECT_EQ(s.material, 0);
    EXPECT_EQ(s.ignoreLayers, 0U);
}
} // namespace

namespace
{
// Shows its texture unlit, so with a white texture the receiver is pure white wherever nothing is
// projected. Cull Off makes the winding of the plane's triangles irrelevant.
const char kReceiverText[] = "Shader \"Test/Receiver\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } "
                             "SubShader { Pass { Cull Off SetTexture[_MainTex] { combine texture } } } }";
// The same drawing as the receiver shader above; the IgnoreProjector tag is the one difference, so
// a change in the picture can come only from the tag.
const char kIgnoringReceiverText[] =
    "Shader \"Test/IgnoringReceiver\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } "
    "SubShader { Tags { \"IgnoreProjector\" = \"true\" } Pass { Cull Off SetTexture[_MainTex] { combine texture } } } }";
// The projected texture, looked up at the projective coordinate of "_Projector".
const char kProjectedText[] = R"(Shader "Test/Projected" {
Properties { _ShadowTex ("Cookie", 2D) = "white" {} }
SubShader {
    Pass {
        Cull Off ZWrite Off ZTest LEqual
        Program "vp" { SubProgram "gles " { Bind "vertex" Vertex "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Projector;
varying highp vec4 projected;
void main () { gl_Position = glstate_matrix_mvp * _glesVertex; projected = _Projector * _glesVertex; }
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _ShadowTex;
varying highp vec4 projected;
void main () { gl_FragColor = texture2DProj(_ShadowTex, projected); }
#endif
" } }
        Program "fp" { SubProgram "gles " { "!!GLES" } }
    }
}
Fallback Off
})";

// The checker's cells: (0, 0) red, (1, 0) green, (0, 1) blue, (1, 1) yellow.
const Pixel kCells[2][2] = {{{255, 0, 0, 255}, {0, 255, 0, 255}}, {{0, 0, 255, 255}, {255, 255, 0, 255}}};
// White is none of the four checker colours, so an exact match means that nothing was projected on
// the pixel.
const Pixel kWhite = {255, 255, 255, 255};

// Draws a white plane with a checker projected on it and compares the pixels with the closed form.
// The plane has one material slot for each half, so a test can change how one half treats
// projectors and leave the other alone.
class ProjectorDrawingTest : public SceneDrawingTest
{
protected:
    // The camera sees x in [-4, 4] and y in [-2, 2] at two pixels per unit; the receiver plane at
    // z = 0 covers it all; the projector stands at z = -5 looking along +z.
    void SetUp() override
    {
        // The device is opened by the base of the scene fixture, and OpenScene is then called here
        // with its own argument; TearDown undoes the two in reverse order.
        GLES20DeviceTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only. Without this check
        // the scene would be built on a device that did not open.
        if (HasFatalFailure())
            return;
        OpenScene(false);
        receiverShader = MakeShader(kReceiverText);
        ignoringShader = MakeShader(kIgnoringReceiverText);
        Shader* projected = MakeShader(kProjectedText);
        checker = CreateObjectFromCode<Texture2D>(kMemTexture);
        checker->Reset();
        ASSERT_TRUE(checker->InitTexture(2, 2, kTexFormatRGBA32));
        // Nearest filtering gives one cell's pure colour at each lookup instead of a blend, and
        // clamping repeats the border cells outside the 0 to 1 range. CellAt relies on both.
        checker->SetFilterMode(kTexFilterNearest);
        checker->SetWrapMode(kTexWrapClamp);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
            {
                const Pixel& c = kCells[y][x];
                checker->SetPixel(0, x, y, ColorRGBAf(c[0] / 255.0F, c[1] / 255.0F, c[2] / 255.0F, 1));
            }
        checker->Apply(false, false);
        projectedMaterial = Material::CreateMaterial(projected, 0);
        projectedMaterial->SetTexture(FastPropertyName("_ShadowTex"), checker);

        plane = CreateObjectFromCode<Mesh>();
        plane->Reset();
        // Two halves, one sub-mesh each: x < 0 and x > 0.
        const Vector3f positions[6] = {{-0.5F, -0.5F, 0}, {0, -0.5F, 0}, {0, 0.5F, 0},
                                       {-0.5F, 0.5F, 0}, {0.5F, -0.5F, 0}, {0.5F, 0.5F, 0}};
        // Vertices 1 and 2 lie on x = 0 and are shared by the two halves, so no gap can open
        // between them.
        plane->SetVertices(positions, 6);
        // Set before the indices, since the right half's triangles go into sub-mesh 1, which has
        // to exist by then.
        plane->SetSubMeshCount(2);
        const int32_t left[6] = {0, 1, 2, 0, 2, 3};
        const int32_t right[6] = {1, 4, 5, 1, 5, 2};
        ASSERT_TRUE(plane->SetIndicesFromScript(left, 6, 0, kPrimitiveTriangles));
        ASSERT_TRUE(plane->SetIndicesFromScript(right, 6, 1, kPrimitiveTriangles));
        plane->RecalculateBounds();

        camera = SceneDrawing::AddOrthographicCamera(ColorRGBAf(0, 0, 0, 1));

        GameObject* receiverObject = MakeGameObject("Receiver");
        // The mesh is one unit wide and high, so this scale makes it cover x from -4 to 4 and y
        // from -2 to 2, the camera's whole view.
        receiverObject->GetTransform()->SetLocalScale(Vector3f(8, 4, 1));
        auto* filter = static_cast<MeshFilter*>(AddComponentByClassName(*receiverObject, "MeshFilter", nullptr));
        receiver = static_cast<MeshRenderer*>(AddComponentByClassName(*receiverObject, "MeshRenderer", nullptr));
        filter->SetMesh(plane);
        white = SceneDrawing::MakeOneColourTexture(ColorRGBAf(1, 1, 1, 1));
        receiver->SetMaterialCount(2);
        // Each slot gets its own material, though both use the same shader and texture. Slot 0
        // draws the left sub-mesh and slot 1 the right.
        receiver->SetMaterial(ReceiverMaterial(receiverShader)->GetInstanceID(), 0);
        receiver->SetMaterial(ReceiverMaterial(receiverShader)->GetInstanceID(), 1);

        projector = MakeProjector(Vector3f(0, 0, -5));
        projector->GetSettings().material = projectedMaterial->GetInstanceID();
        // The material's queue is read when the projector joins the camera manager.
        projector->SetEnabled(false);
        projector->SetEnabled(true);
    }

    void TearDown() override
    {
        CloseScene();
        GLES20DeviceTest::TearDown();
    }

    // Uses the shared white texture, so it may be called only once SetUp has made that texture.
    Material* ReceiverMaterial(Shader* shader)
    {
        Material* material = Material::CreateMaterial(shader, 0);
        material->SetTexture(FastPropertyName("_MainTex"), white);
        return material;
    }

    // Settings changed since the last call take effect here: pending renderer updates are flushed
    // before the cameras draw. The result is stored row by row, with row 0 at the bottom of the
    // view, as PixelCentre assumes.
    std::vector<Pixel> Render()
    {
        FlushRendererUpdates();
        RenderAllCameras();
        return ReadPixels(0, 0, kWidth, kHeight);
    }

    static Vector3f PixelCentre(int px, int py)
    {
        // At two pixels per unit a pixel is 0.5 units wide, so pixel (0, 0) has its centre at
        // (-3.75, -1.75). The z of 0 is that of the receiver plane.
        return Vector3f(-4.0F + (static_cast<float>(px) + 0.5F) / 2.0F, -2.0F + (static_cast<float>(py) + 0.5F) / 2.0F,
                        0.0F);
    }

    // The checker cell the closed form gives a world point; -1 outside the projector's view.
    using UV = std::pair<float, float>;
    static int CellAt(const UV& uv)
    {
        // A coordinate outside 0 to 1 takes the nearest border cell, like the clamped texture: u =
        // 1.3 gives floor(2.6) = 2, limited to 1, and u = -0.125 gives -1, limited to 0.
        const int x = std::clamp(static_cast<int>(std::floor(uv.first * 2.0F)), 0, 1);
        const int y = std::clamp(static_cast<int>(std::floor(uv.second * 2.0F)), 0, 1);
        // Packs row and column into one number, which ExpectProjection unpacks again with / 2 and
        // % 2.
        return y * 2 + x;
    }

    // Each pixel against the checker cell at its centre, leaving out pixels whose neighbours
    // within one pixel fall in another cell; pixels `own` says keep their own colour must show it.
    template <class ClosedForm, class Own>
    void ExpectProjection(const std::vector<Pixel>& pixels, ClosedForm closedForm, Own own, const char* what)
    {
        int compared = 0, ownCount = 0;
        for (int py = 0; py < kHeight; ++py)
            for (int px = 0; px < kWidth; ++px)
            {
                const Pixel& got = pixels[static_cast<size_t>(py * kWidth + px)];
                const Vector3f p = PixelCentre(px, py);
                // Pixels that keep their own colour are compared exactly and even next to a cell
                // edge, since no texture lookup of the projector has a part in them.
                if (own(p))
                {
                    ++ownCount;
                    EXPECT_EQ(got, kWhite) << what << ": the receiver's own colour at " << px << ", " << py;
                    continue;
                }
                const int cell = CellAt(closedForm(p));
                bool nearEdge = false;
                // Half a unit is one pixel. The pixel centred at x = -0.25 reaches x = 0.25,
                // across the edge in the middle of the checker, and is left out, because rounding
                // on the device may put it in either cell. The one at x = -0.75 reaches only -0.25
                // and is compared.
                for (float dx : {-0.5F, 0.5F})
                    for (float dy : {-0.5F, 0.5F})
                        nearEdge |= CellAt(closedForm(p + Vector3f(dx, dy, 0))) != cell;
                if (nearEdge)
                    continue;
                ++compared;
                const Pixel& want = kCells[cell / 2][cell % 2];
                // Red, green and blue may be off by 2 for rounding; alpha is not compared.
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(got[c], want[c], 2) << what << " at " << px << ", " << py;
            }
        // Guards against a comparison that passes because nearly all pixels were skipped. The
        // minimum is asked for only while less than half of the picture keeps its own colour; when
        // exactly the right half does, it is not.
        if (ownCount < kWidth * kHeight / 2)
            EXPECT_GT(compared, kWidth * kHeight / 4) << what << ": enough pixels away from the cell edges";
    }

    Shader* receiverShader = nullptr;
    Shader* ignoringShader = nullptr;
    Texture2D* checker = nullptr;
    Texture2D* white = nullptr;
    Material* projectedMaterial = nullptr;
    Mesh* plane = nullptr;
    Camera* camera = nullptr;
    MeshRenderer* receiver = nullptr;
    Projector* projector = nullptr;
};

TEST_F(ProjectorDrawingTest, OrthographicAndPerspectiveCheckersLandWhereTheTextureMatrixSays)
{
    // A reference into the projector, so changes made through it are seen by the next Render
    // without adding the projector again.
    ProjectorSettings& s = projector->GetSettings();
    s.orthographic = true;
    s.orthographicSize = 1.5F;
    s.aspectRatio = 2.0F;
    // Half the width is 1.5 * 2 = 3 and half the height 1.5. At the leftmost pixel centre, x =
    // -3.75, u is -0.125.
    auto orthographic = [](const Vector3f& p) { return UV(0.5F + 0.5F * p.x / 3.0F, 0.5F + 0.5F * p.y / 1.5F); };
    // No pixel keeps its own colour: the projected shader has no blending and does not cut off at
    // the border of the volume, so the clamped checker covers the whole plane.
    auto none = [](const Vector3f&) { return false; };
    ExpectProjection(Render(), orthographic, none, "orthographic");

    s.orthographic = false;
    s.fieldOfView = 40.0F;
    s.aspectRatio = 1.5F;
    // Half of the 40 degree field of view, in radians.
    const float cotangent = 1.0F / std::tan(20.0F * kProjectorPi / 180.0F);
    auto perspective = [cotangent](const Vector3f& p) {
        // The 5 is the depth of the receiver plane, from the projector at z = -5 to z = 0. With a
        // cotangent of 2.747, x = 1 gives u = 0.5 + 0.5 * 2.747 / 1.5 / 5 = 0.683.
        return UV(0.5F + 0.5F * p.x * cotangent / 1.5F / 5.0F, 0.5F + 0.5F * p.y * cotangent / 5.0F);
    };
    ExpectProjection(Render(), perspective, none, "perspective");
}

TEST_F(ProjectorDrawingTest, IgnoredLayersAndIgnoringSlotsKeepTheirOwnColour)
{
    ProjectorSettings& s = projector->GetSettings();
    s.orthographic = true;
    s.orthographicSize = 1.5F;
    s.aspectRatio = 2.0F;
    auto orthographic = [](const Vector3f& p) { return UV(0.5F + 0.5F * p.x / 3.0F, 0.5F + 0.5F * p.y / 1.5F); };

    // The right half's material ignores projectors: only that slot keeps its colour.
    receiver->SetMaterial(ReceiverMaterial(ignoringShader)->GetInstanceID(), 1);
    // Slot 1 draws the half with x > 0, so that half must stay white while the left one still
    // shows the checker.
    ExpectProjection(Render(), orthographic, [](const Vector3f& p) { return p.x > 0; }, "an ignoring slot");

    receiver->GetGameObject()->SetLayer(9);
    // The mask has one bit for each layer: bit 9 stands for layer 9, which the receiver was just
    // given.
    s.ignoreLayers = 1U << 9;
    ExpectProjection(Render(), orthographic, [](const Vector3f&) { return true; }, "an ignored layer");

    // Another ignored layer: the projection comes back on the left.
    s.ignoreLayers = 1U << 8;
    // Bit 8 does not match the receiver's layer 9, so the layer no longer keeps the projector off.
    // The right half stays white because slot 1 still holds the ignoring material.
    ExpectProjection(Render(), orthographic, [](const Vector3f& p) { return p.x > 0; }, "another layer ignored");
}

TEST_F(ProjectorDrawingTest, WithoutAMaterialOrUnderAReplacementShaderNothingIsProjected)
{
    const std::vector<Pixel> projected = Render();
    // Without this the checks below would pass even if the projector never drew at all.
    ASSERT_NE(std::count(projected.begin(), projected.end(), kWhite), kWidth * kHeight)
        << "the projection shows at first";

    CullResults results;
    // Results made by hand with just the replacement shader set, so a draw left out below is left
    // out for that reason and not for a missing material, which is still assigned.
    results.replacementShader = receiverShader->GetInstanceID();
    // RenderRenderable is called directly, outside the camera loop. The counters are cleared first
    // so that they cover this one call, and the current camera is set by hand because no camera
    // render is under way to do it.
    GetGfxDevice().GetFrameStats().ClearDrawStats();
    GetCameraManager().SetCurrentCamera(camera);
    projector->RenderRenderable(results);
    EXPECT_EQ(GetGfxDevice().GetFrameStats().GetDrawStats().calls, 0U) << "a replacement-shader render";

    projector->GetSettings().material = 0;
    const std::vector<Pixel> plain = Render();
    EXPECT_EQ(std::count(plain.begin(), plain.end(), kWhite), kWidth * kHeight) << "no material";
}

TEST_F(ProjectorDrawingTest, TheProjectorDrawsAtItsMaterialsQueueWithOpaqueGeometryAfterTheOpaqueObjects)
{
    // Searches the camera manager's list of queue and renderable pairs, and gives -1 when the
    // projector is not in it. The cast matters: the list holds base class pointers, whose address
    // may differ from the projector's own.
    auto queueOf = [this] {
        for (const auto& [queue, renderable] : GetCameraManager().GetRenderables())
            if (renderable == static_cast<Renderable*>(projector))
                return queue;
        return -1;
    };
    // The shader names no queue, so its material has the opaque queue 2000. The projector is moved
    // to 2501, since it has to draw over objects that are already there; the 3100 set below is
    // late enough to be kept as it is.
    EXPECT_EQ(queueOf(), 2501) << "the material's queue 2000";
    projectedMaterial->SetCustomRenderQueue(3100);
    EXPECT_EQ(queueOf(), 2501) << "a new queue takes effect when the projector is next added";
    projector->SetEnabled(false);
    EXPECT_EQ(queueOf(), -1) << "a disabled projector is no renderable";
    projector->SetEnabled(true);
    EXPECT_EQ(queueOf(), 3100);
    projector->GetSettings().material = 0;
    // Adding the projector again makes it read its material anew; with none it falls back to 2501,
    // the same place as for an opaque material.
    projector->SetEnabled(false);
    projector->SetEnabled(true);
    EXPECT_EQ(queueOf(), 2501) << "no material";
    // After several rounds of disabling and enabling, a stale entry left by an earlier one would
    // show up here as a second count and draw the projection twice.
    EXPECT_EQ(GetCameraManager().GetRenderables().count(2501), 1U) << "added once";
}
} // namespace
