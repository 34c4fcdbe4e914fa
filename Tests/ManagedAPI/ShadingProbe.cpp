// Internal calls the managed shading tests use to see the engine's keyword set.

#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Scene/LineRenderer.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Shading/ScriptMapper.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Rendering/MeshGpuBuffers.h"
#include "Runtime/Rendering/PrimitiveMeshes.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Scene/Renderer.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Shading/Glyphon/TexEnv.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/ComputeBuffer.h"
#include "Runtime/Shading/ComputeShader.h"
#include "Runtime/Shading/ShaderKeywords.h"
#include "Tests/Support/FallbackShaders.h"

#include <cstring>

namespace
{
// The casts carry all 64 bits across, so a mask read here and handed back to SetGlobalKeywordMask
// restores the same keywords. A mask with bit 63 set appears as a negative number in C#.
int64_t ShadingProbe_GlobalKeywordMask() { return int64_t(g_ShaderKeywords.GetMask()); }
void ShadingProbe_SetGlobalKeywordMask(int64_t mask) { g_ShaderKeywords.SetMask(uint64_t(mask)); }
int ShadingProbe_KeywordIndex(MonoString* name) { return GetShaderKeywordIndex(ScriptingStringToUTF8(name).c_str()); }
void ShadingProbe_CleanupKeywords() { CleanupShaderKeywords(); }

// A compute shader as a loaded one would be: kernel "CSMain" reading the 32-byte constant
// buffer "Params" (_Speed at 0, _Dir at 4) and writing the buffer "_Out".
MonoObject* ShadingProbe_CreateComputeShader()
{
    ComputeShader* shader = CreateObjectFromCode<ComputeShader>();
    shader->SetName("Particles");
    ComputeShaderCB params;
    params.name = FastPropertyName("Params");
    params.byteSize = 32;
    params.params.resize(2);
    params.params[0].name = FastPropertyName("_Speed");
    params.params[1].name = FastPropertyName("_Dir");
    // Places _Dir right after the first four bytes of the block, the offset at which
    // ComputeConstant can read its first component.
    params.params[1].offset = 4;
    shader->GetConstantBuffers() = {params};
    ComputeShaderKernel kernel;
    kernel.name = FastPropertyName("CSMain");
    kernel.cbs.resize(1);
    // The kernel refers to its constant buffer by name, so this has to stay the same name as the
    // one given to params above.
    kernel.cbs[0].name = FastPropertyName("Params");
    kernel.outBuffers.resize(1);
    kernel.outBuffers[0].name = FastPropertyName("_Out");
    shader->GetKernels() = {kernel};
    // Comes after the constant buffers and kernels are filled in, so that it sees the finished
    // shader, as it would after a load. ComputeConstant and ComputeOutputBuffer then read the
    // constant block and the runtime kernel, not the lists filled in here.
    shader->AwakeAfterLoad(0);
    return GetManagedWrapperForObject(shader);
}

// Reads one float from the shader's constant block. The answer is -1 when there is no shader or
// the four bytes do not fit: in a block of 32 bytes offset 28 is the last one accepted, since 28 +
// 4 = 32, and 29 gives -1. Tests should therefore not store -1 as the value they look for.
float ShadingProbe_ComputeConstant(MonoObject* shader, int byteOffset)
{
    ComputeShader* native = ScriptingObjectToNative<ComputeShader>(&shader);
    float value = -1;
    // The sign is checked before the cast, because a negative offset would turn into a huge
    // size_t. memcpy lets the offset be any byte position, aligned or not.
    if (native != nullptr && byteOffset >= 0 && size_t(byteOffset) + 4 <= native->GetConstantBlock().size())
        std::memcpy(&value, native->GetConstantBlock().data() + byteOffset, 4);
    return value;
}

// The ID bound to the first output of kernel 0. It expects a shader with at least one kernel that
// has an output buffer, such as the one CreateComputeShader makes; -1 stands only for a missing
// shader.
int ShadingProbe_ComputeOutputBuffer(MonoObject* shader)
{
    ComputeShader* native = ScriptingObjectToNative<ComputeShader>(&shader);
    return native != nullptr ? int(native->GetRuntimeKernel(0).outBufferIDs[0]) : -1;
}

// False means either a mesh that is not dynamic or no native mesh at all, so a test that expects
// false should know that its mesh exists.
bool ShadingProbe_IsMeshDynamic(MonoObject* mesh)
{
    Mesh* native = ScriptingObjectToNative<Mesh>(&mesh);
    return native != nullptr && IsMeshDynamic(*native);
}

// Fills the mesh the caller already has instead of making a new one. False covers both a missing
// native mesh and a name the builder turns down.
bool ShadingProbe_BuildPrimitiveMesh(MonoObject* mesh, MonoString* name)
{
    Mesh* native = ScriptingObjectToNative<Mesh>(&mesh);
    return native != nullptr && BuildPrimitiveMesh(*native, ScriptingStringToUTF8(name));
}

// Material 0 of the game object's renderer.
MonoObject* ShadingProbe_RendererMaterial(MonoObject* gameObject)
{
    auto* native = ScriptingObjectToNative<Vorta::GameObject>(&gameObject);
    Renderer* renderer = native != nullptr ? native->GetComponent<Renderer>() : nullptr;
    // The count is checked first because slot 0 is read right after it.
    if (renderer == nullptr || renderer->GetMaterialCount() < 1)
        return nullptr;
    // The renderer hands out an instance ID, not a pointer, so the material is looked up and its
    // type checked here. If that gives no material, C# receives null, the same answer as for a
    // missing renderer.
    Material* material = ObjectCast<Material>(PPtr<Object>(renderer->GetMaterialInstanceID(0)).Deref());
    return material != nullptr ? GetManagedWrapperForObject(material) : nullptr;
}

// The temporary UTF-8 string lives until the end of the full expression, so the pointer from
// c_str() is still valid while the FastPropertyName is built. The property sheet calls below all
// turn their names into keys here.
FastPropertyName PropertyName(MonoString* name)
{
    return FastPropertyName(ScriptingStringToUTF8(name).c_str());
}

// -1 when the global sheet has no texture of that name.
int ShadingProbe_GlobalTexGenMode(MonoString* name)
{
    Glyphon::TexEnv* env = Glyphon::GetGlobalPropertySheet().GetTexEnv(PropertyName(name));
    return env != nullptr ? env->GetTexGenMode() : -1;
}

// A missing texture gives -2 here, not the -1 of GlobalTexGenMode, so a matrix property of -1 can
// still be told from a texture the sheet does not have.
int ShadingProbe_GlobalTextureMatrixProperty(MonoString* name)
{
    Glyphon::TexEnv* env = Glyphon::GetGlobalPropertySheet().GetTexEnv(PropertyName(name));
    return env != nullptr ? env->GetMatrixProperty() : -2;
}

int ShadingProbe_GlobalBuffer(MonoString* name)
{
    return *Glyphon::GetGlobalPropertySheet().GetBuffer(PropertyName(name));
}

// Reads the material's own property sheet, where GlobalBuffer reads the global one, so a test can
// tell at which level a buffer was set. -1 means that the material or its sheet is missing.
int ShadingProbe_MaterialBuffer(MonoObject* material, MonoString* name)
{
    Material* native = ScriptingObjectToNative<Material>(&material);
    Glyphon::PropertySheet* sheet = native != nullptr ? native->GetPropertySheet() : nullptr;
    return sheet != nullptr ? *sheet->GetBuffer(PropertyName(name)) : -1;
}

// With this and the two calls below, a test can compare the number of live buffers and of queued
// releases before and after it empties the queue itself, without waiting for the engine to do so.
int ShadingProbe_ComputeBufferLiveCount() { return int(ComputeBuffer::GetLiveCount()); }
int ShadingProbe_QueuedComputeBufferReleases() { return int(GetQueuedComputeBufferReleaseCount()); }
void ShadingProbe_ProcessQueuedComputeBufferReleases() { ProcessQueuedComputeBufferReleases(); }
} // namespace

// A text asset holding exactly the given bytes, as a loaded asset would.
MonoObject* ShadingProbe_CreateTextAsset(MonoArray* bytes)
{
    TextAsset* asset = CreateObjectFromCode<TextAsset>();
    const size_t count = bytes != nullptr ? mono_array_length(bytes) : 0;
    // An empty array has no element 0 whose address could be taken, so empty and null arrays both
    // use an empty literal with a count of 0.
    const char* data = count > 0 ? static_cast<const char*>(GetScriptingArrayElementAddress(bytes, 0, 1)) : "";
    // The count goes along with the pointer, so bytes such as 65, 0, 66 are passed as three bytes;
    // a plain C string would end after the first.
    asset->SetScriptText(LabeledString(data, count), true);
    return GetManagedWrapperForObject(asset);
}

// The project's shader list as the script mapper holds it: the shader under that name, the
// list made on first use; RemoveShaderMap takes the list away again, leaving one that names
// only the fallback shaders, as the host starts with (MakeHostBuiltinResources).
void ShadingProbe_MapShader(MonoObject* shader, MonoString* name)
{
    ScriptMapper* mapper = GetScriptMapper();
    if (mapper == nullptr)
    {
        mapper = CreateObjectFromCode<ScriptMapper>();
        // Once the new mapper is in the slot, GetScriptMapper finds it, so later calls add to the
        // same list instead of starting another.
        ManagerTable::SetManager(kScriptMapperSlot, mapper);
    }
    mapper->AddShader(ScriptingObjectToNative<Shader>(&shader), ScriptingStringToUTF8(name));
}

void ShadingProbe_RemoveShaderMap()
{
    if (ScriptMapper* mapper = GetScriptMapper())
    {
        // The slot is emptied before the mapper is destroyed, so that GetScriptMapper cannot hand
        // out a dead object in between.
        ManagerTable::SetManager(kScriptMapperSlot, nullptr);
        DestroyObjectNow(mapper);
    }
    // Runs even when there was no mapper to remove, so both paths end with the fallback shaders
    // mapped.
    MapFallbackShaders();
}

// What a line renderer stores: its two colours and widths, and its positions.
void ShadingProbe_LineParameters(MonoObject* line, ColorRGBA32* start, ColorRGBA32* end, MonoArray* widthArray)
{
    LineRenderer* native = ScriptingObjectToNative<LineRenderer>(&line);
    // Without a line, or with an array of fewer than two elements, nothing is written and the
    // caller keeps the values it passed in.
    if (native == nullptr || widthArray == nullptr || mono_array_length(widthArray) < 2)
        return;
    // Points straight into the managed array, so the two writes below are what C# sees: element 0
    // is the start width and element 1 the end width.
    auto* widths = static_cast<float*>(GetScriptingArrayElementAddress(widthArray, 0, sizeof(float)));
    *start = native->GetParameters().startColor;
    *end = native->GetParameters().endColor;
    widths[0] = native->GetParameters().startWidth;
    widths[1] = native->GetParameters().endWidth;
}

// -1 means no native line, which keeps it apart from 0, a line without positions.
int ShadingProbe_LinePositionCount(MonoObject* line)
{
    LineRenderer* native = ScriptingObjectToNative<LineRenderer>(&line);
    return native != nullptr ? int(native->GetPositions().size()) : -1;
}

// Valid indices run from 0 to the position count less one. With three positions, index 3 leaves
// the output as the caller passed it, so a test can preset a marker value to notice that.
void ShadingProbe_LinePosition(MonoObject* line, int index, Vector3f* out)
{
    LineRenderer* native = ScriptingObjectToNative<LineRenderer>(&line);
    if (native != nullptr && index >= 0 && size_t(index) < native->GetPositions().size())
        *out = native->GetPositions()[size_t(index)];
}

// Has to run before managed code makes its first call to one of these methods, since Mono looks
// the function up by this exact string. The pointers are passed as untyped addresses, so nothing
// compares parameters or return types: a change to a function above needs the same change in its
// C# declaration.
void RegisterShadingProbeInternalCalls()
{
    mono_add_internal_call("VortaEngineTests.ShadingProbe::LineParameters",
                           reinterpret_cast<const void*>(&ShadingProbe_LineParameters));
    mono_add_internal_call("VortaEngineTests.ShadingProbe::LinePositionCount",
                           reinterpret_cast<const void*>(&ShadingProbe_LinePositionCount));
    mono_add_internal_call("VortaEngineTests.ShadingProbe::LinePosition",
                           reinterpret_cast<const void*>(&ShadingProbe_LinePosition));
    mono_add_internal_call("VortaEngineTests.ShadingProbe::MapShader", reinterpret_cast<const void*>(&ShadingProbe_MapShader));
    mono_add_internal_call("VortaEngineTests.ShadingProbe::RemoveShaderMap",
                           reinterpret_cast<const void*>(&ShadingProbe_RemoveShaderMap));
    mono_add_internal_call("VortaEngineTests.ShadingProbe::CreateTextAsset",
                           reinterpret_cast<const void*>(&ShadingProbe_CreateTextAsset));
    mono_add_internal_call("VortaEngineTests.ShadingProbe::GlobalKeywordMask",
                           reinterpret_cast<const void*>(&ShadingProbe_GlobalKeywordMask));
    mono_add_internal_call("VortaEngineTests.ShadingProbe::SetGlobalKeywordMask",
                           reinterpret_cast<const void*>(&ShadingProbe_SetGlobalKeywordMask));
    mono_add_internal_call("VortaEngineTests.ShadingProbe::KeywordIndex",
                           reinterpret_cast<const void*>(&ShadingProbe_KeywordIndex));
    mono_add_internal_call("VortaEngineTests.ShadingProbe::CleanupKeywords",
                           reinterpret_cast<const void*>(&ShadingProbe_CleanupKeywords));
    mono_add_internal_call("VortaEngineTests.ShadingProbe::CreateComputeShader",
                           reinterpret_cast<const void*>(&ShadingProbe_CreateComputeShader));
    mono_add_internal_call("VortaEngineTests.ShadingProbe::ComputeConstant",
                           reinterpret_cast<const void*>(&ShadingProbe_ComputeConstant));
    mono_add_internal_call("VortaEngineTests.ShadingProbe::ComputeOutputBuffer",
                           reinterpret_cast<const void*>(&ShadingProbe_ComputeOutputBuffer));
    mono_add_internal_call("VortaEngineTests.ShadingProbe::IsMeshDynamic",
                           reinterpret_cast<const void*>(&ShadingProbe_IsMeshDynamic));
    mono_add_internal_call("VortaEngineTests.ShadingProbe::BuildPrimitiveMesh",
                           reinterpret_cast<const void*>(&ShadingProbe_BuildPrimitiveMesh));
    mono_add_internal_call("VortaEngineTests.ShadingProbe::RendererMaterial",
                           reinterpret_cast<const void*>(&ShadingProbe_RendererMaterial));
    mono_add_internal_call("VortaEngineTests.ShadingProbe::GlobalTexGenMode",
                           reinterpret_cast<const void*>(&ShadingProbe_GlobalTexGenMode));
    mono_add_internal_call("VortaEngineTests.ShadingProbe::GlobalTextureMatrixProperty",
                           reinterpret_cast<const void*>(&ShadingProbe_GlobalTextureMatrixProperty));
    mono_add_internal_call("VortaEngineTests.ShadingProbe::GlobalBuffer",
                           reinterpret_cast<const void*>(&ShadingProbe_GlobalBuffer));
    mono_add_internal_call("VortaEngineTests.ShadingProbe::MaterialBuffer",
                           reinterpret_cast<const void*>(&ShadingProbe_MaterialBuffer));
    mono_add_internal_call("VortaEngineTests.ShadingProbe::ComputeBufferLiveCount",
                           reinterpret_cast<const void*>(&ShadingProbe_ComputeBufferLiveCount));
    mono_add_internal_call("VortaEngineTests.ShadingProbe::QueuedComputeBufferReleases",
                           reinterpret_cast<const void*>(&ShadingProbe_QueuedComputeBufferReleases));
    mono_add_internal_call("VortaEngineTests.ShadingProbe::ProcessQueuedComputeBufferReleases",
                           reinterpret_cast<const void*>(&ShadingProbe_ProcessQueuedComputeBufferReleases));
}
