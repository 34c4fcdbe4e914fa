/*
 * Turns camera settings into matrices, pixel rectangles, culling input and a rendered picture.
 * Matrices are rebuilt lazily behind dirty flags, unless a caller has set an explicit one. A
 * render first culls into a CullResults, then Render draws depth textures, loads the device state
 * through SetupRender, calls the scene hook, runs the image filters and draws the GUI layer.
 * Scripts run between these steps and may destroy the camera, so the code keeps its instance ID
 * and looks it up again before touching members. Script and cubemap renders wrap the same path in
 * a save and restore of device state.
 */
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/GUIElement.h"

#include "Runtime/Core/DisplayServices.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParamNames.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RenderSurface.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Loading/PlayerSettings.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/LODGroupManager.h"
#include "Runtime/Scene/FrustumGeometry.h"
#include "Runtime/Scene/GlobalShaderTextures.h"
#include "Runtime/Scene/RenderLoop.h"
#include "Runtime/Scene/Renderer.h"
#include "Runtime/Scene/RenderSettings.h"
#include "Runtime/Scene/SceneCulling.h"
#include "Runtime/Scene/SkyboxDrawing.h"
#include "Runtime/Scene/ViewportMatrices.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Shading/Glyphon/ShaderTags.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/ScriptMapper.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Shading/ShaderKeywords.h"
#include "Runtime/Shading/VortaPropertySheet.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/TempRenderTexturePool.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// While this is null, Render skips the scene drawing but still sends its messages and runs the
// filters.
RenderSceneHook s_RenderSceneHook = nullptr;

List<Camera>& AllCameras()
{
    // Never destroyed: cameras destroyed at shut-down unlink themselves from it.
    static List<Camera>* s_Cameras = new List<Camera>();
    return *s_Cameras;
}

// A surface of no texture is kept as a target only while the host has it as another display's
// (compared with the host's records, not followed).
bool IsOtherDisplayBuffer(RenderSurfaceHandle surface, bool color)
{
    const DisplayServices& services = GetDisplayServices();
    RenderSurfaceBase* record = nullptr;
    return surface.IsValid() && services.findSurfaceBuffer != nullptr &&
           services.findSurfaceBuffer(reinterpret_cast<uintptr_t>(surface.object), color, &record) ==
               DisplayBufferKind::kOtherDisplay &&
           record == surface.object;
}

void SendToGameObject(Camera& camera, const MessageDescriptor& message)
{
    MessageData data;
    camera.SendMessageToGameObject(message, data);
}

// The built-in values a camera sets up for its shaders, by index; -1 for a name the device does
// not know. The built-in names never move: they are looked up once, not at every camera's render.
struct CameraBuiltins
{
    int worldSpaceCameraPos, projectionParams, screenParams, zBufferParams, time, sinTime, cosTime, piTime, deltaTime,
        colorSpaceGrey;
    int worldToCamera, cameraToWorld;
};

int VectorIndex(const char* name)
{
    int index = -1;
    return IsBuiltinVectorParam(name, index) ? index : -1;
}

int MatrixIndex(const char* name)
{
    int index = -1;
    return IsBuiltinMatrixParam(name, index) ? index : -1;
}

const CameraBuiltins& GetCameraBuiltins()
{
    // Filled at the first call. A name that is not found stays at -1, which the two setters below
    // skip.
    static const CameraBuiltins kBuiltins = {
        VectorIndex("_WorldSpaceCameraPos"), VectorIndex("_ProjectionParams"), VectorIndex("_ScreenParams"),
        VectorIndex("_ZBufferParams"),       VectorIndex("_Time"),             VectorIndex("_SinTime"),
        VectorIndex("_CosTime"),             VectorIndex("_PiTime"),           VectorIndex("vorta_DeltaTime"),
        VectorIndex("vorta_ColorSpaceGrey"), MatrixIndex("_WorldToCamera"),    MatrixIndex("_CameraToWorld"),
    };
    return kBuiltins;
}

void SetBuiltinVector(GfxDevice& device, int index, float x, float y, float z, float w)
{
    if (index >= 0)
        device.GetBuiltinParamValues().vectors[index] = BuiltinVector4{x, y, z, w};
}

void SetBuiltinMatrix(GfxDevice& device, int index, const Matrix4x4f& value)
{
    if (index >= 0)
        device.GetBuiltinParamValues().matrices[index] = value;
}

// Culling flags: bit 0 from script (cull even when disabled), bit 1 occlusion, bit 2 lights.
constexpr uint32_t kCullFromScript = 1;
constexpr uint32_t kCullOcclusion = 2;
constexpr uint32_t kCullLights = 4;
} // namespace

void SetRenderSceneHook(RenderSceneHook hook)
{
    s_RenderSceneHook = hook;
}

Camera::Camera(MemLabelId label, int mode) : Behaviour(label, mode), m_AllCamerasNode(this)
{
    // Each camera is linked from construction on, enabled or not, so walks over this list also
    // reach cameras the manager does not hold.
    AllCameras().PushBack(m_AllCamerasNode);
}

Camera::~Camera()
{
    ReleaseDepthTextures();
    m_AllCamerasNode.RemoveFromList();
    // The manager keeps a plain pointer to the current camera, which would dangle after this.
    if (CameraManager* manager = GetCameraManagerPtr())
        if (manager->GetCurrentCamera() == this)
            manager->SetCurrentCamera(nullptr);
}

void Camera::RegisterClass()
{
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClass();
    Object::RegisterClassType(kClassID, Behaviour::kClassID, "Camera", sizeof(Camera), ProduceObject<Camera>, false);
    ::RegisterTransferFunctions<Camera>();
}

void Camera::InitializeClass()
{
    // A moved transform only marks the matrices dirty here; they are rebuilt when next asked for.
    GetMessageDispatchTable().RegisterClassHandler(
        kClassID, kOnTransformChanged, [](Object* o, int, MessageData&) { static_cast<Camera*>(o)->TransformChanged(); },
        kMessageParameterInt);
}

void Camera::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, nullptr);
}

void Camera::Reset()
{
    Behaviour::Reset();
    m_NormalizedViewPortRect = Rectf{0, 0, 1, 1};
    m_BackGroundColor = ColorRGBAf{49.0F / 255.0F, 77.0F / 255.0F, 121.0F / 255.0F, 5.0F / 255.0F};
    m_Depth = 0.0F;
    m_NearClip = 0.3F;
    m_FarClip = 1000.0F;
    m_RenderingPath = -1;
    m_Aspect = 1.0F;
    m_Orthographic = false;
    m_HDR = false;
    m_OrthographicSize = 5.0F;
    m_FieldOfView = 60.0F;
    m_ClearFlags = kCameraClearSkybox;
    m_SortMode = 0;
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
}

void Camera::AwakeAfterLoad(int awakeMode)
{
    Behaviour::AwakeAfterLoad(awakeMode);
    // After a change that did not come from a file read, the depth or target may differ, so the
    // camera is taken out of the manager and added again to get its proper place.
    if ((awakeMode & kAwakeReadFromFile) == 0 && IsAddedToManager())
        ReRegister();
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
    UpdateImplicitAspect();
    if (m_HDR)
        WarnIfHDRUnsupported();
}

namespace
{
int QualityAntiAliasing()
{
    // Without quality settings, antialiasing counts as off.
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrent().antiAliasing : 0;
}

// The device's default HDR format is a floating-point one it can render into; on a device
// without one the "default HDR" format falls back to an 8-bit one, which is no HDR.
bool DeviceRendersHDR()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || !RenderTexture::IsEnabled())
        return false;
    const int format = device->DefaultHDRRenderTextureFormat();
    const bool floating = format == kRTFormatARGBHalf || (format >= 11 && format <= 15);
    return floating && format < kRenderTextureFormatCount && GetGraphicsCaps().renderTextureFormatSupported[format];
}
} // namespace

bool Camera::IsHDRUsable() const
{
    // HDR combines with quality antialiasing only on path 2; on the other paths any antialiasing
    // level turns HDR off.
    return m_HDR && DeviceRendersHDR() && (QualityAntiAliasing() == 0 || GetActualRenderingPath() == 2);
}

void Camera::WarnIfHDRUnsupported() const
{
    if (QualityAntiAliasing() >= 1 && GetActualRenderingPath() == 1)
        LogFormatted(kLogModeWarning, __LINE__, GetInstanceID(),
                     "HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported. This camera will "
                     "render without HDR buffers. Disable Antialiasing in the Quality settings if you want to use HDR.");
    if (!DeviceRendersHDR())
        LogFormatted(kLogModeWarning, __LINE__, GetInstanceID(),
                     "HDR RenderTexture format is not supported on this platform. This camera will render without HDR "
                     "buffers.");
}

void Camera::CheckConsistency()
{
    Behaviour::CheckConsistency();
    m_RenderingPath = std::clamp(m_RenderingPath, -1, 2);
    // A perspective near plane of 0 becomes 0.01, while an orthographic one may be zero or
    // negative. The far plane is then held at least 0.01 beyond it: near 0.3 with far 0.1 gives
    // far 0.31. The near plane has to be settled first, because the far limit is computed from it.
    if (!m_Orthographic && m_NearClip < 0.01F)
        m_NearClip = 0.01F;
    if (m_FarClip < m_NearClip + 0.01F)
        m_FarClip = m_NearClip + 0.01F;
}

void Camera::ReRegister()
{
    CameraManager& manager = GetCameraManager();
    manager.RemoveCamera(*this);
    manager.AddCamera(*this);
}

void Camera::AddToManager()
{
    GetCameraManager().AddCamera(*this);
    UpdateImplicitAspect();
    // Starting from the present position keeps the first render after enabling from reporting a
    // jump from wherever the camera last rendered.
    m_Velocity = Vector3f::zero;
    if (Transform* transform = GetTransform())
        m_LastPosition = transform->GetPosition();
}

void Camera::RemoveFromManager()
{
    GetCameraManager().RemoveCamera(*this);
}

Transform* Camera::GetTransform() const
{
    Vorta::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? gameObject->GetTransform() : nullptr;
}

// Matrices ---------------------------------------------------------------------------------

Matrix4x4f Camera::GetWorldToCameraMatrix()
{
    if (m_DirtyWorldToCameraMatrix && m_ImplicitWorldToCameraMatrix)
    {
        // The camera looks along its local +z, but view space looks along -z, so z is mirrored
        // after the inverse transform: a point 5 units ahead gets z = -5. Only position and
        // rotation enter the inverse; the transform's scale has no effect.
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1.0F, 1.0F, -1.0F));
        Matrix4x4f worldToLocal;
        if (Transform* transform = GetTransform())
            worldToLocal.SetInverseOfTR(transform->GetPosition(), transform->GetRotation());
        m_WorldToCameraMatrix = flip * worldToLocal;
        m_DirtyWorldToCameraMatrix = false;
    }
    return m_WorldToCameraMatrix;
}

const Matrix4x4f& Camera::KeptInverse::Of(const Matrix4x4f& matrix)
{
    // The key is the matrix itself, compared bit for bit, so no dirty flag has to be kept in step
    // with it. The returned reference points into this cache and changes when another matrix is
    // asked for.
    if (!valid || std::memcmp(of.m_Data, matrix.m_Data, sizeof(of.m_Data)) != 0)
    {
        // A matrix that cannot be inverted gives zeros, kept like any other answer.
        InvertMatrixByElimination(matrix, inverse);
        of = matrix;
        valid = true;
    }
    return inverse;
}

Matrix4x4f Camera::GetCameraToWorldMatrix()
{
    return m_CameraToWorld.Of(GetWorldToCameraMatrix());
}

Matrix4x4f Camera::GetProjectionMatrix()
{
    // A matrix set by SetProjectionMatrix clears the implicit flag and is returned unchanged,
    // whatever the dirty flag says.
    if (m_DirtyProjectionMatrix && m_ImplicitProjectionMatrix)
    {
        m_ProjectionMatrix = ImplicitProjection(m_NearClip, m_FarClip);
        m_DirtyProjectionMatrix = false;
    }
    return m_ProjectionMatrix;
}

Matrix4x4f Camera::ImplicitProjection(float nearPlane, float farPlane) const
{
    Matrix4x4f m;
    if (m_Orthographic)
    {
        // The size is half the height: size 5 with aspect 2 gives a box 10 high and 20 wide.
        const float s = m_OrthographicSize;
        const float w = s * m_Aspect;
        m.SetOrtho(-w, w, -s, s, nearPlane, farPlane);
    }
    else
        m.SetPerspective(m_FieldOfView, m_Aspect, nearPlane, farPlane);
    return m;
}

Matrix4x4f Camera::GetProjectionMatrixForNear(float nearPlane)
{
    return GetProjectionMatrixForNearFar(nearPlane, GetFar());
}

Matrix4x4f Camera::GetProjectionMatrixForNearFar(float nearPlane, float farPlane)
{
    if (m_ImplicitProjectionMatrix)
        return ImplicitProjection(nearPlane, farPlane);
    // The depth row maps -near to -1 and -far to 1 against the matrix's own w row: k times the
    // distance for a perspective matrix (w' = -k z), the constant k for an orthographic one.
    Matrix4x4f m = m_ProjectionMatrix;
    float* p = m.m_Data;
    const float range = farPlane - nearPlane;
    // Equal planes would divide by zero below, so the explicit matrix is returned with its own
    // depth row.
    if (range == 0.0F)
        return m;
    // The x and y terms of the depth row are dropped, so depth depends on the distance along the
    // view axis alone.
    p[2] = 0.0F;
    p[6] = 0.0F;
    if (p[15] == 0.0F)
    {
        // With k = 1, near 1 and far 3 this gives p[10] = -2 and p[14] = -3. A point at z = -1
        // gets 2 - 3 = -1 over w = 1, and one at z = -3 gets 6 - 3 = 3 over w = 3, so the planes
        // land on -1 and 1.
        const float k = -p[11];
        p[10] = -k * (farPlane + nearPlane) / range;
        p[14] = -2.0F * k * farPlane * nearPlane / range;
    }
    else
    {
        // With k = 1, near 1 and far 3 this gives p[10] = -1 and p[14] = -2, so z = -1 maps to -1
        // and z = -3 maps to 1.
        const float k = p[15];
        p[10] = -2.0F * k / range;
        p[14] = -k * (farPlane + nearPlane) / range;
    }
    return m;
}

Matrix4x4f Camera::GetWorldToClipMatrix()
{
    // The two source flags are tested as well, so a pending change to either factor rebuilds the
    // product even if its own flag was already cleared.
    if (m_DirtyWorldToClipMatrix || m_DirtyProjectionMatrix || m_DirtyWorldToCameraMatrix)
    {
        m_WorldToClipMatrix = GetProjectionMatrix() * GetWorldToCameraMatrix();
        m_DirtyWorldToClipMatrix = false;
    }
    return m_WorldToClipMatrix;
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCameraMatrix = matrix;
    // From here on the transform no longer drives the view matrix, until ResetWorldToCameraMatrix
    // is called. The same split between explicit and implicit applies to the projection.
    m_ImplicitWorldToCameraMatrix = false;
    m_DirtyWorldToClipMatrix = true;
}

void Camera::ResetWorldToCameraMatrix()
{
    m_ImplicitWorldToCameraMatrix = true;
    m_DirtyWorldToCameraMatrix = m_DirtyWorldToClipMatrix = true;
}

void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjectionMatrix = matrix;
    m_ImplicitProjectionMatrix = false;
    m_DirtyWorldToClipMatrix = true;
}

void Camera::ResetProjectionMatrix()
{
    // The stored explicit matrix is overwritten at the next GetProjectionMatrix, computed from the
    // field of view or size, the aspect and the clip distances.
    m_ImplicitProjectionMatrix = true;
    m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
}

void Camera::TransformChanged()
{
    m_DirtyWorldToCameraMatrix = true;
    m_DirtyWorldToClipMatrix = true;
}

// Rectangles and properties -----------------------------------------------------------------

Rectf Camera::GetPixelRect(bool windowRelative) const
{
    // The size comes from the target texture, else from a valid first colour buffer that is not
    // the back buffer, else from the manager's window. Only the window has an offset, and it is
    // left out for a window-relative rectangle.
    float width, height, offsetX = 0.0F, offsetY = 0.0F;
    RenderSurfaceHandle colors[4], depth;
    if (RenderTexture* target = GetTargetTexture())
    {
        width = static_cast<float>(target->GetWidth());
        height = static_cast<float>(target->GetHeight());
    }
    else if (ResolveTargetBuffers(colors, depth); colors[0].IsValid() && !colors[0].object->backBuffer)
    {
        width = static_cast<float>(colors[0].object->width);
        height = static_cast<float>(colors[0].object->height);
    }
    else
    {
        const Rectf& window = GetCameraManager().GetWindowRect();
        width = window.width;
        height = window.height;
        if (!windowRelative)
        {
            offsetX = window.x;
            offsetY = window.y;
        }
    }
    const Rectf& v = m_NormalizedViewPortRect;
    Rectf rect{v.x * width + offsetX, v.y * height + offsetY, v.width * width, v.height * height};
    // The far edges are taken before x and y are clamped, so cutting the near side does not move
    // them. On a target 800 wide, a viewport at x = -0.25 with width 1 spans -200 to 600 and ends
    // up at 0 with width 600. A rectangle wholly outside gets a width or height of 0, never a
    // negative one.
    const float right = rect.x + rect.width, top = rect.y + rect.height;
    rect.x = std::max(rect.x, offsetX);
    rect.y = std::max(rect.y, offsetY);
    rect.width = std::max(0.0F, std::min(right, offsetX + width) - rect.x);
    rect.height = std::max(0.0F, std::min(top, offsetY + height) - rect.y);
    return rect;
}

void Camera::SetPixelRect(const Rectf& rect)
{
    float width, height;
    if (RenderTexture* target = GetTargetTexture())
    {
        width = static_cast<float>(target->GetWidth());
        height = static_cast<float>(target->GetHeight());
    }
    else
    {
        width = GetCameraManager().GetWindowRect().width;
        height = GetCameraManager().GetWindowRect().height;
    }
    // A rectangle 200 wide on a target 800 wide is stored as 0.25. A target without a size stores
    // an empty viewport, which IsValidToRender refuses.
    if (width > 0.0F && height > 0.0F)
        m_NormalizedViewPortRect = Rectf{rect.x / width, rect.y / height, rect.width / width, rect.height / height};
    else
        m_NormalizedViewPortRect = Rectf{0, 0, 0, 0};
    // The viewport's shape decides the implicit aspect, so it is recomputed whenever the rectangle
    // changes; an aspect set by SetAspect stays.
    UpdateImplicitAspect();
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    UpdateImplicitAspect();
}

bool Camera::IsValidToRender() const
{
    // Refuses settings that leave nothing to draw or no usable projection: an almost empty or
    // fully off-target viewport, a near plane at or beyond the far one, a perspective near plane
    // that is not positive, or a field of view or size of practically zero. Negative fields of
    // view and sizes pass, since only their magnitude is tested.
    const Rectf& v = m_NormalizedViewPortRect;
    if (v.width <= 0.00001F || v.height <= 0.00001F)
        return false;
    if (v.x >= 1.0F || v.x + v.width <= 0.0F || v.y >= 1.0F || v.y + v.height <= 0.0F)
        return false;
    if (m_NearClip >= m_FarClip)
        return false;
    if (!m_Orthographic)
        return m_NearClip > 0.0F && std::fabs(m_FieldOfView) >= 0.000001F;
    return std::fabs(m_OrthographicSize) >= 0.000001F;
}

void Camera::SetFieldOfView(float degrees)
{
    m_FieldOfView = degrees;
    m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
}

void Camera::SetNear(float distance)
{
    // The value is stored as given; the limits in CheckConsistency are not applied here.
    m_NearClip = distance;
    m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
}

void Camera::SetFar(float distance)
{
    m_FarClip = distance;
    m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
}

float Camera::GetNear() const
{
    if (m_ImplicitProjectionMatrix)
        return m_NearClip;
    // For an explicit matrix the distance is read back from its near clip plane, the sum of the
    // depth and w rows. With p[10] = -2, p[11] = -1, p[14] = -3 and p[15] = 0 the length is 3, and
    // 3 / 3 gives a near distance of 1. A matrix with shear or off-centre terms falls back to the
    // stored setting.
    const float* p = m_ProjectionMatrix.m_Data;
    if (p[4] != 0 || p[8] != 0 || p[1] != 0 || p[9] != 0 || p[2] != 0 || p[6] != 0)
        return m_NearClip;
    const float length = Magnitude(Vector3f(p[2] + p[3], p[6] + p[7], p[10] + p[11]));
    return length != 0.0F ? -(p[14] + p[15]) / length : m_NearClip;
}

float Camera::GetFar() const
{
    if (m_ImplicitProjectionMatrix)
        return m_FarClip;
    // The far plane is the w row minus the depth row. With p[10] = -2, p[11] = -1 and p[14] = -3
    // the length is 1 and the distance is 3. The same matrices as in GetNear fall back to the
    // stored value.
    const float* p = m_ProjectionMatrix.m_Data;
    if (p[4] != 0 || p[8] != 0 || p[1] != 0 || p[9] != 0 || p[2] != 0 || p[6] != 0)
        return m_FarClip;
    const float length = Magnitude(Vector3f(p[3] - p[2], p[7] - p[6], p[11] - p[10]));
    return length != 0.0F ? (p[15] - p[14]) / length : m_FarClip;
}

void Camera::SetOrthographicSize(float size)
{
    m_OrthographicSize = size;
    m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
}

void Camera::SetOrthographic(bool orthographic)
{
    m_Orthographic = orthographic;
    m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
}

void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
    // Turning the implicit flag off keeps later viewport and target changes from replacing this
    // value; ResetAspect turns it on again.
    m_ImplicitAspect = false;
}

void Camera::ResetAspect()
{
    const Rectf rect = GetPixelRect(true);
    // A rectangle without height would divide by zero, so it gives a square aspect.
    m_Aspect = rect.height != 0.0F ? rect.width / rect.height : 1.0F;
    m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
    m_ImplicitAspect = true;
}

void Camera::UpdateImplicitAspect()
{
    if (m_ImplicitAspect)
        ResetAspect();
}

void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    Vorta::GameObject* gameObject = GetGameObject();
    // The manager orders cameras by depth, so an active camera is removed and added again to move
    // to its new place. AddToManager also sets the velocity back to zero.
    if (gameObject != nullptr && gameObject->IsActive() && GetEnabled())
    {
        RemoveFromManager();
        AddToManager();
    }
}

int Camera::GetActualRenderingPath() const
{
    int path = m_RenderingPath;
    // -1 means the project's setting, or path 1 when there are no player settings.
    if (path == -1)
    {
        PlayerSettings* settings = GetPlayerSettingsPtr();
        path = settings != nullptr ? settings->GetMobileRenderingPath() : 1;
    }
    const DeviceCapabilities& caps = GetGraphicsCaps();
    // The two fallbacks run in this order so that they can chain: an orthographic camera asking
    // for path 2 drops to 1, and on a device with a shader level below 20 it goes on to 0.
    if (path == 2 && (!caps.hasPrePassRendering || m_Orthographic || !RenderTexture::IsEnabled()))
        path = 1;
    if (path == 1 && caps.shaderLevel < 20)
        path = 0;
    return path;
}

void Camera::SetTargetTexture(RenderTexture* texture)
{
    // The texture's own surfaces are made lazily and taken at each render; the explicit
    // buffers go back to the screen's.
    const RenderSurfaceHandle none;
    SetTargetBuffersRaw(texture, 1, &none, none, nullptr);
}

bool Camera::SetTargetBuffers(int count, const TargetBuffer* colors, const TargetBuffer& depth)
{
    // Everything is checked before anything is stored, so a call that returns false leaves the
    // earlier targets in place.
    if (count < 1 || count > 4 || colors == nullptr)
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Invalid color buffer count for SetTargetBuffers");
        return false;
    }
    const bool fromTexture = colors[0].texture != nullptr;
    for (int i = 1; i < count; ++i)
        if ((colors[i].texture != nullptr) != fromTexture)
        {
            VORTA_ERROR_OBJECT(GetInstanceID(), "You're trying to mix color buffers from RenderTexture and from screen.");
            return false;
        }
    if ((depth.texture != nullptr) != fromTexture)
    {
        VORTA_ERROR_OBJECT(GetInstanceID(),
                           "You're trying to mix color and depth buffers from RenderTexture and from screen.");
        return false;
    }
    GfxDevice* device = GetGfxDevicePtr();
    // A buffer without a surface stands for the screen's own, so the size check compares against
    // the back buffer. With no device its size is unknown and counts as matching.
    auto surfaceOf = [device](const TargetBuffer& buffer, bool color) -> const RenderSurfaceBase* {
        if (buffer.surface.IsValid())
            return buffer.surface.object;
        if (device == nullptr)
            return nullptr;
        return color ? device->GetBackBufferColorSurface().object : device->GetBackBufferDepthSurface().object;
    };
    const RenderSurfaceBase* first = surfaceOf(colors[0], true);
    auto sameSize = [first](const RenderSurfaceBase* other) {
        return first == nullptr || other == nullptr || (other->width == first->width && other->height == first->height);
    };
    bool sizesMatch = sameSize(surfaceOf(depth, false));
    for (int i = 1; i < count; ++i)
        sizesMatch = sizesMatch && sameSize(surfaceOf(colors[i], true));
    if (!sizesMatch)
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Camera.SetTargetBuffers can only accept RenderBuffers with same size.");
        return false;
    }
    RenderSurfaceHandle handles[4];
    for (int i = 0; i < count; ++i)
    {
        handles[i] = colors[i].surface;
        // The owners are kept as instance IDs, which lets ResolveTargetBuffers find out later
        // whether a texture still exists. They are set before SetTargetBuffersRaw, which clears
        // them again when the first colour buffer has no texture.
        m_TargetColorBufferOwners[i] = colors[i].texture != nullptr ? colors[i].texture->GetInstanceID() : 0;
    }
    for (int i = count; i < 4; ++i)
        m_TargetColorBufferOwners[i] = 0;
    m_TargetDepthBufferOwner = depth.texture != nullptr ? depth.texture->GetInstanceID() : 0;
    SetTargetBuffersRaw(nullptr, count, handles, depth.surface, colors[0].texture);
    return true;
}

void Camera::SetTargetBuffersRaw(RenderTexture* texture, int count, const RenderSurfaceHandle* colors,
                                 RenderSurfaceHandle depth, RenderTexture* owner)
{
    const int id = texture != nullptr ? texture->GetInstanceID() : 0;
    if (id == m_TargetTexture.GetInstanceID())
    {
        // With the same target texture nothing has changed, whatever the buffers are. Without one,
        // the count, the depth, each colour buffer and the owning texture must match to skip the
        // work and the re-registration.
        bool unchanged = texture != nullptr || (count == m_TargetColorBufferCount && depth == m_TargetDepthBuffer);
        for (int i = 0; unchanged && i < count; ++i)
            unchanged = colors[i] == m_TargetColorBuffers[i];
        if (unchanged && (texture != nullptr || (owner != nullptr ? owner->GetInstanceID() : 0) == m_TargetBuffersTexture))
            return;
    }
    CameraManager& manager = GetCameraManager();
    // Read before the changes below, since re-registering takes the camera out of the manager for
    // a moment.
    const bool wasCurrent = manager.GetCurrentCamera() == this;
    const bool wasTexture = m_TargetTexture.GetInstanceID() != 0 || m_TargetBuffersTexture != 0;
    m_TargetTexture.SetInstanceID(id);
    for (int i = 0; i < 4; ++i)
        m_TargetColorBuffers[i] = i < count ? colors[i] : RenderSurfaceHandle();
    if (texture != nullptr || owner == nullptr)
    {
        for (int& colorOwner : m_TargetColorBufferOwners)
            colorOwner = 0;
        m_TargetDepthBufferOwner = 0;
    }
    m_TargetColorBufferCount = count;
    m_TargetDepthBuffer = depth;
    m_TargetBuffersTexture = owner != nullptr ? owner->GetInstanceID() : 0;
    if (IsAddedToManager())
        ReRegister();
    // A current camera that moves from one texture target to another is made current again, after
    // it has been put back into the manager.
    if (wasCurrent && wasTexture && (texture != nullptr || owner != nullptr))
        manager.SetCurrentCamera(this);
    UpdateImplicitAspect();
}

RenderTexture* Camera::ResolveTargetBuffers(RenderSurfaceHandle colors[4], RenderSurfaceHandle& depth) const
{
    // Gives the surfaces to draw into right now. A stored surface that is no longer held is
    // replaced by the screen's, and slots past the buffer count come back invalid. The return
    // value is the texture owning the buffers, or null when they belong to no texture or the first
    // colour buffer has fallen back to the screen.
    GfxDevice* device = GetGfxDevicePtr();
    const RenderSurfaceHandle backColor = device != nullptr ? device->GetBackBufferColorSurface() : RenderSurfaceHandle();
    const RenderSurfaceHandle backDepth = device != nullptr ? device->GetBackBufferDepthSurface() : RenderSurfaceHandle();
    // A buffer stays usable while its texture exists and still holds that surface, or, without a
    // texture, while it is a further display's.
    auto stillHeld = [](int owner, RenderSurfaceHandle surface, bool color) {
        if (!surface.IsValid())
            return false;
        if (owner == 0)
            return IsOtherDisplayBuffer(surface, color);
        // The surface is compared with what the live texture holds today, so a texture that has
        // remade its surfaces no longer matches an old handle.
        const RenderTexture* texture = ObjectCast<RenderTexture>(Object::FindLoaded(owner));
        return texture != nullptr && (texture->GetColorSurface() == surface || texture->GetResolveSurface() == surface ||
                                      texture->GetDepthSurface() == surface);
    };
    for (int i = 0; i < 4; ++i)
    {
        const bool held = stillHeld(m_TargetColorBufferOwners[i], m_TargetColorBuffers[i], true);
        colors[i] = i >= m_TargetColorBufferCount ? RenderSurfaceHandle() : held ? m_TargetColorBuffers[i] : backColor;
    }
    depth = stillHeld(m_TargetDepthBufferOwner, m_TargetDepthBuffer, false) ? m_TargetDepthBuffer : backDepth;
    if (m_TargetBuffersTexture == 0 || !stillHeld(m_TargetColorBufferOwners[0], m_TargetColorBuffers[0], true))
        return nullptr;
    return ObjectCast<RenderTexture>(Object::FindLoaded(m_TargetBuffersTexture));
}

void Camera::CopyFrom(const Camera& other)
{
    // Copying a camera onto itself would only re-register it.
    if (&other == this)
        return;
    Transform* mine = GetTransform();
    const Transform* theirs = other.GetTransform();
    if (mine != nullptr && theirs != nullptr)
    {
        mine->SetLocalPosition(theirs->GetLocalPosition());
        mine->SetPosition(theirs->GetPosition());
        mine->SetRotation(Normalize(theirs->GetRotation()));
    }
    Vorta::GameObject* gameObject = GetGameObject();
    const Vorta::GameObject* otherObject = other.GetGameObject();
    if (gameObject != nullptr && otherObject != nullptr)
        gameObject->SetLayer(otherObject->GetLayer());
    m_ClearFlags = other.m_ClearFlags;
    m_BackGroundColor = other.m_BackGroundColor;
    m_NormalizedViewPortRect = other.m_NormalizedViewPortRect;
    m_CullingMask = other.m_CullingMask;
    m_EventMask = other.m_EventMask;
    m_Depth = other.m_Depth;
    m_Velocity = other.m_Velocity;
    m_LastPosition = other.m_LastPosition;
    m_OrthographicSize = other.m_OrthographicSize;
    m_FieldOfView = other.m_FieldOfView;
    m_NearClip = other.m_NearClip;
    m_FarClip = other.m_FarClip;
    m_Aspect = other.m_Aspect;
    // The cached matrices travel together with their dirty and implicit flags. Copying one without
    // the other could leave a stale matrix marked as current.
    m_WorldToCameraMatrix = other.m_WorldToCameraMatrix;
    m_ProjectionMatrix = other.m_ProjectionMatrix;
    m_WorldToClipMatrix = other.m_WorldToClipMatrix;
    m_DirtyWorldToCameraMatrix = other.m_DirtyWorldToCameraMatrix;
    m_DirtyProjectionMatrix = other.m_DirtyProjectionMatrix;
    m_DirtyWorldToClipMatrix = other.m_DirtyWorldToClipMatrix;
    m_ImplicitWorldToCameraMatrix = other.m_ImplicitWorldToCameraMatrix;
    m_ImplicitProjectionMatrix = other.m_ImplicitProjectionMatrix;
    m_ImplicitAspect = other.m_ImplicitAspect;
    m_Orthographic = other.m_Orthographic;
    m_CurrentTargetTexture = other.m_CurrentTargetTexture;
    for (int i = 0; i < 4; ++i)
    {
        m_TargetColorBuffers[i] = other.m_TargetColorBuffers[i];
        m_TargetColorBufferOwners[i] = other.m_TargetColorBufferOwners[i];
    }
    m_TargetColorBufferCount = other.m_TargetColorBufferCount;
    m_TargetDepthBuffer = other.m_TargetDepthBuffer;
    m_TargetDepthBufferOwner = other.m_TargetDepthBufferOwner;
    m_TargetBuffersTexture = other.m_TargetBuffersTexture;
    std::copy(std::begin(other.m_LayerCullDistances), std::end(other.m_LayerCullDistances), m_LayerCullDistances);
    m_DepthTextureMode = other.m_DepthTextureMode;
    m_ClearStencilAfterLightingPass = other.m_ClearStencilAfterLightingPass;
    m_RenderingPath = other.m_RenderingPath;
    m_SortMode = other.m_SortMode;
    m_LayerCullSpherical = other.m_LayerCullSpherical;
    m_OcclusionCulling = other.m_OcclusionCulling;
    // The target last: a change of target re-registers the camera with the manager, which
    // orders it by the depth copied above.
    const int otherTarget = other.m_TargetTexture.GetInstanceID();
    if (otherTarget != m_TargetTexture.GetInstanceID())
    {
        m_TargetTexture.SetInstanceID(otherTarget);
        if (IsAddedToManager())
            ReRegister();
    }
    else if (IsAddedToManager())
        ReRegister();
}

// Coordinates -------------------------------------------------------------------------------

Vector3f Camera::WorldToScreenPoint(const Vector3f& point)
{
    // The result is relative to the window, not to the whole screen. A point that cannot be
    // projected gives the zero vector, which looks the same as a real result at the corner.
    Vector3f screen;
    if (!CameraProject(point, GetCameraToWorldMatrix(), GetWorldToClipMatrix(), RoundRectToInt(GetPixelRect(true)),
                       screen))
        return Vector3f::zero;
    return screen;
}

Vector3f Camera::ScreenToWorldPoint(const Vector3f& point)
{
    // The inverse is kept per camera and recomputed only when the world-to-clip matrix differs, so
    // converting many points in one frame inverts once.
    const Matrix4x4f clipToWorld = m_ClipToWorld.Of(GetWorldToClipMatrix());
    Vector3f world;
    if (!CameraUnProject(point, GetCameraToWorldMatrix(), clipToWorld, RoundRectToInt(GetPixelRect(true)), world))
        return Vector3f::zero;
    return world;
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& point)
{
    // Goes through screen space, so both steps use the same pixel rectangle. A failed projection
    // arrives here as the zero vector and is converted like any other point.
    const Vector3f screen = WorldToScreenPoint(point);
    return ScreenToViewportPoint(screen);
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& point)
{
    return ScreenToWorldPoint(ViewportToScreenPoint(point));
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& point) const
{
    const Rectf rect = GetPixelRect(true);
    // With a rectangle at x = 100 and 400 wide, a screen x of 300 becomes (300 - 100) / 400 = 0.5.
    // The depth passes through unchanged.
    return Vector3f((point.x - rect.x) / rect.width, (point.y - rect.y) / rect.height, point.z);
}

Vector3f Camera::ViewportToScreenPoint(const Vector3f& point) const
{
    const Rectf rect = GetPixelRect(true);
    return Vector3f(point.x * rect.width + rect.x, point.y * rect.height + rect.y, point.z);
}

Ray Camera::ScreenPointToRay(const Vector3f& point)
{
    const Matrix4x4f clipToWorld = m_ClipToWorld.Of(GetWorldToClipMatrix());
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    const RectInt viewport = RoundRectToInt(GetPixelRect(true));
    const float nearDistance = GetNear();
    Vector3f a, b;
    // The direction comes from two points on the same pixel, one at the near distance and one a
    // unit further, so the method serves perspective and orthographic cameras alike. The ray
    // starts at the near distance, not at the camera.
    if (!CameraUnProject(Vector3f(point.x, point.y, nearDistance), cameraToWorld, clipToWorld, viewport, a) ||
        !CameraUnProject(Vector3f(point.x, point.y, nearDistance + 1.0F), cameraToWorld, clipToWorld, viewport, b))
    {
        // When the matrices cannot be used, the ray starts at the camera and runs along the
        // world's z axis, not along the view direction.
        Transform* transform = GetTransform();
        return Ray(transform != nullptr ? transform->GetPosition() : Vector3f::zero, Vector3f(0, 0, 1));
    }
    return Ray(a, Normalize(b - a));
}

Ray Camera::ViewportPointToRay(const Vector3f& point)
{
    return ScreenPointToRay(ViewportToScreenPoint(point));
}

Vector3f Camera::ViewportToCameraPoint(const Vector3f& point)
{
    Matrix4x4f inverse;
    InvertMatrixByElimination(GetProjectionMatrix(), inverse);
    const float nearDistance = GetNear(), farDistance = GetFar();
    // Viewport positions from 0 to 1 become clip positions from -1 to 1: 0.5 is the centre at 0,
    // and 0.75 becomes 0.5.
    const float clip[4] = {2.0F * point.x - 1.0F, 2.0F * point.y - 1.0F,
                           2.0F * (point.z - nearDistance) / farDistance - 1.0F, 1.0F};
    float out[4];
    for (int row = 0; row < 4; ++row)
        out[row] = inverse.Get(row, 0) * clip[0] + inverse.Get(row, 1) * clip[1] + inverse.Get(row, 2) * clip[2] +
                   inverse.Get(row, 3) * clip[3];
    // A w of practically zero cannot be divided by, so only the depth is returned. In both cases z
    // is the caller's value, not an unprojected one.
    if (std::fabs(out[3]) <= 1e-7F)
        return Vector3f(0.0F, 0.0F, point.z);
    return Vector3f(out[0] / out[3], out[1] / out[3], point.z);
}

float Camera::GetWorldViewportWidthAtFar()
{
    const Rectf rect = GetPixelRect(true);
    const float farDistance = GetFar();
    // Measured between the two bottom corners of the pixel rectangle, both unprojected at the far
    // distance.
    const Vector3f left = ScreenToWorldPoint(Vector3f(rect.x, rect.y, farDistance));
    const Vector3f right = ScreenToWorldPoint(Vector3f(rect.x + rect.width, rect.y, farDistance));
    return Magnitude(right - left);
}

// Culling ------------------------------------------------------------------------------------

void Camera::Cull(CullResults& results)
{
    // The flags come to 6 with occlusion culling and 4 without; CullFromScript adds bit 0, which
    // gives 7 and 5.
    CustomCull(results, kCullLights | (m_OcclusionCulling ? kCullOcclusion : 0));
}

void Camera::CullFromScript(CullResults& results, int replacementShader, const std::string& replacementTag)
{
    CustomCull(results, kCullFromScript | kCullLights | (m_OcclusionCulling ? kCullOcclusion : 0), replacementShader,
               replacementTag);
}

void Camera::SetReplacementShader(int shader, const std::string& tag)
{
    // Only the ID is stored. Whether the shader still exists is checked at each culling, and one
    // given for a single render takes precedence.
    m_ReplacementShader = shader;
    m_ReplacementTag = tag;
}

void Camera::CustomCull(CullResults& results, uint32_t cullingFlags, int replacementShader,
                        const std::string& replacementTag)
{
    // Returning here or after the script message leaves the results as the caller made them, with
    // no categories or parameters filled in.
    if (!IsValidToRender())
        return;
    const int id = GetInstanceID();
    SendToGameObject(*this, kOnPreCull);
    // OnPreCull may destroy or disable the camera.
    if (Object::FindLoaded(id) != this)
        return;
    Vorta::GameObject* gameObject = GetGameObject();
    if ((cullingFlags & kCullFromScript) == 0 && (gameObject == nullptr || !gameObject->IsActive() || !GetEnabled()))
        return;

    // The terrain pass queues this camera's patches among its intermediate renderers, which the
    // culling below lists.
    if (ITerrainManager* terrain = GetITerrainManager(); terrain != nullptr && GetCullingMask() != 0)
        terrain->CullAllTerrains(GetCullingMask());

    CullingScene& scene = GetCullingScene();
    // The bounds are brought up to date before the culling tests against them. This comes after
    // the script message and the terrain pass, both of which may move or add renderers.
    scene.UpdateDirtyBounds();

    SetSceneCullingCategories(results, scene);
    SetSceneOcclusion(results, (cullingFlags & kCullOcclusion) != 0);
    CullingCategoryInput& own = results.categories[kCullCameraIntermediateNodes];
    // The category refers to the camera's own list, so that list must not be changed while the
    // results are in use; FinishRender clears it once the drawing is over.
    own.nodes = m_IntermediateRenderers.GetNodes();
    own.bounds = m_IntermediateRenderers.GetBounds();
    own.count = m_IntermediateRenderers.size();
    own.intermediate = &m_IntermediateRenderers;
    // The terrains' near trees, culled and drawn like the scene's own renderers.
    results.terrainNodes.resize_uninitialized(0);
    results.terrainBounds.resize_uninitialized(0);
    if (ITerrainManager* terrain = GetITerrainManager())
        terrain->CollectTreeRenderers(results.terrainNodes, results.terrainBounds);
    // The addresses are taken after the arrays are filled, because growing an array can move its
    // storage.
    results.categories[kCullTerrainNodes] = {results.terrainBounds.data(), results.terrainNodes.data(),
                                             results.terrainNodes.size()};

    CullingParameters& parameters = results.parameters;
    const Matrix4x4f worldToClip = GetWorldToClipMatrix();
    ExtractFrustumPlanes(worldToClip, parameters.planes);
    float baseDistance = 0.0F;
    if (!m_ImplicitWorldToCameraMatrix)
    {
        // With an explicit view matrix, the frustum's own far plane supplies the offset that the
        // planar layer distances are added to.
        baseDistance = parameters.planes[5].m_Distance - m_FarClip;
    }
    else
    {
        const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
        Vector3f z = cameraToWorld.GetAxisZ();
        const float length = Magnitude(z);
        z = length < 0.00001F ? Vector3f::zero : z / length;
        const Vector3f p = cameraToWorld.GetPosition();
        // The near and far planes are rebuilt from the camera's axis and clip distances rather
        // than taken from the matrix. For a camera at z = 10 looking along world +z, the axis is
        // (0, 0, -1). With near 0.3 the near plane keeps z > 10.3, and with far 1000 the far plane
        // keeps z < 1010.
        parameters.planes[4] = Plane{-z, Dot(z, p) - m_NearClip};
        parameters.planes[5] = Plane{z, -Dot(z, p) + m_FarClip};
        baseDistance = -Dot(z, p);
    }
    Transform* transform = GetTransform();
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f::zero;
    parameters.lodPosition = position;
    parameters.fieldOfView = m_FieldOfView;
    parameters.orthographicSize = m_OrthographicSize;
    parameters.viewportHeight = GetPixelRect(false).height;
    parameters.planeCount = 6;
    parameters.orthographic = m_Orthographic;
    parameters.cullingMask = m_CullingMask.m_Bits;
    parameters.worldToClip = worldToClip;
    parameters.position = position;
    if (m_LayerCullSpherical)
    {
        // Spherical distances are copied as they are, zeros included, since they are measured from
        // the camera and not against a plane.
        std::copy(std::begin(m_LayerCullDistances), std::end(m_LayerCullDistances), parameters.layerFarCullDistances);
        parameters.layerCullMode = kLayerCullSpherical;
    }
    else
    {
        for (int i = 0; i < 32; ++i)
            parameters.layerFarCullDistances[i] =
                baseDistance + (m_LayerCullDistances[i] != 0.0F ? m_LayerCullDistances[i] : m_FarClip);
        parameters.layerCullMode = kLayerCullPlanar;
    }
    // This render's replacement shader, else the camera's own when it still exists.
    const bool given = replacementShader != 0;
    const int shader = given ? replacementShader : m_ReplacementShader;
    const std::string& tag = given ? replacementTag : m_ReplacementTag;
    // The ID may belong to a shader that has since been destroyed; then it becomes 0 and the scene
    // is drawn with its own shaders. The tag counts only together with a shader that was found.
    results.replacementShader = ObjectCast<Shader>(Object::FindLoaded(shader)) != nullptr ? shader : 0;
    results.useReplacementTag = results.replacementShader != 0 && !tag.empty();
    results.replacementTag = results.useReplacementTag ? Glyphon::GetShaderTagID(tag) : 0;
    results.cullLights = (cullingFlags & kCullLights) != 0;
    // The LOD masks and the shadow data are read by the culling, so both are prepared before
    // CullScene.
    ComputeLODMasks(results);
    if (results.cullLights)
        SetupShadowCulling(results, position);
    CullScene(scene, results);
}

void Camera::SetupShadowCulling(CullResults& results, const Vector3f& position)
{
    // Near and far come from the getters, so with an explicit projection they are the distances
    // read from that matrix. The field of view remains the stored setting.
    ShadowCameraInfo info;
    info.position = position;
    info.cameraToWorld = GetCameraToWorldMatrix();
    info.worldToCamera = GetWorldToCameraMatrix();
    info.worldToClip = GetWorldToClipMatrix();
    info.projection = GetProjectionMatrix();
    info.nearClip = GetNear();
    info.farClip = GetFar();
    info.fieldOfView = m_FieldOfView;
    const Rectf pixels = GetPixelRect(false);
    info.viewWidth = pixels.width;
    info.viewHeight = pixels.height;
    info.cullingMask = m_CullingMask.m_Bits;
    std::copy(std::begin(m_LayerCullDistances), std::end(m_LayerCullDistances), info.layerCullDistances);
    info.layerCullSpherical = m_LayerCullSpherical;
    ShadowQualityInfo quality;
    // Without quality levels the shadow settings keep the defaults of ShadowQualityInfo.
    if (const QualitySettings* settings = GetQualitySettingsPtr(); settings != nullptr && settings->GetLevelCount() > 0)
    {
        quality.shadows = settings->GetCurrent().shadows;
        quality.shadowProjection = settings->GetCurrent().shadowProjection;
        quality.shadowDistance = settings->GetCurrent().shadowDistance;
    }
    // No replacement shader reaches the culling yet.
    SetupShadowCullData(info, quality, position, 0, 0, false, &results.parameters, results.shadowCullData);
}

// Rendering ---------------------------------------------------------------------------------

bool Camera::DrawsStraightToBackBuffer() const
{
    // True when the camera draws onto the screen directly and the filters have to copy the picture
    // from there. This reads m_NeedsIntermediate, so within a render the answer is right only
    // after SetupRender has decided that flag.
    if (m_NeedsIntermediate || GetTargetTexture() != nullptr)
        return false;
    RenderSurfaceHandle colors[4], depth;
    ResolveTargetBuffers(colors, depth);
    if (colors[0].IsValid() && !colors[0].object->backBuffer)
        return false;
    const bool multisampled = GetGraphicsCaps().hasMultisampledRenderTextures && QualityAntiAliasing() >= 2;
    // A camera that clears only depth, or nothing, keeps the picture already on the screen and has
    // to draw over it. A multisampled screen is drawn into directly whatever the clear mode.
    return multisampled || (m_ClearFlags != kCameraClearSkybox && m_ClearFlags != kCameraClearSolidColor);
}

void Camera::ActivateCurrentTarget()
{
    GfxDevice& device = GetGfxDevice();
    // Kept in a local because the last branch below changes the member. The viewport choice
    // further down still needs the value from before, which is null when the explicit buffers are
    // used.
    RenderTexture* current = m_CurrentTargetTexture;
    RenderTexture* first = m_ImageFilters.GetFirstTexture();
    RenderTexture* second = m_ImageFilters.GetSecondTexture();
    if (current != nullptr && current == second && first != nullptr && first->IsCreated() &&
        first->GetWidth() == second->GetWidth() && first->GetHeight() == second->GetHeight())
    {
        // The rest of the scene goes over the filtered picture, depth tested against what the
        // camera drew before the filters.
        if (!second->IsCreated())
            second->Create();
        RenderSurfaceHandle color = second->GetColorSurface();
        RenderTexture::SetActiveSurfaces(1, &color, first->GetDepthSurface(), second, 0, -1, 1);
    }
    else if (current != nullptr)
        RenderTexture::SetActive(current, 0, current->GetDimension() == kTexDimCUBE ? m_CurrentTargetFace : -1, 1);
    else
    {
        RenderSurfaceHandle colors[4], depth;
        RenderTexture* owner = ResolveTargetBuffers(colors, depth);
        // With no current texture, the resolved buffers are bound together and their owner becomes
        // the current target.
        RenderTexture::SetActiveSurfaces(m_TargetColorBufferCount, colors, depth, owner, 0, -1, 1);
        m_CurrentTargetTexture = owner;
    }
    const RenderSurfaceBase* color = device.GetActiveRenderColorSurface(0).object;
    const bool backBuffer = color == nullptr || color->backBuffer;
    CameraManager& manager = GetCameraManager();
    // The screen uses the viewport stored in the manager, which SetupRender must have set before
    // this call. A texture that is not the camera's own target, such as a filter texture, is drawn
    // over its full size.
    RectInt viewport = backBuffer ? manager.GetCurrentViewport() : RoundRectToInt(GetPixelRect(false));
    if (!backBuffer && current != nullptr && current != GetTargetTexture())
        viewport = RectInt{0, 0, current->GetWidth(), current->GetHeight()};
    viewport = FlipScreenRectForDevice(device, viewport);
    device.SetViewport(viewport.x, viewport.y, viewport.width, viewport.height);
}

void Camera::ClearNoSkybox(bool colorOnly, const Rectf& renderRect)
{
    // A depth-only clear combined with colorOnly leaves no flag set. A skybox camera counts here
    // as clearing everything.
    uint32_t flags = m_ClearFlags == kCameraClearDepth     ? kClearDepth | kClearStencil
                     : m_ClearFlags == kCameraClearNothing ? 0
                                                           : kClearAll;
    if (colorOnly)
        flags &= kClearColor;
    ColorRGBAf color = m_BackGroundColor;
    // In linear colour space the background is converted before the clear; alpha is no colour and
    // stays as it is.
    if (GetActiveColorSpace() == 1)
        color = ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b),
                           color.a);
    ClearViewport(flags, renderRect, color);
}

void Camera::ClearViewport(uint32_t flags, const Rectf& rect, const ColorRGBAf& color)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // A clear ignores the viewport: only the scissor keeps it off other cameras' pictures.
    const RectInt pixels = FlipScreenRectForDevice(*device, RoundRectToInt(rect));
    device->SetScissorRect(pixels.x, pixels.y, pixels.width, pixels.height);
    const float values[4] = {color.r, color.g, color.b, color.a};
    device->Clear(flags, values, 1.0F, 0);
    device->DisableScissor();
}

void Camera::RenderImageFilters(RenderTexture* target, bool afterOpaque)
{
    GfxDevice* device = GetGfxDevicePtr();
    // Called once after the opaque objects and once at the end. Without a first texture there is
    // no filter chain in this render.
    if (device == nullptr || m_ImageFilters.GetFirstTexture() == nullptr)
        return;
    const bool needsIntermediate = m_NeedsIntermediate;
    // Tells whether this call's own chain has filters. It decides whether the screen is copied
    // and, after the opaque pass, whether the device state needs putting back.
    const bool ownList = afterOpaque ? m_ImageFilters.HasAfterOpaqueFilters() : m_ImageFilters.HasNormalFilters();
    const bool grabbed = !m_ImageFilters.IsEmpty() && DrawsStraightToBackBuffer();
    // A chain without filters of its own has nothing to read the copy.
    if (grabbed && ownList)
    {
        RenderTexture* into = afterOpaque ? m_ImageFilters.GetFirstTexture()
                                          : m_ImageFilters.GetSourceTexture(needsIntermediate, true);
        if (into != nullptr)
        {
            // Draws straight to the screen never reached a filter texture, so the screen's pixels
            // in the camera's rectangle are copied into the texture the chain reads first.
            device->AfterColorOnlyClear();
            const RectInt rect = RoundRectToInt(GetPixelRect(false));
            into->GrabPixels(rect.x, rect.y, rect.width, rect.height);
            // A copy of the screen stands the same way up as a picture drawn into the texture.
            RenderTexture::FixupTexelSizeSign(into, true);
        }
    }
    const int id = GetInstanceID();
    m_ImageFilters.DoRender(target, needsIntermediate, afterOpaque, grabbed, m_UsingHDR);
    // A filter's script may have destroyed the camera.
    if (!afterOpaque || Object::FindLoaded(id) != this)
        return;
    // The transparent objects draw where the opaque chain left the picture, with the camera's
    // own matrices whatever the filters set.
    if (!grabbed)
        m_CurrentTargetTexture = m_ImageFilters.GetSourceTexture(needsIntermediate, false);
    // The filters set their own targets and matrices, so without filters in this chain there is
    // nothing to put back.
    if (ownList)
    {
        ActivateCurrentTarget();
        const Matrix4x4f projection = GetProjectionMatrix();
        const Matrix4x4f view = GetWorldToCameraMatrix();
        device->SetProjectionMatrix(projection.m_Data);
        device->SetViewMatrix(view.m_Data);
    }
}

void Camera::SetupRender(uint32_t flags)
{
    GfxDevice* device = GetGfxDevicePtr();
    CameraManager& manager = GetCameraManager();
    // Chooses where the camera draws, then loads its matrices and shader values into the device.
    // With flags of 0 it neither prepares the filters nor binds a target, which the depth textures
    // and the state restore rely on.
    m_UsingHDR = IsHDRUsable();
    RenderTexture* target = GetTargetTexture();
    const DeviceCapabilities& caps = GetGraphicsCaps();
    const int qualityAntiAliasing = QualityAntiAliasing();
    const bool deferred = GetActualRenderingPath() == 2;
    // Path 2 always draws through an intermediate texture. Otherwise a multisampled setup never
    // does, and the remaining cameras need one only when filters run after the opaque objects.
    if (deferred)
        m_NeedsIntermediate = true;
    else if (caps.hasMultisampledRenderTextures && qualityAntiAliasing > 1)
        m_NeedsIntermediate = false;
    else
        m_NeedsIntermediate = m_ImageFilters.HasAfterOpaqueFilters();
    // A sample count above 1 is used only with a target texture, on a device with multisampled
    // textures, and outside path 2.
    const int samples =
        target == nullptr || !caps.hasMultisampledRenderTextures || deferred ? 1 : target->GetAntiAliasing();
    if ((flags & kRenderFlagPrepareImageFilters) != 0)
        m_ImageFilters.Prepare(m_NeedsIntermediate, m_UsingHDR, samples);
    // With filters the picture is drawn into their first texture and reaches the target
    // through them, unless the camera draws over what is on the screen already: then the
    // filters get a copy of the screen.
    m_CurrentTargetTexture = nullptr;
    // This asks DrawsStraightToBackBuffer, so it has to follow the m_NeedsIntermediate decision
    // and the preparation of the filters. Without a filter texture the camera's own target is
    // used, and null stands for the screen or the explicit buffers.
    if (!DrawsStraightToBackBuffer())
    {
        RenderTexture* intermediate = (flags & kRenderFlagAlternateTarget) != 0 ? m_ImageFilters.GetLastResult()
                                                                                 : m_ImageFilters.GetFirstTexture();
        m_CurrentTargetTexture = intermediate != nullptr ? intermediate : target;
    }
    const RectInt pixelRect = RoundRectToInt(GetPixelRect(false));
    // Stored before the target is bound, because ActivateCurrentTarget reads it back for the
    // screen's viewport. It is set even without a device.
    manager.SetCurrentViewport(pixelRect);
    if (device == nullptr)
        return;
    if ((flags & kRenderFlagSetRenderTarget) != 0)
        ActivateCurrentTarget();
    const Matrix4x4f projection = GetProjectionMatrix();
    const Matrix4x4f view = GetWorldToCameraMatrix();
    device->SetProjectionMatrix(projection.m_Data);
    device->SetViewMatrix(view.m_Data);

    // Built-in values the shaders read for this camera.
    const CameraBuiltins& builtins = GetCameraBuiltins();
    Transform* transform = GetTransform();
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f::zero;
    SetBuiltinVector(*device, builtins.worldSpaceCameraPos, position.x, position.y, position.z, 0.0F);
    const Matrix4x4f cameraToWorld = transform != nullptr ? transform->GetLocalToWorldMatrixNoScale() : Matrix4x4f();
    SetBuiltinMatrix(*device, builtins.worldToCamera, transform != nullptr ? transform->GetWorldToLocalMatrixNoScale() : Matrix4x4f());
    SetBuiltinMatrix(*device, builtins.cameraToWorld, cameraToWorld);
    // The camera's frame mirrored in its own y, for shaders that draw reflections.
    Matrix4x4f mirror;
    mirror.SetScale(Vector3f(1.0F, -1.0F, 1.0F));
    Matrix4x4f reflection;
    MultiplyMatrices4x4(&cameraToWorld, &mirror, &reflection);
    Glyphon::GetGlobalPropertySheet().SetFloatArray(FastPropertyName("_Reflection"), 16, reflection.GetPtr());
    const float nearDistance = GetNear(), farDistance = GetFar();
    // x is -1 when the device flips the projection, so a shader can undo the flip; w spares
    // shaders a division by the far distance.
    SetBuiltinVector(*device, builtins.projectionParams, device->GetInvertProjectionMatrix() ? -1.0F : 1.0F, nearDistance,
                     farDistance, 1.0F / farDistance);
    const Rectf screen = GetPixelRect(true);
    // A width of 800 gives z = 1.00125, so a shader gets the size of one pixel as z - 1.
    SetBuiltinVector(*device, builtins.screenParams, screen.width, screen.height, 1.0F + 1.0F / screen.width,
                     1.0F + 1.0F / screen.height);
    const float ratio = farDistance / nearDistance;
    // Lets a shader turn a depth value d into a distance. With near 1 and far 100 the values are
    // -99, 100, -0.99 and 1. Then 1 / (z * d + w) gives 1 at d = 0 and 100 at d = 1, and x and y
    // give the same as a fraction of the far distance.
    SetBuiltinVector(*device, builtins.zBufferParams, 1.0F - ratio, ratio, (1.0F - ratio) / farDistance, ratio / farDistance);
    if (TimeManager* time = GetTimeManagerPtr())
    {
        // Shader time runs from the level's load.
        const float t = static_cast<float>(time->GetTimeSinceLevelLoad());
        // At t = 20 seconds this gives 1, 20, 40 and 60.
        SetBuiltinVector(*device, builtins.time, t / 20.0F, t, 2.0F * t, 3.0F * t);
        SetBuiltinVector(*device, builtins.sinTime, std::sin(t / 8.0F), std::sin(t / 4.0F), std::sin(t / 2.0F), std::sin(t));
        SetBuiltinVector(*device, builtins.cosTime, std::cos(t / 8.0F), std::cos(t / 4.0F), std::cos(t / 2.0F), std::cos(t));
        constexpr float kPi = 3.14159265F;
        // The time is wrapped at pi, which keeps the values small however long the level runs.
        SetBuiltinVector(*device, builtins.piTime, std::fmod(t, kPi), std::fmod(2.0F * t, kPi), std::fmod(3.0F * t, kPi),
                         std::fmod(4.0F * t, kPi));
        // The clamp keeps the reciprocal finite when time stands still: a delta of 0 becomes 0.005
        // with a reciprocal of 200. Long frames are capped at 0.2.
        const float dt = std::clamp(time->GetDeltaTime(), 0.005F, 0.2F);
        const float sdt = std::clamp(time->GetSmoothDeltaTime(), 0.005F, 0.2F);
        SetBuiltinVector(*device, builtins.deltaTime, dt, 1.0F / dt, sdt, 1.0F / sdt);
    }
    // Mid grey as the shaders' colour space stores it.
    const float grey = GetActiveColorSpace() == 1 ? std::pow(0.526066F, 2.4F) : 0.5F;
    SetBuiltinVector(*device, builtins.colorSpaceGrey, grey, grey, grey, 0.5F);
    SetClippingPlanes(*device);
}

void Camera::Render(CullResults& results, uint32_t flags)
{
    if (!IsValidToRender())
        return;
    // A script called during the render can ask the same camera to render again. The nested call
    // would overwrite the target and filter textures in use, so it is refused with a warning.
    if (m_IsRendering)
    {
        VORTA_WARNING("Attempting to render from a camera that is currently rendering. Create a "
                                        "copy of the camera (Camear.CopyFrom) if you wish to do this.");
        return;
    }
    m_IsRendering = true;
    // Each message, hook or filter below may destroy the camera. After each one the ID is looked
    // up again, and if it no longer finds this object no member may be touched, not even to clear
    // m_IsRendering.
    const int id = GetInstanceID();
    Transform* transform = GetTransform();
    if (transform != nullptr)
    {
        const Vector3f position = transform->GetPosition();
        TimeManager* time = GetTimeManagerPtr();
        const float dt = time != nullptr ? time->GetDeltaTime() : 0.0F;
        // Velocity is measured between renders of this camera but divided by the frame's delta
        // time; with no time passed it is zero instead of a division by zero.
        m_Velocity = dt > 0.0F ? (position - m_LastPosition) / dt : Vector3f::zero;
        m_LastPosition = position;
    }
    GetCameraManager().SetCurrentCamera(this);
    // The depth textures bind targets of their own and call SetupRender themselves, so they come
    // before the camera's own SetupRender, which then sets the state for the main picture.
    RenderDepthTextures(results);
    if (Object::FindLoaded(id) != this)
        return;
    SetupRender(flags | kRenderFlagPrepareImageFilters);

    if ((flags & kRenderFlagReplacementShader) == 0)
    {
        // Created before the message, so that it covers the objects the scripts destroy.
        DestroyedObjectWatch watch;
        SendToGameObject(*this, kOnPreRender);
        if (Object::FindLoaded(id) != this)
            return;
        // The culled renderers and lights its scripts destroyed leave the results.
        DropDestroyedObjects(watch, results, nullptr);
        // A script that destroyed the texture the camera draws into leaves it nothing to draw
        // into this frame.
        if (watch.WasDestroyed(m_CurrentTargetTexture))
        {
            FinishRender();
            return;
        }
    }
    // The actual path is passed rather than the setting, so the scene is never drawn on a path the
    // device cannot run.
    if (s_RenderSceneHook != nullptr)
        s_RenderSceneHook(*this, results, GetActualRenderingPath());
    if (Object::FindLoaded(id) != this)
        return;
    if ((flags & kRenderFlagReplacementShader) == 0)
        SendToGameObject(*this, kOnPostRender);
    if (Object::FindLoaded(id) != this)
        return;
    // Lens flares, then the scripts that draw for every camera.
    if ((flags & kRenderFlagFromScript) != 0 || GetEnabled())
    {
        // Whatever gave the replacement shader (the script's call or the camera's own setting),
        // flares and the scripts that draw for every camera draw with their own shaders, so they wait.
        if (results.replacementShader == 0)
        {
            RenderFlares();
            if (Object::FindLoaded(id) != this)
                return;
            GetCameraManager().CallOnRenderObject();
            if (Object::FindLoaded(id) != this)
                return;
        }
        // The image filters take the picture to the camera's target.
        if (m_ImageFilters.GetFirstTexture() != nullptr)
        {
            RenderImageFilters(GetTargetTexture(), false);
            if (Object::FindLoaded(id) != this)
                return;
        }
    }
    // The rendering flag and filter textures are released before the GUI layer draws, so from here
    // on a nested Render passes the check at the top. FinishRender repeats these steps because the
    // early exit after OnPreRender goes straight to it.
    m_ImageFilters.ReleaseTextures();
    m_CurrentTargetTexture = GetTargetTexture();
    m_IsRendering = false;
    // The screen-space elements draw over the finished picture.
    if ((flags & kRenderFlagReplacementShader) == 0 && ((flags & kRenderFlagFromScript) != 0 || GetEnabled()))
    {
        RenderGUILayer();
        if (Object::FindLoaded(id) != this)
            return;
    }
    FinishRender();
}

void Camera::RenderGUILayer()
{
    Vorta::GameObject* gameObject = GetGameObject();
    auto* layer = gameObject != nullptr ? static_cast<GUILayer*>(gameObject->FindComponentExact(GUILayer::kClassID))
                                        : nullptr;
    // A layer component must be present and enabled; otherwise nothing is drawn here.
    if (layer != nullptr && layer->GetEnabled())
        layer->Render();
}

void Camera::FinishRender()
{
    m_ImageFilters.ReleaseTextures();
    m_CurrentTargetTexture = GetTargetTexture();
    m_IsRendering = false;
    // Intermediate renderers last for one render of this camera. The culling results refer to this
    // list, so they cannot be drawn again afterwards.
    m_IntermediateRenderers.Clear();
    ReleaseDepthTextures();
}

namespace
{
RenderTexture* TemporaryOf(int slot)
{
    // A slot holds an instance ID and 0 means empty; a texture destroyed elsewhere simply gives
    // null here.
    return slot != 0 ? ObjectCast<RenderTexture>(Object::FindLoaded(slot)) : nullptr;
}

void ReleaseSlot(int& slot)
{
    RenderTexture* texture = TemporaryOf(slot);
    // The slot is emptied whether or not the texture still exists, so releasing it twice does
    // nothing the second time.
    slot = 0;
    if (texture != nullptr)
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
            pool->ReleaseTemporary(texture);
}

// A built-in depth shader by name, when the project has it and it runs here.
Shader* FindDepthShader(const char* name)
{
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(name) : nullptr;
    // Null when the shader is absent or cannot run; RenderDepthTexture then gives up before it
    // takes a texture from the pool.
    return shader != nullptr && shader->IsSupported() ? shader : nullptr;
}
} // namespace

RenderTexture* Camera::GetDepthTexture() const { return TemporaryOf(m_DepthTexture); }

RenderTexture* Camera::GetDepthNormalsTexture() const { return TemporaryOf(m_DepthNormalsTexture); }

void Camera::ReleaseDepthTextures()
{
    ReleaseSlot(m_DepthTexture);
    ReleaseSlot(m_DepthNormalsTexture);
}

void Camera::RenderDepthTextures(CullResults& results)
{
    static const int kSoftParticles = GetShaderKeywordIndex("SOFTPARTICLES_ON");
    // Turned off first, so that the early returns below do not leave the keyword on from the
    // previous camera.
    g_ShaderKeywords.Disable(kSoftParticles);
    // Bit 0 asks for the depth texture and bit 1 for depth with normals. Work on a copy, since the
    // rendering path changes the bits for this render only.
    int mode = m_DepthTextureMode;
    const bool deferred = GetActualRenderingPath() == 2;
    const QualitySettings* quality = GetQualitySettingsPtr();
    const bool soft = quality != nullptr && quality->GetLevelCount() > 0 && quality->GetCurrent().softParticles;
    if (soft && deferred)
        g_ShaderKeywords.Enable(kSoftParticles);
    const DeviceCapabilities& caps = GetGraphicsCaps();
    // The deferred path draws its own depth: with native depth textures it is the depth texture.
    if (!caps.hasNativeDepthTexture)
    {
        if (deferred)
            mode |= 1;
    }
    else if (deferred)
        mode &= ~1;
    if (deferred)
        mode &= ~2;
    if (mode == 0 || !RenderTexture::IsEnabled() || caps.shaderLevel < 20 ||
        !caps.renderTextureFormatSupported[kRTFormatDepth])
        return;
    // Off path 2, soft particles need the depth texture drawn below, so the keyword is enabled
    // only once this pass is known to be possible and depth was requested.
    if (soft && (mode & 1) != 0)
        g_ShaderKeywords.Enable(kSoftParticles);
    if (!IsValidToRender())
        return;
    bool rendered = false;
    if ((mode & 1) != 0)
        rendered |= RenderDepthTexture(results, m_DepthTexture, kRTFormatDepth,
                                       FindDepthShader("Hidden/Camera-DepthTexture"), ColorRGBAf(1, 1, 1, 1),
                                       "_CameraDepthTexture");
    if ((mode & 2) != 0)
        rendered |= RenderDepthTexture(results, m_DepthNormalsTexture, kRTFormatARGB32,
                                       FindDepthShader("Hidden/Camera-DepthNormalTexture"),
                                       ColorRGBAf(0.5F, 0.5F, 1, 1), "_CameraDepthNormalsTexture");
    GfxDevice* device = GetGfxDevicePtr();
    if (rendered && device != nullptr && device->GetRenderer() == kGfxRendererOpenGLES20)
    {
        RenderTexture* target = m_CurrentTargetTexture;
        const bool cube = target != nullptr && target->GetDimension() == kTexDimCUBE;
        RenderTexture::SetActive(target, 0, cube ? m_CurrentTargetFace : -1);
    }
}

bool Camera::RenderDepthTexture(CullResults& results, int& slot, int format, Shader* shader,
                                const ColorRGBAf& clearColor, const char* property)
{
    GfxDevice* device = GetGfxDevicePtr();
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (shader == nullptr || device == nullptr || pool == nullptr)
        return false;
    // The texture of an earlier render goes back to the pool first, so a failure further down
    // leaves the slot empty rather than pointing at an old picture.
    ReleaseSlot(slot);
    // The size of the camera's pixel rectangle (the size of the camera rendering now).
    const RectInt pixels = RoundRectToInt(GetPixelRect(false));
    RenderTexture* texture = pool->GetTemporary(pixels.width, pixels.height, kDepthFormat24, format, 0, 0, 1);
    if (texture == nullptr)
        return false;
    slot = texture->GetInstanceID();
    RenderTexture::SetActive(texture);
    // Binding can fail, for example when the surfaces could not be made. Drawing on would then hit
    // whatever target is still active.
    if (RenderTexture::GetActive() != texture || !texture->IsCreated())
    {
        ReleaseSlot(slot);
        return false;
    }
    const float color[4] = {clearColor.r, clearColor.g, clearColor.b, clearColor.a};
    device->Clear(kClearAll, color, 1.0F, 0);
    // Flags of 0 load the camera's matrices and shader values but leave the depth texture bound as
    // the target.
    SetupRender(0);
    // The whole visible list is drawn with the one shader, which picks a subshader for each
    // material by its RenderType tag.
    RenderNodesWithReplacement(results.visibleNodes, *shader, "RenderType");
    device->SetNormalizationBackface(0, false);
    SetGlobalShaderTexture(property, slot);
    return true;
}

namespace
{
// The device state and current camera a script render puts back.
struct ScriptRenderState
{
    int viewport[4] = {0, 0, 0, 0};
    int texture = 0;
    int camera = 0;
    Matrix4x4f view, world, projection;

    void Save(GfxDevice& device, CameraManager& manager)
    {
        device.GetViewport(viewport);
        // The texture and camera are kept as IDs, because a script may destroy either one before
        // Restore runs; a lost texture then means the screen.
        texture = RenderTexture::GetActive() != nullptr ? RenderTexture::GetActive()->GetInstanceID() : 0;
        Camera* current = manager.GetCurrentCamera();
        camera = current != nullptr ? current->GetInstanceID() : 0;
        view = Matrix4x4f(device.GetViewMatrix());
        world = Matrix4x4f(device.GetWorldMatrix());
        projection = Matrix4x4f(device.GetProjectionMatrix());
    }

    void Restore(GfxDevice& device, CameraManager& manager) const
    {
        Camera* previous = ObjectCast<Camera>(Object::FindLoaded(camera));
        manager.SetCurrentCamera(previous);
        // The earlier camera reloads its own shader values first. The saved target, viewport and
        // matrices follow, since SetupRender has just replaced some of them with the camera's
        // defaults.
        if (previous != nullptr)
            previous->SetupRender(0);
        RenderTexture::SetActive(ObjectCast<RenderTexture>(Object::FindLoaded(texture)), 0, -1, 1);
        device.SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        device.SetViewMatrix(view.m_Data);
        device.SetWorldMatrix(world.m_Data);
        device.SetProjectionMatrix(projection.m_Data);
        SetClippingPlanes(device);
    }
};
} // namespace

void Camera::RenderFromScript(uint32_t flags) { RenderWithShader(flags, 0, std::string()); }

void Camera::RenderWithShader(uint32_t flags, int replacementShader, const std::string& replacementTag)
{
    // Pending renderer changes are applied first, so the culling sees what the calling script has
    // just set.
    FlushRendererUpdates();
    GfxDevice* device = GetGfxDevicePtr();
    CameraManager& manager = GetCameraManager();
    const bool restore = (flags & kRenderFlagDontRestoreState) == 0 && device != nullptr;
    // Saved before this camera becomes current, or Restore would bring back this camera instead of
    // the earlier one.
    ScriptRenderState saved;
    if (restore)
        saved.Save(*device, manager);
    manager.SetCurrentCamera(this);
    // The window may have changed size since the last render, so an implicit aspect is recomputed
    // before the culling uses it.
    UpdateImplicitAspect();
    CullResults results;
    const int id = GetInstanceID();
    CullFromScript(results, replacementShader, replacementTag);
    // The culling's script calls (OnPreCull, OnBecameVisible, OnWillRenderObject) may destroy the camera.
    const uint32_t replacing = replacementShader != 0 ? static_cast<uint32_t>(kRenderFlagReplacementShader) : 0U;
    if (Object::FindLoaded(id) == this)
        Render(results, flags | kRenderFlagFromScript | replacing);
    // Runs even when the camera was destroyed, since it uses only locals and the manager.
    if (restore)
        saved.Restore(*device, manager);
}

namespace
{
// Per face: the view basis rows right, up and back, in world axes.
constexpr float kCubeFaceBasis[6][3][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},  {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};
} // namespace

bool Camera::RenderToCubemap(RenderTexture* cube, int faceMask)
{
    if (cube == nullptr || cube->GetDimension() != kTexDimCUBE)
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Render texture must be a cubemap");
        return false;
    }
    // A wrong texture is reported as an error, but a device that cannot render into cubemap faces
    // just gives false.
    const DeviceCapabilities& caps = GetGraphicsCaps();
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || !RenderTexture::IsEnabled() || !caps.hasRenderToCubemap)
        return false;
    FlushRendererUpdates();
    RenderCubeFaces(cube, faceMask, nullptr);
    return true;
}

bool Camera::RenderToCubemapTexture(Cubemap* cubemap, int faceMask)
{
    if (cubemap == nullptr)
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Cubemap is null");
        return false;
    }
    const int format = cubemap->GetTextureFormat();
    // The picture is read back into the cubemap's own pixel data, which is done for these two
    // formats only.
    if (format != kTexFormatRGB24 && format != kTexFormatARGB32)
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Unsupported cubemap format - needs to be ARGB32 or RGB24");
        return false;
    }
    if (GetGfxDevicePtr() == nullptr || !RenderTexture::IsEnabled())
        return false;
    FlushRendererUpdates();
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    // One square texture of the face's size serves all faces in turn; each face is read back
    // before the next is drawn.
    const int size = cubemap->GetDataWidth();
    RenderTexture* temporary =
        pool != nullptr ? pool->GetTemporary(size, size, kDepthFormat24, kRTFormatARGB32, 0, 0, 1) : nullptr;
    if (temporary != nullptr && !temporary->IsCreated())
        temporary->Create();
    if (temporary == nullptr || !temporary->IsCreated())
    {
        // The pool keeps a texture that could not be created unless it is handed back here.
        if (temporary != nullptr)
            pool->ReleaseTemporary(temporary);
        VORTA_ERROR_OBJECT(GetInstanceID(), "Error while rendering to cubemap - failed to get temporary render texture");
        return false;
    }
    // A script run by the renders may destroy the cubemap or the temporary texture.
    const int cubemapID = cubemap->GetInstanceID(), temporaryID = temporary->GetInstanceID();
    RenderCubeFaces(temporary, faceMask, cubemap);
    if (ObjectCast<RenderTexture>(Object::FindLoaded(temporaryID)) == temporary)
        pool->ReleaseTemporary(temporary);
    if (ObjectCast<Cubemap>(Object::FindLoaded(cubemapID)) != cubemap)
        return false;
    // Uploads the pixels read back for the faces; until then only the copy in main memory has
    // them.
    cubemap->UpdateImageData();
    return true;
}

void Camera::RenderCubeFaces(RenderTexture* target, int faceMask, Cubemap* readInto)
{
    GfxDevice& device = GetGfxDevice();
    // The device state a script render puts back, and the camera settings changed here.
    CameraManager& manager = GetCameraManager();
    ScriptRenderState saved;
    // The settings below are changed directly rather than through the setters, and each is put
    // back at the end, so the camera keeps its place in the manager while it draws the faces.
    saved.Save(device, manager);
    const int savedTarget = m_TargetTexture.GetInstanceID();
    const int savedPath = m_RenderingPath;
    const float savedFieldOfView = m_FieldOfView, savedAspect = m_Aspect;
    const bool savedImplicitAspect = m_ImplicitAspect;

    manager.SetCurrentCamera(this);
    // The target is switched for these renders only: the camera stays in its manager list.
    m_TargetTexture.SetInstanceID(target->GetInstanceID());
    // Six square views of 90 degrees meet at their edges and together cover every direction once.
    m_FieldOfView = 90.0F;
    m_Aspect = 1.0F;
    m_ImplicitAspect = false;
    m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
    // Path 2 is replaced by path 1 for these renders; the camera's own choice comes back at the
    // end.
    if (GetActualRenderingPath() == 2)
        m_RenderingPath = 1;

    // A script may call this inside or outside a frame. The frame is ended here only if it was
    // begun here.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();
    const int id = GetInstanceID();
    const int targetID = target->GetInstanceID();
    if (device.IsValidState())
    {
        // The face bases have determinant 1, while a normal view matrix mirrors z and has
        // determinant -1. Triangles therefore wind the other way round, and back-face culling has
        // to be reversed for these renders.
        device.SetRevertBackfacing(true);
        Transform* transform = GetTransform();
        const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f::zero;
        Matrix4x4f translation;
        translation.SetTranslate(-position);
        // A script may destroy the camera or the target while a face renders.
        auto alive = [&] { return Object::FindLoaded(id) == this && Object::FindLoaded(targetID) == target; };
        for (int face = 0; face < 6 && alive(); ++face)
        {
            // Bit i selects face i: a mask of 5 draws faces 0 and 2, and 63 draws all six.
            if ((faceMask & (1 << face)) == 0)
                continue;
            if (readInto == nullptr)
            {
                // ActivateCurrentTarget binds the target anew during the render and takes the face
                // from this member, so binding it here alone would not be enough.
                m_CurrentTargetFace = face;
                RenderTexture::SetActive(target, 0, face, 0);
            }
            else
                RenderTexture::SetActive(target, 0, -1, 0);
            Matrix4x4f basis;
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column)
                    basis.Get(row, column) = kCubeFaceBasis[face][row][column];
            // The world is first moved so that the camera sits at the origin, then turned into the
            // face's axes. The transform's rotation plays no part, so the faces stay aligned with
            // the world axes.
            SetWorldToCameraMatrix(basis * translation);
            // Each face looks in another direction, so nothing culled for one face can be used for
            // the next.
            CullResults results;
            CullFromScript(results);
            if (!alive())
                break;
            Render(results, kRenderFlagFromScript);
            if (readInto != nullptr && alive() && Object::FindLoaded(readInto->GetInstanceID()) == readInto)
            {
                // The face's rows as the render left them, bottom row first.
                RenderTexture::SetActive(target, 0, -1, 0);
                const int size = target->GetWidth();
                readInto->ReadPixels(face, 0, 0, size, size, 0, 0, device.GetInvertProjectionMatrix(), false);
            }
        }
        // Put back even when a script ended the loop early, since the device would otherwise go on
        // culling the wrong sides.
        device.SetRevertBackfacing(false);
    }
    if (beganFrame)
        device.EndFrame();
    // OnPreCull or a script may have destroyed the camera: then only the device is put back.
    if (Object::FindLoaded(id) == this)
    {
        // -1 means no particular face, the value that ordinary targets are bound with.
        m_CurrentTargetFace = -1;
        ResetWorldToCameraMatrix();
        m_RenderingPath = savedPath;
        m_FieldOfView = savedFieldOfView;
        m_Aspect = savedAspect;
        m_ImplicitAspect = savedImplicitAspect;
        m_TargetTexture.SetInstanceID(savedTarget);
        m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
    }
    saved.Restore(device, manager);
}

void ClearAllIntermediateRenderers()
{
    // Clears the scene's shared list and then the list of every camera, disabled ones included.
    // Culling results that still refer to these lists must not be drawn afterwards.
    GetCullingScene().ClearIntermediateRenderers();
    const List<Camera>& cameras = AllCameras();
    for (const ListNode<Camera>* node = cameras.Begin(); node != cameras.End(); node = node->GetNext())
        node->GetOwner()->GetIntermediateRenderers().Clear();
}

void ResetCameraTargetsOnSurface(const RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    // The cameras are collected first and changed afterwards, so the walk over the list is
    // finished before any camera re-registers.
    std::vector<Camera*> targeting;
    const List<Camera>& cameras = AllCameras();
    for (const ListNode<Camera>* node = cameras.Begin(); node != cameras.End(); node = node->GetNext())
        if (node->GetOwner()->HasTargetBuffer(surface))
            targeting.push_back(node->GetOwner());
    for (Camera* camera : targeting)
        camera->SetTargetTexture(nullptr);
}

void Camera::SetLayerCullDistances(const float distances[32])
{
    // One distance for each of the 32 layers, used from the next culling on. For planar culling, 0
    // stands for the far clip distance.
    std::copy(distances, distances + 32, m_LayerCullDistances);
}

void Camera::Clear()
{
    if (GetGfxDevicePtr() == nullptr)
        return;
    // Binds the target and loads the camera's state without preparing the image filters.
    SetupRender(kRenderFlagSetRenderTarget);
    Material* skybox = m_ClearFlags == kCameraClearSkybox
                           ? dynamic_cast<Material*>(Object::FindLoaded(ChooseSkyboxMaterialInstanceID(GetGameObject())))
                           : nullptr;
    uint32_t flags = 0;
    switch (m_ClearFlags)
    {
    // The skybox covers all colour pixels, so only depth and stencil need clearing. When its
    // material is missing, the background colour is cleared instead, or the old picture would show
    // through.
    case kCameraClearSkybox: flags = skybox != nullptr ? kClearDepth | kClearStencil : kClearAll; break;
    case kCameraClearSolidColor: flags = kClearAll; break;
    case kCameraClearDepth: flags = kClearDepth | kClearStencil; break;
    default: break;
    }
    ClearViewport(flags, GetPixelRect(false), m_BackGroundColor);
    if (skybox != nullptr)
        RenderSkybox(skybox, *this);
}

void Camera::SetupCurrent()
{
    GetCameraManager().SetCurrentCamera(this);
    // Leaves the camera's target bound and its matrices and shader values loaded for draws that
    // the caller issues; nothing is culled, cleared or restored here.
    SetupRender(kRenderFlagFromScript | kRenderFlagSetRenderTarget);
}
