// Explicit target buffers, copying, the remaining conversions and HDR use of cameras.
#include "Runtime/Scene/Camera.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParamNames.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RenderSurface.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/SceneCulling.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Shading/Glyphon/TexEnv.h"
#include "Runtime/Core/LinkedList.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/GraphicsDevice/GLES20DeviceTest.h"
#include "Tests/Runtime/Loading/ManagerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using Vorta::GameObject;

namespace
{
constexpr float kPi = 3.14159265358979F;

// The fixture gives each test a GLES20 device, a window of kWidth by kHeight and a render hook
// that paints green, so a pixel read shows where a camera drew without any scene content.
class CameraTargetTest : public GLES20DeviceTest
{
protected:
    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        // Cameras without a target take their pixel rectangle from this window, which is why the
        // tests compare against kWidth and kHeight.
        GetCameraManager().SetWindowRect(Rectf{0, 0, kWidth, kHeight});
        // The render path stand-in fills the viewport it is given with green.
        SetRenderSceneHook([](Camera&, CullResults&, int) {
            const float green[4] = {0, 1, 0, 1};
            GetGfxDevice().Clear(7, green, 1.0F, 0);
        });
    }
    void TearDown() override
    {
        // The active target is dropped before the objects are cleaned up, so that no destroyed
        // texture is left as the active one. The base class goes last because the steps before it
        // still use the managers and the device.
        RenderTexture::SetActive(nullptr);
        SetRenderSceneHook(nullptr);
        {
            ObjectLog quiet;
            objects.TearDown();
        }
        GetCameraManager().SetCurrentCamera(nullptr);
        GLES20DeviceTest::TearDown();
    }

    // Returns a texture whose surfaces already exist. The size has to be set before Create, which
    // builds the surfaces from it, and Color and Depth then read the handles of those surfaces.
    static RenderTexture* MakeTarget(int width, int height)
    {
        RenderTexture* texture = CreateObjectFromCode<RenderTexture>();
        texture->Reset();
        texture->SetWidth(width);
        texture->SetHeight(height);
        texture->AwakeAfterLoad(kAwakeCreatedAtRuntime);
        EXPECT_TRUE(texture->Create());
        return texture;
    }

    static Camera* MakeCamera(const char* name, const Vector3f& position = Vector3f::zero)
    {
        GameObject* gameObject = MakeGameObject(name);
        gameObject->GetTransform()->SetPosition(position);
        // The cast is unchecked and relies on the fixed class name "Camera" passed here.
        return static_cast<Camera*>(AddComponentByClassName(*gameObject, "Camera", nullptr));
    }

    // A null texture stands for the screen: the buffer then carries a null texture and a default
    // surface handle. The refusal cases use this to mix screen and texture buffers.
    static Camera::TargetBuffer Color(RenderTexture* texture)
    {
        return Camera::TargetBuffer{texture, texture != nullptr ? texture->GetColorSurface() : RenderSurfaceHandle()};
    }
    static Camera::TargetBuffer Depth(RenderTexture* texture)
    {
        return Camera::TargetBuffer{texture, texture != nullptr ? texture->GetDepthSurface() : RenderSurfaceHandle()};
    }

    // Borrows the object cleanup of ObjectTest without deriving the fixture from it. The using
    // declaration makes TearDown callable from the fixture, and the empty TestBody is there
    // because a gtest class stays abstract without one.
    struct Cleanup : ObjectTest
    {
        void TestBody() override {}
        using ObjectTest::TearDown;
    } objects;
};

// Tries the refused combinations first, on a camera that still has its initial target, then an
// accepted pair, and last the fallback to the screen once the texture has released its surfaces.
TEST_F(CameraTargetTest, ExplicitBuffersAreRenderedIntoAndBadCombinationsAreRefused)
{
    Camera* camera = MakeCamera("Buffers");
    RenderTexture* target = MakeTarget(32, 16);
    RenderTexture* other = MakeTarget(8, 8);

    struct Refusal
    {
        const char* message;
        std::vector<Camera::TargetBuffer> colors;
        Camera::TargetBuffer depth;
    };
    // The cases cover zero and five colour buffers, colours mixed between texture and screen,
    // colour and depth mixed the same way, and size mismatches of 32x16 against 8x8, once in the
    // depth buffer and once between two colours.
    const Refusal refusals[] = {
        {"Invalid color buffer count for SetTargetBuffers", {}, Depth(target)},
        {"Invalid color buffer count for SetTargetBuffers",
         {Color(target), Color(target), Color(target), Color(target), Color(target)},
         Depth(target)},
        {"You're trying to mix color buffers from RenderTexture and from screen.", {Color(target), Color(nullptr)},
         Depth(target)},
        {"You're trying to mix color and depth buffers from RenderTexture and from screen.", {Color(target)},
         Depth(nullptr)},
        {"Camera.SetTargetBuffers can only accept RenderBuffers with same size.", {Color(target)}, Depth(other)},
        {"Camera.SetTargetBuffers can only accept RenderBuffers with same size.", {Color(target), Color(other)},
         Depth(target)},
    };
    for (const Refusal& r : refusals)
    {
        // A new capture for each case keeps a message logged by an earlier case from satisfying
        // this one.
        LogCapture log;
        EXPECT_FALSE(camera->SetTargetBuffers(static_cast<int>(r.colors.size()), r.colors.data(), r.depth)) << r.message;
        EXPECT_TRUE(log.AnyMessageContains(r.message)) << r.message;
        // The count stays 1 even after the calls that passed zero, two or five buffers, so a
        // refused call must not store its count before it has checked the rest.
        EXPECT_EQ(camera->GetTargetColorBufferCount(), 1);
    }
    // Nothing changed: the camera still draws to the screen's size.
    EXPECT_FLOAT_EQ(camera->GetPixelRect().width, static_cast<float>(kWidth));

    const Camera::TargetBuffer color = Color(target);
    ASSERT_TRUE(camera->SetTargetBuffers(1, &color, Depth(target)));
    EXPECT_FLOAT_EQ(camera->GetPixelRect().width, 32.0F) << "the buffers' size is the target's";
    // The aspect follows the new buffers without an explicit call: 32 / 16 = 2.
    EXPECT_FLOAT_EQ(camera->GetAspect(), 2.0F);
    RenderAllCameras();
    // The target is still active after the cameras have rendered, and the pixel read that follows
    // depends on that.
    EXPECT_EQ(RenderTexture::GetActive(), target);
    EXPECT_TRUE(AllAre(ReadPixels(0, 0, 32, 16), (Pixel{0, 255, 0, 255})));

    // A texture that lets go of its surfaces no longer takes the camera's picture: the screen does.
    RenderTexture::SetActive(nullptr);
    const float black[4] = {0, 0, 0, 1};
    // The screen is blackened first, so the green found at the end can come only from the second
    // RenderAllCameras.
    device->Clear(7, black, 1.0F, 0);
    target->Release();
    RenderAllCameras();
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_TRUE(AllAre(ReadPixels(0, 0, kWidth, kHeight), (Pixel{0, 255, 0, 255})));
}

// Gives the source distinctive values, copies it to a new camera and checks the settings one by
// one. A setting added to CopyFrom needs a line on both sides here.
TEST_F(CameraTargetTest, CopyingTakesTheSettingsThePlacementAndTheTarget)
{
    Camera* source = MakeCamera("Source", Vector3f(1, 2, 3));
    source->GetGameObject()->GetTransform()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5F));
    source->GetGameObject()->SetLayer(9);
    source->SetOrthographic(true);
    // The values differ from those of a new camera, or a forgotten copy would go unnoticed. The
    // size is 3 where the closed forms in the next test expect 5 from an untouched camera, and the
    // field of view is 40 where they expect 60.
    source->SetOrthographicSize(3.0F);
    source->SetFieldOfView(40.0F);
    source->SetNear(0.5F);
    source->SetFar(50.0F);
    source->SetDepth(4.0F);
    source->SetClearFlags(kCameraClearDepth);
    source->SetCullingMask(0x30);
    source->SetBackgroundColor(ColorRGBAf(0.1F, 0.2F, 0.3F, 0.4F));
    source->SetNormalizedViewportRect(Rectf{0.25F, 0, 0.5F, 1});
    source->SetRenderingPath(0);
    // Switched on so that the check for false on the copy means something: HDR is the one setting
    // here that must stay behind.
    source->SetHDR(true);
    source->SetSortMode(2);
    source->SetDepthTextureMode(3);
    source->SetClearStencilAfterLightingPass(true);
    RenderTexture* target = MakeTarget(16, 16);
    source->SetTargetTexture(target);

    Camera* copy = MakeCamera("Copy");
    copy->CopyFrom(*source);
    EXPECT_TRUE(CompareApproximately(copy->GetGameObject()->GetTransform()->GetPosition(), Vector3f(1, 2, 3)));
    // The dot product of two unit quaternions is 1 when they are equal. It would be -1 for the
    // negated quaternion, which is the same rotation, so this also asks for the same sign.
    EXPECT_NEAR(Dot(copy->GetGameObject()->GetTransform()->GetRotation(), source->GetGameObject()->GetTransform()->GetRotation()), 1.0F, 1e-5F);
    EXPECT_EQ(copy->GetGameObject()->GetLayer(), 9U);
    EXPECT_TRUE(copy->GetOrthographic());
    EXPECT_FLOAT_EQ(copy->GetOrthographicSize(), 3.0F);
    EXPECT_FLOAT_EQ(copy->GetFieldOfView(), 40.0F);
    EXPECT_FLOAT_EQ(copy->GetNear(), 0.5F);
    EXPECT_FLOAT_EQ(copy->GetFar(), 50.0F);
    EXPECT_FLOAT_EQ(copy->GetDepth(), 4.0F);
    EXPECT_EQ(copy->GetClearFlags(), kCameraClearDepth);
    EXPECT_EQ(copy->GetCullingMask(), 0x30U);
    EXPECT_FLOAT_EQ(copy->GetBackgroundColor().b, 0.3F);
    EXPECT_FLOAT_EQ(copy->GetNormalizedViewportRect().x, 0.25F);
    EXPECT_EQ(copy->GetRenderingPath(), 0);
    EXPECT_FALSE(copy->GetHDR()) << "HDR is not copied";
    EXPECT_EQ(copy->GetSortMode(), 2);
    EXPECT_EQ(copy->GetDepthTextureMode(), 3);
    EXPECT_TRUE(copy->GetClearStencilAfterLightingPass());
    EXPECT_EQ(copy->GetTargetTexture(), target);
    // The combined matrix depends on placement, projection and target shape together, so it
    // catches a copy whose fields match but whose matrices were left stale.
    EXPECT_TRUE(MatricesNearlyEqual(copy->GetWorldToClipMatrix(), source->GetWorldToClipMatrix(), 1e-5F));
    // With a target texture the copy moved to the texture cameras.
    const std::vector<int>& offscreen = GetCameraManager().GetOffscreenCameras();
    EXPECT_NE(std::find(offscreen.begin(), offscreen.end(), copy->GetInstanceID()), offscreen.end());

    // Onto itself: nothing changes.
    copy->CopyFrom(*copy);
    EXPECT_FLOAT_EQ(copy->GetOrthographicSize(), 3.0F);
    EXPECT_EQ(copy->GetTargetTexture(), target);
}

// The camera's size, field of view and planes are never set here. The expected values use 5, 60
// degrees, 0.3 and 1000, so the test also pins those as the values of a new camera.
TEST_F(CameraTargetTest, ViewportToCameraPointAndTheWidthAtFarAgreeWithTheClosedForms)
{
    Camera* camera = MakeCamera("Eye", Vector3f(0, 0, -10));
    const float aspect = static_cast<float>(kWidth) / static_cast<float>(kHeight);
    const float nearPlane = 0.3F, farPlane = 1000.0F;
    struct Case
    {
        bool orthographic;
        Vector3f viewport;
    };
    const Case cases[] = {{true, {0.75F, 0.25F, 5}}, {true, {0, 1, 20}}, {false, {0.75F, 0.25F, 5}},
                          {false, {0.1F, 0.9F, 300}}};
    for (const Case& c : cases)
    {
        camera->SetOrthographic(c.orthographic);
        // Viewport coordinates from 0 to 1 become clip coordinates from -1 to 1: 0.75 gives 0.5
        // and 0.25 gives -0.5. In the orthographic case the expected point is then 2.5 times the
        // aspect in x and -2.5 in y.
        const float cx = 2 * c.viewport.x - 1, cy = 2 * c.viewport.y - 1;
        // The depth is measured from the near plane and divided by the far plane's distance. For z
        // = 5 that is 2 * 4.7 / 1000 - 1 = -0.9906.
        const float cz = 2 * (c.viewport.z - nearPlane) / farPlane - 1;
        Vector3f expected;
        if (c.orthographic)
            expected = Vector3f(cx * 5.0F * aspect, cy * 5.0F, c.viewport.z);
        else
        {
            // The inverse of the perspective matrix: x a t, y t, z -1, w from the clip depth.
            const float t = std::tan(60.0F * kPi / 360.0F);
            // With cz = -0.9906 this gives (990.3 + 1000.3) / 600, about 3.318. At the near plane
            // cz is -1 and w becomes 2000 / 600 = 1 / 0.3, so dividing by w there multiplies by
            // the near distance.
            const float w = (cz * (nearPlane - farPlane) + (farPlane + nearPlane)) / (2 * farPlane * nearPlane);
            expected = Vector3f(cx * aspect * t / w, cy * t / w, c.viewport.z);
        }
        const Vector3f got = camera->ViewportToCameraPoint(c.viewport);
        // The tolerance is relative for points more than one unit from the origin and a fixed
        // 0.001 for closer ones, where a relative bound would be too tight.
        const float tolerance = 1e-3F * std::max(1.0F, Magnitude(expected));
        EXPECT_NEAR(got.x, expected.x, tolerance) << c.orthographic;
        EXPECT_NEAR(got.y, expected.y, tolerance) << c.orthographic;
        // The depth is handed through unchanged; x and y alone are converted.
        EXPECT_FLOAT_EQ(got.z, c.viewport.z);

        // The orthographic width does not depend on distance: 2 * 5 * aspect. In perspective it is
        // 2 * 1000 * tan(30 degrees) * aspect, about 1154.7 times the aspect.
        const float width = c.orthographic ? 2 * 5.0F * aspect : 2 * farPlane * std::tan(60.0F * kPi / 360.0F) * aspect;
        EXPECT_NEAR(camera->GetWorldViewportWidthAtFar(), width, width * 1e-3F) << c.orthographic;
    }
}

// Drives a private clock so that level time and game time differ, calls SetupRender once, and then
// reads back what shaders would see from the device's built-in values and the global property
// sheet.
TEST_F(CameraTargetTest, SetupRenderGivesShadersTheCamerasFrameItsMirrorTheLevelsTimeAndGrey)
{
    ScopedManager<TimeManager> time;
    ManagerTable::SetManager(kTimeManagerSlot, time.get());
    double realNow = 50.0;
    // The lambda holds realNow by reference, so raising the variable before Update is what moves
    // the clock.
    time->SetRealTimeSource([&realNow] { return realNow; });
    time->ResetTime();
    for (double step : {0.0, 0.0, 3.0})
    {
        realNow += step;
        time->Update();
    }
    // Level time counts from this call. The three-second step before it belongs to game time
    // alone, which makes the two values tell apart which one the shaders receive.
    time->DidFinishLevelLoad();
    for (double step : {0.0, 1.0})
    {
        realNow += step;
        time->Update();
    }
    const float t = static_cast<float>(time->GetTimeSinceLevelLoad());
    // With a level time of zero the later time checks would also pass for values that were never
    // written.
    ASSERT_GT(t, 0.0F);
    ASSERT_LT(double(t), time->GetCurTime()) << "the level's time, not the game's";

    Camera* camera = MakeCamera("Shader values", Vector3f(1, 2, 3));
    Transform& transform = *camera->GetGameObject()->GetTransform();
    transform.SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), kPi / 2));
    // The scale of 2 is there to be ignored: if it leaked into the matrices, their entries would
    // no longer match the NoScale versions.
    transform.SetLocalScale(Vector3f(2, 2, 2));
    camera->SetupRender(0);

    const BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    // Looks the index up by shader name, so the test does not depend on how the built-in values
    // are laid out.
    auto matrix = [&](const char* name) {
        int index = -1;
        EXPECT_TRUE(IsBuiltinMatrixParam(name, index)) << name;
        return values.matrices[index];
    };
    auto vector = [&](const char* name) {
        int index = -1;
        EXPECT_TRUE(IsBuiltinVectorParam(name, index)) << name;
        const BuiltinVector4& v = values.vectors[index];
        return std::vector<float>{v.x, v.y, v.z, v.w};
    };
    const Matrix4x4f cameraToWorld = transform.GetLocalToWorldMatrixNoScale();
    const Matrix4x4f worldToCamera = transform.GetWorldToLocalMatrixNoScale();
    int count = 0;
    const float* reflection =
        Glyphon::GetGlobalPropertySheet().GetFloatArray(FastPropertyName("_Reflection"), count);
    ASSERT_NE(reflection, nullptr);
    ASSERT_EQ(count, 16);
    // The sixteen values are stored column by column, so i / 4 is the column: entries 4 to 7 form
    // the second one, whose sign is turned in the reflection, and entry 12 is the x of the
    // position.
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_FLOAT_EQ(matrix("_CameraToWorld").m_Data[i], cameraToWorld.m_Data[i]) << i;
        EXPECT_FLOAT_EQ(matrix("_WorldToCamera").m_Data[i], worldToCamera.m_Data[i]) << i;
        // Mirrored in the camera's y: the second column turns round, the others stay.
        EXPECT_FLOAT_EQ(reflection[i], (i / 4 == 1 ? -1.0F : 1.0F) * cameraToWorld.m_Data[i]) << i;
    }
    EXPECT_FLOAT_EQ(cameraToWorld.m_Data[12], 1.0F) << "the camera's position, its scale left out";

    const std::vector<float> time4 = vector("_Time");
    EXPECT_FLOAT_EQ(time4[1], t);
    const std::vector<float> piTime = vector("_PiTime");
    // Each component is a multiple of the time wrapped at pi. For t = 2 they would be 2, 4 - pi =
    // 0.858, 6 - pi = 2.858 and 8 - 2 pi = 1.717.
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(piTime[k], std::fmod(float(k + 1) * t, 3.14159265F), 1e-5F) << k;
    EXPECT_EQ(vector("vorta_ColorSpaceGrey"), (std::vector<float>{0.5F, 0.5F, 0.5F, 0.5F})) << "gamma colour space";

    // The table must not keep pointing at the local time manager once this test returns.
    ManagerTable::SetManager(kTimeManagerSlot, nullptr);
}

TEST_F(CameraTargetTest, HDRIsUsedOnlyWhereTheDeviceRendersAFloatingPointFormat)
{
    // This is a reference to the device's shared capabilities, so the changed flag is visible to
    // the camera code and has to be put back at the end.
    DeviceCapabilities& caps = GetGraphicsCaps();
    const bool saved = caps.renderTextureFormatSupported[kRTFormatARGBHalf];
    for (const bool supported : {true, false})
    {
        caps.renderTextureFormatSupported[kRTFormatARGBHalf] = supported;
        Camera* camera = MakeCamera("HDR");
        camera->SetHDR(true);
        // The capture surrounds the awake call, where a camera that asks for HDR on a device
        // without the format logs its warning.
        LogCapture log;
        camera->AwakeAfterLoad(kAwakeCreatedAtRuntime);
        EXPECT_EQ(camera->IsHDRUsable(), supported);
        EXPECT_EQ(log.AnyMessageContains("HDR RenderTexture format is not supported on this platform. This camera "
                                         "will render without HDR buffers."),
                  !supported);
        camera->SetupRender(0);
        EXPECT_EQ(camera->GetUsingHDR(), supported);
        camera->SetHDR(false);
        // Support by the device is not enough: with the camera's own switch off the answer is
        // false in both rounds.
        EXPECT_FALSE(camera->IsHDRUsable());
    }
    caps.renderTextureFormatSupported[kRTFormatARGBHalf] = saved;
}

// Behaviours removed or added by an "OnRenderObject" call: a removed one is not called, an added
// one waits for the next camera.
std::vector<std::string> s_RenderObjectCalls;
// The callback is a plain function with nowhere to keep context, so the test passes it the two
// list nodes through these pointers. They must be set before the first call.
ListNode<Behaviour>* s_RemovedByFirst = nullptr;
ListNode<Behaviour>* s_AddedByFirst = nullptr;

void RecordRenderObject(Behaviour& behaviour)
{
    s_RenderObjectCalls.push_back(behaviour.GetGameObject()->GetName());
    // The list is changed on the first recorded call alone, while the manager is still walking it.
    // The test therefore has to clear the record before it starts.
    if (s_RenderObjectCalls.size() == 1)
    {
        s_RemovedByFirst->RemoveFromList();
        GetCameraManager().GetRenderObjectBehaviours().PushBack(*s_AddedByFirst);
    }
}

// Draws nothing; the test needs just distinct addresses to compare the order of the entries.
struct Queued : Renderable
{
    void RenderRenderable(const CullResults&) override {}
};

TEST_F(CameraTargetTest, RenderObjectCallsSurviveListChangesAndRenderablesKeepTheirQueueOrder)
{
    Camera* a = MakeCamera("A");
    Camera* b = MakeCamera("B");
    Camera* c = MakeCamera("C");
    ListNode<Behaviour> first(a), second(b), third(c);
    s_RemovedByFirst = &second;
    s_AddedByFirst = &third;
    s_RenderObjectCalls.clear();
    CameraManager& manager = GetCameraManager();
    manager.GetRenderObjectBehaviours().PushBack(first);
    manager.GetRenderObjectBehaviours().PushBack(second);
    const CameraManager::RenderObjectCall installed = CameraManager::GetRenderObjectCall();
    CameraManager::SetRenderObjectCall(RecordRenderObject);
    manager.CallOnRenderObject();
    // A runs, unlinks B before its turn and appends C, which must not run in the same pass.
    EXPECT_EQ(s_RenderObjectCalls, (std::vector<std::string>{"A"}));
    manager.CallOnRenderObject();
    // The second pass finds A and C in the list, so the record grows from A to A, A, C.
    EXPECT_EQ(s_RenderObjectCalls, (std::vector<std::string>{"A", "A", "C"}));
    CameraManager::SetRenderObjectCall(installed);
    // The callback has already unlinked the second node, so these two are what is left to take out
    // of the manager's list.
    first.RemoveFromList();
    third.RemoveFromList();

    Queued one, two, three;
    manager.AddRenderable(3000, &one);
    manager.AddRenderable(2000, &two);
    manager.AddRenderable(3000, &three);
    manager.AddRenderable(3000, &one);
    std::vector<Renderable*> order;
    for (const auto& entry : manager.GetRenderables())
        order.push_back(entry.second);
    // Lower queue numbers come first and equal ones keep the order in which they were added.
    // Adding the same renderable twice gives two entries, so 2000 is followed by one, three and
    // one again.
    EXPECT_EQ(order, (std::vector<Renderable*>{&two, &one, &three, &one}));
    // A single removal has to drop both entries of this renderable, since three calls must empty a
    // list of four.
    manager.RemoveRenderable(&one);
    manager.RemoveRenderable(&two);
    manager.RemoveRenderable(&three);
    EXPECT_TRUE(manager.GetRenderables().empty());
}

// Gives the captureless lambda in the next test a list to write to, created on first use.
std::vector<std::string>& RenderObjectCallsSeen()
{
    static std::vector<std::string> seen;
    return seen;
}

// Runs the same camera with and without its replacement shader. Cull records the shader in the
// results and Render receives those results, so each round needs fresh results and that order of
// calls.
TEST_F(CameraTargetTest, ScriptsThatDrawForEveryCameraWaitWhileTheCamerasOwnReplacementShaderDraws)
{
    Camera* camera = MakeCamera("Replacing", Vector3f(0, 0, -10));
    Shader* replacement = CreateObjectFromCode<Shader>(kMemShader);
    replacement->Reset();
    ASSERT_TRUE(replacement->SetScript(LabeledString("Shader \"Test/Replacement\" { SubShader { Pass { } } }")));
    ListNode<Behaviour> drawer(camera);
    CameraManager& manager = GetCameraManager();
    manager.GetRenderObjectBehaviours().PushBack(drawer);
    const CameraManager::RenderObjectCall installed = CameraManager::GetRenderObjectCall();
    CameraManager::SetRenderObjectCall([](Behaviour& behaviour) {
        RenderObjectCallsSeen().push_back(behaviour.GetGameObject()->GetName());
    });
    RenderObjectCallsSeen().clear();
    for (const bool replacing : {true, false})
    {
        SCOPED_TRACE(replacing ? "with the camera's replacement" : "without");
        if (replacing)
            camera->SetReplacementShader(replacement->GetInstanceID(), "");
        else
            camera->ResetReplacementShader();
        CullResults results;
        camera->Cull(results);
        EXPECT_EQ(results.replacementShader != 0, replacing);
        // Cleared between Cull and Render so that the count covers the calls made by Render alone.
        RenderObjectCallsSeen().clear();
        camera->Render(results, 0);
        EXPECT_EQ(RenderObjectCallsSeen().size(), replacing ? 0U : 1U);
    }
    CameraManager::SetRenderObjectCall(installed);
    drawer.RemoveFromList();
    // The last round has reset the camera's replacement, so the camera no longer uses the shader
    // when it is destroyed.
    DestroyObjectNow(replacement);
}

TEST_F(CameraTargetTest, CullingHandsTheCamerasShadowRangeToTheResults)
{
    Camera* camera = MakeCamera("Shadows", Vector3f(0, 0, -10));
    // A far plane of 12 lies below the quality level's 15, so the expected distance shows which of
    // the two limits won.
    camera->SetFar(12.0F);
    CullResults results;
    camera->Cull(results);
    const ShadowCullData& shadow = results.shadowCullData;
    EXPECT_TRUE(CompareApproximately(shadow.eyePosition, Vector3f(0, 0, -10)));
    EXPECT_TRUE(CompareApproximately(shadow.viewDirection, Vector3f(0, 0, 1)));
    // The shadow distance is the quality level's (15 by default) cut at the far plane.
    EXPECT_FLOAT_EQ(shadow.shadowDistance, 12.0F);
    // The shadow data points into the results that contain it, so it is usable only while that
    // object stays alive and in place.
    EXPECT_EQ(shadow.cullingParameters, &results.parameters);
    const AABB nearBox(Vector3f(0, 0, -5), Vector3f(0.5F, 0.5F, 0.5F));
    const AABB behind(Vector3f(0, 0, -20), Vector3f(0.5F, 0.5F, 0.5F));
    // The first box is centred 5 units in front of the eye at z = -10, well within 12. The second
    // is 10 units behind it, which is nearer than 12 too, so distance alone would not reject it.
    EXPECT_TRUE(IsInShadowRange(shadow, nearBox));
    EXPECT_FALSE(IsInShadowRange(shadow, behind));
}

TEST_F(CameraTargetTest, APublishedRenderTextureIsBoundWithAPlainMapping)
{
    // An earlier binding under the name had its own tiling, offset and matrix.
    Glyphon::PropertySheet& sheet = Glyphon::GetGlobalPropertySheet();
    const FastPropertyName name("_PublishedTarget");
    RenderTexture* earlier = MakeTarget(8, 8);
    sheet.SetTexture(name, earlier);
    sheet.SetTextureScale(name, 2, 3);
    sheet.SetTextureOffset(name, 0.5F, 0.25F);
    const float matrix[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The earlier matrix scales by 2, so the later checks for identity and for a first entry of 1
    // fail if publishing replaces the texture but keeps the mapping.
    sheet.GetTexEnv(name)->SetMatrix(matrix);

    RenderTexture* target = MakeTarget(16, 8);
    // The property is passed by its index, not as a name object.
    RenderTexture::SetGlobalShaderProperty(target, name.index);
    const Glyphon::TexEnv* environment = sheet.GetTexEnv(name);
    ASSERT_NE(environment, nullptr);
    EXPECT_EQ(environment->GetTexture(), target);
    EXPECT_TRUE(environment->IsIdentity());
    EXPECT_EQ(environment->GetMatrixProperty(), -1);
    EXPECT_FLOAT_EQ(environment->GetTiling()[0], 1.0F);
    EXPECT_FLOAT_EQ(environment->GetTiling()[1], 1.0F);
    EXPECT_FLOAT_EQ(environment->GetOffset()[0], 0.0F);
    EXPECT_FLOAT_EQ(environment->GetOffset()[1], 0.0F);
    EXPECT_FLOAT_EQ(environment->GetMatrix()[0], 1.0F);
    // Publishing null empties the texture but keeps the entry under the name, which is why it can
    // still be read below. It also leaves the global sheet without a pointer to this test's
    // target.
    RenderTexture::SetGlobalShaderProperty(nullptr, name.index);
    EXPECT_EQ(sheet.GetTexEnv(name)->GetTexture(), nullptr);
}
} // namespace
