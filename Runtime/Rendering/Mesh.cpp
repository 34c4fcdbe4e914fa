/*
 * Holds a mesh's vertex data, its 16-bit index buffer split into sub-meshes, and its skin and
 * blend shapes, and keeps the values derived from them in step. On loading, Transfer reads the
 * fields, validates them and empties a mesh that does not fit together; AwakeAfterLoad then
 * reports the problem, hands the data to the installed buffer hooks and takes a mesh ID. A typical
 * edit waits for the render thread, checks its input, changes the arrays and ends in
 * MarkDataDirty, which drops caches and tells the users in the list. Sub-meshes lie back to back
 * in the index buffer, and much of the index code relies on it. Skin caches and bone boxes are
 * built on first request and thrown away when their sources change.
 */
#include "Runtime/Rendering/Mesh.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Loading/CopySerializedObject.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Rendering/BlendShapeDeform.h"
#include "Runtime/Rendering/MeshGpuBuffers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <emmintrin.h>
#include <xmmintrin.h>

namespace
{
// Not owned here: the pointer is stored as given and is not deleted. Null means no hooks are
// installed, and the callers below test for that before each use.
MeshBufferHooks* s_BufferHooks = nullptr;

// The i-th 16-bit little-endian index from a byte position.
uint32_t IndexAt(const uint8_t* bytes, size_t i)
{
    // Built from single bytes, so the position needs no 2-byte alignment: bytes 0x34, 0x12 give
    // 0x1234.
    return bytes[2 * i] | (uint32_t(bytes[2 * i + 1]) << 8);
}

AABB BoxOfMinMax(const Vector3f& smallest, const Vector3f& largest)
{
    return AABB((smallest + largest) * 0.5F, (largest - smallest) * 0.5F);
}

// The box of the points added, in the order added, the three axes in the lanes of one register.
// minps(p, bound) answers bound when p is NaN and p only when p < bound, as std::min(bound, p)
// does (maxps alike), so the box is bit for bit the one a scalar loop gives in that order, signed
// zeros included.
struct MinMax
{
    // Starting from the infinities lets the first finite point replace both bounds without a
    // special case.
    __m128 smallest = _mm_set1_ps(std::numeric_limits<float>::infinity());
    __m128 largest = _mm_set1_ps(-std::numeric_limits<float>::infinity());

    void Add(__m128 p)
    {
        smallest = _mm_min_ps(p, smallest);
        largest = _mm_max_ps(p, largest);
    }
    void Add(const Vector3f& p) { Add(_mm_setr_ps(p.x, p.y, p.z, 0.0F)); }
    // The empty box when no point was added.
    AABB Box(bool any) const
    {
        // Without a point the bounds are still +infinity and -infinity, and their sum, the centre,
        // would be NaN.
        if (!any)
            return AABB();
        alignas(16) float low[4], high[4];
        _mm_store_ps(low, smallest);
        _mm_store_ps(high, largest);
        return BoxOfMinMax(Vector3f(low[0], low[1], low[2]), Vector3f(high[0], high[1], high[2]));
    }
};

// Positions read four floats at a time: the lane after z is whatever follows it in the vertex
// and is never read back. The last vertices, whose fourth float could lie past the buffer's
// end, are read three floats at a time.
class PositionReader
{
public:
    PositionReader(const VertexData& data, const StrideIterator<Vector3f>& positions)
        : m_Positions(positions)
    {
        const uint8_t* end = data.GetBuffer() + data.GetDataSize();
        const ptrdiff_t room = end - positions.pointer;
        // Counts the vertices whose 16-byte load ends inside the data. Three packed positions take
        // 36 bytes: (36 - 16) / 12 + 1 = 2, so vertices 0 and 1 are read wide, while vertex 2 at
        // byte 24 would read up to byte 40 and is read narrow. The room is signed and tested
        // first, so a short buffer gives 0 instead of a wrapped count, and a stride of 0 never
        // reaches the division.
        m_WideCount = room >= 16 && positions.stride != 0 ? size_t(room - 16) / positions.stride + 1 : 0;
    }
    __m128 operator[](size_t vertex) const
    {
        return vertex < m_WideCount ? Wide(vertex) : Narrow(vertex);
    }
    // The vertices below this one are read in one load each.
    size_t WideCount() const { return m_WideCount; }
    __m128 Wide(size_t vertex) const { return _mm_loadu_ps(&m_Positions[vertex].x); }
    __m128 Narrow(size_t vertex) const
    {
        const float* p = &m_Positions[vertex].x;
        return _mm_setr_ps(p[0], p[1], p[2], 0.0F);
    }

private:
    StrideIterator<Vector3f> m_Positions;
    size_t m_WideCount = 0;
};

// The largest of `count` 16-bit indices (0 for none), eight at a time: SSE2 compares signed
// 16-bit lanes only, so each index is compared with its top bit flipped.
uint32_t LargestIndex(const uint8_t* bytes, uint32_t count)
{
    // Flipping the top bit maps unsigned order onto signed order: 0x0001 becomes 0x8001 (-32767)
    // and 0x8000 becomes 0, so the larger index still compares larger. The lanes start at the
    // flipped form of index 0, which is why an empty list gives 0.
    const __m128i flip = _mm_set1_epi16(int16_t(0x8000));
    __m128i lanes = flip;
    uint32_t i = 0;
    for (; i + 8 <= count; i += 8)
        lanes = _mm_max_epi16(lanes, _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 2 * size_t(i))), flip));
    alignas(16) uint16_t flipped[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(flipped), lanes);
    uint32_t largest = 0;
    for (uint16_t lane : flipped)
        largest = std::max<uint32_t>(largest, uint16_t(lane ^ 0x8000U));
    // The last count % 8 indices are read one by one, as a full load would run past the list. For
    // 11 indices the loop above takes 0 to 7 and this one 8 to 10.
    for (; i < count; ++i)
    {
        uint16_t index;
        memcpy(&index, bytes + 2 * size_t(i), 2);
        largest = std::max<uint32_t>(largest, index);
    }
    return largest;
}

// Whether `count` 16-bit indices name every vertex from first to first + range - 1 (all of them
// lie there). Ranges above kMostVertices are not looked at (false): the marks stay on the stack.
bool NamesEveryVertex(const uint8_t* bytes, uint32_t count, uint32_t first, uint32_t range)
{
    constexpr uint32_t kMostVertices = 4096;
    // Fewer indices than vertices cannot name them all, so that case is decided without a scan.
    if (range == 0 || range > kMostVertices || count < range)
        return false;
    uint64_t named[kMostVertices / 64] = {};
    for (uint32_t i = 0; i < count; ++i)
    {
        // The subtraction is unsigned and v is not tested against the range: an index outside
        // first to first + range - 1 would mark a bit beyond the array. The caller passes the
        // smallest index and the exact span, which rules that out.
        const uint32_t v = IndexAt(bytes, i) - first;
        named[v / 64] |= uint64_t(1) << (v % 64);
    }
    for (uint32_t word = 0; word < range / 64; ++word)
        if (named[word] != ~uint64_t(0))
            return false;
    // The last, partly used word must have just its low `rest` bits set. A range of 70 needs word
    // 0 full and word 1 equal to 63, its low six bits. When rest is 0 the test must stop first,
    // because for a range of 4096 named[64] lies past the end of the array.
    const uint32_t rest = range % 64;
    return rest == 0 || named[range / 64] == (uint64_t(1) << rest) - 1;
}

// Triangles of a strip: degenerate ones skipped, odd ones flipped back to the strip's winding.
void AppendStripTriangles(const uint16_t* strip, size_t count, std::vector<uint32_t>& out)
{
    // The parity comes from the position in the strip, not from the number of triangles emitted,
    // so a skipped degenerate triangle does not disturb the winding of those after it. The strip
    // 0, 1, 2, 3 gives (0, 1, 2) and (2, 1, 3). Writing i + 2 < count also keeps strips shorter
    // than three from wrapping below zero.
    for (size_t i = 0; i + 2 < count; ++i)
    {
        const uint32_t a = strip[i], b = strip[i + 1], c = strip[i + 2];
        if (a == b || a == c || b == c)
            continue;
        if ((i & 1) == 0)
            out.insert(out.end(), {a, b, c});
        else
            out.insert(out.end(), {b, a, c});
    }
}

void SendToObject(Object& receiver, const MessageDescriptor& message, MessageData& data)
{
    // With no dispatch table the message is dropped silently, and the same happens when the
    // receiver's class has no callback for it.
    MessageDispatchTable* table = GetMessageDispatchTablePtr();
    if (table == nullptr)
        return;
    const int classID = receiver.GetCachedClassID();
    if (table->HasMessageCallback(message.messageID, classID))
        table->Dispatch(&receiver, classID, message.messageID, data);
}

// "'<file>' (path ID <n>)" for an object read from a file, else its instance ID.
std::string DescribeLocation(const Object& object)
{
    // The identifier is read only after the manager has filled it in; the order of the conditions
    // below guarantees that.
    PersistentManager* manager = GetPersistentManagerIfExists();
    FileObjectIdentifier identifier;
    if (manager != nullptr && manager->InstanceIDToFileObjectIdentifier(object.GetInstanceID(), identifier) &&
        identifier.serializedFileIndex >= 0)
        return "'" + manager->PathIndexToPathName(identifier.serializedFileIndex) + "' (path ID " +
               std::to_string(identifier.pathID) + ")";
    return "instance ID " + std::to_string(object.GetInstanceID());
}
} // namespace

void SetMeshBufferHooks(MeshBufferHooks* hooks)
{
    s_BufferHooks = hooks;
}

MeshBufferHooks* GetMeshBufferHooks()
{
    return s_BufferHooks;
}

// Freed IDs form a linked list inside m_Next, where the entry of a free ID holds the next free
// one. The head equals the size when no freed ID is waiting. With five entries and the head at 5,
// this appends 6, returns 5 and leaves the head at 6; after Free(3) the next call returns 3 and
// the head goes back to 6.
uint32_t MeshIDAllocator::Allocate()
{
    if (m_Head == m_Next.size())
        m_Next.push_back(m_Head + 1);
    const uint32_t id = m_Head;
    m_Head = m_Next[id];
    return id;
}

void MeshIDAllocator::Free(uint32_t id)
{
    // 0 stands for "no ID", so a mesh that never got one can be passed through here. The last ID
    // freed is the first one handed out again.
    if (id == 0 || id >= m_Next.size())
        return;
    m_Next[id] = m_Head;
    m_Head = id;
}

MeshIDAllocator& GetMeshIDAllocator()
{
    // Allocated on the heap and not deleted, so no static destructor takes it away from a mesh
    // that is still giving back its ID while the process exits.
    static MeshIDAllocator* s_Allocator = new MeshIDAllocator();
    return *s_Allocator;
}

template <class TransferFunction>
void SubMesh::Transfer(TransferFunction& transfer)
{
    // What is read may be other indices than those the flag was found for.
    namesEveryVertex = false;
    transfer.SetVersion(2);
    // One function serves both reading and writing, so the order of these calls is the order of
    // the stored fields. Moving a line changes the binary layout in both directions.
    transfer.Transfer(firstByte, "firstByte");
    transfer.Transfer(indexCount, "indexCount");
    transfer.Transfer(topology, "topology");
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    transfer.Transfer(localAABB, "localAABB");
}

template <class TransferFunction>
void BoneInfluence::Transfer(TransferFunction& transfer)
{
    static const char* const kWeights[4] = {"weight[0]", "weight[1]", "weight[2]", "weight[3]"};
    static const char* const kBones[4] = {"boneIndex[0]", "boneIndex[1]", "boneIndex[2]", "boneIndex[3]"};
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(weight[i], kWeights[i]);
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(boneIndex[i], kBones[i]);
}

template <class TransferFunction>
void BlendShapeVertex::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(vertex, "vertex");
    transfer.Transfer(normal, "normal");
    transfer.Transfer(tangent, "tangent");
    transfer.Transfer(index, "index");
}

template <class TransferFunction>
void MeshBlendShape::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    transfer.Transfer(hasNormals, "hasNormals");
    transfer.Transfer(hasTangents, "hasTangents", kAlignBytesMetaFlag);
}

template <class TransferFunction>
void MeshBlendShapeChannel::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(nameHash, "nameHash");
    transfer.Transfer(frameIndex, "frameIndex");
    transfer.Transfer(frameCount, "frameCount");
}

template <class TransferFunction>
void BlendShapeData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(vertices, "vertices");
    transfer.Transfer(shapes, "shapes");
    transfer.Transfer(channels, "channels");
    transfer.Transfer(fullWeights, "fullWeights");
}

void BlendShapeData::Clear()
{
    vertices.clear();
    shapes.clear();
    channels.clear();
    fullWeights.clear();
}

Mesh::Mesh(MemLabelId label, int mode) : NamedObject(label, mode)
{
    // A new mesh has one empty sub-mesh, the same state ClearToEmpty returns to, so indices can be
    // set for sub-mesh 0 straight away.
    m_SubMeshes.resize(1);
}

Mesh::~Mesh()
{
    // The object model destroys without the clean-up step; the ID and the buffers go back here.
    if (m_MeshID != 0 || m_GpuBuffer != nullptr)
        CleanupBeforeDestroy();
    // A mesh that never had an ID or buffers (one only ever batched) skips the clean-up, but
    // renderers still hold it: they let go here.
    if (!m_UsersToldOfDelete)
        NotifyUsers(kOnDidModifyMeshDelete);
    // Unlinking the users that are still listed keeps their nodes from pointing into the freed
    // mesh. The loop ends because each pass takes the first node out.
    while (!m_Users.IsEmpty())
        m_Users.Begin()->RemoveFromList();
}

void Mesh::RegisterClass()
{
    // The base class has to be known before a class that names it as its parent is registered.
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClass();
    Object::RegisterClassType(kClassID, NamedObject::kClassID, "Mesh", sizeof(Mesh), ProduceObject<Mesh>, false);
    ::RegisterTransferFunctions<Mesh>();
}

void Mesh::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

// Empties the geometry, bind poses and mesh box, but keeps the bone name hashes, usage flags, ID
// and user list. Nobody is notified and nothing is marked dirty; GetInstantiatedMesh follows it
// with AwakeAfterLoad.
void Mesh::Reset()
{
    ClearToEmpty();
    m_BindPose.clear();
    m_LocalAABB = AABB();
}

// Changes CPU-side data only: it neither waits for the render thread nor notifies users, so
// callers that need either must do it themselves. Bind poses and the mesh box stay as they are.
void Mesh::ClearToEmpty()
{
    m_VertexData.Clear();
    m_IndexBuffer.clear();
    m_SubMeshes.assign(1, SubMesh());
    m_Shapes.Clear();
    m_Skin.clear();
    DropSkinCaches();
}

// Has to run whenever m_Skin is replaced or resized, because the one- and two-bone arrays hold one
// entry per vertex and the largest index was taken from the old weights. A cached index of -1
// means "not computed yet".
void Mesh::DropSkinCaches()
{
    m_MaxBoneIndex = -1;
    m_Skin2.clear();
    m_Skin1.clear();
    m_CachedBonesAABB.clear();
}

template <class TransferFunction>
void Mesh::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.SetVersion(8);
    transfer.Transfer(m_SubMeshes, "m_SubMeshes");
    transfer.Transfer(m_Shapes, "m_Shapes");
    transfer.Transfer(m_BindPose, "m_BindPose");
    transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes");
    transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash");
    transfer.Transfer(m_MeshCompression, "m_MeshCompression");
    transfer.Transfer(m_StreamCompression, "m_StreamCompression");
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_KeepVertices, "m_KeepVertices");
    transfer.Transfer(m_KeepIndices, "m_KeepIndices", kAlignBytesMetaFlag);

    constexpr bool kReading = std::is_same_v<TransferFunction, BinaryReadTransfer>;
    // The remapping and type tree passes visit the same fields as reading and writing but neither
    // compress nor decompress anything.
    constexpr bool kWriting = std::is_same_v<TransferFunction, BinaryWriteTransfer>;
    // A copy made through memory takes the plain branch even for a compressed mesh, so such a copy
    // does not go through the compressed form.
    const bool compressed = m_MeshCompression != 0 && !transfer.IsCopyThroughMemory();
    if (!compressed)
    {
        transfer.Transfer(m_IndexBuffer, "m_IndexBuffer", kAlignBytesMetaFlag);
        transfer.Transfer(m_Skin, "m_Skin");
        transfer.Transfer(m_VertexData, "m_VertexData");
        transfer.Align();
        // Both branches transfer the same sequence of fields. Here the compressed mesh is an empty
        // placeholder; in the other branch the index, skin and vertex arrays are. Leaving one out
        // would shift what follows it.
        CompressedMesh scratch;
        transfer.Transfer(scratch, "m_CompressedMesh");
    }
    else
    {
        std::vector<uint8_t> indexScratch;
        std::vector<BoneInfluence> skinScratch;
        VertexData vertexScratch;
        transfer.Transfer(indexScratch, "m_IndexBuffer", kAlignBytesMetaFlag);
        transfer.Transfer(skinScratch, "m_Skin");
        transfer.Transfer(vertexScratch, "m_VertexData");
        transfer.Align();
        CompressedMesh compressedMesh;
        if constexpr (kWriting)
            compressedMesh.Compress(*this, m_MeshCompression);
        transfer.Transfer(compressedMesh, "m_CompressedMesh");
        if constexpr (kReading)
        {
            if (!transfer.HasFailed())
            {
                // Decompress fills the members of this mesh, so what they held before the read is
                // cleared first. A failure is only noted here; the common check at the end of the
                // read empties the mesh.
                m_IndexBuffer.clear();
                m_Skin.clear();
                m_VertexData.Clear();
                std::string problem;
                if (!compressedMesh.Decompress(*this, problem))
                    m_ReadProblem = problem;
            }
        }
    }
    transfer.Transfer(m_LocalAABB, "m_LocalAABB");
    transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags");

    if constexpr (kReading)
    {
        // A read cut short leaves fields of two meshes; none of it is kept.
        if (transfer.HasFailed())
        {
            ClearToEmpty();
            return;
        }
        std::string problem;
        // Validation runs only when decompression reported nothing, so the first problem found is
        // the one that is reported.
        if (m_ReadProblem.empty() && !ValidateData(problem))
            m_ReadProblem = problem;
        // The geometry is never used in a state that reads outside its buffers: empty it now,
        // report it where the file and path are known (the awake).
        if (!m_ReadProblem.empty())
            ClearToEmpty();
        else
            DropSkinDataThatDoesNotFit();
    }
}

template void Mesh::Transfer(BinaryReadTransfer&);
template void Mesh::Transfer(BinaryWriteTransfer&);
template void Mesh::Transfer(PPtrRemapTransfer&);
template void Mesh::Transfer(TypeTreeTransfer&);

// The checks build on each other: the vertex count is trusted as a limit for the indices only
// after the layout is known to fit the data. `problem` is written only when the result is false.
bool Mesh::ValidateData(std::string& problem) const
{
    char text[256];
    const uint32_t vertexCount = m_VertexData.GetVertexCount();
    if (!m_VertexData.IsLayoutInsideData())
    {
        snprintf(text, sizeof(text), "its vertex data holds %u bytes, too few for %u vertices of its channel layout",
                 m_VertexData.GetDataSize(), vertexCount);
        problem = text;
        return false;
    }
    // Every typed access to a channel relies on its format coming from a format table: the
    // float table, or the one the mesh's stream compression names.
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if (!m_VertexData.HasChannel(c))
            continue;
        const ChannelInfo& info = m_VertexData.GetChannel(c);
        bool known = false;
        // Table 0 is accepted beside the one the mesh names, since GetChannelFormatTable falls
        // back to it on devices without half-float vertices. An index past the known tables is
        // skipped, leaving table 0 as the only match.
        for (int table : {0, int(m_StreamCompression)})
        {
            if (table >= kVertexChannelFormatTableCount)
                continue;
            const VertexChannelFormatTable::Entry& entry = GetVertexChannelFormatTable(table).channels[c];
            known = known || (info.format == entry.format && info.dimension == entry.dimension);
        }
        if (!known)
        {
            snprintf(text, sizeof(text), "vertex channel %d is stored as format %d with %d components, which no format "
                     "table of the mesh gives", c, info.format, info.dimension);
            problem = text;
            return false;
        }
    }
    if (m_IndexBuffer.size() % 2 != 0)
    {
        problem = "its index buffer has an odd number of bytes";
        return false;
    }
    // Each sub-mesh has to start at the byte where the previous one ended, the first at 0.
    // SetIndicesInternal and SetSubMeshCount move and cut the buffer on that assumption, so a gap
    // or an overlap is refused even if it lies inside the buffer.
    uint64_t expectedStart = 0;
    for (size_t s = 0; s < m_SubMeshes.size(); ++s)
    {
        const SubMesh& sub = m_SubMeshes[s];
        // Summed in 64 bits: an index count of 0x80000000 doubled would wrap to 0 in 32 bits and
        // pass the size test.
        const uint64_t end = uint64_t(sub.firstByte) + 2ull * sub.indexCount;
        if (sub.firstByte != expectedStart || end > m_IndexBuffer.size())
        {
            snprintf(text, sizeof(text),
                     "sub-mesh %zu covers index bytes %u to %llu, outside the index buffer of %zu bytes", s,
                     sub.firstByte, static_cast<unsigned long long>(end), m_IndexBuffer.size());
            problem = text;
            return false;
        }
        expectedStart = end;
    }
    // Walks the whole buffer and not sub-mesh by sub-mesh, so indices left over after the last
    // sub-mesh are held to the same limit.
    for (size_t i = 0; i + 1 < m_IndexBuffer.size(); i += 2)
    {
        const uint32_t index = IndexAt(m_IndexBuffer.data(), i / 2);
        if (index >= vertexCount)
        {
            snprintf(text, sizeof(text), "index %u at position %zu is not below the vertex count %u", index, i / 2,
                     vertexCount);
            problem = text;
            return false;
        }
    }
    return true;
}

// Skin and shapes are optional, so data that does not fit is dropped while the geometry stays. It
// runs after ValidateData has accepted the vertex count it compares with. What was dropped is kept
// as text for AwakeAfterLoad, the two messages joined by "; ".
void Mesh::DropSkinDataThatDoesNotFit()
{
    const uint32_t vertexCount = m_VertexData.GetVertexCount();
    char text[320];
    if (!m_Skin.empty() && m_Skin.size() != vertexCount)
    {
        snprintf(text, sizeof(text), "its %zu bone weights do not match its %u vertices and were dropped",
                 m_Skin.size(), vertexCount);
        m_ReadDropped = text;
        m_Skin.clear();
    }
    std::string problem;
    if (!ValidateBlendShapeData(m_Shapes, vertexCount, problem))
    {
        snprintf(text, sizeof(text), "its blend shapes were dropped (%s)", problem.c_str());
        m_ReadDropped += (m_ReadDropped.empty() ? "" : "; ") + std::string(text);
        m_Shapes.Clear();
    }
    DropSkinCaches();
}

void Mesh::ReportInvalidAndClear(const std::string& problem)
{
    // The message is logged before the mesh is emptied and names the file and path ID when the
    // object came from a file, or else the instance ID.
    VORTA_ERROR("The mesh '%s' of %s is invalid and was left empty: %s", GetName(), DescribeLocation(*this).c_str(),
                problem.c_str());
    ClearToEmpty();
}

void Mesh::AwakeAfterLoadThreaded()
{
    // After a failed read the geometry is already empty, so there is nothing to prepare for
    // collision.
    if (m_ReadProblem.empty())
        m_CollisionCache.PrecookAfterLoad(*this, m_MeshUsageFlags);
}

// The order matters: read problems are settled first, then the vertex layout, then collision, and
// only then are the buffers uploaded, so the hooks see the final data. The stored messages are
// cleared once logged, which keeps a second awake from repeating them.
void Mesh::AwakeAfterLoad(int awakeMode)
{
    if (!m_ReadProblem.empty())
    {
        ReportInvalidAndClear(m_ReadProblem);
        m_ReadProblem.clear();
    }
    if (!m_ReadDropped.empty())
    {
        VORTA_ERROR("The mesh '%s' of %s is drawn without the skin data that does not fit it: %s", GetName(),
                    DescribeLocation(*this).c_str(), m_ReadDropped.c_str());
        m_ReadDropped.clear();
        // The stream layout follows the skin that is left.
        UpdateVertexLayout();
    }
    m_CollisionCache.AwakeAfterLoad(awakeMode);
    UploadMeshData(!m_IsReadable);
    // A mesh keeps its ID over repeated awakes; CleanupBeforeDestroy gives it back and sets it to
    // 0 again.
    if (m_MeshID == 0)
        m_MeshID = GetMeshIDAllocator().Allocate();
}

// With hooks installed the readable flag is left to them. Without hooks there is no upload, and
// the flag is the only thing that changes besides the dropped skin caches.
void Mesh::UploadMeshData(bool markNoLongerReadable)
{
    DropSkinCaches();
    if (s_BufferHooks != nullptr)
        s_BufferHooks->UploadMeshData(*this, markNoLongerReadable);
    else if (markNoLongerReadable)
        m_IsReadable = false;
}

// Waits before anything is released, since the render thread may still be using the buffers. Users
// hear of the deletion while the mesh is still whole, and the flag keeps the destructor from
// telling them again. A second call does no harm: the buffer pointer is null and the ID 0 by then.
void Mesh::CleanupBeforeDestroy()
{
    WaitOnRenderThreadUse();
    if (!m_UsersToldOfDelete)
        NotifyUsers(kOnDidModifyMeshDelete);
    m_UsersToldOfDelete = true;
    m_CollisionCache.Clear();
    if (s_BufferHooks != nullptr && m_GpuBuffer != nullptr)
        s_BufferHooks->DeleteBuffers(*this);
    // A record made while other hooks (or none) are installed is still this mesh's to free.
    delete m_GpuBuffer;
    m_GpuBuffer = nullptr;
    GetMeshIDAllocator().Free(m_MeshID);
    m_MeshID = 0;
}

void Mesh::WaitOnRenderThreadUse()
{
    if (s_BufferHooks != nullptr)
        s_BufferHooks->WaitOnRenderThreadUse(*this);
}

void Mesh::NotifyUsers(const MessageDescriptor& message)
{
    ListNode<Object>* node = m_Users.Begin();
    while (node != m_Users.End())
    {
        // The user may unlink itself while it handles the message.
        ListNode<Object>* next = node->GetNext();
        MessageData data = MessageData::Object(kClassID, this);
        SendToObject(*node->GetOwner(), message, data);
        node = next;
    }
}

// Returns null for a bad index, an empty buffer or a sub-mesh that starts at the buffer's end, as
// an empty last one does. An empty sub-mesh in the middle still gets a pointer, to the indices of
// its successor, so the index count has to be checked too. The pointer is valid until the index
// buffer next changes.
const uint16_t* Mesh::GetSubMeshIndexStart(size_t index) const
{
    if (index >= m_SubMeshes.size() || m_IndexBuffer.empty() || m_SubMeshes[index].firstByte >= m_IndexBuffer.size())
        return nullptr;
    return reinterpret_cast<const uint16_t*>(m_IndexBuffer.data() + m_SubMeshes[index].firstByte);
}

// Replaces only the bytes. The sub-meshes keep their first bytes and counts, so the caller has to
// supply indices that match them or set them anew, and has to mark the mesh dirty. The flags are
// cleared because they were found for the old indices.
void Mesh::ReplaceIndexBufferBytes(const std::vector<uint16_t>& indices)
{
    for (SubMesh& sub : m_SubMeshes)
        sub.namesEveryVertex = false;
    m_IndexBuffer.resize(indices.size() * 2);
    if (!indices.empty())
        memcpy(m_IndexBuffer.data(), indices.data(), m_IndexBuffer.size());
}

// Counts quads as two triangles each: 8 indices give 4. A strip of 5 gives 3, degenerate triangles
// included, which GetTriangles would skip. The tests for short strips keep the unsigned
// subtraction from wrapping, and incomplete primitives at the end are not counted.
size_t Mesh::GetPrimitiveCount() const
{
    size_t total = 0;
    for (const SubMesh& sub : m_SubMeshes)
    {
        const size_t n = sub.indexCount;
        switch (sub.topology)
        {
        case kPrimitiveTriangles: total += n / 3; break;
        case kPrimitiveTriangleStripDeprecated: total += n >= 2 ? n - 2 : 0; break;
        case kPrimitiveQuads: total += (n / 4) * 2; break;
        case kPrimitiveLines: total += n / 2; break;
        case kPrimitiveLineStrip: total += n >= 1 ? n - 1 : 0; break;
        case kPrimitivePoints: total += n; break;
        default: break;
        }
    }
    return total;
}

const char* Mesh::GetBlendShapeName(int index) const
{
    if (index < 0 || index >= GetBlendShapeChannelCount())
        return nullptr;
    // Points into the channel's own string, so it lasts only as long as the channel list is left
    // unchanged.
    return m_Shapes.channels[size_t(index)].name.c_str();
}

// A linear search that compares exactly, case included; the first of several equal names wins, and
// -1 means none was found.
int Mesh::GetBlendShapeIndex(const std::string& name) const
{
    for (size_t i = 0; i < m_Shapes.channels.size(); ++i)
        if (m_Shapes.channels[i].name == name)
            return static_cast<int>(i);
    return -1;
}

int Mesh::GetBlendShapeIndexByHash(uint32_t nameHash) const
{
    for (size_t i = 0; i < m_Shapes.channels.size(); ++i)
        if (m_Shapes.channels[i].nameHash == nameHash)
            return static_cast<int>(i);
    return -1;
}

// The choice depends on whether there are weights or shape vertices at this moment, so code that
// adds or removes them has to call UpdateVertexLayout or resize afterwards.
const VertexStreamLayout& Mesh::SelectStreamLayout() const
{
    return !m_Skin.empty() || !m_Shapes.vertices.empty() ? kSkinnedVertexStreamLayout : kDefaultVertexStreamLayout;
}

const VertexChannelFormatTable& Mesh::GetChannelFormatTable() const
{
    return GetVertexChannelFormatTable(GetGraphicsCaps().hasHalfFloatVertices ? m_StreamCompression : 0);
}

// Returns the channels that were not there before, so a caller can fill them: going from mask 0001
// to 0101 gives 0100. It returns 0 if nothing had to change and also if the resize failed.
uint32_t Mesh::ReallocateVertices(uint32_t vertexCount, uint32_t channelMask, const VertexStreamLayout& layout,
                                  const VertexChannelFormatTable& table)
{
    const uint32_t before = m_VertexData.GetChannelMask();
    // The buffer is rebuilt only if the count, channels, stream layout or formats differ, or if
    // vertices are claimed without a buffer. The render thread is therefore waited for only when
    // memory is really about to be replaced.
    if (vertexCount != m_VertexData.GetVertexCount() || channelMask != before ||
        !m_VertexData.StreamsCompatible(layout) || !m_VertexData.FormatsMatch(table) ||
        (vertexCount != 0 && m_VertexData.GetBuffer() == nullptr))
    {
        WaitOnRenderThreadUse();
        if (!m_VertexData.Resize(vertexCount, channelMask, layout, table))
            return 0;
        if (!m_Skin.empty() && m_Skin.size() != vertexCount)
        {
            // The derived influences are one a vertex too.
            m_Skin.resize(vertexCount);
            DropSkinCaches();
        }
    }
    return m_VertexData.GetChannelMask() & ~before;
}

uint32_t Mesh::ResizeVertices(uint32_t vertexCount, uint32_t channelMask)
{
    return ReallocateVertices(vertexCount, channelMask, SelectStreamLayout(), GetChannelFormatTable());
}

// Moved positions or new indices make the collision data and the bone boxes stale; other channels
// affect neither. Users are notified even when called with (0, false), which SetBoneWeights uses
// to announce new weights.
void Mesh::MarkDataDirty(uint32_t changedChannels, bool indicesChanged)
{
    if (changedChannels != 0)
        m_VerticesDirty = true;
    if (indicesChanged)
        m_IndicesDirty = true;
    if (indicesChanged || (changedChannels & VertexChannelBit(kVertexChannelPosition)) != 0)
    {
        m_CollisionCache.MarkChanged();
        m_CachedBonesAABB.clear();
    }
    NotifyUsers(kOnDidModifyMesh);
}

// A count of 0 removes the weights. Any other count has to equal the vertex count, because weights
// are looked up by vertex number; on a mismatch the old weights stay.
bool Mesh::SetBoneWeights(const BoneInfluence* weights, size_t count)
{
    WaitOnRenderThreadUse();
    DropSkinCaches();
    if (count != 0)
    {
        if (count != GetVertexCount())
        {
            VORTA_ERROR("Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the "
                        "Mesh.vertices array.");
            return false;
        }
        m_Skin.assign(weights, weights + count);
        MarkDataDirty(0, false);
    }
    else
        m_Skin.clear();
    // Gaining or losing weights can switch the stream layout SelectStreamLayout picks, so the
    // vertex buffer may have to be arranged anew.
    UpdateVertexLayout();
    return true;
}

void Mesh::SetBindposes(const Matrix4x4f* poses, size_t count)
{
    m_BindPose.assign(poses, poses + count);
}

// Asks for the count and channels the mesh already has; ReallocateVertices then does work only if
// the layout or format table has changed.
void Mesh::UpdateVertexLayout()
{
    ResizeVertices(GetVertexCount(), GetChannelMask());
}

// Scans the weights once and keeps the answer until DropSkinCaches. One negative index anywhere
// makes the result kNegativeBoneIndex, whatever the largest is; a mesh without weights gives 0.
int32_t Mesh::GetMaxBoneIndex()
{
    if (m_MaxBoneIndex == -1)
    {
        int32_t largest = 0;
        bool negative = false;
        for (const BoneInfluence& influence : m_Skin)
            for (int32_t index : influence.boneIndex)
            {
                largest = std::max(largest, index);
                negative |= index < 0;
            }
        m_MaxBoneIndex = negative ? kNegativeBoneIndex : largest;
    }
    return m_MaxBoneIndex;
}

// The element type depends on the argument: BoneInfluence for 4, BoneInfluence2 for 2, a bare bone
// index for 1. Other counts, and a mesh without weights, give null. The reduced arrays are built
// on first use, and the pointer becomes stale when the weights or their caches are dropped.
const void* Mesh::GetSkinInfluence(int bonesPerVertex)
{
    if (m_Skin.empty())
        return nullptr;
    switch (bonesPerVertex)
    {
    case 4:
        return m_Skin.data();
    case 2:
        if (m_Skin2.empty())
        {
            m_Skin2.resize(m_Skin.size());
            for (size_t v = 0; v < m_Skin.size(); ++v)
            {
                const BoneInfluence& from = m_Skin[v];
                BoneInfluence2& to = m_Skin2[v];
                // The first two weights are scaled to add up to 1 again: 0.5, 0.3, 0.1, 0.1 has a
                // sum of 0.8 and becomes 0.625 and 0.375. The other two bones are ignored,
                // whatever their weights.
                const float sum = from.weight[0] + from.weight[1];
                // The division would give a vertex no finite place; it follows its first bone.
                const bool usable = sum > 0 && std::isfinite(sum);
                to.weight[0] = usable ? from.weight[0] / sum : 1.0F;
                to.weight[1] = usable ? from.weight[1] / sum : 0.0F;
                to.boneIndex[0] = from.boneIndex[0];
                to.boneIndex[1] = from.boneIndex[1];
            }
        }
        return m_Skin2.data();
    case 1:
        if (m_Skin1.empty())
        {
            m_Skin1.resize(m_Skin.size());
            for (size_t v = 0; v < m_Skin.size(); ++v)
                m_Skin1[v] = m_Skin[v].boneIndex[0];
        }
        return m_Skin1.data();
    default:
        return nullptr;
    }
}

const std::vector<MinMaxAABB>& Mesh::GetCachedBonesBounds()
{
    // A box count equal to the bind pose count marks the cache as valid; DropSkinCaches and
    // MarkDataDirty clear the list to force a new pass. A mesh without bind poses returns the
    // empty list at once.
    if (m_CachedBonesAABB.size() == m_BindPose.size())
        return m_CachedBonesAABB;
    // Bones that move no vertex keep this default box, since the pass below only grows the boxes
    // of bones with a positive weight.
    m_CachedBonesAABB.assign(m_BindPose.size(), MinMaxAABB());
    // Weights without positions (or positions without weights) move no vertex of any bone.
    if (m_Skin.size() == GetVertexCount())
        ComputeBoneBindPoseBounds(m_BindPose.data(), m_BindPose.size(), m_VertexData.GetPositions(), m_Skin.data(),
                                  m_Skin.size(), m_Shapes.vertices.data(), m_Shapes.vertices.size(),
                                  m_CachedBonesAABB.data());
    return m_CachedBonesAABB;
}

void Mesh::NotifyBoundsChanged()
{
    NotifyUsers(kOnDidModifyMeshBounds);
}

// Fills the vertices from begin up to, but not including, end. SetVertices calls it for vertices
// added by growing, whose other channels have no values from the caller. Positions are not
// touched; the caller writes those.
void Mesh::InitChannelsToDefault(uint32_t begin, uint32_t end)
{
    const VertexData& data = m_VertexData;
    for (uint32_t v = begin; v < end; ++v)
    {
        if (auto normals = data.GetNormals(); normals.IsValid())
            normals[v] = Vector3f(0, 0, 0);
        if (auto tangents = data.GetTangents(); tangents.IsValid())
            tangents[v] = Vector4f(0, 0, 0, 0);
        if (auto colors = data.GetColors(); colors.IsValid())
            colors[v] = OpaqueWhite32();
        auto uv0 = data.GetUV(0);
        if (uv0.IsValid())
            uv0[v] = Vector2f(0, 0);
        if (auto uv1 = data.GetUV(1); uv1.IsValid())
            uv1[v] = uv0.IsValid() ? uv0[v] : Vector2f(0, 0);
    }
}

void Mesh::SetVertices(const Vector3f* positions, size_t count)
{
    // The loop below writes plain floats, so a mesh with compressed streams is left unchanged,
    // without an error.
    if (m_StreamCompression != 0)
        return;
    if (count > kMaxMeshVertexCount)
    {
        VORTA_ERROR("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.");
        return;
    }
    const uint32_t oldCount = GetVertexCount();
    // Shrinking is refused while an index still points at a vertex that would go: with 8 new
    // vertices, an index of 8 or more stops the call before anything is changed. Growing cannot
    // invalidate an index, so it skips the scan.
    if (count < oldCount)
    {
        for (size_t i = 0; i + 1 < m_IndexBuffer.size(); i += 2)
            if (IndexAt(m_IndexBuffer.data(), i / 2) >= count)
            {
                VORTA_ERROR("Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                            "referenced by the triangles array.");
                return;
            }
    }
    WaitOnRenderThreadUse();
    const uint32_t n = static_cast<uint32_t>(count);
    if (n != oldCount || !m_VertexData.HasChannel(kVertexChannelPosition))
    {
        ResizeVertices(n, GetChannelMask() | VertexChannelBit(kVertexChannelPosition));
        if (n > oldCount && (GetChannelMask() & ~VertexChannelBit(kVertexChannelPosition)) != 0)
            InitChannelsToDefault(oldCount, n);
    }
    // Fetched after the resize, which may have moved the buffer. The cursor is invalid if there is
    // no position data to write to, and the copy is then skipped.
    StrideIterator<Vector3f> out = m_VertexData.GetPositions();
    if (out.IsValid())
        for (uint32_t v = 0; v < n; ++v)
            out[v] = positions[v];
    MarkDataDirty(VertexChannelBit(kVertexChannelPosition), false);
    // The box is recomputed only when the number of vertices changes. Moving the same number of
    // vertices keeps the old bounds until RecalculateBounds is called. The positions must already
    // be stored here, as the bounds are taken from them.
    if (n != oldCount)
    {
        RecalculateBoundsInternal();
        NotifyBoundsChanged();
    }
}

// Shared by the setters for all channels except positions. Null or a count of 0 removes the
// channel; otherwise there must be one value per vertex. The channel is added on demand, and a
// cursor that is still invalid afterwards ends the call without writing.
template <class T>
void Mesh::SetChannel(int channel, const char* name, const T* values, size_t count)
{
    if (m_StreamCompression != 0)
        return;
    WaitOnRenderThreadUse();
    if (values == nullptr || count == 0)
        ResizeVertices(GetVertexCount(), GetChannelMask() & ~VertexChannelBit(channel));
    else
    {
        if (count != GetVertexCount())
        {
            VORTA_ERROR("Mesh.%s is out of bounds. The supplied array needs to be the same size as the Mesh.vertices "
                        "array.",
                        name);
            return;
        }
        if (!m_VertexData.HasChannel(channel))
            ResizeVertices(GetVertexCount(), GetChannelMask() | VertexChannelBit(channel));
        StrideIterator<T> out = m_VertexData.GetChannelCursor<T>(channel);
        if (!out.IsValid())
            return;
        for (size_t v = 0; v < count; ++v)
            out[v] = values[v];
    }
    MarkDataDirty(VertexChannelBit(channel), false);
}

void Mesh::SetNormals(const Vector3f* normals, size_t count)
{
    SetChannel(kVertexChannelNormal, "normals", normals, count);
}

void Mesh::SetTangents(const Vector4f* tangents, size_t count)
{
    SetChannel(kVertexChannelTangent, "tangents", tangents, count);
}

void Mesh::SetUV(int set, const Vector2f* uvs, size_t count)
{
    SetChannel(set == 0 ? kVertexChannelUV0 : kVertexChannelUV1, set == 0 ? "uv" : "uv2", uvs, count);
}

void Mesh::SetColors32(const ColorRGBA32* colors, size_t count)
{
    SetChannel(kVertexChannelColor, "colors", colors, count);
}

void Mesh::SetColors(const ColorRGBAf* colors, size_t count)
{
    if (colors == nullptr || count == 0)
    {
        SetColors32(nullptr, 0);
        return;
    }
    auto toByte = [](float c) -> uint8_t {
        if (!(c > 0.0F))
            return 0;
        if (c > 1.0F)
            return 255;
        return static_cast<uint8_t>(c * 255.0F + 0.5F);
    };
    std::vector<ColorRGBA32> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = {toByte(colors[i].r), toByte(colors[i].g), toByte(colors[i].b), toByte(colors[i].a)};
    SetColors32(bytes.data(), count);
}

// `out` needs room for one element per vertex. If the channel is missing nothing is written, so
// the caller's values stay as they were.
template <class T>
void Mesh::CopyChannelOut(int channel, T* out) const
{
    StrideIterator<T> in = m_VertexData.GetChannelCursor<T>(channel);
    if (!in.IsValid())
        return;
    const ChannelInfo& info = m_VertexData.GetChannel(channel);
    if (info.format == kVertexFormatFloat || info.format == kVertexFormatColor)
    {
        for (uint32_t v = 0; v < GetVertexCount(); ++v)
            out[v] = in[v];
        return;
    }
    // Half and byte channels are converted into a float copy first.
    ChannelInfo channels[kVertexChannelCount];
    StreamInfo streams[kMaxVertexStreams];
    // Describes the caller's array as a single packed float stream, so CopyChannels can convert
    // straight into it. For Vector3f that is 3 components with a stride of 12 bytes.
    channels[channel] = {0, 0, kVertexFormatFloat, static_cast<uint8_t>(sizeof(T) / sizeof(float))};
    streams[0].stride = sizeof(T);
    CopyChannels(GetVertexCount(), VertexChannelBit(channel), m_VertexData.GetStreams(), m_VertexData.GetChannels(),
                 m_VertexData.GetBuffer(), streams, channels, reinterpret_cast<uint8_t*>(out));
}

void Mesh::GetVertices(Vector3f* out) const
{
    CopyChannelOut(kVertexChannelPosition, out);
}
void Mesh::GetNormals(Vector3f* out) const
{
    CopyChannelOut(kVertexChannelNormal, out);
}
void Mesh::GetTangents(Vector4f* out) const
{
    CopyChannelOut(kVertexChannelTangent, out);
}
void Mesh::GetUV(int set, Vector2f* out) const
{
    CopyChannelOut(set == 0 ? kVertexChannelUV0 : kVertexChannelUV1, out);
}
void Mesh::GetColors32(ColorRGBA32* out) const
{
    CopyChannelOut(kVertexChannelColor, out);
}
void Mesh::GetColors(ColorRGBAf* out) const
{
    StrideIterator<ColorRGBA32> in = m_VertexData.GetColors();
    if (!in.IsValid())
        return;
    for (uint32_t v = 0; v < GetVertexCount(); ++v)
        out[v] = ColorRGBAf(in[v].r / 255.0F, in[v].g / 255.0F, in[v].b / 255.0F, in[v].a / 255.0F);
}

// Everything is checked before the mesh is touched, so a false result leaves the sub-mesh as it
// was. The array is read as 16-bit or 32-bit values depending on kIndices16Bit, and a wrong flag
// would misread it.
bool Mesh::SetIndices(const void* indices, size_t count, size_t subMesh, int topology, uint32_t options)
{
    WaitOnRenderThreadUse();
    const bool resizeOnly = (options & kIndicesResizeOnly) != 0;
    if (indices == nullptr && count > 0 && !resizeOnly)
    {
        VORTA_ERROR("failed setting triangles. triangles is NULL");
        return false;
    }
    if (subMesh >= m_SubMeshes.size())
    {
        VORTA_ERROR("Failed setting triangles. Submesh index is out of bounds.");
        return false;
    }
    if (topology == kPrimitiveTriangles && count % 3 != 0)
    {
        VORTA_ERROR("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.");
        return false;
    }
    // A resize-only call does not read the array, which may then be null, so there are no values
    // to check.
    if (!resizeOnly)
    {
        const uint32_t vertexCount = GetVertexCount();
        for (size_t i = 0; i < count; ++i)
        {
            const uint32_t index = (options & kIndices16Bit) != 0 ? static_cast<const uint16_t*>(indices)[i]
                                                                  : static_cast<const uint32_t*>(indices)[i];
            if (index >= vertexCount)
            {
                VORTA_ERROR("Failed setting triangles. Some indices are referencing out of bounds vertices.");
                return false;
            }
        }
    }
    SetIndicesInternal(indices, count, subMesh, topology, options);
    // With kIndicesWholeMesh the first sub-mesh takes its vertex range and box from the mesh,
    // without scanning the indices. That is only right if the mesh box is already up to date.
    // Whether each vertex is named was not checked, so the flag stays false.
    if ((options & kIndicesWholeMesh) != 0 && subMesh == 0)
    {
        m_SubMeshes[0].firstVertex = 0;
        m_SubMeshes[0].vertexCount = GetVertexCount();
        m_SubMeshes[0].localAABB = m_LocalAABB;
        m_SubMeshes[0].namesEveryVertex = false;
    }
    else
    {
        // The range and box are computed from the stored indices, so both steps have to follow
        // SetIndicesInternal.
        UpdateSubMeshVertexRange(subMesh);
        RecalculateSubMeshBounds(subMesh);
        NotifyBoundsChanged();
    }
    MarkDataDirty(0, true);
    return true;
}

// Resizes the sub-mesh's part in place, so the bytes of later sub-meshes move along. If sub-mesh 0
// grows from 6 to 9 indices, 6 zero bytes are inserted at byte 12 and sub-mesh 1 then starts at
// byte 18. The caller has checked the sub-mesh number and the index values.
void Mesh::SetIndicesInternal(const void* indices, size_t count, size_t subMesh, int topology, uint32_t options)
{
    SubMesh& sub = m_SubMeshes[subMesh];
    const size_t start = sub.firstByte, oldBytes = 2 * size_t(sub.indexCount), newBytes = 2 * count;
    if (newBytes > oldBytes)
        m_IndexBuffer.insert(m_IndexBuffer.begin() + static_cast<ptrdiff_t>(start + oldBytes), newBytes - oldBytes, 0);
    else
        m_IndexBuffer.erase(m_IndexBuffer.begin() + static_cast<ptrdiff_t>(start + newBytes),
                            m_IndexBuffer.begin() + static_cast<ptrdiff_t>(start + oldBytes));
    sub.indexCount = static_cast<uint32_t>(count);
    sub.topology = topology;
    // Runs upwards because each start is derived from the predecessor's, which must already be
    // corrected.
    for (size_t s = subMesh + 1; s < m_SubMeshes.size(); ++s)
        m_SubMeshes[s].firstByte = m_SubMeshes[s - 1].firstByte + 2 * m_SubMeshes[s - 1].indexCount;
    // After a resize only, the old indices that still fit are kept and added ones are 0.
    if ((options & kIndicesResizeOnly) != 0 || indices == nullptr)
        return;
    // Taken after the insert or erase above, since growing may move the vector's storage.
    uint8_t* out = m_IndexBuffer.data() + start;
    for (size_t i = 0; i < count; ++i)
    {
        const uint16_t index = (options & kIndices16Bit) != 0
                                   ? static_cast<const uint16_t*>(indices)[i]
                                   : static_cast<uint16_t>(static_cast<const uint32_t*>(indices)[i]);
        memcpy(out + 2 * i, &index, 2);
    }
}

// Finds the smallest and largest index used. Indices 4, 7, 5 give first vertex 4 and a count of 4;
// vertex 6 is inside the range though no index names it, so namesEveryVertex is false.
void Mesh::UpdateSubMeshVertexRange(size_t subMesh)
{
    SubMesh& sub = m_SubMeshes[subMesh];
    sub.namesEveryVertex = false;
    if (sub.indexCount == 0)
    {
        sub.firstVertex = sub.vertexCount = 0;
        return;
    }
    uint32_t smallest = UINT32_MAX, largest = 0;
    const uint8_t* bytes = m_IndexBuffer.data() + sub.firstByte;
    for (uint32_t i = 0; i < sub.indexCount; ++i)
    {
        const uint32_t index = IndexAt(bytes, i);
        smallest = std::min(smallest, index);
        largest = std::max(largest, index);
    }
    sub.firstVertex = smallest;
    sub.vertexCount = largest - smallest + 1;
    sub.namesEveryVertex = NamesEveryVertex(bytes, sub.indexCount, smallest, sub.vertexCount);
}

void Mesh::RecalculateSubMeshBounds(size_t subMesh)
{
    SubMesh& sub = m_SubMeshes[subMesh];
    StrideIterator<Vector3f> positions = m_VertexData.GetPositions();
    MinMax box;
    bool any = false;
    if (positions.IsValid())
    {
        const PositionReader points(m_VertexData, positions);
        const uint8_t* bytes = m_IndexBuffer.data() + sub.firstByte;
        const uint32_t vertexCount = GetVertexCount();
        // Written in the host's order (SetIndicesInternal), which is little-endian here.
        auto indexAt = [bytes](uint32_t i) {
            uint16_t index;
            memcpy(&index, bytes + 2 * size_t(i), 2);
            return index;
        };
        // Most index lists name only vertices that are read in one load: found first, the scan
        // then needs no test per index. The points are added in the same order either way.
        const uint32_t largest = LargestIndex(bytes, sub.indexCount);
        // Testing the largest index once stands in for a test per index. It must be below the
        // vertex count as well as the wide count, because the wide count comes from the buffer's
        // size and not from the number of vertices.
        if (sub.indexCount != 0 && largest < points.WideCount() && largest < vertexCount)
        {
            for (uint32_t i = 0; i < sub.indexCount; ++i)
                box.Add(points.Wide(indexAt(i)));
            any = true;
        }
        else
            for (uint32_t i = 0; i < sub.indexCount; ++i)
            {
                const uint16_t index = indexAt(i);
                // An index without a vertex is left out of the box. If none is usable, `any` stays
                // false and the sub-mesh gets the empty box.
                if (index < vertexCount)
                {
                    box.Add(points[index]);
                    any = true;
                }
            }
    }
    sub.localAABB = box.Box(any);
}

void Mesh::RecalculateBoundsInternal()
{
    MinMax box;
    bool any = false;
    const uint32_t vertexCount = GetVertexCount();
    // A sub-mesh whose indices name every vertex of the mesh encloses the same points as the
    // mesh; its scan adds them in another order, which gives the same box unless a lane holds
    // both a +0 and a -0 (the first of two equal values stays), so the signs of the zeros met
    // are gathered here to tell.
    bool sameAsMesh = false;
    // At this point the flag only says that some sub-mesh may reuse the mesh box; the zero test
    // below can still withdraw it.
    for (const SubMesh& sub : m_SubMeshes)
        sameAsMesh |= sub.namesEveryVertex && sub.firstVertex == 0 && sub.vertexCount == vertexCount;
    // Shape vertices enlarge the mesh box but are not part of a sub-mesh's scan, so with shapes
    // the two boxes may differ.
    sameAsMesh &= m_Shapes.vertices.empty();
    StrideIterator<Vector3f> positions = m_VertexData.GetPositions();
    if (positions.IsValid())
    {
        const PositionReader points(m_VertexData, positions);
        const uint32_t wide = uint32_t(std::min<size_t>(points.WideCount(), vertexCount));
        auto addEach = [&](auto add) {
            for (uint32_t v = 0; v < wide; ++v)
                add(points.Wide(v));
            for (uint32_t v = wide; v < vertexCount; ++v)
                add(points.Narrow(v));
        };
        if (sameAsMesh)
        {
            // The sign bit of each lane: set where a -0 (a +0) was met.
            const __m128 zero = _mm_setzero_ps();
            __m128 negativeZeros = zero, positiveZeros = zero;
            // Comparing with zero is true for both signs. ANDing with p keeps the sign bit of a
            // -0, and AND-NOT sets it for a +0, so each register remembers per lane whether its
            // kind was seen.
            addEach([&](__m128 p) {
                box.Add(p);
                const __m128 isZero = _mm_cmpeq_ps(p, zero);
                negativeZeros = _mm_or_ps(negativeZeros, _mm_and_ps(isZero, p));
                positiveZeros = _mm_or_ps(positiveZeros, _mm_andnot_ps(p, isZero));
            });
            // The mask 7 looks at x, y and z only. The fourth lane holds whatever followed the
            // position in the vertex and must not influence the result.
            sameAsMesh = (_mm_movemask_ps(_mm_and_ps(negativeZeros, positiveZeros)) & 7) == 0;
        }
        else
            addEach([&](__m128 p) { box.Add(p); });
        any = vertexCount != 0;
        for (const BlendShapeVertex& shapeVertex : m_Shapes.vertices)
            if (shapeVertex.index < vertexCount)
            {
                // Adds the place a vertex reaches with this shape's full offset, so the box also
                // covers deformed vertices. Offsets for vertices that do not exist are skipped.
                box.Add(positions[shapeVertex.index] + shapeVertex.vertex);
                any = true;
            }
    }
    else
        sameAsMesh = false;
    m_LocalAABB = box.Box(any);
    for (size_t s = 0; s < m_SubMeshes.size(); ++s)
    {
        SubMesh& sub = m_SubMeshes[s];
        // Reuses the box just computed and saves a pass over the indices; sub-meshes that do not
        // cover the whole mesh are scanned on their own.
        if (sameAsMesh && sub.namesEveryVertex && sub.firstVertex == 0 && sub.vertexCount == vertexCount)
            sub.localAABB = m_LocalAABB;
        else
            RecalculateSubMeshBounds(s);
    }
}

void Mesh::RecalculateBounds()
{
    RecalculateBoundsInternal();
    NotifyBoundsChanged();
}

// Sets the mesh box only; the boxes of the sub-meshes stay as they are.
void Mesh::SetBounds(const AABB& bounds)
{
    m_LocalAABB = bounds;
    NotifyBoundsChanged();
}

// Appends to `out` without clearing it, so that the overload below can gather all sub-meshes in
// one list. Quads are split along their first and third corners: 0, 1, 2, 3 gives (0, 1, 2) and
// (0, 2, 3). Lines and points log an error and add nothing.
void Mesh::GetTriangles(std::vector<uint32_t>& out, size_t subMesh) const
{
    if (subMesh >= m_SubMeshes.size())
    {
        VORTA_ERROR("Failed getting triangles. Submesh index is out of bounds.");
        return;
    }
    const SubMesh& sub = m_SubMeshes[subMesh];
    std::vector<uint16_t> indices(sub.indexCount);
    if (sub.indexCount != 0)
        memcpy(indices.data(), m_IndexBuffer.data() + sub.firstByte, 2 * size_t(sub.indexCount));
    switch (sub.topology)
    {
    case kPrimitiveTriangles: out.insert(out.end(), indices.begin(), indices.end()); break;
    case kPrimitiveQuads:
        for (size_t i = 0; i + 3 < indices.size(); i += 4)
            out.insert(out.end(), {indices[i], indices[i + 1], indices[i + 2], indices[i], indices[i + 2],
                                   indices[i + 3]});
        break;
    case kPrimitiveTriangleStripDeprecated: AppendStripTriangles(indices.data(), indices.size(), out); break;
    default: VORTA_ERROR("Failed getting triangles. Submesh topology is lines or points."); break;
    }
}

void Mesh::GetTriangles(std::vector<uint32_t>& out) const
{
    out.clear();
    for (size_t s = 0; s < m_SubMeshes.size(); ++s)
        GetTriangles(out, s);
}

void Mesh::GetIndices(std::vector<uint32_t>& out, size_t subMesh) const
{
    out.clear();
    if (subMesh >= m_SubMeshes.size())
    {
        VORTA_ERROR("Failed getting indices. Submesh index is out of bounds.");
        return;
    }
    const SubMesh& sub = m_SubMeshes[subMesh];
    const uint8_t* bytes = m_IndexBuffer.data() + sub.firstByte;
    for (uint32_t i = 0; i < sub.indexCount; ++i)
        out.push_back(IndexAt(bytes, i));
}

// Builds the triangle list of the whole mesh on each call, so for many triangles it is cheaper to
// call GetTriangles once. The number counts triangles after quads are split and degenerate strip
// triangles dropped.
bool Mesh::GetTriangle(uint32_t triangle, uint32_t out[3]) const
{
    std::vector<uint32_t> triangles;
    GetTriangles(triangles);
    // The product is formed in 64 bits, so a huge triangle number cannot wrap round to a valid
    // position.
    if (3ull * triangle + 2 >= triangles.size())
        return false;
    for (int i = 0; i < 3; ++i)
        out[i] = triangles[3 * size_t(triangle) + size_t(i)];
    return true;
}

// Replaces all indices and sub-meshes at once. Only each list's first and last vertex are checked,
// not the single indices, so the caller must make sure that these lie between the two. Boxes are
// taken as given. The check covers every list before the first change, so a refusal leaves the
// mesh untouched.
bool Mesh::SetGeneratedTriangleLists(const GeneratedTriangleList* lists, size_t count, const AABB& bounds)
{
    const uint32_t vertexCount = GetVertexCount();
    size_t total = 0;
    for (size_t m = 0; m < count; ++m)
    {
        if (lists[m].indexCount != 0 && (lists[m].lastVertex >= vertexCount || lists[m].firstVertex > lists[m].lastVertex))
        {
            VORTA_ERROR("Failed setting triangles. Some indices are referencing out of bounds vertices.");
            return false;
        }
        total += lists[m].indexCount;
    }
    WaitOnRenderThreadUse();
    m_IndexBuffer.resize(2 * total);
    m_SubMeshes.assign(count, SubMesh());
    size_t byte = 0;
    for (size_t m = 0; m < count; ++m)
    {
        const GeneratedTriangleList& list = lists[m];
        SubMesh& sub = m_SubMeshes[m];
        // The lists are laid back to back: lists of 6 and 3 indices start at bytes 0 and 12 in a
        // buffer of 18 bytes.
        sub.firstByte = static_cast<uint32_t>(byte);
        sub.indexCount = list.indexCount;
        sub.topology = kPrimitiveTriangles;
        if (list.indexCount != 0)
        {
            memcpy(m_IndexBuffer.data() + byte, list.indices, 2 * size_t(list.indexCount));
            sub.firstVertex = list.firstVertex;
            sub.vertexCount = uint32_t(list.lastVertex) - list.firstVertex + 1;
        }
        sub.localAABB = list.bounds;
        byte += 2 * size_t(list.indexCount);
    }
    m_LocalAABB = bounds;
    NotifyBoundsChanged();
    MarkDataDirty(0, true);
    return true;
}

void Mesh::SetSubMeshCount(int count)
{
    if (count < 0)
    {
        VORTA_ERROR("subMeshCount can't be set to negative value");
        return;
    }
    if (count > kMaxSubMeshCount)
    {
        VORTA_ERROR("subMeshCount can't be set to more than %d", kMaxSubMeshCount);
        return;
    }
    WaitOnRenderThreadUse();
    const size_t k = static_cast<size_t>(count);
    if (k == 0)
    {
        // With a count of 0 no sub-mesh is left, not even an empty one, so SetIndices refuses any
        // number until the count is raised again.
        m_IndexBuffer.clear();
        m_SubMeshes.clear();
    }
    else if (k < m_SubMeshes.size())
    {
        // Cutting at the first byte of the first removed sub-mesh drops exactly the removed
        // indices, because the sub-meshes are stored in order.
        m_IndexBuffer.resize(m_SubMeshes[k].firstByte);
        m_SubMeshes.resize(k);
    }
    else if (k > m_SubMeshes.size())
    {
        SubMesh added;
        // New sub-meshes are empty and all start at the buffer's end, which keeps them back to
        // back with the existing ones.
        added.firstByte = static_cast<uint32_t>(m_IndexBuffer.size());
        m_SubMeshes.resize(k, added);
        RecalculateBoundsInternal();
        NotifyBoundsChanged();
    }
}

void Mesh::Clear(bool keepVertexLayout)
{
    WaitOnRenderThreadUse();
    // Remembered before the vertex data goes, because the final MarkDataDirty has to name the
    // channels that were there.
    const uint32_t channels = GetChannelMask();
    m_SubMeshes.assign(1, SubMesh());
    m_Shapes.Clear();
    m_IndexBuffer.clear();
    if (GetVertexCount() != 0 || m_VertexData.GetBuffer() != nullptr)
    {
        // Resizing to 0 vertices keeps the set of channels for the next fill; the other branch
        // forgets the channels as well.
        if (keepVertexLayout)
            ResizeVertices(0, channels);
        else
            m_VertexData.Clear();
    }
    m_Skin.clear();
    DropSkinCaches();
    MarkDataDirty(channels, true);
}

void Mesh::RecalculateNormals()
{
    if (m_StreamCompression != 0)
        return;
    WaitOnRenderThreadUse();
    const uint32_t n = GetVertexCount();
    if (n != 0)
    {
        if (!m_VertexData.HasChannel(kVertexChannelNormal))
            ResizeVertices(n, GetChannelMask() | VertexChannelBit(kVertexChannelNormal));
        std::vector<uint32_t> triangles;
        GetTriangles(triangles);
        // Both cursors are taken after the resize that may have added the normal channel, since it
        // can replace the buffer.
        StrideIterator<Vector3f> positions = m_VertexData.GetPositions();
        StrideIterator<Vector3f> normals = m_VertexData.GetNormals();
        if (positions.IsValid() && normals.IsValid())
        {
            for (uint32_t v = 0; v < n; ++v)
                normals[v] = Vector3f(0, 0, 0);
            for (size_t t = 0; t + 2 < triangles.size(); t += 3)
            {
                const uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
                // The cross product is not normalised, and its length is twice the triangle's
                // area, so large triangles pull a shared vertex's normal more than small ones. For
                // (0,0,0), (1,0,0), (0,1,0) it is (0,0,1).
                const Vector3f face = Cross(positions[b] - positions[a], positions[c] - positions[a]);
                normals[a] += face;
                normals[b] += face;
                normals[c] += face;
            }
            for (uint32_t v = 0; v < n; ++v)
            {
                const float length = Magnitude(normals[v]);
                // A vertex no triangle uses, or whose faces cancel out, keeps a zero normal
                // instead of being divided by zero.
                if (length > 0)
                    normals[v] = normals[v] / length;
            }
        }
    }
    MarkDataDirty(VertexChannelBit(kVertexChannelNormal), false);
}

namespace
{
// True only if both buffers exist and agree in count, channels, size, streams and channel records,
// so the bytes of one can be copied over the other unchanged. The static_assert protects the
// memcmp: padding could make equal records compare as different.
bool SameVertexLayout(const VertexData& a, const VertexData& b)
{
    // Both records are plain bytes without padding.
    static_assert(sizeof(StreamInfo) == 12 && sizeof(ChannelInfo) == 4);
    return a.GetBuffer() != nullptr && b.GetBuffer() != nullptr && a.GetVertexCount() == b.GetVertexCount() &&
           a.GetChannelMask() == b.GetChannelMask() && a.GetDataSize() == b.GetDataSize() &&
           std::memcmp(a.GetStreams(), b.GetStreams(), sizeof(StreamInfo) * kMaxVertexStreams) == 0 &&
           std::memcmp(a.GetChannels(), b.GetChannels(), sizeof(ChannelInfo) * kVertexChannelCount) == 0;
}
} // namespace

// Returns false before writing anything, so the caller can fall back to the slower path.
// `sameLayout` tells it that the comparison has already succeeded and need not be repeated.
bool Mesh::CopyTransformedSameLayout(const VertexData& from, bool sameLayout, const Matrix4x4f& matrix,
                                     const Matrix3x3f& normalMatrix)
{
    // The common case, a copy laid out as its source with float positions and directions: the
    // bytes are copied as they are and the positions and directions transformed in place.
    VertexData& to = m_VertexData;
    if (!sameLayout && !SameVertexLayout(from, to))
        return false;
    // Positions, normals and tangents are changed in place as floats; in another format they have
    // to take the converting path.
    for (int c : {kVertexChannelPosition, kVertexChannelNormal, kVertexChannelTangent})
        if (to.HasChannel(c) && to.GetChannel(c).format != kVertexFormatFloat)
            return false;
    std::memcpy(to.GetBuffer(), from.GetBuffer(), from.GetDataSize());
    const uint32_t n = to.GetVertexCount();
    if (auto p = to.GetPositions(); p.IsValid())
        for (uint32_t v = 0; v < n; ++v)
            p[v] = matrix.MultiplyPoint3(p[v]);
    auto direction = [&](const Vector3f& d) {
        const Vector3f t = normalMatrix.MultiplyVector3(d);
        const float length = Magnitude(t);
        // Directions are brought back to length 1. Those shorter than 1e-5 after the transform
        // become zero, as dividing by such a length would mostly amplify rounding errors.
        return length > 1e-5F ? t / length : Vector3f(0, 0, 0);
    };
    if (auto normals = to.GetNormals(); normals.IsValid() && normals.stride != 0)
        for (uint32_t v = 0; v < n; ++v)
            normals[v] = direction(normals[v]);
    if (auto tangents = to.GetTangents(); tangents.IsValid())
        for (uint32_t v = 0; v < n; ++v)
        {
            const Vector4f t = tangents[v];
            const Vector3f d = direction(Vector3f(t.x, t.y, t.z));
            // Only x, y and z are a direction; w is carried over unchanged.
            tangents[v] = Vector4f(d.x, d.y, d.z, t.w);
        }
    return true;
}

void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& matrix)
{
    DropSkinCaches();
    const uint32_t n = source.GetVertexCount();
    // A copy made before from a source of the same vertex layout (the scaled copy of a mesh
    // renderer, remade whenever the scale moves) is already sized as resizing would leave it.
    const bool sized = m_Skin.empty() && source.m_Skin.empty() && SameVertexLayout(source.m_VertexData, m_VertexData);
    if (!sized)
    {
        // The skin has to be copied before the resize: it decides the stream layout, and
        // ReallocateVertices would otherwise resize the old weights to the new count.
        m_Skin = source.m_Skin;
        ResizeVertices(n, source.GetChannelMask());
    }
    // Directions need the inverse transpose; a mesh without normals and tangents (a sprite's
    // quad, say) does not pay for the inversion.
    Matrix3x3f normalMatrix = Matrix3x3f::FromMatrix4x4(matrix);
    // Under a scale of (2, 1, 1) a normal (1, 1, 0) has to become (0.5, 1, 0) before normalising
    // to stay perpendicular to its surface. The plain matrix would give (2, 1, 0).
    if (m_VertexData.GetNormals().IsValid() || m_VertexData.GetTangents().IsValid())
        normalMatrix.InvertTranspose();
    auto transformDirection = [&](const Vector3f& v) {
        const Vector3f t = normalMatrix.MultiplyVector3(v);
        const float length = Magnitude(t);
        return length > 1e-5F ? t / length : Vector3f(0, 0, 0);
    };
    const VertexData& from = source.m_VertexData;
    if (CopyTransformedSameLayout(from, sized, matrix, normalMatrix))
    {
        m_IndexBuffer = source.m_IndexBuffer;
        m_SubMeshes = source.m_SubMeshes;
        // The mesh box and the sub-mesh boxes are taken over as the source has them, without
        // applying the matrix.
        m_LocalAABB = source.m_LocalAABB;
        MarkDataDirty(source.GetChannelMask(), true);
        return;
    }
    // Other channels may be stored in another format than ours; read them as floats. Small meshes
    // (sprites, whose copies are rebuilt whenever their scale moves) use a buffer on the stack.
    constexpr uint32_t kSmallMesh = 64;
    Vector3f small[kSmallMesh];
    // Stays empty for up to 64 vertices, so those copies allocate nothing here; the pointer below
    // picks whichever buffer is in use.
    std::vector<Vector3f> large(n > kSmallMesh ? n : 0);
    Vector3f* v3 = n > kSmallMesh ? large.data() : small;
    if (auto out = m_VertexData.GetPositions(); out.IsValid())
    {
        source.GetVertices(v3);
        for (uint32_t v = 0; v < n; ++v)
            out[v] = matrix.MultiplyPoint3(v3[v]);
    }
    if (auto out = m_VertexData.GetNormals(); out.IsValid() && out.stride != 0)
    {
        source.GetNormals(v3);
        for (uint32_t v = 0; v < n; ++v)
            out[v] = transformDirection(v3[v]);
    }
    if (auto out = m_VertexData.GetTangents(); out.IsValid())
    {
        std::vector<Vector4f> t(n);
        source.GetTangents(t.data());
        for (uint32_t v = 0; v < n; ++v)
        {
            const Vector3f d = transformDirection(Vector3f(t[v].x, t[v].y, t[v].z));
            out[v] = Vector4f(d.x, d.y, d.z, t[v].w);
        }
    }
    CopyChannelsBetween(n,
                        source.GetChannelMask() & (VertexChannelBit(kVertexChannelUV0) |
                                                   VertexChannelBit(kVertexChannelUV1) |
                                                   VertexChannelBit(kVertexChannelColor)),
                        from, m_VertexData);
    m_IndexBuffer = source.m_IndexBuffer;
    m_SubMeshes = source.m_SubMeshes;
    m_LocalAABB = source.m_LocalAABB;
    MarkDataDirty(source.GetChannelMask(), true);
}

// Does nothing if colours are not wanted or already present. Otherwise the new channel is filled
// with opaque white, because the resize gives it no meaningful values of its own.
void Mesh::EnsureColorChannel(uint32_t wantedChannels)
{
    if ((wantedChannels & VertexChannelBit(kVertexChannelColor)) == 0 ||
        m_VertexData.HasChannel(kVertexChannelColor))
        return;
    ResizeVertices(GetVertexCount(), GetChannelMask() | VertexChannelBit(kVertexChannelColor));
    if (auto colors = m_VertexData.GetColors(); colors.IsValid())
        for (uint32_t v = 0; v < GetVertexCount(); ++v)
            colors[v] = OpaqueWhite32();
    MarkDataDirty(VertexChannelBit(kVertexChannelColor), false);
}

Mesh* GetInstantiatedMesh(Mesh* mesh, Object& owner)
{
    // A mesh that already belongs to this owner is returned as it is, so repeated calls do not
    // pile up copies.
    if (mesh != nullptr && mesh->GetOwner() == owner.GetInstanceID())
        return mesh;
    if (!IsPlayingFlagSet())
        VORTA_ERROR_OBJECT(owner.GetInstanceID(),
                           "Instantiating mesh due to calling MeshFilter.mesh during edit mode. This will leak meshes. "
                           "Please use MeshFilter.sharedMesh instead.");
    // A mesh with vertex data is copied and the original left alone. One without a vertex buffer
    // is not copied: it is itself reset, renamed and given to the owner, and a null mesh is
    // replaced by a new one that goes the same way.
    if (mesh != nullptr && mesh->GetVertexData().GetBuffer() != nullptr)
    {
        Mesh* copy = CreateObjectFromCode<Mesh>();
        if (copy == nullptr)
            return nullptr;
        CopySerializedObject(*mesh, *copy);
        copy->SetName((std::string(mesh->GetName()) + " Instance").c_str());
        copy->SetOwner(owner.GetInstanceID());
        return copy;
    }
    if (mesh == nullptr)
    {
        mesh = CreateObjectFromCode<Mesh>();
        if (mesh == nullptr)
            return nullptr;
    }
    mesh->Reset();
    mesh->SetName(owner.GetName());
    mesh->SetOwner(owner.GetInstanceID());
    mesh->AwakeAfterLoad(4);
    return mesh;
}

// Grows one box per bone, in the bone's bind space, around the vertices it influences. The boxes
// are only enlarged, so the caller has to initialise them, and they stay untouched without
// positions. Bones with a weight of 0 are skipped, so unused slots do not widen bone 0's box.
void ComputeBoneBindPoseBounds(const Matrix4x4f* bindPoses, size_t bindPoseCount, StrideIterator<Vector3f> positions,
                               const BoneInfluence* skin, size_t vertexCount, const BlendShapeVertex* shapeVertices,
                               size_t shapeVertexCount, MinMaxAABB* boxes)
{
    if (!positions.IsValid())
        return;
    // Indices are signed: a negative one is as far outside the bind poses as one too large.
    auto forEachBone = [&](size_t v, auto&& grow) {
        for (int i = 0; i < 4; ++i)
        {
            // The cast lets one comparison reject both cases: -1 becomes 4294967295, which is not
            // below any real bind pose count.
            const uint32_t bone = static_cast<uint32_t>(skin[v].boneIndex[i]);
            if (skin[v].weight[i] > 0 && bone < bindPoseCount)
                grow(bindPoses[bone], boxes[bone]);
        }
    };
    if (shapeVertexCount == 0)
    {
        for (size_t v = 0; v < vertexCount; ++v)
            forEachBone(v, [&](const Matrix4x4f& pose, MinMaxAABB& box) {
                box.Encapsulate(pose.MultiplyPoint3(positions[v]));
            });
        return;
    }
    // Each vertex as the low and high corner of every place the shapes can put it; a bone's box
    // takes both corners.
    std::vector<MinMaxAABB> reach(vertexCount);
    // Each vertex starts as a box of a single point, so vertices that no shape moves still count
    // with their own position.
    for (size_t v = 0; v < vertexCount; ++v)
        reach[v].Encapsulate(positions[v]);
    for (size_t s = 0; s < shapeVertexCount; ++s)
    {
        const BlendShapeVertex& moved = shapeVertices[s];
        if (moved.index < vertexCount)
            reach[moved.index].Encapsulate(positions[moved.index] + moved.vertex);
    }
    for (size_t v = 0; v < vertexCount; ++v)
        forEachBone(v, [&](const Matrix4x4f& pose, MinMaxAABB& box) {
            box.Encapsulate(pose.MultiplyPoint3(reach[v].m_Min));
            box.Encapsulate(pose.MultiplyPoint3(reach[v].m_Max));
        });
}
