/*
 * Implements the internal calls of the managed Camera class on top of the native Camera. Instance
 * calls turn the managed self into a native camera first and return a neutral value if there is
 * none; static calls ask the camera manager or the scene instead. Plain properties are served by
 * small templates instantiated with a member function pointer, while calls that need conversion,
 * checks or out parameters have a function of their own. RegisterCameraBindings connects all of
 * them to their managed names. No state is kept here: it lives in the camera, the camera manager,
 * the screen manager and the active render target.
 */
#include "Runtime/Core/DisplayServices.h"
#include "Runtime/Core/GameObjectQueries.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/RenderSurface.h"
#include "Runtime/Loading/ScreenManager.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <string>

// VortaEngine.Camera.

namespace
{
using InternalCalls::Add;

// The result can be null, which is why the functions below go through the macro instead of using
// it directly.
Camera* CameraOf(MonoObject* self)
{
    return ScriptingObjectToNativeOrRaise<Camera>(&self);
}

// Declares a local named camera and relies on a parameter named self, so it fits once in a
// function and needs the scope left open; a do-while wrapper would hide the variable from the
// lines after it. Void functions pass an empty argument, which leaves a bare return. The macro
// ends in its own semicolon, so uses carry none.
#define VORTA_CAMERA_OR_RETURN(value) \
    Camera* camera = CameraOf(self);  \
    if (camera == nullptr)            \
        return value;

template <class T, T (Camera::*Getter)() const>
T Get(MonoObject* self)
{
    // The getter is a template argument, not a runtime one, so each property becomes a separate
    // plain function whose address can be registered. T() is 0 for the float and int properties
    // that use it.
    VORTA_CAMERA_OR_RETURN(T())
    return (camera->*Getter)();
}

template <class T, void (Camera::*Setter)(T)>
void Set(MonoObject* self, T value)
{
    // The native setter must take exactly T by value. Properties whose setter takes a struct, such
    // as the background color or the rectangles, cross as pointers and have their own functions.
    VORTA_CAMERA_OR_RETURN()
    (camera->*Setter)(value);
}

template <bool (Camera::*Getter)() const>
MonoBoolean GetFlag(MonoObject* self)
{
    // Separate from Get because a bool has to cross to managed code as a MonoBoolean, here
    // strictly 0 or 1.
    VORTA_CAMERA_OR_RETURN(0)
    return (camera->*Getter)() ? 1 : 0;
}

template <void (Camera::*Setter)(bool)>
void SetFlag(MonoObject* self, MonoBoolean value)
{
    // Any nonzero value counts as true, not only 1.
    VORTA_CAMERA_OR_RETURN()
    (camera->*Setter)(value != 0);
}

// The mask crosses as a signed int with its bits unchanged: a mask with all 32 bits set reads as
// -1 in the script, and writing -1 sets all 32 bits again.
int Camera_get_cullingMask(MonoObject* self)
{
    VORTA_CAMERA_OR_RETURN(0)
    return static_cast<int>(camera->GetCullingMask());
}

void Camera_set_cullingMask(MonoObject* self, int mask)
{
    VORTA_CAMERA_OR_RETURN()
    camera->SetCullingMask(static_cast<uint32_t>(mask));
}

// The out value is filled with a default before the camera is looked up, so the caller never reads
// uninitialized memory when the lookup fails. The other getters with an out parameter follow the
// same order.
void Camera_get_backgroundColor(MonoObject* self, ColorRGBAf* out)
{
    *out = ColorRGBAf{};
    VORTA_CAMERA_OR_RETURN()
    *out = camera->GetBackgroundColor();
}

void Camera_set_backgroundColor(MonoObject* self, const ColorRGBAf* value)
{
    VORTA_CAMERA_OR_RETURN()
    camera->SetBackgroundColor(*value);
}

// The normalized viewport, while pixelRect below gives the rectangle in pixels.
void Camera_get_rect(MonoObject* self, Rectf* out)
{
    *out = Rectf{};
    VORTA_CAMERA_OR_RETURN()
    *out = camera->GetNormalizedViewportRect();
}

void Camera_set_rect(MonoObject* self, const Rectf* value)
{
    VORTA_CAMERA_OR_RETURN()
    camera->SetNormalizedViewportRect(*value);
}

void Camera_get_pixelRect(MonoObject* self, Rectf* out)
{
    *out = Rectf{};
    // The width and height getters below ask for the rectangle with the same argument, so the
    // three properties agree with one another. Change them together.
    VORTA_CAMERA_OR_RETURN()
    *out = camera->GetPixelRect(true);
}

void Camera_set_pixelRect(MonoObject* self, const Rectf* value)
{
    VORTA_CAMERA_OR_RETURN()
    camera->SetPixelRect(*value);
}

float Camera_get_pixelWidth(MonoObject* self)
{
    VORTA_CAMERA_OR_RETURN(0.0F)
    return camera->GetPixelRect(true).width;
}

float Camera_get_pixelHeight(MonoObject* self)
{
    VORTA_CAMERA_OR_RETURN(0.0F)
    return camera->GetPixelRect(true).height;
}

// A managed wrapper is returned rather than the native pointer, since scripts can hold only
// managed objects.
MonoObject* Camera_get_targetTexture(MonoObject* self)
{
    VORTA_CAMERA_OR_RETURN(nullptr)
    return GetManagedWrapperForObject(camera->GetTargetTexture());
}

// Null is a valid value here and is passed on to the camera as no target texture, without an
// error.
void Camera_set_targetTexture(MonoObject* self, MonoObject* texture)
{
    VORTA_CAMERA_OR_RETURN()
    camera->SetTargetTexture(texture != nullptr ? ScriptingObjectToNative<RenderTexture>(&texture) : nullptr);
}

// Static on the managed side, so there is no self and no camera check. The same goes for current,
// allCameras and GetAllCamerasInto.
MonoObject* Camera_get_main()
{
    return GetManagedWrapperForComponent(FindMainCamera());
}

MonoObject* Camera_get_current()
{
    return GetManagedWrapperForObject(GetCameraManager().GetCurrentCamera());
}

// Allocates a new array of exactly the right length on each call. GetAllCamerasInto avoids that by
// filling an array the caller owns.
MonoArray* Camera_get_allCameras()
{
    // A copy of the list, so the length passed to the allocation stays right for the loop that
    // follows.
    const std::vector<Camera*> cameras = GetCameraManager().GetAllCameras();
    MonoArray* array = mono_array_new(mono_domain_get(), ClassIDToScriptingClass(Camera::kClassID), cameras.size());
    for (size_t i = 0; i < cameras.size(); ++i)
        mono_array_setref(array, i, GetManagedWrapperForObject(cameras[i]));
    return array;
}

// Returns the number of cameras, not the number of slots written. With 3 cameras and an array of
// 5, slots 0 to 2 are filled, 3 and 4 become null and the result is 3; with an array of 2, both
// slots are filled and the result is still 3, which tells the caller that the array was too short.
// A null array writes nothing and still gets the count.
int Camera_GetAllCamerasInto(MonoArray* into)
{
    const std::vector<Camera*> cameras = GetCameraManager().GetAllCameras();
    const size_t length = into != nullptr ? mono_array_length(into) : 0;
    // Runs over the array, not over the cameras, so that slots left over from an earlier call are
    // cleared and do not keep old wrappers alive.
    for (size_t i = 0; i < length; ++i)
        mono_array_setref(into, i, i < cameras.size() ? GetManagedWrapperForObject(cameras[i]) : nullptr);
    return static_cast<int>(cameras.size());
}

void Camera_ResetAspect(MonoObject* self)
{
    VORTA_CAMERA_OR_RETURN()
    camera->ResetAspect();
}

// Differs from RenderDontRestore only in the flags: that one adds kRenderFlagDontRestoreState to
// the same call.
void Camera_Render(MonoObject* self)
{
    VORTA_CAMERA_OR_RETURN()
    camera->RenderFromScript(kRenderFlagSetRenderTarget);
}

// The replacement shader's instance ID (0 for null or a destroyed shader) and the tag (empty for null).
int ReplacementShaderID(MonoObject* shader)
{
    // The camera is given an ID rather than a pointer, so null and a shader that no longer exists
    // both end up as the same value, 0.
    Shader* native = shader != nullptr ? ScriptingObjectToNative<Shader>(&shader) : nullptr;
    return native != nullptr ? native->GetInstanceID() : 0;
}

std::string ReplacementTag(MonoString* tag)
{
    std::string text;
    // The conversion is skipped for null, which leaves the text as it was constructed.
    if (tag != nullptr)
        ManagedStringArgToUTF8(&tag, text);
    return text;
}

// Applies the shader to this one render. SetReplacementShader hands the same pair to the camera
// without rendering, and ResetReplacementShader takes it away again.
void Camera_RenderWithShader(MonoObject* self, MonoObject* shader, MonoString* tag)
{
    VORTA_CAMERA_OR_RETURN()
    camera->RenderWithShader(kRenderFlagSetRenderTarget, ReplacementShaderID(shader), ReplacementTag(tag));
}

void Camera_SetReplacementShader(MonoObject* self, MonoObject* shader, MonoString* tag)
{
    VORTA_CAMERA_OR_RETURN()
    camera->SetReplacementShader(ReplacementShaderID(shader), ReplacementTag(tag));
}

void Camera_INTERNAL_CALL_ResetReplacementShader(MonoObject* self)
{
    VORTA_CAMERA_OR_RETURN()
    camera->ResetReplacementShader();
}

// The source is looked up without raising, so a missing one is reported through the log and leaves
// this camera unchanged. The test must come before the call, because CopyFrom takes a reference.
void Camera_CopyFrom(MonoObject* self, MonoObject* other)
{
    VORTA_CAMERA_OR_RETURN()
    Camera* source = other != nullptr ? ScriptingObjectToNative<Camera>(&other) : nullptr;
    if (source == nullptr)
    {
        VORTA_ERROR("Camera to copy from must not be null");
        return;
    }
    camera->CopyFrom(*source);
}

// One of two calls for the two kinds of cube target: this one draws into a render texture, the
// next into a Cubemap asset. They stay apart because each converts the managed object to a
// different native type.
MonoBoolean Camera_Internal_RenderToCubemapRT(MonoObject* self, MonoObject* texture, int faceMask)
{
    VORTA_CAMERA_OR_RETURN(0)
    RenderTexture* cube = texture != nullptr ? ScriptingObjectToNative<RenderTexture>(&texture) : nullptr;
    // Catches both a null argument and a wrapper that yields no native texture. The result of 0
    // tells the script that nothing was drawn.
    if (cube == nullptr)
    {
        VORTA_ERROR("Cubemap must not be null");
        return 0;
    }
    return camera->RenderToCubemap(cube, faceMask) ? 1 : 0;
}

// Has the same checks and the same error text as the render texture call, with Cubemap as the
// expected type.
MonoBoolean Camera_Internal_RenderToCubemapTexture(MonoObject* self, MonoObject* texture, int faceMask)
{
    VORTA_CAMERA_OR_RETURN(0)
    Cubemap* cubemap = texture != nullptr ? ScriptingObjectToNative<Cubemap>(&texture) : nullptr;
    if (cubemap == nullptr)
    {
        VORTA_ERROR("Cubemap must not be null");
        return 0;
    }
    return camera->RenderToCubemapTexture(cubemap, faceMask) ? 1 : 0;
}

// VortaEngine.RenderBuffer as the script holds it.
struct ScriptRenderBuffer
{
    // An ID of 0 stands for the screen. The layout must match the managed struct, because the
    // array version reads whole elements as this type; in a 64-bit build the pointer sits at
    // offset 8, after 4 bytes of padding.
    int32_t renderTextureInstanceID;
    void* bufferPointer;
};

// The surface a buffer names: of a render texture, or of the screen. The pointer the script
// holds is only compared, never followed: with the texture's own surfaces (a stale one takes the
// texture's current surface of the kind asked for), or, for the screen, with the device's
// back-buffer records and the host's display records. Null is the back buffer; another display's
// record is drawn into; anything else is refused with an error (false).
bool ToTargetBuffer(const Camera& camera, const ScriptRenderBuffer& buffer, bool color, Camera::TargetBuffer& target)
{
    // Starts from an empty target, so the paths that return true without setting anything mean the
    // back buffer, whatever the caller's variable held before.
    target = Camera::TargetBuffer();
    if (buffer.renderTextureInstanceID == 0)
    {
        const uintptr_t pointer = reinterpret_cast<uintptr_t>(buffer.bufferPointer);
        if (pointer == 0)
            return true;
        // Without a device the comparison is skipped and the display records below decide alone.
        if (GfxDevice* device = GetGfxDevicePtr())
        {
            // Color and depth are compared separately, so a depth pointer given as a color buffer
            // does not match here.
            const RenderSurfaceHandle back = color ? device->GetBackBufferColorSurface() : device->GetBackBufferDepthSurface();
            if (pointer == reinterpret_cast<uintptr_t>(back.object))
                return true;
        }
        // The host may leave this service unset. The kind is then kNone, and a pointer that was
        // not recognized above ends in the error.
        const DisplayServices& services = GetDisplayServices();
        RenderSurfaceBase* record = nullptr;
        const DisplayBufferKind kind = services.findSurfaceBuffer != nullptr
                                           ? services.findSurfaceBuffer(pointer, color, &record)
                                           : DisplayBufferKind::kNone;
        // The main display's record means the same as the back buffer, so the target stays empty.
        if (kind == DisplayBufferKind::kMainDisplay)
            return true;
        // The kind alone is not enough: without a record there is nothing to draw into, and the
        // call falls through to the refusal. The surface is built from the record the host
        // returned, not from the script's pointer.
        if (kind == DisplayBufferKind::kOtherDisplay && record != nullptr)
        {
            target.surface = RenderSurfaceHandle(record);
            return true;
        }
        VORTA_ERROR_OBJECT(camera.GetInstanceID(),
                           color ? "Camera.SetTargetBuffers: the color buffer is neither a RenderTexture's nor a display's."
                                 : "Camera.SetTargetBuffers: the depth buffer is neither a RenderTexture's nor a display's.");
        return false;
    }
    // The ID is resolved again on each call, so a texture destroyed since the script read the
    // buffer is noticed. In that case, or when the ID names some other kind of object, the
    // function still succeeds and leaves the same empty target as for the screen.
    target.texture = ObjectCast<RenderTexture>(Object::FindLoaded(buffer.renderTextureInstanceID));
    if (target.texture == nullptr)
        return true;
    // Compares against the surfaces the texture has now. On a match the texture's own handle is
    // taken, which keeps the script's pointer out of the result.
    for (RenderSurfaceHandle surface : {target.texture->GetColorSurface(), target.texture->GetResolveSurface(),
                                        target.texture->GetDepthSurface()})
        if (surface.IsValid() && surface.object == buffer.bufferPointer)
            target.surface = surface;
    // Reached with no match when, for example, the texture was recreated after the script read its
    // buffer: the old pointer equals none of the current surfaces, and the color or depth surface
    // is chosen by what was asked for.
    if (!target.surface.IsValid())
        target.surface = color ? target.texture->GetColorSurface() : target.texture->GetDepthSurface();
    return true;
}

// The version for one color buffer and one depth buffer; it ends in the same SetTargetBuffers call
// as the array version, with a count of 1.
void Camera_SetTargetBuffersImpl(MonoObject* self, const ScriptRenderBuffer* color, const ScriptRenderBuffer* depth)
{
    VORTA_CAMERA_OR_RETURN()
    Camera::TargetBuffer colors[1];
    Camera::TargetBuffer depthTarget;
    // Both buffers are resolved before the camera is touched, so a refused one leaves the previous
    // targets in place. A refused color buffer also stops the depth buffer from being looked at.
    if (!ToTargetBuffer(*camera, *color, true, colors[0]) || !ToTargetBuffer(*camera, *depth, false, depthTarget))
        return;
    camera->SetTargetBuffers(1, colors, depthTarget);
}

void Camera_SetTargetBuffersMRTImpl(MonoObject* self, MonoArray* colors, const ScriptRenderBuffer* depth)
{
    VORTA_CAMERA_OR_RETURN()
    const int count = colors != nullptr ? static_cast<int>(mono_array_length(colors)) : 0;
    // Must come before the loop, since the count is what keeps the writes inside the array of 4
    // below. A null array counts as 0 and gets the same error as an empty one.
    if (count < 1 || count > 4)
    {
        VORTA_ERROR("Invalid color buffer count for SetTargetBuffers");
        return;
    }
    Camera::TargetBuffer targets[4];
    // Elements are read by value as ScriptRenderBuffer. The first refused buffer ends the call
    // with nothing set, even if the earlier ones were accepted.
    for (int i = 0; i < count; ++i)
        if (!ToTargetBuffer(*camera, mono_array_get(colors, ScriptRenderBuffer, i), true, targets[i]))
            return;
    Camera::TargetBuffer depthTarget;
    if (!ToTargetBuffer(*camera, *depth, false, depthTarget))
        return;
    // Only the first count entries of the array are meant; the others stay empty.
    camera->SetTargetBuffers(count, targets, depthTarget);
}

// Crosses as a signed int with unchanged bits, like the culling mask.
int Camera_get_eventMask(MonoObject* self)
{
    VORTA_CAMERA_OR_RETURN(0)
    return static_cast<int>(camera->GetEventMask());
}

void Camera_set_eventMask(MonoObject* self, int mask)
{
    VORTA_CAMERA_OR_RETURN()
    camera->SetEventMask(static_cast<uint32_t>(mask));
}

void Camera_get_cameraToWorldMatrix(MonoObject* self, Matrix4x4f* out)
{
    // Identity rather than zeros is the fallback for matrices, so a script that goes on after a
    // failed lookup still multiplies by something harmless.
    out->SetIdentity();
    VORTA_CAMERA_OR_RETURN()
    *out = camera->GetCameraToWorldMatrix();
}

void Camera_get_worldToCameraMatrix(MonoObject* self, Matrix4x4f* out)
{
    out->SetIdentity();
    VORTA_CAMERA_OR_RETURN()
    *out = camera->GetWorldToCameraMatrix();
}

// Hands an explicit matrix to the camera; ResetWorldToCameraMatrix is the counterpart that
// withdraws it. The projection matrix has the same pair below.
void Camera_set_worldToCameraMatrix(MonoObject* self, const Matrix4x4f* matrix)
{
    VORTA_CAMERA_OR_RETURN()
    camera->SetWorldToCameraMatrix(*matrix);
}

void Camera_ResetWorldToCameraMatrix(MonoObject* self)
{
    VORTA_CAMERA_OR_RETURN()
    camera->ResetWorldToCameraMatrix();
}

void Camera_get_projectionMatrix(MonoObject* self, Matrix4x4f* out)
{
    out->SetIdentity();
    VORTA_CAMERA_OR_RETURN()
    *out = camera->GetProjectionMatrix();
}

void Camera_set_projectionMatrix(MonoObject* self, const Matrix4x4f* matrix)
{
    VORTA_CAMERA_OR_RETURN()
    camera->SetProjectionMatrix(*matrix);
}

void Camera_ResetProjectionMatrix(MonoObject* self)
{
    VORTA_CAMERA_OR_RETURN()
    camera->ResetProjectionMatrix();
}

// Falls back to the zero vector when there is no camera, by the same order as the other out
// parameters.
void Camera_get_velocity(MonoObject* self, Vector3f* out)
{
    *out = Vector3f::zero;
    VORTA_CAMERA_OR_RETURN()
    *out = camera->GetVelocity();
}

// The script's Ray has the same layout: origin, then direction.
template <Ray (Camera::*Convert)(const Vector3f&)>
Ray PointToRay(MonoObject* self, const Vector3f* point)
{
    // The ray is returned by value, so the fallback is a default constructed Ray instead of a
    // preset out parameter.
    VORTA_CAMERA_OR_RETURN(Ray())
    return (camera->*Convert)(*point);
}

void Camera_DoClear(MonoObject* self)
{
    VORTA_CAMERA_OR_RETURN()
    camera->Clear();
}

// The extra flag asks the render not to put the earlier state back, so code that runs after this
// call must not count on the state it had before.
void Camera_RenderDontRestore(MonoObject* self)
{
    VORTA_CAMERA_OR_RETURN()
    camera->RenderFromScript(kRenderFlagSetRenderTarget | kRenderFlagDontRestoreState);
}

// Null leaves no camera current and the screen's back buffer the target.
void Camera_SetupCurrent(MonoObject* cameraObject)
{
    // Looked up without raising, because null is an accepted argument here and not a mistake.
    Camera* camera = cameraObject != nullptr ? ScriptingObjectToNative<Camera>(&cameraObject) : nullptr;
    if (camera == nullptr)
    {
        GetCameraManager().SetCurrentCamera(nullptr);
        // The current camera and the active render target are separate states, so both have to be
        // reset; clearing only the camera would leave drawing aimed at the last camera's texture.
        RenderTexture::SetActive(nullptr, 0, -1, 0);
        return;
    }
    camera->SetupCurrent();
}

// One distance for each of the 32 layers, with the layer number as the index. The array is a copy,
// so changing an element in the script has no effect until the whole array is assigned back.
MonoArray* Camera_get_layerCullDistances(MonoObject* self)
{
    VORTA_CAMERA_OR_RETURN(nullptr)
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_single_class(), 32);
    const float* distances = camera->GetLayerCullDistances();
    for (int i = 0; i < 32; ++i)
        mono_array_set(array, float, i, distances[i]);
    return array;
}

// Null and a wrong length raise different exceptions, and each raise is followed by a return so
// that the lines below see only a valid array.
void Camera_set_layerCullDistances(MonoObject* self, MonoArray* distances)
{
    VORTA_CAMERA_OR_RETURN()
    if (distances == nullptr)
    {
        RaiseNullReferenceException("(null)");
        return;
    }
    // The length has to be exactly 32 because the camera receives a bare pointer without a count:
    // a shorter array would be read past its end.
    if (mono_array_length(distances) != 32)
    {
        RaiseVortaException(" Array needs to contain exactly 32 floats for layerCullDistances.");
        return;
    }
    // Managed float arrays are contiguous, so the address of the first element serves as a native
    // array for the length of the call.
    camera->SetLayerCullDistances(reinterpret_cast<const float*>(mono_array_addr_with_size(distances, sizeof(float), 0)));
}

// Has its own function because a missing camera gives -1 here, where the Get template would give
// 0. The setter has no such need and uses Set.
int Camera_get_renderingPath(MonoObject* self)
{
    VORTA_CAMERA_OR_RETURN(-1)
    return camera->GetRenderingPath();
}

int Camera_get_actualRenderingPath(MonoObject* self)
{
    VORTA_CAMERA_OR_RETURN(-1)
    return camera->GetActualRenderingPath();
}

// Every game object passes.
MonoBoolean Camera_IsFiltered(MonoObject* self, MonoObject*)
{
    // The lookup is kept although the argument is ignored, so a call on a missing camera still
    // answers 0.
    VORTA_CAMERA_OR_RETURN(0)
    return 1;
}

// The size of the whole screen, not of this camera: self is only checked for existence. A camera
// covering the left half of a screen 1920 wide gets 1920 here, while pixelWidth follows its own
// rectangle.
float Camera_GetScreenWidth(MonoObject* self)
{
    VORTA_CAMERA_OR_RETURN(0.0F)
    ScreenManager* screen = GetScreenManagerPtr();
    // No screen manager gives 0, so a script that divides by the result has to allow for that.
    return screen != nullptr ? static_cast<float>(screen->GetWidth()) : 0.0F;
}

float Camera_GetScreenHeight(MonoObject* self)
{
    VORTA_CAMERA_OR_RETURN(0.0F)
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? static_cast<float>(screen->GetHeight()) : 0.0F;
}

template <Vector3f (Camera::*Convert)(const Vector3f&)>
Vector3f ConvertPoint(MonoObject* self, const Vector3f* point)
{
    // Needed next to ConvertPointConst because pointers to const and non-const members are
    // different types, and one template parameter cannot take both.
    VORTA_CAMERA_OR_RETURN(Vector3f::zero)
    return (camera->*Convert)(*point);
}

template <Vector3f (Camera::*Convert)(const Vector3f&) const>
Vector3f ConvertPointConst(MonoObject* self, const Vector3f* point)
{
    // The same as above for the two conversions between screen and viewport, which are const
    // members of Camera.
    VORTA_CAMERA_OR_RETURN(Vector3f::zero)
    return (camera->*Convert)(*point);
}
} // namespace

void RegisterCameraBindings()
{
    // The string is the whole link to the managed side: it must match the managed method's class
    // and name exactly, and the cast hides the C++ signature from the compiler. Changing a
    // parameter in a function above therefore calls for the same change in the managed
    // declaration.
    Add("VortaEngine.Camera::get_fieldOfView", reinterpret_cast<const void*>(&Get<float, &Camera::GetFieldOfView>));
    Add("VortaEngine.Camera::set_fieldOfView", reinterpret_cast<const void*>(&Set<float, &Camera::SetFieldOfView>));
    Add("VortaEngine.Camera::get_nearClipPlane", reinterpret_cast<const void*>(&Get<float, &Camera::GetNear>));
    Add("VortaEngine.Camera::set_nearClipPlane", reinterpret_cast<const void*>(&Set<float, &Camera::SetNear>));
    Add("VortaEngine.Camera::get_farClipPlane", reinterpret_cast<const void*>(&Get<float, &Camera::GetFar>));
    Add("VortaEngine.Camera::set_farClipPlane", reinterpret_cast<const void*>(&Set<float, &Camera::SetFar>));
    Add("VortaEngine.Camera::get_orthographicSize",
        reinterpret_cast<const void*>(&Get<float, &Camera::GetOrthographicSize>));
    Add("VortaEngine.Camera::set_orthographicSize",
        reinterpret_cast<const void*>(&Set<float, &Camera::SetOrthographicSize>));
    Add("VortaEngine.Camera::get_orthographic", reinterpret_cast<const void*>(&GetFlag<&Camera::GetOrthographic>));
    Add("VortaEngine.Camera::set_orthographic", reinterpret_cast<const void*>(&SetFlag<&Camera::SetOrthographic>));
    Add("VortaEngine.Camera::get_depth", reinterpret_cast<const void*>(&Get<float, &Camera::GetDepth>));
    Add("VortaEngine.Camera::set_depth", reinterpret_cast<const void*>(&Set<float, &Camera::SetDepth>));
    Add("VortaEngine.Camera::get_aspect", reinterpret_cast<const void*>(&Get<float, &Camera::GetAspect>));
    Add("VortaEngine.Camera::set_aspect", reinterpret_cast<const void*>(&Set<float, &Camera::SetAspect>));
    Add("VortaEngine.Camera::get_cullingMask", reinterpret_cast<const void*>(&Camera_get_cullingMask));
    Add("VortaEngine.Camera::set_cullingMask", reinterpret_cast<const void*>(&Camera_set_cullingMask));
    // Registered with int as T, so the value crosses as a plain number; the depth texture mode and
    // the sort mode further down do the same.
    Add("VortaEngine.Camera::get_clearFlags", reinterpret_cast<const void*>(&Get<int, &Camera::GetClearFlags>));
    Add("VortaEngine.Camera::set_clearFlags", reinterpret_cast<const void*>(&Set<int, &Camera::SetClearFlags>));
    Add("VortaEngine.Camera::INTERNAL_get_backgroundColor", reinterpret_cast<const void*>(&Camera_get_backgroundColor));
    Add("VortaEngine.Camera::INTERNAL_set_backgroundColor", reinterpret_cast<const void*>(&Camera_set_backgroundColor));
    Add("VortaEngine.Camera::INTERNAL_get_rect", reinterpret_cast<const void*>(&Camera_get_rect));
    Add("VortaEngine.Camera::INTERNAL_set_rect", reinterpret_cast<const void*>(&Camera_set_rect));
    Add("VortaEngine.Camera::INTERNAL_get_pixelRect", reinterpret_cast<const void*>(&Camera_get_pixelRect));
    Add("VortaEngine.Camera::INTERNAL_set_pixelRect", reinterpret_cast<const void*>(&Camera_set_pixelRect));
    Add("VortaEngine.Camera::get_pixelWidth", reinterpret_cast<const void*>(&Camera_get_pixelWidth));
    Add("VortaEngine.Camera::get_pixelHeight", reinterpret_cast<const void*>(&Camera_get_pixelHeight));
    Add("VortaEngine.Camera::get_targetTexture", reinterpret_cast<const void*>(&Camera_get_targetTexture));
    Add("VortaEngine.Camera::set_targetTexture", reinterpret_cast<const void*>(&Camera_set_targetTexture));
    Add("VortaEngine.Camera::get_main", reinterpret_cast<const void*>(&Camera_get_main));
    Add("VortaEngine.Camera::get_current", reinterpret_cast<const void*>(&Camera_get_current));
    Add("VortaEngine.Camera::get_allCameras", reinterpret_cast<const void*>(&Camera_get_allCameras));
    Add("VortaEngine.Camera::GetAllCamerasInto", reinterpret_cast<const void*>(&Camera_GetAllCamerasInto));
    // The INTERNAL_CALL_ prefix belongs to the managed name alone; the function here may be named
    // without it, since only the string is looked up.
    Add("VortaEngine.Camera::INTERNAL_CALL_ResetAspect", reinterpret_cast<const void*>(&Camera_ResetAspect));
    Add("VortaEngine.Camera::Render", reinterpret_cast<const void*>(&Camera_Render));
    Add("VortaEngine.Camera::RenderWithShader", reinterpret_cast<const void*>(&Camera_RenderWithShader));
    Add("VortaEngine.Camera::SetReplacementShader", reinterpret_cast<const void*>(&Camera_SetReplacementShader));
    Add("VortaEngine.Camera::INTERNAL_CALL_ResetReplacementShader",
        reinterpret_cast<const void*>(&Camera_INTERNAL_CALL_ResetReplacementShader));
    // What the camera will really use, not the stored wish.
    Add("VortaEngine.Camera::get_hdr", reinterpret_cast<const void*>(&GetFlag<&Camera::IsHDRUsable>));
    // Stores the wish, so a script that sets true can read back false from the getter above.
    Add("VortaEngine.Camera::set_hdr", reinterpret_cast<const void*>(&SetFlag<&Camera::SetHDR>));
    Add("VortaEngine.Camera::CopyFrom", reinterpret_cast<const void*>(&Camera_CopyFrom));
    Add("VortaEngine.Camera::get_depthTextureMode",
        reinterpret_cast<const void*>(&Get<int, &Camera::GetDepthTextureMode>));
    Add("VortaEngine.Camera::set_depthTextureMode",
        reinterpret_cast<const void*>(&Set<int, &Camera::SetDepthTextureMode>));
    // The managed property and the native member have different names; both accessors lead to the
    // camera's sort mode.
    Add("VortaEngine.Camera::get_transparencySortMode", reinterpret_cast<const void*>(&Get<int, &Camera::GetSortMode>));
    Add("VortaEngine.Camera::set_transparencySortMode", reinterpret_cast<const void*>(&Set<int, &Camera::SetSortMode>));
    Add("VortaEngine.Camera::get_clearStencilAfterLightingPass",
        reinterpret_cast<const void*>(&GetFlag<&Camera::GetClearStencilAfterLightingPass>));
    Add("VortaEngine.Camera::set_clearStencilAfterLightingPass",
        reinterpret_cast<const void*>(&SetFlag<&Camera::SetClearStencilAfterLightingPass>));
    Add("VortaEngine.Camera::Internal_RenderToCubemapRT",
        reinterpret_cast<const void*>(&Camera_Internal_RenderToCubemapRT));
    Add("VortaEngine.Camera::Internal_RenderToCubemapTexture",
        reinterpret_cast<const void*>(&Camera_Internal_RenderToCubemapTexture));
    Add("VortaEngine.Camera::SetTargetBuffersImpl", reinterpret_cast<const void*>(&Camera_SetTargetBuffersImpl));
    Add("VortaEngine.Camera::SetTargetBuffersMRTImpl", reinterpret_cast<const void*>(&Camera_SetTargetBuffersMRTImpl));
    // The four conversions to or from world space use ConvertPoint; the two that follow them need
    // the const version.
    Add("VortaEngine.Camera::INTERNAL_CALL_WorldToScreenPoint",
        reinterpret_cast<const void*>(&ConvertPoint<&Camera::WorldToScreenPoint>));
    Add("VortaEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint",
        reinterpret_cast<const void*>(&ConvertPoint<&Camera::ScreenToWorldPoint>));
    Add("VortaEngine.Camera::INTERNAL_CALL_WorldToViewportPoint",
        reinterpret_cast<const void*>(&ConvertPoint<&Camera::WorldToViewportPoint>));
    Add("VortaEngine.Camera::INTERNAL_CALL_ViewportToWorldPoint",
        reinterpret_cast<const void*>(&ConvertPoint<&Camera::ViewportToWorldPoint>));
    Add("VortaEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint",
        reinterpret_cast<const void*>(&ConvertPointConst<&Camera::ScreenToViewportPoint>));
    Add("VortaEngine.Camera::INTERNAL_CALL_ViewportToScreenPoint",
        reinterpret_cast<const void*>(&ConvertPointConst<&Camera::ViewportToScreenPoint>));
    Add("VortaEngine.Camera::get_eventMask", reinterpret_cast<const void*>(&Camera_get_eventMask));
    Add("VortaEngine.Camera::set_eventMask", reinterpret_cast<const void*>(&Camera_set_eventMask));
    Add("VortaEngine.Camera::get_renderingPath", reinterpret_cast<const void*>(&Camera_get_renderingPath));
    // Pairs the general setter with the special getter above, whose fallback is -1.
    Add("VortaEngine.Camera::set_renderingPath", reinterpret_cast<const void*>(&Set<int, &Camera::SetRenderingPath>));
    Add("VortaEngine.Camera::get_actualRenderingPath", reinterpret_cast<const void*>(&Camera_get_actualRenderingPath));
    Add("VortaEngine.Camera::INTERNAL_get_cameraToWorldMatrix",
        reinterpret_cast<const void*>(&Camera_get_cameraToWorldMatrix));
    Add("VortaEngine.Camera::INTERNAL_get_worldToCameraMatrix",
        reinterpret_cast<const void*>(&Camera_get_worldToCameraMatrix));
    Add("VortaEngine.Camera::INTERNAL_set_worldToCameraMatrix",
        reinterpret_cast<const void*>(&Camera_set_worldToCameraMatrix));
    Add("VortaEngine.Camera::INTERNAL_CALL_ResetWorldToCameraMatrix",
        reinterpret_cast<const void*>(&Camera_ResetWorldToCameraMatrix));
    Add("VortaEngine.Camera::INTERNAL_get_projectionMatrix", reinterpret_cast<const void*>(&Camera_get_projectionMatrix));
    Add("VortaEngine.Camera::INTERNAL_set_projectionMatrix", reinterpret_cast<const void*>(&Camera_set_projectionMatrix));
    Add("VortaEngine.Camera::INTERNAL_CALL_ResetProjectionMatrix",
        reinterpret_cast<const void*>(&Camera_ResetProjectionMatrix));
    Add("VortaEngine.Camera::INTERNAL_get_velocity", reinterpret_cast<const void*>(&Camera_get_velocity));
    // Both ray calls share one template and differ only in the space in which the point is given.
    Add("VortaEngine.Camera::INTERNAL_CALL_ViewportPointToRay",
        reinterpret_cast<const void*>(&PointToRay<&Camera::ViewportPointToRay>));
    Add("VortaEngine.Camera::INTERNAL_CALL_ScreenPointToRay",
        reinterpret_cast<const void*>(&PointToRay<&Camera::ScreenPointToRay>));
    Add("VortaEngine.Camera::GetScreenWidth", reinterpret_cast<const void*>(&Camera_GetScreenWidth));
    Add("VortaEngine.Camera::GetScreenHeight", reinterpret_cast<const void*>(&Camera_GetScreenHeight));
    Add("VortaEngine.Camera::DoClear", reinterpret_cast<const void*>(&Camera_DoClear));
    Add("VortaEngine.Camera::get_useOcclusionCulling",
        reinterpret_cast<const void*>(&GetFlag<&Camera::GetUseOcclusionCulling>));
    Add("VortaEngine.Camera::set_useOcclusionCulling",
        reinterpret_cast<const void*>(&SetFlag<&Camera::SetUseOcclusionCulling>));
    Add("VortaEngine.Camera::RenderDontRestore", reinterpret_cast<const void*>(&Camera_RenderDontRestore));
    Add("VortaEngine.Camera::SetupCurrent", reinterpret_cast<const void*>(&Camera_SetupCurrent));
    Add("VortaEngine.Camera::get_layerCullDistances", reinterpret_cast<const void*>(&Camera_get_layerCullDistances));
    Add("VortaEngine.Camera::set_layerCullDistances", reinterpret_cast<const void*>(&Camera_set_layerCullDistances));
    Add("VortaEngine.Camera::get_layerCullSpherical",
        reinterpret_cast<const void*>(&GetFlag<&Camera::GetLayerCullSpherical>));
    Add("VortaEngine.Camera::set_layerCullSpherical",
        reinterpret_cast<const void*>(&SetFlag<&Camera::SetLayerCullSpherical>));
    Add("VortaEngine.Camera::IsFiltered", reinterpret_cast<const void*>(&Camera_IsFiltered));
}
