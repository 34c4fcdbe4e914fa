#pragma once

#include "Runtime/Core/LinkedList.h"
#include "Runtime/Core/MessageDescriptor.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/MinMaxAABB.h"
#include "Runtime/Core/Math/SkinningKernels.h"
#include "Runtime/Core/NamedObject.h"
#include "Runtime/Core/Prefetch.h"
#include "Runtime/Rendering/CompressedMesh.h"
#include "Runtime/Rendering/MeshCollisionCache.h"
#include "Runtime/Rendering/VertexData.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

class Matrix3x3f;

class Mesh;
class MeshGpuBuffer;

enum MeshTopology
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStripDeprecated = 1,
    kPrimitiveQuads = 2,
    kPrimitiveLines = 3,
    kPrimitiveLineStrip = 4,
    kPrimitivePoints = 5,
};

// The largest vertex count a mesh can hold: its indices are 16-bit.
constexpr uint32_t kMaxMeshVertexCount = 65535;

struct SubMesh
{
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    int32_t topology = kPrimitiveTriangles;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    AABB localAABB;
    // Whether the indices name every vertex from firstVertex to firstVertex + vertexCount - 1; found
    // when the indices are set, false where not known (never saved).
    bool namesEveryVertex = false;

    static const char* GetTypeString() { return "SubMesh"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A triangle list a generator made, with what it knows of it: every index lies in
// firstVertex..lastVertex, and bounds enclose the vertices the triangles use.
struct GeneratedTriangleList
{
    const uint16_t* indices = nullptr;
    uint32_t indexCount = 0;
    uint16_t firstVertex = 0;
    uint16_t lastVertex = 0;
    AABB bounds;
};

struct BlendShapeVertex
{
    Vector3f vertex;
    Vector3f normal;
    Vector3f tangent;
    uint32_t index = 0;

    static const char* GetTypeString() { return "BlendShapeVertex"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct MeshBlendShape
{
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    bool hasNormals = false;
    bool hasTangents = false;

    static const char* GetTypeString() { return "MeshBlendShape"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct MeshBlendShapeChannel
{
    std::string name;
    uint32_t nameHash = 0;
    int32_t frameIndex = 0;
    int32_t frameCount = 0;

    static const char* GetTypeString() { return "MeshBlendShapeChannel"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct BlendShapeData
{
    std::vector<BlendShapeVertex> vertices;
    std::vector<MeshBlendShape> shapes;
    std::vector<MeshBlendShapeChannel> channels;
    std::vector<float> fullWeights;

    void Clear();
    static const char* GetTypeString() { return "BlendShapeData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The device side of a mesh: the vertex buffer, its upload and the wait for the GPU. The
// rendering code installs it; without it a mesh keeps its data on the CPU only and every call
// below does nothing.
class MeshBufferHooks
{
public:
    virtual ~MeshBufferHooks() = default;
    // Re-lays the vertex data out for the device and fills the mesh's buffer.
    virtual void UploadMeshData(Mesh& mesh, bool markNoLongerReadable) = 0;
    // Returns once the GPU no longer reads the buffers of the mesh's last batched draw.
    virtual void WaitOnRenderThreadUse(Mesh& mesh) = 0;
    virtual void DeleteBuffers(Mesh& mesh) = 0;
};
// The caller keeps ownership; null uninstalls.
void SetMeshBufferHooks(MeshBufferHooks* hooks);
MeshBufferHooks* GetMeshBufferHooks();

// Process-wide free list of small mesh IDs: IDs start at 1, the one given back last comes next.
class MeshIDAllocator
{
public:
    uint32_t Allocate();
    void Free(uint32_t id);

private:
    std::vector<uint32_t> m_Next{0};
    uint32_t m_Head = 1;
};
MeshIDAllocator& GetMeshIDAllocator();

// Renderable geometry: one vertex block, one 16-bit index buffer shared by the sub-meshes,
// bounds, and the skin and blend-shape data of deforming meshes.
class Mesh : public NamedObject
{
public:
    static constexpr int kClassID = 43;

    Mesh(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    bool HasClassTrait() const override { return true; }
    static void RegisterClass();
    // Takes the place of the core's stand-in for class 43.
    static void EnrolClass();

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    // Cooks the physics meshes m_MeshUsageFlags asks for (loading thread).
    void AwakeAfterLoadThreaded() override;
    void CleanupBeforeDestroy() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Data model.
    VertexData& GetVertexData() { return m_VertexData; }
    const VertexData& GetVertexData() const { return m_VertexData; }
    uint32_t GetVertexCount() const { return m_VertexData.GetVertexCount(); }
    uint32_t GetChannelMask() const { return m_VertexData.GetChannelMask(); }
    size_t GetSubMeshCount() const { return m_SubMeshes.size(); }
    const SubMesh& GetSubMesh(size_t index) const { return m_SubMeshes[index]; }
    const uint16_t* GetSubMeshIndexStart(size_t index) const;
    const std::vector<uint8_t>& GetIndexBuffer() const { return m_IndexBuffer; }
    // Starts bringing the part of the mesh object that drawing and bounds read into the cache
    // (see PrefetchAround).
    VORTA_PREFETCH_INLINE void Prefetch() const
    {
        // A fixed number of lines: one address a line apart from the start, and the last byte.
        const char* begin = reinterpret_cast<const char*>(this);
        const size_t hot = static_cast<size_t>(reinterpret_cast<const char*>(&m_IndicesDirty + 1) - begin);
        for (size_t at = 0; at < hot; at += 64)
            __builtin_prefetch(begin + at);
        __builtin_prefetch(begin + hot - 1);
    }
    // Starts bringing the first bytes of the vertex and index buffers and the sub-mesh records
    // into the cache, for a batched draw of this mesh soon after: a small mesh's whole data, for
    // a batch of many small meshes (which reads nothing of the GPU buffer record).
    VORTA_PREFETCH_INLINE void PrefetchBuffers() const
    {
        constexpr size_t kMostBytes = 256;
        PrefetchAround(m_VertexData.GetBuffer(), 0, std::min<size_t>(m_VertexData.GetDataSize(), kMostBytes));
        PrefetchAround(m_IndexBuffer.data(), 0, std::min<size_t>(m_IndexBuffer.size(), kMostBytes));
        __builtin_prefetch(m_SubMeshes.data());
    }
    // The whole index buffer; the sub-mesh records are left as they are.
    void ReplaceIndexBufferBytes(const std::vector<uint16_t>& indices);
    size_t GetPrimitiveCount() const;
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    uint8_t GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(uint8_t level) { m_MeshCompression = level; }
    uint8_t GetStreamCompression() const { return m_StreamCompression; }
    void SetStreamCompression(uint8_t table) { m_StreamCompression = table; }
    bool GetKeepIndices() const { return m_KeepIndices; }
    void SetKeepIndices(bool keep) { m_KeepIndices = keep; }
    uint32_t GetMeshID() const { return m_MeshID; }
    int GetOwner() const { return m_Owner; }
    void SetOwner(int instanceID) { m_Owner = instanceID; }
    const AABB& GetBounds() const { return m_LocalAABB; }
    std::vector<BoneInfluence>& GetSkin() { return m_Skin; }
    const std::vector<BoneInfluence>& GetSkin() const { return m_Skin; }
    std::vector<Matrix4x4f>& GetBindPose() { return m_BindPose; }
    const std::vector<Matrix4x4f>& GetBindPose() const { return m_BindPose; }

    // Skin. The setters drop what was derived from the old data; none of them asks for
    // readability. An array whose length is neither 0 nor the vertex count is refused with its
    // message and the old weights stay. An empty array makes the mesh unskinned.
    bool SetBoneWeights(const BoneInfluence* weights, size_t count);
    void SetBindposes(const Matrix4x4f* poses, size_t count);
    // What GetMaxBoneIndex answers when some bone index is negative: above every bone count, so
    // that the one check "largest index below the bone count" refuses negative indices too.
    static constexpr int32_t kNegativeBoneIndex = std::numeric_limits<int32_t>::max();
    // The largest bone index of any influence, whatever its weight (0 without bone weights), or
    // kNegativeBoneIndex when an index is below 0.
    int32_t GetMaxBoneIndex();
    // The influences at 4 (BoneInfluence), 2 (BoneInfluence2, the first two weights scaled to sum
    // to 1) or 1 (int32_t, the first bone) bones a vertex, one per vertex; null without bone
    // weights or for another count. A vertex whose first two weights have no positive finite sum
    // follows its first bone alone at 2 bones.
    const void* GetSkinInfluence(int bonesPerVertex);
    // One box a bind pose: the bind-pose-space extent of the vertices that bone moves (with
    // every blend-shape offset), empty for a bone that moves none.
    const std::vector<MinMaxAABB>& GetCachedBonesBounds();
    // Lays the vertex data out for the skin: two streams with bone weights or blend shapes.
    void UpdateVertexLayout();
    std::vector<uint32_t>& GetBoneNameHashes() { return m_BoneNameHashes; }
    uint32_t GetRootBoneNameHash() const { return m_RootBoneNameHash; }
    void SetRootBoneNameHash(uint32_t hash) { m_RootBoneNameHash = hash; }
    BlendShapeData& GetBlendShapeData() { return m_Shapes; }
    int GetBlendShapeChannelCount() const { return static_cast<int>(m_Shapes.channels.size()); }
    // Null outside 0 to count - 1.
    const char* GetBlendShapeName(int index) const;
    int GetBlendShapeIndex(const std::string& name) const;
    int GetBlendShapeIndexByHash(uint32_t nameHash) const;

    // Device side (MeshBufferHooks).
    MeshGpuBuffer* GetGpuBuffer() const { return m_GpuBuffer; }
    void SetGpuBuffer(MeshGpuBuffer* buffer) { m_GpuBuffer = buffer; }
    bool AreVerticesDirty() const { return m_VerticesDirty; }
    bool AreIndicesDirty() const { return m_IndicesDirty; }
    void ClearDirtyFlags() { m_VerticesDirty = m_IndicesDirty = false; }
    uint32_t GetUploadedChannels() const { return m_UploadedChannels; }
    void SetUploadedChannels(uint32_t mask) { m_UploadedChannels = mask; }
    // The GPU sync point of the last batched draw that read the mesh's data, pending until a
    // wait has passed it.
    bool IsBatchSyncPending() const { return m_BatchSyncPending; }
    uint32_t GetBatchSyncPoint() const { return m_BatchSyncPoint; }
    void SetBatchSyncPoint(uint32_t syncPoint, bool pending)
    {
        m_BatchSyncPoint = syncPoint;
        m_BatchSyncPending = pending;
    }
    void WaitOnRenderThreadUse();

    // The physics meshes of the mesh's triangles, cooked on first request (see MeshCollisionCache).
    KitMeshHandle GetTriangleCollisionMesh() { return m_CollisionCache.GetTriangleMesh(*this); }
    KitMeshHandle GetConvexCollisionMesh() { return m_CollisionCache.GetConvexMesh(*this); }
    MeshCollisionCache& GetCollisionCache() { return m_CollisionCache; }
    int32_t GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    void SetMeshUsageFlags(int32_t flags) { m_MeshUsageFlags = flags; }

    // Users: the objects that draw or collide with the mesh, told about its changes.
    using UserNode = ListNode<Object>;
    void AddUser(UserNode& node) { m_Users.PushBack(node); }
    void NotifyUsers(const MessageDescriptor& message);

    // Layout.
    const VertexStreamLayout& SelectStreamLayout() const;
    const VertexChannelFormatTable& GetChannelFormatTable() const;
    // Returns the channels that were not present before.
    uint32_t ReallocateVertices(uint32_t vertexCount, uint32_t channelMask, const VertexStreamLayout& layout,
                                const VertexChannelFormatTable& table);
    uint32_t ResizeVertices(uint32_t vertexCount, uint32_t channelMask);
    void MarkDataDirty(uint32_t changedChannels, bool indicesChanged);

    // Editing. Failures log their message and leave the mesh unchanged.
    void SetVertices(const Vector3f* positions, size_t count);
    void SetNormals(const Vector3f* normals, size_t count);
    void SetTangents(const Vector4f* tangents, size_t count);
    void SetUV(int set, const Vector2f* uvs, size_t count);
    void SetColors(const ColorRGBAf* colors, size_t count);
    void SetColors32(const ColorRGBA32* colors, size_t count);
    void GetVertices(Vector3f* out) const;
    void GetNormals(Vector3f* out) const;
    void GetTangents(Vector4f* out) const;
    void GetUV(int set, Vector2f* out) const;
    void GetColors(ColorRGBAf* out) const;
    void GetColors32(ColorRGBA32* out) const;

    enum SetIndicesOptions : uint32_t
    {
        kIndices16Bit = 1 << 0,
        kIndicesFromScript = 1 << 1,
        kIndicesResizeOnly = 1 << 2,
        kIndicesWholeMesh = 1 << 3,
    };
    bool SetIndices(const void* indices, size_t count, size_t subMesh, int topology, uint32_t options);
    bool SetIndicesFromScript(const int32_t* indices, size_t count, size_t subMesh, int topology)
    {
        return SetIndices(indices, count, subMesh, topology, kIndicesFromScript);
    }
    void GetTriangles(std::vector<uint32_t>& out) const;
    void GetTriangles(std::vector<uint32_t>& out, size_t subMesh) const;
    void GetIndices(std::vector<uint32_t>& out, size_t subMesh) const;
    bool GetTriangle(uint32_t triangle, uint32_t out[3]) const;
    // Negative counts are refused with "subMeshCount can't be set to negative value", counts
    // above kMaxSubMeshCount with "subMeshCount can't be set to more than 65535"; either leaves
    // the mesh as it was.
    static constexpr int kMaxSubMeshCount = 65535;
    void SetSubMeshCount(int count);
    // Replaces every sub-mesh by one 16-bit triangle list each, with the sub-mesh bounds and the
    // mesh bounds the caller computed from the geometry it generated (the lists are copied).
    // False, changing nothing, when a list's last vertex is not below the vertex count.
    bool SetGeneratedTriangleLists(const GeneratedTriangleList* lists, size_t count, const AABB& bounds);
    void Clear(bool keepVertexLayout);
    void SetBounds(const AABB& bounds);
    void RecalculateBounds();
    void RecalculateNormals();
    void CopyTransformed(const Mesh& source, const Matrix4x4f& matrix);
    // Lays the data out for the device and fills its buffer (see MeshBufferHooks); without a
    // device only the readability changes.
    void UploadMeshData(bool markNoLongerReadable);
    void EnsureColorChannel(uint32_t wantedChannels);

    // Whether loaded geometry agrees with itself: the data size against the layout, sub-mesh
    // ranges against the index buffer, indices against the vertex count. On failure "problem"
    // says why. Skin data that does not fit the vertices is checked apart: a read drops it and
    // keeps the geometry.
    bool ValidateData(std::string& problem) const;

protected:
    ~Mesh() override;

private:
    void InitChannelsToDefault(uint32_t begin, uint32_t end);
    // CopyTransformed's vertices when this mesh is laid out as the source; false otherwise.
    bool CopyTransformedSameLayout(const VertexData& from, bool sameLayout, const Matrix4x4f& matrix,
                                   const Matrix3x3f& normalMatrix);
    void RecalculateBoundsInternal();
    void RecalculateSubMeshBounds(size_t subMesh);
    void UpdateSubMeshVertexRange(size_t subMesh);
    void NotifyBoundsChanged();
    void SetIndicesInternal(const void* indices, size_t count, size_t subMesh, int topology, uint32_t options);
    void ClearToEmpty();
    void DropSkinCaches();
    void ReportInvalidAndClear(const std::string& problem);
    // Drops bone weights of another vertex count, and blend shapes that do not fit the vertices
    // or their own arrays, noting what went in m_ReadDropped.
    void DropSkinDataThatDoesNotFit();
    template <class T>
    void SetChannel(int channel, const char* name, const T* values, size_t count);
    template <class T>
    void CopyChannelOut(int channel, T* out) const;

    VertexData m_VertexData;
    uint8_t m_MeshCompression = 0;
    uint8_t m_StreamCompression = 0;
    bool m_IsReadable = true;
    bool m_KeepVertices = false;
    bool m_KeepIndices = false;
    // Beside the compression and the index buffer, which a batch reads of every mesh it draws:
    // recording the batch's sync point touches no line of its own.
    bool m_BatchSyncPending = false;
    uint32_t m_MeshID = 0;
    uint32_t m_BatchSyncPoint = 0;
    std::vector<uint8_t> m_IndexBuffer;
    std::vector<SubMesh> m_SubMeshes;
    // What every frame's bounds update and drawing read lies above, together on a few lines
    // (see Prefetch); what only editing, skinning and loading read lies below.
    AABB m_LocalAABB;
    MeshGpuBuffer* m_GpuBuffer = nullptr;
    uint32_t m_UploadedChannels = 0;
    bool m_VerticesDirty = false;
    bool m_IndicesDirty = false;
    // Whether the users have heard of the delete (the clean-up tells them once).
    bool m_UsersToldOfDelete = false;
    int32_t m_MeshUsageFlags = 0;
    MeshCollisionCache m_CollisionCache;
    std::vector<Matrix4x4f> m_BindPose;
    BlendShapeData m_Shapes;
    std::vector<uint32_t> m_BoneNameHashes;
    uint32_t m_RootBoneNameHash = 0;
    std::vector<BoneInfluence> m_Skin;
    // Derived from m_Skin, m_BindPose and the positions on request (see DropSkinCaches).
    int32_t m_MaxBoneIndex = -1;
    std::vector<BoneInfluence2> m_Skin2;
    std::vector<int32_t> m_Skin1;
    std::vector<MinMaxAABB> m_CachedBonesAABB;
    List<Object> m_Users;
    int m_Owner = 0;
    // Set once a read found the data inconsistent; the awake reports it and empties the mesh.
    std::string m_ReadProblem;
    // Set by a read that dropped skin data; the awake reports it.
    std::string m_ReadDropped;
};

// Small meshes are made in bulk (one quad a sprite) and read by every frame's drawing.
template <>
inline constexpr bool kAllocateFromObjectPool<Mesh> = true;

// Grows boxes[b] (one per bind pose) by every vertex that bone b moves with a weight above 0,
// taken into the bone's bind-pose space. With blend-shape vertices, each vertex counts with the
// box of its position and of its position plus every offset a shape gives it. Influences of
// bones outside the bind poses and shape vertices past the vertex count are skipped.
void ComputeBoneBindPoseBounds(const Matrix4x4f* bindPoses, size_t bindPoseCount, StrideIterator<Vector3f> positions,
                               const BoneInfluence* skin, size_t vertexCount, const BlendShapeVertex* shapeVertices,
                               size_t shapeVertexCount, MinMaxAABB* boxes);

// The mesh that belongs to the owner: the given one when the owner has it already, else a
// fresh mesh or a copy named "<name> Instance".
Mesh* GetInstantiatedMesh(Mesh* mesh, Object& owner);
