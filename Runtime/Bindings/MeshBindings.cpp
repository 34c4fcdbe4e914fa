// VORTA_OWN_UNIT: its Vector3Class() is defined by another binding source too.
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Stripify.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Rendering/MeshCombiner.h"
#include "Runtime/Rendering/MeshGpuBuffers.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <cstring>
#include <functional>
#include <vector>

// VortaEngine.Mesh, VortaEngine.MeshFilter and VortaEngine.CombineInstance. The data members of
// a mesh are gated by its readable flag: refused with a logged error naming the member and the
// mesh, getters then giving an empty array. Element types are laid out alike on both sides.

namespace
{
// Null while there is no MonoManager, so callers must test the result before reading a class from
// it.
const CommonScriptingClasses* Common()
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
}

// Prefers the class already held in the common set and looks it up by name in the engine's classes
// otherwise. Null is still possible when there is no manager.
MonoClass* ClassOr(MonoClass* common, const char* engineName)
{
    if (common != nullptr)
        return common;
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? manager->GetEngineClass(engineName, true) : nullptr;
}

// The element classes for the arrays below. Each is fetched anew on every call instead of being
// kept in a static, so no class pointer is held here across calls.
MonoClass* Vector2Class() { return ClassOr(Common() ? Common()->vector2 : nullptr, "Vector2"); }
MonoClass* Vector3Class() { return ClassOr(Common() ? Common()->vector3 : nullptr, "Vector3"); }
MonoClass* Vector4Class() { return ClassOr(Common() ? Common()->vector4 : nullptr, "Vector4"); }
MonoClass* ColorClass() { return ClassOr(Common() ? Common()->color : nullptr, "Color"); }
MonoClass* Color32Class() { return ClassOr(Common() ? Common()->color32 : nullptr, "Color32"); }
MonoClass* MatrixClass() { return ClassOr(Common() ? Common()->matrix4x4 : nullptr, "Matrix4x4"); }
MonoClass* BoneWeightClass() { return ClassOr(Common() ? Common()->boneWeight : nullptr, "BoneWeight"); }

MonoArray* NewArray(MonoClass* element, size_t length)
{
    // The array belongs to the domain current on the calling thread.
    return mono_array_new(mono_domain_get(), element, length);
}

// A new managed array holding the bytes of `count` elements of `size` bytes.
MonoArray* ArrayOf(MonoClass* element, const void* data, size_t count, size_t size)
{
    MonoArray* array = NewArray(element, count);
    // The copy is skipped for an empty list, whose data pointer may be null. The bytes go over
    // unconverted, so `size` must be the element size of the managed class as well.
    if (array != nullptr && count != 0)
        std::memcpy(mono_array_addr_with_size(array, int(size), 0), data, count * size);
    return array;
}

// Indices are unsigned in the mesh and signed in scripts. Both take four bytes, so the bits are
// copied as they are.
MonoArray* IntArray(const std::vector<uint32_t>& values)
{
    return ArrayOf(mono_get_int32_class(), values.data(), values.size(), sizeof(int32_t));
}

// The element storage and length of a managed argument array; null and 0 for a null array.
template <class T>
const T* ElementsOf(MonoArray* array, size_t& count)
{
    count = array != nullptr ? mono_array_length(array) : 0;
    // Points straight into the managed array and copies nothing, so the pointer is for use during
    // the call and not for keeping. T must have the size of the managed element, or the index
    // steps go wrong.
    return count != 0 ? reinterpret_cast<const T*>(mono_array_addr_with_size(array, int(sizeof(T)), 0)) : nullptr;
}

// The base lookup for mesh calls. Calls that use it directly skip the readable test that
// ReadableMesh adds.
Mesh* MeshOf(MonoObject* self)
{
    return ScriptingObjectToNativeOrRaise<Mesh>(&self);
}

// Null (nothing to do) when the mesh is gone (exception pending) or not readable (logged).
Mesh* ReadableMesh(MonoObject* self, const char* access, const char* item)
{
    Mesh* mesh = MeshOf(self);
    if (mesh == nullptr)
        return nullptr;
    // The test comes after the lookup because both the flag and the name in the message are read
    // from the live mesh.
    if (!mesh->IsReadable())
    {
        VORTA_ERROR_OBJECT(mesh->GetInstanceID(), "Not allowed to %s %s on mesh '%s'", access, item, mesh->GetName());
        return nullptr;
    }
    return mesh;
}

// For properties. The words are put into the message, giving for example "Not allowed to access
// vertices on mesh".
Mesh* AccessibleMesh(MonoObject* self, const char* item)
{
    return ReadableMesh(self, "access", item);
}

// For methods; the same gate as AccessibleMesh, with the message reading "Not allowed to call
// GetTriangles() on mesh".
Mesh* CallableMesh(MonoObject* self, const char* call)
{
    return ReadableMesh(self, "call", call);
}

// Runs for a managed object that already exists, so the native mesh is made for it and tied to it
// here, instead of a wrapper being made on demand. If no mesh can be created, the managed object
// stays unconnected and later calls on it raise.
void Mesh_Internal_Create(MonoObject* managed)
{
    if (managed == nullptr)
        return;
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    if (mesh == nullptr)
        return;
    mesh->Reset();
    ConnectManagedWrapper(managed, *mesh);
    mesh->AwakeAfterLoad(4);
}

// Looks the mesh up without the readable test, so no access error is logged here.
void Mesh_Clear(MonoObject* self, MonoBoolean keepVertexLayout)
{
    if (Mesh* mesh = MeshOf(self))
        mesh->Clear(keepVertexLayout != 0);
}

// Serves both get_isReadable and get_canAccess. A mesh that is gone gives false with the exception
// pending.
MonoBoolean Mesh_get_isReadable(MonoObject* self)
{
    Mesh* mesh = MeshOf(self);
    return mesh != nullptr ? BoolToScriptingBool(mesh->IsReadable()) : 0;
}

// A channel of the mesh as a new array, filled by `read` (a getter of the mesh or a callable
// taking the mesh and the elements); an empty array when the mesh cannot be accessed (see
// AccessibleMesh) or has no such channel.
template <class T, class Read>
MonoArray* ChannelOut(MonoObject* self, const char* item, int channel, MonoClass* element, Read read)
{
    Mesh* mesh = AccessibleMesh(self, item);
    if (mesh == nullptr)
        return NewArray(element, 0);
    // The channel and the buffer are tested before the count is taken, because a mesh can have
    // vertices without having this channel. The count stays 0 then and `read` is not called.
    const size_t count = mesh->GetVertexData().HasChannel(channel) && mesh->GetVertexData().GetBuffer() != nullptr
                             ? mesh->GetVertexCount()
                             : 0;
    MonoArray* array = NewArray(element, count);
    // The getter writes straight into the new array's storage, without a buffer in between. It
    // must therefore write exactly GetVertexCount() elements of type T. std::invoke lets `read` be
    // a member function such as &Mesh::GetNormals or a free function such as &ReadUV<0>.
    if (array != nullptr && count != 0)
        std::invoke(read, *mesh, reinterpret_cast<T*>(mono_array_addr_with_size(array, int(sizeof(T)), 0)));
    return array;
}

// The script's array into a channel of the mesh through `write` (a setter of the mesh or a
// callable taking the mesh, the elements and their count); a null array raises, a mesh that
// cannot be accessed is left alone.
template <class T, class Write>
void ChannelIn(MonoObject* self, MonoArray* values, const char* item, Write write)
{
    // The array is tested before the mesh, so a null array raises even when the mesh is also
    // unusable.
    if (CheckNotNullOrRaise(values) == nullptr)
        return;
    if (Mesh* mesh = AccessibleMesh(self, item))
    {
        size_t count = 0;
        const T* data = ElementsOf<T>(values, count);
        // An empty array is not skipped: the setter is called with a null pointer and a count of
        // 0, and decides what that means for the channel.
        std::invoke(write, *mesh, data, count);
    }
}

// The channel getters and setters from here on differ in three things that must agree: the element
// type, the managed class and the channel. The quoted name is used in the error message.
MonoArray* Mesh_get_vertices(MonoObject* self)
{
    return ChannelOut<Vector3f>(self, "vertices", kVertexChannelPosition, Vector3Class(), &Mesh::GetVertices);
}

void Mesh_set_vertices(MonoObject* self, MonoArray* values)
{
    ChannelIn<Vector3f>(self, values, "vertices", &Mesh::SetVertices);
}

MonoArray* Mesh_get_normals(MonoObject* self)
{
    return ChannelOut<Vector3f>(self, "normals", kVertexChannelNormal, Vector3Class(), &Mesh::GetNormals);
}

void Mesh_set_normals(MonoObject* self, MonoArray* values)
{
    ChannelIn<Vector3f>(self, values, "normals", &Mesh::SetNormals);
}

MonoArray* Mesh_get_tangents(MonoObject* self)
{
    return ChannelOut<Vector4f>(self, "tangents", kVertexChannelTangent, Vector4Class(), &Mesh::GetTangents);
}

void Mesh_set_tangents(MonoObject* self, MonoArray* values)
{
    ChannelIn<Vector4f>(self, values, "tangents", &Mesh::SetTangents);
}

// The first and second texture coordinate sets.
template <int set>
void ReadUV(const Mesh& mesh, Vector2f* out)
{
    mesh.GetUV(set, out);
}

// The set is a template parameter because ChannelIn passes just the mesh, the elements and the
// count. Each set thereby gets a function of its own that fits that call; ReadUV does the same for
// ChannelOut.
template <int set>
void WriteUV(Mesh& mesh, const Vector2f* uvs, size_t count)
{
    mesh.SetUV(set, uvs, count);
}

MonoArray* Mesh_get_uv(MonoObject* self)
{
    return ChannelOut<Vector2f>(self, "uv", kVertexChannelUV0, Vector2Class(), &ReadUV<0>);
}

void Mesh_set_uv(MonoObject* self, MonoArray* values)
{
    ChannelIn<Vector2f>(self, values, "uv", &WriteUV<0>);
}

// Scripts count the sets from 1 and the mesh from 0, so uv2 is set 1.
MonoArray* Mesh_get_uv2(MonoObject* self)
{
    return ChannelOut<Vector2f>(self, "uv2", kVertexChannelUV1, Vector2Class(), &ReadUV<1>);
}

void Mesh_set_uv2(MonoObject* self, MonoArray* values)
{
    ChannelIn<Vector2f>(self, values, "uv2", &WriteUV<1>);
}

// Bounds can be read and set on a mesh that is not readable. If the mesh is gone, `out` is left
// unwritten with the exception pending.
void Mesh_INTERNAL_get_bounds(MonoObject* self, AABB* out)
{
    Mesh* mesh = MeshOf(self);
    if (mesh != nullptr && out != nullptr)
        *out = mesh->GetBounds();
}

void Mesh_INTERNAL_set_bounds(MonoObject* self, const AABB* bounds)
{
    Mesh* mesh = MeshOf(self);
    if (mesh != nullptr && bounds != nullptr)
        mesh->SetBounds(*bounds);
}

MonoArray* Mesh_get_colors(MonoObject* self)
{
    return ChannelOut<ColorRGBAf>(self, "colors", kVertexChannelColor, ColorClass(), &Mesh::GetColors);
}

void Mesh_set_colors(MonoObject* self, MonoArray* values)
{
    ChannelIn<ColorRGBAf>(self, values, "colors", &Mesh::SetColors);
}

// Reads the same channel as get_colors, in elements of 4 bytes instead of 16. The error message
// says "colors" for both forms.
MonoArray* Mesh_get_colors32(MonoObject* self)
{
    return ChannelOut<ColorRGBA32>(self, "colors", kVertexChannelColor, Color32Class(), &Mesh::GetColors32);
}

void Mesh_set_colors32(MonoObject* self, MonoArray* values)
{
    ChannelIn<ColorRGBA32>(self, values, "colors", &Mesh::SetColors32);
}

void Mesh_RecalculateBounds(MonoObject* self)
{
    if (Mesh* mesh = CallableMesh(self, "RecalculateBounds()"))
        mesh->RecalculateBounds();
}

void Mesh_RecalculateNormals(MonoObject* self)
{
    if (Mesh* mesh = CallableMesh(self, "RecalculateNormals()"))
        mesh->RecalculateNormals();
}

// Does no work on the mesh; the lookup is kept for its effect of raising when the mesh is gone.
void Mesh_Optimize(MonoObject* self)
{
    MeshOf(self);
}

// When access is refused the list stays empty, so the script gets an empty array and not null.
MonoArray* Mesh_get_triangles(MonoObject* self)
{
    std::vector<uint32_t> triangles;
    if (Mesh* mesh = AccessibleMesh(self, "triangles"))
        mesh->GetTriangles(triangles);
    return IntArray(triangles);
}

void Mesh_set_triangles(MonoObject* self, MonoArray* values)
{
    if (CheckNotNullOrRaise(values) == nullptr)
        return;
    Mesh* mesh = AccessibleMesh(self, "triangles");
    if (mesh == nullptr)
        return;
    size_t count = 0;
    const int32_t* data = ElementsOf<int32_t>(values, count);
    // Assigning the whole triangle list reduces the mesh to one sub-mesh. The count is set first
    // so that sub-mesh 0 exists when the indices are stored.
    mesh->SetSubMeshCount(1);
    mesh->SetIndicesFromScript(data, count, 0, kPrimitiveTriangles);
}

MonoArray* Mesh_GetTriangles(MonoObject* self, int subMesh)
{
    std::vector<uint32_t> triangles;
    if (Mesh* mesh = CallableMesh(self, "GetTriangles()"))
    {
        // A negative index is caught here, before the cast to size_t would turn it into a huge
        // number. Other indices are passed on as they are.
        if (subMesh < 0)
            VORTA_ERROR("Failed getting triangles. Submesh index is out of bounds.");
        else
            mesh->GetTriangles(triangles, size_t(subMesh));
    }
    return IntArray(triangles);
}

// An index below 0 is out of range like one past the last sub-mesh.
size_t SubMeshIndex(int subMesh)
{
    // SIZE_MAX is beyond any possible sub-mesh count, so the mesh's own range test can treat -1
    // and an index that is too large alike.
    return subMesh < 0 ? SIZE_MAX : size_t(subMesh);
}

void Mesh_SetTriangles(MonoObject* self, MonoArray* values, int subMesh)
{
    if (CheckNotNullOrRaise(values) == nullptr)
        return;
    if (Mesh* mesh = CallableMesh(self, "SetTriangles()"))
    {
        size_t count = 0;
        const int32_t* data = ElementsOf<int32_t>(values, count);
        mesh->SetIndicesFromScript(data, count, SubMeshIndex(subMesh), kPrimitiveTriangles);
    }
}

// A negative index goes on to the mesh as SIZE_MAX, where GetTriangles logs its own message first.
MonoArray* Mesh_GetIndices(MonoObject* self, int subMesh)
{
    std::vector<uint32_t> indices;
    if (Mesh* mesh = CallableMesh(self, "GetIndices()"))
        mesh->GetIndices(indices, SubMeshIndex(subMesh));
    return IntArray(indices);
}

// The general form of SetTriangles: the same path, with the topology chosen by the script instead
// of fixed to triangles.
void Mesh_SetIndices(MonoObject* self, MonoArray* values, int topology, int subMesh)
{
    if (CheckNotNullOrRaise(values) == nullptr)
        return;
    if (Mesh* mesh = CallableMesh(self, "SetIndices()"))
    {
        size_t count = 0;
        const int32_t* data = ElementsOf<int32_t>(values, count);
        mesh->SetIndicesFromScript(data, count, SubMeshIndex(subMesh), topology);
    }
}

int Mesh_GetTopology(MonoObject* self, int subMesh)
{
    Mesh* mesh = MeshOf(self);
    if (mesh == nullptr)
        return 0;
    // The cast folds two tests into one: -1 becomes 4294967295, which is not below the sub-mesh
    // count. The readable flag is not consulted, as no index data is read.
    if (uint32_t(subMesh) >= mesh->GetSubMeshCount())
    {
        VORTA_ERROR("Failed getting topology. Submesh index is out of bounds.");
        return 0;
    }
    return mesh->GetSubMesh(size_t(subMesh)).topology;
}

int Mesh_get_vertexCount(MonoObject* self)
{
    Mesh* mesh = MeshOf(self);
    return mesh != nullptr ? int(mesh->GetVertexCount()) : 0;
}

int Mesh_get_subMeshCount(MonoObject* self)
{
    Mesh* mesh = MeshOf(self);
    return mesh != nullptr ? int(mesh->GetSubMeshCount()) : 0;
}

void Mesh_set_subMeshCount(MonoObject* self, int count)
{
    if (Mesh* mesh = MeshOf(self))
        mesh->SetSubMeshCount(count);
}

// The strip is expanded into a triangle list and stored as that, so the sub-mesh has triangle
// topology afterwards. A strip of 0, 1, 2, 3 describes two triangles and becomes up to six
// indices.
void Mesh_SetTriangleStrip(MonoObject* self, MonoArray* values, int subMesh)
{
    if (CheckNotNullOrRaise(values) == nullptr)
        return;
    Mesh* mesh = MeshOf(self);
    if (mesh == nullptr)
        return;
    size_t count = 0;
    const int32_t* data = ElementsOf<int32_t>(values, count);
    dynamic_array<uint32_t> triangles;
    // An empty strip skips the expansion, since `data` is null then. The empty list is still
    // stored in the sub-mesh below.
    if (count != 0)
        StripToTriangleList(reinterpret_cast<const uint32_t*>(data), count, triangles);
    mesh->SetIndicesFromScript(reinterpret_cast<const int32_t*>(triangles.data()), triangles.size(),
                               SubMeshIndex(subMesh), kPrimitiveTriangles);
}

// The strip is worked out from the sub-mesh's triangles at each call, so it need not equal the one
// given to SetTriangleStrip. An index out of range gives an empty array and no error.
MonoArray* Mesh_GetTriangleStrip(MonoObject* self, int subMesh)
{
    Mesh* mesh = MeshOf(self);
    std::vector<uint32_t> strip;
    if (mesh != nullptr && subMesh >= 0 && size_t(subMesh) < mesh->GetSubMeshCount())
    {
        std::vector<uint32_t> triangles;
        mesh->GetTriangles(triangles, size_t(subMesh));
        dynamic_array<uint32_t> result;
        // If no strip can be built, the script receives an empty array.
        if (Stripify(triangles.data(), triangles.size(), result))
            strip.assign(result.begin(), result.end());
    }
    return IntArray(strip);
}

// The managed CombineInstance: mesh instance ID, sub-mesh index, matrix.
struct ManagedCombineInstance
{
    // The mesh is named by its ID and not by a reference, so it has to be resolved before use and
    // may turn out to be gone.
    int32_t meshInstanceID;
    int32_t subMeshIndex;
    Matrix4x4f transform;
};
// ElementsOf reads script memory directly as this structure, so both sides must agree to the byte:
// 4 + 4 + 64 = 72. A field added on one side only would shift every later element.
static_assert(sizeof(ManagedCombineInstance) == 72, "the managed layout");
static_assert(sizeof(BoneInfluence) == 32, "the managed BoneWeight's layout");
static_assert(sizeof(Matrix4x4f) == 64 && sizeof(ColorRGBAf) == 16 && sizeof(ColorRGBA32) == 4, "managed layouts");

// Copies the script's entries into native instances, resolving each mesh ID on the way, and leaves
// the merging to CombineMeshes. The target is replaced in place, not returned.
void Mesh_CombineMeshes(MonoObject* self, MonoArray* combine, MonoBoolean mergeSubMeshes, MonoBoolean useMatrices)
{
    if (CheckNotNullOrRaise(combine) == nullptr)
        return;
    Mesh* target = MeshOf(self);
    if (target == nullptr)
        return;
    size_t count = 0;
    const ManagedCombineInstance* elements = ElementsOf<ManagedCombineInstance>(combine, count);
    MeshCombineInstances instances(count);
    for (size_t i = 0; i < count; ++i)
    {
        // An ID that no longer leads to a mesh leaves a null mesh in its entry. The entry is kept,
        // so the instances still match the script's array one to one.
        instances[i].mesh = PPtr<Mesh>(elements[i].meshInstanceID).Deref();
        instances[i].subMeshIndex = elements[i].subMeshIndex;
        instances[i].transform = elements[i].transform;
    }
    CombineMeshes(instances, *target, mergeSubMeshes != 0, useMatrices != 0);
}

// Bone weights come from the skin list and not from a vertex channel, so ChannelOut does not apply
// and the readable flag is not tested. A mesh without a skin gives an empty array.
MonoArray* Mesh_get_boneWeights(MonoObject* self)
{
    Mesh* mesh = MeshOf(self);
    if (mesh == nullptr)
        return NewArray(BoneWeightClass(), 0);
    const std::vector<BoneInfluence>& skin = mesh->GetSkin();
    return ArrayOf(BoneWeightClass(), skin.data(), skin.size(), sizeof(BoneInfluence));
}

void Mesh_set_boneWeights(MonoObject* self, MonoArray* values)
{
    if (CheckNotNullOrRaise(values) == nullptr)
        return;
    Mesh* mesh = MeshOf(self);
    if (mesh == nullptr)
        return;
    size_t count = 0;
    const BoneInfluence* data = ElementsOf<BoneInfluence>(values, count);
    mesh->SetBoneWeights(data, count);
}

// Bind poses follow the same path as bone weights: a copy of the mesh's list, or an empty array
// when the mesh is gone.
MonoArray* Mesh_get_bindposes(MonoObject* self)
{
    Mesh* mesh = MeshOf(self);
    if (mesh == nullptr)
        return NewArray(MatrixClass(), 0);
    const std::vector<Matrix4x4f>& poses = mesh->GetBindPose();
    return ArrayOf(MatrixClass(), poses.data(), poses.size(), sizeof(Matrix4x4f));
}

void Mesh_set_bindposes(MonoObject* self, MonoArray* values)
{
    if (CheckNotNullOrRaise(values) == nullptr)
        return;
    Mesh* mesh = MeshOf(self);
    if (mesh == nullptr)
        return;
    size_t count = 0;
    const Matrix4x4f* data = ElementsOf<Matrix4x4f>(values, count);
    mesh->SetBindposes(data, count);
}

// A mesh that is not readable is passed over silently; it does not go through CallableMesh, which
// would log an error.
void Mesh_MarkDynamic(MonoObject* self)
{
    Mesh* mesh = MeshOf(self);
    if (mesh != nullptr && mesh->IsReadable())
        MarkMeshDynamic(*mesh);
}

void Mesh_UploadMeshData(MonoObject* self, MonoBoolean markNoLongerReadable)
{
    Mesh* mesh = MeshOf(self);
    // As in MarkDynamic, a mesh that is not readable is skipped without a message.
    if (mesh == nullptr || !mesh->IsReadable())
        return;
    mesh->UploadMeshData(markNoLongerReadable != 0);
}

int Mesh_get_blendShapeCount(MonoObject* self)
{
    Mesh* mesh = MeshOf(self);
    return mesh != nullptr ? mesh->GetBlendShapeChannelCount() : 0;
}

// An index outside the channels raises instead of reading past them.
MonoString* Mesh_GetBlendShapeName(MonoObject* self, int index)
{
    Mesh* mesh = MeshOf(self);
    if (mesh == nullptr)
        return nullptr;
    const int count = int(mesh->GetBlendShapeChannelCount());
    // With 3 blend shapes, 0 to 2 pass, while -1 and 3 raise.
    if (index < 0 || index >= count)
    {
        RaiseArgumentException("Blend shape index %d is out of range: the mesh has %d blend shapes", index, count);
        return nullptr;
    }
    const char* name = mesh->GetBlendShapeName(index);
    // A null name reaches the script as an empty string, so a null result is left to mean that an
    // exception is pending.
    return NewScriptingString(name != nullptr ? name : "");
}

// Gives -1 when the mesh is gone, a value no blend shape index can have.
int Mesh_GetBlendShapeIndex(MonoObject* self, MonoString* name)
{
    Mesh* mesh = MeshOf(self);
    return mesh != nullptr ? mesh->GetBlendShapeIndex(ScriptingStringToUTF8(name)) : -1;
}

// Turns a missing native object into a null reference for the script, so that callers need no test
// of their own.
MonoObject* Wrapper(Object* object)
{
    return object != nullptr ? GetManagedWrapperForObject(object) : nullptr;
}

// ID 0 means no mesh was assigned and is answered without a lookup. An ID whose mesh is gone also
// ends as null.
MonoObject* CombineInstance_InternalGetMesh(int instanceID)
{
    return instanceID != 0 ? Wrapper(PPtr<Mesh>(instanceID).Deref()) : nullptr;
}

MeshFilter* FilterOf(MonoObject* self)
{
    return ScriptingObjectToNativeOrRaise<MeshFilter>(&self);
}

// Asks for the filter's instantiated mesh, where get_sharedMesh asks for the shared one. The two
// are not interchangeable.
MonoObject* MeshFilter_get_mesh(MonoObject* self)
{
    MeshFilter* filter = FilterOf(self);
    return filter != nullptr ? Wrapper(filter->GetInstantiatedMesh()) : nullptr;
}

// A destroyed mesh is stored as none.
void MeshFilter_set_mesh(MonoObject* self, MonoObject* mesh)
{
    // The filter is looked up with the raising form and the mesh with the quiet one: a filter that
    // is gone is an error, but a null mesh is a valid value that clears the slot.
    if (MeshFilter* filter = FilterOf(self))
        filter->SetMesh(ScriptingObjectToNative<Mesh>(&mesh));
}

MonoObject* MeshFilter_get_sharedMesh(MonoObject* self)
{
    MeshFilter* filter = FilterOf(self);
    return filter != nullptr ? Wrapper(filter->GetSharedMesh()) : nullptr;
}

// The managed mesh's instance ID as it is, alive or not.
void MeshFilter_set_sharedMesh(MonoObject* self, MonoObject* mesh)
{
    // Stores an ID where set_mesh stores a resolved mesh; a null reference becomes ID 0.
    if (MeshFilter* filter = FilterOf(self))
        filter->SetSharedMesh(mesh != nullptr ? GetManagedObjectInstanceID(mesh) : 0);
}

using InternalCalls::Add;
} // namespace

// Joins one member name to both the managed string and the Mesh_ function, so it fits entries
// where the two agree.
#define VORTA_MESH(member) Add("VortaEngine.Mesh::" #member, reinterpret_cast<const void*>(&Mesh_##member))

void RegisterMeshBindings()
{
    // Written out in full because the macro would put these names under Mesh.
    Add("VortaEngine.MeshFilter::get_mesh", reinterpret_cast<const void*>(&MeshFilter_get_mesh));
    Add("VortaEngine.MeshFilter::set_mesh", reinterpret_cast<const void*>(&MeshFilter_set_mesh));
    Add("VortaEngine.MeshFilter::get_sharedMesh", reinterpret_cast<const void*>(&MeshFilter_get_sharedMesh));
    Add("VortaEngine.MeshFilter::set_sharedMesh", reinterpret_cast<const void*>(&MeshFilter_set_sharedMesh));
    Add("VortaEngine.CombineInstance::InternalGetMesh", reinterpret_cast<const void*>(&CombineInstance_InternalGetMesh));
    VORTA_MESH(Internal_Create);
    VORTA_MESH(Clear);
    VORTA_MESH(get_isReadable);
    // A second managed name for Mesh_get_isReadable. The macro cannot express it, as it would look
    // for a function called Mesh_get_canAccess.
    Add("VortaEngine.Mesh::get_canAccess", reinterpret_cast<const void*>(&Mesh_get_isReadable));
    VORTA_MESH(get_vertices);
    VORTA_MESH(set_vertices);
    VORTA_MESH(get_normals);
    VORTA_MESH(set_normals);
    VORTA_MESH(get_tangents);
    VORTA_MESH(set_tangents);
    VORTA_MESH(get_uv);
    VORTA_MESH(set_uv);
    VORTA_MESH(get_uv2);
    VORTA_MESH(set_uv2);
    VORTA_MESH(INTERNAL_get_bounds);
    VORTA_MESH(INTERNAL_set_bounds);
    VORTA_MESH(get_colors);
    VORTA_MESH(set_colors);
    VORTA_MESH(get_colors32);
    VORTA_MESH(set_colors32);
    VORTA_MESH(RecalculateBounds);
    VORTA_MESH(RecalculateNormals);
    VORTA_MESH(Optimize);
    VORTA_MESH(get_triangles);
    VORTA_MESH(set_triangles);
    VORTA_MESH(GetTriangles);
    VORTA_MESH(SetTriangles);
    VORTA_MESH(GetIndices);
    VORTA_MESH(SetIndices);
    VORTA_MESH(GetTopology);
    VORTA_MESH(get_vertexCount);
    VORTA_MESH(get_subMeshCount);
    VORTA_MESH(set_subMeshCount);
    VORTA_MESH(SetTriangleStrip);
    VORTA_MESH(GetTriangleStrip);
    VORTA_MESH(CombineMeshes);
    VORTA_MESH(get_boneWeights);
    VORTA_MESH(set_boneWeights);
    VORTA_MESH(get_bindposes);
    VORTA_MESH(set_bindposes);
    VORTA_MESH(MarkDynamic);
    VORTA_MESH(UploadMeshData);
    VORTA_MESH(get_blendShapeCount);
    VORTA_MESH(GetBlendShapeName);
    VORTA_MESH(GetBlendShapeIndex);
}
#undef VORTA_MESH
