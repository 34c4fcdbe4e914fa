/*
 * Merges the meshes of a static batch in two steps driven by managed code. The first call turns
 * managed instance records into a combine list, creates a mesh, merges the vertices into it and
 * returns its wrapper. The second takes a combined mesh with a list of sub-mesh records, writes
 * the index ranges and finishes the mesh. The records are read straight from the managed arrays,
 * so the packed structs must keep the managed layout.
 */
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Rendering/MeshCombiner.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <cstdint>
#include <string>

// VortaEngine.StaticBatchingUtility: the native half of static batching. The managed side picks
// and orders the meshes; these calls build the merged vertices and its sub-mesh ranges.

namespace
{
using InternalCalls::Add;

// MeshSubsetCombineUtility.MeshInstance and SubMeshInstance, laid out as in C# (4-byte fields).
#pragma pack(push, 4)
struct ManagedMeshInstance
{
    int32_t meshInstanceID;
    Matrix4x4f transform;
    Vector4f lightmapTilingOffset;
};

struct ManagedSubMeshInstance
{
    int32_t meshInstanceID;
    int32_t vertexOffset;
    // Not read by either call, but it keeps subMeshIndex at byte 12 and transform at byte 16,
    // where C# puts them.
    int32_t gameObjectInstanceID;
    int32_t subMeshIndex;
    Matrix4x4f transform;
};
#pragma pack(pop)
// 4 bytes of ID, 64 of matrix and 16 of vector make 84; a changed field size stops the build
// instead of shifting the records that follow.
static_assert(sizeof(ManagedMeshInstance) == 84, "the managed MeshInstance layout");
static_assert(sizeof(ManagedSubMeshInstance) == 80, "the managed SubMeshInstance layout");

// An empty array has no element 0 to take the address of, so it gives count 0 and null. Otherwise
// the pointer aims into the managed array and is not owned.
template <class T>
const T* Elements(MonoArray* array, size_t& count)
{
    count = mono_array_length(array);
    return count != 0 ? reinterpret_cast<const T*>(mono_array_addr_with_size(array, int(sizeof(T)), 0)) : nullptr;
}

MonoObject* StaticBatchingUtility_InternalCombineVertices(MonoArray* meshes, MonoString* meshName)
{
    if (CheckNotNullOrRaise(meshes) == nullptr)
        return nullptr;
    size_t count = 0;
    const ManagedMeshInstance* elements = Elements<ManagedMeshInstance>(meshes, count);
    MeshCombineInstances instances(count);
    for (size_t i = 0; i < count; ++i)
    {
        instances[i].mesh = PPtr<Mesh>(elements[i].meshInstanceID).Deref();
        instances[i].transform = elements[i].transform;
        instances[i].lightmapTilingOffset = elements[i].lightmapTilingOffset;
    }
    Mesh* combined = CreateObjectFromCode<Mesh>();
    if (combined == nullptr)
        return nullptr;
    // Defaults and the awake step come first, so that they run before the merged vertices are in
    // the mesh.
    combined->Reset();
    combined->AwakeAfterLoad(0);
    // Kept in a local so that the c_str pointer stays valid through the combine; a null name
    // becomes an empty one.
    const std::string name = meshName != nullptr ? ScriptingStringToUTF8(meshName) : std::string();
    CombineMeshVertices(instances, name.c_str(), *combined, true);
    // A renderer given this mesh without sub-mesh ranges is culled by its bounds.
    combined->RecalculateBounds();
    return GetManagedWrapperForObject(combined);
}

void StaticBatchingUtility_InternalCombineIndices(MonoArray* subMeshes, MonoObject* combinedMesh)
{
    if (CheckNotNullOrRaise(subMeshes) == nullptr)
        return;
    Mesh* combined = ScriptingObjectToNative<Mesh>(&combinedMesh);
    if (combined == nullptr)
    {
        VORTA_ERROR("StaticBatchingUtility: the combined mesh is null or destroyed; no indices written");
        return;
    }
    size_t count = 0;
    const ManagedSubMeshInstance* elements = Elements<ManagedSubMeshInstance>(subMeshes, count);
    MeshCombineInstances instances(count);
    for (size_t i = 0; i < count; ++i)
    {
        instances[i].mesh = PPtr<Mesh>(elements[i].meshInstanceID).Deref();
        instances[i].subMeshIndex = elements[i].subMeshIndex;
        instances[i].transform = elements[i].transform;
        instances[i].vertexOffset = elements[i].vertexOffset;
    }
    CombineMeshIndices(instances, *combined, false, true);
    // Both flags are set after the indices are written and before AwakeAfterLoad, which therefore
    // runs on the finished mesh.
    combined->SetIsReadable(false);
    combined->SetKeepIndices(true);
    combined->AwakeAfterLoad(0);
}
} // namespace

void RegisterStaticBatchingUtilityBindings()
{
    Add("VortaEngine.StaticBatchingUtility::InternalCombineVertices",
        reinterpret_cast<const void*>(&StaticBatchingUtility_InternalCombineVertices));
    Add("VortaEngine.StaticBatchingUtility::InternalCombineIndices",
        reinterpret_cast<const void*>(&StaticBatchingUtility_InternalCombineIndices));
}
