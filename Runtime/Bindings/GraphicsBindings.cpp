/*
 * Carries script drawing requests to the renderer, the image filters and the graphics device.
 * Script objects are first converted to native pointers; depending on the call, a null result is
 * passed on, logged or raised as an exception. Queued meshes share one helper, immediate meshes
 * first need an applied pass, and render target changes resolve every named buffer before the
 * device is touched. Many calls return quietly when there is no graphics device.
 */
#include "Runtime/Bindings/ComputeBufferHandle.h"
#include "Runtime/Bindings/MaterialPropertyBlockHandle.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/ProceduralDraws.h"
#include "Runtime/GraphicsDevice/RenderSurface.h"
#include "Runtime/GraphicsDevice/VertexChannels.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/DrawMeshNow.h"
#include "Runtime/Scene/GUITexture.h"
#include "Runtime/Scene/ImageFilters.h"
#include "Runtime/Scene/IntermediateRenderer.h"
#include "Runtime/Scene/Light.h"
#include "Runtime/Scene/RenderSettings.h"
#include "Runtime/Shading/Glyphon/ChannelBindings.h"
#include "Runtime/Shading/Glyphon/Program.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <cstdint>
#include <vector>

// VortaEngine.Graphics: meshes queued for this frame's cameras or drawn at once with the pass
// applied last, textures drawn into screen rectangles, blits through materials and the choice of
// render target.

namespace
{
using InternalCalls::Add;

// The script's argument records, laid out as in C#.
struct DrawMeshTRArguments
{
    // Field order is part of the contract with the script: rotation comes before position here,
    // although SetTR takes them the other way round.
    int32_t layer;
    int32_t submeshIndex;
    Quaternionf rotation;
    Vector3f position;
    int32_t castShadows;
    int32_t receiveShadows;
};

// Same flags as the record above, with a full matrix in place of rotation and position, so scale
// and skew can be expressed too.
struct DrawMeshMatrixArguments
{
    int32_t layer;
    int32_t submeshIndex;
    Matrix4x4f matrix;
    int32_t castShadows;
    int32_t receiveShadows;
};

struct DrawTextureArguments
{
    Rectf screenRect;
    // A managed reference inside the record, as is material below; both must stay pointer-sized
    // and in this order to match the script's layout.
    MonoObject* texture;
    Rectf sourceRect;
    int32_t leftBorder;
    int32_t rightBorder;
    int32_t topBorder;
    int32_t bottomBorder;
    ColorRGBA32 color;
    MonoObject* material;
};

struct GraphicsRenderBuffer
{
    // 0 means the screen; any other value is looked up among the loaded objects.
    int32_t renderTextureInstanceID;
    void* bufferPointer;
};

// Shared end of both queued draws. The managed references are taken by value, so the conversions
// below can be given the address of this function's own copies.
void QueueMesh(const Matrix4x4f& matrix, int layer, int submeshIndex, int castShadows, int receiveShadows,
               MonoObject* properties, MonoObject* material, MonoObject* mesh, MonoObject* camera)
{
    // Neither conversion raises, so a null camera or mesh goes on to DrawMeshIntermediate as a
    // null pointer.
    Camera* target = ScriptingObjectToNative<Camera>(&camera);
    Mesh* native = ScriptingObjectToNative<Mesh>(&mesh);
    // The material travels as an instance ID, not as a pointer, with 0 standing for no material.
    const int materialID = material != nullptr ? GetManagedObjectInstanceID(material) : 0;
    IntermediateRenderer* renderer = DrawMeshIntermediate(matrix, native, materialID, layer, castShadows != 0,
                                                          receiveShadows != 0, submeshIndex, target);
    // The renderer may come back null, and properties are optional, so the block is set only when
    // both exist.
    const MaterialPropertyBlock* block = PropertyBlockOf(properties);
    if (renderer != nullptr && block != nullptr)
    {
        // The converted block is a local, so the address handed over is good only until this scope
        // ends.
        const MaterialPropertyBlockData data = ToRendererPropertyBlock(*block);
        renderer->SetPropertyBlock(&data);
    }
}

void Graphics_Internal_DrawMeshTR(const DrawMeshTRArguments* arguments, MonoObject* properties, MonoObject* material,
                                  MonoObject* mesh, MonoObject* camera)
{
    Matrix4x4f matrix;
    // Builds the matrix from position and rotation alone, so this path never scales the mesh.
    matrix.SetTR(arguments->position, arguments->rotation);
    QueueMesh(matrix, arguments->layer, arguments->submeshIndex, arguments->castShadows, arguments->receiveShadows,
              properties, material, mesh, camera);
}

void Graphics_Internal_DrawMeshMatrix(const DrawMeshMatrixArguments* arguments, MonoObject* properties,
                                      MonoObject* material, MonoObject* mesh, MonoObject* camera)
{
    QueueMesh(arguments->matrix, arguments->layer, arguments->submeshIndex, arguments->castShadows,
              arguments->receiveShadows, properties, material, mesh, camera);
}

// The channels of the pass a script applied last; false (with the message) before any.
bool ActivePassChannels(VertexChannelMap& channels)
{
    // Two types share this name: Material fills the Glyphon map, and the draw needs the device
    // map, hence the conversion below.
    Glyphon::VertexChannelMap pass;
    if (!Material::GetActivePassChannels(pass))
    {
        VORTA_ERROR("DrawMesh requires material.SetPass before!");
        return false;
    }
    Glyphon::ToDeviceChannelMap(pass, channels);
    return true;
}

// The checks run in a fixed order. A missing pass is logged before the mesh is looked at, a null
// mesh then raises an exception, and a missing device ends the call without a word.
void Graphics_DrawMeshNow1(MonoObject* mesh, const Vector3f* position, const Quaternionf* rotation, int submeshIndex)
{
    VertexChannelMap channels;
    if (!ActivePassChannels(channels))
        return;
    Mesh* native = ScriptingObjectToNativeOrRaise<Mesh>(&mesh);
    // When the conversion has raised, native is null and must not be dereferenced in the draw
    // below.
    if (native == nullptr || GetGfxDevicePtr() == nullptr)
        return;
    DrawMeshNow(channels, *native, *position, *rotation, submeshIndex);
}

// Differs from the position and rotation form only in passing a ready matrix, so both should keep
// the same checks in the same order.
void Graphics_DrawMeshNow2(MonoObject* mesh, const Matrix4x4f* matrix, int submeshIndex)
{
    VertexChannelMap channels;
    if (!ActivePassChannels(channels))
        return;
    Mesh* native = ScriptingObjectToNativeOrRaise<Mesh>(&mesh);
    if (native == nullptr || GetGfxDevicePtr() == nullptr)
        return;
    DrawMeshNow(channels, *native, *matrix, submeshIndex);
}

void Graphics_DrawProcedural(int topology, int vertexCount, int instanceCount)
{
    DrawProcedural(topology, vertexCount, instanceCount);
}

void Graphics_DrawProceduralIndirect(int topology, MonoObject* buffer, int argsOffset)
{
    // The device works with a numeric handle, not the script object; whatever
    // ComputeBufferHandleOf returns is passed on, 0 included.
    DrawProceduralIndirect(topology, ComputeBufferHandleOf(buffer), static_cast<uint32_t>(argsOffset));
}

void Graphics_DrawTexture(const DrawTextureArguments* arguments)
{
    // The references are copied to locals because the conversion takes the address of a reference,
    // and the record itself is const.
    MonoObject* textureObject = arguments->texture;
    MonoObject* materialObject = arguments->material;
    DrawGUITexture(arguments->screenRect, ScriptingObjectToNative<Texture>(&textureObject), arguments->sourceRect,
                   arguments->leftBorder, arguments->rightBorder, arguments->topBorder, arguments->bottomBorder,
                   arguments->color, ScriptingObjectToNative<Material>(&materialObject));
}

void Graphics_Blit(MonoObject* source, MonoObject* destination)
{
    if (GetGfxDevicePtr() == nullptr)
        return;
    // A null destination stays null, leaving ImageFilters::Blit to choose what that means.
    ImageFilters::Blit(ScriptingObjectToNative<Texture>(&source), ScriptingObjectToNative<RenderTexture>(&destination));
}

void Graphics_Internal_BlitMaterial(MonoObject* source, MonoObject* destination, MonoObject* material, int pass,
                                    MonoBoolean setTarget)
{
    // The converted pointer is tested, not the script reference, so any reference that converts to
    // null ends here too.
    Material* native = ScriptingObjectToNative<Material>(&material);
    if (native == nullptr)
    {
        VORTA_ERROR("Graphics.Blit: material is null");
        return;
    }
    ImageFilters::BlitMaterial(ScriptingObjectToNative<Texture>(&source),
                               ScriptingObjectToNative<RenderTexture>(&destination), native, pass, setTarget != 0);
}

// Without offsets there is no first one for the passes to read: refused.
void Graphics_Internal_BlitMultiTap(MonoObject* source, MonoObject* destination, MonoObject* material,
                                    MonoArray* offsets)
{
    Material* native = ScriptingObjectToNative<Material>(&material);
    if (native == nullptr)
    {
        VORTA_ERROR("Graphics.BlitMultiTap: material is null");
        return;
    }
    // A null array and an empty one both count as 0 and get the same message.
    const int count = offsets != nullptr ? static_cast<int>(mono_array_length(offsets)) : 0;
    if (count == 0)
    {
        VORTA_ERROR("Graphics.BlitMultiTap: offsets must hold at least one offset");
        return;
    }
    // The offsets are read in place from the managed array: the address of element 0 plus the
    // count, with no copy.
    ImageFilters::BlitMultiTap(ScriptingObjectToNative<Texture>(&source),
                               ScriptingObjectToNative<RenderTexture>(&destination), native,
                               reinterpret_cast<const Vector2f*>(mono_array_addr_with_size(offsets, sizeof(Vector2f), 0)),
                               count);
}

void Graphics_Internal_SetRT(MonoObject* texture, int mipLevel, int face)
{
    if (GetGfxDevicePtr() == nullptr)
        return;
    // A null texture is passed on as null, the same value SetRenderBuffers uses to return to the
    // screen.
    RenderTexture::SetActive(ScriptingObjectToNative<RenderTexture>(&texture), mipLevel, face, 0);
}

// The surface a script's buffer names. The pointer is only compared: with the named render
// texture's own surfaces, or, for the screen, with the back buffer's. A null pointer of a render
// texture takes its surface of the kind asked for. Anything else is refused (false).
bool ResolveBuffer(const GraphicsRenderBuffer& buffer, bool color, RenderTexture*& texture, RenderSurfaceHandle& surface)
{
    // Both results are reset first. The caller reads a null texture as the screen, so no earlier
    // value may survive.
    texture = nullptr;
    surface = RenderSurfaceHandle();
    GfxDevice& device = GetGfxDevice();
    if (buffer.renderTextureInstanceID == 0)
    {
        // For the screen only the check matters: surface stays at its default, because the caller
        // selects the screen through SetActive(nullptr) and never uses it.
        const RenderSurfaceHandle back = color ? device.GetBackBufferColorSurface() : device.GetBackBufferDepthSurface();
        if (buffer.bufferPointer == nullptr || buffer.bufferPointer == back.object)
            return true;
    }
    else if ((texture = ObjectCast<RenderTexture>(Object::FindLoaded(buffer.renderTextureInstanceID))) != nullptr)
    {
        // The surfaces have to exist before they can be compared, so a texture not yet created is
        // created now. The outcome of Create is not read; the validity of the surfaces decides
        // below.
        if (!texture->IsCreated())
            texture->Create();
        // The IsValid test keeps an absent surface from matching a null pointer, which has its own
        // rule below. The resolve surface is in the list, so its pointer names the texture just as
        // well.
        for (RenderSurfaceHandle own : {texture->GetColorSurface(), texture->GetResolveSurface(), texture->GetDepthSurface()})
            if (own.IsValid() && own.object == buffer.bufferPointer)
                surface = own;
        if (buffer.bufferPointer == nullptr)
            surface = color ? texture->GetColorSurface() : texture->GetDepthSurface();
        // A pointer that matches none of the texture's surfaces, such as one kept from another
        // texture, leaves surface invalid and falls through to the error.
        if (surface.IsValid())
            return true;
    }
    // Reached in three ways: a foreign pointer for the screen, an ID that finds no loaded render
    // texture, or a texture without a matching surface.
    VORTA_ERROR(color ? "SetRenderTarget: the color buffer does not belong to the RenderTexture it names."
                      : "SetRenderTarget: the depth buffer does not belong to the RenderTexture it names.");
    return false;
}

// Expects count between 1 and 4, since colorSurfaces has four slots and slot 0 decides between
// texture and screen. Every buffer is resolved before the target changes, so one refusal leaves
// the current target in place.
void SetRenderBuffers(const GraphicsRenderBuffer* colors, int count, const GraphicsRenderBuffer& depth)
{
    if (GetGfxDevicePtr() == nullptr)
        return;
    RenderSurfaceHandle colorSurfaces[4];
    RenderTexture* colorTexture = nullptr;
    for (int i = 0; i < count; ++i)
    {
        RenderTexture* texture = nullptr;
        if (!ResolveBuffer(colors[i], true, texture, colorSurfaces[i]))
            return;
        // Only the first colour buffer's texture is kept; it stands for the whole set in the
        // checks below and in SetActiveSurfaces.
        if (i == 0)
            colorTexture = texture;
    }
    RenderTexture* depthTexture = nullptr;
    RenderSurfaceHandle depthSurface;
    if (!ResolveBuffer(depth, false, depthTexture, depthSurface))
        return;
    // Null means the screen here, because unresolved buffers have already returned. Colour and
    // depth must therefore both be null or both be set.
    if (colorTexture != nullptr && depthTexture == nullptr)
    {
        VORTA_ERROR("SetRenderTarget can only mix color & depth buffers from RenderTextures. You're trying to set "
                    "depth buffer from the screen.");
        return;
    }
    if (colorTexture == nullptr && depthTexture != nullptr)
    {
        VORTA_ERROR("SetRenderTarget can only mix color & depth buffers from RenderTextures. You're trying to set "
                    "color buffer from the screen.");
        return;
    }
    // For the screen, the count and the resolved surfaces are dropped, and passing no texture is
    // enough.
    if (colorTexture != nullptr)
        RenderTexture::SetActiveSurfaces(count, colorSurfaces, depthSurface, colorTexture, 0, -1, 0);
    else
        RenderTexture::SetActive(nullptr, 0, -1, 0);
}

void Graphics_Internal_SetRTBuffer(const GraphicsRenderBuffer* color, const GraphicsRenderBuffer* depth)
{
    // A single colour buffer is treated as an array of one.
    SetRenderBuffers(color, 1, *depth);
}

void Graphics_Internal_SetRTBuffers(MonoArray* colors, const GraphicsRenderBuffer* depth)
{
    const int count = colors != nullptr ? static_cast<int>(mono_array_length(colors)) : 0;
    // This bound protects the four-slot array in SetRenderBuffers, which does not check the count
    // itself. A null array counts as 0 and is refused as well.
    if (count < 1 || count > 4)
    {
        VORTA_ERROR("Invalid color buffer count for SetRenderTarget");
        return;
    }
    // The records are copied out of the managed array, so SetRenderBuffers works on native memory
    // whether it gets one buffer or several.
    std::vector<GraphicsRenderBuffer> buffers(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        buffers[static_cast<size_t>(i)] = mono_array_get(colors, GraphicsRenderBuffer, i);
    SetRenderBuffers(buffers.data(), count, *depth);
}

// With no device or no active render texture the record stays {0, null}. ResolveBuffer accepts
// exactly that as the screen, so a script can save the active buffers and later set them again.
void ActiveBuffer(bool color, GraphicsRenderBuffer* out)
{
    *out = GraphicsRenderBuffer{0, nullptr};
    GfxDevice* device = GetGfxDevicePtr();
    RenderTexture* active = RenderTexture::GetActive();
    if (device == nullptr || active == nullptr)
        return;
    out->renderTextureInstanceID = active->GetInstanceID();
    // Only colour slot 0 is reported, even when several colour buffers are set.
    out->bufferPointer = color ? device->GetActiveRenderColorSurface(0).object : device->GetActiveRenderDepthSurface().object;
}

void Graphics_GetActiveColorBuffer(GraphicsRenderBuffer* out)
{
    ActiveBuffer(true, out);
}

void Graphics_GetActiveDepthBuffer(GraphicsRenderBuffer* out)
{
    ActiveBuffer(false, out);
}

void Graphics_ClearRandomWriteTargets()
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->ClearRandomWriteTargets();
}

void Graphics_Internal_SetRandomWriteTargetRT(int index, MonoObject* texture)
{
    RenderTexture* native = ScriptingObjectToNative<RenderTexture>(&texture);
    // A null texture is not an error: it sends an empty TextureID for that index.
    if (GfxDevice* device = GetGfxDevicePtr())
        device->SetRandomWriteTargetTexture(index, native != nullptr ? native->GetTextureID() : TextureID());
}

void Graphics_Internal_SetRandomWriteTargetBuffer(int index, MonoObject* buffer)
{
    const uint32_t handle = ComputeBufferHandleOf(buffer);
    // Unlike the texture form, a buffer without a handle raises an exception. The test comes
    // before the device check, so it raises even when there is no device.
    if (handle == 0)
    {
        RaiseNullReferenceExceptionNoMessage();
        return;
    }
    if (GfxDevice* device = GetGfxDevicePtr())
        device->SetRandomWriteTargetBuffer(index, handle);
}

// Ambient at half the render settings' strength, each light given as the next vertex light,
// every further light off.
void Graphics_SetupVertexLights(MonoArray* lights)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    const RenderSettings* settings = GetRenderSettingsPtr();
    // Without render settings the ambient light is black with zero alpha, so the device still gets
    // a defined value.
    const ColorRGBAf ambient = settings != nullptr ? settings->GetAmbientLight() : ColorRGBAf(0, 0, 0, 0);
    // Only the colour is halved: an ambient of (0.4, 0.2, 0.6, 1) is sent as (0.2, 0.1, 0.3, 1).
    const float half[4] = {ambient.r * 0.5F, ambient.g * 0.5F, ambient.b * 0.5F, ambient.a};
    device->SetAmbient(half);
    int index = 0;
    const int count = lights != nullptr ? static_cast<int>(mono_array_length(lights)) : 0;
    for (int i = 0; i < count; ++i)
    {
        MonoObject* element = mono_array_get(lights, MonoObject*, i);
        // index moves on only for entries that convert to a light, so gaps close up: for {A, null,
        // B}, A takes slot 0 and B slot 1.
        if (Light* light = ScriptingObjectToNative<Light>(&element))
            light->SetupVertexLight(index++, 1.0F);
    }
    // index now equals the number of lights set, so the example above disables from 2 on. A null
    // or empty array gives 0, which leaves ambient light only.
    device->DisableLights(index);
}
} // namespace

// The strings are the names scripts bind to and need not match the C++ ones:
// Internal_DrawMeshNow1, for example, leads to Graphics_DrawMeshNow1. Renaming a function here is
// harmless, but changing a string is not.
void RegisterGraphicsBindings()
{
    Add("VortaEngine.Graphics::Internal_DrawMeshTR", reinterpret_cast<const void*>(&Graphics_Internal_DrawMeshTR));
    Add("VortaEngine.Graphics::Internal_DrawMeshMatrix", reinterpret_cast<const void*>(&Graphics_Internal_DrawMeshMatrix));
    Add("VortaEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow1", reinterpret_cast<const void*>(&Graphics_DrawMeshNow1));
    Add("VortaEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow2", reinterpret_cast<const void*>(&Graphics_DrawMeshNow2));
    Add("VortaEngine.Graphics::DrawProcedural", reinterpret_cast<const void*>(&Graphics_DrawProcedural));
    Add("VortaEngine.Graphics::DrawProceduralIndirect", reinterpret_cast<const void*>(&Graphics_DrawProceduralIndirect));
    Add("VortaEngine.Graphics::DrawTexture", reinterpret_cast<const void*>(&Graphics_DrawTexture));
    Add("VortaEngine.Graphics::Blit", reinterpret_cast<const void*>(&Graphics_Blit));
    Add("VortaEngine.Graphics::Internal_BlitMaterial", reinterpret_cast<const void*>(&Graphics_Internal_BlitMaterial));
    Add("VortaEngine.Graphics::Internal_BlitMultiTap", reinterpret_cast<const void*>(&Graphics_Internal_BlitMultiTap));
    Add("VortaEngine.Graphics::Internal_SetRT", reinterpret_cast<const void*>(&Graphics_Internal_SetRT));
    Add("VortaEngine.Graphics::Internal_SetRTBuffer", reinterpret_cast<const void*>(&Graphics_Internal_SetRTBuffer));
    Add("VortaEngine.Graphics::Internal_SetRTBuffers", reinterpret_cast<const void*>(&Graphics_Internal_SetRTBuffers));
    Add("VortaEngine.Graphics::GetActiveColorBuffer", reinterpret_cast<const void*>(&Graphics_GetActiveColorBuffer));
    Add("VortaEngine.Graphics::GetActiveDepthBuffer", reinterpret_cast<const void*>(&Graphics_GetActiveDepthBuffer));
    Add("VortaEngine.Graphics::ClearRandomWriteTargets", reinterpret_cast<const void*>(&Graphics_ClearRandomWriteTargets));
    Add("VortaEngine.Graphics::Internal_SetRandomWriteTargetRT",
        reinterpret_cast<const void*>(&Graphics_Internal_SetRandomWriteTargetRT));
    Add("VortaEngine.Graphics::Internal_SetRandomWriteTargetBuffer",
        reinterpret_cast<const void*>(&Graphics_Internal_SetRandomWriteTargetBuffer));
    Add("VortaEngine.Graphics::SetupVertexLights", reinterpret_cast<const void*>(&Graphics_SetupVertexLights));
}
