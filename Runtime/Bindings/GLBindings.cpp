/*
 * Gives managed scripts immediate drawing, matrix control and render-state switches.
 * RegisterGLBindings hands the address of each function to the internal-call table under a managed
 * name; a call that needs the device then fetches its pointer afresh and forwards to it, so no
 * device pointer is kept between calls. A script opens a shape with Begin, sends colours, texture
 * coordinates and vertices, and closes it with End. The state held here is the three matrix
 * stacks, which PushMatrix and PopMatrix move in step.
 */
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GfxDeviceDrawing.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/RenderSettings.h"
#include "Runtime/Scene/SkyboxDrawing.h"
#include "Runtime/Scene/ViewportMatrices.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Textures/MatrixStack.h"
#include "Runtime/Bindings/InternalCalls.h"

// VortaEngine.GL: immediate drawing and the matrices of the one graphics device, at once. Without
// a device every member does nothing (getters read false or the identity).

namespace
{
using InternalCalls::Add;

// Saved by PushMatrix, shared by every script and frame.
MatrixStack g_ViewStack;
// The three stacks are pushed and popped together, which keeps their depths equal. A further
// matrix to save would need a stack here and a line in both functions.
MatrixStack g_WorldStack;
MatrixStack g_ProjectionStack;

// Declares the local `device` that the following lines use, so it can appear once per scope and
// must come before them. Void functions leave the argument empty, which turns the exit into a
// plain return.
#define VORTA_GL_DEVICE_OR_RETURN(value)        \
    GfxDevice* device = GetGfxDevicePtr();      \
    if (device == nullptr)                      \
        return value;

void GL_Vertex3(float x, float y, float z)
{
    VORTA_GL_DEVICE_OR_RETURN()
    device->ImmediateVertex(x, y, z);
}

// The vector arrives by address and is read before GL_Vertex3 looks for a device, so the pointer
// must be valid even when there is none.
void GL_INTERNAL_CALL_Vertex(const Vector3f* v)
{
    GL_Vertex3(v->x, v->y, v->z);
}

void GL_INTERNAL_CALL_Color(const ColorRGBAf* c)
{
    VORTA_GL_DEVICE_OR_RETURN()
    device->ImmediateColor(c->r, c->g, c->b, c->a);
}

// Goes through the device's call for all units at once; the MultiTexCoord functions name a single
// unit instead.
void GL_TexCoord3(float x, float y, float z)
{
    VORTA_GL_DEVICE_OR_RETURN()
    device->ImmediateTexCoordAll(x, y, z);
}

// The missing third coordinate becomes 0: (0.5, 0.25) is sent as (0.5, 0.25, 0).
void GL_TexCoord2(float x, float y)
{
    GL_TexCoord3(x, y, 0.0F);
}

void GL_INTERNAL_CALL_TexCoord(const Vector3f* v)
{
    GL_TexCoord3(v->x, v->y, v->z);
}

void GL_MultiTexCoord3(int unit, float x, float y, float z)
{
    VORTA_GL_DEVICE_OR_RETURN()
    device->ImmediateTexCoord(unit, x, y, z);
}

void GL_MultiTexCoord2(int unit, float x, float y)
{
    GL_MultiTexCoord3(unit, x, y, 0.0F);
}

void GL_INTERNAL_CALL_MultiTexCoord(int unit, const Vector3f* v)
{
    GL_MultiTexCoord3(unit, v->x, v->y, v->z);
}

// The mode is translated before the device is looked up, so a bad mode raises even without a
// device.
void GL_Begin(int mode)
{
    int shape = 0;
    // Four modes are accepted, numbered as in OpenGL. Anything else, 2 for example, raises and
    // returns before the device sees a Begin.
    switch (mode)
    {
    case 1: shape = kImmediateLines; break;
    case 4: shape = kImmediateTriangles; break;
    case 5: shape = kImmediateTriangleStrip; break;
    case 7: shape = kImmediateQuads; break;
    default: RaiseVortaException("Invalid mode for GL.Begin"); return;
    }
    VORTA_GL_DEVICE_OR_RETURN()
    device->ImmediateBegin(shape);
}

void GL_End()
{
    VORTA_GL_DEVICE_OR_RETURN()
    device->ImmediateEnd();
}

// Nothing is pushed here: the matrices in use are overwritten.
void GL_LoadOrtho()
{
    VORTA_GL_DEVICE_OR_RETURN()
    LoadFullScreenOrthoMatrix(*device, -1.0F, 100.0F, false);
}

// Takes its rectangle from the camera being rendered. With no current camera the matrices stay as
// they were.
void GL_LoadPixelMatrix()
{
    VORTA_GL_DEVICE_OR_RETURN()
    if (Camera* camera = GetCameraManager().GetCurrentCamera())
        LoadPixelMatrix(*device, camera->GetPixelRect(), true, false);
}

// Turns four edges into origin and size: left 10, right 110, bottom 20, top 70 becomes the
// rectangle (10, 20, 100, 50). A top below the bottom gives a negative height, which is passed on
// as it is.
void GL_LoadPixelMatrixArgs(float left, float right, float bottom, float top)
{
    VORTA_GL_DEVICE_OR_RETURN()
    LoadPixelMatrix(*device, Rectf{left, bottom, right - left, top - bottom}, true, false);
}

void GL_INTERNAL_CALL_Viewport(const Rectf* rect)
{
    VORTA_GL_DEVICE_OR_RETURN()
    SetViewportFromRect(*device, *rect);
}

void GL_INTERNAL_CALL_LoadProjectionMatrix(const Matrix4x4f* matrix)
{
    VORTA_GL_DEVICE_OR_RETURN()
    device->SetProjectionMatrix(matrix->GetPtr());
}

// A default-constructed matrix serves as the identity. It goes to the view matrix; this function
// sends nothing for world or projection.
void GL_LoadIdentity()
{
    VORTA_GL_DEVICE_OR_RETURN()
    device->SetViewMatrix(Matrix4x4f().GetPtr());
}

void GL_INTERNAL_get_modelview(Matrix4x4f* out)
{
    // Written before the device test, so the early return still leaves the script a defined
    // matrix.
    out->SetIdentity();
    VORTA_GL_DEVICE_OR_RETURN()
    device->GetWorldViewMatrix(out->GetPtr());
}

// Writes the view matrix alone, whereas the getter above reads world and view combined.
void GL_INTERNAL_set_modelview(const Matrix4x4f* matrix)
{
    VORTA_GL_DEVICE_OR_RETURN()
    device->SetViewMatrix(matrix->GetPtr());
}

// The matrix becomes the world matrix outright: a second call replaces the first and does not
// multiply with it.
void GL_INTERNAL_CALL_MultMatrix(const Matrix4x4f* matrix)
{
    VORTA_GL_DEVICE_OR_RETURN()
    device->SetWorldMatrix(matrix->GetPtr());
}

// Copies the device's view, world and projection matrices onto their stacks. The device itself is
// not changed.
void GL_PushMatrix()
{
    VORTA_GL_DEVICE_OR_RETURN()
    g_ViewStack.Push(Matrix4x4f(device->GetViewMatrix()));
    g_WorldStack.Push(Matrix4x4f(device->GetWorldMatrix()));
    g_ProjectionStack.Push(Matrix4x4f(device->GetProjectionMatrix()));
}

void GL_PopMatrix()
{
    VORTA_GL_DEVICE_OR_RETURN()
    g_WorldStack.Pop();
    g_ViewStack.Pop();
    g_ProjectionStack.Pop();
    // Each matrix is sent to the device from the top its stack has after the pop.
    device->SetViewMatrix(g_ViewStack.GetTop().GetPtr());
    device->SetWorldMatrix(g_WorldStack.GetTop().GetPtr());
    device->SetProjectionMatrix(g_ProjectionStack.GetTop().GetPtr());
}

// This device takes projections in the OpenGL convention as they are.
Matrix4x4f GL_INTERNAL_CALL_GetGPUProjectionMatrix(const Matrix4x4f* projection, MonoBoolean)
{
    return *projection;
}

MonoBoolean GL_get_wireframe()
{
    VORTA_GL_DEVICE_OR_RETURN(0)
    return device->GetWireframe() ? 1 : 0;
}

// A managed bool crosses as a byte, so any non-zero value counts as true.
void GL_set_wireframe(MonoBoolean value)
{
    VORTA_GL_DEVICE_OR_RETURN()
    device->SetWireframe(value != 0);
}

MonoBoolean GL_get_sRGBWrite()
{
    VORTA_GL_DEVICE_OR_RETURN(0)
    return device->GetSRGBWrite() ? 1 : 0;
}

void GL_set_sRGBWrite(MonoBoolean value)
{
    VORTA_GL_DEVICE_OR_RETURN()
    device->SetSRGBWrite(value != 0);
}

void GL_SetRevertBackfacing(MonoBoolean value)
{
    VORTA_GL_DEVICE_OR_RETURN()
    device->SetRevertBackfacing(value != 0);
}

// Clearing depth clears the stencil to 0 with it.
void GL_INTERNAL_CALL_Internal_Clear(MonoBoolean clearDepth, MonoBoolean clearColor, const ColorRGBAf* color,
                                     float depth)
{
    VORTA_GL_DEVICE_OR_RETURN()
    const uint32_t flags = (clearColor != 0 ? static_cast<uint32_t>(kClearColor) : 0U) |
                           (clearDepth != 0 ? static_cast<uint32_t>(kClearDepth | kClearStencil) : 0U);
    // The colour is read whether or not clearColor is set, so the pointer must be valid for a
    // depth-only clear too.
    const float values[4] = {color->r, color->g, color->b, color->a};
    // Depth alone gives kClearDepth | kClearStencil; with both switches off the flags are 0 and
    // the device is still called.
    device->Clear(flags, values, depth, 0);
}

// The camera's own skybox, else the render settings'; with neither nothing happens. The camera's
// matrices stay loaded.
void GL_ClearWithSkybox(MonoBoolean clearDepth, MonoObject* cameraObject)
{
    VORTA_GL_DEVICE_OR_RETURN()
    Camera* camera = cameraObject != nullptr ? ScriptingObjectToNative<Camera>(&cameraObject) : nullptr;
    if (camera == nullptr)
        return;
    // FindLoaded does not load anything: a skybox material that is not in memory, or an ID that
    // belongs to another type, ends the call below.
    Material* skybox =
        dynamic_cast<Material*>(Object::FindLoaded(ChooseSkyboxMaterialInstanceID(camera->GetGameObject())));
    if (skybox == nullptr)
        return;
    // Every early return lies above this point, so a missing camera or skybox leaves matrices and
    // depth untouched.
    device->SetProjectionMatrix(camera->GetProjectionMatrix().GetPtr());
    device->SetViewMatrix(camera->GetWorldToCameraMatrix().GetPtr());
    SetClippingPlanes(*device);
    if (clearDepth != 0)
    {
        // The colour is a filler for the parameter, since kClearColor is not among the flags.
        const float black[4] = {0.0F, 0.0F, 0.0F, 0.0F};
        device->Clear(kClearDepth | kClearStencil, black, 1.0F, 0);
    }
    // Drawn after the depth clear, so the clear cannot wipe out anything the skybox writes.
    RenderSkybox(skybox, *camera);
}

// The push reads the matrices before the device's state is invalidated, and the pop sends view,
// world and projection to it again afterwards. The stacks end at the depth they started with.
void GL_InvalidateState()
{
    VORTA_GL_DEVICE_OR_RETURN()
    GL_PushMatrix();
    device->InvalidateState();
    GL_PopMatrix();
}

// Native plug-ins' render events: this device has none to send them to.
void GL_IssuePluginEvent(int)
{
}
} // namespace

// The strings are the keys by which managed methods find their function, so they must match the
// managed declarations exactly. The casts erase the signatures: if a parameter list changes on one
// side only, the compiler does not notice.
void RegisterGLBindings()
{
    Add("VortaEngine.GL::Vertex3", reinterpret_cast<const void*>(&GL_Vertex3));
    Add("VortaEngine.GL::INTERNAL_CALL_Vertex", reinterpret_cast<const void*>(&GL_INTERNAL_CALL_Vertex));
    Add("VortaEngine.GL::INTERNAL_CALL_Color", reinterpret_cast<const void*>(&GL_INTERNAL_CALL_Color));
    Add("VortaEngine.GL::INTERNAL_CALL_TexCoord", reinterpret_cast<const void*>(&GL_INTERNAL_CALL_TexCoord));
    Add("VortaEngine.GL::TexCoord2", reinterpret_cast<const void*>(&GL_TexCoord2));
    Add("VortaEngine.GL::TexCoord3", reinterpret_cast<const void*>(&GL_TexCoord3));
    Add("VortaEngine.GL::MultiTexCoord2", reinterpret_cast<const void*>(&GL_MultiTexCoord2));
    Add("VortaEngine.GL::MultiTexCoord3", reinterpret_cast<const void*>(&GL_MultiTexCoord3));
    Add("VortaEngine.GL::INTERNAL_CALL_MultiTexCoord", reinterpret_cast<const void*>(&GL_INTERNAL_CALL_MultiTexCoord));
    Add("VortaEngine.GL::Begin", reinterpret_cast<const void*>(&GL_Begin));
    Add("VortaEngine.GL::End", reinterpret_cast<const void*>(&GL_End));
    Add("VortaEngine.GL::LoadOrtho", reinterpret_cast<const void*>(&GL_LoadOrtho));
    Add("VortaEngine.GL::LoadPixelMatrix", reinterpret_cast<const void*>(&GL_LoadPixelMatrix));
    Add("VortaEngine.GL::LoadPixelMatrixArgs", reinterpret_cast<const void*>(&GL_LoadPixelMatrixArgs));
    Add("VortaEngine.GL::INTERNAL_CALL_Viewport", reinterpret_cast<const void*>(&GL_INTERNAL_CALL_Viewport));
    Add("VortaEngine.GL::INTERNAL_CALL_LoadProjectionMatrix",
        reinterpret_cast<const void*>(&GL_INTERNAL_CALL_LoadProjectionMatrix));
    Add("VortaEngine.GL::LoadIdentity", reinterpret_cast<const void*>(&GL_LoadIdentity));
    Add("VortaEngine.GL::INTERNAL_get_modelview", reinterpret_cast<const void*>(&GL_INTERNAL_get_modelview));
    Add("VortaEngine.GL::INTERNAL_set_modelview", reinterpret_cast<const void*>(&GL_INTERNAL_set_modelview));
    Add("VortaEngine.GL::INTERNAL_CALL_MultMatrix", reinterpret_cast<const void*>(&GL_INTERNAL_CALL_MultMatrix));
    Add("VortaEngine.GL::PushMatrix", reinterpret_cast<const void*>(&GL_PushMatrix));
    Add("VortaEngine.GL::PopMatrix", reinterpret_cast<const void*>(&GL_PopMatrix));
    Add("VortaEngine.GL::INTERNAL_CALL_GetGPUProjectionMatrix",
        reinterpret_cast<const void*>(&GL_INTERNAL_CALL_GetGPUProjectionMatrix));
    Add("VortaEngine.GL::get_wireframe", reinterpret_cast<const void*>(&GL_get_wireframe));
    Add("VortaEngine.GL::set_wireframe", reinterpret_cast<const void*>(&GL_set_wireframe));
    Add("VortaEngine.GL::get_sRGBWrite", reinterpret_cast<const void*>(&GL_get_sRGBWrite));
    Add("VortaEngine.GL::set_sRGBWrite", reinterpret_cast<const void*>(&GL_set_sRGBWrite));
    Add("VortaEngine.GL::SetRevertBackfacing", reinterpret_cast<const void*>(&GL_SetRevertBackfacing));
    Add("VortaEngine.GL::INTERNAL_CALL_Internal_Clear", reinterpret_cast<const void*>(&GL_INTERNAL_CALL_Internal_Clear));
    Add("VortaEngine.GL::ClearWithSkybox", reinterpret_cast<const void*>(&GL_ClearWithSkybox));
    Add("VortaEngine.GL::InvalidateState", reinterpret_cast<const void*>(&GL_InvalidateState));
    Add("VortaEngine.GL::IssuePluginEvent", reinterpret_cast<const void*>(&GL_IssuePluginEvent));
}
