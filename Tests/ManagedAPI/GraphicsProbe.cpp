#include "Runtime/Textures/Texture.h"
#include "Runtime/Shading/Shader.h"
// Internal calls through which the managed tests open the real GL ES 2.0 device on a small
// headless display and close it again; the capability record is put back as it was, so that
// the tests that run without a device see its defaults. With the device comes the temporary
// render-texture pool the player makes at start-up.

#include "Runtime/Core/DisplayServices.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GraphicsDevice/GLES20/RenderSurfaceGLES20.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/BuiltinShaderValues.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/RenderSettings.h"
#include "Runtime/Textures/LightmapSettings.h"
#include "Runtime/Textures/TempRenderTexturePool.h"
#include "Tests/Runtime/GraphicsDevice/HeadlessDisplaySurface.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
std::unique_ptr<HeadlessDisplaySurface> s_Surface;
DeviceCapabilities s_SavedCaps;
// The player makes the temporary render-texture pool at start-up; this host only with a device.
bool s_OwnPool = false;
// Meshes made by AddQuad; they go with the device.
std::vector<int> s_Quads;

MonoString* GraphicsProbe_OpenDevice(int physicalMemoryMB)
{
    std::string error;
    s_SavedCaps = g_DeviceCaps;
    s_Surface = HeadlessDisplaySurface::Create(16, 8, &error);
    if (s_Surface == nullptr)
        return NewScriptingStringFromStdString("no headless display: " + error);
    if (!InitializeGfxDevice(GfxDeviceSetup{s_Surface.get(), physicalMemoryMB}))
    {
        s_Surface.reset();
        return NewScriptingString("the device did not start");
    }
    // The host made its built-in shaders before any device, and textures of earlier tests (the
    // GUI clip texture among them) outlive the device they were uploaded to; as the player loads
    // its shaders and textures after its device starts, they are built and uploaded again here.
    Shader::ReloadAllShaders();
    Texture::ReloadAllTextures(false, true, false);
    s_OwnPool = GetTempRenderTexturePool() == nullptr;
    if (s_OwnPool)
        CreateTempRenderTexturePool();
    return NewScriptingString("");
}

// A further display as a host with a second screen offers it: a drawable of its own (a colour
// texture and a depth-stencil buffer of the main context) and the device's records of them.
struct FurtherDisplay
{
    static constexpr int kWidth = 24;
    static constexpr int kHeight = 12;
    GLuint texture = 0;
    GLuint depth = 0;
    RenderColorSurface* colorRecord = nullptr;
    RenderDepthSurface* depthRecord = nullptr;
};
std::unique_ptr<FurtherDisplay> s_Further;

void DestroyFurtherDisplay()
{
    if (s_Further == nullptr)
        return;
    DestroyExternalSurfaceGLES20(s_Further->colorRecord);
    DestroyExternalSurfaceGLES20(s_Further->depthRecord);
    glDeleteTextures(1, &s_Further->texture);
    glDeleteRenderbuffers(1, &s_Further->depth);
    s_Further.reset();
}

DisplayBufferKind FindFurtherDisplayBuffer(uintptr_t buffer, bool color, RenderSurfaceBase** record)
{
    if (record != nullptr)
        *record = nullptr;
    if (s_Further == nullptr || buffer == 0)
        return DisplayBufferKind::kNone;
    RenderSurfaceBase* own = color ? static_cast<RenderSurfaceBase*>(s_Further->colorRecord)
                                   : static_cast<RenderSurfaceBase*>(s_Further->depthRecord);
    if (reinterpret_cast<uintptr_t>(own) != buffer)
        return DisplayBufferKind::kNone;
    if (record != nullptr)
        *record = own;
    return DisplayBufferKind::kOtherDisplay;
}

// The headless display as the host would offer it to the Display members; its handle.
void* GraphicsProbe_InstallDisplay()
{
    DisplayServices services;
    services.mainDisplay = s_Surface.get();
    services.getSurfaceSize = [](void* handle, int& width, int& height) {
        if (handle != nullptr && handle == s_Further.get())
        {
            width = FurtherDisplay::kWidth;
            height = FurtherDisplay::kHeight;
            return true;
        }
        if (handle == nullptr || handle != s_Surface.get())
            return false;
        width = s_Surface->GetWidth();
        height = s_Surface->GetHeight();
        return true;
    };
    // As the host answers: the device's records of the display's surface (here the back buffer's).
    services.getSurfaceBuffers = [](void* handle, uintptr_t& color, uintptr_t& depth) {
        if (handle != nullptr && handle == s_Further.get())
        {
            color = reinterpret_cast<uintptr_t>(s_Further->colorRecord);
            depth = reinterpret_cast<uintptr_t>(s_Further->depthRecord);
            return true;
        }
        if (handle == nullptr || handle != s_Surface.get() || !IsGfxDevicePresent())
            return false;
        color = reinterpret_cast<uintptr_t>(GetGfxDevice().GetBackBufferColorSurface().object);
        depth = reinterpret_cast<uintptr_t>(GetGfxDevice().GetBackBufferDepthSurface().object);
        return true;
    };
    services.findSurfaceBuffer = &FindFurtherDisplayBuffer;
    SetDisplayServices(services);
    return s_Surface.get();
}

// With the display installed: a further display of 24 x 12 pixels; its handle.
void* GraphicsProbe_InstallFurtherDisplay()
{
    auto* device = static_cast<GfxDeviceGLES20*>(GetGfxDevicePtr());
    if (device == nullptr)
        return nullptr;
    DestroyFurtherDisplay();
    s_Further = std::make_unique<FurtherDisplay>();
    GLint boundTexture = 0;
    GLint boundRenderbuffer = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &boundRenderbuffer);
    glGenTextures(1, &s_Further->texture);
    glBindTexture(GL_TEXTURE_2D, s_Further->texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, FurtherDisplay::kWidth, FurtherDisplay::kHeight, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glGenRenderbuffers(1, &s_Further->depth);
    glBindRenderbuffer(GL_RENDERBUFFER, s_Further->depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, FurtherDisplay::kWidth, FurtherDisplay::kHeight);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(boundRenderbuffer));
    device->InvalidateState();
    s_Further->colorRecord = CreateExternalColorSurfaceGLES20(*device, nullptr, s_Further->texture, 0,
                                                              FurtherDisplay::kWidth, FurtherDisplay::kHeight, true);
    s_Further->depthRecord = CreateExternalDepthSurfaceGLES20(*device, nullptr, 0, s_Further->depth,
                                                              FurtherDisplay::kWidth, FurtherDisplay::kHeight, true);
    return s_Further.get();
}

// One pixel of the further display's drawable as 0xRRGGBBAA; the binding is put back.
unsigned int GraphicsProbe_FurtherDisplayPixel(int x, int y)
{
    if (s_Further == nullptr)
        return 0;
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s_Further->texture, 0);
    uint8_t rgba[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    glDeleteFramebuffers(1, &framebuffer);
    return static_cast<unsigned>(rgba[0]) << 24 | static_cast<unsigned>(rgba[1]) << 16 |
           static_cast<unsigned>(rgba[2]) << 8 | rgba[3];
}

// The further display goes, as a disconnected screen: cameras drawing into it take their
// default target, then its records are freed.
void GraphicsProbe_RemoveFurtherDisplay()
{
    if (s_Further == nullptr)
        return;
    ResetCameraTargetsOnSurface(s_Further->colorRecord);
    ResetCameraTargetsOnSurface(s_Further->depthRecord);
    DestroyFurtherDisplay();
}

unsigned int GraphicsProbe_DisplayFramebuffer()
{
    return s_Surface != nullptr ? s_Surface->GetFramebuffer() : 0;
}

// The device's back-buffer records, which stand for the headless display.
void GraphicsProbe_BackBufferRecords(void** color, void** depth)
{
    *color = *depth = nullptr;
    if (!IsGfxDevicePresent())
        return;
    *color = GetGfxDevice().GetBackBufferColorSurface().object;
    *depth = GetGfxDevice().GetBackBufferDepthSurface().object;
}

// One pixel of the headless display's framebuffer as 0xRRGGBBAA; the binding is put back.
unsigned int GraphicsProbe_DisplayPixel(int x, int y)
{
    if (s_Surface == nullptr)
        return 0;
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, s_Surface->GetFramebuffer());
    uint8_t rgba[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    return static_cast<unsigned>(rgba[0]) << 24 | static_cast<unsigned>(rgba[1]) << 16 |
           static_cast<unsigned>(rgba[2]) << 8 | rgba[3];
}

// A mesh filter showing a 1 x 1 quad in the game object's x-y plane, centred on it (managed
// code has no meshes of its own yet).
void GraphicsProbe_AddQuad(MonoObject* gameObject)
{
    auto* target = ScriptingObjectToNative<Vorta::GameObject>(&gameObject);
    if (target == nullptr)
        return;
    Mesh* quad = CreateObjectFromCode<Mesh>();
    quad->Reset();
    const Vector3f positions[4] = {{-0.5F, -0.5F, 0}, {0.5F, -0.5F, 0}, {0.5F, 0.5F, 0}, {-0.5F, 0.5F, 0}};
    const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    quad->SetVertices(positions, 4);
    quad->SetIndicesFromScript(triangles, 6, 0, kPrimitiveTriangles);
    quad->RecalculateBounds();
    s_Quads.push_back(quad->GetInstanceID());
    if (auto* filter = static_cast<MeshFilter*>(AddComponentByClassName(*target, "MeshFilter", nullptr)))
        filter->SetMesh(quad);
}

void GraphicsProbe_CloseDevice()
{
    for (int id : s_Quads)
        if (Object* quad = Object::FindLoaded(id))
            DestroyObjectNow(quad);
    s_Quads.clear();
    DestroyFurtherDisplay();
    SetDisplayServices(DisplayServices());
    if (s_OwnPool)
        DestroyTempRenderTexturePool();
    s_OwnPool = false;
    DestroyGfxDeviceGLES20();
    s_Surface.reset();
    g_DeviceCaps = s_SavedCaps;
}

// A level's render and lightmap settings in their manager slots, as a loaded level has them,
// until RemoveLevelSettings takes them out again.
void GraphicsProbe_RemoveLevelSettings()
{
    for (int slot : {static_cast<int>(kRenderSettingsSlot), static_cast<int>(kLightmapSettingsSlot)})
        if (Object* settings = ManagerTable::GetManager(slot))
        {
            ManagerTable::SetManager(slot, nullptr);
            DestroyObjectNow(settings);
        }
}

void GraphicsProbe_InstallLevelSettings()
{
    GraphicsProbe_RemoveLevelSettings();
    auto* render = static_cast<RenderSettings*>(
        Object::CreateByClassID(RenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    Object::AssignNewRuntimeInstanceID(render);
    render->Reset();
    ManagerTable::SetManager(kRenderSettingsSlot, render);
    ManagerTable::SetManager(kLightmapSettingsSlot, CreateObjectFromCode<LightmapSettings>());
}

void GraphicsProbe_BuiltinVector(MonoString* name, Vector4f* out)
{
    *out = GetBuiltinVector(ScriptingStringToUTF8(name).c_str());
}

void GraphicsProbe_RunPlayerLoop()
{
    PlayerLoop();
}

void GraphicsProbe_ClearDrawCalls()
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->GetFrameStats().ClearDrawStats();
}

void GraphicsProbe_TemporaryCounts(int* taken, int* free)
{
    const TempRenderTexturePool* pool = GetTempRenderTexturePool();
    *taken = pool != nullptr ? static_cast<int>(pool->GetTakenCount()) : 0;
    *free = pool != nullptr ? static_cast<int>(pool->GetFreeCount()) : 0;
}

void GraphicsProbe_EmptyTemporaryPool()
{
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        pool->DestroyAll();
}

// The vertex- and index-buffer uploads since the draw counters were last cleared.
void GraphicsProbe_BufferUploads(int* vertexUploads, int* indexUploads)
{
    GfxDevice* device = GetGfxDevicePtr();
    *vertexUploads = device != nullptr ? static_cast<int>(device->GetFrameStats().GetDrawStats().vboUploads) : 0;
    *indexUploads = device != nullptr ? static_cast<int>(device->GetFrameStats().GetDrawStats().ibUploads) : 0;
}

int GraphicsProbe_DrawCalls()
{
    GfxDevice* device = GetGfxDevicePtr();
    return device != nullptr ? static_cast<int>(device->GetFrameStats().GetDrawStats().calls) : 0;
}
} // namespace

void RegisterGraphicsProbeInternalCalls()
{
    mono_add_internal_call("VortaEngineTests.GraphicsProbe::OpenDevice", reinterpret_cast<const void*>(&GraphicsProbe_OpenDevice));
    mono_add_internal_call("VortaEngineTests.GraphicsProbe::InstallDisplay", reinterpret_cast<const void*>(&GraphicsProbe_InstallDisplay));
    mono_add_internal_call("VortaEngineTests.GraphicsProbe::InstallFurtherDisplay",
                           reinterpret_cast<const void*>(&GraphicsProbe_InstallFurtherDisplay));
    mono_add_internal_call("VortaEngineTests.GraphicsProbe::FurtherDisplayPixel",
                           reinterpret_cast<const void*>(&GraphicsProbe_FurtherDisplayPixel));
    mono_add_internal_call("VortaEngineTests.GraphicsProbe::RemoveFurtherDisplay",
                           reinterpret_cast<const void*>(&GraphicsProbe_RemoveFurtherDisplay));
    mono_add_internal_call("VortaEngineTests.GraphicsProbe::DisplayFramebuffer",
                           reinterpret_cast<const void*>(&GraphicsProbe_DisplayFramebuffer));
    mono_add_internal_call("VortaEngineTests.GraphicsProbe::AddQuad", reinterpret_cast<const void*>(&GraphicsProbe_AddQuad));
    mono_add_internal_call("VortaEngineTests.GraphicsProbe::BackBufferRecords",
                           reinterpret_cast<const void*>(&GraphicsProbe_BackBufferRecords));
    mono_add_internal_call("VortaEngineTests.GraphicsProbe::DisplayPixel",
                           reinterpret_cast<const void*>(&GraphicsProbe_DisplayPixel));
    mono_add_internal_call("VortaEngineTests.GraphicsProbe::CloseDevice", reinterpret_cast<const void*>(&GraphicsProbe_CloseDevice));
    mono_add_internal_call("VortaEngineTests.GraphicsProbe::InstallLevelSettings",
                           reinterpret_cast<const void*>(&GraphicsProbe_InstallLevelSettings));
    mono_add_internal_call("VortaEngineTests.GraphicsProbe::RemoveLevelSettings",
                           reinterpret_cast<const void*>(&GraphicsProbe_RemoveLevelSettings));
    mono_add_internal_call("VortaEngineTests.GraphicsProbe::BuiltinVector",
                           reinterpret_cast<const void*>(&GraphicsProbe_BuiltinVector));
    mono_add_internal_call("VortaEngineTests.GraphicsProbe::RunPlayerLoop", reinterpret_cast<const void*>(&GraphicsProbe_RunPlayerLoop));
    mono_add_internal_call("VortaEngineTests.GraphicsProbe::ClearDrawCalls",
                           reinterpret_cast<const void*>(&GraphicsProbe_ClearDrawCalls));
    mono_add_internal_call("VortaEngineTests.GraphicsProbe::DrawCalls", reinterpret_cast<const void*>(&GraphicsProbe_DrawCalls));
    mono_add_internal_call("VortaEngineTests.GraphicsProbe::BufferUploads",
                           reinterpret_cast<const void*>(&GraphicsProbe_BufferUploads));
    mono_add_internal_call("VortaEngineTests.GraphicsProbe::TemporaryCounts",
                           reinterpret_cast<const void*>(&GraphicsProbe_TemporaryCounts));
    mono_add_internal_call("VortaEngineTests.GraphicsProbe::EmptyTemporaryPool",
                           reinterpret_cast<const void*>(&GraphicsProbe_EmptyTemporaryPool));
}
